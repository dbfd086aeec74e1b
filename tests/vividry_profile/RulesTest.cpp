/*
 * RulesTest.cpp - the profile management dialog's "FixedCST" rules as plain functions: rule
 * building, each condition, the hint order and the focus limit.
 */
#include "ProfileManageRules.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows the Create rule: the caller owns the string and releases it once a container or item
// holds it. The bytes are read as UTF-8, which the names with escaped bytes in the last test rely
// on.
CFStringRef S(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

/* One "FixedCST" element; a NULL actions list leaves "Actions" out. */
CFDictionaryRef Rule(const char *condition, const std::vector<std::string> *actions)
{
    // The type callbacks make the dictionary retain its values, so the local references below can
    // be released as soon as they are stored.
    CFMutableDictionaryRef rule =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // A NULL condition leaves "Condition" out, which gives the rule builder an element with
    // actions but nothing to test.
    if (condition != NULL) {
        CFStringRef c = S(condition);
        CFDictionarySetValue(rule, CFSTR("Condition"), c);
        CFRelease(c);
    }
    if (actions != NULL) {
        CFMutableArrayRef list = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        for (const std::string &a : *actions) {
            CFStringRef s = S(a);
            CFArrayAppendValue(list, s);
            CFRelease(s);
        }
        CFDictionarySetValue(rule, CFSTR("Actions"), list);
        CFRelease(list);
    }
    return rule;
}

// Takes over the caller's references: each rule is released once the array has retained it. Rules
// made inside the braces of a call therefore need no variable, and the test releases only the
// returned array.
CFArrayRef Rules(const std::vector<CFDictionaryRef> &rules)
{
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    for (CFDictionaryRef rule : rules) {
        CFArrayAppendValue(array, rule);
        CFRelease(rule);
    }
    return array;
}

// The state points at the fixture's own tables, so items a test adds later are seen by the
// conditions without setting the state again. Each test fills the context with
// Profile1MDlg_InitFixedCSTContext, then runs Profile1MDlg_UpdateRules before it reads hints,
// grey-outs or limits.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zeroed memory is an empty table, so this has to come before the first add.
        memset(&usable_, 0, sizeof usable_);
        memset(&registered_, 0, sizeof registered_);
        state_.usable = &usable_;
        state_.registered = &registered_;
        // Two enabled items keep condition code 6 from holding by default; the rows with 1 and -1
        // turn it on.
        state_.locationEnabledItems = 2;
        state_.fileName = CFSTR("");
        state_.profileName = CFSTR("");
        // An empty file name is below its minimum of 1, while an empty profile name is allowed.
        // The focus limit test expects the file limits back as the texts "1" and "64".
        state_.fileNameMin = 1;
        state_.fileNameMax = 64;
        state_.profileNameMin = 0;
        state_.profileNameMax = 32;
    }
    // Runs after a failed ASSERT too, so the tables are emptied on that path as well. The state
    // holds only CFSTR constants, which need no release.
    void TearDown() override
    {
        UserProfileTableDeleteAll(&usable_);
        UserProfileTableDeleteAll(&registered_);
    }
    UserProfileTable usable_, registered_;
    // Value-initialised, so both selections start at 0, which means nothing selected; list
    // positions count from 1.
    Profile1MState state_ = {};
    FixedCSTContext context_;
};

/* Names ignore case; an unknown condition drops the rule, unknown actions are skipped, a rule
 * without a known action is dropped; the file's order stays. */
