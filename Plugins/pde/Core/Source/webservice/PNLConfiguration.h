/*
 * PNLConfiguration.h - the configuration check: whether the printer offers the web service
 * and how to reach it (reachability by the ping tool, the device description, its version list
 * and its "DevicelinkConfiguration").
 */
#ifndef PNL_CONFIGURATION_H
#define PNL_CONFIGURATION_H

#include "PNLTypes.h"

#include <string>

/* Result of the check. */
typedef struct PNLConfiguration {
    UInt16 port; /* preset 80 */
    UInt8 ssl;   /* preset 0 */
    UInt8 type;  /* preset 0; the device's "Type" inverted (not used by the system) */
} PNLConfiguration;

/* Presets of the record. */
#define kPNLDefaultPort 80
/* Longest host the check works with (longer addresses are refused, never cut). */
#define kPNLMaxHostLength 63
/* Ticks (1/60 s) the reachability check may take before the printer counts as unreachable. */
#define kPNLPingLimitTicks 300
/* Echo requests and deadline (seconds) of the ping tool. */
#define kPNLPingCount 3
#define kPNLPingDeadlineSeconds 5
/* The system version from which the ping tool gets its deadline. */
#define kPNLPingDeadlineSystemVersion 0x1040
/* The tool's summary line of a printer that did not answer. */
#define kPNLPingLossText "100% packet loss"
/* Pieces and limit of the device description, in bytes. */
#define kPNLDescriptionPieceBytes 4096
#define kPNLMaxDescriptionBytes (1024 * 1024)
/* Most entries of "SupportVersionList" looked at. */
#define kPNLMaxSupportVersions 64
/* Size of the text buffers of single description values. */
#define kPNLConfigurationTextSize 64

/* Checks the printer at address (a dotted address or host name, optionally with ":port", or a
 * URL) for API version apiVersion with the library version libraryVersion; fills *configuration.
 * Returns 0 or a PNL code: 10 library version not kPNLLibraryVersion or API version not listed;
 * 1 no record; 8 the printer does not answer the ping tool, answers too slowly, the address is
 * not usable, or the description is empty; 9 the description is not XML; 3 every listed version
 * is below apiVersion. */
SInt32 PNLConfigurationCheck(double apiVersion, double libraryVersion, const char *address,
                             PNLConfiguration *configuration);

/* The check itself, after the arguments were checked and the record preset. */
SInt32 soap_ConfigurationCheck(double apiVersion, const char *address, PNLConfiguration *configuration);

/* Splits address into its host (a URL's host name; "host" of "host:port"; else the text) and,
 * when it names one, its port (0 when none). False when no usable host remains (empty, longer
 * than kPNLMaxHostLength, or a port that is not 1-65535). */
bool PNLSplitAddress(const char *address, std::string &host, UInt16 *port);

/* The text of the first element named name below node: 0 and the text (cut to the buffer on a
 * character boundary); -2 and "" when there is no such element or it has no text; -50 for a
 * missing argument. */
SInt32 mPNLConfigurationGetXML(CFXMLTreeRef node, const char *name, char *text, size_t textSize);

/* "true", "True", "TRUE", "on", "On", "ON" set *value to 1, any other text to 0; NULL text
 * leaves it unchanged. */
void mCFStringToBoolean(CFStringRef text, UInt8 *value);

#endif /* PNL_CONFIGURATION_H */
