/*
 * PlatformRoot.cpp - the platform root under which the system's absolute paths resolve.
 *
 * The root is the setting PDE_ROOT ("/" when unset or empty), read on every call so that a
 * test can stage a root of its own. Only absolute paths are rooted; joining never doubles a
 * '/'.
 */
#include "CFInternal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex gRootLock;

/* Every distinct root seen, so that the pointers PlatformGetRoot hands out stay valid. */
std::set<std::string> &Roots()
{
    static auto *roots = new std::set<std::string>;
    return *roots;
}

std::string CurrentRoot()
{
    const char *env = getenv("PDE_ROOT");
    std::string root = env ? env : "";
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

/* The rooted form of an absolute path; a relative path is returned unchanged. */
std::string Rooted(const char *path)
{
    if (path[0] != '/')
        return path;
    while (path[1] == '/')
        path++; /* "//x" is "/x" */
    std::string root = CurrentRoot();
    if (root.empty())
        return path;
    if (strcmp(path, "/") == 0)
        return root;
    return root + path;
}

} // namespace

/* The root without a trailing '/' ("" for "/"); borrowed, valid for the process's life. */
const char *PlatformGetRoot(void)
{
    std::lock_guard<std::mutex> lock(gRootLock);
    return Roots().insert(CurrentRoot()).first->c_str();
}

/* The root joined with absolutePath as a new string (owned); NULL for NULL. */
CFStringRef PlatformCopyRootedPath(const char *absolutePath)
{
    if (absolutePath == nullptr)
        return nullptr;
    std::string path = Rooted(absolutePath);
    CFStringRef s = __CFStringCreateWithUTF8(path);
    if (s == nullptr) /* not UTF-8: keep the bytes as Latin 1 rather than lose the path */
        s = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingISOLatin1);
    return s;
}

/* The rooted path in buffer; false (buffer emptied) when it does not fit or for bad arguments. */
Boolean PlatformGetRootedPath(const char *absolutePath, char *buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;
    buffer[0] = '\0';
    if (absolutePath == nullptr)
        return false;
    std::string path = Rooted(absolutePath);
    if (path.size() + 1 > bufferSize)
        return false;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}
