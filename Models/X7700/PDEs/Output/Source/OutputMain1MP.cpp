/*
 * OutputMain1MP.cpp - the Output pane. Switching a feature on can first open its group's
 * dialog; a cancelled dialog takes the change back. The pane keeps the authentication and
 * account-track boxes in line with the administrator's pop-up switches and the
 * intermediate-server switch, lists the active dialogs for the detail view and the detail set,
 * gives the pane's summary and keeps its values in the model dictionary.
 */
#include "OutputMain1MP.h"

#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreDetail.h"
#include "PDECoreDeviceInfo.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

/* ---- tables ------------------------------------------------------------------------------ */

/* The pane's bindings, in the order of the data's fields. */
enum {
    // Each enumerator is an index into bindings[], and the control table turns it into a byte
    // offset through kBinding. A new binding goes in before kBindCount, because kBindCount sizes
    // the array.
    kBindMethodLabel = 0,
    kBindMethod,
    kBindEmail,
    kBindAuthentication,
    kBindAccountTrack,
    kBindOffset,
    kBindCollate,
    kBindDetail,
    kBindCount
};

// One instance exists per created pane, allocated zeroed. Several methods rely on the zeros: a
// NULL handler means not installed, and a NULL control in a record means not bound yet.
struct OutputMain1MPData {
    ControlRef contentPane;
    // The records hold the pane's current choices apart from the controls. They can therefore be
    // loaded, saved and summarised while no control exists, and a cancelled change can be taken
    // back from them.
    PDEControlData bindings[kBindCount];
    // Each handler is kept with its UPP because OnClose must give both back. expandHandler also
    // serves as the mark that the pair is installed.
    EventHandlerUPP expandUPP;
    EventHandlerRef expandHandler;
    EventHandlerUPP activatedUPP;
    EventHandlerRef activatedHandler;
    // Kept because most operations receive only the data pointer, and context slot, dialogs, model
    // dictionary and root window are all reached through the session.
    PMPrintSession session;
};

// Gives the byte offset of a record from the start of the pane's data, which is how a table row
// names its record. For example kBinding(kBindCollate) is the offset of bindings plus 6 record
// sizes.
#define kBinding(n) ((SInt32)(offsetof(OutputMain1MPData, bindings) + (n) * sizeof(PDEControlData)))
// Seven record rows, eight icon rows and the detail button make 16. Loops and the per-context
// copies use this number, so it has to grow together with the table.
#define kControlRows 16

