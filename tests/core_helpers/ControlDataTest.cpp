/*
 * ControlDataTest.cpp - shortening a static text to its bounds, and the text and popup
 * accessors (both ways of replacing the selection, by system version).
 */
#include "HelperFixture.h"

namespace {

// The control hands out a string the caller owns, so Take both converts and releases it. If the
// read fails, text stays null and the result is an empty string, which a comparison with a
// non-empty text then reports.
std::string StaticText(ControlRef control)
{
    CFStringRef text = nullptr;
    GetControlData(control, 0, kControlStaticTextCFStringTag, sizeof text, &text, nullptr);
    return Take(text);
}

/* The system font measures 8 pixels a character and 16 a line; the text wraps to the width. */
struct OmitCase {
    const char *text;
    short width;
    short height;
    const char *expected;
};

// The fixture adds nothing of its own; it joins the window from HelperFixture with the case table,
// so each case starts with a newly made window.
class OmitStaticText : public HelperFixture, public ::testing::WithParamInterface<OmitCase> {};

TEST_P(OmitStaticText, ShortensFromTheEndUntilItFits)
{
    const OmitCase &c = GetParam();
    // The sums are computed as int, hence the casts back to short. A 40 by 16 case gives top 10,
    // left 10, bottom 26, right 50.
    Rect bounds = MakeRect(10, 10, (short)(10 + c.height), (short)(10 + c.width));
    CFStringRef text = MakeString(c.text);
    ControlRef control = nullptr;
    ASSERT_EQ(CreateStaticTextControl(window_, &bounds, text, nullptr, &control), noErr);
    // The test gives up its reference here, so the later reads rely on the string the control
    // itself holds.
    CFRelease(text);
    Boolean multiline = true;
    // Wrapping must be on before the text is measured: the case of two lines of four characters
    // can only fit in a text that breaks over lines.
    ASSERT_EQ(SetControlData(control, 0, kControlStaticTextIsMultilineTag, sizeof multiline, &multiline), noErr);

    EXPECT_EQ(OmitStaticTextWithinBounds(control), noErr);
    EXPECT_EQ(StaticText(control), c.expected);
    Rect after;
    GetControlBounds(control, &after);
    EXPECT_EQ(after, bounds) << "the bounds stay";
}

// Divide the width by 8 for characters per line and the height by 16 for lines. At 40 by 16 one
// line of five fits, and "AB..." is the first try of five characters. At 24 only three fit, so
// even "A..." with its four is too wide, yet it stays. The case 10 pixels high is lower than a
// line, and its single character is still left alone.
INSTANTIATE_TEST_SUITE_P(
    ControlData, OmitStaticText,
    ::testing::Values(OmitCase{"ABCDEF", 48, 16, "ABCDEF"},          // fits: unchanged
                      OmitCase{"ABCDEF", 40, 16, "AB..."},           // ABCDE..., ABCD..., ABC... wrap
                      OmitCase{"ABCDEF", 24, 16, "A..."},            // nothing fits: the last try stays
                      OmitCase{"ABCDEFGHIJ", 64, 16, "ABCDE..."},    // the longest fitting try wins
                      OmitCase{"ABCDEFGHIJ", 32, 32, "ABCDE..."},    // two lines of four
                      OmitCase{"A", 40, 10, "A"},                    // one character: never shortened
                      OmitCase{"ABCDEe\xCC\x81", 40, 16, "AB..."})); // a composed character goes whole

TEST_F(HelperFixture, OmitStaticTextRefusesWhatItCannotMeasure)
{
    // A null control is refused with an error code, before there is a text or bounds to compare.
    EXPECT_EQ(OmitStaticTextWithinBounds(nullptr), paramErr);
}

// Tests built on this fixture start with an edit control holding "hello" in a visible window.
// Helpers read its text and draw count; tests that need another text set it themselves.
class TextAccessors : public HelperFixture {
protected:
    void SetUp() override
    {
        HelperFixture::SetUp();
        // The window is shown before the control is made because draw counts are compared later,
        // and those only mean something for a control on screen.
        ShowWindow(window_);
        Rect bounds = MakeRect(10, 10, 32, 200);
        ASSERT_EQ(CreateEditUnicodeTextControl(window_, &bounds, CFSTR("hello"), false, nullptr, &edit_), noErr);
    }

