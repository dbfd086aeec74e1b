/*
 * CFURL.cpp - URLs: parsing (scheme, net location, host, port, path, query, fragment), file
 * URLs from POSIX paths (percent-encoded), path editing, percent escapes, and reading and
 * writing the contents of file URLs.
 *
 * A URL made relative to a base is resolved at creation (RFC 3986), so every URL object
 * holds an absolute text when it has a base.
 */
#include "CFInternal.h"

#include <openssl/rand.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

struct __CFURL : __CFRuntimeBase {
    CFStringRef string; /* the URL's text */
    std::string text;   /* the same, as ASCII */
    bool hasScheme = false;
    std::string scheme;
    bool hasAuthority = false;
    std::string authority; /* the net location: user:password@host:port */
    std::string path;      /* still percent-encoded */
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

namespace {

/* Files larger than this are not read into memory. */
constexpr off_t kMaxResourceSize = (off_t)1 << 30;
/* Attempts at a fresh temporary name before giving up. */
constexpr int kTempNameAttempts = 32;

struct Parts {
    bool hasScheme = false;
    std::string scheme;
    bool hasAuthority = false;
    std::string authority;
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

__CFURL *AsURL(CFTypeRef cf) { return __CFCast<__CFURL>(cf, kCFTypeIDURL); }

void URLDestroy(CFTypeRef cf)
{
    auto *u = AsURL(cf);
    CFRelease(u->string);
    delete u;
}

Boolean URLEqual(CFTypeRef a, CFTypeRef b) { return AsURL(a)->text == AsURL(b)->text; }

CFHashCode URLHash(CFTypeRef cf) { return CFHash(AsURL(cf)->string); }

CFStringRef URLDescription(CFTypeRef cf) { return static_cast<CFStringRef>(CFRetain(AsURL(cf)->string)); }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* True for text that may stand in a URL as it is: printable ASCII except the characters RFC
 * 3986 never allows, and '%' only as the start of an escape. */
bool IsLegalURLText(const std::string &t)
{
    for (size_t i = 0; i < t.size(); i++) {
        unsigned char c = (unsigned char)t[i];
        if (c <= 0x20 || c >= 0x7F || strchr("\"<>\\^`{|}", c))
            return false;
        if (c == '%' && (i + 2 >= t.size() || HexDigit(t[i + 1]) < 0 || HexDigit(t[i + 2]) < 0))
            return false;
    }
    return true;
}

Parts Parse(const std::string &t)
{
    Parts p;
    size_t i = 0;
    if (!t.empty() && IsAlpha(t[0])) {
        size_t k = 1;
        while (k < t.size() && (IsAlpha(t[k]) || IsDigitChar(t[k]) || t[k] == '+' || t[k] == '-' || t[k] == '.'))
            k++;
        if (k < t.size() && t[k] == ':') {
            p.hasScheme = true;
            p.scheme = t.substr(0, k);
            i = k + 1;
        }
    }
    if (t.compare(i, 2, "//") == 0) {
        size_t end = t.find_first_of("/?#", i + 2);
        if (end == std::string::npos)
            end = t.size();
        p.hasAuthority = true;
        p.authority = t.substr(i + 2, end - i - 2);
        i = end;
    }
    size_t end = t.find_first_of("?#", i);
    if (end == std::string::npos)
        end = t.size();
    p.path = t.substr(i, end - i);
    i = end;
    if (i < t.size() && t[i] == '?') {
        end = t.find('#', i);
        if (end == std::string::npos)
            end = t.size();
        p.hasQuery = true;
        p.query = t.substr(i + 1, end - i - 1);
        i = end;
    }
    if (i < t.size() && t[i] == '#') {
        p.hasFragment = true;
        p.fragment = t.substr(i + 1);
    }
    return p;
}

std::string Compose(const Parts &p)
{
    std::string t;
    if (p.hasScheme)
        t += p.scheme + ":";
    if (p.hasAuthority)
        t += "//" + p.authority;
    t += p.path;
    if (p.hasQuery)
        t += "?" + p.query;
    if (p.hasFragment)
        t += "#" + p.fragment;
    return t;
}

/* RFC 3986 section 5.2.4. */
std::string RemoveDotSegments(const std::string &in)
{
    std::string input = in, out;
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0) {
            input.erase(0, 3);
        } else if (input.compare(0, 2, "./") == 0) {
            input.erase(0, 2);
        } else if (input.compare(0, 3, "/./") == 0) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare(0, 4, "/../") == 0 || input == "/..") {
            input = input.size() == 3 ? "/" : input.substr(3);
            size_t cut = out.rfind('/');
            out.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == std::string::npos)
                next = input.size();
            out += input.substr(0, next);
            input.erase(0, next);
        }
    }
    return out;
}

