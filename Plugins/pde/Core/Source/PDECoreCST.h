/*
 * PDECoreCST.h - the constraint rule engine: after every change a pane or dialog re-derives
 * which of its controls are usable, which choices of its popups and radio groups are
 * disabled, which values are forced and which hint the frame shows. Three passes, always in
 * this order:
 *
 *   1. SOLID: the pane's compiled rule table, after the enable pass that makes every control
 *      of the pane usable again;
 *   2. PLIST: the rules of the driver's rule file for this bundle (the context's rule store,
 *      PDECoreCSTFile.h), when the context has one;
 *   3. PPD: the PPD's UIConstraints that concern the main pane's keys (its constraint subset).
 *
 * Rules name settings by key; the control that shows a key is found through the plug-in's key
 * table (SetupPPDKeyItem rows), the controls the engine acts on are the rows of the pane's
 * control-table copy (PDEControlTableItem rows). Controls are looked up in the window by
 * ControlID {the bundle's control signature, id}. Settings are written through the setters of
 * PDECustomWriters.h, so the model dictionary and the PPD marks follow the controls.
 *
 * Nothing here fails its caller: a missing control, option, menu or row makes the step do
 * nothing and the pass goes on; every pass returns 0.
 */
#ifndef PDECORE_CST_H
#define PDECORE_CST_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

#include "PDEControlData.h"
#include "PDECoreConditions.h"
#include "PDECoreIdentifiers.h"

#include <string>

/* Field sizes of a CSTFeature (NUL included). */
#define kCSTFeatureTextSize 64
/* Conditions of a rule that are evaluated at most (the expression machine's flags). */
#define kCSTMaxRuleConditions kCSTMaxConditions
/* Related controls of a key-table row that the engine greys out at most. */
#define kCSTMaxRelatedControls 16
/* PPD constraints that are looked at at most. */
#define kCSTMaxPPDConstraints 4096
/* Size of a hint text key "HINT_%03d" with its NUL. */
#define kCSTHintKeySize 32
/* The hint shown by every enable pass when the strings table has a text for it. */
#define kCSTDefaultHintKey "HINT_000"
/* The bundle's strings table of hint texts. */
#define kCSTHintTable CFSTR("Localizable")
/* The print-settings ticket's collate flag, the current choice of "Collate" when the model
 * dictionary has none. */
#define kCSTCollateKey "Collate"
#define kCSTCopyCollateTicketKey "com.apple.print.PrintSettings.PMCopyCollate"

/* One condition, or a rule's object or change. */
typedef struct CSTFeature {
    char FeatureName[kCSTFeatureTextSize]; /* setting key (PPD keyword, ticket or model key) */
    char FeatureItem[kCSTFeatureTextSize]; /* choice keyword or string */
    SInt32 FeatureValue;                   /* -1: a string condition or string value */
    UInt32 wNextOp;                        /* a comparison, or the value-change mode */
} CSTFeature;

/* One option of a rule: O_OPE_GOUT (grey out) or O_OPE_HINT with its hint number. */
typedef struct CSTOption {
    UInt32 instruction;
    SInt32 id;
} CSTOption;

/*
 * One rule. NumCondition and NumOpt are bytes kept in 32-bit words and read as signed bytes
 * (0 or less: none). A compiled rule's conditions, token list and options are arrays of its
 * table's families; its token list ends with IDENT_NONE. A stored rule (rule file) points into
 * its rule store: lpCondition names its condition group, Conditions2nd the token region of its
 * expression and options its one option block.
 */
typedef struct CSTRule {
    UInt32 instruction;          /* M_OPE_VRCHG, M_OPE_DPICO, M_OPE_HINT; MAIN_OPERATOR_MIN ends */
    SInt32 lpCondition;          /* condition group in the rule store (stored rules only) */
    UInt32 NumCondition;         /* at most 30 are evaluated */
    const CSTFeature *conditions; /* compiled rules */
    SInt32 iStepOfCondition2nd;  /* kept, not used for evaluation */
    const SInt32 *Conditions2nd; /* token list; NULL reads as an empty list */
    CSTFeature Object;           /* the target: FeatureName names the control to act on */
    CSTFeature Change;           /* VRCHG: non-empty FeatureItem switches the value change on;
                                    DPICO: the choice to disable */
    UInt32 NumOpt;
    const CSTOption *options;
} CSTRule;

