/*
 * MiddleServerStore.h - the device-defined screen record kept in the administrator preference
 * file of the print queue under "IntermediateData", as a property-list mirror of the record in
 * lower camel case.
 */
#ifndef MIDDLE_SERVER_STORE_H
#define MIDDLE_SERVER_STORE_H

#include "PNLRecords.h"

/* The administrator file's key of the stored screen. */
#define kIntermediateDataKey "IntermediateData"

/* Kinds of stMyGetDictionary and stMySetDictionary. */
enum {
    kPNLDictString = 0, /* text: the encoding is a CFStringEncoding */
    kPNLDictNumber = 1  /* number: the type is the field's CFNumberType (kCFNumberSInt8Type for
                           the UInt8 fields, kCFNumberSInt16Type, kCFNumberSInt32Type) */
};

/* One stored key of a record part: its key, the field, and how it is stored. */
typedef struct PNLDictKey {
    const char *key;
    size_t offset;
    size_t size;
    SInt32 kind;          /* kPNLDictString, kPNLDictNumber, or the table's own kinds below */
    UInt32 typeOrEncoding;
} PNLDictKey;

/* Kinds of the key tables besides the two above. */
enum {
    kPNLDictBoolean = 2,     /* a UInt8 field 1/0 stored as a Boolean */
    kPNLDictDecimalText = 3  /* a decimal text field stored as a number, read back as "%d" */
};

/* Reads the value of key into destination (size bytes) when the key is present with a value of
 * the kind's type. A string that does not fit (or does not convert to the encoding) is not
 * taken; a number is stored in the field's width. */
void stMyGetDictionary(CFDictionaryRef dict, CFStringRef key, void *destination, size_t size, SInt32 kind,
                       UInt32 typeOrEncoding);
/* Writes the field at source under key: text as a string (UTF-8 source), a number as a 32-bit
 * integer. */
void stMySetDictionary(CFMutableDictionaryRef dict, CFStringRef key, const void *source, SInt32 kind,
                       UInt32 typeOrEncoding);

/* The whole record from a stored "IntermediateData" dictionary into record (which the caller
 * zeroed). 0; -1 when either argument is NULL. */
SInt32 MyPNLConvertDataFromDict(CFDictionaryRef dict, MiddleServerSetting *record);
/* The record as a new dictionary in *dict (owned by the caller). 0; -1 for a NULL argument. */
SInt32 MyPNLConvertDataToDict(const MiddleServerSetting *record, CFMutableDictionaryRef *dict);

/* Readers of the parts (from the part's dictionary) and writers (into a new part dictionary). */
void MyGetPNLControlListFromDict(CFDictionaryRef dict, ControlList *list);
void MyGetPNLControlCommonFromDict(CFDictionaryRef dict, Control *control);
void MyGetPNLControlStringFromDict(CFDictionaryRef dict, StringControl *part);
void MyGetPNLControlNumericFromDict(CFDictionaryRef dict, NumericControl *part);
void MyGetPNLControlToggleFromDict(CFDictionaryRef dict, ToggleControl *part);
void MyGetPNLControlDateAndTimeFromDict(CFDictionaryRef dict, DateAndTimeControl *part);
void MyGetPNLControlTextFromDict(CFDictionaryRef dict, TextControl *part);
void MyGetPNLControlStaticSelectionFromDict(CFDictionaryRef dict, StaticSelectionControl *part);
void MyGetPNLControlStaticMultiSelectionFromDict(CFDictionaryRef dict, StaticMultipleSelectionControl *part);
void MyGetPNLControlStringSelectionFromDict(CFDictionaryRef dict, StringSelectionControl *part);
void MyGetPNLControlSearchStringFromDict(CFDictionaryRef dict, SearchStringControl *part);
void MyGetPNLScreenFromDict(CFDictionaryRef dict, Screen *screen);
void MyGetPNLScreenlinkButtonFromDict(CFDictionaryRef dict, LinkButtonList *list);
void MyGetPNLScreenAuthenticationFromDict(CFDictionaryRef dict, Authentication *authentication);

void MySetPNLControlListToDict(CFMutableDictionaryRef dict, const ControlList *list);
void MySetPNLControlCommonToDict(CFMutableDictionaryRef dict, const Control *control);
void MySetPNLControlStringToDict(CFMutableDictionaryRef dict, const StringControl *part);
void MySetPNLControlNumericToDict(CFMutableDictionaryRef dict, const NumericControl *part);
void MySetPNLControlToggleToDict(CFMutableDictionaryRef dict, const ToggleControl *part);
void MySetPNLControlDateAndTimeToDict(CFMutableDictionaryRef dict, const DateAndTimeControl *part);
void MySetPNLControlTextToDict(CFMutableDictionaryRef dict, const TextControl *part);
void MySetPNLControlStaticSelectionToDict(CFMutableDictionaryRef dict, const StaticSelectionControl *part);
void MySetPNLControlStaticMultiSelectionToDict(CFMutableDictionaryRef dict, const StaticMultipleSelectionControl *part);
void MySetPNLControlStringSelectionToDict(CFMutableDictionaryRef dict, const StringSelectionControl *part);
void MySetPNLControlSearchStringToDict(CFMutableDictionaryRef dict, const SearchStringControl *part);
void MySetPNLScreenToDict(CFMutableDictionaryRef dict, const Screen *screen);
void MySetPNLScreenlinkButtonToDict(CFMutableDictionaryRef dict, const LinkButtonList *list);
void MySetPNLScreenAuthenticationToDict(CFMutableDictionaryRef dict, const Authentication *authentication);

/* Reads "IntermediateData" of the session's administrator file: 1 and a new record in *record
 * (calloc'd, the caller frees it with free), or 0 when the file or the key is missing. */
SInt32 LoadCustomDevicelinkStruct(PMPrintSession session, MiddleServerSetting **record);
/* Stores the record as "IntermediateData" and writes the administrator file (also when the
 * record cannot be converted, as long as the file could be read). 1 when the key was set and the
 * file written; 0 otherwise. */
SInt32 SaveCustomDevicelinkStruct(PMPrintSession session, const MiddleServerSetting *record);

#endif /* MIDDLE_SERVER_STORE_H */
