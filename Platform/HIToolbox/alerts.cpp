/*
 * alerts.cpp - standard alerts: their window, their modal run with a filter procedure fed by
 * the input source, and the standard filter.
 */
#include "ui_internal.h"

#include <algorithm>
#include <string>

namespace ui {

namespace {

// Builds standard alerts as ordinary windows with text, icon and button controls, and runs them
// modally on lines of scripted input. CreateStandardAlert lays out the window and ties it to a
// Dialog; RunStandardAlert shows it, turns each action line into an EventRecord through
// AlertAction, and passes it to Deliver until a button is hit or input ends. Deliver asks the
// caller's filter first and falls back on StdFilterProc for keys, so both see the same records.
// Buttons are known by item number: 1 default, 2 cancel, 3 other, 4 help. Running an alert also
// disposes it, so a DialogRef serves for one run.
int gAlertDepth = 0;

/* Button n (1-4) of the alert while it exists. */
Control *Button(Dialog *d, long n)
{
    // The range test comes first because n arrives straight from filters and input lines. Item 0,
    // meaning no item, gives nullptr here, and so does a button that the alert was made without.
    if (n < 1 || n > 4 || !d->buttons[n])
        return nullptr;
    return AsControl(Ref(d->buttons[n]));
}

/* Layout of an alert, in pixels. */
constexpr short kAlertWidth = 420;
constexpr short kAlertMargin = 20;
constexpr short kAlertIconSize = 64;
constexpr short kAlertTextLeft = 100;
constexpr short kAlertButtonHeight = 20;
constexpr short kAlertButtonGap = 12;
constexpr short kAlertMinButtonWidth = 69;
constexpr short kAlertHelpSize = 21;

const char16_t *const kDefaultTexts[] = {u"OK", u"Cancel", u"Don't Save"};

bool IsDefaultText(CFStringRef s)
{
    // Compares the pointer, not the characters: the constant is a marker for "use the standard
    // text of this slot". Callers test for it before they convert the string with FromCF.
    return s == kAlertDefaultOKText;
}

// Adds wrapped static text and hands back its lower edge in bottom, from which the caller places
// what comes below. The lines are measured at the size of the same theme font that is set on the
// control, so the height fits what is shown. The width is 420 - 100 - 20 = 300 pixels.
Control *AddText(Window *w, const std::u16string &text, short top, ThemeFontID font, SInt32 id, short *bottom)
{
    SInt16 size = PlatformThemeFontSize(font);
    short width = kAlertWidth - kAlertTextLeft - kAlertMargin;
    std::vector<std::u16string> lines = WrapText(text, size, width);
    Rect r = {top, kAlertTextLeft, static_cast<short>(top + LineHeight(size) * static_cast<short>(lines.size())),
              static_cast<short>(kAlertTextLeft + width)};
    Control *c = NewControl(w, kControlKindStaticText, &r);
    c->text = text;
    SetControlIDInternal(c, PLATFORM_FOURCC('a', 'l', 'r', 't'), id);
    ControlFontStyleRec style = {};
    style.flags = kControlUseThemeFontIDMask;
    style.font = font;
    SetControlFontStyle(Ref(c), &style);
    *bottom = r.bottom;
    return c;
}

// Places a button by its right edge and returns its left edge, so a row can be built from right to
// left. The control ID is the item number, which is why "click alrt 2" can be treated as "answer
// 2".
Control *AddButton(Window *w, const std::u16string &title, SInt32 item, short right, short top, short *left)
{
    // 14 pixels of padding on each side, but never narrower than 69: a title 30 wide gives 58 and
    // so 69, one 60 wide gives 88.
    short width = static_cast<short>(std::max<SInt32>(kAlertMinButtonWidth, TextWidth(title, 13) + 28));
    Rect r = {top, static_cast<short>(right - width), static_cast<short>(top + kAlertButtonHeight), right};
    Control *c = NewControl(w, kControlKindPushButton, &r);
    c->title = title;
    SetControlIDInternal(c, PLATFORM_FOURCC('a', 'l', 'r', 't'), item);
    *left = r.left;
    return c;
}

EventRecord MakeRecord(EventKind what)
{
    EventRecord e = {};
    e.what = what;
    e.when = TickCount();
    return e;
}

/* Gives one event to the filter, then to the standard handling; true when the alert ends. */
bool Deliver(Dialog *d, ModalFilterUPP filter, EventRecord *event, SInt16 clicked, DialogItemIndex *item)
{
    // The filter starts with the clicked button as its hit, so it can accept, replace or swallow
    // the click. For keys and activation clicked is 0.
    DialogItemIndex hit = clicked;
    if (filter && filter(Ref(d), event, &hit)) {
        // Once the filter claims the event, only its hit counts: an existing button ends the
        // alert, while 0 or a missing button means the event is used up and the alert stays.
        if (Button(d, hit)) {
            *item = hit;
            return true;
        }
        return false;
    }
    // The filter may have disposed the alert. Ending here leaves item as the caller set it, and
    // RunStandardAlert starts it at 0.
    if (d->dead)
        return true;
    if (event->what == mouseDown && clicked > 0) {
        *item = clicked;
        return true;
    }
    if (event->what == keyDown || event->what == autoKey) {
        // Reached with no filter, or when the filter declined the key, so Return and Escape work
        // without the filter having to call the standard one.
        DialogItemIndex std = 0;
        if (StdFilterProc(Ref(d), event, &std) && std > 0) {
            *item = std;
            return true;
        }
    }
    return false;
}

/* Runs one action line in the alert; true when the alert ends. */
bool AlertAction(Dialog *d, ModalFilterUPP filter, const std::string &line, DialogItemIndex *item)
{
    size_t space = line.find_first_of(" \t");
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
        rest.erase(0, 1);
    SInt32 n = 0;
    // A click on one of the alert's own controls becomes an answer: "click 'alrt' 2" leaves verb
    // "answer" and rest "2". Any other signature falls through to the error at the end.
    if (verb == "click" && (rest.compare(0, 5, "alrt ") == 0 || rest.compare(0, 7, "'alrt' ") == 0)) {
        verb = "answer";
        rest = rest.substr(rest.find(' ') + 1);
    }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    if (verb == "answer") {
        char *end = nullptr;
        n = static_cast<SInt32>(strtol(rest.c_str(), &end, 10));
        // The whole argument must be a number: "2x" stops before the end and an empty argument has
        // no digits, so both are reported as having no such button.
        Control *button = end != rest.c_str() && *end == '\0' ? Button(d, n) : nullptr;
        if (!button || !button->visible || !d->window) {
            ReportActionError(line, "the alert has no button " + rest);
            return false;
        }
        EventRecord e = MakeRecord(mouseDown);
        Rect &b = button->bounds;
        // Control bounds are relative to the window's content, while an event's position is
        // global. A button from 331 to 400 in a window whose content starts at 510 is hit at 365 +
        // 510 = 875.
        e.where.h = static_cast<short>((b.left + b.right) / 2 + d->window->content.left);
        e.where.v = static_cast<short>((b.top + b.bottom) / 2 + d->window->content.top);
        // The click is not final yet: the filter still sees it and may keep the alert open.
        return Deliver(d, filter, &e, static_cast<SInt16>(n), item);
    }
    if (verb == "key") {
        std::string spec = rest;
        UInt32 modifiers = 0;
        // Strips one prefix a pass, so cmd- and shift- may come in either order. The size tests
        // need a character after the prefix; "cmd--" is thus Command with the minus key.
        for (bool again = true; again;) {
            again = false;
            if (spec.compare(0, 4, "cmd-") == 0 && spec.size() > 4) {
                modifiers |= cmdKey;
                spec = spec.substr(4);
                again = true;
            } else if (spec.compare(0, 6, "shift-") == 0 && spec.size() > 6) {
                modifiers |= shiftKey;
                spec = spec.substr(6);
                again = true;
            }
        }
        unsigned char ch = 0;
        UInt32 code = 0;
        if (spec == "return")
            ch = kReturnCharCode, code = kVK_Return;
        else if (spec == "enter")
            ch = kEnterCharCode, code = kVK_ANSI_KeypadEnter;
        else if (spec == "escape")
            ch = kEscapeCharCode, code = kVK_Escape;
        else if (spec == "space")
            ch = kSpaceCharCode, code = kVK_Space;
        else if (spec == "tab")
            ch = kTabCharCode, code = kVK_Tab;
        else if (spec.size() == 1)
            ch = static_cast<unsigned char>(spec[0]), code = spec == "." ? kVK_ANSI_Period : 0;
        else {
            ReportActionError(line, "unknown key");
            return false;
        }
        EventRecord e = MakeRecord(keyDown);
        // The classic key message: character in the low byte, virtual key code in the next.
        // Return, 0x0D with code 0x24, gives 0x240D; StdFilterProc masks out the low byte again.
        e.message = ch | (code << 8);
        e.modifiers = static_cast<EventModifiers>(modifiers);
        return Deliver(d, filter, &e, 0, item);
    }
    if (verb == "activate") {
        if (!rest.empty()) {
            ReportActionError(line, "activate takes no argument");
            return false;
        }
        EventRecord e = MakeRecord(activateEvt);
        e.message = reinterpret_cast<unsigned long>(d->window);
        e.modifiers = 0;
        // The first record, without activeFlag, tells the filter of the deactivation. If that ends
        // or disposes the alert, the activation must not follow.
        if (Deliver(d, filter, &e, 0, item) || d->dead)
            return true;
        e.modifiers = activeFlag;
        return Deliver(d, filter, &e, 0, item);
    }
    // Actions aimed at other controls or windows are refused while the alert is up; the result is
    // false, so the run goes on with the next line.
    ReportActionError(line, "an alert is up: answer it, press a key or activate it");
    return false;
}

} /* namespace */

// A depth rather than a flag, since a filter can run another alert: when the inner one ends, the
// count falls from 2 to 1 and the outer still counts as running.
bool AlertRunning()
{
    return gAlertDepth > 0;
}

} /* namespace ui */

