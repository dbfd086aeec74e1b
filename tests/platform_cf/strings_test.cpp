/*
 * strings_test.cpp - strings: constants, UTF-16 lengths, encodings, comparison, searching,
 * editing, normalization, composed characters, numeric values and formatting.
 */
#include "cf_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

// Checks string behaviour by building short inputs, running one operation or a chain of them, and
// comparing the result as UTF-8 text, a length, a range or a null. Inputs come from CFSTR, whose
// objects are shared constants, or from MakeString, which gives a separately created object;
// created results are held in CFRef. Encodings run as a parameterized suite, while comparison,
// composed characters, numbers and formatting loop over tables local to their test. The editing
// test is one chain on a single mutable string, so each expected text there depends on all the
// steps before it.
TEST(CFStringConstant, InternedAndImmortal)
{
    CFStringRef a = CFSTR("PDECustomize");
    // This compares pointers, not text: two uses of CFSTR with the same characters must yield the
    // same object.
    EXPECT_EQ(a, CFSTR("PDECustomize"));
    EXPECT_NE(a, CFSTR("Other"));
    CFRetain(a);
    CFRelease(a);
    // One retain against two releases leaves the balance one below the start, yet the text must
    // still be readable on the next line.
    CFRelease(a); /* constants survive any number of releases */
    EXPECT_EQ(U8(a), "PDECustomize");
    EXPECT_EQ(CFGetRetainCount(a), LONG_MAX);

    CFRef made(MakeString("PDECustomize"));
    // Equality and hash go by content, so a constant and a created string with the same text are
    // interchangeable as dictionary keys.
    EXPECT_TRUE(CFEqual(a, made.get()));
    EXPECT_EQ(CFHash(a), CFHash(made.get()));
    EXPECT_EQ(CFGetRetainCount(made.get()), 1);
}

TEST(CFString, LengthsCountUTF16Units)
{
    // The seven UTF-8 bytes become four units: 0x0061, 0x00E9, then the pair 0xD83D 0xDE00. Index
    // 2 therefore shows only the first half of the emoji.
    CFRef s(MakeString("a\xC3\xA9\xF0\x9F\x98\x80")); /* a, e-acute, an emoji (two units) */
    EXPECT_EQ(CFStringGetLength(s.str()), 4);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s.str(), 1), 0x00E9);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s.str(), 2), 0xD83D);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s.str(), 9), 0); /* outside: neutral */
    // Units 2 and 3 are both halves of the pair, so the piece converts back to the full four-byte
    // character.
    CFRef sub(CFStringCreateWithSubstring(nullptr, s.str(), CFRangeMake(2, 2)));
    EXPECT_EQ(U8(sub.str()), "\xF0\x9F\x98\x80");
    // The range would end at 3 + 5 = 8 in a string of length 4. It is refused with null, not
    // clipped to the last unit.
    EXPECT_EQ(CFStringCreateWithSubstring(nullptr, s.str(), CFRangeMake(3, 5)), nullptr);
}

struct EncodingCase {
    CFStringEncoding encoding;
    const char *utf8;
    // A std::string because the UTF-16 and UTF-32 rows contain zero bytes, where a plain C string
    // would end. Those rows must pass an explicit length to the constructor.
    std::string bytes;
};

// googletest picks up this overload by argument lookup and prints the encoding in hex when a row
// fails.
void PrintTo(const EncodingCase &c, std::ostream *os) { *os << "encoding 0x" << std::hex << c.encoding; }

class CFStringEncodings : public ::testing::TestWithParam<EncodingCase> {};

