/* User input: actions that reach the system as events (clicks, choices, typing, keys),
 * application-modal loops driven by queued input, and standard alerts. */
#include "ui_fixture.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// The user data shared by OnHit and OnCommand: they record what arrives, and the remaining fields
// tell them how to answer. A valueAtHit of -1 means that no hit has been seen.
struct Log {
    std::vector<std::string> events;
    std::vector<UInt32> commands;
    SInt32 valueAtHit = -1;
    OSStatus hitResult = eventNotHandledErr;
    bool quitOnOK = false;
    bool quitOnCancel = false;
    WindowRef window = nullptr;
};

OSStatus OnHit(EventHandlerCallRef, EventRef event, void *data)
{
    Log *log = static_cast<Log *>(data);
    ControlRef c = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof c, nullptr, &c);
    log->events.push_back(GetEventKind(event) == kEventControlClick ? "click" : "hit");
    // Read inside the handler to show whether the control had changed by then. A click event
    // followed by a hit overwrites it, so the value of the last one stays.
    log->valueAtHit = GetControl32BitValue(c);
    return log->hitResult;
}

// Records each command that reaches the window. It ends the modal loop only for OK or Cancel, and
// only if the test set the matching flag; otherwise it declines.
OSStatus OnCommand(EventHandlerCallRef, EventRef event, void *data)
{
    Log *log = static_cast<Log *>(data);
    HICommand command;
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    log->commands.push_back(command.commandID);
    if ((command.commandID == kHICommandOK && log->quitOnOK) ||
        (command.commandID == kHICommandCancel && log->quitOnCancel)) {
        QuitAppModalLoopForWindow(log->window);
        return noErr;
    }
    return eventNotHandledErr;
}

const EventTypeSpec kHitEvents[] = {{kEventClassControl, kEventControlClick}, {kEventClassControl, kEventControlHit}};
const EventTypeSpec kCommandEvent = {kEventClassCommand, kEventCommandProcess};

/* Lets every key through but the digit 5. */
ControlKeyFilterResult RejectFive(ControlRef, SInt16 *, SInt16 *charCode, EventModifiers *)
{
    // The filter judges one character at a time, so typing "a5b" loses the 5 and keeps "ab".
    return *charCode == '5' ? kControlKeyFilterBlockKey : kControlKeyFilterPassKey;
}

} /* namespace */

class InputTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // OnCommand needs the window to end its modal loop, so it is stored before the handler is
        // installed.
        log.window = window;
        ShowWindow(window);
        // Key actions name no control, so the window that is to get them must be the selected one.
        SelectWindow(window);
        ASSERT_EQ(noErr, InstallWindowEventHandler(window, OnCommand, 1, &kCommandEvent, &log, nullptr));
    }

    // Logs the clicks and hits of one control. Tests call it just for the control they look at, so
    // events of other controls stay out of the log.
    void Watch(SInt32 id)
    {
        ASSERT_EQ(noErr, InstallControlEventHandler(Find(id), OnHit, 2, kHitEvents, &log, nullptr));
    }

    // Performs one user action and gives back its status. The message text is dropped, since these
    // tests tell failures apart by their code.
    OSStatus Act(const char *action)
    {
        char message[256];
        return PlatformPerformAction(action, message, sizeof message);
    }

    Log log;
};

TEST_F(InputTest, PushButtonClickSendsClickHitAndItsCommand)
{
    Watch(1);
    ASSERT_EQ(noErr, Act("click TEST 1"));
    std::vector<std::string> events = {"click", "hit"};
    EXPECT_EQ(events, log.events);
    // One click must give exactly one command, even though both a click and a hit were sent.
    ASSERT_EQ(1u, log.commands.size());
    EXPECT_EQ(static_cast<UInt32>(kHICommandOK), log.commands[0]);
}

TEST_F(InputTest, AHandledHitSendsNoCommand)
{
    Watch(1);
    // A handler that answers noErr has dealt with the hit, so the step that turns it into the
    // button's command is not reached.
    log.hitResult = noErr;
    Act("click TEST 1");
    EXPECT_TRUE(log.commands.empty());
}

