/*
 * render.cpp - drawing windows: the backing pixels of each window, draw events for controls,
 * the standard look of each kind of control as a simple widget, and PNG files of windows.
 */
#include "ui_internal.h"
#include "../CoreGraphics/cg_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

namespace {

// Used both to fill a new surface and for the patch behind a group box title, so the two must stay
// equal for the patch to blend in.
const double kBackground = 0.93;
const double kGreyText = 0.6;
const char *const kFace = "DejaVu Sans";

// Filled in once per control by DrawStandardControl. Grey levels run from 0, black, to 1, white.
struct Style {
    double text;   /* grey level of texts */
    double border; /* grey level of borders */
    SInt16 size;
    bool bold;
};

cairo_surface_t *NewSurface(Window *w)
{
    // An empty or inverted content rectangle still gives a surface of at least 1 by 1. The caller
    // owns the result: WindowContext keeps it as the backing, PlatformWindowWritePNG destroys it.
    int width = std::max(1, w->content.right - w->content.left);
    int height = std::max(1, w->content.bottom - w->content.top);
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, kBackground, kBackground, kBackground);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

void SetFont(cairo_t *cr, const Style &st)
{
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, st.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, st.size);
}

// Measures with the font currently set in cr, so SetFont has to come first. The advance, unlike
// the ink width, also counts trailing spaces.
double Advance(cairo_t *cr, const std::string &utf8)
{
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    return ext.x_advance;
}

void ShowText(cairo_t *cr, double x, double baseline, const std::string &utf8, double grey)
{
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, utf8.c_str());
}

/* One line of text centred vertically in [top, bottom), placed by justification. */
void LineIn(cairo_t *cr, const Style &st, const std::u16string &text, double left, double right, double top,
            double bottom, SInt16 just)
{
    std::string utf8 = ToUTF8(text);
    SetFont(cr, st);
    double w = Advance(cr, utf8);
    double x = left;
    // Any other justification is treated as left. For text 40 wide between 0 and 100, centring
    // gives x = 30 and flush right gives 60. Text too wide for the space runs past it unless the
    // caller has set a clip.
    if (just == teCenter)
        x = left + (right - left - w) / 2;
    else if (just == teFlushRight)
        x = right - w;
    // The baseline lies 0.35 of the font size below the middle, which makes the letters look
    // centred: size 12 between 0 and 20 gives 10 + 4.2 = 14.2.
    double baseline = top + (bottom - top) / 2 + st.size * 0.35;
    ShowText(cr, x, baseline, utf8, st.text);
}

void Box(cairo_t *cr, double x, double y, double w, double h, double fill, double border, double width)
{
    cairo_new_path(cr);
    // The half unit puts a line of width 1 on whole pixels. A box 10 wide runs from 0.5 to 9.5, so
    // its stroke covers exactly 0 to 10.
    cairo_rectangle(cr, x + 0.5, y + 0.5, std::max(0.0, w - 1), std::max(0.0, h - 1));
    // A negative fill means outline only, as DrawTabs asks for. The fill preserves the path
    // because the stroke below needs it.
    if (fill >= 0) {
        cairo_set_source_rgb(cr, fill, fill, fill);
        cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, border, border, border);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void RoundBox(cairo_t *cr, double x, double y, double w, double h, double r, double fill, double border, double width)
{
    // The radius is held to half the shorter side, or opposite corners would overlap: a box 6 high
    // asked for radius 5 gets 3.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_path(cr);
    // The arcs go clockwise from the top right corner. Cairo joins each arc to the end of the one
    // before with a straight line, which makes the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    if (fill >= 0) {
        cairo_set_source_rgb(cr, fill, fill, fill);
        cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, border, border, border);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Triangle(cairo_t *cr, double x0, double y0, double x1, double y1, double x2, double y2, double grey)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_fill(cr);
}

/* An image scaled into the rectangle. */
void ImageIn(cairo_t *cr, CGImageRef image, const Rect &r, bool greyed)
{
    cairo_surface_t *s = PlatformCGImageSurface(image);
    int iw = s ? cairo_image_surface_get_width(s) : 0;
    int ih = s ? cairo_image_surface_get_height(s) : 0;
    double w = r.right - r.left, h = r.bottom - r.top;
    // Besides a missing image, this keeps out zero sizes: a zero scale is an invalid matrix to
    // cairo and would put cr in an error state that stops later drawing.
    if (!s || iw <= 0 || ih <= 0 || w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, w, h);
    cairo_clip(cr);
    cairo_translate(cr, r.left, r.top);
    // Each axis is scaled on its own, so the image fills the rectangle without keeping its
    // proportions. An image 32 wide in a rectangle 16 wide gets a factor of 0.5.
    cairo_scale(cr, w / iw, h / ih);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, so it can only be set after the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, greyed ? 0.5 : 1.0);
    cairo_restore(cr);
}

