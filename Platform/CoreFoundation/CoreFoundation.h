/*
 * CoreFoundation.h - the platform's object model as the system uses it.
 *
 * Reference-counted objects (strings, numbers, Booleans, arrays, dictionaries, data, dates,
 * URLs, UUIDs, bundles, plug-ins), XML property lists, localized string tables and the plug-in
 * loader. Functions named Create or Copy return an object the caller owns and releases with
 * CFRelease; Get functions return a borrowed reference. Single-threaded, like the platform's
 * main thread.
 */
#ifndef PLATFORM_COREFOUNDATION_H
#define PLATFORM_COREFOUNDATION_H

#include <CarbonCore/MacTypes.h>
#include <stdarg.h>

PLATFORM_EXTERN_C_BEGIN

/* ---- base ---------------------------------------------------------------------------- */

typedef const void *CFTypeRef;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;
typedef long CFIndex;
typedef const struct __CFAllocator *CFAllocatorRef;
typedef const struct __CFString *CFStringRef;
typedef struct __CFString *CFMutableStringRef;
typedef const struct __CFNumber *CFNumberRef;
typedef const struct __CFBoolean *CFBooleanRef;
typedef const struct __CFArray *CFArrayRef;
typedef struct __CFArray *CFMutableArrayRef;
typedef const struct __CFDictionary *CFDictionaryRef;
typedef struct __CFDictionary *CFMutableDictionaryRef;
typedef const struct __CFData *CFDataRef;
typedef struct __CFData *CFMutableDataRef;
typedef const struct __CFDate *CFDateRef;
typedef const struct __CFURL *CFURLRef;
typedef const struct __CFUUID *CFUUIDRef;
typedef struct __CFBundle *CFBundleRef;
typedef struct __CFBundle *CFPlugInRef;
typedef const struct __CFTimeZone *CFTimeZoneRef;
typedef const struct __CFNull *CFNullRef;
typedef CFTypeRef CFPropertyListRef;
typedef struct __CFError *CFErrorRef;
typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;

typedef enum {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1
} CFComparisonResult;

typedef CFComparisonResult (*CFComparatorFunction)(const void *val1, const void *val2, void *context);

typedef struct {
    CFIndex location;
    CFIndex length;
} CFRange;

static inline CFRange CFRangeMake(CFIndex loc, CFIndex len)
{
    CFRange r;
    r.location = loc;
    r.length = len;
    return r;
}

enum { kCFNotFound = -1 };

/* The allocator argument is accepted everywhere and ignored: all objects use the heap. */
PLATFORM_EXPORT extern const CFAllocatorRef kCFAllocatorDefault;
PLATFORM_EXPORT extern const CFAllocatorRef kCFAllocatorSystemDefault;
PLATFORM_EXPORT extern const CFAllocatorRef kCFAllocatorNull;

PLATFORM_EXPORT CFTypeRef CFRetain(CFTypeRef cf);
PLATFORM_EXPORT void CFRelease(CFTypeRef cf);
PLATFORM_EXPORT CFIndex CFGetRetainCount(CFTypeRef cf);
PLATFORM_EXPORT CFTypeID CFGetTypeID(CFTypeRef cf);
PLATFORM_EXPORT Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
PLATFORM_EXPORT CFHashCode CFHash(CFTypeRef cf);
PLATFORM_EXPORT CFStringRef CFCopyDescription(CFTypeRef cf);
PLATFORM_EXPORT CFStringRef CFCopyTypeIDDescription(CFTypeID type_id);
PLATFORM_EXPORT void CFShow(CFTypeRef obj);

PLATFORM_EXPORT extern const CFNullRef kCFNull;
PLATFORM_EXPORT CFTypeID CFNullGetTypeID(void);

/* ---- strings ------------------------------------------------------------------------- */

typedef UInt32 CFStringEncoding;

enum {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingMacJapanese = 1,
    kCFStringEncodingWindowsLatin1 = 0x0500,
    kCFStringEncodingISOLatin1 = 0x0201,
    kCFStringEncodingNextStepLatin = 0x0B01,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUnicode = 0x0100,
    kCFStringEncodingUTF8 = 0x08000100,
    kCFStringEncodingNonLossyASCII = 0x0BFF,
    kCFStringEncodingUTF16 = 0x0100,
    kCFStringEncodingUTF16BE = 0x10000100,
    kCFStringEncodingUTF16LE = 0x14000100,
    kCFStringEncodingUTF32 = 0x0c000100,
    kCFStringEncodingUTF32BE = 0x18000100,
    kCFStringEncodingUTF32LE = 0x1c000100,
    kCFStringEncodingShiftJIS = 0x0A01,
    kCFStringEncodingDOSJapanese = 0x0420,
    kCFStringEncodingEUC_JP = 0x0920,
    kCFStringEncodingISO_2022_JP = 0x0820,
    kCFStringEncodingInvalidId = 0xffffffffU
};

