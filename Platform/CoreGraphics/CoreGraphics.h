/*
 * CoreGraphics.h - the platform's drawing: geometry, colour spaces, data providers, images and
 * drawing contexts, drawn with cairo into real pixels.
 *
 * Coordinates follow the platform: the origin of a context is its bottom left corner and y
 * grows upward. A window's context (QDBeginCGContext, and the kEventParamCGContextRef of a
 * control draw event) covers the window's content with the origin at the bottom left of the
 * window's port, so a control's rectangle is x = left, y = port height - bottom.
 *
 * Images, colour spaces, data providers, contexts and image sources are objects of the
 * object model: CFRetain and CFRelease work on them as do the type's own Retain and Release.
 * Create functions return objects that the caller releases.
 *
 * Image sources decode TIFF (libtiff, oriented top-left), PNG (cairo), and icon files that are
 * a PNG or an "icns" container holding PNG chunks (the largest chunk is used).
 */
#ifndef PLATFORM_COREGRAPHICS_H
#define PLATFORM_COREGRAPHICS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef double CGFloat;

typedef struct CGPoint {
    CGFloat x;
    CGFloat y;
} CGPoint;

typedef struct CGSize {
    CGFloat width;
    CGFloat height;
} CGSize;

typedef struct CGRect {
    CGPoint origin;
    CGSize size;
} CGRect;

typedef struct CGAffineTransform {
    CGFloat a, b, c, d, tx, ty;
} CGAffineTransform;

PLATFORM_EXPORT extern const CGRect CGRectZero;
PLATFORM_EXPORT extern const CGPoint CGPointZero;
PLATFORM_EXPORT extern const CGSize CGSizeZero;

static inline CGPoint CGPointMake(CGFloat x, CGFloat y)
{
    CGPoint p;
    p.x = x;
    p.y = y;
    return p;
}

static inline CGSize CGSizeMake(CGFloat width, CGFloat height)
{
    CGSize s;
    s.width = width;
    s.height = height;
    return s;
}

static inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    CGRect r;
    r.origin.x = x;
    r.origin.y = y;
    r.size.width = width;
    r.size.height = height;
    return r;
}

/* Geometry of rectangles; a rectangle with a negative size is normalised first. */
PLATFORM_EXPORT CGFloat CGRectGetMinX(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetMinY(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetMaxX(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetMaxY(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetMidX(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetMidY(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetWidth(CGRect rect);
PLATFORM_EXPORT CGFloat CGRectGetHeight(CGRect rect);
PLATFORM_EXPORT Boolean CGRectIsEmpty(CGRect rect);
PLATFORM_EXPORT Boolean CGRectEqualToRect(CGRect rect1, CGRect rect2);
PLATFORM_EXPORT Boolean CGRectContainsPoint(CGRect rect, CGPoint point);
PLATFORM_EXPORT CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy);
PLATFORM_EXPORT CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy);
PLATFORM_EXPORT CGRect CGRectIntersection(CGRect r1, CGRect r2);
PLATFORM_EXPORT CGRect CGRectUnion(CGRect r1, CGRect r2);

/* ---- colour spaces ----------------------------------------------------------------------- */

typedef struct CGColorSpace *CGColorSpaceRef;

PLATFORM_EXPORT CFTypeID CGColorSpaceGetTypeID(void);
PLATFORM_EXPORT CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void);
PLATFORM_EXPORT CGColorSpaceRef CGColorSpaceCreateDeviceGray(void);
/* Number of colour components: 3 for RGB, 1 for grey. */
PLATFORM_EXPORT size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);
PLATFORM_EXPORT CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
PLATFORM_EXPORT void CGColorSpaceRelease(CGColorSpaceRef space);

/* ---- data providers ---------------------------------------------------------------------- */

typedef struct CGDataProvider *CGDataProviderRef;
/* Called once when the provider is freed, with the info and data given at creation. */
typedef void (*CGDataProviderReleaseDataCallback)(void *info, const void *data, size_t size);

PLATFORM_EXPORT CFTypeID CGDataProviderGetTypeID(void);
/* A provider over size bytes that the caller keeps alive until releaseData is called. */
PLATFORM_EXPORT CGDataProviderRef CGDataProviderCreateWithData(void *info, const void *data, size_t size,
                                                               CGDataProviderReleaseDataCallback releaseData);
/* A provider over a copy-free retained data object. */
PLATFORM_EXPORT CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
/* A provider over the contents of a file: URL (read at once); NULL when it cannot be read. */
PLATFORM_EXPORT CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);
PLATFORM_EXPORT CGDataProviderRef CGDataProviderCreateWithFilename(const char *filename);
/* A new data object with the provider's bytes; owned by the caller. */
PLATFORM_EXPORT CFDataRef CGDataProviderCopyData(CGDataProviderRef provider);
PLATFORM_EXPORT CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
PLATFORM_EXPORT void CGDataProviderRelease(CGDataProviderRef provider);

/* ---- images ------------------------------------------------------------------------------ */

typedef struct CGImage *CGImageRef;

/* Alpha layouts and byte orders share one set of constants, so that they combine with '|'
 * into a CGBitmapInfo without mixing enumeration types. */
typedef UInt32 CGImageAlphaInfo;
typedef UInt32 CGBitmapInfo;
enum {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
    kCGImageAlphaOnly = 7,
    kCGBitmapAlphaInfoMask = 0x1F,
    kCGBitmapByteOrderMask = 0x7000,
    kCGBitmapByteOrderDefault = (0 << 12),
    kCGBitmapByteOrder16Little = (1 << 12),
    kCGBitmapByteOrder32Little = (2 << 12),
    kCGBitmapByteOrder16Big = (3 << 12),
    kCGBitmapByteOrder32Big = (4 << 12)
};
#define kCGBitmapByteOrder32Host kCGBitmapByteOrder32Little

typedef enum {
    kCGRenderingIntentDefault = 0,
    kCGRenderingIntentAbsoluteColorimetric = 1,
    kCGRenderingIntentRelativeColorimetric = 2,
    kCGRenderingIntentPerceptual = 3,
    kCGRenderingIntentSaturation = 4
} CGColorRenderingIntent;

PLATFORM_EXPORT CFTypeID CGImageGetTypeID(void);
/* An image over the provider's pixels, copied at creation: 8 bits per component, grey (8 or
 * 16 bits per pixel with alpha) or RGB (24 or 32 bits per pixel), any of the alpha layouts
 * above, big-endian component order unless kCGBitmapByteOrder32Little. NULL for other
 * layouts or too little data. decode is ignored. */
PLATFORM_EXPORT CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                                         CGDataProviderRef provider, const CGFloat *decode,
                                         Boolean shouldInterpolate, CGColorRenderingIntent intent);
