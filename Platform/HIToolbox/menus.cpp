/*
 * menus.cpp - menus: items, enabled states (item 0 is the whole menu), marks, command IDs,
 * attributes and separators.
 */
#include "ui_internal.h"

namespace ui {

// Keeps each menu as a vector of items and answers whether an item can be chosen. Callers pass a
// MenuRef, which AsMenu resolves, and a 1-based item index, which ItemOf turns into a pointer;
// where either fails, the call gives an error code or a default, or does nothing. Enabled state
// has two levels, the menu's own flag and each item's flag, and an item counts as enabled only
// when both are on. Menus are reference counted, and the last ReleaseMenu takes one down. An item
// is a separator either by its attribute bit or by having the text "-".
bool MenuItemIsSeparator(const MenuItem &item)
{
    return (item.attributes & kMenuItemAttrSeparator) != 0 || item.text == u"-";
}

// Index 0 gives false here although it names the whole menu elsewhere, because only a real item
// can be chosen. The menu's flag is tested before the item's, so a disabled menu offers nothing.
bool MenuItemChoosable(const Menu *m, MenuItemIndex item)
{
    if (!m || !m->enabled || item < 1 || item > m->items.size())
        return false;
    const MenuItem &it = m->items[item - 1];
    return it.enabled && !MenuItemIsSeparator(it) && (it.attributes & kMenuItemAttrHidden) == 0;
}

} /* namespace ui */

using namespace ui;

// The result points into the vector's storage, so it holds only until the next insert or erase on
// that menu. With three items, index 3 gives items[2], while 0 and 4 give null.
static MenuItem *ItemOf(MenuRef menu, MenuItemIndex item)
{
    Menu *m = AsMenu(menu);
    if (!m || item < 1 || item > m->items.size())
        return nullptr;
    return &m->items[item - 1];
}

static MenuItem MakeItem(const std::u16string &text, MenuItemAttributes attributes, MenuCommand commandID)
{
    MenuItem item;
    item.text = text;
    item.attributes = attributes;
    item.commandID = commandID;
    // The attribute bit sets the flag once, at creation. From then on the flag is what the enabled
    // tests read, so code that changes the bit has to change the flag too.
    item.enabled = (attributes & kMenuItemAttrDisabled) == 0;
    return item;
}

OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef *outMenuRef)
{
    if (!outMenuRef)
        return paramErr;
    Menu *m = new Menu;
    m->menuID = inMenuID;
    m->attributes = inMenuAttributes;
    RegisterMenu(m);
    *outMenuRef = Ref(m);
    return noErr;
}

MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle)
{
    MenuRef menu = nullptr;
    // The status can be ignored: the only error CreateNewMenu returns is for a null out pointer,
    // which this is not.
    CreateNewMenu(menuID, 0, &menu);
    if (Menu *m = AsMenu(menu))
        m->title = FromPascal(menuTitle);
    return menu;
}

// Gives up one reference only, so a menu that someone else has retained stays alive.
void DisposeMenu(MenuRef theMenu)
{
    ReleaseMenu(theMenu);
}

OSStatus RetainMenu(MenuRef inMenu)
{
    Menu *m = AsMenu(inMenu);
    if (!m)
        return paramErr;
    ++m->retainCount;
    return noErr;
}

OSStatus ReleaseMenu(MenuRef inMenu)
{
    Menu *m = AsMenu(inMenu);
    if (!m)
        return paramErr;
    // The handlers go before Bury, while m->target still belongs to a live menu.
    if (--m->retainCount == 0) {
        RemoveTargetHandlers(&m->target);
        Bury(m);
    }
    return noErr;
}

ItemCount GetMenuRetainCount(MenuRef inMenu)
{
    Menu *m = AsMenu(inMenu);
    return m ? m->retainCount : 0;
}

MenuID GetMenuID(MenuRef menu)
{
    Menu *m = AsMenu(menu);
    return m ? m->menuID : 0;
}

OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inString)
{
    Menu *m = AsMenu(inMenu);
    if (!m)
        return paramErr;
    m->title = FromCF(inString);
    return noErr;
}

OSStatus CopyMenuTitleAsCFString(MenuRef inMenu, CFStringRef *outString)
{
    Menu *m = AsMenu(inMenu);
    if (!m || !outString)
        return paramErr;
    *outString = ToCF(m->title);
    return noErr;
}

