/*
 * DetailFixture.h - a print dialog context with a real print session (for the model
 * dictionary), the fixture bundle whose nibs "Output" and "Finishing" hold the windows
 * "DetailSet", "DetailInfo" and "Edit", and a test plug-in table of small dialog families with
 * titles and summaries placed into an Output or Finishing plug-in context.
 */
#ifndef TESTS_CORE_DETAIL_FIXTURE_H
#define TESTS_CORE_DETAIL_FIXTURE_H

#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PDECore.h"
#include "PDECoreDetail.h"
#include "PDECoreSkeleton.h"
#include "PDECustomTicket.h"
#include "ScratchRoot.h"

/* One test dialog family: its title (none when NULL), its summary lines (label, value) and
 * what opening it does. Opening accepts the dialog without showing it. */
struct TestGroup {
    UInt32 groupID = 0;
    const char *title = nullptr;
    std::vector<std::pair<std::string, std::string>> lines;
    OSStatus summaryStatus = noErr;
    int opens = 0;
    std::function<void()> onOpen;
};

/* The families' operations: the data of each CoreDialog is its TestGroup. */
extern const CoreDialogVTable kTestFamily;

class DetailFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_detail/fixtures/DetailTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        ASSERT_NE(nullptr, bundle_);
        globalBundleRef = nullptr;
        globalBundleID = CFSTR("Kestrova.print.pde.X7700.DetailTest");
        ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", NULL, NULL, &session_));

        vtable_.OnUpdate = [](void *, SInt32) -> OSStatus {
            gUpdates++;
            return noErr;
        };
        gUpdates = 0;
        core_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        ASSERT_NE(nullptr, core_);
        core_->session = session_;
        core_->jobTicketKey = CFSTR("X7700");
        core_->printerID = CFStringCreateWithCString(nullptr, "X7700", kCFStringEncodingUTF8);
        core_->embedded = true;
        PlatformInputSetLineSource(Line, this);
    }

    void TearDown() override
    {
        PlatformInputSetLineSource(nullptr, nullptr);
        DetailSetDlgDelete(set_);
        DetailViewDelete(view_);
        for (CoreDialog *dialog : dialogs_)
            CoreDialogDeleteData(dialog);
        PlatformUIReset();
        PDECoreReleaseContext(core_);
        PlatformPrintSessionRelease(session_);
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        globalBundleID = nullptr;
        if (bundle_ != nullptr)
            CFRelease(bundle_);
    }

    /* Makes the group's dialog (window "Edit" of the flavor's nib) into *field. */
    void AddDialog(CoreDialog **field, TestGroup *group, const char *nib = "Output")
    {
        CFStringRef nibName = CFStringCreateWithCString(nullptr, nib, kCFStringEncodingASCII);
        ASSERT_EQ(noErr, CoreDialogCreateDataArgument(field, 0, nibName, CFSTR("Edit"), &kTestFamily, session_));
        CFRelease(nibName);
        (*field)->data = group;
        dialogs_.push_back(*field);
    }

    /* Sets a string of the model dictionary. */
    void SetModel(CFStringRef key, CFStringRef value)
    {
        CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model);
        CFDictionarySetValue(model, key, value);
    }

    /* The user's actions, one per line asked; code in "before" runs when its line is asked. */
    struct Step {
        std::string action;
        std::function<void()> before;
    };
    void Script(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
    }

    /* The data browser's rows as the window description shows them (the "row" lines after the
     * browser's own line), without their prefix. */
    static std::vector<std::string> BrowserRows(ControlRef browser)
    {
        std::vector<std::string> rows;
        CFStringRef text = PlatformCopyWindowDescription(GetControlOwner(browser));
        if (text == nullptr)
            return rows;
        char buffer[16384] = "";
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
        ControlID id = {0, 0};
        GetControlID(browser, &id);
        std::string all(buffer), needle = "datb '" + FourCC(id.signature) + "' " + std::to_string(id.id);
        size_t at = all.find(needle);
        if (at == std::string::npos)
            return rows;
        size_t lineStart = all.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        size_t indent = at - lineStart;
        size_t pos = all.find('\n', at);
        while (pos != std::string::npos && pos + 1 < all.size()) {
            size_t end = all.find('\n', pos + 1);
            std::string line = all.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
            size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos || first <= indent || line.compare(first, 4, "row ") != 0)
                break;
            rows.push_back(line.substr(first + 4));
            pos = end;
        }
        return rows;
    }

    static std::string FourCC(OSType code)
    {
        char text[5] = {(char)(code >> 24), (char)(code >> 16), (char)(code >> 8), (char)code, 0};
        return text;
    }

    static int gUpdates;
    ScratchRoot scratch_;
    CFBundleRef bundle_ = nullptr;
    PMPrintSession session_ = NULL;
    CorePluginVTable vtable_ = {};
    PDECoreContext *core_ = nullptr;
    std::vector<CoreDialog *> dialogs_;
    DetailSetDlgData *set_ = nullptr;
    DetailViewData *view_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;

private:
    static Boolean Line(char *buffer, size_t size, void *refcon)
    {
        DetailFixture *self = static_cast<DetailFixture *>(refcon);
        if (self->next_ >= self->steps_.size())
            return false;
        Step step = self->steps_[self->next_++];
        if (step.before)
            step.before();
        snprintf(buffer, size, "%s", step.action.c_str());
        return true;
    }
};

#endif /* TESTS_CORE_DETAIL_FIXTURE_H */
