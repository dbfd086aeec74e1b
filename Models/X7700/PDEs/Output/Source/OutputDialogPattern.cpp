/*
 * OutputDialogPattern.cpp - the slots that every Output dialog shares, over its description
 * (OutputDialogPattern.h).
 */
#include "OutputDialogPattern.h"

#include "OutputMain1MP.h"
#include "OutputPlugin.h"
#include "OutputStates.h"
#include "PDECore.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Runs a print dialog from a table: the description supplies rows, rules, checks, summary lines
// and hooks, while the dialog data holds one record per setting. Creation fills the records from
// defaults; opening ties them to a window's controls, and an update after that applies the
// constraints. On OK the control values pass into the records, the fields are checked, then the
// user's file and the job ticket are written. Saving and loading move the same records to and from
// a dictionary. The save and do-not-show boxes are handled apart, because they come from the
// user's file and fall back to the group's defaults.
static CFDictionaryRef CopyGroupDictionary(const OutputDialogDescription *description, PMPrintSession session,
                                           CFDictionaryRef *section);
static CFStringRef CreateKey(const char *key);
static void RemoveRowKeys(const OutputDialogDescription *description, CFMutableDictionaryRef dictionary);
static void StoreRecord(const OutputDialogData *data, const PDEControlTableItem *row, PDEControlData *record,
                        CFMutableDictionaryRef dictionary, SInt32 saveMode);
static Boolean CheckThroughScratch(OutputDialogData *data, PDEControlData *record, CFStringRef label);
static void LoadBoxDefault(OutputDialogData *data, UInt32 controlID, const char *key);

/*
 * OutputDialogCreateData() - see the header.
 */
OSStatus OutputDialogCreateData(const OutputDialogDescription *description, void **data, PMPrintSession session)
{
    // The allocation below is dataSize bytes long and is used as an OutputDialogData, so a smaller
    // size would let the first assignments run past its end. A larger size is fine and leaves room
    // for a dialog's own fields after the shared ones.
    if (description == NULL || data == NULL || description->dataSize < sizeof(OutputDialogData))
        return paramErr;
    OutputDialogData *dialog = (OutputDialogData *)calloc(1, description->dataSize);
    // The extra row keeps the count above zero. With rows = 0, calloc(0, ...) may return NULL, and
    // the test below would take that for a lack of memory.
    PDEControlTableItem *copy =
        dialog != NULL ? (PDEControlTableItem *)calloc((size_t)description->rows + 1, sizeof(PDEControlTableItem))
                       : NULL;
    if (dialog == NULL || copy == NULL) {
        // Either pointer may be NULL here; free ignores NULL, so one path serves both failures.
        free(dialog);
        free(copy);
        return memFullErr;
    }
    // These fields must be set before the steps below: the record lookup goes through description,
    // and loading the boxes also needs session.
    dialog->description = description;
    dialog->session = session;
    dialog->contextTable = copy;

    CFDictionaryRef section = NULL;
    // The group lives inside section, so section is released at the end, after the table has been
    // initialized from the group.
    CFDictionaryRef group = CopyGroupDictionary(description, session, &section);
    ppd_file_t *ppd = NULL;
    // The PPD reference is held just around the table initialization and given back right after
    // it.
    GetPPDReference(session, &ppd);
    PDEControlTableInitialize(description->controls, description->rows, dialog, ppd, group);
    FreePPDReference(ppd);
    // The list of IDs ends with 0, and a NULL list marks nothing. The mark later decides whether a
    // record may go into the user's file, so it has to be in place before the first save.
    for (const UInt32 *id = description->secretIDs; id != NULL && *id != 0; id++) {
        PDEControlData *record = OutputDialogFindRecord(dialog, *id);
        if (record != NULL)
            record->secret = true;
    }
    // OutputDialogOnOK sets this to 1 after its checks pass and the values are copied out.
    dialog->accepted = 0;
    // This comes after the table initialization because it overwrites the values of the two boxes.
    OutputDialogLoadPlist(dialog, true);
    if (section != NULL)
        CFRelease(section);
    *data = dialog;
    return noErr;
}

/*
 * OutputDialogDeleteData() - see the header.
 */
OSStatus OutputDialogDeleteData(void *data)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    // The finalizer needs both the description and the records inside the dialog, so it runs
    // before the memory goes.
    PDEControlTableFinalize(dialog->description->controls, dialog->description->rows, dialog);
    free(dialog->contextTable);
    free(dialog);
    return noErr;
}

