/*
 * cg_context.cpp - drawing contexts over cairo image surfaces: bitmap contexts and contexts
 * over a window's pixels, with the platform's y-up coordinates.
 */
#include <CoreGraphics/CoreGraphics.h>
#include <CoreFoundation/CFRuntime.h>
#include "cg_internal.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drawing state that cairo does not hold in this form. Cairo has a single source colour, so the
// separate fill and stroke colours, the global alpha, the font size and the text mode live here
// and are applied when something is drawn. The matrix, clip, line width and antialiasing stay in
// the cairo_t, so saving the graphics state has to save both halves.
struct GState {
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
    double alpha = 1;
    double fontSize = 12;
    CGTextDrawingMode textMode = kCGTextFill;
};

/* The C++ side of a context (the object itself is allocated by the object model). */
struct ContextState {
    // Holds one reference, dropped in FinalizeContext. When the surface was made over userData it
    // points into that memory, so the pixels must outlive it.
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    int width = 0;
    int height = 0;
    // True only for contexts from CGBitmapContextCreate; the bitmap getters, image creation and
    // PNG writing refuse the others.
    bool bitmap = false;
    /* A bitmap whose layout cairo cannot draw into directly is drawn in surface and copied
     * into the caller's pixels on flush, image creation and release. */
    void *userData = nullptr;
    size_t userBytesPerRow = 0;
    CGBitmapInfo userInfo = 0;
    size_t userComponents = 4;
    // Set when surface is a separate ARGB32 buffer and CopyOut has to carry the pixels over to
    // userData; false when cairo draws straight into userData or there is no userData.
    bool converted = false;
    // Set when the pixel buffer was allocated here because the caller passed none; FinalizeContext
    // then frees it.
    bool ownsData = false;
    GState state;
    // Grows and shrinks in step with cairo's own save stack, one entry for each
    // CGContextSaveGState not yet restored.
    std::vector<GState> saved;
};

// The header comes first because the same pointer is handed out as a CFTypeRef and cast back to
// this type.
struct ContextObject {
    PlatformCFHeader header;
    ContextState *ctx;
};

/* Writes the surface's pixels into the caller's buffer in the caller's layout. */
void CopyOut(ContextState *c)
{
    if (!c->converted || !c->userData)
        return;
    // Cairo must finish pending drawing before its pixels are read directly.
    cairo_surface_flush(c->surface);
    const unsigned char *src = cairo_image_surface_get_data(c->surface);
    int stride = cairo_image_surface_get_stride(c->surface);
    CGImageAlphaInfo alpha = (CGImageAlphaInfo)(c->userInfo & kCGBitmapAlphaInfoMask);
    bool little = (c->userInfo & kCGBitmapByteOrderMask) == kCGBitmapByteOrder32Little;
    for (int y = 0; y < c->height; ++y) {
        const uint32_t *row = (const uint32_t *)(src + (size_t)y * stride);
        uint8_t *out = (uint8_t *)c->userData + (size_t)y * c->userBytesPerRow;
        for (int x = 0; x < c->width; ++x) {
            uint32_t p = row[x];
            // A cairo ARGB32 pixel is a native 32-bit word with premultiplied colour, so shifts
            // find the components whatever the byte order: 0x80402010 gives a = 0x80, r = 0x40, g
            // = 0x20, b = 0x10.
            uint8_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (c->userComponents == 1) {
                // Luminance weights that add up to 100, so white stays 255 and pure red becomes
                // 255 * 30 / 100 = 76. Grey has one byte per pixel, hence the index x without a
                // factor of 4.
                out[x] = (uint8_t)((r * 30 + g * 59 + b * 11) / 100);
                continue;
            }
            uint8_t q[4];
            bool first = alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaNoneSkipFirst;
            if (first) {
                q[0] = a, q[1] = r, q[2] = g, q[3] = b;
            } else {
                q[0] = r, q[1] = g, q[2] = b, q[3] = a;
            }
            // The bytes were laid out in big-endian order; little-endian reverses the whole 4-byte
            // word. With alpha first, 80 40 20 10 becomes 10 20 40 80.
            if (little) {
                std::swap(q[0], q[3]);
                std::swap(q[1], q[2]);
            }
            memcpy(out + (size_t)x * 4, q, 4);
        }
    }
}

