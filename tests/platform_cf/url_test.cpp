/*
 * url_test.cpp - URLs (parsing, file URLs, path editing, escapes, reading and writing files),
 * UUIDs and dates.
 */
#include "cf_test_util.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// Checks URLs, UUIDs and dates against fixed expected values, mostly by comparing text after a
// round trip. A parameterized suite covers URL parsing; further tests resolve relative URLs, edit
// paths and convert percent escapes. The resource tests use real files in a temporary folder and
// inspect them with plain system calls, independent of the functions under test. The UUID and date
// tests convert in both directions and check sharing, randomness and time zones.
struct URLCase {
    const char *text;
    // A component that is absent is written as "<null>", the text U8 is expected to give for a
    // null string.
    const char *scheme, *netLocation, *host;
    // -1 stands for a URL without an explicit port; no default for the scheme is filled in.
    SInt32 port;
    const char *path;
};

void PrintTo(const URLCase &c, std::ostream *os) { *os << c.text; }

class CFURLParse : public ::testing::TestWithParam<URLCase> {};

TEST_P(CFURLParse, Components)
{
    const URLCase &c = GetParam();
    CFRef text(MakeString(c.text));
    CFRef url(CFURLCreateWithString(nullptr, text.str(), nullptr));
    // Stops the row here, because the component calls below need a real URL.
    ASSERT_NE(url.get(), nullptr) << c.text;
    // The text must come back exactly as given, with its escapes and query untouched.
    EXPECT_EQ(U8(CFURLGetString(url.url())), c.text);
    CFRef scheme(CFURLCopyScheme(url.url())), net(CFURLCopyNetLocation(url.url())), host(CFURLCopyHostName(url.url())),
        path(CFURLCopyPath(url.url()));
    EXPECT_EQ(U8(scheme.str()), c.scheme);
    EXPECT_EQ(U8(net.str()), c.netLocation);
    EXPECT_EQ(U8(host.str()), c.host);
    EXPECT_EQ(CFURLGetPortNumber(url.url()), c.port);
    EXPECT_EQ(U8(path.str()), c.path);
}

// The net location stays as written, with user, password, port and escapes, while the host is cut
// out and decoded: "Printer%20Name" becomes "Printer Name" and "[::1]" loses its brackets. The
// path keeps its escapes and leaves out query and fragment. "mailto:someone" has no net location,
// and the rest of it counts as the path.
INSTANTIATE_TEST_SUITE_P(
    Table, CFURLParse,
    ::testing::Values(
        URLCase{"lpd://127.0.0.1:16161/queue", "lpd", "127.0.0.1:16161", "127.0.0.1", 16161, "/queue"},
        URLCase{"dnssd://Printer%20Name._pdl-datastream._tcp.local./?bonjour", "dnssd",
                "Printer%20Name._pdl-datastream._tcp.local.", "Printer Name._pdl-datastream._tcp.local.", -1, "/"},
        URLCase{"http://host:80/x", "http", "host:80", "host", 80, "/x"},
        URLCase{"ipp://[::1]:631/p", "ipp", "[::1]:631", "::1", 631, "/p"},
        URLCase{"socket://10.0.0.5", "socket", "10.0.0.5", "10.0.0.5", -1, ""},
        URLCase{"https://user:pw@printer.local:8443/Devicelink?x=1#top", "https", "user:pw@printer.local:8443",
                "printer.local", 8443, "/Devicelink"},
        URLCase{"file:///tmp/a%20b/c.plist", "file", "<null>", "<null>", -1, "/tmp/a%20b/c.plist"},
        URLCase{"mailto:someone", "mailto", "<null>", "<null>", -1, "someone"}));

