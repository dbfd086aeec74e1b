/*
 * FinishingMain1MP.cpp - the Finishing main panes: "1M" for printers with a finisher (a basic
 * tab and a finisher tab) and "1P" with the basic settings only. One implementation serves
 * both, driven by a small description per variant (its control, key and summary tables, the
 * controls that store, the feature boxes that open dialogs, the label pairs, the tabs).
 *
 * The panes bind their controls to PPD options and the model dictionary, open the image-shift,
 * chapter and divided-output dialogs when their boxes are checked, open the detail set, list
 * the active dialogs for the detail view, give the pane's summary lines and record the page
 * format's orientation for the driver's filter.
 */
#include "FinishingMain.h"

#include "FinishingDialogPattern.h"
#include "FinishingPlugin.h"
#include "PDECore.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreDetail.h"
#include "PDECoreDeviceInfoHooks.h"

#include <stddef.h>
#include <string.h>

/* ---- tables ---------------------------------------------------------------------------- */

/* The most bindings a pane has (the 1M pane; the 1P pane uses the first 11). */
#define kFinishingMainBindings 24

struct FinishingPaneVariant;

/* One pane's data (one per print dialog). */
typedef struct FinishingMainData {
    ControlRef contentPane;
    PDEControlData bindings[kFinishingMainBindings];
    EventHandlerUPP expandUPP;
    EventHandlerRef expandHandler;
    EventHandlerUPP activateUPP;
    EventHandlerRef activateHandler;
    PMPrintSession session;
    const struct FinishingPaneVariant *variant;
} FinishingMainData;

#define kBind(i) ((SInt32)(offsetof(FinishingMainData, bindings) + (i) * sizeof(PDEControlData)))
#define kRow(id, rec, kind, key) {(id), (rec), (kind), (key), -1, NULL}
#define kIconRow(id) kRow((id), kPDEControlNoRecord, kPDEControlKindIcon, NULL)
#define kRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

static const PDEControlTableItem kControlTable1M[] = {
    kRow(1005, kBind(0), kPDEControlKindStaticText, NULL),
    kRow(1006, kBind(1), kPDEControlKindPopupButton, "QVDuplex"),
    kRow(1007, kBind(2), kPDEControlKindStaticText, NULL),
    kRow(1008, kBind(3), kPDEControlKindPopupButton, "Binding"),
    kRow(1002, kBind(4), kPDEControlKindStaticText, NULL),
    kRow(1003, kBind(5), kPDEControlKindPopupButton, "Combination"),
    kRow(1004, kBind(6), kPDEControlKindCheckBox, "QVBorderLine"),
    kRow(1010, kBind(7), kPDEControlKindCheckBox, "Rotate180"),
    kRow(1011, kBind(8), kPDEControlKindCheckBox, "ImageShift"),
    kRow(1012, kBind(9), kPDEControlKindCheckBox, "Chapter"),
    kRow(1202, kBind(10), kPDEControlKindCheckBox, "StapleSet"),
    kRow(1203, kBind(11), kPDEControlKindPopupButton, "StapleOption"),
    kRow(1204, kBind(12), kPDEControlKindCheckBox, "PunchSet"),
    kRow(1205, kBind(13), kPDEControlKindPopupButton, "PunchOption"),
    kRow(1206, kBind(14), kPDEControlKindStaticText, NULL),
    kRow(1207, kBind(15), kPDEControlKindPopupButton, "Fold"),
    kRow(1210, kBind(16), kPDEControlKindCheckBox, "CenterErase"),
    kRow(1212, kBind(17), kPDEControlKindStaticText, NULL),
    kRow(1213, kBind(18), kPDEControlKindPopupButton, "EdgeMatching"),
    kRow(1209, kBind(19), kPDEControlKindCheckBox, "AdhesiveBinding"),
    kRow(1208, kBind(20), kPDEControlKindCheckBox, "Trim"),
    kRow(1211, kBind(21), kPDEControlKindCheckBox, "DivideOutput"),
    kIconRow(1405), kIconRow(1406), kIconRow(1407), kIconRow(1408), kIconRow(1402), kIconRow(1403),
    kIconRow(1404), kIconRow(1410), kIconRow(1411), kIconRow(1412), kIconRow(1502), kIconRow(1503),
    kIconRow(1504), kIconRow(1505), kIconRow(1506), kIconRow(1507), kIconRow(1510), kIconRow(1512),
    kIconRow(1513), kIconRow(1509), kIconRow(1508), kIconRow(1511),
    kRow(1101, kBind(22), kPDEControlKindPushButton, "DetailSettings"),
    kRow(1301, kBind(23), kPDEControlKindPushButton, "DetailSettings"),
};
static_assert(kRows(kControlTable1M) == 46, "the 1M pane has 46 control rows");

static const PDEControlTableItem kControlTable1P[] = {
    kRow(2004, kBind(0), kPDEControlKindStaticText, NULL),
    kRow(2005, kBind(1), kPDEControlKindPopupButton, "QVDuplex"),
    kRow(2006, kBind(2), kPDEControlKindStaticText, NULL),
    kRow(2007, kBind(3), kPDEControlKindPopupButton, "Binding"),
    kRow(2012, kBind(4), kPDEControlKindStaticText, NULL),
    kRow(2002, kBind(5), kPDEControlKindPopupButton, "Combination"),
    kRow(2003, kBind(6), kPDEControlKindCheckBox, "QVBorderLine"),
    kRow(2010, kBind(7), kPDEControlKindCheckBox, "Rotate180"),
    kRow(2009, kBind(8), kPDEControlKindCheckBox, "ImageShift"),
    kRow(2011, kBind(9), kPDEControlKindCheckBox, "Chapter"),
    kIconRow(1405), kIconRow(1406), kIconRow(1407), kIconRow(1408), kIconRow(1402),
    kIconRow(1403), kIconRow(1404), kIconRow(1410), kIconRow(1411), kIconRow(1412),
    kRow(2101, kBind(10), kPDEControlKindPushButton, "DetailSettings"),
};
static_assert(kRows(kControlTable1P) == 21, "the 1P pane has 21 control rows");

