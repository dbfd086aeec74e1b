/*
 * NameServerDialog.cpp - the login to an intermediate authentication server (the NameServer
 * group's "1M" dialog): server name, the shared "Public" login, user name, password, project
 * code and project password. Its values always go to the user preference file, except the
 * credentials typed into the print-time pop-up of the administrator's; it takes them from the
 * user preference file only.
 */
#include "NameServerDialog.h"
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "OutputStates.h"
#include "PDECore.h"

// Runs a login dialog from static tables that tie each control to a data record, a settings key
// and a greying rule, leaving the common work to the Output dialog pattern. Opening binds the
// controls, loads the user file into the records and pushes the records out to the window.
// Accepting goes the other way: check the fields, read the controls back into the records, then
// save to the user file and to the job's dictionaries. The summary bypasses the records and reads
// the stored settings again. Control IDs link the tables, so an ID has to agree in all of them.
enum {
    kServerNameID = 9701,
    kPublicID = 9702,
    kUserNameID = 9704,
    kPasswordID = 9706,
    kProjectCodeID = 9708,
    kProjectPasswordID = 9721
};

// Unlike the option dialogs, the labels have records here too, so record numbers run from 0 to 10
// without a gap. Labels carry a NULL key, which is how the load loop recognises that there is
// nothing stored for them. The keys are also the names the rules below refer to.
static const PDEControlTableItem kNameServer1MControls[] = {
    {9700, OUTPUT_DIALOG_RECORD(0), kPDEControlKindStaticText, NULL, -1, NULL},
    {kServerNameID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "NameServerName", -1, NULL},
    {kPublicID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, "NameServerPublic", -1, NULL},
    {9703, OUTPUT_DIALOG_RECORD(3), kPDEControlKindStaticText, NULL, -1, NULL},
    {kUserNameID, OUTPUT_DIALOG_RECORD(4), kPDEControlKindEditText, "NameServerUserName", -1, NULL},
    {9705, OUTPUT_DIALOG_RECORD(5), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPasswordID, OUTPUT_DIALOG_RECORD(6), kPDEControlKindEditText, "NameServerPassword", -1, NULL},
    {9707, OUTPUT_DIALOG_RECORD(7), kPDEControlKindStaticText, NULL, -1, NULL},
    {kProjectCodeID, OUTPUT_DIALOG_RECORD(8), kPDEControlKindEditText, "NameServerProjectCode", -1, NULL},
    {9720, OUTPUT_DIALOG_RECORD(9), kPDEControlKindStaticText, NULL, -1, NULL},
    {kProjectPasswordID, OUTPUT_DIALOG_RECORD(10), kPDEControlKindEditText, "NameServerProjectPassword", -1, NULL},
};
// Derived from the table, 11 rows at present, so a new row reaches the open, update and accept
// steps without another edit. It still needs a record number of its own.
#define kNameServer1MRows ((SInt32)(sizeof kNameServer1MControls / sizeof kNameServer1MControls[0]))

/* The shared login greys the five text fields with their labels; values kept. */
static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};
// The box counts as 0 when off, so "not equal to 0" holds once it is checked: value 1 greys the
// fields, value 0 leaves them open.
static const CSTFeature kPublicLogin[] = {{"NameServerPublic", "", 0, IDENT_NEQU}};
// Both target entries name the same field with an empty setting and -1, so the rule has no value
// to put in. Compare kSaveConfigRule in OptionDialogs.cpp, which gives "False" and 0 and so does
// change its target.
#define kPublicRule(name) \
    {M_OPE_VRCHG, 0, 1, kPublicLogin, 0, kNoConditions2nd, {name, "", -1, IDENT_NONE}, {name, "", -1, IDENT_NONE}, 1, kGreyOut}
