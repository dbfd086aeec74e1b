// The user's and the administrator's preference files: their paths, reading (missing and
// broken files read as empty), writing with the bundle's stamp, and the writable test.
#include <sys/resource.h>
#include <sys/stat.h>

#include <dirent.h>
#include <signal.h>

#include "PrefsFixture.h"

namespace {

// PDE_TEST_SOURCE_DIR comes from the build, so the fixtures are found whatever folder the tests
// are started in.
const std::string kFixtures = std::string(PDE_TEST_SOURCE_DIR) + "/core_prefs/fixtures";

// Lists hidden files too, so a leftover temporary file shows under whatever name it has. The order
// is that of readdir, which is unspecified, so callers compare with a single name or with an empty
// list; sort the result before expecting several names. A folder that cannot be opened gives the
// same empty list as an empty one.
std::vector<std::string> FolderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (struct dirent *entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

mode_t CurrentUmask()
{
    // umask can only be read by setting it, so the mask is 0 for a moment and the next call puts
    // it back. The mask belongs to the whole process: a file created by another thread in between
    // would get the wrong permissions.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

using PreferencePaths = PrefsFixture;

TEST_F(PreferencePaths, UserAndAdminFilesAreNamedAfterKeyAndQueue)
{
    // The dot inside the queue name must come through unchanged, although dots also separate the
    // parts of the file name.
    CFStringRef queue = MakeString("My.Queue");
    CFStringRef user = CreateUserPListPathString(CFSTR("X7700"), queue);
    CFStringRef admin = CreateAdminPListPathString(CFSTR("X7700"), queue);
    EXPECT_EQ(UTF8(user), scratch_.userPrefs() + "/Kestrova.printers.X7700.My.Queue.plist");
    EXPECT_EQ(UTF8(admin), scratch_.adminPrefs() + "/Kestrova.printers.X7700.My.Queue.plist");
    CFRelease(user);
    CFRelease(admin);
    CFRelease(queue);
}

TEST_F(PreferencePaths, NamesThatWouldLeaveTheFolderGiveNoPath)
{
    // The explicit length 3 keeps the NUL inside the third name; without it the string would end
    // at "a", which is an ordinary name.
    const std::string names[] = {"../X7700", "a/b", std::string("a\0b", 3), ".hidden", "..", ""};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        CFStringRef bad = MakeString(name);
        // Each name is tried both as queue and as key, because both become part of the file name
        // and a slash in either would change the folder.
        EXPECT_EQ(CreateUserPListPathString(CFSTR("X7700"), bad), nullptr);
        EXPECT_EQ(CreateAdminPListPathString(CFSTR("X7700"), bad), nullptr);
        EXPECT_EQ(CreateUserPListPathString(bad, CFSTR("X7700")), nullptr);
        EXPECT_EQ(CreateAdminPListPathString(bad, CFSTR("X7700")), nullptr);
        // With no path there is no dictionary at all. This differs from a missing or broken file,
        // which the session readers in PreferenceReading turn into an empty dictionary.
        EXPECT_EQ(CreateUserPListDictionary(CFSTR("X7700"), bad), nullptr);
        EXPECT_FALSE(IsAdminPListWritable(CFSTR("X7700"), bad));
        CFRelease(bad);
    }
    EXPECT_EQ(CreateUserPListPathString(nullptr, CFSTR("X7700")), nullptr);
    EXPECT_EQ(CreateAdminPListPathString(CFSTR("X7700"), nullptr), nullptr);
}

using PreferenceReading = PrefsFixture;

TEST_F(PreferenceReading, MissingBrokenOrNonDictionaryFilesReadAsEmpty)
{
    struct Case {
        const char *fixture; // nullptr: no file at all
    } cases[] = {{nullptr}, {"garbage.plist"}, {"array.plist"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture != nullptr ? c.fixture : "missing");
        // SetUp runs once for the whole test and not once per case, so the files of the previous
        // case are removed by hand. On the first pass there is nothing to remove and the failing
        // unlink does no harm.
        unlink(userFile().c_str());
        unlink(adminFile().c_str());
        if (c.fixture != nullptr) {
            // The same text goes into both files, so the user's and the administrator's reader
            // face the same case.
            std::string text = ScratchRoot::ReadFile(kFixtures + "/" + c.fixture);
            ScratchRoot::WriteFile(userFile(), text);
            ScratchRoot::WriteFile(adminFile(), text);
        }
        // Both readers run before the loop body starts, and each returned dictionary is the
        // caller's to release.
        for (CFMutableDictionaryRef dictionary :
             {CreateUserPListDictionaryArgument(session()), CreateAdminPListDictionaryArgument(session())}) {
            ASSERT_NE(dictionary, nullptr);
            EXPECT_EQ(CFDictionaryGetCount(dictionary), 0);
            CFDictionarySetValue(dictionary, CFSTR("Writable"), CFSTR("Yes")); // mutable
            CFRelease(dictionary);
        }
        // Stamp 0 stands for "no stamp", so callers need no separate error for a file that is
        // missing or cannot be used.
        EXPECT_EQ(GetTimeStampFromUserPList(session()), 0u);
    }
}

using PreferenceStamps = PrefsFixture;

TEST_F(PreferenceStamps, A2006StampIsNegativeInTheFileAndReadsBackUnsigned)
{
    // The value lies above 2^31 (2147483648), so as a signed 32-bit number it is 3218918400 -
    // 4294967296 = -1076048896, the text looked for in the file below.
    const UInt32 stamp2006 = 3218918400u; // 2006-01-01 00:00 in seconds since 1904
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    // The bundle's name is part of the key, so a stamp belongs to one bundle and not to the file
    // as a whole.
    CFStringRef key = PDECoreCreateTimeStampKey(CFSTR("Output"));
    EXPECT_EQ(UTF8(key), "LastUpdated.Output");
    CFNumberRef number = PDECoreCreateTimeStampNumber(stamp2006);
    CFDictionarySetValue(dictionary, key, number);
    CFStringRef path = MakeString(userFile());
    // This lower-level writer stores the dictionary as given. Unlike the session-based writers it
    // sets no present-day stamp, which is why the 2006 value can be read back.
    ASSERT_TRUE(WriteDictionaryToPlistFile(dictionary, path));

    EXPECT_NE(ScratchRoot::ReadFile(userFile()).find("<integer>-1076048896</integer>"), std::string::npos);
    EXPECT_EQ(GetTimeStampFromUserPList(session()), stamp2006);
    // The same conversion from negative to unsigned must hold for a dictionary in memory, with no
    // file involved.
    EXPECT_EQ(GetTimeStampFromDictionary(session(), dictionary), stamp2006);

    // The file of another writer, in the same form.
    ScratchRoot::WriteFile(userFile(), ScratchRoot::ReadFile(kFixtures + "/stamp2006.plist"));
    EXPECT_EQ(GetTimeStampFromUserPList(session()), stamp2006);

    CFRelease(path);
    CFRelease(number);
    CFRelease(key);
    CFRelease(dictionary);
}

// One loop body serves both files: each row pairs a writer with its reader and with the context
// field that the writer must update.
TEST_F(PreferenceStamps, WritingStampsTheFileAndTheContext)
{
    struct Case {
        const char *name;
        Boolean (*write)(PMPrintSession, CFMutableDictionaryRef);
        UInt32 (*read)(PMPrintSession);
        // A pointer to member, so that the loop can read userStamp or adminStamp from the context
        // through the same expression.
        UInt32 PDECoreContext::*stamp;
        bool admin;
    } cases[] = {
        {"user", WriteUserPlistDictionaryArgument, GetTimeStampFromUserPList, &PDECoreContext::userStamp, false},
        {"admin", WriteAdminPlistDictionaryArgument, GetTimeStampFromAdminPList, &PDECoreContext::adminStamp, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                      &kCFTypeDictionaryValueCallBacks);
        CFDictionarySetValue(dictionary, CFSTR("Dup"), CFSTR("True"));
        // The clock is read before the write, so the stamp can be equal or later but not earlier.
        // Five seconds are allowed for a slow machine.
        UInt32 before = 0;
        GetDateTime(&before);
        ASSERT_TRUE(c.write(session(), dictionary));
        UInt32 written = context_->*c.stamp;
        EXPECT_GE(written, before);
        // The difference is unsigned: a stamp earlier than the clock reading would wrap to a huge
        // number and fail here as well.
        EXPECT_LE(written - before, 5u);
        EXPECT_EQ(c.read(session()), written);
        // Present-day stamps have the top bit set and show as negative numbers.
        std::string text = ScratchRoot::ReadFile(c.admin ? adminFile() : userFile());
        // The file shows written - 2^32, so the digits after the minus sign are 2^32 - written;
        // for 3218918400 they would be 1076048896. The constant is 64 bits wide because 2^32 does
        // not fit in a UInt32.
        EXPECT_NE(text.find("<integer>-" + std::to_string(0x100000000ull - written) + "</integer>"), std::string::npos);
        EXPECT_NE(text.find("<key>Dup</key>"), std::string::npos);
        CFRelease(dictionary);
    }
}

TEST_F(PreferenceStamps, UpdatedMeansAnotherWriterStampedLater)
{
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    // After its own write the context and the file hold the same stamp, so the bundle does not
    // take its own change for that of another writer.
    ASSERT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
    EXPECT_FALSE(PDECoreIsUserPListUpdated(session()));

    UInt32 own = context_->userStamp;
    context_->userStamp = own - 10; // as if this dialog had read the file earlier
    EXPECT_TRUE(PDECoreIsUserPListUpdated(session()));
    // Syncing returns the file's stamp and also stores it in the context, which is what makes the
    // next check false again.
    EXPECT_EQ(PDECoreSyncUserPListTimeStamp(session()), own);
    EXPECT_EQ(context_->userStamp, own);
    EXPECT_FALSE(PDECoreIsUserPListUpdated(session()));

    // Compared as unsigned: a stamp above 2^31 is later than a small one.
    context_->userStamp = 5;
    EXPECT_TRUE(PDECoreIsUserPListUpdated(session()));
    // Unsigned 0 is later than no other stamp, so a missing file cannot count as updated.
    EXPECT_FALSE(PDECoreIsAdminPListUpdated(session())); // no administrator file: stamp 0
    EXPECT_EQ(PDECoreSyncAdminPListTimeStamp(session()), 0u);
    CFRelease(dictionary);
}

TEST_F(PreferenceStamps, WithoutAPathTheWriteFailsButTheStampMoves)
{
    // The context's string is swapped for a queue name with a slash, which gives no path. The old
    // string is released here because the context loses its only pointer to it; the new one is
    // left to the context, as in the fixture's SetUp.
    CFRelease(context_->printerID);
    context_->printerID = MakeString("bad/queue");
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    EXPECT_FALSE(WriteUserPlistDictionaryArgument(session(), dictionary));
    // The stamp goes into the context and the dictionary even though the write fails, so a moved
    // userStamp is no proof that a file was written. Callers have to look at the result.
    EXPECT_NE(context_->userStamp, 0u);
    EXPECT_TRUE(CFDictionaryContainsKey(dictionary, CFSTR("LastUpdated.Output")));
    EXPECT_FALSE(WriteUserPlistDictionaryArgument(nullptr, dictionary));
    EXPECT_FALSE(WriteUserPlistDictionaryArgument(session(), nullptr));
    CFRelease(dictionary);
}

using PreferenceWriting = PrefsFixture;

TEST_F(PreferenceWriting, ReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    // "Old" is absent from the dictionary written below, so it would survive only if the writer
    // merged with the file instead of replacing it.
    ScratchRoot::WriteFile(userFile(), "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Dup</key>"
                                       "<string>False</string><key>Old</key><string>1</string></dict></plist>\n");
    // 0640 is neither the 0644 nor the 0664 that the next test expects of new files, so finding it
    // afterwards shows that the mode was carried over.
    chmod(userFile().c_str(), 0640);
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(dictionary, CFSTR("Dup"), CFSTR("True"));
    ASSERT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));