TEST_F(InputTest, KeysPressTheDefaultAndCancelButtons)
{
    struct Case {
        const char *key;
        UInt32 command;
    } cases[] = {{"key return", kHICommandOK}, {"key enter", kHICommandOK}, {"key escape", kHICommandCancel},
                 {"key cmd-.", kHICommandCancel}};
    for (const Case &c : cases) {
        // The cases share one log, so each starts with an empty list for the count of one to hold.
        log.commands.clear();
        ASSERT_EQ(noErr, Act(c.key)) << c.key;
        ASSERT_EQ(1u, log.commands.size()) << c.key;
        EXPECT_EQ(c.command, log.commands[0]) << c.key;
    }
}

TEST_F(InputTest, CheckBoxChangesBeforeTheHit)
{
    Watch(14);
    Act("check TEST 14 1");
    // The handler already sees 1, so a hit handler can rely on the new value.
    EXPECT_EQ(1, log.valueAtHit);
    EXPECT_EQ(1, GetControl32BitValue(Find(14)));
    log.events.clear();
    Act("check TEST 14 1"); /* already checked: nothing happens */
    EXPECT_TRUE(log.events.empty());
    // Unlike "check", which asks for a given state, a click toggles, so the checked box goes back
    // to 0.
    Act("click TEST 14");
    EXPECT_EQ(0, GetControl32BitValue(Find(14)));
}

TEST_F(InputTest, HiddenAndDisabledControlsCannotBeUsed)
{
    EXPECT_EQ(kPlatformInputUnreachable, Act("click TEST 17")); /* inside a hidden pane */
    // Control 14 is not disabled itself; turning off control 10 is enough to put it out of reach.
    DisableControl(Find(10));
    EXPECT_EQ(kPlatformInputUnreachable, Act("check TEST 14 1"));
    EXPECT_EQ(0, GetControl32BitValue(Find(14)));
    // An unknown control and an unknown verb have their own codes, apart from a control that
    // exists but cannot be used.
    EXPECT_EQ(kPlatformInputNoSuchControl, Act("click TEST 99"));
    EXPECT_EQ(kPlatformInputBadAction, Act("wiggle TEST 1"));
}

TEST_F(InputTest, PopupItemsHaveTheirOwnEnabledStateAndItemZeroIsTheMenu)
{
    Watch(13);
    MenuRef menu = GetControlPopupMenuHandle(Find(13));
    ASSERT_NE(nullptr, menu);
    // With four items, 5 is out of range and gives a bad action below, while items 3 and 4 exist
    // and are merely unreachable.
    ASSERT_EQ(4, CountMenuItems(menu));
    ASSERT_EQ(noErr, Act("choose TEST 13 1"));
    EXPECT_EQ(1, log.valueAtHit);
    EXPECT_EQ(kPlatformInputUnreachable, Act("choose TEST 13 3")); /* separator */
    EXPECT_EQ(kPlatformInputUnreachable, Act("choose TEST 13 4")); /* disabled in the nib */
    EXPECT_EQ(kPlatformInputBadAction, Act("choose TEST 13 5"));

    // Item 0 stands for the whole menu, so item 2 now reads as disabled although nobody turned it
    // off by itself.
    DisableMenuItem(menu, 0);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 0));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
    EXPECT_EQ(kPlatformInputUnreachable, Act("choose TEST 13 2"));
    EnableMenuItem(menu, 4); /* enabling an item enables the menu again */
    EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
    // Item 4 was refused before; enabling it brought back both the item and the menu.
    EXPECT_EQ(noErr, Act("choose TEST 13 4"));
    EXPECT_EQ(4, GetControl32BitValue(Find(13)));
}

TEST_F(InputTest, RadioGroupButtonsAreEnabledOneByOne)
{
    Watch(15);
    ControlRef second = nullptr;
    // Sub-controls are counted from 1, so index 2 is the button that "choose TEST 15 2" means.
    GetIndexedSubControl(Find(15), 2, &second);
    DisableControl(second);
    EXPECT_EQ(kPlatformInputUnreachable, Act("choose TEST 15 2"));
    EXPECT_EQ(noErr, Act("choose TEST 15 3"));
    EXPECT_EQ(3, log.valueAtHit); /* the group is hit, with its new value */
    EXPECT_EQ(3, GetControl32BitValue(Find(15)));
}