// Each row goes from text to bytes and back, so an error in either direction shows up on its own.
TEST_P(CFStringEncodings, RoundTrip)
{
    const EncodingCase &c = GetParam();
    ASSERT_TRUE(CFStringIsEncodingAvailable(c.encoding));
    CFRef s(MakeString(c.utf8));
    CFIndex used = 0;
    UInt8 buf[64];
    // Loss byte 0 forbids substitutes and false asks for no byte order mark. The return value
    // counts UTF-16 units consumed, while used counts bytes written: the UTF-32LE emoji row gives
    // n = 2 and used = 4.
    CFIndex n = CFStringGetBytes(s.str(), CFRangeMake(0, CFStringGetLength(s.str())), c.encoding, 0, false, buf,
                                 sizeof buf, &used);
    EXPECT_EQ(n, CFStringGetLength(s.str()));
    // The buffer has no terminator and may hold zeros, so the comparison depends on the byte count
    // in used.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), (size_t)used), c.bytes);
    CFRef back(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8 *>(c.bytes.data()),
                                       (CFIndex)c.bytes.size(), c.encoding, false));
    EXPECT_EQ(U8(back.str()), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CFStringEncodings,
    ::testing::Values(EncodingCase{kCFStringEncodingUTF8, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                      EncodingCase{kCFStringEncodingASCII, "plain", "plain"},
                      EncodingCase{kCFStringEncodingISOLatin1, "\xC3\xA9", "\xE9"},
                      EncodingCase{kCFStringEncodingMacRoman, "\xC3\xA9\xE2\x80\xA0", "\x8E\xA0"},
                      EncodingCase{kCFStringEncodingWindowsLatin1, "\xE2\x82\xAC", "\x80"},
                      EncodingCase{kCFStringEncodingShiftJIS, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
                      EncodingCase{kCFStringEncodingDOSJapanese, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
                      EncodingCase{kCFStringEncodingMacJapanese, "A\xE6\x97\xA5", "A\x93\xFA"},
                      EncodingCase{kCFStringEncodingEUC_JP, "\xE6\x97\xA5\xE6\x9C\xAC", "\xC6\xFC\xCB\xDC"},
                      EncodingCase{kCFStringEncodingUTF16BE, "A\xC3\xA9", std::string("\0A\0\xE9", 4)},
                      EncodingCase{kCFStringEncodingUTF16LE, "A\xC3\xA9", std::string("A\0\xE9\0", 4)},
                      EncodingCase{kCFStringEncodingUTF32BE, "A", std::string("\0\0\0A", 4)},
                      EncodingCase{kCFStringEncodingUTF32LE, "\xF0\x9F\x98\x80", std::string("\x00\xF6\x01\x00", 4)},
                      EncodingCase{kCFStringEncodingNonLossyASCII, "a\\\xC3\xA9\xE6\x97\xA5",
                                   "a\\\\\\351\\u65e5"}));

TEST(CFString, MalformedBytesGiveNull)
{
    // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte (0x80 to 0xBF). The
    // whole input is refused, including the valid 'a' before it.
    const UInt8 badUTF8[] = {'a', 0xC3, 0x28};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, badUTF8, 3, kCFStringEncodingUTF8, false), nullptr);
    // These two bytes would spell '/' in a longer form than needed, which UTF-8 forbids.
    const UInt8 overlong[] = {0xC0, 0xAF};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, overlong, 2, kCFStringEncodingUTF8, false), nullptr);
    // ASCII ends at 0x7F, so 0x80 has no meaning there. The same bytes serve below with an invalid
    // encoding id, where the encoding itself is the reason for the null.
    const UInt8 high[] = {'a', 0x80};
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, high, 2, kCFStringEncodingASCII, false), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, high, 2, kCFStringEncodingInvalidId, false), nullptr);
}

TEST(CFString, UTF16ByteOrderMarks)
{
    // The same text in both byte orders. The mark selects the order and must not appear in the
    // result; the last argument, true, tells the call that a mark may be present.
    const UInt8 be[] = {0xFE, 0xFF, 0x00, 'H', 0x00, 'i'};
    const UInt8 le[] = {0xFF, 0xFE, 'H', 0x00, 'i', 0x00};
    CFRef a(CFStringCreateWithBytes(nullptr, be, sizeof be, kCFStringEncodingUTF16, true));
    CFRef b(CFStringCreateWithBytes(nullptr, le, sizeof le, kCFStringEncodingUTF16, true));
    EXPECT_EQ(U8(a.str()), "Hi");
    EXPECT_EQ(U8(b.str()), "Hi");
    /* The external form carries a mark and reads back. */
    CFRef ext(CFStringCreateExternalRepresentation(nullptr, CFSTR("Hi"), kCFStringEncodingUTF16, 0));
    // Two bytes of mark plus two units of two bytes make 6. The byte order is left open, since the
    // read below works it out from the mark.
    ASSERT_EQ(CFDataGetLength(ext.data()), 6);
    CFRef back(CFStringCreateWithBytes(nullptr, CFDataGetBytePtr(ext.data()), 6, kCFStringEncodingUTF16, true));
    EXPECT_EQ(U8(back.str()), "Hi");
}

