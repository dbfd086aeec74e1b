/*
 * CFRunLoop.cpp - run loops, signalled sources and file-descriptor sources.
 *
 * Each thread has one loop, made on first use and kept for the life of the process. A loop holds
 * (source, mode) entries; running a mode performs the signalled sources of that mode and waits in
 * poll() on the enabled descriptors of its descriptor sources until one is ready or the time is up.
 */
#include <CoreFoundation/CFRunLoop.h>
#include <CoreFoundation/CFRuntime.h>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace {

enum class SourceKind { Signalled, FileDescriptor };

struct LoopEntry {
    CFRunLoopSourceRef source; /* retained */
    CFStringRef mode;          /* retained */
};

struct LoopState {
    std::vector<LoopEntry> entries;
    bool stopRequested = false;
};

struct SourceState {
    std::vector<CFRunLoopRef> loops; /* loops that hold the source (not retained) */
};

} // namespace

struct __CFRunLoop {
    PlatformCFHeader header;
    LoopState *state;
};

struct __CFRunLoopSource {
    PlatformCFHeader header;
    SourceKind kind;
    CFIndex order;
    bool valid;
    bool signalled;
    CFRunLoopSourceContext context; /* signalled sources */
    CFFileDescriptorRef descriptor; /* descriptor sources, retained */
    SourceState *state;
};

struct __CFFileDescriptor {
    PlatformCFHeader header;
    int fd;
    bool closeOnInvalidate;
    bool valid;
    CFOptionFlags enabled;
    CFFileDescriptorCallBack callout;
    CFFileDescriptorContext context;
};

static void RunLoopFinalize(CFTypeRef cf);
static void SourceFinalize(CFTypeRef cf);
static void DescriptorFinalize(CFTypeRef cf);

static const PlatformCFClass kRunLoopClass = {"CFRunLoop", RunLoopFinalize, NULL, NULL, NULL};
static const PlatformCFClass kSourceClass = {"CFRunLoopSource", SourceFinalize, NULL, NULL, NULL};
static const PlatformCFClass kDescriptorClass = {"CFFileDescriptor", DescriptorFinalize, NULL, NULL, NULL};

static CFTypeID RunLoopTypeID();
static CFTypeID SourceTypeID();
static CFTypeID DescriptorTypeID();
static bool ModeMatches(CFStringRef entryMode, CFStringRef runMode);
static void DetachSourceFromLoop(CFRunLoopRef rl, CFRunLoopSourceRef source);
static double MonotonicSeconds();

/* The main thread's loop (the first one made), and the calling thread's. */
static CFRunLoopRef gMainLoop = NULL;
static thread_local CFRunLoopRef tCurrentLoop = NULL;

CFTypeID CFRunLoopGetTypeID(void)
{
    return RunLoopTypeID();
}

/* The calling thread's run loop; borrowed, never freed. */
CFRunLoopRef CFRunLoopGetCurrent(void)
{
    if (tCurrentLoop != NULL)
        return tCurrentLoop;
    auto *rl = (CFRunLoopRef)PlatformCFCreateInstance(RunLoopTypeID(), sizeof(__CFRunLoop));
    if (rl == NULL)
        return NULL;
    rl->state = new LoopState;
    tCurrentLoop = rl;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (gMainLoop == NULL)
        gMainLoop = rl;
    return rl;
}

/* The first loop made in the process; borrowed. */
CFRunLoopRef CFRunLoopGetMain(void)
{
    if (gMainLoop == NULL)
        return CFRunLoopGetCurrent();
    return gMainLoop;
}

