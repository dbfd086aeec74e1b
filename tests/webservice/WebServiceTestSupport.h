/*
 * WebServiceTestSupport.h - what the web-service tests share: a scratch environment (platform
 * root, home and temporary folder of the test's own), data helpers and the fixture folders.
 */
#ifndef TESTS_WEBSERVICE_SUPPORT_H
#define TESTS_WEBSERVICE_SUPPORT_H

#include <gtest/gtest.h>

#include <Carbon/Carbon.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "WebServicePeer.h"

/* The namespace base URI the builder uses when the customisation file names none. */
#define kTestNamespace "http://www.kestrova.com/schemas"

inline std::string FixturePath(const std::string &relative)
{
    return std::string(PDE_TEST_SOURCE_DIR) + "/webservice/" + relative;
}

inline std::string ReadFixture(const std::string &relative)
{
    return TestScratchFolder::ReadFile(FixturePath(relative));
}

/* New data holding text; owned by the caller. */
inline CFDataRef MakeData(const std::string &text)
{
    return CFDataCreate(nullptr, (const UInt8 *)text.data(), (CFIndex)text.size());
}

inline std::string DataString(CFDataRef data)
{
    if (data == nullptr)
        return std::string();
    return std::string((const char *)CFDataGetBytePtr(data), (size_t)CFDataGetLength(data));
}

/* Releases an owned object at the end of a scope. */
class CFOwner {
public:
    explicit CFOwner(CFTypeRef cf = nullptr) : cf_(cf) {}
    ~CFOwner()
    {
        if (cf_ != nullptr)
            CFRelease(cf_);
    }
    CFOwner(const CFOwner &) = delete;
    CFOwner &operator=(const CFOwner &) = delete;
    void reset(CFTypeRef cf)
    {
        if (cf_ != nullptr)
            CFRelease(cf_);
        cf_ = cf;
    }
    CFTypeRef get() const { return cf_; }

private:
    CFTypeRef cf_;
};

/* PDE_ROOT, HOME and TMPDIR pointing into one scratch folder while the object lives. */
class ScratchEnvironment {
public:
    ScratchEnvironment() : root_("pde-ws-env-")
    {
        Save("PDE_ROOT", oldRoot_);
        Save("HOME", oldHome_);
        Save("TMPDIR", oldTmp_);
        TestScratchFolder::MakeFolders(Root() + "/Library/Preferences");
        TestScratchFolder::MakeFolders(Home() + "/Library/Preferences");
        TestScratchFolder::MakeFolders(Tmp());
        setenv("PDE_ROOT", Root().c_str(), 1);
        setenv("HOME", Home().c_str(), 1);
        setenv("TMPDIR", Tmp().c_str(), 1);
    }
    ~ScratchEnvironment()
    {
        Restore("PDE_ROOT", oldRoot_);
        Restore("HOME", oldHome_);
        Restore("TMPDIR", oldTmp_);
    }
    ScratchEnvironment(const ScratchEnvironment &) = delete;
    ScratchEnvironment &operator=(const ScratchEnvironment &) = delete;

    std::string Root() const { return root_.Path() + "/root"; }
    std::string Home() const { return root_.Path() + "/home"; }
    std::string Tmp() const { return root_.Path() + "/tmp"; }
    std::string Folder() const { return root_.Path(); }

private:
    static void Save(const char *name, std::optional<std::string> &slot)
    {
        const char *v = getenv(name);
        if (v != nullptr)
            slot = v;
    }
    static void Restore(const char *name, const std::optional<std::string> &slot)
    {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    TestScratchFolder root_;
    std::optional<std::string> oldRoot_, oldHome_, oldTmp_;
};

#endif /* TESTS_WEBSERVICE_SUPPORT_H */
