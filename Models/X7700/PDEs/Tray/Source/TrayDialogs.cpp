/*
 * TrayDialogs.cpp - the tray-list dialogs and the paper-type dialog, run by the core's modal
 * sub-dialog. Both work on the plug-in's tray option context: the tray list changes the trays'
 * paper at once (the core dialog's snapshot undoes a cancel), the paper-type dialog writes the
 * paper of "Auto" on OK only.
 *
 * The tray list shows trays 1 to n-1 that are enabled (the main pane copies the enabled states
 * of a tray popup before opening), one column per paper property; the printer's trays can be
 * read into it over SNMP. The two variants are rows of TrayListVariant.
 */
#include "TrayDialogs.h"

#include "PDECoreCSTFile.h"
#include "PDECoreMessage.h"
#include "PDECoreUTF8.h"
#include "TrayPlugin.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

// Counts elements only when given a real array; a pointer would give a wrong number without a
// warning. That is why TrayListVariant stores a count beside each table pointer instead of
// applying this macro later.
#define kTrayRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))
// Byte offset of a record inside TrayListData. The tables hold offsets, not addresses, so one
// constant table serves every dialog instance: PDEControlTableGetRecord is given the row and the
// owning dialog each time.
#define kTrayListRecord(field) ((SInt32)offsetof(TrayListData, field))
#define kTrayListSectionKey CFSTR("TrayList")

/* Texts of the strings table. */
#define kTrayHeadingKey CFSTR("InputSlotTitle")
#define kTrayConnectionAlertKey CFSTR("MIB_ConnectionAlert")
#define kTraySettingAlertKey CFSTR("MIB_SettingAlert")

/* The caution alert of the platform's alerts. */
#define kTrayCautionAlert 2

/* ---- control tables ------------------------------------------------------------------------ */

