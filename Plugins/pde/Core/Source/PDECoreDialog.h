/*
 * PDECoreDialog.h - the generic modal sub-dialog: a record that holds a dialog family's
 * operations and private data, makes the window from a nib when the dialog opens, runs it
 * application-modally, dispatches the standard commands (OK, Cancel, Defaults, Help) to the
 * family, puts the values taken at opening back when the user cancels and saves them into
 * the user preference file when the user confirms.
 *
 * Every sub-dialog of the plug-ins is one CoreDialog; the families themselves (their
 * controls, rules and keys) live in the bundles.
 */
#ifndef PDECORE_DIALOG_H
#define PDECORE_DIALOG_H

#include <Carbon/Carbon.h>

/* How a dialog ended (CoreDialog.result). */
enum {
    kCoreDialogResultNone = 0,
    kCoreDialogResultOK = 1,
    kCoreDialogResultCancel = 2,
    kCoreDialogResultDefault = 3,
    kCoreDialogResultHelp = 4
};

/* Open modes: shown from a pane, the detail set or a print-time pop-up; or the print-time
 * check of the secure-print group. */
enum {
    kCoreDialogOpenNormal = 0,
    kCoreDialogOpenSecurePopup = 1
};

/* What an Open slot answers to have the dialog accepted without being shown. */
enum { kCoreDialogOpenAccepted = 10001 };

/* Reference constant of a window about to be disposed; code that brings windows back in
 * front skips windows that carry it. */
#define kCoreDialogDisposeMarker 'Dsps'

/* The standard commands of a dialog window. */
enum {
    kCoreDialogCommandOK = 'ok  ',
    kCoreDialogCommandClose = 'clos',
    kCoreDialogCommandCancel = 'not!',
    kCoreDialogCommandQuit = 'quit',
    kCoreDialogCommandDefault = 'DfLt',
    kCoreDialogCommandHelp = 'HeLp'
};

/* A dialog family's operations. "data" is the family's private data, "window" the dialog's
 * window while it is open and NULL otherwise. Every slot may be NULL; the driver's answer for
 * a missing slot is stated at each operation below. */
typedef OSStatus (*CoreDialogCreateDataProc)(void **data, PMPrintSession session);
typedef OSStatus (*CoreDialogDeleteDataProc)(void *data);
typedef OSStatus (*CoreDialogOpenProc)(void *data, WindowRef window, SInt32 openMode);
typedef OSStatus (*CoreDialogCloseProc)(void *data, WindowRef window);
typedef OSStatus (*CoreDialogUpdateProc)(void *data, WindowRef window);
typedef OSStatus (*CoreDialogOnOKProc)(void *data, WindowRef window);
typedef void (*CoreDialogOnResetProc)(void *data, WindowRef window);
typedef void (*CoreDialogShowHelpProc)(void *data, WindowRef window);
typedef OSStatus (*CoreDialogSaveDataProc)(void *data, WindowRef window, CFMutableDictionaryRef dictionary,
                                           SInt32 saveMode);
typedef OSStatus (*CoreDialogLoadDataProc)(void *data, WindowRef window, CFDictionaryRef dictionary,
                                           SInt32 saveMode);
typedef OSStatus (*CoreDialogGetTitleProc)(void *data, CFStringRef *title);
typedef OSStatus (*CoreDialogGetSummaryProc)(void *data, CFMutableArrayRef titles, CFMutableArrayRef values,
                                             SInt32 summaryMode);
typedef Boolean (*CoreDialogIsSavedProc)(void *data);

typedef struct CoreDialogVTable {
    CoreDialogCreateDataProc CreateData; /* 0 */
    CoreDialogDeleteDataProc DeleteData; /* 1 */
    CoreDialogOpenProc Open;             /* 2: non-zero stops the opening */
    CoreDialogCloseProc Close;           /* 3: non-zero keeps the dialog open */
    CoreDialogUpdateProc Update;         /* 4: the family's own refresh; never called here */
    CoreDialogOnOKProc OnOK;             /* 5: non-zero keeps the dialog open after OK */
    CoreDialogOnResetProc OnReset;       /* 6: the Defaults command */
    CoreDialogShowHelpProc ShowHelp;     /* 7: the Help command */
    CoreDialogSaveDataProc SaveData;     /* 8 */
    CoreDialogLoadDataProc LoadData;     /* 9 */
    CoreDialogGetTitleProc GetTitle;     /* 10: a new string owned by the caller */
    CoreDialogGetSummaryProc GetSummary; /* 11 */
    CoreDialogIsSavedProc IsSaved;       /* 12 */
} CoreDialogVTable;

