/*
 * DeviceInfoTest.cpp - the device-information window: opening once per bundle, the controls
 * that the customisation file shows or hides, the list of installable options, the composed
 * device picture, the commands and the version window.
 */
#include "../core_mib/MibFixture.h"

#include "PDECustomReaders.h"

#include <string>
#include <vector>

namespace {

// The tests drive the window functions through the base fixture's state_ and session_, then read
// results back from the controls by ID, from the window's description and from the state record.
// The option rows pOptData and their count iNumOfInstallableOptionKeys lie outside the state
// records and are shared by the windows of the bundle, so a test that needs a rival window uses
// other_ with its own session and context.
class DeviceInfoTest : public MibFixture {
protected:
    void TearDown() override
    {
        // The rival window closes while its session and context still exist. Tests that never
        // opened it pass a zeroed record here, for which closing does nothing. The context holds
        // the raw session pointer, so it is released before the session.
        DeviceViewCloseWindow(&other_);
        if (otherContext_ != nullptr)
            PDECoreReleaseContext(otherContext_);
        if (otherSession_ != nullptr)
            PlatformPrintSessionRelease(otherSession_);
        MibFixture::TearDown();
    }

    /* Opens the window of the fixture's dialog on a USB queue with that "PrinterInfo". */
    void Open(const std::string &printerInfo)
    {
        // The customisation must be on disk before the window opens. Its order relative to the
        // session is free: the Punch test below makes the session first.
        WriteCustomize(100, printerInfo);
        MakeSession("usb://Orvane/X7700");
        // A failed ASSERT returns from this helper but not from the calling test, which runs on
        // with no window.
        ASSERT_EQ(DeviceViewOpenWindowArgument(&state_, session_), noErr);
    }

    // A missing control leaves info zeroed, so it reads as hidden and disabled.
    PlatformControlInfo Control(SInt32 id)
    {
        ControlRef control = nullptr;
        ControlID controlID = {'QVCo', id};
        PlatformControlInfo info = {};
        if (GetControlByID(state_.window, &controlID, &control) == noErr)
            PlatformGetControlInfo(control, &info);
        return info;
    }

    // A missing control gives "(none)", so it cannot be mistaken for a control with empty text,
    // which is what the check of 5118 expects.
    std::string Text(WindowRef window, SInt32 id)
    {
        ControlRef control = nullptr;
        ControlID controlID = {'QVCo', id};
        if (GetControlByID(window, &controlID, &control) != noErr)
            return "(none)";
        CFStringRef text = PlatformCopyControlText(control);
        std::string result = UTF8(text);
        // The copied string belongs to this helper; the guard is needed because CFRelease must not
        // be given null.
        if (text != nullptr)
            CFRelease(text);
        return result;
    }

    // The whole window comes back as one text, so tests look for fragments with find instead of
    // comparing it all.
    std::string Description()
    {
        CFStringRef text = PlatformCopyWindowDescription(state_.window);
        std::string result = UTF8(text);
        if (text != nullptr)
            CFRelease(text);
        return result;
    }

    std::vector<std::string> Pictures()
    {
        std::vector<std::string> names;
        // A null array counts as no pictures, so an empty expected list matches both a null and an
        // empty array.
        for (CFIndex i = 0; state_.pictures != nullptr && i < CFArrayGetCount(state_.pictures); i++) {
            CFStringRef path =
                CFURLCopyFileSystemPath((CFURLRef)CFArrayGetValueAtIndex(state_.pictures, i), kCFURLPOSIXPathStyle);
            std::string text = UTF8(path);
            // Keeps what follows the last "/dv/": ".../dv/base.png" gives "base.png". A picture
            // from a subfolder would keep its folder name and so fail the comparison.
            names.push_back(text.substr(text.rfind("/dv/") + 4));
            CFRelease(path);
        }
        return names;
    }

    std::string ModelValue(CFStringRef key)
    {
        CFStringRef value = nullptr;
        // The status is ignored; a lookup that leaves value null is reported as "(none)". The
        // string is borrowed and not released.
        PDECustomGetJobTicketPPDDict(session_, key, &value);
        return value != nullptr ? UTF8(value) : "(none)";
    }