typedef enum {
    kCFCompareCaseInsensitive = 1,
    kCFCompareBackwards = 4,
    kCFCompareAnchored = 8,
    kCFCompareNonliteral = 16,
    kCFCompareLocalized = 32,
    kCFCompareNumerically = 64,
    kCFCompareDiacriticInsensitive = 128,
    kCFCompareWidthInsensitive = 256,
    kCFCompareForcedOrdering = 512
} CFStringCompareFlags;

typedef enum {
    kCFStringNormalizationFormD = 0,
    kCFStringNormalizationFormKD = 1,
    kCFStringNormalizationFormC = 2,
    kCFStringNormalizationFormKC = 3
} CFStringNormalizationForm;

PLATFORM_EXPORT CFTypeID CFStringGetTypeID(void);

/* A count of changes to the state that settings live in, for caches of values read from it:
 * every change of a mutable container, string or data, and of a print ticket, counts one.
 * A value read while the count stayed the same is still the current one. */
PLATFORM_EXPORT UInt64 PlatformStateChangeCount(void);
/* Counts one change (the print-ticket stand-in calls it for each change of a ticket). */
PLATFORM_EXPORT void PlatformNoteStateChange(void);

/* A constant string: interned, never freed; CFRetain and CFRelease do nothing to it. */
PLATFORM_EXPORT CFStringRef __CFStringMakeConstantString(const char *cStr);
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

PLATFORM_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char *cStr,
                                                      CFStringEncoding encoding);
PLATFORM_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8 *bytes,
                                                    CFIndex numBytes, CFStringEncoding encoding,
                                                    Boolean isExternalRepresentation);
PLATFORM_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar *chars,
                                                         CFIndex numChars);
PLATFORM_EXPORT CFStringRef CFStringCreateWithPascalString(CFAllocatorRef alloc, ConstStr255Param pStr,
                                                           CFStringEncoding encoding);
PLATFORM_EXPORT CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);
PLATFORM_EXPORT CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef str,
                                                        CFRange range);
/* printf-style formatting; "%@" takes any object and inserts its description (a string
 * inserts itself). formatOptions is ignored. */
PLATFORM_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                                     CFStringRef format, ...);
PLATFORM_EXPORT CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc,
                                                                 CFDictionaryRef formatOptions,
                                                                 CFStringRef format, va_list arguments);
PLATFORM_EXPORT CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
PLATFORM_EXPORT CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                                             CFStringRef theString);
PLATFORM_EXPORT CFDataRef CFStringCreateExternalRepresentation(CFAllocatorRef alloc, CFStringRef theString,
                                                               CFStringEncoding encoding, UInt8 lossByte);

/* Length and indexes count UTF-16 code units, as on the platform. */
PLATFORM_EXPORT CFIndex CFStringGetLength(CFStringRef theString);
PLATFORM_EXPORT UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
PLATFORM_EXPORT void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar *buffer);
/* The internal UTF-16 units (borrowed; valid while the string lives unchanged). */
PLATFORM_EXPORT const UniChar *CFStringGetCharactersPtr(CFStringRef theString);
PLATFORM_EXPORT Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize,
                                           CFStringEncoding encoding);
/* Returns the internal UTF-8 text for kCFStringEncodingUTF8 (and ASCII when the text is ASCII),
 * else NULL. Valid while the string lives and is not mutated. */
PLATFORM_EXPORT const char *CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
PLATFORM_EXPORT Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize,
                                                CFStringEncoding encoding);
/* Converts the range; characters that do not convert become lossByte, or stop the conversion
 * when lossByte is 0. Returns the number of characters converted; usedBufLen gets bytes. */
PLATFORM_EXPORT CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8 *buffer,
                                         CFIndex maxBufLen, CFIndex *usedBufLen);
