/*
 * nib.cpp - windows from nib files: XML property lists describing windows and their control
 * trees (the format is described in Nib.h).
 */
#include "ui_internal.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

// Builds windows and their control trees from property lists. OpenNib parses a file and keeps its
// "Windows" dictionary and folder in the nib reference; CreateWindowFromNib then finds a window by
// name, creates it and passes each control description to BuildControl, which calls itself for
// nested ones. The getters that fill an out parameter leave it untouched when a key is missing or
// has the wrong type. Callers rely on this: they set the default first and often ignore the
// result.
struct OpaqueIBNibRef {
    CFDictionaryRef windows = nullptr; /* retained */
    std::string folder;                /* where the nib's pictures are */
};

namespace ui {

namespace {

/* Largest nib file read, so that a wrong file cannot fill the memory. */
constexpr long kMaxNibBytes = 16L * 1024 * 1024;
/* Deepest control nesting built. */
constexpr int kMaxNesting = 64;

// Ties a word used in nib files to its toolbox constant. Supporting a new word takes only a new
// table row.
struct NameCode {
    const char *name;
    UInt32 code;
};

const NameCode kClasses[] = {
    {"document", kDocumentWindowClass},   {"movableModal", kMovableModalWindowClass},
    {"modal", kModalWindowClass},         {"alert", kAlertWindowClass},
    {"movableAlert", kMovableAlertWindowClass}, {"floating", kFloatingWindowClass},
    {"utility", kUtilityWindowClass},     {"sheet", kSheetWindowClass},
    {"plain", kPlainWindowClass},         {"help", kHelpWindowClass},
    {"toolbar", kToolbarWindowClass},
};

const NameCode kAttributes[] = {
    {"closeBox", kWindowCloseBoxAttribute},       {"collapseBox", kWindowCollapseBoxAttribute},
    {"zoomBox", kWindowFullZoomAttribute},        {"resizable", kWindowResizableAttribute},
    {"standardHandler", kWindowStandardHandlerAttribute}, {"compositing", kWindowCompositingAttribute},
    {"noActivates", kWindowNoActivatesAttribute}, {"liveResize", kWindowLiveResizeAttribute},
};

const NameCode kFonts[] = {
    {"system", kThemeSystemFont},
    {"emphasized", kThemeEmphasizedSystemFont},
    {"small", kThemeSmallSystemFont},
    {"smallEmphasized", kThemeSmallEmphasizedSystemFont},
    {"views", kThemeViewsFont},
    {"application", kThemeApplicationFont},
    {"label", kThemeLabelFont},
    {"mini", kThemeMiniSystemFont},
};

const NameCode kColumnTypes[] = {
    {"text", kDataBrowserTextType},         {"icon", kDataBrowserIconType},
    {"iconText", kDataBrowserIconAndTextType}, {"checkbox", kDataBrowserCheckboxType},
    {"popup", kDataBrowserPopupMenuType},   {"progress", kDataBrowserProgressBarType},
};

// Matching is exact, including case. An unknown name leaves *code alone, so a caller that ignores
// the result keeps its default.
template <size_t N>
bool Lookup(const NameCode (&table)[N], const std::string &name, UInt32 *code)
{
    for (const NameCode &entry : table) {
        if (name == entry.name) {
            *code = entry.code;
            return true;
        }
    }
    return false;
}

// The result is borrowed from the dictionary: callers must not release it, and must retain it if
// it has to outlive the dictionary. A missing key gives null, which IsType accepts.
CFTypeRef Value(CFDictionaryRef dict, const char *key)
{
    CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    CFTypeRef v = CFDictionaryGetValue(dict, k);
    CFRelease(k);
    return v;
}

// Null is ruled out first because CFGetTypeID cannot take it.
bool IsType(CFTypeRef v, CFTypeID type)
{
    return v && CFGetTypeID(v) == type;
}

bool GetString(CFDictionaryRef dict, const char *key, std::u16string *out)
{
    CFTypeRef v = Value(dict, key);
    if (!IsCFString(v))
        return false;
    *out = FromCF(static_cast<CFStringRef>(v));
    return true;
}

bool GetUTF8(CFDictionaryRef dict, const char *key, std::string *out)
{
    std::u16string s;
    if (!GetString(dict, key, &s))
        return false;
    *out = ToUTF8(s);
    return true;
}

// Booleans count as 1 and 0, so a nib can give a control's value as true or false.
bool NumberValue(CFTypeRef v, SInt32 *out)
{
    if (IsType(v, CFNumberGetTypeID())) {
        CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, out);
        return true;
    }
    if (IsType(v, CFBooleanGetTypeID())) {
        *out = CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? 1 : 0;
        return true;
    }
    return false;
}

bool GetInt(CFDictionaryRef dict, const char *key, SInt32 *out)
{
    return NumberValue(Value(dict, key), out);
}

// A number counts as true when it is not 0. A missing key, or another type such as a string, gives
// the fallback.
bool GetBool(CFDictionaryRef dict, const char *key, bool fallback)
{
    CFTypeRef v = Value(dict, key);
    if (IsType(v, CFBooleanGetTypeID()))
        return CFBooleanGetValue(static_cast<CFBooleanRef>(v));
    SInt32 n;
    if (NumberValue(v, &n))
        return n != 0;
    return fallback;
}

CFArrayRef GetArray(CFDictionaryRef dict, const char *key)
{
    CFTypeRef v = Value(dict, key);
    return IsType(v, CFArrayGetTypeID()) ? static_cast<CFArrayRef>(v) : nullptr;
}

/* A four-character code from a string ("ok  "; shorter strings are padded with spaces) or a
 * number. */
bool FourCharValue(CFTypeRef v, OSType *out)
{
    SInt32 n;
    // The type test comes first because NumberValue alone would also turn a boolean into a code.
    if (IsType(v, CFNumberGetTypeID()) && NumberValue(v, &n)) {
        *out = static_cast<OSType>(n);
        return true;
    }
    if (!IsCFString(v))
        return false;
    // The length limit applies to bytes in the system encoding, not to characters of the original
    // string. "OK" has two bytes and becomes "OK" plus two spaces.
    std::string s = ToSystemEncoding(FromCF(static_cast<CFStringRef>(v)));
    if (s.size() > 4)
        return false;
    s.resize(4, ' ');
    *out = PLATFORM_FOURCC(static_cast<unsigned char>(s[0]), static_cast<unsigned char>(s[1]),
                           static_cast<unsigned char>(s[2]), static_cast<unsigned char>(s[3]));
    return true;
}

bool GetFourChar(CFDictionaryRef dict, const char *key, OSType *out)
{
    return FourCharValue(Value(dict, key), out);
}

bool GetRect(CFDictionaryRef dict, const char *key, Rect *out)
{
    CFArrayRef a = GetArray(dict, key);
    if (!a || CFArrayGetCount(a) != 4)
        return false;
    // All four numbers are collected before *out is touched, so one bad element leaves the
    // caller's default whole rather than half changed. The order is top, left, bottom, right.
    SInt32 v[4];
    for (CFIndex i = 0; i < 4; ++i)
        if (!NumberValue(CFArrayGetValueAtIndex(a, i), &v[i]))
            return false;
    out->top = static_cast<short>(v[0]);
    out->left = static_cast<short>(v[1]);
    out->bottom = static_cast<short>(v[2]);
    out->right = static_cast<short>(v[3]);
    return true;
}

void BuildMenu(Control *c, CFArrayRef items)
{
    MenuRef menu = nullptr;
    if (CreateNewMenu(0, 0, &menu) != noErr)
        return;
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
        CFTypeRef item = CFArrayGetValueAtIndex(items, i);
        std::u16string title;
        MenuItemAttributes attributes = 0;
        MenuCommand command = 0;
        bool enabled = true;
        bool checked = false;
        // An entry is either a plain title or a dictionary with more settings. Anything else is
        // skipped and takes no place in the menu.
        if (IsCFString(item)) {
            title = FromCF(static_cast<CFStringRef>(item));
        } else if (IsType(item, CFDictionaryGetTypeID())) {
            CFDictionaryRef d = static_cast<CFDictionaryRef>(item);
            GetString(d, "Title", &title);
            GetFourChar(d, "CommandID", &command);
            enabled = GetBool(d, "Enabled", true);
            checked = GetBool(d, "Checked", false);
            if (GetBool(d, "Separator", false))
                attributes |= kMenuItemAttrSeparator;
        } else {
            continue;
        }
        if (title == u"-")
            attributes |= kMenuItemAttrSeparator;
        CFStringRef text = ToCF(title);
        MenuItemIndex index = 0;
        // The returned index is used below instead of i + 1 because skipped entries make the two
        // differ: with a number between two titles, the second title has i = 2 but becomes item 2.
        AppendMenuItemTextWithCFString(menu, text, attributes, command, &index);
        CFRelease(text);
        if (!enabled)
            DisableMenuItem(menu, index);
        if (checked)
            CheckMenuItem(menu, index, true);
    }
    SetControlPopupMenuHandle(Ref(c), menu);
    // Gives up this function's own reference, leaving the menu to the control.
    ReleaseMenu(menu);
}

