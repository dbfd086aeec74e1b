/*
 * TextInfoTest.cpp - text rules read from their dictionaries, the character classes of the
 * text types, display widths, cleaning and checking texts, and the summary helpers.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "PDECoreTextInfo.h"

namespace {

/* ---- helpers -------------------------------------------------------------------------- */

typedef std::u16string U16;

// The caller owns the result. The length is passed explicitly, so the text needs no terminator and
// may contain zero units.
CFStringRef MakeString(const U16 &text)
{
    return CFStringCreateWithCharacters(NULL, (const UniChar *)text.data(), (CFIndex)text.size());
}

// NULL becomes a visible marker instead of a crash, which also lets the tables tell a missing
// string from an empty one: the code point 0 must give "", while indenting an empty label must
// give NULL.
U16 Units(CFStringRef string)
{
    if (string == NULL)
        return u"<NULL>";
    // The buffer is sized first because CFStringGetCharacters writes exactly the requested range
    // and adds no terminator.
    U16 text((size_t)CFStringGetLength(string), u'\0');
    CFStringGetCharacters(string, CFRangeMake(0, (CFIndex)text.size()), (UniChar *)text.data());
    return text;
}

std::string Printable(const U16 &text)
{
    std::string out;
    for (char16_t c : text) {
        // A unit has at most four hex digits, so the longest output is six characters and a
        // terminator, seven of the eight bytes.
        char buffer[8];
        if (c >= 0x20 && c < 0x7F)
            out += (char)c;
        else {
            snprintf(buffer, sizeof(buffer), "\\u%04X", (unsigned)c);
            out += buffer;
        }
    }
    return out;
}

/* The rule dictionaries of the fixture file next to this test. */
class RuleFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_text/TextInfoRules.plist";
        FILE *file = fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, file) << path;
        std::string xml;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
            xml.append(buffer, n);
        fclose(file);
        CFDataRef data = CFDataCreate(NULL, (const UInt8 *)xml.data(), (CFIndex)xml.size());
        // The created property list is owned by the fixture and released in TearDown. The cast
        // relies on the top level of the file being a dictionary.
        rules_ = (CFDictionaryRef)CFPropertyListCreateFromXMLData(NULL, data, kCFPropertyListImmutable, NULL);
        CFRelease(data);
        ASSERT_NE(nullptr, rules_);
    }
    void TearDown() override
    {
        if (rules_ != NULL)
            CFRelease(rules_);
    }
    // The result is borrowed from rules_: it must not be released and ends with TearDown. An
    // unknown name gives NULL, which CreateTextInfoWithDictionary accepts as the all-zero rule, so
    // a misspelt name passes the NULL check and shows up, if at all, as wrong field values.
    CFDictionaryRef Rule(const char *name)
    {
        CFStringRef key = CFStringCreateWithCString(NULL, name, kCFStringEncodingUTF8);
        CFDictionaryRef rule = (CFDictionaryRef)CFDictionaryGetValue(rules_, key);
        CFRelease(key);
        return rule;
    }
    CFDictionaryRef rules_ = NULL;
};

/* ---- rules ---------------------------------------------------------------------------- */

TEST_F(RuleFile, ReadsEveryField)
{
    struct Expect {
        const char *name;
        UInt16 type;
        SInt16 minLength, maxLength, maxPageCount;
        std::vector<UniChar> permitted, forbidden;
    };
    // The narrowing casts spell out the expected wraparound: 70000 - 65536 = 4464 for the page
    // count, and 65601 - 65536 = 65, the letter "A", for the permitted code.
    const Expect cases[] = {
        {"Full", kTextTypeDigit, 1, 8, 3, {45, 95}, {48, 0}},
        {"CapitalType", kTextTypeDefault, 0, 0, 0, {}, {}},                      /* "Digit" is no type name */
        {"StringLimits", kTextTypeSignedDigit, 2, 8, (SInt16)70000, {}, {}},     /* strings, cut to 16 bits */
        {"BooleanLimits", kTextTypeDefault, -3, 0, 0, {}, {}},                   /* wrong types give 0 */
        {"WideCodes", kTextTypeAlpha, 0, 0, 0, {(UniChar)65601, 0xFFFF}, {}},    /* low 16 bits */
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(e.name);
        TextInfo *rule = CreateTextInfoWithDictionary(Rule(e.name));
        ASSERT_NE(nullptr, rule);
        EXPECT_EQ(e.type, rule->textType);
        EXPECT_EQ(e.minLength, rule->minLength);
        EXPECT_EQ(e.maxLength, rule->maxLength);
        EXPECT_EQ(e.maxPageCount, rule->maxPageCount);
        // The counts are asserted, not just expected, because the loops below index the rule's
        // arrays by the expected sizes and would otherwise read past a shorter list.
        ASSERT_EQ(e.permitted.size(), rule->permittedCount);
        ASSERT_EQ(e.forbidden.size(), rule->forbiddenCount);
        for (size_t i = 0; i < e.permitted.size(); i++)
            EXPECT_EQ(e.permitted[i], rule->permitted[i]);
        for (size_t i = 0; i < e.forbidden.size(); i++)
            EXPECT_EQ(e.forbidden[i], rule->forbidden[i]);
        DeleteTextInfo(rule);
    }
}

