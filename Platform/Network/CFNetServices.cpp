/*
 * CFNetServices.cpp - Bonjour service resolution through the local mDNS daemon's dns_sd
 * interface, with a seam for a resolver of the caller's own.
 *
 * The dns_sd library of the daemon in use has no address look-up call, so the default
 * resolver takes two steps within one deadline: DNSServiceResolve gives the host that offers
 * the service and its port, then DNSServiceQueryRecord asks for that host's A records. Each
 * step pumps its reply socket with select() until its callback has fired or the deadline
 * has passed.
 */
#include <Network/CFNetServices.h>
#include <CoreFoundation/CFRuntime.h>

#include <dns_sd.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>

#include <string>

/* Longest host name the resolver keeps (a DNS name is at most 255 bytes). */
#define kNetServiceMaxHostName 256

/* Most A records taken from one answer. */
#define kNetServiceMaxAddresses 16

struct __CFNetService {
    PlatformCFHeader header;
    CFStringRef domain;          /* owned */
    CFStringRef type;            /* owned */
    CFStringRef name;            /* owned */
    SInt32 port;
    CFMutableArrayRef addressing; /* owned; NULL until resolved */
};

/* What DNSServiceResolve's callback reports. */
struct ResolveReply {
    bool done;
    DNSServiceErrorType error;
    uint32_t interfaceIndex;
    uint16_t port; /* network byte order */
    char host[kNetServiceMaxHostName];
};

/* What DNSServiceQueryRecord's callback collects. */
struct QueryReply {
    bool done;
    DNSServiceErrorType error;
    uint16_t port; /* network byte order, from the resolve step */
    CFMutableArrayRef addresses;
    int count;
};

static PlatformNetServiceResolveProc gResolver = NULL;
static void *gResolverRefCon = NULL;

static void NetServiceFinalize(CFTypeRef cf);
static CFStringRef NetServiceCopyDescription(CFTypeRef cf);
static __CFNetService *NetServiceCast(CFNetServiceRef service);
static bool CopyUTF8(CFStringRef string, std::string &out);
static SInt32 DnssdResolve(const char *name, const char *type, const char *domain, CFTimeInterval timeout,
                           CFMutableArrayRef addresses, void *refCon);
static SInt32 DnssdPump(DNSServiceRef ref, double deadline, const bool *done);
static void DNSSD_API DnssdResolveCallback(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                           DNSServiceErrorType errorCode, const char *fullname,
                                           const char *hosttarget, uint16_t port, uint16_t txtLen,
                                           const unsigned char *txtRecord, void *context);
static void DNSSD_API DnssdQueryCallback(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                         DNSServiceErrorType errorCode, const char *fullname, uint16_t rrtype,
                                         uint16_t rrclass, uint16_t rdlen, const void *rdata, uint32_t ttl,
                                         void *context);
static SInt32 DnssdMapError(DNSServiceErrorType error);
static double MonotonicSeconds(void);

static const PlatformCFClass kNetServiceClass = {
    "CFNetService", NetServiceFinalize, NULL, NULL, NetServiceCopyDescription
};

/*
 * CFNetServiceGetTypeID() - the type id of service records, registered on first use.
 */
CFTypeID CFNetServiceGetTypeID(void)
{
    static CFTypeID typeID = 0;

    if (typeID == 0)
        typeID = PlatformCFRegisterClass(&kNetServiceClass);
    return typeID;
}

/*
 * CFNetServiceCreate() - a new service record for name.type.domain, or NULL for a missing
 * argument or no memory. Owned by the caller.
 */
CFNetServiceRef CFNetServiceCreate(CFAllocatorRef alloc, CFStringRef domain, CFStringRef serviceType,
                                   CFStringRef name, SInt32 port)
{
    (void)alloc;
    if (domain == NULL || serviceType == NULL || name == NULL)
        return NULL;

    CFTypeID typeID = CFNetServiceGetTypeID();
    if (typeID == 0)
        return NULL;
    __CFNetService *service = (__CFNetService *)PlatformCFCreateInstance(typeID, sizeof(__CFNetService));
    if (service == NULL)
        return NULL;
    service->domain = CFStringCreateCopy(NULL, domain);
    service->type = CFStringCreateCopy(NULL, serviceType);
    service->name = CFStringCreateCopy(NULL, name);
    service->port = port;
    service->addressing = NULL;
    if (service->domain == NULL || service->type == NULL || service->name == NULL) {
        CFRelease(service);
        return NULL;
    }
    return service;
}

/*
 * CFNetServiceResolveWithTimeout() - resolves the service with the installed resolver (the
 * dns_sd one by default). True when an address was found; the addresses replace those of an
 * earlier resolution. False with error set otherwise.
 */
