/* Typing and pasting into a filtered edit text with the host's own commands: the print dialog
 * of the staged sample queue is open, a small window with a digit field of MaxLength 4 lies
 * in front of it, and a host script types, pastes and shows the window. */
#include "HostDialog.h"

#include "CustomControlsFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

/* A scratch home folder, removed with its contents. */
struct ScratchHome {
    ScratchHome()
    {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string. The path is taken
        // only on success, so an empty one tells the test that no folder was made.
        std::string pattern = (std::filesystem::temp_directory_path() / "pde-custom-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
        std::filesystem::create_directories(path + "/Library/Preferences");
    }
    ~ScratchHome()
    {
        // With an error_code, a failed removal is reported in the variable and does not throw out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

struct Owner {
    int reports = 0;
};

void CountReport(ControlRef, EventRef, void *refcon)
{
    // refcon is the Owner handed to EtxControlPrepareControl in the test.
    static_cast<Owner *>(refcon)->reports++;
}

} /* namespace */

TEST(HostTypeTest, HostTypeAndPasteGoThroughTheFilter)
{
    ScratchHome home;
    ASSERT_FALSE(home.path.empty());
    PlatformUIReset();
    HostOptions options;
    options.demo = true;
    options.root = PDE_STAGE_ROOT;
    options.home = home.path;
    HostApplyEnvironment(options);

    std::ostringstream out, err;
    Owner owner;
    EtxControlData *data = nullptr;
    {
        // The dialog lives only in this block and is gone before the closing PlatformUIReset; out
        // and owner are declared outside because they are read afterwards.
        HostDialog dialog(options, out, err);
        ASSERT_TRUE(dialog.Open()) << err.str();

        WindowRef window = nullptr;
        Rect bounds = {120, 120, 220, 420};
        ASSERT_EQ(noErr, CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &bounds, &window));
        ControlRef field = nullptr;
        Rect fieldBounds = {10, 10, 32, 200};
        ASSERT_EQ(noErr, CreateEditUnicodeTextControl(window, &fieldBounds, CFSTR(""), false, nullptr, &field));
        // The script's "TEST 1" finds the field by this signature and ID.
        const ControlID id = {kTestSignature, kFieldID};
        SetControlID(field, &id);
        TextInfo rule = MakeRule(kTextTypeDigit, 4);
        ASSERT_TRUE(EtxControlCreateData(&data, &rule));
        ASSERT_EQ(noErr, EtxControlPrepareControl(data, field, kPDEControlKindEditText, CountReport, &owner));
        ShowWindow(window);
        SelectWindow(window);

        // Typing keeps 1, 2, 3 and 4, drops the letters and refuses 5 as a fifth character.
        // Pasting x9y8 replaces "1234" with "98". Pasting 12345 is five digits against a limit of
        // four, so it is refused whole, not cut, and "98" stays.
        std::istringstream script("type TEST 1 a1b2c3d4e5\n"
                                  "show window\n"
                                  "paste TEST 1 x9y8\n"
                                  "show window\n"
                                  "paste TEST 1 12345\n"
                                  "show window\n");
        EXPECT_TRUE(dialog.RunCommands(script, "script")) << err.str();
        EXPECT_EQ("98", CustomControlsTest::TextOf(field));
        // The filter data is deleted while the field's window still exists.
        EtxControlDeleteData(data);
        DisposeWindow(window);
        dialog.Close();
    }
    PlatformUIReset();

    const std::string shown = out.str();
    size_t typed = shown.find("\"1234\"");
    ASSERT_NE(std::string::npos, typed) << "digits kept up to the width limit:\n" << shown;
    // Each search starts from the previous hit, so the texts must appear in script order; the
    // pasted + 1 below demands a second "98".
    size_t pasted = shown.find("\"98\"", typed);
    ASSERT_NE(std::string::npos, pasted) << "letters removed after the paste:\n" << shown;
    EXPECT_NE(std::string::npos, shown.find("\"98\"", pasted + 1)) << "a paste over the limit leaves the field:\n"
                                                                  << shown;
    // Letters, the fifth digit and the refused paste add no report.
    EXPECT_EQ(5, owner.reports) << "four accepted keys and one paste";
}
