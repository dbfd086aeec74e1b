/*
 * PDECoreMib.cpp - installable-option detection by MIB rules.
 *
 * The expression machine here is the one of conditional values with the MIB differences: the
 * accumulator starts false, a condition is tested only when its index is read, "IDENT_AND"
 * and "IDENT_OR" keep the operand, the list has no token limit, and every step can be written
 * to the diagnostic log. It has its own loop because of the per-step log and the tests made
 * as they are read.
 */
#include "PDECoreMib.h"

#include "PDECoreCFUtil.h"
#include "PDECoreConditions.h"
#include "PDECoreControlData.h"
#include "PDECoreIcon.h"
#include "PDECoreIdentifiers.h"
#include "PDECoreLogging.h"
#include "PDECorePlugin.h"
#include "PDECoreSNMP.h"
#include "PDECoreUTF8.h"
#include "PDECoreWait.h"
#include "PDEControlData.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

/* Longest label of a log line ("[1234]", "GET 12"), with the NUL. */
#define kMibLogLabelSize 16

MibOidRecord *pstMibOidTbl[kDeviceViewMaxInstallableOptions];

static OSStatus ReadRecord(CFDictionaryRef entry, const char *keyword, MibOidRecord **outRecord);
static Boolean ReadItem(CFDictionaryRef dictionary, MibOidItem *item, std::vector<SInt32> &oidTypes);
static void ReadCondition(CFDictionaryRef dictionary, MibOidCondition *condition, std::vector<SInt32> &oidTypes);
static SInt32 *ReadTokens(CFArrayRef list, SInt32 *count);
static SInt32 ReadToken(CFStringRef token);
static Boolean ReadASCII(CFTypeRef text, char *buffer, size_t size);
static void FreeRecord(MibOidRecord *record);
static const MibOidRecord *FindRecord(CFStringRef keyword);
static void SetStatusText(DeviceViewState *state, CFStringRef key);
static void SetStatusIcon(DeviceViewState *state, CFStringRef icon, OSType iconType);
static void RedrawList(DeviceViewState *state);

/* ---- the rule table ------------------------------------------------------------------------ */

/*
 * DeviceViewCreateMibOidTable() - one record per installable option from "PrinterInfo" /
 * "MIB", in the option's slot. Returns 0, -1, -50 or -108.
 */
OSStatus DeviceViewCreateMibOidTable(DeviceViewState *state)
{
    if (state == NULL)
        return paramErr;
    DeviceViewReleaseMibOidTable();
    CFDictionaryRef mib =
        (CFDictionaryRef)CFDictionaryGetValueWithType(state->printerInfo, kMibKey, kCFUtilTypeDictionary);
    if (mib == NULL)
        return -1;

    SInt32 count = iNumOfInstallableOptionKeys;
    if (count > kDeviceViewMaxInstallableOptions)
        count = kDeviceViewMaxInstallableOptions;
    for (SInt32 i = 0; i < count; i++) {
        CFStringRef keyword = CFStringCreateWithCString(NULL, pstInstallableOptionKeys[i], kCFStringEncodingUTF8);
        CFDictionaryRef entry =
            keyword != NULL ? (CFDictionaryRef)CFDictionaryGetValueWithType(mib, keyword, kCFUtilTypeDictionary)
                            : NULL;
        if (keyword != NULL)
            CFRelease(keyword);
        if (entry == NULL)
            return -1;
        OSStatus status = ReadRecord(entry, pstInstallableOptionKeys[i], &pstMibOidTbl[i]);
        if (status != noErr) {
            DeviceViewReleaseMibOidTable();
            return status;
        }
    }
    return noErr;
}

/*
 * DeviceViewReleaseMibOidTable() - frees every record with everything it owns.
 */
void DeviceViewReleaseMibOidTable(void)
{
    for (SInt32 i = 0; i < kDeviceViewMaxInstallableOptions; i++) {
        FreeRecord(pstMibOidTbl[i]);
        pstMibOidTbl[i] = NULL;
    }
}

