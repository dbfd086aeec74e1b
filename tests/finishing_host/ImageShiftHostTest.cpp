/*
 * ImageShiftHostTest.cpp - the image-shift dialogs as a person reaches them through the print
 * dialog: the box on the Finishing pane opens the dialog, the back follows the front while
 * automatic back is on (mirrored by the binding), OK and print write the amounts and their
 * signed companions, inches show inch labels, and the pictures of the 1M and 3M windows.
 */
#include "../host/HostTestSupport.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

/* The line of `show` output for a control, "" when none. */
std::string ControlLine(const HostRun &run, const std::string &prefix, size_t nth = 0)
{
    size_t seen = 0;
    for (const std::string &line : run.Lines()) {
        if (line.rfind(prefix, 0) == 0 && seen++ == nth)
            return line;
    }
    return "";
}

/* The stored form of an amount or companion: the upper-case hex of its UTF-8 text. */
std::string Stored(const std::string &text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

/* The string after "<key>KEY</key>" in a property list text, or "(absent)". */
std::string PlistString(const std::string &text, const std::string &key)
{
    size_t at = text.find("<key>" + key + "</key>");
    if (at == std::string::npos)
        return "(absent)";
    at += key.size() + 11;
    size_t open = text.find("<string>", at), close = text.find("</string>", at);
    if (open == std::string::npos || close == std::string::npos || open > text.find("<key>", at))
        return "(not a string)";
    return text.substr(open + 8, close - open - 8);
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ImageShiftHostTest : public HostTest {
protected:
    void TearDown() override
    {
        unsetenv("PDE_METRIC");
        HostTest::TearDown();
    }

    /* Options over a copy of the staged root whose customisation file edit() changes. */
    HostOptions EditedRoot(const std::function<void(std::string &)> &edit)
    {
        HostOptions options = DemoOptions();
        options.root = CopyStagedRoot();
        std::string path = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string text = ReadFile(path);
        edit(text);
        std::ofstream(path) << text;
        options.ticketOut = home_.path() + "/out.plist";
        return options;
    }
};

TEST_F(ImageShiftHostTest, TheBoxOpensTheDialogAndTheBackFollowsTheFront)
{
    /* The top binding reverses the up/down axis on the back. */
    HostOptions options = DemoOptions();
    options.ticketOut = home_.path() + "/out.plist";
    HostRun run = Run(options, "pane Finishing\nchoose QVFn 1008 3\ncheck QVFn 1011 1\n"
                               "type QVFn 5103 2.5\nchoose QVFn 5102 2\nchoose QVFn 5102 1\nshow\n"
                               "click QVFn 5201\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("# window \"Image Shift\" ImageShift1M")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5153 eutx").find("\"2.5\"")) << run.out;
    EXPECT_EQ(0u, ControlLine(run, "QVFn 5154 larr 25 ").find("QVFn 5154 larr 25 ")) << run.out;
    /* Front "Up" gives "Down" (2) on the back; the back box is greyed. */
    EXPECT_EQ(0u, ControlLine(run, "QVFn 5152 rgrp 2 0 2 0 ").find("QVFn 5152")) << run.out;
    std::string ticket = ReadFile(options.ticketOut);
    EXPECT_EQ("Up", PlistString(ticket, "FrontUDShift"));
    EXPECT_EQ("Down", PlistString(ticket, "BackUDShift"));
    EXPECT_EQ(Stored("25"), PlistString(ticket, "FrontUDValue"));
    EXPECT_EQ(Stored("25"), PlistString(ticket, "BackUDValue"));
    EXPECT_EQ(Stored("-25"), PlistString(ticket, "FrontUDValue_2"));
    EXPECT_EQ(Stored("25"), PlistString(ticket, "BackUDValue_2"));
    EXPECT_EQ(Stored("0"), PlistString(ticket, "FrontLRValue_2"));
    EXPECT_EQ("True", PlistString(ticket, "BackAutoSetup"));
}

TEST_F(ImageShiftHostTest, WithoutAutomaticBackTheBackKeepsItsOwnAmounts)
{
    HostOptions options = DemoOptions();
    options.ticketOut = home_.path() + "/out.plist";
    HostRun run = Run(options, "pane Finishing\ncheck QVFn 1011 1\ncheck QVFn 5010 0\n"
                               "type QVFn 5103 2.5\ntype QVFn 5153 1.0\nchoose QVFn 5157 2\nshow\n"
                               "click QVFn 5201\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5153 eutx").find("\"1.0\"")) << run.out;
    std::string ticket = ReadFile(options.ticketOut);
    EXPECT_EQ("False", PlistString(ticket, "BackAutoSetup"));
    EXPECT_EQ(Stored("-25"), PlistString(ticket, "FrontUDValue_2"));
    EXPECT_EQ(Stored("-10"), PlistString(ticket, "BackUDValue_2"));
    EXPECT_EQ("Right", PlistString(ticket, "BackLRShift"));
}

TEST_F(ImageShiftHostTest, InchesShowInchLabelsAndLimits)
{
    setenv("PDE_METRIC", "0", 1);
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1011 1\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5105 stxt").find("\"inch\"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5106 stxt").find("\"[0.00 ... 0.79]\"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5103 eutx").find("\"0.00\"")) << run.out;
    EXPECT_EQ(0u, ControlLine(run, "QVFn 5104 larr 0 0 79 ").find("QVFn 5104")) << run.out;
}

