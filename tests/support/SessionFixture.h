/*
 * SessionFixture.h - a print session for a queue on a PPD with a core context on it (the
 * model's job-ticket key, the queue as printer identifier), both released together, with its
 * tickets; the paper-info ticket in a ticket, and the text of a string as the tests compare it.
 */
#ifndef TESTS_SESSION_FIXTURE_H
#define TESTS_SESSION_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreContext.h"
#include "PDECustomTicket.h"

#include <string>

/* The UTF-8 text of a string, "<null>" for NULL. */
inline std::string Text(CFStringRef s)
{
    if (s == NULL)
        return "<null>";
    char buffer[2048];
    return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

/* The paper-info ticket nested in a ticket, made when missing. */
inline PMTicketRef PaperInfo(PMTicketRef ticket)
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

/* A session with a context; session and context stay NULL until Open and after Close. */
class SessionFixture {
public:
    SessionFixture() = default;
    ~SessionFixture() { Close(); }
    SessionFixture(const SessionFixture &) = delete;
    SessionFixture &operator=(const SessionFixture &) = delete;

    /* Makes the session for queue on ppdPath (NULL: the queue's PPD in the root's PPD folder)
     * with deviceURI (may be NULL), and a context on it with jobTicketKey and the queue as
     * printer identifier. A failure says which step failed. */
    ::testing::AssertionResult Open(const char *queue, const char *ppdPath, const char *deviceURI = NULL,
                                    CFStringRef jobTicketKey = CFSTR("X7700"))
    {
        OSStatus status = PlatformPrintSessionCreate(queue, ppdPath, deviceURI, &session);
        if (status != noErr)
            return ::testing::AssertionFailure() << "PlatformPrintSessionCreate(" << queue << ", "
                                                 << (ppdPath != NULL ? ppdPath : "NULL") << ") = " << status;
        context = PDECoreCreateContext(CFSTR("Output"), NULL);
        if (context == NULL)
            return ::testing::AssertionFailure() << "PDECoreCreateContext gave no context";
        context->session = session;
        context->jobTicketKey = jobTicketKey;
        context->printerID = CFStringCreateWithCString(NULL, queue, kCFStringEncodingUTF8);
        return ::testing::AssertionSuccess();
    }

    /* Releases the context that holds the session (if any is left) and the session. */
    void Close()
    {
        if (session != NULL)
            PDECoreReleaseContextArgument(session);
        PlatformPrintSessionRelease(session);
        session = NULL;
        context = NULL;
    }

    /* The session's ticket of that name. */
    PMTicketRef Ticket(CFStringRef name)
    {
        PMTicketRef t = 0;
        EXPECT_EQ(noErr, GetTicket(session, name, &t));
        return t;
    }
    PMTicketRef PrintSettings() { return Ticket(kPDECorePrintSettingsTicketName); }
    PMTicketRef PageFormat() { return Ticket(kPDECorePageFormatTicketName); }

    PMPrintSession session = NULL;
    PDECoreContext *context = NULL;
};

#endif /* TESTS_SESSION_FIXTURE_H */
