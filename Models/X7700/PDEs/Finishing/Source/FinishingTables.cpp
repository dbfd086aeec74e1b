/*
 * FinishingTables.cpp - the tables that make the Finishing plug-in: its main panes, its groups of
 * sub-dialogs with their variants, the layout of its plug-in context, and the variant lookups
 * over these tables.
 */
#include "FinishingFamilies.h"
#include "PDECoreDetail.h"
#include "FinishingPlugin.h"

#define kFinishingRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

/* The terminator of every dialog item table. */
#define kFinishingNoDialogRow {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL}

const PluginItemEntry kFinishingMainKeyTable[] = {
    {1, "1M", FinishingMain1MQueryInterface},
    {2, "1P", FinishingMain1PQueryInterface},
};

static const DialogItemEntry kFinishingDivideOutputItems[] = {
    {7, "1M", kFinishingNibName, "DivideOutput1M", DivideOutput1MDlgQueryInterface, NULL, NULL},
    kFinishingNoDialogRow,
};

static const DialogItemEntry kFinishingChapterItems[] = {
    {6, "1M", kFinishingNibName, "Chapter1M", Chapter1MDlgQueryInterface, NULL, NULL},
    kFinishingNoDialogRow,
};

static const DialogItemEntry kFinishingImageShiftItems[] = {
    {3, "1M", kFinishingNibName, "ImageShift1M", ImageShift1MDlgQueryInterface, NULL, NULL},
    {4, "2M", kFinishingNibName, "ImageShift2M", ImageShift2MDlgQueryInterface, NULL, NULL},
    {5, "3M", kFinishingNibName, "ImageShift3M", ImageShift3MDlgQueryInterface, NULL, NULL},
    kFinishingNoDialogRow,
};

static const DialogItemEntry kFinishingPrintPositionItems[] = {
    {8, "1M", kFinishingNibName, "PrintPosition", PrintPosition1MDlgQueryInterface, NULL, NULL},
    kFinishingNoDialogRow,
};

/* Row order is the order of processing, not ID order. */
const UIGroupEntry kFinishingUIGroups[] = {
    {kFinishingGroupDivideOutput, "DivideOutput", offsetof(FinishingPluginContext, divideOutputTypeID),
     offsetof(FinishingPluginContext, divideOutputDialog), kFinishingRows(kFinishingDivideOutputItems), kFinishingDivideOutputItems},
    {kFinishingGroupChapter, "Chapter", offsetof(FinishingPluginContext, chapterTypeID),
     offsetof(FinishingPluginContext, chapterDialog), kFinishingRows(kFinishingChapterItems), kFinishingChapterItems},
    {kFinishingGroupImageShift, "ImageShift", offsetof(FinishingPluginContext, imageShiftTypeID),
     offsetof(FinishingPluginContext, imageShiftDialog), kFinishingRows(kFinishingImageShiftItems), kFinishingImageShiftItems},
    {kFinishingGroupPrintPosition, "PrintPosition", offsetof(FinishingPluginContext, printPositionTypeID),
     offsetof(FinishingPluginContext, printPositionDialog), kFinishingRows(kFinishingPrintPositionItems), kFinishingPrintPositionItems},
};

/* The detail view and detail set states are made at embedding and freed with the context. */
const CorePluginDescription kFinishingPluginDescription = {
    "Finishing",
    kFinishingNibName,
    sizeof(FinishingPluginContext),
    offsetof(FinishingPluginContext, session),
    kFinishingMainKeyTable,
    kFinishingRows(kFinishingMainKeyTable),
    kFinishingUIGroups,
    kFinishingRows(kFinishingUIGroups),
    kCorePluginUpdateAfterOpen | kCorePluginEmbedDetailInfo | kCorePluginLoadSaveDialogs,
    {NULL, NULL, FinishingDetailEmbed, FinishingDetailFinalize, NULL, NULL, NULL},
};

/*
 * CustomDictGetPluginTypeKey() - the Finishing main pane's variant in the bundle section
 * (borrowed or constant), NULL when absent.
 */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session)
{
    return CorePluginSkeletonGetPluginTypeKey(&kFinishingPluginDescription, section, session);
}

/*
 * CustomDictGetDialogTypeKey() - the variant of a Finishing group in the bundle section
 * (borrowed or constant), NULL when absent or for an unknown group.
 */
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session)
{
    return CorePluginSkeletonGetDialogTypeKey(&kFinishingPluginDescription, section, groupID, session);
}

/*
 * PluginItemTableFindKey() - the row of kFinishingMainKeyTable with that variant (case ignored,
 * from the last row), -1 when none.
 */
SInt32 PluginItemTableFindKey(CFStringRef value)
{
    return CorePluginSkeletonFindPluginKey(&kFinishingPluginDescription, value);
}
