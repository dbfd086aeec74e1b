/*
 * NameServer2MDialog.cpp - the intermediate-server dialog with the printer's own login screen
 * (NameServer group, "2M", window "Intermediate2M"). Its fixed part is the shared-login box
 * 9802 ("NameServerPublic"), a caution icon and a message; below it the device screen that the
 * administrator stored (DeviceScreen.h), refreshed from the printer when its stamp changed.
 * Without a stored screen only the message shows and the shared login is forced. It follows the
 * Output dialog pattern with its own Open, Close, Update, OK, reset, loading, saving and
 * summary; it has no built-in rules and no saved state.
 */
#include "NameServer2MDialog.h"

#include "MiddleServerStore.h"
#include "OutputMain1MP.h"
#include "OutputStates.h"
#include "PDECore.h"
#include "PDECoreCSTFile.h"
#include "PNLGetInformation.h"

#include <cstdlib>

#define kNameServer2MPublicKey CFSTR("NameServerPublic")
#define kNameServer2MConnectAlertKey "NameServer2M_ConnectAlert"
#define kNameServer2MSummaryKey "NameServer2M_PublicUser"

static const PDEControlTableItem kNameServer2MControls[] = {
    {kNameServer2MPublicID, OUTPUT_DIALOG_RECORD(0), kPDEControlKindCheckBox, "NameServerPublic", -1, NULL},
    {kNameServer2MIconID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindIcon, NULL, -1, NULL},
    {kNameServer2MMessageID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindStaticText, NULL, -1, NULL},
};
#define kNameServer2MRows ((SInt32)(sizeof kNameServer2MControls / sizeof kNameServer2MControls[0]))
static constexpr CSTRule cstDefinitionNameServer2M[] = {kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionNameServer2M), "rule table must be closed");

static const OutputDialogDescription kNameServer2MDescription = {
    "NameServer", "NameServer2M_Title", kNameServer2MControls, kNameServer2MRows, cstDefinitionNameServer2M,
    0, NULL, 0, NULL, NULL, 0, false, false, NULL, 0, 0, 0, sizeof(NameServer2MDlgData), {NULL, NULL, NULL, NULL},
};

static OSStatus NameServer2MDlgCreateDataArgument(void **data, PMPrintSession session);
static OSStatus NameServer2MDlgOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus NameServer2MDlgClose(void *data, WindowRef window);
static OSStatus NameServer2MDlgUpdate(void *data, WindowRef window);
static OSStatus NameServer2MDlgOnOK(void *data, WindowRef window);
static void NameServer2MDlgOnReset(void *data, WindowRef window);
static OSStatus NameServer2MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary,
                                        SInt32 saveMode);
static OSStatus NameServer2MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus NameServer2MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values,
                                          SInt32 mode);
static OSStatus NameServer2MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                             UInt32 reserved);
static MiddleServerSetting *FetchScreen(NameServer2MDlgData *data, WindowRef window, SInt32 stored);
static void ShowWithoutScreen(NameServer2MDlgData *data, WindowRef window);
static void ClearUserScreenValues(PMPrintSession session);
static Boolean IsPrintTimePopup(PMPrintSession session);
static void CopyNameServerEntry(const void *key, const void *value, void *context);

static const CoreDialogVTable kNameServer2MDlgVTable = {
    NameServer2MDlgCreateDataArgument, OutputDialogDeleteData,  NameServer2MDlgOpen,    NameServer2MDlgClose,
    NameServer2MDlgUpdate,             NameServer2MDlgOnOK,     NameServer2MDlgOnReset, NULL,
    NameServer2MDlgSaveData,           NameServer2MDlgLoadData, OutputDialogGetTitle,   NameServer2MDlgGetSummary,
    NULL,
};

/* NameServer2MDlgFamily() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *NameServer2MDlgFamily(void)
{
    return &kNameServer2MDlgVTable;
}

/*
 * NameServer2MDlgCreateDataArgument() - the records from the "NameServer" group dictionary and
 * the PPD, each at its default; nothing else is read.
 */
static OSStatus NameServer2MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&kNameServer2MDescription, data, session);
    if (status == noErr && data != NULL && *data != NULL)
        ((NameServer2MDlgData *)*data)->screen.session = session;
    return status;
}

/*
 * NameServer2MDlgOpen() - binds the fixed controls, loads the records (defaults, then the user
 * file) and, with a stored screen, builds it (refreshed when the printer's stamp changed);
 * without one, forces the shared login and shows the message. Returns the building's status,
 * else 0.
 */
