// Property-list helpers and the customisation file: copying string values, reading the root
// and the bundle's section, and the text-length limits of an item.
#include "PrefsFixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Built from a macro that the build has to define, so the tests find their fixtures from any
// working directory.
const std::string kFixtures = std::string(PDE_TEST_SOURCE_DIR) + "/core_prefs/fixtures";

TEST(DictionaryMap, CopiesStringValuesOnlyAndKeepsOtherEntries)
{
    CFMutableDictionaryRef source = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
    // The nested dictionary, the number and the Boolean stand for the values that are not strings
    // and must be left behind.
    CFMutableDictionaryRef nested = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
    SInt32 one = 1;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
    CFDictionarySetValue(source, CFSTR("Dup"), CFSTR("True"));
    CFDictionarySetValue(source, CFSTR("TrayListSetting"), nested);
    CFDictionarySetValue(source, CFSTR("Copies"), number);
    CFDictionarySetValue(source, CFSTR("Staple"), kCFBooleanTrue);
    CFMutableDictionaryRef destination = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                   &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(destination, CFSTR("Kept"), CFSTR("Yes"));
    // "Dup" is in both dictionaries with different values, which shows that the source wins, while
    // "Kept" is only in the destination and has to survive.
    CFDictionarySetValue(destination, CFSTR("Dup"), CFSTR("False"));

    EXPECT_EQ(CFDictionaryMapToDictionary(source, destination), noErr);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(destination, CFSTR("Dup"))), "True");
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(destination, CFSTR("Kept"))), "Yes");
    EXPECT_FALSE(CFDictionaryContainsKey(destination, CFSTR("TrayListSetting")));
    EXPECT_FALSE(CFDictionaryContainsKey(destination, CFSTR("Copies")));
    EXPECT_FALSE(CFDictionaryContainsKey(destination, CFSTR("Staple")));
    // Either argument missing is an error, and no dictionary is touched by these calls.
    EXPECT_EQ(CFDictionaryMapToDictionary(nullptr, destination), paramErr);
    EXPECT_EQ(CFDictionaryMapToDictionary(source, nullptr), paramErr);

    // The dictionaries retain what they hold, so the order of these releases does not matter.
    CFRelease(destination);
    CFRelease(number);
    CFRelease(nested);
    CFRelease(source);
}

TEST(PListFiles, ReadersGiveNullForMissingBrokenOrOtherContents)
{
    // The two flags differ for a file whose root is an array: it is a valid property list, but no
    // dictionary.
    struct Case {
        const char *file;
        bool isPList;
        bool isDictionary;
    } cases[] = {
        {"stamp2006.plist", true, true},
        {"array.plist", true, false},
        {"garbage.plist", false, false},
        {"no-such-file.plist", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        CFStringRef path = MakeString(kFixtures + "/" + c.file);
        // This reader accepts any kind of root; the two dictionary readers below give null unless
        // the root is a dictionary.
        CFPropertyListRef plist = MyPListCreateFromPathString(path, kMyPListImmutable);
        EXPECT_EQ(plist != nullptr, c.isPList);
        CFDictionaryRef dictionary = MyPListCreateDictionaryFromPath(path);
        CFMutableDictionaryRef mutableDictionary = MyPListCreateDictionaryMutableFromPath(path);
        EXPECT_EQ(dictionary != nullptr, c.isDictionary);
        EXPECT_EQ(mutableDictionary != nullptr, c.isDictionary);
        if (mutableDictionary != nullptr) {
            // Adding a key shows that the copy can really be changed, since doing so to an
            // immutable dictionary is an error.
            CFDictionarySetValue(mutableDictionary, CFSTR("New"), CFSTR("1"));
            EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(dictionary, CFSTR("Dup"))), "True");
        }
        // CFRelease must not be given null, and for most of the files at least one of the three is
        // null.
        for (CFTypeRef object : {(CFTypeRef)plist, (CFTypeRef)dictionary, (CFTypeRef)mutableDictionary})
            if (object != nullptr)
                CFRelease(object);
        CFRelease(path);
    }
    EXPECT_EQ(MyPListCreateFromPathString(nullptr, kMyPListMutable), nullptr);
}

class Customization : public PrefsFixture {
protected:
    // Not part of the set-up, so a test can first look at the state without a customisation file
    // and call this afterwards.
    void InstallCustomization()
    {
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist",
                               ScratchRoot::ReadFile(kFixtures + "/PDECustomize.plist"));
    }
};