static const PDEControlTableItem kControlTableTrayList1M[] = {
    {kTrayListBrowserID, kTrayListRecord(list), kPDEControlKindDataBrowser, NULL, -1, NULL},
    {kTrayListMediaID, kTrayListRecord(media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {kTrayListReadID, kTrayListRecord(read), kPDEControlKindPushButton, NULL, -1, NULL},
    {kTrayListKeepID, kTrayListRecord(keep), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kTrayListHeadingID, kTrayListRecord(heading), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayListMediaLabelID, kTrayListRecord(mediaLabel), kPDEControlKindStaticText, NULL, -1, NULL},
};

// Rows with a key string stand for a PPD option, and FillFromPPD gives choices only to those; rows
// with NULL are plain controls. The order of the rows need not match the paper tables, because
// RecordOfID looks records up by control id.
static const PDEControlTableItem kControlTableTrayList2M[] = {
    {kTrayListBrowserID, kTrayListRecord(list), kPDEControlKindDataBrowser, NULL, -1, NULL},
    {kTrayListMediaID, kTrayListRecord(media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {kTrayListColorID, kTrayListRecord(colour), kPDEControlKindPopupButton, "QVMediaColor", -1, NULL},
    {kTrayListPunchID, kTrayListRecord(punch), kPDEControlKindCheckBox, "Prepunched", -1, NULL},
    {kTrayListWeightID, kTrayListRecord(weight), kPDEControlKindPopupButton, "QVMediaWeight", -1, NULL},
    {kTrayListReadID, kTrayListRecord(read), kPDEControlKindPushButton, NULL, -1, NULL},
    {kTrayListKeepID, kTrayListRecord(keep), kPDEControlKindCheckBox, NULL, -1, NULL},
    {kTrayListHeadingID, kTrayListRecord(heading), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayListMediaLabelID, kTrayListRecord(mediaLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayListColorLabelID, kTrayListRecord(colourLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kTrayListWeightLabelID, kTrayListRecord(weightLabel), kPDEControlKindStaticText, NULL, -1, NULL},
};
// The row count is also the number of rows handled with dialog->contextTable, so whoever adds a
// row has to change the number here and make sure that the context table still has room for it.
static_assert(kTrayRows(kControlTableTrayList1M) == 6 && kTrayRows(kControlTableTrayList2M) == 11, "rows");

// A table with nothing but the end rule gives the compiled-rule pass no constraint to apply. The
// table must still exist and be closed, since the pass receives no rule count.
static constexpr CSTRule cstDefinitionTrayList1M[] = {kCSTEndRule};
static constexpr CSTRule cstDefinitionTrayList2M[] = {kCSTEndRule};
static constexpr CSTRule cstDefinitionPaperType2M[] = {kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionTrayList1M) && CSTRuleTableIsClosed(cstDefinitionTrayList2M) &&
                  CSTRuleTableIsClosed(cstDefinitionPaperType2M),
              "rule tables end with the end rule");

/* A paper property of a dialog: its control and label, its column (property code). */
typedef struct TrayPaperControl {
    // Key for RecordOfID and FindIn, so it must equal the controlID of a row in the control table
    // that is used together with this paper table.
    UInt32 controlID;
    UInt32 labelID; /* 0: none */
    // Used in two roles with one value: as the property id of the browser column, and as the
    // property argument of the TrUtil calls that read or set a tray's option. A cell request can
    // therefore be passed on without translation.
    OSType code;
} TrayPaperControl;

// Must name only controls that have a row in the 1M control table. With this single entry the
// browser answers for two columns, the name and the media type, and paperCount is 1, which also
// switches off the hiding of missing paper in TrayListOpen.
static const TrayPaperControl kTrayListPaper1M[] = {
    {kTrayListMediaID, kTrayListMediaLabelID, kTrayPropertyType},
};
// The punching entry has label id 0, so HideMissingPaper hides just the check box for it, while
// the three popups lose their separate label too.
static const TrayPaperControl kTrayListPaper2M[] = {
    {kTrayListMediaID, kTrayListMediaLabelID, kTrayPropertyType},
    {kTrayListColorID, kTrayListColorLabelID, kTrayPropertyColor},
    {kTrayListPunchID, 0, kTrayPropertyPunch},
    {kTrayListWeightID, kTrayListWeightLabelID, kTrayPropertyWeight},
};

// Everything in which the two tray lists differ. The shared functions get it through
// dialog->variant, so a new kind of list needs a new row here and a create function, not new
// branches in the operations.
typedef struct TrayListVariant {
    const PDEControlTableItem *controls;
    SInt32 rows;
    const CSTRule *rules;
    const SetupPPDKeyItem *mainKeys;
    // Held by address and dereferenced at each use, so the count is read when a pass runs and not
    // copied while this table is being initialised.
    const SInt32 *mainKeyCount;
    const TrayPaperControl *paper;
    // A value above 1 also tells TrayListOpen to hide the paper properties that the PPD lacks.
    SInt32 paperCount;
    Boolean trayPass; /* 1M: the rule file's rules and the tray variant */
} TrayListVariant;

static const TrayListVariant kTrayList1M = {
    kControlTableTrayList1M, kTrayRows(kControlTableTrayList1M), cstDefinitionTrayList1M,
    kSetupPPDKeyTableTrayMain1M, &iCountSetupPPDKeyTableTrayMain1M, kTrayListPaper1M, kTrayRows(kTrayListPaper1M),
    true,
};
static const TrayListVariant kTrayList2M = {
    kControlTableTrayList2M, kTrayRows(kControlTableTrayList2M), cstDefinitionTrayList2M,
    kSetupPPDKeyTableTrayMain2M, &iCountSetupPPDKeyTableTrayMain2M, kTrayListPaper2M, kTrayRows(kTrayListPaper2M),
    false,
};

// Both kinds arrive in TrayListBrowserEvent, which tells them apart by event kind. The number of
// entries is written as a literal 2 where the handler is installed, so a third entry needs a
// change there as well.
static const EventTypeSpec kTrayListBrowserEvents[] = {
    {kPDEControlEventClass, kPDEControlEventBrowserItemData},
    {kPDEControlEventClass, kPDEControlEventBrowserNotification}};

static OSStatus TrayListCreate(const TrayListVariant *variant, void **data, PMPrintSession session);
static OSStatus TrayListDeleteData(void *data);
static OSStatus TrayListOpen(void *data, WindowRef window, SInt32 openMode);
static OSStatus TrayListClose(void *data, WindowRef window);
static OSStatus TrayListUpdate(void *data, WindowRef window);
static OSStatus TrayListOnOK(void *data, WindowRef window);
static void TrayListOnReset(void *data, WindowRef window);
static OSStatus TrayListSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus TrayListLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus TrayListOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                      UInt32 reserved);
static OSStatus TrayListBrowserEvent(EventHandlerCallRef next, EventRef event, void *userData);
static void TrayListSelectionChanged(TrayListData *dialog);
static void TrayListReadFromPrinter(TrayListData *dialog);
static void TrayListProbe(TrayListData *dialog);
static void TrayListAddItems(TrayListData *dialog);
static Boolean IsListedTray(const TrayListData *dialog, SInt32 tray);
static ControlRef FindIn(WindowRef window, UInt32 id);
static void FillFromPPD(const PDEControlTableItem *table, SInt32 rows, void *owner, WindowRef window,
                        PMPrintSession session);
static void ShowTrayPaper(const TrayOptionContext *trays, SInt32 tray, const TrayPaperControl *paper, SInt32 count,
                          void *owner, const PDEControlTableItem *table, SInt32 rows);
static Boolean HideMissingPaper(const TrayPaperControl *paper, const PDEControlTableItem *table, SInt32 rows,
                                void *owner, WindowRef window);
static PDEControlData *RecordOfID(const PDEControlTableItem *table, SInt32 rows, void *owner, UInt32 id);
static CFStringRef CopyLocalizedText(CFStringRef key);
static void ShowCautionAlert(CFStringRef key, PMPrintSession session);
static TrayOptionContext *TrayContextOf(PMPrintSession session);

/* ---- tray list: operations ----------------------------------------------------------------- */

static OSStatus TrayList1MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return TrayListCreate(&kTrayList1M, data, session);
}
static OSStatus TrayList2MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    return TrayListCreate(&kTrayList2M, data, session);
}

// The slots are positional. Compared with the paper-type dialog's table, the title and summary
// slots are NULL here, and Save and Load are real operations because the tray list edits the
// shared context directly.
static const CoreDialogVTable kTrayList1MDlgVTable = {
    TrayList1MDlgCreateDataArgument, TrayListDeleteData, TrayListOpen,     TrayListClose, TrayListUpdate,
    TrayListOnOK,                    TrayListOnReset,    NULL,             TrayListSaveData, TrayListLoadData,
    NULL,                            NULL,               NULL};
static const CoreDialogVTable kTrayList2MDlgVTable = {
    TrayList2MDlgCreateDataArgument, TrayListDeleteData, TrayListOpen,     TrayListClose, TrayListUpdate,
    TrayListOnOK,                    TrayListOnReset,    NULL,             TrayListSaveData, TrayListLoadData,
    NULL,                            NULL,               NULL};

/* TrayList1MDlgQueryInterface() - the 1M tray list's operations (static). */
const CoreDialogVTable *TrayList1MDlgQueryInterface(void)
{
    return &kTrayList1MDlgVTable;
}

/* TrayList2MDlgQueryInterface() - the 2M tray list's operations (static). */
const CoreDialogVTable *TrayList2MDlgQueryInterface(void)
{
    return &kTrayList2MDlgVTable;
}

/* bTrayList1MDlgEntry() - whether key is the key of a row of the 1M tray list's table. */
Boolean bTrayList1MDlgEntry(const char *key)
{
    // The comparison is exact and case-sensitive, and rows without a key are passed over. As the
    // 1M table stands, "MediaType" gives true while "QVMediaColor", which only the 2M table has,
    // gives false.
    if (key == NULL)
        return false;
    for (const PDEControlTableItem &row : kControlTableTrayList1M)
        if (row.key != NULL && strcmp(row.key, key) == 0)
            return true;
    return false;
}

/* TrayListCreate() - the records from the PPD and the "TrayList" dictionary. 0, -108. */
static OSStatus TrayListCreate(const TrayListVariant *variant, void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    // Zeroed memory is part of the contract: TrayListOpen creates the handler UPP only while it is
    // NULL, and TrayListClose tests the control, context and handler fields. The pointer is stored
    // before the check, so the caller sees NULL in *data when the allocation fails.
    TrayListData *dialog = (TrayListData *)calloc(1, sizeof(TrayListData));
    *data = dialog;
    if (dialog == NULL)
        return memFullErr;
    dialog->variant = variant;
    dialog->session = session;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    // The section is borrowed from this dictionary, not copied, so the dictionary may be released
    // only after PDEControlTableInitialize has used the section. The release is guarded because
    // CFRelease does not accept NULL.
    CFDictionaryRef bundle = MyPListCreateCustomInfoDictionary(NULL, kTrayBundleName);
    CFDictionaryRef section =
        (CFDictionaryRef)CFDictionaryGetValueWithType(bundle, kTrayListSectionKey, kCFUtilTypeDictionary);
    PDEControlTableInitialize(variant->controls, variant->rows, dialog, ppd, section);
    // Runs after the initialisation, which connects the records with the PPD and the section;
    // before that a record would have no option from which to take a default.
    for (SInt32 i = 0; i < variant->rows; i++)
        PDEControlDataSetDefaultSetting(PDEControlTableGetRecord(&variant->controls[i], dialog));
    if (bundle != NULL)
        CFRelease(bundle);
    return noErr;
}

/* TrayListDeleteData() - the records and the browser handlers. 0. */
static OSStatus TrayListDeleteData(void *data)
{
    TrayListData *dialog = (TrayListData *)data;
    if (dialog == NULL)
        return noErr;
    // Closing comes first because the installed handlers carry the dialog as their user data;
    // freeing the memory before they are removed would leave them with a dangling pointer. After
    // an earlier close the browser handler is already NULL and is not removed twice.
    TrayListClose(dialog, dialog->window);
    PDEControlTableFinalize(dialog->variant->controls, dialog->variant->rows, dialog);
    // The UPP outlives a single opening: TrayListOpen creates it once and reuses it, TrayListClose
    // removes only the handler, and the UPP goes here, once no handler refers to it any more.
    if (dialog->browserUPP != NULL)
        DisposeEventHandlerUPP(dialog->browserUPP);
    free(dialog);
    return noErr;
}

/*
 * TrayListOpen() - binds the controls, lists the enabled trays 1 to n-1 with tray 1 selected,
 * probes the trays' status behind the wait window (the first connection failure stops it and
 * forbids reading), shows the keep-list flag, hides the paper a PPD lacks (2M) and updates.
 */
static OSStatus TrayListOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    TrayListData *dialog = (TrayListData *)data;
    if (dialog == NULL || window == NULL)
        return noErr;
    const TrayListVariant *variant = dialog->variant;
    dialog->window = window;
    // Fetched again at each opening. It may be NULL; then IsListedTray is false for every tray,
    // the list stays empty and reading from the printer stays forbidden.
    dialog->trays = TrayContextOf(dialog->session);
    // Forces the next TrayListUpdate to copy the control table again, so that the constraint
    // passes work with the records as bound in this opening.
    dialog->cstInit = false;
    dialog->accepted = false;
    // Comes before the records are bound to their controls, which is why FillFromPPD finds the
    // controls by id in the window. The choices must be in the menus before a tray's value can be
    // shown in them.
    FillFromPPD(variant->controls, variant->rows, dialog, window, dialog->session);
    PDEControlTableOpen(variant->controls, variant->rows, dialog, window, kTraySignature, TrayListOnChangedItem,
                        variant->mainKeys, *variant->mainKeyCount);

    ControlRef browser = dialog->list.control;
    if (browser != NULL) {
        // The handler is installed before the callbacks are set and the items are added, so that
        // the browser's first requests for cell text already find someone to answer them.
        if (dialog->browserUPP == NULL)
            dialog->browserUPP = NewEventHandlerUPP(TrayListBrowserEvent);
        InstallControlEventHandler(browser, dialog->browserUPP, 2, kTrayListBrowserEvents, dialog,
                                   &dialog->browserHandler);
        // The two callbacks turn the browser's direct calls into events sent to the control. The
        // text and selection logic is therefore in TrayListBrowserEvent and not in these
        // callbacks.
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(DBSendItemDataEventCallback);
        callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(DBSendNotificationEventCallback);
        SetDataBrowserCallbacks(browser, &callbacks);
        TrayListAddItems(dialog);
        // The name column is made the disclosure column, with expandable rows switched off because
        // the list is flat.
        SetDataBrowserListViewDisclosureColumn(browser, kTrayPropertyName, false);
    }
    // Sets readAllowed, which the TrayListUpdate at the end of this function needs in order to
    // grey the read button. It can take a while, since the printer is asked tray by tray.
    TrayListProbe(dialog);
    if (dialog->trays != NULL) {
        dialog->keep.value = dialog->trays->saveFlag ? 1 : 0;
        PDEControlDataUpdateControl(&dialog->keep);
    }
    // A column has no hidden state of its own here, so it is given width 0 when its control is
    // hidden. The 1M list is left out and keeps its single media-type column in any case.
    if (variant->paperCount > 1)
        for (SInt32 i = 0; i < variant->paperCount; i++)
            if (HideMissingPaper(&variant->paper[i], variant->controls, variant->rows, dialog, window) && browser != NULL)
                SetDataBrowserTableViewNamedColumnWidth(browser, variant->paper[i].code, 0);
    // 0 means that no tray is selected. Clearing it first lets the code below find out whether the
    // selection call has already set the tray through a notification.
    dialog->selectedTray = 0;
    if (browser != NULL) {
        DataBrowserItemID first = 1;
        SetDataBrowserSelectedItems(browser, 1, &first, kDataBrowserItemsAssign);
    }
    // Fallback for when no notification has set the tray, for example without a browser control.
    // If tray 1 is not enabled the value stays 0, and then the paper controls change nothing until
    // the user selects a listed tray.
    if (dialog->selectedTray == 0 && IsListedTray(dialog, 1)) {
        dialog->selectedTray = 1;
        TrayListSelectionChanged(dialog);
    }
    TrayListUpdate(dialog, window);
    return noErr;
}

/* TrayListClose() - the keep-list box becomes the save flag; handlers removed. 0. */
static OSStatus TrayListClose(void *data, WindowRef window)
{
    (void)window;
    TrayListData *dialog = (TrayListData *)data;
    if (dialog == NULL)
        return noErr;
    // The box is read only here: TrayListOnChangedItem stores nothing for it. This happens on
    // every close, whether or not OK was chosen, and it needs the control, so it has to run while
    // the window still exists.
    if (dialog->keep.control != NULL && dialog->trays != NULL)
        dialog->trays->saveFlag = GetControl32BitValue(dialog->keep.control) == 1;
    if (dialog->browserHandler != NULL)
        RemoveEventHandler(dialog->browserHandler);
    dialog->browserHandler = NULL;
    for (SInt32 i = 0; i < dialog->variant->rows; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&dialog->variant->controls[i], dialog));
    // Marks the dialog as closed; TrayListDeleteData passes this field on to a further call of
    // this function, which does not use its window argument.
    dialog->window = NULL;
    return noErr;
}

