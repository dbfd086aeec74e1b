/*
 * Nib.h - windows described in nib files.
 *
 * A nib file is an XML property list named <NibName>.nib in a bundle's resources (the
 * localized folder first, as CFBundleCopyResourceURL finds it). Its root dictionary holds
 * "Windows": a dictionary of window descriptions by window name. Unknown keys are ignored;
 * every key but "Bounds" may be left out.
 *
 *   <plist version="1.0"><dict>
 *     <key>Windows</key>
 *     <dict>
 *       <key>Wait</key>
 *       <dict>
 *         <key>Class</key>      <string>movableModal</string>
 *         <key>Title</key>      <string>Please wait</string>
 *         <key>Bounds</key>     <array><integer>100</integer><integer>100</integer>
 *                                      <integer>180</integer><integer>400</integer></array>
 *         <key>Attributes</key> <array><string>closeBox</string></array>
 *         <key>Controls</key>   <array> ...controls... </array>
 *       </dict>
 *     </dict>
 *   </dict></plist>
 *
 * Window keys:
 *   Class       document (default), movableModal, modal, alert, movableAlert, floating,
 *               utility, sheet, plain, help, toolbar
 *   Title       string
 *   Bounds      [top, left, bottom, right] of the content in global coordinates
 *   Attributes  array of: closeBox, collapseBox, zoomBox, resizable, standardHandler,
 *               compositing, noActivates, liveResize
 *   Controls    array of control descriptions, embedded in the root control in order
 *
 * Control keys:
 *   Kind        four characters, the control kind (Controls.h): push, cbox, rdio, rgrp, popb,
 *               eutx, etxt, stxt, grpb, cgrp, upan, pict, icon, well, larr, datb, sepa, rndb,
 *               bevl, tabs, sldr, prgb, carr, parr, dist; any other code makes a control
 *               that behaves as a user pane (for example 'picn' for an image)
 *   Signature   four characters, and ID, an integer: the ControlID (both default to 0)
 *   Bounds      [top, left, bottom, right] in the window's content coordinates (not relative
 *               to the container)
 *   Title       button, check box, radio button, group box and bevel button title
 *   Text        static and edit text
 *   Value, Minimum, Maximum   integers (defaults by kind: a check box 0..2, a popup 1..items,
 *               a radio group 0..buttons with the value of the button that has Value 1)
 *   Enabled, Visible, Active  Booleans, true by default
 *   CommandID   four characters such as "ok  ", or an integer
 *   Default     true: the window's default button; Cancel: true, its cancel button
 *   Password    true: an edit text that shows bullets
 *   SingleLine  Boolean (edit texts)
 *   Font        system, emphasized, small, smallEmphasized, views, application, label, mini
 *   Justify     left, center, right
 *   Menu        popup items: strings ("-" is a separator) or dictionaries with Title,
 *               Enabled (Boolean), CommandID, Separator (Boolean), Checked (Boolean)
 *   Tabs        tab titles (tabs); the value picks the tab shown
 *   Picture     file name of a picture or icon file in the same resources folder, shown
 *               scaled into the bounds (pict, icon, well, bevl and other image kinds)
 *   Help        help tag text
 *   Reference   integer reference constant (SetControlReference)
 *   Columns     data browsers: dictionaries with Property (four characters), Title, Width,
 *               Type (text, icon, iconText, checkbox, popup, progress; default text)
 *   RowHeight, HeaderHeight   data-browser row and list-header heights (16 and 17 by default)
 *   HorizontalScrollBar, VerticalScrollBar   Booleans (false and true by default)
 *   Controls    array of embedded controls
 */
#ifndef PLATFORM_HITOOLBOX_NIB_H
#define PLATFORM_HITOOLBOX_NIB_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Events.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaqueIBNibRef *IBNibRef;

enum {
    kIBCarbonRuntimeCantFindNibFile = -10960,
    kIBCarbonRuntimeObjectNotOfRequestedType = -10961,
    kIBCarbonRuntimeCantFindObject = -10962
};

/* Opens <inNibName>.nib of the bundle: kIBCarbonRuntimeCantFindNibFile when there is no such
 * file or it is not a nib property list. The reference is the caller's, freed with
 * DisposeNibReference. */
PLATFORM_EXPORT OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName,
                                                        IBNibRef *outNibRef);
/* The same in the main bundle (CFBundleGetMainBundle). */
PLATFORM_EXPORT OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef *outNibRef);
/* The same from a nib file's path (the stand-in's own, for the host and tests). */
PLATFORM_EXPORT OSStatus PlatformCreateNibReferenceWithPath(const char *path, IBNibRef *outNibRef);
PLATFORM_EXPORT void DisposeNibReference(IBNibRef inNibRef);
/* Makes the window named inName, hidden; kIBCarbonRuntimeCantFindObject when the nib has no
 * such window. The window is the caller's (DisposeWindow). */
PLATFORM_EXPORT OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef *outWindow);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_NIB_H */
