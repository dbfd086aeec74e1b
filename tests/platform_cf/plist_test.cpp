/*
 * plist_test.cpp - XML property lists: the written form, round trips, dates, integers,
 * malformed and hostile input, mutability options and deep copies.
 */
#include "cf_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The exact text the writer is expected to put before the root value. Tests compare whole
// documents, so a change of even one space or newline here shows up as a failure.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";

// Parses the text and returns an object the caller owns, or null on failure. The error string is
// released here, after its text is copied out; without an error the text is set to empty, so a
// caller can test it either way.
CFPropertyListRef Read(const std::string &xml, CFOptionFlags options = kCFPropertyListImmutable,
                       std::string *error = nullptr)
{
    CFRef data(MakeData(xml));
    CFStringRef err = nullptr;
    CFPropertyListRef p = CFPropertyListCreateFromXMLData(nullptr, data.data(), options, &err);
    if (error)
        *error = err ? U8(err) : "";
    if (err)
        CFRelease(err);
    return p;
}

// A refused value yields "<null>" instead of a crash or an empty string, which lets tests compare
// refusals like ordinary output.
std::string Write(CFPropertyListRef p)
{
    CFRef data(CFPropertyListCreateXMLData(nullptr, p));
    return data.get() ? DataText(data.data()) : "<null>";
}

// Adds nothing between the body and the closing tag, so a body meant to match written output must
// end with its own newline.
std::string Plist(const std::string &body) { return std::string(kHeader) + body + "</plist>\n"; }

} // namespace

TEST(CFPropertyList, WrittenForm)
{
    // Entries are written in insertion order, so the expected text below has to follow the order
    // of the CFDictionarySetValue calls.
    CFRef d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFMutableDictionaryRef m = (CFMutableDictionaryRef)d.get();
    int minus = -5;
    // A whole double is written as "2" but stays inside a real element, which keeps its type when
    // read back. 0.1 must come out in its short form.
    double real = 2.0, tenth = 0.1;
    CFRef n(CFNumberCreate(nullptr, kCFNumberIntType, &minus));
    CFRef r(CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
    CFRef t(CFNumberCreate(nullptr, kCFNumberDoubleType, &tenth));
    // Seconds count from the start of 2001: five years with one leap day are 1826 days, and 1826 *
    // 86400 = 157766400.
    CFRef date(CFDateCreate(nullptr, 157766400.0)); /* 2006-01-01 */
    // The explicit length is needed because the first byte is NUL; without it the string would be
    // empty.
    CFRef bytes(MakeData(std::string("\x00\x01\x02\xff", 4)));
    CFRef emptyArray(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
    CFRef emptyDict(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                       &kCFTypeDictionaryValueCallBacks));
    CFRef text(MakeString("a & b <c> \xC3\xA9"));
    CFDictionarySetValue(m, CFSTR("Zstring"), text.get());
    CFDictionarySetValue(m, CFSTR("Int"), n.get());
    CFDictionarySetValue(m, CFSTR("Real"), r.get());
    CFDictionarySetValue(m, CFSTR("Tenth"), t.get());
    CFDictionarySetValue(m, CFSTR("Yes"), kCFBooleanTrue);
    CFDictionarySetValue(m, CFSTR("Date"), date.get());
    CFDictionarySetValue(m, CFSTR("Data"), bytes.get());
    CFDictionarySetValue(m, CFSTR("List"), emptyArray.get());
    CFDictionarySetValue(m, CFSTR("Map"), emptyDict.get());
    // Nested levels are indented by tabs, empty containers collapse to a single tag, and the
    // base64 text stands on its own line at the depth of its data element.
    EXPECT_EQ(Write(m), Plist("<dict>\n"
                              "\t<key>Zstring</key>\n\t<string>a &amp; b &lt;c&gt; \xC3\xA9</string>\n"
                              "\t<key>Int</key>\n\t<integer>-5</integer>\n"
                              "\t<key>Real</key>\n\t<real>2</real>\n"
                              "\t<key>Tenth</key>\n\t<real>0.1</real>\n"
                              "\t<key>Yes</key>\n\t<true/>\n"
                              "\t<key>Date</key>\n\t<date>2006-01-01T00:00:00Z</date>\n"
                              "\t<key>Data</key>\n\t<data>\n\tAAEC/w==\n\t</data>\n"
                              "\t<key>List</key>\n\t<array/>\n"
                              "\t<key>Map</key>\n\t<dict/>\n"
                              "</dict>\n"));
}

TEST(CFPropertyList, RoundTripOfNestedValues)
{
    // Written by hand in forms the writer would not choose: hexadecimal, CDATA, base64 broken by
    // spaces, and carriage returns. The integers sit at the two limits of what can be read, -2^63
    // and 2^64 - 1.
    std::string xml = Plist("<dict>\n"
                            "\t<key>Outer</key>\n\t<array>\n"
                            "\t\t<dict><key>n</key><integer>-9223372036854775808</integer></dict>\n"
                            "\t\t<integer>18446744073709551615</integer>\n"
                            "\t\t<integer>0x1F</integer>\n"
                            "\t\t<real>-1.5e-300</real>\n"
                            "\t\t<real>0.30000000000000004</real>\n"
                            "\t\t<string>\xE6\x97\xA5\xE6\x9C\xAC</string>\n"
                            "\t\t<string/>\n"
                            "\t\t<string><![CDATA[<raw>]]></string>\n"
                            "\t\t<false/>\n"
                            "\t\t<data>  AAEC\n  /w==  </data>\n"
                            "\t\t<date>2006-01-01T00:00:00Z</date>\n"
                            "\t</array>\n"
                            "\t<key>line\r\nend</key><string>cr\rhere</string>\n"
                            "</dict>\n");
    CFRef p(Read(xml));
    ASSERT_NE(p.get(), nullptr);
    CFArrayRef outer = (CFArrayRef)CFDictionaryGetValue(p.dict(), CFSTR("Outer"));
    ASSERT_EQ(CFArrayGetCount(outer), 11);
    SInt64 v = 0;
    CFNumberGetValue((CFNumberRef)CFDictionaryGetValue((CFDictionaryRef)CFArrayGetValueAtIndex(outer, 0), CFSTR("n")),
                     kCFNumberSInt64Type, &v);
    EXPECT_EQ(v, INT64_MIN);
    // The hexadecimal text 0x1F is 16 + 15 = 31.
    CFNumberGetValue((CFNumberRef)CFArrayGetValueAtIndex(outer, 2), kCFNumberSInt64Type, &v);
    EXPECT_EQ(v, 31);
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(outer, 7)), "<raw>");
    // White space inside the data element is skipped, so the split base64 still gives four bytes.
    // The length is given because the first byte is NUL.
    EXPECT_EQ(DataText((CFDataRef)CFArrayGetValueAtIndex(outer, 9)), std::string("\x00\x01\x02\xff", 4));
    EXPECT_EQ(CFDateGetAbsoluteTime((CFDateRef)CFArrayGetValueAtIndex(outer, 10)), 157766400.0);

    /* Written and read again, everything is the same, the big unsigned value included. */
    std::string written = Write(p.get());
    // 2^64 - 1 does not fit a signed 64-bit integer, so it has to be carried as unsigned to come
    // out unchanged.
    EXPECT_NE(written.find("<integer>18446744073709551615</integer>"), std::string::npos);
    // This double lies next to 0.3 and needs all 17 digits; a shorter form would read back as a
    // different number.
    EXPECT_NE(written.find("<real>0.30000000000000004</real>"), std::string::npos);
    CFRef again(Read(written));
    EXPECT_TRUE(CFEqual(p.get(), again.get()));
    // Writing a second time must give identical text, so the written form is stable once the
    // input's own spelling is gone.
    EXPECT_EQ(Write(again.get()), written);
}

