/*
 * databrowser.cpp - data browsers: item trees, open containers, selection with its
 * notifications, scrolling state, columns, and the item-data records handed to the owner's
 * callback.
 */
#include "ui_internal.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <set>

namespace ui {

// Holds the tree, selection and layout of one browser control, and works with an owner who
// supplies cell contents on demand. Items are bare ids: drawing and row listing flatten the open
// part of the tree with Collect, then ask the owner through Ask for each cell, which the owner
// fills in through the SetDataBrowserItemData calls. Changes run the other way: the API calls edit
// this state first and then report through Notify. The owner's callback may dispose of the
// control, so the code tests c->dead and c->browser again after notifying before it goes on with
// the tree.
struct DataBrowser {
    std::vector<Column> columns;
    // The order inside each list is the order of insertion and also the order on screen.
    std::map<DataBrowserItemID, std::vector<DataBrowserItemID>> children; /* kDataBrowserNoItem: top level */
    // Every item in the tree has an entry here, so a lookup in this map doubles as the test for a
    // known id. It must change together with children: an item listed under a container has that
    // container as its parent.
    std::map<DataBrowserItemID, DataBrowserItemID> parent;
    std::set<DataBrowserItemID> open;
    // Sorted by id, not by screen position. GetDataBrowserSelectionAnchor therefore walks the tree
    // to find the first and last selected rows.
    std::set<DataBrowserItemID> selected;
    DataBrowserCallbacks callbacks = {};
    DataBrowserSelectionFlags selectionFlags = 0;
    DataBrowserViewStyle style = kDataBrowserListView;
    UInt32 scrollTop = 0;
    UInt32 scrollLeft = 0;
    bool hScroll = false;
    bool vScroll = true;
    // Tells whether the owner has set inset. While false, GetDataBrowserScrollBarInset derives the
    // inset from hScroll and vScroll.
    bool insetSet = false;
    Rect inset = {0, 0, 0, 0};
    UInt16 rowHeight = 16;
    UInt16 headerHeight = 17;
    DataBrowserTableViewColumnID disclosureColumn = 0;
    bool expandableRows = false;
    DataBrowserItemID target = kDataBrowserNoItem;
};

namespace {

/* Width of a scroll bar, in pixels. */
constexpr short kScrollBarWidth = 15;

/* What the item-data callback fills in. */
struct ItemData {
    DataBrowserItemID item = 0;
    DataBrowserPropertyID property = 0;
    // The has flags separate "not answered" from an answer of false, zero or empty text. CellText
    // chooses what to show by them.
    bool hasText = false;
    std::u16string text;
    bool hasBoolean = false;
    bool boolean = false;
    bool hasValue = false;
    SInt32 value = 0;
    IconRef icon = nullptr; /* held while the record lives: the owner may release its own */

