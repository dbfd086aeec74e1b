/*
 * RuleFileTest.cpp - reading a bundle's section of the rule file into the rule store: the
 * store's limits, malformed conditions, expressions, options and rules, index checks, the
 * sections that make the load fail, the file on disk and the sample file of the driver.
 */
#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "ScratchRoot.h"
#include "CstBuilders.h"
#include "PDECoreCSTFile.h"
#include "PDECoreContext.h"
#include "PDECorePaths.h"

#include <string>
#include <vector>

using namespace cst;

namespace {

/* A store made from a section, deleted at the end. */
struct Store {
    // Takes over the caller's reference to the section, as the container builders do, and releases
    // it right after the load. Whatever a test reads later, such as a FeatureName, must therefore
    // be held by the rule store itself.
    explicit Store(CFTypeRef section)
    {
        table = CSTHelpTableCreateFromSection(section, &status);
        if (section != NULL)
            CFRelease(section);
    }
    // Runs on early exits too: a failed ASSERT returns from the test body, and the table is still
    // deleted.
    ~Store() { CSTHelpTableDelete(table); }
    // A copy would hold the same table pointer and delete it a second time.
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    CSTHelpTable *table = NULL;
    // Starts at a value other than noErr, so a load that never writes the status fails the checks
    // for it.
    OSStatus status = 1;
};

/* n groups of one string condition each. */
CFArrayRef Groups(size_t n)
{
    // Groups(2) gives group 0 with Key0 and group 1 with Key1, so n is the first group index that
    // is out of range.
    std::vector<CFTypeRef> groups;
    for (size_t i = 0; i < n; i++)
        groups.push_back(Array({Feature(("Key" + std::to_string(i)).c_str(), "On", -1, "IDENT_EQU")}));
    return Array(groups);
}

CFArrayRef OneExpression()
{
    // With a single expression, 0 is the one valid value for a rule's "lpCondition2nd".
    return Array({Strings({"0", "IDENT_NONE"})});
}

CFArrayRef OneRule()
{
    // Uses group 0, expression 0 and option 0, so it needs a section with at least one group and
    // one expression. Option 0 exists even without an "OPTION" part, because slot 0 then gets the
    // default grey-out.
    return Array({GrayOut("QVPunch", 0, 0, 1)});
}

// Tells whether the table is in the state a failed load leaves: an end rule in slot 0 with both
// modes IDENT_NONE, and nothing else loaded. The null checks come first, so a table without any
// rule gives false.
bool OnlyEndRule(const CSTHelpTable *table)
{
    if (table == NULL || table->rules[0] == NULL || table->rules[0]->instruction != MAIN_OPERATOR_MIN ||
        table->rules[0]->Object.wNextOp != IDENT_NONE || table->rules[0]->Change.wNextOp != IDENT_NONE)
        return false;
    // Looks at every slot and not just up to ruleCount, so a rule left behind by a partial load is
    // found as well.
    for (int r = 1; r < kCSTHelpMaxRules; r++)
        if (table->rules[r] != NULL)
            return false;
    return table->groupCount == 0 && table->expressionCount == 0;
}

/* ---- limits ---------------------------------------------------------------------------- */

TEST(RuleFile, KeepsAtMostTheLimitsOfEachRegion)
{
    // Every region is overfilled at once: 150 rules, 15 options, 25 conditions in group 0 and 250
    // tokens in expression 0, then 120 groups and 130 expressions in all. The load must still
    // succeed and cut each one at its own limit.
    std::vector<CFTypeRef> rules, options, bigGroup, tokens;
    for (int i = 0; i < 150; i++)
        rules.push_back(GrayOut("QVPunch", 0, 0, 1));
    for (int i = 0; i < 15; i++)
        options.push_back(Option("O_OPE_HINT", i));
    for (int i = 0; i < 25; i++)
        bigGroup.push_back(Feature("Key", "On", -1, "IDENT_EQU"));
    for (int i = 0; i < 250; i++)
        tokens.push_back(Str("0"));
    // The oversized group goes first, so that it lies within the 100 groups that are kept and its
    // own limit of 20 can be checked.
    std::vector<CFTypeRef> groups = {Array(bigGroup)};
    for (int i = 1; i < 120; i++)
        groups.push_back(Array({Feature("Key", "On", -1, "IDENT_EQU")}));
    std::vector<CFTypeRef> expressions = {Array(tokens)};
    for (int i = 1; i < 130; i++)
        expressions.push_back(Strings({"0"}));

    Store store(Section(Array(groups), Array(expressions), Array(options), Array(rules)));
    ASSERT_NE(nullptr, store.table);
    EXPECT_EQ(noErr, store.status);
    EXPECT_EQ(100u, store.table->groupCount);
    // The count is cut along with the contents, 25 to 20, so it stays within the slots of the
    // group.
    EXPECT_EQ(20u, store.table->groupConditionCount[0]);
    for (int c = 0; c < kCSTHelpMaxGroupConditions; c++)
        EXPECT_NE(nullptr, store.table->conditions[0][c]) << c;
    EXPECT_EQ(100u, store.table->expressionCount);
    EXPECT_EQ(200u, store.table->expressionTokenCount[0]);
    EXPECT_EQ(100u, store.table->ruleCount);
    for (int r = 0; r < kCSTHelpMaxRules; r++)
        EXPECT_NE(nullptr, store.table->rules[r]) << r;
    EXPECT_EQ(10u, store.table->optionCount);
    // Option ids equal their position, so id 9 in the last slot shows that the first ten were kept
    // in order.
    EXPECT_EQ(9, store.table->options[9]->id);
}

/* ---- conditions ------------------------------------------------------------------------ */

/* A condition without "FeatureName" in group 3 ends the groups: 0-2 complete, 3 keeps what
 * came before it, 4 and later stay empty; the other parts are still read. */
TEST(RuleFile, MissingFeatureNameEndsTheGroups)
{
    std::vector<CFTypeRef> groups;
    for (int g = 0; g < 6; g++) {
        std::vector<CFTypeRef> conditions = {Feature("A", "1", -1, "IDENT_EQU"), Feature("B", "2", -1, "IDENT_EQU")};
        // Group 3 becomes A, B, the incomplete C, then D. D is valid in itself and shows that
        // reading stops at C and does not just skip it.
        if (g == 3)
            conditions.push_back(Without(Feature("C", "3", -1, "IDENT_EQU"), "FeatureName"));
        conditions.push_back(Feature("D", "4", -1, "IDENT_EQU"));
        groups.push_back(Array(conditions));
    }
    Store store(Section(Array(groups), OneExpression(), Array({Option("O_OPE_HINT", 4)}), OneRule()));
    ASSERT_NE(nullptr, store.table);
    EXPECT_EQ(noErr, store.status);
    // The count is that of the array elements, 6, even though groups 4 and 5 are never filled. A
    // group below groupCount may thus be empty.
    EXPECT_EQ(6u, store.table->groupCount);
    for (int g = 0; g < 3; g++) {
        EXPECT_EQ(3u, store.table->groupConditionCount[g]);
        for (int c = 0; c < 3; c++)
            EXPECT_NE(nullptr, store.table->conditions[g][c]) << g << "/" << c;
    }
    EXPECT_STREQ("A", store.table->conditions[3][0]->FeatureName);
    EXPECT_STREQ("B", store.table->conditions[3][1]->FeatureName);
    EXPECT_EQ(nullptr, store.table->conditions[3][2]);
    EXPECT_EQ(nullptr, store.table->conditions[3][3]);
    for (int g = 4; g < 6; g++) {
        EXPECT_EQ(0u, store.table->groupConditionCount[g]);
        EXPECT_EQ(nullptr, store.table->conditions[g][0]);
    }
    EXPECT_EQ(1u, store.table->expressionCount);
    // The id 4 proves that the section's own option was read, since the default in slot 0 would
    // have id 0.
    EXPECT_EQ(4, store.table->options[0]->id);
    EXPECT_NE(nullptr, store.table->rules[0]);
}

/* How one condition's fields are read: case-insensitive names, discarded groups. */
struct ConditionCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    // A function and not a ready object, because the section built from the result takes it over.
    // Each run needs a fresh one.
    CFMutableDictionaryRef (*make)();
    bool kept;      /* the group keeps its slots */
    UInt32 code;    /* wNextOp read when kept */
    const char *featureName;
};

