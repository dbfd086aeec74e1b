/*
 * TrayFamilies.cpp - the operations tables of the Tray dialog families that are not built yet:
 * every slot NULL, so the dialog exists and does nothing.
 */
#include "TrayFamilies.h"

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kTrayPendingDialogVTable = {};

/* TrayList1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *TrayList1MDlgQueryInterface(void)
{
    return &kTrayPendingDialogVTable;
}

/* TrayList2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *TrayList2MDlgQueryInterface(void)
{
    return &kTrayPendingDialogVTable;
}

/* PaperType2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *PaperType2MDlgQueryInterface(void)
{
    return &kTrayPendingDialogVTable;
}
