/*
 * ImageShiftDialogs.cpp - the image-shift dialogs (group "ImageShift", "1M", "2M", "3M"): the
 * printed image moved up or down and left or right on the front and on the back of the sheet,
 * in millimetres or inches, with the back following the front when "BackAutoSetup" is on
 * (mirrored per binding by the back-side reverse table).
 *
 * The three variants are one implementation. A variant is described by its control-ID offset,
 * whether it has the printer/driver choice, the page-interval and creep fields and the hint,
 * and when its amounts are checked at OK.
 */
#include "FinishingDialogPattern.h"
#include "FinishingFamilies.h"
#include "ImageShiftSummary.h"
#include "ImageShiftValues.h"
#include "PDECore.h"

#include <stddef.h>
#include <stdlib.h>

/* ---- data ------------------------------------------------------------------------------ */

/* The records of one side, in control-ID order x102 .. x121 (back: + 50). */
enum {
    // The slots repeat in groups of five, and other code leans on that order: a value's arrows,
    // unit and range sit at +1, +2 and +3 from it. Slot i of the front has relative ID 102 + i, so
    // kSlotLRValue (6) is 108, and 158 on the back. Reordering or inserting a slot breaks both the
    // control tables and the change handler.
    kSlotUD = 0, kSlotUDValue, kSlotUDArrows, kSlotUDUnit, kSlotUDRange,
    kSlotLR, kSlotLRValue, kSlotLRArrows, kSlotLRUnit, kSlotLRRange,
    kSlotPageCaption, kSlotPage, kSlotPageArrows, kSlotPageUnit, kSlotPageRange,
    kSlotCreepCaption, kSlotCreep, kSlotCreepArrows, kSlotCreepUnit, kSlotCreepRange,
    kSideSlots
};
/* The first ID of a side's records and the distance to the back's. */
#define kFrontFirstID 102
// Added once for the back side: front field 103 pairs with back field 153.
#define kBackOffset 50

struct ImageShiftVariant;

// Allocated zeroed by ImageShiftDlgCreate. A variant whose table lacks a row leaves that record
// zeroed, so its control stays NULL and its enabled flag stays off. The NULL control tests
// throughout the dialog depend on this.
typedef struct ImageShiftDlgData {
    const struct ImageShiftVariant *variant;
    PDEControlData shiftSettings;            /* x002 */
    // First index 0 is the front and 1 the back. Pointer steps such as record + 1 stay within one
    // side, because the callers start from a value or arrows slot.
    PDEControlData side[2][kSideSlots];      /* x102 .. x121, x152 .. x171 */
    PDEControlData backAuto;                 /* x010 */
    PDEControlData hintIcon;                 /* 25402 */
    PDEControlData hintText;                 /* 25403 */
    PDEControlData saveSettings;             /* x302 */
    PDEControlData dontShow;                 /* x303 */
    UInt8 accepted;
    // Kept as given and not released in ImageShiftDlgDeleteData, so it has to stay valid as long
    // as the data does.
    PMPrintSession session;
    BackAutoReverseTable *reverse;           /* owned; NULL without a "Finishing" section */
} ImageShiftDlgData;

// The three names are one type, so the shared slots can cast their opaque pointer without knowing
// the variant; the variant field tells the instances apart.
typedef ImageShiftDlgData ImageShift1MDlgData;
typedef ImageShiftDlgData ImageShift2MDlgData;
typedef ImageShiftDlgData ImageShift3MDlgData;

// The rows hold byte offsets instead of pointers, so one constant table serves every instance of
// the data.
#define kRec(field) ((SInt32)offsetof(ImageShiftDlgData, field))
// Treats the two-dimensional array as one run of records: the back's LR range (side 1, slot 9) is
// record 1 * 20 + 9 = 29 counted from the start of side.
#define kSideRec(s, i) ((SInt32)(offsetof(ImageShiftDlgData, side) + ((s) * kSideSlots + (i)) * sizeof(PDEControlData)))
#define kNone kPDEControlNoRecord
#define kStxt kPDEControlKindStaticText
#define kEutx kPDEControlKindEditText
#define kLarr kPDEControlKindLittleArrows

/* ---- control tables -------------------------------------------------------------------- */

/* An amount with its direction: radio group, field, arrows, unit, range. */
#define kShiftRows(o, s, dirKey, valueKey, first)                                                       \
    {(UInt32)(o + first), kSideRec(s, first - kFrontFirstID - (s) * kBackOffset), kPDEControlKindRadioGroup, dirKey, -1, NULL}, \
    {(UInt32)(o + first + 1), kSideRec(s, first + 1 - kFrontFirstID - (s) * kBackOffset), kEutx, valueKey, -1, NULL},          \
    {(UInt32)(o + first + 2), kSideRec(s, first + 2 - kFrontFirstID - (s) * kBackOffset), kLarr, NULL, -1, NULL},              \
    {(UInt32)(o + first + 3), kSideRec(s, first + 3 - kFrontFirstID - (s) * kBackOffset), kStxt, NULL, -1, NULL},              \
    {(UInt32)(o + first + 4), kSideRec(s, first + 4 - kFrontFirstID - (s) * kBackOffset), kStxt, NULL, -1, NULL}
/* An amount with a caption: caption, field, arrows, unit, range. */
#define kAmountRows(o, s, valueKey, first)                                                                \
    {(UInt32)(o + first), kSideRec(s, first - kFrontFirstID - (s) * kBackOffset), kStxt, NULL, -1, NULL},     \
    {(UInt32)(o + first + 1), kSideRec(s, first + 1 - kFrontFirstID - (s) * kBackOffset), kEutx, valueKey, -1, NULL}, \
    {(UInt32)(o + first + 2), kSideRec(s, first + 2 - kFrontFirstID - (s) * kBackOffset), kLarr, NULL, -1, NULL},     \
    {(UInt32)(o + first + 3), kSideRec(s, first + 3 - kFrontFirstID - (s) * kBackOffset), kStxt, NULL, -1, NULL},     \
    {(UInt32)(o + first + 4), kSideRec(s, first + 4 - kFrontFirstID - (s) * kBackOffset), kStxt, NULL, -1, NULL}
// Group boxes carry no record and no key; saving and loading pass over them.
#define kSideBox(o, id) {(UInt32)(o + id), kNone, kPDEControlKindGroupBox, NULL, -1, NULL}
// The part of the front that all three variants share, relative IDs 101 to 111. Page interval and
// creep rows are added separately where a variant has them.
#define kFrontSide(o) kSideBox(o, 101), kShiftRows(o, 0, "FrontUDShift", "FrontUDValue", 102), \
                      kShiftRows(o, 0, "FrontLRShift", "FrontLRValue", 107)
// The same rows as the front moved by 50, with s = 1. The row macros subtract that 50 again, so ID
// 152 maps to slot 0 of the back.
#define kBackSide(o) kSideBox(o, 151), kShiftRows(o, 1, "BackUDShift", "BackUDValue", 152), \
                     kShiftRows(o, 1, "BackLRShift", "BackLRValue", 157)
// The two rows for the printer/driver choice. A table that includes them needs hasShiftSetting set
// in its variant, and one that omits them needs it clear.
#define kShiftSettingRows(o) {(UInt32)(o + 1), kNone, kPDEControlKindGroupBox, NULL, -1, NULL}, \
    {(UInt32)(o + 2), kRec(shiftSettings), kPDEControlKindRadioGroup, "ShiftSettings", -1, NULL}
