/*
 * PrintCheckTest.cpp - the Output plug-in's print-time check as a scenario table: stand-in
 * dialog families record which pop-ups open in which order and answer OK or not, and count
 * how often the plug-in is saved into the model dictionary.
 */
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"

#include "ScratchRoot.h"
#include "SessionFixture.h"

#include <HIToolbox/PlatformUI.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* What the stand-in families saw. */
struct StandIn {
    std::vector<UInt32> opened;   /* groups in the order their dialogs opened */
    std::vector<SInt32> modes;    /* the open modes */
    std::vector<UInt32> refusing; /* groups whose pop-up is not confirmed */
    int saves = 0;                /* SaveData calls of the job-name stand-in */
};
// The dialog callbacks receive only their own data, so they reach the running test's record
// through this pointer. SetUp sets it and TearDown clears it.
StandIn *gStandIn = nullptr;

/* The data of a stand-in dialog: its group. */
struct StandInData {
    UInt32 group;
};

// The group and mode are recorded before the refusal is decided, so a refused pop-up still appears
// in the opened list. No window is shown: the return value alone plays the user's answer.
OSStatus StandInOpen(void *data, WindowRef, SInt32 openMode)
{
    UInt32 group = ((StandInData *)data)->group;
    gStandIn->opened.push_back(group);
    gStandIn->modes.push_back(openMode);
    for (UInt32 refusing : gStandIn->refusing)
        if (refusing == group)
            return -1;
    return kCoreDialogOpenAccepted;
}

OSStatus StandInSave(void *data, WindowRef, CFMutableDictionaryRef, SInt32 saveMode)
{
    if (((StandInData *)data)->group == kOutputGroupJobName && saveMode == kSaveModeTicket)
        gStandIn->saves++;
    return noErr;
}

const CoreDialogVTable kStandInVTable = {NULL, NULL, StandInOpen, NULL, NULL, NULL, NULL,
                                         NULL, StandInSave, NULL, NULL, NULL, NULL};

// One row of the table. The fields up to refusing set up the run, answer is both the scripted
// reply and the statement that an alert is expected, and the rest are the expected results.
struct Scenario {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    const char *switches;        /* model-dictionary entries "Key=Value,..." */
    const char *nameServerType;  /* "NameServer" "DialogType" of the customisation file */
    bool secureSaveConfig;       /* "SecureSaveConfig" true in the user file */
    bool nameServerOpened;       /* "NameServerOpen" in the user file */
    std::vector<UInt32> refusing;
    int answer;                  /* the confirmation alert's answer, 0 for none expected */
    std::vector<UInt32> opened;
    OSStatus result;
    int saves;
    // The expected nameServerPrintMode of the plug-in context after the check.
    Boolean printMode;
};

