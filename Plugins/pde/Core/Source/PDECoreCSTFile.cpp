/*
 * PDECoreCSTFile.cpp - reading the bundle's section of the rule file into the context's rule
 * store, the store's life, and the hint area of the core frame.
 *
 * Malformed entries are dropped or cut short, never reported: a condition that is not
 * complete discards its group, a missing "FeatureName" or "FeatureItem" ends the reading of
 * the groups, a non-string token ends its expression, an invalid option is skipped, and an
 * invalid rule leaves its slot empty (which ends the rule-file pass there). Every index a
 * rule holds is checked against what the store holds, so nothing is read outside a region.
 */
#include "PDECoreCSTFile.h"

#include "PDECoreCFUtil.h"
#include "PDECoreControlData.h"
#include "PDECoreContext.h"
#include "PDECoreIcon.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Keys of a condition, an option and a rule. */
#define kCSTFeatureNameKey CFSTR("FeatureName")
#define kCSTFeatureItemKey CFSTR("FeatureItem")
#define kCSTFeatureValueKey CFSTR("FeatureValue")
#define kCSTFeatureNextOpKey CFSTR("wNextOp")
#define kCSTInstructionKey CFSTR("instruction")
#define kCSTOptionIDKey CFSTR("id")
#define kCSTRuleConditionKey CFSTR("lpCondition")
#define kCSTRuleExpressionKey CFSTR("lpCondition2nd")
#define kCSTRuleOptionKey CFSTR("lpOpt")
#define kCSTRuleConditionCountKey CFSTR("NumCondition")
#define kCSTRuleOptionCountKey CFSTR("NumOpt")
#define kCSTRuleStepKey CFSTR("iStepOfCondition2nd")
#define kCSTRuleObjectKey CFSTR("Object")
#define kCSTRuleChangeKey CFSTR("Change")

/* Options a stored rule has at most: each option block holds one. */
#define kCSTStoredRuleMaxOptions 1

/* Range of "NumCondition" and "NumOpt": what the one byte they are kept in holds, read as
 * signed or unsigned. A rule with a count outside it is dropped rather than wrapped. */
#define kCSTRuleCountMin (-128)
#define kCSTRuleCountMax 255

static bool ReadConditions(CSTHelpTable *table, CFTypeRef groups);
static void DiscardGroup(CSTHelpTable *table, UInt32 group);
static bool ReadExpressions(CSTHelpTable *table, CFTypeRef expressions);
static void ReadOptions(CSTHelpTable *table, CFTypeRef options);
static bool ReadRules(CSTHelpTable *table, CFTypeRef rules);
static CSTRule *ReadRule(const CSTHelpTable *table, CFTypeRef element);
static bool ReadFeature(CFTypeRef dictionary, CSTFeature *feature);
static void CopyFeatureText(CFStringRef text, char field[kCSTFeatureTextSize]);
static bool ReadIdentifier(CFStringRef name, UInt32 *code);
static bool ReadNumber(CFDictionaryRef dictionary, CFStringRef key, SInt32 *value);
static SInt32 ReadToken(CFStringRef token);
static CFArrayRef NonEmptyArray(CFTypeRef object);
static CSTHelpTable *CreateEndRuleStore(void);

/* ---- loading --------------------------------------------------------------------------- */

/*
 * PDECoreCreateCSTHelpTableArgument() - the bundle's section of the rule file into a new store
 * of the context. Returns 0 (also without file, section or memory: no store then) or -50 (the
 * store holds only the end rule).
 */
OSStatus PDECoreCreateCSTHelpTableArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return noErr;
    CFTypeRef section = PDECoreCreateCustomDictionaryArgument(session);
    if (section == NULL)
        return noErr;
    PDECoreDeleteCSTHelpTableArgument(session);
    OSStatus status = noErr;
    context->ruleStore = CSTHelpTableCreateFromSection(section, &status);
    CFRelease(section);
    return context->ruleStore != NULL ? status : noErr;
}

