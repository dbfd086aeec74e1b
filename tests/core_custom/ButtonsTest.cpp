/* Clickable controls and little arrows: each click is reported, little arrows step within
 * their range first. */
#include "CustomControlsFixture.h"

namespace {

// Clicks the little arrows and the push button through the fixture's input source and checks what
// the Record callback hears. The clicking tests create a state, bind it to a control with
// BtnControlPrepareControl, act, and then read the fixture's reports. Arrow clicks come from a
// table run by one parameterised test, whose limits rest on the range 0 to 10 that the fixture
// gives the arrows. The remaining tests cover null arguments and the syncing of the arrows with an
// edit text.
struct ArrowCase {
    const char *name;
    SInt32 start;
    const char *part;
    SInt32 expected;
    ControlPartCode reportedPart;
};

// Google Test finds this through the argument's type, so it must stay in the same namespace as
// ArrowCase; without it a failure would print raw bytes.
void PrintTo(const ArrowCase &c, std::ostream *os)
{
    *os << c.name;
}

// The last row gives the part by number: 22 is reported as kControlPageUpPart and, not being the
// up button, steps down from 5 to 4.
const ArrowCase kArrowCases[] = {
    {"UpStepsOne", 5, "up", 6, kControlUpButtonPart},
    {"DownStepsOne", 5, "down", 4, kControlDownButtonPart},
    {"UpAtMaximumStays", 10, "up", 10, kControlUpButtonPart},
    {"DownAtMinimumStays", 0, "down", 0, kControlDownButtonPart},
    {"OtherPartStepsDown", 5, "22", 4, kControlPageUpPart},
};

} /* namespace */

class ArrowTest : public CustomControlsTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, ClickStepsAndReports)
{
    const ArrowCase &c = GetParam();
    ASSERT_TRUE(BtnControlCreateData(&btn));
    ASSERT_EQ(noErr, BtnControlPrepareControl(btn, arrows, kPDEControlKindLittleArrows, Record, this));
    SetControl32BitValue(arrows, c.start);
    ASSERT_EQ(noErr, Act(std::string("click TEST 2 ") + c.part)) << lastMessage;
    EXPECT_EQ(c.expected, GetControl32BitValue(arrows));
    // Fatal on purpose: the lines below index the first entry of each vector.
    ASSERT_EQ(1u, reports.values.size()) << "one report per click, also at a limit";
    EXPECT_EQ(c.expected, reports.values[0]) << "reported after the step";
    EXPECT_EQ(static_cast<UInt32>(kPDEControlEventClass), reports.eventClasses[0]);
    EXPECT_EQ(static_cast<UInt32>(kPDEControlEventInput), reports.eventKinds[0]);
    EXPECT_EQ(c.reportedPart, reports.parts[0]);
}

INSTANTIATE_TEST_SUITE_P(LittleArrows, ArrowTest, ::testing::ValuesIn(kArrowCases),
                         [](const ::testing::TestParamInfo<ArrowCase> &info) { return info.param.name; });

TEST_F(CustomControlsTest, ArrowsKeepTheirStateAsProperty)
{
    ASSERT_TRUE(BtnControlCreateData(&btn));
    ASSERT_EQ(noErr, BtnControlPrepareControl(btn, arrows, kPDEControlKindLittleArrows, Record, this));
    BtnControlData *stored = nullptr;
    // The property stores the pointer to the state, not a copy, hence the size of a pointer.
    ASSERT_EQ(noErr, GetControlProperty(arrows, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof stored,
                                        nullptr, &stored));
    EXPECT_EQ(btn, stored);

    // Only the binding is undone here. btn keeps its value and TearDown still hands it to
    // BtnControlDeleteData.
    BtnControlDisposeControl(btn);
    EXPECT_EQ(nullptr, GetControlAction(arrows));
    EXPECT_NE(noErr, GetControlProperty(arrows, kBtnControlPropertyCreator, kBtnControlPropertyTag, sizeof stored,
                                        nullptr, &stored));
    ASSERT_EQ(noErr, Act("click TEST 2 up"));
    EXPECT_EQ(5, GetControl32BitValue(arrows)) << "no step without the action";
    EXPECT_TRUE(reports.values.empty());
}