Parts Resolve(const Parts &base, const Parts &r)
{
    Parts t;
    if (r.hasScheme) {
        t = r;
        t.path = RemoveDotSegments(r.path);
        return t;
    }
    if (r.hasAuthority) {
        t = r;
        t.path = RemoveDotSegments(r.path);
    } else {
        if (r.path.empty()) {
            t.path = base.path;
            t.hasQuery = r.hasQuery || base.hasQuery;
            t.query = r.hasQuery ? r.query : base.query;
        } else {
            if (r.path[0] == '/') {
                t.path = RemoveDotSegments(r.path);
            } else {
                std::string merged;
                if (base.hasAuthority && base.path.empty())
                    merged = "/" + r.path;
                else {
                    size_t cut = base.path.rfind('/');
                    merged = (cut == std::string::npos ? std::string() : base.path.substr(0, cut + 1)) + r.path;
                }
                t.path = RemoveDotSegments(merged);
            }
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
        t.hasAuthority = base.hasAuthority;
        t.authority = base.authority;
    }
    t.hasScheme = base.hasScheme;
    t.scheme = base.scheme;
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    return t;
}

CFURLRef NewURL(const Parts &p)
{
    auto *u = new __CFURL;
    __CFInitObject(u, kCFTypeIDURL, 0);
    u->text = Compose(p);
    u->string = CFStringCreateWithCString(nullptr, u->text.c_str(), kCFStringEncodingASCII);
    if (u->string == nullptr)
        u->string = CFStringCreateWithCString(nullptr, u->text.c_str(), kCFStringEncodingISOLatin1);
    u->hasScheme = p.hasScheme;
    u->scheme = p.scheme;
    u->hasAuthority = p.hasAuthority;
    u->authority = p.authority;
    u->path = p.path;
    u->hasQuery = p.hasQuery;
    u->query = p.query;
    u->hasFragment = p.hasFragment;
    u->fragment = p.fragment;
    return u;
}

Parts PartsOf(const __CFURL *u)
{
    Parts p;
    p.hasScheme = u->hasScheme;
    p.scheme = u->scheme;
    p.hasAuthority = u->hasAuthority;
    p.authority = u->authority;
    p.path = u->path;
    p.hasQuery = u->hasQuery;
    p.query = u->query;
    p.hasFragment = u->hasFragment;
    p.fragment = u->fragment;
    return p;
}

/* Percent-encodes bytes of a path: unreserved characters, '/' and the sub-delimiters that a
 * path may hold stay as they are. */
std::string EscapePath(const std::string &raw, bool keepSlash)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : raw) {
        if (IsAlpha((char)c) || IsDigitChar((char)c) || strchr("-._~!$&'()*+,;=:@", c) || (keepSlash && c == '/'))
            out.push_back((char)c);
        else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

/* Decodes every %XX escape to its byte. */
std::string Unescape(const std::string &in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] == '%' && i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
            out.push_back((char)(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2])));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

CFStringRef StringFromBytes(const std::string &bytes)
{
    CFStringRef s = __CFStringCreateWithUTF8(bytes);
    if (s == nullptr)
        s = CFStringCreateWithCString(nullptr, bytes.c_str(), kCFStringEncodingISOLatin1);
    return s;
}

std::string CurrentFolder()
{
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr)
        return "/";
    return buf;
}

/* A file URL for a POSIX path (made absolute against the current folder). */
CFURLRef FileURLForPath(std::string path, bool isDirectory)
{
    if (path.empty())
        return nullptr;
    if (path[0] != '/') {
        std::string cwd = CurrentFolder();
        path = (cwd == "/" ? std::string() : cwd) + "/" + path;
    }
    if (isDirectory && path.back() != '/')
        path.push_back('/');
    if (!isDirectory && path.size() > 1 && path.back() == '/')
        path.pop_back();
    Parts p;
    p.hasScheme = true;
    p.scheme = "file";
    p.hasAuthority = true;
    p.path = EscapePath(path, true);
    return NewURL(p);
}

