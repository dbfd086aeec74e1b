/*
 * ScreenValuesTest.cpp - the device screen's values: the stored "NameServer" keys and their
 * enciphered hex form, loading with gaps, clearing, long entries, and the entry checks with
 * their alerts.
 */
#include "ScreenFixture.h"

#include <cstring>

using namespace screentest;

namespace {

// Every test here starts with the screen from EveryKindScreen() open and an empty dictionary, then
// drives the save, load, clear or check call directly. Controls and their stored keys are numbered
// from 1, so control 1 belongs to "NameServerItemNumber_1".
class ScreenValuesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen_ = EveryKindScreen();
        // A failed ASSERT leaves SetUp at once, so dictionary_ is still null when TearDown runs;
        // that is why TearDown tests it before CFRelease, which must not be given null.
        ASSERT_EQ(Open(screen_.get()), noErr);
        // The CFType callbacks make the dictionary retain what is put in and compare keys by
        // content. So Put can release its own references, and Get can look up with a freshly made
        // string.
        dictionary_ = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                &kCFTypeDictionaryValueCallBacks);
    }
    void TearDown() override
    {
        if (dictionary_ != nullptr)
            CFRelease(dictionary_);
        ScreenTest::TearDown();
    }

    // Returns "(none)" both for an absent key and for a value that is not a string, which keeps a
    // missing entry distinct from a stored empty string. The value is borrowed from the dictionary
    // and so is not released.
    std::string Get(const char *key) const
    {
        CFStringRef k = CF(key);
        CFTypeRef value = CFDictionaryGetValue(dictionary_, k);
        CFRelease(k);
        return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? UTF8((CFStringRef)value) : "(none)";
    }
    void Put(const char *key, const std::string &value)
    {
        CFStringRef k = CF(key), v = CF(value);
        CFDictionarySetValue(dictionary_, k, v);
        CFRelease(k);
        CFRelease(v);
    }
    /* "type=hex" of a value as the screen stores it. */
    std::string Stored(const char *type, const std::string &value) const
    {
        // Encodes with the session's current cipher, so the result changes after UseCipher. Tests
        // compare it with saved text for equality, which relies on the same value giving the same
        // hex each time.
        return std::string(type) + "=" + MSMyCFStringCreateCopyWithEncode(session_, value);
    }
    // Puts text in one field of a control. For a date control the role is kMSRoleItem plus a slot,
    // so kMSRoleItem + kMSSlotMonth reaches the month field.
    void TypeInto(SInt32 index, SInt32 role, const std::string &text)
    {
        CFStringRef string = CF(text);
        SetEditTextCFString(Created(index, role), string, false);
        CFRelease(string);
    }

    // Owned by the fixture so that it is still there in ScreenTest::TearDown, which runs before
    // the members are destroyed.
    std::unique_ptr<MiddleServerSetting> screen_;
    CFMutableDictionaryRef dictionary_ = nullptr;
};

