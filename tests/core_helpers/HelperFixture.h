/*
 * HelperFixture.h - a scratch root and home, a clean user interface and the fixture bundle
 * (its nib "Helpers" with the window "Embed") as this bundle; a plain window to put controls
 * in.
 */
#ifndef TESTS_CORE_HELPERS_FIXTURE_H
#define TESTS_CORE_HELPERS_FIXTURE_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "PDECore.h"
#include "PDECoreCFUtil.h"
#include "PDECoreControlData.h"
#include "PDECoreIcon.h"
#include "PDECoreImage.h"
#include "PDECoreWindowUtil.h"
#include "ScratchRoot.h"

/* Null becomes an empty string, so test messages can print a missing CFString. The buffer holds
   2047 bytes and the terminator; a longer text does not come through whole. */
inline std::string UTF8(CFStringRef string)
{
    char buffer[2048] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

/* Takes an owned string, gives its UTF-8 text and releases it. */
inline std::string Take(CFStringRef string)
{
    std::string text = UTF8(string);
    if (string != nullptr)
        CFRelease(string);
    return text;
}

/* The caller owns the result and must release it. Bytes that are not valid UTF-8 give null, not a
   partly converted string. */
inline CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithBytes(nullptr, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

class HelperFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        unsetenv("PDE_SYSTEM_VERSION");
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_helpers/fixtures/HelperTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        /* CFBundle finds a bundle by identifier only once it has been created, so it is made here
           and kept in bundle_ for the whole test. */
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        ASSERT_NE(bundle_, nullptr);
        /* Only the identifier is set; the reference starts null in each test, and TearDown
           releases whatever has been stored there by then. */
        globalBundleRef = nullptr;
        globalBundleID = CFSTR("Kestrova.print.pde.X7700.HelperTest");

        /* The order is top, left, bottom, right, so the content is 500 wide and 300 high. The
           control rectangle test computes with that height. */
        Rect bounds = {100, 100, 400, 600};
        ASSERT_EQ(CreateNewWindow(kPlainWindowClass, 0, &bounds, &window_), noErr);
    }

    void TearDown() override
    {
        PlatformUIReset();
        /* A test that releases this reference itself must also set it to null, or it would be
           released twice. The identifier is a constant string and is only reset. */
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        globalBundleID = nullptr;
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        unsetenv("PDE_SYSTEM_VERSION");
    }

    static Rect MakeRect(short top, short left, short bottom, short right)
    {
        Rect r = {top, left, bottom, right};
        return r;
    }

    ScratchRoot scratch_;
    CFBundleRef bundle_ = nullptr;
    WindowRef window_ = nullptr;
};

/* Lets EXPECT_EQ compare two Rects, a plain C struct without a comparison of its own; the output
   operator below prints them on a failure. */
inline bool operator==(const Rect &a, const Rect &b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
}

#endif /* TESTS_CORE_HELPERS_FIXTURE_H */
