/*
 * PDECoreLifeCycle.cpp - what the core does for each call of the print-dialog-extension
 * interface: Prologue, Initialize, Sync, GetSummaryText, Open, Close and Terminate.
 *
 * One print dialog drives them in the order Prologue, Initialize, then any number of Sync,
 * GetSummaryText, Open and Close, then Terminate.
 */
#include "PDECoreLifeCycle.h"

#include "PDECoreCustomize.h"
#include "PDECoreDeviceInfoHooks.h"
#include "PDECoreEvents.h"
#include "PDECoreFrame.h"
#include "PDECoreLogging.h"
#include "PDECoreModels.h"
#include "PDECorePlist.h"
#include "PDECorePreferences.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"

/* The pane identity of each bundle: its creator code (also the ControlID signature of its
 * controls) and its user-option kind. */
typedef struct PDECoreBundleIdentity {
    const char *bundleName;
    OSType creator;
    const char *userOptionKind;
} PDECoreBundleIdentity;

static const PDECoreBundleIdentity kPDECoreBundleIdentities[] = {
    {"Output", 'QVOu', "Kestrova.print.pde.X7700.Output"},
    {"Finishing", 'QVFn', "Kestrova.print.pde.X7700.Finishing"},
    {"Vividry", 'QVIq', "Kestrova.print.pde.X7700.Vividry"},
    {"Tray", 'QVTr', "Kestrova.print.pde.X7700.Tray"},
};

#define kPDECoreBundleIdentityCount \
    ((SInt32)(sizeof(kPDECoreBundleIdentities) / sizeof(kPDECoreBundleIdentities[0])))

/* The events of the print dialog's window that the core watches, in the order installed. */
static const EventTypeSpec kRootWindowEvents[] = {
    {kEventClassWindow, kEventWindowExpand},         {kEventClassWindow, kEventWindowExpanded},
    {kEventClassWindow, kEventWindowResizeCompleted}, {kEventClassWindow, kEventWindowCollapsed},
    {kEventClassKeyboard, kEventRawKeyDown},         {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassControl, kEventControlClick},        {kEventClassWindow, kEventWindowShown},
    {kEventClassCommand, kEventCommandProcess},
};
#define kRootWindowEventCount ((ItemCount)(sizeof(kRootWindowEvents) / sizeof(kRootWindowEvents[0])))

/* The events of the print dialog's Print and Cancel buttons that the core watches. */
static const EventTypeSpec kButtonEvents[] = {{kEventClassControl, kEventControlHit}};
#define kButtonEventCount ((ItemCount)(sizeof(kButtonEvents) / sizeof(kButtonEvents[0])))

/* Keys of the customisation file and of the ticket's PPD dictionary used here. */
#define kEnableKey CFSTR("Enable")
#define kEncryptTargetKeysKey CFSTR("EncryptTargetKeys")
#define kLoginNameKey CFSTR("Kestrova.printers.loginName")

static const PDECoreBundleIdentity *FindBundleIdentity(CFStringRef bundleName);
static Boolean CheckModelAndBundle(PDECoreContext *context, PMPrintSession session, SInt32 *modelIndex);
static CFArrayRef CopyEncryptTargetKeys(void);
static void InstallDialogHandlers(PDECoreContext *context);
static void CopyModelToPPDDictionary(CFDictionaryRef model, CFMutableDictionaryRef ppdDictionary);

/*
 * PDECoreOnPrologue() - hands out the pane's identity: the bundle's creator code and
 * user-option kind, the context's title (borrowed; the printing system shows it as the pane's
 * name) and the largest pane size. Out pointers may be NULL. Returns 0.
 */
