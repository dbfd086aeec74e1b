/*
 * CFBundle.cpp - bundles: folders with an information dictionary, an executable and
 * resources, localized resource lookup, strings tables and loading the executable.
 *
 * Layout: Name.plugin/Contents/Info.plist, Contents/Linux/<CFBundleExecutable>[.so] and
 * Contents/Resources/ (a folder without Contents/ is read flat). There is one bundle object
 * per folder: CFBundleCreate returns the living one again, and every living bundle can be
 * found by its identifier. Executables are loaded with dlopen(RTLD_NOW | RTLD_LOCAL) so that
 * each bundle keeps its own copy of what it links, and are never unloaded: code of a bundle
 * may still be running (an instance's Release) when its last reference goes.
 */
#include "CFInternal.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* Strings tables and information dictionaries larger than this are not read. */
constexpr off_t kMaxTableSize = 16 << 20;
const char kDefaultLanguage[] = "English";
const char kDefaultTable[] = "Localizable";

std::mutex gBundleLock;

/* Living bundles by folder (borrowed: a bundle leaves when it is freed). */
std::map<std::string, __CFBundle *> &Registry()
{
    static auto *registry = new std::map<std::string, __CFBundle *>;
    return *registry;
}

__CFBundle *AsBundle(CFTypeRef cf) { return __CFCast<__CFBundle>(cf, kCFTypeIDBundle); }

void BundleDestroy(CFTypeRef cf)
{
    __CFBundle *b = AsBundle(cf);
    {
        std::lock_guard<std::mutex> lock(gBundleLock);
        auto it = Registry().find(b->path);
        if (it != Registry().end() && it->second == b)
            Registry().erase(it);
    }
    __CFPlugInForgetBundle(b);
    for (auto &t : b->tables)
        CFRelease(t.second);
    CFRelease(b->url);
    CFRelease(b->info);
    delete b;
}

CFStringRef BundleDescription(CFTypeRef cf)
{
    __CFBundle *b = AsBundle(cf);
    std::string text = "CFBundle <" + b->path + ">" + (b->handle ? " (loaded)" : " (not loaded)");
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/* The whole file, or false when it cannot be read or is too large. */
bool ReadFile(const std::string &path, std::string &out)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); /* a FIFO must not block */
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxTableSize;
    while (ok) {
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(buf, (size_t)n);
        if ((off_t)out.size() > kMaxTableSize)
            ok = false;
    }
    close(fd);
    return ok;
}

CFDictionaryRef ReadInfo(const std::string &file)
{
    std::string bytes;
    if (ReadFile(file, bytes)) {
        CFHolder data(CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(bytes.data()), (CFIndex)bytes.size()));
        CFPropertyListRef plist =
            CFPropertyListCreateFromXMLData(nullptr, static_cast<CFDataRef>(data.get()), kCFPropertyListImmutable, nullptr);
        if (plist && CFGetTypeID(plist) == kCFTypeIDDictionary)
            return static_cast<CFDictionaryRef>(plist);
        if (plist)
            CFRelease(plist);
    }
    return CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

std::string InfoString(const __CFBundle *b, const char *key)
{
    CFTypeRef v = CFDictionaryGetValue(b->info, __CFStringMakeConstantString(key));
    if (v == nullptr || CFGetTypeID(v) != kCFTypeIDString)
        return std::string();
    return __CFStringToUTF8(static_cast<CFStringRef>(v));
}

/* A name of a file or folder inside the bundle: no empty, "." or ".." components, so that a
 * resource name cannot lead outside the resources folder. */
bool IsSafeRelativeName(const std::string &name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

/* The languages to look in, in order: PDE_LANGUAGE (or English), then English, then en. */
std::vector<std::string> Languages()
{
    const char *env = getenv("PDE_LANGUAGE");
    std::string first = env && env[0] && IsSafeRelativeName(env) && !strchr(env, '/') ? env : kDefaultLanguage;
    std::vector<std::string> list{first};
    if (first != kDefaultLanguage)
        list.push_back(kDefaultLanguage);
    if (first != "en")
        list.push_back("en");
    return list;
}

/* The path of a resource, the localized folders first; "" when none. */
std::string FindResource(const __CFBundle *b, const std::string &file, const std::string &subdir)
{
    if (!IsSafeRelativeName(file) || (!subdir.empty() && !IsSafeRelativeName(subdir)))
        return std::string();
    std::string inner = subdir.empty() ? file : subdir + "/" + file;
    for (const std::string &lang : Languages()) {
        std::string candidate = b->resources + "/" + lang + ".lproj/" + inner;
        if (IsFile(candidate) || IsFolder(candidate))
            return candidate;
    }
    std::string candidate = b->resources + "/" + inner;
    if (IsFile(candidate) || IsFolder(candidate))
        return candidate;
    return std::string();
}

CFURLRef FileURL(const std::string &path, bool isDirectory)
{
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8 *>(path.data()),
                                                   (CFIndex)path.size(), isDirectory);
}

