/*
 * ui_internal.h - the records behind windows, controls, menus, events and handlers, shared by
 * the user-interface stand-in's source files. Not for use outside Platform/HIToolbox.
 *
 * Every window, control and menu starts with its event target, so that an EventTargetRef is
 * the address of that member. Live objects are kept in sets, and every public call checks its
 * argument against them. Objects disposed while an event is being dispatched (or a modal loop
 * runs) are only marked dead and are freed when the outermost dispatch is over, so that the
 * code that is still running on them never touches freed memory.
 */
#ifndef PLATFORM_HITOOLBOX_UI_INTERNAL_H
#define PLATFORM_HITOOLBOX_UI_INTERNAL_H

#include <HIToolbox/HIToolbox.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

struct Window;
struct Control;
struct Menu;
struct DataBrowser;
struct Dialog;

enum class TargetKind { Application, Window, Control, Menu, Dispatcher };

struct Handler;

struct Target {
    TargetKind kind = TargetKind::Application;
    void *owner = nullptr;
    std::vector<Handler *> handlers; /* in install order */
};

struct Handler {
    Target *target = nullptr;
    EventHandlerUPP proc = nullptr;
    void *userData = nullptr;
    std::vector<EventTypeSpec> types;
    bool dead = false;
};

struct Property {
    OSType creator = 0;
    OSType tag = 0;
    std::vector<uint8_t> data;
};

struct EventParam {
    EventParamName name = 0;
    EventParamType type = 0;
    std::vector<uint8_t> data;
};

struct Event {
    UInt32 eventClass = 0;
    UInt32 kind = 0;
    EventTime when = 0;
    EventAttributes attributes = 0;
    ItemCount retainCount = 1;
    std::vector<EventParam> params;
};

struct Port {
    Window *window = nullptr;
};

struct Window {
    Target target;
    WindowClass windowClass = kDocumentWindowClass;
    WindowAttributes attributes = 0;
    Rect content = {0, 0, 0, 0}; /* global */
    std::u16string title;
    bool visible = false;
    bool collapsed = false;
    bool active = false;
    bool hilited = false;
    SRefCon refCon = 0;
    std::vector<Property> properties;
    Control *root = nullptr;
    Control *focus = nullptr;
    Control *defaultButton = nullptr;
    Control *cancelButton = nullptr;
    CFStringRef nibName = nullptr; /* owned */
    WindowModality modality = kWindowModalityNone;
    Port port;
    cairo_surface_t *backing = nullptr;
    Dialog *dialog = nullptr; /* set for alerts */
    bool dead = false;
    /* ControlID -> first control of the tree in search order, valid while idIndexGeneration
     * equals gControlTreeGeneration. */
    std::unordered_map<uint64_t, Control *> idIndex;
    uint64_t idIndexGeneration = 0;
};

struct Tab {
    std::u16string title;
    bool enabled = true;
};

struct Column {
    DataBrowserPropertyID property = 0;
    DataBrowserPropertyType type = kDataBrowserTextType;
    std::u16string title;
    UInt16 width = 100;
};