/* The rule that closes every compiled rule table. */
#define kCSTEndRule                                                                               \
    {                                                                                             \
        MAIN_OPERATOR_MIN, 0, 0, NULL, 0, NULL, {"", "", 0, IDENT_NONE}, {"", "", 0, IDENT_NONE}, \
            0, NULL                                                                               \
    }

/* True when the compiled table's last rule is the end rule; for static_assert beside each
 * table definition. */
template <size_t N> constexpr bool CSTRuleTableIsClosed(const CSTRule (&table)[N])
{
    return table[N - 1].instruction == MAIN_OPERATOR_MIN;
}

/* The PPD's constraints copied once per context, and the subsets handed out to its panes. */
typedef struct UIConstraintsPPDListNode {
    struct UIConstraintsPPDListNode *self;
    struct UIConstraintsPPDListNode *previous;
    struct UIConstraintsPPDListNode *next;
    ppd_const_t *subset; /* owned by the pane that holds it */
} UIConstraintsPPDListNode;

typedef struct UIConstraintsPPDState {
    SInt32 count;              /* constraints copied (at most 4096) */
    ppd_const_t *constraints;  /* owned */
    SInt32 nodeCount;
    UIConstraintsPPDListNode *head;
} UIConstraintsPPDState;

/* A value pair cache of one pass: {key, value} copies, the newest pair first. */
typedef struct CSTValuePair {
    char *key;
    char *value;
    struct CSTValuePair *next;
} CSTValuePair;

typedef struct CSTValueCache {
    CSTValuePair *head;
    void *index; /* key -> newest pair, made by the first add; freed by CSTValueCacheRelease */
} CSTValueCache;

/* What every step of a pass works on. */
typedef struct CSTPassArguments {
    const PDEControlTableItem *controlTable;
    SInt32 rows;
    const SetupPPDKeyItem *keyTable;
    SInt32 nKeys;
    WindowRef window;
    PMPrintSession session;
    OSType signature;     /* the bundle's ControlID signature */
    Boolean showHint;
    CSTValueCache *cache; /* NULL in the SOLID pass */
} CSTPassArguments;

/* ---- the passes (each returns 0) ------------------------------------------------------- */

/* The enable pass, then each compiled rule up to the end rule; rules may be NULL (enable pass
 * only). The table must end with kCSTEndRule. */
OSStatus UpdateUIConstraintsSOLIDArgument(const PDEControlTableItem *controlTable, SInt32 rows, const CSTRule *rules,
                                          const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                          PMPrintSession session, Boolean showHint);
/* The context's rule-file rules with a fresh value pair cache; nothing without a rule store.
 * Does not re-enable. */
OSStatus UpdateUIConstraintsPLISTArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                          const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                          PMPrintSession session, Boolean showHint);
/* The PPD pass over count constraints of a subset, with a fresh value pair cache. */
OSStatus UpdateUIConstraintsPPDArgument(const PDEControlTableItem *controlTable, SInt32 rows,
                                        const ppd_const_t *constraints, SInt32 count,
                                        const SetupPPDKeyItem *keyTable, SInt32 nKeys, WindowRef window,
                                        PMPrintSession session);

/* ---- the PPD constraint state of a context --------------------------------------------- */

/* Copies the first 4096 constraints of the session's PPD into state (its earlier copy freed
 * first); nothing without PPD or constraints. Returns 0, -50 for a NULL state. */
OSStatus UIConstraintsPPDInitializeArgument(UIConstraintsPPDState *state, PMPrintSession session);
/* Frees the copy and the list nodes; count := 0. Returns 0 (also for NULL). */
OSStatus UIConstraintsPPDFinalize(UIConstraintsPPDState *state);
/* Makes the context's state when missing and fills it from the session's PPD (the frame's
 * embedding calls it). Nothing without a context. */
