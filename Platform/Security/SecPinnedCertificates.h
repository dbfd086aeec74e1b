/*
 * SecPinnedCertificates.h - the user's store of pinned printer certificates.
 *
 * A printer that presents a certificate no authority vouches for (typically its own
 * self-signed one) can be trusted by pinning: the user confirms the certificate (its SHA-256
 * fingerprint) once, and from then on that exact certificate is trusted for that printer only.
 * The store is the stand-in's own and per user, never the system's trust store:
 *
 *     $HOME/Library/Keychains/PrinterCertificates/<peer>/<sha-256 hex>.der   the certificate
 *     $HOME/Library/Keychains/PrinterCertificates/<peer>/<sha-256 hex>.trust the setting, a word
 *
 * <peer> is the printer's name as the connection uses it (host name or address). Folders are
 * private to the user (0700), files 0600, written through a temporary file and a rename.
 * A pin carries the user's trust setting: proceed (the default), confirm or deny.
 */
#ifndef PLATFORM_SECPINNEDCERTIFICATES_H
#define PLATFORM_SECPINNEDCERTIFICATES_H

#include <Security/SecCertificate.h>

PLATFORM_EXTERN_C_BEGIN

/* Longest peer name the store keeps. */
#define kSecPinnedPeerNameMax 255

/* True when peerName can name a printer in the store: 1 to kSecPinnedPeerNameMax bytes, no
 * '/', no NUL, no control character, not "." or "..", not starting with '.' or '-'. */
PLATFORM_EXPORT Boolean SecPinnedCertificateIsValidPeerName(const char *peerName);

/* Pins certificate for peerName with the trust setting (kSecTrustResultProceed, ...Confirm or
 * ...Deny); an existing pin of the same certificate gets the new setting. errSecParam for a bad
 * peer name or setting, errSecIO when the store cannot be written. */
PLATFORM_EXPORT OSStatus SecPinnedCertificateAdd(SecCertificateRef certificate, const char *peerName,
                                                 SecTrustUserSetting setting);
/* Pins the certificate in a file (DER or PEM) with the setting proceed. peerName NULL takes the
 * file's last path component (without a ".der", ".cer", ".crt" or ".pem" extension) as the
 * printer's name, the form in which the web-service client saves a printer's certificate. The
 * file is opened without following a symbolic link. errSecDecode when it holds no certificate. */
PLATFORM_EXPORT OSStatus SecPinnedCertificateAddFromFile(const char *path, const char *peerName);
/* True when certificate is pinned for peerName. */
PLATFORM_EXPORT Boolean SecPinnedCertificateIsPinned(SecCertificateRef certificate, const char *peerName);
/* The trust setting of the pin; errSecItemNotFound when certificate is not pinned for peerName. */
PLATFORM_EXPORT OSStatus SecPinnedCertificateCopyUserTrust(SecCertificateRef certificate, const char *peerName,
                                                           SecTrustUserSetting *setting);
/* Every certificate pinned for peerName (possibly none); owned by the caller, NULL for a bad name. */
PLATFORM_EXPORT CFArrayRef SecPinnedCertificateCopyAll(const char *peerName);
/* Removes a pin; errSecItemNotFound when there was none. */
PLATFORM_EXPORT OSStatus SecPinnedCertificateRemove(SecCertificateRef certificate, const char *peerName);
/* The store's folder ("$HOME/Library/Keychains/PrinterCertificates") into buffer; false when HOME
 * is unset or it does not fit. */
PLATFORM_EXPORT Boolean SecPinnedCertificateGetStorePath(char *buffer, size_t bufferSize);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_SECPINNEDCERTIFICATES_H */
