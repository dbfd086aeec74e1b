/*
 * SnmpAddressTest.cpp - the printer's address and its cache: connection types, LPD net
 * locations, addresses refused before the SNMP library sees them, a printer that does not
 * answer (closed port) and the model check.
 */
#include "PDECoreSNMP.h"

#include "SnmpAgent.h"
#include "SnmpTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down: 199.9 ms reads as 199. Lower bounds in the tests have to leave
// room for that.
long ElapsedMs(Clock::time_point start)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The caller owns the result and must release it.
CFStringRef MakeString(const char *text)
{
    return CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
}

// The scheme is compared exactly: capital letters, a scheme outside the four known ones and a
// single slash after the colon all give the unknown type, as does an empty URI.
TEST(SnmpConnectionType, SchemeOfTheDeviceURI)
{
    const struct {
        const char *uri;
        SInt32 type;
    } cases[] = {
        {"lpd://10.0.0.5/queue", kPDECoreConnectionLPD},
        {"mdns://Printer._pdl-datastream._tcp.local./", kPDECoreConnectionMDNS},
        {"pap://zone/printer", kPDECoreConnectionPAP},
        {"usb://Orvane/X7700", kPDECoreConnectionUSB},
        {"LPD://10.0.0.5/queue", kPDECoreConnectionUnknown},
        {"ipp://10.0.0.5/queue", kPDECoreConnectionUnknown},
        {"lpd:/10.0.0.5", kPDECoreConnectionUnknown},
        {"", kPDECoreConnectionUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uri);
        CFStringRef uri = MakeString(c.uri);
        EXPECT_EQ(iGetProtocolByUrl(uri), c.type);
        CFRelease(uri);
    }
    EXPECT_EQ(iGetProtocolByUrl(NULL), kPDECoreConnectionUnknown);
    EXPECT_EQ(GetConnectionType(NULL), kPDECoreConnectionUnknown);

    // The same answers through a print session, where the URI comes from the session's printer. A
    // port in the URI makes no difference to the type.
    TestDialog lpd("lpd://10.0.0.5:515/queue");
    EXPECT_EQ(GetConnectionType(lpd.session()), kPDECoreConnectionLPD);
    TestDialog none("");
    EXPECT_EQ(GetConnectionType(none.session()), kPDECoreConnectionUnknown);
}