TEST_F(ScreenValuesTest, SavingStoresTheScreenKeysAndEveryValueEnciphered)
{
    // Nothing is typed first, so the values expected below are the defaults of the screen.
    ASSERT_EQ(MSControlValueSaveData(&data_, dictionary_), noErr);
    EXPECT_EQ(Get("NameServerType"), "Dynamic");
    EXPECT_EQ(Get("NameServerScreenID"), "login");
    EXPECT_EQ(Get("NameServerItemCount"), "14");
    EXPECT_EQ(Get("NameServerItemID_1"), "user");
    // The ID of a control is stored even when its value is not: control 13 has this key but no
    // "NameServerItemNumber_13".
    EXPECT_EQ(Get("NameServerItemID_13"), "internal");
    EXPECT_EQ(Get("NameServerItemID_14"), "printers");

    // Each row is a key, the type written before '=' and the plain value. A second number in the
    // key is a part of a date control: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 and 7 the hours
    // and minutes of the time zone. Type 4_3 holds a time alone, so there part 1 is the hour. The
    // sign of a zone goes into both of its parts, as in "-05" and "-30".
    struct {
        const char *key;
        const char *type;
        const char *value;
    } values[] = {
        {"NameServerItemNumber_1", "1", "guest"},     {"NameServerItemNumber_2", "1", ""},
        {"NameServerItemNumber_3", "2", "42"},        {"NameServerItemNumber_4", "3", "Yes"},
        {"NameServerItemNumber_5_1", "4_2", "2024"},  {"NameServerItemNumber_5_3", "4_2", "17"},
        {"NameServerItemNumber_6_1", "4_3", "09"},    {"NameServerItemNumber_6_2", "4_3", "30"},
        {"NameServerItemNumber_7_5", "4_1", ""},      {"NameServerItemNumber_8_6", "4_4", "-05"},
        {"NameServerItemNumber_8_7", "4_4", "-30"},   {"NameServerItemNumber_9", "5", "Ask the desk for a card."},
        {"NameServerItemNumber_10", "6", "s2"},       {"NameServerItemNumber_11", "9", "staff"},
    };
    for (const auto &v : values) {
        EXPECT_EQ(Get(v.key), Stored(v.type, v.value)) << v.key;
        // Decodes what follows the first '='. Should the key be absent, find gives npos, npos + 1
        // wraps to 0 and the whole "(none)" is decoded, so the check fails without substr
        // throwing.
        EXPECT_EQ(MSMyCFStringCreateCopyWithDecode(session_, Get(v.key).substr(Get(v.key).find('=') + 1)), v.value)
            << v.key;
    }
    /* AES: an empty value is one padded block. */
    EXPECT_EQ(Get("NameServerItemNumber_2").size(), 2u + 32u);
    /* Nothing for a control whose value is not taken from it, a hidden one, or a part a date
     * does not have. */
    for (const char *key : {"NameServerItemNumber_12", "NameServerItemNumber_13", "NameServerItemNumber_14",
                            "NameServerItemNumber_5_4", "NameServerItemNumber_6_3", "NameServerItemNumber_8_8",
                            "NameServerItemNumber_5"})
        EXPECT_EQ(Get(key), "(none)") << key;
    EXPECT_EQ(MSControlValueSaveData(&data_, nullptr), paramErr);
}

TEST_F(ScreenValuesTest, ValuesRoundTripUnderEveryCipher)
{
    // The last row, type 0, leaves the bytes unenciphered, so the stored hex can be read directly;
    // the other two must hide them.
    struct {
        SInt32 type, keyID, modelID;
    } ciphers[] = {{kEncryptionTypeAES, 101, 2}, {kEncryptionTypeDES, 101, 2}, {0, 0, 0}};
    for (const auto &c : ciphers) {
        SCOPED_TRACE(c.type);
        UseCipher(c.type, c.keyID, c.modelID);
        TypeInto(1, kMSRoleItem, "Jos\xC3\xA9 M\xC3\xBCller");
        // Buttons and menu items count from 1: 2 is the second button, "No", and 3 below is the
        // menu item "s3". Both differ from the defaults "Yes" and "s2", so the load has something
        // to prove.
        SetControl32BitValue(Created(4, kMSRoleGroup), 2);
        SetControl32BitValue(Created(10, kMSRoleGroup), 3);
        SetControl32BitValue(Created(8, kMSRoleItem + kMSSlotTimeZone), MSTimeZoneItemIndex(" +0:30"));
        // With the default day this makes 31 February. It is stored and loaded unchanged, as
        // neither step checks the date, and the single digit comes back as "02".
        TypeInto(8, kMSRoleItem + kMSSlotMonth, "2");
        // The rounds share one dictionary; emptying it keeps a value saved under the previous
        // cipher from standing in for one this round failed to write.
        CFDictionaryRemoveAllValues(dictionary_);
        ASSERT_EQ(MSControlValueSaveData(&data_, dictionary_), noErr);
        // The plain form is the UTF-8 bytes in upper-case hex: "Jos" is 4A6F73, the accented e is
        // C3A9 and the space is 20. An enciphered entry must not contain the digits of "Jos".
        if (c.type == 0)
            EXPECT_EQ(Get("NameServerItemNumber_1"), "1=4A6F73C3A9204DC3BC6C6C6572");
        else
            EXPECT_EQ(Get("NameServerItemNumber_1").find("4A6F73"), std::string::npos);

        // Puts the defaults back between saving and loading; without it the typed values would
        // still be in the controls and a load that did nothing would pass.
        ASSERT_EQ(MSSetControlValueDefault(data_.list), noErr);
        EXPECT_EQ(Values(1), std::vector<std::string>{"guest"});
        ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
        EXPECT_EQ(Values(1), std::vector<std::string>{"Jos\xC3\xA9 M\xC3\xBC" "ller"});
        EXPECT_EQ(Values(4), std::vector<std::string>{"No"});
        EXPECT_EQ(Values(10), std::vector<std::string>{"s3"});
        EXPECT_EQ(Values(8), (std::vector<std::string>{"2024", "02", "31", "17", "45", "00", "30"}));
        EXPECT_EQ(TextOf(Created(8, kMSRoleItem + kMSSlotTimeZone)), " +0:30");
    }
}

