/*
 * controls.cpp - the control tree: creation and disposal, embedding, lookup by ID, bounds,
 * values, the visible, enabled and active states, properties and keyboard focus.
 */
#include "ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Bounds of a whole subtree share one coordinate space rather than being relative to the parent,
// so moving a control means shifting the rectangle of each descendant by the same amount.
void OffsetTree(Control *c, short dh, short dv)
{
    OffsetRect(&c->bounds, dh, dv);
    for (Control *child : c->children)
        OffsetTree(child, dh, dv);
}

// Keeps the rule that a control and its descendants name the same owner window. It has to run
// whenever a subtree is put under another container or taken out of its window.
void SetOwnerTree(Control *c, Window *w)
{
    c->owner = w;
    for (Control *child : c->children)
        SetOwnerTree(child, w);
}

// Climbs the parent links from c, so the cost is the depth of c and not the size of the tree. A
// control contains itself, and a null c gives false.
bool Contains(const Control *ancestor, const Control *c)
{
    for (const Control *p = c; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

/* Focus leaves a control that is no longer visible or enabled. */
void DropFocusIfUnreachable(Control *c)
{
    Window *w = c->owner;
    // The focused control may sit deep inside the control that was just hidden or disabled, so the
    // test is containment, not equality. Callers change the flag first, because the checks below
    // read the new state.
    if (!w || !w->focus || !Contains(c, w->focus))
        return;
    if (!EffectiveVisible(w->focus) || !EffectiveEnabled(w->focus))
        SetFocusInternal(w, nullptr, kControlFocusNoPart, false);
}

// Matches on the pair of creator and tag. The result points into the vector, so it must not be
// kept across an insertion or removal.
Property *FindProperty(std::vector<Property> &list, OSType creator, OSType tag)
{
    for (Property &p : list)
        if (p.creator == creator && p.tag == tag)
            return &p;
    return nullptr;
}

void DefaultRange(Control *c)
{
    switch (c->kind) {
    // Two-state kinds still get a maximum of 2, so that the mixed value can be stored in a check
    // box without being clamped to 1.
    case kControlKindCheckBox:
    case kControlKindRadioButton:
    case kControlKindCheckGroupBox:
        c->minimum = 0;
        c->maximum = 2;
        break;
    // Popups and tabs start with an empty range, minimum 1 and maximum 0. Until the maximum is
    // raised, SetValueInternal turns whatever value it is given into the minimum: asking for 3
    // leaves 1.
    case kControlKindPopupButton:
    case kControlKindPopupGroupBox:
        c->minimum = 1;
        c->maximum = 0;
        c->value = 1;
        break;
    case kControlKindTabs:
        c->minimum = 1;
        c->maximum = 0;
        c->value = 1;
        break;
    default:
        break;
    }
}

} /* namespace */

bool IsImageKind(OSType kind)
{
    return kind == kControlKindPicture || kind == kControlKindIcon || kind == kControlKindImageWell ||
           kind == PLATFORM_FOURCC('p', 'i', 'c', 'n') || kind == kControlKindBevelButton ||
           kind == kControlKindRoundButton;
}

bool IsButtonKind(OSType kind)
{
    return kind == kControlKindPushButton || kind == kControlKindRoundButton || kind == kControlKindBevelButton;
}

// This set is wider than the controls Tab visits. A push button can get the focus through
// SetKeyboardFocus, but CollectTabStops passes over it.
bool TakesFocus(const Control *c)
{
    switch (c->kind) {
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
    case kControlKindDataBrowser:
    case kControlKindPushButton:
    case kControlKindCheckBox:
    case kControlKindRadioButton:
    case kControlKindRadioGroup:
    case kControlKindPopupButton:
    case kControlKindRoundButton:
    case kControlKindBevelButton:
    case kControlKindTabs:
    case kControlKindSlider:
    case kControlKindLittleArrows:
        return true;
    default:
        return false;
    }
}

// Creates a control and places it last under the owner's root. The range is set before attaching
// because AttachControl may work with values and maximums.
Control *NewControl(Window *owner, OSType kind, const Rect *bounds)
{
    Control *c = new Control;
    c->kind = kind;
    if (bounds)
        c->bounds = *bounds;
    DefaultRange(c);
    RegisterControl(c);
    if (kind == kControlKindDataBrowser)
        c->browser = NewDataBrowser();
    // A window without a root, or no window at all, gives a control without a parent. It records
    // the owner directly, since there is no container to take it from.
    if (owner && owner->root)
        AttachControl(c, owner->root);
    else
        c->owner = owner;
    return c;
}

// Tears down a control and its subtree: the dispose event first, then the children, the window's
// references, the owned resources and the tree link. Null or already dead controls are ignored, so
// a repeated call does nothing.
void DestroyControl(Control *c)
{
    if (!c || c->dead)
        return;
    // The event goes out while the control still has its children, content and parent, so handlers
    // can inspect it. A handler may dispose of the same control, which is why the dead flag is
    // tested again afterwards.
    SendControlEvent(c, kEventControlDispose, kControlNoPart, false);
    if (c->dead)
        return;
    // Iterates over a copy because each child's destruction ends in DetachControl, which erases
    // that child from c->children and would invalidate the loop's iterators.
    std::vector<Control *> children = c->children;
    for (Control *child : children)
        DestroyControl(child);
    Window *w = c->owner;
    if (w) {
        // Comparing with c alone is enough here: the children were destroyed above and each
        // cleared its own references. The pointer is reset directly, so no focus event reaches a
        // control that is being torn down.
        if (w->focus == c)
            w->focus = nullptr;
        if (w->defaultButton == c)
            w->defaultButton = nullptr;
        if (w->cancelButton == c)
            w->cancelButton = nullptr;
    }
    if (c->menu) {
        ReleaseMenu(Ref(c->menu));
        c->menu = nullptr;
    }
    ReleaseContent(c);
    if (c->hasHelp) {
        // The content type tells which union member is in use. The string pointer may be read and
        // released just for the two CFString types.
        for (HMHelpContent &h : c->help.content)
            if ((h.contentType == kHMCFStringContent || h.contentType == kHMCFStringLocalizedContent) &&
                h.u.tagCFString)
                CFRelease(h.u.tagCFString);
        c->hasHelp = false;
    }
    if (c->browser) {
        DestroyDataBrowser(c->browser);
        c->browser = nullptr;
    }
    // Handlers are removed after the dispose event has been delivered, and Bury comes last because
    // the steps before it still read the control.
    RemoveTargetHandlers(&c->target);
    DetachControl(c);
    Bury(c);
}

// Releases the icon or image the control holds, chosen by the content type, and resets the record.
// The reset makes a second call harmless, as it finds nothing left to release.
void ReleaseContent(Control *c)
{
    if (c->content.contentType == kControlContentIconRef && c->content.u.iconRef)
        ReleaseIconRef(c->content.u.iconRef);
    else if (c->content.contentType == kControlContentCGImageRef && c->content.u.imageRef)
        CGImageRelease(c->content.u.imageRef);
    c->content = ControlButtonContentInfo();
    if (c->pictureImage) {
        CGImageRelease(c->pictureImage);
        c->pictureImage = nullptr;
    }
}

// Moves c to the end of the container's children, leaving any former parent first. Both pointers
// must be non-null, and the container must not lie inside c, since that would form a cycle;
// EmbedControl checks this for its callers.
void AttachControl(Control *c, Control *container)
{
    DetachControl(c);
    c->parent = container;
    container->children.push_back(c);
    gControlTreeGeneration++;
    SetOwnerTree(c, container->owner);
    // A radio group's value is the one-based position of its checked button. The maximum is raised
    // first, or the clamp would cut off the new position: adding a checked third button to a group
    // of two sets the maximum to 3, then the value to 3, which unchecks the others.
    if (container->kind == kControlKindRadioGroup && c->kind == kControlKindRadioButton) {
        SInt32 index = RadioIndex(container, c);
        container->maximum = RadioIndex(container, nullptr);
        if (c->value == kControlRadioButtonCheckedValue)
            SetValueInternal(container, index, false);
        else
            SyncRadioGroup(container);
    }
}

// Unlinks c from its parent but leaves c->owner as it was, so callers that take the control out of
// its window must update the owner themselves. Without a parent there is nothing to do.
void DetachControl(Control *c)
{
    Control *parent = c->parent;
    if (!parent)
        return;
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), c), parent->children.end());
    c->parent = nullptr;
    gControlTreeGeneration++;
    // The group's maximum shrinks with the button count. If three buttons have value 3 and the
    // third leaves, the maximum becomes 2 and the value 0, meaning no button is checked. A group
    // already marked dead is not updated.
    if (parent->kind == kControlKindRadioGroup && c->kind == kControlKindRadioButton && !parent->dead) {
        parent->maximum = RadioIndex(parent, nullptr);
        if (parent->value > parent->maximum)
            parent->value = 0;
        SyncRadioGroup(parent);
    }
}

