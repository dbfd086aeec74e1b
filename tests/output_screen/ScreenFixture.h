/*
 * ScreenFixture.h - what the device-screen tests share: a scratch root (with the shipped cipher
 * settings and the X7700 PPD) and home, the built Output bundle as this bundle, a print
 * session of queue "X7700" with an Output context whose cipher a test may choose, the window
 * "Intermediate2M" of the bundle's nib, the screen records of the test web service's answers,
 * and the user's actions (with code run just before each) while an alert is up.
 */
#ifndef TESTS_OUTPUT_SCREEN_FIXTURE_H
#define TESTS_OUTPUT_SCREEN_FIXTURE_H

#include <gtest/gtest.h>

#include <HIToolbox/PlatformUI.h>

#include "DeviceScreen.h"
#include "OutputPlugin.h"
#include "PDECoreContext.h"
#include "PDECorePlugin.h"
#include "ScratchRoot.h"
#include "XMLToStruct.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

/* The folder of the test web service's device-screen answers. */
inline std::string PeerFolder()
{
    return std::string(PDE_TEST_SOURCE_DIR) + "/peers/devicescreen";
}

/* The UTF-8 text of a string ("" for NULL). */
inline std::string UTF8(CFStringRef string)
{
    if (string == nullptr)
        return std::string();
    std::vector<char> buffer((size_t)CFStringGetMaximumSizeForEncoding(CFStringGetLength(string),
                                                                      kCFStringEncodingUTF8) + 1);
    CFStringGetCString(string, buffer.data(), (CFIndex)buffer.size(), kCFStringEncodingUTF8);
    return buffer.data();
}

