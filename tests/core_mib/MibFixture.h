/*
 * MibFixture.h - a print dialog for the detection tests: a scratch root with the driver's
 * customisation and settings files and its two status icons, the device-information fixture
 * bundle as this bundle, a session on the sample X7700 PPD with its context, the window
 * "DeviceView" of the fixture nib with its controls in the state, and the installable-option
 * rows of the PPD (Finisher, PaperTrays).
 */
#ifndef TESTS_CORE_MIB_FIXTURE_H
#define TESTS_CORE_MIB_FIXTURE_H

#include <gtest/gtest.h>

#include "PDECore.h"
#include "PDECoreDeviceInfo.h"
#include "PDECoreMib.h"
#include "PDECorePlugin.h"
#include "PDECoreWindowUtil.h"
#include "SnmpAgent.h"
#include "ScratchRoot.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

/* A local UDP port where no printer answers: bound here and never read. */
class SilentPort {
public:
    SilentPort()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && bind(fd_, (struct sockaddr *)&address, sizeof address) == 0 &&
            getsockname(fd_, (struct sockaddr *)&address, &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    std::string DeviceURI() const { return "lpd://127.0.0.1:" + std::to_string(port_) + "/queue"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

#define kMibTestDriverFolder "/Library/Printers/Orvane/X7700"

inline std::string UTF8(CFStringRef string)
{
    char buffer[1024] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

/* A property-list dictionary from the XML of its body (the keys and values inside <dict>). */
inline CFDictionaryRef ParseDictionary(const std::string &body)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                      "</dict></plist>\n";
    CFDataRef data = CFDataCreate(nullptr, (const UInt8 *)xml.data(), (CFIndex)xml.size());
    CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    if (list != nullptr && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        CFRelease(list);
        list = nullptr;
    }
    return (CFDictionaryRef)list;
}

class MibFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SnmpAgent::IsolateClientState(); }

    void SetUp() override
    {
        PlatformUIReset();
        /* Generous, so that a loaded machine does not make the live agent's answer late;
         * the tests of a silent printer set a short one. */
        WriteCustomize(1000);
        ScratchRoot::WriteFile(scratch_.root() + kMibTestDriverFolder "/Plist/PDESettings.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>SNMP</key><dict><key>ReadCommunity</key><string>" kSnmpAgentDefaultCommunity
                               "</string></dict></dict></plist>\n");
        ScratchRoot::WriteFile(scratch_.root() + kMibTestDriverFolder "/Icons/Hint.icns", "hint icon");
        ScratchRoot::WriteFile(scratch_.root() + kMibTestDriverFolder "/Icons/Warning.icns", "warning icon");
        UseFixtureBundle(true);
    }

    void TearDown() override
    {
        CloseDialog();
        UseFixtureBundle(false);
        PlatformUIReset();
    }

    /* The customisation file: one try per request with that time-out, no model check. */
    void WriteCustomize(int milliSecond, const std::string &printerInfo = "")
    {
        ScratchRoot::WriteFile(scratch_.root() + kMibTestDriverFolder "/Plist/PDECustomize.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>Timeout</key><dict><key>SNMP</key><dict><key>Count</key><integer>0</integer>"
                               "<key>MilliSecond</key><integer>" +
                                   std::to_string(milliSecond) +
                                   "</integer></dict></dict>"
                                   "<key>PrinterInfo</key><dict><key>ModelCheck</key><false/>" +
                                   printerInfo +
                                   "</dict>"
                                   "<key>Output</key><dict><key>Enable</key><true/></dict></dict></plist>\n");
    }

    void UseFixtureBundle(bool use)
    {
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        if (use) {
            std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_devinfo/fixtures/DeviceInfoTest.plugin";
            CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                                   (CFIndex)path.size(), true);
            bundle_ = CFBundleCreate(nullptr, url);
            CFRelease(url);
        } else if (bundle_ != nullptr) {
            CFRelease(bundle_);
            bundle_ = nullptr;
        }
        globalBundleID = use ? CFSTR("Kestrova.print.pde.X7700.DeviceInfoTest") : nullptr;
    }

