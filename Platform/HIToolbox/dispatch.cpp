/*
 * dispatch.cpp - event targets, handler chains, sending and the main event queue.
 */
#include "ui_internal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace ui {

namespace {

/* One step of a dispatch: a handler, or (handler NULL) the target's standard handler. */
struct Step {
    Handler *handler;
    Target *target;
};

/* The state of one dispatch; EventHandlerCallRef points to it. */
struct CallFrame {
    // Dispatch holds a reference for as long as the frame exists.
    Event *event = nullptr;
    // Gathered in full before the first step runs, so a handler installed during the dispatch does
    // not join it.
    std::vector<Step> steps;
    // Position of the step now running; CallNextEventHandler resumes at the one after it.
    size_t index = 0;
    // Set when the running handler has passed the event on itself, which tells RunFrom not to run
    // the later steps again.
    bool nextCalled = false;
};

struct Queued {
    // The queue owns one reference to the event, given up on removal or handed to whoever pulls
    // it.
    Event *event;
    EventPriority priority;
    unsigned long sequence;
};

// Kept in posting order, which NextQueued relies on to settle equal priorities.
std::vector<Queued> gQueue;
unsigned long gSequence = 0;
// Modifier state stamped on outgoing control and command events and returned by the key modifier
// queries.
UInt32 gModifiers = 0;
bool gQuitApplicationLoop = false;

/* Longest a wait sleeps in one call, in seconds. */
constexpr double kMaxWaitSeconds = 1.0;
/* Most posted events delivered by one call, so that handlers that post forever end. */
constexpr int kMaxQueuedPerDispatch = 10000;

// A handler with an empty type list matches nothing.
bool Matches(const Handler *h, const Event *e)
{
    for (const EventTypeSpec &t : h->types)
        if (t.eventClass == e->eventClass && t.eventKind == e->kind)
            return true;
    return false;
}

// Gives the next target for a propagating event: control to its window, window or menu to the
// application, then null to end the chain. Parent controls are not visited. A control whose window
// is missing or dead goes straight to the application.
Target *Container(Target *t)
{
    switch (t->kind) {
    case TargetKind::Control: {
        Control *c = static_cast<Control *>(t->owner);
        if (c->owner && !c->owner->dead)
            return &c->owner->target;
        return ApplicationTarget();
    }
    case TargetKind::Window:
    case TargetKind::Menu:
        return ApplicationTarget();
    default:
        return nullptr;
    }
}

// Reads the dead flag inside the owner, so the owner's memory must still exist when this runs.
// Application and dispatcher targets have no such flag and count as alive.
bool TargetAlive(Target *t)
{
    switch (t->kind) {
    case TargetKind::Window:
        return !static_cast<Window *>(t->owner)->dead;
    case TargetKind::Control:
        return !static_cast<Control *>(t->owner)->dead;
    case TargetKind::Menu:
        return !static_cast<Menu *>(t->owner)->dead;
    default:
        return true;
    }
}

// Adds matching handlers newest first, so a later installation can override an earlier one, and
// then the standard handler as the fallback. Menu targets get no standard step.
void AddTargetSteps(CallFrame &frame, Target *t)
{
    for (auto it = t->handlers.rbegin(); it != t->handlers.rend(); ++it)
        if (!(*it)->dead && Matches(*it, frame.event))
            frame.steps.push_back({*it, t});
    if (t->kind != TargetKind::Menu)
        frame.steps.push_back({nullptr, t});
}

OSStatus RunStandard(Target *t, Event *e)
{
    switch (t->kind) {
    case TargetKind::Control:
        return StandardControlHandler(e, static_cast<Control *>(t->owner));
    case TargetKind::Window:
        return StandardWindowHandler(e, static_cast<Window *>(t->owner));
    case TargetKind::Application:
        return StandardApplicationHandler(e);
    default:
        return eventNotHandledErr;
    }
}

// Runs steps from i until one settles the event. With steps A, B and standard, A returning
// eventNotHandledErr lets B run. If A calls CallNextEventHandler, B and possibly the standard step
// run inside that call, and whatever A then returns is final.
OSStatus RunFrom(CallFrame *frame, size_t i)
{
    for (; i < frame->steps.size(); ++i) {
        Step &step = frame->steps[i];
        // Checked just before each step, because an earlier handler may have removed this one or
        // closed its window.
        if (step.handler ? !IsLiveHandler(step.handler) : !TargetAlive(step.target))
            continue;
        // CallNextEventHandler re-enters this function on the same frame, so both fields are saved
        // for the outer step. With the index restored, a handler that calls next twice starts from
        // the same following step both times.
        size_t savedIndex = frame->index;
        bool savedNext = frame->nextCalled;
        frame->index = i;
        frame->nextCalled = false;
        OSStatus result;
        if (step.handler)
            result = step.handler->proc(reinterpret_cast<EventHandlerCallRef>(frame), Ref(frame->event),
                                        step.handler->userData);
        else
            result = RunStandard(step.target, frame->event);
        // Must be read before the restore below, which overwrites it with the outer step's flag.
        bool called = frame->nextCalled;
        frame->index = savedIndex;
        frame->nextCalled = savedNext;
        if (called || result != eventNotHandledErr)
            return result;
    }
    return eventNotHandledErr;
}

// Uses the target stored in the event if its size fits a target reference, otherwise the user
// focus at the moment of the call. For a queued event that means the focus at delivery, not at
// posting. Callers must handle a null result.
Target *PostTargetOf(Event *e)
{
    EventParamType type;
    std::vector<uint8_t> data;
    if (GetParamRaw(e, kEventParamPostTarget, &type, &data) && data.size() == sizeof(EventTargetRef)) {
        EventTargetRef ref;
        std::memcpy(&ref, data.data(), sizeof ref);
        return AsTarget(ref);
    }
    return AsTarget(GetUserFocusEventTarget());
}

// Resolves the dispatcher to a real target, collects the steps for the whole chain, then runs
// them. For a control the order is its handlers, its standard handler, then the same for its
// window and the application.
OSStatus Dispatch(Event *e, Target *target, bool propagate)
{
    if (target->kind == TargetKind::Dispatcher) {
        Target *to = PostTargetOf(e);
        if (!to)
            return eventNotHandledErr;
        target = to;
    }
    DispatchGuard guard;
    CallFrame frame;
    frame.event = e;
    // Keeps the event alive through the walk even if a handler releases it.
    ++e->retainCount;
    // Without propagation the loop ends after the first target.
    for (Target *t = target; t; t = propagate ? Container(t) : nullptr)
        AddTargetSteps(frame, t);
    OSStatus result = RunFrom(&frame, 0);
    ReleaseEvent(Ref(e));
    return result;
}

// Clamps the wait to at most one second. A negative timeout, such as the "forever" value of -1,
// also sleeps one second, and 0 returns at once, so callers wanting a longer wait must call
// repeatedly.
void SleepSeconds(double seconds)
{
    if (seconds < 0)
        seconds = kMaxWaitSeconds;
    if (seconds > kMaxWaitSeconds)
        seconds = kMaxWaitSeconds;
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

/* Index of the queued event that goes next among those matching the list, or -1. */
long NextQueued(ItemCount numTypes, const EventTypeSpec *list)
{
    // Scans in posting order and replaces the best only on a strictly higher priority, so equal
    // ones leave first in, first out: priorities 1, 2, 2 give index 1. A count of 0 or a null list
    // matches every event. The index is valid only until the queue changes.
    long best = -1;
    for (size_t i = 0; i < gQueue.size(); ++i) {
        const Event *e = gQueue[i].event;
        bool match = numTypes == 0 || !list;
        for (ItemCount k = 0; !match && k < numTypes; ++k)
            match = list[k].eventClass == e->eventClass && list[k].eventKind == e->kind;
        if (!match)
            continue;
        if (best < 0 || gQueue[i].priority > gQueue[static_cast<size_t>(best)].priority)
            best = static_cast<long>(i);
    }
    return best;
}

} /* namespace */

// Consumes the caller's reference in every case, including a null target, so the event must not be
// used afterwards unless the caller holds another one.
OSStatus SendAndRelease(Event *e, Target *target)
{
    OSStatus result = target ? Dispatch(e, target, true) : eventNotHandledErr;
    ReleaseEvent(Ref(e));
    return result;
}

OSStatus SendControlEvent(Control *c, UInt32 kind, ControlPartCode part, bool withPart)
{
    Event *e = NewEvent(kEventClassControl, kind);
    ControlRef ref = Ref(c);
    SetParamValue(e, kEventParamDirectObject, typeControlRef, ref);
    // The part is left out when it is kControlNoPart, unless the caller asks for it through
    // withPart.
    if (withPart || part != kControlNoPart)
        SetParamValue(e, kEventParamControlPart, typeControlPartCode, part);
    UInt32 modifiers = gModifiers;
    SetParamValue(e, kEventParamKeyModifiers, typeUInt32, modifiers);
    return SendAndRelease(e, &c->target);
}

// Source and target are chosen separately. The source recorded in the command prefers menu, then
// control, then window; the event goes to the control, then the window, then the user focus. A
// menu command sent with a window thus names the menu but reaches the window first.
OSStatus SendCommand(UInt32 commandID, Control *c, Window *w, Menu *menu, MenuItemIndex item)
{
    Event *e = NewEvent(kEventClassCommand, kEventCommandProcess);
    HICommandExtended command = {};
    command.commandID = commandID;
    Target *target;
    if (menu) {
        command.attributes = kHICommandFromMenu;
        command.source.menu.menuRef = Ref(menu);
        command.source.menu.menuItemIndex = item;
    } else if (c) {
        command.attributes = kHICommandFromControl;
        command.source.control = Ref(c);
    } else if (w) {
        command.attributes = kHICommandFromWindow;
        command.source.window = Ref(w);
    }
    if (c)
        target = &c->target;
    else if (w)
        target = &w->target;
    else
        target = AsTarget(GetUserFocusEventTarget());
    SetParamValue(e, kEventParamDirectObject, typeHICommand, command);
    UInt32 modifiers = gModifiers;
    SetParamValue(e, kEventParamKeyModifiers, typeUInt32, modifiers);
    return SendAndRelease(e, target);
}

OSStatus SendWindowEvent(Window *w, UInt32 kind)
{
    Event *e = NewEvent(kEventClassWindow, kind);
    WindowRef ref = Ref(w);
    SetParamValue(e, kEventParamDirectObject, typeWindowRef, ref);
    return SendAndRelease(e, &w->target);
}

// The list is cleared after the loop rather than entry by entry, so the iteration stays valid.
void RemoveTargetHandlers(Target *t)
{
    for (Handler *h : t->handlers)
        if (!h->dead)
            Bury(h);
    t->handlers.clear();
}

UInt32 CurrentModifiers()
{
    return gModifiers;
}

void SetCurrentModifiers(UInt32 modifiers)
{
    gModifiers = modifiers;
}

// Delivers events until the queue is empty, including those posted by handlers along the way.
// Beyond the limit, the rest stay queued for the next call.
void DispatchQueued()
{
    DispatchGuard guard;
    for (int n = 0; n < kMaxQueuedPerDispatch && !gQueue.empty(); ++n) {
        long i = NextQueued(0, nullptr);
        Event *e = gQueue[static_cast<size_t>(i)].event;
        // Taken out before delivery, so a handler that flushes the queue or runs a nested loop
        // does not meet this event again. The queue's reference passes to e and is released below,
        // even if no target was found.
        gQueue.erase(gQueue.begin() + i);
        Target *target = PostTargetOf(e);
        if (target)
            Dispatch(e, target, true);
        ReleaseEvent(Ref(e));
    }
}

// Releases the waiting events without delivering them.
void ClearQueue()
{
    for (Queued &q : gQueue)
        ReleaseEvent(Ref(q.event));
    gQueue.clear();
}

} /* namespace ui */

