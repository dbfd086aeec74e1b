/*
 * PDECorePlist.cpp - reading and writing property-list files.
 *
 * Immutable reads go through a cache of parsed files keyed by path and by the file's identity
 * (device, inode, size, modification time): an unchanged file is parsed once and every caller
 * gets the same immutable property list, retained; a changed or replaced file is read again at
 * its next use. A file modified less than kMyPListRacySeconds before it was read could change
 * again without its identity changing (timestamps are coarse), so until that time has passed
 * its bytes are kept and compared at each use.
 */
#include "PDECorePlist.h"

#include "PDECoreUTF8.h"

#include <errno.h>
#include <time.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

/* Largest property-list file that is read; preference and customisation files are far
 * smaller, so anything bigger is not one of them. */
#define kMyPListMaxFileBytes (16L * 1024L * 1024L)

/* How many temporary names a write tries before it gives up. */
#define kMyPListMaxTempAttempts 100

/* Default permission bits of a new file, less the process's file-creation mask. */
#define kMyPListDefaultFileMode 0666

/* Files the parse cache holds at most; the oldest entry goes first. */
#define kMyPListCacheEntries 64

/* How long after its modification a file's identity alone is not trusted. */
#define kMyPListRacySeconds 2

static bool ReadWholeFile(const std::string &path, std::vector<UInt8> &bytes);
static CFPropertyListRef ParseBytes(const std::vector<UInt8> &bytes, CFOptionFlags mutability);
static CFPropertyListRef CopyCachedFile(const std::string &path);
static bool WriteWholeFile(int fd, const UInt8 *bytes, size_t length);
static int CreateTempFileBeside(const std::string &path, std::string &tempPath);

/*
 * MyPListCreateFromPathString() - reads the whole file at the POSIX path and parses it as an
 * XML property list with the given mutability. Returns a new property list (the caller
 * releases it), or NULL for a NULL path, a read error or a parse error.
 */
CFPropertyListRef MyPListCreateFromPathString(CFStringRef path, CFOptionFlags mutability)
{
    std::string cpath;
    if (path == NULL || !(PDECoreGetUTF8String(path, cpath) && !cpath.empty()))
        return NULL;
    if (mutability == kMyPListImmutable)
        return CopyCachedFile(cpath);
    std::vector<UInt8> bytes;
    if (!ReadWholeFile(cpath, bytes))
        return NULL;
    return ParseBytes(bytes, mutability);
}

/*
 * MyPListCreateDictionaryFromPath() - the file as a new immutable dictionary, or NULL when it
 * cannot be read or parsed or holds something other than a dictionary.
 */
CFDictionaryRef MyPListCreateDictionaryFromPath(CFStringRef path)
{
    CFPropertyListRef plist = MyPListCreateFromPathString(path, kMyPListImmutable);
    if (plist != NULL && CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
        CFRelease(plist);
        plist = NULL;
    }
    return (CFDictionaryRef)plist;
}

/*
 * MyPListCreateDictionaryMutableFromPath() - the file as a new dictionary with mutable
 * containers, or NULL as for MyPListCreateDictionaryFromPath.
 */
CFMutableDictionaryRef MyPListCreateDictionaryMutableFromPath(CFStringRef path)
{
    CFPropertyListRef plist = MyPListCreateFromPathString(path, kMyPListMutable);
    if (plist != NULL && CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
        CFRelease(plist);
        plist = NULL;
    }
    return (CFMutableDictionaryRef)plist;
}

/*
 * WriteDictionaryToPlistFile() - writes the dictionary as an XML property list, replacing the
 * file whole. Returns true on success.
 */
Boolean WriteDictionaryToPlistFile(CFDictionaryRef dictionary, CFStringRef path)
{
    return WriteDictionaryToPlistFileWithMode(dictionary, path, 0);
}

/*
 * WriteDictionaryToPlistFileWithMode() - writes the dictionary to a temporary file beside the
 * target and renames it over the target. A replaced file keeps its permission bits; a new one
 * gets newFileMode, or (0) 0666 less the file-creation mask. Returns true on success; on
 * failure the old file is untouched, no temporary file is left, and errno tells why.
 */
