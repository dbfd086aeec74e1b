/*
 * PDECorePlugin.cpp - the plug-in entry: factory, factory instance, interface query and the
 * print-dialog-extension interface.
 *
 * The printing system calls the bundle's factory (named in the bundle's information
 * dictionary), asks the returned object for the print-dialog-extension interface and then
 * drives the dialog through that interface's slots, which forward to the core's life cycle.
 */
#include "PDECorePlugin.h"

#include <stdlib.h>

#include "PDECoreLifeCycle.h"

/* The bundle's identity; set by CorePluginFactory. */
CFStringRef globalBundleName = NULL;
CFStringRef globalBundleID = NULL;
const CorePluginVTable *globalVTable = NULL;
CFBundleRef globalBundleRef = NULL;

const IUnknownVTbl sMyIUnknownVTable = {
    NULL,
    MyIUnknownQueryInterface,
    MyIUnknownRetain,
    MyIUnknownRelease,
};

const PlugInIntfVTable sMyPDEVTable = {
    {MyPMPluginRetain, MyPMPluginRelease, MyPMPluginGetAPIVersion},
    MyPDEPlugInPrologue,
    MyPDEPlugInInitialize,
    MyPDEPlugInSync,
    MyPDEPlugInGetSummaryText,
    MyPDEPlugInOpen,
    MyPDEPlugInClose,
    MyPDEPlugInTerminate,
};

static void ReleaseBundle(void);
static void SetGlobalString(CFStringRef *global, CFStringRef value);
static CFUUIDRef CopyFirstFactoryID(CFBundleRef bundle, CFUUIDRef typeID);

/*
 * CorePluginFactory() - the work of every bundle's factory: remembers the bundle's name,
 * identifier and operations table, finds the first factory listed for the plug-in type in
 * the bundle's information dictionary and makes a factory instance for it. Returns the
 * instance (the caller owns its one reference) or NULL when the bundle, "CFPlugInTypes", the
 * type's entry or a parsable factory identifier is missing, or memory is short.
 */
MyIUnknownInstance *CorePluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID, CFStringRef bundleName,
                                      CFStringRef bundleID, const CorePluginVTable *vtable)
{
    (void)allocator;

    SetGlobalString(&globalBundleName, bundleName);
    SetGlobalString(&globalBundleID, bundleID);
    globalVTable = vtable;

    CFBundleRef bundle = PDECoreRetainBundle();
    if (bundle == NULL || typeID == NULL)
        return NULL;

    CFUUIDRef factoryID = CopyFirstFactoryID(bundle, typeID);
    if (factoryID == NULL)
        return NULL;

    MyIUnknownInstance *instance = (MyIUnknownInstance *)calloc(1, sizeof(MyIUnknownInstance));
    if (instance == NULL) {
        CFRelease(factoryID);
        return NULL;
    }
    instance->vtable = &sMyIUnknownVTable;
    instance->refCount = 1;
    instance->factoryID = factoryID;
    CFPlugInAddInstanceForFactory(factoryID);

    PDECoreRetainBundle();
    return instance;
}

/*
 * MyIUnknownQueryInterface() - answers an interface query on the factory instance. The
 * print-dialog-extension interface gives a new object with count 1 (the caller owns it);
 * IUnknown gives the instance itself with its count raised by one. Returns 0, 0x80000004
 * (no such interface, *ppv = NULL) or 0x8000FFFF (no memory or no UUID object; *ppv
 * untouched).
 */
HRESULT MyIUnknownQueryInterface(void *instance, REFIID iid, LPVOID *ppv)
{
    HRESULT result = E_UNEXPECTED;
    CFUUIDRef interfaceID = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, iid);
    CFUUIDRef pdeID = CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kPDECoreInterfaceIDString));
    CFUUIDRef unknownID = CFUUIDCreateWithBytes(kCFAllocatorDefault, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

    if (interfaceID == NULL || pdeID == NULL || unknownID == NULL || ppv == NULL)
        goto done;

    if (CFEqual(interfaceID, pdeID)) {
        MyPDEPlugInInstance *pde = (MyPDEPlugInInstance *)calloc(1, sizeof(MyPDEPlugInInstance));
        if (pde == NULL)
            goto done;
        pde->vtable = &sMyPDEVTable;
        pde->refCount = 1;
        *ppv = pde;
        result = S_OK;
    } else if (CFEqual(interfaceID, unknownID)) {
        if (instance != NULL)
            ((MyIUnknownInstance *)instance)->refCount++;
        *ppv = instance;
        result = S_OK;
    } else {
        *ppv = NULL;
        result = E_NOINTERFACE;
    }

done:
    if (interfaceID != NULL)
        CFRelease(interfaceID);
    if (pdeID != NULL)
        CFRelease(pdeID);
    if (unknownID != NULL)
        CFRelease(unknownID);
    return result;
}

