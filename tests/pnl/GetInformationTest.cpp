/*
 * GetInformationTest.cpp - the device information requests against the test web service:
 * the entry types, the five modes, the simulation, the calls' own checks, the stamp storage,
 * the language codes and the server types.
 */
#include "PnlTestSupport.h"

#include "MiddleServerStore.h"
#include "MyXMLObject.h"
#include "PNLGetInformation.h"

#include <cstring>

using namespace pnltest;

namespace {

/* A description service that points to a SOAP service answering from a fixture folder. */
class GetInformationTest : public PnlTest {
protected:
    // The SOAP service has to start first because its port is written into the description. A
    // failed ASSERT leaves only this helper, and the calling test runs on.
    void StartPrinter(const std::string &responses = "responses", const std::string &ssl = "Off",
                      const WebServicePeerOptions &soapOptions = WebServicePeerOptions())
    {
        ASSERT_TRUE(soap_.Start(Fixtures(responses), soapOptions)) << soap_.LastError();
        StartDescription(description_, Description(soap_.Port(), ssl));
    }
    // The URI carries the port of the description service, not the SOAP one, so it is meaningful
    // only once description_ has started.
    std::string DeviceURI() const { return "lpd://127.0.0.1:" + std::to_string(description_.Port()) + "/queue"; }

    // Members of this class are destroyed before those of the base, so both services go before the
    // scratch folder from which description_ answers.
    WebServicePeer soap_;
    WebServicePeer description_;
};

// For these settings the call returns -1 in modes 0 to 4 and leaves the output alone. That result
// means the service is not in use, as opposed to a kPNL error from a request that was tried.
TEST_F(GetInformationTest, TheServiceIsUsedOnlyForTheExactEntryTypeAndAnAddress)
{
    StartPrinter();
    struct {
        const char *name;
        std::map<std::string, std::string> keys;
        bool withFile;
        std::string deviceURI;
    } cases[] = {
        {"NoFile", {}, false, DeviceURI()},
        {"NoKey", {{"NamespaceBaseURI", "http://www.kestrova.com/schemas"}}, true, DeviceURI()},
        {"LowerCaseEnable", {{"EntryType", "enable"}}, true, DeviceURI()},
        {"Disable", {{"EntryType", "Disable"}}, true, DeviceURI()},
        {"EnableWithoutDeviceURI", {{"EntryType", "Enable"}}, true, ""},
        {"EnableOnUSB", {{"EntryType", "Enable"}}, true, "usb://Orvane/X7700"},
        {"SimulateWithoutAddress", {{"EntryType", "Simulate"}}, true, DeviceURI()},
        {"SimulateWithOptionLikeAddress", {{"EntryType", "Simulate"}, {"SimIPAddress", "-c"}}, true, DeviceURI()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withFile)
            WriteDevicelink(c.keys);
        PMPrintSession session = OpenDialog(c.deviceURI);
        for (SInt32 mode = 0; mode <= 4; mode++) {
            UInt8 out[64] = {9};
            EXPECT_EQ(MyPNLGetInformartion(session, mode, nullptr, out), -1);
            EXPECT_EQ(out[0], 9);
        }
    }
    EXPECT_TRUE(FakePing::Runs().empty());
    EXPECT_EQ(description_.RequestCount(), 0);
    EXPECT_EQ(soap_.RequestCount(), 0);
}

// The mode decides what the output pointer must point to: a UInt8, UInt16, UInt32, an encryption
// structure or a pointer to a screen. Nothing carries over from one call to the next, so five
// calls leave five description requests.
TEST_F(GetInformationTest, TheFiveModes)
{
    StartPrinter();
    WriteDevicelink({{"EntryType", "Enable"}});
    PMPrintSession session = OpenDialog(DeviceURI());

    UInt8 reachable = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoConfigurationCheck, nullptr, &reachable), kPNLNoErr);
    EXPECT_EQ(reachable, 1);
    EXPECT_EQ(soap_.RequestCount(), 0);

    UInt16 authType = 99;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoAuthType, nullptr, &authType), kPNLNoErr);
    EXPECT_EQ(authType, kAuthTypeMiddleServer);

    UInt32 stamp = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoRenewalFlag, nullptr, &stamp), kPNLNoErr);
    EXPECT_EQ(stamp, 20240517u);

    char user[] = "admin", password[] = "secret";
    _OperatorInfo op = {kPNLUserTypeAdmin, user, password, nullptr, nullptr, 0, nullptr};
    PrinterEncryptionSetting encryption;
    // The 0x55 fill leaves no zero byte behind, so the string comparisons hold only if the call
    // wrote both the text and its terminator.
    memset(&encryption, 0x55, sizeof encryption);
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoEncryptionSetting, &op, &encryption), kPNLNoErr);
    EXPECT_STREQ(encryption.Type, "AES256");
    // An ampersand cannot stand bare in ordinary XML text, so finding it here shows that the
    // answer was decoded.
    EXPECT_STREQ(encryption.EncryptionWord, "k3y-W0rd & more");
    std::string log = soap_.RequestLog();
    EXPECT_NE(log.find("<UserName>admin</UserName>"), std::string::npos);
    EXPECT_NE(log.find("<Language>En</Language>"), std::string::npos);
    /* The key of the login goes with the later requests of the session, the logout last. */
    size_t setting = log.find("#AppReqGetPrinterEncryptionSetting");
    ASSERT_NE(setting, std::string::npos);
    // Searching from the position of the setting request makes order count: a key or a logout that
    // appears only earlier in the log would not satisfy these checks.
    EXPECT_NE(log.find("<AuthKey>key-4711</AuthKey>", setting), std::string::npos);
    EXPECT_NE(log.find("#AppReqLogout", setting), std::string::npos);

    // Mode 4 hands back a block that the caller owns and must release with free.
    MiddleServerSetting *screen = nullptr;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoMiddleServerSetting, nullptr, &screen), kPNLNoErr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ControlList.ArraySize, 8);
    EXPECT_STREQ(screen->ControlList.Control[0].CustomName, "User name");
    free(screen);
    /* Every request of a mode is preceded by the capability of its own session. */
    EXPECT_EQ(description_.RequestCount(), 5);
}

