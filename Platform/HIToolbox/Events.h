/*
 * Events.h - the platform's event model: event objects with typed parameters, event targets
 * (application, windows, controls, menus) with their handler chains, the main event queue and
 * the older event records of modal filters.
 *
 * Dispatch. SendEventToEventTarget runs the handlers that match the event's class and kind on
 * the target, the handler installed last first, then the target's standard handler, then the
 * same on the containing target: a control's container is its window, a window's and a menu's
 * is the application. The first handler that answers anything other than eventNotHandledErr
 * (-9874) ends the dispatch; CallNextEventHandler runs the rest of the chain from inside a
 * handler and returns its answer. Handlers and targets removed or disposed during a dispatch
 * are skipped and freed once the outermost dispatch is over.
 *
 * Posted events (PostEventToQueue) wait in the main queue and are delivered, in order of
 * priority and then of posting, when a loop runs: the application-modal loop, alerts,
 * ReceiveNextEvent, RunCurrentEventLoop, or PlatformDispatchQueuedEvents (PlatformUI.h) which
 * the host calls after each user action. An event with the parameter kEventParamPostTarget goes
 * to that target, any other to the user focus (the focused control of the front window, else
 * the front window, else the application).
 */
#ifndef PLATFORM_HITOOLBOX_EVENTS_H
#define PLATFORM_HITOOLBOX_EVENTS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaqueWindowPtr *WindowRef;
typedef WindowRef WindowPtr;
typedef struct OpaqueControlRef *ControlRef;
typedef ControlRef ControlHandle;
typedef ControlRef HIViewRef;
typedef struct OpaqueMenuRef *MenuRef;
typedef MenuRef MenuHandle;
typedef struct OpaqueEventRef *EventRef;
typedef struct OpaqueEventHandlerRef *EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef *EventHandlerCallRef;
typedef struct OpaqueEventTargetRef *EventTargetRef;
typedef struct OpaqueEventQueueRef *EventQueueRef;
typedef struct OpaqueDialogPtr *DialogRef;
typedef DialogRef DialogPtr;

typedef UInt32 EventParamName;
typedef UInt32 EventParamType;
typedef double EventTime;
typedef EventTime EventTimeout;
typedef EventTime EventTimerInterval;
typedef UInt32 EventAttributes;
typedef SInt16 EventPriority;
typedef UInt32 MenuCommand;
typedef UInt16 MenuItemIndex;
typedef SInt16 ControlPartCode;
typedef UInt32 EventModifiersMask;
typedef UInt16 EventMask;

#define kEventDurationSecond ((EventTime)1.0)
#define kEventDurationMillisecond ((EventTime)(1.0 / 1000))
#define kEventDurationMicrosecond ((EventTime)(1.0 / 1000000))
#define kEventDurationNoWait ((EventTime)0.0)
#define kEventDurationForever ((EventTime)(-1.0))

enum {
    kEventAttributeNone = 0,
    kEventAttributeUserEvent = (1 << 0),
    kEventAttributeMonitored = (1 << 3)
};

enum {
    kEventPriorityLow = 0,
    kEventPriorityStandard = 1,
    kEventPriorityHigh = 2
};

typedef struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
} EventTypeSpec;

/* ---- classes and kinds ---------------------------------------------------------------- */

enum {
    kEventClassMouse = PLATFORM_FOURCC('m', 'o', 'u', 's'),
    kEventClassKeyboard = PLATFORM_FOURCC('k', 'e', 'y', 'b'),
    kEventClassTextInput = PLATFORM_FOURCC('t', 'e', 'x', 't'),
    kEventClassApplication = PLATFORM_FOURCC('a', 'p', 'p', 'l'),
    kEventClassMenu = PLATFORM_FOURCC('m', 'e', 'n', 'u'),
    kEventClassWindow = PLATFORM_FOURCC('w', 'i', 'n', 'd'),
    kEventClassControl = PLATFORM_FOURCC('c', 'n', 't', 'l'),
    kEventClassCommand = PLATFORM_FOURCC('c', 'm', 'd', 's'),
    kEventClassAppearance = PLATFORM_FOURCC('a', 'p', 'p', 'm')
};

/* 'mous' */
enum {
    kEventMouseDown = 1,
    kEventMouseUp = 2,
    kEventMouseMoved = 5,
    kEventMouseDragged = 6,
    kEventMouseWheelMoved = 10
};

