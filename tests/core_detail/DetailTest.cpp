/*
 * DetailTest.cpp - the detail set window and the detail view over test dialog families: the
 * tree and its row ids, whole-block selection, opening a dialog from the tree and refreshing
 * its block, the Output name-server rules, the view's row texts, and the Finishing flavor.
 */
#include "DetailFixture.h"

// Counts the calls of the plug-in's OnUpdate; SetUp sets it back to zero, so each fixture test
// counts from its own start.
int DetailFixture::gUpdates = 0;

// The slots are filled by position, so their order must match the declaration of CoreDialogVTable;
// an operation added there shifts the ones below it.
const CoreDialogVTable kTestFamily = {
    NULL,
    NULL,
    [](void *data, WindowRef, SInt32) -> OSStatus {
        TestGroup *group = (TestGroup *)data;
        group->opens++;
        // Runs before the accepted status is returned, so lines or model values changed here are
        // already in place when the caller reads the summary again.
        if (group->onOpen)
            group->onOpen();
        return kCoreDialogOpenAccepted;
    },
    NULL,
    NULL,
    NULL,
    NULL,
    NULL,
    NULL,
    NULL,
    [](void *data, CFStringRef *title) -> OSStatus {
        TestGroup *group = (TestGroup *)data;
        // A failing title makes both the tree and the view leave the whole family out, unlike a
        // failing summary, which the tree tolerates.
        if (group->title == nullptr)
            return -1;
        *title = CFStringCreateWithCString(nullptr, group->title, kCFStringEncodingUTF8);
        // The title is a newly created string, and its reference passes to the caller.
        return noErr;
    },
    [](void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32) -> OSStatus {
        TestGroup *group = (TestGroup *)data;
        // Returns before anything is appended, so a failing family leaves both arrays as they
        // came.
        if (group->summaryStatus != noErr)
            return group->summaryStatus;
        for (const auto &line : group->lines) {
            CFStringRef t = CFStringCreateWithCString(nullptr, line.first.c_str(), kCFStringEncodingUTF8);
            CFStringRef v = CFStringCreateWithCString(nullptr, line.second.c_str(), kCFStringEncodingUTF8);
            CFArrayAppendValue(titles, t);
            CFArrayAppendValue(values, v);
            // The local references are dropped at once, so the arrays must be ones that retain
            // their values.
            CFRelease(t);
            CFRelease(v);
        }
        return noErr;
    },
    NULL,
};

namespace {

using Rows = std::vector<std::string>;

/* ---- the Output detail set ---------------------------------------------------------------- */

class DetailSetTest : public DetailFixture {
protected:
    void SetUp() override
    {
        // The base must run first: AddDialog and DetailSetDlgCreate below use the session it
        // creates.
        DetailFixture::SetUp();
        // The fields are group ID, title, lines and summary status. The groups are members because
        // the dialogs keep pointers to them for the whole test.
        secure_ = {1, "Secure Print", {{"ID", "alice"}, {"Password", "****"}}};
        jobName_ = {3, "Job Name", {{"Name", "report"}, {"Mode", "Fixed"}, {"Owner", "bob"}}};
        email_ = {4, nullptr, {{"To", "x@y"}}};
        auth_ = {5, "Authentication", {{"User", "carol"}}};
        nameServer_ = {6, "Intermediate Server", {{"Server", "ns1"}}};
        account_ = {7, "Account Track", {{"Department", "42"}}};
        // This family has a title but its summary fails with -50, the case of a row without
        // children.
        admin_ = {8, "Administrator", {}, -50};
        AddDialog(&output_.securePrintDialog, &secure_);
        AddDialog(&output_.jobNameDialog, &jobName_);
        AddDialog(&output_.sendEmailDialog, &email_);
        AddDialog(&output_.authenticationDialog, &auth_);
        AddDialog(&output_.nameServerDialog, &nameServer_);
        AddDialog(&output_.accountTrackDialog, &account_);
        AddDialog(&output_.adminDialog, &admin_);
        set_ = DetailSetDlgCreate(&kDetailOutputFlavor, &output_, session_);
        ASSERT_NE(nullptr, set_);
    }

