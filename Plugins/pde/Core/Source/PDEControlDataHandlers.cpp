/*
 * PDEControlDataHandlers.cpp - the event handlers that bring a change of a bound control to
 * PDEControlOnChanged: a click on a button kind (the control-hit event, never consumed), a
 * step of little arrows (value moved by one first), and text that an edit text accepted
 * (typed or pasted; reported once the standard handling has inserted it and only when the
 * text changed).
 */
#include "PDEControlData.h"

#include "PDECoreControlData.h"

#include <stdlib.h>

/* The property under which little arrows keep their handler state. */
#define kBtnControlPropertyCreator 'QvBt'
#define kBtnControlPropertyTag 'Data'

/* Handler state of a clickable control. */
struct BtnControlData {
    ControlRef control;
    PDEControlKind kind;
    EventHandlerUPP handlerUPP;
    EventHandlerRef handler;
    PDEControlCallbackProc callback;
    void *refcon;
    ControlActionUPP actionUPP; /* little arrows only */
};

/* Handler state of an edit text. */
struct EtxControlData {
    ControlRef control;
    EventHandlerUPP handlerUPP;
    EventHandlerRef handler;
    PDEControlCallbackProc callback;
    void *refcon;
};

static Boolean IsButtonKind(PDEControlKind kind);
static OSStatus BtnControlMainEvent(EventHandlerCallRef call, EventRef event, void *data);
static void BtnLittleArrowAction(ControlRef control, ControlPartCode part);
static OSStatus EtxControlMainEvent(EventHandlerCallRef call, EventRef event, void *data);
static void DeleteButton(BtnControlData *data);
static void DeleteEditText(EtxControlData *data);

/*
 * PDEControlDataInstallHandlers() - binds the record to its control and prepares the control
 * by kind (see the header). The record owns the handler state. Returns 0, -50 for a NULL
 * record or control, -108 when the state cannot be made (the record then has no control).
 */
OSStatus PDEControlDataInstallHandlers(PDEControlData *record, ControlRef control, PDEControlChangedProc callback,
                                       void *refcon)
{
    if (record == NULL || control == NULL)
        return paramErr;
    PDEControlDataDisposeHandlers(record);
    record->control = control;
    record->callback = callback;
    record->refcon = refcon;

    OSStatus status = noErr;
    if (record->kind == kPDEControlKindEditText) {
        static const EventTypeSpec kEditEvents[] = {{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
                                                    {kEventClassCommand, kEventCommandProcess}};
        EtxControlData *data = (EtxControlData *)calloc(1, sizeof *data);
        if (data == NULL) {
            status = memFullErr;
            goto done;
        }
        data->control = control;
        data->callback = PDEControlOnChanged;
        data->refcon = record;
        data->handlerUPP = NewEventHandlerUPP(EtxControlMainEvent);
        InstallControlEventHandler(control, data->handlerUPP, sizeof kEditEvents / sizeof kEditEvents[0], kEditEvents, data,
                                   &data->handler);
        record->etxData = data;
    } else if (IsButtonKind(record->kind)) {
        BtnControlData *data = (BtnControlData *)calloc(1, sizeof *data);
        if (data == NULL) {
            status = memFullErr;
            goto done;
        }
        data->control = control;
        data->kind = record->kind;
        data->callback = PDEControlOnChanged;
        data->refcon = record;
        if (record->kind == kPDEControlKindLittleArrows) {
            data->actionUPP = NewControlActionUPP(BtnLittleArrowAction);
            SetControlAction(control, data->actionUPP);
            SetControlProperty(control, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof data, &data);
        } else {
            static const EventTypeSpec kHitEvents[] = {{kEventClassControl, kEventControlHit}};
            data->handlerUPP = NewEventHandlerUPP(BtnControlMainEvent);
            InstallControlEventHandler(control, data->handlerUPP, sizeof kHitEvents / sizeof kHitEvents[0], kHitEvents, data,
                                       &data->handler);
        }
        record->btnData = data;
    }

done:
    if (status != noErr)
        record->control = NULL;
    return status;
}

/*
 * PDEControlDataDisposeHandlers() - removes the handlers, frees their state and forgets the
 * control. Returns 0.
 */
OSStatus PDEControlDataDisposeHandlers(PDEControlData *record)
{
    if (record == NULL)
        return noErr;
    DeleteEditText(record->etxData);
    record->etxData = NULL;
    DeleteButton(record->btnData);
    record->btnData = NULL;
    record->control = NULL;
    return noErr;
}

/* ---- helpers ----------------------------------------------------------------------------- */

/* The kinds whose clicks are reported. */
static Boolean IsButtonKind(PDEControlKind kind)
{
    switch (kind) {
    case kPDEControlKindPushButton:
    case kPDEControlKindLittleArrows:
    case kPDEControlKindCheckBox:
    case kPDEControlKindPopupButton:
    case kPDEControlKindRadioGroup:
    case kPDEControlKindRoundButton:
    case kPDEControlKindRadioButton:
    case kPDEControlKindSlider:
        return true;
    default:
        return false;
    }
}

/* A click on the control: reported, and left to the control's standard handling. */
static OSStatus BtnControlMainEvent(EventHandlerCallRef call, EventRef event, void *refcon)
{
    (void)call;
    BtnControlData *data = (BtnControlData *)refcon;
    ControlRef control = NULL;
    if (data != NULL && data->callback != NULL &&
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) ==
            noErr &&
        control != NULL)
        data->callback(control, event, data->refcon);
    return eventNotHandledErr;
}

