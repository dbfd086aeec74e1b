/*
 * PDECoreDialog.cpp - the generic modal sub-dialog.
 *
 * A dialog is closed (no window) or open (window, snapshot and command handler exist, and the
 * application-modal loop runs inside CoreDialogOpenArgument). The snapshot is the family's
 * SaveData of mode 1 taken at opening; a cancel loads it back through LoadData of mode 1.
 */
#include "PDECoreDialog.h"

#include <stdlib.h>

#include "PDECoreContext.h"
#include "PDECorePreferences.h"
#include "PDECoreWindowUtil.h"

/* The one event the dialog window's handler watches. */
static const EventTypeSpec kDialogCommandEvents[] = {{kEventClassCommand, kEventCommandProcess}};
#define kDialogCommandEventCount ((ItemCount)(sizeof(kDialogCommandEvents) / sizeof(kDialogCommandEvents[0])))

/* Status of a failing helper. */
#define kCoreDialogNoSlot (-1)

static void DisposeDialogWindow(CoreDialog *dialog);
static void DropSnapshot(CoreDialog *dialog);
static void ForceClose(CoreDialog *dialog);
static WindowRef RootWindowOfSession(PMPrintSession session);

/*
 * CoreDialogCreateDataArgument() - makes the record (zeroed), stores the table and copies of
 * both names, runs CreateData and hands the record out whatever CreateData answered. Returns
 * CreateData's status; -50 for bad arguments or a failed name copy, -108 when the record
 * cannot be allocated. The caller owns the record (CoreDialogDeleteData).
 */
OSStatus CoreDialogCreateDataArgument(CoreDialog **outDialog, UInt32 dialogTypeID, CFStringRef nibName,
                                      CFStringRef windowName, const CoreDialogVTable *vtable,
                                      PMPrintSession session)
{
    (void)dialogTypeID;
    if (outDialog == NULL || nibName == NULL || windowName == NULL || vtable == NULL)
        return paramErr;

    CoreDialog *dialog = (CoreDialog *)calloc(1, sizeof(CoreDialog));
    if (dialog == NULL)
        return memFullErr;
    dialog->vtable = vtable;
    dialog->nibName = CFStringCreateCopy(kCFAllocatorDefault, nibName);
    dialog->windowName = CFStringCreateCopy(kCFAllocatorDefault, windowName);
    if (dialog->nibName == NULL || dialog->windowName == NULL) {
        if (dialog->nibName != NULL)
            CFRelease(dialog->nibName);
        if (dialog->windowName != NULL)
            CFRelease(dialog->windowName);
        free(dialog);
        return paramErr;
    }
    dialog->result = kCoreDialogResultNone;

    OSStatus status = noErr;
    if (vtable->CreateData != NULL)
        status = vtable->CreateData(&dialog->data, session);

    dialog->session = session;
    *outDialog = dialog;
    return status;
}

/*
 * CoreDialogDeleteData() - closes an open dialog as a cancel without asking the family (this
 * only happens when the print dialog goes away under it), runs DeleteData on the private data
 * and frees the record and its names. Returns DeleteData's status (0 without data or slot),
 * -50 for NULL.
 */
OSStatus CoreDialogDeleteData(CoreDialog *dialog)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->window != NULL) {
        dialog->result = kCoreDialogResultCancel;
        ForceClose(dialog);
    }
    OSStatus status = noErr;
    if (dialog->data != NULL && dialog->vtable != NULL && dialog->vtable->DeleteData != NULL)
        status = dialog->vtable->DeleteData(dialog->data);
    dialog->data = NULL;
    if (dialog->nibName != NULL)
        CFRelease(dialog->nibName);
    if (dialog->windowName != NULL)
        CFRelease(dialog->windowName);
    free(dialog);
    return status;
}

/*
 * CoreDialogIsOpen() - whether the dialog has a window (false for NULL).
 */
Boolean CoreDialogIsOpen(const CoreDialog *dialog)
{
    return dialog != NULL && dialog->window != NULL;
}

/*
 * CoreDialogOpenArgument() - makes the window from the nib, lets the family prepare it, takes
 * the snapshot, installs the command handler, places the window over the print dialog, shows
 * it and runs its modal loop until CoreDialogClose quits it. Returns 0; 0 at once for an open
 * dialog; kCoreDialogOpenAccepted when the family accepts without showing (result OK, window
 * disposed unshown); the nib loader's or the Open slot's failure (dialog closed, result none);
 * -50 for NULL.
 */
