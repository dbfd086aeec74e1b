/*
 * SecCertificate.cpp - certificate objects on OpenSSL: DER bytes, names and fingerprints.
 */
#include <Security/SecCertificate.h>
#include <CoreFoundation/CFRuntime.h>

#include "SecInternal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

#include <cstring>
#include <string>

// Wraps an X.509 certificate as a Core Foundation object that holds nothing but a private copy of
// its DER bytes. Input in DER or PEM is parsed by OpenSSL, encoded again by
// SecCertificateCreateFromX509 and stored by NewCertificate. Data, fingerprints, equality and hash
// work straight from the stored bytes, while the name functions parse them into a temporary X509
// through SecCertificateCopyX509. The public readers go through IsCertificate, which compares the
// object's type ID with the one registered on first use.
struct __SecCertificate {
    PlatformCFHeader header;
    UInt8 *der; /* malloc'd */
    size_t length;
};

static void CertificateFinalize(CFTypeRef cf);
static Boolean CertificateEqual(CFTypeRef a, CFTypeRef b);
static CFHashCode CertificateHash(CFTypeRef cf);
static const PlatformCFClass kCertificateClass = {"SecCertificate", CertificateFinalize, CertificateEqual,
                                                  CertificateHash, NULL};

static CFTypeID CertificateTypeID();
static SecCertificateRef NewCertificate(const UInt8 *der, size_t length);
static OSStatus CopyNameEntry(X509_NAME *name, CFStringRef *commonName);
static bool IsCertificate(CFTypeRef cf);

CFTypeID SecCertificateGetTypeID(void)
{
    return CertificateTypeID();
}

/* A certificate from DER or PEM data; owned by the caller, NULL when it is not one. */
SecCertificateRef SecCertificateCreateWithData(CFAllocatorRef allocator, CFDataRef data)
{
    (void)allocator;
    if (data == NULL)
        return NULL;
    return SecCertificateCreateWithBytes(CFDataGetBytePtr(data), (size_t)CFDataGetLength(data));
}

/* The same from bytes; owned by the caller. */
SecCertificateRef SecCertificateCreateWithBytes(const UInt8 *bytes, size_t length)
{
    // The upper bound keeps the casts below exact: BIO_new_mem_buf takes an int and reads a
    // negative length as "use strlen".
    if (bytes == NULL || length == 0 || length > (size_t)INT32_MAX)
        return NULL;
    X509 *x = NULL;
    const unsigned char *p = bytes;
    x = d2i_X509(NULL, &p, (long)length);
    // d2i_X509 moves p past what it parsed, so p short of the end means extra bytes after the
    // certificate. That counts as not DER: the parsed object is dropped and the whole input is
    // tried as PEM.
    if (x == NULL || p != bytes + length) {
        X509_free(x);
        x = NULL;
        BIO *bio = BIO_new_mem_buf(bytes, (int)length);
        if (bio != NULL) {
            x = PEM_read_bio_X509(bio, NULL, NULL, NULL);
            BIO_free(bio);
        }
    }
    if (x == NULL)
        return NULL;
    // PEM and DER input of one certificate both end up as DER here, so the two objects compare
    // equal and share a fingerprint.
    SecCertificateRef cert = SecCertificateCreateFromX509(x);
    X509_free(x);
    return cert;
}

/* The DER bytes as new data; owned by the caller. */
CFDataRef SecCertificateCopyData(SecCertificateRef certificate)
{
    if (!IsCertificate(certificate))
        return NULL;
    return CFDataCreate(NULL, certificate->der, (CFIndex)certificate->length);
}

// The pointer is borrowed and ends with the certificate; NULL for anything else.
const UInt8 *SecCertificateGetBytePtr(SecCertificateRef certificate)
{
    return IsCertificate(certificate) ? certificate->der : NULL;
}

size_t SecCertificateGetLength(SecCertificateRef certificate)
{
    return IsCertificate(certificate) ? certificate->length : 0;
}

/* The subject's first common name; *commonName owned by the caller. */
OSStatus SecCertificateCopyCommonName(SecCertificateRef certificate, CFStringRef *commonName)
{
    if (commonName == NULL)
        return errSecParam;
    *commonName = NULL;
    X509 *x = SecCertificateCopyX509(certificate);
    // A wrong reference and bytes that no longer parse both give errSecParam; a missing common
    // name is reported by CopyNameEntry.
    if (x == NULL)
        return errSecParam;
    // The subject name belongs to x, so it must be read before x is freed.
    OSStatus status = CopyNameEntry(X509_get_subject_name(x), commonName);
    X509_free(x);
    return status;
}

/* The issuer's first common name; *commonName owned by the caller. */
OSStatus SecCertificateCopyIssuerCommonName(SecCertificateRef certificate, CFStringRef *commonName)
{
    if (commonName == NULL)
        return errSecParam;
    *commonName = NULL;
    X509 *x = SecCertificateCopyX509(certificate);
    if (x == NULL)
        return errSecParam;
    OSStatus status = CopyNameEntry(X509_get_issuer_name(x), commonName);
    X509_free(x);
    return status;
}

/* The subject's common name or its whole name in one line; owned by the caller. */
CFStringRef SecCertificateCopySubjectSummary(SecCertificateRef certificate)
{
    CFStringRef cn = NULL;
    // Any failure, not just a missing common name, leads on to the one-line form.
    if (SecCertificateCopyCommonName(certificate, &cn) == 0)
        return cn;
    X509 *x = SecCertificateCopyX509(certificate);
    if (x == NULL)
        return NULL;
    char line[512];
    // Cuts a long name to 511 characters and always terminates it.
    X509_NAME_oneline(X509_get_subject_name(x), line, sizeof line);
    X509_free(x);
    return CFStringCreateWithCString(NULL, line, kCFStringEncodingUTF8);
}