// An empty operation is read as code 0, but an unknown one discards the group. A value of 2^32
// does not fit 32 bits and discards it too. A name of 63 characters is kept whole, while one of 64
// is not shortened: the condition stays and its name is empty.
const ConditionCase kConditionCases[] = {
    {"lowerCaseName", [] { return Feature("K", "V", -1, "ident_equ"); }, true, IDENT_EQU, "K"},
    {"emptyOperation", [] { return Feature("K", "V", -1, ""); }, true, 0, "K"},
    {"unknownOperation", [] { return Feature("K", "V", -1, "IDENT_SAME"); }, false, 0, ""},
    {"noValue", [] { return Without(Feature("K", "V", -1, "IDENT_EQU"), "FeatureValue"); }, false, 0, ""},
    {"noOperation", [] { return Without(Feature("K", "V", -1, "IDENT_EQU"), "wNextOp"); }, false, 0, ""},
    {"valueTwoTo32", [] { return Feature("K", "V", 4294967296LL, "IDENT_EQU"); }, false, 0, ""},
    {"longName", [] { return Feature(std::string(64, 'x').c_str(), "V", -1, "IDENT_EQU"); }, true, IDENT_EQU, ""},
    {"name63", [] { return Feature(std::string(63, 'y').c_str(), "V", -1, "IDENT_EQU"); }, true, IDENT_EQU,
     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
};

class ConditionFields : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionFields, ReadOrDiscardTheGroup)
{
    const ConditionCase &tc = GetParam();
    // The condition under test comes second, after a valid one. If it is bad, the valid one must
    // vanish as well, which shows that the whole group is discarded and not just one condition.
    CFArrayRef group = Array({Feature("First", "1", 3, "IDENT_GRT"), tc.make()});
    // The second group shows that the damage stays local, unlike an absent "FeatureName", which
    // ends the reading of all later groups.
    Store store(Section(Array({group, Array({Feature("Next", "x", -1, "IDENT_EQU")})}), OneExpression(), NULL,
                        OneRule()));
    ASSERT_NE(nullptr, store.table);
    // The count stays 2 even for a discarded group whose slots are both null, so code walking a
    // group must check the slot pointers and not rely on the count.
    EXPECT_EQ(2u, store.table->groupConditionCount[0]);
    ASSERT_NE(nullptr, store.table->conditions[1][0]) << "the next group is still read";
    if (!tc.kept) {
        EXPECT_EQ(nullptr, store.table->conditions[0][0]);
        EXPECT_EQ(nullptr, store.table->conditions[0][1]);
        // The checks below read through both condition pointers, which are null for a discarded
        // group.
        return;
    }
    ASSERT_NE(nullptr, store.table->conditions[0][1]);
    EXPECT_EQ(IDENT_GRT, store.table->conditions[0][0]->wNextOp);
    EXPECT_EQ(3, store.table->conditions[0][0]->FeatureValue);
    EXPECT_EQ(tc.code, store.table->conditions[0][1]->wNextOp);
    EXPECT_STREQ(tc.featureName, store.table->conditions[0][1]->FeatureName);
}