struct Control {
    Target target;
    OSType kind = kControlKindUserPane;
    ControlID controlID = {0, 0};
    Window *owner = nullptr;
    Control *parent = nullptr;
    std::vector<Control *> children;
    Rect bounds = {0, 0, 0, 0};
    SInt32 value = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    SInt32 viewSize = 0;
    bool visible = true;
    bool enabled = true;
    bool active = true;
    UInt16 hilite = 0;
    std::u16string title;
    std::u16string text;
    UInt16 selStart = 0;
    UInt16 selEnd = 0;
    bool password = false;
    bool singleLine = false;
    bool locked = false;
    UInt32 charLimit = 0;
    ControlKeyFilterUPP keyFilter = nullptr;
    ControlEditTextValidationUPP validation = nullptr;
    EditUnicodePostUpdateUPP postUpdate = nullptr;
    ControlKeyScriptBehavior keyScript = kControlKeyScriptBehaviorAllowAnyScript;
    ControlFontStyleRec font = {};
    bool hasFont = false;
    SInt16 just = teFlushDefault;
    bool multiline = true;
    TruncCode trunc = -1;
    SRefCon refCon = 0;
    UInt32 commandID = 0;
    ControlActionUPP action = nullptr;
    std::vector<Property> properties;
    Menu *menu = nullptr;      /* popups; retained */
    SInt16 menuID = 0;
    std::vector<Tab> tabs;
    ControlButtonContentInfo content = {}; /* icon or image retained */
    std::string picturePath;   /* picture from a nib */
    CGImageRef pictureImage = nullptr; /* decoded lazily, owned */
    IconTransformType transform = kTransformNone;
    bool hasHelp = false;
    HMHelpContentRec help = {}; /* strings retained */
    bool indeterminate = false;
    bool primary = true;
    DataBrowser *browser = nullptr;
    UInt32 drawCount = 0;
    bool drawing = false; /* a draw event is under way (no re-entrant drawing) */
    bool dead = false;
};

struct MenuItem {
    std::u16string text;
    bool enabled = true;
    MenuItemAttributes attributes = 0;
    MenuCommand commandID = 0;
    CharParameter mark = noMark;
    URefCon refCon = 0;
};

struct Menu {
    Target target;
    MenuID menuID = 0;
    MenuAttributes attributes = 0;
    std::u16string title;
    std::vector<MenuItem> items;
    bool enabled = true;
    ItemCount retainCount = 1;
    bool dead = false;
};

struct AlertButton {
    std::u16string title;
    Control *control = nullptr;
};

struct Dialog {
    Window *window = nullptr;
    AlertType type = kAlertCautionAlert;
    SInt16 defaultItem = 1;
    SInt16 cancelItem = 0;
    Control *buttons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr}; /* items 1-4 */
    bool dead = false;
};

/* ---- object table (objects.cpp) ------------------------------------------------------- */

Window *AsWindow(WindowRef window);      /* NULL unless live and not dead */
Control *AsControl(ControlRef control);  /* NULL unless live and not dead */
Menu *AsMenu(MenuRef menu);
Dialog *AsDialog(DialogRef dialog);
inline WindowRef Ref(Window *w) { return reinterpret_cast<WindowRef>(w); }
inline ControlRef Ref(Control *c) { return reinterpret_cast<ControlRef>(c); }
inline MenuRef Ref(Menu *m) { return reinterpret_cast<MenuRef>(m); }
inline DialogRef Ref(Dialog *d) { return reinterpret_cast<DialogRef>(d); }
inline EventRef Ref(Event *e) { return reinterpret_cast<EventRef>(e); }
inline Event *AsEvent(EventRef e) { return reinterpret_cast<Event *>(e); }
inline EventTargetRef Ref(Target *t) { return reinterpret_cast<EventTargetRef>(t); }
Target *AsTarget(EventTargetRef target);  /* NULL unless a live target */

void RegisterWindow(Window *w);
void RegisterControl(Control *c);
void RegisterMenu(Menu *m);
void RegisterDialog(Dialog *d);
void RegisterHandler(Handler *h);
bool IsLiveHandler(Handler *h);
/* Frees now, or when the outermost dispatch ends. */
void Bury(Window *w);
void Bury(Control *c);
void Bury(Menu *m);
void Bury(Dialog *d);
void Bury(Handler *h);

/* Keeps disposals deferred while it lives. */
struct DispatchGuard {
    DispatchGuard();
    ~DispatchGuard();
    DispatchGuard(const DispatchGuard &) = delete;
    DispatchGuard &operator=(const DispatchGuard &) = delete;
};

extern std::vector<Window *> gWindowOrder; /* front to back, hidden ones included */
Target *ApplicationTarget();
Target *DispatcherTarget();

/* ---- events (events.cpp, dispatch.cpp) -------------------------------------------------- */

