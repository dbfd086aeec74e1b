/*
 * windows.cpp - windows: the front-to-back list, visibility, activation, bounds on the fixed
 * screen, titles, reference constants, properties and default and cancel buttons.
 */
#include "ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// The window picked with SetUserFocusWindow, or null when none is picked. HideWindow and
// DestroyWindow clear it when it names their window, so it does not outlive either.
Window *gUserFocus = nullptr;
// Set while UpdateActivation runs. Handlers it calls may show, hide or reorder windows and so call
// it again; the inner call returns at once and the running loop sees the new order in its next
// round.
bool gUpdatingActivation = false;
/* Rounds of activation changes in one update, so that handlers that reorder windows end. */
constexpr int kMaxActivationRounds = 8;
/* Offset of cascaded and staggered windows. */
constexpr short kCascadeOffset = 20;

// Tells whether UpdateActivation may choose the window. Neither the position in the list nor the
// collapsed flag counts here, so a collapsed window still qualifies as long as it is visible.
bool CanBeActive(const Window *w)
{
    return w->visible && w->windowClass != kFloatingWindowClass && w->windowClass != kHelpWindowClass &&
           w->windowClass != kOverlayWindowClass && w->windowClass != kUtilityWindowClass &&
           (w->attributes & kWindowNoActivatesAttribute) == 0;
}

// The content rectangle extended upwards by the title bar. Left, right and bottom are those of the
// content, because these windows have no side or bottom border; without a title bar both
// rectangles are equal.
Rect StructureOf(const Window *w)
{
    Rect r = w->content;
    r.top = static_cast<short>(r.top - TitleBarHeight(w));
    return r;
}

// Rect members run top, left, bottom, right, so this is the full screen width from below the menu
// bar to the bottom edge.
Rect ScreenArea()
{
    Rect r = {kPlatformMenuBarHeight, 0, kPlatformScreenHeight, kPlatformScreenWidth};
    return r;
}

// Tells the window's handlers about a change already stored in w->content; previous holds the
// rectangle from before it. Size and position are compared apart: moving a window from left 50,
// right 450 to left 60, right 460 keeps the width at 400, so only the position bit is set and
// attributes is 8. A new size alone gives 4, both give 12.
void SendBoundsChanged(Window *w, const Rect &previous)
{
    Event *e = NewEvent(kEventClassWindow, kEventWindowBoundsChanged);
    WindowRef ref = Ref(w);
    SetParamValue(e, kEventParamDirectObject, typeWindowRef, ref);
    UInt32 attributes = 0;
    if (previous.bottom - previous.top != w->content.bottom - w->content.top ||
        previous.right - previous.left != w->content.right - w->content.left)
        attributes |= (1 << 2);
    if (previous.top != w->content.top || previous.left != w->content.left)
        attributes |= (1 << 3);
    SetParamValue(e, kEventParamAttributes, typeUInt32, attributes);
    SetParamValue(e, kEventParamPreviousBounds, typeQDRectangle, previous);
    SetParamValue(e, kEventParamCurrentBounds, typeQDRectangle, w->content);
    SendAndRelease(e, &w->target);
}

/* Moves or resizes the content; the root control follows the size. */
void SetContent(Window *w, const Rect &content)
{
    Rect previous = w->content;
    // An unchanged rectangle sends no event, so a handler that sets the same bounds again does not
    // start another round of events.
    if (EqualRect(&previous, &content))
        return;
    w->content = content;
    bool resized = previous.bottom - previous.top != content.bottom - content.top ||
                   previous.right - previous.left != content.right - content.left;
    if (resized) {
        // The root's bounds are local to the window with the corner at 0, 0, so its bottom and
        // right are the new height and width. A mere move leaves them as they are.
        if (w->root) {
            w->root->bounds.bottom = static_cast<short>(content.bottom - content.top);
            w->root->bounds.right = static_cast<short>(content.right - content.left);
        }
        // The pixels were made for the old size. A move keeps them, since the contents do not
        // change.
        FreeBacking(w);
    }
    // Sent last, so that handlers already find the new content rectangle and root size.
    SendBoundsChanged(w, previous);
}

