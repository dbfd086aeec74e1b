/*
 * ScreenBuildTest.cpp - the device screen built inside the window "Intermediate2M": every
 * control kind in layout order with its default, the layout and the window's growth, the
 * hidden and the failing controls, greying by the shared-login box, and closing.
 */
#include "ScreenFixture.h"

#include <sstream>

using namespace screentest;

namespace {

/* The lines of the window description that belong to the created controls. */
std::vector<std::string> CreatedLines(const std::string &description)
{
    std::vector<std::string> lines;
    std::istringstream in(description);
    // Keeps lines that carry the signature of the created controls and strips their indentation,
    // so that the control kind is the first word.
    for (std::string line; std::getline(in, line);)
        if (line.find("QVMs") != std::string::npos)
            lines.push_back(line.substr(line.find_first_not_of(' ')));
    return lines;
}

/* Whether a line of the description has a word. */
bool Has(const std::string &line, const std::string &word)
{
    return line.find(word) != std::string::npos;
}

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class ScreenBuildTest : public ScreenTest {};

TEST_F(ScreenBuildTest, EveryKindIsCreatedInListOrderWithItsDefault)
{
    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);
    ASSERT_NE(data_.list, nullptr);
    // The count covers the whole list, including the two entries that get no controls, so an index
    // is a position in the list and not a count of visible controls.
    EXPECT_EQ(data_.list->count, 14);
    EXPECT_STREQ(data_.list->screenID, "login");

    /* Titles: the label, " *" for a required entry, ":". */
    struct {
        SInt32 index;
        const char *title;
    } titles[] = {
        {1, "User name *:"}, {2, "Password:"},      {3, "Department:"}, {4, "Keep the job:"},
        {5, "Valid from:"},  {6, "Start time:"},    {7, "Reminder:"},   {8, "Until *:"},
        {9, "Note:"},        {10, "Site:"},         {11, "Group:"},     {12, "Find:"},
    };
    for (const auto &t : titles)
        EXPECT_EQ(TextOf(Created(t.index, kMSRoleTitle)), t.title) << t.index;
    /* A control with EditType 2 and one of a kind no dialog shows are not created. */
    EXPECT_EQ(Created(13, kMSRoleTitle), nullptr);
    EXPECT_EQ(Created(14, kMSRoleTitle), nullptr);

    using V = std::vector<std::string>;
    // Values gives one string per input of a control, so a date yields several and a plain field
    // one.
    EXPECT_EQ(Values(1), V{"guest"});
    // A field that exists but is empty gives one empty string. This differs from the empty list
    // expected below for control 13, which was not created.
    EXPECT_EQ(Values(2), V{""});
    EXPECT_EQ(Values(3), V{"42"});
    EXPECT_EQ(Values(4), V{"Yes"});
    EXPECT_EQ(Values(5), (V{"2024", "05", "17"}));
    EXPECT_EQ(Values(6), (V{"09", "30"}));
    EXPECT_EQ(Values(7), (V{"", "", "", "", ""})); /* its defaults are not shown */
    // The single zone choice " -5:30" yields two values, hours and minutes, and both carry the
    // minus sign.
    EXPECT_EQ(Values(8), (V{"2024", "12", "31", "17", "45", "-05", "-30"}));
    EXPECT_EQ(Values(9), V{"Ask the desk for a card."});
    // The value is the selection's identifier, not its position: the pop-up itself stands at 2, as
    // its line in the description shows below.
    EXPECT_EQ(Values(10), V{"s2"});
    EXPECT_EQ(Values(11), V{"staff"});
    EXPECT_EQ(Values(12), V{"smith"});
    EXPECT_EQ(Values(13), V{});