/* Runs the current thread's loop in mode for at most seconds; returns a kCFRunLoopRun result. */
SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled)
{
    CFRunLoopRef rl = CFRunLoopGetCurrent();
    if (rl == NULL || mode == NULL)
        return kCFRunLoopRunFinished;
    if (!(seconds > 0))
        seconds = 0;
    const double deadline = MonotonicSeconds() + seconds;

    for (;;) {
        if (rl->state->stopRequested) {
            rl->state->stopRequested = false;
            return kCFRunLoopRunStopped;
        }

        /* A snapshot of the mode's valid sources, retained while their callbacks run. */
        std::vector<CFRunLoopSourceRef> sources;
        for (const LoopEntry &e : rl->state->entries) {
            if (e.source->valid && ModeMatches(e.mode, mode) &&
                std::find(sources.begin(), sources.end(), e.source) == sources.end())
                sources.push_back((CFRunLoopSourceRef)CFRetain(e.source));
        }
        if (sources.empty())
            return kCFRunLoopRunFinished;
        std::stable_sort(sources.begin(), sources.end(),
                         [](CFRunLoopSourceRef a, CFRunLoopSourceRef b) { return a->order < b->order; });

        bool handled = false;
        for (CFRunLoopSourceRef s : sources) {
            if (s->kind == SourceKind::Signalled && s->valid && s->signalled) {
                s->signalled = false;
                if (s->context.perform)
                    s->context.perform(s->context.info);
                handled = true;
            }
        }

        std::vector<struct pollfd> fds;
        std::vector<CFRunLoopSourceRef> fdSources;
        bool pendingSignal = false;
        for (CFRunLoopSourceRef s : sources) {
            if (s->kind == SourceKind::Signalled) {
                pendingSignal = pendingSignal || (s->valid && s->signalled);
                continue;
            }
            CFFileDescriptorRef f = s->descriptor;
            if (!s->valid || f == NULL || !f->valid || f->enabled == 0)
                continue;
            struct pollfd p = {};
            p.fd = f->fd;
            if (f->enabled & kCFFileDescriptorReadCallBack)
                p.events |= POLLIN;
            if (f->enabled & kCFFileDescriptorWriteCallBack)
                p.events |= POLLOUT;
            fds.push_back(p);
            fdSources.push_back(s);
        }

        double remaining = deadline - MonotonicSeconds();
        int timeoutMs = 0;
        if (!handled && !pendingSignal && remaining > 0)
            timeoutMs = remaining * 1000.0 > (double)INT_MAX ? INT_MAX : (int)(remaining * 1000.0 + 0.999);
        int ready = poll(fds.empty() ? NULL : fds.data(), fds.size(), timeoutMs);
        if (ready > 0) {
            for (size_t i = 0; i < fds.size(); i++) {
                if (fds[i].revents == 0)
                    continue;
                CFFileDescriptorRef f = fdSources[i]->descriptor;
                if (!fdSources[i]->valid || !f->valid)
                    continue;
                CFOptionFlags types = 0;
                if ((f->enabled & kCFFileDescriptorReadCallBack) && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    types |= kCFFileDescriptorReadCallBack;
                if ((f->enabled & kCFFileDescriptorWriteCallBack) && (fds[i].revents & (POLLOUT | POLLHUP | POLLERR)))
                    types |= kCFFileDescriptorWriteCallBack;
                if (types == 0)
                    continue;
                f->enabled &= ~types; /* one-shot, as on the platform */
                if (f->callout)
                    f->callout(f, types, f->context.info);
                handled = true;
            }
        }

        for (CFRunLoopSourceRef s : sources)
            CFRelease(s);

        if (handled && returnAfterSourceHandled)
            return kCFRunLoopRunHandledSource;
        if (MonotonicSeconds() >= deadline)
            return kCFRunLoopRunTimedOut;
    }
}

/* Asks the innermost run of rl to return. */
void CFRunLoopStop(CFRunLoopRef rl)
{
    if (rl != NULL)
        rl->state->stopRequested = true;
}

/* Nothing to wake: the loop runs only on its own thread. */
void CFRunLoopWakeUp(CFRunLoopRef rl)
{
    (void)rl;
}

/* Adds source to rl for mode; the loop retains the source. */
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode)
{
    if (rl == NULL || source == NULL || mode == NULL || !source->valid)
        return;
    if (CFRunLoopContainsSource(rl, source, mode))
        return;
    rl->state->entries.push_back({(CFRunLoopSourceRef)CFRetain(source), (CFStringRef)CFRetain(mode)});
    if (std::find(source->state->loops.begin(), source->state->loops.end(), rl) == source->state->loops.end())
        source->state->loops.push_back(rl);
    if (source->kind == SourceKind::Signalled && source->context.schedule)
        source->context.schedule(source->context.info, rl, mode);
}