/* A new string of UTF-8 text; the caller releases it. */
inline CFStringRef CF(const std::string &text)
{
    return CFStringCreateWithBytes(nullptr, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

/* The screen record of a SOAP answer (text of an AppResGetMiddleServerSetting envelope). */
inline std::unique_ptr<MiddleServerSetting> ScreenFromReply(const std::string &reply)
{
    auto record = std::make_unique<MiddleServerSetting>();
    memset(record.get(), 0, sizeof *record);
    CFDataRef data = CFDataCreate(nullptr, (const UInt8 *)reply.data(), (CFIndex)reply.size());
    SInt32 status = GetStructFromRes(data, "m:AppResGetMiddleServerSetting", kPNLReqItemNone, record.get());
    CFRelease(data);
    EXPECT_EQ(status, 0);
    return record;
}

/* The test web service's screen with every control kind. */
inline std::unique_ptr<MiddleServerSetting> EveryKindScreen()
{
    return ScreenFromReply(ScratchRoot::ReadFile(PeerFolder() + "/AppReqGetMiddleServerSetting.xml"));
}

/* One user step: code run when the step is asked for, then its action. */
struct Step {
    std::function<void()> before;
    std::string action;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        const std::string driver = "/Library/Printers/Orvane/X7700";
        ScratchRoot::WriteFile(scratch_.root() + driver + "/Plist/PDECipher.plist",
                               ScratchRoot::ReadFile(std::string(PDE_STAGE_ROOT) + driver + "/Plist/PDECipher.plist"));
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd",
                               ScratchRoot::ReadFile(std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd"));
        PDECipherReleaseSettings();

        std::string path = std::string(PDE_BUNDLE_DIR) + "/Output.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        ASSERT_NE(bundle_, nullptr);
        globalBundleRef = nullptr;
        globalBundleID = kOutputBundleID;

        ASSERT_EQ(PlatformPrintSessionCreate("X7700", nullptr, nullptr, &session_), noErr);
        context_ = PDECoreCreateContext(CFSTR("Output"), nullptr);
        ASSERT_NE(context_, nullptr);
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = CFStringCreateWithCString(nullptr, "X7700", kCFStringEncodingUTF8);
        UseCipher(kEncryptionTypeAES, 101, 2);
        data_.session = session_;
        ASSERT_EQ(MyCreateWindowFromNib(CFSTR("Output"), CFSTR("Intermediate2M"), &window_), noErr);
        PlatformInputSetLineSource(Line, this);
    }

    void TearDown() override
    {
        PlatformInputSetLineSource(nullptr, nullptr);
        MSDialogClose(&data_);
        PlatformUIReset();
        if (context_ != nullptr)
            PDECoreReleaseContextArgument(session_);
        PlatformPrintSessionRelease(session_);
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        globalBundleID = nullptr;
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        PDECipherReleaseSettings();
    }

    /* The model's cipher (0: none, kEncryptionTypeAES, kEncryptionTypeDES). */
    void UseCipher(SInt32 type, SInt32 keyID, SInt32 modelID)
    {
        context_->encryptionType = type;
        context_->encryptionKeyID = keyID;
        context_->encryptionModelID = modelID;
    }

    /* Builds the screen in the window; returns MSDialogOpen's answer. */
    OSStatus Open(const MiddleServerSetting *record) { return MSDialogOpen(&data_, window_, record); }

    /* The control of the window with that ID ({signature, id}), NULL when none. */
    ControlRef Find(OSType signature, SInt32 id) const
    {
        const ControlID controlID = {signature, id};
        ControlRef control = nullptr;
        return GetControlByID(window_, &controlID, &control) == noErr ? control : nullptr;
    }
    /* A created control: list index from 1 and role. */
    ControlRef Created(SInt32 index, SInt32 role) const { return Find(kMSControlSignature, MSControlIDFor(index, role)); }
    ControlRef Fixed(SInt32 id) const { return Find(kMSWindowSignature, id); }

    /* What a control shows as text. */
    static std::string TextOf(ControlRef control)
    {
        CFStringRef text = control != nullptr ? PlatformCopyControlText(control) : nullptr;
        std::string result = UTF8(text);
        if (text != nullptr)
            CFRelease(text);
        return result;
    }
    static Rect BoundsOf(ControlRef control)
    {
        Rect r = {0, 0, 0, 0};
        if (control != nullptr)
            GetControlBounds(control, &r);
        return r;
    }

    /* The window as the host's "show" prints it. */
    std::string Description() const
    {
        CFStringRef text = PlatformCopyWindowDescription(window_);
        std::string result = UTF8(text);
        if (text != nullptr)
            CFRelease(text);
        return result;
    }

    /* The i-th control of the shown list (from 1). */
    MSControl *Control(SInt32 index) const
    {
        return data_.list != nullptr && index >= 1 && index <= data_.list->count ? data_.list->controls[index - 1]
                                                                                 : nullptr;
    }
    std::vector<std::string> Values(SInt32 index) const
    {
        std::vector<std::string> values;
        MSGetControlValueFromPDE(Control(index), &values);
        return values;
    }

    /* The user preference file as a dictionary (the caller releases it). */
    CFMutableDictionaryRef UserPrefs() const { return CreateUserPListDictionaryArgument(session_); }
    std::string UserFile() const { return scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist"; }

    void Script(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
    }
    /* The running alert's message. */
    static std::string AlertMessage() { return TextOf(PlatformFindControl('alrt', 10)); }

    ScratchRoot scratch_;
    CFBundleRef bundle_ = nullptr;
    PMPrintSession session_ = nullptr;
    PDECoreContext *context_ = nullptr;
    WindowRef window_ = nullptr;
    MSDialogData data_ = {};
    std::vector<Step> steps_;
    size_t next_ = 0;

private:
    static Boolean Line(char *buffer, size_t size, void *refcon)
    {
        ScreenTest *self = static_cast<ScreenTest *>(refcon);
        if (self->next_ >= self->steps_.size())
            return false;
        Step &step = self->steps_[self->next_++];
        if (step.before)
            step.before();
        snprintf(buffer, size, "%s", step.action.c_str());
        return true;
    }
};

} // namespace screentest

#endif /* TESTS_OUTPUT_SCREEN_FIXTURE_H */
