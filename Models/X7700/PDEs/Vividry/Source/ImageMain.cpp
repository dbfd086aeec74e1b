/*
 * ImageMain.cpp - the Vividry main panes: colour mode, original-image type and colour model
 * (1MP); smoothing, density, toner save and draft (2M); the colour pane with its
 * quality-adjustment button (3M). One implementation over the variant tables below.
 */
#include "ImageMain.h"

#include "ImageDetailView.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreDeviceInfo.h"
#include "ProfileContext.h"
#include "VividryPlugin.h"

#include <stdlib.h>
#include <string.h>

/* ---- tables ------------------------------------------------------------------------------- */

#define kImageRecord(i) ((SInt32)(offsetof(ImageMainData, bindings) + (size_t)(i) * sizeof(PDEControlData)))
// The index i has to equal the row's position in its table. The record offset is built from it,
// while RowBinding() indexes the bindings by position. Row 3, for instance, gets
// offsetof(bindings) + 3 * sizeof(PDEControlData), which is the address of bindings[3] relative to
// the pane data. A row inserted in the middle therefore means renumbering the rows after it.
#define IMAGE_ROW(i, id, kind, key) {id, kImageRecord(i), kind, key, -1, NULL}

#define kPopb kPDEControlKindPopupButton
#define kCbox kPDEControlKindCheckBox
#define kRgrp kPDEControlKindRadioGroup
#define kPush kPDEControlKindPushButton
#define kStxt kPDEControlKindStaticText

// Row 2 is a push button without a key. It still takes up bindings[2], but the loading, saving and
// reset loops pass over it because they ask for a key.
static const PDEControlTableItem kControlTableImageMain1MP[] = {
    IMAGE_ROW(0, 1001, kPopb, "SelectColor"),
    IMAGE_ROW(1, 1003, kPopb, "OriginalImageType"),
    IMAGE_ROW(2, 1201, kPush, NULL),
    IMAGE_ROW(3, 1006, kPopb, "ColorModel"),
};

// The check boxes carry their own text, so only the two popups have static text rows. Those rows
// have no key and come last; OnEmbed() shows or hides the two labels by control id.
static const PDEControlTableItem kControlTableImageMain2M[] = {
    IMAGE_ROW(0, 1001, kPopb, "Smoothing"), IMAGE_ROW(1, 1003, kPopb, "PrintDensity"),
    IMAGE_ROW(2, 1004, kCbox, "TonerSave"), IMAGE_ROW(3, 1005, kCbox, "DraftPrint"),
    IMAGE_ROW(4, 1201, kPush, NULL),        IMAGE_ROW(5, 1000, kStxt, NULL),
    IMAGE_ROW(6, 1002, kStxt, NULL),
};

// Rows 14 to 60 repeat PPD keys under different control ids: "TextColorMatching" sits at rows 14,
// 23 and 41. A key alone does not identify a row here, so code that needs one particular control
// has to search by id. None of these rows' keys is in cfArrayOfThisDialog, so the pane loads them
// but does not store them.
static const PDEControlTableItem kControlTableImageMain3M[] = {
    IMAGE_ROW(0, 1001, kPopb, "SelectColor"),
    IMAGE_ROW(1, 1004, kCbox, "GlossyMode"),
    IMAGE_ROW(2, 1010, kCbox, "TonerSave"),
    IMAGE_ROW(3, 1011, kCbox, "Point4Character"),
    IMAGE_ROW(4, 1012, kCbox, "DiminBarcode"),
    IMAGE_ROW(5, 1003, kPopb, "OriginalImageType"),
    IMAGE_ROW(6, 1201, kPush, NULL),
    IMAGE_ROW(7, 1202, kPush, NULL),
    IMAGE_ROW(8, 1013, kCbox, "AutoTrapping"),
    IMAGE_ROW(9, 1015, kPopb, "BlackOverPrint"),
    IMAGE_ROW(10, 1000, kStxt, NULL),
    IMAGE_ROW(11, 1002, kStxt, NULL),
    IMAGE_ROW(12, 1014, kStxt, NULL),
    IMAGE_ROW(13, 1006, kPopb, "ColorModel"),
    /* The first quality-adjustment variant. */
    IMAGE_ROW(14, 3202, kPopb, "TextColorMatching"),
    IMAGE_ROW(15, 3204, kPopb, "TextPureBlack"),
    IMAGE_ROW(16, 3206, kPopb, "TextScreen"),
    IMAGE_ROW(17, 3302, kPopb, "PhotoColorMatching"),
    IMAGE_ROW(18, 3304, kPopb, "PhotoPureBlack"),
    IMAGE_ROW(19, 3306, kPopb, "PhotoScreen"),
    IMAGE_ROW(20, 3308, kPopb, "PhotoSmoothing"),
    IMAGE_ROW(21, 3402, kRgrp, "GraphicColorSetting"),
    IMAGE_ROW(22, 3404, kRgrp, "GraphicSmoothing"),
    /* The second. */
    IMAGE_ROW(23, 4002, kPopb, "TextColorMatching"),
    IMAGE_ROW(24, 4004, kPopb, "TextPureBlack"),
    IMAGE_ROW(25, 4006, kPopb, "TextScreen"),
    IMAGE_ROW(26, 4010, kPopb, "TextSourceProfile"),
    IMAGE_ROW(27, 4012, kPopb, "TextDestinationProfile"),
    IMAGE_ROW(28, 4102, kPopb, "PhotoColorMatching"),
    IMAGE_ROW(29, 4104, kPopb, "PhotoPureBlack"),
    IMAGE_ROW(30, 4106, kPopb, "PhotoScreen"),
    IMAGE_ROW(31, 4108, kPopb, "PhotoSmoothing"),
    IMAGE_ROW(32, 4110, kPopb, "PhotoSourceProfile"),
    IMAGE_ROW(33, 4112, kPopb, "PhotoDestinationProfile"),
    IMAGE_ROW(34, 4202, kRgrp, "GraphicColorSetting"),
    IMAGE_ROW(35, 4204, kRgrp, "GraphicSmoothing"),
    IMAGE_ROW(36, 4206, kPopb, "GraphicSourceProfile"),
    IMAGE_ROW(37, 4208, kPopb, "GraphicDestinationProfile"),
    IMAGE_ROW(38, 4302, kPopb, "SimulationProfile"),
    IMAGE_ROW(39, 4304, kPopb, "SimGrayTreatment"),
    IMAGE_ROW(40, 4305, kCbox, "SimMatchPaperColor"),
    /* The third. */
    IMAGE_ROW(41, 6002, kPopb, "TextColorMatching"),
    IMAGE_ROW(42, 6004, kPopb, "TextPureBlack"),
    IMAGE_ROW(43, 6006, kPopb, "TextScreen"),
    IMAGE_ROW(44, 6010, kPopb, "TextSourceProfile"),
    IMAGE_ROW(45, 6012, kPopb, "TextDestinationProfile"),
    IMAGE_ROW(46, 6102, kPopb, "PhotoColorMatching"),
    IMAGE_ROW(47, 6104, kPopb, "PhotoPureBlack"),
    IMAGE_ROW(48, 6106, kPopb, "PhotoScreen"),
    IMAGE_ROW(49, 6108, kPopb, "PhotoSmoothing"),
    IMAGE_ROW(50, 6110, kPopb, "PhotoSourceProfile"),
    IMAGE_ROW(51, 6112, kPopb, "PhotoDestinationProfile"),
    IMAGE_ROW(52, 6202, kPopb, "GraphicColorMatching"),
    IMAGE_ROW(53, 6204, kPopb, "GraphicPureBlack"),
    IMAGE_ROW(54, 6206, kPopb, "GraphicScreen"),
    IMAGE_ROW(55, 6208, kPopb, "GraphicSmoothing"),
    IMAGE_ROW(56, 6210, kPopb, "GraphicSourceProfile"),
    IMAGE_ROW(57, 6212, kPopb, "GraphicDestinationProfile"),
    IMAGE_ROW(58, 6302, kPopb, "SimulationProfile"),
    IMAGE_ROW(59, 6304, kPopb, "SimGrayTreatment"),
    IMAGE_ROW(60, 6305, kCbox, "SimMatchPaperColor"),
};

