/*
 * input.cpp - the user-input source and the actions a person does: clicking, choosing,
 * checking, typing, pasting, pressing keys, working a data browser and a window. Each action
 * reaches the system as the platform's events through the installed handlers.
 */
#include "ui_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace ui {

// Modal windows, newest at the back. WindowReachable searches from the back and passes over dead
// entries, so a window that has died but is still listed blocks nothing.
std::vector<Window *> gModalStack;

namespace {

// Actions pushed by the program, served first in, first out. NextAction asks gLineProc only when
// this queue is empty.
std::deque<std::string> gPending;
PlatformInputLineProc gLineProc = nullptr;
void *gLineRefcon = nullptr;
PlatformInputErrorProc gErrorProc = nullptr;
void *gErrorRefcon = nullptr;

struct KeyName {
    const char *name;
    unsigned char charCode;
    UInt32 keyCode;
};

// Key names accepted by ParseKey, matched exactly and in lower case. "backspace" pairs with
// kVK_Delete and "delete" with kVK_ForwardDelete, because the platform calls the backspace key
// Delete.
const KeyName kKeys[] = {
    {"return", kReturnCharCode, kVK_Return},
    {"enter", kEnterCharCode, kVK_ANSI_KeypadEnter},
    {"escape", kEscapeCharCode, kVK_Escape},
    {"space", kSpaceCharCode, kVK_Space},
    {"tab", kTabCharCode, kVK_Tab},
    {"backspace", kBackspaceCharCode, kVK_Delete},
    {"delete", kDeleteCharCode, kVK_ForwardDelete},
    {"up", kUpArrowCharCode, kVK_UpArrow},
    {"down", kDownArrowCharCode, kVK_DownArrow},
    {"left", kLeftArrowCharCode, kVK_LeftArrow},
    {"right", kRightArrowCharCode, kVK_RightArrow},
};

// Used only by PlatformInputIsAction. PerformAction tests the verbs in its own chain of
// conditions, so a new verb has to be added in both places.
const char *const kVerbs[] = {"click", "choose", "check", "type", "paste", "key", "answer", "select",
                              "open", "expand", "collapse", "activate", "resize", "choosefile"};

/* Splits off the next word (a quoted '...' word keeps its spaces). */
bool NextWord(const std::string &line, size_t *pos, std::string *word)
{
    // The caller's position moves only when a word is found; at the end of the line or at an
    // unclosed quote it stays where it was.
    size_t i = *pos;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i >= line.size())
        return false;
    word->clear();
    // Leaves pos just past the closing quote. In "click 'ab c' 5" the second word is "ab c" and
    // the next call returns "5". A quoted word can't itself contain a quote, since the first one
    // found ends it.
    if (line[i] == '\'') {
        size_t end = line.find('\'', i + 1);
        if (end == std::string::npos)
            return false;
        *word = line.substr(i + 1, end - i - 1);
        *pos = end + 1;
        return true;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    *word = line.substr(i, end - i);
    *pos = end;
    return true;
}

/* True when nothing but blanks follows pos. */
bool AtEnd(const std::string &line, size_t pos)
{
    return line.find_first_not_of(" \t", pos) == std::string::npos;
}

/* The rest of the line after one separating space. */
std::string RestOfLine(const std::string &line, size_t pos)
{
    // Drops only one blank, because further blanks belong to the text. With two spaces after the
    // control number, the typed text starts with a space.
    if (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    return pos < line.size() ? line.substr(pos) : std::string();
}

bool ParseInt(const std::string &word, SInt32 *out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    long v = strtol(word.c_str(), &end, 10);
    // The end check refuses trailing characters such as "12x", and the range check comes before
    // the cast so that a large number is refused instead of wrapping. On failure the output is
    // untouched.
    if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<SInt32>(v);
    return true;
}

bool ParseSignature(const std::string &word, OSType *out)
{
    std::u16string u = FromUTF8(word);
    std::string bytes = ToSystemEncoding(u);
    // The length is counted in system-encoding bytes, not in the UTF-8 bytes of the action line.
    if (bytes.empty() || bytes.size() > 4)
        return false;
    // Short signatures are padded with spaces on the right, so 'ab' matches a control whose
    // signature is 'ab' followed by two spaces.
    bytes.resize(4, ' ');
    *out = PLATFORM_FOURCC(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
                           static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3]));
    return true;
}

