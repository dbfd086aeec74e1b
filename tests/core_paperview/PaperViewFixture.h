/*
 * PaperViewFixture.h - helpers of the paper-preview tests: a state with a settings snapshot
 * and no window, the composed names as text, and a print session with a context, a window
 * holding the paper-view box and the driver's preview pictures made by pvgen in a scratch root.
 */
#ifndef TESTS_CORE_PAPERVIEW_FIXTURE_H
#define TESTS_CORE_PAPERVIEW_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreContext.h"
#include "PDECorePaperView.h"
#include "PDECorePaths.h"
#include "PDECustomTicket.h"
#include "ScopedEnv.h"
#include "ScratchRoot.h"
#include "SessionFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <functional>
#include <string>

extern char **environ;

inline const std::string kPaperViewPPD = std::string(PDE_TEST_SOURCE_DIR) + "/core_paperview/paperview.ppd";
inline const std::string kPvgen = std::string(PDE_BINARY_DIR) + "/tools/pvgen/pvgen";

/* A state without window or session whose snapshot has the initial values. */
struct SnapshotState {
    PaperViewState state = PaperViewState();
    SnapshotState() { PaperViewResetSettings(&state.settings); }
    PaperViewSettings &s() { return state.settings; }
};

/* What a layer row composes: its name, or "-" when the layer is not drawn. */
inline std::string LayerName(const PaperViewState &state, int row)
{
    CFMutableStringRef path = CFStringCreateMutable(NULL, 0);
    bool drawn = layerDef[row].proc(&state, path);
    std::string name = drawn ? Text(path) : "-";
    CFRelease(path);
    return name;
}

/* What an icon row composes: its name, or "-" when the slot is hidden; *slot gets the slot. */
inline std::string IconName(const PaperViewState &state, int row, SInt32 *slot = NULL)
{
    CFMutableStringRef path = CFStringCreateMutable(NULL, 0);
    SInt32 s = -1;
    OSType type = 0;
    bool shown = iconDef[row].proc(&state, path, &s, &type);
    std::string name = shown ? Text(path) : "-";
    if (slot != NULL)
        *slot = s;
    CFRelease(path);
    return name;
}

/* What a setting-icon name procedure composes, "-" when hidden. */
inline std::string SettingIconName(const PaperViewState &state, PaperViewIconNameProc proc)
{
    CFMutableStringRef path = CFStringCreateMutable(NULL, 0);
    OSType type = 0;
    bool shown = proc(&state, path, &type);
    std::string name = shown ? Text(path) : "-";
    CFRelease(path);
    return name;
}