TEST(CFString, LossyConversion)
{
    CFRef s(MakeString("\xE6\x97\xA5\xE6\x9C\xAC ok")); /* two kanji that Mac Roman lacks */
    char buf[32];
    // This call has no loss byte to offer, so one character without a Mac Roman form makes the
    // whole conversion fail.
    EXPECT_FALSE(CFStringGetCString(s.str(), buf, sizeof buf, CFStringGetSystemEncoding()));
    EXPECT_STREQ(buf, "");
    UInt8 bytes[32];
    CFIndex used = 0;
    CFIndex n = CFStringGetBytes(s.str(), CFRangeMake(0, CFStringGetLength(s.str())), CFStringGetSystemEncoding(),
                                 '?', false, bytes, sizeof bytes, &used);
    // All five units count as converted, because each kanji is replaced by one '?' and the
    // remaining three characters convert directly.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), (size_t)used), "?? ok");
    /* Without a loss byte the conversion stops at the first character that does not convert. */
    n = CFStringGetBytes(s.str(), CFRangeMake(0, 5), kCFStringEncodingMacRoman, 0, false, bytes, sizeof bytes, &used);
    // The very first character is a kanji, so nothing is converted and the count is 0, although "
    // ok" further on would fit.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(CFStringGetSystemEncoding(), (CFStringEncoding)kCFStringEncodingMacRoman);
    // The pointer form cannot convert. It gives null when the text has no direct form in the
    // encoding, so callers need CFStringGetCString as a fallback. ASCII text has the same bytes in
    // Mac Roman and UTF-8, which is why the last check succeeds.
    EXPECT_EQ(CFStringGetCStringPtr(s.str(), kCFStringEncodingMacRoman), nullptr);
    EXPECT_STREQ(CFStringGetCStringPtr(s.str(), kCFStringEncodingUTF8), "\xE6\x97\xA5\xE6\x9C\xAC ok");
    EXPECT_STREQ(CFStringGetCStringPtr(CFSTR("ascii"), kCFStringEncodingMacRoman), "ascii");
}

TEST(CFString, CStringBufferLimits)
{
    // Room for five characters and the terminator: "12345" fits exactly and "123456" is one byte
    // too long.
    char buf[6];
    EXPECT_TRUE(CFStringGetCString(CFSTR("12345"), buf, sizeof buf, kCFStringEncodingUTF8));
    EXPECT_STREQ(buf, "12345");
    EXPECT_FALSE(CFStringGetCString(CFSTR("123456"), buf, sizeof buf, kCFStringEncodingUTF8));
    /* A multi-byte character is never cut. */
    CFRef s(MakeString("1234\xC3\xA9"));
    // The text takes 4 + 2 bytes plus the terminator, 7 in all. Filling the 6-byte buffer would
    // leave 0xC3 without its second byte.
    EXPECT_FALSE(CFStringGetCString(s.str(), buf, sizeof buf, kCFStringEncodingUTF8));
    unsigned char p[8];
    EXPECT_TRUE(CFStringGetPascalString(CFSTR("abc"), p, sizeof p, kCFStringEncodingMacRoman));
    // A Pascal string keeps its length in the first byte, here 3, so the text starts at p[1].
    EXPECT_EQ(p[0], 3);
    CFRef fromPascal(CFStringCreateWithPascalString(nullptr, p, kCFStringEncodingMacRoman));
    EXPECT_EQ(U8(fromPascal.str()), "abc");
}

