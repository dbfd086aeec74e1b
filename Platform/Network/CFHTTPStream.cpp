/*
 * CFHTTPStream.cpp - the HTTP read stream: one exchange over a non-blocking TCP socket.
 *
 * The exchange is a small state machine (connect, send the request, receive the reply) that
 * advances one step whenever the socket is ready: from the run loop while the stream is
 * scheduled, or from a blocking read, which waits in poll() with a time-out. The reply header is
 * parsed into a CFHTTPMessage; the body is decoded by its framing (Content-Length, chunked, or up
 * to the end of the connection) and buffered until read, at most kBufferedBodyLimit bytes ahead
 * of the reader.
 */
#include <Network/CFHTTPStream.h>
#include <CoreFoundation/CFRunLoop.h>

#include "NetworkInternal.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

/* Decoded body bytes kept ahead of the reader before the stream stops receiving. */
constexpr size_t kBufferedBodyLimit = 64 * 1024;
/* Bytes taken off the socket in one step. */
constexpr size_t kReceiveChunk = 16 * 1024;
/* Longest line of the chunked framing (size line or trailer line). */
constexpr size_t kMaxChunkLine = 1024;

// Normal order is Idle, Connecting, Sending, Receiving, Done; a connect that finishes at once
// skips Connecting. StreamClose turns any phase but Done into Failed, so Failed also covers an
// exchange that was closed early.
enum class Phase { Idle, Connecting, Sending, Receiving, Done, Failed };
// The socket readiness the exchange needs before its next step. Nothing means that waiting on the
// socket would not help: the exchange is over, or the body buffer is full and the reader has to
// act first.
enum class Want { Nothing, Read, Write };

/* Removes the transfer framing of a reply body. */
struct BodyDecoder {
    // UntilClose is the fallback when the header gives no length; in that mode the end of the
    // connection is the normal end of the body.
    enum class Mode { Length, Chunked, UntilClose } mode = Mode::UntilClose;
    // Position inside the chunked framing, used in Chunked mode alone. It lives across calls to
    // feed() because a receive can stop in the middle of a size line, a chunk or the CRLF after
    // it.
    enum class Chunk { Size, Data, DataEnd, Trailer } chunk = Chunk::Size;
    // Bytes still to come: of the whole body in Length mode, of the current chunk in Chunked mode.
    unsigned long long remaining = 0;
    // The size or trailer line collected so far, without its LF; it carries a line split over two
    // receives.
    std::string line;
    // Set once the framing shows the end of the body. Pump() then ends the exchange without
    // waiting for the peer to close.
    bool complete = false;

    /* Decodes n bytes into out; false when the framing is malformed. */
    bool feed(const char *data, size_t n, std::string &out);
    /* The connection ended; false when the body was cut short. */
    bool finish();
};

// State of one exchange, shared by the run loop path (SocketCallBack) and the blocking path
// (StreamRead). Both move it forward through Pump(), so phase, sent and the buffers must describe
// the exchange completely between two steps.
struct HTTPStream {
    CFReadStreamRef stream = NULL; /* the stream that owns this state (not retained) */
    std::string host;
    int port = 80;
    // The serialized request with the added header fields; it stays unchanged while being sent,
    // and sent marks how far that has got.
    std::string request;
    int fd = -1;
    Phase phase = Phase::Idle;
    size_t sent = 0;
    // Reply bytes gathered until a blank line ends the header; emptied when the header is parsed.
    std::string headerBytes;
    CFHTTPMessageRef response = NULL; /* owned, once the header has arrived */
    BodyDecoder decoder;
    std::string body; /* decoded, not yet read */
    // Start of the unread part of body, so a partial read moves this offset instead of shifting
    // the string. Unread bytes are body.size() - bodyOffset, and both go back to zero when the
    // buffer is drained.
    size_t bodyOffset = 0;
    CFFileDescriptorRef socketObject = NULL; /* owned */
    CFRunLoopSourceRef source = NULL;        /* owned */
    // Kept apart from the source because a stream can be scheduled before it is opened; StreamOpen
    // adds the source to each entry. The run loops themselves are not retained here.
    std::vector<std::pair<CFRunLoopRef, CFStringRef>> schedules; /* modes retained */
    bool openSignalled = false;
    // Shared by the error and the end event, so at most one of the two is sent, and once.
    bool endSignalled = false;
};

} // namespace

