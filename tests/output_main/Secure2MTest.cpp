/*
 * Secure2MTest.cpp - the Secure2M dialog by secure-print mode: the plan of its opening as a
 * table, and the print-time pop-up of the administrator's through pdehost (empty password,
 * hidden keep-settings box, the hint with its picture, the user file unchanged).
 */
#include "../host/HostTestSupport.h"

#include "OutputStates.h"

namespace {

// Checks the mode-to-plan function by direct calls and then the visible dialog in scripted host
// runs. The host tests share one fixture whose argument sets the situation: the same entries go
// into the incoming ticket and the administrator file, and a patched copy of the customisation
// file selects the 2M dialog. The assertions compare exact text of the lines that show prints,
// where the last two numbers of a control tell whether it is enabled and whether it is visible.
// User preferences a test needs are written before the host starts.
TEST(Secure2MPlanTable, ByMode)
{
    const struct {
        SInt32 mode;
        bool empty, focus, hide;
        const char *hint;
    } rows[] = {{0, false, false, false, NULL},
                {1, false, false, false, NULL},
                {2, true, false, false, NULL},
                {3, false, false, false, "Secure2M_PopupUseSaveHint"},
                {4, true, false, true, "Secure2M_PopupHideSaveHint"},
                {5, true, true, true, "Secure2M_PopupHideSaveHint"}};
    for (const auto &row : rows) {
        Secure2MOpenPlan plan = Secure2MPlan(row.mode);
        SCOPED_TRACE(row.mode);
        // The casts turn a Boolean of any nonzero value into true before it is compared.
        EXPECT_EQ(row.empty, (bool)plan.emptyPassword);
        EXPECT_EQ(row.focus, (bool)plan.focusPassword);
        EXPECT_EQ(row.hide, (bool)plan.hideSaveBox);
        // Compared as strings because comparing the pointers would only compare addresses. NULL
        // becomes "" on both sides, since a std::string cannot be built from NULL.
        EXPECT_EQ(std::string(row.hint ? row.hint : ""), std::string(plan.hintKey ? plan.hintKey : ""));
    }
}

class Secure2MHostTest : public HostTest {
protected:
    // model is raw plist text that is inserted twice without escaping, so it must be well-formed
    // key and value elements.
    HostOptions Options(const std::string &model)
    {
        HostOptions options = DemoOptions();
        options.root = CopyStagedRoot();
        std::string plist = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string text = ReadWholeFile(plist);
        // The long pattern ties the change to the DialogType that follows SecureDoNotShowDialog. A
        // search for "1M" alone could hit the type of another dialog.
        std::string from = "<key>SecureDoNotShowDialog</key>\n\t\t\t<dict>\n\t\t\t\t<key>Default</key>\n\t\t\t\t"
                           "<false/>\n\t\t\t</dict>\n\t\t\t<key>DialogType</key>\n\t\t\t<string>1M";
        size_t at = text.find(from);
        // ASSERT cannot be used in a function that returns a value, so a missing pattern is
        // recorded here and the replacement is guarded separately.
        EXPECT_NE(std::string::npos, at);
        if (at != std::string::npos)
            text.replace(at + from.size() - 2, 2, "2M");
        // Writes to the copied root, so the change stays within this test's run.
        WriteWholeFile(plist, text);
        options.ticketIn = root_.path() + "/in.plist";
        options.ticketOut = root_.path() + "/out.plist";
        WriteWholeFile(options.ticketIn,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Type</key>"
                       "<string>com.apple.print.PrintSettingsTicket</string><key>Items</key><dict><key>Qor5</key>"
                       "<dict><key>X7700</key><dict><key>X7700</key><dict>" +
                           model + "</dict></dict></dict></dict><key>Creators</key><dict/></dict></plist>\n");
        /* The pop-up switches are the administrator's: the settings load takes them from there. */
        WriteAdminFile(options.root, model);
        return options;
    }
};

TEST_F(Secure2MHostTest, AdministratorsPopupAsksThePasswordWithTheHideHint)
{
    std::string prefsPath = UserPrefs() + "/Kestrova.printers.X7700.X7700.plist";
    // The kept-settings flag is on, yet the pop-up must still come up because the administrator's
    // switch asks for it.
    WriteWholeFile(prefsPath, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>SecureSaveConfig</key><true/></dict></plist>\n");
    HostOptions options = Options("<key>PopupSecurePrint</key><string>True</string>");
    std::string picture = root_.path() + "/secure2m.png";
    // show and picture come before the typing, so both catch the pop-up as it opens, with the
    // password still empty.
    HostRun run = Run(options, "pane Output\nprint\nshow\npicture " + picture +
                                   "\ntype QVOu 16002 A1\ntype QVOu 16004 pass1\nclick QVOu 16201\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(" Secure2M\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 16004 eutx 0 0 0 1 1 \"\"")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 16005 cbox 1 0 2 1 0 ")) << run.out; /* hidden */
    EXPECT_NE(std::string::npos,
              run.out.find("QVOu 16101 stxt 0 0 0 1 1 \"Your administrator asks for the secure print password"))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find("printed\n")) << run.out;
    EXPECT_EQ(0, ReadWholeFile(picture).compare(0, 8, "\x89PNG\r\n\x1a\n"));
    std::string prefs = ReadWholeFile(prefsPath);
    // The name is searched without its tags, so a "SecureKey_2" entry would be found as well.
    EXPECT_EQ(std::string::npos, prefs.find("SecureKey")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("SecureName")) << prefs;
}

TEST_F(Secure2MHostTest, OpenedFromThePaneWhileTheAdministratorAsksGreysThePassword)
{
    HostOptions options = Options("<key>PopupSecurePrint</key><string>True</string>");
    // Here the menu choice opens the dialog, not the print command, so the administrator's pop-up
    // is still to come.
    HostRun run = Run(options, "pane Output\nchoose QVOu 1002 2\nshow\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    // The fourth number is 0 and the fifth 1: the password field is shown but disabled.
    EXPECT_NE(std::string::npos, run.out.find("QVOu 16004 eutx 0 0 0 0 1 \"\"")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 16101 stxt 0 0 0 1 0 ")) << run.out; /* no hint */
}

TEST_F(Secure2MHostTest, SecureWithoutTheSwitchAsksAtPrintWithTheUseSaveHint)
{
    // Neither the pop-up switch nor kept user settings are present, so the secure output method
    // alone makes the print ask for the password.
    HostOptions options = Options("<key>OutputMethod</key><string>Secure</string>");
    HostRun run = Run(options, "pane Output\nprint\nshow\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 16101 stxt 0 0 0 1 1 \"Enter the password for this job.")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("nothing printed")) << run.out;
}

} // namespace