// Only reorders the list and sends nothing; callers follow it with UpdateActivation, which turns
// the new order into activation events. Erasing first keeps the window in the list once.
void MoveToFront(Window *w)
{
    gWindowOrder.erase(std::remove(gWindowOrder.begin(), gWindowOrder.end(), w), gWindowOrder.end());
    gWindowOrder.insert(gWindowOrder.begin(), w);
}

} /* namespace */

// Height of the bar above the content. Classes that are not listed have none, and all conversions
// between content and structure rectangles in this file rest on this value.
short TitleBarHeight(const Window *w)
{
    switch (w->windowClass) {
    case kDocumentWindowClass:
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
    case kFloatingWindowClass:
    case kUtilityWindowClass:
    case kToolbarWindowClass:
        return kPlatformTitleBarHeight;
    default:
        return 0;
    }
}

// Makes a registered window at the front of the list, but hidden. A hidden window cannot be
// active, so the activation stays untouched until ShowWindow. The content rectangle is taken as
// given, in global coordinates.
Window *NewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect &content)
{
    Window *w = new Window;
    w->windowClass = windowClass;
    w->attributes = attributes;
    w->content = content;
    w->port.window = w;
    RegisterWindow(w);
    gWindowOrder.insert(gWindowOrder.begin(), w);
    Rect rootBounds = {0, 0, static_cast<short>(content.bottom - content.top),
                       static_cast<short>(content.right - content.left)};
    // The root covers the content in local coordinates. It is made without an owner and tied to
    // the window by hand on the next line.
    w->root = NewControl(nullptr, kControlKindRoot, &rootBounds);
    w->root->owner = w;
    return w;
}

// Takes a window apart in a fixed order: the closed event goes out while everything is still in
// place, then the global references, the controls, the handlers and the owned resources go, and
// the record itself last. Null and windows already marked dead are ignored, which lets
// DisposeWindow pass on whatever AsWindow returns.
void DestroyWindow(Window *w)
{
    if (!w || w->dead)
        return;
    SendWindowEvent(w, kEventWindowClosed);
    if (w->dead)
        return;
    // Hidden without the hiding events; this keeps CanBeActive from choosing the window in the
    // update at the end.
    w->visible = false;
    if (gUserFocus == w)
        gUserFocus = nullptr;
    gModalStack.erase(std::remove(gModalStack.begin(), gModalStack.end(), w), gModalStack.end());
    if (w->root) {
        DestroyControl(w->root);
        w->root = nullptr;
    }
    // These point into the control tree that was just destroyed, so they must not be left behind.
    w->focus = nullptr;
    w->defaultButton = nullptr;
    w->cancelButton = nullptr;
    RemoveTargetHandlers(&w->target);
    if (w->nibName) {
        CFRelease(w->nibName);
        w->nibName = nullptr;
    }
    FreeBacking(w);
    if (Dialog *d = w->dialog) {
        /* The alert goes with its window. */
        w->dialog = nullptr;
        // The link back is cut before the dialog is buried, so that the dialog no longer leads to
        // this window. The check against the live dialogs keeps one that is already gone from
        // being buried twice.
        d->window = nullptr;
        if (AsDialog(Ref(d)))
            Bury(d);
    }
    // Burying may free the record at once when no dispatch is under way, so w must not be used
    // after this.
    Bury(w);
    UpdateActivation();
}

// Makes the active flags agree with the window order: the first window that CanBeActive accepts
// becomes active and any other active one is deactivated. Call it after each change of order or
// visibility. With A active and B newly in front, round one deactivates A, round two activates B,
// and round three finds nothing to do and ends.
void UpdateActivation()
{
    if (gUpdatingActivation)
        return;
    gUpdatingActivation = true;
    for (int round = 0; round < kMaxActivationRounds; ++round) {
        // Both windows are looked up afresh in each round, because the handlers called in the last
        // one may have reordered, hidden or disposed of windows.
        Window *want = nullptr;
        for (Window *w : gWindowOrder) {
            if (CanBeActive(w)) {
                want = w;
                break;
            }
        }
        Window *old = nullptr;
        for (Window *w : gWindowOrder) {
            if (w->active && w != want) {
                old = w;
                break;
            }
        }
        if (old) {
            // The flags change before the event, so handlers see the new state and the next round
            // does not find this window again. One change is made per round, with deactivation
            // ahead of activation.
            old->active = false;
            old->hilited = false;
            SendWindowEvent(old, kEventWindowDeactivated);
            continue;
        }
        if (want && !want->active) {
            want->active = true;
            want->hilited = true;
            SendWindowEvent(want, kEventWindowActivated);
            continue;
        }
        break;
    }
    gUpdatingActivation = false;
}

} /* namespace ui */