/*
 * TrayListUpdate() - the dialog's (empty) compiled rules; for 1M with a rule store the rule
 * file's rules on the print dialog's window and the tray variant on the dialog's; the read
 * button greyed while reading is not allowed. 0.
 */
static OSStatus TrayListUpdate(void *data, WindowRef window)
{
    TrayListData *dialog = (TrayListData *)data;
    if (dialog == NULL || window == NULL)
        return noErr;
    const TrayListVariant *variant = dialog->variant;
    // The copy is made once per opening and then reused by all passes; TrayListOpen clears the
    // flag.
    if (!dialog->cstInit) {
        PDEControlTableMakeContextCopy(variant->controls, variant->rows, dialog, dialog->contextTable);
        dialog->cstInit = true;
    }
    UpdateUIConstraintsSOLIDArgument(dialog->contextTable, variant->rows, variant->rules, variant->mainKeys,
                                     *variant->mainKeyCount, window, dialog->session, false);
    // The two passes differ in the window they get: the first works with the print dialog's root
    // window, the second with this dialog's own. The second also receives the dialog itself.
    // Without a rule store both are skipped, and for 2M they never run.
    if (variant->trayPass && PDECoreGetCSTHelpTablePtrArgument(dialog->session) != NULL) {
        UpdateUIConstraintsPLISTArgument(dialog->contextTable, variant->rows, variant->mainKeys,
                                         *variant->mainKeyCount, PDECoreGetRootWindowArgument(dialog->session),
                                         dialog->session, false);
        oTrayCstUpdateUIConstraintsArgument(dialog->contextTable, variant->rows, variant->mainKeys,
                                            *variant->mainKeyCount, dialog, window, dialog->session, false);
    }
    // Must stay the last step, so that no constraint pass can undo the greying. The button is only
    // ever disabled here; once a connection failure has cleared readAllowed, it is set again only
    // by the probe of a new opening.
    if (!dialog->readAllowed && dialog->read.control != NULL)
        DisableControl(dialog->read.control);
    return noErr;
}