/* A system icon drawn as a symbol. */
void SystemIcon(cairo_t *cr, OSType type, const Rect &r)
{
    double x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    const char *mark = "!";
    if (type == kAlertCautionIcon) {
        cairo_move_to(cr, x + w / 2, y + 2);
        cairo_line_to(cr, x + w - 2, y + h - 2);
        cairo_line_to(cr, x + 2, y + h - 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
    } else {
        // Types other than the caution triangle get a disc: red for stop, blue for the rest. The
        // mark stays an exclamation mark unless the type is note or help.
        cairo_new_path(cr);
        cairo_arc(cr, x + w / 2, y + h / 2, std::min(w, h) / 2 - 2, 0, 2 * M_PI);
        if (type == kAlertStopIcon)
            cairo_set_source_rgb(cr, 0.85, 0.15, 0.1);
        else
            cairo_set_source_rgb(cr, 0.2, 0.45, 0.85);
        if (type == kAlertNoteIcon)
            mark = "i";
        else if (type == kHelpIcon)
            mark = "?";
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.5);
    // The mark is centred by its measured width, with its baseline at 0.72 of the height. An icon
    // 32 high gets a font of size 16 and a baseline 23.04 below its top.
    double a = Advance(cr, mark);
    ShowText(cr, x + (w - a) / 2, y + h * 0.72, mark, 0.1);
}

/* The picture of an image control: its content, else its nib picture, scaled into r. */
void DrawContentIn(cairo_t *cr, Control *c, const Rect &r, bool greyed)
{
    // The icon comes first, then the CGImage, then the picture file. A content type whose
    // reference is null falls through to the next choice.
    if (c->content.contentType == kControlContentIconRef && c->content.u.iconRef) {
        CGImageRef image = IconImage(c->content.u.iconRef);
        if (image)
            ImageIn(cr, image, r, greyed);
        else
            SystemIcon(cr, PlatformIconRefGetType(c->content.u.iconRef), r);
        return;
    }
    if (c->content.contentType == kControlContentCGImageRef && c->content.u.imageRef) {
        ImageIn(cr, c->content.u.imageRef, r, greyed);
        return;
    }
    if (!c->picturePath.empty()) {
        // The file is read on the first draw and the image kept in the control. While loading
        // yields null, each later draw tries again.
        if (!c->pictureImage)
            c->pictureImage = PlatformCGImageCreateFromFile(c->picturePath.c_str());
        if (c->pictureImage)
            ImageIn(cr, c->pictureImage, r, greyed);
    }
}

void DrawContent(cairo_t *cr, Control *c, bool greyed)
{
    DrawContentIn(cr, c, c->bounds, greyed);
}

void DrawButton(cairo_t *cr, Control *c, const Style &st, bool greyed)
{
    const Rect &b = c->bounds;
    double w = b.right - b.left, h = b.bottom - b.top;
    bool isDefault = c->owner && c->owner->defaultButton == c;
    // Pressed wins over default. A greyed default button loses its darker fill but keeps the
    // thicker border.
    double fill = c->hilite == kControlButtonPart ? 0.75 : (isDefault && !greyed ? 0.82 : 1.0);
    RoundBox(cr, b.left + 1, b.top + 1, w - 2, h - 2, 5, fill, st.border, isDefault ? 2 : 1);
    if (c->content.contentType != kControlNoContent || !c->picturePath.empty()) {
        Rect inner = b;
        // On a button 6 high or less the inset leaves nothing, InsetRect returns zeros, and no
        // picture is drawn. The title is drawn afterwards and so lies over any picture.
        InsetRect(&inner, 3, 3);
        DrawContentIn(cr, c, inner, greyed);
    }
    LineIn(cr, st, c->title, b.left + 4, b.right - 4, b.top, b.bottom, teCenter);
}

void DrawCheck(cairo_t *cr, Control *c, const Style &st, bool radio)
{
    const Rect &b = c->bounds;
    double size = 12;
    // The mark is centred in the height of the control: with a height of 18 it starts 3 below the
    // top.
    double x = b.left + 1, y = b.top + ((b.bottom - b.top) - size) / 2;
    if (radio) {
        cairo_new_path(cr);
        cairo_arc(cr, x + size / 2, y + size / 2, size / 2 - 0.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, st.border, st.border, st.border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (c->value == 1) {
            cairo_new_path(cr);
            cairo_arc(cr, x + size / 2, y + size / 2, 3, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, st.text, st.text, st.text);
            cairo_fill(cr);
        }
    } else {
        Box(cr, x, y, size, size, 1.0, st.border, 1);
        cairo_set_source_rgb(cr, st.text, st.text, st.text);
        cairo_set_line_width(cr, 2);
        // A value that is neither checked nor mixed leaves the box empty.
        if (c->value == kControlCheckBoxCheckedValue) {
            cairo_move_to(cr, x + 2.5, y + 6);
            cairo_line_to(cr, x + 5, y + 9);
            cairo_line_to(cr, x + 10, y + 2.5);
            cairo_stroke(cr);
        } else if (c->value == kControlCheckBoxMixedValue) {
            cairo_move_to(cr, x + 3, y + 6);
            cairo_line_to(cr, x + 9, y + 6);
            cairo_stroke(cr);
        }
    }
    LineIn(cr, st, c->title, b.left + 18, b.right, b.top, b.bottom, teFlushLeft);
}

void DrawPopup(cairo_t *cr, Control *c, const Style &st)
{
    const Rect &b = c->bounds;
    double w = b.right - b.left, h = b.bottom - b.top;
    RoundBox(cr, b.left + 1, b.top + 1, w - 2, h - 2, 4, 1.0, st.border, 1);
    std::u16string text;
    // Values count from 1, so value 3 shows items[2]. Testing for at least 1 before the cast keeps
    // a negative value from turning into a huge index; out of range, the text stays empty.
    if (c->menu && c->value >= 1 && static_cast<size_t>(c->value) <= c->menu->items.size())
        text = c->menu->items[static_cast<size_t>(c->value) - 1].text;
    LineIn(cr, st, text, b.left + 8, b.right - 20, b.top, b.bottom, teFlushLeft);
    double ax = b.right - 13, my = b.top + h / 2;
    Triangle(cr, ax - 4, my - 2, ax + 4, my - 2, ax, my - 7, st.text);
    Triangle(cr, ax - 4, my + 2, ax + 4, my + 2, ax, my + 7, st.text);
}

void DrawEdit(cairo_t *cr, Control *c, const Style &st)
{
    const Rect &b = c->bounds;
    double w = b.right - b.left, h = b.bottom - b.top;
    bool focused = c->owner && c->owner->focus == c;
    Box(cr, b.left, b.top, w, h, 1.0, st.border, 1);
    // The focus ring lies one unit outside the bounds, so it has to be drawn before the clip below
    // is set.
    if (focused) {
        cairo_set_source_rgba(cr, 0.3, 0.5, 0.9, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, b.left - 1, b.top - 1, w + 2, h + 2);
        cairo_stroke(cr);
    }
    // A password shows one bullet per grapheme, not per UTF-16 unit. Breaks at 0, 1 and 3, a
    // letter followed by a surrogate pair, give two bullets. The list of breaks must not be empty,
    // or the subtraction would wrap.
    std::u16string text = c->password ? std::u16string(GraphemeBreaks(c->text).size() - 1, u'\u2022') : c->text;
    cairo_save(cr);
    cairo_rectangle(cr, b.left + 1, b.top + 1, std::max(0.0, w - 2), std::max(0.0, h - 2));
    cairo_clip(cr);
    LineIn(cr, st, text, b.left + 4, b.right - 4, b.top, b.bottom, c->just);
    // The caret appears only when the selection is an insertion point and the text is not hidden.
    // Its place is the inset of 4 plus the width of the text before selStart.
    if (focused && c->selStart == c->selEnd && !c->password) {
        SetFont(cr, st);
        std::string before = ToUTF8(c->text.substr(0, std::min<size_t>(c->selStart, c->text.size())));
        double x = b.left + 4 + Advance(cr, before);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_new_path(cr);
        cairo_move_to(cr, x + 0.5, b.top + 3);
        cairo_line_to(cr, x + 0.5, b.bottom - 3);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void DrawStatic(cairo_t *cr, Control *c, const Style &st)
{
    const Rect &b = c->bounds;
    SInt32 width = b.right - b.left;
    std::vector<std::u16string> lines = WrapText(c->text, st.size, c->multiline ? width : 0);
    cairo_save(cr);
    // Every line is drawn, and the clip cuts off those that do not fit in the height.
    cairo_rectangle(cr, b.left, b.top, width, b.bottom - b.top);
    cairo_clip(cr);
    double top = b.top;
    for (const std::u16string &line : lines) {
        LineIn(cr, st, line, b.left, b.right, top, top + LineHeight(st.size), c->just);
        top += LineHeight(st.size);
    }
    cairo_restore(cr);
}

void DrawGroup(cairo_t *cr, Control *c, const Style &st)
{
    const Rect &b = c->bounds;
    double titleH = c->title.empty() ? 0 : LineHeight(st.size);
    // The frame starts half a title height down so that the title sits across its top edge: a line
    // height of 16 moves the edge down by 8.
    double top = b.top + titleH / 2;
    cairo_rectangle(cr, b.left + 0.5, top + 0.5, std::max(0, b.right - b.left - 1), std::max(0.0, b.bottom - top - 1));
    // The fill is translucent black, so a group inside another darkens what is already there and
    // stays visible.
    cairo_set_source_rgba(cr, 0, 0, 0, c->primary ? 0.05 : 0.02);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, st.border + 0.15, st.border + 0.15, st.border + 0.15);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!c->title.empty()) {
        SetFont(cr, st);
        std::string utf8 = ToUTF8(c->title);
        double w = Advance(cr, utf8);
        // The patch breaks the border behind the title. It must come after the stroke, which it
        // covers, and before the text.
        cairo_rectangle(cr, b.left + 6, b.top, w + 4, titleH);
        cairo_set_source_rgb(cr, kBackground, kBackground, kBackground);
        cairo_fill(cr);
        ShowText(cr, b.left + 8, b.top + st.size, utf8, st.text);
    }
}

void DrawTabs(cairo_t *cr, Control *c, const Style &st)
{
    const Rect &b = c->bounds;
    double tabH = 22;
    // The frame starts 11 below the top, half the tab height, and is not filled. The tabs are
    // drawn later and cover the part of the line behind them.
    Box(cr, b.left, b.top + tabH / 2, b.right - b.left, b.bottom - b.top - tabH / 2, -1, st.border, 1);
    SetFont(cr, st);
    double total = 0;
    std::vector<double> widths;
    for (const Tab &t : c->tabs) {
        // Each tab is its title plus 10 on either side. The widths are summed first because the
        // row is centred: tabs of 50 and 70 in a control 200 wide start at 40.
        widths.push_back(Advance(cr, ToUTF8(t.title)) + 20);
        total += widths.back();
    }
    double x = b.left + ((b.right - b.left) - total) / 2;
    for (size_t i = 0; i < c->tabs.size(); ++i) {
        bool selected = static_cast<SInt32>(i + 1) == c->value;
        RoundBox(cr, x, b.top, widths[i], tabH, 4, selected ? 1.0 : 0.85, st.border, 1);
        Style ts = st;
        if (!c->tabs[i].enabled)
            ts.text = kGreyText;
        LineIn(cr, ts, c->tabs[i].title, x, x + widths[i], b.top, b.top + tabH, teCenter);
        x += widths[i];
    }
}

void DrawOther(cairo_t *cr, Control *c, const Style &st, bool greyed)
{
    const Rect &b = c->bounds;
    double w = b.right - b.left, h = b.bottom - b.top;
    switch (c->kind) {
    case kControlKindSeparator:
        cairo_set_source_rgb(cr, 0.65, 0.65, 0.65);
        cairo_set_line_width(cr, 1);
        // The longer side decides the direction. Rounding down and adding a half puts the line on
        // one row of pixels: a height of 5 gives 2.5.
        if (w >= h) {
            cairo_move_to(cr, b.left, b.top + std::floor(h / 2) + 0.5);
            cairo_line_to(cr, b.right, b.top + std::floor(h / 2) + 0.5);
        } else {
            cairo_move_to(cr, b.left + std::floor(w / 2) + 0.5, b.top);
            cairo_line_to(cr, b.left + std::floor(w / 2) + 0.5, b.bottom);
        }
        cairo_stroke(cr);
        return;
    case kControlKindLittleArrows: {
        RoundBox(cr, b.left, b.top, w, h, 3, 1.0, st.border, 1);
        double mx = b.left + w / 2, my = b.top + h / 2;
        Triangle(cr, mx - 3, my - 2, mx + 3, my - 2, mx, my - 6, st.text);
        Triangle(cr, mx - 3, my + 2, mx + 3, my + 2, mx, my + 6, st.text);
        return;
    }
    case kControlKindRoundButton:
        cairo_new_path(cr);
        cairo_arc(cr, b.left + w / 2, b.top + h / 2, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, st.border, st.border, st.border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The title, or a question mark when that is empty, stands in only when there is neither
        // content nor a picture file.
        if (c->content.contentType != kControlNoContent || !c->picturePath.empty())
            DrawContent(cr, c, greyed);
        else
            LineIn(cr, st, c->title.empty() ? std::u16string(u"?") : c->title, b.left, b.right, b.top, b.bottom,
                   teCenter);
        return;
    case kControlKindSlider: {
        double y = b.top + h / 2;
        cairo_set_source_rgb(cr, st.border, st.border, st.border);
        cairo_set_line_width(cr, 3);
        cairo_new_path(cr);
        cairo_move_to(cr, b.left + 6, y);
        cairo_line_to(cr, b.right - 6, y);
        cairo_stroke(cr);
        // An empty range gives 0 rather than a division by zero. The knob's centre stays 6 from
        // each end: value 5 of 0 to 10 in a width of 112 puts it at 6 + 50 = 56.
        double span = c->maximum > c->minimum ? static_cast<double>(c->value - c->minimum) / (c->maximum - c->minimum) : 0;
        cairo_new_path(cr);
        cairo_arc(cr, b.left + 6 + span * (w - 12), y, 6, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, st.border, st.border, st.border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    case kControlKindProgressBar: {
        Box(cr, b.left, b.top, w, h, 1.0, st.border, 1);
        // An indeterminate bar, or one with an empty range, is shown half full. Otherwise value 30
        // of 0 to 120 in a width of 102 fills 25 of the inner 100.
        double span = c->indeterminate || c->maximum <= c->minimum
                          ? 0.5
                          : static_cast<double>(c->value - c->minimum) / (c->maximum - c->minimum);
        cairo_rectangle(cr, b.left + 1, b.top + 1, std::max(0.0, (w - 2) * span), std::max(0.0, h - 2));
        cairo_set_source_rgb(cr, 0.35, 0.55, 0.9);
        cairo_fill(cr);
        return;
    }
    case kControlKindChasingArrows:
        cairo_new_path(cr);
        cairo_arc(cr, b.left + w / 2, b.top + h / 2, std::min(w, h) / 2 - 2, 0, 1.5 * M_PI);
        cairo_set_source_rgb(cr, st.text, st.text, st.text);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    case kControlKindPopupArrow:
        Triangle(cr, b.left + 1, b.top + 1, b.right - 1, b.top + h / 2, b.left + 1, b.bottom - 1, st.text);
        return;
    case kControlKindDisclosureTriangle:
        // Any value but zero points the triangle down; zero points it right.
        if (c->value)
            Triangle(cr, b.left + 1, b.top + 2, b.right - 1, b.top + 2, b.left + w / 2, b.bottom - 2, st.text);
        else
            Triangle(cr, b.left + 2, b.top + 1, b.right - 2, b.top + h / 2, b.left + 2, b.bottom - 1, st.text);
        return;
    case kControlKindImageWell:
        Box(cr, b.left, b.top, w, h, 1.0, st.border, 1);
        DrawContent(cr, c, greyed);
        return;
    default:
        DrawContent(cr, c, greyed);
        return;
    }
}

} /* namespace */

// The backing is made on first use and outlives the context, so successive contexts draw onto the
// same pixels. The caller releases the context.
CGContextRef WindowContext(Window *w)
{
    if (!w->backing)
        w->backing = NewSurface(w);
    return PlatformCGContextCreateForSurface(w->backing);
}

// With the pointer back at null, the next WindowContext makes a new surface from the content size
// the window has by then.
void FreeBacking(Window *w)
{
    if (w->backing) {
        cairo_surface_destroy(w->backing);
        w->backing = nullptr;
    }
}

// A control's draw event goes out before its children are visited, so children appear on top. The
// caller must hold a DispatchGuard: a handler may bury c or a child, and their fields are still
// read afterwards.
void DrawTree(Control *c, CGContextRef context)
{
    // The drawing flag stops recursion: when a handler for this control calls Draw1Control on it
    // again, that call returns here.
    if (c->dead || c->drawing || !EffectiveVisible(c))
        return;
    ++c->drawCount;
    c->drawing = true;
    if (c->kind != kControlKindRoot) {
        Event *e = NewEvent(kEventClassControl, kEventControlDraw);
        ControlRef ref = Ref(c);
        SetParamValue(e, kEventParamDirectObject, typeControlRef, ref);
        SetParamValue(e, kEventParamCGContextRef, typeCGContextRef, context);
        SendAndRelease(e, &c->target);
    }
    // The loop runs over a copy because handlers may add or remove children, which would
    // invalidate iterators into c->children. Buried ones are skipped by their dead flag.
    std::vector<Control *> children = c->children;
    for (Control *child : children)
        if (!child->dead && !c->dead)
            DrawTree(child, context);
    c->drawing = false;
}

void DrawStandardControl(Control *c, CGContextRef context)
{
    cairo_t *cr = PlatformCGContextCairo(context);
    if (!cr)
        return;
    bool greyed = !EffectiveEnabled(c) || !EffectiveActive(c);
    ThemeFontID font = ControlFontID(c);
    Style st;
    st.text = greyed ? kGreyText : 0.0;
    st.border = greyed ? 0.7 : 0.45;
    st.size = ControlFontSize(c);
    st.bold = font == kThemeEmphasizedSystemFont || font == kThemeSmallEmphasizedSystemFont ||
              font == kThemeAlertHeaderFont;
    cairo_save(cr);
    // Called after cairo_save so that what it changes in cr's state ends with the restore below.
    PlatformCGContextUseTopLeft(context);
    // The current path is not part of what cairo saves and restores. A path left by the caller
    // would otherwise join the first shape of a function that starts none itself, such as
    // DrawGroup.
    cairo_new_path(cr);
    switch (c->kind) {
    case kControlKindPushButton:
    case kControlKindBevelButton:
        DrawButton(cr, c, st, greyed);
        break;
    case kControlKindCheckBox:
        DrawCheck(cr, c, st, false);
        break;
    case kControlKindRadioButton:
        DrawCheck(cr, c, st, true);
        break;
    case kControlKindPopupButton:
        DrawPopup(cr, c, st);
        break;
    case kControlKindEditText:
    case kControlKindEditUnicodeText:
        DrawEdit(cr, c, st);
        break;
    case kControlKindStaticText:
        DrawStatic(cr, c, st);
        break;
    case kControlKindGroupBox:
    case kControlKindCheckGroupBox:
    case kControlKindPopupGroupBox:
        DrawGroup(cr, c, st);
        break;
    case kControlKindTabs:
        DrawTabs(cr, c, st);
        break;
    case kControlKindDataBrowser:
        DataBrowserDraw(c, cr, greyed);
        break;
    // These kinds only hold other controls and have no look of their own; DrawTree visits their
    // children.
    case kControlKindRoot:
    case kControlKindUserPane:
    case kControlKindRadioGroup:
        break;
    default:
        DrawOther(cr, c, st, greyed);
        break;
    }
    cairo_restore(cr);
}

} /* namespace ui */

using namespace ui;

void Draw1Control(ControlRef theControl)
{
    Control *c = AsControl(theControl);
    if (!c || !c->owner || !EffectiveVisible(c))
        return;
    // Declared before the context is made, so it is destroyed last: the context is released before
    // anything buried by a handler is freed.
    DispatchGuard guard;
    CGContextRef context = WindowContext(c->owner);
    if (!context)
        return;
    DrawTree(c, context);
    CGContextRelease(context);
}

void DrawOneControl(ControlRef theControl)
{
    Draw1Control(theControl);
}

void DrawControls(WindowRef window)
{
    Window *w = AsWindow(window);
    if (w && w->root)
        Draw1Control(Ref(w->root));
}

void UpdateControls(WindowRef window, RgnHandle)
{
    DrawControls(window);
}

// Draws the control tree onto a fresh surface and leaves the backing alone. What a caller drew
// into the window between draw events is therefore not in the file.
OSStatus PlatformWindowWritePNG(WindowRef window, const char *path)
{
    Window *w = AsWindow(window);
    if (!w || !path)
        return paramErr;
    DispatchGuard guard;
    cairo_surface_t *surface = NewSurface(w);
    CGContextRef context = PlatformCGContextCreateForSurface(surface);
    // Without a context or a root the file is still written, showing just the background.
    if (context && w->root)
        DrawTree(w->root, context);
    if (context)
        CGContextRelease(context);
    // The surface is flushed before writing so that pending drawing reaches its pixels.
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? noErr : ioErr;
}
