/*
 * PNLConfiguration.cpp - the configuration check of the printer's web service.
 */
#include "PNLConfiguration.h"

#include "PDECoreLogging.h"
#include "PNLSupportTable.h"
#include "PNLText.h"
#include "XMLSearch.h"

#include <Network/CFNetwork.h>
#include <Network/PlatformPing.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

// Decides whether a printer can serve an API version and learns on which port, and with or without
// SSL, to open the session. The address is split into host and port, the host is pinged, and its
// device description is fetched over plain HTTP and parsed into an XML tree. That one tree is read
// twice, first for the supported versions and then, only if they suit, for the connection
// settings. The first failing step ends the check with its own code. The caller's record is preset
// before any of this, so a failed check leaves the presets in it.
static SInt32 CheckReachability(const std::string &host);
static Boolean PingLineProc(const char *line, void *refcon);
static CFDataRef CopyDeviceDescription(const std::string &host, UInt16 port);
static double DecimalValue(const char *text);
static SInt32 CheckVersions(CFXMLTreeRef tree, double apiVersion);
static void ReadDevicelinkConfiguration(CFXMLTreeRef tree, PNLConfiguration *configuration);

/* Checks the arguments, presets the record and runs the check. */
SInt32 PNLConfigurationCheck(double apiVersion, double libraryVersion, const char *address,
                             PNLConfiguration *configuration)
{
    // An exact comparison: a caller built for another library version, newer or older, is refused.
    // Nothing has been written to the record at this point.
    if (libraryVersion != kPNLLibraryVersion || !mCheckPNLVersion(apiVersion, kPNLCallConfigurationCheck))
        return kPNLVersionNotSupported;
    if (configuration == NULL)
        return kPNLUnknownErr;
    // These presets are the fallback for elements the device leaves out, so they must be set
    // before soap_ConfigurationCheck, which does not set them itself.
    configuration->port = kPNLDefaultPort;
    configuration->ssl = 0;
    configuration->type = 0;
    return soap_ConfigurationCheck(apiVersion, address, configuration);
}

/* Reachability, description, versions, configuration - in this order. */
SInt32 soap_ConfigurationCheck(double apiVersion, const char *address, PNLConfiguration *configuration)
{
    std::string host;
    // The port written in the address is used only to fetch the description. It does not reach
    // configuration->port, which comes from the device or the preset.
    UInt16 addressPort = 0;
    if (configuration == NULL || !PNLSplitAddress(address, host, &addressPort))
        return kPNLInternetCannotConnect;

    SInt32 result = CheckReachability(host);
    if (result != kPNLNoErr)
        return result;

    CFDataRef description = CopyDeviceDescription(host, addressPort);
    // Empty data stands for a read that brought nothing or went over the size limit, and counts as
    // no connection. Data that arrived but is not usable XML gives kPNLHTTPInvalidServerResponse
    // below.
    if (description == NULL || CFDataGetLength(description) == 0) {
        if (description != NULL)
            CFRelease(description);
        return kPNLInternetCannotConnect;
    }
    CFXMLTreeRef tree = XMLCreateTreeFromReply(description);
    CFRelease(description);
    if (tree == NULL)
        return kPNLHTTPInvalidServerResponse;

    result = CheckVersions(tree, apiVersion);
    if (result == kPNLNoErr)
        ReadDevicelinkConfiguration(tree, configuration);
    CFRelease(tree);
    return result;
}

/* A URL's host and port; "host:port"; or the address as it is. */
bool PNLSplitAddress(const char *address, std::string &host, UInt16 *port)
{
    // Both results are reset first and host is filled only at the end, so a refused address leaves
    // an empty host.
    host.clear();
    if (port != NULL)
        *port = 0;
    if (address == NULL || address[0] == 0)
        return false;
    std::string text = address;
    size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        text = text.substr(scheme + 3);
        size_t end = text.find_first_of("/?#");
        if (end != std::string::npos)
            text.erase(end);
        size_t at = text.rfind('@');
        if (at != std::string::npos)
            text.erase(0, at + 1);
    }
    std::string portText;
    size_t colon = text.rfind(':');
    // Only a single colon separates a port. Text with several colons, such as a bare IPv6 address,
    // stays whole as the host.
    if (colon != std::string::npos && text.find(':') == colon) {
        portText = text.substr(colon + 1);
        text.erase(colon);
    }
    if (text.empty() || text.size() > kPNLMaxHostLength)
        return false;
    // The colon test also catches "printer:", whose port text is empty: from_chars finds no digits
    // and the address is refused instead of getting the default port.
    if (!portText.empty() || colon != std::string::npos) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The end pointer must reach the end of the text, so "80a" is refused although 80 was
        // read. 0 and 65536 fail the range test, which keeps the cast to UInt16 exact.
        if (ec != std::errc() || ptr != portText.data() + portText.size() || value == 0 || value > 65535)
            return false;
        if (port != NULL)
            *port = (UInt16)value;
    }
    host = text;
    return true;
}

