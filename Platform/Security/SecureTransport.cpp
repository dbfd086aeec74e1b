/*
 * SecureTransport.cpp - TLS client sessions on OpenSSL libssl over the caller's I/O functions.
 *
 * OpenSSL runs the handshake without judging the certificate (SSL_VERIFY_NONE), so that the
 * peer's certificates are known even when they are not trusted; the session then evaluates them
 * itself (EvaluatePeer) before any application data may pass. A BIO of our own moves the bytes
 * through the caller's read and write functions.
 */
#include <Security/SecureTransport.h>

#include "SecInternal.h"

#include <arpa/inet.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <string>
#include <vector>

/* A call made in a state of the session that does not allow it. */
static const OSStatus kSSLBadStateErr = -909;

// Carries one TLS client session from setup to close. The setters fill it while it is idle; the
// first SSLHandshake builds the OpenSSL objects, and later calls resume the same handshake until
// it ends. EvaluatePeer then decides between connected and aborted, and SSLRead and SSLWrite work
// only when connected. Bytes travel from OpenSSL through the BIO functions to the caller's I/O
// functions, which leave their result in lastIOStatus; MapIOFailure combines it with OpenSSL's
// error into the status the caller gets. The BIO keeps a pointer to this object, so it must stay
// at its address while ssl exists.
struct SSLContext {
    SSLReadFunc readFunc = NULL;
    SSLWriteFunc writeFunc = NULL;
    SSLConnectionRef connection = NULL;
    // Used twice: as the server name sent in the handshake and as the name the certificate must
    // carry. Empty means none was set.
    std::string peerName;
    std::vector<UInt8> peerID;
    std::vector<SecCertificateRef> trustedRoots; /* retained */
    // Lifts the whole validity check in EvaluatePeer, so a certificate that is not valid yet
    // passes as well as an expired one.
    bool allowsExpiredCerts = false;
    bool allowsExpiredRoots = false;
    SSL_CTX *sslContext = NULL;
    // NULL until the first handshake; SSLHandshake tests it to tell a first call from a resumed
    // one.
    SSL *ssl = NULL;
    // Starts idle, goes to handshake, then to connected or aborted. SSLClose, or a closing alert
    // from the peer, makes it closed. Closed and aborted sessions cannot be started again.
    SSLSessionState state = kSSLIdle;
    // Set to 0 before each handshake, read or write, so that MapIOFailure does not take an earlier
    // call's result for the current one.
    OSStatus lastIOStatus = 0; /* result of the last read or write function call */
    // Filled before the certificates are judged, so it is there after a rejected handshake too.
    CFArrayRef peerCertificates = NULL; /* owned, after the handshake */
};

static BIO_METHOD *SessionBIOMethod();
static int BIORead(BIO *bio, char *data, int length);
static int BIOWrite(BIO *bio, const char *data, int length);
static long BIOCtrl(BIO *bio, int cmd, long num, void *ptr);
static int BIOCreate(BIO *bio);
static OSStatus StartSession(SSLContextRef context);
static OSStatus EvaluatePeer(SSLContextRef context);
static OSStatus MapVerifyErrors(const std::vector<int> &errors);
static OSStatus MapIOFailure(SSLContextRef context, int sslError);
static bool IsIPAddress(const std::string &name);
static int CollectVerifyError(int ok, X509_STORE_CTX *storeContext);
static void ClearRoots(SSLContextRef context);

/* A new client session; owned by the caller. */
OSStatus SSLNewContext(Boolean isServer, SSLContextRef *contextPtr)
{
    if (contextPtr == NULL)
        return paramErr;
    *contextPtr = NULL;
    if (isServer)
        return unimpErr;
    if (SecCertificateLibraryAttach() == 0)
        return errSSLModuleAttach;
    *contextPtr = new SSLContext;
    return 0;
}