// The fixture reports the type Server, so there is no middle server screen to fetch. The call
// still returns kPNLNoErr, so success alone does not mean that a screen was delivered; a caller
// has to preset its pointer and test it.
TEST_F(GetInformationTest, ModeFourWithAnotherAuthTypeLeavesOutAlone)
{
    StartPrinter("server");
    WriteDevicelink({{"EntryType", "Enable"}});
    PMPrintSession session = OpenDialog(DeviceURI());
    // The value 0x1 is only a marker to compare with and must not be dereferenced or freed.
    MiddleServerSetting *screen = (MiddleServerSetting *)0x1;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoMiddleServerSetting, nullptr, &screen), kPNLNoErr);
    EXPECT_EQ(screen, (MiddleServerSetting *)0x1);
    EXPECT_EQ(soap_.RequestLog().find("AppReqGetMiddleServerSetting"), std::string::npos);
    UInt16 authType = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoAuthType, nullptr, &authType), kPNLNoErr);
    EXPECT_EQ(authType, kAuthTypeServer);
}

// The two modes treat their output differently on failure: the configuration check writes 0 over
// the preset 1, while the authentication type stays at 7.
TEST_F(GetInformationTest, AnUnreachablePrinterGivesCannotConnect)
{
    StartPrinter();
    WriteDevicelink({{"EntryType", "Enable"}});
    PMPrintSession session = OpenDialog(DeviceURI());
    FakePing::Lose();
    UInt8 reachable = 1;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoConfigurationCheck, nullptr, &reachable),
              kPNLInternetCannotConnect);
    EXPECT_EQ(reachable, 0);
    UInt16 authType = 7;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoAuthType, nullptr, &authType), kPNLInternetCannotConnect);
    EXPECT_EQ(authType, 7);
    EXPECT_EQ(description_.RequestCount() + soap_.RequestCount(), 0);
}