std::string Describe(OSType sig, SInt32 id)
{
    char buf[64];
    snprintf(buf, sizeof buf, "'%s' %d", FourCC(sig).c_str(), static_cast<int>(id));
    return buf;
}

/* The first control with the ID below start that a person can see, or NULL. Several panes
 * of one window may carry the same IDs; only the shown one is where a person acts. */
Control *FindVisibleByID(Control *start, OSType sig, SInt32 id)
{
    if (!start)
        return nullptr;
    for (Control *child : start->children) {
        // A hidden match doesn't end the search: the walk goes on into its children and then its
        // siblings. The start control itself is never tested.
        if (child->controlID.signature == sig && child->controlID.id == id && EffectiveVisible(child))
            return child;
        if (Control *found = FindVisibleByID(child, sig, id))
            return found;
    }
    return nullptr;
}

/* The reachable control with the ID (a shown one before a hidden one), or NULL with the
 * reason. */
Control *FindReachable(OSType sig, SInt32 id, std::string *why)
{
    // Takes windows in gWindowOrder and prefers a shown control only within each one, so a hidden
    // match in an earlier window wins over a shown match in a later one. Returning the hidden
    // control lets Usable report that it is hidden.
    for (Window *w : gWindowOrder) {
        if (!w->visible || !WindowReachable(w))
            continue;
        if (Control *c = FindVisibleByID(w->root, sig, id))
            return c;
        if (Control *c = FindByID(w->root, sig, id))
            return c;
    }
    // Runs only after the search above failed, and serves just to tell a control that can't be
    // reached from one that doesn't exist.
    for (Window *w : gWindowOrder) {
        if (Control *c = FindByID(w->root, sig, id)) {
            (void)c;
            *why = "control " + Describe(sig, id) +
                   (w->visible ? " is in a window behind the modal dialog" : " is in a hidden window");
            return nullptr;
        }
    }
    *why = "no control " + Describe(sig, id);
    return nullptr;
}

/* Whether a person could act on the control; the reason when not. */
bool Usable(Control *c, std::string *why)
{
    // The tests run from hidden to disabled to inactive, and the first that fails gives the
    // message, so a control both hidden and disabled is reported as hidden.
    std::string name = Describe(c->controlID.signature, c->controlID.id);
    if (!EffectiveVisible(c)) {
        *why = "control " + name + " is hidden";
        return false;
    }
    if (!EffectiveEnabled(c)) {
        *why = "control " + name + " is disabled";
        return false;
    }
    if (!EffectiveActive(c)) {
        *why = "control " + name + " is inactive";
        return false;
    }
    return true;
}

/* Brings the control's window forward as a click on it would. */
void FocusWindowOf(Control *c)
{
    Window *w = c->owner;
    if (w && !w->active && w->visible)
        SelectWindow(Ref(w));
}

Point CenterOf(const Control *c)
{
    Point p;
    Window *w = c->owner;
    // Control bounds are relative to the window's content area, so its origin is added. With left
    // 10, right 50 and a content left of 100, h is 30 + 100 = 130. A control without an owner
    // keeps local coordinates.
    p.h = static_cast<short>((c->bounds.left + c->bounds.right) / 2 + (w ? w->content.left : 0));
    p.v = static_cast<short>((c->bounds.top + c->bounds.bottom) / 2 + (w ? w->content.top : 0));
    return p;
}

