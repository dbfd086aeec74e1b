/*
 * PDECoreEvents.cpp - the print dialog's events as this bundle's core sees them.
 *
 * One handler function serves the print dialog's window, its Print and Cancel buttons and the
 * frame's buttons; its data is the context. Each bundle in the dialog installs its own; an
 * event that a handler does not take (-9874) goes on to the next one, so a print stops as
 * soon as one bundle refuses it, and the 'PCan' command that bundle posts reaches all.
 */
#include "PDECoreEvents.h"

#include "PDECoreDeviceInfoHooks.h"
#include "PDECoreFrame.h"
#include "PDECoreLifeCycle.h"
#include "PDECoreWindowUtil.h"

/* Character codes the handler reacts to. */
enum {
    kCharEnter = 3,
    kCharReturn = 13,
    kCharEscape = 27,
    kCharLeft = 28,
    kCharRight = 29,
    kCharUp = 30,
    kCharDown = 31,
    kCharSpace = 32
};

/* Arrow-key scrolling, in pixels: the step, the distance within which a step snaps to the
 * edge, the margin added to each limit, and the range of the rows' total height. */
#define kScrollStep 11
#define kScrollSnap 10
#define kScrollMargin 6
#define kRowsExtentRange 65536

/* Columns whose widths make a detail list's width. */
static const DataBrowserTableViewColumnID kDetailColumns[] = {'data', 'name', 'valu'};

static Boolean IsLiveContext(const PDECoreContext *context);
static OSStatus HandleCommand(PDECoreContext *context, EventRef event);
static OSStatus HandleKey(PDECoreContext *context, EventRef event);
static OSStatus HandleWindow(PDECoreContext *context, EventRef event);
static OSStatus HandleControl(PDECoreContext *context, EventRef event);
static OSStatus HandleHit(PDECoreContext *context, ControlRef control, const ControlID *id);
static OSStatus HandleDefaultButtonHit(PDECoreContext *context);
static OSStatus ScrollFocusedBrowser(PDECoreContext *context, UInt8 charCode);
static void NoteTarget(PDECoreContext *context, ControlRef control);
static void ResetInputState(PDECoreContext *context);
static void PostPrintCancel(WindowRef window);
static SInt32 ScrollBack(SInt32 position, Boolean *moved);
static SInt32 ScrollForward(SInt32 position, SInt32 limit, Boolean *moved);
static SInt32 BrowserColumnsWidth(ControlRef browser);

/*
 * PDECoreMainEventHandler() - the handler of the print dialog's window and buttons and of the
 * frame's buttons; userData is the context. Returns 0 when the event stops here, -9874 when it
 * goes on (also without a live context).
 */
OSStatus PDECoreMainEventHandler(EventHandlerCallRef nextHandler, EventRef event, void *userData)
{
    (void)nextHandler;
    PDECoreContext *context = (PDECoreContext *)userData;
    if (event == NULL || !IsLiveContext(context))
        return eventNotHandledErr;

    switch (GetEventClass(event)) {
    case kEventClassCommand:
        return HandleCommand(context, event);
    case kEventClassKeyboard:
        return HandleKey(context, event);
    case kEventClassWindow:
        return HandleWindow(context, event);
    case kEventClassControl:
        return HandleControl(context, event);
    default:
        return eventNotHandledErr;
    }
}

/*
 * PDECoreOnOK() - the print-time check: refreshes the pane, then asks the plug-in's OnOK.
 * Returns 0 when the print may go on; -50 when OnOK refused, after posting the command 'PCan'
 * to the print dialog's window (also when the command cannot be posted or for NULL).
 */
OSStatus PDECoreOnOK(PDECoreContext *context)
{
    if (context == NULL)
        return kPDECoreOKRefused;
    PDECoreUpdateArgument(0, context->session);
    const CorePluginVTable *vtable = context->vtable;
    if (vtable == NULL || vtable->OnOK == NULL || vtable->OnOK(context->pluginData) == noErr)
        return noErr;
    PostPrintCancel(context->rootWindow);
    return kPDECoreOKRefused;
}

/*
 * PDECoreDataBrowserKeybordEvent() - scrolls a detail list by an arrow key: 11 pixels a step,
 * snapping to the edge within 10 pixels of it, and not at all when the step would pass the
 * edge by more. Returns 0 when the key was taken (whether or not the list moved), -9874 for
 * another key, a list without the scroll bar of that direction or a NULL browser.
 */
