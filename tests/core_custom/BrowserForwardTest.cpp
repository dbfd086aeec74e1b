/* Data-browser callbacks forwarded as 'OsHp' events to the handler that the browser's owner
 * installed on the browser control. */
#include "CustomControlsFixture.h"

#include <string>
#include <vector>

namespace {

// Exercises the two data-browser callbacks, through rows and user actions as well as by direct
// calls, and checks what a handler on the browser hears and which status comes back. SetUp
// registers the callbacks and adds one text column. Tests that need an owner then install
// OwnerHandler with the fixture's Owner as its refcon, before adding rows, so that requests raised
// by the rows find a listener. The handler writes into that Owner and the tests read it
// afterwards.
constexpr DataBrowserPropertyID kNameColumn = 'name';
// Differs from noErr and paramErr, the other results these tests expect, so it can be recognised
// as the owner's own answer.
constexpr OSStatus kOwnerRefusal = errDataBrowserPropertyNotFound;

/* The browser's owner: answers item-data requests with "row N" and records notifications. */
struct Owner {
    // Holds only items that were given a text; a refused request leaves no entry.
    std::vector<DataBrowserItemID> asked;
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notes;
    ControlRef browserSeen = nullptr;
    bool answer = true;
};

OSStatus OwnerHandler(EventHandlerCallRef, EventRef event, void *refcon)
{
    Owner *owner = static_cast<Owner *>(refcon);
    // Both start as null because the results of GetEventParameter are not checked; a missing block
    // is then caught by the test below.
    ControlRef browser = nullptr;
    void *block = nullptr;
    GetEventParameter(event, kEventParamControlRef, typeControlRef, nullptr, sizeof browser, nullptr, &browser);
    GetEventParameter(event, kEventParamDirectObject, typeVoidPtr, nullptr, sizeof block, nullptr, &block);
    owner->browserSeen = browser;
    if (block == nullptr)
        return eventNotHandledErr;
    if (GetEventKind(event) == kPDEControlEventBrowserItemData) {
        // The direct object is an untyped pointer and the event kind alone decides the cast. A
        // further kind in kBrowserEvents would need its own branch, or it would be read as a
        // notification.
        const DBSendItemData *data = static_cast<const DBSendItemData *>(block);
        OSStatus status = noErr;
        if (!owner->answer)
            return noErr; /* handled, but no answer given */
        // Refusals are decided before itemData is touched, which is why OwnerStatusIsReturned can
        // pass a null one.
        if (data->property != kNameColumn || data->setValue) {
            status = kOwnerRefusal;
        } else {
            owner->asked.push_back(data->item);
            std::string text = "row " + std::to_string(data->item);
            CFStringRef s = MakeString(text);
            SetDataBrowserItemDataText(data->itemData, s);
            CFRelease(s);
        }
        // The owner's status travels in this parameter, while the return value only says that the
        // event was handled; a refusal therefore also returns noErr.
        SetEventParameter(event, kPDEControlEventParamAnswer, typeOSStatus, sizeof status, &status);
        return noErr;
    }
    const DBSendNotificationData *note = static_cast<const DBSendNotificationData *>(block);
    owner->notes.emplace_back(note->item, note->message);
    return noErr;
}

// The installs below pass a literal 2 as the count, so it must change together with this array.
const EventTypeSpec kBrowserEvents[] = {{kPDEControlEventClass, kPDEControlEventBrowserItemData},
                                        {kPDEControlEventClass, kPDEControlEventBrowserNotification}};

} /* namespace */

