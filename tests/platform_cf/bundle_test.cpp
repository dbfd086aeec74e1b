/*
 * bundle_test.cpp - bundles (one object per folder, lookup by identifier, resources, localized
 * strings tables) and the plug-in loader with a tiny plug-in built for the tests.
 */
#include "cf_test_util.h"

#include <gtest/gtest.h>

namespace {

const std::string kFixtures = std::string(PDE_TEST_SOURCE_DIR) + "/platform_cf/fixtures";

// Returns a URL that the caller owns, so callers wrap it in a CFRef. The last argument marks the
// path as a folder without looking at the disk, which lets tests name folders that do not exist.
CFURLRef FolderURL(const std::string &path)
{
    CFRef s(MakeString(path));
    return CFURLCreateWithFileSystemPath(nullptr, s.str(), kCFURLPOSIXPathStyle, true);
}

// Each call gives the caller a reference to release, even when the bundle object already exists.
CFBundleRef SampleBundle()
{
    CFRef url(FolderURL(kFixtures + "/Sample.bundle"));
    return CFBundleCreate(nullptr, url.url());
}

// The bundle, value and table may each be null; a null table means "Localizable". The copied
// string is released on return, after its text has been taken.
std::string Localized(CFBundleRef b, const char *key, CFStringRef value, CFStringRef table)
{
    CFRef k(MakeString(key));
    CFRef s(CFBundleCopyLocalizedString(b, k.str(), value, table));
    return U8(s.str());
}

std::string ResourcePath(CFBundleRef b, CFStringRef name, CFStringRef type, CFStringRef sub)
{
    CFRef url(CFBundleCopyResourceURL(b, name, type, sub));
    if (url.get() == nullptr)
        return "<none>";
    CFRef path(CFURLCopyFileSystemPath(url.url(), kCFURLPOSIXPathStyle));
    std::string p = U8(path.str());
    return p.substr(p.find("/Resources/") + 11);
}

} // namespace

TEST(CFBundle, OneObjectPerFolderFoundByIdentifier)
{
    // The lookup knows only bundles that are alive, so it finds nothing before the first create
    // and nothing again after the block below releases its references.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("test.pde.sample")), nullptr);
    {
        CFRef a(SampleBundle());
        ASSERT_NE(a.get(), nullptr);
        /* The same folder spelled differently is the same bundle. */
        CFRef other(FolderURL(kFixtures + "/../fixtures/Sample.bundle/"));
        CFRef b(CFBundleCreate(nullptr, other.url()));
        EXPECT_EQ(a.get(), b.get());
        // One reference each for a and b: the second create retained the existing object. The
        // lookup on the next line returns a borrowed pointer, so it is not put in a CFRef.
        EXPECT_EQ(CFGetRetainCount(a.get()), 2);
        EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("test.pde.sample")), a.get());
        EXPECT_EQ(U8(CFBundleGetIdentifier((CFBundleRef)a.get())), "test.pde.sample");
        EXPECT_EQ(U8((CFStringRef)CFBundleGetValueForInfoDictionaryKey((CFBundleRef)a.get(), CFSTR("CFBundleName"))),
                  "Sample");
        CFRef res(CFBundleCopyResourcesDirectoryURL((CFBundleRef)a.get()));
        EXPECT_NE(U8(CFURLGetString(res.url())).find("/Sample.bundle/Contents/Resources/"), std::string::npos);
        // The sample has no executable, which gives a null URL and a failed load but does not stop
        // the bundle from being created.
        EXPECT_EQ(CFBundleCopyExecutableURL((CFBundleRef)a.get()), nullptr);
        EXPECT_FALSE(CFBundleLoadExecutable((CFBundleRef)a.get()));
    }
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("test.pde.sample")), nullptr);
    CFRef missing(FolderURL(kFixtures + "/NoSuch.bundle"));
    EXPECT_EQ(CFBundleCreate(nullptr, missing.url()), nullptr);
    EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
}

TEST(CFBundle, ResourcesLocalizedFirst)
{
    CFRef b(SampleBundle());
    CFBundleRef bundle = (CFBundleRef)b.get();
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Picture"), CFSTR("png"), nullptr), "English.lproj/Picture.png");
    // With a null type the name must carry its own extension.
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Picture.png"), nullptr, nullptr), "English.lproj/Picture.png");
    // A type may start with a dot without the dot being doubled. This picture has no localized
    // copy, so the search goes on to the top of the resources folder.
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Only"), CFSTR(".png"), nullptr), "Only.png");
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Inner"), CFSTR("png"), CFSTR("Pict")), "Pict/Inner.png");
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Absent"), CFSTR("png"), nullptr), "<none>");
    /* A name cannot lead outside the resources folder. */
    EXPECT_EQ(ResourcePath(bundle, CFSTR("../Info"), CFSTR("plist"), nullptr), "<none>");
    // The subfolder argument is held to the same limit as the name.
    EXPECT_EQ(ResourcePath(bundle, CFSTR("Info"), CFSTR("plist"), CFSTR("..")), "<none>");
}

