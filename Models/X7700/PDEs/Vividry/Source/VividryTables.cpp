/*
 * VividryTables.cpp - the tables that make the Vividry plug-in: its main panes, its groups of
 * sub-dialogs with their variants, the layout of its plug-in context, and the variant lookups
 * over these tables.
 */
#include "ImageDetailView.h"
#include "ImageMain.h"
#include "ProfileContext.h"
#include "QualityAdjustment.h"
#include "VividryFamilies.h"
#include "VividryPlugin.h"

#include <stdlib.h>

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

static OSStatus ImageCreateProfileContext(void *context, PMPrintSession session);
static void ImageEmbedDetailView(void *context, ControlRef detailBox, PMPrintSession session);
static void ImageFinalizeDetailView(void *context);
static void ImageReleaseProfileContext(void *context);
static void ImageLoadProfileContext(void *context, CFDictionaryRef dictionary, SInt32 saveMode);

/* The colour-profile context is made before the main pane and loaded first from the user
 * file; the detail view follows the pane into the frame. */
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
    {ImageCreateProfileContext, NULL, ImageEmbedDetailView, ImageFinalizeDetailView, ImageReleaseProfileContext,
     ImageLoadProfileContext, NULL},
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

/* ImageCreateProfileContext() - the plug-in context's colour-profile context (its result is
 * not used: without it the profile popups show the PPD's choices only). */
static OSStatus ImageCreateProfileContext(void *context, PMPrintSession session)
{
    ImagePluginCreateProfileContextArgument((ImagePluginContext *)context, session);
    return noErr;
}

/* ImageEmbedDetailView() - makes and sets up the detail view in the frame's detail box. */
static void ImageEmbedDetailView(void *context, ControlRef detailBox, PMPrintSession session)
{
    ImagePluginContext *plugin = (ImagePluginContext *)context;
    if (plugin == NULL || plugin->detailView != NULL)
        return;
    plugin->detailView = (ImageDetailView *)calloc(1, sizeof(ImageDetailView));
    if (plugin->detailView != NULL)
        ImageDetailViewInitializeArgument(plugin->detailView, detailBox, session);
}

/* ImageFinalizeDetailView() - finalizes and frees the detail view. */
static void ImageFinalizeDetailView(void *context)
{
    ImagePluginContext *plugin = (ImagePluginContext *)context;
    if (plugin == NULL || plugin->detailView == NULL)
        return;
    ImageDetailViewFinalize(plugin->detailView);
    free(plugin->detailView);
    plugin->detailView = NULL;
}

/* ImageReleaseProfileContext() - deletes the colour-profile context. */
static void ImageReleaseProfileContext(void *context)
{
    ImagePluginDeleteProfileContext((ImagePluginContext *)context);
}

/* ImageLoadProfileContext() - loading from the user file reads the registered profiles first. */
static void ImageLoadProfileContext(void *context, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)dictionary;
    if (saveMode == kSaveModeUserPlist)
        ImagePluginLoadProfileContext((ImagePluginContext *)context);
}
