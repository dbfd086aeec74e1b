/*
 * SecureDialogs.cpp - the secure-print dialogs of the Output dialog pattern: the ID and the
 * password that a job with the output method "Secure" carries ("SecureName", "SecureKey").
 * Secure1M asks both; as a print-time pop-up it is accepted without being shown (the stored
 * values are used).
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputStates.h"
#include "OutputMain1MP.h"
#include "PDECore.h"
#include "PDECoreCSTFile.h"

static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};

/* ---- Secure1M: ID and password ---------------------------------------------------------- */

static const PDEControlTableItem kSecure1MControls[] = {
    {4001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {4002, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "SecureName", -1, NULL},
    {4003, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {4004, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "SecureKey", -1, NULL},
    {4005, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, NULL, -1, NULL},
    {4006, OUTPUT_DIALOG_RECORD(3), kPDEControlKindCheckBox, NULL, -1, NULL},
    {4101, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {4201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {4202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {4203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {4204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {4500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {4501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {4502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {4503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {4504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {4505, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
static const CSTFeature kSecureSaveOff[] = {{"SecureSaveConfig", "", 0, IDENT_EQU}};
static constexpr CSTRule cstDefinitionSecPrint1M[] = {
    {M_OPE_VRCHG, 0, 1, kSecureSaveOff, 0, kNoConditions2nd, {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT},
     {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionSecPrint1M), "rule table must be closed");
static const OutputDialogCheck kSecure1MChecks[] = {{4002, "Secure1M_SecurePrintID"},
                                                    {4004, "Secure1M_SecurePrintKey"}};
static const OutputDialogSummaryLine kSecure1MSummary[] = {{4002, "Secure1M_SecurePrintID", false},
                                                           {4004, "Secure1M_SecurePrintKey", true}};
static const UInt32 kSecure1MSecrets[] = {4004, 0};

static const OutputDialogDescription kSecure1MDescription = {
    "SecurePrint", "Secure1M_Title", kSecure1MControls, (SInt32)(sizeof kSecure1MControls / sizeof kSecure1MControls[0]),
    cstDefinitionSecPrint1M, 4005, "SecureSaveConfig", 4006, "SecureDoNotShowDialog",
    kSecure1MChecks, 2, true, true, kSecure1MSummary, 2, 4500, kOutputIconSecure,
    sizeof(OutputDialogData), {NULL, NULL, NULL, NULL}, kSecure1MSecrets,
};

/* Secure1MDlgCreateDataArgument() - the family's data (see OutputDialogCreateData). */
static OSStatus Secure1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return OutputDialogCreateData(&kSecure1MDescription, data, session);
}

/*
 * Secure1MDlgOpen() - as the print-time pop-up the dialog is accepted at once without being
 * shown, so the job goes with the stored ID and password; otherwise the pattern's Open.
 */
static OSStatus Secure1MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    if (openMode == kCoreDialogOpenSecurePopup)
        return kCoreDialogOpenAccepted;
    return OutputDialogOpen(data, window, openMode);
}

static const CoreDialogVTable kSecure1MVTable = {
    Secure1MDlgCreateDataArgument, OutputDialogDeleteData, Secure1MDlgOpen,      OutputDialogClose,
    OutputDialogUpdate,            OutputDialogOnOK,       OutputDialogOnReset,  NULL,
    OutputDialogSaveData,          OutputDialogLoadData,   OutputDialogGetTitle, OutputDialogGetSummary,
    OutputDialogIsSaved,
};

/* Secure1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Secure1MDlgQueryInterface(void)
{
    return &kSecure1MVTable;
}

/* ---- Secure2M: ID and password, with print-time modes and hints ------------------------ */

enum {
    kSecure2MIDLabel = 16001,
    kSecure2MID = 16002,
    kSecure2MKeyLabel = 16003,
    kSecure2MKey = 16004,
    kSecure2MSaveConfig = 16005,
    kSecure2MHintText = 16101,
    kSecure2MHintIcon = 16506
};

/* The dialog's data: the pattern's records, the open mode, whether it may write the user
 * preference file, and its hint icon. */
typedef struct Secure2MDlgData {
    OutputDialogData base;
    SInt32 openMode;
    Boolean saveAllowed;
    ControlRef hintIcon;
} Secure2MDlgData;

static const PDEControlTableItem kSecure2MControls[] = {
    {kSecure2MIDLabel, OUTPUT_DIALOG_RECORD(0), kPDEControlKindStaticText, NULL, -1, NULL},
    {kSecure2MID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "SecureName", -1, NULL},
    {kSecure2MKeyLabel, OUTPUT_DIALOG_RECORD(2), kPDEControlKindStaticText, NULL, -1, NULL},
    {kSecure2MKey, OUTPUT_DIALOG_RECORD(3), kPDEControlKindEditText, "SecureKey", -1, NULL},
    {kSecure2MSaveConfig, OUTPUT_DIALOG_RECORD(4), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kSecure2MHintText, OUTPUT_DIALOG_RECORD(5), kPDEControlKindStaticText, NULL, -1, NULL},
    {16201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {16202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {16203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {16204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {16500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {16501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {16502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {16503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {16504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {16505, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {kSecure2MHintIcon, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
/* The pattern's keep-settings rule; there is no do-not-show box, so it changes nothing. */
static constexpr CSTRule cstDefinitionSecPrint2M[] = {
    {M_OPE_VRCHG, 0, 1, kSecureSaveOff, 0, kNoConditions2nd, {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT},
     {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionSecPrint2M), "rule table must be closed");
static const OutputDialogCheck kSecure2MChecks[] = {{kSecure2MID, "Secure2M_SecurePrintID"},
                                                    {kSecure2MKey, "Secure2M_SecurePrintKey"}};
static const UInt32 kSecure2MSecrets[] = {kSecure2MKey, 0};

static void Secure2MDlgUpdateExtra(OutputDialogData *data, WindowRef window);

static const OutputDialogDescription kSecure2MDescription = {
    "SecurePrint", "Secure2M_Title", kSecure2MControls, (SInt32)(sizeof kSecure2MControls / sizeof kSecure2MControls[0]),
    cstDefinitionSecPrint2M, kSecure2MSaveConfig, "SecureSaveConfig", 0, NULL,
    kSecure2MChecks, 2, true, true, NULL, 0, 16500, kOutputIconSecure,
    sizeof(Secure2MDlgData), {NULL, NULL, Secure2MDlgUpdateExtra, NULL}, kSecure2MSecrets,
};

/*
 * Secure2MPlan() - see OutputStates.h.
 */
Secure2MOpenPlan Secure2MPlan(SInt32 mode)
{
    Secure2MOpenPlan plan = {false, false, false, NULL};
    plan.emptyPassword = mode == 2 || mode == 4 || mode == 5;
    plan.focusPassword = mode == 5;
    plan.hideSaveBox = mode == 4 || mode == 5;
    plan.hintKey = mode == 3 ? "Secure2M_PopupUseSaveHint"
                   : (mode == 4 || mode == 5) ? "Secure2M_PopupHideSaveHint"
                                              : NULL;
    return plan;
}

static OSStatus Secure2MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return OutputDialogCreateData(&kSecure2MDescription, data, session);
}

/*
 * Secure2MDlgOpen() - the pattern's binding and showing, then the secure-print mode's steps:
 * the protected password emptied (and focused), the keep-settings box hidden at a print-time
 * pop-up of the administrator's. 0.
 */
static OSStatus Secure2MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    Secure2MDlgData *secure = (Secure2MDlgData *)data;
    if (secure == NULL || window == NULL || PDECoreGetContextIndexArgument(secure->base.session) < 0)
        return noErr;
    OutputDialogData *dialog = &secure->base;
    dialog->cstInit = false;
    secure->openMode = openMode;
    PDEControlTableOpen(kSecure2MControls, kSecure2MDescription.rows, dialog, window, kOutputControlSignature,
                        OutputDialogOnChangedItem, SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    OutputDialogLoadPlist(dialog, true);
    PDEControlTableUpdateControls(kSecure2MControls, kSecure2MDescription.rows, dialog, dialog->session);
    secure->saveAllowed = true;
    Secure2MOpenPlan plan = Secure2MPlan(GetSecurePrintModeType(dialog->session, openMode));
    PDEControlData *key = OutputDialogFindRecord(dialog, kSecure2MKey);
    if (plan.emptyPassword && key != NULL) {
        if (key->text != NULL)
            CFStringReplaceAll(key->text, CFSTR(""));
        PDEControlDataUpdateControl(key);
        ClearSecurePassword(dialog->session);
        if (plan.focusPassword && key->control != NULL)
            SetKeyboardFocus(window, key->control, kControlFocusNextPart);
    }
    if (plan.hideSaveBox) {
        PDEControlData *box = OutputDialogFindRecord(dialog, kSecure2MSaveConfig);
        if (box != NULL && box->control != NULL)
            HideControl(box->control);
        secure->saveAllowed = false;
    }
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/* Secure2MDlgClose() - removes the handlers and forgets the open mode. 0. */
static OSStatus Secure2MDlgClose(void *data, WindowRef window)
{
    Secure2MDlgData *secure = (Secure2MDlgData *)data;
    if (secure == NULL)
        return noErr;
    OutputDialogClose(data, window);
    secure->openMode = 0;
    secure->hintIcon = NULL;
    return noErr;
}

/*
 * Secure2MDlgUpdateExtra() - the print-time hint with its picture, and the password greyed
 * when the administrator asks for it at print time and this is not that pop-up.
 */
static void Secure2MDlgUpdateExtra(OutputDialogData *data, WindowRef window)
{
    Secure2MDlgData *secure = (Secure2MDlgData *)data;
    PMPrintSession session = data->session;
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef group = (CFDictionaryRef)CFDictionaryGetValueWithType(section, CFSTR("SecurePrint"),
                                                                         kCFUtilTypeDictionary);
    ControlID iconID = {kOutputControlSignature, kSecure2MHintIcon};
    ControlRef icon = NULL;
    if (group != NULL && GetControlByID(window, &iconID, &icon) == noErr && icon != NULL) {
        secure->hintIcon = icon;
        const char *hint =
            secure->openMode == kCoreDialogOpenSecurePopup ? Secure2MPlan(GetSecurePrintModeType(session, 1)).hintKey
                                                           : NULL;
        if (hint != NULL) {
            CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, hint, kCFStringEncodingUTF8);
            CFDictionaryRef item = (CFDictionaryRef)CFDictionaryGetValueWithType(group, name, kCFUtilTypeDictionary);
            if (item != NULL && CFDictionaryGetValueWithType(item, CFSTR("Enable"), kCFUtilTypeBoolean) == kCFBooleanFalse)
                hint = NULL;
            if (name != NULL)
                CFRelease(name);
        }
        PDEControlData *text = OutputDialogFindRecord(data, kSecure2MHintText);
        if (hint != NULL && text != NULL && text->control != NULL) {
            CFStringRef shown = OutputCopyLocalizedString(hint);
            SetStaticTextCFString(text->control, shown, true);
            ShowControl(text->control);
            if (shown != NULL)
                CFRelease(shown);
            PDECoreSetIconArgument(kCSTHintIconName, icon, kCSTHintIconType, session);
        }
    }
    if (section != NULL)
        CFRelease(section);
    if (secure->openMode != kCoreDialogOpenSecurePopup && IsPopupSecurePrintEnableArgument(session)) {
        for (UInt32 id : {(UInt32)kSecure2MKeyLabel, (UInt32)kSecure2MKey}) {
            ControlID controlID = {kOutputControlSignature, (SInt32)id};
            ControlRef control = NULL;
            if (GetControlByID(window, &controlID, &control) == noErr && control != NULL)
                DisableControl(control);
        }
    }
}

/* Secure2MDlgSaveData() - the user file is left as it was while saving is not allowed; else
 * the pattern's saving. */
static OSStatus Secure2MDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    Secure2MDlgData *secure = (Secure2MDlgData *)data;
    if (secure == NULL || dictionary == NULL)
        return paramErr;
    if (saveMode == kSaveModeUserPlist && !secure->saveAllowed)
        return noErr;
    return OutputDialogSaveData(data, window, dictionary, saveMode);
}

/* Secure2MDlgLoadData() - the stored values only; the keep-settings box is read at Open. */
static OSStatus Secure2MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    (void)saveMode;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    return PDEControlTableLoad(kSecure2MControls, kSecure2MDescription.rows, dialog, dictionary, true,
                               dialog->session);
}

/* Secure2MDlgGetSummary() - the ID, and the password as '*'s ("NoSetting" when it is empty or
 * asked at print time by the administrator). 0. */
static OSStatus Secure2MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    const struct {
        UInt32 id;
        const char *label;
        Boolean secret;
    } lines[] = {{kSecure2MID, "Secure2M_SecurePrintID", false}, {kSecure2MKey, "Secure2M_SecurePrintKey", true}};
    for (const auto &line : lines) {
        PDEControlData *record = OutputDialogFindRecord(dialog, line.id);
        CFStringRef label = OutputCopyLocalizedString(line.label);
        CFStringRef title = OutputCopySummaryLabel(label, mode);
        CFStringRef value = line.secret && IsPopupSecurePrintEnableArgument(dialog->session)
                                ? OutputCopySummaryValue(NULL, false, mode, GetSystemVersion())
                                : OutputDialogCopyRecordSummaryValue(record, line.secret, mode);
        OutputAppendSummaryLine(titles, values, title, value);
        for (CFStringRef s : {label, title, value})
            if (s != NULL)
                CFRelease(s);
    }
    return noErr;
}

static const CoreDialogVTable kSecure2MVTable = {
    Secure2MDlgCreateDataArgument, OutputDialogDeleteData, Secure2MDlgOpen,     Secure2MDlgClose,
    OutputDialogUpdate,            OutputDialogOnOK,       OutputDialogOnReset, NULL,
    Secure2MDlgSaveData,           Secure2MDlgLoadData,    OutputDialogGetTitle, Secure2MDlgGetSummary,
    NULL,
};

/* Secure2MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Secure2MDlgQueryInterface(void)
{
    return &kSecure2MVTable;
}

/* ---- Secure1P: the password alone, in clear or masked ------------------------------------ */

enum {
    kSecure1PClear = 5002,
    kSecure1PHide = 5003,
    kSecure1PSaveConfig = 5004,
    kSecure1PMasked = 5006,
    kSecure1PDoNotShow = 5007
};

/* The dialog's data: the pattern's records and the window it is open in. */
typedef struct Secure1PDlgData {
    OutputDialogData base;
    WindowRef window;
} Secure1PDlgData;

static const PDEControlTableItem kSecure1PControls[] = {
    {5001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {kSecure1PClear, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "SecureKey", -1, NULL},
    {kSecure1PMasked, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "SecureKey", -1, NULL},
    {kSecure1PHide, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, "SecureHidePass", -1, NULL},
    {kSecure1PSaveConfig, OUTPUT_DIALOG_RECORD(3), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kSecure1PDoNotShow, OUTPUT_DIALOG_RECORD(4), kPDEControlKindCheckBox, NULL, -1, NULL},
    {5005, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {5101, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {5201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {5202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {5203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {5204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {5500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {5501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {5502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {5503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {5504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
static constexpr CSTRule cstDefinitionSecPrint1P[] = {
    {M_OPE_VRCHG, 0, 1, kSecureSaveOff, 0, kNoConditions2nd, {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT},
     {"SecureDoNotShowDialog", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionSecPrint1P), "rule table must be closed");
static const OutputDialogCheck kSecure1PChecks[] = {{kSecure1PClear, "Secure1P_Password"}};
static const OutputDialogSummaryLine kSecure1PSummary[] = {{kSecure1PClear, "Secure1P_Password", true}};
static const UInt32 kSecure1PSecrets[] = {kSecure1PClear, kSecure1PMasked, 0};

static Boolean Secure1PChanged(OutputDialogData *data, WindowRef window, PDEControlData *record, UInt32 controlID);
static void Secure1PUpdateExtra(OutputDialogData *data, WindowRef window);

static const OutputDialogDescription kSecure1PDescription = {
    "SecurePrint", "Secure1P_Title", kSecure1PControls, (SInt32)(sizeof kSecure1PControls / sizeof kSecure1PControls[0]),
    cstDefinitionSecPrint1P, kSecure1PSaveConfig, "SecureSaveConfig", kSecure1PDoNotShow, "SecureDoNotShowDialog",
    kSecure1PChecks, 1, false, false, kSecure1PSummary, 1, 5500, kOutputIconSecure,
    sizeof(Secure1PDlgData), {NULL, Secure1PChanged, Secure1PUpdateExtra, NULL}, kSecure1PSecrets,
};

static OSStatus Secure1PDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return OutputDialogCreateData(&kSecure1PDescription, data, session);
}

/* Whether the password is masked now (the "SecureHidePass" record). */
static Boolean Secure1PHiding(OutputDialogData *data)
{
    PDEControlData *box = OutputDialogFindRecord(data, kSecure1PHide);
    return box != NULL && box->value == 1;
}

/* Secure1PDlgOpen() - accepted at once as the print-time pop-up; else the window remembered
 * and the pattern's Open. */
static OSStatus Secure1PDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    if (openMode == kCoreDialogOpenSecurePopup)
        return kCoreDialogOpenAccepted;
    Secure1PDlgData *secure = (Secure1PDlgData *)data;
    if (secure != NULL)
        secure->window = window;
    return OutputDialogOpen(data, window, openMode);
}

/* Secure1PDlgClose() - removes the handlers and forgets the window. 0. */
static OSStatus Secure1PDlgClose(void *data, WindowRef window)
{
    Secure1PDlgData *secure = (Secure1PDlgData *)data;
    OutputDialogClose(data, window);
    if (secure != NULL)
        secure->window = NULL;
    return noErr;
}

/* The hide box: the text of the field that goes away into the one about to be shown. */
static Boolean Secure1PChanged(OutputDialogData *data, WindowRef window, PDEControlData *record, UInt32 controlID)
{
    (void)window;
    if (controlID != kSecure1PHide)
        return true;
    PDEControlDataUpdateSetting(record);
    PDEControlData *from = OutputDialogFindRecord(data, record->value == 1 ? kSecure1PClear : kSecure1PMasked);
    PDEControlData *to = OutputDialogFindRecord(data, record->value == 1 ? kSecure1PMasked : kSecure1PClear);
    if (from != NULL && to != NULL && from->control != NULL && to->control != NULL) {
        CFStringRef text = NULL;
        CopyEditTextCFString(from->control, &text);
        SetEditTextCFString(to->control, text != NULL ? text : CFSTR(""), true);
        if (text != NULL)
            CFRelease(text);
    }
    return true;
}

/* Exactly one of the two fields is visible: the masked one while hiding. The field that goes
 * away hands its selection and, when it had it, the focus to the other. */
static void Secure1PUpdateExtra(OutputDialogData *data, WindowRef window)
{
    PDEControlData *box = OutputDialogFindRecord(data, kSecure1PHide);
    PDEControlDataUpdateSetting(box);
    Boolean hiding = Secure1PHiding(data);
    PDEControlData *gone = OutputDialogFindRecord(data, hiding ? kSecure1PClear : kSecure1PMasked);
    PDEControlData *shown = OutputDialogFindRecord(data, hiding ? kSecure1PMasked : kSecure1PClear);
    if (gone == NULL || shown == NULL || gone->control == NULL || shown->control == NULL)
        return;
    if (IsControlVisible(gone->control)) {
        SInt16 start = 0, end = 0;
        if (GetEditTextSelection(gone->control, &start, &end) == noErr)
            SetEditTextSelection(shown->control, start, end);
        ControlRef focus = NULL;
        if (GetKeyboardFocus(window, &focus) == noErr && focus == gone->control)
            SetKeyboardFocus(window, shown->control, kControlFocusNextPart);
        HideControl(gone->control);
    }
    ShowControl(shown->control);
}

/* Secure1PDlgOnOK() - the visible field's text into both password records, the password
 * checked, then the pattern's saving steps. 0, -50 keeps the dialog open. */
static OSStatus Secure1PDlgOnOK(void *data, WindowRef window)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    PDEControlDataUpdateSetting(OutputDialogFindRecord(dialog, kSecure1PHide));
    Boolean hiding = Secure1PHiding(dialog);
    PDEControlData *visible = OutputDialogFindRecord(dialog, hiding ? kSecure1PMasked : kSecure1PClear);
    PDEControlData *other = OutputDialogFindRecord(dialog, hiding ? kSecure1PClear : kSecure1PMasked);
    PDEControlDataUpdateSetting(visible);
    if (visible != NULL && other != NULL && visible->text != NULL && other->text != NULL)
        CFStringReplaceAll(other->text, visible->text);
    PDEControlDataUpdateSetting(OutputDialogFindRecord(dialog, kSecure1PSaveConfig));
    PDEControlDataUpdateSetting(OutputDialogFindRecord(dialog, kSecure1PDoNotShow));
    if (!OutputDialogCheckFields(dialog))
        return paramErr;
    OutputDialogWriteSaveConfig(dialog);
    OutputDialogCopyToTicket(dialog);
    dialog->accepted = 1;
    return noErr;
}

/* Secure1PDlgSaveData() - "SecureHidePass" as its choice and "SecureKey" once, from the
 * visible field's record; nothing into the user file with keep-settings off, and the password
 * there only when its key is an encryption target. 0. */
static OSStatus Secure1PDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    CFDictionaryRemoveValue(dictionary, kOutputSecureKeyKey);
    CFDictionaryRemoveValue(dictionary, CFSTR("SecureHidePass"));
    PDEControlData *save = OutputDialogFindRecord(dialog, kSecure1PSaveConfig);
    if (saveMode == kSaveModeUserPlist && (save == NULL || save->value != 1))
        return noErr;
    PDEControlData *box = OutputDialogFindRecord(dialog, kSecure1PHide);
    CFStringRef choice = box != NULL && box->enabled ? PDEControlDataGetPPDValueString(box) : NULL;
    if (choice != NULL)
        CFDictionarySetValue(dictionary, CFSTR("SecureHidePass"), choice);
    UInt32 visibleID = Secure1PHiding(dialog) ? kSecure1PMasked : kSecure1PClear;
    PDEControlData *key = OutputDialogFindRecord(dialog, visibleID);
    if (key == NULL || !key->enabled || key->text == NULL)
        return noErr;
    if (saveMode == kSaveModeUserPlist &&
        !OutputDialogMayKeepInUserFile(dialog, OutputDialogFindRow(dialog, visibleID), key))
        return noErr;
    CFStringRef stored = MyCFStringCreateCopyWithEncodeArgument(kOutputSecureKeyKey, key->text, NULL, dialog->session);
    if (stored != NULL) {
        CFDictionarySetValue(dictionary, kOutputSecureKeyKey, stored);
        CFRelease(stored);
    }
    return noErr;
}

static const CoreDialogVTable kSecure1PVTable = {
    Secure1PDlgCreateDataArgument, OutputDialogDeleteData, Secure1PDlgOpen,      Secure1PDlgClose,
    OutputDialogUpdate,            Secure1PDlgOnOK,        OutputDialogOnReset,  NULL,
    Secure1PDlgSaveData,           OutputDialogLoadData,   OutputDialogGetTitle, OutputDialogGetSummary,
    OutputDialogIsSaved,
};

/* Secure1PDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Secure1PDlgQueryInterface(void)
{
    return &kSecure1PVTable;
}