static Boolean StreamOpen(CFReadStreamRef stream, void *impl);
static CFIndex StreamRead(CFReadStreamRef stream, void *impl, UInt8 *buffer, CFIndex length);
static Boolean StreamHasBytes(CFReadStreamRef stream, void *impl);
static void StreamClose(CFReadStreamRef stream, void *impl);
static CFTypeRef StreamCopyProperty(CFReadStreamRef stream, void *impl, CFStringRef name);
static void StreamSchedule(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode);
static void StreamUnschedule(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode);
static void StreamFinalize(void *impl);

// The table is filled by position, so the entries must stay in the field order of
// PlatformReadStreamOps.
static const PlatformReadStreamOps kHTTPStreamOps = {StreamOpen,     StreamRead,         StreamHasBytes,
                                                     StreamClose,    StreamCopyProperty, StreamSchedule,
                                                     StreamUnschedule, StreamFinalize};

static Want Pump(HTTPStream *s);
static Want CurrentWant(const HTTPStream *s);
static void Fail(HTTPStream *s, int error);
static bool HandleReceived(HTTPStream *s, const char *data, size_t n);
static bool StartBody(HTTPStream *s);
static void SocketCallBack(CFFileDescriptorRef f, CFOptionFlags types, void *info);
static void ArmSocket(HTTPStream *s);
static void DeliverEvents(HTTPStream *s, size_t bodyBefore);
static std::string HostField(const std::string &host, int port);
static bool ParseContentLength(const std::string &text, unsigned long long *length);

/* A stream for one exchange of request; owned by the caller. */
CFReadStreamRef CFReadStreamCreateForHTTPRequest(CFAllocatorRef alloc, CFHTTPMessageRef request)
{
    (void)alloc;
    if (request == NULL || !CFHTTPMessageIsRequest(request))
        return NULL;
    CFURLRef url = CFHTTPMessageCopyRequestURL(request);
    if (url == NULL)
        return NULL;
    NetURLParts parts;
    bool ok = NetSplitURL(NetCFStringToUTF8(CFURLGetString(url)), parts) &&
              strcasecmp(parts.scheme.c_str(), "http") == 0;
    // Released before ok is tested, so that the accepted and the rejected URL both give up the
    // reference.
    CFRelease(url);
    if (!ok)
        return NULL;

    CFDataRef serialized = CFHTTPMessageCopySerializedMessage(request);
    if (serialized == NULL)
        return NULL;
    std::string bytes((const char *)CFDataGetBytePtr(serialized), (size_t)CFDataGetLength(serialized));
    CFRelease(serialized);

    auto *s = new HTTPStream;
    s->host = parts.host;
    // A negative port means the URL named none.
    s->port = parts.port < 0 ? 80 : parts.port;

    /* The fields HTTP/1.1 needs that the caller did not set go right after the request line. */
    std::string extra;
    // The value is fetched just to learn whether the caller set the field; a field that is present
    // is left as it is.
    CFStringRef value = CFHTTPMessageCopyHeaderFieldValue(request, CFSTR("Host"));
    if (value != NULL)
        CFRelease(value);
    else
        extra += "Host: " + HostField(s->host, s->port) + "\r\n";
    // The stream uses its connection for one exchange, so by default it asks the peer to close
    // afterwards. This also gives a reply without a length a definite end.
    value = CFHTTPMessageCopyHeaderFieldValue(request, CFSTR("Connection"));
    if (value != NULL)
        CFRelease(value);
    else
        extra += "Connection: close\r\n";
    // The first CRLF ends the request line. For "GET / HTTP/1.1" it is found at 14, so the fields
    // go in at 16, ahead of the caller's own fields.
    size_t lineEnd = bytes.find("\r\n");
    if (lineEnd != std::string::npos)
        bytes.insert(lineEnd + 2, extra);
    s->request = std::move(bytes);

    CFReadStreamRef stream = PlatformReadStreamCreate(&kHTTPStreamOps, s);
    if (stream != NULL)
        s->stream = stream;
    return stream;
}

