/*
 * TrayMain.cpp - the Tray main panes: the tray of the job and its paper, the output bin and
 * face-up output, pile and tandem printing, and the buttons of the tray-list and paper-type
 * dialogs. The three variants are one pane driven by the TrayMainVariant rows below:
 *
 *   1M  tray and media-type popups coupled with the tray option context (the media type of
 *       "Auto" is chosen in the pane, every other tray shows its own), tray-list button;
 *   2M  tray popup, paper-type and tray-list buttons; the paper-type button is greyed out for
 *       every tray but "Auto";
 *   1P  tray and media type as plain settings, back-side printing and tray switching.
 *
 * After every change the pane re-derives its controls: the 1M coupling, the compiled rules,
 * the rule file's rules and the PPD's constraints (which grey out the trays that the
 * installed options forbid), then the detail view.
 */
#include "TrayMain.h"

#include "PDECoreCSTFile.h"
#include "TrayFamilies.h"
#include "TrayPlugin.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#define kTrayRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))
#define kTrayRecord(field) ((SInt32)offsetof(TrayMainData, field))
#define kTrayNoRecord kPDEControlNoRecord

/* Ticks-free names of the customisation file and the nib. */
#define kTrayMainSectionKey CFSTR("Main")
#define kTrayNib CFSTR(kTrayNibName)
#define kTrayAutoKey CFSTR("Auto")

/* ---- control tables ------------------------------------------------------------------------ */

#define kTrayIcon(id) {id, kTrayNoRecord, kPDEControlKindIcon, NULL, -1, NULL}

