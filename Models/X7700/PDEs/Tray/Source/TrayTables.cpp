/*
 * TrayTables.cpp - the tables that make the Tray plug-in: its main panes, its groups of
 * sub-dialogs with their variants, the layout of its plug-in context, and the variant lookups
 * over these tables.
 */
#include "TrayFamilies.h"
#include "TrayPlugin.h"

#define kTrayRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

/* The terminator of every dialog item table. */
#define kTrayNoDialogRow {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL}

const PluginItemEntry kTrayMainKeyTable[] = {
    {1, "1M", TrayMain1MQueryInterface},
    {2, "2M", TrayMain2MQueryInterface},
    {3, "1P", TrayMain1PQueryInterface},
};

static const DialogItemEntry kTrayTrayListItems[] = {
    {5, "1M", kTrayNibName, "PaperSet1M", TrayList1MDlgQueryInterface, NULL, NULL},
    {6, "2M", kTrayNibName, "PaperSet2M", TrayList2MDlgQueryInterface, NULL, NULL},
    kTrayNoDialogRow,
};

static const DialogItemEntry kTrayPaperTypeSetItems[] = {
    {4, "2M", kTrayNibName, "PaperType2M", PaperType2MDlgQueryInterface, NULL, NULL},
    kTrayNoDialogRow,
};

/* Row order is the order of processing, not ID order. */
const UIGroupEntry kTrayUIGroups[] = {
    {kTrayGroupTrayList, "TrayList", offsetof(TrayPluginContext, trayListTypeID),
     offsetof(TrayPluginContext, trayListDialog), kTrayRows(kTrayTrayListItems), kTrayTrayListItems},
    {kTrayGroupPaperTypeSet, "PaperTypeSet", offsetof(TrayPluginContext, paperTypeSetTypeID),
     offsetof(TrayPluginContext, paperTypeSetDialog), kTrayRows(kTrayPaperTypeSetItems), kTrayPaperTypeSetItems},
};

/* The tray option context (made after the main pane; its failure gives -50) and the detail
 * view join the hooks when they are built. The tray dialogs load and save through the main
 * pane, so the plug-in does not reach them itself. */
const CorePluginDescription kTrayPluginDescription = {
    "Tray",
    kTrayNibName,
    sizeof(TrayPluginContext),
    offsetof(TrayPluginContext, session),
    kTrayMainKeyTable,
    kTrayRows(kTrayMainKeyTable),
    kTrayUIGroups,
    kTrayRows(kTrayUIGroups),
    kCorePluginEmptyTableForMissing,
    {NULL, NULL, NULL, NULL, NULL, NULL, NULL},
};

/*
 * CustomDictGetPluginTypeKey() - the Tray main pane's variant in the bundle section
 * (borrowed or constant), NULL when absent.
 */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session)
{
    return CorePluginSkeletonGetPluginTypeKey(&kTrayPluginDescription, section, session);
}

/*
 * CustomDictGetDialogTypeKey() - the variant of a Tray group in the bundle section
 * (borrowed or constant), NULL when absent or for an unknown group.
 */
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session)
{
    return CorePluginSkeletonGetDialogTypeKey(&kTrayPluginDescription, section, groupID, session);
}

/*
 * PluginItemTableFindKey() - the row of kTrayMainKeyTable with that variant (case ignored,
 * from the last row), -1 when none.
 */
SInt32 PluginItemTableFindKey(CFStringRef value)
{
    return CorePluginSkeletonFindPluginKey(&kTrayPluginDescription, value);
}
