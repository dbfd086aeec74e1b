/*
 * WindowUtilTest.cpp - window placement, windows and controls from the bundle's nib, the
 * system version.
 */
#include "HelperFixture.h"

#include <vector>

namespace {

/* The screen's area below the menu bar is 878 pixels high: a window centred on it has its
 * structure's top at 22 + (878 - structure height) / 2. */
struct PlacementCase {
    // Used as the test's name by the generator below, so it must be unique and made of letters and
    // digits only.
    const char *name;
    WindowClass windowClass;
    short contentHeight;
    short centredTop;
    short placedTop;
};

class Placement : public HelperFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, CentresThenRaisesByAThirdOfTheTop)
{
    const PlacementCase &c = GetParam();
    // Both rounds use the same expected values: a parent window must not change where the window
    // ends up.
    for (bool withParent : {false, true}) {
        SCOPED_TRACE(withParent ? "over a parent" : "main screen");
        Rect content = MakeRect(500, 10, (short)(500 + c.contentHeight), 310);
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(c.windowClass, 0, &content, &window), noErr);
        // The structure includes the title bar, so sizes and positions are all measured on it and
        // not on the content.
        Rect before;
        GetWindowBounds(window, kWindowStructureRgn, &before);

        AutoAdjustWindowBounds(window, withParent ? window_ : nullptr);
        Rect after;
        GetWindowBounds(window, kWindowStructureRgn, &after);
        EXPECT_EQ(after.top, c.placedTop);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "size kept";
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.left, (kPlatformScreenWidth - (before.right - before.left)) / 2);
        // Run after the placement has been measured. Centring alone gives the top that the
        // expected value was worked out from, so a wrong screen size shows up here and not as a
        // placement error.
        RepositionWindow(window, nullptr, kWindowCenterOnMainScreen);
        GetWindowBounds(window, kWindowStructureRgn, &after);
        EXPECT_EQ(after.top, c.centredTop) << "the case's premise";
        DisposeWindow(window);
    }
}

// A height of 722 is centred at 22 + 156 / 2 = 100 and raised by 100 / 3 = 33 to 67. A height of
// 928 gives 22 - 25 = -3, then -3 + 1 = -2. The document window has only 700 of content and still
// centres at 100, so its title bar must add 22.
INSTANTIATE_TEST_SUITE_P(
    WindowUtil, Placement,
    ::testing::Values(PlacementCase{"Top100MovesTo67", kPlainWindowClass, 722, 100, 67},
                      // Partly off screen: -3 / 3 rounds toward zero, so the window moves down by one.
                      PlacementCase{"TopMinus3MovesToMinus2", kPlainWindowClass, 928, -3, -2},
                      PlacementCase{"TitleBarCounts", kDocumentWindowClass, 700, 100, 67}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

TEST_F(HelperFixture, PlacementIgnoresNull)
{
    AutoAdjustWindowBounds(nullptr, window_); // nothing to place, no crash
    SUCCEED();
}

// Gives null when the window has no control with this number, because the status is ignored and
// the pointer starts null.
ControlRef FindHelp(WindowRef window, SInt32 id)
{
    ControlID cid = {'HELP', id};
    ControlRef control = nullptr;
    GetControlByID(window, &cid, &control);
    return control;
}

TEST_F(HelperFixture, EmbeddingKeepsTheNibLayoutRelativeToTheParent)
{
    Rect paneBounds = MakeRect(50, 30, 250, 400);
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window_, &paneBounds, kControlSupportsEmbedding, &pane), noErr);
    // Counted before embedding, so that a nib window left behind shows as one too many.
    ItemCount windows = PlatformWindowCount();

    ASSERT_EQ(EmbedControlsFromNib(CFSTR("Helpers"), CFSTR("Embed"), pane), noErr);
    EXPECT_EQ(PlatformWindowCount(), windows) << "the nib window is gone";

    UInt16 count = 0;
    ASSERT_EQ(CountSubControls(pane, &count), noErr);
    // Only the direct children count. Control 2 sits inside control 1, so the pane has two and not
    // three.
    ASSERT_EQ(count, 2);
    ControlRef first = nullptr, second = nullptr;
    // Subcontrol indexes start at 1.
    GetIndexedSubControl(pane, 1, &first);
    GetIndexedSubControl(pane, 2, &second);
    EXPECT_EQ(first, FindHelp(window_, 1)) << "order kept";
    EXPECT_EQ(second, FindHelp(window_, 3));

    // These are window coordinates: the place in the nib plus the pane's corner at top 50, left
    // 30. Control 1 sits 10 down and 10 across in the pane, which gives 60 and 40; the nested
    // control 2 is moved by the same amount.
    struct {
        SInt32 id;
        Rect bounds;
    } expected[] = {{1, MakeRect(60, 40, 110, 140)}, {2, MakeRect(80, 50, 96, 130)}, {3, MakeRect(120, 40, 136, 230)}};
    for (const auto &e : expected) {
        ControlRef control = FindHelp(window_, e.id);
        ASSERT_NE(control, nullptr) << e.id;
        Rect bounds;
        GetControlBounds(control, &bounds);
        EXPECT_EQ(bounds, e.bounds) << "control " << e.id;
    }
    ControlRef super = nullptr;
    GetSuperControl(FindHelp(window_, 2), &super);
    EXPECT_EQ(super, FindHelp(window_, 1)) << "nesting kept";
}