TEST_F(RuleFile, CopyDuplicatesTheLists)
{
    TextInfo *rule = CreateTextInfoWithDictionary(Rule("Full"));
    ASSERT_NE(nullptr, rule);
    // The copy starts uninitialised, so CopyTextInfo has to set each field without relying on
    // earlier contents. It lives on the stack and is therefore ended with ClearTextInfo, while the
    // created rule goes to DeleteTextInfo.
    TextInfo copy;
    ASSERT_EQ(0, CopyTextInfo(rule, &copy));
    EXPECT_EQ(rule->maxLength, copy.maxLength);
    ASSERT_EQ(2u, copy.permittedCount);
    // Different pointers show that the list was duplicated. With a shared list, deleting the
    // source would leave the copy with a dangling pointer.
    EXPECT_NE(rule->permitted, copy.permitted);
    EXPECT_EQ(45, copy.permitted[0]);
    DeleteTextInfo(rule);
    EXPECT_TRUE(UnicodeKeyFilterWithTextInfo('-', &copy)) << "the copy outlives its source";
    // Both lists must survive the deletion: "-" is no digit and passes only through the permitted
    // code 45, while "0" is a digit and fails only through the forbidden code 48.
    EXPECT_FALSE(UnicodeKeyFilterWithTextInfo('0', &copy));
    ClearTextInfo(&copy);
    EXPECT_EQ(0u, copy.permittedCount);
    EXPECT_EQ(nullptr, copy.permitted);
    EXPECT_EQ(0, DeleteTextInfo(NULL));
    // The value -50 is paramErr, returned for a missing source, whereas deleting NULL just above
    // counts as success.
    EXPECT_EQ(-50, CopyTextInfo(NULL, &copy));
}

// A missing dictionary is valid input and yields the default type with no limits or lists. A
// missing target is an error, as the last check shows.
TEST(TextRule, WithoutDictionaryIsTheAllZeroRule)
{
    TextInfo *rule = CreateTextInfoWithDictionary(NULL);
    ASSERT_NE(nullptr, rule);
    EXPECT_EQ(0, rule->textType);
    EXPECT_EQ(0, rule->maxLength);
    EXPECT_EQ(0u, rule->permittedCount);
    DeleteTextInfo(rule);
    EXPECT_EQ(-50, InitTextInfoWithDictionary(NULL, NULL));
}

/* ---- character classes ---------------------------------------------------------------- */

struct ClassCase {
    const char *type;
    std::vector<UInt32> accepted;
    std::vector<UInt32> rejected;
};

