/*
 * SecInternal.h - what the security services' own source files share: the OpenSSL form of a
 * certificate. Not installed for other services.
 */
#ifndef PLATFORM_SECINTERNAL_H
#define PLATFORM_SECINTERNAL_H

#include <Security/SecCertificate.h>

#include <openssl/x509.h>

/* The certificate as OpenSSL's X509 (a new reference the caller frees with X509_free); NULL when
 * it cannot be decoded. */
X509 *SecCertificateCopyX509(SecCertificateRef certificate);
/* A new certificate object for x (DER-encoded copy); owned by the caller. */
SecCertificateRef SecCertificateCreateFromX509(X509 *x);

#endif /* PLATFORM_SECINTERNAL_H */
