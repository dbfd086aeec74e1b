/*
 * TrayRules.cpp - the tray variant of the rule-file pass, run by the 1M tray-list dialog on
 * its own window: rules of the rule store whose object is the dialog's media-type popup,
 * with "QVInputSlot" and "MediaType" read from the tray selected in the list rather than from
 * the job's settings. So a rule can keep each tray's media choices to what the tray takes:
 * selecting another tray runs the dialog's Update, whose enable pass gives every choice back
 * before the rules for the newly selected tray run.
 *
 * Conditions know only "IDENT_EQU" and "IDENT_NEQU" on strings; the expression machine keeps
 * its operand after "IDENT_AND"/"IDENT_OR", ignores "IDENT_NOT", and an "IDENT_POP" on an
 * empty stack (or a push beyond its 30 entries) makes the rule not match.
 */
#include "TrayDialogs.h"

#include "PDECoreCSTFile.h"
#include "PDECoreUTF8.h"

#include <string.h>

#include <string>

/* The settings whose value is tray-aware, by code; the table ends with code 5. */
typedef struct TrayPPDinDBRow {
    char keyword[44];
    SInt32 code;
} TrayPPDinDBRow;

enum {
    kTrayValueInputSlot = 0,
    kTrayValueMediaType = 1,
    kTrayValueEnd = 5
};

static const TrayPPDinDBRow gstPPDinDB[] = {
    {"QVInputSlot", kTrayValueInputSlot}, {"MediaType", kTrayValueMediaType}, {"QVMediaColor", 2},
    {"Prepunched", 3},                    {"QVMediaWeight", 4},               {"", kTrayValueEnd},
};

/* The expression machine of this pass: that of conditional arrays with the operand kept and
 * "IDENT_NOT" ignored. */
static const CSTExpressionRules kTrayExpressionRules = {false, true, true, kCSTMaxTokens};

static void ValueChange(const CSTRule *rule, const CSTPassArguments *pass);
static void ActOptionWithVRCHG(const CSTRule *rule, const CSTPassArguments *pass);
static void ActOptionWithDPICO(const CSTRule *rule, const CSTPassArguments *pass, const TrayListData *trayList);
static void DisableChoice(const CSTRule *rule, const CSTPassArguments *pass, const TrayListData *trayList,
                          const SetupPPDKeyItem *keyRow, ControlRef popup);
static const SetupPPDKeyItem *FirstKeyRow(const CSTPassArguments *pass, const char *name, Boolean inWindow);
static const PDEControlTableItem *FirstControlRow(const CSTPassArguments *pass, UInt32 id);
static Boolean IsPopup(ControlRef control);
static std::string Text(CFStringRef string);

/*
 * oTrayCstUpdateUIConstraintsArgument() - the rules in slot order up to the first empty slot
 * or end rule; only those whose Object is a key of the 1M tray list are run, when they match.
 * Returns 0.
 */
OSStatus oTrayCstUpdateUIConstraintsArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                             const SetupPPDKeyItem *keyTable, SInt32 nKeys,
                                             const TrayListData *trayList, WindowRef window,
                                             PMPrintSession session, Boolean showHint)
{
    const CSTHelpTable *store = PDECoreGetCSTHelpTablePtrArgument(session);
    if (store == NULL || controlTable == NULL || window == NULL)
        return noErr;
    CSTPassArguments pass = {controlTable, rows, keyTable, keyTable != NULL ? nKeys : 0, window, session,
                             kTraySignature, showHint, NULL};
    for (SInt32 r = 0; r < kCSTHelpMaxRules; r++) {
        const CSTRule *rule = CSTHelpTableGetRule(store, r);
        if (rule == NULL || rule->instruction == MAIN_OPERATOR_MIN)
            break;
        if (!bTrayList1MDlgEntry(rule->Object.FeatureName) || !bTrayCstMatchConditionArgument(rule, trayList, session))
            continue;
        switch (rule->instruction) {
        case M_OPE_VRCHG:
            if (rule->Change.FeatureItem[0] != '\0')
                ValueChange(rule, &pass);
            ActOptionWithVRCHG(rule, &pass);
            break;
        case M_OPE_DPICO:
            ActOptionWithDPICO(rule, &pass, trayList);
            break;
        case M_OPE_HINT:
            /* A hint belongs to a main pane: shown only when the key table's first control is
             * in this window. */
            if (pass.nKeys > 0 && CSTFindControl(window, kTraySignature, keyTable[0].controlID) != NULL)
                CSTDispatchRule(rule, &pass);
            break;
        default:
            break;
        }
    }
    return noErr;
}

