/*
 * PDECoreCST.cpp - the SOLID and PLIST passes of the constraint rule engine: the enable pass,
 * matching a rule's conditions, and the rule actions (value change and grey-out of VRCHG,
 * disabled choices of DPICO, hints of HINT).
 */
#include "PDECoreCST.h"

#include "PDECoreCSTFile.h"
#include "PDECoreContext.h"
#include "PDECoreLifeCycle.h"
#include "PDECorePlugin.h"
#include "PDECoreSettingValues.h"
#include "PDECoreUTF8.h"
#include "PDECustomPPD.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"
#include "PDECustomWriters.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

static bool IsRuleInstruction(UInt32 instruction);
static SInt32 SignedByte(UInt32 word);
static bool KeyRowIs(const SetupPPDKeyItem *row, const char *name);
static bool ControlRowIs(const PDEControlTableItem *row, const char *name);
static const SetupPPDKeyItem *FindTargetRow(const CSTPassArguments *pass, const char *name, ControlRef *control);
static const PDEControlTableItem *FindControlRowByID(const CSTPassArguments *pass, UInt32 id);
static void StoreThroughEveryRow(const CSTPassArguments *pass, UInt32 id, const char *keyword, ControlRef control);
static void DisableRowAndRelated(const CSTPassArguments *pass, const SetupPPDKeyItem *row, ControlRef control);
static bool TextualTest(UInt32 operation, const char *expected, const char *current);
static bool HoldsWithoutValue(const char *name, UInt32 operation, SInt32 value);
static bool FindChoiceExactly(ppd_file_t *ppd, const char *option, const char *choice, SInt32 *index);
static CFStringRef CopyHintText(const char *key);
static void ValueChange(const CSTRule *rule, const CSTPassArguments *pass);
static void ActVRCHG(const CSTRule *rule, const CSTPassArguments *pass);
static void ActDPICO(const CSTRule *rule, const CSTPassArguments *pass);
static void ActHINT(const CSTRule *rule, const CSTPassArguments *pass);
static void GrayOutPopupChoice(const CSTRule *rule, const CSTPassArguments *pass, const SetupPPDKeyItem *row,
                               ControlRef popup);
static void GrayOutRadioChoice(const CSTRule *rule, const CSTPassArguments *pass, const SetupPPDKeyItem *row,
                               ControlRef group);
static void DisableRadioButton(ControlRef group, SInt32 index);

/* ---- passes ---------------------------------------------------------------------------- */

/*
 * UpdateUIConstraintsSOLIDArgument() - the enable pass, then every compiled rule in table
 * order until the end rule. Returns 0.
 */
OSStatus UpdateUIConstraintsSOLIDArgument(const PDEControlTableItem *controlTable, SInt32 rows, const CSTRule *rules,
                                          const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                          PMPrintSession session, Boolean showHint)
{
    if (window == NULL || session == NULL)
        return noErr;
    CSTPassArguments pass = {controlTable, controlTable != NULL ? rows : 0, keyTable, keyTable != NULL ? nKeys : 0,
                             window, session, CSTGetControlSignature(session), showHint, NULL};
    UIConstraintsPPDEnableAllControlsArgument(&pass);
    for (const CSTRule *rule = rules; rule != NULL && rule->instruction != MAIN_OPERATOR_MIN; rule++) {
        if (IsRuleInstruction(rule->instruction) && bMatchConditionArgument(rule, &pass))
            CSTDispatchRule(rule, &pass);
    }
    return noErr;
}

/*
 * UpdateUIConstraintsPLISTArgument() - the rule-file rules of the context's store, slot by
 * slot until an empty slot, the end rule or the last slot, with one value pair cache for the
 * pass. Returns 0.
 */
OSStatus UpdateUIConstraintsPLISTArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                          const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                          PMPrintSession session, Boolean showHint)
{
    const CSTHelpTable *store = PDECoreGetCSTHelpTablePtrArgument(session);
    if (store == NULL || window == NULL)
        return noErr;
    CSTValueCache cache = {NULL};
    CSTPassArguments pass = {controlTable, controlTable != NULL ? rows : 0, keyTable, keyTable != NULL ? nKeys : 0,
                             window, session, CSTGetControlSignature(session), showHint, &cache};
    for (SInt32 r = 0; r < kCSTHelpMaxRules; r++) {
        const CSTRule *rule = store->rules[r];
        if (rule == NULL || rule->instruction == MAIN_OPERATOR_MIN)
            break;
        if (IsRuleInstruction(rule->instruction) && bMatchConditionWithPlistArgument(rule, store, &pass))
            CSTDispatchRule(rule, &pass);
    }
    CSTValueCacheRelease(&cache);
    return noErr;
}

/* ---- enable pass ----------------------------------------------------------------------- */

