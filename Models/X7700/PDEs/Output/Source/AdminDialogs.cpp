/*
 * AdminDialogs.cpp - the administrator settings dialogs of the Output bundle (group "Admin"):
 * the print-time pop-up switches (1M), and with them the custom AES key (3M). Their settings
 * live in the queue's administrator preference file; whoever may write that file may change
 * them, everybody else sees them greyed. Every load of the plug-in's settings copies the file's
 * values into the model dictionary, where the print-time checks read them.
 *
 * Both variants are one implementation over a small description (AdminVariant) on top of the
 * Output dialog pattern: the pattern's records, binding, rule passes and title; the loading,
 * storing, OK and summary are this file's, since these settings are stored as "True"/"False"
 * and go to the administrator file instead of the user's.
 */
#include "AdminDialogs.h"

#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "PDECore.h"
#include "PDECoreContext.h"
#include "PDECorePreferences.h"
#include "PDECoreValueCodec.h"
#include "PDECoreWindowUtil.h"

#include <string.h>

#include <string>

#define kAdminAdministratorKey CFSTR("Administrator")
#define kAdminTrue CFSTR("True")
#define kAdminFalse CFSTR("False")
/* The first system version whose group boxes take the mini system font. */
#define kAdminMiniFontSystemVersion 0x1030

static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};
static const CSTFeature kCustomKeyOff[] = {{"CustomAESEnable", "True", 1, IDENT_NEQU}};

/* The variant's tables beside the pattern's description (which comes first, so the pattern's
 * data finds its variant through its description pointer). */
typedef struct AdminVariant {
    OutputDialogDescription dialog;
    const UInt32 *lockedIDs;     /* disabled while the administrator file is not writable, 0-ended */
    const UInt32 *groupBoxIDs;   /* group boxes in the mini font, 0-ended */
    const char *summaryPrefix;   /* "Admin1M" ...: the summary's label keys */
    Boolean customKey;           /* has the custom-key box 12012 and field 12013 */
    Boolean fillFromPPD;         /* popups and boxes filled from their PPD options at Open */
    Boolean encodeWithSecondCopy; /* texts stored through MyTicketSetKeyValueArgument */
} AdminVariant;

static void AdminDlgUpdateExtra(OutputDialogData *data, WindowRef window);

/* ---- Admin1M: the pop-up switches ------------------------------------------------------- */

