/*
 * CFNetServices.h - Bonjour service resolution of the platform's network framework.
 *
 * A service is named by its instance name, its type ("_pdl-datastream._tcp") and its domain
 * ("local"). Resolving it finds the host that offers it and that host's IPv4 addresses; the
 * resolution runs in place and waits at most the time-out given. The default resolver is the
 * dns_sd interface of the local mDNS daemon (resolve, then the host's A record). Tests install
 * a resolver of their own with PlatformNetServiceSetResolver.
 */
#ifndef PLATFORM_CFNETSERVICES_H
#define PLATFORM_CFNETSERVICES_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct __CFNetService *CFNetServiceRef;

/* An error of a stream or service call: the domain says how to read the code. */
typedef struct CFStreamError {
    CFIndex domain;
    SInt32 error;
} CFStreamError;

enum { kCFStreamErrorDomainNetServices = 10 };

/* Codes of the kCFStreamErrorDomainNetServices domain. */
enum {
    kCFNetServicesErrorUnknown = -72000,
    kCFNetServicesErrorNotFound = -72002,
    kCFNetServicesErrorInProgress = -72003,
    kCFNetServicesErrorBadArgument = -72004,
    kCFNetServicesErrorCancel = -72005,
    kCFNetServicesErrorInvalid = -72006,
    kCFNetServicesErrorTimeout = -72007
};

PLATFORM_EXPORT CFTypeID CFNetServiceGetTypeID(void);

/* A service record for name.type.domain (port is kept for registration and is 0 when
 * resolving). NULL when domain, serviceType or name is NULL. Owned by the caller (CFRelease). */
PLATFORM_EXPORT CFNetServiceRef CFNetServiceCreate(CFAllocatorRef alloc, CFStringRef domain,
                                                   CFStringRef serviceType, CFStringRef name,
                                                   SInt32 port);

/* Resolves the service, waiting at most timeout seconds (0 or less: kNetServiceLongestWait).
 * True when at least one address was found; false otherwise, with error (when given) set to
 * the net-services domain and kCFNetServicesErrorTimeout, ...NotFound, ...BadArgument or
 * ...Unknown. A new resolution replaces the addresses of an earlier one. */
PLATFORM_EXPORT Boolean CFNetServiceResolveWithTimeout(CFNetServiceRef theService, CFTimeInterval timeout,
                                                       CFStreamError *error);

/* The addresses found by the last successful resolution: an array of CFData, each holding a
 * struct sockaddr (AF_INET: a sockaddr_in with the service's port). Borrowed from the service;
 * NULL before a successful resolution. */
PLATFORM_EXPORT CFArrayRef CFNetServiceGetAddressing(CFNetServiceRef theService);

/* Stops a resolution in progress. Resolution runs in place, so by the time the caller can
 * cancel there is nothing running: the call only checks its argument. */
PLATFORM_EXPORT void CFNetServiceCancel(CFNetServiceRef theService);

/* The longest a resolution waits when it is given no time-out, in seconds. */
#define kNetServiceLongestWait 60.0

/*
 * The resolver seam. A resolver finds name.type.domain (UTF-8 texts) within timeout seconds
 * and appends every address it finds to addresses (CFData objects holding a struct sockaddr,
 * of whatever family). It returns 0 when it found the service, else a kCFNetServicesError
 * code. refCon is the value given when it was installed.
 */
typedef SInt32 (*PlatformNetServiceResolveProc)(const char *name, const char *type, const char *domain,
                                                CFTimeInterval timeout, CFMutableArrayRef addresses,
                                                void *refCon);

/* Installs the resolver used by every later resolution; NULL restores the dns_sd resolver. */
PLATFORM_EXPORT void PlatformNetServiceSetResolver(PlatformNetServiceResolveProc resolver, void *refCon);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFNETSERVICES_H */
