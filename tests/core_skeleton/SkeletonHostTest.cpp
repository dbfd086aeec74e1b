/*
 * SkeletonHostTest.cpp - the four bundles' skeletons in the print dialog: with a "Main"
 * variant each bundle shows its pane; an unknown main variant hides only that bundle's pane;
 * dialog variants that no row has leave the pane working.
 */
#include "../host/HostTestSupport.h"

namespace {

/* The entries each bundle section gets, in the form a driver's customisation file would
 * carry them: the main pane's variant and one variant per group. */
struct SectionEntries {
    const char *bundle;
    std::string entries;
};

std::string Variant(const char *name, const char *value)
{
    return std::string("<key>") + name + "</key><dict><key>DialogType</key><string>" + value + "</string></dict>";
}

const std::vector<SectionEntries> &SampleSections()
{
    static const std::vector<SectionEntries> sections = {
        {"Output", Variant("Main", "1MP") + Variant("SecurePrint", "1M") + Variant("StoreInBox", "1M") +
                       Variant("JobName", "1P") + Variant("Authentication", "1M") + Variant("NameServer", "1M") +
                       Variant("AccountTrack", "1M") + Variant("SendEmail", "1MP") + Variant("Admin", "1M") +
                       Variant("ServerSet", "1M") + Variant("Popup", "1M")},
        {"Finishing", Variant("Main", "1M") + Variant("DivideOutput", "1M") + Variant("Chapter", "1M") +
                          Variant("ImageShift", "1M") + Variant("PrintPosition", "1M")},
        {"Vividry", Variant("Main", "1MP") + Variant("QualityAdjustment", "1M") + Variant("ProfileManage", "1M")},
        {"Tray", Variant("Main", "1M") + Variant("TrayList", "1M") + Variant("PaperTypeSet", "2M")},
    };
    return sections;
}

class SkeletonHostTest : public HostTest {
protected:
    /* A copy of the staged root whose customisation file has fresh bundle sections with the
     * sample entries, those of one bundle replaced when asked. The staged sections are kept
     * under another name, so that entries they may carry do not interfere. */
    HostOptions RootWith(const std::string &bundle = "", const std::string &entries = "")
    {
        std::string root = CopyStagedRoot();
        std::string path = root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string plist = ReadWholeFile(path);
        std::string sections;
        for (const SectionEntries &section : SampleSections()) {
            std::string key = std::string("<key>") + section.bundle + "</key>";
            size_t at = plist.find(key);
            EXPECT_NE(std::string::npos, at) << section.bundle;
            if (at != std::string::npos)
                plist.replace(at, key.size(), std::string("<key>Staged") + section.bundle + "</key>");
            sections += key + "<dict><key>Enable</key><true/><key>PaperViewDefault</key><true/>" +
                        (bundle == section.bundle ? entries : section.entries) + "</dict>\n";
        }
        size_t last = plist.rfind("</dict>");
        EXPECT_NE(std::string::npos, last);
        if (last != std::string::npos)
            plist.insert(last, sections);
        WriteWholeFile(path, plist);
        HostOptions options = DemoOptions();
        options.root = root;
        return options;
    }

    static std::vector<std::string> PaneNames(const HostRun &run)
    {
        std::vector<std::string> names;
        for (const std::string &line : run.Lines())
            names.push_back(line.substr(0, line.find('\t')));
        return names;
    }
};

TEST_F(SkeletonHostTest, EveryBundleShowsItsPane)
{
    HostRun run = Run(RootWith(), "panes\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    EXPECT_EQ((std::vector<std::string>{"Output", "Finishing", "Vividry", "Tray"}), PaneNames(run));
    EXPECT_EQ(std::string::npos, run.err.find("shows no pane")) << run.err;
}

struct HiddenPaneCase {
    const char *name;
    const char *bundle;
    std::string entries;
    std::vector<std::string> panes;
};

class HiddenPaneTest : public SkeletonHostTest, public ::testing::WithParamInterface<HiddenPaneCase> {};

TEST_P(HiddenPaneTest, OnlyThatBundleShowsNoPane)
{
    const HiddenPaneCase &c = GetParam();
    HostRun run = Run(RootWith(c.bundle, c.entries), "panes\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    EXPECT_EQ(c.panes, PaneNames(run));
    bool hidden = c.panes.size() < 4;
    EXPECT_EQ(hidden, run.err.find(std::string("bundle ") + c.bundle + " shows no pane") != std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenPaneTest,
    ::testing::Values(
        HiddenPaneCase{"OutputMain2M", "Output", Variant("Main", "2M"), {"Finishing", "Vividry", "Tray"}},
        HiddenPaneCase{"FinishingWithoutMain", "Finishing", "", {"Output", "Vividry", "Tray"}},
        HiddenPaneCase{"TrayMainInLowerCase", "Tray", Variant("Main", "1p"), {"Output", "Finishing", "Vividry", "Tray"}},
        HiddenPaneCase{"OutputUnknownDialogVariants", "Output",
                       Variant("Main", "1mp") + Variant("SecurePrint", "4M") + Variant("Admin", "None"),
                       {"Output", "Finishing", "Vividry", "Tray"}}),
    [](const ::testing::TestParamInfo<HiddenPaneCase> &info) { return info.param.name; });

} // namespace
