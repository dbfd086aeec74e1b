/*
 * ProfileManageRules.cpp - the "FixedCST" rule table of the profile management dialog: its
 * two vocabularies, the rule building, the thirteen conditions and the twenty-eight actions.
 */
#include "ProfileManageRules.h"

#include "PDECoreMessage.h"
#include "PDECoreUTF8.h"

#include <stdio.h>

#include <string.h>

/* The most registered profiles of a type (the "full list" of the conditions and hints). */
#define kProfile1MFullList 30
// The strings table that Profile1MDlg_CreateMessage() searches for hint and focus texts.
#define kProfile1MStringsTable CFSTR("Localizable")
#define kProfile1MDefaultHint "ProfileHint_000"

// The position decides the code: FindName() returns the index plus one, so "Condition_None" is 1
// and "Condition_006", at index 6, is 7. The case labels of Profile1MDlg_CheckCondition() are
// these same numbers, so a name inserted in the middle shifts all later codes and needs the cases
// shifted with it.
static const char *const kProfile1MConditionKeyTable[kProfile1MConditionCount] = {
    "Condition_None", "Condition_001", "Condition_002", "Condition_003", "Condition_004",
    "Condition_005",  "Condition_006", "Condition_007", "Condition_008", "Condition_009",
    "Condition_010",  "Condition_011", "Condition_012",
};

// The order carries meaning here too, because RunAction() works with code ranges: "GrayOut_001" to
// "GrayOut_011" become 1 to 11, "LimitFocus_001" to "LimitFocus_005" become 12 to 16, "Hint_000"
// becomes 17 and "Hint_001" to "Hint_011" become 18 to 28. New names can't be added inside a group
// without moving those ranges.
static const char *const kProfile1MActionKeyTable[kProfile1MActionCount] = {
    "GrayOut_001",    "GrayOut_002",    "GrayOut_003",    "GrayOut_004",    "GrayOut_005",    "GrayOut_006",
    "GrayOut_007",    "GrayOut_008",    "GrayOut_009",    "GrayOut_010",    "GrayOut_011",    "LimitFocus_001",
    "LimitFocus_002", "LimitFocus_003", "LimitFocus_004", "LimitFocus_005", "Hint_000",       "Hint_001",
    "Hint_002",       "Hint_003",       "Hint_004",       "Hint_005",       "Hint_006",       "Hint_007",
    "Hint_008",       "Hint_009",       "Hint_010",       "Hint_011",
};

/* The controls each grey-out action disables (0 ends a list); 6 also does 7, 8 and 9. */
static const UInt32 kGrayOutControls[11][4] = {
    {kProfile1MUsableList},
    {kProfile1MRegisteredList},
    {kProfile1MAddButton, kProfile1MAddAllButton},
    {kProfile1MNewButton},
    {kProfile1MDeleteButton},
    {kProfile1MEditBox},
    {kProfile1MFileLabel, kProfile1MFileField, kProfile1MChooseButton},
    {kProfile1MNameLabel, kProfile1MNameField},
    {kProfile1MLocationLabel, kProfile1MLocationPopup},
    {0}, /* the type popup's other items */
    {kProfile1MOKButton},
};

/* The controls that stay usable while the focus is limited, and the messages of the limits. */
static const UInt32 kLimitedControlIDs[kProfile1MLimitedCount] = {
    kProfile1MTypePopup, kProfile1MUsableList,  kProfile1MRegisteredList, kProfile1MNewButton,
    kProfile1MAddButton, kProfile1MAddAllButton, kProfile1MOKButton,
};
// Indexed by the action code minus 12. "LimitFocus_004" has code 15, so it takes index 3 and shows
// "ProfileHint_010". The keys are not consecutive, which is why they are listed and not computed
// as they are for the hints.
static const char *const kLimitFocusMessages[5] = {
    "ProfileHint_004", "ProfileHint_005", "ProfileHint_006", "ProfileHint_010", "ProfileHint_011",
};

static SInt32 FindName(const char *const *table, SInt32 count, CFStringRef name);
static void Disable(FixedCSTContext *context, UInt32 controlID);
static void RunAction(FixedCSTContext *context, SInt32 action, const Profile1MState *state);
static std::vector<std::string> HintArguments(const std::string &key, const Profile1MState *state);
static const UserProfile *SelectedRegistered(const Profile1MState *state);
static Boolean IsEmpty(CFStringRef text);
static SInt32 RowCount(const UserProfileTable *table);