using namespace ui;

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamPtr param, UInt32 version)
{
    if (!param || version != kStdCFStringAlertVersionOne)
        return paramErr;
    *param = AlertStdCFStringAlertParamRec();
    param->version = kStdCFStringAlertVersionOne;
    param->movable = false;
    param->helpButton = false;
    param->defaultText = kAlertDefaultOKText;
    param->cancelText = nullptr;
    param->otherText = nullptr;
    param->defaultButton = kAlertStdAlertOKButton;
    param->cancelButton = 0;
    param->position = kWindowDefaultPosition;
    param->flags = 0;
    return noErr;
}

// Makes the alert with its buttons and default and cancel items, but leaves showing it to
// RunStandardAlert. A NULL param means the standard parameters, a single OK button. On success the
// caller holds the dialog until it is run or disposed.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec *param, DialogRef *outAlert)
{
    if (!outAlert)
        return paramErr;
    *outAlert = nullptr;
    AlertStdCFStringAlertParamRec p;
    if (param)
        p = *param;
    else
        GetStandardAlertDefaultParams(&p, kStdCFStringAlertVersionOne);

    // The height of 200 is provisional; SizeWindow sets the real one when the text and buttons are
    // placed. Rect fields run top, left, bottom, right.
    Rect content = {0, 0, 200, kAlertWidth};
    Window *w = NewWindow(p.movable ? kMovableAlertWindowClass : kAlertWindowClass, 0, content);
    Dialog *d = new Dialog;
    d->window = w;
    d->type = alertType;
    w->dialog = d;
    RegisterDialog(d);

    ControlButtonContentInfo icon = {};
    OSType iconType = alertType == kAlertStopAlert ? kAlertStopIcon
                      : alertType == kAlertNoteAlert ? kAlertNoteIcon
                                                     : kAlertCautionIcon;
    // A plain alert asks for no icon, and a failed lookup just leaves the space empty: the text
    // starts at 100 either way.
    if (alertType != kAlertPlainAlert && GetIconRef(kOnSystemDisk, kSystemIconsCreator, iconType, &icon.u.iconRef) == noErr) {
        icon.contentType = kControlContentIconRef;
        Rect r = {kAlertMargin, 24, static_cast<short>(kAlertMargin + kAlertIconSize),
                  static_cast<short>(24 + kAlertIconSize)};
        Control *c = NewControl(w, kControlKindIcon, &r);
        SetControlIDInternal(c, PLATFORM_FOURCC('a', 'l', 'r', 't'), 0);
        c->content = icon; /* the control takes over the reference */
    }
    short bottom = kAlertMargin;
    AddText(w, FromCF(error), kAlertMargin, kThemeEmphasizedSystemFont, 10, &bottom);
    if (explanation) {
        short top = static_cast<short>(bottom + 8);
        AddText(w, FromCF(explanation), top, kThemeSmallSystemFont, 11, &bottom);
    }
    // The buttons clear both the text and the icon area, which ends at 84. With short text they
    // start at 84 + 20 = 104, and the window becomes 104 + 20 + 20 = 144 high.
    short buttonsTop = static_cast<short>(std::max<short>(bottom, kAlertMargin + kAlertIconSize) + kAlertMargin);
    short right = kAlertWidth - kAlertMargin;
    short left = right;
    // Button 1 is made in every case, a NULL text giving "OK"; the choice of default item below
    // relies on it. For the cancel and other buttons NULL means no button.
    d->buttons[1] = AddButton(w, IsDefaultText(p.defaultText) || !p.defaultText ? kDefaultTexts[0] : FromCF(p.defaultText),
                              1, right, buttonsTop, &left);
    if (p.cancelText)
        d->buttons[2] = AddButton(w, IsDefaultText(p.cancelText) ? kDefaultTexts[1] : FromCF(p.cancelText), 2,
                                  static_cast<short>(left - kAlertButtonGap), buttonsTop, &left);
    short otherLeft = kAlertTextLeft;
    if (p.helpButton) {
        Rect r = {buttonsTop, kAlertMargin, static_cast<short>(buttonsTop + kAlertHelpSize),
                  static_cast<short>(kAlertMargin + kAlertHelpSize)};
        d->buttons[4] = NewControl(w, kControlKindRoundButton, &r);
        SetControlIDInternal(d->buttons[4], PLATFORM_FOURCC('a', 'l', 'r', 't'), 4);
        d->buttons[4]->title.assign(1, u'?');
    }
    if (p.otherText) {
        std::u16string title = IsDefaultText(p.otherText) ? kDefaultTexts[2] : FromCF(p.otherText);
        // The third button stands at the left, starting at 100, but AddButton takes a right edge.
        // Its width is therefore worked out here by the same formula; the two must stay alike or
        // the button shifts.
        short width = static_cast<short>(std::max<SInt32>(kAlertMinButtonWidth, TextWidth(title, 13) + 28));
        short unused;
        d->buttons[3] = AddButton(w, title, 3, static_cast<short>(otherLeft + width), buttonsTop, &unused);
    }
    // A requested item counts only if its button was made. The default then falls back to 1, the
    // cancel item to 0, which leaves Escape without effect: cancelButton 2 without a cancelText
    // gives 0.
    d->defaultItem = p.defaultButton >= 1 && p.defaultButton <= 3 && d->buttons[p.defaultButton] ? p.defaultButton : 1;
    d->cancelItem = p.cancelButton >= 1 && p.cancelButton <= 3 && d->buttons[p.cancelButton] ? p.cancelButton : 0;
    w->defaultButton = d->buttons[d->defaultItem];
    w->cancelButton = d->cancelItem ? d->buttons[d->cancelItem] : nullptr;
    SizeWindow(Ref(w), kAlertWidth, static_cast<short>(buttonsTop + kAlertButtonHeight + kAlertMargin), false);
    RepositionWindow(Ref(w), nullptr, kWindowAlertPositionOnMainScreen);
    *outAlert = Ref(d);
    return noErr;
}

ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr userRoutine)
{
    // A UPP is the plain function pointer here, so nothing is allocated and disposing one has
    // nothing to free.
    return userRoutine;
}

