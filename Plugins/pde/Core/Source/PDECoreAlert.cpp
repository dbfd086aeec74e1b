/*
 * PDECoreAlert.cpp - standard alerts with the context's record of the alert window, the two
 * alert filters, key highlighting and WaitTime.
 */
#include "PDECoreAlert.h"

#include "PDECoreCFUtil.h"
#include "PDECoreContext.h"
#include "PDECoreGetters.h"

/* Ticks per second of the tick counter. */
#define kPDECoreTicksPerSecond 60.0

static SInt16 RunAlert(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                       SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                       Boolean showHelp, PMPrintSession session, ModalFilterProcPtr filterProc);
static void ClearAlertWindowRecords(WindowRef window);
static PDECoreContext *FindContextOfAlertWindow(WindowRef window);
static Boolean HasItem(DialogRef dialog, DialogItemIndex item);
static Boolean EndWithHilitedButton(DialogRef dialog, DialogItemIndex item, DialogItemIndex *itemHit);

/*
 * MyShowAlertArgument() - the plain alert (standard key handling). Returns the button that
 * ended it, 0 when it was not shown.
 */
SInt16 MyShowAlertArgument(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                           SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                           Boolean showHelp, PMPrintSession session)
{
    return RunAlert(alertType, message, explanation, buttonCount, defaultButton, okText, cancelText, otherText,
                    showHelp, session, ClearAlertWindowFilter);
}

/*
 * MyShowAlertForActEvtArgument() - the alert with the key and activation rules. Returns the
 * button that ended it, 0 when it was not shown.
 */
SInt16 MyShowAlertForActEvtArgument(SInt16 alertType, CFStringRef message, CFStringRef explanation,
                                    SInt16 buttonCount, SInt16 defaultButton, CFStringRef okText,
                                    CFStringRef cancelText, CFStringRef otherText, Boolean showHelp,
                                    PMPrintSession session)
{
    return RunAlert(alertType, message, explanation, buttonCount, defaultButton, okText, cancelText, otherText,
                    showHelp, session, ClearAlertWindowForActEvtFilter);
}

/*
 * ClearAlertWindowFilter() - runs the platform's standard filter; when it ends the alert,
 * clears the record of the alert's window in every context. Returns whether the alert ends.
 */
Boolean ClearAlertWindowFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit)
{
    ModalFilterUPP standard = NULL;

    if (dialog == NULL || event == NULL || itemHit == NULL)
        return false;
    if (GetStdFilterProc(&standard) != noErr || standard == NULL)
        return false;
    Boolean ended = InvokeModalFilterUPP(dialog, event, itemHit, standard);
    if (ended)
        ClearAlertWindowRecords(GetDialogWindow(dialog));
    return ended;
}

/*
 * ClearAlertWindowForActEvtFilter() - runs DetectActivateDialogFilter; when it ends the
 * alert, clears the record of the alert's window in every context. Returns whether the alert
 * ends.
 */
Boolean ClearAlertWindowForActEvtFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit)
{
    Boolean ended = DetectActivateDialogFilter(dialog, event, itemHit);
    if (ended)
        ClearAlertWindowRecords(GetDialogWindow(dialog));
    return ended;
}

/*
 * DetectActivateDialogFilter() - Return or Enter: button 1; Escape or Command-.: button 2
 * (each highlighted first). An activate or deactivate event of an alert recorded in a context
 * whose user preference file another print dialog has written since: button 2 (the only
 * button of a one-button alert). Returns true when the alert ends with *itemHit.
 */
Boolean DetectActivateDialogFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit)
{
    if (dialog == NULL || event == NULL || itemHit == NULL)
        return false;

    switch (event->what) {
    case keyDown:
    case autoKey: {
        unsigned char key = (unsigned char)(event->message & charCodeMask);
        if (key == kPDECoreKeyReturn || key == kPDECoreKeyEnter)
            return EndWithHilitedButton(dialog, kAlertStdAlertOKButton, itemHit);
        if (key == kPDECoreKeyEscape || ((event->modifiers & cmdKey) != 0 && key == kPDECoreKeyPeriod))
            return EndWithHilitedButton(dialog, kAlertStdAlertCancelButton, itemHit);
        return false;
    }
    case activateEvt: {
        PDECoreContext *context = FindContextOfAlertWindow(GetDialogWindow(dialog));
        if (context == NULL || !PDECoreIsUserPListUpdated(context->session))
            return false;
        *itemHit = HasItem(dialog, kAlertStdAlertCancelButton) ? kAlertStdAlertCancelButton : kAlertStdAlertOKButton;
        return true;
    }
    default:
        return false;
    }
}

/*
 * HiliteKeyDownItem() - highlights the item's button, waits kPDECoreHiliteTicks ticks with
 * events delivered, and takes the highlight off again.
 */