/* 'keyb' */
enum {
    kEventRawKeyDown = 1,
    kEventRawKeyRepeat = 2,
    kEventRawKeyUp = 3,
    kEventRawKeyModifiersChanged = 4
};

/* 'text' */
enum {
    kEventTextInputUpdateActiveInputArea = 1,
    kEventTextInputUnicodeForKeyEvent = 2,
    kEventTextInputOffsetToPos = 3,
    kEventTextInputPosToOffset = 4,
    kEventTextInputGetSelectedText = 6,
    kEventTextInputUnicodeText = 7
};

/* 'appl' */
enum {
    kEventAppActivated = 1,
    kEventAppDeactivated = 2,
    kEventAppQuit = 3
};

/* 'cmds' */
enum {
    kEventCommandProcess = 1,
    kEventCommandUpdateStatus = 2
};

/* 'wind' */
enum {
    kEventWindowUpdate = 1,
    kEventWindowDrawContent = 2,
    kEventWindowActivated = 5,
    kEventWindowDeactivated = 6,
    kEventWindowShowing = 22,
    kEventWindowHiding = 23,
    kEventWindowShown = 24,
    kEventWindowHidden = 25,
    kEventWindowBoundsChanging = 26,
    kEventWindowBoundsChanged = 27,
    kEventWindowResizeStarted = 28,
    kEventWindowResizeCompleted = 29,
    kEventWindowDragStarted = 30,
    kEventWindowDragCompleted = 31,
    kEventWindowCollapse = 66,
    kEventWindowCollapsed = 67,
    kEventWindowExpand = 69,
    kEventWindowExpanded = 70,
    kEventWindowClose = 72,
    kEventWindowClosed = 73,
    kEventWindowCollapsing = 86,
    kEventWindowExpanding = 87
};

/* 'cntl' */
enum {
    kEventControlHit = 1,
    kEventControlSimulateHit = 2,
    kEventControlHitTest = 3,
    kEventControlDraw = 4,
    kEventControlSetFocusPart = 7,
    kEventControlGetFocusPart = 8,
    kEventControlActivate = 9,
    kEventControlDeactivate = 10,
    kEventControlClick = 13,
    kEventControlTrack = 51,
    kEventControlValueFieldChanged = 151,
    kEventControlVisibilityChanged = 157,
    kEventControlTitleChanged = 158,
    kEventControlHiliteChanged = 160,
    kEventControlEnabledStateChanged = 161,
    kEventControlDispose = 1001
};

/* 'menu' */
enum {
    kEventMenuOpening = 4,
    kEventMenuClosed = 5,
    kEventMenuTargetItem = 6,
    kEventMenuEnableItems = 8
};

/* ---- parameters -------------------------------------------------------------------------- */

enum {
    kEventParamDirectObject = PLATFORM_FOURCC('-', '-', '-', '-'),
    kEventParamPostTarget = PLATFORM_FOURCC('p', 't', 'r', 'g'),
    kEventParamWindowRef = PLATFORM_FOURCC('w', 'i', 'n', 'd'),
    kEventParamControlRef = PLATFORM_FOURCC('c', 't', 'r', 'l'),
    kEventParamMenuRef = PLATFORM_FOURCC('m', 'e', 'n', 'u'),
    kEventParamControlPart = PLATFORM_FOURCC('c', 'p', 'r', 't'),
    kEventParamKeyCode = PLATFORM_FOURCC('k', 'c', 'o', 'd'),
    kEventParamKeyMacCharCodes = PLATFORM_FOURCC('k', 'c', 'h', 'r'),
    kEventParamKeyModifiers = PLATFORM_FOURCC('k', 'm', 'o', 'd'),
    kEventParamKeyUnicodes = PLATFORM_FOURCC('k', 'u', 'n', 'i'),
    kEventParamKeyboardType = PLATFORM_FOURCC('k', 'b', 'd', 't'),
    kEventParamTextInputSendText = PLATFORM_FOURCC('t', 's', 't', 'x'),
    kEventParamTextInputSendKeyboardEvent = PLATFORM_FOURCC('t', 's', 'k', 'e'),
    kEventParamTextInputSendFixLen = PLATFORM_FOURCC('t', 's', 'f', 'x'),
    kEventParamTextInputSendSLRec = PLATFORM_FOURCC('t', 's', 's', 'l'),
    kEventParamTextInputSendRefCon = PLATFORM_FOURCC('t', 's', 'r', 'c'),
    kEventParamCGContextRef = PLATFORM_FOURCC('c', 'n', 't', 'x'),
    kEventParamRgnHandle = PLATFORM_FOURCC('r', 'g', 'n', 'h'),
    kEventParamMouseLocation = PLATFORM_FOURCC('m', 'l', 'o', 'c'),
    kEventParamWindowMouseLocation = PLATFORM_FOURCC('w', 'm', 'o', 'u'),
    kEventParamMouseButton = PLATFORM_FOURCC('m', 'b', 't', 'n'),
    kEventParamClickCount = PLATFORM_FOURCC('c', 'c', 'n', 't'),
    kEventParamAttributes = PLATFORM_FOURCC('a', 't', 't', 'r'),
    kEventParamCurrentBounds = PLATFORM_FOURCC('c', 'r', 'c', 't'),
    kEventParamPreviousBounds = PLATFORM_FOURCC('p', 'r', 'c', 't'),
    kEventParamOriginalBounds = PLATFORM_FOURCC('o', 'b', 'n', 'd'),
    kEventParamDimensions = PLATFORM_FOURCC('d', 'i', 'm', 's')
};

