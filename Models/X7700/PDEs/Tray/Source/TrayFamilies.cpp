/*
 * TrayFamilies.cpp - the operations tables of the Tray main panes and dialog families that are
 * not built yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "TrayFamilies.h"

/* The operations of a main pane that is not built yet. */
static const CorePluginVTable kTrayPendingPaneVTable = {};

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kTrayPendingDialogVTable = {};

/* TrayMain1MQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *TrayMain1MQueryInterface(void)
{
    return &kTrayPendingPaneVTable;
}

/* TrayMain2MQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *TrayMain2MQueryInterface(void)
{
    return &kTrayPendingPaneVTable;
}

/* TrayMain1PQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *TrayMain1PQueryInterface(void)
{
    return &kTrayPendingPaneVTable;
}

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
