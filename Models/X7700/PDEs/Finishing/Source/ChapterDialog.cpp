/*
 * ChapterDialog.cpp - the chapter dialog (group "Chapter", "1M"): a list of the pages that
 * start a chapter, such as 1,5-7,12. The list is kept in its long form ("PageNumber", every
 * page listed, through the value codec) and, in the model dictionary, for long lists also as
 * single pieces ("PageNumberCount" and "PageNumber_1" ... in plain text) that the driver's
 * filter reads.
 */
#include "ChapterDialog.h"

#include "FinishingDialogPattern.h"
#include "PDECore.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <string>

/* ---- tables ---------------------------------------------------------------------------- */

typedef struct Chapter1MDlgData {
    PDEControlData pageNumber;   /* 6002 */
    PDEControlData saveSettings; /* 6702 */
    PDEControlData dontShow;     /* 6703 */
    UInt8 accepted;
    PMPrintSession session;
} Chapter1MDlgData;

#define kRec(field) ((SInt32)offsetof(Chapter1MDlgData, field))
#define kNone kPDEControlNoRecord

static const PDEControlTableItem kControlTable[] = {
    {6001, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {6002, kRec(pageNumber), kPDEControlKindEditText, "PageNumber", -1, NULL},
    {6003, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {6201, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {6202, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {6203, kNone, kPDEControlKindRoundButton, NULL, -1, NULL},
    {6204, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {6500, kNone, kPDEControlKindIcon, NULL, -1, NULL},
    {6501, kNone, kPDEControlKindIcon, NULL, -1, NULL},
    {6701, kNone, kPDEControlKindGroupBox, NULL, -1, NULL},
    {6702, kRec(saveSettings), kPDEControlKindCheckBox, NULL, -1, NULL},
    {6703, kRec(dontShow), kPDEControlKindCheckBox, NULL, -1, NULL},
    {6704, kNone, kPDEControlKindIcon, NULL, -1, NULL},
};
#define kControlRows ((SInt32)(sizeof(kControlTable) / sizeof(kControlTable[0])))
static_assert(kControlRows == 13, "the chapter dialog has 13 control rows");

/* While "ChapterSaveSettings" is unchecked, "ChapterSaveSettingsDontShow" is unchecked and
 * greyed. */
static constexpr CSTFeature kSaveSettingsOff[] = {{"ChapterSaveSettings", "", 0, IDENT_EQU}};
static constexpr SInt32 kFirstCondition[] = {0, IDENT_NONE};
static constexpr CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};
static constexpr CSTRule cstDefinitionChapter1M[] = {
    {M_OPE_VRCHG, 0, 1, kSaveSettingsOff, 2, kFirstCondition,
     {"ChapterSaveSettingsDontShow", "UnChecked", 0, IDENT_EVENT},
     {"ChapterSaveSettingsDontShow", "UnChecked", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionChapter1M), "closed rule table");

static PDEControlTableItem kControlTableMulti[kPDEControlContextSlots][kControlRows];
static Boolean bCstInit[kPDEControlContextSlots];

static const FinishingDialogShape kChapterShape = {
    "Chapter", "Chapter1M_Title", kControlTable, kControlRows, &kControlTableMulti[0][0], bCstInit,
    cstDefinitionChapter1M,
};

#define kPageNumberKey CFSTR("PageNumber")
#define kPageNumberCountKey CFSTR("PageNumberCount")
#define kChapterSummaryLabel "Chapter1M_PageNumber"

static void LoadPlist(Chapter1MDlgData *data);
static CFStringRef CopyPackagedForm(CFStringRef text, const TextInfo *rule);
static void RemovePieces(CFMutableDictionaryRef dictionary);
static CFStringRef CreatePieceKey(SInt32 index);
static OSStatus Chapter1MDlgUpdate(void *opaque, WindowRef window);

/* ---- the plain functions --------------------------------------------------------------- */

/*
 * ChapterStorePageList() - removes "PageNumber" and the pieces of an earlier list, then stores
 * the list that text parses to: "PageNumber" as the encoded long form and, in save mode 1 when
 * the long form is longer than 125 characters, "PageNumberCount" and "PageNumber_1" ... plain.
 * A text that does not parse stores nothing. Returns whether a list was stored.
 */
Boolean ChapterStorePageList(CFMutableDictionaryRef dictionary, CFStringRef text, const TextInfo *rule,
                             SInt32 saveMode, PMPrintSession session)
{
    if (dictionary == NULL)
        return false;
    CFDictionaryRemoveValue(dictionary, kPageNumberKey);
    RemovePieces(dictionary);
    PageNumList list = text != NULL ? PageNumListCreate(text, rule, NULL, NULL) : NULL;
    if (list == NULL)
        return false;
    CFArrayRef pages = NULL;
    SInt32 count = 0;
    CFStringRef extended = PageNumListCreateExtendedString(list, &pages, &count);
    PageNumListRelease(list);
    if (extended == NULL) {
        if (pages != NULL)
            CFRelease(pages);
        return false;
    }
    CFStringRef stored = MyCFStringCreateCopyWithEncodeArgument(kPageNumberKey, extended, NULL, session);
    if (stored != NULL) {
        CFDictionarySetValue(dictionary, kPageNumberKey, stored);
        CFRelease(stored);
    }
    if (saveMode == kSaveModeTicket && CFStringGetLength(extended) > kChapterPiecesThreshold && pages != NULL) {
        CFStringRef number = CFStringCreateWithIntValue(count);
        if (number != NULL) {
            CFDictionarySetValue(dictionary, kPageNumberCountKey, number);
            CFRelease(number);
        }
        for (SInt32 i = 0; i < count && i < (SInt32)CFArrayGetCount(pages); i++) {
            CFStringRef key = CreatePieceKey(i + 1);
            CFTypeRef page = CFArrayGetValueAtIndex(pages, i);
            if (key != NULL && page != NULL)
                CFDictionarySetValue(dictionary, key, page);
            if (key != NULL)
                CFRelease(key);
        }
    }
    if (pages != NULL)
        CFRelease(pages);
    CFRelease(extended);
    return true;
}

/*
 * ChapterCopyStoredList() - the packaged form (such as 1-5,7) of a stored "PageNumber": decoded
 * first (decode true), else taken as it is. A new string, NULL when neither parses.
 */
CFStringRef ChapterCopyStoredList(CFStringRef stored, const TextInfo *rule, Boolean decode, PMPrintSession session)
{
    if (CFStringIsEmpty(stored))
        return NULL;
    CFStringRef packaged = NULL;
    if (decode) {
        CFStringRef plain = MyCFStringCreateCopyWithDecodeArgument(kPageNumberKey, stored, NULL, session);
        packaged = CopyPackagedForm(plain, rule);
        if (plain != NULL)
            CFRelease(plain);
    }
    if (packaged == NULL)
        packaged = CopyPackagedForm(stored, rule);
    return packaged;
}

/* ---- the slots ------------------------------------------------------------------------- */

/* CreateData: the records from the "Chapter" group, the two switches. -108 without memory. */
static OSStatus Chapter1MDlgCreateDataArgument(void **out, PMPrintSession session)
{
    if (out == NULL)
        return paramErr;
    Chapter1MDlgData *data = (Chapter1MDlgData *)calloc(1, sizeof(Chapter1MDlgData));
    if (data == NULL)
        return memFullErr;
    data->session = session;
    FinishingDialogInitRecords(&kChapterShape, data, session);
    data->accepted = 0;
    LoadPlist(data);
    *out = data;
    return noErr;
}

/* DeleteData: finalises the records and frees the data. */
static OSStatus Chapter1MDlgDeleteData(void *opaque)
{
    if (opaque == NULL)
        return noErr;
    PDEControlTableFinalize(kControlTable, kControlRows, opaque);
    free(opaque);
    return noErr;
}

/* Open: binds the controls, reloads the switches, records to controls, Update. */
static OSStatus Chapter1MDlgOpen(void *opaque, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL || window == NULL)
        return noErr;
    FinishingDialogOpenControls(&kChapterShape, data, window, Chapter1MDlgOnChangedItem, data->session);
    LoadPlist(data);
    PDEControlTableUpdateControls(kControlTable, kControlRows, data, data->session);
    Chapter1MDlgUpdate(data, window);
    return noErr;
}

/* Close: the handlers are removed; no value is taken from the controls. */
static OSStatus Chapter1MDlgClose(void *opaque, WindowRef window)
{
    (void)window;
    for (SInt32 i = 0; opaque != NULL && i < kControlRows; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&kControlTable[i], opaque));
    return noErr;
}

/* Update: the rule passes. */
static OSStatus Chapter1MDlgUpdate(void *opaque, WindowRef window)
{
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data != NULL)
        FinishingDialogRunRules(&kChapterShape, data, window, data->session);
    return noErr;
}

/*
 * OnOK: the list is parsed (an error shows its message and keeps the dialog open, -50), shown
 * in its packaged form, the switches written, the list stored in the model dictionary and
 * copied into the ticket. 0.
 */
static OSStatus Chapter1MDlgOnOK(void *opaque, WindowRef window)
{
    (void)window;
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    PDEControlDataUpdateSetting(&data->pageNumber);
    PDEControlDataUpdateSetting(&data->saveSettings);
    PDEControlDataUpdateSetting(&data->dontShow);
    SInt32 error = kPageNumNoError;
    CFStringRef message = NULL;
    PageNumList list = PageNumListCreate(data->pageNumber.text, data->pageNumber.textInfo, &error, &message);
    if (list == NULL) {
        if (message != NULL) {
            PageNumShowErrorAlertArgument(message, data->session);
            CFRelease(message);
        }
        return paramErr;
    }
    CFStringRef packaged = PageNumListCreatePackagedString(list);
    PageNumListRelease(list);
    if (packaged != NULL) {
        PDEControlDataSetPPDValueString(&data->pageNumber, packaged);
        PDEControlDataUpdateControl(&data->pageNumber);
        if (data->pageNumber.control != NULL)
            Draw1Control(data->pageNumber.control);
        CFRelease(packaged);
    }
    FinishingDialogWriteSwitches(&data->saveSettings, &data->dontShow, data->session, kChapterShape.group);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    if (model != NULL && GetPPDDict(data->session) != NULL) {
        Chapter1MDlgSaveData(data, window, model, kSaveModeTicket);
        FinishingDialogCopyModelToTicket(data->session);
    }
    data->accepted = 1;
    return noErr;
}

/* Reset ('DfLt'): every record to its default (both boxes unchecked), then Update. */
static void Chapter1MDlgReset(void *opaque, WindowRef window)
{
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL)
        return;
    PDEControlTableReset(kControlTable, kControlRows, data, data->session);
    if (window != NULL)
        Chapter1MDlgUpdate(data, window);
}

/*
 * Chapter1MDlgSaveData() - removes the list and its pieces; in save mode 2 with SaveSettings
 * off nothing more; else the field's list (ChapterStorePageList). Returns 0.
 */
OSStatus Chapter1MDlgSaveData(void *opaque, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    if (saveMode == kSaveModeUserPlist && data->saveSettings.value == 0) {
        CFDictionaryRemoveValue(dictionary, kPageNumberKey);
        RemovePieces(dictionary);
        return noErr;
    }
    ChapterStorePageList(dictionary, data->pageNumber.text, data->pageNumber.textInfo, saveMode, data->session);
    return noErr;
}

/*
 * LoadData: a stored list becomes the field's text in its packaged form; then the switches
 * are reloaded. Returns 0.
 */
static OSStatus Chapter1MDlgLoadData(void *opaque, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kPageNumberKey, kCFUtilTypeString);
    Boolean decode = saveMode == kSaveModeTicket || saveMode == kSaveModeUserPlist;
    CFStringRef packaged = ChapterCopyStoredList(stored, data->pageNumber.textInfo, decode, data->session);
    if (packaged != NULL) {
        PDEControlDataSetPPDValueString(&data->pageNumber, packaged);
        CFRelease(packaged);
    }
    LoadPlist(data);
    return noErr;
}

