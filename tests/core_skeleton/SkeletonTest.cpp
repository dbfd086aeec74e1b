/*
 * SkeletonTest.cpp - the plug-in skeleton over the sample plug-in: variant selection, the
 * failures of creation, forwarding, the order of load, save, summary and release, and the
 * lookups.
 */
#include "SkeletonFixture.h"

namespace {

using Calls = std::vector<std::string>;

/* A conditional item (plist XML): one condition on a setting that no source knows, which
 * holds for "IDENT_EMPTY" and not for "IDENT_EQU". */
std::string Item(const char *operation, const char *variant)
{
    // The outer STRING is the variant the item yields when its condition holds; the inner one
    // belongs to the condition. Both arguments go in unescaped, so they must not contain XML
    // markup characters.
    return std::string("<dict><key>STRING</key><string>") + variant +
           "</string><key>Conditions</key><array><dict><key>Name</key><string>NoSuchSetting</string>"
           "<key>Operation</key><string>" +
           operation +
           "</string><key>Value</key><integer>-1</integer><key>STRING</key><string>x</string></dict></array>"
           "<key>Conditions2nd</key><array><string>0</string></array></dict>";
}

// Keeps the description and the context made from it side by side, because the skeleton calls take
// both. A test that releases the context itself must set context_ to null, or TearDown would
// release it a second time.
class SkeletonTest : public SkeletonFixture {
protected:
    void TearDown() override
    {
        if (context_ != nullptr)
            CorePluginSkeletonReleaseContext(&plugin_, context_);
        // The base class releases the print dialog context and the session, so this has to come
        // after the plug-in context is gone; that way its release still runs while both exist.
        SkeletonFixture::TearDown();
    }

    // Builds a fresh description and creates a context from it on the fixture's session. A second
    // call in one test overwrites both members, so the earlier context has to be released first.
    OSStatus Create(UInt32 options = kCorePluginLoadSaveDialogs, const CorePluginHooks &hooks = CorePluginHooks())
    {
        plugin_ = SampleDescription(options, hooks);
        void *data = nullptr;
        OSStatus status = CorePluginSkeletonCreateContext(&plugin_, &data, session_);
        // Stored whatever the status is, since a failed creation also hands out a context that
        // needs releasing.
        context_ = (SamplePluginContext *)data;
        return status;
    }

    /* The calls recorded since the last Take. */
    Calls Take()
    {
        // Copying before clearing lets each check see only its own step. Tests also call this and
        // drop the result, to discard entries such as "pane.create" left by the setup.
        Calls calls = gSkeletonCalls;
        gSkeletonCalls.clear();
        return calls;
    }

    CorePluginDescription plugin_ = {};
    SamplePluginContext *context_ = nullptr;
};

/* ---- variant selection ------------------------------------------------------------------ */

struct VariantCase {
    const char *name;
    std::string alpha; /* the Alpha group's "DialogType" (plist XML), empty: no entry */
    UInt32 typeID;     /* the chosen row's type ID, 0 for no dialog */
    // The name expected as the dialog's data, or null when the group should have no dialog.
    const char *family;
};

class VariantTest : public SkeletonTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, PicksTheGroupsRow)
{
    const VariantCase &c = GetParam();
    // The main variant has to be a valid one: when the main pane fails, no dialog is made, and the
    // group's own choice would not be tested.
    WriteSample(Str("1M"), c.alpha);
    ASSERT_EQ(noErr, Create());
    ASSERT_NE(nullptr, context_);
    EXPECT_EQ(c.typeID, context_->alphaTypeID);
    // The lookup goes by group ID and must agree with the field that the group's table row points
    // to by offset.
    EXPECT_EQ(c.typeID, CorePluginSkeletonGetDialogTypeID(&plugin_, context_, kSampleGroupAlpha));
    if (c.family == nullptr) {
        EXPECT_EQ(nullptr, context_->alphaDialog);
    } else {
        ASSERT_NE(nullptr, context_->alphaDialog);
        EXPECT_STREQ(c.family, (const char *)context_->alphaDialog->data);
    }
    /* The other groups have no entry and so no dialog. */
    EXPECT_EQ(0u, context_->betaTypeID);
    EXPECT_EQ(nullptr, context_->betaDialog);
    EXPECT_EQ(nullptr, context_->gammaDialog);
}

