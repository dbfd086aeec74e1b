/*
 * HostDialog.h - the print dialog that pdehost plays: the queue's bundles, their panes and the
 * command language that acts as the user.
 */
#ifndef HOST_DIALOG_H
#define HOST_DIALOG_H

#include "HostBundles.h"
#include "HostOptions.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

class HostDialog {
public:
    HostDialog(const HostOptions &options, std::ostream &out, std::ostream &err);
    ~HostDialog();
    HostDialog(const HostDialog &) = delete;
    HostDialog &operator=(const HostDialog &) = delete;

    /* Loads the queue's bundles and runs Prologue on each. A bundle that cannot be loaded is
     * reported by name on the error stream and left out; false only when no PPD is readable. */
    bool Open();

    /* Runs the commands of the stream, one a line. Returns false when a command failed (each
     * failure is reported with its line number). */
    bool RunCommands(std::istream &in, const std::string &sourceName);

    /* Runs one command line; false (and a message naming the line) when it fails. */
    bool RunCommand(const std::string &line, int lineNumber, const std::string &sourceName);

    /* Terminates and releases every bundle. */
    void Close();

    const std::vector<HostBundle> &Bundles() const { return bundles_; }

private:
    HostOptions options_;
    std::ostream &out_;
    std::ostream &err_;
    std::vector<HostBundle> bundles_;
    bool open_ = false;
    bool quit_ = false;
};

/* Sets PDE_ROOT and HOME from the options (the demo's staged root and home when --demo), and
 * fills in the default queue. Call before any platform function. */
void HostApplyEnvironment(HostOptions &options);

#endif /* HOST_DIALOG_H */