/* The decoded file-system path of a URL's path, without a trailing '/' (except "/"). */
std::string FileSystemPath(const __CFURL *u)
{
    std::string path = Unescape(u->path);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HostOf(const __CFURL *u, std::string *port)
{
    std::string hostport = u->authority;
    size_t at = hostport.rfind('@');
    if (at != std::string::npos)
        hostport = hostport.substr(at + 1);
    std::string host;
    std::string portText;
    if (!hostport.empty() && hostport[0] == '[') {
        size_t close = hostport.find(']');
        if (close == std::string::npos) {
            host = hostport.substr(1);
        } else {
            host = hostport.substr(1, close - 1);
            if (close + 1 < hostport.size() && hostport[close + 1] == ':')
                portText = hostport.substr(close + 2);
        }
    } else {
        size_t colon = hostport.rfind(':');
        host = hostport.substr(0, colon);
        if (colon != std::string::npos)
            portText = hostport.substr(colon + 1);
    }
    if (port)
        *port = portText;
    return host;
}

bool IsFileURL(const __CFURL *u)
{
    return u->hasScheme && strcasecmp(u->scheme.c_str(), "file") == 0;
}

bool InSet(char16_t c, const std::u16string &set) { return set.find(c) != std::u16string::npos; }

} // namespace

const CFBuiltinClass __kCFURLClass = {"CFURL", URLDestroy, URLEqual, URLHash, URLDescription};

/* The type id of URLs. */
CFTypeID CFURLGetTypeID(void) { return kCFTypeIDURL; }

/* A URL from its text, resolved against baseURL when given; NULL when the text holds
 * characters a URL cannot hold. Owned by the caller. */
CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL)
{
    if (URLString == nullptr || CFGetTypeID(URLString) != kCFTypeIDString)
        return nullptr;
    std::string text = __CFStringToUTF8(URLString);
    if (!IsLegalURLText(text))
        return nullptr;
    Parts p = Parse(text);
    if (__CFURL *base = AsURL(baseURL))
        p = Resolve(PartsOf(base), p);
    return NewURL(p);
}

/* A file URL for a path (POSIX style; a relative path is taken from the current folder).
 * Owned by the caller; NULL for an empty path. */
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory)
{
    if (filePath == nullptr || CFGetTypeID(filePath) != kCFTypeIDString || pathStyle != kCFURLPOSIXPathStyle)
        return nullptr;
    return FileURLForPath(__CFStringToUTF8(filePath), isDirectory);
}

/* A file URL for bufLen bytes of a path; owned by the caller. */
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8 *buffer, CFIndex bufLen,
                                                 Boolean isDirectory)
{
    if (buffer == nullptr || bufLen <= 0)
        return nullptr;
    std::string path(reinterpret_cast<const char *>(buffer), (size_t)bufLen);
    size_t nul = path.find('\0');
    if (nul != std::string::npos)
        path.resize(nul);
    return FileURLForPath(path, isDirectory);
}

/* The URL with pathComponent added to its path; owned by the caller. */
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory)
{
    __CFURL *u = AsURL(url);
    if (u == nullptr || pathComponent == nullptr || CFGetTypeID(pathComponent) != kCFTypeIDString)
        return nullptr;
    Parts p = PartsOf(u);
    std::string component = EscapePath(__CFStringToUTF8(pathComponent), true);
    while (!component.empty() && component[0] == '/')
        component.erase(0, 1);
    if (p.path.empty() || p.path.back() != '/')
        p.path.push_back('/');
    p.path += component;
    if (isDirectory && (p.path.empty() || p.path.back() != '/'))
        p.path.push_back('/');
    return NewURL(p);
}

/* The URL without its last path component (a directory URL); owned by the caller. */
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url)
{
    __CFURL *u = AsURL(url);
    if (u == nullptr)
        return nullptr;
    Parts p = PartsOf(u);
    std::string path = p.path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t cut = path.rfind('/');
    p.path = cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
    p.hasQuery = p.hasFragment = false;
    return NewURL(p);
}

/* The URL with ".extension" added to its last path component; owned by the caller. */
CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef, CFURLRef url, CFStringRef extension)
{
    __CFURL *u = AsURL(url);
    if (u == nullptr || extension == nullptr || CFGetTypeID(extension) != kCFTypeIDString)
        return nullptr;
    Parts p = PartsOf(u);
    bool dir = p.path.size() > 1 && p.path.back() == '/';
    if (dir)
        p.path.pop_back();
    p.path += '.';
    p.path += EscapePath(__CFStringToUTF8(extension), false);
    if (dir)
        p.path.push_back('/');
    return NewURL(p);
}

