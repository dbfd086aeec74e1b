/* ui_fixture.h - shared set-up of the user-interface tests: a clean platform state and the
 * test dialog from the fixture nib. */
#ifndef TESTS_PLATFORM_UI_FIXTURE_H
#define TESTS_PLATFORM_UI_FIXTURE_H

#include <HIToolbox/HIToolbox.h>
#include <gtest/gtest.h>

#include <string>

inline std::string FixturePath(const char *name)
{
    return std::string(PDE_TEST_SOURCE_DIR) + "/platform_ui/fixtures/" + name;
}

inline ControlID TestID(SInt32 id)
{
    ControlID cid = {'TEST', id};
    return cid;
}

/* Opens the fixture nib's "Dialog" window (hidden) for each test and cleans up after. */
class UITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        ASSERT_EQ(noErr, PlatformCreateNibReferenceWithPath(FixturePath("Test.nib").c_str(), &nib));
        ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Dialog"), &window));
    }

    void TearDown() override
    {
        PlatformUIReset();
        DisposeNibReference(nib);
    }

    ControlRef Find(SInt32 id)
    {
        ControlRef c = nullptr;
        ControlID cid = TestID(id);
        EXPECT_EQ(noErr, GetControlByID(window, &cid, &c)) << "control " << id;
        return c;
    }

    static std::string Text(CFStringRef s)
    {
        char buf[1024] = "";
        if (s) {
            CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8);
            CFRelease(s);
        }
        return buf;
    }

    std::string EditText(ControlRef c)
    {
        CFStringRef s = nullptr;
        EXPECT_EQ(noErr, GetControlData(c, 0, kControlEditTextCFStringTag, sizeof s, &s, nullptr));
        return Text(s);
    }

    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
};

#endif
