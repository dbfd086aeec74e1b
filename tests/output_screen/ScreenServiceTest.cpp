/*
 * ScreenServiceTest.cpp - the test web service's device-defined screen: fetched from the
 * printer (started by the test on 127.0.0.1) and built in "Intermediate2M", and its stamp,
 * which the test changes while the service runs.
 */
#include "ScreenFixture.h"

#include "../pnl/PnlTestSupport.h"

#include "DevicelinkFlags.h"
#include "MiddleServerStore.h"
#include "NameServer2MDialog.h"
#include "PNLGetInformation.h"

using namespace screentest;

namespace {

/* The device description of the web-service tests, naming the SOAP service's port. */
struct DeviceDescription : pnltest::PnlTest {
    using pnltest::PnlTest::Description;
};

class ScreenServiceTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        pnltest::FakePing::Install();
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>Devicelink</key><dict><key>EntryType</key><string>Enable</string></dict>"
                               "</dict></plist>\n");
        /* The shared-login box's option, which the sample PPD does not have yet. */
        std::string ppd = scratch_.ppdFolder() + "/X7700.ppd";
        ScratchRoot::WriteFile(ppd, ScratchRoot::ReadFile(ppd) +
                                        "*OpenUI *NameServerPublic/Shared Login: Boolean\n"
                                        "*DefaultNameServerPublic: False\n"
                                        "*NameServerPublic False/Off: \"\"\n"
                                        "*NameServerPublic True/On: \"\"\n"
                                        "*CloseUI: *NameServerPublic\n");
        ASSERT_TRUE(soap_.Start(PeerFolder())) << soap_.LastError();
        ASSERT_TRUE(description_.Start(DescriptionFolder())) << description_.LastError();
        PlatformPrintSessionRelease(session_);
        std::string uri = "lpd://127.0.0.1:" + std::to_string(description_.Port()) + "/queue";
        ASSERT_EQ(PlatformPrintSessionCreate("X7700", nullptr, uri.c_str(), &session_), noErr);
        context_->session = session_;
        data_.session = session_;
    }
    void TearDown() override
    {
        soap_.Stop();
        description_.Stop();
        pnltest::FakePing::Remove();
        ScreenTest::TearDown();
    }

    /* A folder whose device description points to the SOAP service. */
    std::string DescriptionFolder()
    {
        std::string folder = scratch_.root() + "/description";
        ScratchRoot::WriteFile(folder + "/DeviceDescription.xml", DeviceDescription::Description(soap_.Port()));
        return folder;
    }

    UInt32 Stamp()
    {
        UInt32 stamp = 0;
        EXPECT_EQ(MyPNLGetInformartion(session_, kPNLInfoRenewalFlag, nullptr, &stamp), kPNLNoErr);
        return stamp;
    }

    WebServicePeer soap_;
    WebServicePeer description_;
};

TEST_F(ScreenServiceTest, TheFetchedScreenIsBuiltWithEveryKind)
{
    MiddleServerSetting *screen = nullptr;
    ASSERT_EQ(MyPNLGetInformartion(session_, kPNLInfoMiddleServerSetting, nullptr, &screen), kPNLNoErr);
    ASSERT_NE(screen, nullptr);
    OSStatus status = Open(screen);
    free(screen);
    ASSERT_EQ(status, noErr);
    EXPECT_EQ(TextOf(Created(1, kMSRoleTitle)), "User name *:");
    EXPECT_EQ(TextOf(Created(10, kMSRoleGroup)), "South wing");
    EXPECT_EQ(TextOf(Created(8, kMSRoleItem + kMSSlotTimeZone)), " -5:30");
    EXPECT_EQ(Values(6), (std::vector<std::string>{"09", "30"}));
    EXPECT_NE(soap_.RequestLog().find("#AppReqGetMiddleServerSetting"), std::string::npos);
}

TEST_F(ScreenServiceTest, TheStampCanBeChangedWhileTheServiceRuns)
{
    EXPECT_EQ(Stamp(), 20261219u);
    std::string answer = ScratchRoot::ReadFile(PeerFolder() + "/AppReqGetAuthCapability.xml");
    size_t at = answer.find("20261219");
    ASSERT_NE(at, std::string::npos);
    ASSERT_TRUE(soap_.SetResponse("AppReqGetAuthCapability.xml", answer.replace(at, 8, "20270101")));
    EXPECT_EQ(Stamp(), 20270101u);
    EXPECT_FALSE(soap_.SetResponse("../escape.xml", "x"));
}

/* ---- the intermediate-server dialog with the printer's screen ------------------------------ */

