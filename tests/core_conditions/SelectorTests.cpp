/*
 * SelectorTests.cpp - conditions tested against the current settings in their source order,
 * and the conditional selector over item arrays.
 */
#include "ConditionsFixture.h"
#include "PDECustomReaders.h"

namespace {

/* A session with known values in each source:
 *   print settings: PMCopies 2 (and "Test.Three" 3, "Test.Four" 4), PMCopyCollate true (Boolean);
 *   page format: PMOrientation 1;
 *   model dictionary: StapleOption "2Staples", Empty "", Number 5 (a number), PMCopies "2" (a
 *   string shadowing the ticket), TrayListSetting -> Tray2 -> MediaType "Thick";
 *   PPD: QVDuplex default (and marked) Double, no StapleOption option. */
class Selector : public ConditionsTest {
protected:
    // The base SetUp comes first because it opens the session and fetches the model dictionary
    // that the following lines write to.
    void SetUp() override
    {
        ConditionsTest::SetUp();
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMCopies"), 2, kPMUnlocked);
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("Test.Three"), 3, kPMUnlocked);
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("Test.Four"), 4, kPMUnlocked);
        // The pool keeps the created values until the test object is destroyed, which is after
        // TearDown has closed the session.
        Store("StapleOption", pool_.Keep(Str("2Staples")));
        Store("Empty", pool_.Keep(Str("")));
        Store("Number", pool_.Keep(Num(5)));
        // The same key as the ticket's number, but as text, so that the cases can tell which
        // source answered.
        Store("com.apple.print.PrintSettings.PMCopies", pool_.Keep(Str("2")));
        // The inner dictionary and string are taken over by the builders around them, so the
        // outermost object is the one to keep.
        Store("TrayListSetting", pool_.Keep(Dict({{"Tray2", Dict({{"MediaType", Str("Thick")}})}})));
    }
};

// One setting tested with one operation. The value counts for numeric conditions; when a string is
// given, the Condition builder writes -1 in its place.
struct ConditionCase {
    const char *name;
    std::string setting;
    const char *operation;
    SInt32 value;
    // NULL makes the condition numeric, while "" still makes it a string condition.
    const char *string; /* a string condition when given */
    bool holds;
};

// These strings stand before the table because its rows copy them during static initialization,
// which runs in the order of definition.
const std::string kCopies = "com.apple.print.PrintSettings.PMCopies";
const std::string kRows = "com.apple.print.PrintSettings.PMLayoutRows";

