/*
 * OutputFamilies.h - the operations tables of the Output bundle's main panes and dialog families,
 * each returned by the family's QueryInterface function.
 *
 * Families that are not built yet answer a table whose slots are all NULL, so that variant
 * selection, creation, load and save run through them; each family replaces its entry here
 * with a file of its own when it is built.
 */
#ifndef OUTPUT_FAMILIES_H
#define OUTPUT_FAMILIES_H

#include "PDECoreDialog.h"
#include "PDECoreSkeleton.h"

/* Main panes. */
const CorePluginVTable *OutputMain1MPQueryInterface(void);

/* Dialog families. */
const CoreDialogVTable *Secure1MDlgQueryInterface(void);
const CoreDialogVTable *Secure1PDlgQueryInterface(void);
const CoreDialogVTable *Secure2MDlgQueryInterface(void);
const CoreDialogVTable *StoreBox1MDlgQueryInterface(void);
const CoreDialogVTable *JobName1PDlgQueryInterface(void);
const CoreDialogVTable *UserAuth1MDlgQueryInterface(void);
const CoreDialogVTable *NameServer1MDlgQueryInterface(void);
const CoreDialogVTable *NameServer2MDlgQueryInterface(void);
const CoreDialogVTable *Account1MDlgQueryInterface(void);
const CoreDialogVTable *Account1PDlgQueryInterface(void);
const CoreDialogVTable *EMail1MPDlgQueryInterface(void);
const CoreDialogVTable *Admin1MDlgQueryInterface(void);
const CoreDialogVTable *Admin2MDlgQueryInterface(void);
const CoreDialogVTable *Admin3MDlgQueryInterface(void);
const CoreDialogVTable *Server1MDlgQueryInterface(void);
const CoreDialogVTable *Popup1MDlgQueryInterface(void);

#endif /* OUTPUT_FAMILIES_H */