/* ---- access check and refresh -------------------------------------------------------------- */

/*
 * DeviceViewEnableToAccess() - LPD or mDNS queue, sysObjectID answered, model check passed.
 */
Boolean DeviceViewEnableToAccess(DeviceViewState *state)
{
    if (state == NULL)
        return false;
    PDECoreContext *context = PDECoreGetContextArgument(state->session);
    if (context == NULL)
        return false;
    SInt32 type = GetConnectionType(state->session);
    if (type != kPDECoreConnectionLPD && type != kPDECoreConnectionMDNS)
        return false;
    UInt8 buffer[kPDECoreMibBufferSize];
    memset(buffer, 0, sizeof buffer);
    if (PDECoreGetMibValue(context, kPDECoreMibTypeObjectID, kPDECoreMibSystemObjectID, buffer) != noErr)
        return false;
    return PDECoreCheckMibPrinterModel(context);
}

/*
 * DeviceViewRefreshOptionInfo() - detects every row's option and shows the outcome. Returns 0
 * or -50.
 */
OSStatus DeviceViewRefreshOptionInfo(DeviceViewState *state)
{
    if (state == NULL)
        return paramErr;
    WindowRef wait = WaitMessageStart(state->window);

    if (pOptData == NULL || iNumOfInstallableOptionKeys <= 0) {
        SetStatusText(state, NULL);
        SetStatusIcon(state, NULL, 0);
    } else {
        PDECoreContext *context = PDECoreGetContextArgument(state->session);
        Boolean failed = false;
        Boolean mismatch = false;
        for (SInt32 i = 0; i < iNumOfInstallableOptionKeys; i++) {
            InstallableOptionData *row = &pOptData[i];
            row->mismatch = 0;
            if (row->detected != NULL)
                CFRelease(row->detected);
            row->detected = NULL;
            if (row->keyword == NULL)
                continue;

            CFStringRef result = NULL;
            const MibOidRecord *record = FindRecord(row->keyword);
            if (record == NULL) {
                /* An option without rules matches its own setting. */
                if (row->current != NULL)
                    result = (CFStringRef)CFRetain(row->current);
            } else {
                DeviceViewDetectOption(context, record, &result);
            }

            if (row->current == NULL || result == NULL) {
                failed = true;
            } else {
                row->detected = (CFStringRef)CFRetain(result);
                if (!CFStringEqualTo(result, row->current, true)) {
                    row->mismatch = 1;
                    mismatch = true;
                }
            }
            if (result != NULL)
                CFRelease(result);
        }

        if (failed) {
            DeviceViewClearDetectedValues();
            SetStatusText(state, kMibCantGetInformationKey);
            SetStatusIcon(state, kMibFailureIcon, kMibFailureIconType);
            if (state->controls[kDeviceViewRefreshButton].control != NULL)
                DisableControl(state->controls[kDeviceViewRefreshButton].control);
        } else if (mismatch) {
            SetStatusText(state, kMibMismatchKey);
            SetStatusIcon(state, kMibMismatchIcon, kMibMismatchIconType);
        } else {
            SetStatusText(state, NULL);
            SetStatusIcon(state, NULL, 0);
        }
    }

    RedrawList(state);
    WaitMessageEnd(wait);
    return noErr;
}

/*
 * DeviceViewDetectOption() - the record's objects, then its first candidate that holds.
 * Returns 0 or the failing request's status; *name owned by the caller.
 */