// The condition's value is on the left: IDENT_GRT with 3 against two copies asks whether 3 > 2. A
// built-in default is numeric too, so the string condition "1" on the layout rows compares -1 with
// 1 and IDENT_NEQU holds. A key that no source knows satisfies IDENT_EMPTY and nothing else here,
// not even IDENT_NEQU, and it does not count as 0. A numeric condition does not look at the
// model's string, so StapleOption is empty for it. A number in the model does not match the text
// "5".
const ConditionCase kConditionCases[] = {
    {"TicketNumberEqual", kCopies, "IDENT_EQU", 2, NULL, true},
    {"TicketNumberNotEqual", kCopies, "IDENT_NEQU", 2, NULL, false},
    {"GreaterHoldsForTwo", kCopies, "IDENT_GRT", 3, NULL, true},
    {"GreaterFailsForThree", "Test.Three", "IDENT_GRT", 3, NULL, false},
    {"GreaterFailsForFour", "Test.Four", "IDENT_GRT", 3, NULL, false},
    {"LessOrEqualForFour", "Test.Four", "IDENT_LSTEQ2", 3, NULL, true},
    {"TicketBoolean", "com.apple.print.PrintSettings.PMCopyCollate", "IDENT_EQU", 1, NULL, true},
    {"PageFormatNumber", "com.apple.print.PageFormat.PMOrientation", "IDENT_GRTEQ", 1, NULL, true},
    {"TicketNumberIsNeverEmpty", kCopies, "IDENT_EMPTY", 0, NULL, false},
    /* A string condition on a key that a ticket holds as a number is tested numerically with
     * -1, not against the model dictionary's string. */
    {"StringOnNumericTicketKeyEqual", kCopies, "IDENT_EQU", 0, "2", false},
    {"StringOnNumericTicketKeyNotEqual", kCopies, "IDENT_NEQU", 0, "2", true},
    {"BuiltInDefaultHolds", kRows, "IDENT_EQU", 1, NULL, true},
    {"BuiltInDefaultOtherValue", kRows, "IDENT_EQU", 2, NULL, false},
    {"BuiltInDefaultForStringCondition", kRows, "IDENT_NEQU", 0, "1", true},
    {"UnknownNumericEqual", "No.Such.Key", "IDENT_EQU", 0, NULL, false},
    {"UnknownNumericNotEqual", "No.Such.Key", "IDENT_NEQU", 0, NULL, false},
    {"UnknownNumericLess", "No.Such.Key", "IDENT_LST", 0, NULL, false},
    {"UnknownNumericEmpty", "No.Such.Key", "IDENT_EMPTY", 0, NULL, true},
    {"UnknownStringEmpty", "No.Such.Key", "IDENT_EMPTY", 0, "", true},
    {"UnknownStringNotEqual", "No.Such.Key", "IDENT_NEQU", 0, "x", false},
    {"ModelStringEqual", "StapleOption", "IDENT_EQU", 0, "2Staples", true},
    {"ModelStringCaseMatters", "StapleOption", "IDENT_EQU", 0, "2staples", false},
    {"ModelStringNotEqual", "StapleOption", "IDENT_NEQU", 0, "None", true},
    {"ModelStringNotEmpty", "StapleOption", "IDENT_EMPTY", 0, "", false},
    {"ModelStringNoOrdering", "StapleOption", "IDENT_GRT", 0, "2Staples", false},
    {"ModelStringNumericCondition", "StapleOption", "IDENT_EMPTY", 0, NULL, true}, /* no ticket, no default */
    {"ModelEmptyString", "Empty", "IDENT_EMPTY", 0, "", true},
    {"ModelNumberIsNoString", "Number", "IDENT_EQU", 0, "5", false},
    {"TrayMediaType", "MediaType-Tray2", "IDENT_EQU", 0, "Thick", true},
    {"PPDMarkedChoice", "QVDuplex", "IDENT_EQU", 0, "Double", true},
    {"PPDMarkedChoiceOther", "QVDuplex", "IDENT_EQU", 0, "Booklet", false},
    {"PaperOfThePageFormat", "PageSize", "IDENT_EQU", 0, "Letter", true},
    {"WrongCaseOperation", "StapleOption", "ident_equ", 0, "2Staples", false},
    {"UnknownOperation", kCopies, "IDENT_SAME", 2, NULL, false},
};

// The parameter comes from WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class Conditions : public Selector, public ::testing::WithParamInterface<ConditionCase> {};

/* Each condition alone in an item with an empty token list: the item holds exactly when the
 * condition does. */
TEST_P(Conditions, HoldAsTheirSourceSays)
{
    const ConditionCase &c = GetParam();
    // With no tokens the expression is condition 0 itself, so nothing but the tested condition
    // decides whether the item is picked.
    CFArrayRef items = pool_.Keep(
        Array({Item(7, "picked", Array({Condition(c.setting, c.operation, c.value, c.string)}), Tokens({}))}));
    Pick pick = Select(items);
    // True says that the array was processed, not that an item held; a pick shows in the two
    // places alone.
    EXPECT_TRUE(pick.result);
    // When the condition fails, both places must keep what Select() put there.
    EXPECT_EQ(c.holds ? "picked" : "untouched", pick.string);
    EXPECT_EQ(c.holds ? 7 : -99, pick.value);
}

INSTANTIATE_TEST_SUITE_P(Sources, Conditions, ::testing::ValuesIn(kConditionCases),
                         [](const ::testing::TestParamInfo<ConditionCase> &info) { return info.param.name; });

// A string condition must read the PPD's current mark, not its default: the default is Double, and
// after marking, Booklet matches.
TEST_F(Selector, StringConditionFollowsThePPDMark)
{
    // ppdMarkOption returns the number of conflicts, so 0 means the choice was marked without any.
    ASSERT_EQ(0, ppdMarkOption(ppd_, "QVDuplex", "Booklet"));
    EXPECT_TRUE(PDECoreConditionHolds(session_, "QVDuplex", IDENT_EQU, -1, "Booklet"));
    /* The model dictionary comes first. */
    Store("QVDuplex", pool_.Keep(Str("Single")));
    // The mark is still Booklet, but the stored "Single" now answers first and the comparison
    // fails.
    EXPECT_FALSE(PDECoreConditionHolds(session_, "QVDuplex", IDENT_EQU, -1, "Booklet"));
    // An unknown name satisfies IDENT_EMPTY, but a NULL name does not.
    EXPECT_FALSE(PDECoreConditionHolds(session_, NULL, IDENT_EMPTY, 0, NULL));
}

