/*
 * pvgen_position.cpp - the print-position pictures of the Finishing pane's print-position
 * dialog: one sheet per position (Pict/PrintPosition/Left.tif top, Center.tif centre, Right.tif
 * bottom) with the printed block where the position puts it, and the arrow icon beside the
 * choice (Icons/pv/PrintPosition/arrow_L.icns).
 */
#include "pvgen.h"

#include <cstdio>

namespace pvgen {

namespace {

/* The pictures: file name and where the block sits (0 top, 1 centre, 2 bottom). */
struct PositionPicture {
    const char *name;
    int place;
};

const PositionPicture kPositionPictures[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};

const char kPositionFolder[] = "Pict/PrintPosition";
const char kArrowIcon[] = "PrintPosition/arrow_L";

/* A portrait sheet with a text block (lines) at the place, on a transparent canvas. */
void PaintPosition(cairo_t *cr, int place)
{
    const double sheetX = 40, sheetY = 10, sheetW = 120, sheetH = 180;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, sheetX, sheetY, sheetW, sheetH);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    const double blockH = 60, margin = 14;
    double top = place == 0 ? sheetY + margin : place == 1 ? sheetY + (sheetH - blockH) / 2 : sheetY + sheetH - margin - blockH;
    cairo_set_source_rgb(cr, 0.85, 0.9, 1.0);
    cairo_rectangle(cr, sheetX + margin, top, sheetW - 2 * margin, blockH);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.35, 0.7);
    cairo_set_line_width(cr, 3);
    for (int line = 0; line < 5; line++) {
        double y = top + 8 + line * 11;
        double right = line == 4 ? sheetX + sheetW / 2 : sheetX + sheetW - margin - 6;
        cairo_move_to(cr, sheetX + margin + 6, y);
        cairo_line_to(cr, right, y);
    }
    cairo_stroke(cr);
}

cairo_surface_t *Canvas(int size)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} /* namespace */

/* Prints the relative paths of the print-position files, one a line. */
void ListPrintPositionPictures()
{
    for (const PositionPicture &picture : kPositionPictures)
        printf("%s/%s.tif\n", kPositionFolder, picture.name);
    printf("%s/%s.icns\n", kIconFolder, kArrowIcon);
}

/* Writes the print-position pictures and the arrow icon below outdir; the number of files
 * that could not be written. */
int WritePrintPositionPictures(const std::string &outdir)
{
    int failures = 0;
    for (const PositionPicture &picture : kPositionPictures) {
        cairo_surface_t *surface = Canvas(kLayerSize);
        if (surface == nullptr) {
            failures++;
            continue;
        }
        cairo_t *cr = cairo_create(surface);
        PaintPosition(cr, picture.place);
        cairo_destroy(cr);
        if (!WriteTIFF(outdir + "/" + kPositionFolder + "/" + picture.name + ".tif", surface))
            failures++;
        cairo_surface_destroy(surface);
    }
    IconSpec arrow;
    arrow.path = kArrowIcon;
    arrow.label = "Pos";
    arrow.red = 0.2;
    arrow.green = 0.45;
    arrow.blue = 0.75;
    std::vector<cairo_surface_t *> pictures;
    for (int size : {kIconSmall, kIconLarge}) {
        cairo_surface_t *surface = Canvas(size);
        if (surface == nullptr)
            continue;
        cairo_t *cr = cairo_create(surface);
        PaintIcon(cr, arrow, size);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        pictures.push_back(surface);
    }
    if (pictures.size() != 2 || !WriteIcns(outdir + "/" + arrow.folder + "/" + arrow.path + ".icns", pictures))
        failures++;
    for (cairo_surface_t *surface : pictures)
        cairo_surface_destroy(surface);
    return failures;
}

} /* namespace pvgen */
