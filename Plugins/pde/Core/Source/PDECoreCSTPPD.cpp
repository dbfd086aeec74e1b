/*
 * PDECoreCSTPPD.cpp - the PPD pass of the constraint rule engine: the context's copy of the
 * PPD's UIConstraints, the constraint subset of each main pane, and disabling the constrained
 * control or choice while the other side of a constraint is selected.
 *
 * A constraint {option1 O1, choice1 C1, option2 O2, choice2 C2} acts when the current value
 * of O1 is C1: the choice C2 of the control that shows O2 is disabled (the whole control when
 * C2 is empty), and a current value on it moves to the first enabled choice.
 */
#include "PDECoreCST.h"

#include "PDECoreCSTFile.h"
#include "PDECoreConditions.h"
#include "PDECoreContext.h"
#include "PDECoreUTF8.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"
#include "PDECustomWriters.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>
#include <unordered_map>

static void ImplementPass(const CSTPassArguments *pass, const ppd_const_t *constraints, SInt32 count);
static bool CurrentValue(const CSTPassArguments *pass, ppd_file_t *ppd, const char *option, std::string &value,
                         bool *cached);
/* The PPD's option records by keyword, each looked up once per pass. */
typedef std::unordered_map<std::string_view, ppd_option_t *> OptionRecords;

static bool DisableSingleControlOrItem(const CSTPassArguments *pass, const PDEControlTableItem *row, ppd_file_t *ppd,
                                       OptionRecords &records, const char *option, const char *choice);
static ppd_option_t *FindRecord(OptionRecords &records, ppd_file_t *ppd, const char *option);
static SInt32 ChoiceIndex(const ppd_option_t *record, const char *choice);
static bool NameIs(const char *a, const char *b, size_t size);
static void FreeNodes(UIConstraintsPPDState *state);

/* ---- the pass -------------------------------------------------------------------------- */

/*
 * UpdateUIConstraintsPPDArgument() - runs the PPD pass over the subset with a fresh value pair
 * cache and releases the cache. Returns 0.
 */
OSStatus UpdateUIConstraintsPPDArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                        const ppd_const_t *constraints, SInt32 count,
                                        const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                        PMPrintSession session)
{
    if (controlTable == NULL || constraints == NULL || count <= 0 || window == NULL || session == NULL)
        return noErr;
    CSTValueCache cache = {NULL};
    CSTPassArguments pass = {controlTable, rows, keyTable, keyTable != NULL ? nKeys : 0, window, session,
                             CSTGetControlSignature(session), false, &cache};
    ImplementPass(&pass, constraints, count < kCSTMaxPPDConstraints ? count : kCSTMaxPPDConstraints);
    CSTValueCacheRelease(&cache);
    return noErr;
}

/* What one pass knows of an option named by the first side of its constraints: whether the
 * PPD has it and its current value, read at a given count of the pass's own changes. A value
 * the pass's value cache holds stays fixed for the pass; any other is read again once the
 * pass has changed a control's value or a setting since. */
typedef struct PassValue {
    bool known = false;
    bool found = false;
    bool cached = false;
    unsigned changes = 0;
    std::string value;
} PassValue;

/*
 * ImplementPass() - for each constraint in order: when O1 is a PPD option and its current
 * value equals C1 exactly, the control-table row of O2 has its control or choice disabled, and
 * the related controls of a control left disabled are disabled too. Each option's value is
 * read once (again after the pass changed a value), and the rows are found by key through an
 * index of the first row of each key.
 */
