/*
 * SettingsFixture.h - a print session on the settings test PPD with a core context for it, a
 * scratch root, and a window holding one control of each kind the writers take.
 */
#ifndef TESTS_CORE_SETTINGS_FIXTURE_H
#define TESTS_CORE_SETTINGS_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreContext.h"
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"
#include "ScratchRoot.h"
#include "SessionFixture.h"

#include <string>

inline const std::string kSettingsPPD = std::string(PDE_TEST_SOURCE_DIR) + "/core_settings/settings.ppd";

/* A string made from UTF-8 text (owned). */
inline CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sessionFixture_.Open("X7700", kSettingsPPD.c_str()));
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        ASSERT_NE(nullptr, ppd_);
        model_ = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model_);
    }

    void TearDown() override
    {
        if (window_ != NULL)
            DisposeWindow(window_);
        sessionFixture_.Close();
    }

    /* model dictionary[key] := text. */
    void Store(const char *key, const char *text)
    {
        CFStringRef k = MakeString(key);
        CFStringRef v = MakeString(text);
        CFDictionarySetValue(model_, k, v);
        CFRelease(k);
        CFRelease(v);
    }

    /* The model dictionary's entry under key as text; "<null>" when absent, "<other>" when it
     * is not a string. */
    std::string Stored(const char *key)
    {
        CFStringRef k = MakeString(key);
        CFTypeRef v = CFDictionaryGetValue(model_, k);
        CFRelease(k);
        if (v == NULL)
            return "<null>";
        if (CFGetTypeID(v) != CFStringGetTypeID())
            return "<other>";
        return Text((CFStringRef)v);
    }

    /* The keyword of the PPD's marked choice of an option, "<none>" when nothing is marked. */
    std::string Marked(const char *keyword)
    {
        ppd_choice_t *choice = ppdFindMarkedChoice(ppd_, keyword);
        return choice != NULL ? choice->choice : "<none>";
    }

    /* The session's print-settings and page-format tickets. */
    PMTicketRef PrintSettings() { return sessionFixture_.PrintSettings(); }
    PMTicketRef PageFormat() { return sessionFixture_.PageFormat(); }

    /* A window with a check box, a radio group and a popup whose ranges take any test value. */
    void MakeControls()
    {
        Rect bounds = {0, 0, 200, 300};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window_));
        Rect r1 = {10, 10, 30, 200}, r2 = {40, 10, 60, 200}, r3 = {70, 10, 90, 200};
        ASSERT_EQ(noErr, CreateCheckBoxControl(window_, &r1, CFSTR("Box"), 0, true, &checkBox_));
        ASSERT_EQ(noErr, CreateRadioGroupControl(window_, &r2, &radio_));
        ASSERT_EQ(noErr, CreatePopupButtonControl(window_, &r3, CFSTR("Popup"), 0, false, 0, 0, 0, &popup_));
        MenuRef menu = NULL;
        ASSERT_EQ(noErr, CreateNewMenu(1, 0, &menu));
        SetControlPopupMenuHandle(popup_, menu);
        ReleaseMenu(menu);
        for (ControlRef c : {radio_, popup_}) {
            SetControl32BitMinimum(c, -5);
            SetControl32BitMaximum(c, 50);
        }
    }

    /* Sets a control's value and checks that it took. */
    void SetValue(ControlRef control, SInt32 value)
    {
        SetControl32BitValue(control, value);
        ASSERT_EQ(value, GetControl32BitValue(control));
    }

    ScratchRoot root_;
    SessionFixture sessionFixture_;
    PMPrintSession &session_ = sessionFixture_.session;
    PDECoreContext *&context_ = sessionFixture_.context;
    ppd_file_t *ppd_ = NULL;
    CFMutableDictionaryRef model_ = NULL;
    WindowRef window_ = NULL;
    ControlRef checkBox_ = NULL;
    ControlRef radio_ = NULL;
    ControlRef popup_ = NULL;
};

#endif /* TESTS_CORE_SETTINGS_FIXTURE_H */
