/*
 * PrefsFixture.h - a scratch root and home, and one context of the Output bundle for the
 * queue "X7700" of the model "X7700", found by a stand-in session pointer.
 */
#ifndef TESTS_PREFS_FIXTURE_H
#define TESTS_PREFS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PDECore.h"
#include "ScratchRoot.h"

/* A null string gives empty text, so a missing dictionary value fails a comparison instead of
   crashing the test. The buffer has room for 2047 bytes and the closing NUL; longer text is not
   converted. */
inline std::string UTF8(CFStringRef string)
{
    std::string text;
    if (string == nullptr)
        return text;
    char buffer[2048] = "";
    CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
}

/* The caller must release the result. The length is passed explicitly, so a NUL inside the text is
   kept. */
inline CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithBytes(nullptr, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        ASSERT_NE(context_, nullptr);
        context_->session = session();
        /* The constant string needs no release, whereas printerID is created here and handed to
           the context. */
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = MakeString("X7700");
    }

    void TearDown() override { PDECoreReleaseContext(context_); }

    /* The address of a member serves as a non-null session value unique to this fixture. */
    PMPrintSession session() { return (PMPrintSession)&sessionTag_; }
    std::string userFile(const std::string &queue = "X7700") const
    {
        return scratch_.userPrefs() + "/Kestrova.printers.X7700." + queue + ".plist";
    }
    std::string adminFile(const std::string &queue = "X7700") const
    {
        return scratch_.adminPrefs() + "/Kestrova.printers.X7700." + queue + ".plist";
    }

    ScratchRoot scratch_;
    /* Zeroed, so no plug-in function is set; a derived fixture fills in its functions before
       calling this SetUp. */
    CorePluginVTable vtable_ = {};
    PDECoreContext *context_ = nullptr;
    int sessionTag_ = 0;
};

#endif /* TESTS_PREFS_FIXTURE_H */