    ItemData() = default;
    // Copying is forbidden because the destructor releases the icon: a copy would release the same
    // reference a second time.
    ItemData(const ItemData &) = delete;
    ItemData &operator=(const ItemData &) = delete;
    ~ItemData()
    {
        if (icon)
            ReleaseIconRef(icon);
    }
};

// Returns null both for a control that AsControl does not resolve and for a control without a
// browser. The control is written out in either case and may be null, so callers test the returned
// browser before using it.
DataBrowser *BrowserOf(ControlRef browser, Control **control = nullptr)
{
    Control *c = AsControl(browser);
    if (control)
        *control = c;
    return c ? c->browser : nullptr;
}

// Does nothing once the control is dead or has lost its browser, so a sequence of notifications
// can carry on after one callback has disposed of the control. This relies on the Control record
// itself staying readable after the callback.
void Notify(Control *c, DataBrowserItemID item, DataBrowserItemNotification message)
{
    if (c->dead || !c->browser)
        return;
    DataBrowserItemNotificationUPP proc = c->browser->callbacks.u.v1.itemNotificationCallback;
    if (proc)
        proc(Ref(c), item, message);
}

// Gives true when a callback is installed and it returned noErr. The data may still hold no value
// at all then, so callers check the has flags as well.
bool Ask(Control *c, DataBrowserItemID item, DataBrowserPropertyID property, ItemData *data)
{
    if (c->dead || !c->browser)
        return false;
    DataBrowserItemDataUPP proc = c->browser->callbacks.u.v1.itemDataCallback;
    if (!proc)
        return false;
    // Stamped before the call so that the owner can read them back from the record through
    // GetDataBrowserItemDataItemID and GetDataBrowserItemDataProperty.
    data->item = item;
    data->property = property;
    // The opaque reference is the address of the caller's ItemData, which is a local variable in
    // the callers here. It is valid only while the callback runs. The final false tells the owner
    // to supply a value, not to store one.
    return proc(Ref(c), item, property, reinterpret_cast<DataBrowserItemDataRef>(data), false) == noErr;
}

// The root pseudo-item counts as existing although it has no parent entry, so it is accepted as a
// container. Functions that need a real item look in parent directly.
bool Exists(const DataBrowser *b, DataBrowserItemID item)
{
    return item == kDataBrowserNoItem || b->parent.count(item) > 0;
}

// Walks depth first, each item before its children, and keeps out and depths parallel. With 1 and
// 2 at the top and 3 under 1, the result is 1, 3, 2 with depths 0, 1, 0. If onlyOpen is set and 1
// is closed, it is 1, 2: a closed item is listed and its children are skipped. The container
// itself is not part of the result.
void Collect(const DataBrowser *b, DataBrowserItemID container, bool recurse, bool onlyOpen,
             std::vector<DataBrowserItemID> *out, std::vector<int> *depths, int depth)
{
    auto it = b->children.find(container);
    if (it == b->children.end())
        return;
    for (DataBrowserItemID item : it->second) {
        out->push_back(item);
        if (depths)
            depths->push_back(depth);
        if (recurse && (!onlyOpen || b->open.count(item)))
            Collect(b, item, recurse, onlyOpen, out, depths, depth + 1);
    }
}

DataBrowserItemState StateOf(const DataBrowser *b, DataBrowserItemID item)
{
    DataBrowserItemState state = kDataBrowserItemNoState;
    if (b->selected.count(item))
        state |= kDataBrowserItemIsSelected;
    if (b->open.count(item))
        state |= kDataBrowserContainerIsOpen;
    return state;
}

// No state acts as a wildcard, just like any state. Otherwise one shared bit is enough: asking for
// selected and open together also matches an item that is only open.
bool StateMatches(DataBrowserItemState have, DataBrowserItemState want)
{
    return want == kDataBrowserItemAnyState || want == kDataBrowserItemNoState || (have & want) != 0;
}

/* Changes the selection and tells the owner: deselected, selected, then the set changed. */
void ApplySelection(Control *c, const std::set<DataBrowserItemID> &wanted)
{
    // The differences are worked out before the set is replaced. Going from {1, 2} to {2, 3}
    // reports 1 deselected, 3 selected and one final change; 2 is not mentioned.
    DataBrowser *b = c->browser;
    std::vector<DataBrowserItemID> removed, added;
    for (DataBrowserItemID item : b->selected)
        if (!wanted.count(item))
            removed.push_back(item);
    for (DataBrowserItemID item : wanted)
        if (!b->selected.count(item))
            added.push_back(item);
    // Setting the same selection again stays silent, so an owner that reselects from inside its
    // callback does not start an endless round of notifications.
    if (removed.empty() && added.empty())
        return;
    // Stored before the first notification, so an owner that queries the selection from its
    // callback sees the new set.
    b->selected = wanted;
    for (DataBrowserItemID item : removed)
        Notify(c, item, kDataBrowserItemDeselected);
    for (DataBrowserItemID item : added)
        Notify(c, item, kDataBrowserItemSelected);
    Notify(c, kDataBrowserNoItem, kDataBrowserSelectionSetChanged);
}

// Removes an item with everything below it, deepest items first, so the owner hears of the
// children before their container. The selection is edited in the caller's copy, not in the
// browser, which lets RemoveDataBrowserItems compare both afterwards and report the difference
// through ApplySelection.
void RemoveItem(Control *c, DataBrowserItemID item, std::set<DataBrowserItemID> *selection)
{
    DataBrowser *b = c->browser;
    auto kids = b->children.find(item);
    if (kids != b->children.end()) {
        // Works on a copy because each recursive call erases its child from the original list.
        std::vector<DataBrowserItemID> copy = kids->second;
        for (DataBrowserItemID child : copy)
            RemoveItem(c, child, selection);
        b->children.erase(item);
    }
    auto p = b->parent.find(item);
    // An id that has already been removed ends here without a notification, so an id listed twice
    // in one removal is reported once.
    if (p == b->parent.end())
        return;
    // The sibling list is found through the parent entry, so this must come before that entry is
    // erased.
    std::vector<DataBrowserItemID> &siblings = b->children[p->second];
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    b->parent.erase(p);
    b->open.erase(item);
    selection->erase(item);
    Notify(c, item, kDataBrowserItemRemoved);
}

ItemData *AsItemData(DataBrowserItemDataRef itemData)
{
    return reinterpret_cast<ItemData *>(itemData);
}

// Builds the text of one cell from a fresh question to the owner; nothing is cached. An icon the
// owner supplied is released when data goes out of scope.
std::string CellText(Control *c, DataBrowserItemID item, const Column &col)
{
    ItemData data;
    if (col.type == kDataBrowserCheckboxType) {
        if (!Ask(c, item, col.property, &data))
            return "";
        // A boolean answer takes precedence over a number. With neither, the cell stays blank, not
        // unchecked.
        if (data.hasBoolean)
            return data.boolean ? "[x]" : "[ ]";
        if (data.hasValue)
            return data.value ? "[x]" : "[ ]";
        return "";
    }
    if (!Ask(c, item, col.property, &data))
        return "";
    std::string text = data.hasText ? ToUTF8(data.text) : std::string();
    if (data.icon)
        text = "<icon> " + text;
    // A number is shown only when no text was given. An icon with the value 5 and no text becomes
    // "<icon> 5".
    if (!data.hasText && data.hasValue)
        text += std::to_string(data.value);
    return text;
}

} /* namespace */

DataBrowser *NewDataBrowser()
{
    return new DataBrowser;
}

void DestroyDataBrowser(DataBrowser *b)
{
    delete b;
}

// Appends on the right and takes the width as given, whereas AddDataBrowserListViewColumn replaces
// a zero width.
void DataBrowserAddColumn(DataBrowser *b, DataBrowserPropertyID property, DataBrowserPropertyType type,
                          const std::u16string &title, UInt16 width)
{
    Column col;
    col.property = property;
    col.type = type;
    col.title = title;
    col.width = width;
    b->columns.push_back(col);
}

void DataBrowserConfigure(DataBrowser *b, UInt16 rowHeight, UInt16 headerHeight, bool hScroll, bool vScroll)
{
    b->rowHeight = rowHeight;
    b->headerHeight = headerHeight;
    b->hScroll = hScroll;
    b->vScroll = vScroll;
}

// Lists the rows as the user sees them, with the contents of closed containers left out. The index
// in this list is the row number that drawing and RevealDataBrowserItem multiply by the row
// height. A control without a browser gives no rows.
std::vector<DataBrowserItemID> DataBrowserRows(Control *c, std::vector<int> *depths)
{
    std::vector<DataBrowserItemID> rows;
    if (c->browser)
        Collect(c->browser, kDataBrowserNoItem, true, true, &rows, depths, 0);
    return rows;
}

// Renders each row as one line of text. A selected, closed container with id 5 at depth 1 and
// cells a and b gives "  5 * [+] a | b".
std::vector<std::string> DataBrowserRowTexts(Control *c)
{
    std::vector<std::string> lines;
    DataBrowser *b = c->browser;
    if (!b)
        return lines;
    std::vector<int> depths;
    std::vector<DataBrowserItemID> rows = DataBrowserRows(c, &depths);
    std::vector<Column> columns = b->columns;
    if (columns.empty()) {
        Column col;
        col.property = PLATFORM_FOURCC('d', 'a', 't', 'a');
        columns.push_back(col);
    }
    // Checks for a dead control before each row, since the previous row ran the owner's callback.
    for (size_t i = 0; i < rows.size() && !c->dead; ++i) {
        DataBrowserItemID item = rows[i];
        std::string line(static_cast<size_t>(depths[i]) * 2, ' ');
        line += std::to_string(item);
        line += b->selected.count(item) ? " * " : "   ";
        ItemData container;
        if (Ask(c, item, kDataBrowserItemIsContainerProperty, &container) && container.hasBoolean && container.boolean)
            line += b->open.count(item) ? "[-] " : "[+] ";
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                line += " | ";
            line += CellText(c, item, columns[k]);
        }
        lines.push_back(line);
    }
    return lines;
}