static OSStatus NameServer2MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->dialog.session) < 0)
        return noErr;
    PMPrintSession session = dialog->dialog.session;
    dialog->dialog.cstInit = false;
    dialog->screen.session = session;
    dialog->screen.window = window;
    PDEControlTableOpen(kNameServer2MControls, kNameServer2MRows, dialog, window, kOutputControlSignature,
                        NameServer2MDlgOnChangedItem, SetupPPDKeyTableOutputMain1MP,
                        iCountSetupPPDKeyTableOutputMain1MP);
    PDEControlData *box = OutputDialogFindRecord(&dialog->dialog, kNameServer2MPublicID);
    if (box != NULL && box->control != NULL)
        PDECustomSetPPDItemsForControlArgument(kNameServer2MPublicKey, box->kind, box->control, box->option,
                                               session);

    if (PDECoreGetModelDictionary(session) != NULL)
        NameServer2MDlgLoadData(dialog, window, NULL, kSaveModeTicket);
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user != NULL) {
        NameServer2MDlgLoadData(dialog, window, user, kSaveModeUserPlist);
        CFRelease(user);
    }
    PDEControlTableUpdateControls(kNameServer2MControls, kNameServer2MRows, dialog, session);
    NameServer2MDlgUpdate(dialog, window);

    SInt32 stamp = 0;
    MiddleServerSetting *record = LoadCustomDevicelinkFlag(session, &stamp) ? FetchScreen(dialog, window, stamp) : NULL;
    if (record == NULL) {
        /* No screen stored (or the stored stamp has no screen with it). */
        ShowWithoutScreen(dialog, window);
        return noErr;
    }
    OSStatus status = MSDialogOpen(&dialog->screen, window, record);
    free(record);
    return status;
}

/*
 * NameServer2MDlgClose() - every control into its record, the handlers removed, the device
 * screen freed when one is shown. 0.
 */
static OSStatus NameServer2MDlgClose(void *data, WindowRef window)
{
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL)
        return noErr;
    PDEControlTableUpdateSettings(kNameServer2MControls, kNameServer2MRows, dialog);
    OutputDialogClose(dialog, window);
    if (dialog->screen.list != NULL)
        MSDialogClose(&dialog->screen);
    dialog->screen.window = NULL;
    return noErr;
}

/*
 * NameServer2MDlgUpdate() - the rule-file pass and the pane's PPD constraints (the dialog has
 * no built-in rules, so nothing re-enables the forced shared-login box). 0.
 */
static OSStatus NameServer2MDlgUpdate(void *data, WindowRef window)
{
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->dialog.session) < 0)
        return noErr;
    PMPrintSession session = dialog->dialog.session;
    if (!dialog->dialog.cstInit) {
        PDEControlTableMakeContextCopy(kNameServer2MControls, kNameServer2MRows, dialog, dialog->dialog.contextTable);
        dialog->dialog.cstInit = true;
    }
    if (PDECoreGetCSTHelpTablePtrArgument(session) != NULL)
        UpdateUIConstraintsPLISTArgument(dialog->dialog.contextTable, kNameServer2MRows, SetupPPDKeyTableOutputMain1MP,
                                         iCountSetupPPDKeyTableOutputMain1MP, window, session, false);
    SInt32 count = 0;
    const ppd_const_t *constraints = OutputMain1MPGetConstraints(session, &count);
    if (constraints != NULL && count > 0)
        UpdateUIConstraintsPPDArgument(dialog->dialog.contextTable, kNameServer2MRows, constraints, count,
                                       SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP, window,
                                       session);
    return noErr;
}

/*
 * NameServer2MDlgOnOK() - with a device screen shown and the shared login off, its entries are
 * checked first (-50 after the alert of the first that fails, the dialog stays open). Then the
 * records from the controls; the user file (the box, and the device entries except at print
 * time with the authentication pop-up), and the model dictionary with the ticket's PPD
 * dictionary. 0 accepts.
 */
