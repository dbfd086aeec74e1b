/*
 * LifeCycleFixture.h - a print dialog played by the test: a scratch root with the driver's
 * customisation file and the queue "X7700", a print session on the queue's PPD, a window with
 * a user pane and Print and Cancel buttons ('pdlg'), and the Output bundle's core driven
 * through its print-dialog-extension slots with a plug-in table whose slots record what they
 * were asked.
 */
#ifndef TESTS_LIFECYCLE_FIXTURE_H
#define TESTS_LIFECYCLE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchRoot.h"
#include "PDECore.h"
#include "PDECoreDeviceInfoHooks.h"
#include "PDECoreEvents.h"
#include "PDECoreFrame.h"

/* What the test plug-in was asked, and how it answers. */
struct PluginRecord {
    int creates = 0, releases = 0, embeds = 0, opens = 0, closes = 0, updates = 0, oks = 0, resets = 0;
    // Indexed by the mode the core passes, one counter for each of the modes 0 to 3.
    int saves[4] = {0, 0, 0, 0};
    int loads[4] = {0, 0, 0, 0};
    // Stays at -1 until the first update, so a test can tell that none has come.
    SInt32 lastUpdateFlag = -1;
    ControlRef embedContent = nullptr, embedDetail = nullptr;
    // Tests change these to make the plug-in refuse printing or fail to embed.
    OSStatus okStatus = noErr, embedStatus = noErr;
    std::string staple = "None"; /* the plug-in's one setting, kept under "Staple" */
};

// Shared by every context in the process. SetUp assigns a new record to it, so the address handed
// out as plug-in data stays the same.
inline PluginRecord gPlugin;

// The slots are plain function pointers, so all functions are static and keep their state in
// gPlugin instead of using the data argument.
struct TestPlugin {
    static OSStatus CreateContext(void **data, PMPrintSession)
    {
        gPlugin.creates++;
        *data = &gPlugin;
        return noErr;
    }
    // There is nothing to free, since the data handed out by CreateContext is the global record.
    static void ReleaseContext(void *) { gPlugin.releases++; }
    static OSStatus OnEmbed(void *, ControlRef content, ControlRef detail)
    {
        // Counted before the status is returned, so failed attempts are included.
        gPlugin.embeds++;
        gPlugin.embedContent = content;
        gPlugin.embedDetail = detail;
        return gPlugin.embedStatus;
    }
    static OSStatus OnOpen(void *, SInt32)
    {
        gPlugin.opens++;
        return noErr;
    }
    static OSStatus OnClose(void *)
    {
        gPlugin.closes++;
        return noErr;
    }
    static OSStatus OnUpdate(void *, SInt32 flag)
    {
        gPlugin.updates++;
        gPlugin.lastUpdateFlag = flag;
        return noErr;
    }
    static OSStatus OnOK(void *)
    {
        gPlugin.oks++;
        // Anything but noErr refuses the print or preview; the count goes up either way.
        return gPlugin.okStatus;
    }
    static void OnReset(void *) { gPlugin.resets++; }
    static OSStatus SaveData(void *, CFMutableDictionaryRef dictionary, SInt32 mode)
    {
        // The mode is used as an index without a check, so it has to be 0 to 3; the same holds for
        // LoadData.
        gPlugin.saves[mode]++;
        CFStringRef value = CFStringCreateWithCString(nullptr, gPlugin.staple.c_str(), kCFStringEncodingUTF8);
        CFDictionarySetValue(dictionary, CFSTR("Staple"), value);
        // The Create call above made this function an owner of the string, so it gives up its own
        // reference once the dictionary has been set.
        CFRelease(value);
        return noErr;
    }
    static OSStatus LoadData(void *, CFDictionaryRef dictionary, SInt32 mode)
    {
        gPlugin.loads[mode]++;
        CFTypeRef value = CFDictionaryGetValue(dictionary, CFSTR("Staple"));
        char buffer[64];
        // A missing value, one of another type, or one that does not fit in 64 bytes with its
        // terminator leaves the previous setting in place. The value belongs to the dictionary and
        // is not released.
        if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() &&
            CFStringGetCString((CFStringRef)value, buffer, sizeof buffer, kCFStringEncodingUTF8))
            gPlugin.staple = buffer;
        return noErr;
    }
};

// The entries are matched to the slots by position, so a slot added in the middle of
// CorePluginVTable would shift the ones after it. Slots the tests do not use are null.
inline const CorePluginVTable kTestVTable = {
    TestPlugin::CreateContext, TestPlugin::ReleaseContext, TestPlugin::OnEmbed, TestPlugin::OnOpen,
    TestPlugin::OnClose,       TestPlugin::OnUpdate,       TestPlugin::OnOK,    TestPlugin::OnReset,
    nullptr,                   TestPlugin::SaveData,       TestPlugin::LoadData, nullptr,
    nullptr,
};

