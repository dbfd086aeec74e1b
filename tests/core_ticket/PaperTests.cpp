/*
 * PaperTests.cpp - paper rectangles matched to "PageSize" choices, the custom size range, and
 * the custom and wide paper tests.
 */
#include "CoreTicketFixture.h"

namespace {

using Paper = CoreTicketTest;

TEST_F(Paper, AdjustedRectFindsTheChoiceOfItsSizeInEitherOrientation)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageSize"));
    // The rectangles are written as top, left, bottom, right, so the height is the third number
    // less the first, and the width the fourth less the second.
    struct Case {
        const char *name;
        PMRect rect;
        SInt32 orientation;
        const char *key; /* NULL: no match */
    };
    // Only the extents count, not the position. In the first row the height is 830 + 12 = 842 and
    // the width 583 + 12 = 595, which is A4. Landscape swaps the two, and the sign of an extent is
    // dropped, so 0 - 595 still counts as 595. A difference of 0.01 point is already no match.
    const Case cases[] = {
        {"A4 portrait, relative to the imageable area", {-12, -12, 830, 583}, kPMPortrait, "A4"},
        {"A4 reverse portrait", {0, 0, 842, 595}, kPMReversePortrait, "A4"},
        {"A4 landscape", {0, 0, 595, 842}, kPMLandscape, "A4"},
        {"A4 reverse landscape, negative extent", {595, 842, 0, 0}, kPMReverseLandscape, "A4"},
        {"Letter portrait", {-36, -18, 756, 594}, kPMPortrait, "Letter"},
        {"A4 turned but read upright", {0, 0, 595, 842}, kPMPortrait, NULL},
        {"no such size", {0, 0, 500, 500}, kPMPortrait, NULL},
        {"almost A4", {0, 0, 842.01, 595}, kPMPortrait, NULL},
    };
    for (const Case &c : cases) {
        // Set before every call to show that the key is written only when a size was found.
        CFStringRef key = CFSTR("untouched");
        Boolean found = PPDPaperSizeFindAdjustedPMRect(&option, &c.rect, c.orientation, &key);
        EXPECT_EQ(c.key != NULL, (bool)found) << c.name;
        EXPECT_EQ(c.key ? c.key : "untouched", Text(key)) << c.name;
    }
    EXPECT_FALSE(PPDPaperSizeFindAdjustedPMRect(&option, NULL, kPMPortrait, NULL));
    ClearPPDUIOption(&option);

    /* Only a "PageSize" record answers. */
    PMRect a4 = {0, 0, 842, 595};
    // The rectangle and orientation are ones that a "PageSize" record answers with "A4", so the
    // refusal comes from the record and not from the size.
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageRegion"));
    EXPECT_FALSE(PPDPaperSizeFindAdjustedPMRect(&option, &a4, kPMPortrait, NULL));
    ClearPPDUIOption(&option);
}

TEST_F(Paper, PaperRectOfTheSessionsDefaultPaperIsItsPageSize)
{
    // Runs the two ticket readers and the matcher as a chain: the rectangle read from the page
    // format must match with the orientation read from it, without any correction in between.
    PMRect rect;
    ASSERT_EQ(noErr, GetDocumentPaperRect(session_, &rect));
    SInt32 orientation = 0;
    ASSERT_EQ(noErr, GetDocumentOrientation(session_, &orientation));
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageSize"));
    CFStringRef key = NULL;
    EXPECT_TRUE(PPDPaperSizeFindAdjustedPMRect(&option, &rect, orientation, &key));
    EXPECT_EQ("A4", Text(key));
    ClearPPDUIOption(&option);
}

