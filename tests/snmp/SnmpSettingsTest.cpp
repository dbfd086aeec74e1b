/*
 * SnmpSettingsTest.cpp - time-outs from the customisation file's "Timeout" section and the
 * read community from the driver's settings file.
 */
#include "PDECoreSNMP.h"

#include "SnmpTestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that the time-out getters and the community reader turn property-list contents into the
// expected values, with defaults or NULL for input they can't use. Both tests walk a table: a row
// is written to disk through the SnmpTestEnv.h helpers, then the function under test is asked and
// its answer compared. The files sit in a scratch root shared with later tests of the same binary,
// so both tests end by writing a usable file back.
struct TimeoutCase {
    const char *name;
    TestCustomize values;
    SInt32 count;
    SInt32 microseconds;
    double bonjourSeconds;
};

// The arguments overwrite the struct's own defaults (0, 1000 and 300), so std::nullopt really
// drops a key from the file.
TestCustomize Values(std::optional<int> count, std::optional<int> ms, std::optional<int> bonjour)
{
    TestCustomize values;
    values.snmpCount = count;
    values.snmpMilliSecond = ms;
    values.bonjourMilliSecond = bonjour;
    return values;
}

TestCustomize RawTimeout(const std::string &xml)
{
    TestCustomize values;
    values.timeoutXML = xml;
    return values;
}

TEST(SnmpSettings, TimeoutsFromTheCustomisationFile)
{
    // Zero is kept for the count and the SNMP time-out, but a zero Bonjour time-out falls back to
    // 1.0 second; negative values fall back in all three.
    const TimeoutCase cases[] = {
        {"all given", Values(5, 1500, 1500), 5, 1500000, 1.5},
        {"half a second", Values(0, 500, 500), 0, 500000, 0.5},
        {"keys missing", Values(std::nullopt, std::nullopt, std::nullopt), 3, 250000, 1.0},
        {"negative values", Values(-1, -5, -100), 3, 250000, 1.0},
        {"zero Bonjour time-out", Values(1, 0, 0), 1, 0, 1.0},
        {"huge time-out", Values(1, 5000000, 2000), 1, 2147483000, 2.0},
        {"no Timeout section", RawTimeout("<string>none</string>"), 3, 250000, 1.0},
        {"groups not dictionaries", RawTimeout("<dict><key>SNMP</key><array/><key>Bonjour</key><string>1</string></dict>"),
         3, 250000, 1.0},
        {"values not numbers",
         RawTimeout("<dict><key>SNMP</key><dict><key>Count</key><string>2</string><key>MilliSecond</key><true/></dict>"
                    "<key>Bonjour</key><dict><key>MilliSecond</key><string>900</string></dict></dict>"),
         3, 250000, 1.0},
    };
    TestDialog dialog("lpd://127.0.0.1/queue");
    for (const TimeoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all rows, so the getters must notice the rewritten file. In the huge
        // row 5000000 ms would be 5000000000 microseconds, above the SInt32 limit of 2147483647;
        // the expected 2147483000 is the largest whole number of milliseconds that fits.
        WriteTestCustomize(c.values);
        EXPECT_EQ(GetSnmpTimeoutCountArgument(dialog.session()), c.count);
        EXPECT_EQ(GetSnmpTimeoutArgument(dialog.session()), c.microseconds);
        EXPECT_DOUBLE_EQ(GetBonjorTimeoutArgument(dialog.session()), c.bonjourSeconds);
    }
    /* Without a session: the defaults, whatever the file says. */
    WriteTestCustomize(Values(5, 1500, 1500));
    EXPECT_EQ(GetSnmpTimeoutCountArgument(NULL), kPDECoreSNMPDefaultCount);
    EXPECT_EQ(GetSnmpTimeoutArgument(NULL), kPDECoreSNMPDefaultMilliSecond * 1000);
    EXPECT_DOUBLE_EQ(GetBonjorTimeoutArgument(NULL), 1.0);
    WriteTestCustomize(TestCustomize());
}

TEST(SnmpSettings, ReadCommunityFromTheDriverSettings)
{
    const struct {
        const char *name;
        std::string written; /* "" writes the file without the key */
        bool found;
    } cases[] = {
        {"default value", "trevan", true},
        {"another value", "site-ro", true},
        {"key missing", "", false},
        {"too long", std::string(kPDECoreMaxReadCommunity + 1, 'c'), false},
        {"longest", std::string(kPDECoreMaxReadCommunity, 'c'), true},
        {"control character", "a&#x9;b", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestSettings(c.written);
        CFStringRef community = PDECoreCopySNMPReadCommunity();
        EXPECT_EQ(community != NULL, c.found);
        // The caller owns the copied string and must release it.
        if (community != NULL) {
            char text[256] = {0};
            CFStringGetCString(community, text, sizeof text, kCFStringEncodingUTF8);
            EXPECT_EQ(std::string(text), c.written);
            CFRelease(community);
        }
    }
    RemoveTestSettings();
    EXPECT_EQ(PDECoreCopySNMPReadCommunity(), nullptr);
    WriteTestSettings("trevan");
}

} // namespace