namespace {

OSStatus CountCommand(EventHandlerCallRef, EventRef event, void *refcon)
{
    HICommand command;
    // The success test must come first, because command is uninitialised until the parameter has
    // been read.
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                          &command) == noErr &&
        command.commandID == 'PRES')
        ++*static_cast<int *>(refcon);
    // Counting only observes: the command stays unhandled and can go on to other handlers.
    return eventNotHandledErr;
}

} /* namespace */

/* A button's click is reported with the hit event, and the button still does its own work
 * (here: its command goes out). */
TEST_F(CustomControlsTest, ButtonHitReportedAndPassedOn)
{
    int commands = 0;
    const EventTypeSpec commandEvent = {kEventClassCommand, kEventCommandProcess};
    ASSERT_EQ(noErr, InstallWindowEventHandler(window, CountCommand, 1, &commandEvent, &commands, nullptr));
    SetControlCommandID(button, 'PRES');
    ASSERT_TRUE(BtnControlCreateData(&btn));
    ASSERT_EQ(noErr, BtnControlPrepareControl(btn, button, kPDEControlKindPushButton, Record, this));

    ASSERT_EQ(noErr, Act("click TEST 3"));
    ASSERT_EQ(1u, reports.eventKinds.size());
    EXPECT_EQ(static_cast<UInt32>(kEventClassControl), reports.eventClasses[0]);
    EXPECT_EQ(static_cast<UInt32>(kEventControlHit), reports.eventKinds[0]);
    EXPECT_EQ(1, commands);

    BtnControlDeleteData(btn);
    // TearDown deletes btn again, so a pointer left here would be freed twice.
    btn = nullptr;
    ASSERT_EQ(noErr, Act("click TEST 3"));
    EXPECT_EQ(1u, reports.eventKinds.size()) << "no report once the state is deleted";
    EXPECT_EQ(2, commands);
}

TEST_F(CustomControlsTest, PrepareRefusesMissingArguments)
{
    EXPECT_EQ(paramErr, BtnControlPrepareControl(nullptr, button, kPDEControlKindPushButton, Record, this));
    // The state is created only now: the call above needs it null, while the next one needs a real
    // state so that the control is the only thing missing.
    ASSERT_TRUE(BtnControlCreateData(&btn));
    EXPECT_EQ(paramErr, BtnControlPrepareControl(btn, nullptr, kPDEControlKindPushButton, Record, this));
    EXPECT_FALSE(BtnControlCreateData(nullptr));
    EXPECT_FALSE(EtxControlCreateData(nullptr, nullptr));
    EXPECT_EQ(paramErr, EtxControlPrepareControl(nullptr, field, kPDEControlKindEditText, Record, this));
    EXPECT_EQ(paramErr, EtxControlValidateText(nullptr, 1));
}

/* The arrows are brought back into their range from the edit text beside them. */
TEST_F(CustomControlsTest, SyncArrowsFromText)
{
    // Text outside 0 to 10 pulls the arrows to the nearer limit, and text inside leaves them
    // alone: "7" does not turn 5 into 7. Only leading digits count, so "12abc" reads as 12 and
    // gives 10, while "abc" reads as 0, which is in range.
    const struct {
        const char *text;
        SInt32 start;
        SInt32 expected;
    } cases[] = {{"-3", 5, 0}, {"50", 5, 10}, {"7", 5, 5}, {"abc", 5, 5}, {"12abc", 5, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CFStringRef s = MakeString(c.text);
        SetEditTextCFString(other, s, false);
        CFRelease(s);
        SetControl32BitValue(arrows, c.start);
        BtnSyncTextAndArrowIfTextUnderArrowMin(arrows, other);
        EXPECT_EQ(c.expected, GetControl32BitValue(arrows));
    }
    // With the minimum at 1, the 0 read from "abc" falls below the range. The loop left the arrows
    // at 10, so the 1 cannot be a leftover.
    SetControl32BitMinimum(arrows, 1);
    SetEditTextCFString(other, CFSTR("abc"), false);
    BtnSyncTextAndArrowIfTextUnderArrowMin(arrows, other);
    EXPECT_EQ(1, GetControl32BitValue(arrows)) << "unreadable text counts as 0";
}