// In "ArrayFirstHoldingItem" the "1M" item does not hold and is passed over, the "2M" item holds
// and gives type ID 2 with family "A2M", and the "1P" item, which would hold too, no longer
// counts. In "ArrayHoldingItemSaysNone" an item does hold, but its "None" leads to the row with
// type ID 0 and no operations.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantTest,
    ::testing::Values(
        VariantCase{"Exact", "<string>2M</string>", 2, "A2M"},
        VariantCase{"LetterCaseIgnored", "<string>1m</string>", 1, "A1M"},
        VariantCase{"LetterCaseIgnoredP", "<string>1p</string>", 3, "A1P"},
        VariantCase{"None", "<string>None</string>", 0, nullptr},
        VariantCase{"NoneInLowerCase", "<string>none</string>", 0, nullptr},
        VariantCase{"Missing", "", 0, nullptr},
        VariantCase{"UnknownVariant", "<string>4M</string>", 0, nullptr},
        VariantCase{"EmptyString", "<string></string>", 0, nullptr},
        VariantCase{"NotAStringOrArray", "<integer>1</integer>", 0, nullptr},
        VariantCase{"ArrayWhereNoItemHolds", "<array>" + Item("IDENT_EQU", "2M") + "</array>", 0, nullptr},
        VariantCase{"EmptyArray", "<array/>", 0, nullptr},
        VariantCase{"ArrayFirstHoldingItem",
                    "<array>" + Item("IDENT_EQU", "1M") + Item("IDENT_EMPTY", "2M") + Item("IDENT_EMPTY", "1P") +
                        "</array>",
                    2, "A2M"},
        VariantCase{"ArrayHoldingItemSaysNone", "<array>" + Item("IDENT_EMPTY", "None") + "</array>", 0, nullptr}),
    [](const ::testing::TestParamInfo<VariantCase> &info) { return info.param.name; });

TEST_F(SkeletonTest, GroupEntryThatIsNotADictionaryHasNoDialog)
{
    // Written by hand because WriteSample wraps each group value in a dictionary. Here Alpha is
    // the bare string "1M", a valid variant name in the wrong place, and it must not be taken for
    // one.
    WriteCustomize("<key>Sample</key><dict><key>Main</key><dict><key>DialogType</key><string>1M</string></dict>"
                   "<key>Alpha</key><string>1M</string></dict>");
    ASSERT_EQ(noErr, Create());
    EXPECT_EQ(0u, context_->alphaTypeID);
    EXPECT_EQ(nullptr, context_->alphaDialog);
}

TEST_F(SkeletonTest, MainVariantIgnoresLetterCase)
{
    WriteSample(Str("1p"));
    ASSERT_EQ(noErr, Create());
    // "1p" matches the "1P" row of the main table, whose type ID is 2.
    EXPECT_EQ(2u, context_->main.typeID);
    EXPECT_STREQ("pane", (const char *)context_->main.data);
    EXPECT_EQ(session_, context_->session);
}

/* ---- creation failures ---------------------------------------------------------------------- */

struct MainFailureCase {
    const char *name;
    std::string main; /* "Main" "DialogType" (plist XML), empty: no "Main" */
};

class MainFailureTest : public SkeletonTest, public ::testing::WithParamInterface<MainFailureCase> {};

TEST_P(MainFailureTest, GivesMinusOneAndNoDialogButHandsOutTheContext)
{
    // Alpha and Beta get variants that would make dialogs under a working main pane, so the null
    // dialogs and the empty log below come from the main failure alone.
    WriteSample(GetParam().main, Str("1M"), Str("1MP"));
    EXPECT_EQ(-1, Create());
    ASSERT_NE(nullptr, context_);
    EXPECT_EQ(nullptr, context_->alphaDialog);
    EXPECT_EQ(nullptr, context_->betaDialog);
    EXPECT_EQ(Calls{}, Take());
}

// "2M" is a variant of Alpha but not of the main table. "0M" and "NoPane" do match a row, and fail
// because of the zero type ID and the missing operations. "None" fails as well, as the main table
// has no such row.
INSTANTIATE_TEST_SUITE_P(Cases, MainFailureTest,
                         ::testing::Values(MainFailureCase{"UnknownVariant", "<string>2M</string>"},
                                           MainFailureCase{"NoMainEntry", ""},
                                           MainFailureCase{"MainNotAString", "<integer>1</integer>"},
                                           MainFailureCase{"RowWithTypeIDZero", "<string>0M</string>"},
                                           MainFailureCase{"RowWithoutOperations", "<string>NoPane</string>"},
                                           MainFailureCase{"NoneIsNoPane", "<string>None</string>"}),
                         [](const ::testing::TestParamInfo<MainFailureCase> &info) { return info.param.name; });