/* Frees the session (not the caller's connection). */
OSStatus SSLDisposeContext(SSLContextRef context)
{
    if (context == NULL)
        return paramErr;
    // SSL_free also frees the BIO handed over in StartSession. That BIO points back at context, so
    // context itself is deleted last.
    if (context->ssl != NULL)
        SSL_free(context->ssl);
    if (context->sslContext != NULL)
        SSL_CTX_free(context->sslContext);
    if (context->peerCertificates != NULL)
        CFRelease(context->peerCertificates);
    ClearRoots(context);
    delete context;
    return 0;
}

// Both functions are required, and they can be set only before the first handshake, after which
// the BIO may call them at any time.
OSStatus SSLSetIOFuncs(SSLContextRef context, SSLReadFunc readFunc, SSLWriteFunc writeFunc)
{
    if (context == NULL || readFunc == NULL || writeFunc == NULL)
        return paramErr;
    if (context->state != kSSLIdle)
        return kSSLBadStateErr;
    context->readFunc = readFunc;
    context->writeFunc = writeFunc;
    return 0;
}

// The connection is passed through to the I/O functions untouched; the session neither opens nor
// closes it.
OSStatus SSLSetConnection(SSLContextRef context, SSLConnectionRef connection)
{
    if (context == NULL)
        return paramErr;
    if (context->state != kSSLIdle)
        return kSSLBadStateErr;
    context->connection = connection;
    return 0;
}

// Works in every state and hands back the pointer given to SSLSetConnection, or NULL when none was
// set.
OSStatus SSLGetConnection(SSLContextRef context, SSLConnectionRef *connection)
{
    if (context == NULL || connection == NULL)
        return paramErr;
    *connection = context->connection;
    return 0;
}

/* The name the certificate must carry; a name holding NUL is refused. */
OSStatus SSLSetPeerDomainName(SSLContextRef context, const char *peerName, size_t peerNameLen)
{
    if (context == NULL || (peerName == NULL && peerNameLen > 0))
        return paramErr;
    if (context->state != kSSLIdle)
        return kSSLBadStateErr;
    // Built with the explicit length, so a NUL inside the name is kept and found below. The
    // OpenSSL calls that take a C string would otherwise stop at it: "good\0rest" would be sent as
    // "good". A length that counts the terminating NUL is refused for the same reason.
    std::string name(peerName != NULL ? peerName : "", peerNameLen);
    if (name.find('\0') != std::string::npos)
        return paramErr;
    context->peerName = name;
    return 0;
}

// Copies the bytes, so the caller's buffer may go away after the call. Replacing the ID
// invalidates a pointer obtained from SSLGetPeerID.
OSStatus SSLSetPeerID(SSLContextRef context, const void *peerID, size_t peerIDLen)
{
    if (context == NULL || peerID == NULL || peerIDLen == 0 || peerIDLen > kSSLMaxPeerIDLength)
        return paramErr;
    context->peerID.assign((const UInt8 *)peerID, (const UInt8 *)peerID + peerIDLen);
    return 0;
}

/* The peer ID set before (borrowed), or NULL and 0. */
OSStatus SSLGetPeerID(SSLContextRef context, const void **peerID, size_t *peerIDLen)
{
    if (context == NULL || peerID == NULL || peerIDLen == NULL)
        return paramErr;
    *peerID = context->peerID.empty() ? NULL : context->peerID.data();
    *peerIDLen = context->peerID.size();
    return 0;
}

// Adds certificates that EvaluatePeer uses in two ways: as exact matches for the peer's own
// certificate, and as anchors a chain may end in. Without replaceExisting they join those already
// set.
OSStatus SSLSetTrustedRoots(SSLContextRef context, CFArrayRef trustedRoots, Boolean replaceExisting)
{
    if (context == NULL || trustedRoots == NULL)
        return paramErr;
    if (context->state != kSSLIdle)
        return kSSLBadStateErr;
    if (replaceExisting)
        ClearRoots(context);
    for (CFIndex i = 0; i < CFArrayGetCount(trustedRoots); i++) {
        auto cert = (SecCertificateRef)CFArrayGetValueAtIndex(trustedRoots, i);
        if (SecCertificateGetBytePtr(cert) == NULL)
            return paramErr;
        // The session keeps its own reference to each root until ClearRoots, so the caller may
        // release the array at once.
        context->trustedRoots.push_back((SecCertificateRef)CFRetain(cert));
    }
    return 0;
}