#define kBackAutoRow(o) {(UInt32)(o + 10), kRec(backAuto), kPDEControlKindCheckBox, "BackAutoSetup", -1, NULL}
// The two check boxes have records but a NULL key, so SaveData and LoadData skip them; their state
// goes through the switch functions, which use the group name and a suffix.
#define kButtonRows(o)                                                                                    \
    {(UInt32)(o + 201), kNone, kPDEControlKindPushButton, NULL, -1, NULL},                                \
    {(UInt32)(o + 202), kNone, kPDEControlKindPushButton, NULL, -1, NULL},                                \
    {(UInt32)(o + 203), kNone, kPDEControlKindRoundButton, NULL, -1, NULL},                               \
    {(UInt32)(o + 204), kNone, kPDEControlKindPushButton, NULL, -1, NULL},                                \
    {(UInt32)(o + 301), kNone, kPDEControlKindGroupBox, NULL, -1, NULL},                                  \
    {(UInt32)(o + 302), kRec(saveSettings), kPDEControlKindCheckBox, NULL, -1, NULL},                     \
    {(UInt32)(o + 303), kRec(dontShow), kPDEControlKindCheckBox, NULL, -1, NULL},                         \
    {(UInt32)(o + 304), kNone, kPDEControlKindIcon, NULL, -1, NULL}

// Added to the relative IDs to give the real control IDs in the nib: the front up/down field 103
// is 5103, 15103 or 25103. The code after the tables works with relative IDs, which is why one
// implementation fits all three.
#define k1M 5000
#define k2M 15000
#define k3M 25000

// The keys in these rows are the dictionary keys SaveData writes and LoadData looks up, so they
// must be kept letter for letter, "FrontCreap" and "BackCreap" included; another spelling would no
// longer find settings already stored.
static const PDEControlTableItem kImageShift1MTable[] = {
    kShiftSettingRows(k1M),
    kFrontSide(k1M), kAmountRows(k1M, 0, "FrontPage", 112), kAmountRows(k1M, 0, "FrontCreap", 117),
    kBackSide(k1M), kAmountRows(k1M, 1, "BackPage", 162), kAmountRows(k1M, 1, "BackCreap", 167),
    kBackAutoRow(k1M), kButtonRows(k1M),
};
// Has no page or creep rows, so those records stay zeroed and hasPageAndCreep must be false for
// this variant.
static const PDEControlTableItem kImageShift2MTable[] = {
    kShiftSettingRows(k2M), kFrontSide(k2M), kBackSide(k2M), kBackAutoRow(k2M), kButtonRows(k2M),
};
// Has no "ShiftSettings" row, hence the separate rule list without the printer rules and the
// unconditional check at OK.
static const PDEControlTableItem kImageShift3MTable[] = {
    kFrontSide(k3M), kBackSide(k3M), kBackAutoRow(k3M),
    {25402, kRec(hintIcon), kPDEControlKindIcon, NULL, -1, NULL},
    {25403, kRec(hintText), kStxt, NULL, -1, NULL},
    kButtonRows(k3M),
};
#define kRows(table) ((SInt32)(sizeof(table) / sizeof(table[0])))
// 2 setting rows, 21 for each side (a box and four groups of five), 1 for the automatic back box
// and 8 button rows: 2 + 42 + 1 + 8 = 53. The assertion catches a row lost or doubled in the
// macros.
static_assert(kRows(kImageShift1MTable) == 53, "the 1M dialog has 53 control rows");
// Each side has a box and two groups of five, 11 rows: 2 + 22 + 1 + 8 = 33.
static_assert(kRows(kImageShift2MTable) == 33, "the 2M dialog has 33 control rows");
// Equal to the 2M count by a different sum: 22 side rows, 1 automatic back row, 2 hint rows and 8
// button rows.
static_assert(kRows(kImageShift3MTable) == 33, "the 3M dialog has 33 control rows");

/* ---- rule tables ----------------------------------------------------------------------- */

static constexpr CSTFeature kPrinterSetting[] = {{"ShiftSettings", "Printer", 1, IDENT_EQU}};
static constexpr CSTFeature kBackAutoChecked[] = {{"BackAutoSetup", "Checked", 1, IDENT_EQU}};
static constexpr CSTFeature kSaveSettingsOff[] = {{"ImageShiftSaveSettings", "UnChecked", 0, IDENT_EQU}};
static constexpr SInt32 kFirstCondition[] = {0, IDENT_NONE};
static constexpr CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};

// The numbers 1, 2 and 1 ahead of condition, kFirstCondition and kGreyOut match the lengths of
// those arrays. An array that grows needs its number changed with it. The object and item appear
// twice because the rule names them in two places.
#define kGreyRule(condition, object, item)                                                  \
    {M_OPE_VRCHG, 0, 1, condition, 2, kFirstCondition, {object, item, 0, IDENT_EVENT},      \
     {object, item, 0, IDENT_EVENT}, 1, kGreyOut}
// Kept apart from the common rules because the condition tests "ShiftSettings", which the 3M
// dialog does not have.
#define kPrinterRules                                         \
    kGreyRule(kPrinterSetting, "FrontUDShift", ""),           \
    kGreyRule(kPrinterSetting, "BackUDShift", ""),            \
    kGreyRule(kPrinterSetting, "BackAutoSetup", "")
// The first rule greys the back's up/down direction while the automatic back setting is on, since
// that direction then comes from the front. The second ties the "don't show" box to the save box:
// with saving off there is nothing to keep it for, and IsSaved wants both on.
#define kCommonRules                                          \
    kGreyRule(kBackAutoChecked, "BackUDShift", ""),           \
    kGreyRule(kSaveSettingsOff, "ImageShiftSaveSettingsDontShow", "UnChecked")

static constexpr CSTRule cstDefinitionImageShift1M[] = {kPrinterRules, kCommonRules, kCSTEndRule};
static constexpr CSTRule cstDefinitionImageShift2M[] = {kPrinterRules, kCommonRules, kCSTEndRule};
static constexpr CSTRule cstDefinitionImageShift3M[] = {kCommonRules, kCSTEndRule};
// A rule list that lacks its end rule stops the build here instead of letting a walk over the
// rules run past the array.
static_assert(CSTRuleTableIsClosed(cstDefinitionImageShift1M), "closed rule table");
static_assert(CSTRuleTableIsClosed(cstDefinitionImageShift2M), "closed rule table");
static_assert(CSTRuleTableIsClosed(cstDefinitionImageShift3M), "closed rule table");

// One working copy of the control table per context slot. The variant's shape gets a pointer to
// the first element, which loses the row width, so slot n has to be found as n * controlCount (n *
// 53 here). The width and the controlCount in the shape must therefore come from the same table.
static PDEControlTableItem kControlTableMulti1M[kPDEControlContextSlots][kRows(kImageShift1MTable)];
static PDEControlTableItem kControlTableMulti2M[kPDEControlContextSlots][kRows(kImageShift2MTable)];
static PDEControlTableItem kControlTableMulti3M[kPDEControlContextSlots][kRows(kImageShift3MTable)];
// One flag per context slot, in step with the table copies above and starting out false.
static Boolean bCstInit1M[kPDEControlContextSlots];
static Boolean bCstInit2M[kPDEControlContextSlots];
static Boolean bCstInit3M[kPDEControlContextSlots];

/* ---- variants -------------------------------------------------------------------------- */

/* When the amounts are checked at OK. */
enum { kCheckUnlessPrinter = 0, kCheckAlways = 1 };