// Works on real arrays only. Given a pointer such as variant->controls it would divide the pointer
// size by the row size, which is why the variants carry explicit counts.
#define kImageRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))
// ImageMainSlot::multi is sized by kImageMainMaxRows and receives controlCount rows. Rows 0 to 60
// make 61, so adding or removing a 3M row means changing the constant in the same step.
static_assert(kImageRows(kControlTableImageMain3M) == kImageMainMaxRows, "3M has the most rows");

/* Labels that the key tables name as related controls. */
#define IMAGE_LABEL(id)                                                                           \
    static const UInt32 kLabelIDs##id[] = {id};                                                   \
    static const RelatedControlList kLabel##id = {1, kLabelIDs##id}
// Each use defines two objects, here kLabelIDs1000 with the single id and kLabel1000, a list of
// length 1 pointing at it. They have to stand before the key tables, which take their addresses.
IMAGE_LABEL(1000);
IMAGE_LABEL(1002);
IMAGE_LABEL(1014);
IMAGE_LABEL(3201);
IMAGE_LABEL(3203);
IMAGE_LABEL(3205);
IMAGE_LABEL(3301);
IMAGE_LABEL(3303);
IMAGE_LABEL(3305);
IMAGE_LABEL(3307);
IMAGE_LABEL(3401);
IMAGE_LABEL(3403);
IMAGE_LABEL(4001);
IMAGE_LABEL(4003);
IMAGE_LABEL(4005);
IMAGE_LABEL(4009);
IMAGE_LABEL(4011);
IMAGE_LABEL(4101);
IMAGE_LABEL(4103);
IMAGE_LABEL(4105);
IMAGE_LABEL(4107);
IMAGE_LABEL(4109);
IMAGE_LABEL(4111);
IMAGE_LABEL(4201);
IMAGE_LABEL(4203);
IMAGE_LABEL(4205);
IMAGE_LABEL(4207);
IMAGE_LABEL(4301);
IMAGE_LABEL(4303);
IMAGE_LABEL(6001);
IMAGE_LABEL(6003);
IMAGE_LABEL(6005);
IMAGE_LABEL(6009);
IMAGE_LABEL(6011);
IMAGE_LABEL(6101);
IMAGE_LABEL(6103);
IMAGE_LABEL(6105);
IMAGE_LABEL(6107);
IMAGE_LABEL(6109);
IMAGE_LABEL(6111);
IMAGE_LABEL(6201);
IMAGE_LABEL(6203);
IMAGE_LABEL(6205);
IMAGE_LABEL(6207);
IMAGE_LABEL(6209);
IMAGE_LABEL(6211);
IMAGE_LABEL(6301);
IMAGE_LABEL(6303);

#define IMAGE_KEY(key, id, label) {key, id, label}

// The row with the empty key closes the table and is not part of the count passed along with it.
// ColorModel has no label list, so its last field is NULL.
const SetupPPDKeyItem SetupPPDKeyTableImageMain1MP[] = {
    IMAGE_KEY("SelectColor", 1001, &kLabel1000),
    IMAGE_KEY("OriginalImageType", 1003, &kLabel1002),
    IMAGE_KEY("ColorModel", 1006, NULL),
    {"", 0, NULL},
};
const SInt32 iCountSetupPPDKeyTableImageMain1MP = 3;

const SetupPPDKeyItem SetupPPDKeyTableImageMain2M[] = {
    IMAGE_KEY("Smoothing", 1001, &kLabel1000),
    IMAGE_KEY("PrintDensity", 1003, &kLabel1002),
    IMAGE_KEY("TonerSave", 1004, NULL),
    IMAGE_KEY("DraftPrint", 1005, NULL),
    {"", 0, NULL},
};
const SInt32 iCountSetupPPDKeyTableImageMain2M = 4;

// The order differs from the control table: ColorModel is entry 8 here but row 13 there. The two
// tables are tied together by control id, not by position. In the quality rows the label id is one
// below the control id, as with 3202 and 3201. The check boxes have no separate label and pass
// NULL.
const SetupPPDKeyItem SetupPPDKeyTableImageMain3M[] = {
    IMAGE_KEY("SelectColor", 1001, &kLabel1000),
    IMAGE_KEY("OriginalImageType", 1003, &kLabel1002),
    IMAGE_KEY("GlossyMode", 1004, NULL),
    IMAGE_KEY("TonerSave", 1010, NULL),
    IMAGE_KEY("Point4Character", 1011, NULL),
    IMAGE_KEY("DiminBarcode", 1012, NULL),
    IMAGE_KEY("AutoTrapping", 1013, NULL),
    IMAGE_KEY("BlackOverPrint", 1015, &kLabel1014),
    IMAGE_KEY("ColorModel", 1006, NULL),
    IMAGE_KEY("TextColorMatching", 3202, &kLabel3201),
    IMAGE_KEY("TextPureBlack", 3204, &kLabel3203),
    IMAGE_KEY("TextScreen", 3206, &kLabel3205),
    IMAGE_KEY("PhotoColorMatching", 3302, &kLabel3301),
    IMAGE_KEY("PhotoPureBlack", 3304, &kLabel3303),
    IMAGE_KEY("PhotoScreen", 3306, &kLabel3305),
    IMAGE_KEY("PhotoSmoothing", 3308, &kLabel3307),
    IMAGE_KEY("GraphicColorSetting", 3402, &kLabel3401),
    IMAGE_KEY("GraphicSmoothing", 3404, &kLabel3403),
    IMAGE_KEY("TextColorMatching", 4002, &kLabel4001),
    IMAGE_KEY("TextPureBlack", 4004, &kLabel4003),
    IMAGE_KEY("TextScreen", 4006, &kLabel4005),
    IMAGE_KEY("TextSourceProfile", 4010, &kLabel4009),
    IMAGE_KEY("TextDestinationProfile", 4012, &kLabel4011),
    IMAGE_KEY("PhotoColorMatching", 4102, &kLabel4101),
    IMAGE_KEY("PhotoPureBlack", 4104, &kLabel4103),
    IMAGE_KEY("PhotoScreen", 4106, &kLabel4105),
    IMAGE_KEY("PhotoSmoothing", 4108, &kLabel4107),
    IMAGE_KEY("PhotoSourceProfile", 4110, &kLabel4109),
    IMAGE_KEY("PhotoDestinationProfile", 4112, &kLabel4111),
    IMAGE_KEY("GraphicColorSetting", 4202, &kLabel4201),
    IMAGE_KEY("GraphicSmoothing", 4204, &kLabel4203),
    IMAGE_KEY("GraphicSourceProfile", 4206, &kLabel4205),
    IMAGE_KEY("GraphicDestinationProfile", 4208, &kLabel4207),
    IMAGE_KEY("SimulationProfile", 4302, &kLabel4301),
    IMAGE_KEY("SimGrayTreatment", 4304, &kLabel4303),
    IMAGE_KEY("SimMatchPaperColor", 4305, NULL),
    IMAGE_KEY("TextColorMatching", 6002, &kLabel6001),
    IMAGE_KEY("TextPureBlack", 6004, &kLabel6003),
    IMAGE_KEY("TextScreen", 6006, &kLabel6005),
    IMAGE_KEY("TextSourceProfile", 6010, &kLabel6009),
    IMAGE_KEY("TextDestinationProfile", 6012, &kLabel6011),
    IMAGE_KEY("PhotoColorMatching", 6102, &kLabel6101),
    IMAGE_KEY("PhotoPureBlack", 6104, &kLabel6103),
    IMAGE_KEY("PhotoScreen", 6106, &kLabel6105),
    IMAGE_KEY("PhotoSmoothing", 6108, &kLabel6107),
    IMAGE_KEY("PhotoSourceProfile", 6110, &kLabel6109),
    IMAGE_KEY("PhotoDestinationProfile", 6112, &kLabel6111),
    IMAGE_KEY("GraphicColorMatching", 6202, &kLabel6201),
    IMAGE_KEY("GraphicPureBlack", 6204, &kLabel6203),
    IMAGE_KEY("GraphicScreen", 6206, &kLabel6205),
    IMAGE_KEY("GraphicSmoothing", 6208, &kLabel6207),
    IMAGE_KEY("GraphicSourceProfile", 6210, &kLabel6209),
    IMAGE_KEY("GraphicDestinationProfile", 6212, &kLabel6211),
    IMAGE_KEY("SimulationProfile", 6302, &kLabel6301),
    IMAGE_KEY("SimGrayTreatment", 6304, &kLabel6303),
    IMAGE_KEY("SimMatchPaperColor", 6305, NULL),
    {"", 0, NULL},
};
// This equals the number of keyed rows in the control table: 61 rows less two push buttons and
// three static texts. The 3M variant repeats the 56 as a literal, so both numbers have to change
// together when a key is added.
const SInt32 iCountSetupPPDKeyTableImageMain3M = 56;
static_assert(kImageRows(SetupPPDKeyTableImageMain3M) == 57, "56 rows and the end row");