/* TrayListOnOK() - accepted. 0. */
static OSStatus TrayListOnOK(void *data, WindowRef window)
{
    (void)window;
    TrayListData *dialog = (TrayListData *)data;
    // No tray is written at this point, because TrayListOnChangedItem has already put each choice
    // into the tray context.
    if (dialog != NULL)
        dialog->accepted = true;
    return noErr;
}

/* TrayListOnReset() - trays 1 to n-1 back to the PPD defaults, the save flag to its default. */
static void TrayListOnReset(void *data, WindowRef window)
{
    TrayListData *dialog = (TrayListData *)data;
    if (dialog == NULL || dialog->trays == NULL)
        return;
    // Remembered before the redraw, since the browser's notifications may change selectedTray
    // while the rows are being refreshed.
    SInt32 anchor = dialog->selectedTray;
    // The reset returns the default of the save flag. It is shown in the box, and TrayListClose
    // later takes the flag back from the box.
    dialog->keep.value = TrUtilResetContext(dialog->trays, true) ? 1 : 0;
    PDEControlDataUpdateControl(&dialog->keep);
    if (dialog->list.control != NULL) {
        // No container and a count of 0 with a NULL list address all top-level items, so every row
        // and column is redrawn.
        UpdateDataBrowserItems(dialog->list.control, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty,
                               kDataBrowserNoItem);
        DataBrowserItemID item = (DataBrowserItemID)anchor;
        if (anchor > 0)
            SetDataBrowserSelectedItems(dialog->list.control, 1, &item, kDataBrowserItemsAssign);
    }
    // Called directly because selecting the tray that is already selected need not produce a
    // change notification, while the paper controls still show the values from before the reset.
    TrayListSelectionChanged(dialog);
    TrayListUpdate(dialog, window);
}

/* TrayListSaveData(), TrayListLoadData() - the tray option context by mode. 0. */
static OSStatus TrayListSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    TrayListData *dialog = (TrayListData *)data;
    // Taken from the session and not from dialog->trays, which is filled only by TrayListOpen.
    // Saving therefore also works for a dialog that has never been opened. An empty context writes
    // nothing.
    TrayOptionContext *trays = dialog != NULL ? TrayContextOf(dialog->session) : NULL;
    if (trays != NULL && trays->trayCount > 0)
        TrUtilSaveContext(trays, dictionary, saveMode);
    return noErr;
}

static OSStatus TrayListLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    TrayListData *dialog = (TrayListData *)data;
    TrayOptionContext *trays = dialog != NULL ? TrayContextOf(dialog->session) : NULL;
    // Changes only the context. Open controls and rows are not refreshed here; the values appear
    // when the dialog is opened or a tray is selected.
    if (trays != NULL && trays->trayCount > 0)
        TrUtilLoadContext(trays, dictionary, saveMode);
    return noErr;
}

/*
 * TrayListOnChangedItem() - a paper control sets the selected tray's value and redraws its
 * row; the read button reads the trays from the printer; then Update.
 */
static OSStatus TrayListOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                      UInt32 reserved)
{
    (void)event, (void)reserved;
    TrayListData *dialog = (TrayListData *)refcon;
    if (dialog == NULL || record == NULL)
        return noErr;
    const TrayListVariant *variant = dialog->variant;
    // Records are identified by address, since each control has exactly one record inside the
    // dialog. The keep-list box matches neither this test nor a paper entry, so a click on it
    // leads only to the update at the end.
    if (record == &dialog->read) {
        TrayListReadFromPrinter(dialog);
    } else {
        for (SInt32 i = 0; i < variant->paperCount; i++) {
            // Skips entries that belong to another control. It also drops a change made while no
            // listed tray is selected, so nothing is ever written to tray 0, the "Auto" entry,
            // from this list.
            if (RecordOfID(variant->controls, variant->rows, dialog, variant->paper[i].controlID) != record ||
                record->control == NULL || !IsListedTray(dialog, dialog->selectedTray))
                continue;
            // The record must take over the control's state first, because the index below is
            // computed from record->value.
            PDEControlDataUpdateSetting(record);
            // Menu items count from 1 and PPD choices from 0, so the third popup item has value 3
            // and gives index 2. A check box has its own numbering: off is choice 0, on is choice
            // 1.
            CFStringRef key = record->kind == kPDEControlKindCheckBox
                                  ? PPDUIOptionIndexToKey(record->option, record->value != 0 ? 1 : 0)
                                  : PPDUIOptionIndexToKey(record->option, record->value - 1);
            TrUtilSetTrayOption(dialog->trays, dialog->selectedTray, variant->paper[i].code, key);
            DataBrowserItemID item = (DataBrowserItemID)dialog->selectedTray;
            // Only one cell changes, so the redraw is limited to the selected row and to the
            // column of this property.
            if (dialog->list.control != NULL)
                UpdateDataBrowserItems(dialog->list.control, kDataBrowserNoItem, 1, &item, kDataBrowserItemNoProperty,
                                       variant->paper[i].code);
        }
    }
    TrayListUpdate(dialog, window);
    return noErr;
}

/* ---- tray list: the browser ---------------------------------------------------------------- */

/*
 * TrayListBrowserEvent() - item data: the tray's text of the column's property (set requests
 * ignored, other properties -4979), answered in 'ansr'; notifications: a selected item becomes
 * the selected tray, a changed selection shows its paper.
 */