// Checks the filter that stands between a device URI and the SNMP library. The library takes its
// peer as one word of an argument vector, so a word could otherwise be read as an option or as
// another transport.
TEST(SnmpPrinterAddress, OnlyHostsAndIPv4LiteralsReachTheLibrary)
{
    // A leading hyphen would be an option, and a prefix such as "tcp:" or "unix:" would choose a
    // transport. A port must be all digits from 1 to 65535, so ":0", ":65536" and ":16a" fail. A
    // name whose last label is a number, like "x.1.1.1", is refused because it is neither a host
    // nor four plain bytes; "0xprinter" passes since it is no number.
    const struct {
        const char *address;
        bool acceptable;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.1:16161", true},
        {"printer", true},
        {"printer-7.example.com", true},
        {"printer.local.", true},
        {"my_printer:161", true},
        {"-Cf", false},
        {"-r9", false},
        {"-printer.local", false},
        {"printer-", false},
        {"udp:127.0.0.1:161", false},
        {"tcp:printer:161", false},
        {"unix:/tmp/socket", false},
        {"127.0.0.1:0", false},
        {"127.0.0.1:65536", false},
        {"127.0.0.1:", false},
        {"127.0.0.1:16a", false},
        {":161", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"256.1.1.1", false},
        {"1..2.3", false},
        {"a..b", false},
        {"host/path", false},
        {"user@host", false},
        {"[::1]:161", false},
        {"two words", false},
        {"", false},
        /* Every form the resolver reads as an IPv4 address other than the plain one is refused,
         * none is passed on as a host name. */
        {"127.1", false},
        {"0x7f.0.0.1", false},
        {"0X7F.0.0.1:161", false},
        {"0x7f000001", false},
        {"2130706433", false},
        {"0177.0.0.1", false},
        {"010.0.0.1", false},
        {"127.0.0.1.", false},
        {"printer.0x1f", false},
        {"x.1.1.1", false},
        {"10.0.0.0", true},
        {"0.0.0.0", true},
        {"printer7.example.com.", true},
        {"0xprinter", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ((bool)PDECoreIsPrinterAddressAcceptable(c.address), c.acceptable);
    }
    EXPECT_FALSE(PDECoreIsPrinterAddressAcceptable(NULL));
    // The limits of DNS names: a label of 63 characters passes and one of 64 does not. A name of
    // 255 characters without a dot is refused too.
    EXPECT_TRUE(PDECoreIsPrinterAddressAcceptable((std::string(63, 'a') + ".b").c_str()));
    EXPECT_FALSE(PDECoreIsPrinterAddressAcceptable((std::string(64, 'a') + ".b").c_str()));
    EXPECT_FALSE(PDECoreIsPrinterAddressAcceptable(std::string(255, 'a').c_str()));
}

TEST(SnmpPrinterAddress, LpdNetLocationWithAndWithoutPort)
{
    const struct {
        const char *uri;
        const char *address;
    } cases[] = {
        {"lpd://10.0.0.5/queue", "10.0.0.5"},
        {"lpd://10.0.0.5:515/queue", "10.0.0.5:515"},
        {"lpd://printer.example.com/queue", "printer.example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uri);
        TestDialog dialog(c.uri);
        CFStringRef address = CopyIPAddressLpdOrBonjour(dialog.session(), kPDECoreConnectionLPD);
        // Stops here on failure, because the next lines read and release the string.
        ASSERT_NE(address, nullptr);
        char text[256] = {0};
        CFStringGetCString(address, text, sizeof text, kCFStringEncodingUTF8);
        EXPECT_STREQ(text, c.address);
        CFRelease(address);
        // The type passed in decides, not the URI: the session still names an LPD printer, yet the
        // other types give no address.
        for (SInt32 other : {kPDECoreConnectionPAP, kPDECoreConnectionUSB, kPDECoreConnectionUnknown})
            EXPECT_EQ(CopyIPAddressLpdOrBonjour(dialog.session(), other), nullptr);
    }
}

// Starts an agent that knows the model text, with short time-outs so that the silent cases stay
// quick. The override is made before the start because the agent's fixed values are set at that
// point.
class SnmpCacheTest : public SnmpAgentTest {
protected:
    void SetUp() override
    {
        TestCustomize values;
        // One repeat of 200 ms: a printer that never answers costs about 400 ms in these tests
        // unless a test writes its own values.
        values.snmpCount = 1;
        values.snmpMilliSecond = 200;
        WriteTestCustomize(values);
        agent_.Override(".1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", "Orvane Veltra X7700");
        ASSERT_TRUE(agent_.Start()) << agent_.LastError();
    }
};

// First shows what a successful request leaves in the context, then plants the same two fields in
// another context to show that they are enough.
TEST_F(SnmpCacheTest, AddressIsFoundOnceAndReused)
{
    TestDialog dialog(agent_.DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    ASSERT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
    EXPECT_EQ(dialog.context()->connectionType, kPDECoreConnectionLPD);
    EXPECT_EQ(dialog.CachedAddress(), agent_.Address());

    /* A second dialog whose queue points nowhere reaches the agent through its cache alone. */
    SilentPort silent;
    // Looking up this URI would lead to a port where nothing answers, so success can only come
    // from the planted address.
    TestDialog cached(silent.DeviceURI());
    CFStringRef address = MakeString(agent_.Address().c_str());
    // The local reference is dropped right after this call, so the context must keep the string
    // alive by itself.
    PDECoreSetIPAddress(cached.context(), address);
    CFRelease(address);
    // Completes the cache entry: the successful request above left both an address and a type.
    cached.context()->connectionType = kPDECoreConnectionLPD;
    EXPECT_EQ(PDECoreGetMibValue(cached.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
    EXPECT_STREQ(buffer, "Orvane Veltra X7700");
}

// The count is the number of repeats after the first try, so the wait is (count + 1) times the
// time-out: 200 ms for 0 repeats, 400 ms for 1 and 450 ms for 2 repeats of 150 ms.
TEST_F(SnmpCacheTest, SilentPrinterCostsCountPlusOneTimeOutsAndIsForgotten)
{
    const struct {
        int count;
        int milliseconds;
    } cases[] = {{0, 200}, {1, 200}, {2, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.milliseconds));
        TestCustomize values;
        values.snmpCount = c.count;
        values.snmpMilliSecond = c.milliseconds;
        // Written before the dialog is made, so that the request runs with this row's values.
        WriteTestCustomize(values);
        SilentPort silent;
        TestDialog dialog(silent.DeviceURI());
        char buffer[kPDECoreMibBufferSize] = {0};
        Clock::time_point start = Clock::now();
        EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
                  kPDECoreSNMPNoAnswer);
        long elapsed = ElapsedMs(start);
        long expected = (c.count + 1) * c.milliseconds;
        // 20 ms are allowed for rounding and timers that fire a little early, 400 ms above for a
        // busy machine. The lower bound proves that the repeats were really made.
        EXPECT_GE(elapsed, expected - 20);
        EXPECT_LT(elapsed, expected + 400);
        // A silent printer must not stay cached, or a printer that moved would never be looked up
        // again.
        EXPECT_EQ(dialog.context()->printerAddress, nullptr);
        EXPECT_EQ(dialog.context()->connectionType, kPDECoreConnectionUnknown);
    }
}

// Differs from the silent port above in that the address worked once: even a proven cache entry
// goes when the printer falls silent.
TEST_F(SnmpCacheTest, CacheOfAPrinterThatStoppedAnsweringIsForgotten)
{
    TestDialog dialog(agent_.DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    ASSERT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
    ASSERT_EQ(dialog.CachedAddress(), agent_.Address());
    // The dialog still holds the address, so the next request goes to the now closed port instead
    // of failing in the look-up.
    agent_.Stop();
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              kPDECoreSNMPNoAnswer);
    EXPECT_EQ(dialog.CachedAddress(), "");
    EXPECT_EQ(dialog.context()->connectionType, kPDECoreConnectionUnknown);
}

// Time serves as the evidence here: one unanswered try would wait 200 ms, so an answer within 100
// ms means that nothing was waited for. The failure code also differs from the one for no answer.
TEST_F(SnmpCacheTest, QueuesWithoutAUsableAddressFailWithoutTraffic)
{
    const char *uris[] = {
        "usb://Orvane/X7700?serial=1",
        "pap://zone/printer",
        "ipp://127.0.0.1/queue",
        "lpd://-Cf/queue",
        "lpd://-r9/queue",
        "",
    };
    for (const char *uri : uris) {
        SCOPED_TRACE(uri);
        TestDialog dialog(uri);
        char buffer[kPDECoreMibBufferSize] = {0};
        // The second round shows that a failure leaves no state behind that would change the next
        // result.
        for (int attempt = 0; attempt < 2; attempt++) {
            Clock::time_point start = Clock::now();
            // The output is caught only to keep the test log readable; its text is not checked.
            testing::internal::CaptureStderr();
            EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription,
                                         buffer),
                      kPDECoreSNMPFailure);
            testing::internal::GetCapturedStderr();
            EXPECT_LT(ElapsedMs(start), 100) << "a request was tried";
            EXPECT_EQ(dialog.context()->printerAddress, nullptr);
            EXPECT_EQ(dialog.context()->connectionType, kPDECoreConnectionUnknown);
        }
        testing::internal::CaptureStderr();
        // The entry that takes a session and has no context must refuse the same queues.
        EXPECT_EQ(GetMibValueGeneral(dialog.session(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription,
                                     buffer),
                  kPDECoreSNMPFailure);
        testing::internal::GetCapturedStderr();
    }
}

// The address filter also applies to the cache, not just to fresh look-ups. The device URI is
// good, yet the first request fails: the refused entry is dropped without a second look-up inside
// the same request.
TEST_F(SnmpCacheTest, RefusedCachedAddressIsForgotten)
{
    TestDialog dialog(agent_.DeviceURI());
    CFStringRef address = MakeString("-Cf");
    PDECoreSetIPAddress(dialog.context(), address);
    CFRelease(address);
    dialog.context()->connectionType = kPDECoreConnectionLPD;
    char buffer[kPDECoreMibBufferSize] = {0};
    testing::internal::CaptureStderr();
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              kPDECoreSNMPFailure);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.CachedAddress(), "");
    /* The next request looks the printer up again from the device URI. */
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
}