TEST(CFPropertyList, LongDataIsWrittenInLines)
{
    // 200 bytes make 67 base64 groups, or 268 characters: three full lines of 68 and a last one of
    // 64.
    std::string bytes(200, '\x5a');
    CFRef d(MakeData(bytes));
    // The address of the CFRef itself is passed as a one-element value array, so CFRef must keep
    // its object pointer as its sole data member.
    CFRef a(CFArrayCreate(nullptr, (const void **)&d, 1, &kCFTypeArrayCallBacks));
    std::string xml = Write(a.get());
    size_t open = xml.find("<data>\n");
    ASSERT_NE(open, std::string::npos);
    // Seven characters are skipped, the tag and its newline, so the search finds the end of the
    // first data line.
    size_t line = xml.find('\n', open + 7);
    EXPECT_EQ(line - (open + 7), 1u + 68u); /* the indentation of <data>, then 68 characters */
    CFRef back(Read(xml));
    EXPECT_TRUE(CFEqual(back.get(), a.get()));
}

TEST(CFPropertyList, MalformedInputGivesNullAndAnError)
{
    // Each entry breaks one rule. The truncated one is cut after 120 characters, inside the
    // DOCTYPE, before any element starts. The two integers lie one step outside the accepted
    // range, which runs from -2^63 to 2^64 - 1, and the bad date has month 13.
    struct Case {
        const char *name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"truncated", Plist("<dict><key>a</key><string>b</string>").substr(0, 120)},
        {"unclosed", Plist("<dict><key>a</key><string>b</dict>")},
        {"key without value", Plist("<dict><key>a</key></dict>")},
        {"value without key", Plist("<dict><string>a</string></dict>")},
        {"unknown element", Plist("<dict><key>a</key><float>1</float></dict>")},
        {"two roots", Plist("<string>a</string><string>b</string>")},
        {"empty plist", Plist("")},
        {"bad integer", Plist("<integer>12a</integer>")},
        {"empty integer", Plist("<integer></integer>")},
        {"integer too big", Plist("<integer>18446744073709551616</integer>")},
        {"integer too small", Plist("<integer>-9223372036854775809</integer>")},
        {"bad real", Plist("<real>1.5x</real>")},
        {"bad date", Plist("<date>2006-13-01T00:00:00Z</date>")},
        {"bad base64", Plist("<data>AA*=</data>")},
        {"element in string", Plist("<string>a<b/>c</string>")},
        {"text in array", Plist("<array>loose</array>")},
        {"content in true", Plist("<true>yes</true>")},
    };
    for (const Case &c : cases) {
        // Both signs of failure are checked, since a null result without a message would leave a
        // caller with nothing to report.
        std::string error;
        CFRef p(Read(c.xml, kCFPropertyListImmutable, &error));
        EXPECT_EQ(p.get(), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The newer call reports through an error object the caller must release. Its description has
    // to name the offending element, so that a user can find it in the input.
    CFErrorRef err = nullptr;
    CFRef data(MakeData("<plist><oops/></plist>"));
    EXPECT_EQ(CFPropertyListCreateWithData(nullptr, data.data(), 0, nullptr, &err), nullptr);
    ASSERT_NE(err, nullptr);
    CFRef desc(CFErrorCopyDescription(err));
    EXPECT_NE(U8(desc.str()).find("oops"), std::string::npos);
    CFRelease(err);
}

TEST(CFPropertyList, EntitiesAreNeverExpandedOrLoaded)
{
    TempDir dir;
    // The target file really exists and can be read, so a null result means the reference was
    // refused and not that the file was missing.
    std::string secret = dir.path() + "/secret.txt";
    FILE *f = fopen(secret.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("SECRET", f);
    fclose(f);
    // The first document points at an external file. The second nests internal entities: one &b;
    // stands for five times ten letters, so the string would be only 100 characters, and it is
    // refused although the size is harmless.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" + secret +
            "\">]>\n<plist version=\"1.0\"><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n"
        "<plist version=\"1.0\"><string>&b;&b;</string></plist>",
    };
    for (const std::string &xml : cases) {
        CFRef p(Read(xml));
        EXPECT_EQ(p.get(), nullptr) << xml;
    }
    /* The predefined entities and character references are plain text. */
    CFRef ok(Read(Plist("<string>&lt;&amp;&#65;&#x263A;</string>")));
    // &#65; is "A" in decimal and &#x263A; is U+263A in hexadecimal, which takes three bytes in
    // UTF-8.
    EXPECT_EQ(U8(ok.str()), "<&A\xE2\x98\xBA");
}

TEST(CFPropertyList, MutabilityOptions)
{
    std::string xml = Plist("<dict><key>list</key><array><string>s</string></array></dict>");
    struct Case {
        CFOptionFlags option;
        bool containers, leaves;
    } cases[] = {
        {kCFPropertyListImmutable, false, false},
        {kCFPropertyListMutableContainers, true, false},
        {kCFPropertyListMutableContainersAndLeaves, true, true},
    };
    // Every option gets the same edits through casts. Where an object is immutable the edit must
    // be ignored, so the count stays 1 or the text stays "s".
    for (const Case &c : cases) {
        CFRef p(Read(xml, c.option));
        ASSERT_NE(p.get(), nullptr);
        CFDictionarySetValue((CFMutableDictionaryRef)p.get(), CFSTR("added"), kCFBooleanTrue);
        EXPECT_EQ(CFDictionaryGetCount(p.dict()), c.containers ? 2 : 1) << c.option;
        // Borrowed from p, so the append below changes the list inside the parsed tree itself.
        CFMutableArrayRef list = (CFMutableArrayRef)CFDictionaryGetValue(p.dict(), CFSTR("list"));
        CFArrayAppendValue(list, CFSTR("more"));
        EXPECT_EQ(CFArrayGetCount(list), c.containers ? 2 : 1) << c.option;
        // The appended string went to the end, so index 0 is still the parsed one, whose
        // mutability depends on the leaves setting.
        CFMutableStringRef s = (CFMutableStringRef)CFArrayGetValueAtIndex(list, 0);
        CFStringAppend(s, CFSTR("!"));
        EXPECT_EQ(U8(s), c.leaves ? "s!" : "s") << c.option;

        // Taken after the edits, so it must match the changed tree. The key set next must not
        // appear in p, whether the copy accepts it or, being immutable, ignores it.
        CFRef copy(CFPropertyListCreateDeepCopy(nullptr, p.get(), c.option));
        EXPECT_TRUE(CFEqual(copy.get(), p.get()));
        CFDictionarySetValue((CFMutableDictionaryRef)copy.get(), CFSTR("only in copy"), kCFBooleanFalse);
        EXPECT_FALSE(CFDictionaryContainsKey(p.dict(), CFSTR("only in copy")));
    }
}

TEST(CFPropertyList, NonPropertyListTypesAreRefused)
{
    CFRef uuid(CFUUIDCreate(nullptr));
    CFRef url(CFURLCreateWithString(nullptr, CFSTR("http://host/"), nullptr));
    // The array borrows its pointers; uuid and url above keep the objects alive throughout the
    // loop.
    CFTypeRef bad[] = {uuid.get(), url.get(), kCFNull};
    for (CFTypeRef value : bad) {
        const void *keys[] = {CFSTR("k")};
        const void *values[] = {value};
        // The bad value sits inside an acceptable dictionary, so writing, validating and deep
        // copying must each look into containers and refuse the whole tree, not skip the one
        // entry.
        CFRef dict(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                      &kCFTypeDictionaryValueCallBacks));
        EXPECT_EQ(Write(dict.get()), "<null>");
        EXPECT_FALSE(CFPropertyListIsValid(dict.get(), kCFPropertyListXMLFormat_v1_0));
        EXPECT_EQ(CFPropertyListCreateDeepCopy(nullptr, dict.get(), 0), nullptr);
    }
    /* Dictionary keys must be strings. */
    int one = 1;
    CFRef n(CFNumberCreate(nullptr, kCFNumberIntType, &one));
    const void *keys[] = {n.get()};
    const void *values[] = {CFSTR("v")};
    // A number is a valid value and a valid dictionary key in memory; only as a property list key
    // is it refused.
    CFRef numKey(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                    &kCFTypeDictionaryValueCallBacks));
    EXPECT_EQ(Write(numKey.get()), "<null>");
    CFErrorRef err = nullptr;
    EXPECT_EQ(CFPropertyListCreateData(nullptr, numKey.get(), kCFPropertyListXMLFormat_v1_0, 0, &err), nullptr);
    EXPECT_NE(err, nullptr);
    if (err)
        CFRelease(err);
}

