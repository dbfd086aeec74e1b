/*
 * WaitTest.cpp - WaitTime and the key highlight, the wait window with its cursor, and the
 * default bodies of the hooks that the text input and the SNMP queries call.
 */
#include "AlertFixture.h"

namespace {

constexpr UInt32 kTestEventClass = 'tEst';

// The handler runs while HiliteKeyDownItem is still waiting, so what it sees is kept here and
// checked after that call has returned.
struct HiliteProbe {
    ControlRef button = nullptr;
    int calls = 0;
    UInt16 hilite = 0;
};

// The probe arrives as the handler's user data, so its button must be set before the event is
// delivered.
OSStatus RecordHilite(EventHandlerCallRef, EventRef, void *data)
{
    HiliteProbe *probe = static_cast<HiliteProbe *>(data);
    probe->calls++;
    probe->hilite = GetControlHilite(probe->button);
    return noErr;
}

TEST_F(AlertFixture, HiliteKeyDownItemHighlightsWhileEventsAreDelivered)
{
    AlertStdCFStringAlertParamRec param;
    ASSERT_EQ(GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne), noErr);
    // This gives the alert a second button. No text is set for a third, which the call with item 3
    // relies on.
    param.cancelText = kAlertDefaultCancelText;
    DialogRef alert = nullptr;
    ASSERT_EQ(CreateStandardAlert(kAlertCautionAlert, CFSTR("Hilite"), nullptr, &param, &alert), noErr);

    HiliteProbe probe;
    ASSERT_EQ(GetDialogItemAsControl(alert, 1, &probe.button), noErr);
    EventTypeSpec spec = {kTestEventClass, 1};
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallApplicationEventHandler(RecordHilite, 1, &spec, &probe, &handler), noErr);
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kTestEventClass, 1, 0, kEventAttributeNone, &event), noErr);
    // The event is posted, not sent, so the handler cannot run until something takes events from
    // the main queue. A count of 1 afterwards therefore comes from the wait itself.
    ASSERT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), noErr);
    // The queue holds its own reference, so the one from CreateEvent is dropped here.
    ReleaseEvent(event);

    UInt32 start = TickCount();
    HiliteKeyDownItem(alert, 1);
    // The subtraction is unsigned and stays right even if the tick count wraps between the two
    // readings.
    EXPECT_GE(TickCount() - start, (UInt32)kPDECoreHiliteTicks);
    EXPECT_EQ(probe.calls, 1) << "the queued event was delivered during the wait";
    EXPECT_NE(probe.hilite, 0) << "the button was highlighted meanwhile";
    EXPECT_EQ(GetControlHilite(probe.button), 0) << "and is not any more";

    start = TickCount();
    HiliteKeyDownItem(alert, 3); // no such button: no wait
    EXPECT_LT(TickCount() - start, (UInt32)kPDECoreHiliteTicks);
    // The handler points at the probe on this stack frame, so it must be removed before the test
    // returns.
    RemoveEventHandler(handler);
    DisposeDialog(alert);
}

TEST_F(AlertFixture, WaitTimeReturnsTheTickCountAtItsEnd)
{
    UInt32 start = TickCount();
    UInt32 end = WaitTime(3);
    EXPECT_GE(end - start, 3u);
    EXPECT_LE(end, TickCount());
    UInt32 now = TickCount();
    // One tick of slack is needed because the count can advance between the reading and the call:
    // with now at 500, a result of 500 or 501 passes.
    EXPECT_LE(WaitTime(0) - now, 1u);
}