// Constant description that the data points to for its whole life. The flags are not derived from
// the control table, so a flag and the rows in shape have to be changed together.
typedef struct ImageShiftVariant {
    SInt32 variant;             /* kImageShiftVariant... */
    UInt32 idOffset;            /* 5000, 15000, 25000 */
    Boolean hasShiftSetting;    /* x001, x002 and their rules */
    Boolean hasPageAndCreep;    /* x112 .. x121, x162 .. x171 */
    Boolean hasHint;            /* 25402, 25403 */
    // Acted on once, at the end of Open; later rule passes do not show or hide anything through
    // it.
    Boolean hidesCompanions;    /* fields disabled by "Enable" hide their arrows and labels */
    // Read in OnOK together with hasShiftSetting and the current "ShiftSettings" choice.
    SInt32 checkMode;           /* kCheck... */
    // Start of the localized string keys for the alert labels, as in "ImageShift1M_FrontSide".
    const char *keyPrefix;      /* "ImageShift1M" ... */
    FinishingDialogShape shape;
} ImageShiftVariant;

// The one variant with page interval and creep, and the one that hides the companions of a
// disabled field.
static const ImageShiftVariant kImageShift1M = {
    kImageShiftVariant1M, k1M, true, true, false, true, kCheckUnlessPrinter, "ImageShift1M",
    {"ImageShift", "ImageShift1M_Title", kImageShift1MTable, kRows(kImageShift1MTable), &kControlTableMulti1M[0][0],
     bCstInit1M, cstDefinitionImageShift1M}};
static const ImageShiftVariant kImageShift2M = {
    kImageShiftVariant2M, k2M, true, false, false, false, kCheckUnlessPrinter, "ImageShift2M",
    {"ImageShift", "ImageShift2M_Title", kImageShift2MTable, kRows(kImageShift2MTable), &kControlTableMulti2M[0][0],
     bCstInit2M, cstDefinitionImageShift2M}};
// With no printer/driver choice there is no state in which the amounts could be ignored, so they
// are checked at every OK.
static const ImageShiftVariant kImageShift3M = {
    kImageShiftVariant3M, k3M, false, false, true, false, kCheckAlways, "ImageShift3M",
    {"ImageShift", "ImageShift3M_Title", kImageShift3MTable, kRows(kImageShift3MTable), &kControlTableMulti3M[0][0],
     bCstInit3M, cstDefinitionImageShift3M}};

/* The keys of the directions and amounts [side][slot], NULL where a slot has none. */
static const char *const kUDKeys[2] = {"FrontUDShift", "BackUDShift"};
static const char *const kLRKeys[2] = {"FrontLRShift", "BackLRShift"};
// The signed values derived from an amount and its direction. They are separate from the keys in
// the control tables, so the row loops in SaveData do not touch them; ImageShiftDlgSavePdeData
// removes and writes them.
static const char *const kCompanionUD[2] = {"FrontUDValue_2", "BackUDValue_2"};
static const char *const kCompanionLR[2] = {"FrontLRValue_2", "BackLRValue_2"};
/* The amount slots of a side, in check order. */
static const SInt32 kAmountSlots[kImageShiftAmountCount] = {kSlotUDValue, kSlotLRValue, kSlotPage, kSlotCreep};
// Same order as kAmountSlots, since one index picks from both. The words complete localized string
// keys and are not shown themselves.
static const char *const kAmountWords[kImageShiftAmountCount] = {"UD", "LR", "PageInterval", "CreepAdjustment"};

#define kBackAutoKey CFSTR("BackAutoSetup")
#define kShiftSettingsKey CFSTR("ShiftSettings")
#define kTrueText CFSTR("True")
#define kPrinterText CFSTR("Printer")
#define kHintIcon CFSTR("Hint.icns")
#define kHintIconType 'ICNC'

// Declared early because Open, OnOK and Reset use these before their definitions.
static OSStatus ImageShiftDlgUpdate(void *opaque, WindowRef window);
static OSStatus ImageShiftDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                           UInt32 reserved);
static void ImageShiftDlgAutotBackValue(ImageShiftDlgData *data, UInt32 controlID, Boolean write);
static OSStatus ImageShiftDlgSavePdeData(ImageShiftDlgData *data, CFMutableDictionaryRef dictionary);

/* ---- helpers --------------------------------------------------------------------------- */

/* The number of amount slots a side of the variant has. */
static SInt32 AmountCount(const ImageShiftVariant *variant)
{
    // Loops bounded by this count skip the page and creep records that a 2M or 3M dialog leaves
    // zeroed.
    return variant->hasPageAndCreep ? kImageShiftAmountCount : 2;
}

/* The relative ID (without offset) of a record of the data, 0 when it is none of the sides'. */
static UInt32 RelativeID(const ImageShiftDlgData *data, const PDEControlData *record)
{
    // Records are recognised by address, not by control ID, so the result is the same in every
    // variant and needs no offset.
    if (record == &data->shiftSettings)
        return 2;
    if (record == &data->backAuto)
        return 10;
    if (record == &data->saveSettings)
        return 302;
    if (record == &data->dontShow)
        return 303;
    for (SInt32 s = 0; s < 2; s++) {
        for (SInt32 i = 0; i < kSideSlots; i++) {
            // The reverse of the slot numbering: side 1, slot 6 gives 102 + 50 + 6 = 158, the
            // back's LR value.
            if (record == &data->side[s][i])
                return (UInt32)(kFrontFirstID + s * kBackOffset + i);
        }
    }
    // The change handler treats 0 as a control it has nothing to do for.
    return 0;
}

/* The model dictionary's string under key (borrowed), or NULL. */
static CFStringRef ModelString(PMPrintSession session, CFStringRef key)
{
    // The string belongs to the dictionary. Callers must not release it, nor use it after the
    // entry under that key has been replaced.
    CFDictionaryRef model = PDECoreGetModelDictionary(session);
    return model != NULL ? (CFStringRef)CFDictionaryGetValueWithType(model, key, kCFUtilTypeString) : NULL;
}

/* Whether the model dictionary's "BackAutoSetup" is "True" (exact, or ignoring case). */
static Boolean BackAutoInModel(PMPrintSession session, Boolean ignoreCase)
{
    // A missing or non-string entry counts as off. Open and Reset compare exactly, the change
    // handler ignores case.
    CFStringRef value = ModelString(session, kBackAutoKey);
    return value != NULL && CFStringEqualTo(value, kTrueText, ignoreCase);
}

/* The arrows of a field take the value of the field's text. */
static void ArrowsFromField(const PDEControlData *field, const PDEControlData *arrows)
{
    // Covers dialogs that are not open and slots the variant does not have.
    if (field->control == NULL || arrows->control == NULL)
        return;
    CFStringRef text = NULL;
    // Reads the live text in the control, not the record's text, so a caller that has just changed
    // the record must write the control first. When the text cannot be read, the arrows keep their
    // old value.
    if (CopyEditTextCFString(field->control, &text) == noErr && text != NULL) {
        SetControl32BitValue(arrows->control, ImageShiftArrowFromText(text, IsMetric()));
        CFRelease(text);
    }
}

/* The field's text follows its arrows (redrawn). */
static void FieldFromArrows(const PDEControlData *field, const PDEControlData *arrows)
{
    if (field->control == NULL || arrows->control == NULL)
        return;
    // The arrows hold a whole number whose scale depends on the unit, so the text has to be made
    // with the same IsMetric answer as the bounds set in Open.
    CFStringRef text = ImageShiftCopyTextFromArrow(GetControl32BitValue(arrows->control), IsMetric());
    if (text != NULL) {
        // The record's own text is left alone here; ImageShiftDlgOnOK reads the controls back into
        // the records.
        SetEditTextCFString(field->control, text, true);
        CFRelease(text);
    }
}

