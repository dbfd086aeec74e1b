/*
 * PDECoreAlert.h - standard alerts tied to a print dialog's context, their event filters, and
 * waiting a number of ticks while events are delivered.
 *
 * While an alert runs, the context of its session records the alert's window (alertWindow),
 * so that the print dialog's activation can bring it back to the front. The record is cleared
 * when the alert ends, whatever ended it, and when the alert could not be run.
 */
#ifndef PDECORE_ALERT_H
#define PDECORE_ALERT_H

#include <Carbon/Carbon.h>

/* Ticks a button stays highlighted when a key pressed it. */
#define kPDECoreHiliteTicks 30

/* Characters of the alert keys. */
enum {
    kPDECoreKeyEnter = 3,
    kPDECoreKeyReturn = 13,
    kPDECoreKeyEscape = 27,
    kPDECoreKeyPeriod = '.'
};

/* Shows a standard alert and waits for its answer.
 *   alertType      0 stop, 1 note, 2 caution, 3 plain
 *   message        the message (required); explanation may be NULL
 *   buttonCount    1 (OK), 2 (OK, Cancel) or 3 (OK, Cancel, other)
 *   defaultButton  1 OK, 2 Cancel, 3 other (the button for Return and Enter)
 *   okText, cancelText, otherText   button texts; NULL or empty for the standard texts
 *   showHelp       adds a help button
 *   session        the print dialog whose context records the alert's window (may be NULL)
 * Returns the number of the button that ended the alert (1, 2 or 3), 0 when it was not shown
 * (bad arguments, or the alert or its filter could not be made). */
SInt16 MyShowAlertArgument(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                           SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                           Boolean showHelp, PMPrintSession session);

/* The same alert with its own rules: Return and Enter always answer 1, Escape and Command-.
 * answer 2, each after highlighting the button; and when the alert is activated or
 * deactivated after another print dialog of this bundle wrote the user preference file, it
 * ends as if cancelled (2). */
SInt16 MyShowAlertForActEvtArgument(SInt16 alertType, CFStringRef message, CFStringRef explanation,
                                    SInt16 buttonCount, SInt16 defaultButton, CFStringRef okText,
                                    CFStringRef cancelText, CFStringRef otherText, Boolean showHelp,
                                    PMPrintSession session);

/* Filter of the plain alert: the platform's standard filter; when it ends the alert, the
 * contexts' record of this alert's window is cleared. True ends the alert with *itemHit. */
Boolean ClearAlertWindowFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit);

/* Filter of the alert with key and activation rules: DetectActivateDialogFilter, clearing the
 * record as above when it ends the alert. */
Boolean ClearAlertWindowForActEvtFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit);

/* The key and activation rules (see MyShowAlertForActEvtArgument). True ends the alert with
 * *itemHit; false lets the event take its normal course. */
Boolean DetectActivateDialogFilter(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit);

/* Highlights the button of item (1-3) for kPDECoreHiliteTicks ticks (WaitTime), then takes
 * the highlight off. Nothing for an item the dialog does not have. */
void HiliteKeyDownItem(DialogRef dialog, DialogItemIndex item);

/* Waits ticks (1/60 s), delivering the events of the queue meanwhile. Returns the tick count
 * at the end. */
UInt32 WaitTime(UInt32 ticks);

#endif /* PDECORE_ALERT_H */