static void ImplementPass(const CSTPassArguments *pass, const ppd_const_t *constraints, SInt32 count)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(pass->session, &ppd) != noErr || ppd == NULL)
        return;
    std::unordered_map<std::string_view, PassValue> values;
    std::unordered_map<std::string_view, const PDEControlTableItem *> rowsByKey;
    OptionRecords records;
    bool rowsIndexed = false;
    unsigned changes = 0;
    for (SInt32 i = 0; i < count; i++) {
        const ppd_const_t *constraint = &constraints[i];
        if (memchr(constraint->option1, '\0', sizeof constraint->option1) == NULL)
            continue;
        PassValue &current = values[std::string_view(constraint->option1)];
        if (!current.known || (!current.cached && current.changes != changes)) {
            current.found = CurrentValue(pass, ppd, constraint->option1, current.value, &current.cached);
            current.known = true;
            current.changes = changes;
        }
        if (!current.found || !NameIs(current.value.c_str(), constraint->choice1, sizeof constraint->choice1) ||
            memchr(constraint->option2, '\0', sizeof constraint->option2) == NULL)
            continue;
        if (!rowsIndexed) {
            for (SInt32 r = 0; r < pass->rows; r++) {
                const PDEControlTableItem *row = &pass->controlTable[r];
                if (row->key != NULL)
                    rowsByKey.emplace(std::string_view(row->key), row);
            }
            rowsIndexed = true;
        }
        auto found = rowsByKey.find(std::string_view(constraint->option2));
        if (found == rowsByKey.end())
            continue;
        const PDEControlTableItem *row = found->second;
        if (DisableSingleControlOrItem(pass, row, ppd, records, constraint->option2, constraint->choice2))
            changes++;
        UIConstraintsPPDDisableRelatedControl(pass->window, row->controlID, pass->keyTable, pass->nKeys,
                                              pass->signature);
    }
}

/*
 * CurrentValue() - the current value of a PPD option for the pass: the cache, else the model
 * dictionary's string, else for "PageSize" the paper of the page format (both cached), else
 * the option's marked (else default) choice; for "Collate" without a model-dictionary entry
 * the choice at the ticket's collate flag. False when the PPD has no such option.
 */
static bool CurrentValue(const CSTPassArguments *pass, ppd_file_t *ppd, const char *option, std::string &value,
                         bool *cached)
{
    *cached = false;
    ppd_option_t *record = ppdFindOption(ppd, option);
    if (record == NULL || record->num_choices <= 0)
        return false;
    const char *stored = CSTValueCacheLookup(pass->cache, option);
    if (stored != NULL) {
        value = stored;
        *cached = true;
        return true;
    }
    if (CSTCopyModelString(pass->session, option, value)) {
        *cached = CSTValueCacheAdd(pass->cache, option, value.c_str());
        return true;
    }
    if (strcmp(option, kPPDPageSizeKeyword) == 0) {
        Boolean owned = false;
        CFStringRef paper = GetPaperNameByStandardTicketArgument(&owned, pass->session);
        bool found = paper != NULL && PDECoreGetUTF8String(paper, value);
        if (owned && paper != NULL)
            CFRelease(paper);
        if (found) {
            *cached = CSTValueCacheAdd(pass->cache, option, value.c_str());
            return true;
        }
    }
    const char *selected = NULL;
    if (strcmp(option, kCSTCollateKey) == 0) {
        SInt32 collate = -1;
        if (PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(pass->session, kCSTCopyCollateTicketKey, &collate) ==
                noErr &&
            collate >= 0 && collate <= 1 && collate < record->num_choices)
            selected = record->choices[collate].choice;
    }
    for (int c = 0; selected == NULL && c < record->num_choices; c++) {
        if (record->choices[c].marked)
            selected = record->choices[c].choice;
    }
    if (selected == NULL) {
        selected = record->choices[0].choice;
        for (int c = 0; c < record->num_choices; c++) {
            if (strcmp(record->choices[c].choice, record->defchoice) == 0) {
                selected = record->choices[c].choice;
                break;
            }
        }
    }
    value = selected;
    return true;
}

/*
 * DisableSingleControlOrItem() - disables the choice C2 of the row's control (the control when
 * C2 is empty): a popup's menu item, a radio group's button; a check box is disabled, flipped
 * first when it shows the constrained choice. A current value on the disabled choice moves to
 * the first enabled one and is stored.
 */
