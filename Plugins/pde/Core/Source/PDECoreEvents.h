/*
 * PDECoreEvents.h - the core's handler of the print dialog's events: the print and preview
 * commands, the refused-print command 'PCan', keys, clicks and the hits of the dialog's Print
 * and Cancel buttons and of the frame's buttons; the print-time check; and the arrow-key
 * scrolling of the detail lists.
 */
#ifndef PDECORE_EVENTS_H
#define PDECORE_EVENTS_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

/* Commands the handler watches. */
enum {
    kPDECoreCommandPreview = 'prvw',    /* the print dialog's preview */
    kPDECoreCommandPrintCancel = 'PCan' /* a print refused by one bundle's OnOK */
};

/* ControlID signature of the print dialog's own controls. */
#define kPDECorePrintDialogSignature 'pdlg'

/* Input modes kept in the context: what the last key or click was. */
enum {
    kPDECoreInputNone = 0,
    kPDECoreInputKeyboard = 1,
    kPDECoreInputMouse = 2
};

/* ControlIDs of the data browsers that the arrow keys scroll (any signature). */
enum {
    kPDECoreDetailBrowserID = 2001,
    kPDECoreDetailSetBrowserID = 2901
};

/* Result of a print-time check that refused the print. */
enum { kPDECoreOKRefused = -50 };

OSStatus PDECoreMainEventHandler(EventHandlerCallRef nextHandler, EventRef event, void *userData);
OSStatus PDECoreOnOK(PDECoreContext *context);
OSStatus PDECoreDataBrowserKeybordEvent(ControlRef browser, UInt8 charCode);

/* The event-handler function that all handlers of the context share, made on first use and
 * kept in the context (disposed when the context is released); NULL for a NULL context. */
EventHandlerUPP PDECoreGetMainEventHandlerUPP(PDECoreContext *context);

#endif /* PDECORE_EVENTS_H */