/* A long entry is stored whole: 200 UTF-8 bytes enciphered by AES need 208 bytes, 416 hex
 * digits. */
TEST_F(ScreenValuesTest, ALongEntryIsNeverCut)
{
    std::string entry;
    for (int i = 0; i < 100; i++)
        entry += "\xC3\xA9"; /* 100 characters, 200 bytes */
    TypeInto(11, kMSRoleItem, entry);
    ASSERT_EQ(MSControlValueSaveData(&data_, dictionary_), noErr);
    // The prefix "9=" takes 2 characters. 200 bytes fill 12 blocks of 16 and half of another, so
    // padding brings them to 13 blocks, 208 bytes.
    EXPECT_EQ(Get("NameServerItemNumber_11").size(), 2u + 416u);
    // Empties the field so that the long text can come back only from the dictionary.
    TypeInto(11, kMSRoleItem, "");
    ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
    EXPECT_EQ(Values(11), std::vector<std::string>{entry});
}

/* The stored count names three controls; values are stored for control 1 (one value) and 3
 * (only its first part key): those two load, control 2 keeps its default; a value without '='
 * and a count beyond the list are ignored. */
TEST_F(ScreenValuesTest, LoadingSkipsTheGaps)
{
    auto screen = EveryKindScreen();
    /* Control 3 becomes the date-only control of the screen, control 2 the number. */
    screen->ControlList.Control[1] = screen->ControlList.Control[2];
    // This copy must follow the one above. The array counts from 0, so index 2 is control 3; were
    // it overwritten first, the number control would be lost and both places would hold the date.
    screen->ControlList.Control[2] = screen->ControlList.Control[4];
    ASSERT_EQ(Open(screen.get()), noErr);
    Put("NameServerType", "Dynamic");
    Put("NameServerItemCount", "3");
    Put("NameServerItemNumber_1", Stored("1", "alice"));
    Put("NameServerItemNumber_3_1", Stored("4_2", "1999"));
    Put("NameServerItemNumber_3_3", Stored("4_2", "05"));
    ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
    EXPECT_EQ(Values(1), std::vector<std::string>{"alice"});
    EXPECT_EQ(Values(2), std::vector<std::string>{"42"});
    // The "05" here is the default month, not the stored day. Had part 3 been read past the gap,
    // the day would be "05" instead of its default "17".
    EXPECT_EQ(Values(3), (std::vector<std::string>{"1999", "05", "17"})); /* part 2 missing: the rest not read */

    Put("NameServerItemNumber_1", MSMyCFStringCreateCopyWithEncode(session_, "bob")); /* no '=' */
    // Unlike the entry without '=', this one has a value part, so it is loaded: the bad hex
    // decodes to an empty string, which replaces "42".
    Put("NameServerItemNumber_2", "2=ZZ");                                           /* not hex */
    Put("NameServerItemCount", "1000");                                              /* read as 100 */
    // Number 99 is within the limit of 100 but has no control, so the load has to stop at the end
    // of the list as well as at the count.
    Put("NameServerItemNumber_99", Stored("1", "beyond"));
    ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
    // Still the name from the first load and not the default "guest": loading does not reset a
    // control for which it finds no usable value.
    EXPECT_EQ(Values(1), std::vector<std::string>{"alice"});
    EXPECT_EQ(Values(2), std::vector<std::string>{""});

    /* Nothing at all without "NameServerType". */
    CFDictionaryRemoveValue(dictionary_, CFSTR("NameServerType"));
    // A well-formed entry, so only the missing type key can keep "carol" from being loaded.
    Put("NameServerItemNumber_1", Stored("1", "carol"));
    ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
    EXPECT_EQ(Values(1), std::vector<std::string>{"alice"});
}