/*
 * OutputDialogOpen() - see the header.
 */
OSStatus OutputDialogOpen(void *data, WindowRef window, SInt32 openMode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    // A negative context index counts as nothing to do, not as an error: the caller gets noErr and
    // the controls stay untouched.
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->session) < 0)
        return noErr;
    const OutputDialogDescription *description = dialog->description;
    // Clearing the flag makes the update below copy the rows into contextTable again, once they
    // are tied to this window. Without it a reopened dialog would go on with the copy from its
    // earlier opening.
    dialog->cstInit = false;
    PDEControlTableOpen(description->controls, description->rows, dialog, window, kOutputControlSignature,
                        OutputDialogOnChangedItem, SetupPPDKeyTableOutputMain1MP,
                        iCountSetupPPDKeyTableOutputMain1MP);
    // The boxes are read again before the controls are filled, so the window shows what the user's
    // file says now and not what it said at creation.
    OutputDialogLoadPlist(dialog, true);
    PDEControlTableUpdateControls(description->controls, description->rows, dialog, dialog->session);
    OutputDialogUpdate(dialog, window);
    // The hook runs last, when the controls already have their values and the constraints have
    // been applied.
    if (description->hooks.OpenExtra != NULL)
        description->hooks.OpenExtra(dialog, window, openMode);
    return noErr;
}

/*
 * OutputDialogClose() - see the header. The records take nothing from the controls here: only
 * OnOK does, so a cancelled dialog leaves them as they were.
 */
OSStatus OutputDialogClose(void *data, WindowRef window)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return noErr;
    // Just the handlers go here. The records stay usable after the window has closed, until
    // OutputDialogDeleteData finalizes them.
    for (SInt32 i = 0; i < dialog->description->rows; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&dialog->description->controls[i], dialog));
    return noErr;
}

/*
 * OutputDialogUpdate() - see the header.
 */
OSStatus OutputDialogUpdate(void *data, WindowRef window)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || window == NULL || PDECoreGetContextIndexArgument(dialog->session) < 0)
        return noErr;
    const OutputDialogDescription *description = dialog->description;
    // The copy is made once per opening; later updates, such as those after a changed item, work
    // on the same contextTable.
    if (!dialog->cstInit) {
        PDEControlTableMakeContextCopy(description->controls, description->rows, dialog, dialog->contextTable);
        dialog->cstInit = true;
    }
    // Up to three sets of constraints are applied to the same context table in a fixed order: the
    // description's own rules, then the session's help table if it has one, then the PPD
    // constraints.
    UpdateUIConstraintsSOLIDArgument(dialog->contextTable, description->rows, description->rules,
                                     SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP, window,
                                     dialog->session, false);
    if (PDECoreGetCSTHelpTablePtrArgument(dialog->session) != NULL)
        UpdateUIConstraintsPLISTArgument(dialog->contextTable, description->rows, SetupPPDKeyTableOutputMain1MP,
                                         iCountSetupPPDKeyTableOutputMain1MP, window, dialog->session, false);
    // The count starts at 0, so the PPD step is skipped unless the call below delivers both a list
    // and a positive count.
    SInt32 count = 0;
    const ppd_const_t *constraints = OutputMain1MPGetConstraints(dialog->session, &count);
    if (constraints != NULL && count > 0)
        UpdateUIConstraintsPPDArgument(dialog->contextTable, description->rows, constraints, count,
                                       SetupPPDKeyTableOutputMain1MP, iCountSetupPPDKeyTableOutputMain1MP, window,
                                       dialog->session);
    // A control ID of 0 means that the dialog has no icon. The drawing follows the constraint
    // steps.
    if (description->iconControlID != 0) {
        ControlID id = {kOutputControlSignature, (SInt32)description->iconControlID};
        DrawOutputIconArgument(window, id, description->iconIndex, dialog->session);
    }
    // The dialog's own changes come after the shared steps, so they have the last word on the
    // window.
    if (description->hooks.UpdateExtra != NULL)
        description->hooks.UpdateExtra(dialog, window);
    return noErr;
}

/*
 * OutputDialogOnOK() - see the header.
 */
