/*
 * OutputPlugin.h - the Output bundle's plug-in: its operations table, handed to the core by
 * the factory, its tables and its lookups.
 *
 * The operations are the core's plug-in skeleton over kOutputPluginDescription: the main pane
 * chosen by "Main" "DialogType" and one dialog per group of kOutputUIGroups.
 */
#ifndef OUTPUT_PLUGIN_H
#define OUTPUT_PLUGIN_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kOutputBundleName CFSTR("Output")
#define kOutputBundleID CFSTR("Kestrova.print.pde.X7700.Output")

/* The bundle's nib file, which holds every Output dialog window. */
#define kOutputNibName "Output"

/* Group IDs of kOutputUIGroups. */
enum {
    kOutputGroupSecurePrint = 1,
    kOutputGroupStoreInBox = 2,
    kOutputGroupJobName = 3,
    kOutputGroupSendEmail = 4,
    kOutputGroupAuthentication = 5,
    kOutputGroupNameServer = 6,
    kOutputGroupAccountTrack = 7,
    kOutputGroupAdmin = 8,
    kOutputGroupServerSet = 9,
    kOutputGroupPopup = 10
};

/* The Output plug-in's operations table, its description and its tables. */
extern const CorePluginDescription kOutputPluginDescription;
extern const PluginItemEntry kOutputMainKeyTable[];
extern const UIGroupEntry kOutputUIGroups[];

/* The thirteen operations (the skeleton's, over the Output tables), the operations table
 * kOutputPluginVTable handed to the core by the factory, and the context and dialog lookups. */
CORE_PLUGIN_SKELETON_DECLARE(Output);

/* Variant selection over the Output tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* OUTPUT_PLUGIN_H */
