/*
 * TrayOptionContext.cpp - the tray option context: set-up from the PPD and the "Tray"
 * section, the trays' values, reading a tray's paper from the printer and matching it to PPD
 * choices, and the stored forms.
 *
 * Stored forms:
 *   model dictionary (mode 1): "QVInputSlot" = current tray key; "MediaType", "QVMediaColor",
 *     "Prepunched", "QVMediaWeight", "MediaPreprinted" = the current tray's values;
 *     "TrayListSaveConfig" = "True"/"False"; "TrayListSetting" = {tray key -> the five keys}
 *     for every tray.
 *   user preference file (mode 2): "TrayListSaveConfig"; "TrayListSetting" for trays 1 to
 *     n-1 while the save flag is set.
 * A paper key is written and read only when the PPD has its option.
 */
#include "TrayOptionContext.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

/* Keys of the "Tray" section. */
#define kTrayMIBKey CFSTR("MIB")
#define kTrayIndexKey CFSTR("TrayIndex")
#define kTrayBaseOidKey CFSTR("BaseOid")
#define kTrayKeyTableKey CFSTR("KeyTable")
#define kTrayDebugKey CFSTR("DEBUG")
#define kTrayDispEnableKey CFSTR("DispEnable")
#define kTrayLoopBackKey CFSTR("LoopBackEnable")
#define kTrayDebugValuesKey CFSTR("Values")
#define kTrayListKey CFSTR("TrayList")
#define kTrayDefaultKey CFSTR("Default")

/* Longest OID that a tray property gets, NUL included. */
#define kTrayOidSize 256

/* One property: its code, PPD option (also its storage key) and "MIB" name. */
typedef struct TrayPropertyRow {
    OSType code;
    CFStringRef option;
    CFStringRef mibName;
} TrayPropertyRow;

static const TrayPropertyRow kTrayProperties[kTraySlotCount] = {
    {kTrayPropertyName, CFSTR("QVInputSlot"), CFSTR("InputSlot")},
    {kTrayPropertyType, CFSTR("MediaType"), CFSTR("MediaType")},
    {kTrayPropertyColor, CFSTR("QVMediaColor"), CFSTR("MediaColor")},
    {kTrayPropertyPunch, CFSTR("Prepunched"), CFSTR("MediaHole")},
    {kTrayPropertyWeight, CFSTR("QVMediaWeight"), CFSTR("MediaWeight")},
    {kTrayPropertySecond, CFSTR("MediaPreprinted"), CFSTR("SecondSide")},
};

static Boolean ReadBoolean(CFDictionaryRef dictionary, CFStringRef key, Boolean fallback);
static Boolean ValidTray(const TrayOptionContext *context, SInt32 tray);
static void SetSlotValue(TrayPropertySlot *slot, CFStringRef value);
static void WriteTrayEntry(const TrayOptionContext *context, SInt32 tray, CFMutableDictionaryRef entry);
static void ReadTrayEntry(TrayOptionContext *context, SInt32 tray, CFDictionaryRef entry);

/* ---- the property table ----------------------------------------------------------------- */

/* TrUtilSlotOfCode() - the slot of a property code, -1 for an unknown code. */
SInt32 TrUtilSlotOfCode(OSType code)
{
    for (SInt32 slot = 0; slot < kTraySlotCount; slot++)
        if (kTrayProperties[slot].code == code)
            return slot;
    return -1;
}

/* TrUtilOptionKeyOfSlot() - the slot's PPD option keyword (constant), NULL outside 0-5. */
CFStringRef TrUtilOptionKeyOfSlot(SInt32 slot)
{
    return slot >= 0 && slot < kTraySlotCount ? kTrayProperties[slot].option : NULL;
}

/* TrUtilMibNameOfSlot() - the slot's "MIB" name (constant), NULL outside 0-5. */
CFStringRef TrUtilMibNameOfSlot(SInt32 slot)
{
    return slot >= 0 && slot < kTraySlotCount ? kTrayProperties[slot].mibName : NULL;
}