using namespace ui;

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeEventHandlerUPP(EventHandlerUPP)
{
}

OSStatus InvokeEventHandlerUPP(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void *inUserData,
                               EventHandlerUPP userUPP)
{
    return userUPP ? userUPP(inHandlerCallRef, inEvent, inUserData) : eventNotHandledErr;
}

EventTargetRef GetApplicationEventTarget(void)
{
    return Ref(ApplicationTarget());
}

EventTargetRef GetWindowEventTarget(WindowRef window)
{
    Window *w = AsWindow(window);
    return w ? Ref(&w->target) : nullptr;
}

EventTargetRef GetControlEventTarget(ControlRef control)
{
    Control *c = AsControl(control);
    return c ? Ref(&c->target) : nullptr;
}

EventTargetRef GetMenuEventTarget(MenuRef menu)
{
    Menu *m = AsMenu(menu);
    return m ? Ref(&m->target) : nullptr;
}

// Prefers the focused control, then the focused window, then the application. A dead focus control
// falls back to its window.
EventTargetRef GetUserFocusEventTarget(void)
{
    Window *w = AsWindow(GetUserFocusWindow());
    if (!w)
        return Ref(ApplicationTarget());
    if (w->focus && !w->focus->dead)
        return Ref(&w->focus->target);
    return Ref(&w->target);
}

