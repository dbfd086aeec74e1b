// The print dialog's events: the print-time check on the Print button and on preview, the
// 'PCan' command that reopens the pane, telling a real Print hit from one that follows another
// push button, the keys while the device-information window is open, and the arrow-key
// scrolling of a detail list.
#include "LifeCycleFixture.h"

namespace {

TEST_F(LifeCycleTest, RefusedPrintSwallowsTheHitAndReopensThePane)
{
    // From here the pane has been opened once, so gPlugin.opens starts at 1, and each 'PCan' that
    // reopens the pane adds one to it.
    StartAndOpen();
    EXPECT_EQ(CallHandler(MakeCommand(kPDECoreCommandPreview)), eventNotHandledErr); // allowed preview
    EXPECT_TRUE(PDECoreIsPrintedArgument(session_));
    EXPECT_EQ(gPlugin.oks, 1);

    // Any status other than noErr from OnOK counts as a refusal. The handler then answers noErr
    // itself, which consumes the hit so that the dialog never acts on it.
    gPlugin.okStatus = -1;
    EXPECT_EQ(CallHandler(MakeControlEvent(kEventControlHit, dialog_.printButton)), noErr);
    EXPECT_EQ(gPlugin.oks, 2);
    // The flag is still set from the allowed preview above; the refusal itself does not clear it.
    EXPECT_TRUE(PDECoreIsPrintedArgument(session_)); // until 'PCan' arrives
    // The refusal only queues 'PCan'. CallHandler bypasses the platform's event loop, so the queue
    // has to be run by hand before the command has an effect.
    PlatformDispatchQueuedEvents();
    EXPECT_EQ(CommandsSeen(kPDECoreCommandPrintCancel), 1);
    EXPECT_FALSE(PDECoreIsPrintedArgument(session_));
    EXPECT_EQ(gPlugin.opens, 2);
    EXPECT_TRUE(PDECoreIsOpenPDEArgument(session_));

    // Through the platform: the refused click sends no OK command.
    Act("click pdlg 1");
    // No explicit dispatch follows the click, so these counts rely on Act having delivered the
    // queued 'PCan' as well.
    EXPECT_EQ(gPlugin.oks, 3);
    EXPECT_EQ(CommandsSeen(kHICommandOK), 0);
    EXPECT_EQ(CommandsSeen(kPDECoreCommandPrintCancel), 2);
    EXPECT_EQ(gPlugin.opens, 3);

    // With the plug-in agreeing again, the same click goes through to the button's own command,
    // kHICommandOK.
    gPlugin.okStatus = noErr;
    Act("click pdlg 1");
    EXPECT_EQ(CommandsSeen(kHICommandOK), 1);
    EXPECT_TRUE(PDECoreIsPrintedArgument(session_));
}

TEST_F(LifeCycleTest, RefusedPreviewIsSwallowed)
{
    StartAndOpen();
    gPlugin.okStatus = -1;
    EXPECT_EQ(CallHandler(MakeCommand(kPDECoreCommandPreview)), noErr);
    // No check has succeeded in this session, so the flag was never set, unlike in the test above
    // where an earlier preview had set it.
    EXPECT_FALSE(PDECoreIsPrintedArgument(session_));
    PlatformDispatchQueuedEvents();
    EXPECT_EQ(CommandsSeen(kPDECoreCommandPrintCancel), 1);
    EXPECT_EQ(gPlugin.opens, 2);
}

TEST_F(LifeCycleTest, PCanLeavesAHiddenPaneClosed)
{
    StartAndOpen();
    HideControl(dialog_.userPane);
    // No print check runs in this test, so the flag is set by hand to give 'PCan' something to
    // clear.
    context_->printed = true;
    // The core clears the flag but still lets the command pass, which is also why the recorder
    // behind it can count 'PCan' in the other tests. Only the reopening depends on the user pane
    // being visible.
    EXPECT_EQ(CallHandler(MakeCommand(kPDECoreCommandPrintCancel)), eventNotHandledErr);
    EXPECT_FALSE(PDECoreIsPrintedArgument(session_));
    EXPECT_EQ(gPlugin.opens, 1);
}

TEST_F(LifeCycleTest, HitAfterAnotherPushButtonGoesOnWithoutTheCheck)
{
    StartAndOpen();
    Rect bounds = {20, 220, 40, 320};
    ControlRef own = nullptr;
    ASSERT_EQ(CreatePushButtonControl(dialog_.window, &bounds, CFSTR("Options..."), &own), noErr);
    ControlID ownID = {'QVOu', 10};
    SetControlID(own, &ownID);
    // Embedding in the content pane makes this one of the plug-in's controls, as opposed to the
    // dialog's own 'pdlg' buttons.
    EmbedControl(own, context_->frame.contentPane);

    Act("click QVOu 10");
    EXPECT_EQ(context_->inputMode, kPDECoreInputMouse);
    EXPECT_TRUE(context_->otherPushButtonTargeted);
    // SendHit goes through the control's event target, so eventNotHandledErr here means that no
    // handler on the way consumed the hit, not just that the core declined it.
    EXPECT_EQ(SendHit(dialog_.printButton), eventNotHandledErr); // goes on to the print dialog
    EXPECT_EQ(gPlugin.oks, 0);
    // The hit uses up what was noted about the click: both the input mode and the button flag are
    // back at rest afterwards.
    EXPECT_EQ(context_->inputMode, kPDECoreInputNone);
    EXPECT_FALSE(context_->otherPushButtonTargeted);

    // The print dialog's own buttons do not count as another push button.
    Act("click pdlg 2");
    EXPECT_FALSE(context_->otherPushButtonTargeted);
}

TEST_F(LifeCycleTest, SpaceOnTheFocusedPrintButtonRunsTheCheck)
{
    StartAndOpen();
    Rect bounds = {20, 220, 40, 320};
    ControlRef own = nullptr;
    ASSERT_EQ(CreatePushButtonControl(dialog_.window, &bounds, CFSTR("Options..."), &own), noErr);
    ControlID ownID = {'QVOu', 10};
    SetControlID(own, &ownID);
    EmbedControl(own, context_->frame.contentPane);
    // As the test above shows, this leaves otherPushButtonTargeted set. The space key below has to
    // replace that note, or the hit it causes would skip the check and oks would stay at 0.
    Act("click QVOu 10");

    ASSERT_EQ(SetKeyboardFocus(dialog_.window, dialog_.printButton, kControlFocusNextPart), noErr);
    // Sent through the platform, the key also presses the focused button, so one action covers the
    // key, the hit and the command.
    Act("key space");
    EXPECT_EQ(gPlugin.oks, 1);
    EXPECT_EQ(CommandsSeen(kHICommandOK), 1);
    EXPECT_EQ(context_->inputMode, kPDECoreInputNone);

    // Space on the plug-in's own button, then a Print hit: no check.
    ASSERT_EQ(SetKeyboardFocus(dialog_.window, own, kControlFocusNextPart), noErr);
    // Handed straight to the core, the key is only noted and presses nothing, so the Print hit has
    // to be made separately below.
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyDown, ' ')), eventNotHandledErr);
    EXPECT_TRUE(context_->otherPushButtonTargeted);
    EXPECT_FALSE(context_->defaultButtonTargeted);
    EXPECT_EQ(CallHandler(MakeControlEvent(kEventControlHit, dialog_.printButton)), eventNotHandledErr);
    EXPECT_EQ(gPlugin.oks, 1);
}

