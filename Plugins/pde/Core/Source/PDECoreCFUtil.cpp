/*
 * PDECoreCFUtil.cpp - typed access to property-list objects and small text helpers.
 */
#include "PDECoreCFUtil.h"

#include <stdint.h>

static Boolean HasTypeOfCode(CFTypeRef value, SInt32 typeCode);

/*
 * CFTypeIsValid() - true when the object exists and is of the type.
 */
Boolean CFTypeIsValid(CFTypeRef object, CFTypeID type)
{
    return object != NULL && CFGetTypeID(object) == type;
}

/*
 * CFStringIsEmpty() - true for NULL, a non-string or a string without characters.
 */
Boolean CFStringIsEmpty(CFStringRef string)
{
    if (!CFTypeIsValid(string, CFStringGetTypeID()))
        return true;
    return CFStringGetLength(string) == 0;
}

/*
 * CFStringCreateWithIntValue() - the number in decimal; a new string (caller releases) or
 * NULL.
 */
CFStringRef CFStringCreateWithIntValue(SInt32 number)
{
    return CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%d"), (int)number);
}

/*
 * CFStringEqualTo() - compares two strings, ignoring letter case unless caseSensitive; false
 * when either is NULL or not a string.
 */
Boolean CFStringEqualTo(CFStringRef a, CFStringRef b, Boolean caseSensitive)
{
    if (!CFTypeIsValid(a, CFStringGetTypeID()) || !CFTypeIsValid(b, CFStringGetTypeID()))
        return false;
    CFStringCompareFlags flags = caseSensitive ? (CFStringCompareFlags)0 : kCFCompareCaseInsensitive;
    return CFStringCompare(a, b, flags) == kCFCompareEqualTo;
}

/*
 * CFDictionaryGetValueWithType() - the value under key when it has the wanted type; borrowed,
 * or NULL.
 */
CFTypeRef CFDictionaryGetValueWithType(CFDictionaryRef dictionary, CFTypeRef key, SInt32 typeCode)
{
    if (!CFTypeIsValid(dictionary, CFDictionaryGetTypeID()) || key == NULL || CFDictionaryGetCount(dictionary) == 0)
        return NULL;
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    return HasTypeOfCode(value, typeCode) ? value : NULL;
}

/*
 * CFDictionaryGetValueIfPresentWithType() - stores the typed value (or NULL) in *value and
 * tells whether there was one.
 */
Boolean CFDictionaryGetValueIfPresentWithType(CFDictionaryRef dictionary, CFTypeRef key, CFTypeRef *value,
                                              SInt32 typeCode)
{
    if (value == NULL)
        return false;
    *value = CFDictionaryGetValueWithType(dictionary, key, typeCode);
    return *value != NULL;
}

/*
 * CFArrayGetValueAtIndexWithType() - the element at index when it has the wanted type;
 * borrowed, or NULL.
 */
CFTypeRef CFArrayGetValueAtIndexWithType(CFArrayRef array, CFIndex index, SInt32 typeCode)
{
    if (!CFTypeIsValid(array, CFArrayGetTypeID()) || index < 0 || index >= CFArrayGetCount(array))
        return NULL;
    CFTypeRef value = CFArrayGetValueAtIndex(array, index);
    return HasTypeOfCode(value, typeCode) ? value : NULL;
}

/*
 * UTF8CreateChangeEncodingStr() - a mutable copy in normalization form C (composed
 * characters); owned by the caller, or NULL.
 */
CFMutableStringRef UTF8CreateChangeEncodingStr(CFStringRef string)
{
    if (!CFTypeIsValid(string, CFStringGetTypeID()))
        return NULL;
    CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, string);
    if (copy != NULL)
        CFStringNormalize(copy, kCFStringNormalizationFormC);
    return copy;
}

/*
 * str2num() - reads an optional leading '-' and the decimal digits after it, stopping at the
 * first other character. Returns the number (0 without digits), held within the 32-bit range.
 */
SInt32 str2num(const char *text)
{
    if (text == NULL)
        return 0;
    bool negative = text[0] == '-';
    const char *p = negative ? text + 1 : text;
    int64_t value = 0;
    const int64_t limit = negative ? -(int64_t)INT32_MIN : (int64_t)INT32_MAX;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return (SInt32)(negative ? -value : value);
}

/*
 * HasTypeOfCode() - whether a value is not NULL and matches a lookup's type code (any type for
 * codes without a type).
 */
static Boolean HasTypeOfCode(CFTypeRef value, SInt32 typeCode)
{
    if (value == NULL)
        return false;
    switch (typeCode) {
    case kCFUtilTypeDictionary:
        return CFGetTypeID(value) == CFDictionaryGetTypeID();
    case kCFUtilTypeArray:
        return CFGetTypeID(value) == CFArrayGetTypeID();
    case kCFUtilTypeString:
        return CFGetTypeID(value) == CFStringGetTypeID();
    case kCFUtilTypeURL:
        return CFGetTypeID(value) == CFURLGetTypeID();
    case kCFUtilTypeNumber:
        return CFGetTypeID(value) == CFNumberGetTypeID();
    case kCFUtilTypeBoolean:
        return CFGetTypeID(value) == CFBooleanGetTypeID();
    default:
        return true;
    }
}