/* PDECoreDeleteCSTHelpTableArgument() - frees the context's store. Returns 0. */
OSStatus PDECoreDeleteCSTHelpTableArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || context->ruleStore == NULL)
        return noErr;
    CSTHelpTableDelete(context->ruleStore);
    context->ruleStore = NULL;
    return noErr;
}

/* PDECoreGetCSTHelpTablePtrArgument() - the context's store (borrowed) or NULL. */
CSTHelpTable *PDECoreGetCSTHelpTablePtrArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? context->ruleStore : NULL;
}

/*
 * PDECoreCreateCustomDictionaryArgument() - reads the rule file from its fixed path and
 * returns the entry under the context's bundle name, retained for the caller; NULL without
 * context, file or entry.
 */
CFTypeRef PDECoreCreateCustomDictionaryArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || context->bundleName == NULL)
        return NULL;
    CFStringRef path = PDECoreCopyCSTPlistPathString();
    CFMutableDictionaryRef file = path != NULL ? MyPListCreateDictionaryMutableFromPath(path) : NULL;
    if (path != NULL)
        CFRelease(path);
    if (file == NULL)
        return NULL;
    CFTypeRef section = CFDictionaryGetValue(file, context->bundleName);
    if (section != NULL)
        CFRetain(section);
    CFRelease(file);
    return section;
}

/* iCreateCstTableArgument() - "CST" of the section into the session's store. Returns 0, or
 * -50 without a store or a non-empty "CST". */
OSStatus iCreateCstTableArgument(CFDictionaryRef section, PMPrintSession session)
{
    CSTHelpTable *table = PDECoreGetCSTHelpTablePtrArgument(session);
    if (table == NULL || !CFTypeIsValid(section, CFDictionaryGetTypeID()))
        return kCSTHelpBadSection;
    return ReadRules(table, CFDictionaryGetValue(section, kCSTFileRulesKey)) ? noErr : kCSTHelpBadSection;
}

/*
 * CSTHelpTableCreateFromSection() - a new store from a section: the condition groups, the
 * expressions, the options, then the rules. A section that is not a dictionary or lacks a
 * non-empty "CONDITIONS", "CONDITIONS2ND" or "CST" gives a store with only the end rule and
 * *status -50. NULL when memory is short.
 */
CSTHelpTable *CSTHelpTableCreateFromSection(CFTypeRef section, OSStatus *status)
{
    if (status != NULL)
        *status = noErr;
    if (section == NULL)
        return NULL;
    CSTHelpTable *table = (CSTHelpTable *)calloc(1, sizeof(CSTHelpTable));
    if (table == NULL)
        return NULL;
    bool good = CFTypeIsValid(section, CFDictionaryGetTypeID());
    CFDictionaryRef dictionary = (CFDictionaryRef)section;
    good = good && ReadConditions(table, CFDictionaryGetValue(dictionary, kCSTFileConditionsKey));
    good = good && ReadExpressions(table, CFDictionaryGetValue(dictionary, kCSTFileConditions2ndKey));
    if (good)
        ReadOptions(table, CFDictionaryGetValue(dictionary, kCSTFileOptionKey));
    good = good && ReadRules(table, CFDictionaryGetValue(dictionary, kCSTFileRulesKey));
    if (good)
        return table;

    CSTHelpTableDelete(table);
    if (status != NULL)
        *status = kCSTHelpBadSection;
    return CreateEndRuleStore();
}

/* CSTHelpTableDelete() - frees every block of the store and the store. */
void CSTHelpTableDelete(CSTHelpTable *table)
{
    if (table == NULL)
        return;
    for (UInt32 g = 0; g < kCSTHelpMaxGroups; g++) {
        for (UInt32 c = 0; c < kCSTHelpMaxGroupConditions; c++)
            free(table->conditions[g][c]);
    }
    for (UInt32 r = 0; r < kCSTHelpMaxRules; r++)
        free(table->rules[r]);
    for (UInt32 o = 0; o < kCSTHelpMaxOptions; o++)
        free(table->options[o]);
    free(table);
}

