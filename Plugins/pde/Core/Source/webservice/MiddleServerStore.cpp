/*
 * MiddleServerStore.cpp - the screen record as the "IntermediateData" dictionary and back,
 * and its place in the administrator preference file.
 *
 * Each record part has a layout: a key table (key, field, how it is stored) and the nested
 * dictionaries it holds (a part, or a list of entries under "arraySize" and an array). One reader
 * and one writer walk the layouts; the public readers and writers of the parts are those two
 * applied to a part's layout. Every list is bounded by the record's array and by the stored
 * array, whatever "arraySize" says.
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

/* ---- the layouts -------------------------------------------------------------------------- */

struct PartLayout;
struct ListLayout;

/* "controlType" of a nested dictionary kept whatever the part's control type. */
static const SInt32 kAnyControlType = -1;
/* "typeOffset" of a part without a control type. */
static const size_t kNoTypeField = (size_t)-1;

/* One nested dictionary of a part: the part or the list at offset, kept under key. */
typedef struct ChildLayout {
    const char *key;
    size_t offset;
    SInt32 controlType;      /* kAnyControlType, or the only control type it is kept for */
    const PartLayout *part;  /* a nested part, or NULL */
    const ListLayout *list;  /* a nested list, or NULL */
} ChildLayout;

/* A record part: its keys, its nested dictionaries and where its control type is. */
typedef struct PartLayout {
    const PNLDictKey *keys;
    size_t keyCount;
    const ChildLayout *children;
    size_t childCount;
    size_t typeOffset;          /* a UInt8 kScreenControlType..., or kNoTypeField */
    size_t childrenBeforeKeys;  /* how many nested dictionaries are written before the keys */
} PartLayout;

/* A list: "arraySize" and the array arrayKey of its entries, and where the record keeps them. */
typedef struct ListLayout {
    const char *arrayKey;
    SInt32 capacity;
    size_t countOffset;        /* "ArraySize" */
    size_t countSize;          /* 1 (UInt8) or 2 (SInt16) */
    size_t entriesOffset;
    size_t entrySize;
    const PartLayout *entry;   /* the entries' part, or NULL for texts (read as ASCII) */
} ListLayout;

#define PART_KEYS(keys) { keys, COUNT_OF(keys), NULL, 0, kNoTypeField, 0 }
#define PART_NESTED(keys, children) { keys, COUNT_OF(keys), children, COUNT_OF(children), kNoTypeField, 0 }
#define PART_KEYS_AFTER(keys, children, before) \
    { keys, COUNT_OF(keys), children, COUNT_OF(children), kNoTypeField, before }
#define CHILD_PART(rec, key, member, layout) { key, offsetof(rec, member), kAnyControlType, &layout, NULL }
#define CHILD_LIST(rec, key, member, layout) { key, offsetof(rec, member), kAnyControlType, NULL, &layout }
#define CONTROL_PART(type, key, member, layout) { key, offsetof(Control, member), type, &layout, NULL }
#define LIST_OF(rec, arrayKey, capacity, member, entry)                                           \
    { arrayKey, capacity, offsetof(rec, ArraySize), sizeof(((rec *)0)->ArraySize), offsetof(rec, member), \
      sizeof(((rec *)0)->member[0]), entry }

/* ---- the key tables ----------------------------------------------------------------------- */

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

/* A search string is laid out as a string selection: the table and its part serve both. */
#define SAME_FIELD(member) (offsetof(StringSelectionControl, member) == offsetof(SearchStringControl, member))
static_assert(sizeof(StringSelectionControl) == sizeof(SearchStringControl) && SAME_FIELD(Value) &&
                  SAME_FIELD(ListType) && SAME_FIELD(ListButton) && SAME_FIELD(KeyBoarType) && SAME_FIELD(Min) &&
                  SAME_FIELD(Max),
              "a search string is laid out as a string selection");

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

static const PNLDictKey kSettingKeys[] = {
    KEY_TEXT(MiddleServerSetting, "language", Language, kASCII),
};

/* ---- the part and list layouts, innermost first ------------------------------------------- */

