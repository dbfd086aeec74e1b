/*
 * PDECoreConditions.cpp - the expression machine, condition values and tests, the conditional
 * selector and the paper name of the page format.
 */
#include "PDECoreConditions.h"
#include "PDECoreCFUtil.h"
#include "PDECoreContext.h"
#include "PDECoreUTF8.h"
#include "PDECustomPPD.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

const CSTExpressionRules kCSTExpressionStandard = {false, false, false, kCSTMaxTokens};

/* The setting whose string value is the paper of the page format. */
static const char kPageSizeName[] = "PageSize";

static bool ConditionsHoldsWithoutValue(const char *name, UInt32 operation, SInt32 value);
static void ConditionsReadText(CFTypeRef text, char buffer[kCSTTextSize]);
static void ConditionsReadCondition(CFDictionaryRef dictionary, CSTSelectorCondition *condition);
static SInt32 ConditionsReadToken(CFStringRef token);
static CFStringRef ConditionsRetain(CFStringRef string);
static CFStringRef ConditionsCopyPPDSelection(PMPrintSession session, const char *name);

/* ---- expression machine ---------------------------------------------------------------- */

/* Runs a postfix token list over the condition flags. */
Boolean PDECoreEvaluateConditions2nd(const Boolean flags[kCSTMaxConditions], const SInt32 *tokens,
                                     UInt32 tokenCount, const CSTExpressionRules *rules)
{
    if (flags == NULL || (tokens == NULL && tokenCount > 0))
        return false;
    if (rules == NULL)
        rules = &kCSTExpressionStandard;
    bool accumulator = rules->startFalse ? false : flags[0] != 0;
    bool operand = false;
    bool loadNext = true;
    bool stack[kCSTStackSize];
    UInt32 depth = 0;

    UInt32 count = tokenCount;
    if (rules->maxTokens != 0 && count > rules->maxTokens)
        count = rules->maxTokens;
    for (UInt32 i = 0; i < count; i++) {
        SInt32 token = tokens[i];
        if (token == IDENT_NONE)
            break;
        if (token >= 0 && token < kCSTMaxConditions) {
            if (loadNext) {
                accumulator = flags[token] != 0;
                loadNext = false;
            } else {
                operand = flags[token] != 0;
            }
            continue;
        }
        /* An index beyond the flags, or a negative number, names no condition. */
        if (token < kPDECoreIdentifierBase)
            return false;
        switch (token) {
        case IDENT_AND:
            accumulator = accumulator && operand;
            if (!rules->keepOperand)
                operand = false;
            break;
        case IDENT_OR:
            accumulator = accumulator || operand;
            if (!rules->keepOperand)
                operand = false;
            break;
        case IDENT_PUSH:
            if (depth >= kCSTStackSize)
                return false;
            stack[depth++] = accumulator;
            loadNext = true;
            break;
        case IDENT_POP:
            if (depth > 0)
                operand = stack[--depth];
            break;
        case IDENT_NOT:
            if (!rules->ignoreNot)
                accumulator = !accumulator;
            break;
        default:
            break;
        }
    }
    return accumulator;
}

/* ---- condition tests ------------------------------------------------------------------- */

/* The condition's constant compared with the current number. */
Boolean PDECoreConditionNumericTest(UInt32 operation, SInt32 conditionValue, SInt32 current)
{
    switch (operation) {
    case IDENT_EQU:
        return conditionValue == current;
    case IDENT_NEQU:
        return conditionValue != current;
    case IDENT_GRT:
        return conditionValue > current;
    case IDENT_LST:
        return conditionValue < current;
    case IDENT_GRTEQ:
    case IDENT_GRTEQ2:
        return conditionValue >= current;
    case IDENT_LSTEQ:
    case IDENT_LSTEQ2:
        return conditionValue <= current;
    default:
        return false;
    }
}

/* The current string compared with the condition's string, exactly. */
Boolean PDECoreConditionTextualTest(UInt32 operation, const char *expected, CFStringRef current)
{
    if (expected == NULL || !CFTypeIsValid(current, CFStringGetTypeID()))
        return false;
    if (operation == IDENT_EMPTY)
        return CFStringGetLength(current) == 0;
    if (operation != IDENT_EQU && operation != IDENT_NEQU)
        return false;
    std::string text;
    bool equal = PDECoreGetUTF8String(current, text) && text == expected;
    return operation == IDENT_EQU ? equal : !equal;
}

