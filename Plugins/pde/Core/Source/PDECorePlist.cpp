/*
 * PDECorePlist.cpp - reading and writing property-list files.
 */
#include "PDECorePlist.h"

#include "PDECoreUTF8.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

/* Largest property-list file that is read; preference and customisation files are far
 * smaller, so anything bigger is not one of them. */
#define kMyPListMaxFileBytes (16L * 1024L * 1024L)

/* How many temporary names a write tries before it gives up. */
#define kMyPListMaxTempAttempts 100

/* Default permission bits of a new file, less the process's file-creation mask. */
#define kMyPListDefaultFileMode 0666

static bool ReadWholeFile(const std::string &path, std::vector<UInt8> &bytes);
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
    std::vector<UInt8> bytes;
    if (path == NULL || !(PDECoreGetUTF8String(path, cpath) && !cpath.empty()) || !ReadWholeFile(cpath, bytes))
        return NULL;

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
