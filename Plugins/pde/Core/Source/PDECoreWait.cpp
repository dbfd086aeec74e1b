/*
 * PDECoreWait.cpp - the wait window and the wait indication of device queries.
 */
#include "PDECoreWait.h"

#include "PDECoreContext.h"
#include "PDECoreControlData.h"
#include "PDECorePlugin.h"
#include "PDECoreWindowUtil.h"

#include <algorithm>
#include <vector>

/* Wait windows shown by WaitMessageStart and not yet ended. */
static std::vector<WindowRef> gOpenWaitWindows;

/* The wait indication of device queries: how deep the queries nest, and the window the
 * outermost one showed (NULL when another wait window was up already). */
static SInt32 gDeviceQueryDepth = 0;
static WindowRef gDeviceQueryWindow = NULL;

static WindowRef FrontRootWindow(void);
static bool WaitWindowIsUp(void);

/*
 * WaitMessageStart() - makes the "Wait" window of "Core", sets its text to the localized
 * "WaitMessage", places it over parent, shows it in front and selected; sets the watch
 * cursor. Returns the window or NULL.
 */
WindowRef WaitMessageStart(WindowRef parent)
{
    WindowRef window = NULL;

    if (MyCreateWindowFromNib(CFSTR(kPDECoreWaitNibName), CFSTR(kPDECoreWaitWindowName), &window) == noErr &&
        window != NULL) {
        ControlID textID = {kPDECoreWaitTextSignature, kPDECoreWaitTextID};
        ControlRef text = NULL;
        if (GetControlByID(window, &textID, &text) == noErr && text != NULL) {
            CFStringRef message = CFBundleCopyLocalizedString(PDECoreGetBundle(), CFSTR(kPDECoreWaitMessageKey),
                                                              CFSTR(kPDECoreWaitMessageKey),
                                                              CFSTR(kPDECoreWaitStringsTable));
            if (message != NULL) {
                SetStaticTextCFString(text, message, false);
                CFRelease(message);
            }
        }
        AutoAdjustWindowBounds(window, parent);
        ShowWindow(window);
        BringToFront(window);
        SelectWindow(window);
        try {
            gOpenWaitWindows.push_back(window);
        } catch (...) {
            /* Only the device queries' test of an open wait window misses it. */
        }
    } else {
        window = NULL;
    }
    SetThemeCursor(kThemeWatchCursor);
    return window;
}

/*
 * WaitMessageEnd() - disposes of the window (when not NULL) and sets the arrow cursor.
 */
void WaitMessageEnd(WindowRef window)
{
    if (window != NULL) {
        gOpenWaitWindows.erase(std::remove(gOpenWaitWindows.begin(), gOpenWaitWindows.end(), window),
                               gOpenWaitWindows.end());
        DisposeWindow(window);
    }
    SetThemeCursor(kThemeArrowCursor);
}

/*
 * PDECoreDeviceQueryWaitStart() - the outermost start shows the wait window over the front
 * print dialog, unless a wait window is up already (its owner keeps the cursor).
 */
void PDECoreDeviceQueryWaitStart(void)
{
    if (gDeviceQueryDepth++ > 0)
        return;
    gDeviceQueryWindow = NULL;
    if (!WaitWindowIsUp())
        gDeviceQueryWindow = WaitMessageStart(FrontRootWindow());
}

/*
 * PDECoreDeviceQueryWaitEnd() - the end matching the outermost start closes its wait window
 * (and sets the arrow cursor when it had shown one or set the watch).
 */
void PDECoreDeviceQueryWaitEnd(void)
{
    if (gDeviceQueryDepth == 0)
        return;
    if (--gDeviceQueryDepth > 0)
        return;
    if (gDeviceQueryWindow != NULL || !WaitWindowIsUp())
        WaitMessageEnd(gDeviceQueryWindow);
    gDeviceQueryWindow = NULL;
}

/*
 * FrontRootWindow() - of the print dialog windows of this bundle's contexts, the one nearest
 * the front (borrowed), or NULL.
 */
static WindowRef FrontRootWindow(void)
{
    for (WindowRef window = GetWindowList(); window != NULL; window = GetNextWindow(window)) {
        for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
            PDECoreContext *context = PDECoreGetContextByIndex(i);
            if (context != NULL && context->rootWindow == window)
                return window;
        }
    }
    return NULL;
}

/*
 * WaitWindowIsUp() - whether a wait window that WaitMessageStart showed still exists
 * (windows disposed of by other means are forgotten here).
 */
static bool WaitWindowIsUp(void)
{
    gOpenWaitWindows.erase(std::remove_if(gOpenWaitWindows.begin(), gOpenWaitWindows.end(),
                                          [](WindowRef w) { return !IsValidWindowPtr(w); }),
                           gOpenWaitWindows.end());
    return !gOpenWaitWindows.empty();
}
