/*
 * FinishingHostTest.cpp - the Finishing pane as a person reaches it through the print dialog:
 * its two tabs, the PPD constraints of a booklet, the chapter dialog opened by its box, the
 * divided-output dialog's switches, the print-position dialog from the detail set, what a
 * print writes and the summary; and the basic pane of the "1P" variant.
 */
#include "../host/HostTestSupport.h"

#include <algorithm>

namespace {

/* The line of `show` output for a control, "" when none. */
std::string ControlLine(const HostRun &run, const std::string &prefix, size_t nth = 0)
{
    size_t seen = 0;
    for (const std::string &line : run.Lines()) {
        // The count goes up only on lines that start with the prefix, since && stops before seen++
        // on the others. When a script runs `show` several times and a control prints one line per
        // show, nth is therefore the index of the show: 0 for the first, 1 for the second.
        if (line.rfind(prefix, 0) == 0 && seen++ == nth)
            return line;
    }
    return "";
}

/* The string that follows "<key>KEY</key>" in a property list text (the nth one), or "(absent)". */
std::string PlistString(const std::string &text, const std::string &key, size_t nth = 0)
{
    size_t at = 0;
    for (size_t i = 0; i <= nth; i++) {
        // The search resumes behind the previous match, so the loop ends just after the key that
        // was asked for. With fewer than nth + 1 such keys the result is "(absent)".
        at = text.find("<key>" + key + "</key>", at);
        if (at == std::string::npos)
            return "(absent)";
        // 11 is the length of "<key>" (5) plus "</key>" (6), which puts the position right after
        // the closing tag.
        at += key.size() + 11;
    }
    size_t open = text.find("<string>", at), close = text.find("</string>", at);
    // A string that starts beyond the next key belongs to that other key, so this key's own value
    // has another type. After the last key find() gives npos, the largest size_t, and the
    // comparison cannot reject the string.
    if (open == std::string::npos || close == std::string::npos || open > text.find("<key>", at))
        return "(not a string)";
    return text.substr(open + 8, close - open - 8);
}

// Compares whole lines, so the leading spaces of an indented summary line and the tab between
// title and value must match exactly.
bool HasLine(const HostRun &run, const std::string &line)
{
    std::vector<std::string> lines = run.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FinishingHostTest : public HostTest {};

TEST_F(FinishingHostTest, TheFinisherPaneShowsItsBasicTabFirstAndSwitchesTabs)
{
    // The script shows the pane three times: as opened, on tab 2 and back on tab 1. The nth
    // argument 0, 1 or 2 below picks the matching show.
    HostRun run = Run(DemoOptions(), "pane Finishing\nshow\nchoose QVFn 1000 2\nshow\nchoose QVFn 1000 1\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    /* value min max enabled visible */
    EXPECT_EQ(0u, ControlLine(run, "QVFn 1000 tabs 1 ").find("QVFn 1000 tabs 1 ")) << run.out;
    // The two numbers before the quoted title are enabled and visible. Switching tabs changes only
    // the second one: panel 1001 goes 1, 0, 1 while 1201 starts at 0 and becomes 1, and both stay
    // enabled.
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1001 upan", 0).find(" 1 1 \"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1201 upan", 0).find(" 1 0 \"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1001 upan", 1).find(" 1 0 \"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1201 upan", 1).find(" 1 1 \"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1001 upan", 2).find(" 1 1 \"")) << run.out;
    /* Without the finisher installed the finisher's settings are greyed. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1202 cbox", 1).find(" 0 1 \"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1207 popb", 1).find(" 0 1 \"")) << run.out;
}

TEST_F(FinishingHostTest, ABookletGreysWhatThePPDForbids)
{
    // The control run: without a booklet, item 3 of popup 1008 can be chosen and is "Top Edge".
    // This shows that the failure in the second run comes from the booklet and not from a wrong
    // item number.
    HostRun before = Run(DemoOptions(), "pane Finishing\nchoose QVFn 1008 3\nshow\n");
    ASSERT_TRUE(before.ok) << before.err;
    EXPECT_NE(std::string::npos, ControlLine(before, "QVFn 1008 popb").find("\"Top Edge\"")) << before.out;

    // `show` stands before the choice that is expected to fail, so its output is there to check
    // although the run as a whole ends with an error.
    HostRun run = Run(DemoOptions(), "pane Finishing\nchoose QVFn 1006 3\nshow\nchoose QVFn 1008 3\n");
    EXPECT_FALSE(run.ok);
    EXPECT_NE(std::string::npos, run.err.find("item 3 of popup 'QVFn' 1008 is disabled")) << run.err;
    /* The corner staple is moved to the first position a booklet allows. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1203 popb").find("\"2 Staples, Left\"")) << run.out;
}

TEST_F(FinishingHostTest, ChapterPagesAreAskedForStoredEncodedAndSummarised)
{
    // Checking the box opens the chapter dialog, and 6201 accepts the typed list. The pages are
    // typed out of order: the summary shows them sorted and joined as 1-5,7, while the ticket
    // holds them written out singly, two hex digits per character ("1" is 31, "," is 2C).
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1012 1\ntype QVFn 6002 7,3-5,1,2\nclick QVFn 6201\n"
                                     "show\nsummary\nticket\n");
    ASSERT_TRUE(run.ok) << run.err;
    // The expected value 1 is part of the prefix. If the box were off, no line would match,
    // ControlLine would return "" and the search in it would fail.
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1012 cbox 1 ").find("QVFn 1012")) << run.out;
    EXPECT_TRUE(HasLine(run, "Chapter Pages\tOn")) << run.out;
    EXPECT_TRUE(HasLine(run, "    Chapter Start Pages\t1-5,7")) << run.out;
    EXPECT_EQ("312C322C332C342C352C37", PlistString(run.out, "PageNumber")) << run.out; /* 1,2,3,4,5,7 */
    EXPECT_EQ("(absent)", PlistString(run.out, "PageNumberCount"));
    EXPECT_EQ("True", PlistString(run.out, "Chapter"));
}

TEST_F(FinishingHostTest, TheChapterFieldShowsThePackagedListWhenOpenedAgain)
{
    // The second opening takes another way: 1101 opens the detail set, 200 is selected in 3002 and
    // 3003 opens the chapter dialog from there. The two open dialogs are then closed from the
    // inside out, 6202 before 3201.
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1012 1\ntype QVFn 6002 7,3-5,1,2\nclick QVFn 6201\n"
                                     "click QVFn 1101\nselect QVFn 3002 200\nclick QVFn 3003\nshow\nclick QVFn 6202\n"
                                     "click QVFn 3201\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 6002 eutx").find("\"1-5,7\"")) << run.out;
}