TEST(TextTypes, ClassesOfTheFourteenTypes)
{
    // The rows must stand in the order of kTextTypeTable, because a row's position is compared
    // with both the name and the code at that index. A new type needs its row at the same
    // position. Rejected values mostly sit just outside a class, such as 0x7F after "~" for graph.
    const ClassCase cases[] = {
        {"default", {'a', 0x00, 0x65E5, 0x20000}, {}},
        {"digit", {'0', '9'}, {'a', '-', 'A', ' ', 0xFF10}},
        {"xdigit", {'0', '9', 'A', 'F'}, {'a', 'f', 'G'}},
        {"alpha", {'A', 'Z', 'a', 'z'}, {'0', '_', 0xE9}},
        {"alnum", {'0', '9', 'A', 'z'}, {'_', '-'}},
        {"csym", {'_', 'A', 'z'}, {'0', '-'}},
        {"graph", {'!', '~', 0xA5}, {' ', 0x7F, 0xA4}},
        {"print", {' ', '~', 0xA5}, {0x1F, 0x7F}},
        {"ascii", {0x00, 0x7E, 0xA5}, {0x7F, 0xA4, 0xE9}},
        {"umgraph", {'!', '~', 0xA1, 0xFF}, {' ', 0xA0, 0x100}},
        {"chapter", {'0', '9', ',', '-'}, {'a', ' ', '.'}},
        {"pagenum", {'0', ',', '-'}, {'+'}},
        {"pagenum2", {'9', ',', '-'}, {'x'}},
        {"sindigit", {'0', '9', '-'}, {',', '+'}},
    };
    // Stopping here keeps the loop from running past the end of cases when a type is added to the
    // table without a row.
    ASSERT_EQ((size_t)kTextTypeCount, sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < kTextTypeCount; i++) {
        const ClassCase &c = cases[i];
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(c.type, kTextTypeTable[i].name);
        UInt16 type = kTextTypeTable[i].code;
        EXPECT_EQ(i, type);
        // Both lists are passed empty, so the character class alone decides.
        for (UInt32 accepted : c.accepted)
            EXPECT_TRUE(UnicodeKeyFilter(accepted, type, 0, NULL, 0, NULL)) << std::hex << accepted;
        for (UInt32 rejected : c.rejected)
            EXPECT_FALSE(UnicodeKeyFilter(rejected, type, 0, NULL, 0, NULL)) << std::hex << rejected;
    }
    EXPECT_TRUE(UnicodeKeyFilter(0x65E5, 14, 0, NULL, 0, NULL)) << "codes above 13 accept everything";
}

// The order of the checks decides the outcome: a permitted character passes even if it is also
// forbidden or outside the class, a forbidden one fails even if the class has it, and the class
// settles the rest.
TEST(TextTypes, PermittedThenForbiddenThenClass)
{
    const UniChar dash[] = {'-'};
    const UniChar zero[] = {'0'};
    EXPECT_TRUE(UnicodeKeyFilter('-', kTextTypeDigit, 1, dash, 0, NULL));
    EXPECT_FALSE(UnicodeKeyFilter('0', kTextTypeDigit, 0, NULL, 1, zero));
    EXPECT_TRUE(UnicodeKeyFilter('1', kTextTypeDigit, 0, NULL, 1, zero));
    EXPECT_TRUE(UnicodeKeyFilter('0', kTextTypeDigit, 1, zero, 1, zero)) << "the permitted list wins";
    // The low 16 bits of 0x1002D are 0x002D, the dash. Cutting the code point to the width of a
    // list entry before comparing would wrongly accept it.
    EXPECT_FALSE(UnicodeKeyFilter(0x1002D, kTextTypeDigit, 1, dash, 0, NULL)) << "a code point is not its low bits";
    EXPECT_TRUE(UnicodeKeyFilterWithTextInfo(0x65E5, NULL));
}

TEST(TextTypes, ControlCharacters)
{
    for (UInt32 c : {0x00u, 0x08u, 0x1Fu, 0x7Fu})
        EXPECT_TRUE(UnicodeIsControl(c)) << c;
    // U+0080 is a control character in Unicode, but this function is expected to stop at the ASCII
    // ones, U+0000 to U+001F and U+007F.
    for (UInt32 c : {0x20u, 0x7Eu, 0x80u, 0x3000u})
        EXPECT_FALSE(UnicodeIsControl(c)) << c;
}

/* ---- widths --------------------------------------------------------------------------- */