// Row order matters twice. The summary lists its lines in this order, collate first, and
// StoreBinding takes the first row with a given id. Ids 1002 to 1007 occur again as icon rows
// without a record, so the rows that own a record must stay ahead of them.
static const PDEControlTableItem kControlTable[kControlRows] = {
    {1007, kBinding(kBindCollate), kPDEControlKindCheckBox, "QVCollate", -1, NULL},
    {1006, kBinding(kBindOffset), kPDEControlKindCheckBox, "Offset", -1, NULL},
    {1001, kBinding(kBindMethodLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {1002, kBinding(kBindMethod), kPDEControlKindPopupButton, "OutputMethod", -1, NULL},
    {1003, kBinding(kBindEmail), kPDEControlKindCheckBox, "SendEMail", -1, NULL},
    {1004, kBinding(kBindAuthentication), kPDEControlKindCheckBox, "QVAuthentication", -1, NULL},
    {1005, kBinding(kBindAccountTrack), kPDEControlKindCheckBox, "QVSection", -1, NULL},
    {1501, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1002, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1003, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1004, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1005, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1006, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1007, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1008, kPDEControlNoRecord, kPDEControlKindIcon, NULL, -1, NULL},
    {1201, kBinding(kBindDetail), kPDEControlKindPushButton, "DetailSettings", -1, NULL},
};

/* Related controls of the key table (labels and companions). */
static const UInt32 kRel1001[] = {1001};
static const UInt32 kRel5006[] = {5006};
static const UInt32 kRel9002[] = {9002};
static const UInt32 kRel9004[] = {9004};
static const UInt32 kRel9700[] = {9700};
static const UInt32 kRel9703[] = {9703};
static const UInt32 kRel9705[] = {9705};
static const UInt32 kRel9707[] = {9707};
static const UInt32 kRel9720[] = {9720};
static const UInt32 kRel13004[] = {13004};
static const UInt32 kRel13006[] = {13006};
static const UInt32 kRel14001[] = {14001};
static const UInt32 kRel14011[] = {14011};
static const UInt32 kRel15001[] = {15001};
// The list holds the label 15011 and the companions 15013 to 15018. It leaves out 15012, which is
// the id of the key row that uses this list.
static const UInt32 kRel15011[] = {15011, 15013, 15014, 15015, 15016, 15017, 15018};
static const UInt32 kRel15030[] = {15013, 15014, 15015, 15016, 15017, 15018};
// Pastes the array's name into the name of its list object, so kRelated(kRel5006) becomes
// &kRelated_kRel5006. The matching kRelatedList line has to exist, or the name does not compile.
#define kRelated(ids) &kRelated_##ids
// Takes the count from the array itself, so adding an id to an array needs no second edit.
// kRel15011, for instance, yields a count of 7 and kRel15030 a count of 6.
#define kRelatedList(ids) static const RelatedControlList kRelated_##ids = {sizeof(ids) / sizeof((ids)[0]), ids}
kRelatedList(kRel1001);
kRelatedList(kRel5006);
kRelatedList(kRel9002);
kRelatedList(kRel9004);
kRelatedList(kRel9700);
kRelatedList(kRel9703);
kRelatedList(kRel9705);
kRelatedList(kRel9707);
kRelatedList(kRel9720);
kRelatedList(kRel13004);
kRelatedList(kRel13006);
kRelatedList(kRel14001);
kRelatedList(kRel14011);
kRelatedList(kRel15001);
kRelatedList(kRel15011);
kRelatedList(kRel15030);

// Maps PPD and customisation keys to control ids for the whole bundle, not just this pane. A key
// may occur several times with different ids, as SecureKey does with 4004, 5002 and 16004, so a
// key alone does not identify a control. The extra element is the empty end row, which the count
// passed to the rule functions leaves out.
const SetupPPDKeyItem SetupPPDKeyTableOutputMain1MP[iCountSetupPPDKeyTableOutputMain1MP + 1] = {
    /* the Output pane */
    {"OutputMethod", 1002, kRelated(kRel1001)},
    {"SendEMail", 1003, NULL},
    {"QVAuthentication", 1004, NULL},
    {"QVSection", 1005, NULL},
    {"Offset", 1006, NULL},
    {"QVCollate", 1007, NULL},
    /* Secure1M */
    {"SecureSaveConfig", 4005, NULL},
    {"SecureDoNotShowDialog", 4006, NULL},
    {"SecureKey", 4004, NULL},
    /* Secure1P */
    {"SecureKey", 5002, kRelated(kRel5006)},
    {"SecureHidePass", 5003, NULL},
    {"SecureSaveConfig", 5004, NULL},
    {"SecureDoNotShowDialog", 5007, NULL},
    /* Secure2M */
    {"SecureSaveConfig", 16005, NULL},
    {"SecureName", 16002, NULL},
    {"SecureKey", 16004, NULL},
    /* Account1M */
    {"SectionName", 10002, NULL},
    {"SectionKey", 10004, NULL},
    {"SectionSaveConfig", 10005, NULL},
    {"SectionDoNotShowDialog", 10007, NULL},
    /* Account1P */
    {"SectionNumber", 11002, NULL},
    {"SectionSaveConfig", 11004, NULL},
    {"SectionDoNotShowDialog", 11006, NULL},
    /* UserAuth1M */
    {"UserType", 9001, NULL},
    {"UserName", 9003, kRelated(kRel9002)},
    {"UserKey", 9005, kRelated(kRel9004)},
    {"UserSaveConfig", 9006, NULL},
    {"UserDoNotShowDialog", 9008, NULL},
    /* NameServer1M */
    {"NameServerName", 9701, kRelated(kRel9700)},
    {"NameServerPublic", 9702, NULL},
    {"NameServerUserName", 9704, kRelated(kRel9703)},
    {"NameServerPassword", 9706, kRelated(kRel9705)},
    {"NameServerProjectCode", 9708, kRelated(kRel9707)},
    {"NameServerProjectPassword", 9721, kRelated(kRel9720)},
    /* JobName1P */
    {"JobName", 8003, NULL},
    {"JobNameType", 8002, NULL},
    {"JobNameSaveConfig", 8004, NULL},
    /* EMail1MP */
    {"EmailAddress", 6002, NULL},
    {"EmailSaveConfig", 6003, NULL},
    {"EmailDoNotShowDialog", 6005, NULL},
    /* StoreBox1M */
    {"BoxName", 7002, NULL},
    {"BoxNumber", 7004, NULL},
    {"BoxSaveConfig", 7005, NULL},
    {"BoxDoNotShowDialog", 7006, NULL},
    /* Admin1M */
    {"PopupAuthentication", 12003, NULL},
    {"PopupAccountTrack", 12004, NULL},
    {"PopupSecurePrint", 12005, NULL},
    /* Admin2M */
    {"PopupAuthentication", 12003, NULL},
    {"PopupAccountTrack", 12004, NULL},
    {"PopupSecurePrint", 12005, NULL},
    {"CustomAESEnable", 12012, NULL},
    {"CustomAESKeyInfo", 12013, NULL},
    {"NameServerEnable", 12017, NULL},
    /* Admin3M */
    {"PopupAuthentication", 12003, NULL},
    {"PopupAccountTrack", 12004, NULL},
    {"PopupSecurePrint", 12005, NULL},
    {"CustomAESEnable", 12012, NULL},
    {"CustomAESKeyInfo", 12013, NULL},
    /* Popup1M */
    {"UserType", 13003, NULL},
    {"UserName", 13005, kRelated(kRel13004)},
    {"UserKey", 13007, kRelated(kRel13006)},
    {"SectionName", 13014, NULL},
    {"SectionKey", 13016, NULL},
    /* ServerSet1M */
    {"CertServerType", 14002, kRelated(kRel14001)},
    {"CertServerNum", 14012, kRelated(kRel14011)},
    /* rows whose ids no Output window has */
    {"CertServerType", 15002, kRelated(kRel15001)},
    {"CertServerNum", 15012, kRelated(kRel15011)},
    {"CertServerNames", 15030, kRelated(kRel15030)},
    {"", 0, NULL},
};

/* The pane's summary labels by control id. */
static const struct {
    // Rows are found by id, so their order here has no effect on the summary. An id missing from
    // this table gets no line of its own, which is the case for the method label and the detail
    // button.
    UInt32 controlID;
    const char *labelKey;
} kSummaryKeyTable[] = {
    {1007, "Output_Collate"},      {1006, "Output_Offset"},         {1002, "Output_OutputMethod"},
    {1003, "Output_Email"},        {1004, "Output_Authentication"}, {1005, "Output_AccountTrack"},
};

/* The built-in rules: while the intermediate server is off... they never match in this pane,
 * whose forced states keep the two boxes in line instead (the condition's control exists only
 * in the administrator's window). */
static const CSTFeature kMainCondition[] = {{"NameServerEnable", "True", 1, IDENT_NEQU}};
// The same condition with a closing IDENT_NONE entry. The rules that use it give 2 as their third
// field where the rules over kMainCondition give 1, matching the entries in each array.
static const CSTFeature kMainCondition1P[] = {{"NameServerEnable", "True", 1, IDENT_NEQU}, {"", "", -1, IDENT_NONE}};
static const SInt32 kMainConditions2nd[] = {IDENT_NONE};
static const CSTOption kMainGreyOut[] = {{O_OPE_GOUT, 0}};

// Used by OnUpdate unless the account-track test on the printer selects the 1P table. Its two
// rules concern the authentication and account-track boxes, which ApplyForcedStates sets again
// after the rule passes.
static constexpr CSTRule cstDefinitionOutputMain1M[] = {
    {M_OPE_VRCHG, 0, 1, kMainCondition, 0, kMainConditions2nd, {"QVAuthentication", "True", 1, IDENT_EVENT},
     {"QVAuthentication", "True", 1, IDENT_EVENT}, 1, kMainGreyOut},
    {M_OPE_VRCHG, 0, 1, kMainCondition, 0, kMainConditions2nd, {"QVSection", "False", 0, IDENT_EVENT},
     {"QVSection", "False", 0, IDENT_EVENT}, 1, kMainGreyOut},
    kCSTEndRule,
};
// Checked while compiling, so a table that loses its end rule stops the build instead of sending a
// rule pass beyond the array.
static_assert(CSTRuleTableIsClosed(cstDefinitionOutputMain1M), "rule table must be closed");

// The counterpart used when bJudgementPrinterTypeByAccountTrackArgument is true. A change to one
// table's targets usually concerns the other too, since both name the same two boxes and values.
static constexpr CSTRule cstDefinitionOutputMain1P[] = {
    {M_OPE_VRCHG, 0, 2, kMainCondition1P, 4, kMainConditions2nd, {"QVAuthentication", "True", 1, IDENT_EVENT},
     {"QVAuthentication", "True", 1, IDENT_EVENT}, 1, kMainGreyOut},
    {M_OPE_VRCHG, 0, 2, kMainCondition1P, 4, kMainConditions2nd, {"QVSection", "False", 0, IDENT_EVENT},
     {"QVSection", "False", 0, IDENT_EVENT}, 1, kMainGreyOut},
    kCSTEndRule,
};
static_assert(CSTRuleTableIsClosed(cstDefinitionOutputMain1P), "rule table must be closed");

/* The window events the expand handler takes, and the activation. */
static const EventTypeSpec kExpandEvents[] = {
    {kEventClassWindow, kEventWindowExpanding}, {kEventClassWindow, kEventWindowExpanded},
    {kEventClassWindow, kEventWindowShown},     {kEventClassWindow, kEventWindowHiding},
    {kEventClassWindow, kEventWindowHidden},
};
// Activation has its own handler, so it does not go through the switch that deals with hiding and
// showing.
static const EventTypeSpec kActivatedEvents[] = {{kEventClassWindow, kEventWindowActivated}};

/* The dialog groups brought back in front, in order (ServerSet follows Authentication when
 * that is open). */
static const UInt32 kRaiseOrder[] = {kOutputGroupSecurePrint, kOutputGroupStoreInBox, kOutputGroupJobName,
                                     kOutputGroupAccountTrack, kOutputGroupAuthentication, kOutputGroupNameServer,
                                     kOutputGroupSendEmail,    kOutputGroupAdmin,          kOutputGroupPopup};

/* Per print dialog (context slot): the pane is open, the window remembered when the print
 * dialog hid, the pane's PPD constraint subset, and the rule engine's copy of the table. */
static Boolean bOpenedOutputMain1MPLocal[kPDEControlContextSlots];
// A borrowed reference that may outlive its window, since the window can be closed between hiding
// and showing. It is therefore tested for validity before use and cleared as soon as it is read.
static WindowRef pAlertDlg[kPDEControlContextSlots];
// Owned by the slot: built by the first OnUpdate, lent out by OutputMain1MPGetConstraints and
// freed by DeleteData. Its length is the entry of the same slot in iCstCountOutputMain1MP, and the
// two change together.
static ppd_const_t *ppdConstTLocalOutputMain1MP[kPDEControlContextSlots];
static SInt32 iCstCountOutputMain1MP[kPDEControlContextSlots];
// The rule passes receive this copy instead of the constant table, so each open print dialog works
// with rows made from its own pane's data.
static PDEControlTableItem kControlTableMulti[kPDEControlContextSlots][kControlRows];
// Makes OnUpdate build the constraint list and the table copy once per slot. DeleteData clears it,
// so the next pane that gets the slot builds them afresh.
static Boolean bCstInitOutputMain1MP[kPDEControlContextSlots];

static OSStatus OutputMain1MPCreateData(void **data, PMPrintSession session);
static void OutputMain1MPDeleteData(void *data);
static OSStatus OutputMain1MPOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);
static OSStatus OutputMain1MPOnOpen(void *data, SInt32 mode);
static OSStatus OutputMain1MPOnClose(void *data);
static OSStatus OutputMain1MPOnUpdate(void *data, SInt32 flag);
static void OutputMain1MPOnReset(void *data);
static OSStatus OutputMain1MPSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus OutputMain1MPLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus OutputMain1MPGetTitle(void *data, CFStringRef *title);
static OSStatus OutputMain1MPGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);
static OSStatus OutputMain1MPWindowExpandEventHandler(EventHandlerCallRef next, EventRef event, void *userData);
static OSStatus OutputMain1MPWindowActivatedEventHandler(EventHandlerCallRef next, EventRef event, void *userData);