void PDECoreContextInitializePPDConstraints(struct PDECoreContext *context);
/*
 * CreateUIConstrainstPPDListForEveryUserPaneArgument() - the constraint subset of a pane: the
 * context's constraints whose option1 or option2 equals a key of the key table exactly, in PPD
 * order. The key table is read up to nKeys rows or its first row with an empty name. Returns
 * a new array (the pane frees it with free()) and *count its length; NULL and 0 when nothing is
 * selected, without a context state, or when memory is short. A list node for the array is
 * appended to the context's list.
 */
ppd_const_t *CreateUIConstrainstPPDListForEveryUserPaneArgument(const SetupPPDKeyItem *keyTable, SInt32 nKeys,
                                                                SInt32 *count, PMPrintSession session);
/* Frees the context's list nodes and empties the list (not the subsets). Returns 0. */
OSStatus ReleaseUIConstrainstPPDListForEveryUserPaneArgument(PMPrintSession session);

/* ---- steps, shared with the tray variant of the rule-file pass -------------------------- */

/* Enables the pane's controls by the control table's kinds, then hides the hint (showHint)
 * and shows HINT_000 when the strings table has a text for it. */
void UIConstraintsPPDEnableAllControlsArgument(const CSTPassArguments *pass);
/* Whether a compiled rule's conditions hold (and its expression is true). */
Boolean bMatchConditionArgument(const CSTRule *rule, const CSTPassArguments *pass);
/* Runs one rule whose conditions hold: VRCHG, DPICO or HINT. */
void CSTDispatchRule(const CSTRule *rule, const CSTPassArguments *pass);
/* Disables the related controls of the first key-table row with this control id, when that
 * control is in the window and disabled. */
void UIConstraintsPPDDisableRelatedControl(WindowRef window, UInt32 id, const SetupPPDKeyItem *keyTable,
                                           SInt32 nKeys, OSType signature);
/* Enables menu items 1..maximum of a popup (which also undoes a whole-menu disable). */
void vRappedEnableAllMenuItems(ControlRef popup);
/* The keyword of the marked choice of the PPD option (its default when none is marked); a new
 * string the caller releases, NULL without PPD or option. */
CFStringRef cfGetPpdSelection(PMPrintSession session, const char *keyword);
/* The control {signature, id} of the window, or NULL. */
ControlRef CSTFindControl(WindowRef window, OSType signature, UInt32 id);
/* The bundle's ControlID signature for the session's context (0 without one). */
OSType CSTGetControlSignature(PMPrintSession session);
/* Whether a condition holds, its value read as for compiled rules (cache NULL) or for rule-file
 * rules (string values through the cache). */
Boolean CSTConditionHolds(const CSTFeature *condition, const CSTPassArguments *pass);

/* The model dictionary's string under key as UTF-8 into value; false when there is none. */
Boolean CSTCopyModelString(PMPrintSession session, const char *key, std::string &value);
/* Stores the control's value under keyword through the setter of the control-table row's kind
 * ('popb', 'rgrp', 'cbox') with the row's option record; nothing without row, keyword or
 * control. */
void CSTStoreSetting(PMPrintSession session, const PDEControlTableItem *row, const char *keyword, ControlRef control);
/* The first enabled item 1..maximum of a popup, 0 when none; and how many are enabled. */
SInt32 CSTFirstEnabledMenuItem(ControlRef popup);
SInt32 CSTCountEnabledMenuItems(ControlRef popup);
/* Radio button index (from 1) of a group, NULL when none; whether its own enabled state is set
 * (whatever the group's); the first such button (0 when none) and how many there are. */
ControlRef CSTRadioButton(ControlRef group, SInt32 index);
Boolean CSTRadioButtonOwnEnabled(ControlRef button);
SInt32 CSTFirstEnabledRadioButton(ControlRef group);
SInt32 CSTCountEnabledRadioButtons(ControlRef group);

/* ---- value pair cache ------------------------------------------------------------------ */

/* The value of the newest pair with this key (borrowed), NULL when none. */
const char *CSTValueCacheLookup(const CSTValueCache *cache, const char *key);
/* Puts a copy of {key, value} in front; false when memory is short or an argument is NULL. */
Boolean CSTValueCacheAdd(CSTValueCache *cache, const char *key, const char *value);
/* Frees every pair; the cache is empty afterwards. */
void CSTValueCacheRelease(CSTValueCache *cache);

#endif /* PDECORE_CST_H */