/* GetTitle: the localized "Chapter1M_Title". */
static OSStatus Chapter1MDlgGetTitle(void *opaque, CFStringRef *title)
{
    (void)opaque;
    return FinishingDialogCopyTitle(&kChapterShape, title);
}

/*
 * GetSummary: one line, the list of the model dictionary's "PageNumber" in its packaged form,
 * "NoSetting" without one. Returns 0.
 */
static OSStatus Chapter1MDlgGetSummary(void *opaque, CFMutableArrayRef titles, CFMutableArrayRef values,
                                       SInt32 mode)
{
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    CFStringRef stored = NULL;
    PDECustomGetJobTicketPPDDict(data->session, kPageNumberKey, &stored);
    CFStringRef packaged = ChapterCopyStoredList(stored, data->pageNumber.textInfo, true, data->session);
    CFStringRef value = FinishingDialogCopySummaryValue(packaged, mode, true);
    if (packaged != NULL)
        CFRelease(packaged);
    FinishingDialogAppendLine(titles, values, FinishingDialogCopySummaryLabel(kChapterSummaryLabel, mode), value);
    return noErr;
}

/* IsSaved: both switches on. */
static Boolean Chapter1MDlgIsSaved(void *opaque)
{
    Chapter1MDlgData *data = (Chapter1MDlgData *)opaque;
    return data != NULL && FinishingDialogSwitchesSaved(&data->saveSettings, &data->dontShow);
}