TEST_F(SkeletonTest, MissingSectionOrFileGivesMinusOne)
{
    // No customisation file has been written at this point. The second half of the test has a
    // file, but one without a "Sample" section.
    EXPECT_EQ(-1, Create());
    ASSERT_NE(nullptr, context_);
    CorePluginSkeletonReleaseContext(&plugin_, context_);
    context_ = nullptr;

    WriteCustomize("<key>Other</key><dict><key>Main</key><dict><key>DialogType</key><string>1M</string></dict></dict>");
    EXPECT_EQ(-1, Create());
}

TEST_F(SkeletonTest, PaneCreateFailureIsReturnedAndNoDialogIsMade)
{
    WriteSample(Str("1M"), Str("1M"));
    // This value differs from the -1 and -50 that creation gives for its other failures, so it
    // shows that the pane's status comes through unchanged.
    gSkeletonPaneCreateStatus = -108;
    EXPECT_EQ(-108, Create());
    EXPECT_EQ(nullptr, context_->alphaDialog);
    EXPECT_EQ(Calls{"pane.create"}, Take());
}

TEST_F(SkeletonTest, FailingStateAfterTheMainPaneGivesMinusFiftyAndNoDialog)
{
    WriteSample(Str("1M"), Str("1M"));
    CorePluginHooks hooks = {};
    hooks.CreateAfterMain = [](void *, CFDictionaryRef section, PMPrintSession) -> OSStatus {
        // The entry also records whether the hook was handed the plug-in's section, which a status
        // alone could not show.
        gSkeletonCalls.push_back(section != nullptr ? "after.section" : "after.nosection");
        return -1;
    };
    // The hook's own -1 is not passed on but becomes -50, which keeps it apart from the -1 of a
    // failed main pane.
    EXPECT_EQ(-50, Create(kCorePluginLoadSaveDialogs, hooks));
    EXPECT_EQ(nullptr, context_->alphaDialog);
    EXPECT_EQ((Calls{"pane.create", "after.section"}), Take());
    CorePluginSkeletonReleaseContext(&plugin_, context_);
    context_ = nullptr;
    // Drops what the release has just logged, so that the next check starts from an empty list.
    Take();

    /* It runs even when the main pane failed. */
    WriteSample(Str("9M"));
    // "9M" has no main row, which alone would give -1; the failing hook turns that into -50. The
    // log lacks "pane.create" because no pane was chosen.
    EXPECT_EQ(-50, Create(kCorePluginLoadSaveDialogs, hooks));
    EXPECT_EQ(Calls{"after.section"}, Take());
}

TEST_F(SkeletonTest, DialogRowWithoutOperations)
{
    WriteSample(Str("1M"), "", "", Str("1M"));
    // Without the option the row is still chosen, so its type ID 5 is stored, but there is no
    // dialog object to go with it.
    ASSERT_EQ(noErr, Create(0));
    EXPECT_EQ(5u, context_->gammaTypeID);
    EXPECT_EQ(nullptr, context_->gammaDialog);
    CorePluginSkeletonReleaseContext(&plugin_, context_);
    context_ = nullptr;

    // Reads the same customisation file as above; only the option differs. It gives the row a
    // dialog with an empty table, and asking that dialog for a title answers -1.
    ASSERT_EQ(noErr, Create(kCorePluginEmptyTableForMissing));
    EXPECT_EQ(5u, context_->gammaTypeID);
    ASSERT_NE(nullptr, context_->gammaDialog);
    CFStringRef title = nullptr;
    EXPECT_EQ(-1, CoreDialogGetTitle(context_->gammaDialog, &title));
}

/* ---- forwarding ------------------------------------------------------------------------------- */