TEST_F(InputTest, TypingReplacesTheTextThroughTheKeyFilter)
{
    ControlRef edit = Find(12);
    ControlKeyFilterUPP filter = RejectFive;
    // The data is the function pointer itself, so the call gets the address and size of the
    // variable that holds it.
    ASSERT_EQ(noErr, SetControlData(edit, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter));
    ASSERT_EQ(noErr, Act("type TEST 12 a5b"));
    EXPECT_EQ("ab", EditText(edit));
    ControlRef focus = nullptr;
    GetKeyboardFocus(window, &focus);
    // Typing moves the focus to the field. The backspace below names no control and depends on
    // that.
    EXPECT_EQ(edit, focus);
    Act("key backspace");
    EXPECT_EQ("a", EditText(edit));
    // Typing replaces the old text, so typing nothing empties the field.
    Act("type TEST 12");
    EXPECT_EQ("", EditText(edit));
}

TEST_F(InputTest, PasteGoesThroughTheClipboard)
{
    ControlRef edit = Find(12);
    ASSERT_EQ(noErr, Act("paste TEST 12 pasted text"));
    EXPECT_EQ("pasted text", EditText(edit));
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    Size size = 0;
    EXPECT_EQ(noErr, GetScrapFlavorSize(scrap, kScrapFlavorTypeUnicode, &size));
    // The size is in bytes: the 11 characters of "pasted text" take 2 bytes each in UTF-16, so 22.
    EXPECT_EQ(static_cast<Size>(2 * 11), size);
}

TEST_F(InputTest, ModalLoopRunsQueuedActionsUntilQuit)
{
    // Without this flag OnCommand would decline the OK, and the loop would go on to the third
    // action.
    log.quitOnOK = true;
    PlatformInputPush("type TEST 12 hello");
    PlatformInputPush("click TEST 1");
    PlatformInputPush("check TEST 14 1"); /* left for after the loop */
    ASSERT_EQ(noErr, RunAppModalLoopForWindow(window));
    EXPECT_EQ("hello", EditText(Find(12)));
    std::vector<UInt32> want = {kHICommandOK};
    EXPECT_EQ(want, log.commands);
    // The loop stops right after the click that quits it, so of the three queued actions one is
    // left.
    EXPECT_EQ(1u, PlatformInputPendingCount());
}

TEST_F(InputTest, ModalLoopEndsAsACancelWhenInputRunsOut)
{
    /* The handler does not quit on cancel: the loop ends all the same. */
    PlatformInputPush("check TEST 14 1");
    // After the one queued action the input is empty. The loop then sends a cancel command, which
    // the handler records and declines, and ends by itself.
    ASSERT_EQ(noErr, RunAppModalLoopForWindow(window));
    std::vector<UInt32> want = {kHICommandCancel};
    EXPECT_EQ(want, log.commands);
    // The window is no longer modal once the loop has returned, so a second quit is refused.
    EXPECT_EQ(windowNoAppModalStateErr, QuitAppModalLoopForWindow(window));
}

TEST_F(InputTest, WindowsBehindTheModalWindowAreUnreachable)
{
    WindowRef front = nullptr;
    IBNibRef again = nullptr;
    ASSERT_EQ(noErr, PlatformCreateNibReferenceWithPath(FixturePath("Test.nib").c_str(), &again));
    ASSERT_EQ(noErr, CreateWindowFromNib(again, CFSTR("Empty"), &front));
    // The window made from the nib stays usable after the reference is disposed.
    DisposeNibReference(again);
    ShowWindow(front);
    SelectWindow(front);
    // Control 1 is in the fixture's window, which lies behind the one that becomes modal.
    PlatformInputPush("click TEST 1");
    std::vector<std::string> errors;
    // The procedure must be a plain function pointer, so the lambda captures nothing and gets the
    // list through refcon.
    PlatformInputSetErrorProc(
        [](const char *, const char *message, void *refcon) {
            static_cast<std::vector<std::string> *>(refcon)->push_back(message);
        },
        &errors);
    RunAppModalLoopForWindow(front);
    // The error list is a local variable, so the procedure is taken away before it goes out of
    // scope.
    PlatformInputSetErrorProc(nullptr, nullptr);
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("behind the modal"));
    // The click never reached the button, and the cancel that ended the loop did not go to this
    // window's handler.
    EXPECT_TRUE(log.commands.empty());
}

