/*
 * CFStream.cpp - the read-stream object: status, error, client and run-loop scheduling, with
 * the work of each kind of stream behind a table of operations (NetworkInternal.h).
 */
#include <Network/CFStream.h>
#include <CoreFoundation/CFRuntime.h>

#include "NetworkInternal.h"

// Checks each public call against the stream's arguments and status, then passes the work to a
// function in ops along with impl, the state of that kind of stream. The kind reports back through
// PlatformReadStreamSetStatus, PlatformReadStreamSetError and PlatformReadStreamSignal, so the
// step from opening to open or at end is its job. A stream is opened from the not-open status, and
// once closed it keeps that status and sends no more events. The stream owns impl and its hold on
// the client's info, and gives up both when it is finalized.
struct __CFReadStream {
    PlatformCFHeader header;
    // Borrowed, not copied: the table must outlive every stream made with it.
    const PlatformReadStreamOps *ops;
    void *impl;
    CFStreamStatus status;
    CFStreamError error;
    CFOptionFlags clientEvents;
    CFReadStreamClientCallBack clientCB;
    CFStreamClientContext clientContext;
};

static void StreamFinalize(CFTypeRef cf);
static const PlatformCFClass kReadStreamClass = {"CFReadStream", StreamFinalize, NULL, NULL, NULL};

static CFTypeID StreamTypeID();
static void ClearClient(CFReadStreamRef stream);

CFTypeID CFReadStreamGetTypeID(void)
{
    return StreamTypeID();
}

/* Starts the stream; false when it failed at once. */
Boolean CFReadStreamOpen(CFReadStreamRef stream)
{
    if (stream == NULL || stream->status != kCFStreamStatusNotOpen)
        return false;
    // Set before the call so that the open operation can move the status on, or record an error,
    // before it returns.
    stream->status = kCFStreamStatusOpening;
    if (stream->ops->open == NULL || !stream->ops->open(stream, stream->impl)) {
        // An error the operation recorded itself is kept; EIO only fills in when it gave none.
        if (stream->status != kCFStreamStatusError)
            PlatformReadStreamSetError(stream, kCFStreamErrorDomainPOSIX, 5 /* EIO */);
        return false;
    }
    return true;
}

/* Ends the stream; later reads fail. */
void CFReadStreamClose(CFReadStreamRef stream)
{
    if (stream == NULL || stream->status == kCFStreamStatusClosed)
        return;
    // Also runs for a stream that was never opened, so a close operation must cope with that.
    if (stream->ops->close)
        stream->ops->close(stream, stream->impl);
    stream->status = kCFStreamStatusClosed;
}

/* Reads up to bufferLength bytes, waiting when none are there; count, 0 at the end, -1 on error. */
CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8 *buffer, CFIndex bufferLength)
{
    if (stream == NULL || buffer == NULL || bufferLength < 0)
        return -1;
    switch (stream->status) {
    case kCFStreamStatusNotOpen:
    case kCFStreamStatusClosed:
    case kCFStreamStatusError:
        return -1;
    case kCFStreamStatusAtEnd:
        return 0;
    // A stream still opening gets through here too, so the read operation has to do the waiting.
    default:
        break;
    }
    // Tested after the status, so an empty read still returns -1 on a closed or failed stream.
    if (bufferLength == 0)
        return 0;
    return stream->ops->read ? stream->ops->read(stream, stream->impl, buffer, bufferLength) : -1;
}

Boolean CFReadStreamHasBytesAvailable(CFReadStreamRef stream)
{
    if (stream == NULL || stream->ops->hasBytesAvailable == NULL)
        return false;
    // The status is not checked here; the operation must give the right answer for a stream that
    // is unopened, ended or closed.
    return stream->ops->hasBytesAvailable(stream, stream->impl);
}

CFStreamStatus CFReadStreamGetStatus(CFReadStreamRef stream)
{
    return stream != NULL ? stream->status : kCFStreamStatusError;
}

CFStreamError CFReadStreamGetError(CFReadStreamRef stream)
{
    CFStreamError none = {0, 0};
    return stream != NULL ? stream->error : none;
}

/* A property of the stream; owned by the caller. */
CFTypeRef CFReadStreamCopyProperty(CFReadStreamRef stream, CFStringRef propertyName)
{
    if (stream == NULL || propertyName == NULL || stream->ops->copyProperty == NULL)
        return NULL;
    return stream->ops->copyProperty(stream, stream->impl, propertyName);
}

