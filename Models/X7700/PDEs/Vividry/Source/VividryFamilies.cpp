/*
 * VividryFamilies.cpp - the operations tables of the Vividry dialog families that are not built
 * yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "VividryFamilies.h"

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kImagePendingDialogVTable = {};

/* QualityAdjustment1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *QualityAdjustment1MDlgQueryInterface(void)
{
    return &kImagePendingDialogVTable;
}

/* QualityAdjustment2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *QualityAdjustment2MDlgQueryInterface(void)
{
    return &kImagePendingDialogVTable;
}

/* QualityAdjustment3MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *QualityAdjustment3MDlgQueryInterface(void)
{
    return &kImagePendingDialogVTable;
}

/* Profile1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Profile1MDlgQueryInterface(void)
{
    return &kImagePendingDialogVTable;
}

/* QualityAdjustment1MDlgSalvageDataFromJobTicketArgument() - nothing to rescue yet; 0. */
OSStatus QualityAdjustment1MDlgSalvageDataFromJobTicketArgument(PMPrintSession session)
{
    (void)session;
    return noErr;
}

/* QualityAdjustment2MDlgSalvageDataFromJobTicketArgument() - nothing to rescue yet; 0. */
OSStatus QualityAdjustment2MDlgSalvageDataFromJobTicketArgument(PMPrintSession session)
{
    (void)session;
    return noErr;
}

/* QualityAdjustment3MDlgSalvageDataFromJobTicketArgument() - nothing to rescue yet; 0. */
OSStatus QualityAdjustment3MDlgSalvageDataFromJobTicketArgument(PMPrintSession session)
{
    (void)session;
    return noErr;
}