enum {
    typeWildCard = PLATFORM_FOURCC('*', '*', '*', '*'),
    typeChar = PLATFORM_FOURCC('T', 'E', 'X', 'T'),
    typeUnicodeText = PLATFORM_FOURCC('u', 't', 'x', 't'),
    typeCFStringRef = PLATFORM_FOURCC('c', 'f', 's', 't'),
    typeCFTypeRef = PLATFORM_FOURCC('c', 'f', 't', 'y'),
    typeBoolean = PLATFORM_FOURCC('b', 'o', 'o', 'l'),
    typeSInt16 = PLATFORM_FOURCC('s', 'h', 'o', 'r'),
    typeShortInteger = PLATFORM_FOURCC('s', 'h', 'o', 'r'),
    typeUInt16 = PLATFORM_FOURCC('u', 's', 'h', 'r'),
    typeSInt32 = PLATFORM_FOURCC('l', 'o', 'n', 'g'),
    typeLongInteger = PLATFORM_FOURCC('l', 'o', 'n', 'g'),
    typeUInt32 = PLATFORM_FOURCC('m', 'a', 'g', 'n'),
    typeSInt64 = PLATFORM_FOURCC('c', 'o', 'm', 'p'),
    typeIEEE32BitFloatingPoint = PLATFORM_FOURCC('s', 'i', 'n', 'g'),
    typeIEEE64BitFloatingPoint = PLATFORM_FOURCC('d', 'o', 'u', 'b'),
    typeType = PLATFORM_FOURCC('t', 'y', 'p', 'e'),
    typeEnumeration = PLATFORM_FOURCC('e', 'n', 'u', 'm'),
    typeOSStatus = PLATFORM_FOURCC('o', 's', 's', 't'),
    typeVoidPtr = PLATFORM_FOURCC('v', 'o', 'i', 'd'),
    typeEventRef = PLATFORM_FOURCC('e', 'v', 'r', 'f'),
    typeEventTargetRef = PLATFORM_FOURCC('e', 't', 'r', 'g'),
    typeWindowRef = PLATFORM_FOURCC('w', 'i', 'n', 'd'),
    typeControlRef = PLATFORM_FOURCC('c', 't', 'r', 'l'),
    typeMenuRef = PLATFORM_FOURCC('m', 'e', 'n', 'u'),
    typeControlPartCode = PLATFORM_FOURCC('c', 'p', 'r', 't'),
    typeHICommand = PLATFORM_FOURCC('h', 'c', 'm', 'd'),
    typeCGContextRef = PLATFORM_FOURCC('c', 'n', 't', 'x'),
    typeQDPoint = PLATFORM_FOURCC('Q', 'D', 'p', 't'),
    typeQDRectangle = PLATFORM_FOURCC('q', 'd', 'r', 't'),
    typeQDRgnHandle = PLATFORM_FOURCC('r', 'g', 'n', 'h'),
    typeIntlWritingCode = PLATFORM_FOURCC('i', 'n', 't', 'l'),
    typeMouseButton = PLATFORM_FOURCC('m', 'b', 't', 'n')
};

/* Result codes of the event model besides those of MacTypes.h. */
enum {
    eventAlreadyPostedErr = -9860,
    eventTargetBusyErr = -9861,
    eventClassInvalidErr = -9862,
    eventClassIncorrectErr = -9864,
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventKindIncorrectErr = -9869,
    eventNotInQueueErr = -9871,
    errAECoercionFail = -1700,
    errAEBufferTooSmall = -1741
};

