/*
 * PDEControlData.cpp - the record of a control bound to a setting: its defaults from the PPD
 * and the customisation file, the copying of values between record, control, model
 * dictionary and PPD, the hide lists, and the change dispatch to the owner.
 */
#include "PDEControlData.h"

#include "PDECoreCFUtil.h"
#include "PDECoreControlData.h"
#include "PDECustomWriters.h"

#include <string.h>

static Boolean IsChoiceKind(PDEControlKind kind);
static Boolean IsCFNumber(CFTypeRef object);
static Boolean IsCFBoolean(CFTypeRef object);
static SInt32 NumberValue(CFNumberRef number);
static void ReadDefault(PDEControlData *record, CFTypeRef value);
static SInt32 ReadLimit(CFTypeRef value);
static SInt32 ChoiceIndex(const PDEControlData *record);
static CFStringRef CreateIdText(UInt32 id);

/*
 * PDEControlDataInitialize() - clears the record and fills it from the PPD option of key and
 * the customisation item (see the header). The record owns what it gets. Returns 0, -50 for
 * a NULL record.
 */
OSStatus PDEControlDataInitialize(PDEControlData *record, PDEControlKind kind, CFStringRef key, ppd_file_t *ppd,
                                  CFDictionaryRef item)
{
    if (record == NULL)
        return paramErr;
    memset(record, 0, sizeof *record);
    record->kind = kind;
    record->enabled = true;

    if (key != NULL && ppd != NULL)
        record->option = CreatePPDUIOptionWithCFKey(ppd, key);

    Boolean hasDefault = false;
    if (item != NULL && CFGetTypeID(item) == CFDictionaryGetTypeID()) {
        CFTypeRef rule = CFDictionaryGetValueWithType(item, CFSTR("TextInfo"), kCFUtilTypeDictionary);
        if (rule != NULL)
            record->textInfo = CreateTextInfoWithDictionary((CFDictionaryRef)rule);
        CFTypeRef enable = CFDictionaryGetValueWithType(item, CFSTR("Enable"), kCFUtilTypeBoolean);
        if (enable != NULL)
            record->enabled = CFBooleanGetValue((CFBooleanRef)enable);
        CFTypeRef value = CFDictionaryGetValue(item, CFSTR("Default"));
        if (value != NULL) {
            hasDefault = true;
            ReadDefault(record, value);
        }
        record->maxValue = ReadLimit(CFDictionaryGetValue(item, CFSTR("MaxValue")));
        record->minValue = ReadLimit(CFDictionaryGetValue(item, CFSTR("MinValue")));
    }

    switch (kind) {
    case kPDEControlKindCheckBox:
        if (!hasDefault)
            record->defaultValue = record->option != NULL ? PPDUIOptionGetDefaultIndex(record->option) : 0;
        record->value = record->defaultValue != 0 ? 1 : 0;
        record->defaultValue = record->value;
        break;
    case kPDEControlKindPopupButton:
    case kPDEControlKindRadioGroup:
        if (!hasDefault)
            record->defaultValue = record->option != NULL ? PPDUIOptionGetDefaultIndex(record->option) : 0;
        record->value = record->defaultValue + 1;
        record->defaultValue = record->value;
        break;
    case kPDEControlKindEditText:
        if (!hasDefault)
            record->defaultString = CFSTR("");
        record->text = CFStringCreateMutable(kCFAllocatorDefault, 0);
        if (record->text != NULL && record->defaultString != NULL)
            CFStringAppend(record->text, record->defaultString);
        break;
    default:
        break;
    }
    return noErr;
}

/*
 * PDEControlDataFinalize() - frees what the record owns and removes its handlers. Returns 0.
 */
