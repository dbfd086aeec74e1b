/*
 * appearance.cpp - theme font sizes and text measuring, cursor state and help tags.
 */
#include "ui_internal.h"
#include "../CoreGraphics/cg_internal.h"

#include <algorithm>
#include <cairo.h>

namespace ui {

namespace {

// Last cursor set through any of the setters below; PlatformGetThemeCursor is how other code reads
// it, so changing it here draws nothing by itself.
ThemeCursor gCursor = kThemeArrowCursor;
bool gHelpTagsDisplayed = true;
const char16_t kEllipsis = u'\u2026';

} /* namespace */

} /* namespace ui */

using namespace ui;

// Maps a theme font to a size, and every measuring and drawing routine below takes its size from
// here, so a changed number alters layout and drawing together. Font IDs without a case of their
// own fall to 13.
SInt16 PlatformThemeFontSize(ThemeFontID fontID)
{
    switch (fontID) {
    case kThemeSmallSystemFont:
    case kThemeSmallEmphasizedSystemFont:
        return 11;
    case kThemeViewsFont:
    case kThemeApplicationFont:
        return 12;
    case kThemeLabelFont:
        return 10;
    case kThemeMiniSystemFont:
        return 9;
    default:
        return 13;
    }
}

SInt32 PlatformMeasureText(CFStringRef text, ThemeFontID fontID)
{
    return TextWidth(FromCF(text), PlatformThemeFontSize(fontID));
}

// The h field of ioBounds works both ways: it is read as the wrap width when inWrapToWidth is set,
// and is then overwritten with the width of the widest line.
OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState, Boolean inWrapToWidth,
                                Point *ioBounds, SInt16 *outBaseline)
{
    if (!ioBounds)
        return paramErr;
    SInt16 size = PlatformThemeFontSize(inFontID);
    std::u16string text = FromCF(inString);
    // A width of 0 asks WrapText for no wrapping by width, the same convention DrawThemeTextBox
    // uses.
    SInt32 wrap = inWrapToWidth ? ioBounds->h : 0;
    std::vector<std::u16string> lines = WrapText(text, size, wrap);
    SInt32 widest = 0;
    for (const std::u16string &line : lines)
        widest = std::max(widest, TextWidth(line, size));
    ioBounds->h = static_cast<short>(widest);
    ioBounds->v = static_cast<short>(LineHeight(size) * static_cast<SInt32>(lines.size()));
    // The baseline is counted from the bottom of the text, so it is negative when a line is taller
    // than the font size. With size 13 and a line height of 16 it would be -3: DrawThemeTextBox
    // puts a baseline 13 below the top of its line, which is 3 above the bottom.
    if (outBaseline)
        *outBaseline = static_cast<SInt16>(size - LineHeight(size));
    return noErr;
}

// Shortens the string in place, dropping one grapheme cluster at a time until the text with its
// ellipsis fits. Text that already fits is left untouched and outTruncated stays false.
OSStatus TruncateThemeText(CFMutableStringRef inString, ThemeFontID inFontID, ThemeDrawState, SInt16 inPixelWidthLimit,
                           TruncCode inTruncWhere, Boolean *outTruncated)
{
    if (outTruncated)
        *outTruncated = false;
    if (!IsCFString(inString))
        return paramErr;
    SInt16 size = PlatformThemeFontSize(inFontID);
    std::u16string text = FromCF(inString);
    if (TextWidth(text, size) <= inPixelWidthLimit)
        return noErr;
    // Cuts are made only at these offsets, so a surrogate pair or a combining sequence is not
    // split. The list has one more entry than there are clusters, hence the minus one below.
    std::vector<size_t> b = GraphemeBreaks(text);
    // Fallback for when no candidate fits: the lone ellipsis is used even if it is wider than the
    // limit.
    std::u16string best(1, kEllipsis);
    size_t clusters = b.size() - 1;
    // The decrement happens in the test, so 4 clusters are tried with keep at 3, 2, 1 and 0,
    // longest first. The first fit is therefore the longest one.
    for (size_t keep = clusters; keep-- > 0;) {
        std::u16string candidate;
        if (inTruncWhere == truncMiddle) {
            // An odd cluster goes to the head: keep 5 gives 3 in front of the ellipsis and 2
            // behind it.
            size_t head = (keep + 1) / 2;
            size_t tail = keep - head;
            candidate = text.substr(0, b[head]) + kEllipsis + text.substr(b[clusters - tail]);
        } else {
            candidate = text.substr(0, b[keep]) + kEllipsis;
        }
        if (TextWidth(candidate, size) <= inPixelWidthLimit) {
            best = candidate;
            break;
        }
    }
    CFStringRef replacement = ToCF(best);
    CFStringReplaceAll(inString, replacement);
    // ToCF hands over a reference that must be released here once the contents are copied.
    CFRelease(replacement);
    if (outTruncated)
        *outTruncated = true;
    return noErr;
}

OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, Boolean inWrapToWidth,
                          const Rect *inBoundingBox, SInt16 inJust, CGContextRef inContext)
{
    if (!inBoundingBox || !inContext)
        return paramErr;
    cairo_t *cr = PlatformCGContextCairo(inContext);
    if (!cr)
        return paramErr;
    SInt16 size = PlatformThemeFontSize(inFontID);
    std::u16string text = FromCF(inString);
    SInt32 width = inBoundingBox->right - inBoundingBox->left;
    std::vector<std::u16string> lines = WrapText(text, size, inWrapToWidth ? width : 0);
    // The save and restore pair keeps the font, colour and coordinate changes below from leaking
    // into the caller's later drawing.
    cairo_save(cr);
    PlatformCGContextUseTopLeft(inContext);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    double grey = inState == kThemeStateInactive ? 0.55 : 0.0;
    cairo_set_source_rgb(cr, grey, grey, grey);
    // Cairo places text by its baseline, not its top edge, so the first line starts one font size
    // below the top of the box.
    double y = inBoundingBox->top + size;
    for (const std::u16string &line : lines) {
        std::string utf8 = ToUTF8(line);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, utf8.c_str(), &ext);
        double x = inBoundingBox->left;
        // In a box 100 wide, a line advancing 40 starts 30 from the left when centred and 60 when
        // flush right. Other values of inJust leave it at the left edge.
        if (inJust == teCenter)
            x += (width - ext.x_advance) / 2;
        else if (inJust == teFlushRight)
            x += width - ext.x_advance;
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, utf8.c_str());
        y += LineHeight(size);
    }
    cairo_restore(cr);
    return noErr;
}

OSStatus SetThemeCursor(ThemeCursor inCursor)
{
    gCursor = inCursor;
    return noErr;
}

OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32)
{
    gCursor = inCursor;
    return noErr;
}

void InitCursor(void)
{
    gCursor = kThemeArrowCursor;
}

void HideCursor(void)
{
}

void ShowCursor(void)
{
}

ThemeCursor PlatformGetThemeCursor(void)
{
    return gCursor;
}

// Replaces the control's help. The record is copied and its CFStrings are retained, so the caller
// may release its own references; a null inContent just removes the help.
OSStatus HMSetControlHelpContent(ControlRef inControl, const HMHelpContentRec *inContent)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    if (c->hasHelp) {
        for (HMHelpContent &h : c->help.content)
            if ((h.contentType == kHMCFStringContent || h.contentType == kHMCFStringLocalizedContent) &&
                h.u.tagCFString)
                CFRelease(h.u.tagCFString);
        c->hasHelp = false;
    }
    if (!inContent)
        return noErr;
    c->help = *inContent;
    for (HMHelpContent &h : c->help.content)
        if ((h.contentType == kHMCFStringContent || h.contentType == kHMCFStringLocalizedContent) && h.u.tagCFString)
            CFRetain(h.u.tagCFString);
    c->hasHelp = true;
    return noErr;
}

OSStatus HMGetControlHelpContent(ControlRef inControl, HMHelpContentRec *outContent)
{
    Control *c = AsControl(inControl);
    if (!c || !outContent)
        return errUnknownControl;
    // A control without help yields an empty record and noErr, not an error. When there is help,
    // the strings are copied out without a retain and still belong to the control.
    if (!c->hasHelp) {
        *outContent = HMHelpContentRec();
        outContent->version = kMacHelpVersion;
        outContent->content[0].contentType = kHMNoContent;
        outContent->content[1].contentType = kHMNoContent;
        return noErr;
    }
    *outContent = c->help;
    return noErr;
}

OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags)
{
    gHelpTagsDisplayed = inDisplayTags != 0;
    return noErr;
}

Boolean HMAreHelpTagsDisplayed(void)
{
    return gHelpTagsDisplayed;
}
