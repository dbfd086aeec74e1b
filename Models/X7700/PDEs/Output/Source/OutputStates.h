/*
 * OutputStates.h - the small state tests that the whole Output plug-in reads its switches
 * through (the administrator's pop-up switches, the main pane's boxes, the intermediate
 * server, the secure-print mode), the Output icons, and the print-time check that the
 * plug-in's OK runs.
 *
 * Letter case: the pop-up switches, "QVAuthentication" and "QVSection" count as on for "True"
 * in any case; "NameServerEnable" and "NameServerPublic" need "True" exactly.
 */
#ifndef OUTPUT_STATES_H
#define OUTPUT_STATES_H

#include <Carbon/Carbon.h>

/* Model-dictionary and user-file keys read here. */
#define kOutputPopupAuthenticationKey CFSTR("PopupAuthentication")
#define kOutputPopupAccountTrackKey CFSTR("PopupAccountTrack")
#define kOutputPopupSecurePrintKey CFSTR("PopupSecurePrint")
#define kOutputNameServerEnableKey CFSTR("NameServerEnable")
#define kOutputNameServerPublicKey CFSTR("NameServerPublic")
#define kOutputAuthenticationKey CFSTR("QVAuthentication")
#define kOutputAccountTrackKey CFSTR("QVSection")
#define kOutputMethodKey CFSTR("OutputMethod")
#define kOutputSecureKeyKey CFSTR("SecureKey")
#define kOutputSectionKeyKey CFSTR("SectionKey")
#define kOutputSecureSaveConfigKey CFSTR("SecureSaveConfig")
#define kOutputNameServerOpenKey CFSTR("NameServerOpen")
#define kOutputTrueString CFSTR("True")

/* Output icons (DrawOutputIconArgument). */
enum {
    kOutputIconPrint = 0,
    kOutputIconSecure = 1,
    kOutputIconBox = 2,
    kOutputIconBoxPrint = 3,
    kOutputIconTemporary = 4,
    kOutputIconProof = 5,
    kOutputIconAuthenticationOn = 6,
    kOutputIconAccountTrackOn = 7,
    kOutputIconAuthenticationOff = 8,
    kOutputIconAccountTrackOff = 9,
    kOutputIconCount = 10
};

/* One row of the icon table: the sub-folder and name of the file under the icon folder's
 * "pv/", and the icon type it is registered under. */
typedef struct OutputIconEntry {
    const char *folder;
    const char *name;
    OSType iconType;
} OutputIconEntry;

extern const OutputIconEntry kOutputIconTable[kOutputIconCount];

/* The group's "DialogType" in the plug-in's section (a conditional array resolved, "None" when
 * no item holds) as a new string the caller releases, NULL when a level is missing. */
CFStringRef OutputCopyGroupDialogType(PMPrintSession session, UInt32 groupID);

/* The "AccountTrack" group's "DialogType" is "1P" exactly. */
Boolean bJudgementPrinterTypeByAccountTrackArgument(PMPrintSession session);

/* The model dictionary's string under the key is "True" ignoring case. */
Boolean IsPopupAuthenticationEnableArgument(PMPrintSession session);
Boolean IsPopupAccountTrackEnableArgument(PMPrintSession session);
Boolean IsPopupSecurePrintEnableArgument(PMPrintSession session);
Boolean IsMainAuthenticationEnableArgument(PMPrintSession session);
Boolean IsMainAccountTrackEnableArgument(PMPrintSession session);
/* The model dictionary holds "PopupSecurePrint" at all. */
Boolean IsPopupSecurePrintEntryArgument(PMPrintSession session);

/* The model dictionary's string under the key is "True" exactly. */
Boolean IsNameServerEnableArgument(PMPrintSession session);
Boolean IsNameServerPublicUserArgument(PMPrintSession session);

/* The user preference file holds "SecureSaveConfig" as a Boolean true. */
Boolean IsSecurePrintSaveEnableArgument(PMPrintSession session);
/* The user preference file holds "NameServerOpen". */
Boolean IsNameServerDialogOpened(PMPrintSession session);
/* Removes "NameServerOpen" from the user preference file and writes it back stamped. */
void NameServerOpenedFlagDelete(PMPrintSession session);

/* The secure-print mode 0-5 from the pop-up switch, the keep-settings flag and whether it is
 * asked at print (atPrint == 1); 0 without a session. */
SInt32 GetSecurePrintModeType(PMPrintSession session, SInt32 atPrint);
/* The mode from the two flags alone (the table of GetSecurePrintModeType). */
SInt32 OutputSecurePrintMode(Boolean popupSecurePrint, Boolean secureSaveConfig, SInt32 atPrint);

/* What the Secure2M dialog does at opening in a secure-print mode: empty (and focus) the
 * password, hide the keep-settings box, and the hint it shows at print time (NULL: none). */
typedef struct Secure2MOpenPlan {
    Boolean emptyPassword;
    Boolean focusPassword;
    Boolean hideSaveBox;
    const char *hintKey;
} Secure2MOpenPlan;
Secure2MOpenPlan Secure2MPlan(SInt32 mode);

/* "SecureKey" overwritten with "" and removed from the model dictionary; "SectionKey" set to
 * "" when present. */
void ClearSecurePassword(PMPrintSession session);
void ClearAccountTrackPassword(PMPrintSession session);

/* The name-server print mode of the session's Output plug-in context. */
void SetNameServerPrintModeArgument(Boolean mode, PMPrintSession session);
Boolean GetNameServerPrintModeArgument(PMPrintSession session);

/* The path of icon index (a new string the caller releases), NULL above 9 or without the icon
 * folder. */
CFStringRef OutputCopyIconPath(SInt32 index);
/* Shows icon index in the control {signature, id} of the window; nothing above 9. */
void DrawOutputIconArgument(WindowRef window, ControlID controlID, SInt32 index, PMPrintSession session);

/* The Output plug-in's print-time check (its OK operation): the credential or intermediate-
 * server pop-up, the shared-login confirmation and the secure-print pop-up. 0 lets the job go,
 * -50 a pop-up was not confirmed, -1 the confirmation was declined. */
OSStatus OutputPrintTimeCheck(void *context);

#endif /* OUTPUT_STATES_H */