static const PDEControlTableItem kAdmin1MControls[] = {
    {12001, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {12002, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {kAdminPopupAuthenticationID, OUTPUT_DIALOG_RECORD(0), kPDEControlKindCheckBox, "PopupAuthentication", -1, NULL},
    {kAdminPopupAccountTrackID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindCheckBox, "PopupAccountTrack", -1, NULL},
    {kAdminPopupSecurePrintID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, "PopupSecurePrint", -1, NULL},
};
static constexpr CSTRule cstDefinitionAdmin1M[] = {
    {M_OPE_VRCHG, 0, 1, kCustomKeyOff, 0, kNoConditions2nd, {"CustomAESKeyInfo", "", 0, IDENT_EVENT},
     {"CustomAESKeyInfo", "", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionAdmin1M), "rule table must be closed");
static const UInt32 kAdmin1MLocked[] = {12003, 12004, 12005, 0};
static const UInt32 kAdmin1MGroups[] = {12001, 0};

static const AdminVariant kAdmin1M = {
    {"Admin", "Admin1M_Title", kAdmin1MControls, (SInt32)(sizeof kAdmin1MControls / sizeof kAdmin1MControls[0]),
     cstDefinitionAdmin1M, 0, NULL, 0, NULL, NULL, 0, false, false, NULL, 0, 0, 0, sizeof(AdminDlgData),
     {NULL, NULL, AdminDlgUpdateExtra, NULL}, NULL},
    kAdmin1MLocked, kAdmin1MGroups, "Admin1M", false, false, false,
};

/* ---- Admin3M: the pop-up switches and the custom key ----------------------------------- */

static const PDEControlTableItem kAdmin3MControls[] = {
    {12001, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {12002, OUTPUT_DIALOG_RECORD(0), kPDEControlKindStaticText, NULL, -1, NULL},
    {kAdminPopupAuthenticationID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindCheckBox, "PopupAuthentication", -1, NULL},
    {kAdminPopupAccountTrackID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, "PopupAccountTrack", -1, NULL},
    {kAdminPopupSecurePrintID, OUTPUT_DIALOG_RECORD(3), kPDEControlKindCheckBox, "PopupSecurePrint", -1, NULL},
    {12011, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {kAdminCustomKeyBoxID, OUTPUT_DIALOG_RECORD(4), kPDEControlKindCheckBox, "CustomAESEnable", -1, NULL},
    {kAdminCustomKeyFieldID, OUTPUT_DIALOG_RECORD(5), kPDEControlKindEditText, "CustomAESKeyInfo", -1, NULL},
    {12014, OUTPUT_DIALOG_RECORD(6), kPDEControlKindIcon, NULL, -1, NULL},
    {12015, OUTPUT_DIALOG_RECORD(7), kPDEControlKindStaticText, NULL, -1, NULL},
};
static constexpr CSTRule cstDefinitionAdmin3M[] = {
    {M_OPE_VRCHG, 0, 1, kCustomKeyOff, 0, kNoConditions2nd, {"CustomAESKeyInfo", "", 0, IDENT_EVENT},
     {"CustomAESKeyInfo", "", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionAdmin3M), "rule table must be closed");
static const UInt32 kAdmin3MLocked[] = {12002, 12003, 12004, 12005, 12012, 12013, 0};
static const UInt32 kAdmin3MGroups[] = {12001, 12011, 0};

static const AdminVariant kAdmin3M = {
    {"Admin", "Admin3M_Title", kAdmin3MControls, (SInt32)(sizeof kAdmin3MControls / sizeof kAdmin3MControls[0]),
     cstDefinitionAdmin3M, 0, NULL, 0, NULL, NULL, 0, false, true, NULL, 0, 0, 0, sizeof(AdminDlgData),
     {NULL, NULL, AdminDlgUpdateExtra, NULL}, NULL},
    kAdmin3MLocked, kAdmin3MGroups, "Admin3M", true, true, true,
};

/* ---- the shared implementation ---------------------------------------------------------- */

static const AdminVariant *VariantOf(const AdminDlgData *data);
static CFStringRef CreateRowKey(const PDEControlTableItem *row);
static void SetControlFromRecord(PDEControlData *record);
static OSStatus AdminDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                      UInt32 reserved);
static void AppendOnOffLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey, Boolean indent,
                            Boolean on, SInt32 mode);

/*
 * AdminIsBooleanRow() - whether the row stores "True"/"False": the pop-up switches and the
 * custom-key box.
 */
static Boolean AdminIsBooleanRow(const PDEControlTableItem *row)
{
    return row != NULL && row->kind == kPDEControlKindCheckBox && row->key != NULL;
}

/*
 * AdminStoredIsOn() - see the header.
 */
Boolean AdminStoredIsOn(CFTypeRef value)
{
    return value != NULL && CFGetTypeID(value) == CFStringGetTypeID() &&
           CFStringCompare((CFStringRef)value, kAdminTrue, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

/*
 * AdminIsWritable() - see the header.
 */
Boolean AdminIsWritable(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL && IsAdminPListWritable(context->jobTicketKey, context->printerID);
}

/*
 * AdminDlgLoadAdminPlist() - see the header.
 */
void AdminDlgLoadAdminPlist(AdminDlgData *data)
{
    if (data == NULL)
        return;
    const OutputDialogDescription *description = data->dialog.description;
    PMPrintSession session = data->dialog.session;
    CFMutableDictionaryRef file = CreateAdminPListDictionaryArgument(session);
    Boolean entries = file != NULL && CFDictionaryGetCount(file) > 0;
    for (SInt32 i = 0; i < description->rows; i++) {
        const PDEControlTableItem *row = &description->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        if (record == NULL || row->key == NULL || !record->enabled)
            continue;
        CFStringRef key = CreateRowKey(row);
        CFStringRef value = entries && key != NULL
                                ? (CFStringRef)CFDictionaryGetValueWithType(file, key, kCFUtilTypeString)
                                : NULL;
        if (CFStringIsEmpty(value)) {
            PDEControlDataSetDefaultSetting(record);
        } else if (AdminIsBooleanRow(row)) {
            record->value = AdminStoredIsOn(value) ? 1 : 0;
        } else if (record->kind == kPDEControlKindEditText) {
            CFStringRef text = MyCFStringCreateCopyWithDecodeArgument(key, value, NULL, session);
            PDEControlDataSetPPDValueString(record, text != NULL ? text : CFSTR(""));
            if (text != NULL)
                CFRelease(text);
        } else {
            PDEControlDataSetPPDValueString(record, value);
        }
        if (key != NULL)
            CFRelease(key);
    }
    if (file != NULL)
        CFRelease(file);
}

/*
 * AdminDlgSaveData() - see the header.
 */
OSStatus AdminDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    if (saveMode == kSaveModeUserPlist)
        return noErr;
    const AdminVariant *variant = VariantOf(dialog);
    const OutputDialogDescription *description = &variant->dialog;
    PMPrintSession session = dialog->dialog.session;
    for (SInt32 i = 0; i < description->rows; i++) {
        CFStringRef key = CreateRowKey(&description->controls[i]);
        if (key == NULL)
            continue;
        CFDictionaryRemoveValue(dictionary, key);
        CFRelease(key);
    }
    for (SInt32 i = 0; i < description->rows; i++) {
        const PDEControlTableItem *row = &description->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, dialog);
        if (record == NULL || row->key == NULL || !record->enabled)
            continue;
        CFStringRef key = CreateRowKey(row);
        if (key == NULL)
            continue;
        if (AdminIsBooleanRow(row)) {
            CFDictionarySetValue(dictionary, key, record->value == 1 ? kAdminTrue : kAdminFalse);
        } else {
            CFStringRef value = PDEControlDataGetPPDValueString(record);
            Boolean encode = record->kind == kPDEControlKindEditText;
            if (value == NULL) {
                /* No value: the row is skipped. */
            } else if (variant->encodeWithSecondCopy) {
                MyTicketSetKeyValueArgument(dictionary, saveMode == kSaveModeTicket ? kSecondCopySaveMode : 0, key,
                                            value, encode, session);
            } else {
                CFStringRef stored = encode ? MyCFStringCreateCopyWithEncodeArgument(key, value, NULL, session)
                                            : CFStringCreateCopy(kCFAllocatorDefault, value);
                if (stored != NULL) {
                    CFDictionarySetValue(dictionary, key, stored);
                    CFRelease(stored);
                }
            }
        }
        CFRelease(key);
    }
    if (saveMode == kSaveModeTicket)
        CFDictionarySetValue(dictionary, kAdminAdministratorKey,
                             AdminIsWritable(session) ? kAdminTrue : kAdminFalse);
    return noErr;
}

/*
 * AdminDlgLoadData() - see the header.
 */
OSStatus AdminDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)dictionary;
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL)
        return paramErr;
    if (saveMode == kSaveModeUserPlist)
        return noErr;
    AdminDlgLoadAdminPlist(dialog);
    CFMutableDictionaryRef target = (CFMutableDictionaryRef)dictionary;
    if (target == NULL)
        target = PDECoreGetModelDictionary(dialog->dialog.session);
    return target != NULL ? AdminDlgSaveData(dialog, window, target, saveMode) : noErr;
}

/*
 * AdminDlgCreateData() - the pattern's data of the variant, every record at its default, then
 * the administrator file loaded into the records. 0, -108 without memory, -50 for bad
 * arguments.
 */
static OSStatus AdminDlgCreateData(const AdminVariant *variant, void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&variant->dialog, data, session);
    if (status == noErr && data != NULL && *data != NULL)
        AdminDlgLoadAdminPlist((AdminDlgData *)*data);
    return status;
}