PLATFORM_EXPORT CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat *decode,
                                                            Boolean shouldInterpolate,
                                                            CGColorRenderingIntent intent);
PLATFORM_EXPORT size_t CGImageGetWidth(CGImageRef image);
PLATFORM_EXPORT size_t CGImageGetHeight(CGImageRef image);
PLATFORM_EXPORT size_t CGImageGetBitsPerComponent(CGImageRef image);
PLATFORM_EXPORT size_t CGImageGetBitsPerPixel(CGImageRef image);
PLATFORM_EXPORT size_t CGImageGetBytesPerRow(CGImageRef image);
PLATFORM_EXPORT CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
PLATFORM_EXPORT CGImageRef CGImageRetain(CGImageRef image);
PLATFORM_EXPORT void CGImageRelease(CGImageRef image);

/* ---- image sources (decoding picture files) ---------------------------------------------- */

typedef struct CGImageSource *CGImageSourceRef;

PLATFORM_EXPORT CFTypeID CGImageSourceGetTypeID(void);
/* A source over a file: URL or over data; NULL when the bytes cannot be read. The picture is
 * decoded when an image is asked for. options are ignored. */
PLATFORM_EXPORT CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef options);
PLATFORM_EXPORT CGImageSourceRef CGImageSourceCreateWithData(CFDataRef data, CFDictionaryRef options);
/* 1 for a picture that decodes, 0 otherwise. */
PLATFORM_EXPORT size_t CGImageSourceGetCount(CGImageSourceRef source);
/* The decoded picture (index 0 only); NULL when it does not decode. Owned by the caller. */
PLATFORM_EXPORT CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index,
                                                           CFDictionaryRef options);

/* ---- drawing contexts -------------------------------------------------------------------- */

typedef struct CGContext *CGContextRef;

typedef enum {
    kCGEncodingFontSpecific = 0,
    kCGEncodingMacRoman = 1
} CGTextEncoding;

typedef enum {
    kCGTextFill = 0,
    kCGTextStroke = 1,
    kCGTextFillStroke = 2,
    kCGTextInvisible = 3
} CGTextDrawingMode;

typedef enum {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3
} CGInterpolationQuality;

PLATFORM_EXPORT CFTypeID CGContextGetTypeID(void);
/* A context drawing into the caller's pixels (data NULL: its own zeroed buffer): 8 bits per
 * component, 32 bits per pixel RGB with premultiplied or skipped alpha, first or last (the
 * byte order of the bitmap info), or 8-bit grey without alpha. NULL for other layouts. */