TEST_F(ScreenValuesTest, StoredValuesThatDoNotDecodeLoadAsEmpty)
{
    Put("NameServerType", "Dynamic");
    // The count has to reach 10, or the entry for control 10 would not be looked at.
    Put("NameServerItemCount", "10");
    Put("NameServerItemNumber_1", "1=0G");
    // Valid hex with the length of one AES block, so it gets past the digit check and fails later,
    // when the result matches no button title.
    Put("NameServerItemNumber_4", "3=00112233445566778899AABBCCDDEEFF");
    Put("NameServerItemNumber_10", "6=");
    ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
    EXPECT_EQ(Values(1), std::vector<std::string>{""});
    EXPECT_EQ(Values(4), std::vector<std::string>{"Yes"}); /* no such title: the first button */
    // The default is "s2", so "s3" shows that the empty value was applied and not skipped.
    EXPECT_EQ(Values(10), std::vector<std::string>{"s3"}); /* no such ID: the last item */
}

TEST_F(ScreenValuesTest, TheSharedLoginBoxIsLoadedAsABoolean)
{
    // Just three spellings of true tick the box; mixed case such as "tRUE" and the digit "1" clear
    // it.
    struct {
        const char *value;
        SInt32 box;
    } cases[] = {{"True", 1}, {"TRUE", 1}, {"true", 1}, {"tRUE", 0}, {"False", 0}, {"1", 0}};
    for (const auto &c : cases) {
        Put("NameServerType", "Dynamic");
        Put("NameServerPublic", c.value);
        // Starts the box in the opposite state, so the load has to write it in both directions: 0
        // before an expected 1, and 1 before an expected 0.
        SetControl32BitValue(Fixed(kMSPublicCheckBoxID), 1 - c.box);
        ASSERT_EQ(MSControlValueLoadData(&data_, dictionary_), noErr);
        EXPECT_EQ(GetControl32BitValue(Fixed(kMSPublicCheckBoxID)), c.box) << c.value;
    }
}

TEST_F(ScreenValuesTest, ClearingRemovesEveryNameServerKeyAndWritesTheFile)
{
    // Covers each family of keys and the bare prefix "NameServer" itself, which must go too.
    for (const char *key : {"NameServerOpen", "NameServerPublic", "NameServerType", "NameServerScreenID",
                            "NameServerItemCount", "NameServerItemID_1", "NameServerItemNumber_1",
                            "NameServerItemNumber_8_7", "NameServerEnable", "NameServer"})
        Put(key, "x");
    Put("OtherKey", "kept");
    // This key and the next show how the prefix is matched: it must stand at the very start and in
    // the same case.
    Put("XNameServerType", "kept");
    Put("nameserverType", "kept");
    ASSERT_EQ(MSControlValueClearData(session_, dictionary_), noErr);
    EXPECT_EQ(CFDictionaryGetCount(dictionary_), 4); /* the three kept keys and the file's stamp */
    EXPECT_EQ(Get("OtherKey"), "kept");
    // Reads the preferences back from the file, so the checks below prove that clearing wrote it
    // and did not change the dictionary alone. The caller releases the result.
    CFMutableDictionaryRef file = UserPrefs();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(file, CFSTR("XNameServerType"))), "kept");
    EXPECT_FALSE(CFDictionaryContainsKey(file, CFSTR("NameServerOpen")));
    CFRelease(file);
    EXPECT_EQ(MSControlValueClearData(nullptr, dictionary_), paramErr);
    EXPECT_EQ(MSControlValueClearData(session_, nullptr), paramErr);
}