TEST(CFURL, RefusedTexts)
{
    // In order: a raw space, angle brackets, an escape with non-hex digits, an escape cut short,
    // and a character outside ASCII. None is repaired or escaped automatically; the result is
    // null.
    const char *bad[] = {"http://a b/", "http://host/<x>", "http://host/%zz", "http://host/%4", "\xC3\xA9"};
    for (const char *text : bad) {
        CFRef s(MakeString(text));
        EXPECT_EQ(CFURLCreateWithString(nullptr, s.str(), nullptr), nullptr) << text;
    }
    EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

TEST(CFURL, UserPasswordQueryFragment)
{
    // %40 is '@' and %3A is ':', the very characters that separate user, password and host. The
    // parts must be split before decoding, or "us%40r" would end at the wrong place.
    CFRef url(CFURLCreateWithString(nullptr, CFSTR("https://us%40r:p%3Aw@h/p?a=%20b#f%21"), nullptr));
    CFRef user(CFURLCopyUserName(url.url())), pass(CFURLCopyPassword(url.url()));
    EXPECT_EQ(U8(user.str()), "us@r");
    EXPECT_EQ(U8(pass.str()), "p:w");
    // Null as the second argument returns the query with its escapes as written; passing a string
    // asks for decoding.
    CFRef rawQuery(CFURLCopyQueryString(url.url(), nullptr)), query(CFURLCopyQueryString(url.url(), CFSTR("")));
    EXPECT_EQ(U8(rawQuery.str()), "a=%20b");
    EXPECT_EQ(U8(query.str()), "a= b");
    CFRef frag(CFURLCopyFragment(url.url(), CFSTR("")));
    EXPECT_EQ(U8(frag.str()), "f!");
}

TEST(CFURL, RelativeToBase)
{
    // The last segment "c" is replaced by a relative path, so "d" gives /a/b/d and "../d" gives
    // /a/d. "?r" keeps the path and swaps only the query, "//other/p" keeps only the scheme, and a
    // text with its own scheme ignores the base.
    CFRef base(CFURLCreateWithString(nullptr, CFSTR("http://h/a/b/c?q"), nullptr));
    const char *cases[][2] = {
        {"d", "http://h/a/b/d"}, {"../d", "http://h/a/d"}, {"/x/./y/../z", "http://h/x/z"},
        {"?r", "http://h/a/b/c?r"}, {"//other/p", "http://other/p"}, {"ftp://f/g", "ftp://f/g"},
    };
    for (auto &c : cases) {
        CFRef rel(MakeString(c[0]));
        CFRef url(CFURLCreateWithString(nullptr, rel.str(), base.url()));
        // The string of the new URL is the resolved, absolute form and not the relative text it
        // was made from.
        EXPECT_EQ(U8(CFURLGetString(url.url())), c[1]) << c[0];
    }
}

TEST(CFURL, FileURLsFromPaths)
{
    // In a path '#' is an ordinary character, but in a URL it would start the fragment, so it must
    // become %23. The accented letter is escaped as its two UTF-8 bytes, and the slashes stay.
    CFRef url(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/My Prefs/#1 \xC3\xA9.plist"), kCFURLPOSIXPathStyle, false));
    EXPECT_EQ(U8(CFURLGetString(url.url())), "file:///tmp/My%20Prefs/%231%20%C3%A9.plist");
    CFRef path(CFURLCopyFileSystemPath(url.url(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(U8(path.str()), "/tmp/My Prefs/#1 \xC3\xA9.plist");
    // Both come back decoded, and the extension comes without its dot.
    CFRef last(CFURLCopyLastPathComponent(url.url())), ext(CFURLCopyPathExtension(url.url()));
    EXPECT_EQ(U8(last.str()), "#1 \xC3\xA9.plist");
    EXPECT_EQ(U8(ext.str()), "plist");
    UInt8 buf[256];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.url(), true, buf, sizeof buf));
    EXPECT_STREQ((char *)buf, "/tmp/My Prefs/#1 \xC3\xA9.plist");
    // Ten bytes cannot hold the path, and the call reports failure instead of a shortened path.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.url(), true, buf, 10));

    // 17 is the byte length of the path without its terminator. The final true marks a directory,
    // which adds the trailing slash in the URL; the file system path below drops it again.
    CFRef dir(CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)"/Library/Printers", 17, true));
    EXPECT_EQ(U8(CFURLGetString(dir.url())), "file:///Library/Printers/");
    EXPECT_TRUE(CFURLHasDirectoryPath(dir.url()));
    CFRef dirPath(CFURLCopyFileSystemPath(dir.url(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(U8(dirPath.str()), "/Library/Printers");
    // The new component is escaped on the way in, and true gives it a trailing slash so that the
    // next one is placed inside it.
    CFRef child(CFURLCreateCopyAppendingPathComponent(nullptr, dir.url(), CFSTR("X 7700"), true));
    EXPECT_EQ(U8(CFURLGetString(child.url())), "file:///Library/Printers/X%207700/");
    CFRef file(CFURLCreateCopyAppendingPathComponent(nullptr, child.url(), CFSTR("PDECustomize"), false));
    CFRef withExt(CFURLCreateCopyAppendingPathExtension(nullptr, file.url(), CFSTR("plist")));
    EXPECT_EQ(U8(CFURLGetString(withExt.url())), "file:///Library/Printers/X%207700/PDECustomize.plist");
    // Removing the file name leaves the folder with its slash, the same text as child had.
    CFRef parent(CFURLCreateCopyDeletingLastPathComponent(nullptr, withExt.url()));
    EXPECT_EQ(U8(CFURLGetString(parent.url())), "file:///Library/Printers/X%207700/");
    CFRef root(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/"), kCFURLPOSIXPathStyle, true));
    // The root has no parent, so the result stays at the root.
    CFRef rootParent(CFURLCreateCopyDeletingLastPathComponent(nullptr, root.url()));
    EXPECT_EQ(U8(CFURLGetString(rootParent.url())), "file:///");
    // Parsing the URL's own text must give an equal object, whichever way it was first made. The
    // temporary CFRef lives until the end of the whole expression.
    EXPECT_TRUE(CFEqual(url.get(), CFRef(CFURLCreateWithString(nullptr, CFURLGetString(url.url()), nullptr)).get()));
}

TEST(CFURL, PercentEscapes)
{
    // The fourth argument names legal characters to escape as well, here '/', which becomes %2F.
    // The '%' itself turns into %25, so that decoding can restore the input exactly.
    CFRef added(CFURLCreateStringByAddingPercentEscapes(nullptr, CFSTR("a b%c/\xC3\xA9#"), nullptr, CFSTR("/"),
                                                        kCFStringEncodingUTF8));
    EXPECT_EQ(U8(added.str()), "a%20b%25c%2F%C3%A9%23");
    // The third argument works the other way and lists characters to leave alone, so the space
    // stays.
    CFRef kept(CFURLCreateStringByAddingPercentEscapes(nullptr, CFSTR("a b"), CFSTR(" "), nullptr,
                                                       kCFStringEncodingUTF8));
    EXPECT_EQ(U8(kept.str()), "a b");
    CFRef all(CFURLCreateStringByReplacingPercentEscapes(nullptr, added.str(), CFSTR("")));
    EXPECT_EQ(U8(all.str()), "a b%c/\xC3\xA9#");
    // Characters named here keep their escapes: %2F and %25 stay while the space, the accented
    // letter and '#' are decoded. Null, further down, decodes nothing.
    CFRef some(CFURLCreateStringByReplacingPercentEscapes(nullptr, added.str(), CFSTR("/%")));
    EXPECT_EQ(U8(some.str()), "a b%25c%2F\xC3\xA9#");
    CFRef none(CFURLCreateStringByReplacingPercentEscapes(nullptr, added.str(), nullptr));
    EXPECT_EQ(U8(none.str()), U8(added.str()));
    // %FF decodes to a byte that cannot occur in UTF-8, so no string can be made and the result is
    // null.
    EXPECT_EQ(CFURLCreateStringByReplacingPercentEscapes(nullptr, CFSTR("%FF"), CFSTR("")), nullptr);
}

namespace {
// Returns the raw bytes of a file. One that cannot be opened gives an empty string, so this alone
// does not tell a missing file from an empty one.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Counts names in a folder, hidden ones included, apart from the "." and ".." entries. A folder
// that cannot be opened counts as 0.
int CountEntries(const std::string &dir)
{
    int n = 0;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            n++;
    if (d)
        closedir(d);
    return n;
}
// Wraps a plain path as a file URL that the caller owns. The dir flag only describes the path;
// nothing on disk is looked up.
CFURLRef FileURL(const std::string &path, bool dir = false)
{
    CFRef s(MakeString(path));
    return CFURLCreateWithFileSystemPath(nullptr, s.str(), kCFURLPOSIXPathStyle, dir);
}
} // namespace

TEST(CFURLResource, WriteThenRead)
{
    TempDir tmp;
    std::string path = tmp.path() + "/prefs file.plist";
    CFRef url(FileURL(path));
    CFRef data(MakeData("first"));
    // Starts at a value other than 0, so the check below proves that the call stored its result.
    SInt32 code = 99;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.url(), data.data(), nullptr, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), "first");
    // Sets a mode that a newly created file would not normally get, to show that the second write
    // carries it over.
    chmod(path.c_str(), 0600);
    CFRef second(MakeData("second, longer"));
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.url(), second.data(), nullptr, &code));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); /* the file keeps its permissions */
    EXPECT_EQ(CountEntries(tmp.path()), 1); /* no temporary file left behind */

    CFDataRef read = nullptr;
    // A non-null marker: the later check for null can pass only if the call writes to props even
    // when no properties were requested.
    CFDictionaryRef props = (CFDictionaryRef)1;
    ASSERT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, url.url(), &read, &props, nullptr, &code));
    CFRef readRef(read);
    EXPECT_EQ(DataText(read), "second, longer");
    EXPECT_EQ(props, nullptr);
}