// Runs when the last reference goes. The order matters: the pixels are copied out while the
// surface still exists, and an owned buffer is freed only after the surface that may point into it
// is destroyed.
void FinalizeContext(CFTypeRef cf)
{
    ContextObject *o = (ContextObject *)cf;
    ContextState *c = o->ctx;
    if (!c)
        return;
    CopyOut(c);
    if (c->cr)
        cairo_destroy(c->cr);
    if (c->surface)
        cairo_surface_destroy(c->surface);
    if (c->ownsData)
        free(c->userData);
    delete c;
}

// The finalizer is what ties the ContextState, allocated with new, to the life of the object.
const PlatformCFClass kContextClass = {"CGContext", FinalizeContext, NULL, NULL, NULL};
CFTypeID gContextType;

CFTypeID ContextType()
{
    // Registers the class on first use; 0 stands for not registered yet, so a registration that
    // returned 0 is tried again on the next call.
    if (gContextType == 0)
        gContextType = PlatformCFRegisterClass(&kContextClass);
    return gContextType;
}

// Turns a public reference into its state, or null for NULL and for objects of another type. The
// public functions go through this check, directly or by way of another one, which is why a wrong
// reference makes them do nothing or return a neutral value.
ContextState *State(CGContextRef context)
{
    if (!context || ContextType() == 0 || CFGetTypeID(context) != ContextType())
        return nullptr;
    return ((ContextObject *)context)->ctx;
}

/* The base transform: origin at the bottom left, y up. */
void SetBaseMatrix(ContextState *c)
{
    cairo_identity_matrix(c->cr);
    // The translation has to come before the flip so that it is measured in unflipped pixels. In a
    // context 100 high, y = 30 lands on pixel row 100 - 30 = 70 from the top.
    cairo_translate(c->cr, 0, c->height);
    cairo_scale(c->cr, 1, -1);
}

// Finishes a state whose surface and size are already set and puts it into a new object. On
// success the object owns c; on NULL nothing was taken over, and the caller still has to release
// the surface and delete c.
CGContextRef Wrap(ContextState *c)
{
    ContextObject *o = (ContextObject *)PlatformCFCreateInstance(ContextType(), sizeof(ContextObject));
    if (!o)
        return nullptr;
    c->cr = cairo_create(c->surface);
    SetBaseMatrix(c);
    // The face is chosen once here; CGContextSelectFont changes only the size.
    cairo_select_font_face(c->cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    o->ctx = c;
    return (CGContextRef)o;
}

// Called just before each fill, stroke or text drawing, so that the latest colour and global alpha
// count. The two opacities multiply: a fill alpha of 0.5 under a global alpha of 0.5 draws at
// 0.25.
void SetSource(ContextState *c, const double rgba[4])
{
    cairo_set_source_rgba(c->cr, rgba[0], rgba[1], rgba[2], rgba[3] * c->state.alpha);
}

} /* namespace */

// Draws straight into an existing image surface. The context takes its own reference, so the
// caller keeps and releases its own. As bitmap and converted stay false, nothing is copied out and
// the bitmap functions do not accept the context.
CGContextRef PlatformCGContextCreateForSurface(cairo_surface_t *surface)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    ContextState *c = new ContextState;
    c->surface = cairo_surface_reference(surface);
    c->width = cairo_image_surface_get_width(surface);
    c->height = cairo_image_surface_get_height(surface);
    CGContextRef ref = Wrap(c);
    if (!ref) {
        cairo_surface_destroy(c->surface);
        delete c;
    }
    return ref;
}

// The cairo_t is lent, not given: it lives only as long as the context and must not be destroyed
// by the caller. Drawing through it bypasses SetSource, so the global alpha has to be applied
// separately, with PlatformCGContextAlpha.
cairo_t *PlatformCGContextCairo(CGContextRef context)
{
    ContextState *c = State(context);
    return c ? c->cr : nullptr;
}

// Replaces the whole current transform, including earlier translations and scales, with cairo's
// own y-down pixels. CGContextDrawImage and CGContextShowTextAtPoint flip y themselves and come
// out upright only in a y-up space.
void PlatformCGContextUseTopLeft(CGContextRef context)
{
    ContextState *c = State(context);
    if (c)
        cairo_identity_matrix(c->cr);
}

