/*
 * HostBundlesTest.cpp - the print dialog loads the queue's bundles: all four on the sample
 * driver, the others when one is missing or broken, and only bundle paths inside the root.
 */
#include "HostTestSupport.h"

#include "HostBundles.h"
#include "BoundedRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// The order is part of the check. PaneNames keeps the order in which `panes` prints and the tests
// compare whole vectors, so this list must follow the order the sample driver's panes appear in.
const std::vector<std::string> kAllPanes = {"Output", "Finishing", "Vividry", "Tray"};

/* The bundle names that `panes` printed, in order. */
std::vector<std::string> PaneNames(const HostRun &run)
{
    std::vector<std::string> names;
    // A line's name ends at its first tab. A line without a tab is kept whole, because find gives
    // npos, so stray output turns up as a wrong name in the comparison instead of being dropped.
    for (const std::string &line : run.Lines())
        names.push_back(line.substr(0, line.find('\t')));
    return names;
}

TEST_F(HostTest, DemoListsTheFourPanes)
{
    HostRun run = Run(DemoOptions(), "panes\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    EXPECT_EQ(kAllPanes, PaneNames(run));
    // Standard error has two wordings for a missing pane: "shows no pane" when Initialize fails,
    // and "not loaded" when the bundle is turned down earlier. Neither may appear here.
    EXPECT_EQ(std::string::npos, run.err.find("shows no pane")) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("not loaded")) << run.err;
}

/* How a test breaks one bundle of a scratch copy of the staged root. */
struct BrokenBundleCase {
    const char *name;
    const char *bundle;
    // Gets the path of the .plugin folder and the bare bundle name. An ASSERT that fails inside it
    // leaves only the helper, and the test itself goes on.
    void (*breakIt)(const std::string &bundleFolder, const std::string &bundle);
};

// The folder and its Info.plist stay, so the bundle can still be found but has no code to load.
void RemoveExecutable(const std::string &folder, const std::string &bundle)
{
    fs::remove(folder + "/Contents/Linux/" + bundle + ".so");
}

void BreakInfoPlist(const std::string &folder, const std::string &)
{
    // The text stops in the middle of a key name, so it cannot be parsed as a property list, while
    // the executable stays in place.
    WriteWholeFile(folder + "/Contents/Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>CFBundle");
}

void RemoveFactoryName(const std::string &folder, const std::string &)
{
    std::string plist = ReadWholeFile(folder + "/Contents/Info.plist");
    // Searching with the closing tag ties the match to the end of a string value. Whatever stands
    // before "PluginFactory" in that value is kept and "Missing" is added after it, so the
    // dictionary names a function under a changed name.
    size_t at = plist.find("PluginFactory</string>");
    ASSERT_NE(std::string::npos, at);
    plist.replace(at, strlen("PluginFactory"), "PluginFactoryMissing");
    WriteWholeFile(folder + "/Contents/Info.plist", plist);
}

void RemoveBundle(const std::string &folder, const std::string &)
{
    fs::remove_all(folder);
}

class BrokenBundleTest : public HostTest, public ::testing::WithParamInterface<BrokenBundleCase> {};

TEST_P(BrokenBundleTest, IsReportedByNameAndTheOthersLoad)
{
    const BrokenBundleCase &c = GetParam();
    std::string root = CopyStagedRoot();
    c.breakIt(root + "/Library/Printers/Orvane/X7700/PDEs/" + c.bundle + ".plugin", c.bundle);

    HostOptions options = DemoOptions();
    options.root = root;
    HostRun run = Run(options, "panes\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    // The space after the name makes it match as a whole word.
    EXPECT_NE(std::string::npos, run.err.find(std::string("bundle ") + c.bundle + " ")) << run.err;

    std::vector<std::string> expected = kAllPanes;
    // The case's bundle must be one of kAllPanes, since erasing end() is undefined. For "Tray" the
    // expected rest is Output, Finishing, Vividry, still in order.
    expected.erase(std::find(expected.begin(), expected.end(), c.bundle));
    EXPECT_EQ(expected, PaneNames(run));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenBundleTest,
                         ::testing::Values(BrokenBundleCase{"NoExecutable", "Tray", RemoveExecutable},
                                           BrokenBundleCase{"BrokenInfoPlist", "Vividry", BreakInfoPlist},
                                           BrokenBundleCase{"NoFactoryFunction", "Finishing", RemoveFactoryName},
                                           BrokenBundleCase{"NoBundle", "Output", RemoveBundle}),
                         [](const ::testing::TestParamInfo<BrokenBundleCase> &info) { return info.param.name; });

/* A change to the sample driver's files that leaves some panes out. */
struct DriverCase {
    const char *name;
    const char *file; /* under the root */
    // Must match the file byte for byte, tabs and newlines included. The first match is the one
    // replaced.
    const char *from;
    const char *to;
    // The panes still expected, in display order; empty when none is left.
    std::vector<std::string> panes;
};

class DriverCaseTest : public HostTest, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DriverCaseTest, InitializeFailureShowsNoPane)
{
    const DriverCase &c = GetParam();
    std::string root = CopyStagedRoot();
    std::string path = root + c.file;
    std::string text = ReadWholeFile(path);
    size_t at = text.find(c.from);
    // Without this stop, a sample file whose wording has changed would run unedited and the case
    // would no longer test its change.
    ASSERT_NE(std::string::npos, at) << c.from;
    text.replace(at, strlen(c.from), c.to);
    WriteWholeFile(path, text);