// Copies the string into UTF-8 so that tests can compare it; a null string gives an empty one.
inline std::string Text(CFStringRef string)
{
    char buffer[1024] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

/* The print dialog's window: a user pane for the pane and the Print and Cancel buttons. */
struct TestDialog {
    WindowRef window = nullptr;
    ControlRef userPane = nullptr;
    ControlRef printButton = nullptr;
    ControlRef cancelButton = nullptr;

    // The ASSERT macros need a function returning void, and a failure only leaves Make, not the
    // function that called it.
    void Make()
    {
        Rect bounds = {40, 40, 520, 560};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window), noErr);
        // Rect holds top, left, bottom, right, so the pane is 500 wide and 420 high. The frame
        // test's centring depends on that width.
        Rect paneBounds = {10, 10, 430, 510};
        ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &userPane), noErr);
        Rect printBounds = {444, 420, 464, 500};
        ASSERT_EQ(CreatePushButtonControl(window, &printBounds, CFSTR("Print"), &printButton), noErr);
        Rect cancelBounds = {444, 330, 464, 410};
        ASSERT_EQ(CreatePushButtonControl(window, &cancelBounds, CFSTR("Cancel"), &cancelButton), noErr);
        // The signature and number are what scripted actions such as "click pdlg 1" use to find
        // the buttons.
        ControlID printID = {'pdlg', 1}, cancelID = {'pdlg', 2};
        SetControlID(printButton, &printID);
        SetControlID(cancelButton, &cancelID);
        // Pressing Print sends kHICommandOK unless its hit is consumed first, which is how the
        // tests see whether printing went ahead.
        SetControlCommandID(printButton, kHICommandOK);
        SetControlCommandID(cancelButton, kHICommandCancel);
        // As the default button, Print is what the window presses when Return gets past the core.
        SetWindowDefaultButton(window, printButton);
        SetWindowCancelButton(window, cancelButton);
        ShowWindow(window);
        SelectWindow(window);
    }
};

class LifeCycleTest : public ::testing::Test {
protected:
    // Runs once per suite rather than once per test. ArrowKeys inherits it and so loads the bundle
    // again for its own suite.
    static void SetUpTestSuite()
    {
        std::string path = std::string(PDE_BUNDLE_DIR) + "/Output.plugin";
        // The final true marks the path as a directory, as a bundle is.
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFPlugInCreate(nullptr, url); // registers the bundle's factory with the loader
        CFRelease(url);
    }
    static void TearDownTestSuite()
    {
        // CFRelease must not be given null, which bundle_ is when loading failed.
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        bundle_ = nullptr;
    }

    // Order matters: the record and the platform are cleared first, the customisation file and the
    // PPD are written before anything can read them, and the dialog exists before the recorder is
    // attached to its window.
    void SetUp() override
    {
        ASSERT_NE(bundle_, nullptr);
        gPlugin = PluginRecord();
        PlatformUIReset();
        WriteCustomize("<key>Enable</key><true/>");
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd", FixtureText());
        CFUUIDRef type = CFUUIDCreateFromString(nullptr, CFSTR(kPDECorePlugInTypeIDString));
        instance_ = CorePluginFactory(nullptr, type, CFSTR("Output"), CFSTR("Kestrova.print.pde.X7700.Output"),
                                      &kTestVTable);
        CFRelease(type);
        ASSERT_NE(instance_, nullptr);
        dialog_.Make();
        // Has to come before StartDialog, because handlers installed later are called first and
        // the recorder must sit behind the core's.
        InstallCommandRecorder(dialog_.window);
    }