/*
 * UIConstraintsPPDEnableAllControlsArgument() - makes every control of the control table
 * usable by its kind: icons untouched; a popup with one item disabled (and its related
 * controls), with more enabled with all its items; a radio group's buttons and the group; any
 * other control enabled. Then, with showHint, the hint is hidden and HINT_000 shown when the
 * strings table has a text for it.
 */
void UIConstraintsPPDEnableAllControlsArgument(const CSTPassArguments *pass)
{
    if (pass == NULL)
        return;
    for (SInt32 i = 0; i < pass->rows; i++) {
        const PDEControlTableItem *row = &pass->controlTable[i];
        if (row->kind == kPDEControlKindIcon)
            continue;
        ControlRef control = CSTFindControl(pass->window, pass->signature, row->controlID);
        if (control == NULL)
            continue;
        if (row->kind == kPDEControlKindPopupButton) {
            ControlKind kind = {0, 0};
            if (GetControlKind(control, &kind) != noErr || kind.kind != kPDEControlKindPopupButton)
                continue;
            SInt32 maximum = GetControl32BitMaximum(control);
            if (maximum == 1) {
                DisableControl(control);
                UIConstraintsPPDDisableRelatedControl(pass->window, row->controlID, pass->keyTable, pass->nKeys,
                                                      pass->signature);
            } else if (maximum > 1) {
                EnableControl(control);
                vRappedEnableAllMenuItems(control);
            }
        } else if (row->kind == kPDEControlKindRadioGroup) {
            for (SInt32 b = 1, n = GetControl32BitMaximum(control); b <= n; b++) {
                ControlRef button = NULL;
                if (GetIndexedSubControl(control, (UInt16)b, &button) == noErr && button != NULL)
                    EnableControl(button);
            }
            EnableControl(control);
        } else {
            EnableControl(control);
        }
    }
    if (!pass->showHint)
        return;
    PDECoreCSTHelpDisplayArgument(NULL, pass->session, true);
    CFStringRef text = CopyHintText(kCSTDefaultHintKey);
    if (text != NULL) {
        PDECoreCSTHelpDisplayArgument(text, pass->session, false);
        CFRelease(text);
    }
}

/* vRappedEnableAllMenuItems() - enables items 1..maximum of the popup's menu. */
void vRappedEnableAllMenuItems(ControlRef popup)
{
    MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
    if (menu == NULL)
        return;
    for (SInt32 i = 1, n = GetControl32BitMaximum(popup); i <= n; i++)
        EnableMenuItem(menu, (MenuItemIndex)i);
}

/*
 * UIConstraintsPPDDisableRelatedControl() - when the control id is in the window and
 * disabled, disables each related control (at most 16, 0 ids skipped) of the first key-table
 * row that shows it. No such row: nothing.
 */
void UIConstraintsPPDDisableRelatedControl(WindowRef window, UInt32 id, const SetupPPDKeyItem *keyTable,
                                           SInt32 nKeys, OSType signature)
{
    ControlRef control = CSTFindControl(window, signature, id);
    if (control == NULL || keyTable == NULL || IsControlEnabled(control))
        return;
    for (SInt32 i = 0; i < nKeys; i++) {
        if (keyTable[i].controlID != id)
            continue;
        const RelatedControlList *related = keyTable[i].related;
        if (related == NULL || related->ids == NULL)
            return;
        UInt32 count = related->count < kCSTMaxRelatedControls ? related->count : kCSTMaxRelatedControls;
        for (UInt32 r = 0; r < count; r++) {
            ControlRef other = related->ids[r] != 0 ? CSTFindControl(window, signature, related->ids[r]) : NULL;
            if (other != NULL)
                DisableControl(other);
        }
        return;
    }
}

/* ---- matching -------------------------------------------------------------------------- */

/*
 * bMatchConditionArgument() - tests the first min(NumCondition, 30) conditions of a compiled
 * rule and combines them by its token list. False for a rule that declares conditions without
 * a condition array.
 */
Boolean bMatchConditionArgument(const CSTRule *rule, const CSTPassArguments *pass)
{
    if (rule == NULL || pass == NULL)
        return false;
    SInt32 count = SignedByte(rule->NumCondition);
    if (count > kCSTMaxRuleConditions)
        count = kCSTMaxRuleConditions;
    if (count > 0 && rule->conditions == NULL)
        return false;
    Boolean flags[kCSTMaxConditions];
    memset(flags, 0, sizeof flags);
    for (SInt32 i = 0; i < count; i++)
        flags[i] = CSTConditionHolds(&rule->conditions[i], pass);
    UInt32 tokens = rule->Conditions2nd != NULL ? kCSTMaxTokens : 0;
    return PDECoreEvaluateConditions2nd(flags, rule->Conditions2nd, tokens, &kCSTExpressionStandard);
}

/*
 * bMatchConditionWithPlistArgument() - the same for a stored rule: its conditions are the
 * slots of its group in the store. A rule that uses more conditions than its group holds, or
 * meets an empty slot, does not match.
 */
