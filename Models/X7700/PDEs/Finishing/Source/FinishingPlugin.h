/*
 * FinishingPlugin.h - the Finishing bundle's plug-in: its operations table, handed to the core by
 * the factory, its tables and its lookups.
 *
 * The operations are the core's plug-in skeleton over kFinishingPluginDescription: the main pane
 * chosen by "Main" "DialogType" and one dialog per group of kFinishingUIGroups.
 */
#ifndef FINISHING_PLUGIN_H
#define FINISHING_PLUGIN_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kFinishingBundleName CFSTR("Finishing")
#define kFinishingBundleID CFSTR("Kestrova.print.pde.X7700.Finishing")

/* The bundle's nib file, which holds every Finishing dialog window. */
#define kFinishingNibName "Finishing"

/* Group IDs of kFinishingUIGroups. */
enum {
    kFinishingGroupImageShift = 1,
    kFinishingGroupChapter = 2,
    kFinishingGroupDivideOutput = 3,
    kFinishingGroupPrintPosition = 4
};

/* The Finishing plug-in's operations table, its description and its tables. */
extern const CorePluginDescription kFinishingPluginDescription;
extern const PluginItemEntry kFinishingMainKeyTable[];
extern const UIGroupEntry kFinishingUIGroups[];

/* The thirteen operations (the skeleton's, over the Finishing tables), the operations table
 * kFinishingPluginVTable handed to the core by the factory, and the context and dialog lookups. */
CORE_PLUGIN_SKELETON_DECLARE(Finishing);

/* Variant selection over the Finishing tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* FINISHING_PLUGIN_H */