TEST_F(RulesTest, BuildingTheRules)
{
    std::vector<std::string> a1 = {"grayout_003", "Nonsense", "HINT_002"}, a2 = {"Nothing"}, a3 = {"Hint_000"};
    // Six elements give two rules. "condition_003" becomes code 4 because "Condition_None" takes
    // code 1, and its actions become 3 and 19 with "Nonsense" skipped. "CONDITION_NONE" with
    // "Hint_000" becomes code 1 with action 17.
    CFArrayRef rules = Rules({Rule("condition_003", &a1), Rule("Condition_099", &a3), Rule("Condition_001", &a2),
                              Rule("Condition_None", NULL), Rule(NULL, &a3), Rule("CONDITION_NONE", &a3)});
    Profile1MDlg_InitFixedCSTContext(&context_, rules);
    // The array goes away before the context is read, so the context has to hold codes of its own
    // and not borrow from the array.
    CFRelease(rules);
    // Stops the test here if the count differs, since the lines below index both rules.
    ASSERT_EQ(2u, context_.rules.size());
    EXPECT_EQ(4, context_.rules[0].condition);
    ASSERT_EQ(2, context_.rules[0].actionCount);
    EXPECT_EQ(3, context_.rules[0].actions[0]);
    EXPECT_EQ(19, context_.rules[0].actions[1]);
    EXPECT_EQ(1, context_.rules[1].condition);
    EXPECT_EQ(17, context_.rules[1].actions[0]);

    // A second init replaces the earlier rules instead of adding to them, so one context can be
    // reused within a test.
    Profile1MDlg_InitFixedCSTContext(&context_, NULL);
    EXPECT_TRUE(context_.rules.empty());
    /* Without rules the default hint shows and nothing is limited. */
    Profile1MDlg_UpdateRules(&context_, &state_);
    EXPECT_EQ("ProfileHint_000", context_.hintKey);
    EXPECT_FALSE(Profile1MDlg_IsFocusLimited(&context_, kProfile1MOKButton));
    EXPECT_EQ(0, context_.disabledCount);
}