void BuildColumns(Control *c, CFDictionaryRef dict)
{
    CFArrayRef columns = GetArray(dict, "Columns");
    // Testing the array in the loop condition makes a missing list behave like an empty one; the
    // other list loops in these builders do the same.
    for (CFIndex i = 0; columns && i < CFArrayGetCount(columns); ++i) {
        CFTypeRef v = CFArrayGetValueAtIndex(columns, i);
        if (!IsType(v, CFDictionaryGetTypeID()))
            continue;
        CFDictionaryRef col = static_cast<CFDictionaryRef>(v);
        OSType property = 0;
        GetFourChar(col, "Property", &property);
        std::u16string title;
        GetString(col, "Title", &title);
        SInt32 width = 100;
        GetInt(col, "Width", &width);
        std::string typeName;
        // A missing or unknown type name leaves this as a text column.
        UInt32 type = kDataBrowserTextType;
        if (GetUTF8(col, "Type", &typeName))
            Lookup(kColumnTypes, typeName, &type);
        DataBrowserAddColumn(c->browser, property, type, title, static_cast<UInt16>(width));
    }
    // These heights stand when the nib does not give its own.
    SInt32 rowHeight = 16, headerHeight = 17;
    GetInt(dict, "RowHeight", &rowHeight);
    GetInt(dict, "HeaderHeight", &headerHeight);
    DataBrowserConfigure(c->browser, static_cast<UInt16>(rowHeight), static_cast<UInt16>(headerHeight),
                         GetBool(dict, "HorizontalScrollBar", false), GetBool(dict, "VerticalScrollBar", true));
}

