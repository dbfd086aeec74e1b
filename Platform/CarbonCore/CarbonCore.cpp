/*
 * CarbonCore.cpp - the older system services: folder lookup, system version, ticks, the
 * clock, the measurement setting and the user's login name.
 */
#include <CarbonCore/CarbonCore.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* The version reported when PDE_SYSTEM_VERSION is not set. */
constexpr SInt32 kDefaultSystemVersion = 0x1049;
constexpr OSErr gestaltUndefSelectorErr = -5551;
constexpr long kTicksPerSecond = 60;
/* Folders are created with this mode. */
constexpr mode_t kFolderMode = 0755;

struct timespec ProcessStart()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

/* Taken when the library is loaded, which is when the process starts. */
const struct timespec gStart = ProcessStart();

std::string HomeFolder()
{
    const char *home = getenv("HOME");
    if (home && home[0])
        return home;
    struct passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

/* The folder's path below a domain's base, or "" for an unknown type. */
const char *FolderSubpath(OSType folderType)
{
    switch (folderType) {
    case kPreferencesFolderType: return "Library/Preferences";
    case kApplicationSupportFolderType: return "Library/Application Support";
    case kKeychainFolderType: return "Library/Keychains";
    default: return nullptr;
    }
}

bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/* mkdir -p with kFolderMode; true when the folder exists afterwards. */
bool MakeFolders(const std::string &path)
{
    if (path.empty() || IsFolder(path))
        return !path.empty();
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsFolder(path);
}

std::string Joined(const std::string &base, const char *sub)
{
    if (base.empty() || base == "/")
        return std::string("/") + sub;
    return base + "/" + sub;
}

} // namespace

/* Finds (and with createFolder makes) a folder; see the header. noErr, fnfErr (-43) when it
 * is missing or cannot be made, paramErr for a NULL foundRef or a path too long. */
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef *foundRef)
{
    if (foundRef == nullptr)
        return paramErr;
    foundRef->path[0] = '\0';
    std::string path;
    if (folderType == kTemporaryFolderType) {
        const char *tmp = getenv("TMPDIR");
        path = tmp && tmp[0] ? tmp : "/tmp";
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
    } else {
        const char *sub = FolderSubpath(folderType);
        if (sub == nullptr)
            return fnfErr;
        switch (vRefNum) {
        case kUserDomain:
        case kOnSystemDisk: /* the user-level folders of the start-up disk are the user's */
            path = Joined(HomeFolder(), sub);
            break;
        case kLocalDomain:
            path = Joined(PlatformGetRoot(), sub);
            break;
        case kSystemDomain:
            path = Joined(PlatformGetRoot(), (std::string("System/") + sub).c_str());
            break;
        default:
            return fnfErr;
        }
    }
    if (!IsFolder(path) && !(createFolder && MakeFolders(path)))
        return fnfErr;
    if (path.size() + 1 > sizeof foundRef->path)
        return paramErr;
    memcpy(foundRef->path, path.c_str(), path.size() + 1);
    return noErr;
}

/* Copies the reference's path with a NUL; paramErr when it does not fit. */
OSStatus FSRefMakePath(const FSRef *ref, UInt8 *path, UInt32 maxPathSize)
{
    if (ref == nullptr || path == nullptr || maxPathSize == 0)
        return paramErr;
    size_t n = strnlen(ref->path, sizeof ref->path);
    if (n == 0 || n + 1 > maxPathSize) {
        path[0] = '\0';
        return paramErr;
    }
    memcpy(path, ref->path, n);
    path[n] = '\0';
    return noErr;
}

/* A file URL for the reference (a directory URL for a folder); owned, NULL for a bad ref. */
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef *fsRef)
{
    if (fsRef == nullptr)
        return nullptr;
    size_t n = strnlen(fsRef->path, sizeof fsRef->path);
    if (n == 0 || n == sizeof fsRef->path)
        return nullptr;
    return CFURLCreateFromFileSystemRepresentation(allocator, reinterpret_cast<const UInt8 *>(fsRef->path),
                                                   (CFIndex)n, IsFolder(fsRef->path));
}

/* Gestalt: only 'sysv' is known (PDE_SYSTEM_VERSION in hex, 0x1049 by default). */
OSErr Gestalt(OSType selector, SInt32 *response)
{
    if (response == nullptr)
        return paramErr;
    if (selector != gestaltSystemVersion)
        return gestaltUndefSelectorErr;
    *response = kDefaultSystemVersion;
    const char *text = getenv("PDE_SYSTEM_VERSION");
    if (text && text[0]) {
        char *end = nullptr;
        long v = strtol(text, &end, 16);
        if (end && *end == '\0' && v > 0 && v <= 0xFFFF)
            *response = (SInt32)v;
    }
    return noErr;
}

/* Ticks (1/60 s) since the process started, on the monotonic clock. */
UInt32 TickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns = (long long)(now.tv_sec - gStart.tv_sec) * 1000000000LL + (now.tv_nsec - gStart.tv_nsec);
    return (UInt32)(ns * kTicksPerSecond / 1000000000LL);
}

/* Waits numTicks ticks; *finalTicks (when given) gets the count afterwards. */
void Delay(UInt32 numTicks, UInt32 *finalTicks)
{
    UInt32 target = TickCount() + numTicks;
    while (TickCount() < target) {
        long long left = (long long)(target - TickCount()) * 1000000000LL / kTicksPerSecond;
        struct timespec ts = {(time_t)(left / 1000000000LL), (long)(left % 1000000000LL)};
        if (ts.tv_sec == 0 && ts.tv_nsec == 0)
            ts.tv_nsec = 1000000;
        nanosleep(&ts, nullptr);
    }
    if (finalTicks)
        *finalTicks = TickCount();
}

/* Local time as seconds since 1904-01-01 00:00. */
void GetDateTime(UInt32 *secs)
{
    if (secs == nullptr)
        return;
    CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    CFTimeZoneRef tz = CFTimeZoneCopySystem();
    double local = now + kCFAbsoluteTimeIntervalSince1904 + CFTimeZoneGetSecondsFromGMT(tz, now);
    CFRelease(tz);
    *secs = local <= 0 ? 0 : (UInt32)(unsigned long long)local;
}

/* False only when PDE_METRIC is "0". */
Boolean IsMetric(void)
{
    const char *text = getenv("PDE_METRIC");
    return !(text && strcmp(text, "0") == 0);
}

/* The login name of the real user (the full name from the password entry when not short);
 * owned, NULL when unknown. */
CFStringRef CSCopyUserName(Boolean useShortName)
{
    struct passwd *pw = getpwuid(getuid());
    if (pw == nullptr || pw->pw_name == nullptr)
        return nullptr;
    std::string name = pw->pw_name;
    if (!useShortName && pw->pw_gecos && pw->pw_gecos[0]) {
        std::string full = pw->pw_gecos;
        full = full.substr(0, full.find(','));
        if (!full.empty())
            name = full;
    }
    CFStringRef s = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    if (s == nullptr)
        s = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingISOLatin1);
    return s;
}
