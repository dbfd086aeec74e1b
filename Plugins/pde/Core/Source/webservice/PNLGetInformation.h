/*
 * PNLGetInformation.h - the device information requests of the Output plug-in: one entry
 * point for the five questions asked of the printer's web service, the customisation settings
 * that say whether and where the service is used, the language code of the requests and the
 * unknown-certificate prompt.
 */
#ifndef PNL_GET_INFORMATION_H
#define PNL_GET_INFORMATION_H

#include "DevicelinkFlags.h"
#include "PNLCalls.h"

/* Request modes of MyPNLGetInformartion and what the out argument receives. */
enum {
    kPNLInfoConfigurationCheck = 0, /* UInt8: 1 when the check succeeded */
    kPNLInfoAuthType = 1,           /* UInt16: kAuthType... */
    kPNLInfoRenewalFlag = 2,        /* UInt32: "MiddleServerRenewalFlag" */
    kPNLInfoEncryptionSetting = 3,  /* PrinterEncryptionSetting */
    kPNLInfoMiddleServerSetting = 4 /* MiddleServerSetting *: a new record owned by the caller (free) */
};

/* Authentication type codes of "AuthType". */
enum {
    kAuthTypeNone = 0,
    kAuthTypeServer = 1,
    kAuthTypeDevice = 2,
    kAuthTypeMiddleServer = 3,
    kAuthTypeUnidentified = 4
};

/* Entry types of "Devicelink"/"EntryType". */
enum {
    kDevicelinkEntryDisable = 0,
    kDevicelinkEntryEnable = 1,
    kDevicelinkEntrySimulate = 2
};

/* Keys of the "Devicelink" dictionary of the customisation file. */
#define kDevicelinkSectionKey "Devicelink"
#define kDevicelinkEntryTypeKey "EntryType"
#define kDevicelinkSimIPAddressKey "SimIPAddress"
#define kDevicelinkSimPortNoKey "SimPortNo"

/* The strings-table key of the unknown-certificate prompt (%@: the file name) and of its
 * explanation (%@: the printer's address, %@: the SHA-256 fingerprint). */
#define kDevicelinkCertifyAlertKey "Devicelink_CertifyAlert"
#define kDevicelinkCertifyDetailKey "Devicelink_CertifyAlertDetail"

/* Size of the language code buffer the requests use (code and terminator). */
#define kPNLLanguageSize 6
/* The setting that stands for the system's region code (decimal; 0 when unset). */
#define kPNLRegionCodeSetting "PDE_REGION_CODE"

/* Asks the printer of the session: mode 0-4 (above); operatorInfo is the login of mode 3 (may
 * be NULL). Returns the PNL code, or -1 when the service is disabled or no device address is
 * known (no network traffic then). 1 for a NULL out, 5 for an unknown mode. */
SInt32 MyPNLGetInformartion(PMPrintSession session, SInt32 mode, const _OperatorInfo *operatorInfo, void *out);

/* "Devicelink"/"EntryType" of the customisation file, compared exactly: 0 Disable (also for a
 * missing file, section, key, a value that is not a string and any other text), 1 Enable,
 * 2 Simulate. */
SInt32 CustomDevicelinkEntryCheck(PMPrintSession session);
/* The device's address for the entry type as a new ASCII string (the caller frees it): the
 * print queue's device address for Enable, "SimIPAddress" for Simulate. NULL for Disable, a
 * missing or empty address, or one that is not a host name or IPv4 address (with an optional
 * ":port"). */
char *GetCutomDevicelinkIPAddress(PMPrintSession session, SInt32 entryType);
/* A copy of "SimIPAddress" (the caller releases it), or NULL. */
CFStringRef MyCopySimuratorIPAddress(PMPrintSession session);
/* "SimPortNo" as a decimal integer, its low 16 bits; 0 when missing, empty or not a number. */
UInt16 MyGetSimuratorPortNo(PMPrintSession session);
/* The language code of the system's region into buffer ("En" for regions the table lacks); a
 * buffer too small for the code and its terminator is left untouched. */
void CustomDevicelinkGetLanguage(char *buffer, size_t bufferSize);
/* The code of an "AuthType" text (exact comparison); 0 for any other text or NULL. */
UInt16 MyPNLConvertIntServerType(const char *authType);
/* 0 for code 0; otherwise shows a caution alert naming the code and returns -1. */
SInt32 CustomDevicelinkErrCheck(PMPrintSession session, SInt32 code);

#endif /* PNL_GET_INFORMATION_H */