TEST(CFBundle, LocalizedStrings)
{
    // Unsets the variable for this test, so that a language set in the shell cannot change the
    // expected English strings.
    ScopedEnv lang("PDE_LANGUAGE", nullptr);
    CFRef b(SampleBundle());
    CFBundleRef bundle = (CFBundleRef)b.get();
    // A key that is not found gives the fallback value, or the key itself when that value is null
    // or empty. So "Missing" with "Fallback value" gives the latter, and with an empty string
    // gives "Missing".
    struct Case {
        const char *key;
        CFStringRef value, table;
        const char *expected;
    } cases[] = {
        {"Title", nullptr, nullptr, "Print Options"},
        {"Quote", nullptr, CFSTR("Localizable"), "Say \"hi\"\n"},
        {"Unquoted", nullptr, nullptr, "word"},
        {"Kept", nullptr, nullptr, "Kept"},
        {"Missing", CFSTR("Fallback value"), nullptr, "Fallback value"},
        {"Missing", CFSTR(""), nullptr, "Missing"},
        {"Missing", nullptr, nullptr, "Missing"},
        {"Fallback", nullptr, nullptr, "Fallback"}, /* the English table wins; tables are not merged */
        {"Error", nullptr, CFSTR("Core"), "Value & more"},
        {"a", nullptr, CFSTR("Broken"), "a"}, /* a malformed table reads as empty */
        {"Title", nullptr, CFSTR("NoSuchTable"), "Title"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Localized(bundle, c.key, c.value, c.table), c.expected) << c.key;
    {
        // The same bundle object now answers in Japanese, so the language must be read at each
        // lookup and not kept from the first. The picture still comes from the English folder.
        ScopedEnv ja("PDE_LANGUAGE", "Japanese");
        EXPECT_EQ(Localized(bundle, "Title", nullptr, nullptr), "\xE5\x8D\xB0\xE5\x88\xB7\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3");
        EXPECT_EQ(ResourcePath(bundle, CFSTR("Picture"), CFSTR("png"), nullptr), "English.lproj/Picture.png");
    }
    // With no bundle to search, the key comes back as for a missing entry.
    EXPECT_EQ(Localized(nullptr, "Title", nullptr, nullptr), "Title");
}

TEST(CFBundle, MainBundle)
{
    CFBundleRef main = CFBundleGetMainBundle();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, CFBundleGetMainBundle());
    CFRelease(main); /* borrowed, and never freed */
    CFRef url(CFBundleCopyBundleURL(main));
    EXPECT_NE(url.get(), nullptr);
    EXPECT_NE(CFBundleGetInfoDictionary(main), nullptr);
    // This macro searches the main bundle, and a key without a translation comes back unchanged.
    CFRef text(CFCopyLocalizedString(CFSTR("Nothing here"), "comment"));
    EXPECT_EQ(U8(text.str()), "Nothing here");
}

namespace {
// Constant UUIDs belong to the system and are not released, so these three functions return plain
// pointers that need no CFRef.
CFUUIDRef TestFactory()
{
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x8C, 0x3B, 0x1F, 0x5A, 0x1D, 0x2E, 0x4F, 0x60, 0x9A, 0x7B, 0x0C,
                                          0x1D, 0x2E, 0x3F, 0x4A, 0x5B);
}
// Differs from TestFactory in the last byte only, 0x5C against 0x5B, so the lookup has to compare
// the whole UUID.
CFUUIDRef MissingFactory()
{
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x8C, 0x3B, 0x1F, 0x5A, 0x1D, 0x2E, 0x4F, 0x60, 0x9A, 0x7B, 0x0C,
                                          0x1D, 0x2E, 0x3F, 0x4A, 0x5C);
}
CFUUIDRef TestType()
{
    return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x2B, 0x8E, 0x9C, 0x40, 0x7F, 0x1A, 0x4D, 0x3B, 0x8E, 0x6C, 0x5A,
                                          0x4B, 0x3C, 0x2D, 0x1E, 0x0F);
}
} // namespace