OSStatus SendClick(Control *c)
{
    Event *e = NewEvent(kEventClassControl, kEventControlClick);
    ControlRef ref = Ref(c);
    SetParamValue(e, kEventParamDirectObject, typeControlRef, ref);
    Point where = CenterOf(c);
    SetParamValue(e, kEventParamMouseLocation, typeQDPoint, where);
    UInt32 modifiers = CurrentModifiers();
    SetParamValue(e, kEventParamKeyModifiers, typeUInt32, modifiers);
    UInt32 clicks = 1;
    SetParamValue(e, kEventParamClickCount, typeUInt32, clicks);
    // The event is handed over here and must not be used afterwards. The result tells Click
    // whether a handler took the click.
    return SendAndRelease(e, &c->target);
}

/* A person's click: the click event, then (when nobody took it) the control's own reaction. */
void Click(Control *c, ControlPartCode part, SInt32 choice)
{
    FocusWindowOf(c);
    // Bringing the window forward can run handlers that dispose of the control, so dead is tested
    // again after each step that may call out.
    if (c->dead)
        return;
    // Only eventNotHandledErr leads on to the control's own reaction. Any other result, an error
    // included, counts as the click having been taken.
    if (SendClick(c) != eventNotHandledErr || c->dead)
        return;
    if (IsEditText(c) || c->kind == kControlKindDataBrowser) {
        if (c->owner && TakesFocus(c)) {
            SetFocusInternal(c->owner, c, IsEditText(c) ? kControlEditTextPart : kControlListBoxPart, false);
            // Puts an empty selection at the end of the text: with five characters both ends
            // become 5. The focus change may have run handlers, hence the second look at dead.
            if (IsEditText(c) && !c->dead)
                c->selStart = c->selEnd = static_cast<UInt16>(c->text.size());
        }
        return;
    }
    // These kinds don't react by themselves, but their handlers have already been offered the
    // click event above.
    switch (c->kind) {
    case kControlKindStaticText:
    case kControlKindGroupBox:
    case kControlKindSeparator:
    case kControlKindRoot:
        return;
    default:
        TrackControl(c, part, choice);
    }
}

/* Sends a key down and up to the focus of the window (or the window). */
void SendKey(Window *w, unsigned char charCode, UInt32 keyCode, UInt32 modifiers, const std::u16string &text)
{
    // The current modifiers are set for both events so that code asking for them agrees with the
    // event's own parameter. They go back to 0 below even when the loop stops early.
    SetCurrentModifiers(modifiers);
    const UInt32 kinds[2] = {kEventRawKeyDown, kEventRawKeyUp};
    for (UInt32 kind : kinds) {
        // The handler of the key down may close the window, in which case no key up is sent.
        if (w->dead)
            break;
        Event *e = NewEvent(kEventClassKeyboard, kind);
        SetParam(e, kEventParamKeyMacCharCodes, typeChar, &charCode, 1);
        SetParamValue(e, kEventParamKeyCode, typeUInt32, keyCode);
        SetParamValue(e, kEventParamKeyModifiers, typeUInt32, modifiers);
        // The size is in bytes, two for each UTF-16 unit.
        SetParam(e, kEventParamKeyUnicodes, typeUnicodeText, text.data(), text.size() * 2);
        UInt32 keyboard = 0;
        SetParamValue(e, kEventParamKeyboardType, typeUInt32, keyboard);
        // Chosen afresh for each event. If the key down moves the focus, as a tab may, the key up
        // goes to the newly focused control.
        Target *target = w->focus && !w->focus->dead ? &w->focus->target : &w->target;
        SendAndRelease(e, target);
    }
    SetCurrentModifiers(0);
}

/* The system-encoding character code of a character (what 'kchr' carries). */
unsigned char CharCodeOf(const std::u16string &ch)
{
    std::string bytes = ToSystemEncoding(ch);
    // A character without a single-byte form is sent as '?' here, while the event's Unicode
    // parameter still carries the real one.
    return bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : '?';
}