OSStatus DeviceViewDetectOption(PDECoreContext *context, const MibOidRecord *record, CFStringRef *name)
{
    if (name != NULL)
        *name = NULL;
    if (record == NULL || name == NULL)
        return paramErr;

    std::vector<MibOidValue> values((size_t)(record->oidCount > 0 ? record->oidCount : 0));
    if (record->dispEnable)
        Logging(record->loopBackEnable ? "Mib Conditions2nd: Get [%s] Option(From plist)-----------------\n"
                                       : "Mib Conditions2nd: Get [%s] Option(From printer)---------------\n",
                record->keyword);

    for (SInt32 e = 0; e < record->oidCount; e++) {
        const MibOidEntry *entry = &record->oids[e];
        MibOidValue *value = &values[(size_t)e];
        Boolean isString = entry->valueType == kMibValueTypeString;
        UInt8 buffer[kPDECoreMibBufferSize];
        memset(buffer, 0, sizeof buffer);
        OSStatus status = PDECoreGetMibValue(context, isString ? kPDECoreMibTypeOctetString : kPDECoreMibTypeInteger,
                                             entry->oid, buffer);
        if (record->loopBackEnable) {
            /* The answer is ignored; values beyond the list read as 0, and a string entry sees
             * the number's decimal text. */
            SInt32 debug = e < record->debugValueCount ? record->debugValues[e] : 0;
            value->number = debug;
            snprintf(value->string, sizeof value->string, "%d", (int)debug);
            continue;
        }
        if (status == kPDECoreSNMPNoSuchName)
            continue; /* an object the printer does not know reads as 0 or "" */
        if (status != noErr)
            return status;
        if (isString) {
            memcpy(value->string, buffer, sizeof value->string - 1);
            value->string[sizeof value->string - 1] = '\0';
        } else {
            SInt32 number = 0;
            memcpy(&number, buffer, sizeof number);
            value->number = number;
        }
    }

    for (SInt32 i = 0; i < record->itemCount; i++) {
        if (DeviceViewMibItemHolds(record, i, values.data(), (SInt32)values.size())) {
            if (record->dispEnable)
                Logging("Mib Conditions2nd: (%s) --------------------------\n", record->items[i].name);
            *name = CFStringCreateWithCString(NULL, record->items[i].name, kCFStringEncodingASCII);
            return *name != NULL ? noErr : memFullErr;
        }
    }
    return noErr;
}

/* ---- the expression ------------------------------------------------------------------------ */

/*
 * DeviceViewMibItemHolds() - the candidate's expression over the values. Returns its result.
 */
Boolean DeviceViewMibItemHolds(const MibOidRecord *record, SInt32 itemIndex, const MibOidValue *values,
                               SInt32 valueCount)
{
    if (record == NULL || itemIndex < 0 || itemIndex >= record->itemCount)
        return false;
    const MibOidItem *item = &record->items[itemIndex];
    Boolean log = record->dispEnable != 0;
    Boolean accumulator = false;
    Boolean operand = false;
    Boolean loadNext = true;
    Boolean stack[kMibStackSize];
    SInt32 depth = 0;

    for (SInt32 i = 0; i < item->tokenCount; i++) {
        SInt32 token = item->tokens[i];
        const char *arrow = "";
        if (token == IDENT_NONE)
            break;
        if (token >= 0 && token < kMibMaxConditionIndex) {
            Boolean flag = token < item->conditionCount &&
                           DeviceViewJudgementSingleCondition(&item->conditions[token], values, valueCount);
            if (loadNext) {
                accumulator = flag;
                loadNext = false;
                arrow = "<-";
            } else {
                operand = flag;
                arrow = "->";
            }
        } else if (token < kPDECoreIdentifierBase) {
            /* An index beyond the conditions, or a negative number, makes the candidate false. */
            if (log)
                MibLog(itemIndex, i, token, accumulator, operand, "");
            return false;
        } else {
            switch (token) {
            case IDENT_AND:
                accumulator = accumulator && operand;
                arrow = "<-";
                break;
            case IDENT_OR:
                accumulator = accumulator || operand;
                arrow = "<-";
                break;
            case IDENT_NOT:
                accumulator = !accumulator;
                arrow = "<-";
                break;
            case IDENT_PUSH:
                if (depth >= kMibStackSize) {
                    if (log)
                        MibLog(itemIndex, i, token, accumulator, operand, "");
                    return false;
                }
                stack[depth++] = accumulator;
                loadNext = true;
                arrow = "<-push";
                break;
            case IDENT_POP:
                if (depth > 0) {
                    operand = stack[--depth];
                    arrow = "<-pop";
                }
                break;
            default:
                break; /* other codes have no meaning in an expression */
            }
        }
        if (log)
            MibLog(itemIndex, i, token, accumulator, operand, arrow);
    }
    return accumulator;
}