/* The unit and range labels of an amount field (ImageShift1MDlgSetUnitRangeEx). */
static void SetUnitRange(const PDEControlData *unit, const PDEControlData *range, const PDEControlData *field)
{
    // Asked again at each call, so the unit and the range label agree with each other.
    Boolean metric = IsMetric();
    if (unit->control != NULL) {
        CFStringRef label = FinishingCopyLocalizedString(metric ? CFSTR("ImageShift_UnitMM") : CFSTR("ImageShift_UnitINCH"));
        if (label != NULL) {
            SetStaticTextCFString(unit->control, label, true);
            CFRelease(label);
        }
    }
    if (range->control != NULL) {
        // The limits come from the field's own record, so each amount shows its own range in the
        // current unit.
        CFStringRef label = ImageShiftCopyRangeLabel(field->minValue, field->maxValue, metric);
        if (label != NULL) {
            SetStaticTextCFString(range->control, label, true);
            CFRelease(label);
        }
    }
}

/* The direction choice key of a side's axis (borrowed), or NULL. */
static CFStringRef DirectionOf(const ImageShiftDlgData *data, SInt32 side, SInt32 slot)
{
    // Meaningful for kSlotUD and kSlotLR, whose records are the radio groups.
    return PDEControlDataGetPPDValueString(&data->side[side][slot]);
}

/* ---- the slots ------------------------------------------------------------------------- */

/* CreateData: records of the variant, inch fields one character shorter, switches, reverse
 * table. 0, -108 without memory. */
static OSStatus ImageShiftDlgCreate(const ImageShiftVariant *variant, void **out, PMPrintSession session)
{
    // On either failure *out is left as it was.
    if (out == NULL)
        return paramErr;
    ImageShiftDlgData *data = (ImageShiftDlgData *)calloc(1, sizeof(ImageShiftDlgData));
    if (data == NULL)
        return memFullErr;
    // Set first because the deletion reads the control table through data->variant.
    data->variant = variant;
    data->session = session;
    // Has to come before the width change below, which reads the textInfo of the records prepared
    // here.
    FinishingDialogInitRecords(&variant->shape, data, session);
    if (!IsMetric()) {
        /* Inches take one more digit after the point, so the width leaves one out. */
        const SInt32 shorter[] = {kSlotUDValue, kSlotLRValue, kSlotPage};
        for (SInt32 s = 0; s < 2; s++) {
            for (SInt32 slot : shorter) {
                TextInfo *rule = data->side[s][slot].textInfo;
                // The test keeps a width of 0 from turning negative.
                if (rule != NULL && rule->maxLength > 0)
                    rule->maxLength--;
            }
        }
    }
    FinishingDialogLoadSwitch(&data->saveSettings, session, variant->shape.group, kFinishingSaveSettingsSuffix);
    FinishingDialogLoadSwitch(&data->dontShow, session, variant->shape.group, kFinishingDontShowSuffix);
    // The section is needed just long enough to fill the reverse table and is released below.
    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session),
                                                                         session);
    if (section != NULL) {
        // Creation still succeeds when this allocation fails. The data then behaves as if there
        // were no section: the back direction is not set automatically and the saved back
        // companions follow the front.
        data->reverse = (BackAutoReverseTable *)calloc(1, sizeof(BackAutoReverseTable));
        if (data->reverse != NULL)
            UtilFinishing_SetupBackAutoSettings(data->reverse, section);
        CFRelease(section);
    }
    *out = data;
    return noErr;
}

/* DeleteData: records finalised, reverse table cleared and freed, data freed. */
static OSStatus ImageShiftDlgDeleteData(void *opaque)
{
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL)
        return noErr;
    // Walks the same rows the records were set up from, so it must run while data and its variant
    // pointer are still valid.
    PDEControlTableFinalize(data->variant->shape.controls, data->variant->shape.controlCount, data);
    if (data->reverse != NULL) {
        // Clears what the table holds before the table itself goes; freeing alone would leave its
        // contents behind.
        UtilFinishing_ClearBackAutoSettings(data->reverse);
        free(data->reverse);
    }
    free(data);
    return noErr;
}

/* Control values: choices into controls and ticket, amounts normalised with their arrows. */
static void ImageShiftDlgSetControlValues(ImageShiftDlgData *data)
{
    const ImageShiftVariant *variant = data->variant;
    // The first entry is NULL for the 3M dialog, whose shiftSettings record was not set up from a
    // table row.
    PDEControlData *choices[] = {variant->hasShiftSetting ? &data->shiftSettings : NULL,
                                 &data->side[0][kSlotUD], &data->side[0][kSlotLR], &data->side[1][kSlotUD],
                                 &data->side[1][kSlotLR], &data->backAuto, &data->saveSettings, &data->dontShow};
    for (PDEControlData *record : choices) {
        if (record == NULL)
            continue;
        // The control is set before the ticket is updated for each choice. The amounts are left
        // out of this loop because they need normalising first.
        PDEControlDataUpdateControl(record);
        UpdateTicketWithPDEControl(data->session, record);
    }
    Boolean metric = IsMetric();
    for (SInt32 s = 0; s < 2; s++) {
        for (SInt32 a = 0; a < AmountCount(variant); a++) {
            PDEControlData *field = &data->side[s][kAmountSlots[a]];
            // Brings the text into the standard form for the current unit. When that gives NULL,
            // the old text stays in the record and is shown as it is.
            CFStringRef normal = ImageShiftCopyNormalizedText(field->text, metric);
            if (normal != NULL) {
                // The record owns a mutable string, so the normalised text is copied. The old text
                // is released after the copy has succeeded, which keeps the record valid when
                // memory runs out.
                CFMutableStringRef copy = CFStringCreateMutableCopy(NULL, 0, normal);
                if (copy != NULL) {
                    if (field->text != NULL)
                        CFRelease(field->text);
                    field->text = copy;
                }
                CFRelease(normal);
            }
            PDEControlDataUpdateControl(field);
            // A record without text shows an empty field instead of passing NULL on.
            if (field->control != NULL)
                SetEditTextCFString(field->control, field->text != NULL ? (CFStringRef)field->text : CFSTR(""), true);
            // Comes last because the arrows are read from the text in the control, which was
            // written just above.
            ArrowsFromField(field, &data->side[s][kAmountSlots[a] + 1]);
        }
    }
}

/* Open: bindings, arrow bounds, values, automatic back, hint, Update, hidden companions. */
static OSStatus ImageShiftDlgOpen(void *opaque, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL || window == NULL)
        return noErr;
    const ImageShiftVariant *variant = data->variant;
    // Gives the records their controls and installs the change handler; until this has run,
    // record->control is NULL and the steps below would do nothing.
    FinishingDialogOpenControls(&variant->shape, data, window, ImageShiftDlgOnChangedItem, data->session);
    Boolean metric = IsMetric();
    for (SInt32 s = 0; s < 2; s++) {
        for (SInt32 a = 0; a < AmountCount(variant); a++) {
            const PDEControlData *field = &data->side[s][kAmountSlots[a]];
            const PDEControlData *arrows = &data->side[s][kAmountSlots[a] + 1];
            if (arrows->control == NULL)
                continue;
            // The bounds go in before the values: the Control Manager limits a value to the
            // current minimum and maximum, so an amount set first could be cut to the old bounds.
            SetControl32BitMinimum(arrows->control, ImageShiftArrowLimit(field->minValue, metric));
            SetControl32BitMaximum(arrows->control, ImageShiftArrowLimit(field->maxValue, metric));
        }
    }
    ImageShiftDlgSetControlValues(data);
    // Runs after the values are shown because it reads the front amounts from their controls and
    // overwrites what was just put into the back ones.
    if (BackAutoInModel(data->session, false))
        ImageShiftDlgAutotBackValue(data, 10, true);
    if (variant->hasHint) {
        if (data->hintIcon.control != NULL) {
            PDECoreSetIconArgument(kHintIcon, data->hintIcon.control, kHintIconType, data->session);
            ShowControl(data->hintIcon.control);
        }
        if (data->hintText.control != NULL) {
            CFStringRef hint = FinishingCopyLocalizedString(CFSTR("ImageShift3M_Hint"));
            if (hint != NULL) {
                SetStaticTextCFString(data->hintText.control, hint, true);
                CFRelease(hint);
            }
            ShowControl(data->hintText.control);
        }
    }
    // Comes after the automatic back step, so the rules see the final directions and the labels
    // exist before some of them are hidden.
    ImageShiftDlgUpdate(data, window);
    if (variant->hidesCompanions) {
        /* A field switched off by "Enable" takes its caption, arrows and labels with it. */
        for (SInt32 s = 0; s < 2; s++) {
            for (SInt32 a = 0; a < AmountCount(variant); a++) {
                SInt32 slot = kAmountSlots[a];
                Boolean shown = data->side[s][slot].enabled;
                // Page and creep have a caption one slot before the field, so the run starts
                // there: for kSlotPage (11) it covers 10, 12, 13 and 14. For UD and LR the slot
                // before is the direction radio group, which must stay visible, so kSlotUDValue
                // (1) covers 2, 3 and 4.
                SInt32 first = slot == kSlotPage || slot == kSlotCreep ? slot - 1 : slot + 1;
                for (SInt32 i = first; i <= slot + 3; i++) {
                    // The field itself is passed over and remains visible although disabled.
                    if (i == slot || data->side[s][i].control == NULL)
                        continue;
                    if (shown)
                        ShowControl(data->side[s][i].control);
                    else
                        HideControl(data->side[s][i].control);
                }
            }
        }
    }
    return noErr;
}