/* ---- life ------------------------------------------------------------------------------- */

/*
 * TrUtilSetupContext() - clears the context, then (with a "MIB" table) makes one tray per
 * "QVInputSlot" choice with its OIDs, the six specs and the debug settings, reads the
 * default save flag and resets the trays to the PPD defaults. True without "MIB" (empty
 * context); false without PPD (the default save flag and the reset still happen).
 */
Boolean TrUtilSetupContext(TrayOptionContext *context, PMPrintSession session, CFDictionaryRef section)
{
    if (context == NULL)
        return false;
    TrUtilClearContext(context);
    CFDictionaryRef mib = (CFDictionaryRef)CFDictionaryGetValueWithType(section, kTrayMIBKey, kCFUtilTypeDictionary);
    if (mib == NULL)
        return true;

    Boolean result = false;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    if (ppd != NULL) {
        PPDUIOption *slots = CreatePPDUIOption(ppd, "QVInputSlot");
        SInt32 count = slots != NULL ? PPDUIOptionGetItemCount(slots) : 0;
        context->trays = count > 0 ? (TrayItem *)calloc((size_t)count, sizeof(TrayItem)) : NULL;
        context->trayCount = context->trays != NULL ? count : 0;
        for (SInt32 i = 0; i < context->trayCount; i++)
            TrUtilSetupListItem(&context->trays[i], PPDUIOptionIndexToKey(slots, i), mib, session);
        DeletePPDUIOption(slots);

        for (SInt32 slot = 0; slot < kTraySlotCount; slot++)
            TrUtilSetupSpec(&context->specs[slot], slot, ppd, mib);

        CFDictionaryRef debug = (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kTrayDebugKey, kCFUtilTypeDictionary);
        context->dispEnable = ReadBoolean(debug, kTrayDispEnableKey, false);
        context->loopBack = ReadBoolean(debug, kTrayLoopBackKey, false);
        CFDictionaryRef values =
            (CFDictionaryRef)CFDictionaryGetValueWithType(debug, kTrayDebugValuesKey, kCFUtilTypeDictionary);
        for (SInt32 p = 0; p < kTrayPaperCount; p++)
            context->debugValues[p] = MyCFDictionaryGetIntValue(values, kTrayProperties[p + 1].mibName);
        result = true;
    } else {
        for (SInt32 p = 0; p < kTrayPaperCount; p++)
            context->debugValues[p] = -1;
    }

    CFDictionaryRef list = (CFDictionaryRef)CFDictionaryGetValueWithType(section, kTrayListKey, kCFUtilTypeDictionary);
    CFDictionaryRef config =
        (CFDictionaryRef)CFDictionaryGetValueWithType(list, kTrayListSaveConfigKey, kCFUtilTypeDictionary);
    context->defaultSaveFlag = ReadBoolean(config, kTrayDefaultKey, false);
    TrUtilResetContext(context, false);
    return result;
}

/* TrUtilClearContext() - releases the trays and the specs and zeroes the context. */
void TrUtilClearContext(TrayOptionContext *context)
{
    if (context == NULL)
        return;
    for (SInt32 i = 0; i < context->trayCount; i++)
        TrUtilClearListItem(&context->trays[i]);
    free(context->trays);
    for (SInt32 slot = 0; slot < kTraySlotCount; slot++)
        TrUtilClearSpec(&context->specs[slot]);
    memset(context, 0, sizeof *context);
}

/*
 * TrUtilResetContext() - each tray (from tray 1 with keepFirstTray) takes, for every paper
 * property whose option the PPD has, the option's default choice. The save flag takes the
 * default. Returns the default save flag.
 */