    /* A time-only date uses the hour and minute slots and has no date row. */
    EXPECT_EQ(Created(6, kMSRoleCaption + kMSSlotYear), nullptr);
    // A part of a date is addressed by a role base plus a slot, here the caption and below the
    // item.
    EXPECT_EQ(TextOf(Created(6, kMSRoleCaption + kMSSlotHour)), "Hour");
    EXPECT_EQ(TextOf(Created(6, kMSRoleItem + kMSSlotMinute)), "30");
    EXPECT_EQ(TextOf(Created(8, kMSRoleItem + kMSSlotTimeZone)), " -5:30");
    EXPECT_EQ(TextOf(Created(8, kMSRoleCaption + kMSSlotTimeZone)), "Time zone");
    PlatformControlInfo info;
    // Asserted, because info is read right after and would hold nothing useful if the call failed.
    ASSERT_EQ(PlatformGetControlInfo(Created(2, kMSRoleItem), &info), noErr);
    EXPECT_TRUE(info.secure);
    ASSERT_EQ(PlatformGetControlInfo(Created(1, kMSRoleItem), &info), noErr);
    EXPECT_FALSE(info.secure);

    /* What the host's "show" lists: the created controls in layout order with their values. */
    std::vector<std::string> lines = CreatedLines(Description());
    // Without this, an empty list would pass the loop below unchecked.
    ASSERT_FALSE(lines.empty());
    SInt32 lastIndex = 0;
    for (const std::string &line : lines) {
        std::istringstream words(line);
        std::string kind, signature;
        SInt32 id = 0;
        words >> kind >> signature >> id;
        // Dividing a control ID by the stride gives back its list index. The indexes may repeat,
        // as one entry has several controls, but must not fall, which shows that the controls
        // stand in list order.
        EXPECT_GE(id / kMSControlIDStride, lastIndex) << line;
        lastIndex = id / kMSControlIDStride;
    }
    // The last index is 12 because entries 13 and 14 have no controls.
    EXPECT_EQ(lastIndex, 12);
    // Finds a control's line by its ID, with the signature quoted or not. The blank after the
    // number keeps an ID from matching the start of a longer one, and "(missing)" makes a failed
    // search readable in the message.
    auto line = [&](SInt32 index, SInt32 role) {
        std::string needle = "'QVMs' " + std::to_string(MSControlIDFor(index, role)) + " ";
        for (const std::string &l : lines)
            if (l.find(needle) != std::string::npos || l.find("QVMs " + std::to_string(MSControlIDFor(index, role)) + " ") != std::string::npos)
                return l;
        return std::string("(missing)");
    };
    EXPECT_TRUE(Has(line(1, kMSRoleItem), "eutx") && Has(line(1, kMSRoleItem), "\"guest\"")) << line(1, kMSRoleItem);
    // The group's value is the position of the chosen button: 1 for "Yes". The button with role
    // offset 1 is the second one, "No".
    EXPECT_TRUE(Has(line(4, kMSRoleGroup), "rgrp") && Has(line(4, kMSRoleGroup), "value=1")) << line(4, kMSRoleGroup);
    EXPECT_TRUE(Has(line(4, kMSRoleItem + 1), "rdio") && Has(line(4, kMSRoleItem + 1), "\"No\"")) << line(4, kMSRoleItem + 1);
    EXPECT_TRUE(Has(line(10, kMSRoleGroup), "popb") && Has(line(10, kMSRoleGroup), "value=2")) << line(10, kMSRoleGroup);
    EXPECT_TRUE(Has(line(9, kMSRoleItem), "stxt") && Has(line(9, kMSRoleItem), "Ask the desk")) << line(9, kMSRoleItem);
    EXPECT_TRUE(Has(line(8, kMSRoleSeparator + 2), "\":\"")) << line(8, kMSRoleSeparator + 2);

    /* The templates are hidden, the shared-login box stays as it was. */
    for (SInt32 id : {kMSMaskEditText, kMSMaskRadioGroup, kMSMaskPopup, kMSMaskTimeZonePopup, kMSMaskTitle})
        EXPECT_FALSE(IsControlVisible(Fixed(id))) << id;
    EXPECT_TRUE(IsControlVisible(Fixed(kMSPublicCheckBoxID)));