// Paints frame, header and visible rows in that order. The cells come from the owner, so drawing
// calls back into the program.
void DataBrowserDraw(Control *c, cairo_t *cr, bool greyed)
{
    DataBrowser *b = c->browser;
    if (!b)
        return;
    const Rect &r = c->bounds;
    double w = r.right - r.left, h = r.bottom - r.top;
    // The half pixel puts the one-pixel outline on pixel centres, where cairo draws it sharp; the
    // width and height shrink by one to match. The max guards against a negative size in a
    // collapsed control.
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1));
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Keeps the path, so the stroke below outlines the same rectangle.
    cairo_fill_preserve(cr);
    double border = greyed ? 0.7 : 0.45;
    cairo_set_source_rgb(cr, border, border, border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The clip set next keeps text inside the frame. The restore at the end lifts it again for
    // whoever uses the context afterwards.
    cairo_save(cr);
    cairo_rectangle(cr, r.left + 1, r.top + 1, std::max(0.0, w - 2), std::max(0.0, h - 2));
    cairo_clip(cr);
    SInt16 size = ControlFontSize(c);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    std::vector<Column> columns = b->columns;
    if (columns.empty()) {
        Column col;
        col.property = PLATFORM_FOURCC('d', 'a', 't', 'a');
        col.width = static_cast<UInt16>(std::max(0.0, w));
        columns.push_back(col);
    }
    double top = r.top;
    if (!b->columns.empty() && b->headerHeight > 0) {
        cairo_rectangle(cr, r.left, r.top, w, b->headerHeight);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_fill(cr);
        double x = r.left + 4;
        for (const Column &col : columns) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            cairo_move_to(cr, x, r.top + b->headerHeight - 4);
            cairo_show_text(cr, ToUTF8(col.title).c_str());
            x += col.width;
        }
        top += b->headerHeight;
    }
    std::vector<int> depths;
    std::vector<DataBrowserItemID> rows = DataBrowserRows(c, &depths);
    // scrollTop is unsigned, so it is converted before the subtraction, which may go negative.
    double y = top - static_cast<double>(b->scrollTop);
    double text = greyed ? 0.6 : 0.0;
    // y advances in the loop header so that skipped rows still take up their space.
    for (size_t i = 0; i < rows.size() && !c->dead; ++i, y += b->rowHeight) {
        // Rows outside the visible band are not asked about. With a row height of 16 and scrollTop
        // 40, rows 0 and 1 end 24 and 8 pixels above the top and are skipped; row 2 is partly in
        // view and is drawn.
        if (y + b->rowHeight < top || y > r.bottom)
            continue;
        if (b->selected.count(rows[i])) {
            cairo_rectangle(cr, r.left + 1, y, w - 2, b->rowHeight);
            cairo_set_source_rgb(cr, 0.72, 0.82, 0.96);
            cairo_fill(cr);
        }
        double x = r.left + 4 - static_cast<double>(b->scrollLeft);
        for (size_t k = 0; k < columns.size(); ++k) {
            // Depth shifts the text of the first column by 14 pixels a level. x itself is not
            // changed, so the other columns stay aligned across depths.
            double indent = k == 0 ? depths[i] * 14.0 : 0;
            std::string cell = CellText(c, rows[i], columns[k]);
            cairo_set_source_rgb(cr, text, text, text);
            cairo_move_to(cr, x + indent, y + b->rowHeight - 4);
            cairo_show_text(cr, cell.c_str());
            x += columns[k].width;
        }
    }
    cairo_restore(cr);
}

