/*
 * SOAPHTTPReply.h - the reader of an HTTP reply arriving in pieces off a TLS session: it drops
 * the status line and header fields (and any interim 1xx reply) and keeps the body, framed by
 * "Content-Length", by chunked transfer coding, or by the end of the connection.
 */
#ifndef SOAP_HTTP_REPLY_H
#define SOAP_HTTP_REPLY_H

#include <Carbon/Carbon.h>

#include <string>

/* Longest header block accepted, in bytes. */
#define kSOAPMaxReplyHeaderBytes (64 * 1024)
/* Longest line of the chunked framing. */
#define kSOAPMaxChunkLineBytes 1024

enum class SOAPReplyState {
    NeedMore, /* the body is not complete yet */
    Complete, /* the whole body is there */
    Failed    /* malformed, too large, or cut short */
};

class SOAPReplyReader {
public:
    /* A reader that accepts bodies of at most maxBody bytes. */
    explicit SOAPReplyReader(size_t maxBody);
    /* Takes the next bytes read off the connection. */
    SOAPReplyState feed(const UInt8 *bytes, size_t length);
    /* The connection has ended: Complete when the body is whole. */
    SOAPReplyState finish();
    SOAPReplyState state() const { return mState; }
    /* The body so far; the reply body once the state is Complete. */
    const std::string &body() const { return mBody; }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    SOAPReplyState takeHeader();
    SOAPReplyState feedBody(const char *bytes, size_t length);
    SOAPReplyState fail();

    size_t mMaxBody;
    SOAPReplyState mState = SOAPReplyState::NeedMore;
    bool mHeaderDone = false;
    std::string mHeader;
    std::string mBody;
    Framing mFraming = Framing::UntilClose;
    Chunk mChunk = Chunk::Size;
    unsigned long long mRemaining = 0;
    std::string mLine;
};

#endif /* SOAP_HTTP_REPLY_H */
