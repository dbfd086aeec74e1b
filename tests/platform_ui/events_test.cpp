/* The event model: dispatch order along the containment chain, CallNextEventHandler,
 * handlers removed during a dispatch, parameters and posted events. */
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

const UInt32 kTestClass = 'tst!';

// The user data of one registration of Record, so a single function can play several handlers. The
// recorders of a test share one log, which gives the order across control, window and application.
// A recorder must live as long as its registration.
struct Recorder {
    std::vector<std::string> *log;
    std::string name;
    OSStatus result;          /* what the handler answers */
    bool callNext;            /* run the rest of the chain first */
    EventHandlerRef *remove;  /* a registration the handler removes */
};

OSStatus Record(EventHandlerCallRef call, EventRef event, void *data)
{
    Recorder *r = static_cast<Recorder *>(data);
    // Logged before anything else, so entries of handlers run from inside this one come after it.
    r->log->push_back(r->name);
    // The reference is cleared through the pointer once removed, so a second dispatch does not
    // remove the same registration twice, and the test's own variable becomes null too.
    if (r->remove && *r->remove) {
        RemoveEventHandler(*r->remove);
        *r->remove = nullptr;
    }
    if (r->callNext) {
        // The answer of the rest of the chain is passed on, so result is ignored when callNext is
        // set.
        OSStatus next = CallNextEventHandler(call, event);
        r->log->push_back(r->name + " after");
        return next;
    }
    return r->result;
}

const EventTypeSpec kTestEvent = {kTestClass, 1};

// Sends one test event and gives back the answer of the chain. The handlers have run when the send
// returns, so the event can be released at once.
OSStatus Send(EventTargetRef target, OptionBits options = 0)
{
    EventRef e = nullptr;
    EXPECT_EQ(noErr, CreateEvent(nullptr, kTestClass, 1, 0, kEventAttributeNone, &e));
    OSStatus result = SendEventToEventTargetWithOptions(e, target, options);
    ReleaseEvent(e);
    return result;
}

} /* namespace */

class EventTest : public UITest {
protected:
    std::vector<std::string> log;
    // The recorders decline by default, which lets the event travel the whole chain. Install hands
    // out their addresses, so a test may still change them afterwards and the next dispatch uses
    // the new values.
    Recorder first{&log, "control first", eventNotHandledErr, false, nullptr};
    Recorder second{&log, "control second", eventNotHandledErr, false, nullptr};
    Recorder win{&log, "window", eventNotHandledErr, false, nullptr};
    Recorder app{&log, "application", eventNotHandledErr, false, nullptr};
    EventHandlerRef firstRef = nullptr, secondRef = nullptr;

    // Registers first before second on control 12; the expected orders in the tests depend on
    // this. Only the two control registrations are kept, for the test that removes them.
    void Install()
    {
        ControlRef c = Find(12);
        ASSERT_EQ(noErr, InstallControlEventHandler(c, Record, 1, &kTestEvent, &first, &firstRef));
        ASSERT_EQ(noErr, InstallControlEventHandler(c, Record, 1, &kTestEvent, &second, &secondRef));
        ASSERT_EQ(noErr, InstallWindowEventHandler(window, Record, 1, &kTestEvent, &win, nullptr));
        ASSERT_EQ(noErr, InstallApplicationEventHandler(Record, 1, &kTestEvent, &app, nullptr));
    }
};

TEST_F(EventTest, LaterHandlersFirstThenWindowThenApplication)
{
    Install();
    // Every handler declines, so the sender gets eventNotHandledErr after all four have run.
    EXPECT_EQ(eventNotHandledErr, Send(GetControlEventTarget(Find(12))));
    std::vector<std::string> want = {"control second", "control first", "window", "application"};
    EXPECT_EQ(want, log);
}

TEST_F(EventTest, AHandledEventStopsTheChain)
{
    Install();
    // The second handler still runs, since it comes earlier and declines; the window and the
    // application are not reached.
    first.result = noErr;
    EXPECT_EQ(noErr, Send(GetControlEventTarget(Find(12))));
    std::vector<std::string> want = {"control second", "control first"};
    EXPECT_EQ(want, log);
}