// Has no state check because only EvaluatePeer reads the flag: a change counts up to the end of
// the handshake and has no effect after it.
OSStatus SSLSetAllowsExpiredCerts(SSLContextRef context, Boolean allowsExpired)
{
    if (context == NULL)
        return paramErr;
    context->allowsExpiredCerts = allowsExpired;
    return 0;
}

OSStatus SSLSetAllowsExpiredRoots(SSLContextRef context, Boolean allowsExpired)
{
    if (context == NULL)
        return paramErr;
    context->allowsExpiredRoots = allowsExpired;
    return 0;
}

OSStatus SSLGetSessionState(SSLContextRef context, SSLSessionState *state)
{
    if (context == NULL || state == NULL)
        return paramErr;
    *state = context->state;
    return 0;
}

/* Runs the handshake, then judges the peer's certificate. */
OSStatus SSLHandshake(SSLContextRef context)
{
    if (context == NULL)
        return paramErr;
    // Calling again on a connected session is harmless and does not repeat the evaluation.
    if (context->state == kSSLConnected)
        return 0;
    if (context->state == kSSLClosed || context->state == kSSLAborted)
        return errSSLClosedAbort;
    if (context->readFunc == NULL || context->writeFunc == NULL)
        return paramErr;
    // After errSSLWouldBlock the caller calls again; ssl exists by then, so the handshake goes on
    // where it stopped.
    if (context->ssl == NULL) {
        OSStatus status = StartSession(context);
        if (status != 0)
            return status;
    }
    // Set before SSL_connect for two reasons: the setters now refuse changes, and MapIOFailure
    // reports an unexplained failure as errSSLNegotiation.
    context->state = kSSLHandshake;
    context->lastIOStatus = 0;
    // SSL_get_error also looks at the thread's error queue, so an entry left by an earlier OpenSSL
    // call could turn a plain retry into an error.
    ERR_clear_error();
    int rc = SSL_connect(context->ssl);
    if (rc != 1) {
        OSStatus status = MapIOFailure(context, SSL_get_error(context->ssl, rc));
        // A call that would block leaves the state at handshake so it can be resumed; any other
        // failure is final.
        if (status != errSSLWouldBlock)
            context->state = kSSLAborted;
        return status;
    }
    OSStatus status = EvaluatePeer(context);
    // SSL_connect alone proves nothing about trust, as it ran without verification. Only a result
    // of 0 from EvaluatePeer opens the session for data.
    context->state = status == 0 ? kSSLConnected : kSSLAborted;
    return status;
}

/* Writes all bytes (or reports how many went out before a failure). */
OSStatus SSLWrite(SSLContextRef context, const void *data, size_t dataLength, size_t *processed)
{
    if (processed != NULL)
        *processed = 0;
    if (context == NULL || processed == NULL || (data == NULL && dataLength > 0))
        return paramErr;
    // A session that has not finished its handshake gets errSSLClosedAbort, the same as an aborted
    // one.
    if (context->state != kSSLConnected)
        return context->state == kSSLClosed ? errSSLClosedGraceful : errSSLClosedAbort;
    const char *bytes = (const char *)data;
    while (*processed < dataLength) {
        size_t written = 0;
        context->lastIOStatus = 0;
        ERR_clear_error();
        // After errSSLWouldBlock the caller has to offer the same remaining bytes from the same
        // buffer again: OpenSSL has already begun a record and by default rejects a retry with a
        // moved or shortened buffer.
        if (SSL_write_ex(context->ssl, bytes + *processed, dataLength - *processed, &written) != 1) {
            // The _ex functions return 0 on every failure, so 0 is the return code to pass on.
            int sslError = SSL_get_error(context->ssl, 0);
            OSStatus status = MapIOFailure(context, sslError);
            if (status != errSSLWouldBlock)
                context->state = kSSLAborted;
            return status;
        }
        *processed += written;
    }
    return 0;
}