    // The platform's running draw counter is only useful as a difference, so callers take it
    // before and after a step. The zeroed struct makes a failed query read as 0.
    UInt32 Draws(ControlRef control)
    {
        PlatformControlInfo info = {};
        PlatformGetControlInfo(control, &info);
        return info.drawCount;
    }

    // EXPECT instead of ASSERT lets this helper return a value: a failed copy is recorded, text
    // stays null and the caller compares against an empty string.
    std::string EditText()
    {
        CFStringRef text = nullptr;
        EXPECT_EQ(CopyEditTextCFString(edit_, &text), noErr);
        return Take(text);
    }

    ControlRef edit_ = nullptr;
};

TEST_F(TextAccessors, TextSelectionAndLength)
{
    EXPECT_EQ(EditText(), "hello");
    Size size = 0;
    EXPECT_EQ(GetEditTextCFStringLength(edit_, &size), noErr);
    EXPECT_EQ(size, 5);

    // The count is taken once and used for both setters: with false as the last argument it must
    // stay equal, with true it must grow. How many draws a redraw takes is left open.
    UInt32 draws = Draws(edit_);
    EXPECT_EQ(SetEditTextCFString(edit_, CFSTR("changed"), false), noErr);
    EXPECT_EQ(Draws(edit_), draws);
    // This is a Pascal string, whose first byte is the length, here 3. The literal is split
    // because a, b and c are hex digits and would otherwise be read as part of the \x03 escape.
    EXPECT_EQ(SetEditTextText(edit_, (ConstStr255Param) "\x03" "abc", true), noErr);
    EXPECT_GT(Draws(edit_), draws) << "redrawn when asked";
    EXPECT_EQ(EditText(), "abc");

    EXPECT_EQ(SetEditTextSelection(edit_, 1, 3), noErr);
    // Starting at -1, a value no selection has, shows that the call wrote both ends and did not
    // just return noErr.
    SInt16 start = -1, end = -1;
    EXPECT_EQ(GetEditTextSelection(edit_, &start, &end), noErr);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);

    EXPECT_EQ(SetEditTextSingleLine(edit_, true), noErr);
    Boolean single = false;
    // The status is not looked at here: single starts false, so a read that fails also fails the
    // check below.
    GetControlData(edit_, 0, kControlEditTextSingleLineTag, sizeof single, &single, nullptr);
    EXPECT_TRUE(single);
    EXPECT_EQ(SetEditTextKeyScriptBehavior(edit_, kControlKeyScriptBehaviorRequiresRoman), noErr);
    EXPECT_EQ(SetEditTextValidationProc(edit_, nullptr), noErr);
    EXPECT_EQ(SetEditTextUnicodePostUpdateProc(edit_, nullptr), noErr);
}

TEST_F(TextAccessors, IntValueOfTheText)
{
    // Text without a leading number, such as "x1", counts as 0 just as empty text does. Callers
    // therefore can't tell an unreadable number from a real 0.
    struct {
        const char *text;
        SInt32 value;
    } cases[] = {{"42", 42}, {"", 0}, {"-7", -7}, {"x1", 0}};
    for (const auto &c : cases) {
        CFStringRef text = MakeString(c.text);
        SetEditTextCFString(edit_, text, false);
        CFRelease(text);
        EXPECT_EQ(GetEditTextIntValue(edit_), c.value) << c.text;
    }
    EXPECT_EQ(GetEditTextIntValue(nullptr), 0);
}

/* Below 10.3 the selection is read and replaced through the whole text; from 10.3 on through
 * the control's insertion. Both give the same result. */
class CurrentSelection : public TextAccessors, public ::testing::WithParamInterface<const char *> {};

TEST_P(CurrentSelection, ReadAndReplaceTheSelection)
{
    // The version must be set before the first call whose path depends on it. HelperFixture's
    // TearDown unsets it, so it does not carry over into the next test.
    setenv("PDE_SYSTEM_VERSION", GetParam(), 1);
    SetEditTextCFString(edit_, CFSTR("abcdef"), false);
    // Offsets count from 0 and the end is exclusive: 2 to 4 in "abcdef" is "cd". Replacing it with
    // "XYZ" leaves "ab" and "ef" around it, and the caret lands at 2 + 3 = 5.
    SetEditTextSelection(edit_, 2, 4);
    CFStringRef selected = nullptr;
    EXPECT_EQ(CopyEditTextCurSelCFString(edit_, &selected), noErr);
    EXPECT_EQ(Take(selected), "cd");

    EXPECT_EQ(ReplaceEditTextCurSelCFString(edit_, CFSTR("XYZ"), true), noErr);
    EXPECT_EQ(EditText(), "abXYZef");
    SInt16 start = -1, end = -1;
    GetEditTextSelection(edit_, &start, &end);
    EXPECT_EQ(start, 5) << "caret after the inserted text";
    EXPECT_EQ(end, 5);
    // A null replacement is an error, not a way to delete the selection.
    EXPECT_EQ(ReplaceEditTextCurSelCFString(edit_, nullptr, false), paramErr);
}