static OSStatus Admin1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return AdminDlgCreateData(&kAdmin1M, data, session);
}

static OSStatus Admin3MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return AdminDlgCreateData(&kAdmin3M, data, session);
}

/*
 * AdminDlgSetControlValues() - every record into its control and every choice into the model
 * dictionary.
 */
static void AdminDlgSetControlValues(AdminDlgData *data)
{
    const OutputDialogDescription *description = data->dialog.description;
    PDEControlTableUpdateControls(description->controls, description->rows, data, data->dialog.session);
    for (SInt32 i = 0; i < description->rows; i++)
        SetControlFromRecord(PDEControlTableGetRecord(&description->controls[i], data));
}

/*
 * AdminDlgOpen() - binds the controls, fills popups and boxes from their PPD options (3M),
 * loads the administrator file into the records and the controls, sets the group boxes' font
 * and runs Update. 0.
 */
static OSStatus AdminDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->dialog.session) < 0)
        return noErr;
    const AdminVariant *variant = VariantOf(dialog);
    const OutputDialogDescription *description = &variant->dialog;
    PMPrintSession session = dialog->dialog.session;
    dialog->dialog.cstInit = false;
    PDEControlTableOpen(description->controls, description->rows, dialog, window, kOutputControlSignature,
                        AdminDlgOnChangedItem, SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    if (variant->fillFromPPD) {
        for (SInt32 i = 0; i < description->rows; i++) {
            const PDEControlTableItem *row = &description->controls[i];
            PDEControlData *record = PDEControlTableGetRecord(row, dialog);
            if (record == NULL || record->control == NULL || row->key == NULL || record->option == NULL ||
                (row->kind != kPDEControlKindPopupButton && row->kind != kPDEControlKindCheckBox))
                continue;
            CFStringRef key = CreateRowKey(row);
            PDECustomSetPPDItemsForControlArgument(key, record->kind, record->control, record->option, session);
            if (key != NULL)
                CFRelease(key);
        }
    }
    AdminDlgLoadAdminPlist(dialog);
    AdminDlgSetControlValues(dialog);
    if (GetSystemVersion() >= kAdminMiniFontSystemVersion) {
        for (const UInt32 *id = variant->groupBoxIDs; *id != 0; id++) {
            const ControlID controlID = {kOutputControlSignature, (SInt32)*id};
            ControlRef box = NULL;
            if (GetControlByID(window, &controlID, &box) != noErr || box == NULL)
                continue;
            ControlFontStyleRec style;
            memset(&style, 0, sizeof style);
            style.flags = kControlUseThemeFontIDMask;
            style.font = kThemeMiniSystemFont;
            SetControlFontStyle(box, &style);
        }
    }
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/*
 * AdminDlgUpdateExtra() - after the rule passes: without a writable administrator file the
 * setting controls are disabled; an unchecked custom-key box returns the key to its default
 * and greys the field.
 */
static void AdminDlgUpdateExtra(OutputDialogData *data, WindowRef window)
{
    AdminDlgData *dialog = (AdminDlgData *)data;
    const AdminVariant *variant = VariantOf(dialog);
    if (variant->customKey) {
        PDEControlData *box = OutputDialogFindRecord(data, kAdminCustomKeyBoxID);
        PDEControlData *field = OutputDialogFindRecord(data, kAdminCustomKeyFieldID);
        if (box != NULL && field != NULL && box->value == 0) {
            PDEControlDataSetDefaultSetting(field);
            if (field->control != NULL) {
                PDEControlDataUpdateControl(field);
                DisableControl(field->control);
            }
        }
    }
    if (!AdminIsWritable(data->session)) {
        for (const UInt32 *id = variant->lockedIDs; *id != 0; id++) {
            const ControlID controlID = {kOutputControlSignature, (SInt32)*id};
            ControlRef control = NULL;
            if (GetControlByID(window, &controlID, &control) == noErr && control != NULL)
                DisableControl(control);
        }
    }
}

/*
 * AdminDlgOnChangedItem() - the custom-key box goes into the model dictionary at once and the
 * key field loses the focus; with a custom key every change takes the record from its control;
 * then Update (the pop-up switches change their records only at OK).
 */
static OSStatus AdminDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                      UInt32 reserved)
{
    (void)event;
    (void)reserved;
    AdminDlgData *dialog = (AdminDlgData *)refcon;
    if (dialog == NULL || record == NULL || record->control == NULL)
        return noErr;
    const AdminVariant *variant = VariantOf(dialog);
    if (variant->customKey) {
        ControlID id = {0, 0};
        GetControlID(record->control, &id);
        if (id.id == kAdminCustomKeyBoxID) {
            CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->dialog.session);
            if (model != NULL)
                CFDictionarySetValue(model, CFSTR("CustomAESEnable"),
                                     GetControl32BitValue(record->control) != 0 ? kAdminTrue : kAdminFalse);
            PDEControlData *field = OutputDialogFindRecord(&dialog->dialog, kAdminCustomKeyFieldID);
            if (field != NULL && field->control != NULL)
                ClearKeyboardFocus(window);
        }
        PDEControlDataUpdateSetting(record);
    }
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/*
 * AdminDlgOnOK() - every record from its control; a checked custom key must pass its text rule
 * (-50 after the alert, the dialog stays open); with a writable administrator file the values
 * go into it; the model dictionary and the ticket's PPD dictionary take them in any case. 0.
 */