// Gives the one-based position of a button among the group's radio buttons, skipping children of
// other kinds. A null button asks for the count, and a button that is not a child gives 0.
SInt32 RadioIndex(const Control *group, const Control *button)
{
    SInt32 n = 0;
    for (const Control *child : group->children) {
        if (child->kind != kControlKindRadioButton)
            continue;
        ++n;
        if (child == button)
            return n;
    }
    return button ? 0 : n;
}

Control *RadioAt(const Control *group, SInt32 index)
{
    SInt32 n = 0;
    // The counter advances for radio buttons alone, because the kind test comes first in the
    // condition. The index is one-based, so 0 or a number past the last button finds nothing.
    for (Control *child : group->children)
        if (child->kind == kControlKindRadioButton && ++n == index)
            return child;
    return nullptr;
}

/* The buttons' values follow the group's value. */
void SyncRadioGroup(Control *group)
{
    SInt32 n = 0;
    // Writes the fields directly instead of calling SetValueInternal, which would pass a checked
    // button's value back to the group. A group value of 0 matches no position and so clears every
    // button. The buttons get no events of their own.
    for (Control *child : group->children)
        if (child->kind == kControlKindRadioButton)
            child->value = (++n == group->value) ? 1 : 0;
}

// A control counts as visible just when it and each ancestor have the flag set, so hiding a
// container hides its contents without touching their own flags.
bool EffectiveVisible(const Control *c)
{
    for (const Control *p = c; p; p = p->parent)
        if (!p->visible)
            return false;
    return true;
}

bool EffectiveEnabled(const Control *c)
{
    for (const Control *p = c; p; p = p->parent)
        if (!p->enabled)
            return false;
    return true;
}

// Besides the active flag, a highlight of kControlInactivePart on the control or an ancestor makes
// it inactive. HiliteControl can therefore deactivate a subtree without changing any active flag.
bool EffectiveActive(const Control *c)
{
    for (const Control *p = c; p; p = p->parent)
        if (!p->active || p->hilite == kControlInactivePart)
            return false;
    return true;
}

SInt32 PopupItemCount(const Control *c)
{
    return c->menu ? static_cast<SInt32>(c->menu->items.size()) : 0;
}

