/*
 * Dialogs.h - application-modal loops and standard alerts.
 *
 * RunAppModalLoopForWindow makes the window modal and takes user actions from the input source
 * (PlatformUI.h), dispatching each as the events a person would cause, until
 * QuitAppModalLoopForWindow is called for the window. When the input runs out, the loop ends
 * as a cancel: the window gets a 'cmds' kEventCommandProcess event with kHICommandCancel, and
 * if its loop still runs it is quit. While a window is modal, actions reach only that window
 * and the windows in front of it.
 *
 * A standard alert is a window of its own (its controls: the message {'alrt', 10}, the
 * explanation {'alrt', 11}, the buttons {'alrt', 1}, {'alrt', 2}, {'alrt', 3} and the help
 * button {'alrt', 4}). RunStandardAlert shows it, gives the filter an activate event, and then
 * one event record per user action: "answer N" and a click on a button are a mouse-down on
 * button N, "key ..." a key-down with the character code and modifiers, "activate" a
 * deactivate and an activate event. The filter may end the alert (true with the item); else
 * the standard handling ends it with the clicked button, with the default button for Return
 * or Enter, and with the cancel button for Escape or Command-period. When the input runs out,
 * the alert ends with its cancel button, or its default button when it has none. The alert is
 * disposed when RunStandardAlert returns.
 */
#ifndef PLATFORM_HITOOLBOX_DIALOGS_H
#define PLATFORM_HITOOLBOX_DIALOGS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/Controls.h>

PLATFORM_EXTERN_C_BEGIN

/* ---- application-modal loops ----------------------------------------------------------- */

/* Runs the loop described above; noErr when quit, paramErr for a bad window. */
PLATFORM_EXPORT OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
/* Ends the window's running loop after the current event; windowNoAppModalStateErr when the
 * window runs none. */
PLATFORM_EXPORT OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);
PLATFORM_EXPORT OSStatus BeginAppModalStateForWindow(WindowRef inWindow);
PLATFORM_EXPORT OSStatus EndAppModalStateForWindow(WindowRef inWindow);

/* ---- dialogs and alerts ---------------------------------------------------------------- */

typedef SInt16 DialogItemIndex;
typedef SInt16 DialogItemType;
typedef SInt16 AlertType;
enum {
    kAlertStopAlert = 0,
    kAlertNoteAlert = 1,
    kAlertCautionAlert = 2,
    kAlertPlainAlert = 3
};

enum {
    kAlertStdAlertOKButton = 1,
    kAlertStdAlertCancelButton = 2,
    kAlertStdAlertOtherButton = 3,
    kAlertStdAlertHelpButton = 4
};

enum {
    kStdOkItemIndex = 1,
    kStdCancelItemIndex = 2,
    ok = 1,
    cancel = 2
};

enum { kStdCFStringAlertVersionOne = 1 };
enum {
    kWindowDefaultPosition = 0,
    kWindowAlertPositionParentWindowScreen = 0x700A
};

/* A button text of this value stands for the standard text ("OK", "Cancel", "Don't Save"). */
#define kAlertDefaultOKText ((CFStringRef)(intptr_t)-1)
#define kAlertDefaultCancelText ((CFStringRef)(intptr_t)-1)
#define kAlertDefaultOtherText ((CFStringRef)(intptr_t)-1)

typedef struct AlertStdCFStringAlertParamRec {
    UInt32 version;
    Boolean movable;
    Boolean helpButton;
    CFStringRef defaultText; /* button 1; NULL: kAlertDefaultOKText */
    CFStringRef cancelText;  /* button 2; NULL: no such button */
    CFStringRef otherText;   /* button 3; NULL: no such button */
    SInt16 defaultButton;    /* the button for Return and Enter */
    SInt16 cancelButton;     /* the button for Escape; 0 none */
    UInt16 position;
    OptionBits flags;
} AlertStdCFStringAlertParamRec;
typedef AlertStdCFStringAlertParamRec *AlertStdCFStringAlertParamPtr;

/* Defaults: not movable, no help button, the standard OK text, no cancel or other button,
 * default button 1, no cancel button. paramErr for another version. */
PLATFORM_EXPORT OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamPtr param, UInt32 version);
/* Makes the alert (hidden until it runs); error and explanation are copied (explanation may
 * be NULL); param NULL means the defaults. Owned by the caller until RunStandardAlert, which
 * disposes of it. */
PLATFORM_EXPORT OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                                             const AlertStdCFStringAlertParamRec *param, DialogRef *outAlert);

/* A filter sees each event of a modal dialog first; true ends the dialog with *itemHit. */
typedef Boolean (*ModalFilterProcPtr)(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit);
typedef ModalFilterProcPtr ModalFilterUPP;
PLATFORM_EXPORT ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr userRoutine);
PLATFORM_EXPORT void DisposeModalFilterUPP(ModalFilterUPP userUPP);
PLATFORM_EXPORT Boolean InvokeModalFilterUPP(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit,
                                             ModalFilterUPP userUPP);
/* The standard filter: Return or Enter give the default button, Escape or Command-period the
 * cancel button (true); anything else false. */
PLATFORM_EXPORT OSErr GetStdFilterProc(ModalFilterUPP *theProc);
PLATFORM_EXPORT Boolean StdFilterProc(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit);

/* Runs the alert as described above; outItemHit gets the button that ended it. */
PLATFORM_EXPORT OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc, DialogItemIndex *outItemHit);

PLATFORM_EXPORT WindowRef GetDialogWindow(DialogRef dialog);
PLATFORM_EXPORT DialogRef GetDialogFromWindow(WindowRef window);
PLATFORM_EXPORT void DisposeDialog(DialogRef theDialog);
/* The button of item 1-4 of an alert. */
PLATFORM_EXPORT OSErr GetDialogItemAsControl(DialogRef inDialog, DialogItemIndex inItemNo, ControlRef *outControl);
PLATFORM_EXPORT DialogItemIndex GetDialogDefaultItem(DialogRef dialog);
PLATFORM_EXPORT DialogItemIndex GetDialogCancelItem(DialogRef dialog);
PLATFORM_EXPORT OSErr SetDialogDefaultItem(DialogRef theDialog, DialogItemIndex newItem);
PLATFORM_EXPORT OSErr SetDialogCancelItem(DialogRef theDialog, DialogItemIndex newItem);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_DIALOGS_H */
