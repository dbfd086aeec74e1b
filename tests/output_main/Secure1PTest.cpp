/*
 * Secure1PTest.cpp - the password-only secure-print dialog through pdehost: one password in
 * two fields, the masked one shown while "SecureHidePass" is on, the text carried over when
 * the box changes, and the password stored once.
 */
#include "../host/HostTestSupport.h"

namespace {

std::string LineStarting(const HostRun &run, const std::string &prefix)
{
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            found = line;
    return found;
}

TEST_F(HostTest, MaskedAndClearFieldsShareThePassword)
{
    HostOptions options = DemoOptions();
    options.root = CopyStagedRoot();
    std::string plist = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    std::string text = ReadWholeFile(plist);
    size_t at = text.find("<key>SecurePrint</key>");
    ASSERT_NE(std::string::npos, at);
    at = text.find("<string>1M</string>", at);
    text.replace(at, strlen("<string>1M</string>"), "<string>1P</string>");
    WriteWholeFile(plist, text);
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Output\nchoose QVOu 1002 2\nshow\ncheck QVOu 5003 0\ntype QVOu 5002 abcd\n"
                               "show\ncheck QVOu 5003 1\nshow\nclick QVOu 5201\nsummary\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    /* First the masked field is the visible one, then the clear one, then the masked again
     * with the typed text. */
    EXPECT_NE(std::string::npos, run.out.find("QVOu 5006 eutx 0 0 0 1 1 \"\"")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 5002 eutx 0 0 0 1 1 \"abcd\"")) << run.out;
    EXPECT_EQ("QVOu 5006 eutx 0 0 0 1 1 \"****\"", LineStarting(run, "QVOu 5006 ")) << run.out;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 5002 ").find("QVOu 5002 eutx 0 0 0 1 0 ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("    Password\t****\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_NE(std::string::npos, ticket.find("<key>SecureHidePass</key>\n\t\t\t\t\t<string>True</string>")) << ticket;
    size_t first = ticket.find("<key>SecureKey</key>");
    ASSERT_NE(std::string::npos, first) << ticket;
    EXPECT_EQ(std::string::npos, ticket.find("61626364")) << ticket; /* never plain hex */
    EXPECT_EQ(std::string::npos, ticket.find("<key>SecureKey_2</key>")) << ticket;
}

} // namespace
