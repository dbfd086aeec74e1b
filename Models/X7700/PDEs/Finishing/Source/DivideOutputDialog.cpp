/*
 * DivideOutputDialog.cpp - the divided-output dialog (group "DivideOutput", "1M"): the number
 * of pages after which the printer starts a new set ("PageSection", 1 to 9999), typed or
 * stepped with little arrows. The value reaches the model dictionary at the next Sync; the
 * dialog itself writes only its two switches at OK.
 */
#include "FinishingDialogPattern.h"
#include "FinishingFamilies.h"
#include "PDECore.h"

#include <stddef.h>
#include <stdlib.h>

/* ---- tables ---------------------------------------------------------------------------- */

typedef struct DivideOutput1MDlgData {
    PDEControlData pageSection;  /* 7002 */
    PDEControlData arrows;       /* 7003 */
    PDEControlData saveSettings; /* 7702 */
    PDEControlData dontShow;     /* 7703 */
    UInt8 accepted;
    PMPrintSession session;
} DivideOutput1MDlgData;

#define kRec(field) ((SInt32)offsetof(DivideOutput1MDlgData, field))
#define kNone kPDEControlNoRecord

static const PDEControlTableItem kControlTable[] = {
    {7001, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {7002, kRec(pageSection), kPDEControlKindEditText, "PageSection", -1, NULL},
    {7003, kRec(arrows), kPDEControlKindLittleArrows, NULL, -1, NULL},
    {7004, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {7201, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {7202, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {7203, kNone, kPDEControlKindRoundButton, NULL, -1, NULL},
    {7204, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {7500, kNone, kPDEControlKindIcon, NULL, -1, NULL},
    {7501, kNone, kPDEControlKindIcon, NULL, -1, NULL},
    {7701, kNone, kPDEControlKindGroupBox, NULL, -1, NULL},
    {7702, kRec(saveSettings), kPDEControlKindCheckBox, NULL, -1, NULL},
    {7703, kRec(dontShow), kPDEControlKindCheckBox, NULL, -1, NULL},
    {7704, kNone, kPDEControlKindIcon, NULL, -1, NULL},
};
#define kControlRows ((SInt32)(sizeof(kControlTable) / sizeof(kControlTable[0])))
static_assert(kControlRows == 14, "the divided-output dialog has 14 control rows");

/* While "DivideOutputSaveSettings" is unchecked, its DontShow box is unchecked and greyed. */
static constexpr CSTFeature kSaveSettingsOff[] = {{"DivideOutputSaveSettings", "", 0, IDENT_EQU}};
static constexpr SInt32 kFirstCondition[] = {0, IDENT_NONE};
static constexpr CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};
static constexpr CSTRule cstDefinitionDivideOutput1M[] = {
    {M_OPE_VRCHG, 0, 1, kSaveSettingsOff, 2, kFirstCondition,
     {"DivideOutputSaveSettingsDontShow", "UnChecked", 0, IDENT_EVENT},
     {"DivideOutputSaveSettingsDontShow", "UnChecked", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionDivideOutput1M), "closed rule table");

static PDEControlTableItem kControlTableMulti[kPDEControlContextSlots][kControlRows];
static Boolean bCstInit[kPDEControlContextSlots];

static const FinishingDialogShape kDivideOutputShape = {
    "DivideOutput", "DivideOut1M_Title", kControlTable, kControlRows, &kControlTableMulti[0][0], bCstInit,
    cstDefinitionDivideOutput1M,
};

/* The range of the page count and the field's label. */
#define kPageSectionMinimum 1
#define kPageSectionMaximum 9999
#define kPageSectionLabel "DivideOut1M_PageSection"
#define kSaveSettingsKey CFSTR("DivideOutputSaveSettings")
#define kDontShowKey CFSTR("DivideOutputSaveSettingsDontShow")

static OSStatus DivideOutput1MDlgUpdate(void *opaque, WindowRef window);
static OSStatus DivideOutput1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record,
                                               EventRef event, UInt32 reserved);
static void SyncArrowsWithField(DivideOutput1MDlgData *data);

/* ---- the slots ------------------------------------------------------------------------- */

/* CreateData: the records from the "DivideOutput" group and the two switches, loaded only
 * here. -108 without memory. */
static OSStatus DivideOutput1MDlgCreateDataArgument(void **out, PMPrintSession session)
{
    if (out == NULL)
        return paramErr;
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)calloc(1, sizeof(DivideOutput1MDlgData));
    if (data == NULL)
        return memFullErr;
    data->session = session;
    FinishingDialogInitRecords(&kDivideOutputShape, data, session);
    data->accepted = 0;
    FinishingDialogLoadSwitch(&data->saveSettings, session, kDivideOutputShape.group, kFinishingSaveSettingsSuffix);
    FinishingDialogLoadSwitch(&data->dontShow, session, kDivideOutputShape.group, kFinishingDontShowSuffix);
    *out = data;
    return noErr;
}

/* DeleteData: finalises the records and frees the data. */
static OSStatus DivideOutput1MDlgDeleteData(void *opaque)
{
    if (opaque == NULL)
        return noErr;
    PDEControlTableFinalize(kControlTable, kControlRows, opaque);
    free(opaque);
    return noErr;
}

/* Open: binds the controls, the arrows' range 1..9999, records to controls (the arrows follow
 * the field), Update. */
static OSStatus DivideOutput1MDlgOpen(void *opaque, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL || window == NULL)
        return noErr;
    FinishingDialogOpenControls(&kDivideOutputShape, data, window, DivideOutput1MDlgOnChangedItem, data->session);
    if (data->arrows.control != NULL) {
        SetControl32BitMinimum(data->arrows.control, kPageSectionMinimum);
        SetControl32BitMaximum(data->arrows.control, kPageSectionMaximum);
    }
    PDEControlTableUpdateControls(kControlTable, kControlRows, data, data->session);
    SyncArrowsWithField(data);
    DivideOutput1MDlgUpdate(data, window);
    return noErr;
}

/* Close: the handlers are removed (the arrows lose their action); no value is taken. */
static OSStatus DivideOutput1MDlgClose(void *opaque, WindowRef window)
{
    (void)window;
    for (SInt32 i = 0; opaque != NULL && i < kControlRows; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&kControlTable[i], opaque));
    return noErr;
}

/* Update: the rule passes. */
static OSStatus DivideOutput1MDlgUpdate(void *opaque, WindowRef window)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data != NULL)
        FinishingDialogRunRules(&kDivideOutputShape, data, window, data->session);
    return noErr;
}