double PlatformCGContextAlpha(CGContextRef context)
{
    ContextState *c = State(context);
    // With no valid context the answer is 1, which leaves a colour multiplied by it unchanged.
    return c ? c->state.alpha : 1;
}

CFTypeID CGContextGetTypeID(void)
{
    return ContextType();
}

CGContextRef CGBitmapContextCreate(void *data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo)
{
    // The size limit keeps the later casts to int in range and the smallest row length at no more
    // than 16384 * 4 = 65536 bytes.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || bitsPerComponent != 8)
        return nullptr;
    // Without a colour space the layout is taken as RGB.
    size_t components = space ? CGColorSpaceGetNumberOfComponents(space) : 3;
    CGImageAlphaInfo alpha = (CGImageAlphaInfo)(bitmapInfo & kCGBitmapAlphaInfoMask);
    size_t bytesPerPixel = components == 1 ? 1 : 4;
    if (components == 1 && alpha != kCGImageAlphaNone)
        return nullptr;
    // Cairo keeps colour premultiplied, so the layouts with separate alpha are refused, as are RGB
    // layouts that declare no alpha byte at all.
    if (components == 3 && (alpha == kCGImageAlphaNone || alpha == kCGImageAlphaFirst || alpha == kCGImageAlphaLast ||
                            alpha == kCGImageAlphaOnly))
        return nullptr;
    // 0 asks for tightly packed rows: a width of 10 gives 40 bytes for RGB and 10 for grey.
    if (bytesPerRow == 0)
        bytesPerRow = width * bytesPerPixel;
    if (bytesPerRow < width * bytesPerPixel)
        return nullptr;
    ContextState *c = new ContextState;
    c->width = (int)width;
    c->height = (int)height;
    c->bitmap = true;
    c->userBytesPerRow = bytesPerRow;
    c->userInfo = bitmapInfo;
    c->userComponents = components;
    if (!data) {
        data = calloc(height, bytesPerRow);
        c->ownsData = true;
    }
    c->userData = data;
    bool little = (bitmapInfo & kCGBitmapByteOrderMask) == kCGBitmapByteOrder32Little;
    // Cairo can use the caller's memory only if it matches its native pixel word: alpha or skipped
    // byte first, 32-bit little-endian, and exactly cairo's row length. At a width of 10, rows of
    // 40 bytes are drawn directly, while rows of 48 take the converted path.
    bool direct = components == 3 && little &&
                  (alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaNoneSkipFirst) &&
                  bytesPerRow % 4 == 0 &&
                  bytesPerRow == (size_t)cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, (int)width);
    if (direct) {
        c->surface = cairo_image_surface_create_for_data(
            (unsigned char *)data, alpha == kCGImageAlphaNoneSkipFirst ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
            (int)width, (int)height, (int)bytesPerRow);
    } else {
        c->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)width, (int)height);
        c->converted = true;
    }
    CGContextRef ref = Wrap(c);
    if (!ref) {
        cairo_surface_destroy(c->surface);
        if (c->ownsData)
            free(c->userData);
        delete c;
    }
    return ref;
}

void *CGBitmapContextGetData(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c || !c->bitmap)
        return nullptr;
    // Brings a converted buffer up to date first; later drawing does not show in it until the next
    // copy, by this call, a flush or the release. A buffer allocated by the context is valid only
    // while the context lives.
    CopyOut(c);
    return c->userData;
}

size_t CGBitmapContextGetWidth(CGContextRef context)
{
    ContextState *c = State(context);
    return c && c->bitmap ? (size_t)c->width : 0;
}

size_t CGBitmapContextGetHeight(CGContextRef context)
{
    ContextState *c = State(context);
    return c && c->bitmap ? (size_t)c->height : 0;
}

size_t CGBitmapContextGetBytesPerRow(CGContextRef context)
{
    ContextState *c = State(context);
    return c && c->bitmap ? c->userBytesPerRow : 0;
}

