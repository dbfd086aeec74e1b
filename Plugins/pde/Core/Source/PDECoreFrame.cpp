/*
 * PDECoreFrame.cpp - building the common frame and the update after a change.
 *
 * The frame is made once per context from the nib window "MainFrame" of the bundle's nib file
 * "Core": its controls move into the print dialog's user pane, the view switch and the two
 * buttons get the core's event handler, and the plug-in embeds its own content. The handlers
 * on the frame's buttons are kept per context slot so that Terminate can remove them before
 * the context is freed (the buttons themselves belong to the print dialog's window and may
 * outlive the context).
 */
#include "PDECoreFrame.h"

#include "PDECoreCST.h"
#include "PDECoreCustomize.h"
#include "PDECoreDeviceInfoHooks.h"
#include "PDECoreEvents.h"
#include "PDECorePaperViewHooks.h"
#include "PDECoreWindowUtil.h"

/* Where the frame controls are, by ControlID {'QVCo', id}. */
const PDECoreControlTableItem kCoreControlTable[kCoreControlTableCount] = {
    {kPDECoreFramePaneID, kControlKindUserPane, kPDECoreFramePosPane},
    {kPDECoreViewSwitchID, kControlKindRadioGroup, kPDECoreFramePosViewSwitch},
    {kPDECoreInfoButtonID, kControlKindPushButton, kPDECoreFramePosInfoButton},
    {kPDECoreResetButtonID, kControlKindPushButton, kPDECoreFramePosResetButton},
    {kPDECoreHintIconID, 'picn', kPDECoreFramePosHintIcon},
    {kPDECoreHintTextID, kControlKindStaticText, kPDECoreFramePosHintText},
    {kPDECorePaperViewBoxID, kControlKindGroupBox, kPDECoreFramePosPaperView},
    {kPDECoreDetailBoxID, kControlKindGroupBox, kPDECoreFramePosDetailBox},
    {kPDECoreContentPaneID, kControlKindUserPane, kPDECoreFramePosContentPane},
};

/* Keys of the bundle's customisation section read when the frame is built. */
#define kPaperViewDefaultKey CFSTR("PaperViewDefault")
#define kPaperViewFixedKey CFSTR("PaperViewFixed")

/* Most handlers the frame installs on its own buttons (view switch, information, reset). */
#define kFrameHandlerMax 3

/* What the frame keeps per context slot: which context built it and the registrations of the
 * handlers on its buttons. */
typedef struct FrameSlotState {
    const PDECoreContext *owner;
    Boolean built;
    EventHandlerRef handlers[kFrameHandlerMax];
} FrameSlotState;

static FrameSlotState sFrameSlots[kPDECoreMaxContexts];

static const EventTypeSpec kFrameHitEvents[] = {{kEventClassControl, kEventControlHit}};
#define kFrameHitEventCount ((ItemCount)(sizeof(kFrameHitEvents) / sizeof(kFrameHitEvents[0])))

static FrameSlotState *FrameSlotFor(const PDECoreContext *context);
static void BuildFrame(PDECoreContext *context, FrameSlotState *slot);
static void TakeFrameFromNib(PDECoreContext *context);
static void InstallFrameHandlers(PDECoreContext *context, FrameSlotState *slot);
static void ApplyViewSettings(PDECoreContext *context);
static ControlRef *FramePosition(PDECoreFrameControls *frame, SInt32 position);
static Boolean IsInside(ControlRef control, ControlRef container);

/*
 * PDECoreEmbed() - builds the common frame once and lets the plug-in embed its content
 * (OnEmbed with the content pane 3100 and the detail box 3000). Returns 0 at once when the
 * context is already embedded; else OnEmbed's status (0 without the slot). A failing OnEmbed
 * leaves the context not embedded; the next call tries OnEmbed again on the frame already
 * built, so the user pane never holds two frames. -50 for a NULL context.
 */
OSStatus PDECoreEmbed(PDECoreContext *context)
{
    if (context == NULL)
        return paramErr;
    if (context->embedded)
        return noErr;

    FrameSlotState *slot = FrameSlotFor(context);
    if (slot == NULL || !slot->built)
        BuildFrame(context, slot);

    OSStatus result = noErr;
    const CorePluginVTable *vtable = context->vtable;
    if (vtable != NULL && vtable->OnEmbed != NULL)
        result = vtable->OnEmbed(context->pluginData, context->frame.contentPane, context->frame.detailBox);
    if (result != noErr)
        return result;
    context->embedded = true;
    return noErr;
}

/*
 * PDECoreUpdateArgument() - the refresh after a change: the plug-in's OnUpdate(flag), then,
 * once the context is initialized, the paper-view or detail box by the view switch (with the
 * paper preview refreshed while the pane is open) and the device-information button (disabled
 * while that window is open, which is refreshed). Returns OnUpdate's status (0 without the
 * slot); -50 when no context holds the session.
 */
