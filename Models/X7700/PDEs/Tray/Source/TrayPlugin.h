/*
 * TrayPlugin.h - the Tray bundle's plug-in operations, handed to the core by the factory.
 */
#ifndef TRAY_PLUGIN_H
#define TRAY_PLUGIN_H

#include "PDECore.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kTrayBundleName CFSTR("Tray")
#define kTrayBundleID CFSTR("Kestrova.print.pde.X7700.Tray")

/* The Tray plug-in's operations table. */
extern const CorePluginVTable kTrayPluginVTable;

OSStatus TrayPluginGetTitle(void *data, CFStringRef *title);

#endif /* TRAY_PLUGIN_H */