// The last argument names the tests after their cases, so a failure is reported as, for example,
// Cases/ConditionFields.ReadOrDiscardTheGroup/valueTwoTo32.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionFields, ::testing::ValuesIn(kConditionCases),
                         [](const ::testing::TestParamInfo<ConditionCase> &info) { return std::string(info.param.name); });

/* A condition element that is not a dictionary discards its group; an element of
 * "CONDITIONS" that is not an array, or an empty one, is skipped. */
TEST(RuleFile, GroupsThatAreNotArraysOrHoldNonDictionaries)
{
    // Four elements: a group spoiled by a string, a string in place of a group, an empty group and
    // a valid one.
    CFArrayRef groups = Array({Array({Feature("A", "1", -1, "IDENT_EQU"), Str("junk")}), Str("not a group"),
                               Array({}), Array({Feature("B", "2", -1, "IDENT_EQU")})});
    Store store(Section(groups, OneExpression(), NULL, OneRule()));
    ASSERT_NE(nullptr, store.table);
    // Skipped elements keep their position, so the valid group is still found at index 3. Closing
    // the gaps would make the group indexes in the rules point to other groups.
    EXPECT_EQ(4u, store.table->groupCount);
    EXPECT_EQ(2u, store.table->groupConditionCount[0]);
    EXPECT_EQ(nullptr, store.table->conditions[0][0]);
    EXPECT_EQ(0u, store.table->groupConditionCount[1]);
    EXPECT_EQ(0u, store.table->groupConditionCount[2]);
    EXPECT_STREQ("B", store.table->conditions[3][0]->FeatureName);
}