static const PDEControlTableItem kControlTableTrayMain1M[] = {
    {kTrayMainTrayID, kTrayRecord(tray), kPDEControlKindPopupButton, "QVInputSlot", -1, NULL},
    {kTrayMainMediaID, kTrayRecord(media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {kTrayMainListButtonID, kTrayRecord(listButton), kPDEControlKindPushButton, NULL, -1, NULL},
    {kTrayMainBinID, kTrayRecord(outputBin), kPDEControlKindPopupButton, "OutputBin", -1, NULL},
    {kTrayMainFaceupID, kTrayRecord(faceup), kPDEControlKindPopupButton, "OutputFaceup", -1, NULL},
    {kTrayMainPileID, kTrayRecord(pile), kPDEControlKindCheckBox, "PileMode", -1, NULL},
    {kTrayMainTandemID, kTrayRecord(tandem), kPDEControlKindCheckBox, "Tandem", -1, NULL},
    {kTrayMainTrayLabelID, kTrayRecord(trayLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainMediaLabelID, kTrayRecord(mediaLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainBinLabelID, kTrayRecord(binLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainFaceupLabelID, kTrayRecord(faceupLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainSeparatorID, kTrayRecord(separator), kPDEControlKindSeparator, "AreaSeparator", -1, NULL},
    kTrayIcon(1501), kTrayIcon(1502), kTrayIcon(1503), kTrayIcon(1504), kTrayIcon(1511),
    kTrayIcon(1512), kTrayIcon(1513), kTrayIcon(1514), kTrayIcon(1515), kTrayIcon(1516),
};

static const PDEControlTableItem kControlTableTrayMain1P[] = {
    {kTrayMainTrayID, kTrayRecord(tray), kPDEControlKindPopupButton, "QVInputSlot", -1, NULL},
    {kTrayMainMediaID, kTrayRecord(media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {kTrayMainBacksideID, kTrayRecord(backside), kPDEControlKindCheckBox, "PrintBackside", -1, NULL},
    {kTrayMainChainID, kTrayRecord(chain), kPDEControlKindCheckBox, "TrayChain", -1, NULL},
    {kTrayMainBinID, kTrayRecord(outputBin), kPDEControlKindPopupButton, "OutputBin", -1, NULL},
    {kTrayMainFaceupID, kTrayRecord(faceup), kPDEControlKindPopupButton, "OutputFaceup", -1, NULL},
    {kTrayMainTrayLabelID, kTrayRecord(trayLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainMediaLabelID, kTrayRecord(mediaLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainBinLabelID, kTrayRecord(binLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainFaceupLabelID, kTrayRecord(faceupLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainSeparatorID, kTrayRecord(separator), kPDEControlKindSeparator, "AreaSeparator", -1, NULL},
    kTrayIcon(1501), kTrayIcon(1502), kTrayIcon(1503), kTrayIcon(1504), kTrayIcon(1505),
    kTrayIcon(1506), kTrayIcon(1511), kTrayIcon(1512), kTrayIcon(1513), kTrayIcon(1514),
};

static const PDEControlTableItem kControlTableTrayMain2M[] = {
    {kTrayMainTrayID, kTrayRecord(tray), kPDEControlKindPopupButton, "QVInputSlot", -1, NULL},
    {kTrayMainPaperButtonID, kTrayRecord(paperButton), kPDEControlKindPushButton, "QVMediaTypeButton", -1, NULL},
    {kTrayMainListButton2MID, kTrayRecord(listButton), kPDEControlKindPushButton, NULL, -1, NULL},
    {kTrayMainBinID, kTrayRecord(outputBin), kPDEControlKindPopupButton, "OutputBin", -1, NULL},
    {kTrayMainFaceupID, kTrayRecord(faceup), kPDEControlKindPopupButton, "OutputFaceup", -1, NULL},
    {kTrayMainPileID, kTrayRecord(pile), kPDEControlKindCheckBox, "PileMode", -1, NULL},
    {kTrayMainTandemID, kTrayRecord(tandem), kPDEControlKindCheckBox, "Tandem", -1, NULL},
    {kTrayMainTrayLabelID, kTrayRecord(trayLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainBinLabelID, kTrayRecord(binLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainFaceupLabelID, kTrayRecord(faceupLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayMainSeparatorID, kTrayRecord(separator), kPDEControlKindSeparator, "AreaSeparator", -1, NULL},
    kTrayIcon(1501), kTrayIcon(1502), kTrayIcon(1511), kTrayIcon(1512), kTrayIcon(1513),
    kTrayIcon(1514), kTrayIcon(1515), kTrayIcon(1516),
};

#define kTrayMain1MRows kTrayRows(kControlTableTrayMain1M)
#define kTrayMain1PRows kTrayRows(kControlTableTrayMain1P)
#define kTrayMain2MRows kTrayRows(kControlTableTrayMain2M)
static_assert(kTrayMain1MRows == 22 && kTrayMain1PRows == 21 && kTrayMain2MRows == 19, "control table rows");

/* The per-context copies of the control tables for the rule engine, and their flags. */
static PDEControlTableItem kControlTableMultiTrayMain1M[kPDEControlContextSlots][kTrayMain1MRows];
static PDEControlTableItem kControlTableMultiTrayMain1P[kPDEControlContextSlots][kTrayMain1PRows];
static PDEControlTableItem kControlTableMultiTrayMain2M[kPDEControlContextSlots][kTrayMain2MRows];
static Boolean bCstInitTrayMain1M[kPDEControlContextSlots];
static Boolean bCstInitTrayMain1P[kPDEControlContextSlots];
static Boolean bCstInitTrayMain2M[kPDEControlContextSlots];

/* ---- key tables ---------------------------------------------------------------------------- */

static const UInt32 kTrayRelatedTray[] = {kTrayMainTrayLabelID};
static const UInt32 kTrayRelatedMedia[] = {kTrayMainMediaLabelID};
static const UInt32 kTrayRelatedBin[] = {kTrayMainBinLabelID};
static const UInt32 kTrayRelatedFaceup[] = {kTrayMainFaceupLabelID};
static const RelatedControlList kTrayListTray = {1, kTrayRelatedTray};
static const RelatedControlList kTrayListMedia = {1, kTrayRelatedMedia};
static const RelatedControlList kTrayListBin = {1, kTrayRelatedBin};
static const RelatedControlList kTrayListFaceup = {1, kTrayRelatedFaceup};

const SetupPPDKeyItem kSetupPPDKeyTableTrayMain1M[] = {
    {"QVInputSlot", kTrayMainTrayID, &kTrayListTray},
    {"MediaType", kTrayMainMediaID, &kTrayListMedia},
    {"OutputBin", kTrayMainBinID, &kTrayListBin},
    {"OutputFaceup", kTrayMainFaceupID, &kTrayListFaceup},
    {"PileMode", kTrayMainPileID, NULL},
    {"Tandem", kTrayMainTandemID, NULL},
    {"MediaType", kTrayListMediaID, NULL},
    {"", 0, NULL},
};
const SInt32 iCountSetupPPDKeyTableTrayMain1M = kTrayRows(kSetupPPDKeyTableTrayMain1M) - 1;

static const SetupPPDKeyItem kSetupPPDKeyTableTrayMain1P[] = {
    {"QVInputSlot", kTrayMainTrayID, &kTrayListTray},
    {"MediaType", kTrayMainMediaID, &kTrayListMedia},
    {"PrintBackside", kTrayMainBacksideID, NULL},
    {"TrayChain", kTrayMainChainID, NULL},
    {"", 0, NULL},
};

const SetupPPDKeyItem kSetupPPDKeyTableTrayMain2M[] = {
    {"QVInputSlot", kTrayMainTrayID, &kTrayListTray},
    {"QVMediaTypeButton", kTrayMainPaperButtonID, NULL},
    {"OutputBin", kTrayMainBinID, &kTrayListBin},
    {"OutputFaceup", kTrayMainFaceupID, &kTrayListFaceup},
    {"PileMode", kTrayMainPileID, NULL},
    {"Tandem", kTrayMainTandemID, NULL},
    {"", 0, NULL},
};
const SInt32 iCountSetupPPDKeyTableTrayMain2M = kTrayRows(kSetupPPDKeyTableTrayMain2M) - 1;

/* ---- compiled rules ------------------------------------------------------------------------ */

static constexpr CSTRule cstDefinitionTrayMain1M[] = {kCSTEndRule};
static constexpr CSTRule cstDefinitionTrayMain1P[] = {kCSTEndRule};

/* The paper-type dialog sets the paper of "Auto" only: the button is greyed out for the trays
 * (popup values 2 to 7). */
static constexpr CSTFeature kTrayMain2MNotAuto[] = {
    {"QVInputSlot", "", 2, IDENT_EQU}, {"QVInputSlot", "", 3, IDENT_EQU}, {"QVInputSlot", "", 4, IDENT_EQU},
    {"QVInputSlot", "", 5, IDENT_EQU}, {"QVInputSlot", "", 6, IDENT_EQU}, {"QVInputSlot", "", 7, IDENT_EQU},
};
static constexpr SInt32 kTrayMain2MAnyOf[] = {0, 1, IDENT_OR, 2, IDENT_OR, 3, IDENT_OR, 4, IDENT_OR, 5, IDENT_OR, IDENT_NONE};
static constexpr CSTOption kTrayMainGreyOut[] = {{O_OPE_GOUT, 0}};
static constexpr CSTRule cstDefinitionTrayMain2M[] = {
    {M_OPE_VRCHG, 0, kTrayRows(kTrayMain2MNotAuto), kTrayMain2MNotAuto, 2, kTrayMain2MAnyOf,
     {"QVMediaTypeButton", "", 0, IDENT_NONE}, {"QVMediaTypeButton", "", 0, IDENT_NONE}, 1, kTrayMainGreyOut},
    kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionTrayMain1M) && CSTRuleTableIsClosed(cstDefinitionTrayMain1P) &&
                  CSTRuleTableIsClosed(cstDefinitionTrayMain2M),
              "rule tables end with the end rule");

/* ---- summary tables ------------------------------------------------------------------------ */

typedef struct TraySummaryRow {
    UInt32 controlID;
    CFStringRef titleKey;
} TraySummaryRow;

static const TraySummaryRow kSummaryKeyTableTrayMainM[] = {
    {kTrayMainTrayID, CFSTR("InputSlot")}, {kTrayMainBinID, CFSTR("OutputBin")},
    {kTrayMainFaceupID, CFSTR("OutputFaceup")}, {kTrayMainPileID, CFSTR("PileMode")},
    {kTrayMainTandemID, CFSTR("Tandem")},
};
static const TraySummaryRow kSummaryKeyTableTrayMain1P[] = {
    {kTrayMainTrayID, CFSTR("InputSlot")}, {kTrayMainMediaID, CFSTR("MediaType")},
    {kTrayMainBacksideID, CFSTR("PrintBackside")}, {kTrayMainChainID, CFSTR("TrayChain")},
};

/* The current tray's paper in the 1M and 2M summaries: title key and property. */
typedef struct TrayPaperLine {
    CFStringRef titleKey;
    OSType code;
} TrayPaperLine;
static const TrayPaperLine kTraySummaryPaper[] = {
    {CFSTR("MediaType"), kTrayPropertyType},
    {CFSTR("MediaColor"), kTrayPropertyColor},
    {CFSTR("Prepunched"), kTrayPropertyPunch},
    {CFSTR("MediaWeight"), kTrayPropertyWeight},
};

/* Rows switched off when the PPD lacks their option. */
static const UInt32 kTrayOptionalRowsM[] = {kTrayMainBinID, kTrayMainFaceupID, kTrayMainPileID, kTrayMainTandemID};
static const UInt32 kTrayOptionalRows1P[] = {kTrayMainBacksideID, kTrayMainChainID, kTrayMainBinID,
                                             kTrayMainFaceupID};

/* ---- the variants -------------------------------------------------------------------------- */

typedef struct TrayMainVariant {
    const char *name;
    CFStringRef windowName;
    CFStringRef titleKey;
    const PDEControlTableItem *controls;
    SInt32 rows;
    PDEControlTableItem *multi; /* kPDEControlContextSlots x rows */
    Boolean *cstInit;
    const SetupPPDKeyItem *keys;
    SInt32 keyCount;
    const CSTRule *rules;
    const TraySummaryRow *summary;
    SInt32 summaryCount;
    const UInt32 *optionalRows;
    SInt32 optionalCount;
    PDEControlChangedProc change;
    Boolean usesTrays;    /* 1M, 2M: the tray option context and the detail view */
    Boolean couplesMedia; /* 1M: the media type follows the tray */
} TrayMainVariant;

static const TrayMainVariant kTrayMain1M = {
    "1M", CFSTR("Tray1M"), CFSTR("Tray1M_Title"), kControlTableTrayMain1M, kTrayMain1MRows,
    &kControlTableMultiTrayMain1M[0][0], bCstInitTrayMain1M, kSetupPPDKeyTableTrayMain1M,
    kTrayRows(kSetupPPDKeyTableTrayMain1M) - 1, cstDefinitionTrayMain1M, kSummaryKeyTableTrayMainM,
    kTrayRows(kSummaryKeyTableTrayMainM), kTrayOptionalRowsM, kTrayRows(kTrayOptionalRowsM),
    TrayMain1MOnChangedItem, true, true,
};
static const TrayMainVariant kTrayMain2M = {
    "2M", CFSTR("Tray2M"), CFSTR("Tray2M_Title"), kControlTableTrayMain2M, kTrayMain2MRows,
    &kControlTableMultiTrayMain2M[0][0], bCstInitTrayMain2M, kSetupPPDKeyTableTrayMain2M,
    kTrayRows(kSetupPPDKeyTableTrayMain2M) - 1, cstDefinitionTrayMain2M, kSummaryKeyTableTrayMainM,
    kTrayRows(kSummaryKeyTableTrayMainM), kTrayOptionalRowsM, kTrayRows(kTrayOptionalRowsM),
    TrayMain2MOnChangedItem, true, false,
};
static const TrayMainVariant kTrayMain1P = {
    "1P", CFSTR("Tray1P"), CFSTR("Tray1P_Title"), kControlTableTrayMain1P, kTrayMain1PRows,
    &kControlTableMultiTrayMain1P[0][0], bCstInitTrayMain1P, kSetupPPDKeyTableTrayMain1P,
    kTrayRows(kSetupPPDKeyTableTrayMain1P) - 1, cstDefinitionTrayMain1P, kSummaryKeyTableTrayMain1P,
    kTrayRows(kSummaryKeyTableTrayMain1P), kTrayOptionalRows1P, kTrayRows(kTrayOptionalRows1P),
    TrayMain1POnChangedItem, false, false,
};

/* Window events the pane watches on the print dialog's window. */
static const EventTypeSpec kTrayWindowEvents[] = {
    {kEventClassWindow, kEventWindowHiding}, {kEventClassWindow, kEventWindowShown},
    {kEventClassWindow, kEventWindowHidden}, {kEventClassWindow, kEventWindowExpand},
    {kEventClassWindow, kEventWindowExpanded}};
static const EventTypeSpec kTrayActivateEvents[] = {{kEventClassWindow, kEventWindowActivated}};

static OSStatus CreateData(const TrayMainVariant *variant, void **data, PMPrintSession session);
static void DeleteData(void *data);
static OSStatus OnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);
static OSStatus OnOpen(void *data, SInt32 mode);
static OSStatus OnClose(void *data);
static OSStatus OnUpdate(void *data, SInt32 flag);
static void OnReset(void *data);
static OSStatus SaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus LoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus GetTitle(void *data, CFStringRef *title);
static OSStatus GetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);
static OSStatus OnChangedItem(TrayMainData *pane, PDEControlData *record);
static OSStatus WindowEvent(EventHandlerCallRef next, EventRef event, void *userData);
static void BringDialogsToFront(TrayMainData *pane, Boolean withAlert);
static void CoupleTrayAndMedia(TrayMainData *pane);
static void RunRules(TrayMainData *pane);
static void OpenGroupDialog(TrayMainData *pane, UInt32 groupID);
static ControlRef FindControl(const TrayMainData *pane, UInt32 id);
static const PDEControlTableItem *RowOfID(const TrayMainVariant *variant, UInt32 id);
static const PDEControlTableItem *RowOfRecord(const TrayMainData *pane, const PDEControlData *record);
static CFStringRef ChosenKey(const PDEControlData *record);
static CFStringRef StoredString(CFDictionaryRef dictionary, const char *key);
static SInt32 ContextSlot(PMPrintSession session);
static CFStringRef CopyLocalized(CFStringRef key);
static TrayDetailView *DetailViewOf(PMPrintSession session);

/* ---- operations tables --------------------------------------------------------------------- */

static OSStatus CreateData1M(void **data, PMPrintSession session)
{
    return CreateData(&kTrayMain1M, data, session);
}
static OSStatus CreateData2M(void **data, PMPrintSession session)
{
    return CreateData(&kTrayMain2M, data, session);
}
static OSStatus CreateData1P(void **data, PMPrintSession session)
{
    return CreateData(&kTrayMain1P, data, session);
}

static const CorePluginVTable kTrayMain1MVTable = {CreateData1M, DeleteData, OnEmbed,  OnOpen,   OnClose,
                                                   OnUpdate,     NULL,       OnReset,  NULL,     SaveData,
                                                   LoadData,     GetTitle,   GetSummary};
static const CorePluginVTable kTrayMain2MVTable = {CreateData2M, DeleteData, OnEmbed,  OnOpen,   OnClose,
                                                   OnUpdate,     NULL,       OnReset,  NULL,     SaveData,
                                                   LoadData,     GetTitle,   GetSummary};
static const CorePluginVTable kTrayMain1PVTable = {CreateData1P, DeleteData, OnEmbed,  OnOpen,   OnClose,
                                                   OnUpdate,     NULL,       OnReset,  NULL,     SaveData,
                                                   LoadData,     GetTitle,   GetSummary};

/* TrayMain1MQueryInterface() - the 1M pane's operations (static). */
const CorePluginVTable *TrayMain1MQueryInterface(void)
{
    return &kTrayMain1MVTable;
}

/* TrayMain2MQueryInterface() - the 2M pane's operations (static). */
const CorePluginVTable *TrayMain2MQueryInterface(void)
{
    return &kTrayMain2MVTable;
}

/* TrayMain1PQueryInterface() - the 1P pane's operations (static). */
const CorePluginVTable *TrayMain1PQueryInterface(void)
{
    return &kTrayMain1PVTable;
}

/* TrayMain1MOnChangedItem() - the 1M pane's change function. Returns 0. */
OSStatus TrayMain1MOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved)
{
    (void)window, (void)event, (void)reserved;
    return OnChangedItem((TrayMainData *)refcon, record);
}

/* TrayMain2MOnChangedItem() - the 2M pane's change function. Returns 0. */
OSStatus TrayMain2MOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved)
{
    (void)window, (void)event, (void)reserved;
    return OnChangedItem((TrayMainData *)refcon, record);
}

/* TrayMain1POnChangedItem() - the 1P pane's change function. Returns 0. */
OSStatus TrayMain1POnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                 UInt32 reserved)
{
    (void)window, (void)event, (void)reserved;
    return OnChangedItem((TrayMainData *)refcon, record);
}

/* TrayMainAttachTrayContext() - the 1M and 2M panes remember the plug-in's tray context. */
void TrayMainAttachTrayContext(const CorePluginMainPane *main, TrayOptionContext *trays)
{
    if (main == NULL || main->data == NULL)
        return;
    TrayMainData *pane = (TrayMainData *)main->data;
    if (pane->variant->usesTrays)
        pane->trays = trays;
}

/* TrayMainIs2M() - whether the main pane is the 2M variant. */
Boolean TrayMainIs2M(const CorePluginMainPane *main)
{
    return main != NULL && main->vtable == &kTrayMain2MVTable;
}

/* ---- life ---------------------------------------------------------------------------------- */

/*
 * CreateData() - the pane's data: every bound row's record from the PPD and the "Main"
 * dictionary, at its default; the optional rows switched off without their PPD option; the
 * rule store. Returns 0, -108 without memory.
 */
static OSStatus CreateData(const TrayMainVariant *variant, void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    TrayMainData *pane = (TrayMainData *)calloc(1, sizeof(TrayMainData));
    *data = pane;
    if (pane == NULL)
        return memFullErr;
    pane->variant = variant;
    pane->session = session;

    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    CFDictionaryRef bundle = MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    if (bundle == NULL)
        bundle = MyPListCreateCustomInfoDictionary(NULL, kTrayBundleName);
    CFDictionaryRef section =
        (CFDictionaryRef)CFDictionaryGetValueWithType(bundle, kTrayMainSectionKey, kCFUtilTypeDictionary);
    PDEControlTableInitialize(variant->controls, variant->rows, pane, ppd, section);
    for (SInt32 i = 0; i < variant->rows; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&variant->controls[i], pane);
        if (record != NULL)
            PDEControlDataSetDefaultSetting(record);
    }
    for (SInt32 i = 0; i < variant->optionalCount; i++) {
        const PDEControlTableItem *row = RowOfID(variant, variant->optionalRows[i]);
        PDEControlData *record = row != NULL ? PDEControlTableGetRecord(row, pane) : NULL;
        if (record != NULL && record->option == NULL)
            record->enabled = false;
    }
    if (bundle != NULL)
        CFRelease(bundle);
    PDECoreCreateCSTHelpTableArgument(session);
    return noErr;
}

/* DeleteData() - the records, the handlers, the rule store and the constraint subset. */
static void DeleteData(void *data)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL)
        return;
    OnClose(pane);
    PDEControlTableFinalize(pane->variant->controls, pane->variant->rows, pane);
    PDECoreDeleteCSTHelpTableArgument(pane->session);
    free(pane->constraints);
    if (pane->windowUPP != NULL)
        DisposeEventHandlerUPP(pane->windowUPP);
    free(pane);
}

/*
 * OnEmbed() - the nib window's controls into the content pane; popups and check boxes filled
 * from the PPD; handlers and the hide dictionary of the key table; the labels of the output
 * bin and face-up popups shown exactly while their records are enabled.
 */
static OSStatus OnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    (void)detailBox;
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL || contentPane == NULL)
        return paramErr;
    const TrayMainVariant *variant = pane->variant;
    OSStatus status = EmbedControlsFromNib(kTrayNib, variant->windowName, contentPane);
    if (status != noErr)
        return status;
    pane->pane = contentPane;
    pane->window = GetControlOwner(contentPane);

    for (SInt32 i = 0; i < variant->rows; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, pane);
        ControlRef control = FindControl(pane, row->controlID);
        if (record == NULL || control == NULL || row->key == NULL)
            continue;
        if (row->kind == kPDEControlKindPopupButton || row->kind == kPDEControlKindCheckBox) {
            CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
            PDECustomSetPPDItemsForControlArgument(key, row->kind, control, record->option, pane->session);
            if (key != NULL)
                CFRelease(key);
        }
    }
    PDEControlTableOpen(variant->controls, variant->rows, pane, pane->window, kTraySignature, variant->change,
                        variant->keys, variant->keyCount);

    const struct {
        UInt32 label;
        PDEControlData *record;
    } labels[] = {{kTrayMainBinLabelID, &pane->outputBin}, {kTrayMainFaceupLabelID, &pane->faceup}};
    for (const auto &label : labels) {
        ControlRef control = FindControl(pane, label.label);
        if (control != NULL && label.record->enabled)
            ShowControl(control);
        else if (control != NULL)
            HideControl(control);
    }
    pane->embedded = true;
    return noErr;
}

/*
 * OnOpen() - handlers on the print dialog's window that keep the tray dialogs in front, the
 * model dictionary loaded, the pane marked open. Returns 0.
 */
static OSStatus OnOpen(void *data, SInt32 mode)
{
    (void)mode;
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL)
        return noErr;
    if (pane->window != NULL && pane->windowHandler == NULL) {
        if (pane->windowUPP == NULL)
            pane->windowUPP = NewEventHandlerUPP(WindowEvent);
        InstallWindowEventHandler(pane->window, pane->windowUPP, kTrayRows(kTrayWindowEvents), kTrayWindowEvents, pane,
                                  &pane->windowHandler);
        InstallWindowEventHandler(pane->window, pane->windowUPP, kTrayRows(kTrayActivateEvents), kTrayActivateEvents,
                                  pane, &pane->activateHandler);
    }
    SInt32 slot = ContextSlot(pane->session);
    if (slot >= 0)
        pane->variant->cstInit[slot] = false;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(pane->session);
    if (model != NULL)
        LoadData(pane, model, kSaveModeTicket);
    pane->open = true;
    return noErr;
}

/* OnClose() - the pane is no longer open; its window handlers are removed. Returns 0. */
static OSStatus OnClose(void *data)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL)
        return noErr;
    pane->open = false;
    if (pane->windowHandler != NULL)
        RemoveEventHandler(pane->windowHandler);
    if (pane->activateHandler != NULL)
        RemoveEventHandler(pane->activateHandler);
    pane->windowHandler = NULL;
    pane->activateHandler = NULL;
    return noErr;
}