/* Close: the handlers are removed (the arrows lose their action). */
static OSStatus ImageShiftDlgClose(void *opaque, WindowRef window)
{
    (void)window;
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL)
        return noErr;
    // The records and their texts survive closing; ImageShiftDlgDeleteData frees them, so the data
    // can still be saved or summarised after the window has gone.
    for (SInt32 i = 0; i < data->variant->shape.controlCount; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&data->variant->shape.controls[i], data));
    return noErr;
}

/* Update: the rule passes, then the unit and range labels. */
static OSStatus ImageShiftDlgUpdate(void *opaque, WindowRef window)
{
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL || window == NULL)
        return noErr;
    // Run over the whole dialog at each update, since one choice can grey controls on both sides.
    FinishingDialogRunRules(&data->variant->shape, data, window, data->session);
    for (SInt32 s = 0; s < 2; s++) {
        for (SInt32 a = 0; a < AmountCount(data->variant); a++) {
            SInt32 slot = kAmountSlots[a];
            // Value slot + 2 is the unit label and + 3 the range label, by the slot order at the
            // top.
            SetUnitRange(&data->side[s][slot + 2], &data->side[s][slot + 3], &data->side[s][slot]);
        }
    }
    return noErr;
}

/* The label of an amount field in alerts: side word, a space, field word. A new string. */
static CFStringRef CopyFieldLabel(const ImageShiftVariant *variant, SInt32 side, SInt32 amount)
{
    const char *sideWord = side == kImageShiftFront ? "FrontSide" : "BackSide";
    // For the 1M front page interval (amount 2) the two keys are "ImageShift1M_FrontSide" and
    // "ImageShift1M_FrontSidePageInterval".
    CFStringRef sideKey = CFStringCreateWithFormat(NULL, NULL, CFSTR("%s_%s"), variant->keyPrefix, sideWord);
    CFStringRef fieldKey =
        CFStringCreateWithFormat(NULL, NULL, CFSTR("%s_%s%s"), variant->keyPrefix, sideWord, kAmountWords[amount]);
    CFStringRef sideText = sideKey != NULL ? FinishingCopyLocalizedString(sideKey) : NULL;
    CFStringRef fieldText = fieldKey != NULL ? FinishingCopyLocalizedString(fieldKey) : NULL;
    // A missing translation becomes an empty string, so the format is not handed a NULL object;
    // the label may then be just one of the two words with the space.
    CFStringRef label = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@ %@"), sideText != NULL ? sideText : CFSTR(""),
                                                 fieldText != NULL ? fieldText : CFSTR(""));
    if (sideKey != NULL)
        CFRelease(sideKey);
    if (fieldKey != NULL)
        CFRelease(fieldKey);
    if (sideText != NULL)
        CFRelease(sideText);
    if (fieldText != NULL)
        CFRelease(fieldText);
    // Owned by the caller, and possibly NULL when memory runs out.
    return label;
}

/* OnOK: read, check the amounts (-50 keeps the dialog open), switches, companions, ticket. */
static OSStatus ImageShiftDlgOnOK(void *opaque, WindowRef window)
{
    (void)window;
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL)
        return noErr;
    const ImageShiftVariant *variant = data->variant;
    // Must come first: it brings the typed texts and choices into the records, which the checks
    // and the companions below read.
    PDEControlTableUpdateSettings(variant->shape.controls, variant->shape.controlCount, data);
    CFStringRef setting = PDEControlDataGetPPDValueString(&data->shiftSettings);
    // With "Printer" chosen in 1M or 2M the amounts are not checked. No choice at all counts as
    // not "Printer", so the check is made then.
    Boolean check = variant->checkMode == kCheckAlways || !variant->hasShiftSetting || setting == NULL ||
                    !CFStringEqualTo(setting, kPrinterText, true);
    Boolean metric = IsMetric();
    for (SInt32 s = 0; check && s < 2; s++) {
        // With the automatic back setting on, the back amounts are copies of the front ones, which
        // have just passed, so a second alert about the same number is avoided.
        if (s == kImageShiftBack && data->backAuto.value != 0)
            break;
        for (SInt32 a = 0; a < AmountCount(variant); a++) {
            PDEControlData *field = &data->side[s][kAmountSlots[a]];
            // A disabled field cannot be corrected by the user, so it must not block OK.
            if (!field->enabled)
                continue;
            CFStringRef label = CopyFieldLabel(variant, s, a);
            Boolean passed = FinishingControlDataValidationArgument(field, NULL, label, metric, data->session);
            if (label != NULL)
                CFRelease(label);
            // Leaves before the switches, accepted and the model are touched, so a rejected OK
            // stores nothing. The first failing amount ends the check, which gives one alert at a
            // time.
            if (!passed)
                return paramErr;
        }
    }
    FinishingDialogWriteSwitches(&data->saveSettings, &data->dontShow, data->session, variant->shape.group);
    data->accepted = 1;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    if (model != NULL) {
        // The companions go into the model before it is copied to the ticket; in the other order
        // the ticket would hold the old ones.
        ImageShiftDlgSavePdeData(data, model);
        FinishingDialogCopyModelToTicket(data->session);
    }
    return noErr;
}

/* Reset ('DfLt'): defaults into controls and ticket, automatic back, values, Update. */
static void ImageShiftDlgReset(void *opaque, WindowRef window)
{
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL)
        return;
    // Puts the table's defaults in place first; the model lookup below then has to see the default
    // of "BackAutoSetup", not the user's last choice.
    PDEControlTableReset(data->variant->shape.controls, data->variant->shape.controlCount, data, data->session);
    // Unlike Open, this runs before the values are shown. That works because the back records are
    // changed along with their controls, and ImageShiftDlgSetControlValues then writes from the
    // records.
    if (BackAutoInModel(data->session, false))
        ImageShiftDlgAutotBackValue(data, 10, true);
    // Without a window the defaults still reach the records, but there is nothing to redraw.
    if (window != NULL) {
        ImageShiftDlgSetControlValues(data);
        ImageShiftDlgUpdate(data, window);
    }
}