OSStatus CoreDialogOpenArgument(CoreDialog *dialog, SInt32 openMode, CFStringRef windowTitle,
                                PMPrintSession session)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->window != NULL)
        return noErr;

    const CoreDialogVTable *vtable = dialog->vtable;
    dialog->result = kCoreDialogResultNone;

    WindowRef window = NULL;
    OSStatus status = MyCreateWindowFromNib(dialog->nibName, dialog->windowName, &window);
    if (status != noErr)
        return status;
    if (window == NULL)
        return noErr;
    dialog->window = window;

    if (vtable->Open != NULL) {
        status = vtable->Open(dialog->data, window, openMode);
        if (status == kCoreDialogOpenAccepted) {
            dialog->result = kCoreDialogResultOK;
            DisposeDialogWindow(dialog);
            return kCoreDialogOpenAccepted;
        }
        if (status != noErr) {
            DisposeDialogWindow(dialog);
            return status;
        }
    }

    dialog->snapshot = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
    if (dialog->snapshot != NULL && vtable->SaveData != NULL)
        vtable->SaveData(dialog->data, window, dialog->snapshot, kSaveModeTicket);

    dialog->commandUPP = NewEventHandlerUPP(CoreDialogCommandEvent);
    if (dialog->commandUPP != NULL)
        InstallWindowEventHandler(window, dialog->commandUPP, kDialogCommandEventCount, kDialogCommandEvents, dialog,
                                  NULL);

    AutoAdjustWindowBounds(window, RootWindowOfSession(session));
    if (windowTitle != NULL)
        SetWindowTitleWithCFString(window, windowTitle);
    ShowWindow(window);
    BringToFront(window);
    SelectWindow(window);

    RunAppModalLoopForWindow(window);

    /* The loop also ends when the user's input runs out while the family refuses to close;
     * the dialog is then closed as a cancel so that its window does not outlive the loop. */
    if (dialog->window == window) {
        dialog->result = kCoreDialogResultCancel;
        ForceClose(dialog);
    }
    return noErr;
}

/*
 * CoreDialogClose() - asks the family (a non-zero Close answer keeps the dialog open and is
 * returned); puts the snapshot back on Cancel; on OK saves into the user preference file and
 * writes it; then clears the focus, quits the modal loop and disposes of the handler and the
 * window. Returns 0; 0 and nothing done for a closed dialog; -50 for NULL.
 */
OSStatus CoreDialogClose(CoreDialog *dialog)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->window == NULL)
        return noErr;

    const CoreDialogVTable *vtable = dialog->vtable;
    WindowRef window = dialog->window;
    if (vtable->Close != NULL) {
        OSStatus status = vtable->Close(dialog->data, window);
        if (status != noErr)
            return status;
    }

    CFMutableDictionaryRef userDictionary = CreateUserPListDictionaryArgument(dialog->session);
    if (dialog->snapshot != NULL && dialog->result == kCoreDialogResultCancel && vtable->LoadData != NULL)
        vtable->LoadData(dialog->data, window, dialog->snapshot, kSaveModeTicket);
    DropSnapshot(dialog);

    if (userDictionary != NULL) {
        if (dialog->result == kCoreDialogResultOK) {
            if (vtable->SaveData != NULL)
                vtable->SaveData(dialog->data, window, userDictionary, kSaveModeUserPlist);
            WriteUserPlistDictionaryArgument(dialog->session, userDictionary);
        }
        CFRelease(userDictionary);
    }

    DisposeDialogWindow(dialog);
    return noErr;
}

/*
 * CoreDialogSaveData() - the family's SaveData with the current window. The slot's status, 0
 * without it, -50 for NULL.
 */
OSStatus CoreDialogSaveData(CoreDialog *dialog, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->vtable->SaveData == NULL)
        return noErr;
    return dialog->vtable->SaveData(dialog->data, dialog->window, dictionary, saveMode);
}

/*
 * CoreDialogLoadData() - the family's LoadData with the current window. The slot's status, 0
 * without it, -50 for NULL.
 */
OSStatus CoreDialogLoadData(CoreDialog *dialog, CFDictionaryRef dictionary, SInt32 saveMode)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->vtable->LoadData == NULL)
        return noErr;
    return dialog->vtable->LoadData(dialog->data, dialog->window, dictionary, saveMode);
}

/*
 * CoreDialogGetTitle() - the family's title into *title (a new string the caller releases,
 * or NULL). The slot's status, -1 without it, -50 for a NULL dialog or out pointer.
 */
OSStatus CoreDialogGetTitle(CoreDialog *dialog, CFStringRef *title)
{
    if (dialog == NULL || title == NULL)
        return paramErr;
    *title = NULL;
    if (dialog->vtable->GetTitle == NULL)
        return kCoreDialogNoSlot;
    return dialog->vtable->GetTitle(dialog->data, title);
}

