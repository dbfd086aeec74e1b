/*
 * HostWindow.h - the print dialog's window: the printer's name, the pop-up that chooses the
 * pane, the area that holds one user pane per extension (only the chosen one visible), and
 * the Preview, Cancel and Print buttons. Its own controls carry the signature 'pdlg'.
 */
#ifndef HOST_WINDOW_H
#define HOST_WINDOW_H

#include <Carbon/Carbon.h>

#include <string>
#include <vector>

/* ControlIDs of the print dialog's own controls ({kHostDialogSignature, id}). */
enum {
    kHostDialogSignature = PLATFORM_FOURCC('p', 'd', 'l', 'g'),
    kHostPrintButtonID = 1,
    kHostCancelButtonID = 2,
    kHostPreviewButtonID = 3,
    kHostPanePopupID = 4,
    kHostPrinterTextID = 5,
    kHostPaneAreaID = 10,
    kHostFirstPaneID = 100 /* the user pane of extension n (from 0) is kHostFirstPaneID + n */
};

/* The commands the buttons send, as the platform's print dialog sends them. */
enum {
    kHostPrintCommand = kHICommandOK,
    kHostCancelCommand = kHICommandCancel,
    kHostPreviewCommand = PLATFORM_FOURCC('p', 'r', 'v', 'w'),
    kHostPaneCancelCommand = PLATFORM_FOURCC('P', 'C', 'a', 'n') /* a pane refused the print */
};

/* Sizes of the window's parts, in pixels. */
enum {
    kHostPaneWidth = 486,  /* the largest pane that the extensions ask for */
    kHostPaneHeight = 410,
    kHostMargin = 20,
    kHostTopHeight = 72,   /* printer name and pane pop-up above the panes */
    kHostBottomHeight = 50 /* the buttons below them */
};

struct HostPrintWindow {
    WindowRef window = NULL; /* owned */
    ControlRef printButton = NULL;
    ControlRef cancelButton = NULL;
    ControlRef previewButton = NULL;
    ControlRef panePopup = NULL;
    ControlRef paneArea = NULL;
    std::vector<ControlRef> panes; /* in pop-up order */
};

/* Makes the hidden print dialog window for the printer, with its buttons (Print the default
 * button, Cancel the cancel button), its empty pane pop-up and pane area. noErr or the
 * failure (nothing is left over then). */
OSStatus HostWindowCreate(HostPrintWindow &dialog, const std::string &printerName);

/* Makes a hidden user pane for the extension with number index in the pane area. The window
 * owns it; NULL when it cannot be made. */
ControlRef HostWindowMakePane(HostPrintWindow &dialog, int index);

/* Adds a pane that an extension now fills to the pop-up under title. noErr or the failure. */
OSStatus HostWindowAddPane(HostPrintWindow &dialog, ControlRef pane, const std::string &title);

/* Shows the pane with pop-up item number item (from 1) and hides the others; the shown pane
 * comes first in the pane area, so that a person's action finds its controls before those of
 * the hidden panes (all panes share the frame's ControlIDs). */
void HostWindowShowPane(HostPrintWindow &dialog, SInt32 item);

/* Disposes the window with everything in it. */
void HostWindowDispose(HostPrintWindow &dialog);

#endif /* HOST_WINDOW_H */