TEST(CFURLResource, ReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    TempDir tmp;
    std::string victim = tmp.path() + "/victim", link = tmp.path() + "/target";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(victim) << "keep";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    CFRef url(FileURL(link));
    CFRef data(MakeData("new"));
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url.url(), data.data(), nullptr, nullptr));
    EXPECT_EQ(ReadAll(victim), "keep");
    struct stat st;
    // lstat examines the name itself. stat would follow a link and report a regular file in either
    // case.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadAll(link), "new");
}

TEST(CFURLResource, Failures)
{
    TempDir tmp;
    SInt32 code = 0;
    CFDataRef read = nullptr;
    CFRef missing(FileURL(tmp.path() + "/missing"));
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, missing.url(), &read, nullptr, nullptr, &code));
    EXPECT_EQ(code, kCFURLResourceNotFoundError);
    EXPECT_EQ(read, nullptr);
    // The URL is not marked as a directory although one exists at the path, so the read has to
    // fail on what it finds there.
    CFRef folder(FileURL(tmp.path(), false));
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, folder.url(), &read, nullptr, nullptr, &code));
    // The scheme alone decides this failure, so no server is needed at the address.
    CFRef http(CFURLCreateWithString(nullptr, CFSTR("http://127.0.0.1:1/x"), nullptr));
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, http.url(), &read, nullptr, nullptr, &code));
    EXPECT_EQ(code, kCFURLUnknownSchemeError);
    CFRef data(MakeData("x"));
    // Missing parent folders are not created; the write fails with a nonzero code.
    CFRef noFolder(FileURL(tmp.path() + "/no/such/file"));
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(noFolder.url(), data.data(), nullptr, &code));
    EXPECT_NE(code, 0);
    // Null data is an error for a URL that names a file, but for a directory URL, as below, it
    // means creating the folder.
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(missing.url(), nullptr, nullptr, &code));
    CFRef newDir(FileURL(tmp.path() + "/made", true));
    EXPECT_TRUE(CFURLWriteDataAndPropertiesToResource(newDir.url(), nullptr, nullptr, &code));
    struct stat st;
    EXPECT_EQ(stat((tmp.path() + "/made").c_str(), &st), 0);
}

