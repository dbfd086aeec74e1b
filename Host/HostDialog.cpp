/*
 * HostDialog.cpp - the print dialog that pdehost plays: its session, its window and the life
 * cycle of its extensions.
 */
#include "HostDialog.h"

#include "HostSession.h"
#include "HostStrings.h"

#include <HIToolbox/PlatformUI.h>

#include <cstdlib>
#include <strings.h>

namespace {

const char kDefaultQueue[] = "X7700";

const EventTypeSpec kWindowEvents[] = {{kEventClassCommand, kEventCommandProcess}};
const EventTypeSpec kPopupEvents[] = {{kEventClassControl, kEventControlHit}};
const ItemCount kWindowEventCount = sizeof(kWindowEvents) / sizeof(kWindowEvents[0]);
const ItemCount kPopupEventCount = sizeof(kPopupEvents) / sizeof(kPopupEvents[0]);

/* The command ID of a 'cmds' event, 0 when it has none. */
UInt32 CommandOfEvent(EventRef event)
{
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof(command), NULL, &command) !=
        noErr)
        return 0;
    return command.commandID;
}

} // namespace

// Fills gaps only: in demo mode the stage folders are used where no root or home was given, and an
// empty option leaves its environment variable as it is. A given one replaces the existing value.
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

// Builds the dialog in the order session, window, handlers, panes. Bundles that fail are reported
// and left out, so true can also mean a dialog without panes.
bool HostDialog::Open()
{
    if (open_)
        return true;
    if (!HostQueueNameIsSafe(options_.queue)) {
        err_ << "pdehost: bad queue name '" << options_.queue << "'\n";
        return false;
    }
    std::string ppdLogical = "/etc/cups/ppd/" + options_.queue + ".ppd";
    char ppdPath[2048];
    if (!PlatformGetRootedPath(ppdLogical.c_str(), ppdPath, sizeof(ppdPath))) {
        err_ << "pdehost: the PPD path of queue '" << options_.queue << "' is too long\n";
        return false;
    }
    /* The session reads the queue's PPD; the extension paths come from its copy. Only when it
     * has none (or cannot be made) is the file read again, to say what is wrong with it. */
    std::string error, sessionError;
    std::vector<std::string> paths, skipped;
    if (HostSessionCreate(options_.queue, options_.deviceURI, options_.ticketIn, &session_, &sessionError) == noErr) {
        bool hasPPD = false;
        paths = HostBundlePathsFromSession(session_, &hasPPD, &skipped);
        // Without a PPD in the session, a readable file still supplies the paths and the dialog
        // opens.
        if (!hasPPD)
            paths = HostBundlePathsFromPPD(ppdPath, &error, &skipped);
    } else {
        (void)HostBundlePathsFromPPD(ppdPath, &error);
        // The PPD's own problem is reported in preference to the session's; the paths read here
        // are dropped.
        if (error.empty())
            error = sessionError;
    }
    if (!error.empty()) {
        err_ << "pdehost: " << error << "\n";
        if (session_ != NULL) {
            PlatformPrintSessionRelease(session_);
            session_ = NULL;
        }
        return false;
    }
    for (const std::string &line : skipped)
        err_ << "pdehost: " << line << "\n";
    if (HostWindowCreate(dialog_, options_.queue) != noErr) {
        err_ << "pdehost: cannot make the print dialog window\n";
        Close();
        return false;
    }

    /* The dialog's own handlers go first, so that every extension's handler, installed later,
     * sees the events before them. */
    handlerUPP_ = NewEventHandlerUPP(HandleDialogEvent);
    // The handlers and the input source below keep a bare pointer to this object, so Close must
    // detach them before it goes away.
    InstallWindowEventHandler(dialog_.window, handlerUPP_, kWindowEventCount, kWindowEvents, this,
                              &windowHandler_);
    InstallControlEventHandler(dialog_.panePopup, handlerUPP_, kPopupEventCount, kPopupEvents, this,
                               &popupHandler_);
    PlatformInputSetLineSource(ReadActionLine, this);
    PlatformInputSetErrorProc(ReportActionError, this);
    // Set before the bundles load: RunLine refuses commands while it is false, and an extension
    // may already run an alert from Prologue or Initialize.
    open_ = true;

    int index = 0;
    for (const std::string &path : paths) {
        HostBundle bundle;
        bundle.path = path;
        if (!HostBundleLoad(bundle)) {
            // Asked before HostBundleUnload, which would release the plug-in whose information
            // dictionary is read here.
            std::string owner = HostBundleFactoryOwner(bundle, bundles_);
            err_ << "pdehost: bundle " << bundle.name << " not loaded: " << (owner.empty() ? bundle.error : owner)
                 << "\n";
            HostBundleUnload(bundle, noErr);
            continue;
        }
        if (HostBundlePrologue(bundle) != noErr) {
            err_ << "pdehost: bundle " << bundle.name << " shows no pane: " << bundle.error << "\n";
            HostBundleUnload(bundle, noErr);
            continue;
        }
        // index counts the panes asked for, not those kept: after a failed Initialize the next
        // pane gets a new number, so index can run ahead of the position in bundles_.
        ControlRef pane = HostWindowMakePane(dialog_, index++);
        OSStatus status = pane == NULL ? paramErr : HostBundleInitialize(bundle, pane, session_);
        if (status != noErr) {
            err_ << "pdehost: bundle " << bundle.name << " shows no pane: "
                 << (pane == NULL ? std::string("no user pane") : bundle.error);
            if (status == kPMInvalidPDEContext)
                err_ << " (the pane cannot be used for this queue's printer, " << HostPPDModelText(ppdPath)
                     << ": a model the driver does not serve, or a pane the driver does not enable)";
            err_ << "\n";
            // The bundle ends first, so that its Terminate runs while the user pane given to
            // Initialize still exists.
            HostBundleUnload(bundle, kPMInvalidPDEContext);
            if (pane != NULL)
                DisposeControl(pane);
            continue;
        }
        if (HostWindowAddPane(dialog_, pane, bundle.title.empty() ? bundle.name : bundle.title) != noErr) {
            err_ << "pdehost: bundle " << bundle.name << " shows no pane: the pane menu is full\n";
            HostBundleUnload(bundle, noErr);
            DisposeControl(pane);
            continue;
        }
        // Follows the menu entry directly, which keeps menu item n in step with bundles_[n - 1].
        // The copy takes over the references; HostBundle has no destructor, so the local one must
        // not be unloaded.
        bundles_.push_back(bundle);
    }

    if (bundles_.empty())
        err_ << "pdehost: no print-dialog extension loaded for queue '" << options_.queue << "'\n";
    else
        SwitchToPane(0);
    ShowWindow(dialog_.window);
    SelectWindow(dialog_.window);
    PlatformDispatchQueuedEvents();
    return true;
}

