/*
 * HostCommands.cpp - the command language of pdehost: one command a line, each either the
 * print dialog's own (panes, pane, show, picture, print, preview, cancel, summary, ticket,
 * help, quit) or a person's action (click, choose, check, type, key, answer and the other
 * actions of the input source), which reaches the system as real events.
 *
 * While a dialog's modal loop or an alert runs, the loop asks the input source for its next
 * action; the source is ReadActionLine, which runs the following lines' own commands (show,
 * picture, ...) itself and hands the actions to the loop.
 */
#include "HostDialog.h"

#include "HostSession.h"
#include "HostStrings.h"
#include "HostView.h"

#include <HIToolbox/PlatformUI.h>

#include <cstdio>

namespace {

const long kMaxAlertButton = 4;
const size_t kMessageSize = 512;
/* Longest script line, in bytes, without its line end; a longer one ends the script. */
const size_t kMaxScriptLine = 64 * 1024;

/* The action that presses one of the print dialog's buttons. */
std::string ClickAction(SInt32 buttonID)
{
    return "click " + HostFourCC(kHostDialogSignature) + " " + std::to_string(buttonID);
}

} // namespace

bool HostDialog::RunCommands(std::istream &in, const std::string &sourceName)
{
    std::istream *savedIn = in_;
    std::string savedSource = sourceName_;
    int savedLine = lineNumber_;
    in_ = &in;
    sourceName_ = sourceName;
    lineNumber_ = 0;
    failed_ = false;
    std::string raw;
    while (!quit_ && ReadScriptLine(in, raw)) {
        if (!RunCommand(raw, lineNumber_, sourceName))
            failed_ = true;
    }
    bool ok = !failed_;
    in_ = savedIn;
    sourceName_ = savedSource;
    lineNumber_ = savedLine;
    return ok;
}

bool HostDialog::RunCommand(const std::string &rawLine, int lineNumber, const std::string &sourceName)
{
    lineNumber_ = lineNumber;
    sourceName_ = sourceName;
    return RunLine(rawLine, lineNumber, sourceName, NULL);
}

/* Runs one line. With action NULL an action is performed at once; otherwise (inside a modal
 * loop) it is handed back in *action for the loop to perform. Returns false when the line
 * failed. */
