/*
 * carboncore_test.cpp - the platform root and the older system services: folder lookup,
 * system version, ticks, the clock, the measurement setting and the user's name.
 */
#include "cf_test_util.h"

#include <CarbonCore/CarbonCore.h>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Steers the root prefix, folder lookup, version, clock and measurement settings through
// environment variables, then compares what the services return. Each variable is placed with
// ScopedEnv, which puts the old value back at scope end, so one test does not affect the next. The
// same variable is changed several times within one test, so the expectations hold only while the
// services read the environment at each call instead of caching it. Strings from the Copy
// functions are owned and go into CFRef.
TEST(PlatformRoot, Joining)
{
    struct Case {
        const char *root, *path, *expected;
    } cases[] = {
        {nullptr, "/Library/Printers", "/Library/Printers"},
        {"/", "/Library/Printers", "/Library/Printers"},
        {"/tmp/r", "/Library/Printers", "/tmp/r/Library/Printers"},
        {"/tmp/r/", "/etc/cups/ppd", "/tmp/r/etc/cups/ppd"},
        {"/tmp/r//", "//etc", "/tmp/r/etc"},
        {"/tmp/r", "/", "/tmp/r"},
        {"/tmp/r", "relative/path", "relative/path"},
        {"", "/x", "/x"},
    };
    for (const Case &c : cases) {
        ScopedEnv root("PDE_ROOT", c.root);
        CFRef s(PlatformCopyRootedPath(c.path));
        EXPECT_EQ(U8(s.str()), c.expected) << (c.root ? c.root : "(unset)") << " + " << c.path;
        char buf[64];
        EXPECT_TRUE(PlatformGetRootedPath(c.path, buf, sizeof buf));
        EXPECT_STREQ(buf, c.expected);
    }
    // The trailing slash is dropped from the reported root, which lets a path that starts with a
    // slash be appended directly.
    ScopedEnv root("PDE_ROOT", "/tmp/r/");
    EXPECT_STREQ(PlatformGetRoot(), "/tmp/r");
    // "/tmp/r" plus "/Library" is 14 characters and needs 15 bytes with its terminator, so 8 are
    // too few. The call must then leave an empty string, not a cut-off path that could name
    // another folder.
    char small[8];
    EXPECT_FALSE(PlatformGetRootedPath("/Library", small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_EQ(PlatformCopyRootedPath(nullptr), nullptr);
    // This shadows the setting above; destructors run in reverse order, so "/tmp/r/" comes back
    // first and the original value last.
    ScopedEnv none("PDE_ROOT", "/");
    EXPECT_STREQ(PlatformGetRoot(), "");
}

TEST(FSFindFolder, DomainsAndCreation)
{
    // Two separate folders make it visible which domain a result came from: user paths start with
    // home, local paths with root.
    TempDir home, root;
    ScopedEnv h("HOME", home.path().c_str());
    ScopedEnv r("PDE_ROOT", root.path().c_str());
    FSRef ref;
    // This has to run before the creating call, because it depends on the fresh home folder still
    // being empty.
    EXPECT_EQ(FSFindFolder(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &ref), fnfErr);
    ASSERT_EQ(FSFindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), home.path() + "/Library/Preferences");
    struct stat st;
    ASSERT_EQ(stat(ref.path, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Succeeds without creating only because the user's folder was made above; the system disk
    // constant resolves to that same folder.
    EXPECT_EQ(FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), home.path() + "/Library/Preferences");

    ASSERT_EQ(FSFindFolder(kLocalDomain, kPreferencesFolderType, kCreateFolder, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), root.path() + "/Library/Preferences");
    UInt8 path[1024];
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
    EXPECT_EQ(std::string((char *)path), root.path() + "/Library/Preferences");
    EXPECT_EQ(FSRefMakePath(&ref, path, 4), paramErr);
    CFRef url(CFURLCreateFromFSRef(nullptr, &ref));
    EXPECT_TRUE(CFURLHasDirectoryPath(url.url()));

    // The temporary folder is the TMPDIR value itself, with no subfolder added.
    ScopedEnv t("TMPDIR", home.path().c_str());
    EXPECT_EQ(FSFindFolder(kUserDomain, kTemporaryFolderType, kDontCreateFolder, &ref), noErr);
    EXPECT_EQ(std::string(ref.path), home.path());
    // Asking for creation does not help with an unknown folder type: there is no path to create.
    EXPECT_EQ(FSFindFolder(kUserDomain, 'none', kCreateFolder, &ref), fnfErr);
    EXPECT_EQ(FSFindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, nullptr), paramErr);
}

TEST(Gestalt, SystemVersionSetting)
{
    struct Case {
        const char *setting;
        SInt32 expected;
    } cases[] = {{nullptr, 0x1049}, {"0x1039", 0x1039}, {"1028", 0x1028}, {"junk", 0x1049}, {"", 0x1049}};
    // The setting is read as hexadecimal with or without the prefix, so "1028" gives 0x1028.
    // Unset, empty and unreadable values fall back to 0x1049.
    for (const Case &c : cases) {
        ScopedEnv v("PDE_SYSTEM_VERSION", c.setting);
        SInt32 response = 0;
        EXPECT_EQ(Gestalt(gestaltSystemVersion, &response), noErr);
        EXPECT_EQ(response, c.expected) << (c.setting ? c.setting : "(unset)");
    }
    SInt32 response = 0;
    EXPECT_NE(Gestalt('xxxx', &response), noErr);
    EXPECT_EQ(Gestalt(gestaltSystemVersion, nullptr), paramErr);
}

TEST(Ticks, MonotonicAndDelay)
{
    UInt32 before = TickCount();
    UInt32 after = 0;
    // A tick is a sixtieth of a second, so this waits about 50 ms. The upper bound of 60 ticks
    // leaves a loaded machine about a second.
    Delay(3, &after);
    EXPECT_GE(after, before + 3);
    EXPECT_LT(after, before + 60);
    EXPECT_GE(TickCount(), after);
}

TEST(Clock, GetDateTimeCountsLocalSecondsSince1904)
{
    ScopedEnv tz("TZ", "UTC");
    UInt32 secs = 0;
    GetDateTime(&secs);
    double expected = CFAbsoluteTimeGetCurrent() + kCFAbsoluteTimeIntervalSince1904;
    EXPECT_NEAR((double)secs, expected, 2.0);
    // POSIX zone strings count westward, so "JST-9" is nine hours ahead of UTC and adds 32400
    // seconds.
    ScopedEnv east("TZ", "JST-9");
    GetDateTime(&secs);
    EXPECT_NEAR((double)secs, expected + 9 * 3600, 2.0);
}

TEST(Settings, MetricAndUserName)
{
    {
        // A null value removes the variable, so the default is tested whatever the caller's
        // environment holds.
        ScopedEnv m("PDE_METRIC", nullptr);
        EXPECT_TRUE(IsMetric());
    }
    {
        ScopedEnv m("PDE_METRIC", "0");
        EXPECT_FALSE(IsMetric());
    }
    CFRef name(CSCopyUserName(true));
    struct passwd *pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(U8(name.str()), pw->pw_name);
}
