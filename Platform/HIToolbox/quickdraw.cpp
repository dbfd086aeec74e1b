/*
 * quickdraw.cpp - rectangle arithmetic and window ports with their drawing contexts.
 */
#include "ui_internal.h"

#include <algorithm>

namespace ui {

namespace {

// Stored without a check, so it may outlive its window. WindowOfPort does the checking when a port
// is used.
GrafPtr gPort = nullptr;

// Only addresses are compared and p is never followed, so a port whose window is gone gives null.
// A window absent from gWindowOrder is not found either.
Window *WindowOfPort(CGrafPtr port)
{
    Port *p = reinterpret_cast<Port *>(port);
    if (!p)
        return nullptr;
    /* A port is the member of its window; check the window is still live. */
    for (Window *w : gWindowOrder)
        if (&w->port == p)
            return w;
    return nullptr;
}

} /* namespace */

} /* namespace ui */

using namespace ui;

void SetRect(Rect *r, short left, short top, short right, short bottom)
{
    if (!r)
        return;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}

void OffsetRect(Rect *r, short dh, short dv)
{
    if (!r)
        return;
    r->left = static_cast<short>(r->left + dh);
    r->right = static_cast<short>(r->right + dh);
    r->top = static_cast<short>(r->top + dv);
    r->bottom = static_cast<short>(r->bottom + dv);
}

// Each side moves, so the width changes by twice dh; negative values grow the rectangle. Edges 0
// and 10 inset by 6 become 6 and 4, which is empty, and the whole rectangle is then set to zeros.
void InsetRect(Rect *r, short dh, short dv)
{
    if (!r)
        return;
    r->left = static_cast<short>(r->left + dh);
    r->right = static_cast<short>(r->right - dh);
    r->top = static_cast<short>(r->top + dv);
    r->bottom = static_cast<short>(r->bottom - dv);
    if (EmptyRect(r))
        SetRect(r, 0, 0, 0, 0);
}

Boolean EqualRect(const Rect *rect1, const Rect *rect2)
{
    if (!rect1 || !rect2)
        return false;
    return rect1->top == rect2->top && rect1->left == rect2->left && rect1->bottom == rect2->bottom &&
           rect1->right == rect2->right;
}

// Null, a zero width or height, and crossed edges all count as empty.
Boolean EmptyRect(const Rect *r)
{
    return !r || r->bottom <= r->top || r->right <= r->left;
}

// The right and bottom edges are outside: with edges 0 and 10, 9 is in and 10 is not, so
// rectangles that touch never share a point.
Boolean PtInRect(Point pt, const Rect *r)
{
    return r && pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

Boolean SectRect(const Rect *src1, const Rect *src2, Rect *dstRect)
{
    if (!src1 || !src2 || !dstRect)
        return false;
    // The result is built in a local so that dstRect may be the same rectangle as a source.
    Rect r;
    r.left = std::max(src1->left, src2->left);
    r.top = std::max(src1->top, src2->top);
    r.right = std::min(src1->right, src2->right);
    r.bottom = std::min(src1->bottom, src2->bottom);
    // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10,
    // hence false and a zeroed result.
    if (EmptyRect(&r)) {
        SetRect(dstRect, 0, 0, 0, 0);
        return false;
    }
    *dstRect = r;
    return true;
}

// Empty sources are not skipped: a zero rectangle joined with one spanning 50 to 60 gives 0 to 60.
void UnionRect(const Rect *src1, const Rect *src2, Rect *dstRect)
{
    if (!src1 || !src2 || !dstRect)
        return;
    Rect r;
    r.left = std::min(src1->left, src2->left);
    r.top = std::min(src1->top, src2->top);
    r.right = std::max(src1->right, src2->right);
    r.bottom = std::max(src1->bottom, src2->bottom);
    *dstRect = r;
}

CGrafPtr GetWindowPort(WindowRef window)
{
    Window *w = AsWindow(window);
    return w ? reinterpret_cast<CGrafPtr>(&w->port) : nullptr;
}

WindowRef GetWindowFromPort(CGrafPtr port)
{
    Window *w = WindowOfPort(port);
    return w ? Ref(w) : nullptr;
}

Rect *GetPortBounds(CGrafPtr port, Rect *rect)
{
    if (!rect)
        return rect;
    Window *w = WindowOfPort(port);
    return GetWindowPortBounds(w ? Ref(w) : nullptr, rect);
}

void SetPort(GrafPtr port)
{
    gPort = port;
}

void GetPort(GrafPtr *port)
{
    if (port)
        *port = gPort;
}

void SetPortWindowPort(WindowRef window)
{
    gPort = GetWindowPort(window);
}

// The old port is handed out before it is replaced, and the result says whether the port really
// changed.
Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr *outOldPort)
{
    if (outOldPort)
        *outOldPort = gPort;
    bool changed = gPort != inNewPort;
    gPort = inNewPort;
    return changed;
}

// The output is cleared before the port is checked, so a bad port leaves null there. On success
// the caller holds the context until QDEndCGContext releases it.
OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef *outContext)
{
    if (!outContext)
        return paramErr;
    *outContext = nullptr;
    Window *w = WindowOfPort(inPort);
    if (!w)
        return paramErr;
    *outContext = WindowContext(w);
    return *outContext ? noErr : memFullErr;
}

// Clearing the caller's variable makes a second call with it harmless: it releases nothing and
// returns noErr.
OSStatus QDEndCGContext(CGrafPtr, CGContextRef *inoutContext)
{
    if (!inoutContext)
        return paramErr;
    if (*inoutContext)
        CGContextRelease(*inoutContext);
    *inoutContext = nullptr;
    return noErr;
}

void QDFlushPortBuffer(CGrafPtr, RgnHandle)
{
}