TEST_F(FinishingHostTest, AWrongChapterListKeepsTheDialogOpen)
{
    // "3-" is a range without an end. Accepting it raises an alert, which `answer 1` dismisses;
    // the first show must still find the field with its text, and only then does 6202 cancel the
    // dialog.
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1012 1\ntype QVFn 6002 3-\nclick QVFn 6201\nanswer 1\n"
                                     "show\nclick QVFn 6202\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 6002 eutx").find("\"3-\"")) << run.out;
    /* Cancel unchecks the box. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1012 cbox 0 ").find("QVFn 1012")) << run.out;
}

TEST_F(FinishingHostTest, CancellingTheChapterDialogUnchecksItsBox)
{
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1012 1\nclick QVFn 6202\nshow\nprint\nticket\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 1012 cbox 0 ").find("QVFn 1012")) << run.out;
    EXPECT_EQ("False", PlistString(run.out, "Chapter"));
}

TEST_F(FinishingHostTest, PrintWritesTheFinishingKeysAndTheOrientation)
{
    // The three choices map to the first three keys checked. Binding and orientation are not
    // touched by the script, so "Left" and "1" show that print also writes settings nobody
    // changed.
    HostRun run = Run(DemoOptions(), "pane Finishing\nchoose QVFn 1006 2\ncheck QVFn 1004 1\nchoose QVFn 1003 3\n"
                                     "print\nticket\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ("Duplex", PlistString(run.out, "QVDuplex"));
    EXPECT_EQ("True", PlistString(run.out, "QVBorderLine"));
    EXPECT_EQ("4in1", PlistString(run.out, "Combination"));
    EXPECT_EQ("Left", PlistString(run.out, "Binding"));
    EXPECT_EQ("1", PlistString(run.out, "QVDocumentOrientation"));
}

TEST_F(FinishingHostTest, TheSummaryListsTheFinishingLines)
{
    HostRun run = Run(DemoOptions(), "pane Finishing\nchoose QVFn 1006 2\nsummary\n");
    ASSERT_TRUE(run.ok) << run.err;
    // Only the print type is chosen in the script; the other four lines report settings left as
    // they were. The title and its value are separated by a tab.
    for (const char *line : {"Print Type\t2-Sided", "Binding Position\tLeft Edge", "Pages per Sheet\t1 Page per Sheet",
                             "Staple\t1 Staple, Top Left", "Divided Output\tOff"})
        EXPECT_TRUE(HasLine(run, line)) << line << "\n" << run.out;
}

TEST_F(FinishingHostTest, DividedOutputArrowsFollowTheFieldAndCancelKeepsTheSwitches)
{
    // Five shows, numbered 0 to 4 below: after typing 25, after the arrow click, after the dialog
    // was accepted and reopened, after 7204, and after a cancel and another reopening. Unchecking
    // 1211 first is what lets the next check open the dialog again.
    HostRun run = Run(DemoOptions(), "pane Finishing\nchoose QVFn 1000 2\ncheck QVFn 1211 1\n"
                                     "type QVFn 7002 25\nshow\nclick QVFn 7003\nshow\n"
                                     "check QVFn 7702 1\nclick QVFn 7201\n"
                                     "check QVFn 1211 0\ncheck QVFn 1211 1\nshow\nclick QVFn 7204\nshow\nclick QVFn 7202\n"
                                     "check QVFn 1211 1\nshow\nclick QVFn 7202\n");
    ASSERT_TRUE(run.ok) << run.err;
    // The numbers are value, minimum and maximum, so the arrow control has taken over the typed
    // 25. One click on it then puts 26 in the field.
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 7003 larr", 0).find("larr 25 1 9999")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 7002 eutx", 1).find("\"26\"")) << run.out;
    /* The dialog opened again with its switch kept; 'DfLt' cleared it, the cancel gave it back. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 7702 cbox", 2).find("cbox 1 ")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 7702 cbox", 3).find("cbox 0 ")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 7702 cbox", 4).find("cbox 1 ")) << run.out;
}

TEST_F(FinishingHostTest, ThePrintPositionDialogFromTheDetailSet)
{
    std::string picture = home_.path() + "/position.png";
    HostRun run = Run(DemoOptions(), "pane Finishing\nclick QVFn 1101\nselect QVFn 3002 400\nclick QVFn 3003\n"
                                     "choose QVFn 8002 3\npicture window " + picture + "\nclick QVFn 8201\n"
                                     "click QVFn 3201\nsummary\nticket\n");
    ASSERT_TRUE(run.ok) << run.err;
    // Only proves that a picture of some size was written; its content is not compared.
    EXPECT_GT(ReadWholeFile(picture).size(), 100u);
    // The chosen position is stored even though the print position itself is off, so the two keys
    // are checked separately.
    EXPECT_EQ("Bottom", PlistString(run.out, "CustomPrintPosition"));
    /* The sample PPD's print position is off: it stays so and the summary says it. */
    EXPECT_EQ("Off", PlistString(run.out, "PrintPosition"));
    EXPECT_TRUE(HasLine(run, "Print Position\tOff")) << run.out;
}

