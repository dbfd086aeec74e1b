/*
 * OutputChoiceHostTest.cpp - what a change on the Output pane does, as tables through
 * pdehost: the choice x whether its group has a dialog x whether the dialog keeps its
 * settings x how the dialog ends; the forced states of the authentication and account-track
 * boxes under the administrator's switches; where the keep-settings boxes take their values.
 */
#include "../host/HostTestSupport.h"

#include <regex>

namespace {

const char *const kUserFileName = "/Kestrova.printers.X7700.X7700.plist";
const char *const kPlistPath = "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";

std::string LineStarting(const HostRun &run, const std::string &prefix)
{
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            found = line;
    return found;
}

std::string UserFile(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

/* The copied root's customisation file with one group dictionary's text replaced. */
void EditPlist(const std::string &root, const std::string &from, const std::string &to)
{
    std::string text = ReadWholeFile(root + kPlistPath);
    size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    WriteWholeFile(root + kPlistPath, text);
}

/* A print-settings ticket whose model dictionary holds the entries. */
std::string TicketWithModel(const std::string &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Type</key><string>com.apple.print.PrintSettingsTicket</string><key>Items</key><dict>"
           "<key>Qor5</key><dict><key>X7700</key><dict><key>X7700</key><dict>" +
           entries + "</dict></dict></dict></dict><key>Creators</key><dict/></dict></plist>\n";
}

struct ChoiceCase {
    const char *name;
    bool dialogPresent;   /* the "StoreInBox" group has a dialog */
    bool saved;           /* the user file keeps the box dialog's settings and hides it */
    const char *script;   /* after "pane Output" */
    bool windowShown;
    const char *popup;    /* the 1002 line's start after the script */
    const char *stored;   /* the model dictionary's "OutputMethod" in the ticket */
};

class ChoiceTest : public HostTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, OpensTheDialogOrStores)
{
    const ChoiceCase &c = GetParam();
    HostOptions options = DemoOptions();
    if (!c.dialogPresent) {
        options.root = CopyStagedRoot();
        EditPlist(options.root, "<key>StoreInBox</key>\n\t\t<dict>\n\t\t\t<key>DialogType</key>\n\t\t\t<string>1M",
                  "<key>StoreInBox</key>\n\t\t<dict>\n\t\t\t<key>DialogType</key>\n\t\t\t<string>None");
    }
    if (c.saved)
        WriteWholeFile(UserPrefs() + kUserFileName,
                       UserFile("<key>BoxSaveConfig</key><true/><key>BoxDoNotShowDialog</key><true/>"));
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, std::string("pane Output\n") + c.script + "show\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(c.windowShown, run.out.find("# window \"Save in User Box\"") != std::string::npos) << run.out;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 1002 ").rfind(c.popup, 0)) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_NE(std::string::npos, ticket.find(std::string("<key>OutputMethod</key>\n\t\t\t\t\t<string>") + c.stored))
        << ticket;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"NoDialogForPrint", true, false, "choose QVOu 1002 5\n", false, "QVOu 1002 popb 5 ", "Wait"},
        ChoiceCase{"DialogOK", true, false, "choose QVOu 1002 3\ntype QVOu 7002 A\ntype QVOu 7004 1\nshow\n"
                   "click QVOu 7201\n", true, "QVOu 1002 popb 3 ", "Store"},
        ChoiceCase{"DialogCancelled", true, false, "choose QVOu 1002 3\nshow\nkey escape\n", true,
                   "QVOu 1002 popb 1 ", "Print"},
        ChoiceCase{"SavedDialogIsSkipped", true, true, "choose QVOu 1002 3\n", false, "QVOu 1002 popb 3 ", "Store"},
        ChoiceCase{"GroupWithoutDialog", false, false, "choose QVOu 1002 4\n", false, "QVOu 1002 popb 4 ",
                   "StorePrint"}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return info.param.name; });