using namespace ui;

// The new window is hidden and needs ShowWindow to appear.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect *contentBounds,
                         WindowRef *outWindow)
{
    if (!contentBounds || !outWindow)
        return paramErr;
    *outWindow = Ref(NewWindow(windowClass, attributes, *contentBounds));
    return noErr;
}

void DisposeWindow(WindowRef window)
{
    DestroyWindow(AsWindow(window));
}

Boolean IsValidWindowPtr(WindowRef possibleWindow)
{
    return AsWindow(possibleWindow) != nullptr;
}

// The visible flag is set between the two events. For a window that becomes the active one,
// handlers get showing, then the deactivation of the old window, its own activation, and shown at
// the end. A window that is already visible gets no events.
void ShowWindow(WindowRef window)
{
    Window *w = AsWindow(window);
    if (!w || w->visible)
        return;
    SendWindowEvent(w, kEventWindowShowing);
    if (w->dead)
        return;
    w->visible = true;
    UpdateActivation();
    if (!w->dead)
        SendWindowEvent(w, kEventWindowShown);
}

// The mirror of ShowWindow, except that the activation is updated after the hidden event: an
// active window is told hiding, hidden and then deactivated, before the next one is activated.
void HideWindow(WindowRef window)
{
    Window *w = AsWindow(window);
    if (!w || !w->visible)
        return;
    SendWindowEvent(w, kEventWindowHiding);
    if (w->dead)
        return;
    w->visible = false;
    if (gUserFocus == w)
        gUserFocus = nullptr;
    SendWindowEvent(w, kEventWindowHidden);
    UpdateActivation();
}

void ShowHide(WindowRef window, Boolean showFlag)
{
    if (showFlag)
        ShowWindow(window);
    else
        HideWindow(window);
}

Boolean IsWindowVisible(WindowRef window)
{
    Window *w = AsWindow(window);
    return w && w->visible;
}

void SelectWindow(WindowRef window)
{
    Window *w = AsWindow(window);
    if (!w)
        return;
    MoveToFront(w);
    UpdateActivation();
}

// Has the same effect as SelectWindow, since activation follows from the order: raising a visible
// window also activates it when its class and attributes allow that.
void BringToFront(WindowRef window)
{
    Window *w = AsWindow(window);
    if (!w)
        return;
    MoveToFront(w);
    UpdateActivation();
}

void SendBehind(WindowRef window, WindowRef behindWindow)
{
    Window *w = AsWindow(window);
    if (!w)
        return;
    Window *behind = AsWindow(behindWindow);
    gWindowOrder.erase(std::remove(gWindowOrder.begin(), gWindowOrder.end(), w), gWindowOrder.end());
    // The end of the list is the back, so a null or unknown behindWindow sends the window behind
    // all others. The search comes after the erase because erasing invalidates iterators; a window
    // sent behind itself is no longer found and goes to the back too.
    auto at = gWindowOrder.end();
    if (behind) {
        at = std::find(gWindowOrder.begin(), gWindowOrder.end(), behind);
        if (at != gWindowOrder.end())
            ++at;
    }
    gWindowOrder.insert(at, w);
    UpdateActivation();
}

// Takes floating windows into account as well, and goes by visibility rather than activation.
WindowRef FrontWindow(void)
{
    for (Window *w : gWindowOrder)
        if (w->visible)
            return Ref(w);
    return nullptr;
}

