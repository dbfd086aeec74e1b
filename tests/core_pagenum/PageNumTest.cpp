/*
 * PageNumTest.cpp - parsing page lists with their error codes and messages, the packaged and
 * extended forms, the key filter of page-list fields and the alert hook.
 *
 * The messages come from a small bundle next to this test whose "Core" strings table holds
 * the four page-list messages, so that their arguments can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDECorePageNum.h"
#include "PDECorePlugin.h"

namespace {

// Copies a CFString into a std::string for comparing and does not release it. Null and
// unconvertible strings become marker texts, so a failed test prints something readable instead of
// crashing. Text that needs more than 512 bytes with its terminator also ends as
// "<unconvertible>".
std::string Text(CFStringRef string)
{
    if (string == NULL)
        return "<NULL>";
    char buffer[512];
    if (!CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8))
        return "<unconvertible>";
    return buffer;
}

// The caller owns the result and must release it, but only when it is not null, since CFRelease
// does not accept null.
CFStringRef MakeString(const char *text)
{
    return text != NULL ? CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8) : NULL;
}

/* Makes the message bundle the core's bundle for the life of the fixture. */
class PageNumMessages : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_pagenum/PageNumMessages.plugin";
        // The last argument marks the path as a directory, which a bundle is.
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(NULL, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFBundleCreate(NULL, url);
        CFRelease(url);
        ASSERT_NE(nullptr, bundle_);
        // Set only once bundle_ exists, so that the core has a loaded bundle to find under this
        // identifier. If the check after it fails, the test body is skipped, but TearDown still
        // runs.
        globalBundleID = CFSTR("org.x7700.tests.pagenum");
        ASSERT_NE(nullptr, PDECoreGetBundle());
    }
    void TearDown() override
    {
        // Drops the core's reference and clears both globals. Otherwise later tests without this
        // fixture, such as the one that expects the bare message key, would still find the strings
        // table.
        if (globalBundleRef != NULL)
            CFRelease(globalBundleRef);
        globalBundleRef = NULL;
        globalBundleID = NULL;
        if (bundle_ != NULL)
            CFRelease(bundle_);
    }

    CFBundleRef bundle_ = NULL;
};

/* ---- parsing -------------------------------------------------------------------------- */

struct ParseCase {
    const char *text;
    UInt16 type;         /* text type of the rule */
    // 0 means no limit. The limit applies to the chapter type only: "1-4" with a limit of 3 fails
    // there and passes as kTextTypePageNum.
    SInt16 maxPageCount;
    SInt32 error;
    const char *result;  /* packaged form on success, the message on failure */
};

// The parameter interface is added to the existing fixture, so PageNumMessages can still be used
// alone by a plain TEST_F.
class PageNumParse : public PageNumMessages, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(PageNumParse, Case)
{
    const ParseCase &c = GetParam();
    TextInfo rule = {};
    rule.textType = c.type;
    rule.maxPageCount = c.maxPageCount;
    CFStringRef text = MakeString(c.text);
    // Starts with a value that no case expects, and message with an old text, so a parser that
    // leaves either of them unwritten fails the test. Success must set message to null.
    SInt32 error = 99;
    CFStringRef message = CFSTR("previous");
    PageNumList list = PageNumListCreate(text, &rule, &error, &message);
    EXPECT_EQ(c.error, error);
    if (c.error == kPageNumNoError) {
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(nullptr, message);
        CFStringRef packaged = PageNumListCreatePackagedString(list);
        // Text returns a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(c.result, Text(packaged));
        if (packaged != NULL)
            CFRelease(packaged);
    } else {
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ(c.result, Text(message));
    }
    // A message handed out on failure belongs to the caller.
    if (message != NULL)
        CFRelease(message);
    // Also reached with a null list in the cases that fail, so the release function has to accept
    // null.
    PageNumListRelease(list);
    if (text != NULL)
        CFRelease(text);
}

// Three errors share this message: malformed, out of range and too many digits. Only the error
// code tells them apart.
const char kRange[] = "Enter pages from 1 to 9999.";

