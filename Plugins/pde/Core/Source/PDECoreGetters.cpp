/*
 * PDECoreGetters.cpp - reads of a print dialog's context by its print session, and the
 * preference-file stamps kept in it.
 */
#include "PDECoreGetters.h"

#include "PDECoreContext.h"
#include "PDECorePreferences.h"

/*
 * PDECoreGetRootWindowArgument() - the print dialog's window (borrowed), or NULL.
 */
WindowRef PDECoreGetRootWindowArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->rootWindow : NULL;
}

/*
 * PDECoreGetUserPaneArgument() - the pane the printing system gave at Initialize (borrowed),
 * or NULL.
 */
ControlRef PDECoreGetUserPaneArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->userPane : NULL;
}

/*
 * PDECoreGetPPDProductNameArgument() - the supported model's job-ticket key (borrowed), or
 * NULL.
 */
CFStringRef PDECoreGetPPDProductNameArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->jobTicketKey : NULL;
}

/*
 * PDECoreGetPrintQueueNameArgument() - the printer identifier (borrowed), or NULL.
 */
CFStringRef PDECoreGetPrintQueueNameArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->printerID : NULL;
}

/*
 * PDECoreIsInitializedArgument() - true once Initialize has created the plug-in's context.
 */
Boolean PDECoreIsInitializedArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && context->initialized;
}

/*
 * PDECoreIsEmbededArgument() - true once the common frame has been built.
 */
Boolean PDECoreIsEmbededArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && context->embedded;
}

/*
 * PDECoreIsOpenPDEArgument() - true while the pane is open.
 */
Boolean PDECoreIsOpenPDEArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && context->open;
}

/*
 * PDECoreIsPrintedArgument() - true after the dialog's print or an allowed preview.
 */
Boolean PDECoreIsPrintedArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && context->printed;
}

/*
 * PDECoreIsEncryptionTargetArgument() - true when key is not NULL and the encryption targets
 * hold an equal string.
 */
Boolean PDECoreIsEncryptionTargetArgument(CFStringRef key, PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (key == NULL || context == NULL || context->encryptTargets == NULL)
        return false;
    CFIndex count = CFArrayGetCount(context->encryptTargets);
    for (CFIndex i = 0; i < count; i++) {
        CFTypeRef target = CFArrayGetValueAtIndex(context->encryptTargets, i);
        if (target != NULL && CFGetTypeID(target) == CFStringGetTypeID() &&
            CFStringCompare((CFStringRef)target, key, (CFStringCompareFlags)0) == kCFCompareEqualTo)
            return true;
    }
    return false;
}

/*
 * PDECoreGetEncryptionTypeArgument() - the model's cipher type (1 AES, 2 DES), or 0.
 */
SInt32 PDECoreGetEncryptionTypeArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->encryptionType : 0;
}

/*
 * PDECoreGetEncryptionKeyIDArgument() - the model's cipher key ID, or 0.
 */
SInt32 PDECoreGetEncryptionKeyIDArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->encryptionKeyID : 0;
}

/*
 * PDECoreGetEncryptionModelIDArgument() - the model's cipher model ID, or 0.
 */
SInt32 PDECoreGetEncryptionModelIDArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->encryptionModelID : 0;
}

/*
 * PDECoreIsUserPListUpdated() - true when another writer has stamped the user file later than
 * the context's stamp (unsigned comparison).
 */
Boolean PDECoreIsUserPListUpdated(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && GetTimeStampFromUserPList(session) > context->userStamp;
}

/*
 * PDECoreIsAdminPListUpdated() - the same for the administrator file.
 */
Boolean PDECoreIsAdminPListUpdated(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && GetTimeStampFromAdminPList(session) > context->adminStamp;
}

/*
 * PDECoreSyncUserPListTimeStamp() - takes the user file's stamp into the context; returns it.
 */
UInt32 PDECoreSyncUserPListTimeStamp(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return 0;
    context->userStamp = GetTimeStampFromUserPList(session);
    return context->userStamp;
}

/*
 * PDECoreSyncAdminPListTimeStamp() - takes the administrator file's stamp into the context;
 * returns it.
 */
UInt32 PDECoreSyncAdminPListTimeStamp(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return 0;
    context->adminStamp = GetTimeStampFromAdminPList(session);
    return context->adminStamp;
}