Boolean TrUtilResetContext(TrayOptionContext *context, Boolean keepFirstTray)
{
    if (context == NULL)
        return false;
    for (SInt32 i = keepFirstTray ? 1 : 0; i < context->trayCount; i++) {
        for (SInt32 slot = kTraySlotType; slot < kTraySlotCount; slot++) {
            const TrayPropertySpec *spec = &context->specs[slot];
            if (spec->hasOption)
                SetSlotValue(&context->trays[i].slots[slot], PPDUIOptionGetDefaultKey(spec->option));
        }
    }
    context->saveFlag = context->defaultSaveFlag;
    return context->defaultSaveFlag;
}

/*
 * TrUtilSetupListItem() - one tray: its key, enabled, its MIB index from "TrayIndex" (a
 * number as it is; the first holding item of a conditional array, 0 or less giving -1; -1
 * without entry; 0 without table or for an entry of another type) and, for a positive index, the OIDs "<base>.<index>" in property order up to
 * the first property that "BaseOid" does not name.
 */
void TrUtilSetupListItem(TrayItem *item, CFStringRef key, CFDictionaryRef mib, PMPrintSession session)
{
    if (item == NULL)
        return;
    memset(item, 0, sizeof *item);
    item->enabled = true;
    if (key != NULL)
        item->key = (CFStringRef)CFRetain(key);

    CFDictionaryRef indexTable = (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kTrayIndexKey, kCFUtilTypeDictionary);
    if (indexTable != NULL) {
        CFTypeRef entry = key != NULL ? CFDictionaryGetValue(indexTable, key) : NULL;
        if (entry == NULL) {
            item->mibIndex = -1;
        } else if (CFTypeIsValid(entry, CFNumberGetTypeID())) {
            CFNumberGetValue((CFNumberRef)entry, kCFNumberSInt32Type, &item->mibIndex);
        } else if (CFTypeIsValid(entry, CFArrayGetTypeID())) {
            SInt32 value = 0;
            MyCSTItemConditionsArrayGetTrayIndex((CFArrayRef)entry, session, NULL, &value);
            item->mibIndex = value > 0 ? value : -1;
        }
    }

    CFDictionaryRef bases = (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kTrayBaseOidKey, kCFUtilTypeDictionary);
    if (item->mibIndex > 0 && bases != NULL) {
        for (SInt32 slot = 0; slot < kTraySlotCount; slot++) {
            CFStringRef base =
                (CFStringRef)CFDictionaryGetValueWithType(bases, kTrayProperties[slot].mibName, kCFUtilTypeString);
            if (base == NULL)
                break;
            CFStringRef oid = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@.%d"), base, (int)item->mibIndex);
            char text[kTrayOidSize];
            if (oid != NULL && CFStringGetCString(oid, text, sizeof text, kCFStringEncodingASCII))
                item->slots[slot].oid = strdup(text);
            if (oid != NULL)
                CFRelease(oid);
        }
    }
    if (item->key != NULL)
        item->slots[kTraySlotName].value = (CFStringRef)CFRetain(item->key);
}

/* TrUtilClearListItem() - releases the tray's key, OIDs and values. */
void TrUtilClearListItem(TrayItem *item)
{
    if (item == NULL)
        return;
    if (item->key != NULL)
        CFRelease(item->key);
    for (SInt32 slot = 0; slot < kTraySlotCount; slot++) {
        free(item->slots[slot].oid);
        if (item->slots[slot].value != NULL)
            CFRelease(item->slots[slot].value);
    }
    memset(item, 0, sizeof *item);
}

/*
 * TrUtilSetupSpec() - the property description of a slot: its PPD option, whether "BaseOid" names it, and
 * the rows of "KeyTable"[name] in the file's order (each choice key with its five codes).
 */