TEST(CFPlugIn, InstancesThroughTheFactory)
{
    CFRef url(FolderURL(PDE_TEST_PLUGIN_DIR));
    CFRef plugIn(CFPlugInCreate(nullptr, url.url()));
    ASSERT_NE(plugIn.get(), nullptr) << PlatformLastPlugInError();
    EXPECT_EQ(CFGetTypeID(plugIn.get()), CFPlugInGetTypeID());
    // A plug-in and its bundle are one object here, which is why the casts to CFBundleRef below
    // work.
    EXPECT_EQ(CFPlugInGetBundle((CFPlugInRef)plugIn.get()), plugIn.get());

    // Asks this plug-in alone, while the next search covers every registered plug-in. Both find
    // two factories, because the one that cannot be run is listed as well.
    CFRef factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn(TestType(), (CFPlugInRef)plugIn.get()));
    ASSERT_EQ(CFArrayGetCount(factories.array()), 2);
    CFRef all(CFPlugInFindFactoriesForPlugInType(TestType()));
    EXPECT_EQ(CFArrayGetCount(all.array()), 2);
    CFRef otherType(CFPlugInFindFactoriesForPlugInType(IUnknownUUID));
    EXPECT_EQ(CFArrayGetCount(otherType.array()), 0);

    // An instance points to a pointer to its function table, so a call goes through (*instance)
    // and passes instance again as the object.
    auto **instance = (IUnknownVTbl **)CFPlugInInstanceCreate(nullptr, TestFactory(), TestType());
    ASSERT_NE(instance, nullptr) << PlatformLastPlugInError();
    EXPECT_TRUE(CFBundleIsExecutableLoaded((CFBundleRef)plugIn.get()));
    EXPECT_EQ(PlatformPlugInInstanceCount(TestFactory()), 1);
    /* The interface query answers for IUnknown only. */
    LPVOID iface = nullptr;
    EXPECT_EQ((*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(IUnknownUUID), &iface), S_OK);
    EXPECT_EQ(iface, instance);
    EXPECT_EQ((*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(TestType()), &iface), E_NOINTERFACE);
    // Creation gave one reference and the successful query a second; the refused query added none.
    // This release therefore leaves 1.
    EXPECT_EQ((*instance)->Release(instance), 1u);

    /* The plug-in lives on while its instance does, after the caller lets it go. */
    CFTypeRef bundle = plugIn.get();
    // An extra reference, so that the count can still be read after plugIn lets go. The 2 found
    // then are this one and the one held by the instance.
    CFRetain(bundle);
    plugIn.reset(nullptr);
    EXPECT_EQ(CFGetRetainCount(bundle), 2);
    CFRelease(bundle);
    EXPECT_NE(CFBundleGetBundleWithIdentifier(CFSTR("test.pde.plugin")), nullptr);
    // The last release destroys the instance, which in turn drops the final reference to the
    // plug-in. Its identifier and its factories are then no longer found.
    EXPECT_EQ((*instance)->Release(instance), 0u);
    EXPECT_EQ(PlatformPlugInInstanceCount(TestFactory()), 0);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("test.pde.plugin")), nullptr);
    CFRef gone(CFPlugInFindFactoriesForPlugInType(TestType()));
    EXPECT_EQ(CFArrayGetCount(gone.array()), 0);
}

TEST(CFPlugIn, FailuresNameTheBundle)
{
    CFRef url(FolderURL(PDE_TEST_PLUGIN_DIR));
    CFRef plugIn(CFPlugInCreate(nullptr, url.url()));
    ASSERT_NE(plugIn.get(), nullptr);
    // The factory is listed for the type, but its function cannot be found, so the failure comes
    // at creation and the message names both bundle and function.
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, MissingFactory(), TestType()), nullptr);
    // An ASSERT, because building a std::string from a null pointer below is undefined.
    ASSERT_NE(PlatformLastPlugInError(), nullptr);
    EXPECT_NE(std::string(PlatformLastPlugInError()).find("TestPlugIn"), std::string::npos);
    EXPECT_NE(std::string(PlatformLastPlugInError()).find("MissingFactory"), std::string::npos);
    /* A factory that refuses the type asked. */
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, TestFactory(), IUnknownUUID), nullptr);
    // A refused request must not leave the factory's instance count raised.
    EXPECT_EQ(PlatformPlugInInstanceCount(TestFactory()), 0);

    CFRef noExecURL(FolderURL(kFixtures + "/NoExec.bundle"));
    CFRef noExec(CFPlugInCreate(nullptr, noExecURL.url()));
    // Creating the plug-in succeeds without an executable; the lack shows only when an instance is
    // asked for.
    ASSERT_NE(noExec.get(), nullptr);
    CFUUIDRef factory = CFUUIDGetConstantUUIDWithBytes(nullptr, 0x5A, 0x7C, 0x1E, 0x20, 0x0B, 0x61, 0x4B, 0x4B, 0x9C,
                                                       0x1D, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F);
    CFUUIDRef type = CFUUIDGetConstantUUIDWithBytes(nullptr, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78, 0x87, 0x96,
                                                    0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0);
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory, type), nullptr);
    EXPECT_NE(std::string(PlatformLastPlugInError()).find("NoExec"), std::string::npos);

    CFRef none(FolderURL(kFixtures + "/Absent.plugin"));
    EXPECT_EQ(CFPlugInCreate(nullptr, none.url()), nullptr);
    // No plug-in object exists in this case, so the message has to take the name from the path.
    EXPECT_NE(std::string(PlatformLastPlugInError()).find("Absent.plugin"), std::string::npos);
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, nullptr, type), nullptr);
}