TEST_F(Customization, RootAndSectionsReadFromTheDriverFolder)
{
    // With no file in the driver folder both readers give null, which the callers have to take as
    // having no customisation.
    EXPECT_EQ(MyPListCreateRootDictionary(CFSTR("X7700")), nullptr);
    EXPECT_EQ(MyEntryPListCreateCustomDictionaryArgument(CFSTR("X7700"), session()), nullptr);
    InstallCustomization();

    CFDictionaryRef root = MyPListCreateRootDictionary(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(CFDictionaryContainsKey(root, CFSTR("EncryptTargetKeys")));
    CFRelease(root);

    CFDictionaryRef timeout = MyPListCreateCustomInfoDictionary(nullptr, CFSTR("Timeout"));
    EXPECT_NE(timeout, nullptr);
    EXPECT_EQ(MyPListCreateCustomInfoDictionary(nullptr, CFSTR("EncryptTargetKeys")), nullptr); // an array
    EXPECT_EQ(MyPListCreateCustomInfoDictionary(nullptr, CFSTR("Tray")), nullptr);              // absent
    EXPECT_EQ(MyPListCreateCustomInfoDictionary(nullptr, nullptr), nullptr);

    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(CFSTR("X7700"), session());
    ASSERT_NE(section, nullptr);
    // The section is chosen by the bundle name in the session's context. Comparing pointers is
    // enough here, since Core Foundation has just one true and one false object.
    EXPECT_EQ(CFDictionaryGetValue(section, CFSTR("Enable")), kCFBooleanTrue);
    EXPECT_EQ(MyEntryPListCreateCustomDictionaryArgument(nullptr, session()), nullptr);
    EXPECT_EQ(MyEntryPListCreateCustomDictionaryArgument(CFSTR("X7700"), nullptr), nullptr);

    // Changing the name in the context redirects the next call to another entry of the same file;
    // section still holds the dictionary read before.
    context_->bundleName = CFSTR("Finishing"); // its entry is a string, not a section
    EXPECT_EQ(MyEntryPListCreateCustomDictionaryArgument(CFSTR("X7700"), session()), nullptr);
    context_->bundleName = CFSTR("Output");
    CFRelease(section);
    CFRelease(timeout);
}

TEST_F(Customization, TextLengthsOfAnItem)
{
    InstallCustomization();
    struct Case {
        const char *section;
        const char *item;
        OSStatus status;
        SInt16 min;
        SInt16 max;
    } cases[] = {
        {"JobName1P", "JobName", noErr, 1, 8},      // a number and a numeric string
        {"JobName1P", "UserName", noErr, 0, 0},     // a Boolean is no length
        {"JobName1P", "NoRule", paramErr, 0, 0},    // no "TextInfo"
        {"JobName1P", "RuleNotDictionary", paramErr, 0, 0},
        {"JobName1P", "Missing", paramErr, 0, 0},
        {"Missing", "JobName", paramErr, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.item);
        CFStringRef section = MakeString(c.section), item = MakeString(c.item);
        // Starting from -7, a value no case expects, shows that both results are written every
        // time, even when the call fails.
        SInt16 min = -7, max = -7;
        // A length may be a number or a numeric string. A Boolean counts as 0 without being an
        // error, while a missing rule, item or section gives paramErr and two zeros.
        EXPECT_EQ(GetCustomInfoTextLength(session(), section, item, &min, &max), c.status);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        CFRelease(section);
        CFRelease(item);
    }
    SInt16 min = -7, max = -7;
    EXPECT_EQ(GetCustomInfoTextLength(nullptr, CFSTR("JobName1P"), CFSTR("JobName"), &min, &max), paramErr);
    // The zeros are also written when there is no session to read from.
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
}

TEST_F(Customization, EncryptionTargetsAreComparedExactly)
{
    // The list goes straight into the context, so this test needs no customisation file.
    const void *targets[] = {CFSTR("SecurePassword"), CFSTR("DepartmentCode")};
    context_->encryptTargets = CFArrayCreate(nullptr, targets, 2, &kCFTypeArrayCallBacks);
    EXPECT_TRUE(PDECoreIsEncryptionTargetArgument(CFSTR("DepartmentCode"), session()));
    // Differs from the listed "DepartmentCode" only in its capitals, and must not match.
    EXPECT_FALSE(PDECoreIsEncryptionTargetArgument(CFSTR("departmentcode"), session()));
    EXPECT_FALSE(PDECoreIsEncryptionTargetArgument(CFSTR("JobName"), session()));
    EXPECT_FALSE(PDECoreIsEncryptionTargetArgument(nullptr, session()));
    EXPECT_FALSE(PDECoreIsEncryptionTargetArgument(CFSTR("SecurePassword"), nullptr));
}

} // namespace