EventTargetRef GetEventDispatcherTarget(void)
{
    return Ref(DispatcherTarget());
}

// Zero types are accepted and give a handler that stays idle until AddEventTypesToHandler is
// called. Installing the same routine twice creates two handlers, and both can run.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount numTypes,
                             const EventTypeSpec *list, void *userData, EventHandlerRef *outRef)
{
    Target *t = AsTarget(target);
    // Cleared first, so a failed call leaves no stale handle with the caller.
    if (outRef)
        *outRef = nullptr;
    if (!t || !handler || (numTypes > 0 && !list))
        return paramErr;
    Handler *h = new Handler;
    h->target = t;
    h->proc = handler;
    h->userData = userData;
    h->types.assign(list, list + numTypes);
    t->handlers.push_back(h);
    RegisterHandler(h);
    if (outRef)
        *outRef = reinterpret_cast<EventHandlerRef>(h);
    return noErr;
}

OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, ItemCount numTypes,
                                   const EventTypeSpec *list, void *userData, EventHandlerRef *outRef)
{
    return InstallEventHandler(GetWindowEventTarget(window), handler, numTypes, list, userData, outRef);
}

OSStatus InstallControlEventHandler(ControlRef control, EventHandlerUPP handler, ItemCount numTypes,
                                    const EventTypeSpec *list, void *userData, EventHandlerRef *outRef)
{
    return InstallEventHandler(GetControlEventTarget(control), handler, numTypes, list, userData, outRef);
}