OSStatus PDECoreUpdateArgument(SInt32 flag, PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return paramErr;

    OSStatus result = noErr;
    if (context->vtable != NULL && context->vtable->OnUpdate != NULL)
        result = context->vtable->OnUpdate(context->pluginData, flag);
    if (!context->initialized)
        return result;

    PDECoreFrameControls *frame = &context->frame;
    if (PDECoreGetViewStateArgument(session) != kPDECoreViewPaper) {
        if (frame->paperView != NULL)
            HideControl(frame->paperView);
        if (frame->detailBox != NULL)
            ShowControl(frame->detailBox);
    } else {
        if (frame->paperView != NULL)
            ShowControl(frame->paperView);
        if (frame->detailBox != NULL) {
            if (IsControlVisible(frame->detailBox) && context->rootWindow != NULL)
                ClearKeyboardFocus(context->rootWindow);
            HideControl(frame->detailBox);
        }
        if (context->open)
            PDECorePaperViewRefresh(context);
    }

    if (frame->infoButton != NULL) {
        if (PDECoreDeviceInfoIsOpen(context->deviceInfo)) {
            PDECoreDeviceInfoRefresh(context->deviceInfo);
            DisableControl(frame->infoButton);
        } else {
            EnableControl(frame->infoButton);
        }
        Draw1Control(frame->infoButton);
    }
    return result;
}

/*
 * PDECoreGetViewStateArgument() - the view switch's value when the frame has one, else the
 * context's view state (1 paper view, 2 detail view); 0 when no context holds the session.
 */
SInt32 PDECoreGetViewStateArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return 0;
    if (context->frame.viewSwitch != NULL)
        return GetControl32BitValue(context->frame.viewSwitch);
    return context->viewState;
}

/*
 * PDECoreFrameRemoveHandlers() - removes the handlers on the frame's buttons and forgets the
 * frame's slot record, so that no hit of those buttons reaches the context after it is freed.
 * Nothing for NULL or a context that is not in the table.
 */
void PDECoreFrameRemoveHandlers(PDECoreContext *context)
{
    FrameSlotState *slot = FrameSlotFor(context);
    if (slot == NULL)
        return;
    for (EventHandlerRef &handler : slot->handlers) {
        if (handler != NULL)
            RemoveEventHandler(handler);
        handler = NULL;
    }
    slot->owner = NULL;
    slot->built = false;
}

/*
 * FrameSlotFor() - the frame record of the context's slot, reset when it was left by an
 * earlier context of that slot; NULL for NULL or a context that is not in the table.
 */
static FrameSlotState *FrameSlotFor(const PDECoreContext *context)
{
    if (context == NULL)
        return NULL;
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        if (PDECoreGetContextByIndex(i) != context)
            continue;
        FrameSlotState *slot = &sFrameSlots[i];
        if (slot->owner != context) {
            *slot = FrameSlotState();
            slot->owner = context;
        }
        return slot;
    }
    return NULL;
}

/*
 * BuildFrame() - the one-time part of the embedding: the frame from the nib, the handlers on
 * its buttons, the view settings of the customisation file, the paper preview's state.
 */
static void BuildFrame(PDECoreContext *context, FrameSlotState *slot)
{
    TakeFrameFromNib(context);
    InstallFrameHandlers(context, slot);
    ApplyViewSettings(context);
    PDECorePaperViewInitializeArgument(context, context->session);
    /* The PPD-constraint state of the session (freed with the context). */
    PDECoreContextInitializePPDConstraints(context);
    if (slot != NULL)
        slot->built = true;
}

/*
 * TakeFrameFromNib() - makes the nib window "MainFrame", finds the frame controls by
 * kCoreControlTable, moves the frame pane to the top of the user pane, centred across it,
 * embeds and shows it, then disposes of the nib window. Controls that are not part of the
 * frame pane would go with the nib window, so they are left out (NULL); without a user pane,
 * a nib window or a frame pane nothing is taken.
 */
