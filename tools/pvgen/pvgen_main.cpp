/*
 * pvgen_main.cpp - the command line of the generator.
 *
 *   pvgen OUTDIR    writes OUTDIR/Pict/pv_tif/... (layers), OUTDIR/Icons/pv/... (status icons)
 *                   and OUTDIR/Icons/Hint.icns and Warning.icns (the hint and warning signs)
 *   pvgen --list    prints the relative path of every file it would write, one a line
 *
 * OUTDIR is the driver folder (the one holding Plist/). Exit status 0 on success, 1 when a file
 * cannot be written, 2 for a wrong command line.
 */
#include "pvgen.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] = "usage: pvgen OUTDIR | pvgen --list\n"
                      "Writes the paper preview's layer pictures (Pict/pv_tif/), status icons\n"
                      "(Icons/pv/) and the hint and warning signs (Icons/Hint.icns, Icons/Warning.icns) below the driver folder OUTDIR.\n";

/* A cleared ARGB32 canvas; NULL when cairo cannot make one. */
cairo_surface_t *Canvas(int size)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

bool WriteLayer(const std::string &outdir, const pvgen::LayerSpec &spec)
{
    cairo_surface_t *surface = Canvas(pvgen::kLayerSize);
    if (surface == nullptr)
        return false;
    cairo_t *cr = cairo_create(surface);
    pvgen::PaintLayer(cr, spec);
    cairo_destroy(cr);
    bool ok = pvgen::WriteTIFF(outdir + "/" + pvgen::kLayerFolder + "/" + spec.path + ".tif", surface);
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteIcon(const std::string &outdir, const pvgen::IconSpec &spec)
{
    std::vector<cairo_surface_t *> pictures;
    bool ok = true;
    for (int size : {pvgen::kIconSmall, pvgen::kIconLarge}) {
        cairo_surface_t *surface = Canvas(size);
        if (surface == nullptr) {
            ok = false;
            break;
        }
        cairo_t *cr = cairo_create(surface);
        pvgen::PaintIcon(cr, spec, size);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        pictures.push_back(surface);
    }
    if (ok)
        ok = pvgen::WriteIcns(outdir + "/" + spec.folder + "/" + spec.path + ".icns", pictures);
    for (cairo_surface_t *surface : pictures)
        cairo_surface_destroy(surface);
    return ok;
}

} /* namespace */

int main(int argc, char **argv)
{
    if (argc != 2 || argv[1][0] == '\0' || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(kUsage, argc == 2 && argv[1][0] != '\0' ? stdout : stderr);
        return argc == 2 && argv[1][0] != '\0' ? 0 : 2;
    }
    if (strcmp(argv[1], "--list") == 0) {
        for (const pvgen::LayerSpec &spec : pvgen::LayerCatalogue())
            printf("%s/%s.tif\n", pvgen::kLayerFolder, spec.path.c_str());
        for (const pvgen::IconSpec &spec : pvgen::IconCatalogue())
            printf("%s/%s.icns\n", spec.folder.c_str(), spec.path.c_str());
        pvgen::ListPrintPositionPictures();
        for (const std::string &name : pvgen::VividryPictureNames())
            printf("%s\n", name.c_str());
        for (const pvgen::IconSpec &spec : pvgen::VividryIconCatalogue())
            printf("%s/%s.icns\n", spec.folder.c_str(), spec.path.c_str());
        return 0;
    }
    if (argv[1][0] == '-') {
        fputs(kUsage, stderr);
        return 2;
    }

    std::string outdir = argv[1];
    int failures = 0;
    for (const pvgen::LayerSpec &spec : pvgen::LayerCatalogue())
        if (!WriteLayer(outdir, spec))
            failures++;
    for (const pvgen::IconSpec &spec : pvgen::IconCatalogue())
        if (!WriteIcon(outdir, spec))
            failures++;
    failures += pvgen::WritePrintPositionPictures(outdir);
    failures += pvgen::WriteVividryPictures(outdir);
    for (const pvgen::IconSpec &spec : pvgen::VividryIconCatalogue())
        if (!WriteIcon(outdir, spec))
            failures++;
    if (failures > 0) {
        fprintf(stderr, "pvgen: %d files could not be written\n", failures);
        return 1;
    }
    return 0;
}