TEST(Width, FullWidthTableEdges)
{
    // Many values come in pairs on either side of a range end, such as 0x036F and 0x0370, so a
    // bound that is off by one fails. Combining marks are full width here, which matters for the
    // lone mark in the next test, and the emoji 0x1F600 is narrow.
    const struct {
        UInt32 codePoint;
        bool full;
    } cases[] = {
        {0x7E, false},    {0xA1, true},      {0xA2, false},   {0xB0, true},      {0xB4, true},
        {0xB5, false},    {0x0300, true},    {0x036F, true},  {0x0370, false},   {0x1100, true},
        {0x115A, false},  {0x3000, true},    {0x303F, false}, {0x4E00, true},    {0x9FBB, true},
        {0x9FBC, false},  {0xAC00, true},    {0xD7A3, true},  {0xD7A4, false},   {0xFF01, true},
        {0xFF61, false},  {0xFFFD, true},    {0xFFFE, false}, {0x1F600, false},  {0x20000, true},
        {0x2FFFD, true},  {0x2FFFE, false},  {0x10FFFD, true}, {0x10FFFE, false}, {'A', false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.full, (bool)IsFullWidthUnicodeChar(c.codePoint)) << std::hex << c.codePoint;
}

// A composed sequence adds 2 when its first code point is full width and 1 otherwise, whatever
// follows in it. So "e" with U+0301 is 1, the mark alone is 2, and "abc" with two ideographs is 3
// + 2 * 2 = 7.
TEST(Width, DisplayWidthCountsComposedSequences)
{
    const struct {
        U16 text;
        UInt32 width;
    } cases[] = {
        {u"", 0},
        {u"abc", 3},
        {u"abc\u65E5\u672C", 7},            /* three letters and two ideographs */
        {u"e\u0301", 1},                    /* one sequence, narrow first code point */
        {u"\u00B0", 2},                     /* degree sign */
        {u"\U00020000", 2},                 /* a surrogate pair is one code point */
        {u"\u0301", 2},                     /* a lone combining mark counts by itself */
        {u"\u1100\u1161", 2},               /* a Hangul syllable of two jamo is one sequence */
        {u"\uFF21\uFF22", 4},
        {u"\U0001F1EF\U0001F1F5", 1},       /* a flag: one sequence of two narrow code points */
        {u"a\r\nb", 3},                     /* CR LF is one sequence */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(c.width, UCGetEastAsianTextWidth((const UniChar *)c.text.data(), (UniCharCount)c.text.size()));
        // The buffer and string variants must agree on each row, so a change to one way of
        // counting has to be made in the others too.
        EXPECT_EQ(c.width, MyGetUnicodeTextByteSize((const UniChar *)c.text.data(), (UniCharCount)c.text.size()));
        CFStringRef string = MakeString(c.text);
        EXPECT_EQ(c.width, CFStringGetEastAsianWidth(string));
        EXPECT_EQ(c.width, MyGetCFStringTextByteSize(string));
        CFRelease(string);
    }
    EXPECT_EQ(0u, CFStringGetEastAsianWidth(NULL));
    // The length of 4 is deliberate: the NULL pointer has to be noticed before the length is used.
    EXPECT_EQ(0u, UCGetEastAsianTextWidth(NULL, 4));
}

TEST(Width, ComposedCharacterAtIndex)
{
    // Indexes count UTF-16 units: "a" is at 0, "e" and its mark at 1 and 2, the surrogate pair at
    // 3 and 4, "b" at 5, and the length is 6. The next index therefore jumps from 1 to 3 and from
    // 3 to 5.
    const U16 text = u"ae\u0301\U00020000b";
    const struct {
        UniCharCount index;
        UInt32 codePoint;
        UniCharCount next;
    } cases[] = {{0, 'a', 1}, {1, 'e', 3}, {3, 0x20000, 5}, {5, 'b', 6}};
    for (const auto &c : cases) {
        UniCharCount next = 99;
        EXPECT_EQ(c.codePoint,
                  UCFindComposedCharAtIndex((const UniChar *)text.data(), (UniCharCount)text.size(), c.index, &next));
        EXPECT_EQ(c.next, next) << c.index;
    }
    // At the end of the text the function returns 0 and leaves the output untouched, so the preset
    // 99 must still be there. A caller cannot rely on next after a zero result.
    UniCharCount next = 99;
    EXPECT_EQ(0u, UCFindComposedCharAtIndex((const UniChar *)text.data(), (UniCharCount)text.size(), 6, &next));
    EXPECT_EQ(99u, next);
}

TEST(Width, StringFromCodePoint)
{
    const struct {
        UInt32 codePoint;
        U16 units;
    } cases[] = {{0x41, u"A"}, {0x20000, u"\xD840\xDC00"}, {0x65E5, u"\u65E5"}, {0, u""}, {0x110000, u""}};
    for (const auto &c : cases) {
        CFStringRef string = UCCreateCFStringFrom32BitCode(c.codePoint);
        EXPECT_EQ(c.units, Units(string)) << std::hex << c.codePoint;
        if (string != NULL)
            CFRelease(string);
    }
}

/* ---- validation ----------------------------------------------------------------------- */

struct ValidateCase {
    U16 text;
    UInt16 type;
    // The room is measured in display width, not in units. A value of -1 means no limit, while 0
    // leaves no space at all.
    SInt32 room;
    U16 result;
    bool changed;
};

TEST(Validate, DropsRejectedAndOverwideSequences)
{
    // Rejected characters use no room, so "ab1c2" with room 1 still keeps "1". Three ideographs in
    // room 5 stop after two, since 4 fits and 6 does not. Cutting ends the text: in room 2, "a" is
    // followed by a wide character that would reach 3, and the narrow "b" behind it is dropped as
    // well although it would fit.
    const ValidateCase cases[] = {
        {u"ab1c2", kTextTypeDigit, 1, u"1", true},
        {u"ab1c2", kTextTypeDigit, -1, u"12", true},
        {u"12", kTextTypeDigit, 5, u"12", false},
        {u"12", kTextTypeDigit, 0, u"", true},
        {u"", kTextTypeDigit, 0, u"", false},
        {u"\u65E5\u672C\u8A9E", kTextTypeDefault, 4, u"\u65E5\u672C", true},
        {u"\u65E5\u672C\u8A9E", kTextTypeDefault, 5, u"\u65E5\u672C", true},
        {u"\u65E5\u672C\u8A9E", kTextTypeDefault, 6, u"\u65E5\u672C\u8A9E", false},
        {u"ae\u0301b", kTextTypeDefault, 2, u"ae\u0301", true},
        {u"a\U00020000b", kTextTypeDefault, 2, u"a", true},
        {u"a\U00020000b", kTextTypeAlpha, -1, u"ab", true},
        {u"1a2b3c4d5", kTextTypeDigit, 3, u"123", true},
    };
    for (const ValidateCase &c : cases) {
        SCOPED_TRACE(testing::Message() << Printable(c.text) << " room " << c.room);
        // Zeroing the rule leaves both lists empty and the length limits at 0, so the type and the
        // room argument are what the rows vary.
        TextInfo rule = {};
        rule.textType = c.type;

        UniCharCount length = (UniCharCount)c.text.size();
        // The buffer comes from malloc and is passed by address, so the function can change the
        // pointer, and the test frees whatever it holds afterwards. The extra unit keeps the
        // allocation from being zero bytes for the empty text.
        UniChar *buffer = (UniChar *)malloc((c.text.size() + 1) * sizeof(UniChar));
        memcpy(buffer, c.text.data(), c.text.size() * sizeof(UniChar));
        EXPECT_EQ(c.changed, (bool)MyValidateUniCharString(&buffer, &length, &rule, c.room));
        EXPECT_EQ(c.result, U16((const char16_t *)buffer, length));
        free(buffer);

        CFStringRef string = MakeString(c.text);
        CFStringRef before = string;
        // The reference is passed by address and may be replaced. The test releases just the one
        // left in string, so the function has to take care of the original when it replaces it.
        EXPECT_EQ(c.changed && !c.text.empty(), (bool)MyValidateCFString(&string, &rule, c.room));
        EXPECT_EQ(c.result, Units(string));
        if (!c.changed) {
            EXPECT_EQ(before, string) << "an unchanged string is kept";
        }
        CFRelease(string);
    }
}

// An empty text fails the check although nothing in it was rejected, so the output is 0 both there
// and on success. Callers need the return value to tell these apart.
TEST(Check, FindsTheFirstRejectedCodePoint)
{
    const UniChar dash[] = {'-'};
    const struct {
        U16 text;
        UInt16 type;
        bool ok;
        UInt32 rejected;
    } cases[] = {
        {u"123", kTextTypeDigit, true, 0},
        {u"12a3b", kTextTypeDigit, false, 'a'},
        {u"1-2", kTextTypeDigit, true, 0},                    /* '-' permitted */
        {u"", kTextTypeDigit, false, 0},
        {u"ab\U00020000", kTextTypeAlpha, false, 0x20000},    /* the pair's code point */
        {u"e\u0301", kTextTypeAlpha, true, 0},                /* only a sequence's first code point */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Printable(c.text));
        TextInfo rule = {};
        rule.textType = c.type;
        rule.permittedCount = 1;
        // The rule merely borrows the local array, hence the cast and the absence of a
        // ClearTextInfo call.
        rule.permitted = (UniChar *)dash;
        // The preset 77 is not expected in any row, so it reveals a call that leaves the output
        // unset, including on success, where 0 must be written.
        UInt32 rejected = 77;
        EXPECT_EQ(c.ok, (bool)MyCheckUniCharString((const UniChar *)c.text.data(), (UniCharCount)c.text.size(), &rule,
                                                   &rejected));
        EXPECT_EQ(c.rejected, rejected);
        CFStringRef string = MakeString(c.text);
        rejected = 77;
        EXPECT_EQ(c.ok, (bool)MyCheckCFString(string, &rule, &rejected));
        EXPECT_EQ(c.rejected, rejected);
        CFRelease(string);
    }
}

