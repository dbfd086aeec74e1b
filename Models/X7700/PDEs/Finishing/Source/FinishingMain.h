/*
 * FinishingMain.h - the Finishing main panes (the finisher pane with two tabs, "1M", and the
 * basic pane, "1P"): their key tables, which the Finishing dialogs share, the pane's constraint
 * subset that the dialogs' PPD pass uses, and the plain functions behind the group list, the
 * document orientation and the summary values, so that tables of cases reach them without a
 * window.
 */
#ifndef FINISHING_MAIN_H
#define FINISHING_MAIN_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

#include "PDEControlData.h"
#include "FinishingPlugin.h"
#include "PDECoreSkeleton.h"

/* The ControlID signature of every Finishing control (the bundle's creator). */
#define kFinishingSignature 'QVFn'
/* The bundle's strings table of labels, titles and choice texts. */
#define kFinishingStringsTable CFSTR("Localizable")

/* Rows of the two key tables (each followed by an empty row). */
#define iCountSetupPPDKeyTableFinishingMain1M 63
#define iCountSetupPPDKeyTableFinishingMain1P 50

/* Entries of a group list: the four groups and room for one more. */
#define kFinishingGroupListCapacity 5

/* The ticket key of the page format's orientation, for the driver's filter. */
#define kFinishingOrientationKey CFSTR("QVDocumentOrientation")

extern const SetupPPDKeyItem SetupPPDKeyTableFinishingMain1M[];
extern const SetupPPDKeyItem SetupPPDKeyTableFinishingMain1P[];

/* What decides which groups a pane lists for the detail set (filter off) and the detail view
 * (filter on). hasDialog is indexed by group ID (1 ImageShift .. 4 PrintPosition). */
typedef struct FinishingDialogListState {
    Boolean hasDialog[kFinishingGroupPrintPosition + 1];
    Boolean listsDivideOutput;   /* the 1M pane; the 1P pane has no divided output */
    Boolean imageShiftOn;        /* the feature boxes */
    Boolean chapterOn;
    Boolean divideOutputOn;
    Boolean printPositionOff;    /* IsPrintPositionOff */
} FinishingDialogListState;

/* The group IDs in listing order (PrintPosition, ImageShift, Chapter, DivideOutput), each only
 * when its group has a dialog and, with the filter on, its feature is on. Writes the IDs into
 * groups (capacity kFinishingGroupListCapacity) and returns their number. */
UInt32 FinishingSelectDialogGroups(const FinishingDialogListState *state, Boolean filter, UInt32 *groups);

/* The text stored under "QVDocumentOrientation" for an orientation read with status: "1" to
 * "4", NULL (nothing stored) for a failed read or any other value. A new string the caller
 * releases. */
CFStringRef FinishingCreateOrientationString(OSStatus status, SInt32 orientation);

/* The 1M pane's constraint subset of the session's print dialog (borrowed) and its count; NULL
 * and 0 until the 1M pane has made it (never under the 1P pane). */
const ppd_const_t *FinishingMain1MGetPPDConstraints(PMPrintSession session, SInt32 *count);

/* The bundle's text for key in the "Localizable" table (the key itself when it has none). A
 * new string the caller releases, NULL for NULL. */
CFStringRef FinishingCopyLocalizedString(CFStringRef key);

/* The panes' operations tables and their further operations. */
const CorePluginVTable *FinishingMain1MQueryInterface(void);
const CorePluginVTable *FinishingMain1PQueryInterface(void);
Boolean FinishingMain1MGetDialogList(void *data, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter);
Boolean FinishingMain1PGetDialogList(void *data, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter);
Boolean FinishingMain1MJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session);
Boolean FinishingMain1PJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session);
void FinishingMain1MTabAction(ControlRef tabControl, ControlPartCode part);

#endif /* FINISHING_MAIN_H */
