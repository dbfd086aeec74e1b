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
extern const CorePluginVTable kFinishingPluginVTable;
extern const CorePluginDescription kFinishingPluginDescription;
extern const PluginItemEntry kFinishingMainKeyTable[];
extern const UIGroupEntry kFinishingUIGroups[];

/* The thirteen operations (the skeleton's, over the Finishing tables). */
OSStatus FinishingPluginCreateContext(void **data, PMPrintSession session);
void FinishingPluginReleaseContext(void *data);
OSStatus FinishingPluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);
OSStatus FinishingPluginOnOpen(void *data, SInt32 mode);
OSStatus FinishingPluginOnClose(void *data);
OSStatus FinishingPluginOnUpdate(void *data, SInt32 flag);
OSStatus FinishingPluginOnOK(void *data);
void FinishingPluginOnReset(void *data);
OSStatus FinishingPluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
OSStatus FinishingPluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
OSStatus FinishingPluginGetTitle(void *data, CFStringRef *title);
OSStatus FinishingPluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);

/* The plug-in context of the session's print dialog (borrowed), NULL without one. */
FinishingPluginContext *FinishingPluginGetContextArgument(PMPrintSession session);
/* The group's dialog (borrowed) or NULL. */
CoreDialog *FinishingPluginGetDialogData(FinishingPluginContext *context, UInt32 groupID);
/* The group ID of row index of kFinishingUIGroups (0 outside), and the number of rows. */
UInt32 FinishingPluginGetUIGroupID(FinishingPluginContext *context, SInt32 index);
SInt32 FinishingPluginGetDialogGroupCount(FinishingPluginContext *context);

/* Variant selection over the Finishing tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* FINISHING_PLUGIN_H */
