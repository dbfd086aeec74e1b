/*
 * MiddleServerStore.cpp - the screen record as the "IntermediateData" dictionary and back,
 * and its place in the administrator preference file.
 *
 * Each record part has a key table (key, field, how it is stored); the readers and writers of
 * the parts walk their tables and add the nested dictionaries and arrays of the part. Every list
 * is bounded by the record's array and by the stored array, whatever "arraySize" says.
 */
#include "MiddleServerStore.h"

#include "PDECorePreferences.h"
#include "PNLText.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define KEY_TEXT(rec, key, member, encoding) \
    { key, offsetof(rec, member), sizeof(((rec *)0)->member), kPNLDictString, encoding }
#define KEY_NUMBER(rec, key, member, type) \
    { key, offsetof(rec, member), sizeof(((rec *)0)->member), kPNLDictNumber, (UInt32)type }
#define KEY_BOOLEAN(rec, key, member) \
    { key, offsetof(rec, member), sizeof(((rec *)0)->member), kPNLDictBoolean, 0 }
#define KEY_DECIMAL(rec, key, member) \
    { key, offsetof(rec, member), sizeof(((rec *)0)->member), kPNLDictDecimalText, 0 }
#define COUNT_OF(table) (sizeof(table) / sizeof(table[0]))

static const UInt32 kUTF8 = kCFStringEncodingUTF8;
static const UInt32 kASCII = kCFStringEncodingASCII;

/* ---- the key table ------------------------------------------------------------------------ */

static const PNLDictKey kControlCommonKeys[] = {
    KEY_NUMBER(Control, "name", Name, kCFNumberSInt8Type),
    KEY_TEXT(Control, "customName", CustomName, kUTF8),
    KEY_TEXT(Control, "message", Message, kUTF8),
    KEY_TEXT(Control, "id", Id, kASCII),
    KEY_NUMBER(Control, "usageType", UsageType, kCFNumberSInt8Type),
    KEY_NUMBER(Control, "editType", EditType, kCFNumberSInt8Type),
    KEY_NUMBER(Control, "type", Type, kCFNumberSInt8Type),
};

static const PNLDictKey kStringControlKeys[] = {
    KEY_TEXT(StringControl, "value", Value, kUTF8),
    KEY_NUMBER(StringControl, "displayType", DisplayType, kCFNumberSInt8Type),
    KEY_NUMBER(StringControl, "keyBoardType", KeyBoardType, kCFNumberSInt8Type),
    KEY_NUMBER(StringControl, "min", Min, kCFNumberSInt8Type),
    KEY_NUMBER(StringControl, "max", Max, kCFNumberSInt8Type),
};

static const PNLDictKey kNumericControlKeys[] = {
    KEY_NUMBER(NumericControl, "value", Value, kCFNumberSInt32Type),
    KEY_NUMBER(NumericControl, "displayType", DisplayType, kCFNumberSInt8Type),
    KEY_NUMBER(NumericControl, "min", Min, kCFNumberSInt32Type),
    KEY_NUMBER(NumericControl, "max", Max, kCFNumberSInt32Type),
};

static const PNLDictKey kToggleControlKeys[] = {
    KEY_BOOLEAN(ToggleControl, "value", Value),
    KEY_TEXT(ToggleControl, "trueButtonName", TrueButtonName, kUTF8),
    KEY_TEXT(ToggleControl, "falseButtonName", FalseButtonName, kUTF8),
};

static const PNLDictKey kDateValueKeys[] = {
    KEY_NUMBER(DateAndTimeValue, "year", Year, kCFNumberSInt16Type),
    KEY_DECIMAL(DateAndTimeValue, "month", Month),
    KEY_DECIMAL(DateAndTimeValue, "day", Day),
    KEY_DECIMAL(DateAndTimeValue, "hour", Hour),
    KEY_DECIMAL(DateAndTimeValue, "minute", Minute),
};

static const PNLDictKey kTimeZoneKeys[] = {
    KEY_DECIMAL(TimeZone, "hour", Hour),
    KEY_DECIMAL(TimeZone, "minute", Minute),
};

static const PNLDictKey kDateControlKeys[] = {
    KEY_NUMBER(DateAndTimeControl, "displayType", DisplayType, kCFNumberSInt8Type),
    KEY_NUMBER(DateAndTimeControl, "defaultType", DefaultType, kCFNumberSInt8Type),
};

static const PNLDictKey kTextControlKeys[] = {
    KEY_TEXT(TextControl, "value", Value, kUTF8),
};

static const PNLDictKey kStaticSelectionKeys[] = {
    KEY_TEXT(StaticSelectionControl, "value", Value, kASCII),
    KEY_NUMBER(StaticSelectionControl, "listType", ListType, kCFNumberSInt8Type),
};

static const PNLDictKey kStaticMultiSelectionKeys[] = {
    KEY_NUMBER(StaticMultipleSelectionControl, "listType", ListType, kCFNumberSInt8Type),
};