/* Parses "cmd-shift-x" into modifiers and a key. */
bool ParseKey(const std::string &spec, unsigned char *charCode, UInt32 *keyCode, UInt32 *modifiers,
              std::u16string *text)
{
    std::string rest = spec;
    *modifiers = 0;
    static const struct {
        const char *prefix;
        UInt32 bit;
    } kPrefixes[] = {{"cmd-", cmdKey}, {"shift-", shiftKey}, {"option-", optionKey}, {"control-", controlKey}};
    // Passes repeat until one strips nothing, so prefixes may come in any order. For "cmd-shift-x"
    // the first pass removes both prefixes and leaves "x" with cmdKey and shiftKey set; the second
    // finds nothing and ends the loop.
    for (bool again = true; again;) {
        again = false;
        for (const auto &p : kPrefixes) {
            size_t n = strlen(p.prefix);
            // Something must remain after the prefix. That way "cmd--" means the minus key with
            // command, and a bare "cmd-" is not stripped and fails below.
            if (rest.size() > n && rest.compare(0, n, p.prefix) == 0) {
                *modifiers |= p.bit;
                rest = rest.substr(n);
                again = true;
            }
        }
    }
    // Named keys are tried before single characters, after the modifiers are gone, so "shift-tab"
    // works too.
    for (const KeyName &k : kKeys) {
        if (rest == k.name) {
            *charCode = k.charCode;
            *keyCode = k.keyCode;
            *text = std::u16string(1, static_cast<char16_t>(k.charCode));
            return true;
        }
    }
    std::u16string u = FromUTF8(rest);
    std::vector<size_t> b = GraphemeBreaks(u);
    // Two boundaries, the start and the end, mean exactly one character as a person sees it, so a
    // letter with a combining accent passes although it has several units. Of the keys accepted
    // this way, only the period and v get a key code; the others get 0.
    if (b.size() != 2)
        return false;
    *text = u;
    *charCode = CharCodeOf(u);
    *keyCode = rest == "." ? kVK_ANSI_Period : (rest == "v" || rest == "V") ? kVK_ANSI_V : 0;
    return true;
}

// Stores the reason and returns the code, so a caller can do both in one return statement. The
// message may be null.
OSStatus Fail(std::string *message, const std::string &why, OSStatus code)
{
    if (message)
        *message = why;
    return code;
}

/* Reads "SIG ID" and finds the usable control. */
Control *ControlArgument(const std::string &line, size_t *pos, std::string *why, OSStatus *code)
{
    std::string sigWord, idWord;
    OSType sig;
    SInt32 id;
    // The words are read left to right, signature then number, and pos ends after the number,
    // where the caller goes on with the verb's remaining arguments. The code is written only on
    // failure, with a different value for bad syntax, a missing control and an unusable one.
    if (!NextWord(line, pos, &sigWord) || !NextWord(line, pos, &idWord) || !ParseSignature(sigWord, &sig) ||
        !ParseInt(idWord, &id)) {
        *why = "expected a control signature and number";
        *code = kPlatformInputBadAction;
        return nullptr;
    }
    Control *c = FindReachable(sig, id, why);
    if (!c) {
        *code = kPlatformInputNoSuchControl;
        return nullptr;
    }
    if (!Usable(c, why)) {
        *code = kPlatformInputUnreachable;
        return nullptr;
    }
    return c;
}

