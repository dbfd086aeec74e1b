/*
 * CredentialHostTest.cpp - the account-track and user-authentication dialogs through pdehost:
 * a public user needs no name or password, a registered user starts with the login name, the
 * department password reaches the ticket enciphered.
 */
#include "../host/HostTestSupport.h"

namespace {

// Drives the two login dialogs with scripted pdehost commands and judges them from two sources:
// the `show` and `summary` text in run.out, and the ticket that `print` writes to ticketOut. Each
// script turns on a box in the Output pane, which opens its dialog, and then works in that dialog.
// The helpers pull one value out of the ticket and one control's line out of the output.
std::string ModelValue(const std::string &ticket, const std::string &key)
{
    std::string needle = "<key>" + key + "</key>\n\t\t\t\t\t<string>";
    size_t at = ticket.find(needle);
    if (at == std::string::npos)
        return "<none>";
    at += needle.size();
    return ticket.substr(at, ticket.find('<', at) - at);
}

std::string LineStarting(const HostRun &run, const std::string &prefix)
{
    // Later matches overwrite earlier ones, so after several `show` commands this is the control's
    // latest state.
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            found = line;
    return found;
}

TEST_F(HostTest, PublicUserNeedsNoNameOrPassword)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Output\ncheck QVOu 1004 1\nchoose QVOu 9001 1\nshow\nclick QVOu 9201\n"
                               "summary\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    // The fourth number is 0 for a greyed field and 1 for an editable one.
    EXPECT_EQ(0u, LineStarting(run, "QVOu 9003 ").rfind("QVOu 9003 eutx 0 0 0 0 1 ", 0)) << run.out;
    EXPECT_EQ(0u, LineStarting(run, "QVOu 9005 ").rfind("QVOu 9005 eutx 0 0 0 0 1 ", 0)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("User Authentication\tOn\n    User Type\tPublic User\n"
                                              "    Server Type\tPrinter's Default Server\nAccount Track"))
        << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Public", ModelValue(ticket, "UserType")) << ticket;
    EXPECT_EQ("True", ModelValue(ticket, "QVAuthentication")) << ticket;
}

TEST_F(HostTest, RegisteredUserStartsWithTheLoginNameAndNeedsAPassword)
{
    // Accepting without a password raises the alert, `answer 1` dismisses it, and escape cancels
    // the dialog, which puts box 1004 back to 0.
    HostRun run = Run(DemoOptions(), "pane Output\ncheck QVOu 1004 1\nshow\nclick QVOu 9201\nshow\nanswer 1\n"
                                     "key escape\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string name = LineStarting(run, "QVOu 9003 ");
    EXPECT_EQ(std::string::npos, name.find("\"\"")) << run.out; /* the login name is there */
    EXPECT_NE(std::string::npos, run.out.find("\"Enter Password.\"")) << run.out;
    EXPECT_NE("", LineStarting(run, "QVOu 1004 cbox 0 ")) << run.out;
}

TEST_F(HostTest, DepartmentPasswordReachesTheTicketEnciphered)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Output\ncheck QVOu 1005 1\ntype QVOu 10002 123\ntype QVOu 10004 k9\nshow\n"
                               "click QVOu 10201\nsummary\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 10004 eutx 0 0 0 1 1 \"**\"")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("    Department\t123\n    Department Password\t**\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    // The name is stored as the hex of its characters, "123" as 31 32 33. Plain hex of "k9" would
    // be 6B39, four characters instead of 32.
    EXPECT_EQ("313233", ModelValue(ticket, "SectionName")) << ticket;
    EXPECT_EQ(32u, ModelValue(ticket, "SectionKey").size()) << ticket;
    EXPECT_NE("<none>", ModelValue(ticket, "SectionKey_2")) << ticket;
}

} // namespace
