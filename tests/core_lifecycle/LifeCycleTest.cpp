// The life cycle of a print dialog's context: Prologue's table of ten, Initialize's model and
// enable checks, the loading and saving Syncs through the ticket and the user preference file,
// and Terminate, after which no event of the dialog reaches the context.
#include "LifeCycleFixture.h"

#include <pwd.h>
#include <unistd.h>

namespace {

// Drives the plug-in's entry points against a session and a dialog's controls, then reads the
// results back through accessors that look the context up by its session. The record gPlugin
// counts the callbacks and holds the staple value, so a test can tell what reached the plug-in
// from what the core did alone. Settings travel between the print ticket, the user preference file
// and that record. Prologue has to come first, because Initialize and Sync work on the context it
// hands out, and the context stays registered until Terminate.
TEST_F(LifeCycleTest, EleventhDialogIsRefusedAtPrologue)
{
    std::vector<TestDialog> dialogs(kPDECoreMaxContexts);
    std::vector<PMPrintSession> sessions;
    // An ASSERT is used inside the loop because the eleventh Prologue proves nothing unless every
    // earlier slot is really taken.
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        dialogs[i].Make();
        PDECoreContext *context = nullptr;
        PMPrintSession session = nullptr;
        ASSERT_EQ(StartDialog(&context, &session, &dialogs[i]), noErr) << "dialog " << i;
        sessions.push_back(session);
    }
    // Slots are handed out in order of creation, so the first session finds index 0 and the last
    // one kPDECoreMaxContexts - 1. The check runs after all dialogs exist, which also shows that
    // later ones did not move earlier ones.
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++)
        EXPECT_EQ(PDECoreGetContextIndexArgument(sessions[i]), i);

    // Starts as null so that the last check shows a refused Prologue leaves the caller without a
    // context to use or release.
    PMPDEContext extra = nullptr;
    EXPECT_EQ(MyPDEPlugInPrologue(&extra, nullptr, nullptr, nullptr, nullptr, nullptr), -9530);
    EXPECT_EQ(extra, nullptr);
}

TEST_F(LifeCycleTest, InitializeRefusesAModelOrBundleItDoesNotServe)
{
    const std::string fixture = FixtureText();
    std::string suffixed = fixture;
    // The replaced text includes the closing quote, so the new name merely begins with the served
    // one. A comparison by prefix would accept it; the expected -9530 demands a match of the whole
    // name. If the fixture lost this line, find would return npos and replace would throw.
    suffixed.replace(suffixed.find("*ModelName: \"Orvane Veltra X7700\""),
                     std::string("*ModelName: \"Orvane Veltra X7700\"").size(),
                     "*ModelName: \"Orvane Veltra X7700 II\"");
    // Apart from the first, each case breaks one condition: Enable must be present, a boolean and
    // true, its section must exist, and the PPD must name the model exactly. The string YES is
    // refused although it reads like a true value.
    struct Case {
        const char *name;
        std::string section; // keys of the Output section
        bool withSection;
        std::string ppd;
        OSStatus expected;
    } cases[] = {
        {"enabled", "<key>Enable</key><true/>", true, fixture, noErr},
        {"Enable false", "<key>Enable</key><false/>", true, fixture, -9530},
        {"Enable the string YES", "<key>Enable</key><string>YES</string>", true, fixture, -9530},
        {"Enable missing", "", true, fixture, -9530},
        {"no section", "", false, fixture, -9530},
        {"model name with a suffix", "<key>Enable</key><true/>", true, suffixed, -9530},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are cleared for each case, otherwise the creation counted in the first case
        // would still show in the refused ones.
        gPlugin = PluginRecord();
        WriteCustomize(c.section, c.withSection);
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd", c.ppd);
        PDECoreContext *context = nullptr;
        PMPrintSession session = nullptr;
        EXPECT_EQ(StartDialog(&context, &session), c.expected);
        // The context exists even where Initialize is refused, because Prologue had already made
        // it. That is why a refused dialog must also go through Terminate, which is what finally
        // drops the session's entry.
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(gPlugin.creates, c.expected == noErr ? 1 : 0); // refused before the plug-in is asked
        EXPECT_EQ(PDECoreIsInitializedArgument(session), c.expected == noErr);
        EXPECT_EQ(PDECoreGetContextArgument(session), context); // stays until Terminate
        EXPECT_EQ(MyPDEPlugInTerminate(context, noErr), noErr);
        EXPECT_EQ(PDECoreGetContextArgument(session), nullptr);
    }
}

