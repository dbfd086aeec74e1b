/*
 * EditTextWidthTest.cpp - the width that remains in an edit text when its selection is
 * replaced, and its first code point, on the headless controls.
 */
#include <gtest/gtest.h>

#include <Carbon/Carbon.h>

#include <string>

#include "PDECoreTextInfo.h"

namespace {

// Each test gets its own window holding one empty edit control. Set() then loads a case into it,
// so the rows of a table can share the control.
class EditText : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Rect bounds = {100, 100, 300, 400};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window_));
        Rect field = {10, 10, 30, 200};
        ASSERT_EQ(noErr, CreateEditUnicodeTextControl(window_, &field, CFSTR(""), false, NULL, &edit_));
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion ends SetUp early, so the window can still be NULL
        // here. The control belongs to the window and goes with it.
        if (window_ != NULL)
            DisposeWindow(window_);
    }
    // The text goes in before the selection because the offsets refer to the new text. They count
    // UTF-16 units: in U+20000 followed by "a", the letter is selected with 2 to 3.
    void Set(const std::u16string &text, SInt16 start, SInt16 end)
    {
        CFStringRef string = CFStringCreateWithCharacters(NULL, (const UniChar *)text.data(), (CFIndex)text.size());
        ASSERT_EQ(noErr, SetControlData(edit_, kControlEntireControl, kControlEditTextCFStringTag, sizeof(string),
                                        &string));
        CFRelease(string);
        ControlEditTextSelectionRec selection = {start, end};
        ASSERT_EQ(noErr, SetControlData(edit_, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection),
                                        &selection));
    }
    WindowRef window_ = NULL;
    ControlRef edit_ = NULL;
};

TEST_F(EditText, WidthOutsideTheSelection)
{
    // The width leaves out the selection, but the code point does not follow it: in the fifth row
    // U+65E5 is selected and still expected, while the width 3 is U+672C (2) plus "x" (1). A fully
    // selected text gives 0 for both.
    const struct {
        std::u16string text;
        SInt16 start, end;
        UInt32 width;
        UInt32 first;
    } cases[] = {
        {u"", 0, 0, 0, 0},
        {u"abc", 3, 3, 3, 'a'},
        {u"abc", 0, 3, 0, 0},                      /* all selected: nothing remains */
        {u"ab\u65E5\u672C", 1, 2, 5, 'a'},         /* 1 + 2 + 2 */
        {u"\u65E5\u672Cx", 0, 1, 3, 0x65E5},
        {u"\U00020000a", 2, 3, 2, 0x20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        Set(c.text, c.start, c.end);
        EXPECT_EQ(c.width, MyGetEditTextByteSize(edit_));
        EXPECT_EQ(c.first, MyGetEditTextUInt32CodeAtIndex(edit_));
    }
    EXPECT_EQ(0u, MyGetEditTextByteSize(NULL));
    EXPECT_EQ(0u, MyGetEditTextUInt32CodeAtIndex(NULL));
}

} /* namespace */
