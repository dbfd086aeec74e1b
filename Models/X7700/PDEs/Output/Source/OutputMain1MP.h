/*
 * OutputMain1MP.h - the Output pane: output method, e-mail, authentication, account track,
 * offset and collate, the detail-set button; and the key table that every Output dialog hands
 * to the rule engine and the hide lists.
 */
#ifndef OUTPUT_MAIN1MP_H
#define OUTPUT_MAIN1MP_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

#include "PDEControlData.h"

/* Rows of SetupPPDKeyTableOutputMain1MP (an empty row follows them). */
#define iCountSetupPPDKeyTableOutputMain1MP 68
extern const SetupPPDKeyItem SetupPPDKeyTableOutputMain1MP[iCountSetupPPDKeyTableOutputMain1MP + 1];

/* Most group IDs a dialog list holds, and the capacity the callers pass. */
#define kOutputDialogListCapacity 11

/* The pane's data (opaque to the dialogs). */
typedef struct OutputMain1MPData OutputMain1MPData;

/* The groups whose dialogs are active (filter on: only those whose feature is on) into list
 * (at most capacity entries written, those past the count 0) and *count. False while the pane
 * is not open, for a count above the capacity (no list written), or without a count pointer. */
Boolean OutputMain1MPGetDialogListArgument(OutputMain1MPData *data, UInt32 *list, UInt32 *count, UInt32 capacity,
                                           Boolean filter, PMPrintSession session);

/* The change callback of the pane's bound controls. */
OSStatus OutputMain1MPOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                    UInt32 reserved);

/* True when the model dictionary's string under key equals value exactly. */
Boolean OutputMain1MPJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session);

/* The pane's PPD constraint subset of the session's print dialog (borrowed) and its count;
 * NULL and 0 before the pane's first Update. */
const ppd_const_t *OutputMain1MPGetConstraints(PMPrintSession session, SInt32 *count);

/* The forced states of the authentication and account-track boxes as values: what each box
 * must hold and whether it is greyed. A value of -1 leaves the box as it is. */
typedef struct OutputForcedStates {
    SInt32 authenticationValue;
    Boolean authenticationDisabled;
    SInt32 accountTrackValue;
    Boolean accountTrackDisabled;
} OutputForcedStates;
OutputForcedStates OutputMain1MPForcedStates(Boolean nameServerEnable, Boolean popupAuthentication,
                                             Boolean popupAccountTrack);

/* The pane's main window controls' ids. */
enum {
    kOutputMainMethodLabelID = 1001,
    kOutputMainMethodID = 1002,
    kOutputMainEmailID = 1003,
    kOutputMainAuthenticationID = 1004,
    kOutputMainAccountTrackID = 1005,
    kOutputMainOffsetID = 1006,
    kOutputMainCollateID = 1007,
    kOutputMainDetailID = 1201
};

#endif /* OUTPUT_MAIN1MP_H */
