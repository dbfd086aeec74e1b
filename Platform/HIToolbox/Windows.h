/*
 * Windows.h - windows: creation, visibility, order and activation, bounds on a fixed screen,
 * titles, reference constants and properties, default and cancel buttons, modality.
 *
 * The screen is kPlatformScreenWidth x kPlatformScreenHeight pixels with a menu bar of
 * kPlatformMenuBarHeight at the top. A window's structure is its content plus a title bar of
 * kPlatformTitleBarHeight above it (none for plain, alert and sheet windows). Windows are kept
 * in one list from front to back; the front visible window is the active one, and a change of
 * it sends kEventWindowDeactivated to the old and kEventWindowActivated to the new window.
 * New windows are hidden and go in front of the others.
 */
#ifndef PLATFORM_HITOOLBOX_WINDOWS_H
#define PLATFORM_HITOOLBOX_WINDOWS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/QuickDraw.h>

PLATFORM_EXTERN_C_BEGIN

enum {
    kPlatformScreenWidth = 1440,
    kPlatformScreenHeight = 900,
    kPlatformMenuBarHeight = 22,
    kPlatformTitleBarHeight = 22
};

typedef UInt32 WindowClass;
enum {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kHelpWindowClass = 10,
    kSheetWindowClass = 11,
    kToolbarWindowClass = 12,
    kPlainWindowClass = 13,
    kOverlayWindowClass = 14,
    kSheetAlertWindowClass = 15,
    kAltPlainWindowClass = 16,
    kDrawerWindowClass = 20,
    kAllWindowClasses = 0xFFFFFFFF
};

typedef OptionBits WindowAttributes;
enum {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = (1L << 0),
    kWindowHorizontalZoomAttribute = (1L << 1),
    kWindowVerticalZoomAttribute = (1L << 2),
    kWindowFullZoomAttribute = (kWindowVerticalZoomAttribute | kWindowHorizontalZoomAttribute),
    kWindowCollapseBoxAttribute = (1L << 3),
    kWindowResizableAttribute = (1L << 4),
    kWindowSideTitlebarAttribute = (1L << 5),
    kWindowToolbarButtonAttribute = (1L << 6),
    kWindowNoUpdatesAttribute = (1L << 16),
    kWindowNoActivatesAttribute = (1L << 17),
    kWindowCompositingAttribute = (1L << 19),
    kWindowNoShadowAttribute = (1L << 21),
    kWindowStandardHandlerAttribute = (1L << 25),
    kWindowLiveResizeAttribute = (1L << 28),
    kWindowStandardDocumentAttributes = (kWindowCloseBoxAttribute | kWindowFullZoomAttribute |
                                         kWindowCollapseBoxAttribute | kWindowResizableAttribute),
    kWindowStandardFloatingAttributes = (kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute)
};

typedef UInt16 WindowRegionCode;
enum {
    kWindowTitleBarRgn = 0,
    kWindowTitleTextRgn = 1,
    kWindowCloseBoxRgn = 2,
    kWindowDragRgn = 5,
    kWindowGrowRgn = 6,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
    kWindowGlobalPortRgn = 40
};

typedef UInt32 WindowPositionMethod;
enum {
    kWindowCenterOnMainScreen = 1,
    kWindowCenterOnParentWindow = 2,
    kWindowCenterOnParentWindowScreen = 3,
    kWindowCascadeOnMainScreen = 4,
    kWindowCascadeOnParentWindow = 5,
    kWindowCascadeOnParentWindowScreen = 6,
    kWindowStaggerOnMainScreen = 7,
    kWindowStaggerOnParentWindow = 8,
    kWindowStaggerOnParentWindowScreen = 9,
    kWindowAlertPositionOnMainScreen = 10,
    kWindowAlertPositionOnParentWindow = 11,
    kWindowAlertPositionOnParentWindowScreen = 12
};

typedef UInt32 WindowModality;
enum {
    kWindowModalityNone = 0,
    kWindowModalitySystemModal = 1,
    kWindowModalityAppModal = 2,
    kWindowModalityWindowModal = 3
};

enum {
    errInvalidWindowRef = -5600,
    errInvalidWindowProperty = -5603,
    errWindowPropertyNotFound = -5604,
    errWindowNotFound = -5610,
    windowWrongStateErr = -5615,
    windowNoAppModalStateErr = -5618,
    errWindowRegionCodeInvalid = -30593
};

typedef UInt32 PropertyCreator;
typedef UInt32 PropertyTag;

/* Makes a hidden window of the class with its content at contentBounds (global coordinates)
 * and a root control; owned by the caller, freed with DisposeWindow. */
PLATFORM_EXPORT OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                                         const Rect *contentBounds, WindowRef *outWindow);
/* Frees the window with its controls and handlers (kEventWindowClosed goes out first). */
PLATFORM_EXPORT void DisposeWindow(WindowRef window);
PLATFORM_EXPORT Boolean IsValidWindowPtr(WindowRef possibleWindow);

/* Showing sends kEventWindowShowing then kEventWindowShown; hiding kEventWindowHiding then
 * kEventWindowHidden. Neither changes the order. */
