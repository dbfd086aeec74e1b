/*
 * HostWindow.cpp - the print dialog's window and its own controls.
 */
#include "HostWindow.h"

#include "HostStrings.h"

namespace {

// Builds a fixed-layout dialog window and manages the panes stacked in it. HostWindowCreate makes
// the window, pop-up, pane area and buttons, and must succeed before panes are added. Each pane
// then goes through HostWindowMakePane, which embeds it hidden, and HostWindowAddPane, which lists
// it in the pop-up. HostWindowShowPane brings one listed pane forward. The functions share the
// HostPrintWindow, in which pop-up item n stands for panes[n - 1].
const char kWindowTitle[] = "Print";
const short kButtonWidth = 90;
const short kButtonHeight = 20;
const short kPopupWidth = 240;
const short kPopupHeight = 20;
const short kTextHeight = 16;
const short kButtonGap = 10;

/* Gives a control of the print dialog the ControlID {'pdlg', id}. */
void SetDialogID(ControlRef control, SInt32 id)
{
    ControlID controlID = {kHostDialogSignature, id};
    SetControlID(control, &controlID);
}

/* Makes one push button with its title, ID and command; NULL when it cannot be made. */
ControlRef MakeButton(WindowRef window, short left, short top, const char *title, SInt32 id, UInt32 command)
{
    // A Rect lists top, left, bottom, right. The casts are needed because adding shorts yields
    // int, which braces would not narrow silently.
    Rect bounds = {top, left, (short)(top + kButtonHeight), (short)(left + kButtonWidth)};
    ControlRef button = NULL;
    CFStringRef text = HostCreateCFString(title);
    OSStatus status = CreatePushButtonControl(window, &bounds, text, &button);
    if (text)
        CFRelease(text);
    if (status != noErr)
        return NULL;
    SetDialogID(button, id);
    SetControlCommandID(button, command);
    return button;
}

} // namespace

// Pass an empty dialog, because the handles in it are overwritten without being disposed. After
// the window exists, status carries the first failure past the remaining creation steps to the
// single cleanup at the end.
OSStatus HostWindowCreate(HostPrintWindow &dialog, const std::string &printerName)
{
    // With the header's sizes the content is 20 + 486 + 20 = 526 wide and 72 + 410 + 50 = 532
    // high.
    const short width = kHostMargin + kHostPaneWidth + kHostMargin;
    const short height = kHostTopHeight + kHostPaneHeight + kHostBottomHeight;
    Rect content = {0, 0, height, width};
    OSStatus status = CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &content,
                                      &dialog.window);
    if (status != noErr) {
        dialog.window = NULL;
        return status;
    }
    RepositionWindow(dialog.window, NULL, kWindowCenterOnMainScreen);
    CFStringRef title = HostCreateCFString(kWindowTitle);
    SetWindowTitleWithCFString(dialog.window, title);
    if (title)
        CFRelease(title);

    ControlRef printerText = NULL;
    Rect textBounds = {14, kHostMargin, (short)(14 + kTextHeight), (short)(width - kHostMargin)};
    CFStringRef printer = HostCreateCFString("Printer: " + printerName);
    status = CreateStaticTextControl(dialog.window, &textBounds, printer, NULL, &printerText);
    if (printer)
        CFRelease(printer);
    if (status == noErr)
        SetDialogID(printerText, kHostPrinterTextID);

    Rect popupBounds = {40, kHostMargin, (short)(40 + kPopupHeight), (short)(kHostMargin + kPopupWidth)};
    MenuRef menu = NULL;
    // The pop-up starts without a menu, with value and maximum 0. The empty menu is attached
    // below, and HostWindowAddPane raises the maximum with each item.
    if (status == noErr)
        status = CreatePopupButtonControl(dialog.window, &popupBounds, NULL, 0, false, 0, 0, 0, &dialog.panePopup);
    if (status == noErr)
        status = CreateNewMenu(0, 0, &menu);
    if (status == noErr) {
        SetDialogID(dialog.panePopup, kHostPanePopupID);
        SetControlPopupMenuHandle(dialog.panePopup, menu);
        ReleaseMenu(menu); /* the pop-up keeps it */
    }

    Rect areaBounds = {kHostTopHeight, kHostMargin, (short)(kHostTopHeight + kHostPaneHeight),
                       (short)(kHostMargin + kHostPaneWidth)};
    if (status == noErr)
        status = CreateUserPaneControl(dialog.window, &areaBounds, kControlSupportsEmbedding, &dialog.paneArea);
    if (status == noErr)
        SetDialogID(dialog.paneArea, kHostPaneAreaID);

    // Centres the buttons in the bottom strip: 532 - 50 + (50 - 20) / 2 = 497. Print is placed
    // from the right margin at 416, and Cancel ends 10 pixels before it, at 316.
    const short buttonTop = (short)(height - kHostBottomHeight + (kHostBottomHeight - kButtonHeight) / 2);
    const short printLeft = (short)(width - kHostMargin - kButtonWidth);
    const short cancelLeft = (short)(printLeft - kButtonGap - kButtonWidth);
    if (status == noErr) {
        dialog.previewButton = MakeButton(dialog.window, kHostMargin, buttonTop, "Preview", kHostPreviewButtonID,
                                          kHostPreviewCommand);
        dialog.cancelButton = MakeButton(dialog.window, cancelLeft, buttonTop, "Cancel", kHostCancelButtonID,
                                         kHostCancelCommand);
        dialog.printButton = MakeButton(dialog.window, printLeft, buttonTop, "Print", kHostPrintButtonID,
                                        kHostPrintCommand);
        // MakeButton reports only NULL, not its status, so a failure of any button becomes
        // memFullErr.
        if (!dialog.previewButton || !dialog.cancelButton || !dialog.printButton)
            status = memFullErr;
    }
    if (status == noErr)
        status = SetWindowDefaultButton(dialog.window, dialog.printButton);
    if (status == noErr)
        status = SetWindowCancelButton(dialog.window, dialog.cancelButton);
    // Disposing also clears the struct, so after a failure the caller holds no stale control
    // handles.
    if (status != noErr)
        HostWindowDispose(dialog);
    return status;
}

