/*
 * ScreenStoreTest.cpp - the device-defined screen kept under "IntermediateData": the record
 * mirrored into a dictionary and back, stored in the administrator preference file, and turned
 * into the dialog's control list.
 */
#include "WebServiceTestSupport.h"

#include "MSControlList.h"
#include "MiddleServerStore.h"
#include "PDECore.h"
#include "XMLToStruct.h"

#include <cstring>
#include <memory>

namespace {

/* The screen of the fixture reply, as the device sent it. */
std::unique_ptr<MiddleServerSetting> FixtureScreen()
{
    // The record starts out value-initialised, so what the reply does not fill stays zero, and the
    // later byte comparisons depend on that.
    auto record = std::make_unique<MiddleServerSetting>();
    CFOwner data(MakeData(ReadFixture("fixtures/responses/AppReqGetMiddleServerSetting.xml")));
    // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that returns a
    // value. A failed mapping is reported, and the caller still gets the record.
    EXPECT_EQ(GetStructFromRes((CFDataRef)data.get(), "m:AppResGetMiddleServerSetting", kPNLReqItemNone, record.get()),
              0);
    return record;
}

/* What the store keeps of a record: every field but the numeric "InputType", the selection
 * icons and the parts of other types than the control's own. */
std::unique_ptr<MiddleServerSetting> StoredForm(const MiddleServerSetting &in)
{
    // The copy is made with memcpy so that padding bytes come along too. The result is meant for
    // memcmp, where a stray padding byte would count as a difference.
    auto out = std::make_unique<MiddleServerSetting>();
    memcpy(out.get(), &in, sizeof in);
    // Walks all kPNLMaxControls slots, not just the first ArraySize, because the comparison covers
    // the whole record. An unused slot takes the default branch and keeps just its common fields.
    for (int i = 0; i < kPNLMaxControls; i++) {
        Control &c = out->ControlList.Control[i];
        Control kept;
        // Cleared by memset rather than by an initialiser, so that padding inside the control is
        // zero as well.
        memset(&kept, 0, sizeof kept);
        // The fields common to all control types are those laid out before StringControl. This
        // copy relies on that order: a common field placed behind StringControl would be missing
        // from the expected form.
        memcpy(&kept, &c, offsetof(Control, StringControl));
        switch (c.Type) {
        case kScreenControlTypeString: kept.StringControl = c.StringControl; break;
        case kScreenControlTypeNumeric:
            kept.NumericControl = c.NumericControl;
            // The store drops this field, so a control that is read back has 0 here whatever the
            // device sent.
            kept.NumericControl.InputType = 0;
            break;
        case kScreenControlTypeToggle: kept.ToggleControl = c.ToggleControl; break;
        case kScreenControlTypeDateAndTime: kept.DateAndTimeControl = c.DateAndTimeControl; break;
        case kScreenControlTypeText: kept.TextControl = c.TextControl; break;
        case kScreenControlTypeStaticSelection:
            kept.StaticSelectionControl = c.StaticSelectionControl;
            // Clears the icon number in all selection slots, including those past the list's own
            // ArraySize, again because whole records are compared.
            for (Selection &s : kept.StaticSelectionControl.SelectionList.Selection)
                s.Icon.No = 0;
            break;
        case kScreenControlTypeStringSelection: kept.StringSelectionControl = c.StringSelectionControl; break;
        case kScreenControlTypeSearchString: kept.SearchStringControl = c.SearchStringControl; break;
        // Types without a case, the static multiple selection among them, keep nothing but the
        // common fields copied above.
        default: break;
        }
        c = kept;
    }
    return out;
}

std::unique_ptr<MiddleServerSetting> RoundTrip(const MiddleServerSetting &in)
{
    // The writer hands out a dictionary that the caller has to release. CFOwner does so once the
    // reading is over.
    CFMutableDictionaryRef dict = nullptr;
    EXPECT_EQ(MyPNLConvertDataToDict(&in, &dict), 0);
    CFOwner owner(dict);
    auto out = std::make_unique<MiddleServerSetting>();
    // Zeroed before reading, so a field the reader leaves alone is 0 or an empty text in the
    // result and cannot hold a chance value.
    memset(out.get(), 0, sizeof *out);
    EXPECT_EQ(MyPNLConvertDataFromDict(dict, out.get()), 0);
    return out;
}

TEST(ScreenDictionaryTest, WritingThenReadingGivesBackEveryStoredField)
{
    auto screen = FixtureScreen();
    /* A multiple selection (type 7) keeps its common fields only. */
    Control &multi = screen->ControlList.Control[8];
    // Slot 8 is the first one behind the eight controls of the fixture, so turning it into a
    // multiple selection disturbs none of them.
    multi.Type = kScreenControlTypeStaticMultipleSelection;
    strcpy(multi.CustomName, "Many");
    // A value other than 0, so that its loss on the way through the dictionary can be seen in the
    // check for 0 below.
    multi.StaticMultipleSelectionControl.ListType = 4;
    // The count has to cover the added control, since the writer stores ArraySize controls and no
    // more.
    screen->ControlList.ArraySize = 9;
    /* Date texts come back as "%d" texts. */
    strcpy(screen->ControlList.Control[3].DateAndTimeControl.Value.Day, "07");

    auto back = RoundTrip(*screen);
    auto expected = StoredForm(*screen);
    // The day goes into the dictionary as a number, so "07" is stored as 7 and written back as
    // "7". The expected record needs the same change, or the byte comparison would fail on the
    // lost zero.
    strcpy(expected->ControlList.Control[3].DateAndTimeControl.Value.Day, "7");
    EXPECT_EQ(back->ControlList.Control[8].StaticMultipleSelectionControl.ListType, 0);
    EXPECT_STREQ(back->ControlList.Control[8].CustomName, "Many");
    // Comparing raw bytes also catches fields that no single check names, including leftovers
    // behind the end of a text.
    EXPECT_EQ(memcmp(back.get(), expected.get(), sizeof(MiddleServerSetting)), 0);
    // These named values prove that the fixture was really mapped. Two records that were both
    // empty would pass the comparison above.
    EXPECT_STREQ(back->ControlList.Control[0].StringControl.Value, "guest");
    EXPECT_EQ(back->ControlList.Control[1].NumericControl.Value, -42);
    EXPECT_STREQ(back->Screen.Authentication.ExtensionSetting.Id, "ext");
}

TEST(ScreenDictionaryTest, TheDictionaryHasTheKeysOfTheFile)
{
    auto screen = FixtureScreen();
    CFMutableDictionaryRef dict = nullptr;
    ASSERT_EQ(MyPNLConvertDataToDict(screen.get(), &dict), 0);
    CFOwner owner(dict);
    // Values fetched from a dictionary or array are borrowed. They stay valid as long as the owner
    // above holds the outer dictionary, and must not be released here.
    auto list = (CFDictionaryRef)CFDictionaryGetValue(dict, CFSTR("controlList"));
    ASSERT_NE(list, nullptr);
    auto controls = (CFArrayRef)CFDictionaryGetValue(list, CFSTR("control"));
    ASSERT_NE(controls, nullptr);
    // The array holds as many entries as the record's ArraySize, not one for each slot of the
    // record.
    EXPECT_EQ(CFArrayGetCount(controls), 8);
    auto toggle = (CFDictionaryRef)CFArrayGetValueAtIndex(controls, 2);
    auto part = (CFDictionaryRef)CFDictionaryGetValue(toggle, CFSTR("toggleControl"));
    ASSERT_NE(part, nullptr);
    // Core Foundation has a single true object, so comparing pointers is enough and also proves
    // that the value is a boolean and not a number.
    EXPECT_EQ(CFDictionaryGetValue(part, CFSTR("value")), kCFBooleanTrue);
    EXPECT_EQ(CFDictionaryGetValue(toggle, CFSTR("stringControl")), nullptr); /* only the own part */
    auto date = (CFDictionaryRef)CFDictionaryGetValue((CFDictionaryRef)CFArrayGetValueAtIndex(controls, 3),
                                                      CFSTR("dateAndTimeControl"));
    auto value = (CFDictionaryRef)CFDictionaryGetValue(date, CFSTR("value"));
    SInt32 month = 0;
    // The month is kept as a number although the record holds it as text. CFNumberGetValue yields
    // 5 here.
    ASSERT_TRUE(CFNumberGetValue((CFNumberRef)CFDictionaryGetValue(value, CFSTR("month")), kCFNumberSInt32Type, &month));
    EXPECT_EQ(month, 5);
    auto search = (CFDictionaryRef)CFDictionaryGetValue((CFDictionaryRef)CFArrayGetValueAtIndex(controls, 7),
                                                        CFSTR("searchStringControl"));
    // The capital B is part of the key's spelling. Changing it would leave files that are already
    // stored without a readable value.
    EXPECT_NE(CFDictionaryGetValue(search, CFSTR("keyBoardType")), nullptr);
}

TEST(ScreenDictionaryTest, ReadingIsBoundedByTheRecordAndTheStoredArrays)
{
    auto screen = FixtureScreen();
    CFMutableDictionaryRef dict = nullptr;
    ASSERT_EQ(MyPNLConvertDataToDict(screen.get(), &dict), 0);
    CFOwner owner(dict);
    // The test edits the nested containers in place, which relies on the writer having created
    // them mutable.
    auto list = (CFMutableDictionaryRef)CFDictionaryGetValue(dict, CFSTR("controlList"));
    // Far more than the eight controls stored. Reading has to stop at the end of the stored array,
    // so the count comes back as 8.
    SInt32 huge = 5000;
    CFOwner number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &huge));
    CFDictionarySetValue(list, CFSTR("arraySize"), number.get());
    /* A text too long for its field and a non-ASCII text for an ASCII key are not taken. */
    auto first = (CFMutableDictionaryRef)CFArrayGetValueAtIndex(
        (CFArrayRef)CFDictionaryGetValue(list, CFSTR("control")), 0);
    CFDictionarySetValue(first, CFSTR("id"), CFSTR("an-id-far-too-long-for-16"));
    // The same kind of text is taken for the name but refused for the id: "customName" accepts
    // UTF-8, "id" takes ASCII.
    CFDictionarySetValue(first, CFSTR("customName"), CFSTR("\xC3\xA9t\xC3\xA9"));
    auto second = (CFMutableDictionaryRef)CFArrayGetValueAtIndex(
        (CFArrayRef)CFDictionaryGetValue(list, CFSTR("control")), 1);
    CFDictionarySetValue(second, CFSTR("id"), CFSTR("p\xC3\xAFn"));

    auto back = std::make_unique<MiddleServerSetting>();
    // With a cleared record, a refused text shows up as an empty field in the checks below.
    memset(back.get(), 0, sizeof *back);
    ASSERT_EQ(MyPNLConvertDataFromDict(dict, back.get()), 0);
    EXPECT_EQ(back->ControlList.ArraySize, 8);
    EXPECT_STREQ(back->ControlList.Control[0].Id, "");
    EXPECT_STREQ(back->ControlList.Control[0].CustomName, "\xC3\xA9t\xC3\xA9");
    EXPECT_STREQ(back->ControlList.Control[1].Id, "");
    // A refused value costs just its own field. The controls after it are still read.
    EXPECT_STREQ(back->ControlList.Control[2].Id, "keep");

    EXPECT_EQ(MyPNLConvertDataFromDict(nullptr, back.get()), -1);
    EXPECT_EQ(MyPNLConvertDataFromDict(dict, nullptr), -1);
    EXPECT_EQ(MyPNLConvertDataFromDict(nullptr, nullptr), -1);
    // A pointer that is neither null nor usable shows that the writer sets the output to null even
    // when it fails, so a caller can test it before releasing.
    CFMutableDictionaryRef none = (CFMutableDictionaryRef)1;
    EXPECT_EQ(MyPNLConvertDataToDict(nullptr, &none), -1);
    EXPECT_EQ(none, nullptr);
}