// Central path for value changes: limits the value to the range, keeps radio buttons and their
// group in step, and sends the change event on request.
void SetValueInternal(Control *c, SInt32 value, bool notify)
{
    // std::clamp requires that the low bound not exceed the high one, so an empty range is handled
    // apart and yields the minimum.
    if (c->maximum >= c->minimum)
        value = std::clamp(value, c->minimum, c->maximum);
    else
        value = c->minimum;
    if (c->kind == kControlKindRadioButton && c->parent && c->parent->kind == kControlKindRadioGroup) {
        Control *group = c->parent;
        // Checking a button is turned into setting the group's value. SyncRadioGroup then checks
        // this button and clears its siblings, and the event, if wanted, goes to the group rather
        // than the button.
        if (value == kControlRadioButtonCheckedValue) {
            SetValueInternal(group, RadioIndex(group, c), notify);
            return;
        }
        // Unchecking the selected button leaves the group with no selection. The 0 is stored
        // directly, so the group's own range does not alter it. A button that is not the selected
        // one takes the ordinary path below.
        if (c->value == kControlRadioButtonCheckedValue && group->value == RadioIndex(group, c)) {
            c->value = value;
            group->value = 0;
            if (notify)
                SendControlEvent(group, kEventControlValueFieldChanged, kControlNoPart, false);
            return;
        }
    }
    // An unchanged value ends here, so setting the same value twice sends one event at most.
    if (c->value == value)
        return;
    c->value = value;
    // The buttons are updated before the event is sent, so a handler that reads them sees values
    // that agree with the group.
    if (c->kind == kControlKindRadioGroup)
        SyncRadioGroup(c);
    if (notify)
        SendControlEvent(c, kEventControlValueFieldChanged, kControlNoPart, false);
}

void SetMaximumInternal(Control *c, SInt32 maximum)
{
    c->maximum = maximum;
    // A value above the new maximum is pulled down with an event: with minimum 1 and value 4, a
    // maximum of 2 gives 2. A maximum below the minimum makes the range empty and leaves the value
    // as it is for now.
    if (c->maximum >= c->minimum && c->value > c->maximum)
        SetValueInternal(c, c->maximum, true);
}

// Counts changes to parent links and control IDs across all windows. Code that alters either must
// increase it, or FindInWindowByID would go on answering from an outdated index.
uint64_t gControlTreeGeneration = 1;

void SetControlIDInternal(Control *c, OSType signature, SInt32 id)
{
    c->controlID.signature = signature;
    c->controlID.id = id;
    gControlTreeGeneration++;
}

/* Key of a ControlID in a window's index. */
static uint64_t IndexKey(OSType signature, SInt32 id)
{
    // The ID passes through uint32_t to prevent sign extension. Otherwise an ID of -1 would fill
    // the upper 32 bits and wipe out the signature.
    return ((uint64_t)signature << 32) | (uint32_t)id;
}

/* Adds the descendants of c in FindByID's order, keeping the first control of each id. */
static void IndexTree(std::unordered_map<uint64_t, Control *> &index, Control *c)
{
    for (Control *child : c->children) {
        // emplace leaves an existing entry alone, so the first control with a duplicate ID wins.
        // Entering a child before its descendants gives the same order as the search in FindByID.
        index.emplace(IndexKey(child->controlID.signature, child->controlID.id), child);
        IndexTree(index, child);
    }
}

// Looks up an ID through a per-window map that is rebuilt when first needed after a change. One
// rebuild serves many lookups, but alternating tree changes with lookups costs a full walk each
// time. The root itself is not in the map.
Control *FindInWindowByID(Window *w, OSType signature, SInt32 id)
{
    if (!w || !w->root)
        return nullptr;
    // Destroying a control detaches it and so increases the counter. The map is then rebuilt
    // before its old pointers can be returned.
    if (w->idIndexGeneration != gControlTreeGeneration) {
        w->idIndex.clear();
        IndexTree(w->idIndex, w->root);
        w->idIndexGeneration = gControlTreeGeneration;
    }
    auto it = w->idIndex.find(IndexKey(signature, id));
    return it != w->idIndex.end() ? it->second : nullptr;
}

// Searches depth first, each child before its own descendants, and leaves out the start control.
// It works on any subtree and needs no index.
Control *FindByID(Control *start, OSType signature, SInt32 id)
{
    if (!start)
        return nullptr;
    for (Control *child : start->children) {
        if (child->controlID.signature == signature && child->controlID.id == id)
            return child;
        if (Control *found = FindByID(child, signature, id))
            return found;
    }
    return nullptr;
}

/* Moves the focus and tells both controls. */
void SetFocusInternal(Window *w, Control *c, ControlFocusPart part, bool selectAll)
{
    Control *old = w->focus;
    // Setting the focus where it already is sends no events, but still selects the whole text of
    // an edit field when asked. Tabbing in a window with a single field relies on this.
    if (old == c) {
        if (c && selectAll && IsEditText(c)) {
            c->selStart = 0;
            c->selEnd = static_cast<UInt16>(c->text.size());
        }
        return;
    }
    // The new focus is stored before either event goes out, so handlers that ask for the focus get
    // the new control.
    w->focus = c;
    if (old && !old->dead)
        SendControlEvent(old, kEventControlSetFocusPart, kControlFocusNoPart, true);
    // The old control's handler has run by now and may have disposed of c, hence the test of its
    // dead flag.
    if (c && !c->dead) {
        if (IsEditText(c) && selectAll) {
            c->selStart = 0;
            c->selEnd = static_cast<UInt16>(c->text.size());
        }
        ControlPartCode p = static_cast<ControlPartCode>(part);
        // Next and previous are directions, not parts, and kControlFocusNoPart would tell the
        // control it is losing the focus. All three are replaced by a concrete part: the text part
        // for edit fields, the button part for the rest.
        if (p == kControlFocusNextPart || p == kControlFocusPrevPart || p == kControlFocusNoPart)
            p = IsEditText(c) ? kControlEditTextPart : kControlButtonPart;
        SendControlEvent(c, kEventControlSetFocusPart, p, true);
    }
}

