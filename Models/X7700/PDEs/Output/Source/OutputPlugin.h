/*
 * OutputPlugin.h - the Output bundle's plug-in operations, handed to the core by the factory.
 */
#ifndef OUTPUT_PLUGIN_H
#define OUTPUT_PLUGIN_H

#include "PDECore.h"

/* The bundle's name and identifier as the core and the customisation file know them. */
#define kOutputBundleName CFSTR("Output")
#define kOutputBundleID CFSTR("Kestrova.print.pde.X7700.Output")

/* The Output plug-in's operations table. */
extern const CorePluginVTable kOutputPluginVTable;

OSStatus OutputPluginGetTitle(void *data, CFStringRef *title);

#endif /* OUTPUT_PLUGIN_H */