static const PNLDictKey kSelectionKeys[] = {
    KEY_TEXT(Selection, "id", Id, kASCII),
    KEY_TEXT(Selection, "name", Name, kUTF8),
};

static const PNLDictKey kListButtonKeys[] = {
    KEY_TEXT(ListButton, "id", Id, kASCII),
    KEY_TEXT(ListButton, "name", Name, kUTF8),
};

/* "keyBoardType" is the file's key of the "KeyBoarType" field. */
static const PNLDictKey kStringSelectionKeys[] = {
    KEY_TEXT(StringSelectionControl, "value", Value, kUTF8),
    KEY_NUMBER(StringSelectionControl, "listType", ListType, kCFNumberSInt8Type),
    KEY_NUMBER(StringSelectionControl, "keyBoardType", KeyBoarType, kCFNumberSInt8Type),
    KEY_NUMBER(StringSelectionControl, "min", Min, kCFNumberSInt8Type),
    KEY_NUMBER(StringSelectionControl, "max", Max, kCFNumberSInt8Type),
};

static const PNLDictKey kSearchStringKeys[] = {
    KEY_TEXT(SearchStringControl, "value", Value, kUTF8),
    KEY_NUMBER(SearchStringControl, "listType", ListType, kCFNumberSInt8Type),
    KEY_NUMBER(SearchStringControl, "keyBoardType", KeyBoarType, kCFNumberSInt8Type),
    KEY_NUMBER(SearchStringControl, "min", Min, kCFNumberSInt8Type),
    KEY_NUMBER(SearchStringControl, "max", Max, kCFNumberSInt8Type),
};

static const PNLDictKey kScreenKeys[] = {
    KEY_TEXT(Screen, "id", Id, kASCII),
    KEY_TEXT(Screen, "message", Message, kUTF8),
    KEY_NUMBER(Screen, "type", Type, kCFNumberSInt8Type),
};

static const PNLDictKey kLinkButtonKeys[] = {
    KEY_TEXT(LinkButton, "id", Id, kASCII),
    KEY_TEXT(LinkButton, "name", Name, kUTF8),
    KEY_NUMBER(LinkButton, "entry", Entry, kCFNumberSInt8Type),
};

static const PNLDictKey kAuthenticationKeys[] = {
    KEY_TEXT(Authentication, "title", Title, kUTF8),
};

static const PNLDictKey kExtensionSettingKeys[] = {
    KEY_TEXT(ExtensionSetting, "id", Id, kASCII),
    KEY_NUMBER(ExtensionSetting, "type", Type, kCFNumberSInt8Type),
    KEY_TEXT(ExtensionSetting, "name", Name, kUTF8),
};

/* ---- helpers declared ---------------------------------------------------------------------- */

static void ReadKeys(CFDictionaryRef dict, const PNLDictKey *keys, size_t count, void *record);
static void WriteKeys(CFMutableDictionaryRef dict, const PNLDictKey *keys, size_t count, const void *record);
static CFDictionaryRef GetDictionary(CFDictionaryRef dict, const char *key);
static CFArrayRef GetArray(CFDictionaryRef dict, const char *key);
static CFMutableDictionaryRef NewDictionary();
static void SetChild(CFMutableDictionaryRef dict, const char *key, CFTypeRef child);
static CFStringRef KeyString(const char *key);
static SInt32 ReadCount(CFDictionaryRef dict, CFArrayRef array, SInt32 capacity);
static void ReadSelectionList(CFDictionaryRef dict, SelectionList *list);
static void WriteSelectionList(CFMutableDictionaryRef dict, const SelectionList *list);

/* ---- single values ------------------------------------------------------------------------ */

/* Reads one value of key into destination when present and of the right type. */
void stMyGetDictionary(CFDictionaryRef dict, CFStringRef key, void *destination, size_t size, SInt32 kind,
                       UInt32 typeOrEncoding)
{
    if (dict == NULL || key == NULL || destination == NULL || size == 0)
        return;
    CFTypeRef value = CFDictionaryGetValue(dict, key);
    if (value == NULL)
        return;
    if (kind == kPNLDictString) {
        if (CFGetTypeID(value) != CFStringGetTypeID())
            return;
        std::vector<char> text(size, 0);
        if (CFStringGetCString((CFStringRef)value, text.data(), (CFIndex)size, typeOrEncoding))
            memcpy(destination, text.data(), size); /* a text that does not fit is not taken */
        return;
    }
    if (kind == kPNLDictNumber) {
        if (CFGetTypeID(value) != CFNumberGetTypeID())
            return;
        SInt32 number = 0;
        CFNumberGetValue((CFNumberRef)value, kCFNumberSInt32Type, &number);
        if (typeOrEncoding == kCFNumberSInt8Type && size >= 1) {
            UInt8 v = (UInt8)number;
            memcpy(destination, &v, 1);
        } else if (typeOrEncoding == kCFNumberSInt16Type && size >= 2) {
            SInt16 v = (SInt16)number;
            memcpy(destination, &v, 2);
        } else if (typeOrEncoding == kCFNumberSInt32Type && size >= 4) {
            memcpy(destination, &number, 4);
        }
    }
}