TEST(CFUUID, TextFormsAndConstants)
{
    // Lowercase digits are accepted, and the text produced from the UUID is always uppercase.
    CFRef a(CFUUIDCreateFromString(nullptr, CFSTR("bcb07250-e57f-11d3-8ca6-0050e4603277")));
    ASSERT_NE(a.get(), nullptr);
    CFRef text(CFUUIDCreateString(nullptr, (CFUUIDRef)a.get()));
    EXPECT_EQ(U8(text.str()), "BCB07250-E57F-11D3-8CA6-0050E4603277");
    CFUUIDRef constant = CFUUIDGetConstantUUIDWithBytes(nullptr, 0xBC, 0xB0, 0x72, 0x50, 0xE5, 0x7F, 0x11, 0xD3, 0x8C,
                                                        0xA6, 0x00, 0x50, 0xE4, 0x60, 0x32, 0x77);
    // Compares pointers: asking again with the same sixteen bytes must return the same shared
    // object.
    EXPECT_EQ(constant, CFUUIDGetConstantUUIDWithBytes(nullptr, 0xBC, 0xB0, 0x72, 0x50, 0xE5, 0x7F, 0x11, 0xD3, 0x8C,
                                                       0xA6, 0x00, 0x50, 0xE4, 0x60, 0x32, 0x77));
    EXPECT_TRUE(CFEqual(constant, a.get()));
    EXPECT_EQ(CFHash(constant), CFHash(a.get()));
    // The constant is used again right after this, so a release must not destroy it.
    CFRelease(constant);
    CFUUIDBytes bytes = CFUUIDGetUUIDBytes(constant);
    EXPECT_EQ(bytes.byte0, 0xBC);
    EXPECT_EQ(bytes.byte15, 0x77);
    CFRef fromBytes(CFUUIDCreateFromUUIDBytes(nullptr, bytes));
    EXPECT_TRUE(CFEqual(fromBytes.get(), a.get()));

    // Besides wrong digits and lengths one short or one long, the list has the form without
    // hyphens, an underscore in place of a hyphen, and the form in braces. Only the plain
    // 36-character layout is accepted.
    const char *bad[] = {"", "BCB07250E57F11D38CA60050E4603277", "BCB07250-E57F-11D3-8CA6-0050E460327",
                         "BCB07250-E57F-11D3-8CA6-0050E46032770", "GCB07250-E57F-11D3-8CA6-0050E4603277",
                         "BCB07250-E57F-11D3-8CA6_0050E4603277", "{BCB07250-E57F-11D3-8CA6-0050E4603277}"};
    for (const char *t : bad) {
        CFRef s(MakeString(t));
        EXPECT_EQ(CFUUIDCreateFromString(nullptr, s.str()), nullptr) << t;
    }
}

