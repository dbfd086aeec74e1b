/*
 * TrayFamilies.h - the operations tables of the Tray bundle's main panes and dialog families,
 * each returned by the family's QueryInterface function.
 *
 * Families that are not built yet answer a table whose slots are all NULL, so that variant
 * selection, creation, load and save run through them; each family replaces its entry here
 * with a file of its own when it is built.
 */
#ifndef TRAY_FAMILIES_H
#define TRAY_FAMILIES_H

#include "PDECoreDialog.h"
#include "PDECoreSkeleton.h"

/* Main panes. */
const CorePluginVTable *TrayMain1MQueryInterface(void);
const CorePluginVTable *TrayMain2MQueryInterface(void);
const CorePluginVTable *TrayMain1PQueryInterface(void);

/* Dialog families. */
const CoreDialogVTable *TrayList1MDlgQueryInterface(void);
const CoreDialogVTable *TrayList2MDlgQueryInterface(void);
const CoreDialogVTable *PaperType2MDlgQueryInterface(void);

#endif /* TRAY_FAMILIES_H */