/* The checks go control by control; the first failure shows one caution alert naming the entry
 * and its limits, and OK is refused. */
TEST_F(ScreenValuesTest, TheFirstFailingEntryShowsItsAlert)
{
    // The name labels the trace and also picks out the one case that leaves control 7 empty, so
    // renaming "DateAndTimeEmpty" means changing the strcmp below as well.
    struct {
        const char *name;
        std::function<void()> change;
        const char *message;
    } cases[] = {
        {"UserNameEmpty", [&] { TypeInto(1, kMSRoleItem, ""); }, "Enter from 1 to 32 characters in User name."},
        {"PasswordTooLong", [&] { TypeInto(2, kMSRoleItem, std::string(17, 'x')); },
         "Enter from 0 to 16 characters in Password."},
        {"NumberTooLarge", [&] { TypeInto(3, kMSRoleItem, "70000"); }, "Enter a number from 1 to 50000 in Department."},
        {"NumberEmpty", [&] { TypeInto(3, kMSRoleItem, ""); }, "Enter Department."},
        {"NotANumber", [&] { TypeInto(3, kMSRoleItem, "12-3"); }, "Enter a number from 1 to 50000 in Department."},
        {"DayOfFebruary", [&] {
             // The year matters: 2023 is no leap year, so February ends at 28 and the alert gives
             // that as the limit. With the default year 2024, day 29 would pass.
             TypeInto(5, kMSRoleItem + kMSSlotYear, "2023");
             TypeInto(5, kMSRoleItem + kMSSlotMonth, "2");
             TypeInto(5, kMSRoleItem + kMSSlotDay, "29");
         },
         "Enter a number from 1 to 28 in Valid from."},
        {"NoTimeZone", [&] {
             SetControl32BitValue(Created(8, kMSRoleItem + kMSSlotTimeZone), MSTimeZoneItemIndex(kMSTimeZoneNone));
         },
         "Enter Until."},
        {"DateAndTimeEmpty", [&] {}, "Enter Reminder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults. Since the check stops at the first failure, a bad
        // entry left by an earlier case could show its alert in place of the expected one.
        ASSERT_EQ(MSSetControlValueDefault(data_.list), noErr);
        /* Control 7 starts empty: fill it unless the case is about it. */
        if (strcmp(c.name, "DateAndTimeEmpty") != 0) {
            const char *parts[] = {"2025", "1", "2", "3", "4"};
            // The slot is also the index into parts, so the constants from year to minute must run
            // from 0 to 4. If control 7 stayed empty, its alert would come before that of control
            // 8 and hide the time zone case.
            for (SInt32 slot = kMSSlotYear; slot <= kMSSlotMinute; slot++)
                TypeInto(7, kMSRoleItem + slot, parts[slot]);
        }
        c.change();
        std::string message;
        // Queued before the check because the alert comes up inside that call; the step copies its
        // text into message, and the alert is answered with button 1.
        Script({{[&] { message = AlertMessage(); }, "answer 1"}});
        EXPECT_EQ(MSItemValueChecAlertk(&data_), paramErr);
        EXPECT_EQ(message, c.message);
        // One step used means that exactly one alert was shown, even if later entries are wrong
        // too.
        EXPECT_EQ(next_, 1u);
    }

    ASSERT_EQ(MSSetControlValueDefault(data_.list), noErr);
    const char *parts[] = {"2025", "1", "2", "3", "4"};
    for (SInt32 slot = kMSSlotYear; slot <= kMSSlotMinute; slot++)
        TypeInto(7, kMSRoleItem + slot, parts[slot]);
    // With an empty script there is no answer for an alert, so the valid screen has to pass
    // without showing one.
    Script({});
    EXPECT_EQ(MSItemValueChecAlertk(&data_), noErr);
    /* A control that is shown but whose value is not taken from it is still checked. */
    TypeInto(12, kMSRoleItem, "x");
    Script({{nullptr, "answer 1"}});
    EXPECT_EQ(MSItemValueChecAlertk(&data_), paramErr);
}

} // namespace