// The order matters: the panes get their Close and Terminate while the window and session they
// were given still exist, and the handlers are removed before their UPP is disposed.
void HostDialog::Close()
{
    if (current_ >= 0 && (size_t)current_ < bundles_.size() && bundles_[(size_t)current_].open) {
        OSStatus status = HostBundleClose(bundles_[(size_t)current_]);
        if (status != noErr)
            err_ << "pdehost: Close of " << bundles_[(size_t)current_].name << " failed with " << status << "\n";
    }
    current_ = -1;
    // Terminate learns how the dialog ended: noErr after a print or preview, userCanceledErr
    // otherwise.
    for (HostBundle &bundle : bundles_)
        HostBundleUnload(bundle, printed_ ? noErr : userCanceledErr);
    bundles_.clear();
    if (windowHandler_)
        RemoveEventHandler(windowHandler_);
    if (popupHandler_)
        RemoveEventHandler(popupHandler_);
    windowHandler_ = popupHandler_ = NULL;
    HostWindowDispose(dialog_);
    if (handlerUPP_)
        DisposeEventHandlerUPP(handlerUPP_);
    handlerUPP_ = NULL;
    if (session_)
        PlatformPrintSessionRelease(session_);
    session_ = NULL;
    if (open_) {
        PlatformInputSetLineSource(NULL, NULL);
        PlatformInputSetErrorProc(NULL, NULL);
        PlatformInputClear();
    }
    open_ = false;
}

