/*
 * MibRefreshTest.cpp - the refresh against the real test agent: detected values, marks, the
 * status text and icon, the refresh button; loop-back values; the access check.
 */
#include "MibFixture.h"

#include <string>

namespace {

// Runs the option detection against an SNMP agent that the test controls. Rules built here as
// property-list text become the dialog's PrinterInfo; DeviceViewCreateMibOidTable turns them into
// a table, and a refresh compares what the rules make of the agent's two objects with the current
// setting in each row. The outcome is read from the row marks, the detected names, the status
// text, the icon and the refresh button. The agent is shared by the whole suite, while session,
// rows and table belong to one dialog and are released by CloseDialog. A dialog must be opened
// before its table is made and its rows are set.
#define kFinisherOID ".1.3.6.1.4.1.99999.2.1.0"
#define kTraysOID ".1.3.6.1.4.1.99999.2.2.0"

/* Finisher: FS1 when bit 4 of the integer object is set, None when it is 0. PaperTrays: Four
 * when the string object is "4 trays", else Two. */
std::string FinisherRules(const char *enable = "<true/>", const char *debug = "")
{
    // With the value 6, 6 AND 4 is 4, so FS1 holds. With 0 the first item fails and None holds.
    // With 8 neither does, because 8 AND 4 is 0 and 8 is not equal to 0. The debug text is
    // appended inside the Finisher dictionary, so its switches apply to this option alone.
    return std::string("<key>Finisher</key><dict><key>Enable</key>") + enable +
           "<key>OID</key><array><string>" kFinisherOID "</string></array>"
           "<key>item</key><array>"
           "<dict><key>Name</key><string>FS1</string><key>Conditions</key><array>"
           "<dict><key>OID_Entry</key><integer>0</integer><key>Operation</key><string>IDENT_AND</string>"
           "<key>Value</key><integer>4</integer></dict></array>"
           "<key>Conditions2nd</key><array><string>0</string><string>IDENT_NONE</string></array></dict>"
           "<dict><key>Name</key><string>None</string><key>Conditions</key><array>"
           "<dict><key>OID_Entry</key><integer>0</integer><key>Operation</key><string>IDENT_EQU</string>"
           "<key>Value</key><integer>0</integer></dict></array>"
           "<key>Conditions2nd</key><array><string>0</string><string>IDENT_NONE</string></array></dict>"
           "</array>" +
           debug + "</dict>";
}

std::string TrayRules()
{
    // The two items test the same string for equal and not equal, so exactly one of them holds for
    // whatever the device sends. An empty string therefore gives Two.
    return "<key>PaperTrays</key><dict><key>Enable</key><true/>"
           "<key>OID</key><array><string>" kTraysOID "</string></array>"
           "<key>item</key><array>"
           "<dict><key>Name</key><string>Four</string><key>Conditions</key><array>"
           "<dict><key>OID_Entry</key><integer>0</integer><key>Operation</key><string>IDENT_EQU</string>"
           "<key>ValueType</key><string>STRING</string><key>Value</key><string>4 trays</string></dict></array>"
           "<key>Conditions2nd</key><array><string>0</string></array></dict>"
           "<dict><key>Name</key><string>Two</string><key>Conditions</key><array>"
           "<dict><key>OID_Entry</key><integer>0</integer><key>Operation</key><string>IDENT_NEQU</string>"
           "<key>ValueType</key><string>STRING</string><key>Value</key><string>4 trays</string></dict></array>"
           "<key>Conditions2nd</key><array><string>0</string></array></dict>"
           "</array></dict>";
}

std::string MibInfo(const std::string &rules)
{
    // The rules must sit under the MIB key of PrinterInfo; without that key no table is made, as
    // WithoutRulesOptionsMatchTheirSetting shows.
    return "<key>MIB</key><dict>" + rules + "</dict>";
}

class MibRefreshTest : public MibFixture {
protected:
    // This static function hides the one of the base class, so the base version has to be called
    // by name to isolate the SNMP client state before the agent starts.
    static void SetUpTestSuite()
    {
        MibFixture::SetUpTestSuite();
        agent_ = new SnmpAgent();
        // The object is the Host Resources MIB's description of the first device, where a printer
        // reports its model name.
        agent_->Override(".1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", "Orvane Veltra X7700");
        ASSERT_TRUE(agent_->Start()) << agent_->LastError();
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }

    /* The agent's two objects; an empty value removes the object (noSuchName). */
    void SetDevice(const std::string &finisher, const std::string &trays)
    {
        // The agent outlives the single test, so a value set here stays until the next call; tests
        // that depend on the device set both objects themselves. A failing ASSERT leaves just this
        // helper, not the test that called it.
        if (finisher.empty())
            ASSERT_TRUE(agent_->RemovePassValue(kFinisherOID));
        else
            ASSERT_TRUE(agent_->SetPassValue(kFinisherOID, "integer", finisher));
        if (trays.empty())
            ASSERT_TRUE(agent_->RemovePassValue(kTraysOID));
        else
            ASSERT_TRUE(agent_->SetPassValue(kTraysOID, "string", trays));
    }

    // A missing result gets its own text, so it can't be confused with a detected name that is
    // empty.
    std::string Detected(int row) const { return pOptData[row].detected != nullptr ? UTF8(pOptData[row].detected) : "(none)"; }

    static SnmpAgent *agent_;
};

SnmpAgent *MibRefreshTest::agent_ = nullptr;

// In the cases below the first text comes with a failed refresh, where marks and detected names
// are cleared, and the second with at least one marked row.
const std::string kCant = "The information could not be read from the printer.";
const std::string kMismatch = "The marked options differ from the printer.";

// One option that can't be determined spoils the whole refresh: with Finisher at 8, PaperTrays
// loses its result too, although "4 trays" would give Four. A row without a current setting does
// the same, but a row without a keyword is passed over and leaves the others valid. Disabled rules
// report the row's own setting, so Finisher shows None even though the device says 4.
TEST_F(MibRefreshTest, OutcomesOfARefresh)
{
    const struct {
        const char *name;
        std::string rules;
        const char *finisher, *trays;              /* device values ("" : no such object) */
        const char *finisherCurrent, *traysCurrent; /* rows' current settings (NULL: none) */
        const char *traysKeyword;                   /* NULL: the row has no keyword yet */
        int finisherMark, traysMark;
        const char *finisherDetected, *traysDetected;
        std::string status;
        bool iconShown, refreshEnabled;
    } cases[] = {
        {"finisher differs", FinisherRules() + TrayRules(), "6", "2 trays", "None", "Two", "PaperTrays", 1, 0, "FS1",
         "Two", kMismatch, true, true},
        {"both match", FinisherRules() + TrayRules(), "0", "4 trays", "None", "Four", "PaperTrays", 0, 0, "None", "Four",
         "", false, true},
        {"object unknown reads 0 and empty", FinisherRules() + TrayRules(), "", "", "None", "Two", "PaperTrays", 0, 0,
         "None", "Two", "", false, true},
        {"no candidate holds (8 AND 4 is 0)", FinisherRules() + TrayRules(), "8", "4 trays", "None", "Four", "PaperTrays", 0, 0,
         "(none)", "(none)", kCant, true, false},
        {"disabled rules match the setting", FinisherRules("<false/>") + TrayRules(), "4", "4 trays", "None", "Two",
         "PaperTrays", 0, 1, "None", "Four", kMismatch, true, true},
        {"row without setting", FinisherRules() + TrayRules(), "4", "4 trays", "FS1", nullptr, "PaperTrays", 0, 0,
         "(none)", "(none)", kCant, true, false},
        {"row without keyword is skipped", FinisherRules() + TrayRules(), "4", "2 trays", "FS1", nullptr, nullptr, 0, 0,
         "FS1", "(none)", "", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetDevice(c.finisher, c.trays);
        OpenDialog(agent_->DeviceURI(), MibInfo(c.rules));
        ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
        // In the first case the device value 6 gives FS1 while the row says None, so Finisher is
        // marked; "2 trays" gives Two, which equals the setting, so PaperTrays is not.
        SetRow(0, "Finisher", c.finisherCurrent);
        SetRow(1, c.traysKeyword, c.traysCurrent);
        // The old text makes the cases with an empty status meaningful: the refresh must clear
        // what an earlier one wrote.
        SetStaticTextCFString(state_.controls[kDeviceViewStatusText].control, CFSTR("old"), false);

        // The return value is noErr even when the printer's values can't be used; the failure
        // shows in the status text and the controls.
        EXPECT_EQ(DeviceViewRefreshOptionInfo(&state_), noErr);
        EXPECT_EQ(pOptData[0].mismatch, c.finisherMark);
        EXPECT_EQ(pOptData[1].mismatch, c.traysMark);
        EXPECT_EQ(Detected(0), c.finisherDetected);
        EXPECT_EQ(Detected(1), c.traysDetected);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(Info(kDeviceViewStatusIcon).visible != 0, c.iconShown);
        // The button stays enabled after a mismatch and is disabled after a failed refresh.
        EXPECT_EQ(Info(kDeviceViewRefreshButton).enabled != 0, c.refreshEnabled);
        // The next pass opens a new dialog over the same fixture members and global tables, so
        // this one has to be released first. TearDown calls it again, which is harmless because
        // the members were reset.
        CloseDialog();
    }
}

TEST_F(MibRefreshTest, WithoutRulesOptionsMatchTheirSetting)
{
    // These device values would give FS1 and Four under the usual rules, so None and Two below can
    // only come from the rows' own settings.
    SetDevice("4", "4 trays");
    OpenDialog(agent_->DeviceURI(), "<key>Other</key><dict/>");
    // The -1 reports that there are no rules, yet the refresh that follows still succeeds.
    EXPECT_EQ(DeviceViewCreateMibOidTable(&state_), -1);
    SetRow(0, "Finisher", "None");
    SetRow(1, "PaperTrays", "Two");
    EXPECT_EQ(DeviceViewRefreshOptionInfo(&state_), noErr);
    EXPECT_EQ(Detected(0), "None");
    EXPECT_EQ(Detected(1), "Two");
    EXPECT_EQ(pOptData[0].mismatch + pOptData[1].mismatch, 0);
    EXPECT_EQ(StatusText(), "");
    EXPECT_FALSE(Info(kDeviceViewStatusIcon).visible);
}

TEST_F(MibRefreshTest, SilentPrinterFailsTheWholeRefresh)
{
    SilentPort silent;
    // Has to be written before the dialog opens; it replaces the 1000 ms of SetUp so the wait for
    // an answer that never comes stays short.
    WriteCustomize(100);
    /* Finisher has no rules (matches itself); PaperTrays asks the silent printer. */
    OpenDialog(silent.DeviceURI(), MibInfo(FinisherRules("<false/>") + TrayRules()));
    ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
    SetRow(0, "Finisher", "None");
    SetRow(1, "PaperTrays", "Two");
    pOptData[0].mismatch = 1; /* a mark of an earlier refresh */

    EXPECT_EQ(DeviceViewRefreshOptionInfo(&state_), noErr);
    EXPECT_EQ(pOptData[0].mismatch + pOptData[1].mismatch, 0);
    // Finisher alone would have matched its setting None, but the unanswered PaperTrays request
    // discards that result and the earlier mark as well.
    EXPECT_EQ(Detected(0), "(none)");
    EXPECT_EQ(Detected(1), "(none)");
    EXPECT_EQ(StatusText(), kCant);
    EXPECT_TRUE(Info(kDeviceViewStatusIcon).visible);
    EXPECT_FALSE(Info(kDeviceViewRefreshButton).enabled);
}

TEST_F(MibRefreshTest, LoopBackValuesReplaceTheAnswers)
{
    // Loop-back values are taken by position, one per OID entry. Finisher has a single entry, so
    // the second number of the first case is not needed. With no value at that position, or one
    // that isn't a number, the entry counts as 0, which selects None even while the device says 4.
    const struct {
        const char *name;
        std::string values;
        const char *device;
        const char *detected; /* (none): no candidate */
    } cases[] = {
        {"4 seen though the device says 0", "<integer>4</integer><integer>0</integer>", "0", "FS1"},
        {"0 seen though the device says 4", "<integer>0</integer>", "4", "None"},
        {"beyond the values reads 0", "", "4", "None"},
        {"a non-number reads 0", "<string>4</string>", "4", "None"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetDevice(c.device, "2 trays");
        std::string debug = "<key>DEBUG</key><dict><key>LoopBackEnable</key><true/><key>Values</key><array>" + c.values +
                            "</array></dict>";
        OpenDialog(agent_->DeviceURI(), MibInfo(FinisherRules("<true/>", debug.c_str()) + TrayRules()));
        ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
        CFStringRef name = nullptr;
        // Detection is called directly on table entry 0, Finisher, so no row has to be given a
        // keyword or setting first.
        EXPECT_EQ(DeviceViewDetectOption(context_, pstMibOidTbl[0], &name), noErr);
        EXPECT_EQ(name != nullptr ? UTF8(name) : "(none)", c.detected);
        // A detected name belongs to the caller; it stays null when no candidate holds.
        if (name != nullptr)
            CFRelease(name);
        CloseDialog();
    }
}

TEST_F(MibRefreshTest, LoopBackStringEntrySeesTheNumberAsText)
{
    SetDevice("0", "4 trays");
    std::string rules = TrayRules();
    // The last closing tag is the one of the PaperTrays dictionary, so the DEBUG block lands
    // inside that option and leaves Finisher's rules alone.
    rules.insert(rules.rfind("</dict>"),
                 "<key>DEBUG</key><dict><key>LoopBackEnable</key><true/><key>Values</key><array><integer>4</integer>"
                 "</array></dict>");
    OpenDialog(agent_->DeviceURI(), MibInfo(FinisherRules() + rules));
    ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
    CFStringRef name = nullptr;
    // The number 4 is compared as the text "4". That differs from "4 trays", so the second item
    // holds, although the device's real answer would have given Four.
    EXPECT_EQ(DeviceViewDetectOption(context_, pstMibOidTbl[1], &name), noErr);
    EXPECT_EQ(UTF8(name), "Two"); /* "4", not "4 trays" */
    if (name != nullptr)
        CFRelease(name);
}

TEST_F(MibRefreshTest, DisplayedEvaluationGoesToTheLog)
{
    SetDevice("6", "2 trays");
    OpenDialog(agent_->DeviceURI(),
               MibInfo(FinisherRules("<true/>", "<key>DEBUG</key><dict><key>DispEnable</key><true/></dict>") +
                       TrayRules()));
    ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
    CFStringRef name = nullptr;
    // Capturing starts after the table is made, so the text holds just the output of this one
    // detection. The comparison is exact, and any additional message on stderr would fail it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(DeviceViewDetectOption(context_, pstMibOidTbl[0], &name), noErr);
    // 6 AND 4 is not 0, so item 0 is true and names FS1; no line for item 1 appears after it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Mib Conditions2nd: Get [Finisher] Option(From printer)---------------\n"
              "Mib Conditions2nd:item 0- 0.GET  0 [True /False] <-\n"
              "Mib Conditions2nd: (FS1) --------------------------\n");
    EXPECT_EQ(UTF8(name), "FS1");
    if (name != nullptr)
        CFRelease(name);
}

TEST_F(MibRefreshTest, AccessNeedsANetworkQueueThatAnswers)
{
    SilentPort silent;
    WriteCustomize(100);
    // The socket queue points at the same agent that answers in the first case, so its refusal
    // comes from the kind of queue and not from an unreachable printer. The silent printer is the
    // reverse: an LPD queue of the right kind without an answer.
    const struct {
        const char *name;
        std::string uri;
        bool access;
    } cases[] = {
        {"LPD queue of the agent", agent_->DeviceURI(), true},
        {"USB queue", "usb://Orvane/X7700", false},
        {"socket queue", "socket://" + agent_->Address(), false},
        {"silent printer", silent.DeviceURI(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty PrinterInfo is enough here, since the access check needs no detection rules.
        OpenDialog(c.uri, "");
        EXPECT_EQ(DeviceViewEnableToAccess(&state_) != 0, c.access);
        CloseDialog();
    }
    // A null state counts as no access.
    EXPECT_FALSE(DeviceViewEnableToAccess(nullptr));
}

} // namespace
