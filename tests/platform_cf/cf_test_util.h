/*
 * cf_test_util.h - small helpers shared by the object-model tests.
 */
#ifndef CF_TEST_UTIL_H
#define CF_TEST_UTIL_H

#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

/* Releases an owned object at the end of a scope. */
class CFRef {
public:
    /* Takes over a reference the caller already owns and does not retain it. Wrapping a borrowed
       object would release it once too often. */
    explicit CFRef(CFTypeRef cf = nullptr) : cf_(cf) {}
    ~CFRef()
    {
        if (cf_)
            CFRelease(cf_);
    }
    /* A copy would make two owners of one reference and release it twice. */
    CFRef(const CFRef &) = delete;
    CFRef &operator=(const CFRef &) = delete;
    CFTypeRef get() const { return cf_; }
    /* The typed getters are unchecked casts and lend the pointer: it must not be released or used
       after this object ends. */
    CFStringRef str() const { return static_cast<CFStringRef>(cf_); }
    CFArrayRef array() const { return static_cast<CFArrayRef>(cf_); }
    CFDictionaryRef dict() const { return static_cast<CFDictionaryRef>(cf_); }
    CFDataRef data() const { return static_cast<CFDataRef>(cf_); }
    CFURLRef url() const { return static_cast<CFURLRef>(cf_); }
    /* The old object is released before the new one is stored, so pass a reference of its own. */
    void reset(CFTypeRef cf)
    {
        if (cf_)
            CFRelease(cf_);
        cf_ = cf;
    }

private:
    CFTypeRef cf_;
};

/* The string as UTF-8; "<null>" for NULL. */
inline std::string U8(CFStringRef s)
{
    if (s == nullptr)
        return "<null>";
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::vector<char> buf((size_t)max);
    if (!CFStringGetCString(s, buf.data(), max, kCFStringEncodingUTF8))
        return "<unconvertible>";
    /* Converting from a C string ends the result at the first NUL character. */
    return buf.data();
}

/* The caller owns the result, usually by wrapping it in CFRef. */
inline CFStringRef MakeString(const std::string &utf8)
{
    return CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
}

inline CFDataRef MakeData(const std::string &bytes)
{
    /* The length comes from size(), so NUL bytes inside the data are kept. */
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(bytes.data()), (CFIndex)bytes.size());
}

inline std::string DataText(CFDataRef d)
{
    if (d == nullptr)
        return "<null>";
    return std::string(reinterpret_cast<const char *>(CFDataGetBytePtr(d)), (size_t)CFDataGetLength(d));
}

/* Sets an environment variable for a scope and puts the old value back. */
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        /* The old text is copied because setenv may invalidate the pointer getenv returned. */
        const char *old = getenv(name);
        /* Keeps a variable that was unset apart from one that was set to an empty string. */
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

/* A fresh folder under /tmp, removed with its contents at the end of the scope. */
class TempDir {
public:
    TempDir()
    {
        /* mkdtemp writes the chosen name into its argument, so this must be a writable array. */
        char tmpl[] = "/tmp/cftestXXXXXX";
        const char *p = mkdtemp(tmpl);
        path_ = p ? p : "/tmp";
    }
    ~TempDir()
    {
        std::error_code ignored;
        /* The prefix test keeps the "/tmp" fallback from being deleted. The error_code form avoids
           throwing from a destructor. */
        if (path_.rfind("/tmp/cftest", 0) == 0)
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

#endif /* CF_TEST_UTIL_H */