void BuildControl(Window *w, Control *container, CFDictionaryRef dict, const std::string &folder, int depth)
{
    // Top-level controls start at depth 1, so 64 levels are built and a control at level 65 is
    // dropped with everything inside it. This bounds the recursion.
    if (depth > kMaxNesting)
        return;
    OSType kind = kControlKindUserPane;
    GetFourChar(dict, "Kind", &kind);
    Rect bounds = {0, 0, 0, 0};
    GetRect(dict, "Bounds", &bounds);
    // Created without a window; AttachControl below puts it in the tree once its own settings are
    // in.
    Control *c = NewControl(nullptr, kind, &bounds);
    GetFourChar(dict, "Signature", &c->controlID.signature);
    GetInt(dict, "ID", &c->controlID.id);
    GetString(dict, "Title", &c->title);
    // Puts an empty selection, the insertion point, at the end of the text: "Bye" gives 3 for both
    // ends.
    if (GetString(dict, "Text", &c->text))
        c->selStart = c->selEnd = static_cast<UInt16>(c->text.size());
    GetInt(dict, "Minimum", &c->minimum);
    GetInt(dict, "Maximum", &c->maximum);
    CFArrayRef tabs = GetArray(dict, "Tabs");
    for (CFIndex i = 0; tabs && i < CFArrayGetCount(tabs); ++i) {
        Tab tab;
        CFTypeRef t = CFArrayGetValueAtIndex(tabs, i);
        // An entry that is not a string still makes a tab, without a title, so the tabs after it
        // keep their positions.
        if (IsCFString(t))
            tab.title = FromCF(static_cast<CFStringRef>(t));
        c->tabs.push_back(tab);
    }
    // Tab values run up to the number of tabs, so three tabs give a maximum of 3 unless the nib
    // states one itself.
    if (tabs && !Value(dict, "Maximum"))
        c->maximum = static_cast<SInt32>(c->tabs.size());
    if (CFArrayRef menu = GetArray(dict, "Menu"))
        BuildMenu(c, menu);
    SInt32 value;
    bool hasValue = GetInt(dict, "Value", &value);
    // The value is set after the range, tabs and menu it refers to. A radio group has to wait
    // longer, until its buttons exist.
    if (hasValue && kind != kControlKindRadioGroup)
        SetValueInternal(c, value, false);
    c->enabled = GetBool(dict, "Enabled", true);
    c->visible = GetBool(dict, "Visible", true);
    c->active = GetBool(dict, "Active", true);
    GetFourChar(dict, "CommandID", &c->commandID);
    c->password = GetBool(dict, "Password", false);
    c->singleLine = GetBool(dict, "SingleLine", false);
    std::string name;
    UInt32 font;
    // font is written only when Lookup succeeds, so the order of the two tests keeps it from being
    // read unset.
    if (GetUTF8(dict, "Font", &name) && Lookup(kFonts, name, &font)) {
        ControlFontStyleRec style = {};
        style.flags = kControlUseThemeFontIDMask;
        style.font = static_cast<SInt16>(font);
        SetControlFontStyle(Ref(c), &style);
    }
    // Any word other than "center" and "right" means flush left; without the key the control keeps
    // the setting it was created with.
    if (GetUTF8(dict, "Justify", &name))
        c->just = name == "center" ? teCenter : name == "right" ? teFlushRight : teFlushLeft;
    // Names are taken relative to the nib's folder. Two dots anywhere rule a name out, so
    // "../a.png" and "a..b.png" both set no picture.
    if (GetUTF8(dict, "Picture", &name) && !name.empty() && name.find("..") == std::string::npos)
        c->picturePath = folder + "/" + name;
    std::u16string help;
    if (GetString(dict, "Help", &help)) {
        HMHelpContentRec rec = {};
        rec.version = kMacHelpVersion;
        rec.content[0].contentType = kHMCFStringContent;
        rec.content[0].u.tagCFString = ToCF(help);
        // The record has room for a short and an extended help text; a nib supplies only the
        // first, so the second is marked as absent.
        rec.content[1].contentType = kHMNoContent;
        HMSetControlHelpContent(Ref(c), &rec);
        CFRelease(rec.content[0].u.tagCFString);
    }
    SInt32 reference;
    if (GetInt(dict, "Reference", &reference))
        c->refCon = reference;
    // Columns are read only for a control that NewControl gave a browser.
    if (c->browser)
        BuildColumns(c, dict);

    // Has to come before the children are built, so that they join a control that is already in
    // the tree.
    AttachControl(c, container);
    // If several controls claim the role, the one built last gets it. The same holds for the
    // cancel button.
    if (GetBool(dict, "Default", false))
        w->defaultButton = c;
    if (GetBool(dict, "Cancel", false))
        w->cancelButton = c;

    CFArrayRef children = GetArray(dict, "Controls");
    for (CFIndex i = 0; children && i < CFArrayGetCount(children); ++i) {
        CFTypeRef child = CFArrayGetValueAtIndex(children, i);
        if (IsType(child, CFDictionaryGetTypeID()))
            BuildControl(w, c, static_cast<CFDictionaryRef>(child), folder, depth + 1);
    }
    // The buttons of the group are its child controls, so its value can select one only now that
    // they have been built and attached.
    if (hasValue && kind == kControlKindRadioGroup)
        SetValueInternal(c, value, false);
}