static bool DisableSingleControlOrItem(const CSTPassArguments *pass, const PDEControlTableItem *row, ppd_file_t *ppd,
                                       OptionRecords &records, const char *option, const char *choice)
{
    ControlRef control = CSTFindControl(pass->window, pass->signature, row->controlID);
    if (control == NULL || row->kind == kPDEControlKindIcon)
        return false;
    bool changed = false;
    std::string current;
    switch (row->kind) {
    case kPDEControlKindPopupButton: {
        if (choice[0] == '\0') {
            DisableControl(control);
            return false;
        }
        MenuRef menu = GetControlPopupMenuHandle(control);
        SInt32 index = row->option != NULL ? ChoiceIndex(FindRecord(records, ppd, option), choice) : -1;
        if (index < 0 || menu == NULL)
            return false;
        if (IsMenuItemEnabled(menu, (MenuItemIndex)(index + 1)))
            DisableMenuItem(menu, (MenuItemIndex)(index + 1));
        if (!CSTCopyModelString(pass->session, option, current))
            return false;
        if (current == choice) {
            SInt32 first = CSTFirstEnabledMenuItem(control);
            if (first > 0) {
                SetControl32BitValue(control, first);
            } else {
                SetControl32BitValue(control, 1);
                DisableControl(control);
            }
            CSTStoreSetting(pass->session, row, option, control);
            changed = true;
        }
        if (CSTCountEnabledMenuItems(control) == 1)
            DisableControl(control);
        return changed;
    }
    case kPDEControlKindCheckBox: {
        SInt32 index = choice[0] != '\0' ? ChoiceIndex(FindRecord(records, ppd, option), choice) : -1;
        if (index >= 0 && CSTCopyModelString(pass->session, option, current) && current == choice &&
            GetControl32BitValue(control) == index) {
            SetControl32BitValue(control, index == 0 ? 1 : 0);
            CSTStoreSetting(pass->session, row, option, control);
            changed = true;
        }
        DisableControl(control);
        return changed;
    }
    case kPDEControlKindRadioGroup: {
        if (choice[0] == '\0') {
            DisableControl(control);
            return false;
        }
        SInt32 index = ChoiceIndex(FindRecord(records, ppd, option), choice);
        if (index < 0)
            return false;
        ControlRef button = CSTRadioButton(control, index + 1);
        if (button != NULL && CSTRadioButtonOwnEnabled(button))
            DisableControl(button);
        if (!CSTCopyModelString(pass->session, option, current))
            return false;
        if (current == choice) {
            SInt32 first = CSTFirstEnabledRadioButton(control);
            if (first > 0) {
                SetControl32BitValue(control, first);
            } else {
                SetControl32BitValue(control, 1);
                DisableControl(control);
            }
            CSTStoreSetting(pass->session, row, option, control);
            changed = true;
        }
        if (CSTCountEnabledRadioButtons(control) == 1)
            DisableControl(control);
        return changed;
    }
    default:
        DisableControl(control);
        return false;
    }
}

/* ---- the context's constraints and the subsets ----------------------------------------- */

/*
 * UIConstraintsPPDInitializeArgument() - copies the first 4096 constraints of the session's
 * PPD into the state (an earlier copy and its list freed first). Returns 0, -50 for a NULL
 * state.
 */
OSStatus UIConstraintsPPDInitializeArgument(UIConstraintsPPDState *state, PMPrintSession session)
{
    if (state == NULL)
        return paramErr;
    UIConstraintsPPDFinalize(state);
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL || ppd->num_consts <= 0 || ppd->consts == NULL)
        return noErr;
    SInt32 count = ppd->num_consts < kCSTMaxPPDConstraints ? ppd->num_consts : kCSTMaxPPDConstraints;
    state->constraints = (ppd_const_t *)malloc((size_t)count * sizeof(ppd_const_t));
    if (state->constraints == NULL)
        return noErr;
    memcpy(state->constraints, ppd->consts, (size_t)count * sizeof(ppd_const_t));
    state->count = count;
    return noErr;
}

/* UIConstraintsPPDFinalize() - frees the copy and the list nodes. Returns 0. */
OSStatus UIConstraintsPPDFinalize(UIConstraintsPPDState *state)
{
    if (state == NULL)
        return noErr;
    free(state->constraints);
    state->constraints = NULL;
    state->count = 0;
    FreeNodes(state);
    return noErr;
}

/* PDECoreContextInitializePPDConstraints() - the context's state, made when missing and filled
 * from the session's PPD. */
void PDECoreContextInitializePPDConstraints(PDECoreContext *context)
{
    if (context == NULL)
        return;
    if (context->ppdConstraints == NULL)
        context->ppdConstraints = (UIConstraintsPPDState *)calloc(1, sizeof(UIConstraintsPPDState));
    if (context->ppdConstraints != NULL)
        UIConstraintsPPDInitializeArgument(context->ppdConstraints, context->session);
}

