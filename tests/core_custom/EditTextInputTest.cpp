/* The filtered edit text: keys typed one by one through the input source, pastes from the
 * clipboard, multi-character and inline input, and what the owner hears of each. */
#include "CustomControlsFixture.h"

#include <string>
#include <vector>

namespace {

// Types, pastes and sends text-input events into an edit text, then checks the resulting text and
// how often the owner's Record callback was called. Two tables drive the key and paste tests; the
// tests after them cover menu commands, input of several characters, inline input and the life of
// the state. The usual order is to make a rule, bind the field, set its text and then act. Setting
// the text neither passes the filter nor counts as a report, so the counts belong to the input
// alone.
struct TypingCase {
    const char *name;
    UInt16 type;
    // A limit in width, not in characters, with 0 for none. Full-width and ambiguous characters
    // count two: with a limit of 3, "ab" plus the degree sign would be 2 + 2 = 4, so the sign is
    // refused.
    SInt16 maxLength;
    // Set directly, without the filter, so a case can start beyond its own limit, as "abcdef" does
    // with a limit of 4.
    const char *initial;
    SInt16 selStart; /* -1: caret at the end */
    // -1 takes the value of selStart, which gives a caret and no selection.
    SInt16 selEnd;
    std::vector<std::string> keys;
    const char *expected;
    // One for each accepted key, even if the text ends up the same, as when a minus replaces a
    // selected minus. Refused keys and caret moves add none.
    size_t reports;
    // Empty stands for no list: the test then passes null to MakeRule instead of an empty array.
    std::u16string permitted = u"";
    std::u16string forbidden = u"";
};

void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Copies UTF-16 code units one for one, so a character made of a surrogate pair takes two entries.
std::vector<UniChar> Units(const std::u16string &s)
{
    return std::vector<UniChar>(s.begin(), s.end());
}

// For signed numbers a leading minus raises the limit by one: with a limit of 1, "-5" is allowed
// but a further 6 is not. Page lists are judged by the text that would result: a fifth digit after
// "1234" is refused, yet the same 5 is taken when it replaces the whole selection. Selected text
// is subtracted first, so "abcd" with "bc" selected has room for "x" (4 - 2 + 1 = 3). Backspace
// works even if the remaining text is still too long.
const TypingCase kTypingCases[] = {
    {"MaxLengthStopsAtLimit", kTextTypeDefault, 4, "abc", -1, -1, {"d", "e"}, "abcd", 1},
    {"SelectionDoesNotCount", kTextTypeDefault, 4, "abcd", 1, 3, {"x"}, "axd", 1},
    {"NoMaxLengthNoLimit", kTextTypeDefault, 0, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", -1, -1, {"z"},
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaz", 1},
    {"DigitRefusesLetters", kTextTypeDigit, 0, "", -1, -1, {"a", "1", "b", "2"}, "12", 2},
    {"XDigitUpperCaseOnly", kTextTypeXDigit, 0, "", -1, -1, {"a", "A", "f", "F"}, "AF", 2},
    {"FullWidthCountsTwo", kTextTypeDefault, 4, "", -1, -1, {"あ", "い", "う"}, "あい", 2},
    {"MixedWidthsFill", kTextTypeDefault, 3, "a", -1, -1, {"あ", "b"}, "aあ", 1},
    {"SurrogatePairIsOneWideCharacter", kTextTypeDefault, 3, "a", -1, -1, {"𠀀", "b"}, "a𠀀", 1},
    {"AmbiguousWidthCountsTwo", kTextTypeDefault, 3, "ab", -1, -1, {"°"}, "ab", 0},
    {"PermittedAddsToClass", kTextTypeDigit, 0, "", -1, -1, {"-", "1", "x"}, "-1", 2, u"-"},
    {"ForbiddenRemovesFromClass", kTextTypeDigit, 0, "", -1, -1, {"0", "1"}, "1", 1, u"", u"0"},
    {"SignedMinusRefusedBeforeMinus", kTextTypeSignedDigit, 0, "-5", 0, 0, {"-"}, "-5", 0},
    {"SignedMinusInFrontGrowsLimit", kTextTypeSignedDigit, 1, "5", 0, 0, {"-"}, "-5", 1},
    {"SignedLimitGrowsOnlyByOne", kTextTypeSignedDigit, 1, "-5", -1, -1, {"6"}, "-5", 0},
    {"SignedMinusRefusedInside", kTextTypeSignedDigit, 0, "5", -1, -1, {"-"}, "5", 0},
    {"SignedMinusReplacesSelectedMinus", kTextTypeSignedDigit, 0, "-5", 0, 1, {"-"}, "-5", 1},
    {"SignedRefusesLetters", kTextTypeSignedDigit, 0, "", -1, -1, {"x", "7"}, "7", 1},
    {"PageListElements", kTextTypePageNum, 0, "1", -1, -1, {",", "2", "-", "5"}, "1,2-5", 4},
    {"PageListDoubleComma", kTextTypePageNum, 0, "1", -1, -1, {",", ","}, "1,", 1},
    {"PageListSecondDash", kTextTypePageNum, 0, "1-2", -1, -1, {"-"}, "1-2", 0},
    {"PageListLeadingZero", kTextTypeChapter, 0, "1,", -1, -1, {"0"}, "1,", 0},
    {"PageListFiveDigits", kTextTypePageNum2, 0, "1234", -1, -1, {"5"}, "1234", 0},
    {"PageListReplacesWholeSelection", kTextTypePageNum, 0, "1234", 0, 4, {"5"}, "5", 1},
    {"PageListEmptyFieldTakesClass", kTextTypePageNum, 0, "", -1, -1, {"a", "7"}, "7", 1},
    {"BackspaceIsReported", kTextTypeDefault, 4, "abc", -1, -1, {"backspace"}, "ab", 1},
    {"BackspaceWorksBeyondLimit", kTextTypeDefault, 4, "abcdef", -1, -1, {"backspace"}, "abcde", 1},
    {"BackspaceInsideBeyondLimit", kTextTypeDefault, 4, "abcdef", 3, 3, {"backspace"}, "abdef", 1},
    {"CaretKeysNotReported", kTextTypeDefault, 4, "abc", -1, -1, {"left", "left", "x"}, "axbc", 1},
};

} /* namespace */

class TypingTest : public CustomControlsTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, KeysTypedOneByOne)
{
    const TypingCase &c = GetParam();
    // The rule only points into these vectors, so they must live at least until BindField has
    // copied it.
    std::vector<UniChar> permitted = Units(c.permitted), forbidden = Units(c.forbidden);
    TextInfo rule = MakeRule(c.type, c.maxLength, permitted.empty() ? nullptr : &permitted,
                             forbidden.empty() ? nullptr : &forbidden);
    BindField(&rule);
    SetField(c.initial, c.selStart, c.selEnd);
    // Act gives noErr for a refused key as well; a refusal shows only in the text and in the
    // number of reports.
    for (const std::string &key : c.keys)
        ASSERT_EQ(noErr, Act("key " + key)) << lastMessage;
    EXPECT_EQ(c.expected, FieldText());
    EXPECT_EQ(c.reports, reports.texts.size());
    // back() on an empty vector is undefined, and cases in which every key is refused have no
    // report.
    if (!reports.texts.empty()) {
        EXPECT_EQ(c.expected, reports.texts.back()) << "the owner sees the final text at its last report";
    }
}