// *outNibRef is written only on success; both callers set it to null beforehand. A file that is
// too large or lacks a "Windows" dictionary gives the same error as a missing one.
OSStatus OpenNib(const std::string &path, IBNibRef *outNibRef)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) /* a FIFO would block the open */
        return kIBCarbonRuntimeCantFindNibFile;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return kIBCarbonRuntimeCantFindNibFile;
    std::vector<UInt8> bytes;
    UInt8 buf[65536];
    size_t n;
    // The size is checked as the data comes in, so reading stops at the first block past the limit
    // and the buffer exceeds kMaxNibBytes by at most one block of 65536 bytes. The test after the
    // loop then rejects the file.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && static_cast<long>(bytes.size()) <= kMaxNibBytes)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    if (static_cast<long>(bytes.size()) > kMaxNibBytes)
        return kIBCarbonRuntimeCantFindNibFile;
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
    if (!data)
        return memFullErr;
    CFStringRef error = nullptr;
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, &error);
    CFRelease(data);
    // The error text is only released. Failure shows in the type check below, which a null plist
    // does not pass.
    if (error)
        CFRelease(error);
    CFTypeRef windows = IsType(plist, CFDictionaryGetTypeID()) ? Value(static_cast<CFDictionaryRef>(plist), "Windows")
                                                                : nullptr;
    if (!IsType(windows, CFDictionaryGetTypeID())) {
        // After a failed parse there is no plist, and CFRelease must not be given null.
        if (plist)
            CFRelease(plist);
        return kIBCarbonRuntimeCantFindNibFile;
    }
    IBNibRef nib = new OpaqueIBNibRef;
    // The dictionary is borrowed from plist, so it has to be retained before plist is released on
    // the next line.
    nib->windows = static_cast<CFDictionaryRef>(CFRetain(windows));
    CFRelease(plist);
    size_t slash = path.rfind('/');
    // "/a/b/main.nib" gives "/a/b" and a bare file name gives ".". A file in the root folder gives
    // an empty string, which still works because BuildControl adds the slash itself.
    nib->folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    *outNibRef = nib;
    return noErr;
}

} /* namespace */

} /* namespace ui */