/* ---- commands ---------------------------------------------------------------------------- */

enum {
    kHICommandOK = PLATFORM_FOURCC('o', 'k', ' ', ' '),
    kHICommandCancel = PLATFORM_FOURCC('n', 'o', 't', '!'),
    kHICommandQuit = PLATFORM_FOURCC('q', 'u', 'i', 't'),
    kHICommandClose = PLATFORM_FOURCC('c', 'l', 'o', 's'),
    kHICommandUndo = PLATFORM_FOURCC('u', 'n', 'd', 'o'),
    kHICommandRedo = PLATFORM_FOURCC('r', 'e', 'd', 'o'),
    kHICommandCut = PLATFORM_FOURCC('c', 'u', 't', ' '),
    kHICommandCopy = PLATFORM_FOURCC('c', 'o', 'p', 'y'),
    kHICommandPaste = PLATFORM_FOURCC('p', 'a', 's', 't'),
    kHICommandClear = PLATFORM_FOURCC('c', 'l', 'e', 'a'),
    kHICommandSelectAll = PLATFORM_FOURCC('s', 'a', 'l', 'l'),
    kHICommandPrint = PLATFORM_FOURCC('p', 'r', 'n', 't'),
    kHICommandPageSetup = PLATFORM_FOURCC('p', 'a', 'g', 'e'),
    kHICommandAppHelp = PLATFORM_FOURCC('a', 'h', 'l', 'p'),
    kHICommandAbout = PLATFORM_FOURCC('a', 'b', 'o', 'u'),
    kHICommandPreferences = PLATFORM_FOURCC('p', 'r', 'e', 'f')
};

enum {
    kHICommandFromMenu = (1L << 0),
    kHICommandFromControl = (1L << 1),
    kHICommandFromWindow = (1L << 2)
};

/* The direct object of a 'cmds' event. Both records have the same size, so a handler may read
 * either one from any command event. */
typedef struct HICommand {
    UInt32 attributes;
    UInt32 commandID;
    struct {
        MenuRef menuRef;
        MenuItemIndex menuItemIndex;
    } menu;
} HICommand;

typedef struct HICommandExtended {
    UInt32 attributes;
    UInt32 commandID;
    union {
        ControlRef control;
        WindowRef window;
        struct {
            MenuRef menuRef;
            MenuItemIndex menuItemIndex;
        } menu;
    } source;
} HICommandExtended;

/* ---- keyboard ---------------------------------------------------------------------------- */

enum {
    activeFlag = 0x0001,
    btnState = 0x0080,
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000
};

/* Character codes that the keys of the input source produce. */
enum {
    kEnterCharCode = 3,
    kBackspaceCharCode = 8,
    kTabCharCode = 9,
    kReturnCharCode = 13,
    kEscapeCharCode = 27,
    kLeftArrowCharCode = 28,
    kRightArrowCharCode = 29,
    kUpArrowCharCode = 30,
    kDownArrowCharCode = 31,
    kSpaceCharCode = 32,
    kDeleteCharCode = 127
};

/* Virtual key codes (kEventParamKeyCode) of those keys; a printable character has key code 0. */
enum {
    kVK_Return = 0x24,
    kVK_Tab = 0x30,
    kVK_Space = 0x31,
    kVK_Delete = 0x33,
    kVK_Escape = 0x35,
    kVK_ANSI_KeypadEnter = 0x4C,
    kVK_ForwardDelete = 0x75,
    kVK_LeftArrow = 0x7B,
    kVK_RightArrow = 0x7C,
    kVK_DownArrow = 0x7D,
    kVK_UpArrow = 0x7E,
    kVK_ANSI_Period = 0x2F,
    kVK_ANSI_V = 0x09
};

/* Script and language of text input (kEventParamTextInputSendSLRec). */
typedef struct ScriptLanguageRecord {
    SInt16 fScript;
    SInt16 fLanguage;
} ScriptLanguageRecord;
enum { smRoman = 0, smJapanese = 1, langEnglish = 0, langJapanese = 11 };

/* ---- event objects ----------------------------------------------------------------------- */

/* Makes an event with no parameters (retain count 1; the caller releases it). when 0 means now.
 * paramErr without an out pointer. */