Boolean bMatchConditionWithPlistArgument(const CSTRule *rule, const CSTHelpTable *store, const CSTPassArguments *pass)
{
    if (rule == NULL || store == NULL || pass == NULL)
        return false;
    SInt32 count = SignedByte(rule->NumCondition);
    if (count > kCSTMaxRuleConditions)
        count = kCSTMaxRuleConditions;
    Boolean flags[kCSTMaxConditions];
    memset(flags, 0, sizeof flags);
    if (count > 0) {
        SInt32 group = rule->lpCondition;
        if (group < 0 || group >= kCSTHelpMaxGroups || (UInt32)count > store->groupConditionCount[group])
            return false;
        for (SInt32 i = 0; i < count; i++) {
            const CSTFeature *condition = CSTHelpTableGetCondition(store, group, i);
            if (condition == NULL)
                return false;
            flags[i] = CSTConditionHolds(condition, pass);
        }
    }
    /* The expression's region has more slots than the machine reads; unused slots are 0. */
    UInt32 tokens = rule->Conditions2nd != NULL ? kCSTMaxTokens : 0;
    return PDECoreEvaluateConditions2nd(flags, rule->Conditions2nd, tokens, &kCSTExpressionStandard);
}

/*
 * CSTConditionHolds() - one condition: a numeric condition on a key shown by a control of the
 * window reads the control's value; otherwise the setting's current value (tickets, built-in
 * defaults, model dictionary, paper name, PPD). With a cache, string values come from it first
 * and values read from the model dictionary, paper name or PPD go into it.
 */
Boolean CSTConditionHolds(const CSTFeature *condition, const CSTPassArguments *pass)
{
    if (condition == NULL || pass == NULL)
        return false;
    const char *name = condition->FeatureName;
    UInt32 operation = condition->wNextOp;
    SInt32 value = condition->FeatureValue;
    if (value >= 0) {
        for (SInt32 i = 0; i < pass->nKeys; i++) {
            const SetupPPDKeyItem *row = &pass->keyTable[i];
            if (row->controlID == 0 || !KeyRowIs(row, name))
                continue;
            ControlRef control = CSTFindControl(pass->window, pass->signature, row->controlID);
            if (control != NULL)
                return PDECoreConditionNumericTest(operation, value, GetControl32BitValue(control));
        }
    }
    if (pass->cache != NULL && value == kCSTStringCondition) {
        const char *cached = CSTValueCacheLookup(pass->cache, name);
        if (cached != NULL)
            return TextualTest(operation, condition->FeatureItem, cached);
    }
    /* The tickets and the model dictionary through the remembered values; the later sources
     * (paper name, PPD selection) are asked each time. */
    PDECoreSettingValues setting;
    bool remembered = PDECoreGetSettingValues(pass->session, name, &setting);
    SInt32 current = setting.ticketNumber;
    bool inTicket = remembered ? (bool)setting.ticketFound : (bool)PDECoreGetConditionTicketValue(pass->session, name, &current);
    if (inTicket)
        return PDECoreConditionNumericTest(operation, value, current);
    if (value != kCSTStringCondition)
        return HoldsWithoutValue(name, operation, value);
    std::string current8;
    if (remembered && setting.modelFound) {
        current8 = setting.modelString;
    } else {
        /* Known to be absent from the model dictionary: only the later sources are asked. */
        CFStringRef text = remembered && setting.modelAbsent ? PDECoreCopyConditionFallbackString(pass->session, name)
                                                             : PDECoreCopyConditionString(pass->session, name);
        if (text == NULL)
            return HoldsWithoutValue(name, operation, value);
        bool converted = PDECoreGetUTF8String(text, current8);
        CFRelease(text);
        if (!converted)
            return HoldsWithoutValue(name, operation, value);
    }
    if (pass->cache != NULL)
        CSTValueCacheAdd(pass->cache, name, current8.c_str());
    return TextualTest(operation, condition->FeatureItem, current8.c_str());
}

/* ---- dispatch -------------------------------------------------------------------------- */

/*
 * CSTDispatchRule() - the actions of a rule whose conditions hold: VRCHG the value change
 * (when Change.FeatureItem is not empty) and the grey-out options, DPICO the disabled choices,
 * HINT the hints; other instructions nothing.
 */
void CSTDispatchRule(const CSTRule *rule, const CSTPassArguments *pass)
{
    if (rule == NULL || pass == NULL)
        return;
    switch (rule->instruction) {
    case M_OPE_VRCHG:
        if (rule->Change.FeatureItem[0] != '\0')
            ValueChange(rule, pass);
        ActVRCHG(rule, pass);
        break;
    case M_OPE_DPICO:
        ActDPICO(rule, pass);
        break;
    case M_OPE_HINT:
        ActHINT(rule, pass);
        break;
    default:
        break;
    }
}