/* Summary labels: {control id, key of the "Localizable" table}. */
typedef struct ImageSummaryEntry {
    UInt32 controlID;
    const char *label;
} ImageSummaryEntry;

// ColorModel (1006) has no entry, so GetSummary() finds no label for it and leaves it out of the
// summary.
static const ImageSummaryEntry kSummaryKeyTableImageMain1MP[] = {
    {1001, "Image1MP_ColorMode"},
    {1003, "Image1MP_OrgImage"},
};
static const ImageSummaryEntry kSummaryKeyTableImageMain2M[] = {
    {1001, "Image2M_Smoothing"},
    {1003, "Image2M_Density"},
    {1004, "Image2M_TonerSave"},
    {1005, "Image2M_DraftPrint"},
};
// The rows of the quality-adjustment variants are absent, so their settings do not appear in this
// pane's summary even while they are enabled.
static const ImageSummaryEntry kSummaryKeyTableImageMain3M[] = {
    {1001, "Image3M_ColorMode"},      {1003, "Image3M_OrgImage"},     {1004, "Image3M_GlossyMode"},
    {1010, "Image3M_TonerSave"},      {1011, "Image3M_4Character"},   {1012, "Image3M_DiminBarcode"},
    {1013, "Image3M_AutoTrapping"},   {1015, "Image3M_BlackOverPrint"},
};

/* The built-in rules: only the end rule; the rule file and the PPD give the panes' rules. */
static const CSTRule cstDefinitionImageMain1MP[] = {kCSTEndRule};
static const CSTRule cstDefinitionImageMain2M[] = {kCSTEndRule};
static const CSTRule cstDefinitionImageMain3M[] = {kCSTEndRule};

/* The keys the 3M pane shows and stores itself (compared exactly). */
static const char *const cfArrayOfThisDialog[] = {
    "SelectColor", "GlossyMode", "OriginalImageType", "TonerSave", "Point4Character",
    "DiminBarcode", "AutoTrapping", "BlackOverPrint", "ColorModel",
};

/* The ids each pane's change callback handles. */
static const UInt32 kHandledImageMain1MP[] = {1001, 1003};
static const UInt32 kHandledImageMain2M[] = {1001, 1003, 1004, 1005};
// An id that is not listed makes OnChangedItem() return before it stores anything or asks for an
// update. 1202 is listed so that a click on the button gets past that test and reaches
// OnQualityButton().
static const UInt32 kHandledImageMain3M[] = {1001, 1003, 1004, 1010, 1011, 1012, 1013, 1015, 1202};

/* The profile rows of the second quality-adjustment variant and their profile types. */
static const struct {
    // Has to name a row of the 3M control table, because ImageMain3MExtendProfilePopups() turns it
    // into a binding with ImageMainGetBinding().
    UInt32 controlID;
    SInt32 type;
} kImageProfileRows[] = {
    {4010, kProfileTypeRGBColor},    {4110, kProfileTypeRGBColor},    {4206, kProfileTypeRGBColor},
    {4012, kProfileTypeDestination}, {4112, kProfileTypeDestination}, {4208, kProfileTypeDestination},
    {4302, kProfileTypeSimulation},
};

/* What makes one variant. */
typedef struct ImageMainVariant {
    // Equals the entry's position in kImageMainVariants and is also the first index into
    // gImageMainSlots. GetSlot() uses it unchecked, so a wrong value would make one pane work on
    // another pane's state.
    SInt32 index;
    const char *windowName;
    const char *titleKey;
    const PDEControlTableItem *controls;
    // The upper bound for every loop over the pane's bindings as well as over the table.
    SInt32 controlCount;
    const SetupPPDKeyItem *keys;
    // Counts the real keys and leaves out the closing row with the empty key.
    SInt32 keyCount;
    const ImageSummaryEntry *summary;
    SInt32 summaryCount;
    const CSTRule *rules;
    const UInt32 *handled;
    SInt32 handledCount;
    // When true, RowIsStored() narrows the keyed rows to the pane's own keys, and SaveData()
    // returns without touching the dictionary in modes other than kSaveModeTicket.
    Boolean ownKeysOnly; /* 3M: stores only cfArrayOfThisDialog */
    // The exported handler generated for the pane. OnEmbed() hands it to PDEControlTableOpen()
    // together with the pane data, which comes back as its first argument.
    PDEControlChangedProc onChanged;
} ImageMainVariant;

// Expands to two initialisers, the array and its length, and so fills a pointer field and the
// count field after it.
#define IMAGE_TABLE(t) t, kImageRows(t)
// CreateData() indexes this array with the kImageMain constants, so the entries have to follow
// their order. The key counts are written as numbers because IMAGE_TABLE would count the closing
// row too and give 57 instead of 56 for 3M.
static const ImageMainVariant kImageMainVariants[kImageMainVariantCount] = {
    {kImageMain1MP, "Vividry1MP", "Image1MP_Title", IMAGE_TABLE(kControlTableImageMain1MP),
     SetupPPDKeyTableImageMain1MP, 3, IMAGE_TABLE(kSummaryKeyTableImageMain1MP), cstDefinitionImageMain1MP,
     IMAGE_TABLE(kHandledImageMain1MP), false, ImageMain1MPOnChangedItem},
    {kImageMain2M, "Vividry2M", "Image2M_Title", IMAGE_TABLE(kControlTableImageMain2M), SetupPPDKeyTableImageMain2M,
     4, IMAGE_TABLE(kSummaryKeyTableImageMain2M), cstDefinitionImageMain2M, IMAGE_TABLE(kHandledImageMain2M), false,
     ImageMain2MOnChangedItem},
    {kImageMain3M, "Vividry3M", "Image3M_Title", IMAGE_TABLE(kControlTableImageMain3M), SetupPPDKeyTableImageMain3M,
     56, IMAGE_TABLE(kSummaryKeyTableImageMain3M), cstDefinitionImageMain3M, IMAGE_TABLE(kHandledImageMain3M), true,
     ImageMain3MOnChangedItem},
};

/* Per print dialog and pane: the open flag, the window in front when the print dialog began to
 * hide, the constraint subset and the context copy of the control table. */