TEST_F(Selector, NamesOf255CharactersAreRead)
{
    std::string name255(255, 'K'), name256(256, 'K');
    CFStringRef k255 = pool_.Keep(Str(name255)), k256 = pool_.Keep(Str(name256));
    // Both keys hold 2, so a failing 256-character name cannot be blamed on a missing setting. A
    // name cut to 255 characters would also find 2 and let the first item win, which the expected
    // "fits" rules out.
    PMTicketSetSInt32(PrintSettings(), NULL, k255, 2, kPMUnlocked);
    PMTicketSetSInt32(PrintSettings(), NULL, k256, 2, kPMUnlocked);
    CFArrayRef items = pool_.Keep(Array({
        Item(1, "long", Array({Condition(name256, "IDENT_EQU", 2)}), NULL), /* read as empty */
        Item(2, "fits", Array({Condition(name255, "IDENT_EQU", 2)}), NULL),
    }));
    Pick pick = Select(items);
    EXPECT_EQ("fits", pick.string);
    EXPECT_EQ(2, pick.value);
}

// One item array and what the selector should hand out for it. "untouched" and -99 stand for
// places that were not written, "<null>" for a string place that was set to NULL.
struct SelectorCase {
    const char *name;
    // A function rather than an array, so the objects are created while the test runs and each
    // call returns a new array for the caller to own.
    CFArrayRef (*items)();
    bool result;
    const char *string;
    SInt32 value;
};

// Holds() and Fails() depend on the StapleOption stored by the fixture, "2Staples". Each call
// creates a new condition, which the surrounding Array takes over.
CFDictionaryRef Holds() { return Condition("StapleOption", "IDENT_EQU", 0, "2Staples"); }
CFDictionaryRef Fails() { return Condition("StapleOption", "IDENT_EQU", 0, "None"); }