// Selects as a user would: every item must be a visible row, and one that is not fails the call
// before focus or selection changes.
OSStatus DataBrowserUserSelect(Control *c, const std::vector<DataBrowserItemID> &items)
{
    DataBrowser *b = c->browser;
    std::vector<DataBrowserItemID> rows = DataBrowserRows(c, nullptr);
    for (DataBrowserItemID item : items)
        if (std::find(rows.begin(), rows.end(), item) == rows.end())
            return errDataBrowserItemNotFound;
    // Focus moves before the selection changes, and it moves even when the empty selection is
    // refused further down.
    if (c->owner && EffectiveVisible(c) && EffectiveEnabled(c))
        SetFocusInternal(c->owner, c, kControlListBoxPart, false);
    std::set<DataBrowserItemID> wanted(items.begin(), items.end());
    // Takes the last item from the vector, not from the set, which is sorted by id. For 7, 9, 4
    // the result is 4.
    if ((b->selectionFlags & kDataBrowserSelectOnlyOne) && !items.empty())
        wanted = {items.back()};
    // A refused empty selection is not an error: the old selection stays.
    // SetDataBrowserSelectedItems has no such check, so the program can still clear the selection.
    if (wanted.empty() && (b->selectionFlags & kDataBrowserNeverEmptySelectionSet))
        return noErr;
    ApplySelection(c, wanted);
    return noErr;
}

// Acts as a double click: the item is selected first, so the owner's double-click handler already
// finds it selected. If a selection callback disposed of the control, Notify drops the last
// message.
OSStatus DataBrowserUserOpen(Control *c, DataBrowserItemID item)
{
    OSStatus status = DataBrowserUserSelect(c, {item});
    if (status != noErr)
        return status;
    Notify(c, item, kDataBrowserItemDoubleClicked);
    return noErr;
}

OSStatus DataBrowserUserToggle(Control *c, DataBrowserItemID item, bool open)
{
    std::vector<DataBrowserItemID> rows = DataBrowserRows(c, nullptr);
    if (std::find(rows.begin(), rows.end(), item) == rows.end())
        return errDataBrowserItemNotFound;
    ItemData container;
    // Whether an item can be toggled is the owner's answer to the container property, not whether
    // the item has children. A container can be empty until it is opened.
    if (!Ask(c, item, kDataBrowserItemIsContainerProperty, &container) || !container.hasBoolean || !container.boolean)
        return errDataBrowserItemNotFound;
    OSStatus status = open ? OpenDataBrowserContainer(Ref(c), item) : CloseDataBrowserContainer(Ref(c), item);
    // Sent after the open or close messages, and also when the container was already in the wanted
    // state and those messages were not sent.
    Notify(c, item, kDataBrowserUserToggledContainer);
    return status;
}

} /* namespace ui */