TEST_F(Paper, CustomRangeIncludesItsLimits)
{
    struct Case {
        double width, length;
        SInt32 orientation;
        bool within;
    };
    // The accepted corners are 283 by 420 and 907 by 1275, and one point outside, 282 or 1276, is
    // refused. The 1000 by 300 sheet fits only in landscape, where it is tested as 300 wide and
    // 1000 long; read as portrait, its width of 1000 is above 907.
    const Case cases[] = {
        {300, 500, kPMPortrait, true},   {283, 420, kPMPortrait, true},  {907, 1275, kPMPortrait, true},
        {282, 500, kPMPortrait, false},  {300, 1276, kPMPortrait, false}, {1000, 300, kPMLandscape, true},
        {1000, 300, kPMPortrait, false},
    };
    for (const Case &c : cases) {
        // The length goes into the bottom and the width into the right edge. With top and left at
        // 0, these are also the extents.
        PMRect rect = {0, 0, c.length, c.width};
        EXPECT_EQ(c.within, (bool)IsCustomPaperSizeWithinRange(session_, &rect, c.orientation))
            << c.width << "x" << c.length << " o" << c.orientation;
    }
    PMRect rect = {0, 0, 500, 300};
    // Without a session or a rectangle the answer is false and not an error, although the same
    // rectangle is well inside the range.
    EXPECT_FALSE(IsCustomPaperSizeWithinRange(NULL, &rect, kPMPortrait));
    EXPECT_FALSE(IsCustomPaperSizeWithinRange(session_, NULL, kPMPortrait));
}

TEST_F(Paper, CustomAndWidePaperTests)
{
    PMRect a4 = {0, 0, 842, 595};
    PMRect odd = {0, 0, 500, 400};
    struct Case {
        const char *name;
        const PMRect *rect;
        bool checkSize;
        bool custom;
        bool wide;
    };
    // The "Postcard" rows show what checkSize does. With it, an unknown name is still not custom
    // if its rectangle is the size of a choice, as 842 by 595 is, while 500 by 400 matches none.
    // Without it the name alone decides, so the A4 rectangle changes nothing.
    const Case cases[] = {
        {"A4", NULL, false, false, false},
        {"a4", NULL, false, false, false},
        {"A3Wide", NULL, false, false, true},
        {"A5Wide", NULL, false, true, false}, /* in the wide table, but not a choice of this PPD */
        {"Postcard", NULL, false, true, false},
        {"Postcard", &a4, true, false, false},
        {"Postcard", &odd, true, true, false},
        {"Postcard", &a4, false, true, false},
    };
    for (const Case &c : cases) {
        CFStringRef name = MakeString(c.name);
        // Both outputs start as the opposite of what is expected, so a call that wrote nothing
        // would fail the row.
        Boolean custom = !c.custom;
        Boolean wide = !c.wide;
        EXPECT_EQ(noErr, IsCustomPaper(session_, name, c.rect, kPMPortrait, c.checkSize, &custom));
        // The wide test gets no rectangle in any row and still answers, so its result comes from
        // the name.
        EXPECT_EQ(noErr, IsWidePaper(session_, name, NULL, kPMPortrait, &wide));
        EXPECT_EQ(c.custom, (bool)custom) << c.name;
        EXPECT_EQ(c.wide, (bool)wide) << c.name;
        CFRelease(name);
    }
    Boolean custom = true;
    // With no session the call still reports success and writes false, although the same name is
    // custom when a session is given. A caller cannot tell this case from the status.
    EXPECT_EQ(noErr, IsCustomPaper(NULL, CFSTR("Postcard"), NULL, kPMPortrait, false, &custom));
    EXPECT_FALSE(custom);
}

TEST(WidePapers, TableHasNineNamesAndAnEndRow)
{
    // The count includes the end row, so nine names give 10. A loop over the names must stop one
    // short of it, as the loop below does, and a new wide paper changes this number too.
    ASSERT_EQ(10, iNumOfWidePaperEntry);
    const char *names[] = {"A3Wide",    "A4Wide",    "A5Wide",     "B4Wide",     "B5Wide",
                           "12x18Wide", "11x17Wide", "8.5x11Wide", "5.5x8.5Wide"};
    for (int i = 0; i < 9; i++) {
        EXPECT_STREQ(names[i], Qor5WidePapers[i].name);
        // Every name is held both as a C string and as a CFString. The two must stay equal, or a
        // paper would be found by one and missed by the other.
        EXPECT_EQ(names[i], Text(Qor5WidePapers[i].nameString));
    }
    EXPECT_STREQ("", Qor5WidePapers[9].name);
}

} // namespace
