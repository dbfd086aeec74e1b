/*
 * MenuTests.cpp - popups rebuilt from PPD options, their defaults, and items greyed out by the
 * installed options.
 */
#include "CoreTicketFixture.h"
#include "PDECustomMenu.h"

namespace {

/* A window with one popup (holding an empty menu) and one check box. */
class Menu : public CoreTicketTest {
protected:
    // The base class comes first because it opens the session and sets ppd_, which the tests use
    // to read their options.
    void SetUp() override
    {
        CoreTicketTest::SetUp();
        Rect bounds = {0, 0, 200, 300};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window_));
        Rect controlBounds = {10, 10, 30, 200};
        ASSERT_EQ(noErr, CreatePopupButtonControl(window_, &controlBounds, CFSTR("Punch"), 0, false, 0, 0, 0,
                                                  &popup_));
        MenuRef menu = NULL;
        ASSERT_EQ(noErr, CreateNewMenu(1, 0, &menu));
        // The leftover item gives a rebuild something to remove. If it survived, the item count
        // and positions checked by the tests would be off by one.
        AppendMenuItemTextWithCFString(menu, CFSTR("stale"), 0, 0, NULL);
        SetControlPopupMenuHandle(popup_, menu);
        // This gives up the reference from CreateNewMenu. From here on the tests reach the menu
        // through the popup.
        ReleaseMenu(menu);
        Rect boxBounds = {40, 10, 60, 200};
        ASSERT_EQ(noErr, CreateCheckBoxControl(window_, &boxBounds, CFSTR("Duplex"), 0, true, &checkBox_));
    }
    void TearDown() override
    {
        // The window and its controls go before the session is closed, the reverse of SetUp.
        if (window_)
            DisposeWindow(window_);
        CoreTicketTest::TearDown();
    }

    // Items are numbered from 1. A missing item yields a marker, so a comparison fails with
    // readable output instead of using a NULL string.
    std::string ItemText(MenuItemIndex item)
    {
        CFStringRef text = NULL;
        if (CopyMenuItemTextAsCFString(GetControlPopupMenuHandle(popup_), item, &text) != noErr)
            return "<none>";
        std::string result = Text(text);
        CFRelease(text);
        return result;
    }

    WindowRef window_ = NULL;
    ControlRef popup_ = NULL;
    ControlRef checkBox_ = NULL;
};

TEST_F(Menu, RebuildKeepsSeparatorsInPlaceSoValuesStayIndexPlusOne)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PunchOption"));
    // The PPD supplies three choices, so the separator gets index 3 and item 4, and "4holes" index
    // 4 and item 5. Leaving the separator out of the menu would shift "4holes" to item 4 and break
    // the rule that a value is the index plus one.
    const CFStringRef keys[] = {CFSTR("--Separator--"), CFSTR("4holes")};
    // In the old AppendMenu syntax "(" disables an item and "/" sets a command key. Finding this
    // text unchanged in the menu shows that it is taken literally.
    const CFStringRef texts[] = {CFSTR("-"), CFSTR("4 Holes (A/B)")};
    ASSERT_TRUE(PPDUIOptionAppendItemsWithStrings(&option, 2, keys, texts));
    ASSERT_EQ(noErr, RebuildPopupMenuWithPPDOption(popup_, &option));

    MenuRef menu = GetControlPopupMenuHandle(popup_);
    ASSERT_EQ(5, CountMenuItems(menu));
    EXPECT_EQ("Off", ItemText(1));
    EXPECT_EQ("2 Holes", ItemText(3));
    EXPECT_EQ("4 Holes (A/B)", ItemText(5));
    MenuItemAttributes attributes = 0;
    ASSERT_EQ(noErr, GetMenuItemAttributes(menu, 4, &attributes));
    EXPECT_TRUE(attributes & kMenuItemAttrSeparator);
    // The control's range has to follow the new menu, or values for the added items could not be
    // set.
    EXPECT_EQ(1, GetControl32BitMinimum(popup_));
    EXPECT_EQ(5, GetControl32BitMaximum(popup_));

    ASSERT_EQ(noErr, SetPopupMenuDefaultWithPPDOption(popup_, &option));
    EXPECT_EQ(1, GetControl32BitValue(popup_));
    ClearPPDUIOption(&option);
    EXPECT_EQ(paramErr, RebuildPopupMenuWithPPDOption(popup_, NULL));
}

TEST_F(Menu, CheckBoxIsOnWhenTheDefaultIsNotTheFirstChoice)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "Duplex"));
    // The default index is overwritten by hand to cover each position. Index 2 matters because the
    // box must be on for any choice but the first, not just for the second.
    for (SInt16 defaultIndex : {0, 1, 2}) {
        option.defaultIndex = defaultIndex;
        // The box is preset to the opposite of the expected value, so a call that changes nothing
        // fails.
        SetControl32BitValue(checkBox_, defaultIndex == 0 ? 1 : 0);
        ASSERT_EQ(noErr, SetCheckBoxDefaultWithPPDOption(checkBox_, &option));
        EXPECT_EQ(defaultIndex != 0 ? 1 : 0, GetControl32BitValue(checkBox_)) << defaultIndex;
    }
    ClearPPDUIOption(&option);
}

TEST_F(Menu, InstalledOptionsGreyOutForbiddenChoices)
{
    /* Without finisher: "*Finisher None *PunchOption 2holes" greys out item 3 only. */
    PPDUIOption punch;
    ASSERT_TRUE(SetupPPDUIOption(&punch, ppd_, "PunchOption"));
    ASSERT_EQ(noErr, RebuildPopupMenuWithPPDOption(popup_, &punch));
    MenuRef menu = GetControlPopupMenuHandle(popup_);
    ASSERT_EQ(noErr, DisableMenuItemsWithInstallableOption(menu, &punch, session_));
    // Item 0 stands for the menu as a whole, which must stay enabled while a single choice is
    // greyed out.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    // The choice "2holes" has index 2 and is therefore item 3.
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    ClearPPDUIOption(&punch);

    /* "*Finisher None *StapleOption" has an empty second choice: the whole menu. */
    PPDUIOption staple;
    ASSERT_TRUE(SetupPPDUIOption(&staple, ppd_, "StapleOption"));
    ASSERT_EQ(noErr, RebuildPopupMenuWithPPDOption(popup_, &staple));
    menu = GetControlPopupMenuHandle(popup_);
    // The menu is enabled explicitly first, so finding it disabled afterwards can only come from
    // the call under test.
    EnableMenuItem(menu, 0);
    ASSERT_EQ(noErr, DisableMenuItemsWithInstallableOption(menu, &staple, session_));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 0));

    /* With the finisher installed nothing is greyed out. */
    ppdMarkOption(ppd_, "Finisher", "FS1");
    // The previous call disabled the whole menu, so it is enabled again. The check is that the
    // call leaves it alone, not that it restores it.
    EnableMenuItem(menu, 0);
    ASSERT_EQ(noErr, DisableMenuItemsWithInstallableOption(menu, &staple, session_));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
    for (MenuItemIndex i = 1; i <= 3; i++)
        EXPECT_TRUE(IsMenuItemEnabled(menu, i)) << i;
    ClearPPDUIOption(&staple);
}

} // namespace