/* ---- the administrator preference file ---------------------------------------------------- */

class ScreenFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = PDECoreCreateContext(CFSTR("Output"), &vtable_);
        ASSERT_NE(context_, nullptr);
        // The load and save calls are given nothing but the session, so the context has to carry
        // it before the first of them.
        context_->session = Session();
        // This key and the printer ID below become the last two parts of the preference file's
        // name, as AdminFile() spells it: X7700 and Office.
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = CFStringCreateWithCString(nullptr, "Office", kCFStringEncodingUTF8);
    }
    void TearDown() override { PDECoreReleaseContext(context_); }
    // A session is just an opaque pointer to these tests. The address of a member gives a
    // distinct, non-null value that is not meant to be used as a print session.
    PMPrintSession Session() { return (PMPrintSession)&tag_; }
    std::string AdminFile() const { return env_.Root() + "/Library/Preferences/Kestrova.printers.X7700.Office.plist"; }

    // Declared first and so destroyed last, after the other members of the fixture.
    ScratchEnvironment env_;
    CorePluginVTable vtable_ = {};
    PDECoreContext *context_ = nullptr;
    int tag_ = 0;
};

TEST_F(ScreenFileTest, AStoredScreenIsReadBackUnchanged)
{
    // Starts as a non-null value, so the check for null proves that loading clears the output when
    // there is nothing to load.
    MiddleServerSetting *missing = (MiddleServerSetting *)1;
    EXPECT_EQ(LoadCustomDevicelinkStruct(Session(), &missing), 0); /* no file yet */
    EXPECT_EQ(missing, nullptr);

    /* Another key of the file survives the store. */
    ASSERT_TRUE(TestScratchFolder::WriteFile(AdminFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                                          "version=\"1.0\"><dict><key>Other</key><string>kept</string>"
                                                          "</dict></plist>\n"));
    EXPECT_EQ(LoadCustomDevicelinkStruct(Session(), &missing), 0); /* no key yet */

    auto screen = FixtureScreen();
    // A return of 1 means stored. The load call uses 1 for found and 0 for nothing there.
    ASSERT_EQ(SaveCustomDevicelinkStruct(Session(), screen.get()), 1);
    std::string file = TestScratchFolder::ReadFile(AdminFile());
    EXPECT_NE(file.find("<key>IntermediateData</key>"), std::string::npos);
    EXPECT_NE(file.find("<key>Other</key>"), std::string::npos);

    MiddleServerSetting *loaded = nullptr;
    ASSERT_EQ(LoadCustomDevicelinkStruct(Session(), &loaded), 1);
    ASSERT_NE(loaded, nullptr);
    auto expected = StoredForm(*screen);
    // Here StoredForm needs no correction of the date, because the fixture's own date texts
    // survive being turned into numbers and back.
    EXPECT_EQ(memcmp(loaded, expected.get(), sizeof(MiddleServerSetting)), 0);
    EXPECT_STREQ(loaded->ControlList.Control[6].StringSelectionControl.Value, "staff");
    // The loaded record belongs to the caller and is released with free, not delete.
    free(loaded);
}