CGImageRef CGBitmapContextCreateImage(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c || !c->bitmap)
        return nullptr;
    // Reads cairo's surface and not the caller's buffer, so direct and converted contexts take the
    // same path and no CopyOut is needed. An image of a grey context is therefore a 32-bit RGB
    // one.
    cairo_surface_flush(c->surface);
    size_t stride = (size_t)cairo_image_surface_get_stride(c->surface);
    size_t size = stride * (size_t)c->height;
    void *copy = malloc(size);
    if (!copy)
        return nullptr;
    memcpy(copy, cairo_image_surface_get_data(c->surface), size);
    // From here the provider owns the copy and frees it through the callback, so there is no free
    // in this function after this point.
    CGDataProviderRef provider = CGDataProviderCreateWithData(
        nullptr, copy, size, [](void *, const void *data, size_t) { free(const_cast<void *>(data)); });
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // An RGB24 surface has no meaningful alpha byte, so the image must be told to skip it.
    CGImageAlphaInfo alpha = cairo_image_surface_get_format(c->surface) == CAIRO_FORMAT_RGB24
                                 ? kCGImageAlphaNoneSkipFirst
                                 : kCGImageAlphaPremultipliedFirst;
    CGImageRef image = CGImageCreate((size_t)c->width, (size_t)c->height, 8, 32, stride, space,
                                     static_cast<CGBitmapInfo>(alpha) | kCGBitmapByteOrder32Little, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    // CGImageCreate copies the pixels, so both helpers can be released whether or not it
    // succeeded.
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    return image;
}

CGContextRef CGContextRetain(CGContextRef context)
{
    if (State(context))
        CFRetain(context);
    return context;
}

void CGContextRelease(CGContextRef context)
{
    if (State(context))
        CFRelease(context);
}

void CGContextSaveGState(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c)
        return;
    // Both halves of the state are saved together. The current path is not part of cairo's saved
    // state and carries on across save and restore.
    cairo_save(c->cr);
    c->saved.push_back(c->state);
}

void CGContextRestoreGState(CGContextRef context)
{
    ContextState *c = State(context);
    // A restore without a matching save is ignored; passed on, it would put the cairo_t into an
    // error state in which all later drawing fails.
    if (!c || c->saved.empty())
        return;
    cairo_restore(c->cr);
    c->state = c->saved.back();
    c->saved.pop_back();
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty)
{
    if (ContextState *c = State(context))
        cairo_translate(c->cr, tx, ty);
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy)
{
    ContextState *c = State(context);
    // A zero scale is dropped because it makes the matrix impossible to invert, which cairo treats
    // as a lasting error on the cairo_t.
    if (c && sx != 0 && sy != 0)
        cairo_scale(c->cr, sx, sy);
}

void CGContextRotateCTM(CGContextRef context, CGFloat angle)
{
    // The angle is in radians; in the y-up base space a positive one turns counterclockwise.
    if (ContextState *c = State(context))
        cairo_rotate(c->cr, angle);
}

void CGContextConcatCTM(CGContextRef context, CGAffineTransform t)
{
    ContextState *c = State(context);
    if (!c)
        return;
    cairo_matrix_t m;
    // Cairo takes the fields in the same order, so x' = a * x + c * y + tx and y' = b * x + d * y
    // + ty. The new transform applies to coordinates before the existing one.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(c->cr, &m);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (ContextState *c = State(context)) {
        // Only stored; cairo gets the colour from SetSource at the next fill, so a path already
        // built is filled with the colour set last.
        c->state.fill[0] = red, c->state.fill[1] = green, c->state.fill[2] = blue, c->state.fill[3] = alpha;
    }
}

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (ContextState *c = State(context)) {
        c->state.stroke[0] = red, c->state.stroke[1] = green, c->state.stroke[2] = blue, c->state.stroke[3] = alpha;
    }
}

void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha)
{
    CGContextSetRGBFillColor(context, gray, gray, gray, alpha);
}

void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha)
{
    CGContextSetRGBStrokeColor(context, gray, gray, gray, alpha);
}

void CGContextSetAlpha(CGContextRef context, CGFloat alpha)
{
    // Clamped to 0..1, so 1.5 becomes 1. It is kept apart from the colours, and setting a colour
    // later does not reset it.
    if (ContextState *c = State(context))
        c->state.alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width)
{
    ContextState *c = State(context);
    // Held by the cairo_t, so cairo_save and cairo_restore cover it; a negative width leaves the
    // old one in place.
    if (c && width >= 0)
        cairo_set_line_width(c->cr, width);
}