    /* Opens the detail set over the groups; "look" runs at the end of the script, with the
     * window still open, and fills seen_ with the tree's rows. */
    OSStatus Open(std::vector<Step> steps, std::vector<UInt32> groups = {1, 3, 4, 5, 6, 7, 8, 2})
    {
        // The "before" code runs when the line is asked for, ahead of the click that closes the
        // window. The rows are therefore read after all earlier steps have taken effect and while
        // the browser still exists.
        steps.push_back(Step{"click QVOu 3201", [this] { seen_ = BrowserRows(set_->browser); }});
        Script(steps);
        // Returns only after the closing click, so the tests can check seen_ and the counters
        // right afterwards. The order of the group IDs is the order of the blocks in the tree.
        return DetailSetDlgOpenDialog(set_, groups.data(), (UInt32)groups.size());
    }

    OutputPluginContext output_ = {};
    TestGroup secure_, jobName_, email_, auth_, nameServer_, account_, admin_;
    Rows seen_;
};

TEST_F(DetailSetTest, TreeHasOneCollapsedRowPerDialogWithTitle)
{
    /* No title (SendEmail) and no dialog (StoreInBox, 2) are left out; a failing summary
     * (Admin) gives a row without lines; NameServer is hidden while the server is off. */
    ASSERT_EQ(noErr, Open({}));
    // A title row's ID is the group ID times 100, so group 3 gives 300. Row 800 has no [+] because
    // it has no lines to expand.
    EXPECT_EQ((Rows{"100   [+] Secure Print | ", "300   [+] Job Name | ", "500   [+] Authentication | ",
                    "700   [+] Account Track | ", "800   Administrator | "}),
              seen_);
    // Closing clears the window pointer and the rows, though set_ itself lives on until TearDown.
    EXPECT_EQ(nullptr, set_->window);
    EXPECT_EQ(0u, set_->itemCount);
}

TEST_F(DetailSetTest, ExpandAllShowsTheLinesWithTheirIds)
{
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr}}, {1, 3}));
    // Lines are numbered from 1 after their title row: the third line of group 3 is 300 + 3 = 303.
    EXPECT_EQ((Rows{"100   [-] Secure Print | ", "  101   ID | alice", "  102   Password | ****",
                    "300   [-] Job Name | ", "  301   Name | report", "  302   Mode | Fixed", "  303   Owner | bob"}),
              seen_);
}

TEST_F(DetailSetTest, CollapseAllHidesTheLines)
{
    // Expanding first makes the collapse visible, since the tree opens collapsed anyway.
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr}, {"click QVOu 3206", nullptr}}, {1, 3}));
    EXPECT_EQ((Rows{"100   [+] Secure Print | ", "300   [+] Job Name | "}), seen_);
}

TEST_F(DetailSetTest, ClickingALineSelectsItsWholeBlockOnly)
{
    bool disabledBefore = false;
    // The button is sampled before the first click, when no row is selected yet.
    ASSERT_EQ(noErr, Open({{"click QVOu 3205",
                            [this, &disabledBefore] { disabledBefore = !IsControlEnabled(set_->openButton); }},
                           {"select QVOu 3002 101", nullptr},
                           {"select QVOu 3002 302", nullptr}},
                          {1, 3}));
    EXPECT_TRUE(disabledBefore);
    // The star marks selected rows. Selecting 302 marks 300 to 303 and takes the marks off block
    // 100, which the earlier selection of 101 had set.
    EXPECT_EQ((Rows{"100   [-] Secure Print | ", "  101   ID | alice", "  102   Password | ****",
                    "300 * [-] Job Name | ", "  301 * Name | report", "  302 * Mode | Fixed", "  303 * Owner | bob"}),
              seen_);
}

TEST_F(DetailSetTest, OpenButtonOpensTheSelectedBlocksDialogAndUpdates)
{
    bool enabled = false;
    // Row 303 is only a line, yet it leads to the dialog of its block, group 3. The button is
    // sampled after the selection and before its own click. Selecting a row runs no update, hence
    // three updates for four steps.
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr},
                           {"select QVOu 3002 303", nullptr},
                           {"click QVOu 3003", [this, &enabled] { enabled = IsControlEnabled(set_->openButton); }}},
                          {1, 3}));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(1, jobName_.opens);
    EXPECT_EQ(0, secure_.opens);
    EXPECT_EQ(3, gUpdates); /* one per hit: expand, open, close */
}

