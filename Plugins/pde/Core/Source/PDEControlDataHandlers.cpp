/*
 * PDEControlDataHandlers.cpp - binds a record's control to the core's custom controls
 * (PDECoreCustomControls.h), so that its changes reach PDEControlOnChanged: a click on a
 * button kind (the control-hit event, never consumed), a step of little arrows (value moved by
 * one first), and text that an edit text accepted after its text rule filtered it.
 */
#include "PDEControlData.h"

#include "PDECoreCustomControls.h"

static Boolean IsButtonKind(PDEControlKind kind);

/*
 * PDEControlDataInstallHandlers() - binds the record to its control and prepares the control
 * by kind (see the header). The record owns the handler state. Returns 0, -50 for a NULL
 * record or control, -108 when the state cannot be made, or the platform's failure to bind
 * it (in both failures the record keeps no state and no control).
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
        if (!EtxControlCreateData(&record->etxData, record->textInfo)) {
            status = memFullErr;
            goto done;
        }
        status = EtxControlPrepareControl(record->etxData, control, record->kind, PDEControlOnChanged, record);
    } else if (IsButtonKind(record->kind)) {
        if (!BtnControlCreateData(&record->btnData)) {
            status = memFullErr;
            goto done;
        }
        status = BtnControlPrepareControl(record->btnData, control, record->kind, PDEControlOnChanged, record);
    }

done:
    if (status != noErr)
        PDEControlDataDisposeHandlers(record);
    return status;
}

/*
 * PDEControlDataDisposeHandlers() - removes the handlers, frees their state and forgets the
 * control. Returns 0 (also for NULL).
 */
OSStatus PDEControlDataDisposeHandlers(PDEControlData *record)
{
    if (record == NULL)
        return noErr;
    EtxControlDeleteData(record->etxData);
    record->etxData = NULL;
    BtnControlDeleteData(record->btnData);
    record->btnData = NULL;
    record->control = NULL;
    return noErr;
}

/* ---- helpers ----------------------------------------------------------------------------- */

/* Whether the kind's clicks are reported (little arrows step their value first). */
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
