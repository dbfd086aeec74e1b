/*
 * WriterTests.cpp - control choices stored in the model dictionary and marked in the PPD, and
 * controls filled from PPD options.
 */
#include "SettingsFixture.h"
#include "PDECustomWriters.h"

namespace {

// Adds the controls and one option record to the settings fixture, since a writer takes a control,
// the record bound to it and the session.
class Writers : public SettingsTest {
protected:
    void SetUp() override
    {
        // A fatal assertion inside either call leaves only that call; gtest then skips the test
        // body and still runs TearDown.
        SettingsTest::SetUp();
        MakeControls();
    }

    /* A record of the option, as a bound control keeps it. */
    void Record(const char *keyword)
    {
        // The record is reused for several options within one test, so the previous contents are
        // cleared before it is filled again.
        ClearPPDUIOption(&record_);
        ASSERT_TRUE(SetupPPDUIOption(&record_, ppd_, keyword));
    }

    void TearDown() override
    {
        // Cleared while the session is still open, because the record was set up from that
        // session's PPD.
        ClearPPDUIOption(&record_);
        SettingsTest::TearDown();
    }

    // Zeroed from the start, because the first Record call and TearDown clear it even if it was
    // never filled.
    PPDUIOption record_ = {};
};

/* The check-box and radio-group writers: the index is checked first, so a value outside the
 * option's choices leaves the model dictionary, the record and the PPD marks as they were. */
TEST_F(Writers, CheckboxAndRadioStoreMarkAndKeepOutOfRangeValues)
{
    // The popup writer has the same signature but is tested apart, because it does not mark the
    // PPD.
    typedef OSStatus (*Writer)(CFStringRef, ControlRef, PPDUIOption *, PMPrintSession);
    // A check box's value is the choice index itself, while a radio group counts from 1. Radio
    // value 3 is therefore index 2, "3holes"; value 0 becomes -1, and 5 becomes 4, one past the
    // last of the four choices.
    const struct {
        const char *name;
        Writer writer;
        bool radio;
        const char *keyword;
        SInt32 value;
        OSStatus status;
        const char *stored; /* afterwards; "old" was stored before */
        SInt16 markedIndex; /* of the record afterwards; -7 before */
        const char *marked; /* in the PPD afterwards (the cases run in order on one PPD) */
    } cases[] = {
        {"box on", PDECustomSetJobTicketWithCheckboxArgument, false, "StapleSet", 1, noErr, "True", 1, "True"},
        {"box off", PDECustomSetJobTicketWithCheckboxArgument, false, "PunchSet", 0, noErr, "False", 0, "False"},
        /* An option with a single choice has nothing at index 1. */
        {"box one choice", PDECustomSetJobTicketWithCheckboxArgument, false, "TonerSave", 1, -1, "old", -7, "True"},
        {"box one choice off", PDECustomSetJobTicketWithCheckboxArgument, false, "TonerSave", 0, noErr, "True", 0,
         "True"},
        {"radio third", PDECustomSetJobTicketWithRadioButtonArgument, true, "PunchOption", 3, noErr, "3holes", 2,
         "3holes"},
        {"radio first", PDECustomSetJobTicketWithRadioButtonArgument, true, "PunchOption", 1, noErr, "None", 0,
         "None"},
        {"radio none", PDECustomSetJobTicketWithRadioButtonArgument, true, "PunchOption", 0, -1, "old", -7,
         "None"},
        {"radio beyond", PDECustomSetJobTicketWithRadioButtonArgument, true, "PunchOption", 5, -1, "old", -7,
         "None"},
        {"radio negative", PDECustomSetJobTicketWithRadioButtonArgument, true, "PunchOption", -3, -1, "old", -7,
         "None"},
        {"missing option", PDECustomSetJobTicketWithRadioButtonArgument, true, "NoSuchOption", 1, -1, "old", -7,
         "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // "NoSuchOption" cannot be recorded, and Record would fail on it. That row borrows the
        // record of "PunchOption" so that the writer gets a valid record and fails on the keyword
        // alone.
        Record(c.keyword[0] == 'N' ? "PunchOption" : c.keyword);
        // No choice has this index, so a record the writer left alone can be told from one set to
        // 0.
        record_.markedIndex = -7;
        Store(c.keyword, "old");
        ControlRef control = c.radio ? radio_ : checkBox_;
        // SetValue also confirms that the control accepted the number. The fixture gives the radio
        // group the range -5 to 50, otherwise values such as -3 would be clipped before the writer
        // saw them.
        SetValue(control, c.value);
        CFStringRef keyword = MakeString(c.keyword);
        EXPECT_EQ(c.status, c.writer(keyword, control, &record_, session_));
        CFRelease(keyword);
        EXPECT_EQ(c.stored, Stored(c.keyword));
        EXPECT_EQ(c.markedIndex, record_.markedIndex);
        // Marks carry over from row to row. "radio first" marks "None", and the three refused
        // "PunchOption" rows after it expect to find that mark again, so they cannot be moved
        // ahead of it.
        EXPECT_EQ(c.marked, Marked(c.keyword));
    }
}

TEST_F(Writers, CheckboxReplacesANonStringEntry)
{
    Record("StapleSet");
    SInt32 n = 5;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &n);
    // The readers treat a number here as absent; the writer has to replace it and not be stopped
    // by it.
    CFDictionarySetValue(model_, CFSTR("StapleSet"), number);
    CFRelease(number);
    SetValue(checkBox_, 1);
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithCheckboxArgument(CFSTR("StapleSet"), checkBox_, &record_, session_));
    EXPECT_EQ("True", Stored("StapleSet"));
}