// One rule for each text field that has a key. A new field that the shared login should grey needs
// its own line here, before kCSTEndRule, because the end rule closes the table.
static constexpr CSTRule cstDefinitionNameServer1M[] = {
    kPublicRule("NameServerUserName"), kPublicRule("NameServerPassword"), kPublicRule("NameServerProjectCode"),
    kPublicRule("NameServerName"),     kPublicRule("NameServerProjectPassword"), kCSTEndRule,
};
// The table is constexpr so that this can run at compile time: leaving out the end rule stops the
// build instead of letting a walk run past the array.
static_assert(CSTRuleTableIsClosed(cstDefinitionNameServer1M), "rule table must be closed");

/* OnOK's checks, in order. */
static const OutputDialogCheck kNameServer1MChecks[] = {
    {kServerNameID, "NameServer1M_ServerName"},     {kUserNameID, "NameServer1M_UserName"},
    {kPasswordID, "NameServer1M_Password"},         {kProjectCodeID, "NameServer1M_ProjectCode"},
    {kProjectPasswordID, "NameServer1M_ProjectPassword"},
};
// Ends with 0 because no count travels with it. The secret flags in kNameServer1MSummary are a
// separate list, so a new password field has to be entered in both.
static const UInt32 kNameServer1MSecrets[] = {kPasswordID, kProjectPasswordID, 0};

/* The summary lines after the shared-login line, in order. */
static const OutputDialogSummaryLine kNameServer1MSummary[] = {
    {kUserNameID, "NameServer1M_UserName", false},       {kPasswordID, "NameServer1M_Password", true},
    {kProjectCodeID, "NameServer1M_ProjectCode", false}, {kProjectPasswordID, "NameServer1M_ProjectPassword", true},
    {kServerNameID, "NameServer1M_ServerName", false},
};

static Boolean NameServer1MShouldCheck(OutputDialogData *data, UInt32 controlID);

// The zeros and NULLs after the rule table say that there is no keep-settings box and no
// do-not-show box. The 5 is the length of kNameServer1MChecks and must be changed with it. No
// summary lines are given, since this family supplies its own summary function, which walks
// kNameServer1MSummary itself.
static const OutputDialogDescription kNameServer1MDescription = {
    "NameServer", "NameServer1M_Title", kNameServer1MControls, kNameServer1MRows, cstDefinitionNameServer1M,
    0, NULL, 0, NULL, kNameServer1MChecks, 5, true, true, NULL, 0, 0, 0, sizeof(OutputDialogData),
    {NameServer1MShouldCheck, NULL, NULL, NULL}, kNameServer1MSecrets,
};

static OSStatus NameServer1MDlgCreateDataArgument(void **data, PMPrintSession session);
static OSStatus NameServer1MDlgOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus NameServer1MDlgOnOK(void *data, WindowRef window);
static OSStatus NameServer1MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary,
                                        SInt32 saveMode);
static OSStatus NameServer1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
static CFStringRef CopyStoredText(OutputDialogData *data, CFDictionaryRef user, UInt32 controlID);

// Slots are filled by position, so the order must follow CoreDialogVTable. Six operations are this
// dialog's own and five come straight from the pattern. The last slot, where the job name dialog
// puts its is-saved test, stays NULL.
static const CoreDialogVTable kNameServer1MDlgVTable = {
    NameServer1MDlgCreateDataArgument, OutputDialogDeleteData,  NameServer1MDlgOpen,  OutputDialogClose,
    OutputDialogUpdate,                NameServer1MDlgOnOK,     OutputDialogOnReset,  NULL,
    NameServer1MDlgSaveData,           NameServer1MDlgLoadData, OutputDialogGetTitle, NameServer1MDlgGetSummary,
    NULL,
};

/* NameServer1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *NameServer1MDlgQueryInterface(void)
{
    return &kNameServer1MDlgVTable;
}

/* NameServer1MDlgCreateDataArgument() - the pattern's data with the login name as the user
 * name's default and text. */