// The entries are positional, so the two NULL slots must stay where they are or the following
// functions would land in the wrong operations. The cast on the first entry also switches off the
// compiler's check of that function's signature.
static const CorePluginVTable kOutputMain1MVTable = {
    (CorePluginCreateContextProc)OutputMain1MPCreateData,
    OutputMain1MPDeleteData,
    OutputMain1MPOnEmbed,
    OutputMain1MPOnOpen,
    OutputMain1MPOnClose,
    OutputMain1MPOnUpdate,
    NULL,
    OutputMain1MPOnReset,
    NULL,
    OutputMain1MPSaveData,
    OutputMain1MPLoadData,
    OutputMain1MPGetTitle,
    OutputMain1MPGetSummary,
};

static void ApplyForcedStates(OutputMain1MPData *data);
static void StoreBinding(OutputMain1MPData *data, UInt32 controlID);
static CoreDialog *GroupDialog(PMPrintSession session, UInt32 groupID);
static Boolean OpenGroupDialog(CoreDialog *dialog, PMPrintSession session);
static CFStringRef CreateRowKey(const PDEControlTableItem *row);
static const char *SummaryLabelKey(UInt32 controlID);
static void AppendDialogSummary(PMPrintSession session, UInt32 groupID, CFMutableArrayRef titles,
                                CFMutableArrayRef values);
static void RaiseWindow(WindowRef window);
static void RaiseOpenWindows(PMPrintSession session, Boolean skipDisposing);

/* ---- entry ------------------------------------------------------------------------------- */

/* OutputMain1MPQueryInterface() - the pane's operations (static, not owned by the caller). */
const CorePluginVTable *OutputMain1MPQueryInterface(void)
{
    return &kOutputMain1MVTable;
}

/* ---- operations -------------------------------------------------------------------------- */

/*
 * OutputMain1MPCreateData() - the pane's data with its bindings read from the PPD and the
 * section's "Main" dictionary, and the context's rule store. 0, -108 without memory.
 */
static OSStatus OutputMain1MPCreateData(void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    // Zeroed memory is required here: OnOpen tests expandHandler against NULL, and StoreBinding
    // and ApplyForcedStates test a record's control against NULL before they use it.
    OutputMain1MPData *pane = (OutputMain1MPData *)calloc(1, sizeof(OutputMain1MPData));
    if (pane == NULL)
        return memFullErr;
    pane->session = session;
    // This dictionary is owned and released below. The "Main" dictionary taken from it is only
    // borrowed, so the section has to live until the table has been initialised.
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef main = (CFDictionaryRef)CFDictionaryGetValueWithType(section, kCorePluginMainKey,
                                                                        kCFUtilTypeDictionary);
    // The PPD is held just for the initialisation of the records and is given back right after it.
    // The summary takes its own reference when it needs one.
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    PDEControlTableInitialize(kControlTable, kControlRows, pane, ppd, main);
    FreePPDReference(ppd);
    if (section != NULL)
        CFRelease(section);
    // Creates the session's rule store that OnUpdate looks for before it runs the rule-file pass.
    // DeleteData makes the matching delete call.
    PDECoreCreateCSTHelpTableArgument(session);
    *data = pane;
    return noErr;
}

/*
 * OutputMain1MPDeleteData() - frees the rule store, the bindings, the constraint subset of the
 * context and the data.
 */
static void OutputMain1MPDeleteData(void *data)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return;
    // Session and slot are read first, because the clean-up of the per-slot state needs them and
    // the pane itself is freed at the end.
    PMPrintSession session = pane->session;
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    PDECoreDeleteCSTHelpTableArgument(session);
    // The records lie inside the pane's memory, so what they hold has to be given up before the
    // pane is freed.
    PDEControlTableFinalize(kControlTable, kControlRows, pane);
    // The slot indexes fixed arrays, so a session without a valid slot skips this part and only
    // the pane's own data is freed.
    if (slot >= 0 && slot < kPDEControlContextSlots) {
        // The contents of the list are released before the list itself. The call receives just the
        // session, so the list and its count stay in place until it has returned. A missing or
        // empty list has no contents to release.
        if (ppdConstTLocalOutputMain1MP[slot] != NULL && iCstCountOutputMain1MP[slot] >= 1)
            ReleaseUIConstrainstPPDListForEveryUserPaneArgument(session);
        // free accepts NULL, so this also covers a pane that was deleted before its first update.
        free(ppdConstTLocalOutputMain1MP[slot]);
        ppdConstTLocalOutputMain1MP[slot] = NULL;
        iCstCountOutputMain1MP[slot] = 0;
        // Resets the slot for its next user. If this stayed true, a new pane would go on with a
        // freed constraint list and with table rows copied for the old pane.
        bCstInitOutputMain1MP[slot] = false;
        bOpenedOutputMain1MPLocal[slot] = false;
        pAlertDlg[slot] = NULL;
    }
    free(pane);
}