    std::string picture = std::string(PDE_BINARY_DIR) + "/output_screen_every_kind.png";
    // Only the writing of the picture is checked, not its content.
    EXPECT_EQ(PlatformWindowWritePNG(window_, picture.c_str()), noErr);
}

/* Layout by the templates: a title at y with 9820's height, its field 10 below, the next
 * title 20 below the field; dates in rows under their captions; the controls below the area
 * and the window move down by what the screen needs. */
TEST_F(ScreenBuildTest, LayoutFollowsTheTemplatesAndTheWindowGrows)
{
    // Positions are read before opening, because opening moves the fixed controls and resizes the
    // window. The expected layout is computed from these earlier values.
    Rect window0;
    GetWindowBounds(window_, kWindowContentRgn, &window0);
    Rect area = BoundsOf(Fixed(kMSAreaTopID));
    Rect title = BoundsOf(Fixed(kMSMaskTitle)), edit = BoundsOf(Fixed(kMSMaskEditText));
    Rect group = BoundsOf(Fixed(kMSMaskRadioGroup)), popup = BoundsOf(Fixed(kMSMaskPopup));
    Rect text = BoundsOf(Fixed(kMSMaskStaticText)), dayCaption = BoundsOf(Fixed(kMSMaskDayCaption));
    Rect zoneCaption = BoundsOf(Fixed(kMSMaskTimeZoneCaption)), minuteCaption = BoundsOf(Fixed(kMSMaskMinuteCaption));
    Rect zone = BoundsOf(Fixed(kMSMaskTimeZonePopup)), year = BoundsOf(Fixed(kMSMaskYearField));
    Rect bottom0 = BoundsOf(Fixed(kMSAreaBottomID)), ok0 = BoundsOf(Fixed(kMSBelow4ID));
    auto height = [](const Rect &r) { return r.bottom - r.top; };

    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);

    // y is the expected top of the next title. Each block below checks one or more entries and
    // moves it on, so the blocks must stay in list order.
    SInt32 y = area.bottom + kMSAreaTopGap;
    // Checks a title at the current y, which is captured by reference, and returns the top of what
    // follows. With the gaps of 10 and 20, a title 16 high at 100 puts its field at 126, and a
    // field 22 high there puts the next title at 168.
    auto expectTitle = [&](SInt32 index) {
        Rect r = BoundsOf(Created(index, kMSRoleTitle));
        EXPECT_EQ(r.top, y) << "title " << index;
        EXPECT_EQ(r.left, title.left);
        EXPECT_EQ(r.right, title.right);
        EXPECT_EQ(height(r), height(title));
        return r.bottom + kMSTitleGap;
    };
    // Compares a created control with its template's left, right and height, and returns its
    // bottom. The caller adds the gap to the next title.
    auto expectField = [&](ControlRef control, const Rect &mask, SInt32 top) {
        Rect r = BoundsOf(control);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.left, mask.left);
        EXPECT_EQ(r.right, mask.right);
        EXPECT_EQ(height(r), height(mask));
        return r.bottom;
    };
    for (SInt32 index : {1, 2, 3}) {
        SInt32 top = expectTitle(index);
        y = expectField(Created(index, kMSRoleItem), edit, top) + kMSControlGap;
    }
    {
        SInt32 top = expectTitle(4);
        y = expectField(Created(4, kMSRoleGroup), group, top) + kMSControlGap;
        // The two buttons share the height of the group's template, half each. The division is
        // whole, so a height of 41 would give 20.
        Rect first = BoundsOf(Created(4, kMSRoleItem)), second = BoundsOf(Created(4, kMSRoleItem + 1));
        EXPECT_EQ(first.top, top);
        EXPECT_EQ(second.top, top + height(group) / 2);
        EXPECT_EQ(height(first), height(group) / 2);
    }
    { /* date only */
        // The captions form a row of their own under the title, and the fields start one title gap
        // below the captions' height.
        SInt32 row = expectTitle(5);
        EXPECT_EQ(BoundsOf(Created(5, kMSRoleCaption + kMSSlotDay)).top, row);
        SInt32 fields = row + height(dayCaption) + kMSTitleGap;
        y = expectField(Created(5, kMSRoleItem + kMSSlotYear), year, fields) + kMSControlGap;
    }
    { /* time only: fields 10 below the minute caption's height */
        SInt32 row = expectTitle(6);
        Rect hour = BoundsOf(Created(6, kMSRoleItem + kMSSlotHour));
        EXPECT_EQ(hour.top, row + height(minuteCaption) + kMSTitleGap);
        y = hour.bottom + kMSControlGap;
    }
    for (SInt32 index : {7, 8}) { /* date and time (with a zone for 8) */
        SInt32 row = expectTitle(index);
        Rect day = BoundsOf(Created(index, kMSRoleItem + kMSSlotDay));
        EXPECT_EQ(day.top, row + height(dayCaption) + kMSTitleGap);
        // The time part is a second pair of rows, one control gap below the date fields.
        SInt32 timeRow = day.bottom + kMSControlGap;
        EXPECT_EQ(BoundsOf(Created(index, kMSRoleCaption + kMSSlotHour)).top, timeRow);
        Rect hour = BoundsOf(Created(index, kMSRoleItem + kMSSlotHour));
        // The caption height comes from the time-zone caption here, also for entry 7, which has no
        // zone. The time-only entry above uses the minute caption instead.
        EXPECT_EQ(hour.top, timeRow + height(zoneCaption) + kMSTitleGap);
        if (index == 8)
            expectField(Created(index, kMSRoleItem + kMSSlotTimeZone), zone, hour.top);
        else
            EXPECT_EQ(Created(index, kMSRoleItem + kMSSlotTimeZone), nullptr);
        // The next title is placed by the height of the zone pop-up for both entries, whether or
        // not the pop-up exists.
        y = hour.top + height(zone) + kMSControlGap;
    }
    {
        SInt32 top = expectTitle(9);
        y = expectField(Created(9, kMSRoleItem), text, top) + kMSControlGap;
        top = expectTitle(10);
        y = expectField(Created(10, kMSRoleGroup), popup, top) + kMSControlGap;
        for (SInt32 index : {11, 12}) {
            top = expectTitle(index);
            y = expectField(Created(index, kMSRoleItem), edit, top) + kMSControlGap;
        }
    }

    Rect bottom = BoundsOf(Fixed(kMSAreaBottomID)), ok = BoundsOf(Fixed(kMSBelow4ID));
    // The growth is the distance between where the lower edge control has to be and where it was.
    // If y ended at 700 with a bottom gap of 20 and the control stood at 500, delta would be 220.
    SInt32 delta = y + kMSBottomGap - bottom0.top;
    // The checks below hold only for a screen that needs more room than the window has, so the
    // test stops if this one does not.
    ASSERT_GT(delta, 0);
    EXPECT_EQ(bottom.top, y + kMSBottomGap);
    EXPECT_EQ(ok.top, ok0.top + delta);
    for (SInt32 id : {kMSBelow1ID, kMSBelow2ID, kMSBelow3ID})
        EXPECT_EQ(BoundsOf(Fixed(id)).top, bottom0.top + delta + (BoundsOf(Fixed(id)).top - bottom.top)) << id;
    Rect window1;
    GetWindowBounds(window_, kWindowContentRgn, &window1);
    EXPECT_EQ(window1.bottom - window1.top, window0.bottom - window0.top + delta);
    // The window grows downwards only: its top edge stays in place.
    EXPECT_EQ(window1.top, window0.top);
}