OSStatus OutputDialogOnOK(void *data, WindowRef window)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return paramErr;
    const OutputDialogDescription *description = dialog->description;
    // The order depends on scratchCheck. Without it the check reads the records, so they must take
    // the control values first. With it the check reads the controls through a temporary record,
    // and the real records change only once all fields have passed.
    if (!description->scratchCheck)
        PDEControlTableUpdateSettings(description->controls, description->rows, dialog);
    // A failed check ends the call here: the user's file and the ticket are not written, and
    // accepted keeps its value.
    if (!OutputDialogCheckFields(dialog))
        return paramErr;
    if (description->scratchCheck)
        PDEControlTableUpdateSettings(description->controls, description->rows, dialog);
    // Both steps read the records, so they must follow the settings update in either order of
    // checking.
    OutputDialogWriteSaveConfig(dialog);
    OutputDialogCopyToTicket(dialog);
    dialog->accepted = 1;
    return noErr;
}

/*
 * OutputDialogOnReset() - see the header.
 */
void OutputDialogOnReset(void *data, WindowRef window)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return;
    const OutputDialogDescription *description = dialog->description;
    // The reset covers the whole table; the call after it then sets the two boxes from the group's
    // defaults, since false keeps the user's file out of it.
    PDEControlTableReset(description->controls, description->rows, dialog, dialog->session);
    OutputDialogLoadPlist(dialog, false);
    // Without a window the records alone are reset.
    if (window != NULL) {
        PDEControlTableUpdateControls(description->controls, description->rows, dialog, dialog->session);
        OutputDialogUpdate(dialog, window);
    }
}

/*
 * OutputDialogSaveData() - see the header.
 */
OSStatus OutputDialogSaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    const OutputDialogDescription *description = dialog->description;
    // The old keys go first, before any early return. A row that is now disabled, has no value or
    // may not be kept would otherwise leave its former value behind, and so would clearing the
    // save box.
    RemoveRowKeys(description, dictionary);
    // A saveConfigID of 0 means that the dialog has no save box, and its values are then kept
    // without asking. With a box, a value other than 1 ends the call with the keys removed and
    // nothing stored.
    if (saveMode == kSaveModeUserPlist && description->saveConfigID != 0) {
        PDEControlData *box = OutputDialogFindRecord(dialog, description->saveConfigID);
        if (box == NULL || box->value != 1)
            return noErr;
    }
    for (SInt32 i = 0; i < description->rows; i++) {
        const PDEControlTableItem *row = &description->controls[i];
        PDEControlData *record = PDEControlTableGetRecord(row, dialog);
        // Disabled records and rows without a key are left out in each save mode.
        if (record == NULL || !record->enabled || row->key == NULL)
            continue;
        // This filter applies to the user's file alone; a ticket also receives the secret records.
        if (saveMode == kSaveModeUserPlist && !OutputDialogMayKeepInUserFile(dialog, row, record))
            continue;
        StoreRecord(dialog, row, record, dictionary, saveMode);
    }
    return noErr;
}

/*
 * OutputDialogLoadData() - see the header.
 */
OSStatus OutputDialogLoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    (void)saveMode;
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    // The boxes are loaded again after the table, so the user's file decides their state even if
    // the dictionary has entries for them.
    PDEControlTableLoad(dialog->description->controls, dialog->description->rows, dialog, dictionary, true,
                        dialog->session);
    OutputDialogLoadPlist(dialog, true);
    return noErr;
}

/*
 * OutputDialogGetTitle() - see the header.
 */
OSStatus OutputDialogGetTitle(void *data, CFStringRef *title)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || title == NULL)
        return paramErr;
    *title = OutputCopyLocalizedString(dialog->description->titleKey);
    // The caller owns the title. As the lookup falls back to the key's own text, -1 mostly points
    // to a missing or empty title key.
    return *title != NULL ? noErr : -1;
}

/*
 * OutputDialogGetSummary() - see the header.
 */
