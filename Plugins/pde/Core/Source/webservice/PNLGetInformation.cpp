/*
 * PNLGetInformation.cpp - the device information requests: entry type and address from the
 * customisation file, the configuration check, the session with its one certificate retry,
 * the work of each mode; the language code and the error alert.
 */
#include "PNLGetInformation.h"

#include "PDECoreAlert.h"
#include "PDECoreCustomize.h"
#include "PDECoreKeychain.h"
#include "PDECoreLogging.h"
#include "PDECorePlugin.h"
#include "PDECoreSNMP.h"
#include "PDECoreUTF8.h"
#include "PNLText.h"
#include "SOAPClient.h"

#include <Security/Security.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/* The strings table of the core's texts. */
#define kPNLStringsTable "Core"
/* Largest certificate file read for the prompt. */
static const size_t kMaxCertificateFileBytes = 64 * 1024;

/* Texts used when the strings table lacks its entry. */
static const char *const kDefaultCertifyAlert =
    "The printer presents a certificate that this computer does not trust (%@). Register it as trusted?";
static const char *const kDefaultCertifyDetail = "Printer: %@\nSHA-256 fingerprint: %@";

/* Language codes by region code; other regions take "En". */
typedef struct PNLLanguageEntry {
    SInt32 region;
    const char *code;
} PNLLanguageEntry;
// The longest codes, "Zh_Ch" and "Zh_Tw", take 5 characters plus the terminator, which is exactly
// kPNLLanguageSize (6). A longer code added here needs a larger buffer too, or
// CustomDevicelinkGetLanguage refuses it and the requests keep "En".
static const PNLLanguageEntry kPNLLanguages[] = {
    {1, "Fr"},  {3, "De"},     {4, "It"},     {5, "Nl"},  {8, "Es"}, {10, "Pt"},
    {14, "Ja"}, {51, "Ko"},    {52, "Zh_Ch"}, {53, "Zh_Tw"}, {56, "Cs"},
};
static const char *const kPNLDefaultLanguage = "En";

/* Names the error alert shows for the codes 1 to 10. */
static const char *const kPNLCodeNames[] = {
    "kPNLUnknownErr\n",     "kPNLDevicelinkOff\n",           "kPNLInvalidVersion\n",
    "kPNLDevicelinkErr\n",  "kPNLIllegalRequest\n",          "kPNLTimeout\n",
    "kPNLInternetNameNotResolved\n", "kPNLInternetCannotConnect\n", "kPNLHTTPInvalidServerResponse\n",
    "kPNLVersionNotSupported\n",
};

static CFStringRef CopyDevicelinkString(CFStringRef key);
static SInt32 AskToRegisterCertificate(PMPrintSession session, PNLAccessContext *context, const std::string &path,
                                       bool *retry);
static std::string ReplaceConversions(const std::string &format, const std::vector<std::string> &arguments);
static std::string LocalizedText(const char *key, const char *fallback);
static std::string CertificateFingerprint(const std::string &path);
static CFStringRef CreateString(const std::string &text);
static SInt32 DoMode(PNLAccessContext *context, SInt32 mode, const AuthCapability *capability,
                     const _OperatorInfo *operatorInfo, void *out);

