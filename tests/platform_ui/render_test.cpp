/* Drawing: windows written as PNG files, control draw events with a window context,
 * pictures decoded and drawn by the drawing stand-in, and the text metric. */
#include "ui_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The tests draw a dialog or a small picture, write it to a scratch file, decode that file again
// and compare its size or single pixels, so writing and reading check each other. A handler
// installed on a control paints it red and counts its calls in a log passed as user data. The
// metric tests draw nothing: they measure strings against fixed sizes.
std::string TempPath(const char *name)
{
    // An unset or empty TMPDIR falls back to /tmp. The process id keeps simultaneous runs apart:
    // process 42 gets /tmp/platform_ui_42_draw.png for "draw.png".
    const char *dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/platform_ui_" + std::to_string(getpid()) + "_" + name;
}

bool WriteFile(const std::string &path, const std::vector<unsigned char> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may fail to reach the disk until then.
    return fclose(f) == 0 && ok;
}

/* The pixel at (x, y) from the top of a 32-bit little-endian ARGB bitmap. */
uint32_t Pixel(const std::vector<uint32_t> &pixels, size_t width, size_t x, size_t y)
{
    return pixels[y * width + x];
}

struct DrawLog {
    int draws = 0;
    CGRect rect = CGRectZero;
};

OSStatus DrawRed(EventHandlerCallRef, EventRef event, void *data)
{
    DrawLog *log = static_cast<DrawLog *>(data);
    ControlRef c = nullptr;
    CGContextRef context = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof c, nullptr, &c);
    GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr, &context);
    Rect bounds, port;
    GetControlBounds(c, &bounds);
    // Control bounds count down from the top, so y is flipped with the port's height: in a port
    // 240 high, a control from 150 to 200 gets y = 240 - 200 = 40 and height 50.
    GetWindowPortBounds(GetControlOwner(c), &port);
    /* The window context has its origin at the bottom left of the port. */
    log->rect = CGRectMake(bounds.left, port.bottom - bounds.bottom, bounds.right - bounds.left,
                           bounds.bottom - bounds.top);
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, log->rect);
    ++log->draws;
    // Reporting the event as not handled lets it go on to the handlers installed earlier, so the
    // red fill does not end the drawing of the control.
    return eventNotHandledErr;
}

/* A 2x2 8-bit grey TIFF: black, white / white, black. */
std::vector<unsigned char> TinyTIFF()
{
    std::vector<unsigned char> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) {
        t.push_back(v & 0xFF);
        t.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](unsigned v) {
        for (int i = 0; i < 4; ++i)
            t.push_back((v >> (8 * i)) & 0xFF);
    };
    struct Entry {
        unsigned tag, type, value;
    } entries[] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                   {273, 4, 0}, {277, 3, 1}, {278, 3, 2}, {279, 4, 4}};
    const unsigned count = sizeof entries / sizeof entries[0];
    // The pixels follow the 8-byte header, the 2-byte entry count, nine entries of 12 bytes and
    // the 4-byte link to a next directory: 8 + 2 + 108 + 4 = 122. A new entry moves this offset by
    // itself.
    const unsigned dataOffset = 8 + 2 + count * 12 + 4;
    u16(count);
    for (const Entry &e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(1);
        unsigned v = e.tag == 273 ? dataOffset : e.value;
        // A 16-bit value fills the first half of the 4-byte value field and zeros fill the rest,
        // which keeps the entry at the 12 bytes that dataOffset counts on.
        if (e.type == 3) {
            u16(v);
            u16(0);
        } else {
            u32(v);
        }
    }
    u32(0);
    unsigned char pixels[] = {0, 255, 255, 0};
    t.insert(t.end(), pixels, pixels + 4);
    return t;
}

} /* namespace */