/* CSTHelpTableGetRule() - the rule at slot r (borrowed) or NULL. */
const CSTRule *CSTHelpTableGetRule(const CSTHelpTable *table, SInt32 r)
{
    if (table == NULL || r < 0 || r >= kCSTHelpMaxRules)
        return NULL;
    return table->rules[r];
}

/* CSTHelpTableGetCondition() - condition c of group g (borrowed) or NULL. */
const CSTFeature *CSTHelpTableGetCondition(const CSTHelpTable *table, SInt32 g, SInt32 c)
{
    if (table == NULL || g < 0 || g >= kCSTHelpMaxGroups || c < 0 || c >= kCSTHelpMaxGroupConditions)
        return NULL;
    return table->conditions[g][c];
}

/* ---- the hint area --------------------------------------------------------------------- */

/*
 * PDECoreCSTHelpDisplayArgument() - shows the hint icon and the text, or hides both (no text,
 * hide set). Returns 0.
 */
OSStatus PDECoreCSTHelpDisplayArgument(CFStringRef text, PMPrintSession session, Boolean hide)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return noErr;
    ControlRef icon = context->frame.hintIcon;
    ControlRef hint = context->frame.hintText;
    if (text != NULL) {
        if (icon != NULL)
            PDECoreSetIconArgument(kCSTHintIconName, icon, kCSTHintIconType, session);
        if (hint != NULL) {
            SetStaticTextCFString(hint, text, false);
            ShowControl(hint);
        }
    } else if (hide) {
        if (icon != NULL)
            HideControl(icon);
        if (hint != NULL)
            HideControl(hint);
    }
    return noErr;
}

/* ---- sections -------------------------------------------------------------------------- */

/*
 * ReadConditions() - the condition groups: at most 100 groups of at most 20 conditions, each
 * condition in a block of its own. False when "CONDITIONS" is not a non-empty array.
 */
static bool ReadConditions(CSTHelpTable *table, CFTypeRef groups)
{
    CFArrayRef array = NonEmptyArray(groups);
    if (array == NULL)
        return false;
    CFIndex count = CFArrayGetCount(array);
    table->groupCount = (UInt32)(count < kCSTHelpMaxGroups ? count : kCSTHelpMaxGroups);
    for (UInt32 g = 0; g < table->groupCount; g++) {
        CFArrayRef group = NonEmptyArray(CFArrayGetValueAtIndex(array, (CFIndex)g));
        if (group == NULL)
            continue;
        CFIndex n = CFArrayGetCount(group);
        table->groupConditionCount[g] = (UInt32)(n < kCSTHelpMaxGroupConditions ? n : kCSTHelpMaxGroupConditions);
        for (UInt32 c = 0; c < table->groupConditionCount[g]; c++) {
            CFTypeRef element = CFArrayGetValueAtIndex(group, (CFIndex)c);
            if (!CFTypeIsValid(element, CFDictionaryGetTypeID())) {
                DiscardGroup(table, g);
                break;
            }
            CFDictionaryRef condition = (CFDictionaryRef)element;
            CFStringRef item =
                (CFStringRef)CFDictionaryGetValueWithType(condition, kCSTFeatureItemKey, kCFUtilTypeString);
            CFStringRef name =
                (CFStringRef)CFDictionaryGetValueWithType(condition, kCSTFeatureNameKey, kCFUtilTypeString);
            /* An incomplete name or item ends the groups; what was read so far stays. */
            if (item == NULL || name == NULL)
                return true;
            CSTFeature *feature = (CSTFeature *)calloc(1, sizeof(CSTFeature));
            if (feature == NULL) {
                DiscardGroup(table, g);
                break;
            }
            table->conditions[g][c] = feature;
            CopyFeatureText(item, feature->FeatureItem);
            CopyFeatureText(name, feature->FeatureName);
            CFStringRef operation =
                (CFStringRef)CFDictionaryGetValueWithType(condition, kCSTFeatureNextOpKey, kCFUtilTypeString);
            if (!ReadNumber(condition, kCSTFeatureValueKey, &feature->FeatureValue) || operation == NULL ||
                !ReadIdentifier(operation, &feature->wNextOp)) {
                DiscardGroup(table, g);
                break;
            }
        }
    }
    return true;
}

