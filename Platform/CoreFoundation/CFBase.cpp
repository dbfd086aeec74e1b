/*
 * CFBase.cpp - the object model: retain counts, type ids, equality, hashing, descriptions,
 * the allocator constants, kCFNull and the registry of types added by other services.
 */
#include "CFInternal.h"
#include "PlatformStateChanges.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

struct __CFAllocator {
    int unused;
};

struct __CFNull : __CFRuntimeBase {
};

namespace {

/* The allocators are accepted and ignored; the system-default and null ones are distinct
 * non-NULL markers, as the platform's are. */
const __CFAllocator kSystemDefaultAllocator = {0};
const __CFAllocator kNullAllocator = {0};

__CFNull gNull = {{kCFTypeIDNull, 1, kCFObjImmortal}};

/* Types registered by other services: a record per id from kCFTypeIDFirstDynamic on. */
const PlatformCFClass *gDynamicClasses[kCFTypeIDLimit - kCFTypeIDFirstDynamic];
CFTypeID gNextDynamicID = kCFTypeIDFirstDynamic;
std::mutex gRegistryLock;

const CFBuiltinClass *BuiltinClass(CFTypeID typeID);
const char *ClassName(CFTypeID typeID);

CFStringRef NullDescription(CFTypeRef) { return CFSTR("<null>"); }

} // namespace

const CFBuiltinClass __kCFNullClass = {"CFNull", nullptr, nullptr, nullptr, NullDescription};

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = &kSystemDefaultAllocator;
const CFAllocatorRef kCFAllocatorNull = &kNullAllocator;
const CFNullRef kCFNull = &gNull;

/* The type id of kCFNull. */
CFTypeID CFNullGetTypeID(void) { return kCFTypeIDNull; }

/* Adds one to the retain count; returns cf (NULL for NULL). Constants are not counted. */
CFTypeRef CFRetain(CFTypeRef cf)
{
    if (cf == nullptr)
        return nullptr;
    auto *base = const_cast<__CFRuntimeBase *>(static_cast<const __CFRuntimeBase *>(cf));
    if (base->flags & kCFObjImmortal)
        return cf;
    base->retainCount.fetch_add(1, std::memory_order_relaxed);
    return cf;
}

/* Takes one from the retain count; at zero the object is finalized and freed. NULL and
 * constants are ignored. */
void CFRelease(CFTypeRef cf)
{
    if (cf == nullptr)
        return;
    auto *base = const_cast<__CFRuntimeBase *>(static_cast<const __CFRuntimeBase *>(cf));
    if (base->flags & kCFObjImmortal)
        return;
    CFIndex before = base->retainCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before > 1)
        return;
    if (before < 1) {
        /* Over-release: keep the object dead rather than freeing it twice. */
        base->retainCount.store(0);
        __CFLogMisuse("CFRelease", "object released more often than retained");
        return;
    }
    if (base->typeID >= kCFTypeIDFirstDynamic) {
        const PlatformCFClass *cls = nullptr;
        if (base->typeID < kCFTypeIDLimit)
            cls = gDynamicClasses[base->typeID - kCFTypeIDFirstDynamic];
        if (cls && cls->finalize)
            cls->finalize(cf);
        if (base->flags & kCFObjRuntimeAllocated)
            free(base);
        return;
    }
    const CFBuiltinClass *cls = BuiltinClass(base->typeID);
    if (cls && cls->destroy)
        cls->destroy(cf);
}

/* The retain count; LONG_MAX for constants, 0 for NULL. */
CFIndex CFGetRetainCount(CFTypeRef cf)
{
    if (cf == nullptr)
        return 0;
    auto *base = static_cast<const __CFRuntimeBase *>(cf);
    if (base->flags & kCFObjImmortal)
        return LONG_MAX;
    return base->retainCount.load(std::memory_order_relaxed);
}

/* The object's type id; 0 for NULL. */
CFTypeID CFGetTypeID(CFTypeRef cf)
{
    if (cf == nullptr)
        return kCFTypeIDNotAType;
    return static_cast<const __CFRuntimeBase *>(cf)->typeID;
}