/*
 * MyIUnknownRetain() - adds one reference to the factory instance. Returns the new count
 * (1 for NULL).
 */
ULONG MyIUnknownRetain(void *instance)
{
    if (instance == NULL)
        return 1;
    MyIUnknownInstance *self = (MyIUnknownInstance *)instance;
    return ++self->refCount;
}

/*
 * MyIUnknownRelease() - drops one reference; the last one unregisters the instance from the
 * plug-in registry and frees it. Returns the new count (0 for NULL).
 */
ULONG MyIUnknownRelease(void *instance)
{
    if (instance == NULL)
        return 0;
    MyIUnknownInstance *self = (MyIUnknownInstance *)instance;
    if (self->refCount > 0)
        self->refCount--;
    ULONG count = self->refCount;
    if (count == 0) {
        if (self->factoryID != NULL) {
            CFPlugInRemoveInstanceForFactory(self->factoryID);
            CFRelease(self->factoryID);
        }
        free(self);
    }
    return count;
}

/*
 * MyPMPluginRetain() - adds one reference to a print-dialog-extension object. Returns 0.
 */
OSStatus MyPMPluginRetain(PlugInIntf *instance)
{
    if (instance != NULL)
        ((MyPDEPlugInInstance *)instance)->refCount++;
    return noErr;
}

/*
 * MyPMPluginRelease() - clears the caller's pointer, then drops one reference; the last one
 * releases the cached bundle reference and frees the object. Returns 0.
 */
OSStatus MyPMPluginRelease(PlugInIntf **instance)
{
    if (instance == NULL)
        return noErr;
    MyPDEPlugInInstance *self = (MyPDEPlugInInstance *)*instance;
    *instance = NULL;
    if (self == NULL)
        return noErr;
    if (self->refCount > 0)
        self->refCount--;
    if (self->refCount == 0) {
        ReleaseBundle();
        free(self);
    }
    return noErr;
}

/*
 * MyPMPluginGetAPIVersion() - fills the version record (build 1.0, base 1.0). Returns 0.
 */
OSStatus MyPMPluginGetAPIVersion(PlugInIntf *instance, PMPlugInAPIVersion *version)
{
    (void)instance;
    if (version != NULL) {
        version->buildVersionMajor = kPDECoreBuildVersionMajor;
        version->buildVersionMinor = kPDECoreBuildVersionMinor;
        version->baseVersionMajor = kPDECoreBaseVersionMajor;
        version->baseVersionMinor = kPDECoreBaseVersionMinor;
    }
    return noErr;
}

/*
 * MyPDEPlugInPrologue() - creates the print dialog's context and hands out the pane's
 * identity. Returns PDECoreOnPrologue's status, or -9530 when no context can be created (all
 * ten taken, or no memory). The context belongs to the core until Terminate.
 */
OSStatus MyPDEPlugInPrologue(PMPDEContext *context, OSType *creator, CFStringRef *userOptionKind,
                             CFStringRef *title, UInt32 *maxH, UInt32 *maxV)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    PDECoreContext *created = PDECoreCreateContext(globalBundleName, globalVTable);
    if (created == NULL)
        return kPMInvalidPDEContext;
    *context = created;
    return PDECoreOnPrologue(created, creator, userOptionKind, title, maxH, maxV);
}

/*
 * MyPDEPlugInInitialize() - forwards to PDECoreOnInitialize; the extension reference is
 * passed on unused.
 */
OSStatus MyPDEPlugInInitialize(PMPDEContext context, PMPDEFlags *flags, PMPDERef extensionRef,
                               ControlRef parentUserPane, PMPrintSession session)
{
    return PDECoreOnInitialize((PDECoreContext *)context, flags, extensionRef, parentUserPane, session);
}

/*
 * MyPDEPlugInSync() - forwards to PDECoreOnSync.
 */
