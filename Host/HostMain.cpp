/*
 * HostMain.cpp - pdehost's program logic, kept in the library so that tests run it as the
 * program does.
 */
#include "HostDialog.h"

#include <fstream>

// Runs the program in a fixed order (options, environment, script file, dialog) and returns at the
// first step that fails; a failed command still goes through Close and only changes the exit
// status.
int HostMain(int argc, char **argv, std::istream &in, std::ostream &out, std::ostream &err)
{
    HostOptions options;
    std::string error;
    if (!HostParseOptions(argc, argv, options, &error)) {
        err << "pdehost: " << error << "\n";
        return 2;
    }
    if (options.help) {
        out << HostUsage();
        return 0;
    }
    HostApplyEnvironment(options);

    // Opened ahead of the dialog so that an unreadable script ends the run before Open makes a
    // session or window.
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) {
            err << "pdehost: cannot read the script " << options.script << "\n";
            return 1;
        }
    }

    HostDialog dialog(options, out, err);
    if (!dialog.Open())
        return 1;
    bool ok = options.script.empty() ? dialog.RunCommands(in, "stdin") : dialog.RunCommands(script, options.script);
    dialog.Close();
    out.flush();
    return ok ? 0 : 1;
}