// Pages are sorted and neighbours merged, so "7,3-5,1,2" becomes "1-5,7". The duplicate message
// names each page once and stops after five: in "9,1-3,2-4,3" page 3 occurs three times but is
// listed once. Digits are counted before the value is judged, so "00001" is too long although it
// means 1, while "0009" is fine. In "1-4,x" the limit of 3 is exceeded before the x is reached, so
// the page count error wins.
INSTANTIATE_TEST_SUITE_P(
    Lists, PageNumParse,
    ::testing::Values(
        ParseCase{"5-3", kTextTypePageNum, 0, 0, "3-5"},
        ParseCase{"1,2,3", kTextTypePageNum, 0, 0, "1-3"},
        ParseCase{"1-3,4-6", kTextTypePageNum, 0, 0, "1-6"},
        ParseCase{"7,3-5,1,2", kTextTypeChapter, 0, 0, "1-5,7"},
        ParseCase{"10-12,1", kTextTypePageNum, 0, 0, "1,10-12"},
        ParseCase{"1,3-5", kTextTypePageNum, 0, 0, "1,3-5"},
        ParseCase{"9999", kTextTypePageNum, 0, 0, "9999"},
        ParseCase{"0009", kTextTypePageNum, 0, 0, "9"},
        ParseCase{"1-3,2", kTextTypePageNum, 0, kPageNumDuplicate, "Pages named twice: 2"},
        ParseCase{"1-10,1-10", kTextTypePageNum, 0, kPageNumDuplicate, "Pages named twice: 1,2,3,4,5,..."},
        ParseCase{"5,5,5", kTextTypePageNum, 0, kPageNumDuplicate, "Pages named twice: 5"},
        ParseCase{"9,1-3,2-4,3", kTextTypePageNum, 0, kPageNumDuplicate, "Pages named twice: 2,3"},
        ParseCase{"1,,2", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"1-", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"-1", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"1-2-3", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"-", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"1,", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{",1", kTextTypePageNum, 0, kPageNumMalformed, kRange},
        ParseCase{"0", kTextTypePageNum, 0, kPageNumOutOfRange, kRange},
        ParseCase{"3-0", kTextTypePageNum, 0, kPageNumOutOfRange, kRange},
        ParseCase{"x", kTextTypePageNum, 0, kPageNumOutOfRange, kRange},
        ParseCase{"10000", kTextTypePageNum, 0, kPageNumTooManyDigits, kRange},
        ParseCase{"00001", kTextTypePageNum, 0, kPageNumTooManyDigits, kRange},
        ParseCase{"", kTextTypePageNum, 0, kPageNumEmpty, "Enter the pages."},
        ParseCase{"1-3", kTextTypeChapter, 3, 0, "1-3"},
        ParseCase{"1-4", kTextTypeChapter, 3, kPageNumTooManyPages, "Name at most 3 pages."},
        ParseCase{"1,2,3,4", kTextTypeChapter, 3, kPageNumTooManyPages, "Name at most 3 pages."},
        ParseCase{"1-4,x", kTextTypeChapter, 3, kPageNumTooManyPages, "Name at most 3 pages."},
        ParseCase{"1-2,2", kTextTypeChapter, 3, kPageNumDuplicate, "Pages named twice: 2"},
        ParseCase{"1-4", kTextTypePageNum, 3, 0, "1-4"},
        ParseCase{"1-4", kTextTypeChapter, 0, 0, "1-4"},
        ParseCase{"1-9999", kTextTypePageNum, 0, 0, "1-9999"}));

// A null text counts as an empty one, a null rule sets no limit, and both out pointers are
// optional, on success as well as on failure.
TEST_F(PageNumMessages, NullTextRuleAndOuts)
{
    SInt32 error = 0;
    CFStringRef message = NULL;
    EXPECT_EQ(nullptr, PageNumListCreate(NULL, NULL, &error, &message));
    EXPECT_EQ(kPageNumEmpty, error);
    EXPECT_EQ("Enter the pages.", Text(message));
    CFRelease(message);

    PageNumList list = PageNumListCreate(CFSTR("2,1"), NULL, NULL, NULL);
    ASSERT_NE(nullptr, list);
    // The count is that of ranges and not of pages: "2,1" is sorted and merged into the single
    // item 1-2.
    EXPECT_EQ(1, PageNumListGetCount(list));
    PageNumListRelease(list);
    EXPECT_EQ(nullptr, PageNumListCreate(CFSTR("0"), NULL, NULL, NULL));
}

// Uses no fixture, so no strings table is set up and the lookup falls back to the key itself.
TEST(PageNumMessage, KeyIsTheTextWithoutATable)
{
    SInt32 error = 0;
    CFStringRef message = NULL;
    EXPECT_EQ(nullptr, PageNumListCreate(CFSTR("0"), NULL, &error, &message));
    EXPECT_EQ("PageNumRangeAlert", Text(message));
    CFRelease(message);
}

/* ---- items and printing --------------------------------------------------------------- */

TEST(PageNumItems, OrderedPairsAndTheirOrder)
{
    // The pair is put in order, so 5 and 3 give first page 3 and last page 5.
    PageNumItem a = PageNumCreateItemWithIntValue(5, 3);
    PageNumItem b = PageNumCreateItemWithIntValue(3, 7);
    PageNumItem c = PageNumCreateItemWithIntValue(3, 5);
    EXPECT_EQ(3, PageNumItemGetFirstPage(a));
    EXPECT_EQ(5, PageNumItemGetLastPage(a));
    EXPECT_EQ(-1, PageNumItemGetFirstPage(NULL));
    // A CFString is a valid object but not an item, so the getter has to check what it was given
    // before reading a page from it.
    EXPECT_EQ(-1, PageNumItemGetLastPage((PageNumItem)CFSTR("1")));
    // Both ranges start at 3, so the last page decides: 5 comes before 7.
    EXPECT_EQ(kCFCompareLessThan, PageNumCompareListItem(a, b, NULL));
    EXPECT_EQ(kCFCompareGreaterThan, PageNumCompareListItem(b, a, NULL));
    EXPECT_EQ(kCFCompareEqualTo, PageNumCompareListItem(a, c, NULL));
    CFRelease(a);
    CFRelease(b);
    CFRelease(c);
}

TEST(PageNumPrinting, PackagedAndExtendedForms)
{
    // The count is that of single pages: "2-4,5-6,9" packs into two ranges but extends to six
    // pages.
    const struct {
        const char *text;
        const char *packaged;
        const char *extended;
        SInt32 count;
    } cases[] = {
        {"1,3-5", "1,3-5", "1,3,4,5", 4},
        {"5-3", "3-5", "3,4,5", 3},
        {"8,1", "1,8", "1,8", 2},
        {"2-4,5-6,9", "2-6,9", "2,3,4,5,6,9", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CFStringRef text = MakeString(c.text);
        PageNumList list = PageNumListCreate(text, NULL, NULL, NULL);
        // Released before the list is used, so the list must not depend on the caller's reference
        // to its source text.
        CFRelease(text);
        ASSERT_NE(nullptr, list);
        CFStringRef packaged = PageNumListCreatePackagedString(list);
        EXPECT_EQ(c.packaged, Text(packaged));
        CFRelease(packaged);
        CFArrayRef pages = NULL;
        SInt32 count = 0;
        // The string and the array are both owned by the caller and released below.
        CFStringRef extended = PageNumListCreateExtendedString(list, &pages, &count);
        EXPECT_EQ(c.extended, Text(extended));
        EXPECT_EQ(c.count, count);
        ASSERT_NE(nullptr, pages);
        ASSERT_EQ(c.count, CFArrayGetCount(pages));
        // Joining the array has to give the extended text again, which shows that its elements are
        // strings in the same order.
        CFStringRef joined = CFStringCreateByCombiningStrings(NULL, pages, CFSTR(","));
        EXPECT_EQ(c.extended, Text(joined));
        CFRelease(joined);
        CFRelease(pages);
        CFRelease(extended);
        PageNumListRelease(list);
    }

    // Deliberately wrong start values: with a null list the call has to reset both of them, to
    // null and 0.
    CFArrayRef pages = (CFArrayRef)CFSTR("unchanged");
    SInt32 count = 7;
    EXPECT_EQ(nullptr, PageNumListCreateExtendedString(NULL, &pages, &count));
    EXPECT_EQ(nullptr, pages);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, PageNumListCreatePackagedString(NULL));
    // An empty list is a real object, yet it also gives null and not an empty string.
    CFArrayRef empty = CFArrayCreate(NULL, NULL, 0, &kCFTypeArrayCallBacks);
    EXPECT_EQ(nullptr, PageNumListCreatePackagedString(empty));
    CFRelease(empty);
}

TEST(PageNumPrinting, LongListExtendsToEveryPage)
{
    PageNumList list = PageNumListCreate(CFSTR("1-60"), NULL, NULL, NULL);
    ASSERT_NE(nullptr, list);
    SInt32 count = 0;
    CFStringRef extended = PageNumListCreateExtendedString(list, NULL, &count);
    EXPECT_EQ(60, count);
    // Pages 1 to 60 take 9 + 51 * 2 = 111 digits and 59 commas, 170 characters in all. The suffix
    // check after this shows that the end was not cut off.
    EXPECT_GT(CFStringGetLength(extended), 125);
    EXPECT_TRUE(CFStringHasSuffix(extended, CFSTR(",59,60")));
    CFRelease(extended);
    PageNumListRelease(list);
}

/* ---- key filter ----------------------------------------------------------------------- */

struct KeyCase {
    const char *text;
    // The position where the key would be inserted. It may lie outside the text.
    CFIndex index;
    UniChar c;
    bool accepted;
};

TEST(PageNumKeys, KeyFilter)
{
    // The key is judged by the text it would produce. "12" with 3 at 1 gives 132, while a fifth
    // digit in "1234" is refused. Each side of a dash and each entry after a comma has its own
    // four digits, and a range takes one dash. A 0 may not start a number. An index of 99 counts
    // as the end, so "123" and 4 give 1234.
    const KeyCase cases[] = {
        {"", 0, '0', false},      {"", 0, '1', true},       {"", 0, ',', false},      {"", 0, '-', false},
        {"5", 0, '0', false},     {"5", 0, ',', false},     {"1-", 2, ',', false},    {"1-", 2, '0', false},
        {"1,", 2, '-', false},    {"1,", 2, '0', false},    {"1,", 2, '2', true},     {"1-2", 3, '-', false},
        {"1-23", 4, '-', false},  {"1234", 4, '5', false},  {"1234", 4, '-', true},   {"1234", 2, '-', true},
        {"1234", 0, '5', false},  {"1234", 4, ',', true},   {"12", 1, '3', true},     {"10", 2, '0', true},
        {"1", 1, 'a', false},     {"1", 1, ' ', false},     {"12-345", 6, '6', true}, {"12-3456", 7, '7', false},
        {"1,234", 2, '5', true},  {"1,2345", 6, '-', true}, {"123", 99, '4', true},   {"1234", -5, '9', false},
    };
    TextInfo rule = {};
    rule.textType = kTextTypePageNum;
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << (char)c.c << "' at " << c.index << " in \"" << c.text << "\"");
        CFStringRef text = MakeString(c.text);
        EXPECT_EQ(c.accepted, (bool)PageNumKeyFilterEx(c.c, &rule, text, c.index));
        EXPECT_EQ(c.accepted, (bool)PageNumKeyFilterEx(c.c, NULL, text, c.index)) << "NULL rule: pagenum";
        CFRelease(text);
    }
}

