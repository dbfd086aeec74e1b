/*
 * PopupHostTest.cpp - the print-time credential pop-up through pdehost, with the
 * administrator's authentication pop-up switched on in the model dictionary: it comes up at
 * Print, what is typed there goes into the ticket (the password enciphered) and not into the
 * user file, and cancelling it cancels the print.
 */
#include "../host/HostTestSupport.h"

#include "PopupDialog.h"

namespace {

// Each host test sends pdehost a newline-separated script and then judges the run by its output
// and by the files it leaves. The fixture puts the pop-up switch into both the incoming ticket and
// the administrator file of a copied root, so the incoming ticket, the settings load and the host
// agree. The ticket helpers work on plain text and depend on the nesting and indentation of the
// written plist. The last test starts no host and calls the layout and focus functions directly,
// with expected results in tables.
const char *const kUserFileName = "/Kestrova.printers.X7700.X7700.plist";

// The entries are inserted unescaped at Items/Qor5/X7700/X7700, so they must be well-formed key
// and value elements.
std::string TicketWithModel(const std::string &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Type</key><string>com.apple.print.PrintSettingsTicket</string><key>Items</key><dict>"
           "<key>Qor5</key><dict><key>X7700</key><dict><key>X7700</key><dict>" +
           entries + "</dict></dict></dict></dict><key>Creators</key><dict/></dict></plist>\n";
}

std::string ModelValue(const std::string &ticket, const std::string &key)
{
    std::string needle = "<key>" + key + "</key>\n\t\t\t\t\t<string>";
    size_t at = ticket.find(needle);
    if (at == std::string::npos)
        return "<none>";
    at += needle.size();
    return ticket.substr(at, ticket.find('<', at) - at);
}

class PopupTest : public HostTest {
protected:
    HostOptions Options()
    {
        HostOptions options = DemoOptions();
        options.ticketIn = root_.path() + "/in.plist";
        options.ticketOut = root_.path() + "/out.plist";
        WriteWholeFile(options.ticketIn, TicketWithModel("<key>PopupAuthentication</key><string>True</string>"));
        /* The switch is the administrator's: the settings load takes it from the administrator file. */
        options.root = CopyStagedRoot();
        // Must follow the change of options.root, so that the switch lands in the copy the host
        // will run with.
        WriteAdminFile(options.root, "<key>PopupAuthentication</key><string>True</string>");
        return options;
    }
};

TEST_F(PopupTest, CredentialsTypedAtPrintGoIntoTheTicketOnly)
{
    HostOptions options = Options();
    // The print command leaves the pop-up open, so the commands after it act on the pop-up. The
    // second show comes after the typing, and the click confirms.
    HostRun run = Run(options, "pane Output\nprint\nshow\ntype QVOu 13005 alice\ntype QVOu 13007 pw-123\nshow\n"
                               "click QVOu 9201\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(" Popup1M\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 13007 eutx 0 0 0 1 1 \"******\"")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("pw-123")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("printed\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    // The user name is stored as plain hex: a, l, i, c, e are 61, 6C, 69, 63, 65.
    EXPECT_EQ("616C696365", ModelValue(ticket, "UserName")) << ticket;
    std::string key = ModelValue(ticket, "UserKey");
    EXPECT_EQ(32u, key.size()) << ticket;
    EXPECT_NE("<none>", ModelValue(ticket, "UserKey_2"));
    EXPECT_EQ("True", ModelValue(ticket, "QVAuthentication"));
    std::string prefs = ReadWholeFile(UserPrefs() + kUserFileName);
    EXPECT_EQ(std::string::npos, prefs.find("<key>UserName</key>")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("<key>UserKey</key>")) << prefs;
}

TEST_F(PopupTest, CancelledPopupCancelsThePrint)
{
    HostOptions options = Options();
    HostRun run = Run(options, "pane Output\nprint\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("nothing printed")) << run.out;
    // Options only names the output ticket and does not create it, so its absence shows that
    // nothing was written.
    EXPECT_FALSE(fs::exists(options.ticketOut));
}

TEST_F(PopupTest, EmptyPasswordIsRefusedAndTheDialogStays)
{
    HostOptions options = Options();
    // The click comes with no password typed. "answer 1" closes the message, and the escape is
    // then for the pop-up, which is still open.
    HostRun run = Run(options, "pane Output\nprint\nclick QVOu 9201\nshow\nanswer 1\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("\"Enter Password.\"")) << run.out;
    EXPECT_FALSE(fs::exists(options.ticketOut));
}

TEST_F(PopupTest, PictureOfThePopup)
{
    std::string picture = root_.path() + "/popup.png";
    HostRun run = Run(Options(), "pane Output\nprint\ntype QVOu 13007 abc\npicture " + picture + "\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(0, ReadWholeFile(picture).compare(0, 8, "\x89PNG\r\n\x1a\n"));
}

TEST(PopupLayout, CompactionAndFocus)
{
    // Each hidden section gives up its own height plus its gap: 126 + 18 = 144 for the first, 80 +
    // 18 = 98 for the second, 242 for both.
    const struct {
        bool authShown, accountShown;
        SInt16 height;
    } compact[] = {{true, true, 0}, {false, true, 126 + 18}, {true, false, 80 + 18}, {false, false, 126 + 18 + 80 + 18}};
    for (const auto &row : compact)
        EXPECT_EQ(row.height, Popup1MCompactHeight(row.authShown, 126, 18, row.accountShown, 80, 18));
    // 13007 is expected only with all five flags on. Clearing one of the first three gives 13016
    // while both sections are shown, and the last two rows, each with one section missing, give 0.
    const struct {
        bool mainAuth, popupAuth, privateUser, mainSection, popupSection;
        UInt32 focus;
    } focus[] = {{true, true, true, true, true, 13007},  {true, true, false, true, true, 13016},
                 {true, false, true, true, true, 13016}, {false, true, true, true, true, 13016},
                 {true, true, false, true, false, 0},    {false, false, false, false, true, 0}};
    for (const auto &row : focus)
        EXPECT_EQ(row.focus, Popup1MFocusField(row.mainAuth, row.popupAuth, row.privateUser, row.mainSection,
                                               row.popupSection));
}

} // namespace
