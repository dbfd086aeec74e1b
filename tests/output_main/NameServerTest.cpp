/*
 * NameServerTest.cpp - the intermediate-server login: its summary reads the user file without
 * touching the records (so what was typed at print time reaches the job), the shared login
 * line with and without "NameServerPublic", and the print-time pop-up through pdehost.
 */
#include "../host/HostTestSupport.h"

#include "NameServerDialog.h"
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "PDECore.h"

#include "ScratchRoot.h"
#include "SessionFixture.h"

namespace {

// Checks the intermediate-server login at two levels. The summary tests work in process: they put
// a user file in a scratch root, open a session, then compare what the summary reports with what
// SaveData writes to the model. The host tests script a whole print through pdehost, where the
// login pops up after `print`, and look at the output, the ticket and the user file afterwards.
// Names are stored as upper-case hex, so the tests encode their expected values the same way.
std::string Hex(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Reading each byte as unsigned keeps the shift from giving a negative index for bytes above
    // 7F. For 's', 0x73, the two digits are 7 and 3.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class NameServerSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the session opens and the dialog data is created, so the stored login is
        // there whenever either of them reads it. "gate" goes in as 67617465.
        ScratchRoot::WriteFile(scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>NameServerUserName</key><string>" + Hex("stored") + "</string>"
                               "<key>NameServerName</key><string>" + Hex("gate") + "</string></dict></plist>\n");
        std::string ppd = std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
        ASSERT_TRUE(fixture_.Open("X7700", ppd.c_str()));
        model_ = PDECoreGetModelDictionary(fixture_.session);
        vtable_ = NameServer1MDlgQueryInterface();
        ASSERT_EQ(noErr, vtable_->CreateData(&data_, fixture_.session));
    }
    void TearDown() override { vtable_->DeleteData(data_); }
    std::vector<std::string> Summary(SInt32 mode, SInt32 *status = NULL)
    {
        CFMutableArrayRef titles = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef values = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        // Called directly and not through vtable_, and its result is handed out when the caller
        // passes a status pointer.
        SInt32 result = NameServer1MDlgGetSummary(data_, titles, values, mode);
        if (status != NULL)
            *status = result;
        std::vector<std::string> lines;
        // Titles and values are paired by index, so the summary has to append to both arrays in
        // step.
        for (CFIndex i = 0; i < CFArrayGetCount(titles); i++)
            lines.push_back(Text((CFStringRef)CFArrayGetValueAtIndex(titles, i)) + "=" +
                            Text((CFStringRef)CFArrayGetValueAtIndex(values, i)));
        CFRelease(titles);
        CFRelease(values);
        return lines;
    }
    // Constructed before fixture_, so the scratch root exists before the session fixture does and
    // is destroyed after it.
    ScratchRoot scratch_;
    SessionFixture fixture_;
    CFMutableDictionaryRef model_ = NULL;
    const CoreDialogVTable *vtable_ = NULL;
    void *data_ = NULL;
};

// The record holds "typed" while the file holds "stored". The summary has to report the file's
// value and still leave the record alone: had it loaded the file into the records, the save below
// would write 73746F726564 instead of 7479706564.
TEST_F(NameServerSummaryTest, SummaryLeavesTheTypedCredentialsForTheJob)
{
    CFDictionarySetValue(model_, CFSTR("NameServerEnable"), CFSTR("True"));
    PDEControlData *name = OutputDialogFindRecord((OutputDialogData *)data_, 9704);
    ASSERT_NE(nullptr, name);
    CFStringReplaceAll(name->text, CFSTR("typed"));
    std::vector<std::string> lines = Summary(kCoreDialogSummaryDetailSet);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "NameServer1M_UserName=stored"));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "NameServer1M_ServerName=gate"));
    // Has to follow the summary call, since the point is what the summary left behind in the
    // records.
    vtable_->SaveData(data_, NULL, model_, kSaveModeTicket);
    EXPECT_EQ(Hex("typed"), Text((CFStringRef)CFDictionaryGetValue(model_, CFSTR("NameServerUserName"))));
}

