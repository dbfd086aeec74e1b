/*
 * BadTicketFilesTest.cpp - ticket files that are not what a ticket file should be: a FIFO at
 * the path is refused without waiting for a writer, and a ticket of very many items loads in
 * linear time with every item in its place (also after items are deleted).
 */
#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "BoundedRun.h"
#include "ScratchFolder.h"

namespace {

/* Guard far above the normal run of each step (well under a second); a blocked open or a
 * quadratic load of the large ticket (minutes) never ends within it. */
const int kHangGuardSeconds = 30;
/* Items of the large ticket. */
const int kManyItems = 100000;

std::string ItemKey(int i)
{
    return "com.example.item." + std::to_string(i);
}

/* The file form of a ticket holding count string items "value <i>". */
std::string LargeTicketXML(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "<key>Type</key><string>com.apple.print.PrintSettingsTicket</string>\n"
                      "<key>Items</key>\n<dict>\n";
    for (int i = 0; i < count; i++)
        xml += "<key>" + ItemKey(i) + "</key><string>value " + std::to_string(i) + "</string>\n";
    xml += "</dict>\n</dict>\n</plist>\n";
    return xml;
}

/* True when the ticket holds "value <i>" under the key of i. */
bool HoldsItem(PMTicketRef ticket, int i)
{
    CFStringRef key = CFStringCreateWithCString(NULL, ItemKey(i).c_str(), kCFStringEncodingUTF8);
    CFStringRef value = NULL;
    bool ok = PMTicketGetCFString(ticket, kPMTopLevel, kPMTopLevel, key, &value) == noErr && value != NULL;
    char text[64] = "";
    if (ok)
        CFStringGetCString(value, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(key);
    return ok && text == "value " + std::to_string(i);
}

TEST(BadTicketFiles, AFifoAtTheTicketPathIsRefusedWithoutWaiting)
{
    ScratchFolder folder;
    std::string path = folder.File("ticket.plist");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    BoundedResult result = RunBounded(kHangGuardSeconds, [&] {
        PMTicketRef ticket = 0;
        OSStatus status = PlatformTicketCreateFromFile(path.c_str(), &ticket);
        return status == fnfErr && ticket == 0;
    });
    EXPECT_EQ(result, BoundedResult::Passed);
}

TEST(BadTicketFiles, ATicketOfManyItemsLoadsWholeAndStaysIndexedAfterDeletes)
{
    ScratchFolder folder;
    std::string path = folder.Write("large.plist", LargeTicketXML(kManyItems));
    BoundedResult result = RunBounded(kHangGuardSeconds, [&] {
        PMTicketRef ticket = 0;
        if (PlatformTicketCreateFromFile(path.c_str(), &ticket) != noErr)
            return false;
        bool ok = HoldsItem(ticket, 0) && HoldsItem(ticket, kManyItems / 2) && HoldsItem(ticket, kManyItems - 1);
        /* Deleting items moves the later ones; each must still be found under its own key. */
        for (int i : {10, 11, kManyItems / 2 + 1, kManyItems - 2}) {
            CFStringRef key = CFStringCreateWithCString(NULL, ItemKey(i).c_str(), kCFStringEncodingUTF8);
            ok = ok && PMTicketDeleteItem(ticket, key, kPMTopLevel) == noErr &&
                 PMTicketDeleteItem(ticket, key, kPMTopLevel) == kPMKeyNotFound;
            CFRelease(key);
        }
        for (int i : {9, 12, 13, kManyItems / 2, kManyItems / 2 + 2, kManyItems - 3, kManyItems - 1})
            ok = ok && HoldsItem(ticket, i);
        ok = ok && !HoldsItem(ticket, 10) && !HoldsItem(ticket, kManyItems - 2);
        PMTicketRelease(ticket);
        return ok;
    });
    EXPECT_EQ(result, BoundedResult::Passed);
}

TEST(BadTicketFiles, ReplacedAndReAddedItemsKeepTheirPlaceInTheFileForm)
{
    PMTicketRef ticket = 0;
    ASSERT_EQ(PMTicketCreate(NULL, CFSTR("com.apple.print.PrintSettingsTicket"), &ticket), noErr);
    const char *keys[] = {"a", "b", "c"};
    for (const char *k : keys) {
        CFStringRef key = CFStringCreateWithCString(NULL, k, kCFStringEncodingUTF8);
        EXPECT_EQ(PMTicketSetCFString(ticket, NULL, key, key, kPMUnlocked), noErr);
        CFRelease(key);
    }
    EXPECT_EQ(PMTicketDeleteItem(ticket, CFSTR("a"), kPMTopLevel), noErr);
    EXPECT_EQ(PMTicketSetCFString(ticket, NULL, CFSTR("b"), CFSTR("B"), kPMUnlocked), noErr);
    EXPECT_EQ(PMTicketSetCFString(ticket, NULL, CFSTR("a"), CFSTR("A"), kPMUnlocked), noErr);
    CFStringRef value = NULL;
    ASSERT_EQ(PMTicketGetCFString(ticket, kPMTopLevel, kPMTopLevel, CFSTR("b"), &value), noErr);
    EXPECT_TRUE(CFEqual(value, CFSTR("B")));
    ASSERT_EQ(PMTicketGetCFString(ticket, kPMTopLevel, kPMTopLevel, CFSTR("c"), &value), noErr);
    EXPECT_TRUE(CFEqual(value, CFSTR("c")));
    ASSERT_EQ(PMTicketGetCFString(ticket, kPMTopLevel, kPMTopLevel, CFSTR("a"), &value), noErr);
    EXPECT_TRUE(CFEqual(value, CFSTR("A")));
    PMTicketRelease(ticket);
}

} // namespace