class BrowserForwardTest : public CustomControlsTest {
protected:
    void SetUp() override
    {
        CustomControlsTest::SetUp();
        DataBrowserCallbacks callbacks;
        ASSERT_EQ(noErr, InitDataBrowserCallbacks(&callbacks));
        callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(DBSendItemDataEventCallback);
        callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(DBSendNotificationEventCallback);
        ASSERT_EQ(noErr, SetDataBrowserCallbacks(browser, &callbacks));
        DataBrowserListViewColumnDesc column = {};
        column.propertyDesc.propertyID = kNameColumn;
        column.propertyDesc.propertyType = kDataBrowserTextType;
        column.headerBtnDesc.titleString = CFSTR("Name");
        column.headerBtnDesc.maximumWidth = 200;
        ASSERT_EQ(noErr, AddDataBrowserListViewColumn(browser, &column, kDataBrowserListViewAppendColumn));
    }

    void AddRows()
    {
        // IDs start at 1 because 0 is kDataBrowserNoItem, used below to name the root as
        // container.
        const DataBrowserItemID items[] = {1, 2, 3};
        ASSERT_EQ(noErr, AddDataBrowserItems(browser, kDataBrowserNoItem, 3, items, kDataBrowserItemNoProperty));
    }

    std::string WindowText()
    {
        CFStringRef s = PlatformCopyWindowDescription(window);
        std::string out = ToUTF8(s);
        if (s != nullptr)
            CFRelease(s);
        return out;
    }

    // Installed handlers keep a pointer to this member; as part of the fixture it outlives
    // TearDown.
    Owner owner;
};

TEST_F(BrowserForwardTest, ItemDataAnsweredByOwner)
{
    ASSERT_EQ(noErr, InstallControlEventHandler(browser, OwnerHandler, 2, kBrowserEvents, &owner, nullptr));
    AddRows();
    std::string shown = WindowText();
    EXPECT_NE(std::string::npos, shown.find("row 2")) << shown;
    EXPECT_FALSE(owner.asked.empty());
    EXPECT_EQ(browser, owner.browserSeen);
}

TEST_F(BrowserForwardTest, OwnerStatusIsReturned)
{
    ASSERT_EQ(noErr, InstallControlEventHandler(browser, OwnerHandler, 2, kBrowserEvents, &owner, nullptr));
    EXPECT_EQ(kOwnerRefusal, DBSendItemDataEventCallback(browser, 1, 'othr', nullptr, false));
    // The property is the accepted one here, so the refusal comes from the setValue flag alone.
    EXPECT_EQ(kOwnerRefusal, DBSendItemDataEventCallback(browser, 1, kNameColumn, nullptr, true));
    owner.answer = false;
    EXPECT_EQ(noErr, DBSendItemDataEventCallback(browser, 1, 'othr', nullptr, false))
        << "a handler that sets no answer gives 0";
}

TEST_F(BrowserForwardTest, WithoutOwnerHandlerStatusIsZero)
{
    EXPECT_EQ(noErr, DBSendItemDataEventCallback(browser, 1, kNameColumn, nullptr, false));
    EXPECT_EQ(paramErr, DBSendItemDataEventCallback(nullptr, 1, kNameColumn, nullptr, false));
    DBSendNotificationEventCallback(browser, 1, kDataBrowserItemSelected);
    DBSendNotificationEventCallback(nullptr, 1, kDataBrowserItemSelected);
}

TEST_F(BrowserForwardTest, NotificationsReachOwner)
{
    ASSERT_EQ(noErr, InstallControlEventHandler(browser, OwnerHandler, 2, kBrowserEvents, &owner, nullptr));
    AddRows();
    // Drops whatever adding the rows has raised, leaving only what the user actions cause.
    owner.notes.clear();
    ASSERT_EQ(noErr, Act("select TEST 4 2")) << lastMessage;
    bool selected = false;
    // Searches instead of comparing the whole list, since other notifications may arrive with the
    // selection.
    for (const auto &note : owner.notes)
        selected = selected || (note.first == 2 && note.second == kDataBrowserItemSelected);
    EXPECT_TRUE(selected);
    ASSERT_EQ(noErr, Act("open TEST 4 3")) << lastMessage;
    bool opened = false;
    for (const auto &note : owner.notes)
        opened = opened || (note.first == 3 && note.second == kDataBrowserItemDoubleClicked);
    EXPECT_TRUE(opened);
}