// The case names become part of the test names, so each must be unique in its table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(EditText, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase> &info) { return info.param.name; });

namespace {

struct PasteCase {
    const char *name;
    UInt16 type;
    SInt16 maxLength;
    const char *initial;
    SInt16 selStart;
    SInt16 selEnd;
    // Empty clears the clipboard and puts no Unicode flavor on it.
    std::u16string clipboard;
    const char *expected;
    // 1 or 0: an accepted paste is reported as a whole, not once per character.
    size_t reports;
    std::u16string forbidden = u"";
};

void PrintTo(const PasteCase &c, std::ostream *os)
{
    *os << c.name;
}

// Characters outside the type or on the forbidden list are dropped and the rest is kept, but text
// that is too wide is refused entirely: "ab" plus "cde" is 5 against a limit of 4, so nothing goes
// in. A misplaced minus also refuses the whole paste. The extra place for a leading minus applies
// here too: with a limit of 2, "-12" fits and "-123" does not.
const PasteCase kPasteCases[] = {
    {"DigitKeepsDigitsReportsOnce", kTextTypeDigit, 0, "", -1, -1, u"a1b2c3", "123", 1},
    {"FitsLimit", kTextTypeDefault, 4, "ab", -1, -1, u"cd", "abcd", 1},
    {"OverLimitConsumed", kTextTypeDefault, 4, "ab", -1, -1, u"cde", "ab", 0},
    {"SelectionDoesNotCount", kTextTypeDefault, 4, "abcd", 1, 3, u"xy", "axyd", 1},
    {"FullWidthOverLimitConsumed", kTextTypeDefault, 4, "", -1, -1, u"あいう", "", 0},
    {"ForbiddenRemovedAfterPaste", kTextTypePrint, 0, "", -1, -1, u"xAyA", "xy", 1, u"A"},
    {"RuleDropsBeforeWidthCounts", kTextTypeDigit, 3, "", -1, -1, u"1a2", "12", 1},
    {"SignedMinusAtFront", kTextTypeSignedDigit, 0, "5", 0, 0, u"-", "-5", 1},
    {"SignedMinusBeforeMinusConsumed", kTextTypeSignedDigit, 0, "-5", 0, 0, u"-1", "-5", 0},
    {"SignedMinusInsideConsumed", kTextTypeSignedDigit, 0, "5", 1, 1, u"-3", "5", 0},
    {"SignedLimitPlusOne", kTextTypeSignedDigit, 2, "", -1, -1, u"-12", "-12", 1},
    {"SignedLimitPlusOneOnly", kTextTypeSignedDigit, 2, "", -1, -1, u"-123", "", 0},
    {"NoUnicodeOnClipboard", kTextTypeDefault, 0, "ab", -1, -1, u"", "ab", 0},
    {"SurrogatePairsKeptWhole", kTextTypeDefault, 0, "", -1, -1, u"𠀀x𠀀", "𠀀x𠀀", 1},
};

} /* namespace */