TEST_F(ScreenBuildTest, ASmallScreenLeavesTheWindowAsItIs)
{
    auto screen = EveryKindScreen();
    // Cuts the list to its first entry, which needs less room than the window already has. The
    // window must then not shrink either.
    screen->ControlList.ArraySize = 1;
    Rect window0, window1;
    GetWindowBounds(window_, kWindowContentRgn, &window0);
    Rect bottom0 = BoundsOf(Fixed(kMSAreaBottomID));
    ASSERT_EQ(Open(screen.get()), noErr);
    GetWindowBounds(window_, kWindowContentRgn, &window1);
    EXPECT_EQ(window1.bottom, window0.bottom);
    EXPECT_EQ(BoundsOf(Fixed(kMSAreaBottomID)).top, bottom0.top);
    EXPECT_EQ(TextOf(Created(1, kMSRoleItem)), "guest");
}

/* A selection list without selections, or a date of another DisplayType, cannot be built: the
 * screen is not shown at all, the window keeps its size and "NameServerOpen" is not written. */
TEST_F(ScreenBuildTest, AControlThatCannotBeBuiltShowsNoScreen)
{
    // Each case damages one otherwise complete screen through a function. Control is counted from
    // 0, so element 9 is the entry with index 10, the "Site:" list, and element 6 is index 7,
    // "Reminder:".
    struct {
        const char *name;
        std::function<void(MiddleServerSetting *)> spoil;
    } cases[] = {
        {"SelectionWithoutSelections",
         [](MiddleServerSetting *s) { s->ControlList.Control[9].StaticSelectionControl.SelectionList.ArraySize = 0; }},
        {"DateOfDisplayTypeZero", [](MiddleServerSetting *s) { s->ControlList.Control[6].DateAndTimeControl.DisplayType = 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the user file so that the key checked below cannot come from an earlier opening.
        // The result is ignored, as the file may not exist.
        unlink(UserFile().c_str());
        // A new screen for each case, so that the damage of the previous one does not carry over.
        auto screen = EveryKindScreen();
        c.spoil(screen.get());
        Rect window0, window1;
        GetWindowBounds(window_, kWindowContentRgn, &window0);
        EXPECT_EQ(Open(screen.get()), -1);
        EXPECT_EQ(data_.list, nullptr);
        // The damaged entry has valid ones before it in the list, so this also shows that no
        // controls are left over from those.
        EXPECT_TRUE(CreatedLines(Description()).empty()) << Description();
        GetWindowBounds(window_, kWindowContentRgn, &window1);
        EXPECT_EQ(window1.bottom, window0.bottom);
        CFMutableDictionaryRef user = UserPrefs();
        ASSERT_NE(user, nullptr);
        EXPECT_FALSE(CFDictionaryContainsKey(user, CFSTR(kNameServerOpenKey)));
        // UserPrefs hands over a reference that the test must release, unlike the dictionaries
        // obtained from the Get functions in the next test.
        CFRelease(user);
    }
    EXPECT_EQ(Open(nullptr), -1);
    // The unnamed screen lives until the end of this full expression, so its pointer is valid
    // throughout the call.
    EXPECT_EQ(MSDialogOpen(&data_, nullptr, EveryKindScreen().get()), -1);
}

TEST_F(ScreenBuildTest, OpeningWritesNameServerOpenAndTheModelDictionary)
{
    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);
    CFMutableDictionaryRef user = UserPrefs();
    ASSERT_NE(user, nullptr);
    // The setting is stored as the string "True" and not as a boolean.
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(user, CFSTR(kNameServerOpenKey))), "True");
    CFRelease(user);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(model, CFSTR(kNameServerTypeKey))), "Dynamic");
    // Entry 14 has no control in the window but is still written to the model dictionary.
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(model, CFSTR("NameServerItemID_14"))), "printers");
    CFMutableDictionaryRef ppd = GetPPDDict(session_);
    ASSERT_NE(ppd, nullptr);
    // The count is stored as text and includes the entries that are not shown.
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(ppd, CFSTR("NameServerItemCount"))), "14");
    EXPECT_NE(CFDictionaryGetValue(ppd, CFSTR("NameServerItemNumber_1")), nullptr);
}