/* ---- stream operations -------------------------------------------------------------------- */

/* Resolves the host and starts a non-blocking connect. */
static Boolean StreamOpen(CFReadStreamRef stream, void *impl)
{
    auto *s = (HTTPStream *)impl;
    struct addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as decimal text, so no service name look-up is wanted.
    hints.ai_flags = AI_NUMERICSERV;
    struct addrinfo *found = NULL;
    std::string port = std::to_string(s->port);
    // The look-up is synchronous: opening blocks here, although the connect after it does not.
    if (getaddrinfo(s->host.c_str(), port.c_str(), &hints, &found) != 0 || found == NULL) {
        PlatformReadStreamSetError(stream, kCFStreamErrorDomainPOSIX, EHOSTUNREACH);
        s->phase = Phase::Failed;
        return false;
    }
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        PlatformReadStreamSetError(stream, kCFStreamErrorDomainPOSIX, errno);
        s->phase = Phase::Failed;
        return false;
    }
    int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    // Saved at once because freeaddrinfo() may change errno before it is examined.
    int err = errno;
    freeaddrinfo(found);
    // EINPROGRESS is the usual result for a non-blocking socket and means the connect goes on in
    // the background. On a real failure the descriptor is closed here because s->fd does not hold
    // it yet, so StreamClose could not.
    if (rc != 0 && err != EINPROGRESS) {
        close(fd);
        PlatformReadStreamSetError(stream, kCFStreamErrorDomainPOSIX, err);
        s->phase = Phase::Failed;
        return false;
    }
    s->fd = fd;
    s->phase = rc == 0 ? Phase::Sending : Phase::Connecting;
    // The status becomes open while the connect may still be pending; a later connect error is
    // reported through Fail().
    PlatformReadStreamSetStatus(stream, kCFStreamStatusOpen);

    // The context has no retain or release callbacks, so the descriptor object holds a bare
    // pointer to s. StreamClose must therefore invalidate it before s is deleted.
    CFFileDescriptorContext context = {0, s, NULL, NULL, NULL};
    // The false argument leaves closing fd to StreamClose; invalidating the object does not close
    // it.
    s->socketObject = CFFileDescriptorCreate(NULL, fd, false, SocketCallBack, &context);
    if (s->socketObject != NULL)
        s->source = CFFileDescriptorCreateRunLoopSource(NULL, s->socketObject, 0);
    // Catches up on the schedules made before opening, when there was no source to add.
    for (auto &sched : s->schedules)
        if (s->source != NULL)
            CFRunLoopAddSource(sched.first, s->source, sched.second);
    ArmSocket(s);
    return true;
}

