/*
 * AlertFixture.h - a scratch root and home, a clean user interface, the fixture bundle (its
 * nib "Core" with the window "Wait" and its strings table "Core") as this bundle, and two
 * print dialogs of the Output bundle for the queue "X7700". User actions come from a script
 * whose steps may run code just before their action is taken.
 */
#ifndef TESTS_CORE_ALERTS_FIXTURE_H
#define TESTS_CORE_ALERTS_FIXTURE_H

#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "PDECore.h"
#include "PDECoreAlert.h"
#include "PDECoreWait.h"
#include "ScratchRoot.h"

inline std::string UTF8(CFStringRef string)
{
    char buffer[2048] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

/* One step of the user's script: code run when the step is asked for, then its action. */
struct ScriptStep {
    std::function<void()> before;
    std::string action;
};

class AlertFixture : public ::testing::Test {
protected:
    static constexpr const char *kBundleID = "Kestrova.print.pde.X7700.AlertTest";

    void SetUp() override
    {
        PlatformUIReset();
        SetThemeCursor(kThemeArrowCursor);
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_alerts/fixtures/AlertTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        ASSERT_NE(bundle_, nullptr);
        UseFixtureBundle(true);

        dialogA_ = MakeContext(&sessionA_);
        dialogB_ = MakeContext(&sessionB_);
        ASSERT_NE(dialogA_, nullptr);
        ASSERT_NE(dialogB_, nullptr);
        PlatformInputSetLineSource(Line, this);
    }

    void TearDown() override
    {
        PlatformInputSetLineSource(nullptr, nullptr);
        PlatformUIReset();
        PDECoreReleaseContext(dialogA_);
        PDECoreReleaseContext(dialogB_);
        UseFixtureBundle(false);
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        SetThemeCursor(kThemeArrowCursor);
    }

    /* Makes the fixture bundle this bundle (true) or leaves the core without a bundle. */
    void UseFixtureBundle(bool use)
    {
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        globalBundleID = use ? CFSTR("Kestrova.print.pde.X7700.AlertTest") : nullptr;
    }

    PDECoreContext *MakeContext(int *tag)
    {
        PDECoreContext *context = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        if (context != nullptr) {
            context->session = (PMPrintSession)tag;
            context->jobTicketKey = CFSTR("X7700");
            context->printerID = CFStringCreateWithCString(nullptr, "X7700", kCFStringEncodingUTF8);
        }
        return context;
    }

    PMPrintSession sessionA() { return (PMPrintSession)&sessionA_; }
    PMPrintSession sessionB() { return (PMPrintSession)&sessionB_; }
    std::string userFile() const { return scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist"; }

    /* Writes the user preference file with this bundle's stamp as another program would. */
    void WriteUserFileWithStamp(int stamp)
    {
        ScratchRoot::WriteFile(userFile(),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<plist version=\"1.0\"><dict><key>LastUpdated.Output</key><integer>" +
                                   std::to_string(stamp) + "</integer></dict></plist>\n");
    }

    /* The other print dialog saves its settings into the user preference file. */
    void OtherDialogWritesUserFile()
    {
        CFMutableDictionaryRef settings = CreateUserPListDictionaryArgument(sessionB());
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(WriteUserPlistDictionaryArgument(sessionB(), settings));
        CFRelease(settings);
    }

    void Script(std::vector<ScriptStep> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
    }

    /* The text of a control of the running alert ({'alrt', id}). */
    static std::string AlertText(SInt32 id)
    {
        ControlRef control = PlatformFindControl('alrt', id);
        if (control == nullptr)
            return "(none)";
        CFStringRef text = PlatformCopyControlText(control);
        std::string result = UTF8(text);
        if (text != nullptr)
            CFRelease(text);
        return result;
    }

    ScratchRoot scratch_;
    CFBundleRef bundle_ = nullptr;
    CorePluginVTable vtable_ = {};
    int sessionA_ = 0, sessionB_ = 0;
    PDECoreContext *dialogA_ = nullptr;
    PDECoreContext *dialogB_ = nullptr;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;

private:
    static Boolean Line(char *buffer, size_t size, void *refcon)
    {
        AlertFixture *self = static_cast<AlertFixture *>(refcon);
        if (self->next_ >= self->steps_.size())
            return false;
        ScriptStep &step = self->steps_[self->next_++];
        if (step.before)
            step.before();
        snprintf(buffer, size, "%s", step.action.c_str());
        return true;
    }
};

#endif /* TESTS_CORE_ALERTS_FIXTURE_H */
