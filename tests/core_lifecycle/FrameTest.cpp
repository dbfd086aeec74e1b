// The common frame: built once from the core's nib window "MainFrame" into the user pane, its
// view switch set from the customisation file, and the update that shows the paper-view or
// detail box and keeps the device-information button's state.
#include "LifeCycleFixture.h"

namespace {

Rect BoundsOf(ControlRef control)
{
    Rect bounds = {0, 0, 0, 0};
    GetControlBounds(control, &bounds);
    return bounds;
}

TEST_F(LifeCycleTest, FrameIsTakenFromTheNibIntoTheTopOfTheUserPane)
{
    // The pane is not opened here: Initialize alone has to build the frame and embed the plug-in.
    ASSERT_EQ(StartDialog(&context_, &session_), noErr);
    const PDECoreFrameControls &frame = context_->frame;
    // The order must match the position values in kCoreControlTable, because the loop uses them as
    // indexes into this array.
    ControlRef controls[] = {frame.framePane, frame.viewSwitch,  frame.paperView,  frame.detailBox, frame.contentPane,
                             frame.infoButton, frame.resetButton, frame.hintIcon, frame.hintText};
    for (const PDECoreControlTableItem &row : kCoreControlTable) {
        ControlRef control = controls[row.position];
        ASSERT_NE(control, nullptr) << row.controlID;
        ControlID id = {0, 0};
        GetControlID(control, &id);
        EXPECT_EQ(id.signature, (OSType)'QVCo');
        EXPECT_EQ(id.id, row.controlID);
        ControlKind kind = {0, 0};
        GetControlKind(control, &kind);
        EXPECT_EQ(kind.kind, row.kind) << row.controlID;
        // The controls come from another window, so their owner shows that they were really moved
        // into the dialog.
        EXPECT_EQ(GetControlOwner(control), dialog_.window);
    }

    Rect pane = BoundsOf(dialog_.userPane), placed = BoundsOf(frame.framePane);
    EXPECT_EQ(placed.top, pane.top);
    EXPECT_EQ(placed.right - placed.left, 486);
    EXPECT_EQ(placed.bottom - placed.top, 410);
    // The user pane is 500 wide and starts at 10, so the frame is centred at 10 + (500 - 486) / 2
    // = 17.
    EXPECT_EQ(placed.left, pane.left + ((pane.right - pane.left) - 486) / 2);
    ControlRef parent = nullptr;
    GetSuperControl(frame.framePane, &parent);
    EXPECT_EQ(parent, dialog_.userPane);
    EXPECT_TRUE(IsControlVisible(frame.framePane));

    EXPECT_EQ(gPlugin.embeds, 1);
    EXPECT_EQ(gPlugin.embedContent, frame.contentPane);
    EXPECT_EQ(gPlugin.embedDetail, frame.detailBox);
    EXPECT_EQ(PlatformWindowCount(), 1u); // the nib window is gone
}

TEST_F(LifeCycleTest, FailedEmbeddingIsRetriedOnTheSameFrame)
{
    gPlugin.embedStatus = -108;
    ASSERT_EQ(StartDialog(&context_, &session_), noErr); // Initialize ignores Embed's result
    EXPECT_FALSE(PDECoreIsEmbededArgument(session_));
    // Unlike Initialize, Open passes the plug-in's status on and does not mark the pane as open.
    EXPECT_EQ(MyPDEPlugInOpen(context_), -108);
    EXPECT_FALSE(PDECoreIsOpenPDEArgument(session_));
    // Kept so that the retry can be shown to reuse this frame instead of building another.
    ControlRef framePane = context_->frame.framePane;

    gPlugin.embedStatus = noErr;
    EXPECT_EQ(MyPDEPlugInOpen(context_), noErr);
    EXPECT_TRUE(PDECoreIsEmbededArgument(session_));
    // One attempt came from Initialize, one from the failed Open and one from this Open; OnEmbed
    // counts failed attempts too.
    EXPECT_EQ(gPlugin.embeds, 3);
    EXPECT_EQ(context_->frame.framePane, framePane);
    UInt16 children = 0;
    CountSubControls(dialog_.userPane, &children);
    EXPECT_EQ(children, 1); // one frame, not one per attempt

    EXPECT_EQ(MyPDEPlugInOpen(context_), noErr); // embedded: not again
    EXPECT_EQ(gPlugin.embeds, 3);
}

TEST_F(LifeCycleTest, ViewSwitchFollowsTheCustomisationFile)
{
    // The keys are plist fragments placed inside the Output section. In the last row the values
    // are strings instead of booleans, so both are ignored and the defaults stay: paper view,
    // switch enabled.
    struct Case {
        const char *keys;
        SInt32 value;
        bool enabled;
    } cases[] = {
        {"", kPDECoreViewPaper, true},
        {"<key>PaperViewDefault</key><false/>", kPDECoreViewDetail, true},
        {"<key>PaperViewDefault</key><false/><key>PaperViewFixed</key><true/>", kPDECoreViewDetail, false},
        {"<key>PaperViewDefault</key><true/><key>PaperViewFixed</key><true/>", kPDECoreViewPaper, false},
        {"<key>PaperViewDefault</key><string>NO</string><key>PaperViewFixed</key><string>YES</string>",
         kPDECoreViewPaper, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // The file is replaced as a whole, so Enable has to be repeated, and it must be in place
        // before the dialog starts.
        WriteCustomize(std::string("<key>Enable</key><true/>") + c.keys);
        ASSERT_EQ(StartDialog(&context_, &session_), noErr);
        ASSERT_EQ(MyPDEPlugInOpen(context_), noErr);
        ControlRef viewSwitch = context_->frame.viewSwitch;
        EXPECT_EQ(GetControl32BitValue(viewSwitch), c.value);
        EXPECT_EQ(IsControlEnabled(viewSwitch) != 0, c.enabled);
        EXPECT_EQ(PDECoreGetViewStateArgument(session_), c.value);
        EXPECT_EQ(IsControlVisible(context_->frame.paperView) != 0, c.value == kPDECoreViewPaper);
        EXPECT_EQ(IsControlVisible(context_->frame.detailBox) != 0, c.value == kPDECoreViewDetail);
        // Each case needs a fresh context and window. After the reset, dialog_ has to be made
        // again before StartDialog uses its user pane. The command recorder is not reinstalled, so
        // CommandsSeen would not count commands in the new window.
        EXPECT_EQ(MyPDEPlugInTerminate(context_, noErr), noErr);
        PlatformUIReset();
        dialog_.Make();
    }
}

TEST_F(LifeCycleTest, ViewSwitchAndResetButtonUpdateThePane)
{
    StartAndOpen();
    // Control 1100 is the view switch; its second item is the detail view and its first the paper
    // view.
    Act("choose QVCo 1100 2");
    EXPECT_EQ(gPlugin.lastUpdateFlag, 1);
    EXPECT_FALSE(IsControlVisible(context_->frame.paperView));
    EXPECT_TRUE(IsControlVisible(context_->frame.detailBox));
    EXPECT_EQ(PDECoreGetViewStateArgument(session_), kPDECoreViewDetail);

    Act("choose QVCo 1100 1");
    EXPECT_TRUE(IsControlVisible(context_->frame.paperView));
    EXPECT_FALSE(IsControlVisible(context_->frame.detailBox));

    // The view changes above have already caused updates, so only the difference is checked: a
    // reset leads to exactly one more.
    int updates = gPlugin.updates;
    Act("click QVCo 1102");
    EXPECT_EQ(gPlugin.resets, 1);
    EXPECT_EQ(gPlugin.updates, updates + 1);
    EXPECT_EQ(gPlugin.lastUpdateFlag, 1);
}

TEST_F(LifeCycleTest, UpdateBeforeInitializeOnlyAsksThePlugin)
{
    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    // The calls below name the context only by its session, and Initialize, which normally
    // receives the session, is not run. It is therefore stored in the context by hand.
    PMPrintSession session = NewSession();
    ((PDECoreContext *)context)->session = session;
    EXPECT_EQ(PDECoreUpdateArgument(0, session), noErr);
    EXPECT_EQ(gPlugin.updates, 1);
    // A null session is an error for the update, while the view state below answers 0 for it.
    EXPECT_EQ(PDECoreUpdateArgument(0, nullptr), paramErr);
    EXPECT_EQ(PDECoreGetViewStateArgument(session), kPDECoreViewPaper); // no frame: the view state
    EXPECT_EQ(PDECoreGetViewStateArgument(nullptr), 0);
}

} // namespace