PLATFORM_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
PLATFORM_EXPORT CFStringEncoding CFStringGetSystemEncoding(void);
PLATFORM_EXPORT CFStringEncoding CFStringGetFastestEncoding(CFStringRef theString);
PLATFORM_EXPORT Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding);
PLATFORM_EXPORT CFStringRef CFStringGetNameOfEncoding(CFStringEncoding encoding);
PLATFORM_EXPORT CFStringRef CFStringConvertEncodingToIANACharSetName(CFStringEncoding encoding);
PLATFORM_EXPORT CFStringEncoding CFStringConvertIANACharSetNameToEncoding(CFStringRef theString);
/* File-system paths are UTF-8 here. */
PLATFORM_EXPORT Boolean CFStringGetFileSystemRepresentation(CFStringRef string, char *buffer, CFIndex maxBufLen);
PLATFORM_EXPORT CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef string);
PLATFORM_EXPORT CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef alloc, const char *buffer);

PLATFORM_EXPORT CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                                   CFStringCompareFlags compareOptions);
PLATFORM_EXPORT CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2,
                                                              CFRange rangeToCompare,
                                                              CFStringCompareFlags compareOptions);
PLATFORM_EXPORT Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix);
PLATFORM_EXPORT Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix);
PLATFORM_EXPORT CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind,
                                     CFStringCompareFlags compareOptions);
PLATFORM_EXPORT Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind,
                                                CFRange rangeToSearch, CFStringCompareFlags searchOptions,
                                                CFRange *result);
PLATFORM_EXPORT CFArrayRef CFStringCreateArrayWithFindResults(CFAllocatorRef alloc, CFStringRef theString,
                                                              CFStringRef stringToFind, CFRange rangeToSearch,
                                                              CFStringCompareFlags compareOptions);
PLATFORM_EXPORT CFArrayRef CFStringCreateArrayBySeparatingStrings(CFAllocatorRef alloc, CFStringRef theString,
                                                                  CFStringRef separatorString);
PLATFORM_EXPORT CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef alloc, CFArrayRef theArray,
                                                             CFStringRef separatorString);
PLATFORM_EXPORT SInt32 CFStringGetIntValue(CFStringRef str);
PLATFORM_EXPORT double CFStringGetDoubleValue(CFStringRef str);
/* The range of the composed character sequence (grapheme cluster) that holds theIndex. */
PLATFORM_EXPORT CFRange CFStringGetRangeOfComposedCharactersAtIndex(CFStringRef theString, CFIndex theIndex);

PLATFORM_EXPORT void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
PLATFORM_EXPORT void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar *chars,
                                              CFIndex numChars);
PLATFORM_EXPORT void CFStringAppendCString(CFMutableStringRef theString, const char *cStr,
                                           CFStringEncoding encoding);
PLATFORM_EXPORT void CFStringAppendPascalString(CFMutableStringRef theString, ConstStr255Param pStr,
                                                CFStringEncoding encoding);
PLATFORM_EXPORT void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions,
                                          CFStringRef format, ...);
PLATFORM_EXPORT void CFStringAppendFormatAndArguments(CFMutableStringRef theString,
                                                      CFDictionaryRef formatOptions, CFStringRef format,
                                                      va_list arguments);
PLATFORM_EXPORT void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr);
PLATFORM_EXPORT void CFStringDelete(CFMutableStringRef theString, CFRange range);
PLATFORM_EXPORT void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement);
PLATFORM_EXPORT void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement);
PLATFORM_EXPORT CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind,
                                               CFStringRef replacementString, CFRange rangeToSearch,
                                               CFStringCompareFlags compareOptions);
PLATFORM_EXPORT void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length,
                                 CFIndex indexIntoPad);
PLATFORM_EXPORT void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString);
PLATFORM_EXPORT void CFStringTrimWhitespace(CFMutableStringRef theString);
PLATFORM_EXPORT void CFStringLowercase(CFMutableStringRef theString, const void *localeTBD);
PLATFORM_EXPORT void CFStringUppercase(CFMutableStringRef theString, const void *localeTBD);
PLATFORM_EXPORT void CFStringNormalize(CFMutableStringRef theString, CFStringNormalizationForm theForm);

/* ---- numbers and Booleans ------------------------------------------------------------- */

typedef enum {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14,
    kCFNumberMaxType = 14
} CFNumberType;

PLATFORM_EXPORT CFTypeID CFNumberGetTypeID(void);
PLATFORM_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void *valuePtr);
PLATFORM_EXPORT CFNumberType CFNumberGetType(CFNumberRef number);
PLATFORM_EXPORT CFIndex CFNumberGetByteSize(CFNumberRef number);
PLATFORM_EXPORT Boolean CFNumberIsFloatType(CFNumberRef number);
/* Converts to the requested type; false when the value does not fit exactly (the value is then
 * still stored, truncated or rounded as a C cast would). */