/* Registers or removes the client. */
Boolean CFReadStreamSetClient(CFReadStreamRef stream, CFOptionFlags streamEvents, CFReadStreamClientCallBack clientCB,
                              CFStreamClientContext *clientContext)
{
    if (stream == NULL)
        return false;
    // Drops the old client first, which is all that removal with a NULL clientCB needs.
    ClearClient(stream);
    if (clientCB == NULL)
        return true;
    stream->clientEvents = streamEvents;
    stream->clientCB = clientCB;
    if (clientContext != NULL) {
        stream->clientContext = *clientContext;
        // What retain returns replaces info, so the callback and the later release both get that
        // pointer.
        if (stream->clientContext.retain && stream->clientContext.info)
            stream->clientContext.info = stream->clientContext.retain(stream->clientContext.info);
    }
    return true;
}

void CFReadStreamScheduleWithRunLoop(CFReadStreamRef stream, CFRunLoopRef runLoop, CFStringRef runLoopMode)
{
    if (stream == NULL || runLoop == NULL || runLoopMode == NULL || stream->ops->schedule == NULL)
        return;
    stream->ops->schedule(stream, stream->impl, runLoop, runLoopMode);
}

void CFReadStreamUnscheduleFromRunLoop(CFReadStreamRef stream, CFRunLoopRef runLoop, CFStringRef runLoopMode)
{
    if (stream == NULL || runLoop == NULL || runLoopMode == NULL || stream->ops->unschedule == NULL)
        return;
    stream->ops->unschedule(stream, stream->impl, runLoop, runLoopMode);
}

/* ---- for the kinds of stream ------------------------------------------------------------- */

CFReadStreamRef PlatformReadStreamCreate(const PlatformReadStreamOps *ops, void *impl)
{
    if (ops == NULL)
        return NULL;
    auto *stream = (CFReadStreamRef)PlatformCFCreateInstance(StreamTypeID(), sizeof(__CFReadStream));
    if (stream == NULL) {
        // impl belongs to this function once ops is given, so it is freed even on failure; with
        // NULL ops it stays with the caller.
        if (ops->finalize)
            ops->finalize(impl);
        return NULL;
    }
    stream->ops = ops;
    stream->impl = impl;
    stream->status = kCFStreamStatusNotOpen;
    return stream;
}

void PlatformReadStreamSetStatus(CFReadStreamRef stream, CFStreamStatus status)
{
    if (stream != NULL && stream->status != kCFStreamStatusClosed)
        stream->status = status;
}

void PlatformReadStreamSetError(CFReadStreamRef stream, CFIndex domain, SInt32 code)
{
    if (stream == NULL || stream->status == kCFStreamStatusClosed)
        return;
    stream->error.domain = domain;
    stream->error.error = code;
    stream->status = kCFStreamStatusError;
}

void PlatformReadStreamSignal(CFReadStreamRef stream, CFStreamEventType event)
{
    // clientEvents is a bit mask: a client that asked for 2 and 16 holds 18, so event 8 gives 18 &
    // 8 = 0 and is not delivered.
    if (stream == NULL || stream->clientCB == NULL || (stream->clientEvents & event) == 0)
        return;
    if (stream->status == kCFStreamStatusClosed)
        return;
    // Keeps the stream alive if the client drops its last reference inside the callback. The
    // release below may then finalize it, so a caller without its own reference must not touch the
    // stream or impl afterwards.
    CFRetain(stream);
    stream->clientCB(stream, event, stream->clientContext.info);
    CFRelease(stream);
}

/* ---- helpers ------------------------------------------------------------------------------ */

static CFTypeID StreamTypeID()
{
    // Registered on first use and only once, as a function-local static.
    static CFTypeID typeID = PlatformCFRegisterClass(&kReadStreamClass);
    return typeID;
}

static void ClearClient(CFReadStreamRef stream)
{
    if (stream->clientContext.release && stream->clientContext.info)
        stream->clientContext.release(stream->clientContext.info);
    // Clearing the context keeps a second call from releasing the same info again.
    stream->clientContext = CFStreamClientContext{};
    stream->clientCB = NULL;
    stream->clientEvents = 0;
}

static void StreamFinalize(CFTypeRef cf)
{
    auto *stream = (CFReadStreamRef)cf;
    // Streams that ended or failed are still closed here, while unopened ones are skipped.
    if (stream->status != kCFStreamStatusClosed && stream->status != kCFStreamStatusNotOpen && stream->ops->close)
        stream->ops->close(stream, stream->impl);
    ClearClient(stream);
    // Comes last because the close operation above still uses impl.
    if (stream->ops->finalize)
        stream->ops->finalize(stream->impl);
}