/*
 * OnUpdate() - re-derives the pane: the PPD defaults of options the model dictionary lacks
 * (flag 0), the 1M tray/media coupling, the rules, the context into the model dictionary, the
 * detail view, and every choice record from the model dictionary. Returns 0.
 */
static OSStatus OnUpdate(void *data, SInt32 flag)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL)
        return noErr;
    const TrayMainVariant *variant = pane->variant;
    PMPrintSession session = pane->session;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    if (flag == 0 && model != NULL && ppd != NULL)
        PPDUIOptionDefaultCheckDictionary(model, ppd);

    Boolean haveTrays = pane->trays != NULL && pane->trays->trayCount > 0;
    if (variant->couplesMedia && haveTrays) {
        CoupleTrayAndMedia(pane);
        if (model != NULL)
            TrUtilSaveContext(pane->trays, model, kTraySaveModel);
    }

    RunRules(pane);

    if (variant->couplesMedia && haveTrays) {
        ControlRef trayPopup = FindControl(pane, kTrayMainTrayID);
        if (trayPopup != NULL) {
            pane->tray.value = GetControl32BitValue(trayPopup);
            TrUtilSetCurrentIndex(pane->trays, pane->tray.value - 1);
        }
        SInt32 current = TrUtilGetCurrentIndex(pane->trays);
        if (CFStringEqualTo(TrUtilGetTrayKey(pane->trays, current), kTrayAutoKey, false)) {
            TrUtilSetTrayOption(pane->trays, current, kTrayPropertyType, PDEControlDataGetPPDValueString(&pane->media));
        } else {
            ControlRef mediaPopup = FindControl(pane, kTrayMainMediaID);
            ControlRef mediaLabel = FindControl(pane, kTrayMainMediaLabelID);
            if (mediaPopup != NULL)
                DisableControl(mediaPopup);
            if (mediaLabel != NULL)
                DisableControl(mediaLabel);
            CFStringRef type = TrUtilGetTrayOption(pane->trays, current, kTrayPropertyType);
            if (type != NULL) {
                PDEControlDataSetPPDValueString(&pane->media, type);
                PDEControlDataUpdateControl(&pane->media);
            }
        }
        if (model != NULL)
            TrUtilSaveContext(pane->trays, model, kTraySaveModel);
    } else if (variant->usesTrays && haveTrays && model != NULL) {
        TrUtilSaveContext(pane->trays, model, kTraySaveModel);
    }

    if (variant->usesTrays)
        TrayDetailViewUpdateArgument(DetailViewOf(session), session);

    if (!variant->usesTrays && pane->open)
        PDEControlTableUpdateSettings(variant->controls, variant->rows, pane);

    for (SInt32 i = 0; i < variant->rows && model != NULL; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, pane);
        if (record == NULL || !record->enabled || row->key == NULL ||
            (row->kind != kPDEControlKindCheckBox && row->kind != kPDEControlKindPopupButton &&
             row->kind != kPDEControlKindRadioGroup))
            continue;
        CFStringRef value = StoredString(model, row->key);
        if (!CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(record, value);
    }
    return noErr;
}

