/*
 * CstFixture.h - one pane for the rule engine's scenarios: a session on cst.ppd with an
 * Output context, the fixture bundle's "Localizable" hints, and the window "Pane" of Cst.nib
 * with a source popup (1, related label 10), a colour radio group (2), a punch check box (3),
 * a SaveConfig and a DoNotShowDialog box (4, 5 with its label 6), a one-item popup (7 with
 * label 8), a duplex popup (9) and the frame's hint icon and text. Labels come before their
 * controls in the control table, as the enable pass enables each row in table order.
 */
#ifndef TESTS_CORE_CST_FIXTURE_H
#define TESTS_CORE_CST_FIXTURE_H

#include <Carbon/Carbon.h>
#include <HIToolbox/Nib.h>
#include <HIToolbox/PlatformUI.h>
#include <gtest/gtest.h>

#include "../core_cstfile/CstBuilders.h"
#include "ScratchRoot.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreContext.h"
#include "PDECoreFrame.h"
#include "PDECorePlugin.h"
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"

#include <string>

inline const std::string kCstDir = std::string(PDE_TEST_SOURCE_DIR) + "/core_cst";
/* The hint controls use kPDECoreFrameSignature instead, so Find needs the signature as well as the
   ID. */
inline const OSType kCstSig = 'QVOu';

/* The values are the control IDs in Cst.nib and also tie the rows of kCstKeys and table_ to their
   controls, so a changed number has to change in the nib too. */
enum {
    kSource = 1,
    kColour = 2,
    kPunch = 3,
    kSaveConfig = 4,
    kDoNotShow = 5,
    kDoNotShowLabel = 6,
    kSingle = 7,
    kSingleLabel = 8,
    kDuplex = 9,
    kSourceLabel = 10
};

inline const UInt32 kSourceRelated[] = {kSourceLabel};
/* The first entry is 0, which is no ID of the enum above, and the count of 2 in kDoNotShowList
   includes it; the label is the second entry. */
inline const UInt32 kDoNotShowRelated[] = {0, kDoNotShowLabel};
inline const UInt32 kSingleRelated[] = {kSingleLabel};
inline const RelatedControlList kSourceList = {1, kSourceRelated};
inline const RelatedControlList kDoNotShowList = {2, kDoNotShowRelated};
inline const RelatedControlList kSingleList = {1, kSingleRelated};

/* The pane's key table (first row: the source popup, so hints show), ended by an empty row. */
inline const SetupPPDKeyItem kCstKeys[] = {
    {"QVInputSlot", kSource, &kSourceList},
    {"QVColorMode", kColour, NULL},
    {"QVPunch", kPunch, NULL},
    {"SectionSaveConfig", kSaveConfig, NULL},
    {"SectionDoNotShowDialog", kDoNotShow, &kDoNotShowList},
    {"QVSingle", kSingle, &kSingleList},
    {"QVDuplex", kDuplex, NULL},
    {"", 0, NULL},
};
/* Leaves out the empty end row: kCstKeys has 8 rows, 7 of them with a key. PPDPass passes 8 when
   it builds the subset, so that the end row is within the count. */
inline const SInt32 kCstKeyCount = 7;

/* GoogleTest builds a new CstPane for each test, so the members start afresh; process-wide state
   such as globalBundleRef does not, and TearDown has to reset it. */
class CstPane : public ::testing::Test {
protected:
    /* A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, with
       the pointers not yet reached still NULL. */
    void SetUp() override
    {
        ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", (kCstDir + "/cst.ppd").c_str(), NULL, &session_));
        context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
        ASSERT_NE(nullptr, context_);
        /* Later calls get only the session and reach the context through it, so this link has to
           stand before the passes run. */
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = cst::Str("X7700");
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        model_ = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model_);