OSStatus OutputDialogGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    const OutputDialogDescription *description = dialog->description;
    for (SInt32 i = 0; i < description->summaryCount; i++) {
        const OutputDialogSummaryLine *line = &description->summary[i];
        PDEControlData *record = OutputDialogFindRecord(dialog, line->controlID);
        if (record == NULL)
            continue;
        // The label is an intermediate string: the title is made from it, and all three strings
        // are released below. A NULL title needs no test here, because the append step then drops
        // the whole line.
        CFStringRef label = OutputCopyLocalizedString(line->labelKey);
        CFStringRef title = OutputCopySummaryLabel(label, mode);
        CFStringRef value = OutputDialogCopyRecordSummaryValue(record, line->secret, mode);
        OutputAppendSummaryLine(titles, values, title, value);
        if (label != NULL)
            CFRelease(label);
        if (title != NULL)
            CFRelease(title);
        if (value != NULL)
            CFRelease(value);
    }
    return noErr;
}

/*
 * OutputDialogIsSaved() - see the header.
 */
Boolean OutputDialogIsSaved(void *data)
{
    OutputDialogData *dialog = (OutputDialogData *)data;
    if (dialog == NULL)
        return false;
    // Both boxes must exist and be ticked. A dialog that describes just one of them gives false,
    // since an ID of 0 finds no row.
    PDEControlData *save = OutputDialogFindRecord(dialog, dialog->description->saveConfigID);
    PDEControlData *hide = OutputDialogFindRecord(dialog, dialog->description->doNotShowID);
    return save != NULL && hide != NULL && save->value == 1 && hide->value == 1;
}

/*
 * OutputDialogOnChangedItem() - see the header.
 */
OSStatus OutputDialogOnChangedItem(void *refcon, WindowRef window, PDEControlData *record, EventRef event,
                                   UInt32 reserved)
{
    (void)event;
    (void)reserved;
    OutputDialogData *dialog = (OutputDialogData *)refcon;
    if (dialog == NULL || record == NULL || record->control == NULL)
        return noErr;
    ControlID id = {0, 0};
    GetControlID(record->control, &id);
    // The record does not carry its key here, so the row is found through the control's ID. If
    // there is no row or key, the ticket step is skipped, but the hook and the update still run.
    const PDEControlTableItem *row = OutputDialogFindRow(dialog, (UInt32)id.id);
    CFStringRef key = row != NULL ? CreateKey(row->key) : NULL;
    if (key != NULL) {
        // Choices go to the ticket at once. Edit texts fall under default and reach it through
        // OutputDialogOnOK, after they have been checked.
        switch (record->kind) {
        case kPDEControlKindCheckBox:
            PDECustomSetJobTicketWithCheckboxArgument(key, record->control, record->option, dialog->session);
            break;
        case kPDEControlKindRadioGroup:
            PDECustomSetJobTicketWithRadioButtonArgument(key, record->control, record->option, dialog->session);
            break;
        case kPDEControlKindPopupButton:
            PDECustomSetJobTicketWithPopupButtonArgument(key, record->control, record->option, dialog->session);
            break;
        default:
            break;
        }
        CFRelease(key);
    }
    // The hook can return false to hold back the update, for instance when it has done one itself;
    // without a hook the update takes place.
    Boolean update = true;
    if (dialog->description->hooks.Changed != NULL)
        update = dialog->description->hooks.Changed(dialog, window, record, (UInt32)id.id);
    if (update)
        OutputDialogUpdate(dialog, window);
    return noErr;
}

/* ---- steps ------------------------------------------------------------------------------ */

/*
 * OutputDialogFindRow() - see the header.
 */
const PDEControlTableItem *OutputDialogFindRow(const OutputDialogData *data, UInt32 controlID)
{
    // 0 stands for "no control" throughout the description, so it must not match a row, even one
    // whose controlID is 0.
    if (data == NULL || controlID == 0)
        return NULL;
    // If two rows share an ID, the first one wins.
    for (SInt32 i = 0; i < data->description->rows; i++)
        if (data->description->controls[i].controlID == controlID)
            return &data->description->controls[i];
    return NULL;
}

/*
 * OutputDialogFindRecord() - see the header.
 */
PDEControlData *OutputDialogFindRecord(OutputDialogData *data, UInt32 controlID)
{
    // The result is borrowed from the dialog: callers test it for NULL and do not release it.
    return PDEControlTableGetRecord(OutputDialogFindRow(data, controlID), data);
}

/*
 * OutputDialogSetLoginNameDefault() - see the header.
 */