// Starts no agent by itself, because the model text differs per test; each test calls StartAgent
// once and Configure before it makes a dialog.
class SnmpModelCheckTest : public SnmpAgentTest {
protected:
    void StartAgent(const std::string &description)
    {
        agent_.Override(".1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", description);
        ASSERT_TRUE(agent_.Start()) << agent_.LastError();
    }
    // An empty optional stands for a setting that is absent, which is a case of its own beside on
    // and off.
    void Configure(std::optional<bool> modelCheck)
    {
        TestCustomize values;
        values.modelCheck = modelCheck;
        WriteTestCustomize(values);
    }
};

// The check passes unless it is switched on, a PPD is there and the printer fails to confirm the
// model. Once it applies, silence or a missing address counts as a failure.
TEST_F(SnmpModelCheckTest, PrinterModelAgainstThePPD)
{
    StartAgent("Orvane Veltra X7700");
    SilentPort silent;
    const std::string closed = silent.DeviceURI();
    // Rows that must not contact the printer point at the closed port, so an unwanted request
    // would show as a wrong result or as lost time.
    const struct {
        const char *name;
        std::optional<bool> modelCheck;
        std::string uri;
        bool withPPD;
        bool expected;
    } cases[] = {
        {"same model", true, agent_.DeviceURI(), true, true},
        {"check off", false, closed, true, true},
        {"check missing", std::nullopt, closed, true, true},
        {"no PPD", true, closed, false, true},
        {"printer silent", true, closed, true, false},
        {"no address", true, "usb://Orvane/X7700", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.modelCheck);
        TestDialog dialog(c.uri, c.withPPD);
        Clock::time_point start = Clock::now();
        EXPECT_EQ((bool)PDECoreCheckMibPrinterModel(dialog.context()), c.expected);
        // An empty optional also compares unequal to true, so this covers the absent setting as
        // well as the one turned off.
        if (c.modelCheck != true) {
            EXPECT_LT(ElapsedMs(start), 100) << "the printer was asked with the check off";
        }
        // The context remembers 1 for on and 0 for off; an absent setting is stored as off.
        EXPECT_EQ(dialog.context()->modelCheckState, c.modelCheck == true ? 1 : 0);
    }
    EXPECT_FALSE(PDECoreCheckMibPrinterModel(NULL));
}

