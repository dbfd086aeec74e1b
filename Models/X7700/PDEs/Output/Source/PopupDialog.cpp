/*
 * PopupDialog.cpp - the print-time credential pop-up (the Popup group's dialog): the user's
 * authentication (user type, name, password) and the department name and password for this
 * one job. Opened only by the print-time check; it writes the model dictionary and the
 * ticket's PPD dictionary on OK and keeps nothing in the user preference file (its save,
 * load, title and summary slots are empty). A block whose pane box is off is disabled; a block
 * the customisation file does not enable is hidden and the window shrinks by its height.
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"
#include "PopupDialog.h"

#include <vector>

enum {
    kPopupAuthBoxID = 13001,
    kPopupAuthGroupID = 13002,
    kPopupUserTypeID = 13003,
    kPopupUserNameID = 13005,
    kPopupUserKeyID = 13007,
    kPopupServerButtonID = 13008,
    kPopupSectionBoxID = 13011,
    kPopupSectionGroupID = 13012,
    kPopupSectionNameID = 13014,
    kPopupSectionKeyID = 13016,
    kPopupAuthIconID = 13501,
    kPopupSectionIconID = 13511
};

/* The dialog's data: the pattern's records and the window it is open in. */
typedef struct Popup1MDlgData {
    OutputDialogData base;
    WindowRef window;
} Popup1MDlgData;

static const PDEControlTableItem kPopup1MControls[] = {
    {kPopupAuthBoxID, OUTPUT_DIALOG_RECORD(0), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kPopupAuthGroupID, OUTPUT_DIALOG_RECORD(1), kPDEControlKindGroupBox, NULL, -1, NULL},
    {kPopupUserTypeID, OUTPUT_DIALOG_RECORD(2), kPDEControlKindRadioGroup, "UserType", -1, NULL},
    {13004, OUTPUT_DIALOG_RECORD(3), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPopupUserNameID, OUTPUT_DIALOG_RECORD(4), kPDEControlKindEditText, "UserName", -1, NULL},
    {13006, OUTPUT_DIALOG_RECORD(5), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPopupUserKeyID, OUTPUT_DIALOG_RECORD(6), kPDEControlKindEditText, "UserKey", -1, NULL},
    {kPopupServerButtonID, OUTPUT_DIALOG_RECORD(7), kPDEControlKindPushButton, NULL, -1, NULL},
    {kPopupSectionBoxID, OUTPUT_DIALOG_RECORD(8), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kPopupSectionGroupID, OUTPUT_DIALOG_RECORD(9), kPDEControlKindGroupBox, NULL, -1, NULL},
    {13013, OUTPUT_DIALOG_RECORD(10), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPopupSectionNameID, OUTPUT_DIALOG_RECORD(11), kPDEControlKindEditText, "SectionName", -1, NULL},
    {13015, OUTPUT_DIALOG_RECORD(12), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPopupSectionKeyID, OUTPUT_DIALOG_RECORD(13), kPDEControlKindEditText, "SectionKey", -1, NULL},
    {13520, OUTPUT_DIALOG_RECORD(14), kPDEControlKindIcon, NULL, -1, NULL},
    {13020, OUTPUT_DIALOG_RECORD(15), kPDEControlKindStaticText, NULL, -1, NULL},
};
#define kPopup1MRows ((SInt32)(sizeof kPopup1MControls / sizeof kPopup1MControls[0]))

/* With the user type "Public" the name and password are greyed (no value change). */
static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};
static const CSTFeature kPublicUser[] = {{"UserType", "Public", 1, IDENT_EQU}};
static constexpr CSTRule cstDefinitionPopup1M[] = {
    {M_OPE_VRCHG, 0, 1, kPublicUser, 0, kNoConditions2nd, {"UserName", "", 0, IDENT_NONE},
     {"UserName", "", 0, IDENT_NONE}, 1, kGreyOut},
    {M_OPE_VRCHG, 0, 1, kPublicUser, 0, kNoConditions2nd, {"UserKey", "", 0, IDENT_NONE},
     {"UserKey", "", 0, IDENT_NONE}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionPopup1M), "rule table must be closed");

