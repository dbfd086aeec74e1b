/*
 * CFUtilTest.cpp - typed lookups in dictionaries and arrays, string helpers and str2num.
 */
#include "HelperFixture.h"

#include <stdint.h>

namespace {

/* A dictionary holding one value of each type code, under the code's name. */
class TypedLookup : public ::testing::Test {
protected:
    // The dictionary retains what it stores, so the local references are released at once and
    // TearDown only has to release the dictionary.
    void SetUp() override
    {
        dictionary_ = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks);
        CFMutableDictionaryRef inner = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks);
        CFArrayRef array = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
        CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/x"), kCFURLPOSIXPathStyle, false);
        int three = 3;
        CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &three);
        CFDictionarySetValue(dictionary_, CFSTR("dictionary"), inner);
        CFDictionarySetValue(dictionary_, CFSTR("array"), array);
        CFDictionarySetValue(dictionary_, CFSTR("string"), CFSTR("text"));
        CFDictionarySetValue(dictionary_, CFSTR("url"), url);
        CFDictionarySetValue(dictionary_, CFSTR("number"), number);
        CFDictionarySetValue(dictionary_, CFSTR("boolean"), kCFBooleanTrue);
        CFRelease(inner);
        CFRelease(array);
        CFRelease(url);
        CFRelease(number);
    }
    void TearDown() override { CFRelease(dictionary_); }

    CFMutableDictionaryRef dictionary_ = nullptr;
};

// The key is both the name in the fixture's dictionary and the label in failure messages, so the
// names must match those used in SetUp.
const struct {
    const char *key;
    SInt32 code;
} kTypes[] = {{"dictionary", kCFUtilTypeDictionary}, {"array", kCFUtilTypeArray}, {"string", kCFUtilTypeString},
              {"url", kCFUtilTypeURL},               {"number", kCFUtilTypeNumber}, {"boolean", kCFUtilTypeBoolean}};

TEST_F(TypedLookup, EachCodeFindsOnlyItsType)
{
    // Tries each code on each stored value: of the 36 pairs, only the 6 with equal codes may find
    // something. Number and boolean are separate types here, so a boolean is not accepted as a
    // number.
    for (const auto &wanted : kTypes) {
        for (const auto &stored : kTypes) {
            CFStringRef key = MakeString(stored.key);
            CFTypeRef value = CFDictionaryGetValueWithType(dictionary_, key, wanted.code);
            EXPECT_EQ(value != nullptr, wanted.code == stored.code) << wanted.key << " lookup of " << stored.key;
            // An address that is neither null nor a real object, and is never followed. It shows
            // that the out value is written on a hit and cleared on a type mismatch.
            CFTypeRef present = (CFTypeRef)1;
            EXPECT_EQ(CFDictionaryGetValueIfPresentWithType(dictionary_, key, &present, wanted.code),
                      value != nullptr);
            EXPECT_EQ(present, value);
            CFRelease(key);
        }
    }
}

TEST_F(TypedLookup, CodesWithoutATypeTakeAnyValue)
{
    // These codes name no type, so the type check is skipped and the URL comes back. A key that is
    // absent still gives null.
    for (SInt32 code : {0, 7, -1}) {
        EXPECT_NE(CFDictionaryGetValueWithType(dictionary_, CFSTR("url"), code), nullptr) << code;
        EXPECT_EQ(CFDictionaryGetValueWithType(dictionary_, CFSTR("absent"), code), nullptr) << code;
    }
}

TEST_F(TypedLookup, BadContainersAndKeysGiveNull)
{
    CFDictionaryRef empty = CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                               &kCFTypeDictionaryValueCallBacks);
    for (SInt32 code : {(SInt32)kCFUtilTypeAny, (SInt32)kCFUtilTypeString})
        EXPECT_EQ(CFDictionaryGetValueWithType(empty, CFSTR("string"), code), nullptr);
    EXPECT_EQ(CFDictionaryGetValueWithType(nullptr, CFSTR("string"), 0), nullptr);
    // A string passed as a dictionary must be recognised by its type before it is used as a
    // container.
    EXPECT_EQ(CFDictionaryGetValueWithType((CFDictionaryRef)CFSTR("not a dictionary"), CFSTR("string"), 0), nullptr);
    EXPECT_EQ(CFDictionaryGetValueWithType(dictionary_, nullptr, 0), nullptr);
    // A null out pointer gives false even though the key exists and its type matches.
    EXPECT_FALSE(CFDictionaryGetValueIfPresentWithType(dictionary_, CFSTR("string"), nullptr, kCFUtilTypeString));
    CFTypeRef value = CFSTR("stale");
    EXPECT_FALSE(CFDictionaryGetValueIfPresentWithType(empty, CFSTR("string"), &value, 0));
    EXPECT_EQ(value, nullptr) << "the out value is cleared";
    CFRelease(empty);
}

