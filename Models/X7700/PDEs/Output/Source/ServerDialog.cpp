/*
 * ServerDialog.cpp - the authentication-server choice (the ServerSet group's dialog, opened
 * from the user-authentication dialog): the server type and, for the type "Number", its
 * number, both from the queue's PPD, and a keep-settings box. It follows the Output dialog
 * pattern, with its own loading, saving, OK and summary; it has no title and no saved state.
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "OutputStates.h"
#include "PDECore.h"

#define kServerTypeID 14002
#define kServerNumberID 14012
#define kServerSaveConfigID 14021
#define kServerTypeKey CFSTR("CertServerType")
#define kServerNumberKey CFSTR("CertServerNum")
#define kServerSaveConfigKey CFSTR("ServerSaveConfig")
/* The server type whose number is chosen as well. */
#define kServerTypeNumber CFSTR("Number")

static const PDEControlTableItem kServer1MControls[] = {
    {14001, OUTPUT_DIALOG_RECORD(0), kPDEControlKindStaticText, NULL, -1, NULL},
    {kServerTypeID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindPopupButton, "CertServerType", -1, NULL},
    {14011, OUTPUT_DIALOG_RECORD(2), kPDEControlKindStaticText, NULL, -1, NULL},
    {kServerNumberID, OUTPUT_DIALOG_RECORD(3), kPDEControlKindPopupButton, "CertServerNum", -1, NULL},
    {kServerSaveConfigID, OUTPUT_DIALOG_RECORD(4), kPDEControlKindCheckBox, NULL, -1, NULL},
};
static constexpr CSTRule cstDefinitionServer1M[] = {kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionServer1M), "rule table must be closed");

static const OutputDialogDescription kServer1MDescription = {
    "ServerSet", NULL, kServer1MControls, (SInt32)(sizeof kServer1MControls / sizeof kServer1MControls[0]),
    cstDefinitionServer1M, 0, NULL, 0, NULL, NULL, 0, false, false, NULL, 0, 0, 0,
    sizeof(OutputDialogData), {NULL, NULL, NULL, NULL},
};

static OSStatus Server1MDlgCreateDataArgument(void **data, PMPrintSession session);
static OSStatus Server1MDlgOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus Server1MDlgOnOK(void *data, WindowRef window);
static OSStatus Server1MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus Server1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus Server1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);
static CFStringRef ServerSetDlgGetPpdAliasArgument(CFStringRef key, PMPrintSession session);
static void AppendServerLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey,
                             CFStringRef key, SInt32 mode, PMPrintSession session);

static const CoreDialogVTable kSendServer1MDlgVTable = {
    Server1MDlgCreateDataArgument, OutputDialogDeleteData, Server1MDlgOpen,     OutputDialogClose,
    OutputDialogUpdate,            Server1MDlgOnOK,        OutputDialogOnReset, NULL,
    Server1MDlgSaveData,           Server1MDlgLoadData,    NULL,                Server1MDlgGetSummary,
    NULL,
};

/* Server1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Server1MDlgQueryInterface(void)
{
    return &kSendServer1MDlgVTable;
}

/*
 * Server1MDlgCreateDataArgument() - the records from the "ServerSet" group dictionary and the
 * PPD; the box's default is the Boolean "Default" of the group's "ServerSaveConfig" (unchecked
 * without one). The user file is not read here.
 */
static OSStatus Server1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&kServer1MDescription, data, session);
    if (status != noErr)
        return status;
    OutputDialogData *dialog = (OutputDialogData *)*data;
    PDEControlData *box = OutputDialogFindRecord(dialog, kServerSaveConfigID);
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef group = (CFDictionaryRef)CFDictionaryGetValueWithType(section, CFSTR("ServerSet"),
                                                                         kCFUtilTypeDictionary);
    CFDictionaryRef item = (CFDictionaryRef)CFDictionaryGetValueWithType(group, kServerSaveConfigKey,
                                                                        kCFUtilTypeDictionary);
    CFTypeRef value = CFDictionaryGetValueWithType(item, CFSTR("Default"), kCFUtilTypeBoolean);
    if (box != NULL) {
        box->defaultValue = value == kCFBooleanTrue ? 1 : 0;
        box->value = box->defaultValue;
    }
    if (section != NULL)
        CFRelease(section);
    return noErr;
}