/* Writes one value under key: text as a UTF-8 string, a number as a 32-bit integer. */
void stMySetDictionary(CFMutableDictionaryRef dict, CFStringRef key, const void *source, SInt32 kind,
                       UInt32 typeOrEncoding)
{
    if (dict == NULL || key == NULL || source == NULL)
        return;
    CFTypeRef value = NULL;
    if (kind == kPNLDictString) {
        value = CFStringCreateWithCString(NULL, (const char *)source, kCFStringEncodingUTF8);
    } else if (kind == kPNLDictNumber) {
        SInt32 number = 0;
        if (typeOrEncoding == kCFNumberSInt8Type) {
            UInt8 v;
            memcpy(&v, source, 1);
            number = v;
        } else if (typeOrEncoding == kCFNumberSInt16Type) {
            SInt16 v;
            memcpy(&v, source, 2);
            number = v;
        } else {
            memcpy(&number, source, 4);
        }
        value = CFNumberCreate(NULL, kCFNumberSInt32Type, &number);
    }
    if (value != NULL) {
        CFDictionarySetValue(dict, key, value);
        CFRelease(value);
    }
}

/* ---- the whole record --------------------------------------------------------------------- */

SInt32 MyPNLConvertDataFromDict(CFDictionaryRef dict, MiddleServerSetting *record)
{
    if (dict == NULL || record == NULL)
        return -1;
    CFStringRef key = KeyString("language");
    stMyGetDictionary(dict, key, record->Language, sizeof record->Language, kPNLDictString, kASCII);
    if (key != NULL)
        CFRelease(key);
    CFDictionaryRef list = GetDictionary(dict, "controlList");
    if (list != NULL)
        MyGetPNLControlListFromDict(list, &record->ControlList);
    CFDictionaryRef screen = GetDictionary(dict, "screen");
    if (screen != NULL)
        MyGetPNLScreenFromDict(screen, &record->Screen);
    return 0;
}

SInt32 MyPNLConvertDataToDict(const MiddleServerSetting *record, CFMutableDictionaryRef *dict)
{
    if (dict != NULL)
        *dict = NULL;
    if (record == NULL || dict == NULL)
        return -1;
    CFMutableDictionaryRef out = NewDictionary();
    if (out == NULL)
        return -1;
    char language[sizeof record->Language];
    PNLCopyTextBytes(language, sizeof language, record->Language, strnlen(record->Language, sizeof language));
    CFStringRef key = KeyString("language");
    stMySetDictionary(out, key, language, kPNLDictString, kUTF8);
    if (key != NULL)
        CFRelease(key);

    CFMutableDictionaryRef list = NewDictionary();
    if (list != NULL) {
        MySetPNLControlListToDict(list, &record->ControlList);
        SetChild(out, "controlList", list);
    }
    CFMutableDictionaryRef screen = NewDictionary();
    if (screen != NULL) {
        MySetPNLScreenToDict(screen, &record->Screen);
        SetChild(out, "screen", screen);
    }
    *dict = out;
    return 0;
}

/* ---- the control list --------------------------------------------------------------------- */

void MyGetPNLControlListFromDict(CFDictionaryRef dict, ControlList *list)
{
    if (dict == NULL || list == NULL)
        return;
    CFArrayRef controls = GetArray(dict, "control");
    SInt32 count = ReadCount(dict, controls, kPNLMaxControls);
    list->ArraySize = (SInt16)count;
    for (SInt32 i = 0; i < count; i++) {
        CFTypeRef entry = CFArrayGetValueAtIndex(controls, i);
        if (entry == NULL || CFGetTypeID(entry) != CFDictionaryGetTypeID())
            continue;
        CFDictionaryRef item = (CFDictionaryRef)entry;
        Control *control = &list->Control[i];
        MyGetPNLControlCommonFromDict(item, control);
        switch (control->Type) {
        case kScreenControlTypeString:
            MyGetPNLControlStringFromDict(GetDictionary(item, "stringControl"), &control->StringControl);
            break;
        case kScreenControlTypeNumeric:
            MyGetPNLControlNumericFromDict(GetDictionary(item, "numericControl"), &control->NumericControl);
            break;
        case kScreenControlTypeToggle:
            MyGetPNLControlToggleFromDict(GetDictionary(item, "toggleControl"), &control->ToggleControl);
            break;
        case kScreenControlTypeDateAndTime:
            MyGetPNLControlDateAndTimeFromDict(GetDictionary(item, "dateAndTimeControl"), &control->DateAndTimeControl);
            break;
        case kScreenControlTypeText:
            MyGetPNLControlTextFromDict(GetDictionary(item, "textControl"), &control->TextControl);
            break;
        case kScreenControlTypeStaticSelection:
            MyGetPNLControlStaticSelectionFromDict(GetDictionary(item, "staticSelectionControl"),
                                                   &control->StaticSelectionControl);
            break;
        case kScreenControlTypeStringSelection:
            MyGetPNLControlStringSelectionFromDict(GetDictionary(item, "stringSelectionControl"),
                                                   &control->StringSelectionControl);
            break;
        case kScreenControlTypeSearchString:
            MyGetPNLControlSearchStringFromDict(GetDictionary(item, "searchStringControl"),
                                                &control->SearchStringControl);
            break;
        default: /* other types keep their common fields only */
            break;
        }
    }
}

