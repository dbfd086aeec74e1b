/*
 * PDEControlDataTable.cpp - the binding pattern of a pane or dialog over its static control
 * table: records created with their defaults, bound to the window's controls with hide lists,
 * values moved between controls, records, ticket and a settings dictionary, and the
 * per-context copy of the table that the constraint engine works on.
 *
 * Only rows with a record take part; rows without one (labels, icons, group boxes) are left
 * to the constraint engine.
 */
#include "PDEControlData.h"

#include "PDECoreCFUtil.h"
#include "PDECoreValueCodec.h"

#include <string.h>

#include <vector>

static CFStringRef CreateRowKey(const PDEControlTableItem *row);
static void HideRelatedControls(WindowRef window, OSType signature, CFDictionaryRef hide);

/*
 * PDEControlTableGetRecord() - the row's record inside the owner's data (borrowed), NULL for
 * a row without record.
 */
PDEControlData *PDEControlTableGetRecord(const PDEControlTableItem *row, void *ownerData)
{
    if (row == NULL || ownerData == NULL || row->recordOffset < 0)
        return NULL;
    return (PDEControlData *)((char *)ownerData + row->recordOffset);
}

/*
 * PDEControlTableInitialize() - every record from the PPD and its customisation item, then
 * set to its default. Returns 0, -50 for bad arguments.
 */
OSStatus PDEControlTableInitialize(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                   ppd_file_t *ppd, CFDictionaryRef section)
{
    if (table == NULL || ownerData == NULL || count < 0)
        return paramErr;
    for (SInt32 i = 0; i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL)
            continue;
        CFStringRef key = CreateRowKey(&table[i]);
        CFDictionaryRef item =
            key != NULL ? (CFDictionaryRef)CFDictionaryGetValueWithType(section, key, kCFUtilTypeDictionary) : NULL;
        PDEControlDataInitialize(record, table[i].kind, key, ppd, item);
        if (key != NULL)
            CFRelease(key);
    }
    for (SInt32 i = 0; i < count; i++)
        PDEControlDataSetDefaultSetting(PDEControlTableGetRecord(&table[i], ownerData));
    return noErr;
}

/*
 * PDEControlTableOpen() - binds every record whose control the window has, builds the hide
 * dictionary from the key table and applies it. Returns 0, -50 for bad arguments.
 */
OSStatus PDEControlTableOpen(const PDEControlTableItem *table, SInt32 count, void *ownerData, WindowRef window,
                             OSType signature, PDEControlChangedProc callback, const SetupPPDKeyItem *keyTable,
                             SInt32 keyCount)
{
    if (table == NULL || ownerData == NULL || window == NULL || count < 0)
        return paramErr;
    CFMutableDictionaryRef hide = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    for (SInt32 i = 0; i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL)
            continue;
        ControlID id = {signature, (SInt32)table[i].controlID};
        ControlRef control = NULL;
        if (GetControlByID(window, &id, &control) != noErr || control == NULL)
            continue;
        if (PDEControlDataInstallHandlers(record, control, callback, ownerData) == noErr)
            MyCreatePdeControlHideArray(record, keyTable, keyCount, hide);
    }
    if (hide != NULL) {
        for (SInt32 i = 0; i < count; i++)
            MySetPdeControlHideArray(window, PDEControlTableGetRecord(&table[i], ownerData), hide);
        HideRelatedControls(window, signature, hide);
        CFRelease(hide);
    }
    return noErr;
}

/*
 * PDEControlTableUpdateControls() - record -> control and the choice into the ticket.
 */
void PDEControlTableUpdateControls(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                   PMPrintSession session)
{
    for (SInt32 i = 0; table != NULL && i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL)
            continue;
        PDEControlDataUpdateControl(record);
        UpdateTicketWithPDEControl(session, record);
    }
}

/*
 * PDEControlTableUpdateSettings() - control -> record.
 */
void PDEControlTableUpdateSettings(const PDEControlTableItem *table, SInt32 count, void *ownerData)
{
    for (SInt32 i = 0; table != NULL && i < count; i++)
        PDEControlDataUpdateSetting(PDEControlTableGetRecord(&table[i], ownerData));
}

/*
 * PDEControlTableReset() - every record to its default, shown and stored in the ticket.
 */
void PDEControlTableReset(const PDEControlTableItem *table, SInt32 count, void *ownerData, PMPrintSession session)
{
    for (SInt32 i = 0; table != NULL && i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL)
            continue;
        PDEControlDataSetDefaultSetting(record);
        PDEControlDataUpdateControl(record);
        UpdateTicketWithPDEControl(session, record);
    }
}

/*
 * PDEControlTableSave() - the row keys removed from the dictionary, then each enabled keyed
 * row's value string stored (a copy; edit texts in their stored form when encodeText). A value
 * without choice is skipped rather than stored as nothing. Returns 0, -50 for bad arguments.
 */