PLATFORM_EXPORT Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void *valuePtr);
PLATFORM_EXPORT CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void *context);

PLATFORM_EXPORT extern const CFBooleanRef kCFBooleanTrue;
PLATFORM_EXPORT extern const CFBooleanRef kCFBooleanFalse;
PLATFORM_EXPORT CFTypeID CFBooleanGetTypeID(void);
PLATFORM_EXPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);

/* ---- arrays ---------------------------------------------------------------------------- */

typedef const void *(*CFArrayRetainCallBack)(CFAllocatorRef allocator, const void *value);
typedef void (*CFArrayReleaseCallBack)(CFAllocatorRef allocator, const void *value);
typedef CFStringRef (*CFArrayCopyDescriptionCallBack)(const void *value);
typedef Boolean (*CFArrayEqualCallBack)(const void *value1, const void *value2);
typedef struct {
    CFIndex version;
    CFArrayRetainCallBack retain;
    CFArrayReleaseCallBack release;
    CFArrayCopyDescriptionCallBack copyDescription;
    CFArrayEqualCallBack equal;
} CFArrayCallBacks;
typedef void (*CFArrayApplierFunction)(const void *value, void *context);

/* Retains, releases and compares with CFEqual. A NULL callbacks pointer stores raw pointers. */
PLATFORM_EXPORT extern const CFArrayCallBacks kCFTypeArrayCallBacks;

PLATFORM_EXPORT CFTypeID CFArrayGetTypeID(void);
PLATFORM_EXPORT CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void **values, CFIndex numValues,
                                         const CFArrayCallBacks *callBacks);
PLATFORM_EXPORT CFArrayRef CFArrayCreateCopy(CFAllocatorRef allocator, CFArrayRef theArray);
PLATFORM_EXPORT CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                       const CFArrayCallBacks *callBacks);
PLATFORM_EXPORT CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                           CFArrayRef theArray);
PLATFORM_EXPORT CFIndex CFArrayGetCount(CFArrayRef theArray);
PLATFORM_EXPORT const void *CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
PLATFORM_EXPORT void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void **values);
PLATFORM_EXPORT CFIndex CFArrayGetCountOfValue(CFArrayRef theArray, CFRange range, const void *value);
PLATFORM_EXPORT Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void *value);
PLATFORM_EXPORT CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void *value);
PLATFORM_EXPORT CFIndex CFArrayGetLastIndexOfValue(CFArrayRef theArray, CFRange range, const void *value);
PLATFORM_EXPORT void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier,
                                          void *context);
PLATFORM_EXPORT void CFArrayAppendValue(CFMutableArrayRef theArray, const void *value);
PLATFORM_EXPORT void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value);
PLATFORM_EXPORT void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value);
PLATFORM_EXPORT void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx);
PLATFORM_EXPORT void CFArrayRemoveAllValues(CFMutableArrayRef theArray);
PLATFORM_EXPORT void CFArrayReplaceValues(CFMutableArrayRef theArray, CFRange range, const void **newValues,
                                          CFIndex newCount);
PLATFORM_EXPORT void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2);
PLATFORM_EXPORT void CFArraySortValues(CFMutableArrayRef theArray, CFRange range,
                                       CFComparatorFunction comparator, void *context);
PLATFORM_EXPORT void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange);
PLATFORM_EXPORT CFIndex CFArrayBSearchValues(CFArrayRef theArray, CFRange range, const void *value,
                                             CFComparatorFunction comparator, void *context);

/* ---- dictionaries ---------------------------------------------------------------------- */

typedef const void *(*CFDictionaryRetainCallBack)(CFAllocatorRef allocator, const void *value);
typedef void (*CFDictionaryReleaseCallBack)(CFAllocatorRef allocator, const void *value);
typedef CFStringRef (*CFDictionaryCopyDescriptionCallBack)(const void *value);
typedef Boolean (*CFDictionaryEqualCallBack)(const void *value1, const void *value2);
typedef CFHashCode (*CFDictionaryHashCallBack)(const void *value);
typedef struct {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
    CFDictionaryHashCallBack hash;
} CFDictionaryKeyCallBacks;
typedef struct {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
} CFDictionaryValueCallBacks;
typedef void (*CFDictionaryApplierFunction)(const void *key, const void *value, void *context);

PLATFORM_EXPORT extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
PLATFORM_EXPORT extern const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
PLATFORM_EXPORT extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