static OSStatus TrayListBrowserEvent(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    TrayListData *dialog = (TrayListData *)userData;
    if (dialog == NULL)
        return noErr;
    if (GetEventKind(event) == kPDEControlEventBrowserItemData) {
        const DBSendItemData *block = NULL;
        if (GetEventParameter(event, kEventParamDirectObject, typeVoidPtr, NULL, sizeof block, NULL, &block) != noErr ||
            block == NULL)
            return noErr;
        OSStatus answer = noErr;
        if (!block->setValue) {
            // Only the name column and the variant's paper columns have text. The browser also
            // asks for properties of its own, such as whether an item is active; the "not
            // supported" answer makes it use its default for those.
            Boolean column = block->property == kTrayPropertyName;
            for (SInt32 i = 0; i < dialog->variant->paperCount; i++)
                column = column || block->property == dialog->variant->paper[i].code;
            if (!column) {
                answer = errDataBrowserPropertyNotSupported;
            } else {
                // The item id is the tray number and the property is the option code, so both go
                // straight through. The text is owned here and released after it has been set;
                // without a text the cell stays empty and the answer is still noErr.
                CFStringRef text = TrUtilCopyOptionAlias(dialog->trays, (SInt32)block->item, block->property);
                if (text != NULL) {
                    SetDataBrowserItemDataText(block->itemData, text);
                    CFRelease(text);
                }
            }
        }
        // Two results are kept apart: the answer parameter carries the status for the browser,
        // while the return value noErr tells the event system that the event has been handled.
        SetEventParameter(event, kPDEControlEventParamAnswer, typeOSStatus, sizeof answer, &answer);
        return noErr;
    }
    const DBSendNotificationData *block = NULL;
    if (GetEventParameter(event, kEventParamDirectObject, typeVoidPtr, NULL, sizeof block, NULL, &block) != noErr ||
        block == NULL)
        return noErr;
    if (block->message == kDataBrowserItemSelected) {
        // An item that is not an enabled tray is taken out of the selection again, and
        // selectedTray keeps its earlier value.
        if (IsListedTray(dialog, (SInt32)block->item))
            dialog->selectedTray = (SInt32)block->item;
        else
            SetDataBrowserSelectedItems(block->browser, 1, &block->item, kDataBrowserItemsRemove);
    } else if (block->message == kDataBrowserSelectionSetChanged) {
        // Both ends start at 0, so an empty selection, such as after a click below the last row,
        // is seen as tray 0 and fails the test that follows.
        DataBrowserItemID first = 0, last = 0;
        GetDataBrowserSelectionAnchor(block->browser, &first, &last);
        if (!IsListedTray(dialog, (SInt32)first)) {
            // Puts the previous tray back, so that the list does not lose its selection once a
            // tray has been chosen. Nothing else is refreshed, because the selected tray has not
            // changed.
            DataBrowserItemID again = (DataBrowserItemID)dialog->selectedTray;
            if (IsListedTray(dialog, dialog->selectedTray))
                SetDataBrowserSelectedItems(block->browser, 1, &again, kDataBrowserItemsAssign);
            return noErr;
        }
        dialog->selectedTray = (SInt32)first;
        TrayListSelectionChanged(dialog);
        TrayListUpdate(dialog, dialog->window);
    }
    return noErr;
}

/* The heading names the selected tray; the paper controls show its values. */
static void TrayListSelectionChanged(TrayListData *dialog)
{
    // Guards all callers at once: with no listed tray selected, the heading and the paper controls
    // keep what they show.
    if (!IsListedTray(dialog, dialog->selectedTray))
        return;
    CFStringRef tray = TrUtilCopyOptionAlias(dialog->trays, dialog->selectedTray, kTrayPropertyName);
    std::string text;
    // The name goes through UTF-8 because the message function takes its inserts as std::string.
    // If the conversion or the heading control is missing, only the heading is skipped; the paper
    // values below are still shown.
    if (tray != NULL && PDECoreGetUTF8String(tray, text) && dialog->heading.control != NULL) {
        CFStringRef heading = PDECoreCreateMessage(kTrayStringsTable, kTrayHeadingKey, {text});
        if (heading != NULL) {
            SetStaticTextCFString(dialog->heading.control, heading, true);
            CFRelease(heading);
        }
    }
    if (tray != NULL)
        CFRelease(tray);
    ShowTrayPaper(dialog->trays, dialog->selectedTray, dialog->variant->paper, dialog->variant->paperCount, dialog,
                  dialog->variant->controls, dialog->variant->rows);
}

/* Removes every item and adds one per listed tray. */
static void TrayListAddItems(TrayListData *dialog)
{
    ControlRef browser = dialog->list.control;
    RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty);
    std::vector<DataBrowserItemID> items;
    // The tray number itself serves as the item id, so no mapping has to be kept. Id 0 means "no
    // item" to the browser, which fits with tray 0 not being listed. With trayCount 4 and tray 2
    // disabled, items 1 and 3 are added.
    for (SInt32 tray = 1; dialog->trays != NULL && tray < dialog->trays->trayCount; tray++)
        if (IsListedTray(dialog, tray))
            items.push_back((DataBrowserItemID)tray);
    if (!items.empty())
        AddDataBrowserItems(browser, kDataBrowserNoItem, items.size(), items.data(), kDataBrowserItemNoProperty);
}

/* ---- tray list: the printer ---------------------------------------------------------------- */

/* Whether a tray answer means the printer cannot be reached: no answer, another exchange
 * failure, or nothing readable after the address was lost. */
static Boolean IsConnectionFailure(OSStatus status, PMPrintSession session)
{
    // These two results are failures of the exchange itself and need no further test.
    if (status == kPDECoreSNMPNoAnswer || status == kPDECoreSNMPFailure)
        return true;
    PDECoreContext *core = PDECoreGetContextArgument(session);
    // Having read nothing is not proof of a lost connection, as a reachable printer may simply
    // have no usable value for a tray. It counts as one only when the core context no longer holds
    // a printer address.
    return status == kTrayNothingRead && core != NULL && core->printerAddress == NULL;
}

/*
 * TrayListProbe() - behind the wait window, the status of trays 1 to n-1 until the first
 * connection failure, which forbids reading; without one, reading is allowed when the printer
 * is the PPD's model.
 */