OSStatus PDEControlDataFinalize(PDEControlData *record)
{
    if (record == NULL)
        return noErr;
    PDEControlDataDisposeHandlers(record);
    DeletePPDUIOption(record->option);
    record->option = NULL;
    DeleteTextInfo(record->textInfo);
    record->textInfo = NULL;
    if (record->defaultString != NULL)
        CFRelease(record->defaultString);
    record->defaultString = NULL;
    if (record->text != NULL)
        CFRelease(record->text);
    record->text = NULL;
    return noErr;
}

/*
 * PDEControlDataUpdateSetting() - control -> record.
 */
void PDEControlDataUpdateSetting(PDEControlData *record)
{
    if (record == NULL || record->control == NULL)
        return;
    if (IsChoiceKind(record->kind)) {
        record->value = GetControl32BitValue(record->control);
    } else if (record->kind == kPDEControlKindEditText && record->text != NULL) {
        CFStringRef text = NULL;
        CopyEditTextCFString(record->control, &text);
        CFStringReplaceAll(record->text, text != NULL ? text : CFSTR(""));
        if (text != NULL)
            CFRelease(text);
    }
}

/*
 * PDEControlDataUpdateControl() - record -> control, without redrawing an edit text.
 */
void PDEControlDataUpdateControl(PDEControlData *record)
{
    if (record == NULL || record->control == NULL)
        return;
    if (IsChoiceKind(record->kind))
        SetControl32BitValue(record->control, record->value);
    else if (record->kind == kPDEControlKindEditText)
        SetEditTextCFString(record->control, record->text != NULL ? (CFStringRef)record->text : CFSTR(""), false);
}

/*
 * PDEControlDataSetDefaultSetting() - the record's value or text back to its default.
 */
void PDEControlDataSetDefaultSetting(PDEControlData *record)
{
    if (record == NULL)
        return;
    if (IsChoiceKind(record->kind))
        record->value = record->defaultValue;
    else if (record->kind == kPDEControlKindEditText && record->text != NULL)
        CFStringReplaceAll(record->text, record->defaultString != NULL ? record->defaultString : CFSTR(""));
}

/*
 * PDEControlDataGetPPDKeyString() - the option's keyword (borrowed) or NULL.
 */
CFStringRef PDEControlDataGetPPDKeyString(const PDEControlData *record)
{
    return record != NULL && record->option != NULL ? PPDUIOptionGetSelfKey(record->option) : NULL;
}

/*
 * PDEControlDataGetPPDValueString() - the choice key of the value, or an edit text's text
 * (borrowed); NULL when there is none.
 */
CFStringRef PDEControlDataGetPPDValueString(const PDEControlData *record)
{
    if (record == NULL)
        return NULL;
    if (record->kind == kPDEControlKindEditText)
        return record->text;
    SInt32 index = ChoiceIndex(record);
    return index < 0 ? NULL : PPDUIOptionIndexToKey(record->option, index);
}

/*
 * PDEControlDataGetPPDAliasString() - the choice text of the value, or an edit text's text
 * (borrowed); NULL when there is none.
 */
CFStringRef PDEControlDataGetPPDAliasString(const PDEControlData *record)
{
    if (record == NULL)
        return NULL;
    if (record->kind == kPDEControlKindEditText)
        return record->text;
    SInt32 index = ChoiceIndex(record);
    return index < 0 ? NULL : PPDUIOptionIndexToAlias(record->option, index);
}

/*
 * PDEControlDataSetPPDValueString() - the value from a choice key (the default choice when
 * the option lacks it), or an edit text's text.
 */
void PDEControlDataSetPPDValueString(PDEControlData *record, CFStringRef string)
{
    if (record == NULL || string == NULL || CFGetTypeID(string) != CFStringGetTypeID())
        return;
    if (record->kind == kPDEControlKindEditText) {
        if (record->text != NULL)
            CFStringReplaceAll(record->text, string);
        return;
    }
    if (!IsChoiceKind(record->kind) || record->option == NULL)
        return;
    SInt32 index = PPDUIOptionKeyToIndex(record->option, string);
    if (index < 0)
        index = PPDUIOptionGetDefaultIndex(record->option);
    record->value = record->kind == kPDEControlKindCheckBox ? (index != 0 ? 1 : 0) : index + 1;
}