    DeviceViewState other_ = {};
    PMPrintSession otherSession_ = nullptr;
    PDECoreContext *otherContext_ = nullptr;
};

TEST_F(DeviceInfoTest, OneWindowPerBundleAtATime)
{
    Open("");
    EXPECT_TRUE(DeviceViewIsWindowOpen(&state_));
    ASSERT_EQ(iNumOfInstallableOptionKeys, 2);
    // Marks row 0 so that a refused opening which rebuilt or cleared the shared rows would show up
    // in the checks of mismatch and current below.
    SetRow(0, "Finisher", "None");
    pOptData[0].mismatch = 1;

    EXPECT_EQ(DeviceViewOpenWindowArgument(&state_, session_), kDeviceViewAlreadyOpen);
    /* Another print dialog of the bundle: refused, and the shared rows are left alone. */
    ASSERT_EQ(PlatformPrintSessionCreate("X7700", (std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd").c_str(),
                                         "usb://Orvane/X7700", &otherSession_),
              noErr);
    otherContext_ = PDECoreCreateContext(CFSTR("Output"), nullptr);
    otherContext_->session = otherSession_;
    EXPECT_EQ(DeviceViewOpenWindowArgument(&other_, otherSession_), kDeviceViewAlreadyOpen);
    EXPECT_EQ(pOptData[0].mismatch, 1);
    EXPECT_EQ(UTF8(pOptData[0].current), "None");
    DeviceViewCloseWindow(&other_); /* closing a window that never opened frees nothing */
    EXPECT_EQ(iNumOfInstallableOptionKeys, 2);

    EXPECT_EQ(DeviceViewCloseWindow(&state_), noErr);
    EXPECT_FALSE(DeviceViewIsWindowOpen(&state_));
    EXPECT_EQ(iNumOfInstallableOptionKeys, 0);
    EXPECT_EQ(pOptData, nullptr);
    // The refusal depended on the first window alone: once that is closed the same call succeeds
    // and the rows are built anew, the count going from 2 to 0 and back to 2.
    EXPECT_EQ(DeviceViewOpenWindowArgument(&other_, otherSession_), noErr);
    EXPECT_EQ(iNumOfInstallableOptionKeys, 2);
}

// The refresh button is shown unless Enable is a real Boolean false; the string "NO" does not hide
// it. The version button needs DialogType 1M or 2M in either case, and 3M leaves versionKind at 0
// and the button hidden.
TEST_F(DeviceInfoTest, ButtonsFollowPrinterInfo)
{
    const struct {
        const char *name;
        std::string info;
        bool refreshShown, versionShown;
        SInt32 kind;
    } cases[] = {
        {"nothing set", "", true, false, 0},
        {"version 1M", "<key>Version</key><dict><key>DialogType</key><string>1M</string></dict>", true, true, 1},
        {"version 2m, case ignored", "<key>Version</key><dict><key>DialogType</key><string>2m</string></dict>", true,
         true, 2},
        {"version 3M", "<key>Version</key><dict><key>DialogType</key><string>3M</string></dict>", true, false, 0},
        {"refresh off",
         "<key>Main</key><dict><key>AcquireDeviceInfo</key><dict><key>Enable</key><false/></dict></dict>", false, false,
         0},
        {"Enable not a Boolean",
         "<key>Main</key><dict><key>AcquireDeviceInfo</key><dict><key>Enable</key><string>NO</string></dict></dict>",
         true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.info);
        EXPECT_EQ(state_.versionKind, c.kind);
        EXPECT_EQ(Control(5010).visible != 0, c.refreshShown);
        EXPECT_FALSE(Control(5010).enabled); /* a USB queue cannot be asked */
        EXPECT_EQ(Control(5008).visible != 0, c.versionShown);
        EXPECT_EQ(Text(state_.window, 5000), "Orvane Veltra X7700");
        // Needed before the next case: a window left open would make the next Open fail with
        // kDeviceViewAlreadyOpen.
        DeviceViewCloseWindow(&state_);
        CloseDialog();
    }
}

TEST_F(DeviceInfoTest, ListShowsOptionsAndDetectedChoices)
{
    Open("");
    std::string text = Description();
    EXPECT_NE(text.find("Finisher"), std::string::npos) << text;
    EXPECT_NE(text.find("Not Installed"), std::string::npos) << text;
    EXPECT_NE(text.find("2 Trays"), std::string::npos) << text;
    /* Drawing the list filled the rows' keywords and current settings. */
    EXPECT_EQ(UTF8(pOptData[0].keyword), "Finisher");
    EXPECT_EQ(UTF8(pOptData[0].current), "None");
    EXPECT_EQ(UTF8(pOptData[1].current), "Two");

    // A USB queue cannot be asked for its options, so the test plays the device's answer by
    // filling in the row itself, then asks for an update before reading the text again.
    pOptData[0].detected = CFSTR("FS1");
    pOptData[0].mismatch = 1;
    DeviceViewUpdateWindow(&state_);
    text = Description();
    EXPECT_NE(text.find("Finisher FS1"), std::string::npos) << text;
    // A detected choice changes what the list shows, not the setting: the text now says FS1 while
    // current is still "None".
    EXPECT_EQ(UTF8(pOptData[0].current), "None");
}

// Finisher is set to None, so the array under Finisher / None is walked in order. A plain name
// adds a picture, "DEF_QVStaple_One" stores One under QVStaple in the model dictionary, and a
// nested array is a condition that ends the walk when it holds. A definition with no second
// underscore, or with a 30-character value, stores nothing.
TEST_F(DeviceInfoTest, DevicePictureFromMain)
{
    const struct {
        const char *name;
        std::string list; /* the list under Finisher / None */
        std::vector<std::string> pictures;
        const char *staple; /* model dictionary "QVStaple" afterwards */
    } cases[] = {
        {"pictures and a definition",
         "<string>base.png</string><string>DEF_QVStaple_One</string><string>fin.png</string>", {"base.png", "fin.png"},
         "One"},
        {"a true condition ends the list",
         "<string>base.png</string><array><dict><key>CST_Key</key><string>Finisher</string>"
         "<key>CST_Value</key><string>None</string></dict></array><string>fin.png</string>",
         {"base.png"}, "(none)"},
        {"a false condition does not",
         "<string>base.png</string><array><dict><key>CST_Key</key><string>Finisher</string>"
         "<key>CST_Value</key><string>FS1</string></dict></array><string>fin.png</string>",
         {"base.png", "fin.png"}, "(none)"},
        {"definitions too short or too long",
         "<string>DEF_ab</string><string>DEF_QVStaple_" + std::string(30, 'x') + "</string><string>DEF_nounder</string>",
         {}, "(none)"},
        {"names leaving the folder are refused",
         "<string>../secret.png</string><string>sub/pic.png</string><string>ok.png</string>", {"ok.png"}, "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open("<key>Main</key><dict><key>Entry</key><array><string>Finisher</string></array>"
             "<key>Finisher</key><dict><key>None</key><array>" +
             c.list + "</array></dict></dict>");
        EXPECT_EQ(Pictures(), c.pictures);
        // The first case stores "One" and the second expects "(none)", so the value must not
        // outlive the dialog closed at the end of the loop body.
        EXPECT_EQ(ModelValue(CFSTR("QVStaple")), c.staple);
        DeviceViewCloseWindow(&state_);
        CloseDialog();
    }
}

// Punch is not among the installable options, so its "_Key" names the model dictionary entry to
// use instead: QVPunch holds "2Hole", which selects the array with punch2.png.
TEST_F(DeviceInfoTest, EntryWithoutOptionUsesItsKeyRedirect)
{
    // Open() cannot be used here, because the value has to be stored in the session after it is
    // made and before the window opens.
    MakeSession("usb://Orvane/X7700");
    PDECustomSetJobTicketPPDDict(session_, CFSTR("QVPunch"), CFSTR("2Hole"));
    WriteCustomize(100, "<key>Main</key><dict><key>Entry</key><array><string>Punch</string></array>"
                        "<key>Punch</key><dict><key>_Key</key><string>QVPunch</string>"
                        "<key>2Hole</key><array><string>punch2.png</string></array></dict></dict>");
    ASSERT_EQ(DeviceViewOpenWindowArgument(&state_, session_), noErr);
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"punch2.png"}));
}