// Reads the text of the first child called name. The text is emptied before the search, so after
// -2 for a missing child the buffer holds a terminated string; after paramErr nothing was written.
SInt32 mPNLConfigurationGetXML(CFXMLTreeRef node, const char *name, char *text, size_t textSize)
{
    if (node == NULL || name == NULL || text == NULL || textSize == 0)
        return paramErr;
    text[0] = 0;
    SInt32 index = 0;
    CFXMLTreeRef element = NULL;
    if (getXmlTreeChildFromTree(node, name, &index, &element) != 0 || element == NULL)
        return -2;
    return getXmlTagTextFromTree(element, text, textSize) == 0 ? 0 : -2;
}

// Only the six listed spellings give 1; "1", "yes" or "tRUE" give 0. A NULL text leaves *value
// untouched, which lets the caller's preset survive a failed string creation.
void mCFStringToBoolean(CFStringRef text, UInt8 *value)
{
    if (text == NULL || value == NULL)
        return;
    static const CFStringRef kTrueWords[] = {CFSTR("true"), CFSTR("True"), CFSTR("TRUE"),
                                             CFSTR("on"),   CFSTR("On"),   CFSTR("ON")};
    *value = 0;
    for (CFStringRef word : kTrueWords)
        if (CFStringCompare(text, word, (CFStringCompareFlags)0) == kCFCompareEqualTo)
            *value = 1;
}

/* ---- helpers ------------------------------------------------------------------------------ */

struct PingState {
    // Set by PingLineProc through its refcon and read by CheckReachability once the run has
    // returned.
    bool lost;
};

/* Runs the ping tool for host (with its deadline from 10.4 on): 8 when a line reports total
 * loss or the check took kPNLPingLimitTicks or more, 8 for a host the tool may not get. */
static SInt32 CheckReachability(const std::string &host)
{
    // Stays 0 if Gestalt cannot answer, which selects the branch without a deadline.
    SInt32 systemVersion = 0;
    Gestalt(gestaltSystemVersion, &systemVersion);
    SInt32 deadline = systemVersion >= kPNLPingDeadlineSystemVersion ? kPNLPingDeadlineSeconds : 0;
    PingState state = {false};
    UInt32 start = PlatformPingTickCount();
    OSStatus status = PlatformPingRun(host.c_str(), kPNLPingCount, deadline, PingLineProc, &state);
    // Unsigned subtraction stays right when the tick counter wraps during the run: from 0xFFFFFFF0
    // to 0x10 gives 32 ticks.
    UInt32 elapsed = PlatformPingTickCount() - start;
    if (status == paramErr)
        return kPNLInternetCannotConnect;
    // A tool that cannot be started is logged but does not count as an unreachable host; the HTTP
    // request that follows then decides.
    if (status != noErr)
        Logging("ping could not be started (%d)\n", (int)status);
    if (state.lost || elapsed >= kPNLPingLimitTicks)
        return kPNLInternetCannotConnect;
    return kPNLNoErr;
}

// One matching line is enough to settle the result, so it returns false from there on, and true
// for other lines.
static Boolean PingLineProc(const char *line, void *refcon)
{
    auto *state = (PingState *)refcon;
    if (strstr(line, kPNLPingLossText) != NULL) {
        state->lost = true;
        return false;
    }
    return true;
}

/* GET http://host[:port]/Devicelink/DeviceDescription/ and the whole body; NULL when the
 * request cannot be made; empty data when nothing (or too much) came back. */
static CFDataRef CopyDeviceDescription(const std::string &host, UInt16 port)
{
    std::string url = "http://" + host;
    // Port 0 means that the address named none; the URL then has no port and HTTP's default, 80,
    // applies.
    if (port != 0)
        url += ":" + std::to_string((unsigned)port);
    url += "/Devicelink/DeviceDescription/";
    CFStringRef urlText = CFStringCreateWithCString(NULL, url.c_str(), kCFStringEncodingASCII);
    // A NULL from any step runs down the chain: each later create is skipped, and the single test
    // on stream covers them all. Each object is released as soon as the next one has been made
    // from it.
    CFURLRef requestURL = urlText != NULL ? CFURLCreateWithString(NULL, urlText, NULL) : NULL;
    if (urlText != NULL)
        CFRelease(urlText);
    CFHTTPMessageRef request =
        requestURL != NULL ? CFHTTPMessageCreateRequest(NULL, CFSTR("GET"), requestURL, kCFHTTPVersion1_1) : NULL;
    if (requestURL != NULL)
        CFRelease(requestURL);
    CFReadStreamRef stream = request != NULL ? CFReadStreamCreateForHTTPRequest(NULL, request) : NULL;
    if (request != NULL)
        CFRelease(request);
    if (stream == NULL)
        return NULL;

    std::string body;
    if (CFReadStreamOpen(stream)) {
        UInt8 piece[kPNLDescriptionPieceBytes];
        CFIndex n;
        // End of data (0) and a read error (negative) both end the loop, and the bytes received so
        // far are kept. The cast to size_t below relies on n being positive.
        while ((n = CFReadStreamRead(stream, piece, sizeof piece)) > 0) {
            // Tested before the append, so body does not grow beyond the limit. Clearing it makes
            // an oversized answer look empty to the caller instead of passing on a cut document.
            if (body.size() + (size_t)n > kPNLMaxDescriptionBytes) {
                body.clear();
                break;
            }
            body.append((const char *)piece, (size_t)n);
        }
    }
    CFReadStreamClose(stream);
    CFRelease(stream);
    return CFDataCreate(NULL, (const UInt8 *)body.data(), (CFIndex)body.size());
}

