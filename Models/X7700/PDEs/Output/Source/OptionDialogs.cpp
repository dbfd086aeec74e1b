/*
 * OptionDialogs.cpp - the four simple option dialogs of the Output pane, each a description of
 * the Output dialog pattern: the department number (Account1P), the job name (JobName1P), the
 * e-mail address of the notice (EMail1MP) and the file name and box number of the output
 * methods that store in a box (StoreBox1M).
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputStates.h"
#include "PDECore.h"

/* A grey-out rule: while the keep-settings box is off, the do-not-show box is unchecked and
 * greyed. */
#define kSaveConfigRule(hideKey, condition)                                              \
    {M_OPE_VRCHG, 0, 1, condition, 0, kNoConditions2nd, {hideKey, "False", 0, IDENT_EVENT},       \
     {hideKey, "False", 0, IDENT_EVENT}, 1, kGreyOut}

// Holds nothing but the terminator, meaning the rules have no second set of conditions. The macro
// above may name it before it is declared, since the name is looked up where the macro is used.
static const SInt32 kNoConditions2nd[] = {IDENT_NONE};
// The one effect shared by all rules here: grey the target. Whether the target's value changes too
// depends on the entries in the rule itself.
static const CSTOption kGreyOut[] = {{O_OPE_GOUT, 0}};

/* ---- Account1P: the department number ------------------------------------------------- */

