/*
 * PDECoreConditions.h - conditional values: the expression machine that combines condition
 * results ("Conditions2nd"), the current value of a named setting with its comparison tests,
 * and the selector that picks the first item of a conditional array whose conditions hold.
 *
 * A conditional item array, as the customisation file gives it, is an array of dictionaries:
 *   "Value"          number   the item's numeric result (signed 32-bit; 0 when not a whole
 *                             32-bit number)
 *   "STRING"         string   the item's string result
 *   "Conditions"     array    of {"Name" string, "Operation" identifier name, "Value" number,
 *                             "STRING" string}; a "Value" of -1 makes a string condition
 *   "Conditions2nd"  array    of strings: identifier names or decimal condition indices, in
 *                             postfix order (the first index loads the accumulator, later ones
 *                             the operand, each operator follows its operand)
 * "Value" and "STRING" count only in an item that has a "Conditions" array.
 *
 * A setting's current value is looked for in this order; the first source that answers
 * decides whether the test is numeric or textual:
 *   1. the print-settings ticket, 2. the page-format ticket (each a number, or a Boolean as 0
 *   or 1): numeric test;
 *   3. a numeric condition (value other than -1): the built-in ticket defaults;
 *   4. a string condition: the model dictionary's string, for "PageSize" the paper name of the
 *   page format, else the PPD option's marked (else default) choice: textual test; with none of
 *   these the built-in ticket defaults as in 3.
 * Where no source answers, only "IDENT_EMPTY" holds.
 *
 * Limits: 30 condition flags, 60 tokens read, 30 stack entries, names of 255 characters. An
 * item with more than 30 conditions is never selected, and an expression that pushes a 31st
 * entry is false; nothing is read or written beyond the limits.
 */
#ifndef PDECORE_CONDITIONS_H
#define PDECORE_CONDITIONS_H

#include <Carbon/Carbon.h>

#include "PDECoreIdentifiers.h"

#define kCSTMaxConditions 30 /* condition flags of an expression (indices 0-29) */
#define kCSTMaxTokens 60     /* tokens an expression reads at most */
#define kCSTStackSize 30     /* entries of the expression stack */
#define kCSTTextSize 256     /* a condition's name or string: 255 characters and the NUL */

/* The condition value that marks a string condition. */
#define kCSTStringCondition (-1)

/* Keys of a conditional item and of its conditions. */
#define kCSTItemValueKey CFSTR("Value")
#define kCSTItemStringKey CFSTR("STRING")
#define kCSTItemConditionsKey CFSTR("Conditions")
#define kCSTItemConditions2ndKey CFSTR("Conditions2nd")
#define kCSTConditionNameKey CFSTR("Name")
#define kCSTConditionOperationKey CFSTR("Operation")

/* One condition of an item. */
typedef struct CSTSelectorCondition {
    char name[kCSTTextSize];   /* the setting's key, ASCII; empty when not ASCII or longer */
    UInt32 operation;          /* identifier code; 0 when absent or unknown */
    SInt32 value;              /* -1 marks a string condition */
    char string[kCSTTextSize]; /* ASCII, as the name */
} CSTSelectorCondition;

/* One parsed item (a working copy; CSTSelectorItemClear frees its arrays). */
typedef struct CSTSelectorItem {
    SInt32 value;                     /* "Value", 0 when absent or not a whole 32-bit number */
    CFStringRef string;               /* "STRING", borrowed from the item array, or NULL */
    UInt32 conditionCount;            /* the length of "Conditions" */
    CSTSelectorCondition *conditions; /* the first min(conditionCount, 30), owned */
    UInt32 tokenCount;                /* tokens read from "Conditions2nd" (at most 60) */
    SInt32 *tokens;                   /* identifier codes or condition indices, owned */
} CSTSelectorItem;

/* Differences of the expression machine between its users; kCSTExpressionStandard is the
 * machine of conditional arrays and of the rule engine. */
typedef struct CSTExpressionRules {
    Boolean startFalse;  /* the accumulator starts at 0, not at condition 0's flag */
    Boolean keepOperand; /* "IDENT_AND" and "IDENT_OR" leave the operand as it is */
    Boolean ignoreNot;   /* "IDENT_NOT" does nothing */
    UInt32 maxTokens;    /* tokens read at most; 0 reads the whole list */
} CSTExpressionRules;

extern const CSTExpressionRules kCSTExpressionStandard;

/*
 * PDECoreEvaluateConditions2nd() - runs a token list over the condition flags (indices 0-29)
 * with the machine's rules (NULL: kCSTExpressionStandard). Reading stops at "IDENT_NONE", at
 * the end of the list or after the rules' token limit. An index 0-29 loads the accumulator
 * (first after the start or a push) or the operand; any other number below 1000, negative ones
 * included, and a push beyond 30 entries make the result false; "IDENT_POP" on an empty stack
 * leaves the operand as it was; codes without a meaning here are ignored. Returns the
 * accumulator (false for NULL flags, or NULL tokens with a count).
 */