// Leaves out floating and utility windows only. Help and overlay windows, which CanBeActive
// refuses, can still be returned.
WindowRef FrontNonFloatingWindow(void)
{
    for (Window *w : gWindowOrder)
        if (w->visible && w->windowClass != kFloatingWindowClass && w->windowClass != kUtilityWindowClass)
            return Ref(w);
    return nullptr;
}

WindowRef ActiveNonFloatingWindow(void)
{
    for (Window *w : gWindowOrder)
        if (w->active)
            return Ref(w);
    return FrontNonFloatingWindow();
}

WindowRef GetWindowList(void)
{
    return gWindowOrder.empty() ? nullptr : Ref(gWindowOrder.front());
}

// Together with GetWindowList this walks the whole list from front to back, hidden windows
// included, and gives null after the last one. The iterator is advanced only once the window is
// known to be in the list.
WindowRef GetNextWindow(WindowRef window)
{
    Window *w = AsWindow(window);
    auto it = std::find(gWindowOrder.begin(), gWindowOrder.end(), w);
    if (!w || it == gWindowOrder.end() || ++it == gWindowOrder.end())
        return nullptr;
    return Ref(*it);
}

WindowRef GetFrontWindowOfClass(WindowClass inWindowClass, Boolean mustBeVisible)
{
    for (Window *w : gWindowOrder)
        if ((inWindowClass == kAllWindowClasses || w->windowClass == inWindowClass) && (!mustBeVisible || w->visible))
            return Ref(w);
    return nullptr;
}

// The search begins behind inWindow, so passing each result back in walks through all matches. The
// start window itself need not match the class or be visible.
WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass inWindowClass, Boolean mustBeVisible)
{
    Window *start = AsWindow(inWindow);
    auto it = std::find(gWindowOrder.begin(), gWindowOrder.end(), start);
    if (!start || it == gWindowOrder.end())
        return nullptr;
    for (++it; it != gWindowOrder.end(); ++it)
        if ((inWindowClass == kAllWindowClasses || (*it)->windowClass == inWindowClass) &&
            (!mustBeVisible || (*it)->visible))
            return Ref(*it);
    return nullptr;
}

OSStatus GetWindowClass(WindowRef window, WindowClass *outClass)
{
    Window *w = AsWindow(window);
    if (!w || !outClass)
        return errInvalidWindowRef;
    *outClass = w->windowClass;
    return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes *outAttributes)
{
    Window *w = AsWindow(window);
    if (!w || !outAttributes)
        return errInvalidWindowRef;
    *outAttributes = w->attributes;
    return noErr;
}

// Clearing is applied last and wins for a bit named in both masks: attributes 3 with 4 set and 5
// cleared become 7 and then 2. The activation is not updated here, so a changed no-activates bit
// counts from the next update on.
OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    w->attributes = (w->attributes | setTheseAttributes) & ~clearTheseAttributes;
    return noErr;
}

// Changes this window alone, without regard to the order and without deactivating another. The
// next UpdateActivation goes by the order again and may reverse it.
OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    bool activate = inActivate != 0;
    if (w->active != activate) {
        w->active = activate;
        w->hilited = activate;
        SendWindowEvent(w, activate ? kEventWindowActivated : kEventWindowDeactivated);
    }
    return noErr;
}

Boolean IsWindowActive(WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    return w && w->active;
}

void HiliteWindow(WindowRef window, Boolean fHilite)
{
    Window *w = AsWindow(window);
    if (w)
        w->hilited = fHilite != 0;
}

Boolean IsWindowHilited(WindowRef window)
{
    Window *w = AsWindow(window);
    return w && w->hilited;
}

// Prefers the window picked with SetUserFocusWindow while it is live and visible, then the first
// active window, then the front visible one.
WindowRef GetUserFocusWindow(void)
{
    if (gUserFocus && AsWindow(Ref(gUserFocus)) && gUserFocus->visible)
        return Ref(gUserFocus);
    for (Window *w : gWindowOrder)
        if (w->active)
            return Ref(w);
    return FrontWindow();
}

