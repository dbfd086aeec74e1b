/*
 * DialogTest.cpp - the generic modal sub-dialog with a small recording family and the
 * fixture nib window "Values" (an edit text and buttons for the standard commands): opening,
 * the commands, the snapshot restored on cancel, the save into the user preference file on
 * OK, the accepted answer of open mode 1, and the operations' answers without slots.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "PDECore.h"
#include "PDECoreDialog.h"
#include "ScratchRoot.h"

namespace {

/* The state of the recording family, one per test. */
struct FamilyState {
    // The value the opening snapshot captures; tests that cancel expect "start" to come back.
    std::string value = "start";
    // One entry per logged slot call, with the mode for open, save and load. Tests compare the
    // whole list, so a missing, extra or reordered call fails.
    std::vector<std::string> log;
    OSStatus createStatus = noErr;
    OSStatus openStatus = noErr;     /* Open's answer in mode 0 */
    OSStatus acceptStatus = noErr;   /* Open's answer in mode 1 */
    // Makes the OK slot answer -50, which keeps the dialog open.
    bool refuseOK = false;
    bool refuseClose = false;
    WindowRef openWindow = nullptr;
    // Starts true so that a false value proves the Open slot ran and found the window hidden.
    bool visibleAtOpen = true;
};

// The create slot receives no pointer to the test, so it picks the state up from here. SetUp
// points it at the fixture's member and TearDown clears it.
FamilyState *gFamily = nullptr;

// The slots are matched by position, so the NULL entries must keep their places. The lambdas
// capture nothing, which is what lets them convert to plain function pointers.
const CoreDialogVTable kFamily = {
    [](void **data, PMPrintSession) -> OSStatus {
        *data = gFamily;
        // The data pointer is set before the status is returned, so a failing create still hands
        // out its state.
        return gFamily->createStatus;
    },
    [](void *data) -> OSStatus {
        ((FamilyState *)data)->log.push_back("delete");
        // An unusual answer, so that a test can see CoreDialogDeleteData pass it through. Nothing
        // is freed, as the state is a member of the fixture.
        return 3;
    },
    [](void *data, WindowRef window, SInt32 mode) -> OSStatus {
        FamilyState *state = (FamilyState *)data;
        state->log.push_back("open " + std::to_string(mode));
        state->openWindow = window;
        state->visibleAtOpen = IsWindowVisible(window);
        return mode == kCoreDialogOpenSecurePopup ? state->acceptStatus : state->openStatus;
    },
    [](void *data, WindowRef) -> OSStatus {
        FamilyState *state = (FamilyState *)data;
        state->log.push_back("close");
        return state->refuseClose ? -50 : noErr;
    },
    NULL,
    [](void *data, WindowRef) -> OSStatus {
        FamilyState *state = (FamilyState *)data;
        state->log.push_back("ok");
        return state->refuseOK ? -50 : noErr;
    },
    [](void *data, WindowRef) {
        FamilyState *state = (FamilyState *)data;
        state->log.push_back("reset");
        state->value = "default";
    },
    [](void *data, WindowRef) { ((FamilyState *)data)->log.push_back("help"); },
    [](void *data, WindowRef, CFMutableDictionaryRef dictionary, SInt32 mode) -> OSStatus {
        FamilyState *state = (FamilyState *)data;
        // In the logs mode 1 is the snapshot taken on opening and loaded on cancel, and mode 2 is
        // the save for the user file after OK.
        state->log.push_back("save " + std::to_string(mode));
        CFStringRef value = CFStringCreateWithCString(nullptr, state->value.c_str(), kCFStringEncodingUTF8);
        CFDictionarySetValue(dictionary, CFSTR("TestValue"), value);
        CFRelease(value);
        return noErr;
    },
    [](void *data, WindowRef, CFDictionaryRef dictionary, SInt32 mode) -> OSStatus {
        FamilyState *state = (FamilyState *)data;
        state->log.push_back("load " + std::to_string(mode));
        CFStringRef value = (CFStringRef)CFDictionaryGetValue(dictionary, CFSTR("TestValue"));
        char buffer[64] = "";
        // A missing entry, or text that does not fit in 64 bytes with its terminator, leaves the
        // value as it was.
        if (value != nullptr && CFStringGetCString(value, buffer, sizeof buffer, kCFStringEncodingUTF8))
            state->value = buffer;
        return noErr;
    },
    NULL,
    NULL,
    NULL,
};