/* Removes source from rl for mode and releases the loop's reference. */
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode)
{
    if (rl == NULL || source == NULL || mode == NULL)
        return;
    auto &entries = rl->state->entries;
    bool stillThere = false;
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].source == source && CFEqual(entries[i].mode, mode)) {
            LoopEntry e = entries[i];
            entries.erase(entries.begin() + (long)i);
            if (source->kind == SourceKind::Signalled && source->context.cancel)
                source->context.cancel(source->context.info, rl, e.mode);
            CFRelease(e.mode);
            CFRelease(e.source);
            continue;
        }
        if (entries[i].source == source)
            stillThere = true;
        i++;
    }
    if (!stillThere) {
        auto &loops = source->state->loops;
        loops.erase(std::remove(loops.begin(), loops.end(), rl), loops.end());
    }
}

/* True when rl holds source for mode. */
Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode)
{
    if (rl == NULL || source == NULL || mode == NULL)
        return false;
    for (const LoopEntry &e : rl->state->entries)
        if (e.source == source && CFEqual(e.mode, mode))
            return true;
    return false;
}

CFTypeID CFRunLoopSourceGetTypeID(void)
{
    return SourceTypeID();
}

/* A new signalled source; owned by the caller. NULL for a missing context or another version. */
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef allocator, CFIndex order, CFRunLoopSourceContext *context)
{
    (void)allocator;
    if (context == NULL || context->version != 0)
        return NULL;
    auto *s = (CFRunLoopSourceRef)PlatformCFCreateInstance(SourceTypeID(), sizeof(__CFRunLoopSource));
    if (s == NULL)
        return NULL;
    s->kind = SourceKind::Signalled;
    s->order = order;
    s->valid = true;
    s->context = *context;
    if (s->context.retain && s->context.info)
        s->context.info = (void *)s->context.retain(s->context.info);
    s->state = new SourceState;
    return s;
}

/* Marks a signalled source for its next pass. */
void CFRunLoopSourceSignal(CFRunLoopSourceRef source)
{
    if (source != NULL && source->valid && source->kind == SourceKind::Signalled)
        source->signalled = true;
}

/* Takes the source out of every loop; it never fires again. */
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source)
{
    if (source == NULL || !source->valid)
        return;
    CFRetain(source);
    source->valid = false;
    std::vector<CFRunLoopRef> loops = source->state->loops;
    for (CFRunLoopRef rl : loops)
        DetachSourceFromLoop(rl, source);
    source->state->loops.clear();
    CFRelease(source);
}

Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source)
{
    return source != NULL && source->valid;
}

CFIndex CFRunLoopSourceGetOrder(CFRunLoopSourceRef source)
{
    return source != NULL ? source->order : 0;
}

CFTypeID CFFileDescriptorGetTypeID(void)
{
    return DescriptorTypeID();
}

/* A new descriptor object for fd with its callout; owned by the caller, NULL for a bad fd. */
CFFileDescriptorRef CFFileDescriptorCreate(CFAllocatorRef allocator, CFFileDescriptorNativeDescriptor fd,
                                           Boolean closeOnInvalidate, CFFileDescriptorCallBack callout,
                                           const CFFileDescriptorContext *context)
{
    (void)allocator;
    if (fd < 0)
        return NULL;
    auto *f = (CFFileDescriptorRef)PlatformCFCreateInstance(DescriptorTypeID(), sizeof(__CFFileDescriptor));
    if (f == NULL)
        return NULL;
    f->fd = fd;
    f->closeOnInvalidate = closeOnInvalidate;
    f->valid = true;
    f->callout = callout;
    if (context != NULL) {
        f->context = *context;
        if (f->context.retain && f->context.info)
            f->context.info = f->context.retain(f->context.info);
    }
    return f;
}

CFFileDescriptorNativeDescriptor CFFileDescriptorGetNativeDescriptor(CFFileDescriptorRef f)
{
    return f != NULL ? f->fd : -1;
}

/* Copies the descriptor's context (the info pointer stays owned by the object). */
void CFFileDescriptorGetContext(CFFileDescriptorRef f, CFFileDescriptorContext *context)
{
    if (f != NULL && context != NULL)
        *context = f->context;
}