TEST_F(UITest, WindowIsWrittenAsAPNGOfItsContentSize)
{
    ShowWindow(window);
    ShowControl(Find(16));
    SetKeyboardFocus(window, Find(12), kControlEditTextPart);
    SetControl32BitValue(Find(14), 1);
    std::string path = TempPath("window.png");
    ASSERT_EQ(noErr, PlatformWindowWritePNG(window, path.c_str()));
    CGImageRef image = PlatformCGImageCreateFromFile(path.c_str());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(400u, CGImageGetWidth(image));
    EXPECT_EQ(240u, CGImageGetHeight(image));
    CGImageRelease(image);
    unlink(path.c_str());
    EXPECT_EQ(ioErr, PlatformWindowWritePNG(window, "/nonexistent-folder/x.png"));
}

TEST_F(UITest, DrawHandlersDrawIntoTheWindowContext)
{
    ShowWindow(window);
    ControlRef pane = Find(16);
    ShowControl(pane);
    DrawLog log;
    const EventTypeSpec draw = {kEventClassControl, kEventControlDraw};
    ASSERT_EQ(noErr, InstallControlEventHandler(pane, DrawRed, 1, &draw, &log, nullptr));
    Draw1Control(pane);
    EXPECT_EQ(1, log.draws);
    PlatformControlInfo info;
    PlatformGetControlInfo(pane, &info);
    EXPECT_EQ(1u, info.drawCount);

    std::string path = TempPath("draw.png");
    // Writing the PNG draws the controls afresh instead of reusing the earlier result, so the
    // handler runs a second time and the log goes from 1 to 2.
    ASSERT_EQ(noErr, PlatformWindowWritePNG(window, path.c_str()));
    EXPECT_EQ(2, log.draws);
    CGImageRef image = PlatformCGImageCreateFromFile(path.c_str());
    unlink(path.c_str());
    ASSERT_NE(nullptr, image);
    /* Read the pixels back through a bitmap context and look at the middle of the pane. */
    size_t w = CGImageGetWidth(image), h = CGImageGetHeight(image);
    std::vector<uint32_t> pixels(w * h);
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    // With alpha first and host byte order, a pixel read as uint32_t is 0xAARRGGBB on any host.
    // Rows of w * 4 bytes have no padding, which Pixel needs to index by width.
    CGContextRef bitmap = CGBitmapContextCreate(pixels.data(), w, h, 8, w * 4, rgb,
                                                kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host);
    ASSERT_NE(nullptr, bitmap);
    CGContextDrawImage(bitmap, CGRectMake(0, 0, w, h), image);
    CGContextFlush(bitmap);
    Rect b;
    GetControlBounds(pane, &b);
    // Opaque red is expected 40 pixels right of and 20 below the centre, so the pane must reach at
    // least that far.
    EXPECT_EQ(0xFFFF0000u, Pixel(pixels, w, (b.left + b.right) / 2 + 40, (b.top + b.bottom) / 2 + 20));
    CGContextRelease(bitmap);
    CGColorSpaceRelease(rgb);
    CGImageRelease(image);
}