// Each stage can end the request: the settings, the configuration check, the session and its
// capability, then DoMode. The address is a heap copy freed on every path after it is obtained;
// from the creation of the context on, the context and the capability record need releasing as
// well.
SInt32 MyPNLGetInformartion(PMPrintSession session, SInt32 mode, const _OperatorInfo *operatorInfo, void *out)
{
    if (out == NULL)
        return kPNLUnknownErr;
    // The range check comes before any settings are read or the device is contacted, so an unknown
    // mode costs nothing and DoMode sees modes 1 to 4.
    if (mode < kPNLInfoConfigurationCheck || mode > kPNLInfoMiddleServerSetting)
        return kPNLIllegalRequest;

    /* 1-2. Whether the service is used, and where the device is. */
    SInt32 entryType = CustomDevicelinkEntryCheck(session);
    // -1 lies outside the PNL codes 0 to 10, so a caller can tell "service not used" from a failed
    // request.
    if (entryType == kDevicelinkEntryDisable)
        return -1;
    char *address = GetCutomDevicelinkIPAddress(session, entryType);
    if (address == NULL)
        return -1;

    /* 3-4. The configuration check; the simulation has its own port and no HTTPS. */
    PNLConfiguration configuration = {kPNLDefaultPort, 0, 0};
    // The check may replace the presets (port 80, no SSL) with what the device reports. It runs
    // for the simulation too, although its port and SSL values are then overwritten.
    SInt32 result = PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, address, &configuration);
    // A simulated device need not deliver an XML description: code 9 from the check counts as
    // success here. Other failures, such as code 8 for an unreachable host, still stop the
    // request.
    if (entryType == kDevicelinkEntrySimulate) {
        configuration.port = MyGetSimuratorPortNo(session);
        configuration.ssl = 0;
        if (result == kPNLHTTPInvalidServerResponse)
            result = kPNLNoErr;
    }

    /* 5. Mode 0 ends here. */
    if (mode == kPNLInfoConfigurationCheck) {
        *(UInt8 *)out = (result == kPNLNoErr) ? 1 : 0;
        free(address);
        return result;
    }
    // Mode 0 reports a failed check through out as well as the result; the other modes return the
    // code and leave out unwritten.
    if (result != kPNLNoErr) {
        free(address);
        return result;
    }

    /* 6. The session and the authentication capability. */
    std::string host;
    // The session needs the bare host, so "host:8080" is reduced to "host". The port in the
    // address is dropped by passing NULL, because the connection uses configuration.port.
    PNLSplitAddress(address, host, NULL);
    // host holds its own copy of the text, so the address can go before the context is created.
    free(address);
    PNLAccessContext *context = PNLAccessInit(kPNLAPIVersion31, 0, 0, host.c_str(), configuration.port,
                                              configuration.ssl);
    // Zeroed memory makes each text field an empty string until the reply fills it, so the later
    // strcmp calls on AuthType always find a terminator.
    auto *capability = (AuthCapability *)calloc(1, sizeof(AuthCapability));
    if (capability == NULL) {
        PNLAccessEnd(context);
        return kPNLUnknownErr;
    }
    result = PNLGetAuthCapability(context, capability);

    /* 7. An unknown certificate: ask once, register it, try once more. */
    const char *detail = PNLGetErrorDetail(context);
    // The error detail serves two purposes. When it begins with '/', it is taken as the path of
    // the saved certificate file; any other detail leaves code 8 as the final result.
    if (result == kPNLInternetCannotConnect && detail != NULL && detail[0] == '/') {
        bool retry = false;
        // The path is copied into a std::string for this call, so the helper does not depend on
        // the context's detail text staying unchanged. There is no loop: a second refusal by the
        // retry is final.
        result = AskToRegisterCertificate(session, context, detail, &retry);
        if (retry)
            result = PNLGetAuthCapability(context, capability);
    }

    /* 8. The work of the mode. */
    if (result == kPNLNoErr)
        result = DoMode(context, mode, capability, operatorInfo, out);

    /* 9. */
    PNLAccessEnd(context);
    free(capability);
    return result;
}

SInt32 CustomDevicelinkEntryCheck(PMPrintSession session)
{
    (void)session;
    // Disable is the starting value, and only an exact match changes it: "enable" or "Enable "
    // with a trailing blank leaves the service off.
    SInt32 entryType = kDevicelinkEntryDisable;
    CFStringRef value = CopyDevicelinkString(CFSTR(kDevicelinkEntryTypeKey));
    if (value == NULL)
        return entryType;
    if (CFStringCompare(value, CFSTR("Enable"), (CFStringCompareFlags)0) == kCFCompareEqualTo)
        entryType = kDevicelinkEntryEnable;
    else if (CFStringCompare(value, CFSTR("Simulate"), (CFStringCompareFlags)0) == kCFCompareEqualTo)
        entryType = kDevicelinkEntrySimulate;
    CFRelease(value);
    return entryType;
}