ThemeFontID ControlFontID(const Control *c)
{
    if (c->hasFont && (c->font.flags & kControlUseThemeFontIDMask))
        return c->font.font;
    return kThemeSystemFont;
}

// Picks the size in order of precedence: the theme font chosen for the control, then an explicit
// size above 0, then the default for its kind. A size flag with a size of 0 falls through to the
// default.
SInt16 ControlFontSize(const Control *c)
{
    if (c->hasFont) {
        if (c->font.flags & kControlUseThemeFontIDMask)
            return PlatformThemeFontSize(c->font.font);
        if ((c->font.flags & kControlUseSizeMask) && c->font.size > 0)
            return c->font.size;
    }
    if (c->kind == kControlKindDataBrowser)
        return PlatformThemeFontSize(kThemeViewsFont);
    return PlatformThemeFontSize(kThemeSystemFont);
}

} /* namespace ui */

using namespace ui;

void DisposeControl(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    // The root is refused because the window's other controls hang below it and new ones are
    // attached to it.
    if (c && c->kind != kControlKindRoot)
        DestroyControl(c);
}

Boolean IsValidControlHandle(ControlRef theControl)
{
    return AsControl(theControl) != nullptr;
}

// Creates nothing. It hands back the window's present root and still returns errRootAlreadyExists,
// so callers should expect the output to be set along with an error.
OSErr CreateRootControl(WindowRef inWindow, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return paramErr;
    if (outControl)
        *outControl = Ref(w->root);
    return errRootAlreadyExists;
}

OSErr GetRootControl(WindowRef inWindow, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (!outControl)
        return paramErr;
    *outControl = nullptr;
    if (!w || !w->root)
        return errNoRootControl;
    *outControl = Ref(w->root);
    return noErr;
}

// Moves a control, with its subtree, under another container, possibly in a different window. The
// control's rectangle is not converted or shifted.
OSErr EmbedControl(ControlRef inControl, ControlRef inContainer)
{
    Control *c = AsControl(inControl);
    Control *container = AsControl(inContainer);
    if (!c || !container)
        return errUnknownControl;
    if (c->kind == kControlKindRoot)
        return errCantEmbedRoot;
    // This also catches embedding a control in itself. A cycle would make the walks along parent
    // links run forever.
    if (Contains(c, container))
        return errCantEmbedIntoSelf;
    // The owner has to be read now, because AttachControl overwrites it for the whole subtree. A
    // move within one window keeps its focus and its default and cancel buttons.
    Window *oldOwner = c->owner;
    AttachControl(c, container);
    if (oldOwner && oldOwner != c->owner) {
        /* The old window forgets a focus, default or cancel button that left it. */
        if (oldOwner->focus && Contains(c, oldOwner->focus))
            oldOwner->focus = nullptr;
        if (oldOwner->defaultButton && Contains(c, oldOwner->defaultButton))
            oldOwner->defaultButton = nullptr;
        if (oldOwner->cancelButton && Contains(c, oldOwner->cancelButton))
            oldOwner->cancelButton = nullptr;
    }
    return noErr;
}

OSErr AutoEmbedControl(ControlRef inControl, WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return paramErr;
    return EmbedControl(inControl, Ref(w->root));
}

OSErr GetSuperControl(ControlRef inControl, ControlRef *outParent)
{
    Control *c = AsControl(inControl);
    if (!outParent)
        return paramErr;
    *outParent = nullptr;
    if (!c)
        return errUnknownControl;
    // A control without a parent, the root included, is reported as errNoRootControl and not as a
    // success with a null parent.
    if (!c->parent)
        return errNoRootControl;
    *outParent = Ref(c->parent);
    return noErr;
}

OSErr CountSubControls(ControlRef inControl, UInt16 *outNumChildren)
{
    Control *c = AsControl(inControl);
    if (!outNumChildren)
        return paramErr;
    *outNumChildren = 0;
    if (!c)
        return errUnknownControl;
    *outNumChildren = static_cast<UInt16>(c->children.size());
    return noErr;
}

OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef *outSubControl)
{
    Control *c = AsControl(inControl);
    if (!outSubControl)
        return paramErr;
    *outSubControl = nullptr;
    if (!c)
        return errUnknownControl;
    // The index is one-based: 1 returns children[0], and the last valid index equals the number of
    // children.
    if (inIndex < 1 || inIndex > c->children.size())
        return paramErr;
    *outSubControl = Ref(c->children[inIndex - 1]);
    return noErr;
}

WindowRef GetControlOwner(ControlRef control)
{
    Control *c = AsControl(control);
    return c && c->owner ? Ref(c->owner) : nullptr;
}

OSStatus GetControlByID(WindowRef inWindow, const ControlID *inID, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (outControl)
        *outControl = nullptr;
    if (!w || !inID || !outControl)
        return paramErr;
    Control *c = FindInWindowByID(w, inID->signature, inID->id);
    if (!c)
        return errUnknownControl;
    *outControl = Ref(c);
    return noErr;
}

OSStatus SetControlID(ControlRef inControl, const ControlID *inID)
{
    Control *c = AsControl(inControl);
    if (!c || !inID)
        return errUnknownControl;
    SetControlIDInternal(c, inID->signature, inID->id);
    return noErr;
}

OSStatus GetControlID(ControlRef inControl, ControlID *outID)
{
    Control *c = AsControl(inControl);
    if (!c || !outID)
        return errUnknownControl;
    *outID = c->controlID;
    return noErr;
}

