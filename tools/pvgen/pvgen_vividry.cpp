/*
 * pvgen_vividry.cpp - the colour pane's detail pictures (Pict/Vividry/<type>.tif and the grey
 * forms <type>_Mono.tif): one schematic page per original-image type, and the icon that marks
 * a colour profile held by the printer (Icons/iq/fileExist650.icns).
 */
#include "pvgen.h"

#include <cmath>
#include <cstdio>

namespace pvgen {

namespace {

/* The pictures fill the detail view's picture control (160 x 240 points). */
constexpr int kDetailWidth = 160;
constexpr int kDetailHeight = 240;
// Relative to the output directory and without slashes at either end; the code that builds paths
// adds the separators.
inline const char *const kDetailFolder = "Pict/Vividry";

/* What a detail picture shows. */
enum class DetailKind { Auto, DTP, CAD, Photo, Presen, Text, Web, ICM };

struct DetailSpec {
    const char *name;
    DetailKind kind;
    // When set, a second file with the suffix _Mono is listed and written beside the colour one.
    bool hasMono;
};

// Both the list of names and the writing loop run over this table, so a row added here reaches
// both. A new kind also needs its own case in PaintDetail, or its picture is just the empty sheet.
const DetailSpec kDetailPictures[] = {
    {"Auto", DetailKind::Auto, true},     {"DTP", DetailKind::DTP, true},   {"CAD", DetailKind::CAD, true},
    {"Photo", DetailKind::Photo, true},   {"Presen", DetailKind::Presen, true}, {"Text", DetailKind::Text, true},
    {"Web", DetailKind::Web, true},       {"ICM", DetailKind::ICM, false},
};

// Draws lines as strokes from x, the first centred on y and the next ones gap apart. The colour
// and line width it sets stay in the context afterwards.
void TextLines(cairo_t *cr, double x, double y, double w, int lines, double gap)
{
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.3);
    cairo_set_line_width(cr, 2.0);
    for (int i = 0; i < lines; i++) {
        double length = (i % 4 == 3) ? w * 0.6 : w;
        cairo_move_to(cr, x, y + i * gap);
        cairo_line_to(cr, x + length, y + i * gap);
    }
    cairo_stroke(cr);
}

// Paints back to front, sky, then sun, then hills, since each fill covers what lies below it. All
// measures are fractions of the box, so the same scene fits a narrow column or a whole page.
void Landscape(cairo_t *cr, double x, double y, double w, double h)
{
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source_rgb(cr, 0.45, 0.7, 0.95);
    cairo_fill(cr);
    cairo_arc(cr, x + w * 0.75, y + h * 0.28, h * 0.14, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.8, 0.2);
    cairo_fill(cr);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x + w * 0.35, y + h * 0.35);
    cairo_line_to(cr, x + w * 0.6, y + h * 0.7);
    cairo_line_to(cr, x + w * 0.8, y + h * 0.5);
    cairo_line_to(cr, x + w, y + h * 0.8);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.2, 0.55, 0.25);
    cairo_fill(cr);
}

void Bars(cairo_t *cr, double x, double y, double w, double h)
{
    const double heights[] = {0.4, 0.7, 0.55, 0.9};
    const double colours[][3] = {{0.85, 0.2, 0.2}, {0.2, 0.5, 0.85}, {0.95, 0.7, 0.1}, {0.3, 0.7, 0.3}};
    // Each bar gets a quarter of the width and leaves 3 units free on both sides: w = 116 gives
    // slots of 29 and bars of 23. A w of 24 or less would leave no bar width.
    double bar = w / 4.0;
    for (int i = 0; i < 4; i++) {
        // Cairo's y grows downwards, so the top edge is moved down by the missing part of the
        // height to keep all bars on one base line. With h = 70 the 0.9 bar starts at y + 7 and is
        // 63 high.
        cairo_rectangle(cr, x + i * bar + 3, y + h * (1 - heights[i]), bar - 6, h * heights[i]);
        cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
        cairo_fill(cr);
    }
}