void MySetPNLControlListToDict(CFMutableDictionaryRef dict, const ControlList *list)
{
    if (dict == NULL || list == NULL)
        return;
    SInt32 count = list->ArraySize < 0 ? 0 : (list->ArraySize > kPNLMaxControls ? kPNLMaxControls : list->ArraySize);
    CFStringRef key = KeyString("arraySize");
    stMySetDictionary(dict, key, &count, kPNLDictNumber, kCFNumberSInt32Type);
    if (key != NULL)
        CFRelease(key);
    CFMutableArrayRef controls = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (controls == NULL)
        return;
    for (SInt32 i = 0; i < count; i++) {
        const Control *control = &list->Control[i];
        CFMutableDictionaryRef item = NewDictionary();
        if (item == NULL)
            continue;
        MySetPNLControlCommonToDict(item, control);
        CFMutableDictionaryRef part = NewDictionary();
        const char *partKey = NULL;
        switch (control->Type) {
        case kScreenControlTypeString:
            MySetPNLControlStringToDict(part, &control->StringControl);
            partKey = "stringControl";
            break;
        case kScreenControlTypeNumeric:
            MySetPNLControlNumericToDict(part, &control->NumericControl);
            partKey = "numericControl";
            break;
        case kScreenControlTypeToggle:
            MySetPNLControlToggleToDict(part, &control->ToggleControl);
            partKey = "toggleControl";
            break;
        case kScreenControlTypeDateAndTime:
            MySetPNLControlDateAndTimeToDict(part, &control->DateAndTimeControl);
            partKey = "dateAndTimeControl";
            break;
        case kScreenControlTypeText:
            MySetPNLControlTextToDict(part, &control->TextControl);
            partKey = "textControl";
            break;
        case kScreenControlTypeStaticSelection:
            MySetPNLControlStaticSelectionToDict(part, &control->StaticSelectionControl);
            partKey = "staticSelectionControl";
            break;
        case kScreenControlTypeStringSelection:
            MySetPNLControlStringSelectionToDict(part, &control->StringSelectionControl);
            partKey = "stringSelectionControl";
            break;
        case kScreenControlTypeSearchString:
            MySetPNLControlSearchStringToDict(part, &control->SearchStringControl);
            partKey = "searchStringControl";
            break;
        default:
            break;
        }
        if (part != NULL && partKey != NULL)
            SetChild(item, partKey, part);
        else if (part != NULL)
            CFRelease(part);
        CFArrayAppendValue(controls, item);
        CFRelease(item);
    }
    SetChild(dict, "control", controls);
}

void MyGetPNLControlCommonFromDict(CFDictionaryRef dict, Control *control)
{
    if (control != NULL)
        ReadKeys(dict, kControlCommonKeys, COUNT_OF(kControlCommonKeys), control);
}

void MySetPNLControlCommonToDict(CFMutableDictionaryRef dict, const Control *control)
{
    if (control != NULL)
        WriteKeys(dict, kControlCommonKeys, COUNT_OF(kControlCommonKeys), control);
}

/* ---- the parts of a control --------------------------------------------------------------- */

void MyGetPNLControlStringFromDict(CFDictionaryRef dict, StringControl *part)
{
    if (part != NULL)
        ReadKeys(dict, kStringControlKeys, COUNT_OF(kStringControlKeys), part);
}

void MySetPNLControlStringToDict(CFMutableDictionaryRef dict, const StringControl *part)
{
    if (part != NULL)
        WriteKeys(dict, kStringControlKeys, COUNT_OF(kStringControlKeys), part);
}

void MyGetPNLControlNumericFromDict(CFDictionaryRef dict, NumericControl *part)
{
    if (part != NULL)
        ReadKeys(dict, kNumericControlKeys, COUNT_OF(kNumericControlKeys), part);
}

void MySetPNLControlNumericToDict(CFMutableDictionaryRef dict, const NumericControl *part)
{
    if (part != NULL)
        WriteKeys(dict, kNumericControlKeys, COUNT_OF(kNumericControlKeys), part);
}

void MyGetPNLControlToggleFromDict(CFDictionaryRef dict, ToggleControl *part)
{
    if (part != NULL)
        ReadKeys(dict, kToggleControlKeys, COUNT_OF(kToggleControlKeys), part);
}

