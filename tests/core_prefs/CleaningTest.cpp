// Cleaning of preference files and model-dictionary entries of print queues that no longer
// exist: the queue list from the PPD folder, the user's Preferences folder and the ticket.
#include "PrefsFixture.h"

namespace {

class Cleaning : public PrefsFixture {
protected:
    void AddQueue(const std::string &ppd) { ScratchRoot::WriteFile(scratch_.ppdFolder() + "/" + ppd, "*PPD-Adobe: \"4.3\"\n"); }
    void AddUserFile(const std::string &name) { ScratchRoot::WriteFile(scratch_.userPrefs() + "/" + name, "x"); }
    bool HasUserFile(const std::string &name) { return ScratchRoot::Exists(scratch_.userPrefs() + "/" + name); }
};

TEST_F(Cleaning, QueueListTakesThePartBeforeTheLastDot)
{
    for (const char *ppd : {"X7700.ppd", "My.Queue.ppd", "Office.ppd.O", ".hidden.ppd", "noextension"})
        AddQueue(ppd);
    char **list = CreatePrintQueueList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (char **name = list; *name != nullptr; name++)
        names.push_back(*name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"My.Queue", "Office.ppd", "X7700"}));
    DeletePrintQueueList(&list);
    EXPECT_EQ(list, nullptr);
    DeletePrintQueueList(&list);
    DeletePrintQueueList(nullptr);
}

TEST_F(Cleaning, RemovesOnlyThisModelsFilesOfVanishedQueues)
{
    AddQueue("X7700.ppd");
    AddQueue("My.Queue.ppd");
    struct Case {
        const char *file;
        bool kept;
    } cases[] = {
        {"Kestrova.printers.X7700.X7700.plist", true},
        {"Kestrova.printers.X7700.My.Queue.plist", true},   // dots inside a queue name
        {"Kestrova.printers.X7700.Gone.plist", false},      // its queue was deleted
        {"Kestrova.printers.X7700.My.plist", false},        // "My" is not "My.Queue"
        {"Kestrova.printers.X7700.x7700.plist", false},     // queue names are case-sensitive
        {"Kestrova.printers.X7700S.Gone.plist", true},      // another model's key
        {"Kestrova.printers.X7700S.X7700.plist", true},
        {"Kestrova.printers.X77000.Gone.plist", true},
        {"Kestrova.printers.X7700SE.Gone.plist", true},     // only the '.' after the key tells it apart
        {"Kestrova.printers.X7700.noextension", true},      // no further '.'
        {"Kestrova.printers.X7700..hidden.plist", true},    // queue part starts with '.'
        {"Kestrova.printers.X7700.a.b", true},              // too short to be a preference file
        {".Kestrova.printers.X7700.Gone.plist.1.2", true},  // a writer's temporary file
        {"com.other.Gone.plist", true},
    };
    for (const Case &c : cases)
        AddUserFile(c.file);
    ScratchRoot::WriteFile(adminFile("Gone"), "x");

    EXPECT_EQ(CleanJobticketAndPlistArgument(CFSTR("X7700"), session()), 1);
    for (const Case &c : cases)
        EXPECT_EQ(HasUserFile(c.file), c.kept) << c.file;
    EXPECT_TRUE(ScratchRoot::Exists(adminFile("Gone"))); // administrator files are never removed
}

TEST_F(Cleaning, NothingIsRemovedWithoutAReadablePPDFolderOrWithAnUnsafeKey)
{
    AddUserFile("Kestrova.printers.X7700.Gone.plist");
    AddUserFile("Kestrova.printers.X.Gone.plist");
    AddQueue("X7700.ppd");

    EXPECT_EQ(CleanJobticketAndPlistArgument(nullptr, session()), 0);
    for (const char *key : {"..", "../X", "X/Y"}) {
        CFStringRef unsafe = MakeString(key);
        EXPECT_EQ(CleanJobticketAndPlistArgument(unsafe, session()), 1);
        CFRelease(unsafe);
    }
    CleanPreferenceFolder(nullptr, "Kestrova.printers.X7700");
    EXPECT_TRUE(HasUserFile("Kestrova.printers.X7700.Gone.plist"));

    unlink((scratch_.ppdFolder() + "/X7700.ppd").c_str());
    rmdir(scratch_.ppdFolder().c_str());
    EXPECT_EQ(CreatePrintQueueList(), nullptr);
    EXPECT_EQ(CleanJobticketAndPlistArgument(CFSTR("X7700"), session()), 1);
    EXPECT_TRUE(HasUserFile("Kestrova.printers.X7700.Gone.plist"));
    EXPECT_TRUE(HasUserFile("Kestrova.printers.X.Gone.plist"));
}

} // namespace