TEST_F(DetailSetTest, DoubleClickOpensTheDialogAndRunsAnUpdate)
{
    int updatesBefore = 0;
    // The count is taken when the double click is asked for, so updates from opening the window do
    // not enter the difference.
    ASSERT_EQ(noErr, Open({{"open QVOu 3002 100", [&updatesBefore] { updatesBefore = gUpdates; }}}, {1, 3}));
    EXPECT_EQ(1, secure_.opens);
    EXPECT_EQ(updatesBefore + 2, gUpdates); /* the double click's pass and the closing click's */
}

TEST_F(DetailSetTest, SummaryThatShrinksReplacesTheChildRows)
{
    jobName_.onOpen = [this] { jobName_.lines = {{"Name", "summary"}, {"Mode", "Auto"}}; };
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr}, {"open QVOu 3002 302", nullptr}}, {3, 1}));
    EXPECT_EQ((Rows{"300 * [-] Job Name | ", "  301 * Name | summary", "  302 * Mode | Auto", "100   [-] Secure Print | ",
                    "  101   ID | alice", "  102   Password | ****"}),
              seen_);
}

TEST_F(DetailSetTest, SummaryWithTheSameCountKeepsTheRowsAndShowsNewTexts)
{
    secure_.onOpen = [this] { secure_.lines = {{"ID", "dave"}, {"Password", "**"}}; };
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr}, {"open QVOu 3002 101", nullptr}}, {1}));
    // Two lines stay two lines, so IDs, expansion and selection remain and only the texts differ.
    EXPECT_EQ((Rows{"100 * [-] Secure Print | ", "  101 * ID | dave", "  102 * Password | **"}), seen_);
}

TEST_F(DetailSetTest, NameServerOnShowsItInPlaceOfAuthenticationAndKeepsAccountTrackShut)
{
    SetModel(CFSTR("NameServerEnable"), CFSTR("True"));
    // With the switch on, group 5 gives way to group 6. The double click still selects row 700,
    // but Account Track's dialog does not open.
    ASSERT_EQ(noErr, Open({{"open QVOu 3002 700", nullptr}}, {5, 6, 7}));
    EXPECT_EQ((Rows{"600   [+] Intermediate Server | ", "700 * [+] Account Track | "}), seen_);
    EXPECT_EQ(0, account_.opens);
}

TEST_F(DetailSetTest, NameServerSwitchNeedsTrueExactly)
{
    // The comparison is case-sensitive: lower-case "true" counts as off, so Authentication stays
    // and the name server stays hidden.
    SetModel(CFSTR("NameServerEnable"), CFSTR("true"));
    ASSERT_EQ(noErr, Open({}, {5, 6}));
    EXPECT_EQ((Rows{"500   [+] Authentication | "}), seen_);
}

TEST_F(DetailSetTest, SwitchChangedByADialogRebuildsTheWholeTreeCollapsed)
{
    admin_.summaryStatus = noErr;
    admin_.lines = {{"Pop-up", "Off"}};
    admin_.onOpen = [this] {
        // The model value changes while the dialog is open. That rebuilds the whole tree instead
        // of only block 800, so the expansion of both blocks and the selection are lost.
        SetModel(CFSTR("PopupSecurePrint"), CFSTR("TRUE"));
        admin_.lines = {{"Pop-up", "On"}, {"Server", "Off"}};
    };
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", nullptr}, {"open QVOu 3002 801", nullptr}}, {1, 8}));
    EXPECT_EQ((Rows{"100   [+] Secure Print | ", "800   [+] Administrator | "}), seen_);
}

TEST_F(DetailSetTest, SecondOpenWhileOpenIsRefused)
{
    OSStatus inner = noErr;
    UInt32 groups[] = {1};
    // The second call is made from inside the script, while the outer call is still running. It
    // gets -1 and the outer one goes on to a normal close.
    ASSERT_EQ(noErr, Open({{"click QVOu 3205", [this, &inner, &groups] { inner = DetailSetDlgOpenDialog(set_, groups, 1); }}},
                          {1}));
    EXPECT_EQ(-1, inner);
}