/* Related controls of the key tables (labels, companion fields). */
#define kRelated(name, ...)                                                                        \
    static const UInt32 name##Ids[] = {__VA_ARGS__};                                               \
    static const RelatedControlList name = {(UInt32)(sizeof(name##Ids) / sizeof(name##Ids[0])), name##Ids}
kRelated(kRel1005, 1005);
kRelated(kRel1007, 1007);
kRelated(kRel1002, 1002);
kRelated(kRel1206, 1206);
kRelated(kRel1212, 1212);
kRelated(kRel2004, 2004);
kRelated(kRel2006, 2006);
kRelated(kRel2012, 2012);
kRelated(kRel5101, 5101);
kRelated(kRel5151, 5151);
kRelated(kRel15101, 15101);
kRelated(kRel15151, 15151);
kRelated(kRel25101, 25101);
kRelated(kRel25151, 25151);

/* The rows of the Finishing dialogs, shared by both key tables. */
#define kFinishingDialogKeyRows                                                                    \
    /* ImageShift1M */                                                                             \
    {"ShiftSettings", 5002, NULL}, {"FrontUDShift", 5102, &kRel5101}, {"FrontUDValue", 5103, NULL}, \
    {"FrontLRShift", 5107, NULL}, {"FrontLRValue", 5108, NULL}, {"FrontPage", 5113, NULL},          \
    {"FrontCreap", 5118, NULL}, {"BackAutoSetup", 5010, NULL}, {"BackUDShift", 5152, &kRel5151},    \
    {"BackUDValue", 5153, NULL}, {"BackLRShift", 5157, NULL}, {"BackLRValue", 5158, NULL},          \
    {"BackPage", 5163, NULL}, {"BackCreap", 5168, NULL}, {"ImageShiftSaveSettings", 5302, NULL},    \
    {"ImageShiftSaveSettingsDontShow", 5303, NULL},                                                \
    /* ImageShift2M */                                                                             \
    {"ShiftSettings", 15002, NULL}, {"FrontUDShift", 15102, &kRel15101}, {"FrontUDValue", 15103, NULL}, \
    {"FrontLRShift", 15107, NULL}, {"FrontLRValue", 15108, NULL}, {"BackAutoSetup", 15010, NULL},   \
    {"BackUDShift", 15152, &kRel15151}, {"BackUDValue", 15153, NULL}, {"BackLRShift", 15157, NULL}, \
    {"BackLRValue", 15158, NULL}, {"ImageShiftSaveSettings", 15302, NULL},                         \
    {"ImageShiftSaveSettingsDontShow", 15303, NULL},                                               \
    /* ImageShift3M */                                                                             \
    {"FrontUDShift", 25102, &kRel25101}, {"FrontUDValue", 25103, NULL}, {"FrontLRShift", 25107, NULL}, \
    {"FrontLRValue", 25108, NULL}, {"BackAutoSetup", 25010, NULL}, {"BackUDShift", 25152, &kRel25151}, \
    {"BackUDValue", 25153, NULL}, {"BackLRShift", 25157, NULL}, {"BackLRValue", 25158, NULL},       \
    {"ImageShiftSaveSettings", 25302, NULL}, {"ImageShiftSaveSettingsDontShow", 25303, NULL},      \
    /* Chapter1M */                                                                                \
    {"PageNumber", 6002, NULL}, {"ChapterSaveSettings", 6702, NULL},                               \
    {"ChapterSaveSettingsDontShow", 6703, NULL}

/* The print-position row (the 1M table has the divided-output rows before it). */
#define kFinishingPrintPositionKeyRow {"PrintPosition", 8003, NULL}

const SetupPPDKeyItem SetupPPDKeyTableFinishingMain1M[] = {
    {"QVDuplex", 1006, &kRel1005},
    {"Binding", 1008, &kRel1007},
    {"Combination", 1003, &kRel1002},
    {"QVBorderLine", 1004, NULL},
    {"Rotate180", 1010, NULL},
    {"ImageShift", 1011, NULL},
    {"Chapter", 1012, NULL},
    {"StapleSet", 1202, NULL},
    {"StapleOption", 1203, NULL},
    {"PunchSet", 1204, NULL},
    {"PunchOption", 1205, NULL},
    {"Fold", 1207, &kRel1206},
    {"CenterErase", 1210, NULL},
    {"EdgeMatching", 1213, &kRel1212},
    {"AdhesiveBinding", 1209, NULL},
    {"Trim", 1208, NULL},
    {"DivideOutput", 1211, NULL},
    kFinishingDialogKeyRows,
    /* DivideOutput1M */
    {"PageSection", 7002, NULL},
    {"DivideOutputSaveSettings", 7702, NULL},
    {"DivideOutputSaveSettingsDontShow", 7703, NULL},
    kFinishingPrintPositionKeyRow,
    {"", 0, NULL},
};
static_assert(kRows(SetupPPDKeyTableFinishingMain1M) == iCountSetupPPDKeyTableFinishingMain1M + 1,
              "the 1M key table and its empty row");

const SetupPPDKeyItem SetupPPDKeyTableFinishingMain1P[] = {
    {"QVDuplex", 2005, &kRel2004},
    {"Binding", 2007, &kRel2006},
    {"Combination", 2002, &kRel2012},
    {"QVBorderLine", 2003, NULL},
    {"Rotate180", 2010, NULL},
    {"ImageShift", 2009, NULL},
    {"Chapter", 2011, NULL},
    kFinishingDialogKeyRows,
    kFinishingPrintPositionKeyRow,
    {"", 0, NULL},
};
static_assert(kRows(SetupPPDKeyTableFinishingMain1P) == iCountSetupPPDKeyTableFinishingMain1P + 1,
              "the 1P key table and its empty row");

/* {control id, label key}: the pane's summary lines. */
typedef struct FinishingSummaryRow {
    UInt32 controlID;
    const char *labelKey;
} FinishingSummaryRow;

static const FinishingSummaryRow kSummaryKeyTable1M[] = {
    {1006, "LayoutMP_PrintType"},         {1008, "LayoutMP_BindingPosition"}, {1003, "LayoutMP_Combination"},
    {1004, "LayoutMP_Border"},            {1010, "LayoutMP_Rotate180"},       {1011, "LayoutMP_ImageShift"},
    {1012, "LayoutMP_Chapter"},           {1203, "FinishingM_StapleOption"},  {1205, "FinishingM_HolePunchOption"},
    {1207, "FinishingM_CenterSF"},        {1210, "FinishingM_CenterErace"},   {1213, "FinishingM_EdgeMatching"},
    {1209, "FinishingM_AdhesiveBinding"}, {1208, "FinishingM_Trim"},          {1211, "FinishingM_DivideOutput"},
};

static const FinishingSummaryRow kSummaryKeyTable1P[] = {
    {2005, "LayoutMP_PrintType"}, {2007, "LayoutMP_BindingPosition"}, {2002, "LayoutMP_Combination"},
    {2003, "LayoutMP_Border"},    {2010, "LayoutMP_Rotate180"},       {2009, "LayoutMP_ImageShift"},
    {2011, "LayoutMP_Chapter"},
};

/* The built-in rules: only the end rule (the rule file and the PPD constraints still apply). */
static constexpr CSTRule cstDefinitionFinishingMain1M[] = {kCSTEndRule};
static constexpr CSTRule cstDefinitionFinishingMain1P[] = {kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionFinishingMain1M), "closed rule table");
static_assert(CSTRuleTableIsClosed(cstDefinitionFinishingMain1P), "closed rule table");

/* Controls whose change is stored at once. */
static const UInt32 kStoreIDs1M[] = {1003, 1004, 1006, 1008, 1010, 1202, 1203,
                                     1204, 1205, 1207, 1208, 1209, 1210, 1213};
static const UInt32 kStoreIDs1P[] = {2002, 2003, 2005, 2007, 2010};
static const UInt32 kDetailIDs1M[] = {1101, 1301};
static const UInt32 kDetailIDs1P[] = {2101};

/* {label, its pop-up}: the label is shown while the pop-up's binding is enabled. */
typedef struct FinishingLabelRow {
    UInt32 labelID;
    UInt32 popupID;
} FinishingLabelRow;

static const FinishingLabelRow kLabels1M[] = {{1005, 1006}, {1007, 1008}, {1002, 1003}, {1206, 1207}, {1212, 1213}};

/* The tab control of the 1M pane, its two panes, and where the tab control keeps the finisher
 * pane. */
enum { kTabControlID = 1000, kBasicPaneID = 1001, kFinisherPaneID = 1201 };
#define kTabPropertyCreator 'QvBt'
#define kTabPropertyTag 'Data'
/* Control references are 32-bit numbers: the tab control keeps the print session as a property. */
#define kTabSessionTag 'Sess'

/* What one print dialog keeps per pane variant (arrays of ten by context slot). */
typedef struct FinishingPaneSlot {
    Boolean opened;              /* between OnOpen and OnClose */
    WindowRef alertWindow;       /* front window when the print dialog began to hide */
    Boolean prepared;            /* the first Update made the subset and the table copy */
    ppd_const_t *constraints;    /* the PPD constraints of the pane's keys (owned) */
    SInt32 constraintCount;
} FinishingPaneSlot;

typedef struct FinishingPaneVariant {
    const char *windowName;
    const char *titleKey;
    const PDEControlTableItem *controls;
    SInt32 controlCount;
    PDEControlTableItem *copies; /* kPDEControlContextSlots x controlCount rows */
    const SetupPPDKeyItem *keys;
    SInt32 keyCount;
    const FinishingSummaryRow *summary;
    SInt32 summaryCount;
    const CSTRule *rules;
    const UInt32 *storeIDs;
    SInt32 storeCount;
    const UInt32 *detailIDs;
    SInt32 detailCount;
    UInt32 imageShiftID;          /* the feature boxes; 0 when the pane has none */
    UInt32 chapterID;
    UInt32 divideOutputID;
    const FinishingLabelRow *labels;
    SInt32 labelCount;
    Boolean hasTabs;
    FinishingPaneSlot *slots;     /* kPDEControlContextSlots */
} FinishingPaneVariant;

static PDEControlTableItem kControlTableMulti1M[kPDEControlContextSlots][kRows(kControlTable1M)];
static PDEControlTableItem kControlTableMulti1P[kPDEControlContextSlots][kRows(kControlTable1P)];
static FinishingPaneSlot sSlots1M[kPDEControlContextSlots];
static FinishingPaneSlot sSlots1P[kPDEControlContextSlots];

static const FinishingPaneVariant kFinishingMain1M = {
    "Finishing1M", "Finishing_Title", kControlTable1M, kRows(kControlTable1M), &kControlTableMulti1M[0][0],
    SetupPPDKeyTableFinishingMain1M, iCountSetupPPDKeyTableFinishingMain1M, kSummaryKeyTable1M,
    kRows(kSummaryKeyTable1M), cstDefinitionFinishingMain1M, kStoreIDs1M, kRows(kStoreIDs1M), kDetailIDs1M,
    kRows(kDetailIDs1M), 1011, 1012, 1211, kLabels1M, kRows(kLabels1M), true, sSlots1M,
};

static const FinishingPaneVariant kFinishingMain1P = {
    "Finishing1P", "FinishingP_Title", kControlTable1P, kRows(kControlTable1P), &kControlTableMulti1P[0][0],
    SetupPPDKeyTableFinishingMain1P, iCountSetupPPDKeyTableFinishingMain1P, kSummaryKeyTable1P,
    kRows(kSummaryKeyTable1P), cstDefinitionFinishingMain1P, kStoreIDs1P, kRows(kStoreIDs1P), kDetailIDs1P,
    kRows(kDetailIDs1P), 2009, 2011, 0, NULL, 0, false, sSlots1P,
};

/* ---- helpers (below the public functions) ---------------------------------------------- */

static OSStatus CreateData(const FinishingPaneVariant *variant, void **data, PMPrintSession session);
static FinishingPaneSlot *PaneSlot(const FinishingMainData *data);
static PDEControlTableItem *PaneCopy(const FinishingMainData *data);
static WindowRef PaneWindow(const FinishingMainData *data);
static const PDEControlTableItem *FindRow(const FinishingPaneVariant *variant, UInt32 controlID);
static PDEControlData *FindBinding(FinishingMainData *data, UInt32 controlID);
static Boolean ContainsID(const UInt32 *ids, SInt32 count, UInt32 id);
static void StoreRow(FinishingMainData *data, UInt32 controlID);
static Boolean OpenFeatureDialog(FinishingMainData *data, UInt32 groupID, ControlRef control);
static void ApplyLabelVisibility(FinishingMainData *data, WindowRef window);
static void SetUpTabs(FinishingMainData *data, WindowRef window);
static void AppendDialogSummary(FinishingMainData *data, UInt32 groupID, CFStringRef key, CFMutableArrayRef titles,
                                CFMutableArrayRef values);
static void RaiseOpenWindows(FinishingMainData *data, Boolean skipDisposing);
static OSStatus WindowExpandEventHandler(EventHandlerCallRef call, EventRef event, void *userData);
static OSStatus WindowActivatedEventHandler(EventHandlerCallRef call, EventRef event, void *userData);
static OSStatus FinishingMainLoadData(void *opaque, CFDictionaryRef dictionary, SInt32 saveMode);
static Boolean FinishingMainGetDialogList(void *opaque, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter);
static OSStatus FinishingMainOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                          UInt32 reserved);

/* ---- the plain functions --------------------------------------------------------------- */

/*
 * FinishingSelectDialogGroups() - the groups a pane lists, in the order PrintPosition,
 * ImageShift, Chapter, DivideOutput; each only when it has a dialog and, with the filter on,
 * its feature is on (print position: not off). Returns the count written into groups.
 */
UInt32 FinishingSelectDialogGroups(const FinishingDialogListState *state, Boolean filter, UInt32 *groups)
{
    if (state == NULL || groups == NULL)
        return 0;
    struct {
        UInt32 group;
        Boolean listed;
        Boolean on;
    } order[] = {
        {kFinishingGroupPrintPosition, true, !state->printPositionOff},
        {kFinishingGroupImageShift, true, state->imageShiftOn},
        {kFinishingGroupChapter, true, state->chapterOn},
        {kFinishingGroupDivideOutput, state->listsDivideOutput, state->divideOutputOn},
    };
    UInt32 count = 0;
    for (const auto &entry : order) {
        if (entry.listed && state->hasDialog[entry.group] && (!filter || entry.on) &&
            count < kFinishingGroupListCapacity)
            groups[count++] = entry.group;
    }
    return count;
}

/*
 * FinishingCreateOrientationString() - "1" to "4" for an orientation read without error, NULL
 * otherwise. The caller releases the string.
 */
CFStringRef FinishingCreateOrientationString(OSStatus status, SInt32 orientation)
{
    if (status != noErr || orientation < kPMPortrait || orientation > kPMReverseLandscape)
        return NULL;
    return CFStringCreateWithIntValue(orientation);
}

/*
 * FinishingMain1MGetPPDConstraints() - the 1M pane's constraint subset of the session's
 * print dialog (borrowed), NULL and *count 0 before the pane has made it.
 */
const ppd_const_t *FinishingMain1MGetPPDConstraints(PMPrintSession session, SInt32 *count)
{
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    if (count != NULL)
        *count = 0;
    if (slot < 0 || slot >= kPDEControlContextSlots || sSlots1M[slot].constraints == NULL)
        return NULL;
    if (count != NULL)
        *count = sSlots1M[slot].constraintCount;
    return sSlots1M[slot].constraints;
}

/*
 * FinishingCopyLocalizedString() - the "Localizable" text of key, the key itself when the
 * table has none. A new string the caller releases, NULL for NULL.
 */
CFStringRef FinishingCopyLocalizedString(CFStringRef key)
{
    if (key == NULL)
        return NULL;
    CFBundleRef bundle = PDECoreGetBundle();
    if (bundle == NULL)
        return (CFStringRef)CFRetain(key);
    return CFBundleCopyLocalizedString(bundle, key, key, kFinishingStringsTable);
}

/* ---- the panes' slots ------------------------------------------------------------------ */

/* CreateData: allocates the pane's data (-108 without memory), binds every row to its PPD
 * option and "Main" item, and makes the context's rule store. */
static OSStatus FinishingMain1MCreateData(void **data, PMPrintSession session)
{
    return CreateData(&kFinishingMain1M, data, session);
}

static OSStatus FinishingMain1PCreateData(void **data, PMPrintSession session)
{
    return CreateData(&kFinishingMain1P, data, session);
}

/*
 * FinishingMainDeleteData() - frees the rule store, the bindings, the constraint subset and
 * the data (either variant).
 */
static void FinishingMainDeleteData(void *opaque)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL)
        return;
    PMPrintSession session = data->session;
    FinishingPaneSlot *slot = PaneSlot(data);
    PDECoreDeleteCSTHelpTableArgument(session);
    PDEControlTableFinalize(data->variant->controls, data->variant->controlCount, data);
    if (slot != NULL) {
        if (slot->constraints != NULL && slot->constraintCount >= 1)
            ReleaseUIConstrainstPPDListForEveryUserPaneArgument(session);
        free(slot->constraints);
        memset(slot, 0, sizeof *slot);
    }
    if (data->expandHandler != NULL)
        RemoveEventHandler(data->expandHandler);
    if (data->activateHandler != NULL)
        RemoveEventHandler(data->activateHandler);
    if (data->expandUPP != NULL)
        DisposeEventHandlerUPP(data->expandUPP);
    if (data->activateUPP != NULL)
        DisposeEventHandlerUPP(data->activateUPP);
    free(data);
}