OSStatus InstallApplicationEventHandler(EventHandlerUPP handler, ItemCount numTypes, const EventTypeSpec *list,
                                        void *userData, EventHandlerRef *outRef)
{
    return InstallEventHandler(GetApplicationEventTarget(), handler, numTypes, list, userData, outRef);
}

OSStatus InstallMenuEventHandler(MenuRef menu, EventHandlerUPP handler, ItemCount numTypes,
                                 const EventTypeSpec *list, void *userData, EventHandlerRef *outRef)
{
    return InstallEventHandler(GetMenuEventTarget(menu), handler, numTypes, list, userData, outRef);
}

// The handle is checked for life before it is dereferenced, so removing a handler reported as no
// longer live gives paramErr.
OSStatus RemoveEventHandler(EventHandlerRef handlerRef)
{
    Handler *h = reinterpret_cast<Handler *>(handlerRef);
    if (!IsLiveHandler(h))
        return paramErr;
    std::vector<Handler *> &list = h->target->handlers;
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
    Bury(h);
    return noErr;
}

// Repeated types do no harm, as Matches stops at the first hit. Dispatches whose steps are already
// gathered are not matched again.
OSStatus AddEventTypesToHandler(EventHandlerRef handlerRef, ItemCount numTypes, const EventTypeSpec *list)
{
    Handler *h = reinterpret_cast<Handler *>(handlerRef);
    if (!IsLiveHandler(h) || (numTypes > 0 && !list))
        return paramErr;
    h->types.insert(h->types.end(), list, list + numTypes);
    return noErr;
}

