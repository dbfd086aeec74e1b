/*
 * ConfigurationCheckTest.cpp - the configuration check against the test web service: the
 * description's version list and configuration, empty and non-XML descriptions, and the
 * reachability check with the ping tool played by the test (lost answers, a slow check, the
 * tool's arguments), plus one run of the real tool.
 */
#include "PnlTestSupport.h"

#include "PNLConfiguration.h"
#include "PNLSupportTable.h"

using namespace pnltest;

namespace {

// ArraySize is taken from the number of pairs, so an empty list still yields the element with size
// 0. A size that disagrees with the entries cannot be made here, so ArraySizeBeyondEntries spells
// out its XML by hand.
std::string VersionList(const std::vector<std::pair<int, int>> &versions)
{
    std::string xml = "<SupportVersionList><ArraySize>" + std::to_string(versions.size()) + "</ArraySize>";
    for (auto [major, minor] : versions)
        xml += "<SupportVersion><DevicelinkVersion><Major>" + std::to_string(major) + "</Major><Minor>" +
               std::to_string(minor) + "</Minor></DevicelinkVersion></SupportVersion>";
    return xml + "</SupportVersionList>";
}

// port, ssl and type are what the configuration must hold after the check whatever the result, so
// the error cases need them too.
struct DescriptionCase {
    const char *name;
    std::string body;
    SInt32 result;
    UInt16 port;
    UInt8 ssl;
    UInt8 type;
};

const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?><DeviceDescription>";
const std::string kTail = "</DeviceDescription>";

std::vector<DescriptionCase> DescriptionCases()
{
    // Type comes out inverted: the word false gives 1, a missing element 0.
    return {
        {"Only30", kHead + VersionList({{3, 0}}) + kTail, kPNLInvalidVersion, 80, 0, 0},
        {"Both30And31", kHead + VersionList({{3, 0}, {3, 1}}) + kTail, kPNLNoErr, 80, 0, 0},
        {"NoVersionList", kHead + kTail, kPNLNoErr, 80, 0, 0},
        {"EmptyVersionList", kHead + VersionList({}) + kTail, kPNLNoErr, 80, 0, 0},
        {"MinorTenAddsOne", kHead + VersionList({{3, 10}}) + kTail, kPNLNoErr, 80, 0, 0},
        {"MinorTenBelow", kHead + VersionList({{2, 10}}) + kTail, kPNLInvalidVersion, 80, 0, 0},
        {"ArraySizeBeyondEntries",
         kHead + "<SupportVersionList><ArraySize>5</ArraySize><SupportVersion><DevicelinkVersion><Major>3</Major>"
                 "<Minor>0</Minor></DevicelinkVersion></SupportVersion></SupportVersionList>" + kTail,
         kPNLInvalidVersion, 80, 0, 0},
        {"SslOn", kHead + "<DevicelinkConfiguration><Ssl>On</Ssl><PortNo>8443</PortNo></DevicelinkConfiguration>" + kTail,
         kPNLNoErr, 8443, 1, 0},
        {"SslYesIsPlain", kHead + "<DevicelinkConfiguration><Ssl>yes</Ssl></DevicelinkConfiguration>" + kTail,
         kPNLNoErr, 80, 0, 0},
        {"TypeInverted", kHead + "<DevicelinkConfiguration><Type>false</Type></DevicelinkConfiguration>" + kTail,
         kPNLNoErr, 80, 0, 1},
        {"EmptyBody", "", kPNLInternetCannotConnect, 80, 0, 0},
        {"NotXML", "this is not <xml", kPNLHTTPInvalidServerResponse, 80, 0, 0},
    };
}

class ConfigurationCheckTest : public PnlTest {};

TEST_F(ConfigurationCheckTest, DescriptionCases)
{
    for (const DescriptionCase &c : DescriptionCases()) {
        SCOPED_TRACE(c.name);
        WebServicePeer peer;
        StartDescription(peer, c.body);
        std::string address = "127.0.0.1:" + std::to_string(peer.Port());
        // Starting from 1, 1, 1 shows that the check writes the fields itself: Only30 expects 80,
        // 0, 0 although the call fails. The port in the address belongs to the description
        // service; configuration.port comes from PortNo or is the default 80.
        PNLConfiguration configuration = {1, 1, 1};
        EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, address.c_str(), &configuration),
                  c.result);
        EXPECT_EQ(configuration.port, c.port);
        EXPECT_EQ(configuration.ssl, c.ssl);
        EXPECT_EQ(configuration.type, c.type);
        EXPECT_NE(peer.RequestLog().find("REQUEST GET /Devicelink/DeviceDescription/ HTTP/1.1"), std::string::npos);
    }
}