static const PDEControlTableItem kAccount1PControls[] = {
    {11001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {11002, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "SectionNumber", -1, NULL},
    {11003, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {11004, OUTPUT_DIALOG_RECORD(1), kPDEControlKindCheckBox, NULL, -1, NULL},
    {11006, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, NULL, -1, NULL},
    {11201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {11202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {11203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {10204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {11500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {11501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {11502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {11504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {11005, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
// Holds while the keep-settings box is 0, that is off. The box has a NULL key in the control
// table; its name is given in the description below, and the two spellings must be the same for
// the rule to find it.
static const CSTFeature kAccount1PCondition[] = {{"SectionSaveConfig", "", 0, IDENT_EQU}};
// With the box at 0 the rule sets "SectionDoNotShowDialog" to "False" and greys it; at 1 the
// condition fails and the box is free. Hiding the dialog therefore goes together with keeping its
// settings.
static constexpr CSTRule cstDefinitionAcc1P[] = {
    kSaveConfigRule("SectionDoNotShowDialog", kAccount1PCondition),
    kCSTEndRule,
};
// Evaluated during compilation, so a table without its end rule does not build.
static_assert(CSTRuleTableIsClosed(cstDefinitionAcc1P), "rule table must be closed");
// The label key names the field to the user, and the summary line below uses the same one.
static const OutputDialogCheck kAccount1PChecks[] = {{11002, "Account1P_SectionCode"}};
// The false marks the value as no secret, so the number is shown as typed.
static const OutputDialogSummaryLine kAccount1PSummary[] = {{11002, "Account1P_SectionCode", false}};

// Everything that sets this dialog apart from the pattern. 11004 and 11006 are the keep-settings
// and do-not-show boxes with the names the rule uses. Each 1 is the length of the table before it
// and must grow with that table. 11500 is the icon control, followed by its icon. The hooks are
// NULL, so the pattern's own behaviour applies, and the secrets list, not given, is NULL by the
// language's rules.
static const OutputDialogDescription kAccount1PDescription = {
    "AccountTrack", "Account1P_Title", kAccount1PControls, (SInt32)(sizeof kAccount1PControls / sizeof kAccount1PControls[0]),
    cstDefinitionAcc1P, 11004, "SectionSaveConfig", 11006, "SectionDoNotShowDialog",
    kAccount1PChecks, 1, false, false, kAccount1PSummary, 1, 11500, kOutputIconAccountTrackOn,
    sizeof(OutputDialogData), {NULL, NULL, NULL, NULL},
};

/* Account1PDlgCreateDataArgument() - the family's data (see OutputDialogCreateData). */
static OSStatus Account1PDlgCreateDataArgument(void **data, PMPrintSession session)
{
    // The vtable slot passes only the data and the session, so this small function is what ties
    // the description to the family.
    return OutputDialogCreateData(&kAccount1PDescription, data, session);
}

// The macro fills in the pattern's operations; the creation function is the only part supplied
// here.
static const CoreDialogVTable kAccount1PDlgVTable = OUTPUT_DIALOG_PATTERN_VTABLE(Account1PDlgCreateDataArgument);

/* Account1PDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *Account1PDlgQueryInterface(void)
{
    return &kAccount1PDlgVTable;
}

/* ---- JobName1P: the job name ---------------------------------------------------------- */

#define kJobNameTypeID 8002
// The same ID as the literal 8003 in the control table. The checks, the hook and the summary use
// this name, so both must change together.
#define kJobNameID 8003
// These are the setting strings themselves, compared with the record and the ticket, not texts to
// show; "Auto" is translated separately for the summary.
#define kJobNameCustom CFSTR("Custom")
#define kJobNameAuto CFSTR("Auto")

// The job name holds record 0 and its type record 1, so the record order is not the order of the
// IDs. The keep-settings box 8004 has no key here and gets its name from the description.
static const PDEControlTableItem kJobName1PControls[] = {
    {8001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {8003, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "JobName", -1, NULL},
    {8002, OUTPUT_DIALOG_RECORD(1), kPDEControlKindRadioGroup, "JobNameType", -1, NULL},
    {8004, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, NULL, -1, NULL},
    {8201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {8202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {8203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {8204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {8501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {8502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {8504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
/* While "Auto" (the first button) is chosen the job name is greyed; its text is kept. */
static const CSTFeature kJobName1PCondition[] = {{"JobNameType", "", 1, IDENT_EQU}};
// The entries give -1 and an empty setting, so greying leaves the typed name in place and it is
// back when "Custom" is chosen. Radio buttons count from 1, unlike the check boxes, where 0 means
// off.
static constexpr CSTRule cstDefinitionJobName1P[] = {
    {M_OPE_VRCHG, 0, 1, kJobName1PCondition, 0, kNoConditions2nd, {"JobName", "", -1, IDENT_NONE},
     {"JobName", "", -1, IDENT_NONE}, 1, kGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionJobName1P), "rule table must be closed");
// A single check, and JobName1PShouldCheck decides whether it applies.
static const OutputDialogCheck kJobName1PChecks[] = {{kJobNameID, "JobName1P_JobName"}};

static Boolean JobName1PShouldCheck(OutputDialogData *data, UInt32 controlID);
static OSStatus JobName1PDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);
static Boolean JobName1PDlgIsSaved(void *data);

// The 0 and NULL after "JobNameSaveConfig" stand for the absent do-not-show box, which is why no
// kSaveConfigRule is used. No summary lines are listed because the summary has its own function,
// and the two zeros after them mean no icon.
static const OutputDialogDescription kJobName1PDescription = {
    "JobName", "JobName1P_Title", kJobName1PControls, (SInt32)(sizeof kJobName1PControls / sizeof kJobName1PControls[0]),
    cstDefinitionJobName1P, 8004, "JobNameSaveConfig", 0, NULL,
    kJobName1PChecks, 1, false, false, NULL, 0, 0, 0,
    sizeof(OutputDialogData), {JobName1PShouldCheck, NULL, NULL, NULL},
};

/* JobName1PDlgCreateDataArgument() - the family's data (see OutputDialogCreateData). */
static OSStatus JobName1PDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return OutputDialogCreateData(&kJobName1PDescription, data, session);
}

// Written out in full instead of with the macro because the last two operations, summary and
// is-saved, are this dialog's own. The other entries keep to the slot order of CoreDialogVTable.
static const CoreDialogVTable kJobName1PDlgVTable = {
    JobName1PDlgCreateDataArgument, OutputDialogDeleteData, OutputDialogOpen,       OutputDialogClose,
    OutputDialogUpdate,             OutputDialogOnOK,       OutputDialogOnReset,    NULL,
    OutputDialogSaveData,           OutputDialogLoadData,   OutputDialogGetTitle,   JobName1PDlgGetSummary,
    JobName1PDlgIsSaved,
};

/* JobName1PDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *JobName1PDlgQueryInterface(void)
{
    return &kJobName1PDlgVTable;
}

/* The job name is checked only while "Custom" is chosen. */
static Boolean JobName1PShouldCheck(OutputDialogData *data, UInt32 controlID)
{
    if (controlID != kJobNameID)
        return true;
    // Looks at the type's record, not the job name's control. With "Auto" the result is false and
    // an empty name passes; with "Custom" the name must stand up to the check.
    return CFStringEqualTo(PDEControlDataGetPPDValueString(OutputDialogFindRecord(data, kJobNameTypeID)),
                           kJobNameCustom, true);
}

/*
 * JobName1PDlgGetSummary() - one line "JobName1P_JobName" (never indented) whose value follows
 * the model dictionary's "JobNameType": none without one, the localised "JobName1P_Auto" for
 * "Auto", else the job name (or "NoSetting"). In the detail view the value stands in the
 * title column and the value column is empty. 0.
 */
static OSStatus JobName1PDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    CFStringRef type = NULL;
    // A ticket without a type is no error: the arrays stay as they were and the result is noErr.
    if (PDECustomGetJobTicketPPDDict(dialog->session, CFSTR("JobNameType"), &type) != noErr || type == NULL)
        return noErr;
    // Both branches yield a string to release below, whereas type belongs to the ticket and is not
    // released. Only the type comes from the ticket; a custom name is taken from the dialog's
    // record.
    CFStringRef value = CFStringEqualTo(type, kJobNameAuto, true)
                            ? OutputCopyLocalizedString("JobName1P_Auto")
                            : OutputDialogCopyRecordSummaryValue(OutputDialogFindRecord(dialog, kJobNameID), false, mode);
    CFStringRef label = OutputCopyLocalizedString("JobName1P_JobName");
    // For a job called Report, the detail view adds the pair "Report" and "", while the other
    // modes add the label and "Report". Either way one entry goes into each column.
    if (mode == kCoreDialogSummaryDetailView)
        OutputAppendSummaryLine(titles, values, value, CFSTR(""));
    else
        OutputAppendSummaryLine(titles, values, label, value);
    if (label != NULL)
        CFRelease(label);
    if (value != NULL)
        CFRelease(value);
    return noErr;
}

/* JobName1PDlgIsSaved() - accepted once, or the keep-settings box on (there is no do-not-show
 * box). */
static Boolean JobName1PDlgIsSaved(void *data)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return false;
    // Found by ID because the box's row has no key; 8004 must match the description.
    PDEControlData *save = OutputDialogFindRecord(dialog, 8004);
    // Either one is enough: accepted 0 with the box at 1 gives true, and both at 0 give false. A
    // missing record counts as a box that is off.
    return dialog->accepted != 0 || (save != NULL && save->value == 1);
}

/* ---- EMail1MP: the e-mail address of the notice ---------------------------------------- */

static const PDEControlTableItem kEMail1MPControls[] = {
    {6001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {6002, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "EmailAddress", -1, NULL},
    {6003, OUTPUT_DIALOG_RECORD(1), kPDEControlKindCheckBox, NULL, -1, NULL},
    {6005, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, NULL, -1, NULL},
    {6201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {6202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {6203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {6204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {6500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {6501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {6502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {6503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {6004, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
// True at 0, box off. The name must equal the one given to control 6003 in the description.
static const CSTFeature kEMail1MPCondition[] = {{"EmailSaveConfig", "", 0, IDENT_EQU}};
// Turning keep-settings off also clears "EmailDoNotShowDialog", so the box cannot stay checked
// while greyed.
static constexpr CSTRule cstDefinitionSendEmail[] = {
    kSaveConfigRule("EmailDoNotShowDialog", kEMail1MPCondition),
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionSendEmail), "rule table must be closed");
static const OutputDialogCheck kEMail1MPChecks[] = {{6002, "Email1_Address"}};
static const OutputDialogSummaryLine kEMail1MPSummary[] = {{6002, "Email1_Address", false}};

// Boxes 6003 and 6005 take their names here, as their rows have no key. The zeros after the
// summary count mean that no icon is set, though the table does list icon controls.
static const OutputDialogDescription kEMail1MPDescription = {
    "SendEmail", "EMail1_Title", kEMail1MPControls, (SInt32)(sizeof kEMail1MPControls / sizeof kEMail1MPControls[0]),
    cstDefinitionSendEmail, 6003, "EmailSaveConfig", 6005, "EmailDoNotShowDialog",
    kEMail1MPChecks, 1, false, false, kEMail1MPSummary, 1, 0, 0,
    sizeof(OutputDialogData), {NULL, NULL, NULL, NULL},
};

/* EMail1MPDlgCreateDataArgument() - the family's data (see OutputDialogCreateData). */
static OSStatus EMail1MPDlgCreateDataArgument(void **data, PMPrintSession session)
{
    // Supplies the description that the pattern's other operations then work from.
    return OutputDialogCreateData(&kEMail1MPDescription, data, session);
}

static const CoreDialogVTable kSendEMail1MPDlgVTable = OUTPUT_DIALOG_PATTERN_VTABLE(EMail1MPDlgCreateDataArgument);

/* EMail1MPDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *EMail1MPDlgQueryInterface(void)
{
    return &kSendEMail1MPDlgVTable;
}

/* ---- StoreBox1M: file name and box number ---------------------------------------------- */

static const PDEControlTableItem kStoreBox1MControls[] = {
    {7001, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {7002, OUTPUT_DIALOG_RECORD(0), kPDEControlKindEditText, "BoxName", -1, NULL},
    {7003, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {7004, OUTPUT_DIALOG_RECORD(1), kPDEControlKindEditText, "BoxNumber", -1, NULL},
    {7005, OUTPUT_DIALOG_RECORD(2), kPDEControlKindCheckBox, NULL, -1, NULL},
    {7006, OUTPUT_DIALOG_RECORD(3), kPDEControlKindCheckBox, NULL, -1, NULL},
    {7101, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {7201, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {7202, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {7203, kPDEControlNoRecord, kPDEControlKindRoundButton, NULL, -1, NULL},
    {7204, kPDEControlNoRecord, kPDEControlKindPushButton, NULL, -1, NULL},
    {7500, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {7501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {7502, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {7503, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {7504, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {7505, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
};
// Compares with 0 again, so the rule acts while box 7005 is off.
static const CSTFeature kStoreBox1MCondition[] = {{"BoxSaveConfig", "", 0, IDENT_EQU}};
// Ties box 7006 to box 7005, and the end rule must stay last when rules are added.
static constexpr CSTRule cstDefinitionStoreInBox1M[] = {
    kSaveConfigRule("BoxDoNotShowDialog", kStoreBox1MCondition),
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionStoreInBox1M), "rule table must be closed");
// The file name is listed before the box number, so it is checked first. The description carries
// the length, 2.
static const OutputDialogCheck kStoreBox1MChecks[] = {{7002, "Box1M_FileName"}, {7004, "Box1M_BoxNumber"}};
// The same two controls and labels as in the checks, neither of them secret. A further field has
// to be added to both tables and both counts.
static const OutputDialogSummaryLine kStoreBox1MSummary[] = {{7002, "Box1M_FileName", false},
                                                             {7004, "Box1M_BoxNumber", false}};

// Both counts are 2 here, for the two text fields, and the control count follows from the table's
// size. Control 7500 gets the box icon. The data size is that of the plain pattern data, as this
// dialog adds no members of its own.
static const OutputDialogDescription kStoreBox1MDescription = {
    "StoreInBox", "Box1M_Title", kStoreBox1MControls, (SInt32)(sizeof kStoreBox1MControls / sizeof kStoreBox1MControls[0]),
    cstDefinitionStoreInBox1M, 7005, "BoxSaveConfig", 7006, "BoxDoNotShowDialog",
    kStoreBox1MChecks, 2, true, false, kStoreBox1MSummary, 2, 7500, kOutputIconBox,
    sizeof(OutputDialogData), {NULL, NULL, NULL, NULL},
};

/* StoreBox1MDlgCreateDataArgument() - the family's data (see OutputDialogCreateData). */
static OSStatus StoreBox1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    // Data made here carries the store-box description, so it belongs with the vtable below and
    // not with another family's.
    return OutputDialogCreateData(&kStoreBox1MDescription, data, session);
}

static const CoreDialogVTable kStoreBox1MDlgVTable = OUTPUT_DIALOG_PATTERN_VTABLE(StoreBox1MDlgCreateDataArgument);

/* StoreBox1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *StoreBox1MDlgQueryInterface(void)
{
    return &kStoreBox1MDlgVTable;
}
