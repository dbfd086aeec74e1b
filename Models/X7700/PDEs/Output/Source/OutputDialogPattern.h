/*
 * OutputDialogPattern.h - the pattern that every modal sub-dialog of the Output bundle follows.
 *
 * A dialog family is a description (OutputDialogDescription): its control table, its rules,
 * its group dictionary in the customisation file, its save-config boxes, the fields checked on
 * OK, its summary lines, its icon and a few hooks. The pattern's functions below are the
 * CoreDialogVTable slots over such a description; a family's own file holds its tables, its
 * CreateData entry (the only slot that cannot find the description by itself) and, where it
 * differs, its own slots, which may call the pattern's steps.
 *
 * Records. The family's data starts with an OutputDialogData; its records are the array
 * records[], and a control-table row names its record with OUTPUT_DIALOG_RECORD(n). A family
 * with fields of its own puts the OutputDialogData first in a larger struct and gives its size
 * in the description.
 *
 * Stored form of the settings: an edit text goes through the value encoder (enciphered when
 * its key is an encryption target, hex in any case), a check box, popup or radio group stores
 * the keyword of its PPD choice. The save-config booleans live in the queue's user preference
 * file under the description's keys; their defaults are "Default" of the same keys in the
 * group dictionary.
 *
 * Password fields (secretIDs): their text never reaches an alert or a summary; in the user
 * preference file they are stored only when their key is an encryption target of the
 * customisation file (enciphered), and a user file that holds one is made readable by its
 * owner only.
 */
#ifndef OUTPUT_DIALOG_PATTERN_H
#define OUTPUT_DIALOG_PATTERN_H

#include <Carbon/Carbon.h>

#include <stddef.h>

#include "PDEControlData.h"
#include "PDECoreCST.h"
#include "PDECoreDialog.h"

/* The ControlID signature of every Output control, and the bundle's strings table. */
#define kOutputControlSignature 'QVOu'
#define kOutputStringsTable CFSTR("Localizable")
/* The text of an empty value in a summary. */
#define kOutputNoSettingKey CFSTR("NoSetting")

/* Most records a dialog has. */
#define kOutputDialogMaxRecords 24

/* Summary values longer than this are cut in the print dialog's summary before 10.4. */
#define kOutputSummaryAbridgeLength 25
/* Indentation of the labels of a dialog's lines in the pane summary. */
#define kOutputSummaryIndent 4

typedef struct OutputDialogData OutputDialogData;

/* A field that OnOK checks, in order, with the label key the alert names it by. */
typedef struct OutputDialogCheck {
    UInt32 controlID;
    const char *labelKey;
} OutputDialogCheck;

/* A summary line: the record of the control, its label key and whether it is a secret (one '*'
 * per character). */
typedef struct OutputDialogSummaryLine {
    UInt32 controlID;
    const char *labelKey;
    Boolean secret;
} OutputDialogSummaryLine;

/* What a family adds to the pattern; every hook may be NULL. */
typedef struct OutputDialogHooks {
    /* Whether OnOK checks this field now (NULL: always). */
    Boolean (*ShouldCheck)(OutputDialogData *data, UInt32 controlID);
    /* Runs after the pattern's change handling of a control and before the Update; false skips
     * the Update. */
    Boolean (*Changed)(OutputDialogData *data, WindowRef window, PDEControlData *record, UInt32 controlID);
    /* The dialog's own steps at the end of Update (pop-up states, hints). */
    void (*UpdateExtra)(OutputDialogData *data, WindowRef window);
    /* Runs at the end of Open, after the records reached their controls and the Update. */
    void (*OpenExtra)(OutputDialogData *data, WindowRef window, SInt32 openMode);
} OutputDialogHooks;