static const PartLayout kControlCommonPart = PART_KEYS(kControlCommonKeys);
static const PartLayout kStringControlPart = PART_KEYS(kStringControlKeys);
static const PartLayout kNumericControlPart = PART_KEYS(kNumericControlKeys);
static const PartLayout kToggleControlPart = PART_KEYS(kToggleControlKeys);
static const PartLayout kTextControlPart = PART_KEYS(kTextControlKeys);
static const PartLayout kTimeZonePart = PART_KEYS(kTimeZoneKeys);
static const PartLayout kSelectionPart = PART_KEYS(kSelectionKeys);
static const PartLayout kListButtonPart = PART_KEYS(kListButtonKeys);
static const PartLayout kLinkButtonPart = PART_KEYS(kLinkButtonKeys);
static const PartLayout kExtensionSettingPart = PART_KEYS(kExtensionSettingKeys);

static const ListLayout kSelectionList = LIST_OF(SelectionList, "selection", kPNLMaxSelections, Selection,
                                                 &kSelectionPart);
static const ListLayout kMultipleValueList = LIST_OF(MultipleValueList, "value", kPNLMaxMultipleValues, Value, NULL);
static const ListLayout kLinkButtonList = LIST_OF(LinkButtonList, "linkButton", kPNLMaxLinkButtons, LinkButton,
                                                  &kLinkButtonPart);

static const ChildLayout kDateValueChildren[] = {
    CHILD_PART(DateAndTimeValue, "timeZone", TimeZone, kTimeZonePart),
};
static const PartLayout kDateValuePart = PART_NESTED(kDateValueKeys, kDateValueChildren);

static const ChildLayout kDateControlChildren[] = {
    CHILD_PART(DateAndTimeControl, "value", Value, kDateValuePart),
};
/* The value is written before the keys of the control. */
static const PartLayout kDateControlPart = PART_KEYS_AFTER(kDateControlKeys, kDateControlChildren, 1);

static const ChildLayout kStaticSelectionChildren[] = {
    CHILD_LIST(StaticSelectionControl, "selectionList", SelectionList, kSelectionList),
};
static const PartLayout kStaticSelectionPart = PART_NESTED(kStaticSelectionKeys, kStaticSelectionChildren);

static const ChildLayout kStaticMultiSelectionChildren[] = {
    CHILD_LIST(StaticMultipleSelectionControl, "valueList", ValueList, kMultipleValueList),
    CHILD_LIST(StaticMultipleSelectionControl, "selectionList", SelectionList, kSelectionList),
};
/* The value list is written before the keys of the control, the selection list after them. */
static const PartLayout kStaticMultiSelectionPart = PART_KEYS_AFTER(kStaticMultiSelectionKeys,
                                                                    kStaticMultiSelectionChildren, 1);

static const ChildLayout kStringSelectionChildren[] = {
    CHILD_PART(StringSelectionControl, "listButton", ListButton, kListButtonPart),
};
static const PartLayout kStringSelectionPart = PART_NESTED(kStringSelectionKeys, kStringSelectionChildren);

/* The part of a control's own type; a multiple selection (type 7) keeps its common fields only. */
static const ChildLayout kControlChildren[] = {
    CONTROL_PART(kScreenControlTypeString, "stringControl", StringControl, kStringControlPart),
    CONTROL_PART(kScreenControlTypeNumeric, "numericControl", NumericControl, kNumericControlPart),
    CONTROL_PART(kScreenControlTypeToggle, "toggleControl", ToggleControl, kToggleControlPart),
    CONTROL_PART(kScreenControlTypeDateAndTime, "dateAndTimeControl", DateAndTimeControl, kDateControlPart),
    CONTROL_PART(kScreenControlTypeText, "textControl", TextControl, kTextControlPart),
    CONTROL_PART(kScreenControlTypeStaticSelection, "staticSelectionControl", StaticSelectionControl,
                 kStaticSelectionPart),
    CONTROL_PART(kScreenControlTypeStringSelection, "stringSelectionControl", StringSelectionControl,
                 kStringSelectionPart),
    CONTROL_PART(kScreenControlTypeSearchString, "searchStringControl", SearchStringControl,
                 kStringSelectionPart),
};
static const PartLayout kControlPart = {kControlCommonKeys, COUNT_OF(kControlCommonKeys), kControlChildren,
                                        COUNT_OF(kControlChildren), offsetof(Control, Type), 0};
static const ListLayout kControlList = LIST_OF(ControlList, "control", kPNLMaxControls, Control, &kControlPart);

