/*
 * Icons.h - icon references: icon files registered under a creator and type, and the system's
 * own icons. An icon file is drawn from its picture (a PNG, or an "icns" container holding PNG
 * chunks); system icons are drawn as simple symbols.
 */
#ifndef PLATFORM_HITOOLBOX_ICONS_H
#define PLATFORM_HITOOLBOX_ICONS_H

#include <CarbonCore/MacTypes.h>
#include <CarbonCore/CarbonCore.h>
#include <HIToolbox/Controls.h>

PLATFORM_EXTERN_C_BEGIN

enum {
    kSystemIconsCreator = PLATFORM_FOURCC('m', 'a', 'c', 's'),
    kAlertNoteIcon = PLATFORM_FOURCC('n', 'o', 't', 'e'),
    kAlertCautionIcon = PLATFORM_FOURCC('c', 'a', 'u', 't'),
    kAlertStopIcon = PLATFORM_FOURCC('s', 't', 'o', 'p'),
    kGenericDocumentIcon = PLATFORM_FOURCC('d', 'o', 'c', 'u'),
    kGenericFolderIcon = PLATFORM_FOURCC('f', 'l', 'd', 'r'),
    kHelpIcon = PLATFORM_FOURCC('h', 'e', 'l', 'p')
};

enum { noSuchIconErr = -2582, invalidIconRefErr = -2580 };

/* Registers the file as the icon (creator, iconType), replacing an earlier registration, and
 * gives a reference to it (the registration holds one, the caller one more, released with
 * ReleaseIconRef). fnfErr when the file does not exist. */
PLATFORM_EXPORT OSErr RegisterIconRefFromFSRef(OSType creator, OSType iconType, const FSRef *iconFile,
                                               IconRef *theIconRef);
/* Drops the registration's reference. */
PLATFORM_EXPORT OSErr UnregisterIconRef(OSType creator, OSType iconType);
/* The registered icon (or, for kSystemIconsCreator, the system icon of that type), with one
 * more reference for the caller; noSuchIconErr when there is none. vRefNum is ignored. */
PLATFORM_EXPORT OSErr GetIconRef(SInt16 vRefNum, OSType creator, OSType iconType, IconRef *theIconRef);
PLATFORM_EXPORT OSErr AcquireIconRef(IconRef theIconRef);
PLATFORM_EXPORT OSErr ReleaseIconRef(IconRef theIconRef);
PLATFORM_EXPORT Boolean IsValidIconRef(IconRef theIconRef);
PLATFORM_EXPORT OSErr GetIconRefOwners(IconRef theIconRef, UInt16 *owners);
/* The stand-in's own: the file behind the icon (borrowed; "" for a system icon) and its type. */
PLATFORM_EXPORT const char *PlatformIconRefGetPath(IconRef theIconRef);
PLATFORM_EXPORT OSType PlatformIconRefGetType(IconRef theIconRef);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_ICONS_H */