class PasteTest : public CustomControlsTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, CommandV)
{
    const PasteCase &c = GetParam();
    std::vector<UniChar> forbidden = Units(c.forbidden);
    // No paste case uses permitted characters, so that argument is always null here.
    TextInfo rule = MakeRule(c.type, c.maxLength, nullptr, forbidden.empty() ? nullptr : &forbidden);
    BindField(&rule);
    SetField(c.initial, c.selStart, c.selEnd);
    PutClipboard(c.clipboard);
    ASSERT_EQ(noErr, Act("key cmd-v")) << lastMessage;
    EXPECT_EQ(c.expected, FieldText());
    EXPECT_EQ(c.reports, reports.texts.size());
    if (!reports.texts.empty()) {
        EXPECT_EQ(c.expected, reports.texts.back());
    }
}

INSTANTIATE_TEST_SUITE_P(EditText, PasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const ::testing::TestParamInfo<PasteCase> &info) { return info.param.name; });

/* Without MaxLength a paste is not limited in width: nothing of it is dropped for lack of room,
 * even into an empty field. */
TEST_F(CustomControlsTest, PasteWithoutMaxLengthIntoEmptyFieldKeepsAll)
{
    // The used width and the stored limit are both 0 here; a check that took 0 for a real limit
    // would let nothing in.
    TextInfo rule = MakeRule(kTextTypeDefault, 0);
    BindField(&rule);
    SetField("");
    PutClipboard(u"hello");
    ASSERT_EQ(noErr, Act("key cmd-v"));
    EXPECT_EQ("hello", FieldText());
    ASSERT_EQ(1u, reports.texts.size());
}