void TrUtilSetupSpec(TrayPropertySpec *spec, SInt32 slot, ppd_file_t *ppd, CFDictionaryRef mib)
{
    if (spec == NULL || slot < 0 || slot >= kTraySlotCount)
        return;
    TrUtilClearSpec(spec);
    spec->hasOption = TrUtilSetupOption(spec, ppd, kTrayProperties[slot].option);
    CFDictionaryRef bases = (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kTrayBaseOidKey, kCFUtilTypeDictionary);
    spec->hasOID = CFDictionaryGetValueWithType(bases, kTrayProperties[slot].mibName, kCFUtilTypeString) != NULL;

    CFDictionaryRef tables = (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kTrayKeyTableKey, kCFUtilTypeDictionary);
    CFDictionaryRef table =
        (CFDictionaryRef)CFDictionaryGetValueWithType(tables, kTrayProperties[slot].mibName, kCFUtilTypeDictionary);
    CFIndex count = table != NULL ? CFDictionaryGetCount(table) : 0;
    if (count <= 0)
        return;
    std::vector<const void *> keys((size_t)count), values((size_t)count);
    CFDictionaryGetKeysAndValues(table, keys.data(), values.data());
    spec->rows = (TrayKeyRow *)calloc((size_t)count, sizeof(TrayKeyRow));
    if (spec->rows == NULL)
        return;
    for (CFIndex i = 0; i < count; i++) {
        if (!CFTypeIsValid(keys[i], CFStringGetTypeID()))
            continue;
        TrayKeyRow *row = &spec->rows[spec->rowCount++];
        row->key = (CFStringRef)CFRetain(keys[i]);
        CFDictionaryRef codes = CFTypeIsValid(values[i], CFDictionaryGetTypeID()) ? (CFDictionaryRef)values[i] : NULL;
        for (SInt32 p = 0; p < kTrayPaperCount; p++)
            row->codes[p] = MyCFDictionaryGetIntValue(codes, kTrayProperties[p + 1].mibName);
    }
}

/* TrUtilClearSpec() - frees the description's option and rows; it is empty afterwards. */
void TrUtilClearSpec(TrayPropertySpec *spec)
{
    if (spec == NULL)
        return;
    TrUtilClearOption(spec);
    for (SInt32 i = 0; i < spec->rowCount; i++)
        if (spec->rows[i].key != NULL)
            CFRelease(spec->rows[i].key);
    free(spec->rows);
    memset(spec, 0, sizeof *spec);
}

/* TrUtilSetupOption() - the description's option from the PPD; true when the PPD has it. */
Boolean TrUtilSetupOption(TrayPropertySpec *spec, ppd_file_t *ppd, CFStringRef keyword)
{
    if (spec == NULL)
        return false;
    TrUtilClearOption(spec);
    spec->option = ppd != NULL ? CreatePPDUIOptionWithCFKey(ppd, keyword) : NULL;
    return spec->option != NULL;
}

/* TrUtilClearOption() - frees the description's option. */
void TrUtilClearOption(TrayPropertySpec *spec)
{
    if (spec == NULL)
        return;
    DeletePPDUIOption(spec->option);
    spec->option = NULL;
}

/* TrUtilUpdateOption() - rebuilds the description's option; true when the PPD has it. */
Boolean TrUtilUpdateOption(TrayPropertySpec *spec, ppd_file_t *ppd, CFStringRef keyword)
{
    if (spec == NULL)
        return false;
    spec->hasOption = TrUtilSetupOption(spec, ppd, keyword);
    return spec->hasOption;
}

/* ---- values ----------------------------------------------------------------------------- */

/* TrUtilGetCurrentIndex() - the tray chosen for the job (0 for NULL). */
SInt32 TrUtilGetCurrentIndex(const TrayOptionContext *context)
{
    return context != NULL ? context->currentTray : 0;
}

/* TrUtilSetCurrentIndex() - chooses the tray for the job. */
void TrUtilSetCurrentIndex(TrayOptionContext *context, SInt32 index)
{
    if (context != NULL)
        context->currentTray = index;
}

