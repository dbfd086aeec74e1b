/*
 * cg_image.cpp - colour spaces, data providers, images and image sources. Images keep their
 * pixels as a cairo ARGB32 (premultiplied) surface; pictures are decoded with libtiff (TIFF)
 * and cairo (PNG, and the PNG chunks of icon files).
 */
#include <CoreGraphics/CoreGraphics.h>
#include <CoreFoundation/CFRuntime.h>
#include "cg_internal.h"

#include <cairo.h>
#include <tiffio.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* Largest picture side that is decoded, so that a damaged header cannot ask for gigabytes. */
constexpr uint32_t kMaxPictureSide = 16384;

// The header comes first in each of these structs, so that a pointer to the object can also be
// used as a CFTypeRef.
struct ColorSpaceObject {
    PlatformCFHeader header;
    size_t components;
};

// A provider gets its bytes in one of three ways: caller memory with an optional release callback,
// a retained data object, or a vector it owns. In each case data points at the bytes. The creators
// set just the fields of their own case, so FinalizeProvider relies on the others starting out
// null.
struct ProviderObject {
    PlatformCFHeader header;
    void *info;
    const void *data;
    size_t size;
    CGDataProviderReleaseDataCallback release;
    CFDataRef cfData; /* retained when the provider is over a data object */
    std::vector<uint8_t> *owned; /* bytes read from a file */
};

// Owns one reference to the surface. The alphaInfo is what CGImageGetAlphaInfo reports and may
// differ from the surface, which is premultiplied ARGB32 whatever the input layout was.
struct ImageObject {
    PlatformCFHeader header;
    cairo_surface_t *surface;
    size_t width;
    size_t height;
    CGImageAlphaInfo alphaInfo;
};

// Owns the encoded bytes and, once SourceImage has run, a reference to the image. The decoded flag
// is separate from the image so that a failed decode, which leaves image null, is not tried again.
struct SourceObject {
    PlatformCFHeader header;
    std::vector<uint8_t> *bytes;
    bool decoded;
    CGImageRef image;
};

// A colour space holds nothing besides its own memory, so there is nothing to let go.
void FinalizeColorSpace(CFTypeRef)
{
}

void FinalizeProvider(CFTypeRef cf)
{
    ProviderObject *p = (ProviderObject *)cf;
    // The callback gets the same info, data and size that the creator was given, which lets the
    // caller free its memory once the last reference is gone.
    if (p->release)
        p->release(p->info, p->data, p->size);
    if (p->cfData)
        CFRelease(p->cfData);
    delete p->owned;
}

void FinalizeImage(CFTypeRef cf)
{
    ImageObject *i = (ImageObject *)cf;
    if (i->surface)
        cairo_surface_destroy(i->surface);
}

void FinalizeSource(CFTypeRef cf)
{
    SourceObject *s = (SourceObject *)cf;
    delete s->bytes;
    if (s->image)
        CGImageRelease(s->image);
}

const PlatformCFClass kColorSpaceClass = {"CGColorSpace", FinalizeColorSpace, NULL, NULL, NULL};
const PlatformCFClass kProviderClass = {"CGDataProvider", FinalizeProvider, NULL, NULL, NULL};
const PlatformCFClass kImageClass = {"CGImage", FinalizeImage, NULL, NULL, NULL};
const PlatformCFClass kSourceClass = {"CGImageSource", FinalizeSource, NULL, NULL, NULL};

// Registers the class on first use and keeps the identifier in the slot; 0 means not yet
// registered. Each class must be passed with its own slot, or objects of one type would pass Cast
// as another.
CFTypeID TypeOf(const PlatformCFClass *cls, CFTypeID *slot)
{
    if (*slot == 0)
        *slot = PlatformCFRegisterClass(cls);
    return *slot;
}

CFTypeID gColorSpaceType, gProviderType, gImageType, gSourceType;