static const ChildLayout kAuthenticationChildren[] = {
    CHILD_PART(Authentication, "extensionSetting", ExtensionSetting, kExtensionSettingPart),
};
static const PartLayout kAuthenticationPart = PART_NESTED(kAuthenticationKeys, kAuthenticationChildren);

static const ChildLayout kScreenChildren[] = {
    CHILD_LIST(Screen, "linkButtonList", LinkButtonList, kLinkButtonList),
    CHILD_PART(Screen, "authentication", Authentication, kAuthenticationPart),
};
static const PartLayout kScreenPart = PART_NESTED(kScreenKeys, kScreenChildren);

static const ChildLayout kSettingChildren[] = {
    CHILD_LIST(MiddleServerSetting, "controlList", ControlList, kControlList),
    CHILD_PART(MiddleServerSetting, "screen", Screen, kScreenPart),
};
static const PartLayout kSettingPart = PART_NESTED(kSettingKeys, kSettingChildren);

/* ---- helpers declared ---------------------------------------------------------------------- */

static void ReadPart(CFDictionaryRef dict, const PartLayout *layout, void *record);
static void WritePart(CFMutableDictionaryRef dict, const PartLayout *layout, const void *record);
static void ReadList(CFDictionaryRef dict, const ListLayout *layout, void *list);
static bool WriteList(CFMutableDictionaryRef dict, const ListLayout *layout, const void *list);
static void WriteChild(CFMutableDictionaryRef dict, const PartLayout *layout, const ChildLayout *child,
                       const void *record);
static bool ChildIsKept(const PartLayout *layout, const ChildLayout *child, const void *record);
static void ReadKeys(CFDictionaryRef dict, const PNLDictKey *keys, size_t count, void *record);
static void WriteKeys(CFMutableDictionaryRef dict, const PNLDictKey *keys, size_t count, const void *record);
static void ReadText(CFTypeRef value, void *destination, size_t size, UInt32 encoding);
static CFStringRef NewText(const char *field, size_t size);
static SInt32 ReadCount(CFDictionaryRef dict, CFArrayRef array, SInt32 capacity);
static SInt32 ListCount(const ListLayout *layout, const void *list);
static void StoreListCount(const ListLayout *layout, void *list, SInt32 count);
static CFDictionaryRef GetDictionary(CFDictionaryRef dict, const char *key);
static CFArrayRef GetArray(CFDictionaryRef dict, const char *key);
static CFMutableDictionaryRef NewDictionary();
static void SetChild(CFMutableDictionaryRef dict, const char *key, CFTypeRef child);
static CFStringRef KeyString(const char *key);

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
        ReadText(value, destination, size, typeOrEncoding);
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

/* Reads the whole record from a stored "IntermediateData" dictionary. */
SInt32 MyPNLConvertDataFromDict(CFDictionaryRef dict, MiddleServerSetting *record)
{
    if (dict == NULL || record == NULL)
        return -1;
    ReadPart(dict, &kSettingPart, record);
    return 0;
}

/* Writes the whole record into a new dictionary. */
SInt32 MyPNLConvertDataToDict(const MiddleServerSetting *record, CFMutableDictionaryRef *dict)
{
    if (dict != NULL)
        *dict = NULL;
    if (record == NULL || dict == NULL)
        return -1;
    CFMutableDictionaryRef out = NewDictionary();
    if (out == NULL)
        return -1;
    WritePart(out, &kSettingPart, record);
    *dict = out;
    return 0;
}

/* ---- the parts ---------------------------------------------------------------------------- */

/* The public reader (MyGet<name>FromDict) and writer (MySet<name>ToDict) of one part or list:
 * the walker of its kind (Part or List) over its layout. */
#define PART_FUNCTIONS(name, type, walker, layout)                                     \
    void MyGet##name##FromDict(CFDictionaryRef dict, type *part)                       \
    {                                                                                  \
        Read##walker(dict, &layout, part);                                             \
    }                                                                                  \
    void MySet##name##ToDict(CFMutableDictionaryRef dict, const type *part)            \
    {                                                                                  \
        Write##walker(dict, &layout, part);                                            \
    }