/*
 * ValueChange() - the value change of a VRCHG rule, driven by its Object: a number is set
 * ("IDENT_EVENT") or taken from the position of a model-dictionary string among the PPD
 * choices ("IDENT_COPY") in every control showing the key, and stored; a string (value -1) is
 * the item itself or a model-dictionary string, shown in the key's control and stored in the
 * model dictionary.
 */
static void ValueChange(const CSTRule *rule, const CSTPassArguments *pass)
{
    const CSTFeature *object = &rule->Object;
    UInt32 mode = object->wNextOp;
    if (object->FeatureValue >= 0) {
        if (mode != IDENT_EVENT && mode != IDENT_COPY)
            return;
        SInt32 index = -1;
        if (mode == IDENT_COPY) {
            std::string source;
            ppd_file_t *ppd = NULL;
            if (CSTCopyModelString(pass->session, object->FeatureItem, source) &&
                GetPPDReference(pass->session, &ppd) == noErr && ppd != NULL) {
                PPDUIOption option;
                CFStringRef key = CFStringCreateWithCString(NULL, source.c_str(), kCFStringEncodingUTF8);
                if (key != NULL && SetupPPDUIOption(&option, ppd, object->FeatureName)) {
                    index = PPDUIOptionKeyToIndex(&option, key);
                    ClearPPDUIOption(&option);
                }
                if (key != NULL)
                    CFRelease(key);
            }
        }
        for (SInt32 i = 0; i < pass->nKeys; i++) {
            const SetupPPDKeyItem *row = &pass->keyTable[i];
            if (!KeyRowIs(row, object->FeatureName))
                continue;
            ControlRef control = CSTFindControl(pass->window, pass->signature, row->controlID);
            const PDEControlTableItem *tableRow = FindControlRowByID(pass, row->controlID);
            if (mode == IDENT_EVENT) {
                if (control != NULL)
                    SetControl32BitValue(control, object->FeatureValue);
            } else if (tableRow != NULL && control != NULL && index >= 0) {
                if (tableRow->kind == kPDEControlKindPopupButton || tableRow->kind == kPDEControlKindRadioGroup)
                    SetControl32BitValue(control, index + 1);
                else if (tableRow->kind == kPDEControlKindCheckBox)
                    SetControl32BitValue(control, index != 0 ? 1 : 0);
            }
            CSTStoreSetting(pass->session, tableRow, row->key, control);
        }
        return;
    }
    if (object->FeatureValue != kCSTStringCondition || object->FeatureName[0] == '\0')
        return;
    std::string value;
    if (mode == IDENT_EVENT)
        value = object->FeatureItem;
    else if (mode != IDENT_COPY || !CSTCopyModelString(pass->session, object->FeatureItem, value))
        return;
    if (value.empty())
        return;

    for (SInt32 i = 0; i < pass->rows; i++) {
        const PDEControlTableItem *row = &pass->controlTable[i];
        if (!ControlRowIs(row, object->FeatureName) ||
            (row->kind != kPDEControlKindCheckBox && row->kind != kPDEControlKindPopupButton &&
             row->kind != kPDEControlKindRadioGroup))
            continue;
        ControlRef control = CSTFindControl(pass->window, pass->signature, row->controlID);
        if (control == NULL)
            break;
        if (row->kind == kPDEControlKindCheckBox) {
            if (value == "True")
                SetControl32BitValue(control, 1);
            else if (value == "False")
                SetControl32BitValue(control, 0);
        } else {
            ppd_file_t *ppd = NULL;
            ppd_option_t *option = GetPPDReference(pass->session, &ppd) == noErr && ppd != NULL
                                       ? ppdFindOption(ppd, object->FeatureName)
                                       : NULL;
            for (SInt32 position = 1, n = GetControl32BitMaximum(control);
                 option != NULL && position <= n && position <= option->num_choices; position++) {
                if (strcmp(option->choices[position - 1].choice, value.c_str()) == 0) {
                    SetControl32BitValue(control, position);
                    break;
                }
            }
        }
        break;
    }
    CFStringRef key = CFStringCreateWithCString(NULL, object->FeatureName, kCFStringEncodingUTF8);
    CFStringRef text = CFStringCreateWithCString(NULL, value.c_str(), kCFStringEncodingUTF8);
    if (key != NULL && text != NULL)
        PDECustomSetJobTicketPPDDict(pass->session, key, text);
    if (key != NULL)
        CFRelease(key);
    if (text != NULL)
        CFRelease(text);
}

/* ActVRCHG() - each "O_OPE_GOUT" option disables the target control and its related ones. */
static void ActVRCHG(const CSTRule *rule, const CSTPassArguments *pass)
{
    SInt32 count = SignedByte(rule->NumOpt);
    ControlRef control = NULL;
    const SetupPPDKeyItem *row = NULL;
    for (SInt32 i = 0; i < count && rule->options != NULL; i++) {
        if (rule->options[i].instruction != O_OPE_GOUT)
            continue;
        if (row == NULL && (row = FindTargetRow(pass, rule->Object.FeatureName, &control)) == NULL)
            return;
        DisableRowAndRelated(pass, row, control);
    }
}