/*
 * OutputMain1MPOnEmbed() - moves the nib window's controls into the content pane, binds them,
 * fills the popups and boxes from the PPD and hides what the customisation file switches off.
 * The embedding's status.
 */
static OSStatus OutputMain1MPOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)
{
    (void)detailBox;
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return paramErr;
    pane->contentPane = contentPane;
    // The controls must sit in the print dialog before they are bound, because the binding below
    // works on the print dialog's root window and not on the nib's window. On failure the method
    // returns without binding.
    OSStatus status = EmbedControlsFromNib(CFSTR(kOutputNibName), CFSTR("Output1MP"), contentPane);
    if (status != noErr)
        return status;
    WindowRef window = PDECoreGetRootWindowArgument(pane->session);
    // Passes the pane along with OutputMain1MPOnChangedItem, which casts its refcon back to the
    // pane. From here on a user's change reaches that callback.
    PDEControlTableOpen(kControlTable, kControlRows, pane, window, kOutputControlSignature, OutputMain1MPOnChangedItem,
                        SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP);
    for (SInt32 i = 0; i < kControlRows; i++) {
        PDEControlData *binding = PDEControlTableGetRecord(&kControlTable[i], pane);
        if (binding == NULL || binding->control == NULL)
            continue;
        // Popups and check boxes are the rows whose PPD choices are filled in and restricted here.
        // The static text and the push button have records too, but they offer no choice.
        if (kControlTable[i].kind != kPDEControlKindPopupButton && kControlTable[i].kind != kPDEControlKindCheckBox)
            continue;
        // Each pass creates its own key string and releases it at the end of the pass, after the
        // customisation call has used it.
        CFStringRef key = CreateRowKey(&kControlTable[i]);
        PDECustomSetPPDItemsForControlArgument(key, kControlTable[i].kind, binding->control, binding->option,
                                                pane->session);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/*
 * OutputMain1MPOnOpen() - installs the window handlers, loads from the model dictionary and
 * marks the pane open. 0.
 */
static OSStatus OutputMain1MPOnOpen(void *data, SInt32 mode)
{
    (void)mode;
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return paramErr;
    WindowRef window = PDECoreGetRootWindowArgument(pane->session);
    // Guards against installing the handlers twice when the pane is opened again without a close.
    // One test covers both handlers, since they are installed and removed together.
    if (window != NULL && pane->expandHandler == NULL) {
        pane->expandUPP = NewEventHandlerUPP(OutputMain1MPWindowExpandEventHandler);
        // The handlers get the session as user data, not the pane. They find everything else
        // through it and so do not depend on the pane's memory.
        InstallWindowEventHandler(window, pane->expandUPP, (ItemCount)(sizeof kExpandEvents / sizeof kExpandEvents[0]), kExpandEvents,
                                  pane->session, &pane->expandHandler);
        pane->activatedUPP = NewEventHandlerUPP(OutputMain1MPWindowActivatedEventHandler);
        InstallWindowEventHandler(window, pane->activatedUPP, (ItemCount)(sizeof kActivatedEvents / sizeof kActivatedEvents[0]), kActivatedEvents,
                                  pane->session, &pane->activatedHandler);
    }
    // Loading from the model dictionary puts the ticket's choices into the records. Without a
    // model dictionary the records keep the values they have.
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(pane->session);
    if (model != NULL)
        OutputMain1MPLoadData(pane, model, kSaveModeTicket);
    // The open mark is set after the load. It tells SaveData that the controls may be read, and by
    // then they have been brought in line with the loaded records.
    SInt32 slot = PDECoreGetContextIndexArgument(pane->session);
    if (slot >= 0 && slot < kPDEControlContextSlots)
        bOpenedOutputMain1MPLocal[slot] = true;
    return noErr;
}

/*
 * OutputMain1MPOnClose() - marks the pane closed and removes the window handlers. 0.
 */
static OSStatus OutputMain1MPOnClose(void *data)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return paramErr;
    // The mark is cleared first, so a later save no longer reads the controls and stores the
    // records as they were last taken.
    SInt32 slot = PDECoreGetContextIndexArgument(pane->session);
    if (slot >= 0 && slot < kPDEControlContextSlots)
        bOpenedOutputMain1MPLocal[slot] = false;
    // The handlers go before their UPPs are disposed, because an installed handler is called
    // through its UPP.
    if (pane->expandHandler != NULL)
        RemoveEventHandler(pane->expandHandler);
    if (pane->activatedHandler != NULL)
        RemoveEventHandler(pane->activatedHandler);
    if (pane->expandUPP != NULL)
        DisposeEventHandlerUPP(pane->expandUPP);
    if (pane->activatedUPP != NULL)
        DisposeEventHandlerUPP(pane->activatedUPP);
    // With all four fields NULL again, a second close does nothing and the next open installs the
    // handlers anew.
    pane->expandHandler = pane->activatedHandler = NULL;
    pane->expandUPP = pane->activatedUPP = NULL;
    return noErr;
}

/*
 * OutputMain1MPOnUpdate() - the rule passes, the forced states, the detail view and the
 * bindings from the model dictionary. 0.
 */
static OSStatus OutputMain1MPOnUpdate(void *data, SInt32 flag)
{
    (void)flag;
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return paramErr;
    PMPrintSession session = pane->session;
    // A session without a valid slot has nowhere to keep its constraints or table copy, so the
    // update ends here and still reports success.
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    if (slot < 0 || slot >= kPDEControlContextSlots)
        return noErr;
    // Runs on the first update of the slot only. The constraint list is limited to the keys of the
    // setup table, and the table copy is made from the records as they are at this moment.
    if (!bCstInitOutputMain1MP[slot]) {
        SInt32 count = 0;
        ppdConstTLocalOutputMain1MP[slot] = CreateUIConstrainstPPDListForEveryUserPaneArgument(
            SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP, &count, session);
        iCstCountOutputMain1MP[slot] = count;
        PDEControlTableMakeContextCopy(kControlTable, kControlRows, pane, kControlTableMulti[slot]);
        bCstInitOutputMain1MP[slot] = true;
    }
    WindowRef window = PDECoreGetRootWindowArgument(session);
    // The choice is made on every update, while the table copy and the constraints are kept from
    // the first one.
    const CSTRule *rules =
        bJudgementPrinterTypeByAccountTrackArgument(session) ? cstDefinitionOutputMain1P : cstDefinitionOutputMain1M;
    // The built-in rules run first, then the rule file's if the session has a rule store, then the
    // PPD's constraints if a list was built. Each later pass meets the controls as the earlier
    // ones left them.
    UpdateUIConstraintsSOLIDArgument(kControlTableMulti[slot], kControlRows, rules, SetupPPDKeyTableOutputMain1MP,
                                     iCountSetupPPDKeyTableOutputMain1MP, window, session, true);
    if (PDECoreGetCSTHelpTablePtrArgument(session) != NULL)
        UpdateUIConstraintsPLISTArgument(kControlTableMulti[slot], kControlRows, SetupPPDKeyTableOutputMain1MP,
                                         iCountSetupPPDKeyTableOutputMain1MP, window, session, true);
    if (ppdConstTLocalOutputMain1MP[slot] != NULL)
        UpdateUIConstraintsPPDArgument(kControlTableMulti[slot], kControlRows, ppdConstTLocalOutputMain1MP[slot],
                                       iCstCountOutputMain1MP[slot], SetupPPDKeyTableOutputMain1MP,
                                       iCountSetupPPDKeyTableOutputMain1MP, window, session);
    // Must follow the rule passes. It sets the enabled state of both boxes outright, so if it ran
    // earlier a pass could change that state again.
    ApplyForcedStates(pane);

    // The filtered list names the dialogs whose feature is switched on. Building it also reads the
    // controls into the records, so values that the passes changed on screen are picked up here.
    UInt32 list[kOutputDialogListCapacity] = {0};
    UInt32 count = 0;
    OutputPluginContext *context = OutputPluginGetContextArgument(session);
    if (context != NULL && context->detailView != NULL &&
        OutputMain1MPGetDialogListArgument(pane, list, &count, kOutputDialogListCapacity, true, session))
        DetailViewUpdateArgument(context->detailView, list, count, session);

    // Takes the model dictionary's choices back into the records last, after the forced states
    // have been written there. Disabled records and rows without a choice are passed over.
    for (SInt32 i = 0; i < kControlRows; i++) {
        const PDEControlTableItem *row = &kControlTable[i];
        PDEControlData *binding = PDEControlTableGetRecord(row, pane);
        if (binding == NULL || row->key == NULL || !binding->enabled)
            continue;
        if (row->kind != kPDEControlKindCheckBox && row->kind != kPDEControlKindPopupButton &&
            row->kind != kPDEControlKindRadioGroup)
            continue;
        CFStringRef key = CreateRowKey(row);
        CFStringRef value = NULL;
        // A failed lookup or an empty value leaves the record alone, unlike LoadData, which falls
        // back to the default. The value is not released here, so it is treated as borrowed.
        if (key != NULL && PDECustomGetJobTicketPPDDict(session, key, &value) == noErr && !CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(binding, value);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/*
 * OutputMain1MPOnReset() - every binding to its default, shown and stored; then the forced
 * states.
 */
static void OutputMain1MPOnReset(void *data)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return;
    // The defaults come first and the forced states second. A default could contradict the
    // administrator's switches: a default of off for authentication is turned on again when its
    // pop-up switch is set.
    PDEControlTableReset(kControlTable, kControlRows, pane, pane->session);
    ApplyForcedStates(pane);
}

/*
 * OutputMain1MPSaveData() - into the model dictionary only: every enabled binding's choice and
 * "UserPublicKey". 0.
 */
static OSStatus OutputMain1MPSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL || dictionary == NULL)
        return paramErr;
    // The controls are read only while the pane is open. Before OnOpen and after OnClose the
    // records are the source, so a save at those times stores them unchanged.
    SInt32 slot = PDECoreGetContextIndexArgument(pane->session);
    if (slot >= 0 && slot < kPDEControlContextSlots && bOpenedOutputMain1MPLocal[slot])
        PDEControlTableUpdateSettings(kControlTable, kControlRows, pane);
    // Any other mode succeeds without writing. The records have still been refreshed from the
    // controls by then.
    if (saveMode != kSaveModeTicket)
        return noErr;
    PDEControlTableSave(kControlTable, kControlRows, pane, dictionary, false, pane->session);
    // Written with a fixed value on every ticket save, whatever the controls show.
    MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("UserPublicKey"), CFSTR("Public"), true, pane->session);
    return noErr;
}