void DisposeModalFilterUPP(ModalFilterUPP)
{
}

Boolean InvokeModalFilterUPP(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit,
                             ModalFilterUPP userUPP)
{
    return userUPP ? userUPP(theDialog, theEvent, itemHit) : false;
}

OSErr GetStdFilterProc(ModalFilterUPP *theProc)
{
    if (!theProc)
        return paramErr;
    *theProc = StdFilterProc;
    return noErr;
}

// Maps Return and Enter to the default item, Escape and Command-period to the cancel item. It
// returns false and leaves itemHit alone for other events, or when the item concerned is 0.
// Filters can obtain it through GetStdFilterProc and call it themselves.
Boolean StdFilterProc(DialogRef theDialog, EventRecord *theEvent, DialogItemIndex *itemHit)
{
    Dialog *d = AsDialog(theDialog);
    if (!d || !theEvent || !itemHit)
        return false;
    if (theEvent->what != keyDown && theEvent->what != autoKey)
        return false;
    unsigned char ch = static_cast<unsigned char>(theEvent->message & charCodeMask);
    if ((ch == kReturnCharCode || ch == kEnterCharCode) && d->defaultItem > 0) {
        *itemHit = d->defaultItem;
        return true;
    }
    if ((ch == kEscapeCharCode || ((theEvent->modifiers & cmdKey) && ch == '.')) && d->cancelItem > 0) {
        *itemHit = d->cancelItem;
        return true;
    }
    return false;
}

