/*
 * FinishingFamilies.cpp - the operations tables of the Finishing main panes and dialog families that are
 * not built yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "FinishingFamilies.h"

/* The operations of a main pane that is not built yet. */
static const CorePluginVTable kFinishingPendingPaneVTable = {};

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kFinishingPendingDialogVTable = {};

/* FinishingMain1MQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *FinishingMain1MQueryInterface(void)
{
    return &kFinishingPendingPaneVTable;
}

/* FinishingMain1PQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *FinishingMain1PQueryInterface(void)
{
    return &kFinishingPendingPaneVTable;
}

/* DivideOutput1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *DivideOutput1MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}

/* Chapter1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Chapter1MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}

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

/* PrintPosition1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *PrintPosition1MDlgQueryInterface(void)
{
    return &kFinishingPendingDialogVTable;
}