TEST_F(GetInformationTest, SimulationUsesItsAddressAndPortAndTakesANonXMLDescription)
{
    ASSERT_TRUE(soap_.Start(Fixtures("responses"))) << soap_.LastError();
    StartDescription(description_, "not a description");
    // Two ports are in play: the one inside SimIPAddress leads to the description service, and
    // SimPortNo names the SOAP service. SimPortNo is needed here because the description is plain
    // text and cannot supply a port. PNLConfigurationCheck called directly reports such a body as
    // kPNLHTTPInvalidServerResponse.
    WriteDevicelink({{"EntryType", "Simulate"},
                     {"SimIPAddress", "127.0.0.1:" + std::to_string(description_.Port())},
                     {"SimPortNo", std::to_string(soap_.Port())}});
    PMPrintSession session = OpenDialog("usb://Orvane/X7700"); /* the queue's own address is not used */
    UInt8 reachable = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoConfigurationCheck, nullptr, &reachable), kPNLNoErr);
    EXPECT_EQ(reachable, 1);
    UInt16 authType = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoAuthType, nullptr, &authType), kPNLNoErr);
    EXPECT_EQ(authType, kAuthTypeMiddleServer);
    EXPECT_EQ(MyGetSimuratorPortNo(session), soap_.Port());
}

TEST_F(GetInformationTest, BadArgumentsSendNothing)
{
    StartPrinter();
    // With the service enabled, the argument checks themselves must answer: a null output gives
    // kPNLUnknownErr, and a mode outside 0 to 4 gives kPNLIllegalRequest.
    WriteDevicelink({{"EntryType", "Enable"}});
    PMPrintSession session = OpenDialog(DeviceURI());
    EXPECT_EQ(MyPNLGetInformartion(session, kPNLInfoAuthType, nullptr, nullptr), kPNLUnknownErr);
    UInt8 out = 0;
    EXPECT_EQ(MyPNLGetInformartion(session, 5, nullptr, &out), kPNLIllegalRequest);
    EXPECT_EQ(MyPNLGetInformartion(session, -1, nullptr, &out), kPNLIllegalRequest);
    EXPECT_TRUE(FakePing::Runs().empty());
}

/* ---- the calls ----------------------------------------------------------------------------- */

class CallsTest : public GetInformationTest {
protected:
    // Connects straight to the SOAP port without a description or a ping, so the request counts in
    // these tests are those of the calls alone. The result can be null and otherwise has to be
    // released with PNLAccessEnd.
    PNLAccessContext *Open(double version)
    {
        return PNLAccessInit(version, 0, 0, "127.0.0.1", (UInt16)soap_.Port(), 0);
    }
};

TEST_F(CallsTest, LoginWithoutCustomSettingOnAMiddleServerDeviceSendsNothing)
{
    StartPrinter();
    PNLAccessContext *context = Open(kPNLAPIVersion31);
    ASSERT_NE(context, nullptr);
    AuthCapability capability;
    // The capability must be fetched before the login, since the login's argument check depends on
    // the kind of device found here. The request count is taken afterwards so that this request is
    // left out.
    ASSERT_EQ(PNLGetAuthCapability(context, &capability), kPNLNoErr);
    EXPECT_STREQ(context->authType, "MiddleServer");
    EXPECT_EQ(context->isPublic, 1);
    int before = soap_.RequestCount();
    char user[] = "u";
    _OperatorInfo op = {kPNLUserTypeUser, user, nullptr, nullptr, nullptr, 0, nullptr};
    EXPECT_EQ(PNLLogin(context, &op, "En", nullptr), kPNLUnknownErr);
    EXPECT_EQ(soap_.RequestCount(), before);
    PNLAccessEnd(context);
}

// The counterpart of the test above: on a Server device the operator is required, and a custom
// setting does not replace it. The one request counted is the capability.
TEST_F(CallsTest, LoginWithoutOperatorOnAnotherDeviceSendsNothing)
{
    StartPrinter("server");
    PNLAccessContext *context = Open(kPNLAPIVersion31);
    ASSERT_NE(context, nullptr);
    AuthCapability capability;
    ASSERT_EQ(PNLGetAuthCapability(context, &capability), kPNLNoErr);
    _CustomSetting custom = {};
    EXPECT_EQ(PNLLogin(context, nullptr, "En", &custom), kPNLUnknownErr);
    EXPECT_EQ(soap_.RequestCount(), 1);
    PNLAccessEnd(context);
}