class PrintCheckTest : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        gStandIn = &standIn_;
        const Scenario &s = GetParam();
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>Output</key><dict><key>NameServer</key><dict><key>DialogType</key><string>" +
                            std::string(s.nameServerType) + "</string></dict></dict></dict></plist>\n";
        // Both this file and the user file are written before the session is opened, so that
        // whatever reads them from then on finds the scenario's values.
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist", plist);
        std::string user = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        // A false flag leaves its key out altogether instead of writing a false value.
        if (s.secureSaveConfig)
            user += "<key>SecureSaveConfig</key><true/>";
        if (s.nameServerOpened)
            user += "<key>NameServerOpen</key><true/>";
        ScratchRoot::WriteFile(scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist", user + "</dict></plist>\n");

        std::string path = std::string(PDE_BUNDLE_DIR) + "/Output.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(NULL, (const UInt8 *)path.c_str(), (CFIndex)path.size(),
                                                               true);
        bundle_ = CFBundleCreate(NULL, url);
        CFRelease(url);
        // A failed assertion ends SetUp early but TearDown still runs, which is why TearDown tests
        // its pointers for NULL.
        ASSERT_NE(nullptr, bundle_);
        // Starts empty for each scenario. TearDown releases whatever has been stored here by then.
        globalBundleRef = NULL;
        globalBundleID = kOutputBundleID;

        std::string ppd = std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
        ASSERT_TRUE(fixture_.Open("X7700", ppd.c_str()));
        context_.session = fixture_.session;
        // The session context only borrows this member of the test object, so TearDown takes the
        // pointer away again before closing the session.
        fixture_.context->pluginData = &context_;
        // slots and groups run in parallel: entry i of one belongs to entry i of the other, so
        // both must be reordered together.
        CoreDialog **slots[] = {&context_.securePrintDialog, &context_.popupDialog, &context_.nameServerDialog,
                                &context_.jobNameDialog};
        UInt32 groups[] = {kOutputGroupSecurePrint, kOutputGroupPopup, kOutputGroupNameServer, kOutputGroupJobName};
        for (size_t i = 0; i < 4; i++) {
            data_[i].group = groups[i];
            // Creates the dialog into the context's own slot. Its data pointer is then set to
            // data_[i], which is how the callbacks learn their group.
            ASSERT_EQ(noErr, CoreDialogCreateDataArgument(slots[i], 1, CFSTR("Output"), CFSTR("Box1M"),
                                                          &kStandInVTable, fixture_.session));
            (*slots[i])->data = &data_[i];
        }
        // The same type ID 1 that the dialogs were created with.
        context_.securePrintTypeID = context_.popupTypeID = context_.nameServerTypeID = context_.jobNameTypeID = 1;

        CFMutableDictionaryRef model = PDECoreGetModelDictionary(fixture_.session);
        ASSERT_NE(nullptr, model);
        std::string entries = s.switches;
        // Splits the switches at commas and keeps the case of the values, which several scenarios
        // depend on. For "PopupSecurePrint=TRUE,OutputMethod=Print" the first comma is at 21, so
        // the first entry is the text before it and the next starts at 22. With no further comma,
        // at becomes the full length and the loop ends.
        for (size_t at = 0; at < entries.size();) {
            size_t comma = entries.find(',', at);
            std::string entry = entries.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            // Each entry needs an '='. Without one, key and value would both be the whole entry,
            // since npos + 1 wraps to 0.
            size_t equal = entry.find('=');
            CFStringRef key = CFStringCreateWithCString(NULL, entry.substr(0, equal).c_str(), kCFStringEncodingUTF8);
            CFStringRef value = CFStringCreateWithCString(NULL, entry.substr(equal + 1).c_str(), kCFStringEncodingUTF8);
            CFDictionarySetValue(model, key, value);
            CFRelease(key);
            CFRelease(value);
            at = comma == std::string::npos ? entries.size() : comma + 1;
        }
        standIn_.refusing = s.refusing;
        PlatformInputSetLineSource(Line, this);
    }

    void TearDown() override
    {
        // Goes first because the line source holds a pointer to this test object.
        PlatformInputSetLineSource(nullptr, nullptr);
        for (CoreDialog *dialog : {context_.securePrintDialog, context_.popupDialog, context_.nameServerDialog,
                                   context_.jobNameDialog})
            if (dialog != NULL) {
                // The data lies in the data_ array of this object and was not allocated for the
                // dialog, so it is detached before the dialog is deleted.
                dialog->data = NULL;
                CoreDialogDeleteData(dialog);
            }
        if (fixture_.context != NULL)
            fixture_.context->pluginData = NULL;
        fixture_.Close();
        PlatformUIReset();
        if (globalBundleRef != NULL)
            CFRelease(globalBundleRef);
        globalBundleRef = NULL;
        globalBundleID = NULL;
        if (bundle_ != NULL)
            CFRelease(bundle_);
        gStandIn = nullptr;
    }

    // Supplies the alert's answer as one script line, such as "answer 2", and reports the end of
    // input on later calls or when no answer is planned. The call is counted before that decision,
    // so an alert the scenario did not expect is noticed as well.
    static Boolean Line(char *buffer, size_t size, void *refcon)
    {
        PrintCheckTest *self = static_cast<PrintCheckTest *>(refcon);
        self->asked_++;
        if (GetParam().answer == 0 || self->asked_ > 1)
            return false;
        snprintf(buffer, size, "answer %d", GetParam().answer);
        return true;
    }

    ScratchRoot scratch_;
    SessionFixture fixture_;
    CFBundleRef bundle_ = NULL;
    OutputPluginContext context_ = {};
    StandInData data_[4] = {};
    StandIn standIn_;
    int asked_ = 0;
};

