/*
 * Menus.h - menus as popup buttons use them: items with texts, enabled states, marks, command
 * IDs and attributes, and separators.
 *
 * Items count from 1. Item 0 stands for the menu as a whole: DisableMenuItem(menu, 0)
 * disables the whole menu (every item then reads as disabled), EnableMenuItem(menu, 0)
 * enables it again, and so does enabling any item 1..n, which a popup's "enable all items"
 * relies on. An item whose text is "-" or that has kMenuItemAttrSeparator is a separator and
 * can never be chosen.
 */
#ifndef PLATFORM_HITOOLBOX_MENUS_H
#define PLATFORM_HITOOLBOX_MENUS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/QuickDraw.h>

PLATFORM_EXTERN_C_BEGIN

typedef SInt16 MenuID;
typedef UInt32 MenuAttributes;
typedef UInt32 MenuItemAttributes;

enum {
    kMenuAttrExcludesMarkColumn = (1 << 0),
    kMenuAttrAutoDisable = (1 << 2)
};

enum {
    kMenuItemAttrDisabled = (1 << 0),
    kMenuItemAttrIconDisabled = (1 << 1),
    kMenuItemAttrSubmenuParentChoosable = (1 << 2),
    kMenuItemAttrDynamic = (1 << 3),
    kMenuItemAttrNotPreviousAlternate = (1 << 4),
    kMenuItemAttrHidden = (1 << 5),
    kMenuItemAttrSeparator = (1 << 6),
    kMenuItemAttrSectionHeader = (1 << 7),
    kMenuItemAttrIgnoreMeta = (1 << 8)
};

enum { menuItemNotFoundErr = -5620, menuPropertyNotFoundErr = -5621 };

/* A new empty menu, retain count 1; released with ReleaseMenu or DisposeMenu. */
PLATFORM_EXPORT OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef *outMenuRef);
PLATFORM_EXPORT MenuRef NewMenu(MenuID menuID, ConstStr255Param menuTitle);
PLATFORM_EXPORT void DisposeMenu(MenuRef theMenu);
PLATFORM_EXPORT OSStatus RetainMenu(MenuRef inMenu);
PLATFORM_EXPORT OSStatus ReleaseMenu(MenuRef inMenu);
PLATFORM_EXPORT ItemCount GetMenuRetainCount(MenuRef inMenu);
PLATFORM_EXPORT MenuID GetMenuID(MenuRef menu);
PLATFORM_EXPORT OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inString);
PLATFORM_EXPORT OSStatus CopyMenuTitleAsCFString(MenuRef inMenu, CFStringRef *outString);

PLATFORM_EXPORT UInt16 CountMenuItems(MenuRef theMenu);
/* Appends an item; outNewItem (may be NULL) gets its number. */
PLATFORM_EXPORT OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString,
                                                        MenuItemAttributes inAttributes, MenuCommand inCommandID,
                                                        MenuItemIndex *outNewItem);
/* Inserts after inAfterItem (0: at the top; beyond the end: at the end). */
PLATFORM_EXPORT OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString,
                                                        MenuItemIndex inAfterItem, MenuItemAttributes inAttributes,
                                                        MenuCommand inCommandID);
/* Appends one item per ';'-separated part of a Pascal string ("-" gives a separator). */
PLATFORM_EXPORT void AppendMenu(MenuRef menu, ConstStr255Param data);
PLATFORM_EXPORT void DeleteMenuItem(MenuRef theMenu, MenuItemIndex item);
PLATFORM_EXPORT OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems);

PLATFORM_EXPORT OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString);
/* The item's text, owned by the caller; menuItemNotFoundErr outside 1..count. */
PLATFORM_EXPORT OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef *outString);
PLATFORM_EXPORT void SetMenuItemText(MenuRef theMenu, MenuItemIndex item, ConstStr255Param itemString);
PLATFORM_EXPORT void GetMenuItemText(MenuRef theMenu, MenuItemIndex item, Str255 itemString);

PLATFORM_EXPORT void EnableMenuItem(MenuRef theMenu, MenuItemIndex item);
PLATFORM_EXPORT void DisableMenuItem(MenuRef theMenu, MenuItemIndex item);
/* Item 0: whether the menu as a whole is enabled; an item: its own state and the menu's. */
PLATFORM_EXPORT Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
PLATFORM_EXPORT void EnableAllMenuItems(MenuRef theMenu);
PLATFORM_EXPORT void DisableAllMenuItems(MenuRef theMenu);

PLATFORM_EXPORT void CheckMenuItem(MenuRef theMenu, MenuItemIndex item, Boolean checked);
PLATFORM_EXPORT void SetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter markChar);
PLATFORM_EXPORT void GetItemMark(MenuRef theMenu, MenuItemIndex item, CharParameter *markChar);

PLATFORM_EXPORT OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
PLATFORM_EXPORT OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand *outCommandID);
PLATFORM_EXPORT OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes *outAttributes);
PLATFORM_EXPORT OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setTheseAttributes,
                                                  MenuItemAttributes clearTheseAttributes);
PLATFORM_EXPORT OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon inRefCon);
PLATFORM_EXPORT OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, URefCon *outRefCon);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_MENUS_H */