static const UInt32 kPopup1MSecrets[] = {kPopupUserKeyID, kPopupSectionKeyID, 0};

/* The controls below the blocks that move up when a block is hidden. */
static const UInt32 kPopupMovedBelow[] = {13520, 13020, 9601, 9202, 9201, 9203, 9204};

static void Popup1MDlgUpdateExtra(OutputDialogData *data, WindowRef window);

static const OutputDialogDescription kPopup1MDescription = {
    "Popup", "Popup1M_Title", kPopup1MControls, kPopup1MRows, cstDefinitionPopup1M, 0, NULL, 0, NULL, NULL, 0,
    false, true, NULL, 0, 0, 0, sizeof(Popup1MDlgData), {NULL, NULL, Popup1MDlgUpdateExtra, NULL},
    kPopup1MSecrets,
};

static OSStatus Popup1MDlgCreateDataArgument(void **data, PMPrintSession session);
static OSStatus Popup1MDlgOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus Popup1MDlgClose(void *data, WindowRef window);
static OSStatus Popup1MDlgOnOK(void *data, WindowRef window);
static void Popup1MDlgOnReset(void *data, WindowRef window);
static OSStatus Popup1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                        UInt32 reserved);
static void SetText(OutputDialogData *data, UInt32 controlID, CFStringRef text);
static Boolean UserIsPrivate(OutputDialogData *data);
static SInt16 ControlHeight(WindowRef window, UInt32 controlID);
static ControlRef FindControl(WindowRef window, UInt32 controlID);
static Boolean CheckField(OutputDialogData *data, UInt32 controlID, const char *labelKey);

static const CoreDialogVTable kPopup1MDlgVTable = {
    Popup1MDlgCreateDataArgument, OutputDialogDeleteData, Popup1MDlgOpen,    Popup1MDlgClose, OutputDialogUpdate,
    Popup1MDlgOnOK,               Popup1MDlgOnReset,      NULL,              NULL,            NULL,
    NULL,                         NULL,                   NULL,
};

/* Popup1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Popup1MDlgQueryInterface(void)
{
    return &kPopup1MDlgVTable;
}

/*
 * Popup1MCompactHeight() - see PopupDialog.h.
 */
SInt16 Popup1MCompactHeight(Boolean authenticationShown, SInt16 authenticationGroup, SInt16 authenticationBox,
                            Boolean accountTrackShown, SInt16 accountTrackGroup, SInt16 accountTrackBox)
{
    SInt16 height = 0;
    if (!authenticationShown)
        height = (SInt16)(height + authenticationGroup + authenticationBox);
    if (!accountTrackShown)
        height = (SInt16)(height + accountTrackGroup + accountTrackBox);
    return height;
}

/*
 * Popup1MFocusField() - see PopupDialog.h.
 */
UInt32 Popup1MFocusField(Boolean mainAuthentication, Boolean popupAuthentication, Boolean privateUser,
                         Boolean mainAccountTrack, Boolean popupAccountTrack)
{
    if (mainAuthentication && popupAuthentication && privateUser)
        return kPopupUserKeyID;
    if (mainAccountTrack && popupAccountTrack)
        return kPopupSectionKeyID;
    return 0;
}

/*
 * Popup1MDlgCreateDataArgument() - the records from the "Popup" group dictionary; the two
 * block boxes bound to "QVAuthentication" and "QVSection" when the "Main" dictionary has
 * them, so that their "Enable" decides whether a block shows. 0, -108 without memory.
 */
static OSStatus Popup1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    OSStatus status = OutputDialogCreateData(&kPopup1MDescription, data, session);
    if (status != noErr)
        return status;
    OutputDialogData *dialog = (OutputDialogData *)*data;
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef main = (CFDictionaryRef)CFDictionaryGetValueWithType(section, kCorePluginMainKey,
                                                                        kCFUtilTypeDictionary);
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    const struct {
        UInt32 id;
        CFStringRef key;
    } boxes[] = {{kPopupAuthBoxID, kOutputAuthenticationKey}, {kPopupSectionBoxID, kOutputAccountTrackKey}};
    for (const auto &box : boxes) {
        CFDictionaryRef item = (CFDictionaryRef)CFDictionaryGetValueWithType(main, box.key, kCFUtilTypeDictionary);
        PDEControlData *record = OutputDialogFindRecord(dialog, box.id);
        if (item == NULL || record == NULL)
            continue;
        PDEControlDataFinalize(record);
        PDEControlDataInitialize(record, kPDEControlKindCheckBox, box.key, ppd, item);
        PDEControlDataSetDefaultSetting(record);
    }
    FreePPDReference(ppd);
    if (section != NULL)
        CFRelease(section);
    return noErr;
}