Boolean PDECoreEvaluateConditions2nd(const Boolean flags[kCSTMaxConditions], const SInt32 *tokens,
                                     UInt32 tokenCount, const CSTExpressionRules *rules);

/*
 * PDECoreConditionNumericTest() - whether the condition's constant V stands to the current
 * value x as the operation says: "IDENT_EQU" V = x, "IDENT_NEQU" V != x, "IDENT_GRT" V > x,
 * "IDENT_LST" V < x, "IDENT_GRTEQ"/"IDENT_GRTEQ2" V >= x, "IDENT_LSTEQ"/"IDENT_LSTEQ2" V <= x;
 * false for any other operation.
 */
Boolean PDECoreConditionNumericTest(UInt32 operation, SInt32 conditionValue, SInt32 current);

/*
 * PDECoreConditionTextualTest() - "IDENT_EQU": current equals expected (UTF-8) exactly;
 * "IDENT_NEQU": it differs; "IDENT_EMPTY": current is empty; false for other operations and
 * for a NULL current or expected.
 */
Boolean PDECoreConditionTextualTest(UInt32 operation, const char *expected, CFStringRef current);

/*
 * PDECoreGetConditionTicketValue() - the setting name (UTF-8) read from the print-settings
 * ticket, else the page-format ticket, as a number or a Boolean (0 or 1). True and *value set
 * when one of them holds it; false otherwise (*value then -1).
 */
Boolean PDECoreGetConditionTicketValue(PMPrintSession session, const char *name, SInt32 *value);

/*
 * PDECoreCopyConditionString() - the string value of a setting for a string condition: the
 * model dictionary's string under name (with its per-tray media-type fallback); when absent,
 * for "PageSize" exactly the paper name of the page format, otherwise the keyword of the PPD
 * option's marked choice (its default choice when none is marked). A new string the caller
 * releases, or NULL when none of these has one.
 */
CFStringRef PDECoreCopyConditionString(PMPrintSession session, const char *name);

/* The sources of PDECoreCopyConditionString after the model dictionary (paper name for
 * "PageSize", else the PPD selection), for a caller that knows the model dictionary has no
 * string under name. A new string the caller releases, or NULL. */
CFStringRef PDECoreCopyConditionFallbackString(PMPrintSession session, const char *name);

/*
 * PDECoreConditionHolds() - tests one condition against the setting's current value in the
 * source order above. Returns whether it holds; false for a NULL condition name.
 */
Boolean PDECoreConditionHolds(PMPrintSession session, const char *name, UInt32 operation, SInt32 value,
                              const char *string);

/*
 * CSTSelectorItemRead() - parses one conditional item dictionary into item (its earlier
 * contents are not read). A condition element that is not a dictionary ends the conditions
 * there (it and the ones after it stay empty and never hold); a "Conditions2nd" element that
 * is not a string ends the token list there. Returns false, with item empty, when dictionary
 * is not a dictionary or memory runs out.
 */
Boolean CSTSelectorItemRead(CFDictionaryRef dictionary, CSTSelectorItem *item);

/* CSTSelectorItemClear() - frees the item's arrays and leaves it empty; NULL is ignored. */
void CSTSelectorItemClear(CSTSelectorItem *item);

/*
 * CSTSelectorItemHolds() - whether the item's expression is true over its conditions tested
 * against the session's current settings. An item with more than 30 conditions never holds.
 */
Boolean CSTSelectorItemHolds(const CSTSelectorItem *item, PMPrintSession session);

/*
 * MyCSTItemConditionsArrayGetTrayIndex() - the conditional selector. Returns false, outputs
 * untouched, when items is NULL or not an array. Otherwise true; *string (borrowed from items,
 * may be NULL) and *value of the first item that holds are written to the places given
 * (either may be NULL); when no item holds both places keep what they held. An element that
 * is not a dictionary ends the array there.
 */
Boolean MyCSTItemConditionsArrayGetTrayIndex(CFArrayRef items, PMPrintSession session, CFStringRef *string,
                                             SInt32 *value);

/*
 * GetPaperNameByStandardTicketArgument() - the current paper as a "PageSize" choice keyword:
 * the choice whose size matches the page format's paper rectangle in its orientation; else the
 * page format's paper name when the rectangle lies within the PPD's custom size range; else
 * the "PageSize" default choice. From system version 0x1040, when the job is fitted to the
 * paper, the destination paper instead: the choice whose text equals its name, else the name.
 * NULL without a context for the session or when the page format cannot be read. *owned := 1
 * when the caller must release the result, else 0 (it is then borrowed from the ticket).
 */
CFStringRef GetPaperNameByStandardTicketArgument(Boolean *owned, PMPrintSession session);

/* A number as a signed 32-bit whole number; 0 for anything else (a fraction, a value out of
 * range, another type, NULL). */
SInt32 PDECoreConditionReadSInt32(CFTypeRef number);

#endif /* PDECORE_CONDITIONS_H */
