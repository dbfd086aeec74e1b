/*
 * describe.cpp - the host's view of the user interface: the windows from front to back, the
 * state of each control, what it shows as text, and a whole window as text.
 */
#include "ui_internal.h"

#include <cstdio>
#include <string>

namespace ui {

namespace {

// Stands in for one grapheme of a password, so the real text stays out of descriptions and copied
// text.
const char16_t kBullet = u'\u2022';

// Picks the text a user would see for the control's kind. Edit and static text give their own
// text, popups and tabs look theirs up by value, and the remaining kinds fall back to the title. A
// password field yields one bullet per grapheme, counted as one less than the number of breaks, so
// three breaks give two bullets.
std::u16string ShownText(Control *c)
{
    switch (c->kind) {
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        if (c->password)
            return std::u16string(GraphemeBreaks(c->text).size() - 1, kBullet);
        return c->text;
    case kControlKindStaticText:
        return c->text;
    case kControlKindPopupButton:
    case kControlKindPopupGroupBox:
        // The value is a 1-based item number: value 2 shows items[1], while 0 or a number past the
        // last item gives an empty string.
        if (c->menu && c->value >= 1 && static_cast<size_t>(c->value) <= c->menu->items.size())
            return c->menu->items[static_cast<size_t>(c->value) - 1].text;
        return std::u16string();
    case kControlKindTabs:
        if (c->value >= 1 && static_cast<size_t>(c->value) <= c->tabs.size())
            return c->tabs[static_cast<size_t>(c->value) - 1].title;
        return std::u16string();
    default:
        return c->title;
    }
}

// Escapes quotes, backslashes and newlines so that text with line breaks still fits on one output
// line; a"b comes out as "a\"b". Going byte by byte is sound in UTF-8, because the bytes of a
// multibyte character are all 0x80 or above and cannot match these ASCII characters.
std::string Quoted(const std::u16string &text)
{
    std::string s = ToUTF8(text);
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

const char *ClassName(WindowClass c)
{
    switch (c) {
    case kAlertWindowClass:
        return "alert";
    case kMovableAlertWindowClass:
        return "movableAlert";
    case kModalWindowClass:
        return "modal";
    case kMovableModalWindowClass:
        return "movableModal";
    case kFloatingWindowClass:
        return "floating";
    case kDocumentWindowClass:
        return "document";
    case kUtilityWindowClass:
        return "utility";
    case kSheetWindowClass:
        return "sheet";
    case kPlainWindowClass:
        return "plain";
    default:
        return "window";
    }
}

// Appends one line for the control, then its browser rows, then its children one level deeper, so
// the text reads as an indented tree in depth-first order.
void DescribeControl(Control *c, int depth, std::string *out)
{
    Window *w = c->owner;
    char buf[160];
    std::string sig = c->controlID.signature ? FourCC(c->controlID.signature) : std::string();
    // The "%*s" with an empty string produces the indent: depth 2 gives four spaces. snprintf cuts
    // off whatever does not fit in buf.
    snprintf(buf, sizeof buf, "%*s%s '%s' %d value=%d", depth * 2, "", FourCC(c->kind).c_str(), sig.c_str(),
             static_cast<int>(c->controlID.id), static_cast<int>(c->value));
    std::string line = buf;
    if (c->minimum != 0 || c->maximum != 0) {
        snprintf(buf, sizeof buf, " range=%d..%d", static_cast<int>(c->minimum), static_cast<int>(c->maximum));
        line += buf;
    }
    // A bare word means the control's own flag is off. The word in parentheses means the flag is
    // on but the effective state is still off; "hidden" below follows the same scheme.
    if (!c->enabled)
        line += " disabled";
    else if (!EffectiveEnabled(c))
        line += " (disabled)";
    if (!c->visible)
        line += " hidden";
    else if (!EffectiveVisible(c))
        line += " (hidden)";
    if (!c->active)
        line += " inactive";
    if (w && w->defaultButton == c)
        line += " default";
    if (w && w->cancelButton == c)
        line += " cancel";
    if (w && w->focus == c)
        line += " focus";
    if (c->password)
        line += " secret";
    if (c->commandID != 0)
        line += " command='" + FourCC(c->commandID) + "'";
    std::u16string text = ShownText(c);
    // Edit and static text print even an empty string, as "", so that a blank field can be told
    // from a control without text.
    if (!text.empty() || IsEditText(c) || c->kind == kControlKindStaticText)
        line += " " + Quoted(text);
    // A star marks the item whose 1-based number equals the value, and parentheses mark one that
    // cannot be chosen: value 2 with items Red and Blue gives items=[Red, *Blue]. Separators print
    // as "-" but still count in the numbering.
    if (c->menu) {
        line += " items=[";
        for (size_t i = 0; i < c->menu->items.size(); ++i) {
            const MenuItem &item = c->menu->items[i];
            if (i > 0)
                line += ", ";
            if (MenuItemIsSeparator(item)) {
                line += "-";
                continue;
            }
            bool enabled = MenuItemChoosable(c->menu, static_cast<MenuItemIndex>(i + 1));
            std::string t = (static_cast<SInt32>(i + 1) == c->value ? "*" : "") + ToUTF8(item.text);
            line += enabled ? t : "(" + t + ")";
        }
        line += "]";
    }
    if (!c->tabs.empty()) {
        line += " tabs=[";
        for (size_t i = 0; i < c->tabs.size(); ++i) {
            if (i > 0)
                line += ", ";
            std::string t = ToUTF8(c->tabs[i].title);
            line += c->tabs[i].enabled ? t : "(" + t + ")";
        }
        line += "]";
    }
    *out += line + "\n";
    if (c->browser) {
        for (const std::string &row : DataBrowserRowTexts(c))
            *out += std::string(static_cast<size_t>(depth + 1) * 2, ' ') + "row " + row + "\n";
    }
    // Walks a copy, so a change to c->children during the recursion cannot invalidate the
    // iterators.
    std::vector<Control *> children = c->children;
    for (Control *child : children)
        if (!child->dead)
            DescribeControl(child, depth + 1, out);
}

} /* namespace */

} /* namespace ui */

using namespace ui;

ItemCount PlatformWindowCount(void)
{
    return static_cast<ItemCount>(gWindowOrder.size());
}

// Index 0 is the frontmost window; an index past the end gives null.
WindowRef PlatformWindowAtIndex(ItemCount index)
{
    return index < gWindowOrder.size() ? Ref(gWindowOrder[index]) : nullptr;
}

// Hands out the window's own reference without retaining it, so the caller must not release it.
CFStringRef PlatformWindowGetNibName(WindowRef window)
{
    Window *w = AsWindow(window);
    return w ? w->nibName : nullptr;
}

// Searches from the most recently pushed entry down, passing over windows that are dead but still
// on the stack.
WindowRef PlatformModalWindow(void)
{
    for (auto it = gModalStack.rbegin(); it != gModalStack.rend(); ++it)
        if (!(*it)->dead)
            return Ref(*it);
    return nullptr;
}

// Returns the first match from front to back, so when two windows hold the same signature and id,
// the front one wins. Hidden or unreachable windows are passed over.
ControlRef PlatformFindControl(OSType signature, SInt32 id)
{
    for (Window *w : gWindowOrder) {
        if (!w->visible || !WindowReachable(w))
            continue;
        if (Control *c = FindByID(w->root, signature, id))
            return Ref(c);
    }
    return nullptr;
}

// Reports effective visible, enabled and active states, unlike the window text, which tells own
// and inherited states apart. On failure info is left untouched.
OSStatus PlatformGetControlInfo(ControlRef control, PlatformControlInfo *info)
{
    Control *c = AsControl(control);
    if (!c || !info)
        return errUnknownControl;
    *info = PlatformControlInfo();
    info->kind = c->kind;
    info->controlID = c->controlID;
    info->value = c->value;
    info->minimum = c->minimum;
    info->maximum = c->maximum;
    info->visible = EffectiveVisible(c);
    info->enabled = EffectiveEnabled(c);
    info->active = EffectiveActive(c);
    Window *w = c->owner;
    info->focused = w && w->focus == c;
    info->isDefault = w && w->defaultButton == c;
    info->isCancel = w && w->cancelButton == c;
    info->secure = c->password;
    info->bounds = c->bounds;
    info->commandID = c->commandID;
    info->drawCount = c->drawCount;
    info->subControlCount = static_cast<UInt16>(c->children.size());
    return noErr;
}

// A password field gives bullets here too, since the text comes from ShownText.
CFStringRef PlatformCopyControlText(ControlRef control)
{
    Control *c = AsControl(control);
    if (!c)
        return nullptr;
    return ToCF(ShownText(c));
}

// Builds a header line and then the control tree. A visible, inactive document window titled Find,
// without a nib name and 300 by 100 in size, starts as: window (document) "Find" 300x100 visible.
CFStringRef PlatformCopyWindowDescription(WindowRef window)
{
    Window *w = AsWindow(window);
    if (!w)
        return nullptr;
    std::string out = "window";
    if (w->nibName)
        out += " " + ToUTF8(FromCF(w->nibName));
    out += std::string(" (") + ClassName(w->windowClass) + ") " + Quoted(w->title);
    char buf[96];
    snprintf(buf, sizeof buf, " %dx%d", w->content.right - w->content.left, w->content.bottom - w->content.top);
    out += buf;
    out += w->visible ? " visible" : " hidden";
    if (w->active)
        out += " active";
    if (w->collapsed)
        out += " collapsed";
    if (w->modality != kWindowModalityNone)
        out += " modal";
    out += "\n";
    if (w->root) {
        // The root control gets no line of its own; its children start at depth 1.
        std::vector<Control *> children = w->root->children;
        for (Control *child : children)
            if (!child->dead)
                DescribeControl(child, 1, &out);
    }
    return CFStringCreateWithCString(kCFAllocatorDefault, out.c_str(), kCFStringEncodingUTF8);
}

void PlatformUIReset(void)
{
    DispatchGuard guard;
    while (!gWindowOrder.empty()) {
        Window *w = gWindowOrder.front();
        // A window that belongs to a dialog is torn down through the dialog, not by itself.
        if (w->dialog) {
            DisposeDialog(Ref(w->dialog));
        } else {
            DestroyWindow(w);
        }
        // Drops the entry if the teardown left it in front; otherwise the loop would meet the same
        // window again. The pointer is compared but not dereferenced, as the window may be gone.
        if (!gWindowOrder.empty() && gWindowOrder.front() == w)
            gWindowOrder.erase(gWindowOrder.begin());
    }
    gModalStack.clear();
    // Application handlers hang on a target that outlives the windows, so they need their own
    // removal.
    RemoveTargetHandlers(ApplicationTarget());
    PlatformInputClear();
    ClearQueue();
    ScrapClear();
    InitCursor();
}
