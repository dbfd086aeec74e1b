/*
 * DevicelinkFlags.cpp - the screen stamp in the administrator preference file.
 */
#include "DevicelinkFlags.h"

#include "MiddleServerStore.h"
#include "PDECorePreferences.h"

// The result is 1 only after both the type test and the conversion succeed, so a caller can preset
// the flag and keep that value on a 0.
SInt32 LoadCustomDevicelinkFlag(PMPrintSession session, SInt32 *flag)
{
    if (session == NULL || flag == NULL)
        return 0;
    CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session);
    if (admin == NULL)
        return 0;
    SInt32 found = 0;
    CFTypeRef value = CFDictionaryGetValue(admin, CFSTR(kIntermediateFlagKey));
    SInt32 stamp = 0;
    // The type is tested before the cast. The conversion also fails for a number that does not fit
    // 32 bits, such as 4294967296, and found then stays 0.
    if (value != NULL && CFGetTypeID(value) == CFNumberGetTypeID() &&
        CFNumberGetValue((CFNumberRef)value, kCFNumberSInt32Type, &stamp)) {
        *flag = stamp;
        found = 1;
    }
    CFRelease(admin);
    return found;
}

// Loads the dictionary, replaces one entry and writes the whole dictionary back, so the other
// loaded entries are kept.
SInt32 SaveCustomDevicelinkFlag(PMPrintSession session, SInt32 flag)
{
    if (session == NULL)
        return 0;
    CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session);
    if (admin == NULL)
        return 0;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &flag);
    SInt32 written = 0;
    if (number != NULL) {
        CFDictionarySetValue(admin, CFSTR(kIntermediateFlagKey), number);
        CFRelease(number);
        written = WriteAdminPlistDictionaryArgument(session, admin) ? 1 : 0;
    }
    CFRelease(admin);
    return written;
}

SInt32 ClearCustomDevicelinkSaveData(PMPrintSession session)
{
    if (session == NULL)
        return 0;
    CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session);
    if (admin == NULL)
        return 0;
    // Both keys go before the single write, so the file never holds a stamp whose data was just
    // removed. Removing an absent key does nothing, and the file is still written.
    CFDictionaryRemoveValue(admin, CFSTR(kIntermediateFlagKey));
    CFDictionaryRemoveValue(admin, CFSTR(kIntermediateDataKey));
    SInt32 written = WriteAdminPlistDictionaryArgument(session, admin) ? 1 : 0;
    CFRelease(admin);
    return written;
}