void FindExecutable(__CFBundle *b)
{
    std::string name = InfoString(b, "CFBundleExecutable");
    if (name.empty() || !IsSafeRelativeName(name))
        return;
    const std::string bases[] = {b->contents + "/Linux/", b->contents + "/"};
    for (const std::string &base : bases) {
        for (const char *suffix : {"", ".so"}) {
            std::string candidate = base + name + suffix;
            if (IsFile(candidate)) {
                b->executable = candidate;
                return;
            }
        }
    }
}

__CFBundle *NewBundle(const std::string &path)
{
    auto *b = new __CFBundle;
    __CFInitObject(b, kCFTypeIDBundle, 0);
    b->path = path;
    b->url = FileURL(path, true);
    if (IsFolder(path + "/Contents")) {
        b->contents = path + "/Contents";
        b->resources = b->contents + "/Resources";
    } else {
        b->contents = path;
        b->resources = IsFolder(path + "/Resources") ? path + "/Resources" : path;
    }
    std::string infoFile = b->contents + "/Info.plist";
    b->info = ReadInfo(infoFile);
    FindExecutable(b);
    return b;
}

} // namespace

const CFBuiltinClass __kCFBundleClass = {"CFBundle", BundleDestroy, nullptr, nullptr, BundleDescription};

std::string __CFBundleDisplayName(const __CFBundle *bundle)
{
    std::string name = InfoString(bundle, "CFBundleName");
    if (!name.empty())
        return name;
    size_t slash = bundle->path.rfind('/');
    return slash == std::string::npos ? bundle->path : bundle->path.substr(slash + 1);
}

/* The type id of bundles (and plug-ins, which are bundles). */
CFTypeID CFBundleGetTypeID(void) { return kCFTypeIDBundle; }

/* The bundle for a folder URL: the living one for that folder (retained), else a new one.
 * NULL when the folder does not exist. Owned by the caller. */
CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    char raw[PATH_MAX];
    if (!CFURLGetFileSystemRepresentation(bundleURL, true, reinterpret_cast<UInt8 *>(raw), sizeof raw))
        return nullptr;
    char resolved[PATH_MAX];
    if (realpath(raw, resolved) == nullptr || !IsFolder(resolved))
        return nullptr;
    std::string path = resolved;
    std::lock_guard<std::mutex> lock(gBundleLock);
    auto it = Registry().find(path);
    if (it != Registry().end())
        return static_cast<CFBundleRef>(const_cast<void *>(CFRetain(it->second)));
    __CFBundle *b = NewBundle(path);
    Registry()[path] = b;
    return b;
}

/* A living bundle with that identifier; borrowed, NULL when none. */
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID)
{
    if (bundleID == nullptr || CFGetTypeID(bundleID) != kCFTypeIDString)
        return nullptr;
    std::lock_guard<std::mutex> lock(gBundleLock);
    for (auto &entry : Registry()) {
        CFTypeRef id = CFDictionaryGetValue(entry.second->info, CFSTR("CFBundleIdentifier"));
        if (id && CFEqual(id, bundleID))
            return entry.second;
    }
    return nullptr;
}

/* The bundle of the running program's folder (its executable is the program); never NULL,
 * never freed. */
CFBundleRef CFBundleGetMainBundle(void)
{
    static __CFBundle *main = [] {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string path = "/";
        std::string exePath;
        if (n > 0) {
            exe[n] = '\0';
            exePath = exe;
            size_t slash = exePath.rfind('/');
            path = slash == 0 ? "/" : exePath.substr(0, slash);
        }
        __CFBundle *b = NewBundle(path);
        b->flags |= kCFObjImmortal;
        if (b->executable.empty())
            b->executable = exePath;
        return b;
    }();
    return main;
}

/* The "CFBundleIdentifier" (borrowed); NULL when none. */
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    CFTypeRef v = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleIdentifier"));
    return v && CFGetTypeID(v) == kCFTypeIDString ? static_cast<CFStringRef>(v) : nullptr;
}

/* The information dictionary (borrowed; empty when the bundle has no Info.plist). */
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    return b ? b->info : nullptr;
}

/* A value of the information dictionary (borrowed); NULL when absent. */
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    __CFBundle *b = AsBundle(bundle);
    if (b == nullptr || key == nullptr)
        return nullptr;
    return CFDictionaryGetValue(b->info, key);
}

/* The bundle's folder as a directory URL; owned. */
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    return b ? static_cast<CFURLRef>(CFRetain(b->url)) : nullptr;
}