/* ---- expressions ----------------------------------------------------------------------- */

TEST(RuleFile, ExpressionTokens)
{
    // The first expression mixes index numbers, operator names in either case and odd text. Text
    // that is no operator name is read as a number up to its first other character: "12abc" gives
    // 12, while "x" and the empty string give 0.
    CFArrayRef expressions =
        Array({Strings({"0", "1", "ident_or", "", "-1", "35", "12abc", "x", "IDENT_NONE"}),
               Array({Str("0"), Num(1), Str("IDENT_OR")}), Strings({std::string(40, '7').c_str()})});
    Store store(Section(Groups(1), expressions, NULL, OneRule()));
    ASSERT_NE(nullptr, store.table);
    const SInt32 expected[] = {0, 1, IDENT_OR, 0, -1, 35, 12, 0, IDENT_NONE};
    EXPECT_EQ(9u, store.table->expressionTokenCount[0]);
    for (size_t t = 0; t < sizeof expected / sizeof expected[0]; t++)
        EXPECT_EQ(expected[t], store.table->tokens[0][t]) << t;
    /* A token that is not a string ends its expression; the count stays. */
    EXPECT_EQ(3u, store.table->expressionTokenCount[1]);
    // The slots after the stop hold 0, the same value a token "0" gives, and "IDENT_OR" behind the
    // number is not read. With the count still 3, neither shows where reading ended.
    EXPECT_EQ(0, store.table->tokens[1][1]);
    EXPECT_EQ(0, store.table->tokens[1][2]);
    /* Only the first 31 bytes are read; the number stops at the 32-bit limit. */
    EXPECT_EQ(INT32_MAX, store.table->tokens[2][0]);
}

/* ---- options --------------------------------------------------------------------------- */

TEST(RuleFile, NoOptionGivesTheDefaultGreyOutInSlotZero)
{
    Store store(Section(Groups(1), OneExpression(), NULL, OneRule()));
    ASSERT_NE(nullptr, store.table);
    // The default option is not counted: optionCount is 0 while slot 0 is filled, so a count of 0
    // does not mean there is no option to use.
    EXPECT_EQ(0u, store.table->optionCount);
    ASSERT_NE(nullptr, store.table->options[0]);
    EXPECT_EQ((UInt32)O_OPE_GOUT, store.table->options[0]->instruction);
    EXPECT_EQ(0, store.table->options[0]->id);
    // The rule's "lpOpt" of 0 resolves to the default block itself, compared here by address.
    EXPECT_EQ(store.table->options[0], store.table->rules[0]->options);
}

TEST(RuleFile, InvalidOptionsAreDroppedAndTheirSlotReused)
{
    // Traced through: id 1 goes to slot 0, the string, the unknown instruction and the entry
    // without an id are dropped, id 4 goes to slot 1 and id 5 to slot 2. Options close up after a
    // drop, whereas groups and rules keep their positions.
    CFArrayRef options = Array({Option("O_OPE_HINT", 1), Str("junk"), Option("O_OPE_NOTHING", 2),
                                Without(Option("O_OPE_GOUT", 3), "id"), Option("o_ope_gout", 4), Option("", 5)});
    Store store(Section(Groups(1), OneExpression(), options, OneRule()));
    ASSERT_NE(nullptr, store.table);
    // Counts the array's elements, dropped ones included, so it can be larger than the number of
    // filled slots, here 6 against 3.
    EXPECT_EQ(6u, store.table->optionCount);
    EXPECT_EQ(1, store.table->options[0]->id);
    EXPECT_EQ((UInt32)O_OPE_GOUT, store.table->options[1]->instruction);
    EXPECT_EQ(4, store.table->options[1]->id);
    // An empty instruction is not an invalid one: it is stored as code 0, like an empty operation
    // in a condition.
    EXPECT_EQ(0u, store.table->options[2]->instruction);
    EXPECT_EQ(nullptr, store.table->options[3]);
}