/*
 * OutputMain1MPLoadData() - from the model dictionary: each binding its stored choice or its
 * default; other dictionaries leave the bindings. With the frame embedded the controls and the
 * model dictionary are rewritten from the bindings. 0.
 */
static OSStatus OutputMain1MPLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL)
        return paramErr;
    // In other modes the records stay as they are, yet the code below still rewrites the controls
    // from them when the frame is embedded.
    if (saveMode == kSaveModeTicket && dictionary != NULL) {
        for (SInt32 i = 0; i < kControlRows; i++) {
            PDEControlData *binding = PDEControlTableGetRecord(&kControlTable[i], pane);
            CFStringRef key = binding != NULL ? CreateRowKey(&kControlTable[i]) : NULL;
            // Skips rows without a record, such as the icons, and the method label, which has a
            // record but no key.
            if (key == NULL)
                continue;
            CFStringRef value = (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
            // An absent or empty entry resets the record to its default, so a choice from an
            // earlier load does not survive in a dictionary that says nothing about it.
            if (!CFStringIsEmpty(value))
                PDEControlDataSetPPDValueString(binding, value);
            else
                PDEControlDataSetDefaultSetting(binding);
            CFRelease(key);
        }
    }
    // Without an embedded frame only the records change. OnOpen comes through here again with the
    // model dictionary, so the controls catch up when the pane is opened.
    if (PDECoreIsEmbededArgument(pane->session))
        PDEControlTableUpdateControls(kControlTable, kControlRows, pane, pane->session);
    return noErr;
}

/*
 * OutputMain1MPGetTitle() - *title := the localised "Output_Title" (a new string). 0.
 */
static OSStatus OutputMain1MPGetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    *title = OutputCopyLocalizedString("Output_Title");
    return noErr;
}

/*
 * OutputMain1MPGetSummary() - the pane's lines in table order, each followed by the lines of
 * the dialog of its feature when that is on; the job name's lines last. 0.
 */
