/*
 * VividryPlugin.h - the Vividry bundle's plug-in: its operations table, handed to the core by
 * the factory, its tables and its lookups.
 *
 * The operations are the core's plug-in skeleton over kImagePluginDescription: the main pane
 * chosen by "Main" "DialogType" and one dialog per group of kImageUIGroups.
 */
#ifndef VIVIDRY_PLUGIN_H
#define VIVIDRY_PLUGIN_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kImageBundleName CFSTR("Vividry")
#define kImageBundleID CFSTR("Kestrova.print.pde.X7700.Vividry")

/* The bundle's nib file, which holds every Vividry dialog window. */
#define kImageNibName "Vividry"

/* Group IDs of kImageUIGroups. */
enum {
    kImageGroupQualityAdjustment = 1,
    kImageGroupProfileManage = 4
};

/* The Vividry plug-in's operations table, its description and its tables. */
extern const CorePluginDescription kImagePluginDescription;
extern const PluginItemEntry kImageMainKeyTable[];
extern const UIGroupEntry kImageUIGroups[];

/* The thirteen operations (the skeleton's, over the Vividry tables), the operations table
 * kImagePluginVTable handed to the core by the factory, and the context and dialog lookups. */
CORE_PLUGIN_SKELETON_DECLARE(Image);

/* Variant selection over the Vividry tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* VIVIDRY_PLUGIN_H */