/* Gives buffered body bytes, advancing the exchange (blocking) until there are some. */
static CFIndex StreamRead(CFReadStreamRef stream, void *impl, UInt8 *buffer, CFIndex length)
{
    auto *s = (HTTPStream *)impl;
    for (;;) {
        // Buffered bytes are served before the phase is looked at, so data decoded before the end
        // or a failure can still be read.
        size_t available = s->body.size() - s->bodyOffset;
        if (available > 0) {
            size_t n = available < (size_t)length ? available : (size_t)length;
            memcpy(buffer, s->body.data() + s->bodyOffset, n);
            s->bodyOffset += n;
            if (s->bodyOffset == s->body.size()) {
                s->body.clear();
                s->bodyOffset = 0;
                // Done means that nothing more will be added, so the read that empties the buffer
                // already marks the end; the next read returns 0.
                if (s->phase == Phase::Done)
                    PlatformReadStreamSetStatus(stream, kCFStreamStatusAtEnd);
            }
            // Taking bytes may bring the buffer below its limit. Without this call a scheduled
            // stream that had paused on a full buffer would not receive again.
            ArmSocket(s);
            return (CFIndex)n;
        }
        if (s->phase == Phase::Done) {
            PlatformReadStreamSetStatus(stream, kCFStreamStatusAtEnd);
            return 0;
        }
        if (s->phase == Phase::Failed || s->fd < 0)
            return -1;

        Want want = CurrentWant(s);
        if (want != Want::Nothing) {
            struct pollfd p = {s->fd, (short)(want == Want::Read ? POLLIN : POLLOUT), 0};
            // The time-out applies to each wait and not to the whole read, so a slow peer that
            // keeps sending restarts it. An interrupted wait falls through to Pump(), which does
            // no harm because its socket calls do not block.
            int ready = poll(&p, 1, kCFReadStreamBlockingTimeout * 1000);
            if (ready == 0) {
                Fail(s, ETIMEDOUT);
                return -1;
            }
            if (ready < 0 && errno != EINTR) {
                Fail(s, errno);
                return -1;
            }
        }
        // One step may yield no body bytes, for instance when it just finishes the connect or
        // takes part of the header, so the loop looks at the buffer and the phase again.
        Pump(s);
    }
}

// Looks at the buffer alone and receives nothing. False therefore does not mean the end of the
// body, just that a read may have to wait.
static Boolean StreamHasBytes(CFReadStreamRef stream, void *impl)
{
    (void)stream;
    auto *s = (HTTPStream *)impl;
    return s->body.size() > s->bodyOffset;
}

/* Ends the exchange: the socket is closed and the stream leaves every run loop. */
static void StreamClose(CFReadStreamRef stream, void *impl)
{
    (void)stream;
    auto *s = (HTTPStream *)impl;
    // The source and the descriptor object go before the socket is closed: the system may hand the
    // same descriptor number to another file at once, and the run loop must not still be watching
    // it. Each handle is reset after release, so a second call, such as the one from
    // StreamFinalize, finds nothing left to do.
    if (s->source != NULL) {
        CFRunLoopSourceInvalidate(s->source);
        CFRelease(s->source);
        s->source = NULL;
    }
    if (s->socketObject != NULL) {
        CFFileDescriptorInvalidate(s->socketObject);
        CFRelease(s->socketObject);
        s->socketObject = NULL;
    }
    if (s->fd >= 0) {
        close(s->fd);
        s->fd = -1;
    }
    // A completed exchange stays Done; anything else becomes Failed, which keeps a later read from
    // waiting on a closed socket.
    if (s->phase != Phase::Done)
        s->phase = Phase::Failed;
}

/* The reply header once it has arrived; owned by the caller. */
static CFTypeRef StreamCopyProperty(CFReadStreamRef stream, void *impl, CFStringRef name)
{
    (void)stream;
    auto *s = (HTTPStream *)impl;
    // NULL until HandleReceived has parsed a final header; interim replies are not shown.
    if (s->response != NULL && CFEqual(name, kCFStreamPropertyHTTPResponseHeader))
        return CFRetain(s->response);
    return NULL;
}

// Works before and after opening: the pair is recorded in either case, and the source is added now
// if it exists, otherwise by StreamOpen. Scheduling the same pair twice has no effect, so one
// unschedule undoes it.
static void StreamSchedule(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode)
{
    (void)stream;
    auto *s = (HTTPStream *)impl;
    for (auto &sched : s->schedules)
        if (sched.first == runLoop && CFEqual(sched.second, mode))
            return;
    s->schedules.emplace_back(runLoop, (CFStringRef)CFRetain(mode));
    if (s->source != NULL)
        CFRunLoopAddSource(runLoop, s->source, mode);
    // The callbacks stay off while there is no schedule, so the first one has to turn them on.
    ArmSocket(s);
}

