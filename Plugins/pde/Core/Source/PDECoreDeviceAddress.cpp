/*
 * PDECoreDeviceAddress.cpp - the printer's network address from the print queue's device URI:
 * the net location of an LPD queue, or the first IPv4 address of the Bonjour service that an
 * mDNS queue names; and the check that an address is one the SNMP library may be given.
 */
#include "PDECoreSNMP.h"

#include <Network/CFNetServices.h>

#include "PDECoreUTF8.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>

#include <string>

/* One scheme of the connection-type table. */
typedef struct PDECoreSchemeEntry {
    const char *prefix;
    SInt32 connectionType;
} PDECoreSchemeEntry;

static const PDECoreSchemeEntry kPDECoreSchemes[] = {
    {"lpd://", kPDECoreConnectionLPD},
    {"mdns://", kPDECoreConnectionMDNS},
    {"pap://", kPDECoreConnectionPAP},
    {"usb://", kPDECoreConnectionUSB},
};

/* Longest label and name of a host name (RFC 1035). */
#define kHostLabelMax 63
#define kHostNameMax 253

static CFURLRef CopyDeviceURI(PMPrintSession session);
static CFStringRef CopyBonjourAddress(PMPrintSession session, CFURLRef uri);
static bool IsIPv4Literal(const std::string &host);
static bool IsIPv4Form(const std::string &host);
static bool IsHostName(const std::string &host);
static bool IsPort(const std::string &port);

/*
 * GetConnectionType() - the connection type of the session's current printer from its device
 * URI; -1 without printer, URI or a known scheme.
 */
SInt32 GetConnectionType(PMPrintSession session)
{
    CFURLRef uri = CopyDeviceURI(session);
    SInt32 type;

    if (uri == NULL)
        return kPDECoreConnectionUnknown;
    type = iGetProtocolByUrl(CFURLGetString(uri));
    CFRelease(uri);
    return type;
}

/*
 * iGetProtocolByUrl() - the connection type of a device URI by its scheme, which must begin
 * the text exactly (letter case counts); -1 for NULL or an unknown scheme.
 */
SInt32 iGetProtocolByUrl(CFStringRef uri)
{
    std::string text;

    if (uri == NULL || !PDECoreGetUTF8String(uri, text))
        return kPDECoreConnectionUnknown;
    for (const PDECoreSchemeEntry &entry : kPDECoreSchemes)
        if (text.compare(0, strlen(entry.prefix), entry.prefix) == 0)
            return entry.connectionType;
    return kPDECoreConnectionUnknown;
}

/*
 * CopyIPAddressLpdOrBonjour() - the printer's address: for an LPD queue the device URI's net
 * location (host, and ":port" when the URI has one), for an mDNS queue the dotted first IPv4
 * address of the resolved service. NULL for other types and on any failure. Owned by the
 * caller.
 */
CFStringRef CopyIPAddressLpdOrBonjour(PMPrintSession session, SInt32 connectionType)
{
    CFStringRef address = NULL;
    CFURLRef uri;

    if (connectionType != kPDECoreConnectionLPD && connectionType != kPDECoreConnectionMDNS)
        return NULL;
    uri = CopyDeviceURI(session);
    if (uri == NULL)
        return NULL;
    if (connectionType == kPDECoreConnectionLPD)
        address = CFURLCopyNetLocation(uri);
    else
        address = CopyBonjourAddress(session, uri);
    CFRelease(uri);
    return address;
}

/*
 * PDECoreIsPrinterAddressAcceptable() - true for "host", "host:port", "a.b.c.d" and
 * "a.b.c.d:port" within kPDECoreMaxPrinterAddress bytes. Anything else could make the SNMP
 * library read the address as an option (a leading '-'), a transport ("tcp:", "unix:/path")
 * or something else than the printer. A host that the resolver would read as an IPv4 address
 * must be the plain dotted form: the short, hexadecimal, octal and single-number forms
 * ("127.1", "0x7f.0.0.1", "010.0.0.1", "2130706433") are refused, never taken as names.
 */
Boolean PDECoreIsPrinterAddressAcceptable(const char *address)
{
    if (address == NULL)
        return false;
    size_t length = strlen(address);
    if (length == 0 || length > kPDECoreMaxPrinterAddress)
        return false;

    std::string text(address, length);
    std::string host = text;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        if (!IsPort(text.substr(colon + 1)))
            return false;
    }
    if (host.empty())
        return false;
    if (IsIPv4Form(host))
        return IsIPv4Literal(host);
    return IsHostName(host);
}

/*
 * CopyDeviceURI() - the device URI of the session's current printer (owned), or NULL.
 */
static CFURLRef CopyDeviceURI(PMPrintSession session)
{
    PMPrinter printer = NULL;
    CFURLRef uri = NULL;

    if (session == NULL)
        return NULL;
    if (PMSessionGetCurrentPrinter(session, &printer) != noErr || printer == NULL)
        return NULL;
    if (PMPrinterCopyDeviceURI(printer, &uri) != noErr)
        return NULL;
    return uri;
}

