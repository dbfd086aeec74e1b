/* Data browsers worked by the user: rows from the owner's callbacks, selection with its
 * notifications, double clicks and containers; and the controls with actions (little arrows,
 * tabs). */
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

// Keeps each notification as an item and message pair in arrival order, so a test can compare the
// whole sequence and not just the state it leaves behind.
struct BrowserLog {
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notes;
};

// The browser callbacks take no user data, so Notification finds the running test's log through
// this pointer. It is used without a null check and must be set before the callbacks are attached.
BrowserLog *gBrowserLog = nullptr;

/* Items 1-3 are rows "row N"; item 1 is a container whose children are 11 and 12. */
OSStatus ItemData(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property, DataBrowserItemDataRef data,
                  Boolean setValue)
{
    // The same callback serves reads and writes. A write is accepted and dropped, because the row
    // texts are computed from the item number and stored nowhere.
    if (setValue)
        return noErr;
    // Answering true for item 1 alone is what lets "expand TEST 40 1" succeed while the same
    // action on item 2 is refused.
    if (property == kDataBrowserItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(data, item == 1);
    if (property != 'name')
        return errDataBrowserPropertyNotSupported;
    // The text comes from the ID itself, so the child 11 shows as "row 11" with no table to keep
    // in step. The created string belongs to this function and is released once handed over.
    CFStringRef text = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("row %u"), static_cast<unsigned>(item));
    SetDataBrowserItemDataText(data, text);
    CFRelease(text);
    return noErr;
}

void Notification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message)
{
    // Recorded before the children are added, so a note caused by adding them would come after the
    // opening one.
    gBrowserLog->notes.push_back({item, message});
    if (message == kDataBrowserContainerOpened) {
        const DataBrowserItemID children[] = {11, 12};
        // The opened item is passed as the parent, which places 11 and 12 below it and not at the
        // top level.
        AddDataBrowserItems(browser, item, 2, children, 0);
    }
}

int gArrowCalls = 0;

// The arrows leave the change of value to this action. Starting at 5 with a maximum of 6, the
// first up gives 6, the second asks for 7 and is held at 6, and down gives 5. A part other than
// the up button counts as down.
void ArrowAction(ControlRef control, ControlPartCode part)
{
    ++gArrowCalls;
    SetControl32BitValue(control, GetControl32BitValue(control) + (part == kControlUpButtonPart ? 1 : -1));
}

} /* namespace */

class BrowserTest : public UITest {
protected:
    // Builds a shown window with a list browser, control ID 40, holding one text column and three
    // top-level rows.
    void SetUp() override
    {
        UITest::SetUp();
        gBrowserLog = &log;
        ShowWindow(window);
        Rect bounds = {10, 10, 100, 200};
        ASSERT_EQ(noErr, CreateDataBrowserControl(window, &bounds, kDataBrowserListView, &browser));
        ControlID id = TestID(40);
        SetControlID(browser, &id);
        DataBrowserListViewColumnDesc column = {};
        // Must be the property that ItemData answers; with another ID the cells would get
        // errDataBrowserPropertyNotSupported and no text.
        column.propertyDesc.propertyID = 'name';
        column.propertyDesc.propertyType = kDataBrowserTextType;
        column.headerBtnDesc.titleString = CFSTR("Name");
        column.headerBtnDesc.minimumWidth = 150;
        AddDataBrowserListViewColumn(browser, &column, kDataBrowserListViewAppendColumn);
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = ItemData;
        callbacks.u.v1.itemNotificationCallback = Notification;
        // Attached before the rows are added, so the owner can answer for them from the start.
        SetDataBrowserCallbacks(browser, &callbacks);
        const DataBrowserItemID items[] = {1, 2, 3};
        ASSERT_EQ(noErr, AddDataBrowserItems(browser, kDataBrowserNoItem, 3, items, 0));
        // Drops whatever adding the rows reported, so that a test compares just the notes of its
        // own actions.
        log.notes.clear();
    }

    BrowserLog log;
    ControlRef browser = nullptr;
};