// A pair that was not scheduled is ignored. When the last pair goes, the closing ArmSocket() turns
// the callbacks off, and blocking reads alone move the exchange.
static void StreamUnschedule(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode)
{
    (void)stream;
    auto *s = (HTTPStream *)impl;
    for (size_t i = 0; i < s->schedules.size(); i++) {
        if (s->schedules[i].first == runLoop && CFEqual(s->schedules[i].second, mode)) {
            if (s->source != NULL)
                CFRunLoopRemoveSource(runLoop, s->source, mode);
            // The stored mode is released, balancing the retain in StreamSchedule, and not the
            // caller's argument, which may be a different but equal string.
            CFRelease(s->schedules[i].second);
            s->schedules.erase(s->schedules.begin() + (long)i);
            break;
        }
    }
    ArmSocket(s);
}

static void StreamFinalize(void *impl)
{
    auto *s = (HTTPStream *)impl;
    // Closing comes first because the run loop source and the descriptor object still point to s.
    // NULL will do for the stream, as StreamClose does not use it.
    StreamClose(NULL, s);
    for (auto &sched : s->schedules)
        CFRelease(sched.second);
    if (s->response != NULL)
        CFRelease(s->response);
    // explicit_bzero() is used because a plain memset() just before delete may be optimized away.
    explicit_bzero(s->request.data(), s->request.size()); /* the request may carry credentials */
    delete s;
}

/* ---- the exchange ------------------------------------------------------------------------- */

/* Advances the exchange by one non-blocking step; returns what it waits for next. */
static Want Pump(HTTPStream *s)
{
    // The phases are tested with separate ifs and not a switch, so one call can run from a
    // finished connect through sending into the first receive.
    if (s->phase == Phase::Connecting) {
        struct pollfd p = {s->fd, POLLOUT, 0};
        // A zero time-out makes this a mere test. The socket becomes writable when the connect has
        // ended, whether well or badly, and SO_ERROR then tells which.
        if (poll(&p, 1, 0) <= 0)
            return Want::Write;
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0) {
            Fail(s, err);
            return Want::Nothing;
        }
        s->phase = Phase::Sending;
    }
    if (s->phase == Phase::Sending) {
        // send() may take part of the request. If it accepts 200 of 300 bytes and then reports
        // EAGAIN, sent stays at 200 and the next call goes on from there.
        while (s->sent < s->request.size()) {
            // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error instead of a
            // SIGPIPE that could end the process.
            ssize_t n = send(s->fd, s->request.data() + s->sent, s->request.size() - s->sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return Want::Write;
                if (errno == EINTR)
                    continue;
                Fail(s, errno);
                return Want::Nothing;
            }
            s->sent += (size_t)n;
        }
        s->phase = Phase::Receiving;
    }
    if (s->phase == Phase::Receiving) {
        // The limit is tested before receiving, so one more receive can pass it: with 65,535 bytes
        // unread, up to 16,384 more may be added. Leaving the data in the kernel makes TCP slow
        // the peer down.
        if (s->body.size() - s->bodyOffset >= kBufferedBodyLimit)
            return Want::Nothing; /* wait until the reader has taken some */
        char buffer[kReceiveChunk];
        // One receive per call, so that the run loop callback can report the new bytes before more
        // are taken.
        ssize_t n = recv(s->fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return Want::Read;
            Fail(s, errno);
            return Want::Nothing;
        }
        // The peer has closed its side. That is a proper end just when the header has arrived and
        // the decoder accepts it; a missing header or a body cut short is reported as a reset
        // connection.
        if (n == 0) {
            if (s->response == NULL || !s->decoder.finish()) {
                Fail(s, ECONNRESET);
                return Want::Nothing;
            }
            s->phase = Phase::Done;
            return Want::Nothing;
        }
        if (!HandleReceived(s, buffer, (size_t)n)) {
            Fail(s, EPROTO);
            return Want::Nothing;
        }
        if (s->decoder.complete) {
            s->phase = Phase::Done;
            return Want::Nothing;
        }
        return CurrentWant(s);
    }
    return Want::Nothing;
}