void CGContextSetShouldAntialias(CGContextRef context, Boolean shouldAntialias)
{
    if (ContextState *c = State(context))
        cairo_set_antialias(c->cr, shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// Has no effect: CGContextDrawImage uses the same filter for every image.
void CGContextSetInterpolationQuality(CGContextRef, CGInterpolationQuality)
{
}

void CGContextBeginPath(CGContextRef context)
{
    if (ContextState *c = State(context))
        cairo_new_path(c->cr);
}

void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y)
{
    // The point is transformed by the matrix in force now; changing the transform later does not
    // move points already in the path.
    if (ContextState *c = State(context))
        cairo_move_to(c->cr, x, y);
}

void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y)
{
    // With no current point, cairo treats this as a move to the point.
    if (ContextState *c = State(context))
        cairo_line_to(c->cr, x, y);
}

void CGContextAddRect(CGContextRef context, CGRect rect)
{
    if (ContextState *c = State(context))
        cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CGContextAddEllipseInRect(CGContextRef context, CGRect rect)
{
    ContextState *c = State(context);
    // An empty rectangle would give a zero scale, which cairo rejects as in CGContextScaleCTM.
    if (!c || rect.size.width == 0 || rect.size.height == 0)
        return;
    // A unit circle is stretched to the rectangle: for (0, 0, 40, 20) the centre is (20, 10) and
    // the radii are 20 and 10. The path keeps its shape after the restore, while a later stroke
    // uses the original matrix and so has an even line width.
    cairo_save(c->cr);
    cairo_translate(c->cr, rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    cairo_scale(c->cr, rect.size.width / 2, rect.size.height / 2);
    // Without a new subpath, cairo would join the current point to the start of the arc with a
    // line.
    cairo_new_sub_path(c->cr);
    cairo_arc(c->cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(c->cr);
}

void CGContextClosePath(CGContextRef context)
{
    if (ContextState *c = State(context))
        cairo_close_path(c->cr);
}

void CGContextFillPath(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c)
        return;
    SetSource(c, c->state.fill);
    // Filling also empties the path, so it has to be built again before it can be stroked.
    cairo_fill(c->cr);
}

void CGContextStrokePath(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c)
        return;
    SetSource(c, c->state.stroke);
    cairo_stroke(c->cr);
}

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    ContextState *c = State(context);
    if (!c)
        return;
    // Cairo has one current path, so a path the caller was building is discarded here, as it is in
    // the other rectangle functions that draw, clear or clip at once.
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    SetSource(c, c->state.fill);
    cairo_fill(c->cr);
}

void CGContextStrokeRect(CGContextRef context, CGRect rect)
{
    ContextState *c = State(context);
    if (!c)
        return;
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    SetSource(c, c->state.stroke);
    cairo_stroke(c->cr);
}

void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, CGFloat width)
{
    ContextState *c = State(context);
    if (!c)
        return;
    // The save confines the width to this one stroke. Cairo's own save is enough, since no field
    // of GState changes.
    cairo_save(c->cr);
    cairo_set_line_width(c->cr, width);
    CGContextStrokeRect(context, rect);
    cairo_restore(c->cr);
}