// Gives null for a null reference or an object of another type. The public functions build on
// this: their getters then answer 0 or null, and retain and release do nothing.
template <typename T>
T *Cast(CFTypeRef cf, CFTypeID type)
{
    if (!cf || type == 0 || CFGetTypeID(cf) != type)
        return nullptr;
    return (T *)cf;
}

ColorSpaceObject *AsSpace(CGColorSpaceRef s)
{
    return Cast<ColorSpaceObject>(s, TypeOf(&kColorSpaceClass, &gColorSpaceType));
}

ProviderObject *AsProvider(CGDataProviderRef p)
{
    return Cast<ProviderObject>(p, TypeOf(&kProviderClass, &gProviderType));
}

ImageObject *AsImage(CGImageRef i)
{
    return Cast<ImageObject>(i, TypeOf(&kImageClass, &gImageType));
}

SourceObject *AsSource(CGImageSourceRef s)
{
    return Cast<SourceObject>(s, TypeOf(&kSourceClass, &gSourceType));
}

CGColorSpaceRef NewSpace(size_t components)
{
    ColorSpaceObject *s = (ColorSpaceObject *)PlatformCFCreateInstance(TypeOf(&kColorSpaceClass, &gColorSpaceType),
                                                                        sizeof(ColorSpaceObject));
    if (s)
        s->components = components;
    return (CGColorSpaceRef)s;
}

CGDataProviderRef NewProvider()
{
    return (CGDataProviderRef)PlatformCFCreateInstance(TypeOf(&kProviderClass, &gProviderType),
                                                       sizeof(ProviderObject));
}

// Appends the file's bytes to out. An empty file succeeds with no bytes; after a read error out
// may hold part of the file, so callers drop it when the result is false.
bool ReadFile(const char *path, std::vector<uint8_t> *out)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) /* a FIFO would block the open */
        return false;
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and before fclose makes the stream unusable.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool PathOfURL(CFURLRef url, char *path, size_t size)
{
    return url && CFURLGetFileSystemRepresentation(url, true, (UInt8 *)path, (CFIndex)size);
}

/* ---- decoders -------------------------------------------------------------------------- */

struct Memory {
    const uint8_t *data;
    size_t size;
    // The next byte to read. TiffSeek may put it past size, which TiffRead treats as the end of
    // the data.
    size_t pos;
};

// Delivers the whole length or fails, as cairo's callback has no way to report a short read.
cairo_status_t ReadMemory(void *closure, unsigned char *data, unsigned int length)
{
    Memory *m = (Memory *)closure;
    if (m->pos + length > m->size)
        return CAIRO_STATUS_READ_ERROR;
    memcpy(data, m->data + m->pos, length);
    m->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t *DecodePNG(const uint8_t *data, size_t size)
{
    Memory m = {data, size, 0};
    cairo_surface_t *s = cairo_image_surface_create_from_png_stream(ReadMemory, &m);
    // Cairo reports failure through a surface in an error state rather than a null pointer, and
    // that surface has to be destroyed too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo loads a PNG without alpha in another pixel format. Painting it onto a new surface
    // gives the ARGB32 layout that the rest of the code expects of an image.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        int w = cairo_image_surface_get_width(s);
        int h = cairo_image_surface_get_height(s);
        cairo_surface_t *argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t *cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = argb;
    }
    return s;
}

// Reads are cut at the end of the data: with size 100 and pos 90, a request for 20 bytes returns
// 10, and the next returns 0.
tsize_t TiffRead(thandle_t h, tdata_t buf, tsize_t size)
{
    Memory *m = (Memory *)h;
    size_t n = (size_t)size;
    if (m->pos >= m->size)
        return 0;
    if (n > m->size - m->pos)
        n = m->size - m->pos;
    memcpy(buf, m->data + m->pos, n);
    m->pos += n;
    return (tsize_t)n;
}

tsize_t TiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t TiffSeek(thandle_t h, toff_t off, int whence)
{
    Memory *m = (Memory *)h;
    // SEEK_SET falls to the last case, with base 0. The position is not limited to the data here;
    // TiffRead does that check.
    size_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    m->pos = base + (size_t)off;
    return (toff_t)m->pos;
}