PLATFORM_EXPORT OSStatus CreateEvent(CFAllocatorRef allocator, UInt32 eventClass, UInt32 kind, EventTime when,
                                     EventAttributes flags, EventRef *outEvent);
/* A new event with the same class, kind and parameters; owned by the caller. */
PLATFORM_EXPORT EventRef CopyEvent(EventRef event);
PLATFORM_EXPORT EventRef RetainEvent(EventRef event);
PLATFORM_EXPORT void ReleaseEvent(EventRef event);
PLATFORM_EXPORT ItemCount GetEventRetainCount(EventRef event);
PLATFORM_EXPORT UInt32 GetEventClass(EventRef event);
PLATFORM_EXPORT UInt32 GetEventKind(EventRef event);
PLATFORM_EXPORT EventTime GetEventTime(EventRef event);
PLATFORM_EXPORT OSStatus SetEventTime(EventRef event, EventTime when);
/* Seconds since the process started. */
PLATFORM_EXPORT EventTime GetCurrentEventTime(void);

/* Stores a copy of size bytes under name, replacing an earlier value. Objects (controls,
 * strings, events) are stored as their reference, not retained. */
PLATFORM_EXPORT OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type,
                                           ByteCount size, const void *data);
/* Copies the value of name into outData (at most bufferSize bytes). desiredType typeWildCard or
 * the stored type read it as stored; integer types convert between each other, and
 * typeControlRef, typeWindowRef, typeEventRef and typeVoidPtr read any pointer-sized value.
 * eventParameterNotFoundErr when absent, errAECoercionFail for another type. outData may be
 * NULL to learn the type and size only. */
PLATFORM_EXPORT OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                                           EventParamType *outActualType, ByteCount bufferSize,
                                           ByteCount *outActualSize, void *outData);
PLATFORM_EXPORT OSStatus RemoveEventParameter(EventRef event, EventParamName name);

/* ---- handlers and targets ---------------------------------------------------------------- */

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void *inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;

PLATFORM_EXPORT EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine);
PLATFORM_EXPORT void DisposeEventHandlerUPP(EventHandlerUPP userUPP);
PLATFORM_EXPORT OSStatus InvokeEventHandlerUPP(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                               void *inUserData, EventHandlerUPP userUPP);

PLATFORM_EXPORT EventTargetRef GetApplicationEventTarget(void);
PLATFORM_EXPORT EventTargetRef GetWindowEventTarget(WindowRef window);
PLATFORM_EXPORT EventTargetRef GetControlEventTarget(ControlRef control);
PLATFORM_EXPORT EventTargetRef GetMenuEventTarget(MenuRef menu);
/* The focused control of the user focus window, else that window, else the application. */
PLATFORM_EXPORT EventTargetRef GetUserFocusEventTarget(void);
/* The target that delivers posted events (sending to it dispatches as a posted event). */
PLATFORM_EXPORT EventTargetRef GetEventDispatcherTarget(void);

/* Installs handler for the numTypes (class, kind) pairs on target; the handler installed last
 * runs first. outRef (may be NULL) receives the registration, which lives until
 * RemoveEventHandler or the target's disposal. */
PLATFORM_EXPORT OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount numTypes,
                                             const EventTypeSpec *list, void *userData, EventHandlerRef *outRef);
PLATFORM_EXPORT OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, ItemCount numTypes,
                                                   const EventTypeSpec *list, void *userData,
                                                   EventHandlerRef *outRef);
PLATFORM_EXPORT OSStatus InstallControlEventHandler(ControlRef control, EventHandlerUPP handler,
                                                    ItemCount numTypes, const EventTypeSpec *list, void *userData,
                                                    EventHandlerRef *outRef);
PLATFORM_EXPORT OSStatus InstallApplicationEventHandler(EventHandlerUPP handler, ItemCount numTypes,
                                                        const EventTypeSpec *list, void *userData,
                                                        EventHandlerRef *outRef);
PLATFORM_EXPORT OSStatus InstallMenuEventHandler(MenuRef menu, EventHandlerUPP handler, ItemCount numTypes,
                                                 const EventTypeSpec *list, void *userData, EventHandlerRef *outRef);
PLATFORM_EXPORT OSStatus RemoveEventHandler(EventHandlerRef handlerRef);
PLATFORM_EXPORT OSStatus AddEventTypesToHandler(EventHandlerRef handlerRef, ItemCount numTypes,
                                                const EventTypeSpec *list);
