/*
 * VividryPlugin.cpp - the Vividry bundle's plug-in operations: each is the core's plug-in
 * skeleton over kImagePluginDescription (VividryTables.cpp).
 */
#include "VividryPlugin.h"

const CorePluginVTable kImagePluginVTable = {
    ImagePluginCreateContext,  /* CreateContext */
    ImagePluginReleaseContext, /* ReleaseContext */
    ImagePluginOnEmbed,        /* OnEmbed */
    ImagePluginOnOpen,         /* OnOpen */
    ImagePluginOnClose,        /* OnClose */
    ImagePluginOnUpdate,       /* OnUpdate */
    ImagePluginOnOK,           /* OnOK */
    ImagePluginOnReset,        /* OnReset */
    NULL,                       /* reserved */
    ImagePluginSaveData,       /* SaveData */
    ImagePluginLoadData,       /* LoadData */
    ImagePluginGetTitle,       /* GetTitle */
    ImagePluginGetSummary,     /* GetSummary */
};

/*
 * ImagePluginCreateContext() - makes the Vividry plug-in context into *data (the core frees
 * it with ImagePluginReleaseContext) with its main pane and dialogs. 0, or the skeleton's
 * failure (-1 when the customisation file names no known main pane).
 */
OSStatus ImagePluginCreateContext(void **data, PMPrintSession session)
{
    return CorePluginSkeletonCreateContext(&kImagePluginDescription, data, session);
}

/* ImagePluginReleaseContext() - frees the context with its pane and dialogs. */
void ImagePluginReleaseContext(void *data)
{
    CorePluginSkeletonReleaseContext(&kImagePluginDescription, data);
}

/* ImagePluginOnEmbed() - the main pane's OnEmbed, then the detail area; the pane's status. */
OSStatus ImagePluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    return CorePluginSkeletonOnEmbed(&kImagePluginDescription, data, contentPane, detailBox);
}

/* ImagePluginOnOpen() - the main pane's OnOpen; its status. */
OSStatus ImagePluginOnOpen(void *data, SInt32 mode)
{
    return CorePluginSkeletonOnOpen(&kImagePluginDescription, data, mode);
}

/* ImagePluginOnClose() - the main pane's OnClose; its status. */
OSStatus ImagePluginOnClose(void *data)
{
    return CorePluginSkeletonOnClose(&kImagePluginDescription, data);
}

/* ImagePluginOnUpdate() - the main pane's OnUpdate while the pane is embedded; its status. */
OSStatus ImagePluginOnUpdate(void *data, SInt32 flag)
{
    return CorePluginSkeletonOnUpdate(&kImagePluginDescription, data, flag);
}

/* ImagePluginOnOK() - the main pane's OnOK; its status (0: the print goes on). */
OSStatus ImagePluginOnOK(void *data)
{
    return CorePluginSkeletonOnOK(&kImagePluginDescription, data);
}

/* ImagePluginOnReset() - the main pane's OnReset. */
void ImagePluginOnReset(void *data)
{
    CorePluginSkeletonOnReset(&kImagePluginDescription, data);
}

/* ImagePluginSaveData() - the pane's and the dialogs' values into the dictionary; the pane's
 * status. */
OSStatus ImagePluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonSaveData(&kImagePluginDescription, data, dictionary, saveMode);
}

/* ImagePluginLoadData() - the pane's and the dialogs' values from the dictionary; the pane's
 * status. */
OSStatus ImagePluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonLoadData(&kImagePluginDescription, data, dictionary, saveMode);
}

/* ImagePluginGetTitle() - the main pane's title (a new string the caller releases); its
 * status, 0 with *title untouched when the pane gives none. */
OSStatus ImagePluginGetTitle(void *data, CFStringRef *title)
{
    return CorePluginSkeletonGetTitle(&kImagePluginDescription, data, title);
}

/* ImagePluginGetSummary() - the main pane's summary lines, then each dialog's, appended to the
 * arrays; 0. */
OSStatus ImagePluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    return CorePluginSkeletonGetSummary(&kImagePluginDescription, data, titles, values);
}

/* ImagePluginGetContextArgument() - the session's Vividry plug-in context (borrowed) or NULL. */
ImagePluginContext *ImagePluginGetContextArgument(PMPrintSession session)
{
    return (ImagePluginContext *)CorePluginSkeletonGetContextArgument(session);
}

/* ImagePluginGetDialogData() - the group's dialog (borrowed) or NULL. */
CoreDialog *ImagePluginGetDialogData(ImagePluginContext *context, UInt32 groupID)
{
    return CorePluginSkeletonGetDialogData(&kImagePluginDescription, context, groupID);
}

/* ImagePluginGetUIGroupID() - the group ID of a row of kImageUIGroups, 0 outside. */
UInt32 ImagePluginGetUIGroupID(ImagePluginContext *context, SInt32 index)
{
    (void)context;
    return CorePluginSkeletonGetUIGroupID(&kImagePluginDescription, index);
}

/* ImagePluginGetDialogGroupCount() - the number of rows of kImageUIGroups. */
SInt32 ImagePluginGetDialogGroupCount(ImagePluginContext *context)
{
    (void)context;
    return CorePluginSkeletonGetDialogGroupCount(&kImagePluginDescription);
}
