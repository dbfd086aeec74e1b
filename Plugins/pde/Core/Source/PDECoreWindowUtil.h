/*
 * PDECoreWindowUtil.h - windows and controls made from the bundle's nib files, placing a
 * modal window over the print dialog, and the system version.
 */
#ifndef PDECORE_WINDOWUTIL_H
#define PDECORE_WINDOWUTIL_H

#include <Carbon/Carbon.h>

/* System versions that behaviour depends on (the form 0xMMmb). The ticket code defines the
 * same 10.4 constant with the same spelling. */
#define kPDECoreSystemVersion1030 0x1030
#define kPDECoreSystemVersion1040 0x1040

/* Makes the window windowName of the bundle's nib file nibName, hidden. *outWindow gets the
 * window (the caller disposes of it) or NULL. Returns noErr or the nib loader's status;
 * paramErr for a NULL argument. */
OSStatus MyCreateWindowFromNib(CFStringRef nibName, CFStringRef windowName, WindowRef *outWindow);

/* Moves the controls of a nib window into parent, keeping their layout relative to the
 * parent's top-left corner; the nib window is disposed of. Returns noErr or the status of the
 * failing step (memFullErr when the control list cannot be made, paramErr for NULL). */
OSStatus EmbedControlsFromNib(CFStringRef nibName, CFStringRef windowName, ControlRef parent);

/* Centres the window on the screen of parent (or the main screen for NULL), then raises it by
 * a third of its structure's top edge, keeping its size. */
void AutoAdjustWindowBounds(WindowRef window, WindowRef parent);

/* The system version as 0xMMmb (0x1039 for 10.3.9), 0 when the platform does not tell. */
SInt32 GetSystemVersion(void);

#endif /* PDECORE_WINDOWUTIL_H */