TEST_F(DetailSetTest, MissingWindowGivesTheLoaderStatus)
{
    // Changes a local copy, so the shared flavor keeps its nib name for the other tests.
    DetailFlavor flavor = kDetailOutputFlavor;
    flavor.nibName = "NoSuchNib";
    DetailSetDlgData *data = DetailSetDlgCreate(&flavor, &output_, session_);
    UInt32 groups[] = {1};
    EXPECT_EQ(kIBCarbonRuntimeCantFindNibFile, DetailSetDlgOpenDialog(data, groups, 1));
    EXPECT_EQ(nullptr, data->window);
    // This set is not the fixture's set_, so TearDown would not delete it.
    DetailSetDlgDelete(data);
    EXPECT_EQ(paramErr, DetailSetDlgOpenDialog(nullptr, groups, 1));
}

/* ---- tree operations ---------------------------------------------------------------------- */

TEST(DetailTree, SubItemsFollowTheSummaryAndAFailureLeavesNone)
{
    TestGroup group = {2, "Box", {{"Box", "7"}, {"", "empty label"}}};
    // These tests need no window or session: the summary is fetched through the vtable and data
    // alone, so a zeroed CoreDialog with those two fields is enough.
    CoreDialog dialog = {};
    dialog.vtable = &kTestFamily;
    dialog.data = &group;
    DetailSetItem row = {};
    MySetupDBItem(&row, 0, 200, CFSTR("Box"), NULL);
    ASSERT_EQ(noErr, MySetupDBSubItemsWithDialog(&row, &dialog));
    ASSERT_EQ(2u, row.childCount);
    // The second child has index 1 and ID 200 + 2 = 202, and names its title row 200 as parent.
    EXPECT_EQ(200u, row.children[1].parentID);
    EXPECT_EQ(202u, row.children[1].itemID);
    EXPECT_EQ(&row.children[1], MyDBItemFindItem(&row, 1, 202));
    // 203 is one past the last line, so the search through the row's children ends with NULL.
    EXPECT_EQ(nullptr, MyDBItemFindItem(&row, 1, 203));

    group.summaryStatus = -50;
    // The row still holds two children from the first call. A failing refill frees them rather
    // than leaving old lines on show.
    EXPECT_EQ(-50, MySetupDBSubItemsWithDialog(&row, &dialog));
    EXPECT_EQ(0u, row.childCount);
    EXPECT_EQ(nullptr, row.children);
    MyClearDBItem(&row);
    EXPECT_EQ(nullptr, row.title);
}

TEST(DetailTree, LinesBeyondTheBlockAreCut)
{
    TestGroup group = {1, "Many", {}};
    for (int i = 0; i < 150; i++)
        group.lines.push_back({"L" + std::to_string(i), "v"});
    CoreDialog dialog = {};
    dialog.vtable = &kTestFamily;
    dialog.data = &group;
    DetailSetItem row = {};
    MySetupDBItem(&row, 0, 100, CFSTR("Many"), NULL);
    ASSERT_EQ(noErr, MySetupDBSubItemsWithDialog(&row, &dialog));
    // A block has the IDs 100 to 199, with 100 for the title, which leaves 99 lines. A hundredth
    // line would get 200, the title row of group 2, so the remaining 51 of the 150 are dropped.
    EXPECT_EQ(kDetailSetMaxLines, row.childCount);
    EXPECT_EQ(199u, row.children[row.childCount - 1].itemID);
    MyClearDBItem(&row);
}

/* ---- the detail view ---------------------------------------------------------------------- */

class DetailViewTest : public DetailFixture {
protected:
    /* The print dialog's window with the "DetailInfo" controls of the nib. */
    void MakeRootWindow(const char *nib)
    {
        Rect bounds = {0, 0, 400, 600};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &root_));
        ControlRef rootControl = NULL;
        GetRootControl(root_, &rootControl);
        CFStringRef nibName = CFStringCreateWithCString(nullptr, nib, kCFStringEncodingASCII);
        // The nib's controls are embedded under the root control of the new window. This has to
        // happen before the view is initialized, because that is when the view looks up its
        // browser.
        ASSERT_EQ(noErr, EmbedControlsFromNib(nibName, CFSTR("DetailInfo"), rootControl));
        CFRelease(nibName);
        core_->rootWindow = root_;
    }

    WindowRef root_ = NULL;
};

