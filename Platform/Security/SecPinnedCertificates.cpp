/*
 * SecPinnedCertificates.cpp - the user's store of pinned printer certificates (one folder per
 * printer, one DER file per pinned certificate, named by its SHA-256 digest).
 */
#include <Security/SecPinnedCertificates.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* Largest certificate file the store reads. */
constexpr size_t kMaxCertificateFile = 64 * 1024;
/* Folder below $HOME that holds the store. */
constexpr const char *kStoreSubPath = "/Library/Keychains/PrinterCertificates";

} // namespace

// Keeps one folder per peer name below $HOME and, for each pinned certificate, two files named by
// its digest: the certificate bytes and a word for the setting. PinPaths turns a certificate and a
// peer name into those two paths; adding, looking up and removing a pin all start from it. The
// file system is the only state, so nothing is cached between calls. Writes go through
// WriteFileReplacing and reads through ReadSmallFile, and a pin counts only when the stored bytes
// equal the certificate's.
static bool StorePath(std::string &path);
static bool MakePrivateFolder(const std::string &path);
static bool PeerFolder(const char *peerName, bool create, std::string &folder);
static bool ReadSmallFile(const std::string &path, std::string &bytes);
static bool WriteFileReplacing(const std::string &folder, const std::string &name, const std::string &bytes);
static bool PinPaths(SecCertificateRef certificate, const char *peerName, bool create, std::string &der,
                     std::string &trust);
static const char *SettingWord(SecTrustUserSetting setting);
static bool ParseSetting(const std::string &word, SecTrustUserSetting &setting);

/* True when peerName is usable as one path component of the store. */
Boolean SecPinnedCertificateIsValidPeerName(const char *peerName)
{
    if (peerName == NULL)
        return false;
    size_t length = strlen(peerName);
    // An empty name would put the pin files into the store folder itself. The upper limit is
    // inclusive: 255 bytes pass, 256 do not.
    if (length == 0 || length > kSecPinnedPeerNameMax)
        return false;
    // Refusing a leading dot covers "." and "..", which would otherwise lead out of the peer's own
    // folder.
    if (peerName[0] == '.' || peerName[0] == '-')
        return false;
    // The cast matters for bytes of 0x80 and up, as in UTF-8 names: 0xC3 in a signed char is -61
    // and would count as a control character.
    for (const char *p = peerName; *p; p++)
        if (*p == '/' || (unsigned char)*p < 0x20 || *p == 0x7F)
            return false;
    return true;
}

/* Pins certificate for peerName with setting. */
OSStatus SecPinnedCertificateAdd(SecCertificateRef certificate, const char *peerName, SecTrustUserSetting setting)
{
    // Both checks come before PinPaths, which creates folders, so bad arguments leave nothing
    // behind on disk.
    if (SecCertificateGetBytePtr(certificate) == NULL || !SecPinnedCertificateIsValidPeerName(peerName))
        return errSecParam;
    if (setting != kSecTrustResultProceed && setting != kSecTrustResultConfirm && setting != kSecTrustResultDeny)
        return errSecParam;
    std::string derPath, trustPath;
    if (!PinPaths(certificate, peerName, true, derPath, trustPath))
        return errSecIO;
    // The digest holds no slash, so the last one separates folder and file name:
    // ".../office/3fa0.der" gives ".../office" and "3fa0.der". WriteFileReplacing needs them apart
    // to place its temporary file in the same folder.
    std::string folder = derPath.substr(0, derPath.rfind('/'));
    std::string der((const char *)SecCertificateGetBytePtr(certificate), SecCertificateGetLength(certificate));
    if (!WriteFileReplacing(folder, derPath.substr(folder.size() + 1), der))
        return errSecIO;
    // The line end is for the file only; ParseSetting cuts it off again.
    std::string word = std::string(SettingWord(setting)) + "\n";
    if (!WriteFileReplacing(folder, trustPath.substr(folder.size() + 1), word))
        return errSecIO;
    return 0;
}

/* Pins the certificate in the file at path (proceed); peerName NULL takes it from the file name. */
OSStatus SecPinnedCertificateAddFromFile(const char *path, const char *peerName)
{
    if (path == NULL || path[0] == 0)
        return errSecParam;
    std::string peer;
    if (peerName != NULL) {
        peer = peerName;
    } else {
        const char *slash = strrchr(path, '/');
        peer = slash != NULL ? slash + 1 : path;
        // Compares the end of the name without regard to case, so "Office.CER" becomes "Office".
        // Only one extension goes: "a.pem.der" becomes "a.pem".
        for (const char *ext : {".der", ".cer", ".crt", ".pem"}) {
            size_t n = strlen(ext);
            // The name must be longer than the extension, which keeps the subtraction in range and
            // leaves a file called just ".der" as it is; the name check below then refuses it for
            // its dot.
            if (peer.size() > n && strcasecmp(peer.c_str() + peer.size() - n, ext) == 0) {
                peer.erase(peer.size() - n);
                break;
            }
        }
    }
    // Checks a given name and a derived one alike. A path ending in '/' leaves an empty name and
    // fails here.
    if (!SecPinnedCertificateIsValidPeerName(peer.c_str()))
        return errSecParam;
    std::string bytes;
    if (!ReadSmallFile(path, bytes))
        return errSecIO;
    // An empty file passes ReadSmallFile and is turned down here, as it holds no certificate.
    SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)bytes.data(), bytes.size());
    if (certificate == NULL)
        return errSecDecode;
    // The pin is written from the certificate's DER bytes, not from the file's, so a PEM file ends
    // up in the store as DER.
    OSStatus status = SecPinnedCertificateAdd(certificate, peer.c_str(), kSecTrustResultProceed);
    CFRelease(certificate);
    return status;
}