static void TakeFrameFromNib(PDECoreContext *context)
{
    if (context->userPane == NULL)
        return;

    WindowRef window = NULL;
    if (MyCreateWindowFromNib(kPDECoreNibName, kPDECoreFrameWindowName, &window) != noErr || window == NULL)
        return;

    PDECoreFrameControls found = {};
    ControlRef framePane = NULL;
    ControlID paneID = {kPDECoreFrameSignature, kPDECoreFramePaneID};
    GetControlByID(window, &paneID, &framePane);
    for (const PDECoreControlTableItem &row : kCoreControlTable) {
        ControlRef control = NULL;
        ControlID id = {kPDECoreFrameSignature, row.controlID};
        if (framePane == NULL || GetControlByID(window, &id, &control) != noErr ||
            !IsInside(control, framePane))
            control = NULL;
        ControlRef *place = FramePosition(&found, row.position);
        if (place != NULL)
            *place = control;
    }

    if (framePane != NULL) {
        Rect frameBounds, paneBounds;
        GetControlBounds(framePane, &frameBounds);
        GetControlBounds(context->userPane, &paneBounds);
        SInt32 width = frameBounds.right - frameBounds.left;
        SInt32 height = frameBounds.bottom - frameBounds.top;
        SInt32 paneWidth = paneBounds.right - paneBounds.left;
        Rect placed;
        placed.top = paneBounds.top;
        placed.left = (short)(paneBounds.left + (paneWidth - width) / 2);
        placed.bottom = (short)(placed.top + height);
        placed.right = (short)(placed.left + width);
        SetControlBounds(framePane, &placed);
        if (EmbedControl(framePane, context->userPane) == noErr) {
            ShowControl(framePane);
            context->frame = found;
        }
    }
    DisposeWindow(window);
}

/*
 * InstallFrameHandlers() - the core's handler for control hits on the frame's push buttons
 * and radio group; the registrations go into the slot record.
 */
static void InstallFrameHandlers(PDECoreContext *context, FrameSlotState *slot)
{
    EventHandlerUPP upp = PDECoreGetMainEventHandlerUPP(context);
    if (upp == NULL)
        return;
    SInt32 kept = 0;
    for (const PDECoreControlTableItem &row : kCoreControlTable) {
        if (row.kind != kControlKindPushButton && row.kind != kControlKindRadioGroup)
            continue;
        ControlRef *place = FramePosition(&context->frame, row.position);
        if (place == NULL || *place == NULL)
            continue;
        EventHandlerRef handler = NULL;
        InstallControlEventHandler(*place, upp, kFrameHitEventCount, kFrameHitEvents, context, &handler);
        if (slot != NULL && kept < kFrameHandlerMax)
            slot->handlers[kept++] = handler;
    }
}

/*
 * ApplyViewSettings() - the bundle's "PaperViewDefault" (a Boolean: true paper view, false
 * detail view) sets the view state and "PaperViewFixed" true disables the view switch; the
 * switch then shows the view state.
 */
static void ApplyViewSettings(PDECoreContext *context)
{
    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(context->jobTicketKey, context->session);
    if (section != NULL) {
        CFTypeRef viewDefault = CFDictionaryGetValue(section, kPaperViewDefaultKey);
        if (viewDefault != NULL && CFGetTypeID(viewDefault) == CFBooleanGetTypeID())
            context->viewState = CFBooleanGetValue((CFBooleanRef)viewDefault) ? kPDECoreViewPaper : kPDECoreViewDetail;
        CFTypeRef fixed = CFDictionaryGetValue(section, kPaperViewFixedKey);
        if (fixed != NULL && CFGetTypeID(fixed) == CFBooleanGetTypeID() && CFBooleanGetValue((CFBooleanRef)fixed) &&
            context->frame.viewSwitch != NULL)
            DisableControl(context->frame.viewSwitch);
        CFRelease(section);
    }
    if (context->frame.viewSwitch != NULL)
        SetControl32BitValue(context->frame.viewSwitch, context->viewState);
}

/*
 * FramePosition() - the field of the frame record at a position of kCoreControlTable, or
 * NULL for a position outside it.
 */
static ControlRef *FramePosition(PDECoreFrameControls *frame, SInt32 position)
{
    switch (position) {
    case kPDECoreFramePosPane:
        return &frame->framePane;
    case kPDECoreFramePosViewSwitch:
        return &frame->viewSwitch;
    case kPDECoreFramePosPaperView:
        return &frame->paperView;
    case kPDECoreFramePosDetailBox:
        return &frame->detailBox;
    case kPDECoreFramePosContentPane:
        return &frame->contentPane;
    case kPDECoreFramePosInfoButton:
        return &frame->infoButton;
    case kPDECoreFramePosResetButton:
        return &frame->resetButton;
    case kPDECoreFramePosHintIcon:
        return &frame->hintIcon;
    case kPDECoreFramePosHintText:
        return &frame->hintText;
    default:
        return NULL;
    }
}

/*
 * IsInside() - true when the control is the container or is embedded in it at any depth.
 */
static Boolean IsInside(ControlRef control, ControlRef container)
{
    while (control != NULL) {
        if (control == container)
            return true;
        ControlRef parent = NULL;
        if (GetSuperControl(control, &parent) != noErr)
            return false;
        control = parent;
    }
    return false;
}
