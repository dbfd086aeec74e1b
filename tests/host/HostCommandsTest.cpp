/*
 * HostCommandsTest.cpp - pdehost's command language: failures name their line, panes switch
 * through the pane pop-up, `show` lines, and a dialog's modal loop takes the following lines
 * as its actions.
 */
#include "HostTestSupport.h"

#include "HostView.h"

#include <HIToolbox/HIToolbox.h>

namespace {

/* A script, and the line that must fail in it (0: none fails). */
struct ScriptCase {
    const char *name;
    const char *script;
    int failingLine;
};

class ScriptLineTest : public HostTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptLineTest, FailureNamesItsLine)
{
    const ScriptCase &c = GetParam();
    HostRun run = Run(DemoOptions(), c.script);
    ASSERT_TRUE(run.opened) << run.err;
    if (c.failingLine == 0) {
        EXPECT_TRUE(run.ok) << run.err;
        EXPECT_EQ(std::string::npos, run.err.find("script:")) << run.err;
        return;
    }
    EXPECT_FALSE(run.ok);
    EXPECT_NE(std::string::npos, run.err.find("script:" + std::to_string(c.failingLine) + ": ")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLineTest,
    ::testing::Values(ScriptCase{"CommentsAndBlanks", "# a comment\n\n   \npanes\n", 0},
                      ScriptCase{"UnknownCommand", "panes\nfrobnicate now\npanes\n", 2},
                      ScriptCase{"ExtraArgument", "\npanes please\n", 2},
                      ScriptCase{"NoSuchPane", "pane Output\npane Stapler\n", 2},
                      ScriptCase{"NoSuchControl", "panes\n\nclick QVZZ 42\n", 3},
                      ScriptCase{"BadChoice", "choose pdlg 4 9\n", 1},
                      ScriptCase{"BadAnswer", "answer 0\n", 1},
                      ScriptCase{"UnknownKey", "key hyperspace\n", 1},
                      ScriptCase{"NoOtherWindow", "show window\n", 1},
                      ScriptCase{"ShowWhat", "show everything\n", 1},
                      ScriptCase{"PictureWithoutFile", "picture\n", 1}),
    [](const ::testing::TestParamInfo<ScriptCase> &info) { return info.param.name; });

TEST_F(HostTest, ProgramExitStatusFollowsTheScript)
{
    struct {
        const char *script;
        // A failed script line gives status 1. A bad command line, tested further down, gives 2,
        // so a caller can tell the two apart.
        int status;
    } cases[] = {{"panes\n", 0}, {"panes\nnonsense\n", 1}};
    for (const auto &c : cases) {
        std::string scriptPath = root_.path() + "/script.txt";
        WriteWholeFile(scriptPath, c.script);
        std::string home = home_.path();
        std::vector<std::string> args = {"pdehost", "--demo", "--home", home, "--script", scriptPath};
        std::vector<char *> argv;
        // The pointers refer to the strings inside args, so args must not grow or change until
        // HostMain has returned.
        for (std::string &arg : args)
            argv.push_back(arg.data());
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(c.status, HostMain((int)argv.size(), argv.data(), in, out, err)) << c.script << err.str();
        if (c.status != 0) {
            // Messages start with the script path as it was given on the command line, followed by
            // the line number.
            EXPECT_NE(std::string::npos, err.str().find(scriptPath + ":2: ")) << err.str();
        }
    }

    std::string bad[] = {"pdehost", "--queue", "../X7700"};
    char *badArgv[] = {bad[0].data(), bad[1].data(), bad[2].data()};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(2, HostMain(3, badArgv, in, out, err));
    EXPECT_NE(std::string::npos, err.str().find("bad queue name")) << err.str();
}

TEST_F(HostTest, UnsafeQueueNamesNeverBecomePaths)
{
    // One name for each way to go wrong: a step to the parent folder, a slash inside the name, a
    // leading dot, and no name at all.
    for (const char *queue : {"../X7700", "a/b", ".hidden", ""}) {
        HostOptions options = DemoOptions();
        // HostApplyEnvironment sees the bad name first and may replace an empty one, so the name
        // is set again before the dialog is built. Otherwise the "" case would open the default
        // queue.
        options.queue = queue;
        HostApplyEnvironment(options);
        options.queue = queue; /* the default fills in only an empty name */
        std::ostringstream out, err;
        HostDialog dialog(options, out, err);
        EXPECT_FALSE(dialog.Open()) << queue;
        EXPECT_NE(std::string::npos, err.str().find("bad queue name")) << queue;
    }
}

TEST_F(HostTest, PaneSwitchShowsOnlyTheChosenPane)
{
    std::vector<bool> visible;
    int current = -1;
    HostOptions options = DemoOptions();
    HostApplyEnvironment(options);
    std::ostringstream out, err;
    // The dialog is driven directly instead of through Run, because the test looks at its bundles,
    // window and pop-up while it is still open.
    HostDialog dialog(options, out, err);
    ASSERT_TRUE(dialog.Open()) << err.str();
    EXPECT_EQ(0, dialog.CurrentPane());
    ASSERT_TRUE(dialog.RunCommand("pane Tray", 1, "script")) << err.str();
    current = dialog.CurrentPane();
    for (const HostBundle &bundle : dialog.Bundles())
        visible.push_back(IsControlVisible(bundle.userPane));
    // Pane indexes count from 0 in the order of the bundles: Output is 0 and Tray is 3.
    EXPECT_EQ(3, current);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), visible);

    /* The pane pop-up of the print dialog says which pane is shown. */
    ControlID popupID = {kHostDialogSignature, kHostPanePopupID};
    ControlRef popup = NULL;
    ASSERT_EQ(noErr, GetControlByID(dialog.Window(), &popupID, &popup));
    // The pop-up's values count from 1, so pane index 3 appears as value 4, and choosing 2 below
    // leads to index 1.
    EXPECT_EQ(4, GetControl32BitValue(popup));
    /* Choosing in the pop-up is the same as the command. */
    ASSERT_TRUE(dialog.RunCommand("choose pdlg 4 2", 2, "script")) << err.str();
    EXPECT_EQ(1, dialog.CurrentPane());
    // The open flag moves with the choice: Finishing is now open and Tray, the pane shown before,
    // has been closed.
    EXPECT_TRUE(dialog.Bundles()[1].open);
    EXPECT_FALSE(dialog.Bundles()[3].open);
    dialog.Close();
}