OSStatus GetControlKind(ControlRef inControl, ControlKind *outControlKind)
{
    Control *c = AsControl(inControl);
    if (!c || !outControlKind)
        return errUnknownControl;
    outControlKind->signature = kControlKindSignatureApple;
    outControlKind->kind = c->kind;
    return noErr;
}

OSStatus GetControlFeatures(ControlRef inControl, UInt32 *outFeatures)
{
    Control *c = AsControl(inControl);
    if (!c || !outFeatures)
        return errUnknownControl;
    UInt32 features = kControlWantsActivate;
    if (TakesFocus(c))
        features |= kControlSupportsFocus;
    // The embedding flag is information for callers. EmbedControl does not consult it and accepts
    // containers of other kinds too.
    if (c->kind == kControlKindRoot || c->kind == kControlKindUserPane || c->kind == kControlKindGroupBox ||
        c->kind == kControlKindRadioGroup || c->kind == kControlKindTabs || c->kind == kControlKindCheckGroupBox ||
        c->kind == kControlKindPopupGroupBox)
        features |= kControlSupportsEmbedding;
    *outFeatures = features;
    return noErr;
}

/* ---- HIView names ---------------------------------------------------------------------- */

HIViewRef HIViewGetRoot(WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    return w && w->root ? Ref(w->root) : nullptr;
}

HIViewRef HIViewGetSuperview(HIViewRef inView)
{
    Control *c = AsControl(inView);
    return c && c->parent ? Ref(c->parent) : nullptr;
}

OSStatus HIViewAddSubview(HIViewRef inParent, HIViewRef inNewChild)
{
    return EmbedControl(inNewChild, inParent);
}

// Takes a subtree out of its window without destroying it. The control keeps its children and can
// be embedded again later.
OSStatus HIViewRemoveFromSuperview(HIViewRef inView)
{
    Control *c = AsControl(inView);
    if (!c)
        return errUnknownControl;
    Window *w = c->owner;
    if (w) {
        // The subtree stays whole, so the focus or a default button may be any descendant, not
        // just c. These references are cleared while the owner is still known, and no focus event
        // is sent.
        if (w->focus && Contains(c, w->focus))
            w->focus = nullptr;
        if (w->defaultButton && Contains(c, w->defaultButton))
            w->defaultButton = nullptr;
        if (w->cancelButton && Contains(c, w->cancelButton))
            w->cancelButton = nullptr;
    }
    DetachControl(c);
    SetOwnerTree(c, nullptr);
    return noErr;
}

OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef *outControl)
{
    Control *start = AsControl(inStartView);
    if (!outControl)
        return paramErr;
    *outControl = nullptr;
    if (!start)
        return errUnknownControl;
    // Unlike FindByID, this search lets the start view itself match, unless it is the root. It
    // walks the subtree instead of using the window's index, which could return a match from
    // outside it.
    Control *found = (start->controlID.signature == inID.signature && start->controlID.id == inID.id &&
                      start->kind != kControlKindRoot)
                         ? start
                         : FindByID(start, inID.signature, inID.id);
    if (!found)
        return errUnknownControl;
    *outControl = Ref(found);
    return noErr;
}

Boolean HIViewIsVisible(HIViewRef inView)
{
    return IsControlVisible(inView);
}

OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible)
{
    return SetControlVisibility(inView, inVisible, true);
}

Boolean HIViewIsEnabled(HIViewRef inView, HIViewRef *outEnablingView)
{
    Control *c = AsControl(inView);
    if (outEnablingView)
        *outEnablingView = nullptr;
    if (!c)
        return false;
    // Stops at the nearest disabled view on the way up, beginning with the view itself, and
    // reports that one. When all are enabled the output stays null.
    for (Control *p = c; p; p = p->parent) {
        if (!p->enabled) {
            if (outEnablingView)
                *outEnablingView = Ref(p);
            return false;
        }
    }
    return true;
}

OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay)
{
    Control *c = AsControl(inView);
    if (!c)
        return errUnknownControl;
    // The view is drawn at once through Draw1Control rather than marked for later. Passing false
    // changes nothing and just checks the reference.
    if (inNeedsDisplay)
        Draw1Control(inView);
    return noErr;
}

// The frame is the stored rectangle in the coordinates shared by the whole tree; it is not made
// relative to the superview.
OSStatus HIViewGetFrame(HIViewRef inView, CGRect *outRect)
{
    Control *c = AsControl(inView);
    if (!c || !outRect)
        return errUnknownControl;
    *outRect = CGRectMake(c->bounds.left, c->bounds.top, c->bounds.right - c->bounds.left,
                          c->bounds.bottom - c->bounds.top);
    return noErr;
}

OSStatus HIViewSetFrame(HIViewRef inView, const CGRect *inRect)
{
    Control *c = AsControl(inView);
    if (!c || !inRect)
        return errUnknownControl;
    Rect r;
    // Each edge is truncated on its own, so the size can differ from the one passed in: x 10.6
    // with width 20.6 gives left 10 and right 31, a width of 21.
    r.left = static_cast<short>(inRect->origin.x);
    r.top = static_cast<short>(inRect->origin.y);
    r.right = static_cast<short>(inRect->origin.x + inRect->size.width);
    r.bottom = static_cast<short>(inRect->origin.y + inRect->size.height);
    SetControlBounds(inView, &r);
    return noErr;
}

OSStatus HIViewGetBounds(HIViewRef inView, CGRect *outRect)
{
    Control *c = AsControl(inView);
    if (!c || !outRect)
        return errUnknownControl;
    *outRect = CGRectMake(0, 0, c->bounds.right - c->bounds.left, c->bounds.bottom - c->bounds.top);
    return noErr;
}