/* Dictionaries keep their entries in insertion order (replacing a value keeps its place). */
PLATFORM_EXPORT CFTypeID CFDictionaryGetTypeID(void);
PLATFORM_EXPORT CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void **keys,
                                                   const void **values, CFIndex numValues,
                                                   const CFDictionaryKeyCallBacks *keyCallBacks,
                                                   const CFDictionaryValueCallBacks *valueCallBacks);
PLATFORM_EXPORT CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef allocator, CFDictionaryRef theDict);
PLATFORM_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                                 const CFDictionaryKeyCallBacks *keyCallBacks,
                                                                 const CFDictionaryValueCallBacks *valueCallBacks);
PLATFORM_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                                     CFDictionaryRef theDict);
PLATFORM_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef theDict);
PLATFORM_EXPORT CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef theDict, const void *key);
PLATFORM_EXPORT Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void *key);
PLATFORM_EXPORT Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void *value);
PLATFORM_EXPORT const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key);
PLATFORM_EXPORT Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void *key,
                                                      const void **value);
PLATFORM_EXPORT void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void **keys,
                                                  const void **values);
PLATFORM_EXPORT void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier,
                                               void *context);
PLATFORM_EXPORT void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void *key, const void *value);
PLATFORM_EXPORT void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void *value);
PLATFORM_EXPORT void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void *key,
                                              const void *value);
PLATFORM_EXPORT void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key);
PLATFORM_EXPORT void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict);

/* ---- data ------------------------------------------------------------------------------ */

PLATFORM_EXPORT CFTypeID CFDataGetTypeID(void);
PLATFORM_EXPORT CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8 *bytes, CFIndex length);
PLATFORM_EXPORT CFDataRef CFDataCreateCopy(CFAllocatorRef allocator, CFDataRef theData);
PLATFORM_EXPORT CFMutableDataRef CFDataCreateMutable(CFAllocatorRef allocator, CFIndex capacity);
PLATFORM_EXPORT CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                         CFDataRef theData);
PLATFORM_EXPORT CFIndex CFDataGetLength(CFDataRef theData);
PLATFORM_EXPORT const UInt8 *CFDataGetBytePtr(CFDataRef theData);
PLATFORM_EXPORT UInt8 *CFDataGetMutableBytePtr(CFMutableDataRef theData);
PLATFORM_EXPORT void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8 *buffer);
PLATFORM_EXPORT void CFDataSetLength(CFMutableDataRef theData, CFIndex length);
PLATFORM_EXPORT void CFDataIncreaseLength(CFMutableDataRef theData, CFIndex extraLength);
PLATFORM_EXPORT void CFDataAppendBytes(CFMutableDataRef theData, const UInt8 *bytes, CFIndex length);
PLATFORM_EXPORT void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8 *newBytes,
                                        CFIndex newLength);
PLATFORM_EXPORT void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range);

/* ---- dates and time -------------------------------------------------------------------- */

/* Seconds from 2001-01-01 00:00:00 UTC. */
PLATFORM_EXPORT extern const CFTimeInterval kCFAbsoluteTimeIntervalSince1970;
PLATFORM_EXPORT extern const CFTimeInterval kCFAbsoluteTimeIntervalSince1904;

typedef struct {
    SInt32 year;
    SInt8 month;
    SInt8 day;
    SInt8 hour;
    SInt8 minute;
    double second;
} CFGregorianDate;

PLATFORM_EXPORT CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);
PLATFORM_EXPORT CFTypeID CFDateGetTypeID(void);
PLATFORM_EXPORT CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
PLATFORM_EXPORT CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate);
PLATFORM_EXPORT CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void *context);

/* The process's time zone (the TZ setting, as the C library reads it). */
PLATFORM_EXPORT CFTimeZoneRef CFTimeZoneCopySystem(void);
PLATFORM_EXPORT CFTimeZoneRef CFTimeZoneCopyDefault(void);
PLATFORM_EXPORT CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef allocator,
                                                                      CFTimeInterval ti);
PLATFORM_EXPORT CFTypeID CFTimeZoneGetTypeID(void);
PLATFORM_EXPORT CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at);
PLATFORM_EXPORT CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz);
PLATFORM_EXPORT CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz);

/* ---- URLs ------------------------------------------------------------------------------ */

typedef enum {
    kCFURLPOSIXPathStyle = 0,
    kCFURLHFSPathStyle = 1,
    kCFURLWindowsPathStyle = 2
} CFURLPathStyle;