/*
 * CopyBonjourAddress() - resolves the service that an mDNS device URI names and formats its
 * first IPv4 address. The URI's host is "name.type1.type2.domain": the percent-unescaped
 * service name, the service type "type1.type2" and the domain. Addresses of other families
 * are passed over, never read as IPv4. NULL on any failure; owned by the caller.
 */
static CFStringRef CopyBonjourAddress(PMPrintSession session, CFURLRef uri)
{
    CFStringRef address = NULL;
    CFStringRef host = CFURLCopyHostName(uri);
    CFArrayRef parts = NULL;
    CFStringRef name = NULL, type = NULL;
    CFNetServiceRef service = NULL;
    CFStreamError error;

    if (host == NULL)
        goto done;
    parts = CFStringCreateArrayBySeparatingStrings(NULL, host, CFSTR("."));
    if (parts == NULL || CFArrayGetCount(parts) < 4)
        goto done;
    name = CFURLCreateStringByReplacingPercentEscapes(NULL, (CFStringRef)CFArrayGetValueAtIndex(parts, 0),
                                                      CFSTR(""));
    type = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@.%@"), CFArrayGetValueAtIndex(parts, 1),
                                    CFArrayGetValueAtIndex(parts, 2));
    if (name == NULL || type == NULL)
        goto done;
    service = CFNetServiceCreate(NULL, (CFStringRef)CFArrayGetValueAtIndex(parts, 3), type, name, 0);
    if (service == NULL)
        goto done;
    if (CFNetServiceResolveWithTimeout(service, GetBonjorTimeoutArgument(session), &error)) {
        CFArrayRef addressing = CFNetServiceGetAddressing(service);
        CFIndex count = addressing != NULL ? CFArrayGetCount(addressing) : 0;
        for (CFIndex i = 0; i < count && address == NULL; i++) {
            CFDataRef data = (CFDataRef)CFArrayGetValueAtIndex(addressing, i);
            if (data == NULL || CFGetTypeID(data) != CFDataGetTypeID() ||
                CFDataGetLength(data) < (CFIndex)sizeof(struct sockaddr_in))
                continue;
            struct sockaddr_in in;
            memcpy(&in, CFDataGetBytePtr(data), sizeof in);
            if (in.sin_family != AF_INET)
                continue;
            const UInt8 *b = (const UInt8 *)&in.sin_addr;
            address = CFStringCreateWithFormat(NULL, NULL, CFSTR("%d.%d.%d.%d"), b[0], b[1], b[2], b[3]);
        }
    }
    CFNetServiceCancel(service);

done:
    if (service != NULL)
        CFRelease(service);
    if (type != NULL)
        CFRelease(type);
    if (name != NULL)
        CFRelease(name);
    if (parts != NULL)
        CFRelease(parts);
    if (host != NULL)
        CFRelease(host);
    return address;
}

/*
 * IsIPv4Literal() - four dot-separated decimal numbers of 1 to 3 digits, each at most 255 and
 * without a leading zero (which the resolver would read as octal).
 */
static bool IsIPv4Literal(const std::string &host)
{
    int parts = 0;
    size_t start = 0;

    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            (part.size() > 1 && part[0] == '0') || std::stoi(part) > 255)
            return false;
        parts++;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

/*
 * IsIPv4Form() - true when the host is meant as an IPv4 address rather than a name: the
 * resolver reads it as one (any of its numeric forms), or it is made of digits and dots only,
 * or its last label is a number (decimal or "0x" hexadecimal), which no host name has.
 */
static bool IsIPv4Form(const std::string &host)
{
    struct in_addr address;
    if (inet_aton(host.c_str(), &address) != 0)
        return true;
    if (host.find_first_not_of("0123456789.") == std::string::npos)
        return true;
    std::string name = host;
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    size_t dot = name.rfind('.');
    std::string last = dot == std::string::npos ? name : name.substr(dot + 1);
    if (last.size() > 1 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
        return last.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
    return !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
}

/*
 * IsHostName() - labels of letters, digits, '-' and '_' (1 to 63 each, not beginning or
 * ending with '-') joined by '.', at most 253 bytes; one final '.' is allowed.
 */
static bool IsHostName(const std::string &host)
{
    std::string name = host;

    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (name.empty() || name.size() > kHostNameMax)
        return false;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        std::string label = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > kHostLabelMax || label.front() == '-' || label.back() == '-')
            return false;
        for (unsigned char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
                return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

/*
 * IsPort() - 1 to 5 decimal digits naming a port from 1 to 65535.
 */
static bool IsPort(const std::string &port)
{
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long value = std::stol(port);
    return value >= 1 && value <= 65535;
}