/* A paste longer than 16-bit byte counts can hold is still validated as a whole. */
TEST_F(CustomControlsTest, LongPasteIsValidatedWhole)
{
    TextInfo rule = MakeRule(kTextTypeDigit, 0);
    BindField(&rule);
    SetField("");
    std::u16string clip;
    // Gives 20000 code units or 40000 bytes, beyond 32767, the largest signed 16-bit value. Every
    // second character is a letter, so 10000 digits must remain.
    for (int i = 0; i < 10000; i++)
        clip += u"1a";
    PutClipboard(clip);
    ASSERT_EQ(noErr, Act("key cmd-v"));
    EXPECT_EQ(std::string(10000, '1'), FieldText());
    EXPECT_EQ(1u, reports.texts.size());
}

/* The paste command of a menu (not the key) takes the same checks. */
TEST_F(CustomControlsTest, PasteCommandIsChecked)
{
    TextInfo rule = MakeRule(kTextTypeDefault, 3);
    BindField(&rule);
    SetField("ab");
    PutClipboard(u"cd");
    HICommand command = {};
    command.commandID = kHICommandPaste;
    ProcessHICommand(&command);
    EXPECT_EQ("ab", FieldText());
    // The refused paste (2 + 2 over a limit of 3) has changed nothing, so "c" still goes in after
    // "ab" and fills the limit exactly.
    PutClipboard(u"c");
    ProcessHICommand(&command);
    EXPECT_EQ("abc", FieldText());
    EXPECT_EQ(1u, reports.texts.size());
}

/* A cut changes the text: the owner hears of it. */
TEST_F(CustomControlsTest, CutIsReported)
{
    // Reporting does not depend on a rule: a field bound without one still tells the owner of
    // changes.
    BindField(nullptr);
    SetField("abcd", 1, 3);
    ASSERT_EQ(noErr, Act("key cmd-x"));
    EXPECT_EQ("ad", FieldText());
    EXPECT_EQ(1u, reports.texts.size());
}

namespace {

/* Sends a text-input event of the kind with the text to the control; its answer. */
OSStatus SendTextInput(ControlRef control, UInt32 kind, const std::u16string &text, SInt32 fixLength = 0,
                       ScriptLanguageRecord script = {smRoman, langEnglish})
{
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassTextInput, kind, 0, kEventAttributeNone, &event) != noErr)
        return memFullErr;
    // Event parameter sizes are in bytes, two for each UTF-16 unit.
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, text.size() * 2, text.data());
    SetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof script, &script);
    // Only inline updates carry a fixed length, also in bytes: how much of the text, from its
    // start, is confirmed.
    if (kind == kEventTextInputUpdateActiveInputArea)
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof fixLength, &fixLength);
    // Sent straight to the control's target, so the keyboard focus plays no part in where the
    // event goes.
    OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(control));
    ReleaseEvent(event);
    return status;
}

/* Stands in for the platform's inline input handling: puts the fixed part of the active
 * input area at the selection and calls the post-update procedure, as an input method's
 * confirmation does. Installed before the core's handler, so it runs after it. */
OSStatus InlineStandIn(EventHandlerCallRef, EventRef event, void *refcon)
{
    ControlRef control = static_cast<ControlRef>(refcon);
    // Stays 0 if the parameter is missing, which then means that nothing is confirmed.
    SInt32 fixLength = 0;
    GetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof fixLength, nullptr,
                      &fixLength);
    ByteCount size = 0;
    // The first read asks only for the size, so that the buffer can be made to fit before the
    // second one fills it.
    GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr);
    std::u16string text(size / 2, u'\0');
    GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data());
    // The byte length is halved into units and capped at the text: 8 keeps all four units of
    // "1a23", and 0 keeps none.
    text.resize(std::min<size_t>(text.size(), static_cast<size_t>(fixLength) / 2));
    CFStringRef fixed = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar *>(text.data()),
                                                     static_cast<CFIndex>(text.size()));
    ReplaceEditTextCurSelCFString(control, fixed, false);
    CFRelease(fixed);
    // Read from the control on every call, so a procedure set after this handler was installed is
    // still found. It receives no text and an empty range, only the control, and has to fetch the
    // text from there.
    EditUnicodePostUpdateUPP proc = nullptr;
    GetControlData(control, 0, kControlEditUnicodeTextPostUpdateProcTag, sizeof proc, &proc, nullptr);
    if (proc != nullptr)
        proc(nullptr, 0, 0, 0, control);
    return noErr;
}

} /* namespace */