/* True when exactly this certificate is pinned for peerName. */
Boolean SecPinnedCertificateIsPinned(SecCertificateRef certificate, const char *peerName)
{
    std::string derPath, trustPath;
    // With create false a mere question leaves no folders behind.
    if (!PinPaths(certificate, peerName, false, derPath, trustPath))
        return false;
    std::string stored;
    if (!ReadSmallFile(derPath, stored))
        return false;
    // The digest in the file name is not enough: the contents must match too, so a file changed
    // after it was written is no pin. The sizes are compared first, which keeps memcmp inside both
    // buffers.
    return stored.size() == SecCertificateGetLength(certificate) &&
           memcmp(stored.data(), SecCertificateGetBytePtr(certificate), stored.size()) == 0;
}

/* The pin's trust setting; errSecItemNotFound without a pin. */
OSStatus SecPinnedCertificateCopyUserTrust(SecCertificateRef certificate, const char *peerName,
                                           SecTrustUserSetting *setting)
{
    if (setting == NULL)
        return errSecParam;
    *setting = kSecTrustResultUnspecified;
    // IsPinned is also false for a bad peer name, so that gives errSecItemNotFound here and not
    // errSecParam.
    if (!SecPinnedCertificateIsPinned(certificate, peerName))
        return errSecItemNotFound;
    std::string derPath, trustPath, word;
    PinPaths(certificate, peerName, false, derPath, trustPath);
    if (!ReadSmallFile(trustPath, word) || !ParseSetting(word, *setting))
        *setting = kSecTrustResultProceed;
    return 0;
}

/* The certificates pinned for peerName; owned by the caller. */
CFArrayRef SecPinnedCertificateCopyAll(const char *peerName)
{
    if (!SecPinnedCertificateIsValidPeerName(peerName))
        return NULL;
    // The array's callbacks retain what is appended, which is why the loop releases its own
    // reference after each append.
    CFMutableArrayRef all = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (all == NULL)
        return NULL;
    std::string folder;
    // A valid name without a folder gives an empty array; NULL is kept for a bad name or a failed
    // allocation.
    if (!PeerFolder(peerName, false, folder))
        return all;
    DIR *dir = opendir(folder.c_str());
    if (dir == NULL)
        return all;
    // The settings are not read here, so certificates pinned with confirm or deny are in the list
    // as well. A caller that needs the setting asks SecPinnedCertificateCopyUserTrust.
    while (struct dirent *entry = readdir(dir)) {
        size_t n = strlen(entry->d_name);
        // A certificate file has 64 digest digits and 4 characters of extension, 68 in all. This
        // passes over ".", "..", the ".trust" files (70) and temporary files. Testing the length
        // first keeps d_name + 64 inside the name.
        if (n != 64 + 4 || strcmp(entry->d_name + 64, ".der") != 0)
            continue;
        std::string bytes;
        // One unreadable or oversized file is left out and does not end the listing.
        if (!ReadSmallFile(folder + "/" + entry->d_name, bytes))
            continue;
        SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)bytes.data(), bytes.size());
        if (certificate != NULL) {
            CFArrayAppendValue(all, certificate);
            CFRelease(certificate);
        }
    }
    closedir(dir);
    return all;
}

/* Removes a pin. */
OSStatus SecPinnedCertificateRemove(SecCertificateRef certificate, const char *peerName)
{
    if (!SecPinnedCertificateIsPinned(certificate, peerName))
        return errSecItemNotFound;
    std::string derPath, trustPath;
    PinPaths(certificate, peerName, false, derPath, trustPath);
    unlink(trustPath.c_str());
    // The certificate file alone makes the pin, so its removal decides the result; a setting file
    // that was already gone is no error.
    return unlink(derPath.c_str()) == 0 ? 0 : errSecIO;
}