static OSStatus AdminDlgOnOK(void *data, WindowRef window)
{
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL)
        return paramErr;
    const AdminVariant *variant = VariantOf(dialog);
    const OutputDialogDescription *description = &variant->dialog;
    PMPrintSession session = dialog->dialog.session;
    PDEControlTableUpdateSettings(description->controls, description->rows, dialog);
    if (variant->customKey) {
        PDEControlData *box = OutputDialogFindRecord(&dialog->dialog, kAdminCustomKeyBoxID);
        PDEControlData *field = OutputDialogFindRecord(&dialog->dialog, kAdminCustomKeyFieldID);
        if (box != NULL && field != NULL && box->value == 1) {
            std::string labelKey = std::string(variant->summaryPrefix) + "_CustomAESKey";
            CFStringRef label = OutputCopyLocalizedString(labelKey.c_str());
            Boolean passed = PDEControlDataCheckTextAndShowAlertArgument(field, label, 0, 0, session);
            if (label != NULL)
                CFRelease(label);
            if (!passed)
                return paramErr;
        }
    }
    if (AdminIsWritable(session)) {
        CFMutableDictionaryRef file = CreateAdminPListDictionaryArgument(session);
        if (file != NULL) {
            AdminDlgSaveData(dialog, window, file, kSaveModeAdminPlist);
            WriteAdminPlistDictionaryArgument(session, file);
            CFRelease(file);
        }
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    if (model != NULL && ppdDictionary != NULL) {
        AdminDlgSaveData(dialog, window, model, kSaveModeTicket);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    dialog->dialog.accepted = 1;
    return noErr;
}

/*
 * AdminDlgClose() - every record from its control, then the handlers removed. 0.
 */
static OSStatus AdminDlgClose(void *data, WindowRef window)
{
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL)
        return noErr;
    PDEControlTableUpdateSettings(dialog->dialog.description->controls, dialog->dialog.description->rows, dialog);
    return OutputDialogClose(dialog, window);
}