class NameServer2MTest : public ScreenServiceTest {
protected:
    void SetUp() override
    {
        ScreenServiceTest::SetUp();
        ASSERT_EQ(CoreDialogCreateDataArgument(&dialog_, 13, CFSTR("Output"), CFSTR("Intermediate2M"),
                                               NameServer2MDlgFamily(), session_),
                  noErr);
    }
    void TearDown() override
    {
        CoreDialogDeleteData(dialog_);
        ScreenServiceTest::TearDown();
    }
    NameServer2MDlgData *Data() const { return (NameServer2MDlgData *)dialog_->data; }
    /* A control of the open dialog's window. */
    ControlRef InDialog(OSType signature, SInt32 id) const
    {
        const ControlID controlID = {signature, id};
        ControlRef control = nullptr;
        return dialog_->window != nullptr && GetControlByID(dialog_->window, &controlID, &control) == noErr ? control
                                                                                                           : nullptr;
    }
    /* Stores a screen and its stamp in the administrator file as the administrator would. */
    void StoreScreen(const MiddleServerSetting *screen, SInt32 stamp)
    {
        ASSERT_EQ(SaveCustomDevicelinkStruct(session_, screen), 1);
        ASSERT_EQ(SaveCustomDevicelinkFlag(session_, stamp), 1);
    }
    /* Writes strings into the user preference file. */
    void WriteUser(const std::vector<std::pair<std::string, std::string>> &entries)
    {
        CFMutableDictionaryRef user = UserPrefs();
        for (const auto &[key, value] : entries) {
            CFStringRef k = CF(key), v = CF(value);
            CFDictionarySetValue(user, k, v);
            CFRelease(k);
            CFRelease(v);
        }
        WriteUserPlistDictionaryArgument(session_, user);
        CFRelease(user);
    }
    std::string UserValue(const char *key)
    {
        CFMutableDictionaryRef user = UserPrefs();
        CFStringRef k = CF(key);
        CFTypeRef value = CFDictionaryGetValue(user, k);
        std::string text = value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? UTF8((CFStringRef)value)
                                                                                          : "(none)";
        CFRelease(k);
        CFRelease(user);
        return text;
    }
    /* The number of controls of the device screen shown, -1 when none is. */
    SInt32 ShownCount() const { return Data()->screen.list != nullptr ? Data()->screen.list->count : -1; }
    /* The stamp stored in the administrator file (0 when none). */
    SInt32 StoredStamp()
    {
        SInt32 stamp = 0;
        LoadCustomDevicelinkFlag(session_, &stamp);
        return stamp;
    }
    int Fetches() const
    {
        std::string log = soap_.RequestLog();
        int count = 0;
        for (size_t at = log.find("#AppReqGetMiddleServerSetting"); at != std::string::npos;
             at = log.find("#AppReqGetMiddleServerSetting", at + 1))
            count++;
        return count;
    }
    /* Opens the dialog; during runs while it is open, then action ends it. */
    void Show(const std::function<void()> &during, const std::string &action)
    {
        Script({{during, action}});
        CoreDialogOpenArgument(dialog_, kCoreDialogOpenNormal, nullptr, session_);
    }
    /* The every-kind screen whose entries all pass as given (the date and time shows its
     * defaults). */
    std::unique_ptr<MiddleServerSetting> ValidScreen()
    {
        auto screen = EveryKindScreen();
        screen->ControlList.Control[6].DateAndTimeControl.DefaultType = 2;
        return screen;
    }
    /* A one-control screen with another ID, as an older screen of the printer. */
    std::unique_ptr<MiddleServerSetting> OldScreen()
    {
        auto old = EveryKindScreen();
        old->ControlList.ArraySize = 1;
        snprintf(old->Screen.Id, sizeof old->Screen.Id, "%s", "old");
        return old;
    }

    CoreDialog *dialog_ = nullptr;
};

TEST_F(NameServer2MTest, WithoutAStoredScreenTheSharedLoginIsForced)
{
    WriteUser({{"NameServerItemNumber_1", "1=00"}, {"NameServerType", "Dynamic"}, {"Other", "kept"}});
    bool checked = false, disabled = false, message = false, created = true;
    Show(
        [&] {
            ControlRef box = InDialog('QVOu', kNameServer2MPublicID);
            checked = GetControl32BitValue(box) == 1;
            disabled = !IsControlEnabled(box);
            message = IsControlVisible(InDialog('QVOu', kNameServer2MMessageID)) &&
                      TextOf(InDialog('QVOu', kNameServer2MMessageID)).find("could not be read") != std::string::npos &&
                      IsControlVisible(InDialog('QVOu', kNameServer2MIconID));
            created = InDialog(kMSControlSignature, MSControlIDFor(1, kMSRoleTitle)) != nullptr;
            PlatformWindowWritePNG(dialog_->window, (std::string(PDE_BINARY_DIR) + "/output_screen_no_screen.png").c_str());
        },
        "click QVOu 9814");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(message);
    EXPECT_FALSE(created);
    EXPECT_EQ(dialog_->result, kCoreDialogResultOK);
    EXPECT_EQ(UserValue("NameServerItemNumber_1"), "(none)");
    EXPECT_EQ(UserValue("NameServerType"), "(none)");
    EXPECT_EQ(UserValue("Other"), "kept");
    EXPECT_EQ(UserValue("NameServerPublic"), "True");
    EXPECT_EQ(Fetches(), 0);
}

