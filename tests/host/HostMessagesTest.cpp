/*
 * HostMessagesTest.cpp - what the print dialog says on standard error when a queue's PPD or
 * bundles cannot be used: a PPD the PPD library refuses (with its line), a printer model the
 * driver does not serve, extension paths it skips, a dialog without any pane, a factory two
 * bundles offer, and a bundle listed twice.
 */
#include "HostTestSupport.h"

#include <algorithm>
#include <cstring>

namespace {

const char kQueuePPD[] = "/etc/cups/ppd/X7700.ppd";
const char kBundles[] = "/Library/Printers/Orvane/X7700/PDEs/";

std::string Fixture(const std::string &name)
{
    return ReadWholeFile(std::string(PDE_TEST_SOURCE_DIR) + "/host/fixtures/" + name);
}

/* The bundle names that `panes` printed, in order. */
std::vector<std::string> PaneNames(const HostRun &run)
{
    std::vector<std::string> names;
    for (const std::string &line : run.Lines())
        names.push_back(line.substr(0, line.find('\t')));
    return names;
}

/* How many times text occurs in what. */
size_t Count(const std::string &what, const std::string &text)
{
    size_t n = 0;
    for (size_t at = what.find(text); at != std::string::npos; at = what.find(text, at + 1))
        n++;
    return n;
}

/* The first factory UUID of a bundle's information dictionary. */
std::string FactoryOf(const std::string &infoPlist)
{
    const std::string marker = "<key>CFPlugInFactories</key>";
    size_t at = infoPlist.find(marker);
    at = at == std::string::npos ? at : infoPlist.find("<key>", at + marker.size());
    if (at == std::string::npos)
        return std::string();
    at += strlen("<key>");
    return infoPlist.substr(at, infoPlist.find('<', at) - at);
}

class HostMessages : public HostTest {
protected:
    /* Runs `panes` on a copy of the staged root whose queue has the fixture PPD; the core's
     * own diagnostic lines (the real standard error) go to coreLog_. */
    HostRun RunWithPPD(const std::string &fixture, const std::function<void(const std::string &)> &change = nullptr)
    {
        std::string root = CopyStagedRoot();
        WriteWholeFile(root + kQueuePPD, Fixture(fixture));
        if (change)
            change(root);
        HostOptions options = DemoOptions();
        options.root = root;
        testing::internal::CaptureStderr();
        HostRun run = Run(options, "panes\n");
        coreLog_ = testing::internal::GetCapturedStderr();
        return run;
    }
    std::string coreLog_;
};

TEST_F(HostMessages, APPDTheLibraryRefusesIsNamedWithItsLine)
{
    HostRun run = RunWithPPD("nested-group.ppd");
    EXPECT_FALSE(run.opened);
    EXPECT_NE(std::string::npos, run.err.find("X7700.ppd: OpenGroup without a CloseGroup first on line 12\n"))
        << run.err;
    EXPECT_EQ(1u, Count(run.err, "\n")) << run.err;
}

TEST_F(HostMessages, APrinterModelTheDriverDoesNotServeIsNamed)
{
    HostRun run = RunWithPPD("other-model.ppd");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(PaneNames(run).empty());
    for (const char *bundle : {"Output", "Tray"}) {
        std::string host = std::string("pdehost: bundle ") + bundle +
                           " shows no pane: Initialize failed with -9530 (the pane cannot be used for this queue's "
                           "printer, manufacturer \"Acme\", model \"Acme Laser 9\"";
        EXPECT_NE(std::string::npos, run.err.find(host)) << run.err;
        std::string core = std::string(bundle) + ": the queue's printer (manufacturer \"Acme\", model \"Acme Laser 9\") "
                                                 "is not a model this driver serves\n";
        EXPECT_NE(std::string::npos, coreLog_.find(core)) << coreLog_;
    }
    EXPECT_NE(std::string::npos, run.err.find("pdehost: no print-dialog extension loaded for queue 'X7700'\n"))
        << run.err;
}

TEST_F(HostMessages, SkippedExtensionPathsAreSaidOneLineEachAndABundleListedTwiceLoadsOnce)
{
    HostRun run = RunWithPPD("extension-paths.ppd");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_EQ((std::vector<std::string>{"Output", "Tray"}), PaneNames(run));
    const char *lines[] = {
        "pdehost: *APDialogExtension \"\" skipped: it is empty\n",
        "pdehost: *APDialogExtension \"Library/Printers/Orvane/X7700/PDEs/Finishing.plugin\" skipped: it is not an "
        "absolute path\n",
        "pdehost: *APDialogExtension \"/Library/Printers/../../usr/lib/Vividry.plugin\" skipped: it steps out of the "
        "platform root with \"..\"\n",
        "pdehost: *APDialogExtension \"/Library/Printers/Orvane/X7700/PDEs/Output.plugin\" skipped: it is listed "
        "already\n",
    };
    for (const char *line : lines)
        EXPECT_EQ(1u, Count(run.err, line)) << line << "\n" << run.err;
    EXPECT_EQ(4u, Count(run.err, "\n")) << run.err;
}

TEST_F(HostMessages, ADialogWithoutAnyExtensionSaysSo)
{
    HostRun run = RunWithPPD("no-extension.ppd");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(PaneNames(run).empty());
    EXPECT_EQ("pdehost: *APDialogExtension \"Library/Printers/Orvane/X7700/PDEs/Output.plugin\" skipped: it is not "
              "an absolute path\n"
              "pdehost: no print-dialog extension loaded for queue 'X7700'\n",
              run.err);
}

TEST_F(HostMessages, AFactoryTwoBundlesOfferIsNamedWithTheBundleThatHasIt)
{
    std::string outputFactory;
    HostRun run = RunWithPPD("extension-paths.ppd", [&](const std::string &root) {
        /* Tray's information dictionary names Output's factory instead of its own. */
        outputFactory = FactoryOf(ReadWholeFile(root + kBundles + "Output.plugin/Contents/Info.plist"));
        std::string trayPath = root + kBundles + "Tray.plugin/Contents/Info.plist";
        std::string tray = ReadWholeFile(trayPath);
        std::string trayFactory = FactoryOf(tray);
        ASSERT_FALSE(trayFactory.empty());
        for (size_t at = tray.find(trayFactory); at != std::string::npos; at = tray.find(trayFactory, at))
            tray.replace(at, trayFactory.size(), outputFactory);
        WriteWholeFile(trayPath, tray);
    });
    ASSERT_TRUE(run.opened) << run.err;
    ASSERT_FALSE(outputFactory.empty());
    EXPECT_EQ((std::vector<std::string>{"Output"}), PaneNames(run));
    EXPECT_NE(std::string::npos, run.err.find("pdehost: bundle Tray not loaded: its factory " + outputFactory +
                                              " is already provided by bundle Output\n"))
        << run.err;
}

} // namespace