/*
 * DeviceViewJudgementSingleCondition() - the condition against its entry's value.
 */
Boolean DeviceViewJudgementSingleCondition(const MibOidCondition *condition, const MibOidValue *values,
                                           SInt32 valueCount)
{
    if (condition == NULL || values == NULL || condition->oidEntry < 0 || condition->oidEntry >= valueCount)
        return false;
    const MibOidValue *value = &values[condition->oidEntry];
    Boolean isString = condition->valueType == kMibValueTypeString;
    if (isString && !condition->hasValueString)
        return false;

    switch (condition->operation) {
    case IDENT_AND:
        return ((UInt32)value->number & (UInt32)condition->value) != 0;
    case IDENT_OR:
        return value->number != 0 || condition->value != 0;
    case IDENT_EQU:
        return isString ? strcmp(condition->valueString, value->string) == 0 : condition->value == value->number;
    case IDENT_NEQU:
        return isString ? strcmp(condition->valueString, value->string) != 0 : condition->value != value->number;
    default:
        return false;
    }
}

/*
 * MibLog() - "Mib Conditions2nd:item%2d-%2d.%s [%s/%s] %s\n" to the diagnostic log.
 */
void MibLog(SInt32 item, SInt32 position, SInt32 code, Boolean accumulator, Boolean operand, const char *arrow)
{
    char label[kMibLogLabelSize];
    if (code < kPDECoreIdentifierBase)
        snprintf(label, sizeof label, "GET %2d", (int)code);
    else if (code == IDENT_AND)
        snprintf(label, sizeof label, "%-6s", "AND");
    else if (code == IDENT_OR)
        snprintf(label, sizeof label, "%-6s", "OR");
    else if (code == IDENT_PUSH)
        snprintf(label, sizeof label, "%-6s", "PUSH");
    else if (code == IDENT_POP)
        snprintf(label, sizeof label, "%-5s", "POP");
    else if (code == IDENT_NOT)
        snprintf(label, sizeof label, "%-5s", "NOT");
    else
        snprintf(label, sizeof label, "[%04d]", (int)code);
    Logging("Mib Conditions2nd:item%2d-%2d.%s [%s/%s] %s\n", (int)item, (int)position, label,
            accumulator ? "True " : "False", operand ? "True " : "False", arrow != NULL ? arrow : "");
}

/*
 * GetBooleanFromDictionary() - the Boolean under key, false otherwise.
 */
Boolean GetBooleanFromDictionary(CFDictionaryRef dictionary, CFStringRef key)
{
    CFBooleanRef value = (CFBooleanRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeBoolean);
    return value != NULL && CFBooleanGetValue(value);
}

/* ---- reading the rules --------------------------------------------------------------------- */

