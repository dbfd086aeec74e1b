/*
 * HostBundles.h - the print dialog's side of the print-dialog-extension bundles: finding the
 * bundles a queue names, loading each through the plug-in loader and asking it for the
 * print-dialog-extension interface.
 */
#ifndef HOST_BUNDLES_H
#define HOST_BUNDLES_H

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>

#include <string>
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
};

/* The bundle paths named by the PPD's "*APDialogExtension" entries, in file order, each
 * resolved under the platform root. Empty when the PPD cannot be read. */
std::vector<std::string> HostBundlePathsFromPPD(const std::string &ppdPath, std::string *error);

/* Loads the bundle at bundle.path, creates its factory instance for the print-dialog-extension
 * type and queries the interface. On failure bundle.error says why; true on success. */
bool HostBundleLoad(HostBundle &bundle);

/* Calls Prologue; on success bundle.context and bundle.title are set. Returns its status. */
OSStatus HostBundlePrologue(HostBundle &bundle);

/* Calls Terminate (when Prologue succeeded) and releases the interface, the factory instance and
 * the plug-in. Safe to call on a bundle that failed to load. */
void HostBundleUnload(HostBundle &bundle);

#endif /* HOST_BUNDLES_H */
