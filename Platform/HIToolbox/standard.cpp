/*
 * standard.cpp - the standard handlers of controls, windows and the application: drawing,
 * edit-text typing and clipboard commands, the keys of a window (default and cancel buttons,
 * Tab, Space), turning keys into text input, and what a click does to each kind of control.
 */
#include "ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

/* Reads a pointer-sized or integer parameter; false when absent. */
template <typename T>
bool ReadParam(Event *e, EventParamName name, T *out)
{
    std::vector<uint8_t> data;
    EventParamType type;
    // The stored size must match T exactly, or *out stays untouched. Callers therefore set a
    // default before the call.
    if (!GetParamRaw(e, name, &type, &data) || data.size() != sizeof(T))
        return false;
    std::memcpy(out, data.data(), sizeof(T));
    return true;
}

UInt32 ReadModifiers(Event *e)
{
    // Stays 0, meaning no modifier keys, when the event lacks the parameter.
    UInt32 modifiers = 0;
    ReadParam(e, kEventParamKeyModifiers, &modifiers);
    return modifiers;
}

/* The character code of a key event (0 when it carries none). */
unsigned char ReadCharCode(Event *e)
{
    std::vector<uint8_t> data;
    EventParamType type;
    if (GetParamRaw(e, kEventParamKeyMacCharCodes, &type, &data) && !data.empty())
        return data[0];
    return 0;
}

// The parameter's type decides the decoding: typeUnicodeText is taken as UTF-16, anything else as
// system-encoded bytes. An absent parameter gives an empty string, which callers treat as no text.
std::u16string ReadUnicode(Event *e, EventParamName name)
{
    std::vector<uint8_t> data;
    EventParamType type;
    if (!GetParamRaw(e, name, &type, &data))
        return std::u16string();
    if (type == typeUnicodeText)
        return std::u16string(reinterpret_cast<const char16_t *>(data.data()), data.size() / 2);
    return FromSystemEncoding(data.data(), data.size());
}

// Finds the last cluster break strictly before at, so a composed character is stepped over or
// deleted whole. For "a", "e" and a combining accent the breaks are 0, 1, 3, and position 3 leads
// to 1. Position 0 stays 0.
size_t PrevBoundary(const std::u16string &s, size_t at)
{
    std::vector<size_t> b = GraphemeBreaks(s);
    size_t prev = 0;
    for (size_t x : b) {
        if (x >= at)
            break;
        prev = x;
    }
    return prev;
}

// The first cluster break after at, or the text's end when there is none.
size_t NextBoundary(const std::u16string &s, size_t at)
{
    for (size_t x : GraphemeBreaks(s))
        if (x > at)
            return x;
    return s.size();
}

// selStart and selEnd may come in either order or lie beyond a text that has become shorter. The
// result is ordered and within the text, which the erase and substr calls of the edit functions
// depend on.
void SelectionOf(const Control *c, size_t *start, size_t *end)
{
    *start = std::min<size_t>(std::min(c->selStart, c->selEnd), c->text.size());
    *end = std::min<size_t>(std::max(c->selStart, c->selEnd), c->text.size());
}

void SetCaret(Control *c, size_t at)
{
    c->selStart = c->selEnd = static_cast<UInt16>(std::min<size_t>(at, c->text.size()));
}

/* Deletes [start, end) and tells the post-update procedure. */
void EditDelete(Control *c, size_t start, size_t end)
{
    // Backspace at the start of the text and forward delete at its end arrive here as empty
    // ranges; they change nothing and do not call the procedure.
    if (end <= start)
        return;
    c->text.erase(start, end - start);
    SetCaret(c, start);
    // A deletion is reported as an empty changed range at the place where the text was.
    EditNotifyPostUpdate(c, start, start);
}

// Removes line breaks without putting a space in their place, so "a\nb" becomes "ab". Controls
// that are neither single-line nor of the two listed kinds keep them.
std::u16string OneLine(const Control *c, std::u16string text)
{
    if (c->singleLine || c->kind == kControlKindEditUnicodeText || c->kind == kControlKindEditText)
        text.erase(std::remove_if(text.begin(), text.end(), [](char16_t ch) { return ch == u'\r' || ch == u'\n'; }),
                   text.end());
    return text;
}

