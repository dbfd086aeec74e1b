/*
 * PrintPositionDialog.h - the print-position dialog's operations and the plain functions of
 * its stored choice, so that tables of cases reach them without a window.
 */
#ifndef PRINT_POSITION_DIALOG_H
#define PRINT_POSITION_DIALOG_H

#include <Carbon/Carbon.h>

#include "PDECoreDialog.h"

SInt32 PrintPositionCodeForText(CFStringRef text);
CFStringRef PrintPositionSummaryKey(CFStringRef custom, Boolean positionOff);
OSStatus PrintPositionValueCompareTicket(PMPrintSession session, CFStringRef sourceKey, CFStringRef targetKey,
                                         CFStringRef *value);
OSStatus PrintPositionWindowPictImageEventHandler(EventHandlerCallRef call, EventRef event, void *userData);
const CoreDialogVTable *PrintPosition1MDlgQueryInterface(void);

#endif /* PRINT_POSITION_DIALOG_H */
