/*
 * cg_geometry.cpp - points, sizes and rectangles.
 */
#include <CoreGraphics/CoreGraphics.h>

#include <algorithm>

// Answers questions about rectangles and builds new ones from them. Most functions first pass
// their arguments through Standard, so a negative width or height describes the same area as its
// positive form, measured from the opposite edge. CGRectIsEmpty and CGRectOffset work on the raw
// values instead. Everything is passed and returned by value, so no state is shared between calls.
const CGRect CGRectZero = {{0, 0}, {0, 0}};
const CGPoint CGPointZero = {0, 0};
const CGSize CGSizeZero = {0, 0};

/* The rectangle with a non-negative size. */
static CGRect Standard(CGRect r)
{
    // The origin moves before the sign flips, because the move needs the negative width: x 10 with
    // width -4 becomes x 6 with width 4.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRectGetMinX(CGRect rect)
{
    return Standard(rect).origin.x;
}

CGFloat CGRectGetMinY(CGRect rect)
{
    return Standard(rect).origin.y;
}

CGFloat CGRectGetMaxX(CGRect rect)
{
    CGRect r = Standard(rect);
    return r.origin.x + r.size.width;
}

CGFloat CGRectGetMaxY(CGRect rect)
{
    CGRect r = Standard(rect);
    return r.origin.y + r.size.height;
}

CGFloat CGRectGetMidX(CGRect rect)
{
    CGRect r = Standard(rect);
    return r.origin.x + r.size.width / 2;
}

CGFloat CGRectGetMidY(CGRect rect)
{
    CGRect r = Standard(rect);
    return r.origin.y + r.size.height / 2;
}

CGFloat CGRectGetWidth(CGRect rect)
{
    return Standard(rect).size.width;
}

CGFloat CGRectGetHeight(CGRect rect)
{
    return Standard(rect).size.height;
}

Boolean CGRectIsEmpty(CGRect rect)
{
    // The raw size is enough here, as changing a sign cannot make a side zero or non-zero.
    return rect.size.width == 0 || rect.size.height == 0;
}

Boolean CGRectEqualToRect(CGRect rect1, CGRect rect2)
{
    CGRect a = Standard(rect1);
    CGRect b = Standard(rect2);
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

Boolean CGRectContainsPoint(CGRect rect, CGPoint point)
{
    CGRect r = Standard(rect);
    // The minimum edges belong to the rectangle and the maximum edges do not: x 0 with width 10
    // holds 0 but not 10, so adjoining rectangles do not share a point.
    return point.x >= r.origin.x && point.x < r.origin.x + r.size.width && point.y >= r.origin.y &&
           point.y < r.origin.y + r.size.height;
}

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy)
{
    CGRect r = Standard(rect);
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // An inset past the middle, such as dx 6 on width 10, gives -2 and so the zero rectangle; a
    // side of exactly 0 is kept with its origin. Negative insets enlarge.
    if (r.size.width < 0 || r.size.height < 0)
        return CGRectZero;
    return r;
}

CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy)
{
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}

CGRect CGRectIntersection(CGRect r1, CGRect r2)
{
    CGRect a = Standard(r1);
    CGRect b = Standard(r2);
    CGFloat x0 = std::max(a.origin.x, b.origin.x);
    CGFloat y0 = std::max(a.origin.y, b.origin.y);
    CGFloat x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    CGFloat y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, have x0 equal to x1 and do not
    // intersect.
    if (x1 <= x0 || y1 <= y0)
        return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectUnion(CGRect r1, CGRect r2)
{
    CGRect a = Standard(r1);
    CGRect b = Standard(r2);
    // An empty rectangle is left out, or its origin would stretch the result.
    if (CGRectIsEmpty(a))
        return b;
    if (CGRectIsEmpty(b))
        return a;
    CGFloat x0 = std::min(a.origin.x, b.origin.x);
    CGFloat y0 = std::min(a.origin.y, b.origin.y);
    CGFloat x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    CGFloat y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