TEST_F(SkeletonTest, ForwardsToTheMainPane)
{
    WriteSample(Str("1M"));
    ASSERT_EQ(noErr, Create());
    MakeCoreContext(context_, true, false);
    Take();

    // The context was created without kCorePluginUpdateAfterOpen, so no "pane.update" follows the
    // open in the list below.
    EXPECT_EQ(7, CorePluginSkeletonOnOpen(&plugin_, context_, 0));
    EXPECT_EQ(8, CorePluginSkeletonOnClose(&plugin_, context_));
    CorePluginSkeletonOnReset(&plugin_, context_);
    EXPECT_EQ(noErr, CorePluginSkeletonOnOK(&plugin_, context_)); /* the pane has no OnOK */
    EXPECT_EQ((Calls{"pane.open 0", "pane.close", "pane.reset"}), Take());

    CFStringRef title = nullptr;
    EXPECT_EQ(noErr, CorePluginSkeletonGetTitle(&plugin_, context_, &title));
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(title, CFSTR("Sample pane"), (CFStringCompareFlags)0));
    // The pane hands out a newly created string, so the reference belongs to the test.
    CFRelease(title);
}

TEST_F(SkeletonTest, OwnOnOKAndUpdateAfterOpen)
{
    WriteSample(Str("1M"));
    CorePluginHooks hooks = {};
    // The sample pane has no OnOK, so the -50 expected below can only come from this hook.
    hooks.OnOK = [](void *) -> OSStatus { return -50; };
    ASSERT_EQ(noErr, Create(kCorePluginUpdateAfterOpen, hooks));
    MakeCoreContext(context_, true, true);
    Take();
    EXPECT_EQ(-50, CorePluginSkeletonOnOK(&plugin_, context_));
    // The result stays the 7 of the open call, although the update that follows it answers noErr.
    EXPECT_EQ(7, CorePluginSkeletonOnOpen(&plugin_, context_, 0));
    EXPECT_EQ((Calls{"pane.open 0", "pane.update 0"}), Take());
}

TEST_F(SkeletonTest, UpdateOnlyWhileEmbedded)
{
    WriteSample(Str("1M"));
    ASSERT_EQ(noErr, Create());
    Take();
    EXPECT_EQ(noErr, CorePluginSkeletonOnUpdate(&plugin_, context_, 1)); /* no print dialog context */
    MakeCoreContext(context_, false, false);
    EXPECT_EQ(noErr, CorePluginSkeletonOnUpdate(&plugin_, context_, 1));
    // Both calls above answer noErr just as a real update does, so only the empty log proves that
    // the pane was not reached.
    EXPECT_EQ(Calls{}, Take());
    core_->embedded = true;
    EXPECT_EQ(noErr, CorePluginSkeletonOnUpdate(&plugin_, context_, 1));
    EXPECT_EQ(Calls{"pane.update 1"}, Take());
}

TEST_F(SkeletonTest, EmbedSetsUpTheDetailAreaOnlyAfterThePaneEmbedded)
{
    WriteSample(Str("1M"));
    CorePluginHooks hooks = {};
    hooks.EmbedDetail = [](void *, ControlRef, PMPrintSession) { gSkeletonCalls.push_back("detail"); };
    ASSERT_EQ(noErr, Create(0, hooks));
    Take();
    // Null controls will do, because neither the sample pane nor the hook looks at them.
    EXPECT_EQ(noErr, CorePluginSkeletonOnEmbed(&plugin_, context_, nullptr, nullptr));
    EXPECT_EQ((Calls{"pane.embed", "detail"}), Take());
    gSkeletonPaneEmbedStatus = -9;
    // The pane's failure is returned as it is, and the detail hook is skipped; "pane.embed" is
    // still logged since the pane records before it answers.
    EXPECT_EQ(-9, CorePluginSkeletonOnEmbed(&plugin_, context_, nullptr, nullptr));
    EXPECT_EQ(Calls{"pane.embed"}, Take());
}

/* ---- load, save, summary, release -------------------------------------------------------------- */

struct OrderCase {
    const char *name;
    UInt32 options;
    // Sets the flag of the update that comes before a save, 1 for open and 0 for closed, and
    // decides whether a load ends with "core.update".
    bool open;
    Calls save;
    Calls load;
    const char *shared; /* who wrote "Shared" last */
};

class OrderTest : public SkeletonTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTest, PaneFirstThenDialogsInGroupOrder)
{
    const OrderCase &c = GetParam();
    WriteSample(Str("1M"), Str("1M"), Str("1MP"), Str("1M"));
    // Gamma's row has no operations, so this option gives it a dialog with an empty table. Saving
    // and loading have to cope with it, and it adds no entry to the expected lists.
    ASSERT_EQ(noErr, Create(c.options | kCorePluginEmptyTableForMissing));
    MakeCoreContext(context_, true, c.open);
    Take();