// Removes every copy of each listed type. A handler left without types stays installed.
OSStatus RemoveEventTypesFromHandler(EventHandlerRef handlerRef, ItemCount numTypes, const EventTypeSpec *list)
{
    Handler *h = reinterpret_cast<Handler *>(handlerRef);
    if (!IsLiveHandler(h) || (numTypes > 0 && !list))
        return paramErr;
    for (ItemCount i = 0; i < numTypes; ++i) {
        auto same = [&](const EventTypeSpec &t) {
            return t.eventClass == list[i].eventClass && t.eventKind == list[i].eventKind;
        };
        h->types.erase(std::remove_if(h->types.begin(), h->types.end(), same), h->types.end());
    }
    return noErr;
}

// Runs the remaining steps of the current dispatch with the frame's own event; the event argument
// is ignored. The call reference points to a frame on Dispatch's stack, so it must not be kept
// after the handler returns. With no step left the result is eventNotHandledErr.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef)
{
    CallFrame *frame = reinterpret_cast<CallFrame *>(inCallRef);
    if (!frame)
        return paramErr;
    frame->nextCalled = true;
    return RunFrom(frame, frame->index + 1);
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target)
{
    return SendEventToEventTargetWithOptions(event, target, 0);
}

// Delivers at once, without the queue, and leaves the caller's reference to the event as it was.
OSStatus SendEventToEventTargetWithOptions(EventRef event, EventTargetRef target, OptionBits options)
{
    Event *e = AsEvent(event);
    Target *t = AsTarget(target);
    if (!e || !t)
        return paramErr;
    return Dispatch(e, t, (options & kEventTargetDontPropagate) == 0);
}

OSStatus ProcessHICommand(const HICommand *command)
{
    if (!command)
        return paramErr;
    Event *e = NewEvent(kEventClassCommand, kEventCommandProcess);
    SetParamValue(e, kEventParamDirectObject, typeHICommand, *command);
    return SendAndRelease(e, AsTarget(GetUserFocusEventTarget()));
}

/* ---- queue ---------------------------------------------------------------------------- */

EventQueueRef GetMainEventQueue(void)
{
    // The variable's address merely serves as a unique handle to compare against; nothing is
    // stored in it.
    static int queue;
    return reinterpret_cast<EventQueueRef>(&queue);
}

EventQueueRef GetCurrentEventQueue(void)
{
    return GetMainEventQueue();
}

OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority)
{
    Event *e = AsEvent(event);
    if (!e || queue != GetMainEventQueue())
        return paramErr;
    // An event may sit in the queue just once; a second post is refused and takes no reference.
    for (const Queued &q : gQueue)
        if (q.event == e)
            return eventAlreadyPostedErr;
    // This reference belongs to the queue, so the caller still releases its own.
    ++e->retainCount;
    gQueue.push_back({e, priority, ++gSequence});
    return noErr;
}

OSStatus FlushEventQueue(EventQueueRef queue)
{
    if (queue != GetMainEventQueue())
        return paramErr;
    ClearQueue();
    return noErr;
}

OSStatus FlushEventsMatchingListFromQueue(EventQueueRef queue, ItemCount numTypes, const EventTypeSpec *list)
{
    if (queue != GetMainEventQueue() || (numTypes > 0 && !list))
        return paramErr;
    long i;
    // Searches afresh after each removal, because erasing shifts the indexes. Zero types empties
    // the whole queue.
    while ((i = NextQueued(numTypes, list)) >= 0) {
        ReleaseEvent(Ref(gQueue[static_cast<size_t>(i)].event));
        gQueue.erase(gQueue.begin() + i);
    }
    return noErr;
}

ItemCount GetNumEventsInQueue(EventQueueRef queue)
{
    return queue == GetMainEventQueue() ? static_cast<ItemCount>(gQueue.size()) : 0;
}