    /* A print dialog on the device URI with the window and the rows; printerInfo is the body
     * of the "PrinterInfo" dictionary. */
    void OpenDialog(const std::string &deviceURI, const std::string &printerInfo, const std::string &ppd = "",
                    int expectedRows = 2)
    {
        MakeSession(deviceURI, ppd);
        ASSERT_NE(context_, nullptr);
        state_.session = session_;
        state_.printerInfo = ParseDictionary(printerInfo);
        ASSERT_NE(state_.printerInfo, nullptr);
        ASSERT_EQ(MyCreateWindowFromNib(CFSTR("Core"), CFSTR("DeviceView"), &state_.window), noErr);
        const struct {
            int slot;
            SInt32 id;
        } controls[] = {{kDeviceViewList, 5003},
                        {kDeviceViewStatusText, 5021},
                        {kDeviceViewRefreshButton, 5010},
                        {kDeviceViewStatusIcon, 5022}};
        for (const auto &c : controls) {
            ControlID id = {'QVCo', c.id};
            ASSERT_EQ(GetControlByID(state_.window, &id, &state_.controls[c.slot].control), noErr);
        }
        ShowWindow(state_.window);
        ASSERT_EQ(DeviceViewCreateInstallableOptionGroup(&state_), noErr);
        ASSERT_EQ(iNumOfInstallableOptionKeys, expectedRows);
    }

    /* A session on the PPD (by default the sample PPD) with its context. */
    void MakeSession(const std::string &deviceURI, std::string ppd = "")
    {
        if (ppd.empty())
            ppd = std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd";
        ASSERT_EQ(PlatformPrintSessionCreate("X7700", ppd.c_str(), deviceURI.c_str(), &session_), noErr);
        context_ = PDECoreCreateContext(CFSTR("Output"), nullptr);
        ASSERT_NE(context_, nullptr);
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = CFStringCreateWithCString(nullptr, "X7700", kCFStringEncodingUTF8);
    }

    void CloseDialog()
    {
        if (DeviceViewIsWindowOpen(&state_) && state_.commandHandler != nullptr)
            DeviceViewCloseWindow(&state_);
        DeviceViewReleaseMibOidTable();
        DeviceViewReleaseInstallableOptionGroup();
        if (state_.window != nullptr)
            DisposeWindow(state_.window);
        if (state_.printerInfo != nullptr)
            CFRelease(state_.printerInfo);
        state_ = DeviceViewState();
        if (context_ != nullptr)
            PDECoreReleaseContext(context_);
        context_ = nullptr;
        if (session_ != nullptr)
            PlatformPrintSessionRelease(session_);
        session_ = nullptr;
    }

    /* Row i's keyword and current setting, as the list sets them when it first shows. */
    void SetRow(int i, const char *keyword, const char *current)
    {
        InstallableOptionData *row = &pOptData[i];
        if (row->keyword != nullptr)
            CFRelease(row->keyword);
        if (row->current != nullptr)
            CFRelease(row->current);
        row->keyword = keyword != nullptr ? CFStringCreateWithCString(nullptr, keyword, kCFStringEncodingUTF8) : nullptr;
        row->current = current != nullptr ? CFStringCreateWithCString(nullptr, current, kCFStringEncodingUTF8) : nullptr;
    }

    std::string StatusText() const
    {
        CFStringRef text = PlatformCopyControlText(state_.controls[kDeviceViewStatusText].control);
        std::string result = UTF8(text);
        if (text != nullptr)
            CFRelease(text);
        return result;
    }

    PlatformControlInfo Info(int slot) const
    {
        PlatformControlInfo info = {};
        PlatformGetControlInfo(state_.controls[slot].control, &info);
        return info;
    }

    ScratchRoot scratch_;
    CFBundleRef bundle_ = nullptr;
    PMPrintSession session_ = nullptr;
    PDECoreContext *context_ = nullptr;
    DeviceViewState state_ = {};
};

#endif /* TESTS_CORE_MIB_FIXTURE_H */