static OSStatus NameServer2MDlgOnOK(void *data, WindowRef window)
{
    (void)window;
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL)
        return paramErr;
    PMPrintSession session = dialog->dialog.session;
    Boolean shown = dialog->screen.list != NULL;
    PDEControlData *box = OutputDialogFindRecord(&dialog->dialog, kNameServer2MPublicID);
    Boolean shared = box != NULL && box->control != NULL ? GetControl32BitValue(box->control) != 0
                                                         : box != NULL && box->value != 0;
    OSStatus result = noErr;
    if (shown && !shared)
        result = MSItemValueChecAlertk(&dialog->screen);
    PDEControlTableUpdateSettings(kNameServer2MControls, kNameServer2MRows, dialog);
    if (result != noErr)
        return result;

    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user != NULL) {
        NameServer2MDlgSaveData(dialog, window, user, kSaveModeUserPlist);
        if (shown && !IsPrintTimePopup(session))
            MSControlValueSaveData(&dialog->screen, user);
        WriteUserPlistDictionaryArgument(session, user);
        CFRelease(user);
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    if (model != NULL && ppdDictionary != NULL) {
        NameServer2MDlgSaveData(dialog, window, model, kSaveModeTicket);
        if (shown)
            MSControlValueSaveData(&dialog->screen, model);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    return noErr;
}

/*
 * NameServer2MDlgOnReset() - every record to its default, shown and stored in the model
 * dictionary; with a window once more and Update.
 */
static void NameServer2MDlgOnReset(void *data, WindowRef window)
{
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL)
        return;
    PDEControlTableReset(kNameServer2MControls, kNameServer2MRows, dialog, dialog->dialog.session);
    if (window != NULL) {
        PDEControlTableUpdateControls(kNameServer2MControls, kNameServer2MRows, dialog, dialog->dialog.session);
        NameServer2MDlgUpdate(dialog, window);
    }
}

/*
 * NameServer2MDlgSaveData() - nothing once Print was accepted with the authentication pop-up
 * on; else the pattern's saving (the box's choice keyword; no keep-settings box). 0, -50 for
 * bad arguments.
 */
static OSStatus NameServer2MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary,
                                        SInt32 saveMode)
{
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    if (IsPrintTimePopup(dialog->dialog.session))
        return noErr;
    return OutputDialogSaveData(dialog, window, dictionary, saveMode);
}

/*
 * NameServer2MDlgLoadData() - every enabled keyed record takes its stored choice, its default
 * when it is absent, empty or there is no dictionary; from the user file (save mode 2) every
 * "NameServer" string entry is copied into the model dictionary as well. 0, -50 without data.
 */
static OSStatus NameServer2MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL)
        return paramErr;
    for (const PDEControlTableItem &row : kNameServer2MControls) {
        PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
        if (record == NULL || row.key == NULL || !record->enabled)
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row.key, kCFStringEncodingASCII);
        CFStringRef value = dictionary != NULL && key != NULL
                                ? (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString)
                                : NULL;
        if (CFStringIsEmpty(value))
            PDEControlDataSetDefaultSetting(record);
        else
            PDEControlDataSetPPDValueString(record, value);
        if (key != NULL)
            CFRelease(key);
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->dialog.session);
    if (saveMode == kSaveModeUserPlist && dictionary != NULL && model != NULL)
        CFDictionaryApplyFunction(dictionary, CopyNameServerEntry, model);
    return noErr;
}

/*
 * NameServer2MDlgGetSummary() - -1 while the intermediate server is off; else one line: the
 * shared-login label and the PPD text of the model dictionary's choice, localised (none when
 * the PPD, the choice or its text is missing). 0.
 */
static OSStatus NameServer2MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values,
                                          SInt32 mode)
{
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    PMPrintSession session = dialog->dialog.session;
    if (!IsNameServerEnableArgument(session))
        return -1;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFStringRef choice =
        model != NULL ? (CFStringRef)CFDictionaryGetValueWithType(model, kNameServer2MPublicKey, kCFUtilTypeString)
                      : NULL;
    CFStringRef text = ppd != NULL && choice != NULL ? PDECustomGetPPDAliasItem(kNameServer2MPublicKey, choice, ppd)
                                                     : NULL;
    if (text != NULL) {
        CFStringRef label = OutputCopyLocalizedString(kNameServer2MSummaryKey);
        CFStringRef title = OutputCopySummaryLabel(label, mode);
        CFStringRef value = CFCopyLocalizedStringFromTableInBundle(text, kOutputStringsTable, PDECoreGetBundle(), NULL);
        OutputAppendSummaryLine(titles, values, title, value != NULL ? value : text);
        if (value != NULL)
            CFRelease(value);
        if (title != NULL)
            CFRelease(title);
        if (label != NULL)
            CFRelease(label);
        CFRelease(text);
    }
    FreePPDReference(ppd);
    return noErr;
}

/*
 * NameServer2MDlgOnChangedItem() - a change of the shared-login box greys or enables the device
 * controls while a screen is shown; every change ends with Update. The model dictionary is
 * not written here.
 */
