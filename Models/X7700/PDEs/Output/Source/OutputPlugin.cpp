/*
 * OutputPlugin.cpp - the Output bundle's plug-in operations.
 *
 * For now the table holds only the title; the pane, its dialogs and their settings join it
 * slot by slot.
 */
#include "OutputPlugin.h"

const CorePluginVTable kOutputPluginVTable = {
    NULL,                   /* CreateContext */
    NULL,                   /* ReleaseContext */
    NULL,                   /* OnEmbed */
    NULL,                   /* OnOpen */
    NULL,                   /* OnClose */
    NULL,                   /* OnUpdate */
    NULL,                   /* OnOK */
    NULL,                   /* OnReset */
    NULL,                   /* reserved */
    NULL,                   /* SaveData */
    NULL,                   /* LoadData */
    OutputPluginGetTitle, /* GetTitle */
    NULL,                   /* GetSummary */
};

/*
 * OutputPluginGetTitle() - the pane's title: "Output_Title" of the bundle's "Localizable"
 * table, the bundle name when the table lacks it. Returns 0 and a new string that the caller
 * releases, or -50 for a NULL out pointer.
 */
OSStatus OutputPluginGetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    CFBundleRef bundle = PDECoreGetBundle();
    *title = bundle != NULL ? CFBundleCopyLocalizedString(bundle, CFSTR("Output_Title"), kOutputBundleName,
                                                          CFSTR("Localizable"))
                            : CFStringCreateCopy(kCFAllocatorDefault, kOutputBundleName);
    return *title != NULL ? noErr : memFullErr;
}