/*
 * UpdateTicketWithPDEControl() - the record's choice into the model dictionary and the PPD.
 * Returns the writer's status; -50 for bad arguments or a kind without choice.
 */
OSStatus UpdateTicketWithPDEControl(PMPrintSession session, const PDEControlData *record)
{
    if (session == NULL || record == NULL || record->option == NULL || !IsChoiceKind(record->kind))
        return paramErr;
    return UpdateTicketWithPPDOption(session, record->option, ChoiceIndex(record));
}

/*
 * PDEControlDataLoadDefaultBoolean() - value := section[itemName]["Default"] as a truth
 * value. Returns whether a number or Boolean was there.
 */
Boolean PDEControlDataLoadDefaultBoolean(PDEControlData *record, CFDictionaryRef section, CFStringRef itemName)
{
    if (record == NULL || itemName == NULL)
        return false;
    CFTypeRef item = CFDictionaryGetValueWithType(section, itemName, kCFUtilTypeDictionary);
    CFTypeRef value = CFDictionaryGetValueWithType((CFDictionaryRef)item, CFSTR("Default"), kCFUtilTypeAny);
    if (IsCFNumber(value)) {
        record->value = NumberValue((CFNumberRef)value) != 0 ? 1 : 0;
        return true;
    }
    if (IsCFBoolean(value)) {
        record->value = CFBooleanGetValue((CFBooleanRef)value) ? 1 : 0;
        return true;
    }
    return false;
}

/*
 * PDEControlDataLoadUserBoolean() - value := the Boolean under key. Returns whether one was
 * there.
 */
Boolean PDEControlDataLoadUserBoolean(PDEControlData *record, CFDictionaryRef preferences, CFStringRef key)
{
    if (record == NULL || key == NULL)
        return false;
    CFTypeRef value = CFDictionaryGetValueWithType(preferences, key, kCFUtilTypeBoolean);
    if (value == NULL)
        return false;
    record->value = CFBooleanGetValue((CFBooleanRef)value) ? 1 : 0;
    return true;
}

/*
 * MyCreatePdeControlHideArray() - hides a disabled record's control and enters the related
 * controls of its key-table rows into the hide dictionary.
 */
void MyCreatePdeControlHideArray(const PDEControlData *record, const SetupPPDKeyItem *table, SInt32 count,
                                 CFMutableDictionaryRef hide)
{
    if (record == NULL || record->control == NULL)
        return;
    if (!record->enabled)
        HideControl(record->control);
    if (table == NULL || hide == NULL)
        return;
    ControlID id = {0, 0};
    if (GetControlID(record->control, &id) != noErr)
        return;
    for (SInt32 row = 0; row < count && table[row].key[0] != '\0'; row++) {
        const RelatedControlList *related = table[row].related;
        if ((SInt32)table[row].controlID != id.id || related == NULL || related->ids == NULL)
            continue;
        for (UInt32 i = 0; i < related->count && related->ids[i] != 0; i++) {
            CFStringRef idText = CreateIdText(related->ids[i]);
            if (idText == NULL)
                continue;
            CFTypeRef present = CFDictionaryGetValue(hide, idText);
            if (present == NULL)
                CFDictionarySetValue(hide, idText, record->enabled ? kCFBooleanFalse : kCFBooleanTrue);
            else if (record->enabled)
                CFDictionarySetValue(hide, idText, kCFBooleanFalse);
            CFRelease(idText);
        }
    }
}

/*
 * MySetPdeControlHideArray() - disables and hides the record's control when the hide
 * dictionary holds true for its id.
 */
