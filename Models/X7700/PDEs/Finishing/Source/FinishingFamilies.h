/*
 * FinishingFamilies.h - the operations tables of the Finishing bundle's main panes and dialog families,
 * each returned by the family's QueryInterface function.
 *
 * Families that are not built yet answer a table whose slots are all NULL, so that variant
 * selection, creation, load and save run through them; each family replaces its entry here
 * with a file of its own when it is built.
 */
#ifndef FINISHING_FAMILIES_H
#define FINISHING_FAMILIES_H

#include "PDECoreDialog.h"
#include "PDECoreSkeleton.h"

/* Main panes. */
const CorePluginVTable *FinishingMain1MQueryInterface(void);
const CorePluginVTable *FinishingMain1PQueryInterface(void);

/* Dialog families. */
const CoreDialogVTable *DivideOutput1MDlgQueryInterface(void);
const CoreDialogVTable *Chapter1MDlgQueryInterface(void);
const CoreDialogVTable *ImageShift1MDlgQueryInterface(void);
const CoreDialogVTable *ImageShift2MDlgQueryInterface(void);
const CoreDialogVTable *ImageShift3MDlgQueryInterface(void);
const CoreDialogVTable *PrintPosition1MDlgQueryInterface(void);

#endif /* FINISHING_FAMILIES_H */