/* Profile1MConditionCode(), Profile1MActionCode() - codes from 1, 0 for an unknown name. */
SInt32 Profile1MConditionCode(CFStringRef name)
{
    return FindName(kProfile1MConditionKeyTable, kProfile1MConditionCount, name);
}

SInt32 Profile1MActionCode(CFStringRef name)
{
    return FindName(kProfile1MActionKeyTable, kProfile1MActionCount, name);
}

/*
 * Profile1MDlg_InitFixedCSTContext() - the rules of the array in its order: a dictionary with
 * a known "Condition" and an "Actions" array with at least one known action.
 */
void Profile1MDlg_InitFixedCSTContext(FixedCSTContext *context, CFArrayRef rules)
{
    if (context == NULL)
        return;
    // Freeing first makes a second call replace the old rules instead of adding to them. It comes
    // before the check of the array, so a NULL or wrongly typed array leaves an empty context.
    Profile1MDlg_FreeFixedCSTContext(context);
    // The array comes from a customisation file, so its type is checked before any array function
    // is called on it.
    if (rules == NULL || CFGetTypeID(rules) != CFArrayGetTypeID())
        return;
    // The file order is kept in the rules vector. It matters later, because the first hint and the
    // first focus limit that apply win over the following ones.
    for (CFIndex i = 0, n = CFArrayGetCount(rules); i < n; i++) {
        CFDictionaryRef entry = (CFDictionaryRef)CFArrayGetValueAtIndexWithType(rules, i, kCFUtilTypeDictionary);
        CFStringRef condition =
            (CFStringRef)CFDictionaryGetValueWithType(entry, CFSTR("Condition"), kCFUtilTypeString);
        CFArrayRef actions = (CFArrayRef)CFDictionaryGetValueWithType(entry, CFSTR("Actions"), kCFUtilTypeArray);
        // Zeroing the rule starts actionCount at 0 and leaves the unused action places at 0, which
        // is no valid action code.
        FixedCSTRule rule = {};
        rule.condition = Profile1MConditionCode(condition);
        // Code 0 means that the name was missing or unknown. The whole rule goes, since no
        // condition could decide when its actions should run.
        if (rule.condition == 0 || actions == NULL)
            continue;
        // The second test guards rule.actions, which has 28 places. Repeated names are not
        // filtered out, so an array of 30 known names would otherwise write past the end; here its
        // first 28 are stored and the last two ignored.
        for (CFIndex a = 0, m = CFArrayGetCount(actions); a < m && rule.actionCount < kProfile1MActionCount; a++) {
            SInt32 code = Profile1MActionCode(
                (CFStringRef)CFArrayGetValueAtIndexWithType(actions, a, kCFUtilTypeString));
            // Unknown names take no place, so the stored actions stay dense: known, unknown, known
            // gives an actionCount of 2.
            if (code != 0)
                rule.actions[rule.actionCount++] = code;
        }
        // The vector takes its own copy of the rule, which holds plain numbers, so nothing of the
        // CFArray has to outlive this call.
        if (rule.actionCount > 0)
            context->rules.push_back(rule);
    }
}

/* Profile1MDlg_FreeFixedCSTContext() - no rules and no effects. */
void Profile1MDlg_FreeFixedCSTContext(FixedCSTContext *context)
{
    if (context == NULL)
        return;
    // The effects are cleared together with the rules, because a disabled control or a hint left
    // behind would have no rule to explain it.
    context->rules.clear();
    Profile1MDlg_ClearFixedConstraints(context);
}

/* Profile1MDlg_CheckCondition() - the conditions of the rule vocabulary; a condition that needs
 * the selected registered profile is false without a valid selection. */