int TiffClose(thandle_t)
{
    return 0;
}

toff_t TiffSize(thandle_t h)
{
    return (toff_t)((Memory *)h)->size;
}

// Returning 0 says that mapping is not available, so libtiff fetches the data through TiffRead and
// TiffSeek.
int TiffMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void TiffUnmap(thandle_t, tdata_t, toff_t)
{
}

// Without these handlers libtiff prints its messages for damaged files to standard error. They are
// set for the whole process, not for one picture.
void TiffSilence(const char *, const char *, va_list)
{
}

cairo_surface_t *DecodeTIFF(const uint8_t *data, size_t size)
{
    TIFFSetErrorHandler(TiffSilence);
    TIFFSetWarningHandler(TiffSilence);
    // The TIFF handle keeps a pointer to this local variable, so TIFFClose must run before the
    // function returns.
    Memory m = {data, size, 0};
    TIFF *tif = TIFFClientOpen("picture", "r", (thandle_t)&m, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                               TiffMap, TiffUnmap);
    if (!tif)
        return nullptr;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    cairo_surface_t *s = nullptr;
    // A missing tag leaves its side at 0, which is refused here. The limit is checked before the
    // raster is allocated: at the largest size, 16384 by 16384 pixels of 4 bytes, it takes 1 GiB.
    if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide) {
        std::vector<uint32_t> raster((size_t)w * h);
        // Top-left orientation puts the rows in cairo's order. The final 0 tells libtiff to carry
        // on after a read error, so a partly damaged picture can still give an image.
        if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)w, (int)h);
            cairo_surface_flush(s);
            unsigned char *dst = cairo_image_surface_get_data(s);
            int stride = cairo_image_surface_get_stride(s);
            for (uint32_t y = 0; y < h; ++y) {
                // The stride counts bytes and may include padding, while the raster rows follow
                // each other without gaps, so the two are indexed differently.
                uint32_t *row = (uint32_t *)(dst + (size_t)y * stride);
                for (uint32_t x = 0; x < w; ++x) {
                    uint32_t p = raster[(size_t)y * w + x];
                    // libtiff packs red in the lowest byte and cairo wants blue there: 0xFF302010
                    // becomes 0xFF102030. The colours are not multiplied here because libtiff
                    // already delivers them with alpha applied.
                    row[x] = (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
                }
            }
            // Cairo must be told about pixels written behind its back, just as the flush had to
            // come before the writes.
            cairo_surface_mark_dirty(s);
        }
    }
    TIFFClose(tif);
    return s;
}

uint32_t BigEndian32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

bool IsPNG(const uint8_t *data, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && memcmp(data, kSignature, 8) == 0;
}

/* The largest PNG chunk of an icon container. */
cairo_surface_t *DecodeIcns(const uint8_t *data, size_t size)
{
    // Bytes 4 to 7 give the container's length. Decode has checked that at least 8 bytes exist,
    // and a length beyond the real data is cut to it.
    size_t total = BigEndian32(data + 4);
    if (total > size)
        total = size;
    const uint8_t *best = nullptr;
    size_t bestSize = 0;
    for (size_t pos = 8; pos + 8 <= total;) {
        size_t length = BigEndian32(data + pos + 4);
        // A chunk's length includes its own 8-byte header. A smaller value would make the step
        // wrong, and 0 would loop forever; a chunk running past the end also stops the walk, but
        // the best one found so far is still used.
        if (length < 8 || pos + length > total)
            break;
        const uint8_t *chunk = data + pos + 8;
        size_t chunkSize = length - 8;
        // Size here means encoded bytes, not pixels. The first of two equally large chunks wins,
        // and chunks in other formats are passed over.
        if (IsPNG(chunk, chunkSize) && chunkSize > bestSize) {
            best = chunk;
            bestSize = chunkSize;
        }
        pos += length;
    }
    return best ? DecodePNG(best, bestSize) : nullptr;
}