static OSStatus NameServer2MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                             UInt32 reserved)
{
    (void)event;
    (void)reserved;
    NameServer2MDlgData *dialog = (NameServer2MDlgData *)refcon;
    if (dialog == NULL || record == NULL || record->control == NULL)
        return noErr;
    ControlID id = {0, 0};
    GetControlID(record->control, &id);
    if (id.id == kNameServer2MPublicID && dialog->screen.list != NULL)
        MSChangeControlGrayout(dialog->screen.list, GetControl32BitValue(record->control) != 0);
    NameServer2MDlgUpdate(dialog, window);
    return noErr;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/*
 * FetchScreen() - behind the wait message: the printer's stamp; when it differs from the
 * stored one the screen is fetched and stored with the new stamp (on failure the stored screen
 * is read), and the user's device-screen values, which belong to the old screen, are removed;
 * an unknown or unchanged stamp reads the stored screen. Returns a new record (the caller
 * frees it), NULL when none is stored.
 */
static MiddleServerSetting *FetchScreen(NameServer2MDlgData *data, WindowRef window, SInt32 stored)
{
    PMPrintSession session = data->dialog.session;
    WindowRef wait = WaitMessageStart(window);
    UInt32 current = 0;
    MiddleServerSetting *record = NULL;
    if (MyPNLGetInformartion(session, kPNLInfoRenewalFlag, NULL, &current) == kPNLNoErr &&
        (SInt32)current != stored) {
        MiddleServerSetting *fetched = NULL;
        SInt32 status = MyPNLGetInformartion(session, kPNLInfoMiddleServerSetting, NULL, &fetched);
        if (status == kPNLNoErr && fetched != NULL) {
            SaveCustomDevicelinkStruct(session, fetched);
            SaveCustomDevicelinkFlag(session, (SInt32)current);
            record = fetched;
        } else {
            /* A failed fetch (or one that answered without a screen) keeps the stored one. */
            free(fetched);
            LoadCustomDevicelinkStruct(session, &record);
        }
        ClearUserScreenValues(session);
    } else {
        LoadCustomDevicelinkStruct(session, &record);
    }
    WaitMessageEnd(wait);
    return record;
}

/*
 * ShowWithoutScreen() - the templates hidden, the shared login checked and disabled, the
 * caution icon and the message shown, the user's device-screen values removed.
 */
static void ShowWithoutScreen(NameServer2MDlgData *data, WindowRef window)
{
    MSMaskControls masks;
    MyMaskControlInit(window, &masks);
    MyMaskControlAllHidden(&masks);
    if (masks.control[0] != NULL)
        HideControl(masks.control[0]);
    PDEControlData *box = OutputDialogFindRecord(&data->dialog, kNameServer2MPublicID);
    if (box != NULL && box->control != NULL) {
        SetControl32BitValue(box->control, 1);
        box->value = 1;
        DisableControl(box->control);
    }
    const ControlID iconID = {kOutputControlSignature, kNameServer2MIconID};
    const ControlID messageID = {kOutputControlSignature, kNameServer2MMessageID};
    ControlRef icon = NULL, message = NULL;
    if (GetControlByID(window, &iconID, &icon) == noErr && !IsControlVisible(icon))
        PDECoreSetIconSystemArgument(icon, kAlertCautionIcon);
    if (GetControlByID(window, &messageID, &message) == noErr && !IsControlVisible(message)) {
        CFStringRef text = OutputCopyLocalizedString(kNameServer2MConnectAlertKey);
        if (text != NULL) {
            SetStaticTextCFString(message, text, false);
            CFRelease(text);
        }
        ShowControl(message);
    }
    ClearUserScreenValues(data->dialog.session);
}

/* ClearUserScreenValues() - removes the "NameServer" keys of the user preference file. */
static void ClearUserScreenValues(PMPrintSession session)
{
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user == NULL)
        return;
    MSControlValueClearData(session, user);
    CFRelease(user);
}

/* IsPrintTimePopup() - Print was accepted while the authentication pop-up is on. */
static Boolean IsPrintTimePopup(PMPrintSession session)
{
    return PDECoreIsPrintedArgument(session) && IsPopupAuthenticationEnableArgument(session);
}

/* CopyNameServerEntry() - copies a string entry whose key begins with "NameServer" into the
 * model dictionary (context), replacing what is there. */
static void CopyNameServerEntry(const void *key, const void *value, void *context)
{
    if (key == NULL || value == NULL || CFGetTypeID((CFTypeRef)key) != CFStringGetTypeID() ||
        CFGetTypeID((CFTypeRef)value) != CFStringGetTypeID() ||
        !CFStringHasPrefix((CFStringRef)key, CFSTR(kNameServerKeyPrefix)))
        return;
    CFDictionarySetValue((CFMutableDictionaryRef)context, key, value);
}