typedef struct OutputDialogDescription {
    const char *groupName;             /* the group dictionary in the "Output" section */
    const char *titleKey;              /* "<nib window>_Title" */
    const PDEControlTableItem *controls;
    SInt32 rows;
    const CSTRule *rules;              /* ends with kCSTEndRule */
    UInt32 saveConfigID;               /* the keep-settings box, 0 when none */
    const char *saveConfigKey;         /* its user-file key */
    UInt32 doNotShowID;                /* the do-not-show box, 0 when none */
    const char *doNotShowKey;
    const OutputDialogCheck *checks;   /* OnOK's fields in order */
    SInt32 checkCount;
    Boolean scratchCheck;              /* check through a scratch record, records change after */
    Boolean secondCopy;                /* texts stored with MyTicketSetKeyValueArgument ("_2") */
    const OutputDialogSummaryLine *summary;
    SInt32 summaryCount;
    UInt32 iconControlID;              /* icon control drawn by Update, 0 when none */
    SInt32 iconIndex;                  /* its Output icon (DrawOutputIconArgument) */
    size_t dataSize;                   /* sizeof the family's data */
    OutputDialogHooks hooks;
    const UInt32 *secretIDs;           /* password fields, 0-terminated, or NULL */
} OutputDialogDescription;

/* The first part of every Output dialog's data. */
struct OutputDialogData {
    const OutputDialogDescription *description;
    PMPrintSession session;
    UInt8 accepted;                     /* set by a successful OnOK */
    Boolean cstInit;                    /* the context copy of the table is filled */
    PDEControlTableItem *contextTable;  /* rows entries, the records' options (owned) */
    PDEControlData records[kOutputDialogMaxRecords];
};

/* The record offset of records[n] for a control-table row. */
#define OUTPUT_DIALOG_RECORD(n) ((SInt32)(offsetof(OutputDialogData, records) + (n) * sizeof(PDEControlData)))

/* ---- the slots ------------------------------------------------------------------------- */

/* Allocates the family's data zeroed (-108 without memory, *data untouched), reads the group
 * dictionary and the PPD into the records, sets their defaults and loads the save-config
 * booleans from the user file. *data is the caller's (OutputDialogDeleteData). 0; -50 for bad
 * arguments. */
OSStatus OutputDialogCreateData(const OutputDialogDescription *description, void **data, PMPrintSession session);
/* Finalises every record and frees the data. 0. */
OSStatus OutputDialogDeleteData(void *data);
/* Binds the window's controls (hide list included), loads the save-config booleans from the
 * user file, copies the records into their controls and the choices into the model
 * dictionary, and runs Update. 0 (also without data, window or context). */
OSStatus OutputDialogOpen(void *data, WindowRef window, SInt32 openMode);
/* Removes the records' handlers. 0. */
OSStatus OutputDialogClose(void *data, WindowRef window);
/* The rule passes (compiled, rule file, the pane's PPD constraints), the icon, then the
 * family's UpdateExtra. 0. */
OSStatus OutputDialogUpdate(void *data, WindowRef window);
/* Controls to records, the field checks (-50 and the dialog stays open on the first failure),
 * the save-config booleans into the user file, the values into the model dictionary and the
 * ticket's PPD dictionary; sets accepted. 0 accepts. */
OSStatus OutputDialogOnOK(void *data, WindowRef window);
/* Every record to its default, shown and stored; the boxes to their customisation defaults;
 * with a window the controls rewritten and Update. */
void OutputDialogOnReset(void *data, WindowRef window);
/* Removes the keyed rows' keys, then (unless saving to the user file with keep-settings off)
 * stores every enabled keyed record. 0, -50 for bad arguments. */
OSStatus OutputDialogSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
/* Every enabled keyed record takes its non-empty stored value; then the save-config booleans
 * from the user file. 0, -50 for bad arguments. */
OSStatus OutputDialogLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
/* *title := the localised title (a new string the caller releases). 0, -50 for bad
 * arguments. */
OSStatus OutputDialogGetTitle(void *data, CFStringRef *title);
/* Appends the description's summary lines (label and value, both or neither). 0. */
OSStatus OutputDialogGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);
/* True when the keep-settings and do-not-show boxes are both 1. */
Boolean OutputDialogIsSaved(void *data);
/* The change callback installed on every bound control: the choice into the model
 * dictionary, the family's Changed hook, then Update. */