/*
 * FinishingMainOnEmbed() - moves the pane's nib controls into the content pane, binds every
 * control the window has (change handler, PPD choices, hide list), sets up the tabs of the 1M
 * pane and shows each label with its pop-up. Returns the embedding's status.
 */
static OSStatus FinishingMainOnEmbed(void *opaque, ControlRef contentPane, ControlRef detailBox)
{
    (void)detailBox;
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL || contentPane == NULL)
        return paramErr;
    const FinishingPaneVariant *variant = data->variant;
    data->contentPane = contentPane;
    CFStringRef windowName = CFStringCreateWithCString(NULL, variant->windowName, kCFStringEncodingASCII);
    OSStatus status = EmbedControlsFromNib(CFSTR(kFinishingNibName), windowName, contentPane);
    if (windowName != NULL)
        CFRelease(windowName);
    WindowRef window = GetControlOwner(contentPane);
    if (status == noErr && window != NULL) {
        PDEControlTableOpen(variant->controls, variant->controlCount, data, window, kFinishingSignature,
                            FinishingMainOnChangedItem, variant->keys, variant->keyCount);
        for (SInt32 i = 0; i < variant->controlCount; i++) {
            const PDEControlTableItem *row = &variant->controls[i];
            PDEControlData *record = PDEControlTableGetRecord(row, data);
            if (record == NULL || record->control == NULL ||
                (row->kind != kPDEControlKindPopupButton && row->kind != kPDEControlKindCheckBox))
                continue;
            CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
            PDECustomSetPPDItemsForControlArgument(key, row->kind, record->control, record->option, data->session);
            if (key != NULL)
                CFRelease(key);
        }
        if (variant->hasTabs)
            SetUpTabs(data, window);
    }
    ApplyLabelVisibility(data, window);
    return status;
}

