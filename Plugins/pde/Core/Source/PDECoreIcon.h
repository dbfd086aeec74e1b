/*
 * PDECoreIcon.h - icons in icon controls: files of the driver's Icons folder registered under
 * the bundle's creator code, and the system's own icons.
 */
#ifndef PDECORE_ICON_H
#define PDECORE_ICON_H

#include <Carbon/Carbon.h>

/* Status of a failed PDECoreSetIconArgument. */
#define kPDECoreIconFailure (-1)

/* Shows the file name of the driver's Icons folder in the icon control as an icon of
 * iconType, registered under the bundle's creator code only while it is set. The control is
 * shown in every case and redrawn on success. Returns noErr or -1. */
OSStatus PDECoreSetIconArgument(CFStringRef name, ControlRef control, OSType iconType, PMPrintSession session);

/* Shows the system icon of iconType (creator 'macs') in the icon control, shown and redrawn.
 * Returns noErr or the platform's status. */
OSStatus PDECoreSetIconSystemArgument(ControlRef control, OSType iconType);

/* Registers the file of a file: URL as the icon (creator, iconType). *icon gets a reference
 * that the caller gives back with MyUnregisterIconRef. Returns noErr, paramErr when the URL
 * names no existing file, or the platform's status. */
OSStatus MyRegisterIconRefFromURL(OSType creator, OSType iconType, CFURLRef url, IconRef *icon);

/* Ends the registration and releases the caller's reference (icon may be NULL). Returns the
 * platform's status of the unregistration. */
OSStatus MyUnregisterIconRef(OSType creator, OSType iconType, IconRef icon);

#endif /* PDECORE_ICON_H */