void OutputDialogSetLoginNameDefault(OutputDialogData *data, UInt32 controlID)
{
    // The login name is created only if there is a record to receive it, so the NULL test below
    // covers both cases.
    PDEControlData *name = OutputDialogFindRecord(data, controlID);
    CFStringRef login = name != NULL ? CreateLoginName() : NULL;
    if (login == NULL)
        return;
    if (name->defaultString != NULL)
        CFRelease(name->defaultString);
    // The record takes its own reference, and the one from CreateLoginName is released at the end.
    // The old default was released just before, so it is neither leaked nor used again.
    name->defaultString = (CFStringRef)CFRetain(login);
    // The text is changed in place, so the record keeps the same mutable string.
    if (name->text != NULL)
        CFStringReplaceAll(name->text, login);
    CFRelease(login);
}

/*
 * OutputDialogLoadPlist() - see the header.
 */
void OutputDialogLoadPlist(OutputDialogData *data, Boolean fromUserFile)
{
    if (data == NULL)
        return;
    const OutputDialogDescription *description = data->description;
    PDEControlData *save = OutputDialogFindRecord(data, description->saveConfigID);
    PDEControlData *hide = OutputDialogFindRecord(data, description->doNotShowID);
    // Both boxes start at 0, which is also the final value of a box that has no key in the
    // description.
    if (save != NULL)
        save->value = 0;
    if (hide != NULL)
        hide->value = 0;
    // A NULL dictionary, whether because the file was not wanted or could not be had, sends both
    // boxes to their defaults.
    CFMutableDictionaryRef user = fromUserFile ? CreateUserPListDictionaryArgument(data->session) : NULL;
    const struct {
        PDEControlData *record;
        UInt32 id;
        const char *key;
    } boxes[] = {{save, description->saveConfigID, description->saveConfigKey},
                 {hide, description->doNotShowID, description->doNotShowKey}};
    for (const auto &box : boxes) {
        if (box.record == NULL || box.key == NULL)
            continue;
        CFStringRef key = CreateKey(box.key);
        // Each box falls back on its own. If the user's file yields a value for the save box but
        // none for the other, the first keeps the user's value and the second takes its group
        // default.
        if (user == NULL || !PDEControlDataLoadUserBoolean(box.record, user, key))
            LoadBoxDefault(data, box.id, box.key);
        if (key != NULL)
            CFRelease(key);
    }
    if (user != NULL)
        CFRelease(user);
}

/*
 * OutputDialogCheckFields() - see the header.
 */
Boolean OutputDialogCheckFields(OutputDialogData *data)
{
    if (data == NULL)
        return false;
    const OutputDialogDescription *description = data->description;
    // The checks run in the description's order and stop at the first failure, so the fields after
    // it are not tested in that pass.
    for (SInt32 i = 0; i < description->checkCount; i++) {
        const OutputDialogCheck *check = &description->checks[i];
        // The hook can exempt a field, for example one that does not matter for the current
        // choice. Without a hook, each listed field with an enabled record is checked.
        if (description->hooks.ShouldCheck != NULL && !description->hooks.ShouldCheck(data, check->controlID))
            continue;
        PDEControlData *record = OutputDialogFindRecord(data, check->controlID);
        if (record == NULL || !record->enabled)
            continue;
        CFStringRef label = OutputCopyLocalizedString(check->labelKey);
        Boolean passed = description->scratchCheck
                             ? CheckThroughScratch(data, record, label)
                             : PDEControlDataCheckTextAndShowAlertArgument(record, label, 0, 0, data->session);
        if (label != NULL)
            CFRelease(label);
        if (!passed)
            return false;
    }
    return true;
}

/*
 * OutputDialogWriteSaveConfig() - see the header. A missing file starts empty; a path that
 * cannot be formed skips the write.
 */
