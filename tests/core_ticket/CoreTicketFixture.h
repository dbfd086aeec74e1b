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

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline const std::string kTestPPD = std::string(PDE_TEST_SOURCE_DIR) + "/core_ticket/orvane-x7700.ppd";

/* The UTF-8 text of a string, "<null>" for NULL. */
inline std::string Text(CFStringRef s)
{
    if (s == NULL)
        return "<null>";
    char buffer[1024];
    return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

/* A string made from UTF-8 text (owned). */
inline CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

/* Sets an environment variable for one scope and puts the old value back. */
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name)
    {
        const char *old = getenv(name);
        hadOld_ = old != NULL;
        if (old)
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::string old_;
    bool hadOld_ = false;
};

/* A session on a PPD with a context (job-ticket key "X7700", printer "X7700"). */
class CoreTicketTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSession(kTestPPD); }

    void TearDown() override { CloseSession(); }

    void OpenSession(const std::string &ppdPath)
    {
        ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", ppdPath.c_str(), "lpd://127.0.0.1/X7700", &session_));
        context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
        ASSERT_NE(nullptr, context_);
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        context_->printerID = MakeString("X7700");
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        ASSERT_NE(nullptr, ppd_);
    }

    void CloseSession()
    {
        if (session_ != NULL)
            PDECoreReleaseContextArgument(session_);
        PlatformPrintSessionRelease(session_);
        session_ = NULL;
        context_ = NULL;
        ppd_ = NULL;
    }

    /* The session's ticket of that name. */
    PMTicketRef Ticket(CFStringRef name)
    {
        PMTicketRef t = 0;
        EXPECT_EQ(noErr, GetTicket(session_, name, &t));
        return t;
    }
    PMTicketRef PrintSettings() { return Ticket(kPDECorePrintSettingsTicketName); }
    PMTicketRef PageFormat() { return Ticket(kPDECorePageFormatTicketName); }

    /* The paper-info ticket nested in a ticket, made when missing. */
    PMTicketRef PaperInfo(PMTicketRef ticket)
    {
        PMTicketRef nested = 0;
        if (PMTicketGetTicket(ticket, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &nested) == noErr)
            return nested;
        PMTicketRef fresh = 0;
        PMTicketCreate(NULL, CFSTR("com.apple.print.PaperInfoTicket"), &fresh);
        PMTicketSetTicket(ticket, fresh, kPMTopLevel);
        PMTicketRelease(fresh);
        PMTicketGetTicket(ticket, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &nested);
        return nested;
    }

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

    PMPrintSession session_ = NULL;
    PDECoreContext *context_ = NULL;
    ppd_file_t *ppd_ = NULL;
    std::vector<std::string> scratch_;
    int scratchCount_ = 0;
};

#endif /* TESTS_CORE_TICKET_FIXTURE_H */