/* ActDPICO() - each "O_OPE_GOUT" option disables the Change's choice in the target popup or
 * radio group. */
static void ActDPICO(const CSTRule *rule, const CSTPassArguments *pass)
{
    SInt32 count = SignedByte(rule->NumOpt);
    for (SInt32 i = 0; i < count && rule->options != NULL; i++) {
        if (rule->options[i].instruction != O_OPE_GOUT)
            continue;
        ControlRef control = NULL;
        const SetupPPDKeyItem *row = FindTargetRow(pass, rule->Object.FeatureName, &control);
        ControlKind kind = {0, 0};
        if (row == NULL || GetControlKind(control, &kind) != noErr)
            continue;
        if (kind.kind == kPDEControlKindPopupButton)
            GrayOutPopupChoice(rule, pass, row, control);
        else if (kind.kind == kPDEControlKindRadioGroup)
            GrayOutRadioChoice(rule, pass, row, control);
    }
}

/*
 * ActHINT() - each "O_OPE_HINT" option shows the text of "HINT_%03d" (its id) with the hint
 * icon, when the control of the key table's first row is in the window (the main pane) and
 * the strings table has a text for the key.
 */
static void ActHINT(const CSTRule *rule, const CSTPassArguments *pass)
{
    SInt32 count = SignedByte(rule->NumOpt);
    for (SInt32 i = 0; i < count && rule->options != NULL; i++) {
        if (pass->nKeys <= 0)
            return;
        ControlRef first = CSTFindControl(pass->window, pass->signature, pass->keyTable[0].controlID);
        ControlKind kind = {0, 0};
        if (first == NULL || GetControlKind(first, &kind) != noErr)
            return;
        if (rule->options[i].instruction != O_OPE_HINT)
            continue;
        char key[kCSTHintKeySize];
        snprintf(key, sizeof key, "HINT_%03d", (int)rule->options[i].id);
        CFStringRef text = CopyHintText(key);
        if (text != NULL) {
            PDECoreCSTHelpDisplayArgument(text, pass->session, false);
            CFRelease(text);
        }
    }
}

/*
 * GrayOutPopupChoice() - disables one menu item of the target popup: item n for a Change
 * value n >= 0, else the item of the PPD choice named by Change.FeatureItem. A disabled
 * current value moves to the first enabled item and is stored; a popup left with one enabled
 * item (choice by name) is disabled with its related controls.
 */
static void GrayOutPopupChoice(const CSTRule *rule, const CSTPassArguments *pass, const SetupPPDKeyItem *row,
                               ControlRef popup)
{
    MenuRef menu = GetControlPopupMenuHandle(popup);
    if (menu == NULL)
        return;
    const CSTFeature *change = &rule->Change;
    if (change->FeatureValue >= 0) {
        SInt32 n = change->FeatureValue;
        DisableMenuItem(menu, (MenuItemIndex)n);
        if (GetControl32BitValue(popup) != n)
            return;
        SInt32 first = CSTFirstEnabledMenuItem(popup);
        if (first > 0)
            SetControl32BitValue(popup, first);
        StoreThroughEveryRow(pass, row->controlID, row->key, popup);
        return;
    }
    ppd_file_t *ppd = NULL;
    SInt32 index = -1;
    if (GetPPDReference(pass->session, &ppd) != noErr ||
        !FindChoiceExactly(ppd, rule->Object.FeatureName, change->FeatureItem, &index))
        return;
    DisableMenuItem(menu, (MenuItemIndex)(index + 1));
    std::string current;
    if (!CSTCopyModelString(pass->session, change->FeatureName, current))
        return;
    if (current == change->FeatureItem) {
        SInt32 first = CSTFirstEnabledMenuItem(popup);
        if (first > 0) {
            SetControl32BitValue(popup, first);
            CSTStoreSetting(pass->session, FindControlRowByID(pass, row->controlID), row->key, popup);
        } else {
            SetControl32BitValue(popup, 1);
            DisableControl(popup);
        }
    }
    if (CSTCountEnabledMenuItems(popup) == 1) {
        DisableControl(popup);
        UIConstraintsPPDDisableRelatedControl(pass->window, row->controlID, pass->keyTable, pass->nKeys,
                                              pass->signature);
    }
}

/*
 * GrayOutRadioChoice() - the radio-group form: button n, or the button of the PPD choice named
 * by Change.FeatureItem, is disabled; a disabled current value moves to the first enabled
 * button (none: value 1 and the group disabled) and is stored; a group left with one enabled
 * button is disabled.
 */
