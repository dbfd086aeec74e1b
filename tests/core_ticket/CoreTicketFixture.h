/*
 * CoreTicketFixture.h - a print session on the test PPD with a core context for it, so that the
 * core's ticket and PPD calls find their model's job-ticket key and printer identifier.
 */
#ifndef TESTS_CORE_TICKET_FIXTURE_H
#define TESTS_CORE_TICKET_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreContext.h"
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"
#include "ScopedEnv.h"
#include "SessionFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline const std::string kTestPPD = std::string(PDE_TEST_SOURCE_DIR) + "/core_ticket/orvane-x7700.ppd";

/* A string made from UTF-8 text (owned). */
inline CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

/* A session on a PPD with a context (job-ticket key "X7700", printer "X7700"). */
class CoreTicketTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSession(kTestPPD); }

    void TearDown() override { CloseSession(); }

    void OpenSession(const std::string &ppdPath)
    {
        ASSERT_TRUE(sessionFixture_.Open("X7700", ppdPath.c_str(), "lpd://127.0.0.1/X7700"));
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        ASSERT_NE(nullptr, ppd_);
    }

    void CloseSession()
    {
        sessionFixture_.Close();
        ppd_ = NULL;
    }

    /* The session's print-settings and page-format tickets. */
    PMTicketRef PrintSettings() { return sessionFixture_.PrintSettings(); }
    PMTicketRef PageFormat() { return sessionFixture_.PageFormat(); }

    /* A copy of the test PPD with lines appended, in a scratch file. */
    std::string PPDWith(const std::string &extraLines)
    {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("core_ticket_" + std::to_string(getpid()) + "_" + std::to_string(++scratchCount_) +
                             ".ppd"))
                               .string();
        std::ifstream in(kTestPPD, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf() << extraLines;
        scratch_.push_back(path);
        return path;
    }

    ~CoreTicketTest() override
    {
        for (const std::string &p : scratch_)
            std::filesystem::remove(p);
    }

    SessionFixture sessionFixture_;
    PMPrintSession &session_ = sessionFixture_.session;
    PDECoreContext *&context_ = sessionFixture_.context;
    ppd_file_t *ppd_ = NULL;
    std::vector<std::string> scratch_;
    int scratchCount_ = 0;
};

#endif /* TESTS_CORE_TICKET_FIXTURE_H */