/* TrUtilGetTrayOption() - the tray's value of the property (borrowed) or NULL. */
CFStringRef TrUtilGetTrayOption(const TrayOptionContext *context, SInt32 tray, OSType code)
{
    SInt32 slot = TrUtilSlotOfCode(code);
    if (!ValidTray(context, tray) || slot < 0)
        return NULL;
    return context->trays[tray].slots[slot].value;
}

/* TrUtilSetTrayOption() - sets the tray's value of the property (retained). */
void TrUtilSetTrayOption(TrayOptionContext *context, SInt32 tray, OSType code, CFStringRef value)
{
    SInt32 slot = TrUtilSlotOfCode(code);
    if (value == NULL || !ValidTray(context, tray) || slot < 0)
        return;
    SetSlotValue(&context->trays[tray].slots[slot], value);
}

/* TrUtilCopyOptionAlias() - the PPD text of the tray's value (new string) or NULL. */
CFStringRef TrUtilCopyOptionAlias(const TrayOptionContext *context, SInt32 tray, OSType code)
{
    SInt32 slot = TrUtilSlotOfCode(code);
    if (!ValidTray(context, tray) || slot < 0 || !context->specs[slot].hasOption)
        return NULL;
    CFStringRef alias = PPDUIOptionKeyToAlias(context->specs[slot].option, context->trays[tray].slots[slot].value);
    return alias != NULL ? CFStringCreateCopy(NULL, alias) : NULL;
}

/* TrUtilGetTrayKey() - the tray's key (borrowed) or NULL. */
CFStringRef TrUtilGetTrayKey(const TrayOptionContext *context, SInt32 tray)
{
    return ValidTray(context, tray) ? context->trays[tray].key : NULL;
}

/* ---- the printer ------------------------------------------------------------------------ */

/* TrUtilGetTrayMIBStatusArgument() - the tray's status word from the printer (see header). */
OSStatus TrUtilGetTrayMIBStatusArgument(TrayOptionContext *context, SInt32 tray, SInt32 *status,
                                        PMPrintSession session)
{
    if (!ValidTray(context, tray))
        return kTrayBadIndex;
    const TrayItem *item = &context->trays[tray];
    if (!item->enabled)
        return noErr;
    if (item->slots[kTraySlotName].oid == NULL || status == NULL)
        return paramErr;
    SInt32 buffer[kPDECoreMibBufferSize / sizeof(SInt32)] = {0};
    OSStatus result = PDECoreGetMibValue(PDECoreGetContextArgument(session), kPDECoreMibTypeInteger,
                                         item->slots[kTraySlotName].oid, buffer);
    if (result == noErr)
        *status = buffer[0];
    return result;
}

/*
 * TrUtilGetTrayMIBOptionArgument() - the tray's status (a refusing status bit gives -30887,
 * no answer -9780), then its five paper codes (the debug values with loop-back), then for each
 * paper option the PPD has, the best matching key-table row becomes the tray's value.
 */
