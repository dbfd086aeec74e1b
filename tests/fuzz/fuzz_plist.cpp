/*
 * fuzz_plist.cpp - the property-list reader on arbitrary bytes, as a user's preference file or
 * a driver's customisation file may hold them: the input is parsed (immutable and with mutable
 * containers), and what parses is written out as XML and parsed again.
 *
 * Invariants: both parses agree; a parsed list is valid, written out it parses back equal, and
 * its deep copy is equal; a failed parse gives an error object.
 */
#include "FuzzEntry.h"

#include <CoreFoundation/CoreFoundation.h>

/* Largest input one run reads. */
#define kFuzzPlistMaxInput (256 * 1024)

namespace {

/* True when the list holds a real that is not equal to itself (NaN), which no comparison of
 * the round trip can show equal. */
bool HoldsNaN(CFTypeRef value, int depth)
{
    if (value == NULL || depth > 64)
        return false;
    CFTypeID type = CFGetTypeID(value);
    if (type == CFNumberGetTypeID()) {
        double d = 0;
        return CFNumberIsFloatType((CFNumberRef)value) && CFNumberGetValue((CFNumberRef)value, kCFNumberDoubleType, &d) &&
               d != d;
    }
    if (type == CFArrayGetTypeID()) {
        for (CFIndex i = 0, n = CFArrayGetCount((CFArrayRef)value); i < n; i++)
            if (HoldsNaN(CFArrayGetValueAtIndex((CFArrayRef)value, i), depth + 1))
                return true;
        return false;
    }
    if (type == CFDictionaryGetTypeID()) {
        CFIndex n = CFDictionaryGetCount((CFDictionaryRef)value);
        const void **values = (const void **)calloc((size_t)(n > 0 ? n : 1), sizeof(void *));
        bool found = false;
        if (values != NULL) {
            CFDictionaryGetKeysAndValues((CFDictionaryRef)value, NULL, values);
            for (CFIndex i = 0; i < n && !found; i++)
                found = HoldsNaN(values[i], depth + 1);
            free(values);
        }
        return found;
    }
    return false;
}

} /* namespace */

PDE_FUZZ_ENTRY(FuzzPlist)
{
    if (size > kFuzzPlistMaxInput)
        return 0;
    CFDataRef bytes = CFDataCreate(NULL, data, (CFIndex)size);
    if (bytes == NULL)
        return 0;
    CFErrorRef error = NULL;
    CFPropertyListRef list = CFPropertyListCreateWithData(NULL, bytes, kCFPropertyListImmutable, NULL, &error);
    CFPropertyListRef mutableList =
        CFPropertyListCreateWithData(NULL, bytes, kCFPropertyListMutableContainersAndLeaves, NULL, NULL);
    CFRelease(bytes);
    FUZZ_CHECK((list == NULL) == (mutableList == NULL));
    if (list == NULL) {
        FUZZ_CHECK(error != NULL);
        CFRelease(error);
        return 0;
    }
    FUZZ_CHECK(error == NULL);
    FUZZ_CHECK(CFPropertyListIsValid(list, kCFPropertyListXMLFormat_v1_0));
    bool comparable = !HoldsNaN(list, 0);
    if (comparable)
        FUZZ_CHECK(CFEqual(list, mutableList));

    CFDataRef xml = CFPropertyListCreateXMLData(NULL, list);
    FUZZ_CHECK(xml != NULL);
    CFPropertyListRef again = CFPropertyListCreateWithData(NULL, xml, kCFPropertyListImmutable, NULL, NULL);
    FUZZ_CHECK(again != NULL);
    if (comparable)
        FUZZ_CHECK(CFEqual(list, again));
    CFPropertyListRef copy = CFPropertyListCreateDeepCopy(NULL, list, kCFPropertyListImmutable);
    FUZZ_CHECK(copy != NULL);
    if (comparable)
        FUZZ_CHECK(CFEqual(list, copy));

    CFRelease(copy);
    CFRelease(again);
    CFRelease(xml);
    CFRelease(mutableList);
    CFRelease(list);
    return 0;
}
