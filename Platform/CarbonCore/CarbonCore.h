/*
 * CarbonCore.h - the platform's older system services that the system calls: folder lookup,
 * system version, tick counter, clock, measurement setting and the user's login name.
 */
#ifndef PLATFORM_CARBONCORE_H
#define PLATFORM_CARBONCORE_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

/* Folder lookup. kUserDomain is the user's home ($HOME), kLocalDomain the platform root. */
enum {
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kUserDomain = -32763,
    kOnSystemDisk = -32768
};
enum {
    kPreferencesFolderType = PLATFORM_FOURCC('p', 'r', 'e', 'f'),
    kTemporaryFolderType = PLATFORM_FOURCC('t', 'e', 'm', 'p'),
    kApplicationSupportFolderType = PLATFORM_FOURCC('a', 's', 'u', 'p'),
    kKeychainFolderType = PLATFORM_FOURCC('k', 'c', 'h', 'n')
};
enum { kCreateFolder = 1, kDontCreateFolder = 0 };

typedef struct FSRef {
    char path[1024];
} FSRef;

/* Finds a folder: the user's Preferences folder is $HOME/Library/Preferences, the local one
 * <root>/Library/Preferences, the temporary folder $TMPDIR or /tmp. -43 when it is missing and
 * createFolder is false (or creating it fails). */
PLATFORM_EXPORT OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef *foundRef);
PLATFORM_EXPORT OSStatus FSRefMakePath(const FSRef *ref, UInt8 *path, UInt32 maxPathSize);
PLATFORM_EXPORT CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef *fsRef);

/* System version: Gestalt('sysv') gives the setting PDE_SYSTEM_VERSION (hex, default 0x1049). */
enum { gestaltSystemVersion = PLATFORM_FOURCC('s', 'y', 's', 'v') };
PLATFORM_EXPORT OSErr Gestalt(OSType selector, SInt32 *response);

/* Ticks (1/60 second) since the process started; Delay waits numTicks and stores the new count. */
PLATFORM_EXPORT UInt32 TickCount(void);
PLATFORM_EXPORT void Delay(UInt32 numTicks, UInt32 *finalTicks);

/* Local time as seconds since 1904-01-01 00:00. */
PLATFORM_EXPORT void GetDateTime(UInt32 *secs);

/* The measurement setting: PDE_METRIC ("0" for inches), metric by default. */
PLATFORM_EXPORT Boolean IsMetric(void);

/* The current user's login name (owned), NULL when unknown. */
PLATFORM_EXPORT CFStringRef CSCopyUserName(Boolean useShortName);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CARBONCORE_H */