namespace {

/* The "Enable" entry of the Output section as the panes read it: "true", "false" or "". */
std::string OutputEnable(PMPrintSession session)
{
    // Each call asks for the section anew, as a pane does when it opens, so a change in the file
    // between two calls can be seen.
    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(CFSTR("X7700"), session);
    std::string text;
    if (section != nullptr) {
        CFTypeRef value = CFDictionaryGetValue(section, CFSTR("Enable"));
        // A missing entry and one that is no Boolean both give "", the same as a missing section.
        // The value belongs to the section, so it is looked at before the release.
        text = value == kCFBooleanTrue ? "true" : value == kCFBooleanFalse ? "false" : "";
        CFRelease(section);
    }
    return text;
}

} // namespace

/* An unchanged file is parsed once: every immutable read gives the same property list. A mutable
 * read is a fresh copy the caller may change without touching the shared one. */
TEST(PListFiles, AnUnchangedFileIsParsedOnce)
{
    // A scratch folder of its own gives the file a path that no earlier test has read.
    ScratchRoot scratch;
    std::string file = scratch.root() + "/once.plist";
    ScratchRoot::WriteFile(file, ScratchRoot::ReadFile(kFixtures + "/stamp2006.plist"));
    CFStringRef path = MakeString(file);
    CFDictionaryRef first = MyPListCreateDictionaryFromPath(path);
    CFDictionaryRef second = MyPListCreateDictionaryFromPath(path);
    ASSERT_NE(first, nullptr);
    // The same pointer twice means the second read was served without parsing the file again.
    EXPECT_EQ(first, second);
    CFMutableDictionaryRef copy = MyPListCreateDictionaryMutableFromPath(path);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE((CFTypeRef)copy, (CFTypeRef)first);
    // Were the copy shared with the immutable readers, the next check would find "Changed" in
    // first.
    CFDictionarySetValue(copy, CFSTR("Dup"), CFSTR("Changed"));
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(first, CFSTR("Dup"))), "True");
    // first and second are the same object, but each call handed out a reference of its own, so
    // both have to be released.
    for (CFTypeRef object : {(CFTypeRef)first, (CFTypeRef)second, (CFTypeRef)copy})
        CFRelease(object);
    CFRelease(path);
}

/* A customisation item changed between two pane opens is seen by the second one: rewritten in
 * place at once with a text of the same length (same inode, size and, on a coarse clock, the same
 * time stamp), replaced by a new file, and removed. */
TEST_F(Customization, AChangedFileIsReadAgainAtItsNextUse)
{
    InstallCustomization();
    std::string file = scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    std::string text = ScratchRoot::ReadFile(file);
    size_t enable = text.find("<key>Enable</key>");
    ASSERT_NE(enable, std::string::npos);
    // Searched for from the position of the key, so that the value found is the one of "Enable"
    // and not an earlier Boolean in the file.
    size_t value = text.find("<true/>", enable);
    ASSERT_NE(value, std::string::npos);
    // This read also puts the file into the cache, which the changes below have to get past.
    EXPECT_EQ(OutputEnable(session()), "true");

    /* "<false/>" is one byte longer than "<true/>": one tab of the indentation goes. */
    std::string changed = text;
    // The 7 is the length of "<true/>". The later position is replaced before the earlier one is
    // erased, because the erasing shifts everything behind it by one byte.
    changed.replace(value, 7, "<false/>");
    // The byte to be dropped must be indentation; taking away anything else could break the XML.
    ASSERT_EQ(changed[enable - 1], '\t');
    changed.erase(enable - 1, 1);
    ASSERT_EQ(changed.size(), text.size());
    // Taken before the rewriting, as these are the time stamps to be put back afterwards.
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ScratchRoot::WriteFile(file, changed);
    struct timespec times[2] = {before.st_atim, before.st_mtim}; // as if within one clock tick
    // Size, inode and modification time now equal those of the old file, so a cache that relied on
    // these alone would still answer "true".
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(OutputEnable(session()), "false");

    std::string replacement = file + ".new";
    ScratchRoot::WriteFile(replacement, text);
    // The rename puts a different file at the same path in one step, with the original text, so
    // the answer goes back to "true".
    ASSERT_EQ(rename(replacement.c_str(), file.c_str()), 0);
    EXPECT_EQ(OutputEnable(session()), "true");

    ASSERT_EQ(unlink(file.c_str()), 0);
    // With the file gone the answer must be empty; the copy parsed last may not live on.
    EXPECT_EQ(OutputEnable(session()), "");
}