/* ---- geometry ------------------------------------------------------------------------------ */

Rect *GetControlBounds(ControlRef control, Rect *bounds)
{
    Control *c = AsControl(control);
    if (!bounds)
        return bounds;
    if (!c)
        SetRect(bounds, 0, 0, 0, 0);
    else
        *bounds = c->bounds;
    return bounds;
}

// Children follow the movement of the top left corner but are not resized. Moving left from 10 to
// 30 shifts each descendant by 20, whatever happens to the right edge.
void SetControlBounds(ControlRef control, const Rect *bounds)
{
    Control *c = AsControl(control);
    if (!c || !bounds)
        return;
    // The offsets must be worked out before the old bounds are replaced below. The control itself
    // is left out of the shift because it receives the new rectangle whole.
    short dh = static_cast<short>(bounds->left - c->bounds.left);
    short dv = static_cast<short>(bounds->top - c->bounds.top);
    for (Control *child : c->children)
        OffsetTree(child, dh, dv);
    c->bounds = *bounds;
}

void MoveControl(ControlRef theControl, SInt16 h, SInt16 v)
{
    Control *c = AsControl(theControl);
    if (!c)
        return;
    OffsetTree(c, static_cast<short>(h - c->bounds.left), static_cast<short>(v - c->bounds.top));
}

void SizeControl(ControlRef theControl, SInt16 w, SInt16 h)
{
    Control *c = AsControl(theControl);
    // A negative size is ignored without notice. The top left corner stays fixed, so the children
    // need no shift.
    if (!c || w < 0 || h < 0)
        return;
    c->bounds.right = static_cast<short>(c->bounds.left + w);
    c->bounds.bottom = static_cast<short>(c->bounds.top + h);
}

// Proposes a rectangle that suits the control's text, keeping its top left corner. The control
// itself is not resized; the caller applies the result if it wants to.
OSErr GetBestControlRect(ControlRef inControl, Rect *outRect, SInt16 *outBaseLineOffset)
{
    Control *c = AsControl(inControl);
    if (!c || !outRect)
        return errUnknownControl;
    SInt16 size = ControlFontSize(c);
    Rect r = c->bounds;
    // The offset is measured as size minus line height, so it is negative when lines are taller
    // than the font size: a size of 13 with a line height of 16 would give -3.
    SInt16 baseline = static_cast<SInt16>(size - LineHeight(size));
    switch (c->kind) {
    case kControlKindStaticText:
    case kControlKindEditText:
    case kControlKindEditUnicodeText: {
        SInt32 width = r.right - r.left;
        std::vector<std::u16string> lines = WrapText(c->text, size, c->multiline ? width : 0);
        SInt32 widest = 0;
        for (const std::u16string &l : lines)
            widest = std::max(widest, TextWidth(l, size));
        // Single-line text gets exactly the width of its text, larger or smaller than before.
        // Multi-line text can become narrower but keeps its present width otherwise, since it was
        // wrapped to that width.
        if (!c->multiline || widest < width)
            r.right = static_cast<short>(r.left + std::max<SInt32>(widest, 0));
        r.bottom = static_cast<short>(r.top + LineHeight(size) * static_cast<SInt32>(lines.size()));
        if (c->kind != kControlKindStaticText)
            r.bottom = static_cast<short>(r.bottom + 6);
        break;
    }
    case kControlKindPushButton:
    case kControlKindBevelButton:
        // The title gets 28 extra units, with a floor of 69 for the whole button. A title 30 wide
        // gives 58 and is raised to 69; one 60 wide gives 88.
        r.right = static_cast<short>(r.left + std::max<SInt32>(TextWidth(c->title, size) + 28, 69));
        r.bottom = static_cast<short>(r.top + 20);
        break;
    case kControlKindCheckBox:
    case kControlKindRadioButton:
        r.right = static_cast<short>(r.left + TextWidth(c->title, size) + 22);
        r.bottom = static_cast<short>(r.top + 18);
        break;
    // Other kinds have no preferred size here, so the caller gets the current bounds back with
    // noErr.
    default:
        break;
    }
    *outRect = r;
    if (outBaseLineOffset)
        *outBaseLineOffset = baseline;
    return noErr;
}

/* ---- values ------------------------------------------------------------------------------ */

SInt16 GetControlValue(ControlRef theControl)
{
    // The 16-bit calls wrap the 32-bit ones and keep the low 16 bits when reading, so a value of
    // 70000 reads as 4464. Callers with large ranges need the 32-bit forms.
    return static_cast<SInt16>(GetControl32BitValue(theControl));
}

void SetControlValue(ControlRef theControl, SInt16 newValue)
{
    SetControl32BitValue(theControl, newValue);
}

SInt16 GetControlMinimum(ControlRef theControl)
{
    return static_cast<SInt16>(GetControl32BitMinimum(theControl));
}

void SetControlMinimum(ControlRef theControl, SInt16 newMinimum)
{
    SetControl32BitMinimum(theControl, newMinimum);
}

SInt16 GetControlMaximum(ControlRef theControl)
{
    return static_cast<SInt16>(GetControl32BitMaximum(theControl));
}

void SetControlMaximum(ControlRef theControl, SInt16 newMaximum)
{
    SetControl32BitMaximum(theControl, newMaximum);
}

SInt32 GetControl32BitValue(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->value : 0;
}

void SetControl32BitValue(ControlRef theControl, SInt32 newValue)
{
    Control *c = AsControl(theControl);
    if (c)
        SetValueInternal(c, newValue, true);
}

SInt32 GetControl32BitMinimum(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->minimum : 0;
}

