/*
 * BenchCstMain.cpp - the constraint-rule benchmark program. It writes the generated PPD and
 * rule file into a scratch root, opens the pane and libcups' copy of the PPD, replays the
 * closed change sequence once through both and stops unless libcups never sees a conflict and
 * the items the pane disables are exactly the choices forbidden by libcups' constraints whose
 * first side is marked. Then it times each change on both sides (Google Benchmark, per-change
 * times recorded) and prints median, 99th percentile and their ratios.
 * After the main table a size sweep (options 75/150/300/1,000 x constraints 500/2,000/8,000)
 * replays the sequence of each size once, checks every state the same way (against the first
 * 4,096 constraints, all the pane looks at) and prints the per-change medians and how the cost
 * grows per constraint and per option. --no-sweep leaves the sweep out.
 * Run it from a Release build: ./tests/bench_cst/bench_cst
 */
#include "BenchCst.h"

#include "PDECorePaths.h"
#include "ScratchRoot.h"

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <string.h>

#include <algorithm>
#include <chrono>

/* Replays of the whole sequence per timed run. */
#define kBenchLoops 5

namespace {

std::vector<BenchChange> gChanges;
BenchPane *gPane = nullptr;
BenchCups *gCups = nullptr;
std::vector<double> gOurTimes, gCupsTimes; /* microseconds per change */

/* The q-quantile (0..1) of the samples, nearest rank; 0 for none. */
double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = (size_t)(q * (double)(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

/* Times one change per iteration through apply, recording each time in times; the iteration
 * count is a whole number of sequences, so each run starts from the same state. */
template <typename Apply> void TimeChanges(benchmark::State &state, std::vector<double> &times, Apply apply)
{
    size_t next = 0;
    std::vector<double> run;
    run.reserve((size_t)state.max_iterations);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        apply(gChanges[next]);
        auto end = std::chrono::steady_clock::now();
        run.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        next = next + 1 == gChanges.size() ? 0 : next + 1;
    }
    state.counters["median_us"] = Quantile(run, 0.5);
    state.counters["p99_us"] = Quantile(run, 0.99);
    times.insert(times.end(), run.begin(), run.end());
}

/* The pane's three passes after each change. */
void BM_PaneRederive(benchmark::State &state)
{
    TimeChanges(state, gOurTimes, [](const BenchChange &change) { gPane->Apply(change); });
}

/* libcups' ppdMarkOption, which ends with ppdConflicts, for the same changes. */
void BM_LibcupsMarkConflicts(benchmark::State &state)
{
    TimeChanges(state, gCupsTimes, [](const BenchChange &change) { benchmark::DoNotOptimize(gCups->Apply(change)); });
}

/* Replays the changes once on both sides; false (with the first difference on stderr) when
 * libcups sees a conflict or the disabled items differ from the forbidden choices. With times,
 * each change's time on both sides goes into them (the check itself is not timed). */
bool SidesAgree(BenchPane &pane, BenchCups &cups, const std::vector<BenchChange> &changes,
                std::vector<double> *ourTimes = nullptr, std::vector<double> *cupsTimes = nullptr)
{
    size_t activeTotal = 0, ruleEffects = 0, hints = 0;
    for (size_t i = 0; i <= changes.size(); i++) {
        if (i > 0) {
            auto start = std::chrono::steady_clock::now();
            pane.Apply(changes[i - 1]);
            auto middle = std::chrono::steady_clock::now();
            int conflicts = cups.Apply(changes[i - 1]);
            auto end = std::chrono::steady_clock::now();
            if (ourTimes != nullptr && cupsTimes != nullptr) {
                ourTimes->push_back(std::chrono::duration<double, std::micro>(middle - start).count());
                cupsTimes->push_back(std::chrono::duration<double, std::micro>(end - middle).count());
            }
            if (conflicts != 0) {
                fprintf(stderr, "bench_cst: change %zu gives %d conflicts in libcups\n", i, conflicts);
                return false;
            }
        } else {
            pane.Apply({0, 0});
        }
        BenchPairs ours = pane.DisabledItems(), theirs = cups.Forbidden();
        if (ours != theirs) {
            fprintf(stderr, "bench_cst: after change %zu the pane disables %zu items, libcups forbids %zu\n", i,
                    ours.size(), theirs.size());
            return false;
        }
        activeTotal += theirs.size();
        ruleEffects += (size_t)pane.RuleEffects();
        hints += pane.HintShown() ? 1 : 0;
    }
    double states = (double)(changes.size() + 1);
    printf("check: %zu changes, libcups conflicts 0, disabled items equal forbidden choices (%.1f per state); "
           "rules disable %.1f boxes and list items per state, a hint shows in %zu states\n",
           changes.size(), (double)activeTotal / states, (double)ruleEffects / states, hints);
    return true;
}

/* One size of the sweep: its inputs written under a queue of its own, both sides opened, the
 * sequence replayed once with the check and the times. False when a step fails or the sides
 * disagree. */
bool SweepOne(ScratchRoot &root, const BenchSize &size, double *ourMedian, double *cupsMedian)
{
    char queue[64];
    snprintf(queue, sizeof queue, "Bench%dx%d", size.options, size.constraints);
    std::vector<BenchConstraint> constraints = BenchGenerateConstraints(size, kBenchSeed);
    std::vector<BenchChange> changes = BenchGenerateChanges(size, constraints, kBenchSeed + 1);
    std::string ppdPath = root.ppdFolder() + "/" + queue + ".ppd";
    ScratchRoot::WriteFile(ppdPath, BenchPPDText(size, constraints));
    ScratchRoot::WriteFile(root.root() + kPDECoreCSTPlistPath, BenchRuleFileText(size, kBenchSeed + 3));
    BenchPane pane;
    BenchCups cups;
    if (!pane.Open(queue, std::string(PDE_TEST_SOURCE_DIR) + "/core_cst/CstTest.plugin", size) ||
        !cups.Open(ppdPath)) {
        fprintf(stderr, "bench_cst: set-up of %s failed\n", queue);
        return false;
    }
    int expected = std::min(size.constraints, (int)kCSTMaxPPDConstraints);
    printf("%s: ", queue);
    std::vector<double> ours, theirs;
    if (pane.SubsetCount() != expected || !SidesAgree(pane, cups, changes, &ours, &theirs))
        return false;
    *ourMedian = Quantile(ours, 0.5);
    *cupsMedian = Quantile(theirs, 0.5);
    return true;
}

/* The sweep's table: per-change medians of both sides by size, then the growth. */
bool Sweep(ScratchRoot &root)
{
    static const int kOptions[] = {75, 150, 300, 1000};
    static const int kConstraints[] = {500, 2000, 8000};
    const size_t nO = sizeof kOptions / sizeof kOptions[0], nC = sizeof kConstraints / sizeof kConstraints[0];
    double ours[nO][nC], cups[nO][nC];
    printf("\nsize sweep (one replay of each sequence, every state checked)\n");
    for (size_t o = 0; o < nO; o++) {
        for (size_t c = 0; c < nC; c++) {
            if (!SweepOne(root, {kOptions[o], kConstraints[c]}, &ours[o][c], &cups[o][c]))
                return false;
        }
    }
    printf("\nmedian per change (us), pane / libcups\n%-10s", "options");
    for (size_t c = 0; c < nC; c++)
        printf(" %10d constraints  ", kConstraints[c]);
    printf("\n");
    for (size_t o = 0; o < nO; o++) {
        printf("%-10d", kOptions[o]);
        for (size_t c = 0; c < nC; c++)
            printf(" %10.1f / %-10.1f", ours[o][c], cups[o][c]);
        printf("\n");
    }
    /* Growth per constraint at 150 options (500 -> 2,000, where the pane sees every constraint)
     * and per option at 2,000 constraints (75 -> 1,000). */
    double perConstraintOurs = (ours[1][1] - ours[1][0]) / (kConstraints[1] - kConstraints[0]);
    double perConstraintCups = (cups[1][1] - cups[1][0]) / (kConstraints[1] - kConstraints[0]);
    double perOptionOurs = (ours[3][1] - ours[0][1]) / (kOptions[3] - kOptions[0]);
    double perOptionCups = (cups[3][1] - cups[0][1]) / (kOptions[3] - kOptions[0]);
    printf("growth per constraint (150 options, 500 -> 2,000): pane %.3f us, libcups %.3f us\n", perConstraintOurs,
           perConstraintCups);
    printf("growth per option (2,000 constraints, 75 -> 1,000): pane %.3f us, libcups %.3f us\n", perOptionOurs,
           perOptionCups);
    return true;
}

} /* namespace */

/* main() - inputs, the check, the benchmarks and the summary table. Returns 1 when a step
 * fails or the sides disagree. */
int main(int argc, char **argv)
{
    bool sweep = true;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--no-sweep") == 0) {
            sweep = false;
            for (int j = i; j + 1 < argc; j++)
                argv[j] = argv[j + 1];
            argc--;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    ScratchRoot root;
    std::vector<BenchConstraint> constraints = BenchGenerateConstraints(kBenchMainSize, kBenchSeed);
    gChanges = BenchGenerateChanges(kBenchMainSize, constraints, kBenchSeed + 1);
    std::string ppdPath = root.ppdFolder() + "/Bench.ppd";
    ScratchRoot::WriteFile(ppdPath, BenchPPDText(kBenchMainSize, constraints));
    ScratchRoot::WriteFile(root.root() + kPDECoreCSTPlistPath, BenchRuleFileText(kBenchMainSize, kBenchSeed + 3));

    BenchPane pane;
    BenchCups cups;
    if (!pane.Open("Bench", std::string(PDE_TEST_SOURCE_DIR) + "/core_cst/CstTest.plugin", kBenchMainSize) ||
        !cups.Open(ppdPath)) {
        fprintf(stderr, "bench_cst: set-up failed\n");
        return 1;
    }
    printf("inputs: %d options x %d choices, %d constraints (libcups read %d, pane subset %d), %d compiled rules, "
           "%d rule-file rules, %zu changes\n",
           kBenchOptions, kBenchChoices, (int)constraints.size(), cups.ConstraintCount(), pane.SubsetCount(),
           kBenchRules, pane.StoredRules(), gChanges.size());
    if (cups.ConstraintCount() != kBenchConstraints || pane.SubsetCount() != kBenchConstraints ||
        !SidesAgree(pane, cups, gChanges)) {
        fprintf(stderr, "bench_cst: the two sides disagree; nothing timed\n");
        abort();
    }
    gPane = &pane;
    gCups = &cups;

    benchmark::IterationCount iterations = (benchmark::IterationCount)(kBenchLoops * gChanges.size());
    benchmark::RegisterBenchmark("PaneRederive/change", BM_PaneRederive)
        ->Iterations(iterations)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LibcupsMarkConflicts/change", BM_LibcupsMarkConflicts)
        ->Iterations(iterations)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double ourMedian = Quantile(gOurTimes, 0.5), ourP99 = Quantile(gOurTimes, 0.99);
    double cupsMedian = Quantile(gCupsTimes, 0.5), cupsP99 = Quantile(gCupsTimes, 0.99);
    printf("\nper change (us)   %12s %12s\n", "median", "p99");
    printf("pane (3 passes)   %12.2f %12.2f\n", ourMedian, ourP99);
    printf("libcups           %12.2f %12.2f\n", cupsMedian, cupsP99);
    if (cupsMedian > 0 && cupsP99 > 0)
        printf("ratio pane/cups   %12.1f %12.1f\n", ourMedian / cupsMedian, ourP99 / cupsP99);
    pane.Close();
    cups.Close();
    if (sweep && !Sweep(root)) {
        fprintf(stderr, "bench_cst: the two sides disagree in the sweep\n");
        abort();
    }
    return 0;
}