char *GetCutomDevicelinkIPAddress(PMPrintSession session, SInt32 entryType)
{
    // The address stays NULL for Disable and for an unknown entry type, so both leave through the
    // same test as a missing address.
    CFStringRef address = NULL;
    if (entryType == kDevicelinkEntryEnable)
        address = CopyIPAddressLpdOrBonjour(session, GetConnectionType(session));
    else if (entryType == kDevicelinkEntrySimulate)
        address = MyCopySimuratorIPAddress(session);
    if (address == NULL)
        return NULL;
    char text[kPDECoreMaxPrinterAddress + 1];
    // The conversion fails for a character outside ASCII and for text that does not fit the buffer
    // with its terminator. The CFString is released before the result is tested, so the rejecting
    // path does not leak it.
    Boolean converted = CFStringGetCString(address, text, sizeof text, kCFStringEncodingASCII);
    CFRelease(address);
    // The acceptance test covers both sources, the print queue and the customisation file, before
    // the text reaches the configuration check.
    if (!converted || text[0] == 0 || !PDECoreIsPrinterAddressAcceptable(text))
        return NULL;
    return PNLDuplicateText(text);
}

CFStringRef MyCopySimuratorIPAddress(PMPrintSession session)
{
    (void)session;
    return CopyDevicelinkString(CFSTR(kDevicelinkSimIPAddressKey));
}

UInt16 MyGetSimuratorPortNo(PMPrintSession session)
{
    (void)session;
    CFStringRef value = CopyDevicelinkString(CFSTR(kDevicelinkSimPortNoKey));
    if (value == NULL)
        return 0;
    // Text that does not fit in 31 characters fails the conversion and leaves the port at 0, the
    // same result as a missing entry.
    char text[32];
    long port = 0;
    if (CFStringGetCString(value, text, sizeof text, kCFStringEncodingASCII))
        port = strtol(text, NULL, 10);
    CFRelease(value);
    // The mask keeps the low 16 bits without a range check: "8080" stays 8080, while "70000"
    // becomes 70000 - 65536 = 4464.
    return (UInt16)(port & 0xFFFF);
}

void CustomDevicelinkGetLanguage(char *buffer, size_t bufferSize)
{
    if (buffer == NULL)
        return;
    // Region 0 is not in the table, so an unset, empty or non-numeric setting ends at "En". A
    // setting of "14" selects "Ja".
    SInt32 region = 0;
    const char *setting = getenv(kPNLRegionCodeSetting);
    if (setting != NULL && setting[0] != 0)
        region = (SInt32)strtol(setting, NULL, 10);
    const char *code = kPNLDefaultLanguage;
    // The loop runs to the end of the table, so with a duplicate region the last entry would win;
    // the regions are distinct at present.
    for (const PNLLanguageEntry &entry : kPNLLanguages)
        if (entry.region == region)
            code = entry.code;
    size_t length = strlen(code);
    // The terminator counts: "Zh_Ch" needs 6 bytes. Leaving a smaller buffer untouched keeps
    // whatever default the caller put there, instead of a cut code.
    if (bufferSize < length + 1)
        return;
    memcpy(buffer, code, length + 1);
}

UInt16 MyPNLConvertIntServerType(const char *authType)
{
    static const struct {
        const char *text;
        UInt16 code;
    } kTypes[] = {{"None", kAuthTypeNone},
                  {"Server", kAuthTypeServer},
                  {"Device", kAuthTypeDevice},
                  {"MiddleServer", kAuthTypeMiddleServer},
                  {"Unidentified", kAuthTypeUnidentified}};
    // strcmp requires a real string, so NULL has to be handled before the loop.
    if (authType == NULL)
        return kAuthTypeNone;
    for (const auto &type : kTypes)
        if (strcmp(authType, type.text) == 0)
            return type.code;
    // An unknown text gives the same code as "None", so callers cannot tell the two apart;
    // "Unidentified" is a separate, recognised value.
    return kAuthTypeNone;
}