    CFMutableDictionaryRef read = CreateUserPListDictionaryArgument(session());
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(read, CFSTR("Dup"))), "True");
    EXPECT_FALSE(CFDictionaryContainsKey(read, CFSTR("Old")));
    // The whole listing is compared, so a temporary file left under any name fails the test.
    EXPECT_EQ(FolderEntries(scratch_.userPrefs()), std::vector<std::string>{"Kestrova.printers.X7700.X7700.plist"});
    struct stat st;
    ASSERT_EQ(stat(userFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // a replaced file keeps its permissions
    CFRelease(read);
    CFRelease(dictionary);
}

TEST_F(PreferenceWriting, NewAdminFileIsGroupWritableWhateverTheMask)
{
    // Mask 022 takes away the group's write bit, so 0664 can only come about if the writer sets
    // the mode regardless of the mask. The user's file follows the mask: 0666 without 022 is 0644.
    mode_t old = umask(022);
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    ASSERT_TRUE(WriteAdminPlistDictionaryArgument(session(), dictionary));
    struct stat st;
    ASSERT_EQ(stat(adminFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    ASSERT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
    ASSERT_EQ(stat(userFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // The mask is shared by the whole process, so a writer that changes it has to put it back.
    EXPECT_EQ(CurrentUmask(), 022u);
    // Gives the earlier mask back, since later tests run in the same process.
    umask(old);
    CFRelease(dictionary);
}

TEST_F(PreferenceWriting, AFailedWriteLeavesTheOldFile)
{
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks);
    // The writer does not create missing folders; a path through them makes the write fail.
    CFStringRef missingFolder = MakeString(scratch_.root() + "/no/such/folder/file.plist");
    EXPECT_FALSE(WriteDictionaryToPlistFile(dictionary, missingFolder));
    EXPECT_FALSE(WriteDictionaryToPlistFile(nullptr, missingFolder));
    EXPECT_FALSE(WriteDictionaryToPlistFile(dictionary, nullptr));
    CFRelease(missingFolder);
    CFRelease(dictionary);
}

/* While it lives, no file of this process may grow past limit bytes: a write beyond fails
 * with EFBIG (SIGXFSZ ignored), as on a full disk. */
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // The old limit is saved first, and the signal is ignored before the limit drops. In the
        // other order a write in between could raise SIGXFSZ, whose default action ends the
        // process.
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit lowered = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        lowered.rlim_cur = limit;
        applied_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the limit is lifted while the signal is still
        // ignored, and only then does the old handler return.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    // To be checked before relying on the limit: if setrlimit was refused, writes go through as
    // usual and a test would prove nothing.
    bool applied() const { return applied_; }

private:
    struct rlimit old_ = {};
    void (*oldHandler_)(int) = SIG_DFL;
    bool applied_ = false;
};

TEST_F(PreferenceWriting, AWriteCutShortPartWayLeavesTheOldFileWhole)
{
    CFMutableDictionaryRef old = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                           &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(old, CFSTR("Dup"), CFSTR("True"));
    ASSERT_TRUE(WriteUserPlistDictionaryArgument(session(), old));
    const std::string before = ScratchRoot::ReadFile(userFile());
    ASSERT_FALSE(before.empty());

    /* A new dictionary far larger than the limit: its write stops part-way. */
    CFMutableDictionaryRef larger = CFDictionaryCreateMutableCopy(nullptr, 0, old);
    CFStringRef big = MakeString(std::string(64 * 1024, 'x'));
    CFDictionarySetValue(larger, CFSTR("Big"), big);
    {
        // The limit is 4096 bytes above the old file's size, while "Big" alone adds 65536. The
        // write can therefore begin and get some way before it fails. The inner scope lifts the
        // limit again before the results are checked.
        FileSizeLimit limit(before.size() + 4096);
        ASSERT_TRUE(limit.applied());
        EXPECT_FALSE(WriteUserPlistDictionaryArgument(session(), larger));
    }
    // Compared byte by byte: writing straight into the old file would have emptied or overwritten
    // it before the failure came.
    EXPECT_EQ(ScratchRoot::ReadFile(userFile()), before) << "the old file is whole";
    CFMutableDictionaryRef read = CreateUserPListDictionaryArgument(session());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(read, CFSTR("Dup"))), "True");
    EXPECT_FALSE(CFDictionaryContainsKey(read, CFSTR("Big")));
    EXPECT_EQ(FolderEntries(scratch_.userPrefs()), std::vector<std::string>{"Kestrova.printers.X7700.X7700.plist"})
        << "no temporary file is left";
    CFRelease(read);
    CFRelease(big);
    CFRelease(larger);
    CFRelease(old);
}

using AdminWritable = PrefsFixture;

TEST_F(AdminWritable, MissingFileIsProbedAndRemovedWithTheMaskUnchanged)
{
    // An uncommon mask, so that a probe which sets its own mask and does not restore it is noticed
    // below.
    mode_t old = umask(027);
    EXPECT_TRUE(IsAdminPListWritable(CFSTR("X7700"), CFSTR("X7700")));
    EXPECT_FALSE(ScratchRoot::Exists(adminFile()));
    // Looks for leftovers under any name, where the line above checks only the preference file's
    // own.
    EXPECT_TRUE(FolderEntries(scratch_.adminPrefs()).empty());
    EXPECT_EQ(CurrentUmask(), 027u);
    umask(old);
}

TEST_F(AdminWritable, ExistingFileIsKeptAsItWas)
{
    // The text is no property list, so the check must answer without parsing the file. That it
    // survives shows the file was not emptied when probed.
    ScratchRoot::WriteFile(adminFile(), "contents");
    EXPECT_TRUE(IsAdminPListWritable(CFSTR("X7700"), CFSTR("X7700")));
    EXPECT_EQ(ScratchRoot::ReadFile(adminFile()), "contents");
}

TEST_F(AdminWritable, ASymbolicLinkIsRefusedAndNotFollowed)
{
    std::string target = scratch_.root() + "/elsewhere.plist";
    // The two cases fail in different ways if the link is followed: opening a dangling link for
    // creation would make the target, and a link to a writable file would be reported as writable.
    for (bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "link to a file" : "dangling link");
        // unlink removes the link and not what it points to, so the target needs its own call.
        unlink(adminFile().c_str());
        unlink(target.c_str());
        if (targetExists)
            ScratchRoot::WriteFile(target, "target");
        ASSERT_EQ(symlink(target.c_str(), adminFile().c_str()), 0);
        EXPECT_FALSE(IsAdminPListWritable(CFSTR("X7700"), CFSTR("X7700")));
        // In the dangling case the target must still be absent, so nothing was created through the
        // link.
        EXPECT_EQ(ScratchRoot::Exists(target), targetExists);
        EXPECT_TRUE(ScratchRoot::Exists(adminFile())); // the link itself stays
    }
}

TEST_F(AdminWritable, MissingFolderIsNotWritable)
{
    // rmdir removes only an empty folder, so this has to come before anything is written there.
    rmdir(scratch_.adminPrefs().c_str());
    EXPECT_FALSE(IsAdminPListWritable(CFSTR("X7700"), CFSTR("X7700")));
}

} // namespace
