/*
 * FinishingPlugin.cpp - the Finishing bundle's plug-in operations: each is the core's plug-in
 * skeleton over kFinishingPluginDescription (FinishingTables.cpp).
 */
#include "FinishingPlugin.h"

const CorePluginVTable kFinishingPluginVTable = {
    FinishingPluginCreateContext,  /* CreateContext */
    FinishingPluginReleaseContext, /* ReleaseContext */
    FinishingPluginOnEmbed,        /* OnEmbed */
    FinishingPluginOnOpen,         /* OnOpen */
    FinishingPluginOnClose,        /* OnClose */
    FinishingPluginOnUpdate,       /* OnUpdate */
    FinishingPluginOnOK,           /* OnOK */
    FinishingPluginOnReset,        /* OnReset */
    NULL,                       /* reserved */
    FinishingPluginSaveData,       /* SaveData */
    FinishingPluginLoadData,       /* LoadData */
    FinishingPluginGetTitle,       /* GetTitle */
    FinishingPluginGetSummary,     /* GetSummary */
};

/*
 * FinishingPluginCreateContext() - makes the Finishing plug-in context into *data (the core frees
 * it with FinishingPluginReleaseContext) with its main pane and dialogs. 0, or the skeleton's
 * failure (-1 when the customisation file names no known main pane).
 */
OSStatus FinishingPluginCreateContext(void **data, PMPrintSession session)
{
    return CorePluginSkeletonCreateContext(&kFinishingPluginDescription, data, session);
}

/* FinishingPluginReleaseContext() - frees the context with its pane and dialogs. */
void FinishingPluginReleaseContext(void *data)
{
    CorePluginSkeletonReleaseContext(&kFinishingPluginDescription, data);
}

/* FinishingPluginOnEmbed() - the main pane's OnEmbed, then the detail area; the pane's status. */
OSStatus FinishingPluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    return CorePluginSkeletonOnEmbed(&kFinishingPluginDescription, data, contentPane, detailBox);
}

/* FinishingPluginOnOpen() - the main pane's OnOpen, then the plug-in's OnUpdate(0); the pane's
 * OnOpen status. */
OSStatus FinishingPluginOnOpen(void *data, SInt32 mode)
{
    return CorePluginSkeletonOnOpen(&kFinishingPluginDescription, data, mode);
}

/* FinishingPluginOnClose() - the main pane's OnClose; its status. */
OSStatus FinishingPluginOnClose(void *data)
{
    return CorePluginSkeletonOnClose(&kFinishingPluginDescription, data);
}

/* FinishingPluginOnUpdate() - the main pane's OnUpdate while the pane is embedded; its status. */
OSStatus FinishingPluginOnUpdate(void *data, SInt32 flag)
{
    return CorePluginSkeletonOnUpdate(&kFinishingPluginDescription, data, flag);
}

/* FinishingPluginOnOK() - the main pane's OnOK; its status (0: the print goes on). */
OSStatus FinishingPluginOnOK(void *data)
{
    return CorePluginSkeletonOnOK(&kFinishingPluginDescription, data);
}

/* FinishingPluginOnReset() - the main pane's OnReset. */
void FinishingPluginOnReset(void *data)
{
    CorePluginSkeletonOnReset(&kFinishingPluginDescription, data);
}

/* FinishingPluginSaveData() - the pane's and the dialogs' values into the dictionary; the pane's
 * status. */
OSStatus FinishingPluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonSaveData(&kFinishingPluginDescription, data, dictionary, saveMode);
}

/* FinishingPluginLoadData() - the pane's and the dialogs' values from the dictionary; the pane's
 * status. */
OSStatus FinishingPluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonLoadData(&kFinishingPluginDescription, data, dictionary, saveMode);
}

/* FinishingPluginGetTitle() - the main pane's title (a new string the caller releases); its
 * status, 0 with *title untouched when the pane gives none. */
OSStatus FinishingPluginGetTitle(void *data, CFStringRef *title)
{
    return CorePluginSkeletonGetTitle(&kFinishingPluginDescription, data, title);
}

/* FinishingPluginGetSummary() - the main pane's summary lines appended to the arrays; 0. */
OSStatus FinishingPluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    return CorePluginSkeletonGetSummary(&kFinishingPluginDescription, data, titles, values);
}

/* FinishingPluginGetContextArgument() - the session's Finishing plug-in context (borrowed) or NULL. */
FinishingPluginContext *FinishingPluginGetContextArgument(PMPrintSession session)
{
    return (FinishingPluginContext *)CorePluginSkeletonGetContextArgument(session);
}

/* FinishingPluginGetDialogData() - the group's dialog (borrowed) or NULL. */
CoreDialog *FinishingPluginGetDialogData(FinishingPluginContext *context, UInt32 groupID)
{
    return CorePluginSkeletonGetDialogData(&kFinishingPluginDescription, context, groupID);
}

/* FinishingPluginGetUIGroupID() - the group ID of a row of kFinishingUIGroups, 0 outside. */
UInt32 FinishingPluginGetUIGroupID(FinishingPluginContext *context, SInt32 index)
{
    (void)context;
    return CorePluginSkeletonGetUIGroupID(&kFinishingPluginDescription, index);
}

/* FinishingPluginGetDialogGroupCount() - the number of rows of kFinishingUIGroups. */
SInt32 FinishingPluginGetDialogGroupCount(FinishingPluginContext *context)
{
    (void)context;
    return CorePluginSkeletonGetDialogGroupCount(&kFinishingPluginDescription);
}
