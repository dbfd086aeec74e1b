/*
 * ExpressionTests.cpp - the expression machine over condition flags, and the identifier table
 * it reads its codes from.
 */
#include <gtest/gtest.h>

#include "PDECoreConditions.h"
#include "PDECoreIdentifiers.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

/* A token: an identifier name of the table, else a decimal number. */
SInt32 Token(const std::string &text)
{
    // A name missing from the table gives code 0, so the text falls through to strtol. "5000"
    // becomes 5000 and "-1" becomes -1, but a misspelt identifier also becomes 0, which is the
    // index of condition 0, so check the spelling when adding cases.
    UInt32 code = PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, text.c_str(), kPDECoreIdentifierExact);
    return code != 0 ? (SInt32)code : (SInt32)strtol(text.c_str(), NULL, 10);
}

// One row of the table. The name becomes part of the test name, so it has to be unique and made of
// letters and digits.
struct ExpressionCase {
    const char *name;
    const char *flags; /* "1" or "0" per condition from index 0; the rest stay 0 */
    std::vector<std::string> tokens;
    bool result;
    // Rows that leave this out run under the standard rules.
    CSTExpressionRules rules = kCSTExpressionStandard;
};

/* n copies of a token. */
std::vector<std::string> Repeat(const std::string &token, size_t n, std::vector<std::string> tail = {})
{
    // The tail follows the n copies, so Repeat("IDENT_RPD", 59, {"IDENT_NOT"}) gives 60 tokens
    // with IDENT_NOT as the sixtieth.
    std::vector<std::string> list(n, token);
    list.insert(list.end(), tail.begin(), tail.end());
    return list;
}

// The values are positional. The first makes the result start false instead of with condition 0,
// and the last is the token limit, where 0 means no limit. With the middle two set, AND keeps its
// operand and NOT is ignored.
const CSTExpressionRules kTrayRules = {false, true, true, kCSTMaxTokens};
const CSTExpressionRules kUnlimited = {false, false, false, 0};
const CSTExpressionRules kStartFalse = {true, false, false, kCSTMaxTokens};

// The expected results fit a running result plus one operand. For AndResetsTheOperand with flags
// 01, index 0 loads false as the result and index 1 loads true as the operand; AND leaves false
// and clears the operand, so OR stays false. Under the tray rules the operand is still true and OR
// gives true. A number outside 0 to 29 but below 1000 makes the whole expression false, so NOT
// after 31 does not turn it true, while 1000 and 5000 are skipped. A thirty-first PUSH also makes
// it false.
const std::vector<ExpressionCase> kExpressionCases = {
    {"EmptyListIsCondition0True", "1", {}, true},
    {"EmptyListIsCondition0False", "0", {}, false},
    {"NoneAloneIsCondition0", "1", {"IDENT_NONE"}, true},
    {"NoneEndsTheList", "1", {"IDENT_NONE", "IDENT_NOT"}, true},
    {"OrChainFalse", "000", {"0", "1", "IDENT_OR", "2", "IDENT_OR", "IDENT_NONE"}, false},
    {"OrChainLast", "001", {"0", "1", "IDENT_OR", "2", "IDENT_OR", "IDENT_NONE"}, true},
    {"OrChainFirst", "100", {"0", "1", "IDENT_OR", "2", "IDENT_OR", "IDENT_NONE"}, true},
    /* (c2 and c3) or (c0 and c1) */
    {"PushPopFirstPair", "1100",
     {"0", "1", "IDENT_AND", "IDENT_PUSH", "2", "3", "IDENT_AND", "IDENT_POP", "IDENT_OR", "IDENT_NONE"}, true},
    {"PushPopSecondPair", "0111",
     {"0", "1", "IDENT_AND", "IDENT_PUSH", "2", "3", "IDENT_AND", "IDENT_POP", "IDENT_OR", "IDENT_NONE"}, true},
    {"PushPopNeitherPair", "1010",
     {"0", "1", "IDENT_AND", "IDENT_PUSH", "2", "3", "IDENT_AND", "IDENT_POP", "IDENT_OR", "IDENT_NONE"}, false},
    /* POP on an empty stack keeps the operand c1. */
    {"PopOnEmptyStackKeepsOperand", "01", {"0", "1", "IDENT_POP", "IDENT_OR"}, true},
    {"AndResetsTheOperand", "01", {"0", "1", "IDENT_AND", "IDENT_OR", "IDENT_NONE"}, false},
    {"TrayAndKeepsTheOperand", "01", {"0", "1", "IDENT_AND", "IDENT_OR", "IDENT_NONE"}, true, kTrayRules},
    {"Not", "0", {"IDENT_NOT", "IDENT_NONE"}, true},
    {"TrayIgnoresNot", "0", {"IDENT_NOT", "IDENT_NONE"}, false, kTrayRules},
    {"IndexBeyondConditionsReadsZero", "11", {"5", "IDENT_NONE"}, false},
    {"Index29IsTheLastFlag", "11", {"29", "IDENT_NOT"}, true},
    {"Index30IsFalse", "1", {"30"}, false},
    {"Index31IsFalse", "1", {"31", "IDENT_NOT"}, false},
    {"MinusOneIsFalse", "1", {"-1"}, false},
    {"Number999IsFalse", "1", {"999"}, false},
    {"IgnoredCodes", "1",
     {"IDENTIFIER_MIN", "IDENT_RPD", "IDENT_LPD", "IDENT_EQU", "IDENT_EMPTY", "M_OPE_VRCHG", "5000"}, true},
    {"SixtyTokensRead", "0", Repeat("IDENT_RPD", 59, {"IDENT_NOT"}), true},
    {"SixtyFirstTokenNotRead", "0", Repeat("IDENT_RPD", 60, {"IDENT_NOT"}), false},
    {"NoLimitReadsAll", "0", Repeat("IDENT_RPD", 60, {"IDENT_NOT"}), true, kUnlimited},
    {"ThirtyPushesFit", "1", Repeat("IDENT_PUSH", 30), true},
    {"ThirtyFirstPushIsFalse", "1", Repeat("IDENT_PUSH", 31), false},
    {"StartFalseIgnoresCondition0", "1", {}, false, kStartFalse},
    {"StartFalseLoadsFirstIndex", "01", {"1"}, true, kStartFalse},
};

