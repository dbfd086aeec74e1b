/*
 * cg_internal.h - what the user-interface stand-in needs from the drawing stand-in beyond the
 * public calls: the cairo objects behind contexts and images, and contexts over a window's
 * pixels. Not for use outside Platform/.
 */
#ifndef PLATFORM_COREGRAPHICS_CG_INTERNAL_H
#define PLATFORM_COREGRAPHICS_CG_INTERNAL_H

#include <CoreGraphics/CoreGraphics.h>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

/* A context over a cairo image surface (referenced while the context lives) whose origin is
 * the surface's bottom left, y up. Owned by the caller. */
CGContextRef PlatformCGContextCreateForSurface(cairo_surface_t *surface);
/* The cairo drawing state of a context (borrowed); NULL for a bad context. */
cairo_t *PlatformCGContextCairo(CGContextRef context);
/* Sets the cairo matrix to the surface's own coordinates (top left origin, y down); callers
 * bracket it with cairo_save and cairo_restore. */
void PlatformCGContextUseTopLeft(CGContextRef context);
/* The global opacity set with CGContextSetAlpha. */
double PlatformCGContextAlpha(CGContextRef context);
/* The premultiplied ARGB32 pixels of an image (borrowed). */
cairo_surface_t *PlatformCGImageSurface(CGImageRef image);

#endif /* PLATFORM_COREGRAPHICS_CG_INTERNAL_H */
