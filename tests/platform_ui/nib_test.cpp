/* Windows and controls made from a nib file: the tree, lookup, values and inherited states. */
#include "ui_fixture.h"

TEST_F(UITest, WindowComesFromTheNibHidden)
{
    WindowClass cls = 0;
    EXPECT_EQ(noErr, GetWindowClass(window, &cls));
    EXPECT_EQ(static_cast<WindowClass>(kMovableModalWindowClass), cls);
    EXPECT_FALSE(IsWindowVisible(window));
    Rect content, port;
    GetWindowBounds(window, kWindowContentRgn, &content);
    GetWindowPortBounds(window, &port);
    EXPECT_EQ(100, content.top);
    EXPECT_EQ(400, port.right);
    EXPECT_EQ(240, port.bottom);
    CFStringRef title = nullptr;
    CopyWindowTitleAsCFString(window, &title);
    EXPECT_EQ("Test dialog", Text(title));
    EXPECT_EQ("Dialog", Text(CFStringCreateCopy(nullptr, PlatformWindowGetNibName(window))));
}

TEST_F(UITest, ControlsAreFoundByIDWithTheirKindsAndValues)
{
    struct Case {
        SInt32 id;
        OSType kind;
        SInt32 value;
    } cases[] = {
        {10, 'grpb', 0}, {12, 'eutx', 0}, {13, 'popb', 2}, {14, 'cbox', 0}, {15, 'rgrp', 1}, {1, 'push', 0},
    };
    for (const Case &c : cases) {
        ControlRef control = Find(c.id);
        ASSERT_NE(nullptr, control);
        ControlKind kind;
        ASSERT_EQ(noErr, GetControlKind(control, &kind));
        EXPECT_EQ(static_cast<OSType>('appl'), kind.signature);
        EXPECT_EQ(c.kind, kind.kind) << c.id;
        EXPECT_EQ(c.value, GetControl32BitValue(control)) << c.id;
        EXPECT_EQ(window, GetControlOwner(control));
    }
    ControlRef missing = nullptr;
    ControlID none = TestID(999);
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &none, &missing));
    EXPECT_EQ(nullptr, missing);

    ControlRef ok = nullptr, cancel = nullptr;
    GetWindowDefaultButton(window, &ok);
    GetWindowCancelButton(window, &cancel);
    EXPECT_EQ(Find(1), ok);
    EXPECT_EQ(Find(2), cancel);
    UInt32 command = 0;
    GetControlCommandID(ok, &command);
    EXPECT_EQ(static_cast<UInt32>(kHICommandOK), command);
}

TEST_F(UITest, MissingNibAndWindowAreReported)
{
    IBNibRef other = nullptr;
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile,
              PlatformCreateNibReferenceWithPath(FixturePath("NoSuch.nib").c_str(), &other));
    WindowRef w = nullptr;
    EXPECT_EQ(kIBCarbonRuntimeCantFindObject, CreateWindowFromNib(nib, CFSTR("NoSuchWindow"), &w));
    EXPECT_EQ(nullptr, w);
}

TEST_F(UITest, TreeAndEmbedding)
{
    ControlRef group = Find(10);
    UInt16 count = 0;
    CountSubControls(group, &count);
    EXPECT_EQ(6, count);
    ControlRef sub = nullptr;
    ASSERT_EQ(noErr, GetIndexedSubControl(group, 2, &sub));
    EXPECT_EQ(Find(12), sub);
    EXPECT_EQ(paramErr, GetIndexedSubControl(group, 7, &sub));
    ControlRef parent = nullptr;
    GetSuperControl(Find(12), &parent);
    EXPECT_EQ(group, parent);

    /* Moving a container moves what it embeds; the window's coordinates stay absolute. */
    Rect before, after;
    GetControlBounds(Find(12), &before);
    MoveControl(group, 20, 30);
    GetControlBounds(Find(12), &after);
    EXPECT_EQ(before.left + 10, after.left);
    EXPECT_EQ(before.top + 20, after.top);

    /* Embedding into itself or a descendant is refused. */
    EXPECT_EQ(errCantEmbedIntoSelf, EmbedControl(group, Find(12)));

    /* A control moved to another window belongs to it. */
    WindowRef other = nullptr;
    Rect bounds = {0, 0, 100, 100};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other));
    ControlRef otherRoot = nullptr;
    GetRootControl(other, &otherRoot);
    ControlRef box = Find(14);
    ASSERT_EQ(noErr, EmbedControl(box, otherRoot));
    EXPECT_EQ(other, GetControlOwner(box));
    ControlRef gone = nullptr;
    ControlID id = TestID(14);
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &id, &gone));
}

