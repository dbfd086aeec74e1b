/*
 * FinishingValuesTest.cpp - the Finishing pane's plain functions as tables of cases: which
 * groups a pane lists, the orientation text for the driver, the chapter list's stored pieces,
 * the print-position tests and summary keys, and the save-settings rule of IsSaved.
 */
#include "ChapterDialog.h"
#include "FinishingDialogPattern.h"
#include "FinishingMain.h"
#include "PrintPositionDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a string into something the gtest comparisons can print. NULL gets a text of its own, so
// an expected "(null)" can be compared like any other value. The string stays the caller's to
// release. A text that does not fit the 4096-byte buffer with its terminator comes back as
// "(unconvertible)".
std::string Text(CFStringRef string)
{
    if (string == NULL)
        return "(null)";
    char buffer[4096];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "(unconvertible)";
}

/* The hex form in which the value codec stores a plain text. */
std::string Hex(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, because a negative char shifted right would index before
    // the digit table. "1,2" gives "312C32": two upper-case digits for each byte.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

/* "1,2,...,n". */
std::string Pages(int first, int last)
{
    std::string out;
    // The comma goes before each page but the first, so the list has none at its end. With first
    // above last the result is empty.
    for (int page = first; page <= last; page++)
        out += (out.empty() ? "" : ",") + std::to_string(page);
    return out;
}

// Looks up by the key's contents, which works because the dictionaries here use the CFType key
// callbacks. The value is borrowed from the dictionary and so is not released. A missing key gives
// "(absent)", which keeps it apart from a stored empty string.
std::string Get(CFDictionaryRef dictionary, const std::string &key)
{
    CFStringRef name = CFStringCreateWithCString(NULL, key.c_str(), kCFStringEncodingUTF8);
    CFTypeRef value = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    if (value == NULL)
        return "(absent)";
    return CFGetTypeID(value) == CFStringGetTypeID() ? Text((CFStringRef)value) : "(not a string)";
}

/* ---- group lists ----------------------------------------------------------------------- */

struct GroupCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char *name;
    bool finisherPane; /* 1M: lists divided output */
    bool imageShift, chapter, divideOutput;
    // Runs opposite to the three switches above: true means the group is off, so a zeroed state
    // has print position on.
    bool printPositionOff;
    // True keeps just the groups that are switched on; false lists them whatever the switches say.
    bool filter;
    // The expected groups, in the order the pane lists them.
    std::vector<UInt32> groups;
};

class GroupListTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupListTest, ListsTheActiveGroupsInOrder)
{
    const GroupCase &c = GetParam();
    FinishingDialogListState state = {};
    // Gives every group a dialog, so that the pane kind, the switches and the filter alone decide
    // the outcome. The group constants serve as indexes into hasDialog.
    for (UInt32 group = kFinishingGroupImageShift; group <= kFinishingGroupPrintPosition; group++)
        state.hasDialog[group] = true;
    state.listsDivideOutput = c.finisherPane;
    state.imageShiftOn = c.imageShift;
    state.chapterOn = c.chapter;
    state.divideOutputOn = c.divideOutput;
    state.printPositionOff = c.printPositionOff;
    UInt32 groups[kFinishingGroupListCapacity] = {0};
    UInt32 count = FinishingSelectDialogGroups(&state, c.filter, groups);
    // Compares just the entries the call reported, so a wrong count, a wrong group and a wrong
    // order all fail here.
    EXPECT_EQ(c.groups, std::vector<UInt32>(groups, groups + count));
}

constexpr UInt32 kIS = kFinishingGroupImageShift, kCh = kFinishingGroupChapter, kDO = kFinishingGroupDivideOutput,
                 kPP = kFinishingGroupPrintPosition;

