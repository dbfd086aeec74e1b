/*
 * pvgen.h - the generator of the driver's preview pictures and status icons.
 *
 * The paper preview stacks transparent layer pictures (Pict/pv_tif/<folder>/<name>.tif) into
 * one sheet and shows small status icons (Icons/pv/<folder>/<name>.icns). The catalogue lists
 * every name the preview can ask for, with what its schematic drawing shows; the painters draw
 * one entry with cairo; the writers store a layer as an RGBA TIFF and an icon as an "icns"
 * container of PNG pictures.
 */
#ifndef PVGEN_H
#define PVGEN_H

#include <cairo.h>

#include <string>
#include <vector>

namespace pvgen {

/* Picture sizes in pixels: every layer shares one square canvas, icons come in two sizes. */
constexpr int kLayerSize = 200;
constexpr int kIconSmall = 32;
constexpr int kIconLarge = 64;

/* Where the kinds of files go below the output folder: layers, status icons, and the
 * driver's own icons (the constraint hint sign) directly in its Icons folder. */
inline const char *const kLayerFolder = "Pict/pv_tif";
inline const char *const kIconFolder = "Icons/pv";
inline const char *const kDriverIconFolder = "Icons";

enum class LayerKind { Background, Base, Booklet, Print, Poster, BorderPages, BorderGrid, Duplex, Bind, Punch, Staple };

/* One layer picture. direction 'H' lays the sheet sideways, 'V' upright. */
struct LayerSpec {
    std::string path; /* below kLayerFolder, without ".tif" */
    LayerKind kind = LayerKind::Background;
    char direction = 'V';
    std::string pages; /* "1up" .. "16up", "2upRR", "2up2R" */
    int grid = 0;      /* poster tiles per side */
    char side = 'L';   /* binding, booklet spine, punch or staple edge: L R T B */
    int holes = 0;     /* punch holes; 0 when the option does not say */
    int staples = 0;   /* 1 at a corner (side L or R), 2 along the side */
    int borderStyle = 1; /* 1 single line, 2 double line */
    bool mono = false;
};

/* What an icon shows: a status tile, or the hint sign (a round "i") of the constraint hints. */
enum class IconKind { Status, Hint, Warning };

/* One icon: a status icon is a coloured tile with a short label (off icons are greyed and
 * struck out); a hint icon is the hint sign in its colour. */
struct IconSpec {
    std::string path; /* below folder, without ".icns" */
    std::string folder = kIconFolder;
    IconKind kind = IconKind::Status;
    std::string label;
    double red = 0.3, green = 0.4, blue = 0.6;
    bool off = false;
};

/* The catalogue: every layer and icon name that the preview composes. */
std::vector<LayerSpec> LayerCatalogue();
std::vector<IconSpec> IconCatalogue();

/* Painters: draw one entry onto a cleared ARGB32 surface of the given size. */
void PaintLayer(cairo_t *cr, const LayerSpec &spec);
void PaintIcon(cairo_t *cr, const IconSpec &spec, int size);

/* Writers. Each writes the file only when its bytes differ from what is there, making its
 * folders first; false (with a message on stderr) when it cannot. */
bool WriteTIFF(const std::string &path, cairo_surface_t *surface);
bool WriteIcns(const std::string &path, const std::vector<cairo_surface_t *> &pictures);

/* The colour pane's detail pictures (Pict/Vividry/) and its profile icon: the relative paths
 * of the pictures, a writer that returns the number of files it could not write, and the
 * icons (written like the status icons). */
std::vector<std::string> VividryPictureNames();
int WriteVividryPictures(const std::string &outdir);
std::vector<IconSpec> VividryIconCatalogue();

/* Writes bytes to path unless the file already holds exactly them; false on failure. */
bool WriteIfChanged(const std::string &path, const std::string &bytes);

/* The print-position pictures and arrow icon of the Finishing pane (pvgen_position.cpp): the
 * list of their paths, and the writer (returns the number of failures). */
void ListPrintPositionPictures();
int WritePrintPositionPictures(const std::string &outdir);

} /* namespace pvgen */

#endif /* PVGEN_H */
