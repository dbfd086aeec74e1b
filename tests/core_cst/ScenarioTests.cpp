/*
 * ScenarioTests.cpp - the SOLID and PLIST passes on the fixture pane: the enable pass,
 * conditions read from controls, the model dictionary and the pass's cache, the VRCHG value
 * change and grey-out, DPICO on a popup and a radio group, hints, and the rule file's cases
 * (group sizes, bad tokens, dropped rules, default option, rules without option).
 */
#include "CstFixture.h"

using namespace cst;

namespace {

constexpr SInt32 kFirst[] = {0, IDENT_NONE};
const SInt32 kBoth[] = {0, 1, IDENT_AND, IDENT_NONE};
constexpr CSTOption kGout[] = {{O_OPE_GOUT, 0}};
const CSTRule kEmpty[] = {kCSTEndRule};

/* ---- the enable pass ------------------------------------------------------------------- */

/* An empty table only makes the controls usable again and hides the hint; a one-item popup is
 * disabled with its label. */
TEST_F(CstPane, EmptyTableEnablesEveryControlAndHidesTheHint)
{
    DisableControl(C(kPunch));
    DisableControl(C(kSourceLabel));
    DisableMenuItem(GetControlPopupMenuHandle(C(kSource)), 2);
    DisableMenuItem(GetControlPopupMenuHandle(C(kDuplex)), 0);
    DisableControl(CSTRadioButton(C(kColour), 3));
    DisableControl(C(kColour));
    PDECoreCSTHelpDisplayArgument(CFSTR("old hint"), session_, false);
    ASSERT_TRUE(HintShown());

    Solid(kEmpty);
    for (SInt32 id : {kSource, kColour, kPunch, kSaveConfig, kDoNotShow, kDuplex, kSourceLabel})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(ItemEnabled(kSource, 2));
    EXPECT_TRUE(ItemEnabled(kDuplex, 0)) << "enabling items 1..n undoes a whole-menu disable";
    EXPECT_TRUE(ButtonEnabled(3));
    EXPECT_FALSE(Enabled(kSingle));
    EXPECT_FALSE(Enabled(kSingleLabel));
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(IsControlVisible(context_->frame.hintIcon));
}

TEST_F(CstPane, DialogsLeaveTheHintAlone)
{
    PDECoreCSTHelpDisplayArgument(CFSTR("old hint"), session_, false);
    Solid(NULL, false);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ("old hint", HintText());
}

/* ---- VRCHG ----------------------------------------------------------------------------- */

constexpr CSTFeature kSaveConfigOff[] = {{"SectionSaveConfig", "", 0, IDENT_EQU}};
constexpr CSTRule kSaveConfigTable[] = {
    {M_OPE_VRCHG, 0, 1, kSaveConfigOff, 2, kFirst, {"SectionDoNotShowDialog", "UnChecked", 0, IDENT_EVENT},
     {"SectionDoNotShowDialog", "UnChecked", 0, IDENT_EVENT}, 1, kGout},
    kCSTEndRule};
static_assert(CSTRuleTableIsClosed(kSaveConfigTable));

TEST_F(CstPane, SaveConfigOffClearsAndGreysDoNotShowUntilItIsOnAgain)
{
    SetValue(kSaveConfig, 0);
    SetValue(kDoNotShow, 1);
    Solid(kSaveConfigTable);
    EXPECT_EQ(0, Value(kDoNotShow));
    EXPECT_FALSE(Enabled(kDoNotShow));
    EXPECT_FALSE(Enabled(kDoNotShowLabel));

    SetValue(kSaveConfig, 1);
    Solid(kSaveConfigTable);
    EXPECT_TRUE(Enabled(kDoNotShow));
    EXPECT_TRUE(Enabled(kDoNotShowLabel));
    EXPECT_EQ(0, Value(kDoNotShow));
}

/* A change without item: only the grey-out, the value stays. */
const CSTRule kGreyOnlyTable[] = {
    {M_OPE_VRCHG, 0, 1, kSaveConfigOff, 2, kFirst, {"SectionDoNotShowDialog", "", 0, IDENT_EVENT},
     {"SectionDoNotShowDialog", "", 0, IDENT_EVENT}, 1, kGout},
    kCSTEndRule};

TEST_F(CstPane, ChangeWithoutItemOnlyGreysOut)
{
    SetValue(kSaveConfig, 0);
    SetValue(kDoNotShow, 1);
    Solid(kGreyOnlyTable);
    EXPECT_EQ(1, Value(kDoNotShow));
    EXPECT_FALSE(Enabled(kDoNotShow));
}

/* A numeric condition on a key with a control reads the control; a string condition on the
 * same key reads the model dictionary. */
const CSTFeature kDuplexThree[] = {{"QVDuplex", "", 3, IDENT_EQU}};
const CSTFeature kDuplexBooklet[] = {{"QVDuplex", "Booklet", -1, IDENT_EQU}};
const CSTRule kDuplexTable[] = {
    {M_OPE_VRCHG, 0, 1, kDuplexThree, 2, kFirst, {"QVPunch", "", 0, IDENT_NONE}, {"QVPunch", "", 0, IDENT_NONE}, 1,
     kGout},
    {M_OPE_VRCHG, 0, 1, kDuplexBooklet, 2, kFirst, {"QVColorMode", "", 0, IDENT_NONE},
     {"QVColorMode", "", 0, IDENT_NONE}, 1, kGout},
    kCSTEndRule};

TEST_F(CstPane, NumericConditionsReadTheControlStringConditionsTheModel)
{
    SetValue(kDuplex, 3);
    Store("QVDuplex", "Off");
    Solid(kDuplexTable);
    EXPECT_FALSE(Enabled(kPunch));
    EXPECT_TRUE(Enabled(kColour));

    Store("QVDuplex", "Booklet");
    SetValue(kDuplex, 1);
    Solid(kDuplexTable);
    EXPECT_TRUE(Enabled(kPunch));
    EXPECT_FALSE(Enabled(kColour));
}

/* Rules without a control for their target, and compiled rules that declare conditions but
 * have none, do nothing. */
const CSTRule kNothingTable[] = {
    {M_OPE_VRCHG, 0, 0, NULL, 0, NULL, {"QVStaple", "On", -1, IDENT_EVENT}, {"QVStaple", "On", -1, IDENT_EVENT}, 1,
     kGout},
    {M_OPE_VRCHG, 0, 1, NULL, 2, kFirst, {"QVPunch", "", 0, IDENT_NONE}, {"QVPunch", "", 0, IDENT_NONE}, 1, kGout},
    {M_OPE_ABSTRACTION_TARGET, 0, 1, kSaveConfigOff, 2, kFirst, {"QVPunch", "", 0, IDENT_NONE},
     {"QVPunch", "", 0, IDENT_NONE}, 1, kGout},
    kCSTEndRule};

TEST_F(CstPane, RulesWithoutTargetOrConditionsDoNothing)
{
    SetValue(kSaveConfig, 0);
    Solid(kNothingTable);
    for (SInt32 id : {kSource, kColour, kPunch, kSaveConfig, kDoNotShow, kDuplex})
        EXPECT_TRUE(Enabled(id)) << id;
}

/* Value changes: a string is shown in the key's popup and stored; "IDENT_COPY" takes the
 * choice from a model-dictionary string. */
const CSTFeature kAlways[] = {{"SectionSaveConfig", "", 5, IDENT_NEQU}};
const CSTRule kValueTable[] = {
    {M_OPE_VRCHG, 0, 1, kAlways, 2, kFirst, {"QVDuplex", "Booklet", -1, IDENT_EVENT},
     {"QVDuplex", "Booklet", -1, IDENT_EVENT}, 0, NULL},
    {M_OPE_VRCHG, 0, 1, kAlways, 2, kFirst, {"QVInputSlot", "SourceCopy", 0, IDENT_COPY},
     {"QVInputSlot", "SourceCopy", 0, IDENT_COPY}, 0, NULL},
    kCSTEndRule};

TEST_F(CstPane, ValueChangesSetAndCopyChoices)
{
    Store("SourceCopy", "Tray2");
    Solid(kValueTable);
    EXPECT_EQ(3, Value(kDuplex));
    EXPECT_EQ("Booklet", Stored("QVDuplex"));
    EXPECT_STREQ("Booklet", ppdFindMarkedChoice(ppd_, "QVDuplex")->choice);
    EXPECT_EQ(3, Value(kSource));
    EXPECT_EQ("Tray2", Stored("QVInputSlot"));
}

/* ---- DPICO ----------------------------------------------------------------------------- */

const CSTRule kItemThreeTable[] = {
    {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVInputSlot", "", -1, IDENT_NONE}, {"QVInputSlot", "", 3, IDENT_NONE},
     1, kGout},
    kCSTEndRule};

TEST_F(CstPane, DisabledItemMovesTheValueAndStoresIt)
{
    SetValue(kSource, 3);
    Solid(kItemThreeTable);
    EXPECT_FALSE(ItemEnabled(kSource, 3));
    EXPECT_EQ(1, Value(kSource));
    EXPECT_EQ("Auto", Stored("QVInputSlot"));
    EXPECT_TRUE(Enabled(kSource));
}

/* By choice name: the radio group loses "Gray" and then "Auto"; one button left disables the
 * group. */
const CSTRule kColourTable[] = {
    {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVColorMode", "", -1, IDENT_NONE},
     {"QVColorMode", "Gray", -1, IDENT_NONE}, 1, kGout},
    {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVColorMode", "", -1, IDENT_NONE},
     {"QVColorMode", "Auto", -1, IDENT_NONE}, 1, kGout},
    kCSTEndRule};

TEST_F(CstPane, RadioChoicesByNameAndTheLastEnabledButton)
{
    SetValue(kColour, 2);
    Store("QVColorMode", "Gray");
    Solid(kColourTable);
    EXPECT_FALSE(ButtonEnabled(2));
    EXPECT_FALSE(ButtonEnabled(3));
    EXPECT_TRUE(ButtonEnabled(1));
    EXPECT_EQ(1, Value(kColour));
    EXPECT_EQ("Color", Stored("QVColorMode"));
    EXPECT_FALSE(Enabled(kColour));
}

/* By choice name on a popup: with one item left the popup and its label are disabled. */
const CSTRule kSourceByNameTable[] = {
    {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVInputSlot", "", -1, IDENT_NONE},
     {"QVInputSlot", "Manual", -1, IDENT_NONE}, 1, kGout},
    kCSTEndRule};

TEST_F(CstPane, PopupChoiceByNameWithOneItemLeft)
{
    DisableMenuItem(GetControlPopupMenuHandle(C(kSource)), 2);
    SetValue(kSource, 4);
    Store("QVInputSlot", "Manual");
    const CSTRule grey[] = {
        {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVInputSlot", "", -1, IDENT_NONE}, {"QVInputSlot", "", 2, IDENT_NONE},
         1, kGout},
        {M_OPE_DPICO, 0, 1, kAlways, 2, kFirst, {"QVInputSlot", "", -1, IDENT_NONE}, {"QVInputSlot", "", 3, IDENT_NONE},
         1, kGout},
        kSourceByNameTable[0], kCSTEndRule};
    Solid(grey);
    EXPECT_FALSE(ItemEnabled(kSource, 4));
    EXPECT_EQ(1, Value(kSource));
    EXPECT_EQ("Auto", Stored("QVInputSlot"));
    EXPECT_FALSE(Enabled(kSource));
    EXPECT_FALSE(Enabled(kSourceLabel));
}

/* ---- hints ----------------------------------------------------------------------------- */

const CSTOption kHint7[] = {{O_OPE_HINT, 7}};
const CSTOption kHint8[] = {{O_OPE_HINT, 8}};
const CSTOption kHint12[] = {{O_OPE_HINT, 12}};
const CSTRule kHintTable[] = {
    {M_OPE_HINT, 0, 1, kAlways, 2, kFirst, {"", "", 0, 0}, {"", "", 0, 0}, 1, kHint7},
    {M_OPE_HINT, 0, 1, kAlways, 2, kFirst, {"", "", 0, 0}, {"", "", 0, 0}, 1, kHint8},
    kCSTEndRule};
const CSTRule kNoTextTable[] = {
    {M_OPE_HINT, 0, 1, kAlways, 2, kFirst, {"", "", 0, 0}, {"", "", 0, 0}, 1, kHint12}, kCSTEndRule};

TEST_F(CstPane, TheLaterHintWinsAndAHintWithoutTextShowsNothing)
{
    Solid(kHintTable);
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(IsControlVisible(context_->frame.hintIcon));
    EXPECT_EQ("Booklets are printed on both sides.", HintText());

    Solid(kNoTextTable);
    EXPECT_FALSE(HintShown());
}

TEST_F(CstPane, HintDisplayShowsHidesOrLeavesTheHint)
{
    PDECoreCSTHelpDisplayArgument(CFSTR("shown"), session_, false);
    EXPECT_TRUE(HintShown());
    PDECoreCSTHelpDisplayArgument(NULL, session_, false);
    EXPECT_TRUE(HintShown()) << "no text and hide clear leaves the hint";
    PDECoreCSTHelpDisplayArgument(NULL, session_, true);
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(IsControlVisible(context_->frame.hintIcon));
}

/* ---- rule-file rules ------------------------------------------------------------------- */

CFArrayRef PunchGroups()
{
    return Array({Array({Feature("SectionSaveConfig", "", 0, "IDENT_EQU"), Feature("SectionDoNotShowDialog", "", 0,
                                                                                   "IDENT_EQU")}),
                  Array({Feature("QVDuplex", "Booklet", -1, "IDENT_EQU")}),
                  Array({Feature("SectionSaveConfig", "", 0, "IDENT_SAME")})});
}

CFArrayRef PunchExpressions()
{
    return Array({Strings({"0", "IDENT_NONE"}), Strings({"0", "1", "IDENT_AND", "IDENT_NONE"}),
                  Strings({"-1", "IDENT_NONE"}), Strings({"35", "IDENT_NONE"})});
}

/* Which stored grey-out rules on the punch box match (all conditions hold). */
struct PlistCase {
    const char *name;
    SInt64 group, expression, numCondition;
    bool greyed;
};

const PlistCase kPlistCases[] = {
    {"bothConditions", 0, 1, 2, true},
    {"moreThanTheGroupHolds", 0, 1, 3, false},
    {"signedByteNegative", 0, 0, 200, false},
    {"tokenMinusOne", 0, 2, 1, false},
    {"token35", 0, 3, 1, false},
    {"discardedGroup", 2, 0, 1, false},
    {"noConditionsIsFalse", 0, 0, 0, false},
};

class PlistRules : public CstPane, public ::testing::WithParamInterface<PlistCase> {};

TEST_P(PlistRules, MatchOrNot)
{
    const PlistCase &tc = GetParam();
    ASSERT_EQ(noErr, UseSection(Section(PunchGroups(), PunchExpressions(), NULL,
                                        Array({GrayOut("QVPunch", tc.group, tc.expression, tc.numCondition)}))));
    SetValue(kSaveConfig, 0);
    SetValue(kDoNotShow, 0);
    Solid(kEmpty);
    Plist();
    EXPECT_EQ(tc.greyed, !Enabled(kPunch));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlistRules, ::testing::ValuesIn(kPlistCases),
                         [](const ::testing::TestParamInfo<PlistCase> &info) { return std::string(info.param.name); });

/* A dropped rule ends the pass: the rules after it are not run. */
TEST_F(CstPane, ADroppedRuleEndsThePass)
{
    CFArrayRef rules = Array({GrayOut("QVPunch", 0, 0, 1), Without(GrayOut("QVDuplex", 0, 0, 1), "NumOpt"),
                              GrayOut("QVColorMode", 0, 0, 1)});
    ASSERT_EQ(noErr, UseSection(Section(PunchGroups(), PunchExpressions(), NULL, rules)));
    SetValue(kSaveConfig, 0);
    Plist();
    EXPECT_FALSE(Enabled(kPunch));
    EXPECT_TRUE(Enabled(kDuplex));
    EXPECT_TRUE(Enabled(kColour));
}

/* Without "OPTION" the default grey-out sits in slot 0; a rule without "lpOpt" still changes
 * the value. */
TEST_F(CstPane, DefaultOptionGreysOutAndRulesWithoutOptionChangeValues)
{
    CFArrayRef rules = Array({GrayOut("QVPunch", 0, 0, 1, 0),
                              Rule("M_OPE_VRCHG", 0, 0, 1, Feature("QVDuplex", "Booklet", -1, "IDENT_EVENT"),
                                   Feature("QVDuplex", "Booklet", -1, "IDENT_EVENT"), -100)});
    ASSERT_EQ(noErr, UseSection(Section(PunchGroups(), PunchExpressions(), NULL, rules)));
    SetValue(kSaveConfig, 0);
    Plist();
    EXPECT_FALSE(Enabled(kPunch));
    EXPECT_TRUE(Enabled(kDuplex));
    EXPECT_EQ(3, Value(kDuplex));
    EXPECT_EQ("Booklet", Stored("QVDuplex"));
}

/* The pass's cache: a later rule sees the value the first rule saw, though a value change in
 * between wrote the model dictionary. */
TEST_F(CstPane, LaterRulesSeeTheCachedValue)
{
    CFArrayRef rules = Array({Rule("M_OPE_VRCHG", 1, 0, 1, Feature("QVDuplex", "Off", -1, "IDENT_EVENT"),
                                   Feature("QVDuplex", "Off", -1, "IDENT_EVENT"), -100),
                              GrayOut("QVPunch", 1, 0, 1)});
    ASSERT_EQ(noErr, UseSection(Section(PunchGroups(), PunchExpressions(), NULL, rules)));
    Store("QVDuplex", "Booklet");
    Plist();
    EXPECT_EQ("Off", Stored("QVDuplex"));
    EXPECT_FALSE(Enabled(kPunch));
}

/* A store that holds only the end rule runs nothing. */
TEST_F(CstPane, TheEndRuleStoreDoesNothing)
{
    EXPECT_EQ(kCSTHelpBadSection, UseSection(Section(PunchGroups(), PunchExpressions(), NULL, NULL)));
    SetValue(kSaveConfig, 0);
    Plist();
    EXPECT_TRUE(Enabled(kPunch));
}

} /* namespace */