cairo_surface_t *Decode(const uint8_t *data, size_t size)
{
    // The signature tests below and DecodeIcns read within the first 8 bytes, so shorter input is
    // refused first.
    if (size < 8)
        return nullptr;
    if (IsPNG(data, size))
        return DecodePNG(data, size);
    if (memcmp(data, "icns", 4) == 0)
        return DecodeIcns(data, size);
    // A TIFF starts with its byte order, II for little endian or MM for big endian, then the
    // 16-bit number 42, whose low byte is therefore at index 2 or 3.
    if ((data[0] == 'I' && data[1] == 'I' && data[2] == 42) || (data[0] == 'M' && data[1] == 'M' && data[3] == 42))
        return DecodeTIFF(data, size);
    return nullptr;
}

// Takes over the caller's reference to the surface, and destroys it if no object can be made. A
// null surface gives a null image, so a decoder's result can be passed straight in.
CGImageRef ImageFromSurface(cairo_surface_t *s, CGImageAlphaInfo alphaInfo)
{
    if (!s)
        return nullptr;
    ImageObject *i = (ImageObject *)PlatformCFCreateInstance(TypeOf(&kImageClass, &gImageType), sizeof(ImageObject));
    if (!i) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    i->surface = s;
    i->width = (size_t)cairo_image_surface_get_width(s);
    i->height = (size_t)cairo_image_surface_get_height(s);
    i->alphaInfo = alphaInfo;
    return (CGImageRef)i;
}

// Scales a colour by alpha / 255, where adding 127 rounds to the nearest value: 200 at alpha 128
// is (25600 + 127) / 255 = 100. Alpha 255 leaves the colour unchanged and alpha 0 gives 0.
uint8_t Premultiply(unsigned value, unsigned alpha)
{
    return (uint8_t)((value * alpha + 127) / 255);
}

} /* namespace */

cairo_surface_t *PlatformCGImageSurface(CGImageRef image)
{
    ImageObject *i = AsImage(image);
    return i ? i->surface : nullptr;
}

/* ---- colour spaces ----------------------------------------------------------------------- */

CFTypeID CGColorSpaceGetTypeID(void)
{
    return TypeOf(&kColorSpaceClass, &gColorSpaceType);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void)
{
    return NewSpace(3);
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray(void)
{
    return NewSpace(1);
}

size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space)
{
    ColorSpaceObject *s = AsSpace(space);
    return s ? s->components : 0;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space)
{
    // The argument is returned even when it is not a colour space; in that case no reference is
    // added.
    if (AsSpace(space))
        CFRetain(space);
    return space;
}

void CGColorSpaceRelease(CGColorSpaceRef space)
{
    if (AsSpace(space))
        CFRelease(space);
}

/* ---- data providers ---------------------------------------------------------------------- */

CFTypeID CGDataProviderGetTypeID(void)
{
    return TypeOf(&kProviderClass, &gProviderType);
}

// The bytes are not copied, so they must stay valid until the release callback runs. When creation
// fails the callback is not called and the memory remains the caller's concern. Null data is
// accepted with size 0.
CGDataProviderRef CGDataProviderCreateWithData(void *info, const void *data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData)
{
    if (!data && size > 0)
        return nullptr;
    ProviderObject *p = (ProviderObject *)NewProvider();
    if (!p)
        return nullptr;
    p->info = info;
    p->data = data;
    p->size = size;
    p->release = releaseData;
    return (CGDataProviderRef)p;
}

CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data)
{
    if (!data)
        return nullptr;
    ProviderObject *p = (ProviderObject *)NewProvider();
    if (!p)
        return nullptr;
    // The retain keeps the data object alive for as long as the provider points into its bytes.
    p->cfData = (CFDataRef)CFRetain(data);
    p->data = CFDataGetBytePtr(data);
    p->size = (size_t)CFDataGetLength(data);
    return (CGDataProviderRef)p;
}