/* Reads up to dataLength bytes; errSSLClosedGraceful at the orderly end. */
OSStatus SSLRead(SSLContextRef context, void *data, size_t dataLength, size_t *processed)
{
    if (processed != NULL)
        *processed = 0;
    if (context == NULL || processed == NULL || (data == NULL && dataLength > 0))
        return paramErr;
    if (context->state != kSSLConnected)
        return context->state == kSSLClosed ? errSSLClosedGraceful : errSSLClosedAbort;
    // A read of 0 bytes succeeds without touching the connection.
    if (dataLength == 0)
        return 0;
    context->lastIOStatus = 0;
    ERR_clear_error();
    if (SSL_read_ex(context->ssl, data, dataLength, processed) == 1)
        return 0;
    int sslError = SSL_get_error(context->ssl, 0);
    // The peer's closing alert arrived, so the data is complete. A connection that ends without
    // the alert goes through MapIOFailure and becomes errSSLClosedNoNotify.
    if (sslError == SSL_ERROR_ZERO_RETURN) {
        context->state = kSSLClosed;
        return errSSLClosedGraceful;
    }
    OSStatus status = MapIOFailure(context, sslError);
    if (status != errSSLWouldBlock)
        context->state = kSSLAborted;
    return status;
}

/* Sends the closing alert once; the session can no longer carry data. */
OSStatus SSLClose(SSLContextRef context)
{
    if (context == NULL)
        return paramErr;
    // SSL_shutdown must not follow a failed handshake or a fatal error, so the alert is tried only
    // on a connected session. It is called once and the peer's answer is not awaited.
    if (context->ssl != NULL && context->state == kSSLConnected) {
        ERR_clear_error();
        SSL_shutdown(context->ssl);
    }
    context->state = kSSLClosed;
    return 0;
}

/* The peer's certificates, leaf first; *certs owned by the caller. */
OSStatus SSLCopyPeerCertificates(SSLContextRef context, CFArrayRef *certs)
{
    if (context == NULL || certs == NULL)
        return paramErr;
    *certs = NULL;
    // Empty before the handshake has reached EvaluatePeer. After a rejected certificate the list
    // is still available, so a caller can show what the peer presented.
    if (context->peerCertificates == NULL || CFArrayGetCount(context->peerCertificates) == 0)
        return errSSLBadCert;
    *certs = (CFArrayRef)CFRetain(context->peerCertificates);
    return 0;
}