using namespace ui;

// A UPP here is the plain function pointer, for this and the other callback kinds alike. Nothing
// is allocated, so the matching Dispose functions have nothing to free.
DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeDataBrowserItemDataUPP(DataBrowserItemDataUPP)
{
}

DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(DataBrowserItemNotificationProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeDataBrowserItemNotificationUPP(DataBrowserItemNotificationUPP)
{
}

DataBrowserItemCompareUPP NewDataBrowserItemCompareUPP(DataBrowserItemCompareProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeDataBrowserItemCompareUPP(DataBrowserItemCompareUPP)
{
}

DataBrowserItemUPP NewDataBrowserItemUPP(DataBrowserItemProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeDataBrowserItemUPP(DataBrowserItemUPP)
{
}

// Clears every callback before setting the version, so slots the owner leaves alone are null;
// Notify and Ask skip those.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks *callbacks)
{
    if (!callbacks)
        return paramErr;
    *callbacks = DataBrowserCallbacks();
    callbacks->version = kDataBrowserLatestCallbacks;
    return noErr;
}

OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks *callbacks)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !callbacks)
        return paramErr;
    // The structure is copied, so the caller's own may go out of scope afterwards.
    b->callbacks = *callbacks;
    return noErr;
}

OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks *callbacks)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !callbacks)
        return paramErr;
    *callbacks = b->callbacks;
    return noErr;
}

OSStatus SetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle style)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    b->style = style;
    return noErr;
}

OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle *style)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !style)
        return paramErr;
    *style = b->style;
    return noErr;
}

// Appends items at the end of a container. Ids are unique in the whole tree: one that is already
// present anywhere is skipped without an error. As the container must already exist, an item
// cannot end up below itself, and the recursive walks always end.
OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                             const DataBrowserItemID *items, DataBrowserPropertyID)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b || (numItems > 0 && !items))
        return paramErr;
    if (!Exists(b, container))
        return errDataBrowserItemNotFound;
    std::vector<DataBrowserItemID> added;
    for (ItemCount i = 0; i < numItems; ++i) {
        DataBrowserItemID item = items[i];
        // Also catches repeats within one call, since the first occurrence has registered its
        // parent by then. Adding 5, 5, 6 when 6 exists inserts and reports 5 once.
        if (item == kDataBrowserNoItem || b->parent.count(item))
            continue;
        b->children[container].push_back(item);
        b->parent[item] = container;
        added.push_back(item);
    }
    // Notifies after all items are in place, so a callback sees the finished container and not a
    // half-filled one.
    for (DataBrowserItemID item : added)
        Notify(c, item, kDataBrowserItemAdded);
    return noErr;
}

// Removes the given direct children with everything below them. A count of zero or a null list
// means all children of the container, which CloseDataBrowserContainer relies on.
OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID *items, DataBrowserPropertyID)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b)
        return paramErr;
    if (!Exists(b, container))
        return errDataBrowserItemNotFound;
    std::vector<DataBrowserItemID> victims;
    if (numItems == 0 || !items) {
        victims = b->children[container];
    } else {
        for (ItemCount i = 0; i < numItems; ++i) {
            auto p = b->parent.find(items[i]);
            // All items are checked before the first is removed, so a wrong id leaves the tree
            // untouched.
            if (p == b->parent.end() || p->second != container)
                return errDataBrowserItemNotFound;
            victims.push_back(items[i]);
        }
    }
    // RemoveItem strikes removed ids from this copy while the browser keeps the old set. With {4,
    // 9} selected, removing 4 reports the removal, then 4 deselected, then the change of the set.
    std::set<DataBrowserItemID> selection = b->selected;
    for (DataBrowserItemID item : victims)
        if (!c->dead && c->browser)
            RemoveItem(c, item, &selection);
    if (!c->dead && c->browser && selection != c->browser->selected)
        ApplySelection(c, selection);
    return noErr;
}

// Checks its arguments and has nothing to refresh: cell contents are not stored here, and CellText
// asks the owner again each time.
OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount, const DataBrowserItemID *,
                                DataBrowserPropertyID, DataBrowserPropertyID)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    if (!Exists(b, container))
        return errDataBrowserItemNotFound;
    return noErr;
}

