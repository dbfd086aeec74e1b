/*
 * TrayDialogs.h - the tray-list dialogs (1M: media type per tray; 2M: media type, colour,
 * punching and weight per tray) and the paper-type dialog (2M: the paper of "Auto"), and the
 * tray variant of the rule-file pass that the 1M tray list runs on its own window.
 */
#ifndef TRAY_DIALOGS_H
#define TRAY_DIALOGS_H

#include "TrayMain.h"

/* Control ids of the tray-list dialogs. */
enum {
    kTrayListBrowserID = 3000,
    kTrayListHeadingID = 3001,
    kTrayListReadID = 3003,
    kTrayListKeepID = 3004,
    kTrayListMediaLabelID = 3011,
    kTrayListColorLabelID = 3013,
    kTrayListColorID = 3014,
    kTrayListPunchID = 3015,
    kTrayListWeightLabelID = 3016,
    kTrayListWeightID = 3017
};

/* Control ids of the paper-type dialog. */
enum {
    kPaperTypeHeadingID = 3001,
    kPaperTypeMediaLabelID = 3002,
    kPaperTypeMediaID = 3003,
    kPaperTypeColorLabelID = 3004,
    kPaperTypeColorID = 3005,
    kPaperTypePunchID = 3006,
    kPaperTypeWeightLabelID = 3007,
    kPaperTypeWeightID = 3008
};

/* Most controls of a tray dialog's table. */
#define kTrayDialogMaxRows 11

struct TrayListVariant;

/* The data of a tray-list dialog. */
typedef struct TrayListData {
    const struct TrayListVariant *variant;
    PMPrintSession session;
    TrayOptionContext *trays;   /* the plug-in's, not owned */
    WindowRef window;           /* while open */
    Boolean accepted;
    Boolean readAllowed;
    SInt32 selectedTray;        /* the tray of the list item last selected (1 to n-1) */
    EventHandlerUPP browserUPP;
    EventHandlerRef browserHandler;
    DataBrowserItemDataUPP itemDataUPP;
    DataBrowserItemNotificationUPP notificationUPP;
    Boolean cstInit;
    PDEControlTableItem contextTable[kTrayDialogMaxRows];
    PDEControlData list;
    PDEControlData media;
    PDEControlData colour;
    PDEControlData punch;
    PDEControlData weight;
    PDEControlData read;
    PDEControlData keep;
    PDEControlData heading;
    PDEControlData mediaLabel;
    PDEControlData colourLabel;
    PDEControlData weightLabel;
} TrayListData;

/* The families' operations. */
const CoreDialogVTable *TrayList1MDlgQueryInterface(void);
const CoreDialogVTable *TrayList2MDlgQueryInterface(void);
const CoreDialogVTable *PaperType2MDlgQueryInterface(void);

/* Whether key (UTF-8, case-sensitive) is the key of a row of the 1M tray list's table. */
Boolean bTrayList1MDlgEntry(const char *key);

/* ---- the tray variant of the rule-file pass (TrayRules.cpp) ---------------------------------- */

/* The rule store's rules whose object is a key of the 1M tray list, run against the dialog's
 * window with "QVInputSlot" and "MediaType" taken from the selected tray. Returns 0. */
OSStatus oTrayCstUpdateUIConstraintsArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                             const SetupPPDKeyItem *keyTable, SInt32 nKeys,
                                             const TrayListData *trayList, WindowRef window,
                                             PMPrintSession session, Boolean showHint);
/* The tray-aware current value of a setting (borrowed), NULL when there is none. */
CFStringRef TrayList1MGetJobTicketPPDDict(const TrayListData *trayList, const char *key, PMPrintSession session);
/* Whether a stored rule's conditions hold for the selected tray. */
Boolean bTrayCstMatchConditionArgument(const CSTRule *rule, const TrayListData *trayList, PMPrintSession session);
/* The expression machine of the tray pass over the condition flags (see TrayRules.cpp). */
Boolean TrayCstEvaluateExpression(const Boolean flags[kCSTMaxConditions], const SInt32 *tokens, UInt32 tokenCount);

#endif /* TRAY_DIALOGS_H */