// A table of null slots, for checking what the operations answer by themselves.
const CoreDialogVTable kNoSlots = {};

using Log = std::vector<std::string>;

/* One step of the user's script: code run when the step is asked for, then its action. */
struct Step {
    // Runs inside the modal loop, so its checks see the dialog while it is open. It may be empty.
    std::function<void()> before;
    std::string action;
};

// Each test makes a dialog, scripts the user's input and calls Open, which drives the modal loop
// with the actions that Line feeds it. Afterwards the test compares the result, the family's log
// and value, and the user file in the scratch folder.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left, since tests count the windows.
        PlatformUIReset();
        gFamily = &family_;
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_dialog/fixtures/DialogTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        ASSERT_NE(nullptr, bundle_);
        // Starts out null; if a test run fills it in, TearDown releases it.
        globalBundleRef = nullptr;
        globalBundleID = CFSTR("Kestrova.print.pde.X7700.DialogTest");

        core_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        ASSERT_NE(nullptr, core_);
        // The same session value that Make and Open pass, so the context and the dialog agree on
        // it.
        core_->session = session();
        core_->jobTicketKey = CFSTR("X7700");
        core_->printerID = CFStringCreateWithCString(nullptr, "X7700", kCFStringEncodingUTF8);
        PlatformInputSetLineSource(Line, this);
    }

    void TearDown() override
    {
        // The line source holds a pointer to this fixture, so it is detached before anything is
        // torn down.
        PlatformInputSetLineSource(nullptr, nullptr);
        // The dialog goes while the core context and the family's state still exist, because the
        // delete slot writes to the log.
        if (dialog_ != nullptr)
            CoreDialogDeleteData(dialog_);
        PlatformUIReset();
        PDECoreReleaseContext(core_);
        if (globalBundleRef != nullptr)
            CFRelease(globalBundleRef);
        globalBundleRef = nullptr;
        globalBundleID = nullptr;
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        gFamily = nullptr;
    }

    // Just the address of a member, with no print session behind it: good for comparing and
    // passing on, not for real session calls.
    PMPrintSession session() { return (PMPrintSession)&sessionTag_; }
    std::string UserFile() const { return scratch_.userPrefs() + "/Kestrova.printers.X7700.X7700.plist"; }
    // Looks for the whole string element, so "edited" does not match a longer value that contains
    // it.
    bool UserFileHas(const std::string &value) const
    {
        return ScratchRoot::ReadFile(UserFile()).find("<string>" + value + "</string>") != std::string::npos;
    }

    void Make(const CoreDialogVTable *table = &kFamily, CFStringRef windowName = CFSTR("Values"),
              CFStringRef nibName = CFSTR("Dialog"))
    {
        // Expects the status the family was told to give, so the helper also serves the test where
        // creation fails. It overwrites dialog_, so an earlier record must be deleted first.
        ASSERT_EQ(family_.createStatus, CoreDialogCreateDataArgument(&dialog_, 7, nibName, windowName, table, session()));
        ASSERT_NE(nullptr, dialog_);
    }

    // Returns after the dialog has closed, the input has run out or the opening has failed. Checks
    // on an open dialog therefore belong in a step's code.
    OSStatus Open(SInt32 mode = kCoreDialogOpenNormal, CFStringRef title = nullptr)
    {
        return CoreDialogOpenArgument(dialog_, mode, title, session());
    }

    void Script(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        // Both counters restart, so a second script in the same test begins at its first step and
        // is counted by itself.
        next_ = 0;
        asked_ = 0;
    }

    /* A step that edits the family's value, as the user's typing would, then does nothing. */
    Step Edit(const std::string &value)
    {
        // The text is captured by copy because the step runs long after the parameter is gone.
        return Step{[this, value] { family_.value = value; }, "click DLGT 10"};
    }

    ScratchRoot scratch_;
    FamilyState family_;
    CFBundleRef bundle_ = nullptr;
    CorePluginVTable vtable_ = {};
    PDECoreContext *core_ = nullptr;
    int sessionTag_ = 0;
    CoreDialog *dialog_ = nullptr;
    std::vector<Step> steps_;
    // Index of the next step, and so also the number of steps handed out so far.
    size_t next_ = 0;
    // Counts requests for input, including those answered with false; 0 means the dialog never
    // waited for the user.
    size_t asked_ = 0;

