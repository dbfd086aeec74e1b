/*
 * PDECoreWindowUtil.cpp - nib windows, nib embedding, window placement, system version.
 */
#include "PDECoreWindowUtil.h"

#include "PDECorePlugin.h"

#include <new>
#include <vector>

/* A window is raised by this fraction of its structure's top edge after centring. */
#define kPDECoreRaiseDivisor 3

/*
 * MyCreateWindowFromNib() - opens the nib file in the bundle and makes the named window from
 * it. The window (hidden) belongs to the caller. Returns noErr or the loader's status.
 */
OSStatus MyCreateWindowFromNib(CFStringRef nibName, CFStringRef windowName, WindowRef *outWindow)
{
    IBNibRef nib = NULL;
    OSStatus status;

    if (outWindow == NULL)
        return paramErr;
    *outWindow = NULL;
    if (nibName == NULL || windowName == NULL)
        return paramErr;

    status = CreateNibReferenceWithCFBundle(PDECoreGetBundle(), nibName, &nib);
    if (status == noErr) {
        status = CreateWindowFromNib(nib, windowName, outWindow);
        DisposeNibReference(nib);
    }
    if (status != noErr)
        *outWindow = NULL;
    return status;
}

/*
 * EmbedControlsFromNib() - makes the nib window, moves each direct sub-control of its root
 * control by the parent's top-left corner and embeds it into parent, in order, then disposes
 * of the nib window. Returns noErr or the first failing step's status.
 */
OSStatus EmbedControlsFromNib(CFStringRef nibName, CFStringRef windowName, ControlRef parent)
{
    WindowRef window = NULL;
    ControlRef root = NULL;
    UInt16 count = 0;
    Rect parentBounds;
    std::vector<ControlRef> controls;
    OSStatus status;

    if (nibName == NULL || windowName == NULL || parent == NULL)
        return paramErr;

    status = MyCreateWindowFromNib(nibName, windowName, &window);
    if (status != noErr)
        goto done;
    GetControlBounds(parent, &parentBounds);
    status = GetRootControl(window, &root);
    if (status != noErr)
        goto done;
    status = CountSubControls(root, &count);
    if (status != noErr)
        goto done;

    /* The list is taken first: embedding a control removes it from the root's sub-controls. */
    try {
        controls.reserve(count);
    } catch (const std::bad_alloc &) {
        status = memFullErr;
        goto done;
    }
    for (UInt16 i = 1; i <= count; i++) {
        ControlRef control = NULL;
        status = GetIndexedSubControl(root, i, &control);
        if (status != noErr)
            goto done;
        controls.push_back(control);
    }

    for (ControlRef control : controls) {
        Rect bounds;
        GetControlBounds(control, &bounds);
        OffsetRect(&bounds, parentBounds.left, parentBounds.top);
        SetControlBounds(control, &bounds);
        status = EmbedControl(control, parent);
        if (status != noErr)
            goto done;
    }

done:
    if (window != NULL)
        DisposeWindow(window);
    return status;
}

/*
 * AutoAdjustWindowBounds() - centres the window, then moves it up by top / 3 (16-bit
 * arithmetic, rounded toward zero) where top is its structure's top edge.
 */
void AutoAdjustWindowBounds(WindowRef window, WindowRef parent)
{
    Rect structure;

    if (window == NULL)
        return;
    if (RepositionWindow(window, parent, parent != NULL ? kWindowCenterOnParentWindowScreen
                                                        : kWindowCenterOnMainScreen) != noErr)
        return;
    if (GetWindowBounds(window, kWindowStructureRgn, &structure) != noErr)
        return;
    SInt16 top = structure.top;
    SInt16 raise = (SInt16)(top / kPDECoreRaiseDivisor);
    MoveWindowStructure(window, structure.left, (SInt16)(top - raise));
}

/*
 * GetSystemVersion() - the 'sysv' answer of the platform, 0 when it gives none.
 */
SInt32 GetSystemVersion(void)
{
    SInt32 version = 0;
    if (Gestalt(gestaltSystemVersion, &version) != noErr)
        return 0;
    return version;
}
