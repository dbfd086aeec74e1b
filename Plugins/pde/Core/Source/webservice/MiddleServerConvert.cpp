/*
 * MiddleServerConvert.cpp - the screen record turned into the intermediate-server dialog's
 * control list.
 */
#include "MSControlList.h"

#include "PDECoreTextInfo.h"
#include "PNLText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

/* Where the parts of a date go: its value parts and item slots by display type. */
enum {
    // These values must stay consecutive from 1, because DateSlots checks them as a range and uses
    // the value minus 1 as a table row.
    kDateDisplayDateAndTime = 1,
    kDateDisplayDate = 2,
    kDateDisplayTime = 3,
    kDateDisplayDateTimeZone = 4
};

/* "DisplayType" of a String or Numeric control that shows its text in clear. */
static const UInt8 kDisplayInClear = 1;
/* "EditType" of a control that must be filled in. */
static const UInt8 kEditTypeRequired = 3;

static SInt16 TextTypeForKeyboard(UInt8 keyboardType);
template <typename SelectionEdit> static void FillSelectionEdit(MSControl *ms, const SelectionEdit &c);
static SInt16 DecimalPart(const char *text, size_t size);
static bool DateSlots(SInt32 displayType, bool slots[kMSDateParts], SInt32 *count);
static void SetText(char *dest, size_t destSize, const char *src, size_t srcSize);

/* Fills the list from the record. */
void structConvert(const MiddleServerSetting *record, MSControlList *list)
{
    if (record == NULL || list == NULL)
        return;
    SInt32 count = record->ControlList.ArraySize;
    if (count < 0)
        count = 0;
    // Entries beyond kMSMaxControls are dropped, so the loop stays inside list->controls.
    if (count > kMSMaxControls)
        count = kMSMaxControls;
    list->count = count;
    SetText(list->screenID, sizeof list->screenID, record->Screen.Id, sizeof record->Screen.Id);
    for (SInt32 i = 0; i < count; i++) {
        // A slot that already holds a control keeps it unchanged, so converting a new record into
        // a used list requires MSControlListFreeEntries first. The slots must hold NULL or valid
        // pointers on entry.
        if (list->controls[i] != NULL)
            continue;
        // Zeroed memory matters: CreateMSControlItem allocates only into NULL item slots, and
        // fields that a control type does not set, such as min and max of a toggle, read as 0.
        auto *ms = (MSControl *)calloc(1, sizeof(MSControl));
        // The count is already set at this point, so after a failed allocation slots below
        // list->count can be NULL.
        if (ms == NULL)
            break;
        CreateMSControlList(&record->ControlList.Control[i], ms);
        list->controls[i] = ms;
    }
}