TEST_F(LifeCycleTest, ReturnInTheDeviceWindowClosesItWithoutPrinting)
{
    StartAndOpen();
    Act("click QVCo 1101");
    ASSERT_TRUE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    // Control 1101 is the information button itself; it stays disabled for as long as its window
    // is open.
    EXPECT_FALSE(IsControlEnabled(context_->frame.infoButton));
    EXPECT_EQ(PlatformWindowCount(), 2u);

    // Return reaches the print dialog's window: the core notes it and the window presses Print.
    EventRef key = MakeKey(kEventRawKeyDown, kReturnCharCode);
    SendEventToEventTarget(key, GetWindowEventTarget(dialog_.window));
    ReleaseEvent(key);
    EXPECT_FALSE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    EXPECT_EQ(PlatformWindowCount(), 1u);
    // The press caused by Return is spent on closing the device window: neither the plug-in's
    // check nor the OK command may follow from it.
    EXPECT_EQ(gPlugin.oks, 0);
    EXPECT_EQ(CommandsSeen(kHICommandOK), 0);
    EXPECT_FALSE(PDECoreIsPrintedArgument(session_));
    EXPECT_TRUE(IsControlEnabled(context_->frame.infoButton));
    EXPECT_EQ(context_->inputMode, kPDECoreInputNone);

    // A click on Print without Return while the window is open closes it and prints.
    Act("click QVCo 1101");
    ASSERT_TRUE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    // The Return noted during the first opening must not carry over to this one, or this click
    // would close the window without printing.
    Act("click pdlg 1");
    EXPECT_FALSE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    EXPECT_EQ(gPlugin.oks, 1);
    EXPECT_EQ(CommandsSeen(kHICommandOK), 1);
}

