/*
 * ScreenServiceTest.cpp - the test web service's device-defined screen: fetched from the
 * printer (started by the test on 127.0.0.1) and built in "Intermediate2M", and its stamp,
 * which the test changes while the service runs.
 */
#include "ScreenFixture.h"

#include "../pnl/PnlTestSupport.h"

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

} // namespace