PLATFORM_EXPORT void ShowWindow(WindowRef window);
PLATFORM_EXPORT void HideWindow(WindowRef window);
PLATFORM_EXPORT void ShowHide(WindowRef window, Boolean showFlag);
PLATFORM_EXPORT Boolean IsWindowVisible(WindowRef window);
/* Brings the window in front and makes it the active window. */
PLATFORM_EXPORT void SelectWindow(WindowRef window);
PLATFORM_EXPORT void BringToFront(WindowRef window);
/* Moves the window behind behindWindow, or to the back for NULL. */
PLATFORM_EXPORT void SendBehind(WindowRef window, WindowRef behindWindow);
/* The front visible window, NULL when none. */
PLATFORM_EXPORT WindowRef FrontWindow(void);
PLATFORM_EXPORT WindowRef FrontNonFloatingWindow(void);
PLATFORM_EXPORT WindowRef ActiveNonFloatingWindow(void);
/* The front window of all windows, visible or not, and the next one behind it. */
PLATFORM_EXPORT WindowRef GetWindowList(void);
PLATFORM_EXPORT WindowRef GetNextWindow(WindowRef window);
PLATFORM_EXPORT WindowRef GetFrontWindowOfClass(WindowClass inWindowClass, Boolean mustBeVisible);
PLATFORM_EXPORT WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass inWindowClass,
                                               Boolean mustBeVisible);
PLATFORM_EXPORT OSStatus GetWindowClass(WindowRef window, WindowClass *outClass);
PLATFORM_EXPORT OSStatus GetWindowAttributes(WindowRef window, WindowAttributes *outAttributes);
PLATFORM_EXPORT OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                                WindowAttributes clearTheseAttributes);

/* Explicit activation: sends kEventWindowActivated or kEventWindowDeactivated when the state
 * changes. */
PLATFORM_EXPORT OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate);
PLATFORM_EXPORT Boolean IsWindowActive(WindowRef inWindow);
PLATFORM_EXPORT void HiliteWindow(WindowRef window, Boolean fHilite);
PLATFORM_EXPORT Boolean IsWindowHilited(WindowRef window);
PLATFORM_EXPORT WindowRef GetUserFocusWindow(void);
PLATFORM_EXPORT OSStatus SetUserFocusWindow(WindowRef inWindow);

/* Bounds in global coordinates: kWindowContentRgn (also kWindowGlobalPortRgn) or
 * kWindowStructureRgn; other codes give errWindowRegionCodeInvalid. Setting a size or
 * position sends kEventWindowBoundsChanged. */
PLATFORM_EXPORT OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect *globalBounds);
PLATFORM_EXPORT OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect *globalBounds);
/* Moves the content's top left corner to (hGlobal, vGlobal). */
PLATFORM_EXPORT void MoveWindow(WindowRef window, short hGlobal, short vGlobal, Boolean front);
PLATFORM_EXPORT OSStatus MoveWindowStructure(WindowRef window, short hGlobal, short vGlobal);
PLATFORM_EXPORT void SizeWindow(WindowRef window, short w, short h, Boolean fUpdate);
/* Centres (or places as an alert, a third from the top) the window on the main screen or over
 * its parent window. The parent may be NULL for the main-screen methods. */
PLATFORM_EXPORT OSStatus RepositionWindow(WindowRef window, WindowRef parentWindow, WindowPositionMethod method);
/* The content as the port sees it: (0, 0, height, width). */
PLATFORM_EXPORT Rect *GetWindowPortBounds(WindowRef window, Rect *bounds);
/* The available area of the screen (below the menu bar); the device argument is ignored. */
PLATFORM_EXPORT OSStatus GetAvailableWindowPositioningBounds(void *inDevice, Rect *outAvailableRect);

/* Collapsing: CollapseWindow(w, true) sends kEventWindowCollapsing and kEventWindowCollapsed;
 * (w, false) kEventWindowExpanding and kEventWindowExpanded. */
PLATFORM_EXPORT OSStatus CollapseWindow(WindowRef window, Boolean collapse);
PLATFORM_EXPORT Boolean IsWindowCollapsed(WindowRef window);

PLATFORM_EXPORT OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inString);
/* The title, owned by the caller. */
PLATFORM_EXPORT OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef *outString);
PLATFORM_EXPORT void SetWTitle(WindowRef window, ConstStr255Param title);

PLATFORM_EXPORT void SetWRefCon(WindowRef window, SRefCon data);
PLATFORM_EXPORT SRefCon GetWRefCon(WindowRef window);

PLATFORM_EXPORT OSStatus SetWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                                           PropertyTag propertyTag, ByteCount propertySize,
                                           const void *propertyBuffer);
PLATFORM_EXPORT OSStatus GetWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                                           PropertyTag propertyTag, ByteCount bufferSize, ByteCount *actualSize,
                                           void *propertyBuffer);
PLATFORM_EXPORT OSStatus GetWindowPropertySize(WindowRef window, PropertyCreator creator, PropertyTag tag,
                                               ByteCount *size);
PLATFORM_EXPORT OSStatus RemoveWindowProperty(WindowRef window, PropertyCreator propertyCreator,
                                              PropertyTag propertyTag);

/* The buttons that Return/Enter and Escape (or Command-period) press. */
PLATFORM_EXPORT OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
PLATFORM_EXPORT OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl);
PLATFORM_EXPORT OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef *outControl);
PLATFORM_EXPORT OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef *outControl);

PLATFORM_EXPORT OSStatus SetWindowModality(WindowRef inWindow, WindowModality inModalKind,
                                           WindowRef inUnavailableWindow);
PLATFORM_EXPORT OSStatus GetWindowModality(WindowRef inWindow, WindowModality *outModalKind,
                                           WindowRef *outUnavailableWindow);

/* Draws every visible control of the window (sending their draw events). */
PLATFORM_EXPORT void DrawControls(WindowRef window);
PLATFORM_EXPORT void UpdateControls(WindowRef window, RgnHandle updateRegion);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_WINDOWS_H */