/*
 * TrayList1MGetJobTicketPPDDict() - "QVInputSlot" and "MediaType" (exact keys) from the tray
 * selected in the list; any other key from the model dictionary. Borrowed, NULL when none.
 */
CFStringRef TrayList1MGetJobTicketPPDDict(const TrayListData *trayList, const char *key, PMPrintSession session)
{
    if (key == NULL)
        return NULL;
    for (const TrayPPDinDBRow &row : gstPPDinDB) {
        if (row.code == kTrayValueEnd || strcmp(row.keyword, key) != 0)
            continue;
        if (row.code == kTrayValueInputSlot || row.code == kTrayValueMediaType) {
            if (trayList == NULL)
                return NULL;
            return TrUtilGetTrayOption(trayList->trays, trayList->selectedTray,
                                       row.code == kTrayValueInputSlot ? kTrayPropertyName : kTrayPropertyType);
        }
        break;
    }
    CFStringRef name = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    CFStringRef value = NULL;
    if (name != NULL) {
        PDECustomGetJobTicketPPDDict(session, name, &value);
        CFRelease(name);
    }
    return value;
}

/*
 * bTrayCstMatchConditionArgument() - the first min(NumCondition, 30) conditions of the rule's
 * group tested on the tray-aware values (an empty slot: no match), then the rule's expression.
 */
Boolean bTrayCstMatchConditionArgument(const CSTRule *rule, const TrayListData *trayList, PMPrintSession session)
{
    const CSTHelpTable *store = PDECoreGetCSTHelpTablePtrArgument(session);
    if (rule == NULL || store == NULL)
        return false;
    Boolean flags[kCSTMaxConditions] = {false};
    SInt32 count = (SInt8)(rule->NumCondition & 0xFF);
    if (count > kCSTMaxConditions)
        count = kCSTMaxConditions;
    for (SInt32 i = 0; i < count; i++) {
        const CSTFeature *condition = CSTHelpTableGetCondition(store, rule->lpCondition, i);
        if (condition == NULL)
            return false;
        CFStringRef value = TrayList1MGetJobTicketPPDDict(trayList, condition->FeatureName, session);
        if (value == NULL)
            continue;
        Boolean equal = Text(value) == condition->FeatureItem;
        flags[i] = (condition->wNextOp == IDENT_EQU && equal) || (condition->wNextOp == IDENT_NEQU && !equal);
    }
    UInt32 tokens = 0;
    while (rule->Conditions2nd != NULL && tokens < kCSTMaxTokens && rule->Conditions2nd[tokens] != IDENT_NONE)
        tokens++;
    return TrayCstEvaluateExpression(flags, rule->Conditions2nd, tokens);
}

/*
 * TrayCstEvaluateExpression() - the tray pass's machine over at most 60 tokens: the stack is
 * checked first (a pop on an empty stack or a 31st entry gives false), then the core's machine
 * runs with the operand kept and "IDENT_NOT" ignored.
 */