TEST_F(HelperFixture, EmbeddingAndCreationReportFailures)
{
    Rect paneBounds = MakeRect(0, 0, 10, 10);
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window_, &paneBounds, kControlSupportsEmbedding, &pane), noErr);
    struct {
        CFStringRef nib, window;
        ControlRef parent;
        OSStatus status;
    } cases[] = {{CFSTR("Helpers"), CFSTR("Missing"), pane, kIBCarbonRuntimeCantFindObject},
                 {CFSTR("Missing"), CFSTR("Embed"), pane, kIBCarbonRuntimeCantFindNibFile},
                 {CFSTR("Helpers"), CFSTR("Embed"), nullptr, paramErr},
                 {nullptr, CFSTR("Embed"), pane, paramErr}};
    // Taken after the pane is made and before the failing calls, none of which may leave a window
    // open.
    ItemCount windows = PlatformWindowCount();
    for (const auto &c : cases)
        EXPECT_EQ(EmbedControlsFromNib(c.nib, c.window, c.parent), c.status) << UTF8(c.nib) << "/" << UTF8(c.window);
    EXPECT_EQ(PlatformWindowCount(), windows);
    // Starts at 1 so that 0 can only come from the call: the failed embeddings have put nothing in
    // the pane.
    UInt16 count = 1;
    CountSubControls(pane, &count);
    EXPECT_EQ(count, 0);

    // Not null going in, so the check below proves that a failure clears the out parameter.
    WindowRef window = (WindowRef)1;
    EXPECT_EQ(MyCreateWindowFromNib(CFSTR("Helpers"), CFSTR("Missing"), &window), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(MyCreateWindowFromNib(CFSTR("Helpers"), CFSTR("Embed"), nullptr), paramErr);
    ASSERT_EQ(MyCreateWindowFromNib(CFSTR("Helpers"), CFSTR("Embed"), &window), noErr);
    // The window comes back hidden and belongs to the caller, who disposes of it.
    EXPECT_FALSE(IsWindowVisible(window));
    DisposeWindow(window);

    // No bundle: nothing to load from.
    if (globalBundleRef != nullptr)
        CFRelease(globalBundleRef);
    // Set to null after the release because TearDown releases whatever it finds here. With the
    // identifier gone as well, there is no way left to reach the nib.
    globalBundleRef = nullptr;
    globalBundleID = nullptr;
    EXPECT_NE(MyCreateWindowFromNib(CFSTR("Helpers"), CFSTR("Embed"), &window), noErr);
    EXPECT_EQ(window, nullptr);
}

TEST_F(HelperFixture, SystemVersionComesFromThePlatform)
{
    // SetUp has unset the variable, so this is the platform's own value. The digits are read as
    // hex, "1039" as 0x1039, which keeps versions in order for a plain comparison.
    EXPECT_EQ(GetSystemVersion(), 0x1049);
    setenv("PDE_SYSTEM_VERSION", "1039", 1);
    EXPECT_EQ(GetSystemVersion(), 0x1039);
    EXPECT_LT(GetSystemVersion(), kPDECoreSystemVersion1040);
}

} // namespace
