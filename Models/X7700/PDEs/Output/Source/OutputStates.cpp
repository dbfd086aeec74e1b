/*
 * OutputStates.cpp - the Output plug-in's state tests over the model dictionary and the user
 * preference file, the secure-print mode, the clearing of passwords, the name-server print
 * mode and the Output icons.
 */
#include "OutputStates.h"

#include "OutputPlugin.h"
#include "PDECore.h"

/* Creator of the registered Output icons. */
#define kOutputIconCreator 'QVOu'
/* The folder of the Output icons inside the driver's icon folder. */
#define kOutputIconSubFolder "/pv/"
// The three parts must stay string literals, because OutputCopyIconPath() joins them into one
// format string by literal concatenation.
#define kOutputIconExtension ".icns"

// The kOutputIcon values index this table directly, so rows must keep the order of that enum:
// kOutputIconAuthenticationOff is 8 and picks "Authentication_off". Both "on" rows (6, 7) come
// before both "off" rows (8, 9). A row left out would still compile and leave a zeroed last entry
// with NULL names.
const OutputIconEntry kOutputIconTable[kOutputIconCount] = {
    {"JobManage/", "Jobmanagement_print", 'ICNU'},
    {"JobManage/", "Jobmanagement_Secure", 'ICNW'},
    {"JobManage/", "Jobmanagement_HDD", 'ICNS'},
    {"JobManage/", "Jobmanagement_p_HDD", 'ICNT'},
    {"JobManage/", "Jobmanagement_Temporary", 'ICNX'},
    {"JobManage/", "Jobmanagement_Proof", 'ICNV'},
    {"Authentication/", "Authentication_on", 0x49434E84},
    {"AccountTrack/", "Account_on", 0x49434E88},
    {"Authentication/", "Authentication_off", 0x49434E83},
    {"AccountTrack/", "Account_off", 0x49434E87},
};

static Boolean ModelStringEquals(PMPrintSession session, CFStringRef key, Boolean exact);

/*
 * bJudgementPrinterTypeByAccountTrackArgument() - see the header.
 */
Boolean bJudgementPrinterTypeByAccountTrackArgument(PMPrintSession session)
{
    CFStringRef type = OutputCopyGroupDialogType(session, kOutputGroupAccountTrack);
    Boolean result = CFStringEqualTo(type, CFSTR("1P"), true);
    if (type != NULL)
        CFRelease(type);
    return result;
}

Boolean IsPopupAuthenticationEnableArgument(PMPrintSession session)
{
    // The print-time check reads this to decide whether to open a credential dialog. The pop-up
    // dialog reads it again to decide whether the stored user password is emptied at opening.
    return ModelStringEquals(session, kOutputPopupAuthenticationKey, false);
}

Boolean IsPopupAccountTrackEnableArgument(PMPrintSession session)
{
    return ModelStringEquals(session, kOutputPopupAccountTrackKey, false);
}

Boolean IsPopupSecurePrintEnableArgument(PMPrintSession session)
{
    return ModelStringEquals(session, kOutputPopupSecurePrintKey, false);
}

Boolean IsMainAuthenticationEnableArgument(PMPrintSession session)
{
    // This is the pane's own box, independent of the administrator's switch "PopupAuthentication".
    // The pop-up's authentication fields are usable only when this one is on.
    return ModelStringEquals(session, kOutputAuthenticationKey, false);
}

Boolean IsMainAccountTrackEnableArgument(PMPrintSession session)
{
    return ModelStringEquals(session, kOutputAccountTrackKey, false);
}

Boolean IsNameServerEnableArgument(PMPrintSession session)
{
    // A stored "true" counts as off here, although the same text would turn a pop-up switch on.
    // When on, the print-time check opens the NameServer group's dialog instead of the Popup
    // group's.
    return ModelStringEquals(session, kOutputNameServerEnableKey, true);
}

Boolean IsNameServerPublicUserArgument(PMPrintSession session)
{
    return ModelStringEquals(session, kOutputNameServerPublicKey, true);
}

