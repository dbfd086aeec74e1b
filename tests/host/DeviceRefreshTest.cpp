/*
 * DeviceRefreshTest.cpp - the device-information window in the host, refreshed against the
 * test SNMP agent: the option list as `show window` prints it, with the rows whose detected
 * option differs from the queue's setting marked.
 */
#include "HostTestSupport.h"
#include "HostView.h"
#include "SnmpAgent.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

#define kFinisherOID ".1.3.6.1.4.1.99999.2.1.0"
#define kTraysOID ".1.3.6.1.4.1.99999.2.2.0"

/* The driver's icon folder under the platform root. */
const char kDriverIcons[] = "/Library/Printers/Orvane/X7700/Icons/";

/* Opens the device information from the Output pane, refreshes it and lists the window. */
const char kRefreshScript[] = "click QVCo 1101\n"
                              "click QVCo 5010\n"
                              "show window\n";

/* The same, with the window listed once before the refresh. */
const char kLookThenRefreshScript[] = "click QVCo 1101\n"
                                      "show window\n"
                                      "click QVCo 5010\n"
                                      "show window\n";

/* The row lines that follow the option list's line (the data browser 'QVCo' 5003) where the
 * window was last shown. */
std::vector<std::string> OptionRows(const HostRun &run)
{
    std::vector<std::string> rows;
    bool inside = false;
    for (const std::string &line : run.Lines()) {
        if (line.compare(0, 15, "QVCo 5003 datb ") == 0) {
            rows.clear();
            inside = true;
        } else if (inside && line.compare(0, 6, "  row ") == 0) {
            rows.push_back(line);
        } else {
            inside = false;
        }
    }
    return rows;
}

/* The row line whose first column is the option's text, "" when there is none. */
std::string RowOf(const std::vector<std::string> &rows, const std::string &option)
{
    for (const std::string &row : rows)
        if (row.find(" \"" + option + "\"") != std::string::npos)
            return row;
    return "";
}

/* One refresh: the script, the agent's two values and the row lines expected after it. */
struct RefreshCase {
    const char *name;
    const char *script;
    const char *finisher, *trays; /* the agent's values */
    const char *finisherRow, *traysRow;
};

/* Names a case in test output. */
void PrintTo(const RefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceRefreshTest : public HostTest, public ::testing::WithParamInterface<RefreshCase> {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        SnmpAgent::IsolateClientState();
    }
};

/* The queue's PPD sets Finisher None and PaperTrays Two; the rules read FS1 from bit 4 of the
 * finisher object and Four only from the text "4 trays". */
TEST_P(DeviceRefreshTest, MarksTheOptionsThatDifferFromThePrinter)
{
    const RefreshCase &c = GetParam();
    SnmpAgent agent;
    agent.SetCommunity(kSnmpAgentDefaultCommunity);
    ASSERT_TRUE(agent.SetPassValue(kFinisherOID, "integer", c.finisher));
    ASSERT_TRUE(agent.SetPassValue(kTraysOID, "string", c.trays));
    ASSERT_TRUE(agent.Start()) << agent.LastError();

    HostOptions options = DemoOptions();
    options.root = CopyStagedRoot();
    /* The device information marks a differing option with this icon of the driver. */
    ASSERT_TRUE(fs::is_regular_file(options.root + kDriverIcons + "Warning.icns"))
        << "the driver folder has no " << kDriverIcons << "Warning.icns";
    options.deviceURI = agent.DeviceURI("X7700");
    HostRun run = Run(options, c.script);
    agent.Stop();

    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    std::vector<std::string> rows = OptionRows(run);
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(RowOf(rows, "Finisher"), c.finisherRow) << run.out;
    EXPECT_EQ(RowOf(rows, "Paper Trays"), c.traysRow) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRefreshTest,
    ::testing::Values(RefreshCase{"FinisherInstalledTwoTrays", kRefreshScript, "4", "2 trays",
                                  "  row 1 ! \"Finisher\" \"Finisher FS1\"", "  row 2 - \"Paper Trays\" \"2 Trays\""},
                      RefreshCase{"ListLookedAtBeforeTheRefresh", kLookThenRefreshScript, "4", "2 trays",
                                  "  row 1 ! \"Finisher\" \"Finisher FS1\"", "  row 2 - \"Paper Trays\" \"2 Trays\""},
                      RefreshCase{"NoFinisherFourTrays", kLookThenRefreshScript, "0", "4 trays",
                                  "  row 1 - \"Finisher\" \"Not Installed\"", "  row 2 ! \"Paper Trays\" \"4 Trays\""}),
    [](const ::testing::TestParamInfo<RefreshCase> &info) { return std::string(info.param.name); });

/* Two browsers with the same ControlID in one window: rows with an icon, a selection, a
 * closed container, a number and an empty cell. */
struct TestBrowsers {
    WindowRef window = NULL;
    ControlRef first = NULL, second = NULL, button = NULL;
    IconRef caution = NULL;
};

TestBrowsers *gBrowsers = NULL;