/* Stores value under name in its stored form (the value codec: hex of the UTF-8 text,
 * enciphered first when the key is an encryption target), as the driver's filter reads the
 * amounts; a value the codec cannot take is stored as it is. */
static void ImageShiftStoreValue(CFMutableDictionaryRef dictionary, CFStringRef name, CFStringRef value,
                                 PMPrintSession session)
{
    if (dictionary == NULL || name == NULL || value == NULL)
        return;
    CFStringRef stored = MyCFStringCreateCopyWithEncodeArgument(name, value, NULL, session);
    // An empty result is accepted for an empty value alone. For a value such as "5", an empty
    // result means the codec failed, and storing it would lose the amount.
    Boolean usable = stored != NULL && (CFStringGetLength(stored) > 0 || CFStringGetLength(value) == 0);
    CFDictionarySetValue(dictionary, name, usable ? stored : value);
    if (stored != NULL)
        CFRelease(stored);
}

/* Writes one signed companion under key from an amount text and its direction. */
static void ImageShiftWritePdeValue(CFMutableDictionaryRef dictionary, const char *key, CFStringRef text,
                                    CFStringRef direction, PMPrintSession session)
{
    CFStringRef name = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    // The sign comes from the direction and the unit from the current setting, so the text must be
    // in the unit shown at present.
    CFStringRef value = ImageShiftCopyCompanion(text, direction, IsMetric());
    // When the name or the value could not be made, nothing is written, and the key stays absent
    // because ImageShiftDlgSavePdeData has removed it beforehand.
    ImageShiftStoreValue(dictionary, name, value, session);
    if (name != NULL)
        CFRelease(name);
    if (value != NULL)
        CFRelease(value);
}

/*
 * ImageShiftDlgSavePdeData() - the four signed companions: the front from the front; the back
 * from the back without the automatic back setting, mirrored through the reverse table with
 * it, or as the front without a set-up table. 0.
 */
static OSStatus ImageShiftDlgSavePdeData(ImageShiftDlgData *data, CFMutableDictionaryRef dictionary)
{
    if (data == NULL || dictionary == NULL)
        return paramErr;
    // All four companions are removed first, so one that cannot be formed this time is missing
    // instead of keeping a value from an earlier setting.
    for (SInt32 s = 0; s < 2; s++) {
        CFStringRef names[2] = {CFStringCreateWithCString(NULL, kCompanionUD[s], kCFStringEncodingASCII),
                                CFStringCreateWithCString(NULL, kCompanionLR[s], kCFStringEncodingASCII)};
        for (CFStringRef name : names) {
            if (name != NULL) {
                CFDictionaryRemoveValue(dictionary, name);
                CFRelease(name);
            }
        }
    }
    const PDEControlData *front = data->side[kImageShiftFront];
    const PDEControlData *back = data->side[kImageShiftBack];
    ImageShiftWritePdeValue(dictionary, kCompanionUD[0], front[kSlotUDValue].text, DirectionOf(data, 0, kSlotUD), data->session);
    ImageShiftWritePdeValue(dictionary, kCompanionLR[0], front[kSlotLRValue].text, DirectionOf(data, 0, kSlotLR), data->session);
    // Taken from the record, not from the model dictionary, so in OnOK it is the state of the box
    // just read from the control. The comparison is exact.
    CFStringRef autoBack = PDEControlDataGetPPDValueString(&data->backAuto);
    if (autoBack == NULL || !CFStringEqualTo(autoBack, kTrueText, false)) {
        ImageShiftWritePdeValue(dictionary, kCompanionUD[1], back[kSlotUDValue].text, DirectionOf(data, 1, kSlotUD), data->session);
        ImageShiftWritePdeValue(dictionary, kCompanionLR[1], back[kSlotLRValue].text, DirectionOf(data, 1, kSlotLR), data->session);
    } else if (data->reverse != NULL && data->reverse->setUp) {
        // Each row pairs an amount slot with the direction slot of the same axis; keys and
        // backKeys follow the same axis order, UD then LR.
        const SInt32 slots[2][2] = {{kSlotUDValue, kSlotUD}, {kSlotLRValue, kSlotLR}};
        const char *keys[2] = {kCompanionUD[1], kCompanionLR[1]};
        // Two different back keys are in play: the direction key ("BackUDShift") tells the
        // conversion which entry of the reverse table to use, while the result is stored under the
        // companion key ("BackUDValue_2").
        const char *backKeys[2] = {kUDKeys[1], kLRKeys[1]};
        for (SInt32 axis = 0; axis < 2; axis++) {
            CFStringRef backKey = CFStringCreateWithCString(NULL, backKeys[axis], kCFStringEncodingASCII);
            CFStringRef name = CFStringCreateWithCString(NULL, keys[axis], kCFStringEncodingASCII);
            // Starts from the front text and front direction; the back records are not read on
            // this path, so a mirrored back does not depend on the back controls having been
            // updated.
            CFStringRef value = convertImageShiftValue(front[slots[axis][0]].text, DirectionOf(data, 0, slots[axis][1]),
                                                       data->session, data->reverse, backKey);
            ImageShiftStoreValue(dictionary, name, value, data->session);
            if (value != NULL)
                CFRelease(value);
            if (name != NULL)
                CFRelease(name);
            if (backKey != NULL)
                CFRelease(backKey);
        }
    } else {
        // Both back companions get the front's amount and direction with no mirroring.
        ImageShiftWritePdeValue(dictionary, kCompanionUD[1], front[kSlotUDValue].text, DirectionOf(data, 0, kSlotUD), data->session);
        ImageShiftWritePdeValue(dictionary, kCompanionLR[1], front[kSlotLRValue].text, DirectionOf(data, 0, kSlotLR), data->session);
    }
    return noErr;
}

/*
 * SaveData: the table's keys removed; in save mode 2 with SaveSettings off nothing more; else
 * the stored amounts and the choice keys, then the companions. 0.
 */
static OSStatus ImageShiftDlgSaveData(void *opaque, WindowRef window, CFMutableDictionaryRef dictionary,
                                      SInt32 saveMode)
{
    (void)window;
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    const ImageShiftVariant *variant = data->variant;
    // Removing first means that a disabled field, or an amount that cannot be converted, leaves no
    // old value under its key.
    for (SInt32 i = 0; i < variant->shape.controlCount; i++) {
        const PDEControlTableItem *row = &variant->shape.controls[i];
        if (row->key == NULL)
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        if (key != NULL) {
            CFDictionaryRemoveValue(dictionary, key);
            CFRelease(key);
        }
    }
    // With the save box off, the user's list ends up without the dialog's table keys, so the next
    // load finds none of them and keeps what the records already hold.
    if (saveMode == kSaveModeUserPlist && data->saveSettings.value == 0)
        return noErr;
    Boolean metric = IsMetric();
    for (SInt32 i = 0; i < variant->shape.controlCount; i++) {
        const PDEControlTableItem *row = &variant->shape.controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        // Leaves out boxes, buttons, labels and arrows, which have no key, and the controls that
        // are disabled.
        if (row->key == NULL || record == NULL || !record->enabled)
            continue;
        // value is a new string released at the end of the pass; shown either repeats it or is
        // borrowed from the record, so it is not released.
        CFStringRef value = record->kind == kEutx ? ImageShiftCopyStoredAmount(record->text, metric) : NULL;
        CFStringRef shown = record->kind == kEutx ? value : PDEControlDataGetPPDValueString(record);
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        // Amounts and choices take different paths because just the amounts go through the value
        // codec, and LoadData decodes them on the same basis. A choice has value NULL and so falls
        // to the second branch.
        if (key != NULL && value != NULL)
            ImageShiftStoreValue(dictionary, key, value, data->session); /* amounts in their stored form */
        else if (key != NULL && shown != NULL)
            CFDictionarySetValue(dictionary, key, shown); /* choice keys as they are */
        if (key != NULL)
            CFRelease(key);
        if (value != NULL)
            CFRelease(value);
    }
    // Written into the same dictionary from the same records, so the companions match the amounts
    // saved beside them.
    return ImageShiftDlgSavePdeData(data, dictionary);
}

