/*
 * VividryPlugin.cpp - the Vividry bundle's plug-in operations.
 *
 * For now the table holds only the title; the pane, its dialogs and their settings join it
 * slot by slot.
 */
#include "VividryPlugin.h"

const CorePluginVTable kImagePluginVTable = {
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
    ImagePluginGetTitle, /* GetTitle */
    NULL,                   /* GetSummary */
};

/*
 * ImagePluginGetTitle() - the pane's title: "Image1MP_Title" of the bundle's "Localizable"
 * table, the bundle name when the table lacks it. Returns 0 and a new string that the caller
 * releases, or -50 for a NULL out pointer.
 */
OSStatus ImagePluginGetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    CFBundleRef bundle = PDECoreGetBundle();
    *title = bundle != NULL ? CFBundleCopyLocalizedString(bundle, CFSTR("Image1MP_Title"), kImageBundleName,
                                                          CFSTR("Localizable"))
                            : CFStringCreateCopy(kCFAllocatorDefault, kImageBundleName);
    return *title != NULL ? noErr : memFullErr;
}