PART_FUNCTIONS(PNLControlList, ControlList, List, kControlList)
PART_FUNCTIONS(PNLControlCommon, Control, Part, kControlCommonPart)
PART_FUNCTIONS(PNLControlString, StringControl, Part, kStringControlPart)
PART_FUNCTIONS(PNLControlNumeric, NumericControl, Part, kNumericControlPart)
PART_FUNCTIONS(PNLControlToggle, ToggleControl, Part, kToggleControlPart)
PART_FUNCTIONS(PNLControlDateAndTime, DateAndTimeControl, Part, kDateControlPart)
PART_FUNCTIONS(PNLControlText, TextControl, Part, kTextControlPart)
PART_FUNCTIONS(PNLControlStaticSelection, StaticSelectionControl, Part, kStaticSelectionPart)
/* Type 7 (multiple selection) is kept in the record but never stored; these exist for it. */
PART_FUNCTIONS(PNLControlStaticMultiSelection, StaticMultipleSelectionControl, Part, kStaticMultiSelectionPart)
PART_FUNCTIONS(PNLControlStringSelection, StringSelectionControl, Part, kStringSelectionPart)
PART_FUNCTIONS(PNLControlSearchString, SearchStringControl, Part, kStringSelectionPart)
PART_FUNCTIONS(PNLScreen, Screen, Part, kScreenPart)
PART_FUNCTIONS(PNLScreenlinkButton, LinkButtonList, List, kLinkButtonList)
PART_FUNCTIONS(PNLScreenAuthentication, Authentication, Part, kAuthenticationPart)

/* ---- the administrator file --------------------------------------------------------------- */

/* Reads the stored record of the session's administrator file. */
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

/* Stores the record in the session's administrator file. */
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

/* ---- the walkers ------------------------------------------------------------------------- */

/* Reads the part's keys that dict holds into record, then its nested dictionaries. */
static void ReadPart(CFDictionaryRef dict, const PartLayout *layout, void *record)
{
    if (dict == NULL || layout == NULL || record == NULL)
        return;
    ReadKeys(dict, layout->keys, layout->keyCount, record);
    for (size_t i = 0; i < layout->childCount; i++) {
        const ChildLayout *child = &layout->children[i];
        if (!ChildIsKept(layout, child, record))
            continue;
        CFDictionaryRef nested = GetDictionary(dict, child->key);
        char *field = (char *)record + child->offset;
        if (child->part != NULL)
            ReadPart(nested, child->part, field);
        else
            ReadList(nested, child->list, field);
    }
}

/* Writes the part's keys from record into dict and each nested dictionary under its key, the
 * keys after the first childrenBeforeKeys of them. */
static void WritePart(CFMutableDictionaryRef dict, const PartLayout *layout, const void *record)
{
    if (dict == NULL || layout == NULL || record == NULL)
        return;
    size_t before = layout->childrenBeforeKeys < layout->childCount ? layout->childrenBeforeKeys : layout->childCount;
    for (size_t i = 0; i < before; i++)
        WriteChild(dict, layout, &layout->children[i], record);
    WriteKeys(dict, layout->keys, layout->keyCount, record);
    for (size_t i = before; i < layout->childCount; i++)
        WriteChild(dict, layout, &layout->children[i], record);
}

/* Writes one nested dictionary of the part under its key, when it belongs to the record. */
static void WriteChild(CFMutableDictionaryRef dict, const PartLayout *layout, const ChildLayout *child,
                       const void *record)
{
    if (!ChildIsKept(layout, child, record))
        return;
    CFMutableDictionaryRef nested = NewDictionary();
    if (nested == NULL)
        return;
    const char *field = (const char *)record + child->offset;
    bool stored = true;
    if (child->part != NULL)
        WritePart(nested, child->part, field);
    else
        stored = WriteList(nested, child->list, field);
    if (stored)
        SetChild(dict, child->key, nested);
    else
        CFRelease(nested);
}