Boolean TrayCstEvaluateExpression(const Boolean flags[kCSTMaxConditions], const SInt32 *tokens, UInt32 tokenCount)
{
    if (tokens == NULL)
        tokenCount = 0;
    if (tokenCount > kCSTMaxTokens)
        tokenCount = kCSTMaxTokens;
    UInt32 depth = 0;
    for (UInt32 i = 0; i < tokenCount && tokens[i] != IDENT_NONE; i++) {
        if (tokens[i] == IDENT_PUSH && ++depth > kCSTStackSize)
            return false;
        if (tokens[i] == IDENT_POP && depth-- == 0)
            return false;
    }
    return PDECoreEvaluateConditions2nd(flags, tokens, tokenCount, &kTrayExpressionRules);
}

/* ---- actions ------------------------------------------------------------------------------- */

/* VRCHG value change: the first key row of the object; in mode "IDENT_EVENT" of the Change its
 * control (when in the window) takes Change.FeatureValue and the setting is stored. */
static void ValueChange(const CSTRule *rule, const CSTPassArguments *pass)
{
    const SetupPPDKeyItem *keyRow = FirstKeyRow(pass, rule->Object.FeatureName, false);
    if (keyRow == NULL || rule->Change.wNextOp != IDENT_EVENT)
        return;
    ControlRef control = CSTFindControl(pass->window, pass->signature, keyRow->controlID);
    if (control == NULL)
        return;
    SetControl32BitValue(control, rule->Change.FeatureValue);
    CSTStoreSetting(pass->session, FirstControlRow(pass, keyRow->controlID), keyRow->key, control);
}

/* VRCHG grey-out: the first key row's control (when in the window) and its related controls. */
static void ActOptionWithVRCHG(const CSTRule *rule, const CSTPassArguments *pass)
{
    const SetupPPDKeyItem *keyRow = FirstKeyRow(pass, rule->Object.FeatureName, false);
    SInt32 options = rule->options != NULL ? (SInt8)(rule->NumOpt & 0xFF) : 0;
    for (SInt32 i = 0; keyRow != NULL && i < options; i++) {
        ControlRef control = CSTFindControl(pass->window, pass->signature, keyRow->controlID);
        if (rule->options[i].instruction != O_OPE_GOUT || control == NULL)
            continue;
        DisableControl(control);
        UIConstraintsPPDDisableRelatedControl(pass->window, keyRow->controlID, pass->keyTable, pass->nKeys,
                                              pass->signature);
    }
}

/* DPICO: each grey-out option disables the Change's choice in the object's popup of this
 * window. */
static void ActOptionWithDPICO(const CSTRule *rule, const CSTPassArguments *pass, const TrayListData *trayList)
{
    SInt32 options = rule->options != NULL ? (SInt8)(rule->NumOpt & 0xFF) : 0;
    for (SInt32 i = 0; i < options; i++) {
        const SetupPPDKeyItem *keyRow = FirstKeyRow(pass, rule->Object.FeatureName, true);
        if (keyRow == NULL || rule->options[i].instruction != O_OPE_GOUT)
            continue;
        DisableChoice(rule, pass, trayList, keyRow, CSTFindControl(pass->window, pass->signature, keyRow->controlID));
    }
}

/*
 * DisableChoice() - popups only. By index (Change.FeatureValue >= 0): that item; a value on
 * it moves to the first enabled item and is stored through every row of the control. By name:
 * the item of the choice Change.FeatureItem; when it is the selected tray's value, the popup
 * moves to the first enabled item (none: item 1 and the popup disabled), the setting is
 * stored and the tray takes the new media type; a single enabled item left disables the popup
 * and its related controls.
 */