static void TrayListProbe(TrayListData *dialog)
{
    // Set before anything can return, so without a tray context the read button ends up greyed.
    dialog->readAllowed = false;
    if (dialog->trays == NULL)
        return;
    WindowRef wait = WaitMessageStart(dialog->window);
    Boolean failed = false;
    // The failure flag is part of the loop condition because each further request to an
    // unreachable printer could cost another wait. With trayCount 5 and no answer from tray 2,
    // trays 3 and 4 are not asked. Disabled trays are probed as well.
    for (SInt32 tray = 1; tray < dialog->trays->trayCount && !failed; tray++) {
        SInt32 status = 0;
        OSStatus result = TrUtilGetTrayMIBStatusArgument(dialog->trays, tray, &status, dialog->session);
        // Only the result of the exchange matters; the status value read is not used. Any other
        // error leaves the loop running and does not forbid reading.
        failed = result == kPDECoreSNMPNoAnswer || result == kPDECoreSNMPFailure;
    }
    // The model is checked only after the trays were asked without a connection failure. A printer
    // that answers but is not the PPD's model therefore also leaves readAllowed false.
    if (!failed)
        dialog->readAllowed = PDECoreCheckMibPrinterModel(PDECoreGetContextArgument(dialog->session));
    WaitMessageEnd(wait);
}

/*
 * TrayListReadFromPrinter() - behind the wait window, each listed tray's paper from the
 * printer: a connection failure shows "MIB_ConnectionAlert", forbids reading and stops; other
 * failures give one "MIB_SettingAlert" after the last tray. Then the rows are redrawn.
 */
static void TrayListReadFromPrinter(TrayListData *dialog)
{
    if (dialog->trays == NULL)
        return;
    WindowRef wait = WaitMessageStart(dialog->window);
    Boolean anyFailed = false;
    for (SInt32 tray = 1; tray < dialog->trays->trayCount; tray++) {
        // Trays outside the list are neither asked nor changed, so the printer's paper never
        // reaches a tray that the user cannot see here.
        if (!dialog->trays->trays[tray].enabled)
            continue;
        OSStatus result = TrUtilGetTrayMIBOptionArgument(dialog->trays, tray, dialog->session);
        if (IsConnectionFailure(result, dialog->session)) {
            // The wait window is closed before the alert appears, so that the two are not on the
            // screen together; this path returns early and so has to close it itself. The button
            // turns grey in the TrayListUpdate that TrayListOnChangedItem runs afterwards.
            WaitMessageEnd(wait);
            dialog->readAllowed = false;
            ShowCautionAlert(kTrayConnectionAlertKey, dialog->session);
            return;
        }
        // Failures of single trays are only remembered, so the remaining trays are still read and
        // the user sees one alert instead of one per tray.
        anyFailed = anyFailed || result != noErr;
    }
    WaitMessageEnd(wait);
    if (anyFailed)
        ShowCautionAlert(kTraySettingAlertKey, dialog->session);
    if (dialog->list.control != NULL) {
        UpdateDataBrowserItems(dialog->list.control, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty,
                               kDataBrowserNoItem);
        // The selection is assigned again after the redraw, provided that the tray is still
        // listed.
        DataBrowserItemID item = (DataBrowserItemID)dialog->selectedTray;
        if (IsListedTray(dialog, dialog->selectedTray))
            SetDataBrowserSelectedItems(dialog->list.control, 1, &item, kDataBrowserItemsAssign);
    }
    // Brings the newly read values of the selected tray into the paper controls, which the redraw
    // of the browser does not touch.
    TrayListSelectionChanged(dialog);
}

/* ---- paper-type dialog ----------------------------------------------------------------------- */

/* The data of the paper-type dialog. */
typedef struct PaperTypeData {
    PMPrintSession session;
    Boolean accepted;
    Boolean cstInit;
    // Receives the copy of the control table for the constraint pass, so kTrayDialogMaxRows must
    // not be smaller than the number of rows in this dialog's table.
    PDEControlTableItem contextTable[kTrayDialogMaxRows];
    // The records lie inside the structure and are reached through the offsets in the table. They
    // hold the user's choices until OK; the tray context is not kept here but fetched from the
    // session when needed.
    PDEControlData media, colour, punch, weight;
    PDEControlData heading, mediaLabel, colourLabel, weightLabel;
} PaperTypeData;