/* Error codes of reading and writing URL resources. */
typedef enum {
    kCFURLUnknownError = -10,
    kCFURLUnknownSchemeError = -11,
    kCFURLResourceNotFoundError = -12,
    kCFURLResourceAccessViolationError = -13,
    kCFURLRemoteHostUnavailableError = -14,
    kCFURLImproperArgumentsError = -15,
    kCFURLUnknownPropertyKeyError = -16,
    kCFURLPropertyKeyUnavailableError = -17,
    kCFURLTimeoutError = -18
} CFURLError;

PLATFORM_EXPORT CFTypeID CFURLGetTypeID(void);
/* A URL from text such as "lpd://192.168.1.2:515/queue" or "file:///tmp/a"; NULL when the text
 * is not a URL. */
PLATFORM_EXPORT CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);
PLATFORM_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                                       CFURLPathStyle pathStyle, Boolean isDirectory);
PLATFORM_EXPORT CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8 *buffer,
                                                                 CFIndex bufLen, Boolean isDirectory);
PLATFORM_EXPORT CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                                               CFStringRef pathComponent, Boolean isDirectory);
PLATFORM_EXPORT CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator, CFURLRef url);
PLATFORM_EXPORT CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef allocator, CFURLRef url,
                                                               CFStringRef extension);
PLATFORM_EXPORT CFStringRef CFURLGetString(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
PLATFORM_EXPORT Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8 *buffer,
                                                         CFIndex maxBufLen);
PLATFORM_EXPORT CFStringRef CFURLCopyScheme(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyNetLocation(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyHostName(CFURLRef anURL);
PLATFORM_EXPORT SInt32 CFURLGetPortNumber(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyPath(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyUserName(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyPassword(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyQueryString(CFURLRef anURL, CFStringRef charactersToLeaveEscaped);
PLATFORM_EXPORT CFStringRef CFURLCopyFragment(CFURLRef anURL, CFStringRef charactersToLeaveEscaped);
PLATFORM_EXPORT Boolean CFURLHasDirectoryPath(CFURLRef anURL);
/* URLs made relative to a base are resolved when made: the copy is the URL itself and the
 * base is NULL. */
PLATFORM_EXPORT CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);
PLATFORM_EXPORT CFURLRef CFURLGetBaseURL(CFURLRef anURL);
PLATFORM_EXPORT CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
PLATFORM_EXPORT CFStringRef CFURLCopyPathExtension(CFURLRef url);
PLATFORM_EXPORT CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef allocator,
                                                                       CFStringRef originalString,
                                                                       CFStringRef charactersToLeaveEscaped);
PLATFORM_EXPORT CFStringRef CFURLCreateStringByAddingPercentEscapes(CFAllocatorRef allocator,
                                                                    CFStringRef originalString,
                                                                    CFStringRef charactersToLeaveUnescaped,
                                                                    CFStringRef legalURLCharactersToBeEscaped,
                                                                    CFStringEncoding encoding);
/* Reads a file: URL's contents. Returns true and an owned data object on success. */
PLATFORM_EXPORT Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef alloc, CFURLRef url,
                                                                 CFDataRef *resourceData, CFDictionaryRef *properties,
                                                                 CFArrayRef desiredProperties, SInt32 *errorCode);
/* Writes a file: URL's contents through a temporary file in the same folder renamed over the old
 * one, so that a reader never sees half a file. */
PLATFORM_EXPORT Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite,
                                                              CFDictionaryRef propertiesToWrite, SInt32 *errorCode);

/* ---- UUIDs ----------------------------------------------------------------------------- */

typedef struct {
    UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
    UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
} CFUUIDBytes;

PLATFORM_EXPORT CFTypeID CFUUIDGetTypeID(void);
PLATFORM_EXPORT CFUUIDRef CFUUIDCreate(CFAllocatorRef alloc);
/* NULL when the text is not a UUID of the form 8-4-4-4-12 hex digits. */
PLATFORM_EXPORT CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef alloc, CFStringRef uuidStr);
PLATFORM_EXPORT CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef alloc, CFUUIDBytes bytes);
PLATFORM_EXPORT CFUUIDRef CFUUIDCreateWithBytes(CFAllocatorRef alloc, UInt8 byte0, UInt8 byte1, UInt8 byte2,
                                                UInt8 byte3, UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7,
                                                UInt8 byte8, UInt8 byte9, UInt8 byte10, UInt8 byte11,
                                                UInt8 byte12, UInt8 byte13, UInt8 byte14, UInt8 byte15);