Boolean CFNetServiceResolveWithTimeout(CFNetServiceRef theService, CFTimeInterval timeout, CFStreamError *error)
{
    SInt32 status = kCFNetServicesErrorBadArgument;
    CFMutableArrayRef found = NULL;
    std::string name, type, domain;
    __CFNetService *service = NetServiceCast(theService);

    if (error != NULL) {
        error->domain = 0;
        error->error = 0;
    }
    if (service == NULL)
        goto done;
    if (!CopyUTF8(service->name, name) || !CopyUTF8(service->type, type) || !CopyUTF8(service->domain, domain))
        goto done;
    if (!(timeout > 0.0))
        timeout = kNetServiceLongestWait;

    found = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (found == NULL) {
        status = kCFNetServicesErrorUnknown;
        goto done;
    }
    if (gResolver != NULL)
        status = gResolver(name.c_str(), type.c_str(), domain.c_str(), timeout, found, gResolverRefCon);
    else
        status = DnssdResolve(name.c_str(), type.c_str(), domain.c_str(), timeout, found, NULL);
    if (status == 0 && CFArrayGetCount(found) == 0)
        status = kCFNetServicesErrorNotFound;
    if (status == 0) {
        if (service->addressing != NULL)
            CFRelease(service->addressing);
        service->addressing = found;
        found = NULL;
    }

done:
    if (found != NULL)
        CFRelease(found);
    if (status != 0 && error != NULL) {
        error->domain = kCFStreamErrorDomainNetServices;
        error->error = status;
    }
    return status == 0;
}

/*
 * CFNetServiceGetAddressing() - the addresses of the last successful resolution (borrowed),
 * or NULL.
 */
CFArrayRef CFNetServiceGetAddressing(CFNetServiceRef theService)
{
    __CFNetService *service = NetServiceCast(theService);

    return service != NULL ? service->addressing : NULL;
}

/*
 * CFNetServiceCancel() - nothing runs between calls, so there is nothing to stop.
 */
void CFNetServiceCancel(CFNetServiceRef theService)
{
    (void)NetServiceCast(theService);
}

/*
 * PlatformNetServiceSetResolver() - installs the resolver of every later resolution; NULL
 * goes back to the dns_sd resolver.
 */
void PlatformNetServiceSetResolver(PlatformNetServiceResolveProc resolver, void *refCon)
{
    gResolver = resolver;
    gResolverRefCon = resolver != NULL ? refCon : NULL;
}

/*
 * NetServiceFinalize() - frees the strings and addresses of a service record.
 */
static void NetServiceFinalize(CFTypeRef cf)
{
    __CFNetService *service = (__CFNetService *)cf;

    if (service->domain != NULL)
        CFRelease(service->domain);
    if (service->type != NULL)
        CFRelease(service->type);
    if (service->name != NULL)
        CFRelease(service->name);
    if (service->addressing != NULL)
        CFRelease(service->addressing);
}

/*
 * NetServiceCopyDescription() - "<CFNetService name.type.domain>", owned by the caller.
 */
static CFStringRef NetServiceCopyDescription(CFTypeRef cf)
{
    const __CFNetService *service = (const __CFNetService *)cf;

    return CFStringCreateWithFormat(NULL, NULL, CFSTR("<CFNetService %@.%@.%@>"), service->name, service->type,
                                    service->domain);
}

/*
 * NetServiceCast() - the record behind a service reference, NULL when it is not one.
 */
static __CFNetService *NetServiceCast(CFNetServiceRef service)
{
    if (service == NULL || CFGetTypeID(service) != CFNetServiceGetTypeID())
        return NULL;
    return (__CFNetService *)service;
}

/*
 * CopyUTF8() - the string's UTF-8 text into out; false when it does not convert.
 */
static bool CopyUTF8(CFStringRef string, std::string &out)
{
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string buffer((size_t)size, '\0');

    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8))
        return false;
    buffer.resize(strlen(buffer.c_str()));
    out = buffer;
    return true;
}

/*
 * DnssdResolve() - the default resolver: resolve the service to its host and port, then ask
 * for the host's A records, both within one deadline. Appends one sockaddr_in per address.
 * Returns 0 or a kCFNetServicesError code.
 */
static SInt32 DnssdResolve(const char *name, const char *type, const char *domain, CFTimeInterval timeout,
                           CFMutableArrayRef addresses, void *refCon)
{
    (void)refCon;
    double deadline = MonotonicSeconds() + timeout;
    DNSServiceRef ref = NULL;
    ResolveReply resolved;
    QueryReply queried;
    SInt32 status;
    DNSServiceErrorType err;

    /* The daemon's compatibility layer warns on stderr at every first call unless told not
     * to; the system shows no library messages. */
    setenv("AVAHI_COMPAT_NOWARN", "1", 1);

    memset(&resolved, 0, sizeof resolved);
    err = DNSServiceResolve(&ref, 0, kDNSServiceInterfaceIndexAny, name, type, domain, DnssdResolveCallback,
                            &resolved);
    if (err != kDNSServiceErr_NoError)
        return DnssdMapError(err);
    status = DnssdPump(ref, deadline, &resolved.done);
    DNSServiceRefDeallocate(ref);
    ref = NULL;
    if (status != 0)
        return status;
    if (resolved.error != kDNSServiceErr_NoError)
        return DnssdMapError(resolved.error);

    memset(&queried, 0, sizeof queried);
    queried.port = resolved.port;
    queried.addresses = addresses;
    err = DNSServiceQueryRecord(&ref, 0, resolved.interfaceIndex, resolved.host, kDNSServiceType_A,
                                kDNSServiceClass_IN, DnssdQueryCallback, &queried);
    if (err != kDNSServiceErr_NoError)
        return DnssdMapError(err);
    status = DnssdPump(ref, deadline, &queried.done);
    DNSServiceRefDeallocate(ref);
    if (status != 0 && queried.count == 0)
        return status;
    if (queried.count == 0)
        return queried.error != kDNSServiceErr_NoError ? DnssdMapError(queried.error)
                                                       : kCFNetServicesErrorNotFound;
    return 0;
}