TEST_F(NameServerSummaryTest, SharedLoginAndTheExactSwitch)
{
    SInt32 status = 0;
    // The enabling switch is matched exactly: lower-case "true" counts as off, which gives an
    // empty summary and status -1.
    CFDictionarySetValue(model_, CFSTR("NameServerEnable"), CFSTR("true"));
    EXPECT_TRUE(Summary(kCoreDialogSummaryPrintDialog, &status).empty());
    EXPECT_EQ(-1, status);
    CFDictionarySetValue(model_, CFSTR("NameServerEnable"), CFSTR("True"));
    CFDictionarySetValue(model_, CFSTR("NameServerPublic"), CFSTR("True"));
    // A shared login has no credentials to list, so the summary shrinks to this one line.
    // Print-dialog titles carry a four-space indent that the detail set's titles lack.
    EXPECT_EQ((std::vector<std::string>{"    NameServer1M_PublicUser=On"}), Summary(kCoreDialogSummaryPrintDialog));
    CFDictionarySetValue(model_, CFSTR("NameServerPublic"), CFSTR("False"));
    std::vector<std::string> lines = Summary(kCoreDialogSummaryPrintDialog);
    // The size is asserted first because the indexed checks below would otherwise read past the
    // end of a shorter list.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("    NameServer1M_PublicUser=Off", lines[0]);
    EXPECT_EQ("    NameServer1M_UserName=stored", lines[1]);
    EXPECT_EQ("    NameServer1M_Password=NoSetting", lines[2]);
    EXPECT_EQ("    NameServer1M_ServerName=gate", lines[5]);
}

class NameServerHostTest : public HostTest {
protected:
    // Prepares a run in which `print` brings up the login: both switches are on in the incoming
    // ticket and in the administrator file. That file is written into a copy of the staged root,
    // so the shared sample stays unchanged for other tests.
    HostOptions Options()
    {
        HostOptions options = DemoOptions();
        options.ticketIn = root_.path() + "/in.plist";
        options.ticketOut = root_.path() + "/out.plist";
        WriteWholeFile(options.ticketIn,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Type</key>"
                       "<string>com.apple.print.PrintSettingsTicket</string><key>Items</key><dict><key>Qor5</key>"
                       "<dict><key>X7700</key><dict><key>X7700</key><dict>"
                       "<key>PopupAuthentication</key><string>True</string>"
                       "<key>NameServerEnable</key><string>True</string>"
                       "</dict></dict></dict></dict><key>Creators</key><dict/></dict></plist>\n");
        /* The pop-up switch and the intermediate server are the administrator's settings. */
        options.root = CopyStagedRoot();
        WriteAdminFile(options.root, "<key>PopupAuthentication</key><string>True</string>"
                                     "<key>NameServerEnable</key><string>True</string>");
        return options;
    }
};

TEST_F(NameServerHostTest, PrintTimeLoginGoesToTheJobNotTheUserFile)
{
    HostOptions options = Options();
    // The fields are typed only after `print`, when the pop-up is open, and the click on 9711
    // accepts it and lets the job go.
    HostRun run = Run(options, "pane Output\nprint\nshow\ntype QVOu 9701 gate\ntype QVOu 9704 bob\n"
                               "type QVOu 9706 pw7\nclick QVOu 9711\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(" Intermediate1M\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("printed\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    // The tabs tie the match to the entry's depth in the ticket; "bob" is expected as 626F62.
    EXPECT_NE(std::string::npos, ticket.find("<key>NameServerUserName</key>\n\t\t\t\t\t<string>" + Hex("bob")))
        << ticket;
    std::string prefs = ReadWholeFile(UserPrefs() + "/Kestrova.printers.X7700.X7700.plist");
    // A login typed for one job must not become the stored default, so even the key has to be
    // absent from the user's file.
    EXPECT_EQ(std::string::npos, prefs.find("NameServerUserName")) << prefs;
}

TEST_F(NameServerHostTest, SharedLoginGreysTheFieldsAndNeedsNoCredentials)
{
    HostOptions options = Options();
    // Nothing is typed, not even a server name, and the job still prints once box 9702 is on.
    HostRun run = Run(options, "pane Output\nprint\ncheck QVOu 9702 1\nshow\nclick QVOu 9711\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("QVOu 9704 eutx 0 0 0 0 1 ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("printed\n")) << run.out;
}

TEST_F(NameServerHostTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    // The first click stops at the empty server name. With "gate" typed, the second gets past that
    // check and stops at the password. Each alert is answered before the script goes on, and the
    // final escape abandons the job.
    HostRun run = Run(Options(), "pane Output\nprint\nclick QVOu 9711\nshow\nanswer 1\ntype QVOu 9701 gate\n"
                                 "click QVOu 9711\nshow\nanswer 1\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err;
    size_t server = run.out.find("\"Enter Server Name.\"");
    size_t password = run.out.find("\"Enter Password.\"");
    ASSERT_NE(std::string::npos, server) << run.out;
    ASSERT_NE(std::string::npos, password) << run.out; /* the user name holds the login name */
    // Positions in the output follow the order of the script, so the smaller offset shows that the
    // server name was checked first.
    EXPECT_LT(server, password);
    EXPECT_NE(std::string::npos, run.out.find("nothing printed")) << run.out;
}

} // namespace
