/*
 * QualityTest.cpp - the quality-adjustment dialogs' plain functions: the profile companions
 * written after Print, the download utility's path test and its start.
 */
#include "QualityAdjustment.h"
#include "ScopedEnv.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Checks how a chosen colour profile is stored in a dictionary and when a helper program may be
// started. The first test works on a plain dictionary and an option of the sample PPD. The others
// share a fixture that copies the staged utility into a fresh folder and points HOME there. A
// start is judged from outside, by the log file in that folder and by the process table, so those
// checks poll instead of reading once. The enable test rewrites one plist and asks the same
// session again after each change.
std::string SamplePPD()
{
    return std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
}

// The staged original is only copied from; the tests run or move the copy made in SetUp.
const char kStagedUtility[] = PDE_STAGE_ROOT "/Library/Printers/Orvane/X7700/Utilities/ProfileDownloader";

std::string Value(CFDictionaryRef dictionary, const char *key)
{
    CFStringRef k = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    CFStringRef v = (CFStringRef)CFDictionaryGetValue(dictionary, k);
    CFRelease(k);
    return v != NULL ? Text(v) : "<none>";
}

/* After Print: a PPD choice stays under the key; a registered profile's file name goes to
 * "_2" with the PPD default under the key and "True" under "_MIB"; without the PPD option the
 * value is taken as it is. */
TEST(QualityProfileCompanions, AfterPrintForms)
{
    ppd_file_t *ppd = ppdOpenFile(SamplePPD().c_str());
    ASSERT_NE(nullptr, ppd);
    PPDUIOption *option = CreatePPDUIOption(ppd, "TextSourceProfile");
    ASSERT_NE(nullptr, option);
    // The key and mib columns are not read for the "srgb" row, whose expectations stand in the
    // loop; its key2 column is compared like the others.
    const struct {
        CFStringRef value;
        const PPDUIOption *option;
        const char *key, *key2, *mib;
    } cases[] = {
        {CFSTR("sRGB"), option, "sRGB", "sRGB", "False"},
        {CFSTR("mine.icc"), option, "Default", "mine.icc", "True"},
        {CFSTR("srgb"), option, "Default", "srgb", "True"}, /* choices compare ignoring case... */
        {CFSTR("mine.icc"), NULL, "mine.icc", "mine.icc", "False"},
    };
    for (const auto &c : cases) {
        // A fresh dictionary for each row keeps entries of an earlier row from satisfying a later
        // check.
        CFMutableDictionaryRef model =
            CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        QualityAdjustmentStoreProfileValue(model, CFSTR("TextSourceProfile"), c.value, c.option);
        if (std::string(Text(c.value)) == "srgb") {
            /* ...so a spelling in other letters is a choice of the option. */
            EXPECT_EQ("srgb", Value(model, "TextSourceProfile"));
            EXPECT_EQ("False", Value(model, "TextSourceProfile_MIB"));
        } else {
            EXPECT_EQ(c.key, Value(model, "TextSourceProfile")) << Text(c.value);
            EXPECT_EQ(c.mib, Value(model, "TextSourceProfile_MIB")) << Text(c.value);
        }
        // The companion "_2" holds the chosen value in every row, whether or not it is a choice of
        // the PPD.
        EXPECT_EQ(c.key2, Value(model, "TextSourceProfile_2")) << Text(c.value);
        CFRelease(model);
    }
    // The option was made from the open PPD, so it is deleted before the PPD is closed.
    DeletePPDUIOption(option);
    ppdClose(ppd);
}