/*
 * Popup1MDlgOpen() - binds the controls, loads the model dictionary, hides and compacts the
 * blocks the customisation file does not enable, empties the protected passwords, sets the
 * focus and shows the values. 0.
 */
static OSStatus Popup1MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    Popup1MDlgData *popup = (Popup1MDlgData *)data;
    if (popup == NULL || window == NULL)
        return noErr;
    OutputDialogData *dialog = &popup->base;
    PMPrintSession session = dialog->session;
    dialog->cstInit = false;
    popup->window = window;
    PDEControlTableOpen(kPopup1MControls, kPopup1MRows, dialog, window, kOutputControlSignature,
                        Popup1MDlgOnChangedItem, SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model != NULL)
        Popup1MDlgLoadData(dialog, window, model);

    Boolean authenticationShown = OutputDialogFindRecord(dialog, kPopupAuthBoxID)->enabled;
    Boolean accountTrackShown = OutputDialogFindRecord(dialog, kPopupSectionBoxID)->enabled;
    SInt16 height = Popup1MCompactHeight(authenticationShown, ControlHeight(window, kPopupAuthGroupID),
                                         ControlHeight(window, kPopupAuthBoxID), accountTrackShown,
                                         ControlHeight(window, kPopupSectionGroupID),
                                         ControlHeight(window, kPopupSectionBoxID));
    if (!authenticationShown && FindControl(window, kPopupAuthGroupID) != NULL)
        HideControl(FindControl(window, kPopupAuthGroupID));
    if (!accountTrackShown && FindControl(window, kPopupSectionGroupID) != NULL)
        HideControl(FindControl(window, kPopupSectionGroupID));
    if (height > 0) {
        std::vector<UInt32> moved;
        if (accountTrackShown) {
            moved.push_back(kPopupSectionGroupID);
            moved.push_back(kPopupSectionBoxID);
        }
        moved.insert(moved.end(), kPopupMovedBelow, kPopupMovedBelow + sizeof kPopupMovedBelow / sizeof(UInt32));
        for (UInt32 id : moved) {
            ControlRef control = FindControl(window, id);
            if (control == NULL)
                continue;
            Rect bounds;
            GetControlBounds(control, &bounds);
            bounds.top = (SInt16)(bounds.top - height);
            bounds.bottom = (SInt16)(bounds.bottom - height);
            SetControlBounds(control, &bounds);
        }
        Rect content;
        if (GetWindowBounds(window, kWindowContentRgn, &content) == noErr) {
            content.bottom = (SInt16)(content.bottom - height);
            SetWindowBounds(window, kWindowContentRgn, &content);
        }
    }

    UInt32 focus = Popup1MFocusField(IsMainAuthenticationEnableArgument(session),
                                     IsPopupAuthenticationEnableArgument(session), UserIsPrivate(dialog),
                                     IsMainAccountTrackEnableArgument(session),
                                     IsPopupAccountTrackEnableArgument(session));
    if (IsMainAuthenticationEnableArgument(session)) {
        OutputDialogFindRecord(dialog, kPopupAuthBoxID)->value = 1;
        if (IsPopupAuthenticationEnableArgument(session))
            SetText(dialog, kPopupUserKeyID, CFSTR(""));
    } else {
        OutputDialogFindRecord(dialog, kPopupAuthBoxID)->value = 0;
        SetText(dialog, kPopupUserNameID, CFSTR(""));
        SetText(dialog, kPopupUserKeyID, CFSTR(""));
    }
    if (IsMainAccountTrackEnableArgument(session)) {
        OutputDialogFindRecord(dialog, kPopupSectionBoxID)->value = 1;
        if (IsPopupAccountTrackEnableArgument(session))
            SetText(dialog, kPopupSectionKeyID, CFSTR(""));
    } else {
        OutputDialogFindRecord(dialog, kPopupSectionBoxID)->value = 0;
        SetText(dialog, kPopupSectionNameID, CFSTR(""));
        SetText(dialog, kPopupSectionKeyID, CFSTR(""));
    }
    Popup1MDlgSetControlValues(dialog);
    if (focus != 0 && FindControl(window, focus) != NULL)
        SetKeyboardFocus(window, FindControl(window, focus), kControlFocusNextPart);
    OutputDialogUpdate(dialog, window);
    return noErr;
}