void CGContextClearRect(CGContextRef context, CGRect rect)
{
    ContextState *c = State(context);
    if (!c)
        return;
    cairo_save(c->cr);
    // The clear operator sets the covered pixels to zero whatever the source colour or global
    // alpha; the restore brings back normal drawing.
    cairo_set_operator(c->cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(c->cr);
    cairo_restore(c->cr);
}

void CGContextClipToRect(CGContextRef context, CGRect rect)
{
    ContextState *c = State(context);
    if (!c)
        return;
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Intersects with the clip already in force, so clips can only shrink. The way back to a
    // larger one is CGContextRestoreGState to a state saved earlier.
    cairo_clip(c->cr);
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    ContextState *c = State(context);
    cairo_surface_t *s = PlatformCGImageSurface(image);
    if (!c || !s || rect.size.width == 0 || rect.size.height == 0)
        return;
    int iw = cairo_image_surface_get_width(s);
    int ih = cairo_image_surface_get_height(s);
    if (iw <= 0 || ih <= 0)
        return;
    cairo_save(c->cr);
    // Moves the origin to the rectangle's top edge and flips y, since image rows run downward. A
    // 32 by 32 image in the rectangle (10, 20, 64, 32) gets the origin (10, 52) and scale (2, -1),
    // so its far corner lands on (74, 20).
    cairo_translate(c->cr, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_scale(c->cr, rect.size.width / iw, -rect.size.height / ih);
    cairo_set_source_surface(c->cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c->cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels so that a scaled image does not fade out at its border. It
    // also extends the image without limit, which is why the clip to iw by ih must come before the
    // paint.
    cairo_pattern_set_extend(cairo_get_source(c->cr), CAIRO_EXTEND_PAD);
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, 0, 0, iw, ih);
    cairo_clip(c->cr);
    // Painting an image does not go through SetSource, so the global alpha is given here.
    cairo_paint_with_alpha(c->cr, c->state.alpha);
    cairo_restore(c->cr);
}

void CGContextSelectFont(CGContextRef context, const char *, CGFloat size, CGTextEncoding)
{
    if (ContextState *c = State(context))
        c->state.fontSize = size;
}

void CGContextSetFontSize(CGContextRef context, CGFloat size)
{
    // Only stored, and handed to cairo inside CGContextShowTextAtPoint, where its restore undoes
    // it again.
    if (ContextState *c = State(context))
        c->state.fontSize = size;
}

void CGContextSetTextDrawingMode(CGContextRef context, CGTextDrawingMode mode)
{
    if (ContextState *c = State(context))
        c->state.textMode = mode;
}

/* Whether the bytes are well-formed UTF-8. */
static bool IsUTF8(const std::string &s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        // The lead byte gives the sequence length. C3 A9 is a valid pair, whereas a lone 8E, the
        // Mac Roman e with acute accent, matches no lead pattern, gives 0 and sends the text to
        // the Mac Roman path.
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        // A sequence cut off by the end of the text also fails, which keeps the loop below inside
        // the string.
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

void CGContextShowTextAtPoint(CGContextRef context, CGFloat x, CGFloat y, const char *string, size_t length)
{
    ContextState *c = State(context);
    if (!c || !string || length == 0 || c->state.textMode == kCGTextInvisible)
        return;
    // The bytes need not end in NUL; the copy adds the terminator that cairo's text calls rely on.
    std::string text(string, length);
    if (!IsUTF8(text)) {
        CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, (const UInt8 *)string, (CFIndex)length,
                                                kCFStringEncodingMacRoman, false);
        text.clear();
        if (s) {
            char buf[4096];
            // The converted text has to fit into the buffer with its NUL; otherwise text stays
            // empty and no glyphs are drawn.
            if (CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8))
                text = buf;
            CFRelease(s);
        }
    }
    cairo_save(c->cr);
    // The baseline start becomes the origin before y is flipped back. Cairo's glyphs are made for
    // y-down space and would be upside down in the context's y-up space.
    cairo_translate(c->cr, x, y);
    cairo_scale(c->cr, 1, -1);
    cairo_set_font_size(c->cr, c->state.fontSize);
    cairo_move_to(c->cr, 0, 0);
    if (c->state.textMode == kCGTextFill) {
        SetSource(c, c->state.fill);
        cairo_show_text(c->cr, text.c_str());
    } else {
        // The stroking modes need the outlines as a path. For fill and stroke, the fill must
        // preserve that path so the stroke can use it, and it comes first so the outline lies on
        // top.
        cairo_text_path(c->cr, text.c_str());
        if (c->state.textMode == kCGTextFillStroke) {
            SetSource(c, c->state.fill);
            cairo_fill_preserve(c->cr);
        }
        SetSource(c, c->state.stroke);
        cairo_stroke(c->cr);
    }
    cairo_restore(c->cr);
}

void CGContextFlush(CGContextRef context)
{
    ContextState *c = State(context);
    if (!c)
        return;
    cairo_surface_flush(c->surface);
    // For a converted bitmap this is the point where drawing reaches the caller's pixels; for
    // other contexts the cairo flush is enough.
    CopyOut(c);
}

void CGContextSynchronize(CGContextRef context)
{
    CGContextFlush(context);
}

OSStatus PlatformCGContextWritePNG(CGContextRef context, const char *path)
{
    ContextState *c = State(context);
    if (!c || !c->bitmap || !path)
        return paramErr;
    cairo_surface_flush(c->surface);
    // Written from cairo's surface, so the byte order and row length of the caller's buffer do not
    // matter and no CopyOut is needed.
    return cairo_surface_write_to_png(c->surface, path) == CAIRO_STATUS_SUCCESS ? noErr : ioErr;
}