/* Reads "arraySize" and the entries of the stored array into the list. */
static void ReadList(CFDictionaryRef dict, const ListLayout *layout, void *list)
{
    if (dict == NULL || layout == NULL || list == NULL)
        return;
    CFArrayRef array = GetArray(dict, layout->arrayKey);
    SInt32 count = ReadCount(dict, array, layout->capacity);
    StoreListCount(layout, list, count);
    for (SInt32 i = 0; i < count; i++) {
        CFTypeRef entry = CFArrayGetValueAtIndex(array, i);
        char *field = (char *)list + layout->entriesOffset + (size_t)i * layout->entrySize;
        if (layout->entry == NULL)
            ReadText(entry, field, layout->entrySize, kCFStringEncodingASCII);
        else if (entry != NULL && CFGetTypeID(entry) == CFDictionaryGetTypeID())
            ReadPart((CFDictionaryRef)entry, layout->entry, field);
    }
}

/* Writes "arraySize" and the array of the list's entries into dict. False when nothing was
 * written: a list of texts is stored whole or not at all. */
static bool WriteList(CFMutableDictionaryRef dict, const ListLayout *layout, const void *list)
{
    if (dict == NULL || layout == NULL || list == NULL)
        return false;
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (array == NULL && layout->entry == NULL)
        return false;
    SInt32 count = ListCount(layout, list);
    CFStringRef key = KeyString("arraySize");
    stMySetDictionary(dict, key, &count, kPNLDictNumber, kCFNumberSInt32Type);
    if (key != NULL)
        CFRelease(key);
    if (array == NULL)
        return true;
    for (SInt32 i = 0; i < count; i++) {
        const char *field = (const char *)list + layout->entriesOffset + (size_t)i * layout->entrySize;
        CFTypeRef entry = NULL;
        if (layout->entry == NULL) {
            entry = NewText(field, layout->entrySize);
        } else {
            CFMutableDictionaryRef item = NewDictionary();
            WritePart(item, layout->entry, field);
            entry = item;
        }
        if (entry == NULL)
            continue;
        CFArrayAppendValue(array, entry);
        CFRelease(entry);
    }
    SetChild(dict, layout->arrayKey, array);
    return true;
}

/* Whether the nested dictionary belongs to the record: always, or for its control type only. */
static bool ChildIsKept(const PartLayout *layout, const ChildLayout *child, const void *record)
{
    if (child->controlType == kAnyControlType || layout->typeOffset == kNoTypeField)
        return true;
    return *((const UInt8 *)record + layout->typeOffset) == (UInt8)child->controlType;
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
            CFStringRef text = NewText(field, k.size);
            if (text != NULL) {
                CFDictionarySetValue(dict, key, text);
                CFRelease(text);
            }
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

/* Copies a string value into destination (size bytes) when it fits in the encoding; a text that
 * does not fit is not taken. */
static void ReadText(CFTypeRef value, void *destination, size_t size, UInt32 encoding)
{
    if (value == NULL || destination == NULL || size == 0 || CFGetTypeID(value) != CFStringGetTypeID())
        return;
    std::vector<char> text(size, 0);
    if (CFStringGetCString((CFStringRef)value, text.data(), (CFIndex)size, encoding))
        memcpy(destination, text.data(), size);
}

/* The text field (size bytes, terminated or not) as a new UTF-8 string; owned by the caller. */
static CFStringRef NewText(const char *field, size_t size)
{
    if (field == NULL || size == 0)
        return NULL;
    std::vector<char> text(size, 0);
    PNLCopyTextBytes(text.data(), size, field, strnlen(field, size));
    return CFStringCreateWithCString(NULL, text.data(), kCFStringEncodingUTF8);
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

/* The list's "ArraySize" bounded by its capacity. */
static SInt32 ListCount(const ListLayout *layout, const void *list)
{
    const char *field = (const char *)list + layout->countOffset;
    SInt32 count = 0;
    if (layout->countSize == sizeof(UInt8)) {
        count = *(const UInt8 *)field;
    } else {
        SInt16 wide;
        memcpy(&wide, field, sizeof wide);
        count = wide;
    }
    if (count < 0)
        count = 0;
    return count > layout->capacity ? layout->capacity : count;
}

/* Sets the list's "ArraySize" (a UInt8 or an SInt16) to count. */
static void StoreListCount(const ListLayout *layout, void *list, SInt32 count)
{
    char *field = (char *)list + layout->countOffset;
    if (layout->countSize == sizeof(UInt8)) {
        *(UInt8 *)field = (UInt8)count;
    } else {
        SInt16 wide = (SInt16)count;
        memcpy(field, &wide, sizeof wide);
    }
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

/* A new empty dictionary; owned by the caller. */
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