Boolean Profile1MDlg_CheckCondition(SInt32 condition, const Profile1MState *state)
{
    if (state == NULL)
        return false;
    // Both row counts come from the filled leading items of the tables and not from a stored
    // count. They are 0 for a NULL table.
    SInt32 usable = RowCount(state->usable);
    SInt32 registered = RowCount(state->registered);
    const UserProfile *selected = SelectedRegistered(state);
    // A selected profile of any kind other than kUserProfileKindOnPrinter. Conditions 8 to 11 and
    // 13 require it, so the checks of the edit fields do not fire while a profile on the printer,
    // or nothing, is selected.
    Boolean handMade = selected != NULL && selected->kind != kUserProfileKindOnPrinter;
    switch (condition) {
    case 1: /* None */
        return true;
    case 2: /* 001 */
        // True when the usable list has no valid selection. With 5 rows, the selections 0 and 6
        // make it true and 1 to 5 make it false.
        return usable == 0 || state->usableSelection < 1 || state->usableSelection > usable;
    case 3: /* 002 */
        return registered == 0 || selected == NULL;
    case 4: /* 003 */
        // True from 30 registered rows on. HintArguments() puts the same constant into the text of
        // "ProfileHint_002", so the limit and the number shown to the user stay equal.
        return registered >= kProfile1MFullList;
    case 5: /* 004 */
        return selected != NULL && selected->kind == kUserProfileKindOnPrinter;
    case 6: /* 005 */
        // An unreadable menu is reported as -1 and therefore also counts as having no real choice
        // of location.
        return state->locationEnabledItems <= 1;
    case 7: { /* 006 */
        // Two empty names are not treated as duplicates; a missing file name has its own
        // condition, code 8.
        if (IsEmpty(state->fileName))
            return false;
        for (SInt32 i = 0; i < registered; i++)
            if (i != state->registeredSelection - 1 &&
                CFStringEqualTo(state->registered->items[i].fileName, state->fileName, false))
                return true;
        return false;
    }
    case 8: /* 007 */
        // The field's text in the state is tested and not the name stored in the profile, so the
        // condition follows what the user is typing.
        return handMade && IsEmpty(state->fileName);
    case 9: /* 008 */
        // Needs the keyboard focus to have been in the file-name field last, as well as some text
        // in it. An empty field belongs to code 8, so these two conditions can't hold together.
        return handMade && state->fileNameHadFocus && !IsEmpty(state->fileName);
    case 10: /* 009 */
        return handMade && IsEmpty(state->profileName);
    case 11: /* 010 */
        return handMade && state->profileNameRuleFails;
    case 12: /* 011 */
        // Looks for the name among the usable profiles, where code 7 looks among the registered
        // ones. A result of 0 or more is a found row, so row 0 counts as a match.
        return !IsEmpty(state->fileName) && UserProfileTableFindFileName(state->usable, 0, state->fileName) >= 0;
    case 13: /* 012 */
        return handMade && state->fileNameRuleFails;
    default:
        // Code 0 and codes above 13 hold in no state, so a rule with such a code would have no
        // effect.
        return false;
    }
}

/* Profile1MDlg_ClearFixedConstraints() - nothing disabled, no hint, no focus limit. */
void Profile1MDlg_ClearFixedConstraints(FixedCSTContext *context)
{
    if (context == NULL)
        return;
    // The flags drop first in meaning as well: hintShown and focusLimited are what RunAction()
    // tests to let the first rule win, so a pass that starts without this clearing would keep the
    // old hint and limit.
    context->hintShown = false;
    context->focusLimited = false;
    context->limitedCount = 0;
    memset(context->limitedControlIDs, 0, sizeof context->limitedControlIDs);
    context->focusMessageKey.clear();
    context->focusArguments.clear();
    context->hintKey.clear();
    context->hintArguments.clear();
    // Resetting the count is enough, because Profile1MDlg_IsDisabled() reads no entry at or beyond
    // it. The rules themselves are untouched.
    context->disabledCount = 0;
    context->typeMenuLocked = false;
}

/* Profile1MDlg_ApplyFixedConstraints() - each rule whose condition holds runs its actions. */
void Profile1MDlg_ApplyFixedConstraints(FixedCSTContext *context, const Profile1MState *state)
{
    if (context == NULL || state == NULL)
        return;
    // This function does not clear anything, so effects add up over the rules and over repeated
    // calls. Profile1MDlg_UpdateRules() clears first to get the effects of the present state
    // alone.
    for (const FixedCSTRule &rule : context->rules) {
        if (!Profile1MDlg_CheckCondition(rule.condition, state))
            continue;
        // A rule may mix kinds of actions, for example grey out a button and show a hint; they run
        // in the order in which the file names them.
        for (SInt32 a = 0; a < rule.actionCount; a++)
            RunAction(context, rule.actions[a], state);
    }
}

/* Profile1MDlg_UpdateRules() - the effects computed afresh; the default hint when none shows. */
void Profile1MDlg_UpdateRules(FixedCSTContext *context, const Profile1MState *state)
{
    if (context == NULL)
        return;
    Profile1MDlg_ClearFixedConstraints(context);
    // A NULL state makes this call do nothing. The context then ends with no disabled control, no
    // focus limit and the default hint.
    Profile1MDlg_ApplyFixedConstraints(context, state);
    if (!context->hintShown) {
        // The arguments need no clearing here, since Profile1MDlg_ClearFixedConstraints() emptied
        // them and no action has filled them while hintShown is still false.
        context->hintKey = kProfile1MDefaultHint;
        context->hintShown = true;
    }
}

