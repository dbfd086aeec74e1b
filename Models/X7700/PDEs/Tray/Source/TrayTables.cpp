/*
 * TrayTables.cpp - the tables that make the Tray plug-in: its main panes, its groups of
 * sub-dialogs with their variants, the layout of its plug-in context, and the variant lookups
 * over these tables.
 */
#include "TrayFamilies.h"
#include "TrayMain.h"
#include "TrayOptionContext.h"
#include "TrayPlugin.h"

#include <stdlib.h>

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

static OSStatus TrayCreateAfterMain(void *context, CFDictionaryRef section, PMPrintSession session);
static void TrayEmbedDetail(void *context, ControlRef detailBox, PMPrintSession session);
static void TrayFinalizeDetail(void *context);
static void TrayReleaseExtra(void *context);

/* The tray option context is made after the main pane (its failure gives -50) and the detail
 * view is set up after the pane's embedding. The tray dialogs load and save through the main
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
    {NULL, TrayCreateAfterMain, TrayEmbedDetail, TrayFinalizeDetail, TrayReleaseExtra, NULL, NULL},
};

/*
 * TrayCreateAfterMain() - the tray option context from the section, given to the main pane,
 * and the (empty) detail view. Returns 0, -50 when the context cannot be set up.
 */
static OSStatus TrayCreateAfterMain(void *context, CFDictionaryRef section, PMPrintSession session)
{
    TrayPluginContext *plugin = (TrayPluginContext *)context;
    plugin->trayOptionContext = (TrayOptionContext *)calloc(1, sizeof(TrayOptionContext));
    plugin->detailView = (TrayDetailView *)calloc(1, sizeof(TrayDetailView));
    if (plugin->trayOptionContext == NULL || plugin->detailView == NULL)
        return paramErr;
    if (!TrUtilSetupContext(plugin->trayOptionContext, session, section))
        return paramErr;
    TrayMainAttachTrayContext(&plugin->main, plugin->trayOptionContext);
    return noErr;
}

/* TrayEmbedDetail() - the tray detail view in the detail box. */
static void TrayEmbedDetail(void *context, ControlRef detailBox, PMPrintSession session)
{
    TrayPluginContext *plugin = (TrayPluginContext *)context;
    if (plugin->detailView != NULL)
        TrayDetailViewInitializeArgument(plugin->detailView, detailBox, session);
}

/* TrayFinalizeDetail() - the detail view's handlers and lists go. */
static void TrayFinalizeDetail(void *context)
{
    TrayPluginContext *plugin = (TrayPluginContext *)context;
    TrayDetailViewFinalize(plugin->detailView);
    free(plugin->detailView);
    plugin->detailView = NULL;
}

/* TrayReleaseExtra() - the tray option context is cleared and freed. */
static void TrayReleaseExtra(void *context)
{
    TrayPluginContext *plugin = (TrayPluginContext *)context;
    TrUtilClearContext(plugin->trayOptionContext);
    free(plugin->trayOptionContext);
    plugin->trayOptionContext = NULL;
}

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