OSStatus DoChoose(Control *c, SInt32 n, std::string *why)
{
    std::string name = Describe(c->controlID.signature, c->controlID.id);
    char num[32];
    snprintf(num, sizeof num, "%d", static_cast<int>(n));
    switch (c->kind) {
    case kControlKindPopupButton:
    case kControlKindPopupGroupBox:
        // Items count from 1. This test comes before MenuItemChoosable so that a missing item and
        // a disabled one give different errors.
        if (n < 1 || n > PopupItemCount(c))
            return Fail(why, "popup " + name + " has no item " + num, kPlatformInputBadAction);
        if (!MenuItemChoosable(c->menu, static_cast<MenuItemIndex>(n)))
            return Fail(why, "item " + std::string(num) + " of popup " + name + " is disabled",
                        kPlatformInputUnreachable);
        // The result of the click isn't passed on: noErr means the click was made, even if a
        // handler took it and the value stayed the same.
        Click(c, kControlMenuPart, n);
        return noErr;
    case kControlKindRadioGroup: {
        Control *button = RadioAt(c, n);
        if (!button)
            return Fail(why, "radio group " + name + " has no button " + num, kPlatformInputBadAction);
        // ControlArgument checked only the group, so the chosen button needs its own test.
        if (!EffectiveVisible(button) || !EffectiveEnabled(button))
            return Fail(why, "button " + std::string(num) + " of radio group " + name + " is disabled",
                        kPlatformInputUnreachable);
        // The click goes to the button itself, so its handlers see it first.
        Click(button, kControlRadioButtonPart, -1);
        return noErr;
    }
    case kControlKindTabs:
        if (n < 1 || static_cast<size_t>(n) > c->tabs.size())
            return Fail(why, "tabs " + name + " have no tab " + num, kPlatformInputBadAction);
        // The range was tested just above, so the index n - 1 is valid; tab 1 is element 0.
        if (!c->tabs[static_cast<size_t>(n) - 1].enabled)
            return Fail(why, "tab " + std::string(num) + " of " + name + " is disabled", kPlatformInputUnreachable);
        Click(c, static_cast<ControlPartCode>(n), n);
        return noErr;
    case kControlKindSlider:
        // Here n is the wanted value, not a position, and it is passed on without a range test.
        Click(c, kControlIndicatorPart, n);
        return noErr;
    case kControlKindLittleArrows:
        // Sets the value directly: no click event is sent and the window isn't brought forward.
        SetValueInternal(c, n, true);
        return noErr;
    default:
        return Fail(why, "control " + name + " cannot be chosen from", kPlatformInputBadAction);
    }
}

OSStatus DoType(Control *c, const std::string &text, bool paste, std::string *why)
{
    if (!IsEditText(c))
        return Fail(why, "control " + Describe(c->controlID.signature, c->controlID.id) + " is not an edit text",
                    kPlatformInputBadAction);
    FocusWindowOf(c);
    // The owner is read after the window was brought forward, since handlers run by that may have
    // removed the control.
    Window *w = c->owner;
    if (!w || c->dead)
        return Fail(why, "the edit text went away", kPlatformInputNoSuchControl);
    // Keys go to whatever has the focus, so the focus must be on this control before the first one
    // is sent.
    SetFocusInternal(w, c, kControlEditTextPart, true);
    std::u16string u = FromUTF8(text);
    if (paste) {
        // The scrap has to be filled before command-v is sent. Whatever was on it is replaced and
        // not restored.
        ScrapPutUnicode(u);
        SendKey(w, 'v', kVK_ANSI_V, cmdKey, u"v");
        return noErr;
    }
    // Typing no text sends one backspace, so the field still receives a key press.
    if (u.empty()) {
        SendKey(w, kBackspaceCharCode, kVK_Delete, 0, std::u16string(1, kBackspaceCharCode));
        return noErr;
    }
    for (size_t i = 0; i < u.size() && !w->dead;) {
        // A surrogate pair must travel in one event. U+1F600 is D83D DE00, so n is 2 and both
        // units go together; a high surrogate at the very end goes alone.
        size_t n = (u[i] >= 0xD800 && u[i] <= 0xDBFF && i + 1 < u.size()) ? 2 : 1;
        std::u16string ch = u.substr(i, n);
        i += n;
        SendKey(w, CharCodeOf(ch), 0, 0, ch);
    }
    return noErr;
}

