/*
 * BenchCst.h - the constraint-rule benchmark: a generated PPD (150 options of 10 choices,
 * 2,000 UIConstraints), a generated rule-file section and compiled rule table of 100 rules
 * each, one pane showing every option, and a closed sequence of conflict-free changes that is
 * replayed through the rule engine and through libcups' ppdMarkOption + ppdConflicts.
 */
#ifndef TESTS_BENCH_CST_H
#define TESTS_BENCH_CST_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

#include "PDECoreCST.h"
#include "PDECustomPPD.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

/* Size of the generated problem (the main run; the sweep varies options and constraints). */
#define kBenchOptions 150
#define kBenchChoices 10
#define kBenchConstraints 2000
#define kBenchRules 100
#define kBenchBoxes 20       /* check boxes the rules grey out */
#define kBenchLists 10       /* popups (not PPD options) whose items the rules disable */
#define kBenchListItems 5
#define kBenchSteps 500      /* forward changes; the sequence then walks back to the start */
#define kBenchSeed 20261219u

/* How many options (at most 1000) and constraints a generated problem has. */
struct BenchSize {
    int options, constraints;
};
inline const BenchSize kBenchMainSize = {kBenchOptions, kBenchConstraints};

/* One generated constraint: option o1 at choice c1 forbids choice c2 of option o2. */
struct BenchConstraint {
    int o1, c1, o2, c2;
};

/* One control change: option set to choice. */
struct BenchChange {
    int option, choice;
};

/* A disabled (option, choice) pair. */
using BenchPairs = std::set<std::pair<int, int>>;

/* ---- generation (BenchCstGenerate.cpp) ------------------------------------------------- */

/* The keyword of option o ("Opt007") and of choice c ("C3"). */
std::string BenchOptionName(int o);
std::string BenchChoiceName(int c);
/* size.constraints distinct constraints between different options, none of them active
 * while every option is at its default C0 with the other side at C0. */
std::vector<BenchConstraint> BenchGenerateConstraints(const BenchSize &size, unsigned seed);
/* The PPD text of the options and constraints. */
std::string BenchPPDText(const BenchSize &size, const std::vector<BenchConstraint> &constraints);
/* A closed change sequence from the all-defaults state: kBenchSteps forward changes that never
 * make both sides of a constraint current, then the same changes undone in reverse order. */
std::vector<BenchChange> BenchGenerateChanges(const BenchSize &size, const std::vector<BenchConstraint> &constraints,
                                             unsigned seed);
/* The key of check box b ("BenchBox03") and of list popup l ("BenchList07"). */
std::string BenchBoxName(int b);
std::string BenchListName(int l);
/* The XML text of a rule file whose "Output" section holds kBenchRules rules. */
std::string BenchRuleFileText(const BenchSize &size, unsigned seed);

/* A compiled rule table of kBenchRules rules and the end rule, with the arrays it points to. */
struct BenchCompiledRules {
    std::vector<CSTFeature> conditions; /* three per rule */
    std::vector<SInt32> tokens;         /* one expression per rule */
    std::vector<CSTOption> options;
    std::vector<CSTRule> rules;
};
/* Fills table (its vectors sized once, so the pointers stay valid). */
void BenchBuildCompiledRules(BenchCompiledRules &table, const BenchSize &size, unsigned seed);

/* ---- the pane (BenchCstPane.cpp) -------------------------------------------------------- */

/* A session on the generated PPD with an "Output" context, its rule store, a window with a
 * popup and label per option, the boxes, the list popups and the frame's hint controls. */
class BenchPane {
public:
    /* Opens everything for a problem of that size; false (with a message on stderr) when a
     * step fails. */
    bool Open(const std::string &queue, const std::string &bundlePath, const BenchSize &size);
    /* Frees everything; safe to call twice. */
    void Close();
    ~BenchPane() { Close(); }
    /* The user's change: popup value, setting stored, then the three passes. */
    void Apply(const BenchChange &change);
    /* The (option, choice) menu items of the option popups that are disabled. */
    BenchPairs DisabledItems() const;
    /* Boxes and list items the rules have disabled, and whether the hint text is shown. */
    int RuleEffects() const;
    bool HintShown() const;
    /* Rules in the context's rule store and constraints in the pane's subset. */
    int StoredRules() const;
    int SubsetCount() const { return subsetCount_; }

private:
    ControlRef Find(UInt32 id) const;
    BenchSize size_ = kBenchMainSize;
    PMPrintSession session_ = NULL;
    struct PDECoreContext *context_ = NULL;
    CFBundleRef bundle_ = NULL;
    WindowRef window_ = NULL;
    OSType signature_ = 0;
    std::vector<PDEControlTableItem> table_;
    std::vector<SetupPPDKeyItem> keys_;
    std::vector<UInt32> labelIDs_;
    std::vector<RelatedControlList> related_;
    std::vector<PPDUIOption *> records_;
    std::vector<CFStringRef> keywords_;
    BenchCompiledRules compiled_;
    ppd_const_t *subset_ = NULL;
    SInt32 subsetCount_ = 0;
};

/* ---- libcups' side (BenchCstCups.cpp) --------------------------------------------------- */

/* The same PPD opened by libcups, defaults marked. */
class BenchCups {
public:
    /* Opens the file; false when libcups cannot. */
    bool Open(const std::string &path);
    void Close();
    ~BenchCups() { Close(); }
    /* ppdMarkOption of the change; returns ppdConflicts (as ppdMarkOption gives it). */
    int Apply(const BenchChange &change);
    /* The choices forbidden by the first limit constraints whose first side is marked (the
     * pane looks at the first 4096 constraints of a PPD). */
    BenchPairs Forbidden(int limit = kCSTMaxPPDConstraints) const;
    int ConstraintCount() const { return ppd_ != NULL ? ppd_->num_consts : 0; }

private:
    ppd_file_t *ppd_ = NULL;
};

#endif /* TESTS_BENCH_CST_H */
