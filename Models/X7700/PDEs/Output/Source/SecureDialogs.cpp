/*
 * SecureDialogs.cpp - the secure-print dialogs of the Output dialog pattern: the ID and the
 * password that a job with the output method "Secure" carries ("SecureName", "SecureKey").
 * Secure1M asks both; as a print-time pop-up it is accepted without being shown (the stored
 * values are used).
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputStates.h"
#include "PDECore.h"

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
