/*
 * SessionFixture.h - a print session for a queue on a PPD with a core context on it (the
 * model's job-ticket key, the queue as printer identifier), both released together; and the
 * text of a string as the tests compare it.
 */
#ifndef TESTS_SESSION_FIXTURE_H
#define TESTS_SESSION_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreContext.h"

#include <string>

/* The UTF-8 text of a string, "<null>" for NULL. */
inline std::string Text(CFStringRef s)
{
    if (s == NULL)
        return "<null>";
    char buffer[2048];
    return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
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

    PMPrintSession session = NULL;
    PDECoreContext *context = NULL;
};

#endif /* TESTS_SESSION_FIXTURE_H */
