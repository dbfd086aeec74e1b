/*
 * CFRunLoop.h - the platform's run loop: one per thread, running sources until a time-out.
 *
 * The stand-in knows two kinds of source: file-descriptor sources (CFFileDescriptor, used by the
 * network streams for their sockets) and signalled sources (a perform callback that runs once
 * after CFRunLoopSourceSignal). A run loop waits in poll() on the descriptors of the sources of
 * the mode it runs in. Single-threaded: every call belongs to the thread that owns the loop.
 */
#ifndef PLATFORM_CFRUNLOOP_H
#define PLATFORM_CFRUNLOOP_H

#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct __CFRunLoop *CFRunLoopRef;
typedef struct __CFRunLoopSource *CFRunLoopSourceRef;

/* Modes are strings compared by value; sources added for kCFRunLoopCommonModes run in the default
 * mode too. They are constant strings made on use, so that no static initialiser depends on the
 * order in which the library's files are set up. */
#define kCFRunLoopDefaultMode CFSTR("kCFRunLoopDefaultMode")
#define kCFRunLoopCommonModes CFSTR("kCFRunLoopCommonModes")

/* Results of CFRunLoopRunInMode. */
enum {
    kCFRunLoopRunFinished = 1,      /* the mode has no source */
    kCFRunLoopRunStopped = 2,       /* CFRunLoopStop was called */
    kCFRunLoopRunTimedOut = 3,      /* the time ran out */
    kCFRunLoopRunHandledSource = 4  /* a source was handled and returnAfterSourceHandled was set */
};

PLATFORM_EXPORT CFTypeID CFRunLoopGetTypeID(void);

/* The calling thread's run loop, made on first use; borrowed (it lives as long as the thread). */
PLATFORM_EXPORT CFRunLoopRef CFRunLoopGetCurrent(void);
/* The run loop of the thread that first asked for a run loop; borrowed. */
PLATFORM_EXPORT CFRunLoopRef CFRunLoopGetMain(void);

/* Runs the current thread's loop in mode for at most seconds (0: poll once). Returns one of the
 * kCFRunLoopRun results above. */
PLATFORM_EXPORT SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                                          Boolean returnAfterSourceHandled);
/* Makes the innermost CFRunLoopRunInMode of rl return kCFRunLoopRunStopped. */
PLATFORM_EXPORT void CFRunLoopStop(CFRunLoopRef rl);
/* Does nothing more than end a wait early; kept for callers that expect it. */
PLATFORM_EXPORT void CFRunLoopWakeUp(CFRunLoopRef rl);

/* The loop retains an added source until it is removed or invalidated. */
PLATFORM_EXPORT void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
PLATFORM_EXPORT void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
PLATFORM_EXPORT Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);

/* ---- signalled sources ---------------------------------------------------------------------- */

typedef struct {
    CFIndex version; /* 0 */
    void *info;
    const void *(*retain)(const void *info);
    void (*release)(const void *info);
    CFStringRef (*copyDescription)(const void *info);
    Boolean (*equal)(const void *info1, const void *info2);
    CFHashCode (*hash)(const void *info);
    void (*schedule)(void *info, CFRunLoopRef rl, CFStringRef mode);
    void (*cancel)(void *info, CFRunLoopRef rl, CFStringRef mode);
    void (*perform)(void *info);
} CFRunLoopSourceContext;

PLATFORM_EXPORT CFTypeID CFRunLoopSourceGetTypeID(void);
/* A new signalled source (context->version must be 0); owned by the caller. */
PLATFORM_EXPORT CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef allocator, CFIndex order,
                                                         CFRunLoopSourceContext *context);
/* Marks the source so that its perform callback runs on the next pass of a loop that holds it. */
PLATFORM_EXPORT void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
/* Removes the source from every loop; it never fires again. */
PLATFORM_EXPORT void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
PLATFORM_EXPORT Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source);
PLATFORM_EXPORT CFIndex CFRunLoopSourceGetOrder(CFRunLoopSourceRef source);

/* ---- file-descriptor sources ---------------------------------------------------------------- */

typedef struct __CFFileDescriptor *CFFileDescriptorRef;
typedef int CFFileDescriptorNativeDescriptor;

enum {
    kCFFileDescriptorReadCallBack = 1UL << 0,
    kCFFileDescriptorWriteCallBack = 1UL << 1
};

/* Called when the descriptor is readable or writable; callBackTypes says which. Enabled
 * callbacks are one-shot: a callback that wants the next event enables itself again. */
typedef void (*CFFileDescriptorCallBack)(CFFileDescriptorRef f, CFOptionFlags callBackTypes, void *info);

typedef struct {
    CFIndex version; /* 0 */
    void *info;
    void *(*retain)(void *info);
    void (*release)(void *info);
    CFStringRef (*copyDescription)(void *info);
} CFFileDescriptorContext;

PLATFORM_EXPORT CFTypeID CFFileDescriptorGetTypeID(void);
/* A new descriptor object; closeOnInvalidate closes fd when the object is invalidated or freed.
 * NULL for a negative fd. Owned by the caller. */
PLATFORM_EXPORT CFFileDescriptorRef CFFileDescriptorCreate(CFAllocatorRef allocator,
                                                           CFFileDescriptorNativeDescriptor fd,
                                                           Boolean closeOnInvalidate,
                                                           CFFileDescriptorCallBack callout,
                                                           const CFFileDescriptorContext *context);
PLATFORM_EXPORT CFFileDescriptorNativeDescriptor CFFileDescriptorGetNativeDescriptor(CFFileDescriptorRef f);
PLATFORM_EXPORT void CFFileDescriptorGetContext(CFFileDescriptorRef f, CFFileDescriptorContext *context);
PLATFORM_EXPORT void CFFileDescriptorEnableCallBacks(CFFileDescriptorRef f, CFOptionFlags callBackTypes);
PLATFORM_EXPORT void CFFileDescriptorDisableCallBacks(CFFileDescriptorRef f, CFOptionFlags callBackTypes);
PLATFORM_EXPORT void CFFileDescriptorInvalidate(CFFileDescriptorRef f);
PLATFORM_EXPORT Boolean CFFileDescriptorIsValid(CFFileDescriptorRef f);
/* A source that delivers the descriptor's callbacks to the loops it is added to; owned by the
 * caller. The source keeps the descriptor object alive. */
PLATFORM_EXPORT CFRunLoopSourceRef CFFileDescriptorCreateRunLoopSource(CFAllocatorRef allocator,
                                                                       CFFileDescriptorRef f, CFIndex order);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFRUNLOOP_H */
