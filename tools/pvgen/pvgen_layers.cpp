/*
 * pvgen_layers.cpp - the schematic drawings of the preview's layers.
 *
 * All layers share one square canvas and one sheet position per direction, so that any stack
 * of them lines up: the background fills the canvas, the sheet lies in its middle (upright
 * for 'V', sideways for 'H'), and every other layer draws only its own marks, leaving the rest
 * transparent.
 */
#include "pvgen.h"

#include <cmath>
#include <string>
#include <vector>

namespace pvgen {

namespace {

/* Sheet proportions (long side : short side close to the ISO ratio) and spacing. */
constexpr double kSheetLong = 156.0;
constexpr double kSheetShort = 110.0;
constexpr double kCellMargin = 6.0;
constexpr double kCellGap = 4.0;
constexpr double kEdgeInset = 8.0;

struct Box {
    double x, y, w, h;
};

Box SheetBox(char direction)
{
    double w = direction == 'H' ? kSheetLong : kSheetShort;
    double h = direction == 'H' ? kSheetShort : kSheetLong;
    return {(kLayerSize - w) / 2.0, (kLayerSize - h) / 2.0, w, h};
}

/* Columns and rows of the page cells of a pages part on a sheet of that direction. */
void CellGrid(const std::string &pages, char direction, int *cols, int *rows)
{
    *cols = *rows = 1;
    if (pages.rfind("2up", 0) == 0) {
        *cols = direction == 'H' ? 2 : 1;
        *rows = direction == 'H' ? 1 : 2;
    } else if (pages == "4up") {
        *cols = *rows = 2;
    } else if (pages == "6up") {
        *cols = direction == 'H' ? 3 : 2;
        *rows = direction == 'H' ? 2 : 3;
    } else if (pages == "9up") {
        *cols = *rows = 3;
    } else if (pages == "16up") {
        *cols = *rows = 4;
    }
}

/* The cells of a grid inside a box, row by row, with a margin and gaps. */
std::vector<Box> Cells(const Box &box, int cols, int rows, double margin, double gap)
{
    std::vector<Box> out;
    double w = (box.w - 2 * margin - (cols - 1) * gap) / cols;
    double h = (box.h - 2 * margin - (rows - 1) * gap) / rows;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            out.push_back({box.x + margin + c * (w + gap), box.y + margin + r * (h + gap), w, h});
    return out;
}

void Rectangle(cairo_t *cr, const Box &b)
{
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
}

void CentredText(cairo_t *cr, const std::string &text, double cx, double cy, double size, double angle)
{
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -ext.width / 2 - ext.x_bearing, -ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

/* A point on an edge of the box: t runs 0..1 along the edge, inset from it. */
void EdgePoint(const Box &b, char side, double t, double inset, double *x, double *y)
{
    switch (side) {
    case 'L':
        *x = b.x + inset;
        *y = b.y + t * b.h;
        break;
    case 'R':
        *x = b.x + b.w - inset;
        *y = b.y + t * b.h;
        break;
    case 'T':
        *x = b.x + t * b.w;
        *y = b.y + inset;
        break;
    default:
        *x = b.x + t * b.w;
        *y = b.y + b.h - inset;
        break;
    }
}

bool Vertical(char side)
{
    return side == 'L' || side == 'R';
}

void PaintBackground(cairo_t *cr)
{
    cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, kLayerSize);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.87, 0.90, 0.94);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.76, 0.81, 0.87);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void PaintSheet(cairo_t *cr, const Box &s)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_rectangle(cr, s.x + 3, s.y + 3, s.w, s.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    Rectangle(cr, s);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

/* A booklet: a second leaf behind the sheet and the spine on the binding side. */
void PaintBooklet(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    double dx = spec.side == 'L' ? 5 : spec.side == 'R' ? -5 : 0;
    double dy = spec.side == 'T' ? 5 : spec.side == 'B' ? -5 : 0;
    Box leaf = {s.x - dx, s.y - dy, s.w, s.h};
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    Rectangle(cr, leaf);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    PaintSheet(cr, s);
    double x0, y0, x1, y1;
    EdgePoint(s, spec.side, 0, 0, &x0, &y0);
    EdgePoint(s, spec.side, 1, 0, &x1, &y1);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.45);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

/* Printed pages: numbered cells with a picture and text lines; repeated combinations show
 * the reversed page upside down. */
void PaintPrint(cairo_t *cr, const LayerSpec &spec)
{
    int cols, rows;
    CellGrid(spec.pages, spec.direction, &cols, &rows);
    std::vector<Box> cells = Cells(SheetBox(spec.direction), cols, rows, kCellMargin, kCellGap);
    for (size_t i = 0; i < cells.size(); i++) {
        const Box &c = cells[i];
        bool reversed = (spec.pages == "2upRR" && i == 1) || (spec.pages == "2up2R" && i == 0);
        if (spec.mono)
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        else
            cairo_set_source_rgb(cr, 0.84, 0.91, 0.98);
        Rectangle(cr, c);
        cairo_fill(cr);

        /* a picture block and three text lines in the cell's upper part */
        double unit = std::min(c.w, c.h);
        if (spec.mono)
            cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        else
            cairo_set_source_rgb(cr, 0.85, 0.35, 0.30);
        double bx = reversed ? c.x + c.w - unit * 0.15 - unit * 0.3 : c.x + unit * 0.15;
        double by = reversed ? c.y + c.h - unit * 0.15 - unit * 0.3 : c.y + unit * 0.15;
        cairo_rectangle(cr, bx, by, unit * 0.3, unit * 0.3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, spec.mono ? 0.6 : 0.45, spec.mono ? 0.6 : 0.55, spec.mono ? 0.6 : 0.75);
        cairo_set_line_width(cr, std::max(1.0, unit * 0.04));
        for (int line = 0; line < 3; line++) {
            double ly = reversed ? c.y + c.h - unit * (0.2 + 0.12 * line) : c.y + unit * (0.2 + 0.12 * line);
            double lx0 = reversed ? c.x + unit * 0.1 : c.x + unit * 0.55;
            double lx1 = reversed ? c.x + c.w - unit * 0.55 : c.x + c.w - unit * 0.1;
            if (lx1 > lx0) {
                cairo_move_to(cr, lx0, ly);
                cairo_line_to(cr, lx1, ly);
                cairo_stroke(cr);
            }
        }

        int number = spec.pages == "2upRR" || spec.pages == "2up2R" ? 1 : (int)i + 1;
        if (spec.mono)
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        else
            cairo_set_source_rgb(cr, 0.10, 0.30, 0.65);
        CentredText(cr, std::to_string(number), c.x + c.w / 2, c.y + c.h * 0.62, std::max(6.0, unit * 0.38),
                    reversed ? M_PI : 0);
    }
}

/* Poster tiles: dashed cut lines across the sheet. */
void PaintPoster(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    double dashes[] = {4, 3};
    cairo_set_source_rgb(cr, 0.75, 0.15, 0.15);
    cairo_set_line_width(cr, 1.5);
    cairo_set_dash(cr, dashes, 2, 0);
    for (int i = 1; i < spec.grid; i++) {
        double x = s.x + s.w * i / spec.grid;
        double y = s.y + s.h * i / spec.grid;
        cairo_move_to(cr, x, s.y);
        cairo_line_to(cr, x, s.y + s.h);
        cairo_move_to(cr, s.x, y);
        cairo_line_to(cr, s.x + s.w, y);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

/* Borders: around every page cell (single or double line) or every poster tile. */
void PaintBorder(cairo_t *cr, const LayerSpec &spec)
{
    std::vector<Box> boxes;
    if (spec.kind == LayerKind::BorderGrid) {
        boxes = Cells(SheetBox(spec.direction), spec.grid, spec.grid, 2, 0);
    } else {
        int cols, rows;
        CellGrid(spec.pages, spec.direction, &cols, &rows);
        boxes = Cells(SheetBox(spec.direction), cols, rows, kCellMargin, kCellGap);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (const Box &b : boxes) {
        if (spec.borderStyle == 2) {
            cairo_set_line_width(cr, 0.8);
            cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
            cairo_rectangle(cr, b.x + 2.5, b.y + 2.5, b.w - 5, b.h - 5);
        } else {
            cairo_set_line_width(cr, 1.2);
            cairo_rectangle(cr, b.x + 0.6, b.y + 0.6, b.w - 1.2, b.h - 1.2);
        }
        cairo_stroke(cr);
    }
}

/* Two-sided: a turning arrow outside the sheet around the binding edge. */
void PaintDuplex(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    double cx, cy;
    EdgePoint(s, spec.side, 0.5, 0, &cx, &cy);
    double out = 12;
    double start = 0, end = 0;
    switch (spec.side) {
    case 'L':
        cx -= out;
        start = M_PI / 2;
        end = 3 * M_PI / 2;
        break;
    case 'R':
        cx += out;
        start = -M_PI / 2;
        end = M_PI / 2;
        break;
    case 'T':
        cy -= out;
        start = M_PI;
        end = 2 * M_PI;
        break;
    default:
        cy += out;
        start = 0;
        end = M_PI;
        break;
    }
    double radius = 9;
    cairo_set_source_rgb(cr, 0.15, 0.55, 0.25);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, cx, cy, radius, start, end);
    cairo_stroke(cr);
    double ex = cx + radius * std::cos(end), ey = cy + radius * std::sin(end);
    double tx = -std::sin(end), ty = std::cos(end);
    double nx = std::cos(end), ny = std::sin(end);
    cairo_move_to(cr, ex + tx * 5, ey + ty * 5);
    cairo_line_to(cr, ex + nx * 4, ey + ny * 4);
    cairo_line_to(cr, ex - nx * 4, ey - ny * 4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

/* Binding edge: a translucent band along the side. */
void PaintBind(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    double band = 7;
    Box b = s;
    switch (spec.side) {
    case 'L':
        b.w = band;
        break;
    case 'R':
        b.x = s.x + s.w - band;
        b.w = band;
        break;
    case 'T':
        b.h = band;
        break;
    default:
        b.y = s.y + s.h - band;
        b.h = band;
        break;
    }
    cairo_set_source_rgba(cr, 0.95, 0.55, 0.10, 0.55);
    Rectangle(cr, b);
    cairo_fill(cr);
}

/* Punch holes along the binding side; without a hole count two open rings. */
void PaintPunch(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    int holes = spec.holes > 0 ? spec.holes : 2;
    double spread = Vertical(spec.side) ? 0.6 : 0.5;
    for (int i = 0; i < holes; i++) {
        double t = holes == 1 ? 0.5 : 0.5 - spread / 2 + spread * i / (holes - 1);
        double x, y;
        EdgePoint(s, spec.side, t, kEdgeInset, &x, &y);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
        if (spec.holes > 0) {
            cairo_set_source_rgb(cr, 0.30, 0.30, 0.30);
            cairo_fill(cr);
        } else {
            cairo_set_source_rgb(cr, 0.30, 0.30, 0.30);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
}

void StapleMark(cairo_t *cr, double x0, double y0, double x1, double y1)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.20, 0.22, 0.28);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0.78, 0.85);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

/* Staples: one across the upper left or right corner, or two along the binding side. */
void PaintStaple(cairo_t *cr, const LayerSpec &spec)
{
    Box s = SheetBox(spec.direction);
    if (spec.staples == 1) {
        double cx = spec.side == 'L' ? s.x + 9 : s.x + s.w - 9;
        double cy = s.y + 9;
        double d = 5;
        if (spec.side == 'L')
            StapleMark(cr, cx - d, cy + d, cx + d, cy - d);
        else
            StapleMark(cr, cx - d, cy - d, cx + d, cy + d);
        return;
    }
    for (double t : {0.3, 0.7}) {
        double x, y;
        EdgePoint(s, spec.side, t, kEdgeInset, &x, &y);
        if (Vertical(spec.side))
            StapleMark(cr, x, y - 6, x, y + 6);
        else
            StapleMark(cr, x - 6, y, x + 6, y);
    }
}

} /* namespace */

/*
 * PaintLayer() - draws the layer's marks onto the transparent canvas.
 */
void PaintLayer(cairo_t *cr, const LayerSpec &spec)
{
    switch (spec.kind) {
    case LayerKind::Background:
        PaintBackground(cr);
        break;
    case LayerKind::Base:
        PaintSheet(cr, SheetBox(spec.direction));
        break;
    case LayerKind::Booklet:
        PaintBooklet(cr, spec);
        break;
    case LayerKind::Print:
        PaintPrint(cr, spec);
        break;
    case LayerKind::Poster:
        PaintPoster(cr, spec);
        break;
    case LayerKind::BorderPages:
    case LayerKind::BorderGrid:
        PaintBorder(cr, spec);
        break;
    case LayerKind::Duplex:
        PaintDuplex(cr, spec);
        break;
    case LayerKind::Bind:
        PaintBind(cr, spec);
        break;
    case LayerKind::Punch:
        PaintPunch(cr, spec);
        break;
    case LayerKind::Staple:
        PaintStaple(cr, spec);
        break;
    }
}

} /* namespace pvgen */