    // Contexts go first because they refer to the dialog's controls and to the sessions; the
    // sessions and the factory instance are released after them.
    void TearDown() override
    {
        for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
            // Tests may have ended their context already, which leaves an empty slot here.
            if (PDECoreGetContextByIndex(i) != nullptr)
                MyPDEPlugInTerminate(PDECoreGetContextByIndex(i), noErr);
        }
        MyPDEPlugInTerminate(nullptr, noErr);
        PlatformUIReset();
        for (PMPrintSession session : sessions_)
            PlatformPrintSessionRelease(session);
        // Null when SetUp stopped before the factory call or when the factory failed.
        if (instance_ != nullptr)
            MyIUnknownRelease(instance_);
    }

    /* The customisation file with the Output section holding the given keys. */
    void WriteCustomize(const std::string &outputSection, bool withSection = true)
    {
        // Writes the complete file, replacing what was there. The section text goes in as raw XML,
        // so callers pass finished key and value elements.
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>EncryptTargetKeys</key><array><string>SecretKey</string></array>";
        if (withSection)
            text += "<key>Output</key><dict>" + outputSection + "</dict>";
        text += "</dict></plist>\n";
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist", text);
    }

    static std::string FixtureText()
    {
        return ScratchRoot::ReadFile(std::string(PDE_TEST_SOURCE_DIR) + "/core_lifecycle/fixtures/X7700.ppd");
    }

    PMPrintSession NewSession()
    {
        PMPrintSession session = nullptr;
        EXPECT_EQ(PlatformPrintSessionCreate("X7700", nullptr, "lpd://127.0.0.1/X7700", &session), noErr);
        // The fixture keeps the session and releases it in TearDown, so tests must not release it
        // themselves.
        sessions_.push_back(session);
        return session;
    }

    /* Prologue, then Initialize on a new session in the dialog; the status of Initialize. */
    OSStatus StartDialog(PDECoreContext **outContext, PMPrintSession *outSession, TestDialog *dialog = nullptr)
    {
        if (dialog == nullptr)
            dialog = &dialog_;
        PMPDEContext context = nullptr;
        OSStatus err = MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr);
        *outContext = (PDECoreContext *)context;
        // On this path no session is made and outSession is left unchanged.
        if (err != noErr)
            return err;
        *outSession = NewSession();
        // Starts at a non-zero value so that the check below proves Initialize really wrote 0.
        UInt32 flags = 7;
        err = MyPDEPlugInInitialize(context, &flags, nullptr, dialog->userPane, *outSession);
        EXPECT_EQ(flags, 0u);
        return err;
    }

    /* Starts the dialog and opens the pane; fails the test when either does not work. */
    void StartAndOpen()
    {
        // When both calls succeed, the plug-in has been embedded once, by Initialize, and opened
        // once.
        ASSERT_EQ(StartDialog(&context_, &session_), noErr);
        ASSERT_EQ(MyPDEPlugInOpen(context_), noErr);
    }

    PMTicketRef PrintSettings(PMPrintSession session)
    {
        PMTicketRef ticket = 0;
        EXPECT_EQ(GetTicket(session, kPDECorePrintSettingsTicketName, &ticket), noErr);
        return ticket;
    }

    std::string UserFile(const std::string &queue = "X7700") const
    {
        // Builds the path only. With the default queue the file name ends in .X7700.X7700.plist,
        // the second part being the queue.
        return scratch_.userPrefs() + "/Kestrova.printers.X7700." + queue + ".plist";
    }

    /* Commands that reached the window after the core's handlers, by command ID. */
    static int CommandsSeen(UInt32 commandID)
    {
        int count = 0;
        // Each match adds 1. The list covers the whole test since SetUp, so counts grow from one
        // action to the next.
        for (UInt32 seen : commands_)
            count += seen == commandID;
        return count;
    }

    /* Calls the core's handler directly with an event; its result. */
    OSStatus CallHandler(EventRef event)
    {
        // There is no call reference, so no other handler runs and the result is the core's alone.
        // context_ must have been set by StartAndOpen or StartDialog.
        OSStatus result = PDECoreMainEventHandler(nullptr, event, context_);
        // Takes over the event, so callers pass a freshly made one and must not use it afterwards.
        ReleaseEvent(event);
        return result;
    }

    // The caller owns the returned event: CallHandler releases it, and a test that sends it
    // another way has to do so itself.
    static EventRef MakeKey(UInt32 kind, UInt8 charCode)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassKeyboard, kind, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &charCode);
        return event;
    }

    static EventRef MakeCommand(UInt32 commandID)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
        // Zeroed so that every field except the command ID is empty.
        HICommand command = {};
        command.commandID = commandID;
        SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
        return event;
    }

    static EventRef MakeControlEvent(UInt32 kind, ControlRef control)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassControl, kind, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof control, &control);
        return event;
    }

    /* Sends a control hit to the control as the platform does; the dispatch's result. */
    static OSStatus SendHit(ControlRef control)
    {
        EventRef event = MakeControlEvent(kEventControlHit, control);
        // Unlike CallHandler, this lets the event travel through the handlers of the control and
        // those that contain it; eventNotHandledErr means none of them consumed it.
        OSStatus result = SendEventToEventTarget(event, GetControlEventTarget(control));
        ReleaseEvent(event);
        return result;
    }

    static OSStatus Act(const char *action)
    {
        // Filled by the platform with the reason for a failure, which then appears next to the
        // action in the test output.
        char message[256] = "";
        OSStatus err = PlatformPerformAction(action, message, sizeof message);
        EXPECT_EQ(err, noErr) << action << ": " << message;
        return err;
    }

    ScratchRoot scratch_;
    TestDialog dialog_;
    PDECoreContext *context_ = nullptr;
    PMPrintSession session_ = nullptr;
    // Every session made by NewSession, including ones a test does not keep elsewhere.
    std::vector<PMPrintSession> sessions_;
    MyIUnknownInstance *instance_ = nullptr;
    static inline CFBundleRef bundle_ = nullptr;
    // Static because RecordCommand is a plain callback that is installed without user data.
    static inline std::vector<UInt32> commands_;

private:
    /* A handler installed before the core's, so it sees the commands the core lets through. */
    static void InstallCommandRecorder(WindowRef window)
    {
        // The list outlives a single test, so it is emptied here to keep earlier commands out of
        // the counts.
        commands_.clear();
        static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess}};
        InstallWindowEventHandler(window, RecordCommand, 1, kCommands, nullptr, nullptr);
    }
    static OSStatus RecordCommand(EventHandlerCallRef, EventRef event, void *)
    {
        HICommand command;
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) == noErr)
            commands_.push_back(command.commandID);
        // Never consumes the command, so recording does not change what happens to it.
        return eventNotHandledErr;
    }
};

#endif /* TESTS_LIFECYCLE_FIXTURE_H */