OSStatus PDECoreOnPrologue(PDECoreContext *context, OSType *creator, CFStringRef *userOptionKind,
                           CFStringRef *title, UInt32 *maxH, UInt32 *maxV)
{
    CFStringRef bundleName = context != NULL ? context->bundleName : NULL;
    if (creator != NULL)
        *creator = PDECoreGetBundleCreatorCode(bundleName);
    if (userOptionKind != NULL)
        *userOptionKind = PDECoreGetBundleUserOptionKind(bundleName);
    if (title != NULL)
        *title = context != NULL ? (CFStringRef)context->title : NULL;
    if (maxH != NULL)
        *maxH = kPDECorePaneMaxWidth;
    if (maxV != NULL)
        *maxV = kPDECorePaneMaxHeight;
    return noErr;
}

/*
 * PDECoreOnInitialize() - prepares the context for the print dialog's session: the session's
 * PPD must name a supported model and the customisation file must enable the bundle; then the
 * printer identifier, the encryption settings, the plug-in's context and title, the event
 * handlers, the common frame and a loading Sync. Returns -9530 for a NULL context or session,
 * no PPD, an unsupported model, a bundle not enabled or a failing plug-in CreateContext;
 * otherwise the loading Sync's status. A failed Initialize leaves the context for Terminate to
 * free.
 */
OSStatus PDECoreOnInitialize(PDECoreContext *context, UInt32 *flags, void *extensionRef,
                             ControlRef parentUserPane, PMPrintSession session)
{
    (void)extensionRef;
    if (context == NULL || session == NULL)
        return kPMInvalidPDEContext;

    context->userPane = parentUserPane;
    context->rootWindow = parentUserPane != NULL ? GetControlOwner(parentUserPane) : NULL;
    context->session = session;
    if (flags != NULL)
        *flags = 0;

    SInt32 modelIndex = -1;
    if (!CheckModelAndBundle(context, session, &modelIndex))
        return kPMInvalidPDEContext;

    if (context->printerID != NULL)
        CFRelease(context->printerID);
    context->printerID = NULL;
    PMPrinter printer = NULL;
    if (PMSessionGetCurrentPrinter(session, &printer) == noErr && printer != NULL) {
        CFStringRef printerID = PMPrinterGetID(printer);
        if (printerID != NULL)
            context->printerID = (CFStringRef)CFRetain(printerID);
    }

    if (context->encryptTargets != NULL)
        CFRelease(context->encryptTargets);
    context->encryptTargets = CopyEncryptTargetKeys();
    context->encryptionType = MyPPDModelGetEncryptionType(modelIndex);
    context->encryptionKeyID = MyPPDModelGetEncryptionKeyID(modelIndex);
    context->encryptionModelID = MyPPDModelGetEncryptionModelID(modelIndex);

    const CorePluginVTable *vtable = context->vtable;
    if (vtable != NULL && vtable->CreateContext != NULL && vtable->CreateContext(&context->pluginData, session) != noErr)
        return kPMInvalidPDEContext;

    if (vtable != NULL && vtable->GetTitle != NULL) {
        CFStringRef title = NULL;
        if (vtable->GetTitle(context->pluginData, &title) == noErr && title != NULL) {
            CFStringReplaceAll(context->title, title);
        }
        if (title != NULL)
            CFRelease(title);
    }
    context->initialized = true;

    if (context->deviceInfo == NULL)
        context->deviceInfo = PDECoreDeviceInfoCreateState();
    InstallDialogHandlers(context);
    PDECoreEmbed(context);

    return PDECoreOnSync(context, session, true);
}

/*
 * PDECoreOnSync() - saves the plug-in's values (reinitialize false) into the model dictionary
 * (with its strings copied into the ticket's PPD dictionary) and the user preference file,
 * writes the login name and, the first time, cleans stale queues; or loads them
 * (reinitialize true) from the model dictionary and then the user preference file, whose
 * values thus win, and saves the merged result back into the ticket. Returns the status of the
 * last step performed: the ticket request, or the last SaveData or LoadData. -9530 for a NULL
 * context, -50 for a NULL session.
 */
