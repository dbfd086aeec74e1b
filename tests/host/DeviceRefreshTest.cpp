/*
 * DeviceRefreshTest.cpp - the device-information window in the host, refreshed against the
 * test SNMP agent: the option list as `show window` prints it, with the rows whose detected
 * option differs from the queue's setting marked.
 */
#include "HostTestSupport.h"
#include "HostView.h"
#include "SnmpAgent.h"

#include <string>
#include <vector>

namespace {

#define kFinisherOID ".1.3.6.1.4.1.99999.2.1.0"
#define kTraysOID ".1.3.6.1.4.1.99999.2.2.0"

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
    fs::copy_file(options.root + "/Library/Printers/Orvane/X7700/Icons/Hint.icns", options.root + "/Library/Printers/Orvane/X7700/Icons/Warning.icns"); // TEMP
    options.deviceURI = agent.DeviceURI("X7700");
    HostRun run = Run(options, c.script);
    agent.Stop();

    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    std::vector<std::string> rows = OptionRows(run);
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(RowOf(rows, "Finisher"), c.finisherRow) << run.out << run.err;
    EXPECT_EQ(RowOf(rows, "Paper Trays"), c.traysRow) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRefreshTest,
    ::testing::Values(RefreshCase{"FinisherInstalledTwoTrays", kRefreshScript, "4", "2 trays",
                                  "  row 1 ! \"Finisher\" \"Finisher FS1\"", "  row 2 - \"Paper Trays\" \"2 Trays\""},
                      RefreshCase{"ListLookedAtBeforeTheRefresh", kLookThenRefreshScript, "4", "2 trays",
                                  "  row 1 ! \"Finisher\" \"Finisher FS1\"", "  row 2 - \"Paper Trays\" \"2 Trays\""},
                      RefreshCase{"NoFinisherFourTrays", kRefreshScript, "0", "4 trays",
                                  "  row 1 - \"Finisher\" \"Not Installed\"", "  row 2 ! \"Paper Trays\" \"4 Trays\""}),
    [](const ::testing::TestParamInfo<RefreshCase> &info) { return std::string(info.param.name); });

/* A browser's rows are printed only for data browsers. */
TEST_F(HostTest, OnlyDataBrowsersHaveRowLines)
{
    HostRun run = Run(DemoOptions(), "click QVCo 1101\nshow window\n");
    ASSERT_TRUE(run.opened) << run.err;
    EXPECT_TRUE(run.ok) << run.err;
    EXPECT_TRUE(HostDataBrowserRowLines(NULL).empty());
    bool seenList = false;
    std::string previous;
    for (const std::string &line : run.Lines()) {
        if (line.compare(0, 6, "  row ") == 0) {
            EXPECT_TRUE(previous.compare(0, 15, "QVCo 5003 datb ") == 0 || previous.compare(0, 6, "  row ") == 0)
                << line << " after " << previous;
        }
        if (line.compare(0, 15, "QVCo 5003 datb ") == 0)
            seenList = true;
        previous = line;
    }
    EXPECT_TRUE(seenList) << run.out;
}

} // namespace