// Print position is expected first although its constant ends the range looped over above, so the
// order is not the numeric one. The first case has all groups off and still expects all four,
// since it does not filter. The last has divided output on, but its pane does not list that group,
// which leaves image shift alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupListTest,
    ::testing::Values(
        GroupCase{"UnfilteredFinisherPaneListsAll", true, false, false, false, true, false, {kPP, kIS, kCh, kDO}},
        GroupCase{"UnfilteredBasicPaneHasNoDividedOutput", false, true, true, true, false, false, {kPP, kIS, kCh}},
        GroupCase{"FilteredNothingOnPositionOff", true, false, false, false, true, true, {}},
        GroupCase{"FilteredPositionOnOnly", true, false, false, false, false, true, {kPP}},
        GroupCase{"FilteredChapterAndDivided", true, false, true, true, true, true, {kCh, kDO}},
        GroupCase{"FilteredAllOn", true, true, true, true, false, true, {kPP, kIS, kCh, kDO}},
        GroupCase{"FilteredBasicPaneIgnoresDividedBox", false, true, false, true, true, true, {kIS}}),
    [](const ::testing::TestParamInfo<GroupCase> &info) { return info.param.name; });

TEST(GroupList, GroupsWithoutDialogAreLeftOut)
{
    FinishingDialogListState state = {};
    // Chapter alone has a dialog, while all four groups count as on: printPositionOff stays false
    // from the zeroed state. A filtered list must still hold one entry.
    state.hasDialog[kCh] = true;
    state.listsDivideOutput = true;
    state.imageShiftOn = state.chapterOn = state.divideOutputOn = true;
    UInt32 groups[kFinishingGroupListCapacity] = {0};
    ASSERT_EQ(1u, FinishingSelectDialogGroups(&state, true, groups));
    EXPECT_EQ(kCh, groups[0]);
}

/* ---- orientation ----------------------------------------------------------------------- */

TEST(Orientation, OnlyTheFourOrientationsAreStored)
{
    // The last case pairs a valid orientation, 2, with an error status: the status must win and
    // give NULL. The values 0, 5 and -1 lie just outside the accepted range of 1 to 4.
    const struct {
        OSStatus status;
        SInt32 orientation;
        const char *text;
    } cases[] = {{noErr, 1, "1"}, {noErr, 2, "2"}, {noErr, 3, "3"},  {noErr, 4, "4"},
                 {noErr, 0, NULL}, {noErr, 5, NULL}, {noErr, -1, NULL}, {-30889, 2, NULL}};
    for (const auto &c : cases) {
        CFStringRef text = FinishingCreateOrientationString(c.status, c.orientation);
        EXPECT_EQ(std::string(c.text != NULL ? c.text : "(null)"), Text(text)) << c.orientation;
        if (text != NULL)
            CFRelease(text);
    }
}

/* ---- chapter pieces -------------------------------------------------------------------- */

class ChapterPieces : public ::testing::Test {
protected:
    // Each test starts with an empty dictionary. The CFType callbacks make it retain what is put
    // in, so a caller may release its own reference after storing.
    void SetUp() override
    {
        dictionary_ = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks);
    }
    void TearDown() override { CFRelease(dictionary_); }
    // Stores a page list as typed and returns whether it was accepted. The default mode, 1, is the
    // one in which a long list also gets its numbered pieces; see UserFileGetsOnlyTheList for mode
    // 2.
    bool Store(const char *text, SInt32 mode = 1)
    {
        CFStringRef string = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
        bool stored = ChapterStorePageList(dictionary_, string, NULL, mode, NULL);
        CFRelease(string);
        return stored;
    }
    CFMutableDictionaryRef dictionary_ = NULL;
};

TEST_F(ChapterPieces, PiecesOnlyPastOneHundredTwentyFiveCharacters)
{
    // The limit applies to the expanded list, not to the typed text or the hex form. Pages 1 to 45
    // take 9 + 72 digits and 44 commas, 125 characters, and stay whole. Page 46 adds a comma and
    // two digits, which makes 128 and brings the pieces.
    const struct {
        const char *text;
        int last;       /* the list is 1..last */
        bool pieces;
    } cases[] = {{"1-45", 45, false}, {"1-46", 46, true}, {"1-60", 60, true}};
    for (const auto &c : cases) {
        ASSERT_TRUE(Store(c.text)) << c.text;
        std::string extended = Pages(1, c.last);
        EXPECT_EQ(Hex(extended), Get(dictionary_, "PageNumber")) << c.text;
        EXPECT_EQ(c.pieces ? std::to_string(c.last) : "(absent)", Get(dictionary_, "PageNumberCount")) << c.text;
        // Each piece holds one page number as plain decimal text, unlike PageNumber itself, which
        // is stored in hex. Pieces are numbered from 1, so here piece 12 holds "12".
        for (int i = 1; i <= c.last; i++)
            EXPECT_EQ(c.pieces ? std::to_string(i) : "(absent)", Get(dictionary_, "PageNumber_" + std::to_string(i)))
                << c.text << " piece " << i;
    }
    EXPECT_EQ(125u, Pages(1, 45).size());
    EXPECT_EQ(128u, Pages(1, 46).size());
}