TEST_F(CallsTest, VersionKindAndArgumentChecks)
{
    StartPrinter();
    // A context keeps the version it was opened with. PNLAccessInit accepts 3.0, and the refusal
    // comes later from the call that 3.0 does not list.
    PNLAccessContext *old = Open(kPNLAPIVersion30);
    ASSERT_NE(old, nullptr);
    MiddleServerSetting *screen = (MiddleServerSetting *)calloc(1, sizeof(MiddleServerSetting));
    EXPECT_EQ(PNLGetMiddleServerSetting(old, "En", screen), kPNLVersionNotSupported);
    free(screen);
    PNLAccessEnd(old);
    EXPECT_EQ(PNLAccessInit(3.2, 0, 0, "127.0.0.1", 80, 0), nullptr);
    EXPECT_EQ(PNLAccessInit(kPNLAPIVersion31, 0, 0, "-x", 80, 0), nullptr);

    PNLAccessContext *context = Open(kPNLAPIVersion31);
    ASSERT_NE(context, nullptr);
    DeviceInfo info;
    DeviceInfoDetail detail;
    DevicePermanentSetting permanent;
    FileInfo files;
    _ObtainCondition condition = {kPNLObtainOffsetList, {0, 5}, 0};
    // The two calls take different items: System is refused by PNLGetDeviceInfo and Option by the
    // detail call. Option is valid for PNLGetDeviceInfo, so the later call with a null output
    // fails for the pointer and not for the item.
    EXPECT_EQ(PNLGetDeviceInfo(context, kPNLReqItemSystem, &info), kPNLIllegalRequest);
    EXPECT_EQ(PNLGetDeviceInfoDetail(context, kPNLReqItemOption, &detail), kPNLIllegalRequest);
    EXPECT_EQ(PNLGetDevicePermanentSetting(context, 6, &permanent), kPNLIllegalRequest);
    EXPECT_EQ(PNLGetFileInfo(context, 5, &condition, &files), kPNLIllegalRequest);
    EXPECT_EQ(PNLGetDeviceInfo(context, kPNLReqItemOption, nullptr), kPNLUnknownErr);
    EXPECT_EQ(PNLGetAuthCapability(nullptr, nullptr), kPNLUnknownErr);
    AuthCapability capability;
    EXPECT_EQ(PNLGetAuthCapability(nullptr, &capability), kPNLUnknownErr);
    EXPECT_EQ(PNLGetPrinterEncryptionSetting(nullptr, nullptr), kPNLUnknownErr);
    EXPECT_EQ(PNLLogin(nullptr, nullptr, nullptr, nullptr), kPNLUnknownErr);
    EXPECT_EQ(PNLGetErrorDetail(nullptr), nullptr);
    // This count covers both contexts and has to stand before the next call, which is the first to
    // reach the device.
    EXPECT_EQ(soap_.RequestCount(), 0);

    /* An operation the device does not know: its error text comes back as the detail. */
    EXPECT_EQ(PNLGetDeviceInfo(context, kPNLReqItemOption, &info), kPNLDevicelinkErr);
    // The detail is read through the context, so it has to be fetched before PNLAccessEnd.
    EXPECT_STREQ(PNLGetErrorDetail(context), "UnknownOperation");
    PNLAccessEnd(context);
    PNLAccessEnd(nullptr);
}

/* ---- settings, codes and the stamp ------------------------------------------------------- */

