/*
 * OutputPlugin.cpp - the Output bundle's plug-in operations: each is the core's plug-in
 * skeleton over kOutputPluginDescription (OutputTables.cpp).
 */
#include "OutputPlugin.h"

const CorePluginVTable kOutputPluginVTable = {
    OutputPluginCreateContext,  /* CreateContext */
    OutputPluginReleaseContext, /* ReleaseContext */
    OutputPluginOnEmbed,        /* OnEmbed */
    OutputPluginOnOpen,         /* OnOpen */
    OutputPluginOnClose,        /* OnClose */
    OutputPluginOnUpdate,       /* OnUpdate */
    OutputPluginOnOK,           /* OnOK */
    OutputPluginOnReset,        /* OnReset */
    NULL,                       /* reserved */
    OutputPluginSaveData,       /* SaveData */
    OutputPluginLoadData,       /* LoadData */
    OutputPluginGetTitle,       /* GetTitle */
    OutputPluginGetSummary,     /* GetSummary */
};

/*
 * OutputPluginCreateContext() - makes the Output plug-in context into *data (the core frees
 * it with OutputPluginReleaseContext) with its main pane and dialogs. 0, or the skeleton's
 * failure (-1 when the customisation file names no known main pane).
 */
OSStatus OutputPluginCreateContext(void **data, PMPrintSession session)
{
    return CorePluginSkeletonCreateContext(&kOutputPluginDescription, data, session);
}

/* OutputPluginReleaseContext() - frees the context with its pane and dialogs. */
void OutputPluginReleaseContext(void *data)
{
    CorePluginSkeletonReleaseContext(&kOutputPluginDescription, data);
}

/* OutputPluginOnEmbed() - the main pane's OnEmbed, then the detail area; the pane's status. */
OSStatus OutputPluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    return CorePluginSkeletonOnEmbed(&kOutputPluginDescription, data, contentPane, detailBox);
}

/* OutputPluginOnOpen() - the main pane's OnOpen; its status. */
OSStatus OutputPluginOnOpen(void *data, SInt32 mode)
{
    return CorePluginSkeletonOnOpen(&kOutputPluginDescription, data, mode);
}

/* OutputPluginOnClose() - the main pane's OnClose; its status. */
OSStatus OutputPluginOnClose(void *data)
{
    return CorePluginSkeletonOnClose(&kOutputPluginDescription, data);
}

/* OutputPluginOnUpdate() - the main pane's OnUpdate while the pane is embedded; its status. */
OSStatus OutputPluginOnUpdate(void *data, SInt32 flag)
{
    return CorePluginSkeletonOnUpdate(&kOutputPluginDescription, data, flag);
}

/* OutputPluginOnOK() - the print-time check; non-zero refuses the print. */
OSStatus OutputPluginOnOK(void *data)
{
    return CorePluginSkeletonOnOK(&kOutputPluginDescription, data);
}

/* OutputPluginOnReset() - the main pane's OnReset. */
void OutputPluginOnReset(void *data)
{
    CorePluginSkeletonOnReset(&kOutputPluginDescription, data);
}

/* OutputPluginSaveData() - the pane's and the dialogs' values into the dictionary; the pane's
 * status. */
OSStatus OutputPluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonSaveData(&kOutputPluginDescription, data, dictionary, saveMode);
}

/* OutputPluginLoadData() - the pane's and the dialogs' values from the dictionary; the pane's
 * status. */
OSStatus OutputPluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonLoadData(&kOutputPluginDescription, data, dictionary, saveMode);
}

/* OutputPluginGetTitle() - the main pane's title (a new string the caller releases); its
 * status, 0 with *title untouched when the pane gives none. */
OSStatus OutputPluginGetTitle(void *data, CFStringRef *title)
{
    return CorePluginSkeletonGetTitle(&kOutputPluginDescription, data, title);
}

/* OutputPluginGetSummary() - the main pane's summary lines appended to the arrays; 0. */
OSStatus OutputPluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    return CorePluginSkeletonGetSummary(&kOutputPluginDescription, data, titles, values);
}

/* OutputPluginGetContextArgument() - the session's Output plug-in context (borrowed) or NULL. */
OutputPluginContext *OutputPluginGetContextArgument(PMPrintSession session)
{
    return (OutputPluginContext *)CorePluginSkeletonGetContextArgument(session);
}

/* OutputPluginGetDialogData() - the group's dialog (borrowed) or NULL. */
CoreDialog *OutputPluginGetDialogData(OutputPluginContext *context, UInt32 groupID)
{
    return CorePluginSkeletonGetDialogData(&kOutputPluginDescription, context, groupID);
}

/* OutputPluginGetUIGroupID() - the group ID of a row of kOutputUIGroups, 0 outside. */
UInt32 OutputPluginGetUIGroupID(OutputPluginContext *context, SInt32 index)
{
    (void)context;
    return CorePluginSkeletonGetUIGroupID(&kOutputPluginDescription, index);
}

/* OutputPluginGetDialogGroupCount() - the number of rows of kOutputUIGroups. */
SInt32 OutputPluginGetDialogGroupCount(OutputPluginContext *context)
{
    (void)context;
    return CorePluginSkeletonGetDialogGroupCount(&kOutputPluginDescription);
}