void OutputDialogWriteSaveConfig(OutputDialogData *data)
{
    if (data == NULL)
        return;
    const OutputDialogDescription *description = data->description;
    CFStringRef product = PDECoreGetPPDProductNameArgument(data->session);
    CFStringRef queue = PDECoreGetPrintQueueNameArgument(data->session);
    CFStringRef path = CreateUserPListPathString(product, queue);
    // The dictionary starts from the file's present content, so entries other than the two boxes
    // survive the rewrite.
    CFMutableDictionaryRef user = path != NULL ? CreateUserPListDictionary(product, queue) : NULL;
    if (user != NULL) {
        const struct {
            UInt32 id;
            const char *key;
        } boxes[] = {{description->saveConfigID, description->saveConfigKey},
                     {description->doNotShowID, description->doNotShowKey}};
        for (const auto &box : boxes) {
            PDEControlData *record = OutputDialogFindRecord(data, box.id);
            // An absent box or an empty key gives NULL and is skipped, which leaves any existing
            // entry alone.
            CFStringRef key = record != NULL ? CreateKey(box.key) : NULL;
            if (key == NULL)
                continue;
            // Only the value 1 is stored as true; any other value becomes false.
            CFDictionarySetValue(user, key, record->value == 1 ? kCFBooleanTrue : kCFBooleanFalse);
            CFRelease(key);
        }
        WriteDictionaryToPlistFile(user, path);
        CFRelease(user);
        // The mode is set after the write, because chmod needs the file to exist.
        if (OutputDialogKeepsSecret(data))
            OutputRestrictUserFile(path);
    }
    if (path != NULL)
        CFRelease(path);
}

/*
 * OutputDialogMayKeepInUserFile() - see the header.
 */
Boolean OutputDialogMayKeepInUserFile(const OutputDialogData *data, const PDEControlTableItem *row,
                                      const PDEControlData *record)
{
    if (data == NULL || row == NULL || record == NULL)
        return false;
    // Records that are not secret may always be kept. A secret one may be kept only if its key is
    // among those the session encrypts.
    if (!record->secret)
        return true;
    CFStringRef key = CreateKey(row->key);
    Boolean target = PDECoreIsEncryptionTargetArgument(key, data->session);
    if (key != NULL)
        CFRelease(key);
    return target;
}

/*
 * OutputDialogKeepsSecret() - see the header.
 */
Boolean OutputDialogKeepsSecret(OutputDialogData *data)
{
    if (data == NULL || data->description->secretIDs == NULL)
        return false;
    PDEControlData *save = OutputDialogFindRecord(data, data->description->saveConfigID);
    // This is the same condition as in OutputDialogSaveData: without a save box values are kept,
    // with one it must be ticked.
    if (data->description->saveConfigID != 0 && (save == NULL || save->value != 1))
        return false;
    for (const UInt32 *id = data->description->secretIDs; *id != 0; id++) {
        const PDEControlTableItem *row = OutputDialogFindRow(data, *id);
        PDEControlData *record = PDEControlTableGetRecord(row, data);
        // These tests match those of OutputDialogSaveData, so the answer is true when at least one
        // secret row would be passed on for storing in the user's file. Change the two together.
        if (record != NULL && record->enabled && row->key != NULL && OutputDialogMayKeepInUserFile(data, row, record))
            return true;
    }
    return false;
}

/*
 * OutputRestrictUserFile() - see the header.
 */
void OutputRestrictUserFile(CFStringRef path)
{
    char buffer[PATH_MAX];
    // If the path does not fit into the buffer, the conversion fails and the file mode stays as it
    // is.
    if (path != NULL && CFStringGetFileSystemRepresentation(path, buffer, sizeof buffer))
        chmod(buffer, kOutputSecretFileMode);
}

/*
 * OutputDialogCopyToTicket() - see the header.
 */
void OutputDialogCopyToTicket(OutputDialogData *data)
{
    if (data == NULL)
        return;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    CFMutableDictionaryRef ppdDictionary = GetPPDDict(data->session);
    // Both dictionaries belong to the session and are not released here. If either is missing,
    // neither is changed.
    if (model == NULL || ppdDictionary == NULL)
        return;
    // In ticket mode the save first removes the rows' old keys from the model dictionary and then
    // stores the current values. The result is mapped into the PPD dictionary afterwards, so the
    // order matters.
    OutputDialogSaveData(data, NULL, model, kSaveModeTicket);
    CFDictionaryMapToDictionary(model, ppdDictionary);
}

/*
 * OutputDialogCopyRecordSummaryValue() - the record's text (or its choice's text for a choice
 * kind) as the summary shows it; a new string the caller releases.
 */
CFStringRef OutputDialogCopyRecordSummaryValue(const PDEControlData *record, Boolean secret, SInt32 mode)
{
    // The value is borrowed from the record; the last call makes the new string. A NULL record
    // ends up as the text for "no setting".
    CFStringRef value = NULL;
    if (record != NULL)
        value = record->kind == kPDEControlKindEditText ? (CFStringRef)record->text
                                                        : PDEControlDataGetPPDAliasString(record);
    return OutputCopySummaryValue(value, secret, mode, GetSystemVersion());
}