TEST(CFUUID, RandomOnesDiffer)
{
    CFRef a(CFUUIDCreate(nullptr)), b(CFUUIDCreate(nullptr));
    EXPECT_FALSE(CFEqual(a.get(), b.get()));
    CFRef text(CFUUIDCreateString(nullptr, (CFUUIDRef)a.get()));
    std::string t = U8(text.str());
    ASSERT_EQ(t.size(), 36u);
    // Two groups of 8 and 4 digits with their hyphens fill positions 0 to 13, so 14 is the first
    // digit of the third group. The length check above must come first.
    EXPECT_EQ(t[14], '4'); /* version 4 */
    CFRef back(CFUUIDCreateFromString(nullptr, text.str()));
    EXPECT_TRUE(CFEqual(back.get(), a.get()));
}

TEST(CFDate, GregorianConversions)
{
    // Times are seconds from 1 January 2001, GMT, and earlier dates are negative. 2006 lies 1826
    // days later, one of them from leap year 2004: 1826 * 86400 = 157766400. The row for 29
    // February 2000 is 307 days before zero, less 45015.5 seconds of that day, which gives
    // -26479784.5.
    struct Case {
        CFGregorianDate date;
        CFAbsoluteTime at;
    } cases[] = {
        {{2001, 1, 1, 0, 0, 0}, 0},
        {{2006, 1, 1, 0, 0, 0}, 157766400},
        {{2000, 2, 29, 12, 30, 15.5}, -26479784.5},
        {{1904, 1, 1, 0, 0, 0}, -kCFAbsoluteTimeIntervalSince1904},
        {{1970, 1, 1, 0, 0, 0}, -kCFAbsoluteTimeIntervalSince1970},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(CFGregorianDateGetAbsoluteTime(c.date, nullptr), c.at) << c.date.year;
        CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(c.at, nullptr);
        EXPECT_EQ(g.year, c.date.year);
        EXPECT_EQ(g.month, c.date.month);
        EXPECT_EQ(g.day, c.date.day);
        EXPECT_EQ(g.hour, c.date.hour);
        EXPECT_EQ(g.minute, c.date.minute);
        EXPECT_DOUBLE_EQ(g.second, c.date.second);
    }
    CFRef tz(CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 9 * 3600));
    // Time zero is midnight GMT, which is 9 o'clock in a zone nine hours ahead. The reverse
    // conversion must subtract the same offset and return to 0.
    CFGregorianDate local = CFAbsoluteTimeGetGregorianDate(0, (CFTimeZoneRef)tz.get());
    EXPECT_EQ(local.hour, 9);
    CFGregorianDate nine = {2001, 1, 1, 9, 0, 0};
    EXPECT_DOUBLE_EQ(CFGregorianDateGetAbsoluteTime(nine, (CFTimeZoneRef)tz.get()), 0);
    CFRef early(CFDateCreate(nullptr, 1)), late(CFDateCreate(nullptr, 2));
    EXPECT_EQ(CFDateCompare((CFDateRef)early.get(), (CFDateRef)late.get(), nullptr), kCFCompareLessThan);
}

TEST(CFDate, SystemTimeZoneFollowsTZ)
{
    // POSIX writes the offset with the sign reversed, so "JST-9" is nine hours ahead of GMT.
    ScopedEnv tzEnv("TZ", "JST-9");
    CFTimeZoneRef tz = CFTimeZoneCopySystem();
    EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(tz, 0), 9 * 3600);
    CFRelease(tz);
    ScopedEnv utc("TZ", "UTC");
    // The zone has to be worked out again after TZ changes; a result kept from the first call
    // would still give nine hours.
    tz = CFTimeZoneCopySystem();
    EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(tz, 0), 0);
    CFRelease(tz);
    // Adding the 1970 offset turns the time into Unix time. The margin covers the whole-second
    // clock and the moment between the two calls.
    EXPECT_NEAR(CFAbsoluteTimeGetCurrent() + kCFAbsoluteTimeIntervalSince1970, (double)time(nullptr), 2.0);
}