/*
 * FinishingMainOnOpen() - installs the two window handlers on the print dialog's window,
 * loads the pane from the model dictionary and marks it open. Returns 0.
 */
static OSStatus FinishingMainOnOpen(void *opaque, SInt32 mode)
{
    (void)mode;
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL)
        return noErr;
    WindowRef window = PDECoreGetRootWindowArgument(data->session);
    if (window != NULL && data->expandHandler == NULL) {
        static const EventTypeSpec expandEvents[] = {{kEventClassWindow, kEventWindowExpand},
                                                     {kEventClassWindow, kEventWindowExpanded},
                                                     {kEventClassWindow, kEventWindowShown},
                                                     {kEventClassWindow, kEventWindowHiding},
                                                     {kEventClassWindow, kEventWindowHidden}};
        static const EventTypeSpec activateEvents[] = {{kEventClassWindow, kEventWindowActivated}};
        data->expandUPP = NewEventHandlerUPP(WindowExpandEventHandler);
        data->activateUPP = NewEventHandlerUPP(WindowActivatedEventHandler);
        InstallEventHandler(GetWindowEventTarget(window), data->expandUPP, 5, expandEvents, data,
                            &data->expandHandler);
        InstallEventHandler(GetWindowEventTarget(window), data->activateUPP, 1, activateEvents, data,
                            &data->activateHandler);
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    if (model != NULL && data->variant != NULL)
        FinishingMainLoadData(data, model, kSaveModeTicket);
    FinishingPaneSlot *slot = PaneSlot(data);
    if (slot != NULL)
        slot->opened = true;
    return noErr;
}

/*
 * FinishingMainOnClose() - marks the pane closed and removes its window handlers. Returns 0.
 */
static OSStatus FinishingMainOnClose(void *opaque)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL)
        return noErr;
    FinishingPaneSlot *slot = PaneSlot(data);
    if (slot != NULL)
        slot->opened = false;
    if (data->expandHandler != NULL)
        RemoveEventHandler(data->expandHandler);
    if (data->activateHandler != NULL)
        RemoveEventHandler(data->activateHandler);
    if (data->expandUPP != NULL)
        DisposeEventHandlerUPP(data->expandUPP);
    if (data->activateUPP != NULL)
        DisposeEventHandlerUPP(data->activateUPP);
    data->expandHandler = data->activateHandler = NULL;
    data->expandUPP = data->activateUPP = NULL;
    return noErr;
}