/* ---- summary helpers ------------------------------------------------------------------ */

TEST(Summary, Indent)
{
    // A negative indent acts like 0. An empty or missing label gives NULL even when a colon is
    // asked for, so no line with a bare colon can appear.
    const struct {
        const char16_t *text;
        SInt32 indent;
        bool colon;
        U16 result;
    } cases[] = {
        {u"Label", 4, false, u"    Label"}, {u"Label", 4, true, u"    Label:"}, {u"Label", 0, true, u"Label:"},
        {u"Label", -3, false, u"Label"},     {u"", 4, true, u"<NULL>"},         {NULL, 4, true, u"<NULL>"},
    };
    for (const auto &c : cases) {
        CFStringRef string = c.text != NULL ? MakeString(c.text) : NULL;
        // The result is a separate string owned by the caller, so input and result are each
        // released.
        CFStringRef result = MyCopyCFStringWithIndent(string, c.indent, c.colon);
        EXPECT_EQ(c.result, Units(result));
        if (result != NULL)
            CFRelease(result);
        if (string != NULL)
            CFRelease(string);
    }
    // The indent is capped at kTextInfoMaxIndent, and the one extra character is the "x". The
    // request of 1000 has to stay above that limit for the check to mean anything.
    CFStringRef result = MyCopyCFStringWithIndent(CFSTR("x"), 1000, false);
    EXPECT_EQ((CFIndex)kTextInfoMaxIndent + 1, CFStringGetLength(result));
    CFRelease(result);
}