static void GrayOutRadioChoice(const CSTRule *rule, const CSTPassArguments *pass, const SetupPPDKeyItem *row,
                               ControlRef group)
{
    const CSTFeature *change = &rule->Change;
    if (change->FeatureValue >= 0) {
        SInt32 n = change->FeatureValue;
        DisableRadioButton(group, n);
        if (CSTCountEnabledRadioButtons(group) == 1)
            DisableControl(group);
        if (GetControl32BitValue(group) != n)
            return;
        SInt32 first = CSTFirstEnabledRadioButton(group);
        if (first > 0) {
            SetControl32BitValue(group, first);
        } else {
            SetControl32BitValue(group, 1);
            DisableControl(group);
        }
        StoreThroughEveryRow(pass, row->controlID, row->key, group);
        return;
    }
    ppd_file_t *ppd = NULL;
    SInt32 index = -1;
    if (GetPPDReference(pass->session, &ppd) != noErr ||
        !FindChoiceExactly(ppd, rule->Object.FeatureName, change->FeatureItem, &index))
        return;
    DisableRadioButton(group, index + 1);
    std::string current;
    if (!CSTCopyModelString(pass->session, change->FeatureName, current))
        return;
    if (current == change->FeatureItem) {
        SInt32 first = CSTFirstEnabledRadioButton(group);
        if (first > 0) {
            SetControl32BitValue(group, first);
        } else {
            SetControl32BitValue(group, 1);
            DisableControl(group);
        }
        CSTStoreSetting(pass->session, FindControlRowByID(pass, row->controlID), row->key, group);
    }
    if (CSTCountEnabledRadioButtons(group) == 1) {
        DisableControl(group);
        UIConstraintsPPDDisableRelatedControl(pass->window, row->controlID, pass->keyTable, pass->nKeys,
                                              pass->signature);
    }
}

/* ---- look-ups -------------------------------------------------------------------------- */

/* CSTFindControl() - the window's control {signature, id}, NULL when none. */
ControlRef CSTFindControl(WindowRef window, OSType signature, UInt32 id)
{
    if (window == NULL)
        return NULL;
    ControlID controlID = {signature, (SInt32)id};
    ControlRef control = NULL;
    if (GetControlByID(window, &controlID, &control) != noErr)
        return NULL;
    return control;
}

/* CSTGetControlSignature() - the creator code of the context's bundle, 0 without context. */
OSType CSTGetControlSignature(PMPrintSession session)
{
    const PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? PDECoreGetBundleCreatorCode(context->bundleName) : 0;
}

/*
 * cfGetPpdSelection() - the keyword of the marked choice of the PPD option, its default when
 * none is marked. A new string the caller releases; NULL without PPD or option.
 */