/*
 * Popup1MDlgClose() - the controls into the records, then the handlers removed. 0.
 */
static OSStatus Popup1MDlgClose(void *data, WindowRef window)
{
    Popup1MDlgData *popup = (Popup1MDlgData *)data;
    if (popup == NULL)
        return noErr;
    PDEControlTableClose(kPopup1MControls, kPopup1MRows, &popup->base);
    (void)window;
    popup->window = NULL;
    return noErr;
}

/*
 * Popup1MDlgUpdateExtra() - after the rule passes: the two block boxes only show the pane's
 * state; a block whose pane box is off is disabled; the state icons.
 */
static void Popup1MDlgUpdateExtra(OutputDialogData *data, WindowRef window)
{
    PMPrintSession session = data->session;
    for (UInt32 id : {(UInt32)kPopupAuthBoxID, (UInt32)kPopupSectionBoxID})
        if (FindControl(window, id) != NULL)
            DisableControl(FindControl(window, id));
    Boolean authentication = IsMainAuthenticationEnableArgument(session);
    if (!authentication)
        for (UInt32 id : {13003u, 13004u, 13005u, 13006u, 13007u, 13008u})
            if (FindControl(window, id) != NULL)
                DisableControl(FindControl(window, id));
    ControlID authIcon = {kOutputControlSignature, kPopupAuthIconID};
    DrawOutputIconArgument(window, authIcon, authentication ? kOutputIconAuthenticationOn : kOutputIconAuthenticationOff,
                           session);
    Boolean accountTrack = IsMainAccountTrackEnableArgument(session);
    if (!accountTrack)
        for (UInt32 id : {13013u, 13014u, 13015u, 13016u})
            if (FindControl(window, id) != NULL)
                DisableControl(FindControl(window, id));
    ControlID sectionIcon = {kOutputControlSignature, kPopupSectionIconID};
    DrawOutputIconArgument(window, sectionIcon, accountTrack ? kOutputIconAccountTrackOn : kOutputIconAccountTrackOff,
                           session);
}

/*
 * Popup1MDlgOnChangedItem() - the server button opens the authentication-server choice; every
 * change updates.
 */
static OSStatus Popup1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                        UInt32 reserved)
{
    (void)event;
    (void)reserved;
    OutputDialogData *dialog = (OutputDialogData *)refcon;
    if (dialog == NULL || record == NULL || record->control == NULL)
        return noErr;
    ControlID id = {0, 0};
    GetControlID(record->control, &id);
    if (id.id == kPopupServerButtonID) {
        CoreDialog *server =
            OutputPluginGetDialogData(OutputPluginGetContextArgument(dialog->session), kOutputGroupServerSet);
        if (server != NULL)
            CoreDialogOpenArgument(server, kCoreDialogOpenNormal, NULL, dialog->session);
    }
    return OutputDialogUpdate(dialog, window);
}

/*
 * Popup1MDlgOnOK() - the controls into the records; the user's name and password checked when
 * authentication is on for a private user, the department's when account track is on; then
 * the values into the model dictionary and the ticket's PPD dictionary. 0, -50 keeps it open.
 */