void MySetPdeControlHideArray(WindowRef window, PDEControlData *record, CFDictionaryRef hide)
{
    (void)window;
    if (record == NULL || record->control == NULL || hide == NULL)
        return;
    ControlID id = {0, 0};
    if (GetControlID(record->control, &id) != noErr)
        return;
    CFStringRef idText = CreateIdText((UInt32)id.id);
    if (idText == NULL)
        return;
    CFTypeRef hidden = CFDictionaryGetValue(hide, idText);
    CFRelease(idText);
    if (IsCFBoolean(hidden) && CFBooleanGetValue((CFBooleanRef)hidden)) {
        record->enabled = false;
        HideControl(record->control);
    }
}

/*
 * PDEControlOnChanged() - hands a change of the record's control to the owner's change
 * function.
 */
void PDEControlOnChanged(ControlRef control, EventRef event, void *refcon)
{
    (void)control;
    PDEControlData *record = (PDEControlData *)refcon;
    if (record == NULL || record->callback == NULL)
        return;
    WindowRef window = record->control != NULL ? GetControlOwner(record->control) : NULL;
    record->callback(record->refcon, window, record, event, 0);
}

/* ---- helpers ----------------------------------------------------------------------------- */

/* True for the kinds whose value is a PPD choice. */
static Boolean IsChoiceKind(PDEControlKind kind)
{
    return kind == kPDEControlKindCheckBox || kind == kPDEControlKindPopupButton ||
           kind == kPDEControlKindRadioGroup;
}

static Boolean IsCFNumber(CFTypeRef object)
{
    return object != NULL && CFGetTypeID(object) == CFNumberGetTypeID();
}

static Boolean IsCFBoolean(CFTypeRef object)
{
    return object != NULL && CFGetTypeID(object) == CFBooleanGetTypeID();
}

/* A number as a signed 32-bit integer (0 when it cannot be read). */
static SInt32 NumberValue(CFNumberRef number)
{
    SInt32 value = 0;
    if (!CFNumberGetValue(number, kCFNumberSInt32Type, &value))
        value = 0;
    return value;
}

/* The item's "Default" into default value and default string (see the header). */
static void ReadDefault(PDEControlData *record, CFTypeRef value)
{
    if (IsCFNumber(value)) {
        record->defaultValue = NumberValue((CFNumberRef)value);
    } else if (IsCFBoolean(value)) {
        record->defaultValue = CFBooleanGetValue((CFBooleanRef)value) ? 1 : 0;
    } else if (CFGetTypeID(value) == CFStringGetTypeID()) {
        record->defaultString = CFStringCreateCopy(kCFAllocatorDefault, (CFStringRef)value);
        SInt32 index = record->option != NULL ? PPDUIOptionKeyToIndex(record->option, (CFStringRef)value) : -1;
        record->defaultValue = index >= 0 ? index : CFStringGetIntValue((CFStringRef)value);
    }
}

/* "MinValue" or "MaxValue": a number, or a string's leading integer; 0 otherwise. */
static SInt32 ReadLimit(CFTypeRef value)
{
    if (IsCFNumber(value))
        return NumberValue((CFNumberRef)value);
    if (value != NULL && CFGetTypeID(value) == CFStringGetTypeID())
        return CFStringGetIntValue((CFStringRef)value);
    return 0;
}

/* The choice index of a choice kind's value (-1 for other kinds, without option or outside
 * the choices). */
static SInt32 ChoiceIndex(const PDEControlData *record)
{
    if (!IsChoiceKind(record->kind) || record->option == NULL)
        return -1;
    SInt32 index = record->kind == kPDEControlKindCheckBox ? (record->value != 0 ? 1 : 0) : record->value - 1;
    return index >= 0 && index < PPDUIOptionGetItemCount(record->option) ? index : -1;
}

/* A control id as the decimal text of the hide dictionary; owned by the caller. */
static CFStringRef CreateIdText(UInt32 id)
{
    return CFStringCreateWithIntValue((SInt32)id);
}