    HostOptions options = DemoOptions();
    options.root = root;
    HostRun run = Run(options, "panes\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_EQ(c.panes, PaneNames(run)) << run.err;
    for (const std::string &pane : kAllPanes) {
        bool shown = std::find(c.panes.begin(), c.panes.end(), pane) != c.panes.end();
        std::string report = "bundle " + pane + " shows no pane: Initialize failed with -9530";
        // Comparing two truth values checks both directions: a pane left out must have its report,
        // and a pane that is shown must not. In EnableFalse, Tray needs the line and Output must
        // not have it.
        EXPECT_EQ(!shown, run.err.find(report) != std::string::npos) << pane << "\n" << run.err;
    }
}

const char kCustomize[] = "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";

// The Enable edits start at the pane's own key, because several panes have the same Enable lines
// and the first match would otherwise hit the wrong one. EnableString shows that a string YES does
// not count as true, so Output drops out. The changed ModelName affects the whole driver, so its
// list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverCaseTest,
    ::testing::Values(
        DriverCase{"EnableFalse", kCustomize, "<key>Tray</key>\n\t<dict>\n\t\t<key>Enable</key>\n\t\t<true/>",
                   "<key>Tray</key>\n\t<dict>\n\t\t<key>Enable</key>\n\t\t<false/>",
                   {"Output", "Finishing", "Vividry"}},
        DriverCase{"EnableString", kCustomize,
                   "<key>Output</key>\n\t<dict>\n\t\t<key>Enable</key>\n\t\t<true/>",
                   "<key>Output</key>\n\t<dict>\n\t\t<key>Enable</key>\n\t\t<string>YES</string>",
                   {"Finishing", "Vividry", "Tray"}},
        DriverCase{"ModelNameSuffix", "/etc/cups/ppd/X7700.ppd", "*ModelName: \"Orvane Veltra X7700\"",
                   "*ModelName: \"Orvane Veltra X7700 Plus\"", {}}),
    [](const ::testing::TestParamInfo<DriverCase> &info) { return info.param.name; });

TEST_F(HostTest, BundlePathsStayInsideTheRoot)
{
    std::string ppd = root_.path() + "/paths.ppd";
    WriteWholeFile(ppd, "*PPD-Adobe: \"4.3\"\n"
                        "*FormatVersion: \"4.3\"\n"
                        "*FileVersion: \"1.0\"\n"
                        "*LanguageVersion: English\n"
                        "*LanguageEncoding: ISOLatin1\n"
                        "*PCFileName: \"PATHS.PPD\"\n"
                        "*Manufacturer: \"Orvane\"\n"
                        "*Product: \"(Test)\"\n"
                        "*ModelName: \"Test\"\n"
                        "*NickName: \"Test\"\n"
                        "*APDialogExtension: \"/Library/Printers/A.plugin\"\n"
                        "*APDialogExtension: \"/Library/../../../usr/lib/B.plugin\"\n"
                        "*APDialogExtension: \"Library/Printers/C.plugin\"\n"
                        "*APDialogExtension: \"/Library/Printers/..\"\n"
                        "*APDialogExtension: \"/Library/Printers/..D.plugin\"\n"
                        "*OpenUI *PageSize: PickOne\n"
                        "*DefaultPageSize: A4\n"
                        "*PageSize A4: \"\"\n"
                        "*CloseUI: *PageSize\n");
    // The test never creates this folder; the expected paths are simply the PPD's paths with this
    // root in front.
    setenv("PDE_ROOT", "/scratch-root", 1);
    std::string error;
    std::vector<std::string> paths = HostBundlePathsFromPPD(ppd, &error);
    EXPECT_EQ("", error);
    // B climbs out through its ".." parts, C is not absolute, and the fourth path ends in a ".."
    // part. "..D.plugin" stays because it is an ordinary name that begins with two dots, so the
    // check has to look at whole path parts and not search for "..".
    EXPECT_EQ((std::vector<std::string>{"/scratch-root/Library/Printers/A.plugin",
                                        "/scratch-root/Library/Printers/..D.plugin"}),
              paths);

    // The same error string was empty after the first call, so the file name found in it next
    // comes from this call.
    EXPECT_TRUE(HostBundlePathsFromPPD(root_.path() + "/missing.ppd", &error).empty());
    EXPECT_NE(std::string::npos, error.find("missing.ppd"));
}

/* A FIFO at the PPD path is refused at once instead of blocking the dialog's start. */
TEST_F(HostTest, APPDThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    std::string fifo = root_.path() + "/fifo.ppd";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Opening a FIFO for reading normally waits for a writer, and none comes here. RunBounded
    // keeps such a wait from hanging the whole test program. Both functions that read the PPD are
    // tried, the path list and the model text.
    EXPECT_EQ(BoundedResult::Passed, RunBounded(20, [&] {
                  std::string error;
                  bool refused = HostBundlePathsFromPPD(fifo, &error).empty() &&
                                 error.find("not a regular file") != std::string::npos;
                  return refused && HostPPDModelText(fifo).empty();
              }));
}

} // namespace
