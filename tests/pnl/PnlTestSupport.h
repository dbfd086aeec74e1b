/*
 * PnlTestSupport.h - what the web-service call tests share: a scratch root and home, the
 * customisation file's "Devicelink" section, a print dialog (session and Output context) for a
 * device URI, the ping tool and the clock played by the test, and the two test web services
 * (one answering the device description, one the SOAP operations).
 */
#ifndef TESTS_PNL_SUPPORT_H
#define TESTS_PNL_SUPPORT_H

#include <gtest/gtest.h>

#include <Carbon/Carbon.h>
#include <HIToolbox/PlatformUI.h>
#include <Network/PlatformPing.h>

#include "PDECore.h"
#include "PDECoreContext.h"
#include "WebServicePeer.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pnltest {

inline std::string Fixtures(const std::string &name)
{
    return std::string(PDE_TEST_SOURCE_DIR) + "/pnl/fixtures/" + name;
}

/* An environment variable set while the object lives, restored afterwards. */
class ScopedSetting {
public:
    ScopedSetting(const char *name, const std::string &value) : name_(name)
    {
        const char *old = getenv(name);
        if (old != nullptr)
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedSetting()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedSetting(const ScopedSetting &) = delete;
    ScopedSetting &operator=(const ScopedSetting &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

/* The ping tool as the test plays it: every run is recorded and answers with the lines of
 * `lines`, advancing the fake clock by `ticks`. */
struct FakePing {
    static std::vector<std::vector<std::string>> &Runs()
    {
        static std::vector<std::vector<std::string>> runs;
        return runs;
    }
    static std::vector<std::string> &Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static UInt32 &Now()
    {
        static UInt32 now = 1000;
        return now;
    }
    static UInt32 &Ticks()
    {
        static UInt32 ticks = 0;
        return ticks;
    }
    static UInt32 Clock() { return Now(); }
    static OSStatus Run(const char *const *argv, PlatformPingLineProc proc, void *refcon)
    {
        std::vector<std::string> words;
        for (size_t i = 0; argv[i] != nullptr; i++)
            words.push_back(argv[i]);
        Runs().push_back(words);
        for (const std::string &line : Lines())
            if (proc != nullptr && !proc(line.c_str(), refcon))
                break;
        Now() += Ticks();
        return noErr;
    }
    /* Installs the fake tool and clock: an answering printer that takes `ticks`. */
    static void Install(UInt32 ticks = 120)
    {
        Runs().clear();
        Lines() = {"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.", "",
                   "--- 127.0.0.1 ping statistics ---",
                   "3 packets transmitted, 3 received, 0% packet loss, time 2003ms"};
        Ticks() = ticks;
        PlatformPingSetRunner(Run);
        PlatformPingSetClock(Clock);
    }
    static void Lose()
    {
        Lines() = {"--- 127.0.0.1 ping statistics ---",
                   "3 packets transmitted, 0 received, 100% packet loss, time 2040ms"};
    }
    static void Remove()
    {
        PlatformPingSetRunner(nullptr);
        PlatformPingSetClock(nullptr);
    }
};

/* PDE_ROOT, HOME and TMPDIR in a scratch folder, the fake ping installed, the input queue and
 * windows cleared; everything restored at the end. */
class PnlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = scratch_.Path() + "/root";
        home_ = scratch_.Path() + "/home";
        tmp_ = scratch_.Path() + "/tmp";
        TestScratchFolder::MakeFolders(root_ + "/Library/Preferences");
        TestScratchFolder::MakeFolders(root_ + "/Library/Printers/Orvane/X7700/Plist");
        TestScratchFolder::MakeFolders(home_ + "/Library/Preferences");
        TestScratchFolder::MakeFolders(tmp_);
        settings_.emplace_back(new ScopedSetting("PDE_ROOT", root_));
        settings_.emplace_back(new ScopedSetting("HOME", home_));
        settings_.emplace_back(new ScopedSetting("TMPDIR", tmp_));
        FakePing::Install();
        PlatformUIReset();
    }
    void TearDown() override
    {
        CloseDialog();
        FakePing::Remove();
        PlatformUIReset();
        for (auto it = settings_.rbegin(); it != settings_.rend(); ++it)
            delete *it;
        settings_.clear();
    }

    /* Writes PDECustomize.plist with a "Devicelink" section of these strings (none: no file). */
    void WriteDevicelink(const std::map<std::string, std::string> &keys)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>Devicelink</key><dict>";
        for (const auto &[key, value] : keys)
            xml += "<key>" + key + "</key><string>" + value + "</string>";
        xml += "</dict></dict></plist>\n";
        ASSERT_TRUE(TestScratchFolder::WriteFile(root_ + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist",
                                                 xml));
    }

    /* A print session for the device URI with an Output context of queue "Office". */
    PMPrintSession OpenDialog(const std::string &deviceURI)
    {
        CloseDialog();
        std::string ppd = std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd";
        EXPECT_EQ(PlatformPrintSessionCreate("X7700", ppd.c_str(), deviceURI.empty() ? nullptr : deviceURI.c_str(),
                                             &session_),
                  noErr);
        context_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        EXPECT_NE(context_, nullptr);
        if (context_ != nullptr) {
            context_->session = session_;
            context_->jobTicketKey = CFSTR("X7700");
            context_->printerID = CFStringCreateWithCString(nullptr, "Office", kCFStringEncodingUTF8);
        }
        return session_;
    }
    void CloseDialog()
    {
        if (context_ != nullptr)
            PDECoreReleaseContext(context_);
        context_ = nullptr;
        if (session_ != nullptr)
            PlatformPrintSessionRelease(session_);
        session_ = nullptr;
    }

    /* A description service answering `description`, a plain text file written here. */
    void StartDescription(WebServicePeer &peer, const std::string &description,
                          const WebServicePeerOptions &options = WebServicePeerOptions())
    {
        std::string folder = scratch_.Path() + "/desc" + std::to_string(descriptions_++);
        TestScratchFolder::MakeFolders(folder);
        ASSERT_TRUE(TestScratchFolder::WriteFile(folder + "/DeviceDescription.xml", description));
        ASSERT_TRUE(peer.Start(folder, options)) << peer.LastError();
    }

    /* A description listing 3.1, whose configuration names port and the SSL word. */
    static std::string Description(int port, const std::string &ssl = "Off")
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><DeviceDescription><SupportVersionList><ArraySize>1"
               "</ArraySize><SupportVersion><DevicelinkVersion><Major>3</Major><Minor>1</Minor>"
               "</DevicelinkVersion></SupportVersion></SupportVersionList><DevicelinkConfiguration><Ssl>" +
               ssl + "</Ssl><PortNo>" + std::to_string(port) +
               "</PortNo><Type>true</Type></DevicelinkConfiguration></DeviceDescription>";
    }

    TestScratchFolder scratch_{"pde-pnl-"};
    std::string root_, home_, tmp_;
    std::vector<ScopedSetting *> settings_;
    CorePluginVTable vtable_ = {};
    PDECoreContext *context_ = nullptr;
    PMPrintSession session_ = nullptr;
    int descriptions_ = 0;
};

} // namespace pnltest

#endif /* TESTS_PNL_SUPPORT_H */