/* LoadData: amounts decoded into the shown unit, choices by key; the switches reloaded. 0. */
static OSStatus ImageShiftDlgLoadData(void *opaque, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    (void)saveMode;
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    const ImageShiftVariant *variant = data->variant;
    Boolean metric = IsMetric();
    for (SInt32 i = 0; i < variant->shape.controlCount; i++) {
        const PDEControlTableItem *row = &variant->shape.controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        // The same filter as in SaveData, so the keys read here are the ones written there.
        if (row->key == NULL || record == NULL || !record->enabled)
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        CFStringRef stored = key != NULL ? (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString) : NULL;
        // A missing or empty entry leaves the record's present value alone.
        if (stored != NULL && CFStringGetLength(stored) > 0) {
            if (record->kind == kEutx) {
                /* The stored form is decoded first; a value that does not decode is taken as it is. */
                CFStringRef decoded = MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, data->session);
                if (decoded != NULL && CFStringGetLength(decoded) > 0)
                    stored = decoded;
                // stored may now point at decoded, so decoded is released after this conversion
                // and not before.
                CFStringRef text = ImageShiftCopyTextFromStored(stored, metric);
                if (decoded != NULL)
                    CFRelease(decoded);
                PDEControlDataSetPPDValueString(record, text);
                if (text != NULL)
                    CFRelease(text);
            } else {
                PDEControlDataSetPPDValueString(record, stored);
            }
        }
        if (key != NULL)
            CFRelease(key);
    }
    // The switches are not read from the dictionary passed in, because their rows have no key.
    FinishingDialogLoadSwitch(&data->saveSettings, data->session, variant->shape.group, kFinishingSaveSettingsSuffix);
    FinishingDialogLoadSwitch(&data->dontShow, data->session, variant->shape.group, kFinishingDontShowSuffix);
    return noErr;
}

/* GetTitle: the variant's localized title. */
static OSStatus ImageShiftDlgGetTitle(const ImageShiftVariant *variant, CFStringRef *title)
{
    return FinishingDialogCopyTitle(&variant->shape, title);
}

/* GetSummary: the rows of the variant and mode from the model dictionary and the records. */
static OSStatus ImageShiftDlgGetSummary(void *opaque, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    if (data == NULL)
        return noErr;
    // Zeroed, so fields that are not filled in below read as NULL or false.
    ImageShiftSummaryInput input = {};
    input.variant = data->variant->variant;
    input.mode = mode;
    input.metric = IsMetric();
    // False for the 3M dialog, whose record for this choice stays zeroed.
    input.shiftSettingsEnabled = data->shiftSettings.enabled;
    // Mode 0 summarises the choices in the model dictionary; other modes take them from the
    // records of this dialog. The strings are borrowed either way and have to last until
    // ImageShiftBuildSummary returns.
    if (mode == 0) {
        input.shiftSettings = ModelString(data->session, kShiftSettingsKey);
        input.backAutoSetup = ModelString(data->session, kBackAutoKey);
        for (SInt32 s = 0; s < 2; s++) {
            CFStringRef ud = CFStringCreateWithCString(NULL, kUDKeys[s], kCFStringEncodingASCII);
            CFStringRef lr = CFStringCreateWithCString(NULL, kLRKeys[s], kCFStringEncodingASCII);
            input.direction[s][0] = ModelString(data->session, ud);
            input.direction[s][1] = ModelString(data->session, lr);
            if (ud != NULL)
                CFRelease(ud);
            if (lr != NULL)
                CFRelease(lr);
        }
    } else {
        input.shiftSettings = PDEControlDataGetPPDValueString(&data->shiftSettings);
        input.backAutoSetup = PDEControlDataGetPPDValueString(&data->backAuto);
        for (SInt32 s = 0; s < 2; s++) {
            input.direction[s][0] = DirectionOf(data, s, kSlotUD);
            input.direction[s][1] = DirectionOf(data, s, kSlotLR);
        }
    }
    for (SInt32 s = 0; s < 2; s++) {
        // Amounts come from the records in every mode. The loop runs over all four slots, also in
        // 2M and 3M, where page and creep are then NULL and not enabled.
        for (SInt32 a = 0; a < kImageShiftAmountCount; a++) {
            input.amount[s][a] = data->side[s][kAmountSlots[a]].text;
            input.amountEnabled[s][a] = data->side[s][kAmountSlots[a]].enabled;
        }
    }
    // Index 0 is up/down and 1 left/right, the order of the second index of input.direction.
    input.reverse[0] = UtilFinishing_IsBackAutoSettings(data->session, data->reverse, CFSTR("BackUDShift"));
    input.reverse[1] = UtilFinishing_IsBackAutoSettings(data->session, data->reverse, CFSTR("BackLRShift"));
    return ImageShiftBuildSummary(&input, titles, values);
}

/* IsSaved: both switches on. */
static Boolean ImageShiftDlgIsSaved(void *opaque)
{
    ImageShiftDlgData *data = (ImageShiftDlgData *)opaque;
    // Without data the answer is false.
    return data != NULL && FinishingDialogSwitchesSaved(&data->saveSettings, &data->dontShow);
}

/*
 * ImageShiftDlgAutotBackValue() - the automatic back setting for a control (relative ID): the
 * box runs it for both front amounts and directions; a front amount is copied into the back
 * field at once; a front direction sets the back direction, mirrored when the reverse table
 * says so, and with write stores it in the model dictionary.
 */
