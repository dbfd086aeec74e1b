/*
 * AdminHostTest.cpp - the administrator settings dialogs through pdehost, reached from the
 * Output pane's detail set: the switches go into the administrator file and the ticket; a
 * file that cannot be written greys the controls, is left as it was, and the ticket still gets
 * its values with "Administrator" "False"; the custom key (3M) is stored encoded with its
 * second copy and greyed while its box is off; the file's values reach the ticket on every
 * settings load; the pictures of both variants.
 */
#include "../host/HostTestSupport.h"

#include <algorithm>

namespace {

const char *const kAdminFileName = "/Library/Preferences/Kestrova.printers.X7700.X7700.plist";
const char *const kOpenAdmin = "pane Output\nclick QVOu 1201\nselect QVOu 3002 800\nclick QVOu 3003\n";

/* The line of `show` output for a control, "" when none. */
std::string ControlLine(const HostRun &run, const std::string &prefix)
{
    for (const std::string &line : run.Lines())
        if (line.rfind(prefix, 0) == 0)
            return line;
    return "";
}

/* The string that follows "<key>KEY</key>" in a property list text (the first), or "(absent)". */
std::string PlistString(const std::string &text, const std::string &key)
{
    size_t at = text.find("<key>" + key + "</key>");
    if (at == std::string::npos)
        return "(absent)";
    at += key.size() + 11;
    size_t open = text.find("<string>", at), close = text.find("</string>", at);
    if (open == std::string::npos || close == std::string::npos)
        return "(not a string)";
    return text.substr(open + 8, close - open - 8);
}

/* A property list with string entries. */
std::string Plist(const std::vector<std::pair<std::string, std::string>> &entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto &entry : entries)
        text += "\t<key>" + entry.first + "</key>\n\t<string>" + entry.second + "</string>\n";
    return text + "</dict>\n</plist>\n";
}

class AdminHostTest : public HostTest {
protected:
    /* A scratch copy of the sample root whose "Admin" group picks the variant. */
    HostOptions Options(const std::string &variant = "1M")
    {
        HostOptions options = DemoOptions();
        options.root = CopyStagedRoot();
        if (variant != "1M") {
            std::string path = options.root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
            std::string plist = ReadWholeFile(path);
            size_t group = plist.find("<key>Admin</key>");
            size_t at = plist.find("<string>1M</string>", group);
            EXPECT_NE(std::string::npos, group);
            plist.replace(at, 19, "<string>" + variant + "</string>");
            WriteWholeFile(path, plist);
        }
        adminFile_ = options.root + kAdminFileName;
        return options;
    }
    /* Makes the administrator file a symbolic link to a file holding text: the dialogs read it
     * but may not write it. Returns the link's target. */
    std::string LockedAdminFile(const std::string &text)
    {
        std::string target = root_.path() + "/elsewhere.plist";
        WriteWholeFile(target, text);
        fs::create_directories(fs::path(adminFile_).parent_path());
        fs::create_symlink(target, adminFile_);
        return target;
    }
    std::string adminFile_;
};