/* The URL's text (borrowed). */
CFStringRef CFURLGetString(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    return u ? u->string : nullptr;
}

/* The decoded path without a trailing '/'; owned, NULL for another style or NULL. */
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || pathStyle != kCFURLPOSIXPathStyle)
        return nullptr;
    return StringFromBytes(FileSystemPath(u));
}

/* The decoded path as bytes with a NUL; false when it does not fit. */
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8 *buffer, CFIndex maxBufLen)
{
    __CFURL *u = AsURL(url);
    if (u == nullptr || buffer == nullptr || maxBufLen <= 0)
        return false;
    std::string path = FileSystemPath(u);
    if (path.empty() || path.find('\0') != std::string::npos || (CFIndex)path.size() + 1 > maxBufLen)
        return false;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

/* The scheme ("lpd"); owned, NULL when none. */
CFStringRef CFURLCopyScheme(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasScheme)
        return nullptr;
    return StringFromBytes(u->scheme);
}

/* The net location as written ("user:pass@host:port"); owned, NULL when none. */
CFStringRef CFURLCopyNetLocation(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasAuthority || u->authority.empty())
        return nullptr;
    return StringFromBytes(u->authority);
}

/* The host without escapes and without the brackets of an IPv6 address; owned, NULL when none. */
CFStringRef CFURLCopyHostName(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasAuthority)
        return nullptr;
    std::string host = HostOf(u, nullptr);
    if (host.empty())
        return nullptr;
    return StringFromBytes(Unescape(host));
}

/* The port, or -1 when the URL names none (or not a number). */
SInt32 CFURLGetPortNumber(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasAuthority)
        return -1;
    std::string port;
    HostOf(u, &port);
    if (port.empty() || port.size() > 5)
        return -1;
    SInt32 v = 0;
    for (char c : port) {
        if (!IsDigitChar(c))
            return -1;
        v = v * 10 + (c - '0');
    }
    return v > 65535 ? -1 : v;
}

/* The user name of the net location, decoded; owned, NULL when none. */
CFStringRef CFURLCopyUserName(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasAuthority)
        return nullptr;
    size_t at = u->authority.rfind('@');
    if (at == std::string::npos)
        return nullptr;
    std::string info = u->authority.substr(0, at);
    return StringFromBytes(Unescape(info.substr(0, info.find(':'))));
}

/* The password of the net location, decoded; owned, NULL when none. */
CFStringRef CFURLCopyPassword(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasAuthority)
        return nullptr;
    size_t at = u->authority.rfind('@');
    if (at == std::string::npos)
        return nullptr;
    std::string info = u->authority.substr(0, at);
    size_t colon = info.find(':');
    if (colon == std::string::npos)
        return nullptr;
    return StringFromBytes(Unescape(info.substr(colon + 1)));
}

/* The path as written (escapes kept); owned, NULL for NULL. */
CFStringRef CFURLCopyPath(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr)
        return nullptr;
    return StringFromBytes(u->path);
}

/* The query after '?'; escapes are replaced except for the characters in charactersToLeaveEscaped
 * (NULL keeps them all). Owned, NULL when none. */
CFStringRef CFURLCopyQueryString(CFURLRef anURL, CFStringRef charactersToLeaveEscaped)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasQuery)
        return nullptr;
    CFHolder raw(StringFromBytes(u->query));
    if (charactersToLeaveEscaped == nullptr)
        return static_cast<CFStringRef>(raw.release());
    return CFURLCreateStringByReplacingPercentEscapes(nullptr, static_cast<CFStringRef>(raw.get()),
                                                      charactersToLeaveEscaped);
}

/* The fragment after '#', escapes handled as for the query; owned, NULL when none. */
CFStringRef CFURLCopyFragment(CFURLRef anURL, CFStringRef charactersToLeaveEscaped)
{
    __CFURL *u = AsURL(anURL);
    if (u == nullptr || !u->hasFragment)
        return nullptr;
    CFHolder raw(StringFromBytes(u->fragment));
    if (charactersToLeaveEscaped == nullptr)
        return static_cast<CFStringRef>(raw.release());
    return CFURLCreateStringByReplacingPercentEscapes(nullptr, static_cast<CFStringRef>(raw.get()),
                                                      charactersToLeaveEscaped);
}

/* True when the path ends with '/'. */
Boolean CFURLHasDirectoryPath(CFURLRef anURL)
{
    __CFURL *u = AsURL(anURL);
    return u && !u->path.empty() && u->path.back() == '/';
}