static void ImageShiftDlgAutotBackValue(ImageShiftDlgData *data, UInt32 controlID, Boolean write)
{
    PDEControlData *front = data->side[kImageShiftFront];
    PDEControlData *back = data->side[kImageShiftBack];
    switch (controlID) {
    case 10: {
        // The case calls itself once for each front control. None of these IDs is 10, so the
        // nesting stops after one level.
        const UInt32 ids[] = {103, 108, 102, 107};
        for (UInt32 id : ids)
            ImageShiftDlgAutotBackValue(data, id, write);
        if (data->variant->hasPageAndCreep) {
            // The UD and LR amounts are copied without a test, but page interval and creep are
            // copied just when both the front field and its arrows are enabled.
            if (front[kSlotPage].enabled && front[kSlotPageArrows].enabled)
                ImageShiftDlgAutotBackValue(data, 113, write);
            if (front[kSlotCreep].enabled && front[kSlotCreepArrows].enabled)
                ImageShiftDlgAutotBackValue(data, 118, write);
        }
        return;
    }
    case 103: case 104: case 108: case 109: case 113: case 114: case 118: case 119: {
        // A field and its arrows lead to the same value slot: for 108 and 109 the distance from
        // 102 is 6 and 7, both give 6 / 5 * 5 + 1 = 7 / 5 * 5 + 1 = 6, which is kSlotLRValue.
        SInt32 slot = (SInt32)((controlID - kFrontFirstID) / 5 * 5 + 1);
        // Protects the zeroed page and creep records of a variant that does not have them.
        if (!data->variant->hasPageAndCreep && slot >= kSlotPage)
            return;
        CFStringRef text = NULL;
        // The control's text is preferred because the record's may be behind what the user is
        // typing. Both branches give a string that is owned here and released below.
        if (front[slot].control != NULL)
            CopyEditTextCFString(front[slot].control, &text);
        else if (front[slot].text != NULL)
            text = CFStringCreateCopy(NULL, front[slot].text);
        if (text == NULL)
            return;
        // The back record gets a copy of its own, since it releases its text separately from the
        // front. write has no effect on amounts; the ticket is not touched on this path.
        CFMutableStringRef copy = CFStringCreateMutableCopy(NULL, 0, text);
        if (copy != NULL) {
            if (back[slot].text != NULL)
                CFRelease(back[slot].text);
            back[slot].text = copy;
        }
        if (back[slot].control != NULL)
            SetEditTextCFString(back[slot].control, text, true);
        // Works from the back control's text, so it follows the line that sets it.
        ArrowsFromField(&back[slot], &back[slot + 1]);
        CFRelease(text);
        return;
    }
    case 102: case 107: {
        // Without a table it is not known whether the axis is mirrored, so the back direction is
        // left as it is.
        if (data->reverse == NULL)
            return;
        SInt32 slot = controlID == 102 ? kSlotUD : kSlotLR;
        const char *frontKey = controlID == 102 ? kUDKeys[0] : kLRKeys[0];
        const char *backKey = controlID == 102 ? kUDKeys[1] : kLRKeys[1];
        CFStringRef frontName = CFStringCreateWithCString(NULL, frontKey, kCFStringEncodingASCII);
        CFStringRef backName = CFStringCreateWithCString(NULL, backKey, kCFStringEncodingASCII);
        // The front direction is read from the model dictionary and not from the radio group. A
        // handler that calls this must have stored the new choice first.
        CFStringRef chosen = frontName != NULL ? ModelString(data->session, frontName) : NULL;
        // Radio group values count from 1 while the option index counts from 0, hence the + 1.
        // With no stored choice the record's default is used.
        SInt32 index = chosen != NULL ? PPDUIOptionKeyToIndex(front[slot].option, chosen) + 1 : front[slot].defaultValue;
        if (backName != NULL && UtilFinishing_IsBackAutoSettings(data->session, data->reverse, backName)) {
            CFStringRef first = slot == kSlotUD ? CFSTR("Up") : CFSTR("Left");
            CFStringRef second = slot == kSlotUD ? CFSTR("Down") : CFSTR("Right");
            // The front's index is compared with indexes from the back's option list, so both
            // lists need the same order of options. With "Up" at index 0 and "Down" at 1 these are
            // 1 and 2, and a front value of 1 becomes 2 on the back.
            SInt32 firstIndex = PPDUIOptionKeyToIndex(back[slot].option, first) + 1;
            SInt32 secondIndex = PPDUIOptionKeyToIndex(back[slot].option, second) + 1;
            // The tests against 0 keep an option that is missing from the list from matching a
            // front value of 0.
            if (index == firstIndex && firstIndex > 0)
                index = secondIndex;
            else if (index == secondIndex && secondIndex > 0)
                index = firstIndex;
            else
                index = 0;
        }
        // The record is set as well as the control because the ticket update below is given the
        // record. A value of 0 leaves no button of the group selected.
        back[slot].value = index;
        if (back[slot].control != NULL)
            SetControl32BitValue(back[slot].control, index);
        // Comes after the record and the control have their new value, so the stored direction is
        // the mirrored one.
        if (write && backName != NULL)
            UpdateTicketWithPDEControl(data->session, &back[slot]);
        if (frontName != NULL)
            CFRelease(frontName);
        if (backName != NULL)
            CFRelease(backName);
        return;
    }
    default:
        return;
    }
}

/*
 * ImageShiftDlgOnChangedItem() - amounts and arrows follow each other; the box and the radio
 * groups go into the ticket; then the automatic back setting and Update where they apply.
 */
static OSStatus ImageShiftDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                           UInt32 reserved)
{
    (void)event;
    (void)reserved;
    ImageShiftDlgData *data = (ImageShiftDlgData *)refcon;
    if (data == NULL || record == NULL)
        return noErr;
    // From here on the variant no longer matters, as the ID has no offset.
    UInt32 id = RelativeID(data, record);
    Boolean update = false;
    switch (id) {
    case 103: case 108: case 113: case 118: case 153: case 158: case 163: case 168:
        // The arrows are the record right after the field on both sides, by the slot order. No
        // Update is needed for amounts, since none of the rules tests one.
        ArrowsFromField(record, record + 1);
        break;
    case 104: case 109: case 114: case 119: case 154: case 159: case 164: case 169:
        // The reverse step: the field is the record just before its arrows.
        FieldFromArrows(record - 1, record);
        break;
    case 10:
        // Stored before the BackAutoInModel test below, so switching the box on fills the back at
        // once. Switching it off makes that test fail, and the back keeps the values last copied.
        PDECustomSetJobTicketWithCheckboxArgument(kBackAutoKey, record->control, record->option, data->session);
        update = true;
        break;
    // These choices go into the ticket before the automatic back step, which looks up the front
    // direction in the model.
    case 2: case 102: case 107: case 152: case 157: {
        CFStringRef key = PDEControlDataGetPPDKeyString(record);
        if (key != NULL)
            PDECustomSetJobTicketWithRadioButtonArgument(key, record->control, record->option, data->session);
        update = true;
        break;
    }
    // Nothing goes into the ticket here; the update is for the rule that greys the "don't show"
    // box.
    case 302: case 303:
        update = true;
        break;
    default:
        // Labels, buttons and unknown records leave before the automatic back step.
        return noErr;
    }
    // Each front edit is carried over as it happens. The back's own IDs (152 and up), 2, 302 and
    // 303 match no case there, so a back amount edited by hand is not overwritten at this point.
    if (BackAutoInModel(data->session, true))
        ImageShiftDlgAutotBackValue(data, id, true);
    // Runs last, so the rules see the back direction the automatic step has just set.
    if (update)
        ImageShiftDlgUpdate(data, window);
    return noErr;
}

/* ---- the variants' entry points -------------------------------------------------------- */

#define kImageShiftEntryPoints(V)                                                                                 \
    static OSStatus ImageShift##V##DlgCreateDataArgument(void **out, PMPrintSession session)                      \
    {                                                                                                             \
        return ImageShiftDlgCreate(&kImageShift##V, out, session);                                                \
    }                                                                                                             \
    static OSStatus ImageShift##V##DlgGetTitle(void *opaque, CFStringRef *title)                                  \
    {                                                                                                             \
        (void)opaque;                                                                                             \
        return ImageShiftDlgGetTitle(&kImageShift##V, title);                                                     \
    }                                                                                                             \
    static const CoreDialogVTable kImageShift##V##VTable = {                                                      \
        ImageShift##V##DlgCreateDataArgument, ImageShiftDlgDeleteData, ImageShiftDlgOpen,                         \
        ImageShiftDlgClose,                   ImageShiftDlgUpdate,     ImageShiftDlgOnOK,                         \
        ImageShiftDlgReset,                   NULL,                    ImageShiftDlgSaveData,                     \
        ImageShiftDlgLoadData,                ImageShift##V##DlgGetTitle, ImageShiftDlgGetSummary,                \
        ImageShiftDlgIsSaved,                                                                                     \
    };                                                                                                            \
    /* ImageShift##V##DlgQueryInterface() - the variant's operations (static, not owned by the caller). */        \
    const CoreDialogVTable *ImageShift##V##DlgQueryInterface(void)                                                \
    {                                                                                                             \
        return &kImageShift##V##VTable;                                                                           \
    }

// Each line makes one variant's create and title functions, its operations table and the function
// that returns it. The other slots are shared and find their variant through the data. The title
// function ignores its data pointer, so a title can be had before the data exists.
kImageShiftEntryPoints(1M)
kImageShiftEntryPoints(2M)
kImageShiftEntryPoints(3M)
