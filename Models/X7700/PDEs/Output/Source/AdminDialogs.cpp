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
#include "PDECoreAlert.h"
#include "PDECoreIcon.h"
#include "PDECoreWait.h"
#include "DeviceScreen.h"
#include "DevicelinkFlags.h"
#include "MiddleServerStore.h"
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PNLGetInformation.h"

#include <stdlib.h>
#include <vector>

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
    Boolean nameServer;          /* has the intermediate-server menu and the acquire button */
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
    kAdmin1MLocked, kAdmin1MGroups, "Admin1M", false, false, false, false,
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
    kAdmin3MLocked, kAdmin3MGroups, "Admin3M", true, true, true, false,
};

/* ---- Admin2M: the intermediate server, the pop-up switches and the custom key ---------- */

static const PDEControlTableItem kAdmin2MControls[] = {
    {12016, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {kAdminNameServerMenuID, OUTPUT_DIALOG_RECORD(0), kPDEControlKindPopupButton, "NameServerEnable", -1, NULL},
    {kAdminCautionIconID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindIcon, NULL, -1, NULL},
    {kAdminCautionTextID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindStaticText, NULL, -1, NULL},
    {12020, OUTPUT_DIALOG_RECORD(3), kPDEControlKindStaticText, NULL, -1, NULL},
    {12001, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {12002, OUTPUT_DIALOG_RECORD(4), kPDEControlKindStaticText, NULL, -1, NULL},
    {kAdminPopupAuthenticationID, OUTPUT_DIALOG_RECORD(5), kPDEControlKindCheckBox, "PopupAuthentication", -1, NULL},
    {kAdminPopupAccountTrackID, OUTPUT_DIALOG_RECORD(6), kPDEControlKindCheckBox, "PopupAccountTrack", -1, NULL},
    {kAdminPopupSecurePrintID, OUTPUT_DIALOG_RECORD(7), kPDEControlKindCheckBox, "PopupSecurePrint", -1, NULL},
    {12011, kPDEControlNoRecord, kPDEControlKindGroupBox, NULL, -1, NULL},
    {kAdminCustomKeyBoxID, OUTPUT_DIALOG_RECORD(8), kPDEControlKindCheckBox, "CustomAESEnable", -1, NULL},
    {kAdminCustomKeyFieldID, OUTPUT_DIALOG_RECORD(9), kPDEControlKindEditText, "CustomAESKeyInfo", -1, NULL},
    {12014, OUTPUT_DIALOG_RECORD(10), kPDEControlKindIcon, NULL, -1, NULL},
    {12015, OUTPUT_DIALOG_RECORD(11), kPDEControlKindStaticText, NULL, -1, NULL},
    {kAdminAcquireID, OUTPUT_DIALOG_RECORD(12), kPDEControlKindPushButton, "AcquireInfo", -1, NULL},
};
static const CSTFeature kNameServerOff[] = {{"NameServerEnable", "True", 1, IDENT_NEQU}};
static constexpr CSTRule cstDefinitionAdmin2M[] = {
    {M_OPE_VRCHG, 0, 1, kCustomKeyOff, 0, kNoConditions2nd, {"CustomAESKeyInfo", "", 0, IDENT_EVENT},
     {"CustomAESKeyInfo", "", 0, IDENT_EVENT}, 1, kGreyOut},
    {M_OPE_VRCHG, 0, 1, kNameServerOff, 0, kNoConditions2nd, {"PopupAccountTrack", "False", 0, IDENT_EVENT},
     {"PopupAccountTrack", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionAdmin2M), "rule table must be closed");
static const UInt32 kAdmin2MLocked[] = {12002, 12003, 12004, 12005, 12020, 12017, 12012, 12013, 0};
static const UInt32 kAdmin2MGroups[] = {12001, 12011, 12016, 0};

static const AdminVariant kAdmin2M = {
    {"Admin", "Admin2M_Title", kAdmin2MControls, (SInt32)(sizeof kAdmin2MControls / sizeof kAdmin2MControls[0]),
     cstDefinitionAdmin2M, 0, NULL, 0, NULL, NULL, 0, false, true, NULL, 0, 0, 0, sizeof(AdminDlgData),
     {NULL, NULL, AdminDlgUpdateExtra, NULL}, NULL},
    kAdmin2MLocked, kAdmin2MGroups, "Admin2M", true, true, true, true,
};

/* ---- the shared implementation ---------------------------------------------------------- */

static const AdminVariant *VariantOf(const AdminDlgData *data);
static CFStringRef CreateRowKey(const PDEControlTableItem *row);
static void SetControlFromRecord(PDEControlData *record);
static OSStatus AdminDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                      UInt32 reserved);
static void Admin2MCheckReachable(AdminDlgData *data, WindowRef window);
static void Admin2MShowCaution(AdminDlgData *data, WindowRef window);
static void Admin2MUpdateExtra(AdminDlgData *data, WindowRef window);
static void Admin2MAcquire(AdminDlgData *data, WindowRef window);
static void Admin2MRemoveCredentials(PMPrintSession session);
static void Admin2MRefreshScreen(AdminDlgData *data, WindowRef window, CFMutableDictionaryRef userAtStart);
static void AppendOnOffLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey, Boolean indent,
                            Boolean on, SInt32 mode);

/*
 * AdminIsBooleanRow() - whether the row stores "True"/"False": the pop-up switches and the
 * custom-key box.
 */
static Boolean AdminIsBooleanRow(const PDEControlTableItem *row, const PDEControlData *record)
{
    if (row == NULL || row->key == NULL || record == NULL)
        return false;
    return row->kind == kPDEControlKindCheckBox || (row->kind == kPDEControlKindPopupButton && record->option == NULL);
}

/* Whether a switch row is on: a box checked, a menu at its second choice. */
static Boolean AdminRecordIsOn(const PDEControlData *record)
{
    return record->kind == kPDEControlKindPopupButton ? record->value == 2 : record->value == 1;
}

/* Sets a switch row on or off. */
static void AdminSetRecordOn(PDEControlData *record, Boolean on)
{
    if (record->kind == kPDEControlKindPopupButton)
        record->value = on ? 2 : 1;
    else
        record->value = on ? 1 : 0;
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
            if (AdminIsBooleanRow(row, record) && record->kind == kPDEControlKindPopupButton && record->value < 1)
                record->value = 1;
        } else if (AdminIsBooleanRow(row, record)) {
            AdminSetRecordOn(record, AdminStoredIsOn(value));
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
        if (AdminIsBooleanRow(row, record)) {
            CFDictionarySetValue(dictionary, key, AdminRecordIsOn(record) ? kAdminTrue : kAdminFalse);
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

static OSStatus Admin2MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return AdminDlgCreateData(&kAdmin2M, data, session);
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
    if (variant->nameServer)
        Admin2MCheckReachable(dialog, window);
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
    if (variant->nameServer)
        Admin2MUpdateExtra(dialog, window);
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
        if (variant->nameServer && id.id == kAdminNameServerMenuID) {
            PDEControlDataUpdateSetting(record);
            Admin2MShowCaution(dialog, window);
        }
        if (variant->nameServer && id.id == kAdminAcquireID)
            Admin2MAcquire(dialog, window);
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
    CFMutableDictionaryRef userAtStart = variant->nameServer ? CreateUserPListDictionaryArgument(session) : NULL;
    Boolean switchedOff = false;
    if (AdminIsWritable(session)) {
        CFMutableDictionaryRef file = CreateAdminPListDictionaryArgument(session);
        if (file != NULL) {
            PDEControlData *menu = OutputDialogFindRecord(&dialog->dialog, kAdminNameServerMenuID);
            CFStringRef before =
                (CFStringRef)CFDictionaryGetValueWithType(file, CFSTR("NameServerEnable"), kCFUtilTypeString);
            switchedOff = variant->nameServer && menu != NULL && CFStringEqualTo(before, kAdminTrue, false) &&
                          !AdminRecordIsOn(menu);
            AdminDlgSaveData(dialog, window, file, kSaveModeAdminPlist);
            WriteAdminPlistDictionaryArgument(session, file);
            CFRelease(file);
        }
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    if (model != NULL && ppdDictionary != NULL) {
        AdminDlgSaveData(dialog, window, model, kSaveModeTicket);
        if (switchedOff)
            Admin2MRemoveCredentials(session);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    if (variant->nameServer)
        Admin2MRefreshScreen(dialog, window, userAtStart);
    if (userAtStart != NULL)
        CFRelease(userAtStart);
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
    if (variant->nameServer) {
        Boolean on = model != NULL &&
                     CFStringEqualTo((CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("NameServerEnable"),
                                                                               kCFUtilTypeString),
                                     kAdminTrue, false);
        AppendOnOffLine(titles, values, "Admin2M_IntermediateServer", false, on, mode);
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

static const CoreDialogVTable kAdmin2MDlgVTable = {
    Admin2MDlgCreateDataArgument, OutputDialogDeleteData, AdminDlgOpen,         AdminDlgClose,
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

/* Admin2MDlgFamily() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Admin2MDlgFamily(void)
{
    return &kAdmin2MDlgVTable;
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
    if (record == NULL || record->control == NULL)
        return;
    if (record->kind == kPDEControlKindCheckBox)
        SetControl32BitValue(record->control, record->value != 0 ? 1 : 0);
    else if (record->kind == kPDEControlKindPopupButton && record->option == NULL && record->value >= 1)
        SetControl32BitValue(record->control, record->value);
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

/* ---- Admin2M: the printer's web service --------------------------------------------------- */

/* The window's control with that id, NULL when none. */
static ControlRef FindControl(WindowRef window, UInt32 id)
{
    const ControlID controlID = {kOutputControlSignature, (SInt32)id};
    ControlRef control = NULL;
    return window != NULL && GetControlByID(window, &controlID, &control) == noErr ? control : NULL;
}

/* Whether the acquire button is shown (the driver may hide it). */
static Boolean AcquireVisible(WindowRef window)
{
    ControlRef button = FindControl(window, kAdminAcquireID);
    return button != NULL && IsControlVisible(button);
}

/*
 * Admin2MCheckReachable() - with the acquire button shown, asks the printer behind the wait
 * window whether it answers; the reachable flag and the button follow, and an unreachable
 * printer with the intermediate server chosen shows the caution.
 */
static void Admin2MCheckReachable(AdminDlgData *data, WindowRef window)
{
    data->reachable = 0;
    if (!AcquireVisible(window))
        return;
    WindowRef wait = WaitMessageStart(window);
    UInt8 answered = 0;
    MyPNLGetInformartion(data->dialog.session, kPNLInfoConfigurationCheck, NULL, &answered);
    data->reachable = answered != 0 ? 1 : 0;
    ControlRef button = FindControl(window, kAdminAcquireID);
    if (data->reachable) {
        EnableControl(button);
    } else {
        DisableControl(button);
        Admin2MShowCaution(data, window);
    }
    WaitMessageEnd(wait);
}

/*
 * Admin2MShowCaution() - while the acquire button is shown and the printer did not answer:
 * the caution icon and "NameServer2M_ConnectAlert" shown at the menu's second choice, hidden
 * at its first.
 */
static void Admin2MShowCaution(AdminDlgData *data, WindowRef window)
{
    if (!AcquireVisible(window) || data->reachable)
        return;
    PDEControlData *menu = OutputDialogFindRecord(&data->dialog, kAdminNameServerMenuID);
    ControlRef icon = FindControl(window, kAdminCautionIconID);
    ControlRef text = FindControl(window, kAdminCautionTextID);
    if (menu == NULL || icon == NULL || text == NULL)
        return;
    if (AdminRecordIsOn(menu)) {
        PDECoreSetIconSystemArgument(icon, kAlertCautionIcon);
        CFStringRef message = OutputCopyLocalizedString("NameServer2M_ConnectAlert");
        if (message != NULL) {
            SetStaticTextCFString(text, message, false);
            CFRelease(message);
        }
        ShowControl(icon);
        ShowControl(text);
    } else {
        HideControl(icon);
        HideControl(text);
    }
}

/*
 * Admin2MUpdateExtra() - the intermediate server on unchecks and greys the account-track
 * pop-up switch; the acquire button, when shown, is enabled exactly while the printer answers.
 */
static void Admin2MUpdateExtra(AdminDlgData *data, WindowRef window)
{
    PDEControlData *menu = OutputDialogFindRecord(&data->dialog, kAdminNameServerMenuID);
    PDEControlData *account = OutputDialogFindRecord(&data->dialog, kAdminPopupAccountTrackID);
    if (menu != NULL && account != NULL && AdminRecordIsOn(menu)) {
        account->value = 0;
        if (account->control != NULL) {
            SetControl32BitValue(account->control, 0);
            DisableControl(account->control);
        }
    }
    if (AcquireVisible(window)) {
        ControlRef button = FindControl(window, kAdminAcquireID);
        if (data->reachable)
            EnableControl(button);
        else
            DisableControl(button);
    }
}

/* The decoded model-dictionary value under key as UTF-8 bytes with their terminator (a
 * buffer sized by the bytes, never cut), empty when absent. */
static std::vector<char> DecodedCredential(PMPrintSession session, CFStringRef key)
{
    std::vector<char> bytes(1, '\0');
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFStringRef stored = model != NULL ? (CFStringRef)CFDictionaryGetValueWithType(model, key, kCFUtilTypeString) : NULL;
    CFStringRef value = stored != NULL ? MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, session) : NULL;
    if (value != NULL) {
        CFIndex length = CFStringGetLength(value), used = 0;
        CFStringGetBytes(value, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, NULL, 0, &used);
        bytes.assign((size_t)used + 1, '\0');
        CFStringGetBytes(value, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, (UInt8 *)bytes.data(), used,
                         NULL);
        CFRelease(value);
    }
    return bytes;
}

/*
 * Admin2MAcquire() - asks the printer behind the wait window for its authentication type (an
 * intermediate server sets the menu to its second choice, anything else to its first) and its
 * encryption setting; a user-defined key checks the custom-key box and fills the field with the
 * printer's word. A failed first call disables the button as an unreachable printer does.
 */
static void Admin2MAcquire(AdminDlgData *data, WindowRef window)
{
    PMPrintSession session = data->dialog.session;
    WindowRef wait = WaitMessageStart(window);
    UInt16 type = 0;
    if (MyPNLGetInformartion(session, kPNLInfoAuthType, NULL, &type) != kPNLNoErr) {
        DisableControl(FindControl(window, kAdminAcquireID));
        data->reachable = 0;
        Admin2MShowCaution(data, window);
        WaitMessageEnd(wait);
        return;
    }
    PDEControlData *menu = OutputDialogFindRecord(&data->dialog, kAdminNameServerMenuID);
    _OperatorInfo login;
    memset(&login, 0, sizeof login);
    std::vector<char> userName, password, trackName, trackPassword;
    const _OperatorInfo *operatorInfo = NULL;
    if (type == kAuthTypeMiddleServer) {
        if (menu != NULL)
            AdminSetRecordOn(menu, true);
    } else {
        if (menu != NULL)
            AdminSetRecordOn(menu, false);
        login.userType = 2;
        CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
        CFStringRef userType =
            model != NULL ? (CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("UserType"), kCFUtilTypeString)
                          : NULL;
        if (IsMainAuthenticationEnableArgument(session) && userType != NULL &&
            CFStringCompare(userType, CFSTR("Private"), kCFCompareCaseInsensitive) == kCFCompareEqualTo) {
            login.userType = 0;
            userName = DecodedCredential(session, CFSTR("UserName"));
            password = DecodedCredential(session, CFSTR("UserKey"));
            login.userName = userName.data();
            login.password = password.data();
        }
        if (IsMainAccountTrackEnableArgument(session)) {
            trackName = DecodedCredential(session, CFSTR("SectionName"));
            trackPassword = DecodedCredential(session, CFSTR("SectionKey"));
            login.trackName = trackName.data();
            login.trackPassword = trackPassword.data();
        }
        operatorInfo = &login;
    }
    SetControlFromRecord(menu);
    PrinterEncryptionSetting setting;
    memset(&setting, 0, sizeof setting);
    if (MyPNLGetInformartion(session, kPNLInfoEncryptionSetting, operatorInfo, &setting) == kPNLNoErr &&
        strncmp(setting.Type, "UserDefined", sizeof setting.Type) == 0) {
        PDEControlData *box = OutputDialogFindRecord(&data->dialog, kAdminCustomKeyBoxID);
        PDEControlData *field = OutputDialogFindRecord(&data->dialog, kAdminCustomKeyFieldID);
        if (box != NULL && field != NULL) {
            box->value = 1;
            SetControlFromRecord(box);
            CFStringRef word = CFStringCreateWithBytes(kCFAllocatorDefault, (const UInt8 *)setting.EncryptionWord,
                                                       (CFIndex)strnlen(setting.EncryptionWord, sizeof setting.EncryptionWord),
                                                       kCFStringEncodingASCII, false);
            if (word != NULL) {
                PDEControlDataSetPPDValueString(field, word);
                CFRelease(word);
            }
            if (field->control != NULL) {
                PDEControlDataUpdateControl(field);
                EnableControl(field->control);
            }
        }
    }
    WaitMessageEnd(wait);
}

/*
 * Admin2MRemoveCredentials() - the intermediate server was switched off: its five credentials
 * and their second copies leave the model dictionary and the ticket's PPD dictionary, the user
 * file loses them and takes the shared login.
 */
static void Admin2MRemoveCredentials(PMPrintSession session)
{
    static const char *const keys[] = {"NameServerName", "NameServerUserName", "NameServerPassword",
                                       "NameServerProjectCode", "NameServerProjectPassword"};
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    for (const char *key : keys) {
        for (const std::string &name : {std::string(key), std::string(key) + "_2"}) {
            CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingUTF8);
            if (k == NULL)
                continue;
            if (model != NULL)
                CFDictionaryRemoveValue(model, k);
            /* The ticket's copy would otherwise keep the credentials the model lost. */
            if (ppdDictionary != NULL)
                CFDictionaryRemoveValue(ppdDictionary, k);
            if (user != NULL && name == key)
                CFDictionaryRemoveValue(user, k);
            CFRelease(k);
        }
    }
    if (user != NULL) {
        CFDictionarySetValue(user, CFSTR("NameServerPublic"), kAdminTrue);
        WriteUserPlistDictionaryArgument(session, user);
        CFRelease(user);
    }
}

/*
 * Admin2MRefreshScreen() - after OK, by the "NameServer" group's dialog type: with the
 * intermediate server off the stored screen and the user's intermediate-server settings go;
 * with it on and the "2M" dialog the printer's screen is fetched and stored when its stamp
 * changed (the user's settings of the old screen removed); a printer that cannot deliver it
 * removes the stored screen and shows "NameServer2M_PublicCheckAlert".
 */
static void Admin2MRefreshScreen(AdminDlgData *data, WindowRef window, CFMutableDictionaryRef userAtStart)
{
    PMPrintSession session = data->dialog.session;
    CFStringRef type = OutputCopyGroupDialogType(session, kOutputGroupNameServer);
    if (type == NULL)
        return;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFStringRef enable =
        model != NULL ? (CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("NameServerEnable"), kCFUtilTypeString)
                      : NULL;
    if (!CFStringEqualTo(enable, kAdminTrue, false)) {
        ClearCustomDevicelinkSaveData(session);
        if (userAtStart != NULL)
            MSControlValueClearData(session, userAtStart);
    } else if (CFStringEqualTo(type, CFSTR("2M"), false)) {
        WindowRef wait = WaitMessageStart(window);
        Boolean delivered = false;
        UInt32 stamp = 0;
        MiddleServerSetting *record = NULL;
        if (data->reachable && MyPNLGetInformartion(session, kPNLInfoRenewalFlag, NULL, &stamp) == kPNLNoErr &&
            MyPNLGetInformartion(session, kPNLInfoMiddleServerSetting, NULL, &record) == kPNLNoErr && record != NULL) {
            SInt32 stored = 0;
            if (!LoadCustomDevicelinkFlag(session, &stored) || stored != (SInt32)stamp) {
                SaveCustomDevicelinkStruct(session, record);
                SaveCustomDevicelinkFlag(session, (SInt32)stamp);
                if (userAtStart != NULL)
                    MSControlValueClearData(session, userAtStart);
            }
            delivered = true;
        }
        free(record);
        WaitMessageEnd(wait);
        if (!delivered) {
            ClearCustomDevicelinkSaveData(session);
            CFStringRef message = OutputCopyLocalizedString("NameServer2M_PublicCheckAlert");
            MyShowAlertArgument(kAlertCautionAlert, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
            if (message != NULL)
                CFRelease(message);
        }
    }
    CFRelease(type);
}