SInt32 CustomDevicelinkErrCheck(PMPrintSession session, SInt32 code)
{
    if (code == kPNLNoErr)
        return 0;
    const char *name = (code >= 1 && code <= 10) ? kPNLCodeNames[code - 1] : "????\n";
    CFStringRef message = CFStringCreateWithCString(NULL, name, kCFStringEncodingASCII);
    if (message != NULL) {
        MyShowAlertArgument(kAlertCautionAlert, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
        CFRelease(message);
    }
    return -1;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Modes 1-4 after the capability was fetched. */
static SInt32 DoMode(PNLAccessContext *context, SInt32 mode, const AuthCapability *capability,
                     const _OperatorInfo *operatorInfo, void *out)
{
    // The preset stays in force if the language code does not fit, so the requests get a
    // terminated string either way.
    char language[kPNLLanguageSize] = "En";
    CustomDevicelinkGetLanguage(language, sizeof language);
    // out is untyped, and the mode alone decides how many bytes are written through it: 2 for mode
    // 1, 4 for mode 2, a whole record for mode 3 and a pointer for mode 4. The caller's variable
    // must match.
    switch (mode) {
    case kPNLInfoAuthType:
        *(UInt16 *)out = MyPNLConvertIntServerType(capability->AuthType);
        return kPNLNoErr;
    case kPNLInfoRenewalFlag:
        *(UInt32 *)out = (UInt32)capability->MiddleServerRenewalFlag;
        return kPNLNoErr;
    // The encryption setting is fetched between a login and a logout. Logout follows every
    // successful login, even when the fetch fails, and its own outcome does not replace the fetch
    // result.
    case kPNLInfoEncryptionSetting: {
        _CustomSetting empty;
        memset(&empty, 0, sizeof empty);
        SInt32 result = PNLLogin(context, operatorInfo, language, &empty);
        if (result == kPNLNoErr) {
            result = PNLGetPrinterEncryptionSetting(context, (PrinterEncryptionSetting *)out);
            PNLLogout(context);
        }
        return result;
    }
    case kPNLInfoMiddleServerSetting: {
        // A device without an intermediate server gives success but no record, and *out is not
        // touched. The caller must preset its pointer to NULL to recognise this case.
        if (strcmp(capability->AuthType, kPNLAuthTypeMiddleServer) != 0)
            return kPNLNoErr;
        auto *record = (MiddleServerSetting *)calloc(1, sizeof(MiddleServerSetting));
        if (record == NULL)
            return kPNLUnknownErr;
        // The record is handed over even if the request fails, so the caller has to free it
        // whatever the code is. On a failed allocation above, *out stays unchanged.
        SInt32 result = PNLGetMiddleServerSetting(context, language, record);
        *(MiddleServerSetting **)out = record;
        return result;
    }
    default:
        return kPNLIllegalRequest;
    }
}

/* A string of the customisation file's "Devicelink" section, retained; NULL when missing or
 * not a string. */
static CFStringRef CopyDevicelinkString(CFStringRef key)
{
    CFDictionaryRef section = MyPListCreateCustomInfoDictionary(NULL, CFSTR(kDevicelinkSectionKey));
    if (section == NULL)
        return NULL;
    // CFDictionaryGetValue returns a borrowed reference. The value is retained before the section
    // is released, because releasing the section could otherwise destroy it.
    CFTypeRef value = CFDictionaryGetValue(section, key);
    CFStringRef result = NULL;
    if (value != NULL && CFGetTypeID(value) == CFStringGetTypeID())
        result = (CFStringRef)CFRetain(value);
    CFRelease(section);
    return result;
}

/* Shows the prompt for the certificate saved at path (its file name, the printer's address
 * and the certificate's fingerprint); on the first button registers it. *retry := true when the
 * request should be tried once more. Returns 8 (the result when there is no retry). */
static SInt32 AskToRegisterCertificate(PMPrintSession session, PNLAccessContext *context, const std::string &path,
                                       bool *retry)
{
    *retry = false;
    // For a path such as "/a/b/printer.cer" the prompt shows "printer.cer". A path ending in '/'
    // gives an empty name, which is refused below.
    std::string fileName = path.substr(path.rfind('/') + 1);
    const char *printer = (context != NULL && context->session != NULL && context->session->soapClient != NULL)
                              ? context->session->soapClient->peerName()
                              : "";
    // The fingerprint is computed before the prompt is built, so an unreadable or invalid
    // certificate is not offered for registration.
    std::string fingerprint = CertificateFingerprint(path);
    if (fileName.empty() || fingerprint.empty())
        return kPNLInternetCannotConnect;

    std::string message = ReplaceConversions(LocalizedText(kDevicelinkCertifyAlertKey, kDefaultCertifyAlert),
                                             {fileName});
    std::string explanation = ReplaceConversions(LocalizedText(kDevicelinkCertifyDetailKey, kDefaultCertifyDetail),
                                                 {printer, fingerprint});
    CFStringRef messageText = CreateString(message);
    CFStringRef explanationText = CreateString(explanation);
    // 0 is no button's answer, so a message that could not be created counts as a refusal.
    SInt16 answer = 0;
    if (messageText != NULL)
        answer = MyShowAlertArgument(kAlertCautionAlert, messageText, explanationText, 2, 1, NULL, NULL, NULL, false,
                                     session);
    if (messageText != NULL)
        CFRelease(messageText);
    if (explanationText != NULL)
        CFRelease(explanationText);
    // Registration needs the first button explicitly; every other answer ends with code 8 and
    // *retry still false.
    if (answer != 1)
        return kPNLInternetCannotConnect;

    // The user can still back out while the certificate is being registered. That is reported
    // through this flag, apart from the status, and prevents the retry.
    UInt32 cancelled = 0;
    OSStatus status = entryKeyChain(path.c_str(), &cancelled);
    if (cancelled)
        return kPNLInternetCannotConnect;
    if (status != noErr)
        Logging("entryKeyChain: %d\n", (int)status);
    *retry = true;
    return kPNLInternetCannotConnect;
}

/* The text of key in the strings table "Core", or fallback when the table lacks it. */
static std::string LocalizedText(const char *key, const char *fallback)
{
    std::string text = fallback;
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef keyString = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    if (bundle == NULL || keyString == NULL) {
        if (keyString != NULL)
            CFRelease(keyString);
        return text;
    }
    // The key is also passed as the default value, so a missing entry comes back as the key
    // itself. The comparison below recognises this and keeps the fallback text.
    CFStringRef localized = CFBundleCopyLocalizedString(bundle, keyString, keyString, CFSTR(kPNLStringsTable));
    std::string found;
    if (localized != NULL && CFStringCompare(localized, keyString, (CFStringCompareFlags)0) != kCFCompareEqualTo &&
        PDECoreGetUTF8String(localized, found) && !found.empty())
        text = found;
    if (localized != NULL)
        CFRelease(localized);
    CFRelease(keyString);
    return text;
}

/* Replaces each "%@" of format by the next argument and "%%" by "%"; the text is never used as
 * a printf format. */
static std::string ReplaceConversions(const std::string &format, const std::vector<std::string> &arguments)
{
    // One pass builds the result, and inserted arguments are not scanned again. With the argument
    // "a%@b", "Printer: %@" gives "Printer: a%@b", so a printer name cannot pull in the next
    // argument.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            // A "%@" beyond the last argument is dropped from the text rather than read past the
            // vector.
            if (next < arguments.size())
                out += arguments[next++];
            i++;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i++;
        } else {
            // A '%' at the end of the text or before any other character is copied as it stands,
            // so "50% off" is unchanged.
            out += format[i];
        }
    }
    return out;
}