// In ItemWithoutConditions flag 0 is false and IDENT_NOT makes it true, so the item wins and hands
// out NULL and 0. LowerCaseTokenIsNoIdentifier reads "ident_not" as number 0 and so gets the
// failing condition 0; as an operator it would have picked the item. In TokenListEndsAtNonString
// the number ends the list before IDENT_NOT, leaving index 0 and a true result. In
// IndexBeyondItsConditions the absent condition 5 is false, so true OR false picks "x".
const SelectorCase kSelectorCases[] = {
    {"SecondItemHolds",
     [] { return Array({Item(1, "first", Array({Fails()}), Tokens({"IDENT_NONE"})),
                        Item(2, "second", Array({Holds()}), Tokens({"IDENT_NONE"}))}); },
     true, "second", 2},
    {"FirstHoldingItemWins",
     [] { return Array({Item(1, "first", Array({Holds()}), NULL), Item(2, "second", Array({Holds()}), NULL)}); },
     true, "first", 1},
    {"NoItemHolds", [] { return Array({Item(1, "first", Array({Fails()}), Tokens({}))}); }, true, "untouched", -99},
    {"EmptyArray", [] { return Array({}); }, true, "untouched", -99},
    {"NoneMeansCondition0", [] { return Array({Item(1, "x", Array({Holds(), Fails()}), Tokens({"IDENT_NONE"}))}); },
     true, "x", 1},
    {"MissingListMeansCondition0", [] { return Array({Item(1, "x", Array({Fails(), Holds()}), NULL)}); }, true,
     "untouched", -99},
    {"AndOfTwo", [] { return Array({Item(1, "x", Array({Holds(), Fails()}), Tokens({"0", "1", "IDENT_AND"}))}); },
     true, "untouched", -99},
    {"OrOfTwo", [] { return Array({Item(1, "x", Array({Fails(), Holds()}), Tokens({"0", "1", "IDENT_OR"}))}); },
     true, "x", 1},
    /* Tokens 30, 31 and -1 make their item false; the next item is still tried. */
    {"Token30ThenNextItem",
     [] { return Array({Item(1, "bad", Array({Holds()}), Tokens({"30"})),
                        Item(2, "next", Array({Holds()}), Tokens({}))}); },
     true, "next", 2},
    {"Token31", [] { return Array({Item(1, "bad", Array({Holds()}), Tokens({"0", "31", "IDENT_OR"}))}); }, true,
     "untouched", -99},
    {"TokenMinus1", [] { return Array({Item(1, "bad", Array({Holds()}), Tokens({"-1"}))}); }, true, "untouched",
     -99},
    {"IndexBeyondItsConditions",
     [] { return Array({Item(1, "x", Array({Holds(), Holds()}), Tokens({"0", "5", "IDENT_OR"})),
                        Item(2, "y", Array({Holds(), Holds()}), Tokens({"0", "5", "IDENT_AND"}))}); },
     true, "x", 1},
    {"TokenTextReadAsLeadingNumber",
     [] { return Array({Item(1, "x", Array({Fails(), Holds()}), Tokens({"1abc"}))}); }, true, "x", 1},
    {"TokenWithoutNumberIsZero", [] { return Array({Item(1, "x", Array({Holds(), Fails()}), Tokens({"abc"}))}); },
     true, "x", 1},
    {"LowerCaseTokenIsNoIdentifier",
     [] { return Array({Item(1, "x", Array({Fails()}), Tokens({"ident_not"}))}); }, true, "untouched", -99},
    /* Without "Conditions" the item's "Value" and "STRING" are not read. */
    {"ItemWithoutConditions", [] { return Array({Item(9, "text", NULL, Tokens({"IDENT_NOT", "IDENT_NONE"}))}); },
     true, "<null>", 0},
    {"WrongCaseOperationNeverHolds",
     [] { return Array({Item(1, "x", Array({Condition("StapleOption", "ident_equ", 0, "2Staples")}), NULL)}); },
     true, "untouched", -99},
    /* An element that is no dictionary ends the array. */
    {"NonDictionaryEndsTheArray",
     [] { return Array({Item(1, "a", Array({Fails()}), NULL), Str("junk"), Item(2, "b", Array({Holds()}), NULL)}); },
     true, "untouched", -99},
    /* A condition that is no dictionary ends the conditions; the rest stay false. */
    {"ConditionAfterJunkIsFalse",
     [] { return Array({Item(1, "a", Array({Holds(), Num(3), Holds()}), Tokens({"2"})),
                        Item(2, "b", Array({Holds(), Num(3), Holds()}), Tokens({"0"}))}); },
     true, "b", 2},
    {"TokenListEndsAtNonString",
     [] { return Array({Item(1, "a", Array({Holds()}), Array({Str("0"), Num(1), Str("IDENT_NOT")}))}); }, true,
     "a", 1},
};

class Selecting : public Selector, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(Selecting, PicksTheFirstItemThatHolds)
{
    const SelectorCase &c = GetParam();
    // The builder's array goes to the pool, and Pick holds its own copy of the text.
    Pick pick = Select(pool_.Keep(c.items()));
    // Each row expects true, even the empty array; false is for input that is not an array, tested
    // at the end of the Selector tests.
    EXPECT_EQ(c.result, pick.result);
    EXPECT_EQ(c.string, pick.string);
    EXPECT_EQ(c.value, pick.value);
}

INSTANTIATE_TEST_SUITE_P(Arrays, Selecting, ::testing::ValuesIn(kSelectorCases),
                         [](const ::testing::TestParamInfo<SelectorCase> &info) { return info.param.name; });