CGDataProviderRef CGDataProviderCreateWithFilename(const char *filename)
{
    if (!filename)
        return nullptr;
    std::vector<uint8_t> *bytes = new std::vector<uint8_t>;
    if (!ReadFile(filename, bytes)) {
        delete bytes;
        return nullptr;
    }
    ProviderObject *p = (ProviderObject *)NewProvider();
    if (!p) {
        delete bytes;
        return nullptr;
    }
    // The provider now owns the vector. Its contents must not change size afterwards, because data
    // points into its storage.
    p->owned = bytes;
    p->data = bytes->data();
    p->size = bytes->size();
    return (CGDataProviderRef)p;
}

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url)
{
    char path[4096];
    if (!PathOfURL(url, path, sizeof path))
        return nullptr;
    return CGDataProviderCreateWithFilename(path);
}

CFDataRef CGDataProviderCopyData(CGDataProviderRef provider)
{
    ProviderObject *p = AsProvider(provider);
    if (!p)
        return nullptr;
    // The result is a copy, so it stays valid after the provider is gone.
    return CFDataCreate(kCFAllocatorDefault, (const UInt8 *)p->data, (CFIndex)p->size);
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider)
{
    if (AsProvider(provider))
        CFRetain(provider);
    return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider)
{
    if (AsProvider(provider))
        CFRelease(provider);
}

/* ---- images ------------------------------------------------------------------------------ */

CFTypeID CGImageGetTypeID(void)
{
    return TypeOf(&kImageClass, &gImageType);
}