TEST(CFString, Compare)
{
    // Without flags the comparison goes by code value: 'T' (0x54) sorts before 't' (0x74), and
    // "file9" after "file10" because '9' is greater than '1'. The numeric flag reads digit runs as
    // numbers, so 9 < 10 and 010 equals 10. Ignoring case lets one sharp s match "SS", so strings
    // of different lengths can be equal. The literal with the sharp s is split so that the
    // following 'e' is not read as part of the hex escape.
    struct Case {
        const char *a, *b;
        CFStringCompareFlags flags;
        CFComparisonResult expected;
    } cases[] = {
        {"abc", "abd", (CFStringCompareFlags)0, kCFCompareLessThan},
        {"True", "true", (CFStringCompareFlags)0, kCFCompareLessThan},
        {"True", "true", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"stra\xC3\x9F" "e", "STRASSE", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"file9", "file10", (CFStringCompareFlags)0, kCFCompareGreaterThan},
        {"file9", "file10", kCFCompareNumerically, kCFCompareLessThan},
        {"file010", "file10", kCFCompareNumerically, kCFCompareEqualTo},
        {"e\xCC\x81", "\xC3\xA9", kCFCompareNonliteral, kCFCompareEqualTo},
        {"\xC3\xA9t\xC3\xA9", "ete", kCFCompareDiacriticInsensitive, kCFCompareEqualTo},
        {"", "a", (CFStringCompareFlags)0, kCFCompareLessThan},
    };
    for (const Case &c : cases) {
        CFRef a(MakeString(c.a)), b(MakeString(c.b));
        EXPECT_EQ(CFStringCompare(a.str(), b.str(), c.flags), c.expected) << c.a << " vs " << c.b;
    }
    // The range applies to the first string only: units 2 to 4 are "ABC", compared with the whole
    // second string.
    EXPECT_EQ(CFStringCompareWithOptions(CFSTR("xxABCxx"), CFSTR("abc"), CFRangeMake(2, 3), kCFCompareCaseInsensitive),
              kCFCompareEqualTo);
    EXPECT_TRUE(CFStringHasPrefix(CFSTR("Kestrova.printers.loginName"), CFSTR("Kestrova.")));
    EXPECT_FALSE(CFStringHasPrefix(CFSTR("abc"), CFSTR("")));
    EXPECT_TRUE(CFStringHasSuffix(CFSTR("JobSaveConfig"), CFSTR("SaveConfig")));
}

TEST(CFString, Find)
{
    // Match positions in this text are "one" 0, "two" 4, "ONE" 8 and "two" 12; the length is 15.
    CFStringRef s = CFSTR("one two ONE two");
    CFRange r = CFStringFind(s, CFSTR("two"), (CFStringCompareFlags)0);
    EXPECT_EQ(r.location, 4);
    r = CFStringFind(s, CFSTR("two"), kCFCompareBackwards);
    EXPECT_EQ(r.location, 12);
    // Searching backwards still respects case, so "ONE" at 8 is passed over and the match is at 0.
    // Adding the case flag below moves it to 8.
    r = CFStringFind(s, CFSTR("one"), kCFCompareBackwards);
    EXPECT_EQ(r.location, 0);
    r = CFStringFind(s, CFSTR("one"), (CFStringCompareFlags)(kCFCompareBackwards | kCFCompareCaseInsensitive));
    EXPECT_EQ(r.location, 8);
    // Anchored allows a match only at the start of the text, which is "one". Combined with
    // backwards, the anchor moves to the end, where "two" at 12 fits.
    r = CFStringFind(s, CFSTR("two"), kCFCompareAnchored);
    EXPECT_EQ(r.location, kCFNotFound);
    r = CFStringFind(s, CFSTR("two"), (CFStringCompareFlags)(kCFCompareAnchored | kCFCompareBackwards));
    EXPECT_EQ(r.location, 12);
    r = CFStringFind(s, CFSTR(""), (CFStringCompareFlags)0);
    EXPECT_EQ(r.location, kCFNotFound);
    CFRange found;
    // Range (5, 6) covers "wo ONE", so the match at 4 starts too early and the one at 12 too late.
    // The next range ends beyond length 15 and is answered with false.
    EXPECT_FALSE(CFStringFindWithOptions(s, CFSTR("two"), CFRangeMake(5, 6), (CFStringCompareFlags)0, &found));
    EXPECT_FALSE(CFStringFindWithOptions(s, CFSTR("two"), CFRangeMake(5, 99), (CFStringCompareFlags)0, &found));

    CFRef hits(CFStringCreateArrayWithFindResults(nullptr, s, CFSTR("o"), CFRangeMake(0, CFStringGetLength(s)),
                                                  kCFCompareCaseInsensitive));
    ASSERT_NE(hits.get(), nullptr);
    EXPECT_EQ(CFArrayGetCount(hits.array()), 4);
    // The array holds pointers to CFRange structures, not CF objects, hence the cast. The four
    // hits are at 0, 6, 8 and 14.
    EXPECT_EQ(static_cast<const CFRange *>(CFArrayGetValueAtIndex(hits.array(), 3))->location, 14);
}