OSStatus PDECoreOnSync(PDECoreContext *context, PMPrintSession session, Boolean reinitialize)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    if (session == NULL)
        return paramErr;

    const CorePluginVTable *vtable = context->vtable;
    context->session = session;

    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    PMTicketRef ticket = 0;
    OSStatus result = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    CFMutableDictionaryRef ppdDictionary = result == noErr ? GetPPDDict(session) : NULL;
    CFMutableDictionaryRef userDictionary = CreateUserPListDictionaryArgument(session);

    if (!reinitialize) {
        if (vtable != NULL && vtable->SaveData != NULL) {
            if (model != NULL) {
                result = vtable->SaveData(context->pluginData, model, kSaveModeTicket);
                CopyModelToPPDDictionary(model, ppdDictionary);
            }
            if (userDictionary != NULL) {
                result = vtable->SaveData(context->pluginData, userDictionary, kSaveModeUserPlist);
                WriteUserPlistDictionaryArgument(session, userDictionary);
            }
        }
        if (ppdDictionary != NULL) {
            CFStringRef loginName = CreateLoginName();
            if (loginName != NULL) {
                CFDictionarySetValue(ppdDictionary, kLoginNameKey, loginName);
                CFRelease(loginName);
            }
        }
        if (!context->cleaned) {
            CleanJobticketAndPlistArgument(context->jobTicketKey, session);
            context->cleaned = true;
        }
    } else if (vtable != NULL && vtable->LoadData != NULL) {
        if (model != NULL)
            result = vtable->LoadData(context->pluginData, model, kSaveModeTicket);
        if (userDictionary != NULL) {
            result = vtable->LoadData(context->pluginData, userDictionary, kSaveModeUserPlist);
            context->userStamp = GetTimeStampFromDictionary(session, userDictionary);
        }
        if (model != NULL && vtable->SaveData != NULL) {
            vtable->SaveData(context->pluginData, model, kSaveModeTicket);
            CopyModelToPPDDictionary(model, ppdDictionary);
        }
    }

    if (userDictionary != NULL)
        CFRelease(userDictionary);
    return result;
}

/*
 * PDECoreOnGetSummaryText() - the pane's summary as two new arrays of titles and values (the
 * caller owns them), taken after a refresh of the pane. Returns 0; -108 when an array cannot
 * be made; the plug-in's non-zero status (with both outs NULL); -9530 for a NULL context, -50
 * for NULL outs.
 */
OSStatus PDECoreOnGetSummaryText(PDECoreContext *context, CFArrayRef *titles, CFArrayRef *values)
{
    if (titles != NULL)
        *titles = NULL;
    if (values != NULL)
        *values = NULL;
    if (context == NULL)
        return kPMInvalidPDEContext;
    if (titles == NULL || values == NULL)
        return paramErr;

    PDECoreUpdateArgument(0, context->session);

    CFMutableArrayRef titleArray = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef valueArray = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    OSStatus result = noErr;
    if (titleArray == NULL || valueArray == NULL) {
        result = memFullErr;
    } else if (context->vtable != NULL && context->vtable->GetSummary != NULL) {
        result = context->vtable->GetSummary(context->pluginData, titleArray, valueArray);
    }

    if (result != noErr) {
        if (titleArray != NULL)
            CFRelease(titleArray);
        if (valueArray != NULL)
            CFRelease(valueArray);
        return result;
    }
    *titles = titleArray;
    *values = valueArray;
    return noErr;
}

/*
 * PDECoreOnOpen() - the pane is shown: enables the user pane, builds the frame when that has
 * not succeeded yet, marks the pane open, calls the plug-in's OnOpen and refreshes the pane.
 * Returns the embedding's failure at once, else OnOpen's status (0 without the slot); -9530
 * for a NULL context.
 */