namespace {

// One way to answer an alert and the button number it should give.
struct AlertCase {
    const char *input;   /* NULL: no input at all */
    bool withCancel;
    DialogItemIndex want;
};

// Global because the filter gets no user data; each case clears it before running its alert.
std::vector<EventKind> gFilterSaw;

Boolean RecordingFilter(DialogRef, EventRecord *event, DialogItemIndex *)
{
    gFilterSaw.push_back(event->what);
    // False leaves the event to the alert's own handling, so recording does not change the answer.
    return false;
}

} /* namespace */

// The alerts need no nib window, so this fixture just resets the UI state before and after each
// case.
class AlertTest : public ::testing::TestWithParam<AlertCase> {
protected:
    void SetUp() override { PlatformUIReset(); }
    void TearDown() override { PlatformUIReset(); }
};

TEST_P(AlertTest, TheInputSourceAnswersTheAlert)
{
    const AlertCase &c = GetParam();
    AlertStdCFStringAlertParamRec param;
    ASSERT_EQ(noErr, GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne));
    // A second button needs both its text and its role. Without them the alert has one button, and
    // running out of input answers 1 instead of 2.
    if (c.withCancel) {
        param.cancelText = kAlertDefaultCancelText;
        param.cancelButton = kAlertStdAlertCancelButton;
    }
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, CFSTR("Something happened"), CFSTR("Details"), &param,
                                         &alert));
    WindowRef w = GetDialogWindow(alert);
    ASSERT_NE(nullptr, w);
    ControlRef button = nullptr;
    EXPECT_EQ(noErr, GetDialogItemAsControl(alert, 1, &button));
    if (c.input)
        PlatformInputPush(c.input);
    gFilterSaw.clear();
    DialogItemIndex item = 0;
    ASSERT_EQ(noErr, RunStandardAlert(alert, RecordingFilter, &item));
    EXPECT_EQ(c.want, item);
    ASSERT_FALSE(gFilterSaw.empty());
    EXPECT_EQ(activateEvt, gFilterSaw[0]); /* the alert is activated when it comes up */
    // Only the pointer value is checked here; the window behind it is gone and must not be used.
    EXPECT_FALSE(IsValidWindowPtr(w));    /* and disposed when it ends */
}

// Return answers the default button 1 and Escape the cancel button 2. The two cases without input
// show that the fallback depends on whether there is a cancel button.
INSTANTIATE_TEST_SUITE_P(Answers, AlertTest,
                         ::testing::Values(AlertCase{"answer 2", true, 2}, AlertCase{"answer 1", true, 1},
                                           AlertCase{"click alrt 2", true, 2}, AlertCase{"key return", true, 1},
                                           AlertCase{"key escape", true, 2}, AlertCase{nullptr, true, 2},
                                           AlertCase{nullptr, false, 1}),
                         [](const ::testing::TestParamInfo<AlertCase> &info) {
                             std::string name = info.param.input ? info.param.input : "no input";
                             // The two cases without input differ just in this ending, and test
                             // names must be unique.
                             name += info.param.withCancel ? " with cancel" : " without cancel";
                             // Test names may hold only letters, digits and underscores, so "key
                             // return with cancel" becomes "key_return_with_cancel".
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

namespace {

/* The filter ends the alert with button 2 on any key, as an alert with its own key rules. */
Boolean KeyEndsWithTwo(DialogRef, EventRecord *event, DialogItemIndex *item)
{
    // Other events, such as the activation at the start, must pass, or the alert would end before
    // any key came.
    if (event->what == keyDown) {
        *item = 2;
        // True tells the alert that the event is settled and that the item set here is the answer.
        return true;
    }
    return false;
}

} /* namespace */

TEST(AlertFilter, TheFilterDecidesFirst)
{
    PlatformUIReset();
    AlertStdCFStringAlertParamRec param;
    GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
    param.cancelText = CFSTR("Stop");
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, CFSTR("Question"), nullptr, &param, &alert));
    // Return normally answers 1, as in the cases above, so a 2 shows that the filter was asked
    // before the standard key handling.
    PlatformInputPush("key return");
    DialogItemIndex item = 0;
    RunStandardAlert(alert, KeyEndsWithTwo, &item);
    EXPECT_EQ(2, item);
    PlatformUIReset();
}