OSStatus SSLGetPeerCertificates(SSLContextRef context, CFArrayRef *certs)
{
    // In spite of the name, the array is retained here too and the caller must release it.
    return SSLCopyPeerCertificates(context, certs);
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Makes the OpenSSL objects of a session on its first handshake. */
static OSStatus StartSession(SSLContextRef context)
{
    context->sslContext = SSL_CTX_new(TLS_client_method());
    if (context->sslContext == NULL)
        return errSSLInternal;
    // With verification on, OpenSSL would break off the handshake at an untrusted certificate, and
    // EvaluatePeer would never see it.
    SSL_CTX_set_verify(context->sslContext, SSL_VERIFY_NONE, NULL);
    // The SSL_CTX belongs to this one session, so sessions cached in it could not be reused.
    SSL_CTX_set_session_cache_mode(context->sslContext, SSL_SESS_CACHE_OFF);
    context->ssl = SSL_new(context->sslContext);
    BIO *bio = BIO_new(SessionBIOMethod());
    if (context->ssl == NULL || bio == NULL) {
        BIO_free(bio);
        return errSSLInternal;
    }
    BIO_set_data(bio, context);
    // BIOCreate leaves the BIO uninitialized, and OpenSSL refuses to read or write through it
    // until this is set. It follows BIO_set_data so that the BIO functions find their context.
    BIO_set_init(bio, 1);
    // The same BIO serves both directions. SSL_set_bio takes over the one reference, so the BIO is
    // not freed separately from here on.
    SSL_set_bio(context->ssl, bio, bio);
    // The server name extension is defined for host names only, not for IP literals.
    if (!context->peerName.empty() && !IsIPAddress(context->peerName))
        SSL_set_tlsext_host_name(context->ssl, context->peerName.c_str());
    return 0;
}

/* Judges the peer's certificates (see SecureTransport.h); 0 when they are trusted. */
static OSStatus EvaluatePeer(SSLContextRef context)
{
    // Both the leaf and the chain are borrowed from ssl and must not be freed here.
    X509 *leaf = SSL_get0_peer_certificate(context->ssl);
    STACK_OF(X509) *chain = SSL_get_peer_cert_chain(context->ssl);
    if (leaf == NULL)
        return errSSLXCertChainInvalid;

    CFMutableArrayRef certs = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (certs != NULL) {
        // The leaf goes in first because the test for a pinned certificate below takes entry 0.
        SecCertificateRef leafCert = SecCertificateCreateFromX509(leaf);
        if (leafCert != NULL) {
            CFArrayAppendValue(certs, leafCert);
            CFRelease(leafCert);
        }
        for (int i = 0; chain != NULL && i < sk_X509_num(chain); i++) {
            X509 *x = sk_X509_value(chain, i);
            // On the client side OpenSSL's chain includes the leaf, which is already in the list;
            // a repeated copy of it is skipped as well.
            if (X509_cmp(x, leaf) == 0)
                continue;
            SecCertificateRef cert = SecCertificateCreateFromX509(x);
            if (cert != NULL) {
                CFArrayAppendValue(certs, cert);
                CFRelease(cert);
            }
        }
    }
    if (context->peerCertificates != NULL)
        CFRelease(context->peerCertificates);
    context->peerCertificates = certs;

    /* A pinned certificate: exactly one of the trusted roots. */
    SecCertificateRef leafCert = certs != NULL && CFArrayGetCount(certs) > 0
                                     ? (SecCertificateRef)CFArrayGetValueAtIndex(certs, 0)
                                     : NULL;
    // An exact match settles the matter before any chain is built, which is how a self-signed
    // certificate can be accepted. Only its validity period is still looked at.
    for (SecCertificateRef root : context->trustedRoots) {
        if (leafCert == NULL || !CFEqual(root, leafCert))
            continue;
        if (context->allowsExpiredCerts)
            return 0;
        // X509_cmp_current_time returns 0 when it cannot read the time. The comparisons here and
        // for the end date both include 0, so an unreadable date counts as a failure.
        if (X509_cmp_current_time(X509_get0_notBefore(leaf)) >= 0)
            return errSSLCertNotYetValid;
        if (X509_cmp_current_time(X509_get0_notAfter(leaf)) <= 0)
            return errSSLCertExpired;
        return 0;
    }

    /* Any other certificate: a full verification with the peer's name. */
    X509_STORE *store = X509_STORE_new();
    X509_STORE_CTX *storeContext = X509_STORE_CTX_new();
    std::vector<int> errors;
    OSStatus status = errSSLInternal;
    if (store != NULL && storeContext != NULL) {
        // Adds the platform's default OpenSSL trust locations; the session's own roots join them
        // in the loop below.
        X509_STORE_set_default_paths(store);
        for (SecCertificateRef root : context->trustedRoots) {
            X509 *x = SecCertificateCopyX509(root);
            if (x != NULL) {
                // The store takes its own reference, so x is released right after.
                X509_STORE_add_cert(store, x);
                X509_free(x);
            }
        }
        if (X509_STORE_CTX_init(storeContext, store, leaf, chain) == 1) {
            X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(storeContext);
            // Partial wildcards such as "prn*.example" no longer match; a "*" that fills the whole
            // label still does.
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            // A host name and an address are compared with different fields of the certificate, so
            // each needs its own call.
            if (IsIPAddress(context->peerName))
                X509_VERIFY_PARAM_set1_ip_asc(param, context->peerName.c_str());
            else
                X509_VERIFY_PARAM_set1_host(param, context->peerName.c_str(), context->peerName.size());
            if (context->allowsExpiredCerts)
                X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_NO_CHECK_TIME);
            // Hands the vector to CollectVerifyError, which reads the same slot 0. It lives on
            // this stack frame, which is enough because the callback runs only inside
            // X509_verify_cert.
            X509_STORE_CTX_set_ex_data(storeContext, 0, &errors);
            X509_STORE_CTX_set_verify_cb(storeContext, CollectVerifyError);
            int ok = X509_verify_cert(storeContext);
            // The callback lets every error pass, so X509_verify_cert can return 1 for a bad
            // certificate. The empty error list is what makes the result good.
            if (ok == 1 && errors.empty())
                status = 0;
            else if (errors.empty())
                status = MapVerifyErrors({X509_STORE_CTX_get_error(storeContext)});
            else
                status = MapVerifyErrors(errors);
        }
    }
    // With an empty name OpenSSL skips the name check, and a valid chain for any host would pass;
    // here that becomes a mismatch.
    if (context->peerName.empty() && status == 0)
        status = errSSLHostNameMismatch; /* nothing to check the certificate against */
    X509_STORE_CTX_free(storeContext);
    X509_STORE_free(store);
    return status;
}