// index counts from 0, the window's pane numbers from 1: index 2 shows pane 3. An index out of
// range changes nothing.
bool HostDialog::SwitchToPane(int index)
{
    if (index < 0 || (size_t)index >= bundles_.size())
        return false;
    if (index == current_)
        return true;
    if (current_ >= 0) {
        HostBundle &old = bundles_[(size_t)current_];
        OSStatus status = HostBundleClose(old);
        if (status != noErr)
            err_ << "pdehost: Close of " << old.name << " failed with " << status << "\n";
    }
    HostWindowShowPane(dialog_, index + 1);
    // Set before Open is tried, so a pane whose Open fails is still the current one.
    current_ = index;
    HostBundle &shown = bundles_[(size_t)index];
    OSStatus status = HostBundleOpen(shown);
    if (status != noErr) {
        err_ << "pdehost: Open of " << shown.name << " failed with " << status << "\n";
        return false;
    }
    return true;
}

// Names are searched before titles, so a later bundle named "Layout" wins over an earlier one
// titled "Layout". Letter case is ignored, the first match counts and -1 means none.
int HostDialog::FindPane(const std::string &name) const
{
    for (size_t i = 0; i < bundles_.size(); i++)
        if (strcasecmp(bundles_[i].name.c_str(), name.c_str()) == 0)
            return (int)i;
    for (size_t i = 0; i < bundles_.size(); i++)
        if (strcasecmp(bundles_[i].title.c_str(), name.c_str()) == 0)
            return (int)i;
    return -1;
}

// Acts on what HandleDialogEvent recorded. Returns true when it has written a result line, which
// tells CmdPress not to add its own.
bool HostDialog::FinishOutcome()
{
    HostOutcome outcome = outcome_;
    outcome_ = HostOutcome::None;
    bool refused = paneRefused_;
    paneRefused_ = false;
    if (outcome == HostOutcome::Cancel) {
        out_ << "cancelled\n";
        return true;
    }
    // A refusal counts only when no button command arrived; with Print or Preview recorded, the
    // print goes on.
    if (outcome == HostOutcome::None) {
        if (refused)
            out_ << "refused by a pane: nothing printed\n";
        return refused;
    }
    /* The print goes on: every pane saves its values into the session. */
    for (HostBundle &bundle : bundles_) {
        // false asks the pane to save. A pane that fails is reported, but does not stop the print.
        OSStatus status = HostBundleSync(bundle, session_, false);
        if (status != noErr)
            err_ << "pdehost: Sync of " << bundle.name << " gave " << status << "\n";
    }
    printed_ = true;
    // Written after the Sync calls, so that the ticket can hold the panes' values. If writing
    // fails, the script counts as failed but the result line still appears.
    if (!options_.ticketOut.empty()) {
        std::string error;
        if (HostSessionWriteTicket(session_, options_.ticketOut, &error) != noErr) {
            err_ << "pdehost: " << error << "\n";
            failed_ = true;
        }
    }
    out_ << (outcome == HostOutcome::Print ? "printed\n" : "previewed\n");
    return true;
}

// The extensions' handlers see a command first; one that they handle does not get here, and
// outcome_ stays None. Otherwise the request is only recorded, and FinishOutcome does the work
// once the action is over.
OSStatus HostDialog::HandleDialogEvent(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    HostDialog *self = (HostDialog *)userData;
    if (self == NULL || event == NULL)
        return eventNotHandledErr;
    if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlHit) {
        /* The pane pop-up: show the chosen pane. */
        SInt32 item = GetControl32BitValue(self->dialog_.panePopup);
        // Menu items count from 1, so item 3 is bundles_[2]; item 0 gives -1, which SwitchToPane
        // rejects.
        self->SwitchToPane(item - 1);
        return noErr;
    }
    if (GetEventClass(event) != kEventClassCommand || GetEventKind(event) != kEventCommandProcess)
        return eventNotHandledErr;
    switch (CommandOfEvent(event)) {
    case kHostPrintCommand:
        self->outcome_ = HostOutcome::Print;
        return noErr;
    case kHostPreviewCommand:
        self->outcome_ = HostOutcome::Preview;
        return noErr;
    case kHostCancelCommand:
        self->outcome_ = HostOutcome::Cancel;
        return noErr;
    case kHostPaneCancelCommand:
        self->paneRefused_ = true;
        return noErr;
    default:
        return eventNotHandledErr;
    }
}