TEST_F(BrowserTest, SelectingNotifiesEachRowAndTheSet)
{
    SetDataBrowserSelectionFlags(browser, kDataBrowserSelectOnlyOne | kDataBrowserNeverEmptySelectionSet);
    ASSERT_EQ(noErr, PlatformPerformAction("select TEST 40 2", nullptr, 0));
    ASSERT_EQ(noErr, PlatformPerformAction("select TEST 40 3", nullptr, 0));
    // The first selection has nothing to deselect and gives two notes. The second gives three,
    // with row 2 deselected before row 3 is selected. The note for the whole set carries item 0.
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> want = {
        {2, kDataBrowserItemSelected}, {0, kDataBrowserSelectionSetChanged},
        {2, kDataBrowserItemDeselected}, {3, kDataBrowserItemSelected}, {0, kDataBrowserSelectionSetChanged}};
    EXPECT_EQ(want, log.notes);
    ItemCount selected = 0;
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, true, kDataBrowserItemIsSelected, &selected);
    EXPECT_EQ(1u, selected);
    DataBrowserItemID first = 0, last = 0;
    GetDataBrowserSelectionAnchor(browser, &first, &last);
    EXPECT_EQ(3u, first);
    // There is no row 9, so the action must fail.
    EXPECT_NE(noErr, PlatformPerformAction("select TEST 40 9", nullptr, 0));
}

TEST_F(BrowserTest, ContainersOpenThroughTheOwnerAndRowsAreShown)
{
    ASSERT_EQ(noErr, PlatformPerformAction("expand TEST 40 1", nullptr, 0));
    ItemCount all = 0;
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, true, kDataBrowserItemAnyState, &all);
    // Three top-level rows plus the two children that Notification added on opening.
    EXPECT_EQ(5u, all);
    CFStringRef text = PlatformCopyWindowDescription(window);
    std::string description = Text(text);
    EXPECT_NE(std::string::npos, description.find("row 1   [-] row 1")) << description;
    EXPECT_NE(std::string::npos, description.find("row   11   row 11")) << description;
    EXPECT_EQ(kPlatformInputBadAction, PlatformPerformAction("expand TEST 40 2", nullptr, 0));

    ASSERT_EQ(noErr, PlatformPerformAction("open TEST 40 12", nullptr, 0));
    // Only the last note is compared, so notes sent earlier on the way to the double click do not
    // matter.
    EXPECT_EQ(std::make_pair(DataBrowserItemID(12), DataBrowserItemNotification(kDataBrowserItemDoubleClicked)),
              log.notes.back());
    ASSERT_EQ(noErr, CloseDataBrowserContainer(browser, 1));
    GetDataBrowserItemCount(browser, kDataBrowserNoItem, true, kDataBrowserItemAnyState, &all);
    // Closing takes the two children out again, so the count falls from 5 to 3.
    EXPECT_EQ(3u, all);
    EXPECT_FALSE(IsDataBrowserItemSelected(browser, 12)); /* a removed row leaves the selection */
}

TEST_F(UITest, LittleArrowsAndTabsCallTheirActions)
{
    ShowWindow(window);
    Rect bounds = {10, 10, 32, 23};
    ControlRef arrows = nullptr;
    ASSERT_EQ(noErr, CreateLittleArrowsControl(window, &bounds, 5, 0, 6, 1, &arrows));
    ControlID id = TestID(41);
    SetControlID(arrows, &id);
    SetControlAction(arrows, ArrowAction);
    // The counter is global and outlives a test, so it starts again here.
    gArrowCalls = 0;
    PlatformPerformAction("click TEST 41 up", nullptr, 0);
    PlatformPerformAction("click TEST 41 up", nullptr, 0); /* at the maximum: stays, still called */
    EXPECT_EQ(6, GetControl32BitValue(arrows));
    EXPECT_EQ(2, gArrowCalls);
    PlatformPerformAction("click TEST 41 down", nullptr, 0);
    EXPECT_EQ(5, GetControl32BitValue(arrows));

    ControlTabEntry entries[2] = {{nullptr, CFSTR("Basic"), true}, {nullptr, CFSTR("More"), true}};
    ControlRef tabs = nullptr;
    Rect tabBounds = {10, 40, 100, 300};
    ASSERT_EQ(noErr, CreateTabsControl(window, &tabBounds, kControlTabSizeLarge, kControlTabDirectionNorth, 2, entries,
                                       &tabs));
    id = TestID(42);
    SetControlID(tabs, &id);
    // A lambda without captures converts to the plain function pointer needed here, and it can
    // write to a static variable but not to a local one. The separate assignment resets it when
    // the test is repeated in one process.
    static ControlPartCode seen;
    seen = 0;
    SetControlAction(tabs, [](ControlRef, ControlPartCode part) { seen = part; });
    ASSERT_EQ(noErr, PlatformPerformAction("choose TEST 42 2", nullptr, 0));
    // The part code given to the action is the tab's number counted from 1, the same number the
    // control then has as its value.
    EXPECT_EQ(2, seen);
    EXPECT_EQ(2, GetControl32BitValue(tabs));
    EXPECT_EQ("More", Text(PlatformCopyControlText(tabs)));
}
