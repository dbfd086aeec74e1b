/*
 * PDECustomMenu.cpp - popup menus and check boxes filled from PPD options.
 */
#include "PDECustomMenu.h"
#include "PDECustomTicket.h"

static bool MenuStringEqualIgnoringCase(CFStringRef a, CFStringRef b);
static CFStringRef MenuConstraintValue(CFDictionaryRef constraint, CFStringRef key);

/* Rebuilds the popup's menu from the option's items. */
OSStatus RebuildPopupMenuWithPPDOption(ControlRef popup, const PPDUIOption *option)
{
    if (popup == NULL || option == NULL)
        return paramErr;
    MenuRef menu = GetControlPopupMenuHandle(popup);
    if (menu == NULL)
        return paramErr;
    UInt16 old = CountMenuItems(menu);
    if (old > 0)
        DeleteMenuItems(menu, 1, old);
    for (SInt16 i = 0; i < option->itemCount; i++) {
        const PPDUIOptionItem *item = &option->items[i];
        if (item->key != NULL && CFEqual(item->key, kPPDSeparatorKey))
            AppendMenuItemTextWithCFString(menu, CFSTR(""), kMenuItemAttrSeparator, 0, NULL);
        else
            AppendMenuItemTextWithCFString(menu, item->alias ? item->alias : CFSTR(""), kMenuItemAttrIgnoreMeta, 0,
                                           NULL);
    }
    SetControl32BitMinimum(popup, 1);
    SetControl32BitMaximum(popup, option->itemCount);
    return noErr;
}

/* Popup value := default index + 1. */
OSStatus SetPopupMenuDefaultWithPPDOption(ControlRef popup, const PPDUIOption *option)
{
    if (popup == NULL || option == NULL)
        return paramErr;
    SetControl32BitValue(popup, option->defaultIndex + 1);
    return noErr;
}

/* Check-box value := whether the default is not the first choice. */
OSStatus SetCheckBoxDefaultWithPPDOption(ControlRef checkBox, const PPDUIOption *option)
{
    if (checkBox == NULL || option == NULL)
        return paramErr;
    SetControl32BitValue(checkBox, option->defaultIndex != 0 ? 1 : 0);
    return noErr;
}

/* Greys out the menu items whose choice the installed options forbid. */
OSStatus DisableMenuItemsWithInstallableOption(MenuRef menu, const PPDUIOption *option, PMPrintSession session)
{
    if (menu == NULL || option == NULL || session == NULL)
        return paramErr;
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return noErr;
    CFDictionaryRef installed = CreatePPDInstallableOptionDict(ppd);
    CFArrayRef constraints = CreatePPDConstraintsArray(ppd);
    if (installed != NULL && constraints != NULL) {
        for (CFIndex i = 0, n = CFArrayGetCount(constraints); i < n; i++) {
            CFDictionaryRef constraint = (CFDictionaryRef)CFArrayGetValueAtIndex(constraints, i);
            CFStringRef option1 = MenuConstraintValue(constraint, CFSTR("option1"));
            CFStringRef current = option1 ? (CFStringRef)CFDictionaryGetValue(installed, option1) : NULL;
            if (!MenuStringEqualIgnoringCase(current, MenuConstraintValue(constraint, CFSTR("choice1"))) ||
                !MenuStringEqualIgnoringCase(MenuConstraintValue(constraint, CFSTR("option2")), option->key))
                continue;
            /* An unknown or empty second choice gives item 0: the whole menu. */
            SInt32 index = PPDUIOptionKeyToIndex(option, MenuConstraintValue(constraint, CFSTR("choice2")));
            DisableMenuItem(menu, (MenuItemIndex)(index + 1));
        }
    }
    if (installed)
        CFRelease(installed);
    if (constraints)
        CFRelease(constraints);
    return noErr;
}

/* True when both strings are there and equal ignoring case. */
static bool MenuStringEqualIgnoringCase(CFStringRef a, CFStringRef b)
{
    return a != NULL && b != NULL && CFStringCompare(a, b, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

/* The string under key of a constraint dictionary (borrowed), NULL when absent. */
static CFStringRef MenuConstraintValue(CFDictionaryRef constraint, CFStringRef key)
{
    CFTypeRef value = CFDictionaryGetValue(constraint, key);
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID())
        return NULL;
    return (CFStringRef)value;
}