TEST(CFUtil, ArrayLookupChecksIndexAndType)
{
    const void *values[] = {CFSTR("zero"), kCFBooleanFalse};
    CFArrayRef array = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    // The array has two entries, so -1 and 2 are the nearest indexes outside it. Index 1 is tried
    // with the right code, a wrong one and 0, which accepts whatever is stored.
    struct {
        CFIndex index;
        SInt32 code;
        bool found;
    } cases[] = {{0, kCFUtilTypeString, true}, {1, kCFUtilTypeBoolean, true}, {1, kCFUtilTypeString, false},
                 {1, 0, true},                 {-1, 0, false},                {2, 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(CFArrayGetValueAtIndexWithType(array, c.index, c.code) != nullptr, c.found)
            << c.index << "/" << c.code;
    EXPECT_EQ(CFArrayGetValueAtIndexWithType(nullptr, 0, 0), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndexWithType((CFArrayRef)CFSTR("text"), 0, 0), nullptr);
    CFRelease(array);
}

TEST(CFUtil, StringHelpers)
{
    EXPECT_TRUE(CFStringIsEmpty(nullptr));
    EXPECT_TRUE(CFStringIsEmpty(CFSTR("")));
    // An object that is not a string counts as empty, so callers need no type check first. A
    // single space is content and does not.
    EXPECT_TRUE(CFStringIsEmpty((CFStringRef)kCFBooleanTrue));
    EXPECT_FALSE(CFStringIsEmpty(CFSTR(" ")));

    EXPECT_TRUE(CFTypeIsValid(CFSTR("a"), CFStringGetTypeID()));
    EXPECT_FALSE(CFTypeIsValid(CFSTR("a"), CFNumberGetTypeID()));
    EXPECT_FALSE(CFTypeIsValid(nullptr, CFStringGetTypeID()));

    // Null equals nothing, not even another null, so two missing values are not taken for a match.
    // The Truth row shows that ignoring case does not turn the comparison into a prefix match.
    struct {
        CFStringRef a, b;
        Boolean caseSensitive, equal;
    } cases[] = {{CFSTR("True"), CFSTR("true"), false, true}, {CFSTR("True"), CFSTR("true"), true, false},
                 {CFSTR("True"), CFSTR("True"), true, true},  {CFSTR("True"), CFSTR("Truth"), false, false},
                 {nullptr, CFSTR("True"), false, false},      {nullptr, nullptr, true, false}};
    for (const auto &c : cases)
        EXPECT_EQ(CFStringEqualTo(c.a, c.b, c.caseSensitive), c.equal)
            << UTF8(c.a) << "/" << UTF8(c.b) << " case " << (int)c.caseSensitive;

    // The smallest value is included because its positive counterpart does not fit in 32 bits, so
    // a conversion that negates first would go wrong.
    for (SInt32 n : {0, -5, 2147483647, (SInt32)INT32_MIN})
        EXPECT_EQ(Take(CFStringCreateWithIntValue(n)), std::to_string(n));
}

TEST(CFUtil, ChangeEncodingComposesCharacters)
{
    // An e followed by the combining accent U+0301 makes five units. Composing merges the two into
    // U+00E9, which leaves four units and the UTF-8 bytes C3 A9.
    CFStringRef decomposed = MakeString("Cafe\xCC\x81");
    CFMutableStringRef composed = UTF8CreateChangeEncodingStr(decomposed);
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(CFStringGetLength(composed), 4);
    EXPECT_EQ(UTF8(composed), "Caf\xC3\xA9");
    CFStringAppend(composed, CFSTR("!")); // a mutable copy of its own
    // The source keeps its five units after the append, so the result shares no storage with it.
    EXPECT_EQ(CFStringGetLength(decomposed), 5);
    CFRelease(composed);
    CFRelease(decomposed);
    EXPECT_EQ(UTF8CreateChangeEncodingStr(nullptr), nullptr);
}

// Reads an optional minus and then digits up to the first other character: "-12a" gives -12 and
// "1-2" gives 1. Leading blanks are not skipped, so " 5" gives 0, and so does "--1", where no
// digit follows the first minus. Numbers too large for 32 bits stop at the nearest limit, so
// "99999999999" gives 2147483647.
TEST(CFUtil, Str2NumReadsTheLeadingNumber)
{
    struct {
        const char *text;
        SInt32 value;
    } cases[] = {{"-12a", -12},         {"a12", 0},           {"1-2", 1},
                 {"", 0},               {"-", 0},             {"--1", 0},
                 {"007", 7},            {" 5", 0},            {"2147483647", 2147483647},
                 {"99999999999", 2147483647}, {"-2147483648", (SInt32)INT32_MIN}, {"-99999999999", (SInt32)INT32_MIN}};
    for (const auto &c : cases)
        EXPECT_EQ(str2num(c.text), c.value) << "\"" << c.text << "\"";
    // Null reads as 0, the same as text without a number, so the result alone does not tell a
    // missing value from a zero.
    EXPECT_EQ(str2num(nullptr), 0);
}

} // namespace
