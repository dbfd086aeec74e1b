/*
 * VividryFamilies.cpp - the operations tables of the Vividry dialog families that are not built
 * yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "VividryFamilies.h"

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kImagePendingDialogVTable = {};

/* Profile1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Profile1MDlgQueryInterface(void)
{
    return &kImagePendingDialogVTable;
}