/* Records every verification error and lets the verification go on, so that all are known. */
static int CollectVerifyError(int ok, X509_STORE_CTX *storeContext)
{
    if (!ok) {
        auto *errors = (std::vector<int> *)X509_STORE_CTX_get_ex_data(storeContext, 0);
        if (errors != NULL)
            errors->push_back(X509_STORE_CTX_get_error(storeContext));
    }
    // Returning 1 tells OpenSSL to carry on as if the check had passed; the verdict rests on the
    // recorded list.
    return 1;
}

/* The session's result for the verification errors: an untrusted chain first, then the
 * validity period, then the name, then anything else. */
static OSStatus MapVerifyErrors(const std::vector<int> &errors)
{
    OSStatus chain = 0, time = 0, name = 0, other = 0;
    // Errors are sorted into groups first and ranked afterwards, so their order does not decide. A
    // name mismatch followed by a self-signed leaf gives errSSLUnknownRootCert. Within the chain
    // and time groups the first error counts.
    for (int e : errors) {
        switch (e) {
        case X509_V_OK:
            break;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_REJECTED:
            if (chain == 0)
                chain = errSSLUnknownRootCert;
            break;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            if (chain == 0)
                chain = errSSLNoRootCert;
            break;
        case X509_V_ERR_CERT_NOT_YET_VALID:
            if (time == 0)
                time = errSSLCertNotYetValid;
            break;
        case X509_V_ERR_CERT_HAS_EXPIRED:
            if (time == 0)
                time = errSSLCertExpired;
            break;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            name = errSSLHostNameMismatch;
            break;
        default:
            other = errSSLXCertChainInvalid;
            break;
        }
    }
    if (chain != 0)
        return chain;
    if (time != 0)
        return time;
    if (name != 0)
        return name;
    // Never 0: an empty list or one holding only X509_V_OK still reports an invalid chain.
    return other != 0 ? other : errSSLXCertChainInvalid;
}

/* The session's result for an OpenSSL failure during a handshake, read or write. */
static OSStatus MapIOFailure(SSLContextRef context, int sslError)
{
    switch (sslError) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        // The BIO functions set a retry flag when the caller's function would block, and OpenSSL
        // turns that into one of these two codes.
        if (context->lastIOStatus == errSSLWouldBlock)
            return errSSLWouldBlock;
        return context->lastIOStatus != 0 ? context->lastIOStatus : errSSLProtocol;
    case SSL_ERROR_ZERO_RETURN:
        return errSSLClosedGraceful;
    case SSL_ERROR_SYSCALL:
    case SSL_ERROR_SSL:
        // The transport ended without the peer's closing alert, so the data may be cut short; this
        // must not look like an orderly end.
        if (context->lastIOStatus == errSSLClosedGraceful)
            return errSSLClosedNoNotify;
        if (context->lastIOStatus != 0)
            return context->lastIOStatus;
        // The I/O function reported no error, so the fault lies in the TLS exchange itself; the
        // state tells whether it was the handshake or later data.
        return context->state == kSSLHandshake ? errSSLNegotiation : errSSLProtocol;
    default:
        return errSSLInternal;
    }
}

