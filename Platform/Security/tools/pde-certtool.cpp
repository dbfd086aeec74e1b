/*
 * pde-certtool.cpp - the platform's certificate tool: imports a certificate into a keychain.
 *
 *     pde-certtool i CERTFILE [k=KEYCHAIN] [d]
 *
 * "i" imports the certificate in CERTFILE ("d": the file is DER; without it DER or PEM). The
 * system's anchor keychain "/System/Library/Keychains/X509Anchors" (also when no k= is given) is
 * the trusted-certificate store of the platform: the certificate is pinned for the printer that
 * the file is named after, and from then on a TLS connection to that printer presenting it is
 * trusted. Any other keychain is a keychain file of PEM certificates (a relative name lies in
 * the user's "Library/Keychains" folder, an absolute one under the platform root); the
 * certificate is added to it unless it holds it already, through a temporary file and a rename.
 *
 * Exit codes: 0 done, 1 bad arguments, 2 the certificate cannot be read, 3 the keychain cannot
 * be written.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <Security/SecCertificate.h>
#include <Security/SecPinnedCertificates.h>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/* The name under which callers address the trusted-certificate store. */
static const char *const kSystemAnchorKeychain = "/System/Library/Keychains/X509Anchors";
/* Largest certificate or keychain file read. */
static const size_t kMaxFileBytes = 4 * 1024 * 1024;

enum { kExitOK = 0, kExitUsage = 1, kExitCertificate = 2, kExitKeychain = 3 };

static bool ReadFile(const std::string &path, std::string &bytes);
static bool WriteFileReplacing(const std::string &path, const std::string &bytes);
static std::string KeychainFilePath(const std::string &name);
static int ImportIntoKeychainFile(const std::string &keychain, SecCertificateRef certificate);
static std::string PEMOf(SecCertificateRef certificate);

int main(int argc, char **argv)
{
    if (argc < 3 || strcmp(argv[1], "i") != 0 || argv[2][0] == 0) {
        fprintf(stderr, "usage: pde-certtool i CERTFILE [k=KEYCHAIN] [d]\n");
        return kExitUsage;
    }
    const char *certFile = argv[2];
    std::string keychain = kSystemAnchorKeychain;
    for (int i = 3; i < argc; i++) {
        if (strncmp(argv[i], "k=", 2) == 0 && argv[i][2] != 0) {
            keychain = argv[i] + 2;
        } else if (strcmp(argv[i], "d") != 0) {
            fprintf(stderr, "pde-certtool: unknown option\n");
            return kExitUsage;
        }
    }

    if (keychain == kSystemAnchorKeychain) {
        OSStatus status = SecPinnedCertificateAddFromFile(certFile, NULL);
        if (status == errSecDecode || status == errSecParam) {
            fprintf(stderr, "pde-certtool: no certificate for a printer in that file\n");
            return kExitCertificate;
        }
        if (status != 0) {
            fprintf(stderr, "pde-certtool: the trusted-certificate store cannot be written\n");
            return kExitKeychain;
        }
        return kExitOK;
    }

    std::string bytes;
    if (!ReadFile(certFile, bytes))
        return kExitCertificate;
    SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)bytes.data(), bytes.size());
    if (certificate == NULL) {
        fprintf(stderr, "pde-certtool: no certificate in that file\n");
        return kExitCertificate;
    }
    int code = ImportIntoKeychainFile(KeychainFilePath(keychain), certificate);
    CFRelease(certificate);
    return code;
}

/* Adds the certificate's PEM block to the keychain file unless it is there already. */
static int ImportIntoKeychainFile(const std::string &keychain, SecCertificateRef certificate)
{
    if (keychain.empty())
        return kExitKeychain;
    std::string pem = PEMOf(certificate);
    if (pem.empty())
        return kExitCertificate;
    std::string existing;
    struct stat info;
    if (stat(keychain.c_str(), &info) == 0 && !ReadFile(keychain, existing))
        return kExitKeychain;
    if (existing.find(pem) != std::string::npos)
        return kExitOK;
    if (!existing.empty() && existing.back() != '\n')
        existing += '\n';
    return WriteFileReplacing(keychain, existing + pem) ? kExitOK : kExitKeychain;
}

/* A relative keychain name lies in $HOME/Library/Keychains; an absolute one under the root. */
static std::string KeychainFilePath(const std::string &name)
{
    if (name[0] == '/') {
        char rooted[1024];
        return PlatformGetRootedPath(name.c_str(), rooted, sizeof rooted) ? std::string(rooted) : std::string();
    }
    const char *home = getenv("HOME");
    if (home == NULL || home[0] != '/' || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    return std::string(home) + "/Library/Keychains/" + name;
}

static std::string PEMOf(SecCertificateRef certificate)
{
    const unsigned char *der = SecCertificateGetBytePtr(certificate);
    X509 *x = der != NULL ? d2i_X509(NULL, &der, (long)SecCertificateGetLength(certificate)) : NULL;
    if (x == NULL)
        return std::string();
    std::string pem;
    BIO *bio = BIO_new(BIO_s_mem());
    if (bio != NULL && PEM_write_bio_X509(bio, x) == 1) {
        char *data = NULL;
        long length = BIO_get_mem_data(bio, &data);
        if (length > 0 && data != NULL)
            pem.assign(data, (size_t)length);
    }
    BIO_free(bio);
    X509_free(x);
    return pem;
}

/* Reads a regular file of at most kMaxFileBytes, not through a symbolic link. */
static bool ReadFile(const std::string &path, std::string &bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char piece[4096];
    ssize_t n;
    bool ok = true;
    while ((n = read(fd, piece, sizeof piece)) > 0) {
        if (bytes.size() + (size_t)n > kMaxFileBytes) {
            ok = false;
            break;
        }
        bytes.append(piece, (size_t)n);
    }
    if (n < 0)
        ok = false;
    close(fd);
    return ok;
}

/* Writes bytes to a new temporary file beside path (0644) and renames it over path. */
static bool WriteFileReplacing(const std::string &path, const std::string &bytes)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    std::string folder = path.substr(0, slash);
    mkdir(folder.c_str(), 0700);
    std::string temporary = path + ".XXXXXX";
    std::string buffer = temporary;
    int fd = mkstemp(buffer.data());
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += (size_t)n;
    }
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(buffer.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(buffer.c_str());
    return ok;
}