void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum)
{
    Control *c = AsControl(theControl);
    if (!c)
        return;
    c->minimum = newMinimum;
    // Mirrors SetMaximumInternal: a value below the new minimum is raised to it with an event,
    // provided the range is not empty. With maximum 10 and value 0, a minimum of 3 gives 3.
    if (c->maximum >= c->minimum && c->value < c->minimum)
        SetValueInternal(c, c->minimum, true);
}

SInt32 GetControl32BitMaximum(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->maximum : 0;
}

void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum)
{
    Control *c = AsControl(theControl);
    if (c)
        SetMaximumInternal(c, newMaximum);
}

SInt32 GetControlViewSize(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->viewSize : 0;
}

void SetControlViewSize(ControlRef theControl, SInt32 newViewSize)
{
    Control *c = AsControl(theControl);
    if (c)
        c->viewSize = newViewSize;
}

/* ---- states ------------------------------------------------------------------------------ */

void ShowControl(ControlRef inControl)
{
    SetControlVisibility(inControl, true, true);
}

void HideControl(ControlRef inControl)
{
    SetControlVisibility(inControl, false, true);
}

// Sets the control's own flag; the unnamed last argument has no effect. Descendants keep their
// flags and get no event, even though they appear or disappear with it.
OSErr SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    bool visible = inIsVisible != 0;
    // Compares the control's own flag, not its effective state. Showing a control inside a hidden
    // container therefore still counts as a change and sends the event.
    if (c->visible == visible)
        return noErr;
    // The flag must change before the focus check, which would otherwise still find the control
    // visible. The focus has moved away by the time handlers hear of the change.
    c->visible = visible;
    if (!visible)
        DropFocusIfUnreachable(c);
    SendControlEvent(c, kEventControlVisibilityChanged, kControlNoPart, false);
    return noErr;
}

Boolean IsControlVisible(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    return c && EffectiveVisible(c);
}

// Acts when the control's own flag is off. A focus that was lost through disabling is not given
// back.
OSStatus EnableControl(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    if (!c->enabled) {
        c->enabled = true;
        SendControlEvent(c, kEventControlEnabledStateChanged, kControlNoPart, false);
    }
    return noErr;
}

OSStatus DisableControl(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    if (c->enabled) {
        // As with hiding, the flag is cleared first so that DropFocusIfUnreachable sees the
        // disabled state and can take the focus from a descendant as well.
        c->enabled = false;
        DropFocusIfUnreachable(c);
        SendControlEvent(c, kEventControlEnabledStateChanged, kControlNoPart, false);
    }
    return noErr;
}

Boolean IsControlEnabled(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    return c && EffectiveEnabled(c);
}

OSErr ActivateControl(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    if (!c->active) {
        c->active = true;
        SendControlEvent(c, kEventControlActivate, kControlNoPart, false);
    }
    return noErr;
}

OSErr DeactivateControl(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    // Deactivating does not touch the keyboard focus, unlike hiding or disabling.
    if (c->active) {
        c->active = false;
        SendControlEvent(c, kEventControlDeactivate, kControlNoPart, false);
    }
    return noErr;
}

Boolean IsControlActive(ControlRef inControl)
{
    Control *c = AsControl(inControl);
    return c && EffectiveActive(c);
}

void HiliteControl(ControlRef theControl, ControlPartCode hiliteState)
{
    Control *c = AsControl(theControl);
    // Stores the part without an event or a redraw.
    if (c)
        c->hilite = static_cast<UInt16>(hiliteState);
}

Boolean IsControlHilited(ControlRef control)
{
    Control *c = AsControl(control);
    // Inactive and disabled are states kept in the same field as the highlighted part, so they
    // must be ruled out along with 0.
    return c && c->hilite != 0 && c->hilite != kControlInactivePart && c->hilite != kControlDisabledPart;
}

UInt16 GetControlHilite(ControlRef control)
{
    Control *c = AsControl(control);
    return c ? c->hilite : 0;
}

/* ---- reference, command, action, properties -------------------------------------------- */

void SetControlReference(ControlRef theControl, SRefCon data)
{
    Control *c = AsControl(theControl);
    if (c)
        c->refCon = data;
}

SRefCon GetControlReference(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->refCon : 0;
}

OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    c->commandID = inCommandID;
    return noErr;
}

OSStatus GetControlCommandID(ControlRef inControl, UInt32 *outCommandID)
{
    Control *c = AsControl(inControl);
    if (!c || !outCommandID)
        return errUnknownControl;
    *outCommandID = c->commandID;
    return noErr;
}

void SetControlAction(ControlRef theControl, ControlActionUPP actionProc)
{
    Control *c = AsControl(theControl);
    if (c)
        c->action = actionProc;
}

ControlActionUPP GetControlAction(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    return c ? c->action : nullptr;
}

ControlActionUPP NewControlActionUPP(ControlActionProcPtr userRoutine)
{
    // The UPP is the plain function pointer, with nothing allocated around it, so
    // DisposeControlActionUPP has nothing to release.
    return userRoutine;
}

void DisposeControlActionUPP(ControlActionUPP)
{
}

void InvokeControlActionUPP(ControlRef theControl, ControlPartCode partCode, ControlActionUPP userUPP)
{
    if (userUPP)
        userUPP(theControl, partCode);
}

