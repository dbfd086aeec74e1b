/*
 * OutputPaneHostTest.cpp - the Output pane as a person uses it through pdehost: its controls
 * with their PPD values, the box dialog behind "Store" (cancel, OK, checks, kept settings),
 * the ticket after printing, the summary order and the pictures.
 */
#include "../host/HostTestSupport.h"

#include <algorithm>
#include <cstdint>

namespace {

// The leading slash joins the name straight onto UserPrefs(), so a caller adds no separator of its
// own.
const char *const kUserFile = "/Kestrova.printers.X7700.X7700.plist";

/* The line of the show output that starts with prefix, "" when none. */
std::string LineStarting(const HostRun &run, const std::string &prefix)
{
    // The scan stops at the first match in the order Lines() gives, so after several show commands
    // an earlier listing hides a later one with the same prefix. Callers end an id with a space,
    // as in "QVOu 1002 ", so that a longer number cannot match.
    for (const std::string &line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            return line;
    return "";
}

/* The hex text of a UTF-8 string, as the value codec stores a text that is not a secret. */
std::string Hex(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned because a plain char may be negative from 0x80 up, and the
    // shifted value would then index before digits. Each byte gives two upper-case digits, high
    // half first: "42" becomes "3432".
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

/* The ticket's model dictionary entry for key as "<key>K</key>\n\t...<string>V</string>". */
bool TicketHas(const std::string &ticket, const std::string &key, const std::string &value)
{
    // The five tabs are part of the match, so a change in the ticket's nesting depth breaks each
    // caller. The closing tag makes the value match whole: looking for "Store" does not accept
    // "StorePrint". A missing key and a different value both give false.
    std::string needle = "<key>" + key + "</key>\n\t\t\t\t\t<string>" + value + "</string>";
    return ticket.find(needle) != std::string::npos;
}

// WithTicket() and Ticket() must name the same file under root_. Ticket() has something to read
// only after a run that was given WithTicket() and whose script printed.
class OutputPaneTest : public HostTest {
protected:
    HostOptions WithTicket()
    {
        HostOptions options = DemoOptions();
        options.ticketOut = root_.path() + "/out.plist";
        return options;
    }
    std::string Ticket() { return ReadWholeFile(root_.path() + "/out.plist"); }
};

TEST_F(OutputPaneTest, ShowListsThePaneControlsWithTheirPPDValues)
{
    HostRun run = Run(DemoOptions(), "pane Output\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    // These two lines are compared to the end, title included, so a change in the number of
    // choices or in the enabled state shows up here as well as a change of value.
    EXPECT_EQ("QVOu 1002 popb 1 1 6 1 1 \"Print\"", LineStarting(run, "QVOu 1002 ")) << run.out;
    EXPECT_EQ("QVOu 1007 cbox 1 0 2 1 1 \"Collate\"", LineStarting(run, "QVOu 1007 ")) << run.out;
    // For these four boxes the prefix ends after the value, so the test demands that each is
    // listed and off but leaves the rest of its line open.
    for (const char *id : {"QVOu 1003 cbox 0 ", "QVOu 1004 cbox 0 ", "QVOu 1005 cbox 0 ", "QVOu 1006 cbox 0 "})
        EXPECT_NE("", LineStarting(run, id)) << id << "\n" << run.out;
}

TEST_F(OutputPaneTest, CancelledBoxDialogPutsThePopupBackAndStoresNothing)
{
    // A name is typed before the cancel button 7202 is clicked, so the test covers discarding text
    // already entered and not just closing an untouched dialog. Printing afterwards shows which
    // values survive into the ticket.
    HostRun run = Run(WithTicket(), "pane Output\nchoose QVOu 1002 3\nshow\ntype QVOu 7002 Minutes\n"
                                    "click QVOu 7202\nshow\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("# window \"Save in User Box\" Box1M")) << run.out;
    EXPECT_EQ("QVOu 1002 popb 1 1 6 1 1 \"Print\"", LineStarting(run, "QVOu 1002 ")) << run.out;
    std::string ticket = Ticket();
    EXPECT_TRUE(TicketHas(ticket, "OutputMethod", "Print")) << ticket;
    EXPECT_FALSE(TicketHas(ticket, "BoxName", Hex("Minutes"))) << ticket;
}

TEST_F(OutputPaneTest, BoxNameAndNumberReachTheTicketEncoded)
{
    // Both fields are filled before 7201 is clicked, because an empty name or number raises an
    // alert and keeps the dialog open. Choice 4 must stay selected afterwards and reach the ticket
    // as "StorePrint".
    HostRun run = Run(WithTicket(), "pane Output\nchoose QVOu 1002 4\ntype QVOu 7002 Quarterly report\n"
                                    "type QVOu 7004 42\nclick QVOu 7201\nshow\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE("", LineStarting(run, "QVOu 1002 popb 4 ")) << run.out;
    std::string ticket = Ticket();
    EXPECT_TRUE(TicketHas(ticket, "OutputMethod", "StorePrint")) << ticket;
    EXPECT_TRUE(TicketHas(ticket, "BoxName", Hex("Quarterly report"))) << ticket;
    EXPECT_TRUE(TicketHas(ticket, "BoxNumber", Hex("42"))) << ticket;
    /* Keep-settings was off: the user file holds the booleans but none of the values. */
    std::string prefs = ReadWholeFile(UserPrefs() + kUserFile);
    // One tab here, against five in the ticket, because the key sits directly in the file's top
    // dictionary. Requiring the false entry also proves that the file was written, which the
    // absence of BoxName alone would not.
    EXPECT_NE(std::string::npos, prefs.find("<key>BoxSaveConfig</key>\n\t<false/>")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("<key>BoxName</key>")) << prefs;
}

/* The checks of the box dialog, in order: the file name first, then the number. */
struct CheckCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    const char *fileName;
    const char *number;
    const char *alert;
};

class BoxCheckTest : public OutputPaneTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BoxCheckTest, FirstFailingFieldAlertsAndTheDialogStaysOpen)
{
    const CheckCase &c = GetParam();
    std::string script = "pane Output\nchoose QVOu 1002 3\n";
    // An empty table string means that the field is left untouched; no type command is sent for
    // it.
    if (*c.fileName)
        script += std::string("type QVOu 7002 ") + c.fileName + "\n";
    if (*c.number)
        script += std::string("type QVOu 7004 ") + c.number + "\n";
    // The order matters: 7201 raises the alert, "answer 1" closes it, and only then can 7202 reach
    // the dialog and cancel it. The final show lists the pane again.
    script += "click QVOu 7201\nshow\nanswer 1\nshow\nclick QVOu 7202\nshow\n";
    HostRun run = Run(DemoOptions(), script);
    ASSERT_TRUE(run.ok) << run.err;
    // The quotes are part of the search, so the alert text has to match from its first to its last
    // character.
    EXPECT_NE(std::string::npos, run.out.find(std::string("\"") + c.alert + "\"")) << run.out;
    /* After the alert the dialog is still there; its cancel brings the pane back unchanged. */
    EXPECT_EQ("QVOu 1002 popb 1 1 6 1 1 \"Print\"", LineStarting(run, "QVOu 1002 ")) << run.out;
}

// The name "EmptyName" is paired with the valid number 12, so only the name can fail. In
// "EmptyNameAndBadNumber" both fields fail and the name's alert is expected, which fixes the order
// of the checks. The value 0 lies just below the allowed range of 1 to 99999.
INSTANTIATE_TEST_SUITE_P(Cases, BoxCheckTest,
                         ::testing::Values(CheckCase{"EmptyName", "", "12", "Enter File Name."},
                                           CheckCase{"EmptyNameAndBadNumber", "", "0", "Enter File Name."},
                                           CheckCase{"NumberOutOfRange", "Plans", "0",
                                                     "Enter a number from 1 to 99999 in Box Number."},
                                           CheckCase{"EmptyNumber", "Plans", "", "Enter Box Number."}),
                         [](const ::testing::TestParamInfo<CheckCase> &info) { return info.param.name; });

TEST_F(OutputPaneTest, KeptAndHiddenDialogIsNotShownAgain)
{
    // Box 7005 keeps the settings and 7006 hides the dialog from then on; both are ticked before
    // OK so that the user file receives the values and the hide flag together.
    std::string first = "pane Output\nchoose QVOu 1002 3\ntype QVOu 7002 Plans\ntype QVOu 7004 7\n"
                        "check QVOu 7005 1\ncheck QVOu 7006 1\nclick QVOu 7201\nprint\n";
    HostRun run = Run(DemoOptions(), first);
    ASSERT_TRUE(run.ok) << run.err;
    std::string prefs = ReadWholeFile(UserPrefs() + kUserFile);
    EXPECT_NE(std::string::npos, prefs.find("<key>BoxDoNotShowDialog</key>\n\t<true/>")) << prefs;
    EXPECT_NE(std::string::npos, prefs.find("<string>" + Hex("Plans") + "</string>")) << prefs;

    /* A new print dialog: choosing "Store" stores at once with the kept values. */
    HostOptions options = WithTicket();
    // This run depends on the user file left by the first one. Its script types nothing, so
    // "Plans" in the ticket can only come from the kept settings.
    run = Run(options, "pane Output\nchoose QVOu 1002 3\nshow\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("# window \"Save in User Box\"")) << run.out;
    std::string ticket = Ticket();
    EXPECT_TRUE(TicketHas(ticket, "OutputMethod", "Store")) << ticket;
    EXPECT_TRUE(TicketHas(ticket, "BoxName", Hex("Plans"))) << ticket;
}

TEST_F(OutputPaneTest, SummaryListsThePaneLinesInOrder)
{
    HostRun run = Run(DemoOptions(), "pane Output\nchoose QVOu 1002 3\ntype QVOu 7002 Plans\ntype QVOu 7004 7\n"
                                     "click QVOu 7201\nsummary\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    // The whole line must equal "Output", which skips longer lines that merely contain the word.
    // The assertion has to precede the use of start + 1, which is not valid on the end iterator.
    auto start = std::find(lines.begin(), lines.end(), "Output");
    ASSERT_NE(lines.end(), start) << run.out;
    // Label and value are separated by a tab, and the four leading spaces set the box dialog's
    // lines under "Output Method". Lines after these nine are not compared.
    std::vector<std::string> expected = {"Collate\tOn",
                                         "Offset\tOff",
                                         "Output Method\tSave in User Box",
                                         "    File Name\tPlans",
                                         "    Box Number\t7",
                                         "E-mail Notice\tOff",
                                         "User Authentication\tOff",
                                         "Account Track\tOff",
                                         "Job Name\tAutomatic"};
    std::vector<std::string> got(start + 1, std::min(lines.end(), start + 1 + (long)expected.size()));
    EXPECT_EQ(expected, got) << run.out;
}

TEST_F(OutputPaneTest, CancelledEmailDialogUnticksTheBox)
{
    HostRun run = Run(WithTicket(), "pane Output\ncheck QVOu 1003 1\nshow\nkey escape\nshow\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("# window \"E-mail Notice\" EMail1")) << run.out;
    // The value 0 is part of the prefix, so a listing with the box still ticked is passed over and
    // one with it cleared is required.
    EXPECT_NE("", LineStarting(run, "QVOu 1003 cbox 0 ")) << run.out;
    EXPECT_TRUE(TicketHas(Ticket(), "SendEMail", "False")) << Ticket();
}

TEST_F(OutputPaneTest, PicturesOfThePaneAndTheBoxDialog)
{
    std::string pane = root_.path() + "/pane.png", box = root_.path() + "/box.png";
    // The second picture is taken between the choice and the click on 7202, while the box dialog
    // is open.
    HostRun run = Run(DemoOptions(), "pane Output\npicture " + pane + "\nchoose QVOu 1002 3\npicture " + box +
                                         "\nclick QVOu 7202\n");
    ASSERT_TRUE(run.ok) << run.err;
    // Only the eight-byte PNG signature is compared, so the test proves that an image file was
    // written and says nothing about what it shows.
    EXPECT_EQ(0, ReadWholeFile(pane).compare(0, 8, "\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(0, ReadWholeFile(box).compare(0, 8, "\x89PNG\r\n\x1a\n"));
}

} // namespace