// True while a limit is active and the control is in the list copied by RunAction(). The delete
// button, for instance, is not in that list and gives false even during a limit.
Boolean Profile1MDlg_IsFocusLimited(const FixedCSTContext *context, UInt32 controlID)
{
    if (context == NULL || !context->focusLimited)
        return false;
    for (SInt32 i = 0; i < context->limitedCount; i++)
        if (context->limitedControlIDs[i] == controlID)
            return true;
    return false;
}

// The NULL test sits in the loop condition, so a missing context counts as nothing disabled.
// Disable() also uses this search to avoid double entries.
Boolean Profile1MDlg_IsDisabled(const FixedCSTContext *context, UInt32 controlID)
{
    for (SInt32 i = 0; context != NULL && i < context->disabledCount; i++)
        if (context->disabled[i] == controlID)
            return true;
    return false;
}

Boolean Profile1MDlg_IsHintShown(const FixedCSTContext *context)
{
    return context != NULL && context->hintShown;
}

/* Profile1MDlg_CreateMessage() - the localized text filled with the arguments. */
CFStringRef Profile1MDlg_CreateMessage(const std::string &key, const std::vector<std::string> &arguments)
{
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key.c_str(), kCFStringEncodingUTF8);
    if (name == NULL)
        return NULL;
    // The key is passed as the default value too, so a key without a translation appears as its
    // own name. Without a bundle the name is retained, which gives both branches a reference that
    // the code below releases.
    CFStringRef text = bundle != NULL ? CFBundleCopyLocalizedString(bundle, name, name, kProfile1MStringsTable)
                                      : (CFStringRef)CFRetain(name);
    CFRelease(name);
    if (text == NULL)
        return NULL;
    // Arguments are filled in after the translation has been looked up, so each language can place
    // them where its sentence needs them.
    std::string filled = PDECoreFillMessage(PDECoreUTF8TextForMessage(text), arguments);
    CFRelease(text);
    // The caller owns the result and must release it. It is NULL when the filled text can't be
    // turned into a string.
    return CFStringCreateWithCString(kCFAllocatorDefault, filled.c_str(), kCFStringEncodingUTF8);
}

/* ---- helpers -------------------------------------------------------------------------------- */

static SInt32 FindName(const char *const *table, SInt32 count, CFStringRef name)
{
    // Names come from a property list and may be absent or of another type; both count as unknown.
    if (name == NULL || CFGetTypeID(name) != CFStringGetTypeID())
        return 0;
    for (SInt32 i = 0; i < count; i++) {
        CFStringRef entry = CFStringCreateWithCString(kCFAllocatorDefault, table[i], kCFStringEncodingUTF8);
        Boolean equal = CFStringEqualTo(entry, name, false);
        if (entry != NULL)
            CFRelease(entry);
        // One is added so that 0 stays free to mean unknown. The first table entry is therefore
        // code 1.
        if (equal)
            return i + 1;
    }
    return 0;
}

static void Disable(FixedCSTContext *context, UInt32 controlID)
{
    // A control is recorded once, however many rules grey it out, and the list stops at
    // kProfile1MMaxDisabled. The grey-out table names 15 different controls, so its 32 places are
    // enough as long as duplicates are refused.
    if (Profile1MDlg_IsDisabled(context, controlID) || context->disabledCount >= kProfile1MMaxDisabled)
        return;
    context->disabled[context->disabledCount++] = controlID;
}

