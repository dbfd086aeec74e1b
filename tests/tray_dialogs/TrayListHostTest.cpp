/*
 * TrayListHostTest.cpp - the tray-list dialog through the print dialog with the test SNMP
 * agent: which trays it lists, reading them from the printer, a printer that stops
 * answering, the rule file's media-type rules per tray, Cancel and the keep-list box.
 */
#include "../host/HostTestSupport.h"
#include "SnmpAgent.h"
#include "SnmpAgentTrays.h"

#include <algorithm>
#include <functional>
#include <streambuf>

namespace {

#define kUserFile "/Kestrova.printers.X7700.X7700.plist"

/* The row lines of the tray list ('QVTr' 3000) where it was last shown. */
std::vector<std::string> ListRows(const HostRun &run)
{
    std::vector<std::string> rows;
    bool inside = false;
    for (const std::string &line : run.Lines()) {
        if (line.compare(0, 15, "QVTr 3000 datb ") == 0) {
            rows.clear();
            inside = true;
        } else if (inside && line.compare(0, 6, "  row ") == 0) {
            rows.push_back(line);
        } else {
            inside = false;
        }
    }
    return rows;
}

/* The last `show` line of a Tray control, "" when none. */
std::string ShowLine(const HostRun &run, int id)
{
    std::string prefix = "QVTr " + std::to_string(id) + " ";
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found = line;
    return found;
}

/* Hands a script to the host one line at a time and calls before(n) before line n is read,
 * so that a test can change the world between two of a person's actions. */
class LineByLine : public std::streambuf {
public:
    LineByLine(std::vector<std::string> lines, std::function<void(size_t)> before)
        : lines_(std::move(lines)), before_(std::move(before)) {}

protected:
    int_type underflow() override
    {
        if (next_ >= lines_.size())
            return traits_type::eof();
        before_(next_);
        current_ = lines_[next_++] + "\n";
        setg(&current_[0], &current_[0], &current_[0] + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    std::function<void(size_t)> before_;
    std::string current_;
    size_t next_ = 0;
};

class TrayListHostTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        SnmpAgent::IsolateClientState();
    }
    void TearDown() override
    {
        agent_.Stop();
        HostTest::TearDown();
    }

    /* Serves trays 1-6 (status 0, the given media-type codes, -1 for none) and starts. */
    ::testing::AssertionResult StartAgent(const std::vector<int> &mediaTypes)
    {
        for (int index = 1; index <= 6; index++) {
            SnmpAgentTray tray;
            tray.index = index;
            tray.mediaType = index - 1 < (int)mediaTypes.size() ? mediaTypes[index - 1] : -1;
            if (!SnmpAgentServeTray(agent_, tray))
                return ::testing::AssertionFailure() << "cannot serve tray " << index;
        }
        if (!agent_.Start())
            return ::testing::AssertionFailure() << agent_.LastError();
        return ::testing::AssertionSuccess();
    }

    /* The demo on a copy of the staged root whose PPD is edited, asking the agent. */
    HostOptions Options(const std::string &fromPPD = "", const std::string &toPPD = "")
    {
        HostOptions options = DemoOptions();
        options.root = CopyStagedRoot();
        if (!fromPPD.empty()) {
            std::string path = options.root + "/etc/cups/ppd/X7700.ppd";
            std::string text = ReadWholeFile(path);
            size_t at = text.find(fromPPD);
            EXPECT_NE(std::string::npos, at) << fromPPD;
            if (at != std::string::npos)
                text.replace(at, fromPPD.size(), toPPD);
            WriteWholeFile(path, text);
        }
        if (agent_.IsRunning())
            options.deviceURI = agent_.DeviceURI("X7700");
        return options;
    }

