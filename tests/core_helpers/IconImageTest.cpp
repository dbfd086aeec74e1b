/*
 * IconImageTest.cpp - icons of the driver's Icons folder and of the system in icon controls,
 * decoding and drawing picture files, and a control's drawing rectangle.
 */
#include "HelperFixture.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

/* Writes a size x size PNG filled with one colour. */
void WritePNG(const std::string &path, int size, CGFloat red, CGFloat green, CGFloat blue)
{
    // The part before the last slash is the folder, so callers can name a file in a folder that
    // does not exist yet.
    ScratchRoot::MakeFolders(path.substr(0, path.rfind('/')));
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // With null data the context allocates its own pixels, at four bytes each: a size of 16 gives
    // rows of 64 bytes.
    CGContextRef context = CGBitmapContextCreate(nullptr, (size_t)size, (size_t)size, 8, (size_t)size * 4, space,
                                                 kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    // The context keeps its own reference to the colour space, so this one can go before any
    // drawing.
    CGColorSpaceRelease(space);
    // ASSERT leaves only this helper; the calling test goes on and fails later at whatever needs
    // the file.
    ASSERT_NE(context, nullptr);
    CGContextSetRGBFillColor(context, red, green, blue, 1.0);
    CGContextFillRect(context, CGRectMake(0, 0, size, size));
    ASSERT_EQ(PlatformCGContextWritePNG(context, path.c_str()), noErr);
    CGContextRelease(context);
}

// The last argument says the path is not a folder. The file need not exist, which the tests with
// missing files depend on, and the caller releases the URL.
CFURLRef FileURL(const std::string &path)
{
    return CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(), (CFIndex)path.size(), false);
}

class Icons : public HelperFixture {
protected:
    void SetUp() override
    {
        HelperFixture::SetUp();
        context_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        ASSERT_NE(context_, nullptr);
        // The icon calls are given a session and not the context, so the context has to carry the
        // same session value that the tests pass.
        context_->session = session();
        Rect bounds = MakeRect(10, 10, 42, 42);
        ASSERT_EQ(CreateIconControl(window_, &bounds, nullptr, true, &icon_), noErr);
        // The control starts hidden, so a visible control afterwards proves that the icon call
        // showed it.
        HideControl(icon_);
    }
    void TearDown() override
    {
        // The context goes first, while the window and the bundle that the base class tears down
        // still exist.
        PDECoreReleaseContext(context_);
        HelperFixture::TearDown();
    }

    // The address of a member serves as the session: it is not null and stays the same for the
    // whole test, but nothing may use it as a real print session.
    PMPrintSession session() { return (PMPrintSession)&tag_; }
    std::string iconFolder() const { return scratch_.root() + "/Library/Printers/Orvane/X7700/Icons"; }

    // The struct is zeroed first, so a failed read shows up as no content and not as leftover
    // bytes.
    ControlButtonContentInfo Content()
    {
        ControlButtonContentInfo content = {};
        GetControlData(icon_, 0, kControlIconContentTag, sizeof content, &content, nullptr);
        return content;
    }

    CorePluginVTable vtable_ = {};
    PDECoreContext *context_ = nullptr;
    int tag_ = 0;
    ControlRef icon_ = nullptr;
};

TEST_F(Icons, IconFromTheIconsFolderStaysOnlyInTheControl)
{
    WritePNG(iconFolder() + "/Caution.png", 16, 1, 0.8, 0);
    const OSType type = 'cAut';

    EXPECT_EQ(PDECoreSetIconArgument(CFSTR("Caution.png"), icon_, type, session()), noErr);
    ControlButtonContentInfo content = Content();
    ASSERT_EQ(content.contentType, kControlContentIconRef);
    EXPECT_EQ(std::string(PlatformIconRefGetPath(content.u.iconRef)), iconFolder() + "/Caution.png");
    EXPECT_EQ(PlatformIconRefGetType(content.u.iconRef), type);
    // Counting the owners shows that no reference from the registration is left over, which would
    // keep the icon alive after the control is gone.
    UInt16 owners = 0;
    EXPECT_EQ(GetIconRefOwners(content.u.iconRef, &owners), noErr);
    EXPECT_EQ(owners, 1) << "only the control holds the icon";
    IconRef registered = nullptr;
    EXPECT_EQ(GetIconRef(kOnSystemDisk, 'QVOu', type, &registered), noSuchIconErr)
        << "registered under the Output bundle's creator only while it was set";
    EXPECT_TRUE(IsControlVisible(icon_));
}

TEST_F(Icons, MissingIconFailsButShowsTheControl)
{
    EXPECT_EQ(PDECoreSetIconArgument(CFSTR("Missing.png"), icon_, 'cAut', session()), kPDECoreIconFailure);
    EXPECT_TRUE(IsControlVisible(icon_));
    EXPECT_EQ(Content().contentType, kControlNoContent);
    // Hidden again, because the first failing call has shown the control and the check after the
    // second would otherwise pass by itself.
    HideControl(icon_);
    EXPECT_EQ(PDECoreSetIconArgument(nullptr, icon_, 'cAut', session()), kPDECoreIconFailure);
    EXPECT_TRUE(IsControlVisible(icon_));
    // Without a control there is nothing to show, but the result is the same icon failure and not
    // paramErr as for a system icon.
    EXPECT_EQ(PDECoreSetIconArgument(CFSTR("Missing.png"), nullptr, 'cAut', session()), kPDECoreIconFailure);
}