static OSStatus NameServer1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&kNameServer1MDescription, data, session);
    // On failure *data is not touched any further and the pattern's error goes back unchanged.
    if (status != noErr)
        return status;
    // Has to follow the creation, as it works on the finished data. The default matters later as
    // well: CopyStoredText falls back to it when the user file has no user name.
    OutputDialogSetLoginNameDefault((OutputDialogData *)*data, kUserNameID);
    return noErr;
}

/* NameServer1MDlgOpen() - binds the controls, fills the box from the PPD, loads the user file
 * and shows the records. 0. */
static OSStatus NameServer1MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    OutputDialogData *dialog = (OutputDialogData *)data;
    // A missing argument or a negative context index ends the opening quietly: nothing is bound or
    // loaded, and the caller still gets noErr.
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->session) < 0)
        return noErr;
    dialog->cstInit = false;
    // Must come before the box is filled, because that step needs the control which this call ties
    // to the record.
    PDEControlTableOpen(kNameServer1MControls, kNameServer1MRows, dialog, window, kOutputControlSignature,
                        OutputDialogOnChangedItem, SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    PDEControlData *box = OutputDialogFindRecord(dialog, kPublicID);
    if (box != NULL && box->control != NULL)
        PDECustomSetPPDItemsForControlArgument(kOutputNameServerPublicKey, kPDEControlKindCheckBox, box->control,
                                                box->option, dialog->session);
    // The dictionary is owned here and released after loading. Without one the records keep the
    // values they already have, and the dialog is still shown.
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(dialog->session);
    if (user != NULL) {
        NameServer1MDlgLoadData(dialog, window, user, kSaveModeUserPlist);
        CFRelease(user);
    }
    // Comes after the load, since it carries the records' values to the controls; done earlier,
    // the window would show what the records held before the user file was read.
    PDEControlTableUpdateControls(kNameServer1MControls, kNameServer1MRows, dialog, dialog->session);
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/* A field greyed by the shared login is not checked. */
static Boolean NameServer1MShouldCheck(OutputDialogData *data, UInt32 controlID)
{
    PDEControlData *record = OutputDialogFindRecord(data, controlID);
    // A field without a record or control counts as one to check, so only a control that exists
    // and is disabled is excused. With the shared login on, the user name is greyed and may stay
    // empty.
    return record == NULL || record->control == NULL || IsControlEnabled(record->control);
}

/*
 * NameServer1MDlgOnOK() - the checks (greyed fields skipped), the records from the controls,
 * the user file unless this is the print-time pop-up, then the model dictionary and the
 * ticket's PPD dictionary. 0, -50 keeps the dialog open.
 */
static OSStatus NameServer1MDlgOnOK(void *data, WindowRef window)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    // Runs before the records are updated and before any saving, so a refused OK has stored
    // nothing.
    if (!OutputDialogCheckFields(dialog))
        return paramErr;
    // The saves below must see what was just typed, so the records are refreshed from the controls
    // first.
    PDEControlTableUpdateSettings(kNameServer1MControls, kNameServer1MRows, dialog);
    if (!GetNameServerPrintModeArgument(dialog->session)) {
        CFStringRef path = CreateUserPListPathString(PDECoreGetPPDProductNameArgument(dialog->session),
                                                     PDECoreGetPrintQueueNameArgument(dialog->session));
        // The dictionary is created only when there is a path, because without one it could not be
        // written anywhere.
        CFMutableDictionaryRef user = path != NULL ? CreateUserPListDictionaryArgument(dialog->session) : NULL;
        if (user != NULL) {
            // The dictionary starts from the stored settings, the same ones the dialog loads on
            // opening, so entries this save does not touch are written back with the rest.
            NameServer1MDlgSaveData(dialog, window, user, kSaveModeUserPlist);
            WriteDictionaryToPlistFile(user, path);
            // Follows the write because it acts on the file at that path, and is done only when
            // the dialog keeps a secret.
            if (OutputDialogKeepsSecret(dialog))
                OutputRestrictUserFile(path);
            CFRelease(user);
        }
        // Released separately from the dictionary, as a path can exist when no dictionary could be
        // made.
        if (path != NULL)
            CFRelease(path);
    }
    // This part runs for the print-time pop-up too, so its credentials reach the job although the
    // user file was passed over. Neither dictionary is released here.
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(dialog->session);
    if (model != NULL && ppdDictionary != NULL) {
        // Ticket mode gets past the pop-up test in NameServer1MDlgSaveData. The model has to be
        // filled before it is mapped to the PPD dictionary, or the ticket would receive the
        // earlier values.
        NameServer1MDlgSaveData(dialog, window, model, kSaveModeTicket);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    return noErr;
}

/* NameServer1MDlgSaveData() - nothing into the user file for credentials of the print-time
 * pop-up of the administrator's; else the pattern's saving (no keep-settings box). 0. */
static OSStatus NameServer1MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary,
                                        SInt32 saveMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    // All three conditions must hold for the save to be dropped: user file, print mode, and the
    // pop-up key set to true. OnOK has already skipped the user file in print mode, so this guards
    // calls that come by another way. The result is noErr, so a caller sees no failure.
    if (saveMode == kSaveModeUserPlist && GetNameServerPrintModeArgument(dialog->session) &&
        OutputMain1MPJobTicketValueCompareArgument(kOutputPopupAuthenticationKey, kOutputTrueString, dialog->session))
        return noErr;
    return OutputDialogSaveData(data, window, dictionary, saveMode);
}