/*
 * Chapter1MDlgOnChangedItem() - every change runs the rule passes (the switch boxes are
 * unkeyed: nothing is stored).
 */
OSStatus Chapter1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                   UInt32 reserved)
{
    (void)record;
    (void)event;
    (void)reserved;
    return Chapter1MDlgUpdate(refcon, window);
}

static const CoreDialogVTable kChapter1MVTable = {
    Chapter1MDlgCreateDataArgument, Chapter1MDlgDeleteData, Chapter1MDlgOpen,      Chapter1MDlgClose,
    Chapter1MDlgUpdate,             Chapter1MDlgOnOK,       Chapter1MDlgReset,     NULL,
    Chapter1MDlgSaveData,           Chapter1MDlgLoadData,   Chapter1MDlgGetTitle,  Chapter1MDlgGetSummary,
    Chapter1MDlgIsSaved,
};

/* Chapter1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Chapter1MDlgQueryInterface(void)
{
    return &kChapter1MVTable;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* Both switches from the user preference file, else their customisation defaults. */
static void LoadPlist(Chapter1MDlgData *data)
{
    FinishingDialogLoadSwitch(&data->saveSettings, data->session, kChapterShape.group, kFinishingSaveSettingsSuffix);
    FinishingDialogLoadSwitch(&data->dontShow, data->session, kChapterShape.group, kFinishingDontShowSuffix);
}

