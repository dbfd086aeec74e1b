/*
 * PDECoreDeviceInfoHooks.cpp - the device-information window as the frame and the event
 * handler see it; the window itself is PDECoreDeviceInfo.cpp.
 */
#include "PDECoreDeviceInfoHooks.h"

#include <stdlib.h>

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
    DeviceViewCloseWindow(state);
    free(state);
}

/*
 * PDECoreDeviceInfoIsOpen() - true while the window is open; false for NULL.
 */
Boolean PDECoreDeviceInfoIsOpen(const PDECoreDeviceInfoState *state)
{
    return DeviceViewIsWindowOpen(state);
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
 * the return-pressed flag starts cleared. Returns 0, -1 when it (or another print dialog's
 * window of this bundle) is open, -50 for a NULL state or session, or the status of making
 * the window.
 */
OSStatus PDECoreDeviceInfoOpenArgument(PDECoreDeviceInfoState *state, PMPrintSession session)
{
    return DeviceViewOpenWindowArgument(state, session);
}

/*
 * PDECoreDeviceInfoClose() - closes the window (and its version window), clears the
 * return-pressed flag and refreshes the pane. Returns 0 (also when it was closed or for NULL).
 */
OSStatus PDECoreDeviceInfoClose(PDECoreDeviceInfoState *state)
{
    return DeviceViewCloseWindow(state);
}

/*
 * PDECoreDeviceInfoRefresh() - refills the open window and its open version window from the
 * current settings. Returns 0.
 */
OSStatus PDECoreDeviceInfoRefresh(PDECoreDeviceInfoState *state)
{
    if (DeviceViewIsWindowOpen(state))
        DeviceViewUpdateWindow(state);
    if (DeviceViewIsVersionWindowOpen(state))
        DeviceViewUpdateVersionWindow(state);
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