private:
    static Boolean Line(char *buffer, size_t size, void *refcon)
    {
        DialogTest *self = static_cast<DialogTest *>(refcon);
        self->asked_++;
        // Answering false tells the loop that the user's input is over.
        if (self->next_ >= self->steps_.size())
            return false;
        // The step is copied and the index moved on before its code runs, so a request for input
        // made from that code would get the following step and not this one again.
        Step step = self->steps_[self->next_++];
        if (step.before)
            step.before();
        snprintf(buffer, size, "%s", step.action.c_str());
        return true;
    }
};

TEST_F(DialogTest, OKSavesIntoTheUserFileAndCloses)
{
    Make();
    // A null function makes a step without code; Line skips it and hands out the action alone.
    Script({Edit("edited"), {nullptr, "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ(nullptr, dialog_->snapshot);
    EXPECT_EQ(0u, PlatformWindowCount());
    // The snapshot follows a successful Open slot. On OK the family is asked first, then the
    // window closes, and the save for the user file comes last, so a refusal at either point
    // writes nothing.
    EXPECT_EQ((Log{"open 0", "save 1", "ok", "close", "save 2"}), family_.log);
    EXPECT_TRUE(UserFileHas("edited")) << ScratchRoot::ReadFile(UserFile());
    EXPECT_NE(std::string::npos, ScratchRoot::ReadFile(UserFile()).find("LastUpdated.Output"));
}

TEST_F(DialogTest, ReturnKeyIsOK)
{
    Make();
    Script({Edit("edited"), {nullptr, "key return"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_TRUE(UserFileHas("edited"));
}

struct CancelCase {
    const char *name;
    const char *action; /* empty: the user's input runs out */
};

// Runs the same edit with different ways of leaving the dialog, which must all end alike.
class CancelTest : public DialogTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, RestoresTheOpeningValuesAndWritesNothing)
{
    Make();
    std::vector<Step> steps = {Edit("edited")};
    // Without a closing action the script ends after the edit, and the exhausted input has to
    // count as a cancel.
    if (GetParam().action[0] != '\0')
        steps.push_back({nullptr, GetParam().action});
    Script(steps);
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultCancel, dialog_->result);
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ("start", family_.value);
    // There is no "ok" and no "save 2". The snapshot was taken before the edit, so loading it
    // after the close turns "edited" back into "start".
    EXPECT_EQ((Log{"open 0", "save 1", "close", "load 1"}), family_.log);
    EXPECT_FALSE(ScratchRoot::Exists(UserFile()));
    EXPECT_EQ(0u, PlatformWindowCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelTest,
                         ::testing::Values(CancelCase{"CancelCommand", "click DLGT 2"},
                                           CancelCase{"CloseCommand", "click DLGT 5"},
                                           CancelCase{"QuitCommand", "click DLGT 6"},
                                           CancelCase{"EscapeKey", "key escape"}, CancelCase{"InputRunsOut", ""}),
                         [](const ::testing::TestParamInfo<CancelCase> &info) { return info.param.name; });

// The nested Open must return at once. A fresh snapshot here would replace the opening values that
// a later cancel has to restore.
TEST_F(DialogTest, OpeningAnOpenDialogChangesNothing)
{
    Make();
    Script({{[this] {
                 WindowRef window = dialog_->window;
                 CFMutableDictionaryRef snapshot = dialog_->snapshot;
                 // A copy, so that slot calls made by the nested Open would show up as a
                 // difference.
                 Log log = family_.log;
                 EXPECT_EQ(noErr, Open());
                 EXPECT_EQ(window, dialog_->window);
                 EXPECT_EQ(snapshot, dialog_->snapshot);
                 EXPECT_EQ(kCoreDialogResultNone, dialog_->result);
                 EXPECT_EQ(log, family_.log);
                 EXPECT_TRUE(IsWindowVisible(window));
             },
             "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_EQ((Log{"open 0", "save 1", "ok", "close", "save 2"}), family_.log);
}

TEST_F(DialogTest, RefusingOnOKKeepsItOpenAndALaterCancelRestores)
{
    Make();
    family_.refuseOK = true;
    Script({Edit("edited"),
            {nullptr, "click DLGT 1"},
            {[this] {
                 EXPECT_TRUE(CoreDialogIsOpen(dialog_));
                 // The result already says OK although the family refused, so it records the last
                 // command and does not prove that the dialog closed.
                 EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
             },
             "click DLGT 2"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultCancel, dialog_->result);
    EXPECT_EQ("start", family_.value);
    // The refused OK leaves the snapshot intact. The cancel then closes and loads it, and no "save
    // 2" appears.
    EXPECT_EQ((Log{"open 0", "save 1", "ok", "close", "load 1"}), family_.log);
    EXPECT_FALSE(ScratchRoot::Exists(UserFile()));
}

struct DefaultsCase {
    const char *name;
    const char *closing;
    SInt16 result;
    const char *value;  /* the family's value afterwards */
    bool written;       /* the user file holds "default" */
};

class DefaultsTest : public DialogTest, public ::testing::WithParamInterface<DefaultsCase> {};

// Reset changes the family's value but not the snapshot. OK afterwards writes "default" to the
// user file, while cancel brings "start" back and writes nothing.
TEST_P(DefaultsTest, ResetStaysOpenThenTheClosingCommandDecides)
{
    const DefaultsCase &c = GetParam();
    Make();
    Script({{nullptr, "click DLGT 3"},
            {[this] {
                 EXPECT_TRUE(CoreDialogIsOpen(dialog_));
                 EXPECT_EQ(kCoreDialogResultDefault, dialog_->result);
                 EXPECT_EQ("default", family_.value);
             },
             c.closing}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(c.result, dialog_->result);
    EXPECT_EQ(c.value, family_.value);
    EXPECT_EQ(c.written, UserFileHas("default"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultsTest,
                         ::testing::Values(DefaultsCase{"ThenOK", "click DLGT 1", kCoreDialogResultOK, "default", true},
                                           DefaultsCase{"ThenCancel", "click DLGT 2", kCoreDialogResultCancel, "start",
                                                        false}),
                         [](const ::testing::TestParamInfo<DefaultsCase> &info) { return info.param.name; });

TEST_F(DialogTest, HelpStaysOpenAndOtherCommandsAreNotTaken)
{
    Make();
    Script({{nullptr, "click DLGT 4"},
            {[this] {
                 EXPECT_TRUE(CoreDialogIsOpen(dialog_));
                 EXPECT_EQ(kCoreDialogResultHelp, dialog_->result);
             },
             "click DLGT 7"},
            {[this] {
                 EXPECT_TRUE(CoreDialogIsOpen(dialog_));
                 // Command 7 is not taken: the result still holds Help from the step before, and
                 // the log gains no entry.
                 EXPECT_EQ(kCoreDialogResultHelp, dialog_->result);
             },
             "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_EQ((Log{"open 0", "save 1", "help", "ok", "close", "save 2"}), family_.log);
}

// When the Open slot answers kCoreDialogOpenAccepted in mode 1, the dialog counts as confirmed
// without the user. No snapshot is taken, no input is asked for, the close slot is not called and
// nothing is written.
TEST_F(DialogTest, AcceptedInSecurePopupModeIsNeverShown)
{
    Make();
    family_.acceptStatus = kCoreDialogOpenAccepted;
    Script({});
    EXPECT_EQ(kCoreDialogOpenAccepted, Open(kCoreDialogOpenSecurePopup));
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_FALSE(family_.visibleAtOpen);
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ(0u, asked_);
    EXPECT_EQ(0u, PlatformWindowCount());
    EXPECT_EQ((Log{"open 1"}), family_.log);
    EXPECT_FALSE(ScratchRoot::Exists(UserFile()));

    /* A later opening in mode 0 shows it. */
    Script({{[this] { EXPECT_TRUE(IsWindowVisible(dialog_->window)); }, "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    // Shows that the step was reached, and with it the visibility check inside it.
    EXPECT_EQ(1u, next_);
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
}

// The slot's own error is returned unchanged. The window is gone without a snapshot or a call to
// the close slot, and the result stays at None.
TEST_F(DialogTest, FailingOpenSlotLeavesItClosed)
{
    Make();
    family_.openStatus = -3;
    Script({});
    EXPECT_EQ(-3, Open());
    EXPECT_EQ(kCoreDialogResultNone, dialog_->result);
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ(0u, asked_);
    EXPECT_EQ(0u, PlatformWindowCount());
    EXPECT_EQ((Log{"open 0"}), family_.log);
}

TEST_F(DialogTest, MissingNibOrWindowIsReturned)
{
    Make(&kFamily, CFSTR("NoSuchWindow"));
    EXPECT_EQ(kIBCarbonRuntimeCantFindObject, Open());
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    // Make below overwrites the pointer, so the first record is deleted here; that accounts for
    // the one "delete" in the log.
    CoreDialogDeleteData(dialog_);
    dialog_ = nullptr;

    Make(&kFamily, CFSTR("Values"), CFSTR("NoSuchNib"));
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, Open());
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ(Log{"delete"}, family_.log); /* the first record's; Open never ran */
}

// Cancel and then OK are both stopped by the close slot. When the input ends the dialog is closed
// regardless and treated as cancelled, so the edit is undone even though OK was the last command.
TEST_F(DialogTest, RefusingCloseKeepsItOpenUntilTheInputRunsOut)
{
    Make();
    family_.refuseClose = true;
    Script({Edit("edited"), {nullptr, "click DLGT 2"},
            {[this] { EXPECT_TRUE(CoreDialogIsOpen(dialog_)); }, "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    /* The loop ended with the input; the window does not outlive it, and nothing is kept. */
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
    EXPECT_EQ(kCoreDialogResultCancel, dialog_->result);
    EXPECT_EQ("start", family_.value);
    EXPECT_EQ(0u, PlatformWindowCount());
    EXPECT_FALSE(ScratchRoot::Exists(UserFile()));
}

TEST_F(DialogTest, TitleIsSetWhenGiven)
{
    Make();
    Script({{[this] {
                 CFStringRef title = nullptr;
                 // A failed ASSERT leaves just this lambda; the script still goes on to its click,
                 // so the dialog closes.
                 ASSERT_EQ(noErr, CopyWindowTitleAsCFString(dialog_->window, &title));
                 EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(title, CFSTR("Queue X"), (CFStringCompareFlags)0));
                 CFRelease(title);
             },
             "click DLGT 1"}});
    EXPECT_EQ(noErr, Open(kCoreDialogOpenNormal, CFSTR("Queue X")));
}

// Covers a dialog that was never opened and one already closed by OK; neither close may call a
// slot, change the result or write.
TEST_F(DialogTest, CloseOfAClosedDialogDoesNothing)
{
    Make();
    EXPECT_EQ(noErr, CoreDialogClose(dialog_));
    Script({{nullptr, "click DLGT 1"}});
    ASSERT_EQ(noErr, Open());
    family_.log.clear();
    // Replaces what the OK just saved, so that a second save would be noticed.
    ScratchRoot::WriteFile(UserFile(), "untouched");
    EXPECT_EQ(noErr, CoreDialogClose(dialog_));
    EXPECT_EQ(Log{}, family_.log);
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_EQ("untouched", ScratchRoot::ReadFile(UserFile()));
}

// The status is passed on, but the record exists with its data and session set, so the caller
// still has to delete it.
TEST_F(DialogTest, CreateDataFailureStillHandsOutTheRecord)
{
    family_.createStatus = -108;
    Make();
    EXPECT_EQ(&family_, dialog_->data);
    EXPECT_EQ(session(), dialog_->session);
    EXPECT_EQ(3, CoreDialogDeleteData(dialog_));
    // Keeps TearDown from deleting the record a second time.
    dialog_ = nullptr;
    EXPECT_EQ(Log{"delete"}, family_.log);
}

TEST_F(DialogTest, BadArgumentsAndMissingSlots)
{
    CoreDialog *dialog = nullptr;
    EXPECT_EQ(paramErr, CoreDialogCreateDataArgument(nullptr, 1, CFSTR("Dialog"), CFSTR("Values"), &kFamily, session()));
    EXPECT_EQ(paramErr, CoreDialogCreateDataArgument(&dialog, 1, nullptr, CFSTR("Values"), &kFamily, session()));
    EXPECT_EQ(paramErr, CoreDialogCreateDataArgument(&dialog, 1, CFSTR("Dialog"), nullptr, &kFamily, session()));
    EXPECT_EQ(paramErr, CoreDialogCreateDataArgument(&dialog, 1, CFSTR("Dialog"), CFSTR("Values"), nullptr, session()));
    // The refused calls left the caller's pointer alone.
    EXPECT_EQ(nullptr, dialog);

    // Starts non-null so that the null check further down shows the title was cleared.
    CFStringRef title = CFSTR("left");
    EXPECT_EQ(paramErr, CoreDialogDeleteData(nullptr));
    EXPECT_EQ(paramErr, CoreDialogOpenArgument(nullptr, 0, nullptr, session()));
    EXPECT_EQ(paramErr, CoreDialogClose(nullptr));
    EXPECT_EQ(paramErr, CoreDialogSaveData(nullptr, nullptr, 1));
    EXPECT_EQ(paramErr, CoreDialogLoadData(nullptr, nullptr, 1));
    EXPECT_EQ(paramErr, CoreDialogGetTitle(nullptr, &title));
    EXPECT_EQ(paramErr, CoreDialogGetSummary(nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(CoreDialogIsSaved(nullptr));
    EXPECT_FALSE(CoreDialogIsOpen(nullptr));

    // With no slots, asking for the title gives -1, while save, load and summary answer noErr even
    // with null arguments. A null output pointer for the title is still paramErr.
    Make(&kNoSlots);
    EXPECT_EQ(paramErr, CoreDialogGetTitle(dialog_, nullptr));
    EXPECT_EQ(-1, CoreDialogGetTitle(dialog_, &title));
    EXPECT_EQ(nullptr, title);
    EXPECT_EQ(noErr, CoreDialogSaveData(dialog_, nullptr, 1));
    EXPECT_EQ(noErr, CoreDialogLoadData(dialog_, nullptr, 1));
    EXPECT_EQ(noErr, CoreDialogGetSummary(dialog_, nullptr, nullptr, 0));
    EXPECT_FALSE(CoreDialogIsSaved(dialog_));
    EXPECT_EQ(noErr, CoreDialogClose(dialog_));

    /* A family without slots opens and closes on OK. */
    Script({{nullptr, "click DLGT 1"}});
    EXPECT_EQ(noErr, Open());
    EXPECT_EQ(kCoreDialogResultOK, dialog_->result);
    EXPECT_FALSE(CoreDialogIsOpen(dialog_));
}

} // namespace
