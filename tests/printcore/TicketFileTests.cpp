/*
 * TicketFileTests.cpp - tickets written as XML property lists and read back.
 */
#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScratchFolder.h"

namespace {

// Writes a sample ticket to an XML property list, loads it again and compares the two, then tries
// failing writes, unusable files and a hand-written ticket. MakeSampleTicket builds the ticket for
// the tests that write, using dictionaries from NewDictionary that it must release itself. One
// test reads the written file with the general property list parser and others load literal text,
// so the file form is checked apart from the round trip. The files live in a ScratchFolder and
// vanish with it at the end of each test.
CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

/* A print-settings ticket as the core leaves it: the model dictionary under "Qor5", a locked
 * item, a rectangle, a PPD dictionary and a nested paper-info ticket. */
PMTicketRef MakeSampleTicket()
{
    PMTicketRef t = 0;
    PMTicketCreate(NULL, CFSTR("com.apple.print.PrintSettingsTicket"), &t);
    CFMutableDictionaryRef top = NewDictionary();
    CFMutableDictionaryRef model = NewDictionary();
    CFMutableDictionaryRef queue = NewDictionary();
    CFDictionarySetValue(queue, CFSTR("StapleOption"), CFSTR("2Staples"));
    // The same name is used on two levels, so the option ends up at Qor5 / X7700 / X7700 /
    // StapleOption.
    CFDictionarySetValue(model, CFSTR("X7700"), queue);
    CFDictionarySetValue(top, CFSTR("X7700"), model);
    PMTicketSetCFDictionary(t, CFSTR("Kestrova"), CFSTR("Qor5"), top, kPMUnlocked);
    // Each outer dictionary retains the inner one and the ticket keeps its own copy, so the local
    // references can go.
    CFRelease(queue);
    CFRelease(model);
    CFRelease(top);
    // This item has both a creator and a lock, so that the round trip can show that both survive
    // the file.
    PMTicketSetSInt32(t, CFSTR("com.apple.printingmanager"), CFSTR("com.apple.print.PrintSettings.PMCopies"), 3,
                      kPMLocked);
    PMTicketSetBoolean(t, NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutNUp"), true, kPMUnlocked);
    // The order is top, left, bottom, right, so the rectangle is 594 + 18 = 612 wide and 756 + 36
    // = 792 high.
    PMRect rect = {-36, -18, 756, 594};
    PMTicketSetPMRect(t, NULL, CFSTR("rect"), &rect, kPMUnlocked);
    CFMutableDictionaryRef ppd = NULL;
    // The dictionary handed out is the ticket's own, so the entry set below goes straight into the
    // ticket, and it is not released here.
    PMTicketGetPPDDict(t, kPMTopLevel, kPMTopLevel, &ppd);
    CFDictionarySetValue(ppd, CFSTR("StapleOption"), CFSTR("2Staples"));
    PMTicketRef paper = 0;
    PMTicketCreate(NULL, CFSTR("com.apple.print.PaperInfoTicket"), &paper);
    PMTicketSetCFString(paper, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"), CFSTR("A4"), kPMUnlocked);
    // The parent takes a copy of the nested ticket, which is why the original is released right
    // after. The finished ticket belongs to the caller.
    PMTicketSetTicket(t, paper, kPMTopLevel);
    PMTicketRelease(paper);
    return t;
}

TEST(TicketFile, RoundTripKeepsItemsCreatorsPPDDictAndNestedTickets)
{
    ScratchFolder folder;
    std::string path = folder.File("ticket.plist");
    PMTicketRef original = MakeSampleTicket();
    ASSERT_EQ(noErr, PlatformTicketWriteToFile(original, path.c_str()));
    PMTicketRef copy = 0;
    ASSERT_EQ(noErr, PlatformTicketCreateFromFile(path.c_str(), &copy));

    // Both property lists are new references and are released below. CFEqual compares the contents
    // at every level, without regard to the order of the keys.
    CFDictionaryRef a = PlatformTicketCopyPropertyList(original);
    CFDictionaryRef b = PlatformTicketCopyPropertyList(copy);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(CFEqual(a, b));
    CFRelease(a);
    CFRelease(b);

    CFStringRef creator = NULL;
    Boolean locked = false;
    // Asks the loaded ticket itself for the creator and the lock, beside the comparison of the
    // property lists.
    ASSERT_EQ(noErr, PlatformTicketGetItemInfo(copy, CFSTR("com.apple.print.PrintSettings.PMCopies"), &creator,
                                               &locked));
    EXPECT_TRUE(locked);
    EXPECT_TRUE(CFEqual(CFSTR("com.apple.printingmanager"), creator));
    PMRect rect;
    ASSERT_EQ(noErr, PMTicketGetPMRect(copy, kPMTopLevel, kPMTopLevel, CFSTR("rect"), &rect));
    EXPECT_EQ(594, rect.right);
    PMTicketRef paper = 0;
    ASSERT_EQ(noErr, PMTicketGetTicket(copy, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &paper));

    /* Dictionaries read from a file can be changed in place like set ones. */
    CFDictionaryRef top = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFDictionary(copy, kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &top));
    CFMutableDictionaryRef model = (CFMutableDictionaryRef)CFDictionaryGetValue(top, CFSTR("X7700"));
    // The model level held one entry, the queue "X7700", so adding "Other" makes two. An immutable
    // dictionary from the parser could not take the change.
    CFDictionarySetValue(model, CFSTR("Other"), CFSTR("Q"));
    EXPECT_EQ(2, CFDictionaryGetCount(model));

    PMTicketRelease(original);
    PMTicketRelease(copy);
}

TEST(TicketFile, FileShowsTheModelSettingsUnderItems)
{
    ScratchFolder folder;
    std::string path = folder.File("ticket.plist");
    PMTicketRef t = MakeSampleTicket();
    ASSERT_EQ(noErr, PlatformTicketWriteToFile(t, path.c_str()));
    // Released before the file is read, so the checks below rest on the file alone.
    PMTicketRelease(t);

    std::string text = ReadWholeFile(path);
    // The tags appear as text only in the XML form of a property list.
    EXPECT_NE(std::string::npos, text.find("<key>Qor5</key>"));
    CFDataRef data = CFDataCreate(NULL, (const UInt8 *)text.data(), (CFIndex)text.size());
    // The parser builds its own objects, so the data can be released before the result is used.
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(NULL, data, kCFPropertyListImmutable, NULL);
    CFRelease(data);
    ASSERT_NE(nullptr, plist);
    // The dictionaries fetched from here on are borrowed from plist, which must stay alive until
    // the last comparison.
    CFDictionaryRef items = (CFDictionaryRef)CFDictionaryGetValue((CFDictionaryRef)plist, CFSTR("Items"));
    ASSERT_NE(nullptr, items);
    CFDictionaryRef top = (CFDictionaryRef)CFDictionaryGetValue(items, CFSTR("Qor5"));
    ASSERT_NE(nullptr, top);
    CFDictionaryRef model = (CFDictionaryRef)CFDictionaryGetValue(top, CFSTR("X7700"));
    ASSERT_NE(nullptr, model);
    CFDictionaryRef queue = (CFDictionaryRef)CFDictionaryGetValue(model, CFSTR("X7700"));
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(CFEqual(CFSTR("2Staples"), CFDictionaryGetValue(queue, CFSTR("StapleOption"))));
    EXPECT_TRUE(CFEqual(CFSTR("com.apple.print.PrintSettingsTicket"),
                        CFDictionaryGetValue((CFDictionaryRef)plist, CFSTR("Type"))));
    CFRelease(plist);

    /* Nothing is left behind beside the ticket: the temporary file was renamed. */
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(1, entries);
}

TEST(TicketFile, FailedWriteLeavesTheOldFile)
{
    ScratchFolder folder;
    PMTicketRef t = MakeSampleTicket();
    std::string missingFolder = folder.File("no/such/folder/ticket.plist");
    // The writer does not make missing folders; the path fails with ioErr.
    EXPECT_EQ(ioErr, PlatformTicketWriteToFile(t, missingFolder.c_str()));

    std::string path = folder.Write("ticket.plist", "old");
    // Without write permission on the folder no new file can be made in it, so the write fails
    // before the old file could be replaced.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    OSStatus err = PlatformTicketWriteToFile(t, path.c_str());
    // Restored before any check, because the ScratchFolder destructor cannot delete the file from
    // a folder without write permission.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    if (geteuid() != 0) { /* root writes anyway */
        EXPECT_EQ(ioErr, err);
        EXPECT_EQ("old", ReadWholeFile(path));
    }
    EXPECT_EQ(kPMInvalidTicket, PlatformTicketWriteToFile(0, path.c_str()));
    PMTicketRelease(t);
}

TEST(TicketFile, UnreadableFilesMakeNoTicket)
{
    ScratchFolder folder;
    struct Case {
        const char *name;
        const char *text; /* NULL: the file is not written */
        OSStatus expected;
    };
    // Only the absent file gives fnfErr. Content that is no property list, a top level that is an
    // array and an "Items" entry that is a string each give paramErr.
    const Case cases[] = {
        {"missing.plist", NULL, fnfErr},
        {"garbage.plist", "not a property list", paramErr},
        {"array.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>x</string></array></plist>\n",
         paramErr},
        {"items-not-dict.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Items</key><string>x</string>"
         "</dict></plist>\n",
         paramErr},
    };
    for (const Case &c : cases) {
        // For a NULL text only the path is made, so the load meets a file that does not exist.
        std::string path = c.text ? folder.Write(c.name, c.text) : folder.File(c.name);
        PMTicketRef t = 0;
        EXPECT_EQ(c.expected, PlatformTicketCreateFromFile(path.c_str(), &t)) << c.name;
        EXPECT_EQ(0u, t) << c.name;
    }
}

TEST(TicketFile, HandWrittenTicketWithoutTypeOrCreatorsLoads)
{
    ScratchFolder folder;
    // "bad" holds an array and "broken" a string where a ticket dictionary belongs. Neither may
    // make the load fail or disturb the good entries beside them.
    std::string path = folder.Write("hand.plist",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>Items</key><dict><key>com.apple.print.PrintSettings.PMCopies</key>"
                                    "<integer>4</integer><key>bad</key><array/></dict>"
                                    "<key>Tickets</key><dict><key>com.apple.print.PaperInfoTicket</key><dict>"
                                    "<key>Items</key><dict><key>n</key><string>A4</string></dict></dict>"
                                    "<key>broken</key><string>x</string></dict></dict></plist>\n");
    PMTicketRef t = 0;
    ASSERT_EQ(noErr, PlatformTicketCreateFromFile(path.c_str(), &t));
    SInt32 copies = 0;
    EXPECT_EQ(noErr, PMTicketGetSInt32(t, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PrintSettings.PMCopies"),
                                       &copies));
    EXPECT_EQ(4, copies);
    PMTicketRef paper = 0;
    ASSERT_EQ(noErr, PMTicketGetTicket(t, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &paper));
    CFStringRef type = NULL;
    ASSERT_EQ(noErr, PMTicketGetType(paper, &type));
    // The nested ticket has no Type entry in the file, so its type comes from the key it stands
    // under in "Tickets".
    EXPECT_TRUE(CFEqual(CFSTR("com.apple.print.PaperInfoTicket"), type));
    // The start value is not NULL, so the check below shows that the call writes NULL for an item
    // without a creator. The lock output may be left out.
    CFStringRef creator = CFSTR("x");
    ASSERT_EQ(noErr, PlatformTicketGetItemInfo(t, CFSTR("com.apple.print.PrintSettings.PMCopies"), &creator, NULL));
    EXPECT_EQ(nullptr, creator);
    PMTicketRelease(t);
}

} // namespace
