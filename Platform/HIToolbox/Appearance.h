/*
 * Appearance.h - theme fonts and deterministic text measuring, cursors, and help tags.
 *
 * Text metrics. Every font has a point size (system 13, emphasized system 13, small system 11,
 * small emphasized 11, views 12, application 12, label 10, mini system 9; an explicit size in a
 * font style wins). A composed character sequence (grapheme cluster) is one character; it is
 * as wide as (size * 6 + 5) / 10 pixels (integer division: 8 for 13 points, 7 for 11, 5 for 9),
 * twice that when its first code point is East Asian Wide or Fullwidth (ICU's property), and
 * nothing for a lone combining mark. A line is size + 3 pixels high with its baseline size
 * pixels below its top. Wrapping breaks after spaces (a word wider than the line breaks between
 * characters) and at line feeds.
 */
#ifndef PLATFORM_HITOOLBOX_APPEARANCE_H
#define PLATFORM_HITOOLBOX_APPEARANCE_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#include <HIToolbox/Controls.h>

PLATFORM_EXTERN_C_BEGIN

enum {
    kThemeSystemFont = 0,
    kThemeSmallSystemFont = 1,
    kThemeSmallEmphasizedSystemFont = 2,
    kThemeViewsFont = 3,
    kThemeEmphasizedSystemFont = 4,
    kThemeApplicationFont = 5,
    kThemeLabelFont = 6,
    kThemeMenuTitleFont = 100,
    kThemeMenuItemFont = 101,
    kThemeWindowTitleFont = 104,
    kThemePushButtonFont = 105,
    kThemeUtilityWindowTitleFont = 106,
    kThemeAlertHeaderFont = 107,
    kThemeMiniSystemFont = 109,
    kThemeCurrentPortFont = 200
};

typedef UInt32 ThemeDrawState;
enum {
    kThemeStateInactive = 0,
    kThemeStateActive = 1,
    kThemeStatePressed = 2
};

/* Point size of a theme font (13 for unknown fonts). */
PLATFORM_EXPORT SInt16 PlatformThemeFontSize(ThemeFontID fontID);
/* Width in pixels of one line of text in a theme font, by the metric above. */
PLATFORM_EXPORT SInt32 PlatformMeasureText(CFStringRef text, ThemeFontID fontID);

/* ioBounds: in, when wrapToWidth, the width (h) to wrap to; out, the width (h) and height (v)
 * of the text. outBaseline (may be NULL) gets the negative distance from the bottom of the
 * first line to its baseline. */
PLATFORM_EXPORT OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                                Boolean inWrapToWidth, Point *ioBounds, SInt16 *outBaseline);
/* Shortens the text with "…" (at the end or in the middle) until it fits the width. */
PLATFORM_EXPORT OSStatus TruncateThemeText(CFMutableStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                           SInt16 inPixelWidthLimit, TruncCode inTruncWhere,
                                           Boolean *outTruncated);
/* Draws text into a context of a window (CoreGraphics.h coordinates) within the box given in
 * the window's content coordinates. */
PLATFORM_EXPORT OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                          Boolean inWrapToWidth, const Rect *inBoundingBox, SInt16 inJust,
                                          CGContextRef inContext);

/* ---- cursors ----------------------------------------------------------------------------- */

typedef UInt32 ThemeCursor;
enum {
    kThemeArrowCursor = 0,
    kThemeCopyArrowCursor = 1,
    kThemeAliasArrowCursor = 2,
    kThemeContextualMenuArrowCursor = 3,
    kThemeIBeamCursor = 4,
    kThemeCrossCursor = 5,
    kThemePlusCursor = 6,
    kThemeWatchCursor = 7,
    kThemeClosedHandCursor = 8,
    kThemeOpenHandCursor = 9,
    kThemePointingHandCursor = 10,
    kThemeCountingUpHandCursor = 11,
    kThemeSpinningCursor = 15,
    kThemeNotAllowedCursor = 18
};

/* The cursor is state only: the last one set is what PlatformGetThemeCursor tells. */
PLATFORM_EXPORT OSStatus SetThemeCursor(ThemeCursor inCursor);
PLATFORM_EXPORT OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32 inAnimationStep);
PLATFORM_EXPORT void InitCursor(void);
PLATFORM_EXPORT void HideCursor(void);
PLATFORM_EXPORT void ShowCursor(void);
PLATFORM_EXPORT ThemeCursor PlatformGetThemeCursor(void);

/* ---- help tags ----------------------------------------------------------------------------- */

typedef UInt32 HMContentType;
enum {
    kHMNoContent = PLATFORM_FOURCC('n', 'o', 'n', 'e'),
    kHMCFStringContent = PLATFORM_FOURCC('c', 'f', 's', 't'),
    kHMCFStringLocalizedContent = PLATFORM_FOURCC('c', 'f', 's', 'l'),
    kHMPascalStrContent = PLATFORM_FOURCC('p', 's', 't', 'r')
};
typedef SInt16 HMTagDisplaySide;
enum { kHMDefaultSide = 0, kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1 };
enum { kMacHelpVersion = 3 };

typedef struct HMHelpContent {
    HMContentType contentType;
    union {
        CFStringRef tagCFString;
        Str255 tagString;
    } u;
} HMHelpContent;

typedef struct HMHelpContentRec {
    SInt32 version;
    Rect absHotRect;
    HMTagDisplaySide tagSide;
    HMHelpContent content[2];
} HMHelpContentRec;
typedef HMHelpContentRec *HMHelpContentPtr;

/* Keeps a copy of the help tag (its strings retained) as the control's state. */
PLATFORM_EXPORT OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec *inContent);
/* The stored tag; its strings belong to the control. */
PLATFORM_EXPORT OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec *outContent);
PLATFORM_EXPORT OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags);
PLATFORM_EXPORT Boolean HMAreHelpTagsDisplayed(void);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_APPEARANCE_H */