/* The packaged form of a text that parses as a page list (a new string), NULL otherwise. */
static CFStringRef CopyPackagedForm(CFStringRef text, const TextInfo *rule)
{
    if (CFStringIsEmpty(text))
        return NULL;
    PageNumList list = PageNumListCreate(text, rule, NULL, NULL);
    if (list == NULL)
        return NULL;
    CFStringRef packaged = PageNumListCreatePackagedString(list);
    PageNumListRelease(list);
    return packaged;
}

/* Removes "PageNumberCount" and the pieces "PageNumber_1" ... it counts. */
static void RemovePieces(CFMutableDictionaryRef dictionary)
{
    CFStringRef count = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kPageNumberCountKey, kCFUtilTypeString);
    SInt32 pieces = count != NULL ? CFStringGetIntValue(count) : 0;
    if (pieces > kPageNumLastPage)
        pieces = kPageNumLastPage;
    for (SInt32 i = 1; i <= pieces; i++) {
        CFStringRef key = CreatePieceKey(i);
        if (key != NULL) {
            CFDictionaryRemoveValue(dictionary, key);
            CFRelease(key);
        }
    }
    CFDictionaryRemoveValue(dictionary, kPageNumberCountKey);
}

/* "PageNumber_<index>" as a new string. */
static CFStringRef CreatePieceKey(SInt32 index)
{
    return CFStringCreateWithFormat(NULL, NULL, CFSTR("%@_%d"), kPageNumberKey, (int)index);
}