// Null drops the choice and returns to the automatic one. A hidden window is accepted, but
// GetUserFocusWindow passes over it until it is shown.
OSStatus SetUserFocusWindow(WindowRef inWindow)
{
    if (!inWindow) {
        gUserFocus = nullptr;
        return noErr;
    }
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    gUserFocus = w;
    return noErr;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect *globalBounds)
{
    Window *w = AsWindow(window);
    if (!w || !globalBounds)
        return errInvalidWindowRef;
    switch (regionCode) {
    case kWindowContentRgn:
    case kWindowGlobalPortRgn:
        *globalBounds = w->content;
        return noErr;
    case kWindowStructureRgn:
        *globalBounds = StructureOf(w);
        return noErr;
    case kWindowTitleBarRgn:
    case kWindowDragRgn: {
        Rect r = StructureOf(w);
        // The title bar is the part of the structure above the content. For a window without one,
        // top and bottom are equal and the rectangle is empty.
        r.bottom = w->content.top;
        *globalBounds = r;
        return noErr;
    }
    default:
        return errWindowRegionCodeInvalid;
    }
}

// Converts the given rectangle to a content rectangle, the only one that is stored, and hands it
// to SetContent. The title bar and drag regions can be read but not set.
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect *globalBounds)
{
    Window *w = AsWindow(window);
    if (!w || !globalBounds)
        return errInvalidWindowRef;
    Rect content = *globalBounds;
    if (regionCode == kWindowStructureRgn)
        content.top = static_cast<short>(content.top + TitleBarHeight(w));
    else if (regionCode != kWindowContentRgn && regionCode != kWindowGlobalPortRgn)
        return errWindowRegionCodeInvalid;
    // Rectangles turned inside out become empty ones. This also covers a structure rectangle that
    // is lower than the title bar, whose content top would end up below its bottom.
    if (content.bottom < content.top)
        content.bottom = content.top;
    if (content.right < content.left)
        content.right = content.left;
    SetContent(w, content);
    return noErr;
}

void MoveWindow(WindowRef window, short hGlobal, short vGlobal, Boolean front)
{
    Window *w = AsWindow(window);
    if (!w)
        return;
    Rect r = w->content;
    // The position is that of the content's corner, not of the title bar. Content at left 50 moved
    // to 80 is shifted by 30 on both sides, so the size stays the same.
    OffsetRect(&r, static_cast<short>(hGlobal - r.left), static_cast<short>(vGlobal - r.top));
    SetContent(w, r);
    if (front && !w->dead)
        SelectWindow(window);
}

OSStatus MoveWindowStructure(WindowRef window, short hGlobal, short vGlobal)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    Rect s = StructureOf(w);
    Rect r = w->content;
    // The distance is measured from the structure's corner but applied to the content, which works
    // because the title bar between them keeps its height.
    OffsetRect(&r, static_cast<short>(hGlobal - s.left), static_cast<short>(vGlobal - s.top));
    SetContent(w, r);
    return noErr;
}

// Keeps the top left corner and moves the other two edges. Negative sizes are ignored, zero is
// allowed, and the last argument has no effect.
void SizeWindow(WindowRef window, short width, short height, Boolean)
{
    Window *w = AsWindow(window);
    if (!w || width < 0 || height < 0)
        return;
    Rect r = w->content;
    r.right = static_cast<short>(r.left + width);
    r.bottom = static_cast<short>(r.top + height);
    SetContent(w, r);
}