/* A new record from the option's dictionary (owned by the table). Returns 0 or -108. */
static OSStatus ReadRecord(CFDictionaryRef entry, const char *keyword, MibOidRecord **outRecord)
{
    MibOidRecord *record = (MibOidRecord *)calloc(1, sizeof(MibOidRecord));
    if (record == NULL)
        return memFullErr;
    /* Keywords longer than the record's field are cut; the calloc above keeps the NUL. */
    size_t length = strnlen(keyword, sizeof record->keyword - 1);
    memcpy(record->keyword, keyword, length);
    record->keyword[length] = '\0';
    record->enable = GetBooleanFromDictionary(entry, kMibEnableKey);
    *outRecord = record;
    if (!record->enable)
        return noErr;

    CFArrayRef oids = (CFArrayRef)CFDictionaryGetValueWithType(entry, kMibOIDKey, kCFUtilTypeArray);
    CFIndex oidCount = oids != NULL ? CFArrayGetCount(oids) : 0;
    std::vector<SInt32> oidTypes((size_t)oidCount, kMibValueTypeInteger);

    CFArrayRef items = (CFArrayRef)CFDictionaryGetValueWithType(entry, kMibItemKey, kCFUtilTypeArray);
    CFIndex itemCount = 0;
    while (items != NULL && itemCount < CFArrayGetCount(items) &&
           CFArrayGetValueAtIndexWithType(items, itemCount, kCFUtilTypeDictionary) != NULL)
        itemCount++; /* the first element that is not a dictionary ends the items */
    if (itemCount > 0) {
        record->items = (MibOidItem *)calloc((size_t)itemCount, sizeof(MibOidItem));
        if (record->items == NULL)
            return memFullErr;
        record->itemCount = (SInt32)itemCount;
        for (CFIndex i = 0; i < itemCount; i++) {
            CFDictionaryRef item = (CFDictionaryRef)CFArrayGetValueAtIndex(items, i);
            if (!ReadItem(item, &record->items[i], oidTypes))
                return memFullErr;
        }
    }

    if (oidCount > 0) {
        record->oids = (MibOidEntry *)calloc((size_t)oidCount, sizeof(MibOidEntry));
        if (record->oids == NULL)
            return memFullErr;
        record->oidCount = (SInt32)oidCount;
        for (CFIndex e = 0; e < oidCount; e++) {
            MibOidEntry *oid = &record->oids[e];
            oid->valueType = oidTypes[(size_t)e];
            CFStringRef text = (CFStringRef)CFArrayGetValueAtIndexWithType(oids, e, kCFUtilTypeString);
            std::string utf8;
            if (text != NULL && PDECoreGetUTF8String(text, utf8) && utf8.size() < sizeof oid->oid)
                memcpy(oid->oid, utf8.c_str(), utf8.size() + 1);
        }
    }

    CFDictionaryRef debug = (CFDictionaryRef)CFDictionaryGetValueWithType(entry, kMibDebugKey, kCFUtilTypeDictionary);
    if (debug != NULL) {
        CFArrayRef values = (CFArrayRef)CFDictionaryGetValueWithType(debug, kMibDebugValuesKey, kCFUtilTypeArray);
        CFIndex count = values != NULL ? CFArrayGetCount(values) : 0;
        if (count > 0) {
            record->debugValues = (SInt32 *)calloc((size_t)count, sizeof(SInt32));
            if (record->debugValues == NULL)
                return memFullErr;
            record->debugValueCount = (SInt32)count;
            for (CFIndex v = 0; v < count; v++)
                record->debugValues[v] = PDECoreConditionReadSInt32(CFArrayGetValueAtIndex(values, v));
        }
        record->dispEnable = GetBooleanFromDictionary(debug, kMibDispEnableKey);
        record->loopBackEnable = GetBooleanFromDictionary(debug, kMibLoopBackEnableKey);
    }
    return noErr;
}

/* Fills a candidate; notes the value type of the entries its conditions name. False when
 * memory is short. */