TEST_F(AlertFixture, WaitWindowShowsTheMessageAndTheBusyCursor)
{
    Rect bounds = {100, 100, 400, 600};
    WindowRef parent = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &parent), noErr);
    ShowWindow(parent);
    // Counted after the parent is shown, so that the wait window alone accounts for the difference
    // of one.
    ItemCount before = PlatformWindowCount();

    WindowRef wait = WaitMessageStart(parent);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(PlatformWindowCount(), before + 1);
    EXPECT_EQ(UTF8(PlatformWindowGetNibName(wait)), "Wait");
    EXPECT_TRUE(IsWindowVisible(wait));
    EXPECT_EQ(FrontWindow(), wait);
    EXPECT_TRUE(IsWindowActive(wait));
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeWatchCursor);
    ControlID textID = {'QVCo', 5300};
    ControlRef text = nullptr;
    ASSERT_EQ(GetControlByID(wait, &textID, &text), noErr);
    CFStringRef shown = PlatformCopyControlText(text);
    EXPECT_EQ(UTF8(shown), "Checking the printer...");
    CFRelease(shown);
    Rect structure;
    GetWindowBounds(wait, kWindowStructureRgn, &structure);
    // The window is centred in the area below the menu bar, using its full structure height with
    // the title bar. Integer division drops the remainder: a centred top of 301 gives 301 - 100 =
    // 201.
    short centred = (short)(kPlatformMenuBarHeight +
                            (kPlatformScreenHeight - kPlatformMenuBarHeight - (structure.bottom - structure.top)) / 2);
    EXPECT_EQ(structure.top, centred - centred / 3) << "centred, then raised by a third of its top";

    WaitMessageEnd(wait);
    EXPECT_FALSE(IsValidWindowPtr(wait));
    EXPECT_EQ(PlatformWindowCount(), before);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeArrowCursor);
}

TEST_F(AlertFixture, WithoutTheWaitWindowOnlyTheCursorChanges)
{
    // Without the fixture bundle no window can be made, but the start still sets the watch cursor.
    // The NULL it returns must therefore be passed to WaitMessageEnd, which brings the arrow back.
    UseFixtureBundle(false);
    EXPECT_EQ(WaitMessageStart(nullptr), nullptr);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeWatchCursor);
    EXPECT_EQ(PlatformWindowCount(), 0u);
    WaitMessageEnd(nullptr);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeArrowCursor);
}

/* Windows made from the nib window "Wait". */
size_t CountWaitWindows()
{
    size_t count = 0;
    for (ItemCount i = 0; i < PlatformWindowCount(); i++) {
        if (UTF8(PlatformWindowGetNibName(PlatformWindowAtIndex(i))) == "Wait")
            count++;
    }
    return count;
}

TEST_F(AlertFixture, DeviceQueriesShowOneWaitWindowWhileTheyRun)
{
    PDECoreSNMPSetWaitHook(nullptr);
    PDECoreSNMPShowWaitHook(true);
    EXPECT_EQ(CountWaitWindows(), 1u);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeWatchCursor);
    // The calls nest. This one makes the depth 2, so the first end goes back to 1 and keeps the
    // window, and the second reaches 0 and removes it.
    PDECoreSNMPShowWaitHook(true); // a query inside another one
    EXPECT_EQ(CountWaitWindows(), 1u);
    PDECoreSNMPShowWaitHook(false);
    EXPECT_EQ(CountWaitWindows(), 1u);
    PDECoreSNMPShowWaitHook(false);
    EXPECT_EQ(CountWaitWindows(), 0u);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeArrowCursor);
    PDECoreSNMPShowWaitHook(false); // an unmatched end changes nothing
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeArrowCursor);
}

TEST_F(AlertFixture, DeviceQueryUnderTheCallersWaitWindowAddsNone)
{
    // The hook has to notice a wait window that it did not open. Its end must then leave that
    // window and the cursor to the caller.
    WindowRef outer = WaitMessageStart(nullptr);
    ASSERT_NE(outer, nullptr);
    PDECoreSNMPShowWaitHook(true);
    PDECoreSNMPShowWaitHook(false);
    EXPECT_EQ(CountWaitWindows(), 1u);
    EXPECT_TRUE(IsValidWindowPtr(outer));
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeWatchCursor) << "the caller's wait goes on";
    WaitMessageEnd(outer);
    EXPECT_EQ(PlatformGetThemeCursor(), (ThemeCursor)kThemeArrowCursor);
}

TEST_F(AlertFixture, TextAlertHookShowsTheCoreAlert)
{
    PDECoreTextSetAlertHook(nullptr);
    std::string message;
    WindowRef recorded = nullptr;
    // The step runs while the alert is up: it copies the message and the recorded window, then
    // Return closes the alert. Both have to be read here because alertWindow is NULL again once
    // the call returns.
    Script({{[&] {
                 message = AlertText(10);
                 recorded = dialogA_->alertWindow;
             },
             "key return"}});
    EXPECT_EQ(PageNumShowErrorAlertArgument(CFSTR("Enter the pages."), sessionA()), 1);
    EXPECT_EQ(message, "Enter the pages.");
    EXPECT_NE(recorded, nullptr);
    EXPECT_EQ(dialogA_->alertWindow, nullptr);
}

} // namespace