TEST_F(Writers, WrongKindOrMissingArgumentsStoreNothing)
{
    Record("PunchOption");
    // All three values would be valid choices for their own writers, so nothing but the kind of
    // control can cause the refusals below.
    SetValue(popup_, 2);
    SetValue(radio_, 2);
    SetValue(checkBox_, 1);
    /* Each writer refuses the other kinds. */
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithCheckboxArgument(CFSTR("PunchOption"), popup_, &record_, session_));
    // A control of the wrong kind is skipped with noErr, so the status does not tell a caller that
    // nothing was stored. The check on the dictionary does.
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithRadioButtonArgument(CFSTR("PunchOption"), checkBox_, &record_, session_));
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithPopupButtonArgument(CFSTR("PunchOption"), radio_, &record_, session_));
    EXPECT_EQ("<null>", Stored("PunchOption"));

    EXPECT_EQ(paramErr, PDECustomSetJobTicketWithCheckboxArgument(NULL, checkBox_, &record_, session_));
    EXPECT_EQ(paramErr, PDECustomSetJobTicketWithCheckboxArgument(CFSTR("PunchSet"), NULL, &record_, session_));
    EXPECT_EQ(paramErr, PDECustomSetJobTicketWithCheckboxArgument(CFSTR("PunchSet"), checkBox_, NULL, session_));
    // The check-box and radio writers insist on a record; the popup writer also works without one,
    // as the next test shows.
    EXPECT_EQ(paramErr, PDECustomSetJobTicketWithRadioButtonArgument(CFSTR("PunchOption"), radio_, NULL, session_));
    EXPECT_EQ(paramErr, PDECustomSetJobTicketWithPopupButtonArgument(NULL, popup_, &record_, session_));
    // A missing session is reported as -1 and not as paramErr, unlike the other missing arguments.
    EXPECT_EQ(-1, PDECustomSetJobTicketWithRadioButtonArgument(CFSTR("PunchOption"), radio_, &record_, NULL));
    EXPECT_EQ("<null>", Stored("PunchOption"));
    EXPECT_EQ("<null>", Stored("PunchSet"));
}

TEST_F(Writers, PopupStoresFromItsRecordWithoutMarkingThePPD)
{
    Record("PunchOption");
    const CFStringRef keys[] = {CFSTR("6holes")};
    // The record now has five choices, indexes 0 to 4, while the PPD still has four. The popup
    // writer must therefore take its text from the record.
    ASSERT_TRUE(PPDUIOptionAppendItemsWithStrings(&record_, 1, keys, NULL));

    SetValue(popup_, 5); /* the appended choice, which the PPD does not have */
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithPopupButtonArgument(CFSTR("PunchOption"), popup_, &record_, session_));
    EXPECT_EQ("6holes", Stored("PunchOption"));
    EXPECT_EQ(4, record_.markedIndex);
    // The declared default is still marked, although another choice has just been stored.
    EXPECT_EQ("3holes", Marked("PunchOption"));

    SetValue(popup_, 2);
    // Without a record the choice comes from the PPD's own option: popup value 2 is index 1,
    // "2holes".
    EXPECT_EQ(noErr, PDECustomSetJobTicketWithPopupButtonArgument(CFSTR("PunchOption"), popup_, NULL, session_));
    EXPECT_EQ("2holes", Stored("PunchOption"));
    EXPECT_EQ(4, record_.markedIndex); /* not the caller's record */
    EXPECT_EQ("3holes", Marked("PunchOption"));

    // Popup values count from 1, so with five choices these become -1, 5 and -2, all outside 0 to
    // 4. The earlier entry and the record's index must survive each attempt.
    for (SInt32 value : {0, 6, -1}) {
        SCOPED_TRACE(value);
        SetValue(popup_, value);
        EXPECT_EQ(-1, PDECustomSetJobTicketWithPopupButtonArgument(CFSTR("PunchOption"), popup_, &record_, session_));
        EXPECT_EQ("2holes", Stored("PunchOption"));
        EXPECT_EQ(4, record_.markedIndex);
    }
}