static Boolean ReadItem(CFDictionaryRef dictionary, MibOidItem *item, std::vector<SInt32> &oidTypes)
{
    ReadASCII(CFDictionaryGetValue(dictionary, kMibNameKey), item->name, sizeof item->name);

    CFArrayRef conditions = (CFArrayRef)CFDictionaryGetValueWithType(dictionary, kMibConditionsKey, kCFUtilTypeArray);
    CFIndex count = 0;
    while (conditions != NULL && count < CFArrayGetCount(conditions) &&
           CFArrayGetValueAtIndexWithType(conditions, count, kCFUtilTypeDictionary) != NULL)
        count++; /* the first element that is not a dictionary ends the conditions */
    if (count > 0) {
        item->conditions = (MibOidCondition *)calloc((size_t)count, sizeof(MibOidCondition));
        if (item->conditions == NULL)
            return false;
        item->conditionCount = (SInt32)count;
        for (CFIndex c = 0; c < count; c++)
            ReadCondition((CFDictionaryRef)CFArrayGetValueAtIndex(conditions, c), &item->conditions[c], oidTypes);
    }

    CFArrayRef list = (CFArrayRef)CFDictionaryGetValueWithType(dictionary, kMibConditions2ndKey, kCFUtilTypeArray);
    if (list != NULL && CFArrayGetCount(list) > 0) {
        item->tokens = ReadTokens(list, &item->tokenCount);
        if (item->tokens == NULL && item->tokenCount != 0)
            return false;
    }
    return true;
}

/* Fills one condition. */
static void ReadCondition(CFDictionaryRef dictionary, MibOidCondition *condition, std::vector<SInt32> &oidTypes)
{
    CFTypeRef entry = CFDictionaryGetValueWithType(dictionary, kMibOidEntryKey, kCFUtilTypeNumber);
    condition->oidEntry = entry != NULL ? PDECoreConditionReadSInt32(entry) : -1;
    CFStringRef operation = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kMibOperationKey, kCFUtilTypeString);
    condition->operation = PDECoreIdentifierCodeFromString(kIDENTIFYERS_dv, operation, kPDECoreIdentifierExact);
    CFStringRef type = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kMibValueTypeKey, kCFUtilTypeString);
    condition->valueType = CFStringEqualTo(type, kMibStringValueType, true) ? kMibValueTypeString : kMibValueTypeInteger;

    CFTypeRef value = CFDictionaryGetValue(dictionary, kMibValueKey);
    if (condition->valueType == kMibValueTypeString)
        condition->hasValueString = ReadASCII(value, condition->valueString, sizeof condition->valueString);
    else
        condition->value = PDECoreConditionReadSInt32(value);

    if (condition->oidEntry >= 0 && (size_t)condition->oidEntry < oidTypes.size())
        oidTypes[(size_t)condition->oidEntry] = condition->valueType;
}

/* The tokens of a "Conditions2nd" list up to its first element that is not a string (malloc,
 * owned by the caller); *count their number. NULL with *count 0 for an empty list, NULL with
 * the count when memory is short. */
static SInt32 *ReadTokens(CFArrayRef list, SInt32 *count)
{
    CFIndex n = 0;
    while (n < CFArrayGetCount(list) && CFArrayGetValueAtIndexWithType(list, n, kCFUtilTypeString) != NULL)
        n++;
    *count = (SInt32)n;
    if (n == 0)
        return NULL;
    SInt32 *tokens = (SInt32 *)calloc((size_t)n, sizeof(SInt32));
    if (tokens == NULL)
        return NULL;
    for (CFIndex i = 0; i < n; i++)
        tokens[i] = ReadToken((CFStringRef)CFArrayGetValueAtIndex(list, i));
    return tokens;
}

/* An identifier code (exact name), else the text's leading decimal number (0 without one). */
static SInt32 ReadToken(CFStringRef token)
{
    UInt32 code = PDECoreIdentifierCodeFromString(kIDENTIFYERS_dv, token, kPDECoreIdentifierExact);
    if (code != 0)
        return (SInt32)code;
    char text[kMibValueStringSize];
    CFIndex length = CFStringGetLength(token);
    CFIndex taken = length < (CFIndex)sizeof text - 1 ? length : (CFIndex)sizeof text - 1;
    CFIndex used = 0;
    CFStringGetBytes(token, CFRangeMake(0, taken), kCFStringEncodingASCII, '?', false, (UInt8 *)text,
                     (CFIndex)sizeof text - 1, &used);
    text[used] = '\0';
    return str2num(text);
}


