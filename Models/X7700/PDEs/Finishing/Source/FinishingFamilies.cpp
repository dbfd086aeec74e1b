/*
 * FinishingFamilies.cpp - the operations tables of the Finishing dialog families that are
 * not built yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "FinishingFamilies.h"

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kFinishingPendingDialogVTable = {};

/* ImageShift1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *ImageShift1MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}

/* ImageShift2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *ImageShift2MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}

/* ImageShift3MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *ImageShift3MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}