TEST_F(Writers, SetJobTicketPPDDictStoresAndMarks)
{
    EXPECT_EQ(noErr, PDECustomSetJobTicketPPDDict(session_, CFSTR("Fold"), CFSTR("TriFold")));
    EXPECT_EQ("TriFold", Stored("Fold"));
    EXPECT_EQ("TriFold", Marked("Fold"));

    /* A value that is no choice is stored; the PPD keeps its mark. */
    EXPECT_EQ(noErr, PDECustomSetJobTicketPPDDict(session_, CFSTR("Fold"), CFSTR("Gate")));
    EXPECT_EQ("Gate", Stored("Fold"));
    // Storing and marking are separate steps: the dictionary moves on to "Gate", and the mark
    // stays at the last value the PPD knew.
    EXPECT_EQ("TriFold", Marked("Fold"));

    /* A value that is not ASCII is stored but not marked. */
    EXPECT_EQ(noErr, PDECustomSetJobTicketPPDDict(session_, CFSTR("Fold"), CFSTR("Z\xC3\xA9")));
    EXPECT_EQ("TriFold", Marked("Fold"));

    EXPECT_EQ(-1, PDECustomSetJobTicketPPDDict(NULL, CFSTR("Fold"), CFSTR("None")));
    EXPECT_EQ(paramErr, PDECustomSetJobTicketPPDDict(session_, NULL, CFSTR("None")));
    EXPECT_EQ(paramErr, PDECustomSetJobTicketPPDDict(session_, CFSTR("Fold"), NULL));
    // Checked after the refused calls as well, since two of them carried "None" and must not have
    // marked it.
    EXPECT_EQ("TriFold", Marked("Fold"));
}

TEST_F(Writers, UpdateTicketWithPPDOptionChecksTheIndex)
{
    Record("Binding");
    // The index is used as it stands, counting from 0, and is not a control value: 1 is
    // "RightBinding".
    EXPECT_EQ(noErr, UpdateTicketWithPPDOption(session_, &record_, 1));
    EXPECT_EQ("RightBinding", Stored("Binding"));
    EXPECT_EQ("RightBinding", Marked("Binding"));
    // Both ends are tried after a successful update, so a refused index can be seen to leave the
    // stored entry and the mark alone.
    for (SInt32 index : {-1, 5, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(-1, UpdateTicketWithPPDOption(session_, &record_, index));
        EXPECT_EQ("RightBinding", Stored("Binding"));
        EXPECT_EQ("RightBinding", Marked("Binding"));
    }
    EXPECT_EQ(paramErr, UpdateTicketWithPPDOption(session_, NULL, 0));
}

TEST_F(Writers, ControlsFilledFromTheOption)
{
    // With no record given, the items come from the PPD option named by the keyword. The fixture's
    // menu starts empty, so the four items counted next were added by this call.
    EXPECT_EQ(noErr, PDECustomSetPPDItemsForControlArgument(CFSTR("PunchOption"), kControlKindPopupButton, popup_,
                                                            NULL, session_));
    EXPECT_EQ(4, CountMenuItems(GetControlPopupMenuHandle(popup_)));
    EXPECT_EQ(3, GetControl32BitValue(popup_)); /* default 3holes is index 2 */

    EXPECT_EQ(noErr, PDECustomSetPPDItemsForControlArgument(CFSTR("PunchSet"), kControlKindCheckBox, checkBox_, NULL,
                                                            session_));
    // "True" is index 1 of "PunchSet" and its default, and a check box shows the index directly.
    EXPECT_EQ(1, GetControl32BitValue(checkBox_));
    // This record belongs to a different option than the keyword, with default "False". The box
    // was on before, so its going off shows that the record was used and "PunchSet" was not.
    Record("StapleSet");
    EXPECT_EQ(noErr, PDECustomSetPPDItemsForControlArgument(CFSTR("PunchSet"), kControlKindCheckBox, checkBox_,
                                                            &record_, session_));
    EXPECT_EQ(0, GetControl32BitValue(checkBox_)); /* the given record counts */

    // A radio group is accepted but not changed. Had the default been applied, index 2 would have
    // turned this 4 into 3.
    SetValue(radio_, 4);
    EXPECT_EQ(noErr, PDECustomSetPPDItemsForControlArgument(CFSTR("PunchOption"), kControlKindRadioGroup, radio_,
                                                            NULL, session_));
    EXPECT_EQ(4, GetControl32BitValue(radio_));
    EXPECT_EQ(-1, PDECustomSetPPDItemsForControlArgument(CFSTR("NoSuchOption"), kControlKindPopupButton, popup_,
                                                         NULL, session_));
    EXPECT_EQ(paramErr, PDECustomSetPPDItemsForControlArgument(CFSTR("PunchOption"), kControlKindPopupButton, NULL,
                                                               NULL, session_));
}

} // namespace