/* Fills one MSControl from one device control. */
void CreateMSControlList(const Control *control, MSControl *ms)
{
    if (control == NULL || ms == NULL)
        return;
    SetMSCommonControlList(ms, control);
    switch (control->Type) {
    case kScreenControlTypeString: {
        const StringControl &c = control->StringControl;
        ms->kind = kMSKindEditText;
        ms->itemCount = 1;
        SetText(ms->value, sizeof ms->value, c.Value, sizeof c.Value);
        // Any display type other than 1 masks the text, including 0.
        ms->password = c.DisplayType != kDisplayInClear;
        ms->textType = TextTypeForKeyboard(c.KeyBoardType);
        ms->min = c.Min;
        ms->max = c.Max;
        break;
    }
    case kScreenControlTypeNumeric: {
        const NumericControl &c = control->NumericControl;
        ms->kind = kMSKindEditText;
        ms->itemCount = 1;
        snprintf(ms->value, sizeof ms->value, "%ld", (long)c.Value);
        ms->password = c.DisplayType != kDisplayInClear;
        ms->textType = kTextTypeSignedDigit;
        ms->min = c.Min;
        ms->max = c.Max;
        break;
    }
    case kScreenControlTypeToggle:
        ms->kind = kMSKindRadioGroup;
        ms->itemCount = 2;
        // The value is normalized to "1" or "0": a record value of 2 gives "0". The size 2 covers
        // the digit and its terminator.
        SetText(ms->value, sizeof ms->value, control->ToggleControl.Value == 1 ? "1" : "0", 2);
        break;
    case kScreenControlTypeDateAndTime: {
        const DateAndTimeControl &c = control->DateAndTimeControl;
        ms->kind = kMSKindClockDate;
        ms->dateDisplayType = c.DisplayType;
        ms->dateDefaultType = c.DefaultType;
        bool slots[kMSDateParts];
        SInt32 itemCount = 0;
        SInt16 parts[kMSDateParts] = {0};
        // For an unknown display type the slots stay unset and must not be read. The control then
        // keeps a count of 0 and all-zero parts, and gets no items.
        if (DateSlots(c.DisplayType, slots, &itemCount)) {
            // The order here is the slot order of DateSlots. The year is already a number, while
            // the other parts are decimal text.
            const SInt16 all[kMSDateParts] = {
                c.Value.Year,
                DecimalPart(c.Value.Month, sizeof c.Value.Month),
                DecimalPart(c.Value.Day, sizeof c.Value.Day),
                DecimalPart(c.Value.Hour, sizeof c.Value.Hour),
                DecimalPart(c.Value.Minute, sizeof c.Value.Minute),
                DecimalPart(c.Value.TimeZone.Hour, sizeof c.Value.TimeZone.Hour),
                DecimalPart(c.Value.TimeZone.Minute, sizeof c.Value.TimeZone.Minute),
            };
            // Parts outside the display type are zeroed even when the record holds them. With
            // display type 3 and 14:30, parts becomes {0, 0, 0, 14, 30, 0, 0} and itemCount is 2.
            for (int i = 0; i < kMSDateParts; i++)
                parts[i] = slots[i] ? all[i] : 0;
        }
        ms->itemCount = itemCount;
        // For a date, value holds kMSDateParts binary SInt16 numbers instead of text, so readers
        // must check kind before treating it as a string.
        memcpy(ms->value, parts, sizeof parts);
        break;
    }
    case kScreenControlTypeText:
        ms->kind = kMSKindStaticText;
        ms->itemCount = 1;
        SetText(ms->value, sizeof ms->value, control->TextControl.Value, sizeof control->TextControl.Value);
        break;
    case kScreenControlTypeStaticSelection: {
        const StaticSelectionControl &c = control->StaticSelectionControl;
        ms->kind = kMSKindPopup;
        // The cap keeps CreateMSControlItem from reading past the record's selection array when it
        // copies names and ids.
        ms->itemCount = c.SelectionList.ArraySize > kPNLMaxSelections ? kPNLMaxSelections : c.SelectionList.ArraySize;
        SetText(ms->value, sizeof ms->value, c.Value, sizeof c.Value);
        break;
    }
    case kScreenControlTypeStringSelection:
        FillSelectionEdit(ms, control->StringSelectionControl);
        break;
    case kScreenControlTypeSearchString:
        FillSelectionEdit(ms, control->SearchStringControl);
        break;
    // Types without a case, such as a multiple selection, keep their common fields but get no
    // value and no items.
    default:
        ms->kind = kMSKindNone;
        ms->itemCount = 0;
        break;
    }
    // This has to follow the switch, since the item slots depend on the kind, itemCount and
    // dateDisplayType set there.
    CreateMSControlItem(ms, control);
}

/* Copies the fields every kind shares. */
void SetMSCommonControlList(MSControl *ms, const Control *control)
{
    if (ms == NULL || control == NULL)
        return;
    SetText(ms->label, sizeof ms->label, control->CustomName, sizeof control->CustomName);
    ms->type = control->Type;
    SetText(ms->id, sizeof ms->id, control->Id, sizeof control->Id);
    ms->editType = control->EditType;
    ms->usageType = control->UsageType;
    ms->required = control->EditType == kEditTypeRequired;
}

/* Allocates the items into their slots and fills the labels of toggles and selections. */
void CreateMSControlItem(MSControl *ms, const Control *control)
{
    if (ms == NULL || control == NULL || ms->itemCount <= 0)
        return;
    bool slots[kMSMaxItems] = {false};
    // Date items sit at the position of their part, not packed from 0: a time-only control has
    // items 3 and 4 and leaves 0 to 2 NULL. Code that walks the items cannot stop at itemCount.
    if (ms->kind == kMSKindClockDate) {
        bool dateSlots[kMSDateParts];
        SInt32 count = 0;
        if (!DateSlots(ms->dateDisplayType, dateSlots, &count))
            return;
        for (int i = 0; i < kMSDateParts; i++)
            slots[i] = dateSlots[i];
    } else {
        for (SInt32 i = 0; i < ms->itemCount && i < kMSMaxItems; i++)
            slots[i] = true;
    }
    for (SInt32 i = 0; i < kMSMaxItems; i++) {
        if (!slots[i] || ms->items[i] != NULL)
            continue;
        auto *item = (MSControlItem *)calloc(1, sizeof(MSControlItem));
        if (item == NULL)
            return;
        ms->items[i] = item;
        if (ms->kind == kMSKindRadioGroup && i < 2) {
            const ToggleControl &t = control->ToggleControl;
            // Item 0 is the true button and item 1 the false one, the reverse of the "1" and "0"
            // kept in the control's value.
            const char *name = i == 0 ? t.TrueButtonName : t.FalseButtonName;
            SetText(item->label, sizeof item->label, name, sizeof t.TrueButtonName);
        } else if (ms->kind == kMSKindPopup && i < kPNLMaxSelections) {
            // Only a static selection becomes a popup, so this is the member of the record that
            // matches the kind.
            const Selection &s = control->StaticSelectionControl.SelectionList.Selection[i];
            SetText(item->label, sizeof item->label, s.Name, sizeof s.Name);
            SetText(item->id, sizeof item->id, s.Id, sizeof s.Id);
        }
    }
}