/* A step of little arrows: one up for the up part, one down for any other (the control keeps
 * the value within its range), then reported without an event. */
static void BtnLittleArrowAction(ControlRef control, ControlPartCode part)
{
    BtnControlData *data = NULL;
    if (GetControlProperty(control, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof data, NULL,
                           &data) != noErr ||
        data == NULL)
        return;
    SInt32 value = GetControl32BitValue(control);
    SetControl32BitValue(control, part == kControlUpButtonPart ? value + 1 : value - 1);
    if (data->callback != NULL)
        data->callback(control, NULL, data->refcon);
}

/* Typed or pasted text: the standard handling inserts it; a change of the text is reported. */
static OSStatus EtxControlMainEvent(EventHandlerCallRef call, EventRef event, void *refcon)
{
    EtxControlData *data = (EtxControlData *)refcon;
    if (data == NULL)
        return eventNotHandledErr;
    if (GetEventClass(event) == kEventClassCommand) {
        HICommand command;
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) !=
                noErr ||
            command.commandID != kHICommandPaste)
            return eventNotHandledErr;
    }
    CFStringRef before = NULL;
    CopyEditTextCFString(data->control, &before);
    OSStatus status = CallNextEventHandler(call, event);
    CFStringRef after = NULL;
    CopyEditTextCFString(data->control, &after);
    Boolean changed = before == NULL || after == NULL ? before != after : !CFEqual(before, after);
    if (before != NULL)
        CFRelease(before);
    if (after != NULL)
        CFRelease(after);
    if (changed && data->callback != NULL)
        data->callback(data->control, event, data->refcon);
    return status;
}

/* Removes a button's handler or action and frees its state. */
static void DeleteButton(BtnControlData *data)
{
    if (data == NULL)
        return;
    if (data->handler != NULL)
        RemoveEventHandler(data->handler);
    if (data->handlerUPP != NULL)
        DisposeEventHandlerUPP(data->handlerUPP);
    if (data->actionUPP != NULL) {
        if (IsValidControlHandle(data->control)) {
            SetControlAction(data->control, NULL);
            RemoveControlProperty(data->control, kBtnControlPropertyCreator, kBtnControlPropertyTag);
        }
        DisposeControlActionUPP(data->actionUPP);
    }
    free(data);
}

/* Removes an edit text's handler and frees its state. */
static void DeleteEditText(EtxControlData *data)
{
    if (data == NULL)
        return;
    if (data->handler != NULL)
        RemoveEventHandler(data->handler);
    if (data->handlerUPP != NULL)
        DisposeEventHandlerUPP(data->handlerUPP);
    free(data);
}