PLATFORM_EXPORT CGContextRef CGBitmapContextCreate(void *data, size_t width, size_t height,
                                                   size_t bitsPerComponent, size_t bytesPerRow,
                                                   CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
PLATFORM_EXPORT void *CGBitmapContextGetData(CGContextRef context);
PLATFORM_EXPORT size_t CGBitmapContextGetWidth(CGContextRef context);
PLATFORM_EXPORT size_t CGBitmapContextGetHeight(CGContextRef context);
PLATFORM_EXPORT size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
/* A copy of the bitmap context's pixels as an image; owned by the caller. */
PLATFORM_EXPORT CGImageRef CGBitmapContextCreateImage(CGContextRef context);
PLATFORM_EXPORT CGContextRef CGContextRetain(CGContextRef context);
PLATFORM_EXPORT void CGContextRelease(CGContextRef context);

PLATFORM_EXPORT void CGContextSaveGState(CGContextRef c);
PLATFORM_EXPORT void CGContextRestoreGState(CGContextRef c);
PLATFORM_EXPORT void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
PLATFORM_EXPORT void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
PLATFORM_EXPORT void CGContextRotateCTM(CGContextRef c, CGFloat angle);
PLATFORM_EXPORT void CGContextConcatCTM(CGContextRef c, CGAffineTransform transform);

PLATFORM_EXPORT void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue,
                                              CGFloat alpha);
PLATFORM_EXPORT void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue,
                                                CGFloat alpha);
PLATFORM_EXPORT void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat alpha);
PLATFORM_EXPORT void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat alpha);
/* The global opacity applied to everything drawn afterwards. */
PLATFORM_EXPORT void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
PLATFORM_EXPORT void CGContextSetLineWidth(CGContextRef c, CGFloat width);
PLATFORM_EXPORT void CGContextSetShouldAntialias(CGContextRef c, Boolean shouldAntialias);
PLATFORM_EXPORT void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality);

PLATFORM_EXPORT void CGContextBeginPath(CGContextRef c);
PLATFORM_EXPORT void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
PLATFORM_EXPORT void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
PLATFORM_EXPORT void CGContextAddRect(CGContextRef c, CGRect rect);
PLATFORM_EXPORT void CGContextAddEllipseInRect(CGContextRef c, CGRect rect);
PLATFORM_EXPORT void CGContextClosePath(CGContextRef c);
PLATFORM_EXPORT void CGContextFillPath(CGContextRef c);
PLATFORM_EXPORT void CGContextStrokePath(CGContextRef c);
PLATFORM_EXPORT void CGContextFillRect(CGContextRef c, CGRect rect);
PLATFORM_EXPORT void CGContextStrokeRect(CGContextRef c, CGRect rect);
PLATFORM_EXPORT void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width);
/* Makes the rectangle fully transparent. */
PLATFORM_EXPORT void CGContextClearRect(CGContextRef c, CGRect rect);
PLATFORM_EXPORT void CGContextClipToRect(CGContextRef c, CGRect rect);

/* Draws the image upright, scaled to fill the rectangle. */
PLATFORM_EXPORT void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);

/* Text with cairo's text API in "DejaVu Sans" (any name asks for that face); the baseline
 * starts at (x, y), upright in the context's y-up space. Bytes are read as UTF-8 when they
 * form UTF-8, else as Mac Roman. */
PLATFORM_EXPORT void CGContextSelectFont(CGContextRef c, const char *name, CGFloat size, CGTextEncoding textEncoding);
PLATFORM_EXPORT void CGContextSetFontSize(CGContextRef c, CGFloat size);
PLATFORM_EXPORT void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode);
PLATFORM_EXPORT void CGContextShowTextAtPoint(CGContextRef c, CGFloat x, CGFloat y, const char *string, size_t length);

PLATFORM_EXPORT void CGContextFlush(CGContextRef c);
PLATFORM_EXPORT void CGContextSynchronize(CGContextRef c);

/* ---- the stand-in's own ------------------------------------------------------------------ */

/* Writes a bitmap context's pixels as a PNG file; noErr, paramErr for a context that is not a
 * bitmap, ioErr when the file cannot be written. */
PLATFORM_EXPORT OSStatus PlatformCGContextWritePNG(CGContextRef context, const char *path);
/* Decodes a picture file (TIFF, PNG, icon file); NULL when it does not decode. Owned. */
PLATFORM_EXPORT CGImageRef PlatformCGImageCreateFromFile(const char *path);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_COREGRAPHICS_H */