/* Text of several characters at once (an input method's confirmation): the selection does
 * not count towards the limit, the whole text does. */
TEST_F(CustomControlsTest, MultiCharacterInputAgainstLimit)
{
    TextInfo rule = MakeRule(kTextTypeDefault, 4);
    BindField(&rule);
    // With "bc" selected the width is 4 - 2 + 2 = 4, just at the limit. Further down, "abc"
    // without a selection would come to 5.
    SetField("abcd", 1, 3);
    SendTextInput(field, kEventTextInputUnicodeForKeyEvent, u"de");
    EXPECT_EQ("aded", FieldText());
    SetField("abc");
    EXPECT_EQ(noErr, SendTextInput(field, kEventTextInputUnicodeForKeyEvent, u"de")) << "refused input is consumed";
    EXPECT_EQ("abc", FieldText());
    EXPECT_EQ(1u, reports.texts.size());
}

TEST_F(CustomControlsTest, MultiCharacterInputCheckedPerCharacter)
{
    TextInfo rule = MakeRule(kTextTypeDigit, 0);
    BindField(&rule);
    SetField("1");
    // One wrong character refuses the whole input, unlike a paste, which would keep the 2 and the
    // 3.
    SendTextInput(field, kEventTextInputUnicodeForKeyEvent, u"2x3");
    EXPECT_EQ("1", FieldText());
    SendTextInput(field, kEventTextInputUnicodeForKeyEvent, u"23");
    EXPECT_EQ("123", FieldText());
}

/* Fixed inline text goes in unchecked and is cleaned afterwards; a Japanese yen sign at the
 * start of an input is checked like a typed key. */
TEST_F(CustomControlsTest, InlineInputIsCleanedAfterwards)
{
    const EventTypeSpec inlineEvent = {kEventClassTextInput, kEventTextInputUpdateActiveInputArea};
    ASSERT_EQ(noErr, InstallControlEventHandler(field, InlineStandIn, 1, &inlineEvent, field, nullptr));
    TextInfo rule = MakeRule(kTextTypeDigit, 3);
    BindField(&rule);
    SetField("9");
    // All 8 bytes are fixed, so the field briefly holds "91a23"; dropping the letter gives "9123",
    // and the limit of 3 cuts that to "912".
    SendTextInput(field, kEventTextInputUpdateActiveInputArea, u"1a23", 8);
    EXPECT_EQ("912", FieldText()) << "letters dropped, then the width limit";
    EXPECT_EQ(1u, reports.texts.size());

    SendTextInput(field, kEventTextInputUpdateActiveInputArea, u"45", 0);
    EXPECT_EQ("912", FieldText()) << "an update that fixes nothing is left to the input method";
    EXPECT_EQ(1u, reports.texts.size());
}

TEST_F(CustomControlsTest, InlineYenSignIsCheckedLikeTypedText)
{
    const EventTypeSpec inlineEvent = {kEventClassTextInput, kEventTextInputUpdateActiveInputArea};
    ASSERT_EQ(noErr, InstallControlEventHandler(field, InlineStandIn, 1, &inlineEvent, field, nullptr));
    TextInfo rule = MakeRule(kTextTypePrint, 2);
    BindField(&rule);
    const ScriptLanguageRecord japanese = {smJapanese, langJapanese};
    SetField("ab");
    // The 2 is one UTF-16 unit in bytes, so the sign counts as confirmed. The field is already at
    // its limit of 2, and noErr shows that the refused input was consumed.
    EXPECT_EQ(noErr, SendTextInput(field, kEventTextInputUpdateActiveInputArea, u"\u00A5", 2, japanese));
    EXPECT_EQ("ab", FieldText()) << "refused before the input method inserts it";
    EXPECT_TRUE(reports.texts.empty());

    // The yen sign counts one, unlike the ambiguous degree sign in the typing table, so "a" plus
    // the sign is exactly 2.
    SetField("a");
    SendTextInput(field, kEventTextInputUpdateActiveInputArea, u"\u00A5", 2, japanese);
    EXPECT_EQ("a\u00A5", FieldText());
    EXPECT_EQ(1u, reports.texts.size());
}

