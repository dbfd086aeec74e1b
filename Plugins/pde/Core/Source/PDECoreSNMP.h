/*
 * PDECoreSNMP.h - SNMP version 1 GET requests to the printer of a print dialog.
 *
 * The panes ask the printer for what the PPD cannot tell: its model, installed options, tray
 * state and colour profiles. The printer's address comes from the print queue's device URI
 * (the net location of an LPD queue, a Bonjour resolution for an mDNS queue) and is cached in
 * the context until a request fails for want of an answer. A request is the argument vector
 * of an snmpget command line handed to the SNMP library, one object identifier per request.
 * Time-outs come from the customisation file's "Timeout" section, the read community from the
 * driver's settings file "PDESettings.plist" ("SNMP" / "ReadCommunity").
 */
#ifndef PDECORE_SNMP_H
#define PDECORE_SNMP_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

/* Expected value types (ASN.1 tags). */
enum {
    kPDECoreMibTypeInteger = 2,     /* a signed 32-bit number at the start of the buffer */
    kPDECoreMibTypeOctetString = 4, /* the bytes, cut to 255, followed by a zero byte */
    kPDECoreMibTypeObjectID = 6     /* the sub-identifiers, unsigned 32-bit each */
};

/* Size of the caller's value buffer; callers provide it zero-filled. */
#define kPDECoreMibBufferSize 256

/* Status codes of a request besides 0 and -50 (bad arguments, or a value of another type). */
enum {
    kPDECoreSNMPNoAnswer = -9780,     /* session not opened, or time-out after all retries */
    kPDECoreSNMPFailure = -30870,     /* no (acceptable) address, or another exchange failure */
    kPDECoreSNMPNoSession = -30879,   /* no print session */
    kPDECoreSNMPBadOID = -30887,      /* identifier does not parse, or an error answer */
    kPDECoreSNMPNoSuchName = -30896   /* the printer answered noSuchName */
};

/* Connection types, from the device URI's scheme. */
enum {
    kPDECoreConnectionUnknown = -1,
    kPDECoreConnectionLPD = 0,  /* "lpd://" */
    kPDECoreConnectionMDNS = 1, /* "mdns://" */
    kPDECoreConnectionPAP = 2,  /* "pap://" */
    kPDECoreConnectionUSB = 3   /* "usb://" */
};

/* Object identifiers that the core asks itself. */
#define kPDECoreMibDeviceDescription "1.3.6.1.2.1.25.3.2.1.3.1"
#define kPDECoreMibSystemObjectID "1.3.6.1.2.1.1.2.0"

/* Defaults of the "Timeout" settings. */
#define kPDECoreSNMPDefaultCount 3
#define kPDECoreSNMPDefaultMilliSecond 250
#define kPDECoreBonjourDefaultMilliSecond 1000

/* Longest printer address handed to the library, in bytes. */
#define kPDECoreMaxPrinterAddress 254

/* Longest read community taken from the settings file, in bytes. */
#define kPDECoreMaxReadCommunity 64

/* Sub-identifiers that fit the caller's buffer. */
#define kPDECoreMaxObjectIDValues (kPDECoreMibBufferSize / 4)

/* ---- requests ---------------------------------------------------------------------------- */

/* Reads one value of the context's printer into buffer (kPDECoreMibBufferSize bytes), finding
 * and caching the address on first use and forgetting it after a -9780 or -30870. Returns 0 or
 * a status code above; -50 for a NULL context, identifier or buffer. */
OSStatus PDECoreGetMibValue(PDECoreContext *context, SInt32 expectedType, const char *oid, void *buffer);

/* The same without the cache: finds the session's printer address itself. -50 for a NULL oid
 * or buffer, -30879 without a session, -30870 without an address. */
OSStatus GetMibValueGeneral(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer);

/* The same with a known address (net location or dotted IPv4, optionally ":port"). -30870 for
 * NULL, an address longer than kPDECoreMaxPrinterAddress bytes or one that is not a host name,
 * an IPv4 literal or host:port. */
