// The four built bundles, loaded the way the printing system loads them: the plug-in loader
// reads each bundle's information dictionary, calls its exported factory for the
// print-dialog-extension type, and the interface query gives the extension whose Prologue
// names the pane. Each bundle has its own copy of the core.
#include <gtest/gtest.h>

#include <string>

#include "PDECore.h"
#include "ScratchRoot.h"

namespace {

// One row per built bundle: the folder to load, and the identity its Prologue must hand back. The
// expected values stand here as literals, so a changed creator code, kind or title in a bundle
// fails its row.
struct BundleCase {
    const char *folder;  // Name.plugin
    OSType creator;
    const char *kind;
    const char *title;
};

// A null string gives "", as does one that does not fit in 512 bytes or cannot be converted, so a
// missing kind or title shows up as a readable mismatch with the expected text.
std::string UTF8(CFStringRef string)
{
    char buffer[512] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
}

class BundleLoadTest : public ::testing::TestWithParam<BundleCase> {
protected:
    ScratchRoot scratch_;
};

TEST_P(BundleLoadTest, FactoryAndPrologueThroughThePlugInLoader)
{
    const BundleCase &c = GetParam();
    std::string path = std::string(PDE_BUNDLE_DIR) + "/" + c.folder;
    // The last argument marks the path as a directory, because a bundle is a folder rather than a
    // single file.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                           (CFIndex)path.size(), true);
    CFPlugInRef plugin = CFPlugInCreate(nullptr, url);
    CFRelease(url);
    ASSERT_NE(plugin, nullptr);

    CFUUIDRef type = CFUUIDCreateFromString(nullptr, CFSTR(kPDECorePlugInTypeIDString));
    CFArrayRef factories = CFPlugInFindFactoriesForPlugInTypeInPlugIn(type, plugin);
    ASSERT_NE(factories, nullptr);
    // The list must hold exactly one factory, which makes taking index 0 below unambiguous.
    ASSERT_EQ(CFArrayGetCount(factories), 1);
    // This is a borrowed reference that lives in the array, so factories is released only after
    // the last use of factory.
    CFUUIDRef factory = (CFUUIDRef)CFArrayGetValueAtIndex(factories, 0);

    // The instance is a pointer to a structure that begins with its function table pointer, hence
    // the double indirection in the calls below.
    IUnknownVTbl **unknown = (IUnknownVTbl **)CFPlugInInstanceCreate(nullptr, factory, type);
    ASSERT_NE(unknown, nullptr) << (PlatformLastPlugInError() ? PlatformLastPlugInError() : "");
    EXPECT_EQ(PlatformPlugInInstanceCount(factory), 1);

    CFUUIDRef interfaceID = CFUUIDCreateFromString(nullptr, CFSTR(kPDECoreInterfaceIDString));
    PlugInIntf *extension = nullptr;
    EXPECT_EQ((*unknown)->QueryInterface(unknown, CFUUIDGetUUIDBytes(interfaceID), (LPVOID *)&extension), S_OK);
    CFRelease(interfaceID);
    ASSERT_NE(extension, nullptr);

    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 maxH = 0, maxV = 0;
    EXPECT_EQ(extension->vtable->Prologue(&context, &creator, &kind, &title, &maxH, &maxV), noErr);
    EXPECT_EQ(creator, c.creator);
    EXPECT_EQ(UTF8(kind), c.kind);
    EXPECT_EQ(UTF8(title), c.title);
    // The context goes back through the same table that made it, while the extension is still
    // held.
    EXPECT_EQ(extension->vtable->Terminate(context, noErr), noErr);
    // The core linked into this test binary is not the bundle's: its table stays empty.
    EXPECT_EQ(PDECoreGetContextByIndex(0), nullptr);

    // Release takes the address of the pointer and clears it. The extension and the factory
    // instance have separate counts, so both must be released before the loader's instance count
    // returns to 0.
    extension->vtable->plugInHeader.Release(&extension);
    EXPECT_EQ(extension, nullptr);
    EXPECT_EQ((*unknown)->Release(unknown), 0u);
    EXPECT_EQ(PlatformPlugInInstanceCount(factory), 0);

    CFRelease(factories);
    CFRelease(type);
    // The plug-in goes last, because the functions called through both tables are code inside the
    // loaded bundle.
    CFRelease(plugin);
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleLoadTest,
                         ::testing::Values(BundleCase{"Output.plugin", 'QVOu', "Kestrova.print.pde.X7700.Output", "Output"},
                                           BundleCase{"Finishing.plugin", 'QVFn', "Kestrova.print.pde.X7700.Finishing", "Finishing"},
                                           BundleCase{"Vividry.plugin", 'QVIq', "Kestrova.print.pde.X7700.Vividry", "Vividry"},
                                           BundleCase{"Tray.plugin", 'QVTr', "Kestrova.print.pde.X7700.Tray", "Tray"}),
                         [](const ::testing::TestParamInfo<BundleCase> &info) {
                             // Test names may not contain a dot, so the suffix is cut off:
                             // "Output.plugin" becomes "Output".
                             std::string name = info.param.folder;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
