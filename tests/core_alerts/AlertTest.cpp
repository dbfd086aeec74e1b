/*
 * AlertTest.cpp - the two standard alerts: their answers to keys and buttons, the record of
 * the alert window in the print dialog's context, and the activation rule of the key-rule
 * alert.
 */
#include "AlertFixture.h"

namespace {

// Chooses which of the two alert functions a test row goes through, so that one table can hold the
// same input for both and show where their answers differ.
enum class Kind { Plain, KeyRule };

// Buttons are numbered 1 for OK, 2 for Cancel and 3 for the third one; defaultButton and expected
// use these numbers, while buttons is how many the alert has.
struct AnswerCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char *name;
    Kind kind;
    SInt16 buttons;
    SInt16 defaultButton;
    const char *action;
    SInt16 expected;
};

// Both branches pass the same arguments, so a difference in the answer comes from the alert
// function alone.
SInt16 ShowAlert(Kind kind, SInt16 buttons, SInt16 defaultButton, PMPrintSession session)
{
    if (kind == Kind::KeyRule)
        return MyShowAlertForActEvtArgument(kAlertCautionAlert, CFSTR("Send the job?"), nullptr, buttons,
                                            defaultButton, nullptr, nullptr, nullptr, false, session);
    return MyShowAlertArgument(kAlertCautionAlert, CFSTR("Send the job?"), nullptr, buttons, defaultButton, nullptr,
                               nullptr, nullptr, false, session);
}

class AlertAnswers : public AlertFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswers, EndWithTheExpectedButtonAndClearTheRecord)
{
    const AnswerCase &c = GetParam();
    WindowRef recorded = nullptr, running = nullptr;
    // The step runs when the alert asks for input, the only time both windows can be read: the
    // record is cleared again by the time ShowAlert returns. The step must not call Script itself,
    // as that would replace the list it is running from.
    Script({{[&] {
                 recorded = dialogA_->alertWindow;
                 running = PlatformModalWindow();
             },
             c.action}});

    EXPECT_EQ(ShowAlert(c.kind, c.buttons, c.defaultButton, sessionA()), c.expected);
    // Stops here if the step never ran; otherwise two null windows would compare equal in the next
    // check.
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(recorded, running) << "the running alert is recorded in its print dialog's context";
    EXPECT_EQ(dialogA_->alertWindow, nullptr) << "cleared whatever button ended the alert";
    EXPECT_EQ(dialogB_->alertWindow, nullptr);
}