TEST_F(EventTest, CallNextEventHandlerRunsTheRestOnce)
{
    Install();
    second.callNext = true;
    // The nested call runs the first control handler and then the window, whose noErr ends the
    // chain before the application. That noErr is also what second returns, and the control's
    // first handler is not run again.
    win.result = noErr;
    EXPECT_EQ(noErr, Send(GetControlEventTarget(Find(12))));
    std::vector<std::string> want = {"control second", "control first", "window", "control second after"};
    EXPECT_EQ(want, log);
}

TEST_F(EventTest, DontPropagateStopsAtTheTarget)
{
    Install();
    // Both handlers of the control still run: the option stops the step to the window, not the
    // handlers of the target itself.
    Send(GetControlEventTarget(Find(12)), kEventTargetDontPropagate);
    std::vector<std::string> want = {"control second", "control first"};
    EXPECT_EQ(want, log);
}

TEST_F(EventTest, AHandlerRemovedDuringTheDispatchIsSkipped)
{
    Install();
    // The second handler runs first and removes the other while the dispatch is under way, so the
    // chain must notice a registration that vanishes ahead of it.
    second.remove = &firstRef;
    Send(GetControlEventTarget(Find(12)));
    std::vector<std::string> want = {"control second", "window", "application"};
    EXPECT_EQ(want, log);
    log.clear();
    ASSERT_EQ(noErr, RemoveEventHandler(secondRef));
    // With both control registrations gone, the event starts at the control and still climbs to
    // the window and the application.
    Send(GetControlEventTarget(Find(12)));
    want = {"window", "application"};
    EXPECT_EQ(want, log);
}

TEST(EventParameters, TypedValuesAndConversions)
{
    EventRef e = nullptr;
    ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e));
    HICommand command = {};
    command.commandID = kHICommandOK;
    ASSERT_EQ(noErr, SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command));
    HICommandExtended extended = {};
    // The buffer is larger than the stored HICommand. Both structures have commandID at the same
    // place, so it can be read from the extended one.
    EXPECT_EQ(noErr, GetEventParameter(e, kEventParamDirectObject, typeHICommand, nullptr, sizeof extended, nullptr,
                                       &extended));
    EXPECT_EQ(static_cast<UInt32>(kHICommandOK), extended.commandID);

    SInt16 part = 20;
    SetEventParameter(e, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
    UInt32 wide = 0;
    // The stored 16-bit part code is widened to 32 bits on reading, so 20 stays 20.
    EXPECT_EQ(noErr, GetEventParameter(e, kEventParamControlPart, typeUInt32, nullptr, sizeof wide, nullptr, &wide));
    EXPECT_EQ(20u, wide);
    // A parameter that exists but cannot be converted gives a different error from one that was
    // never set, as the next check shows.
    EXPECT_EQ(errAECoercionFail,
              GetEventParameter(e, kEventParamControlPart, typeHICommand, nullptr, sizeof command, nullptr, &command));
    EXPECT_EQ(eventParameterNotFoundErr,
              GetEventParameter(e, kEventParamKeyCode, typeUInt32, nullptr, sizeof wide, nullptr, &wide));
    EXPECT_EQ(1u, GetEventRetainCount(e));
    ReleaseEvent(e);
}

TEST_F(EventTest, PostedEventsWaitForTheLoop)
{
    ASSERT_EQ(noErr, InstallWindowEventHandler(window, Record, 1, &kTestEvent, &win, nullptr));
    EventRef e = nullptr;
    CreateEvent(nullptr, kTestClass, 1, 0, 0, &e);
    EventTargetRef target = GetWindowEventTarget(window);
    // A queued event has no target argument, so the receiver travels along as a parameter.
    SetEventParameter(e, kEventParamPostTarget, typeEventTargetRef, sizeof target, &target);
    ASSERT_EQ(noErr, PostEventToQueue(GetMainEventQueue(), e, kEventPriorityStandard));
    // The queue holds its own reference, so the event survives this release until it is
    // dispatched.
    ReleaseEvent(e);
    // Posting runs no handler; the event just waits.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, GetNumEventsInQueue(GetMainEventQueue()));
    PlatformDispatchQueuedEvents();
    std::vector<std::string> want = {"window"};
    EXPECT_EQ(want, log);
    EXPECT_EQ(0u, GetNumEventsInQueue(GetMainEventQueue()));
}