OSStatus DoBrowser(const std::string &verb, Control *c, const std::string &line, size_t pos, std::string *why)
{
    if (c->kind != kControlKindDataBrowser || !c->browser)
        return Fail(why, "control " + Describe(c->controlID.signature, c->controlID.id) + " is not a data browser",
                    kPlatformInputBadAction);
    // All rows are read before anything is done, so a bad number late in the line leaves the
    // browser and the window order untouched.
    std::vector<DataBrowserItemID> items;
    std::string word;
    SInt32 v;
    while (NextWord(line, &pos, &word)) {
        if (!ParseInt(word, &v) || v <= 0)
            return Fail(why, "bad row number " + word, kPlatformInputBadAction);
        items.push_back(static_cast<DataBrowserItemID>(v));
    }
    // "select" takes any number of rows, even none. The other verbs need exactly one, which is
    // what makes items[0] valid below.
    if (verb != "select" && items.size() != 1)
        return Fail(why, verb + " needs one row", kPlatformInputBadAction);
    FocusWindowOf(c);
    OSStatus status;
    if (verb == "select")
        status = DataBrowserUserSelect(c, items);
    else if (verb == "open")
        status = DataBrowserUserOpen(c, items[0]);
    else
        status = DataBrowserUserToggle(c, items[0], verb == "expand");
    if (status != noErr)
        return Fail(why, "the data browser has no such row", kPlatformInputBadAction);
    return noErr;
}

} /* namespace */

bool WindowReachable(const Window *w)
{
    if (!w || w->dead)
        return false;
    const Window *modal = nullptr;
    // Finds the newest modal window that is still alive; only that one limits what can be reached.
    for (auto it = gModalStack.rbegin(); it != gModalStack.rend(); ++it) {
        if (!(*it)->dead) {
            modal = *it;
            break;
        }
    }
    // With no modal window every live window counts as reachable, even a hidden one, so callers
    // test visible themselves.
    if (!modal)
        return true;
    // The window is compared before the modal one, so the modal window itself is reachable, as are
    // those ahead of it. With the order A, M, B and M modal, A and M give true and B gives false.
    for (const Window *x : gWindowOrder) {
        if (x == w)
            return true;
        if (x == modal)
            return false;
    }
    return false;
}

Window *FrontReachableWindow()
{
    for (Window *w : gWindowOrder)
        if (w->visible && WindowReachable(w))
            return w;
    return nullptr;
}

bool NextAction(std::string *line)
{
    // Goes round again for lines that hold only blanks, so the caller gets either a line with
    // content or false when the source has ended.
    for (;;) {
        if (!gPending.empty()) {
            *line = gPending.front();
            gPending.pop_front();
        } else if (gLineProc) {
            // One byte more than the longest line, for the terminator. The last byte is set again
            // after the call in case the source filled the whole buffer.
            std::vector<char> buffer(kPlatformInputMaxLine + 1, '\0');
            if (!gLineProc(buffer.data(), buffer.size(), gLineRefcon))
                return false;
            buffer.back() = '\0';
            *line = buffer.data();
        } else {
            return false;
        }
        // Only line ends are cut. Trailing spaces stay, because they may be part of text to type.
        while (!line->empty() && (line->back() == '\n' || line->back() == '\r'))
            line->pop_back();
        size_t start = line->find_first_not_of(" \t");
        if (start != std::string::npos)
            return true;
    }
}

// Without an installed error proc the message goes to standard error.
void ReportActionError(const std::string &action, const std::string &message)
{
    if (gErrorProc)
        gErrorProc(action.c_str(), message.c_str(), gErrorRefcon);
    else
        fprintf(stderr, "input: %s: %s\n", action.c_str(), message.c_str());
}

