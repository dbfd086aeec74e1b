/*
 * main.cpp - pdehost: plays the print dialog for one queue and its print-dialog extensions.
 */
#include "HostDialog.h"

#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    HostOptions options;
    std::string error;
    if (!HostParseOptions(argc, argv, options, &error)) {
        std::cerr << "pdehost: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << HostUsage();
        return 0;
    }
    HostApplyEnvironment(options);

    HostDialog dialog(options, std::cout, std::cerr);
    if (!dialog.Open())
        return 1;

    bool ok;
    if (!options.script.empty()) {
        std::ifstream script(options.script);
        if (!script) {
            std::cerr << "pdehost: cannot read the script " << options.script << "\n";
            return 1;
        }
        ok = dialog.RunCommands(script, options.script);
    } else {
        ok = dialog.RunCommands(std::cin, "stdin");
    }
    dialog.Close();
    return ok ? 0 : 1;
}