void HiliteKeyDownItem(DialogRef dialog, DialogItemIndex item)
{
    ControlRef button = NULL;

    if (dialog == NULL || GetDialogItemAsControl(dialog, item, &button) != noErr || button == NULL)
        return;
    HiliteControl(button, kControlButtonPart);
    WaitTime(kPDECoreHiliteTicks);
    if (IsValidControlHandle(button))
        HiliteControl(button, kControlNoPart);
}

/*
 * WaitTime() - takes events from the queue and delivers them until ticks ticks have passed.
 * Returns the tick count at the end.
 */
UInt32 WaitTime(UInt32 ticks)
{
    UInt32 start = TickCount();
    UInt32 now = start;

    /* Differences stay right when the counter wraps around. */
    while ((now = TickCount()) - start < ticks) {
        EventRef event = NULL;
        EventTimeout timeout = (EventTimeout)(ticks - (now - start)) / kPDECoreTicksPerSecond;
        if (ReceiveNextEvent(0, NULL, timeout, true, &event) == noErr && event != NULL) {
            SendEventToEventTarget(event, GetEventDispatcherTarget());
            ReleaseEvent(event);
        }
    }
    return now;
}

/*
 * RunAlert() - sets up the standard alert (movable; standard texts for NULL or empty button
 * texts; Escape bound to Cancel unless Cancel is the default button), records its window in
 * the session's context while it runs and clears the record afterwards in every case. Returns
 * the button that ended it, 0 when it could not be shown.
 */
static SInt16 RunAlert(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                       SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                       Boolean showHelp, PMPrintSession session, ModalFilterProcPtr filterProc)
{
    AlertStdCFStringAlertParamRec param;
    DialogRef alert = NULL;
    DialogItemIndex hit = 0;

    if (!CFTypeIsValid(message, CFStringGetTypeID()) || buttonCount < 1 || buttonCount > 3 ||
        (explanation != NULL && !CFTypeIsValid(explanation, CFStringGetTypeID())))
        return 0;
    if (defaultButton < 1 || defaultButton > buttonCount)
        defaultButton = kAlertStdAlertOKButton;
    if (GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne) != noErr)
        return 0;

    param.movable = true;
    param.defaultText = CFStringIsEmpty(okText) ? kAlertDefaultOKText : okText;
    if (buttonCount >= 2)
        param.cancelText = CFStringIsEmpty(cancelText) ? kAlertDefaultCancelText : cancelText;
    if (buttonCount == 3)
        param.otherText = CFStringIsEmpty(otherText) ? kAlertDefaultOtherText : otherText;
    param.defaultButton = defaultButton;
    param.cancelButton = buttonCount >= 2 && defaultButton != kAlertStdAlertCancelButton ? kAlertStdAlertCancelButton : 0;
    param.helpButton = showHelp;

    if (CreateStandardAlert(alertType, message, explanation, &param, &alert) != noErr || alert == NULL)
        return 0;
    WindowRef window = GetDialogWindow(alert);

    /* An alert shown while another one of the same print dialog runs records its own window
     * and gives the record back when it ends. */
    WindowRef previous = NULL;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context != NULL) {
        previous = context->alertWindow;
        context->alertWindow = window;
    }

    ModalFilterUPP filter = NewModalFilterUPP(filterProc);
    if (filter == NULL) {
        DisposeDialog(alert);
    } else {
        if (RunStandardAlert(alert, filter, &hit) != noErr)
            hit = 0;
        DisposeModalFilterUPP(filter);
    }

    ClearAlertWindowRecords(window);
    context = PDECoreGetContextArgument(session);
    if (context != NULL && context->alertWindow == NULL)
        context->alertWindow = previous;
    return hit;
}

/*
 * ClearAlertWindowRecords() - clears the alert window recorded in every context of this
 * bundle where it is the given window.
 */
static void ClearAlertWindowRecords(WindowRef window)
{
    if (window == NULL)
        return;
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        PDECoreContext *context = PDECoreGetContextByIndex(i);
        if (context != NULL && context->alertWindow == window)
            context->alertWindow = NULL;
    }
}

/*
 * FindContextOfAlertWindow() - the context whose recorded alert window is window (borrowed),
 * or NULL.
 */
static PDECoreContext *FindContextOfAlertWindow(WindowRef window)
{
    if (window == NULL)
        return NULL;
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        PDECoreContext *context = PDECoreGetContextByIndex(i);
        if (context != NULL && context->alertWindow == window)
            return context;
    }
    return NULL;
}

/*
 * HasItem() - whether the dialog has a button for the item.
 */
static Boolean HasItem(DialogRef dialog, DialogItemIndex item)
{
    ControlRef button = NULL;
    return GetDialogItemAsControl(dialog, item, &button) == noErr && button != NULL;
}

/*
 * EndWithHilitedButton() - when the dialog has the item's button: highlights it, stores the
 * item in *itemHit and returns true; otherwise false (the key takes its normal course).
 */
static Boolean EndWithHilitedButton(DialogRef dialog, DialogItemIndex item, DialogItemIndex *itemHit)
{
    if (!HasItem(dialog, item))
        return false;
    HiliteKeyDownItem(dialog, item);
    *itemHit = item;
    return true;
}