/* The setting from the print-settings ticket, else the page-format ticket. */
Boolean PDECoreGetConditionTicketValue(PMPrintSession session, const char *name, SInt32 *value)
{
    SInt32 number = -1;
    bool found = name != NULL &&
                 (PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(session, name, &number) == noErr ||
                  PDECustomGetJobTicketSInt32DictPMPageFormatRef(session, name, &number) == noErr);
    if (!found)
        number = -1;
    if (value != NULL)
        *value = number;
    return found;
}

/* The model dictionary's string, the paper name or the PPD selection (owned). */
CFStringRef PDECoreCopyConditionString(PMPrintSession session, const char *name)
{
    if (name == NULL)
        return NULL;
    CFStringRef key = CFStringCreateWithCString(NULL, name, kCFStringEncodingUTF8);
    if (key == NULL)
        return NULL;
    CFStringRef stored = NULL;
    bool found = PDECustomGetJobTicketPPDDict(session, key, &stored) == noErr && stored != NULL;
    CFRelease(key);
    if (found)
        return ConditionsRetain(stored);
    return PDECoreCopyConditionFallbackString(session, name);
}

/* The paper name for "PageSize", else the PPD selection (owned). */
CFStringRef PDECoreCopyConditionFallbackString(PMPrintSession session, const char *name)
{
    if (name == NULL)
        return NULL;
    if (strcmp(name, kPageSizeName) == 0) {
        /* The paper name is the last source asked for "PageSize". */
        Boolean owned = false;
        CFStringRef paper = GetPaperNameByStandardTicketArgument(&owned, session);
        return owned ? paper : ConditionsRetain(paper);
    }
    return ConditionsCopyPPDSelection(session, name);
}

/* Tests one condition against the current value of its setting. */
Boolean PDECoreConditionHolds(PMPrintSession session, const char *name, UInt32 operation, SInt32 value,
                              const char *string)
{
    if (name == NULL)
        return false;
    SInt32 current = -1;
    if (PDECoreGetConditionTicketValue(session, name, &current))
        return PDECoreConditionNumericTest(operation, value, current);
    if (value != kCSTStringCondition)
        return ConditionsHoldsWithoutValue(name, operation, value);
    CFStringRef text = PDECoreCopyConditionString(session, name);
    if (text == NULL)
        return ConditionsHoldsWithoutValue(name, operation, value);
    bool holds = PDECoreConditionTextualTest(operation, string != NULL ? string : "", text);
    CFRelease(text);
    return holds;
}

/* ---- conditional items ----------------------------------------------------------------- */

/* Parses one item dictionary into a working copy. */
Boolean CSTSelectorItemRead(CFDictionaryRef dictionary, CSTSelectorItem *item)
{
    if (item == NULL)
        return false;
    memset(item, 0, sizeof *item);
    if (!CFTypeIsValid(dictionary, CFDictionaryGetTypeID()))
        return false;

    CFArrayRef conditions = (CFArrayRef)CFDictionaryGetValueWithType(dictionary, kCSTItemConditionsKey,
                                                                     kCFUtilTypeArray);
    if (conditions != NULL) {
        item->value = PDECoreConditionReadSInt32(CFDictionaryGetValue(dictionary, kCSTItemValueKey));
        item->string = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kCSTItemStringKey, kCFUtilTypeString);
        CFIndex count = CFArrayGetCount(conditions);
        item->conditionCount = (UInt32)(count > (CFIndex)UINT32_MAX ? UINT32_MAX : count);
        /* Only the conditions that have a flag are kept; an item with more is never selected. */
        UInt32 kept = item->conditionCount < kCSTMaxConditions ? item->conditionCount : kCSTMaxConditions;
        if (kept > 0) {
            item->conditions = (CSTSelectorCondition *)calloc(kept, sizeof(CSTSelectorCondition));
            if (item->conditions == NULL) {
                CSTSelectorItemClear(item);
                return false;
            }
        }
        for (UInt32 i = 0; i < kept; i++) {
            CFTypeRef element = CFArrayGetValueAtIndex(conditions, (CFIndex)i);
            if (!CFTypeIsValid(element, CFDictionaryGetTypeID()))
                break;
            ConditionsReadCondition((CFDictionaryRef)element, &item->conditions[i]);
        }
    }

    CFArrayRef list = (CFArrayRef)CFDictionaryGetValueWithType(dictionary, kCSTItemConditions2ndKey,
                                                               kCFUtilTypeArray);
    CFIndex length = list != NULL ? CFArrayGetCount(list) : 0;
    UInt32 wanted = (UInt32)(length < kCSTMaxTokens ? length : kCSTMaxTokens);
    if (wanted > 0) {
        item->tokens = (SInt32 *)calloc(wanted, sizeof(SInt32));
        if (item->tokens == NULL) {
            CSTSelectorItemClear(item);
            return false;
        }
    }
    for (UInt32 i = 0; i < wanted; i++) {
        CFTypeRef element = CFArrayGetValueAtIndex(list, (CFIndex)i);
        if (!CFTypeIsValid(element, CFStringGetTypeID()))
            break;
        item->tokens[i] = ConditionsReadToken((CFStringRef)element);
        item->tokenCount = i + 1;
    }
    return true;
}