/*
 * AdminDlgGetSummary() - see the header.
 */
OSStatus AdminDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    AdminDlgData *dialog = (AdminDlgData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    const AdminVariant *variant = VariantOf(dialog);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->dialog.session);
    const struct {
        UInt32 id;
        const char *key;
        const char *label;
    } popups[] = {{kAdminPopupAuthenticationID, "PopupAuthentication", "_Authentication"},
                  {kAdminPopupAccountTrackID, "PopupAccountTrack", "_AccountTrack"},
                  {kAdminPopupSecurePrintID, "PopupSecurePrint", "_SecurePrint"}};
    CFStringRef heading = OutputCopyLocalizedString("Admin1M_Popup");
    CFStringRef empty = CFSTR("");
    if (heading != NULL) {
        CFStringRef title = MyCopyCFStringWithIndent(heading, 0, false);
        OutputAppendSummaryLine(titles, values, title, empty);
        if (title != NULL)
            CFRelease(title);
        CFRelease(heading);
    }
    for (const auto &popup : popups) {
        PDEControlData *record = OutputDialogFindRecord(&dialog->dialog, popup.id);
        if (record == NULL || !record->enabled)
            continue;
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, popup.key, kCFStringEncodingUTF8);
        Boolean on = model != NULL && key != NULL &&
                     CFStringEqualTo((CFStringRef)CFDictionaryGetValueWithType(model, key, kCFUtilTypeString),
                                     kAdminTrue, false);
        if (key != NULL)
            CFRelease(key);
        AppendOnOffLine(titles, values, (std::string(variant->summaryPrefix) + popup.label).c_str(), true, on, mode);
    }
    if (variant->customKey) {
        Boolean on = model != NULL &&
                     CFStringEqualTo((CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("CustomAESEnable"),
                                                                               kCFUtilTypeString),
                                     kAdminTrue, false);
        AppendOnOffLine(titles, values, (std::string(variant->summaryPrefix) + "_CustomAES").c_str(), false, on,
                        mode);
        PDEControlData *field = OutputDialogFindRecord(&dialog->dialog, kAdminCustomKeyFieldID);
        CFStringRef text = field != NULL ? (CFStringRef)field->text : NULL;
        CFStringRef value = OutputCopySummaryValue(text, true, mode, kPDECoreSystemVersion1040);
        CFStringRef label = OutputCopyLocalizedString((std::string(variant->summaryPrefix) + "_CustomAESKey").c_str());
        CFStringRef title = MyCopyCFStringWithIndent(label, kOutputSummaryIndent, false);
        OutputAppendSummaryLine(titles, values, title, value);
        for (CFStringRef s : {value, label, title})
            if (s != NULL)
                CFRelease(s);
    }
    return noErr;
}

