/*
 * ScreenChecksTest.cpp - the device screen's plain value rules: the 50 time-zone items and
 * their round trip through the stored zone parts, the date, number and text-length checks.
 */
#include "ScreenFixture.h"

#include <cstring>

using namespace screentest;

namespace {

/* The zone parts as the date reads them from an item ("%02d", "%03d" when negative). */
std::pair<std::string, std::string> StoredZone(const std::string &item)
{
    // Each part carries its own sign. " -5:30" gives -5 and -30, stored as "-05" and "-30", while
    // " -0:30" gives hour 0 and minute -30, so "00" and "-30": only the minute then tells that the
    // zone is negative.
    SInt32 hour = 0, minute = 0;
    MyGetTimeZoneItemValue(item, &hour, &minute);
    char h[16], m[16];
    // The width counts the minus sign, so a negative number needs three places to keep two digits:
    // -5 becomes "-05", where "%02d" would give "-5".
    snprintf(h, sizeof h, hour < 0 ? "%03d" : "%02d", (int)hour);
    snprintf(m, sizeof m, minute < 0 ? "%03d" : "%02d", (int)minute);
    return {h, m};
}

/* A control with length or value limits. */
MSControl Limits(SInt32 min, SInt32 max)
{
    MSControl ms;
    // Everything but the two limits is zero, so a result can depend only on min, max and the text
    // under test.
    memset(&ms, 0, sizeof ms);
    ms.min = min;
    ms.max = max;
    return ms;
}

TEST(TimeZoneItems, FiftyItemsFromPlusTwelveToMinusTwelveThenNone)
{
    // The 49 half-hour steps from +12:00 down to -12:00 plus the closing " --" make 50. The
    // leading blank belongs to the text, since both lookups compare whole strings. Items count
    // from 1, so " 0:00" is item 25 and sits at expected[24].
    const char *expected[kMSTimeZoneItemCount] = {
        " +12:00", " +11:30", " +11:00", " +10:30", " +10:00", " +9:30", " +9:00", " +8:30", " +8:00", " +7:30",
        " +7:00",  " +6:30",  " +6:00",  " +5:30",  " +5:00",  " +4:30", " +4:00", " +3:30", " +3:00", " +2:30",
        " +2:00",  " +1:30",  " +1:00",  " +0:30",  " 0:00",   " -0:30", " -1:00", " -1:30", " -2:00", " -2:30",
        " -3:00",  " -3:30",  " -4:00",  " -4:30",  " -5:00",  " -5:30", " -6:00", " -6:30", " -7:00", " -7:30",
        " -8:00",  " -8:30",  " -9:00",  " -9:30",  " -10:00", " -10:30", " -11:00", " -11:30", " -12:00", " --",
    };
    for (SInt32 i = 1; i <= kMSTimeZoneItemCount; i++) {
        EXPECT_EQ(MSTimeZoneItemText(i), expected[i - 1]) << "item " << i;
        EXPECT_EQ(MSTimeZoneItemIndex(expected[i - 1]), i);
    }
    // 0 and 51 are the first numbers outside the list on either side; both must give empty text.
    EXPECT_EQ(MSTimeZoneItemText(0), "");
    EXPECT_EQ(MSTimeZoneItemText(51), "");
}

/* Every item is stored as its two parts and chosen again when the parts are loaded, one after
 * the other, whichever item the menu showed before (a half-hour item before a whole-hour zone
 * such as -12:00 included). */
TEST(TimeZoneItems, EveryItemRoundTripsThroughItsStoredParts)
{
    // The starting items cover no zone, zero, both ends of the list and half hours of either sign,
    // including the two whose hour part has no sign. With 50 items this makes 400 loads.
    const char *before[] = {" --", " 0:00", " +5:30", " -5:30", " +12:00", " -12:00", " +0:30", " -0:30"};
    for (SInt32 i = 1; i <= kMSTimeZoneItemCount; i++) {
        std::string item = MSTimeZoneItemText(i);
        auto [hour, minute] = StoredZone(item);
        for (const char *start : before) {
            // The hour goes in first, over whatever the menu showed, so the text in between mixes
            // a new hour with what is left of the old item.
            std::string shown = MSComposeTimeZoneItem(start, kMSPartZoneHour, hour.c_str());
            // A menu can show only its own items, so text with index 0 becomes the none item
            // before the minute is applied. The minute string does not contain the hour, so the
            // final comparison also fails if the hour was lost here.
            if (MSTimeZoneItemIndex(shown) == 0)
                shown = kMSTimeZoneNone;
            shown = MSComposeTimeZoneItem(shown, kMSPartZoneMinute, minute.c_str());
            if (MSTimeZoneItemIndex(shown) == 0)
                shown = kMSTimeZoneNone;
            EXPECT_EQ(shown, item) << "stored " << hour << " " << minute << " loaded over " << start;
        }
    }
}

TEST(TimeZoneItems, StoredPartsOfNamedItems)
{
    // The none item has stored parts too, 45 and 45, a minute that no real item has.
    struct {
        const char *item, *hour, *minute;
    } cases[] = {
        {" -5:30", "-05", "-30"}, {" +5:30", "05", "30"}, {" -0:30", "00", "-30"}, {" +0:30", "00", "30"},
        {" 0:00", "00", "00"},    {" +12:00", "12", "00"}, {" -12:00", "-12", "00"}, {" --", "45", "45"},
    };
    for (const auto &c : cases) {
        auto [hour, minute] = StoredZone(c.item);
        EXPECT_EQ(hour, c.hour) << c.item;
        EXPECT_EQ(minute, c.minute) << c.item;
    }
    // An hour that holds no number turns the whole item into none; the old +5:30 is not kept.
    EXPECT_EQ(MSComposeTimeZoneItem(" +5:30", kMSPartZoneHour, "-"), " --");
}

TEST(DateCheck, PartsByDisplayType)
{
    // Types 1 and 4 need all five parts, 2 only the date, 3 only the time, and 0 accepts
    // everything empty. min and max count only in rows that expect a range failure; elsewhere the
    // zeros are filler. The upper limit of the day follows month and year: 28 for 2023-02, 29 for
    // 2024-02, 30 for 2024-04.
    struct {
        SInt32 type;
        const char *year, *month, *day, *hour, *minute;
        bool zoneMissing;
        SInt32 result, min, max;
    } cases[] = {
        {2, "2024", "02", "29", "", "", false, kMSCheckOK, 0, 0},
        {2, "2023", "02", "29", "", "", false, kMSCheckRange, 1, 28},
        {2, "2000", "02", "29", "", "", false, kMSCheckOK, 0, 0},
        {2, "1900", "02", "29", "", "", false, kMSCheckRange, 1, 28},
        {2, "2023", "02", "28", "", "", false, kMSCheckOK, 0, 0},
        {2, "2024", "04", "31", "", "", false, kMSCheckRange, 1, 30},
        {2, "2024", "12", "31", "", "", false, kMSCheckOK, 0, 0},
        {2, "2024", "13", "01", "", "", false, kMSCheckRange, 1, 12},
        {2, "2024", "00", "01", "", "", false, kMSCheckRange, 1, 12},
        {2, "2024", "01", "00", "", "", false, kMSCheckRange, 1, 31},
        {2, "0000", "01", "01", "", "", false, kMSCheckOK, 0, 0}, /* the year has no range */
        {2, "", "01", "01", "", "", false, kMSCheckEmpty, 0, 0},
        {2, "2024", "01", "", "", "", false, kMSCheckEmpty, 0, 0},
        {1, "2024", "01", "01", "23", "59", false, kMSCheckOK, 0, 0},
        {1, "2024", "01", "01", "24", "00", false, kMSCheckRange, 0, 23},
        {1, "2024", "01", "01", "00", "60", false, kMSCheckRange, 0, 59},
        {1, "2024", "01", "01", "", "00", false, kMSCheckEmpty, 0, 0},
        {3, "", "", "", "00", "00", false, kMSCheckOK, 0, 0},
        {3, "", "", "", "-1", "30", false, kMSCheckRange, 0, 23},
        {3, "", "", "", "12", "", false, kMSCheckEmpty, 0, 0},
        {4, "2024", "01", "01", "10", "00", false, kMSCheckOK, 0, 0},
        {4, "2024", "01", "01", "10", "00", true, kMSCheckEmpty, 0, 0},
        {4, "2024", "13", "01", "10", "00", true, kMSCheckEmpty, 0, 0}, /* empty parts come first */
        {4, "2024", "02", "30", "10", "00", false, kMSCheckRange, 1, 29},
        {0, "", "", "", "", "", false, kMSCheckOK, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.year << "-" << c.month << "-" << c.day << " "
                                        << c.hour << ":" << c.minute << (c.zoneMissing ? " no zone" : ""));
        // The check reads the parts by position, so this order must stay.
        const std::string parts[5] = {c.year, c.month, c.day, c.hour, c.minute};
        // No row expects -99, so a range failure that leaves the limits unset is noticed.
        MSCheckRange range = {-99, -99};
        EXPECT_EQ(MSItemValueCheckDate(c.type, parts, c.zoneMissing, &range), c.result);
        if (c.result == kMSCheckRange) {
            EXPECT_EQ(range.min, c.min);
            EXPECT_EQ(range.max, c.max);
        }
    }
}

TEST(DateCheck, APartTooLongToReadFails)
{
    // The month is 256 characters long. It is reported as out of range with the month's usual
    // upper limit of 12, not as empty.
    const std::string parts[5] = {"2024", "0" + std::string(255, '1'), "01", "", ""};
    MSCheckRange range = {0, 0};
    EXPECT_EQ(MSItemValueCheckDate(2, parts, false, &range), kMSCheckRange);
    EXPECT_EQ(range.max, 12);
    SInt32 value = 0;
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "  -7x" reads as -7.
    EXPECT_TRUE(myCheckStringValue("  -7x", &value));
    EXPECT_EQ(value, -7);
    // Text without digits still succeeds. The value was -7 before, so the 0 below is written by
    // this call.
    EXPECT_TRUE(myCheckStringValue("abc", &value));
    EXPECT_EQ(value, 0);
}

/* Numbers are judged as what they are, not as their low 16 bits (40000 would read as -25536,
 * 70000 as 4464). */
TEST(NumericCheck, WholeNumbersAgainstTheirLimits)
{
    // The last three rows allow the full 32-bit range, so a number cut down to the largest value
    // would pass as OK; 2147483648, one above it, must fail instead. An empty text is reported as
    // empty even where 0 is allowed.
    struct {
        SInt32 min, max;
        const char *text;
        SInt32 result;
    } cases[] = {
        {-10, 50000, "40000", kMSCheckOK},
        {-10, 50000, "-5", kMSCheckOK},
        {-10, 50000, "-11", kMSCheckRange},
        {-10, 50000, "50001", kMSCheckRange},
        {0, 5000, "70000", kMSCheckRange},
        {0, 5000, "4464", kMSCheckOK},
        {0, 5000, "", kMSCheckEmpty},
        {0, 5000, "-", kMSCheckNotNumber},
        {0, 5000, "5-3", kMSCheckNotNumber},
        {INT32_MIN, INT32_MAX, "99999999999999999999999", kMSCheckRange},
        {INT32_MIN, INT32_MAX, "2147483648", kMSCheckRange},
        {INT32_MIN, INT32_MAX, "-2147483648", kMSCheckOK},
    };
    for (const auto &c : cases) {
        MSControl ms = Limits(c.min, c.max);
        MSCheckRange range = {0, 0};
        EXPECT_EQ(MSItemValueCheckNumeric(&ms, c.text, &range), c.result) << "\"" << c.text << "\"";
        // Unlike in the date test, the limits are compared for every result, so they must be
        // filled in even for empty or non-numeric text.
        EXPECT_EQ(range.min, c.min);
        EXPECT_EQ(range.max, c.max);
    }
}

/* Lengths count UTF-16 units: a Japanese character is one, a character beyond the BMP two. */
TEST(StringCheck, LengthsInUTF16Units)
{
    // Counting bytes would fail the rows of 6 and 8 bytes, and counting characters would accept
    // the three emoji, which are 6 units. Empty text has no result of its own here: it passes with
    // a minimum of 0 and is a length failure with 1.
    struct {
        SInt32 min, max;
        const char *text;
        SInt32 result;
    } cases[] = {
        {2, 4, "ab", kMSCheckOK},
        {2, 4, "a", kMSCheckLength},
        {2, 4, "abcde", kMSCheckLength},
        {2, 4, "\xE6\x97\xA5\xE6\x9C\xAC", kMSCheckOK},                                        /* 2 units, 6 bytes */
        {2, 4, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99", kMSCheckLength}, /* 5 units */
        {2, 4, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", kMSCheckOK},                                /* 4 units, 8 bytes */
        {2, 4, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", kMSCheckLength},            /* 6 units */
        {0, 0, "", kMSCheckOK},
        {1, 32, "", kMSCheckLength},
    };
    for (const auto &c : cases) {
        MSControl ms = Limits(c.min, c.max);
        MSCheckRange range = {0, 0};
        EXPECT_EQ(MSItemValueCheckString(&ms, c.text, &range), c.result) << "\"" << c.text << "\"";
        if (c.result == kMSCheckLength) {
            EXPECT_EQ(range.min, c.min);
            EXPECT_EQ(range.max, c.max);
        }
    }
}

TEST(DaysOfMonth, LeapYears)
{
    EXPECT_EQ(MSDaysOfMonth(2024, 2), 29);
    EXPECT_EQ(MSDaysOfMonth(2023, 2), 28);
    // A century year is a leap year only when 400 divides it: 2000 is, 1900 is not.
    EXPECT_EQ(MSDaysOfMonth(2000, 2), 29);
    EXPECT_EQ(MSDaysOfMonth(1900, 2), 28);
    EXPECT_EQ(MSDaysOfMonth(2023, 11), 30);
    // A month outside the calendar gives 0 days.
    EXPECT_EQ(MSDaysOfMonth(2023, 13), 0);
}

TEST(Visibility, EditAndUsageTypes)
{
    EXPECT_TRUE(MSIsItemStateDisplay(1, 1));
    EXPECT_FALSE(MSIsItemStateDisplay(2, 1));
    EXPECT_FALSE(MSIsItemStateDisplay(1, 2));
    EXPECT_TRUE(MSIsItemStateDisplay(4, 4));
    // The same pair is displayed but not output, so the two functions cannot replace each other.
    EXPECT_FALSE(MSIsItemStateOutput(4, 4));
    EXPECT_TRUE(MSIsItemStateDisplay(5, 3));
    EXPECT_FALSE(MSIsItemStateDisplay(5, 4));
    // 0 and 6 as first argument, and 5 as second, are refused.
    EXPECT_FALSE(MSIsItemStateDisplay(0, 1));
    EXPECT_FALSE(MSIsItemStateDisplay(6, 1));
    EXPECT_FALSE(MSIsItemStateDisplay(1, 5));
}

} // namespace