TEST_F(UITest, VisibleAndEnabledIncludeTheContainers)
{
    ControlRef pane = Find(16);
    ControlRef inner = Find(17);
    EXPECT_FALSE(IsControlVisible(inner)); /* its container is hidden */
    ShowControl(pane);
    EXPECT_TRUE(IsControlVisible(inner));
    HideControl(Find(10));
    EXPECT_FALSE(IsControlVisible(inner));
    ShowControl(Find(10));
    EXPECT_TRUE(IsControlVisible(inner));

    DisableControl(Find(10));
    EXPECT_FALSE(IsControlEnabled(Find(12)));
    EnableControl(Find(10));
    EXPECT_TRUE(IsControlEnabled(Find(12)));
}

TEST_F(UITest, ValuesStayWithinTheRange)
{
    ControlRef box = Find(14);
    SetControl32BitValue(box, 7);
    EXPECT_EQ(2, GetControl32BitValue(box));
    ControlRef popup = Find(13);
    EXPECT_EQ(4, GetControl32BitMaximum(popup));
    SetControl32BitValue(popup, 0);
    EXPECT_EQ(1, GetControl32BitValue(popup));

    /* The radio group's value and its buttons follow each other. */
    ControlRef group = Find(15);
    EXPECT_EQ(3, GetControl32BitMaximum(group));
    SetControl32BitValue(group, 3);
    ControlRef third = nullptr, first = nullptr;
    GetIndexedSubControl(group, 3, &third);
    GetIndexedSubControl(group, 1, &first);
    EXPECT_EQ(1, GetControl32BitValue(third));
    EXPECT_EQ(0, GetControl32BitValue(first));
    SetControl32BitValue(first, 1);
    EXPECT_EQ(1, GetControl32BitValue(group));
    EXPECT_EQ(0, GetControl32BitValue(third));
}

TEST_F(UITest, DisposingAWindowInvalidatesItsControls)
{
    ControlRef edit = Find(12);
    DisposeWindow(window);
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_FALSE(IsValidControlHandle(edit));
    EXPECT_EQ(0, GetControl32BitValue(edit));
    window = nullptr;
}

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(NibFromBundle, TheNibIsFoundInTheBundleResources)
{
    PlatformUIReset();
    char dir[] = "/tmp/platform_ui_bundle_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string contents = std::string(dir) + "/Test.plugin/Contents";
    std::string resources = contents + "/Resources";
    std::filesystem::create_directories(resources);
    std::ofstream(contents + "/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>test.platform_ui.nibs</string></dict></plist>\n";
    std::ifstream nibIn(FixturePath("Test.nib"));
    std::stringstream nibText;
    nibText << nibIn.rdbuf();
    std::ofstream(resources + "/Test.nib") << nibText.str();

    std::string bundlePath = std::string(dir) + "/Test.plugin";
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8 *>(bundlePath.c_str()), static_cast<CFIndex>(bundlePath.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    ASSERT_NE(nullptr, bundle);
    IBNibRef nib = nullptr;
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Test"), &nib));
    WindowRef window = nullptr;
    EXPECT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Empty"), &window));
    EXPECT_NE(nullptr, window);
    DisposeNibReference(nib);
    IBNibRef missing = nullptr;
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, CreateNibReferenceWithCFBundle(bundle, CFSTR("Core"), &missing));
    CFRelease(bundle);
    CFRelease(url);
    PlatformUIReset();
    std::filesystem::remove_all(dir);
}

/* GetControlByID answers from an index of the window: every change of the tree or of an id
 * between two look-ups must show in the second one, and of two controls with one id the first
 * in tree order (a container before what it embeds, earlier siblings first) is found. */
TEST_F(UITest, FindByIDFollowsTreeAndIDChanges)
{
    Rect bounds = {0, 0, 20, 20};
    ControlRef pane = nullptr, first = nullptr, second = nullptr;
    ASSERT_EQ(noErr, CreateUserPaneControl(window, &bounds, 0, &pane));
    ASSERT_EQ(noErr, CreatePushButtonControl(window, &bounds, CFSTR("A"), &first));
    ASSERT_EQ(noErr, CreatePushButtonControl(window, &bounds, CFSTR("B"), &second));
    ControlID id = TestID(700), other = TestID(701);
    ControlRef found = nullptr;

    /* Warm the index, then give a control the id: found. */
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &id, &found));
    SetControlID(second, &id);
    ASSERT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(second, found);

    /* An earlier sibling with the same id comes first; changing its id away restores the other. */
    SetControlID(first, &id);
    EXPECT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(first, found);
    SetControlID(first, &other);
    EXPECT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(second, found);

    /* Embedded in the pane (which comes before both buttons) the second button is found before
     * the first one given the same id again. */
    ASSERT_EQ(noErr, EmbedControl(second, pane));
    SetControlID(first, &id);
    EXPECT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(second, found);

    /* Disposed: the next control with the id; none left: not found. */
    DisposeControl(second);
    EXPECT_EQ(noErr, GetControlByID(window, &id, &found));
    EXPECT_EQ(first, found);
    DisposeControl(first);
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &id, &found));
    EXPECT_EQ(nullptr, found);
}