typedef struct ImageMainSlot {
    // SaveData() reads the controls back into the bindings only while this is set. With the pane
    // closed it stores the bindings as they stand.
    Boolean open;
    // Holds a plain window reference without retaining it. The window may be gone by the time the
    // print dialog is shown again, so it is checked with IsValidWindowPtr() before use.
    WindowRef remembered;
    // Makes OnUpdate() build the subset and the table copy once, and tells DeleteData() that there
    // is something to release.
    Boolean built;
    // Owned by the slot and freed in DeleteData(). It can be NULL while built is set, so users
    // test the pointer itself.
    ppd_const_t *subset;
    SInt32 cstCount;
    // The three rule passes of OnUpdate() work on this copy, while the loops in this file go
    // through the shared constant table of the variant.
    PDEControlTableItem multi[kImageMainMaxRows];
} ImageMainSlot;

// Static storage, so all slots start out zeroed: closed, not built and without a subset. The
// second index is the context index of the print session, which keeps print dialogs that are open
// together apart.
static ImageMainSlot gImageMainSlots[kImageMainVariantCount][kPDECoreMaxContexts];

/* The print dialog's window events the panes listen to. */
static const EventTypeSpec kImageExpandEvents[] = {
    {kEventClassWindow, kEventWindowExpand}, {kEventClassWindow, kEventWindowExpanded},
    {kEventClassWindow, kEventWindowShown},  {kEventClassWindow, kEventWindowHiding},
    {kEventClassWindow, kEventWindowHidden},
};
// Kept apart from the list above because each list is installed with its own handler.
static const EventTypeSpec kImageActivatedEvents[] = {{kEventClassWindow, kEventWindowActivated}};

#define kImageStringsTable CFSTR("Localizable")

static OSStatus CreateData(SInt32 variant, void **data, PMPrintSession session);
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
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding);
static OSStatus OnQualityButton(ImageMainData *pane);
static OSStatus WindowExpandEventHandler(EventHandlerCallRef call, EventRef event, void *userData);
static OSStatus WindowActivatedEventHandler(EventHandlerCallRef call, EventRef event, void *userData);
static void BringSubWindowsToFront(PMPrintSession session, Boolean skipDisposing);
static Boolean BringWindowToFront(WindowRef window, Boolean skipDisposing);
static ImageMainSlot *GetSlot(const ImageMainData *pane);
static PDEControlData *RowBinding(ImageMainData *pane, SInt32 row);
static CFStringRef CreateRowKey(const PDEControlTableItem *row);
static Boolean RowIsStored(const ImageMainData *pane, const PDEControlTableItem *row);
static CFStringRef CopyLocalized(CFStringRef key);

/* ---- operations tables ------------------------------------------------------------------- */

#define IMAGE_PANE_VTABLE(Name, index)                                                           \
    static OSStatus Name##CreateData(void **data, PMPrintSession session)                        \
    {                                                                                            \
        return CreateData(index, data, session);                                                 \
    }                                                                                            \
    static const CorePluginVTable k##Name##VTable = {                                            \
        Name##CreateData, DeleteData, OnEmbed, OnOpen,   OnClose,  OnUpdate,   NULL,             \
        OnReset,          NULL,       SaveData, LoadData, GetTitle, GetSummary,                  \
    };                                                                                           \
    const CorePluginVTable *Name##QueryInterface(void) { return &k##Name##VTable; }              \
    OSStatus Name##OnChangedItem(void *data, WindowRef window, PDEControlData *binding, EventRef event, \
                                 UInt32 reserved)                                                \
    {                                                                                            \
        (void)event;                                                                             \
        (void)reserved;                                                                          \
        return OnChangedItem(data, window, binding);                                             \
    }

// Each use generates a CreateData wrapper that fixes the variant index, a static operations table,
// the QueryInterface function returning it, and the exported change handler. All panes share the
// same functions beneath. Only the wrapper knows which pane it belongs to, and from then on
// pane->variant decides. The function order in the table has to match CorePluginVTable, since the
// initialiser goes by position.
IMAGE_PANE_VTABLE(ImageMain1MP, kImageMain1MP)
IMAGE_PANE_VTABLE(ImageMain2M, kImageMain2M)
IMAGE_PANE_VTABLE(ImageMain3M, kImageMain3M)

/* ---- public helpers ------------------------------------------------------------------------ */

/* ImageMainGetBinding() - the binding of the first row with the id, NULL when none. */
PDEControlData *ImageMainGetBinding(ImageMainData *data, UInt32 controlID)
{
    if (data == NULL || data->variant == NULL)
        return NULL;
    // The row position found in the table is also the index of the binding. In the 3M pane id 4010
    // is found at row 26 and gives &bindings[26]; in the 1MP pane the same id gives NULL.
    for (SInt32 i = 0; i < data->variant->controlCount; i++)
        if (data->variant->controls[i].controlID == controlID)
            return RowBinding(data, i);
    return NULL;
}

/* ImageMain3MExtendProfilePopups() - the profile rows' popups with the registered profiles. */
void ImageMain3MExtendProfilePopups(ImageMainData *data)
{
    if (data == NULL)
        return;
    // The profiles belong to the plug-in context of the print session, not to the pane, so they
    // are looked up on each call.
    ProfileContext *profiles = ImagePluginGetProfileContext(ImagePluginGetContextArgument(data->session));
    for (const auto &row : kImageProfileRows)
        ProfileContextExtendPopupButtonArgument(profiles, row.type, ImageMainGetBinding(data, row.controlID),
                                                data->session);
}

/* ImageMain3MGetConstraintSubset() - the 3M slot's subset and count, NULL and 0 without one. */
const ppd_const_t *ImageMain3MGetConstraintSubset(PMPrintSession session, SInt32 *count)
{
    SInt32 index = PDECoreGetContextIndexArgument(session);
    // Cleared before the checks, so a caller that gets NULL also reads a count of 0 and can loop
    // over the result without a further test.
    if (count != NULL)
        *count = 0;
    // The subset is NULL until the first OnUpdate() of the 3M pane in this context, and again
    // after its DeleteData().
    if (index < 0 || index >= kPDECoreMaxContexts || gImageMainSlots[kImageMain3M][index].subset == NULL)
        return NULL;
    if (count != NULL)
        *count = gImageMainSlots[kImageMain3M][index].cstCount;
    // The list still belongs to the slot. The caller must not free it or keep it beyond the life
    // of the 3M pane.
    return gImageMainSlots[kImageMain3M][index].subset;
}

/* ImageMain3MIsOwnKey() - whether the 3M pane shows and stores the key (exact comparison). */
Boolean ImageMain3MIsOwnKey(CFStringRef key)
{
    if (key == NULL)
        return false;
    for (const char *own : cfArrayOfThisDialog) {
        // A temporary string is made for every comparison. The result is taken before the string
        // is released, so the early return below does not leak it.
        CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, own, kCFStringEncodingUTF8);
        Boolean equal = CFStringEqualTo(name, key, true);
        if (name != NULL)
            CFRelease(name);
        if (equal)
            return true;
    }
    return false;
}

/* ImageMainGetSummaryKey() - the summary label key of the control id in the variant, or NULL. */
const char *ImageMainGetSummaryKey(SInt32 variant, UInt32 controlID)
{
    // The variant comes from the caller as a plain number and would otherwise index past the
    // table.
    if (variant < 0 || variant >= kImageMainVariantCount)
        return NULL;
    const ImageMainVariant *v = &kImageMainVariants[variant];
    // The same id means different things in different panes, which is why the variant is needed:
    // 1004 gives "Image2M_TonerSave" for 2M but "Image3M_GlossyMode" for 3M. The result is a
    // constant string that the caller must not free.
    for (SInt32 i = 0; i < v->summaryCount; i++)
        if (v->summary[i].controlID == controlID)
            return v->summary[i].label;
    return NULL;
}

/*
 * ImagePluginSalvageJobTicketValueArgument() - for each group in table order, the salvage of
 * the dialog variant its "DialogType" picks (searched from the last row), when it has one.
 */