/* DiscardGroup() - frees the group's condition blocks and clears its slots; its count stays. */
static void DiscardGroup(CSTHelpTable *table, UInt32 group)
{
    for (UInt32 c = 0; c < kCSTHelpMaxGroupConditions; c++) {
        free(table->conditions[group][c]);
        table->conditions[group][c] = NULL;
    }
}

/*
 * ReadExpressions() - at most 100 expressions of at most 200 tokens: identifier names (letter
 * case ignored) become codes, empty strings 0, other strings their leading decimal number; a
 * token that is not a string ends its expression. False when "CONDITIONS2ND" is not a
 * non-empty array.
 */
static bool ReadExpressions(CSTHelpTable *table, CFTypeRef expressions)
{
    CFArrayRef array = NonEmptyArray(expressions);
    if (array == NULL)
        return false;
    CFIndex count = CFArrayGetCount(array);
    table->expressionCount = (UInt32)(count < kCSTHelpMaxExpressions ? count : kCSTHelpMaxExpressions);
    for (UInt32 e = 0; e < table->expressionCount; e++) {
        CFArrayRef expression = NonEmptyArray(CFArrayGetValueAtIndex(array, (CFIndex)e));
        if (expression == NULL)
            continue;
        CFIndex n = CFArrayGetCount(expression);
        table->expressionTokenCount[e] =
            (UInt32)(n < kCSTHelpMaxExpressionTokens ? n : kCSTHelpMaxExpressionTokens);
        for (UInt32 t = 0; t < table->expressionTokenCount[e]; t++) {
            CFTypeRef token = CFArrayGetValueAtIndex(expression, (CFIndex)t);
            if (!CFTypeIsValid(token, CFStringGetTypeID()))
                break;
            table->tokens[e][t] = ReadToken((CFStringRef)token);
        }
    }
    return true;
}

/*
 * ReadOptions() - at most 10 options, each valid one in the next free slot. Without a
 * non-empty "OPTION" slot 0 holds the default grey-out option and the count stays 0.
 */
static void ReadOptions(CSTHelpTable *table, CFTypeRef options)
{
    CFArrayRef array = NonEmptyArray(options);
    if (array == NULL) {
        table->options[0] = (CSTOption *)calloc(1, sizeof(CSTOption));
        if (table->options[0] != NULL)
            table->options[0]->instruction = O_OPE_GOUT;
        return;
    }
    CFIndex count = CFArrayGetCount(array);
    table->optionCount = (UInt32)(count < kCSTHelpMaxOptions ? count : kCSTHelpMaxOptions);
    UInt32 slot = 0;
    for (UInt32 o = 0; o < table->optionCount; o++) {
        CFTypeRef element = CFArrayGetValueAtIndex(array, (CFIndex)o);
        if (!CFTypeIsValid(element, CFDictionaryGetTypeID()))
            continue;
        CFDictionaryRef dictionary = (CFDictionaryRef)element;
        CFStringRef instruction =
            (CFStringRef)CFDictionaryGetValueWithType(dictionary, kCSTInstructionKey, kCFUtilTypeString);
        CSTOption option = {0, 0};
        if (instruction == NULL || !ReadIdentifier(instruction, &option.instruction) ||
            !ReadNumber(dictionary, kCSTOptionIDKey, &option.id))
            continue;
        CSTOption *block = (CSTOption *)malloc(sizeof(CSTOption));
        if (block == NULL)
            continue;
        *block = option;
        table->options[slot++] = block;
    }
}

/* ReadRules() - at most 100 rules into their slots; an invalid rule leaves its slot empty.
 * False when "CST" is not a non-empty array. */
static bool ReadRules(CSTHelpTable *table, CFTypeRef rules)
{
    CFArrayRef array = NonEmptyArray(rules);
    if (array == NULL)
        return false;
    for (UInt32 r = 0; r < kCSTHelpMaxRules; r++) {
        free(table->rules[r]);
        table->rules[r] = NULL;
    }
    CFIndex count = CFArrayGetCount(array);
    table->ruleCount = (UInt32)(count < kCSTHelpMaxRules ? count : kCSTHelpMaxRules);
    for (UInt32 r = 0; r < table->ruleCount; r++)
        table->rules[r] = ReadRule(table, CFArrayGetValueAtIndex(array, (CFIndex)r));
    return true;
}