/* A stamp stored without its screen (and a printer with the same stamp) is treated as no stored
 * screen: the dialog still opens, with the shared login forced. */
TEST_F(NameServer2MTest, AStampWithoutItsScreenShowsTheMessage)
{
    ASSERT_EQ(SaveCustomDevicelinkFlag(session_, 20261219), 1);
    bool checked = false, created = true;
    Show(
        [&] {
            checked = GetControl32BitValue(InDialog('QVOu', kNameServer2MPublicID)) == 1;
            created = InDialog(kMSControlSignature, MSControlIDFor(1, kMSRoleTitle)) != nullptr;
        },
        "click QVOu 9814");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(created);
    EXPECT_EQ(dialog_->result, kCoreDialogResultOK);
}

TEST_F(NameServer2MTest, AnUnchangedStampShowsTheStoredScreenWithTheUsersValues)
{
    StoreScreen(ValidScreen().get(), 20261219);
    WriteUser({{"NameServerType", "Dynamic"},
               {"NameServerItemCount", "14"},
               {"NameServerItemNumber_1", "1=" + MSMyCFStringCreateCopyWithEncode(session_, "alice")}});
    std::string name;
    Show([&] { name = TextOf(InDialog(kMSControlSignature, MSControlIDFor(1, kMSRoleItem))); }, "click QVOu 9814");
    EXPECT_EQ(name, "alice");
    EXPECT_EQ(Fetches(), 0);
    EXPECT_EQ(dialog_->result, kCoreDialogResultOK);
    EXPECT_EQ(Data()->screen.list, nullptr); /* freed by Close */
    std::string stored = UserValue("NameServerItemNumber_1");
    EXPECT_EQ(MSMyCFStringCreateCopyWithDecode(session_, stored.substr(stored.find('=') + 1)), "alice");
    EXPECT_EQ(UserValue("NameServerPublic"), "False");
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(model, CFSTR("NameServerScreenID"))), "login");
}

/* A changed stamp refreshes the screen once, stores it with the new stamp and removes the
 * user's values of the old screen; the next opening does not fetch again. */
TEST_F(NameServer2MTest, AChangedStampRefreshesTheScreenOnce)
{
    StoreScreen(OldScreen().get(), 1);
    WriteUser({{"NameServerType", "Dynamic"}, {"NameServerItemNumber_1", "1=" + MSMyCFStringCreateCopyWithEncode(session_, "bob")}});
    bool removed = false;
    SInt32 count = 0;
    Show(
        [&] {
            removed = UserValue("NameServerItemNumber_1") == "(none)";
            count = ShownCount();
        },
        "click QVOu 9813");
    EXPECT_TRUE(removed);
    EXPECT_EQ(count, 14);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_EQ(StoredStamp(), 20261219);
    MiddleServerSetting *stored = nullptr;
    ASSERT_EQ(LoadCustomDevicelinkStruct(session_, &stored), 1);
    EXPECT_STREQ(stored->Screen.Id, "login");
    free(stored);
    Show(nullptr, "click QVOu 9813");
    EXPECT_EQ(Fetches(), 1);
}

/* The screen changed but cannot be fetched: the stored (old) screen shows, the user's values
 * of it are removed. A printer that does not answer leaves screen and values as they are. */
TEST_F(NameServer2MTest, AFailedFetchOrAnUnreachablePrinterShowsTheStoredScreen)
{
    StoreScreen(OldScreen().get(), 1);
    ASSERT_TRUE(soap_.SetResponse("AppReqGetMiddleServerSetting.xml", "<not a screen"));
    WriteUser({{"NameServerType", "Dynamic"}, {"NameServerItemNumber_1", "1=" + MSMyCFStringCreateCopyWithEncode(session_, "bob")}});
    SInt32 count = 0;
    std::string name;
    auto look = [&] {
        count = ShownCount();
        name = TextOf(InDialog(kMSControlSignature, MSControlIDFor(1, kMSRoleItem)));
    };
    Show(look, "click QVOu 9813");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, "guest");
    EXPECT_EQ(UserValue("NameServerItemNumber_1"), "(none)");
    EXPECT_EQ(StoredStamp(), 1);

    WriteUser({{"NameServerType", "Dynamic"}, {"NameServerItemCount", "1"},
               {"NameServerItemNumber_1", "1=" + MSMyCFStringCreateCopyWithEncode(session_, "carol")}});
    soap_.Stop();
    description_.Stop();
    Show(look, "click QVOu 9813");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, "carol");
    EXPECT_NE(UserValue("NameServerItemNumber_1"), "(none)");
}