#define kPaperTypeRecord(field) ((SInt32)offsetof(PaperTypeData, field))
static const PDEControlTableItem kControlTablePaperType2M[] = {
    {kPaperTypeMediaID, kPaperTypeRecord(media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {kPaperTypeColorID, kPaperTypeRecord(colour), kPDEControlKindPopupButton, "QVMediaColor", -1, NULL},
    {kPaperTypePunchID, kPaperTypeRecord(punch), kPDEControlKindCheckBox, "Prepunched", -1, NULL},
    {kPaperTypeWeightID, kPaperTypeRecord(weight), kPDEControlKindPopupButton, "QVMediaWeight", -1, NULL},
    {kPaperTypeHeadingID, kPaperTypeRecord(heading), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPaperTypeMediaLabelID, kPaperTypeRecord(mediaLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPaperTypeColorLabelID, kPaperTypeRecord(colourLabel), kPDEControlKindStaticText, NULL, -1, NULL},
    {kPaperTypeWeightLabelID, kPaperTypeRecord(weightLabel), kPDEControlKindStaticText, NULL, -1, NULL},
};
#define kPaperTypeRows kTrayRows(kControlTablePaperType2M)
static_assert(kPaperTypeRows == 8, "rows");

// Has the same shape as the tray list's paper tables, so ShowTrayPaper, HideMissingPaper and
// RecordOfID work for both dialogs; only the control ids differ.
static const TrayPaperControl kPaperTypePaper[] = {
    {kPaperTypeMediaID, kPaperTypeMediaLabelID, kTrayPropertyType},
    {kPaperTypeColorID, kPaperTypeColorLabelID, kTrayPropertyColor},
    {kPaperTypePunchID, 0, kTrayPropertyPunch},
    {kPaperTypeWeightID, kPaperTypeWeightLabelID, kTrayPropertyWeight},
};

// Declared ahead because the change handler inside PaperType2MDlgOpen calls it.
static OSStatus PaperType2MDlgUpdate(void *data, WindowRef window);

/* PaperType2MDlgCreateDataArgument() - the records. 0, -108. */
static OSStatus PaperType2MDlgCreateDataArgument(void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    PaperTypeData *dialog = (PaperTypeData *)calloc(1, sizeof(PaperTypeData));
    *data = dialog;
    if (dialog == NULL)
        return memFullErr;
    dialog->session = session;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    // Reads the same "TrayList" section as the tray lists. As there, the section belongs to this
    // dictionary, which is released only after the table has been initialised.
    CFDictionaryRef bundle = MyPListCreateCustomInfoDictionary(NULL, kTrayBundleName);
    CFDictionaryRef section =
        (CFDictionaryRef)CFDictionaryGetValueWithType(bundle, kTrayListSectionKey, kCFUtilTypeDictionary);
    PDEControlTableInitialize(kControlTablePaperType2M, kPaperTypeRows, dialog, ppd, section);
    for (const PDEControlTableItem &row : kControlTablePaperType2M)
        PDEControlDataSetDefaultSetting(PDEControlTableGetRecord(&row, dialog));
    if (bundle != NULL)
        CFRelease(bundle);
    return noErr;
}

/* PaperType2MDlgDeleteData() - the records. 0. */
static OSStatus PaperType2MDlgDeleteData(void *data)
{
    PaperTypeData *dialog = (PaperTypeData *)data;
    if (dialog == NULL)
        return noErr;
    // The records are part of the block freed next, so whatever they own has to be released first.
    PDEControlTableFinalize(kControlTablePaperType2M, kPaperTypeRows, dialog);
    free(dialog);
    return noErr;
}

/* PaperType2MDlgOpen() - binds the controls, shows the paper of "Auto", hides what the PPD
 * lacks, updates. 0. */
static OSStatus PaperType2MDlgOpen(void *data, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    PaperTypeData *dialog = (PaperTypeData *)data;
    if (dialog == NULL || window == NULL)
        return noErr;
    dialog->cstInit = false;
    dialog->accepted = false;
    FillFromPPD(kControlTablePaperType2M, kPaperTypeRows, dialog, window, dialog->session);
    // The handler ignores which control changed and only runs the constraint update. Choices stay
    // in the controls until PaperType2MDlgOnOK collects them, so a cancelled dialog leaves the
    // tray context untouched.
    PDEControlTableOpen(kControlTablePaperType2M, kPaperTypeRows, dialog, window, kTraySignature,
                        [](void *refcon, WindowRef w, PDEControlData *, EventRef, UInt32) -> OSStatus {
                            return PaperType2MDlgUpdate(refcon, w);
                        },
                        kSetupPPDKeyTableTrayMain2M, iCountSetupPPDKeyTableTrayMain2M);
    // Index 0 of the tray context is the "Auto" entry, the one that the tray lists leave out. The
    // choices must already be in the menus, which FillFromPPD has done above.
    ShowTrayPaper(TrayContextOf(dialog->session), 0, kPaperTypePaper, kTrayRows(kPaperTypePaper), dialog,
                  kControlTablePaperType2M, kPaperTypeRows);
    for (const TrayPaperControl &paper : kPaperTypePaper)
        HideMissingPaper(&paper, kControlTablePaperType2M, kPaperTypeRows, dialog, window);
    // Brings all records to the screen in one go, including those that HideMissingPaper has just
    // marked as disabled.
    for (const PDEControlTableItem &row : kControlTablePaperType2M)
        PDEControlDataUpdateControl(PDEControlTableGetRecord(&row, dialog));
    PaperType2MDlgUpdate(dialog, window);
    return noErr;
}

/* PaperType2MDlgClose() - handlers removed. 0. */
static OSStatus PaperType2MDlgClose(void *data, WindowRef window)
{
    (void)window;
    PaperTypeData *dialog = (PaperTypeData *)data;
    if (dialog != NULL)
        for (const PDEControlTableItem &row : kControlTablePaperType2M)
            PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&row, dialog));
    return noErr;
}

/* PaperType2MDlgUpdate() - the dialog's (empty) compiled rules with the 2M pane's keys. 0. */
static OSStatus PaperType2MDlgUpdate(void *data, WindowRef window)
{
    PaperTypeData *dialog = (PaperTypeData *)data;
    if (dialog == NULL || window == NULL)
        return noErr;
    if (!dialog->cstInit) {
        PDEControlTableMakeContextCopy(kControlTablePaperType2M, kPaperTypeRows, dialog, dialog->contextTable);
        dialog->cstInit = true;
    }
    // The rule table holds only its end rule, so no constraint of this dialog's own is applied.
    // The key table is that of the 2M main pane.
    UpdateUIConstraintsSOLIDArgument(dialog->contextTable, kPaperTypeRows, cstDefinitionPaperType2M,
                                     kSetupPPDKeyTableTrayMain2M, iCountSetupPPDKeyTableTrayMain2M, window,
                                     dialog->session, false);
    return noErr;
}

/* PaperType2MDlgOnOK() - the chosen paper becomes the paper of "Auto". 0. */
static OSStatus PaperType2MDlgOnOK(void *data, WindowRef window)
{
    (void)window;
    PaperTypeData *dialog = (PaperTypeData *)data;
    TrayOptionContext *trays = dialog != NULL ? TrayContextOf(dialog->session) : NULL;
    if (dialog == NULL)
        return noErr;
    // The records have not followed the user's changes, so all controls are read back here before
    // any value is used.
    PDEControlTableUpdateSettings(kControlTablePaperType2M, kPaperTypeRows, dialog);
    for (const TrayPaperControl &paper : kPaperTypePaper) {
        PDEControlData *record = RecordOfID(kControlTablePaperType2M, kPaperTypeRows, dialog, paper.controlID);
        // A property that the PPD lacks has no option to take a choice from, so the "Auto" entry
        // keeps its value for it. Without a tray context nothing is written, yet the dialog still
        // counts as accepted.
        if (record == NULL || record->option == NULL || trays == NULL)
            continue;
        // Same conversion as in TrayListOnChangedItem: popup item 2 becomes choice 1, and a ticked
        // box becomes choice 1.
        SInt32 index = record->kind == kPDEControlKindCheckBox ? (record->value != 0 ? 1 : 0) : record->value - 1;
        TrUtilSetTrayOption(trays, 0, paper.code, PPDUIOptionIndexToKey(record->option, index));
    }
    dialog->accepted = true;
    return noErr;
}

/* PaperType2MDlgOnReset() - every record at its default and shown; Update. */
static void PaperType2MDlgOnReset(void *data, WindowRef window)
{
    PaperTypeData *dialog = (PaperTypeData *)data;
    if (dialog == NULL)
        return;
    // Only records and controls go back to their defaults. The paper of "Auto" changes when OK
    // follows; a reset followed by a cancel has no effect on it.
    for (const PDEControlTableItem &row : kControlTablePaperType2M) {
        PDEControlData *record = PDEControlTableGetRecord(&row, dialog);
        PDEControlDataSetDefaultSetting(record);
        PDEControlDataUpdateControl(record);
    }
    if (window != NULL)
        PaperType2MDlgUpdate(dialog, window);
}

/* PaperType2MDlgSaveData(), PaperType2MDlgLoadData() - nothing: the dialog writes on OK. */
static OSStatus PaperType2MDlgSaveData(void *, WindowRef, CFMutableDictionaryRef, SInt32)
{
    return noErr;
}
static OSStatus PaperType2MDlgLoadData(void *, WindowRef, CFDictionaryRef, SInt32)
{
    return noErr;
}

/* PaperType2MDlgGetTitle() - "TrayList2M_Title" of the strings table (new string). */
static OSStatus PaperType2MDlgGetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    *title = CopyLocalizedText(CFSTR("TrayList2M_Title"));
    return noErr;
}