/* Frees the working copy's arrays. */
void CSTSelectorItemClear(CSTSelectorItem *item)
{
    if (item == NULL)
        return;
    free(item->conditions);
    free(item->tokens);
    memset(item, 0, sizeof *item);
}

/* Tests the item's conditions and runs its expression. */
Boolean CSTSelectorItemHolds(const CSTSelectorItem *item, PMPrintSession session)
{
    if (item == NULL || item->conditionCount > kCSTMaxConditions)
        return false;
    Boolean flags[kCSTMaxConditions];
    memset(flags, 0, sizeof flags);
    for (UInt32 i = 0; i < item->conditionCount && item->conditions != NULL; i++) {
        const CSTSelectorCondition *c = &item->conditions[i];
        /* A condition left empty by a malformed element never holds. */
        if (c->operation == 0)
            continue;
        flags[i] = PDECoreConditionHolds(session, c->name, c->operation, c->value, c->string);
    }
    return PDECoreEvaluateConditions2nd(flags, item->tokens, item->tokenCount, &kCSTExpressionStandard);
}

/* The first item of the array whose conditions hold. */
Boolean MyCSTItemConditionsArrayGetTrayIndex(CFArrayRef items, PMPrintSession session, CFStringRef *string,
                                             SInt32 *value)
{
    if (!CFTypeIsValid(items, CFArrayGetTypeID()))
        return false;
    for (CFIndex i = 0, n = CFArrayGetCount(items); i < n; i++) {
        CSTSelectorItem item;
        if (!CSTSelectorItemRead((CFDictionaryRef)CFArrayGetValueAtIndex(items, i), &item))
            break;
        bool holds = CSTSelectorItemHolds(&item, session);
        if (holds) {
            if (string != NULL)
                *string = item.string;
            if (value != NULL)
                *value = item.value;
        }
        CSTSelectorItemClear(&item);
        if (holds)
            break;
    }
    return true;
}

/* ---- paper name ------------------------------------------------------------------------ */

