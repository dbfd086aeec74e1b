/*
 * PDECoreImage.cpp - decoding and drawing picture files.
 */
#include "PDECoreImage.h"

#include <stdlib.h>

/*
 * MyCreateImageFromURL() - the decoded picture of a file: URL; a new image (caller releases)
 * or NULL.
 */
CGImageRef MyCreateImageFromURL(CFURLRef url)
{
    CGImageRef image = NULL;

    if (url == NULL)
        return NULL;
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, NULL);
    if (source == NULL)
        return NULL;
    if (CGImageSourceGetCount(source) > 0)
        image = CGImageSourceCreateImageAtIndex(source, 0, NULL);
    CFRelease(source);
    return image;
}

/*
 * MyDrawImageFileToContext() - draws the file's picture scaled to fill rect; does nothing for
 * a picture that does not decode. Returns 0.
 */
OSStatus MyDrawImageFileToContext(CGContextRef context, CGRect rect, CFURLRef url)
{
    if (context == NULL || url == NULL)
        return noErr;
    CGImageRef image = MyCreateImageFromURL(url);
    if (image != NULL) {
        CGContextDrawImage(context, rect, image);
        CGImageRelease(image);
    }
    return noErr;
}

/*
 * MyGetControlCGRect() - the control's bounds in the window's drawing coordinates (y up from
 * the port's bottom).
 */
void MyGetControlCGRect(CGRect *rect, WindowRef window, ControlRef control)
{
    Rect port, bounds;

    if (rect == NULL)
        return;
    *rect = CGRectZero;
    if (window == NULL || control == NULL)
        return;
    GetWindowPortBounds(window, &port);
    GetControlBounds(control, &bounds);
    rect->origin.x = bounds.left;
    rect->origin.y = port.bottom - bounds.bottom;
    rect->size.width = bounds.right - bounds.left;
    rect->size.height = bounds.bottom - bounds.top;
}

/*
 * MyProviderReleaseBuffer() - frees the provider's buffer (allocated with malloc).
 */
void MyProviderReleaseBuffer(void *info, const void *data, size_t size)
{
    (void)info;
    (void)size;
    free((void *)data);
}
