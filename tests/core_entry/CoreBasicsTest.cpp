// The supported-model table, the install paths under the platform root and the diagnostic
// Logging function.
#include <gtest/gtest.h>

#include <string>

#include "PDECore.h"
#include "ScratchRoot.h"

namespace {

// Null gives "", so a missing string fails a comparison with text instead of crashing. The 1024
// bytes leave room for a path under the scratch root.
std::string UTF8(CFStringRef string)
{
    char buffer[1024] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
}

TEST(SupportedModels, OnlyTheExactManufacturerAndModelNameMatch)
{
    struct Case {
        const char *manufacturer;
        const char *model;
        bool supported;
    } cases[] = {
        {"Orvane", "Orvane Veltra X7700", true},
        {"Orvane", "Orvane Veltra X7700 PS", false}, // extra suffix
        {"Orvane", "Orvane Veltra X770", false},
        {"orvane", "Orvane Veltra X7700", false},    // case matters
        {"Orvane", "", false},
        {"", "Orvane Veltra X7700", false},
        {nullptr, "Orvane Veltra X7700", false},
        {"Orvane", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model != nullptr ? c.model : "(null)");
        // The start value 99 is neither result the test accepts. It is set afresh for each row, so
        // a call that leaves the index alone is caught on both the supported and the unsupported
        // rows.
        SInt32 index = 99;
        EXPECT_EQ(MyPPDModelIsSupported(c.manufacturer, c.model, &index), c.supported);
        EXPECT_EQ(index, c.supported ? 0 : -1);
        // The index is optional: with a null pointer the answer must be the same.
        EXPECT_EQ(MyPPDModelIsSupported(c.manufacturer, c.model, nullptr), c.supported);
    }
}

TEST(SupportedModels, RowValuesAndIndexesOutsideTheTable)
{
    EXPECT_EQ(UTF8(MyPPDModelGetJobTicketKey(0)), "X7700");
    // This compares pointers, not text. Both calls must give the same string object, which the
    // caller does not own and therefore does not release.
    EXPECT_EQ(MyPPDModelGetJobTicketKey(0), MyPPDModelGetJobTicketKey(0));
    EXPECT_EQ(MyPPDModelGetEncryptionType(0), 1);
    EXPECT_EQ(MyPPDModelGetEncryptionKeyID(0), 101);
    EXPECT_EQ(MyPPDModelGetEncryptionModelID(0), 2);
    // The values lie just below the table, just past its single row 0, and far outside. The
    // getters must give null or 0 for them rather than read beyond the row.
    for (SInt32 index : {-1, 1, 1000}) {
        EXPECT_EQ(MyPPDModelGetJobTicketKey(index), nullptr);
        EXPECT_EQ(MyPPDModelGetEncryptionType(index), 0);
        EXPECT_EQ(MyPPDModelGetEncryptionKeyID(index), 0);
        EXPECT_EQ(MyPPDModelGetEncryptionModelID(index), 0);
    }
}

TEST(InstallPaths, LieUnderThePlatformRoot)
{
    // The root must exist before the copy functions run, since the expected text is this root
    // followed by the install path.
    ScratchRoot scratch;
    struct Case {
        CFStringRef (*copy)(void);
        const char *path;
    } cases[] = {
        {PDECoreCopyDriverRootPathString, "/Library/Printers/Orvane/X7700"},
        {PDECoreCopyPictDirectoryPathString, "/Library/Printers/Orvane/X7700/Pict"},
        {PDECoreCopyIconDirectoryPathString, "/Library/Printers/Orvane/X7700/Icons"},
        {PDECoreCopyPDEPlistPathString, "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist"},
        {PDECoreCopyCSTPlistPathString, "/Library/Printers/Orvane/X7700/Plist/PDECustomize.CST.plist"},
    };
    for (const Case &c : cases) {
        // The copy functions hand over a reference that the caller releases. A null result
        // compares as "", fails the expectation and skips the release.
        CFStringRef path = c.copy();
        EXPECT_EQ(UTF8(path), scratch.root() + c.path);
        if (path != nullptr)
            CFRelease(path);
    }
}

TEST(Logging, WritesTheFormattedTextInTheSystemEncoding)
{
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing. Each one wraps a
        // complete call, as the argument lists differ from row to row.
        void (*log)();
        const char *expected;
    } cases[] = {
        // Outside text as an argument stays literal, also when it holds a '%'.
        {[] { Logging("%s=%d\n", "queue%s", 5); }, "queue%s=5\n"},
        {[] { Logging("name %@ no newline", CFSTR("X7700")); }, "name X7700 no newline"},
        // The system encoding is Mac Roman: e-acute converts, an ideograph becomes '?'.
        {[] { Logging("%s", "caf\xC3\xA9 \xE6\x97\xA5"); }, "caf\x8E ?"},
        {[] { Logging(nullptr); }, ""},
    };
    for (const Case &c : cases) {
        // Capture begins just before the call and ends just after it, so a row sees its own output
        // only. The null format row expects no output at all.
        testing::internal::CaptureStderr();
        c.log();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

} // namespace
