/*
 * TrayPlugin.h - the Tray bundle's plug-in: its operations table, handed to the core by
 * the factory, its tables and its lookups.
 *
 * The operations are the core's plug-in skeleton over kTrayPluginDescription: the main pane
 * chosen by "Main" "DialogType" and one dialog per group of kTrayUIGroups.
 */
#ifndef TRAY_PLUGIN_H
#define TRAY_PLUGIN_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kTrayBundleName CFSTR("Tray")
#define kTrayBundleID CFSTR("Kestrova.print.pde.X7700.Tray")

/* The bundle's nib file, which holds every Tray dialog window. */
#define kTrayNibName "Tray"

/* Group IDs of kTrayUIGroups. */
enum {
    kTrayGroupPaperTypeSet = 1,
    kTrayGroupTrayList = 2
};

/* The Tray plug-in's operations table, its description and its tables. */
extern const CorePluginDescription kTrayPluginDescription;
extern const PluginItemEntry kTrayMainKeyTable[];
extern const UIGroupEntry kTrayUIGroups[];

/* The thirteen operations (the skeleton's, over the Tray tables), the operations table
 * kTrayPluginVTable handed to the core by the factory, and the context and dialog lookups. */
CORE_PLUGIN_SKELETON_DECLARE(Tray);

/* Variant selection over the Tray tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* TRAY_PLUGIN_H */