TEST_F(AdminHostTest, TheSwitchesGoIntoTheAdministratorFileAndTheTicket)
{
    HostOptions options = Options();
    HostRun run = Run(options, std::string(kOpenAdmin) +
                                   "show\ncheck QVOu 12003 1\ncheck QVOu 12005 1\nclick QVOu 12201\n"
                                   "click QVOu 3201\nticket\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    /* Every box starts off (no file) and may be changed. */
    EXPECT_EQ("QVOu 12003 cbox 0 0 2 1 1 \"User authentication\"", ControlLine(run, "QVOu 12003")) << run.out;
    std::string file = ReadWholeFile(adminFile_);
    EXPECT_EQ("True", PlistString(file, "PopupAuthentication")) << file;
    EXPECT_EQ("False", PlistString(file, "PopupAccountTrack")) << file;
    EXPECT_EQ("True", PlistString(file, "PopupSecurePrint")) << file;
    EXPECT_EQ("(absent)", PlistString(file, "Administrator")) << file;
    EXPECT_EQ("True", PlistString(run.out, "PopupSecurePrint")) << run.out;
    EXPECT_EQ("True", PlistString(run.out, "Administrator")) << run.out;
    /* Nothing of it goes to the user's file. */
    EXPECT_EQ(std::string::npos, ReadWholeFile(UserPrefs() + "/Kestrova.printers.X7700.X7700.plist").find("Popup"));
}

TEST_F(AdminHostTest, TheFileReachesTheTicketAtEverySettingsLoadAndACancelKeepsIt)
{
    HostOptions options = Options();
    WriteWholeFile(adminFile_, Plist({{"PopupAuthentication", "true"}, {"PopupAccountTrack", "TRUE"},
                                      {"PopupSecurePrint", "yes"}}));
    std::string before = ReadWholeFile(adminFile_);
    HostRun run = Run(options, "pane Output\nticket\nclick QVOu 1201\nselect QVOu 3002 800\nclick QVOu 3003\n"
                               "show\ncheck QVOu 12004 0\nkey escape\nclick QVOu 3201\nticket\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    /* "True" in any case is on; anything else off. */
    EXPECT_EQ("True", PlistString(run.out, "PopupAuthentication")) << run.out;
    EXPECT_EQ("True", PlistString(run.out, "PopupAccountTrack")) << run.out;
    EXPECT_EQ("False", PlistString(run.out, "PopupSecurePrint")) << run.out;
    EXPECT_NE("", ControlLine(run, "QVOu 12004 cbox 1 ")) << run.out;
    /* Cancelled: the file and the second ticket keep the values. */
    EXPECT_EQ(before, ReadWholeFile(adminFile_));
    std::string second = run.out.substr(run.out.rfind("<key>PopupAccountTrack</key>"));
    EXPECT_EQ("True", PlistString(second, "PopupAccountTrack")) << run.out;
}

TEST_F(AdminHostTest, AFileThatCannotBeWrittenGreysTheControlsAndStaysAsItWas)
{
    for (const std::string variant : {"1M", "3M"}) {
        SCOPED_TRACE(variant);
        HostOptions options = Options(variant);
        std::string target = LockedAdminFile(Plist({{"PopupAuthentication", "True"}, {"PopupAccountTrack", "False"},
                                                    {"PopupSecurePrint", "True"}}));
        std::string before = ReadWholeFile(target);
        HostRun run = Run(options, std::string(kOpenAdmin) +
                                       "show\nclick QVOu 12201\nclick QVOu 3205\nshow\nclick QVOu 3201\nticket\n");
        ASSERT_TRUE(run.ok) << run.err << run.out;
        for (const char *id : {"QVOu 12003 cbox 1 0 2 0 1", "QVOu 12004 cbox 0 0 2 0 1", "QVOu 12005 cbox 1 0 2 0 1"})
            EXPECT_NE("", ControlLine(run, id)) << run.out;
        if (variant == "3M") {
            EXPECT_NE("", ControlLine(run, "QVOu 12002 stxt 0 0 0 0 1")) << run.out;
            EXPECT_NE("", ControlLine(run, "QVOu 12012 cbox 0 0 2 0 1")) << run.out;
            EXPECT_NE("", ControlLine(run, "QVOu 12013 eutx 0 0 0 0 1")) << run.out;
        }
        /* The summary still shows the states. */
        EXPECT_NE("", ControlLine(run, "  row 802 - \"    User Authentication\" \"On\"")) << run.out;
        EXPECT_NE("", ControlLine(run, "  row 803 - \"    Account Track\" \"Off\"")) << run.out;
        EXPECT_NE("", ControlLine(run, "  row 804 - \"    Secure Print\" \"On\"")) << run.out;
        EXPECT_EQ(before, ReadWholeFile(target));
        EXPECT_TRUE(fs::is_symlink(adminFile_));
        EXPECT_EQ("True", PlistString(run.out, "PopupAuthentication")) << run.out;
        EXPECT_EQ("False", PlistString(run.out, "PopupAccountTrack")) << run.out;
        EXPECT_EQ("True", PlistString(run.out, "PopupSecurePrint")) << run.out;
        EXPECT_EQ("False", PlistString(run.out, "Administrator")) << run.out;
        fs::remove_all(root_.path() + "/root");
        fs::remove(target);
    }
}

TEST_F(AdminHostTest, TheCustomKeyIsStoredEncodedWithItsSecondCopyAndGreyWhileOff)
{
    HostOptions options = Options("3M");
    HostRun run = Run(options, std::string(kOpenAdmin) +
                                   "show\ncheck QVOu 12012 1\nshow\ntype QVOu 12013 OurKey42\nclick QVOu 12201\n"
                                   "click QVOu 3205\nshow\nclick QVOu 3201\nticket\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    std::vector<std::string> lines = run.Lines();
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string &l) { return l.rfind("QVOu 12013 ", 0) == 0; });
    ASSERT_NE(lines.end(), first);
    EXPECT_EQ(0u, first->find("QVOu 12013 eutx 0 0 0 0 1")) << *first; /* grey while off */
    auto second = std::find_if(first + 1, lines.end(),
                               [](const std::string &l) { return l.rfind("QVOu 12013 ", 0) == 0; });
    ASSERT_NE(lines.end(), second);
    EXPECT_EQ(0u, second->find("QVOu 12013 eutx 0 0 0 1 1")) << *second;

    /* The summary: the custom key on, the key as one '*' per character, no intermediate server. */
    EXPECT_NE("", ControlLine(run, "  row 805 - \"Custom Encryption Key\" \"On\"")) << run.out;
    EXPECT_NE("", ControlLine(run, "  row 806 - \"    Encryption Key\" \"********\"")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("Intermediate Server")) << run.out;

    std::string file = ReadWholeFile(adminFile_);
    EXPECT_EQ("True", PlistString(file, "CustomAESEnable")) << file;
    std::string stored = PlistString(file, "CustomAESKeyInfo");
    EXPECT_NE("(absent)", stored);
    EXPECT_EQ(std::string::npos, stored.find("OurKey42"));
    EXPECT_EQ(std::string::npos, stored.find("4F75724B65793432")) << stored; /* not plain hex */
    EXPECT_EQ("(absent)", PlistString(file, "CustomAESKeyInfo_2")) << file;
    EXPECT_EQ(stored, PlistString(run.out, "CustomAESKeyInfo")) << run.out;
    EXPECT_NE("(absent)", PlistString(run.out, "CustomAESKeyInfo_2")) << run.out;
    EXPECT_EQ("True", PlistString(run.out, "CustomAESEnable")) << run.out;

    /* Opened again, the field shows the decoded key; switched off, it returns to its default. */
    HostRun again = Run(options, std::string(kOpenAdmin) + "show\ncheck QVOu 12012 0\nclick QVOu 12201\n");
    ASSERT_TRUE(again.ok) << again.err << again.out;
    EXPECT_NE(std::string::npos, ControlLine(again, "QVOu 12013 eutx").find("\"********\"")) << again.out;
    file = ReadWholeFile(adminFile_);
    EXPECT_EQ("False", PlistString(file, "CustomAESEnable")) << file;
    /* The key returned to its empty default: no longer the stored form of the old key. */
    EXPECT_NE(stored, PlistString(file, "CustomAESKeyInfo")) << file;
}

TEST_F(AdminHostTest, PicturesOfBothVariants)
{
    for (const std::string variant : {"1M", "3M"}) {
        HostOptions options = Options(variant);
        std::string picture = std::string(PDE_BINARY_DIR) + "/output_admin" + variant + ".png";
        HostRun run = Run(options, std::string(kOpenAdmin) + "check QVOu 12004 1\npicture window " + picture +
                                       "\nkey escape\n");
        ASSERT_TRUE(run.ok) << run.err << run.out;
        EXPECT_EQ(0, ReadWholeFile(picture).compare(0, 8, "\x89PNG\r\n\x1a\n"));
        fs::remove_all(root_.path() + "/root");
    }
}

} // namespace