void MySetPNLControlToggleToDict(CFMutableDictionaryRef dict, const ToggleControl *part)
{
    if (part != NULL)
        WriteKeys(dict, kToggleControlKeys, COUNT_OF(kToggleControlKeys), part);
}

void MyGetPNLControlDateAndTimeFromDict(CFDictionaryRef dict, DateAndTimeControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    ReadKeys(dict, kDateControlKeys, COUNT_OF(kDateControlKeys), part);
    CFDictionaryRef value = GetDictionary(dict, "value");
    if (value == NULL)
        return;
    ReadKeys(value, kDateValueKeys, COUNT_OF(kDateValueKeys), &part->Value);
    ReadKeys(GetDictionary(value, "timeZone"), kTimeZoneKeys, COUNT_OF(kTimeZoneKeys), &part->Value.TimeZone);
}

void MySetPNLControlDateAndTimeToDict(CFMutableDictionaryRef dict, const DateAndTimeControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    CFMutableDictionaryRef value = NewDictionary();
    if (value != NULL) {
        WriteKeys(value, kDateValueKeys, COUNT_OF(kDateValueKeys), &part->Value);
        CFMutableDictionaryRef zone = NewDictionary();
        if (zone != NULL) {
            WriteKeys(zone, kTimeZoneKeys, COUNT_OF(kTimeZoneKeys), &part->Value.TimeZone);
            SetChild(value, "timeZone", zone);
        }
        SetChild(dict, "value", value);
    }
    WriteKeys(dict, kDateControlKeys, COUNT_OF(kDateControlKeys), part);
}

void MyGetPNLControlTextFromDict(CFDictionaryRef dict, TextControl *part)
{
    if (part != NULL)
        ReadKeys(dict, kTextControlKeys, COUNT_OF(kTextControlKeys), part);
}

void MySetPNLControlTextToDict(CFMutableDictionaryRef dict, const TextControl *part)
{
    if (part != NULL)
        WriteKeys(dict, kTextControlKeys, COUNT_OF(kTextControlKeys), part);
}

void MyGetPNLControlStaticSelectionFromDict(CFDictionaryRef dict, StaticSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    ReadKeys(dict, kStaticSelectionKeys, COUNT_OF(kStaticSelectionKeys), part);
    ReadSelectionList(GetDictionary(dict, "selectionList"), &part->SelectionList);
}

void MySetPNLControlStaticSelectionToDict(CFMutableDictionaryRef dict, const StaticSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    WriteKeys(dict, kStaticSelectionKeys, COUNT_OF(kStaticSelectionKeys), part);
    CFMutableDictionaryRef list = NewDictionary();
    if (list != NULL) {
        WriteSelectionList(list, &part->SelectionList);
        SetChild(dict, "selectionList", list);
    }
}

/* Type 7 (multiple selection) is kept in the record but never stored; these exist for it. */
void MyGetPNLControlStaticMultiSelectionFromDict(CFDictionaryRef dict, StaticMultipleSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    ReadKeys(dict, kStaticMultiSelectionKeys, COUNT_OF(kStaticMultiSelectionKeys), part);
    CFDictionaryRef valueList = GetDictionary(dict, "valueList");
    if (valueList != NULL) {
        CFArrayRef values = GetArray(valueList, "value");
        SInt32 count = ReadCount(valueList, values, kPNLMaxMultipleValues);
        part->ValueList.ArraySize = (UInt8)count;
        for (SInt32 i = 0; i < count; i++) {
            CFTypeRef v = CFArrayGetValueAtIndex(values, i);
            if (v != NULL && CFGetTypeID(v) == CFStringGetTypeID()) {
                char text[sizeof part->ValueList.Value[0]];
                if (CFStringGetCString((CFStringRef)v, text, sizeof text, kCFStringEncodingASCII))
                    memcpy(part->ValueList.Value[i], text, sizeof text);
            }
        }
    }
    ReadSelectionList(GetDictionary(dict, "selectionList"), &part->SelectionList);
}

void MySetPNLControlStaticMultiSelectionToDict(CFMutableDictionaryRef dict, const StaticMultipleSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    CFMutableDictionaryRef valueList = NewDictionary();
    CFMutableArrayRef values = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (valueList != NULL && values != NULL) {
        SInt32 count = part->ValueList.ArraySize > kPNLMaxMultipleValues ? kPNLMaxMultipleValues
                                                                          : part->ValueList.ArraySize;
        CFStringRef key = KeyString("arraySize");
        stMySetDictionary(valueList, key, &count, kPNLDictNumber, kCFNumberSInt32Type);
        if (key != NULL)
            CFRelease(key);
        for (SInt32 i = 0; i < count; i++) {
            char text[sizeof part->ValueList.Value[0]];
            PNLCopyTextBytes(text, sizeof text, part->ValueList.Value[i], strnlen(part->ValueList.Value[i], sizeof text));
            CFStringRef v = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
            if (v != NULL) {
                CFArrayAppendValue(values, v);
                CFRelease(v);
            }
        }
        SetChild(valueList, "value", values);
        values = NULL;
        SetChild(dict, "valueList", valueList);
        valueList = NULL;
    }
    if (values != NULL)
        CFRelease(values);
    if (valueList != NULL)
        CFRelease(valueList);
    WriteKeys(dict, kStaticMultiSelectionKeys, COUNT_OF(kStaticMultiSelectionKeys), part);
    CFMutableDictionaryRef list = NewDictionary();
    if (list != NULL) {
        WriteSelectionList(list, &part->SelectionList);
        SetChild(dict, "selectionList", list);
    }
}