/* ---- summary texts ---------------------------------------------------------------------- */

/*
 * OutputCopyLocalizedString() - see the header.
 */
CFStringRef OutputCopyLocalizedString(const char *key)
{
    CFStringRef name = CreateKey(key);
    if (name == NULL)
        return NULL;
    CFBundleRef bundle = PDECoreGetBundle();
    // The key is also passed as the default value, so a missing table entry shows the key itself.
    // The retain below does the same when there is no bundle and balances the release of name.
    CFStringRef text = bundle != NULL ? CFBundleCopyLocalizedString(bundle, name, name, kOutputStringsTable) : NULL;
    if (text == NULL)
        text = (CFStringRef)CFRetain(name);
    CFRelease(name);
    return text;
}

/*
 * OutputCopySummaryLabel() - see the header.
 */
CFStringRef OutputCopySummaryLabel(CFStringRef label, SInt32 mode)
{
    // NULL makes OutputAppendSummaryLine drop the line, so an item without a label does not
    // appear.
    if (CFStringIsEmpty(label))
        return NULL;
    if (mode == kCoreDialogSummaryDetailView)
        return (CFStringRef)CFRetain(label);
    // The detail view takes the label as it is; the print dialog's summary gets the indent, and
    // other modes get 0.
    return MyCopyCFStringWithIndent(label, mode == kCoreDialogSummaryPrintDialog ? kOutputSummaryIndent : 0, false);
}

/*
 * OutputCopySummaryValue() - see the header.
 */
CFStringRef OutputCopySummaryValue(CFStringRef value, Boolean secret, SInt32 mode, SInt32 systemVersion)
{
    // This test comes before the secret one, so an empty secret shows the "NoSetting" text and not
    // an empty string.
    if (CFStringIsEmpty(value)) {
        CFStringRef none = OutputCopyLocalizedString("NoSetting");
        return none;
    }
    CFStringRef shown = NULL;
    if (secret) {
        CFMutableStringRef stars = CFStringCreateMutable(kCFAllocatorDefault, 0);
        // The empty string is padded to the value's length, so "abcd" becomes "****". The
        // characters of the value are never copied.
        if (stars != NULL)
            CFStringPad(stars, CFSTR("*"), CFStringGetLength(value), 0);
        shown = stars;
    } else {
        shown = CFStringCreateCopy(kCFAllocatorDefault, value);
    }
    // Shortening applies only to the print dialog on systems below the given version. The string
    // is passed by address, so the call can put another one in its place.
    if (shown != NULL && mode == kCoreDialogSummaryPrintDialog && systemVersion < kPDECoreSystemVersion1040)
        MyCFStringAbridge(&shown, kOutputSummaryAbridgeLength);
    return shown;
}

/*
 * OutputAppendSummaryLine() - see the header.
 */
void OutputAppendSummaryLine(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef title,
                             CFStringRef value)
{
    // Titles and values are matched by index. Adding one without the other would shift all later
    // lines, so both are added or neither.
    if (titles == NULL || values == NULL || title == NULL || value == NULL)
        return;
    CFArrayAppendValue(titles, title);
    CFArrayAppendValue(values, value);
}

/* ---- helpers ---------------------------------------------------------------------------- */

/* The "Output" section (into *section, owned) and its group dictionary of the description
 * (borrowed from the section), NULL when a level is missing. */
static CFDictionaryRef CopyGroupDictionary(const OutputDialogDescription *description, PMPrintSession session,
                                           CFDictionaryRef *section)
{
    *section = MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFStringRef name = CreateKey(description->groupName);
    // An entry that is not a dictionary counts as missing. The group is valid only as long as
    // *section is held.
    CFDictionaryRef group =
        name != NULL ? (CFDictionaryRef)CFDictionaryGetValueWithType(*section, name, kCFUtilTypeDictionary) : NULL;
    if (name != NULL)
        CFRelease(name);
    return group;
}

/* A key as a new string, NULL for a NULL or empty key. */
static CFStringRef CreateKey(const char *key)
{
    // An empty key counts as no key, so a row with "" is skipped in the same way as one with NULL.
    if (key == NULL || key[0] == '\0')
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
}

