// Damaged preference and customisation files: a FIFO at the path is refused without waiting for
// a writer, a file that cannot be read is kept aside before a new one is written (so that the
// queue's remembered settings survive), and a write that fails says which file and why.
#include "PrefsFixture.h"

#include "BoundedRun.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

/* Guard for a read that must return at once; a blocked open never would. */
const int kHangGuardSeconds = 20;

// The caller releases the result. The standard callbacks make the dictionary retain its keys and
// values.
CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

/* The names in a folder that start with stem. */
std::vector<std::string> NamesStartingWith(const std::string &folder, const std::string &stem)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as one without a matching name.
    if (DIR *dir = opendir(folder.c_str())) {
        while (struct dirent *e = readdir(dir))
            if (std::string(e->d_name).compare(0, stem.size(), stem) == 0)
                names.push_back(e->d_name);
        closedir(dir);
    }
    // readdir promises no order, and one test compares the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

using BadPreferenceFiles = PrefsFixture;

TEST_F(BadPreferenceFiles, AFifoAtAPreferenceOrDriverPathIsRefusedWithoutWaiting)
{
    std::string customize = scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    // Cuts the path at its last slash, because mkfifo does not create the folders above the file.
    ScratchRoot::MakeFolders(customize.substr(0, customize.rfind('/')));
    // Nobody opens these FIFOs for writing, so an ordinary blocking open for reading would wait
    // without end.
    ASSERT_EQ(mkfifo(userFile().c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(adminFile().c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(customize.c_str(), 0600), 0);

    // All three readers run under one time limit, so a hang in any of them ends as a failed result
    // and does not stall the test run.
    BoundedResult result = RunBounded(kHangGuardSeconds, [&] {
        CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session());
        CFMutableDictionaryRef admin = CreateAdminPListDictionaryArgument(session());
        CFDictionaryRef root = MyPListCreateRootDictionary(nullptr);
        // The refusal shows in two ways: the user and administrator readers give an empty
        // dictionary that the caller can fill, while the customisation reader gives null.
        bool ok = user != nullptr && CFDictionaryGetCount(user) == 0 && admin != nullptr &&
                  CFDictionaryGetCount(admin) == 0 && root == nullptr;
        for (CFTypeRef object : {(CFTypeRef)user, (CFTypeRef)admin, (CFTypeRef)root})
            if (object != nullptr)
                CFRelease(object);
        return ok;
    });
    EXPECT_EQ(result, BoundedResult::Passed);
}

TEST_F(BadPreferenceFiles, AnUnreadableFileIsKeptAsideBeforeTheNextWrite)
{
    // Three ways of being unreadable: cut off in the middle, well formed but without a dictionary
    // at the root, and holding the number 18446744073709551616, one more than an unsigned 64-bit
    // integer can hold. In the last case the readable StapleOption beside it is not taken over
    // either.
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"truncated", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>StapleOption</key>\n\t<string>2Sta"},
        {"array root", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><array><string>x</string></array></plist>\n"},
        {"integer of 2^64", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>StapleOption</key>"
                            "<string>2Staples</string><key>Big</key><integer>18446744073709551616</integer>"
                            "</dict></plist>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind. With its "-unreadable" file still there, this
        // case's file would be kept under "-unreadable-2".
        for (const std::string &name : NamesStartingWith(scratch_.userPrefs(), "Kestrova."))
            unlink((scratch_.userPrefs() + "/" + name).c_str());
        ScratchRoot::WriteFile(userFile(), c.bytes);

        CFMutableDictionaryRef dictionary = CreateUserPListDictionaryArgument(session());
        ASSERT_NE(dictionary, nullptr);
        // The damage looks like an empty set of preferences to the caller, so the write that
        // follows would wipe out the old settings if the file were not kept first.
        EXPECT_EQ(CFDictionaryGetCount(dictionary), 0);
        // Captured from here on, so the message examined is the one the write gives and not one
        // from reading.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
        std::string said = testing::internal::GetCapturedStderr();
        CFRelease(dictionary);

        // The kept file has to match byte for byte, so that whatever it holds can still be
        // recovered.
        EXPECT_EQ(ScratchRoot::ReadFile(userFile() + "-unreadable"), c.bytes);
        EXPECT_NE(said.find(userFile()), std::string::npos) << said;
        EXPECT_NE(said.find("kept as " + userFile() + "-unreadable"), std::string::npos) << said;
        // One newline means a single message of one line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        CFStringRef path = MakeString(userFile());
        // Reading the new file back shows that a proper property list has taken the old path.
        CFDictionaryRef written = MyPListCreateDictionaryFromPath(path);
        EXPECT_NE(written, nullptr);
        if (written != nullptr)
            CFRelease(written);
        CFRelease(path);
    }
}

TEST_F(BadPreferenceFiles, AKeptAsideFileIsNeverReplacedAndSurvivesTheCleaningOfItsQueue)
{
    // This file makes X7700 count as an existing queue when the cleaning runs at the end.
    ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd", "*PPD-Adobe: \"4.3\"\n");
    ScratchRoot::WriteFile(userFile(), "first damaged");
    CFMutableDictionaryRef dictionary = NewDictionary();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
    // The first write left a good file at this path, so it is damaged again. The name
    // "-unreadable" is now taken, and the second file has to go to "-unreadable-2".
    ScratchRoot::WriteFile(userFile(), "second damaged");
    EXPECT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
    // The text is dropped, but the capture must be ended before another one can start.
    testing::internal::GetCapturedStderr();
    CFRelease(dictionary);

    EXPECT_EQ(ScratchRoot::ReadFile(userFile() + "-unreadable"), "first damaged");
    EXPECT_EQ(ScratchRoot::ReadFile(userFile() + "-unreadable-2"), "second damaged");

    /* The queue still exists: its kept-aside files stay. */
    CleanJobticketAndPlistArgument(CFSTR("X7700"), session());
    EXPECT_TRUE(ScratchRoot::Exists(userFile() + "-unreadable"));
    EXPECT_TRUE(ScratchRoot::Exists(userFile() + "-unreadable-2"));
}

TEST_F(BadPreferenceFiles, AFileThatReadsIsReplacedWithoutAWord)
{
    // An empty dictionary is a valid file: having no entries is not damage and calls for no copy.
    ScratchRoot::WriteFile(userFile(), "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
    CFMutableDictionaryRef dictionary = NewDictionary();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteUserPlistDictionaryArgument(session(), dictionary));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    CFRelease(dictionary);
    // The complete list is compared, so a needless "-unreadable" file would show up here.
    EXPECT_EQ(NamesStartingWith(scratch_.userPrefs(), "Kestrova."),
              std::vector<std::string>{"Kestrova.printers.X7700.X7700.plist"});
}

TEST_F(BadPreferenceFiles, AFailedWriteNamesTheFileAndTheError)
{
    /* A folder in the way of the user file, and one in the way of the administrator file. */
    ASSERT_EQ(mkdir(userFile().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(adminFile().c_str(), 0755), 0);
    CFMutableDictionaryRef dictionary = NewDictionary();
    // Both writers have the same signature, so a function pointer lets one loop hold them to the
    // same message.
    struct Case {
        const char *what;
        Boolean (*write)(PMPrintSession, CFMutableDictionaryRef);
        std::string file;
    } cases[] = {
        {"user", WriteUserPlistDictionaryArgument, userFile()},
        {"admin", WriteAdminPlistDictionaryArgument, adminFile()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.write(session(), dictionary));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot write the preference file " + c.file + ": "), std::string::npos) << said;
        // The message must carry the system's own text for the error, here that the path is a
        // directory.
        EXPECT_NE(said.find(strerror(EISDIR)), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    CFRelease(dictionary);
}

} // namespace
