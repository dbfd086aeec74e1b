/*
 * HostDialog.cpp - the print dialog that pdehost plays.
 */
#include "HostDialog.h"

#include <cstdlib>
#include <sstream>

namespace {

const char kDefaultQueue[] = "X7700";

/* Splits a command line into words separated by blanks. */
std::vector<std::string> SplitWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::string Trim(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

void HostApplyEnvironment(HostOptions &options)
{
#ifdef PDE_DEFAULT_STAGE_ROOT
    if (options.demo) {
        if (options.root.empty())
            options.root = PDE_DEFAULT_STAGE_ROOT;
        if (options.home.empty())
            options.home = PDE_DEFAULT_STAGE_HOME;
    }
#endif
    if (options.queue.empty())
        options.queue = kDefaultQueue;
    if (!options.root.empty())
        setenv("PDE_ROOT", options.root.c_str(), 1);
    if (!options.home.empty())
        setenv("HOME", options.home.c_str(), 1);
}

HostDialog::HostDialog(const HostOptions &options, std::ostream &out, std::ostream &err)
    : options_(options), out_(out), err_(err)
{
}

HostDialog::~HostDialog()
{
    Close();
}

bool HostDialog::Open()
{
    std::string ppdLogical = "/etc/cups/ppd/" + options_.queue + ".ppd";
    char ppdPath[2048];
    if (!PlatformGetRootedPath(ppdLogical.c_str(), ppdPath, sizeof(ppdPath))) {
        err_ << "pdehost: the PPD path of queue '" << options_.queue << "' is too long\n";
        return false;
    }
    std::string error;
    std::vector<std::string> paths = HostBundlePathsFromPPD(ppdPath, &error);
    if (!error.empty()) {
        err_ << "pdehost: " << error << "\n";
        return false;
    }
    for (const std::string &path : paths) {
        HostBundle bundle;
        bundle.path = path;
        if (!HostBundleLoad(bundle)) {
            err_ << "pdehost: bundle " << bundle.name << " not loaded: " << bundle.error << "\n";
            HostBundleUnload(bundle);
            continue;
        }
        if (HostBundlePrologue(bundle) != noErr) {
            err_ << "pdehost: bundle " << bundle.name << " shows no pane: " << bundle.error << "\n";
            HostBundleUnload(bundle);
            continue;
        }
        bundles_.push_back(bundle);
    }
    open_ = true;
    return true;
}

void HostDialog::Close()
{
    for (HostBundle &bundle : bundles_)
        HostBundleUnload(bundle);
    bundles_.clear();
    open_ = false;
}

bool HostDialog::RunCommands(std::istream &in, const std::string &sourceName)
{
    bool ok = true;
    std::string line;
    int lineNumber = 0;
    while (!quit_ && std::getline(in, line)) {
        lineNumber++;
        if (!RunCommand(line, lineNumber, sourceName))
            ok = false;
    }
    return ok;
}

bool HostDialog::RunCommand(const std::string &rawLine, int lineNumber, const std::string &sourceName)
{
    std::string line = Trim(rawLine);
    if (line.empty() || line[0] == '#')
        return true;
    std::vector<std::string> words = SplitWords(line);
    const std::string &command = words[0];
    auto fail = [&](const std::string &why) {
        err_ << sourceName << ":" << lineNumber << ": " << why << " (in '" << line << "')\n";
        return false;
    };

    if (command == "panes") {
        if (words.size() != 1)
            return fail("panes takes no argument");
        for (const HostBundle &bundle : bundles_)
            out_ << bundle.name << "\t" << bundle.title << "\n";
        return true;
    }
    if (command == "help") {
        out_ << HostUsage();
        return true;
    }
    if (command == "quit" || command == "exit") {
        quit_ = true;
        return true;
    }
    return fail("unknown command '" + command + "'");
}