TEST_F(ScreenFileTest, StoringWithoutARecordStillWritesTheFile)
{
    // The result is 0 as no screen was given, yet the preference file is still created, which the
    // next check sees.
    EXPECT_EQ(SaveCustomDevicelinkStruct(Session(), nullptr), 0);
    EXPECT_FALSE(TestScratchFolder::ReadFile(AdminFile()).empty());
}

/* ---- the dialog's control list ------------------------------------------------------------ */

struct ListOwner {
    MSControlList list;
    // The list must be zero before the first conversion. structConvert keeps slots that are
    // already filled, so stray pointers would be taken for existing controls.
    ListOwner() { memset(&list, 0, sizeof list); }
    // Freeing in the destructor covers the early return of a failed ASSERT as well.
    ~ListOwner() { MSControlListFreeEntries(&list); }
};

TEST(ControlListTest, EveryKindOfControlBecomesItsDialogControl)
{
    auto screen = FixtureScreen();
    // Display type 1 shows the digits, hence the password value 0 in the second row below. Another
    // value would give 1.
    screen->ControlList.Control[1].NumericControl.DisplayType = 1;
    ListOwner owner;
    structConvert(screen.get(), &owner.list);
    MSControlList &list = owner.list;
    ASSERT_EQ(list.count, 8);
    EXPECT_STREQ(list.screenID, "login");

    // One row for each fixture control, in the record's order. For edit fields min and max are the
    // limits of the control, such as -100 to 9999 for the number; the other kinds leave textType
    // and both limits at 0.
    struct Expect {
        SInt32 kind, itemCount;
        const char *value;
        UInt8 password;
        SInt16 textType;
        SInt32 min, max;
    } expect[] = {
        {kMSKindEditText, 1, "guest", 0, 7, 1, 32},
        {kMSKindEditText, 1, "-42", 0, 13, -100, 9999},
        {kMSKindRadioGroup, 2, "1", 0, 0, 0, 0},
        {kMSKindClockDate, 7, nullptr, 0, 0, 0, 0},
        {kMSKindStaticText, 1, "Ask the desk for a card.", 0, 0, 0, 0},
        {kMSKindPopup, 2, "s2", 0, 0, 0, 0},
        {kMSKindEditText, 1, "staff", 0, 4, 0, 16},
        {kMSKindEditText, 1, "smith", 0, 7, 2, 20},
    };
    for (int i = 0; i < 8; i++) {
        MSControl *ms = list.controls[i];
        ASSERT_NE(ms, nullptr) << i;
        EXPECT_EQ(ms->kind, expect[i].kind) << i;
        EXPECT_EQ(ms->itemCount, expect[i].itemCount) << i;
        // The date row has no text to compare, because that control's value buffer holds binary
        // numbers. They are checked separately below.
        if (expect[i].value != nullptr) {
            EXPECT_STREQ(ms->value, expect[i].value) << i;
        }
        EXPECT_EQ(ms->password, expect[i].password) << i;
        EXPECT_EQ(ms->textType, expect[i].textType) << i;
        EXPECT_EQ(ms->min, expect[i].min) << i;
        EXPECT_EQ(ms->max, expect[i].max) << i;
        EXPECT_STREQ(ms->label, screen->ControlList.Control[i].CustomName);
        EXPECT_STREQ(ms->id, screen->ControlList.Control[i].Id);
    }
    EXPECT_EQ(list.controls[0]->required, 1);
    EXPECT_EQ(list.controls[1]->required, 0);
    EXPECT_STREQ(list.controls[2]->items[0]->label, "Yes");
    EXPECT_STREQ(list.controls[2]->items[1]->label, "No");
    EXPECT_STREQ(list.controls[5]->items[1]->label, "South wing");
    EXPECT_STREQ(list.controls[5]->items[1]->id, "s2");
    // Two selections fill slots 0 and 1, and the slot behind them stays null.
    EXPECT_EQ(list.controls[5]->items[2], nullptr);

    SInt16 parts[kMSDateParts];
    // Copied out because the value buffer is declared for text, and reading it through an SInt16
    // pointer could break alignment and aliasing rules.
    memcpy(parts, list.controls[3]->value, sizeof parts);
    const SInt16 date[kMSDateParts] = {2024, 5, 17, 9, 30, 2, 0};
    EXPECT_EQ(memcmp(parts, date, sizeof parts), 0);
    EXPECT_EQ(list.controls[3]->dateDisplayType, 4);
    EXPECT_EQ(list.controls[3]->dateDefaultType, 2);
    EXPECT_EQ(list.controls[8], nullptr);
}