OSStatus PDECoreDataBrowserKeybordEvent(ControlRef browser, UInt8 charCode)
{
    if (browser == NULL || charCode < kCharLeft || charCode > kCharDown)
        return eventNotHandledErr;

    Rect bounds;
    GetControlBounds(browser, &bounds);
    SInt32 width = bounds.right - bounds.left;
    SInt32 height = bounds.bottom - bounds.top;
    Boolean horizontal = false, vertical = false;
    GetDataBrowserHasScrollBars(browser, &horizontal, &vertical);
    UInt32 top = 0, left = 0;
    GetDataBrowserScrollPosition(browser, &top, &left);
    Rect inset = {0, 0, 0, 0};
    GetDataBrowserScrollBarInset(browser, &inset);
    UInt16 rowHeight = 0, headerHeight = 0;
    GetDataBrowserTableViewRowHeight(browser, &rowHeight);
    GetDataBrowserListViewHeaderBtnHeight(browser, &headerHeight);
    ItemCount items = 0;
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, true, kDataBrowserItemAnyState, &items);

    SInt32 limitH = BrowserColumnsWidth(browser) - width + inset.right + kScrollMargin;
    SInt32 rowsExtent = (SInt32)(((UInt64)rowHeight * (UInt64)items) % kRowsExtentRange);
    SInt32 limitV = rowsExtent - height + headerHeight + inset.bottom + kScrollMargin;

    SInt32 newTop = (SInt32)top, newLeft = (SInt32)left;
    Boolean moved = false;
    switch (charCode) {
    case kCharLeft:
        if (!horizontal)
            return eventNotHandledErr;
        newLeft = ScrollBack((SInt32)left, &moved);
        break;
    case kCharRight:
        if (!horizontal)
            return eventNotHandledErr;
        newLeft = ScrollForward((SInt32)left, limitH, &moved);
        break;
    case kCharUp:
        if (!vertical)
            return eventNotHandledErr;
        newTop = ScrollBack((SInt32)top, &moved);
        break;
    default: /* down */
        if (!vertical)
            return eventNotHandledErr;
        newTop = ScrollForward((SInt32)top, limitV, &moved);
        break;
    }
    if (moved)
        SetDataBrowserScrollPosition(browser, (UInt32)newTop, (UInt32)newLeft);
    Draw1Control(browser);
    return noErr;
}

/*
 * PDECoreGetMainEventHandlerUPP() - the context's shared handler function, made on first use
 * (owned by the context). NULL for a NULL context.
 */
EventHandlerUPP PDECoreGetMainEventHandlerUPP(PDECoreContext *context)
{
    if (context == NULL)
        return NULL;
    if (context->handlerUPP == NULL)
        context->handlerUPP = NewEventHandlerUPP(PDECoreMainEventHandler);
    return context->handlerUPP;
}

/*
 * IsLiveContext() - true when the context is one of this bundle's living contexts, so that a
 * handler left behind by a freed context never touches it.
 */
static Boolean IsLiveContext(const PDECoreContext *context)
{
    if (context == NULL)
        return false;
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        if (PDECoreGetContextByIndex(i) == context)
            return true;
    }
    return false;
}

/*
 * HandleCommand() - 'ok  ' marks the dialog printed; 'prvw' runs the print-time check (a
 * refused preview stops here); 'PCan' clears printed and opens the pane again when it is
 * visible. Every other command, and every command that goes on, gives -9874.
 */
static OSStatus HandleCommand(PDECoreContext *context, EventRef event)
{
    if (GetEventKind(event) != kEventCommandProcess)
        return eventNotHandledErr;
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof(command), NULL, &command) !=
        noErr)
        return eventNotHandledErr;

    switch (command.commandID) {
    case kHICommandOK:
        context->printed = true;
        break;
    case kPDECoreCommandPreview:
        if (PDECoreOnOK(context) != noErr)
            return noErr;
        context->printed = true;
        break;
    case kPDECoreCommandPrintCancel:
        context->printed = false;
        if (context->userPane != NULL && IsControlVisible(context->userPane))
            PDECoreOnOpen(context);
        break;
    default:
        break;
    }
    return eventNotHandledErr;
}

/*
 * HandleKey() - Return and Enter note a key aimed at the Print button (and, while the
 * device-information window is open, that they were pressed there); Escape is swallowed while
 * that window is open; Space notes which push button has the focus; the arrow keys scroll a
 * focused detail list. Returns 0 for a key taken, else -9874.
 */
