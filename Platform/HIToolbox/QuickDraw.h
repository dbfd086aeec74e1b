/*
 * QuickDraw.h - the parts of the older drawing services that the system meets: rectangle
 * arithmetic, colours, text styles and window ports with their drawing context.
 */
#ifndef PLATFORM_HITOOLBOX_QUICKDRAW_H
#define PLATFORM_HITOOLBOX_QUICKDRAW_H

#include <CarbonCore/MacTypes.h>
#include <CoreGraphics/CoreGraphics.h>
#include <HIToolbox/Events.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaqueGrafPtr *GrafPtr;
typedef GrafPtr CGrafPtr;
typedef CGrafPtr GWorldPtr;
typedef struct OpaqueRgnHandle *RgnHandle;

typedef struct RGBColor {
    unsigned short red;
    unsigned short green;
    unsigned short blue;
} RGBColor;

typedef unsigned char Style;
typedef short StyleParameter;
enum {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 0x10,
    condense = 0x20,
    extend = 0x40
};

typedef SInt16 CharParameter;
enum { noMark = 0, checkMark = 0x12, diamondMark = 0x13 };

typedef SInt16 TruncCode;
enum { truncEnd = 0, truncMiddle = 0x4000, smTruncEnd = 0, smTruncMiddle = 0x4000 };

/* Rectangle arithmetic, as on the platform: empty when bottom <= top or right <= left. */
PLATFORM_EXPORT void SetRect(Rect *r, short left, short top, short right, short bottom);
PLATFORM_EXPORT void OffsetRect(Rect *r, short dh, short dv);
PLATFORM_EXPORT void InsetRect(Rect *r, short dh, short dv);
PLATFORM_EXPORT Boolean EqualRect(const Rect *rect1, const Rect *rect2);
PLATFORM_EXPORT Boolean EmptyRect(const Rect *r);
PLATFORM_EXPORT Boolean PtInRect(Point pt, const Rect *r);
PLATFORM_EXPORT Boolean SectRect(const Rect *src1, const Rect *src2, Rect *dstRect);
PLATFORM_EXPORT void UnionRect(const Rect *src1, const Rect *src2, Rect *dstRect);

/* A window's port: its content area, (0, 0) at the top left. */
PLATFORM_EXPORT CGrafPtr GetWindowPort(WindowRef window);
PLATFORM_EXPORT WindowRef GetWindowFromPort(CGrafPtr port);
PLATFORM_EXPORT Rect *GetPortBounds(CGrafPtr port, Rect *rect);
PLATFORM_EXPORT void SetPort(GrafPtr port);
PLATFORM_EXPORT void GetPort(GrafPtr *port);
PLATFORM_EXPORT void SetPortWindowPort(WindowRef window);
PLATFORM_EXPORT Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr *outOldPort);
/* A drawing context over the window's backing pixels, origin at the bottom left of the port;
 * end it with QDEndCGContext (which releases it). */
PLATFORM_EXPORT OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef *outContext);
PLATFORM_EXPORT OSStatus QDEndCGContext(CGrafPtr inPort, CGContextRef *inoutContext);
PLATFORM_EXPORT void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_QUICKDRAW_H */
