/*
 * PDECoreCSTFile.h - the driver's rule file PDECustomize.CST.plist and the rule store made
 * from it, and the hint area of the core frame that the rule engine fills.
 *
 * The file holds one section per bundle ("Output", "Finishing", "Vividry", "Tray"); a section
 * is a dictionary of
 *   "CONDITIONS"     array of condition groups, each an array of {"FeatureName" string,
 *                    "FeatureItem" string, "FeatureValue" number, "wNextOp" identifier name}
 *   "CONDITIONS2ND"  array of expressions, each an array of strings: identifier names or
 *                    decimal condition indices
 *   "OPTION"         array of {"instruction" identifier name, "id" number}
 *   "CST"            array of rules {"instruction", "lpCondition", "lpCondition2nd", "lpOpt"
 *                    (optional), "NumCondition", "NumOpt", "iStepOfCondition2nd", "Object",
 *                    "Change"}; Object and Change have the four keys of a condition
 * Identifier names are compared without regard to letter case.
 *
 * The store keeps at most 100 groups of 20 conditions, 100 expressions of 200 tokens, 100
 * rules and 10 options; it owns every block it points to. A rule whose group, expression or
 * option index names nothing that was read is dropped like any other invalid rule; a dropped
 * rule ends the rule-file pass at its place. A rule has at most one option.
 */
#ifndef PDECORE_CSTFILE_H
#define PDECORE_CSTFILE_H

#include <Carbon/Carbon.h>

#include "PDECoreCST.h"

/* Limits of the rule store. */
#define kCSTHelpMaxGroups 100
#define kCSTHelpMaxGroupConditions 20
#define kCSTHelpMaxExpressions 100
#define kCSTHelpMaxExpressionTokens 200
#define kCSTHelpMaxRules 100
#define kCSTHelpMaxOptions 10
/* Bytes of an expression token that are read as a number. */
#define kCSTHelpTokenTextSize 32

/* Status of a section the store could not be made from. */
#define kCSTHelpBadSection (-50)

/* The hint icon's picture in the driver's Icons folder, and its icon type. */
#define kCSTHintIconName CFSTR("Hint.icns")
#define kCSTHintIconType 'ICNC'

/* Keys of the rule file. */
#define kCSTFileConditionsKey CFSTR("CONDITIONS")
#define kCSTFileConditions2ndKey CFSTR("CONDITIONS2ND")
#define kCSTFileOptionKey CFSTR("OPTION")
#define kCSTFileRulesKey CFSTR("CST")

/* The rule store of one context: counts and pointers by region. */
typedef struct CSTHelpTable {
    UInt32 groupCount;
    UInt32 groupConditionCount[kCSTHelpMaxGroups];
    CSTFeature *conditions[kCSTHelpMaxGroups][kCSTHelpMaxGroupConditions];
    UInt32 expressionCount;
    UInt32 expressionTokenCount[kCSTHelpMaxExpressions];
    SInt32 tokens[kCSTHelpMaxExpressions][kCSTHelpMaxExpressionTokens];
    UInt32 ruleCount;
    CSTRule *rules[kCSTHelpMaxRules];
    UInt32 optionCount;
    CSTOption *options[kCSTHelpMaxOptions];
} CSTHelpTable;

/*
 * PDECoreCreateCSTHelpTableArgument() - loads the bundle's section of the rule file into a new
 * store of the session's context (an earlier store is deleted first). Returns 0, also when
 * there is no file or section (no store then) or memory is short; -50 when the section is not
 * a dictionary or lacks a non-empty "CONDITIONS", "CONDITIONS2ND" or "CST" (the store then
 * holds only the end rule).
 */
OSStatus PDECoreCreateCSTHelpTableArgument(PMPrintSession session);
/* Frees the context's store and every block in it, and clears the pointer. Returns 0. */
OSStatus PDECoreDeleteCSTHelpTableArgument(PMPrintSession session);
/* The context's store (borrowed) or NULL. */
CSTHelpTable *PDECoreGetCSTHelpTablePtrArgument(PMPrintSession session);
/* The entry under the bundle's name in the rule file read afresh (any type; the caller
 * releases it), or NULL without file, context or entry. */
CFTypeRef PDECoreCreateCustomDictionaryArgument(PMPrintSession session);
/* Reads "CST" of the section into the session's store. Returns 0 or -50. */
OSStatus iCreateCstTableArgument(CFDictionaryRef section, PMPrintSession session);

/*
 * CSTHelpTableCreateFromSection() - a new store from a section (owned; free it with
 * CSTHelpTableDelete). *status := 0 or -50 as PDECoreCreateCSTHelpTableArgument returns.
 * NULL when memory is short or section is NULL.
 */
CSTHelpTable *CSTHelpTableCreateFromSection(CFTypeRef section, OSStatus *status);
/* Frees the store and every block it points to; NULL is ignored. */
void CSTHelpTableDelete(CSTHelpTable *table);
/* The stored rule at slot r (borrowed), NULL for an empty slot or r outside 0-99. */
const CSTRule *CSTHelpTableGetRule(const CSTHelpTable *table, SInt32 r);
/* Condition c of group g (borrowed), NULL for an empty slot or indices outside the group. */
const CSTFeature *CSTHelpTableGetCondition(const CSTHelpTable *table, SInt32 g, SInt32 c);

/*
 * bMatchConditionWithPlistArgument() - whether a stored rule's conditions hold: the first
 * min(NumCondition, 30) slots of its group, combined by its expression. A rule that uses more
 * conditions than its group holds, or meets an empty slot, does not match.
 */
Boolean bMatchConditionWithPlistArgument(const CSTRule *rule, const CSTHelpTable *store, const CSTPassArguments *pass);

/*
 * PDECoreCSTHelpDisplayArgument() - with a text: the frame's hint icon shows "Hint.icns" and
 * the hint text gets the text (not redrawn) and is shown; without a text and with hide, both
 * are hidden; without a text and without hide nothing happens. Returns 0.
 */
OSStatus PDECoreCSTHelpDisplayArgument(CFStringRef text, PMPrintSession session, Boolean hide);

#endif /* PDECORE_CSTFILE_H */