// Counts what lies below the container, including the contents of closed containers, but not the
// container itself. The count is set to zero before the container is looked up, so it reads zero
// for an unknown one.
OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                 DataBrowserItemState state, ItemCount *numItems)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !numItems)
        return paramErr;
    *numItems = 0;
    if (!Exists(b, container))
        return errDataBrowserItemNotFound;
    std::vector<DataBrowserItemID> all;
    Collect(b, container, recurse != 0, false, &all, nullptr, 0);
    for (DataBrowserItemID item : all)
        if (StateMatches(StateOf(b, item), state))
            ++*numItems;
    return noErr;
}

OSStatus ForEachDataBrowserItem(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                DataBrowserItemState state, DataBrowserItemUPP callback, void *clientData)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !callback)
        return paramErr;
    if (!Exists(b, container))
        return errDataBrowserItemNotFound;
    // The ids are gathered before the first callback, so adding or removing items from a callback
    // does not disturb the loop. Each state is read just before its own call and reflects what
    // earlier callbacks changed.
    std::vector<DataBrowserItemID> all;
    Collect(b, container, recurse != 0, false, &all, nullptr, 0);
    for (DataBrowserItemID item : all) {
        DataBrowserItemState s = StateOf(b, item);
        if (StateMatches(s, state))
            callback(item, s, clientData);
    }
    return noErr;
}

OSStatus GetDataBrowserItemState(ControlRef browser, DataBrowserItemID item, DataBrowserItemState *state)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !state)
        return paramErr;
    if (!b->parent.count(item))
        return errDataBrowserItemNotFound;
    *state = StateOf(b, item);
    return noErr;
}

Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item)
{
    DataBrowser *b = BrowserOf(browser);
    return b && b->selected.count(item) > 0;
}

OSStatus GetDataBrowserItemParent(ControlRef browser, DataBrowserItemID item, DataBrowserItemID *parent)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !parent)
        return paramErr;
    // A top-level item succeeds with kDataBrowserNoItem as its parent; an unknown id is an error.
    auto it = b->parent.find(item);
    if (it == b->parent.end())
        return errDataBrowserItemNotFound;
    *parent = it->second;
    return noErr;
}

// Combines the given items with the current selection as the operation asks. Ids that are not in
// the tree are dropped without an error, while an unknown operation fails before anything changes.
OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems, const DataBrowserItemID *items,
                                     DataBrowserSetOption operation)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b || (numItems > 0 && !items))
        return paramErr;
    std::vector<DataBrowserItemID> given;
    for (ItemCount i = 0; i < numItems; ++i)
        if (b->parent.count(items[i]))
            given.push_back(items[i]);
    std::set<DataBrowserItemID> wanted = b->selected;
    switch (operation) {
    case kDataBrowserItemsAssign:
        wanted = std::set<DataBrowserItemID>(given.begin(), given.end());
        break;
    case kDataBrowserItemsAdd:
        wanted.insert(given.begin(), given.end());
        break;
    case kDataBrowserItemsToggle:
        for (DataBrowserItemID item : given)
            if (!wanted.erase(item))
                wanted.insert(item);
        break;
    case kDataBrowserItemsRemove:
        for (DataBrowserItemID item : given)
            wanted.erase(item);
        break;
    default:
        return paramErr;
    }
    if ((b->selectionFlags & kDataBrowserSelectOnlyOne) && wanted.size() > 1) {
        // With single selection, the last given item that is still wanted wins: adding 3 and 5 to
        // {8} keeps 5. If none of the given items is left, as when 3 is removed from {1, 2, 3},
        // the lowest id stays, here 1.
        DataBrowserItemID keep = *wanted.begin();
        for (auto it = given.rbegin(); it != given.rend(); ++it) {
            if (wanted.count(*it)) {
                keep = *it;
                break;
            }
        }
        wanted = {keep};
    }
    ApplySelection(c, wanted);
    return noErr;
}

// Reports the first and last selected items in tree order, closed containers included. With one
// selected item both are the same, with none both are kDataBrowserNoItem. Either pointer may be
// null.
OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID *first, DataBrowserItemID *last)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    std::vector<DataBrowserItemID> all;
    Collect(b, kDataBrowserNoItem, true, false, &all, nullptr, 0);
    DataBrowserItemID f = kDataBrowserNoItem, l = kDataBrowserNoItem;
    for (DataBrowserItemID item : all) {
        if (b->selected.count(item)) {
            if (f == kDataBrowserNoItem)
                f = item;
            l = item;
        }
    }
    if (first)
        *first = f;
    if (last)
        *last = l;
    return noErr;
}

OSStatus SetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags selectionFlags)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    // The present selection is not trimmed to the new flags; they take effect at the next
    // selection call.
    b->selectionFlags = selectionFlags;
    return noErr;
}