/* True when both objects are the same or of one type with equal contents. */
Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2)
{
    if (cf1 == cf2)
        return cf1 != nullptr;
    if (cf1 == nullptr || cf2 == nullptr)
        return false;
    CFTypeID t = CFGetTypeID(cf1);
    if (t != CFGetTypeID(cf2))
        return false;
    if (t >= kCFTypeIDFirstDynamic) {
        const PlatformCFClass *cls = t < kCFTypeIDLimit ? gDynamicClasses[t - kCFTypeIDFirstDynamic] : nullptr;
        return cls && cls->equal ? cls->equal(cf1, cf2) : false;
    }
    const CFBuiltinClass *cls = BuiltinClass(t);
    return cls && cls->equal ? cls->equal(cf1, cf2) : false;
}

/* A hash code consistent with CFEqual; 0 for NULL. */
CFHashCode CFHash(CFTypeRef cf)
{
    if (cf == nullptr)
        return 0;
    CFTypeID t = CFGetTypeID(cf);
    if (t >= kCFTypeIDFirstDynamic) {
        const PlatformCFClass *cls = t < kCFTypeIDLimit ? gDynamicClasses[t - kCFTypeIDFirstDynamic] : nullptr;
        if (cls && cls->hash)
            return cls->hash(cf);
        return (CFHashCode)(uintptr_t)cf;
    }
    const CFBuiltinClass *cls = BuiltinClass(t);
    if (cls && cls->hash)
        return cls->hash(cf);
    return (CFHashCode)(uintptr_t)cf;
}

/* A text describing the object (a string describes itself); owned by the caller, NULL for NULL. */
CFStringRef CFCopyDescription(CFTypeRef cf)
{
    if (cf == nullptr)
        return nullptr;
    CFTypeID t = CFGetTypeID(cf);
    CFStringRef (*describe)(CFTypeRef) = nullptr;
    if (t >= kCFTypeIDFirstDynamic) {
        const PlatformCFClass *cls = t < kCFTypeIDLimit ? gDynamicClasses[t - kCFTypeIDFirstDynamic] : nullptr;
        if (cls)
            describe = cls->copyDescription;
    } else {
        const CFBuiltinClass *cls = BuiltinClass(t);
        if (cls)
            describe = cls->copyDescription;
    }
    if (describe) {
        CFStringRef d = describe(cf);
        if (d)
            return d;
    }
    char buf[128];
    snprintf(buf, sizeof buf, "<%s %p>", ClassName(t), cf);
    return CFStringCreateWithCString(nullptr, buf, kCFStringEncodingUTF8);
}

/* The name of a type ("CFString"); owned by the caller, NULL for an unknown id. */
CFStringRef CFCopyTypeIDDescription(CFTypeID type_id)
{
    const char *name = ClassName(type_id);
    if (name == nullptr)
        return nullptr;
    return CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
}

/* Prints the object's description on stderr, one line. */
void CFShow(CFTypeRef obj)
{
    if (obj == nullptr) {
        fputs("(null)\n", stderr);
        return;
    }
    CFHolder desc(CFCopyDescription(obj));
    std::string text = __CFStringToUTF8(static_cast<CFStringRef>(desc.get()));
    fprintf(stderr, "%s\n", text.c_str());
}

CFTypeID PlatformCFRegisterClass(const PlatformCFClass *cls)
{
    if (cls == nullptr || cls->className == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(gRegistryLock);
    if (gNextDynamicID >= kCFTypeIDLimit)
        return 0;
    gDynamicClasses[gNextDynamicID - kCFTypeIDFirstDynamic] = cls;
    return gNextDynamicID++;
}

CFTypeRef PlatformCFCreateInstance(CFTypeID typeID, size_t size)
{
    if (typeID < kCFTypeIDFirstDynamic || typeID >= kCFTypeIDLimit || size < sizeof(PlatformCFHeader))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(gRegistryLock);
        if (gDynamicClasses[typeID - kCFTypeIDFirstDynamic] == nullptr)
            return nullptr;
    }
    void *mem = calloc(1, size);
    if (mem == nullptr)
        return nullptr;
    auto *base = new (mem) __CFRuntimeBase;
    __CFInitObject(base, typeID, kCFObjRuntimeAllocated);
    return base;
}