// Runs the alert until a button is hit, the alert is disposed from within, or input ends, then
// disposes it; inAlert must not be used afterwards. The item is 0 on failure.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc, DialogItemIndex *outItemHit)
{
    Dialog *d = AsDialog(inAlert);
    if (outItemHit)
        *outItemHit = 0;
    if (!d)
        return paramErr;
    if (!d->window)
        return paramErr;
    DispatchGuard guard;
    ++gAlertDepth;
    Window *w = d->window;
    // Pushed before the window is shown, so the alert is already the innermost modal window when
    // the showing and activation events go out.
    gModalStack.push_back(w);
    ShowWindow(Ref(w));
    SelectWindow(Ref(w));
    DialogItemIndex item = 0;
    bool done = false;
    if (!d->dead && !w->dead) {
        // The filter gets an activation before any input, a chance to adjust the alert. If it
        // names a button now, the loop never runs.
        EventRecord e = MakeRecord(activateEvt);
        e.message = reinterpret_cast<unsigned long>(w);
        e.modifiers = activeFlag;
        done = Deliver(d, filterProc, &e, 0, &item);
    }
    std::string line;
    while (!done && !d->dead && !w->dead) {
        // Events posted by the previous action are delivered before the next line is taken. Their
        // handlers may dispose the alert.
        DispatchQueued();
        if (!NextAction(&line)) {
            // With input at an end nobody can answer, so the alert closes as if cancelled, or with
            // the default item when it has no cancel item, instead of waiting for ever.
            item = d->cancelItem > 0 ? d->cancelItem : d->defaultItem;
            break;
        }
        done = AlertAction(d, filterProc, line, &item);
    }
    // Removes this window by value rather than popping the top, so other entries stay whatever
    // their order. It must happen before DisposeDialog destroys the window, or the stack would
    // keep a stale pointer.
    gModalStack.erase(std::remove(gModalStack.begin(), gModalStack.end(), w), gModalStack.end());
    --gAlertDepth;
    if (outItemHit)
        *outItemHit = item;
    DisposeDialog(inAlert);
    return noErr;
}