/* One action: grey-out 1-11, focus limits 12-16, the default hint 17, hints 18-28. */
static void RunAction(FixedCSTContext *context, SInt32 action, const Profile1MState *state)
{
    if (action >= 1 && action <= 11) {
        // This action has no control of its own to disable: it locks the other items of the type
        // popup, so it sets a flag and leaves before the table loop.
        if (action == 10) {
            context->typeMenuLocked = true;
            return;
        }
        // Lists shorter than four are padded with 0 by the initialiser, and those places are
        // skipped.
        for (UInt32 id : kGrayOutControls[action - 1])
            if (id != 0)
                Disable(context, id);
        // Greying out the edit box takes its contents along. The loop above has recorded the box,
        // and actions 7, 8 and 9 add three, two and two controls, eight in total. None of these
        // three calls itself further, so the recursion is one level deep.
        if (action == 6)
            for (SInt32 more : {7, 8, 9})
                RunAction(context, more, state);
    } else if (action >= 12 && action <= 16) {
        // The first limit of a pass stays, with its message; later limits are ignored because the
        // user can be told about one field at a time.
        if (context->focusLimited)
            return;
        context->focusLimited = true;
        // Both arrays have kProfile1MLimitedCount elements, so copying the size of the source
        // fills the target exactly.
        memcpy(context->limitedControlIDs, kLimitedControlIDs, sizeof kLimitedControlIDs);
        context->limitedCount = kProfile1MLimitedCount;
        context->focusMessageKey = kLimitFocusMessages[action - 12];
        // The arguments are fixed now, from the present state. The message can thus be built later
        // without the state being at hand.
        context->focusArguments = HintArguments(context->focusMessageKey, state);
    } else if (action == 17) {
        // Unlike the numbered hints this action does not look at hintShown: it replaces a hint
        // that an earlier rule showed. As it sets the flag, it also keeps later rules from showing
        // theirs.
        context->hintKey = kProfile1MDefaultHint;
        context->hintArguments.clear();
        context->hintShown = true;
    } else if (action >= 18 && action <= 28) {
        // Rules nearer the start of the file have priority; a hint already shown is kept.
        if (context->hintShown)
            return;
        char key[32];
        // Action 18 gives "ProfileHint_001" and action 28 gives "ProfileHint_011". The longest key
        // has 15 characters, well within the buffer.
        snprintf(key, sizeof key, "ProfileHint_%03d", (int)(action - 17));
        context->hintKey = key;
        context->hintArguments = HintArguments(context->hintKey, state);
        context->hintShown = true;
    }
}

/* The arguments a hint's text takes: 30 for the full list, the text rules' lengths. */
static std::vector<std::string> HintArguments(const std::string &key, const Profile1MState *state)
{
    if (key == "ProfileHint_002")
        return {std::to_string(kProfile1MFullList)};
    // This key is reached by two actions, the focus limit 14 and the hint 23, so choosing the
    // arguments by key serves both.
    if (key == "ProfileHint_006")
        return {std::to_string(state->fileNameMin), std::to_string(state->fileNameMax)};
    if (key == "ProfileHint_008")
        return {std::to_string(state->profileNameMin), std::to_string(state->profileNameMax)};
    // The other texts take no arguments.
    return {};
}

/* The registered profile of the selection, NULL without a valid one. */
static const UserProfile *SelectedRegistered(const Profile1MState *state)
{
    SInt32 count = RowCount(state->registered);
    // The range is checked before the subtraction below, as selection 0 would otherwise address
    // the item before the first.
    if (state->registeredSelection < 1 || state->registeredSelection > count)
        return NULL;
    // The pointer goes into the caller's table, so it is valid only as long as that table is
    // unchanged, and it is not to be released.
    return &state->registered->items[state->registeredSelection - 1];
}

static Boolean IsEmpty(CFStringRef text)
{
    return CFStringIsEmpty(text);
}

/* The rows of a list: the leading items that are set (a hand-made entry whose file name is
 * still empty is a row while it is edited). */
static SInt32 RowCount(const UserProfileTable *table)
{
    SInt32 count = 0;
    // Counting stops at the first item whose file name is NULL, so a gap hides the rows behind it:
    // with items 0, 1 and 3 set, the count is 2. An empty string is not NULL and still counts.
    while (table != NULL && count < kUserProfileTableSize && table->items[count].fileName != NULL)
        count++;
    return count;
}

/* A negative room: the text rule alone decides, no width limit. */
#define kTextInfoNoWidthLimit (-1)

/* Profile1MDlgValidateProfileNames() - one name through its rule; the item keeps the result. */
static Boolean ValidateName(CFStringRef *name, const TextInfo *rule)
{
    if (name == NULL || *name == NULL || rule == NULL)
        return false;
    // A reference of its own is handed to the validation, so the item's name survives a failure:
    // that path releases this reference and leaves the item as it was.
    CFStringRef text = (CFStringRef)CFRetain(*name);
    if (!MyValidateCFString(&text, rule, kTextInfoNoWidthLimit)) {
        CFRelease(text);
        return false;
    }
    // On success the item's old reference is given up and the item takes over the one held in
    // text, so it owns exactly one name again.
    CFRelease(*name);
    *name = text;
    return true;
}

// The two names are handled independently, and one failing does not stop the other. A result of 3
// means that both were replaced, 0 that neither was.
UInt32 Profile1MDlgValidateProfileNames(UserProfile *item, const TextInfo *fileRule, const TextInfo *nameRule)
{
    if (item == NULL)
        return 0;
    UInt32 changed = 0;
    if (ValidateName(&item->fileName, fileRule))
        changed |= kProfile1MFileNameChanged;
    if (ValidateName(&item->profileName, nameRule))
        changed |= kProfile1MProfileNameChanged;
    return changed;
}