/* ---- rules ----------------------------------------------------------------------------- */

/* Each case spoils one rule (the second of three) or gives it an index; dropped rules leave
 * their slot empty. */
struct RuleCase {
    const char *name;
    CFMutableDictionaryRef (*make)();
    bool kept;
};

// The valid rule that many cases start from, with group, expression and option all 0. It is built
// anew on each call, since the section takes it over.
CFMutableDictionaryRef Plain()
{
    return GrayOut("QVPunch", 0, 0, 1);
}

// The indexes are chosen for a store with two groups, one expression and only the default option.
// So group 2, expression 1 and option 1 are the first ones out of range. Groups -1 and 100 come
// with NumCondition 0, which shows that the group is checked even when no condition is to be used.
// 2^32 and 2^32 + 1 would become the valid groups 0 and 1 if cut to 32 bits. Leaving out "lpOpt"
// keeps the rule, but a value of -1 drops it.
const RuleCase kRuleCases[] = {
    {"valid", [] { return Plain(); }, true},
    {"lowerCaseInstruction", [] { return Rule("m_ope_dpico", 0, 0, 1, Feature("A", "", -1, ""), Feature("A", "x", -1, "ident_none")); }, true},
    {"withoutLpOpt", [] { return Without(Plain(), "lpOpt"); }, true},
    {"withoutNumOpt", [] { return Without(Plain(), "NumOpt"); }, false},
    {"withoutNumCondition", [] { return Without(Plain(), "NumCondition"); }, false},
    {"withoutStep", [] { return Without(Plain(), "iStepOfCondition2nd"); }, false},
    {"withoutObject", [] { return Without(Plain(), "Object"); }, false},
    {"changeWithoutItem", [] { return Rule("M_OPE_VRCHG", 0, 0, 1, Feature("A", "", -1, ""), Without(Feature("A", "", -1, ""), "FeatureItem")); }, false},
    {"unknownInstruction", [] { return Rule("M_OPE_MOVE", 0, 0, 1, Feature("A", "", -1, ""), Feature("A", "", -1, "")); }, false},
    {"unknownObjectMode", [] { return Rule("M_OPE_VRCHG", 0, 0, 1, Feature("A", "", -1, "IDENT_SET"), Feature("A", "", -1, "")); }, false},
    {"lpOptAsString", [] { CFMutableDictionaryRef r = Plain(); CFDictionarySetValue(r, CFSTR("lpOpt"), CFSTR("0")); return r; }, false},
    {"groupAtCount", [] { return GrayOut("QVPunch", 2, 0, 1); }, false},
    {"groupNegative", [] { return GrayOut("QVPunch", -1, 0, 0); }, false},
    {"groupBeyondStore", [] { return GrayOut("QVPunch", 100, 0, 0); }, false},
    {"expressionAtCount", [] { return Rule("M_OPE_VRCHG", 0, 1, 1, Feature("A", "", -1, ""), Feature("A", "", -1, "")); }, false},
    {"expressionNegative", [] { return Rule("M_OPE_VRCHG", 0, -5, 1, Feature("A", "", -1, ""), Feature("A", "", -1, "")); }, false},
    {"optionEmptySlot", [] { return GrayOut("QVPunch", 0, 0, 1, 1); }, false},
    {"optionBeyondStore", [] { return GrayOut("QVPunch", 0, 0, 1, 10); }, false},
    {"optionNegative", [] { return GrayOut("QVPunch", 0, 0, 1, -1); }, false},
    {"notADictionary", [] { return (CFMutableDictionaryRef)CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks); }, false},
    /* Numbers are read at full width: none wraps into the range the checks allow. */
    {"groupTwoTo32", [] { return GrayOut("QVPunch", 4294967296LL, 0, 1); }, false},
    {"groupTwoTo32PlusOne", [] { return GrayOut("QVPunch", 4294967297LL, 0, 1); }, false},
    {"expressionTwoTo32", [] { return Rule("M_OPE_VRCHG", 0, 4294967296LL, 1, Feature("A", "", -1, ""), Feature("A", "", -1, "")); }, false},
    {"optionTwoTo32", [] { return GrayOut("QVPunch", 0, 0, 1, 4294967296LL); }, false},
    {"numCondition255", [] { return GrayOut("QVPunch", 0, 0, 255); }, true},
    {"numCondition256", [] { return GrayOut("QVPunch", 0, 0, 256); }, false},
    {"numConditionTwoTo32", [] { return GrayOut("QVPunch", 0, 0, 4294967296LL); }, false},
    {"numOpt256", [] { return Rule("M_OPE_VRCHG", 0, 0, 1, Feature("A", "", -1, ""), Feature("A", "", -1, ""), 0, 256); }, false},
    {"stepTwoTo32", [] { CFMutableDictionaryRef r = Plain(); CFNumberRef n = Num(4294967296LL); CFDictionarySetValue(r, CFSTR("iStepOfCondition2nd"), n); CFRelease(n); return r; }, false},
};