/* What the exchange waits for in its current phase. */
static Want CurrentWant(const HTTPStream *s)
{
    // Must agree with the waits in Pump(), because ArmSocket() and StreamRead() choose the
    // readiness to wait for from this answer alone.
    switch (s->phase) {
    case Phase::Connecting:
    case Phase::Sending:
        return Want::Write;
    case Phase::Receiving:
        return s->body.size() - s->bodyOffset >= kBufferedBodyLimit ? Want::Nothing : Want::Read;
    default:
        return Want::Nothing;
    }
}

// Records the error but keeps the socket and the buffered body; StreamClose frees the socket. In
// the Failed phase CurrentWant() gives Nothing, so the next ArmSocket() leaves the callbacks off.
static void Fail(HTTPStream *s, int error)
{
    s->phase = Phase::Failed;
    PlatformReadStreamSetError(s->stream, kCFStreamErrorDomainPOSIX, error);
}

/* Takes received bytes: header first, then the body through its decoder. */
static bool HandleReceived(HTTPStream *s, const char *data, size_t n)
{
    if (s->response != NULL)
        return s->decoder.feed(data, n, s->body);

    s->headerBytes.append(data, n);
    for (;;) {
        // The search covers all the collected bytes and not just the new ones, since the blank
        // line may be split between two receives.
        size_t end = s->headerBytes.find("\r\n\r\n");
        // An unfinished header may grow to the limit and no further, which bounds the memory a
        // peer can use up by never sending the blank line.
        if (end == std::string::npos)
            return s->headerBytes.size() <= kCFHTTPMessageMaxHeaderBytes;
        CFHTTPMessageRef response = CFHTTPMessageCreateEmpty(NULL, false);
        if (response == NULL)
            return false;
        if (!CFHTTPMessageAppendBytes(response, (const UInt8 *)s->headerBytes.data(), (CFIndex)(end + 4)) ||
            !CFHTTPMessageIsHeaderComplete(response)) {
            CFRelease(response);
            return false;
        }
        // The same receive may already hold the start of the body, or the next header after an
        // interim reply.
        std::string rest = s->headerBytes.substr(end + 4);
        s->headerBytes.clear();
        CFIndex status = CFHTTPMessageGetResponseStatusCode(response);
        if (status >= 100 && status < 200) { /* an interim reply: the real one follows */
            CFRelease(response);
            // A 100 reply and the 200 after it can arrive together, so the loop parses what is
            // left at once. Waiting for another receive could stall if the peer has nothing more
            // to send.
            s->headerBytes = rest;
            continue;
        }
        // From here s owns the response, so the failure returns below do not release it;
        // StreamFinalize does.
        s->response = response;
        if (!StartBody(s))
            return false;
        return rest.empty() || s->decoder.feed(rest.data(), rest.size(), s->body);
    }
}

/* Chooses the body framing from the reply header. */
static bool StartBody(HTTPStream *s)
{
    CFStringRef coding = CFHTTPMessageCopyHeaderFieldValue(s->response, CFSTR("Transfer-Encoding"));
    CFStringRef length = CFHTTPMessageCopyHeaderFieldValue(s->response, CFSTR("Content-Length"));
    std::string codingText = NetCFStringToUTF8(coding);
    std::string lengthText = NetCFStringToUTF8(length);
    // Both texts have been copied by now. After its release, length serves below just as a sign
    // that the field was present and must not be dereferenced.
    if (coding != NULL)
        CFRelease(coding);
    if (length != NULL)
        CFRelease(length);
    CFIndex status = CFHTTPMessageGetResponseStatusCode(s->response);

    // These replies have no body whatever their header fields say, so this test comes before both
    // framings. The chunked test follows and wins over a Content-Length sent with it.
    if (status == 204 || status == 304) {
        s->decoder.mode = BodyDecoder::Mode::Length;
        s->decoder.complete = true;
    } else if (strcasestr(codingText.c_str(), "chunked") != NULL) {
        s->decoder.mode = BodyDecoder::Mode::Chunked;
    } else if (length != NULL) {
        if (!ParseContentLength(lengthText, &s->decoder.remaining))
            return false;
        s->decoder.mode = BodyDecoder::Mode::Length;
        // An empty body is complete at once. feed() would get no byte to notice that, and the
        // exchange would wait for the peer to close.
        s->decoder.complete = s->decoder.remaining == 0;
    } else {
        s->decoder.mode = BodyDecoder::Mode::UntilClose;
    }
    return true;
}