    /* Runs the lines one at a time, calling before(n) before line n is read. */
    HostRun RunLines(HostOptions options, const std::vector<std::string> &script,
                     const std::function<void(size_t)> &before)
    {
        HostRun run;
        std::ostringstream out, err;
        HostApplyEnvironment(options);
        {
            HostDialog dialog(options, out, err);
            run.opened = dialog.Open();
            if (run.opened) {
                LineByLine lines(script, before);
                std::istream in(&lines);
                run.ok = dialog.RunCommands(in, "script");
            }
            dialog.Close();
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    /* The enabled states of the items of a Tray popup of the front window. */
    static std::vector<bool> Items(SInt32 id)
    {
        std::vector<bool> items;
        ControlRef popup = PlatformFindControl('QVTr', id);
        MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
        for (MenuItemIndex item = 1; menu != NULL && item <= CountMenuItems(menu); item++)
            items.push_back(IsMenuItemEnabled(menu, item));
        return items;
    }

    SnmpAgent agent_;
};

/* Four trays installed, "Tray4" forbidden by the installed options: the main pane's popup greys
 * it, so the list shows trays 1, 2, 3, 5 and the bypass tray. */
TEST_F(TrayListHostTest, ListsOnlyTheTraysThePaneAllows)
{
    ASSERT_TRUE(StartAgent({}));
    HostOptions options = Options("*DefaultPaperTrays: Two\n",
                                  "*DefaultPaperTrays: Four\n*UIConstraints: *PaperTrays Four *QVInputSlot Tray4\n");
    HostRun run = Run(options, "pane Tray\nclick QVTr 1005\nshow\nclick QVTr 3901\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> rows = ListRows(run);
    const std::vector<std::string> expected = {"  row 1 - \"Tray 1\" \"Plain Paper\"", "  row 2 - \"Tray 2\" \"Plain Paper\"",
                                               "  row 3 - \"Tray 3\" \"Plain Paper\"", "  row 5 - \"Tray 5\" \"Plain Paper\"",
                                               "  row 6 - \"Bypass Tray\" \"Plain Paper\""};
    EXPECT_EQ(expected, rows) << run.out;
    EXPECT_NE(std::string::npos, ShowLine(run, 3001).find("\"Paper in Tray 1\"")) << run.out;
}

/* Read fills the trays from the printer; OK keeps them and the pane shows Tray1's type. */
TEST_F(TrayListHostTest, ReadFillsTheTraysFromThePrinter)
{
    ASSERT_TRUE(StartAgent({4, 2}));
    HostOptions options = Options();
    HostRun run = Run(options, "pane Tray\n"
                               "click QVTr 1005\n"
                               "click QVTr 3003\n"
                               "show\n"
                               "answer 1\n"
                               "show\n"
                               "click QVTr 3902\n"
                               "choose QVTr 1002 2\n"
                               "show\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    std::vector<std::string> rows = ListRows(run);
    ASSERT_EQ(3u, rows.size()) << run.out;
    EXPECT_EQ("  row 1 - \"Tray 1\" \"Thick Paper\"", rows[0]);
    EXPECT_EQ("  row 2 - \"Tray 2\" \"Recycled Paper\"", rows[1]);
    EXPECT_EQ("  row 6 - \"Bypass Tray\" \"Plain Paper\"", rows[2]) << "nothing readable: unchanged";
    EXPECT_NE(std::string::npos, run.out.find("The paper of some trays could not be read")) << run.out;
    std::string media = ShowLine(run, 1004);
    EXPECT_NE(std::string::npos, media.find("\"Thick Paper\"")) << media;
}

/* The printer stops answering after the dialog opened: Read gives the connection alert once
 * and stays greyed for the rest of the dialog. */
TEST_F(TrayListHostTest, PrinterGoneGivesOneConnectionAlert)
{
    ASSERT_TRUE(StartAgent({4, 2}));
    HostOptions options = Options();
    HostRun run = RunLines(options,
                           {"pane Tray", "click QVTr 1005", "show", "click QVTr 3003", "show", "answer 1", "show",
                            "click QVTr 3901"},
                           [&](size_t n) {
                               if (n == 3)
                                   agent_.Stop();
                           });
    ASSERT_TRUE(run.ok) << run.err << run.out;
    std::vector<std::string> reads;
    for (const std::string &line : run.Lines())
        if (line.rfind("QVTr 3003 push ", 0) == 0)
            reads.push_back(line);
    ASSERT_EQ(2u, reads.size()) << run.out;
    EXPECT_NE(std::string::npos, reads[0].find(" 1 1 \"Read from Printer\"")) << "allowed at opening: " << reads[0];
    EXPECT_NE(std::string::npos, reads[1].find(" 0 1 \"Read from Printer\"")) << reads[1];
    size_t first = run.out.find("The printer does not answer");
    EXPECT_NE(std::string::npos, first) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("The printer does not answer", first + 1)) << "once";
    EXPECT_EQ(std::string::npos, run.out.find("could not be read")) << "no setting alert after it";
}

/* The sample rule file: Tray2 takes no envelopes, only the bypass tray takes labels. Selecting
 * a tray in the list greys its forbidden media types; selecting another gives them back. */
TEST_F(TrayListHostTest, RulesGreyTheMediaTypesTheSelectedTrayCannotTake)
{
    std::vector<bool> tray2, tray1, bypass;
    HostRun run = RunLines(Options(),
                           {"pane Tray", "click QVTr 1005", "select QVTr 3000 2", "select QVTr 3000 1",
                            "select QVTr 3000 6", "click QVTr 3901"},
                           [&](size_t n) {
                               if (n == 3)
                                   tray2 = Items(3012);
                               if (n == 4)
                                   tray1 = Items(3012);
                               if (n == 5)
                                   bypass = Items(3012);
                           });
    ASSERT_TRUE(run.ok) << run.err;
    /* Plain, Recycled, Thin, Thick, Transparency, Labels, Envelope */
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, false, false}), tray2);
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, false, true}), tray1);
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, true, true}), bypass);
}