OSStatus GetMibValueIPv4(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer,
                         CFStringRef address);

/* Runs one request from an snmpget-style argument vector ("snmpget", options, address,
 * identifiers). The strings must be writable: the library overwrites the community. Retries
 * and time-out come from the session's customisation file. Returns 0 or a status code above.
 * The parser's answer to stop without error also gives -50: no value was read. */
OSStatus PdeSnmpGet(int argc, char **argv, void *buffer, SInt32 expectedType, PMPrintSession session);

/* The parser's callback for the application's own options: "-Cf" forbids rebuilding a request
 * after an error answer, for that request only. */
void optProc(int argc, char *const *argv, int opt);

/* Replaces the context's cached address by a copy of address, or forgets it (NULL). */
void PDECoreSetIPAddress(PDECoreContext *context, CFStringRef address);

/* True when the model check is off ("PrinterInfo" / "ModelCheck", read once per context), the
 * session has no PPD, or the printer's device description equals the PPD's model name. False
 * for a NULL context or when the printer cannot be asked. */
Boolean PDECoreCheckMibPrinterModel(PDECoreContext *context);

/* ---- the printer's address ------------------------------------------------------------------ */

/* The connection type of the session's current printer; -1 without printer, device URI or a
 * known scheme. */
SInt32 GetConnectionType(PMPrintSession session);

/* The connection type of a device URI (the scheme must begin it, letter case counts); -1 for
 * NULL or another scheme. */
SInt32 iGetProtocolByUrl(CFStringRef uri);

/* The printer's address for SNMP and the web service: type 0 the device URI's net location,
 * type 1 the first IPv4 address of the resolved Bonjour service ("%d.%d.%d.%d"); NULL for
 * other types or any failure. Owned by the caller. */
CFStringRef CopyIPAddressLpdOrBonjour(PMPrintSession session, SInt32 connectionType);

/* True when address is a host name, an IPv4 literal or either followed by ":port", at most
 * kPDECoreMaxPrinterAddress bytes; nothing else (no option-like leading '-', no transport
 * prefix, no path) reaches the SNMP library. */
Boolean PDECoreIsPrinterAddressAcceptable(const char *address);

/* ---- settings ------------------------------------------------------------------------------ */

/* "Timeout" / "SNMP" / "Count": retries of a request (default 3; a negative value counts as
 * missing). */
SInt32 GetSnmpTimeoutCountArgument(PMPrintSession session);

/* "Timeout" / "SNMP" / "MilliSecond" x 1000: time-out of one attempt in microseconds (default
 * 250000; a negative value counts as missing). */
SInt32 GetSnmpTimeoutArgument(PMPrintSession session);

/* "Timeout" / "Bonjour" / "MilliSecond" / 1000: time-out of a Bonjour resolution in seconds
 * (default 1.0; a value that is not above 0 counts as missing). */
double GetBonjorTimeoutArgument(PMPrintSession session);

/* The read community from the driver's settings file ("SNMP" / "ReadCommunity"), as a new
 * string owned by the caller; NULL when the file, the key or a usable value (1 to
 * kPDECoreMaxReadCommunity bytes of UTF-8) is missing. */
CFStringRef PDECoreCopySNMPReadCommunity(void);

/* The settings file's path under the platform root (new string, caller releases). */
CFStringRef PDECoreCopySettingsPlistPathString(void);

/* ---- wait indication ---------------------------------------------------------------------- */

/* Called with true before a request that may wait on the network and with false after it. An
 * installed procedure replaces the default, which shows the core's wait window over the print
 * dialog during the request (PDECoreDeviceQueryWaitStart and End). */
typedef void (*PDECoreSNMPWaitProc)(Boolean waiting);
void PDECoreSNMPSetWaitHook(PDECoreSNMPWaitProc proc);
void PDECoreSNMPShowWaitHook(Boolean waiting);

#endif /* PDECORE_SNMP_H */