// Runs the check once on the context SetUp prepared, then compares the result, the order of
// pop-ups, the saves and the print mode with the row.
TEST_P(PrintCheckTest, OpensThePopupsInOrderAndSavesOnce)
{
    const Scenario &s = GetParam();
    EXPECT_EQ(s.result, OutputPrintTimeCheck(&context_));
    EXPECT_EQ(s.opened, standIn_.opened);
    EXPECT_EQ(s.saves, standIn_.saves);
    EXPECT_EQ(s.printMode, context_.nameServerPrintMode);
    // Only whether a line was asked for is compared, not how often, since the end of input may be
    // read too.
    EXPECT_EQ(s.answer != 0 ? 1 : 0, asked_ > 0 ? 1 : 0) << "the confirmation alert";
    // opened and modes grow together, so one index serves both. The secure-print dialog has to
    // open in its pop-up mode and the others in the normal one.
    for (size_t i = 0; i < standIn_.opened.size(); i++)
        EXPECT_EQ(standIn_.opened[i] == kOutputGroupSecurePrint ? kCoreDialogOpenSecurePopup : kCoreDialogOpenNormal,
                  standIn_.modes[i]);
}

const UInt32 kSecure = kOutputGroupSecurePrint, kPopup = kOutputGroupPopup, kNameServer = kOutputGroupNameServer;

// Each row that opens a dialog expects exactly one save, even when the dialog is refused, and rows
// without a dialog expect none. "secure" and "TRUE" count for OutputMethod and the pop-up
// switches, whereas NameServerEnable and NameServerPublic must read exactly "True" and the type
// exactly "2M". A refused pop-up gives paramErr, a declined shared login -1. The credentials come
// before secure print, and refusing them leaves secure print unopened.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, PrintCheckTest,
    ::testing::Values(
        Scenario{"NothingOn", "OutputMethod=Print", "1M", false, false, {}, 0, {}, noErr, 0, false},
        Scenario{"SecureWithoutKeptSettings", "OutputMethod=Secure", "1M", false, false, {}, 0, {kSecure}, noErr, 1,
                 false},
        Scenario{"SecureWithKeptSettings", "OutputMethod=secure", "1M", true, false, {}, 0, {}, noErr, 0, false},
        Scenario{"SecurePopupOnAnyMethod", "PopupSecurePrint=TRUE,OutputMethod=Print", "1M", true, false, {}, 0,
                 {kSecure}, noErr, 1, false},
        Scenario{"SecureRefused", "OutputMethod=Secure", "1M", false, false, {kSecure}, 0, {kSecure}, paramErr, 1,
                 false},
        Scenario{"CredentialsThenSecureSavedOnce", "PopupAuthentication=true,PopupSecurePrint=True", "1M", false,
                 false, {}, 0, {kPopup, kSecure}, noErr, 1, false},
        Scenario{"AccountTrackAlone", "PopupAccountTrack=True", "1M", false, false, {}, 0, {kPopup}, noErr, 1, false},
        Scenario{"CredentialsRefusedStopsBeforeSecure", "PopupAuthentication=True,PopupSecurePrint=True", "1M",
                 false, false, {kPopup}, 0, {kPopup}, paramErr, 1, false},
        Scenario{"IntermediateServerInsteadOfPopup", "PopupAuthentication=True,NameServerEnable=True", "2M", false,
                 false, {}, 0, {kNameServer}, noErr, 1, true},
        Scenario{"IntermediateServerCancelled", "PopupAuthentication=True,NameServerEnable=True", "1M", false, false,
                 {kNameServer}, 0, {kNameServer}, paramErr, 1, false},
        Scenario{"NameServerEnableNeedsExactTrue", "PopupAuthentication=True,NameServerEnable=true", "1M", false,
                 false, {}, 0, {kPopup}, noErr, 1, false},
        Scenario{"SharedLoginConfirmed", "NameServerEnable=True,NameServerPublic=True", "2M", false, false, {}, 1, {},
                 noErr, 0, false},
        Scenario{"SharedLoginDeclined", "NameServerEnable=True,NameServerPublic=True", "2M", false, false, {}, 2, {},
                 -1, 0, false},
        Scenario{"SharedLoginAlreadyOpened", "NameServerEnable=True,NameServerPublic=True", "2M", false, true, {}, 0,
                 {}, noErr, 0, false},
        Scenario{"SharedLoginTypeComparedExactly", "NameServerEnable=True,NameServerPublic=True", "2m", false, false,
                 {}, 0, {}, noErr, 0, false},
        Scenario{"SharedLoginNeedsExactPublic", "NameServerEnable=True,NameServerPublic=TRUE", "2M", false, false, {},
                 0, {}, noErr, 0, false}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return info.param.name; });

} // namespace
