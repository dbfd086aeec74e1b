/*
 * HostDialog.h - the print dialog that pdehost plays: the queue's print session, the dialog
 * window with one pane per extension, the extensions' life cycle, and the command language
 * that acts as the user.
 */
#ifndef HOST_DIALOG_H
#define HOST_DIALOG_H

#include "HostBundles.h"
#include "HostOptions.h"
#include "HostWindow.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

/* What the print dialog's buttons last asked for, as its own handler heard it. */
enum class HostOutcome { None, Print, Preview, Cancel };

class HostDialog {
public:
    HostDialog(const HostOptions &options, std::ostream &out, std::ostream &err);
    ~HostDialog();
    HostDialog(const HostDialog &) = delete;
    HostDialog &operator=(const HostDialog &) = delete;

    /* Makes the print session and the dialog window, loads the queue's bundles and runs
     * Prologue and Initialize on each (a bundle that cannot be loaded or initialized is
     * reported by name on the error stream and shows no pane), opens the first pane and shows
     * the window. false when the session, its PPD or the window cannot be made. */
    bool Open();

    /* Runs the commands of the stream, one a line; while a dialog's modal loop runs, the loop
     * takes its actions from the following lines. Returns false when a command failed (each
     * failure is reported with the source name and line number). */
    bool RunCommands(std::istream &in, const std::string &sourceName);

    /* Runs one command line; false (and a message naming the line) when it fails. */
    bool RunCommand(const std::string &line, int lineNumber, const std::string &sourceName);

    /* Closes the open pane, terminates and releases every bundle, and disposes the window and
     * the session. */
    void Close();

    const std::vector<HostBundle> &Bundles() const { return bundles_; }
    PMPrintSession Session() const { return session_; }
    WindowRef Window() const { return dialog_.window; }
    /* The shown pane's index in Bundles(), -1 when none. */
    int CurrentPane() const { return current_; }
    /* Whether a print or preview went through. */
    bool Printed() const { return printed_; }

private:
    struct Line {
        std::string raw;
        std::string text;
        std::vector<std::string> words;
        int number = 0;
        std::string source;
    };

    bool RunLine(const std::string &raw, int lineNumber, const std::string &sourceName, std::string *action);
    bool Fail(const Line &line, const std::string &why);
    bool PerformAction(const Line &line, const std::string &action);
    /* Finishes what the dialog's buttons asked for during the last action: the saving Sync
     * of every pane and the ticket file after a print or preview. Returns whether it said
     * anything (printed, previewed, cancelled, refused by a pane). */
    bool FinishOutcome();
    bool SwitchToPane(int index);
    int FindPane(const std::string &name) const;
    bool NextActionLine(char *buffer, size_t size);
    bool ReadScriptLine(std::istream &in, std::string &raw);

    bool CmdPanes(const Line &line);
    bool CmdPane(const Line &line);
    bool CmdShow(const Line &line);
    bool CmdPicture(const Line &line);
    bool CmdPress(const Line &line, SInt32 buttonID, HostOutcome wanted);
    bool CmdAnswer(const Line &line);
    bool CmdSummary(const Line &line);
    bool CmdTicket(const Line &line);

    static OSStatus HandleDialogEvent(EventHandlerCallRef next, EventRef event, void *userData);
    static Boolean ReadActionLine(char *buffer, size_t size, void *refcon);
    static void ReportActionError(const char *action, const char *message, void *refcon);

    HostOptions options_;
    std::ostream &out_;
    std::ostream &err_;
    PMPrintSession session_ = NULL;
    HostPrintWindow dialog_;
    EventHandlerUPP handlerUPP_ = NULL;
    EventHandlerRef windowHandler_ = NULL;
    EventHandlerRef popupHandler_ = NULL;
    std::vector<HostBundle> bundles_;
    int current_ = -1;
    HostOutcome outcome_ = HostOutcome::None;
    bool paneRefused_ = false;
    bool printed_ = false;
    bool open_ = false;
    bool quit_ = false;
    bool failed_ = false;
    bool actionFailed_ = false;
    std::istream *in_ = NULL;
    std::string sourceName_;
    int lineNumber_ = 0;
};

/* Sets PDE_ROOT and HOME from the options (the demo's staged root and home when --demo), and
 * fills in the default queue. Call before any platform function. */
void HostApplyEnvironment(HostOptions &options);

/* pdehost itself: parses the arguments, runs the dialog on the script or on in, and returns
 * the exit status (0 success, 1 a failed command or dialog, 2 bad arguments). */
int HostMain(int argc, char **argv, std::istream &in, std::ostream &out, std::ostream &err);

#endif /* HOST_DIALOG_H */