OSStatus PDEControlTableSave(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                             CFMutableDictionaryRef dictionary, Boolean encodeText, PMPrintSession session)
{
    if (table == NULL || ownerData == NULL || dictionary == NULL || count < 0)
        return paramErr;
    for (SInt32 i = 0; i < count; i++) {
        CFStringRef key = CreateRowKey(&table[i]);
        if (key == NULL)
            continue;
        CFDictionaryRemoveValue(dictionary, key);
        CFRelease(key);
    }
    for (SInt32 i = 0; i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL || !record->enabled)
            continue;
        CFStringRef value = PDEControlDataGetPPDValueString(record);
        CFStringRef key = value != NULL ? CreateRowKey(&table[i]) : NULL;
        if (key == NULL)
            continue;
        CFStringRef stored = encodeText && record->kind == kPDEControlKindEditText
                                 ? MyCFStringCreateCopyWithEncodeArgument(key, value, NULL, session)
                                 : CFStringCreateCopy(kCFAllocatorDefault, value);
        if (stored != NULL) {
            CFDictionarySetValue(dictionary, key, stored);
            CFRelease(stored);
        }
        CFRelease(key);
    }
    return noErr;
}

/*
 * PDEControlTableLoad() - each enabled keyed row takes its non-empty stored string (edit
 * texts decoded first when decodeText). Returns 0, -50 for bad arguments.
 */
OSStatus PDEControlTableLoad(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                             CFDictionaryRef dictionary, Boolean decodeText, PMPrintSession session)
{
    if (table == NULL || ownerData == NULL || dictionary == NULL || count < 0)
        return paramErr;
    for (SInt32 i = 0; i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        if (record == NULL || !record->enabled)
            continue;
        CFStringRef key = CreateRowKey(&table[i]);
        if (key == NULL)
            continue;
        CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
        if (!CFStringIsEmpty(stored)) {
            if (decodeText && record->kind == kPDEControlKindEditText) {
                CFStringRef value = MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, session);
                PDEControlDataSetPPDValueString(record, value);
                if (value != NULL)
                    CFRelease(value);
            } else {
                PDEControlDataSetPPDValueString(record, stored);
            }
        }
        CFRelease(key);
    }
    return noErr;
}

/*
 * PDEControlTableClose() - control -> record, then the handlers removed.
 */
void PDEControlTableClose(const PDEControlTableItem *table, SInt32 count, void *ownerData)
{
    for (SInt32 i = 0; table != NULL && i < count; i++) {
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        PDEControlDataUpdateSetting(record);
        PDEControlDataDisposeHandlers(record);
    }
}

/*
 * PDEControlTableFinalize() - every record finalised (the owner frees its data).
 */
void PDEControlTableFinalize(const PDEControlTableItem *table, SInt32 count, void *ownerData)
{
    for (SInt32 i = 0; table != NULL && i < count; i++)
        PDEControlDataFinalize(PDEControlTableGetRecord(&table[i], ownerData));
}

/*
 * PDEControlTableMakeContextCopy() - the static table copied with each row's option set to
 * its record's option (borrowed from the record). Returns 0, -50 for bad arguments.
 */
OSStatus PDEControlTableMakeContextCopy(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                        PDEControlTableItem *copy)
{
    if (table == NULL || ownerData == NULL || copy == NULL || count < 0)
        return paramErr;
    for (SInt32 i = 0; i < count; i++) {
        copy[i] = table[i];
        PDEControlData *record = PDEControlTableGetRecord(&table[i], ownerData);
        copy[i].option = record != NULL ? record->option : NULL;
    }
    return noErr;
}

/* ---- helpers ----------------------------------------------------------------------------- */

/* The row's key as a new string (owned), NULL for a row without key. */
static CFStringRef CreateRowKey(const PDEControlTableItem *row)
{
    if (row == NULL || row->key == NULL || row->key[0] == '\0')
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, row->key, kCFStringEncodingUTF8);
}

/* Hides every control of the window whose id the hide dictionary maps to true. */
static void HideRelatedControls(WindowRef window, OSType signature, CFDictionaryRef hide)
{
    CFIndex count = CFDictionaryGetCount(hide);
    if (count <= 0)
        return;
    std::vector<const void *> keys((size_t)count), values((size_t)count);
    CFDictionaryGetKeysAndValues(hide, keys.data(), values.data());
    for (CFIndex i = 0; i < count; i++) {
        if (values[(size_t)i] != kCFBooleanTrue)
            continue;
        ControlID id = {signature, CFStringGetIntValue((CFStringRef)keys[(size_t)i])};
        ControlRef control = NULL;
        if (GetControlByID(window, &id, &control) == noErr && control != NULL)
            HideControl(control);
    }
}
