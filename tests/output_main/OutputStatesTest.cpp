/*
 * OutputStatesTest.cpp - the Output plug-in's plain functions as tables: the switch tests and
 * their letter case, the secure-print modes, the pane's forced states, the summary value
 * formatter and the icon table.
 */
#include "OutputMain1MP.h"
#include "OutputDialogPattern.h"
#include "OutputStates.h"
#include "PDECore.h"

#include "ScopedEnv.h"
#include "ScratchRoot.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

// Gives each test a newly opened session and direct access to its model dictionary, so a test can
// set a switch and call the function under test at once. Members are built in declaration order
// and destroyed in reverse, so scratch_ exists before fixture_ and outlives it.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string ppd = std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
        // The assertions stop SetUp() on failure, and the test body is then not run with a missing
        // session or a null dictionary.
        ASSERT_TRUE(fixture_.Open("X7700", ppd.c_str()));
        model_ = PDECoreGetModelDictionary(fixture_.session);
        ASSERT_NE(nullptr, model_);
    }
    void Set(CFStringRef key, const char *value)
    {
        // The release balances this create call; the entry stays usable afterwards through the
        // dictionary's own reference.
        CFStringRef text = CFStringCreateWithCString(NULL, value, kCFStringEncodingUTF8);
        CFDictionarySetValue(model_, key, text);
        CFRelease(text);
    }
    ScratchRoot scratch_;
    SessionFixture fixture_;
    // Borrowed from the session and never released here.
    CFMutableDictionaryRef model_ = NULL;
};

/* Which spellings turn a switch on: the pop-up switches and the pane's boxes ignore case, the
 * intermediate-server switches do not. */
struct SpellingCase {
    CFStringRef key;
    Boolean (*test)(PMPrintSession);
    // True when only the spelling "True" counts as on; false when "true" and "TRUE" count too.
    bool exact;
};

TEST_F(ModelTest, SwitchSpellings)
{
    const SpellingCase cases[] = {
        {kOutputPopupAuthenticationKey, IsPopupAuthenticationEnableArgument, false},
        {kOutputPopupAccountTrackKey, IsPopupAccountTrackEnableArgument, false},
        {kOutputPopupSecurePrintKey, IsPopupSecurePrintEnableArgument, false},
        {kOutputAuthenticationKey, IsMainAuthenticationEnableArgument, false},
        {kOutputAccountTrackKey, IsMainAccountTrackEnableArgument, false},
        {kOutputNameServerEnableKey, IsNameServerEnableArgument, true},
        {kOutputNameServerPublicKey, IsNameServerPublicUserArgument, true},
    };
    for (const SpellingCase &c : cases) {
        SCOPED_TRACE(Text(c.key));
        // The key is still absent at this point, so this checks that a missing switch reads as
        // off. Removing the key at the end of each pass keeps the dictionary as it was for the
        // next row.
        EXPECT_FALSE(c.test(fixture_.session));
        Set(c.key, "True");
        EXPECT_TRUE(c.test(fixture_.session));
        Set(c.key, "true");
        // For an exact row the expected result is false, for the others true. The cast to bool
        // turns whatever nonzero Boolean the function returns into a value that compares equal to
        // true.
        EXPECT_EQ(!c.exact, (bool)c.test(fixture_.session));
        Set(c.key, "TRUE");
        EXPECT_EQ(!c.exact, (bool)c.test(fixture_.session));
        Set(c.key, "False");
        EXPECT_FALSE(c.test(fixture_.session));
        CFDictionaryRemoveValue(model_, c.key);
    }
    EXPECT_FALSE(IsPopupAuthenticationEnableArgument(NULL));
}

