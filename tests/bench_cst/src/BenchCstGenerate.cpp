/*
 * BenchCstGenerate.cpp - the deterministic inputs of the constraint-rule benchmark: the PPD's
 * options and constraints, the closed change sequence, the rule-file section and the compiled
 * rule table. Every choice comes from one Mersenne Twister with a fixed seed, reduced with %,
 * so the inputs are the same on every run and library.
 */
#include "BenchCst.h"

#include "core_cstfile/CstBuilders.h"

#include <stdio.h>
#include <string.h>

#include <random>

static bool Conflicts(const std::vector<BenchConstraint> &constraints, const std::vector<int> &state);
static void RuleShape(std::mt19937 &rng, int options, int conditionOptions[3], int conditionChoices[3]);

/* Instruction of rule r: six grey-outs, three disabled list items, one hint in ten. */
enum class BenchRuleKind { GrayOut, DisableItem, Hint };
static BenchRuleKind KindOf(int r);

/* BenchOptionName() - "Opt%03d". */
std::string BenchOptionName(int o)
{
    char name[16];
    snprintf(name, sizeof name, "Opt%03d", o);
    return name;
}

/* BenchChoiceName() - "C%d". */
std::string BenchChoiceName(int c)
{
    char name[16];
    snprintf(name, sizeof name, "C%d", c);
    return name;
}

/* BenchBoxName() - "BenchBox%02d". */
std::string BenchBoxName(int b)
{
    char name[16];
    snprintf(name, sizeof name, "BenchBox%02d", b);
    return name;
}

/* BenchListName() - "BenchList%02d". */
std::string BenchListName(int l)
{
    char name[16];
    snprintf(name, sizeof name, "BenchList%02d", l);
    return name;
}

/*
 * BenchGenerateConstraints() - random distinct constraints between two different options;
 * pairs of two defaults are skipped so that the default state has no conflict.
 */
std::vector<BenchConstraint> BenchGenerateConstraints(const BenchSize &size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::set<std::vector<int>> seen;
    std::vector<BenchConstraint> constraints;
    while (constraints.size() < (size_t)size.constraints) {
        BenchConstraint c = {(int)(rng() % size.options), (int)(rng() % kBenchChoices),
                             (int)(rng() % size.options), (int)(rng() % kBenchChoices)};
        if (c.o1 == c.o2 || (c.c1 == 0 && c.c2 == 0) || !seen.insert({c.o1, c.c1, c.o2, c.c2}).second)
            continue;
        constraints.push_back(c);
    }
    return constraints;
}

/* BenchPPDText() - a PPD with one group of size.options PickOne options (default C0) and the
 * constraints as *UIConstraints lines. */
std::string BenchPPDText(const BenchSize &size, const std::vector<BenchConstraint> &constraints)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0.0\"\n"
                       "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"BENCH.PPD\"\n"
                       "*Manufacturer: \"Bench\"\n*Product: \"(Bench)\"\n*ModelName: \"Bench Rules\"\n"
                       "*ShortNickName: \"Bench Rules\"\n*NickName: \"Bench Rules\"\n"
                       "*PSVersion: \"(3010.000) 0\"\n\n*OpenGroup: General/General\n";
    for (int o = 0; o < size.options; o++) {
        std::string name = BenchOptionName(o);
        text += "*OpenUI *" + name + "/Option " + std::to_string(o) + ": PickOne\n";
        text += "*OrderDependency: 10 AnySetup *" + name + "\n";
        text += "*Default" + name + ": C0\n";
        for (int c = 0; c < kBenchChoices; c++)
            text += "*" + name + " " + BenchChoiceName(c) + "/Choice " + std::to_string(c) + ": \"\"\n";
        text += "*CloseUI: *" + name + "\n";
    }
    text += "*CloseGroup: General\n\n";
    for (const BenchConstraint &c : constraints)
        text += "*UIConstraints: *" + BenchOptionName(c.o1) + " " + BenchChoiceName(c.c1) + " *" +
                BenchOptionName(c.o2) + " " + BenchChoiceName(c.c2) + "\n";
    return text;
}