class RuleFields : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleFields, KeptOrDropped)
{
    const RuleCase &tc = GetParam();
    // The case sits between two valid rules, so the test sees whether a bad rule shifts its
    // neighbours or stops the reading.
    Store store(Section(Groups(2), OneExpression(), NULL, Array({Plain(), tc.make(), Plain()})));
    ASSERT_NE(nullptr, store.table);
    EXPECT_EQ(noErr, store.status);
    // Dropped rules are counted too, so a loop up to ruleCount must expect null slots.
    EXPECT_EQ(3u, store.table->ruleCount);
    EXPECT_NE(nullptr, store.table->rules[0]);
    EXPECT_EQ(tc.kept, store.table->rules[1] != nullptr);
    EXPECT_NE(nullptr, store.table->rules[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleFields, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

/* A stored rule points into its store and keeps one option at most. */
TEST(RuleFile, StoredRulePointsIntoItsStore)
{
    // The first rule uses index 1 throughout, to tell a real lookup from a default of 0. The
    // second passes -100, which makes the builder leave out "lpOpt" although NumOpt is 3. The
    // third names option 0 but has a NumOpt of 0.
    CFArrayRef rules = Array({Rule("M_OPE_DPICO", 1, 1, 25, Feature("QVInputSlot", "", -1, "IDENT_NONE"),
                                   Feature("QVInputSlot", "Manual", -1, "IDENT_NONE"), 1, 5),
                              Rule("M_OPE_VRCHG", 0, 0, 1, Feature("A", "x", -1, "IDENT_EVENT"),
                                   Feature("A", "x", -1, "IDENT_EVENT"), -100, 3),
                              Rule("M_OPE_HINT", 0, 0, 1, Feature("A", "", -1, ""), Feature("A", "", -1, ""), 0, 0)});
    Store store(Section(Groups(2), Array({Strings({"0"}), Strings({"0", "IDENT_NOT"})}),
                        Array({Option("O_OPE_HINT", 7), Option("O_OPE_GOUT", 0)}), rules));
    ASSERT_NE(nullptr, store.table);
    const CSTRule *dpico = store.table->rules[0];
    ASSERT_NE(nullptr, dpico);
    EXPECT_EQ((UInt32)M_OPE_DPICO, dpico->instruction);
    // The group is kept as an index, while the expression and the option below become pointers.
    EXPECT_EQ(1, dpico->lpCondition);
    // Stored as the file gives it: 25 stays although group 1 holds a single condition, so it is no
    // bound for the conditions present.
    EXPECT_EQ(25u, dpico->NumCondition);
    // Points to the token row inside the table, so the rule must not be used after its store is
    // deleted.
    EXPECT_EQ(store.table->tokens[1], dpico->Conditions2nd);
    EXPECT_EQ(store.table->options[1], dpico->options);
    EXPECT_EQ(1u, dpico->NumOpt) << "one option block per rule";
    EXPECT_STREQ("Manual", dpico->Change.FeatureItem);
    EXPECT_EQ((UInt32)IDENT_NONE, dpico->Change.wNextOp);

    const CSTRule *noOption = store.table->rules[1];
    ASSERT_NE(nullptr, noOption);
    EXPECT_EQ(nullptr, noOption->options);
    // Without an option the 3 from the file becomes 0, so NumOpt never promises a block that the
    // null pointer does not give.
    EXPECT_EQ(0u, noOption->NumOpt);
    EXPECT_EQ((UInt32)IDENT_EVENT, noOption->Object.wNextOp);
    // A NumOpt of 0 stays 0 even though "lpOpt" names a filled slot; only larger numbers are
    // brought down to 1.
    EXPECT_EQ(0u, store.table->rules[2]->NumOpt);
}

/* ---- failing sections ------------------------------------------------------------------ */

struct SectionCase {
    const char *name;
    // Returns the general CFTypeRef because one case hands over an array in place of a dictionary.
    CFTypeRef (*make)();
};

// Conditions, expressions and rules are each required and must not be empty. "OPTION" has no case
// here, since a section without it loads with the default.
const SectionCase kBadSections[] = {
    {"notADictionary", [] { return (CFTypeRef)Array({}); }},
    {"noConditions", [] { return (CFTypeRef)Section(NULL, OneExpression(), NULL, OneRule()); }},
    {"emptyConditions", [] { return (CFTypeRef)Section(Array({}), OneExpression(), NULL, OneRule()); }},
    {"conditionsNotArray", [] { return (CFTypeRef)Section(Str("x"), OneExpression(), NULL, OneRule()); }},
    {"noConditions2nd", [] { return (CFTypeRef)Section(Groups(1), NULL, NULL, OneRule()); }},
    {"emptyConditions2nd", [] { return (CFTypeRef)Section(Groups(1), Array({}), NULL, OneRule()); }},
    {"noCST", [] { return (CFTypeRef)Section(Groups(1), OneExpression(), NULL, NULL); }},
    {"emptyCST", [] { return (CFTypeRef)Section(Groups(1), OneExpression(), NULL, Array({})); }},
};

class BadSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(BadSections, LeaveOnlyTheEndRule)
{
    Store store(GetParam().make());
    // Even a failed load returns a table, so the status and not a null pointer tells the failure.
    ASSERT_NE(nullptr, store.table);
    EXPECT_EQ(kCSTHelpBadSection, store.status);
    // Also proves that nothing is left half loaded: in the "noCST" case the groups and expressions
    // are valid, yet their counts must be 0.
    EXPECT_TRUE(OnlyEndRule(store.table));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSections, ::testing::ValuesIn(kBadSections),
                         [](const ::testing::TestParamInfo<SectionCase> &info) { return std::string(info.param.name); });

/* ---- the file on disk ------------------------------------------------------------------ */

class RuleFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = PDECoreCreateContext(CFSTR("Finishing"), NULL);
        ASSERT_NE(nullptr, context_);
        // The functions under test get only the session, so the context must carry it before any
        // of them is called.
        context_->session = session_;
    }
    void TearDown() override
    {
        // The store goes first, while the context that holds it in ruleStore still exists. After a
        // test that has deleted its store, this is a second call with nothing left to delete.
        PDECoreDeleteCSTHelpTableArgument(session_);
        PDECoreReleaseContext(context_);
    }
    // Writes the property list under the scratch root at the driver's own path and takes over the
    // object. It must be called before the load, which reads the file.
    void WriteRuleFile(CFTypeRef root)
    {
        ScratchRoot::WriteFile(root_.root() + kPDECoreCSTPlistPath, XML(root));
        CFRelease(root);
    }

    ScratchRoot root_;
    // A number cast to the handle type, not a session from the printing system. The context and
    // the calls in these tests just share the same value.
    PMPrintSession session_ = (PMPrintSession)0x5e55;
    PDECoreContext *context_ = NULL;
};

TEST_F(RuleFileOnDisk, NoFileGivesNoStore)
{
    // Having no rule file is a normal state: noErr and no store, unlike a bad section, which gives
    // an error and a store with the end rule.
    EXPECT_EQ(noErr, PDECoreCreateCSTHelpTableArgument(session_));
    EXPECT_EQ(nullptr, PDECoreGetCSTHelpTablePtrArgument(session_));
}

TEST_F(RuleFileOnDisk, NoSectionForTheBundleGivesNoStore)
{
    // The file is valid but only has a section for "Output", while the context was created for
    // "Finishing".
    WriteRuleFile(Dict({{"Output", Section(Groups(1), OneExpression(), NULL, OneRule())}}));
    EXPECT_EQ(noErr, PDECoreCreateCSTHelpTableArgument(session_));
    EXPECT_EQ(nullptr, PDECoreGetCSTHelpTablePtrArgument(session_));
}

TEST_F(RuleFileOnDisk, TheBundleSectionIsLoadedAndDeleted)
{
    // The two sections differ in their number of groups, 3 and 2, so the groupCount of 2 below
    // shows which one was loaded.
    WriteRuleFile(Dict({{"Output", Section(Groups(3), OneExpression(), NULL, OneRule())},
                        {"Finishing", Section(Groups(2), OneExpression(), NULL, OneRule())}}));
    EXPECT_EQ(noErr, PDECoreCreateCSTHelpTableArgument(session_));
    CSTHelpTable *table = PDECoreGetCSTHelpTablePtrArgument(session_);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, context_->ruleStore);
    EXPECT_EQ(2u, table->groupCount);
    EXPECT_EQ(noErr, PDECoreDeleteCSTHelpTableArgument(session_));
    // Deleting also clears the pointer in the context, so no later call finds the freed table.
    EXPECT_EQ(nullptr, context_->ruleStore);
}