// The pane takes the bounds of the whole pane area, so all panes overlap and a new one must be
// hidden. It is not in dialog.panes until HostWindowAddPane puts it there.
ControlRef HostWindowMakePane(HostPrintWindow &dialog, int index)
{
    if (!dialog.window || !dialog.paneArea || index < 0)
        return NULL;
    Rect bounds;
    GetControlBounds(dialog.paneArea, &bounds);
    ControlRef pane = NULL;
    if (CreateUserPaneControl(dialog.window, &bounds, kControlSupportsEmbedding, &pane) != noErr)
        return NULL;
    // The index only sets the ID, for example 2 gives 102. The pop-up position comes from the
    // order of the HostWindowAddPane calls.
    SetDialogID(pane, kHostFirstPaneID + index);
    HideControl(pane);
    EmbedControl(pane, dialog.paneArea);
    return pane;
}

OSStatus HostWindowAddPane(HostPrintWindow &dialog, ControlRef pane, const std::string &title)
{
    if (!dialog.panePopup || !pane)
        return paramErr;
    MenuRef menu = GetControlPopupMenuHandle(dialog.panePopup);
    if (!menu)
        return paramErr;
    CFStringRef text = HostCreateCFString(title);
    OSStatus status = AppendMenuItemTextWithCFString(menu, text, 0, 0, NULL);
    if (text)
        CFRelease(text);
    // Returning before the push_back keeps menu items and panes in step when the append fails.
    if (status != noErr)
        return status;
    dialog.panes.push_back(pane);
    // The maximum must follow the item count, as the control limits its value to that range.
    SetControl32BitMaximum(dialog.panePopup, (SInt32)dialog.panes.size());
    return noErr;
}

// An item outside 1 to the number of panes is ignored and leaves the current pane showing.
void HostWindowShowPane(HostPrintWindow &dialog, SInt32 item)
{
    if (item < 1 || (size_t)item > dialog.panes.size())
        return;
    ControlRef shown = dialog.panes[(size_t)item - 1];
    /* Re-embedding puts a control last: move every other pane behind the shown one. */
    for (ControlRef pane : dialog.panes) {
        // With panes A, B, C and item 2, moving A gives B, C, A and moving C gives B, A, C, so B
        // is first.
        if (pane != shown) {
            HideControl(pane);
            EmbedControl(pane, dialog.paneArea);
        }
    }
    ShowControl(shown);
    if (GetControl32BitValue(dialog.panePopup) != item)
        SetControl32BitValue(dialog.panePopup, item);
}

// The controls go with their window, so the whole struct is reset, panes included. A second call
// then finds no window and does nothing harmful.
void HostWindowDispose(HostPrintWindow &dialog)
{
    if (dialog.window)
        DisposeWindow(dialog.window);
    dialog = HostPrintWindow();
}