/*
 * DnssdPump() - waits on the reply socket and hands each reply to the library until *done or
 * the deadline. Returns 0, kCFNetServicesErrorTimeout or kCFNetServicesErrorUnknown.
 */
static SInt32 DnssdPump(DNSServiceRef ref, double deadline, const bool *done)
{
    int fd = DNSServiceRefSockFD(ref);

    if (fd < 0 || fd >= FD_SETSIZE)
        return kCFNetServicesErrorUnknown;
    while (!*done) {
        double remaining = deadline - MonotonicSeconds();
        if (remaining <= 0.0)
            return kCFNetServicesErrorTimeout;

        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval wait;
        wait.tv_sec = (time_t)remaining;
        wait.tv_usec = (suseconds_t)((remaining - (double)wait.tv_sec) * 1e6);
        int ready = select(fd + 1, &readable, NULL, NULL, &wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return kCFNetServicesErrorUnknown;
        if (ready == 0)
            continue; /* the loop head sees the deadline */
        if (DNSServiceProcessResult(ref) != kDNSServiceErr_NoError)
            return kCFNetServicesErrorUnknown;
    }
    return 0;
}

/*
 * DnssdResolveCallback() - keeps the first answer of the resolve step.
 */
static void DNSSD_API DnssdResolveCallback(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                           DNSServiceErrorType errorCode, const char *fullname,
                                           const char *hosttarget, uint16_t port, uint16_t txtLen,
                                           const unsigned char *txtRecord, void *context)
{
    (void)ref;
    (void)flags;
    (void)fullname;
    (void)txtLen;
    (void)txtRecord;
    ResolveReply *reply = (ResolveReply *)context;

    if (reply->done)
        return;
    reply->done = true;
    reply->error = errorCode;
    if (errorCode != kDNSServiceErr_NoError)
        return;
    if (hosttarget == NULL || strlen(hosttarget) >= sizeof reply->host) {
        reply->error = kDNSServiceErr_BadParam;
        return;
    }
    strcpy(reply->host, hosttarget);
    reply->interfaceIndex = interfaceIndex;
    reply->port = port;
}

/*
 * DnssdQueryCallback() - appends each A record of the answer as a sockaddr_in with the
 * service's port; the answer is complete when the library says no more is coming.
 */
static void DNSSD_API DnssdQueryCallback(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                         DNSServiceErrorType errorCode, const char *fullname, uint16_t rrtype,
                                         uint16_t rrclass, uint16_t rdlen, const void *rdata, uint32_t ttl,
                                         void *context)
{
    (void)ref;
    (void)interfaceIndex;
    (void)fullname;
    (void)rrclass;
    (void)ttl;
    QueryReply *reply = (QueryReply *)context;

    if (errorCode != kDNSServiceErr_NoError) {
        reply->error = errorCode;
        reply->done = true;
        return;
    }
    if ((flags & kDNSServiceFlagsAdd) && rrtype == kDNSServiceType_A && rdlen == 4 && rdata != NULL &&
        reply->count < kNetServiceMaxAddresses) {
        struct sockaddr_in address;
        memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_port = reply->port;
        memcpy(&address.sin_addr, rdata, 4);
        CFDataRef data = CFDataCreate(NULL, (const UInt8 *)&address, (CFIndex)sizeof address);
        if (data != NULL) {
            CFArrayAppendValue(reply->addresses, data);
            CFRelease(data);
            reply->count++;
        }
    }
    if (!(flags & kDNSServiceFlagsMoreComing) && reply->count > 0)
        reply->done = true;
}

/*
 * DnssdMapError() - the net-services code for a dns_sd error.
 */
static SInt32 DnssdMapError(DNSServiceErrorType error)
{
    switch (error) {
    case kDNSServiceErr_NoSuchName:
    case kDNSServiceErr_NoSuchRecord:
        return kCFNetServicesErrorNotFound;
    case kDNSServiceErr_BadParam:
        return kCFNetServicesErrorBadArgument;
    default:
        return kCFNetServicesErrorUnknown;
    }
}

/*
 * MonotonicSeconds() - a clock for deadlines that does not jump with the wall clock.
 */
static double MonotonicSeconds(void)
{
    struct timespec now;

    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}
