/*
 * TrayFactory.cpp - the Tray bundle's plug-in factory, the one symbol the bundle exports.
 */
#include "TrayPlugin.h"

extern "C" __attribute__((visibility("default"))) void *TrayPluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID);

/*
 * TrayPluginFactory() - called by the printing system's plug-in loader with the plug-in type; hands
 * the bundle's name, identifier and operations table to the core. Returns the factory
 * instance (the caller owns its reference) or NULL.
 */
extern "C" void *TrayPluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID)
{
    return CorePluginFactory(allocator, typeID, kTrayBundleName, kTrayBundleID, &kTrayPluginVTable);
}