void ImagePluginSalvageJobTicketValueArgument(PMPrintSession session)
{
    // The section is created here and has to outlive the loop, which reads the dialog type of each
    // group from it. It is released at the end.
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    if (section == NULL)
        return;
    for (SInt32 g = 0; g < kImagePluginDescription.groupCount; g++) {
        const UIGroupEntry *group = &kImagePluginDescription.groups[g];
        CFStringRef type = CustomDictGetDialogTypeKey(section, group->groupID, session);
        SInt32 row = DialogItemTableFindKey(group->items, group->itemCount, type);
        // A group is passed over when its type matches no row, when the row found has typeID 0, or
        // when the row has no salvage function.
        if (row >= 0 && group->items[row].typeID != 0 && group->items[row].salvage != NULL)
            group->items[row].salvage(session);
    }
    CFRelease(section);
}

/* ---- the pane's operations ----------------------------------------------------------------- */

/*
 * CreateData() - the pane data with one binding per row, customised by the section's "Main"
 * dictionary; a keyed choice row whose PPD lacks the option is disabled, so that the hide list
 * hides it and its label. Then the context's rule store. -108 without memory.
 */
static OSStatus CreateData(SInt32 variant, void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    // The zeroed memory matters later: OnOpen() takes a NULL expandHandler to mean that no window
    // handler is installed yet.
    ImageMainData *pane = (ImageMainData *)calloc(1, sizeof(ImageMainData));
    *data = pane;
    if (pane == NULL)
        return memFullErr;
    // Has to be set before any helper runs, since GetSlot() and ImageMainGetBinding() return NULL
    // without a variant.
    pane->variant = &kImageMainVariants[variant];
    pane->session = session;

    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    // Borrowed from the section, so the section may be released only after the table has been
    // initialised from it.
    CFDictionaryRef main =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kCorePluginMainKey, kCFUtilTypeDictionary);
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    // Comes before the loop because the loop judges each row by the option pointer that its
    // binding holds after this call.
    PDEControlTableInitialize(pane->variant->controls, pane->variant->controlCount, pane, ppd, main);
    for (SInt32 i = 0; i < pane->variant->controlCount; i++) {
        const PDEControlTableItem *row = &pane->variant->controls[i];
        PDEControlData *binding = RowBinding(pane, i);
        // Push buttons and static texts have no option to look for and keep the state they were
        // given. A disabled binding is then left out in OnUpdate(), GetSummary() and the writing
        // part of SaveData().
        if (row->key != NULL && binding->option == NULL &&
            (row->kind == kPopb || row->kind == kCbox || row->kind == kRgrp))
            binding->enabled = false;
    }
    FreePPDReference(ppd);
    if (section != NULL)
        CFRelease(section);
    // Paired with PDECoreDeleteCSTHelpTableArgument() in DeleteData().
    PDECoreCreateCSTHelpTableArgument(session);
    return noErr;
}

/* DeleteData() - the rule store, the bindings, the slot's constraint list; frees the data. */
static void DeleteData(void *data)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL)
        return;
    // Found through the pane's variant and session, so it has to be looked up before the pane is
    // freed.
    ImageMainSlot *slot = GetSlot(pane);
    PDECoreDeleteCSTHelpTableArgument(pane->session);
    PDEControlTableFinalize(pane->variant->controls, pane->variant->controlCount, pane);
    // A pane deleted before its first OnUpdate() has no constraint list, and then there is nothing
    // to give back here.
    if (slot != NULL && slot->built) {
        ReleaseUIConstrainstPPDListForEveryUserPaneArgument(pane->session);
        free(slot->subset);
        // Clears built along with the freed pointer, so that the next pane using this context
        // index builds its own list instead of reading the old one.
        memset(slot, 0, sizeof *slot);
    }
    // Last, because the calls above still read the variant and the session from the pane.
    free(pane);
}

/*
 * OnEmbed() - the nib window's controls into the content pane; each bound control gets its
 * handlers and its PPD choices, then the hide list is applied. 2M shows its two labels only
 * beside an enabled popup.
 */
static OSStatus OnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    (void)detailBox;
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL || contentPane == NULL)
        return paramErr;
    pane->contentPane = contentPane;
    CFStringRef window = CFStringCreateWithCString(kCFAllocatorDefault, pane->variant->windowName,
                                                   kCFStringEncodingUTF8);
    OSStatus status = EmbedControlsFromNib(CFSTR(kImageNibName), window, contentPane);
    if (window != NULL)
        CFRelease(window);

    // The controls are looked up in the window that owns the content pane, where they now sit, and
    // no longer in the nib window they came from.
    WindowRef root = GetControlOwner(contentPane);
    if (status == noErr && root != NULL) {
        for (SInt32 i = 0; i < pane->variant->controlCount; i++) {
            const PDEControlTableItem *row = &pane->variant->controls[i];
            ControlID id = {kImageSignature, (SInt32)row->controlID};
            ControlRef control = NULL;
            // Popups and check boxes with a key take their choices from the PPD here. Radio
            // groups, push buttons and labels are skipped, and so is a row whose control is not
            // found in the window.
            if (row->key == NULL || (row->kind != kPopb && row->kind != kCbox) ||
                GetControlByID(root, &id, &control) != noErr || control == NULL)
                continue;
            CFStringRef key = CreateRowKey(row);
            PDECustomSetPPDItemsForControlArgument(key, row->kind, control, RowBinding(pane, i)->option,
                                                   pane->session);
            if (key != NULL)
                CFRelease(key);
        }
        // Runs after the loop, so the popups already hold their PPD choices when the change
        // handler is passed on.
        PDEControlTableOpen(pane->variant->controls, pane->variant->controlCount, pane, root, kImageSignature,
                            pane->variant->onChanged, pane->variant->keys, pane->variant->keyCount);
    }
    // Works label by label. If the PPD lacks Smoothing, CreateData() has disabled 1001 and label
    // 1000 is hidden, while label 1002 stays visible as long as 1003 is enabled.
    if (pane->variant->index == kImageMain2M && root != NULL) {
        static const UInt32 kLabels[][2] = {{1000, 1001}, {1002, 1003}};
        for (const auto &pair : kLabels) {
            ControlID id = {kImageSignature, (SInt32)pair[0]};
            ControlRef label = NULL;
            PDEControlData *popup = ImageMainGetBinding(pane, pair[1]);
            if (GetControlByID(root, &id, &label) != noErr || label == NULL)
                continue;
            if (popup != NULL && popup->enabled)
                ShowControl(label);
            else
                HideControl(label);
        }
    }
    // Reports only whether the controls could be embedded. A control that was not found in the
    // window does not turn it into an error.
    return status;
}

/* OnOpen() - the window handlers, the values of the model dictionary, the open flag. */
static OSStatus OnOpen(void *data, SInt32 mode)
{
    (void)mode;
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL)
        return paramErr;
    WindowRef root = PDECoreGetRootWindowArgument(pane->session);
    // Keeps a second OnOpen() without an OnClose() in between from installing the handlers twice.
    // This one pointer stands for both handlers, as they are installed and removed together.
    if (root != NULL && pane->expandHandler == NULL) {
        pane->expandUPP = NewEventHandlerUPP(WindowExpandEventHandler);
        // The user data is the print session and not the pane. The handlers look the pane or the
        // core context up anew on each event and leave quietly when it is missing.
        InstallWindowEventHandler(root, pane->expandUPP, (ItemCount)kImageRows(kImageExpandEvents), kImageExpandEvents,
                                  pane->session, &pane->expandHandler);
        pane->activatedUPP = NewEventHandlerUPP(WindowActivatedEventHandler);
        InstallWindowEventHandler(root, pane->activatedUPP, (ItemCount)kImageRows(kImageActivatedEvents),
                                  kImageActivatedEvents, pane->session, &pane->activatedHandler);
    }
    // The bindings are filled before the open flag is set, because from then on SaveData()
    // overwrites them with what the controls show.
    LoadData(pane, PDECoreGetModelDictionary(pane->session), kSaveModeTicket);
    ImageMainSlot *slot = GetSlot(pane);
    if (slot != NULL)
        slot->open = true;
    return noErr;
}