TEST(CFPropertyList, SpecialReals)
{
    // Covers both infinities and the ends of the finite range: 5e-324 is the smallest positive
    // double and is lost if too few digits or exponents are handled.
    const double values[] = {1.0, -0.0, 1e300, 5e-324, INFINITY, -INFINITY};
    for (double v : values) {
        CFRef n(CFNumberCreate(nullptr, kCFNumberDoubleType, &v));
        // The number is the root value itself, without a container around it.
        CFRef back(Read(Write(n.get())));
        ASSERT_NE(back.get(), nullptr) << v;
        double got = 0;
        CFNumberGetValue((CFNumberRef)back.get(), kCFNumberDoubleType, &got);
        EXPECT_EQ(got, v);
        // Even 1.0, whose text has no fraction, must come back as a floating-point number and not
        // as an integer.
        EXPECT_TRUE(CFNumberIsFloatType((CFNumberRef)back.get()));
    }
    // NaN is handled apart from the table because it is not equal even to itself, so EXPECT_EQ
    // would fail on a correct result.
    double nan = NAN;
    CFRef n(CFNumberCreate(nullptr, kCFNumberDoubleType, &nan));
    CFRef back(Read(Write(n.get())));
    double got = 0;
    CFNumberGetValue((CFNumberRef)back.get(), kCFNumberDoubleType, &got);
    EXPECT_TRUE(std::isnan(got));
}

TEST(CFPropertyList, BareRootWithoutPlistElement)
{
    // A document whose root is the value itself is accepted without the surrounding plist element.
    CFRef p(Read("<?xml version=\"1.0\"?><array><integer>3</integer></array>"));
    ASSERT_NE(p.get(), nullptr);
    EXPECT_EQ(CFArrayGetCount(p.array()), 1);
    // Starts at zero so that the later comparison shows the call has filled it in.
    CFPropertyListFormat format = (CFPropertyListFormat)0;
    CFRef data(MakeData(Plist("<true/>")));
    CFRef q(CFPropertyListCreateWithData(nullptr, data.data(), 0, &format, nullptr));
    // Compares pointers: a true element must give the shared constant, not a new Boolean object.
    EXPECT_EQ(q.get(), kCFBooleanTrue);
    EXPECT_EQ(format, kCFPropertyListXMLFormat_v1_0);
}
