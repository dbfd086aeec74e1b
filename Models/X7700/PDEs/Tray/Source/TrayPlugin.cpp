/*
 * TrayPlugin.cpp - the Tray bundle's plug-in operations: each is the core's plug-in
 * skeleton over kTrayPluginDescription (TrayTables.cpp).
 */
#include "TrayPlugin.h"

const CorePluginVTable kTrayPluginVTable = {
    TrayPluginCreateContext,  /* CreateContext */
    TrayPluginReleaseContext, /* ReleaseContext */
    TrayPluginOnEmbed,        /* OnEmbed */
    TrayPluginOnOpen,         /* OnOpen */
    TrayPluginOnClose,        /* OnClose */
    TrayPluginOnUpdate,       /* OnUpdate */
    TrayPluginOnOK,           /* OnOK */
    TrayPluginOnReset,        /* OnReset */
    NULL,                       /* reserved */
    TrayPluginSaveData,       /* SaveData */
    TrayPluginLoadData,       /* LoadData */
    TrayPluginGetTitle,       /* GetTitle */
    TrayPluginGetSummary,     /* GetSummary */
};

/*
 * TrayPluginCreateContext() - makes the Tray plug-in context into *data (the core frees
 * it with TrayPluginReleaseContext) with its main pane and dialogs. 0, or the skeleton's
 * failure (-1 when the customisation file names no known main pane).
 */
OSStatus TrayPluginCreateContext(void **data, PMPrintSession session)
{
    return CorePluginSkeletonCreateContext(&kTrayPluginDescription, data, session);
}

/* TrayPluginReleaseContext() - frees the context with its pane and dialogs. */
void TrayPluginReleaseContext(void *data)
{
    CorePluginSkeletonReleaseContext(&kTrayPluginDescription, data);
}

/* TrayPluginOnEmbed() - the main pane's OnEmbed, then the detail area; the pane's status. */
OSStatus TrayPluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    return CorePluginSkeletonOnEmbed(&kTrayPluginDescription, data, contentPane, detailBox);
}

/* TrayPluginOnOpen() - the main pane's OnOpen; its status. */
OSStatus TrayPluginOnOpen(void *data, SInt32 mode)
{
    return CorePluginSkeletonOnOpen(&kTrayPluginDescription, data, mode);
}

/* TrayPluginOnClose() - the main pane's OnClose; its status. */
OSStatus TrayPluginOnClose(void *data)
{
    return CorePluginSkeletonOnClose(&kTrayPluginDescription, data);
}

/* TrayPluginOnUpdate() - the main pane's OnUpdate while the pane is embedded; its status. */
OSStatus TrayPluginOnUpdate(void *data, SInt32 flag)
{
    return CorePluginSkeletonOnUpdate(&kTrayPluginDescription, data, flag);
}

/* TrayPluginOnOK() - the main pane's OnOK; its status (0: the print goes on). */
OSStatus TrayPluginOnOK(void *data)
{
    return CorePluginSkeletonOnOK(&kTrayPluginDescription, data);
}

/* TrayPluginOnReset() - the main pane's OnReset. */
void TrayPluginOnReset(void *data)
{
    CorePluginSkeletonOnReset(&kTrayPluginDescription, data);
}

/* TrayPluginSaveData() - the main pane's values into the dictionary (the tray dialogs get
 * theirs through the pane); the pane's status. */
OSStatus TrayPluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonSaveData(&kTrayPluginDescription, data, dictionary, saveMode);
}

/* TrayPluginLoadData() - the main pane's values from the dictionary (the tray dialogs get
 * theirs through the pane); the pane's status. */
OSStatus TrayPluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    return CorePluginSkeletonLoadData(&kTrayPluginDescription, data, dictionary, saveMode);
}

/* TrayPluginGetTitle() - the main pane's title (a new string the caller releases); its
 * status, 0 with *title untouched when the pane gives none. */
OSStatus TrayPluginGetTitle(void *data, CFStringRef *title)
{
    return CorePluginSkeletonGetTitle(&kTrayPluginDescription, data, title);
}

/* TrayPluginGetSummary() - the main pane's summary lines appended to the arrays; 0. */
OSStatus TrayPluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    return CorePluginSkeletonGetSummary(&kTrayPluginDescription, data, titles, values);
}

/* TrayPluginGetContextArgument() - the session's Tray plug-in context (borrowed) or NULL. */
TrayPluginContext *TrayPluginGetContextArgument(PMPrintSession session)
{
    return (TrayPluginContext *)CorePluginSkeletonGetContextArgument(session);
}

/* TrayPluginGetDialogData() - the group's dialog (borrowed) or NULL. */
CoreDialog *TrayPluginGetDialogData(TrayPluginContext *context, UInt32 groupID)
{
    return CorePluginSkeletonGetDialogData(&kTrayPluginDescription, context, groupID);
}

/* TrayPluginGetUIGroupID() - the group ID of a row of kTrayUIGroups, 0 outside. */
UInt32 TrayPluginGetUIGroupID(TrayPluginContext *context, SInt32 index)
{
    (void)context;
    return CorePluginSkeletonGetUIGroupID(&kTrayPluginDescription, index);
}

/* TrayPluginGetDialogGroupCount() - the number of rows of kTrayUIGroups. */
SInt32 TrayPluginGetDialogGroupCount(TrayPluginContext *context)
{
    (void)context;
    return CorePluginSkeletonGetDialogGroupCount(&kTrayPluginDescription);
}