OSStatus OutputDialogOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                   UInt32 reserved);

/* An operations table of the pattern's slots with the family's CreateData. */
#define OUTPUT_DIALOG_PATTERN_VTABLE(createData)                                                     \
    {                                                                                                \
        createData, OutputDialogDeleteData, OutputDialogOpen, OutputDialogClose, OutputDialogUpdate, \
            OutputDialogOnOK, OutputDialogOnReset, NULL, OutputDialogSaveData, OutputDialogLoadData, \
            OutputDialogGetTitle, OutputDialogGetSummary, OutputDialogIsSaved                        \
    }

/* ---- steps a family's own slots use ---------------------------------------------------- */

/* The record of the first row with that control id (borrowed), NULL when none. */
PDEControlData *OutputDialogFindRecord(OutputDialogData *data, UInt32 controlID);
/* Makes the current user's login name the default and the text of the edit text controlID, so
 * that a reset returns to it; nothing when there is no such record or no login name. */
void OutputDialogSetLoginNameDefault(OutputDialogData *data, UInt32 controlID);
/* The first row with that control id (borrowed), NULL when none. */
const PDEControlTableItem *OutputDialogFindRow(const OutputDialogData *data, UInt32 controlID);
/* The save-config boxes: both 0, then from the user file (falling back to the customisation
 * default) when fromUserFile, else the customisation default. */
void OutputDialogLoadPlist(OutputDialogData *data, Boolean fromUserFile);
/* The field checks of OnOK; true when every checked field passed (the failing one showed its
 * alert). With the scratch check the records are taken from the controls only after all
 * passed; otherwise the caller has taken them before. */
Boolean OutputDialogCheckFields(OutputDialogData *data);
/* The save-config booleans into the user preference file (true exactly for value 1). */
void OutputDialogWriteSaveConfig(OutputDialogData *data);
/* SaveData into the model dictionary and its string values into the ticket's PPD dictionary,
 * when both exist. */
void OutputDialogCopyToTicket(OutputDialogData *data);
/* Whether a keyed record may be kept in the user preference file: not a password, or a
 * password whose key is an encryption target. */
Boolean OutputDialogMayKeepInUserFile(const OutputDialogData *data, const PDEControlTableItem *row,
                                      const PDEControlData *record);
/* Whether saving into the user file (keep-settings on) stores a password. */
Boolean OutputDialogKeepsSecret(OutputDialogData *data);
/* Makes the user preference file at path readable and writable by its owner only. */
void OutputRestrictUserFile(CFStringRef path);
/* The mode of a user preference file that holds a secret. */
#define kOutputSecretFileMode 0600

/* The value of a record as the summary shows it (see OutputCopySummaryValue). */
CFStringRef OutputDialogCopyRecordSummaryValue(const PDEControlData *record, Boolean secret, SInt32 mode);

/* ---- summary texts (plain functions) ---------------------------------------------------- */

/* A new localised string of the bundle's "Localizable" table (the key itself when missing),
 * NULL for a NULL key. */
CFStringRef OutputCopyLocalizedString(const char *key);
/* The label of a dialog's summary line in a mode: four leading spaces in the print dialog's
 * summary, none otherwise. A new string, NULL for an empty label. */
CFStringRef OutputCopySummaryLabel(CFStringRef label, SInt32 mode);
/* A value as the summary shows it: the localised "NoSetting" for an empty value, one '*' per
 * character for a secret, and in the print dialog's summary on systems before 10.4 the first
 * 25 characters and "...". A new string the caller releases. */
CFStringRef OutputCopySummaryValue(CFStringRef value, Boolean secret, SInt32 mode, SInt32 systemVersion);
/* Appends a label and a value (both or neither; NULL skips). Releases neither. */
void OutputAppendSummaryLine(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef title,
                             CFStringRef value);

#endif /* OUTPUT_DIALOG_PATTERN_H */