/*
 * CoreDialogGetSummary() - the family's summary lines appended to the caller's arrays. The
 * slot's status, 0 without it, -50 for NULL.
 */
OSStatus CoreDialogGetSummary(CoreDialog *dialog, CFMutableArrayRef titles, CFMutableArrayRef values,
                              SInt32 summaryMode)
{
    if (dialog == NULL)
        return paramErr;
    if (dialog->vtable->GetSummary == NULL)
        return noErr;
    return dialog->vtable->GetSummary(dialog->data, titles, values, summaryMode);
}

/*
 * CoreDialogIsSaved() - the family's IsSaved answer; false without the slot or for NULL.
 */
Boolean CoreDialogIsSaved(CoreDialog *dialog)
{
    if (dialog == NULL || dialog->vtable->IsSaved == NULL)
        return false;
    return dialog->vtable->IsSaved(dialog->data);
}

/*
 * CoreDialogCommandEvent() - the dialog window's command handler. OK records the result and
 * closes unless OnOK refuses; Close, Cancel and Quit record Cancel and close; Defaults and
 * Help record their result and run OnReset or ShowHelp, leaving the dialog open. Returns 0
 * for these commands, -9874 for anything else.
 */
OSStatus CoreDialogCommandEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData)
{
    (void)nextHandler;
    CoreDialog *dialog = (CoreDialog *)userData;
    if (dialog == NULL || event == NULL || GetEventClass(event) != kEventClassCommand ||
        GetEventKind(event) != kEventCommandProcess)
        return eventNotHandledErr;

    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) !=
        noErr)
        return eventNotHandledErr;

    const CoreDialogVTable *vtable = dialog->vtable;
    switch (command.commandID) {
    case kCoreDialogCommandOK:
        dialog->result = kCoreDialogResultOK;
        if (vtable->OnOK != NULL && vtable->OnOK(dialog->data, dialog->window) != noErr)
            return noErr;
        CoreDialogClose(dialog);
        return noErr;
    case kCoreDialogCommandClose:
    case kCoreDialogCommandCancel:
    case kCoreDialogCommandQuit:
        dialog->result = kCoreDialogResultCancel;
        CoreDialogClose(dialog);
        return noErr;
    case kCoreDialogCommandDefault:
        dialog->result = kCoreDialogResultDefault;
        if (vtable->OnReset != NULL)
            vtable->OnReset(dialog->data, dialog->window);
        return noErr;
    case kCoreDialogCommandHelp:
        dialog->result = kCoreDialogResultHelp;
        if (vtable->ShowHelp != NULL)
            vtable->ShowHelp(dialog->data, dialog->window);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

/*
 * DisposeDialogWindow() - ends the window's life: clears its focus, quits its modal loop when
 * one runs, disposes of the command handler function, marks the window for disposal and
 * disposes of it; the dialog is closed afterwards.
 */
static void DisposeDialogWindow(CoreDialog *dialog)
{
    WindowRef window = dialog->window;
    if (window == NULL)
        return;
    ClearKeyboardFocus(window);
    QuitAppModalLoopForWindow(window);
    if (dialog->commandUPP != NULL)
        DisposeEventHandlerUPP(dialog->commandUPP);
    dialog->commandUPP = NULL;
    SetWRefCon(window, (SRefCon)kCoreDialogDisposeMarker);
    DisposeWindow(window);
    dialog->window = NULL;
}

/*
 * DropSnapshot() - releases the snapshot taken at opening, if any.
 */
static void DropSnapshot(CoreDialog *dialog)
{
    if (dialog->snapshot != NULL)
        CFRelease(dialog->snapshot);
    dialog->snapshot = NULL;
}

/*
 * ForceClose() - closes an open dialog without asking the family: on Cancel the snapshot is
 * put back; nothing is saved into the user preference file.
 */
static void ForceClose(CoreDialog *dialog)
{
    const CoreDialogVTable *vtable = dialog->vtable;
    if (dialog->snapshot != NULL && dialog->result == kCoreDialogResultCancel && vtable->LoadData != NULL)
        vtable->LoadData(dialog->data, dialog->window, dialog->snapshot, kSaveModeTicket);
    DropSnapshot(dialog);
    DisposeDialogWindow(dialog);
}

/*
 * RootWindowOfSession() - the print dialog's window of the session's context (borrowed), or
 * NULL when the session has no context.
 */
static WindowRef RootWindowOfSession(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->rootWindow : NULL;
}