/* An interned UUID that is never freed. */
PLATFORM_EXPORT CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef alloc, UInt8 byte0, UInt8 byte1,
                                                         UInt8 byte2, UInt8 byte3, UInt8 byte4, UInt8 byte5,
                                                         UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                                         UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13,
                                                         UInt8 byte14, UInt8 byte15);
/* Upper-case string form "A996FD7E-B738-11D3-8519-0050E4603277". */
PLATFORM_EXPORT CFStringRef CFUUIDCreateString(CFAllocatorRef alloc, CFUUIDRef uuid);
PLATFORM_EXPORT CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);

/* ---- property lists -------------------------------------------------------------------- */

typedef enum {
    kCFPropertyListImmutable = 0,
    kCFPropertyListMutableContainers = 1,
    kCFPropertyListMutableContainersAndLeaves = 2
} CFPropertyListMutabilityOptions;

typedef enum {
    kCFPropertyListOpenStepFormat = 1,
    kCFPropertyListXMLFormat_v1_0 = 100,
    kCFPropertyListBinaryFormat_v1_0 = 200
} CFPropertyListFormat;

/* Parses an XML property list. NULL on a parse error; *errorString (when given) then gets an
 * owned description. */
PLATFORM_EXPORT CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                                  CFOptionFlags mutabilityOption,
                                                                  CFStringRef *errorString);
PLATFORM_EXPORT CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator, CFDataRef data,
                                                               CFOptionFlags options, CFPropertyListFormat *format,
                                                               CFErrorRef *error);
/* Serializes as an XML property list with the platform's header and DOCTYPE, tab indentation
 * and dictionary keys in insertion order. NULL when the object holds a type that a property list
 * cannot hold. */
PLATFORM_EXPORT CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
PLATFORM_EXPORT CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                                   CFPropertyListFormat format, CFOptionFlags options,
                                                   CFErrorRef *error);
PLATFORM_EXPORT CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef allocator,
                                                               CFPropertyListRef propertyList,
                                                               CFOptionFlags mutabilityOption);
PLATFORM_EXPORT Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format);

PLATFORM_EXPORT CFTypeID CFErrorGetTypeID(void);
PLATFORM_EXPORT CFStringRef CFErrorCopyDescription(CFErrorRef err);
PLATFORM_EXPORT CFErrorRef CFErrorCreate(CFAllocatorRef allocator, CFStringRef domain, CFIndex code,
                                         CFDictionaryRef userInfo);
PLATFORM_EXPORT CFIndex CFErrorGetCode(CFErrorRef err);
PLATFORM_EXPORT CFStringRef CFErrorGetDomain(CFErrorRef err);
PLATFORM_EXPORT extern const CFStringRef kCFErrorDomainCocoa;
PLATFORM_EXPORT extern const CFStringRef kCFErrorDomainPOSIX;
PLATFORM_EXPORT extern const CFStringRef kCFErrorLocalizedDescriptionKey;

/* ---- bundles --------------------------------------------------------------------------- */

/* Bundles are folders "Name.plugin/Contents/" with Info.plist, Linux/<executable>.so and
 * Resources/. Localized resources live in Resources/<language>.lproj (the language from the
 * setting PDE_LANGUAGE, "English" by default, then "en", then Resources itself). */
PLATFORM_EXPORT CFTypeID CFBundleGetTypeID(void);
PLATFORM_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
/* A bundle already created in this process (by CFBundleCreate or the plug-in loader) with that
 * "CFBundleIdentifier"; borrowed. */
PLATFORM_EXPORT CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
PLATFORM_EXPORT CFBundleRef CFBundleGetMainBundle(void);
PLATFORM_EXPORT CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
PLATFORM_EXPORT CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
PLATFORM_EXPORT CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
PLATFORM_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
PLATFORM_EXPORT CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
PLATFORM_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
/* The resource "name.type" in subDirName (may be NULL), the localized folder first. */
PLATFORM_EXPORT CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                                 CFStringRef resourceType, CFStringRef subDirName);
/* The value of key in the strings table tableName ("Localizable" when NULL), read from
 * "<tableName>.strings" ("key" = "value"; lines, or an XML property list). Missing: value when
 * it is given and not empty, else the key. Owned by the caller. */
