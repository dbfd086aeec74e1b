/*
 * PDECoreLifeCycle.cpp - what the core does for each call of the print-dialog-extension
 * interface: Prologue, Initialize, Sync, GetSummaryText, Open, Close and Terminate.
 *
 * One print dialog drives them in the order Prologue, Initialize, then any number of Sync,
 * GetSummaryText, Open and Close, then Terminate.
 */
#include "PDECoreLifeCycle.h"

#include "PDECoreCustomize.h"
#include "PDECorePreferences.h"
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

static const PDECoreBundleIdentity *FindBundleIdentity(CFStringRef bundleName);
static CFArrayRef CopyEncryptTargetKeys(void);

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
 * PDECoreOnInitialize() - prepares the context for the print dialog's session. Returns
 * -9530 for a NULL context or session or a failing plug-in CreateContext, otherwise the status
 * of the loading Sync. A failed Initialize leaves the context for Terminate to free.
 *
 * Built so far: the argument check, the user pane and session, the encryption targets, the
 * plug-in's context and title, and the loading Sync. Still to come, in their places below:
 * the PPD's model check and the bundle's "Enable"
 * switch in the customisation file (with the job-ticket key and cipher values of the model
 * row), the printer identifier of the session's current printer, the event handlers and the
 * common frame (PDECoreEmbed).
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

    /* To come: the session's PPD must name a supported model (MyPPDModelIsSupported) and the
     * bundle's section must hold "Enable" true, else -9530; then jobTicketKey and the cipher
     * values come from the model row, and printerID from the session's current printer. */

    if (context->encryptTargets != NULL)
        CFRelease(context->encryptTargets);
    context->encryptTargets = CopyEncryptTargetKeys();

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

    /* To come: install PDECoreMainEventHandler on the root window and its default and cancel
     * buttons, then build the common frame (PDECoreEmbed; its result is ignored here). */

    return PDECoreOnSync(context, session, true);
}

/*
 * PDECoreOnSync() - saves the plug-in's values (reinitialize false) or loads them
 * (reinitialize true). Returns the status of the last SaveData or LoadData, 0 when none ran;
 * -9530 for a NULL context, -50 for a NULL session.
 *
 * Built so far: the user preference file (save with its stamp, load and take its stamp) and
 * the cleaning of stale queues at the first saving Sync. Still to come, in their places: the
 * model dictionary in the print-settings ticket (save and load in mode 1, and the copy of its
 * strings into the ticket's PPD dictionary), the login name in the ticket's PPD dictionary,
 * and the ticket request's status as the first result.
 */
OSStatus PDECoreOnSync(PDECoreContext *context, PMPrintSession session, Boolean reinitialize)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    if (session == NULL)
        return paramErr;

    OSStatus result = noErr;
    const CorePluginVTable *vtable = context->vtable;
    context->session = session;

    /* To come: the model dictionary (PDECoreGetModelDictionary), the print-settings ticket and
     * its PPD dictionary. */
    CFMutableDictionaryRef userDictionary = CreateUserPListDictionaryArgument(session);

    if (!reinitialize) {
        if (vtable != NULL && vtable->SaveData != NULL) {
            /* To come: SaveData(mode 1) into the model dictionary, then its strings into the
             * ticket's PPD dictionary (CFDictionaryMapToDictionary). */
            if (userDictionary != NULL) {
                result = vtable->SaveData(context->pluginData, userDictionary, kSaveModeUserPlist);
                WriteUserPlistDictionaryArgument(session, userDictionary);
            }
        }
        /* To come: "Kestrova.printers.loginName" into the ticket's PPD dictionary. */
        if (!context->cleaned) {
            CleanJobticketAndPlistArgument(context->jobTicketKey, session);
            context->cleaned = true;
        }
    } else if (vtable != NULL && vtable->LoadData != NULL) {
        /* To come: LoadData(mode 1) from the model dictionary. */
        if (userDictionary != NULL) {
            result = vtable->LoadData(context->pluginData, userDictionary, kSaveModeUserPlist);
            context->userStamp = GetTimeStampFromDictionary(session, userDictionary);
        }
        /* To come: SaveData(mode 1) into the model dictionary and its strings into the
         * ticket's PPD dictionary, so that the ticket holds the merged values. */
    }

    if (userDictionary != NULL)
        CFRelease(userDictionary);
    return result;
}

/*
 * PDECoreOnGetSummaryText() - the pane's summary as two new arrays of titles and values (the
 * caller owns them). Returns 0; -108 when an array cannot be made; the plug-in's non-zero
 * status (with both outs NULL); -9530 for a NULL context, -50 for NULL outs.
 *
 * Still to come: the refresh (PDECoreUpdateArgument) before the summary is taken.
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
 * PDECoreOnOpen() - the pane is shown: marks it open and calls the plug-in's OnOpen. Returns
 * OnOpen's status (0 without the slot), -9530 for a NULL context.
 *
 * Still to come: enabling the user pane and building the frame (PDECoreEmbed, whose failure
 * is returned at once) before, and the refresh (PDECoreUpdateArgument) after OnOpen.
 */
OSStatus PDECoreOnOpen(PDECoreContext *context)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    context->open = true;
    OSStatus result = noErr;
    if (context->vtable != NULL && context->vtable->OnOpen != NULL)
        result = context->vtable->OnOpen(context->pluginData, 0);
    return result;
}

/*
 * PDECoreOnClose() - the pane is hidden: clears open and calls the plug-in's OnClose. Returns
 * OnClose's status (0 without the slot), -9530 for a NULL context.
 *
 * Still to come: closing the device-information window and disabling the user pane.
 */
OSStatus PDECoreOnClose(PDECoreContext *context)
{
    if (context == NULL)
        return kPMInvalidPDEContext;
    context->open = false;
    OSStatus result = noErr;
    if (context->vtable != NULL && context->vtable->OnClose != NULL)
        result = context->vtable->OnClose(context->pluginData);
    return result;
}

/*
 * PDECoreOnTerminate() - ends the context's work with the print dialog before it is freed:
 * removes the handlers on the default button, the cancel button and the window (clearing the
 * registrations) and, with a session, drops the session's PPD reference. Returns 0.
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
 * CopyEncryptTargetKeys() - the customisation file's root array "EncryptTargetKeys",
 * retained for the caller; NULL when it is missing or not an array.
 */
static CFArrayRef CopyEncryptTargetKeys(void)
{
    CFDictionaryRef root = MyPListCreateRootDictionary(NULL);
    if (root == NULL)
        return NULL;
    CFTypeRef targets = CFDictionaryGetValue(root, CFSTR("EncryptTargetKeys"));
    CFArrayRef result = NULL;
    if (targets != NULL && CFGetTypeID(targets) == CFArrayGetTypeID())
        result = (CFArrayRef)CFRetain(targets);
    CFRelease(root);
    return result;
}