/* An owner that lets go of the field from inside its report (a dialog closing on a change)
 * does not leave the field's handler working on freed state. */
TEST_F(CustomControlsTest, OwnerMayDeleteStateWhileReported)
{
    TextInfo rule = MakeRule(kTextTypeDigit, 4);
    BindField(&rule);
    // Record calls this last, after storing its entries, so the report for the 2 is still counted.
    // Clearing etx keeps TearDown from deleting the state a second time.
    onReport = [](CustomControlsTest *self) {
        EtxControlDeleteData(self->etx);
        self->etx = nullptr;
    };
    SetField("1");
    ASSERT_EQ(noErr, Act("key 2"));
    EXPECT_EQ("12", FieldText());
    // A digit field would refuse this letter; it goes in, unreported, because the first report
    // removed the filter.
    ASSERT_EQ(noErr, Act("key x"));
    EXPECT_EQ("12x", FieldText()) << "no filter once the state is gone";
    EXPECT_EQ(1u, reports.texts.size());
}

/* After the bindings are disposed the field is a plain edit text again. */
TEST_F(CustomControlsTest, DisposedFieldIsPlain)
{
    TextInfo rule = MakeRule(kTextTypeDigit, 0);
    BindField(&rule);
    // Only the bindings go. The state itself remains allocated until TearDown deletes it through
    // etx.
    EtxControlDisposeControl(etx);
    SetField("");
    ASSERT_EQ(noErr, Act("key a"));
    EXPECT_EQ("a", FieldText());
    EXPECT_TRUE(reports.texts.empty());
    EditUnicodePostUpdateUPP proc = nullptr;
    GetControlData(field, 0, kControlEditUnicodeTextPostUpdateProcTag, sizeof proc, &proc, nullptr);
    EXPECT_EQ(nullptr, proc);
}

/* Fields of the page-list and character types take Roman keyboard input only; a signed
 * number and the default type leave the script alone. */
TEST_F(CustomControlsTest, KeyScriptBehaviourByType)
{
    const struct {
        UInt16 type;
        ControlKeyScriptBehavior expected;
    } cases[] = {{kTextTypeDigit, kControlKeyScriptBehaviorRequiresRoman},
                 {kTextTypePageNum2, kControlKeyScriptBehaviorRequiresRoman},
                 {kTextTypeSignedDigit, kControlKeyScriptBehaviorAllowAnyScript},
                 {kTextTypeDefault, kControlKeyScriptBehaviorAllowAnyScript}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Each type gets its own control and state, because the script behaviour is set when a
        // control is prepared. TearDown knows only the fixture's members, so both are released at
        // the end of each pass.
        ControlRef control = nullptr;
        Rect bounds = {300, 10, 320, 100};
        ASSERT_EQ(noErr, CreateEditUnicodeTextControl(window, &bounds, CFSTR(""), false, nullptr, &control));
        TextInfo rule = MakeRule(c.type, 0);
        EtxControlData *data = nullptr;
        ASSERT_TRUE(EtxControlCreateData(&data, &rule));
        ASSERT_EQ(noErr, EtxControlPrepareControl(data, control, kPDEControlKindEditText, Record, this));
        ControlKeyScriptBehavior behavior = 0;
        GetControlData(control, 0, kControlEditTextKeyScriptBehaviorTag, sizeof behavior, &behavior, nullptr);
        EXPECT_EQ(c.expected, behavior);
        // Starts as false, so a true result has to come from the control; it is expected for all
        // four types.
        Boolean single = false;
        GetControlData(control, 0, kControlEditTextSingleLineTag, sizeof single, &single, nullptr);
        EXPECT_TRUE(single);
        // The state goes first, while its control still exists, just as TearDown deletes the
        // states before it resets the platform.
        EtxControlDeleteData(data);
        DisposeControl(control);
    }
}