OSStatus GetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags *selectionFlags)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !selectionFlags)
        return paramErr;
    *selectionFlags = b->selectionFlags;
    return noErr;
}

// Scrolls vertically by the least amount that brings the row into view, and leaves the position
// alone if it already is. An item inside a closed container has no row and is not found; its
// container is not opened.
OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID,
                               DataBrowserRevealOptions)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b)
        return paramErr;
    std::vector<DataBrowserItemID> rows = DataBrowserRows(c, nullptr);
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end())
        return errDataBrowserItemNotFound;
    UInt32 top = static_cast<UInt32>(it - rows.begin()) * b->rowHeight;
    Rect inset;
    GetDataBrowserScrollBarInset(browser, &inset);
    // Signed, because a small control can give a negative height. Raising it to at least one row
    // keeps the later cast to unsigned from turning it into a huge number.
    SInt32 visible = (c->bounds.bottom - c->bounds.top) - b->headerHeight - inset.bottom;
    if (visible < b->rowHeight)
        visible = b->rowHeight;
    if (top < b->scrollTop)
        b->scrollTop = top;
    else if (top + b->rowHeight > b->scrollTop + static_cast<UInt32>(visible))
        b->scrollTop = top + b->rowHeight - static_cast<UInt32>(visible);
    return noErr;
}

OSStatus OpenDataBrowserContainer(ControlRef browser, DataBrowserItemID container)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b)
        return paramErr;
    if (!b->parent.count(container))
        return errDataBrowserItemNotFound;
    if (b->open.count(container))
        return noErr;
    // Marked open before the owner hears of it, so children added from the callback are visible
    // rows at once.
    b->open.insert(container);
    Notify(c, container, kDataBrowserContainerOpened);
    return noErr;
}

// Closing empties the container: its children leave the tree, and the owner has to add them again
// when it is told of the next opening.
OSStatus CloseDataBrowserContainer(ControlRef browser, DataBrowserItemID container)
{
    Control *c;
    DataBrowser *b = BrowserOf(browser, &c);
    if (!b)
        return paramErr;
    if (!b->parent.count(container))
        return errDataBrowserItemNotFound;
    if (!b->open.count(container))
        return noErr;
    // At this point the container is still open and filled, so the owner can inspect its children
    // before they are removed.
    Notify(c, container, kDataBrowserContainerClosing);
    if (c->dead || !c->browser)
        return noErr;
    RemoveDataBrowserItems(browser, container, 0, nullptr, 0);
    // The removal sends notifications of its own, so the control is checked once more before its
    // browser is touched.
    if (c->dead || !c->browser)
        return noErr;
    c->browser->open.erase(container);
    Notify(c, container, kDataBrowserContainerClosed);
    return noErr;
}

OSStatus SetDataBrowserTarget(ControlRef browser, DataBrowserItemID target)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    b->target = target;
    return noErr;
}

OSStatus GetDataBrowserTarget(ControlRef browser, DataBrowserItemID *target)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !target)
        return paramErr;
    *target = b->target;
    return noErr;
}

OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d)
        return paramErr;
    // Set even for empty text, and CellText then no longer falls back to the number.
    d->hasText = true;
    d->text = FromCF(theData);
    return noErr;
}

OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef *theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d || !theData)
        return paramErr;
    *theData = ToCF(d->text);
    return noErr;
}

OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, IconRef theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d)
        return paramErr;
    // The new icon is acquired before the old one is released, so setting the same icon again
    // cannot drop its last reference. A null icon just clears the slot.
    if (theData)
        AcquireIconRef(theData);
    if (d->icon)
        ReleaseIconRef(d->icon);
    d->icon = theData;
    return noErr;
}

OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d)
        return paramErr;
    d->hasBoolean = true;
    d->boolean = theData != 0;
    return noErr;
}

OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean *theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d || !theData)
        return paramErr;
    *theData = d->boolean;
    return noErr;
}

OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef itemData, SInt32 theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d)
        return paramErr;
    d->hasValue = true;
    d->value = theData;
    return noErr;
}

OSStatus GetDataBrowserItemDataValue(DataBrowserItemDataRef itemData, SInt32 *theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d || !theData)
        return paramErr;
    *theData = d->value;
    return noErr;
}

OSStatus SetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d)
        return paramErr;
    // The id goes into the number slot, so CellText shows it as a number. The record's own item,
    // which names the row being asked about, stays as Ask set it.
    d->hasValue = true;
    d->value = static_cast<SInt32>(theData);
    return noErr;
}

OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID *theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d || !theData)
        return paramErr;
    *theData = d->item;
    return noErr;
}

OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID *theData)
{
    ItemData *d = AsItemData(itemData);
    if (!d || !theData)
        return paramErr;
    *theData = d->property;
    return noErr;
}

OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32 *top, UInt32 *left)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    if (top)
        *top = b->scrollTop;
    if (left)
        *left = b->scrollLeft;
    return noErr;
}

OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    // Pixels, stored as given without limiting them to the height of the rows.
    b->scrollTop = top;
    b->scrollLeft = left;
    return noErr;
}

OSStatus GetDataBrowserHasScrollBars(ControlRef browser, Boolean *horiz, Boolean *vert)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    if (horiz)
        *horiz = b->hScroll;
    if (vert)
        *vert = b->vScroll;
    return noErr;
}

OSStatus SetDataBrowserHasScrollBars(ControlRef browser, Boolean horiz, Boolean vert)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    // Also changes the inset that GetDataBrowserScrollBarInset reports, unless the owner has set
    // one.
    b->hScroll = horiz != 0;
    b->vScroll = vert != 0;
    return noErr;
}

OSStatus GetDataBrowserScrollBarInset(ControlRef browser, Rect *insetRect)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !insetRect)
        return paramErr;
    // An inset set by the owner wins. Otherwise each visible bar takes 15 pixels: a vertical bar
    // alone gives 15 on the right and 0 at the bottom.
    if (b->insetSet) {
        *insetRect = b->inset;
    } else {
        insetRect->top = 0;
        insetRect->left = 0;
        insetRect->right = b->vScroll ? kScrollBarWidth : 0;
        insetRect->bottom = b->hScroll ? kScrollBarWidth : 0;
    }
    return noErr;
}

OSStatus SetDataBrowserScrollBarInset(ControlRef browser, Rect *insetRect)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !insetRect)
        return paramErr;
    b->inset = *insetRect;
    // From here on, switching scroll bars on or off no longer affects the inset; nothing in this
    // code sets the flag back.
    b->insetSet = true;
    return noErr;
}

OSStatus GetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 *height)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !height)
        return paramErr;
    *height = b->rowHeight;
    return noErr;
}

OSStatus SetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 height)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    b->rowHeight = height;
    return noErr;
}

OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16 *width)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !width)
        return paramErr;
    for (const Column &col : b->columns) {
        if (col.property == column) {
            *width = col.width;
            return noErr;
        }
    }
    return errDataBrowserPropertyNotFound;
}

OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef browser, DataBrowserTableViewColumnID column,
                                                 UInt16 width)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    for (Column &col : b->columns) {
        if (col.property == column) {
            col.width = width;
            return noErr;
        }
    }
    return errDataBrowserPropertyNotFound;
}

OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 *height)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !height)
        return paramErr;
    *height = b->headerHeight;
    return noErr;
}

OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 height)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    // Zero hides the header, and the rows then start at the top of the control.
    // RevealDataBrowserItem subtracts this height from the visible area.
    b->headerHeight = height;
    return noErr;
}

OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef browser, DataBrowserTableViewColumnID column,
                                                Boolean expandableRows)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    b->disclosureColumn = column;
    b->expandableRows = expandableRows != 0;
    return noErr;
}

OSStatus GetDataBrowserListViewDisclosureColumn(ControlRef browser, DataBrowserTableViewColumnID *column,
                                                Boolean *expandableRows)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b)
        return paramErr;
    if (column)
        *column = b->disclosureColumn;
    if (expandableRows)
        *expandableRows = b->expandableRows;
    return noErr;
}

OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32 *numColumns)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !numColumns)
        return paramErr;
    *numColumns = static_cast<UInt32>(b->columns.size());
    return noErr;
}

OSStatus AddDataBrowserListViewColumn(ControlRef browser, DataBrowserListViewColumnDesc *columnDesc,
                                      DataBrowserTableViewColumnIndex position)
{
    DataBrowser *b = BrowserOf(browser);
    if (!b || !columnDesc)
        return paramErr;
    Column col;
    col.property = columnDesc->propertyDesc.propertyID;
    col.type = columnDesc->propertyDesc.propertyType;
    col.title = FromCF(columnDesc->headerBtnDesc.titleString);
    // The column starts at its minimum width; a minimum of zero becomes 100 so that the column
    // does not collapse.
    col.width = columnDesc->headerBtnDesc.minimumWidth > 0 ? columnDesc->headerBtnDesc.minimumWidth : 100;
    // Any position at or past the end appends, which also keeps the insert below within the
    // vector. Position 1 in a list of two puts the new column between them.
    if (position >= b->columns.size())
        b->columns.push_back(col);
    else
        b->columns.insert(b->columns.begin() + position, col);
    return noErr;
}
