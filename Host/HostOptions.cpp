/*
 * HostOptions.cpp - the command line of pdehost.
 */
#include "HostOptions.h"

#include <cstring>

const char *HostUsage(void)
{
    return "usage: pdehost [options]\n"
           "Plays the print dialog for one print queue: loads the queue's print-dialog extensions\n"
           "and runs the commands of a script or of standard input, one a line.\n"
           "\n"
           "options:\n"
           "  --root DIR         platform root (driver folder, PPD folder) instead of PDE_ROOT or /\n"
           "  --home DIR         the user's home (its Library/Preferences holds the user files)\n"
           "  --queue NAME       the print queue (default X7700); its PPD is ROOT/etc/cups/ppd/NAME.ppd\n"
           "  --device-uri URI   the queue's device URI\n"
           "  --ticket-in FILE   start from this print-settings ticket (XML property list)\n"
           "  --ticket-out FILE  write the print-settings ticket here after a print\n"
           "  --script FILE      read the commands from FILE\n"
           "  --demo             use the staged sample root, home and queue of the build\n"
           "  --help             show this text\n"
           "\n"
           "commands:\n"
           "  panes              one line per pane: bundle name, a tab, the pane's title\n"
           "  help               list the commands\n"
           "  quit               end (the dialog is cancelled)\n"
           "Lines that are empty or start with '#' are skipped.\n";
}

bool HostQueueNameIsSafe(const std::string &queue)
{
    if (queue.empty() || queue[0] == '.')
        return false;
    return queue.find('/') == std::string::npos && queue.find('\0') == std::string::npos;
}

bool HostParseOptions(int argc, char **argv, HostOptions &options, std::string *error)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        std::string *target = NULL;
        if (!strcmp(arg, "--demo")) {
            options.demo = true;
            continue;
        }
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            options.help = true;
            continue;
        }
        if (!strcmp(arg, "--root"))
            target = &options.root;
        else if (!strcmp(arg, "--home"))
            target = &options.home;
        else if (!strcmp(arg, "--queue"))
            target = &options.queue;
        else if (!strcmp(arg, "--device-uri"))
            target = &options.deviceURI;
        else if (!strcmp(arg, "--ticket-in"))
            target = &options.ticketIn;
        else if (!strcmp(arg, "--ticket-out"))
            target = &options.ticketOut;
        else if (!strcmp(arg, "--script"))
            target = &options.script;
        if (!target) {
            if (error)
                *error = std::string("unknown option '") + arg + "' (see --help)";
            return false;
        }
        if (i + 1 >= argc) {
            if (error)
                *error = std::string("option ") + arg + " needs a value";
            return false;
        }
        *target = argv[++i];
    }
    if (!options.queue.empty() && !HostQueueNameIsSafe(options.queue)) {
        if (error)
            *error = "bad queue name '" + options.queue + "'";
        return false;
    }
    return true;
}