class Expression : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(Expression, Evaluates)
{
    const ExpressionCase &c = GetParam();
    // Zeroing the whole array matters, because cases such as Index29IsTheLastFlag read flags that
    // their string does not give.
    Boolean flags[kCSTMaxConditions] = {};
    for (size_t i = 0; c.flags[i] != '\0' && i < kCSTMaxConditions; i++)
        flags[i] = c.flags[i] == '1';
    std::vector<SInt32> tokens;
    for (const std::string &t : c.tokens)
        tokens.push_back(Token(t));
    // For an empty list data() may be NULL, which is accepted with a count of 0 and leaves
    // condition 0 as the result.
    EXPECT_EQ(c.result, PDECoreEvaluateConditions2nd(flags, tokens.data(), (UInt32)tokens.size(), &c.rules));
}

// The generator turns the row's name into the test suffix, so a failure shows which row broke.
INSTANTIATE_TEST_SUITE_P(Conditions2nd, Expression, ::testing::ValuesIn(kExpressionCases),
                         [](const ::testing::TestParamInfo<ExpressionCase> &info) { return info.param.name; });

TEST(ExpressionArguments, NullInputIsFalse)
{
    // The initializer sets index 0 alone; the other flags are false.
    Boolean flags[kCSTMaxConditions] = {true};
    EXPECT_FALSE(PDECoreEvaluateConditions2nd(NULL, NULL, 0, NULL));
    // A count of 3 without a list is invalid input and gives false even though condition 0 is
    // true. NULL rules are accepted here and in the next call.
    EXPECT_FALSE(PDECoreEvaluateConditions2nd(flags, NULL, 3, NULL));
    EXPECT_TRUE(PDECoreEvaluateConditions2nd(flags, NULL, 0, NULL)); /* no list: condition 0 */
}

// The condition's value is fixed at 3 and is the left operand: IDENT_GRT with current 2 asks
// whether 3 > 2 and holds, with current 4 it does not. Swapping the operands would reverse each
// ordering test. Codes that are no comparison, such as IDENT_AND or 0, give false.
TEST(NumericTest, ConditionValueStandsOnTheLeft)
{
    const struct {
        UInt32 operation;
        SInt32 current;
        bool holds;
    } cases[] = {
        {IDENT_GRT, 2, true},    {IDENT_GRT, 3, false},    {IDENT_GRT, 4, false},
        {IDENT_LST, 4, true},    {IDENT_LST, 3, false},    {IDENT_LST, 2, false},
        {IDENT_GRTEQ, 3, true},  {IDENT_GRTEQ2, 3, true},  {IDENT_GRTEQ, 4, false},
        {IDENT_LSTEQ, 3, true},  {IDENT_LSTEQ2, 4, true},  {IDENT_LSTEQ2, 2, false},
        {IDENT_EQU, 3, true},    {IDENT_EQU, 2, false},    {IDENT_NEQU, 2, true},
        {IDENT_NEQU, 3, false},  {IDENT_EMPTY, 3, false},  {IDENT_AND, 3, false},
        {0, 3, false},
    };
    for (const auto &c : cases) {
        // The trace names the operation and current value, since a failed expectation in a loop
        // does not say which row it came from.
        SCOPED_TRACE(std::to_string(c.operation) + " " + std::to_string(c.current));
        EXPECT_EQ(c.holds, PDECoreConditionNumericTest(c.operation, 3, c.current));
    }
}