void MyGetPNLControlStringSelectionFromDict(CFDictionaryRef dict, StringSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    ReadKeys(dict, kStringSelectionKeys, COUNT_OF(kStringSelectionKeys), part);
    ReadKeys(GetDictionary(dict, "listButton"), kListButtonKeys, COUNT_OF(kListButtonKeys), &part->ListButton);
}

void MySetPNLControlStringSelectionToDict(CFMutableDictionaryRef dict, const StringSelectionControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    WriteKeys(dict, kStringSelectionKeys, COUNT_OF(kStringSelectionKeys), part);
    CFMutableDictionaryRef button = NewDictionary();
    if (button != NULL) {
        WriteKeys(button, kListButtonKeys, COUNT_OF(kListButtonKeys), &part->ListButton);
        SetChild(dict, "listButton", button);
    }
}

void MyGetPNLControlSearchStringFromDict(CFDictionaryRef dict, SearchStringControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    ReadKeys(dict, kSearchStringKeys, COUNT_OF(kSearchStringKeys), part);
    ReadKeys(GetDictionary(dict, "listButton"), kListButtonKeys, COUNT_OF(kListButtonKeys), &part->ListButton);
}

void MySetPNLControlSearchStringToDict(CFMutableDictionaryRef dict, const SearchStringControl *part)
{
    if (dict == NULL || part == NULL)
        return;
    WriteKeys(dict, kSearchStringKeys, COUNT_OF(kSearchStringKeys), part);
    CFMutableDictionaryRef button = NewDictionary();
    if (button != NULL) {
        WriteKeys(button, kListButtonKeys, COUNT_OF(kListButtonKeys), &part->ListButton);
        SetChild(dict, "listButton", button);
    }
}

/* ---- the screen --------------------------------------------------------------------------- */

void MyGetPNLScreenFromDict(CFDictionaryRef dict, Screen *screen)
{
    if (dict == NULL || screen == NULL)
        return;
    ReadKeys(dict, kScreenKeys, COUNT_OF(kScreenKeys), screen);
    MyGetPNLScreenlinkButtonFromDict(GetDictionary(dict, "linkButtonList"), &screen->LinkButtonList);
    MyGetPNLScreenAuthenticationFromDict(GetDictionary(dict, "authentication"), &screen->Authentication);
}

void MySetPNLScreenToDict(CFMutableDictionaryRef dict, const Screen *screen)
{
    if (dict == NULL || screen == NULL)
        return;
    WriteKeys(dict, kScreenKeys, COUNT_OF(kScreenKeys), screen);
    CFMutableDictionaryRef links = NewDictionary();
    if (links != NULL) {
        MySetPNLScreenlinkButtonToDict(links, &screen->LinkButtonList);
        SetChild(dict, "linkButtonList", links);
    }
    CFMutableDictionaryRef authentication = NewDictionary();
    if (authentication != NULL) {
        MySetPNLScreenAuthenticationToDict(authentication, &screen->Authentication);
        SetChild(dict, "authentication", authentication);
    }
}

void MyGetPNLScreenlinkButtonFromDict(CFDictionaryRef dict, LinkButtonList *list)
{
    if (dict == NULL || list == NULL)
        return;
    CFArrayRef buttons = GetArray(dict, "linkButton");
    SInt32 count = ReadCount(dict, buttons, kPNLMaxLinkButtons);
    list->ArraySize = (UInt8)count;
    for (SInt32 i = 0; i < count; i++) {
        CFTypeRef entry = CFArrayGetValueAtIndex(buttons, i);
        if (entry != NULL && CFGetTypeID(entry) == CFDictionaryGetTypeID())
            ReadKeys((CFDictionaryRef)entry, kLinkButtonKeys, COUNT_OF(kLinkButtonKeys), &list->LinkButton[i]);
    }
}