/* What a family's QueryInterface function returns. */
typedef const CoreDialogVTable *(*CoreDialogQueryInterfaceProc)(void);

/* Summary modes of GetSummary: the print dialog's (and the Vividry plug-in's) summary, the
 * detail set, the detail view. */
enum {
    kCoreDialogSummaryPrintDialog = 0,
    kCoreDialogSummaryDetailSet = 1,
    kCoreDialogSummaryDetailView = 2
};

typedef struct CoreDialog {
    const CoreDialogVTable *vtable;  /* 1 */
    void *data;                      /* 2: from CreateData, freed by DeleteData */
    WindowRef window;                /* 3: while open, else NULL */
    SInt16 result;                   /* 4: kCoreDialogResult...; kept after closing */
    CFStringRef nibName;             /* 5: owned */
    CFStringRef windowName;          /* 6: owned */
    CFMutableDictionaryRef snapshot; /* 7: values at opening, owned while open */
    EventHandlerUPP commandUPP;      /* 8: owned while open */
    PMPrintSession session;          /* 9 */
} CoreDialog;

/* Makes a closed dialog of the family: the names are copied and the family's CreateData runs
 * with the session. *outDialog gets the record (free it with CoreDialogDeleteData) whatever
 * CreateData answered. Returns CreateData's status (0 without the slot); -50 for a NULL out
 * pointer, name or table, or a name that cannot be copied; -108 when memory is short. The
 * type ID is not kept. */
OSStatus CoreDialogCreateDataArgument(CoreDialog **outDialog, UInt32 dialogTypeID, CFStringRef nibName,
                                      CFStringRef windowName, const CoreDialogVTable *vtable,
                                      PMPrintSession session);

/* Closes the dialog when it is open (as a cancel, without asking the family), runs the
 * family's DeleteData and frees the record. Returns DeleteData's status (0 without data or
 * slot), -50 for NULL. */
OSStatus CoreDialogDeleteData(CoreDialog *dialog);

/* Whether the dialog's window exists (false for NULL). */
Boolean CoreDialogIsOpen(const CoreDialog *dialog);

/* Opens the dialog and runs it modally; returns when its window has been closed. Returns 0
 * (also when it was already open, which changes nothing), kCoreDialogOpenAccepted when the
 * family accepted it without showing it, the nib loader's status or the Open slot's failure;
 * -50 for NULL. The way it ended is in dialog->result. */
OSStatus CoreDialogOpenArgument(CoreDialog *dialog, SInt32 openMode, CFStringRef windowTitle,
                                PMPrintSession session);

/* Closes the open dialog: a refusing Close slot keeps it open (its status is returned); on
 * Cancel the values taken at opening are put back; on OK the values are saved into the user
 * preference file, which is written. Then the window is disposed of. Returns 0; nothing
 * happens for a dialog that is closed; -50 for NULL. */
OSStatus CoreDialogClose(CoreDialog *dialog);

/* The family's SaveData and LoadData with the current window (NULL while closed). The slot's
 * status, 0 without the slot, -50 for NULL. */
OSStatus CoreDialogSaveData(CoreDialog *dialog, CFMutableDictionaryRef dictionary, SInt32 saveMode);
OSStatus CoreDialogLoadData(CoreDialog *dialog, CFDictionaryRef dictionary, SInt32 saveMode);

/* The family's title (a new string, the caller releases it). The slot's status; -1 without
 * the slot; -50 for a NULL dialog or out pointer. */
OSStatus CoreDialogGetTitle(CoreDialog *dialog, CFStringRef *title);

/* The family's summary lines appended to the arrays. The slot's status, 0 without the slot,
 * -50 for NULL. */
OSStatus CoreDialogGetSummary(CoreDialog *dialog, CFMutableArrayRef titles, CFMutableArrayRef values,
                              SInt32 summaryMode);

/* Whether the family counts its values as kept (false without the slot or for NULL). */
Boolean CoreDialogIsSaved(CoreDialog *dialog);

/* The window's command handler: handles the standard commands of a 'cmds' process-command
 * event. Returns 0 when handled, -9874 for any other event or command. */
OSStatus CoreDialogCommandEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData);

#endif /* PDECORE_DIALOG_H */