/* Each condition as a table row: a state change and the conditions that then hold. */
TEST_F(RulesTest, EachCondition)
{
    // One usable profile, then three registered ones: position 1 has the printer kind, 2 and 3 are
    // hand-made. Position 3 has no file name, so typing "mine.ICC" there collides with "Mine.icc"
    // at position 2.
    UserProfileTableAddItemWithParam(&usable_, 1, CFSTR("press.icc"), CFSTR("Press"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(&registered_, 1, CFSTR("onprinter.icc"), CFSTR("On"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(&registered_, 2, CFSTR("Mine.icc"), CFSTR(""), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(&registered_, 2, CFSTR(""), CFSTR(""), CFSTR("Disk"));

    struct Case {
        const char *name;
        // A plain function pointer takes only lambdas without captures, so a row can change
        // nothing but the state passed to it.
        void (*set)(Profile1MState &);
        std::vector<SInt32> holding; /* codes 2-13 that hold */
    };
    // Code 10 goes with an empty profile name on a hand-made profile, so it shows in each such row
    // except "text rules fail", where the name is "b". Selection 2 in a usable list of one item
    // counts as no selection, which brings code 2 back.
    const Case cases[] = {
        {"nothing selected", [](Profile1MState &) {}, {2, 3}},
        {"usable selected", [](Profile1MState &s) { s.usableSelection = 1; }, {3}},
        {"usable selection past the list", [](Profile1MState &s) { s.usableSelection = 2; }, {2, 3}},
        {"printer profile selected", [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 1; },
         {5}},
        {"hand-made, empty fields",
         [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 2; },
         {8, 10}},
        {"hand-made, name of another registered profile in other case",
         [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 3, s.fileName = CFSTR("mine.ICC"); },
         {7, 10}},
        {"own name is no duplicate",
         [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 2, s.fileName = CFSTR("Mine.icc"); },
         {10}},
        {"usable file name, exact case only",
         [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 2, s.fileName = CFSTR("press.icc"); },
         {10, 12}},
        {"usable file name in other case",
         [](Profile1MState &s) { s.usableSelection = 1, s.registeredSelection = 2, s.fileName = CFSTR("PRESS.icc"); },
         {10}},
        {"file field had the focus",
         [](Profile1MState &s) {
             // The name "a" is not empty, which keeps code 8 out and leaves 9 as the effect of the
             // focus flag.
             s.usableSelection = 1, s.registeredSelection = 2, s.fileName = CFSTR("a"), s.fileNameHadFocus = true;
         },
         {9, 10}},
        {"text rules fail",
         [](Profile1MState &s) {
             // Both names are filled in so that codes 8 and 10 drop out and only the two failing
             // text rules remain.
             s.usableSelection = 1, s.registeredSelection = 2, s.fileName = CFSTR("a"), s.profileName = CFSTR("b");
             s.fileNameRuleFails = true, s.profileNameRuleFails = true;
         },
         {11, 13}},
        {"one location", [](Profile1MState &s) { s.usableSelection = 1, s.locationEnabledItems = 1; }, {3, 6}},
        {"unreadable location menu", [](Profile1MState &s) { s.usableSelection = 1, s.locationEnabledItems = -1; },
         {3, 6}},
    };
    for (const Case &c : cases) {
        // Each row starts from a fresh copy, so no change carries over to the next one. The copy
        // still points at the same two tables.
        Profile1MState state = state_;
        c.set(state);
        std::vector<SInt32> holding;
        // Starts at 2 because code 1 holds in every state and is checked separately below. Codes
        // are gathered in rising order, so a row must list them that way.
        for (SInt32 code = 2; code <= kProfile1MConditionCount; code++)
            if (Profile1MDlg_CheckCondition(code, &state))
                holding.push_back(code);
        EXPECT_EQ(c.holding, holding) << c.name;
        EXPECT_TRUE(Profile1MDlg_CheckCondition(1, &state));
    }

    /* A full registered list. */
    while (UserProfileTableAddItemWithParam(&registered_, 2, CFSTR("x.icc"), CFSTR(""), CFSTR("")) >= 0) {
    }
    // Code 4 appears in no row above because it needs a registered table that refuses another
    // item, which the loop reaches when the add returns a negative index.
    EXPECT_TRUE(Profile1MDlg_CheckCondition(4, &state_));
}

/* Grey-outs accumulate; of two hints the first shows; "Hint_000" replaces any earlier one. */
TEST_F(RulesTest, GreyOutsAndHintOrder)
{
    std::vector<std::string> first = {"GrayOut_006", "Hint_002"}, second = {"GrayOut_010", "Hint_008"},
                             third = {"Hint_000", "GrayOut_011"};
    // Both rules always hold, so only their order decides which hint stays.
    CFArrayRef rules = Rules({Rule("Condition_None", &first), Rule("Condition_None", &second)});
    Profile1MDlg_InitFixedCSTContext(&context_, rules);
    CFRelease(rules);
    Profile1MDlg_UpdateRules(&context_, &state_);
    for (UInt32 id : {5300u, 5301u, 5302u, 5303u, 5304u, 5305u, 5306u, 5307u})
        EXPECT_TRUE(Profile1MDlg_IsDisabled(&context_, id)) << id;
    EXPECT_FALSE(Profile1MDlg_IsDisabled(&context_, kProfile1MOKButton));
    EXPECT_TRUE(context_.typeMenuLocked);
    EXPECT_EQ("ProfileHint_002", context_.hintKey);
    EXPECT_EQ((std::vector<std::string>{"30"}), context_.hintArguments);

    // "Hint_008" is now set first, and "Hint_000" from the later rule still replaces it; an
    // ordinary later hint would have been ignored.
    rules = Rules({Rule("Condition_None", &second), Rule("Condition_None", &third)});
    Profile1MDlg_InitFixedCSTContext(&context_, rules);
    CFRelease(rules);
    Profile1MDlg_UpdateRules(&context_, &state_);
    EXPECT_EQ("ProfileHint_000", context_.hintKey);
    // "GrayOut_011" is what holds OK here: the first pair of rules lacked it and left the button
    // enabled.
    EXPECT_TRUE(Profile1MDlg_IsDisabled(&context_, kProfile1MOKButton));
    /* A later update starts from scratch. */
    state_.registered = NULL;
    // "Condition_004" is code 5, which needs a selected printer profile. With no registered table
    // it cannot hold, so none of the rule's actions apply and the earlier grey-outs must be gone.
    rules = Rules({Rule("Condition_004", &third)});
    Profile1MDlg_InitFixedCSTContext(&context_, rules);
    CFRelease(rules);
    Profile1MDlg_UpdateRules(&context_, &state_);
    EXPECT_FALSE(Profile1MDlg_IsDisabled(&context_, kProfile1MOKButton));
    EXPECT_FALSE(context_.typeMenuLocked);
}

/* The focus limit of a hand-made profile without file name: the type popup, new, add, add all,
 * the lists and OK are held with "ProfileHint_004"; the first limit stays. */
TEST_F(RulesTest, FocusLimitOfAnEmptyFileName)
{
    UserProfileTableAddItemWithParam(&registered_, 2, CFSTR(""), CFSTR(""), CFSTR("Disk"));
    std::vector<std::string> limit = {"LimitFocus_001", "Hint_007"}, other = {"LimitFocus_003"};
    // Once the hand-made profile is selected both rules hold and both limit the focus, so their
    // order here decides the message.
    CFArrayRef rules = Rules({Rule("Condition_007", &limit), Rule("Condition_None", &other)});
    Profile1MDlg_InitFixedCSTContext(&context_, rules);
    CFRelease(rules);

    Profile1MDlg_UpdateRules(&context_, &state_); /* nothing selected: only the second rule */
    EXPECT_EQ("ProfileHint_006", context_.focusMessageKey);
    EXPECT_EQ((std::vector<std::string>{"1", "64"}), context_.focusArguments);

    state_.registeredSelection = 1;
    Profile1MDlg_UpdateRules(&context_, &state_);
    EXPECT_EQ("ProfileHint_004", context_.focusMessageKey);
    // The hint and the focus message are kept apart: one rule sets "ProfileHint_007" as the hint
    // and "ProfileHint_004" as the message.
    EXPECT_EQ("ProfileHint_007", context_.hintKey);
    for (UInt32 id : {5001u, 5003u, 5101u, 5102u, 5200u, 5201u, 5404u})
        EXPECT_TRUE(Profile1MDlg_IsFocusLimited(&context_, id)) << id;
    // The limit is a set of single ids, not a range: 5103 stays free although 5101 and 5102 are
    // held.
    for (UInt32 id : {5103u, 5302u, 5303u, 5305u, 5307u})
        EXPECT_FALSE(Profile1MDlg_IsFocusLimited(&context_, id)) << id;

    // Only the field's text in the state changes; the table item still has an empty name. The
    // condition reads the state, so it stops holding and the second rule's message returns.
    state_.fileName = CFSTR("mine.icc");
    Profile1MDlg_UpdateRules(&context_, &state_);
    EXPECT_EQ("ProfileHint_006", context_.focusMessageKey);
}

/* The selected profile's names lose the characters their fields' rules reject; a name the
 * rule accepts, or one without a rule, is kept as it is. */
TEST(ValidateProfileNames, DropsWhatTheTextRulesReject)
{
    // The file rule keeps a pointer to this array, so the array must outlive the loop and match
    // forbiddenCount.
    UniChar forbidden[] = {'/', ':'};
    TextInfo fileRule = {};
    fileRule.textType = kTextTypeASCII;
    fileRule.forbiddenCount = 2;
    fileRule.forbidden = forbidden;
    // Without forbidden characters this rule rejects only what is not ASCII, so the spaces in the
    // accented sample name survive.
    TextInfo nameRule = {};
    nameRule.textType = kTextTypeASCII;
    // The changed value is a bit mask, with both bits set when both names lose characters. In
    // "a/b.icc" the slash goes, and the three bytes before "x" are one character that is dropped
    // whole. The last row passes the same names without rules and expects 0.
    const struct {
        const char *file, *name;
        bool rules;
        const char *wantFile, *wantName;
        UInt32 changed;
    } cases[] = {
        {"mine.icc", "Mine", true, "mine.icc", "Mine", 0},
        {"my/prof:1.icc", "Mine", true, "myprof1.icc", "Mine", kProfile1MFileNameChanged},
        {"mine.icc", "Caf\xC3\xA9 au lait", true, "mine.icc", "Caf au lait", kProfile1MProfileNameChanged},
        {"a/b.icc", "\xE6\x97\xA5x", true, "ab.icc", "x", kProfile1MFileNameChanged | kProfile1MProfileNameChanged},
        {"a/b.icc", "\xE6\x97\xA5x", false, "a/b.icc", "\xE6\x97\xA5x", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        UserProfile item = {};
        CFStringRef file = S(c.file), name = S(c.name);
        SetUserProfile(&item, 0, kUserProfileKindSaved, file, name, CFSTR("Disk"));
        CFRelease(file);
        CFRelease(name);
        EXPECT_EQ(c.changed, Profile1MDlgValidateProfileNames(&item, c.rules ? &fileRule : NULL,
                                                              c.rules ? &nameRule : NULL));
        // Large enough for each expected name; CFStringGetCString returns false when a text does
        // not fit, so a longer case would fail the ASSERT.
        char buffer[64];
        ASSERT_TRUE(CFStringGetCString(item.fileName, buffer, sizeof(buffer), kCFStringEncodingUTF8));
        EXPECT_STREQ(c.wantFile, buffer);
        ASSERT_TRUE(CFStringGetCString(item.profileName, buffer, sizeof(buffer), kCFStringEncodingUTF8));
        EXPECT_STREQ(c.wantName, buffer);
        ResetUserProfile(&item);
    }
}

} // namespace
