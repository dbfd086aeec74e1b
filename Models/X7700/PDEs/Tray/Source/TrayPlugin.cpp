/*
 * TrayPlugin.cpp - the Tray bundle's plug-in operations.
 *
 * For now the table holds only the title; the pane, its dialogs and their settings join it
 * slot by slot.
 */
#include "TrayPlugin.h"

const CorePluginVTable kTrayPluginVTable = {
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
    TrayPluginGetTitle, /* GetTitle */
    NULL,                   /* GetSummary */
};

/*
 * TrayPluginGetTitle() - the pane's title: "Tray1M_Title" of the bundle's "Localizable"
 * table, the bundle name when the table lacks it. Returns 0 and a new string that the caller
 * releases, or -50 for a NULL out pointer.
 */
OSStatus TrayPluginGetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    CFBundleRef bundle = PDECoreGetBundle();
    *title = bundle != NULL ? CFBundleCopyLocalizedString(bundle, CFSTR("Tray1M_Title"), kTrayBundleName,
                                                          CFSTR("Localizable"))
                            : CFStringCreateCopy(kCFAllocatorDefault, kTrayBundleName);
    return *title != NULL ? noErr : memFullErr;
}