// Rows that differ only in kind show the rule: with two buttons and Cancel as default, "key
// return" gives 1 in the key-rule alert and 2 in the plain one.
INSTANTIATE_TEST_SUITE_P(
    Alerts, AlertAnswers,
    ::testing::Values(
        // Return always means OK in the key-rule alert, even when Cancel is the default.
        AnswerCase{"KeyRuleReturnIsOK", Kind::KeyRule, 2, 2, "key return", 1},
        AnswerCase{"KeyRuleEnterIsOK", Kind::KeyRule, 2, 2, "key enter", 1},
        AnswerCase{"KeyRuleEscapeIsCancel", Kind::KeyRule, 2, 1, "key escape", 2},
        AnswerCase{"KeyRuleCommandPeriodIsCancel", Kind::KeyRule, 2, 2, "key cmd-.", 2},
        // Without a Cancel button Escape is ignored; the alert ends with OK when input runs out.
        AnswerCase{"KeyRuleEscapeWithoutCancel", Kind::KeyRule, 1, 1, "key escape", 1},
        AnswerCase{"KeyRuleOtherButton", Kind::KeyRule, 3, 1, "answer 3", 3},
        // The plain alert follows the default button.
        AnswerCase{"PlainReturnIsTheDefault", Kind::Plain, 2, 2, "key return", 2},
        AnswerCase{"PlainEscapeIsCancel", Kind::Plain, 2, 1, "key escape", 2},
        AnswerCase{"PlainOtherButton", Kind::Plain, 3, 1, "answer 3", 3},
        AnswerCase{"PlainClickOK", Kind::Plain, 2, 2, "answer 1", 1}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

/* The activation rule: another print dialog of the bundle writes the user preference file
 * while the alert waits; the next activation of the alert ends it as a cancel. */
struct ActivationCase {
    const char *name;
    Kind kind;
    bool otherDialogWrites;
    SInt16 expected;
};

class AlertActivation : public AlertFixture, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(AlertActivation, CancelsOnlyTheKeyRuleAlertAfterAnotherWrite)
{
    const ActivationCase &c = GetParam();
    // The file must exist and be read before the alert opens, so that the dialog holds stamp 1000
    // and a later write can be told from it.
    WriteUserFileWithStamp(1000);
    ASSERT_EQ(PDECoreSyncUserPListTimeStamp(sessionA()), 1000u) << "this dialog read the file earlier";

    // The answer shows which step ended the alert. If the activation cancels it, the result is 2
    // and "answer 1" is never asked for; if the alert goes on waiting, the second step ends it
    // with 1.
    Script({{[&] {
                 if (c.otherDialogWrites)
                     OtherDialogWritesUserFile();
             },
             "activate"},
            {nullptr, "answer 1"}});
    EXPECT_EQ(ShowAlert(c.kind, 2, 1, sessionA()), c.expected);
    EXPECT_EQ(dialogA_->alertWindow, nullptr);
}

// The first row is the base case; the second drops the write and the third changes the alert, so
// the cancel is shown to need both the write and the key-rule alert.
INSTANTIATE_TEST_SUITE_P(
    Alerts, AlertActivation,
    ::testing::Values(ActivationCase{"KeyRuleAfterWriteIsCancelled", Kind::KeyRule, true, 2},
                      ActivationCase{"KeyRuleWithoutWriteWaits", Kind::KeyRule, false, 1},
                      ActivationCase{"PlainAlertHasNoActivationRule", Kind::Plain, true, 1}),
    [](const ::testing::TestParamInfo<ActivationCase> &info) { return std::string(info.param.name); });

// Repeats the steps that give 2 in KeyRuleAfterWriteIsCancelled, but with a null session, and
// expects 1.
TEST_F(AlertFixture, ActivationRuleAppliesOnlyToTheDialogThatRecordedTheAlert)
{
    // The alert belongs to no print dialog: there is no file to compare, the event goes on.
    WriteUserFileWithStamp(1000);
    PDECoreSyncUserPListTimeStamp(sessionA());
    Script({{[&] { OtherDialogWritesUserFile(); }, "activate"}, {nullptr, "answer 1"}});
    EXPECT_EQ(ShowAlert(Kind::KeyRule, 2, 1, nullptr), 1);
}

TEST_F(AlertFixture, ButtonTextsAndExplanation)
{
    std::string message, explanation, ok, cancel, other;
    // The texts are copied while the alert is up, since its controls can only be found then. Ids 1
    // to 3 are the buttons, 10 the message and 11 the explanation.
    Script({{[&] {
                 message = AlertText(10);
                 explanation = AlertText(11);
                 ok = AlertText(1);
                 cancel = AlertText(2);
                 other = AlertText(3);
             },
             "answer 2"}});
    // Cancel gets an empty text and the third button a null one, so both ways of asking for a
    // standard text are covered.
    EXPECT_EQ(MyShowAlertArgument(kAlertCautionAlert, CFSTR("Message"), CFSTR("Details"), 3, 1, CFSTR("Send"),
                                  CFSTR(""), nullptr, false, sessionA()),
              2);
    EXPECT_EQ(message, "Message");
    EXPECT_EQ(explanation, "Details");
    EXPECT_EQ(ok, "Send");
    EXPECT_EQ(cancel, "Cancel") << "an empty text stands for the standard one";
    EXPECT_EQ(other, "Don't Save");
}

TEST_F(AlertFixture, BadArgumentsShowNothing)
{
    // One null message with a valid button count, then the counts just outside the accepted range
    // of 1 to 3.
    struct {
        CFStringRef message;
        SInt16 buttons;
    } cases[] = {{nullptr, 1}, {CFSTR("Message"), 0}, {CFSTR("Message"), 4}};
    // No script is set, so an alert that opened by mistake would run out of input and end with a
    // button number instead of hanging; 0 therefore means that none was shown.
    for (const auto &c : cases) {
        dialogA_->alertWindow = nullptr;
        EXPECT_EQ(MyShowAlertArgument(kAlertCautionAlert, c.message, nullptr, c.buttons, 1, nullptr, nullptr,
                                      nullptr, false, sessionA()),
                  0);
        EXPECT_EQ(MyShowAlertForActEvtArgument(kAlertCautionAlert, c.message, nullptr, c.buttons, 1, nullptr,
                                               nullptr, nullptr, false, sessionA()),
                  0);
        EXPECT_EQ(dialogA_->alertWindow, nullptr);
    }
    EXPECT_EQ(PlatformWindowCount(), 0u);
}

TEST_F(AlertFixture, NestedAlertGivesTheRecordBack)
{
    WindowRef outer = nullptr, afterInner = nullptr;
    SInt16 inner = 0;
    // The fixture moves past a step before running its code, so the inner alert finds no step left
    // and ends by itself. Only then does the outer alert receive "answer 1".
    Script({{[&] {
                 outer = dialogA_->alertWindow;
                 inner = MyShowAlertArgument(kAlertNoteAlert, CFSTR("Inner"), nullptr, 1, 1, nullptr, nullptr,
                                             nullptr, false, sessionA());
                 afterInner = dialogA_->alertWindow;
             },
             "answer 1"}});
    EXPECT_EQ(MyShowAlertArgument(kAlertCautionAlert, CFSTR("Outer"), nullptr, 2, 1, nullptr, nullptr, nullptr,
                                  false, sessionA()),
              1);
    EXPECT_EQ(inner, 1) << "the inner alert ends when input runs out";
    EXPECT_NE(outer, nullptr);
    // Fails if the inner alert simply sets the record to null on ending instead of putting back
    // the window it found there.
    EXPECT_EQ(afterInner, outer);
    EXPECT_EQ(dialogA_->alertWindow, nullptr);
}

/* Filters called directly, as the platform calls them. */
TEST_F(AlertFixture, FiltersLeaveOtherEventsAlone)
{
    DialogRef alert = nullptr;
    AlertStdCFStringAlertParamRec param;
    ASSERT_EQ(GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne), noErr);
    // The alert needs a Cancel button, or the Escape key at the end of the test would have nothing
    // to answer.
    param.cancelText = kAlertDefaultCancelText;
    param.cancelButton = kAlertStdAlertCancelButton;
    ASSERT_EQ(CreateStandardAlert(kAlertCautionAlert, CFSTR("Filter"), nullptr, &param, &alert), noErr);
    // The alert is created but never run, so the test fills in the record that the filters are
    // expected to keep or clear.
    dialogA_->alertWindow = GetDialogWindow(alert);

    EventRecord event = {};
    DialogItemIndex item = 0;
    event.what = keyDown;
    event.message = 'a';
    // False hands the event on to the alert's normal handling; true ends the alert with the button
    // stored in item.
    EXPECT_FALSE(DetectActivateDialogFilter(alert, &event, &item));
    EXPECT_FALSE(ClearAlertWindowFilter(alert, &event, &item));
    EXPECT_EQ(dialogA_->alertWindow, GetDialogWindow(alert));
    event.what = mouseDown;
    EXPECT_FALSE(ClearAlertWindowForActEvtFilter(alert, &event, &item));
    EXPECT_FALSE(DetectActivateDialogFilter(nullptr, &event, &item));
    EXPECT_FALSE(DetectActivateDialogFilter(alert, nullptr, &item));

    // Escape comes last because it clears the record that the earlier checks rely on.
    event.what = keyDown;
    event.message = kPDECoreKeyEscape;
    EXPECT_TRUE(ClearAlertWindowFilter(alert, &event, &item));
    EXPECT_EQ(item, 2);
    EXPECT_EQ(dialogA_->alertWindow, nullptr) << "a filter that ends the alert clears the record";
    // The filter clears only the record; the dialog still belongs to the test, which has to
    // dispose of it.
    DisposeDialog(alert);
}

} // namespace