OSStatus PerformAction(const std::string &line, std::string *message)
{
    // Made before any handler can run and kept until the return, so it also covers the
    // DispatchQueued call near the end.
    DispatchGuard guard;
    std::string why;
    OSStatus status = noErr;
    size_t pos = 0;
    std::string verb;
    if (!NextWord(line, &pos, &verb)) {
        status = Fail(&why, "empty action", kPlatformInputBadAction);
    } else if (verb == "click" || verb == "choose" || verb == "check" || verb == "type" || verb == "paste" ||
               verb == "select" || verb == "open" || ((verb == "expand" || verb == "collapse") &&
                                                      line.find_first_not_of(" \t", pos) != std::string::npos)) {
        // "expand" and "collapse" come here only with something after the verb and then mean a
        // browser row. Alone, they act on the front window in a later branch.
        Control *c = ControlArgument(line, &pos, &why, &status);
        if (c) {
            std::string word;
            SInt32 n = 0;
            if (verb == "click") {
                ControlPartCode part = kControlNoPart;
                if (NextWord(line, &pos, &word)) {
                    if (word == "up")
                        part = kControlUpButtonPart;
                    else if (word == "down")
                        part = kControlDownButtonPart;
                    else if (ParseInt(word, &n))
                        part = static_cast<ControlPartCode>(n);
                    else
                        status = Fail(&why, "bad part " + word, kPlatformInputBadAction);
                }
                // Tested only while status is still noErr, so a bad part keeps its own message.
                // The click waits until the whole line has been accepted.
                if (status == noErr && !AtEnd(line, pos))
                    status = Fail(&why, "click takes a control and at most a part", kPlatformInputBadAction);
                if (status == noErr)
                    Click(c, part, -1);
            } else if (verb == "choose") {
                if (!NextWord(line, &pos, &word) || !ParseInt(word, &n) || !AtEnd(line, pos))
                    status = Fail(&why, "expected one number to choose", kPlatformInputBadAction);
                else
                    status = DoChoose(c, n, &why);
            } else if (verb == "check") {
                // A box that already has the wanted value gets no click and the action succeeds,
                // so repeating "check" with 1 doesn't toggle it back.
                if (!NextWord(line, &pos, &word) || !ParseInt(word, &n) || (n != 0 && n != 1) || !AtEnd(line, pos))
                    status = Fail(&why, "expected 0 or 1", kPlatformInputBadAction);
                else if (c->kind != kControlKindCheckBox && c->kind != kControlKindCheckGroupBox)
                    status = Fail(&why, "control is not a check box", kPlatformInputBadAction);
                else if (c->value != n)
                    Click(c, kControlCheckBoxPart, n);
            } else if (verb == "type" || verb == "paste") {
                // Takes the raw rest of the line instead of words, so quotes and inner or trailing
                // blanks are typed as they stand.
                status = DoType(c, RestOfLine(line, pos), verb == "paste", &why);
            } else {
                status = DoBrowser(verb, c, line, pos, &why);
            }
        }
    } else if (verb == "key") {
        std::string spec;
        unsigned char ch = 0;
        UInt32 keyCode = 0, modifiers = 0;
        std::u16string text;
        // Looked up first but reported last: a misspelled key is named as such even when no window
        // is open.
        Window *w = FrontReachableWindow();
        if (!NextWord(line, &pos, &spec) || !ParseKey(spec, &ch, &keyCode, &modifiers, &text))
            status = Fail(&why, "unknown key", kPlatformInputBadAction);
        else if (!AtEnd(line, pos))
            status = Fail(&why, "key takes one key", kPlatformInputBadAction);
        else if (!w)
            status = Fail(&why, "no window to type into", kPlatformInputNoSuchControl);
        else
            SendKey(w, ch, keyCode, modifiers, text);
    } else if (verb == "answer") {
        // Refused whatever follows the verb, as "choosefile" is below, though
        // PlatformInputIsAction recognises both.
        status = Fail(&why, "no alert is up", kPlatformInputNoAlert);
    } else if (verb == "choosefile") {
        status = Fail(&why, "no file chooser is open", kPlatformInputBadAction);
    } else if (verb == "activate" || verb == "collapse" || verb == "expand" || verb == "resize") {
        Window *w = FrontReachableWindow();
        std::string a, b;
        SInt32 width = 0, height = 0;
        if (verb != "resize" && !AtEnd(line, pos)) {
            status = Fail(&why, verb + " takes no argument", kPlatformInputBadAction);
        } else if (!w) {
            status = Fail(&why, "no window", kPlatformInputNoSuchControl);
        } else if (verb == "activate") {
            // Deactivates and then activates, so a window that was already active still goes
            // through both changes. A handler of the first may dispose of the window, hence the
            // test between them.
            ActivateWindow(Ref(w), false);
            if (!w->dead)
                ActivateWindow(Ref(w), true);
        } else if (verb == "resize") {
            // 0x7FFF is 32767, the largest value that survives the casts to short below.
            if (!NextWord(line, &pos, &a) || !NextWord(line, &pos, &b) || !ParseInt(a, &width) ||
                !ParseInt(b, &height) || width < 0 || height < 0 || width > 0x7FFF || height > 0x7FFF ||
                !AtEnd(line, pos)) {
                status = Fail(&why, "expected a width and a height", kPlatformInputBadAction);
            } else {
                // The size change is bracketed by the started and completed events, as in a drag
                // by hand. Each step is skipped once a handler has disposed of the window.
                SendWindowEvent(w, kEventWindowResizeStarted);
                if (!w->dead)
                    SizeWindow(Ref(w), static_cast<short>(width), static_cast<short>(height), true);
                if (!w->dead)
                    SendWindowEvent(w, kEventWindowResizeCompleted);
            }
        } else {
            SendWindowEvent(w, verb == "collapse" ? kEventWindowCollapse : kEventWindowExpand);
        }
    } else {
        status = Fail(&why, "unknown action " + verb, kPlatformInputBadAction);
    }
    // Runs after failed actions too, so events queued by handlers are delivered before the caller
    // goes on. The returned status reflects the action alone, not what these events lead to.
    DispatchQueued();
    if (status != noErr) {
        // A failure is reported here and also returned in the message, so a caller that prints the
        // message as well will show it twice.
        ReportActionError(line, why);
        if (message)
            *message = why;
    }
    return status;
}

} /* namespace ui */