static OSStatus OutputMain1MPGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    OutputMain1MPData *pane = (OutputMain1MPData *)data;
    if (pane == NULL || titles == NULL || values == NULL)
        return paramErr;
    PMPrintSession session = pane->session;
    ppd_file_t *ppd = NULL;
    // One PPD reference serves the alias lookups of the whole loop and is given back after the
    // last dialog's lines.
    GetPPDReference(session, &ppd);
    for (SInt32 i = 0; i < kControlRows; i++) {
        const PDEControlTableItem *row = &kControlTable[i];
        PDEControlData *binding = PDEControlTableGetRecord(row, pane);
        // Passing over a disabled record also drops the lines of its dialog. The icon rows end
        // here too, which keeps ids such as 1002 from being listed twice.
        if (binding == NULL || !binding->enabled)
            continue;
        const char *labelKey = SummaryLabelKey(row->controlID);
        CFStringRef key = CreateRowKey(row);
        if (labelKey != NULL && key != NULL) {
            // The choice comes from the job ticket and not from the control or the record, so the
            // summary shows what has been stored.
            CFStringRef choice = NULL;
            PDECustomGetJobTicketPPDDict(session, key, &choice);
            // Turns the stored keyword into the PPD's readable text. Without a choice there is no
            // alias and then no value, and the pane's line is left out because label and value are
            // added as a pair.
            CFStringRef alias = choice != NULL ? PDECustomGetPPDAliasItem(key, choice, ppd) : NULL;
            CFStringRef aliasKey = alias;
            CFBundleRef bundle = PDECoreGetBundle();
            // The alias is its own lookup key and its own fallback, so text without a translation
            // is shown as it is. Without a bundle the alias is retained instead, so value can be
            // released the same way in both cases.
            CFStringRef value = alias != NULL && bundle != NULL
                                    ? CFBundleCopyLocalizedString(bundle, aliasKey, aliasKey, kOutputStringsTable)
                                    : (alias != NULL ? (CFStringRef)CFRetain(alias) : NULL);
            CFStringRef label = OutputCopyLocalizedString(labelKey);
            OutputAppendSummaryLine(titles, values, label, value);
            if (label != NULL)
                CFRelease(label);
            if (value != NULL)
                CFRelease(value);
            if (alias != NULL)
                CFRelease(alias);
        }
        if (key != NULL)
            CFRelease(key);
        // Runs after the pane's own line so that a dialog's lines stand directly below the feature
        // they belong to.
        switch (row->controlID) {
        case kOutputMainMethodID: {
            CFStringRef method = NULL;
            // Secure leads to the secure print dialog, while Store and StorePrint share the box
            // dialog. Any other method adds no dialog lines.
            PDECustomGetJobTicketPPDDict(session, kOutputMethodKey, &method);
            if (CFStringEqualTo(method, CFSTR("Secure"), false))
                AppendDialogSummary(session, kOutputGroupSecurePrint, titles, values);
            else if (CFStringEqualTo(method, CFSTR("Store"), false) || CFStringEqualTo(method, CFSTR("StorePrint"), false))
                AppendDialogSummary(session, kOutputGroupStoreInBox, titles, values);
            break;
        }
        case kOutputMainEmailID:
            if (OutputMain1MPJobTicketValueCompareArgument(CFSTR("SendEMail"), kOutputTrueString, session))
                AppendDialogSummary(session, kOutputGroupSendEmail, titles, values);
            break;
        case kOutputMainAuthenticationID:
            // One check box stands for two dialogs. The intermediate-server switch decides which
            // is shown, by the same test that OnChangedItem uses when it opens one.
            if (OutputMain1MPJobTicketValueCompareArgument(kOutputAuthenticationKey, kOutputTrueString, session))
                AppendDialogSummary(session,
                                    IsNameServerEnableArgument(session) ? kOutputGroupNameServer
                                                                        : kOutputGroupAuthentication,
                                    titles, values);
            break;
        case kOutputMainAccountTrackID:
            if (OutputMain1MPJobTicketValueCompareArgument(kOutputAccountTrackKey, kOutputTrueString, session))
                AppendDialogSummary(session, kOutputGroupAccountTrack, titles, values);
            break;
        default:
            break;
        }
    }
    // The job name has no control in this pane, so no row could bring its lines in. They are added
    // whatever the other choices are, provided the session has that dialog.
    AppendDialogSummary(session, kOutputGroupJobName, titles, values);
    FreePPDReference(ppd);
    return noErr;
}

/* ---- other operations -------------------------------------------------------------------- */

/*
 * OutputMain1MPOnChangedItem() - see the header.
 */
OSStatus OutputMain1MPOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                    UInt32 reserved)
{
    (void)window;
    (void)event;
    (void)reserved;
    OutputMain1MPData *pane = (OutputMain1MPData *)refcon;
    if (pane == NULL || record == NULL || record->control == NULL)
        return noErr;
    PMPrintSession session = pane->session;
    ControlID id = {0, 0};
    // The id is taken from the control itself, so one callback can serve every row of the table.
    GetControlID(record->control, &id);
    SInt32 value = GetControl32BitValue(record->control);
    switch (id.id) {
    case kOutputMainMethodID: {
        // A popup's value counts from 1 and the PPD choices from 0, so the third menu item has
        // value 3 and index 2. The result is used only after the range test below, which turns
        // away a value of 0 for no selection.
        CFStringRef choice = PPDUIOptionIndexToKey(record->option, value - 1);
        CoreDialog *dialog = NULL;
        if (choice != NULL && value >= 1 && value <= PPDUIOptionGetItemCount(record->option)) {
            if (CFStringEqualTo(choice, CFSTR("Secure"), false))
                dialog = GroupDialog(session, kOutputGroupSecurePrint);
            else if (CFStringEqualTo(choice, CFSTR("Store"), false) || CFStringEqualTo(choice, CFSTR("StorePrint"), false))
                dialog = GroupDialog(session, kOutputGroupStoreInBox);
        }
        // The order of the tests matters, because the last one opens the dialog. It is reached
        // only when the group has a dialog and that dialog does not count as saved; otherwise the
        // change is stored without asking.
        if (dialog != NULL && !CoreDialogIsSaved(dialog) && !OpenGroupDialog(dialog, session)) {
            // After a cancel the record still holds the previous choice, because StoreBinding has
            // not run yet. Writing the record back to the control therefore restores the old menu
            // item.
            PDEControlDataUpdateControl(record);
            Draw1Control(record->control);
            return noErr;
        }
        StoreBinding(pane, (UInt32)id.id);
        break;
    }
    case kOutputMainEmailID:
    case kOutputMainAuthenticationID:
    case kOutputMainAccountTrackID: {
        CoreDialog *dialog = NULL;
        // Only switching a feature on can need settings, so switching it off goes straight to
        // StoreBinding.
        if (value == 1) {
            // The group follows from the box, and for authentication also from the
            // intermediate-server switch, which puts the name server dialog in place of the user
            // dialog.
            UInt32 group = id.id == kOutputMainEmailID ? kOutputGroupSendEmail
                           : id.id == kOutputMainAccountTrackID
                               ? kOutputGroupAccountTrack
                               : (IsNameServerEnableArgument(session) ? kOutputGroupNameServer
                                                                      : kOutputGroupAuthentication);
            dialog = GroupDialog(session, group);
        }
        if (dialog != NULL && !CoreDialogIsSaved(dialog) && !OpenGroupDialog(dialog, session)) {
            // The box had just been switched on, so its earlier state was 0 and can be written
            // directly. Nothing was stored, so the ticket and the record need no change.
            SetControl32BitValue(record->control, 0);
            Draw1Control(record->control);
            return noErr;
        }
        StoreBinding(pane, (UInt32)id.id);
        break;
    }
    case kOutputMainOffsetID:
    case kOutputMainCollateID:
        StoreBinding(pane, (UInt32)id.id);
        break;
    // Asks for the unfiltered list, so the detail set offers every dialog that the session has,
    // including those of features that are off.
    case kOutputMainDetailID: {
        UInt32 list[kOutputDialogListCapacity] = {0};
        UInt32 count = 0;
        OutputPluginContext *context = OutputPluginGetContextArgument(session);
        if (context != NULL && context->detailSet != NULL &&
            OutputMain1MPGetDialogListArgument(pane, list, &count, kOutputDialogListCapacity, false, session)) {
            // The detail set opens with the session it holds, so this has to be set before the
            // call.
            context->detailSet->session = session;
            DetailSetDlgOpenDialog(context->detailSet, list, count);
        }
        break;
    }
    default:
        break;
    }
    return noErr;
}

/*
 * OutputMain1MPGetDialogListArgument() - see the header.
 */
