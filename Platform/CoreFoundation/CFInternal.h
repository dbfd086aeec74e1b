/*
 * CFInternal.h - the object layout shared by the object model's own source files.
 *
 * Every object starts with __CFRuntimeBase (type id, retain count, flags). The object model's
 * own types are C++ structs derived from it and made with new; types registered through
 * CFRuntime.h are allocated by the runtime. Not installed for other services: they use
 * CFRuntime.h and the public functions.
 */
#ifndef PLATFORM_CFINTERNAL_H
#define PLATFORM_CFINTERNAL_H

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/CFRuntime.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

/* Type ids of the object model's own types; registered types follow kCFTypeIDFirstDynamic. */
enum : CFTypeID {
    kCFTypeIDNotAType = 0,
    kCFTypeIDNull = 1,
    kCFTypeIDBoolean,
    kCFTypeIDString,
    kCFTypeIDNumber,
    kCFTypeIDArray,
    kCFTypeIDDictionary,
    kCFTypeIDData,
    kCFTypeIDDate,
    kCFTypeIDTimeZone,
    kCFTypeIDURL,
    kCFTypeIDUUID,
    kCFTypeIDBundle,
    kCFTypeIDError,
    kCFTypeIDFirstDynamic = 32,
    kCFTypeIDLimit = 96
};

/* Object flags. */
constexpr uint32_t kCFObjImmortal = 1u << 0;         /* constants: retain and release do nothing */
constexpr uint32_t kCFObjMutable = 1u << 1;          /* created by a CreateMutable function */
constexpr uint32_t kCFObjRuntimeAllocated = 1u << 2; /* a registered type's instance: freed with free() */

struct __CFRuntimeBase {
    CFTypeID typeID;
    std::atomic<CFIndex> retainCount;
    uint32_t flags;
};
static_assert(sizeof(__CFRuntimeBase) == sizeof(PlatformCFHeader),
              "the public header block must match the object header");

/* The class record of a built-in type: destroy frees the whole object (it was made with new). */
struct CFBuiltinClass {
    const char *name;
    void (*destroy)(CFTypeRef cf);
    Boolean (*equal)(CFTypeRef cf1, CFTypeRef cf2);
    CFHashCode (*hash)(CFTypeRef cf);
    CFStringRef (*copyDescription)(CFTypeRef cf);
};

/* The class records of the built-in types, each defined (constant-initialized) in its type's
 * file, so the table is complete before any static initializer runs. */
extern const CFBuiltinClass __kCFNullClass, __kCFBooleanClass, __kCFStringClass, __kCFNumberClass,
    __kCFArrayClass, __kCFDictionaryClass, __kCFDataClass, __kCFDateClass, __kCFTimeZoneClass,
    __kCFURLClass, __kCFUUIDClass, __kCFBundleClass, __kCFErrorClass;

/* Fills the header of a freshly made object: retain count 1. */
static inline void __CFInitObject(__CFRuntimeBase *obj, CFTypeID typeID, uint32_t flags)
{
    obj->typeID = typeID;
    obj->retainCount.store(1, std::memory_order_relaxed);
    obj->flags = flags;
}

/* The object as T when it is non-NULL and of type typeID, else NULL. */
template <typename T>
static inline T *__CFCast(CFTypeRef cf, CFTypeID typeID)
{
    if (cf == nullptr)
        return nullptr;
    auto *base = static_cast<const __CFRuntimeBase *>(cf);
    if (base->typeID != typeID)
        return nullptr;
    return const_cast<T *>(static_cast<const T *>(cf));
}

static inline bool __CFIsMutable(CFTypeRef cf)
{
    return cf != nullptr && (static_cast<const __CFRuntimeBase *>(cf)->flags & kCFObjMutable) != 0;
}

/* Counts a change of one key of a container (a dictionary whose keys are platform objects),
 * logged so that a cache of values read from other keys can keep them. */
void __CFNoteKeyedChange(const void *container, CFStringRef key);

/* Reports, once per process, that fn was asked to change an immutable object. */
void __CFLogImmutableMutation(const char *fn);

/* Reports a misuse once per function name on stderr (bad index, wrong type). */
void __CFLogMisuse(const char *fn, const char *what);

/* ---- strings ---- */

struct __CFString : __CFRuntimeBase {
    std::u16string text;
    mutable std::string utf8;       /* cache for CFStringGetCStringPtr */
    mutable bool utf8Valid = false;
    mutable bool utf8Failed = false; /* the text has an unpaired surrogate */
    mutable CFHashCode hashCache = 0;
    mutable bool hashValid = false;

    void changed()
    {
        utf8Valid = false;
        utf8Failed = false;
        hashValid = false;
    }
};

