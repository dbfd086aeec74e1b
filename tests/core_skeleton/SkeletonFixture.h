/*
 * SkeletonFixture.h - a scratch root and home with a customisation file written by the test,
 * a print session, and a sample plug-in made of the skeleton: a recording main pane and three
 * groups of recording dialog families, listed out of ID order.
 */
#ifndef TESTS_CORE_SKELETON_FIXTURE_H
#define TESTS_CORE_SKELETON_FIXTURE_H

#include <gtest/gtest.h>

#include <stddef.h>

#include <string>
#include <vector>

#include "PDECore.h"
#include "PDECoreSkeleton.h"
#include "ScratchRoot.h"

/* What the sample's pane and dialogs were asked to do, in order ("pane.save 1", "B1MP.load 2"). */
extern std::vector<std::string> gSkeletonCalls;
/* Status the sample pane's CreateData answers. */
extern OSStatus gSkeletonPaneCreateStatus;
/* Status the sample's extra state after the main pane answers. */
extern OSStatus gSkeletonAfterMainStatus;
/* Status the sample pane's OnEmbed answers. */
extern OSStatus gSkeletonPaneEmbedStatus;

typedef struct SamplePluginContext {
    CorePluginMainPane main;
    UInt32 alphaTypeID;
    CoreDialog *alphaDialog;
    UInt32 betaTypeID;
    CoreDialog *betaDialog;
    UInt32 gammaTypeID;
    CoreDialog *gammaDialog;
    PMPrintSession session;
} SamplePluginContext;

enum {
    kSampleGroupAlpha = 1,
    kSampleGroupBeta = 2,
    kSampleGroupGamma = 3
};

/* The sample plug-in with the given options and hooks (a copy of the base description). */
CorePluginDescription SampleDescription(UInt32 options, const CorePluginHooks &hooks = CorePluginHooks());

class SkeletonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSkeletonCalls.clear();
        gSkeletonPaneCreateStatus = noErr;
        gSkeletonAfterMainStatus = noErr;
        gSkeletonPaneEmbedStatus = noErr;
        ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", NULL, NULL, &session_));
    }

    void TearDown() override
    {
        if (core_ != nullptr)
            PDECoreReleaseContext(core_);
        PlatformPrintSessionRelease(session_);
    }

    /* Writes the customisation file with these entries (plist XML) in the root dictionary. */
    void WriteCustomize(const std::string &rootEntries)
    {
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<plist version=\"1.0\"><dict>" +
                                   rootEntries + "</dict></plist>\n");
    }

    /* A bundle section "Sample" with "Main" and the groups' "DialogType" values (plist XML of
     * the value; empty: no such group entry). */
    void WriteSample(const std::string &mainValue, const std::string &alpha = "", const std::string &beta = "",
                     const std::string &gamma = "")
    {
        std::string section = "<key>Sample</key><dict><key>Enable</key><true/>";
        if (!mainValue.empty())
            section += "<key>Main</key><dict><key>DialogType</key>" + mainValue + "</dict>";
        const std::pair<const char *, const std::string *> groups[] = {
            {"Alpha", &alpha}, {"Beta", &beta}, {"Gamma", &gamma}};
        for (const auto &group : groups) {
            if (!group.second->empty())
                section += std::string("<key>") + group.first + "</key><dict><key>DialogType</key>" +
                           *group.second + "</dict>";
        }
        WriteCustomize(section + "</dict>");
    }

    static std::string Str(const char *text) { return std::string("<string>") + text + "</string>"; }

    /* A print dialog context of the session whose plug-in data is context (embedded and open
     * as given); its own OnUpdate records "core.update". The test releases the plug-in
     * context itself: the core's table has no ReleaseContext. */
    void MakeCoreContext(void *context, bool embedded, bool open)
    {
        vtable_.OnUpdate = [](void *, SInt32) -> OSStatus {
            gSkeletonCalls.push_back("core.update");
            return noErr;
        };
        core_ = PDECoreCreateContext(CFSTR("Sample"), &vtable_);
        ASSERT_NE(nullptr, core_);
        core_->session = session_;
        core_->pluginData = context;
        core_->embedded = embedded;
        core_->open = open;
    }

    ScratchRoot scratch_;
    PMPrintSession session_ = NULL;
    CorePluginVTable vtable_ = {};
    PDECoreContext *core_ = nullptr;
};

#endif /* TESTS_CORE_SKELETON_FIXTURE_H */