OSStatus TrUtilGetTrayMIBOptionArgument(TrayOptionContext *context, SInt32 tray, PMPrintSession session)
{
    if (!ValidTray(context, tray))
        return kTrayBadIndex;
    TrayItem *item = &context->trays[tray];

    SInt32 codes[kTrayPaperCount];
    if (!context->loopBack) {
        /* A disabled tray is answered without a query and leaves the status as it starts. */
        SInt32 status = 0;
        OSStatus result = TrUtilGetTrayMIBStatusArgument(context, tray, &status, session);
        if (result == kPDECoreSNMPNoAnswer)
            return result;
        if (result == noErr && (status & kTrayStatusRefusedMask) != 0)
            return kTrayRefused;
        for (SInt32 p = 0; p < kTrayPaperCount; p++) {
            codes[p] = -1;
            const char *oid = item->slots[p + 1].oid;
            if (!context->specs[p + 1].hasOID || oid == NULL)
                continue;
            SInt32 buffer[kPDECoreMibBufferSize / sizeof(SInt32)] = {0};
            result = PDECoreGetMibValue(PDECoreGetContextArgument(session), kPDECoreMibTypeInteger, oid, buffer);
            if (result == kPDECoreSNMPNoAnswer)
                return result;
            if (result == noErr)
                codes[p] = buffer[0];
        }
    } else {
        if (context->dispEnable)
            Logging("[Tray-Mib-Debug]Debug mode(read from plist data)\n");
        memcpy(codes, context->debugValues, sizeof codes);
    }
    if (context->dispEnable)
        Logging("[Tray-Mib-Debug]MediaType = %d,MediaColor = %d,MediaHole = %d,MediaWeight = %d,SecondSide = %d\n",
                (int)codes[0], (int)codes[1], (int)codes[2], (int)codes[3], (int)codes[4]);

    Boolean any = false;
    for (SInt32 p = 0; p < kTrayPaperCount; p++)
        any = any || codes[p] >= 0;
    if (!any)
        return kTrayNothingRead;

    for (SInt32 slot = kTraySlotType; slot < kTraySlotCount; slot++) {
        const TrayPropertySpec *spec = &context->specs[slot];
        CFStringRef key = NULL;
        if (spec->hasOption &&
            TrUtilFindOptionKey(spec, codes[0], codes[1], codes[2], codes[3], codes[4], &key, context->dispEnable))
            SetSlotValue(&item->slots[slot], key);
    }
    return noErr;
}

/* TrUtilFindOptionKey() - the best key-table row for the printer's codes (see header). */
Boolean TrUtilFindOptionKey(const TrayPropertySpec *spec, SInt32 type, SInt32 colour, SInt32 hole, SInt32 weight,
                            SInt32 secondSide, CFStringRef *key, Boolean debug)
{
    if (spec == NULL || !spec->hasOption)
        return false;
    const SInt32 printer[kTrayPaperCount] = {type, colour, hole, weight, secondSide};
    SInt32 best = kTrayNoScore;
    CFStringRef found = NULL;
    Boolean result = false;
    for (SInt32 i = 0; i < spec->rowCount; i++) {
        const TrayKeyRow *row = &spec->rows[i];
        SInt32 score = 0;
        for (SInt32 p = 0; p < kTrayPaperCount; p++) {
            if (row->codes[p] == printer[p])
                score++;
            else if (row->codes[p] >= 0)
                score--;
        }
        /* Strictly greater: among rows of the same score the first one stays. */
        if (score > best) {
            best = score;
            result = PPDUIOptionKeyToIndex(spec->option, row->key) >= 0;
            found = result ? PPDUIOptionIndexToKey(spec->option, PPDUIOptionKeyToIndex(spec->option, row->key)) : NULL;
            if (debug)
                Logging("[Tray-Mib-Debug]found %@(MatchNum = %d)\n", found, (int)score);
        }
    }
    if (key != NULL)
        *key = found;
    if (debug)
        Logging("[Tray-Mib-Debug]----------found Option >>>%@<<<----------\n", found);
    return result;
}

/* ---- stored forms ----------------------------------------------------------------------- */

/*
 * TrUtilSaveContext() - mode 1: the current tray and its paper, and every tray's entry; mode
 * 2: the entries of trays 1 to n-1 while the save flag is set. Both write the save flag; without
 * entries to write "TrayListSetting" is removed. Entries keep the keys they had that are not
 * written. Returns 1, or 0 for an invalid current tray or NULL arguments.
 */