/* With the shared-login box on every device control is disabled with its title and captions;
 * turning it off enables them again. */
TEST_F(ScreenBuildTest, TheSharedLoginBoxGreysTheDeviceControls)
{
    // Turned on before opening, so the opening itself has to read the box and grey the controls.
    SetControl32BitValue(Fixed(kMSPublicCheckBoxID), 1);
    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);
    // Tries each role of the twelve shown entries and keeps the ones that exist. Roles from the
    // separators upwards are left out, so this test says nothing about them.
    auto created = [&]() {
        std::vector<ControlRef> controls;
        for (SInt32 index = 1; index <= 12; index++)
            for (SInt32 role = 0; role < kMSControlIDStride; role++)
                if (ControlRef c = Created(index, role); c != nullptr && role < kMSRoleSeparator)
                    controls.push_back(c);
        return controls;
    };
    std::vector<ControlRef> controls = created();
    // Makes sure the loops below have a good number of controls to check and do not pass on an
    // almost empty list.
    ASSERT_GT(controls.size(), 40u);
    for (ControlRef c : controls)
        EXPECT_FALSE(IsControlEnabled(c)) << TextOf(c);
    // The argument alone decides here: the box itself is still on. The same control references are
    // checked before and after, so the controls are changed in place and not created again.
    MSChangeControlGrayout(data_.list, false);
    for (ControlRef c : controls)
        EXPECT_TRUE(IsControlEnabled(c)) << TextOf(c);
    MSChangeControlGrayout(data_.list, true);
    EXPECT_FALSE(IsControlEnabled(Created(8, kMSRoleItem + kMSSlotTimeZone)));
    EXPECT_FALSE(IsControlEnabled(Created(8, kMSRoleCaption + kMSSlotTimeZone)));
    // A fixed button of the window is not greyed along with the device controls.
    EXPECT_TRUE(IsControlEnabled(Fixed(kMSBelow4ID)));
    std::string picture = std::string(PDE_BINARY_DIR) + "/output_screen_shared.png";
    EXPECT_EQ(PlatformWindowWritePNG(window_, picture.c_str()), noErr);
}