TEST(Pictures, TIFFAndPNGDecodeUpright)
{
    std::string tiff = TempPath("tiny.tif");
    ASSERT_TRUE(WriteFile(tiff, TinyTIFF()));
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8 *>(tiff.c_str()),
                                                           static_cast<CFIndex>(tiff.size()), false);
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(1u, CGImageSourceGetCount(source));
    CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(2u, CGImageGetWidth(image));

    /* Scaled into a 4x4 bitmap the top left quarter stays black and the top right white. */
    std::vector<uint32_t> pixels(16);
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    CGContextRef bitmap = CGBitmapContextCreate(pixels.data(), 4, 4, 8, 16, rgb,
                                                kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host);
    // Without interpolation each source pixel becomes a solid 2x2 block, so exact colours can be
    // compared.
    CGContextSetInterpolationQuality(bitmap, kCGInterpolationNone);
    CGContextDrawImage(bitmap, CGRectMake(0, 0, 4, 4), image);
    CGContextFlush(bitmap);
    // The corners tell the orientation: the source rows are black, white and white, black. Drawn
    // upside down, (0, 0) would be white and (3, 0) black.
    EXPECT_EQ(0xFF000000u, Pixel(pixels, 4, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(pixels, 4, 3, 0));
    EXPECT_EQ(0xFF000000u, Pixel(pixels, 4, 3, 3));

    /* The bitmap written as PNG reads back with its size. */
    std::string png = TempPath("tiny.png");
    ASSERT_EQ(noErr, PlatformCGContextWritePNG(bitmap, png.c_str()));
    CGImageRef back = PlatformCGImageCreateFromFile(png.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(4u, CGImageGetHeight(back));
    CGImageRelease(back);

    CGContextRelease(bitmap);
    CGColorSpaceRelease(rgb);
    CGImageRelease(image);
    CFRelease(source);
    CFRelease(url);
    unlink(tiff.c_str());
    unlink(png.c_str());
    EXPECT_EQ(nullptr, PlatformCGImageCreateFromFile(tiff.c_str()));
}

TEST(Pictures, NonPicturesDoNotDecode)
{
    std::string path = TempPath("not-a-picture.tif");
    // The start matches the header of TinyTIFF, but the directory offset is 0x7FFFFFFF in a file
    // of 11 bytes, so the decoder has to notice that it points past the end.
    ASSERT_TRUE(WriteFile(path, {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}));
    EXPECT_EQ(nullptr, PlatformCGImageCreateFromFile(path.c_str()));
    unlink(path.c_str());
}

// The small font counts 7 pixels a character, so "abc" is 21 wide; the system font counts 8,
// giving 24. An ideograph takes 14 and a combining accent nothing. Empty text has no width but
// keeps the height of one line.
TEST(TextMetric, WidthsPerFontAndWideCharacters)
{
    struct Case {
        const char *text;
        ThemeFontID font;
        short width;
        short height;
    } cases[] = {
        {"abc", kThemeSmallSystemFont, 21, 14},
        {"abc", kThemeSystemFont, 24, 16},
        {"\xE6\x97\xA5\xE6\x9C\xAC", kThemeSmallSystemFont, 28, 14}, /* two ideographs count double */
        {"e\xCC\x81", kThemeSmallSystemFont, 7, 14},                 /* e with a combining accent */
        {"", kThemeMiniSystemFont, 0, 12},
    };
    for (const Case &c : cases) {
        CFStringRef s = CFStringCreateWithCString(nullptr, c.text, kCFStringEncodingUTF8);
        Point size = {0, 0};
        ASSERT_EQ(noErr, GetThemeTextDimensions(s, c.font, kThemeStateActive, false, &size, nullptr));
        EXPECT_EQ(c.width, size.h) << c.text;
        EXPECT_EQ(c.height, size.v) << c.text;
        CFRelease(s);
    }
    /* Wrapped to 40 pixels, "aaa bbb ccc" in the small font is three lines. */
    Point wrapped = {0, 40};
    // The h field, second in a Point, carries the wrapping width in, and v brings the height back.
    // "aaa bbb" needs 7 * 7 = 49 pixels, more than 40, so each word gets its own line: 3 * 14 =
    // 42.
    GetThemeTextDimensions(CFSTR("aaa bbb ccc"), kThemeSmallSystemFont, kThemeStateActive, true, &wrapped, nullptr);
    EXPECT_EQ(42, wrapped.v);
}

TEST_F(UITest, BestRectOfAStaticTextGrowsWithItsText)
{
    ControlRef label = Find(11); /* small font, 80 pixels wide, 16 high */
    Rect best;
    SInt16 baseline;
    GetBestControlRect(label, &best, &baseline);
    EXPECT_EQ(14, best.bottom - best.top);
    CFStringRef longer = CFSTR("A much longer label text");
    // The data is the string reference itself, so its address and size are passed. At 7 pixels a
    // character the 24 characters need 168 pixels, which cannot fit on one line of 80.
    SetControlData(label, 0, kControlStaticTextCFStringTag, sizeof longer, &longer);
    GetBestControlRect(label, &best, &baseline);
    EXPECT_GT(best.bottom, 48);
}