TEST_F(DetailViewTest, OutputRowTextsIndentsColonsAndSeparators)
{
    OutputPluginContext output = {};
    TestGroup secure = {1, "Secure Print", {{"ID", "alice"}, {"", "only value"}, {"Key", ""}}};
    TestGroup jobName = {3, "Job Name", {{"Name", "report"}}};
    TestGroup auth = {5, "Authentication", {{"User", "carol"}, {"Server", "ns1"}}};
    TestGroup noTitle = {4, nullptr, {{"To", "x"}}};
    TestGroup failing = {7, "Account Track", {}, -50};
    AddDialog(&output.securePrintDialog, &secure);
    AddDialog(&output.jobNameDialog, &jobName);
    AddDialog(&output.authenticationDialog, &auth);
    AddDialog(&output.sendEmailDialog, &noTitle);
    AddDialog(&output.accountTrackDialog, &failing);
    MakeRootWindow("Output");
    view_ = DetailViewCreate(&kDetailOutputFlavor, &output, session_);
    ASSERT_EQ(noErr, DetailViewInitializeArgument(view_, session_));
    EXPECT_EQ(Rows{}, BrowserRows(view_->browser));

    // Group 4 has no title and group 7 has a failing summary. The view drops both with their
    // separators, whereas the tree would keep a title row for group 7.
    UInt32 groups[] = {1, 4, 3, 7, 5};
    ASSERT_EQ(noErr, DetailViewUpdateArgument(view_, groups, 5, session_));
    EXPECT_EQ((Rows{"100   Secure Print", "101       ID:", "102           alice", "104           only value",
                    "105       Key:", "199   ----------------", "300   Job Name", "301       Name",
                    "302           report", "399   ----------------", "500   Authentication", "501       User",
                    "502           carol", "503       Server:", "504           ns1", "599   ----------------"}),
              BrowserRows(view_->browser));

    /* A new list replaces the rows. */
    UInt32 fewer[] = {3};
    ASSERT_EQ(noErr, DetailViewUpdateArgument(view_, fewer, 1, session_));
    EXPECT_EQ((Rows{"300   Job Name", "301       Name", "302           report", "399   ----------------"}),
              BrowserRows(view_->browser));
}

TEST_F(DetailViewTest, NothingChangesWhileTheFrameIsNotEmbedded)
{
    OutputPluginContext output = {};
    TestGroup jobName = {3, "Job Name", {{"Name", "report"}}};
    AddDialog(&output.jobNameDialog, &jobName);
    MakeRootWindow("Output");
    view_ = DetailViewCreate(&kDetailOutputFlavor, &output, session_);
    ASSERT_EQ(noErr, DetailViewInitializeArgument(view_, session_));
    // SetUp marks the frame as embedded, so the flag is cleared here, after the view has found its
    // browser. The update then reports noErr and adds no rows.
    core_->embedded = false;
    UInt32 groups[] = {3};
    EXPECT_EQ(noErr, DetailViewUpdateArgument(view_, groups, 1, session_));
    EXPECT_EQ(Rows{}, BrowserRows(view_->browser));
}

TEST_F(DetailViewTest, MissingBrowserGivesTheLookupStatusAndLaterRefillsDoNothing)
{
    OutputPluginContext output = {};
    TestGroup jobName = {3, "Job Name", {{"Name", "report"}}};
    AddDialog(&output.jobNameDialog, &jobName);
    MakeRootWindow("Finishing"); /* its browser carries the Finishing signature */
    view_ = DetailViewCreate(&kDetailOutputFlavor, &output, session_);
    EXPECT_EQ(errUnknownControl, DetailViewInitializeArgument(view_, session_));
    UInt32 groups[] = {3};
    // Without a browser an update is a quiet no-op with noErr, so a caller may go on updating
    // after a failed initialization.
    EXPECT_EQ(noErr, DetailViewUpdateArgument(view_, groups, 1, session_));
    EXPECT_EQ(nullptr, view_->browser);
    EXPECT_EQ(0u, view_->rowCount);
}

