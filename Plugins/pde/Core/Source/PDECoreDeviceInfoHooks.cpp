/*
 * PDECoreDeviceInfoHooks.cpp - the device-information window as the frame and the event
 * handler see it.
 *
 * For now the window is an empty movable modal window made here; the device-information part
 * replaces these bodies with its own window and keeps the same calls.
 */
#include "PDECoreDeviceInfoHooks.h"

#include "PDECoreFrame.h"

#include <stdlib.h>

/* Content bounds of the stand-in window, in global coordinates. */
static const Rect kStandInBounds = {120, 160, 420, 620};

/*
 * PDECoreDeviceInfoCreateState() - a new closed state; the caller owns it and frees it with
 * PDECoreDeviceInfoDeleteState. NULL when memory is short.
 */
PDECoreDeviceInfoState *PDECoreDeviceInfoCreateState(void)
{
    return (PDECoreDeviceInfoState *)calloc(1, sizeof(PDECoreDeviceInfoState));
}

/*
 * PDECoreDeviceInfoDeleteState() - closes the window when it is open and frees the state.
 * NULL is ignored.
 */
void PDECoreDeviceInfoDeleteState(PDECoreDeviceInfoState *state)
{
    if (state == NULL)
        return;
    PDECoreDeviceInfoClose(state);
    free(state);
}

/*
 * PDECoreDeviceInfoIsOpen() - true while the window is open; false for NULL.
 */
Boolean PDECoreDeviceInfoIsOpen(const PDECoreDeviceInfoState *state)
{
    return state != NULL && state->window != NULL;
}

/*
 * PDECoreDeviceInfoGetWindow() - the open window (borrowed), or NULL.
 */
WindowRef PDECoreDeviceInfoGetWindow(const PDECoreDeviceInfoState *state)
{
    return state != NULL ? state->window : NULL;
}

/*
 * PDECoreDeviceInfoOpenArgument() - opens the window for the session and shows it in front;
 * the return-pressed flag starts cleared. Returns 0, -1 when it is already open, -50 for a
 * NULL state or session, or the status of making the window.
 */
OSStatus PDECoreDeviceInfoOpenArgument(PDECoreDeviceInfoState *state, PMPrintSession session)
{
    if (state == NULL || session == NULL)
        return paramErr;
    state->session = session;
    state->returnPressed = false;
    if (state->window != NULL)
        return kPDECoreDeviceInfoAlreadyOpen;

    WindowRef window = NULL;
    OSStatus err = CreateNewWindow(kMovableModalWindowClass, kWindowNoAttributes, &kStandInBounds, &window);
    if (err != noErr)
        return err;
    SetWindowTitleWithCFString(window, CFSTR("Device Information"));
    state->window = window;
    ShowWindow(window);
    SelectWindow(window);
    return noErr;
}

/*
 * PDECoreDeviceInfoClose() - ends a modal loop that runs the window, disposes of the window,
 * clears the return-pressed flag and refreshes the pane (which enables the frame's button
 * again). Returns 0 (also when it was closed or for NULL).
 */
OSStatus PDECoreDeviceInfoClose(PDECoreDeviceInfoState *state)
{
    if (state == NULL)
        return noErr;
    state->returnPressed = false;
    if (state->window == NULL)
        return noErr;
    WindowRef window = state->window;
    state->window = NULL;
    QuitAppModalLoopForWindow(window); /* no loop runs it: nothing happens */
    DisposeWindow(window);
    PDECoreUpdateArgument(1, state->session);
    return noErr;
}

/*
 * PDECoreDeviceInfoRefresh() - refills the open window (and its version window) from the
 * current settings. Returns 0; the stand-in window has nothing to refill.
 */
OSStatus PDECoreDeviceInfoRefresh(PDECoreDeviceInfoState *state)
{
    (void)state;
    return noErr;
}

/*
 * PDECoreDeviceInfoIsReturnPressed() - whether Return or Enter was pressed while the window
 * was open; false for NULL.
 */
Boolean PDECoreDeviceInfoIsReturnPressed(const PDECoreDeviceInfoState *state)
{
    return state != NULL && state->returnPressed;
}

/*
 * PDECoreDeviceInfoSetReturnPressed() - sets or clears the return-pressed flag.
 */
void PDECoreDeviceInfoSetReturnPressed(PDECoreDeviceInfoState *state, Boolean pressed)
{
    if (state != NULL)
        state->returnPressed = pressed;
}