/* PaperType2MDlgGetSummary() - adds nothing. 0. */
static OSStatus PaperType2MDlgGetSummary(void *, CFMutableArrayRef, CFMutableArrayRef, SInt32)
{
    // Both arrays are left as they came, so the summary shows no line for this dialog.
    return noErr;
}

static const CoreDialogVTable kPaperType2MDlgVTable = {
    PaperType2MDlgCreateDataArgument, PaperType2MDlgDeleteData, PaperType2MDlgOpen,     PaperType2MDlgClose,
    PaperType2MDlgUpdate,             PaperType2MDlgOnOK,       PaperType2MDlgOnReset,  NULL,
    PaperType2MDlgSaveData,           PaperType2MDlgLoadData,   PaperType2MDlgGetTitle, PaperType2MDlgGetSummary,
    NULL};

/* PaperType2MDlgQueryInterface() - the paper-type dialog's operations (static). */
const CoreDialogVTable *PaperType2MDlgQueryInterface(void)
{
    return &kPaperType2MDlgVTable;
}

/* ---- helpers ------------------------------------------------------------------------------- */

/* Whether the tray is one of the list's: 1 to n-1 and enabled. */
static Boolean IsListedTray(const TrayListData *dialog, SInt32 tray)
{
    // The order of the tests matters: the context and both bounds are checked before the array is
    // indexed. Callers can therefore pass 0 for "nothing selected" or an unchecked item id. With
    // trayCount 5, trays 1 to 4 can be listed.
    return dialog->trays != NULL && tray >= 1 && tray < dialog->trays->trayCount && dialog->trays->trays[tray].enabled;
}

/* The window's control {'QVTr', id}, or NULL. */
static ControlRef FindIn(WindowRef window, UInt32 id)
{
    ControlID controlID = {kTraySignature, (SInt32)id};
    ControlRef control = NULL;
    // A failed lookup gives NULL whatever the reason, so callers need just one test and can treat
    // a control that the window does not have as absent.
    return window != NULL && GetControlByID(window, &controlID, &control) == noErr ? control : NULL;
}

/* Popups and check boxes with a key get the PPD's choices. */
static void FillFromPPD(const PDEControlTableItem *table, SInt32 rows, void *owner, WindowRef window,
                        PMPrintSession session)
{
    for (SInt32 i = 0; i < rows; i++) {
        const PDEControlTableItem *row = &table[i];
        PDEControlData *record = PDEControlTableGetRecord(row, owner);
        ControlRef control = FindIn(window, row->controlID);
        // Static texts, buttons and the browser have no choices and are passed over, as is a row
        // whose control is not in the window.
        if (record == NULL || control == NULL || row->key == NULL ||
            (row->kind != kPDEControlKindPopupButton && row->kind != kPDEControlKindCheckBox))
            continue;
        CFStringRef key = CFStringCreateWithCString(NULL, row->key, kCFStringEncodingASCII);
        PDECustomSetPPDItemsForControlArgument(key, row->kind, control, record->option, session);
        if (key != NULL)
            CFRelease(key);
    }
}

/* The tray's paper values into the paper records and their controls. */
static void ShowTrayPaper(const TrayOptionContext *trays, SInt32 tray, const TrayPaperControl *paper, SInt32 count,
                          void *owner, const PDEControlTableItem *table, SInt32 rows)
{
    for (SInt32 i = 0; i < count; i++) {
        PDEControlData *record = RecordOfID(table, rows, owner, paper[i].controlID);
        CFStringRef value = TrUtilGetTrayOption(trays, tray, paper[i].code);
        // If the option or the tray's value is missing, the record and its control stay as they
        // are. The value is only borrowed from the context and so is not released here.
        if (record == NULL || record->option == NULL || value == NULL)
            continue;
        // The record is set from the PPD key first, and the control then follows the record; the
        // other way round the control would show the old choice.
        PDEControlDataSetPPDValueString(record, value);
        PDEControlDataUpdateControl(record);
    }
}

/* Hides the paper control and its label when the PPD lacks its option. Returns whether it
 * did. */
static Boolean HideMissingPaper(const TrayPaperControl *paper, const PDEControlTableItem *table, SInt32 rows,
                                void *owner, WindowRef window)
{
    PDEControlData *record = RecordOfID(table, rows, owner, paper->controlID);
    // An unknown control id also gives false, so the caller narrows a browser column only when the
    // PPD option is really missing.
    if (record == NULL || record->option != NULL)
        return false;
    record->enabled = false;
    // A label id of 0 is skipped, which is the case for the punching check box.
    for (UInt32 id : {paper->controlID, paper->labelID}) {
        ControlRef control = id != 0 ? FindIn(window, id) : NULL;
        if (control != NULL)
            HideControl(control);
    }
    return true;
}

/* The record of the row with that id, NULL when none. */
static PDEControlData *RecordOfID(const PDEControlTableItem *table, SInt32 rows, void *owner, UInt32 id)
{
    // Stops at the first match, so control ids must be unique within a table. A table has at most
    // 11 rows, so a plain search is enough.
    for (SInt32 i = 0; i < rows; i++)
        if (table[i].controlID == id)
            return PDEControlTableGetRecord(&table[i], owner);
    return NULL;
}

/* The key's text in the bundle's strings table (new string; the key without one). */
static CFStringRef CopyLocalizedText(CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    // The key is passed twice, the second time as the fallback value, so a text missing from the
    // table shows up as its key and not as an empty string.
    if (bundle != NULL)
        return CFBundleCopyLocalizedString(bundle, key, key, kTrayStringsTable);
    return CFStringCreateCopy(NULL, key);
}

/* A one-button caution alert with the key's text. */
static void ShowCautionAlert(CFStringRef key, PMPrintSession session)
{
    CFStringRef message = CopyLocalizedText(key);
    if (message == NULL)
        return;
    // The result is ignored because a single button leaves the user nothing to choose.
    MyShowAlertArgument(kTrayCautionAlert, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
    CFRelease(message);
}

/* The plug-in's tray option context, NULL without one. */
static TrayOptionContext *TrayContextOf(PMPrintSession session)
{
    // Callers must expect NULL both when the session has no plug-in context and when that context
    // holds no tray options.
    TrayPluginContext *plugin = TrayPluginGetContextArgument(session);
    return plugin != NULL ? plugin->trayOptionContext : NULL;
}
