/*
 * CredentialDialogs.cpp - the credentials that go with a job, on the Output dialog pattern:
 * the department name and password (Account1M) and the user type, name and password with the
 * authentication-server button (UserAuth1M). While the administrator has the password asked
 * at print time (its pop-up switch), the password field is empty and greyed, is not checked,
 * and its key is left alone when saving.
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"

static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};

/* What the two dialogs differ in for their pop-up state. */
typedef struct CredentialFlavor {
    const OutputDialogDescription *description;
    UInt32 keyLabelID;                      /* the password's label */
    UInt32 keyID;                           /* the password field */
    const char *keyName;                    /* its settings key */
    Boolean (*PopupOn)(PMPrintSession session);
} CredentialFlavor;

static const CredentialFlavor *FlavorOf(const OutputDialogData *data);
static void EmptyText(PDEControlData *record);
static Boolean CredentialShouldCheck(OutputDialogData *data, UInt32 controlID);
static void CredentialUpdateExtra(OutputDialogData *data, WindowRef window);
static OSStatus CredentialOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus CredentialSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static void AppendLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey, CFStringRef value,
                       SInt32 mode);

/* ---- Account1M: department name and password --------------------------------------------- */

static const PDEControlTableItem kAccount1MControls[] = {
    {10001, OUTPUT_DIALOG_RECORD(0), kPDEControlKindStaticText, NULL, -1, NULL},
    {10002, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "SectionName", -1, NULL},
    {10003, OUTPUT_DIALOG_RECORD(2), kPDEControlKindStaticText, NULL, -1, NULL},
    {10004, OUTPUT_DIALOG_RECORD(3), kPDEControlKindEditText, "SectionKey", -1, NULL},
    {10005, OUTPUT_DIALOG_RECORD(4), kPDEControlKindCheckBox, NULL, -1, NULL},
    {10007, OUTPUT_DIALOG_RECORD(5), kPDEControlKindCheckBox, NULL, -1, NULL},
    {10201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {10202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {10203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {10204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {10500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10505, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {10006, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
static const CSTFeature kSectionSaveOff[] = {{"SectionSaveConfig", "", 0, IDENT_EQU}};
static constexpr CSTRule cstDefinitionAcc1M[] = {
    {M_OPE_VRCHG, 0, 1, kSectionSaveOff, 0, kNoConditions2nd, {"SectionDoNotShowDialog", "False", 0, IDENT_EVENT},
     {"SectionDoNotShowDialog", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionAcc1M), "rule table must be closed");
static const OutputDialogCheck kAccount1MChecks[] = {{10002, "Account1M_SectionName"},
                                                     {10004, "Account1M_SectionKey"}};
static const UInt32 kAccount1MSecrets[] = {10004, 0};

static const OutputDialogDescription kAccount1MDescription = {
    "AccountTrack", "Account1M_Title", kAccount1MControls, (SInt32)(sizeof kAccount1MControls / sizeof kAccount1MControls[0]),
    cstDefinitionAcc1M, 10005, "SectionSaveConfig", 10007, "SectionDoNotShowDialog",
    kAccount1MChecks, 2, true, true, NULL, 0, 10500, kOutputIconAccountTrackOn,
    sizeof(OutputDialogData), {CredentialShouldCheck, NULL, CredentialUpdateExtra, NULL}, kAccount1MSecrets,
};
static const CredentialFlavor kAccount1MFlavor = {&kAccount1MDescription, 10003, 10004, "SectionKey",
                                                  IsPopupAccountTrackEnableArgument};

static OSStatus Account1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return OutputDialogCreateData(&kAccount1MDescription, data, session);
}

/*
 * Account1MDlgLoadData() - the pattern's loading; the password emptied while its pop-up is on;
 * from the user file with settings kept, a text the file holds no value for is emptied. 0.
 */
static OSStatus Account1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    OSStatus status = OutputDialogLoadData(data, window, dictionary, saveMode);
    if (status != noErr)
        return status;
    if (IsPopupAccountTrackEnableArgument(dialog->session))
        EmptyText(OutputDialogFindRecord(dialog, 10004));
    PDEControlData *save = OutputDialogFindRecord(dialog, 10005);
    if (saveMode == kSaveModeUserPlist && save != NULL && save->value == 1) {
        for (const PDEControlTableItem &row : kAccount1MControls) {
            PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
            if (record == NULL || row.key == NULL || row.kind != kPDEControlKindEditText || !record->enabled)
                continue;
            CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, row.key, kCFStringEncodingUTF8);
            if (CFStringIsEmpty((CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString)))
                EmptyText(record);
            if (key != NULL)
                CFRelease(key);
        }
    }
    return noErr;
}

/* Account1MDlgGetSummary() - the department name, and the password as '*'s ("NoSetting" when
 * empty or asked at print time). 0. */
static OSStatus Account1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    CFStringRef name = OutputDialogCopyRecordSummaryValue(OutputDialogFindRecord(dialog, 10002), false, mode);
    AppendLine(titles, values, "Account1M_SectionName", name, mode);
    CFStringRef key = IsPopupAccountTrackEnableArgument(dialog->session)
                          ? OutputCopySummaryValue(NULL, false, mode, GetSystemVersion())
                          : OutputDialogCopyRecordSummaryValue(OutputDialogFindRecord(dialog, 10004), true, mode);
    AppendLine(titles, values, "Account1M_SectionKey", key, mode);
    for (CFStringRef s : {name, key})
        if (s != NULL)
            CFRelease(s);
    return noErr;
}

static const CoreDialogVTable kAccount1MDlgVTable = {
    Account1MDlgCreateDataArgument, OutputDialogDeleteData, CredentialOpen,       OutputDialogClose,
    OutputDialogUpdate,             OutputDialogOnOK,       OutputDialogOnReset,  NULL,
    CredentialSaveData,             Account1MDlgLoadData,   OutputDialogGetTitle, Account1MDlgGetSummary,
    OutputDialogIsSaved,
};

/* Account1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Account1MDlgQueryInterface(void)
{
    return &kAccount1MDlgVTable;
}

/* ---- UserAuth1M: user type, name and password -------------------------------------------- */

enum {
    kUserTypeID = 9001,
    kUserNameID = 9003,
    kUserKeyID = 9005,
    kUserServerButtonID = 9100
};

static const PDEControlTableItem kUserAuth1MControls[] = {
    {kUserTypeID, OUTPUT_DIALOG_RECORD(0), kPDEControlKindRadioGroup, "UserType", -1, NULL},
    {9002, OUTPUT_DIALOG_RECORD(1), kPDEControlKindStaticText, NULL, -1, NULL},
    {kUserNameID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindEditText, "UserName", -1, NULL},
    {9004, OUTPUT_DIALOG_RECORD(3), kPDEControlKindStaticText, NULL, -1, NULL},
    {kUserKeyID, OUTPUT_DIALOG_RECORD(4), kPDEControlKindEditText, "UserKey", -1, NULL},
    {9006, OUTPUT_DIALOG_RECORD(5), kPDEControlKindCheckBox, NULL, -1, NULL},
    {9008, OUTPUT_DIALOG_RECORD(6), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kUserServerButtonID, OUTPUT_DIALOG_RECORD(7), kPDEControlKindPushButton, NULL, -1, NULL},
    {9201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {9202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {9203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {9204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {9500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9505, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9506, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {9507, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
/* A public user (the first button) greys the name and the password, values kept. */
static const CSTFeature kPublicUserType[] = {{"UserType", "", 1, IDENT_EQU}};
static const CSTFeature kUserSaveOff[] = {{"UserSaveConfig", "", 0, IDENT_EQU}};
static constexpr CSTRule cstDefinition1M[] = {
    {M_OPE_VRCHG, 0, 1, kPublicUserType, 0, kNoConditions2nd, {"UserName", "", -1, IDENT_NONE},
     {"UserName", "", -1, IDENT_NONE}, 1, kGreyOut},
    {M_OPE_VRCHG, 0, 1, kPublicUserType, 0, kNoConditions2nd, {"UserKey", "", -1, IDENT_NONE},
     {"UserKey", "", -1, IDENT_NONE}, 1, kGreyOut},
    {M_OPE_VRCHG, 0, 1, kUserSaveOff, 0, kNoConditions2nd, {"UserDoNotShowDialog", "False", 0, IDENT_EVENT},
     {"UserDoNotShowDialog", "False", 0, IDENT_EVENT}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinition1M), "rule table must be closed");
static const OutputDialogCheck kUserAuth1MChecks[] = {{kUserNameID, "Authentic1M_UserName"},
                                                      {kUserKeyID, "Authentic1M_UserKey"}};
static const UInt32 kUserAuth1MSecrets[] = {kUserKeyID, 0};

static Boolean UserAuth1MChanged(OutputDialogData *data, WindowRef window, PDEControlData *record, UInt32 controlID);

static const OutputDialogDescription kUserAuth1MDescription = {
    "Authentication", "Authentic1M_Title", kUserAuth1MControls,
    (SInt32)(sizeof kUserAuth1MControls / sizeof kUserAuth1MControls[0]), cstDefinition1M, 9006, "UserSaveConfig",
    9008, "UserDoNotShowDialog", kUserAuth1MChecks, 2, false, true, NULL, 0, 9500, kOutputIconAuthenticationOn,
    sizeof(OutputDialogData), {CredentialShouldCheck, UserAuth1MChanged, CredentialUpdateExtra, NULL},
    kUserAuth1MSecrets,
};
static const CredentialFlavor kUserAuth1MFlavor = {&kUserAuth1MDescription, 9004, kUserKeyID, "UserKey",
                                                   IsPopupAuthenticationEnableArgument};

/* A private user: the user-type record's choice is not "Public". */
static Boolean PrivateUser(OutputDialogData *data)
{
    return !CFStringEqualTo(PDEControlDataGetPPDValueString(OutputDialogFindRecord(data, kUserTypeID)),
                            CFSTR("Public"), true);
}

/*
 * UserAuth1MDlgCreateDataArgument() - the pattern's data with the current user's login name as
 * the user name's default and text, so that a reset returns to it.
 */
static OSStatus UserAuth1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&kUserAuth1MDescription, data, session);
    if (status != noErr)
        return status;
    OutputDialogSetLoginNameDefault((OutputDialogData *)*data, kUserNameID);
    return noErr;
}

/* UserAuth1MDlgLoadData() - the pattern's loading; the password kept as it was while its
 * pop-up is on. 0. */
static OSStatus UserAuth1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    PDEControlData *key = OutputDialogFindRecord(dialog, kUserKeyID);
    Boolean keep = IsPopupAuthenticationEnableArgument(dialog->session) && key != NULL && key->text != NULL;
    CFStringRef before = keep ? CFStringCreateCopy(kCFAllocatorDefault, key->text) : NULL;
    OSStatus status = OutputDialogLoadData(data, window, dictionary, saveMode);
    if (before != NULL) {
        CFStringReplaceAll(key->text, before);
        CFRelease(before);
    }
    return status;
}

/* The authentication-server button: the server dialog, and when it did not end with OK the
 * ticket's PPD dictionary copied back into the model dictionary. */
static Boolean UserAuth1MChanged(OutputDialogData *data, WindowRef window, PDEControlData *record, UInt32 controlID)
{
    (void)window;
    (void)record;
    if (controlID != kUserServerButtonID)
        return true;
    CoreDialog *server = OutputPluginGetDialogData(OutputPluginGetContextArgument(data->session), kOutputGroupServerSet);
    if (server == NULL)
        return true;
    CoreDialogOpenArgument(server, kCoreDialogOpenNormal, NULL, data->session);
    if (server->result != kCoreDialogResultOK) {
        CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
        CFMutableDictionaryRef ppdDictionary = GetPPDDict(data->session);
        if (model != NULL && ppdDictionary != NULL)
            CFDictionaryMapToDictionary(ppdDictionary, model);
    }
    return true;
}

/*
 * UserAuth1MDlgGetSummary() - nothing while an intermediate server takes over (-1); else the
 * user type, for a private user the name and the password ('*'s, "NoSetting" when empty or
 * asked at print time), then the authentication server's lines.
 */
static OSStatus UserAuth1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    PMPrintSession session = dialog->session;
    if (IsNameServerEnableArgument(session))
        return -1;
    CFStringRef type = NULL;
    if (mode == kCoreDialogSummaryPrintDialog)
        PDECustomGetJobTicketPPDDict(session, CFSTR("UserType"), &type);
    else
        type = PDEControlDataGetPPDValueString(OutputDialogFindRecord(dialog, kUserTypeID));
    Boolean publicUser = CFStringEqualTo(type, CFSTR("Public"), true);
    CFStringRef typeText = OutputCopyLocalizedString(publicUser ? "Authentic1M_PublicUser" : "Authentic1M_PrivateUser");
    if (mode == kCoreDialogSummaryDetailView) {
        OutputAppendSummaryLine(titles, values, typeText, CFSTR(""));
    } else {
        AppendLine(titles, values, "Authentic1M_UserType", typeText, mode);
    }
    if (typeText != NULL)
        CFRelease(typeText);
    if (!publicUser) {
        CFStringRef name = OutputDialogCopyRecordSummaryValue(OutputDialogFindRecord(dialog, kUserNameID), false, mode);
        AppendLine(titles, values, "Authentic1M_UserName", name, mode);
        CFStringRef key = IsPopupAuthenticationEnableArgument(session)
                              ? OutputCopySummaryValue(NULL, false, mode, GetSystemVersion())
                              : OutputDialogCopyRecordSummaryValue(OutputDialogFindRecord(dialog, kUserKeyID), true, mode);
        AppendLine(titles, values, "Authentic1M_UserKey", key, mode);
        for (CFStringRef s : {name, key})
            if (s != NULL)
                CFRelease(s);
    }
    CoreDialog *server = OutputPluginGetDialogData(OutputPluginGetContextArgument(session), kOutputGroupServerSet);
    if (server != NULL)
        CoreDialogGetSummary(server, titles, values, mode);
    return noErr;
}

static const CoreDialogVTable kUserAuth1MDlgVTable = {
    UserAuth1MDlgCreateDataArgument, OutputDialogDeleteData, CredentialOpen,       OutputDialogClose,
    OutputDialogUpdate,              OutputDialogOnOK,       OutputDialogOnReset,  NULL,
    CredentialSaveData,              UserAuth1MDlgLoadData,  OutputDialogGetTitle, UserAuth1MDlgGetSummary,
    OutputDialogIsSaved,
};

/* UserAuth1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *UserAuth1MDlgQueryInterface(void)
{
    return &kUserAuth1MDlgVTable;
}

/* ---- the pop-up state, shared ------------------------------------------------------------ */

/* The flavor of a dialog's data. */
static const CredentialFlavor *FlavorOf(const OutputDialogData *data)
{
    return data->description == &kAccount1MDescription ? &kAccount1MFlavor : &kUserAuth1MFlavor;
}

/* Empties a text record. */
static void EmptyText(PDEControlData *record)
{
    if (record != NULL && record->text != NULL)
        CFStringReplaceAll(record->text, CFSTR(""));
}

/* The pattern's Open; while the pop-up is on the password shows empty. */
static OSStatus CredentialOpen(void *data, WindowRef window, SInt32 openMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog != NULL && FlavorOf(dialog)->PopupOn(dialog->session))
        EmptyText(OutputDialogFindRecord(dialog, FlavorOf(dialog)->keyID));
    return OutputDialogOpen(data, window, openMode);
}

/* The password is not checked while its pop-up is on; UserAuth1M checks a private user only. */
static Boolean CredentialShouldCheck(OutputDialogData *data, UInt32 controlID)
{
    const CredentialFlavor *flavor = FlavorOf(data);
    if (flavor == &kUserAuth1MFlavor && !PrivateUser(data))
        return false;
    return controlID != flavor->keyID || !flavor->PopupOn(data->session);
}

/* While the pop-up is on the password and its label are greyed. */
static void CredentialUpdateExtra(OutputDialogData *data, WindowRef window)
{
    const CredentialFlavor *flavor = FlavorOf(data);
    if (!flavor->PopupOn(data->session))
        return;
    for (UInt32 id : {flavor->keyLabelID, flavor->keyID}) {
        ControlID controlID = {kOutputControlSignature, (SInt32)id};
        ControlRef control = NULL;
        if (GetControlByID(window, &controlID, &control) == noErr && control != NULL)
            DisableControl(control);
    }
}

/*
 * CredentialSaveData() - nothing once Print was accepted while either pop-up is on; else the
 * pattern's saving, with the password key left as it was while its pop-up is on. 0.
 */
static OSStatus CredentialSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    PMPrintSession session = dialog->session;
    if (PDECoreIsPrintedArgument(session) &&
        (IsPopupAuthenticationEnableArgument(session) || IsPopupAccountTrackEnableArgument(session)))
        return noErr;
    const CredentialFlavor *flavor = FlavorOf(dialog);
    if (!flavor->PopupOn(session))
        return OutputDialogSaveData(data, window, dictionary, saveMode);
    CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, flavor->keyName, kCFStringEncodingUTF8);
    CFStringRef second = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@" kSecondCopyKeySuffix), key);
    CFTypeRef before = CFDictionaryGetValue(dictionary, key);
    CFTypeRef beforeSecond = CFDictionaryGetValue(dictionary, second);
    if (before != NULL)
        CFRetain(before);
    if (beforeSecond != NULL)
        CFRetain(beforeSecond);
    OSStatus status = OutputDialogSaveData(data, window, dictionary, saveMode);
    const struct {
        CFStringRef name;
        CFTypeRef value;
    } kept[] = {{key, before}, {second, beforeSecond}};
    for (const auto &entry : kept) {
        if (entry.value != NULL) {
            CFDictionarySetValue(dictionary, entry.name, entry.value);
            CFRelease(entry.value);
        } else {
            CFDictionaryRemoveValue(dictionary, entry.name);
        }
    }
    CFRelease(second);
    CFRelease(key);
    return status;
}

/* Appends one line with its label as the mode wants it; the value is not released. */
static void AppendLine(CFMutableArrayRef titles, CFMutableArrayRef values, const char *labelKey, CFStringRef value,
                       SInt32 mode)
{
    CFStringRef label = OutputCopyLocalizedString(labelKey);
    CFStringRef title = OutputCopySummaryLabel(label, mode);
    OutputAppendSummaryLine(titles, values, title, value);
    if (label != NULL)
        CFRelease(label);
    if (title != NULL)
        CFRelease(title);
}