/*
 * CreateUIConstrainstPPDListForEveryUserPaneArgument() - the constraints of the context whose
 * option1 or option2 is a key of the table, copied in PPD order into a new array (freed by the
 * caller with free()); a list node for it goes at the end of the context's list.
 */
ppd_const_t *CreateUIConstrainstPPDListForEveryUserPaneArgument(const SetupPPDKeyItem *keyTable, SInt32 nKeys,
                                                                SInt32 *count, PMPrintSession session)
{
    if (count == NULL)
        return NULL;
    *count = 0;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    UIConstraintsPPDState *state = context != NULL ? context->ppdConstraints : NULL;
    if (keyTable == NULL || state == NULL || state->constraints == NULL || state->count <= 0)
        return NULL;
    SInt32 keys = 0;
    while (keys < nKeys && keyTable[keys].key[0] != '\0')
        keys++;
    SInt32 total = state->count < kCSTMaxPPDConstraints ? state->count : kCSTMaxPPDConstraints;

    ppd_const_t *subset = (ppd_const_t *)malloc((size_t)total * sizeof(ppd_const_t));
    if (subset == NULL)
        return NULL;
    SInt32 selected = 0;
    for (SInt32 i = 0; i < total; i++) {
        const ppd_const_t *constraint = &state->constraints[i];
        for (SInt32 k = 0; k < keys; k++) {
            if (NameIs(keyTable[k].key, constraint->option1, sizeof constraint->option1) ||
                NameIs(keyTable[k].key, constraint->option2, sizeof constraint->option2)) {
                subset[selected++] = *constraint;
                break;
            }
        }
    }
    UIConstraintsPPDListNode *node =
        selected > 0 ? (UIConstraintsPPDListNode *)calloc(1, sizeof(UIConstraintsPPDListNode)) : NULL;
    if (node == NULL) {
        free(subset);
        return NULL;
    }
    node->self = node;
    node->subset = subset;
    UIConstraintsPPDListNode *last = state->head;
    for (SInt32 walked = 1; last != NULL && last->next != NULL && walked < state->nodeCount; walked++)
        last = last->next;
    if (last == NULL) {
        state->head = node;
    } else {
        node->next = last->next;
        if (last->next != NULL)
            last->next->previous = node;
        last->next = node;
        node->previous = last;
    }
    state->nodeCount++;
    *count = selected;
    return subset;
}

/* ReleaseUIConstrainstPPDListForEveryUserPaneArgument() - frees the context's list nodes. */
OSStatus ReleaseUIConstrainstPPDListForEveryUserPaneArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context != NULL && context->ppdConstraints != NULL)
        FreeNodes(context->ppdConstraints);
    return noErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The PPD's record of the option (NULL when none), from the pass's table when looked up
 * before. */
static ppd_option_t *FindRecord(OptionRecords &records, ppd_file_t *ppd, const char *option)
{
    auto found = records.find(std::string_view(option));
    if (found != records.end())
        return found->second;
    ppd_option_t *record = ppdFindOption(ppd, option);
    records.emplace(std::string_view(option), record);
    return record;
}

/* The position of the choice (exact keyword) in the PPD option; -1 when none. */
static SInt32 ChoiceIndex(const ppd_option_t *record, const char *choice)
{
    for (int i = 0; record != NULL && i < record->num_choices; i++) {
        if (strcmp(record->choices[i].choice, choice) == 0)
            return i;
    }
    return -1;
}

/* a equals the name field b (at most size bytes, NUL-terminated within) exactly. */
static bool NameIs(const char *a, const char *b, size_t size)
{
    if (memchr(b, '\0', size) == NULL)
        return false;
    return strcmp(a, b) == 0;
}

/* Frees the list nodes (not the subsets) and empties the list. */
static void FreeNodes(UIConstraintsPPDState *state)
{
    UIConstraintsPPDListNode *node = state->head;
    for (SInt32 walked = 0; node != NULL && walked < state->nodeCount; walked++) {
        UIConstraintsPPDListNode *next = node->next;
        free(node);
        node = next;
    }
    state->head = NULL;
    state->nodeCount = 0;
}
