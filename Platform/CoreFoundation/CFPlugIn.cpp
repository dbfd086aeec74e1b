/*
 * CFPlugIn.cpp - the plug-in loader: factories named in a bundle's information dictionary,
 * instance creation through the factory function, and the registry of living instances.
 *
 * A plug-in is its bundle. Creating one registers its factories ("CFPlugInFactories": factory
 * UUID -> function name) and the types they implement ("CFPlugInTypes": type UUID -> factory
 * UUIDs). A factory holds a reference to its bundle while it has registered instances, so the
 * bundle outlives them; the executable itself is never unloaded (see CFBundle.cpp).
 */
#include "CFInternal.h"

#include <mutex>

namespace {

struct Factory {
    CFUUIDRef factoryID = nullptr; /* retained */
    __CFBundle *bundle = nullptr;  /* borrowed; retained while instances > 0 */
    std::string function;
    std::vector<CFUUIDRef> types; /* retained */
    CFIndex instances = 0;
};

std::recursive_mutex gPlugInLock;

std::vector<Factory *> &Factories()
{
    static auto *factories = new std::vector<Factory *>;
    return *factories;
}

std::string &LastError()
{
    static auto *text = new std::string;
    return *text;
}

bool gHasError = false;

Factory *FindFactory(CFUUIDRef factoryID)
{
    if (factoryID == nullptr || CFGetTypeID(factoryID) != kCFTypeIDUUID)
        return nullptr;
    for (Factory *f : Factories())
        if (CFEqual(f->factoryID, factoryID))
            return f;
    return nullptr;
}

bool Implements(const Factory *f, CFUUIDRef typeID)
{
    for (CFUUIDRef t : f->types)
        if (CFEqual(t, typeID))
            return true;
    return false;
}

CFUUIDRef UUIDFromKey(CFTypeRef key)
{
    if (key == nullptr || CFGetTypeID(key) != kCFTypeIDString)
        return nullptr;
    return CFUUIDCreateFromString(nullptr, static_cast<CFStringRef>(key));
}

void Register(__CFBundle *b)
{
    if (b->plugInRegistered)
        return;
    b->plugInRegistered = true;
    CFTypeRef factories = CFDictionaryGetValue(b->info, CFSTR("CFPlugInFactories"));
    if (factories == nullptr || CFGetTypeID(factories) != kCFTypeIDDictionary)
        return;
    CFDictionaryRef fd = static_cast<CFDictionaryRef>(factories);
    CFIndex n = CFDictionaryGetCount(fd);
    std::vector<const void *> keys((size_t)n), values((size_t)n);
    CFDictionaryGetKeysAndValues(fd, keys.data(), values.data());
    for (CFIndex i = 0; i < n; i++) {
        CFUUIDRef id = UUIDFromKey(keys[(size_t)i]);
        CFTypeRef fn = values[(size_t)i];
        if (id == nullptr || fn == nullptr || CFGetTypeID(fn) != kCFTypeIDString || FindFactory(id)) {
            /* Not a factory, or one another living plug-in already provides. */
            if (id)
                CFRelease(id);
            continue;
        }
        auto *f = new Factory;
        f->factoryID = id;
        f->bundle = b;
        f->function = __CFStringToUTF8(static_cast<CFStringRef>(fn));
        Factories().push_back(f);
    }
    CFTypeRef types = CFDictionaryGetValue(b->info, CFSTR("CFPlugInTypes"));
    if (types == nullptr || CFGetTypeID(types) != kCFTypeIDDictionary)
        return;
    CFDictionaryRef td = static_cast<CFDictionaryRef>(types);
    n = CFDictionaryGetCount(td);
    keys.assign((size_t)n, nullptr);
    values.assign((size_t)n, nullptr);
    CFDictionaryGetKeysAndValues(td, keys.data(), values.data());
    for (CFIndex i = 0; i < n; i++) {
        CFHolder typeID(UUIDFromKey(keys[(size_t)i]));
        CFTypeRef list = values[(size_t)i];
        if (typeID.get() == nullptr || list == nullptr || CFGetTypeID(list) != kCFTypeIDArray)
            continue;
        CFArrayRef ids = static_cast<CFArrayRef>(list);
        for (CFIndex k = 0; k < CFArrayGetCount(ids); k++) {
            CFHolder factoryID(UUIDFromKey(CFArrayGetValueAtIndex(ids, k)));
            Factory *f = FindFactory(static_cast<CFUUIDRef>(factoryID.get()));
            if (f && f->bundle == b && !Implements(f, static_cast<CFUUIDRef>(typeID.get())))
                f->types.push_back(static_cast<CFUUIDRef>(CFRetain(typeID.get())));
        }
    }
}

CFArrayRef FactoriesFor(CFUUIDRef typeUUID, const __CFBundle *only)
{
    CFMutableArrayRef found = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    if (typeUUID && CFGetTypeID(typeUUID) == kCFTypeIDUUID) {
        for (Factory *f : Factories())
            if ((only == nullptr || f->bundle == only) && Implements(f, typeUUID))
                CFArrayAppendValue(found, f->factoryID);
    }
    CFArrayRef result = CFArrayCreateCopy(nullptr, found);
    CFRelease(found);
    return result;
}

std::string FactoryName(CFUUIDRef id)
{
    CFHolder s(CFUUIDCreateString(nullptr, id));
    return __CFStringToUTF8(static_cast<CFStringRef>(s.get()));
}

} // namespace