// Converts the provider's pixels to premultiplied ARGB32 straight away, so the provider is not
// needed after the call. The layout follows from the bits per pixel and bitmapInfo; the colour
// space, decode array, interpolation flag and rendering intent have no effect.
CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef, CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                         const CGFloat *, Boolean, CGColorRenderingIntent)
{
    ProviderObject *p = AsProvider(provider);
    if (!p || width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        bitsPerComponent != 8)
        return nullptr;
    size_t bytesPerPixel = bitsPerPixel / 8;
    // Pixels must be 1 to 4 whole bytes, and a row must be long enough to hold width of them; any
    // extra bytes are skipped as padding.
    if (bitsPerPixel % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4 || bytesPerRow < width * bytesPerPixel)
        return nullptr;
    // The last row may lack its padding: 10 by 3 pixels of 4 bytes with 48 bytes per row need 48 *
    // 2 + 40 = 136 bytes, not 144.
    if (p->size < bytesPerRow * (height - 1) + width * bytesPerPixel)
        return nullptr;
    CGImageAlphaInfo alpha = (CGImageAlphaInfo)(bitmapInfo & kCGBitmapAlphaInfoMask);
    bool little = (bitmapInfo & kCGBitmapByteOrderMask) == kCGBitmapByteOrder32Little;

    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)width, (int)height);
    cairo_surface_flush(s);
    unsigned char *dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t *src = (const uint8_t *)p->data;
    for (size_t y = 0; y < height; ++y) {
        uint32_t *row = (uint32_t *)(dst + y * (size_t)stride);
        const uint8_t *in = src + y * bytesPerRow;
        for (size_t x = 0; x < width; ++x, in += bytesPerPixel) {
            unsigned r = 0, g = 0, b = 0, a = 255;
            bool premultiplied = true;
            if (bytesPerPixel == 4) {
                uint8_t q[4] = {in[0], in[1], in[2], in[3]};
                // Little-endian 32-bit order stores each pixel's bytes reversed, so B, G, R, A in
                // memory becomes A, R, G, B. After this the alpha position can be read the same
                // way for both orders.
                if (little) {
                    std::swap(q[0], q[3]);
                    std::swap(q[1], q[2]);
                }
                bool first = alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaFirst ||
                             alpha == kCGImageAlphaNoneSkipFirst;
                if (first) {
                    a = q[0], r = q[1], g = q[2], b = q[3];
                } else {
                    r = q[0], g = q[1], b = q[2], a = q[3];
                }
                // The fourth byte is filler in these layouts and may hold anything, so the pixel
                // is made opaque.
                if (alpha == kCGImageAlphaNoneSkipFirst || alpha == kCGImageAlphaNoneSkipLast ||
                    alpha == kCGImageAlphaNone)
                    a = 255;
                premultiplied = alpha != kCGImageAlphaFirst && alpha != kCGImageAlphaLast;
            } else if (bytesPerPixel == 3) {
                r = in[0], g = in[1], b = in[2];
            } else if (bytesPerPixel == 2) {
                // Two bytes are a gray level and an alpha. Alpha comes second unless bitmapInfo
                // puts it first, and the gray is multiplied below unless it is marked as
                // premultiplied.
                bool first = alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaFirst;
                r = g = b = first ? in[1] : in[0];
                a = first ? in[0] : in[1];
                premultiplied = alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaPremultipliedLast;
            } else if (alpha == kCGImageAlphaOnly) {
                // An alpha-only picture becomes black with the given coverage; black needs no
                // multiplying.
                a = in[0];
                r = g = b = 0;
            } else {
                r = g = b = in[0];
            }
            // Cairo expects no colour value above its alpha, so straight colours are scaled before
            // they are packed.
            if (!premultiplied) {
                r = Premultiply(r, a);
                g = Premultiply(g, a);
                b = Premultiply(b, a);
            }
            row[x] = ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return ImageFromSurface(s, alpha);
}

CGImageRef CGImageCreateWithPNGDataProvider(CGDataProviderRef source, const CGFloat *, Boolean, CGColorRenderingIntent)
{
    ProviderObject *p = AsProvider(source);
    // The signature is checked first, so data in another format never reaches cairo.
    if (!p || !IsPNG((const uint8_t *)p->data, p->size))
        return nullptr;
    return ImageFromSurface(DecodePNG((const uint8_t *)p->data, p->size), kCGImageAlphaPremultipliedFirst);
}

size_t CGImageGetWidth(CGImageRef image)
{
    ImageObject *i = AsImage(image);
    return i ? i->width : 0;
}

size_t CGImageGetHeight(CGImageRef image)
{
    ImageObject *i = AsImage(image);
    return i ? i->height : 0;
}

size_t CGImageGetBitsPerComponent(CGImageRef image)
{
    // This and the bits per pixel describe the converted surface, not the data the image was
    // created from.
    return AsImage(image) ? 8 : 0;
}

size_t CGImageGetBitsPerPixel(CGImageRef image)
{
    return AsImage(image) ? 32 : 0;
}

size_t CGImageGetBytesPerRow(CGImageRef image)
{
    ImageObject *i = AsImage(image);
    // Cairo's stride, which can differ from the bytesPerRow given to CGImageCreate.
    return i ? (size_t)cairo_image_surface_get_stride(i->surface) : 0;
}

CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image)
{
    ImageObject *i = AsImage(image);
    return i ? i->alphaInfo : CGImageAlphaInfo(kCGImageAlphaNone);
}

CGImageRef CGImageRetain(CGImageRef image)
{
    if (AsImage(image))
        CFRetain(image);
    return image;
}

void CGImageRelease(CGImageRef image)
{
    if (AsImage(image))
        CFRelease(image);
}

/* ---- image sources ----------------------------------------------------------------------- */

CFTypeID CGImageSourceGetTypeID(void)
{
    return TypeOf(&kSourceClass, &gSourceType);
}

// Takes ownership of the vector in every case, deleting it when no source can be created, so
// callers must not touch it afterwards.
static CGImageSourceRef NewSource(std::vector<uint8_t> *bytes)
{
    SourceObject *s =
        (SourceObject *)PlatformCFCreateInstance(TypeOf(&kSourceClass, &gSourceType), sizeof(SourceObject));
    if (!s) {
        delete bytes;
        return nullptr;
    }
    s->bytes = bytes;
    return (CGImageSourceRef)s;
}