TEST(CFString, SplitAndJoin)
{
    // Neighbouring and trailing separators produce empty pieces: "a", "", "b", "". Because none is
    // dropped, joining with another separator gives back the same structure.
    CFRef parts(CFStringCreateArrayBySeparatingStrings(nullptr, CFSTR("a,,b,"), CFSTR(",")));
    ASSERT_EQ(CFArrayGetCount(parts.array()), 4);
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(parts.array(), 1)), "");
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(parts.array(), 2)), "b");
    CFRef joined(CFStringCreateByCombiningStrings(nullptr, parts.array(), CFSTR("+")));
    EXPECT_EQ(U8(joined.str()), "a++b+");
    CFRef one(CFStringCreateArrayBySeparatingStrings(nullptr, CFSTR(""), CFSTR(",")));
    EXPECT_EQ(CFArrayGetCount(one.array()), 1);
}

TEST(CFMutableString, Editing)
{
    // A maximum length of 0 means no limit.
    CFRef m(CFStringCreateMutableCopy(nullptr, 0, CFSTR("  Job name  ")));
    CFMutableStringRef s = (CFMutableStringRef)m.get();
    CFStringTrimWhitespace(s);
    EXPECT_EQ(U8(s), "Job name");
    CFStringAppend(s, CFSTR("!"));
    CFStringInsert(s, 0, CFSTR(">"));
    CFStringInsert(s, 99, CFSTR("never")); /* outside: ignored */
    EXPECT_EQ(U8(s), ">Job name!");
    // Units 1 to 3 are "Job"; the replacement is longer, so the tail has to move.
    CFStringReplace(s, CFRangeMake(1, 3), CFSTR("Print"));
    EXPECT_EQ(U8(s), ">Print name!");
    CFStringDelete(s, CFRangeMake(0, 1));
    CFStringUppercase(s, nullptr);
    EXPECT_EQ(U8(s), "PRINT NAME!");
    CFStringLowercase(s, nullptr);
    // In "prinnt nname!" each of the two original n's was doubled once. Inserted text is not
    // searched again, otherwise the replacement would go on matching itself.
    EXPECT_EQ(CFStringFindAndReplace(s, CFSTR("N"), CFSTR("nn"), CFRangeMake(0, CFStringGetLength(s)),
                                     kCFCompareCaseInsensitive),
              2);
    EXPECT_EQ(U8(s), "prinnt nname!");
    // The text has 13 units, so three are added. Index 1 starts the pattern "-=" at its second
    // character, which gives "=-=".
    CFStringPad(s, CFSTR("-="), 16, 1);
    EXPECT_EQ(U8(s), "prinnt nname!=-=");
    // A target length below the current one truncates instead of padding, so no pad string is
    // needed.
    CFStringPad(s, nullptr, 6, 0);
    EXPECT_EQ(U8(s), "prinnt");
    CFStringReplaceAll(s, CFSTR("xxabcxx"));
    CFStringTrim(s, CFSTR("x"));
    EXPECT_EQ(U8(s), "abc");
    CFStringAppendCString(s, "\xC3\xA9", kCFStringEncodingUTF8);
    CFStringAppendFormat(s, nullptr, CFSTR("%d"), 7);
    EXPECT_EQ(U8(s), "abc\xC3\xA9" "7");
    /* Appending a string to itself reads the old text. */
    CFStringAppend(s, s);
    // "abc", the accented letter and "7" are 5 units, and doubling them gives 10.
    EXPECT_EQ(CFStringGetLength(s), 10);
}

// The casts get immutable strings past the compiler, so the editing functions must detect them at
// run time and do nothing.
TEST(CFMutableString, ImmutableStringsStayUnchanged)
{
    CFRef made(MakeString("fixed"));
    CFMutableStringRef s = (CFMutableStringRef)made.get();
    CFStringAppend(s, CFSTR("x"));
    CFStringDelete(s, CFRangeMake(0, 2));
    // This constant is shared by every use of the same literal, so a change here would show up in
    // all of them.
    CFStringAppend((CFMutableStringRef)CFSTR("const"), CFSTR("x"));
    EXPECT_EQ(U8(made.str()), "fixed");
    EXPECT_EQ(U8(CFSTR("const")), "const");
}

