/*
 * pvgen_write.cpp - storing the pictures: a layer as an RGBA TIFF (LZW, premultiplied alpha as
 * cairo keeps it, rows top to bottom), an icon as an "icns" container holding one PNG per size.
 * A file is rewritten only when its bytes change, so that a rebuild leaves unchanged pictures
 * (and their times) alone.
 */
#include "pvgen.h"

#include <tiffio.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace pvgen {

namespace {

/* PNG chunk types of the icon container by picture size. */
const char *IconChunkType(int size)
{
    switch (size) {
    case 16:
        return "icp4";
    case 32:
        return "icp5";
    case 64:
        return "icp6";
    default:
        return "ic07";
    }
}

void PutBigEndian32(std::string &out, uint32_t value)
{
    out += (char)((value >> 24) & 0xFF);
    out += (char)((value >> 16) & 0xFF);
    out += (char)((value >> 8) & 0xFF);
    out += (char)(value & 0xFF);
}

cairo_status_t AppendToString(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SilentTIFF(const char *, const char *, va_list)
{
}

/* A growing memory file for libtiff's client interface. */
struct MemoryFile {
    std::string bytes;
    toff_t position = 0;
};

tmsize_t MemoryRead(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile *file = static_cast<MemoryFile *>(handle);
    if (size <= 0 || file->position >= file->bytes.size())
        return 0;
    size_t count = std::min((size_t)size, (size_t)(file->bytes.size() - file->position));
    memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return (tmsize_t)count;
}

tmsize_t MemoryWrite(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile *file = static_cast<MemoryFile *>(handle);
    if (size <= 0)
        return 0;
    size_t end = (size_t)file->position + (size_t)size;
    if (end > file->bytes.size())
        file->bytes.resize(end);
    memcpy(&file->bytes[(size_t)file->position], buffer, (size_t)size);
    file->position = end;
    return size;
}

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile *file = static_cast<MemoryFile *>(handle);
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = base + offset;
    return file->position;
}

int MemoryClose(thandle_t)
{
    return 0;
}

toff_t MemorySize(thandle_t handle)
{
    return static_cast<MemoryFile *>(handle)->bytes.size();
}

int MemoryMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void MemoryUnmap(thandle_t, void *, toff_t)
{
}

} /* namespace */

/*
 * WriteIfChanged() - writes bytes through a temporary file renamed over path, unless path
 * already holds exactly these bytes. Returns false when the file cannot be written.
 */
bool WriteIfChanged(const std::string &path, const std::string &bytes)
{
    std::error_code error;
    std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path(), error);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return true;
        }
    }
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        if (!out) {
            fprintf(stderr, "pvgen: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        fprintf(stderr, "pvgen: cannot rename %s: %s\n", temporary.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

/*
 * WriteTIFF() - the ARGB32 surface as a 4-sample RGBA TIFF with associated alpha.
 */
bool WriteTIFF(const std::string &path, cairo_surface_t *surface)
{
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *pixels = cairo_image_surface_get_data(surface);
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;

    TIFFSetWarningHandler(SilentTIFF);
    MemoryFile file;
    TIFF *tif = TIFFClientOpen("layer", "w", (thandle_t)&file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
                               MemorySize, MemoryMap, MemoryUnmap);
    if (tif == nullptr) {
        fprintf(stderr, "pvgen: cannot start the TIFF of %s\n", path.c_str());
        return false;
    }
    uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

    bool ok = true;
    std::vector<uint8_t> row((size_t)width * 4);
    for (int y = 0; y < height && ok; y++) {
        const uint32_t *source = reinterpret_cast<const uint32_t *>(pixels + (size_t)y * stride);
        for (int x = 0; x < width; x++) {
            uint32_t p = source[x];
            row[(size_t)x * 4 + 0] = (uint8_t)((p >> 16) & 0xFF);
            row[(size_t)x * 4 + 1] = (uint8_t)((p >> 8) & 0xFF);
            row[(size_t)x * 4 + 2] = (uint8_t)(p & 0xFF);
            row[(size_t)x * 4 + 3] = (uint8_t)((p >> 24) & 0xFF);
        }
        ok = TIFFWriteScanline(tif, row.data(), (uint32_t)y, 0) == 1;
    }
    TIFFClose(tif);
    if (!ok) {
        fprintf(stderr, "pvgen: cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteIfChanged(path, file.bytes);
}

/*
 * WriteIcns() - an "icns" container: the magic and total length, then per picture its chunk
 * type, chunk length (header included) and PNG bytes.
 */
bool WriteIcns(const std::string &path, const std::vector<cairo_surface_t *> &pictures)
{
    std::string chunks;
    for (cairo_surface_t *picture : pictures) {
        std::string png;
        if (cairo_surface_write_to_png_stream(picture, AppendToString, &png) != CAIRO_STATUS_SUCCESS) {
            fprintf(stderr, "pvgen: cannot encode %s\n", path.c_str());
            return false;
        }
        chunks += IconChunkType(cairo_image_surface_get_width(picture));
        PutBigEndian32(chunks, (uint32_t)(png.size() + 8));
        chunks += png;
    }
    std::string file = "icns";
    PutBigEndian32(file, (uint32_t)(chunks.size() + 8));
    file += chunks;
    return WriteIfChanged(path, file);
}

} /* namespace pvgen */