/* The URL itself, retained: URLs are resolved when they are made. */
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL)
{
    __CFURL *u = AsURL(relativeURL);
    return u ? static_cast<CFURLRef>(CFRetain(u)) : nullptr;
}

/* Always NULL: URLs are resolved against their base when they are made. */
CFURLRef CFURLGetBaseURL(CFURLRef) { return nullptr; }

/* The last path component, decoded ("/" for the root); owned, NULL when the path is empty. */
CFStringRef CFURLCopyLastPathComponent(CFURLRef url)
{
    __CFURL *u = AsURL(url);
    if (u == nullptr || u->path.empty())
        return nullptr;
    std::string path = u->path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/")
        return StringFromBytes(path);
    size_t cut = path.rfind('/');
    return StringFromBytes(Unescape(cut == std::string::npos ? path : path.substr(cut + 1)));
}

/* The extension of the last path component ("plist"); owned, NULL when it has none. */
CFStringRef CFURLCopyPathExtension(CFURLRef url)
{
    CFHolder last(CFURLCopyLastPathComponent(url));
    if (last.get() == nullptr)
        return nullptr;
    const std::u16string &t = __CFStringText(static_cast<CFStringRef>(last.get()));
    size_t dot = t.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot + 1 == t.size())
        return nullptr;
    return __CFStringCreateWithUTF16(t.substr(dot + 1));
}

/* The text with %XX escapes replaced (UTF-8), except those that stand for a character of
 * charactersToLeaveEscaped; NULL leaves all escapes, "" replaces all. NULL when the decoded
 * bytes are not UTF-8. Owned by the caller. */
CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef, CFStringRef originalString,
                                                       CFStringRef charactersToLeaveEscaped)
{
    if (originalString == nullptr || CFGetTypeID(originalString) != kCFTypeIDString)
        return nullptr;
    if (charactersToLeaveEscaped == nullptr)
        return CFStringCreateCopy(nullptr, originalString);
    const std::u16string &keep = __CFStringText(charactersToLeaveEscaped);
    std::string in = __CFStringToUTF8(originalString), out;
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] == '%' && i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
            char c = (char)(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
            if ((unsigned char)c < 0x80 && InSet((char16_t)c, keep)) {
                out.append(in, i, 3);
            } else {
                out.push_back(c);
            }
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return __CFStringCreateWithUTF8(out);
}

/* The text with characters a URL cannot hold (and those of legalURLCharactersToBeEscaped)
 * written as %XX of their bytes in encoding, except those of charactersToLeaveUnescaped.
 * Owned by the caller; NULL when the text does not convert. */
CFStringRef CFURLCreateStringByAddingPercentEscapes(CFAllocatorRef, CFStringRef originalString,
                                                    CFStringRef charactersToLeaveUnescaped,
                                                    CFStringRef legalURLCharactersToBeEscaped,
                                                    CFStringEncoding encoding)
{
    if (originalString == nullptr || CFGetTypeID(originalString) != kCFTypeIDString)
        return nullptr;
    static const char hex[] = "0123456789ABCDEF";
    const std::u16string &t = __CFStringText(originalString);
    const std::u16string &leave = __CFStringText(charactersToLeaveUnescaped);
    const std::u16string &escape = __CFStringText(legalURLCharactersToBeEscaped);
    std::u16string out;
    for (size_t i = 0; i < t.size(); i++) {
        char16_t c = t[i];
        size_t units = (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size()) ? 2 : 1;
        bool illegal = c <= 0x20 || c >= 0x7F || (c < 0x80 && strchr("\"#%<>[\\]^`{|}", (char)c));
        bool mustEscape = (illegal || InSet(c, escape)) && !InSet(c, leave);
        if (!mustEscape) {
            out.append(t, i, units);
            i += units - 1;
            continue;
        }
        CFHolder piece(__CFStringCreateWithUTF16(t.substr(i, units)));
        CFIndex used = 0;
        UInt8 bytes[16];
        CFIndex done = CFStringGetBytes(static_cast<CFStringRef>(piece.get()), CFRangeMake(0, (CFIndex)units),
                                        encoding, 0, false, bytes, sizeof bytes, &used);
        if (done != (CFIndex)units)
            return nullptr;
        for (CFIndex k = 0; k < used; k++) {
            out.push_back(u'%');
            out.push_back((char16_t)hex[bytes[k] >> 4]);
            out.push_back((char16_t)hex[bytes[k] & 15]);
        }
        i += units - 1;
    }
    return __CFStringCreateWithUTF16(std::move(out));
}