OSStatus SetControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag, ByteCount propertySize,
                            const void *propertyData)
{
    Control *c = AsControl(control);
    if (!c)
        return errUnknownControl;
    // Null data is accepted with a size of 0, which stores an empty property. That differs from a
    // missing one, as a later read succeeds with size 0.
    if (propertySize > 0 && !propertyData)
        return paramErr;
    Property *p = FindProperty(c->properties, propertyCreator, propertyTag);
    if (!p) {
        c->properties.push_back(Property());
        // The address is taken after push_back because the insertion can move the vector's
        // elements.
        p = &c->properties.back();
        p->creator = propertyCreator;
        p->tag = propertyTag;
    }
    const uint8_t *b = static_cast<const uint8_t *>(propertyData);
    // The bytes are copied, replacing any earlier data under the same key, so the caller may free
    // its buffer afterwards.
    p->data.assign(b, b + propertySize);
    return noErr;
}

OSStatus GetControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag, ByteCount bufferSize,
                            ByteCount *actualSize, void *propertyBuffer)
{
    Control *c = AsControl(control);
    if (!c)
        return errUnknownControl;
    Property *p = FindProperty(c->properties, propertyCreator, propertyTag);
    if (!p)
        return controlPropertyNotFoundErr;
    // Reports the full stored size even when the buffer is smaller. For 10 stored bytes and a
    // buffer of 4, it copies 4, reports 10 and returns noErr, so callers must compare the sizes to
    // notice truncation.
    if (actualSize)
        *actualSize = static_cast<ByteCount>(p->data.size());
    if (propertyBuffer && bufferSize > 0)
        std::memcpy(propertyBuffer, p->data.data(), std::min<size_t>(bufferSize, p->data.size()));
    return noErr;
}

OSStatus GetControlPropertySize(ControlRef control, OSType propertyCreator, OSType propertyTag, ByteCount *size)
{
    // A null buffer turns the read into a size query, so both calls return the same errors.
    return GetControlProperty(control, propertyCreator, propertyTag, 0, size, nullptr);
}

OSStatus RemoveControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag)
{
    Control *c = AsControl(control);
    if (!c)
        return errUnknownControl;
    for (auto it = c->properties.begin(); it != c->properties.end(); ++it) {
        if (it->creator == propertyCreator && it->tag == propertyTag) {
            // Erasing invalidates the iterator, so the function returns straight away. One removal
            // is enough because SetControlProperty reuses an existing entry.
            c->properties.erase(it);
            return noErr;
        }
    }
    return controlPropertyNotFoundErr;
}

/* ---- keyboard focus ------------------------------------------------------------------------ */

OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    Control *c = AsControl(inControl);
    // Clearing the focus is handled before the control is checked, so a null control is acceptable
    // with kControlFocusNoPart.
    if (static_cast<ControlPartCode>(inPart) == kControlFocusNoPart) {
        SetFocusInternal(w, nullptr, kControlFocusNoPart, false);
        return noErr;
    }
    // The owner check keeps a window from holding a focus that belongs to another window or to a
    // control that was removed from its tree.
    if (!c || c->owner != w)
        return errUnknownControl;
    if (!TakesFocus(c))
        return errControlDoesntSupportFocus;
    // Ancestors count too: a visible, enabled field inside a hidden or disabled container is
    // refused.
    if (!EffectiveVisible(c) || !EffectiveEnabled(c))
        return errControlHiddenOrDisabled;
    SetFocusInternal(w, c, inPart, true);
    return noErr;
}

OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef *outControl)
{
    Window *w = AsWindow(inWindow);
    if (!outControl)
        return paramErr;
    *outControl = nullptr;
    if (!w)
        return errInvalidWindowRef;
    if (w->focus && !w->focus->dead)
        *outControl = Ref(w->focus);
    return noErr;
}

OSErr ClearKeyboardFocus(WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    SetFocusInternal(w, nullptr, kControlFocusNoPart, false);
    return noErr;
}

/* The controls that Tab visits: visible, enabled edit texts and data browsers in tree order. */
static void CollectTabStops(Control *c, std::vector<Control *> *out)
{
    for (Control *child : c->children) {
        // Children of a hidden container are still walked, but the effective checks look at all
        // ancestors and reject them. A container that is not a stop itself can still contribute
        // its descendants.
        if ((IsEditText(child) || child->kind == kControlKindDataBrowser) && EffectiveVisible(child) &&
            EffectiveEnabled(child))
            out->push_back(child);
        CollectTabStops(child, out);
    }
}

// Moves the focus one stop forward or back, wrapping at the ends. The list is collected afresh on
// each call, so it reflects the current visibility and enabled states.
static OSErr MoveFocus(WindowRef inWindow, int step)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return errInvalidWindowRef;
    std::vector<Control *> stops;
    CollectTabStops(w->root, &stops);
    if (stops.empty())
        return errCouldntSetFocus;
    auto it = std::find(stops.begin(), stops.end(), w->focus);
    long index;
    // If the focus is empty or on a control that is not a tab stop, such as a push button, forward
    // starts at the first stop and backward at the last. Adding the count before the remainder
    // keeps it from going negative: with 3 stops, stepping back from 0 gives (0 - 1 + 3) % 3 = 2.
    if (it == stops.end())
        index = step > 0 ? 0 : static_cast<long>(stops.size()) - 1;
    else
        index = ((it - stops.begin()) + step + static_cast<long>(stops.size())) % static_cast<long>(stops.size());
    // The part passed here just gives the direction; SetFocusInternal replaces it with a concrete
    // part. Selecting all means that typing after Tab replaces the field's text.
    SetFocusInternal(w, stops[static_cast<size_t>(index)], step > 0 ? kControlFocusNextPart : kControlFocusPrevPart,
                     true);
    return noErr;
}

OSErr AdvanceKeyboardFocus(WindowRef inWindow)
{
    return MoveFocus(inWindow, 1);
}

OSErr ReverseKeyboardFocus(WindowRef inWindow)
{
    return MoveFocus(inWindow, -1);
}