TEST_F(ModelTest, ClearSecurePasswordRemovesOnlyThatKey)
{
    Set(kOutputSecureKeyKey, "ABCD");
    Set(kOutputSectionKeyKey, "1234");
    // The two clearing functions are held to different results: the secure key must be gone from
    // the dictionary, while the section key only has to read back as empty text.
    ClearSecurePassword(fixture_.session);
    EXPECT_FALSE(CFDictionaryContainsKey(model_, kOutputSecureKeyKey));
    ClearAccountTrackPassword(fixture_.session);
    EXPECT_EQ("", Text((CFStringRef)CFDictionaryGetValue(model_, kOutputSectionKeyKey)));
}

TEST(SecurePrintMode, AllSixRows)
{
    const struct {
        SInt32 atPrint;
        bool popup;
        bool save;
        SInt32 mode;
    } rows[] = {{0, false, false, 1}, {0, false, true, 1}, {0, true, false, 2}, {0, true, true, 2},
                {1, false, false, 3}, {1, false, true, 0}, {1, true, false, 4}, {1, true, true, 5},
                {2, true, true, 2}};
    for (const auto &row : rows)
        EXPECT_EQ(row.mode, OutputSecurePrintMode(row.popup, row.save, row.atPrint))
            << row.atPrint << " " << row.popup << " " << row.save;
    EXPECT_EQ(0, GetSecurePrintModeType(NULL, 1));
}

