/*
 * FinishingPlugin.h - the Finishing bundle's plug-in operations, handed to the core by the factory.
 */
#ifndef FINISHING_PLUGIN_H
#define FINISHING_PLUGIN_H

#include "PDECore.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kFinishingBundleName CFSTR("Finishing")
#define kFinishingBundleID CFSTR("Kestrova.print.pde.X7700.Finishing")

/* The Finishing plug-in's operations table. */
extern const CorePluginVTable kFinishingPluginVTable;

OSStatus FinishingPluginGetTitle(void *data, CFStringRef *title);

#endif /* FINISHING_PLUGIN_H */