/* Typing into an edit text ('text' kEventTextInputUnicodeForKeyEvent). */
OSStatus EditTextInput(Control *c, Event *e)
{
    std::u16string text = ReadUnicode(e, kEventParamTextInputSendText);
    if (text.empty())
        return eventNotHandledErr;
    // The text event carries the original key event, from which the key code and modifiers for the
    // filter are read. Without it both are passed as 0.
    EventRef rawRef = nullptr;
    ReadParam(e, kEventParamTextInputSendKeyboardEvent, &rawRef);
    Event *raw = AsEvent(rawRef);
    UInt32 keyCode = 0;
    UInt32 modifiers = 0;
    if (raw) {
        ReadParam(raw, kEventParamKeyCode, &keyCode);
        modifiers = ReadModifiers(raw);
    }
    // The filter runs before the locked check, so it also sees keys typed into a locked control.
    // Blocking returns noErr, which marks the key as handled.
    if (c->keyFilter) {
        SInt16 key = static_cast<SInt16>(keyCode);
        SInt16 ch = static_cast<SInt16>(text[0]);
        EventModifiers mods = static_cast<EventModifiers>(modifiers);
        if (c->keyFilter(Ref(c), &key, &ch, &mods) == kControlKeyFilterBlockKey)
            return noErr;
        // The filter is client code and may have disposed of the control, so dead is tested before
        // anything else is read from or written to it.
        if (c->dead)
            return noErr;
        // A character changed by the filter is used only when the text is one UTF-16 unit. Longer
        // input goes in as it came, since the filter saw just its first unit. Changes to the key
        // code or modifiers have no effect here.
        if (text.size() == 1 && ch != static_cast<SInt16>(text[0]))
            text[0] = static_cast<char16_t>(ch);
    }
    if (c->locked)
        return noErr;
    size_t start, end;
    SelectionOf(c, &start, &end);
    // A lone control character is an editing command and is never inserted as text.
    if (text.size() == 1 && (text[0] < 0x20 || text[0] == 0x7F)) {
        switch (text[0]) {
        case kBackspaceCharCode:
            // With a selection Backspace removes just that; with a bare caret the range grows back
            // by one cluster.
            EditDelete(c, start == end ? PrevBoundary(c->text, start) : start, end);
            return noErr;
        case kDeleteCharCode:
            EditDelete(c, start, start == end ? NextBoundary(c->text, end) : end);
            return noErr;
        case kLeftArrowCharCode:
            // With a selection the arrow only collapses it: for 2 to 5, Left puts the caret at 2
            // and Right at 5. A bare caret moves by one cluster.
            SetCaret(c, start == end ? PrevBoundary(c->text, start) : start);
            return noErr;
        case kRightArrowCharCode:
            SetCaret(c, start == end ? NextBoundary(c->text, end) : end);
            return noErr;
        case kUpArrowCharCode:
            // Up and Down jump to the start and the end of the whole text, not between lines.
            SetCaret(c, 0);
            return noErr;
        case kDownArrowCharCode:
            SetCaret(c, c->text.size());
            return noErr;
        default:
            // Other control characters, such as Tab, are left for another handler.
            return eventNotHandledErr;
        }
    }
    text = OneLine(c, text);
    // The limit applies to the length after the selection is replaced. With 10 units, 3 of them
    // selected, and a limit of 10, 3 new units fit and 4 are refused as a whole. A limit of 0
    // means none.
    if (c->charLimit > 0 && c->text.size() - (end - start) + text.size() > c->charLimit)
        return noErr;
    EditInsert(c, text);
    return noErr;
}