TEST_F(ModelTest, SecurePrintModeReadsTheSwitchAndTheUserFile)
{
    // The steps build on each other. With nothing set, the inputs are popup off and save off,
    // which gives 3 at print; turning the switch on gives 4, or 2 when the second argument is 0.
    EXPECT_EQ(3, GetSecurePrintModeType(fixture_.session, 1));
    Set(kOutputPopupSecurePrintKey, "true");
    EXPECT_EQ(4, GetSecurePrintModeType(fixture_.session, 1));
    EXPECT_EQ(2, GetSecurePrintModeType(fixture_.session, 0));
    // The file is written after the session was opened, and the next call must already see it: the
    // mode goes from 4 to 5. Removing the switch then leaves save on alone, which gives 0.
    ScratchRoot::WriteFile(scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>SecureSaveConfig</key><true/></dict></plist>\n");
    EXPECT_EQ(5, GetSecurePrintModeType(fixture_.session, 1));
    CFDictionaryRemoveValue(model_, kOutputPopupSecurePrintKey);
    EXPECT_EQ(0, GetSecurePrintModeType(fixture_.session, 1));
}

TEST(ForcedStates, NameServerWinsOverThePopupSwitches)
{
    const struct {
        bool nameServer, popupAuthentication, popupAccountTrack;
        OutputForcedStates expected;
    } rows[] = {
        {false, false, false, {-1, false, -1, false}}, {false, true, false, {1, true, -1, false}},
        {false, false, true, {-1, false, 1, true}},    {false, true, true, {1, true, 1, true}},
        {true, false, false, {1, true, 0, true}},      {true, true, true, {1, true, 0, true}},
    };
    for (const auto &row : rows) {
        OutputForcedStates got =
            OutputMain1MPForcedStates(row.nameServer, row.popupAuthentication, row.popupAccountTrack);
        SCOPED_TRACE(testing::Message() << row.nameServer << row.popupAuthentication << row.popupAccountTrack);
        EXPECT_EQ(row.expected.authenticationValue, got.authenticationValue);
        EXPECT_EQ(row.expected.authenticationDisabled, got.authenticationDisabled);
        EXPECT_EQ(row.expected.accountTrackValue, got.accountTrackValue);
        EXPECT_EQ(row.expected.accountTrackDisabled, got.accountTrackDisabled);
    }
}

TEST(SummaryFormatter, ModeSystemVersionAndLength)
{
    // Thirty characters, long enough to be shortened. The short form keeps the first 25, up to
    // "y", and adds three dots. It is expected only for the print dialog mode with version 0x1039;
    // either another mode or 0x1040 leaves the text whole.
    CFStringRef thirty = CFSTR("abcdefghijklmnopqrstuvwxyz0123");
    const struct {
        CFStringRef value;
        Boolean secret;
        SInt32 mode;
        SInt32 version;
        const char *shown;
    } rows[] = {
        {thirty, false, kCoreDialogSummaryPrintDialog, 0x1039, "abcdefghijklmnopqrstuvwxy..."},
        {thirty, false, kCoreDialogSummaryPrintDialog, 0x1040, "abcdefghijklmnopqrstuvwxyz0123"},
        {thirty, false, kCoreDialogSummaryDetailSet, 0x1039, "abcdefghijklmnopqrstuvwxyz0123"},
        {thirty, false, kCoreDialogSummaryDetailView, 0x1039, "abcdefghijklmnopqrstuvwxyz0123"},
        {CFSTR("short"), false, kCoreDialogSummaryPrintDialog, 0x1039, "short"},
        {CFSTR("pass"), true, kCoreDialogSummaryDetailSet, 0x1040, "****"},
        {CFSTR(""), false, kCoreDialogSummaryPrintDialog, 0x1040, "NoSetting"},
        {NULL, false, kCoreDialogSummaryDetailSet, 0x1040, "NoSetting"},
    };
    for (const auto &row : rows) {
        CFStringRef shown = OutputCopySummaryValue(row.value, row.secret, row.mode, row.version);
        EXPECT_EQ(row.shown, Text(shown)) << Text(row.value) << " mode " << row.mode << " " << row.version;
        // The caller owns the returned string, and CFRelease must not be given NULL, hence the
        // test before it.
        if (shown != NULL)
            CFRelease(shown);
    }
    const struct {
        SInt32 mode;
        const char *label;
    } labels[] = {{kCoreDialogSummaryPrintDialog, "    File Name"},
                  {kCoreDialogSummaryDetailSet, "File Name"},
                  {kCoreDialogSummaryDetailView, "File Name"}};
    for (const auto &row : labels) {
        CFStringRef label = OutputCopySummaryLabel(CFSTR("File Name"), row.mode);
        EXPECT_EQ(row.label, Text(label));
        if (label != NULL)
            CFRelease(label);
    }
}

TEST(OutputIcons, TableAndOutOfRange)
{
    // Points the icon lookup at the staged tree until the end of the test, when the destructor
    // runs.
    ScopedEnv root("PDE_ROOT", PDE_STAGE_ROOT);
    const struct {
        SInt32 index;
        const char *tail;
    } rows[] = {{0, "/Icons/pv/JobManage/Jobmanagement_print.icns"},
                {2, "/Icons/pv/JobManage/Jobmanagement_HDD.icns"},
                {6, "/Icons/pv/Authentication/Authentication_on.icns"},
                {9, "/Icons/pv/AccountTrack/Account_off.icns"}};
    for (const auto &row : rows) {
        CFStringRef path = OutputCopyIconPath(row.index);
        std::string text = Text(path);
        // Only the end of the path is compared, since the staged root differs between machines.
        // The access check then proves that the file named by the table is really there and
        // readable.
        EXPECT_EQ(row.tail, text.substr(text.size() - strlen(row.tail))) << text;
        EXPECT_EQ(0, access(text.c_str(), R_OK)) << text;
        if (path != NULL)
            CFRelease(path);
    }
    // An index just past the last valid one and a negative one must both give NULL and no path.
    EXPECT_EQ(nullptr, OutputCopyIconPath(10));
    EXPECT_EQ(nullptr, OutputCopyIconPath(-1));
    // The two types differ only in their last byte: 'ICNS' is 0x49434E53. The first is written as
    // a number because 0x84 is not an ASCII character.
    EXPECT_EQ((OSType)0x49434E84, kOutputIconTable[kOutputIconAuthenticationOn].iconType);
    EXPECT_EQ((OSType)'ICNS', kOutputIconTable[kOutputIconBox].iconType);
}

} // namespace
