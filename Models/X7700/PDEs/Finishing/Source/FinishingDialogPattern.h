/*
 * FinishingDialogPattern.h - what every Finishing sub-dialog shares: the control signature,
 * the records made from the "Finishing" section's group dictionary, the two save-settings
 * switches kept in the user preference file ("<group>SaveSettings" and
 * "<group>SaveSettingsDontShow") with their customisation defaults, the built-in rule that
 * keeps the DontShow box off while the SaveSettings box is off, the rule passes over the 1M
 * pane's key table and constraint subset, the copy of the model dictionary into the ticket and
 * the summary labels.
 *
 * Each dialog family (divided output, chapters, print position, image shift) keeps its tables
 * in its own file and describes itself to these functions by a FinishingDialogShape.
 */
#ifndef FINISHING_DIALOG_PATTERN_H
#define FINISHING_DIALOG_PATTERN_H

#include <Carbon/Carbon.h>

#include "FinishingMain.h"
#include "PDECoreCST.h"
#include "PDEControlData.h"

/* The suffixes of the two switch keys. */
#define kFinishingSaveSettingsSuffix "SaveSettings"
#define kFinishingDontShowSuffix "SaveSettingsDontShow"
/* The text of a summary line without value. */
#define kFinishingNoSettingKey CFSTR("NoSetting")
/* Values of summaries are cut to this many characters on systems before 10.4. */
#define kFinishingSummaryMaxLength 25
/* Indentation of a dialog's labels in the pane summary. */
#define kFinishingSummaryIndent 4

/* What the pattern needs to know of a dialog family. */
typedef struct FinishingDialogShape {
    const char *group;                   /* group dictionary of the "Finishing" section */
    const char *titleKey;                /* "<window>_Title" */
    const PDEControlTableItem *controls;
    SInt32 controlCount;
    PDEControlTableItem *copies;         /* kPDEControlContextSlots x controlCount rows */
    Boolean *copyMade;                   /* kPDEControlContextSlots flags (bCstInit) */
    const CSTRule *rules;
} FinishingDialogShape;

/* The group dictionary of the bundle section, retained for the caller; NULL when missing. */
CFDictionaryRef FinishingCopyGroupDictionary(PMPrintSession session, const char *group);

/* Initialises every record of the table from the session's PPD and the group dictionary and
 * sets it to its default. Returns 0, -50 for bad arguments. */
OSStatus FinishingDialogInitRecords(const FinishingDialogShape *shape, void *data, PMPrintSession session);

/* The customisation default of a switch (group dictionary -> key -> "Default", a number or a
 * Boolean); false when absent. */
Boolean FinishingDialogSwitchDefault(PMPrintSession session, const char *group, const char *suffix);
/* Loads a switch: 0, then the user preference file's Boolean under "<group><suffix>", else the
 * customisation default. record may be NULL (nothing). */
void FinishingDialogLoadSwitch(PDEControlData *record, PMPrintSession session, const char *group, const char *suffix);
/* Writes the switches into the user preference file (true exactly when a box's value is 1);
 * dontShow may be NULL. Returns whether the file was written. */
Boolean FinishingDialogWriteSwitches(const PDEControlData *save, const PDEControlData *dontShow,
                                     PMPrintSession session, const char *group);
/* Whether the dialog counts as saved: the DontShow box is on, and counts only while the
 * SaveSettings box is on too. */
Boolean FinishingDialogSwitchesSaved(const PDEControlData *save, const PDEControlData *dontShow);

/* Binds the records to the window's controls with the change callback (refcon: data) and hides
 * what the customisation disables, through the 1M key table; clears the slot's copy flag. */
void FinishingDialogOpenControls(const FinishingDialogShape *shape, void *data, WindowRef window,
                                 PDEControlChangedProc callback, PMPrintSession session);
/* The three rule passes on the dialog's window: SOLID with the dialog's rules, PLIST with the
 * rule store, PPD with the 1M pane's constraint subset when it exists. */
void FinishingDialogRunRules(const FinishingDialogShape *shape, void *data, WindowRef window, PMPrintSession session);
/* Copies the model dictionary's string values into the print-settings ticket's PPD dictionary.
 * Returns whether both existed. */
Boolean FinishingDialogCopyModelToTicket(PMPrintSession session);

/* The dialog's localized title (a new string). Returns 0, -50 for a NULL out pointer. */
OSStatus FinishingDialogCopyTitle(const FinishingDialogShape *shape, CFStringRef *title);
/* A summary label of the mode: 4 spaces first in mode 0, as it is otherwise (a new string). */
CFStringRef FinishingDialogCopySummaryLabel(const char *key, SInt32 mode);
/* A summary value: value, or "NoSetting" when it is empty or NULL; in mode 0 on systems before
 * 10.4 cut to 25 characters and "..." when abridge is true (a new string). */
CFStringRef FinishingDialogCopySummaryValue(CFStringRef value, SInt32 mode, Boolean abridge);
/* Appends the line when both strings exist, then releases both. */
void FinishingDialogAppendLine(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef label,
                               CFStringRef value);

/* ---- the print-position dialog's tests, used by the panes too ------------------------- */

/* True when the session has no model dictionary, it holds no "PrintPosition" string, or the
 * string equals "Off" (letter case counts). */
Boolean IsPrintPositionOff(PMPrintSession session);
/* The same test over a model dictionary. */
Boolean FinishingPrintPositionOffInDictionary(CFDictionaryRef model);

#endif /* FINISHING_DIALOG_PATTERN_H */