TEST_F(ChapterPieces, ListIsSortedAndExpanded)
{
    ASSERT_TRUE(Store("7,3-5,1,2"));
    EXPECT_EQ(Hex("1,2,3,4,5,7"), Get(dictionary_, "PageNumber"));
    EXPECT_EQ("(absent)", Get(dictionary_, "PageNumberCount"));
}

TEST_F(ChapterPieces, AShortListLeavesNoPiecesOfALongOne)
{
    ASSERT_TRUE(Store("1-60"));
    ASSERT_EQ("60", Get(dictionary_, "PageNumberCount"));
    // The second store goes into the same dictionary, so it has to remove the count and all sixty
    // pieces left by the first.
    ASSERT_TRUE(Store("2,9"));
    EXPECT_EQ(Hex("2,9"), Get(dictionary_, "PageNumber"));
    EXPECT_EQ("(absent)", Get(dictionary_, "PageNumberCount"));
    EXPECT_EQ("(absent)", Get(dictionary_, "PageNumber_1"));
    EXPECT_EQ("(absent)", Get(dictionary_, "PageNumber_60"));
    // A total of one entry shows that no piece between the first and the last remains either.
    EXPECT_EQ(1, CFDictionaryGetCount(dictionary_));
}

TEST_F(ChapterPieces, UserFileGetsOnlyTheList)
{
    ASSERT_TRUE(Store("1-60", 2));
    EXPECT_EQ(Hex(Pages(1, 60)), Get(dictionary_, "PageNumber"));
    EXPECT_EQ("(absent)", Get(dictionary_, "PageNumberCount"));
}

TEST_F(ChapterPieces, ATextThatDoesNotParseStoresNothing)
{
    // Fills the dictionary first, so that the empty text has to clear an earlier list as well as
    // be refused. The texts after it start from the emptied dictionary and must leave it so.
    ASSERT_TRUE(Store("1-60"));
    for (const char *text : {"", "3-", "0", "5,5,5,5,5,5,5,5"}) {
        EXPECT_FALSE(Store(text)) << text;
        EXPECT_EQ(0, CFDictionaryGetCount(dictionary_)) << text;
    }
}

TEST(ChapterStoredList, DecodedOrPlainBecomesThePackagedForm)
{
    // The first stored text is the hex of "1,2,3,4,5,7", whose run of five becomes "1-5". With
    // decoding asked for, a text that is not in the codec's form is still read as a plain list. An
    // empty text or one that is no page list gives NULL.
    const struct {
        const char *stored;
        bool decode;
        const char *packaged;
    } cases[] = {{"312C322C332C342C352C37", true, "1-5,7"}, /* stored through the codec */
                 {"1,2,3,9", true, "1-3,9"},                /* a value stored plain */
                 {"1,2,3,9", false, "1-3,9"},
                 {"", true, NULL},
                 {"x", true, NULL}};
    for (const auto &c : cases) {
        CFStringRef stored = CFStringCreateWithCString(NULL, c.stored, kCFStringEncodingUTF8);
        CFStringRef packaged = ChapterCopyStoredList(stored, NULL, c.decode, NULL);
        EXPECT_EQ(std::string(c.packaged != NULL ? c.packaged : "(null)"), Text(packaged)) << c.stored;
        // The packaged text is a copy owned by the caller, so it is released here apart from the
        // stored one.
        if (packaged != NULL)
            CFRelease(packaged);
        CFRelease(stored);
    }
}

/* ---- print position -------------------------------------------------------------------- */