/*
 * IsPopupSecurePrintEntryArgument() - see the header.
 */
Boolean IsPopupSecurePrintEntryArgument(PMPrintSession session)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    // Only presence counts: a stored "False" gives true here and false from
    // IsPopupSecurePrintEnableArgument().
    return model != NULL && CFDictionaryContainsKey(model, kOutputPopupSecurePrintKey);
}

/*
 * IsSecurePrintSaveEnableArgument() - see the header.
 */
Boolean IsSecurePrintSaveEnableArgument(PMPrintSession session)
{
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    // Core Foundation has a single true object, so comparing pointers is enough. A string "True"
    // stored under this key does not count.
    Boolean result = user != NULL && CFDictionaryGetValueWithType(user, kOutputSecureSaveConfigKey,
                                                                  kCFUtilTypeBoolean) == kCFBooleanTrue;
    if (user != NULL)
        CFRelease(user);
    return result;
}

/*
 * IsNameServerDialogOpened() - see the header.
 */
Boolean IsNameServerDialogOpened(PMPrintSession session)
{
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    // The value is ignored. Once the key exists, the print-time check no longer asks for
    // confirmation of the shared login.
    Boolean result = user != NULL && CFDictionaryContainsKey(user, kOutputNameServerOpenKey);
    if (user != NULL)
        CFRelease(user);
    return result;
}

/*
 * NameServerOpenedFlagDelete() - see the header.
 */
void NameServerOpenedFlagDelete(PMPrintSession session)
{
    // The whole preference dictionary is read, changed and written back, so the other settings in
    // it survive. If it cannot be made, nothing is written.
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user == NULL)
        return;
    CFDictionaryRemoveValue(user, kOutputNameServerOpenKey);
    WriteUserPlistDictionaryArgument(session, user);
    CFRelease(user);
}

/*
 * OutputSecurePrintMode() - see the header.
 */
SInt32 OutputSecurePrintMode(Boolean popupSecurePrint, Boolean secureSaveConfig, SInt32 atPrint)
{
    // Any atPrint other than 1 gives only 1 or 2, and the keep-settings flag plays no part.
    if (atPrint != 1)
        return popupSecurePrint ? 2 : 1;
    // At print, the pop-up switch gives 4, or 5 with settings kept. Without it, the result is 3,
    // or 0 with settings kept. The print-time check opens the secure-print dialog only for 3 to 5,
    // so 0 lets the job pass without asking.
    if (popupSecurePrint)
        return secureSaveConfig ? 5 : 4;
    return secureSaveConfig ? 0 : 3;
}

/*
 * GetSecurePrintModeType() - see the header.
 */
SInt32 GetSecurePrintModeType(PMPrintSession session, SInt32 atPrint)
{
    if (session == NULL)
        return 0;
    return OutputSecurePrintMode(IsPopupSecurePrintEnableArgument(session), IsSecurePrintSaveEnableArgument(session),
                                 atPrint);
}

/*
 * ClearSecurePassword() - see the header.
 */
void ClearSecurePassword(PMPrintSession session)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    // Without the key there is nothing to clear, and the test keeps the next step from adding it.
    if (model == NULL || !CFDictionaryContainsKey(model, kOutputSecureKeyKey))
        return;
    CFDictionarySetValue(model, kOutputSecureKeyKey, CFSTR(""));
    CFDictionaryRemoveValue(model, kOutputSecureKeyKey);
}

/*
 * ClearAccountTrackPassword() - see the header.
 */
void ClearAccountTrackPassword(PMPrintSession session)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    // Unlike "SecureKey", this key stays in the dictionary with an empty value. It is not created
    // when absent.
    if (model != NULL && CFDictionaryContainsKey(model, kOutputSectionKeyKey))
        CFDictionarySetValue(model, kOutputSectionKeyKey, CFSTR(""));
}

/*
 * SetNameServerPrintModeArgument() - see the header.
 */