TEST_F(HostTest, ActionsReachTheShownPanesFrame)
{
    /* Every pane's frame has the same ControlIDs; a person acts on the one that is shown. */
    for (const char *pane : {"Output", "Vividry", "Tray"}) {
        HostRun run = Run(DemoOptions(), std::string("pane ") + pane + "\nchoose QVCo 1100 2\nshow\n");
        EXPECT_TRUE(run.ok) << pane << "\n" << run.err;
        // The fields are signature, ID, kind and value. The space after the 2 keeps a longer
        // number from matching.
        EXPECT_NE(std::string::npos, run.out.find("QVCo 1100 rgrp 2 ")) << pane << "\n" << run.out;
        // Clears the windows and controls of this run, so the next pane's run does not find
        // controls with the same IDs left over.
        PlatformUIReset();
    }
}

TEST_F(HostTest, ShowDialogListsTheButtons)
{
    HostRun run = Run(DemoOptions(), "show dialog\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("# window \"Print\"", lines[0]);
    // After the kind come value, minimum, maximum, enabled and visible, then the text. The
    // pop-up's "1 1 4" is choice 1 in a range of 1 to 4. The user panes 100 and 103 differ in the
    // visible field: the first pane is shown and the fourth is hidden.
    for (const char *expected : {"pdlg 1 push 0 0 0 1 1 \"Print\"", "pdlg 2 push 0 0 0 1 1 \"Cancel\"",
                                 "pdlg 3 push 0 0 0 1 1 \"Preview\"", "pdlg 4 popb 1 1 4 1 1 \"Output\"",
                                 "pdlg 100 upan 0 0 0 1 1 \"\"", "pdlg 103 upan 0 0 0 1 0 \"\""})
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), expected)) << expected << "\n" << run.out;
}