/* A string that is ASCII and fits the buffer; true when copied, else the buffer is empty. */
static Boolean ReadASCII(CFTypeRef text, char *buffer, size_t size)
{
    buffer[0] = '\0';
    if (!CFTypeIsValid(text, CFStringGetTypeID()))
        return false;
    if (!CFStringGetCString((CFStringRef)text, buffer, (CFIndex)size, kCFStringEncodingASCII) ||
        (CFIndex)strlen(buffer) != CFStringGetLength((CFStringRef)text)) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

/* Frees a record and all it owns; NULL is ignored. */
static void FreeRecord(MibOidRecord *record)
{
    if (record == NULL)
        return;
    for (SInt32 i = 0; i < record->itemCount; i++) {
        free(record->items[i].conditions);
        free(record->items[i].tokens);
    }
    free(record->items);
    free(record->oids);
    free(record->debugValues);
    free(record);
}

/* ---- the refresh's helpers ----------------------------------------------------------------- */

/* The first enabled record among the options' slots whose keyword equals keyword exactly. */
static const MibOidRecord *FindRecord(CFStringRef keyword)
{
    std::string text;
    if (!PDECoreGetUTF8String(keyword, text))
        return NULL;
    SInt32 count = iNumOfInstallableOptionKeys;
    if (count > kDeviceViewMaxInstallableOptions)
        count = kDeviceViewMaxInstallableOptions;
    for (SInt32 i = 0; i < count; i++) {
        const MibOidRecord *record = pstMibOidTbl[i];
        if (record != NULL && record->enable && text == record->keyword)
            return record;
    }
    return NULL;
}

/* The status text 5021: the text of key in the strings table "Core", or empty for NULL. A key
 * the table lacks leaves the text as it was. */
static void SetStatusText(DeviceViewState *state, CFStringRef key)
{
    ControlRef control = state->controls[kDeviceViewStatusText].control;
    if (control == NULL)
        return;
    if (key == NULL) {
        SetStaticTextCFString(control, CFSTR(""), true);
        return;
    }
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef text = bundle != NULL ? CFBundleCopyLocalizedString(bundle, key, NULL, kMibStringsTable) : NULL;
    if (text != NULL && !CFStringEqualTo(text, key, true))
        SetStaticTextCFString(control, text, true);
    if (text != NULL)
        CFRelease(text);
}

/* The status icon 5022: the icon file of the driver's Icons folder, or hidden for NULL. */
static void SetStatusIcon(DeviceViewState *state, CFStringRef icon, OSType iconType)
{
    ControlRef control = state->controls[kDeviceViewStatusIcon].control;
    if (control == NULL)
        return;
    if (icon == NULL)
        HideControl(control);
    else
        PDECoreSetIconArgument(icon, control, iconType, state->session);
}

/* Asks the list for its rows' data again and redraws it. */
static void RedrawList(DeviceViewState *state)
{
    ControlRef list = state->controls[kDeviceViewList].control;
    if (list == NULL || iNumOfInstallableOptionKeys <= 0)
        return;
    DataBrowserItemID items[kDeviceViewMaxInstallableOptions];
    SInt32 count = iNumOfInstallableOptionKeys;
    if (count > kDeviceViewMaxInstallableOptions)
        count = kDeviceViewMaxInstallableOptions;
    for (SInt32 i = 0; i < count; i++)
        items[i] = (DataBrowserItemID)(i + 1);
    UpdateDataBrowserItems(list, kDataBrowserNoItem, (ItemCount)count, items, kDataBrowserItemNoProperty,
                           kDataBrowserItemNoProperty);
    Draw1Control(list);
}
