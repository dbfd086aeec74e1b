/*
 * pvgen_icons.cpp - the schematic drawings of the icons: a status icon is a rounded tile in the
 * slot's colour with a short label (an "off" icon greyed and struck through); the hint sign is
 * a round disc in its colour with a white "i" drawn as a dot over a stem.
 */
#include "pvgen.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pvgen {

namespace {

void RoundedTile(cairo_t *cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

/* The label's words, one per line. */
std::vector<std::string> Lines(const std::string &label)
{
    std::vector<std::string> lines;
    std::istringstream in(label);
    std::string word;
    while (in >> word)
        lines.push_back(word);
    if (lines.empty())
        lines.push_back("?");
    return lines;
}

/*
 * PaintHintSign() - the hint sign on a transparent size x size canvas: a disc with a darker
 * rim, a dot and a stem with a foot in white, drawn as shapes so no font is needed.
 */
void PaintHintSign(cairo_t *cr, const IconSpec &spec, int size)
{
    double s = size;
    cairo_arc(cr, s / 2, s / 2, s * 0.45, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, spec.red, spec.green, spec.blue);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, spec.red * 0.6, spec.green * 0.6, spec.blue * 0.6);
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, s / 2, s * 0.28, s * 0.075, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.43, s * 0.41, s * 0.14, s * 0.33);
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.36, s * 0.70, s * 0.28, s * 0.07);
    cairo_fill(cr);
}

/*
 * PaintWarningSign() - the warning sign on a transparent size x size canvas: a disc with a
 * darker rim and a white exclamation mark (a stem above a dot), drawn as shapes.
 */
void PaintWarningSign(cairo_t *cr, const IconSpec &spec, int size)
{
    double s = size;
    cairo_arc(cr, s / 2, s / 2, s * 0.45, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, spec.red, spec.green, spec.blue);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, spec.red * 0.6, spec.green * 0.6, spec.blue * 0.6);
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, s * 0.43, s * 0.22, s * 0.14, s * 0.38);
    cairo_fill(cr);
    cairo_arc(cr, s / 2, s * 0.73, s * 0.075, 0, 2 * M_PI);
    cairo_fill(cr);
}

} /* namespace */

/*
 * PaintIcon() - draws the icon on a transparent size x size canvas: the hint sign for a hint
 * icon, else the status tile.
 */
void PaintIcon(cairo_t *cr, const IconSpec &spec, int size)
{
    if (spec.kind == IconKind::Hint) {
        PaintHintSign(cr, spec, size);
        return;
    }
    if (spec.kind == IconKind::Warning) {
        PaintWarningSign(cr, spec, size);
        return;
    }
    double s = size;
    double r = spec.off ? 0.55 : spec.red;
    double g = spec.off ? 0.55 : spec.green;
    double b = spec.off ? 0.55 : spec.blue;

    RoundedTile(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.16);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, r * 0.6, g * 0.6, b * 0.6);
    cairo_set_line_width(cr, std::max(1.0, s / 32));
    cairo_stroke(cr);

    std::vector<std::string> lines = Lines(spec.label);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double fontSize = s * (lines.size() > 1 ? 0.26 : 0.32);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (size_t i = 0; i < lines.size(); i++) {
        cairo_set_font_size(cr, fontSize);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, lines[i].c_str(), &ext);
        /* shrink a long word to fit the tile */
        double room = s * 0.84;
        if (ext.x_advance > room) {
            cairo_set_font_size(cr, fontSize * room / ext.x_advance);
            cairo_text_extents(cr, lines[i].c_str(), &ext);
        }
        double lineHeight = fontSize * 1.15;
        double top = s / 2 - lineHeight * lines.size() / 2;
        double baseline = top + lineHeight * (i + 0.8);
        cairo_move_to(cr, s / 2 - ext.x_advance / 2, baseline);
        cairo_show_text(cr, lines[i].c_str());
    }

    if (spec.off) {
        cairo_set_source_rgb(cr, 0.85, 0.10, 0.10);
        cairo_set_line_width(cr, s * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, s * 0.18, s * 0.82);
        cairo_line_to(cr, s * 0.82, s * 0.18);
        cairo_stroke(cr);
    }
}

} /* namespace pvgen */
