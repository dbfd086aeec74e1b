/*
 * ProfileManageRules.h - the profile management dialog's rule table ("ProfileManage" /
 * "FixedCST" of the customisation file): conditions over the dialog's state that grey out
 * controls, show hints and hold the user in the edit fields until their content is valid.
 *
 * Everything here works on plain records: the dialog fills a Profile1MState from its lists and
 * fields, the rules write their effects into the FixedCSTContext, and the dialog applies those
 * effects to its window. So the rules are reached by table tests without a window.
 */
#ifndef VIVIDRY_PROFILEMANAGERULES_H
#define VIVIDRY_PROFILEMANAGERULES_H

#include "PDECore.h"
#include "PDECoreTextInfo.h"
#include "ProfileContext.h"

#include <string>
#include <vector>

/* Codes of the two vocabularies (0: unknown name). */
#define kProfile1MConditionCount 13
#define kProfile1MActionCount 28
/* The controls a focus limit leaves usable, and the most a context records as disabled. */
#define kProfile1MLimitedCount 7
#define kProfile1MMaxDisabled 32

/* The dialog's controls the rules name. */
enum {
    kProfile1MTypePopup = 5001,
    kProfile1MUsableList = 5003,
    kProfile1MRegisteredList = 5101,
    kProfile1MNewButton = 5102,
    kProfile1MDeleteButton = 5103,
    kProfile1MAddButton = 5200,
    kProfile1MAddAllButton = 5201,
    kProfile1MEditBox = 5300,
    kProfile1MFileLabel = 5301,
    kProfile1MFileField = 5302,
    kProfile1MChooseButton = 5303,
    kProfile1MNameLabel = 5304,
    kProfile1MNameField = 5305,
    kProfile1MLocationLabel = 5306,
    kProfile1MLocationPopup = 5307,
    kProfile1MOKButton = 5404
};

/* One rule: a condition and its actions in file order. */
typedef struct FixedCSTRule {
    SInt32 condition;
    SInt32 actionCount;
    SInt32 actions[kProfile1MActionCount];
} FixedCSTRule;

/* The rules and their current effects. */
typedef struct FixedCSTContext {
    std::vector<FixedCSTRule> rules;
    Boolean hintShown;
    Boolean focusLimited;
    UInt32 limitedControlIDs[kProfile1MLimitedCount];
    SInt32 limitedCount;
    std::string focusMessageKey;            /* "ProfileHint_00n" */
    std::vector<std::string> focusArguments;
    std::string hintKey;                    /* the hint shown */
    std::vector<std::string> hintArguments;
    UInt32 disabled[kProfile1MMaxDisabled]; /* controls the rules disabled */
    SInt32 disabledCount;
    Boolean typeMenuLocked;                 /* every type item but the chosen one disabled */
} FixedCSTContext;

/* What the conditions read: the lists, the selection, the fields and their text rules. */
typedef struct Profile1MState {
    const UserProfileTable *usable;
    const UserProfileTable *registered;
    SInt32 usableSelection;     /* row 1..n, 0 none */
    SInt32 registeredSelection; /* row 1..n, 0 none */
    SInt32 locationEnabledItems; /* -1 when the menu cannot be read */
    CFStringRef fileName;       /* the file-name field's text */
    CFStringRef profileName;    /* the profile-name field's text */
    Boolean fileNameHadFocus;   /* the file-name field had the keyboard focus last */
    Boolean fileNameRuleFails;
    Boolean profileNameRuleFails;
    SInt32 fileNameMin, fileNameMax;
    SInt32 profileNameMin, profileNameMax;
} Profile1MState;

/* The code of a condition or action name (letter case ignored), 0 when unknown. */
SInt32 Profile1MConditionCode(CFStringRef name);
SInt32 Profile1MActionCode(CFStringRef name);

/* Builds the rules from the "FixedCST" array (NULL: no rules): unknown conditions drop the
 * rule, unknown actions are skipped, a rule without known action is dropped. */
void Profile1MDlg_InitFixedCSTContext(FixedCSTContext *context, CFArrayRef rules);
void Profile1MDlg_FreeFixedCSTContext(FixedCSTContext *context);

/* Whether a condition holds in the state. */
Boolean Profile1MDlg_CheckCondition(SInt32 condition, const Profile1MState *state);

/* Clears the effects, applies every rule whose condition holds, and shows the default hint
 * when no rule showed one. */
void Profile1MDlg_ClearFixedConstraints(FixedCSTContext *context);
void Profile1MDlg_ApplyFixedConstraints(FixedCSTContext *context, const Profile1MState *state);
void Profile1MDlg_UpdateRules(FixedCSTContext *context, const Profile1MState *state);

/* Whether the focus is limited and the control is one of the limited ones. */
Boolean Profile1MDlg_IsFocusLimited(const FixedCSTContext *context, UInt32 controlID);
/* Whether the rules disabled the control. */
Boolean Profile1MDlg_IsDisabled(const FixedCSTContext *context, UInt32 controlID);
Boolean Profile1MDlg_IsHintShown(const FixedCSTContext *context);

/* The localized text of a hint or focus message: the "Localizable" text of the key filled
 * with the arguments (never used as a printf format). A new string, NULL when it cannot be
 * made. */
CFStringRef Profile1MDlg_CreateMessage(const std::string &key, const std::vector<std::string> &arguments);

/* What Profile1MDlgValidateProfileNames changed. */
enum { kProfile1MFileNameChanged = 1, kProfile1MProfileNameChanged = 2 };

/* Drops from a profile's file name and profile name the characters their fields' text rules
 * reject (no width limit); a NULL rule or name is left alone. The changed names replace the
 * item's (the item owns them). Returns the kProfile1M...Changed bits of what changed. */
UInt32 Profile1MDlgValidateProfileNames(UserProfile *item, const TextInfo *fileRule, const TextInfo *nameRule);

#endif /* VIVIDRY_PROFILEMANAGERULES_H */
