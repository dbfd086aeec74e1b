/*
 * SecCertificate.h - X.509 certificates of the platform's security services.
 *
 * A certificate object holds the DER bytes of one X.509 certificate. Two certificates are equal
 * when their DER bytes are.
 */
#ifndef PLATFORM_SECCERTIFICATE_H
#define PLATFORM_SECCERTIFICATE_H

#include <Security/SecBase.h>

PLATFORM_EXTERN_C_BEGIN

PLATFORM_EXPORT CFTypeID SecCertificateGetTypeID(void);

/* A certificate from DER bytes (PEM text is accepted too); NULL when they are not an X.509
 * certificate. Owned by the caller. */
PLATFORM_EXPORT SecCertificateRef SecCertificateCreateWithData(CFAllocatorRef allocator, CFDataRef data);
/* The same from a byte buffer. */
PLATFORM_EXPORT SecCertificateRef SecCertificateCreateWithBytes(const UInt8 *bytes, size_t length);
/* The DER bytes; owned by the caller. */
PLATFORM_EXPORT CFDataRef SecCertificateCopyData(SecCertificateRef certificate);
/* The DER bytes; borrowed from the certificate, valid while it lives. */
PLATFORM_EXPORT const UInt8 *SecCertificateGetBytePtr(SecCertificateRef certificate);
PLATFORM_EXPORT size_t SecCertificateGetLength(SecCertificateRef certificate);

/* The first common name of the subject; *commonName owned by the caller. errSecItemNotFound
 * when the subject has none, errSecParam for bad arguments. */
PLATFORM_EXPORT OSStatus SecCertificateCopyCommonName(SecCertificateRef certificate, CFStringRef *commonName);
/* The same for the issuer. */
PLATFORM_EXPORT OSStatus SecCertificateCopyIssuerCommonName(SecCertificateRef certificate, CFStringRef *commonName);
/* A short description: the subject's common name, or its whole name; owned by the caller. */
PLATFORM_EXPORT CFStringRef SecCertificateCopySubjectSummary(SecCertificateRef certificate);
/* The SHA-256 fingerprint of the DER bytes as upper-case hex pairs joined by ':'
 * ("3F:A0:..."), the form shown to a user; owned by the caller. */
PLATFORM_EXPORT CFStringRef SecCertificateCopySHA256Fingerprint(SecCertificateRef certificate);
/* The same as 64 lower-case hex digits in buffer (at least 65 bytes); false when it does not fit. */
PLATFORM_EXPORT Boolean SecCertificateGetSHA256Hex(SecCertificateRef certificate, char *buffer, size_t bufferSize);

/* The certificate library that certificate users attach before they read certificates: a
 * handle other than 0 on success. */
typedef UInt32 SecCertificateLibraryHandle;
PLATFORM_EXPORT SecCertificateLibraryHandle SecCertificateLibraryAttach(void);
PLATFORM_EXPORT void SecCertificateLibraryDetach(SecCertificateLibraryHandle handle);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_SECCERTIFICATE_H */