WindowRef GetDialogWindow(DialogRef dialog)
{
    Dialog *d = AsDialog(dialog);
    return d && d->window && !d->window->dead ? Ref(d->window) : nullptr;
}

DialogRef GetDialogFromWindow(WindowRef window)
{
    Window *w = AsWindow(window);
    return w && w->dialog ? Ref(w->dialog) : nullptr;
}

void DisposeDialog(DialogRef theDialog)
{
    Dialog *d = AsDialog(theDialog);
    if (!d)
        return;
    Window *w = d->window;
    // Both links are cut before the window is destroyed, so code that runs during its destruction
    // cannot reach the dialog through the window or the reverse.
    d->window = nullptr;
    if (w) {
        w->dialog = nullptr;
        DestroyWindow(w);
    }
    Bury(d);
}

// Only the buttons, items 1 to 4, can be had this way; the texts and the icon have no item number.
// An invalid dialog also gives errItemNotControl, and outControl is then nullptr.
OSErr GetDialogItemAsControl(DialogRef inDialog, DialogItemIndex inItemNo, ControlRef *outControl)
{
    Dialog *d = AsDialog(inDialog);
    if (!outControl)
        return paramErr;
    *outControl = nullptr;
    Control *button = d ? Button(d, inItemNo) : nullptr;
    if (!button)
        return errItemNotControl;
    *outControl = Ref(button);
    return noErr;
}

DialogItemIndex GetDialogDefaultItem(DialogRef dialog)
{
    Dialog *d = AsDialog(dialog);
    return d ? d->defaultItem : 0;
}

DialogItemIndex GetDialogCancelItem(DialogRef dialog)
{
    Dialog *d = AsDialog(dialog);
    return d ? d->cancelItem : 0;
}

// Changes the item that StdFilterProc reports and the window's default button together, so both
// ways of pressing Return agree. 0 clears both, and 4, the help button, is allowed here though not
// in the creation parameters.
OSErr SetDialogDefaultItem(DialogRef theDialog, DialogItemIndex newItem)
{
    Dialog *d = AsDialog(theDialog);
    if (!d || newItem < 0 || newItem > 4)
        return paramErr;
    d->defaultItem = newItem;
    if (d->window)
        d->window->defaultButton = Button(d, newItem);
    return noErr;
}

// Same rules for the cancel item. RunStandardAlert reads it when input runs out, so a change made
// by a filter during the run takes effect there too.
OSErr SetDialogCancelItem(DialogRef theDialog, DialogItemIndex newItem)
{
    Dialog *d = AsDialog(theDialog);
    if (!d || newItem < 0 || newItem > 4)
        return paramErr;
    d->cancelItem = newItem;
    if (d->window)
        d->window->cancelButton = Button(d, newItem);
    return noErr;
}