TEST_F(ImageShiftHostTest, AnAmountOutOfRangeKeepsTheDialogOpen)
{
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1011 1\ntype QVFn 5103 25\n"
                                     "click QVFn 5201\nanswer 1\nshow\n");
    EXPECT_NE(std::string::npos, run.out.find("ImageShift1M")) << run.out << run.err;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVFn 5103 eutx").find("\"25\"")) << run.out;
}

TEST_F(ImageShiftHostTest, PicturesOfThe1MAnd3MWindows)
{
    std::string picture = home_.path() + "/imageshift1m.png";
    HostRun run = Run(DemoOptions(), "pane Finishing\ncheck QVFn 1011 1\npicture window " + picture + "\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_TRUE(std::filesystem::exists(picture));

    /* The "3M" dialog: no printer/driver choice, the hint shown. */
    HostOptions options = EditedRoot([](std::string &text) {
        size_t group = text.find("<key>ImageShift</key>");
        size_t type = text.find("<string>1M</string>", group);
        text.replace(type, 19, "<string>3M</string>");
    });
    std::string picture3 = home_.path() + "/imageshift3m.png";
    HostRun three = Run(options, "pane Finishing\ncheck QVFn 1011 1\nshow\npicture window " + picture3 + "\n");
    ASSERT_TRUE(three.ok) << three.err;
    EXPECT_NE(std::string::npos, three.out.find("ImageShift3M")) << three.out;
    EXPECT_EQ("", ControlLine(three, "QVFn 25002 ")) << three.out;
    EXPECT_NE(std::string::npos, ControlLine(three, "QVFn 25403 stxt 0 0 0 1 1 \"The back side")
                                     .find("QVFn 25403")) << three.out;
    EXPECT_TRUE(std::filesystem::exists(picture3));
}

TEST_F(ImageShiftHostTest, WithoutAReverseTableTheBackCompanionsAreTheFrontOnes)
{
    HostOptions options = EditedRoot([](std::string &text) {
        size_t from = text.find("<key>BackAutoReverseSetting</key>");
        size_t to = text.find("<key>PrintPosition</key>", from);
        text.erase(from, to - from);
    });
    HostRun run = Run(options, "pane Finishing\nchoose QVFn 1008 3\ncheck QVFn 1011 1\ntype QVFn 5103 2.5\n"
                               "type QVFn 5108 1.0\nclick QVFn 5201\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string ticket = ReadFile(options.ticketOut);
    EXPECT_EQ(Stored("-25"), PlistString(ticket, "FrontUDValue_2"));
    EXPECT_EQ(Stored("-25"), PlistString(ticket, "BackUDValue_2"));
    EXPECT_EQ(Stored("-10"), PlistString(ticket, "BackLRValue_2"));
}

/* The stored amounts come back as the amounts typed: a print dialog that starts from the
 * printed ticket shows the front amount again. */
TEST_F(ImageShiftHostTest, StoredAmountsReadBackIntoTheDialog)
{
    HostOptions options = DemoOptions();
    options.ticketOut = home_.path() + "/out.plist";
    HostRun first = Run(options, "pane Finishing\ncheck QVFn 1011 1\ntype QVFn 5103 2.5\nclick QVFn 5201\nprint\n");
    ASSERT_TRUE(first.ok) << first.err;
    HostOptions again = DemoOptions();
    again.ticketIn = options.ticketOut;
    HostRun second = Run(again, "pane Finishing\ncheck QVFn 1011 0\ncheck QVFn 1011 1\nshow\n");
    ASSERT_TRUE(second.ok) << second.err;
    EXPECT_NE(std::string::npos, ControlLine(second, "QVFn 5103 eutx").find("\"2.5\"")) << second.out;
}

} // namespace