// "1029" stands below the 10.3 limit and takes the path through the whole text; "1039" and "1049"
// take the insertion path.
INSTANTIATE_TEST_SUITE_P(ControlData, CurrentSelection, ::testing::Values("1029", "1039", "1049"));

TEST_F(TextAccessors, StaticTextAndPopupMenu)
{
    Rect bounds = MakeRect(40, 10, 56, 200);
    ControlRef label = nullptr;
    ASSERT_EQ(CreateStaticTextControl(window_, &bounds, CFSTR("old"), nullptr, &label), noErr);
    // Null is refused before the control changes, so the next read must still give "old".
    EXPECT_EQ(SetStaticTextCFString(label, nullptr, false), paramErr);
    EXPECT_EQ(StaticText(label), "old");
    EXPECT_EQ(SetStaticTextCFString(label, CFSTR("new"), false), noErr);
    EXPECT_EQ(StaticText(label), "new");

    ControlRef popup = nullptr;
    bounds = MakeRect(60, 10, 80, 200);
    ASSERT_EQ(CreatePopupButtonControl(window_, &bounds, nullptr, -12345, false, 0, 0, 0, &popup), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(200, 0, &menu), noErr);
    // This call returns no status, so the menu read back below is what proves that it was
    // attached.
    SetControlPopupMenuHandle(popup, menu);
    MenuRef found = nullptr;
    EXPECT_EQ(GetPopupButtonMenuRef(popup, &found), noErr);
    EXPECT_EQ(found, menu);
    // Gives back the test's own reference from CreateNewMenu, after the last comparison that uses
    // the pointer.
    ReleaseMenu(menu);
    EXPECT_NE(GetPopupButtonMenuRef(label, &found), noErr) << "a static text has no menu";
}

TEST_F(TextAccessors, NullControlOrOutPointerIsParamErr)
{
    CFStringRef text = nullptr;
    SInt16 a = 0, b = 0;
    Size size = 0;
    MenuRef menu = nullptr;
    // The calls run in order while the array is initialised, so the index printed on a failure is
    // the position in this list. Each call lacks exactly one thing, the control or an out pointer,
    // with the other arguments usable, except for the two procs, where null is a valid value as
    // shown above.
    const OSStatus statuses[] = {
        CopyEditTextCFString(nullptr, &text),
        CopyEditTextCFString(edit_, nullptr),
        SetEditTextCFString(nullptr, CFSTR("x"), true),
        SetEditTextText(nullptr, (ConstStr255Param) "\x01x", true),
        SetEditTextSelection(nullptr, 0, 0),
        GetEditTextSelection(nullptr, &a, &b),
        GetEditTextSelection(edit_, nullptr, &b),
        GetEditTextCFStringLength(nullptr, &size),
        GetEditTextCFStringLength(edit_, nullptr),
        SetEditTextSingleLine(nullptr, true),
        SetEditTextKeyScriptBehavior(nullptr, kControlKeyScriptBehaviorAllowAnyScript),
        SetEditTextUnicodePostUpdateProc(nullptr, nullptr),
        SetEditTextValidationProc(nullptr, nullptr),
        CopyEditTextCurSelCFString(nullptr, &text),
        CopyEditTextCurSelCFString(edit_, nullptr),
        ReplaceEditTextCurSelCFString(nullptr, CFSTR("x"), true),
        SetStaticTextCFString(nullptr, CFSTR("x"), true),
        GetPopupButtonMenuRef(nullptr, &menu),
        GetPopupButtonMenuRef(edit_, nullptr),
    };
    for (size_t i = 0; i < sizeof statuses / sizeof statuses[0]; i++)
        EXPECT_EQ(statuses[i], paramErr) << "call " << i;
    // Several calls in the list were given the real control, so its text is checked once they have
    // all run.
    EXPECT_EQ(EditText(), "hello") << "nothing changed";
}

} // namespace