Boolean WriteDictionaryToPlistFileWithMode(CFDictionaryRef dictionary, CFStringRef path, UInt32 newFileMode)
{
    std::string cpath;
    if (dictionary == NULL || path == NULL || CFGetTypeID(dictionary) != CFDictionaryGetTypeID() ||
        !(PDECoreGetUTF8String(path, cpath) && !cpath.empty()))
        return false;

    CFDataRef xml = CFPropertyListCreateXMLData(kCFAllocatorDefault, dictionary);
    if (xml == NULL)
        return false;

    bool ok = false;
    std::string tempPath;
    int fd = CreateTempFileBeside(cpath, tempPath);
    if (fd >= 0) {
        struct stat old;
        mode_t mode = 0;
        bool setMode = false;
        if (stat(cpath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            mode = old.st_mode & 07777;
            setMode = true;
        } else if (newFileMode != 0) {
            mode = (mode_t)(newFileMode & 07777);
            setMode = true;
        }
        ok = (!setMode || fchmod(fd, mode) == 0) &&
             WriteWholeFile(fd, CFDataGetBytePtr(xml), (size_t)CFDataGetLength(xml)) && fsync(fd) == 0;
        if (close(fd) != 0)
            ok = false;
        if (ok && rename(tempPath.c_str(), cpath.c_str()) != 0)
            ok = false;
        if (!ok) {
            int error = errno;
            unlink(tempPath.c_str());
            errno = error;
        }
    }
    CFRelease(xml);
    return ok;
}

/*
 * CFDictionaryMapToDictionary() - copies every string value of source into destination under
 * the same key. Returns 0, -50 for a NULL argument, -108 when memory is short.
 */
OSStatus CFDictionaryMapToDictionary(CFDictionaryRef source, CFMutableDictionaryRef destination)
{
    if (source == NULL || destination == NULL)
        return paramErr;

    CFIndex count = CFDictionaryGetCount(source);
    if (count <= 0)
        return noErr;

    std::vector<const void *> keys, values;
    try {
        keys.resize((size_t)count);
        values.resize((size_t)count);
    } catch (...) {
        return memFullErr;
    }
    CFDictionaryGetKeysAndValues(source, keys.data(), values.data());
    for (CFIndex i = 0; i < count; i++) {
        if (values[i] != NULL && CFGetTypeID(values[i]) == CFStringGetTypeID())
            CFDictionarySetValue(destination, keys[i], values[i]);
    }
    return noErr;
}

/*
 * ReadWholeFile() - reads the file into bytes; false when it cannot be opened or read, is not
 * a regular file, or is larger than the limit. The open does not block, so a FIFO or device
 * at the path is refused instead of waiting for a writer.
 */
static bool ReadWholeFile(const std::string &path, std::vector<UInt8> &bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;

    bool ok = true;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMyPListMaxFileBytes) {
        ok = false;
    } else {
        bytes.clear();
        UInt8 chunk[8192];
        for (;;) {
            ssize_t n = read(fd, chunk, sizeof(chunk));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if ((long)(bytes.size() + (size_t)n) > kMyPListMaxFileBytes) {
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    close(fd);
    return ok;
}

/*
 * ParseBytes() - the bytes parsed as an XML property list with the mutability. Returns a new
 * property list (the caller releases it), NULL when they are not one.
 */
static CFPropertyListRef ParseBytes(const std::vector<UInt8> &bytes, CFOptionFlags mutability)
{
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes.data(), (CFIndex)bytes.size());
    if (data == NULL)
        return NULL;
    CFStringRef error = NULL;
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, mutability, &error);
    if (error != NULL)
        CFRelease(error);
    CFRelease(data);
    return plist;
}

/* ---- the parse cache ------------------------------------------------------------------- */

/* One parsed file: its identity when read, the property list (owned, immutable), and while
 * the identity is not yet trusted the bytes it was parsed from. */
typedef struct CachedPList {
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
    CFPropertyListRef plist;
    bool racy;
    std::vector<UInt8> bytes;
    unsigned long long used;
} CachedPList;

typedef struct PListCache {
    std::mutex lock;
    std::map<std::string, CachedPList> files;
    unsigned long long uses = 0;
} PListCache;

/* The cache; made once and never freed (the property lists it holds live as long as the
 * process). */
static PListCache &Cache()
{
    static PListCache *cache = new PListCache;
    return *cache;
}

/* Whether the stat describes the same file contents as the entry (by identity). */
static bool SameIdentity(const CachedPList &entry, const struct stat &st)
{
    return entry.device == st.st_dev && entry.inode == st.st_ino && entry.size == st.st_size &&
           entry.modified.tv_sec == st.st_mtim.tv_sec && entry.modified.tv_nsec == st.st_mtim.tv_nsec;
}

/* Whether a file modified at that time may still change without its identity changing. */
static bool IsRacy(const struct timespec &modified)
{
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return true;
    return now.tv_sec < modified.tv_sec + kMyPListRacySeconds ||
           (now.tv_sec == modified.tv_sec + kMyPListRacySeconds && now.tv_nsec <= modified.tv_nsec);
}

/*
 * CopyCachedFile() - the immutable property list of the file at path: the cached one when the
 * file is unchanged, else the file read and parsed (and cached when its identity stayed the
 * same while it was read). Returns it retained for the caller, NULL when the file cannot be
 * read or parsed.
 */
static CFPropertyListRef CopyCachedFile(const std::string &path)
{
    PListCache &cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    struct stat before;
    bool identified = stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode);
    auto found = identified ? cache.files.find(path) : cache.files.end();
    std::vector<UInt8> bytes;
    bool read = false;
    if (found != cache.files.end() && SameIdentity(found->second, before)) {
        CachedPList &entry = found->second;
        if (entry.racy) {
            if (!ReadWholeFile(path, bytes))
                return NULL;
            read = true;
        }
        if (!read || bytes == entry.bytes) {
            entry.racy = entry.racy && IsRacy(entry.modified);
            if (!entry.racy)
                std::vector<UInt8>().swap(entry.bytes);
            entry.used = ++cache.uses;
            CFRetain(entry.plist);
            return entry.plist;
        }
    }
    if (!read && !ReadWholeFile(path, bytes))
        return NULL;
    CFPropertyListRef plist = ParseBytes(bytes, kMyPListImmutable);
    if (plist == NULL)
        return NULL;
    struct stat after;
    if (!identified || stat(path.c_str(), &after) != 0 || before.st_dev != after.st_dev ||
        before.st_ino != after.st_ino || before.st_size != after.st_size ||
        before.st_mtim.tv_sec != after.st_mtim.tv_sec || before.st_mtim.tv_nsec != after.st_mtim.tv_nsec ||
        (off_t)bytes.size() != before.st_size)
        return plist; /* changing while read: not kept */
    found = cache.files.find(path);
    if (found == cache.files.end() && cache.files.size() >= kMyPListCacheEntries) {
        auto oldest = cache.files.begin();
        for (auto it = cache.files.begin(); it != cache.files.end(); ++it) {
            if (it->second.used < oldest->second.used)
                oldest = it;
        }
        CFRelease(oldest->second.plist);
        cache.files.erase(oldest);
    }
    if (found == cache.files.end())
        found = cache.files.emplace(path, CachedPList()).first;
    else
        CFRelease(found->second.plist);
    CachedPList &entry = found->second;
    entry.device = before.st_dev;
    entry.inode = before.st_ino;
    entry.size = before.st_size;
    entry.modified = before.st_mtim;
    entry.plist = plist;
    entry.racy = IsRacy(before.st_mtim);
    entry.bytes.clear();
    if (entry.racy)
        entry.bytes.swap(bytes);
    entry.used = ++cache.uses;
    CFRetain(plist);
    return plist;
}

/*
 * WriteWholeFile() - writes all bytes to fd; false on a write error.
 */
static bool WriteWholeFile(int fd, const UInt8 *bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        length -= (size_t)n;
    }
    return true;
}

/*
 * CreateTempFileBeside() - creates a new, empty file ".<name>.<pid>.<n>" in the target's
 * folder (0666 less the file-creation mask; never through a symbolic link) and returns its
 * descriptor and path, or -1. The leading '.' keeps it out of the preference-folder cleaning.
 */
static int CreateTempFileBeside(const std::string &path, std::string &tempPath)
{
    static unsigned long sCounter = 0;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return -1;

    for (int attempt = 0; attempt < kMyPListMaxTempAttempts; attempt++) {
        char suffix[64];
        snprintf(suffix, sizeof(suffix), ".%ld.%lu", (long)getpid(), ++sCounter);
        tempPath = folder + "/." + name + suffix;
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      kMyPListDefaultFileMode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}