/*
 * FinishingMainOnUpdate() - re-derives the pane's states: at the first Update of the print
 * dialog the constraint subset and the table copy are made; then the three rule passes, the
 * bindings from their controls, the detail view, the tab control redrawn and the bindings from
 * the model dictionary. Returns 0.
 */
static OSStatus FinishingMainOnUpdate(void *opaque, SInt32 flag)
{
    (void)flag;
    FinishingMainData *data = (FinishingMainData *)opaque;
    FinishingPaneSlot *slot = PaneSlot(data);
    PDEControlTableItem *copy = PaneCopy(data);
    if (data == NULL || slot == NULL || copy == NULL)
        return noErr;
    const FinishingPaneVariant *variant = data->variant;
    PMPrintSession session = data->session;
    if (!slot->prepared) {
        slot->constraints = CreateUIConstrainstPPDListForEveryUserPaneArgument(variant->keys, variant->keyCount,
                                                                             &slot->constraintCount, session);
        PDEControlTableMakeContextCopy(variant->controls, variant->controlCount, data, copy);
        slot->prepared = true;
    }
    WindowRef window = PaneWindow(data);
    if (window != NULL) {
        UpdateUIConstraintsSOLIDArgument(copy, variant->controlCount, variant->rules, variant->keys, variant->keyCount,
                                         window, session, true);
        if (PDECoreGetCSTHelpTablePtrArgument(session) != NULL)
            UpdateUIConstraintsPLISTArgument(copy, variant->controlCount, variant->keys, variant->keyCount, window,
                                             session, true);
        if (slot->constraints != NULL && slot->constraintCount > 0)
            UpdateUIConstraintsPPDArgument(copy, variant->controlCount, slot->constraints, slot->constraintCount,
                                           variant->keys, variant->keyCount, window, session);
    }
    for (SInt32 i = 0; i < variant->controlCount; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        if (row->kind == kPDEControlKindCheckBox || row->kind == kPDEControlKindPopupButton)
            PDEControlDataUpdateSetting(PDEControlTableGetRecord(row, data));
    }
    UInt32 groups[kFinishingGroupListCapacity] = {0};
    UInt32 count = 0;
    FinishingPluginContext *context = FinishingPluginGetContextArgument(session);
    if (FinishingMainGetDialogList(data, groups, &count, kFinishingGroupListCapacity, true) && context != NULL &&
        context->detailView != NULL)
        FnDetailViewUpdate(context->detailView, groups, count);
    if (variant->hasTabs && window != NULL) {
        ControlID id = {kFinishingSignature, kTabControlID};
        ControlRef tabs = NULL;
        if (GetControlByID(window, &id, &tabs) == noErr && tabs != NULL)
            Draw1Control(tabs);
    }
    for (SInt32 i = 0; i < variant->controlCount; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        if (record == NULL || row->key == NULL || !record->enabled ||
            (row->kind != kPDEControlKindCheckBox && row->kind != kPDEControlKindPopupButton &&
             row->kind != kPDEControlKindRadioGroup))
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        CFStringRef value = NULL;
        if (key != NULL && PDECustomGetJobTicketPPDDict(session, key, &value) == noErr && !CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(record, value);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/*
 * FinishingMainOnChangedItem() - the change callback of every bound control: nothing once the
 * print dialog has printed; the detail buttons open the detail set; a checked feature box opens
 * its dialog unless the dialog is saved (a dialog that does not end with OK unchecks the box);
 * the pane's settings are stored.
 */
static OSStatus FinishingMainOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                          UInt32 reserved)
{
    (void)window;
    (void)event;
    (void)reserved;
    FinishingMainData *data = (FinishingMainData *)refcon;
    if (data == NULL || record == NULL || record->control == NULL || PDECoreIsPrintedArgument(data->session))
        return noErr;
    const FinishingPaneVariant *variant = data->variant;
    ControlID id = {0, 0};
    if (GetControlID(record->control, &id) != noErr)
        return noErr;
    UInt32 controlID = (UInt32)id.id;

    if (ContainsID(variant->detailIDs, variant->detailCount, controlID)) {
        UInt32 groups[kFinishingGroupListCapacity] = {0};
        UInt32 count = 0;
        FinishingPluginContext *context = FinishingPluginGetContextArgument(data->session);
        if (FinishingMainGetDialogList(data, groups, &count, kFinishingGroupListCapacity, false) && context != NULL &&
            context->detailSet != NULL) {
            context->detailSet->session = data->session;
            FnDetailSetDlgOpenDialog(context->detailSet, groups, count);
        }
        return noErr;
    }
    UInt32 group = controlID == variant->imageShiftID     ? (UInt32)kFinishingGroupImageShift
                   : controlID == variant->chapterID      ? (UInt32)kFinishingGroupChapter
                   : controlID == variant->divideOutputID ? (UInt32)kFinishingGroupDivideOutput
                                                          : 0;
    if (group != 0) {
        if (GetControl32BitValue(record->control) == 1 && !OpenFeatureDialog(data, group, record->control))
            return noErr;
        StoreRow(data, controlID);
        return noErr;
    }
    if (ContainsID(variant->storeIDs, variant->storeCount, controlID))
        StoreRow(data, controlID);
    return noErr;
}

/*
 * FinishingMainGetDialogList() - the groups whose dialogs are listed (filter on: only active
 * ones). false when there is no data, the pane is not open or the list exceeds the capacity;
 * *count gets the number, list 5 entries (those past the count 0).
 */
static Boolean FinishingMainGetDialogList(void *opaque, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    FinishingPaneSlot *slot = PaneSlot(data);
    if (data == NULL || slot == NULL || !slot->opened)
        return false;
    const FinishingPaneVariant *variant = data->variant;
    PDEControlTableUpdateSettings(variant->controls, variant->controlCount, data);
    FinishingPluginContext *context = FinishingPluginGetContextArgument(data->session);
    FinishingDialogListState state;
    memset(&state, 0, sizeof state);
    for (UInt32 group = kFinishingGroupImageShift; group <= kFinishingGroupPrintPosition; group++)
        state.hasDialog[group] = context != NULL && FinishingPluginGetDialogData(context, group) != NULL;
    state.listsDivideOutput = variant->divideOutputID != 0;
    PDEControlData *box = FindBinding(data, variant->imageShiftID);
    state.imageShiftOn = box != NULL && box->value == 1;
    box = FindBinding(data, variant->chapterID);
    state.chapterOn = box != NULL && box->value == 1;
    box = FindBinding(data, variant->divideOutputID);
    state.divideOutputOn = box != NULL && box->value == 1;
    state.printPositionOff = IsPrintPositionOff(data->session);

    UInt32 groups[kFinishingGroupListCapacity] = {0};
    UInt32 found = FinishingSelectDialogGroups(&state, filter, groups);
    if (count != NULL)
        *count = found;
    if (found > capacity)
        return false;
    if (list != NULL)
        memcpy(list, groups, sizeof groups);
    return true;
}

Boolean FinishingMain1MGetDialogList(void *data, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter)
{
    return FinishingMainGetDialogList(data, list, count, capacity, filter);
}

Boolean FinishingMain1PGetDialogList(void *data, UInt32 *list, UInt32 *count, UInt32 capacity, Boolean filter)
{
    return FinishingMainGetDialogList(data, list, count, capacity, filter);
}

/*
 * FinishingMainJobTicketValueCompare() - true when the model dictionary holds a string for the
 * key equal to value (letter case counts).
 */
static Boolean FinishingMainJobTicketValueCompare(CFStringRef key, CFStringRef value, PMPrintSession session)
{
    CFStringRef stored = NULL;
    return key != NULL && value != NULL && PDECustomGetJobTicketPPDDict(session, key, &stored) == noErr &&
           CFStringEqualTo(stored, value, true);
}

Boolean FinishingMain1MJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session)
{
    return FinishingMainJobTicketValueCompare(key, value, session);
}

Boolean FinishingMain1PJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session)
{
    return FinishingMainJobTicketValueCompare(key, value, session);
}