/*
 * OnReset() - every record at its default; 1M redraws the tray and media popups without
 * storing them and couples tray and media as at loading; the context into the model
 * dictionary.
 */
static void OnReset(void *data)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL)
        return;
    const TrayMainVariant *variant = pane->variant;
    for (SInt32 i = 0; i < variant->rows; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, pane);
        if (record == NULL)
            continue;
        PDEControlDataSetDefaultSetting(record);
        PDEControlDataUpdateControl(record);
        Boolean redrawOnly = variant->couplesMedia && (record == &pane->tray || record == &pane->media);
        if (redrawOnly && record->control != NULL)
            Draw1Control(record->control);
        else
            UpdateTicketWithPDEControl(pane->session, record);
    }
    if (!variant->usesTrays || pane->trays == NULL)
        return;
    TrUtilSetCurrentIndex(pane->trays, pane->tray.value - 1);
    if (variant->couplesMedia) {
        SInt32 current = TrUtilGetCurrentIndex(pane->trays);
        if (current == 0) {
            TrUtilSetTrayOption(pane->trays, 0, kTrayPropertyType, PDEControlDataGetPPDValueString(&pane->media));
        } else {
            PDEControlDataSetPPDValueString(&pane->media, TrUtilGetTrayOption(pane->trays, current, kTrayPropertyType));
            PDEControlDataUpdateControl(&pane->media);
        }
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(pane->session);
    if (model != NULL)
        TrUtilSaveContext(pane->trays, model, kTraySaveModel);
}

