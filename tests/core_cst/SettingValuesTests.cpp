// The remembered setting values that the rule engine's conditions read: every change of what
// they come from between two reads shows in the second one.
#include "CstFixture.h"

#include "PDECoreSettingValues.h"

namespace {

std::string ModelString(PMPrintSession session, const char *key)
{
    std::string value;
    return CSTCopyModelString(session, key, value) ? value : std::string("<none>");
}

TEST_F(CstPane, RememberedValuesFollowEveryChange)
{
    /* The model dictionary: a value set, replaced, and a mutable value changed in place. */
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "<none>");
    Store("QVColorMode", "Mono");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Mono");
    Store("QVColorMode", "Color");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Color");
    CFMutableStringRef text = CFStringCreateMutable(NULL, 0);
    CFStringAppendCString(text, "Auto", kCFStringEncodingUTF8);
    CFDictionarySetValue(model_, CFSTR("QVColorMode"), text);
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Auto");
    CFStringAppendCString(text, "Plus", kCFStringEncodingUTF8);
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "AutoPlus");
    CFRelease(text);
    CFDictionaryRemoveValue(model_, CFSTR("QVColorMode"));
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "<none>");

    /* Another printer id reads another model dictionary. */
    Store("QVColorMode", "Mono");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Mono");
    CFStringRef printer = context_->printerID;
    context_->printerID = CFSTR("Other");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "<none>");
    context_->printerID = printer;
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Mono");

    /* The print-settings ticket: a number set and changed, then a Boolean. */
    PMTicketRef ticket = 0;
    ASSERT_EQ(noErr, GetTicket(session_, kPDECorePrintSettingsTicketName, &ticket));
    PDECoreSettingValues values;
    ASSERT_TRUE(PDECoreGetSettingValues(session_, "QVCopiesTest", &values));
    EXPECT_FALSE(values.ticketFound);
    ASSERT_EQ(noErr, PMTicketSetSInt32(ticket, CFSTR("test"), CFSTR("QVCopiesTest"), 3, kPMUnlocked));
    ASSERT_TRUE(PDECoreGetSettingValues(session_, "QVCopiesTest", &values));
    EXPECT_TRUE(values.ticketFound);
    EXPECT_EQ(values.ticketNumber, 3);
    ASSERT_EQ(noErr, PMTicketSetSInt32(ticket, CFSTR("test"), CFSTR("QVCopiesTest"), 5, kPMUnlocked));
    ASSERT_TRUE(PDECoreGetSettingValues(session_, "QVCopiesTest", &values));
    EXPECT_EQ(values.ticketNumber, 5);
    ASSERT_EQ(noErr, PMTicketSetBoolean(ticket, CFSTR("test"), CFSTR("QVCopiesTest"), true, kPMUnlocked));
    ASSERT_TRUE(PDECoreGetSettingValues(session_, "QVCopiesTest", &values));
    EXPECT_EQ(values.ticketNumber, 1);
    EXPECT_FALSE(PDECoreGetSettingValues(session_, "", &values));
}

/* A stored setting drops only its own remembered value; the tray list's change reaches the
 * per-tray media names, and more changes than the log keeps still read everything anew. */
TEST_F(CstPane, StoringOneSettingKeepsTheOthersRight)
{
    Store("QVColorMode", "Mono");
    Store("QVPunch", "Off");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Mono");
    EXPECT_EQ(ModelString(session_, "QVPunch"), "Off");
    Store("QVPunch", "2Holes");
    EXPECT_EQ(ModelString(session_, "QVPunch"), "2Holes");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Mono");

    /* Both tray lists are made first, so that setting the second is the only change. */
    auto trays = [](const char *media) {
        CFMutableDictionaryRef list = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        CFMutableDictionaryRef tray = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        CFStringRef text = cst::Str(media);
        CFDictionarySetValue(tray, CFSTR("MediaType"), text);
        CFDictionarySetValue(list, CFSTR("Tray1"), tray);
        CFRelease(text);
        CFRelease(tray);
        return list;
    };
    CFMutableDictionaryRef plain = trays("Plain"), thick = trays("Thick");
    CFDictionarySetValue(model_, CFSTR("TrayListSetting"), plain);
    EXPECT_EQ(ModelString(session_, "MediaType-Tray1"), "Plain");
    CFDictionarySetValue(model_, CFSTR("TrayListSetting"), thick);
    EXPECT_EQ(ModelString(session_, "MediaType-Tray1"), "Thick");
    CFRelease(plain);
    CFRelease(thick);

    for (int i = 0; i < 100; i++)
        Store(("QVOther" + std::to_string(i)).c_str(), "x");
    Store("QVColorMode", "Color");
    EXPECT_EQ(ModelString(session_, "QVColorMode"), "Color");
    EXPECT_EQ(ModelString(session_, "QVPunch"), "2Holes");
}

} // namespace