Boolean IsEventInQueue(EventQueueRef queue, EventRef event)
{
    if (queue != GetMainEventQueue())
        return false;
    for (const Queued &q : gQueue)
        if (q.event == AsEvent(event))
            return true;
    return false;
}

OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event)
{
    if (queue != GetMainEventQueue())
        return paramErr;
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        if (it->event == AsEvent(event)) {
            Event *e = it->event;
            gQueue.erase(it);
            ReleaseEvent(Ref(e));
            return noErr;
        }
    }
    return eventNotInQueueErr;
}

// With pullEvent the queue's reference moves to the caller, who must release it. Without it the
// event stays queued and no reference is added, so the result is good only while the queue holds
// the event.
OSStatus ReceiveNextEvent(ItemCount numTypes, const EventTypeSpec *list, EventTimeout timeout, Boolean pullEvent,
                          EventRef *outEvent)
{
    if (outEvent)
        *outEvent = nullptr;
    long i = NextQueued(numTypes, list);
    if (i >= 0) {
        Event *e = gQueue[static_cast<size_t>(i)].event;
        if (pullEvent)
            gQueue.erase(gQueue.begin() + i);
        if (outEvent)
            *outEvent = Ref(e);
        else if (pullEvent)
            ReleaseEvent(Ref(e));
        return noErr;
    }
    // Sleeps once and reports a timeout without searching the queue again.
    SleepSeconds(timeout);
    return eventLoopTimedOutErr;
}

// Returns eventLoopTimedOutErr even after delivering events, so the result does not tell whether
// anything happened.
OSStatus RunCurrentEventLoop(EventTimeout timeout)
{
    if (!gQueue.empty())
        DispatchQueued();
    else
        SleepSeconds(timeout);
    return eventLoopTimedOutErr;
}

// Alternates between draining the queue and performing one action from NextAction, so the effects
// of each action are delivered before the next begins. Ends on a quit request or when no action is
// left.
void RunApplicationEventLoop(void)
{
    gQuitApplicationLoop = false;
    std::string line;
    while (!gQuitApplicationLoop) {
        DispatchQueued();
        // The flag is tested before NextAction, so a quit during delivery does not use up another
        // action.
        if (gQuitApplicationLoop || !NextAction(&line))
            break;
        std::string message;
        PerformAction(line, &message);
    }
    gQuitApplicationLoop = false;
}

// Just sets the flag: the handler now running and any queue drain in progress carry on before the
// loop sees it. A request made before the loop starts is lost, as the loop clears the flag on
// entry.
void QuitApplicationEventLoop(void)
{
    gQuitApplicationLoop = true;
}

/* ---- event records ---------------------------------------------------------------------- */

Boolean WaitNextEvent(EventMask, EventRecord *theEvent, UInt32 sleep, void *)
{
    if (theEvent) {
        *theEvent = EventRecord();
        theEvent->what = nullEvent;
        theEvent->when = TickCount();
    }
    // Events reach their handlers from here and are not returned in the record, hence the null
    // event and the false result. The sleep is in ticks of 1/60 second: 30 waits half a second,
    // and 60 or more is held to one second.
    if (!gQueue.empty())
        DispatchQueued();
    else
        SleepSeconds(sleep / 60.0);
    return false;
}

Boolean GetNextEvent(EventMask, EventRecord *theEvent)
{
    if (theEvent) {
        *theEvent = EventRecord();
        theEvent->when = TickCount();
    }
    // Delivers whatever is queued, but does not wait when the queue is empty.
    if (!gQueue.empty())
        DispatchQueued();
    return false;
}

Boolean EventAvail(EventMask, EventRecord *theEvent)
{
    // Fills in the time alone; queued events are neither delivered nor reported.
    if (theEvent) {
        *theEvent = EventRecord();
        theEvent->when = TickCount();
    }
    return false;
}

void FlushEvents(EventMask, EventMask)
{
}

UInt32 GetCurrentKeyModifiers(void)
{
    return gModifiers;
}

UInt32 GetCurrentEventKeyModifiers(void)
{
    return gModifiers;
}

Boolean CheckEventQueueForUserCancel(void)
{
    return false;
}