    // The CFType callbacks make the dictionary retain its values, which matters because the
    // dialogs release their string right after storing it.
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // The pane's 5 is the result even when dialogs that answer noErr are saved after it. The mode
    // appears as 1 in the log, and the user plist mode used for loading as 2.
    EXPECT_EQ(5, CorePluginSkeletonSaveData(&plugin_, context_, dictionary, kSaveModeTicket));
    EXPECT_EQ(c.save, Take());
    // Borrowed from the dictionary, so it is not released here and must be read before the
    // dictionary goes.
    CFStringRef shared = (CFStringRef)CFDictionaryGetValue(dictionary, CFSTR("Shared"));
    char buffer[16] = "";
    CFStringGetCString(shared, buffer, sizeof buffer, kCFStringEncodingUTF8);
    EXPECT_STREQ(c.shared, buffer);

    EXPECT_EQ(6, CorePluginSkeletonLoadData(&plugin_, context_, dictionary, kSaveModeUserPlist));
    EXPECT_EQ(c.load, Take());
    CFRelease(dictionary);
}

// With dialogs, the pane is updated and saved first, then A1M, then B1MP, which leaves "B1MP"
// under the shared key. With options 0 the dialogs exist but are not saved or loaded, so the
// pane's own value remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderTest,
    ::testing::Values(OrderCase{"WithDialogsOpen", kCorePluginLoadSaveDialogs, true,
                                {"pane.update 1", "pane.save 1", "A1M.save 1", "B1MP.save 1"},
                                {"pane.load 2", "A1M.load 2", "B1MP.load 2", "core.update"}, "B1MP"},
                      OrderCase{"WithDialogsClosed", kCorePluginLoadSaveDialogs, false,
                                {"pane.update 0", "pane.save 1", "A1M.save 1", "B1MP.save 1"},
                                {"pane.load 2", "A1M.load 2", "B1MP.load 2"}, "B1MP"},
                      OrderCase{"PaneOnly", 0, true, {"pane.update 1", "pane.save 1"}, {"pane.load 2", "core.update"},
                                "pane"}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return info.param.name; });

TEST_F(SkeletonTest, LoadRunsTheFirstStepBeforeThePane)
{
    WriteSample(Str("1M"));
    CorePluginHooks hooks = {};
    hooks.LoadBefore = [](void *, CFDictionaryRef, SInt32 mode) {
        gSkeletonCalls.push_back("before " + std::to_string(mode));
    };
    ASSERT_EQ(noErr, Create(0, hooks));
    Take();
    // A null dictionary is enough, as neither the hook nor the pane's load callback reads it. With
    // no print dialog context made, no "core.update" follows.
    CorePluginSkeletonLoadData(&plugin_, context_, nullptr, kSaveModeUserPlist);
    EXPECT_EQ((Calls{"before 2", "pane.load 2"}), Take());
}

struct SummaryCase {
    const char *name;
    UInt32 options;
    // The expected title lines in order, the pane's first.
    std::vector<std::string> titles;
};

class SummaryTest : public SkeletonTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, PaneLinesFirst)
{
    WriteSample(Str("1M"), Str("2M"), Str("1MP"), Str("1M"));
    ASSERT_EQ(noErr, Create(GetParam().options | kCorePluginEmptyTableForMissing));
    CFMutableArrayRef titles = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef values = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    EXPECT_EQ(noErr, CorePluginSkeletonGetSummary(&plugin_, context_, titles, values)); /* the pane's -1 is ignored */
    std::vector<std::string> got;
    for (CFIndex i = 0; i < CFArrayGetCount(titles); i++) {
        char buffer[32] = "";
        CFStringGetCString((CFStringRef)CFArrayGetValueAtIndex(titles, i), buffer, sizeof buffer, kCFStringEncodingUTF8);
        got.push_back(buffer);
    }
    EXPECT_EQ(GetParam().titles, got);
    // Titles and values are parallel arrays, so a line added to only one of them would shift the
    // pairs after it.
    EXPECT_EQ(CFArrayGetCount(titles), CFArrayGetCount(values));
    CFRelease(titles);
    CFRelease(values);
}

// "WithDialogs" gives the pane's line, then Alpha's chosen "A2M" and Beta's "B1MP". Gamma has a
// dialog with an empty table and contributes no line.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryTest,
                         ::testing::Values(SummaryCase{"WithDialogs", kCorePluginSummaryDialogs, {"pane", "A2M", "B1MP"}},
                                           SummaryCase{"PaneOnly", 0, {"pane"}}),
                         [](const ::testing::TestParamInfo<SummaryCase> &info) { return info.param.name; });