PLATFORM_EXPORT OSStatus RemoveEventTypesFromHandler(EventHandlerRef handlerRef, ItemCount numTypes,
                                                     const EventTypeSpec *list);

/* Runs the rest of the chain of the dispatch that called this handler; its answer. */
PLATFORM_EXPORT OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
/* Dispatches the event through target's chain (see above); eventNotHandledErr when no handler
 * took it. The caller keeps its reference to the event. */
PLATFORM_EXPORT OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

enum {
    kEventTargetDontPropagate = (1 << 0),
    kEventTargetSendToAllHandlers = (1 << 1)
};
/* As SendEventToEventTarget; kEventTargetDontPropagate stops at the target itself. */
PLATFORM_EXPORT OSStatus SendEventToEventTargetWithOptions(EventRef event, EventTargetRef target,
                                                           OptionBits options);

/* Sends a 'cmds' kEventCommandProcess event with the command to the user focus target. */
PLATFORM_EXPORT OSStatus ProcessHICommand(const HICommand *command);

/* ---- queue ------------------------------------------------------------------------------- */

PLATFORM_EXPORT EventQueueRef GetMainEventQueue(void);
PLATFORM_EXPORT EventQueueRef GetCurrentEventQueue(void);
/* Queues the event (retained by the queue) for delivery when a loop runs. */
PLATFORM_EXPORT OSStatus PostEventToQueue(EventQueueRef queue, EventRef event, EventPriority priority);
PLATFORM_EXPORT OSStatus FlushEventQueue(EventQueueRef queue);
PLATFORM_EXPORT OSStatus FlushEventsMatchingListFromQueue(EventQueueRef queue, ItemCount numTypes,
                                                          const EventTypeSpec *list);
PLATFORM_EXPORT ItemCount GetNumEventsInQueue(EventQueueRef queue);
PLATFORM_EXPORT Boolean IsEventInQueue(EventQueueRef queue, EventRef event);
PLATFORM_EXPORT OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event);

/* Takes the next queued event that matches the list (all when numTypes is 0). With none
 * queued it waits up to timeout seconds (at most one second per call; kEventDurationForever
 * counts as one second) and answers eventLoopTimedOutErr. Waiting never consumes user input:
 * a script line meant for the next dialog stays for it. With pullEvent the event leaves the
 * queue and belongs to the caller. */
PLATFORM_EXPORT OSStatus ReceiveNextEvent(ItemCount numTypes, const EventTypeSpec *list, EventTimeout timeout,
                                          Boolean pullEvent, EventRef *outEvent);
/* Delivers the queued events, then waits as ReceiveNextEvent; eventLoopTimedOutErr. */
PLATFORM_EXPORT OSStatus RunCurrentEventLoop(EventTimeout timeout);
/* Runs user actions from the input source until QuitApplicationEventLoop or the end of input. */
PLATFORM_EXPORT void RunApplicationEventLoop(void);
PLATFORM_EXPORT void QuitApplicationEventLoop(void);

/* ---- event records (modal filters, older loops) ----------------------------------------- */

enum {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    activateEvt = 8,
    osEvt = 15
};
enum {
    everyEvent = 0xFFFF,
    charCodeMask = 0x000000FF,
    keyCodeMask = 0x0000FF00
};

typedef struct EventRecord {
    EventKind what;
    unsigned long message; /* key: character code | key code << 8; activate: the WindowRef */
    UInt32 when;
    Point where;
    EventModifiers modifiers;
} EventRecord;

/* The older loop: delivers queued events and waits up to sleep ticks (at most one second);
 * always answers false with a null event, since user input reaches the system only through
 * the loops that consult the input source. */
PLATFORM_EXPORT Boolean WaitNextEvent(EventMask eventMask, EventRecord *theEvent, UInt32 sleep, void *mouseRgn);
PLATFORM_EXPORT Boolean GetNextEvent(EventMask eventMask, EventRecord *theEvent);
PLATFORM_EXPORT Boolean EventAvail(EventMask eventMask, EventRecord *theEvent);
PLATFORM_EXPORT void FlushEvents(EventMask whichMask, EventMask stopMask);
/* The modifier keys held during the user action being dispatched (0 between actions). */
PLATFORM_EXPORT UInt32 GetCurrentKeyModifiers(void);
PLATFORM_EXPORT UInt32 GetCurrentEventKeyModifiers(void);
PLATFORM_EXPORT Boolean CheckEventQueueForUserCancel(void);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_EVENTS_H */