/*
 * SaveData() - the controls into the records while open; mode 1: the rows' values (every row
 * key removed first); the tray context by the pane's rule (1M both modes, 2M the model
 * dictionary only). Returns 0.
 */
static OSStatus SaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL || dictionary == NULL)
        return paramErr;
    const TrayMainVariant *variant = pane->variant;
    if (pane->open)
        PDEControlTableUpdateSettings(variant->controls, variant->rows, pane);
    if (saveMode == kSaveModeTicket)
        PDEControlTableSave(variant->controls, variant->rows, pane, dictionary, false, pane->session);
    if (pane->trays != NULL && pane->trays->trayCount > 0) {
        if (variant->couplesMedia)
            TrUtilSaveContext(pane->trays, dictionary, saveMode);
        else if (variant->usesTrays && saveMode == kSaveModeTicket)
            TrUtilSaveContext(pane->trays, dictionary, saveMode);
    }
    return noErr;
}

/*
 * LoadData() - mode 1: every enabled keyed row from the dictionary, or its default; the tray
 * context (1M, 2M) and the current tray from the tray record, 1M coupling the media type;
 * the controls and the ticket follow while embedded. Returns 0.
 */
static OSStatus LoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL || dictionary == NULL)
        return paramErr;
    const TrayMainVariant *variant = pane->variant;
    if (saveMode == kSaveModeTicket) {
        for (SInt32 i = 0; i < variant->rows; i++) {
            const PDEControlTableItem *row = &variant->controls[i];
            PDEControlData *record = PDEControlTableGetRecord(row, pane);
            if (record == NULL || !record->enabled || row->key == NULL)
                continue;
            CFStringRef value = StoredString(dictionary, row->key);
            if (!CFStringIsEmpty(value))
                PDEControlDataSetPPDValueString(record, value);
            else
                PDEControlDataSetDefaultSetting(record);
        }
    }
    if (variant->usesTrays && pane->trays != NULL && pane->trays->trayCount > 0) {
        TrUtilLoadContext(pane->trays, dictionary, saveMode);
        TrUtilSetCurrentIndex(pane->trays, pane->tray.value - 1);
        if (variant->couplesMedia) {
            SInt32 current = TrUtilGetCurrentIndex(pane->trays);
            if (current == 0)
                TrUtilSetTrayOption(pane->trays, 0, kTrayPropertyType, PDEControlDataGetPPDValueString(&pane->media));
            else
                PDEControlDataSetPPDValueString(&pane->media,
                                                TrUtilGetTrayOption(pane->trays, current, kTrayPropertyType));
        }
    }
    if (pane->embedded && (saveMode == kSaveModeTicket || variant->usesTrays || saveMode == kSaveModeUserPlist))
        PDEControlTableUpdateControls(variant->controls, variant->rows, pane, pane->session);
    return noErr;
}