        std::string path = kCstDir + "/CstTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(NULL, (const UInt8 *)path.c_str(), (CFIndex)path.size(),
                                                               true);
        bundle_ = CFBundleCreate(NULL, url);
        CFRelease(url);
        globalBundleID = CFSTR("org.x7700.tests.cst");
        ASSERT_NE(nullptr, PDECoreGetBundle());

        IBNibRef nib = NULL;
        ASSERT_EQ(noErr, PlatformCreateNibReferenceWithPath(
                             (kCstDir + "/CstTest.plugin/Contents/Resources/Cst.nib").c_str(), &nib));
        ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Pane"), &window_));
        DisposeNibReference(nib);
        ShowWindow(window_);
        context_->frame.hintIcon = Find(kPDECoreFrameSignature, kPDECoreHintIconID);
        context_->frame.hintText = Find(kPDECoreFrameSignature, kPDECoreHintTextID);
        /* Both start hidden, so HintShown turns true only after something has shown the text. */
        HideControl(context_->frame.hintIcon);
        HideControl(context_->frame.hintText);

        sourceOption_ = CreatePPDUIOption(ppd_, "QVInputSlot");
        duplexOption_ = CreatePPDUIOption(ppd_, "QVDuplex");
        /* The kSingleLabel row stands before kSingle: the enable pass disables the one-item popup
           together with its label, and a label row further down would enable the label again. */
        const PDEControlTableItem rows[] = {
            {kSource, -1, kPDEControlKindPopupButton, "QVInputSlot", -1, sourceOption_},
            {kColour, -1, kPDEControlKindRadioGroup, "QVColorMode", -1, NULL},
            {kPunch, -1, kPDEControlKindCheckBox, "QVPunch", -1, NULL},
            {kSaveConfig, -1, kPDEControlKindCheckBox, "SectionSaveConfig", -1, NULL},
            {kDoNotShow, -1, kPDEControlKindCheckBox, "SectionDoNotShowDialog", -1, NULL},
            {kDoNotShowLabel, -1, kPDEControlKindStaticText, NULL, -1, NULL},
            {kSingleLabel, -1, kPDEControlKindStaticText, NULL, -1, NULL},
            {kSingle, -1, kPDEControlKindPopupButton, "QVSingle", -1, NULL},
            {kDuplex, -1, kPDEControlKindPopupButton, "QVDuplex", -1, duplexOption_},
            {kSourceLabel, -1, kPDEControlKindStaticText, NULL, -1, NULL},
        };
        /* A row added or removed without changing kRows stops the build here; otherwise the loop
           below would drop rows or read past the array. */
        static_assert(sizeof rows / sizeof rows[0] == kRows);
        for (size_t i = 0; i < kRows; i++)
            table_[i] = rows[i];
    }

    void TearDown() override
    {
        DeletePPDUIOption(sourceOption_);
        DeletePPDUIOption(duplexOption_);
        /* The global outlives the test, so it is released and cleared; otherwise the next test
           would start with this test's bundle. */
        if (globalBundleRef != NULL)
            CFRelease(globalBundleRef);
        globalBundleRef = NULL;
        globalBundleID = NULL;
        if (bundle_ != NULL)
            CFRelease(bundle_);
        PlatformUIReset();
        /* The context is released through its session, so this has to come before the session
           itself is released. */
        if (session_ != NULL)
            PDECoreReleaseContextArgument(session_);
        PlatformPrintSessionRelease(session_);
    }

    ControlRef Find(OSType signature, SInt32 id)
    {
        ControlID cid = {signature, id};
        ControlRef control = NULL;
        GetControlByID(window_, &cid, &control);
        return control;
    }
    ControlRef C(SInt32 id) { return Find(kCstSig, id); }
    bool Enabled(SInt32 id) { return IsControlEnabled(C(id)); }
    SInt32 Value(SInt32 id) { return GetControl32BitValue(C(id)); }
    void SetValue(SInt32 id, SInt32 value) { SetControl32BitValue(C(id), value); }
    /* Menu items count from 1; item 0 asks about the menu as a whole. */
    bool ItemEnabled(SInt32 id, SInt32 item) { return IsMenuItemEnabled(GetControlPopupMenuHandle(C(id)), item); }
    /* Reads the button's own flag, which can stay true while the whole group is disabled. */
    bool ButtonEnabled(SInt32 item) { return CSTRadioButtonOwnEnabled(CSTRadioButton(C(kColour), item)); }
    bool HintShown() { return IsControlVisible(context_->frame.hintText); }
    std::string HintText()
    {
        CFStringRef text = PlatformCopyControlText(context_->frame.hintText);
        char buffer[256] = "";
        if (text != NULL) {
            CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
            CFRelease(text);
        }
        return buffer;
    }

    /* The model dictionary's string under key, "<none>" when absent. */
    std::string Stored(const char *key)
    {
        /* The key is owned here and released after the lookup, but v is only borrowed from the
           dictionary and must not be released. */
        CFStringRef k = cst::Str(key);
        CFTypeRef v = CFDictionaryGetValue(model_, k);
        CFRelease(k);
        /* This text is also the result when the value is not a string. */
        char buffer[256] = "<none>";
        if (v != NULL && CFGetTypeID(v) == CFStringGetTypeID())
            CFStringGetCString((CFStringRef)v, buffer, sizeof buffer, kCFStringEncodingUTF8);
        return buffer;
    }
    /* Writes the model dictionary only. The control keeps its value, so a test that needs both in
       step calls SetValue too. */
    void Store(const char *key, const char *value)
    {
        CFStringRef k = cst::Str(key), v = cst::Str(value);
        CFDictionarySetValue(model_, k, v);
        CFRelease(k);
        CFRelease(v);
    }

    /* The rules have to end with kCSTEndRule; NULL stands for no rules. The pass makes the
       controls usable again before the rules act, and with showHint false it leaves the hint as it
       is. */
    void Solid(const CSTRule *rules, Boolean showHint = true)
    {
        UpdateUIConstraintsSOLIDArgument(table_, kRows, rules, kCstKeys, kCstKeyCount, window_, session_, showHint);
    }
    void Plist() { UpdateUIConstraintsPLISTArgument(table_, kRows, kCstKeys, kCstKeyCount, window_, session_, true); }
    /* The rule store of a section, attached to the context. */
    OSStatus UseSection(CFMutableDictionaryRef section)
    {
        OSStatus status = noErr;
        CSTHelpTableDelete(context_->ruleStore);
        /* A bad section still yields a store, one that holds just the end rule, so the caller has
           to look at the status to notice it. */
        context_->ruleStore = CSTHelpTableCreateFromSection(section, &status);
        /* Takes over the caller's reference, so the result of Section can be passed in directly. */
        CFRelease(section);
        return status;
    }
    /* The PPD pass over the pane's subset. */
    void PPDPass()
    {
        PDECoreContextInitializePPDConstraints(context_);
        SInt32 count = 0;
        ppd_const_t *subset = CreateUIConstrainstPPDListForEveryUserPaneArgument(kCstKeys, kCstKeyCount + 1, &count,
                                                                                 session_);
        UpdateUIConstraintsPPDArgument(table_, kRows, subset, count, kCstKeys, kCstKeyCount, window_, session_);
        /* Drops the context's nodes but not the subset arrays they point to. The array is freed
           afterwards, when the pass has used it and no node refers to it. */
        ReleaseUIConstrainstPPDListForEveryUserPaneArgument(session_);
        free(subset);
    }

    static constexpr size_t kRows = 10;
    ScratchRoot root_;
    PMPrintSession session_ = NULL;
    PDECoreContext *context_ = NULL;
    ppd_file_t *ppd_ = NULL;
    CFMutableDictionaryRef model_ = NULL;
    CFBundleRef bundle_ = NULL;
    WindowRef window_ = NULL;
    PPDUIOption *sourceOption_ = NULL;
    PPDUIOption *duplexOption_ = NULL;
    PDEControlTableItem table_[kRows];
};

#endif /* TESTS_CORE_CST_FIXTURE_H */