TEST_F(LifeCycleTest, InitializeTakesTheModelRowAndThePrinter)
{
    // The expected values below come from two sources: the product name and encryption numbers
    // from the model's row, the windows and buttons from the dialog that was passed in.
    ASSERT_EQ(StartDialog(&context_, &session_), noErr);
    EXPECT_EQ(Text(PDECoreGetPPDProductNameArgument(session_)), "X7700");
    EXPECT_EQ(Text(PDECoreGetPrintQueueNameArgument(session_)), "X7700");
    EXPECT_EQ(PDECoreGetEncryptionTypeArgument(session_), 1);
    EXPECT_EQ(PDECoreGetEncryptionKeyIDArgument(session_), 101);
    EXPECT_EQ(PDECoreGetEncryptionModelIDArgument(session_), 2);
    EXPECT_TRUE(PDECoreIsEncryptionTargetArgument(CFSTR("SecretKey"), session_));
    EXPECT_EQ(PDECoreGetRootWindowArgument(session_), dialog_.window);
    EXPECT_EQ(PDECoreGetUserPaneArgument(session_), dialog_.userPane);
    EXPECT_EQ(context_->defaultButton, dialog_.printButton);
    EXPECT_EQ(context_->cancelButton, dialog_.cancelButton);
    EXPECT_TRUE(PDECoreIsEmbededArgument(session_));
}

TEST_F(LifeCycleTest, LoadingSyncLetsTheUserFileWinAndWritesTheMergedValueBack)
{
    // The ticket and the user file have to be filled before Initialize, since the loading Sync
    // runs inside it. So this test makes the session itself and calls the entry points one by one
    // instead of using StartDialog.
    PMPrintSession session = NewSession();
    CFMutableDictionaryRef queue = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
    // The ticket says 1Staple and the user file 2Staples, so whichever value the plug-in ends with
    // shows which source was applied last.
    CFDictionarySetValue(queue, CFSTR("Staple"), CFSTR("1Staple"));
    const void *modelKeys[] = {CFSTR("X7700")};
    const void *modelValues[] = {queue};
    // The same key array serves both levels, giving top[X7700][X7700][Staple] = 1Staple.
    CFDictionaryRef model = CFDictionaryCreate(nullptr, modelKeys, modelValues, 1, &kCFTypeDictionaryKeyCallBacks,
                                               &kCFTypeDictionaryValueCallBacks);
    const void *topValues[] = {model};
    CFDictionaryRef top = CFDictionaryCreate(nullptr, modelKeys, topValues, 1, &kCFTypeDictionaryKeyCallBacks,
                                             &kCFTypeDictionaryValueCallBacks);
    ASSERT_EQ(PMTicketSetCFDictionary(PrintSettings(session), CFSTR("Kestrova"), CFSTR("Qor5"), top, kPMUnlocked),
              noErr);
    // The containers were created with the CFType callbacks, so top retains model and model
    // retains queue; these calls give up just the references of this test.
    CFRelease(top);
    CFRelease(model);
    CFRelease(queue);
    // The stamp 3218918400 is above 2147483647, the largest signed 32-bit value, but fits in 32
    // unsigned bits. A signed conversion on the way to userStamp would make the comparison below
    // fail.
    ScratchRoot::WriteFile(UserFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                       "<key>Staple</key><string>2Staples</string>"
                                       "<key>LastUpdated.Output</key><integer>3218918400</integer>"
                                       "</dict></plist>\n");

    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    ASSERT_EQ(MyPDEPlugInInitialize(context, nullptr, nullptr, dialog_.userPane, session), noErr);

    // Both sources are loaded once each, the user file after the ticket, so its 2Staples replaces
    // 1Staple in the plug-in. The dictionaries checked next show that this merged value also went
    // back into the session.
    EXPECT_EQ(gPlugin.loads[kSaveModeTicket], 1);
    EXPECT_EQ(gPlugin.loads[kSaveModeUserPlist], 1);
    EXPECT_EQ(gPlugin.staple, "2Staples");
    CFMutableDictionaryRef modelDictionary = PDECoreGetModelDictionary(session);
    ASSERT_NE(modelDictionary, nullptr);
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(modelDictionary, CFSTR("Staple"))), "2Staples");
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    ASSERT_NE(ppdDictionary, nullptr);
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(ppdDictionary, CFSTR("Staple"))), "2Staples");
    EXPECT_EQ(((PDECoreContext *)context)->userStamp, 3218918400u);
    EXPECT_FALSE(((PDECoreContext *)context)->cleaned); // loading never cleans
}

