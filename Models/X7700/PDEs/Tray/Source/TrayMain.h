/*
 * TrayMain.h - the Tray main panes (1M, 2M, 1P): one table-driven pane whose variants differ
 * in their control, key, rule and summary tables and in how they work on the tray option
 * context; and the tray detail view beside the pane.
 */
#ifndef TRAY_MAIN_H
#define TRAY_MAIN_H

#include "PDECore.h"
#include "PDECoreCST.h"
#include "PDEControlData.h"
#include "PDECoreCustomControls.h"
#include "PDECoreSkeleton.h"

#include "TrayOptionContext.h"

/* ControlID signature of every Tray control. */
#define kTraySignature 'QVTr'

/* The strings table of titles, labels and summary texts. */
#define kTrayStringsTable CFSTR("Localizable")

/* Control ids of the panes. */
enum {
    kTrayMainTrayLabelID = 1001,
    kTrayMainTrayID = 1002,
    kTrayMainMediaLabelID = 1003,   /* 1M, 1P */
    kTrayMainPaperButtonID = 1003,  /* 2M: the paper-type dialog */
    kTrayMainMediaID = 1004,        /* 1M, 1P */
    kTrayMainListButton2MID = 1004, /* 2M: the tray-list dialog */
    kTrayMainListButtonID = 1005,   /* 1M: the tray-list dialog */
    kTrayMainBacksideID = 1005,     /* 1P */
    kTrayMainChainID = 1006,        /* 1P */
    kTrayMainSeparatorID = 1010,
    kTrayMainBinLabelID = 1011,
    kTrayMainBinID = 1012,
    kTrayMainFaceupLabelID = 1013,
    kTrayMainFaceupID = 1014,
    kTrayMainPileID = 1015,
    kTrayMainTandemID = 1016,
    kTrayDetailBrowserID = 2001,
    kTrayDetailPopupID = 2002,
    kTrayListMediaID = 3012         /* the tray-list dialog's media-type popup */
};

struct TrayMainVariant;

/* The data of a Tray main pane (its CreateData). Every variant uses the records it names. */
typedef struct TrayMainData {
    const struct TrayMainVariant *variant;
    PMPrintSession session;
    TrayOptionContext *trays;     /* the plug-in's (1M, 2M), not owned */
    ControlRef pane;              /* the content pane after embedding */
    WindowRef window;             /* the print dialog's window after embedding */
    Boolean embedded;
    Boolean open;
    WindowRef frontWindow;        /* remembered while the print dialog hides */
    EventHandlerUPP windowUPP;
    EventHandlerRef windowHandler;
    EventHandlerRef activateHandler;
    ppd_const_t *constraints;     /* the pane's PPD constraint subset (owned) */
    SInt32 constraintCount;
    PDEControlData tray;
    PDEControlData media;
    PDEControlData listButton;
    PDEControlData paperButton;
    PDEControlData outputBin;
    PDEControlData faceup;
    PDEControlData pile;
    PDEControlData tandem;
    PDEControlData backside;
    PDEControlData chain;
    PDEControlData separator;
    PDEControlData trayLabel;
    PDEControlData mediaLabel;
    PDEControlData binLabel;
    PDEControlData faceupLabel;
} TrayMainData;

/* ---- the panes' operations (also through TrayFamilies.h) ---------------------------------- */

const CorePluginVTable *TrayMain1MQueryInterface(void);
const CorePluginVTable *TrayMain2MQueryInterface(void);
const CorePluginVTable *TrayMain1PQueryInterface(void);

OSStatus TrayMain1MOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved);
OSStatus TrayMain2MOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved);
OSStatus TrayMain1POnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved);

/* Gives a 1M or 2M pane the plug-in's tray option context (nothing for 1P or NULL). */
void TrayMainAttachTrayContext(const CorePluginMainPane *main, TrayOptionContext *trays);
/* Each tray is enabled exactly when its item of a tray menu ("QVInputSlot" in choice order)
 * is: item k stands for tray k - 1. Nothing for NULL. */
void TrayMainCopyMenuStates(TrayOptionContext *trays, MenuRef menu);
/* Whether the pane is the 2M variant. */
Boolean TrayMainIs2M(const CorePluginMainPane *main);
/* The key tables, for the tray-list dialog's rules. */
extern const SetupPPDKeyItem kSetupPPDKeyTableTrayMain1M[];
extern const SInt32 iCountSetupPPDKeyTableTrayMain1M;
extern const SetupPPDKeyItem kSetupPPDKeyTableTrayMain2M[];
extern const SInt32 iCountSetupPPDKeyTableTrayMain2M;

/* ---- the tray detail view ------------------------------------------------------------------- */

/* One entry of the list: the job's settings (entry 0) or one tray. Keys are owned copies, so
 * that a model dictionary that replaces its "TrayListSetting" cannot leave them dangling. */
typedef struct TrayDetailEntry {
    Boolean listed;
    SInt32 trayNumber;        /* 1-based */
    CFStringRef trayKey;
    CFStringRef values[4];    /* media type, colour, punching, weight */
} TrayDetailEntry;

/* The paper properties the detail view lists, in line order. */
#define kTrayDetailPaperCount 4

typedef struct TrayDetailView {
    Boolean used;
    Boolean embedded;
    PMPrintSession session;
    ControlRef browser;
    ControlRef popup;
    SInt32 itemCount;
    Boolean *itemStates;      /* current enabled states of the popup's items */
    Boolean *previousStates;
    Boolean jobIsAuto;
    EventHandlerUPP handlerUPP;
    EventHandlerRef handler;
    PPDUIOption *options[1 + kTrayDetailPaperCount]; /* "QVInputSlot", then the paper options */
    SInt32 entryCount;        /* the job's entry and one per tray but the first */
    TrayDetailEntry *entries;
    Boolean mainIs2M;
} TrayDetailView;

/* Sets up the view in the detail box (after the pane embedded itself). Returns 0; a missing
 * control or a failed embedding leaves the view out of use. */
OSStatus TrayDetailViewInitializeArgument(TrayDetailView *view, ControlRef detailBox, PMPrintSession session);
/* Re-reads the entries and the popup's item states and redraws or relists the items. */
OSStatus TrayDetailViewUpdateArgument(TrayDetailView *view, PMPrintSession session);
/* Removes the handlers and frees the options, states and entries; the record stays. */
void TrayDetailViewFinalize(TrayDetailView *view);
/* The answer to a browser's item-data request (the text of item id n, see the .cpp). */
OSStatus DBSetGetItemDataEvent(TrayDetailView *view, const DBSendItemData *block);
/* The text of item id n (new string, caller releases), NULL for an id that shows nothing. */
CFStringRef TrayDetailViewCopyItemText(const TrayDetailView *view, DataBrowserItemID item);

#endif /* TRAY_MAIN_H */