/* Frees the list's controls and items and clears it. */
void MSControlListFreeEntries(MSControlList *list)
{
    if (list == NULL)
        return;
    // Both loops cover the full arrays instead of the counts, because date items are sparse and
    // controls may remain beyond list->count.
    for (int i = 0; i < kMSMaxControls; i++) {
        MSControl *ms = list->controls[i];
        if (ms == NULL)
            continue;
        for (int j = 0; j < kMSMaxItems; j++)
            free(ms->items[j]);
        free(ms);
        // Clearing the slot lets structConvert fill it again and makes a second call harmless. The
        // list structure itself stays with the caller.
        list->controls[i] = NULL;
    }
    list->count = 0;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Text type of the entry rule for a keyboard type: 2 printable, 3 letters and digits. */
static SInt16 TextTypeForKeyboard(UInt8 keyboardType)
{
    if (keyboardType == 2)
        return kTextTypePrint;
    if (keyboardType == 3)
        return kTextTypeAlnum;
    return kTextTypeDefault;
}

/* An edit field for a StringSelection or SearchString control (the same layout). */
template <typename SelectionEdit> static void FillSelectionEdit(MSControl *ms, const SelectionEdit &c)
{
    ms->kind = kMSKindEditText;
    ms->itemCount = 1;
    SetText(ms->value, sizeof ms->value, c.Value, sizeof c.Value);
    // These controls have no display type to consult here, so their text is never masked.
    ms->password = 0;
    ms->textType = TextTypeForKeyboard(c.KeyBoarType);
    ms->min = c.Min;
    ms->max = c.Max;
}

/* The integer value of a decimal text field (0 when it holds none). */
static SInt16 DecimalPart(const char *text, size_t size)
{
    char buffer[16];
    SetText(buffer, sizeof buffer, text, size);
    // Base 10 is explicit so that a leading zero is not taken as octal: "08" gives 8. Parsing
    // stops at the first character that is not a digit.
    long v = strtol(buffer, NULL, 10);
    if (v < INT16_MIN)
        v = INT16_MIN;
    // Clamping avoids a wrapped value in the cast: "40000" gives 32767.
    if (v > INT16_MAX)
        v = INT16_MAX;
    return (SInt16)v;
}

/* The slots a date of displayType uses and their count; false for an unknown display type. */
static bool DateSlots(SInt32 displayType, bool slots[kMSDateParts], SInt32 *count)
{
    static const bool kSlots[4][kMSDateParts] = {
        {true, true, true, true, true, false, false},  /* date and time */
        {true, true, true, false, false, false, false}, /* date */
        {false, false, false, true, true, false, false}, /* time */
        {true, true, true, true, true, true, true},     /* date, time and time zone */
    };
    // Each count must equal the number of true entries in the same row of kSlots.
    static const SInt32 kCounts[4] = {5, 3, 2, 7};
    if (displayType < kDateDisplayDateAndTime || displayType > kDateDisplayDateTimeZone) {
        *count = 0;
        return false;
    }
    // Display type 3 selects row 2. The size comes from the table row because slots is a pointer
    // here, so its own sizeof would not give the array size.
    memcpy(slots, kSlots[displayType - 1], sizeof kSlots[0]);
    *count = kCounts[displayType - 1];
    return true;
}

/* Copies a record text field (srcSize bytes, perhaps not terminated) into dest, cut on a
 * character boundary. */
static void SetText(char *dest, size_t destSize, const char *src, size_t srcSize)
{
    // strnlen stops at srcSize, so a field filled to its last byte without a terminator is not
    // read past its end.
    PNLCopyTextBytes(dest, destSize, src, strnlen(src, srcSize));
}