/* NameServer1MDlgLoadData() - from the user file only: each enabled keyed record takes its
 * stored value, or its default without one. 0. */
static OSStatus NameServer1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    // Loading from the ticket is accepted but changes no record; the two other early returns
    // differ in reporting paramErr.
    if (saveMode == kSaveModeTicket)
        return noErr;
    for (const PDEControlTableItem &row : kNameServer1MControls) {
        PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
        // Labels drop out here for want of a key. Disabled records drop out as well and keep their
        // present value.
        if (record == NULL || row.key == NULL || !record->enabled)
            continue;
        // Text fields are stored encoded, so they go through CopyStoredText, which decodes them
        // and also supplies the default. The copy is ours to release.
        if (row.kind == kPDEControlKindEditText) {
            CFStringRef text = CopyStoredText(dialog, dictionary, row.controlID);
            PDEControlDataSetPPDValueString(record, text);
            if (text != NULL)
                CFRelease(text);
            continue;
        }
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, row.key, kCFStringEncodingUTF8);
        CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
        // Only the shared-login box gets this far, and its value is stored as plain text. An empty
        // string counts as no entry: "True" is taken over, while "" or a missing key brings back
        // the default.
        if (CFStringIsEmpty(stored))
            PDEControlDataSetDefaultSetting(record);
        else
            PDEControlDataSetPPDValueString(record, stored);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/*
 * NameServer1MDlgGetSummary() - see NameServerDialog.h. The values come from the user file
 * into temporaries; the records are left as they are, so credentials typed into a print-time
 * pop-up are the ones that reach the job.
 */
