/*
 * ImageShiftSummaryTest.cpp - the image-shift summaries as one table: variant x mode x the
 * printer's setting x the automatic back, with the reverse look-up and disabled fields. Without
 * the bundle's strings table the words show as their keys.
 */
#include "ImageShiftSummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only reads the string and leaves its ownership with the caller. A NULL string and one that does
// not fit the 512 bytes both come out as "(null)".
std::string Text(CFStringRef s)
{
    char buffer[512];
    return s != NULL && CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "(null)";
}

struct SummaryCase {
    // Becomes the name of the generated test, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // The mode decides the layout. In the cases below, mode 0 indents all rows by four more spaces
    // than mode 1, and mode 2 gives a short form: one row for 1M and 2M, rows with a colon after
    // the title for 3M.
    SInt32 variant, mode;
    const char *shiftSettings; /* NULL: none */
    const char *backAuto;
    bool reverseUD;
    // When false, the row for the front page interval is left out altogether instead of being
    // shown empty.
    bool frontPageEnabled;
    std::vector<std::string> rows; /* "title|value" */
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, Rows)
{
    const SummaryCase &c = GetParam();
    // Zeroing the input matters: reverse[1] is not set below, so left and right are not mirrored
    // in these cases.
    ImageShiftSummaryInput in = {};
    in.variant = c.variant;
    in.mode = c.mode;
    in.metric = true;
    CFStringRef settings = c.shiftSettings ? CFStringCreateWithCString(NULL, c.shiftSettings, kCFStringEncodingUTF8) : NULL;
    CFStringRef automatic = CFStringCreateWithCString(NULL, c.backAuto, kCFStringEncodingUTF8);
    in.shiftSettings = settings;
    in.shiftSettingsEnabled = true;
    in.backAutoSetup = automatic;
    // The first index is the side (front, back), the second the axis (up/down, left/right). Front
    // and back differ on left/right, so a back row tells its source: "Right" was taken from the
    // front, "Left" is the back's own direction.
    in.direction[0][0] = CFSTR("Up");
    in.direction[0][1] = CFSTR("Right");
    in.direction[1][0] = CFSTR("Up");
    in.direction[1][1] = CFSTR("Left");
    // Eight different amounts in the order up/down, left/right, page interval, creep, so that a
    // value in a wrong row shows at once. The front has 1.0 to 4.0, the back 5.0 to 8.0.
    const char *amounts[2][4] = {{"1.0", "2.0", "3.0", "4.0"}, {"5.0", "6.0", "7.0", "8.0"}};
    CFStringRef made[2][4];
    for (int s = 0; s < 2; s++)
        for (int a = 0; a < 4; a++) {
            // The input struct holds plain references, so the strings stay in made[] until the
            // summary has been built and read, and are released at the end.
            made[s][a] = CFStringCreateWithCString(NULL, amounts[s][a], kCFStringEncodingUTF8);
            in.amount[s][a] = made[s][a];
            in.amountEnabled[s][a] = true;
        }
    in.amountEnabled[0][kImageShiftAmountPage] = c.frontPageEnabled;
    in.reverse[0] = c.reverseUD;
    // Titles and values are parallel arrays: entry i of one belongs to entry i of the other. The
    // callbacks retain the entries, which keeps them valid until the arrays are released.
    CFMutableArrayRef titles = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef values = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    ImageShiftBuildSummary(&in, titles, values);
    std::vector<std::string> rows;
    // Must hold before the loop, which indexes the values with the count of the titles.
    ASSERT_EQ(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < CFArrayGetCount(titles); i++)
        rows.push_back(Text((CFStringRef)CFArrayGetValueAtIndex(titles, i)) + "|" +
                       Text((CFStringRef)CFArrayGetValueAtIndex(values, i)));
    EXPECT_EQ(c.rows, rows);
    CFRelease(titles);
    CFRelease(values);
    for (auto &side : made)
        for (CFStringRef s : side)
            CFRelease(s);
    if (settings)
        CFRelease(settings);
    CFRelease(automatic);
}

// The metric flag is set for all cases, so the millimetre key is the only unit that appears.
const std::string U = "ImageShift_UnitMM";