static OSStatus HandleKey(PDECoreContext *context, EventRef event)
{
    UInt32 kind = GetEventKind(event);
    if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat)
        return eventNotHandledErr;
    UInt8 charCode = 0;
    if (GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, NULL, sizeof(charCode), NULL, &charCode) !=
        noErr)
        return eventNotHandledErr;

    if (kind == kEventRawKeyDown) {
        switch (charCode) {
        case kCharEnter:
        case kCharReturn:
            if (PDECoreDeviceInfoIsOpen(context->deviceInfo))
                PDECoreDeviceInfoSetReturnPressed(context->deviceInfo, true);
            context->inputMode = kPDECoreInputKeyboard;
            context->defaultButtonTargeted = true;
            return eventNotHandledErr;
        case kCharEscape:
            return PDECoreDeviceInfoIsOpen(context->deviceInfo) ? noErr : eventNotHandledErr;
        case kCharSpace: {
            context->inputMode = kPDECoreInputKeyboard;
            context->defaultButtonTargeted = false;
            context->otherPushButtonTargeted = false;
            ControlRef focus = NULL;
            if (context->rootWindow == NULL || GetKeyboardFocus(context->rootWindow, &focus) != noErr)
                return eventNotHandledErr;
            NoteTarget(context, focus);
            return eventNotHandledErr;
        }
        default:
            break;
        }
    }
    return ScrollFocusedBrowser(context, charCode);
}

/*
 * HandleWindow() - the window shown refreshes an open pane; every window event goes on.
 */
static OSStatus HandleWindow(PDECoreContext *context, EventRef event)
{
    if (GetEventKind(event) == kEventWindowShown && context->open)
        PDECoreUpdateArgument(0, context->session);
    return eventNotHandledErr;
}

/*
 * HandleControl() - clicks note which button they aimed at; hits go to HandleHit. Returns 0
 * when a hit stops here, else -9874.
 */
static OSStatus HandleControl(PDECoreContext *context, EventRef event)
{
    ControlRef control = NULL;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof(control), NULL, &control) !=
            noErr ||
        control == NULL)
        return eventNotHandledErr;
    ControlID id = {0, 0};
    GetControlID(control, &id);

    switch (GetEventKind(event)) {
    case kEventControlClick:
        context->inputMode = kPDECoreInputMouse;
        context->defaultButtonTargeted = false;
        context->otherPushButtonTargeted = false;
        NoteTarget(context, control);
        return eventNotHandledErr;
    case kEventControlHit:
        return HandleHit(context, control, &id);
    default:
        return eventNotHandledErr;
    }
}

/*
 * HandleHit() - the hit of the Print button (HandleDefaultButtonHit), of the Cancel button
 * (closes the device-information window), of the device-information button (opens that
 * window), of the reset button (the plug-in's OnReset) and of the view switch; the frame's
 * buttons end with the update. Returns 0 when the hit stops here, else -9874.
 */
static OSStatus HandleHit(PDECoreContext *context, ControlRef control, const ControlID *id)
{
    if (control == context->defaultButton)
        return HandleDefaultButtonHit(context);
    if (control == context->cancelButton) {
        if (PDECoreDeviceInfoIsOpen(context->deviceInfo))
            PDECoreDeviceInfoClose(context->deviceInfo);
        return eventNotHandledErr;
    }

    switch (id->id) {
    case kPDECoreInfoButtonID:
        if (PDECoreDeviceInfoOpenArgument(context->deviceInfo, context->session) == noErr &&
            GetSystemVersion() < kPDECoreSystemVersion1030)
            RunAppModalLoopForWindow(PDECoreDeviceInfoGetWindow(context->deviceInfo));
        PDECoreUpdateArgument(1, context->session);
        break;
    case kPDECoreResetButtonID:
        if (context->vtable != NULL && context->vtable->OnReset != NULL)
            context->vtable->OnReset(context->pluginData);
        PDECoreUpdateArgument(1, context->session);
        break;
    case kPDECoreViewSwitchID:
        PDECoreUpdateArgument(1, context->session);
        break;
    default:
        break;
    }
    return eventNotHandledErr;
}

/*
 * HandleDefaultButtonHit() - the Print button's hit. While the device-information window is
 * open it is closed, and when Return or Enter was pressed there the hit is swallowed (0). A
 * hit that follows a key or click aimed at another push button (not the print dialog's own)
 * goes on without asking the plug-in. Otherwise the print-time check decides: refused, the
 * hit is swallowed (0); allowed, it goes on (-9874). The input state is reset in every case.
 */
