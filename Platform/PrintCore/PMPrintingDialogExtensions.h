/*
 * PMPrintingDialogExtensions.h - the printing system's print-dialog-extension plug-in interface.
 *
 * A print-dialog extension is a plug-in bundle whose factory, asked for the plug-in type
 * kPDE_PMPrintingDialogExtensionTypeIDStr, returns an IUnknown-style object; its QueryInterface
 * for kDialogExtensionIntfIDStr yields an object whose first field points to a
 * PlugInIntfVTable. The print dialog (the host) drives the slots in the order Prologue,
 * Initialize, then Sync, GetSummaryText, Open and Close as the user works, then Terminate.
 */
#ifndef PLATFORM_PMPRINTINGDIALOGEXTENSIONS_H
#define PLATFORM_PMPRINTINGDIALOGEXTENSIONS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PrintCore.h>
#include <HIToolbox/HIToolbox.h>

PLATFORM_EXTERN_C_BEGIN

/* The plug-in type of print-dialog extensions and the interface the print dialog asks for. */
#define kPDE_PMPrintingDialogExtensionTypeIDStr "BCB07250-E57F-11D3-8CA6-0050E4603277"
#define kDialogExtensionIntfIDStr "A996FD7E-B738-11D3-8519-0050E4603277"

typedef void *PMPDEContext;
typedef UInt32 PMPDEFlags;
typedef void *PMPDERef;

enum { kPMPDENoFlags = 0 };

typedef struct PMPlugInAPIVersion {
    UInt32 buildVersionMajor;
    UInt32 buildVersionMinor;
    UInt32 baseVersionMajor;
    UInt32 baseVersionMinor;
} PMPlugInAPIVersion;

struct PlugInIntf;

/* The header every printing-system plug-in interface starts with. */
typedef struct PMPlugInHeader {
    OSStatus (*Retain)(struct PlugInIntf *obj);
    OSStatus (*Release)(struct PlugInIntf **objPtr);
    OSStatus (*GetAPIVersion)(struct PlugInIntf *obj, PMPlugInAPIVersion *versionPtr);
} PMPlugInHeader;

typedef struct PlugInIntfVTable {
    PMPlugInHeader plugInHeader;
    OSStatus (*Prologue)(PMPDEContext *context, OSType *creator, CFStringRef *userOptionKind,
                         CFStringRef *title, UInt32 *maxH, UInt32 *maxV);
    OSStatus (*Initialize)(PMPDEContext context, PMPDEFlags *flags, PMPDERef ref, ControlRef parentUserPane,
                           PMPrintSession printSession);
    OSStatus (*Sync)(PMPDEContext context, PMPrintSession printSession, Boolean reinitializePlugIn);
    OSStatus (*GetSummaryText)(PMPDEContext context, CFArrayRef *titleArray, CFArrayRef *summaryArray);
    OSStatus (*Open)(PMPDEContext context);
    OSStatus (*Close)(PMPDEContext context);
    OSStatus (*Terminate)(PMPDEContext context, OSStatus status);
} PlugInIntfVTable;

/* The interface object: its first field points to the operations. */
typedef struct PlugInIntf {
    const PlugInIntfVTable *vtable;
} PlugInIntf;

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_PMPRINTINGDIALOGEXTENSIONS_H */
