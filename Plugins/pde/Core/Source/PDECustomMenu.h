/*
 * PDECustomMenu.h - popup menus and check boxes filled from PPD options, and menu items greyed
 * out where the installed options forbid a choice.
 *
 * A popup's value is the PPD choice index + 1; a check box holds 0 or 1.
 */
#ifndef PDECUSTOM_MENU_H
#define PDECUSTOM_MENU_H

#include <Carbon/Carbon.h>

#include "PDECustomPPD.h"

/* Replaces all items of the popup's menu by the option's choice texts in order; an item keyed
 * "--Separator--" becomes a separator line (it still takes a place, so values stay index + 1),
 * the others are added with menu metacharacters ignored. The control's minimum becomes 1 and
 * its maximum the item count. paramErr for NULL arguments or a control without menu. */
OSStatus RebuildPopupMenuWithPPDOption(ControlRef popup, const PPDUIOption *option);

/* Popup value := default index + 1. */
OSStatus SetPopupMenuDefaultWithPPDOption(ControlRef popup, const PPDUIOption *option);

/* Check-box value := 1 when the default index is not 0, else 0. */
OSStatus SetCheckBoxDefaultWithPPDOption(ControlRef checkBox, const PPDUIOption *option);

/* Greys out the items of menu whose choice of option the installed options of the session's
 * PPD forbid: for each PPD constraint whose first option is installed with the constraint's
 * choice and whose second option is this option, the item of the second choice; a second
 * choice that names no item (an empty one) greys out the whole menu. paramErr for NULL
 * arguments; noErr also when the PPD is missing (nothing done). */
OSStatus DisableMenuItemsWithInstallableOption(MenuRef menu, const PPDUIOption *option, PMPrintSession session);

#endif /* PDECUSTOM_MENU_H */