TEST_F(LifeCycleTest, SavingSyncWritesTheStampedUserFileAndCleansOnlyTheFirstTime)
{
    ASSERT_EQ(StartDialog(&context_, &session_), noErr);
    // A file under another name stands in for a leftover that the first saving Sync has to remove.
    std::string stale = UserFile("Gone");
    ScratchRoot::WriteFile(stale, "x");
    // Changes the plug-in's value after loading, so finding 1Staple in the file and in the ticket
    // proves that Sync collected it from the plug-in.
    gPlugin.staple = "1Staple";

    EXPECT_EQ(MyPDEPlugInSync(context_, session_, false), noErr);
    EXPECT_EQ(gPlugin.saves[kSaveModeTicket], 2); // the loading Sync's write-back and this one
    // A count of one means the loading Sync wrote the ticket but left the user file alone.
    EXPECT_EQ(gPlugin.saves[kSaveModeUserPlist], 1);
    std::string text = ScratchRoot::ReadFile(UserFile());
    EXPECT_NE(text.find("<key>LastUpdated.Output</key>"), std::string::npos);
    EXPECT_NE(text.find("<string>1Staple</string>"), std::string::npos);
    // The context must remember the very stamp that was written to the file.
    EXPECT_EQ(context_->userStamp, GetTimeStampFromUserPList(session_));
    EXPECT_FALSE(ScratchRoot::Exists(stale));
    EXPECT_TRUE(context_->cleaned);

    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session_);
    ASSERT_NE(ppdDictionary, nullptr);
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(ppdDictionary, CFSTR("Staple"))), "1Staple");
    struct passwd *user = getpwuid(getuid());
    // getpwuid returns null when the user has no entry in the password database, and then there is
    // no name to compare with.
    if (user != nullptr) {
        EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(ppdDictionary, CFSTR("Kestrova.printers.loginName"))),
                  user->pw_name);
    }

    // The leftover is put back so that the second save has something to remove; it survives
    // because cleaned is already set.
    ScratchRoot::WriteFile(stale, "x");
    EXPECT_EQ(MyPDEPlugInSync(context_, session_, false), noErr);
    EXPECT_TRUE(ScratchRoot::Exists(stale)); // the cleaning runs once per dialog
}

TEST_F(LifeCycleTest, SummaryOpenAndCloseRefreshAndTogglePane)
{
    StartAndOpen();
    EXPECT_TRUE(PDECoreIsOpenPDEArgument(session_));
    EXPECT_TRUE(IsControlEnabled(dialog_.userPane));
    EXPECT_EQ(gPlugin.opens, 1);
    // Opening may already have caused updates, so the summary is measured as one more than this
    // starting count.
    int updates = gPlugin.updates;
    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(MyPDEPlugInGetSummaryText(context_, &titles, &values), noErr);
    EXPECT_EQ(gPlugin.updates, updates + 1);
    ASSERT_NE(titles, nullptr);
    ASSERT_NE(values, nullptr);
    // The caller owns both arrays and has to release them.
    CFRelease(titles);
    CFRelease(values);

    EXPECT_EQ(MyPDEPlugInClose(context_), noErr);
    EXPECT_FALSE(PDECoreIsOpenPDEArgument(session_));
    EXPECT_FALSE(IsControlEnabled(dialog_.userPane));
    EXPECT_EQ(gPlugin.closes, 1);
}

TEST_F(LifeCycleTest, TerminateRemovesEveryHandlerBeforeTheContextIsFreed)
{
    StartAndOpen();
    // Both controls must exist before Terminate, or the zero counts further down would hold even
    // with the handlers still installed.
    ControlRef reset = context_->frame.resetButton;
    ControlRef viewSwitch = context_->frame.viewSwitch;
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(viewSwitch, nullptr);

    // Terminate alone (the context still lives): the dialog's events no longer reach it.
    EXPECT_EQ(PDECoreOnTerminate(context_), noErr);
    // Taken after Terminate, so updates from opening the dialog or from Terminate itself do not
    // count against the events that follow.
    int updates = gPlugin.updates;
    Act("click QVCo 1102");
    Act("choose QVCo 1100 2");
    Act("click pdlg 1");
    Act("key return");
    EXPECT_EQ(gPlugin.resets, 0);
    EXPECT_EQ(gPlugin.updates, updates);
    EXPECT_EQ(gPlugin.oks, 0);

    // Freed: the frame and the dialog's buttons are still there, and their events are harmless.
    PDECoreReleaseContext(context_);
    // The pointer is dropped at once because the context is freed; nothing after this point may
    // use it.
    context_ = nullptr;
    EXPECT_EQ(gPlugin.releases, 1);
    Act("click QVCo 1102");
    Act("choose QVCo 1100 1");
    Act("click pdlg 1");
    Act("key escape");
    // This event is built by hand and sent straight to the window, so a handler left on the window
    // would run with the freed context. The creator of the event also releases it.
    EventRef shown = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowShown, 0, kEventAttributeNone, &shown);
    SendEventToEventTarget(shown, GetWindowEventTarget(dialog_.window));
    ReleaseEvent(shown);
    EXPECT_EQ(gPlugin.resets, 0);
    EXPECT_EQ(gPlugin.oks, 0);
}

TEST_F(LifeCycleTest, HandlerIgnoresAContextThatIsNotAlive)
{
    // This context lives on the stack and never went through Prologue, so the table does not know
    // it. With printed preset to true, a handler that acted on the cancel command before checking
    // the pointer could leave a visible change.
    PDECoreContext stranger = {};
    stranger.printed = true;
    EventRef event = MakeCommand('PCan');
    // eventNotHandledErr lets the event travel on to the next handler, so an unknown context does
    // not swallow the dialog's commands.
    EXPECT_EQ(PDECoreMainEventHandler(nullptr, event, &stranger), eventNotHandledErr);
    EXPECT_EQ(PDECoreMainEventHandler(nullptr, event, nullptr), eventNotHandledErr);
    ReleaseEvent(event);
    EXPECT_TRUE(stranger.printed);
}

} // namespace