// For 1M, the "Printer" setting replaces amounts by "---" and reports an automatic back even with
// "False" given. With "Driver", a manual back shows its own 5.0 and 6.0, while an automatic one
// shows "---" and the front's direction, mirrored if reversed: Up becomes Down in the third case.
// That case also passes "true" in lower case. 2M has no page interval or creep rows, and 3M shows
// its amounts although the setting is "Printer".
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryTest,
    ::testing::Values(
        SummaryCase{"Printer1MPane", 1, 0, "Printer", "False", false, true,
                    {"    ImageShift1M_ImageSetting|ImageShift1M_PrinterSetting", "    ImageShift1M_FrontSide|",
                     "        ImageShift1M_FrontSideUD|ImageShift1M_ShiftUp --- " + U,
                     "        ImageShift1M_FrontSideLR|ImageShift1M_ShiftRight --- " + U,
                     "        ImageShift1M_FrontSidePageInterval|--- " + U,
                     "        ImageShift1M_FrontSideCreepAdjustment|--- " + U,
                     "    ImageShift1M_BackSide|ImageShift3M_BackAuto",
                     "        ImageShift1M_BackSideUD|ImageShift1M_ShiftUp --- " + U,
                     "        ImageShift1M_BackSideLR|ImageShift1M_ShiftRight --- " + U,
                     "        ImageShift1M_BackSidePageInterval|--- " + U,
                     "        ImageShift1M_BackSideCreepAdjustment|--- " + U}},
        SummaryCase{"Driver2MDetailSetManualBack", 2, 1, "Driver", "False", false, true,
                    {"ImageShift2M_ImageSetting|ImageShift2M_DriverSetting", "ImageShift2M_FrontSide|",
                     "    ImageShift2M_FrontSideUD|ImageShift2M_ShiftUp 1.0 " + U,
                     "    ImageShift2M_FrontSideLR|ImageShift2M_ShiftRight 2.0 " + U,
                     "ImageShift2M_BackSide|ImageShift3M_BackManual",
                     "    ImageShift2M_BackSideUD|ImageShift2M_ShiftUp 5.0 " + U,
                     "    ImageShift2M_BackSideLR|ImageShift2M_ShiftLeft 6.0 " + U}},
        SummaryCase{"Driver1MAutoBackReversedAndNoFrontPage", 1, 1, "Driver", "true", true, false,
                    {"ImageShift1M_ImageSetting|ImageShift1M_DriverSetting", "ImageShift1M_FrontSide|",
                     "    ImageShift1M_FrontSideUD|ImageShift1M_ShiftUp 1.0 " + U,
                     "    ImageShift1M_FrontSideLR|ImageShift1M_ShiftRight 2.0 " + U,
                     "    ImageShift1M_FrontSideCreepAdjustment|4.0 " + U,
                     "ImageShift1M_BackSide|ImageShift3M_BackAuto",
                     "    ImageShift1M_BackSideUD|ImageShift1M_ShiftDown --- " + U,
                     "    ImageShift1M_BackSideLR|ImageShift1M_ShiftRight --- " + U,
                     "    ImageShift1M_BackSidePageInterval|--- " + U,
                     "    ImageShift1M_BackSideCreepAdjustment|--- " + U}},
        SummaryCase{"NoSettingCountsAsPrinter", 2, 2, NULL, "False", false, true,
                    {"ImageShift2M_PrinterSetting|"}},
        SummaryCase{"Driver1MDetailView", 1, 2, "Driver", "True", false, true, {"ImageShift1M_DriverSetting|"}},
        SummaryCase{"ThreeMDetailViewAutoBack", 3, 2, "Printer", "True", false, true,
                    {"ImageShift3M_FrontSide|", "    ImageShift3M_FrontSideUD:|    ImageShift3M_ShiftUp 1.0 " + U,
                     "    ImageShift3M_FrontSideLR:|    ImageShift3M_ShiftRight 2.0 " + U, "ImageShift3M_BackSide|",
                     "|ImageShift3M_BackAuto"}},
        SummaryCase{"ThreeMPaneManualBackIgnoresPrinter", 3, 0, "Printer", "False", false, true,
                    {"    ImageShift3M_FrontSide|", "        ImageShift3M_FrontSideUD|ImageShift3M_ShiftUp 1.0 " + U,
                     "        ImageShift3M_FrontSideLR|ImageShift3M_ShiftRight 2.0 " + U,
                     "    ImageShift3M_BackSide|ImageShift3M_BackManual",
                     "        ImageShift3M_BackSideUD|ImageShift3M_ShiftUp 5.0 " + U,
                     "        ImageShift3M_BackSideLR|ImageShift3M_ShiftLeft 6.0 " + U}}),
    [](const ::testing::TestParamInfo<SummaryCase> &info) { return info.param.name; });

TEST(Mirror, DirectionsSwapOnlyWithReverse)
{
    EXPECT_EQ("Down", Text(ImageShiftMirrorDirection(CFSTR("Up"), true)));
    EXPECT_EQ("Up", Text(ImageShiftMirrorDirection(CFSTR("Down"), true)));
    EXPECT_EQ("Right", Text(ImageShiftMirrorDirection(CFSTR("Left"), true)));
    EXPECT_EQ("Left", Text(ImageShiftMirrorDirection(CFSTR("Right"), true)));
    // Directions are matched with their letter case: "up" has no mirror and gives NULL. Without
    // reverse the text is not examined and comes back unchanged, as the next line shows.
    EXPECT_EQ("(null)", Text(ImageShiftMirrorDirection(CFSTR("up"), true)));
    EXPECT_EQ("up", Text(ImageShiftMirrorDirection(CFSTR("up"), false)));
}

} // namespace