TEST_F(ScreenBuildTest, ClosingDisposesTheCreatedControls)
{
    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);
    EXPECT_FALSE(CreatedLines(Description()).empty());
    MSDialogClose(&data_);
    EXPECT_EQ(data_.list, nullptr);
    EXPECT_TRUE(CreatedLines(Description()).empty()) << Description();
    // Closing again with the list already null must be harmless.
    MSDialogClose(&data_);
    /* A second opening builds the screen again. */
    ASSERT_EQ(Open(screen.get()), noErr);
    EXPECT_EQ(TextOf(Created(1, kMSRoleItem)), "guest");
}

/* Typing goes through the entry rule: a date field takes digits and '-' up to its width. */
TEST_F(ScreenBuildTest, EntryFieldsKeepTheirRules)
{
    auto screen = EveryKindScreen();
    ASSERT_EQ(Open(screen.get()), noErr);
    ShowWindow(window_);
    char action[128];
    // Traced by the rule: the 'a' is refused, leaving "202-56", and the width of four keeps
    // "202-". The typed text replaces the default "2024".
    snprintf(action, sizeof action, "type QVMs %d 20a2-56", (int)MSControlIDFor(5, kMSRoleItem + kMSSlotYear));
    EXPECT_EQ(PlatformPerformAction(action, nullptr, 0), noErr);
    EXPECT_EQ(TextOf(Created(5, kMSRoleItem + kMSSlotYear)), "202-");
    // The bytes C2 A5 are the yen sign in UTF-8, which the field drops. The literal is split after
    // them because the following "cd" would otherwise be read as more hex digits of the escape.
    snprintf(action, sizeof action, "type QVMs %d ab\xC2\xA5" "cd", (int)MSControlIDFor(1, kMSRoleItem));
    EXPECT_EQ(PlatformPerformAction(action, nullptr, 0), noErr);
    EXPECT_EQ(TextOf(Created(1, kMSRoleItem)), "abcd");
}

} // namespace
