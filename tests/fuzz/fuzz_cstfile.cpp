/*
 * fuzz_cstfile.cpp - the rule-file reader on arbitrary property-list text: the input is read
 * as an XML property list, taken as a bundle's section and loaded into a rule store; then
 * every stored rule is matched, which walks its condition group and its expression.
 *
 * Invariants: the counts stay within the store's limits, every stored rule's group,
 * expression and option lie inside the store, a stored rule has at most one option, and a
 * failed load leaves only the end rule.
 */
#include "FuzzEntry.h"

#include <Carbon/Carbon.h>

#include "PDECoreCSTFile.h"

#include <string.h>

/* Largest input one run reads. */
#define kFuzzCSTMaxInput (256 * 1024)

static void CheckStore(const CSTHelpTable *table, OSStatus status)
{
    FUZZ_CHECK(status == noErr || status == kCSTHelpBadSection);
    FUZZ_CHECK(table->groupCount <= kCSTHelpMaxGroups);
    FUZZ_CHECK(table->expressionCount <= kCSTHelpMaxExpressions);
    FUZZ_CHECK(table->ruleCount <= kCSTHelpMaxRules);
    FUZZ_CHECK(table->optionCount <= kCSTHelpMaxOptions);
    for (UInt32 g = 0; g < kCSTHelpMaxGroups; g++)
        FUZZ_CHECK(table->groupConditionCount[g] <= kCSTHelpMaxGroupConditions);
    for (UInt32 e = 0; e < kCSTHelpMaxExpressions; e++)
        FUZZ_CHECK(table->expressionTokenCount[e] <= kCSTHelpMaxExpressionTokens);
    if (status != noErr) {
        FUZZ_CHECK(table->rules[0] != NULL && table->rules[0]->instruction == MAIN_OPERATOR_MIN);
        for (UInt32 r = 1; r < kCSTHelpMaxRules; r++)
            FUZZ_CHECK(table->rules[r] == NULL);
        return;
    }
    for (UInt32 r = 0; r < kCSTHelpMaxRules; r++) {
        const CSTRule *rule = table->rules[r];
        if (rule == NULL)
            continue;
        FUZZ_CHECK(r < table->ruleCount);
        FUZZ_CHECK(rule->lpCondition >= 0 && (UInt32)rule->lpCondition < table->groupCount);
        bool inTokens = false;
        for (UInt32 e = 0; e < table->expressionCount; e++)
            inTokens = inTokens || rule->Conditions2nd == table->tokens[e];
        FUZZ_CHECK(inTokens);
        FUZZ_CHECK((SInt8)(UInt8)(rule->NumOpt & 0xFF) <= 1);
        bool inOptions = rule->options == NULL;
        for (UInt32 o = 0; o < kCSTHelpMaxOptions; o++)
            inOptions = inOptions || (rule->options == table->options[o] && rule->options != NULL);
        FUZZ_CHECK(inOptions);
        FUZZ_CHECK(rule->NumCondition <= 0xFF);
        FUZZ_CHECK(memchr(rule->Object.FeatureName, '\0', kCSTFeatureTextSize) != NULL);
        FUZZ_CHECK(memchr(rule->Change.FeatureItem, '\0', kCSTFeatureTextSize) != NULL);
    }
}

PDE_FUZZ_ENTRY(FuzzCSTFile)
{
    if (size > kFuzzCSTMaxInput)
        return 0;
    CFDataRef bytes = CFDataCreate(NULL, data, (CFIndex)size);
    if (bytes == NULL)
        return 0;
    CFPropertyListRef section = CFPropertyListCreateWithData(NULL, bytes, kCFPropertyListImmutable, NULL, NULL);
    CFRelease(bytes);
    if (section == NULL)
        return 0;
    OSStatus status = 1;
    CSTHelpTable *table = CSTHelpTableCreateFromSection(section, &status);
    CFRelease(section);
    if (table == NULL)
        return 0;
    CheckStore(table, status);

    /* Matching without a session reads every condition slot and expression a rule names. */
    CSTValueCache cache = {NULL};
    CSTPassArguments pass = {NULL, 0, NULL, 0, NULL, NULL, 0, false, &cache};
    for (SInt32 r = 0; r < kCSTHelpMaxRules; r++) {
        const CSTRule *rule = CSTHelpTableGetRule(table, r);
        if (rule == NULL || rule->instruction == MAIN_OPERATOR_MIN)
            break;
        (void)bMatchConditionWithPlistArgument(rule, table, &pass);
    }
    CSTValueCacheRelease(&cache);
    CSTHelpTableDelete(table);
    return 0;
}