// The first three calls each spoil one argument and keep a good host, so the host cannot be the
// reason for the refusal.
TEST_F(ConfigurationCheckTest, ArgumentsAreCheckedBeforeAnyTraffic)
{
    PNLConfiguration configuration;
    EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, 0.2, "127.0.0.1", &configuration), kPNLVersionNotSupported);
    EXPECT_EQ(PNLConfigurationCheck(3.2, kPNLLibraryVersion, "127.0.0.1", &configuration), kPNLVersionNotSupported);
    EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, "127.0.0.1", nullptr), kPNLUnknownErr);
    /* Hosts that could read as an option or reach elsewhere are refused without running ping. */
    for (const char *bad : {"-f", "", "127.0.0.1:0", "127.0.0.1:99999", "host name", "a;b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, bad, &configuration),
                  kPNLInternetCannotConnect);
    }
    EXPECT_TRUE(FakePing::Runs().empty());
}

TEST_F(ConfigurationCheckTest, TotalPacketLossGivesCannotConnectWithoutRequest)
{
    WebServicePeer peer;
    StartDescription(peer, Description(80));
    // Lose changes only the lines: the fake tool still returns noErr, so the check must find the
    // loss in the statistics text. The description service is running, which gives the request
    // count of zero its meaning.
    FakePing::Lose();
    PNLConfiguration configuration;
    std::string address = "127.0.0.1:" + std::to_string(peer.Port());
    EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, address.c_str(), &configuration),
              kPNLInternetCannotConnect);
    EXPECT_EQ(peer.RequestCount(), 0);
}

// The fake tool moves its clock on by the ticks after delivering lines that report three answers,
// so elapsed time alone decides. The limit falls between 299 and 300 ticks.
TEST_F(ConfigurationCheckTest, SlowReachabilityCheckGivesCannotConnect)
{
    WebServicePeer peer;
    StartDescription(peer, Description(80));
    std::string address = "127.0.0.1:" + std::to_string(peer.Port());
    struct {
        UInt32 ticks;
        SInt32 result;
    } cases[] = {{299, kPNLNoErr}, {300, kPNLInternetCannotConnect}, {900, kPNLInternetCannotConnect}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticks);
        FakePing::Ticks() = c.ticks;
        PNLConfiguration configuration;
        EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, address.c_str(), &configuration),
                  c.result);
    }
    EXPECT_EQ(peer.RequestCount(), 1); /* only the check in time asked for the description */
}

// Version 1039 sits just below the limit and gets no -w 5. Scheme, port and path are dropped from
// the address, so the URL row passes printer.local alone.
TEST_F(ConfigurationCheckTest, PingGetsTheHostAsOneWordWithTheDeadlineFrom104On)
{
    struct {
        const char *version;
        const char *address;
        std::vector<std::string> arguments;
    } cases[] = {
        {"1049", "127.0.0.1:1", {"-w", "5", "-c", "3", "127.0.0.1"}},
        {"1040", "printer-7.example", {"-w", "5", "-c", "3", "printer-7.example"}},
        {"1039", "127.0.0.1", {"-c", "3", "127.0.0.1"}},
        {"1049", "http://printer.local:8080/Devicelink", {"-w", "5", "-c", "3", "printer.local"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        ScopedSetting version("PDE_SYSTEM_VERSION", c.version);
        // Runs is static and keeps growing; without clearing it the second pass would find two
        // runs where one is expected.
        FakePing::Runs().clear();
        FakePing::Lose(); /* stop after the ping */
        PNLConfiguration configuration;
        EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, c.address, &configuration),
                  kPNLInternetCannotConnect);
        ASSERT_EQ(FakePing::Runs().size(), 1u);
        // The first word is the tool itself and is skipped. The size must be asserted first, since
        // there is no Runs()[0] when nothing ran.
        std::vector<std::string> words(FakePing::Runs()[0].begin() + 1, FakePing::Runs()[0].end());
        EXPECT_EQ(words, c.arguments);
    }
}