TEST(LanguageTest, CodesByRegion)
{
    // En is both a listed answer, for 0 and 2, and the fallback for an unknown or empty region.
    struct {
        const char *region;
        const char *code;
    } cases[] = {{"0", "En"}, {"1", "Fr"},  {"2", "En"},     {"3", "De"},     {"4", "It"},  {"5", "Nl"},
                 {"8", "Es"}, {"10", "Pt"}, {"14", "Ja"},    {"51", "Ko"},    {"52", "Zh_Ch"}, {"53", "Zh_Tw"},
                 {"56", "Cs"}, {"99", "En"}, {"", "En"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.region);
        ScopedSetting region(kPNLRegionCodeSetting, c.region);
        char buffer[kPNLLanguageSize];
        // The buffer starts without a terminator, so a code written without one would fail the
        // comparison.
        memset(buffer, 'x', sizeof buffer);
        CustomDevicelinkGetLanguage(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.code);
    }
    ScopedSetting region(kPNLRegionCodeSetting, "52");
    // Zh_Ch takes five characters and a terminator, six bytes in all. With only five available the
    // call leaves the buffer as it was instead of cutting the code short.
    char small[5] = "abcd";
    CustomDevicelinkGetLanguage(small, sizeof small);
    EXPECT_STREQ(small, "abcd");
}

// Text that does not match exactly, including a trailing space or other case, gives 0 just like
// None, so the code alone cannot tell the two apart. Unidentified is a text of its own with code
// 4.
TEST(ServerTypeTest, ExactTexts)
{
    struct {
        const char *text;
        UInt16 code;
    } cases[] = {{"None", 0},         {"Server", 1},      {"Device", 2},    {"MiddleServer", 3},
                 {"Unidentified", 4}, {"middleserver", 0}, {"Server ", 0},  {"", 0},
                 {nullptr, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(MyPNLConvertIntServerType(c.text), c.code) << (c.text ? c.text : "NULL");
}

class StampTest : public PnlTest {};

TEST_F(StampTest, StoredLoadedAndClearedWithTheScreen)
{
    PMPrintSession session = OpenDialog("");
    // A load that finds nothing returns 0 and leaves the variable alone, so the 5 survives. The
    // negative stamp saved next shows that the sign is kept in the file.
    SInt32 stamp = 5;
    EXPECT_EQ(LoadCustomDevicelinkFlag(session, &stamp), 0);
    EXPECT_EQ(stamp, 5);
    EXPECT_EQ(SaveCustomDevicelinkFlag(session, -20240517), 1);
    EXPECT_EQ(LoadCustomDevicelinkFlag(session, &stamp), 1);
    EXPECT_EQ(stamp, -20240517);
    // Office is the queue name that OpenDialog puts into the context, and the path lies below the
    // scratch PDE_ROOT, so the user's real preferences are not touched.
    std::string file = root_ + "/Library/Preferences/Kestrova.printers.X7700.Office.plist";
    std::string text = TestScratchFolder::ReadFile(file);
    EXPECT_NE(text.find("<key>IntermediateFlag</key>"), std::string::npos);

    // The screen is saved so that the clear has both entries to remove, the stamp and the data.
    MiddleServerSetting screen = {};
    strcpy(screen.Language, "En");
    ASSERT_EQ(SaveCustomDevicelinkStruct(session, &screen), 1);
    EXPECT_EQ(ClearCustomDevicelinkSaveData(session), 1);
    text = TestScratchFolder::ReadFile(file);
    EXPECT_EQ(text.find("IntermediateFlag"), std::string::npos);
    EXPECT_EQ(text.find("IntermediateData"), std::string::npos);
    EXPECT_EQ(LoadCustomDevicelinkFlag(session, &stamp), 0);
    EXPECT_EQ(LoadCustomDevicelinkFlag(nullptr, &stamp), 0);
}

// Zero passes with no answer queued. For the other codes the answer must be pushed before the
// call, and an empty queue afterwards shows that an alert took it.
TEST_F(StampTest, ErrorAlertForEveryCodeButZero)
{
    PMPrintSession session = OpenDialog("");
    EXPECT_EQ(CustomDevicelinkErrCheck(session, 0), 0);
    for (SInt32 code : {1, 8, 10, 11}) {
        PlatformInputPush("answer 1");
        EXPECT_EQ(CustomDevicelinkErrCheck(session, code), -1);
        EXPECT_EQ(PlatformInputPendingCount(), 0u) << code;
    }
}

} // namespace