TEST(ControlListTest, DatesUseTheSlotsOfTheirDisplayType)
{
    struct Case {
        // The display type decides which slots are used: 2 takes the three date slots, 3 the hour
        // and minute, 1 all five of these, 4 all seven. An unknown type such as 9 gets none, and
        // parts without a slot stay 0.
        UInt8 displayType;
        SInt32 itemCount;
        const char *slots; /* '1' where an item is allocated */
        SInt16 parts[kMSDateParts];
    } cases[] = {
        {1, 5, "1111100", {2024, 5, 17, 9, 30, 0, 0}},
        {2, 3, "1110000", {2024, 5, 17, 0, 0, 0, 0}},
        {3, 2, "0001100", {0, 0, 0, 9, 30, 0, 0}},
        {4, 7, "1111111", {2024, 5, 17, 9, 30, 2, 0}},
        {9, 0, "0000000", {0, 0, 0, 0, 0, 0, 0}},
    };
    auto screen = FixtureScreen();
    for (const Case &c : cases) {
        // The one record serves all cases and nothing but the display type changes, so any
        // difference in slots comes from it.
        screen->ControlList.Control[3].DateAndTimeControl.DisplayType = c.displayType;
        MSControl ms;
        memset(&ms, 0, sizeof ms);
        CreateMSControlList(&screen->ControlList.Control[3], &ms);
        // The kind is set before or apart from the slots: even display type 9, which has no items,
        // is still a date control.
        EXPECT_EQ(ms.kind, kMSKindClockDate);
        EXPECT_EQ(ms.itemCount, c.itemCount) << (int)c.displayType;
        for (int i = 0; i < kMSDateParts; i++)
            EXPECT_EQ(ms.items[i] != nullptr, c.slots[i] == '1') << (int)c.displayType << " slot " << i;
        EXPECT_EQ(memcmp(ms.value, c.parts, sizeof c.parts), 0) << (int)c.displayType;
        // There is no ListOwner here, so the items are freed one by one. Unused slots are null,
        // which free accepts.
        for (MSControlItem *item : ms.items)
            free(item);
    }
}