/* The page format's paper as a "PageSize" choice keyword. */
CFStringRef GetPaperNameByStandardTicketArgument(Boolean *owned, PMPrintSession session)
{
    if (owned == NULL)
        return NULL;
    *owned = false;
    if (PDECoreGetContextArgument(session) == NULL)
        return NULL;
    CFStringRef paperName = NULL;
    Boolean created = false;
    PMRect rect;
    SInt32 orientation = 0;
    if (GetDocumentPaperName(session, &paperName, &created) != noErr || paperName == NULL)
        return NULL;
    if (GetDocumentPaperRect(session, &rect) != noErr || GetDocumentOrientation(session, &orientation) != noErr) {
        if (created)
            CFRelease(paperName);
        return NULL;
    }

    /* The same record the paper view builds at its set-up: the session PPD's "PageSize". */
    ppd_file_t *ppd = NULL;
    (void)GetPPDReference(session, &ppd);
    PPDUIOption pageSize;
    bool haveRecord = SetupPPDUIOption(&pageSize, ppd, kPPDPageSizeKeyword);

    CFStringRef result = NULL;
    bool resultOwned = false;
    CFStringRef matched = NULL;
    if (haveRecord && PPDPaperSizeFindAdjustedPMRect(&pageSize, &rect, orientation, &matched)) {
        result = ConditionsRetain(matched);
        resultOwned = true;
    } else if (IsCustomPaperSizeWithinRange(session, &rect, orientation)) {
        result = paperName;
        resultOwned = created;
        created = false;
    } else if (haveRecord) {
        result = ConditionsRetain(PPDUIOptionGetDefaultKey(&pageSize));
        resultOwned = true;
    }
    if (created)
        CFRelease(paperName);

    if (IsDocumentUseFitToPage(session)) {
        CFStringRef destination = NULL;
        if (GetDestinationPaperName(session, &destination) == noErr && destination != NULL) {
            if (resultOwned && result != NULL)
                CFRelease(result);
            CFStringRef key = haveRecord ? PPDUIOptionAliasToKey(&pageSize, destination) : NULL;
            result = key != NULL ? ConditionsRetain(key) : destination;
            resultOwned = key != NULL;
        }
    }
    if (haveRecord)
        ClearPPDUIOption(&pageSize);
    *owned = resultOwned && result != NULL;
    return result;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* A condition whose setting has no current value: the built-in ticket default gives the
 * numeric test, else only "IDENT_EMPTY" holds. */
static bool ConditionsHoldsWithoutValue(const char *name, UInt32 operation, SInt32 value)
{
    SInt32 fallback = -1;
    if (bGetPMTicketDefault(name, &fallback))
        return PDECoreConditionNumericTest(operation, value, fallback);
    return operation == IDENT_EMPTY;
}

/* A number as a signed 32-bit whole number; 0 for anything else (a fraction, a value out of
 * range, another type, NULL). */
SInt32 PDECoreConditionReadSInt32(CFTypeRef number)
{
    if (!CFTypeIsValid(number, CFNumberGetTypeID()))
        return 0;
    if (CFNumberIsFloatType((CFNumberRef)number)) {
        double d = 0;
        if (!CFNumberGetValue((CFNumberRef)number, kCFNumberDoubleType, &d) || !isfinite(d) || floor(d) != d ||
            d < (double)INT32_MIN || d > (double)INT32_MAX)
            return 0;
        return (SInt32)d;
    }
    SInt64 wide = 0;
    if (!CFNumberGetValue((CFNumberRef)number, kCFNumberSInt64Type, &wide) || wide < INT32_MIN || wide > INT32_MAX)
        return 0;
    return (SInt32)wide;
}

/* A string as ASCII of at most 255 characters; empty for anything else. */
static void ConditionsReadText(CFTypeRef text, char buffer[kCSTTextSize])
{
    buffer[0] = '\0';
    if (!CFTypeIsValid(text, CFStringGetTypeID()))
        return;
    if (!CFStringGetCString((CFStringRef)text, buffer, kCSTTextSize, kCFStringEncodingASCII) ||
        (CFIndex)strlen(buffer) != CFStringGetLength((CFStringRef)text))
        buffer[0] = '\0';
}

/* Fills a condition from its dictionary. */
static void ConditionsReadCondition(CFDictionaryRef dictionary, CSTSelectorCondition *condition)
{
    ConditionsReadText(CFDictionaryGetValue(dictionary, kCSTConditionNameKey), condition->name);
    ConditionsReadText(CFDictionaryGetValue(dictionary, kCSTItemStringKey), condition->string);
    condition->value = PDECoreConditionReadSInt32(CFDictionaryGetValue(dictionary, kCSTItemValueKey));
    CFStringRef operation =
        (CFStringRef)CFDictionaryGetValueWithType(dictionary, kCSTConditionOperationKey, kCFUtilTypeString);
    condition->operation = PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, operation, kPDECoreIdentifierExact);
}

/* A token: an identifier code for a name of the table (exact), else the leading decimal
 * number of the text (0 without one). */
static SInt32 ConditionsReadToken(CFStringRef token)
{
    UInt32 code = PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, token, kPDECoreIdentifierExact);
    if (code != 0)
        return (SInt32)code;
    char text[kCSTTextSize];
    /* Only the leading number counts, so a longer text is read from its first part. */
    CFIndex length = CFStringGetLength(token);
    CFIndex used = 0;
    CFIndex taken = length < kCSTTextSize - 1 ? length : kCSTTextSize - 1;
    CFStringGetBytes(token, CFRangeMake(0, taken), kCFStringEncodingASCII, '?', false, (UInt8 *)text,
                     kCSTTextSize - 1, &used);
    text[used] = '\0';
    return str2num(text);
}

/* string retained for the caller, NULL for NULL. */
static CFStringRef ConditionsRetain(CFStringRef string)
{
    return string != NULL ? (CFStringRef)CFRetain(string) : NULL;
}

/* The keyword of the PPD option's marked choice, its default when none is marked (owned). */
static CFStringRef ConditionsCopyPPDSelection(PMPrintSession session, const char *name)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return NULL;
    PPDUIOptionTiny option;
    if (!SetupPPDUIOptionTiny(&option, ppd, name))
        return NULL;
    CFStringRef result = NULL;
    if (option.markedIndex >= 0 && option.markedIndex < option.itemCount)
        result = CFStringCreateWithCString(NULL, option.items[option.markedIndex].key, kCFStringEncodingUTF8);
    ClearPPDUIOptionTiny(&option);
    return result;
}