/* GetTitle() - the pane's title from the strings table (a new string the caller releases). */
static OSStatus GetTitle(void *data, CFStringRef *title)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL || title == NULL)
        return paramErr;
    *title = CopyLocalized(pane->variant->titleKey);
    return *title != NULL ? noErr : -1;
}

/*
 * GetSummary() - a line per enabled summary row with a value: the localized title and the
 * PPD text of the model dictionary's choice; after the tray line (1M, 2M) the current tray's
 * paper, one indented line per paper option the PPD has. Returns 0.
 */
static OSStatus GetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    TrayMainData *pane = (TrayMainData *)data;
    if (pane == NULL || titles == NULL || values == NULL)
        return paramErr;
    const TrayMainVariant *variant = pane->variant;
    ppd_file_t *ppd = NULL;
    GetPPDReference(pane->session, &ppd);
    for (SInt32 i = 0; i < variant->summaryCount; i++) {
        const PDEControlTableItem *row = RowOfID(variant, variant->summary[i].controlID);
        PDEControlData *record = row != NULL ? PDEControlTableGetRecord(row, pane) : NULL;
        if (record == NULL || !record->enabled || row->key == NULL)
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        CFStringRef choice = NULL;
        PDECustomGetJobTicketPPDDict(pane->session, key, &choice);
        CFStringRef alias = choice != NULL ? PDECustomGetPPDAliasItem(key, choice, ppd) : NULL;
        if (key != NULL)
            CFRelease(key);
        if (alias == NULL)
            continue;
        CFStringRef title = CopyLocalized(variant->summary[i].titleKey);
        CFStringRef value = CopyLocalized(alias);
        if (title != NULL && value != NULL) {
            CFArrayAppendValue(titles, title);
            CFArrayAppendValue(values, value);
        }
        if (title != NULL)
            CFRelease(title);
        if (value != NULL)
            CFRelease(value);
        CFRelease(alias);

        if (row->controlID != kTrayMainTrayID || !variant->usesTrays || pane->trays == NULL)
            continue;
        SInt32 current = TrUtilGetCurrentIndex(pane->trays);
        for (const TrayPaperLine &line : kTraySummaryPaper) {
            CFStringRef paper = TrUtilCopyOptionAlias(pane->trays, current, line.code);
            if (paper == NULL)
                continue;
            CFStringRef label = CopyLocalized(line.titleKey);
            CFStringRef indented = label != NULL ? CFStringCreateWithFormat(NULL, NULL, CFSTR("    %@"), label) : NULL;
            CFStringRef text = CopyLocalized(paper);
            if (indented != NULL && text != NULL) {
                CFArrayAppendValue(titles, indented);
                CFArrayAppendValue(values, text);
            }
            if (label != NULL)
                CFRelease(label);
            if (indented != NULL)
                CFRelease(indented);
            if (text != NULL)
                CFRelease(text);
            CFRelease(paper);
        }
    }
    return noErr;
}

