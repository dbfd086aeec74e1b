/*
 * TrayPaneTest.cpp - the Tray pane through the print dialog: the job's tray and its paper, the
 * trays the installed options forbid, the detail view, the 2M pane's paper-type button, and
 * what a print writes into the ticket and the user preference file.
 */
#include "../host/HostTestSupport.h"

#include <PrintCore/PrintCore.h>

#include <algorithm>
#include <initializer_list>
#include <regex>

namespace {

#define kUserFile "/Kestrova.printers.X7700.X7700.plist"

/* The value at a path of dictionary keys (borrowed), NULL when a level is missing. */
CFTypeRef ValueAt(CFTypeRef value, std::initializer_list<CFStringRef> keys)
{
    for (CFStringRef key : keys) {
        if (value == NULL || CFGetTypeID(value) != CFDictionaryGetTypeID())
            return NULL;
        value = CFDictionaryGetValue((CFDictionaryRef)value, key);
    }
    return value;
}

std::string Text(CFTypeRef value)
{
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID())
        return "<none>";
    char buffer[512];
    return CFStringGetCString((CFStringRef)value, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<bad>";
}

/* The line of `show` for a Tray control (the last one printed), "" when none. */
std::string ShowLine(const HostRun &run, int id)
{
    std::string prefix = "QVTr " + std::to_string(id) + " ";
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found = line;
    return found;
}

/* The enabled flag of a `show` line ("SIG ID kind value min max enabled visible text"). */
int Enabled(const std::string &line)
{
    std::smatch m;
    static const std::regex pattern("^\\S+ \\S+ \\S+ -?\\d+ -?\\d+ -?\\d+ (\\d) (\\d) ");
    return std::regex_search(line, m, pattern) ? std::stoi(m[1]) : -1;
}

/* The texts of the detail list's rows where it was last shown. */
std::vector<std::string> DetailRows(const HostRun &run)
{
    std::vector<std::string> rows;
    bool inside = false;
    for (const std::string &line : run.Lines()) {
        if (line.compare(0, 15, "QVTr 2001 datb ") == 0) {
            rows.clear();
            inside = true;
        } else if (inside && line.compare(0, 6, "  row ") == 0) {
            rows.push_back(line.substr(line.find('"')));
        } else {
            inside = false;
        }
    }
    return rows;
}

bool Has(const std::vector<std::string> &rows, const std::string &text)
{
    return std::find(rows.begin(), rows.end(), "\"" + text + "\"") != rows.end();
}

class TrayPaneTest : public HostTest {
protected:
    /* Runs the script and calls look with the dialog still open, before it closes. */
    HostRun RunAndLook(HostOptions options, const std::string &script, const std::function<void()> &look)
    {
        HostRun run;
        std::ostringstream out, err;
        HostApplyEnvironment(options);
        {
            HostDialog dialog(options, out, err);
            run.opened = dialog.Open();
            if (run.opened) {
                std::istringstream in(script);
                run.ok = dialog.RunCommands(in, "script");
                look();
            }
            dialog.Close();
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    /* The model dictionary of the ticket a print wrote (owned ticket kept until TearDown). */
    CFTypeRef Model(const std::string &path)
    {
        if (PlatformTicketCreateFromFile(path.c_str(), &ticket_) != noErr)
            return NULL;
        CFTypeRef model = NULL;
        PMTicketGetItem(ticket_, kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &model);
        return ValueAt(model, {CFSTR("X7700"), CFSTR("X7700")});
    }

    /* The user preference file as a dictionary (owned by the test's holder). */
    CFTypeRef UserFile()
    {
        std::string text = ReadWholeFile(UserPrefs() + kUserFile);
        CFDataRef data = CFDataCreate(NULL, (const UInt8 *)text.data(), (CFIndex)text.size());
        if (user_ != NULL)
            CFRelease(user_);
        user_ = CFPropertyListCreateWithData(NULL, data, kCFPropertyListImmutable, NULL, NULL);
        CFRelease(data);
        return user_;
    }

    /* A copy of the staged root whose customisation file chooses another Tray main pane. */
    std::string RootWithMainPane(const std::string &variant)
    {
        std::string root = CopyStagedRoot();
        std::string path = root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string text = ReadWholeFile(path);
        size_t tray = text.find("<key>Tray</key>");
        size_t type = text.find("<string>1M</string>", tray);
        EXPECT_NE(std::string::npos, type);
        text.replace(type, 19, "<string>" + variant + "</string>");
        WriteWholeFile(path, text);
        return root;
    }

    /* A copy of the staged root whose queue has four paper trays installed. */
    std::string RootWithFourTrays()
    {
        std::string root = CopyStagedRoot();
        std::string path = root + "/etc/cups/ppd/X7700.ppd";
        std::string text = ReadWholeFile(path);
        size_t at = text.find("*DefaultPaperTrays: Two");
        EXPECT_NE(std::string::npos, at);
        text.replace(at, 23, "*DefaultPaperTrays: Four");
        WriteWholeFile(path, text);
        return root;
    }

    void TearDown() override
    {
        if (ticket_ != 0)
            PMTicketRelease(ticket_);
        if (user_ != NULL)
            CFRelease(user_);
        HostTest::TearDown();
    }

    PMTicketRef ticket_ = 0;
    CFTypeRef user_ = NULL;
};

/* "Auto": the media-type popup is usable and its choice is Auto's paper; another tray greys
 * it and shows that tray's own paper, kept from the last print in the user file. */
TEST_F(TrayPaneTest, MediaTypeFollowsTheJobsTray)
{
    WriteWholeFile(UserPrefs() + kUserFile,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>TrayListSaveConfig</key><string>True</string><key>TrayListSetting</key><dict>"
                   "<key>Tray1</key><dict><key>MediaType</key><string>Recycled</string></dict></dict>"
                   "</dict></plist>");
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Tray\n"
                               "show\n"
                               "choose QVTr 1004 4\n"
                               "choose QVTr 1002 2\n"
                               "show\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("QVTr 1004 ", 0) == 0; });
    ASSERT_NE(lines.end(), first) << run.out;
    EXPECT_EQ(1, Enabled(*first)) << *first;
    EXPECT_NE(std::string::npos, first->find("\"Plain Paper\"")) << *first;
    std::string media = ShowLine(run, 1004);
    EXPECT_EQ(0, Enabled(media)) << media;
    EXPECT_NE(std::string::npos, media.find("\"Recycled Paper\"")) << media;
    EXPECT_EQ(0, Enabled(ShowLine(run, 1003))) << "the label greys with it";

    CFTypeRef model = Model(options.ticketOut);
    ASSERT_NE(nullptr, model) << ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Tray1", Text(ValueAt(model, {CFSTR("QVInputSlot")})));
    EXPECT_EQ("Recycled", Text(ValueAt(model, {CFSTR("MediaType")})));
    EXPECT_EQ("White", Text(ValueAt(model, {CFSTR("QVMediaColor")})));
    EXPECT_EQ("Thick", Text(ValueAt(model, {CFSTR("TrayListSetting"), CFSTR("Auto"), CFSTR("MediaType")})));
    EXPECT_EQ("Recycled", Text(ValueAt(model, {CFSTR("TrayListSetting"), CFSTR("Tray1"), CFSTR("MediaType")})));

    CFTypeRef user = UserFile();
    EXPECT_EQ("True", Text(ValueAt(user, {CFSTR("TrayListSaveConfig")})));
    EXPECT_EQ("Recycled", Text(ValueAt(user, {CFSTR("TrayListSetting"), CFSTR("Tray1"), CFSTR("MediaType")})));
    EXPECT_EQ(nullptr, ValueAt(user, {CFSTR("TrayListSetting"), CFSTR("Auto")})) << "the job's own tray is not kept";
}

/* Going back to "Auto" makes the media type choosable again; "Auto" takes the paper the popup
 * shows, which is the last tray's. */
TEST_F(TrayPaneTest, BackToAutoEnablesTheMediaType)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Tray\n"
                               "choose QVTr 1004 2\n"
                               "choose QVTr 1002 3\n"
                               "choose QVTr 1002 1\n"
                               "show\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string media = ShowLine(run, 1004);
    EXPECT_EQ(1, Enabled(media)) << media;
    EXPECT_NE(std::string::npos, media.find("\"Plain Paper\"")) << media;
    CFTypeRef model = Model(options.ticketOut);
    EXPECT_EQ("Auto", Text(ValueAt(model, {CFSTR("QVInputSlot")})));
    EXPECT_EQ("Plain", Text(ValueAt(model, {CFSTR("TrayListSetting"), CFSTR("Auto"), CFSTR("MediaType")})));
}

/* With two trays installed the PPD's constraints grey trays 3-5 in the pane's popup, the
 * detail popup greys them too and the detail list leaves them out; with four they are back. */
TEST_F(TrayPaneTest, TraysTheInstalledOptionsForbidAreGreyedAndNotListed)
{
    struct Case {
        const char *name;
        bool four;
    };
    for (Case c : {Case{"TwoTrays", false}, Case{"FourTrays", true}}) {
        HostOptions options = DemoOptions();
        if (c.four)
            options.root = RootWithFourTrays();
        std::vector<bool> paneItems, detailItems;
        HostRun run = RunAndLook(options, "pane Tray\nchoose QVCo 1100 2\nshow\n", [&] {
            for (SInt32 id : {1002, 2002}) {
                ControlRef popup = PlatformFindControl('QVTr', id);
                MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
                for (MenuItemIndex item = 1; menu != NULL && item <= CountMenuItems(menu); item++)
                    (id == 1002 ? paneItems : detailItems).push_back(IsMenuItemEnabled(menu, item));
            }
        });
        ASSERT_TRUE(run.ok) << c.name << run.err;
        const std::vector<bool> expected = c.four ? std::vector<bool>(7, true)
                                                  : std::vector<bool>{true, true, true, false, false, false, true};
        EXPECT_EQ(expected, paneItems) << c.name;
        EXPECT_EQ(expected, detailItems) << c.name;
        std::vector<std::string> rows = DetailRows(run);
        EXPECT_TRUE(Has(rows, "Tray 1")) << c.name << run.out;
        EXPECT_TRUE(Has(rows, "Tray 2")) << c.name;
        EXPECT_TRUE(Has(rows, "Bypass Tray")) << c.name;
        EXPECT_EQ(c.four, Has(rows, "Tray 3")) << c.name;
        EXPECT_EQ(c.four, Has(rows, "Tray 5")) << c.name;
        EXPECT_FALSE(Has(rows, "Auto Select")) << c.name << ": the 1M list never shows the job's entry";
        EXPECT_EQ(c.four ? 6u * 10u : 3u * 10u, rows.size()) << c.name;
    }
}

/* The detail list shows each tray's paper as the model dictionary has it. */
TEST_F(TrayPaneTest, DetailListShowsEachTraysPaper)
{
    WriteWholeFile(UserPrefs() + kUserFile,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>TrayListSaveConfig</key><string>True</string><key>TrayListSetting</key><dict>"
                   "<key>Tray2</key><dict><key>MediaType</key><string>Labels</string>"
                   "<key>QVMediaColor</key><string>Pink</string><key>QVMediaWeight</key><string>Heavy2</string>"
                   "</dict></dict></dict></plist>");
    HostRun run = Run(DemoOptions(), "pane Tray\nchoose QVCo 1100 2\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> rows = DetailRows(run);
    auto tray2 = std::find(rows.begin(), rows.end(), "\"Tray 2\"");
    ASSERT_NE(rows.end(), tray2) << run.out;
    const std::vector<std::string> expected = {"\"Tray 2\"",
                                               "\"    Paper Type:\"",
                                               "\"        Labels\"",
                                               "\"    Paper Colour:\"",
                                               "\"        Pink\"",
                                               "\"    Prepunched Paper:\"",
                                               "\"        Off\"",
                                               "\"    Paper Weight:\"",
                                               "\"        Heavy 2 (164-220 g/m2)\"",
                                               "\"----------------\""};
    ASSERT_GE(rows.end() - tray2, 10);
    EXPECT_EQ(expected, std::vector<std::string>(tray2, tray2 + 10));
}

/* The 2M pane: the paper-type button sets the paper of "Auto" only, so the built-in rule
 * greys it for every other tray; its detail list shows the job's entry while the tray is
 * "Auto". */
TEST_F(TrayPaneTest, TwoMPaneGreysThePaperTypeButtonButForAuto)
{
    HostOptions options = DemoOptions();
    options.root = RootWithMainPane("2M");
    HostRun run = Run(options, "pane Tray\n"
                               "choose QVCo 1100 2\n"
                               "show\n"
                               "choose QVTr 1002 7\n"
                               "show\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    std::vector<std::string> button;
    for (const std::string &line : lines)
        if (line.rfind("QVTr 1003 push ", 0) == 0)
            button.push_back(line);
    ASSERT_EQ(2u, button.size()) << run.out;
    EXPECT_EQ(1, Enabled(button[0])) << "Auto: " << button[0];
    EXPECT_EQ(0, Enabled(button[1])) << "Manual: " << button[1];
    EXPECT_EQ(1, Enabled(ShowLine(run, 1004))) << "the tray-list button stays";
    std::vector<std::string> rows = DetailRows(run);
    EXPECT_FALSE(Has(rows, "Paper Source: Auto Select")) << "the job's tray is no longer Auto";
    size_t firstShow = run.out.find("QVTr 2001 datb");
    ASSERT_NE(std::string::npos, firstShow);
    EXPECT_NE(std::string::npos, run.out.find("\"Paper Source: Auto Select\"", firstShow)) << run.out;
}

/* The 1M summary lists the current tray's paper right after the tray. */
TEST_F(TrayPaneTest, SummaryListsTheCurrentTraysPaper)
{
    HostRun run = Run(DemoOptions(), "pane Tray\nchoose QVTr 1004 4\nsummary\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    auto tray = std::find(lines.begin(), lines.end(), "Paper Source\tAuto Select");
    ASSERT_NE(lines.end(), tray) << run.out;
    ASSERT_GE(lines.end() - tray, 6);
    EXPECT_EQ("    Paper Type\tThick Paper", tray[1]);
    EXPECT_EQ("    Paper Colour\tWhite", tray[2]);
    EXPECT_EQ("    Prepunched Paper\tOff", tray[3]);
    EXPECT_EQ("    Paper Weight\tNormal (64-90 g/m2)", tray[4]);
    EXPECT_EQ("Output Tray\tAuto Select", tray[5]);
}

/* The 1P pane keeps tray and media type as plain settings with back-side printing and tray
 * switching; it keeps no tray list. */
TEST_F(TrayPaneTest, OnePPaneStoresPlainSettings)
{
    HostOptions options = DemoOptions();
    options.root = RootWithMainPane("1P");
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Tray\n"
                               "choose QVTr 1002 3\n"
                               "choose QVTr 1004 3\n"
                               "check QVTr 1005 1\n"
                               "check QVTr 1006 0\n"
                               "show\n"
                               "summary\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(1, Enabled(ShowLine(run, 1004))) << "no coupling with the tray";
    CFTypeRef model = Model(options.ticketOut);
    ASSERT_NE(nullptr, model) << ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Tray2", Text(ValueAt(model, {CFSTR("QVInputSlot")})));
    EXPECT_EQ("Thin", Text(ValueAt(model, {CFSTR("MediaType")})));
    EXPECT_EQ("True", Text(ValueAt(model, {CFSTR("PrintBackside")})));
    EXPECT_EQ("False", Text(ValueAt(model, {CFSTR("TrayChain")})));
    EXPECT_EQ(nullptr, ValueAt(model, {CFSTR("TrayListSetting")}));
    std::vector<std::string> lines = run.Lines();
    for (const char *line : {"Paper Source\tTray 2", "Paper Type\tThin Paper", "Print on Back Side\tOn",
                             "Tray Switching\tOff"})
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << line << "\n" << run.out;
}

} // namespace
