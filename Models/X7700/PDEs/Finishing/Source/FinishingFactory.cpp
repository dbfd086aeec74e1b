/*
 * FinishingFactory.cpp - the Finishing bundle's plug-in factory, the one symbol the bundle exports.
 */
#include "FinishingPlugin.h"

extern "C" __attribute__((visibility("default"))) void *FinishingPluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID);

/*
 * FinishingPluginFactory() - called by the printing system's plug-in loader with the plug-in type; hands
 * the bundle's name, identifier and operations table to the core. Returns the factory
 * instance (the caller owns its reference) or NULL.
 */
extern "C" void *FinishingPluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID)
{
    return CorePluginFactory(allocator, typeID, kFinishingBundleName, kFinishingBundleID, &kFinishingPluginVTable);
}