Event *NewEvent(UInt32 eventClass, UInt32 kind);
void SetParam(Event *e, EventParamName name, EventParamType type, const void *data, size_t size);
bool GetParamRaw(Event *e, EventParamName name, EventParamType *type, std::vector<uint8_t> *data);
template <typename T>
inline void SetParamValue(Event *e, EventParamName name, EventParamType type, const T &value)
{
    SetParam(e, name, type, &value, sizeof value);
}
/* Dispatches and releases the caller's reference. */
OSStatus SendAndRelease(Event *e, Target *target);
/* Builds and sends a 'cntl' event with the control as direct object and, when part is not
 * kControlNoPart or withPart is set, the part. */
OSStatus SendControlEvent(Control *c, UInt32 kind, ControlPartCode part, bool withPart);
/* Sends a 'cmds' process event for a command from a control (or window when c is NULL). */
OSStatus SendCommand(UInt32 commandID, Control *c, Window *w, Menu *menu, MenuItemIndex item);
OSStatus SendWindowEvent(Window *w, UInt32 kind);
void RemoveTargetHandlers(Target *t);
UInt32 CurrentModifiers();
void SetCurrentModifiers(UInt32 modifiers);
void DispatchQueued();
void ClearQueue();

/* ---- standard handlers (standard.cpp) --------------------------------------------------- */

OSStatus StandardControlHandler(Event *e, Control *c);
OSStatus StandardWindowHandler(Event *e, Window *w);
OSStatus StandardApplicationHandler(Event *e);
/* What a person's click does after the click event went unhandled: the value change of the
 * control's kind, its hit event and its command. part 0 picks the kind's part. */
void TrackControl(Control *c, ControlPartCode part, SInt32 choice);
/* A hit (and the command when the hit is not handled), as a pressed key makes it. */
void PressButton(Control *c);
/* Edit texts. */
bool IsEditText(const Control *c);
void EditInsert(Control *c, const std::u16string &text);
void EditNotifyPostUpdate(Control *c, size_t start, size_t end);

/* ---- windows and controls (windows.cpp, controls.cpp) ---------------------------------- */

Window *NewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect &content);
void DestroyWindow(Window *w);
void UpdateActivation();
short TitleBarHeight(const Window *w);
Control *NewControl(Window *owner, OSType kind, const Rect *bounds);
void DestroyControl(Control *c);
void AttachControl(Control *c, Control *container);
void DetachControl(Control *c);
bool EffectiveVisible(const Control *c);
bool EffectiveEnabled(const Control *c);
bool EffectiveActive(const Control *c);
void SetValueInternal(Control *c, SInt32 value, bool notify);
void SetMaximumInternal(Control *c, SInt32 maximum);
void SyncRadioGroup(Control *group);
Control *FindByID(Control *start, OSType signature, SInt32 id);
/* Counts every change of any control tree (a control attached or detached) and of any
 * control's id; starts at 1, so a window index made under 0 is never current. */
extern uint64_t gControlTreeGeneration;
/* Sets a control's id and marks the id indexes stale. */
void SetControlIDInternal(Control *c, OSType signature, SInt32 id);
/* The window's first control with the id in tree order (as FindByID from the root), through
 * the window's index, rebuilt when a tree or an id changed since it was made. */
Control *FindInWindowByID(Window *w, OSType signature, SInt32 id);
bool IsImageKind(OSType kind);
bool IsButtonKind(OSType kind);
bool TakesFocus(const Control *c);
void SetFocusInternal(Window *w, Control *c, ControlFocusPart part, bool selectAll);
/* Index (1-based) of the radio button among the group's radio buttons, 0 when none. */
SInt32 RadioIndex(const Control *group, const Control *button);
Control *RadioAt(const Control *group, SInt32 index);
ThemeFontID ControlFontID(const Control *c);
SInt16 ControlFontSize(const Control *c);
/* Frees the decoded picture or icon content of a control. */
void ReleaseContent(Control *c);
SInt32 PopupItemCount(const Control *c);

/* ---- menus (menus.cpp) ------------------------------------------------------------------- */