static void DisableChoice(const CSTRule *rule, const CSTPassArguments *pass, const TrayListData *trayList,
                          const SetupPPDKeyItem *keyRow, ControlRef popup)
{
    MenuRef menu = IsPopup(popup) ? GetControlPopupMenuHandle(popup) : NULL;
    if (menu == NULL)
        return;
    const CSTFeature &change = rule->Change;
    if (change.FeatureValue >= 0) {
        DisableMenuItem(menu, (MenuItemIndex)change.FeatureValue);
        if (GetControl32BitValue(popup) != change.FeatureValue)
            return;
        SInt32 first = CSTFirstEnabledMenuItem(popup);
        if (first > 0)
            SetControl32BitValue(popup, first);
        for (SInt32 i = 0; i < pass->rows; i++)
            if (pass->controlTable[i].controlID == keyRow->controlID)
                CSTStoreSetting(pass->session, &pass->controlTable[i], keyRow->key, popup);
        return;
    }

    ppd_file_t *ppd = NULL;
    GetPPDReference(pass->session, &ppd);
    PPDUIOption option;
    memset(&option, 0, sizeof option);
    if (ppd == NULL || !SetupPPDUIOption(&option, ppd, rule->Object.FeatureName))
        return;
    SInt32 choice = -1;
    for (SInt32 i = 0; i < option.itemCount && choice < 0; i++)
        if (Text(option.items[i].key) == change.FeatureItem)
            choice = i;
    if (choice >= 0) {
        SInt32 maximum = GetControl32BitMaximum(popup);
        DisableMenuItem(menu, (MenuItemIndex)(choice + 1));
        CFStringRef current = TrayList1MGetJobTicketPPDDict(trayList, change.FeatureName, pass->session);
        if (current != NULL) {
            if (Text(current) == change.FeatureItem) {
                SInt32 first = CSTFirstEnabledMenuItem(popup);
                SetControl32BitValue(popup, first > 0 ? first : 1);
                if (first <= 0)
                    DisableControl(popup);
                const PDEControlTableItem *row = FirstControlRow(pass, keyRow->controlID);
                CSTStoreSetting(pass->session, row, row != NULL ? row->key : NULL, popup);
                /* The tray must not keep (and save on OK) the choice the rule took away. */
                if (trayList != NULL && strcmp(change.FeatureName, "MediaType") == 0)
                    TrUtilSetTrayOption(trayList->trays, trayList->selectedTray, kTrayPropertyType,
                                        PPDUIOptionIndexToKey(&option, GetControl32BitValue(popup) - 1));
            }
            SInt32 enabled = 0;
            for (SInt32 item = 1; item <= maximum; item++)
                enabled += IsMenuItemEnabled(menu, (MenuItemIndex)item) ? 1 : 0;
            if (enabled == 1) {
                DisableControl(popup);
                UIConstraintsPPDDisableRelatedControl(pass->window, keyRow->controlID, pass->keyTable, pass->nKeys,
                                                      pass->signature);
            }
        }
    }
    ClearPPDUIOption(&option);
}

/* ---- helpers ------------------------------------------------------------------------------- */

/* The first key row named name (exactly); with inWindow, the first whose control is in the
 * window. NULL when none. */
static const SetupPPDKeyItem *FirstKeyRow(const CSTPassArguments *pass, const char *name, Boolean inWindow)
{
    for (SInt32 i = 0; i < pass->nKeys; i++) {
        const SetupPPDKeyItem *row = &pass->keyTable[i];
        if (row->key[0] == '\0' || strcmp(row->key, name) != 0)
            continue;
        if (!inWindow || CSTFindControl(pass->window, pass->signature, row->controlID) != NULL)
            return row;
    }
    return NULL;
}

/* The first control-table row with that id, NULL when none. */
static const PDEControlTableItem *FirstControlRow(const CSTPassArguments *pass, UInt32 id)
{
    for (SInt32 i = 0; i < pass->rows; i++)
        if (pass->controlTable[i].controlID == id)
            return &pass->controlTable[i];
    return NULL;
}

/* Whether the control is a popup button. */
static Boolean IsPopup(ControlRef control)
{
    ControlKind kind = {0, 0};
    return control != NULL && GetControlKind(control, &kind) == noErr && kind.kind == kPDEControlKindPopupButton;
}

/* The UTF-8 text of a string, "" for NULL. */
static std::string Text(CFStringRef string)
{
    std::string text;
    if (string != NULL)
        PDECoreGetUTF8String(string, text);
    return text;
}