/*
 * FinishingMainGetSummary() - the pane's lines: for each bound row whose binding is enabled and
 * that has a label, the label and the localized text of the stored choice; after each feature
 * box the lines of its dialog while the feature is "True"; last the print position's lines.
 * Returns 0.
 */
static OSStatus FinishingMainGetSummary(void *opaque, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL || titles == NULL || values == NULL)
        return noErr;
    const FinishingPaneVariant *variant = data->variant;
    ppd_file_t *ppd = NULL;
    GetPPDReference(data->session, &ppd);
    for (SInt32 i = 0; i < variant->controlCount; i++) {
        const PDEControlTableItem *row = &variant->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        if (record == NULL)
            continue;
        CFStringRef key =
            row->key != NULL ? CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII) : NULL;
        const char *labelKey = NULL;
        for (SInt32 s = 0; s < variant->summaryCount; s++) {
            if (variant->summary[s].controlID == row->controlID)
                labelKey = variant->summary[s].labelKey;
        }
        CFStringRef stored = NULL;
        if (record->enabled && labelKey != NULL && key != NULL &&
            PDECustomGetJobTicketPPDDict(data->session, key, &stored) == noErr) {
            CFStringRef alias = PDECustomGetPPDAliasItem(key, stored, ppd);
            CFStringRef value = alias != NULL ? FinishingCopyLocalizedString(alias) : NULL;
            CFStringRef labelName = CFStringCreateWithCString(NULL, labelKey, kCFStringEncodingASCII);
            CFStringRef label = FinishingCopyLocalizedString(labelName);
            if (label != NULL && value != NULL) {
                CFArrayAppendValue(titles, label);
                CFArrayAppendValue(values, value);
            }
            if (label != NULL)
                CFRelease(label);
            if (labelName != NULL)
                CFRelease(labelName);
            if (value != NULL)
                CFRelease(value);
            if (alias != NULL)
                CFRelease(alias);
        }
        if (row->controlID == variant->imageShiftID)
            AppendDialogSummary(data, kFinishingGroupImageShift, key, titles, values);
        else if (row->controlID == variant->chapterID)
            AppendDialogSummary(data, kFinishingGroupChapter, key, titles, values);
        else if (row->controlID == variant->divideOutputID && variant->divideOutputID != 0)
            AppendDialogSummary(data, kFinishingGroupDivideOutput, key, titles, values);
        if (key != NULL)
            CFRelease(key);
    }
    FreePPDReference(ppd);
    AppendDialogSummary(data, kFinishingGroupPrintPosition, NULL, titles, values);
    return noErr;
}

/*
 * FinishingMainSaveData() - the bindings from their controls while the pane is open; into the
 * model dictionary (mode 1) the enabled settings' choices and "QVDocumentOrientation"; other
 * modes store nothing. Returns 0.
 */
static OSStatus FinishingMainSaveData(void *opaque, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL)
        return noErr;
    const FinishingPaneVariant *variant = data->variant;
    FinishingPaneSlot *slot = PaneSlot(data);
    if (slot != NULL && slot->opened)
        PDEControlTableUpdateSettings(variant->controls, variant->controlCount, data);
    if (saveMode != kSaveModeTicket || dictionary == NULL)
        return noErr;
    PDEControlTableSave(variant->controls, variant->controlCount, data, dictionary, false, data->session);
    SInt32 orientation = 0;
    OSStatus status = GetDocumentOrientation(data->session, &orientation);
    CFStringRef text = FinishingCreateOrientationString(status, orientation);
    CFDictionaryRemoveValue(dictionary, kFinishingOrientationKey);
    if (text != NULL) {
        CFDictionarySetValue(dictionary, kFinishingOrientationKey, text);
        CFRelease(text);
    }
    return noErr;
}

/*
 * FinishingMainLoadData() - mode 1: each enabled keyed binding takes its non-empty stored
 * choice, or its default; then, while the frame is embedded, every control is rewritten and
 * the model dictionary updated from it. Returns 0.
 */
static OSStatus FinishingMainLoadData(void *opaque, CFDictionaryRef dictionary, SInt32 saveMode)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL)
        return noErr;
    const FinishingPaneVariant *variant = data->variant;
    if (saveMode == kSaveModeTicket && dictionary != NULL) {
        for (SInt32 i = 0; i < variant->controlCount; i++) {
            const PDEControlTableItem *row = &variant->controls[i];
            PDEControlData *record = PDEControlTableGetRecord(row, data);
            if (record == NULL || row->key == NULL || !record->enabled)
                continue;
            CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
            CFStringRef stored =
                key != NULL ? (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString) : NULL;
            if (!CFStringIsEmpty(stored))
                PDEControlDataSetPPDValueString(record, stored);
            else
                PDEControlDataSetDefaultSetting(record);
            if (key != NULL)
                CFRelease(key);
        }
    }
    if (PDECoreIsEmbededArgument(data->session))
        PDEControlTableUpdateControls(variant->controls, variant->controlCount, data, data->session);
    return noErr;
}

/*
 * FinishingMainOnReset() - every binding to its default, its control rewritten and the model
 * dictionary updated.
 */
static void FinishingMainOnReset(void *opaque)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data != NULL)
        PDEControlTableReset(data->variant->controls, data->variant->controlCount, data, data->session);
}

/*
 * FinishingMainGetTitle() - the pane's localized title (a new string the caller releases).
 * Returns 0, -50 without an out pointer.
 */
static OSStatus FinishingMainGetTitle(void *opaque, CFStringRef *title)
{
    FinishingMainData *data = (FinishingMainData *)opaque;
    if (data == NULL || title == NULL)
        return paramErr;
    CFStringRef key = CFStringCreateWithCString(NULL, data->variant->titleKey, kCFStringEncodingASCII);
    *title = FinishingCopyLocalizedString(key);
    if (key != NULL)
        CFRelease(key);
    return noErr;
}

/*
 * FinishingMain1MTabAction() - the tab control's action: shows the pane of the chosen tab
 * (1 basic, 2 finisher) and runs an update pass; other parts are ignored.
 */
