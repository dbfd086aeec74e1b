/*
 * bench_open.cpp - the print dialog opened and every pane shown once, on the staged sample
 * driver and on a copy of it whose queue PPD has 1,000 generated options more: the median and
 * 90th percentile of a run (open, the four panes, close) over a fixed number of runs.
 *
 *   bench_open [runs]
 */
#include "HostDialog.h"

#include <HIToolbox/PlatformUI.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/* Runs of each driver unless the command line says otherwise. */
const int kDefaultRuns = 20;
/* Options added to the large PPD, each with this many choices. */
const int kExtraOptions = 1000;
const int kExtraChoices = 4;

const char *kScript = "pane Output\npane Finishing\npane Vividry\npane Tray\ncancel\n";

/* The q-quantile (0..1) of the samples, nearest rank; 0 for none. */
double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = (size_t)(q * (double)(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

/* One run: the dialog opened on the root and queue, the script, the dialog closed. Returns
 * the milliseconds it took, -1 when the dialog did not open or a command failed. */
double RunOnce(const std::string &root, const std::string &home, const std::string &queue)
{
    HostOptions options;
    options.root = root;
    options.home = home;
    options.queue = queue;
    HostApplyEnvironment(options);
    std::ostringstream out, err;
    auto start = std::chrono::steady_clock::now();
    bool ok = false;
    {
        HostDialog dialog(options, out, err);
        if (dialog.Open()) {
            std::istringstream in(kScript);
            ok = dialog.RunCommands(in, "bench");
        }
        dialog.Close();
    }
    auto end = std::chrono::steady_clock::now();
    PlatformUIReset();
    if (!ok) {
        fprintf(stderr, "bench_open: %s", err.str().c_str());
        return -1;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

/* The sample PPD with kExtraOptions PickOne options added in a group of their own. */
std::string LargePPD(const std::string &sample)
{
    std::ostringstream text;
    text << sample << "\n*OpenGroup: BenchExtra/Bench Extra\n";
    for (int o = 0; o < kExtraOptions; o++) {
        text << "*OpenUI *BenchX" << o << "/Bench Option " << o << ": PickOne\n";
        text << "*OrderDependency: 50 AnySetup *BenchX" << o << "\n*DefaultBenchX" << o << ": C0\n";
        for (int c = 0; c < kExtraChoices; c++)
            text << "*BenchX" << o << " C" << c << "/Choice " << c << ": \"\"\n";
        text << "*CloseUI: *BenchX" << o << "\n";
    }
    text << "*CloseGroup: BenchExtra\n";
    return text.str();
}

/* Times runs of one driver and prints its line; false when a run fails. */
bool Measure(const char *label, const std::string &root, const std::string &home, const std::string &queue,
             int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        double ms = RunOnce(root, home, queue);
        if (ms < 0)
            return false;
        times.push_back(ms);
    }
    printf("%-34s %10.2f %10.2f\n", label, Quantile(times, 0.5), Quantile(times, 0.9));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : kDefaultRuns;
    if (runs <= 0)
        runs = kDefaultRuns;
    char pattern[] = "/tmp/pde-bench-open-XXXXXX";
    if (mkdtemp(pattern) == NULL)
        return 1;
    std::string scratch = pattern, home = scratch + "/home", root = scratch + "/root";
    fs::create_directories(home + "/Library/Preferences");
    fs::copy(PDE_STAGE_ROOT, root, fs::copy_options::recursive);
    std::ifstream in(root + "/etc/cups/ppd/X7700.ppd", std::ios::binary);
    std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(root + "/etc/cups/ppd/Large.ppd", std::ios::binary) << LargePPD(sample);

    printf("open + 4 panes + close (ms, %d runs)    median        p90\n", runs);
    bool ok = Measure("sample driver (X7700)", root, home, "X7700", runs) &&
              Measure("sample + 1,000 options (Large)", root, home, "Large", runs);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}