/* The store's folder into buffer. */
Boolean SecPinnedCertificateGetStorePath(char *buffer, size_t bufferSize)
{
    std::string path;
    // The extra byte is for the terminating NUL. On false the buffer is left untouched.
    if (buffer == NULL || !StorePath(path) || path.size() + 1 > bufferSize)
        return false;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

/* ---- helpers ------------------------------------------------------------------------------ */

static bool StorePath(std::string &path)
{
    const char *home = getenv("HOME");
    // A relative HOME would make the store depend on the current directory.
    if (home == NULL || home[0] != '/')
        return false;
    path = std::string(home) + kStoreSubPath;
    return true;
}

/* Makes path a folder only the user can enter (an existing folder is kept as it is, a symbolic
 * link refused). */
static bool MakePrivateFolder(const std::string &path)
{
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st;
    // lstat looks at the entry itself, so a link to a folder shows as a link and fails S_ISDIR;
    // stat would follow it.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/* The folder of peerName's pins, made with its parents when create is set. */
static bool PeerFolder(const char *peerName, bool create, std::string &folder)
{
    std::string store;
    // The name is checked again here, before it becomes part of any path.
    if (!SecPinnedCertificateIsValidPeerName(peerName) || !StorePath(store))
        return false;
    folder = store + "/" + peerName;
    if (!create) {
        struct stat st;
        return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // StorePath succeeded above, so HOME is set and absolute.
    const char *home = getenv("HOME");
    std::string library = std::string(home) + "/Library";
    // Library is shared with other uses and so gets ordinary permissions. An existing entry of any
    // kind passes; if it is no folder, the next mkdir fails.
    if (mkdir(library.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // mkdir makes one level at a time, so parents come first. The levels spelled out here must
    // stay in step with kStoreSubPath.
    if (!MakePrivateFolder(library + "/Keychains") || !MakePrivateFolder(store) || !MakePrivateFolder(folder))
        return false;
    return true;
}

/* The paths of the certificate file and the setting file of a pin. */
static bool PinPaths(SecCertificateRef certificate, const char *peerName, bool create, std::string &der,
                     std::string &trust)
{
    // 64 hex digits and the terminating NUL.
    char hex[65];
    std::string folder;
    if (!SecCertificateGetSHA256Hex(certificate, hex, sizeof hex))
        return false;
    if (!PeerFolder(peerName, create, folder)) {
        if (create || !SecPinnedCertificateIsValidPeerName(peerName))
            return false;
        std::string store;
        if (!StorePath(store))
            return false;
        folder = store + "/" + peerName;
    }
    der = folder + "/" + hex + ".der";
    trust = folder + "/" + hex + ".trust";
    return true;
}

/* Reads a regular file of at most kMaxCertificateFile bytes without following a link. */
static bool ReadSmallFile(const std::string &path, std::string &bytes)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; it makes no difference for
    // a regular file.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // fstat asks about the open descriptor, so the type and size belong to the very file that is
    // read below, even if the path is replaced meanwhile.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (size_t)st.st_size <= kMaxCertificateFile;
    bytes.clear();
    char buffer[4096];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        bytes.append(buffer, (size_t)n);
        // The file may grow after fstat, so the limit is applied to the bytes really read: 65536
        // pass, 65537 fail. After a failure bytes may hold a part of the file, which callers must
        // not use.
        if (bytes.size() > kMaxCertificateFile)
            ok = false;
    }
    close(fd);
    return ok;
}

/* Writes bytes to folder/name through a private temporary file renamed over the old one. */
static bool WriteFileReplacing(const std::string &folder, const std::string &name, const std::string &bytes)
{
    // The temporary file sits in the target's folder because rename works only within one file
    // system. Its leading dot and longer name keep it out of SecPinnedCertificateCopyAll.
    std::string temp = folder + "/." + name + ".XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, NUL-terminated copy. It creates
    // the file with mode 0600.
    std::vector<char> templ(temp.begin(), temp.end());
    templ.push_back(0);
    int fd = mkstemp(templ.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // write may take fewer bytes than offered; done moves on and the loop offers the rest.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += (size_t)n;
    }
    // Some file systems report a failed write only at close, so this result counts before the old
    // file is replaced.
    if (close(fd) != 0)
        ok = false;
    // rename swaps the file in one step: a reader sees the old contents or the complete new ones.
    if (ok && rename(templ.data(), (folder + "/" + name).c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(templ.data());
    return ok;
}

// The default branch stands for proceed; SecPinnedCertificateAdd lets only the three known
// settings get this far.
static const char *SettingWord(SecTrustUserSetting setting)
{
    switch (setting) {
    case kSecTrustResultConfirm:
        return "confirm";
    case kSecTrustResultDeny:
        return "deny";
    default:
        return "proceed";
    }
}

// Cuts the word at the first line end, so "deny\n" is read as "deny"; without a line end the whole
// text counts. On false, setting keeps the value it had.
static bool ParseSetting(const std::string &word, SecTrustUserSetting &setting)
{
    std::string w = word.substr(0, word.find_first_of("\r\n"));
    if (w == "proceed")
        setting = kSecTrustResultProceed;
    else if (w == "confirm")
        setting = kSecTrustResultConfirm;
    else if (w == "deny")
        setting = kSecTrustResultDeny;
    else
        return false;
    return true;
}
