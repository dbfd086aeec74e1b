/*
 * PDECoreDeviceInfoHooks.h - what the frame and the print dialog's event handler need of the
 * device-information window: whether it is open, opening it for the session, closing it,
 * refreshing it, and the return-pressed flag that the event handler keeps while it is open.
 *
 * The state (PDECoreDeviceInfo.h) lives in the context (field deviceInfo), made at Initialize
 * and freed at Terminate.
 */
#ifndef PDECORE_DEVICEINFO_HOOKS_H
#define PDECORE_DEVICEINFO_HOOKS_H

#include <Carbon/Carbon.h>

#include "PDECoreDeviceInfo.h"

/* Result of opening a window that is already open. */
enum { kPDECoreDeviceInfoAlreadyOpen = kDeviceViewAlreadyOpen };

PDECoreDeviceInfoState *PDECoreDeviceInfoCreateState(void);
void PDECoreDeviceInfoDeleteState(PDECoreDeviceInfoState *state);

Boolean PDECoreDeviceInfoIsOpen(const PDECoreDeviceInfoState *state);
WindowRef PDECoreDeviceInfoGetWindow(const PDECoreDeviceInfoState *state);
OSStatus PDECoreDeviceInfoOpenArgument(PDECoreDeviceInfoState *state, PMPrintSession session);
OSStatus PDECoreDeviceInfoClose(PDECoreDeviceInfoState *state);
OSStatus PDECoreDeviceInfoRefresh(PDECoreDeviceInfoState *state);

Boolean PDECoreDeviceInfoIsReturnPressed(const PDECoreDeviceInfoState *state);
void PDECoreDeviceInfoSetReturnPressed(PDECoreDeviceInfoState *state, Boolean pressed);

#endif /* PDECORE_DEVICEINFO_HOOKS_H */