TEST_F(ConfigurationCheckTest, TheRealPingToolReachesTheLoopback)
{
    // SetUp has installed the fake, so it must go before the check. The machine needs a ping tool
    // that may reach 127.0.0.1.
    FakePing::Remove();
    WebServicePeer peer;
    StartDescription(peer, Description(4711, "ON"));
    std::string address = "127.0.0.1:" + std::to_string(peer.Port());
    PNLConfiguration configuration;
    EXPECT_EQ(PNLConfigurationCheck(kPNLAPIVersion31, kPNLLibraryVersion, address.c_str(), &configuration), kPNLNoErr);
    EXPECT_EQ(configuration.port, 4711);
    EXPECT_EQ(configuration.ssl, 1);
    EXPECT_EQ(configuration.type, 0);
}

TEST(PingHostTest, OnlyIPv4LiteralsAndPlainHostNames)
{
    struct {
        const char *host;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", true},      {"printer.example", true}, {"a-b.c", true},  {"10.0.0.256", true /* a name */},
        {"-c", false},            {"", false},              {"a b", false},   {"a;b", false},
        {"a:80", false},          {"a/b", false},           {"a_b", false},   {nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host != nullptr ? c.host : "NULL");
        EXPECT_EQ((bool)PlatformPingIsAcceptableHost(c.host), c.accepted);
    }
    // A DNS name written as text has at most 253 characters; this one has 254.
    EXPECT_FALSE(PlatformPingIsAcceptableHost(std::string(254, 'a').c_str()));
    EXPECT_EQ(PlatformPingRun("-x", 3, 5, nullptr, nullptr), paramErr);
    EXPECT_EQ(PlatformPingRun("127.0.0.1", 0, 5, nullptr, nullptr), paramErr);
    EXPECT_EQ(PlatformPingRun("127.0.0.1", 3, 61, nullptr, nullptr), paramErr);
}

// The middle server call is listed for 3.1 but not for 3.0, and 3.2 is refused even for a login.
// Unknown call numbers such as 999 and 0 simply count as not listed.
TEST(PNLSupportTableTest, VersionsPerCall)
{
    struct {
        double version;
        UInt32 call;
        UInt8 listed;
    } cases[] = {
        {3.0, kPNLCallConfigurationCheck, 1}, {3.1, kPNLCallConfigurationCheck, 1},
        {3.0, kPNLCallGetMiddleServerSetting, 0}, {3.1, kPNLCallGetMiddleServerSetting, 1},
        {3.2, kPNLCallLogin, 0}, {3.1, 999, 0}, {3.1, 0, 0}, {0.0, kPNLCallLogin, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(mCheckPNLVersion(c.version, c.call), c.listed);
    }
}

TEST(PNLWordTest, TrueWords)
{
    struct {
        CFStringRef word;
        UInt8 value;
    } cases[] = {{CFSTR("true"), 1}, {CFSTR("True"), 1}, {CFSTR("TRUE"), 1}, {CFSTR("on"), 1}, {CFSTR("On"), 1},
                 {CFSTR("ON"), 1},   {CFSTR("tRue"), 0}, {CFSTR("yes"), 0},  {CFSTR("1"), 0},  {CFSTR(""), 0}};
    for (const auto &c : cases) {
        // Starting from 7 tells a written 0 from a value left alone. A null word writes nothing,
        // so a caller must set its default beforehand.
        UInt8 value = 7;
        mCFStringToBoolean(c.word, &value);
        EXPECT_EQ(value, c.value);
    }
    UInt8 kept = 7;
    mCFStringToBoolean(nullptr, &kept);
    EXPECT_EQ(kept, 7);
}

} // namespace