// The file is read now but decoded at the first request for its image. An unreadable file gives
// null, while a readable one that is not a picture gives a source with a count of 0.
CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef)
{
    char path[4096];
    if (!PathOfURL(url, path, sizeof path))
        return nullptr;
    std::vector<uint8_t> *bytes = new std::vector<uint8_t>;
    if (!ReadFile(path, bytes)) {
        delete bytes;
        return nullptr;
    }
    return NewSource(bytes);
}

CGImageSourceRef CGImageSourceCreateWithData(CFDataRef data, CFDictionaryRef)
{
    if (!data)
        return nullptr;
    const UInt8 *p = CFDataGetBytePtr(data);
    // The bytes are copied, so later changes to the data object do not affect the source.
    return NewSource(new std::vector<uint8_t>(p, p + CFDataGetLength(data)));
}

/* Pictures decoded before, by their bytes: the same file read by every bundle of a print
 * dialog (or again at each open) is decoded once. At most kDecodedMaxEntries are kept; the
 * images live as long as the process. */
#define kDecodedMaxEntries 256

// The full bytes are kept beside the image because the table's key is just their hash, and
// different pictures can share a hash.
struct DecodedPicture {
    std::vector<uint8_t> bytes;
    CGImageRef image; /* retained */
};

static std::mutex gDecodedLock;
// Callers must hold gDecodedLock while they use the table. It is allocated once and not deleted,
// so no destructor releases images while the process exits.
static std::unordered_multimap<size_t, DecodedPicture> &DecodedPictures()
{
    static auto *table = new std::unordered_multimap<size_t, DecodedPicture>;
    return *table;
}

/* The image of the bytes: the one decoded before from the same bytes, else decoded now and
 * kept. Returns it retained for the caller, NULL when the bytes are not a picture. */
static CGImageRef CopyDecodedImage(const std::vector<uint8_t> &bytes)
{
    size_t key = std::hash<std::string_view>()(std::string_view((const char *)bytes.data(), bytes.size()));
    // The lock is held through the decoding as well, so two threads asking for the same bytes do
    // not both decode them; the second waits and finds the entry.
    std::lock_guard<std::mutex> lock(gDecodedLock);
    auto &table = DecodedPictures();
    auto range = table.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        // Equal hashes are not proof of equal pictures, so the bytes themselves decide.
        if (it->second.bytes == bytes)
            return CGImageRetain(it->second.image);
    }
    CGImageRef image = ImageFromSurface(Decode(bytes.data(), bytes.size()), kCGImageAlphaPremultipliedFirst);
    // Failures are not remembered here. Once the table holds 256 entries, new images are still
    // returned but not kept, and no older entry is dropped.
    if (image == nullptr || table.size() >= kDecodedMaxEntries)
        return image;
    // The table adds its own reference; the one from ImageFromSurface goes to the caller.
    table.emplace(key, DecodedPicture{bytes, CGImageRetain(image)});
    return image;
}

// Decodes on the first call and gives the same answer afterwards. The returned image is borrowed
// from the source, so a caller that passes it on must retain it.
static CGImageRef SourceImage(SourceObject *s)
{
    if (!s->decoded) {
        s->decoded = true;
        s->image = CopyDecodedImage(*s->bytes);
    }
    return s->image;
}

size_t CGImageSourceGetCount(CGImageSourceRef source)
{
    SourceObject *s = AsSource(source);
    // Asking for the count triggers the decoding, since only that shows whether the bytes are a
    // picture.
    return s && SourceImage(s) ? 1 : 0;
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef)
{
    SourceObject *s = AsSource(source);
    // A source holds a single image, so any index other than 0 gives null.
    if (!s || index != 0)
        return nullptr;
    CGImageRef image = SourceImage(s);
    return image ? CGImageRetain(image) : nullptr;
}

CGImageRef PlatformCGImageCreateFromFile(const char *path)
{
    if (!path)
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes))
        return nullptr;
    // This path bypasses the table of decoded pictures: each call reads and decodes the file again
    // and returns a new image that the caller must release.
    return ImageFromSurface(Decode(bytes.data(), bytes.size()), kCGImageAlphaPremultipliedFirst);
}