TEST_F(SkeletonTest, ReleaseOrder)
{
    WriteSample(Str("1M"), Str("1P"), Str("1MP"));
    CorePluginHooks hooks = {};
    hooks.FinalizeDetail = [](void *) { gSkeletonCalls.push_back("detail.finalize"); };
    hooks.ReleaseExtra = [](void *) { gSkeletonCalls.push_back("extra.release"); };
    ASSERT_EQ(noErr, Create(0, hooks));
    // Creation runs from the pane to the dialogs. Gamma has no entry in this file and so leaves no
    // trace.
    EXPECT_EQ((Calls{"pane.create", "A1P.create", "B1MP.create"}), Take());
    CorePluginSkeletonReleaseContext(&plugin_, context_);
    context_ = nullptr;
    // The pane is deleted before the dialogs, which go in the order they were created, and the
    // extra state is released last of all.
    EXPECT_EQ((Calls{"pane.delete", "detail.finalize", "A1P.delete", "B1MP.delete", "extra.release"}), Take());
    // A null context has to be accepted; the call only needs to return.
    CorePluginSkeletonReleaseContext(&plugin_, nullptr);
}

/* ---- lookups ----------------------------------------------------------------------------------- */

TEST_F(SkeletonTest, Lookups)
{
    WriteSample(Str("1M"), Str("1M"));
    ASSERT_EQ(noErr, Create());
    EXPECT_EQ(context_->alphaDialog, CorePluginSkeletonGetDialogData(&plugin_, context_, kSampleGroupAlpha));
    EXPECT_EQ(nullptr, CorePluginSkeletonGetDialogData(&plugin_, context_, kSampleGroupBeta));
    EXPECT_EQ(nullptr, CorePluginSkeletonGetDialogData(&plugin_, context_, 9));
    EXPECT_EQ(nullptr, CorePluginSkeletonGetDialogData(&plugin_, nullptr, kSampleGroupAlpha));

    // Pairs of table index and group ID. The index follows the order of the rows, so 0 is Gamma
    // with ID 3, while the indexes just outside the table, 3 and -1, give 0.
    const std::pair<SInt32, UInt32> ids[] = {{0, 3}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto &id : ids)
        EXPECT_EQ(id.second, CorePluginSkeletonGetUIGroupID(&plugin_, id.first)) << id.first;
    EXPECT_EQ(3, CorePluginSkeletonGetDialogGroupCount(&plugin_));

    // The context is found through the session's print dialog context, which does not exist yet.
    // Once it does, the lookup works even though it is neither embedded nor open.
    EXPECT_EQ(nullptr, CorePluginSkeletonGetContextArgument(session_));
    MakeCoreContext(context_, false, false);
    EXPECT_EQ(context_, CorePluginSkeletonGetContextArgument(session_));
    EXPECT_EQ(nullptr, CorePluginSkeletonGetContextArgument(nullptr));
}

TEST(DialogItemTable, FindsFromTheLastRow)
{
    static const DialogItemEntry table[] = {
        {1, "1M", "N", "W1", NULL, NULL, NULL},
        {2, "1m", "N", "W2", NULL, NULL, NULL},
        {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL},
    };
    // Rows 0 and 1 both match when letter case is ignored; the answer 1 shows that the later row
    // wins.
    EXPECT_EQ(1, DialogItemTableFindKey(table, 3, CFSTR("1M")));
    // The "None" row is found like any other, so its index 2 stays distinct from the -1 for no
    // match.
    EXPECT_EQ(2, DialogItemTableFindKey(table, 3, CFSTR("NONE")));
    EXPECT_EQ(-1, DialogItemTableFindKey(table, 3, CFSTR("2M")));
    EXPECT_EQ(-1, DialogItemTableFindKey(table, 3, nullptr));
    EXPECT_EQ(-1, DialogItemTableFindKey(nullptr, 3, CFSTR("1M")));
    EXPECT_EQ(0, DialogItemTableFindType(table, 3, 1));
    // Type ID 0 can be searched for too and finds the last row, whereas an unknown ID such as 7
    // gives -1.
    EXPECT_EQ(2, DialogItemTableFindType(table, 3, 0));
    EXPECT_EQ(-1, DialogItemTableFindType(table, 3, 7));
}

} // namespace