/*
 * ReadRule() - one rule in a new block (the store owns it), NULL when the element is invalid:
 * not a dictionary, a required key missing or of the wrong type, an unknown identifier name,
 * or an index that names no group, expression or option of the store.
 */
static CSTRule *ReadRule(const CSTHelpTable *table, CFTypeRef element)
{
    if (!CFTypeIsValid(element, CFDictionaryGetTypeID()))
        return NULL;
    CFDictionaryRef dictionary = (CFDictionaryRef)element;
    CSTRule *rule = (CSTRule *)calloc(1, sizeof(CSTRule));
    if (rule == NULL)
        return NULL;
    CFStringRef instruction =
        (CFStringRef)CFDictionaryGetValueWithType(dictionary, kCSTInstructionKey, kCFUtilTypeString);
    SInt32 expression = -1, conditionCount = 0, optionCount = 0, option = -1;
    bool hasOption = CFDictionaryGetValue(dictionary, kCSTRuleOptionKey) != NULL;
    bool good = ReadFeature(CFDictionaryGetValue(dictionary, kCSTRuleChangeKey), &rule->Change) &&
                instruction != NULL && ReadIdentifier(instruction, &rule->instruction) &&
                ReadNumber(dictionary, kCSTRuleStepKey, &rule->iStepOfCondition2nd) &&
                ReadNumber(dictionary, kCSTRuleConditionKey, &rule->lpCondition) &&
                ReadNumber(dictionary, kCSTRuleExpressionKey, &expression) &&
                ReadNumber(dictionary, kCSTRuleConditionCountKey, &conditionCount) &&
                ReadNumber(dictionary, kCSTRuleOptionCountKey, &optionCount) &&
                ReadFeature(CFDictionaryGetValue(dictionary, kCSTRuleObjectKey), &rule->Object) &&
                (!hasOption || ReadNumber(dictionary, kCSTRuleOptionKey, &option));
    /* Indices must name what the store holds; the counts are kept in one byte. */
    good = good && rule->lpCondition >= 0 && (UInt32)rule->lpCondition < table->groupCount;
    good = good && conditionCount >= kCSTRuleCountMin && conditionCount <= kCSTRuleCountMax;
    good = good && optionCount >= kCSTRuleCountMin && optionCount <= kCSTRuleCountMax;
    good = good && expression >= 0 && (UInt32)expression < table->expressionCount;
    good = good && (!hasOption || (option >= 0 && option < kCSTHelpMaxOptions && table->options[option] != NULL));
    if (!good) {
        free(rule);
        return NULL;
    }
    rule->NumCondition = (UInt32)conditionCount & 0xFF;
    rule->conditions = NULL;
    rule->Conditions2nd = table->tokens[expression];
    if (hasOption) {
        /* Each option block holds one option: a larger count would read past it. */
        SInt32 declared = (SInt8)(UInt8)((UInt32)optionCount & 0xFF);
        rule->NumOpt = declared > kCSTStoredRuleMaxOptions ? kCSTStoredRuleMaxOptions : (UInt32)optionCount & 0xFF;
        rule->options = table->options[option];
    } else {
        rule->NumOpt = 0;
        rule->options = NULL;
    }
    return rule;
}

/* ---- fields ---------------------------------------------------------------------------- */

/* ReadFeature() - an Object or Change: a dictionary with "FeatureItem" and "FeatureName"
 * strings, a "FeatureValue" number and a "wNextOp" string naming an identifier (or empty). */
