/*
 * PDECoreImage.h - pictures from files: decoding, drawing into a context, and the drawing
 * rectangle of a control.
 */
#ifndef PDECORE_IMAGE_H
#define PDECORE_IMAGE_H

#include <Carbon/Carbon.h>

/* Decodes the picture file (TIFF, PNG, icon files: what the platform's image importer reads).
 * Returns a new image that the caller releases, or NULL when it cannot be decoded. */
CGImageRef MyCreateImageFromURL(CFURLRef url);

/* Draws the picture file scaled into rect of the context; nothing when it cannot be decoded.
 * Returns 0. */
OSStatus MyDrawImageFileToContext(CGContextRef context, CGRect rect, CFURLRef url);

/* The control's bounds as a drawing rectangle with its origin at the bottom left of the
 * window's port: x = left, y = port bottom - bottom, width = right - left, height = bottom -
 * top. CGRectZero for a NULL argument. */
void MyGetControlCGRect(CGRect *rect, WindowRef window, ControlRef control);

/* The release procedure of a data provider over a buffer from malloc: frees the buffer. */
void MyProviderReleaseBuffer(void *info, const void *data, size_t size);

#endif /* PDECORE_IMAGE_H */