// The agent's text begins with the full name of the expected model, so a comparison of the
// beginning alone would wrongly pass.
TEST_F(SnmpModelCheckTest, OtherModelFailsTheCheck)
{
    StartAgent("Orvane Veltra X7700 II");
    Configure(true);
    TestDialog dialog(agent_.DeviceURI());
    EXPECT_FALSE(PDECoreCheckMibPrinterModel(dialog.context()));
    /* The setting is read once per context: turning it off later does not change this one. */
    Configure(false);
    EXPECT_FALSE(PDECoreCheckMibPrinterModel(dialog.context()));
    // A new context reads the setting afresh, finds the check off and passes with the same
    // printer.
    TestDialog fresh(agent_.DeviceURI());
    EXPECT_TRUE(PDECoreCheckMibPrinterModel(fresh.context()));
}

} // namespace

namespace {

// Global because the hook receives only the flag and no pointer through which a test could hand
// over its own list.
std::vector<bool> gWaitCalls;

void RecordWait(Boolean waiting)
{
    gWaitCalls.push_back(waiting);
}

// Exactly one start and one end are expected per request, also for the USB queue, which fails
// before anything is sent. A missing end would leave the indication on after an error.
TEST_F(SnmpCacheTest, WaitIndicationBracketsEveryRequest)
{
    PDECoreSNMPSetWaitHook(RecordWait);
    char buffer[kPDECoreMibBufferSize] = {0};
    for (const std::string &uri : {agent_.DeviceURI(), std::string("usb://Orvane/X7700")}) {
        SCOPED_TRACE(uri);
        gWaitCalls.clear();
        TestDialog dialog(uri);
        // The status is ignored on purpose: one URI succeeds and the other fails, and the calls
        // have to be the same.
        PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer);
        EXPECT_EQ(gWaitCalls, (std::vector<bool>{true, false}));
    }
    // Takes the hook out for the tests that follow, and the request below shows that none is
    // needed.
    PDECoreSNMPSetWaitHook(NULL);
    gWaitCalls.clear();
    TestDialog dialog(agent_.DeviceURI());
    PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer);
    EXPECT_TRUE(gWaitCalls.empty());
}

} // namespace