/* The SHA-256 fingerprint ("AB:CD:...") of the certificate file; empty when it cannot be read. */
static std::string CertificateFingerprint(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK); /* a FIFO reads as nothing */
    if (fd < 0)
        return std::string();
    std::string bytes;
    char piece[4096];
    ssize_t n;
    // The size is tested before each append, so the buffer can pass the 65536-byte limit by at
    // most one piece, to 69632 bytes. That overshoot is how an oversized file is detected
    // afterwards.
    while ((n = read(fd, piece, sizeof piece)) > 0 && bytes.size() <= kMaxCertificateFileBytes)
        bytes.append(piece, (size_t)n);
    close(fd);
    // A read error discards the bytes already collected; a partial file is not passed on as a
    // certificate.
    if (n < 0 || bytes.size() > kMaxCertificateFileBytes)
        return std::string();
    SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)bytes.data(), bytes.size());
    if (certificate == NULL)
        return std::string();
    std::string text;
    CFStringRef fingerprint = SecCertificateCopySHA256Fingerprint(certificate);
    if (fingerprint != NULL) {
        PDECoreGetUTF8String(fingerprint, text);
        CFRelease(fingerprint);
    }
    CFRelease(certificate);
    return text;
}

static CFStringRef CreateString(const std::string &text)
{
    // Bytes that are not valid UTF-8 give NULL, which the prompt code tests for both texts. The
    // caller releases the string.
    return CFStringCreateWithBytes(NULL, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}