/*
 * BenchGenerateChanges() - random changes (an option to another choice) that keep the state
 * free of conflicts, then their undoing in reverse order, which passes the same states back.
 */
std::vector<BenchChange> BenchGenerateChanges(const BenchSize &size, const std::vector<BenchConstraint> &constraints,
                                             unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> state((size_t)size.options, 0);
    std::vector<BenchChange> forward, undo;
    while (forward.size() < kBenchSteps) {
        int option = (int)(rng() % size.options);
        int choice = (int)(rng() % kBenchChoices);
        if (choice == state[option])
            continue;
        int before = state[option];
        state[option] = choice;
        if (Conflicts(constraints, state)) {
            state[option] = before;
            continue;
        }
        forward.push_back({option, choice});
        undo.push_back({option, before});
    }
    std::vector<BenchChange> changes = forward;
    changes.insert(changes.end(), undo.rbegin(), undo.rend());
    return changes;
}

/* Whether both sides of any constraint are current in the state. */
static bool Conflicts(const std::vector<BenchConstraint> &constraints, const std::vector<int> &state)
{
    for (const BenchConstraint &c : constraints) {
        if (state[c.o1] == c.c1 && state[c.o2] == c.c2)
            return true;
    }
    return false;
}

/* The kind of rule r. */
static BenchRuleKind KindOf(int r)
{
    int k = r % 10;
    return k < 6 ? BenchRuleKind::GrayOut : k < 9 ? BenchRuleKind::DisableItem : BenchRuleKind::Hint;
}

/* The three conditions of a rule: (options, choices) drawn from rng among that many options. */
static void RuleShape(std::mt19937 &rng, int options, int conditionOptions[3], int conditionChoices[3])
{
    for (int i = 0; i < 3; i++) {
        conditionOptions[i] = (int)(rng() % options);
        conditionChoices[i] = (int)(rng() % kBenchChoices);
    }
}

/*
 * BenchRuleFileText() - the rule file: rule r has condition group r (Opt a == Ca, Opt b != Cb,
 * Opt c == Cc as string conditions), expression r ("0 1 AND 2 OR") and by its kind the grey-out
 * of a box, the disabling of a list item or a hint (HINT_007 / HINT_008).
 */
std::string BenchRuleFileText(const BenchSize &size, unsigned seed)
{
    using namespace cst;
    std::mt19937 rng(seed);
    std::vector<CFTypeRef> groups, expressions, options, rules;
    for (int i = 0; i < 8; i++)
        options.push_back(Option("O_OPE_GOUT", 0));
    options.push_back(Option("O_OPE_HINT", 7));
    options.push_back(Option("O_OPE_HINT", 8));
    for (int r = 0; r < kBenchRules; r++) {
        int o[3], c[3];
        RuleShape(rng, size.options, o, c);
        groups.push_back(Array({Feature(BenchOptionName(o[0]).c_str(), BenchChoiceName(c[0]).c_str(), -1, "IDENT_EQU"),
                                Feature(BenchOptionName(o[1]).c_str(), BenchChoiceName(c[1]).c_str(), -1, "IDENT_NEQU"),
                                Feature(BenchOptionName(o[2]).c_str(), BenchChoiceName(c[2]).c_str(), -1, "IDENT_EQU")}));
        expressions.push_back(Strings({"0", "1", "IDENT_AND", "2", "IDENT_OR", "IDENT_NONE"}));
        std::string box = BenchBoxName(r % kBenchBoxes), list = BenchListName(r % kBenchLists);
        switch (KindOf(r)) {
        case BenchRuleKind::GrayOut:
            rules.push_back(GrayOut(box.c_str(), r, r, 3, r % 8));
            break;
        case BenchRuleKind::DisableItem:
            rules.push_back(Rule("M_OPE_DPICO", r, r, 3, Feature(list.c_str(), "", -1, ""),
                                 Feature(list.c_str(), "", 1 + r % kBenchListItems, ""), r % 8));
            break;
        case BenchRuleKind::Hint:
            rules.push_back(Rule("M_OPE_HINT", r, r, 3, Feature(box.c_str(), "", -1, ""),
                                 Feature(box.c_str(), "", -1, ""), 8 + (r / 10) % 2));
            break;
        }
    }
    CFMutableDictionaryRef root = Dict({{"Output", Section(Array(groups), Array(expressions), Array(options),
                                                           Array(rules))}});
    std::string text = XML(root);
    CFRelease(root);
    return text;
}