void SetNameServerPrintModeArgument(Boolean mode, PMPrintSession session)
{
    OutputPluginContext *context = OutputPluginGetContextArgument(session);
    // Without a plug-in context the request is dropped, and the getter then reports false.
    if (context != NULL)
        context->nameServerPrintMode = mode;
}

Boolean GetNameServerPrintModeArgument(PMPrintSession session)
{
    OutputPluginContext *context = OutputPluginGetContextArgument(session);
    // The print-time check sets the mode before it opens the intermediate-server dialog, so code
    // running while that dialog is open can read it here.
    return context != NULL && context->nameServerPrintMode;
}

/*
 * OutputCopyIconPath() - see the header.
 */
CFStringRef OutputCopyIconPath(SInt32 index)
{
    if (index < 0 || index >= kOutputIconCount)
        return NULL;
    CFStringRef folder = PDECoreCopyIconDirectoryPathString();
    if (folder == NULL)
        return NULL;
    // The range test above also rejects negative indexes, which keeps this access inside the
    // table.
    const OutputIconEntry *entry = &kOutputIconTable[index];
    // Index 0 gives the icon folder followed by "/pv/JobManage/Jobmanagement_print.icns". The
    // folder is a CFString and takes %@, while the table's C strings take %s.
    CFStringRef path = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@" kOutputIconSubFolder "%s%s"
                                                                               kOutputIconExtension),
                                                folder, entry->folder, entry->name);
    CFRelease(folder);
    return path;
}

/*
 * DrawOutputIconArgument() - see the header.
 */
void DrawOutputIconArgument(WindowRef window, ControlID controlID, SInt32 index, PMPrintSession session)
{
    (void)session;
    // This test must come first, because the icon type is read from the table below even when no
    // path could be made.
    if (index < 0 || index >= kOutputIconCount || window == NULL)
        return;
    CFStringRef path = OutputCopyIconPath(index);
    CFURLRef url = path != NULL ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false)
                                : NULL;
    IconRef icon = NULL;
    OSType iconType = kOutputIconTable[index].iconType;
    // A missing path leaves url NULL, and the && then skips registration, so the control is left
    // as it was.
    if (url != NULL && MyRegisterIconRefFromURL(kOutputIconCreator, iconType, url, &icon) == noErr) {
        ControlRef control = NULL;
        if (GetControlByID(window, &controlID, &control) == noErr && control != NULL) {
            ControlButtonContentInfo content;
            content.contentType = kControlContentIconRef;
            content.u.iconRef = icon;
            SetControlData(control, kControlEntireControl, kControlIconContentTag, sizeof content, &content);
            ShowControl(control);
            Draw1Control(control);
        }
        // Reached after every successful registration, even when the window lacks the control, so
        // each registration is paired with its removal.
        MyUnregisterIconRef(kOutputIconCreator, iconType, icon);
    }
    // CFRelease must not be given NULL, and either object may be missing here.
    if (url != NULL)
        CFRelease(url);
    if (path != NULL)
        CFRelease(path);
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* The model dictionary's string under key equals "True" (exactly or ignoring case). */
static Boolean ModelStringEquals(PMPrintSession session, CFStringRef key, Boolean exact)
{
    // The string is borrowed from the lookup and not released. A missing session or a failed
    // lookup counts as off.
    CFStringRef value = NULL;
    if (session == NULL || PDECustomGetJobTicketPPDDict(session, key, &value) != noErr)
        return false;
    // With exact false, "TRUE" and "true" pass; with exact true, only "True" does.
    return CFStringEqualTo(value, kOutputTrueString, exact);
}

/*
 * OutputCopyGroupDialogType() - see the header.
 */
CFStringRef OutputCopyGroupDialogType(PMPrintSession session, UInt32 groupID)
{
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    if (section == NULL)
        return NULL;
    CFStringRef type = CustomDictGetDialogTypeKey(section, groupID, session);
    // The variant may be borrowed from the section, so it is retained before the section is
    // released; in the other order it could be freed before the caller gets it. The caller then
    // owns one reference in every non-NULL case.
    if (type != NULL)
        CFRetain(type);
    CFRelease(section);
    return type;
}