// IDENT_EMPTY looks at the current text and ignores the expected one, so it holds for "" against
// "Booklet" and fails for "x" against "". Ordering operations never hold for these texts, and a
// NULL current value is not equal to anything.
TEST(TextualTest, ExactComparison)
{
    const struct {
        UInt32 operation;
        const char *expected;
        CFStringRef current;
        bool holds;
    } cases[] = {
        {IDENT_EQU, "Booklet", CFSTR("Booklet"), true},
        {IDENT_EQU, "Booklet", CFSTR("booklet"), false},
        {IDENT_NEQU, "Booklet", CFSTR("booklet"), true},
        {IDENT_NEQU, "Booklet", CFSTR("Booklet"), false},
        {IDENT_EMPTY, "Booklet", CFSTR(""), true},
        {IDENT_EMPTY, "", CFSTR("x"), false},
        {IDENT_EQU, "", CFSTR(""), true},
        {IDENT_GRT, "a", CFSTR("b"), false},
        {IDENT_EQU, "Booklet", NULL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " " + std::to_string(c.operation));
        EXPECT_EQ(c.holds, PDECoreConditionTextualTest(c.operation, c.expected, c.current));
    }
}

// Codes 1000 to 1043 make 44 entries. The anchors pin chosen names to fixed numbers, so an entry
// inserted or removed in the middle shows up as a shift, which the round trip below could not
// notice by itself.
TEST(Identifiers, FortyFourNamesWithCodesFrom1000)
{
    const struct {
        const char *name;
        UInt32 code;
    } anchors[] = {
        {"IDENTIFIER_MIN", 1000}, {"IDENT_AND", 1003},   {"IDENT_EQU", 1005},
        {"IDENT_GRTEQ2", 1013},   {"IDENT_PUSH", 1016},  {"IDENT_NONE", 1020},
        {"MAIN_OPERATOR_MIN", 1022}, {"M_OPE_VRCHG", 1025}, {"O_OPE_GOUT", 1030},
        {"O_OPE_HINT", 1034},     {"kPDE_CONTROLTYPE_UNKNOWN", 1035}, {"kPDE_CONTROLTYPE_MAX", 1043},
    };
    for (const auto &a : anchors) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.code, PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, a.name, kPDECoreIdentifierExact));
        EXPECT_EQ(a.code, PDECoreIdentifierCodeFromName(kIDENTIFYERS_dv, a.name, kPDECoreIdentifierExact));
    }
    // Each code must give a name, the same one in both tables, and that name must lead back to the
    // code.
    for (UInt32 code = 1000; code <= 1043; code++) {
        const char *name = PDECoreIdentifierNameFromCode(kIDENTIFYERS1M, code);
        ASSERT_NE(nullptr, name);
        EXPECT_STREQ(name, PDECoreIdentifierNameFromCode(kIDENTIFYERS_dv, code));
        EXPECT_EQ(code, PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, name, kPDECoreIdentifierExact));
    }
    // The codes just below and just above the range have no name.
    EXPECT_EQ(nullptr, PDECoreIdentifierNameFromCode(kIDENTIFYERS1M, 999));
    EXPECT_EQ(nullptr, PDECoreIdentifierNameFromCode(kIDENTIFYERS1M, 1044));
    EXPECT_EQ(nullptr, PDECoreIdentifierNameFromCode(NULL, 1005));
}

// Matching covers the whole text even when case is ignored: a trailing space or the bare prefix
// "IDENT" finds nothing. Digits are not a name either, which lets Token() treat them as numbers.
TEST(Identifiers, LetterCaseMattersOnlyWhenExact)
{
    const struct {
        const char *name;
        UInt32 exact;
        UInt32 ignoringCase;
    } cases[] = {
        {"ident_equ", 0, 1005},
        {"Ident_Push", 0, 1016},
        {"KPDE_CONTROLTYPE_EDIT", 0, 1041},
        {"IDENT_EQU ", 0, 0},
        {"IDENT", 0, 0},
        {"", 0, 0},
        {"1005", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exact, PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, c.name, kPDECoreIdentifierExact));
        EXPECT_EQ(c.ignoringCase, PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, c.name, kPDECoreIdentifierIgnoreCase));
        // The same text goes through the CFString lookup, which must agree with the C string
        // lookup.
        CFStringRef s = CFStringCreateWithCString(NULL, c.name, kCFStringEncodingUTF8);
        EXPECT_EQ(c.ignoringCase, PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, s, kPDECoreIdentifierIgnoreCase));
        CFRelease(s);
    }
    EXPECT_EQ(0u, PDECoreIdentifierCodeFromName(kIDENTIFYERS1M, NULL, kPDECoreIdentifierExact));
    EXPECT_EQ(0u, PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, NULL, kPDECoreIdentifierExact));
    // A valid name followed by a non-ASCII character must not match by its leading part, nor may
    // an overlong text.
    EXPECT_EQ(0u, PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, CFSTR("IDENT_EQU\xC3\xA9"), kPDECoreIdentifierExact));
    EXPECT_EQ(0u, PDECoreIdentifierCodeFromString(kIDENTIFYERS1M, CFSTR("M_OPE_ABSTRACTION_CONDITION_AND_MORE_TEXT"),
                                                  kPDECoreIdentifierExact));
}

} // namespace