TEST(Summary, AbridgeNeverSplitsASurrogatePair)
{
    // The maximum counts the UTF-16 units kept before the dots, so "abcdefgh" cut at 5 becomes
    // eight units long. With a pair at units 4 and 5, a maximum of 5 would fall inside it and the
    // cut moves back to 4, while 6 keeps the pair whole. If the text starts with a pair and the
    // maximum is 1, just the dots remain.
    const struct {
        U16 text;
        CFIndex maximum;
        U16 result;
    } cases[] = {
        {u"abcdefgh", 5, u"abcde..."},
        {u"abcde", 5, u"abcde"},
        {u"abcd\U00020000xy", 5, u"abcd..."},
        {u"abcd\U00020000xy", 6, u"abcd\U00020000..."},
        {u"\U00020000\U00020000", 1, u"..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Printable(c.text));
        CFStringRef string = MakeString(c.text);
        // The string is exchanged through its address, so the reference released below may be a
        // different one from the one created above.
        EXPECT_EQ(0, MyCFStringAbridge(&string, c.maximum));
        EXPECT_EQ(c.result, Units(string));
        CFRelease(string);
    }
    CFStringRef string = MakeString(u"abc");
    // A failing call must leave the string as it was, since the test still releases it afterwards.
    EXPECT_EQ(-50, MyCFStringAbridge(&string, 0));
    EXPECT_EQ(-50, MyCFStringAbridge(NULL, 5));
    CFRelease(string);
}

} /* namespace */
