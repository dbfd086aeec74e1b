/*
 * Admin2MHostTest.cpp - the administrator dialog with the intermediate server through pdehost,
 * with the printer's web service switched off in the sample driver (so the printer never
 * answers): the acquire button is disabled, the caution follows the menu, the account-track
 * switch is unchecked and grey while the intermediate server is on; accepting with it on and
 * the "2M" login dialog shows "NameServer2M_PublicCheckAlert" and still accepts; switching it
 * off removes the intermediate-server credentials from the ticket and the user file.
 */
#include "../host/HostTestSupport.h"

namespace {

const char *const kFileName = "/Kestrova.printers.X7700.X7700.plist";
const char *const kOpenAdmin = "pane Output\nclick QVOu 1201\nselect QVOu 3002 800\nclick QVOu 3003\n";

std::string ControlLine(const std::string &out, const std::string &prefix, size_t nth = 0)
{
    std::istringstream stream(out);
    size_t seen = 0;
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0 && seen++ == nth)
            return line;
    return "";
}

class Admin2MHostTest : public HostTest {
protected:
    /* A root copy whose "Admin" and "NameServer" groups pick "2M", with an administrator file. */
    HostOptions Options(const std::string &adminEntries)
    {
        HostOptions options = DemoOptions();
        options.root = CopyStagedRoot();
        std::string path = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string plist = ReadWholeFile(path);
        for (const char *group : {"<key>Admin</key>", "<key>NameServer</key>"}) {
            size_t at = plist.find("<string>1M</string>", plist.find(group));
            EXPECT_NE(std::string::npos, at);
            plist.replace(at, 19, "<string>2M</string>");
        }
        WriteWholeFile(path, plist);
        adminFile_ = options.root + "/Library/Preferences" + kFileName;
        WriteWholeFile(adminFile_, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" +
                                       adminEntries + "</dict>\n</plist>\n");
        return options;
    }
    std::string adminFile_;
};

TEST_F(Admin2MHostTest, AnUnreachablePrinterDisablesAcquiringAndTheCautionFollowsTheMenu)
{
    HostOptions options = Options("<key>PopupAccountTrack</key><string>True</string>");
    std::string picture = std::string(PDE_BINARY_DIR) + "/output_admin2M.png";
    HostRun run = Run(options, std::string(kOpenAdmin) + "show\nchoose QVOu 12017 2\nshow\npicture window " +
                                   picture + "\nchoose QVOu 12017 1\nshow\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE("", ControlLine(run.out, "QVOu 12030 push 0 0 0 0 1")) << run.out;
    /* Off: no caution, the account-track switch as the file says. */
    EXPECT_NE("", ControlLine(run.out, "QVOu 12019 stxt 0 0 0 1 0", 0)) << run.out;
    EXPECT_NE("", ControlLine(run.out, "QVOu 12004 cbox 1 0 2 1 1", 0)) << run.out;
    /* On: the caution and its text; the account-track switch unchecked and grey. */
    EXPECT_NE(std::string::npos, ControlLine(run.out, "QVOu 12019 stxt 0 0 0 1 1").find("could not be read"))
        << run.out;
    EXPECT_NE("", ControlLine(run.out, "QVOu 12018 icon 0 0 0 1 1")) << run.out;
    EXPECT_NE("", ControlLine(run.out, "QVOu 12004 cbox 0 0 2 0 1")) << run.out;
    /* Off again: hidden again. */
    EXPECT_NE("", ControlLine(run.out, "QVOu 12019 stxt 0 0 0 1 0", 1)) << run.out;
    EXPECT_EQ(0, ReadWholeFile(picture).compare(0, 8, "\x89PNG\r\n\x1a\n"));
}

TEST_F(Admin2MHostTest, AcceptingWithoutTheScreenShowsTheAlertAndStillAccepts)
{
    HostOptions options = Options("");
    HostRun run = Run(options, std::string(kOpenAdmin) + "choose QVOu 12017 2\nclick QVOu 12201\nshow\n"
                                                         "key return\nclick QVOu 3205\nshow\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, run.out.find("shared login of the authentication server")) << run.out;
    std::string file = ReadWholeFile(adminFile_);
    EXPECT_NE(std::string::npos, file.find("<key>NameServerEnable</key>\n\t<string>True</string>")) << file;
    EXPECT_NE("", ControlLine(run.out, "  row 805 - \"Intermediate Server\" \"On\"")) << run.out;
}

TEST_F(Admin2MHostTest, SwitchingTheIntermediateServerOffRemovesItsCredentials)
{
    HostOptions options = Options("<key>NameServerEnable</key><string>True</string>");
    WriteWholeFile(UserPrefs() + kFileName,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
                   "<key>NameServerName</key><string>414243</string>"
                   "<key>NameServerUserName</key><string>414243</string>"
                   "<key>NameServerPassword</key><string>4142</string>"
                   "<key>NameServerProjectCode</key><string>31</string>"
                   "<key>NameServerProjectPassword</key><string>32</string>"
                   "<key>Unrelated</key><string>kept</string></dict>\n</plist>\n");
    HostRun run = Run(options, std::string("pane Output\nticket\nclick QVOu 1201\nselect QVOu 3002 800\n"
                                           "click QVOu 3003\nchoose QVOu 12017 1\nclick QVOu 12201\n"
                                           "click QVOu 3201\nticket\n"));
    ASSERT_TRUE(run.ok) << run.err << run.out;
    size_t second = run.out.rfind("<?xml");
    ASSERT_NE(std::string::npos, second);
    /* Before: the user's credentials were in the ticket; after: none of them, nor a copy. */
    EXPECT_NE(std::string::npos, run.out.substr(0, second).find("<key>NameServerPassword</key>")) << run.out;
    std::string after = run.out.substr(second);
    for (const char *key : {"NameServerName", "NameServerUserName", "NameServerPassword", "NameServerProjectCode",
                            "NameServerProjectPassword"}) {
        EXPECT_EQ(std::string::npos, after.find(std::string("<key>") + key + "</key>")) << key << after;
        EXPECT_EQ(std::string::npos, after.find(std::string("<key>") + key + "_2</key>")) << key << after;
    }
    std::string user = ReadWholeFile(UserPrefs() + kFileName);
    EXPECT_EQ(std::string::npos, user.find("NameServerPassword")) << user;
    EXPECT_NE(std::string::npos, user.find("<key>Unrelated</key>")) << user;
    std::string file = ReadWholeFile(adminFile_);
    EXPECT_NE(std::string::npos, file.find("<key>NameServerEnable</key>\n\t<string>False</string>")) << file;
}

} // namespace