/* ---- change -------------------------------------------------------------------------------- */

/*
 * OnChangedItem() - what a change of the record's control means: the job's tray, the media
 * type of the current tray, or one of the dialog buttons; then a choice is stored, read into
 * its record, and the pane is updated. Returns 0.
 */
static OSStatus OnChangedItem(TrayMainData *pane, PDEControlData *record)
{
    if (pane == NULL || record == NULL)
        return noErr;
    const TrayMainVariant *variant = pane->variant;
    TrayPluginContext *plugin = TrayPluginGetContextArgument(pane->session);
    if (record == &pane->tray && variant->usesTrays && pane->trays != NULL) {
        SInt32 tray = record->control != NULL ? GetControl32BitValue(record->control) - 1 : record->value - 1;
        TrUtilSetCurrentIndex(pane->trays, tray);
        TrUtilSetTrayOption(pane->trays, tray, kTrayPropertyName, ChosenKey(record));
    } else if (record == &pane->media && variant->couplesMedia && pane->trays != NULL) {
        TrUtilSetTrayOption(pane->trays, TrUtilGetCurrentIndex(pane->trays), kTrayPropertyType, ChosenKey(record));
    } else if (record == &pane->listButton) {
        ControlRef popup = NULL;
        if (variant->couplesMedia) {
            ControlID id = {kTraySignature, kTrayDetailPopupID};
            if (pane->window != NULL)
                GetControlByID(pane->window, &id, &popup);
        } else {
            popup = FindControl(pane, kTrayMainTrayID);
        }
        TrayMainCopyMenuStates(pane->trays, popup != NULL ? GetControlPopupMenuHandle(popup) : NULL);
        OpenGroupDialog(pane, kTrayGroupTrayList);
        /* The dialog changed the trays: the model dictionary and the detail list follow. */
        PDECoreUpdateArgument(1, pane->session);
    } else if (record == &pane->paperButton && plugin != NULL) {
        OpenGroupDialog(pane, kTrayGroupPaperTypeSet);
        PDECoreUpdateArgument(1, pane->session);
    }

    const PDEControlTableItem *row = RowOfRecord(pane, record);
    if (row != NULL && row->key != NULL && record->control != NULL &&
        (row->kind == kPDEControlKindCheckBox || row->kind == kPDEControlKindPopupButton)) {
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        if (key != NULL) {
            if (row->kind == kPDEControlKindCheckBox)
                PDECustomSetJobTicketWithCheckboxArgument(key, record->control, record->option, pane->session);
            else
                PDECustomSetJobTicketWithPopupButtonArgument(key, record->control, record->option, pane->session);
            CFRelease(key);
        }
        PDEControlDataUpdateSetting(record);
        PDECoreUpdateArgument(1, pane->session);
    }
    return noErr;
}

/* ---- helpers ------------------------------------------------------------------------------- */

/*
 * CoupleTrayAndMedia() - 1M before the rules: with "Auto" chosen and a media choice, the tray
 * popup shows the current tray and "Auto" takes the pane's media type; with another tray that
 * has a media type, the media popup shows that type (both in the ticket).
 */
static void CoupleTrayAndMedia(TrayMainData *pane)
{
    SInt32 current = TrUtilGetCurrentIndex(pane->trays);
    CFStringRef trayKey = TrUtilGetTrayKey(pane->trays, current);
    CFStringRef chosen = PDEControlDataGetPPDValueString(&pane->media);
    if (CFStringEqualTo(trayKey, kTrayAutoKey, false) && chosen != NULL) {
        pane->tray.value = current + 1;
        PDEControlDataUpdateControl(&pane->tray);
        UpdateTicketWithPDEControl(pane->session, &pane->tray);
        TrUtilSetTrayOption(pane->trays, current, kTrayPropertyType, chosen);
        if (pane->media.control != NULL)
            Draw1Control(pane->media.control);
        return;
    }
    CFStringRef type = TrUtilGetTrayOption(pane->trays, current, kTrayPropertyType);
    if (type == NULL)
        return;
    pane->tray.value = current + 1;
    PDEControlDataUpdateControl(&pane->tray);
    UpdateTicketWithPDEControl(pane->session, &pane->tray);
    PDEControlDataSetPPDValueString(&pane->media, type);
    PDEControlDataUpdateControl(&pane->media);
    UpdateTicketWithPDEControl(pane->session, &pane->media);
}

/*
 * RunRules() - on the slot's first update the constraint subset and the control-table copy;
 * then the compiled rules, the rule file's rules and the PPD's constraints, with hints.
 */
static void RunRules(TrayMainData *pane)
{
    const TrayMainVariant *variant = pane->variant;
    SInt32 slot = ContextSlot(pane->session);
    if (slot < 0 || pane->window == NULL || !pane->embedded)
        return;
    PDEControlTableItem *copy = variant->multi + (size_t)slot * (size_t)variant->rows;
    if (!variant->cstInit[slot]) {
        free(pane->constraints);
        pane->constraints = CreateUIConstrainstPPDListForEveryUserPaneArgument(variant->keys, variant->keyCount,
                                                                               &pane->constraintCount, pane->session);
        PDEControlTableMakeContextCopy(variant->controls, variant->rows, pane, copy);
        variant->cstInit[slot] = true;
    }
    UpdateUIConstraintsSOLIDArgument(copy, variant->rows, variant->rules, variant->keys, variant->keyCount,
                                     pane->window, pane->session, true);
    if (PDECoreGetCSTHelpTablePtrArgument(pane->session) != NULL)
        UpdateUIConstraintsPLISTArgument(copy, variant->rows, variant->keys, variant->keyCount, pane->window,
                                         pane->session, true);
    UpdateUIConstraintsPPDArgument(copy, variant->rows, pane->constraints, pane->constraintCount, variant->keys,
                                   variant->keyCount, pane->window, pane->session);
}