TEST_F(LifeCycleTest, KeysWhileTheDeviceWindowIsOpen)
{
    StartAndOpen();
    // Escape is consumed only while the window is open. Return and Enter are merely noted and
    // passed on, because the default button still has to receive them. With the window closed, or
    // for another character, nothing is noted.
    struct Case {
        UInt8 charCode;
        bool windowOpen;
        OSStatus expected;
        bool returnPressed;
    } cases[] = {
        {kEscapeCharCode, true, noErr, false},
        {kEscapeCharCode, false, eventNotHandledErr, false},
        {kReturnCharCode, true, eventNotHandledErr, true},
        {kEnterCharCode, true, eventNotHandledErr, true},
        {kReturnCharCode, false, eventNotHandledErr, false},
        {'a', true, eventNotHandledErr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "char " << (int)c.charCode << " open " << c.windowOpen);
        if (c.windowOpen) {
            ASSERT_EQ(PDECoreDeviceInfoOpenArgument(context_->deviceInfo, session_), noErr);
        }
        EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyDown, c.charCode)), c.expected);
        // The comparison with 0 turns the result into a bool, so any non-zero answer matches true.
        EXPECT_EQ(PDECoreDeviceInfoIsReturnPressed(context_->deviceInfo) != 0, c.returnPressed);
        // Each case must start with the window closed and no Return noted. This also runs for the
        // cases that never opened the window, so closing has to tolerate that.
        PDECoreDeviceInfoClose(context_->deviceInfo);
    }
    // A second open while the window is up is answered with its own status, which callers can tell
    // from a failure to open.
    EXPECT_EQ(PDECoreDeviceInfoOpenArgument(context_->deviceInfo, session_), noErr);
    EXPECT_EQ(PDECoreDeviceInfoOpenArgument(context_->deviceInfo, session_), kPDECoreDeviceInfoAlreadyOpen);
    Act("click pdlg 2"); // Cancel closes it
    EXPECT_FALSE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
}

TEST_F(LifeCycleTest, PaneCloseClosesTheDeviceWindow)
{
    StartAndOpen();
    Act("click QVCo 1101");
    ASSERT_TRUE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    // Called directly, without any event, so the closing of the device window has to come from the
    // pane's own close path.
    EXPECT_EQ(MyPDEPlugInClose(context_), noErr);
    EXPECT_FALSE(PDECoreDeviceInfoIsOpen(context_->deviceInfo));
    EXPECT_EQ(PlatformWindowCount(), 1u);
}

// Adds to the opened pane a list that is larger than its view in both directions, so that each
// arrow key has room to scroll.
class ArrowKeys : public LifeCycleTest {
protected:
    void SetUp() override
    {
        LifeCycleTest::SetUp();
        StartAndOpen();
        Rect bounds = {40, 16, 240, 176}; // 160 x 200
        ASSERT_EQ(CreateDataBrowserControl(dialog_.window, &bounds, kDataBrowserListView, &browser_), noErr);
        // The ID decides whether the key handler treats the list as a detail list;
        // ReachTheFocusedDetailListOnly changes it to show this.
        ControlID id = {'QVOu', 2001};
        SetControlID(browser_, &id);
        DataBrowserListViewColumnDesc column = {};
        column.propertyDesc.propertyID = 'data';
        column.propertyDesc.propertyType = kDataBrowserTextType;
        // Wider than the 160 of the view, which is what makes horizontal scrolling possible.
        column.headerBtnDesc.minimumWidth = 300;
        AddDataBrowserListViewColumn(browser_, &column, kDataBrowserListViewAppendColumn);
        std::vector<DataBrowserItemID> items;
        for (DataBrowserItemID i = 1; i <= 40; i++)
            items.push_back(i);
        AddDataBrowserItems(browser_, kDataBrowserNoItem, items.size(), items.data(), 0);
        SetDataBrowserTableViewRowHeight(browser_, 16);
        SetDataBrowserListViewHeaderBtnHeight(browser_, 17);
        SetDataBrowserHasScrollBars(browser_, true, true);
        // Limits: vertical 16 * 40 - 200 + 17 + 15 + 6, horizontal 300 - 160 + 15 + 6.
        limitV_ = 16 * 40 - 200 + 17 + 15 + 6;
        // This gives 161, and the vertical limit above gives 640 - 200 + 38 = 478.
        limitH_ = 300 - 160 + 15 + 6;
    }

    UInt32 Top()
    {
        UInt32 top = 0, left = 0;
        GetDataBrowserScrollPosition(browser_, &top, &left);
        return top;
    }
    UInt32 Left()
    {
        UInt32 top = 0, left = 0;
        GetDataBrowserScrollPosition(browser_, &top, &left);
        return left;
    }