OSStatus NameServer1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    PMPrintSession session = dialog->session;
    // Returns before either array is touched, so the caller can leave the whole section out on -1.
    if (!IsNameServerEnableArgument(session))
        return -1;
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    CFStringRef publicChoice = NULL;
    // The print dialog summarises the job, so it takes the choice from the ticket; the other modes
    // take it from the user file. The text fields further down come from the user file in both
    // cases.
    if (mode == kCoreDialogSummaryPrintDialog) {
        PDECustomGetJobTicketPPDDict(session, kOutputNameServerPublicKey, &publicChoice);
        // The ticket's string is borrowed. Retaining it gives both branches the same ownership, so
        // a single release further down serves either.
        if (publicChoice != NULL)
            CFRetain(publicChoice);
    } else {
        CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(user, kOutputNameServerPublicKey,
                                                                      kCFUtilTypeString);
        PDEControlData *box = OutputDialogFindRecord(dialog, kPublicID);
        // The choice falls through three steps: the stored value if not empty, then the box's
        // default, then NULL. Both strings are retained for the common release.
        publicChoice = !CFStringIsEmpty(stored) ? (CFStringRef)CFRetain(stored)
                       : box != NULL && box->defaultString != NULL ? (CFStringRef)CFRetain(box->defaultString)
                                                                   : NULL;
    }
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    // The PPD is needed just for this lookup and is given back at once; the alias is a reference
    // of our own and lives on until the line has been added.
    CFStringRef alias = publicChoice != NULL ? PDECustomGetPPDAliasItem(kOutputNameServerPublicKey, publicChoice, ppd)
                                             : NULL;
    FreePPDReference(ppd);
    CFStringRef label = OutputCopyLocalizedString("NameServer1M_PublicUser");
    // Any mode but the print dialog's is turned into the detail-set mode for the label. The text
    // lines below do the same, so that all titles of one summary match.
    CFStringRef title = OutputCopySummaryLabel(label, mode == kCoreDialogSummaryPrintDialog ? mode
                                                                                            : kCoreDialogSummaryDetailSet);
    OutputAppendSummaryLine(titles, values, title, alias);
    for (CFStringRef s : {label, title, alias})
        if (s != NULL)
            CFRelease(s);
    // Worked out while publicChoice is still held, and after its line was added, so the
    // shared-login line appears whichever login is used.
    Boolean publicLogin = mode == kCoreDialogSummaryPrintDialog
                              ? CFStringEqualTo(publicChoice, kOutputTrueString, true)
                              : CFStringEqualTo(publicChoice, kOutputTrueString, false);
    if (publicChoice != NULL)
        CFRelease(publicChoice);
    if (!publicLogin) {
        for (const OutputDialogSummaryLine &line : kNameServer1MSummary) {
            CFStringRef text = CopyStoredText(dialog, user, line.controlID);
            CFStringRef lineLabel = OutputCopyLocalizedString(line.labelKey);
            CFStringRef lineTitle = OutputCopySummaryLabel(lineLabel, mode == kCoreDialogSummaryPrintDialog
                                                                          ? mode
                                                                          : kCoreDialogSummaryDetailSet);
            // The secret flag and the caller's own mode go in here, not the mode adjusted for the
            // label. Text is the decoded password at this point, so a new secret line must set its
            // flag to be masked.
            CFStringRef value = OutputCopySummaryValue(text, line.secret, mode, GetSystemVersion());
            OutputAppendSummaryLine(titles, values, lineTitle, value);
            for (CFStringRef s : {text, lineLabel, lineTitle, value})
                if (s != NULL)
                    CFRelease(s);
        }
    }
    // Held until now because every text line reads from it.
    if (user != NULL)
        CFRelease(user);
    return noErr;
}

/* The decoded text stored under the record's key in the user file, else the record's default
 * text ("" without one). A new string the caller releases. */
static CFStringRef CopyStoredText(OutputDialogData *data, CFDictionaryRef user, UInt32 controlID)
{
    const PDEControlTableItem *row = OutputDialogFindRow(data, controlID);
    PDEControlData *record = PDEControlTableGetRecord(row, data);
    // The record is tested first, so row->key is read only once a record has been found. The
    // answer is an empty string and not NULL, still owned by the caller.
    if (record == NULL || row->key == NULL)
        return CFStringCreateCopy(kCFAllocatorDefault, CFSTR(""));
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, row->key, kCFStringEncodingUTF8);
    CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(user, key, kCFUtilTypeString);
    // The key is handed to the decoder along with the stored text. A default was never stored, so
    // it is copied as it is, without decoding.
    CFStringRef text = !CFStringIsEmpty(stored) ? MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, data->session)
                       : CFStringCreateCopy(kCFAllocatorDefault,
                                            record->defaultString != NULL ? record->defaultString : CFSTR(""));
    if (key != NULL)
        CFRelease(key);
    return text;
}