/* Reads a file URL's contents into *resourceData (owned). *properties, when asked, gets NULL.
 * *errorCode gets 0 or a kCFURL...Error code. */
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url, CFDataRef *resourceData,
                                                 CFDictionaryRef *properties, CFArrayRef, SInt32 *errorCode)
{
    if (resourceData)
        *resourceData = nullptr;
    if (properties)
        *properties = nullptr;
    if (errorCode)
        *errorCode = 0;
    __CFURL *u = AsURL(url);
    if (u == nullptr) {
        if (errorCode)
            *errorCode = kCFURLImproperArgumentsError;
        return false;
    }
    if (!IsFileURL(u)) {
        if (errorCode)
            *errorCode = kCFURLUnknownSchemeError;
        return false;
    }
    if (resourceData == nullptr)
        return true;
    std::string path = FileSystemPath(u);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); /* a FIFO must not block */
    SInt32 code = 0;
    CFMutableDataRef data = nullptr;
    struct stat st;
    if (fd < 0) {
        code = errno == ENOENT || errno == ENOTDIR ? kCFURLResourceNotFoundError : kCFURLResourceAccessViolationError;
        goto done;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxResourceSize) {
        code = kCFURLResourceAccessViolationError;
        goto done;
    }
    data = CFDataCreateMutable(nullptr, (CFIndex)st.st_size);
    for (;;) {
        UInt8 buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            code = kCFURLUnknownError;
            break;
        }
        if (n == 0)
            break;
        if (CFDataGetLength(data) + n > kMaxResourceSize) {
            code = kCFURLResourceAccessViolationError;
            break;
        }
        CFDataAppendBytes(data, buf, (CFIndex)n);
    }
done:
    if (fd >= 0)
        close(fd);
    if (code != 0) {
        if (data)
            CFRelease(data);
        if (errorCode)
            *errorCode = code;
        return false;
    }
    *resourceData = CFDataCreateCopy(nullptr, data);
    CFRelease(data);
    return true;
}

/* Writes dataToWrite to a file URL through a new temporary file in the same folder (never
 * following a symbolic link, never reusing an existing file) renamed over the target, so that a
 * reader sees the old or the new contents, never half. A directory URL with no data makes the
 * folder. The target keeps its permission bits when it exists. */
Boolean CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef dataToWrite, CFDictionaryRef, SInt32 *errorCode)
{
    if (errorCode)
        *errorCode = 0;
    __CFURL *u = AsURL(url);
    if (u == nullptr) {
        if (errorCode)
            *errorCode = kCFURLImproperArgumentsError;
        return false;
    }
    if (!IsFileURL(u)) {
        if (errorCode)
            *errorCode = kCFURLUnknownSchemeError;
        return false;
    }
    std::string path = FileSystemPath(u);
    if (CFURLHasDirectoryPath(url)) {
        if (dataToWrite == nullptr && (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST))
            return true;
        if (errorCode)
            *errorCode = kCFURLImproperArgumentsError;
        return false;
    }
    if (dataToWrite == nullptr || CFGetTypeID(dataToWrite) != kCFTypeIDData || path.empty() || path == "/") {
        if (errorCode)
            *errorCode = kCFURLImproperArgumentsError;
        return false;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string base = path.substr(slash + 1);
    mode_t mode = 0644;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; attempt++) {
        unsigned char rnd[6];
        if (RAND_bytes(rnd, sizeof rnd) != 1)
            break;
        char suffix[16];
        snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", rnd[0], rnd[1], rnd[2], rnd[3], rnd[4], rnd[5]);
        temp = (folder == "/" ? std::string() : folder) + "/." + base + "." + suffix;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (errorCode)
            *errorCode = errno == ENOENT || errno == ENOTDIR ? kCFURLResourceNotFoundError
                                                             : kCFURLResourceAccessViolationError;
        return false;
    }
    const UInt8 *p = CFDataGetBytePtr(dataToWrite);
    size_t left = (size_t)CFDataGetLength(dataToWrite);
    bool ok = true;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= (size_t)n;
    }
    /* The permission bits the file would get from a plain create, or the old file's. */
    if (ok && stat(path.c_str(), &st) != 0) {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0644 & ~mask;
    }
    if (ok)
        ok = fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        if (errorCode)
            *errorCode = kCFURLResourceAccessViolationError;
        return false;
    }
    return true;
}