/* A scratch folder whose name has a blank, removed at the end. */
class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/pde vividry XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
        program_ = folder_ + "/Profile Downloader";
        fs::copy_file(kStagedUtility, program_);
        // Gives the owner read, write and execute permission, whatever mode the staged file had;
        // the launch tests need the execute bit.
        fs::permissions(program_, fs::perms::owner_all);
        home_ = std::make_unique<ScopedEnv>("HOME", folder_);
    }
    void TearDown() override
    {
        // The HOME override ends before the folder it names is deleted.
        home_.reset();
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // A file that does not exist reads as an empty string, so "" also means that the utility has
    // written nothing yet.
    std::string Log() const
    {
        std::ifstream in(folder_ + "/ProfileDownloader.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /* Waits (up to 10 s) until the utility wrote its line. */
    bool WaitForLog() const
    {
        // 1000 rounds of 10 ms make the 10 s limit; the loop ends as soon as the log holds a byte.
        for (int i = 0; i < 1000 && Log().empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !Log().empty();
    }
    std::string folder_, program_;
    // Held by pointer because the override can only be made once SetUp knows the folder, and must
    // end at a chosen point in TearDown.
    std::unique_ptr<ScopedEnv> home_;
};

/* The children of this process that are zombies. */
int ZombieChildren()
{
    // Counts by reading the state of each process from /proc. If /proc cannot be opened the result
    // is 0.
    int zombies = 0;
    DIR *proc = opendir("/proc");
    for (struct dirent *entry; proc != NULL && (entry = readdir(proc)) != NULL;) {
        // Process folders have numeric names; the other entries of /proc are skipped.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The program name stands in parentheses and may itself hold blanks or a ')', so the
        // fields are read after the last one. From "42 (a b) Z 7" the scan gets state Z and parent
        // 7. A process that ended since the folder was listed gives no text and is skipped.
        size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state == 'Z')
            zombies++;
    }
    if (proc != NULL)
        closedir(proc);
    return zombies;
}

TEST_F(UtilityTest, PathsThatMayBeStarted)
{
    // A newly written file has no execute bit, so this one exists and is regular but cannot be
    // run.
    std::string plain = folder_ + "/plain file";
    std::ofstream(plain) << "not a program\n";
    const struct {
        std::string path;
        bool launchable;
    } cases[] = {
        {program_, true},
        {"", false},
        {"Utilities/ProfileDownloader", false}, /* relative */
        {folder_ + "/missing", false},
        {folder_, false},                        /* a directory */
        {plain, false},                          /* not executable */
    };
    // The path is printed with a failure because the rows have no name.
    for (const auto &c : cases)
        EXPECT_EQ(c.launchable, (bool)QualityAdjustmentIsLaunchablePath(c.path.c_str())) << c.path;
    EXPECT_FALSE(QualityAdjustmentIsLaunchablePath(NULL));
}

/* The utility starts with its path as its only argument (the blank in the path is no word
 * break), leaves its mark and is reaped; a directory or a relative path is refused. */
TEST_F(UtilityTest, StartsTheProgramAndLeavesNoZombie)
{
    // The path holds three blanks, two in the folder name and one in the file name, so splitting
    // it at blanks would give four words.
    ASSERT_TRUE(QualityAdjustmentLaunchApplication(program_.c_str()));
    ASSERT_TRUE(WaitForLog());
    EXPECT_EQ("started with 1 arguments\n", Log());
    int zombies = ZombieChildren();
    // The log can appear before the program has ended and been reaped, so the zombie count gets up
    // to 5 s to reach 0.
    for (int i = 0; i < 500 && zombies > 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = ZombieChildren();
    }
    EXPECT_EQ(0, zombies);

    // Removing the log lets the last check tell a refused start from the earlier successful one.
    fs::remove(folder_ + "/ProfileDownloader.log");
    EXPECT_FALSE(QualityAdjustmentLaunchApplication(folder_.c_str()));
    // From inside the folder the relative name does lead to a real program, so the refusal comes
    // from the form of the path and not from a missing file.
    ASSERT_EQ(0, chdir(folder_.c_str()));
    EXPECT_FALSE(QualityAdjustmentLaunchApplication("Profile Downloader"));
    // Leaves the folder before TearDown deletes it, so the process does not keep a removed working
    // directory.
    ASSERT_EQ(0, chdir("/"));
    // Gives a program started by mistake time to write its log before the log is expected to be
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ("", Log());
}

/* The enable test over the customisation file: section, dictionary, path and file. */
TEST_F(UtilityTest, DownloadManagerEnableFollowsTheCustomisation)
{
    // Builds a small driver tree under its own root. The plist paths begin at /Library, and
    // PDE_ROOT makes them lead into this tree.
    std::string root = folder_ + "/root";
    std::string driver = root + "/Library/Printers/Orvane/X7700";
    fs::create_directories(driver + "/Plist");
    fs::create_directories(driver + "/Utilities");
    fs::copy_file(program_, driver + "/Utilities/Profile Downloader");
    fs::create_directories(driver + "/Utilities/folder");
    ScopedEnv rooted("PDE_ROOT", root);
    SessionFixture dialog;
    ASSERT_TRUE(dialog.Open("X7700", SamplePPD().c_str()));
    // The same name is the section key in the plist texts below.
    dialog.context->bundleName = CFSTR("Vividry");

    // Each failing row breaks one step of the lookup. The relative path names a file that exists
    // below the driver folder, and the directory exists too, so neither fails for being absent.
    const struct {
        const char *name;
        std::string section;
        bool enabled;
    } cases[] = {
        {"no section", "", false},
        {"no dictionary", "<key>Vividry</key><dict/>", false},
        {"no path", "<key>Vividry</key><dict><key>QualityAdjustment</key><dict/></dict>", false},
        {"empty path",
         "<key>Vividry</key><dict><key>QualityAdjustment</key><dict><key>ApplicationPath</key><string></string>"
         "</dict></dict>",
         false},
        {"missing file",
         "<key>Vividry</key><dict><key>QualityAdjustment</key><dict><key>ApplicationPath</key>"
         "<string>/Library/Printers/Orvane/X7700/Utilities/none</string></dict></dict>",
         false},
        {"relative path",
         "<key>Vividry</key><dict><key>QualityAdjustment</key><dict><key>ApplicationPath</key>"
         "<string>Utilities/Profile Downloader</string></dict></dict>",
         false},
        {"directory",
         "<key>Vividry</key><dict><key>QualityAdjustment</key><dict><key>ApplicationPath</key>"
         "<string>/Library/Printers/Orvane/X7700/Utilities/folder</string></dict></dict>",
         false},
        {"program",
         "<key>Vividry</key><dict><key>QualityAdjustment</key><dict><key>ApplicationPath</key>"
         "<string>/Library/Printers/Orvane/X7700/Utilities/Profile Downloader</string></dict></dict>",
         true},
    };
    for (const auto &c : cases) {
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the next call reads it. An answer kept from an earlier row would fail the
        // last one, the only row that expects true.
        std::ofstream(driver + "/Plist/PDECustomize.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << c.section
            << "</dict></plist>\n";
        EXPECT_EQ(c.enabled, (bool)QualityAdjustmentIsDownloadManagerEnable(dialog.session)) << c.name;
    }
}

} // namespace