Boolean OutputMain1MPGetDialogListArgument(OutputMain1MPData *data, UInt32 *list, UInt32 *count, UInt32 capacity,
                                           Boolean filter, PMPrintSession session)
{
    // The list depends on the current controls, so it is refused unless the session's print dialog
    // is open. In that case neither list nor count is written.
    if (data == NULL || !PDECoreIsOpenPDEArgument(session))
        return false;
    // A side effect callers should know about: the records are refreshed from the controls before
    // they are read.
    PDEControlTableUpdateSettings(kControlTable, kControlRows, data);
    CFStringRef method = NULL;
    // The method is looked up just for the filter. Without it the flags in the candidate table are
    // worked out but not used.
    if (filter) {
        const PDEControlData *binding = &data->bindings[kBindMethod];
        // The record's value counts from 1, so 0 or a value beyond the last choice leaves method
        // NULL and names no choice.
        if (binding->value >= 1 && binding->value <= PPDUIOptionGetItemCount(binding->option))
            method = PPDUIOptionIndexToKey(binding->option, binding->value - 1);
    }
    // The order here is the order of the resulting list. Authentication and name server hang on
    // the same box, so the dialog types configured for the session decide which of them appears.
    // Job name and administrator have no box and count as on.
    const struct {
        UInt32 group;
        Boolean on;
    } candidates[] = {
        {kOutputGroupSecurePrint, CFStringEqualTo(method, CFSTR("Secure"), false)},
        {kOutputGroupStoreInBox,
         CFStringEqualTo(method, CFSTR("Store"), false) || CFStringEqualTo(method, CFSTR("StorePrint"), false)},
        {kOutputGroupJobName, true},
        {kOutputGroupSendEmail, data->bindings[kBindEmail].value == 1},
        {kOutputGroupAuthentication, data->bindings[kBindAuthentication].value == 1},
        {kOutputGroupNameServer, data->bindings[kBindAuthentication].value == 1},
        {kOutputGroupAccountTrack, data->bindings[kBindAccountTrack].value == 1},
        {kOutputGroupAdmin, true},
    };
    OutputPluginContext *context = OutputPluginGetContextArgument(session);
    UInt32 found[kOutputDialogListCapacity] = {0};
    UInt32 n = 0;
    for (const auto &candidate : candidates) {
        // A type of 0 means that the session has no dialog for this group, so it is left out even
        // from the unfiltered list.
        if (CorePluginSkeletonGetDialogTypeID(&kOutputPluginDescription, context, candidate.group) == 0)
            continue;
        if (filter && !candidate.on)
            continue;
        found[n++] = candidate.group;
    }
    // Written before the capacity test, so a caller whose list is too small learns the size it
    // needs. With 5 groups and a capacity of 3, *count becomes 5, the list is untouched and the
    // result is false.
    if (count != NULL)
        *count = n;
    if (list != NULL) {
        if (n > capacity)
            return false;
        // The copy covers the usable length and not just n entries. Since found starts zeroed, the
        // places behind the last group are set to 0 and hold no old ids.
        UInt32 written = capacity < kOutputDialogListCapacity ? capacity : kOutputDialogListCapacity;
        for (UInt32 i = 0; i < written; i++)
            list[i] = found[i];
    }
    // Without a count the caller cannot tell how many entries are valid, so the result is false
    // even though the list may have been filled.
    return count != NULL;
}

/*
 * OutputMain1MPJobTicketValueCompareArgument() - see the header.
 */
Boolean OutputMain1MPJobTicketValueCompareArgument(CFStringRef key, CFStringRef value, PMPrintSession session)
{
    CFStringRef stored = NULL;
    // A missing argument and a failed lookup both count as not equal, so callers can use the
    // result directly as a feature's on state.
    if (key == NULL || value == NULL || PDECustomGetJobTicketPPDDict(session, key, &stored) != noErr)
        return false;
    return CFStringEqualTo(stored, value, true);
}

/*
 * OutputMain1MPGetConstraints() - see the header.
 */
const ppd_const_t *OutputMain1MPGetConstraints(PMPrintSession session, SInt32 *count)
{
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    // Zeroed first, so an invalid slot returns NULL together with a count of 0 and not with
    // whatever the caller had there.
    if (count != NULL)
        *count = 0;
    if (slot < 0 || slot >= kPDEControlContextSlots)
        return NULL;
    if (count != NULL)
        *count = iCstCountOutputMain1MP[slot];
    // Borrowed by the caller. It is NULL until the slot's first OnUpdate and becomes invalid when
    // DeleteData frees the list.
    return ppdConstTLocalOutputMain1MP[slot];
}

/*
 * OutputMain1MPForcedStates() - see the header.
 */
OutputForcedStates OutputMain1MPForcedStates(Boolean nameServerEnable, Boolean popupAuthentication,
                                             Boolean popupAccountTrack)
{
    // A value of -1 means that the box keeps its own value, and the flag beside it says whether
    // the box is locked. This start state forces nothing.
    OutputForcedStates states = {-1, false, -1, false};
    // The intermediate server overrides both pop-up switches. Authentication becomes 1 and account
    // track 0, both locked, even when the account-track switch would ask for 1.
    if (nameServerEnable) {
        states = {1, true, 0, true};
        return states;
    }
    // Here the two switches act independently. With only the account-track switch set the result
    // is -1 and unlocked for authentication, 1 and locked for account track.
    if (popupAuthentication) {
        states.authenticationValue = 1;
        states.authenticationDisabled = true;
    }
    if (popupAccountTrack) {
        states.accountTrackValue = 1;
        states.accountTrackDisabled = true;
    }
    return states;
}

/*
 * OutputMain1MPWindowExpandEventHandler() - remembers the front window when the print dialog
 * hides and brings the open windows back in front when it is shown. Always -9874.
 */
static OSStatus OutputMain1MPWindowExpandEventHandler(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    PMPrintSession session = (PMPrintSession)userData;
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    if (slot < 0 || slot >= kPDEControlContextSlots)
        return eventNotHandledErr;
    WindowRef root = PDECoreGetRootWindowArgument(session);
    switch (GetEventKind(event)) {
    case kEventWindowHiding:
        // Taken while the print dialog is still hiding, so the window the user had in front can be
        // found again when it is shown.
        pAlertDlg[slot] = FrontWindow();
        break;
    case kEventWindowShown:
        // Acts only when the print dialog itself came to the front. If another window is already
        // there, the order is left alone and the remembered window is kept for later.
        if (root != NULL && FrontWindow() == root) {
            RaiseOpenWindows(session, false);
            // Read and cleared before the checks, so one hide leads to at most one return. The
            // window is raised after the others and so ends up in front of them.
            WindowRef remembered = pAlertDlg[slot];
            pAlertDlg[slot] = NULL;
            /* Only a window that still exists and is not being disposed comes back. */
            if (remembered != NULL && remembered != root && IsValidWindowPtr(remembered) &&
                GetWRefCon(remembered) != (SRefCon)kCoreDialogDisposeMarker)
                RaiseWindow(remembered);
        }
        break;
    default:
        break;
    }
    // Reported as not handled even when windows were moved, so that the event goes on to the other
    // handlers of the print dialog.
    return eventNotHandledErr;
}

/*
 * OutputMain1MPWindowActivatedEventHandler() - when the print dialog is activated in front,
 * brings the open windows and the core's alert back in front. Always -9874.
 */
static OSStatus OutputMain1MPWindowActivatedEventHandler(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    (void)event;
    PMPrintSession session = (PMPrintSession)userData;
    WindowRef root = PDECoreGetRootWindowArgument(session);
    // Once another window has been raised, the print dialog is no longer in front, so a repeated
    // activation event has nothing to do here.
    if (root == NULL || FrontWindow() != root)
        return eventNotHandledErr;
    // Windows marked as being disposed are left out. Activation can happen just because such a
    // window is closing, and raising it would bring it back.
    RaiseOpenWindows(session, true);
    PDECoreContext *core = PDECoreGetContextArgument(session);
    // The alert is raised last, so it lies above the dialogs that were brought forward before it.
    if (core != NULL && core->alertWindow != NULL && IsValidWindowPtr(core->alertWindow))
        RaiseWindow(core->alertWindow);
    return eventNotHandledErr;
}

