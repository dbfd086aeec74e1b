/*
 * PDECoreSNMPSettings.cpp - the settings of the SNMP access: retries and time-outs from the
 * customisation file's "Timeout" section (read at every request), and the read community from
 * the driver's settings file "PDESettings.plist".
 *
 * The community is a setting of the installed driver, not a constant of the code: the
 * settings file lives beside the customisation file in the root-owned driver folder.
 */
#include "PDECoreSNMP.h"

#include "PDECoreContext.h"
#include "PDECoreCustomize.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"
#include "PDECoreUTF8.h"

#include <limits.h>

#include <string>

/* The settings file, as an absolute path of the platform. */
#define kPDECoreSettingsPlistPath kPDECoreDriverRootPath "/Plist/PDESettings.plist"

static bool ReadTimeoutKey(PMPrintSession session, CFStringRef group, CFStringRef key, SInt32 *value);

/*
 * GetSnmpTimeoutCountArgument() - retries of one request: "Timeout" / "SNMP" / "Count", or
 * kPDECoreSNMPDefaultCount when missing, not a number or negative.
 */
SInt32 GetSnmpTimeoutCountArgument(PMPrintSession session)
{
    SInt32 count = 0;

    if (!ReadTimeoutKey(session, CFSTR("SNMP"), CFSTR("Count"), &count) || count < 0)
        return kPDECoreSNMPDefaultCount;
    return count;
}

/*
 * GetSnmpTimeoutArgument() - time-out of one attempt in microseconds: "Timeout" / "SNMP" /
 * "MilliSecond" times 1000, or the default. Values too large for the result are cut to the
 * largest whole millisecond count that fits.
 */
SInt32 GetSnmpTimeoutArgument(PMPrintSession session)
{
    SInt32 milliseconds = 0;

    if (!ReadTimeoutKey(session, CFSTR("SNMP"), CFSTR("MilliSecond"), &milliseconds) || milliseconds < 0)
        milliseconds = kPDECoreSNMPDefaultMilliSecond;
    if (milliseconds > INT32_MAX / 1000)
        milliseconds = INT32_MAX / 1000;
    return milliseconds * 1000;
}

/*
 * GetBonjorTimeoutArgument() - time-out of a Bonjour resolution in seconds: "Timeout" /
 * "Bonjour" / "MilliSecond" divided by 1000 (with fraction), or the default 1.0 s.
 */
double GetBonjorTimeoutArgument(PMPrintSession session)
{
    SInt32 milliseconds = 0;

    if (!ReadTimeoutKey(session, CFSTR("Bonjour"), CFSTR("MilliSecond"), &milliseconds) || milliseconds <= 0)
        milliseconds = kPDECoreBonjourDefaultMilliSecond;
    return (double)milliseconds / 1000.0;
}

/*
 * PDECoreCopySettingsPlistPathString() - the driver's settings file under the platform root;
 * a new string owned by the caller.
 */
CFStringRef PDECoreCopySettingsPlistPathString(void)
{
    return PlatformCopyRootedPath(kPDECoreSettingsPlistPath);
}

/*
 * PDECoreCopySNMPReadCommunity() - "SNMP" / "ReadCommunity" of the settings file as a new
 * string owned by the caller, or NULL when it is missing, not a string, empty, longer than
 * kPDECoreMaxReadCommunity bytes of UTF-8 or holding a control character.
 */
CFStringRef PDECoreCopySNMPReadCommunity(void)
{
    CFStringRef path = PDECoreCopySettingsPlistPathString();
    CFDictionaryRef settings = NULL;
    CFStringRef community = NULL;
    std::string text;

    if (path == NULL)
        return NULL;
    settings = MyPListCreateDictionaryFromPath(path);
    CFRelease(path);
    if (settings == NULL)
        return NULL;

    CFTypeRef snmp = CFDictionaryGetValue(settings, CFSTR("SNMP"));
    if (snmp != NULL && CFGetTypeID(snmp) == CFDictionaryGetTypeID()) {
        CFTypeRef value = CFDictionaryGetValue((CFDictionaryRef)snmp, CFSTR("ReadCommunity"));
        if (value != NULL && PDECoreGetUTF8String((CFStringRef)value, text, kPDECoreMaxReadCommunity) &&
            !text.empty()) {
            bool printable = true;
            for (unsigned char c : text)
                if (c < 0x20 || c == 0x7F)
                    printable = false;
            if (printable)
                community = CFStringCreateCopy(NULL, (CFStringRef)value);
        }
    }
    CFRelease(settings);
    return community;
}

/*
 * ReadTimeoutKey() - "Timeout" / group / key of the customisation file as a signed 32-bit
 * number. Every level must be a dictionary and the value a number that fits; false when any
 * level is missing, and always without a session.
 */
static bool ReadTimeoutKey(PMPrintSession session, CFStringRef group, CFStringRef key, SInt32 *value)
{
    bool found = false;

    if (session == NULL || value == NULL)
        return false;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    CFDictionaryRef timeout =
        MyPListCreateCustomInfoDictionary(context != NULL ? context->jobTicketKey : NULL, CFSTR("Timeout"));
    if (timeout == NULL)
        return false;
    CFTypeRef section = CFDictionaryGetValue(timeout, group);
    if (section != NULL && CFGetTypeID(section) == CFDictionaryGetTypeID()) {
        CFTypeRef number = CFDictionaryGetValue((CFDictionaryRef)section, key);
        if (number != NULL && CFGetTypeID(number) == CFNumberGetTypeID() &&
            CFNumberGetValue((CFNumberRef)number, kCFNumberSInt32Type, value))
            found = true;
    }
    CFRelease(timeout);
    return found;
}