void MySetPNLScreenlinkButtonToDict(CFMutableDictionaryRef dict, const LinkButtonList *list)
{
    if (dict == NULL || list == NULL)
        return;
    SInt32 count = list->ArraySize > kPNLMaxLinkButtons ? kPNLMaxLinkButtons : list->ArraySize;
    CFStringRef key = KeyString("arraySize");
    stMySetDictionary(dict, key, &count, kPNLDictNumber, kCFNumberSInt32Type);
    if (key != NULL)
        CFRelease(key);
    CFMutableArrayRef buttons = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (buttons == NULL)
        return;
    for (SInt32 i = 0; i < count; i++) {
        CFMutableDictionaryRef button = NewDictionary();
        if (button == NULL)
            continue;
        WriteKeys(button, kLinkButtonKeys, COUNT_OF(kLinkButtonKeys), &list->LinkButton[i]);
        CFArrayAppendValue(buttons, button);
        CFRelease(button);
    }
    SetChild(dict, "linkButton", buttons);
}

void MyGetPNLScreenAuthenticationFromDict(CFDictionaryRef dict, Authentication *authentication)
{
    if (dict == NULL || authentication == NULL)
        return;
    ReadKeys(dict, kAuthenticationKeys, COUNT_OF(kAuthenticationKeys), authentication);
    ReadKeys(GetDictionary(dict, "extensionSetting"), kExtensionSettingKeys, COUNT_OF(kExtensionSettingKeys),
             &authentication->ExtensionSetting);
}

void MySetPNLScreenAuthenticationToDict(CFMutableDictionaryRef dict, const Authentication *authentication)
{
    if (dict == NULL || authentication == NULL)
        return;
    WriteKeys(dict, kAuthenticationKeys, COUNT_OF(kAuthenticationKeys), authentication);
    CFMutableDictionaryRef extension = NewDictionary();
    if (extension != NULL) {
        WriteKeys(extension, kExtensionSettingKeys, COUNT_OF(kExtensionSettingKeys), &authentication->ExtensionSetting);
        SetChild(dict, "extensionSetting", extension);
    }
}

/* ---- the administrator file --------------------------------------------------------------- */

SInt32 LoadCustomDevicelinkStruct(PMPrintSession session, MiddleServerSetting **record)
{
    if (record == NULL)
        return 0;
    *record = NULL;
    CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session);
    if (admin == NULL)
        return 0;
    SInt32 result = 0;
    CFDictionaryRef stored = GetDictionary(admin, kIntermediateDataKey);
    if (stored != NULL) {
        auto *setting = (MiddleServerSetting *)calloc(1, sizeof(MiddleServerSetting));
        if (setting != NULL && MyPNLConvertDataFromDict(stored, setting) == 0) {
            *record = setting;
            result = 1;
        } else {
            free(setting);
        }
    }
    CFRelease(admin);
    return result;
}

SInt32 SaveCustomDevicelinkStruct(PMPrintSession session, const MiddleServerSetting *record)
{
    CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session);
    if (admin == NULL)
        return 0;
    bool set = false;
    CFMutableDictionaryRef data = NULL;
    if (MyPNLConvertDataToDict(record, &data) == 0 && data != NULL) {
        CFStringRef key = KeyString(kIntermediateDataKey);
        if (key != NULL) {
            CFDictionarySetValue(admin, key, data);
            CFRelease(key);
            set = true;
        }
        CFRelease(data);
    }
    Boolean written = WriteAdminPlistDictionaryArgument(session, admin);
    CFRelease(admin);
    return set && written ? 1 : 0;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Reads every key of the table that dict holds into record. */
static void ReadKeys(CFDictionaryRef dict, const PNLDictKey *keys, size_t count, void *record)
{
    if (dict == NULL || record == NULL)
        return;
    for (size_t i = 0; i < count; i++) {
        const PNLDictKey &k = keys[i];
        char *field = (char *)record + k.offset;
        CFStringRef key = KeyString(k.key);
        if (key == NULL)
            continue;
        if (k.kind == kPNLDictString || k.kind == kPNLDictNumber) {
            stMyGetDictionary(dict, key, field, k.size, k.kind, k.typeOrEncoding);
        } else if (k.kind == kPNLDictBoolean) {
            CFTypeRef value = CFDictionaryGetValue(dict, key);
            if (value != NULL && CFGetTypeID(value) == CFBooleanGetTypeID())
                *(UInt8 *)field = CFBooleanGetValue((CFBooleanRef)value) ? 1 : 0;
        } else if (k.kind == kPNLDictDecimalText) {
            SInt32 number = 0;
            CFTypeRef value = CFDictionaryGetValue(dict, key);
            if (value != NULL && CFGetTypeID(value) == CFNumberGetTypeID()) {
                CFNumberGetValue((CFNumberRef)value, kCFNumberSInt32Type, &number);
                char text[16];
                int n = snprintf(text, sizeof text, "%d", (int)number);
                if (n > 0 && (size_t)n < k.size)
                    memcpy(field, text, (size_t)n + 1);
            }
        }
        CFRelease(key);
    }
}