/*
 * Server1MDlgOpen() - binds the controls, fills the popups from the PPD, loads the model
 * dictionary and then the user file, and shows the records. 0.
 */
static OSStatus Server1MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->session) < 0)
        return noErr;
    dialog->cstInit = false;
    PDEControlTableOpen(kServer1MControls, kServer1MDescription.rows, dialog, window, kOutputControlSignature,
                        OutputDialogOnChangedItem, SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    for (const PDEControlTableItem &row : kServer1MControls) {
        PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
        if (record == NULL || record->control == NULL || row.kind != kPDEControlKindPopupButton)
            continue;
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, row.key, kCFStringEncodingUTF8);
        PDECustomSetPPDItemsForControlArgument(key, row.kind, record->control, record->option, dialog->session);
        if (key != NULL)
            CFRelease(key);
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->session);
    if (model != NULL)
        Server1MDlgLoadData(dialog, window, model, kSaveModeTicket);
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(dialog->session);
    if (user != NULL) {
        Server1MDlgLoadData(dialog, window, user, kSaveModeUserPlist);
        CFRelease(user);
    }
    PDEControlTableUpdateControls(kServer1MControls, kServer1MDescription.rows, dialog, dialog->session);
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/*
 * Server1MDlgLoadData() - from the user file only while its "ServerSaveConfig" is true (absent:
 * the box takes its default; false: unchecked); then each enabled popup takes its non-empty
 * stored choice. 0, -50 for bad arguments.
 */
static OSStatus Server1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    PDEControlData *box = OutputDialogFindRecord(dialog, kServerSaveConfigID);
    if (saveMode == kSaveModeUserPlist && box != NULL) {
        CFTypeRef saved = CFDictionaryGetValueWithType(dictionary, kServerSaveConfigKey, kCFUtilTypeBoolean);
        if (saved == NULL) {
            box->value = box->defaultValue;
            return noErr;
        }
        box->value = saved == kCFBooleanTrue ? 1 : 0;
        if (box->value == 0)
            return noErr;
    }
    const struct {
        UInt32 id;
        CFStringRef key;
    } choices[] = {{kServerTypeID, kServerTypeKey}, {kServerNumberID, kServerNumberKey}};
    for (const auto &choice : choices) {
        PDEControlData *record = OutputDialogFindRecord(dialog, choice.id);
        CFStringRef value = (CFStringRef)CFDictionaryGetValueWithType(dictionary, choice.key, kCFUtilTypeString);
        if (record != NULL && record->enabled && !CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(record, value);
    }
    return noErr;
}

/*
 * Server1MDlgSaveData() - nothing once Print was accepted with the administrator's
 * authentication pop-up on; else the server choices (and "ServerSaveConfig" true while the box
 * is checked; with the box off nothing goes to the user file). 0, -50 for bad arguments.
 */
static OSStatus Server1MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    if (PDECoreIsPrintedArgument(dialog->session) &&
        OutputMain1MPJobTicketValueCompareArgument(kOutputPopupAuthenticationKey, kOutputTrueString, dialog->session))
        return noErr;
    CFDictionaryRemoveValue(dictionary, kServerTypeKey);
    CFDictionaryRemoveValue(dictionary, kServerNumberKey);
    PDEControlData *box = OutputDialogFindRecord(dialog, kServerSaveConfigID);
    Boolean checked = box != NULL && box->value == 1;
    if (checked)
        CFDictionarySetValue(dictionary, kServerSaveConfigKey, kCFBooleanTrue);
    else if (saveMode == kSaveModeUserPlist)
        return noErr;
    const struct {
        UInt32 id;
        CFStringRef key;
    } choices[] = {{kServerTypeID, kServerTypeKey}, {kServerNumberID, kServerNumberKey}};
    for (const auto &choice : choices) {
        PDEControlData *record = OutputDialogFindRecord(dialog, choice.id);
        CFStringRef value = record != NULL && record->enabled ? PDEControlDataGetPPDValueString(record) : NULL;
        if (value != NULL)
            CFDictionarySetValue(dictionary, choice.key, value);
    }
    return noErr;
}