/* The test browsers' cells: 'name' and 'valu' per row, the container property for row 3. */
OSStatus TestItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                      DataBrowserItemDataRef itemData, Boolean setValue)
{
    if (setValue || gBrowsers == NULL)
        return noErr;
    if (property == kDataBrowserItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(itemData, item == 3);
    bool name = property == PLATFORM_FOURCC('n', 'a', 'm', 'e');
    if (browser == gBrowsers->second)
        return name ? SetDataBrowserItemDataText(itemData, CFSTR("Other")) : noErr;
    switch (item) {
    case 1:
        if (name)
            SetDataBrowserItemDataIcon(itemData, gBrowsers->caution);
        return SetDataBrowserItemDataText(itemData, name ? CFSTR("Alpha") : CFSTR("one"));
    case 2:
        return SetDataBrowserItemDataText(itemData, name ? CFSTR("Beta \"b\"") : CFSTR("two"));
    default:
        return name ? SetDataBrowserItemDataText(itemData, CFSTR("Gamma")) : SetDataBrowserItemDataValue(itemData, 7);
    }
}

/* A data browser with the columns 'name' and 'valu', ControlID 'Test' 9, holding the items. */
ControlRef MakeTestBrowser(WindowRef window, short top, const std::vector<DataBrowserItemID> &items)
{
    Rect bounds = {top, 10, (short)(top + 80), 290};
    ControlRef browser = NULL;
    if (CreateDataBrowserControl(window, &bounds, kDataBrowserListView, &browser) != noErr)
        return NULL;
    const DataBrowserPropertyID properties[] = {PLATFORM_FOURCC('n', 'a', 'm', 'e'), PLATFORM_FOURCC('v', 'a', 'l', 'u')};
    for (DataBrowserPropertyID property : properties) {
        DataBrowserListViewColumnDesc column = {};
        column.propertyDesc.propertyID = property;
        column.propertyDesc.propertyType = kDataBrowserTextType;
        column.headerBtnDesc.minimumWidth = 100;
        column.headerBtnDesc.titleString = CFSTR("Column");
        AddDataBrowserListViewColumn(browser, &column, kDataBrowserListViewAppendColumn);
    }
    ControlID id = {PLATFORM_FOURCC('T', 'e', 's', 't'), 9};
    SetControlID(browser, &id);
    DataBrowserCallbacks callbacks;
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = TestItemData;
    SetDataBrowserCallbacks(browser, &callbacks);
    AddDataBrowserItems(browser, kDataBrowserNoItem, items.size(), items.data(), kDataBrowserItemNoProperty);
    return browser;
}

TEST(HostViewTest, DataBrowserRowsShowTheirCellsAndIcons)
{
    PlatformUIReset();
    TestBrowsers t;
    gBrowsers = &t;
    ASSERT_EQ(noErr, GetIconRef(0, kSystemIconsCreator, kAlertCautionIcon, &t.caution));
    Rect content = {100, 100, 300, 400};
    ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &content, &t.window));
    t.first = MakeTestBrowser(t.window, 10, {1, 2, 3});
    t.second = MakeTestBrowser(t.window, 100, {5});
    ASSERT_NE(t.first, nullptr);
    ASSERT_NE(t.second, nullptr);
    DataBrowserItemID chosen = 2;
    SetDataBrowserSelectedItems(t.first, 1, &chosen, kDataBrowserItemsAssign);
    Rect buttonBounds = {190, 10, 210, 100};
    ASSERT_EQ(noErr, CreatePushButtonControl(t.window, &buttonBounds, CFSTR("OK"), &t.button));

    const std::vector<std::string> firstRows = {"  row 1 ! \"Alpha\" \"one\"", "  row 2 - \"Beta \\\"b\\\"\" \"two\"",
                                                "  row 3 - \"Gamma\" \"7\""};
    const std::vector<std::string> secondRows = {"  row 5 - \"Other\" \"\""};
    EXPECT_EQ(HostDataBrowserRowLines(t.first), firstRows);
    EXPECT_EQ(HostDataBrowserRowLines(t.second), secondRows);
    EXPECT_TRUE(HostDataBrowserRowLines(t.button).empty());
    EXPECT_TRUE(HostDataBrowserRowLines(NULL).empty());

    /* In the window's lines each browser's rows follow its own line. */
    std::ostringstream out;
    HostDescribeWindow(t.window, out);
    std::string expected = "# window \"\"\n" + HostControlLine(t.first) + "\n";
    for (const std::string &row : firstRows)
        expected += row + "\n";
    expected += HostControlLine(t.second) + "\n";
    for (const std::string &row : secondRows)
        expected += row + "\n";
    expected += HostControlLine(t.button) + "\n";
    EXPECT_EQ(out.str(), expected);

    PlatformUIReset();
    ReleaseIconRef(t.caution);
    gBrowsers = NULL;
}

/* Before any refresh the option list shows the queue's settings, unmarked, under its line. */
TEST_F(HostTest, DeviceInformationListsTheInstalledOptions)
{
    HostRun run = Run(DemoOptions(), "click QVCo 1101\nshow window\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    const std::vector<std::string> expected = {"  row 1 - \"Finisher\" \"Not Installed\"",
                                               "  row 2 - \"Paper Trays\" \"2 Trays\""};
    EXPECT_EQ(OptionRows(run), expected) << run.out;
    size_t rowLines = 0;
    for (const std::string &line : run.Lines())
        rowLines += line.compare(0, 6, "  row ") == 0 ? 1 : 0;
    EXPECT_EQ(rowLines, expected.size()) << run.out;
}

} // namespace
