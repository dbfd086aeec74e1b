/*
 * TestPlugIn.cpp - a plug-in with one factory, for the tests of the plug-in loader. Its
 * instances carry the component-object interface and register themselves with the loader
 * while they live.
 */
#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>

namespace {

struct Instance {
    IUnknownVTbl *vtbl;
    CFUUIDRef factoryID;
    ULONG refCount;
};

CFUUIDRef FactoryID()
{
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x8C, 0x3B, 0x1F, 0x5A, 0x1D, 0x2E, 0x4F, 0x60, 0x9A, 0x7B, 0x0C,
                                          0x1D, 0x2E, 0x3F, 0x4A, 0x5B);
}

CFUUIDRef TypeID()
{
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2B, 0x8E, 0x9C, 0x40, 0x7F, 0x1A, 0x4D, 0x3B, 0x8E, 0x6C, 0x5A,
                                          0x4B, 0x3C, 0x2D, 0x1E, 0x0F);
}

ULONG AddRef(void *self) { return ++static_cast<Instance *>(self)->refCount; }

ULONG Release(void *self)
{
    auto *instance = static_cast<Instance *>(self);
    if (--instance->refCount > 0)
        return instance->refCount;
    CFPlugInRemoveInstanceForFactory(instance->factoryID);
    CFRelease(instance->factoryID);
    free(instance);
    return 0;
}

HRESULT QueryInterface(void *self, REFIID iid, LPVOID *ppv)
{
    CFUUIDRef asked = CFUUIDCreateFromUUIDBytes(nullptr, iid);
    bool known = CFEqual(asked, IUnknownUUID);
    CFRelease(asked);
    if (!known) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef(self);
    *ppv = self;
    return S_OK;
}

IUnknownVTbl gVTable = {nullptr, QueryInterface, AddRef, Release};

} // namespace

/* The factory: an instance for the test type, NULL for any other. */
extern "C" __attribute__((visibility("default"))) void *TestPlugInFactory(CFAllocatorRef, CFUUIDRef typeID)
{
    if (!CFEqual(typeID, TypeID()))
        return nullptr;
    auto *instance = static_cast<Instance *>(malloc(sizeof(Instance)));
    instance->vtbl = &gVTable;
    instance->factoryID = static_cast<CFUUIDRef>(CFRetain(FactoryID()));
    instance->refCount = 1;
    CFPlugInAddInstanceForFactory(instance->factoryID);
    return instance;
}
