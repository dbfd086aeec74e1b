/*
 * SOAPCertificate.cpp - the transport's certificate steps: the certificate library, the
 * issuer's name for diagnostics, the pinned-certificate lookup and the saving of an unknown
 * printer certificate for the user to review.
 */
#include "SOAPClient.h"

#include "PDECoreLogging.h"
#include "PNLText.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

/* Stem of the private folder made for each saved certificate in the temporary folder. */
static const char *const kSavedCertificateFolderStem = "pdecert.";

static std::string TemporaryFolder();
static bool WriteAll(int fd, const UInt8 *bytes, size_t length);

/* Attaches the certificate library; the handle, or 0. */
SecCertificateLibraryHandle clStartup(void)
{
    return SecCertificateLibraryAttach();
}

/* The issuer's common name of a DER certificate. */
OSStatus _getCertCommonName(SecCertificateLibraryHandle handle, const UInt8 *der, size_t derLength, char *name,
                            size_t *size)
{
    if (handle == 0 || der == NULL || name == NULL || size == NULL || *size == 0)
        return -1;
    memset(name, 0, *size);
    SecCertificateRef certificate = SecCertificateCreateWithBytes(der, derLength);
    if (certificate == NULL)
        return -1;
    CFStringRef commonName = NULL;
    OSStatus status = SecCertificateCopyIssuerCommonName(certificate, &commonName);
    CFRelease(certificate);
    if (status != 0 || commonName == NULL)
        return -1;
    std::vector<char> text((size_t)CFStringGetMaximumSizeForEncoding(CFStringGetLength(commonName),
                                                                     kCFStringEncodingUTF8) + 1, 0);
    bool ok = CFStringGetCString(commonName, text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8);
    CFRelease(commonName);
    if (!ok)
        return -1;
    PNLCopyText(name, *size, text.data());
    *size = strlen(name);
    return 0;
}

/* True when the first of certs is pinned for this printer. */
Boolean SOAPClient::IsEntryX509(CFArrayRef certs)
{
    if (certs == NULL || CFArrayGetCount(certs) == 0)
        return false;
    auto leaf = (SecCertificateRef)CFArrayGetValueAtIndex(certs, 0);
    return SecPinnedCertificateIsPinned(leaf, peerName());
}

/* Saves the certificate's DER bytes as <temporary folder>/pdecert.XXXXXX/<peer name>: a new
 * private folder, and a new file (0600) that is never written through an existing file or
 * link. mCertPath gets the path; false (and mCertPath empty) when no file can be written. */
bool SOAPClient::saveCertificate(SecCertificateRef certificate)
{
    mCertPath.clear();
    const char *name = peerName();
    if (!SecPinnedCertificateIsValidPeerName(name) || strstr(name, "..") != NULL)
        return false;
    std::string folderTemplate = TemporaryFolder() + "/" + kSavedCertificateFolderStem + "XXXXXX";
    std::vector<char> folder(folderTemplate.begin(), folderTemplate.end());
    folder.push_back(0);
    if (mkdtemp(folder.data()) == NULL)
        return false;
    std::string path = std::string(folder.data()) + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        rmdir(folder.data());
        return false;
    }
    bool ok = WriteAll(fd, SecCertificateGetBytePtr(certificate), SecCertificateGetLength(certificate));
    if (close(fd) != 0)
        ok = false;
    if (!ok) {
        unlink(path.c_str());
        rmdir(folder.data());
        return false;
    }
    mSavedFiles.push_back(path);
    mCertPath = path;

    char issuer[64];
    size_t issuerSize = sizeof issuer;
    if (_getCertCommonName(clHand, SecCertificateGetBytePtr(certificate), SecCertificateGetLength(certificate), issuer,
                           &issuerSize) != 0)
        issuer[0] = 0;
    Logging("certificate of %s (issuer \"%s\") saved to %s\n", name, issuer, path.c_str());
    return true;
}

/* The temporary folder: TMPDIR when it is an absolute path, else /tmp. */
static std::string TemporaryFolder()
{
    const char *tmp = getenv("TMPDIR");
    if (tmp != NULL && tmp[0] == '/' && strlen(tmp) < 512)
        return std::string(tmp);
    return "/tmp";
}

static bool WriteAll(int fd, const UInt8 *bytes, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}