void CFFileDescriptorEnableCallBacks(CFFileDescriptorRef f, CFOptionFlags callBackTypes)
{
    if (f != NULL && f->valid)
        f->enabled |= callBackTypes & (kCFFileDescriptorReadCallBack | kCFFileDescriptorWriteCallBack);
}

void CFFileDescriptorDisableCallBacks(CFFileDescriptorRef f, CFOptionFlags callBackTypes)
{
    if (f != NULL)
        f->enabled &= ~callBackTypes;
}

/* Stops all callbacks and closes the descriptor when the object owns it. */
void CFFileDescriptorInvalidate(CFFileDescriptorRef f)
{
    if (f == NULL || !f->valid)
        return;
    f->valid = false;
    f->enabled = 0;
    if (f->closeOnInvalidate && f->fd >= 0)
        close(f->fd);
    f->fd = -1;
}

Boolean CFFileDescriptorIsValid(CFFileDescriptorRef f)
{
    return f != NULL && f->valid;
}

/* A source delivering f's callbacks; owned by the caller, it retains f. */
CFRunLoopSourceRef CFFileDescriptorCreateRunLoopSource(CFAllocatorRef allocator, CFFileDescriptorRef f, CFIndex order)
{
    (void)allocator;
    if (f == NULL)
        return NULL;
    auto *s = (CFRunLoopSourceRef)PlatformCFCreateInstance(SourceTypeID(), sizeof(__CFRunLoopSource));
    if (s == NULL)
        return NULL;
    s->kind = SourceKind::FileDescriptor;
    s->order = order;
    s->valid = true;
    s->descriptor = (CFFileDescriptorRef)CFRetain(f);
    s->state = new SourceState;
    return s;
}

/* ---- helpers ------------------------------------------------------------------------------ */

static CFTypeID RunLoopTypeID()
{
    static CFTypeID typeID = PlatformCFRegisterClass(&kRunLoopClass);
    return typeID;
}

static CFTypeID SourceTypeID()
{
    static CFTypeID typeID = PlatformCFRegisterClass(&kSourceClass);
    return typeID;
}

static CFTypeID DescriptorTypeID()
{
    static CFTypeID typeID = PlatformCFRegisterClass(&kDescriptorClass);
    return typeID;
}

/* True when an entry added for entryMode runs when the loop runs runMode. */
static bool ModeMatches(CFStringRef entryMode, CFStringRef runMode)
{
    if (CFEqual(entryMode, runMode))
        return true;
    return CFEqual(entryMode, kCFRunLoopCommonModes) && CFEqual(runMode, kCFRunLoopDefaultMode);
}

/* Removes every entry of source from rl (all modes). */
static void DetachSourceFromLoop(CFRunLoopRef rl, CFRunLoopSourceRef source)
{
    auto &entries = rl->state->entries;
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].source != source) {
            i++;
            continue;
        }
        LoopEntry e = entries[i];
        entries.erase(entries.begin() + (long)i);
        if (source->kind == SourceKind::Signalled && source->context.cancel)
            source->context.cancel(source->context.info, rl, e.mode);
        CFRelease(e.mode);
        CFRelease(e.source);
    }
}

static double MonotonicSeconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void RunLoopFinalize(CFTypeRef cf)
{
    auto *rl = (CFRunLoopRef)cf;
    if (rl->state != NULL) {
        for (LoopEntry &e : rl->state->entries) {
            CFRelease(e.mode);
            CFRelease(e.source);
        }
        delete rl->state;
    }
}

static void SourceFinalize(CFTypeRef cf)
{
    auto *s = (CFRunLoopSourceRef)cf;
    if (s->kind == SourceKind::Signalled && s->context.release && s->context.info)
        s->context.release(s->context.info);
    if (s->descriptor != NULL)
        CFRelease(s->descriptor);
    delete s->state;
}

static void DescriptorFinalize(CFTypeRef cf)
{
    auto *f = (CFFileDescriptorRef)cf;
    if (f->valid && f->closeOnInvalidate && f->fd >= 0)
        close(f->fd);
    if (f->context.release && f->context.info)
        f->context.release(f->context.info);
}