TEST_F(DetailViewTest, FinishingListIsClampedAndImageShiftHasNoColons)
{
    FinishingPluginContext finishing = {};
    TestGroup shift = {1, "Image Shift", {{"Front", "2 mm"}}};
    TestGroup chapter = {2, "Chapter", {{"Pages", "1-3"}}};
    AddDialog(&finishing.imageShiftDialog, &shift, "Finishing");
    AddDialog(&finishing.chapterDialog, &chapter, "Finishing");
    MakeRootWindow("Finishing");
    view_ = DetailViewCreate(&kDetailFinishingFlavor, &finishing, session_);
    ASSERT_EQ(noErr, FnDetailViewInitializeArgument(view_, session_));

    /* Six entries for a buffer of five: the sixth (the Chapter group) is not taken. */
    UInt32 groups[] = {1, 9, 9, 9, 9, 2};
    ASSERT_EQ(noErr, FnDetailViewUpdate(view_, groups, 6));
    EXPECT_EQ(kDetailFinishingGroupCapacity, view_->groupCount);
    EXPECT_EQ((Rows{"100   Image Shift", "101       Front", "102           2 mm", "199   ----------------"}),
              BrowserRows(view_->browser));

    UInt32 chapterOnly[] = {2};
    // Group 2 alone does give rows, which shows that it was missing above because of the cut and
    // not because of its dialog.
    ASSERT_EQ(noErr, FnDetailViewUpdate(view_, chapterOnly, 1));
    EXPECT_EQ((Rows{"200   Chapter", "201       Pages:", "202           1-3", "299   ----------------"}),
              BrowserRows(view_->browser));
}

/* ---- the Finishing detail set and the plug-in hooks --------------------------------------- */

TEST_F(DetailViewTest, FinishingDetailSetRefreshesOnlyTheBlockWithoutAnUpdatePass)
{
    FinishingPluginContext finishing = {};
    TestGroup shift = {1, "Image Shift", {{"Front", "2 mm"}}};
    // The same model change rebuilds the tree in the Output set; here the block must merely be
    // refilled.
    shift.onOpen = [this, &shift] {
        SetModel(CFSTR("PopupSecurePrint"), CFSTR("True")); /* no switch in this plug-in */
        shift.lines = {{"Front", "3 mm"}, {"Back", "1 mm"}};
    };
    AddDialog(&finishing.imageShiftDialog, &shift, "Finishing");
    MakeRootWindow("Finishing");
    // Creates the set and the view together and connects the view to its browser, so the root
    // window must be ready by now.
    FinishingDetailEmbed(&finishing, NULL, session_);
    ASSERT_NE(nullptr, finishing.detailSet);
    ASSERT_NE(nullptr, finishing.detailView);
    EXPECT_NE(nullptr, finishing.detailView->browser);

    Rows seen;
    int updatesBefore = 0;
    Script({{"click QVFn 3205", nullptr},
            {"open QVFn 3002 101", [&updatesBefore] { updatesBefore = gUpdates; }},
            {"click QVFn 3201", [&seen, &finishing] { seen = BrowserRows(finishing.detailSet->browser); }}});
    UInt32 groups[] = {1};
    ASSERT_EQ(noErr, FnDetailSetDlgOpenDialog(finishing.detailSet, groups, 1));
    EXPECT_EQ(1, shift.opens);
    // The Output set runs two passes for the same steps, one of them for the double click.
    EXPECT_EQ(updatesBefore, gUpdates - 1); /* the closing click's pass only */
    // The block is still expanded and selected and has grown from one line to two, so it was
    // refilled in place and not rebuilt.
    EXPECT_EQ((Rows{"100 * [-] Image Shift | ", "  101 * Front | 3 mm", "  102 * Back | 1 mm"}), seen);
    EXPECT_EQ(nullptr, finishing.detailSet->hitUPP); /* handlers gone with the window */

    // Deletes both objects and clears their pointers. The fixture's own set_ and view_ stay null
    // in this test, so TearDown does not take care of these.
    FinishingDetailFinalize(&finishing);
    EXPECT_EQ(nullptr, finishing.detailSet);
    EXPECT_EQ(nullptr, finishing.detailView);
}

} /* namespace */