TEST(ControlListTest, CountsAndOtherTypes)
{
    auto screen = FixtureScreen();
    screen->ControlList.Control[0].Type = kScreenControlTypeStaticMultipleSelection;
    screen->ControlList.Control[1].NumericControl.DisplayType = 3; /* anything but 1 hides the digits */
    // More entries than the control can show. The item count is held at 20, as the control count
    // below is held at 100 for a stored 250.
    screen->ControlList.Control[5].StaticSelectionControl.SelectionList.ArraySize = 250;
    screen->ControlList.ArraySize = 250;
    ListOwner owner;
    structConvert(screen.get(), &owner.list);
    EXPECT_EQ(owner.list.count, 100);
    EXPECT_EQ(owner.list.controls[0]->kind, kMSKindNone);
    EXPECT_EQ(owner.list.controls[0]->itemCount, 0);
    EXPECT_EQ(owner.list.controls[1]->password, 1);
    EXPECT_EQ(owner.list.controls[5]->itemCount, 20);
    // The fixture fills eight controls, so slot 99 is an empty one. It still gets an allocated
    // control, of kind none, and code walking the list up to count finds no null entry.
    EXPECT_NE(owner.list.controls[99], nullptr);
    EXPECT_EQ(owner.list.controls[99]->kind, kMSKindNone);

    /* Slots already filled are kept. */
    MSControl *kept = owner.list.controls[2];
    structConvert(screen.get(), &owner.list);
    // The same pointer after a second conversion means the slot was not allocated again, which
    // would have lost the first control.
    EXPECT_EQ(owner.list.controls[2], kept);
}

} // namespace