/* OnClose() - clears the open flag and removes both window handlers. */
static OSStatus OnClose(void *data)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL)
        return paramErr;
    // From here on SaveData() no longer reads the controls and relies on the values already in the
    // bindings.
    ImageMainSlot *slot = GetSlot(pane);
    if (slot != NULL)
        slot->open = false;
    // The handlers go first and their UPPs after them, since an installed handler is still called
    // through its UPP.
    if (pane->expandHandler != NULL)
        RemoveEventHandler(pane->expandHandler);
    if (pane->activatedHandler != NULL)
        RemoveEventHandler(pane->activatedHandler);
    if (pane->expandUPP != NULL)
        DisposeEventHandlerUPP(pane->expandUPP);
    if (pane->activatedUPP != NULL)
        DisposeEventHandlerUPP(pane->activatedUPP);
    // Cleared so that a repeated OnClose() does nothing and the next OnOpen() installs the
    // handlers again.
    pane->expandHandler = pane->activatedHandler = NULL;
    pane->expandUPP = pane->activatedUPP = NULL;
    return noErr;
}

/*
 * OnUpdate() - at the print dialog's first update the constraint subset and the table copy;
 * then the three rule passes, the detail view, and the bindings of enabled choice rows from
 * the model dictionary. 3M rescues the quality dialog's values on every later update.
 */
static OSStatus OnUpdate(void *data, SInt32 flag)
{
    (void)flag;
    ImageMainData *pane = (ImageMainData *)data;
    // GetSlot() accepts a NULL pane and returns NULL, so this may stand before the check.
    ImageMainSlot *slot = GetSlot(pane);
    if (pane == NULL || slot == NULL)
        return paramErr;
    const ImageMainVariant *v = pane->variant;
    // Remembered in a local variable because built is set a few lines below, while the salvage at
    // the end still has to know whether this was the first update.
    Boolean first = !slot->built;
    if (first) {
        slot->subset = CreateUIConstrainstPPDListForEveryUserPaneArgument(v->keys, v->keyCount, &slot->cstCount,
                                                                          pane->session);
        PDEControlTableMakeContextCopy(v->controls, v->controlCount, pane, slot->multi);
        // Set even when no subset was returned, so a missing list is not asked for again on each
        // update. The PPD pass tests the pointer instead.
        slot->built = true;
    }

    WindowRef root = PDECoreGetRootWindowArgument(pane->session);
    // The first pass always runs, on the variant's built-in rules. The second needs the context's
    // rule store and the third a constraint subset, and each is skipped without it.
    UpdateUIConstraintsSOLIDArgument(slot->multi, v->controlCount, v->rules, v->keys, v->keyCount, root,
                                     pane->session, true);
    if (PDECoreGetCSTHelpTablePtrArgument(pane->session) != NULL)
        UpdateUIConstraintsPLISTArgument(slot->multi, v->controlCount, v->keys, v->keyCount, root, pane->session,
                                         true);
    if (slot->subset != NULL)
        UpdateUIConstraintsPPDArgument(slot->multi, v->controlCount, slot->subset, slot->cstCount, v->keys,
                                       v->keyCount, root, pane->session);

    // The plug-in context or its detail view may not exist, and the update goes on without them.
    ImagePluginContext *plugin = ImagePluginGetContextArgument(pane->session);
    if (plugin != NULL && plugin->detailView != NULL)
        ImageDetailViewUpdateArgument(plugin->detailView, pane->session);

    // Comes after the rule passes, so that it sees the enabled flags and the dictionary values as
    // the passes leave them. Rows disabled by then keep their old setting.
    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        PDEControlData *binding = RowBinding(pane, i);
        if (row->key == NULL || !binding->enabled || (row->kind != kCbox && row->kind != kPopb && row->kind != kRgrp))
            continue;
        CFStringRef key = CreateRowKey(row);
        CFStringRef value = NULL;
        // A key that is missing or empty in the dictionary leaves the binding unchanged.
        // LoadData() differs here, as it falls back to the default.
        if (key != NULL && PDECustomGetJobTicketPPDDict(pane->session, key, &value) == noErr &&
            !CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(binding, value);
        if (key != NULL)
            CFRelease(key);
    }

    if (v->index == kImageMain3M && !first)
        ImagePluginSalvageJobTicketValueArgument(pane->session);
    return noErr;
}

/* OnReset() - every stored row takes its default, its control and the model dictionary follow. */
static void OnReset(void *data)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL)
        return;
    for (SInt32 i = 0; i < pane->variant->controlCount; i++) {
        // In 3M this leaves nine rows, namely 0 to 5, 8, 9 and 13. The quality rows are not reset
        // by this pane.
        if (!RowIsStored(pane, &pane->variant->controls[i]))
            continue;
        PDEControlData *binding = RowBinding(pane, i);
        // The order matters: the binding takes the default first, and the control and the
        // dictionary are then updated from the binding.
        PDEControlDataSetDefaultSetting(binding);
        PDEControlDataUpdateControl(binding);
        UpdateTicketWithPDEControl(pane->session, binding);
    }
}

/*
 * SaveData() - 1MP and 2M store every enabled keyed row in every mode; 3M stores only its own
 * keys and only into the model dictionary. The bindings come from the controls first while
 * the pane is open.
 */
static OSStatus SaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL || dictionary == NULL)
        return paramErr;
    const ImageMainVariant *v = pane->variant;
    ImageMainSlot *slot = GetSlot(pane);
    if (slot != NULL && slot->open) {
        // The 3M pane reads back only its own rows and leaves the bindings of the quality rows as
        // they were loaded. The other panes read back all their rows.
        for (SInt32 i = 0; i < v->controlCount; i++)
            if (!v->ownKeysOnly || RowIsStored(pane, &v->controls[i]))
                PDEControlDataUpdateSetting(RowBinding(pane, i));
    }
    // Stands after the read-back, so the 3M bindings are up to date in every mode even though only
    // kSaveModeTicket writes to the dictionary.
    if (v->ownKeysOnly && saveMode != kSaveModeTicket)
        return noErr;
    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        if (!RowIsStored(pane, row))
            continue;
        CFStringRef key = CreateRowKey(row);
        if (key == NULL)
            continue;
        // Removed before anything is written, so a row that is disabled or has no value leaves no
        // stale entry. If TonerSave was stored earlier and has been disabled since, its key is
        // gone after saving.
        CFDictionaryRemoveValue(dictionary, key);
        PDEControlData *binding = RowBinding(pane, i);
        CFStringRef value = binding->enabled ? PDEControlDataGetPPDValueString(binding) : NULL;
        if (value != NULL) {
            // An immutable copy goes into the dictionary, so a later change to the binding's
            // string cannot reach the stored entry.
            CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, value);
            if (copy != NULL) {
                CFDictionarySetValue(dictionary, key, copy);
                CFRelease(copy);
            }
        }
        CFRelease(key);
    }
    return noErr;
}

/*
 * LoadData() - mode 1 sets every keyed row from the dictionary (its default without a
 * value); 3M in mode 2 reads nothing but extends its profile popups. When the frame is
 * embedded the stored rows' controls and the model dictionary follow the bindings.
 */