TEST(HostViewTest, ControlLineQuotesItsText)
{
    PlatformUIReset();
    Rect content = {100, 100, 200, 300};
    WindowRef window = NULL;
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &content, &window));
    Rect bounds = {10, 10, 30, 150};
    ControlRef check = NULL;
    ASSERT_EQ(noErr, CreateCheckBoxControl(window, &bounds, CFSTR("Say \"hi\"\tnow"), 1, true, &check));
    ControlID id = {PLATFORM_FOURCC('a', 'b', ' ', ' '), 7};
    SetControlID(check, &id);
    DisableControl(check);
    // A signature with spaces is put in single quotes, and quotes and tabs in the text are
    // escaped, so a control stays on one line with fields that can be told apart. "1 0 2" is the
    // value and range of a check box, whose maximum is 2 for the mixed state. Then come 0 for
    // disabled and 1 for visible, although the window itself was never shown.
    EXPECT_EQ("'ab  ' 7 cbox 1 0 2 0 1 \"Say \\\"hi\\\"\\tnow\"", HostControlLine(check));
    PlatformUIReset();
}

/* A test window in front of the print dialog: button 1 runs a modal dialog with an edit text
 * (3) and an OK button (2) that ends it; button 4 runs an alert. */
struct TestDialogs {
    WindowRef opener = NULL;
    WindowRef modal = NULL;
    ControlRef edit = NULL;
    // Filled in once the modal loop has ended, so it holds the text as the dialog was left.
    std::string typed;
    // Stays 0 until an alert has ended; the buttons count from 1.
    DialogItemIndex alertItem = 0;
    int loops = 0;
};

// Serves the buttons of both windows and tells them apart by ControlID. It is entered a second
// time while the first call is still running: button 1 waits inside its modal loop, and the hit on
// button 2 arrives from within that loop and ends it.
OSStatus OpenerHit(EventHandlerCallRef, EventRef event, void *data)
{
    TestDialogs *t = (TestDialogs *)data;
    ControlRef control = NULL;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof(control), NULL, &control);
    ControlID id;
    GetControlID(control, &id);
    if (id.id == 1) {
        ShowWindow(t->modal);
        SelectWindow(t->modal);
        t->loops++;
        // Does not return until the loop is ended, by the OK button or by the host when the script
        // runs out. The text is read after it for that reason.
        RunAppModalLoopForWindow(t->modal);
        CFStringRef text = NULL;
        // The caller owns the string this returns and releases it below. If the call fails, text
        // stays NULL and typed becomes empty.
        GetControlData(t->edit, 0, kControlEditTextCFStringTag, sizeof(text), &text, NULL);
        char buffer[256] = "";
        if (text) {
            CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
            CFRelease(text);
        }
        t->typed = buffer;
        HideWindow(t->modal);
    } else if (id.id == 4) {
        DialogRef alert = NULL;
        AlertStdCFStringAlertParamRec param;
        GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
        // The default parameters give an alert with an OK button alone. The Cancel button added
        // here is item 2, which `answer 2` needs.
        param.cancelText = kAlertDefaultCancelText;
        CreateStandardAlert(kAlertNoteAlert, CFSTR("Sure?"), NULL, &param, &alert);
        // Runs the alert to its end, disposes of it and stores the item that ended it: 1 for OK, 2
        // for Cancel.
        RunStandardAlert(alert, NULL, &t->alertItem);
    } else if (id.id == 2) {
        QuitAppModalLoopForWindow(t->modal);
    }
    return noErr;
}

