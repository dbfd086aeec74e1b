/*
 * objects.cpp - the table of live windows, controls, menus, alerts and handlers, and the
 * deferred freeing of objects disposed during a dispatch.
 */
#include "ui_internal.h"

#include <algorithm>
#include <unordered_set>

namespace ui {

// RegisterWindow does not add to this list, but Bury(Window *) takes a window out of it, so a
// buried window is no longer found here. WindowOfPort in quickdraw.cpp relies on that.
std::vector<Window *> gWindowOrder;

namespace {

// These sets hold the addresses that were registered and not yet buried. The As functions look a
// caller's pointer up here before they follow it.
std::unordered_set<Window *> gWindows;
std::unordered_set<Control *> gControls;
std::unordered_set<Menu *> gMenus;
std::unordered_set<Dialog *> gDialogs;
std::unordered_set<Handler *> gHandlers;
std::unordered_set<Target *> gTargets;

// Number of DispatchGuard objects alive. Above zero, Bury queues an object in the lists below; at
// zero it deletes it at once.
int gDepth = 0;
std::vector<Window *> gDeadWindows;
std::vector<Control *> gDeadControls;
std::vector<Menu *> gDeadMenus;
std::vector<Dialog *> gDeadDialogs;
std::vector<Handler *> gDeadHandlers;

Target gApplication = {TargetKind::Application, nullptr, {}};
Target gDispatcher = {TargetKind::Dispatcher, nullptr, {}};
bool gTargetsSeeded = false;

/* Frees everything buried while dispatches ran. */
void FreeBuried()
{
    /* Handlers first: they point to targets but are never followed once dead. */
    for (Handler *h : gDeadHandlers)
        delete h;
    gDeadHandlers.clear();
    for (Control *c : gDeadControls)
        delete c;
    gDeadControls.clear();
    for (Dialog *d : gDeadDialogs)
        delete d;
    gDeadDialogs.clear();
    for (Window *w : gDeadWindows)
        delete w;
    gDeadWindows.clear();
    for (Menu *m : gDeadMenus)
        delete m;
    gDeadMenus.clear();
}

// AsTarget accepts only addresses in gTargets, so the two static targets have to be in the set
// before the first lookup.
void SeedTargets()
{
    if (!gTargetsSeeded) {
        gTargets.insert(&gApplication);
        gTargets.insert(&gDispatcher);
        gTargetsSeeded = true;
    }
}

} /* namespace */

Target *ApplicationTarget()
{
    SeedTargets();
    return &gApplication;
}

Target *DispatcherTarget()
{
    SeedTargets();
    return &gDispatcher;
}

// The order of the tests matters: count() compares the address only, so a stale pointer is refused
// before w->dead is read.
Window *AsWindow(WindowRef window)
{
    Window *w = reinterpret_cast<Window *>(window);
    if (!w || !gWindows.count(w) || w->dead)
        return nullptr;
    return w;
}

Control *AsControl(ControlRef control)
{
    Control *c = reinterpret_cast<Control *>(control);
    if (!c || !gControls.count(c) || c->dead)
        return nullptr;
    return c;
}

Menu *AsMenu(MenuRef menu)
{
    Menu *m = reinterpret_cast<Menu *>(menu);
    if (!m || !gMenus.count(m) || m->dead)
        return nullptr;
    return m;
}

Dialog *AsDialog(DialogRef dialog)
{
    Dialog *d = reinterpret_cast<Dialog *>(dialog);
    if (!d || !gDialogs.count(d) || d->dead)
        return nullptr;
    return d;
}

// As in AsWindow, the lookup comes before t is followed. Application and dispatcher targets have a
// null owner and must reach the default branch, which reads none.
Target *AsTarget(EventTargetRef target)
{
    SeedTargets();
    Target *t = reinterpret_cast<Target *>(target);
    if (!t || !gTargets.count(t))
        return nullptr;
    switch (t->kind) {
    case TargetKind::Window:
        return static_cast<Window *>(t->owner)->dead ? nullptr : t;
    case TargetKind::Control:
        return static_cast<Control *>(t->owner)->dead ? nullptr : t;
    case TargetKind::Menu:
        return static_cast<Menu *>(t->owner)->dead ? nullptr : t;
    default:
        return t;
    }
}

// The target is a member of the window and shares its lifetime. AsTarget casts owner according to
// kind, so both are set before the target enters the set.
void RegisterWindow(Window *w)
{
    SeedTargets();
    w->target.kind = TargetKind::Window;
    w->target.owner = w;
    gWindows.insert(w);
    gTargets.insert(&w->target);
}

void RegisterControl(Control *c)
{
    SeedTargets();
    c->target.kind = TargetKind::Control;
    c->target.owner = c;
    gControls.insert(c);
    gTargets.insert(&c->target);
}

void RegisterMenu(Menu *m)
{
    SeedTargets();
    m->target.kind = TargetKind::Menu;
    m->target.owner = m;
    gMenus.insert(m);
    gTargets.insert(&m->target);
}

void RegisterDialog(Dialog *d)
{
    gDialogs.insert(d);
}

void RegisterHandler(Handler *h)
{
    gHandlers.insert(h);
}

bool IsLiveHandler(Handler *h)
{
    return h && gHandlers.count(h) && !h->dead;
}

// The window leaves the tables at once, even when its memory stays until the last guard ends. Code
// still running in the dispatch can then read w->dead, while AsWindow already refuses it. With no
// guard alive, w is gone on return.
void Bury(Window *w)
{
    w->dead = true;
    gTargets.erase(&w->target);
    gWindows.erase(w);
    gWindowOrder.erase(std::remove(gWindowOrder.begin(), gWindowOrder.end(), w), gWindowOrder.end());
    if (gDepth > 0)
        gDeadWindows.push_back(w);
    else
        delete w;
}

void Bury(Control *c)
{
    c->dead = true;
    gTargets.erase(&c->target);
    gControls.erase(c);
    if (gDepth > 0)
        gDeadControls.push_back(c);
    else
        delete c;
}

void Bury(Menu *m)
{
    m->dead = true;
    gTargets.erase(&m->target);
    gMenus.erase(m);
    if (gDepth > 0)
        gDeadMenus.push_back(m);
    else
        delete m;
}

void Bury(Dialog *d)
{
    d->dead = true;
    gDialogs.erase(d);
    if (gDepth > 0)
        gDeadDialogs.push_back(d);
    else
        delete d;
}

void Bury(Handler *h)
{
    h->dead = true;
    gHandlers.erase(h);
    if (gDepth > 0)
        gDeadHandlers.push_back(h);
    else
        delete h;
}

DispatchGuard::DispatchGuard()
{
    ++gDepth;
}

// Guards nest: when a handler starts a second dispatch the depth goes 1, 2, 1 and nothing is
// freed; only the outermost guard, going from 1 to 0, frees the queues.
DispatchGuard::~DispatchGuard()
{
    if (--gDepth == 0)
        FreeBuried();
}

} /* namespace ui */