/*
 * OnOK: the field and the boxes from their controls, the page count checked against its text
 * rule (an alert names the field and -50 keeps the dialog open), the switches written. The
 * count reaches the model dictionary at the next Sync. 0.
 */
static OSStatus DivideOutput1MDlgOnOK(void *opaque, WindowRef window)
{
    (void)window;
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    PDEControlDataUpdateSetting(&data->pageSection);
    PDEControlDataUpdateSetting(&data->saveSettings);
    PDEControlDataUpdateSetting(&data->dontShow);
    CFStringRef labelKey = CFSTR(kPageSectionLabel);
    CFStringRef label = FinishingCopyLocalizedString(labelKey);
    Boolean passed = PDEControlDataCheckTextAndShowAlertArgument(&data->pageSection, label, 0, 0, data->session);
    if (label != NULL)
        CFRelease(label);
    if (!passed)
        return paramErr;
    FinishingDialogWriteSwitches(&data->saveSettings, &data->dontShow, data->session, kDivideOutputShape.group);
    data->accepted = 1;
    return noErr;
}

/* Reset ('DfLt'): every record to its default (both boxes unchecked); with a window the
 * arrows follow the field, then Update. */
static void DivideOutput1MDlgReset(void *opaque, WindowRef window)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL)
        return;
    PDEControlTableReset(kControlTable, kControlRows, data, data->session);
    if (window != NULL) {
        SyncArrowsWithField(data);
        DivideOutput1MDlgUpdate(data, window);
    }
}

/*
 * SaveData: "PageSection" removed; in save mode 2 with SaveSettings off nothing more; else the
 * encoded page count. The snapshot that the open dialog takes (mode 1 with its window) also
 * holds the two boxes, so that a cancel after 'DfLt' brings them back. Returns 0.
 */