TEST(CFString, NormalizeAndComposedCharacters)
{
    // A plain 'e' followed by combining U+0301. Form C merges them into the single unit U+00E9 and
    // form D splits them again.
    CFRef m(CFStringCreateMutableCopy(nullptr, 0, CFSTR("e\xCC\x81")));
    CFMutableStringRef s = (CFMutableStringRef)m.get();
    EXPECT_EQ(CFStringGetLength(s), 2);
    CFStringNormalize(s, kCFStringNormalizationFormC);
    EXPECT_EQ(CFStringGetLength(s), 1);
    CFStringNormalize(s, kCFStringNormalizationFormD);
    EXPECT_EQ(CFStringGetLength(s), 2);
    CFRef k(CFStringCreateMutableCopy(nullptr, 0, CFSTR("\xEF\xBC\xA1"))); /* full-width A */
    // Full-width A (U+FF21) is only a compatibility variant of 'A', so it takes form KC; form C
    // would leave it alone.
    CFStringNormalize((CFMutableStringRef)k.get(), kCFStringNormalizationFormKC);
    EXPECT_EQ(U8(k.str()), "A");

    struct Case {
        const char *text;
        // index is the unit asked about; location and length are the whole character expected
        // around it. In the first row index 2 is the accent, and the answer starts at its base, 1,
        // with length 2. An index equal to the length gives kCFNotFound and 0.
        CFIndex index, location, length;
    } cases[] = {
        {"xe\xCC\x81y", 2, 1, 2},                          /* base + combining mark */
        {"a\xF0\x9F\x98\x80", 2, 1, 2},                    /* surrogate pair */
        {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5!", 1, 0, 4},    /* a flag: two regional indicators */
        {"abc", 2, 2, 1},
        {"abc", 3, kCFNotFound, 0},
    };
    for (const Case &c : cases) {
        CFRef str(MakeString(c.text));
        CFRange r = CFStringGetRangeOfComposedCharactersAtIndex(str.str(), c.index);
        EXPECT_EQ(r.location, c.location) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
    }
}

TEST(CFString, NumericValues)
{
    // Parsing skips leading blanks, accepts a sign and stops at the first character that does not
    // fit, so "1,5" gives 1. The two readers differ in two ways: "2.5e2" is 2 as an integer but
    // 250 as a double, and an integer out of range is held at the 32-bit limit while the double
    // keeps its size.
    struct Case {
        const char *text;
        SInt32 intValue;
        double doubleValue;
    } cases[] = {
        {"42", 42, 42.0},      {"  -17 apples", -17, -17.0}, {"+8", 8, 8.0},         {"3.75mm", 3, 3.75},
        {"1,5", 1, 1.0},       {"abc", 0, 0.0},              {"", 0, 0.0},           {"-", 0, 0.0},
        {"2.5e2", 2, 250.0},   {"99999999999", INT32_MAX, 99999999999.0},            {"-99999999999", INT32_MIN, -99999999999.0},
    };
    for (const Case &c : cases) {
        CFRef s(MakeString(c.text));
        EXPECT_EQ(CFStringGetIntValue(s.str()), c.intValue) << c.text;
        EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(s.str()), c.doubleValue) << c.text;
    }
    EXPECT_EQ(CFStringGetIntValue(nullptr), 0);
}

TEST(CFString, EncodingNames)
{
    EXPECT_EQ(U8(CFStringConvertEncodingToIANACharSetName(kCFStringEncodingMacRoman)), "macintosh");
    EXPECT_EQ(CFStringConvertIANACharSetNameToEncoding(CFSTR("UTF-8")), (CFStringEncoding)kCFStringEncodingUTF8);
    EXPECT_EQ(CFStringConvertIANACharSetNameToEncoding(CFSTR("Shift_JIS")),
              (CFStringEncoding)kCFStringEncodingShiftJIS);
    EXPECT_EQ(CFStringConvertIANACharSetNameToEncoding(CFSTR("no-such")), kCFStringEncodingInvalidId);
    EXPECT_NE(CFStringGetNameOfEncoding(kCFStringEncodingUTF8), nullptr);
    // Ten units need at most 3 bytes each: a surrogate pair takes 4 bytes but already counts as
    // two units.
    EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
}

/* ---- formatting ---- */

struct FormatCase {
    const char *expected;
    // A function and not a finished string, because each row passes a different list of argument
    // types.
    std::function<CFStringRef()> make;
};

// Forwards variable arguments to the va_list form. The usual promotions apply, so a char or short
// arrives as int. The caller owns the returned string.
static CFStringRef Fmt(CFStringRef format, ...)
{
    va_list args;
    va_start(args, format);
    CFStringRef s = CFStringCreateWithFormatAndArguments(nullptr, nullptr, format, args);
    va_end(args);
    return s;
}