/* The count of state changes and the last kLoggedChanges of them: a keyed change holds its
 * container and its key's text, any other change a NULL container. */
#define kLoggedChanges 64

struct LoggedChange {
    const void *container;
    char key[kPlatformChangeKeySize];
};

static std::atomic<UInt64> gStateChanges{0};
static std::mutex gChangeLock;
static LoggedChange gChangeLog[kLoggedChanges];

/* Counts a change and logs it in its slot (a key whose text does not fit logs as any change). */
static void LogChange(const void *container, CFStringRef key)
{
    std::lock_guard<std::mutex> hold(gChangeLock);
    UInt64 change = gStateChanges.load(std::memory_order_relaxed) + 1;
    LoggedChange &slot = gChangeLog[change % kLoggedChanges];
    slot.container = NULL;
    if (key != NULL && CFStringGetCString(key, slot.key, sizeof slot.key, kCFStringEncodingUTF8))
        slot.container = container;
    gStateChanges.store(change, std::memory_order_relaxed);
}

UInt64 PlatformStateChangeCount(void)
{
    return gStateChanges.load(std::memory_order_relaxed);
}

void PlatformNoteStateChange(void)
{
    LogChange(NULL, NULL);
}

void __CFNoteKeyedChange(const void *container, CFStringRef key)
{
    LogChange(container, key);
}

Boolean PlatformGetKeyedChange(UInt64 change, const void **container, char key[kPlatformChangeKeySize])
{
    if (container == NULL || key == NULL)
        return false;
    *container = NULL;
    key[0] = '\0';
    std::lock_guard<std::mutex> hold(gChangeLock);
    UInt64 count = gStateChanges.load(std::memory_order_relaxed);
    if (change == 0 || change > count || count - change >= kLoggedChanges)
        return false;
    const LoggedChange &slot = gChangeLog[change % kLoggedChanges];
    if (slot.container == NULL)
        return false;
    *container = slot.container;
    memcpy(key, slot.key, kPlatformChangeKeySize);
    return true;
}

void __CFLogImmutableMutation(const char *fn)
{
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        fprintf(stderr, "%s: attempt to change an immutable object; ignored\n", fn);
}

void __CFLogMisuse(const char *fn, const char *what)
{
    static std::mutex lock;
    static std::set<std::string> *seen = new std::set<std::string>;
    std::lock_guard<std::mutex> guard(lock);
    if (seen->insert(fn).second)
        fprintf(stderr, "%s: %s\n", fn, what);
}

const void *__CFTypeRetainCallBack(CFAllocatorRef, const void *value) { return CFRetain(value); }

void __CFTypeReleaseCallBack(CFAllocatorRef, const void *value) { CFRelease(value); }

namespace {

const CFBuiltinClass *BuiltinClass(CFTypeID typeID)
{
    switch (typeID) {
    case kCFTypeIDNull: return &__kCFNullClass;
    case kCFTypeIDBoolean: return &__kCFBooleanClass;
    case kCFTypeIDString: return &__kCFStringClass;
    case kCFTypeIDNumber: return &__kCFNumberClass;
    case kCFTypeIDArray: return &__kCFArrayClass;
    case kCFTypeIDDictionary: return &__kCFDictionaryClass;
    case kCFTypeIDData: return &__kCFDataClass;
    case kCFTypeIDDate: return &__kCFDateClass;
    case kCFTypeIDTimeZone: return &__kCFTimeZoneClass;
    case kCFTypeIDURL: return &__kCFURLClass;
    case kCFTypeIDUUID: return &__kCFUUIDClass;
    case kCFTypeIDBundle: return &__kCFBundleClass;
    case kCFTypeIDError: return &__kCFErrorClass;
    default: return nullptr;
    }
}

const char *ClassName(CFTypeID typeID)
{
    if (typeID >= kCFTypeIDFirstDynamic) {
        if (typeID >= kCFTypeIDLimit)
            return nullptr;
        const PlatformCFClass *cls = gDynamicClasses[typeID - kCFTypeIDFirstDynamic];
        return cls ? cls->className : nullptr;
    }
    const CFBuiltinClass *cls = BuiltinClass(typeID);
    return cls ? cls->name : nullptr;
}

} // namespace