int TrUtilSaveContext(const TrayOptionContext *context, CFMutableDictionaryRef dictionary, SInt32 where)
{
    if (context == NULL || dictionary == NULL || !ValidTray(context, context->currentTray))
        return 0;
    SInt32 first = 0, last = -1;
    if (where == kTraySaveModel) {
        CFDictionarySetValue(dictionary, kTrayInputSlotKey, context->trays[context->currentTray].key);
        WriteTrayEntry(context, context->currentTray, dictionary);
        first = 0;
        last = context->trayCount - 1;
    } else if (where == kTraySaveUser && context->saveFlag) {
        first = 1;
        last = context->trayCount - 1;
    }
    CFDictionarySetValue(dictionary, kTrayListSaveConfigKey, context->saveFlag ? CFSTR("True") : CFSTR("False"));
    if (last < first) {
        CFDictionaryRemoveValue(dictionary, kTrayListSettingKey);
        return 1;
    }

    CFDictionaryRef old =
        (CFDictionaryRef)CFDictionaryGetValueWithType(dictionary, kTrayListSettingKey, kCFUtilTypeDictionary);
    CFMutableDictionaryRef list = old != NULL ? CFDictionaryCreateMutableCopy(NULL, 0, old)
                                              : CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                          &kCFTypeDictionaryValueCallBacks);
    if (list == NULL)
        return 1;
    for (SInt32 tray = first; tray <= last; tray++) {
        CFStringRef trayKey = context->trays[tray].key;
        if (trayKey == NULL)
            continue;
        CFDictionaryRef oldEntry =
            (CFDictionaryRef)CFDictionaryGetValueWithType(list, trayKey, kCFUtilTypeDictionary);
        CFMutableDictionaryRef entry = oldEntry != NULL ? CFDictionaryCreateMutableCopy(NULL, 0, oldEntry)
                                                        : CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                                    &kCFTypeDictionaryValueCallBacks);
        if (entry == NULL)
            continue;
        WriteTrayEntry(context, tray, entry);
        CFDictionarySetValue(list, trayKey, entry);
        CFRelease(entry);
    }
    CFDictionarySetValue(dictionary, kTrayListSettingKey, list);
    CFRelease(list);
    return 1;
}

/*
 * TrUtilLoadContext() - the save flag from a non-empty "TrayListSaveConfig"; mode 1: the
 * current tray from "QVInputSlot" (the PPD default when absent, 0 when unknown) and every
 * tray's entry; mode 2: the entries of trays 1 to n-1 while the save flag is set. A stored key
 * that names no choice gives the option's default. Returns 1, 0 for NULL arguments.
 */
int TrUtilLoadContext(TrayOptionContext *context, CFDictionaryRef dictionary, SInt32 where)
{
    if (context == NULL || dictionary == NULL)
        return 0;
    CFStringRef config =
        (CFStringRef)CFDictionaryGetValueWithType(dictionary, kTrayListSaveConfigKey, kCFUtilTypeString);
    if (!CFStringIsEmpty(config))
        context->saveFlag = CFStringEqualTo(config, CFSTR("True"), false);

    SInt32 first;
    if (where == kTraySaveModel) {
        const PPDUIOption *slots = context->specs[kTraySlotName].option;
        CFStringRef current =
            (CFStringRef)CFDictionaryGetValueWithType(dictionary, kTrayInputSlotKey, kCFUtilTypeString);
        SInt32 index = current != NULL ? PPDUIOptionKeyToIndex(slots, current) : PPDUIOptionGetDefaultIndex(slots);
        context->currentTray = index < 0 ? 0 : index;
        first = 0;
    } else if (where == kTraySaveUser && context->saveFlag) {
        first = 1;
    } else {
        return 1;
    }

    CFDictionaryRef list =
        (CFDictionaryRef)CFDictionaryGetValueWithType(dictionary, kTrayListSettingKey, kCFUtilTypeDictionary);
    for (SInt32 tray = first; list != NULL && tray < context->trayCount; tray++) {
        CFDictionaryRef entry =
            (CFDictionaryRef)CFDictionaryGetValueWithType(list, context->trays[tray].key, kCFUtilTypeDictionary);
        if (entry != NULL)
            ReadTrayEntry(context, tray, entry);
    }
    return 1;
}