// A value that is no whole number in range is read as 0, yet the item still wins. 2.0 is accepted
// as 2, while 1.5, a text, a Boolean and 2^33, which is above the SInt32 maximum of 2147483647,
// give 0.
TEST_F(Selector, ItemValueMustBeAWhole32BitNumber)
{
    const struct {
        const char *name;
        // Each value is one owned reference that Dict takes over below, so the shared Boolean
        // constant needs the extra CFRetain.
        CFTypeRef value;
        SInt32 read;
    } cases[] = {
        {"1.5", Real(1.5), 0},       {"2.0", Real(2.0), 2},         {"-4", Num(-4), -4},
        {"text", Str("7"), 0},       {"2^33", Real(8589934592.0), 0}, {"true", CFRetain(kCFBooleanTrue), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a token list condition 0 decides, and it holds, so the selector gets as far as
        // handing out the value.
        CFDictionaryRef item = pool_.Keep(Dict({{"Value", c.value}, {"Conditions", Array({Holds()})}}));
        CSTSelectorItem parsed;
        ASSERT_TRUE(CSTSelectorItemRead(item, &parsed));
        EXPECT_EQ(c.read, parsed.value);
        // Array releases what it is given, so the item is retained once more; the pool keeps its
        // own reference. Reading 0 here rather than -99 shows that the place was written.
        EXPECT_EQ(c.read, Select(pool_.Keep(Array({CFRetain(item)}))).value);
        // Each successful read is paired with a clear.
        CSTSelectorItemClear(&parsed);
    }
}

// All conditions in both items hold, and index 29 exists in both, so the count is the sole reason
// for the first item to lose.
TEST_F(Selector, MoreThanThirtyConditionsAreRefused)
{
    auto conditions = [](int n) {
        CFMutableArrayRef list = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        for (int i = 0; i < n; i++) {
            CFDictionaryRef c = Holds();
            CFArrayAppendValue(list, c);
            CFRelease(c);
        }
        return (CFArrayRef)list;
    };
    CFArrayRef items = pool_.Keep(Array({Item(31, "31", conditions(31), Tokens({"29"})),
                                         Item(30, "30", conditions(30), Tokens({"29"}))}));
    Pick pick = Select(items);
    EXPECT_EQ("30", pick.string);
    EXPECT_EQ(30, pick.value);

    CSTSelectorItem parsed;
    // The item is borrowed from the array, which the pool keeps alive. Reading accepts all 31
    // conditions and reports their number; the refusal comes when the item is evaluated.
    ASSERT_TRUE(CSTSelectorItemRead((CFDictionaryRef)CFArrayGetValueAtIndex(items, 0), &parsed));
    EXPECT_EQ(31u, parsed.conditionCount);
    EXPECT_FALSE(CSTSelectorItemHolds(&parsed, session_));
    CSTSelectorItemClear(&parsed);
}

// The ignored IDENT_LPD tokens push IDENT_NOT to a chosen position after a failing condition. With
// 60 of them it is the sixty-first token and is not read, so the item stays false; with 59 it is
// the sixtieth and turns false into true.
TEST_F(Selector, SixtyTokensAreReadAtMost)
{
    auto list = [](int padding) {
        CFMutableArrayRef tokens = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        for (int i = 0; i < padding; i++)
            CFArrayAppendValue(tokens, CFSTR("IDENT_LPD"));
        CFArrayAppendValue(tokens, CFSTR("IDENT_NOT"));
        return (CFArrayRef)tokens;
    };
    CFArrayRef items = pool_.Keep(Array({Item(60, "sixty-first", Array({Fails()}), list(60)),
                                         Item(59, "sixtieth", Array({Fails()}), list(59))}));
    EXPECT_EQ("sixtieth", Select(items).string);
}

TEST_F(Selector, PlacesMayBeMissingAndItemsMustBeAnArray)
{
    CFArrayRef items = pool_.Keep(Array({Item(5, "x", Array({Holds()}), NULL)}));
    // A caller may leave out either place or both, and the result is still true.
    EXPECT_TRUE(MyCSTItemConditionsArrayGetTrayIndex(items, session_, NULL, NULL));
    // Starting from 0 makes the expected 5 proof that the value was written without a string
    // place.
    SInt32 value = 0;
    EXPECT_TRUE(MyCSTItemConditionsArrayGetTrayIndex(items, session_, NULL, &value));
    EXPECT_EQ(5, value);

    Pick none = Select(NULL);
    EXPECT_FALSE(none.result);
    EXPECT_EQ("untouched", none.string);
    // The cast passes a dictionary where an array is expected, so the selector has to check the
    // object's type before it treats it as an array. It returns false and leaves the places alone.
    Pick notArray = Select((CFArrayRef)pool_.Keep(Dict({{"Value", Num(1)}})));
    EXPECT_FALSE(notArray.result);
    EXPECT_EQ(-99, notArray.value);
}

/* The paper name of the page format as a "PageSize" choice. */
class PaperName : public ConditionsTest {
protected:
    // Returns the paper name as text and, when asked, whether the caller had to release the name.
    std::string Paper(bool *owned = NULL)
    {
        // Preset to true, so a borrowed name is reported correctly only if the function writes the
        // flag itself.
        Boolean isOwned = true;
        CFStringRef name = GetPaperNameByStandardTicketArgument(&isOwned, session_);
        // The text is copied before the release below, since the name may be gone afterwards.
        std::string text = Text(name);
        if (owned != NULL)
            *owned = isOwned;
        // An owned name belongs to the caller; a borrowed one must not be released here.
        if (isOwned && name != NULL)
            CFRelease(name);
        return text;
    }

    /* The print settings fit the job to a destination paper. */
    void FitTo(const char *destination)
    {
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PageToPaperMappingType"), 2, kPMUnlocked);
        CFStringRef s = Str(destination);
        // The destination name goes into the paper info of the print settings; the page format
        // keeps its own paper.
        PMTicketSetCFString(PaperInfo(PrintSettings()), NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"), s,
                            kPMUnlocked);
        CFRelease(s);
    }
};

// A rectangle that matches a PPD paper wins over the ticket's name: 595 x 842 is A4 although the
// ticket says "Whatever", and so is 842 x 595 in landscape. 500 x 700 matches no paper but lies in
// the custom range, so the ticket's own name comes back, borrowed. 100 x 100 is outside the range
// and gives the default paper, Letter.
TEST_F(PaperName, FromTheRectangleTheCustomRangeOrTheDefault)
{
    const struct {
        const char *name;
        const char *ticketName;
        double width, length;
        SInt32 orientation;
        const char *paper;
        bool owned;
    } cases[] = {
        {"matching size", "Whatever", 595, 842, kPMPortrait, "A4", true},
        {"matching turned size", "Whatever", 842, 595, kPMLandscape, "A4", true},
        {"custom size in range", "Custom500", 500, 700, kPMPortrait, "Custom500", false},
        {"outside the custom range", "Tiny", 100, 100, kPMPortrait, "Letter", true},
    };
    // The rows share one session, so each sets paper and orientation anew and inherits nothing
    // from the row before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetPaper shifts the rectangle by 12 points without changing its size: for A4 it runs
        // from -12 to 830 and from -12 to 583, which is still 842 by 595.
        SetPaper(c.ticketName, c.width, c.length);
        PMTicketSetSInt32(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), c.orientation,
                          kPMUnlocked);
        bool owned = false;
        EXPECT_EQ(c.paper, Paper(&owned));
        EXPECT_EQ(c.owned, owned);
    }
}