TEST_F(Icons, SystemIcon)
{
    EXPECT_EQ(PDECoreSetIconSystemArgument(icon_, kAlertCautionIcon), noErr);
    ControlButtonContentInfo content = Content();
    ASSERT_EQ(content.contentType, kControlContentIconRef);
    EXPECT_EQ(PlatformIconRefGetType(content.u.iconRef), (OSType)kAlertCautionIcon);
    EXPECT_TRUE(IsControlVisible(icon_));
    EXPECT_EQ(PDECoreSetIconSystemArgument(nullptr, kAlertCautionIcon), paramErr);
}

TEST_F(Icons, RegisteringNeedsAnExistingFile)
{
    // A value that is not null going in makes the null check below prove that the failing call
    // cleared the out parameter.
    IconRef icon = (IconRef)1;
    CFURLRef missing = FileURL(iconFolder() + "/Missing.png");
    EXPECT_EQ(MyRegisterIconRefFromURL('QVOu', 'tEst', missing, &icon), paramErr);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(MyRegisterIconRefFromURL('QVOu', 'tEst', nullptr, &icon), paramErr);
    EXPECT_EQ(MyRegisterIconRefFromURL('QVOu', 'tEst', missing, nullptr), paramErr);
    CFRelease(missing);

    WritePNG(iconFolder() + "/Here.png", 4, 0, 0, 1);
    CFURLRef here = FileURL(iconFolder() + "/Here.png");
    ASSERT_EQ(MyRegisterIconRefFromURL('QVOu', 'tEst', here, &icon), noErr);
    IconRef found = nullptr;
    EXPECT_EQ(GetIconRef(kOnSystemDisk, 'QVOu', 'tEst', &found), noErr);
    // GetIconRef adds a reference of its own. It is given back here so that the unregistering call
    // is left to drop the last one; otherwise the icon would still be valid below.
    ReleaseIconRef(found);
    EXPECT_EQ(MyUnregisterIconRef('QVOu', 'tEst', icon), noErr);
    EXPECT_FALSE(IsValidIconRef(icon)) << "both references are given back";
    CFRelease(here);
}

TEST_F(HelperFixture, PictureDecodesAndDrawsScaled)
{
    std::string png = scratch_.root() + "/Pict/red.png";
    WritePNG(png, 4, 1, 0, 0);
    CFURLRef url = FileURL(png);
    CGImageRef image = MyCreateImageFromURL(url);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 4u);
    CGImageRelease(image);

    // 8 by 8 pixels of four bytes make rows of 32. All start at 0, so a pixel that is still 0 was
    // not drawn on.
    std::vector<UInt32> pixels(8 * 8, 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(pixels.data(), 8, 8, 8, 32, space,
                                                 kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGColorSpaceRelease(space);
    ASSERT_NE(context, nullptr);

    CFURLRef missing = FileURL(scratch_.root() + "/Pict/none.png");
    // A missing file counts as success without drawing. It has to be tried before the good
    // picture, while the pixels are still untouched; index 4 * 8 + 4 = 36 is near the middle.
    EXPECT_EQ(MyDrawImageFileToContext(context, CGRectMake(0, 0, 8, 8), missing), noErr);
    EXPECT_EQ(pixels[4 * 8 + 4], 0u) << "nothing drawn for a missing file";
    EXPECT_EQ(MyDrawImageFileToContext(context, CGRectMake(0, 0, 8, 8), url), noErr);
    // With alpha first in a little-endian 32-bit word a pixel reads as alpha, red, green, blue, so
    // opaque red is FF FF 00 00. Indexes 0 and 63 are opposite corners, which the 4 by 4 picture
    // only covers when it is scaled up.
    EXPECT_EQ(pixels[0], 0xFFFF0000u) << "scaled over the whole rectangle";
    EXPECT_EQ(pixels[7 * 8 + 7], 0xFFFF0000u);
    CGContextRelease(context);

    std::string notPicture = scratch_.root() + "/Pict/notes.png";
    // The name ends in .png but the content is text, so the failure must come from decoding and
    // not from a missing file.
    ScratchRoot::WriteFile(notPicture, "not a picture");
    CFURLRef bad = FileURL(notPicture);
    EXPECT_EQ(MyCreateImageFromURL(bad), nullptr);
    EXPECT_EQ(MyCreateImageFromURL(missing), nullptr);
    EXPECT_EQ(MyCreateImageFromURL(nullptr), nullptr);
    CFRelease(bad);
    CFRelease(missing);
    CFRelease(url);
}

TEST_F(HelperFixture, ControlRectangleCountsFromThePortBottom)
{
    Rect bounds = MakeRect(10, 20, 40, 120);
    ControlRef control = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window_, &bounds, 0, &control), noErr);
    // Starting from a rectangle that is not zero shows that the call with a null window writes
    // CGRectZero and does not leave the old value.
    CGRect rect = CGRectMake(1, 1, 1, 1);
    // QuickDraw counts down from the top and CGRect up from the bottom: y is 300 - 40 = 260, with
    // width 120 - 20 = 100 and height 40 - 10 = 30.
    MyGetControlCGRect(&rect, window_, control); // the port is 300 high
    EXPECT_TRUE(CGRectEqualToRect(rect, CGRectMake(20, 260, 100, 30)));
    MyGetControlCGRect(&rect, nullptr, control);
    EXPECT_TRUE(CGRectEqualToRect(rect, CGRectZero));
    // There is no result to check; the call only has to return.
    MyGetControlCGRect(nullptr, window_, control);
}

TEST(Image, ProviderReleaseFreesTheBuffer)
{
    void *buffer = malloc(64);
    memset(buffer, 0, 64);
    // The provider takes over the buffer and passes it to the callback when its last reference
    // goes, so the test must not free it itself.
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, buffer, 64, MyProviderReleaseBuffer);
    ASSERT_NE(provider, nullptr);
    CGDataProviderRelease(provider); // the leak checker of the sanitizer build sees the free
}

} // namespace