static OSStatus DivideOutput1MDlgSaveData(void *opaque, WindowRef window, CFMutableDictionaryRef dictionary,
                                          SInt32 saveMode)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    if (saveMode == kSaveModeUserPlist && data->saveSettings.value == 0) {
        CFDictionaryRemoveValue(dictionary, CFSTR("PageSection"));
        return noErr;
    }
    PDEControlTableSave(kControlTable, kControlRows, data, dictionary, true, data->session);
    if (saveMode == kSaveModeTicket && window != NULL) {
        CFDictionarySetValue(dictionary, kSaveSettingsKey, data->saveSettings.value == 1 ? kCFBooleanTrue : kCFBooleanFalse);
        CFDictionarySetValue(dictionary, kDontShowKey, data->dontShow.value == 1 ? kCFBooleanTrue : kCFBooleanFalse);
    }
    return noErr;
}

/*
 * LoadData: "PageSection" decoded when present and not empty; the switches are not reloaded,
 * except from the open dialog's snapshot (mode 1 with its window) when it holds them. 0.
 */
static OSStatus DivideOutput1MDlgLoadData(void *opaque, WindowRef window, CFDictionaryRef dictionary,
                                          SInt32 saveMode)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    PDEControlTableLoad(kControlTable, kControlRows, data, dictionary, true, data->session);
    if (saveMode == kSaveModeTicket && window != NULL) {
        PDEControlDataLoadUserBoolean(&data->saveSettings, dictionary, kSaveSettingsKey);
        PDEControlDataLoadUserBoolean(&data->dontShow, dictionary, kDontShowKey);
    }
    return noErr;
}

/* GetTitle: the localized "DivideOut1M_Title". */
static OSStatus DivideOutput1MDlgGetTitle(void *opaque, CFStringRef *title)
{
    (void)opaque;
    return FinishingDialogCopyTitle(&kDivideOutputShape, title);
}

/* GetSummary: one line, the page count or "NoSetting" (never shortened). 0. */
static OSStatus DivideOutput1MDlgGetSummary(void *opaque, CFMutableArrayRef titles, CFMutableArrayRef values,
                                            SInt32 mode)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    FinishingDialogAppendLine(titles, values, FinishingDialogCopySummaryLabel(kPageSectionLabel, mode),
                              FinishingDialogCopySummaryValue(data->pageSection.text, mode, false));
    return noErr;
}

/* IsSaved: both switches on. */
static Boolean DivideOutput1MDlgIsSaved(void *opaque)
{
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)opaque;
    return data != NULL && FinishingDialogSwitchesSaved(&data->saveSettings, &data->dontShow);
}

/*
 * DivideOutput1MDlgOnChangedItem() - the arrows write their new value into the field (no
 * Update); an edited field moves the arrows, then Update; the switch boxes update.
 */
static OSStatus DivideOutput1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record,
                                               EventRef event, UInt32 reserved)
{
    (void)event;
    (void)reserved;
    DivideOutput1MDlgData *data = (DivideOutput1MDlgData *)refcon;
    if (data == NULL || record == NULL)
        return noErr;
    if (record == &data->arrows) {
        if (data->arrows.control != NULL && data->pageSection.control != NULL) {
            CFStringRef text = CFStringCreateWithIntValue(GetControl32BitValue(data->arrows.control));
            if (text != NULL) {
                SetEditTextCFString(data->pageSection.control, text, true);
                CFRelease(text);
            }
        }
        return noErr;
    }
    if (record == &data->pageSection)
        SyncArrowsWithField(data);
    else if (record != &data->saveSettings && record != &data->dontShow)
        return noErr;
    return DivideOutput1MDlgUpdate(data, window);
}

static const CoreDialogVTable kDivideOutput1MVTable = {
    DivideOutput1MDlgCreateDataArgument, DivideOutput1MDlgDeleteData, DivideOutput1MDlgOpen,
    DivideOutput1MDlgClose,              DivideOutput1MDlgUpdate,     DivideOutput1MDlgOnOK,
    DivideOutput1MDlgReset,              NULL,                        DivideOutput1MDlgSaveData,
    DivideOutput1MDlgLoadData,           DivideOutput1MDlgGetTitle,   DivideOutput1MDlgGetSummary,
    DivideOutput1MDlgIsSaved,
};

/* DivideOutput1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *DivideOutput1MDlgQueryInterface(void)
{
    return &kDivideOutput1MVTable;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The arrows take the field's integer value (kept in their range by the control). */
static void SyncArrowsWithField(DivideOutput1MDlgData *data)
{
    if (data->arrows.control == NULL || data->pageSection.control == NULL)
        return;
    SetControl32BitValue(data->arrows.control, GetEditTextIntValue(data->pageSection.control));
}