/* The resources folder as a directory URL; owned. */
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    return b ? FileURL(b->resources, true) : nullptr;
}

/* The executable's URL; owned, NULL when the bundle has none. */
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    if (b == nullptr || b->executable.empty())
        return nullptr;
    return FileURL(b->executable, false);
}

/* The URL of resource "name.type" in subDirName, localized folders first; owned, NULL when
 * not found. */
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName)
{
    __CFBundle *b = AsBundle(bundle);
    if (b == nullptr || resourceName == nullptr || CFGetTypeID(resourceName) != kCFTypeIDString)
        return nullptr;
    std::string file = __CFStringToUTF8(resourceName);
    std::string type = resourceType ? __CFStringToUTF8(resourceType) : std::string();
    if (!type.empty() && type[0] == '.')
        type.erase(0, 1);
    if (!type.empty())
        file += "." + type;
    std::string sub = subDirName ? __CFStringToUTF8(subDirName) : std::string();
    while (!sub.empty() && sub.back() == '/')
        sub.pop_back();
    std::string found = FindResource(b, file, sub);
    if (found.empty())
        return nullptr;
    return FileURL(found, IsFolder(found));
}

/* A string of a strings table; see the header. Owned by the caller. */
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName)
{
    if (key == nullptr || CFGetTypeID(key) != kCFTypeIDString) {
        if (value && CFGetTypeID(value) == kCFTypeIDString)
            return static_cast<CFStringRef>(CFRetain(value));
        return nullptr;
    }
    __CFBundle *b = AsBundle(bundle);
    CFStringRef found = nullptr;
    if (b) {
        std::string table = tableName && CFStringGetLength(tableName) > 0 ? __CFStringToUTF8(tableName) : kDefaultTable;
        std::string cacheKey = table;
        for (const std::string &lang : Languages())
            cacheKey += "\n" + lang;
        CFDictionaryRef dict = nullptr;
        for (auto &t : b->tables)
            if (t.first == cacheKey)
                dict = t.second;
        if (dict == nullptr) {
            std::string path = FindResource(b, table + ".strings", std::string());
            std::string bytes;
            if (!path.empty() && ReadFile(path, bytes))
                dict = __CFStringsTableCreateFromData(reinterpret_cast<const UInt8 *>(bytes.data()), bytes.size());
            if (dict == nullptr)
                dict = CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                          &kCFTypeDictionaryValueCallBacks);
            b->tables.emplace_back(cacheKey, dict);
        }
        CFTypeRef v = CFDictionaryGetValue(dict, key);
        if (v && CFGetTypeID(v) == kCFTypeIDString)
            found = static_cast<CFStringRef>(v);
    }
    if (found == nullptr && value && CFGetTypeID(value) == kCFTypeIDString && CFStringGetLength(value) > 0)
        found = value;
    if (found == nullptr)
        found = key;
    return static_cast<CFStringRef>(CFRetain(found));
}

/* Loads the executable (once); false when there is none or dlopen fails (the reason is in
 * PlatformLastPlugInError). */
Boolean CFBundleLoadExecutable(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    if (b == nullptr)
        return false;
    if (b->handle)
        return true;
    if (b->executable.empty()) {
        __CFPlugInSetError("bundle \"" + __CFBundleDisplayName(b) + "\" (" + b->path +
                           "): no executable named by CFBundleExecutable in " + b->contents + "/Linux");
        return false;
    }
    bool isMain = b == CFBundleGetMainBundle();
    void *handle = dlopen(isMain ? nullptr : b->executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *why = dlerror();
        __CFPlugInSetError("bundle \"" + __CFBundleDisplayName(b) + "\": cannot load " + b->executable + ": " +
                           (why ? why : "unknown error"));
        return false;
    }
    b->handle = handle;
    return true;
}

/* True once the executable is loaded. */
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle)
{
    __CFBundle *b = AsBundle(bundle);
    return b && b->handle != nullptr;
}

/* Does nothing: executables stay loaded for the process's life (see the top of this file). */
void CFBundleUnloadExecutable(CFBundleRef) {}

/* The address of an exported function, loading the executable first; NULL when absent. */
void *CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    __CFBundle *b = AsBundle(bundle);
    if (b == nullptr || functionName == nullptr || CFGetTypeID(functionName) != kCFTypeIDString)
        return nullptr;
    if (!CFBundleLoadExecutable(bundle))
        return nullptr;
    std::string name = __CFStringToUTF8(functionName);
    dlerror();
    void *fn = dlsym(b->handle, name.c_str());
    if (fn == nullptr) {
        const char *why = dlerror();
        __CFPlugInSetError("bundle \"" + __CFBundleDisplayName(b) + "\": no function " + name + " in " +
                           b->executable + (why ? std::string(": ") + why : std::string()));
    }
    return fn;
}