static OSStatus HandleDefaultButtonHit(PDECoreContext *context)
{
    OSStatus result = eventNotHandledErr;
    Boolean swallowed = false;
    if (PDECoreDeviceInfoIsOpen(context->deviceInfo)) {
        swallowed = PDECoreDeviceInfoIsReturnPressed(context->deviceInfo);
        PDECoreDeviceInfoClose(context->deviceInfo);
    }
    if (swallowed) {
        result = noErr;
    } else if ((context->inputMode == kPDECoreInputKeyboard || context->inputMode == kPDECoreInputMouse) &&
               !context->defaultButtonTargeted && context->otherPushButtonTargeted) {
        result = eventNotHandledErr;
    } else if (PDECoreOnOK(context) != noErr) {
        result = noErr;
    }
    ResetInputState(context);
    return result;
}

/*
 * ScrollFocusedBrowser() - an arrow key on a focused detail list (ControlID 2001 or 2901, any
 * signature, kind 'datb') scrolls it. Returns the scrolling's result, else -9874.
 */
static OSStatus ScrollFocusedBrowser(PDECoreContext *context, UInt8 charCode)
{
    if (charCode < kCharLeft || charCode > kCharDown)
        return eventNotHandledErr;
    ControlRef focus = NULL;
    if (context->rootWindow == NULL || GetKeyboardFocus(context->rootWindow, &focus) != noErr || focus == NULL)
        return eventNotHandledErr;
    ControlID id = {0, 0};
    ControlKind kind = {0, 0};
    if (GetControlID(focus, &id) != noErr || GetControlKind(focus, &kind) != noErr)
        return eventNotHandledErr;
    if ((id.id != kPDECoreDetailBrowserID && id.id != kPDECoreDetailSetBrowserID) ||
        kind.kind != kControlKindDataBrowser)
        return eventNotHandledErr;
    return PDECoreDataBrowserKeybordEvent(focus, charCode);
}

/*
 * NoteTarget() - the last key or click aimed at the Print button, or at another push button
 * that is not one of the print dialog's own ('pdlg').
 */
static void NoteTarget(PDECoreContext *context, ControlRef control)
{
    if (control == NULL)
        return;
    if (control == context->defaultButton) {
        context->defaultButtonTargeted = true;
        return;
    }
    ControlKind kind = {0, 0};
    ControlID id = {0, 0};
    if (GetControlKind(control, &kind) == noErr && kind.kind == kControlKindPushButton &&
        GetControlID(control, &id) == noErr && id.signature != kPDECorePrintDialogSignature)
        context->otherPushButtonTargeted = true;
}

/*
 * ResetInputState() - no input noted: mode none, no button targeted.
 */
static void ResetInputState(PDECoreContext *context)
{
    context->inputMode = kPDECoreInputNone;
    context->defaultButtonTargeted = false;
    context->otherPushButtonTargeted = false;
}

/*
 * PostPrintCancel() - posts the command 'PCan' to the window's event target; it is delivered
 * when the event loop next runs. Nothing when the window is NULL or the event cannot be made.
 */
static void PostPrintCancel(WindowRef window)
{
    if (window == NULL)
        return;
    EventRef event = NULL;
    if (CreateEvent(kCFAllocatorDefault, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(),
                    kEventAttributeNone, &event) != noErr ||
        event == NULL)
        return;
    HICommand command = {};
    command.commandID = kPDECoreCommandPrintCancel;
    EventTargetRef target = GetWindowEventTarget(window);
    if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command) == noErr &&
        SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(target), &target) == noErr)
        PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
}

/*
 * ScrollBack() - one step toward 0: none when it would pass 0, 0 when it ends within the snap
 * distance of it. *moved tells whether a new position was taken.
 */
static SInt32 ScrollBack(SInt32 position, Boolean *moved)
{
    SInt32 next = position - kScrollStep;
    *moved = next >= 0;
    if (next < 0)
        return position;
    return next <= kScrollSnap ? 0 : next;
}

/*
 * ScrollForward() - one step toward the limit: taken while below it, the limit itself when the
 * step passes it by at most the snap distance, none when it passes it by more.
 */
static SInt32 ScrollForward(SInt32 position, SInt32 limit, Boolean *moved)
{
    SInt32 next = position + kScrollStep;
    if (next < limit) {
        *moved = true;
        return next;
    }
    *moved = next - limit <= kScrollSnap;
    return *moved ? limit : position;
}

/*
 * BrowserColumnsWidth() - the width of a detail list's columns: the sum of those of its
 * columns 'data', 'name' and 'valu' that it has.
 */
static SInt32 BrowserColumnsWidth(ControlRef browser)
{
    SInt32 total = 0;
    for (DataBrowserTableViewColumnID column : kDetailColumns) {
        UInt16 width = 0;
        if (GetDataBrowserTableViewNamedColumnWidth(browser, column, &width) == noErr)
            total += width;
    }
    return total;
}
