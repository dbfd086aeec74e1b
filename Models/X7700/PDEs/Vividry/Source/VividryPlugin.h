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
extern const CorePluginVTable kImagePluginVTable;
extern const CorePluginDescription kImagePluginDescription;
extern const PluginItemEntry kImageMainKeyTable[];
extern const UIGroupEntry kImageUIGroups[];

/* The thirteen operations (the skeleton's, over the Vividry tables). */
OSStatus ImagePluginCreateContext(void **data, PMPrintSession session);
void ImagePluginReleaseContext(void *data);
OSStatus ImagePluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);
OSStatus ImagePluginOnOpen(void *data, SInt32 mode);
OSStatus ImagePluginOnClose(void *data);
OSStatus ImagePluginOnUpdate(void *data, SInt32 flag);
OSStatus ImagePluginOnOK(void *data);
void ImagePluginOnReset(void *data);
OSStatus ImagePluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
OSStatus ImagePluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
OSStatus ImagePluginGetTitle(void *data, CFStringRef *title);
OSStatus ImagePluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);

/* The plug-in context of the session's print dialog (borrowed), NULL without one. */
ImagePluginContext *ImagePluginGetContextArgument(PMPrintSession session);
/* The group's dialog (borrowed) or NULL. */
CoreDialog *ImagePluginGetDialogData(ImagePluginContext *context, UInt32 groupID);
/* The group ID of row index of kImageUIGroups (0 outside), and the number of rows. */
UInt32 ImagePluginGetUIGroupID(ImagePluginContext *context, SInt32 index);
SInt32 ImagePluginGetDialogGroupCount(ImagePluginContext *context);

/* Variant selection over the Vividry tables (see PDECoreSkeleton.h). */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session);
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session);
SInt32 PluginItemTableFindKey(CFStringRef value);

#endif /* VIVIDRY_PLUGIN_H */