TEST(CFStringFormat, Conversions)
{
    // Static, so that the lambdas below can take the address without a capture.
    static int one = 1;
    static double half = 0.5;
    // Length modifiers narrow the promoted argument: 128 under %hhd prints -128. With numbered
    // arguments such as "%2$.2f %1$d" the int must still be fetched before the double, since a
    // va_list is read in passing order. %n adds no text, and an unknown conversion such as %y is
    // copied as written.
    const FormatCase cases[] = {
        {"plain %", [] { return Fmt(CFSTR("plain %%")); }},
        {"[42] [-7] [   12] [12   ] [00012] [+5]", [] { return Fmt(CFSTR("[%d] [%i] [%5d] [%-5d] [%05d] [%+d]"), 42, -7, 12, 12, 12, 5); }},
        {"ff FF 0x1f 17 4294967295", [] { return Fmt(CFSTR("%x %X %#x %o %u"), 255, 255, 31, 15, -1); }},
        {"-128 65535 -1 18446744073709551615", [] { return Fmt(CFSTR("%hhd %hu %ld %llu"), 128, 65535, -1L, ~0ULL); }},
        {"7 8 9 10", [] { return Fmt(CFSTR("%zu %td %jd %qd"), (size_t)7, (ptrdiff_t)8, (intmax_t)9, 10LL); }},
        {"3.14 3.141593 1.000000e+03 0.5 1E+06", [] { return Fmt(CFSTR("%.2f %f %e %g %G"), 3.14159, 3.1415926, 1000.0, 0.5, 1e6); }},
        {"[  2.50] [2.5   ]", [] { return Fmt(CFSTR("[%*.*f] [%-*g]"), 6, 2, 2.5, 6, 2.5); }},
        {"0x1p+0 1.5", [] { return Fmt(CFSTR("%a %Lg"), 1.0, (long double)1.5); }},
        {"A \xC3\xA9 x", [] { return Fmt(CFSTR("%c %C %c"), 'A', 0xE9, 'x'); }},
        {"[ab] [  ab] [ab  ] [a]", [] { return Fmt(CFSTR("[%s] [%4s] [%-4s] [%.1s]"), "ab", "ab", "ab", "ab"); }},
        {"[\xC3\xA9t\xC3\xA9] (null)", [] { return Fmt(CFSTR("[%s] %s"), "\xC3\xA9t\xC3\xA9", (const char *)nullptr); }},
        {"[a]", [] { return Fmt(CFSTR("[%.2s]"), "a\xC3\xA9"); }}, /* precision in bytes, never inside a character */
        {"str 1 (null)", [] {
             // The number needs to live only until Fmt returns, as the result is finished text.
             CFRef n(CFNumberCreate(nullptr, kCFNumberIntType, &one));
             return Fmt(CFSTR("%@ %@ %@"), CFSTR("str"), n.get(), (CFTypeRef) nullptr);
         }},
        {"true 0.5", [] {
             CFRef n(CFNumberCreate(nullptr, kCFNumberDoubleType, &half));
             return Fmt(CFSTR("%@ %@"), kCFBooleanTrue, n.get());
         }},
        {"[   xy]", [] { return Fmt(CFSTR("[%5@]"), CFSTR("xy")); }},
        {"b a b", [] { return Fmt(CFSTR("%2$@ %1$@ %2$@"), CFSTR("a"), CFSTR("b")); }},
        {"2.50 7", [] { return Fmt(CFSTR("%2$.2f %1$d"), 7, 2.5); }},
        {"0x0 0x10", [] { return Fmt(CFSTR("%p %p"), (void *)nullptr, (void *)16); }},
        {"written ", [] { int n = 0; return Fmt(CFSTR("written %n"), &n); }},
        {"odd %y", [] { return Fmt(CFSTR("odd %y")); }},
        {"trailing %", [] { return Fmt(CFSTR("trailing %")); }}, /* a lone '%' stays text */
    };
    for (const FormatCase &c : cases) {
        CFRef s(c.make());
        EXPECT_EQ(U8(s.str()), c.expected);
    }
}

TEST(CFStringFormat, UnicharStringsAndNullFormat)
{
    // %S reads 16-bit units up to a zero unit, so the final 0 is required.
    const UniChar text[] = {'h', 0xE9, 0};
    CFRef s(Fmt(CFSTR("<%S>"), text));
    EXPECT_EQ(U8(s.str()), "<h\xC3\xA9>");
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr), nullptr);
}