using namespace ui;

void PlatformInputSetLineSource(PlatformInputLineProc proc, void *refcon)
{
    // With a null proc NextAction serves only the pushed actions. The refcon is passed back to the
    // proc unchanged.
    gLineProc = proc;
    gLineRefcon = refcon;
}

OSStatus PlatformInputPush(const char *action)
{
    // Has the same length limit as lines from the line source. The text is copied but not parsed,
    // so a misspelled action is accepted here and fails when performed.
    if (!action || strlen(action) > kPlatformInputMaxLine)
        return paramErr;
    gPending.push_back(action);
    return noErr;
}

void PlatformInputClear(void)
{
    gPending.clear();
}

ItemCount PlatformInputPendingCount(void)
{
    // Counts only pushed actions. Zero doesn't mean the input has ended, since the line source may
    // still supply more.
    return static_cast<ItemCount>(gPending.size());
}

Boolean PlatformInputNext(char *buffer, size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return false;
    std::string line;
    if (!NextAction(&line))
        return false;
    // The action has already left the queue, so one that doesn't fit is cut to the buffer and its
    // tail is lost.
    snprintf(buffer, bufferSize, "%s", line.c_str());
    return true;
}

Boolean PlatformInputIsAction(const char *line)
{
    if (!line)
        return false;
    std::string s(line);
    size_t pos = 0;
    std::string verb;
    // Only the first word is judged: "click" without a control counts as an action here and fails
    // later in PerformAction.
    if (!NextWord(s, &pos, &verb))
        return false;
    for (const char *v : kVerbs)
        if (verb == v)
            return true;
    return false;
}

OSStatus PlatformPerformAction(const char *action, char *message, size_t messageSize)
{
    // Cleared first, so the message is empty on success and also for a null action, which returns
    // paramErr without reporting to the error proc.
    if (message && messageSize > 0)
        message[0] = '\0';
    if (!action)
        return paramErr;
    std::string why;
    OSStatus status = PerformAction(action, &why);
    if (status != noErr && message && messageSize > 0)
        snprintf(message, messageSize, "%s", why.c_str());
    return status;
}

void PlatformInputSetErrorProc(PlatformInputErrorProc proc, void *refcon)
{
    // Passing a null proc brings back the output to standard error.
    gErrorProc = proc;
    gErrorRefcon = refcon;
}

void PlatformDispatchQueuedEvents(void)
{
    DispatchQueued();
}