// inet_pton serves only as a syntax test and its output is dropped; 16 bytes hold the larger, IPv6
// form. An empty name is no address.
static bool IsIPAddress(const std::string &name)
{
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

// Gives back the references taken in SSLSetTrustedRoots; clearing the vector keeps them from being
// released twice.
static void ClearRoots(SSLContextRef context)
{
    for (SecCertificateRef root : context->trustedRoots)
        CFRelease(root);
    context->trustedRoots.clear();
}

/* ---- the BIO over the caller's functions -------------------------------------------------- */

static BIO_METHOD *SessionBIOMethod()
{
    // Built once, on first use, and shared by all sessions; C++ makes this initialization safe
    // between threads. It holds only functions, while each session's data hangs on its own BIO.
    static BIO_METHOD *method = [] {
        // The source/sink bit marks an endpoint of a BIO chain, not a filter that passes data on
        // to another BIO.
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "SecureTransport connection");
        if (m != NULL) {
            BIO_meth_set_read(m, BIORead);
            BIO_meth_set_write(m, BIOWrite);
            BIO_meth_set_ctrl(m, BIOCtrl);
            BIO_meth_set_create(m, BIOCreate);
        }
        return m;
    }();
    return method;
}

// Leaves a new BIO unusable until StartSession has attached its session.
static int BIOCreate(BIO *bio)
{
    BIO_set_init(bio, 0);
    return 1;
}

// Fetches encrypted bytes for OpenSSL through the caller's read function. A positive result is a
// byte count, 0 the end of the stream, and -1 either a retry, when the flag is set, or a failure.
static int BIORead(BIO *bio, char *data, int length)
{
    auto *context = (SSLContextRef)BIO_get_data(bio);
    // A retry flag left over from the previous call would make a real failure look like a wait.
    BIO_clear_retry_flags(bio);
    if (context == NULL || length <= 0)
        return 0;
    // n goes in as the room in data and must come back as the number of bytes delivered.
    size_t n = (size_t)length;
    OSStatus status = context->readFunc(context->connection, data, &n);
    context->lastIOStatus = status;
    // Delivered bytes count before the status. If 100 are asked for and 40 arrive with
    // errSSLWouldBlock, 40 is returned; should OpenSSL need more, it calls again and meets the
    // block then.
    if (n > 0)
        return (int)n;
    if (status == errSSLWouldBlock) {
        BIO_set_retry_read(bio);
        return -1;
    }
    if (status == errSSLClosedGraceful)
        return 0;
    // No retry flag is set, so OpenSSL treats this as a failure and MapIOFailure finds the cause
    // in lastIOStatus. Status 0 with no bytes also ends here.
    return -1;
}

// The counterpart of BIORead for outgoing bytes. A short count is fine, as OpenSSL offers the rest
// again.
static int BIOWrite(BIO *bio, const char *data, int length)
{
    auto *context = (SSLContextRef)BIO_get_data(bio);
    BIO_clear_retry_flags(bio);
    if (context == NULL || length <= 0)
        return 0;
    size_t n = (size_t)length;
    OSStatus status = context->writeFunc(context->connection, data, &n);
    context->lastIOStatus = status;
    if (n > 0)
        return (int)n;
    if (status == errSSLWouldBlock) {
        BIO_set_retry_write(bio);
        return -1;
    }
    // Unlike in BIORead, a closed connection has no return value of its own here; lastIOStatus
    // keeps the difference.
    return -1;
}

// OpenSSL flushes during the handshake and takes a result of 0 as failure, so flush must report
// success. BIOWrite buffers nothing, so there is nothing to do. Every other command gets 0,
// meaning unsupported.
static long BIOCtrl(BIO *bio, int cmd, long num, void *ptr)
{
    (void)bio;
    (void)num;
    (void)ptr;
    return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}
