/*
 * PDECoreCFUtil.h - typed access to the objects of property lists (dictionaries, arrays,
 * strings, numbers) and two small text helpers.
 *
 * Lookups never fail loudly: a missing entry or one of the wrong type gives NULL. Values they
 * return are borrowed from the container (not retained).
 */
#ifndef PDECORE_CFUTIL_H
#define PDECORE_CFUTIL_H

#include <Carbon/Carbon.h>

/* Type codes of the typed lookups; any other code checks no type. */
enum {
    kCFUtilTypeAny = 0,
    kCFUtilTypeDictionary = 1,
    kCFUtilTypeArray = 2,
    kCFUtilTypeString = 3,
    kCFUtilTypeURL = 4,
    kCFUtilTypeNumber = 5,
    kCFUtilTypeBoolean = 6
};

/* True when object is not NULL and of the given type. */
Boolean CFTypeIsValid(CFTypeRef object, CFTypeID type);

/* True for NULL, an object that is not a string, or an empty string. */
Boolean CFStringIsEmpty(CFStringRef string);

/* The number as the decimal text "%d"; a new string owned by the caller, NULL when memory is
 * short. */
CFStringRef CFStringCreateWithIntValue(SInt32 number);

/* True when both are strings and equal; letter case is ignored when caseSensitive is false. */
Boolean CFStringEqualTo(CFStringRef a, CFStringRef b, Boolean caseSensitive);

/* The value under key when it has the type of typeCode (borrowed), else NULL; NULL also for a
 * NULL, empty or non-dictionary container and a NULL or absent key. */
CFTypeRef CFDictionaryGetValueWithType(CFDictionaryRef dictionary, CFTypeRef key, SInt32 typeCode);

/* The same as a test: *value gets the value or NULL; false when value is NULL or nothing of
 * the type is there. */
Boolean CFDictionaryGetValueIfPresentWithType(CFDictionaryRef dictionary, CFTypeRef key, CFTypeRef *value,
                                              SInt32 typeCode);

/* The element at index when it is not NULL and has the type of typeCode (borrowed), else
 * NULL; NULL also for a NULL or non-array container and an index outside 0 to count - 1. */
CFTypeRef CFArrayGetValueAtIndexWithType(CFArrayRef array, CFIndex index, SInt32 typeCode);

/* A new mutable copy of the string in Unicode normalization form C, owned by the caller; NULL
 * for NULL, a non-string or when memory is short. */
CFMutableStringRef UTF8CreateChangeEncodingStr(CFStringRef string);

/* The leading decimal number of text: an optional '-' as the first character, then digits up
 * to the first other character; 0 for NULL or no digits. Values beyond the 32-bit range stop
 * at its limits. */
SInt32 str2num(const char *text);

#endif /* PDECORE_CFUTIL_H */