namespace {

// Collects the steps of several handlers in one list, so their order relative to each other can be
// checked.
struct Order {
    std::vector<std::string> steps;
    int postUpdates = 0;
    ControlRef postUpdateControl = nullptr;
};

// Notes what passes the window and always declines, so that the button can still act afterwards.
OSStatus WindowSees(EventHandlerCallRef, EventRef event, void *data)
{
    Order *o = static_cast<Order *>(data);
    if (GetEventClass(event) == kEventClassKeyboard && GetEventKind(event) == kEventRawKeyDown) {
        char ch = 0;
        GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &ch);
        // The character is compared so that the step shows which key came and not merely that one
        // did.
        o->steps.push_back(ch == kReturnCharCode ? "window key return" : "window key");
    } else if (GetEventClass(event) == kEventClassControl) {
        o->steps.push_back("window click");
    }
    return eventNotHandledErr;
}

OSStatus ButtonSees(EventHandlerCallRef, EventRef, void *data)
{
    static_cast<Order *>(data)->steps.push_back("button hit");
    return eventNotHandledErr;
}

/* A filtering edit-text handler: refuses 'x', lets the standard handler insert anything else
 * and looks at the text afterwards. */
OSStatus FilterText(EventHandlerCallRef call, EventRef event, void *data)
{
    Order *o = static_cast<Order *>(data);
    UniChar ch = 0;
    GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof ch, nullptr, &ch);
    // Answering noErr without calling the next handler swallows the character: nothing is inserted
    // and no step is recorded.
    if (ch == 'x')
        return noErr;
    // The standard insertion has to run first, so that the text read below already holds the new
    // character.
    OSStatus result = CallNextEventHandler(call, event);
    ControlRef c = nullptr;
    // The field is found through the keyboard focus, so this handler works only while the edited
    // control has it.
    GetKeyboardFocus(GetUserFocusWindow(), &c);
    CFStringRef text = nullptr;
    GetControlData(c, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr);
    char buf[64] = "";
    CFStringGetCString(text, buf, sizeof buf, kCFStringEncodingUTF8);
    // Reading the text this way gives the caller a reference, which has to be released.
    CFRelease(text);
    o->steps.push_back(std::string("after insert ") + buf);
    return result;
}

// Needed because the refcon of CountPostUpdate carries the control and leaves no room for the
// Order.
Order *gOrder = nullptr;

Boolean CountPostUpdate(UniCharArrayHandle, UniCharCount, UniCharArrayOffset, UniCharArrayOffset, void *refcon)
{
    ++gOrder->postUpdates;
    gOrder->postUpdateControl = static_cast<ControlRef>(refcon);
    return true;
}

} /* namespace */

TEST_F(InputTest, WindowHandlersSeeKeysAndClicksBeforeTheButtonActs)
{
    Order order;
    const EventTypeSpec windowEvents[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                          {kEventClassControl, kEventControlClick}};
    ASSERT_EQ(noErr, InstallWindowEventHandler(window, WindowSees, 2, windowEvents, &order, nullptr));
    const EventTypeSpec hit = {kEventClassControl, kEventControlHit};
    ASSERT_EQ(noErr, InstallControlEventHandler(Find(1), ButtonSees, 1, &hit, &order, nullptr));
    Act("key return");
    Act("click TEST 1");
    // The key reaches the window as a key and then hits the button with no click event between,
    // while the mouse gives a click first. In both cases the window is asked before the button is
    // hit.
    std::vector<std::string> want = {"window key return", "button hit", "window click", "button hit"};
    EXPECT_EQ(want, order.steps);
}

TEST_F(InputTest, EditTextHandlersFilterTypingAroundTheStandardInsertion)
{
    Order order;
    // Set before typing starts, because CountPostUpdate uses the pointer without a check.
    gOrder = &order;
    ControlRef edit = Find(12);
    const EventTypeSpec text = {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent};
    ASSERT_EQ(noErr, InstallControlEventHandler(edit, FilterText, 1, &text, &order, nullptr));
    EditUnicodePostUpdateUPP post = CountPostUpdate;
    SetControlData(edit, 0, kControlEditUnicodeTextPostUpdateProcTag, sizeof post, &post);
    Act("type TEST 12 axb");
    EXPECT_EQ("ab", EditText(edit));
    std::vector<std::string> want = {"after insert a", "after insert ab"};
    EXPECT_EQ(want, order.steps);
    // Three characters are typed, but the refused x changes nothing, so the procedure runs for a
    // and b alone.
    EXPECT_EQ(2, order.postUpdates);
    EXPECT_EQ(edit, order.postUpdateControl);
}