static bool ReadFeature(CFTypeRef dictionary, CSTFeature *feature)
{
    if (!CFTypeIsValid(dictionary, CFDictionaryGetTypeID()))
        return false;
    CFDictionaryRef d = (CFDictionaryRef)dictionary;
    CFStringRef item = (CFStringRef)CFDictionaryGetValueWithType(d, kCSTFeatureItemKey, kCFUtilTypeString);
    CFStringRef name = (CFStringRef)CFDictionaryGetValueWithType(d, kCSTFeatureNameKey, kCFUtilTypeString);
    CFStringRef operation = (CFStringRef)CFDictionaryGetValueWithType(d, kCSTFeatureNextOpKey, kCFUtilTypeString);
    if (item == NULL || name == NULL || operation == NULL || !ReadNumber(d, kCSTFeatureValueKey, &feature->FeatureValue) ||
        !ReadIdentifier(operation, &feature->wNextOp))
        return false;
    CopyFeatureText(item, feature->FeatureItem);
    CopyFeatureText(name, feature->FeatureName);
    return true;
}

/* CopyFeatureText() - the text as UTF-8 when it fits 63 bytes; the field stays empty else. */
static void CopyFeatureText(CFStringRef text, char field[kCSTFeatureTextSize])
{
    field[0] = '\0';
    if (CFStringGetLength(text) == 0 ||
        !CFStringGetCString(text, field, kCSTFeatureTextSize, kCFStringEncodingUTF8) ||
        memchr(field, '\0', kCSTFeatureTextSize) == NULL)
        field[0] = '\0';
}

/* ReadIdentifier() - *code := the code of the name (letter case ignored), 0 for an empty
 * name. False for a non-empty name that is not an identifier. */
static bool ReadIdentifier(CFStringRef name, UInt32 *code)
{
    *code = 0;
    if (CFStringGetLength(name) == 0)
        return true;
    *code = PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, name, kPDECoreIdentifierIgnoreCase);
    return *code != 0;
}

/* ReadNumber() - the number under key as a signed 32-bit value; false when it is absent, not a
 * number, or outside the signed 32-bit range. */
static bool ReadNumber(CFDictionaryRef dictionary, CFStringRef key, SInt32 *value)
{
    CFNumberRef number = (CFNumberRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeNumber);
    if (number == NULL)
        return false;
    SInt64 wide = 0;
    CFNumberGetValue(number, kCFNumberSInt64Type, &wide); /* a larger one is clamped, a real cut */
    if (wide < INT32_MIN || wide > INT32_MAX)
        return false; /* read at full width: a number that does not fit must not wrap into range */
    *value = (SInt32)wide;
    return true;
}

/* ReadToken() - an identifier code, 0 for an empty string, else the leading decimal number of
 * the first 31 bytes. */
static SInt32 ReadToken(CFStringRef token)
{
    CFIndex length = CFStringGetLength(token);
    if (length == 0)
        return 0;
    UInt32 code = PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, token, kPDECoreIdentifierIgnoreCase);
    if (code != 0)
        return (SInt32)code;
    char text[kCSTHelpTokenTextSize];
    CFIndex used = 0;
    CFStringGetBytes(token, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, (UInt8 *)text,
                     kCSTHelpTokenTextSize - 1, &used);
    text[used] = '\0';
    return str2num(text);
}

/* The object as a non-empty array, else NULL. */
static CFArrayRef NonEmptyArray(CFTypeRef object)
{
    if (!CFTypeIsValid(object, CFArrayGetTypeID()) || CFArrayGetCount((CFArrayRef)object) == 0)
        return NULL;
    return (CFArrayRef)object;
}

/* A store whose only content is the end rule (its object's and change's mode "IDENT_NONE");
 * NULL when memory is short. */
static CSTHelpTable *CreateEndRuleStore(void)
{
    CSTHelpTable *table = (CSTHelpTable *)calloc(1, sizeof(CSTHelpTable));
    CSTRule *rule = table != NULL ? (CSTRule *)calloc(1, sizeof(CSTRule)) : NULL;
    if (rule == NULL) {
        free(table);
        return NULL;
    }
    rule->instruction = MAIN_OPERATOR_MIN;
    rule->Object.wNextOp = IDENT_NONE;
    rule->Change.wNextOp = IDENT_NONE;
    table->rules[0] = rule;
    table->ruleCount = 1;
    return table;
}