UInt16 CountMenuItems(MenuRef theMenu)
{
    Menu *m = AsMenu(theMenu);
    return m ? static_cast<UInt16>(m->items.size()) : 0;
}

OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes inAttributes,
                                        MenuCommand inCommandID, MenuItemIndex *outNewItem)
{
    Menu *m = AsMenu(inMenu);
    // Zeroed before the menu is checked, so after a failure the caller holds 0, which is no item's
    // index.
    if (outNewItem)
        *outNewItem = 0;
    if (!m)
        return paramErr;
    m->items.push_back(MakeItem(FromCF(inString), inAttributes, inCommandID));
    // The new item is the last one, so the new size is its 1-based index: appending to three items
    // gives 4.
    if (outNewItem)
        *outNewItem = static_cast<MenuItemIndex>(m->items.size());
    return noErr;
}

OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemIndex inAfterItem,
                                        MenuItemAttributes inAttributes, MenuCommand inCommandID)
{
    Menu *m = AsMenu(inMenu);
    if (!m)
        return paramErr;
    // A 1-based "after" index is also the 0-based place to insert: after item 2 means position 2,
    // which makes the new one item 3. 0 inserts at the front, and an index past the end is cut to
    // the size and so appends.
    size_t at = inAfterItem > m->items.size() ? m->items.size() : inAfterItem;
    m->items.insert(m->items.begin() + static_cast<long>(at), MakeItem(FromCF(inString), inAttributes, inCommandID));
    return noErr;
}

void AppendMenu(MenuRef menu, ConstStr255Param data)
{
    Menu *m = AsMenu(menu);
    if (!m || !data)
        return;
    std::u16string all = FromPascal(data);
    size_t start = 0;
    // The test is <= so that the piece after a final semicolon counts as well: "A;B;" gives "A",
    // "B" and an empty item, and an empty string gives one empty item.
    while (start <= all.size()) {
        size_t end = all.find(u';', start);
        if (end == std::u16string::npos)
            end = all.size();
        std::u16string part = all.substr(start, end - start);
        // Only a piece that is exactly "-" becomes a separator; "-x" stays ordinary text.
        MenuItemAttributes attributes = part == u"-" ? kMenuItemAttrSeparator : 0;
        m->items.push_back(MakeItem(part, attributes, 0));
        start = end + 1;
    }
}

void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu *m = AsMenu(theMenu);
    // Later items move down by one, so a caller deleting several by index should work from the
    // end.
    if (m && item >= 1 && item <= m->items.size())
        m->items.erase(m->items.begin() + (item - 1));
}

OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems)
{
    Menu *m = AsMenu(inMenu);
    if (!m)
        return paramErr;
    // Deleting no items succeeds even when the first index is out of range.
    if (inFirstItem < 1 || inFirstItem > m->items.size())
        return inNumItems == 0 ? OSStatus(noErr) : OSStatus(menuItemNotFoundErr);
    size_t first = inFirstItem - 1;
    size_t count = inNumItems;
    // A count running past the end is cut: with five items, first item 4 and count 10, first is 3
    // and count becomes 2.
    if (first + count > m->items.size())
        count = m->items.size() - first;
    m->items.erase(m->items.begin() + static_cast<long>(first), m->items.begin() + static_cast<long>(first + count));
    return noErr;
}

OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString)
{
    MenuItem *it = ItemOf(inMenu, inItem);
    if (!it)
        return menuItemNotFoundErr;
    it->text = FromCF(inString);
    return noErr;
}

OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef *outString)
{
    if (outString)
        *outString = nullptr;
    MenuItem *it = ItemOf(inMenu, inItem);
    // Tested after the lookup but before its result, so a null out pointer is reported as paramErr
    // even if the item is missing too.
    if (!outString)
        return paramErr;
    if (!it)
        return menuItemNotFoundErr;
    *outString = ToCF(it->text);
    return noErr;
}

void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString)
{
    if (MenuItem *it = ItemOf(theMenu, item))
        it->text = FromPascal(itemString);
}

void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString)
{
    if (!itemString)
        return;
    MenuItem *it = ItemOf(theMenu, item);
    if (!it) {
        // A length byte of 0 is the empty Pascal string, so the caller's buffer is valid for a
        // missing item too.
        itemString[0] = 0;
        return;
    }
    ToPascal(it->text, itemString);
}

void EnableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu *m = AsMenu(theMenu);
    if (!m)
        return;
    if (item == 0) {
        m->enabled = true;
        return;
    }
    if (MenuItem *it = ItemOf(theMenu, item)) {
        it->enabled = true;
        // The stored bit must go as well, because GetMenuItemAttributes combines it with the flag
        // and would go on reporting the item as disabled.
        it->attributes &= ~static_cast<MenuItemAttributes>(kMenuItemAttrDisabled);
        // Enabling one item turns the whole menu on, since MenuItemChoosable would otherwise still
        // refuse it. The other items keep their own flags.
        m->enabled = true;
    }
}

void DisableMenuItem(MenuRef theMenu, MenuItemIndex item)
{
    Menu *m = AsMenu(theMenu);
    if (!m)
        return;
    if (item == 0) {
        m->enabled = false;
        return;
    }
    if (MenuItem *it = ItemOf(theMenu, item))
        it->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item)
{
    Menu *m = AsMenu(menu);
    if (!m)
        return false;
    if (item == 0)
        return m->enabled;
    MenuItem *it = ItemOf(menu, item);
    // An item in a disabled menu reports false while its own flag is kept, so enabling item 0
    // brings the earlier item states back.
    return it && it->enabled && m->enabled;
}

void EnableAllMenuItems(MenuRef theMenu)
{
    Menu *m = AsMenu(theMenu);
    if (!m)
        return;
    m->enabled = true;
    for (MenuItem &it : m->items)
        it.enabled = true;
}

void DisableAllMenuItems(MenuRef theMenu)
{
    Menu *m = AsMenu(theMenu);
    if (!m)
        return;
    // The menu's own flag is left alone, unlike in EnableAllMenuItems, so item 0 can still report
    // enabled.
    for (MenuItem &it : m->items)
        it.enabled = false;
}

void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked)
{
    // The check mark shares its field with SetItemMark, so checking replaces a custom mark and
    // unchecking removes it.
    if (MenuItem *it = ItemOf(theMenu, item))
        it->mark = checked ? checkMark : noMark;
}

void SetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter markChar)
{
    if (MenuItem *it = ItemOf(theMenu, item))
        it->mark = markChar;
}

void GetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter *markChar)
{
    if (!markChar)
        return;
    MenuItem *it = ItemOf(theMenu, item);
    *markChar = it ? it->mark : CharParameter(noMark);
}

OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
{
    MenuItem *it = ItemOf(inMenu, inItem);
    if (!it)
        return menuItemNotFoundErr;
    it->commandID = inCommandID;
    return noErr;
}

OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand *outCommandID)
{
    MenuItem *it = ItemOf(inMenu, inItem);
    if (!it || !outCommandID)
        return menuItemNotFoundErr;
    *outCommandID = it->commandID;
    return noErr;
}

// Adds the Disabled bit when the item's flag is off, because DisableMenuItem changes the flag and
// not the stored attributes.
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes *outAttributes)
{
    MenuItem *it = ItemOf(menu, item);
    if (!it || !outAttributes)
        return menuItemNotFoundErr;
    *outAttributes = it->attributes | (it->enabled ? 0 : kMenuItemAttrDisabled);
    return noErr;
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setTheseAttributes,
                                  MenuItemAttributes clearTheseAttributes)
{
    MenuItem *it = ItemOf(menu, item);
    if (!it)
        return menuItemNotFoundErr;
    // Setting comes before clearing, so a bit named in both arguments ends up clear. The two tests
    // below keep the same order, which leaves an item with Disabled in both arguments enabled.
    it->attributes = (it->attributes | setTheseAttributes) & ~clearTheseAttributes;
    if (setTheseAttributes & kMenuItemAttrDisabled)
        it->enabled = false;
    if (clearTheseAttributes & kMenuItemAttrDisabled)
        it->enabled = true;
    return noErr;
}

OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon inRefCon)
{
    MenuItem *it = ItemOf(inMenu, inItem);
    if (!it)
        return menuItemNotFoundErr;
    it->refCon = inRefCon;
    return noErr;
}

OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon *outRefCon)
{
    MenuItem *it = ItemOf(inMenu, inItem);
    if (!it || !outRefCon)
        return menuItemNotFoundErr;
    *outRefCon = it->refCon;
    return noErr;
}