void __CFPlugInSetError(const std::string &text)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    LastError() = text;
    gHasError = true;
}

void __CFPlugInForgetBundle(__CFBundle *bundle)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    auto &all = Factories();
    for (size_t i = 0; i < all.size();) {
        Factory *f = all[i];
        if (f->bundle != bundle) {
            i++;
            continue;
        }
        all.erase(all.begin() + (long)i);
        CFRelease(f->factoryID);
        for (CFUUIDRef t : f->types)
            CFRelease(t);
        delete f;
    }
}

/* The type id of plug-ins: a plug-in is its bundle. */
CFTypeID CFPlugInGetTypeID(void) { return kCFTypeIDBundle; }

/* The plug-in (bundle) of a folder URL with its factories registered; owned, NULL when there
 * is no bundle there (the reason is in PlatformLastPlugInError). */
CFPlugInRef CFPlugInCreate(CFAllocatorRef allocator, CFURLRef plugInURL)
{
    CFBundleRef bundle = CFBundleCreate(allocator, plugInURL);
    if (bundle == nullptr) {
        CFHolder path(plugInURL ? CFURLCopyFileSystemPath(plugInURL, kCFURLPOSIXPathStyle) : nullptr);
        __CFPlugInSetError("no plug-in bundle at " + __CFStringToUTF8(static_cast<CFStringRef>(path.get())));
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    Register(static_cast<__CFBundle *>(bundle));
    return bundle;
}

/* The plug-in's bundle: the same object (borrowed). */
CFBundleRef CFPlugInGetBundle(CFPlugInRef plugIn)
{
    return __CFCast<__CFBundle>(plugIn, kCFTypeIDBundle);
}

/* The factory UUIDs of all living plug-ins that implement typeUUID; owned (possibly empty). */
CFArrayRef CFPlugInFindFactoriesForPlugInType(CFUUIDRef typeUUID)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    return FactoriesFor(typeUUID, nullptr);
}

/* The same, limited to one plug-in; owned (possibly empty), NULL for a NULL plug-in. */
CFArrayRef CFPlugInFindFactoriesForPlugInTypeInPlugIn(CFUUIDRef typeUUID, CFPlugInRef plugIn)
{
    __CFBundle *b = __CFCast<__CFBundle>(plugIn, kCFTypeIDBundle);
    if (b == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    return FactoriesFor(typeUUID, b);
}

/* Loads the factory's executable, finds its function and calls it with typeUUID; returns
 * what the factory returns (the caller owns the instance), NULL on failure. */
void *CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID)
{
    CFPlugInFactoryFunction fn = nullptr;
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
        Factory *f = FindFactory(factoryUUID);
        if (f == nullptr) {
            __CFPlugInSetError("no registered plug-in factory " +
                               (factoryUUID ? FactoryName(factoryUUID) : std::string("(null)")));
            return nullptr;
        }
        if (!CFBundleLoadExecutable(f->bundle))
            return nullptr;
        CFHolder fnName(__CFStringCreateWithUTF8(f->function));
        fn = reinterpret_cast<CFPlugInFactoryFunction>(
            CFBundleGetFunctionPointerForName(f->bundle, static_cast<CFStringRef>(fnName.get())));
        if (fn == nullptr) {
            __CFPlugInSetError("bundle \"" + __CFBundleDisplayName(f->bundle) + "\": factory function " + f->function +
                               " not found in " + f->bundle->executable);
            return nullptr;
        }
        name = __CFBundleDisplayName(f->bundle);
    }
    /* The factory may register its instance (CFPlugInAddInstanceForFactory) while it runs. */
    void *instance = fn(allocator, typeUUID);
    if (instance == nullptr)
        __CFPlugInSetError("bundle \"" + name + "\": factory " + FactoryName(factoryUUID) +
                           " made no instance for the type asked");
    return instance;
}

/* Registers a living instance of a factory; the first one keeps the plug-in alive. */
void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    Factory *f = FindFactory(factoryID);
    if (f == nullptr) {
        __CFLogMisuse("CFPlugInAddInstanceForFactory", "unknown factory; ignored");
        return;
    }
    if (f->instances++ == 0)
        CFRetain(f->bundle);
}

/* Unregisters an instance; with the last one the plug-in may go (its code stays loaded). */
void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID)
{
    __CFBundle *release = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
        Factory *f = FindFactory(factoryID);
        if (f == nullptr || f->instances == 0) {
            __CFLogMisuse("CFPlugInRemoveInstanceForFactory", "no registered instance of that factory; ignored");
            return;
        }
        if (--f->instances == 0)
            release = f->bundle;
    }
    if (release)
        CFRelease(release);
}

CFIndex PlatformPlugInInstanceCount(CFUUIDRef factoryID)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    Factory *f = FindFactory(factoryID);
    return f ? f->instances : 0;
}

const char *PlatformLastPlugInError(void)
{
    std::lock_guard<std::recursive_mutex> lock(gPlugInLock);
    return gHasError ? LastError().c_str() : nullptr;
}