/* Writes every key of the table from record into dict. */
static void WriteKeys(CFMutableDictionaryRef dict, const PNLDictKey *keys, size_t count, const void *record)
{
    if (dict == NULL || record == NULL)
        return;
    for (size_t i = 0; i < count; i++) {
        const PNLDictKey &k = keys[i];
        const char *field = (const char *)record + k.offset;
        CFStringRef key = KeyString(k.key);
        if (key == NULL)
            continue;
        if (k.kind == kPNLDictString) {
            std::vector<char> text(k.size, 0);
            PNLCopyTextBytes(text.data(), k.size, field, strnlen(field, k.size));
            stMySetDictionary(dict, key, text.data(), kPNLDictString, k.typeOrEncoding);
        } else if (k.kind == kPNLDictNumber) {
            stMySetDictionary(dict, key, field, kPNLDictNumber, k.typeOrEncoding);
        } else if (k.kind == kPNLDictBoolean) {
            CFDictionarySetValue(dict, key, *(const UInt8 *)field == 1 ? kCFBooleanTrue : kCFBooleanFalse);
        } else if (k.kind == kPNLDictDecimalText) {
            char text[32];
            PNLCopyTextBytes(text, sizeof text, field, strnlen(field, k.size));
            SInt32 number = (SInt32)strtol(text, NULL, 10);
            stMySetDictionary(dict, key, &number, kPNLDictNumber, kCFNumberSInt32Type);
        }
        CFRelease(key);
    }
}

/* The number of list entries to read: "arraySize" bounded by the record's capacity and by the
 * stored array. */
static SInt32 ReadCount(CFDictionaryRef dict, CFArrayRef array, SInt32 capacity)
{
    SInt32 size = 0;
    CFStringRef key = KeyString("arraySize");
    stMyGetDictionary(dict, key, &size, sizeof size, kPNLDictNumber, kCFNumberSInt32Type);
    if (key != NULL)
        CFRelease(key);
    if (size < 0)
        size = 0;
    if (size > capacity)
        size = capacity;
    CFIndex present = array != NULL ? CFArrayGetCount(array) : 0;
    if (size > present)
        size = (SInt32)present;
    return size;
}

static void ReadSelectionList(CFDictionaryRef dict, SelectionList *list)
{
    if (dict == NULL || list == NULL)
        return;
    CFArrayRef selections = GetArray(dict, "selection");
    SInt32 count = ReadCount(dict, selections, kPNLMaxSelections);
    list->ArraySize = (UInt8)count;
    for (SInt32 i = 0; i < count; i++) {
        CFTypeRef entry = CFArrayGetValueAtIndex(selections, i);
        if (entry != NULL && CFGetTypeID(entry) == CFDictionaryGetTypeID())
            ReadKeys((CFDictionaryRef)entry, kSelectionKeys, COUNT_OF(kSelectionKeys), &list->Selection[i]);
    }
}

static void WriteSelectionList(CFMutableDictionaryRef dict, const SelectionList *list)
{
    SInt32 count = list->ArraySize > kPNLMaxSelections ? kPNLMaxSelections : list->ArraySize;
    CFStringRef key = KeyString("arraySize");
    stMySetDictionary(dict, key, &count, kPNLDictNumber, kCFNumberSInt32Type);
    if (key != NULL)
        CFRelease(key);
    CFMutableArrayRef selections = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (selections == NULL)
        return;
    for (SInt32 i = 0; i < count; i++) {
        CFMutableDictionaryRef selection = NewDictionary();
        if (selection == NULL)
            continue;
        WriteKeys(selection, kSelectionKeys, COUNT_OF(kSelectionKeys), &list->Selection[i]);
        CFArrayAppendValue(selections, selection);
        CFRelease(selection);
    }
    SetChild(dict, "selection", selections);
}

/* dict[key] when it is a dictionary; borrowed. */
static CFDictionaryRef GetDictionary(CFDictionaryRef dict, const char *key)
{
    if (dict == NULL)
        return NULL;
    CFStringRef k = KeyString(key);
    if (k == NULL)
        return NULL;
    CFTypeRef value = CFDictionaryGetValue(dict, k);
    CFRelease(k);
    return value != NULL && CFGetTypeID(value) == CFDictionaryGetTypeID() ? (CFDictionaryRef)value : NULL;
}

/* dict[key] when it is an array; borrowed. */
static CFArrayRef GetArray(CFDictionaryRef dict, const char *key)
{
    if (dict == NULL)
        return NULL;
    CFStringRef k = KeyString(key);
    if (k == NULL)
        return NULL;
    CFTypeRef value = CFDictionaryGetValue(dict, k);
    CFRelease(k);
    return value != NULL && CFGetTypeID(value) == CFArrayGetTypeID() ? (CFArrayRef)value : NULL;
}

static CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

/* Sets dict[key] = child and releases the caller's reference to child. */
static void SetChild(CFMutableDictionaryRef dict, const char *key, CFTypeRef child)
{
    CFStringRef k = KeyString(key);
    if (k != NULL) {
        CFDictionarySetValue(dict, k, child);
        CFRelease(k);
    }
    CFRelease(child);
}

/* A new string for a key of the table; owned by the caller. */
static CFStringRef KeyString(const char *key)
{
    return CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
}