/* AdminDlgIsSaved() - the administrator's settings are always kept. */
static Boolean AdminDlgIsSaved(void *data)
{
    (void)data;
    return true;
}

/* Admin3MDlgShowHelp() - there is no help page; does nothing. */
static void Admin3MDlgShowHelp(void *data, WindowRef window)
{
    (void)data;
    (void)window;
}

static const CoreDialogVTable kAdmin1MDlgVTable = {
    Admin1MDlgCreateDataArgument, OutputDialogDeleteData, AdminDlgOpen,         AdminDlgClose,
    OutputDialogUpdate,           AdminDlgOnOK,           OutputDialogOnReset,  NULL,
    AdminDlgSaveData,             AdminDlgLoadData,       OutputDialogGetTitle, AdminDlgGetSummary,
    AdminDlgIsSaved,
};

static const CoreDialogVTable kAdmin3MDlgVTable = {
    Admin3MDlgCreateDataArgument, OutputDialogDeleteData, AdminDlgOpen,         AdminDlgClose,
    OutputDialogUpdate,           AdminDlgOnOK,           OutputDialogOnReset,  Admin3MDlgShowHelp,
    AdminDlgSaveData,             AdminDlgLoadData,       OutputDialogGetTitle, AdminDlgGetSummary,
    AdminDlgIsSaved,
};

/* Admin1MDlgFamily() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin1MDlgFamily(void)
{
    return &kAdmin1MDlgVTable;
}

/* Admin3MDlgFamily() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin3MDlgFamily(void)
{
    return &kAdmin3MDlgVTable;
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* The variant of a dialog's data. */
static const AdminVariant *VariantOf(const AdminDlgData *data)
{
    return (const AdminVariant *)data->dialog.description;
}

/* The row's key as a new string, NULL without key. */
static CFStringRef CreateRowKey(const PDEControlTableItem *row)
{
    if (row == NULL || row->key == NULL)
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, row->key, kCFStringEncodingUTF8);
}

/* A check box without PPD option still shows its record's value. */
static void SetControlFromRecord(PDEControlData *record)
{
    if (record != NULL && record->control != NULL && record->kind == kPDEControlKindCheckBox)
        SetControl32BitValue(record->control, record->value != 0 ? 1 : 0);
}

/* Appends "label" (indented by four spaces when asked) with the localised "On" or "Off". */
static void AppendOnOffLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey, Boolean indent,
                            Boolean on, SInt32 mode)
{
    (void)mode;
    CFStringRef label = OutputCopyLocalizedString(labelKey);
    CFStringRef title = label != NULL ? MyCopyCFStringWithIndent(label, indent ? kOutputSummaryIndent : 0, false) : NULL;
    CFStringRef value = OutputCopyLocalizedString(on ? "On" : "Off");
    OutputAppendSummaryLine(titles, values, title, value);
    for (CFStringRef s : {label, title, value})
        if (s != NULL)
            CFRelease(s);
}