struct ForcedCase {
    const char *name;
    const char *model;
    const char *authentication; /* the 1004 line's value and enabled state */
    const char *accountTrack;
};

class ForcedTest : public HostTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedTest, BoxesFollowTheSwitchesAfterUpdateAndReset)
{
    const ForcedCase &c = GetParam();
    HostOptions options = DemoOptions();
    options.ticketIn = root_.path() + "/in.plist";
    WriteWholeFile(options.ticketIn, TicketWithModel(c.model));
    /* The pop-up switches are the administrator's: every settings load takes them from the
     * queue's administrator file, so the case's values are there too. */
    options.root = CopyStagedRoot();
    WriteAdminFile(options.root, c.model);
    HostRun run = Run(options, "pane Output\nshow\nclick QVCo 1102\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string expectedAuthentication = std::string("QVOu 1004 cbox ") + c.authentication;
    std::string expectedAccount = std::string("QVOu 1005 cbox ") + c.accountTrack;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 1004 ").rfind(expectedAuthentication, 0)) << run.out;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 1005 ").rfind(expectedAccount, 0)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForcedTest,
    ::testing::Values(
        ForcedCase{"NoSwitch", "", "0 0 2 1 ", "0 0 2 1 "},
        ForcedCase{"PopupAuthentication", "<key>PopupAuthentication</key><string>true</string>", "1 0 2 0 ",
                   "0 0 2 1 "},
        ForcedCase{"BothPopups",
                   "<key>PopupAuthentication</key><string>True</string>"
                   "<key>PopupAccountTrack</key><string>TRUE</string>",
                   "1 0 2 0 ", "1 0 2 0 "},
        ForcedCase{"NameServerWins",
                   "<key>NameServerEnable</key><string>True</string>"
                   "<key>PopupAccountTrack</key><string>True</string>",
                   "1 0 2 0 ", "0 0 2 0 "},
        ForcedCase{"NameServerNeedsExactTrue",
                   "<key>NameServerEnable</key><string>true</string>"
                   "<key>PopupAccountTrack</key><string>True</string>",
                   "0 0 2 1 ", "1 0 2 0 "}),
    [](const ::testing::TestParamInfo<ForcedCase> &info) { return info.param.name; });

/* Where the keep-settings box of the box dialog takes its value at opening: the user file,
 * else the customisation default, else off. */
struct KeepCase {
    const char *name;
    bool customDefault;
    const char *userFile;
    const char *boxLine;
};

class KeepTest : public HostTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTest, UserFileThenCustomisationDefault)
{
    const KeepCase &c = GetParam();
    HostOptions options = DemoOptions();
    if (c.customDefault) {
        options.root = CopyStagedRoot();
        EditPlist(options.root, "<key>BoxSaveConfig</key>\n\t\t\t<dict>\n\t\t\t\t<key>Default</key>\n\t\t\t\t<false/>",
                  "<key>BoxSaveConfig</key>\n\t\t\t<dict>\n\t\t\t\t<key>Default</key>\n\t\t\t\t<true/>");
    }
    if (*c.userFile)
        WriteWholeFile(UserPrefs() + kUserFileName, UserFile(c.userFile));
    HostRun run = Run(options, "pane Output\nchoose QVOu 1002 3\nshow\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 7005 ").rfind(c.boxLine, 0)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTest,
    ::testing::Values(KeepCase{"Neither", false, "", "QVOu 7005 cbox 0 "},
                      KeepCase{"CustomisationDefault", true, "", "QVOu 7005 cbox 1 "},
                      KeepCase{"UserFileWinsOff", true, "<key>BoxSaveConfig</key><false/>", "QVOu 7005 cbox 0 "},
                      KeepCase{"UserFileWinsOn", false, "<key>BoxSaveConfig</key><true/>", "QVOu 7005 cbox 1 "}),
    [](const ::testing::TestParamInfo<KeepCase> &info) { return info.param.name; });

} // namespace
