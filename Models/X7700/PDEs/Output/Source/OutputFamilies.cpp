/*
 * OutputFamilies.cpp - the operations tables of the Output dialog families that are not built
 * yet: every slot NULL, so the pane or dialog exists and does nothing.
 */
#include "OutputFamilies.h"

#include "AdminDialogs.h"
#include "NameServer2MDialog.h"

/* The operations of a dialog family that is not built yet. */
static const CoreDialogVTable kOutputPendingDialogVTable = {};

/* NameServer2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *NameServer2MDlgQueryInterface(void)
{
    return NameServer2MDlgFamily();
}

/* Admin1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin1MDlgQueryInterface(void)
{
    return Admin1MDlgFamily();
}

/* Admin2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin2MDlgQueryInterface(void)
{
    return Admin2MDlgFamily();
}

/* Admin3MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin3MDlgQueryInterface(void)
{
    return Admin3MDlgFamily();
}
