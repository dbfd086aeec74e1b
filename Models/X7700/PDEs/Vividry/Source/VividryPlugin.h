/*
 * VividryPlugin.h - the Vividry bundle's plug-in operations, handed to the core by the factory.
 */
#ifndef VIVIDRY_PLUGIN_H
#define VIVIDRY_PLUGIN_H

#include "PDECore.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kImageBundleName CFSTR("Vividry")
#define kImageBundleID CFSTR("Kestrova.print.pde.X7700.Vividry")

/* The Vividry plug-in's operations table. */
extern const CorePluginVTable kImagePluginVTable;

OSStatus ImagePluginGetTitle(void *data, CFStringRef *title);

#endif /* VIVIDRY_PLUGIN_H */