/* A printer whose stamp changed but whose fetch answers without a screen (it no longer uses an
 * intermediate server): that counts as a failed fetch, the stored screen shows and keeps its
 * stamp. */
TEST_F(NameServer2MTest, AFetchWithoutAScreenCountsAsFailed)
{
    StoreScreen(OldScreen().get(), 1);
    std::string answer = ScratchRoot::ReadFile(PeerFolder() + "/AppReqGetAuthCapability.xml");
    answer.replace(answer.find("MiddleServer</AuthType>"), 12, "Server");
    ASSERT_TRUE(soap_.SetResponse("AppReqGetAuthCapability.xml", answer));
    SInt32 count = 0;
    Show([&] { count = ShownCount(); }, "click QVOu 9813");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(StoredStamp(), 1);
    MiddleServerSetting *stored = nullptr;
    ASSERT_EQ(LoadCustomDevicelinkStruct(session_, &stored), 1);
    EXPECT_STREQ(stored->Screen.Id, "old");
    free(stored);
}

/* OK checks the device entries while the shared login is off (one alert, the dialog stays
 * open); with it on the entries are stored unchecked, and the box greys the screen. */
TEST_F(NameServer2MTest, OKChecksTheEntriesUnlessTheSharedLoginIsOn)
{
    StoreScreen(EveryKindScreen().get(), 20261219);
    std::string message;
    bool greyed = false;
    char type[64];
    snprintf(type, sizeof type, "type QVMs %d", (int)MSControlIDFor(1, kMSRoleItem));
    Script({{nullptr, type},
            {nullptr, "click QVOu 9814"},
            {[&] { message = AlertMessage(); }, "answer 1"},
            {nullptr, "click QVOu 9802"},
            {[&] { greyed = !IsControlEnabled(InDialog(kMSControlSignature, MSControlIDFor(1, kMSRoleItem))); },
             "click QVOu 9814"}});
    CoreDialogOpenArgument(dialog_, kCoreDialogOpenNormal, nullptr, session_);
    EXPECT_EQ(message, "Enter from 1 to 32 characters in User name.");
    EXPECT_TRUE(greyed);
    EXPECT_EQ(dialog_->result, kCoreDialogResultOK);
    EXPECT_EQ(UserValue("NameServerPublic"), "True");
    EXPECT_EQ(UserValue("NameServerItemNumber_1"), "1=" + MSMyCFStringCreateCopyWithEncode(session_, ""));
}

/* At print time with the authentication pop-up on, neither the box nor the device entries go
 * to the user file. */
TEST_F(NameServer2MTest, AtPrintTimeWithThePopupNothingIsStoredInTheUserFile)
{
    StoreScreen(ValidScreen().get(), 20261219);
    CFDictionarySetValue(PDECoreGetModelDictionary(session_), CFSTR("PopupAuthentication"), CFSTR("True"));
    context_->printed = true;
    Show(nullptr, "click QVOu 9814");
    EXPECT_EQ(dialog_->result, kCoreDialogResultOK);
    EXPECT_EQ(UserValue("NameServerItemNumber_1"), "(none)");
    EXPECT_EQ(UserValue("NameServerPublic"), "(none)");
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
    EXPECT_NE(CFDictionaryGetValue(model, CFSTR("NameServerItemNumber_1")), nullptr);
}

TEST_F(NameServer2MTest, TheSummaryNamesTheSharedLogin)
{
    CFMutableArrayRef titles = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef values = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    EXPECT_EQ(CoreDialogGetSummary(dialog_, titles, values, kCoreDialogSummaryPrintDialog), -1);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
    CFDictionarySetValue(model, CFSTR("NameServerEnable"), CFSTR("True"));
    CFDictionarySetValue(model, CFSTR("NameServerPublic"), CFSTR("True"));
    EXPECT_EQ(CoreDialogGetSummary(dialog_, titles, values, kCoreDialogSummaryPrintDialog), noErr);
    ASSERT_EQ(CFArrayGetCount(titles), 1);
    EXPECT_EQ(UTF8((CFStringRef)CFArrayGetValueAtIndex(titles, 0)), "    Shared login");
    EXPECT_EQ(UTF8((CFStringRef)CFArrayGetValueAtIndex(values, 0)), "On");
    CFRelease(titles);
    CFRelease(values);
}

} // namespace
