/*
 * VividryFamilies.h - the operations tables of the Vividry bundle's main panes and dialog families,
 * each returned by the family's QueryInterface function.
 *
 * Families that are not built yet answer a table whose slots are all NULL, so that variant
 * selection, creation, load and save run through them; each family replaces its entry here
 * with a file of its own when it is built.
 */
#ifndef VIVIDRY_FAMILIES_H
#define VIVIDRY_FAMILIES_H

#include "PDECoreDialog.h"
#include "PDECoreSkeleton.h"

/* Dialog families. */
const CoreDialogVTable *Profile1MDlgQueryInterface(void);

#endif /* VIVIDRY_FAMILIES_H */