static OSStatus LoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL)
        return paramErr;
    const ImageMainVariant *v = pane->variant;
    if (saveMode == kSaveModeTicket) {
        // Takes in every keyed row, in 3M the quality rows too. One dictionary value can fill
        // several bindings: "TextColorMatching" sets rows 14, 23 and 41.
        for (SInt32 i = 0; i < v->controlCount; i++) {
            const PDEControlTableItem *row = &v->controls[i];
            if (row->key == NULL)
                continue;
            CFStringRef key = CreateRowKey(row);
            CFStringRef value =
                (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
            // A missing key, a value of another type and an empty string all end in the default,
            // so no row keeps the choice of an earlier load.
            if (!CFStringIsEmpty(value))
                PDEControlDataSetPPDValueString(RowBinding(pane, i), value);
            else
                PDEControlDataSetDefaultSetting(RowBinding(pane, i));
            if (key != NULL)
                CFRelease(key);
        }
    } else if (saveMode == kSaveModeUserPlist && v->index == kImageMain3M) {
        // The dictionary passed in is not used in this branch, and the bindings keep their values.
        ImageMain3MExtendProfilePopups(pane);
    }
    // Depends on the frame and not on the mode, so a call that loaded nothing still brings the
    // controls and the dictionary into line with the bindings.
    if (PDECoreIsEmbededArgument(pane->session)) {
        for (SInt32 i = 0; i < v->controlCount; i++) {
            // Leaves out the 3M quality rows, whose bindings were loaded but must not be written
            // back from here.
            if (v->ownKeysOnly && !RowIsStored(pane, &v->controls[i]))
                continue;
            PDEControlData *binding = RowBinding(pane, i);
            PDEControlDataUpdateControl(binding);
            // Buttons and labels have no key to store under. In 1MP and 2M their controls are
            // updated, but the dictionary is left alone.
            if (v->controls[i].key != NULL)
                UpdateTicketWithPDEControl(pane->session, binding);
        }
    }
    return noErr;
}

/* GetTitle() - the pane's title from the "Localizable" table (a new string). */
static OSStatus GetTitle(void *data, CFStringRef *title)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL || title == NULL)
        return paramErr;
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, pane->variant->titleKey, kCFStringEncodingUTF8);
    *title = key != NULL ? CopyLocalized(key) : NULL;
    if (key != NULL)
        CFRelease(key);
    // Success is returned even when the key string could not be made and *title is NULL, so the
    // caller has to look at the pointer as well. A title that is set belongs to the caller.
    return noErr;
}

/*
 * GetSummary() - for each enabled row with a summary label: the label and the model
 * dictionary's choice as its localized PPD text.
 */
static OSStatus GetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    ImageMainData *pane = (ImageMainData *)data;
    if (pane == NULL || titles == NULL || values == NULL)
        return paramErr;
    ppd_file_t *ppd = NULL;
    GetPPDReference(pane->session, &ppd);
    for (SInt32 i = 0; i < pane->variant->controlCount; i++) {
        const PDEControlTableItem *row = &pane->variant->controls[i];
        const char *labelKey = ImageMainGetSummaryKey(pane->variant->index, row->controlID);
        // The row needs a label to be listed and a key to look up its choice, so buttons and
        // static texts drop out.
        if (!RowBinding(pane, i)->enabled || labelKey == NULL || row->key == NULL)
            continue;
        CFStringRef key = CreateRowKey(row);
        CFStringRef choice = NULL;
        PDECustomGetJobTicketPPDDict(pane->session, key, &choice);
        // The alias can be looked up only with both a choice in the dictionary and an open PPD.
        // Without it the value stays NULL and the row is left out.
        CFStringRef alias = choice != NULL && ppd != NULL ? PDECustomGetPPDAliasItem(key, choice, ppd) : NULL;
        CFStringRef value = alias != NULL ? CopyLocalized(alias) : NULL;
        CFStringRef labelName = CFStringCreateWithCString(kCFAllocatorDefault, labelKey, kCFStringEncodingUTF8);
        CFStringRef label = labelName != NULL ? CopyLocalized(labelName) : NULL;
        // Label and value are added together or not at all, so entry n of one array always belongs
        // to entry n of the other.
        if (label != NULL && value != NULL) {
            CFArrayAppendValue(titles, label);
            CFArrayAppendValue(values, value);
        }
        // The strings made for this row, any of which may be NULL. The choice is not among them:
        // it is not released here, just as OnUpdate() does not release the value it gets from the
        // same call.
        for (CFStringRef s : {key, alias, value, labelName, label})
            if (s != NULL)
                CFRelease(s);
    }
    FreePPDReference(ppd);
    return noErr;
}

/*
 * OnChangedItem() - a handled check box or popup stores its choice and runs the update; 1202
 * opens the quality-adjustment dialog. 3M does nothing once Print was accepted.
 */
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding)
{
    (void)window;
    ImageMainData *pane = (ImageMainData *)refcon;
    if (pane == NULL || binding == NULL || binding->control == NULL)
        return paramErr;
    const ImageMainVariant *v = pane->variant;
    // Keeps a late control event from changing the settings after they were accepted for printing.
    if (v->index == kImageMain3M && PDECoreIsPrintedArgument(pane->session))
        return noErr;
    ControlID id = {0, 0};
    if (GetControlID(binding->control, &id) != noErr)
        return noErr;
    Boolean handled = false;
    // The loop ends as soon as handled turns true, so the flag keeps the result of the matching
    // entry.
    for (SInt32 i = 0; i < v->handledCount && !handled; i++)
        handled = v->handled[i] == (UInt32)id.id;
    if (!handled)
        return noErr;
    // Taken before the row search because the button has no key or choice to store, and
    // OnQualityButton() asks for the update itself.
    if ((UInt32)id.id == kImageQualityButtonID)
        return OnQualityButton(pane);

    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        // The row is found by control id and its own binding is used from here on, rather than the
        // one passed in.
        if (row->controlID != (UInt32)id.id)
            continue;
        PDEControlData *rowBinding = RowBinding(pane, i);
        CFStringRef key = CreateRowKey(row);
        // The choice goes into the model dictionary before the update is requested. OnUpdate()
        // refills the enabled bindings from that dictionary, so a choice not yet stored would be
        // replaced by the old one.
        if (key != NULL && row->kind == kCbox)
            PDECustomSetJobTicketWithCheckboxArgument(key, rowBinding->control, rowBinding->option, pane->session);
        else if (key != NULL && row->kind == kPopb)
            PDECustomSetJobTicketWithPopupButtonArgument(key, rowBinding->control, rowBinding->option,
                                                         pane->session);
        if (key != NULL)
            CFRelease(key);
        // Brings the binding into line with the control as well, so that it agrees with the
        // dictionary when the update begins.
        PDEControlDataUpdateSetting(rowBinding);
        PDECoreUpdateArgument(1, pane->session);
        break;
    }
    return noErr;
}

/*
 * OnQualityButton() - runs the quality-adjustment dialog on the model dictionary; a dialog
 * that does not end with OK has the dictionary's string values put back. The profile popups
 * then take the registered profiles again.
 */
static OSStatus OnQualityButton(ImageMainData *pane)
{
    // Without a plug-in context or a dialog the click has no effect and still counts as success.
    ImagePluginContext *plugin = ImagePluginGetContextArgument(pane->session);
    CoreDialog *dialog = plugin != NULL ? plugin->qualityAdjustmentDialog : NULL;
    if (dialog == NULL || CoreDialogIsSaved(dialog))
        return noErr;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(pane->session);
    // Taken before the dialog opens, because the dialog changes the model dictionary itself.
    // Without a dictionary there is no copy and nothing to restore.
    CFDictionaryRef before = model != NULL ? CFDictionaryCreateCopy(kCFAllocatorDefault, model) : NULL;
    CoreDialogOpenArgument(dialog, kCoreDialogOpenNormal, NULL, pane->session);
    // Reads the result directly after the open call, so it relies on that call returning only when
    // the dialog has ended. The model dictionary is fetched again instead of reusing the pointer
    // from before the dialog.
    if (dialog->result != kCoreDialogResultOK && before != NULL)
        CFDictionaryMapToDictionary(before, PDECoreGetModelDictionary(pane->session));
    if (before != NULL)
        CFRelease(before);
    // Done whether or not the dialog ended with OK, since the restored dictionary covers the
    // settings and not the list of registered profiles.
    ImageMain3MExtendProfilePopups(pane);
    PDEControlDataUpdateSetting(ImageMainGetBinding(pane, kImageQualityButtonID));
    PDECoreUpdateArgument(1, pane->session);
    return noErr;
}