// Works in two steps: the first switch picks the rectangle to position over, the second the place
// within it. There is one screen, so the methods for the parent's screen use the same area as
// those for the main screen and need no parent.
OSStatus RepositionWindow(WindowRef window, WindowRef parentWindow, WindowPositionMethod method)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    Window *parent = AsWindow(parentWindow);
    Rect s = StructureOf(w);
    short sw = static_cast<short>(s.right - s.left);
    short sh = static_cast<short>(s.bottom - s.top);
    Rect area = ScreenArea();
    Rect over = area;
    switch (method) {
    case kWindowCenterOnParentWindow:
    case kWindowCascadeOnParentWindow:
    case kWindowStaggerOnParentWindow:
    case kWindowAlertPositionOnParentWindow:
        if (!parent)
            return paramErr;
        over = StructureOf(parent);
        break;
    case kWindowCenterOnMainScreen:
    case kWindowCenterOnParentWindowScreen:
    case kWindowCascadeOnMainScreen:
    case kWindowCascadeOnParentWindowScreen:
    case kWindowStaggerOnMainScreen:
    case kWindowStaggerOnParentWindowScreen:
    case kWindowAlertPositionOnMainScreen:
    case kWindowAlertPositionOnParentWindowScreen:
        break;
    default:
        return paramErr;
    }
    short left, top;
    switch (method) {
    case kWindowCascadeOnMainScreen:
    case kWindowCascadeOnParentWindow:
    case kWindowCascadeOnParentWindowScreen:
    case kWindowStaggerOnMainScreen:
    case kWindowStaggerOnParentWindow:
    case kWindowStaggerOnParentWindowScreen:
        // Cascading and staggering both place the window at one fixed offset from the corner,
        // without looking at where other windows are.
        left = static_cast<short>(over.left + kCascadeOffset);
        top = static_cast<short>(over.top + kCascadeOffset);
        break;
    case kWindowAlertPositionOnMainScreen:
    case kWindowAlertPositionOnParentWindow:
    case kWindowAlertPositionOnParentWindowScreen:
        // Centred across, with a third of the free height above. A structure of 300 by 200 over
        // one of 600 by 500 lands 150 to the right and 100 down; plain centring would put it 150
        // down. A window larger than the rectangle gets a negative offset and sticks out.
        left = static_cast<short>(over.left + (over.right - over.left - sw) / 2);
        top = static_cast<short>(over.top + (over.bottom - over.top - sh) / 3);
        break;
    default:
        left = static_cast<short>(over.left + (over.right - over.left - sw) / 2);
        top = static_cast<short>(over.top + (over.bottom - over.top - sh) / 2);
        break;
    }
    // The size used above includes the title bar, so the result is a corner of the structure, not
    // of the content.
    return MoveWindowStructure(window, left, top);
}

// Gives the content size in local coordinates with the corner at 0, 0, or an empty rectangle for
// an unknown window. The return value is the caller's own pointer.
Rect *GetWindowPortBounds(WindowRef window, Rect *bounds)
{
    Window *w = AsWindow(window);
    if (!bounds)
        return bounds;
    if (!w) {
        SetRect(bounds, 0, 0, 0, 0);
        return bounds;
    }
    bounds->top = 0;
    bounds->left = 0;
    bounds->bottom = static_cast<short>(w->content.bottom - w->content.top);
    bounds->right = static_cast<short>(w->content.right - w->content.left);
    return bounds;
}

OSStatus GetAvailableWindowPositioningBounds(void *, Rect *outAvailableRect)
{
    if (!outAvailableRect)
        return paramErr;
    *outAvailableRect = ScreenArea();
    return noErr;
}

// Only the flag and the events change; the window keeps its bounds, its visibility and its
// activation.
OSStatus CollapseWindow(WindowRef window, Boolean collapse)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    bool want = collapse != 0;
    if (w->collapsed == want)
        return noErr;
    SendWindowEvent(w, want ? kEventWindowCollapsing : kEventWindowExpanding);
    if (w->dead)
        return noErr;
    w->collapsed = want;
    SendWindowEvent(w, want ? kEventWindowCollapsed : kEventWindowExpanded);
    return noErr;
}

Boolean IsWindowCollapsed(WindowRef window)
{
    Window *w = AsWindow(window);
    return w && w->collapsed;
}

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inString)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    w->title = FromCF(inString);
    return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef *outString)
{
    Window *w = AsWindow(inWindow);
    if (!w || !outString)
        return errInvalidWindowRef;
    *outString = ToCF(w->title);
    return noErr;
}

void SetWTitle(WindowRef window, ConstStr255Param title)
{
    Window *w = AsWindow(window);
    if (w)
        w->title = FromPascal(title);
}

void SetWRefCon(WindowRef window, SRefCon data)
{
    Window *w = AsWindow(window);
    if (w)
        w->refCon = data;
}

SRefCon GetWRefCon(WindowRef window)
{
    Window *w = AsWindow(window);
    return w ? w->refCon : 0;
}