/* The run loop found the socket ready: advance, report, and wait for the next readiness. */
static void SocketCallBack(CFFileDescriptorRef f, CFOptionFlags types, void *info)
{
    (void)f;
    (void)types;
    auto *s = (HTTPStream *)info;
    CFReadStreamRef stream = s->stream;
    CFRetain(stream); /* the client may release the stream from its callback */
    // The unread count before the step, so that DeliverEvents() can tell whether this step added
    // body bytes.
    size_t before = s->body.size() - s->bodyOffset;
    bool wasConnecting = s->phase == Phase::Connecting;
    Pump(s);
    // Pump() can leave Connecting and go further in the same call, so the test is for having left
    // that phase and not for a particular next one.
    if (wasConnecting && s->phase != Phase::Connecting && s->phase != Phase::Failed && !s->openSignalled) {
        s->openSignalled = true;
        PlatformReadStreamSignal(stream, kCFStreamEventOpenCompleted);
    }
    // The client may have closed the stream in the callback just made. The state still exists
    // because of the retain above, but no further event may follow a close.
    if (CFReadStreamGetStatus(stream) != kCFStreamStatusClosed)
        DeliverEvents(s, before);
    // Tested again because DeliverEvents() calls the client too. A CFFileDescriptor callback is
    // disabled once it has fired, so it must be enabled anew for the next step.
    if (CFReadStreamGetStatus(stream) != kCFStreamStatusClosed)
        ArmSocket(s);
    // This may be the last reference, and finalizing deletes s, so nothing after this line may use
    // it.
    CFRelease(stream);
}

/* Reports new body bytes, the end or a failure to the client. */
static void DeliverEvents(HTTPStream *s, size_t bodyBefore)
{
    size_t available = s->body.size() - s->bodyOffset;
    // The event is sent on growth, so a step that brought just header or framing bytes is not
    // reported as data.
    if (available > bodyBefore) {
        PlatformReadStreamSignal(s->stream, kCFStreamEventHasBytesAvailable);
        return;
    }
    if (s->phase == Phase::Failed) {
        if (!s->endSignalled) {
            s->endSignalled = true;
            PlatformReadStreamSignal(s->stream, kCFStreamEventErrorOccurred);
        }
        return;
    }
    if (s->phase == Phase::Done && available == 0 && !s->endSignalled) {
        s->endSignalled = true;
        PlatformReadStreamSetStatus(s->stream, kCFStreamStatusAtEnd);
        PlatformReadStreamSignal(s->stream, kCFStreamEventEndEncountered);
    }
}

/* Enables the socket callback that the exchange waits for, while the stream is scheduled. */
static void ArmSocket(HTTPStream *s)
{
    if (s->socketObject == NULL)
        return;
    // Both are turned off first because the need changes between phases. A write callback left on
    // while receiving would fire over and over, since an idle socket is nearly always writable.
    CFFileDescriptorDisableCallBacks(s->socketObject, kCFFileDescriptorReadCallBack | kCFFileDescriptorWriteCallBack);
    if (s->schedules.empty())
        return;
    // With a full buffer the answer is Nothing and both callbacks stay off until StreamRead takes
    // bytes and calls this again.
    switch (CurrentWant(s)) {
    case Want::Read:
        CFFileDescriptorEnableCallBacks(s->socketObject, kCFFileDescriptorReadCallBack);
        break;
    case Want::Write:
        CFFileDescriptorEnableCallBacks(s->socketObject, kCFFileDescriptorWriteCallBack);
        break;
    default:
        break;
    }
}

/* The value of "Content-Length": one decimal number of at most 18 digits, or the same number
 * repeated in a list (repeated fields are joined by ", "). False for anything else: a sign,
 * an empty value, differing numbers. */