/* The clipboard commands of a focused edit text. */
OSStatus EditCommand(Control *c, UInt32 command)
{
    size_t start, end;
    SelectionOf(c, &start, &end);
    switch (command) {
    case kHICommandPaste: {
        std::u16string text;
        // An empty clipboard or a locked control still counts as handled, so the command goes no
        // further.
        if (!ScrapGetUnicode(&text) || c->locked)
            return noErr;
        text = OneLine(c, text);
        EditInsert(c, text);
        // EditInsert has just called the post-update procedure, which may have disposed of the
        // control; hence the test of dead before validation. The same holds after each EditDelete
        // below.
        if (c->validation && !c->dead)
            c->validation(Ref(c));
        return noErr;
    }
    case kHICommandCut:
    case kHICommandCopy:
        // Password text never reaches the clipboard, and an empty selection leaves the earlier
        // contents in place.
        if (end > start && !c->password)
            ScrapPutUnicode(c->text.substr(start, end - start));
        // On a locked control Cut acts as Copy: the text has been stored above but is not removed.
        if (command == kHICommandCut && !c->locked && end > start) {
            EditDelete(c, start, end);
            if (c->validation && !c->dead)
                c->validation(Ref(c));
        }
        return noErr;
    case kHICommandClear:
        if (!c->locked && end > start) {
            EditDelete(c, start, end);
            if (c->validation && !c->dead)
                c->validation(Ref(c));
        }
        return noErr;
    case kHICommandSelectAll:
        c->selStart = 0;
        c->selEnd = static_cast<UInt16>(c->text.size());
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

// Accepts null, so a window's button fields can be passed without a check of their own.
bool Pressable(const Control *c)
{
    return c && !c->dead && EffectiveVisible(c) && EffectiveEnabled(c) && EffectiveActive(c);
}

/* The control that has the focus in the window that a key event went to. */
Control *KeyFocus()
{
    Window *w = AsWindow(GetUserFocusWindow());
    return w && w->focus && !w->focus->dead ? w->focus : nullptr;
}

} /* namespace */

// Replaces the selection with text and puts the caret after it. With "cd" selected in "abcde",
// inserting "X" gives "abXe", caret 3 and a reported range of 2 to 3. Lock, length limit and line
// breaks are not looked at here; EditTextInput applies all three before calling.
void EditInsert(Control *c, const std::u16string &text)
{
    size_t start, end;
    SelectionOf(c, &start, &end);
    c->text = c->text.substr(0, start) + text + c->text.substr(end);
    SetCaret(c, start + text.size());
    EditNotifyPostUpdate(c, start, start + text.size());
}

void EditNotifyPostUpdate(Control *c, size_t start, size_t end)
{
    if (!c->postUpdate)
        return;
    // The procedure receives a handle to a temporary copy, so it must not keep the pointer after
    // it returns, and what it writes there does not reach the control's text.
    std::u16string copy = c->text;
    UniChar *chars = reinterpret_cast<UniChar *>(copy.data());
    UniChar **handle = &chars;
    c->postUpdate(handle, static_cast<UniCharCount>(copy.size()), static_cast<UniCharArrayOffset>(start),
                  static_cast<UniCharArrayOffset>(end), Ref(c));
}

// Carries out a completed click or key press in a fixed order: change the value, call the action
// procedure for kinds that have one here, send kEventControlHit, and send a command only if nobody
// handled the hit. choice is the new value or item; -1 means none was given. Client code can run
// at several of these steps, hence the repeated tests of dead.
void TrackControl(Control *c, ControlPartCode part, SInt32 choice)
{
    Control *hitTarget = c;
    ControlPartCode hitPart = part;
    Menu *menu = nullptr;
    MenuItemIndex item = 0;
    switch (c->kind) {
    case kControlKindCheckBox:
    case kControlKindCheckGroupBox: {
        // Without a choice the box toggles: checked becomes 0, and any other value becomes 1.
        SInt32 value = choice >= 0 ? choice : (c->value == kControlCheckBoxCheckedValue ? 0 : 1);
        SetValueInternal(c, value, true);
        hitPart = kControlCheckBoxPart;
        break;
    }
    case kControlKindRadioButton:
        SetValueInternal(c, kControlRadioButtonCheckedValue, true);
        // The group receives the hit in place of its button; the button's own command is still a
        // fallback at the end.
        if (c->parent && c->parent->kind == kControlKindRadioGroup)
            hitTarget = c->parent;
        hitPart = kControlRadioButtonPart;
        break;
    case kControlKindRadioGroup:
        if (choice > 0)
            SetValueInternal(c, choice, true);
        hitPart = kControlRadioButtonPart;
        break;
    case kControlKindPopupButton:
    case kControlKindPopupGroupBox:
        // Items count from 1, so 0 and -1 both mean that nothing was picked; the hit is then sent
        // with the value unchanged.
        if (choice > 0) {
            // The menu may have more items than the control's maximum. With maximum 3, five items
            // and choice 5, the maximum becomes 5 before the value is set.
            if (choice > c->maximum && choice <= PopupItemCount(c))
                c->maximum = PopupItemCount(c);
            SetValueInternal(c, choice, true);
            menu = c->menu;
            item = static_cast<MenuItemIndex>(choice);
        }
        hitPart = kControlMenuPart;
        break;
    case kControlKindTabs:
        if (choice > 0) {
            SetValueInternal(c, choice, true);
            // The chosen tab's number doubles as the part code for the action and the hit.
            hitPart = static_cast<ControlPartCode>(choice);
            if (c->action && !c->dead)
                c->action(Ref(c), hitPart);
        }
        break;
    case kControlKindLittleArrows:
        // A press that names no part counts as the up arrow.
        if (hitPart == kControlNoPart)
            hitPart = kControlUpButtonPart;
        if (c->action)
            c->action(Ref(c), hitPart);
        break;
    case kControlKindSlider:
        // Unlike menu items and tabs, 0 is a real slider position, so only negative choices are
        // skipped.
        if (choice >= 0)
            SetValueInternal(c, choice, true);
        hitPart = kControlIndicatorPart;
        if (c->action && !c->dead)
            c->action(Ref(c), hitPart);
        break;
    default:
        if (hitPart == kControlNoPart)
            hitPart = kControlButtonPart;
        break;
    }
    // The value change or action above may have disposed of the target.
    if (hitTarget->dead)
        return;
    // Any result but eventNotHandledErr means a handler dealt with the hit, and no command
    // follows.
    OSStatus result = SendControlEvent(hitTarget, kEventControlHit, hitPart, true);
    if (result != eventNotHandledErr || hitTarget->dead)
        return;
    MenuCommand menuCommand = 0;
    // The menu is checked again because handlers have run since the choice. Items count from 1
    // while the vector starts at 0, so item 3 is items[2].
    if (menu && !menu->dead && item >= 1 && item <= menu->items.size())
        menuCommand = menu->items[item - 1].commandID;
    // At most one command is sent: the menu item's first, then that of the control that got the
    // hit, then that of the clicked control if it is a different one, as with a radio button
    // inside a group.
    if (menuCommand != 0)
        SendCommand(menuCommand, nullptr, nullptr, menu, item);
    else if (hitTarget->commandID != 0)
        SendCommand(hitTarget->commandID, hitTarget, nullptr, nullptr, 0);
    else if (c != hitTarget && !c->dead && c->commandID != 0)
        SendCommand(c->commandID, c, nullptr, nullptr, 0);
}

// Shows the button pressed while its hit is processed. The handlers may close the window, so the
// highlight is removed only from a control that is still alive.
void PressButton(Control *c)
{
    HiliteControl(Ref(c), kControlButtonPart);
    TrackControl(c, kControlButtonPart, -1);
    if (!c->dead)
        HiliteControl(Ref(c), kControlNoPart);
}

OSStatus StandardControlHandler(Event *e, Control *c)
{
    if (e->eventClass == kEventClassControl && e->kind == kEventControlDraw) {
        CGContextRef context = nullptr;
        if (ReadParam(e, kEventParamCGContextRef, &context) && context)
            DrawStandardControl(c, context);
        return noErr;
    }
    if (IsEditText(c)) {
        if (e->eventClass == kEventClassTextInput && e->kind == kEventTextInputUnicodeForKeyEvent)
            return EditTextInput(c, e);
        if (e->eventClass == kEventClassCommand && e->kind == kEventCommandProcess) {
            // A parameter of any other size than HICommand is not read, and the event then falls
            // through as not handled.
            HICommand command;
            if (ReadParam(e, kEventParamDirectObject, &command))
                return EditCommand(c, command.commandID);
        }
    }
    return eventNotHandledErr;
}

OSStatus StandardWindowHandler(Event *e, Window *w)
{
    if (e->eventClass == kEventClassKeyboard && (e->kind == kEventRawKeyDown || e->kind == kEventRawKeyRepeat)) {
        unsigned char ch = ReadCharCode(e);
        UInt32 modifiers = ReadModifiers(e);
        if (ch == kReturnCharCode || ch == kEnterCharCode) {
            // A missing, hidden, disabled or inactive button leaves the key unhandled instead of
            // swallowing it.
            if (!Pressable(w->defaultButton))
                return eventNotHandledErr;
            PressButton(w->defaultButton);
            return noErr;
        }
        // Command-period is treated as Escape.
        if (ch == kEscapeCharCode || ((modifiers & cmdKey) && ch == '.')) {
            if (!Pressable(w->cancelButton))
                return eventNotHandledErr;
            PressButton(w->cancelButton);
            return noErr;
        }
        // Tab with Command or Control is not focus movement and ends up unhandled.
        if (ch == kTabCharCode && !(modifiers & (cmdKey | controlKey))) {
            if (modifiers & shiftKey)
                ReverseKeyboardFocus(Ref(w));
            else
                AdvanceKeyboardFocus(Ref(w));
            return noErr;
        }
        // Space presses the focused control, except in an edit text, where it is a character to
        // type, and in a data browser. Passing kControlNoPart lets TrackControl pick the part by
        // kind.
        if (ch == kSpaceCharCode && w->focus && !w->focus->dead && !IsEditText(w->focus) &&
            w->focus->kind != kControlKindDataBrowser && Pressable(w->focus)) {
            TrackControl(w->focus, kControlNoPart, -1);
            return noErr;
        }
        return eventNotHandledErr;
    }
    if (e->eventClass == kEventClassWindow) {
        if (e->kind == kEventWindowCollapse) {
            CollapseWindow(Ref(w), true);
            return noErr;
        }
        if (e->kind == kEventWindowExpand) {
            CollapseWindow(Ref(w), false);
            return noErr;
        }
    }
    return eventNotHandledErr;
}

// Turns raw keys into higher-level events for a focused edit text: Command keys become clipboard
// commands, other keys a text input event. Sent to the control, these are what
// StandardControlHandler passes to EditCommand and EditTextInput.
OSStatus StandardApplicationHandler(Event *e)
{
    if (e->eventClass != kEventClassKeyboard || (e->kind != kEventRawKeyDown && e->kind != kEventRawKeyRepeat))
        return eventNotHandledErr;
    Control *focus = KeyFocus();
    if (!focus || !IsEditText(focus))
        return eventNotHandledErr;
    UInt32 modifiers = ReadModifiers(e);
    // A Command combination is never typed as text; letters outside this list are reported as not
    // handled.
    if (modifiers & cmdKey) {
        unsigned char ch = ReadCharCode(e);
        UInt32 command = 0;
        switch (ch) {
        case 'v':
        case 'V':
            command = kHICommandPaste;
            break;
        case 'c':
        case 'C':
            command = kHICommandCopy;
            break;
        case 'x':
        case 'X':
            command = kHICommandCut;
            break;
        case 'a':
        case 'A':
            command = kHICommandSelectAll;
            break;
        default:
            return eventNotHandledErr;
        }
        return SendCommand(command, focus, nullptr, nullptr, 0);
    }
    std::u16string text = ReadUnicode(e, kEventParamKeyUnicodes);
    // An event without Unicode text falls back to its one-byte character code, converted from the
    // system encoding. Code 0 means that there is no character at all.
    if (text.empty()) {
        unsigned char ch = ReadCharCode(e);
        if (ch == 0)
            return eventNotHandledErr;
        text = FromSystemEncoding(&ch, 1);
    }
    Event *input = NewEvent(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    SetParam(input, kEventParamTextInputSendText, typeUnicodeText, text.data(), text.size() * 2);
    // The raw event travels along so that EditTextInput can read the key code and modifiers for
    // the key filter.
    EventRef raw = Ref(e);
    SetParamValue(input, kEventParamTextInputSendKeyboardEvent, typeEventRef, raw);
    ScriptLanguageRecord script = {smRoman, langEnglish};
    SetParamValue(input, kEventParamTextInputSendSLRec, typeIntlWritingCode, script);
    return SendAndRelease(input, &focus->target);
}

} /* namespace ui */