/* Copies text into a feature field (truncated to fit). */
static void SetField(char *field, size_t size, const std::string &text)
{
    snprintf(field, size, "%s", text.c_str());
}

/*
 * BenchBuildCompiledRules() - the compiled table: the same rule shapes as the rule file from
 * its own draws, each rule's conditions, token list (ended by IDENT_NONE) and one option, then
 * the end rule.
 */
void BenchBuildCompiledRules(BenchCompiledRules &table, const BenchSize &size, unsigned seed)
{
    std::mt19937 rng(seed);
    static const SInt32 kExpression[] = {0, 1, IDENT_AND, 2, IDENT_OR, IDENT_NONE};
    const size_t tokensPerRule = sizeof kExpression / sizeof kExpression[0];
    table.conditions.assign((size_t)kBenchRules * 3, CSTFeature{});
    table.tokens.assign((size_t)kBenchRules * tokensPerRule, 0);
    table.options = {{O_OPE_GOUT, 0}, {O_OPE_HINT, 7}, {O_OPE_HINT, 8}};
    table.rules.clear();
    table.rules.reserve(kBenchRules + 1);
    for (int r = 0; r < kBenchRules; r++) {
        int o[3], c[3];
        RuleShape(rng, size.options, o, c);
        CSTFeature *conditions = &table.conditions[(size_t)r * 3];
        for (int i = 0; i < 3; i++) {
            SetField(conditions[i].FeatureName, sizeof conditions[i].FeatureName, BenchOptionName(o[i]));
            SetField(conditions[i].FeatureItem, sizeof conditions[i].FeatureItem, BenchChoiceName(c[i]));
            conditions[i].FeatureValue = kCSTStringCondition;
            conditions[i].wNextOp = i == 1 ? IDENT_NEQU : IDENT_EQU;
        }
        SInt32 *tokens = &table.tokens[(size_t)r * tokensPerRule];
        memcpy(tokens, kExpression, sizeof kExpression);

        CSTRule rule;
        memset(&rule, 0, sizeof rule);
        rule.NumCondition = 3;
        rule.conditions = conditions;
        rule.iStepOfCondition2nd = 2;
        rule.Conditions2nd = tokens;
        rule.NumOpt = 1;
        std::string target = KindOf(r) == BenchRuleKind::DisableItem ? BenchListName(r % kBenchLists)
                                                                      : BenchBoxName(r % kBenchBoxes);
        SetField(rule.Object.FeatureName, sizeof rule.Object.FeatureName, target);
        SetField(rule.Change.FeatureName, sizeof rule.Change.FeatureName, target);
        rule.Object.FeatureValue = kCSTStringCondition;
        rule.Change.FeatureValue = kCSTStringCondition;
        switch (KindOf(r)) {
        case BenchRuleKind::GrayOut:
            rule.instruction = M_OPE_VRCHG;
            rule.options = &table.options[0];
            break;
        case BenchRuleKind::DisableItem:
            rule.instruction = M_OPE_DPICO;
            rule.Change.FeatureValue = 1 + r % kBenchListItems;
            rule.options = &table.options[0];
            break;
        case BenchRuleKind::Hint:
            rule.instruction = M_OPE_HINT;
            rule.options = &table.options[1 + (r / 10) % 2];
            break;
        }
        table.rules.push_back(rule);
    }
    table.rules.push_back(CSTRule kCSTEndRule);
}