OSStatus MyPDEPlugInSync(PMPDEContext context, PMPrintSession session, Boolean reinitialize)
{
    return PDECoreOnSync((PDECoreContext *)context, session, reinitialize);
}

/*
 * MyPDEPlugInGetSummaryText() - forwards to PDECoreOnGetSummaryText; the caller owns the
 * arrays it receives.
 */
OSStatus MyPDEPlugInGetSummaryText(PMPDEContext context, CFArrayRef *titles, CFArrayRef *values)
{
    return PDECoreOnGetSummaryText((PDECoreContext *)context, titles, values);
}

/*
 * MyPDEPlugInOpen() - forwards to PDECoreOnOpen.
 */
OSStatus MyPDEPlugInOpen(PMPDEContext context)
{
    return PDECoreOnOpen((PDECoreContext *)context);
}

/*
 * MyPDEPlugInClose() - forwards to PDECoreOnClose.
 */
OSStatus MyPDEPlugInClose(PMPDEContext context)
{
    return PDECoreOnClose((PDECoreContext *)context);
}

/*
 * MyPDEPlugInTerminate() - ends the print dialog: PDECoreOnTerminate, then frees the context
 * (also one that never got a session), then releases the cached bundle reference. Returns
 * PDECoreOnTerminate's status, 0 without a context. The status argument is not used.
 */
OSStatus MyPDEPlugInTerminate(PMPDEContext context, OSStatus status)
{
    (void)status;
    OSStatus result = noErr;
    if (context != NULL) {
        result = PDECoreOnTerminate((PDECoreContext *)context);
        PDECoreReleaseContext((PDECoreContext *)context);
    }
    ReleaseBundle();
    return result;
}

/*
 * PDECoreRetainBundle() - returns the bundle, looked up by globalBundleID and retained into
 * the cache on first use (borrowed; NULL when no such bundle exists).
 */
CFBundleRef PDECoreRetainBundle(void)
{
    if (globalBundleRef == NULL && globalBundleID != NULL) {
        CFBundleRef bundle = CFBundleGetBundleWithIdentifier(globalBundleID);
        if (bundle != NULL)
            globalBundleRef = (CFBundleRef)CFRetain(bundle);
    }
    return globalBundleRef;
}

/*
 * PDECoreGetBundle() - the same as PDECoreRetainBundle, under the name that string tables,
 * nibs and pictures use. Borrowed.
 */
CFBundleRef PDECoreGetBundle(void)
{
    return PDECoreRetainBundle();
}

/*
 * ReleaseBundle() - drops the cached bundle reference; the next use looks it up again.
 */
static void ReleaseBundle(void)
{
    if (globalBundleRef != NULL) {
        CFRelease(globalBundleRef);
        globalBundleRef = NULL;
    }
}

/*
 * SetGlobalString() - keeps a retained copy of value in a bundle global, releasing the old one.
 */
static void SetGlobalString(CFStringRef *global, CFStringRef value)
{
    if (*global == value)
        return;
    if (value != NULL)
        CFRetain(value);
    if (*global != NULL)
        CFRelease(*global);
    *global = value;
}

/*
 * CopyFirstFactoryID() - reads "CFPlugInTypes" of the bundle's information dictionary and
 * makes a UUID from the first factory identifier listed for the plug-in type. Returns the
 * UUID (owned by the caller) or NULL.
 */
static CFUUIDRef CopyFirstFactoryID(CFBundleRef bundle, CFUUIDRef typeID)
{
    CFTypeRef types = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFPlugInTypes"));
    if (types == NULL || CFGetTypeID(types) != CFDictionaryGetTypeID())
        return NULL;

    CFStringRef typeString = CFUUIDCreateString(kCFAllocatorDefault, typeID);
    if (typeString == NULL)
        return NULL;
    CFTypeRef factories = CFDictionaryGetValue((CFDictionaryRef)types, typeString);
    CFRelease(typeString);
    if (factories == NULL || CFGetTypeID(factories) != CFArrayGetTypeID() ||
        CFArrayGetCount((CFArrayRef)factories) < 1)
        return NULL;

    CFTypeRef first = CFArrayGetValueAtIndex((CFArrayRef)factories, 0);
    if (first == NULL || CFGetTypeID(first) != CFStringGetTypeID())
        return NULL;
    return CFUUIDCreateFromString(kCFAllocatorDefault, (CFStringRef)first);
}