CFStringRef cfGetPpdSelection(PMPrintSession session, const char *keyword)
{
    ppd_file_t *ppd = NULL;
    if (keyword == NULL || GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return NULL;
    ppd_option_t *option = ppdFindOption(ppd, keyword);
    if (option == NULL)
        return NULL;
    const char *selected = option->defchoice;
    for (int i = 0; i < option->num_choices; i++) {
        if (option->choices[i].marked) {
            selected = option->choices[i].choice;
            break;
        }
    }
    return CFStringCreateWithCString(NULL, selected, kCFStringEncodingUTF8);
}

/* ---- value pair cache ------------------------------------------------------------------ */

/* The key -> newest pair index of a cache. */
typedef std::unordered_map<std::string_view, const CSTValuePair *> CSTValueIndex;

/* CSTValueCacheLookup() - the newest value under key (borrowed), NULL when none. */
const char *CSTValueCacheLookup(const CSTValueCache *cache, const char *key)
{
    if (cache == NULL || key == NULL || cache->index == NULL)
        return NULL;
    const CSTValueIndex *index = (const CSTValueIndex *)cache->index;
    auto found = index->find(std::string_view(key));
    return found != index->end() ? found->second->value : NULL;
}

/* CSTValueCacheAdd() - copies the pair in front of the older ones; false when memory is short. */
Boolean CSTValueCacheAdd(CSTValueCache *cache, const char *key, const char *value)
{
    if (cache == NULL || key == NULL || value == NULL)
        return false;
    CSTValuePair *pair = (CSTValuePair *)calloc(1, sizeof *pair);
    if (pair == NULL)
        return false;
    pair->key = strdup(key);
    pair->value = strdup(value);
    CSTValueIndex *index = (CSTValueIndex *)cache->index;
    if (index == NULL && pair->key != NULL && pair->value != NULL)
        index = new (std::nothrow) CSTValueIndex();
    if (pair->key == NULL || pair->value == NULL || index == NULL) {
        free(pair->key);
        free(pair->value);
        free(pair);
        return false;
    }
    cache->index = index;
    try {
        (*index)[std::string_view(pair->key)] = pair;
    } catch (...) {
        free(pair->key);
        free(pair->value);
        free(pair);
        return false;
    }
    pair->next = cache->head;
    cache->head = pair;
    return true;
}

/* CSTValueCacheRelease() - frees every pair and the index. */
void CSTValueCacheRelease(CSTValueCache *cache)
{
    if (cache == NULL)
        return;
    delete (CSTValueIndex *)cache->index;
    cache->index = NULL;
    while (cache->head != NULL) {
        CSTValuePair *next = cache->head->next;
        free(cache->head->key);
        free(cache->head->value);
        free(cache->head);
        cache->head = next;
    }
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The instructions that have actions. */
static bool IsRuleInstruction(UInt32 instruction)
{
    return instruction == M_OPE_VRCHG || instruction == M_OPE_DPICO || instruction == M_OPE_HINT;
}

/* A byte kept in a 32-bit word, read as a signed byte; 0 or less means none. */
static SInt32 SignedByte(UInt32 word)
{
    SInt32 value = (SInt8)(UInt8)(word & 0xFF);
    return value > 0 ? value : 0;
}

/* Whether the key-table row's name equals name exactly; empty names match nothing. */
static bool KeyRowIs(const SetupPPDKeyItem *row, const char *name)
{
    if (row == NULL || name == NULL || name[0] == '\0')
        return false;
    if (memchr(row->key, '\0', sizeof row->key) == NULL)
        return false;
    return strcmp(row->key, name) == 0;
}

/* Whether the control-table row's key equals name exactly (rows without key never do). */
static bool ControlRowIs(const PDEControlTableItem *row, const char *name)
{
    return row != NULL && row->key != NULL && name != NULL && name[0] != '\0' && strcmp(row->key, name) == 0;
}

/* The first key-table row of that name whose control is in the window (*control := it). */
static const SetupPPDKeyItem *FindTargetRow(const CSTPassArguments *pass, const char *name, ControlRef *control)
{
    for (SInt32 i = 0; i < pass->nKeys; i++) {
        const SetupPPDKeyItem *row = &pass->keyTable[i];
        if (!KeyRowIs(row, name))
            continue;
        ControlRef found = CSTFindControl(pass->window, pass->signature, row->controlID);
        if (found != NULL) {
            *control = found;
            return row;
        }
    }
    return NULL;
}

/* The first control-table row with that id, NULL when none. */
static const PDEControlTableItem *FindControlRowByID(const CSTPassArguments *pass, UInt32 id)
{
    for (SInt32 i = 0; i < pass->rows; i++) {
        if (pass->controlTable[i].controlID == id)
            return &pass->controlTable[i];
    }
    return NULL;
}

/* CSTStoreSetting() - the control's value stored under keyword by the row's kind. */
void CSTStoreSetting(PMPrintSession session, const PDEControlTableItem *row, const char *keyword, ControlRef control)
{
    if (row == NULL || keyword == NULL || keyword[0] == '\0' || control == NULL)
        return;
    CFStringRef key = CFStringCreateWithCString(NULL, keyword, kCFStringEncodingUTF8);
    if (key == NULL)
        return;
    /* A row without option record (a table row without record) stores through a record made
     * from the PPD for this call, as the popup setter does by itself. */
    PPDUIOption built;
    memset(&built, 0, sizeof built);
    PPDUIOption *option = row->option;
    ppd_file_t *ppd = NULL;
    if (option == NULL && row->kind != kPDEControlKindPopupButton && GetPPDReference(session, &ppd) == noErr &&
        SetupPPDUIOption(&built, ppd, keyword))
        option = &built;
    if (row->kind == kPDEControlKindPopupButton)
        PDECustomSetJobTicketWithPopupButtonArgument(key, control, option, session);
    else if (row->kind == kPDEControlKindRadioGroup && option != NULL)
        PDECustomSetJobTicketWithRadioButtonArgument(key, control, option, session);
    else if (row->kind == kPDEControlKindCheckBox && option != NULL)
        PDECustomSetJobTicketWithCheckboxArgument(key, control, option, session);
    if (option == &built)
        ClearPPDUIOption(&built);
    CFRelease(key);
}

/* Stores the setting through every control-table row with that id. */
static void StoreThroughEveryRow(const CSTPassArguments *pass, UInt32 id, const char *keyword, ControlRef control)
{
    for (SInt32 i = 0; i < pass->rows; i++) {
        if (pass->controlTable[i].controlID == id)
            CSTStoreSetting(pass->session, &pass->controlTable[i], keyword, control);
    }
}

/* Disables the row's control and each of its related controls in the window (at most 16, 0
 * ids skipped). */
static void DisableRowAndRelated(const CSTPassArguments *pass, const SetupPPDKeyItem *row, ControlRef control)
{
    DisableControl(control);
    const RelatedControlList *related = row->related;
    if (related == NULL || related->ids == NULL)
        return;
    UInt32 count = related->count < kCSTMaxRelatedControls ? related->count : kCSTMaxRelatedControls;
    for (UInt32 r = 0; r < count; r++) {
        ControlRef other = related->ids[r] != 0 ? CSTFindControl(pass->window, pass->signature, related->ids[r])
                                                : NULL;
        if (other != NULL)
            DisableControl(other);
    }
}

/* The textual test on UTF-8 texts: equal, not equal (exactly), empty. */
static bool TextualTest(UInt32 operation, const char *expected, const char *current)
{
    switch (operation) {
    case IDENT_EQU:
        return strcmp(current, expected) == 0;
    case IDENT_NEQU:
        return strcmp(current, expected) != 0;
    case IDENT_EMPTY:
        return current[0] == '\0';
    default:
        return false;
    }
}

/* A setting without current value: the built-in ticket default gives the numeric test, else
 * only "IDENT_EMPTY" holds. */
static bool HoldsWithoutValue(const char *name, UInt32 operation, SInt32 value)
{
    SInt32 fallback = -1;
    if (bGetPMTicketDefault(name, &fallback))
        return PDECoreConditionNumericTest(operation, value, fallback);
    return operation == IDENT_EMPTY;
}

/* CSTCopyModelString() - the model dictionary's string under key as UTF-8. */
Boolean CSTCopyModelString(PMPrintSession session, const char *key, std::string &value)
{
    value.clear();
    PDECoreSettingValues setting;
    if (key == NULL || key[0] == '\0' || !PDECoreGetSettingValues(session, key, &setting) || !setting.modelFound)
        return false;
    value = setting.modelString;
    return true;
}

/* The position of the first choice of the PPD option whose keyword equals choice exactly. */
static bool FindChoiceExactly(ppd_file_t *ppd, const char *option, const char *choice, SInt32 *index)
{
    ppd_option_t *found = ppd != NULL && option[0] != '\0' ? ppdFindOption(ppd, option) : NULL;
    for (int i = 0; found != NULL && i < found->num_choices; i++) {
        if (strcmp(found->choices[i].choice, choice) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

/* The bundle's "Localizable" text for key (the caller releases it), NULL when the table has
 * none. */
static CFStringRef CopyHintText(const char *key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef name = bundle != NULL ? CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8) : NULL;
    if (name == NULL)
        return NULL;
    CFStringRef text = CFBundleCopyLocalizedString(bundle, name, name, kCSTHintTable);
    if (text != NULL && CFStringCompare(text, name, (CFStringCompareFlags)0) == kCFCompareEqualTo) {
        CFRelease(text);
        text = NULL;
    }
    CFRelease(name);
    return text;
}

/* CSTFirstEnabledMenuItem() - the first enabled item 1..maximum of the popup, 0 when none. */
SInt32 CSTFirstEnabledMenuItem(ControlRef popup)
{
    MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
    for (SInt32 i = 1, n = GetControl32BitMaximum(popup); menu != NULL && i <= n; i++) {
        if (IsMenuItemEnabled(menu, (MenuItemIndex)i))
            return i;
    }
    return 0;
}

/* CSTCountEnabledMenuItems() - how many of the items 1..maximum of the popup are enabled. */
SInt32 CSTCountEnabledMenuItems(ControlRef popup)
{
    MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
    SInt32 count = 0;
    for (SInt32 i = 1, n = GetControl32BitMaximum(popup); menu != NULL && i <= n; i++) {
        if (IsMenuItemEnabled(menu, (MenuItemIndex)i))
            count++;
    }
    return count;
}

/* CSTRadioButton() - radio button index (from 1) of the group, NULL when none. */
ControlRef CSTRadioButton(ControlRef group, SInt32 index)
{
    ControlRef button = NULL;
    if (group == NULL || index < 1 || index > 0xFFFF || GetIndexedSubControl(group, (UInt16)index, &button) != noErr)
        return NULL;
    return button;
}

/* CSTRadioButtonOwnEnabled() - whether the button's own enabled state is set, whatever the
 * state of the group it is embedded in. */
Boolean CSTRadioButtonOwnEnabled(ControlRef button)
{
    if (button == NULL)
        return false;
    HIViewRef disabling = NULL;
    return HIViewIsEnabled(button, &disabling) || disabling != button;
}

/* CSTFirstEnabledRadioButton() - the first button 1..maximum with its own enabled state set,
 * 0 when none. */
SInt32 CSTFirstEnabledRadioButton(ControlRef group)
{
    for (SInt32 i = 1, n = GetControl32BitMaximum(group); group != NULL && i <= n; i++) {
        if (CSTRadioButtonOwnEnabled(CSTRadioButton(group, i)))
            return i;
    }
    return 0;
}

/* CSTCountEnabledRadioButtons() - how many buttons 1..maximum have their own enabled state set. */
SInt32 CSTCountEnabledRadioButtons(ControlRef group)
{
    SInt32 count = 0;
    for (SInt32 i = 1, n = GetControl32BitMaximum(group); group != NULL && i <= n; i++) {
        if (CSTRadioButtonOwnEnabled(CSTRadioButton(group, i)))
            count++;
    }
    return count;
}

/* Disables radio button index (from 1) when the group has it. */
static void DisableRadioButton(ControlRef group, SInt32 index)
{
    ControlRef button = CSTRadioButton(group, index);
    if (button != NULL)
        DisableControl(button);
}