TEST(PrintPosition, OffUnlessTheModelNamesAPosition)
{
    EXPECT_TRUE(FinishingPrintPositionOffInDictionary(NULL));
    // The match with "Off" is exact: "off" and even an empty text count as a position. A missing
    // entry counts as off.
    const struct {
        const char *value; /* NULL: no entry */
        bool off;
    } cases[] = {{NULL, true}, {"Off", true}, {"off", false}, {"Top", false}, {"Center", false}, {"", false}};
    for (const auto &c : cases) {
        CFMutableDictionaryRef model =
            CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        if (c.value != NULL) {
            CFStringRef value = CFStringCreateWithCString(NULL, c.value, kCFStringEncodingUTF8);
            CFDictionarySetValue(model, CFSTR("PrintPosition"), value);
            CFRelease(value);
        }
        EXPECT_EQ(c.off, (bool)FinishingPrintPositionOffInDictionary(model)) << (c.value ? c.value : "(none)");
        CFRelease(model);
    }
    CFMutableDictionaryRef model =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // A value that is not a string counts as off, like a missing entry.
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, (const SInt32[]){1});
    CFDictionarySetValue(model, CFSTR("PrintPosition"), number);
    EXPECT_TRUE(FinishingPrintPositionOffInDictionary(model));
    CFRelease(number);
    CFRelease(model);
}

TEST(PrintPosition, SummaryKeyOfTheStoredChoice)
{
    // The off flag overrides the stored choice, so "Top" with off set gives the Off key. The match
    // is case-sensitive, and a text that is not one of the four choices falls back to Center. With
    // nothing stored and the flag clear there is no key at all.
    const struct {
        const char *custom; /* NULL: none stored */
        bool off;
        const char *key;
    } cases[] = {{"Top", false, "Position1M_Top"},       {"Center", false, "Position1M_Center"},
                 {"Bottom", false, "Position1M_Bottom"}, {"Off", false, "Position1M_Off"},
                 {"top", false, "Position1M_Center"},    {"Left", false, "Position1M_Center"},
                 {"Top", true, "Position1M_Off"},        {NULL, false, NULL}};
    for (const auto &c : cases) {
        CFStringRef custom = c.custom != NULL ? CFStringCreateWithCString(NULL, c.custom, kCFStringEncodingUTF8) : NULL;
        // The key is not released: by the Core Foundation naming rule, a function without Create
        // or Copy in its name gives the caller no ownership.
        EXPECT_EQ(std::string(c.key != NULL ? c.key : "(null)"), Text(PrintPositionSummaryKey(custom, c.off)))
            << (c.custom ? c.custom : "(none)") << " off " << c.off;
        if (custom != NULL)
            CFRelease(custom);
    }
}

TEST(PrintPosition, ChoiceTextsIgnoreCaseWhenLoaded)
{
    // Unlike the summary key, loading ignores case, so "BOTTOM" gives 3. An empty text and NULL
    // both give 0, the code for "Off".
    const struct {
        const char *text;
        SInt32 code;
    } cases[] = {{"Top", 1}, {"center", 2}, {"BOTTOM", 3}, {"Off", 0}, {"", 0}};
    for (const auto &c : cases) {
        CFStringRef text = CFStringCreateWithCString(NULL, c.text, kCFStringEncodingUTF8);
        EXPECT_EQ(c.code, PrintPositionCodeForText(text)) << c.text;
        CFRelease(text);
    }
    EXPECT_EQ(0, PrintPositionCodeForText(NULL));
}

/* ---- save switches --------------------------------------------------------------------- */

TEST(SaveSwitches, DontShowCountsOnlyWithSaveSettings)
{
    // All four combinations of the two switches: the result is true just when both are on, so the
    // second switch has no effect by itself.
    const struct {
        SInt32 save, dontShow;
        bool saved;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto &c : cases) {
        // Both controls are zeroed and then given just a value, the one field this test sets.
        PDEControlData save = {}, dontShow = {};
        save.value = c.save;
        dontShow.value = c.dontShow;
        EXPECT_EQ(c.saved, (bool)FinishingDialogSwitchesSaved(&save, &dontShow)) << c.save << c.dontShow;
    }
}

} // namespace
