/*
 * OutputPrintCheck.cpp - what the Output plug-in checks when the user prints or previews: the
 * administrator's credential pop-up (or the intermediate-server dialog in its place), the
 * confirmation before the first print through a shared intermediate-server login, and the
 * secure-print password pop-up. A pop-up that is not confirmed stops the job.
 */
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"

/* The "NameServer" variant whose shared login is confirmed before the first print. */
#define kOutputSharedLoginDialogType CFSTR("2M")
/* The confirmation's text in the bundle's strings table. */
#define kOutputSharedLoginAlertKey CFSTR("NameServer2M_PublicCheckAlert")
/* Answers of the print-time check. */
#define kOutputPopupNotConfirmed paramErr
#define kOutputConfirmationDeclined (-1)

static Boolean OpenGroupDialog(OutputPluginContext *context, UInt32 groupID, SInt32 openMode, Boolean *present);
static Boolean SaveIntoModel(OutputPluginContext *context);
static Boolean ConfirmSharedLogin(PMPrintSession session);

/*
 * OutputPrintTimeCheck() - see OutputStates.h.
 */
OSStatus OutputPrintTimeCheck(void *data)
{
    OutputPluginContext *context = (OutputPluginContext *)data;
    if (context == NULL)
        return noErr;
    PMPrintSession session = context->session;
    Boolean popupAuthentication = IsPopupAuthenticationEnableArgument(session);
    Boolean popupAccountTrack = IsPopupAccountTrackEnableArgument(session);
    Boolean popupSecurePrint = IsPopupSecurePrintEnableArgument(session);

    /* Build the pane once, so that its forced states reach the model dictionary even when the
     * user never showed it. */
    if (popupAuthentication || popupAccountTrack || popupSecurePrint) {
        PDECoreContext *core = PDECoreGetContextArgument(session);
        if (core != NULL) {
            PDECoreOnOpen(core);
            PDECoreOnClose(core);
        }
    }

    if (context->main.vtable != NULL && context->main.vtable->OnOK != NULL) {
        OSStatus status = context->main.vtable->OnOK(context->main.data);
        if (status != noErr)
            return status;
    }

    Boolean saved = false;
    if (popupAuthentication || popupAccountTrack) {
        saved = SaveIntoModel(context);
        Boolean nameServer = IsNameServerEnableArgument(session);
        if (nameServer)
            SetNameServerPrintModeArgument(true, session);
        Boolean present = false;
        Boolean confirmed = OpenGroupDialog(context, nameServer ? kOutputGroupNameServer : kOutputGroupPopup,
                                            kCoreDialogOpenNormal, &present);
        if (present && !confirmed) {
            if (nameServer)
                SetNameServerPrintModeArgument(false, session);
            return kOutputPopupNotConfirmed;
        }
    }

    if (!ConfirmSharedLogin(session))
        return kOutputConfirmationDeclined;

    CFStringRef method = NULL;
    PDECustomGetJobTicketPPDDict(session, kOutputMethodKey, &method);
    Boolean secure = CFStringEqualTo(method, CFSTR("Secure"), false);
    if (!popupSecurePrint && !(secure && !IsSecurePrintSaveEnableArgument(session)))
        return noErr;
    SInt32 mode = GetSecurePrintModeType(session, 1);
    if (mode < 3 || mode > 5)
        return noErr;
    if (!saved)
        SaveIntoModel(context);
    Boolean present = false;
    Boolean confirmed = OpenGroupDialog(context, kOutputGroupSecurePrint, kCoreDialogOpenSecurePopup, &present);
    return !present || confirmed ? noErr : kOutputPopupNotConfirmed;
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* Opens the group's dialog with the PPD's nickname as title; *present tells whether the group
 * has one. True when it ended with OK. */
static Boolean OpenGroupDialog(OutputPluginContext *context, UInt32 groupID, SInt32 openMode, Boolean *present)
{
    CoreDialog *dialog = OutputPluginGetDialogData(context, groupID);
    *present = dialog != NULL;
    if (dialog == NULL)
        return false;
    CFStringRef title = CreateNickNameCFStringFromPPDArgument(context->session);
    CoreDialogOpenArgument(dialog, openMode, title, context->session);
    if (title != NULL)
        CFRelease(title);
    return dialog->result == kCoreDialogResultOK;
}

/* Saves the whole plug-in (pane and dialogs) into the model dictionary. True when it exists. */
static Boolean SaveIntoModel(OutputPluginContext *context)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(context->session);
    if (model == NULL)
        return false;
    OutputPluginSaveData(context, model, kSaveModeTicket);
    return true;
}

/* Before the first print through a shared login of the "2M" intermediate-server dialog, asks
 * the user to confirm. False when the user declined or the text could not be made; true when
 * no confirmation is due or it was given. */
static Boolean ConfirmSharedLogin(PMPrintSession session)
{
    CFStringRef type = OutputCopyGroupDialogType(session, kOutputGroupNameServer);
    Boolean due = CFStringEqualTo(type, kOutputSharedLoginDialogType, true) &&
                  !IsPopupAuthenticationEnableArgument(session) && IsNameServerEnableArgument(session) &&
                  IsNameServerPublicUserArgument(session) && !IsNameServerDialogOpened(session);
    if (type != NULL)
        CFRelease(type);
    if (!due)
        return true;
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef text = bundle != NULL ? CFBundleCopyLocalizedString(bundle, kOutputSharedLoginAlertKey,
                                                                    kOutputSharedLoginAlertKey, CFSTR("Localizable"))
                                      : NULL;
    if (text == NULL)
        return false;
    SInt16 answer = MyShowAlertForActEvtArgument(2, text, NULL, 2, 1, NULL, NULL, NULL, false, session);
    CFRelease(text);
    return answer == 1;
}
