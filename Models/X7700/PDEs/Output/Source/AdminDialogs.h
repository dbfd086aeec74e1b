/*
 * AdminDialogs.h - the administrator settings dialogs (group "Admin"): their operations and
 * the plain functions over their records that tests reach without a window.
 */
#ifndef OUTPUT_ADMIN_DIALOGS_H
#define OUTPUT_ADMIN_DIALOGS_H

#include "OutputDialogPattern.h"

/* Controls of the administrator dialogs. */
enum {
    kAdminPopupAuthenticationID = 12003,
    kAdminPopupAccountTrackID = 12004,
    kAdminPopupSecurePrintID = 12005,
    kAdminCustomKeyBoxID = 12012,
    kAdminCustomKeyFieldID = 12013,
    kAdminNameServerMenuID = 12017,
    kAdminCautionIconID = 12018,
    kAdminCautionTextID = 12019,
    kAdminAcquireID = 12030
};

/* The data of every administrator dialog. */
typedef struct AdminDlgData {
    OutputDialogData dialog;
    UInt8 reachable; /* the printer answered when the dialog was opened */
} AdminDlgData;

/* The operations of the variants (static, not owned by the caller). */
const CoreDialogVTable *Admin1MDlgFamily(void);
const CoreDialogVTable *Admin2MDlgFamily(void);
const CoreDialogVTable *Admin3MDlgFamily(void);

/* True when the stored value is the string "True" in any case. */
Boolean AdminStoredIsOn(CFTypeRef value);
/* True when the session's administrator file may be written. */
Boolean AdminIsWritable(PMPrintSession session);
/* The administrator file into the enabled keyed records: a non-empty value sets the record
 * (switches "True" in any case, the key decoded without a custom key), anything else the
 * record's default. */
void AdminDlgLoadAdminPlist(AdminDlgData *data);
/* Mode 2: nothing. Else every key of the table removed, every enabled keyed record stored
 * ("True"/"False" for the switches, the key encoded), and in mode 1 "Administrator" ("True"
 * when the administrator file is writable). 0, -50 for bad arguments. */
OSStatus AdminDlgSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
/* Mode 2: nothing. Else the administrator file into the records, then SaveData into the
 * dictionary (the model dictionary when NULL). 0, -50 without data. */
OSStatus AdminDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
/* The pop-up heading, a line per enabled switch, and with a custom key its box and key ('*'s
 * or "NoSetting"); the states from the model dictionary. 0. */
OSStatus AdminDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);

#endif /* OUTPUT_ADMIN_DIALOGS_H */