// The lists of the rule are asked before the page syntax. A forbidden 9 is refused where a digit
// would fit, and a permitted space is accepted although the page filter alone refuses it after
// "1".
TEST(PageNumKeys, RuleListsApplyFirst)
{
    const UniChar nine[] = {'9'};
    const UniChar space[] = {' '};
    TextInfo rule = {};
    rule.textType = kTextTypeChapter;
    rule.forbiddenCount = 1;
    rule.forbidden = (UniChar *)nine;
    EXPECT_FALSE(PageNumKeyFilterEx('9', &rule, CFSTR("1"), 1));
    EXPECT_TRUE(PageNumKeyFilterEx('8', &rule, CFSTR("1"), 1));
    // A count of 0 switches the list off, even though the forbidden pointer is still set.
    rule.forbiddenCount = 0;
    rule.permittedCount = 1;
    rule.permitted = (UniChar *)space;
    EXPECT_TRUE(PageNumKeyFilterEx(' ', &rule, CFSTR("1"), 1));
}

/* ---- alert hook ----------------------------------------------------------------------- */

struct AlertRecord {
    int calls = 0;
    SInt16 type = 0, buttons = 0, defaultButton = 0;
    std::string message;
};
// The hook is a plain function without a context argument, so it can pass what it saw back to the
// test only through a global.
AlertRecord gAlert;