static bool ParseContentLength(const std::string &text, unsigned long long *length)
{
    bool have = false;
    size_t start = 0;
    // The comparison includes text.size() so that a trailing comma yields one more, empty item and
    // is refused: "42," fails, while "42, 42" gives 42.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t first = item.find_first_not_of(" \t");
        size_t last = item.find_last_not_of(" \t");
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        // Checking for digits first matters because strtoull() would accept a sign or stop at the
        // first other character. Eighteen digits stay below 10^18, which fits in 64 bits, so the
        // conversion cannot overflow.
        if (item.empty() || item.size() > 18 || item.find_first_not_of("0123456789") != std::string::npos)
            return false;
        unsigned long long value = strtoull(item.c_str(), NULL, 10);
        if (have && value != *length)
            return false;
        *length = value;
        have = true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return have;
}

/* The "Host" field value for host and port. */
static std::string HostField(const std::string &host, int port)
{
    // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the
    // port: ::1 with port 8080 gives "[::1]:8080". Port 80 is the default and is left out.
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != 80)
        h += ":" + std::to_string(port);
    return h;
}

/* ---- body framing ------------------------------------------------------------------------- */

bool BodyDecoder::feed(const char *data, size_t n, std::string &out)
{
    size_t i = 0;
    // The loop stops at the end of the body even if input is left, so bytes after it are dropped
    // and do not reach the reader.
    while (i < n && !complete) {
        // No byte can mark the end in this mode, so complete stays false until finish() sets it.
        if (mode == Mode::UntilClose) {
            out.append(data + i, n - i);
            return true;
        }
        if (mode == Mode::Length) {
            // Compared in the wider type, so that a large remaining is not cut down where size_t
            // has 32 bits; the cast is reached just when the value fits. With 5 remaining and 8
            // received, 5 are taken.
            size_t take = (unsigned long long)(n - i) < remaining ? n - i : (size_t)remaining;
            out.append(data + i, take);
            i += take;
            remaining -= take;
            if (remaining == 0)
                complete = true;
            continue;
        }
        // The body "4\r\nWiki\r\n0\r\n\r\n" runs through Size (4), Data, DataEnd, Size (0) and
        // Trailer, whose empty line completes it; out receives "Wiki".
        switch (chunk) {
        case Chunk::Size:
        case Chunk::Trailer: {
            char c = data[i++];
            if (c != '\n') {
                if (line.size() >= kMaxChunkLine)
                    return false;
                line += c;
                break;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // After the zero-sized chunk, trailer lines are read and discarded; the empty line
            // ends the body.
            if (chunk == Chunk::Trailer) {
                if (line.empty())
                    complete = true;
                line.clear();
                break;
            }
            size_t digits = 0;
            unsigned long long size = 0;
            while (digits < line.size() && isxdigit((unsigned char)line[digits])) {
                // At most 15 hex digits are accepted, which is 60 bits, so size cannot overflow.
                if (digits >= 15)
                    return false;
                char d = line[digits];
                // OR with 0x20 turns an upper-case letter into lower case. For "1A" the value goes
                // from 1 to 1 * 16 + 10 = 26.
                size = size * 16 + (unsigned long long)(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                digits++;
            }
            // A size line must start with a hex digit. Whatever follows the digits, such as a
            // chunk extension after ";", is ignored.
            if (digits == 0)
                return false;
            line.clear();
            remaining = size;
            chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            size_t take = (unsigned long long)(n - i) < remaining ? n - i : (size_t)remaining;
            out.append(data + i, take);
            i += take;
            remaining -= take;
            if (remaining == 0)
                chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd: {
            // The line end after the chunk data is taken byte by byte, since its CR and LF may
            // arrive in different receives.
            char c = data[i++];
            if (c == '\r')
                break;
            if (c != '\n')
                return false;
            chunk = Chunk::Size;
            break;
        }
        }
    }
    return true;
}

bool BodyDecoder::finish()
{
    // In Length and Chunked mode the body must have completed before the connection ended;
    // otherwise it was cut short and the result is false.
    if (complete)
        return true;
    if (mode == Mode::UntilClose) {
        complete = true;
        return true;
    }
    return false;
}