void FinishingMain1MTabAction(ControlRef tabControl, ControlPartCode part)
{
    if (tabControl == NULL || (part != 1 && part != 2))
        return;
    ControlRef finisher = NULL;
    if (GetControlProperty(tabControl, kTabPropertyCreator, kTabPropertyTag, sizeof finisher, NULL, &finisher) !=
            noErr ||
        finisher == NULL)
        return;
    WindowRef window = GetControlOwner(finisher);
    PMPrintSession session = NULL;
    GetControlProperty(tabControl, kTabPropertyCreator, kTabSessionTag, sizeof session, NULL, &session);
    ControlID tabID = {kFinishingSignature, kTabControlID}, basicID = {kFinishingSignature, kBasicPaneID};
    ControlRef tabs = NULL, basic = NULL;
    if (window == NULL || GetControlByID(window, &tabID, &tabs) != noErr || tabs == NULL)
        return;
    GetControlByID(window, &basicID, &basic);
    Draw1Control(tabs);
    SetControl32BitValue(tabs, part);
    Draw1Control(tabs);
    if (part == 1) {
        HideControl(finisher);
        if (basic != NULL)
            ShowControl(basic);
    } else {
        if (basic != NULL)
            HideControl(basic);
        ShowControl(finisher);
    }
    PDECoreUpdateArgument(1, session);
}

/* The panes' operations (slots 6 and 8 unused). */
static const CorePluginVTable kFinishingMain1MVTable = {
    FinishingMain1MCreateData, FinishingMainDeleteData, FinishingMainOnEmbed,  FinishingMainOnOpen,
    FinishingMainOnClose,      FinishingMainOnUpdate,   NULL,                  FinishingMainOnReset,
    NULL,                      FinishingMainSaveData,   FinishingMainLoadData, FinishingMainGetTitle,
    FinishingMainGetSummary,
};

static const CorePluginVTable kFinishingMain1PVTable = {
    FinishingMain1PCreateData, FinishingMainDeleteData, FinishingMainOnEmbed,  FinishingMainOnOpen,
    FinishingMainOnClose,      FinishingMainOnUpdate,   NULL,                  FinishingMainOnReset,
    NULL,                      FinishingMainSaveData,   FinishingMainLoadData, FinishingMainGetTitle,
    FinishingMainGetSummary,
};

/* FinishingMain1MQueryInterface() - the 1M pane's operations (static, not owned by the caller). */
const CorePluginVTable *FinishingMain1MQueryInterface(void)
{
    return &kFinishingMain1MVTable;
}

/* FinishingMain1PQueryInterface() - the 1P pane's operations (static, not owned by the caller). */
const CorePluginVTable *FinishingMain1PQueryInterface(void)
{
    return &kFinishingMain1PVTable;
}

/* ---- helpers --------------------------------------------------------------------------- */

/*
 * CreateData() - a zeroed pane of the variant, its bindings made from the PPD and the "Main"
 * items of the bundle section, and the context's rule store. 0, -108 without memory, -50 for
 * a NULL out pointer.
 */
static OSStatus CreateData(const FinishingPaneVariant *variant, void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    FinishingMainData *pane = (FinishingMainData *)calloc(1, sizeof(FinishingMainData));
    if (pane == NULL)
        return memFullErr;
    pane->session = session;
    pane->variant = variant;
    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session),
                                                                         session);
    CFDictionaryRef main =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kCorePluginMainKey, kCFUtilTypeDictionary);
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    PDEControlTableInitialize(variant->controls, variant->controlCount, pane, ppd, main);
    FreePPDReference(ppd);
    if (section != NULL)
        CFRelease(section);
    PDECoreCreateCSTHelpTableArgument(session);
    *data = pane;
    return noErr;
}

/* The pane's per-print-dialog entry, NULL without a context slot. */
static FinishingPaneSlot *PaneSlot(const FinishingMainData *data)
{
    if (data == NULL)
        return NULL;
    SInt32 slot = PDECoreGetContextIndexArgument(data->session);
    if (slot < 0 || slot >= kPDEControlContextSlots)
        return NULL;
    return &data->variant->slots[slot];
}

/* The pane's control-table copy of the print dialog, NULL without a context slot. */
static PDEControlTableItem *PaneCopy(const FinishingMainData *data)
{
    if (data == NULL)
        return NULL;
    SInt32 slot = PDECoreGetContextIndexArgument(data->session);
    if (slot < 0 || slot >= kPDEControlContextSlots)
        return NULL;
    return data->variant->copies + (size_t)slot * (size_t)data->variant->controlCount;
}

/* The print dialog's window that holds the pane's controls. */
static WindowRef PaneWindow(const FinishingMainData *data)
{
    WindowRef window = data->contentPane != NULL ? GetControlOwner(data->contentPane) : NULL;
    return window != NULL ? window : PDECoreGetRootWindowArgument(data->session);
}

/* The first row with the control id (borrowed), NULL when none. */
static const PDEControlTableItem *FindRow(const FinishingPaneVariant *variant, UInt32 controlID)
{
    for (SInt32 i = 0; controlID != 0 && i < variant->controlCount; i++) {
        if (variant->controls[i].controlID == controlID && variant->controls[i].recordOffset >= 0)
            return &variant->controls[i];
    }
    return NULL;
}

/* The binding of the control id (borrowed), NULL when none. */
static PDEControlData *FindBinding(FinishingMainData *data, UInt32 controlID)
{
    const PDEControlTableItem *row = FindRow(data->variant, controlID);
    return row != NULL ? PDEControlTableGetRecord(row, data) : NULL;
}

/* Whether ids holds id. */
static Boolean ContainsID(const UInt32 *ids, SInt32 count, UInt32 id)
{
    for (SInt32 i = 0; i < count; i++) {
        if (ids[i] == id)
            return true;
    }
    return false;
}

/*
 * StoreRow() - stores the control's choice in the model dictionary (check box or pop-up
 * setter), takes it into the binding and runs an update pass.
 */
static void StoreRow(FinishingMainData *data, UInt32 controlID)
{
    const PDEControlTableItem *row = FindRow(data->variant, controlID);
    PDEControlData *record = row != NULL ? PDEControlTableGetRecord(row, data) : NULL;
    if (record == NULL || record->control == NULL || row->key == NULL)
        return;
    CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
    if (key == NULL)
        return;
    if (row->kind == kPDEControlKindCheckBox)
        PDECustomSetJobTicketWithCheckboxArgument(key, record->control, record->option, data->session);
    else if (row->kind == kPDEControlKindPopupButton)
        PDECustomSetJobTicketWithPopupButtonArgument(key, record->control, record->option, data->session);
    CFRelease(key);
    PDEControlDataUpdateSetting(record);
    PDECoreUpdateArgument(1, data->session);
}

/*
 * OpenFeatureDialog() - opens the group's dialog when it has one that is not saved. Returns
 * false when the dialog ended otherwise than with OK (the box is then unchecked), true when
 * the change may be stored.
 */