/* Removes every keyed row's key from the dictionary. */
static void RemoveRowKeys(const OutputDialogDescription *description, CFMutableDictionaryRef dictionary)
{
    for (SInt32 i = 0; i < description->rows; i++) {
        CFStringRef key = CreateKey(description->controls[i].key);
        if (key == NULL)
            continue;
        CFDictionaryRemoveValue(dictionary, key);
        CFRelease(key);
    }
}

/* Stores one keyed record's value under its key: texts encoded (through the setter that
 * writes the "_2" copy when the description says so), choices as their keyword. A record
 * without value stores nothing. */
static void StoreRecord(const OutputDialogData *data, const PDEControlTableItem *row, PDEControlData *record,
                        CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    // The value is borrowed and not released. The key is created only when there is a value, so
    // one NULL test covers both.
    CFStringRef value = PDEControlDataGetPPDValueString(record);
    CFStringRef key = value != NULL ? CreateKey(row->key) : NULL;
    if (key == NULL)
        return;
    // The setter writes into the dictionary itself, so this branch stores nothing more. Its second
    // argument is 1 only for kSecondCopySaveMode and 0 for the other modes.
    if (record->kind == kPDEControlKindEditText && data->description->secondCopy) {
        MyTicketSetKeyValueArgument(dictionary, saveMode == kSecondCopySaveMode ? 1 : 0, key, value, true,
                                    data->session);
    } else {
        CFStringRef stored = record->kind == kPDEControlKindEditText
                                 ? MyCFStringCreateCopyWithEncodeArgument(key, value, NULL, data->session)
                                 : CFStringCreateCopy(kCFAllocatorDefault, value);
        if (stored != NULL) {
            CFDictionarySetValue(dictionary, key, stored);
            CFRelease(stored);
        }
    }
    CFRelease(key);
}

/* Checks the control's text through a scratch record that has only the field's kind, control,
 * number range and its rule's type and lengths; the record itself does not change. True when
 * it passed. */
static Boolean CheckThroughScratch(OutputDialogData *data, PDEControlData *record, CFStringRef label)
{
    PDEControlData scratch;
    // Zeroing matters for the finalizer at the end: pointers that are not set below must be NULL.
    memset(&scratch, 0, sizeof scratch);
    scratch.kind = record->kind;
    scratch.control = record->control;
    scratch.minValue = record->minValue;
    scratch.maxValue = record->maxValue;
    scratch.secret = record->secret;
    scratch.enabled = true;
    if (record->textInfo != NULL) {
        // The scratch record gets its own TextInfo and its own text, so finalizing it cannot touch
        // what the real record owns.
        scratch.textInfo = (TextInfo *)calloc(1, sizeof(TextInfo));
        if (scratch.textInfo != NULL) {
            scratch.textInfo->textType = record->textInfo->textType;
            scratch.textInfo->minLength = record->textInfo->minLength;
            scratch.textInfo->maxLength = record->textInfo->maxLength;
        }
    }
    scratch.text = record->text != NULL ? CFStringCreateMutableCopy(kCFAllocatorDefault, 0, record->text)
                                        : CFStringCreateMutable(kCFAllocatorDefault, 0);
    // This reads the control into the scratch text; until then it holds the record's old text.
    PDEControlDataUpdateSetting(&scratch);
    Boolean passed = PDEControlDataCheckTextAndShowAlertArgument(&scratch, label, 0, 0, data->session);
    // The control is shared with the real record and still in use, so it is detached before the
    // scratch record is finalized.
    scratch.control = NULL;
    PDEControlDataFinalize(&scratch);
    return passed;
}

/* The box takes "Default" of its key in the group dictionary (0 when absent). */
static void LoadBoxDefault(OutputDialogData *data, UInt32 controlID, const char *key)
{
    PDEControlData *record = OutputDialogFindRecord(data, controlID);
    CFStringRef name = CreateKey(key);
    if (record != NULL && name != NULL) {
        CFDictionaryRef section = NULL;
        CFDictionaryRef group = CopyGroupDictionary(data->description, data->session, &section);
        // The value is cleared first, so a missing default leaves the box unticked. The record's
        // defaultValue changes only if the group supplies one.
        record->value = 0;
        if (group != NULL && PDEControlDataLoadDefaultBoolean(record, group, name))
            record->defaultValue = record->value;
        if (section != NULL)
            CFRelease(section);
    }
    if (name != NULL)
        CFRelease(name);
}