/* "AB:CD:..." of the SHA-256 digest; owned by the caller. */
CFStringRef SecCertificateCopySHA256Fingerprint(SecCertificateRef certificate)
{
    if (!IsCertificate(certificate))
        return NULL;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(certificate->der, certificate->length, digest);
    std::string text;
    static const char hex[] = "0123456789ABCDEF";
    // 32 bytes become 64 digits and 31 colons, 95 characters; a byte 0xAB gives 10 and 11, written
    // "AB".
    for (size_t i = 0; i < sizeof digest; i++) {
        if (i > 0)
            text += ':';
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingASCII);
}

/* 64 lower-case hex digits of the SHA-256 digest into buffer. */
Boolean SecCertificateGetSHA256Hex(SecCertificateRef certificate, char *buffer, size_t bufferSize)
{
    // Needs at least 65 bytes, 64 digits and the terminator; on false the buffer is left
    // untouched.
    if (!IsCertificate(certificate) || buffer == NULL || bufferSize < 2 * SHA256_DIGEST_LENGTH + 1)
        return false;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(certificate->der, certificate->length, digest);
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof digest; i++) {
        buffer[2 * i] = hex[digest[i] >> 4];
        buffer[2 * i + 1] = hex[digest[i] & 15];
    }
    buffer[2 * SHA256_DIGEST_LENGTH] = 0;
    return true;
}

/* Initialises OpenSSL once; the handle is 1 on success, 0 on failure. */
SecCertificateLibraryHandle SecCertificateLibraryAttach(void)
{
    // The static is set on the first call only, so a failure is remembered too and not tried
    // again.
    static const bool ready = OPENSSL_init_ssl(0, NULL) == 1;
    return ready ? 1 : 0;
}

// Does nothing, as the initialisation is shared by the whole process.
void SecCertificateLibraryDetach(SecCertificateLibraryHandle handle)
{
    (void)handle;
}

/* ---- shared with the security services ---------------------------------------------------- */

X509 *SecCertificateCopyX509(SecCertificateRef certificate)
{
    if (!IsCertificate(certificate))
        return NULL;
    // d2i_X509 advances the pointer it is given, so it gets a copy and der stays put. The caller
    // frees the result with X509_free.
    const unsigned char *p = certificate->der;
    return d2i_X509(NULL, &p, (long)certificate->length);
}

// Takes no ownership of x; the caller still frees it.
SecCertificateRef SecCertificateCreateFromX509(X509 *x)
{
    if (x == NULL)
        return NULL;
    unsigned char *der = NULL;
    // With der NULL, OpenSSL allocates the buffer itself, so it goes back through OPENSSL_free,
    // and NewCertificate makes its own malloc'd copy.
    int length = i2d_X509(x, &der);
    if (length <= 0)
        return NULL;
    SecCertificateRef cert = NewCertificate(der, (size_t)length);
    OPENSSL_free(der);
    return cert;
}

/* ---- helpers ------------------------------------------------------------------------------ */

static CFTypeID CertificateTypeID()
{
    static CFTypeID typeID = PlatformCFRegisterClass(&kCertificateClass);
    return typeID;
}

// NULL is tested first because CFGetTypeID needs a real object.
static bool IsCertificate(CFTypeRef cf)
{
    return cf != NULL && CFGetTypeID(cf) == CertificateTypeID();
}

// length must be above 0, which SecCertificateCreateFromX509 checks before calling.
static SecCertificateRef NewCertificate(const UInt8 *der, size_t length)
{
    auto *cert = (SecCertificateRef)PlatformCFCreateInstance(CertificateTypeID(), sizeof(__SecCertificate));
    if (cert == NULL)
        return NULL;
    cert->der = (UInt8 *)malloc(length);
    if (cert->der == NULL) {
        CFRelease(cert);
        return NULL;
    }
    memcpy(cert->der, der, length);
    cert->length = length;
    return cert;
}

/* The first common name of name as a new string. */
static OSStatus CopyNameEntry(X509_NAME *name, CFStringRef *commonName)
{
    // Starting at -1 searches from the first entry; a negative index means there is no common
    // name.
    int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return errSecItemNotFound;
    ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = NULL;
    // Converts whichever string type the entry uses; the explicit length below keeps the text from
    // ending at an embedded zero byte.
    int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return errSecDecode;
    *commonName = CFStringCreateWithBytes(NULL, utf8, length, kCFStringEncodingUTF8, false);
    OPENSSL_free(utf8);
    return *commonName != NULL ? 0 : errSecDecode;
}

static void CertificateFinalize(CFTypeRef cf)
{
    free(((SecCertificateRef)cf)->der);
}

// Lengths are compared first, so memcmp never reads past the shorter buffer.
static Boolean CertificateEqual(CFTypeRef a, CFTypeRef b)
{
    auto *x = (SecCertificateRef)a;
    auto *y = (SecCertificateRef)b;
    return x->length == y->length && memcmp(x->der, y->der, x->length) == 0;
}

// Covers every byte that CertificateEqual compares, so equal certificates hash alike. A first byte
// of 0x30 turns 5381 into 5381 * 33 + 48 = 177621.
static CFHashCode CertificateHash(CFTypeRef cf)
{
    auto *c = (SecCertificateRef)cf;
    CFHashCode h = 5381;
    for (size_t i = 0; i < c->length; i++)
        h = h * 33 + c->der[i];
    return h;
}