TEST_F(DeviceInfoTest, CommandsOfTheWindow)
{
    Open("<key>Version</key><dict><key>DialogType</key><string>1M</string></dict>");
    // A command the window does not know must come back as eventNotHandledErr, so that other
    // handlers can still get it.
    HICommand unknown = {0, 'xyzw', {}};
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof unknown, &unknown);
    EXPECT_EQ(DeviceViewWindowEventHandler(nullptr, event, &state_), eventNotHandledErr);
    ReleaseEvent(event);

    ASSERT_EQ(DeviceViewOpenVersionWindow(&state_), noErr);
    // A second version window is refused with -1 while the first is open.
    EXPECT_EQ(DeviceViewOpenVersionWindow(&state_), -1);
    DeviceViewUpdateWindow(&state_);
    // After an update the version button is disabled for as long as the version window is open.
    EXPECT_FALSE(Control(5008).enabled);
    EXPECT_EQ(Text(state_.versionWindow, 5110), "Orvane Veltra X7700");
    EXPECT_EQ(Text(state_.versionWindow, 5112), "2.1.3");
    EXPECT_EQ(Text(state_.versionWindow, 5114), "1.0.0");
    EXPECT_EQ(Text(state_.versionWindow, 5116), "Copyright line one");
    EXPECT_EQ(Text(state_.versionWindow, 5118), ""); /* "CopyRight3" is not in the table */
    // The version window's own button closes that window and leaves the main one open; 5006 below
    // closes the main window and drops the option rows.
    EXPECT_EQ(PlatformPerformAction("click QVCo 5130", nullptr, 0), noErr);
    EXPECT_FALSE(DeviceViewIsVersionWindowOpen(&state_));
    EXPECT_TRUE(DeviceViewIsWindowOpen(&state_));

    EXPECT_EQ(PlatformPerformAction("click QVCo 5006", nullptr, 0), noErr);
    EXPECT_FALSE(DeviceViewIsWindowOpen(&state_));
    EXPECT_EQ(iNumOfInstallableOptionKeys, 0);
}

// Return sets a flag in the state and does not close the window; another key leaves the flag
// alone, and closing clears it.
TEST_F(DeviceInfoTest, ReturnInTheWindowIsNotedForThePrintDialog)
{
    Open("");
    EXPECT_EQ(PlatformPerformAction("key a", nullptr, 0), noErr);
    EXPECT_FALSE(state_.returnPressed);
    EXPECT_EQ(PlatformPerformAction("key return", nullptr, 0), noErr);
    EXPECT_TRUE(state_.returnPressed);
    EXPECT_TRUE(DeviceViewIsWindowOpen(&state_));
    DeviceViewCloseWindow(&state_);
    EXPECT_FALSE(state_.returnPressed);
}

} // namespace
