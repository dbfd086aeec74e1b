/*
 * PDECoreLifeCycle.h - what the core does for each print-dialog-extension call: Prologue,
 * Initialize, Sync, GetSummaryText, Open, Close and Terminate.
 */
#ifndef PDECORE_LIFECYCLE_H
#define PDECORE_LIFECYCLE_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

/* Size limits of the pane that Prologue reports. */
enum {
    kPDECorePaneMaxWidth = 486,
    kPDECorePaneMaxHeight = 410
};

OSStatus PDECoreOnPrologue(PDECoreContext *context, OSType *creator, CFStringRef *userOptionKind,
                           CFStringRef *title, UInt32 *maxH, UInt32 *maxV);
OSStatus PDECoreOnInitialize(PDECoreContext *context, UInt32 *flags, void *extensionRef,
                             ControlRef parentUserPane, PMPrintSession session);
OSStatus PDECoreOnSync(PDECoreContext *context, PMPrintSession session, Boolean reinitialize);
OSStatus PDECoreOnGetSummaryText(PDECoreContext *context, CFArrayRef *titles, CFArrayRef *values);
OSStatus PDECoreOnOpen(PDECoreContext *context);
OSStatus PDECoreOnClose(PDECoreContext *context);
OSStatus PDECoreOnTerminate(PDECoreContext *context);

/* The bundle's creator code (also the ControlID signature of its controls) and its
 * user-option kind, by bundle name; 0 and NULL for a name the core does not know. */
OSType PDECoreGetBundleCreatorCode(CFStringRef bundleName);
CFStringRef PDECoreGetBundleUserOptionKind(CFStringRef bundleName);

#endif /* PDECORE_LIFECYCLE_H */