void PaintDetail(cairo_t *cr, DetailKind kind)
{
    /* The sheet. */
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 12, 10, kDetailWidth - 24, kDetailHeight - 20);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The content area starts 10 units inside the sheet's left edge and 12 below its top; its
    // width is 160 - 44 = 116, which leaves 10 units on the right too.
    const double left = 22, top = 22, width = kDetailWidth - 44;
    switch (kind) {
    case DetailKind::Auto:
        Landscape(cr, left, top, width, 60);
        TextLines(cr, left, top + 76, width, 4, 10);
        Bars(cr, left, top + 120, width, 70);
        break;
    case DetailKind::DTP:
        cairo_set_source_rgb(cr, 0.8, 0.15, 0.3);
        cairo_rectangle(cr, left, top, width, 22);
        cairo_fill(cr);
        // Two columns of 116 / 2 - 4 = 54 units with a gutter of 8 between them: x runs from 22 to
        // 76 and from 84 to 138.
        TextLines(cr, left, top + 36, width / 2 - 4, 12, 9);
        Landscape(cr, left + width / 2 + 4, top + 32, width / 2 - 4, 50);
        TextLines(cr, left + width / 2 + 4, top + 96, width / 2 - 4, 7, 9);
        break;
    case DetailKind::CAD:
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_rectangle(cr, left + 10, top + 30, width - 20, 80);
        cairo_arc(cr, left + width / 2, top + 70, 25, 0, 2 * M_PI);
        cairo_move_to(cr, left, top + 140);
        cairo_line_to(cr, left + width, top + 140);
        cairo_move_to(cr, left + 10, top + 150);
        cairo_line_to(cr, left + width - 10, top + 190);
        cairo_stroke(cr);
        break;
    case DetailKind::Photo:
        Landscape(cr, left, top, width, kDetailHeight - 64);
        break;
    case DetailKind::Presen:
        cairo_set_source_rgb(cr, 0.15, 0.3, 0.6);
        cairo_rectangle(cr, left, top, width, 20);
        cairo_fill(cr);
        Bars(cr, left, top + 40, width, 120);
        break;
    case DetailKind::Text:
        // The last of the 19 lines lies at 28 + 18 * 10 = 208, above the sheet's lower edge at
        // 230.
        TextLines(cr, left, top + 6, width, 19, 10);
        break;
    case DetailKind::Web:
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.8);
        cairo_rectangle(cr, left, top, width, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.45, 0.85);
        cairo_rectangle(cr, left, top + 20, width, 30);
        cairo_fill(cr);
        TextLines(cr, left, top + 64, width, 5, 10);
        Landscape(cr, left, top + 120, width, 60);
        break;
    case DetailKind::ICM:
        for (int i = 0; i < 12; i++) {
            double a = i * M_PI / 6;
            // Starting at the centre makes the arc add a straight edge out to the rim, and closing
            // the path adds the other, so each step fills a 30 degree wedge.
            cairo_move_to(cr, kDetailWidth / 2.0, kDetailHeight / 2.0);
            cairo_arc(cr, kDetailWidth / 2.0, kDetailHeight / 2.0, 50, a, a + M_PI / 6);
            cairo_close_path(cr);
            // Three cosines about a third of a turn apart (2.1 radians) run through the hues,
            // scaled from -1..1 to 0..1. At a = 0 this gives about (1, 0.25, 0.25), a red.
            double r = 0.5 + 0.5 * std::cos(a), g = 0.5 + 0.5 * std::cos(a - 2.1), b = 0.5 + 0.5 * std::cos(a + 2.1);
            cairo_set_source_rgb(cr, r, g, b);
            cairo_fill(cr);
        }
        break;
    }
}

/* Turns the surface's colours into their grey (luma) values. */
void MakeGrey(cairo_surface_t *surface)
{
    // Cairo must finish pending drawing before the pixels are touched directly, and must be told
    // of the change afterwards by the mark_dirty call below.
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kDetailHeight; y++) {
        // The stride counts bytes, so it is applied to the byte pointer before the cast. The loops
        // use the fixed picture size, so the surface must have at least that size.
        uint32_t *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = 0; x < kDetailWidth; x++) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 1000, so white stays 255 and pure red becomes 255 * 299 / 1000
            // = 76. The result never exceeds the largest channel, so premultiplied colours stay
            // within their alpha.
            uint32_t grey = (r * 299 + g * 587 + b * 114) / 1000;
            row[x] = (a << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Paints one picture on a fresh, transparent surface and stores it; the grey form is painted anew
// and then converted, not derived from the colour file. Returns false if the surface or the file
// fails.
bool WriteDetail(const std::string &outdir, const DetailSpec &spec, bool mono)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDetailWidth, kDetailHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t *cr = cairo_create(surface);
    PaintDetail(cr, spec.kind);
    // The context is released before MakeGrey and WriteTIFF work on the pixels; the surface lives
    // on until it is destroyed below.
    cairo_destroy(cr);
    if (mono)
        MakeGrey(surface);
    std::string path = outdir + "/" + kDetailFolder + "/" + spec.name + (mono ? "_Mono" : "") + ".tif";
    bool ok = WriteTIFF(path, surface);
    cairo_surface_destroy(surface);
    return ok;
}

} /* namespace */

/* VividryPictureNames() - the relative paths of the detail pictures. */
std::vector<std::string> VividryPictureNames()
{
    std::vector<std::string> names;
    for (const DetailSpec &spec : kDetailPictures) {
        names.push_back(std::string(kDetailFolder) + "/" + spec.name + ".tif");
        // These names must follow the same pattern as the path built in WriteDetail, or the list
        // and the written files drift apart.
        if (spec.hasMono)
            names.push_back(std::string(kDetailFolder) + "/" + spec.name + "_Mono.tif");
    }
    return names;
}

/* WriteVividryPictures() - writes every detail picture below outdir; the number of failures. */
int WriteVividryPictures(const std::string &outdir)
{
    int failures = 0;
    for (const DetailSpec &spec : kDetailPictures) {
        if (!WriteDetail(outdir, spec, false))
            failures++;
        // The grey form is tried even when the colour one failed, and each counts separately. A
        // failure does not stop the loop.
        if (spec.hasMono && !WriteDetail(outdir, spec, true))
            failures++;
    }
    return failures;
}

/* VividryIconCatalogue() - the profile dialog's on-printer mark. */
std::vector<IconSpec> VividryIconCatalogue()
{
    // Only describes the icon; nothing is drawn or written here. The path has no extension, and
    // the colour parts are in cairo's 0 to 1 range.
    IconSpec onPrinter;
    onPrinter.path = "iq/fileExist650";
    onPrinter.folder = kDriverIconFolder;
    onPrinter.label = "ON";
    onPrinter.red = 0.2;
    onPrinter.green = 0.6;
    onPrinter.blue = 0.3;
    return {onPrinter};
}

} /* namespace pvgen */
