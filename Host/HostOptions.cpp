/*
 * HostOptions.cpp - the command line of pdehost.
 */
#include "HostOptions.h"

#include <cstring>

// Holds the two sides of the command line: the help text, and the parser that turns argv into a
// HostOptions. Parsing only stores strings and flags; it opens no file and fills in no default, so
// an option that was not given stays an empty string for later code to resolve. The queue name is
// tested once the whole line has been read, with the same check that HostSessionCreate repeats.
// Nothing ties the text to the parser, so a new option needs a row here and a branch there.
const char *HostUsage(void)
{
    // The adjacent literals join into one constant string, which the caller must not free. Each
    // row carries its own newline, the last one too, so HostMain prints the text without adding
    // one.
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
           "commands (one a line of at most 64 KiB, no NUL byte; SIG ID name a control by its\n"
           "ControlID, e.g. QVCo 1101):\n"
           "  panes                one line per pane: bundle name, a tab, the pane's title\n"
           "  pane NAME            show the pane of that bundle or title (the old one is closed)\n"
           "  show                 the shown pane's controls, one a line: signature, id, kind,\n"
           "                       value, minimum, maximum, enabled 0/1, visible 0/1, \"text\";\n"
           "                       while a dialog or alert is up, that window's controls;\n"
           "                       a data browser's line is followed by one line per row:\n"
           "                       two blanks, row, the item id, ! (a cell shows an icon: the\n"
           "                       device information's warning that an option differs from\n"
           "                       the printer) or -, then each column's \"text\"\n"
           "  show window          the front window other than the print dialog (a dialog, the\n"
           "                       device information)\n"
           "  show dialog          the whole print dialog with its own controls ('pdlg')\n"
           "  click SIG ID         click a control (a button opens its dialog: the next lines act\n"
           "                       in that dialog until it closes)\n"
           "  choose SIG ID N      choose item N of a pop-up or button N of a radio group (from 1)\n"
           "  check SIG ID 0|1     set a check box\n"
           "  type SIG ID TEXT     replace the text of an edit text by typing TEXT\n"
           "  key NAME             press return, enter, escape, space, up, down, left, right, tab\n"
           "                       (or a character; prefixes cmd-, shift-, option-, control-)\n"
           "  answer N             the next alert ends with button N (1 OK, 2 Cancel, 3 other)\n"
           "  choosefile [PATH]    answer the open file chooser with the file PATH (no PATH: cancel)\n"
           "  paste, select, open, expand, collapse, activate, resize\n"
           "                       the input source's other actions (data browsers, windows)\n"
           "  print                click Print; when no pane refuses, every pane saves its values\n"
           "                       and the print-settings ticket goes to --ticket-out\n"
           "  preview              the same with Preview\n"
           "  cancel               click Cancel\n"
           "  summary              each pane's title, then its summary lines: title, a tab, value\n"
           "  ticket               the print-settings ticket as an XML property list\n"
           "  picture [window|dialog] FILE\n"
           "                       draw the print dialog (or the front other window, or the\n"
           "                       dialog or alert that is up) into a PNG file\n"
           "  help                 list the commands\n"
           "  quit                 end (the dialog closes)\n"
           "Lines that are empty or start with '#' are skipped.\n";
}

// The name becomes a single file name, NAME.ppd, in the PPD folder, so it must stay one path
// component: X7700 passes, while a/b and .. are refused.
bool HostQueueNameIsSafe(const std::string &queue)
{
    // The empty test comes first so that queue[0] is looked at only when there is a character.
    // Refusing a leading dot covers . and .. together with hidden names.
    if (queue.empty() || queue[0] == '.')
        return false;
    // A std::string can hold a NUL, but HostSessionCreate passes the name on with c_str(), which
    // would end it there and select another queue than the one checked.
    return queue.find('/') == std::string::npos && queue.find('\0') == std::string::npos;
}

// Options are stored as they are met, so after a false return the struct may be partly filled. A
// repeated option keeps its last value.
bool HostParseOptions(int argc, char **argv, HostOptions &options, std::string *error)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // Stays NULL unless an option that takes a value matches, which lets the code after the
        // comparisons fetch the value for all of them in one place.
        std::string *target = NULL;
        if (!strcmp(arg, "--demo")) {
            options.demo = true;
            continue;
        }
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            // Help does not end the walk: a bad argument after it still makes the call fail, and
            // HostMain then prints the error instead of the usage.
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
        // The next argument is taken as it stands, even when it begins with dashes: --script
        // --demo sets the script to "--demo" and leaves demo false. With pdehost --queue, argc is
        // 2 and i is 1, so there is nothing to take.
        if (i + 1 >= argc) {
            if (error)
                *error = std::string("option ") + arg + " needs a value";
            return false;
        }
        *target = argv[++i];
    }
    // An empty queue passes because HostApplyEnvironment fills in the default later.
    if (!options.queue.empty() && !HostQueueNameIsSafe(options.queue)) {
        if (error)
            *error = "bad queue name '" + options.queue + "'";
        return false;
    }
    return true;
}