/* MyCFDictionaryGetIntValue() - a number or a string's leading integer, -1 otherwise. */
SInt32 MyCFDictionaryGetIntValue(CFDictionaryRef dictionary, CFStringRef key)
{
    CFTypeRef value = CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeAny);
    if (CFTypeIsValid(value, CFNumberGetTypeID())) {
        SInt32 number = -1;
        return CFNumberGetValue((CFNumberRef)value, kCFNumberSInt32Type, &number) ? number : -1;
    }
    if (CFTypeIsValid(value, CFStringGetTypeID())) {
        char text[64] = {0};
        CFStringGetCString((CFStringRef)value, text, sizeof text, kCFStringEncodingUTF8);
        return str2num(text);
    }
    return -1;
}

/* ---- diagnostic hooks ------------------------------------------------------------------- */

void TrUtilDumpOption(const TrayPropertySpec *spec)
{
    (void)spec;
}

void TrUtilDumpKeyItem(const TrayKeyRow *row)
{
    (void)row;
}

void TrUtilDumpListItem(const TrayItem *item)
{
    (void)item;
}

void TrUtilDumpSpec(const TrayPropertySpec *spec)
{
    (void)spec;
}

void TrUtilDumpContext(const TrayOptionContext *context)
{
    (void)context;
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* A Boolean, or a number (non-zero is true), under key; fallback otherwise. */
static Boolean ReadBoolean(CFDictionaryRef dictionary, CFStringRef key, Boolean fallback)
{
    CFTypeRef value = CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeAny);
    if (CFTypeIsValid(value, CFBooleanGetTypeID()))
        return CFBooleanGetValue((CFBooleanRef)value);
    if (CFTypeIsValid(value, CFNumberGetTypeID())) {
        SInt32 number = 0;
        CFNumberGetValue((CFNumberRef)value, kCFNumberSInt32Type, &number);
        return number != 0;
    }
    return fallback;
}

/* Whether the tray index names a tray of the list. */
static Boolean ValidTray(const TrayOptionContext *context, SInt32 tray)
{
    return context != NULL && tray >= 0 && tray < context->trayCount && context->trays != NULL;
}

/* The slot's value := value (retained), the old one released. */
static void SetSlotValue(TrayPropertySlot *slot, CFStringRef value)
{
    if (value != NULL)
        CFRetain(value);
    if (slot->value != NULL)
        CFRelease(slot->value);
    slot->value = value;
}

/* The tray's five paper values into entry, each only for an option the PPD has. */
static void WriteTrayEntry(const TrayOptionContext *context, SInt32 tray, CFMutableDictionaryRef entry)
{
    for (SInt32 slot = kTraySlotType; slot < kTraySlotCount; slot++) {
        CFStringRef value = context->trays[tray].slots[slot].value;
        if (context->specs[slot].hasOption && value != NULL)
            CFDictionarySetValue(entry, kTrayProperties[slot].option, value);
    }
}

/* The tray's paper values from entry: the choice with the stored key, else the default. */
static void ReadTrayEntry(TrayOptionContext *context, SInt32 tray, CFDictionaryRef entry)
{
    for (SInt32 slot = kTraySlotType; slot < kTraySlotCount; slot++) {
        const TrayPropertySpec *spec = &context->specs[slot];
        CFStringRef stored =
            (CFStringRef)CFDictionaryGetValueWithType(entry, kTrayProperties[slot].option, kCFUtilTypeString);
        if (stored == NULL || !spec->hasOption)
            continue;
        SInt32 index = PPDUIOptionKeyToIndex(spec->option, stored);
        CFStringRef choice = index >= 0 ? PPDUIOptionIndexToKey(spec->option, index) : PPDUIOptionGetDefaultKey(spec->option);
        SetSlotValue(&context->trays[tray].slots[slot], choice);
    }
}