/* A tray whose kept paper the rule now forbids: selecting it moves the popup to the first
 * enabled choice, and the tray itself takes it, so OK does not keep the forbidden one. */
TEST_F(TrayListHostTest, ForbiddenPaperOfTheSelectedTrayMovesToAnAllowedOne)
{
    WriteWholeFile(UserPrefs() + kUserFile,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>TrayListSaveConfig</key><string>True</string><key>TrayListSetting</key><dict>"
                   "<key>Tray2</key><dict><key>MediaType</key><string>Envelope</string></dict></dict>"
                   "</dict></plist>");
    HostRun run = Run(Options(), "pane Tray\nclick QVTr 1005\nselect QVTr 3000 2\nshow\nclick QVTr 3902\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ShowLine(run, 3012).find("\"Plain Paper\"")) << run.out;
    std::vector<std::string> rows = ListRows(run);
    ASSERT_EQ(3u, rows.size()) << run.out;
    EXPECT_EQ("  row 2 - \"Tray 2\" \"Plain Paper\"", rows[1]);
    std::string user = ReadWholeFile(UserPrefs() + kUserFile);
    EXPECT_EQ(std::string::npos, user.find("Envelope")) << user;
}

/* Cancel puts every tray back as it was at opening. */
TEST_F(TrayListHostTest, CancelRestoresEveryTray)
{
    HostRun run = Run(Options(), "pane Tray\n"
                                 "click QVTr 1005\n"
                                 "choose QVTr 3012 4\n"
                                 "select QVTr 3000 2\n"
                                 "choose QVTr 3012 2\n"
                                 "show\n"
                                 "click QVTr 3901\n"
                                 "click QVTr 1005\n"
                                 "show\n"
                                 "click QVTr 3901\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("  row 2 - \"Tray 2\" \"Recycled Paper\"")) << run.out;
    std::vector<std::string> rows = ListRows(run);
    ASSERT_EQ(3u, rows.size()) << run.out;
    EXPECT_EQ("  row 1 - \"Tray 1\" \"Plain Paper\"", rows[0]);
    EXPECT_EQ("  row 2 - \"Tray 2\" \"Plain Paper\"", rows[1]);
}

/* The keep-list box off and OK: the user file no longer holds the tray list. */
TEST_F(TrayListHostTest, KeepBoxOffRemovesTheListFromTheUserFile)
{
    WriteWholeFile(UserPrefs() + kUserFile,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>TrayListSaveConfig</key><string>True</string><key>TrayListSetting</key><dict>"
                   "<key>Tray2</key><dict><key>MediaType</key><string>Thick</string></dict></dict>"
                   "</dict></plist>");
    HostRun run = Run(Options(), "pane Tray\nclick QVTr 1005\ncheck QVTr 3004 0\nclick QVTr 3902\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string user = ReadWholeFile(UserPrefs() + kUserFile);
    EXPECT_EQ(std::string::npos, user.find("<key>TrayListSetting</key>")) << user;
    EXPECT_NE(std::string::npos, user.find("<key>TrayListSaveConfig</key>\n\t<string>False</string>")) << user;
}

/* The 2M pane's paper-type dialog sets the paper of "Auto": the job's entry of the detail list
 * shows it after OK, and Cancel leaves it. */
TEST_F(TrayListHostTest, PaperTypeDialogSetsThePaperOfAuto)
{
    HostOptions options = Options();
    std::string path = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    std::string text = ReadWholeFile(path);
    size_t tray = text.find("<key>Tray</key>");
    for (int i = 0; i < 2; i++) {
        size_t at = text.find("<string>1M</string>", tray);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, 19, "<string>2M</string>");
    }
    WriteWholeFile(path, text);
    HostRun run = Run(options, "pane Tray\n"
                               "click QVTr 1003\n"
                               "choose QVTr 3003 4\n"
                               "choose QVTr 3005 3\n"
                               "click QVTr 3902\n"
                               "click QVTr 1003\n"
                               "choose QVTr 3003 2\n"
                               "click QVTr 3901\n"
                               "choose QVCo 1100 2\n"
                               "show\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("  row 1 - \"Paper Source: Auto Select\"\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("  row 3 - \"        Thick Paper\"\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("  row 5 - \"        Blue\"\n")) << run.out;
}

} // namespace
