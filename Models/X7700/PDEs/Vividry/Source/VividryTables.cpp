/*
 * VividryTables.cpp - the tables that make the Vividry plug-in: its main panes, its groups of
 * sub-dialogs with their variants, the layout of its plug-in context, and the variant lookups
 * over these tables.
 */
#include "VividryFamilies.h"
#include "VividryPlugin.h"

#define kImageRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

/* The terminator of every dialog item table. */
#define kImageNoDialogRow {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL}

const PluginItemEntry kImageMainKeyTable[] = {
    {1, "1MP", ImageMain1MPQueryInterface},
    {2, "2M", ImageMain2MQueryInterface},
    {3, "3M", ImageMain3MQueryInterface},
};

static const DialogItemEntry kImageQualityAdjustmentItems[] = {
    {1, "1M", kImageNibName, "QualitySet1M", QualityAdjustment1MDlgQueryInterface,
     QualityAdjustment1MDlgSalvageDataFromJobTicketArgument, NULL},
    {2, "2M", kImageNibName, "QualitySet2M", QualityAdjustment2MDlgQueryInterface,
     QualityAdjustment2MDlgSalvageDataFromJobTicketArgument, NULL},
    {3, "3M", kImageNibName, "QualitySet3M", QualityAdjustment3MDlgQueryInterface,
     QualityAdjustment3MDlgSalvageDataFromJobTicketArgument, NULL},
    kImageNoDialogRow,
};

static const DialogItemEntry kImageProfileManageItems[] = {
    {4, "1M", kImageNibName, "ProfileManage1M", Profile1MDlgQueryInterface, NULL, NULL},
    kImageNoDialogRow,
};

/* Row order is the order of processing, not ID order. */
const UIGroupEntry kImageUIGroups[] = {
    {kImageGroupQualityAdjustment, "QualityAdjustment", offsetof(ImagePluginContext, qualityAdjustmentTypeID),
     offsetof(ImagePluginContext, qualityAdjustmentDialog), kImageRows(kImageQualityAdjustmentItems),
     kImageQualityAdjustmentItems},
    {kImageGroupProfileManage, "ProfileManage", offsetof(ImagePluginContext, profileManageTypeID),
     offsetof(ImagePluginContext, profileManageDialog), kImageRows(kImageProfileManageItems), kImageProfileManageItems},
};

/* The colour-profile context (made before the main pane, loaded first from the user file)
 * and the detail view join the hooks when they are built. */
const CorePluginDescription kImagePluginDescription = {
    "Vividry",
    kImageNibName,
    sizeof(ImagePluginContext),
    offsetof(ImagePluginContext, session),
    kImageMainKeyTable,
    kImageRows(kImageMainKeyTable),
    kImageUIGroups,
    kImageRows(kImageUIGroups),
    kCorePluginLoadSaveDialogs | kCorePluginSummaryDialogs | kCorePluginEmptyTableForMissing,
    {NULL, NULL, NULL, NULL, NULL, NULL, NULL},
};

/*
 * CustomDictGetPluginTypeKey() - the Vividry main pane's variant in the bundle section
 * (borrowed or constant), NULL when absent.
 */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session)
{
    return CorePluginSkeletonGetPluginTypeKey(&kImagePluginDescription, section, session);
}

/*
 * CustomDictGetDialogTypeKey() - the variant of a Vividry group in the bundle section
 * (borrowed or constant), NULL when absent or for an unknown group.
 */
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session)
{
    return CorePluginSkeletonGetDialogTypeKey(&kImagePluginDescription, section, groupID, session);
}

/*
 * PluginItemTableFindKey() - the row of kImageMainKeyTable with that variant (case ignored,
 * from the last row), -1 when none.
 */
SInt32 PluginItemTableFindKey(CFStringRef value)
{
    return CorePluginSkeletonFindPluginKey(&kImagePluginDescription, value);
}
