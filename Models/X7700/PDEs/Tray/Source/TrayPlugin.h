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
extern const CorePluginVTable kTrayPluginVTable;
extern const CorePluginDescription kTrayPluginDescription;
extern const PluginItemEntry kTrayMainKeyTable[];
extern const UIGroupEntry kTrayUIGroups[];

/* The thirteen operations (the skeleton's, over the Tray tables). */
OSStatus TrayPluginCreateContext(void **data, PMPrintSession session);
void TrayPluginReleaseContext(void *data);
OSStatus TrayPluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);
OSStatus TrayPluginOnOpen(void *data, SInt32 mode);
OSStatus TrayPluginOnClose(void *data);
OSStatus TrayPluginOnUpdate(void *data, SInt32 flag);
OSStatus TrayPluginOnOK(void *data);
void TrayPluginOnReset(void *data);
OSStatus TrayPluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
OSStatus TrayPluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
OSStatus TrayPluginGetTitle(void *data, CFStringRef *title);
OSStatus TrayPluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);

/* The plug-in context of the session's print dialog (borrowed), NULL without one. */
TrayPluginContext *TrayPluginGetContextArgument(PMPrintSession session);
/* The group's dialog (borrowed) or NULL. */
CoreDialog *TrayPluginGetDialogData(TrayPluginContext *context, UInt32 groupID);
/* The group ID of row index of kTrayUIGroups (0 outside), and the number of rows. */
UInt32 TrayPluginGetUIGroupID(TrayPluginContext *context, SInt32 index);
SInt32 TrayPluginGetDialogGroupCount(TrayPluginContext *context);

/* Variant selection over the Tray tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* TRAY_PLUGIN_H */