SInt16 RecordAlert(SInt16 alertType, CFStringRef message, CFStringRef, SInt16 buttonCount, SInt16 defaultButton,
                   CFStringRef, CFStringRef, CFStringRef, Boolean, PMPrintSession)
{
    gAlert.calls++;
    gAlert.type = alertType;
    gAlert.buttons = buttonCount;
    gAlert.defaultButton = defaultButton;
    // Copied as text, so the record does not depend on how long the caller keeps its CFString.
    gAlert.message = Text(message);
    return 1;
}

TEST(PageNumAlert, ErrorAlertGoesThroughTheHook)
{
    /* Without a hook of its own the core's standard alert shows the message; with no user input
     * queued it ends with its only button. */
    EXPECT_EQ(1, PageNumShowErrorAlertArgument(CFSTR("Enter the pages."), NULL)) << "no hook: the standard alert";
    PDECoreTextSetAlertHook(RecordAlert);
    // Cleared so that the checks below count only the calls made from here on.
    gAlert = AlertRecord();
    EXPECT_EQ(1, PageNumShowErrorAlertArgument(CFSTR("Enter the pages."), NULL));
    EXPECT_EQ(1, gAlert.calls);
    EXPECT_EQ(2, gAlert.type) << "caution";
    EXPECT_EQ(1, gAlert.buttons);
    EXPECT_EQ(1, gAlert.defaultButton);
    EXPECT_EQ("Enter the pages.", gAlert.message);
    // Without a message there is nothing to show: the result is 0 and the hook is not called, so
    // the count stays at 1.
    EXPECT_EQ(0, PageNumShowErrorAlertArgument(NULL, NULL));
    EXPECT_EQ(1, gAlert.calls);
    // The hook stays set beyond this test unless it is removed, and later alerts would then go to
    // RecordAlert.
    PDECoreTextSetAlertHook(NULL);
}

} /* namespace */