// Both creator and tag must match. The result points into the vector, so it is good only until a
// property is added or removed.
static Property *FindProperty(std::vector<Property> &list, OSType creator, OSType tag)
{
    for (Property &p : list)
        if (p.creator == creator && p.tag == tag)
            return &p;
    return nullptr;
}

// Stores a copy of the bytes and replaces an older value of the same creator and tag entirely.
// Size 0 is allowed even with a null buffer and leaves an empty property that is still found
// later.
OSStatus SetWindowProperty(WindowRef window, PropertyCreator propertyCreator, PropertyTag propertyTag,
                           ByteCount propertySize, const void *propertyBuffer)
{
    Window *w = AsWindow(window);
    if (!w || (propertySize > 0 && !propertyBuffer))
        return errInvalidWindowRef;
    Property *p = FindProperty(w->properties, propertyCreator, propertyTag);
    if (!p) {
        w->properties.push_back(Property());
        p = &w->properties.back();
        p->creator = propertyCreator;
        p->tag = propertyTag;
    }
    const uint8_t *b = static_cast<const uint8_t *>(propertyBuffer);
    p->data.assign(b, b + propertySize);
    return noErr;
}

OSStatus GetWindowProperty(WindowRef window, PropertyCreator propertyCreator, PropertyTag propertyTag,
                           ByteCount bufferSize, ByteCount *actualSize, void *propertyBuffer)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    Property *p = FindProperty(w->properties, propertyCreator, propertyTag);
    if (!p)
        return errWindowPropertyNotFound;
    // Reports the full stored size, even when less is copied. With 12 bytes stored and a buffer of
    // 8, the first 8 are copied and 12 is returned, so the caller can tell that the value was cut.
    if (actualSize)
        *actualSize = static_cast<ByteCount>(p->data.size());
    if (propertyBuffer)
        std::memcpy(propertyBuffer, p->data.data(), std::min<size_t>(bufferSize, p->data.size()));
    return noErr;
}

OSStatus GetWindowPropertySize(WindowRef window, PropertyCreator creator, PropertyTag tag, ByteCount *size)
{
    // A null buffer copies nothing, which leaves just the lookup and the size.
    return GetWindowProperty(window, creator, tag, 0, size, nullptr);
}

OSStatus RemoveWindowProperty(WindowRef window, PropertyCreator propertyCreator, PropertyTag propertyTag)
{
    Window *w = AsWindow(window);
    if (!w)
        return errInvalidWindowRef;
    for (auto it = w->properties.begin(); it != w->properties.end(); ++it) {
        if (it->creator == propertyCreator && it->tag == propertyTag) {
            // Erasing invalidates the iterator, so the loop must end here. SetWindowProperty keeps
            // one entry per creator and tag, so there is no second one to look for.
            w->properties.erase(it);
            return noErr;
        }
    }
    return errWindowPropertyNotFound;
}

OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    Control *c = AsControl(inControl);
    // Null is a valid argument and clears the button; a reference that is not null but names no
    // live control is refused and the old button stays.
    if (inControl && !c)
        return errUnknownControl;
    w->defaultButton = c;
    return noErr;
}

OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    Control *c = AsControl(inControl);
    if (inControl && !c)
        return errUnknownControl;
    w->cancelButton = c;
    return noErr;
}

OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (!w || !outControl)
        return errInvalidWindowRef;
    *outControl = w->defaultButton ? Ref(w->defaultButton) : nullptr;
    return noErr;
}

OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (!w || !outControl)
        return errInvalidWindowRef;
    *outControl = w->cancelButton ? Ref(w->cancelButton) : nullptr;
    return noErr;
}

// Only records the kind. The modal stack is not touched, and the window it would apply to is
// ignored, which is why GetWindowModality reports null for it.
OSStatus SetWindowModality(WindowRef inWindow, WindowModality inModalKind, WindowRef)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    w->modality = inModalKind;
    return noErr;
}

OSStatus GetWindowModality(WindowRef inWindow, WindowModality *outModalKind, WindowRef *outUnavailableWindow)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    if (outModalKind)
        *outModalKind = w->modality;
    if (outUnavailableWindow)
        *outUnavailableWindow = nullptr;
    return noErr;
}