/* ---- helpers ----------------------------------------------------------------------------- */

/* The forced states of the two boxes: value, control, model dictionary and enabled state. */
static void ApplyForcedStates(OutputMain1MPData *pane)
{
    PMPrintSession session = pane->session;
    OutputForcedStates states =
        OutputMain1MPForcedStates(IsNameServerEnableArgument(session), IsPopupAuthenticationEnableArgument(session),
                                  IsPopupAccountTrackEnableArgument(session));
    const struct {
        PDEControlData *binding;
        SInt32 value;
        Boolean disabled;
    } boxes[] = {{&pane->bindings[kBindAuthentication], states.authenticationValue, states.authenticationDisabled},
                 {&pane->bindings[kBindAccountTrack], states.accountTrackValue, states.accountTrackDisabled}};
    for (const auto &box : boxes) {
        // Goes from the record to the control and to the ticket, in that order, since both later
        // steps take their value from the record. At -1 all three keep what they have.
        if (box.value >= 0) {
            box.binding->value = box.value;
            PDEControlDataUpdateControl(box.binding);
            UpdateTicketWithPDEControl(session, box.binding);
        }
        // Tested only after the value step, so a forced value reaches the record even when the
        // control is not bound yet.
        if (box.binding->control == NULL)
            continue;
        // A box that is not locked is enabled explicitly. Otherwise it would stay grey after the
        // administrator's switch that locked it had been turned off.
        if (box.disabled)
            DisableControl(box.binding->control);
        else
            EnableControl(box.binding->control);
    }
}

/* Stores the control's choice of the first row with the id into the model dictionary, takes
 * it into the binding and updates the print dialog. */
static void StoreBinding(OutputMain1MPData *pane, UInt32 controlID)
{
    const PDEControlTableItem *row = NULL;
    // Stops at the first match. Id 1002 must give the popup row here, not the icon row further
    // down, which has no record to store into.
    for (SInt32 i = 0; i < kControlRows && row == NULL; i++)
        if (kControlTable[i].controlID == controlID)
            row = &kControlTable[i];
    PDEControlData *binding = PDEControlTableGetRecord(row, pane);
    if (binding == NULL || binding->control == NULL)
        return;
    CFStringRef key = CreateRowKey(row);
    // The way of storing depends on the kind of control, because a check box and a popup turn
    // their value into a PPD keyword differently. Other kinds are not written to the ticket.
    if (key != NULL) {
        if (row->kind == kPDEControlKindCheckBox)
            PDECustomSetJobTicketWithCheckboxArgument(key, binding->control, binding->option, pane->session);
        else if (row->kind == kPDEControlKindPopupButton)
            PDECustomSetJobTicketWithPopupButtonArgument(key, binding->control, binding->option, pane->session);
        CFRelease(key);
    }
    // The record takes the new value only now. Until this point it held the previous one, which is
    // what OnChangedItem relies on when a dialog is cancelled.
    PDEControlDataUpdateSetting(binding);
    // Comes last, so the update it requests finds the new choice in both the ticket and the
    // record.
    PDECoreUpdateArgument(1, pane->session);
}

/* The group's dialog of the session's Output plug-in context (borrowed), NULL when none. */
static CoreDialog *GroupDialog(PMPrintSession session, UInt32 groupID)
{
    return OutputPluginGetDialogData(OutputPluginGetContextArgument(session), groupID);
}

/* Opens the dialog from the pane; true when it ended with OK. */
static Boolean OpenGroupDialog(CoreDialog *dialog, PMPrintSession session)
{
    // The dialog is modal, so its result can be read as soon as the call returns. Anything but OK
    // counts as a cancel, and the caller then takes the change back.
    CoreDialogOpenArgument(dialog, kCoreDialogOpenNormal, NULL, session);
    return dialog->result == kCoreDialogResultOK;
}

/* The row's key as a new string, NULL without one. */
static CFStringRef CreateRowKey(const PDEControlTableItem *row)
{
    // An empty key is treated like a missing one, so callers have a single NULL test for rows that
    // store nothing. They release any string they get.
    if (row == NULL || row->key == NULL || row->key[0] == '\0')
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, row->key, kCFStringEncodingUTF8);
}

/* The summary label key of a control id, NULL when it has none. */
static const char *SummaryLabelKey(UInt32 controlID)
{
    for (const auto &entry : kSummaryKeyTable)
        if (entry.controlID == controlID)
            return entry.labelKey;
    return NULL;
}

/* Appends the summary lines (print dialog mode) of the group's dialog. */
static void AppendDialogSummary(PMPrintSession session, UInt32 groupID, CFMutableArrayRef titles,
                                CFMutableArrayRef values)
{
    CoreDialog *dialog = GroupDialog(session, groupID);
    // A group without a dialog adds nothing, so the callers need not check first which dialogs the
    // session has.
    if (dialog != NULL)
        CoreDialogGetSummary(dialog, titles, values, kCoreDialogSummaryPrintDialog);
}

/* Shows and selects a window. */
static void RaiseWindow(WindowRef window)
{
    // Shown first, because a window may still be hidden at this point and selecting alone would
    // not make it visible.
    ShowWindow(window);
    SelectWindow(window);
}

/* Brings every open window of the plug-in in front in the fixed order: the detail set, the
 * dialogs, the device information and its version window. */
static void RaiseOpenWindows(PMPrintSession session, Boolean skipDisposing)
{
    OutputPluginContext *context = OutputPluginGetContextArgument(session);
    if (context == NULL)
        return;
    // The windows are collected before any is raised. Each raise puts its window on top, so the
    // last one in the list ends up in front.
    std::vector<WindowRef> windows;
    if (context->detailSet != NULL && context->detailSet->window != NULL)
        windows.push_back(context->detailSet->window);
    for (UInt32 group : kRaiseOrder) {
        CoreDialog *dialog = OutputPluginGetDialogData(context, group);
        if (!CoreDialogIsOpen(dialog))
            continue;
        windows.push_back(dialog->window);
        // The server window is opened from within the authentication dialog's place in the order:
        // it is added right after that dialog, so it lies above it, and is not raised while
        // authentication is closed.
        CoreDialog *server = OutputPluginGetDialogData(context, kOutputGroupServerSet);
        if (group == kOutputGroupAuthentication && CoreDialogIsOpen(server))
            windows.push_back(server->window);
    }
    PDECoreContext *core = PDECoreGetContextArgument(session);
    // The device information comes after all dialogs and its version window after that, so when
    // open they end up above the Output windows.
    if (core != NULL && core->deviceInfo != NULL && PDECoreDeviceInfoIsOpen(core->deviceInfo)) {
        windows.push_back(core->deviceInfo->window);
        if (core->deviceInfo->versionWindow != NULL)
            windows.push_back(core->deviceInfo->versionWindow);
    }
    for (WindowRef window : windows) {
        // The dispose mark is looked at only on request. The activation handler asks for it and
        // the handler for showing does not.
        if (window == NULL || (skipDisposing && GetWRefCon(window) == (SRefCon)kCoreDialogDisposeMarker))
            continue;
        RaiseWindow(window);
    }
}