PLATFORM_EXPORT CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                                        CFStringRef tableName);
PLATFORM_EXPORT Boolean CFBundleLoadExecutable(CFBundleRef bundle);
PLATFORM_EXPORT Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
PLATFORM_EXPORT void CFBundleUnloadExecutable(CFBundleRef bundle);
PLATFORM_EXPORT void *CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);

#define CFCopyLocalizedString(key, comment) \
    CFBundleCopyLocalizedString(CFBundleGetMainBundle(), (key), (key), NULL)
#define CFCopyLocalizedStringFromTable(key, tbl, comment) \
    CFBundleCopyLocalizedString(CFBundleGetMainBundle(), (key), (key), (tbl))
#define CFCopyLocalizedStringFromTableInBundle(key, tbl, bundle, comment) \
    CFBundleCopyLocalizedString((bundle), (key), (key), (tbl))

/* ---- plug-ins -------------------------------------------------------------------------- */

/* The plug-in loader. A plug-in is a bundle whose information dictionary has
 * "CFPlugInFactories" (factory UUID string -> factory function name) and "CFPlugInTypes"
 * (type UUID string -> array of factory UUID strings). The executable is loaded with dlopen
 * when an instance is first created and stays loaded while instances are registered. */
typedef void *(*CFPlugInFactoryFunction)(CFAllocatorRef allocator, CFUUIDRef typeUUID);

PLATFORM_EXPORT CFTypeID CFPlugInGetTypeID(void);
PLATFORM_EXPORT CFPlugInRef CFPlugInCreate(CFAllocatorRef allocator, CFURLRef plugInURL);
PLATFORM_EXPORT CFBundleRef CFPlugInGetBundle(CFPlugInRef plugIn);
/* Factory UUIDs (owned array of CFUUIDRef) of all created plug-ins that implement typeUUID. */
PLATFORM_EXPORT CFArrayRef CFPlugInFindFactoriesForPlugInType(CFUUIDRef typeUUID);
PLATFORM_EXPORT CFArrayRef CFPlugInFindFactoriesForPlugInTypeInPlugIn(CFUUIDRef typeUUID, CFPlugInRef plugIn);
/* Loads the executable, finds the factory function with dlsym and calls it; NULL on failure
 * (the reason is in PlatformLastPlugInError). */
PLATFORM_EXPORT void *CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID);
PLATFORM_EXPORT void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID);
PLATFORM_EXPORT void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID);
/* The number of instances registered for a factory (the stand-in's own, for tests). */
PLATFORM_EXPORT CFIndex PlatformPlugInInstanceCount(CFUUIDRef factoryID);
/* Text of the last loader failure (dlopen or dlsym message), borrowed; NULL when none. */
PLATFORM_EXPORT const char *PlatformLastPlugInError(void);

/* The component-object interface that plug-in instances carry. */
typedef SInt32 HRESULT;
typedef UInt32 ULONG;
typedef void *LPVOID;
typedef CFUUIDBytes REFIID;
#define S_OK ((HRESULT)0x00000000L)
#define E_NOINTERFACE ((HRESULT)0x80000004L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define IUNKNOWN_C_GUTS \
    void *_reserved; \
    HRESULT (*QueryInterface)(void *thisPointer, REFIID iid, LPVOID *ppv); \
    ULONG (*AddRef)(void *thisPointer); \
    ULONG (*Release)(void *thisPointer)
typedef struct IUnknownVTbl {
    IUNKNOWN_C_GUTS;
} IUnknownVTbl;
#define IUnknownUUID CFUUIDGetConstantUUIDWithBytes(NULL, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

/* ---- platform root ---------------------------------------------------------------------- */

/* The system's absolute paths (/Library/..., /etc/cups/ppd, ...) live under the platform root:
 * the setting PDE_ROOT, "/" when unset. Returns a new string: the root joined with the absolute
 * path ("/Library/Printers" with PDE_ROOT=/tmp/r gives "/tmp/r/Library/Printers"). */
PLATFORM_EXPORT CFStringRef PlatformCopyRootedPath(const char *absolutePath);
/* The same as a C string in a caller-supplied buffer; false when it does not fit. */
PLATFORM_EXPORT Boolean PlatformGetRootedPath(const char *absolutePath, char *buffer, size_t bufferSize);
/* The platform root itself, without a trailing '/' ("" for "/"); borrowed. */
PLATFORM_EXPORT const char *PlatformGetRoot(void);

PLATFORM_EXTERN_C_END

#include <CoreFoundation/CFXMLTree.h>
#include <CoreFoundation/CFRunLoop.h>

#endif /* PLATFORM_COREFOUNDATION_H */
