/*
 * SecureTransport.h - the platform's TLS client sessions over a connection of the caller's.
 *
 * The caller owns the connection (usually a socket) and hands the session two functions that
 * read and write it. SSLHandshake runs the TLS handshake and then evaluates the peer's
 * certificate:
 *   - a leaf certificate that is itself one of the roots given to SSLSetTrustedRoots (a pinned
 *     certificate) is trusted without a name check; its validity period is enforced unless
 *     SSLSetAllowsExpiredCerts was set;
 *   - any other certificate must chain to the system's authorities or to one of those roots, be
 *     within its validity period (unless SSLSetAllowsExpiredCerts) and carry the peer domain name
 *     (a DNS name or IP address of the subject alternative names, or the subject's common name
 *     when it has no DNS names). The issuer's name never counts as the peer's.
 * A failed evaluation is reported as the handshake's result; the peer's certificates can still
 * be read with SSLCopyPeerCertificates, and no application data can pass.
 */
#ifndef PLATFORM_SECURETRANSPORT_H
#define PLATFORM_SECURETRANSPORT_H

#include <Security/SecBase.h>
#include <Security/SecCertificate.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct SSLContext *SSLContextRef;
typedef const void *SSLConnectionRef;

/* Read or write *dataLength bytes; set *dataLength to the count moved and return 0, or
 * errSSLWouldBlock, errSSLClosedGraceful, errSSLClosedAbort or another error. */
typedef OSStatus (*SSLReadFunc)(SSLConnectionRef connection, void *data, size_t *dataLength);
typedef OSStatus (*SSLWriteFunc)(SSLConnectionRef connection, const void *data, size_t *dataLength);

typedef enum {
    kSSLIdle = 0,
    kSSLHandshake = 1,
    kSSLConnected = 2,
    kSSLClosed = 3,
    kSSLAborted = 4
} SSLSessionState;

enum {
    errSSLProtocol = -9800,
    errSSLNegotiation = -9801,
    errSSLFatalAlert = -9802,
    errSSLWouldBlock = -9803,
    errSSLSessionNotFound = -9804,
    errSSLClosedGraceful = -9805,
    errSSLClosedAbort = -9806,
    errSSLXCertChainInvalid = -9807,
    errSSLBadCert = -9808,
    errSSLCrypto = -9809,
    errSSLInternal = -9810,
    errSSLModuleAttach = -9811,
    errSSLUnknownRootCert = -9812,
    errSSLNoRootCert = -9813,
    errSSLCertExpired = -9814,
    errSSLCertNotYetValid = -9815,
    errSSLClosedNoNotify = -9816,
    errSSLBufferOverflow = -9817,
    errSSLBadCipherSuite = -9818,
    errSSLHostNameMismatch = -9843
};

/* Longest peer ID kept for a session. */
#define kSSLMaxPeerIDLength 64

/* A new session (client only: isServer must be false); *contextPtr owned by the caller, freed
 * with SSLDisposeContext. */
PLATFORM_EXPORT OSStatus SSLNewContext(Boolean isServer, SSLContextRef *contextPtr);
PLATFORM_EXPORT OSStatus SSLDisposeContext(SSLContextRef context);
PLATFORM_EXPORT OSStatus SSLSetIOFuncs(SSLContextRef context, SSLReadFunc readFunc, SSLWriteFunc writeFunc);
PLATFORM_EXPORT OSStatus SSLSetConnection(SSLContextRef context, SSLConnectionRef connection);
PLATFORM_EXPORT OSStatus SSLGetConnection(SSLContextRef context, SSLConnectionRef *connection);
/* The name the peer's certificate must carry (host name or IP address text); also sent as the
 * server name when it is a host name. */
PLATFORM_EXPORT OSStatus SSLSetPeerDomainName(SSLContextRef context, const char *peerName, size_t peerNameLen);
/* An opaque key naming the peer; kept and handed back by SSLGetPeerID (sessions are not
 * resumed by the stand-in). */
PLATFORM_EXPORT OSStatus SSLSetPeerID(SSLContextRef context, const void *peerID, size_t peerIDLen);
PLATFORM_EXPORT OSStatus SSLGetPeerID(SSLContextRef context, const void **peerID, size_t *peerIDLen);
/* Certificates (SecCertificateRef) to trust for this session, see above. */
PLATFORM_EXPORT OSStatus SSLSetTrustedRoots(SSLContextRef context, CFArrayRef trustedRoots, Boolean replaceExisting);
PLATFORM_EXPORT OSStatus SSLSetAllowsExpiredCerts(SSLContextRef context, Boolean allowsExpired);
PLATFORM_EXPORT OSStatus SSLSetAllowsExpiredRoots(SSLContextRef context, Boolean allowsExpired);
PLATFORM_EXPORT OSStatus SSLGetSessionState(SSLContextRef context, SSLSessionState *state);

/* Runs the handshake and the certificate evaluation: 0 when the session is ready, else
 * errSSLWouldBlock (call again), errSSLUnknownRootCert / errSSLNoRootCert (no trusted chain),
 * errSSLCertExpired / errSSLCertNotYetValid, errSSLHostNameMismatch, errSSLXCertChainInvalid,
 * or a protocol or connection error. */
PLATFORM_EXPORT OSStatus SSLHandshake(SSLContextRef context);
PLATFORM_EXPORT OSStatus SSLWrite(SSLContextRef context, const void *data, size_t dataLength, size_t *processed);
/* Reads up to dataLength bytes; errSSLClosedGraceful at the peer's orderly end,
 * errSSLClosedNoNotify when the connection ended without it. */
PLATFORM_EXPORT OSStatus SSLRead(SSLContextRef context, void *data, size_t dataLength, size_t *processed);
PLATFORM_EXPORT OSStatus SSLClose(SSLContextRef context);

/* The peer's certificates, leaf first, as SecCertificateRef; *certs owned by the caller.
 * errSSLBadCert when the peer sent none (or no handshake took place). */
PLATFORM_EXPORT OSStatus SSLCopyPeerCertificates(SSLContextRef context, CFArrayRef *certs);
/* The same under its older name. */
PLATFORM_EXPORT OSStatus SSLGetPeerCertificates(SSLContextRef context, CFArrayRef *certs);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_SECURETRANSPORT_H */
