/*
 * PDECorePlugin.h - the plug-in entry of a bundle: the factory, the factory instance with its
 * IUnknown-style operations, the interface query and the print-dialog-extension interface whose
 * slots forward to the core's life cycle.
 *
 * Each bundle links its own copy of the core, so the bundle globals below exist once per bundle.
 */
#ifndef PDECORE_PLUGIN_H
#define PDECORE_PLUGIN_H

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include "PDECoreContext.h"

/* The printing system's plug-in type of print-dialog extensions (the key under
 * "CFPlugInTypes" in a bundle's information dictionary). */
#define kPDECorePlugInTypeIDString "BCB07250-E57F-11D3-8CA6-0050E4603277"

/* The print-dialog-extension interface that the printing system asks the factory instance for. */
#define kPDECoreInterfaceIDString "A996FD7E-B738-11D3-8519-0050E4603277"

/* Version numbers that MyPMPluginGetAPIVersion reports. */
enum {
    kPDECoreBuildVersionMajor = 1,
    kPDECoreBuildVersionMinor = 0,
    kPDECoreBaseVersionMajor = 1,
    kPDECoreBaseVersionMinor = 0
};

/* The factory instance: the object the factory returns. Owned by the printing system through
 * its reference count; while it lives one instance is registered for its factory. */
typedef struct MyIUnknownInstance {
    const IUnknownVTbl *vtable; /* sMyIUnknownVTable */
    UInt32 refCount;            /* 1 at creation */
    CFUUIDRef factoryID;        /* owned */
} MyIUnknownInstance;

/* One print-dialog-extension object (a PlugInIntf: its first field points to the operations);
 * a new one per successful interface query. */
typedef struct MyPDEPlugInInstance {
    const PlugInIntfVTable *vtable; /* sMyPDEVTable */
    UInt32 refCount;                /* 1 at creation */
} MyPDEPlugInInstance;

/* The bundle's identity, set by CorePluginFactory. */
extern CFStringRef globalBundleName;
extern CFStringRef globalBundleID;
extern const CorePluginVTable *globalVTable;
extern CFBundleRef globalBundleRef;

/* The operations tables of the two objects. */
extern const IUnknownVTbl sMyIUnknownVTable;
extern const PlugInIntfVTable sMyPDEVTable;

/* Factory and interface query. */
MyIUnknownInstance *CorePluginFactory(CFAllocatorRef allocator, CFUUIDRef typeID, CFStringRef bundleName,
                                      CFStringRef bundleID, const CorePluginVTable *vtable);
HRESULT MyIUnknownQueryInterface(void *instance, REFIID iid, LPVOID *ppv);
ULONG MyIUnknownRetain(void *instance);
ULONG MyIUnknownRelease(void *instance);

/* The ten slots of sMyPDEVTable. The instance is a MyPDEPlugInInstance; the context that
 * slots 4-9 receive is the PDECoreContext that Prologue created. */
OSStatus MyPMPluginRetain(PlugInIntf *instance);
OSStatus MyPMPluginRelease(PlugInIntf **instance);
OSStatus MyPMPluginGetAPIVersion(PlugInIntf *instance, PMPlugInAPIVersion *version);
OSStatus MyPDEPlugInPrologue(PMPDEContext *context, OSType *creator, CFStringRef *userOptionKind,
                             CFStringRef *title, UInt32 *maxH, UInt32 *maxV);
OSStatus MyPDEPlugInInitialize(PMPDEContext context, PMPDEFlags *flags, PMPDERef extensionRef,
                               ControlRef parentUserPane, PMPrintSession session);
OSStatus MyPDEPlugInSync(PMPDEContext context, PMPrintSession session, Boolean reinitialize);
OSStatus MyPDEPlugInGetSummaryText(PMPDEContext context, CFArrayRef *titles, CFArrayRef *values);
OSStatus MyPDEPlugInOpen(PMPDEContext context);
OSStatus MyPDEPlugInClose(PMPDEContext context);
OSStatus MyPDEPlugInTerminate(PMPDEContext context, OSStatus status);

/* The bundle reference: looked up by globalBundleID and cached on first use; borrowed (the
 * cache holds the one retain). PDECoreGetBundle is the same operation. */
CFBundleRef PDECoreRetainBundle(void);
CFBundleRef PDECoreGetBundle(void);

#endif /* PDECORE_PLUGIN_H */