/* A new string holding text; owned by the caller. */
CFStringRef __CFStringCreateWithUTF16(std::u16string text);
CFMutableStringRef __CFStringCreateMutableWithUTF16(std::u16string text);
/* A new string from UTF-8 bytes; NULL when they are not UTF-8. Owned by the caller. */
CFStringRef __CFStringCreateWithUTF8(std::string_view utf8);
/* The string's UTF-16 text (empty for NULL or a non-string); borrowed. */
const std::u16string &__CFStringText(CFStringRef s);
/* The string as UTF-8 (empty for NULL); unpaired surrogates become U+FFFD. */
std::string __CFStringToUTF8(CFStringRef s);
/* UTF-8 <-> UTF-16 helpers; false on malformed input. */
bool __CFUTF8ToUTF16(std::string_view in, std::u16string &out);
bool __CFUTF16ToUTF8(const char16_t *in, size_t n, std::string &out, bool replaceUnpaired);
/* Appends UTF-16 text to a mutable string, checking mutability; fn names the caller. */
bool __CFStringCheckMutable(CFMutableStringRef s, const char *fn);

/* Decodes bytes in an encoding into UTF-16; false when they are not valid in it. */
bool __CFStringDecode(const UInt8 *bytes, size_t numBytes, CFStringEncoding encoding,
                      bool isExternalRepresentation, std::u16string &out);

/* Formats into out (appending); format and arguments as for CFStringCreateWithFormat. */
void __CFStringAppendFormatted(std::u16string &out, CFStringRef format, va_list arguments);

/* ---- numbers, dates, data ---- */

/* A number holding an unsigned 64-bit value (a property-list integer above INT64_MAX). */
CFNumberRef __CFNumberCreateUInt64(uint64_t value);
/* True when the number is an integer above INT64_MAX; *value gets it. */
bool __CFNumberGetUInt64IfUnsigned(CFNumberRef number, uint64_t *value);

/* Gregorian calendar in UTC: days since 2001-01-01 and back (proleptic, any year). */
int64_t __CFDaysFromCivil(int64_t year, unsigned month, unsigned day);
void __CFCivilFromDays(int64_t days, int64_t *year, unsigned *month, unsigned *day);

/* ---- errors ---- */

/* A new error of domain with code and a description; owned by the caller. */
CFErrorRef __CFErrorCreateWithDescription(const char *domain, CFIndex code, const std::string &description);

/* ---- property lists ---- */

/* Reads an old-style strings table ("key" = "value"; lines) into a new dictionary; NULL when
 * the text is not one. Owned by the caller. */
CFDictionaryRef __CFStringsTableCreateFromData(const UInt8 *bytes, size_t length);

/* ---- bundles and plug-ins ---- */

struct __CFBundle : __CFRuntimeBase {
    std::string path;           /* the bundle's folder, resolved, without a trailing '/' */
    CFURLRef url = nullptr;     /* a directory URL of path */
    CFDictionaryRef info = nullptr; /* the information dictionary; never NULL */
    std::string contents;       /* path/Contents, or path for a flat folder */
    std::string resources;      /* the resources folder */
    std::string executable;     /* the executable's path; empty when none is found */
    void *handle = nullptr;     /* from dlopen; kept for the process's life */
    bool plugInRegistered = false;
    std::vector<std::pair<std::string, CFDictionaryRef>> tables; /* strings tables read */
};

/* The bundle's display name for messages: "CFBundleName", else the folder's name. */
std::string __CFBundleDisplayName(const __CFBundle *bundle);
/* Records the text of a loader failure for PlatformLastPlugInError. */
void __CFPlugInSetError(const std::string &text);
/* Removes the factories of a bundle that is being freed. */
void __CFPlugInForgetBundle(__CFBundle *bundle);

/* ---- callbacks shared by containers ---- */

const void *__CFTypeRetainCallBack(CFAllocatorRef allocator, const void *value);
void __CFTypeReleaseCallBack(CFAllocatorRef allocator, const void *value);

/* A plain holder that releases an owned object at the end of a scope. */
class CFHolder {
public:
    explicit CFHolder(CFTypeRef cf = nullptr) : cf_(cf) {}
    ~CFHolder()
    {
        if (cf_)
            CFRelease(cf_);
    }
    CFHolder(const CFHolder &) = delete;
    CFHolder &operator=(const CFHolder &) = delete;
    CFTypeRef get() const { return cf_; }
    CFTypeRef release()
    {
        CFTypeRef cf = cf_;
        cf_ = nullptr;
        return cf;
    }
    void reset(CFTypeRef cf = nullptr)
    {
        if (cf_)
            CFRelease(cf_);
        cf_ = cf;
    }

private:
    CFTypeRef cf_;
};

/* True when a start tag of the XML document holds more than kCFXMLMaxAttributesPerElement
 * attributes (CFXMLLimits.cpp); such a document is refused before it is parsed. */
bool __CFXMLExceedsAttributeLimit(const char *bytes, size_t length);

#endif /* PLATFORM_CFINTERNAL_H */