OSStatus PDECoreOnOpen(PDECoreContext *context)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    if (context->userPane != NULL)
        EnableControl(context->userPane);
    OSStatus result = PDECoreEmbed(context);
    if (result != noErr)
        return result;
    context->open = true;
    if (context->vtable != NULL && context->vtable->OnOpen != NULL)
        result = context->vtable->OnOpen(context->pluginData, 0);
    PDECoreUpdateArgument(0, context->session);
    return result;
}

/*
 * PDECoreOnClose() - the pane is hidden: clears open, calls the plug-in's OnClose, closes the
 * device-information window and disables the user pane. Returns OnClose's status (0 without
 * the slot), -9530 for a NULL context.
 */
OSStatus PDECoreOnClose(PDECoreContext *context)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    context->open = false;
    OSStatus result = noErr;
    if (context->vtable != NULL && context->vtable->OnClose != NULL)
        result = context->vtable->OnClose(context->pluginData);
    if (PDECoreDeviceInfoIsOpen(context->deviceInfo))
        PDECoreDeviceInfoClose(context->deviceInfo);
    if (context->userPane != NULL)
        DisableControl(context->userPane);
    return result;
}

/*
 * PDECoreOnTerminate() - ends the context's work with the print dialog before it is freed:
 * removes the handlers on the default button, the cancel button and the window (clearing the
 * registrations) and those on the frame's buttons, so that no event of the print dialog
 * reaches the context once it is freed; closes the device-information window and frees its
 * state; with a session, drops the session's PPD reference. Returns 0.
 */
OSStatus PDECoreOnTerminate(PDECoreContext *context)
{
    if (context == NULL)
        return noErr;
    EventHandlerRef *registrations[] = {&context->defaultButtonHandler, &context->cancelButtonHandler,
                                        &context->windowHandler};
    for (EventHandlerRef *registration : registrations) {
        if (*registration != NULL) {
            RemoveEventHandler(*registration);
            *registration = NULL;
        }
    }
    PDECoreFrameRemoveHandlers(context);
    PDECoreDeviceInfoDeleteState(context->deviceInfo);
    context->deviceInfo = NULL;
    if (context->session != NULL)
        DeletePPDReferenceInSession(context->session);
    return noErr;
}

/*
 * PDECoreGetBundleCreatorCode() - the bundle's creator code, 0 for an unknown bundle.
 */
OSType PDECoreGetBundleCreatorCode(CFStringRef bundleName)
{
    const PDECoreBundleIdentity *identity = FindBundleIdentity(bundleName);
    return identity != NULL ? identity->creator : 0;
}

/*
 * PDECoreGetBundleUserOptionKind() - the bundle's user-option kind (a constant string, not
 * retained), NULL for an unknown bundle.
 */
CFStringRef PDECoreGetBundleUserOptionKind(CFStringRef bundleName)
{
    static CFStringRef sKinds[kPDECoreBundleIdentityCount];
    const PDECoreBundleIdentity *identity = FindBundleIdentity(bundleName);
    if (identity == NULL)
        return NULL;
    SInt32 index = (SInt32)(identity - kPDECoreBundleIdentities);
    if (sKinds[index] == NULL)
        sKinds[index] = CFStringCreateWithCString(kCFAllocatorDefault, identity->userOptionKind, kCFStringEncodingUTF8);
    return sKinds[index];
}

/*
 * FindBundleIdentity() - the identity row of a bundle name, or NULL.
 */
static const PDECoreBundleIdentity *FindBundleIdentity(CFStringRef bundleName)
{
    if (bundleName == NULL)
        return NULL;
    for (SInt32 i = 0; i < kPDECoreBundleIdentityCount; i++) {
        CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, kPDECoreBundleIdentities[i].bundleName,
                                                     kCFStringEncodingUTF8);
        bool equal = name != NULL && CFStringCompare(name, bundleName, (CFStringCompareFlags)0) == kCFCompareEqualTo;
        if (name != NULL)
            CFRelease(name);
        if (equal)
            return &kPDECoreBundleIdentities[i];
    }
    return NULL;
}