using namespace ui;

OSStatus PlatformCreateNibReferenceWithPath(const char *path, IBNibRef *outNibRef)
{
    if (!outNibRef)
        return paramErr;
    *outNibRef = nullptr;
    if (!path)
        return paramErr;
    return OpenNib(path, outNibRef);
}

OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName, IBNibRef *outNibRef)
{
    if (!outNibRef)
        return paramErr;
    *outNibRef = nullptr;
    if (!inBundle || !IsCFString(inNibName))
        return paramErr;
    CFURLRef url = CFBundleCopyResourceURL(inBundle, inNibName, CFSTR("nib"), nullptr);
    if (!url)
        return kIBCarbonRuntimeCantFindNibFile;
    char path[4096];
    // The true argument resolves a relative URL to an absolute path. A path that does not fit the
    // buffer fails here and is reported as a missing nib.
    Boolean ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8 *>(path), sizeof path);
    CFRelease(url);
    if (!ok)
        return kIBCarbonRuntimeCantFindNibFile;
    return OpenNib(path, outNibRef);
}

OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef *outNibRef)
{
    // Without a main bundle, the null check in the called function returns paramErr.
    return CreateNibReferenceWithCFBundle(CFBundleGetMainBundle(), inNibName, outNibRef);
}

void DisposeNibReference(IBNibRef inNibRef)
{
    if (!inNibRef)
        return;
    // Balances the CFRetain in OpenNib.
    if (inNibRef->windows)
        CFRelease(inNibRef->windows);
    delete inNibRef;
}

OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef *outWindow)
{
    if (!outWindow)
        return paramErr;
    *outWindow = nullptr;
    if (!inNibRef || !IsCFString(inName))
        return paramErr;
    CFTypeRef v = CFDictionaryGetValue(inNibRef->windows, inName);
    // Covers both a name the nib does not have and an entry that is not a dictionary.
    if (!IsType(v, CFDictionaryGetTypeID()))
        return kIBCarbonRuntimeCantFindObject;
    CFDictionaryRef desc = static_cast<CFDictionaryRef>(v);
    std::string name;
    UInt32 windowClass = kDocumentWindowClass;
    // A missing or unknown class name leaves a document window.
    if (GetUTF8(desc, "Class", &name))
        Lookup(kClasses, name, &windowClass);
    UInt32 attributes = 0;
    CFArrayRef list = GetArray(desc, "Attributes");
    for (CFIndex i = 0; list && i < CFArrayGetCount(list); ++i) {
        CFTypeRef a = CFArrayGetValueAtIndex(list, i);
        UInt32 bit;
        // Words not in the table add nothing, and bit is read only after a successful Lookup.
        // "closeBox" and "resizable" together give both bits.
        if (IsCFString(a) && Lookup(kAttributes, ToUTF8(FromCF(static_cast<CFStringRef>(a))), &bit))
            attributes |= bit;
    }
    // In top, left, bottom, right order this is a window 300 wide and 200 high, used when the nib
    // has no valid bounds.
    Rect bounds = {100, 100, 300, 400};
    GetRect(desc, "Bounds", &bounds);
    Window *w = NewWindow(windowClass, attributes, bounds);
    GetString(desc, "Title", &w->title);
    // The window gets its own copy of the name, so it does not depend on the caller's string.
    w->nibName = CFStringCreateCopy(kCFAllocatorDefault, inName);
    CFArrayRef controls = GetArray(desc, "Controls");
    for (CFIndex i = 0; controls && i < CFArrayGetCount(controls); ++i) {
        CFTypeRef child = CFArrayGetValueAtIndex(controls, i);
        // Top-level controls hang from the window's root control. Entries that are not
        // dictionaries are skipped without failing the window.
        if (IsType(child, CFDictionaryGetTypeID()))
            BuildControl(w, w->root, static_cast<CFDictionaryRef>(child), inNibRef->folder, 1);
    }
    *outWindow = Ref(w);
    return noErr;
}
