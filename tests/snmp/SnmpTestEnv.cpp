/*
 * SnmpTestEnv.cpp - scratch platform root and print dialogs for the SNMP tests.
 */
#include "SnmpTestEnv.h"

#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

// Builds the scratch root that the SNMP tests run against and the objects they ask with. A global
// environment creates the root, points PDE_ROOT at it and writes a first pair of property lists;
// the write helpers then replace those files as a test needs. TestDialog ties a print session to a
// context, and SilentPort holds a UDP port that stays mute. The root's path is shared by the file
// helpers, which therefore work only once the environment's SetUp has run.
#define kDriverPlistFolder "/Library/Printers/Orvane/X7700/Plist"

static std::string gRoot;

static std::string PlistFolder()
{
    return gRoot + kDriverPlistFolder;
}

// The fatal assertion leaves just this function: the failure is recorded, but the calling test
// carries on. Truncation keeps the tail of a longer earlier file from surviving.
static void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The head leaves the root dictionary open for the callers to append key and value pairs; the tail
// closes it.
static const char *kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n";
static const char *kPlistTail = "</dict>\n</plist>\n";

void WriteTestCustomize(const TestCustomize &values)
{
    std::string xml = kPlistHead;
    // The raw text lands directly after the key, so it has to be one complete property-list value.
    // The three time-out fields are then ignored.
    if (values.timeoutXML) {
        xml += "<key>Timeout</key>\n" + *values.timeoutXML + "\n";
    } else {
        // The SNMP and Bonjour dictionaries are written even when their values are unset, which
        // gives a missing key inside a present group.
        xml += "<key>Timeout</key>\n<dict>\n<key>SNMP</key>\n<dict>\n";
        if (values.snmpCount)
            xml += "<key>Count</key><integer>" + std::to_string(*values.snmpCount) + "</integer>\n";
        if (values.snmpMilliSecond)
            xml += "<key>MilliSecond</key><integer>" + std::to_string(*values.snmpMilliSecond) + "</integer>\n";
        xml += "</dict>\n<key>Bonjour</key>\n<dict>\n";
        if (values.bonjourMilliSecond)
            xml += "<key>MilliSecond</key><integer>" + std::to_string(*values.bonjourMilliSecond) + "</integer>\n";
        xml += "</dict>\n</dict>\n";
    }
    xml += "<key>PrinterInfo</key>\n<dict>\n";
    // The first test asks whether a value was chosen, the second which one: false writes an
    // explicit false element, unset writes no key.
    if (values.modelCheck)
        xml += std::string("<key>ModelCheck</key>") + (*values.modelCheck ? "<true/>" : "<false/>") + "\n";
    xml += "</dict>\n<key>Output</key>\n<dict>\n<key>Enable</key><true/>\n</dict>\n";
    xml += kPlistTail;
    WriteFile(PlistFolder() + "/PDECustomize.plist", xml);
}

// The community goes in without XML escaping, so a caller can pass a character reference such as
// "&#x9;" and have the parser turn it into a tab.
void WriteTestSettings(const std::string &community)
{
    std::string xml = kPlistHead;
    xml += "<key>SNMP</key>\n<dict>\n";
    if (!community.empty())
        xml += "<key>ReadCommunity</key><string>" + community + "</string>\n";
    xml += "</dict>\n";
    xml += kPlistTail;
    WriteFile(PlistFolder() + "/PDESettings.plist", xml);
}

void RemoveTestSettings()
{
    std::error_code ignored;
    std::filesystem::remove(PlistFolder() + "/PDESettings.plist", ignored);
}

std::string SamplePPDPath()
{
    return std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd";
}

TestDialog::TestDialog(const std::string &deviceURI, bool withPPD)
{
    std::string ppd = SamplePPDPath();
    OSStatus status = PlatformPrintSessionCreate("X7700", withPPD ? ppd.c_str() : NULL,
                                                 deviceURI.empty() ? NULL : deviceURI.c_str(), &session_);
    EXPECT_EQ(status, noErr) << deviceURI;
    context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
    EXPECT_NE(context_, nullptr);
    // The expectations above don't stop the constructor, so a failed context still gets here as
    // NULL.
    if (context_ != NULL) {
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
    }
}

// The context is released by way of its session, so the session has to go last.
TestDialog::~TestDialog()
{
    if (context_ != NULL)
        PDECoreReleaseContextArgument(session_);
    PlatformPrintSessionRelease(session_);
}

std::string TestDialog::CachedAddress() const
{
    if (context_ == NULL || context_->printerAddress == NULL)
        return "";
    char text[256] = {0};
    CFStringGetCString(context_->printerAddress, text, sizeof text, kCFStringEncodingUTF8);
    return text;
}

SilentPort::SilentPort()
{
    // The zeroed address below leaves the port at 0, which makes bind pick a free one; getsockname
    // then tells which.
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_GE(fd_, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd_, (struct sockaddr *)&address, sizeof address), 0);
    EXPECT_EQ(getsockname(fd_, (struct sockaddr *)&address, &length), 0);
    port_ = ntohs(address.sin_port);
}

SilentPort::~SilentPort()
{
    if (fd_ >= 0)
        close(fd_);
}

std::string SilentPort::Address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

/* The scratch root: made before the first test, removed after the last. */
class SnmpTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Comes first because the SNMP library takes its folders from the environment when it
        // initialises.
        SnmpAgent::IsolateClientState();
        setenv("AVAHI_COMPAT_NOWARN", "1", 1);
        char pattern[] = "/tmp/pde-snmp-root-XXXXXX";
        // On failure this returns before gRoot is set, and TearDown then has nothing to remove.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        // The folders must exist before the two files are written, as an output stream doesn't
        // create them.
        std::filesystem::create_directories(PlistFolder());
        std::filesystem::create_directories(gRoot + "/etc/cups/ppd");
        setenv("PDE_ROOT", gRoot.c_str(), 1);
        WriteTestCustomize(TestCustomize());
        WriteTestSettings(kSnmpAgentDefaultCommunity);
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!gRoot.empty())
            std::filesystem::remove_all(gRoot, ignored);
    }
};

// Initialising this static registers the environment before main runs the tests. GoogleTest owns
// the object and deletes it.
static ::testing::Environment *const kSnmpTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new SnmpTestEnvironment);