TEST_F(FinishingHostTest, TheBasicVariantShowsTheBasicPane)
{
    // The test edits the customisation file, so it works on its own copy of the staged root and
    // leaves the shared one as it is for other tests.
    std::string root = CopyStagedRoot();
    std::string path = root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    std::string plist = ReadWholeFile(path);
    size_t section = plist.find("<key>Finishing</key>");
    ASSERT_NE(std::string::npos, section);
    // The searches are chained so that the "1M" found is the first one after Main inside or after
    // the Finishing section, not one of an earlier section. A missing Main key gives npos as the
    // start, the outer search then fails too, and the assertion stops the test before replace()
    // could throw.
    size_t main = plist.find("<string>1M</string>", plist.find("<key>Main</key>", section));
    ASSERT_NE(std::string::npos, main);
    plist.replace(main, 20, "<string>1P</string>");
    WriteWholeFile(path, plist);
    HostOptions options = DemoOptions();
    options.root = root;
    HostRun run = Run(options, "pane Finishing\nshow\ncheck QVFn 2011 1\ntype QVFn 6002 4\nclick QVFn 6201\nsummary\n");
    ASSERT_TRUE(run.ok) << run.err;
    // Popup 2005 is present and the tab control 1000 is absent, which tells the basic pane from
    // the tabbed one. Box 2011 still leads to the same chapter dialog, with field 6002 and button
    // 6201.
    EXPECT_NE("", ControlLine(run, "QVFn 2005 popb")) << run.out;
    EXPECT_EQ("", ControlLine(run, "QVFn 1000 tabs")) << run.out;
    EXPECT_TRUE(HasLine(run, "    Chapter Start Pages\t4")) << run.out;
    EXPECT_TRUE(HasLine(run, "Chapter Pages\tOn")) << run.out;
}

} // namespace