/* Runs pvgen (arguments as separate words) with the driver folder; its exit status. */
inline int RunPvgen(const std::string &driverFolder)
{
    pid_t pid = 0;
    char *argv[] = {const_cast<char *>(kPvgen.c_str()), const_cast<char *>(driverFolder.c_str()), NULL};
    if (posix_spawn(&pid, kPvgen.c_str(), NULL, NULL, argv, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/* A session on the preview's test PPD with an initialized context, in a scratch root. */
class PaperViewSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sessionFixture_.Open("X7700", kPaperViewPPD.c_str()));
        context_->initialized = true;
        model_ = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model_);
    }

    void TearDown() override
    {
        PaperViewFinalize(&state_);
        if (window_ != NULL)
            DisposeWindow(window_);
        sessionFixture_.Close();
    }

    /* The driver folder of the scratch root. */
    std::string DriverFolder() const { return root_.root() + kPDECoreDriverRootPath; }

    /* Makes the preview pictures and icons in the scratch driver folder. */
    void GeneratePictures()
    {
        ASSERT_EQ(0, RunPvgen(DriverFolder())) << "pvgen missing or failing: " << kPvgen;
    }

    /* A shown window with the paper-view box and its sub-controls, the box as the frame's. */
    void MakeBox()
    {
        Rect bounds = {0, 0, 360, 220};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window_));
        Rect boxBounds = {10, 10, 350, 210};
        ASSERT_EQ(noErr, CreateGroupBoxControl(window_, &boxBounds, CFSTR(""), true, &box_));
        SetID(box_, kPaperViewBoxID);
        Rect pictureBounds = {20, 20, 180, 180};
        ASSERT_EQ(noErr, CreatePictureControl(window_, &pictureBounds, NULL, true, &picture_));
        Embed(picture_, kPaperViewPictureID);
        const SInt32 texts[] = {kPaperViewDocumentPaperID, kPaperViewDestinationPaperID, kPaperViewCopiesID,
                                kPaperViewCaptionID};
        for (size_t i = 0; i < sizeof texts / sizeof texts[0]; i++) {
            Rect r = {(short)(190 + 20 * i), 20, (short)(206 + 20 * i), 200};
            ControlRef text = NULL;
            ASSERT_EQ(noErr, CreateStaticTextControl(window_, &r, CFSTR(""), NULL, &text));
            Embed(text, texts[i]);
        }
        const SInt32 icons[] = {kPaperViewLayoutIconID,   kPaperViewJobManageIconID,  kPaperViewSetting1IconID,
                                kPaperViewSetting2IconID, kPaperViewVividryIconID,    kPaperViewAuthenticIconID,
                                kPaperViewAccountTrackIconID, kPaperViewCopyProtectIconID};
        for (size_t i = 0; i < sizeof icons / sizeof icons[0]; i++) {
            Rect r = {280, (short)(20 + 22 * i), 300, (short)(40 + 22 * i)};
            ControlRef icon = NULL;
            ASSERT_EQ(noErr, CreateIconControl(window_, &r, NULL, true, &icon));
            Embed(icon, icons[i]);
        }
        context_->frame.paperView = box_;
        ShowWindow(window_);
    }

    void SetID(ControlRef control, SInt32 id)
    {
        ControlID cid = {'QVCo', id};
        SetControlID(control, &cid);
    }

    void Embed(ControlRef control, SInt32 id)
    {
        SetID(control, id);
        ASSERT_EQ(noErr, EmbedControl(control, box_));
    }

    /* model dictionary[key] := text. */
    void Store(const char *key, const char *text)
    {
        CFStringRef k = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
        CFStringRef v = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
        CFDictionarySetValue(model_, k, v);
        CFRelease(k);
        CFRelease(v);
    }

    /* The session's print-settings and page-format tickets. */
    PMTicketRef PrintSettings() { return sessionFixture_.PrintSettings(); }
    PMTicketRef PageFormat() { return sessionFixture_.PageFormat(); }

    void SetCopies(SInt32 copies)
    {
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMCopies"), copies, kPMUnlocked);
    }

    void SetOrientation(SInt32 orientation)
    {
        PMTicketSetSInt32(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), orientation,
                          kPMUnlocked);
    }

    /* N-up of rows x columns (off for 0). */
    void SetNup(SInt32 rows, SInt32 columns, SInt32 direction)
    {
        PMTicketRef ps = PrintSettings();
        PMTicketSetBoolean(ps, NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutNUp"), rows > 0, kPMUnlocked);
        PMTicketSetSInt32(ps, NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutRows"), rows, kPMUnlocked);
        PMTicketSetSInt32(ps, NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutColumns"), columns, kPMUnlocked);
        PMTicketSetSInt32(ps, NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutDirection"), direction, kPMUnlocked);
    }

    /* The text of a static text control. */
    std::string ControlText(ControlRef control)
    {
        CFStringRef text = NULL;
        GetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof text, &text, NULL);
        std::string result = Text(text);
        if (text != NULL)
            CFRelease(text);
        return result;
    }

    ScratchRoot root_;
    SessionFixture sessionFixture_;
    PMPrintSession &session_ = sessionFixture_.session;
    PDECoreContext *&context_ = sessionFixture_.context;
    CFMutableDictionaryRef model_ = NULL;
    WindowRef window_ = NULL;
    ControlRef box_ = NULL;
    ControlRef picture_ = NULL;
    PaperViewState state_ = PaperViewState();
};

#endif /* TESTS_CORE_PAPERVIEW_FIXTURE_H */
