/*
 * modal.cpp - application-modal loops: a window's loop takes user actions from the input
 * source until it is quit, and ends as a cancel when the input runs out.
 */
#include "ui_internal.h"

#include <algorithm>

namespace ui {

namespace {

// Runs modal loops that can nest. RunAppModalLoopForWindow puts a ModalLoop from its own stack
// frame in gLoops and the window on gModalStack, then alternates between queued events and one
// input action until the loop is quit, the window dies or input ends. The Begin and End calls
// change the same window stack without running a loop.
struct ModalLoop {
    Window *window;
    bool quit;
};

std::vector<ModalLoop *> gLoops;

void RemoveFromStack(Window *w)
{
    // Searching from the top removes only the innermost entry when a window is on the stack twice.
    auto it = std::find(gModalStack.rbegin(), gModalStack.rend(), w);
    if (it != gModalStack.rend())
        gModalStack.erase(std::next(it).base());
}

} /* namespace */

} /* namespace ui */

using namespace ui;

OSStatus RunAppModalLoopForWindow(WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return paramErr;
    DispatchGuard guard;
    ModalLoop loop = {w, false};
    gLoops.push_back(&loop);
    gModalStack.push_back(w);
    WindowModality previous = w->modality;
    w->modality = kWindowModalityAppModal;
    std::string line;
    while (!loop.quit && !w->dead) {
        DispatchQueued();
        // The events just dispatched may have ended the loop, and another action must not be
        // consumed then.
        if (loop.quit || w->dead)
            break;
        if (!NextAction(&line)) {
            /* No input left: the person walks away, which ends the dialog as a cancel. */
            SendCommand(kHICommandCancel, nullptr, w, nullptr, 0);
            // Handles what the cancel left queued while the window is still modal.
            DispatchQueued();
            break;
        }
        std::string message;
        PerformAction(line, &message);
    }
    // gLoops points at a local variable, so the entry must go before returning.
    gLoops.erase(std::remove(gLoops.begin(), gLoops.end(), &loop), gLoops.end());
    RemoveFromStack(w);
    if (!w->dead)
        w->modality = previous;
    return noErr;
}

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow)
{
    // The pointer is only compared, so a plain cast is enough and a dead window's loop can still
    // be quit.
    Window *w = reinterpret_cast<Window *>(inWindow);
    for (auto it = gLoops.rbegin(); it != gLoops.rend(); ++it) {
        if ((*it)->window == w && !(*it)->quit) {
            (*it)->quit = true;
            return noErr;
        }
    }
    return windowNoAppModalStateErr;
}

OSStatus BeginAppModalStateForWindow(WindowRef inWindow)
{
    Window *w = AsWindow(inWindow);
    if (!w)
        return paramErr;
    gModalStack.push_back(w);
    w->modality = kWindowModalityAppModal;
    return noErr;
}

OSStatus EndAppModalStateForWindow(WindowRef inWindow)
{
    Window *w = reinterpret_cast<Window *>(inWindow);
    auto it = std::find(gModalStack.rbegin(), gModalStack.rend(), w);
    if (it == gModalStack.rend())
        return windowNoAppModalStateErr;
    gModalStack.erase(std::next(it).base());
    if (AsWindow(inWindow))
        w->modality = kWindowModalityNone;
    return noErr;
}
