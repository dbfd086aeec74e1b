/*
 * PDECoreWait.h - the wait window with the busy cursor, shown during slow device queries.
 */
#ifndef PDECORE_WAIT_H
#define PDECORE_WAIT_H

#include <Carbon/Carbon.h>

/* The wait window: nib window "Wait" of the core's nib file "Core", its text {'QVCo', 5300}
 * showing "WaitMessage" of the strings table "Core". */
#define kPDECoreWaitNibName "Core"
#define kPDECoreWaitWindowName "Wait"
#define kPDECoreWaitStringsTable "Core"
#define kPDECoreWaitMessageKey "WaitMessage"
#define kPDECoreWaitTextSignature 'QVCo'
#define kPDECoreWaitTextID 5300

/* Shows the wait window over parent (or on the main screen for NULL), in front and selected,
 * and sets the busy (watch) cursor in every case. Returns the window (the caller ends it with
 * WaitMessageEnd), or NULL when it cannot be made. */
WindowRef WaitMessageStart(WindowRef parent);

/* Disposes of the wait window when there is one and sets the arrow cursor. */
void WaitMessageEnd(WindowRef window);

/* The wait indication of one device query: the first start shows a wait window over the
 * front print dialog of this bundle, unless a wait window is already up; the matching end
 * closes it. Starts and ends nest. */
void PDECoreDeviceQueryWaitStart(void);
void PDECoreDeviceQueryWaitEnd(void);

#endif /* PDECORE_WAIT_H */