/* Opens the group's dialog with its localized title "<window>_Title". */
static void OpenGroupDialog(TrayMainData *pane, UInt32 groupID)
{
    TrayPluginContext *plugin = TrayPluginGetContextArgument(pane->session);
    CoreDialog *dialog = plugin != NULL ? TrayPluginGetDialogData(plugin, groupID) : NULL;
    if (dialog == NULL)
        return;
    CFStringRef key = dialog->windowName != NULL
                          ? CFStringCreateWithFormat(NULL, NULL, CFSTR("%@_Title"), dialog->windowName)
                          : NULL;
    CFStringRef title = key != NULL ? CopyLocalized(key) : NULL;
    CoreDialogOpenArgument(dialog, kCoreDialogOpenNormal, title, pane->session);
    if (title != NULL)
        CFRelease(title);
    if (key != NULL)
        CFRelease(key);
}

/* TrayMainCopyMenuStates() - each tray is enabled exactly when its item of the tray menu is:
 * item k stands for tray k - 1. Nothing for NULL. */
void TrayMainCopyMenuStates(TrayOptionContext *trays, MenuRef menu)
{
    if (menu == NULL || trays == NULL)
        return;
    SInt32 items = CountMenuItems(menu);
    for (SInt32 item = 1; item <= items && item <= trays->trayCount; item++)
        trays->trays[item - 1].enabled = IsMenuItemEnabled(menu, (MenuItemIndex)item);
}

/* The window's control {'QVTr', id}, NULL when the pane is not embedded or has none. */
static ControlRef FindControl(const TrayMainData *pane, UInt32 id)
{
    if (pane->window == NULL)
        return NULL;
    ControlID controlID = {kTraySignature, (SInt32)id};
    ControlRef control = NULL;
    return GetControlByID(pane->window, &controlID, &control) == noErr ? control : NULL;
}

/* The variant's control-table row with that id, NULL when none. */
static const PDEControlTableItem *RowOfID(const TrayMainVariant *variant, UInt32 id)
{
    for (SInt32 i = 0; i < variant->rows; i++)
        if (variant->controls[i].controlID == id)
            return &variant->controls[i];
    return NULL;
}

/* The row whose record this is, NULL when none. */
static const PDEControlTableItem *RowOfRecord(const TrayMainData *pane, const PDEControlData *record)
{
    for (SInt32 i = 0; i < pane->variant->rows; i++)
        if (PDEControlTableGetRecord(&pane->variant->controls[i], (void *)pane) == record)
            return &pane->variant->controls[i];
    return NULL;
}

/* The choice key of a popup's current control value (borrowed from its option), or NULL. */
static CFStringRef ChosenKey(const PDEControlData *record)
{
    SInt32 value = record->control != NULL ? GetControl32BitValue(record->control) : record->value;
    return PPDUIOptionIndexToKey(record->option, value - 1);
}

/* The string stored under the ASCII key (borrowed), NULL when absent or of another type. */
static CFStringRef StoredString(CFDictionaryRef dictionary, const char *key)
{
    CFStringRef name = key != NULL ? CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII) : NULL;
    CFStringRef value = name != NULL ? (CFStringRef)CFDictionaryGetValueWithType(dictionary, name, kCFUtilTypeString) : NULL;
    if (name != NULL)
        CFRelease(name);
    return value;
}

/* The session's context slot, -1 without a context. */
static SInt32 ContextSlot(PMPrintSession session)
{
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    return slot >= 0 && slot < kPDEControlContextSlots ? slot : -1;
}

/* The key's text in the bundle's strings table (a new string), the key itself without one. */
static CFStringRef CopyLocalized(CFStringRef key)
{
    if (key == NULL)
        return NULL;
    CFBundleRef bundle = PDECoreGetBundle();
    if (bundle != NULL)
        return CFBundleCopyLocalizedString(bundle, key, key, kTrayStringsTable);
    return CFStringCreateCopy(NULL, key);
}

/* The plug-in's detail view, NULL without a plug-in context. */
static TrayDetailView *DetailViewOf(PMPrintSession session)
{
    TrayPluginContext *plugin = TrayPluginGetContextArgument(session);
    return plugin != NULL ? plugin->detailView : NULL;
}

/*
 * WindowEvent() - keeps the tray dialogs, the device information and a pending alert in front
 * of the print dialog: the front window is remembered while the dialog hides and brought back
 * when it is shown again; activation brings the sub-windows to the front.
 */
static OSStatus WindowEvent(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    TrayMainData *pane = (TrayMainData *)userData;
    if (pane == NULL || GetEventClass(event) != kEventClassWindow)
        return eventNotHandledErr;
    switch (GetEventKind(event)) {
    case kEventWindowHiding:
        pane->frontWindow = FrontWindow();
        break;
    case kEventWindowShown:
        if (FrontWindow() == pane->window) {
            BringDialogsToFront(pane, false);
            if (pane->frontWindow != NULL && pane->frontWindow != pane->window &&
                GetWRefCon(pane->frontWindow) != (SRefCon)kCoreDialogDisposeMarker)
                BringToFront(pane->frontWindow);
        }
        break;
    case kEventWindowActivated:
        if (FrontWindow() == pane->window)
            BringDialogsToFront(pane, true);
        break;
    default:
        break;
    }
    return eventNotHandledErr;
}

/* Shows and raises the open tray dialogs, then the device information (and the alert). */
static void BringDialogsToFront(TrayMainData *pane, Boolean withAlert)
{
    TrayPluginContext *plugin = TrayPluginGetContextArgument(pane->session);
    CoreDialog *dialogs[] = {plugin != NULL ? plugin->trayListDialog : NULL,
                             plugin != NULL ? plugin->paperTypeSetDialog : NULL};
    for (CoreDialog *dialog : dialogs) {
        if (dialog != NULL && dialog->window != NULL &&
            GetWRefCon(dialog->window) != (SRefCon)kCoreDialogDisposeMarker) {
            ShowWindow(dialog->window);
            BringToFront(dialog->window);
        }
    }
    PDECoreContext *core = PDECoreGetContextArgument(pane->session);
    if (core == NULL)
        return;
    WindowRef info = core->deviceInfo != NULL ? PDECoreDeviceInfoGetWindow(core->deviceInfo) : NULL;
    if (info != NULL && GetWRefCon(info) != (SRefCon)kCoreDialogDisposeMarker) {
        ShowWindow(info);
        BringToFront(info);
    }
    if (withAlert && core->alertWindow != NULL) {
        ShowWindow(core->alertWindow);
        BringToFront(core->alertWindow);
    }
}