/* ---- window events ------------------------------------------------------------------------- */

/*
 * WindowExpandEventHandler() - hiding: remembers the front window; shown: the open
 * sub-windows come back in front, then the remembered window while it still exists. Never
 * handles the event.
 */
static OSStatus WindowExpandEventHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    (void)call;
    PMPrintSession session = (PMPrintSession)userData;
    PDECoreContext *core = PDECoreGetContextArgument(session);
    ImagePluginContext *plugin = ImagePluginGetContextArgument(session);
    // main.data is the pane that owns the slot. Without it there is nowhere to remember a window,
    // so the event is passed on.
    if (core == NULL || plugin == NULL || plugin->main.data == NULL || event == NULL)
        return eventNotHandledErr;
    ImageMainSlot *slot = GetSlot((ImageMainData *)plugin->main.data);
    if (slot == NULL)
        return eventNotHandledErr;
    UInt32 kind = GetEventKind(event);
    if (kind == kEventWindowHiding) {
        // Read while the print dialog is still about to hide, as the front window may be a
        // different one afterwards.
        slot->remembered = FrontWindow();
    } else if (kind == kEventWindowShown && FrontWindow() == core->rootWindow) {
        // The known sub-windows come first. The remembered window is raised after them and so ends
        // up on top of them.
        BringSubWindowsToFront(session, false);
        WindowRef remembered = slot->remembered;
        // Cleared at once, so that a later show without a hide before it does not raise the same
        // window again.
        slot->remembered = NULL;
        // A window counts as known when nothing more needs to be done for it: no window, the print
        // dialog itself, or one of the sub-windows that BringSubWindowsToFront() deals with. If
        // the quality-adjustment window was in front, for example, it is not raised a second time,
        // which would put it above the profile window.
        Boolean known = remembered == NULL || remembered == core->rootWindow;
        CoreDialog *dialogs[] = {plugin->qualityAdjustmentDialog, plugin->profileManageDialog};
        for (CoreDialog *dialog : dialogs)
            known = known || (dialog != NULL && dialog->window == remembered);
        if (core->deviceInfo != NULL)
            known = known || remembered == core->deviceInfo->window || remembered == core->deviceInfo->versionWindow;
        // The window may have been closed while the print dialog was hidden, so the pointer is
        // checked before it is used.
        if (!known && IsValidWindowPtr(remembered))
            BringWindowToFront(remembered, false);
    }
    return eventNotHandledErr;
}

/* WindowActivatedEventHandler() - the open sub-windows (not those being disposed of) and the
 * core's alert come back in front. Never handles the event. */
static OSStatus WindowActivatedEventHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    (void)call;
    (void)event;
    PMPrintSession session = (PMPrintSession)userData;
    PDECoreContext *core = PDECoreGetContextArgument(session);
    // Acts only when the print dialog really is the front window. If another window is already
    // before it, the order is left as it is.
    if (core == NULL || FrontWindow() != core->rootWindow)
        return eventNotHandledErr;
    BringSubWindowsToFront(session, true);
    // Raised last and therefore on top of the sub-windows.
    BringWindowToFront(core->alertWindow, true);
    return eventNotHandledErr;
}

/* The quality-adjustment window, the profile window while the former is open, the
 * device-information window and its version window, in this order. */
static void BringSubWindowsToFront(PMPrintSession session, Boolean skipDisposing)
{
    PDECoreContext *core = PDECoreGetContextArgument(session);
    ImagePluginContext *plugin = ImagePluginGetContextArgument(session);
    if (core == NULL || plugin == NULL)
        return;
    CoreDialog *quality = plugin->qualityAdjustmentDialog;
    // The profile window is raised only if the quality-adjustment window was. As each call selects
    // its window, the later one ends up in front, so the profile window lies above the dialog it
    // belongs to.
    if (quality != NULL && BringWindowToFront(quality->window, skipDisposing) && plugin->profileManageDialog != NULL)
        BringWindowToFront(plugin->profileManageDialog->window, skipDisposing);
    // Same pattern: the version window follows only when the device-information window was raised.
    // With all four open, the version window is the frontmost at the end.
    if (core->deviceInfo != NULL && BringWindowToFront(core->deviceInfo->window, skipDisposing))
        BringWindowToFront(core->deviceInfo->versionWindow, skipDisposing);
}

/* Shows and selects an existing window (not one marked for disposal when asked); true when
 * it did. */
static Boolean BringWindowToFront(WindowRef window, Boolean skipDisposing)
{
    if (window == NULL || !IsValidWindowPtr(window))
        return false;
    // The marker in the window's reference constant stands for a dialog that is being taken down.
    // Showing it again during an activation would bring a closing window back.
    if (skipDisposing && GetWRefCon(window) == (SRefCon)kCoreDialogDisposeMarker)
        return false;
    // Shown first, so that the window selected next is a visible one.
    ShowWindow(window);
    SelectWindow(window);
    return true;
}

/* ---- helpers ----------------------------------------------------------------------------------- */

/* The pane's slot state for its print dialog, NULL without a context. */
static ImageMainSlot *GetSlot(const ImageMainData *pane)
{
    if (pane == NULL || pane->variant == NULL)
        return NULL;
    // The index can lie outside the array when the session has no context, so both ends are
    // checked before it is used.
    SInt32 index = PDECoreGetContextIndexArgument(pane->session);
    if (index < 0 || index >= kPDECoreMaxContexts)
        return NULL;
    // Points into static storage: the caller must not free it, and the slot outlives the pane.
    return &gImageMainSlots[pane->variant->index][index];
}

/* The binding of row i. */
static PDEControlData *RowBinding(ImageMainData *pane, SInt32 row)
{
    // No range check, so the caller has to keep the row below controlCount.
    return &pane->bindings[row];
}

/* The row's key as a new string, NULL for a row without key. */
static CFStringRef CreateRowKey(const PDEControlTableItem *row)
{
    // The caller releases the result. It can also be NULL for a row with a key if the string
    // cannot be made, so callers test it before releasing it.
    return row->key != NULL ? CFStringCreateWithCString(kCFAllocatorDefault, row->key, kCFStringEncodingUTF8) : NULL;
}

/* Whether the pane stores the row: a keyed row, and in 3M one of its own keys. */
static Boolean RowIsStored(const ImageMainData *pane, const PDEControlTableItem *row)
{
    if (row->key == NULL)
        return false;
    if (!pane->variant->ownKeysOnly)
        return true;
    // Row 13 with "ColorModel" gives true, row 14 with "TextColorMatching" gives false. If the key
    // string cannot be made, ImageMain3MIsOwnKey() gets NULL and the row counts as not stored.
    CFStringRef key = CreateRowKey(row);
    Boolean own = ImageMain3MIsOwnKey(key);
    if (key != NULL)
        CFRelease(key);
    return own;
}

/* The key's text in the bundle's "Localizable" table, the key itself when it has none. */
static CFStringRef CopyLocalized(CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    // Retained so that the caller can release the result on either path. The key must not be NULL,
    // because CFRetain() does not accept it; the callers check this first.
    if (bundle == NULL)
        return (CFStringRef)CFRetain(key);
    // The key is passed a second time as the default value, so a missing entry shows the key and
    // not an empty text.
    return CFBundleCopyLocalizedString(bundle, key, key, kImageStringsTable);
}