bool HostDialog::RunLine(const std::string &raw, int lineNumber, const std::string &sourceName, std::string *action)
{
    Line line;
    line.raw = raw;
    while (!line.raw.empty() && (line.raw.back() == '\n' || line.raw.back() == '\r'))
        line.raw.pop_back();
    line.text = HostTrim(raw);
    line.number = lineNumber;
    line.source = sourceName;
    if (line.raw.find('\0') != std::string::npos) {
        /* A NUL is not the end of the line: the whole line is refused, shown with "\0". */
        std::string shown;
        for (char c : line.text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        line.text = shown;
        return Fail(line, "the line holds a NUL byte");
    }
    if (line.text.empty() || line.text[0] == '#')
        return true;
    line.words = HostSplitWords(line.text);
    const std::string &command = line.words[0];
    const bool inLoop = PlatformModalWindow() != NULL;

    if (!open_)
        return Fail(line, "the print dialog is not open");
    if (command == "panes")
        return CmdPanes(line);
    if (command == "show")
        return CmdShow(line);
    if (command == "picture")
        return CmdPicture(line);
    if (command == "summary")
        return CmdSummary(line);
    if (command == "ticket")
        return CmdTicket(line);
    if (command == "help") {
        out_ << HostUsage();
        return true;
    }
    if (command == "quit" || command == "exit") {
        quit_ = true;
        return true;
    }
    if (command == "pane" || command == "print" || command == "preview" || command == "cancel") {
        if (inLoop)
            return Fail(line, command + ": a dialog is open; finish it first");
        if (command == "pane")
            return CmdPane(line);
        if (command == "print")
            return CmdPress(line, kHostPrintButtonID, HostOutcome::Print);
        if (command == "preview")
            return CmdPress(line, kHostPreviewButtonID, HostOutcome::Preview);
        return CmdPress(line, kHostCancelButtonID, HostOutcome::Cancel);
    }
    if (command == "answer") {
        long button = 0;
        if (line.words.size() != 2 || !HostParseInt(line.words[1], 1, kMaxAlertButton, &button))
            return Fail(line, "answer takes a button number from 1 to " + std::to_string(kMaxAlertButton));
        if (action != NULL && inLoop) {
            *action = line.text;
            return true;
        }
        return CmdAnswer(line);
    }
    if (PlatformInputIsAction(line.text.c_str())) {
        /* Keep the typed text as it was, only without the line end and leading blanks. */
        std::string actionText = line.raw.substr(line.raw.find_first_not_of(" \t"));
        if (action != NULL) {
            *action = actionText;
            return true;
        }
        return PerformAction(line, actionText);
    }
    return Fail(line, "unknown command '" + command + "' (see help)");
}

bool HostDialog::Fail(const Line &line, const std::string &why)
{
    err_ << line.source << ":" << line.number << ": " << why << " (in '" << line.text << "')\n";
    failed_ = true;
    return false;
}

/* Performs a person's action through the input source, then finishes what the dialog's
 * buttons asked for. false when the action could not be done (the error procedure has said
 * why). */
bool HostDialog::PerformAction(const Line &line, const std::string &action)
{
    (void)line;
    actionFailed_ = false;
    char message[kMessageSize];
    OSStatus status = PlatformPerformAction(action.c_str(), message, sizeof(message));
    bool ok = status == noErr && !actionFailed_;
    FinishOutcome();
    return ok;
}

bool HostDialog::CmdPanes(const Line &line)
{
    if (line.words.size() != 1)
        return Fail(line, "panes takes no argument");
    for (const HostBundle &bundle : bundles_)
        out_ << bundle.name << "\t" << bundle.title << "\n";
    return true;
}

bool HostDialog::CmdPane(const Line &line)
{
    if (line.words.size() < 2)
        return Fail(line, "pane needs the name of a pane (see panes)");
    std::string name = HostRestAfterWords(line.text, 1);
    int index = FindPane(name);
    if (index < 0)
        return Fail(line, "no pane '" + name + "'");
    if (index == current_)
        return true;
    /* Choose the pane in the pop-up, as a person would. */
    std::string action = "choose " + HostFourCC(kHostDialogSignature) + " " + std::to_string(kHostPanePopupID) + " " +
                         std::to_string(index + 1);
    if (!PerformAction(line, action))
        return false;
    if (current_ != index)
        return Fail(line, "pane '" + name + "' did not open");
    return true;
}

bool HostDialog::CmdShow(const Line &line)
{
    WindowRef modal = PlatformModalWindow();
    if (line.words.size() == 1) {
        if (modal != NULL) {
            HostDescribeWindow(modal, out_);
            return true;
        }
        if (current_ < 0)
            return Fail(line, "no pane is shown");
        HostDescribeControls(bundles_[(size_t)current_].userPane, out_);
        return true;
    }
    if (line.words.size() == 2 && line.words[1] == "window") {
        WindowRef window = HostFrontOtherWindow(dialog_.window);
        if (window == NULL)
            return Fail(line, "no window other than the print dialog is open");
        HostDescribeWindow(window, out_);
        return true;
    }
    if (line.words.size() == 2 && line.words[1] == "dialog") {
        HostDescribeWindow(dialog_.window, out_);
        return true;
    }
    return Fail(line, "show takes nothing, 'window' or 'dialog'");
}

bool HostDialog::CmdPicture(const Line &line)
{
    if (line.words.size() < 2)
        return Fail(line, "picture needs a file name");
    WindowRef modal = PlatformModalWindow();
    WindowRef window = modal != NULL ? modal : dialog_.window;
    std::string path = HostRestAfterWords(line.text, 1);
    if (line.words.size() >= 3 && (line.words[1] == "window" || line.words[1] == "dialog")) {
        path = HostRestAfterWords(line.text, 2);
        if (line.words[1] == "dialog") {
            window = dialog_.window;
        } else {
            window = HostFrontOtherWindow(dialog_.window);
            if (window == NULL)
                return Fail(line, "no window other than the print dialog is open");
        }
    }
    OSStatus status = PlatformWindowWritePNG(window, path.c_str());
    if (status != noErr)
        return Fail(line, "cannot write the picture " + path + " (" + std::to_string(status) + ")");
    return true;
}

/* print, preview and cancel: a person clicks the button; the installed handlers decide. */
bool HostDialog::CmdPress(const Line &line, SInt32 buttonID, HostOutcome wanted)
{
    if (line.words.size() != 1)
        return Fail(line, line.words[0] + " takes no argument");
    actionFailed_ = false;
    char message[kMessageSize];
    OSStatus status = PlatformPerformAction(ClickAction(buttonID).c_str(), message, sizeof(message));
    if (status != noErr || actionFailed_) {
        outcome_ = HostOutcome::None;
        paneRefused_ = false;
        return false;
    }
    bool happened = outcome_ == wanted;
    bool said = FinishOutcome();
    if (!happened && !said)
        out_ << line.words[0] << " refused" << (wanted == HostOutcome::Cancel ? "" : ": nothing printed") << "\n";
    return true;
}

bool HostDialog::CmdAnswer(const Line &line)
{
    /* No alert is up: the next one takes this answer. */
    if (PlatformInputPush(line.text.c_str()) != noErr)
        return Fail(line, "cannot keep the answer");
    return true;
}

bool HostDialog::CmdSummary(const Line &line)
{
    if (line.words.size() != 1)
        return Fail(line, "summary takes no argument");
    for (HostBundle &bundle : bundles_) {
        std::vector<HostSummaryEntry> entries;
        OSStatus status = HostBundleSummary(bundle, entries);
        out_ << (bundle.title.empty() ? bundle.name : bundle.title) << "\n";
        if (status != noErr)
            err_ << "pdehost: GetSummaryText of " << bundle.name << " failed with " << status << "\n";
        for (const HostSummaryEntry &entry : entries)
            out_ << entry.first << "\t" << entry.second << "\n";
    }
    return true;
}

bool HostDialog::CmdTicket(const Line &line)
{
    if (line.words.size() != 1)
        return Fail(line, "ticket takes no argument");
    std::string xml;
    if (!HostSessionTicketXML(session_, &xml))
        return Fail(line, "the session has no print-settings ticket");
    out_ << xml;
    if (!xml.empty() && xml.back() != '\n')
        out_ << "\n";
    return true;
}

/* The next action for a running modal loop or alert: runs the following lines' own commands
 * and hands over the first action; false at the end of the input or after quit. */
bool HostDialog::NextActionLine(char *buffer, size_t size)
{
    if (buffer == NULL || size == 0 || in_ == NULL)
        return false;
    std::string raw;
    while (!quit_ && ReadScriptLine(*in_, raw)) {
        std::string action;
        if (!RunLine(raw, lineNumber_, sourceName_, &action))
            failed_ = true;
        if (action.size() >= size) {
            err_ << sourceName_ << ":" << lineNumber_ << ": the action is longer than " << size - 1 << " bytes\n";
            failed_ = true;
        } else if (!action.empty()) {
            snprintf(buffer, size, "%s", action.c_str());
            return true;
        }
    }
    return false;
}

/* Reads the next script line (without its '\n') into raw and counts it. false at the end of
 * the input, and for a line longer than kMaxScriptLine: that is an error naming the line, and
 * the script ends there, since what follows in it cannot be trusted to be lines at all. */
bool HostDialog::ReadScriptLine(std::istream &in, std::string &raw)
{
    raw.clear();
    bool any = false;
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        any = true;
        if (c == '\n')
            break;
        if (raw.size() >= kMaxScriptLine) {
            lineNumber_++;
            err_ << sourceName_ << ":" << lineNumber_ << ": the line is longer than " << kMaxScriptLine
                 << " bytes; the script ends here\n";
            failed_ = true;
            quit_ = true;
            raw.clear();
            return false;
        }
        raw.push_back((char)c);
    }
    if (!any)
        return false;
    lineNumber_++;
    return true;
}

Boolean HostDialog::ReadActionLine(char *buffer, size_t size, void *refcon)
{
    HostDialog *self = (HostDialog *)refcon;
    return self != NULL && self->NextActionLine(buffer, size);
}

void HostDialog::ReportActionError(const char *action, const char *message, void *refcon)
{
    HostDialog *self = (HostDialog *)refcon;
    if (self == NULL)
        return;
    self->err_ << self->sourceName_ << ":" << self->lineNumber_ << ": " << (message ? message : "failed") << " (in '"
               << (action ? action : "") << "')\n";
    self->failed_ = true;
    self->actionFailed_ = true;
}