// The handlers keep the address of t, so t must live as long as the windows can still receive
// events. The function returns void because the ASSERT macros need that.
void MakeTestDialogs(TestDialogs &t)
{
    static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
    Rect openerBounds = {50, 50, 150, 350};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &openerBounds, &t.opener));
    Rect modalBounds = {100, 100, 220, 400};
    ASSERT_EQ(noErr, CreateNewWindow(kMovableModalWindowClass, 0, &modalBounds, &t.modal));
    CFStringRef title = CFSTR("Job Name");
    SetWindowTitleWithCFString(t.modal, title);
    struct {
        WindowRef window;
        SInt32 id;
        const char *title;
    } buttons[] = {{t.opener, 1, "Open..."}, {t.opener, 4, "Ask"}, {t.modal, 2, "OK"}};
    short top = 10;
    for (const auto &b : buttons) {
        Rect bounds = {top, 10, (short)(top + 20), 110};
        top = (short)(top + 30);
        ControlRef button = NULL;
        CFStringRef text = CFStringCreateWithCString(NULL, b.title, kCFStringEncodingUTF8);
        ASSERT_EQ(noErr, CreatePushButtonControl(b.window, &bounds, text, &button));
        CFRelease(text);
        ControlID id = {PLATFORM_FOURCC('T', 'e', 's', 't'), b.id};
        SetControlID(button, &id);
        InstallControlEventHandler(button, OpenerHit, 1, kHit, &t, NULL);
    }
    Rect editBounds = {80, 10, 100, 200};
    ASSERT_EQ(noErr, CreateEditUnicodeTextControl(t.modal, &editBounds, CFSTR("old"), false, NULL, &t.edit));
    ControlID editID = {PLATFORM_FOURCC('T', 'e', 's', 't'), 3};
    SetControlID(t.edit, &editID);
    // The opener alone is shown, which puts it in front of the print dialog for `show window`. The
    // modal window stays hidden until button 1 is hit.
    ShowWindow(t.opener);
}

TEST_F(HostTest, ModalDialogTakesTheFollowingLines)
{
    TestDialogs t;
    HostRun run = Run(DemoOptions(),
                      "show window\n"
                      "click Test 1\n"
                      "show\n"
                      "type Test 3 Weekly report\n"
                      "pane Tray\n"
                      "click Test 2\n"
                      "panes\n",
                      [&](HostDialog &) { MakeTestDialogs(t); });
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_EQ(1, t.loops);
    EXPECT_EQ("Weekly report", t.typed);
    /* `show` listed the dialog while its loop ran; `pane` was refused inside it. */
    EXPECT_NE(std::string::npos, run.out.find("# window \"Job Name\"\nTest 2 push 0 0 0 1 1 \"OK\"\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Test 3 e")) << run.out;
    EXPECT_NE(std::string::npos, run.err.find("script:5: pane: a dialog is open")) << run.err;
    EXPECT_FALSE(run.ok);
    /* Before the dialog, `show window` listed the window in front of the print dialog. */
    EXPECT_EQ(0u, run.out.find("# window \"\"\nTest 1 push 0 0 0 1 1 \"Open...\"\n")) << run.out;
    /* The loop ended at line 6; line 7 ran in the print dialog again. */
    EXPECT_NE(std::string::npos, run.out.find("Output\tOutput\n")) << run.out;
}

TEST_F(HostTest, ModalDialogEndsAsCancelWhenTheScriptEnds)
{
    TestDialogs t;
    // No line hits OK, so the host has to end the loop when the script runs out. That is not an
    // error, and the text typed up to then can still be read.
    HostRun run = Run(DemoOptions(), "click Test 1\ntype Test 3 half\n", [&](HostDialog &) { MakeTestDialogs(t); });
    EXPECT_TRUE(run.ok) << run.err;
    EXPECT_EQ(1, t.loops);
    EXPECT_EQ("half", t.typed);
}

TEST_F(HostTest, AnswerEndsTheNextAlert)
{
    struct {
        const char *script;
        DialogItemIndex item;
    } cases[] = {{"answer 2\nclick Test 4\n", 2}, {"click Test 4\nanswer 2\n", 2}, {"answer 1\nclick Test 4\n", 1}};
    for (const auto &c : cases) {
        TestDialogs t;
        HostRun run = Run(DemoOptions(), c.script, [&](HostDialog &) { MakeTestDialogs(t); });
        EXPECT_TRUE(run.ok) << c.script << run.err;
        EXPECT_EQ(c.item, t.alertItem) << c.script;
        // Takes down the windows, whose handlers point to this round's t, before t goes out of
        // scope.
        PlatformUIReset();
    }
}

} // namespace