static OSStatus Popup1MDlgOnOK(void *data, WindowRef window)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    PMPrintSession session = dialog->session;
    PDEControlTableUpdateSettings(kPopup1MControls, kPopup1MRows, dialog);
    if (IsMainAuthenticationEnableArgument(session) && UserIsPrivate(dialog) &&
        (!CheckField(dialog, kPopupUserNameID, "Authentic1M_UserName") ||
         !CheckField(dialog, kPopupUserKeyID, "Authentic1M_UserKey")))
        return paramErr;
    if (IsMainAccountTrackEnableArgument(session) &&
        (!CheckField(dialog, kPopupSectionNameID, "Account1M_SectionName") ||
         !CheckField(dialog, kPopupSectionKeyID, "Account1M_SectionKey")))
        return paramErr;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(session);
    if (model != NULL && ppdDictionary != NULL) {
        OutputDialogSaveData(dialog, NULL, model, kSaveModeTicket);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }
    dialog->accepted = 1;
    return noErr;
}

/*
 * Popup1MDlgOnReset() - every record to its default, shown and stored; with a window the
 * controls rewritten and Update.
 */
static void Popup1MDlgOnReset(void *data, WindowRef window)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return;
    PDEControlTableReset(kPopup1MControls, kPopup1MRows, dialog, dialog->session);
    if (window != NULL) {
        Popup1MDlgSetControlValues(dialog);
        OutputDialogUpdate(dialog, window);
    }
}

/*
 * Popup1MDlgLoadData() - see PopupDialog.h.
 */
OSStatus Popup1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    for (const PDEControlTableItem &row : kPopup1MControls) {
        PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
        if (record == NULL || row.key == NULL || !record->enabled)
            continue;
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, row.key, kCFStringEncodingUTF8);
        CFStringRef stored = (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
        if (CFStringIsEmpty(stored)) {
            if (row.kind == kPDEControlKindEditText)
                PDEControlDataSetDefaultSetting(record);
        } else if (row.kind == kPDEControlKindEditText) {
            CFStringRef value = MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, dialog->session);
            PDEControlDataSetPPDValueString(record, value);
            if (value != NULL)
                CFRelease(value);
        } else {
            PDEControlDataSetPPDValueString(record, stored);
        }
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/*
 * Popup1MDlgSetControlValues() - see PopupDialog.h.
 */
void Popup1MDlgSetControlValues(void *data)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog != NULL)
        PDEControlTableUpdateControls(kPopup1MControls, kPopup1MRows, dialog, dialog->session);
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* Sets a text record (and its control) to text. */
static void SetText(OutputDialogData *data, UInt32 controlID, CFStringRef text)
{
    PDEControlData *record = OutputDialogFindRecord(data, controlID);
    if (record != NULL && record->text != NULL)
        CFStringReplaceAll(record->text, text);
}

/* The user type's choice is "Private" (letter case ignored). */
static Boolean UserIsPrivate(OutputDialogData *data)
{
    return CFStringEqualTo(PDEControlDataGetPPDValueString(OutputDialogFindRecord(data, kPopupUserTypeID)),
                           CFSTR("Private"), false);
}

/* The control {'QVOu', id} of the window, or NULL. */
static ControlRef FindControl(WindowRef window, UInt32 controlID)
{
    ControlID id = {kOutputControlSignature, (SInt32)controlID};
    ControlRef control = NULL;
    if (window == NULL || GetControlByID(window, &id, &control) != noErr)
        return NULL;
    return control;
}

/* The height of a control of the window, 0 when it has none. */
static SInt16 ControlHeight(WindowRef window, UInt32 controlID)
{
    ControlRef control = FindControl(window, controlID);
    if (control == NULL)
        return 0;
    Rect bounds;
    GetControlBounds(control, &bounds);
    return (SInt16)(bounds.bottom - bounds.top);
}

/* Checks one field with its alert; true when it passed. */
static Boolean CheckField(OutputDialogData *data, UInt32 controlID, const char *labelKey)
{
    PDEControlData *record = OutputDialogFindRecord(data, controlID);
    if (record == NULL)
        return true;
    CFStringRef label = OutputCopyLocalizedString(labelKey);
    Boolean passed = PDEControlDataCheckTextAndShowAlertArgument(record, label, 0, 0, data->session);
    if (label != NULL)
        CFRelease(label);
    return passed;
}
