/*
 * HostBundles.h - the print dialog's side of the print-dialog-extension bundles: finding the
 * bundles a queue names, loading each through the plug-in loader, asking it for the
 * print-dialog-extension interface and driving that interface's life cycle.
 */
#ifndef HOST_BUNDLES_H
#define HOST_BUNDLES_H

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include <string>
#include <utility>
#include <vector>

/* One bundle of the print dialog: where it lives, what loading it gave, and its pane. */
struct HostBundle {
    std::string path;          /* the bundle folder under the platform root */
    std::string name;          /* the folder name without ".plugin" */
    CFPlugInRef plugIn = NULL; /* owned */
    IUnknownVTbl **unknown = NULL; /* the factory instance; one reference held */
    PlugInIntf *pde = NULL;    /* the print-dialog-extension interface; one reference held */
    PMPDEContext context = NULL;
    std::string title;         /* the pane's title from Prologue */
    std::string error;         /* why the bundle could not be used; empty when it loaded */
    bool prologued = false;
    bool initialized = false;  /* Initialize succeeded: the bundle shows a pane */
    bool open = false;         /* between Open and Close */
    ControlRef userPane = NULL; /* the pane's user pane in the print dialog (the window owns it) */
};

/* One line of a pane's summary: a title and its value. */
typedef std::pair<std::string, std::string> HostSummaryEntry;

/* The bundle paths named by the PPD's "*APDialogExtension" entries, in file order, each
 * resolved under the platform root and each once. Entries that are empty, not absolute, step
 * out of the root with a ".." component or repeat an earlier one are left out, with a line
 * saying why in *skipped (when given). Empty when the PPD cannot be read: *error then names
 * the PPD, the PPD library's reason and the line it stopped at. */
std::vector<std::string> HostBundlePathsFromPPD(const std::string &ppdPath, std::string *error,
                                                std::vector<std::string> *skipped = NULL);

/* The PPD's manufacturer and model name as a person reads them ('manufacturer "M", model
 * "N"'); empty when the PPD cannot be read. */
std::string HostPPDModelText(const std::string &ppdPath);

/* The same for the PPD that the print session has already read, so that the queue's PPD is
 * parsed once per print dialog; *hasPPD tells whether the session has one. */
std::vector<std::string> HostBundlePathsFromSession(PMPrintSession session, bool *hasPPD,
                                                    std::vector<std::string> *skipped = NULL);

/* Loads the bundle at bundle.path, creates its factory instance for the print-dialog-extension
 * type and queries the interface. On failure bundle.error says why; true on success. */
bool HostBundleLoad(HostBundle &bundle);

/* Why a bundle that offers no print-dialog extension has none: the first factory its
 * information dictionary names that a loaded bundle already provides ("its factory UUID is
 * already provided by bundle Name"); empty when there is no such factory. */
std::string HostBundleFactoryOwner(const HostBundle &bundle, const std::vector<HostBundle> &loaded);

/* Calls Prologue; on success bundle.context and bundle.title are set. Returns its status. */
OSStatus HostBundlePrologue(HostBundle &bundle);

/* Calls Initialize with the pane's user pane and the session; on success bundle.initialized
 * is set, else bundle.error says why. Returns its status. */
OSStatus HostBundleInitialize(HostBundle &bundle, ControlRef userPane, PMPrintSession session);

/* Opens or closes the pane (Open or Close of the interface) and keeps bundle.open. Returns the
 * status; paramErr for a bundle without pane. */
OSStatus HostBundleOpen(HostBundle &bundle);
OSStatus HostBundleClose(HostBundle &bundle);

/* Sync: reinitialize true loads the pane from the session, false saves it into the session.
 * Returns its status; paramErr for a bundle without pane. */
OSStatus HostBundleSync(HostBundle &bundle, PMPrintSession session, bool reinitialize);

/* The pane's summary entries (GetSummaryText; the arrays it hands out are released here).
 * Returns its status; entries is left empty on failure. */
OSStatus HostBundleSummary(HostBundle &bundle, std::vector<HostSummaryEntry> &entries);

/* Calls Terminate with status (when Prologue succeeded) and releases the interface, the
 * factory instance and the plug-in. Safe to call on a bundle that failed to load. The user
 * pane stays with its window. */
void HostBundleUnload(HostBundle &bundle, OSStatus status);

#endif /* HOST_BUNDLES_H */