static Boolean OpenFeatureDialog(FinishingMainData *data, UInt32 groupID, ControlRef control)
{
    FinishingPluginContext *context = FinishingPluginGetContextArgument(data->session);
    CoreDialog *dialog = context != NULL ? FinishingPluginGetDialogData(context, groupID) : NULL;
    if (dialog == NULL || CoreDialogIsSaved(dialog))
        return true;
    OSStatus status = CoreDialogOpenArgument(dialog, kCoreDialogOpenNormal, NULL, data->session);
    if (status == kCoreDialogOpenAccepted || (status == noErr && dialog->result == kCoreDialogResultOK))
        return true;
    SetControl32BitValue(control, 0);
    PDEControlData *record = FindBinding(data, groupID == kFinishingGroupImageShift ? data->variant->imageShiftID
                                               : groupID == kFinishingGroupChapter  ? data->variant->chapterID
                                                                                    : data->variant->divideOutputID);
    if (record != NULL)
        record->value = 0;
    return false;
}

/* Shows each label while its pop-up's binding is enabled, hides it otherwise (1M pane). */
static void ApplyLabelVisibility(FinishingMainData *data, WindowRef window)
{
    for (SInt32 i = 0; window != NULL && i < data->variant->labelCount; i++) {
        const FinishingLabelRow *label = &data->variant->labels[i];
        PDEControlData *popup = FindBinding(data, label->popupID);
        ControlID id = {kFinishingSignature, (SInt32)label->labelID};
        ControlRef control = NULL;
        if (popup == NULL || GetControlByID(window, &id, &control) != noErr || control == NULL)
            continue;
        SetControlVisibility(control, popup->enabled, false);
    }
}

/*
 * SetUpTabs() - the 1M pane starts on its basic tab; the tab control keeps the tab action and,
 * as properties, the finisher pane and the print session.
 */
static void SetUpTabs(FinishingMainData *data, WindowRef window)
{
    ControlID tabID = {kFinishingSignature, kTabControlID}, basicID = {kFinishingSignature, kBasicPaneID},
              finisherID = {kFinishingSignature, kFinisherPaneID};
    ControlRef tabs = NULL, basic = NULL, finisher = NULL;
    if (GetControlByID(window, &tabID, &tabs) != noErr || tabs == NULL)
        return;
    GetControlByID(window, &basicID, &basic);
    GetControlByID(window, &finisherID, &finisher);
    SetControl32BitValue(tabs, 1);
    if (basic != NULL)
        SetControlVisibility(basic, true, false);
    if (finisher != NULL)
        SetControlVisibility(finisher, false, false);
    static ControlActionUPP action = NewControlActionUPP(FinishingMain1MTabAction);
    SetControlProperty(tabs, kTabPropertyCreator, kTabSessionTag, sizeof data->session, &data->session);
    SetControlAction(tabs, action);
    SetControlProperty(tabs, kTabPropertyCreator, kTabPropertyTag, sizeof finisher, &finisher);
}

/*
 * AppendDialogSummary() - the group dialog's lines (mode 0) when it exists and, for a feature
 * key, while the model dictionary holds "True" under it.
 */
static void AppendDialogSummary(FinishingMainData *data, UInt32 groupID, CFStringRef key, CFMutableArrayRef titles,
                                CFMutableArrayRef values)
{
    if (key != NULL && !FinishingMainJobTicketValueCompare(key, CFSTR("True"), data->session))
        return;
    FinishingPluginContext *context = FinishingPluginGetContextArgument(data->session);
    CoreDialog *dialog = context != NULL ? FinishingPluginGetDialogData(context, groupID) : NULL;
    if (dialog != NULL)
        CoreDialogGetSummary(dialog, titles, values, kCoreDialogSummaryPrintDialog);
}

/* Shows and selects a window that is open (and, when asked, not about to be disposed). */
static void RaiseWindow(WindowRef window, Boolean skipDisposing)
{
    if (window == NULL || !IsWindowVisible(window))
        return;
    if (skipDisposing && GetWRefCon(window) == (SRefCon)kCoreDialogDisposeMarker)
        return;
    ShowWindow(window);
    SelectWindow(window);
}

/*
 * RaiseOpenWindows() - brings the pane's open windows back in front in their order: the detail
 * set, the dialogs of ImageShift, Chapter, DivideOutput and PrintPosition, the device
 * information.
 */
static void RaiseOpenWindows(FinishingMainData *data, Boolean skipDisposing)
{
    FinishingPluginContext *context = FinishingPluginGetContextArgument(data->session);
    if (context == NULL)
        return;
    if (context->detailSet != NULL)
        RaiseWindow(context->detailSet->window, skipDisposing);
    const UInt32 groups[] = {kFinishingGroupImageShift, kFinishingGroupChapter, kFinishingGroupDivideOutput,
                             kFinishingGroupPrintPosition};
    for (UInt32 group : groups) {
        if (group == kFinishingGroupDivideOutput && data->variant->divideOutputID == 0)
            continue;
        CoreDialog *dialog = FinishingPluginGetDialogData(context, group);
        if (dialog != NULL)
            RaiseWindow(dialog->window, skipDisposing);
    }
    PDECoreContext *core = PDECoreGetContextArgument(data->session);
    if (core != NULL && core->deviceInfo != NULL && PDECoreDeviceInfoIsOpen(core->deviceInfo))
        RaiseWindow(PDECoreDeviceInfoGetWindow(core->deviceInfo), skipDisposing);
}

/*
 * WindowExpandEventHandler() - hiding: remembers the front window; shown while the print
 * dialog is in front: the pane's open windows, then the remembered one, come back in front.
 * Always -9874 so that the window's own handling goes on.
 */
static OSStatus WindowExpandEventHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    (void)call;
    FinishingMainData *data = (FinishingMainData *)userData;
    FinishingPaneSlot *slot = PaneSlot(data);
    if (slot == NULL)
        return eventNotHandledErr;
    WindowRef root = PDECoreGetRootWindowArgument(data->session);
    UInt32 kind = GetEventKind(event);
    if (kind == kEventWindowHiding) {
        slot->alertWindow = FrontNonFloatingWindow();
    } else if (kind == kEventWindowShown && root != NULL && FrontNonFloatingWindow() == root) {
        RaiseOpenWindows(data, false);
        if (slot->alertWindow != NULL && slot->alertWindow != root) {
            RaiseWindow(slot->alertWindow, false);
            slot->alertWindow = NULL;
        }
    }
    return eventNotHandledErr;
}

/*
 * WindowActivatedEventHandler() - the print dialog activated while in front: the pane's open
 * windows, then the alert the core shows, come back in front (windows about to be disposed
 * are skipped). Always -9874.
 */
static OSStatus WindowActivatedEventHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    (void)call;
    (void)event;
    FinishingMainData *data = (FinishingMainData *)userData;
    if (data == NULL)
        return eventNotHandledErr;
    WindowRef root = PDECoreGetRootWindowArgument(data->session);
    if (root == NULL || FrontNonFloatingWindow() != root)
        return eventNotHandledErr;
    RaiseOpenWindows(data, true);
    PDECoreContext *core = PDECoreGetContextArgument(data->session);
    if (core != NULL)
        RaiseWindow(core->alertWindow, true);
    return eventNotHandledErr;
}