TEST_F(RuleFileOnDisk, ASectionWithoutRulesGivesMinus50AndTheEndRule)
{
    // Groups and expressions are valid here and only the rules are absent, which is enough to fail
    // the whole section.
    WriteRuleFile(Dict({{"Finishing", Section(Groups(2), OneExpression(), NULL, NULL)}}));
    EXPECT_EQ(kCSTHelpBadSection, PDECoreCreateCSTHelpTableArgument(session_));
    EXPECT_TRUE(OnlyEndRule(PDECoreGetCSTHelpTablePtrArgument(session_)));
}

/* The driver's sample rule file: every bundle section loads with all its rules. */
TEST_F(RuleFileOnDisk, TheSampleRuleFileLoadsForEveryBundle)
{
    std::string sample = ScratchRoot::ReadFile(std::string(PDE_SOURCE_DIR) +
                                               "/Models/X7700/Driver/Plist/PDECustomize.CST.plist");
    // Stops here if the sample could not be read, as an empty file would otherwise show up later
    // as a confusing load failure.
    ASSERT_FALSE(sample.empty());
    ScratchRoot::WriteFile(root_.root() + kPDECoreCSTPlistPath, sample);
    for (const char *bundle : {"Output", "Finishing", "Vividry", "Tray"}) {
        SCOPED_TRACE(bundle);
        CFStringRef name = Str(bundle);
        // A plain assignment that does not retain the string, so name must stay alive as long as
        // the context points to it.
        context_->bundleName = name;
        EXPECT_EQ(noErr, PDECoreCreateCSTHelpTableArgument(session_));
        CSTHelpTable *table = PDECoreGetCSTHelpTablePtrArgument(session_);
        ASSERT_NE(nullptr, table);
        EXPECT_GT(table->ruleCount, 0u);
        // Dropped rules are counted but leave their slot null, so this loop finds each one and
        // reports its index.
        for (UInt32 r = 0; r < table->ruleCount; r++)
            EXPECT_NE(nullptr, table->rules[r]) << "rule " << r << " was dropped";
        // Each pass deletes its store before the next bundle is loaded, so no table carries over.
        PDECoreDeleteCSTHelpTableArgument(session_);
        // Puts the constant name back before name is released; in the other order the context
        // would hold a pointer to a freed string.
        context_->bundleName = CFSTR("Finishing");
        CFRelease(name);
    }
}

} /* namespace */