    ControlRef browser_ = nullptr;
    UInt32 limitV_ = 0, limitH_ = 0;
};

TEST_F(ArrowKeys, StepSnapOrStayByTheTable)
{
    // One step is 11. Down and right stop at the limit: with 478, 466 goes to 477 but 467 and 473
    // both go to 478. Up and left leave 5 alone, take 11 and 15 to 0, and take 22 to 11.
    struct Case {
        const char *name;
        UInt8 key;
        UInt32 from;
        UInt32 to;
    } cases[] = {
        {"down 5 above the limit", kDownArrowCharCode, limitV_ - 5, limitV_},
        {"down at the limit", kDownArrowCharCode, limitV_, limitV_},
        {"down well above", kDownArrowCharCode, 100, 111},
        {"down 11 above", kDownArrowCharCode, limitV_ - 11, limitV_},
        {"down 12 above", kDownArrowCharCode, limitV_ - 12, limitV_ - 1},
        {"up at 5", kUpArrowCharCode, 5, 5},
        {"up at 15", kUpArrowCharCode, 15, 0},
        {"up at 11", kUpArrowCharCode, 11, 0},
        {"up at 22", kUpArrowCharCode, 22, 11},
        {"right 5 before the limit", kRightArrowCharCode, limitH_ - 5, limitH_},
        {"right at the limit", kRightArrowCharCode, limitH_, limitH_},
        {"left at 15", kLeftArrowCharCode, 15, 0},
        {"left at 5", kLeftArrowCharCode, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool vertical = c.key == kDownArrowCharCode || c.key == kUpArrowCharCode;
        // The position is given as top, then left. The other axis starts at 7 rather than 0, so a
        // call that wrongly reset it would show.
        SetDataBrowserScrollPosition(browser_, vertical ? c.from : 7, vertical ? 7 : c.from);
        // The key counts as handled even when the position does not change, as at the limit.
        EXPECT_EQ(PDECoreDataBrowserKeybordEvent(browser_, c.key), noErr);
        EXPECT_EQ(vertical ? Top() : Left(), c.to);
        EXPECT_EQ(vertical ? Left() : Top(), 7u); // the other axis is kept
    }
}

TEST_F(ArrowKeys, NeedTheScrollBarOfTheirDirection)
{
    // The two flags are horizontal, then vertical, so this call removes the bar that left and
    // right need and the later one removes the bar for up and down.
    SetDataBrowserHasScrollBars(browser_, false, true);
    EXPECT_EQ(PDECoreDataBrowserKeybordEvent(browser_, kRightArrowCharCode), eventNotHandledErr);
    EXPECT_EQ(PDECoreDataBrowserKeybordEvent(browser_, kLeftArrowCharCode), eventNotHandledErr);
    SetDataBrowserHasScrollBars(browser_, true, false);
    EXPECT_EQ(PDECoreDataBrowserKeybordEvent(browser_, kDownArrowCharCode), eventNotHandledErr);
    EXPECT_EQ(PDECoreDataBrowserKeybordEvent(browser_, 'a'), eventNotHandledErr);
    EXPECT_EQ(PDECoreDataBrowserKeybordEvent(nullptr, kDownArrowCharCode), eventNotHandledErr);
}

TEST_F(ArrowKeys, ReachTheFocusedDetailListOnly)
{
    // The two upward keys go from 30 to 19 and then to 0, since 19 - 11 = 8 is less than a full
    // step.
    SetDataBrowserScrollPosition(browser_, 30, 0);
    ASSERT_EQ(SetKeyboardFocus(dialog_.window, browser_, kControlFocusNextPart), noErr);
    // Key repeats scroll just as the first key press does, so a held arrow keeps moving the list.
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyRepeat, kUpArrowCharCode)), noErr);
    EXPECT_EQ(Top(), 19u);
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyDown, kUpArrowCharCode)), noErr);
    EXPECT_EQ(Top(), 0u);
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyRepeat, ' ')), eventNotHandledErr);

    ControlID other = {'QVOu', 2002};
    // The list keeps the focus; only its ID changes. The core therefore looks at the ID anew for
    // each key.
    SetControlID(browser_, &other);
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyDown, kDownArrowCharCode)), eventNotHandledErr);
    // A second signature and number are accepted as well, and the list moves from 0 to 11.
    ControlID detailSet = {'QVFn', 2901};
    SetControlID(browser_, &detailSet);
    EXPECT_EQ(CallHandler(MakeKey(kEventRawKeyDown, kDownArrowCharCode)), noErr);
    EXPECT_EQ(Top(), 11u);
}

} // namespace
