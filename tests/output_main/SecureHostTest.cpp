/*
 * SecureHostTest.cpp - secure print through pdehost: the ID and password typed into the
 * dialog reach the ticket enciphered with their "_2" copies, the password is shown as '*'s
 * only, and the user file never holds it in clear or plain hex; kept settings keep it
 * enciphered in a file only its owner can read, and not at all when its key is no encryption
 * target.
 */
#include "../host/HostTestSupport.h"

#include <sys/stat.h>

namespace {

const char *const kUserFileName = "/Kestrova.printers.X7700.X7700.plist";
const char *const kPassword = "s3cr3t!";
const char *const kPasswordHex = "733363723374"; /* the first six bytes of the password as hex */

std::string ModelValue(const std::string &ticket, const std::string &key)
{
    std::string needle = "<key>" + key + "</key>\n\t\t\t\t\t<string>";
    size_t at = ticket.find(needle);
    if (at == std::string::npos)
        return "<none>";
    at += needle.size();
    return ticket.substr(at, ticket.find('<', at) - at);
}

class SecureTest : public HostTest {
protected:
    HostRun Secure(HostOptions options, bool keep)
    {
        options.ticketOut = root_.path() + "/out.plist";
        std::string script = std::string("pane Output\nchoose QVOu 1002 2\ntype QVOu 4002 JOB42\ntype QVOu 4004 ") +
                             kPassword + "\nshow\n" + (keep ? "check QVOu 4005 1\n" : "") +
                             "click QVOu 4201\nsummary\nprint\n";
        return Run(options, script);
    }
    std::string Ticket() { return ReadWholeFile(root_.path() + "/out.plist"); }
    std::string Prefs() { return ReadWholeFile(UserPrefs() + kUserFileName); }
};

TEST_F(SecureTest, TicketHoldsTheEncipheredValuesAndTheUserFileNoPassword)
{
    HostRun run = Secure(DemoOptions(), false);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find(kPassword)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 4004 eutx 0 0 0 1 1 \"*******\"")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("    Password\t*******\n")) << run.out;

    std::string ticket = Ticket();
    EXPECT_EQ("Secure", ModelValue(ticket, "OutputMethod"));
    EXPECT_EQ("4A4F423432", ModelValue(ticket, "SecureName")); /* the ID is no target: plain hex */
    std::string key = ModelValue(ticket, "SecureKey");
    EXPECT_NE("<none>", key);
    EXPECT_EQ(std::string::npos, key.find(kPasswordHex)) << key;
    EXPECT_EQ(32u, key.size()) << key;
    EXPECT_NE("<none>", ModelValue(ticket, "SecureKey_2"));
    EXPECT_NE("<none>", ModelValue(ticket, "SecureName_2"));

    std::string prefs = Prefs();
    EXPECT_EQ(std::string::npos, prefs.find(kPassword)) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find(kPasswordHex)) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("<key>SecureKey</key>")) << prefs;
}

TEST_F(SecureTest, KeptPasswordIsEncipheredInAnOwnerOnlyFile)
{
    HostRun run = Secure(DemoOptions(), true);
    ASSERT_TRUE(run.ok) << run.err;
    std::string prefs = Prefs();
    EXPECT_NE(std::string::npos, prefs.find("<key>SecureKey</key>\n\t<string>" + ModelValue(Ticket(), "SecureKey")))
        << prefs;
    EXPECT_EQ(std::string::npos, prefs.find(kPasswordHex)) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("SecureKey_2")) << prefs;
    struct stat st;
    ASSERT_EQ(0, stat((UserPrefs() + kUserFileName).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(SecureTest, PasswordThatIsNoTargetStaysOutOfTheUserFile)
{
    HostOptions options = DemoOptions();
    options.root = CopyStagedRoot();
    std::string plist = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    std::string text = ReadWholeFile(plist);
    size_t at = text.find("<string>SecureKey</string>");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, strlen("<string>SecureKey</string>"), "<string>SomethingElse</string>");
    WriteWholeFile(plist, text);

    HostRun run = Secure(options, true);
    ASSERT_TRUE(run.ok) << run.err;
    /* The job still gets it (hex, as the value codec stores a text that is no target)... */
    EXPECT_EQ(0u, ModelValue(Ticket(), "SecureKey").rfind(kPasswordHex, 0)) << Ticket();
    /* ...but the kept settings do not. */
    std::string prefs = Prefs();
    EXPECT_EQ(std::string::npos, prefs.find("<key>SecureKey</key>")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find(kPasswordHex)) << prefs;
    EXPECT_NE(std::string::npos, prefs.find("<key>SecureName</key>")) << prefs;
}

TEST_F(SecureTest, PictureOfTheDialogWithTheMaskedField)
{
    std::string picture = root_.path() + "/secure.png";
    HostRun run = Run(DemoOptions(), std::string("pane Output\nchoose QVOu 1002 2\ntype QVOu 4004 ") + kPassword +
                                         "\npicture " + picture + "\nkey escape\nshow\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(0, ReadWholeFile(picture).compare(0, 8, "\x89PNG\r\n\x1a\n"));
    /* Cancelled: the menu shows the previous choice. */
    EXPECT_NE(std::string::npos, run.out.find("QVOu 1002 popb 1 1 6 1 1 \"Print\"")) << run.out;
}

} // namespace
