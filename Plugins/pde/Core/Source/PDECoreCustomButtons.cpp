/*
 * PDECoreCustomButtons.cpp - clickable controls that report each hit, little arrows that
 * step their value and report each step, and the making of the core's 'OsHp' events.
 */
#include "PDECoreCustomControls.h"

#include "PDECoreControlData.h"

#include <stdlib.h>

static const EventTypeSpec kBtnHitEvents[] = {{kEventClassControl, kEventControlHit}};
static const ItemCount kBtnHitEventCount = sizeof kBtnHitEvents / sizeof kBtnHitEvents[0];

/*
 * PDEControlCreateEvent() - a new 'OsHp' event of the kind whose direct object is the
 * control. The caller releases it; NULL when it cannot be made.
 */
EventRef PDEControlCreateEvent(UInt32 kind, ControlRef control)
{
    EventRef event = NULL;
    if (CreateEvent(kCFAllocatorDefault, kPDEControlEventClass, kind, 0, kEventAttributeNone, &event) != noErr)
        return NULL;
    if (SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof control, &control) != noErr) {
        ReleaseEvent(event);
        return NULL;
    }
    return event;
}

/*
 * BtnControlCreateData() - a new zeroed button state in *data, owned by the caller (freed by
 * BtnControlDeleteData). Returns true, false for a NULL place or when memory is short.
 */
Boolean BtnControlCreateData(BtnControlData **data)
{
    if (data == NULL)
        return false;
    *data = (BtnControlData *)calloc(1, sizeof **data);
    return *data != NULL;
}

/*
 * BtnControlPrepareControl() - binds the state to the control by kind: the action and the
 * control property for little arrows, a control-hit handler for the others. Returns 0, -50 for
 * bad arguments, or the platform's failure (the state is then left unbound).
 */
OSStatus BtnControlPrepareControl(BtnControlData *data, ControlRef control, PDEControlKind kind,
                                  PDEControlCallbackProc callback, void *refcon)
{
    OSStatus status = noErr;

    if (data == NULL || control == NULL)
        return paramErr;
    BtnControlDisposeControl(data);
    data->control = control;
    data->kind = kind;
    data->callback = callback;
    data->refcon = refcon;

    if (kind == kPDEControlKindLittleArrows) {
        data->actionUPP = NewControlActionUPP(BtnLittleArrowAction);
        if (data->actionUPP == NULL) {
            status = memFullErr;
            goto done;
        }
        status = SetControlProperty(control, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof data, &data);
        if (status == noErr)
            SetControlAction(control, data->actionUPP);
    } else {
        data->handlerUPP = NewEventHandlerUPP(BtnControlMainEvent);
        if (data->handlerUPP == NULL) {
            status = memFullErr;
            goto done;
        }
        status = InstallControlEventHandler(control, data->handlerUPP, kBtnHitEventCount, kBtnHitEvents, data,
                                            &data->handler);
    }

done:
    if (status != noErr)
        BtnControlDisposeControl(data);
    return status;
}

/*
 * BtnControlMainEvent() - a hit on the control: the callback hears of it with the control
 * and the event. Always answers -9874, so the control's standard handling goes on.
 */
OSStatus BtnControlMainEvent(EventHandlerCallRef call, EventRef event, void *refcon)
{
    (void)call;
    BtnControlData *data = (BtnControlData *)refcon;
    ControlRef control = NULL;

    if (data == NULL || event == NULL || GetEventClass(event) != kEventClassControl ||
        GetEventKind(event) != kEventControlHit)
        return eventNotHandledErr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) !=
            noErr ||
        control == NULL)
        return eventNotHandledErr;
    if (data->callback != NULL)
        data->callback(control, event, data->refcon);
    return eventNotHandledErr;
}

/*
 * BtnLittleArrowAction() - one step of little arrows: up one for the up part, down one for
 * any other part (the control keeps its value within minimum and maximum), then the callback
 * with an 'OsHp' kind 1 event that carries the control and the part. A click at a limit
 * leaves the value and is still reported.
 */
void BtnLittleArrowAction(ControlRef control, ControlPartCode part)
{
    BtnControlData *data = NULL;

    if (control == NULL ||
        GetControlProperty(control, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof data, NULL, &data) !=
            noErr ||
        data == NULL)
        return;

    SInt32 value = GetControl32BitValue(control);
    if (part == kBtnLittleArrowUpPart) {
        if (value < GetControl32BitMaximum(control))
            SetControl32BitValue(control, value + 1);
    } else if (value > GetControl32BitMinimum(control)) {
        SetControl32BitValue(control, value - 1);
    }

    EventRef event = PDEControlCreateEvent(kPDEControlEventInput, control);
    if (event == NULL)
        return;
    SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
    if (data->callback != NULL)
        data->callback(control, event, data->refcon);
    ReleaseEvent(event);
}

/*
 * BtnControlDisposeControl() - removes the hit handler or the action and property from the
 * control and disposes the callbacks. The state keeps its callback but no control.
 */
void BtnControlDisposeControl(BtnControlData *data)
{
    if (data == NULL)
        return;
    if (data->handler != NULL)
        RemoveEventHandler(data->handler);
    data->handler = NULL;
    if (data->handlerUPP != NULL)
        DisposeEventHandlerUPP(data->handlerUPP);
    data->handlerUPP = NULL;
    if (data->actionUPP != NULL) {
        if (data->control != NULL && IsValidControlHandle(data->control)) {
            if (GetControlAction(data->control) == data->actionUPP)
                SetControlAction(data->control, NULL);
            RemoveControlProperty(data->control, kBtnControlPropertyCreator, kBtnControlPropertyTag);
        }
        DisposeControlActionUPP(data->actionUPP);
    }
    data->actionUPP = NULL;
    data->control = NULL;
}

/*
 * BtnControlDeleteData() - disposes the bindings of a bound state and frees it.
 */
void BtnControlDeleteData(BtnControlData *data)
{
    if (data == NULL)
        return;
    if (data->control != NULL)
        BtnControlDisposeControl(data);
    free(data);
}

/*
 * BtnSyncTextAndArrowIfTextUnderArrowMin() - brings the arrows back into range from the edit
 * text: a leading integer (0 when unreadable) below their minimum sets the minimum, above
 * their maximum the maximum; a value within the range changes nothing.
 */
void BtnSyncTextAndArrowIfTextUnderArrowMin(ControlRef arrows, ControlRef editText)
{
    if (arrows == NULL || editText == NULL)
        return;
    SInt32 value = GetEditTextIntValue(editText);
    SInt32 minimum = GetControl32BitMinimum(arrows);
    SInt32 maximum = GetControl32BitMaximum(arrows);
    if (value < minimum)
        SetControl32BitValue(arrows, minimum);
    else if (value > maximum)
        SetControl32BitValue(arrows, maximum);
}
