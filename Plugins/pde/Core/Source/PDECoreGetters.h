/*
 * PDECoreGetters.h - reads of a print dialog's context by its print session. Without a
 * context each gives NULL, 0 or false.
 */
#ifndef PDECORE_GETTERS_H
#define PDECORE_GETTERS_H

#include <Carbon/Carbon.h>

WindowRef PDECoreGetRootWindowArgument(PMPrintSession session);
ControlRef PDECoreGetUserPaneArgument(PMPrintSession session);
/* The supported model's job-ticket key (a constant; not retained). */
CFStringRef PDECoreGetPPDProductNameArgument(PMPrintSession session);
/* The printer identifier, i.e. the print queue's name (not retained). */
CFStringRef PDECoreGetPrintQueueNameArgument(PMPrintSession session);
Boolean PDECoreIsInitializedArgument(PMPrintSession session);
Boolean PDECoreIsEmbededArgument(PMPrintSession session);
Boolean PDECoreIsOpenPDEArgument(PMPrintSession session);
Boolean PDECoreIsPrintedArgument(PMPrintSession session);
/* True when key is not NULL and the customisation file's encryption targets hold an equal
 * string (exact comparison). */
Boolean PDECoreIsEncryptionTargetArgument(CFStringRef key, PMPrintSession session);
SInt32 PDECoreGetEncryptionTypeArgument(PMPrintSession session);
SInt32 PDECoreGetEncryptionKeyIDArgument(PMPrintSession session);
SInt32 PDECoreGetEncryptionModelIDArgument(PMPrintSession session);

/* True when the bundle's stamp in the user (administrator) preference file is later, as an
 * unsigned number, than the one the context last wrote or read. */
Boolean PDECoreIsUserPListUpdated(PMPrintSession session);
Boolean PDECoreIsAdminPListUpdated(PMPrintSession session);
/* Sets the context's stamp to the file's and returns it (0 without a context or stamp). */
UInt32 PDECoreSyncUserPListTimeStamp(PMPrintSession session);
UInt32 PDECoreSyncAdminPListTimeStamp(PMPrintSession session);

#endif /* PDECORE_GETTERS_H */