bool MenuItemIsSeparator(const MenuItem &item);
bool MenuItemChoosable(const Menu *m, MenuItemIndex item);

/* ---- data browsers (databrowser.cpp) ---------------------------------------------------- */

DataBrowser *NewDataBrowser();
void DestroyDataBrowser(DataBrowser *b);
void DataBrowserAddColumn(DataBrowser *b, DataBrowserPropertyID property, DataBrowserPropertyType type,
                          const std::u16string &title, UInt16 width);
void DataBrowserConfigure(DataBrowser *b, UInt16 rowHeight, UInt16 headerHeight, bool hScroll, bool vScroll);
/* Visible rows (open containers expanded) as texts of the columns, one line each. */
std::vector<std::string> DataBrowserRowTexts(Control *c);
std::vector<DataBrowserItemID> DataBrowserRows(Control *c, std::vector<int> *depths);
/* Draws the header and the visible rows into the window's pixels (cr in content coordinates). */
void DataBrowserDraw(Control *c, cairo_t *cr, bool greyed);
OSStatus DataBrowserUserSelect(Control *c, const std::vector<DataBrowserItemID> &items);
OSStatus DataBrowserUserOpen(Control *c, DataBrowserItemID item);
OSStatus DataBrowserUserToggle(Control *c, DataBrowserItemID item, bool open);

/* ---- text (text.cpp) -------------------------------------------------------------------- */

std::u16string FromCF(CFStringRef s);
CFStringRef ToCF(const std::u16string &s);
std::string ToUTF8(const std::u16string &s);
std::u16string FromUTF8(const std::string &s);
std::u16string FromPascal(ConstStr255Param p);
void ToPascal(const std::u16string &s, StringPtr out);
bool IsCFString(CFTypeRef s);
/* Boundaries of composed character sequences: offsets 0 = b[0] < b[1] < ... = size. */
std::vector<size_t> GraphemeBreaks(const std::u16string &s);
SInt32 TextWidth(const std::u16string &s, SInt16 fontSize);
SInt32 CharWidth(SInt16 fontSize);
SInt16 LineHeight(SInt16 fontSize);
/* The lines of s wrapped to width (no wrapping for width <= 0). */
std::vector<std::u16string> WrapText(const std::u16string &s, SInt16 fontSize, SInt32 width);
std::string FourCC(OSType code);
/* Text in the system encoding (Mac Roman) with '?' for what does not convert. */
std::string ToSystemEncoding(const std::u16string &s);
std::u16string FromSystemEncoding(const void *bytes, size_t size);

/* ---- drawing (render.cpp) --------------------------------------------------------------- */

/* Draws c and what it embeds (when visible) through draw events into context. */
void DrawTree(Control *c, CGContextRef context);
/* A context over the window's backing pixels (y up); owned by the caller. */
CGContextRef WindowContext(Window *w);
void DrawStandardControl(Control *c, CGContextRef context);
void FreeBacking(Window *w);

/* ---- clipboard (scrap.cpp) -------------------------------------------------------------- */

void ScrapPutUnicode(const std::u16string &text);
bool ScrapGetUnicode(std::u16string *text);
void ScrapClear();

/* ---- icons (icons.cpp) ------------------------------------------------------------------- */

CGImageRef IconImage(IconRef icon); /* borrowed; NULL for a system icon without picture */

/* ---- input (input.cpp) -------------------------------------------------------------------- */

bool NextAction(std::string *line);
void ReportActionError(const std::string &action, const std::string &message);
/* Runs one action line; message gets the reason on failure. */
OSStatus PerformAction(const std::string &line, std::string *message);
/* The modal stack: windows running modal loops or alerts, innermost last. */
extern std::vector<Window *> gModalStack;
bool WindowReachable(const Window *w);
Window *FrontReachableWindow();

/* ---- alerts (alerts.cpp) ----------------------------------------------------------------- */

/* Delivers an action to the running alert; false when no alert runs. */
bool AlertRunning();

} /* namespace ui */

#endif /* PLATFORM_HITOOLBOX_UI_INTERNAL_H */