/*
 * Server1MDlgOnOK() - the controls into the records, the user file (its "ServerSaveConfig" as
 * the box shows it), then the model dictionary and the ticket's PPD dictionary. There are no
 * checks: 0.
 */
static OSStatus Server1MDlgOnOK(void *data, WindowRef window)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    PDEControlTableUpdateSettings(kServer1MControls, kServer1MDescription.rows, dialog);
    CFStringRef path = CreateUserPListPathString(PDECoreGetPPDProductNameArgument(dialog->session),
                                                 PDECoreGetPrintQueueNameArgument(dialog->session));
    CFMutableDictionaryRef user = path != NULL ? CreateUserPListDictionaryArgument(dialog->session) : NULL;
    if (user != NULL) {
        Server1MDlgSaveData(dialog, window, user, kSaveModeUserPlist);
        PDEControlData *box = OutputDialogFindRecord(dialog, kServerSaveConfigID);
        CFDictionarySetValue(user, kServerSaveConfigKey,
                             box != NULL && box->value == 1 ? kCFBooleanTrue : kCFBooleanFalse);
        WriteDictionaryToPlistFile(user, path);
        CFRelease(user);
    }
    if (path != NULL)
        CFRelease(path);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(dialog->session);
    if (model != NULL && ppdDictionary != NULL) {
        Server1MDlgSaveData(dialog, window, model, kSaveModeTicket);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    return noErr;
}

/*
 * Server1MDlgGetSummary() - the server type's text and, for the type "Number", the number's;
 * a line only where the model dictionary and the PPD know the choice. Never shortened. 0.
 */
static OSStatus Server1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    AppendServerLine(titles, values, "ServerSet1M_ServerType", kServerTypeKey, mode, dialog->session);
    if (OutputMain1MPJobTicketValueCompareArgument(kServerTypeKey, kServerTypeNumber, dialog->session))
        AppendServerLine(titles, values, "ServerSet1M_ServerNum", kServerNumberKey, mode, dialog->session);
    return noErr;
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* The localised text of the PPD choice that the model dictionary names for the key (a new
 * string), NULL when either does not know it. */
static CFStringRef ServerSetDlgGetPpdAliasArgument(CFStringRef key, PMPrintSession session)
{
    CFStringRef choice = NULL;
    if (PDECustomGetJobTicketPPDDict(session, key, &choice) != noErr || CFStringIsEmpty(choice))
        return NULL;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    CFStringRef alias = PDECustomGetPPDAliasItem(key, choice, ppd);
    FreePPDReference(ppd);
    if (alias == NULL)
        return NULL;
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef text = bundle != NULL ? CFBundleCopyLocalizedString(bundle, alias, alias, kOutputStringsTable)
                                      : (CFStringRef)CFRetain(alias);
    CFRelease(alias);
    return text;
}

/* Appends one line: the label (indented in the print dialog's summary) and the choice text. */
static void AppendServerLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey,
                             CFStringRef key, SInt32 mode, PMPrintSession session)
{
    CFStringRef value = ServerSetDlgGetPpdAliasArgument(key, session);
    if (value == NULL)
        return;
    CFStringRef label = OutputCopyLocalizedString(labelKey);
    CFStringRef title = OutputCopySummaryLabel(label, mode == kCoreDialogSummaryPrintDialog
                                                          ? kCoreDialogSummaryPrintDialog
                                                          : kCoreDialogSummaryDetailSet);
    OutputAppendSummaryLine(titles, values, title, value);
    if (label != NULL)
        CFRelease(label);
    if (title != NULL)
        CFRelease(title);
    CFRelease(value);
}