/*
 * CheckModelAndBundle() - true when the session's PPD names a supported model (its row's index
 * goes to *modelIndex and its job-ticket key into the context) and the bundle's section of the
 * customisation file holds "Enable" as a Boolean true. The PPD reference is given back in
 * every case.
 */
static Boolean CheckModelAndBundle(PDECoreContext *context, PMPrintSession session, SInt32 *modelIndex)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return false;

    Boolean enabled = false;
    if (MyPPDModelIsSupported(ppd->manufacturer, ppd->modelname, modelIndex)) {
        context->jobTicketKey = MyPPDModelGetJobTicketKey(*modelIndex);
        CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(context->jobTicketKey, session);
        if (section != NULL) {
            CFTypeRef enable = CFDictionaryGetValue(section, kEnableKey);
            enabled = enable != NULL && CFGetTypeID(enable) == CFBooleanGetTypeID() &&
                      CFBooleanGetValue((CFBooleanRef)enable);
            CFRelease(section);
        }
        if (!enabled)
            Logging("%@: the driver's customisation file does not enable this pane\n", context->bundleName);
    } else {
        /* The PPD's texts go in as arguments, never as the format. */
        Logging("%@: the queue's printer (manufacturer \"%s\", model \"%s\") is not a model this driver serves\n",
                context->bundleName, ppd->manufacturer != NULL ? ppd->manufacturer : "",
                ppd->modelname != NULL ? ppd->modelname : "");
    }
    FreePPDReference(ppd);
    return enabled;
}

/*
 * CopyEncryptTargetKeys() - the customisation file's root array "EncryptTargetKeys",
 * retained for the caller; NULL when it is missing or not an array.
 */
static CFArrayRef CopyEncryptTargetKeys(void)
{
    CFDictionaryRef root = MyPListCreateRootDictionary(NULL);
    if (root == NULL)
        return NULL;
    CFTypeRef targets = CFDictionaryGetValue(root, kEncryptTargetKeysKey);
    CFArrayRef result = NULL;
    if (targets != NULL && CFGetTypeID(targets) == CFArrayGetTypeID())
        result = (CFArrayRef)CFRetain(targets);
    CFRelease(root);
    return result;
}

/*
 * InstallDialogHandlers() - installs the core's handler, with the context as its data, on the
 * print dialog's window for the events it watches and on the window's Print and Cancel
 * buttons for their hits; the registrations go into the context for Terminate to remove.
 */
static void InstallDialogHandlers(PDECoreContext *context)
{
    EventHandlerUPP upp = PDECoreGetMainEventHandlerUPP(context);
    if (upp == NULL || context->rootWindow == NULL)
        return;
    if (context->windowHandler == NULL)
        InstallWindowEventHandler(context->rootWindow, upp, kRootWindowEventCount, kRootWindowEvents, context,
                                  &context->windowHandler);

    context->defaultButton = NULL;
    context->cancelButton = NULL;
    GetWindowDefaultButton(context->rootWindow, &context->defaultButton);
    GetWindowCancelButton(context->rootWindow, &context->cancelButton);
    if (context->defaultButton != NULL && context->defaultButtonHandler == NULL)
        InstallControlEventHandler(context->defaultButton, upp, kButtonEventCount, kButtonEvents, context,
                                   &context->defaultButtonHandler);
    if (context->cancelButton != NULL && context->cancelButtonHandler == NULL)
        InstallControlEventHandler(context->cancelButton, upp, kButtonEventCount, kButtonEvents, context,
                                   &context->cancelButtonHandler);
}

/*
 * CopyModelToPPDDictionary() - copies the model dictionary's string values into the ticket's
 * PPD dictionary under the same keys; nothing when either is missing.
 */
static void CopyModelToPPDDictionary(CFDictionaryRef model, CFMutableDictionaryRef ppdDictionary)
{
    if (model != NULL && ppdDictionary != NULL)
        CFDictionaryMapToDictionary(model, ppdDictionary);
}