/* A decimal number in the C locale's form; 0 for a missing or unreadable text. */
static double DecimalValue(const char *text)
{
    if (text == NULL)
        return 0.0;
    // from_chars does not skip leading blanks itself, so " 3" would otherwise be read as 0.
    while (*text == ' ' || *text == '\t')
        text++;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text, text + strlen(text), value);
    (void)ptr;
    // Text after the number is ignored: "3.1x" gives 3.1.
    return ec == std::errc() ? value : 0.0;
}

/* The version list: 3 when every version looked at is below apiVersion; 0 when one is not
 * (or the list is missing or empty). A missing entry counts as version 0. */
static SInt32 CheckVersions(CFXMLTreeRef tree, double apiVersion)
{
    SInt32 index = 0;
    CFXMLTreeRef list = NULL;
    getXmlTreeChildFromTree(tree, "SupportVersionList", &index, &list);
    char text[kPNLConfigurationTextSize];
    long count = 0;
    if (list != NULL && mPNLConfigurationGetXML(list, "ArraySize", text, sizeof text) == 0)
        count = strtol(text, NULL, 10);
    // The count is text sent by the device, so it is capped to bound the loop. A negative one
    // simply skips the loop.
    if (count > kPNLMaxSupportVersions)
        count = kPNLMaxSupportVersions;

    SInt32 result = kPNLNoErr;
    for (long i = 0; i < count; i++) {
        // The lookup gets the address of a copy, so it cannot disturb the loop counter.
        SInt32 entryIndex = (SInt32)i;
        CFXMLTreeRef entry = NULL;
        getXmlTreeChildFromTree(list, "SupportVersion", &entryIndex, &entry);
        double version = 0.0;
        if (entry != NULL) {
            SInt32 zero = 0;
            CFXMLTreeRef versionNode = NULL;
            getXmlTreeChildFromTree(entry, "DevicelinkVersion", &zero, &versionNode);
            if (versionNode != NULL) {
                char major[kPNLConfigurationTextSize], minor[kPNLConfigurationTextSize];
                double majorValue = mPNLConfigurationGetXML(versionNode, "Major", major, sizeof major) == 0
                                        ? DecimalValue(major) : 0.0;
                double minorValue = mPNLConfigurationGetXML(versionNode, "Minor", minor, sizeof minor) == 0
                                        ? DecimalValue(minor) : 0.0;
                // Minor counts tenths: 3 and 1 give 3.1, but a minor of 10 would give 4.0.
                version = majorValue + minorValue / 10.0;
            }
        }
        // For apiVersion 3.0 and a list of 2.0 and 3.1, the first entry sets kPNLInvalidVersion
        // and the second resets it and ends the loop. One version that is high enough is therefore
        // sufficient, wherever it stands among the entries looked at.
        if (version < apiVersion) {
            result = kPNLInvalidVersion;
            if (entry == NULL)
                break; /* the later entries are missing too */
            continue;
        }
        result = kPNLNoErr;
        break;
    }
    return result;
}

/* "Ssl", "PortNo" and "Type" of "DevicelinkConfiguration"; missing ones keep the presets. */
static void ReadDevicelinkConfiguration(CFXMLTreeRef tree, PNLConfiguration *configuration)
{
    SInt32 index = 0;
    CFXMLTreeRef node = NULL;
    getXmlTreeChildFromTree(tree, "DevicelinkConfiguration", &index, &node);
    if (node == NULL)
        return;
    char text[kPNLConfigurationTextSize];
    // A present "Ssl" with an unknown word sets 0; it does not keep the old value.
    if (mPNLConfigurationGetXML(node, "Ssl", text, sizeof text) == 0) {
        CFStringRef word = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
        mCFStringToBoolean(word, &configuration->ssl);
        if (word != NULL)
            CFRelease(word);
    }
    if (mPNLConfigurationGetXML(node, "PortNo", text, sizeof text) == 0) {
        char *end = NULL;
        long port = strtol(text, &end, 10);
        // Text without digits and numbers outside 1 to 65535 keep the default port. Digits
        // followed by other text are accepted, so "443 " gives 443.
        if (end != text && port > 0 && port <= 65535)
            configuration->port = (UInt16)port;
    }
    if (mPNLConfigurationGetXML(node, "Type", text, sizeof text) == 0) {
        CFStringRef word = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
        UInt8 type = 0;
        mCFStringToBoolean(word, &type);
        // The sense is reversed: a true word stores 0 and other text stores 1, while a missing
        // element keeps the preset 0. The test on word matters because a failed string creation
        // leaves type at 0, which would otherwise be stored as 1.
        if (word != NULL)
            configuration->type = type ? 0 : 1;
        if (word != NULL)
            CFRelease(word);
    }
}