// The page format still holds Letter, so these names can only come from the print settings. "A5
// Paper" is turned into the choice "A5" and returned as an owned string, while "Tabloid" comes
// back as it stands and is borrowed.
TEST_F(PaperName, FittedJobsTakeTheDestinationPaper)
{
    FitTo("A5 Paper"); /* a choice's text */
    bool owned = false;
    EXPECT_EQ("A5", Paper(&owned));
    EXPECT_TRUE(owned);
    FitTo("Tabloid");
    EXPECT_EQ("Tabloid", Paper(&owned));
    EXPECT_FALSE(owned);
}

TEST_F(PaperName, NoneWithoutContextOrReadablePageFormat)
{
    // The untouched session gives Letter, which shows that the NULL below comes from the changed
    // ticket.
    EXPECT_EQ("Letter", Paper());
    // A string in place of the rectangle makes the page format unreadable. The result is then
    // NULL, not the default paper that an unmatched size would get.
    PMTicketSetCFString(PaperInfo(PageFormat()), NULL, CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect"),
                        CFSTR("no rectangle"), kPMUnlocked);
    EXPECT_EQ("<null>", Paper());
    PDECoreReleaseContextArgument(session_);
    EXPECT_EQ("<null>", Paper());
    // Preset to true so that the call without a session is seen to clear it, which keeps a caller
    // from releasing a name it never got.
    Boolean owned = true;
    EXPECT_EQ(nullptr, GetPaperNameByStandardTicketArgument(NULL, session_));
    EXPECT_EQ(nullptr, GetPaperNameByStandardTicketArgument(&owned, NULL));
    EXPECT_FALSE(owned);
}

} // namespace
