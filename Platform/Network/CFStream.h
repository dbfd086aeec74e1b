/*
 * CFStream.h - read streams: bytes that arrive from a source (here an HTTP exchange), read
 * either blocking with CFReadStreamRead or as events delivered on a run loop.
 *
 * A stream scheduled on a run loop reports to its client the events the client asked for while
 * that loop runs. Reading a stream that has no bytes yet waits for them (at most
 * kCFReadStreamBlockingTimeout seconds, then the stream fails).
 */
#ifndef PLATFORM_CFSTREAM_H
#define PLATFORM_CFSTREAM_H

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/CFRunLoop.h>
#include <Network/CFNetServices.h> /* CFStreamError */

PLATFORM_EXTERN_C_BEGIN

typedef struct __CFReadStream *CFReadStreamRef;

typedef enum {
    kCFStreamStatusNotOpen = 0,
    kCFStreamStatusOpening = 1,
    kCFStreamStatusOpen = 2,
    kCFStreamStatusReading = 3,
    kCFStreamStatusWriting = 4,
    kCFStreamStatusAtEnd = 5,
    kCFStreamStatusClosed = 6,
    kCFStreamStatusError = 7
} CFStreamStatus;

typedef enum {
    kCFStreamEventNone = 0,
    kCFStreamEventOpenCompleted = 1,
    kCFStreamEventHasBytesAvailable = 2,
    kCFStreamEventCanAcceptBytes = 4,
    kCFStreamEventErrorOccurred = 8,
    kCFStreamEventEndEncountered = 16
} CFStreamEventType;

enum {
    kCFStreamErrorDomainCustom = -1,
    kCFStreamErrorDomainPOSIX = 1,
    kCFStreamErrorDomainMacOSStatus = 2
};

/* Seconds a blocking read waits for the peer before the stream fails with ETIMEDOUT. */
#define kCFReadStreamBlockingTimeout 30

typedef struct {
    CFIndex version; /* 0 */
    void *info;
    void *(*retain)(void *info);
    void (*release)(void *info);
    CFStringRef (*copyDescription)(void *info);
} CFStreamClientContext;

typedef void (*CFReadStreamClientCallBack)(CFReadStreamRef stream, CFStreamEventType type, void *clientCallBackInfo);

PLATFORM_EXPORT CFTypeID CFReadStreamGetTypeID(void);

/* Starts the stream (for HTTP: connects and sends the request). False when it failed at once;
 * the status is then kCFStreamStatusError. */
PLATFORM_EXPORT Boolean CFReadStreamOpen(CFReadStreamRef stream);
/* Ends the stream and frees its connection; it cannot be opened again. */
PLATFORM_EXPORT void CFReadStreamClose(CFReadStreamRef stream);
/* Copies up to bufferLength bytes into buffer, waiting for them when none are there yet.
 * Returns the count, 0 at the end, -1 on an error (or a stream that is not open). */
PLATFORM_EXPORT CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8 *buffer, CFIndex bufferLength);
/* True when a read would return at once with bytes. */
PLATFORM_EXPORT Boolean CFReadStreamHasBytesAvailable(CFReadStreamRef stream);
PLATFORM_EXPORT CFStreamStatus CFReadStreamGetStatus(CFReadStreamRef stream);
PLATFORM_EXPORT CFStreamError CFReadStreamGetError(CFReadStreamRef stream);
/* A property of the stream (owned by the caller), NULL when it has none of that name. */
PLATFORM_EXPORT CFTypeRef CFReadStreamCopyProperty(CFReadStreamRef stream, CFStringRef propertyName);

/* Registers the client for the events in streamEvents (NULL clientCB removes it). The context is
 * copied and its info retained through the context's callback. True on success. */
PLATFORM_EXPORT Boolean CFReadStreamSetClient(CFReadStreamRef stream, CFOptionFlags streamEvents,
                                              CFReadStreamClientCallBack clientCB,
                                              CFStreamClientContext *clientContext);
PLATFORM_EXPORT void CFReadStreamScheduleWithRunLoop(CFReadStreamRef stream, CFRunLoopRef runLoop,
                                                     CFStringRef runLoopMode);
PLATFORM_EXPORT void CFReadStreamUnscheduleFromRunLoop(CFReadStreamRef stream, CFRunLoopRef runLoop,
                                                       CFStringRef runLoopMode);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFSTREAM_H */
