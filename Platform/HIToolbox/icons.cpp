/*
 * icons.cpp - icon references: files registered under (creator, type), the system's icons,
 * reference counts, and the decoded picture used for drawing.
 */
#include "ui_internal.h"

#include <map>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

// One icon, shared by reference count. The count starts at 1 for the registry entry that every new
// icon gets, and each caller that is handed the icon adds one more.
struct OpaqueIconRef {
    OSType creator = 0;
    OSType type = 0;
    std::string path;
    long references = 1;
    // Records that decoding was tried, not that it worked, so a file that can't be decoded is not
    // read again at each draw.
    bool decoded = false;
    CGImageRef image = nullptr;
};

namespace ui {

namespace {

/* Both tables live as long as the process (system icons stay registered), so they are never
 * destroyed at exit. */
std::map<std::pair<OSType, OSType>, IconRef> &gRegistry = *new std::map<std::pair<OSType, OSType>, IconRef>;
// Holds every live icon. The public calls look a handle up here by address before they read
// through it, so an icon already freed is rejected without being touched.
std::unordered_set<IconRef> &gIcons = *new std::unordered_set<IconRef>;

IconRef NewIcon(OSType creator, OSType type, const std::string &path)
{
    IconRef icon = new OpaqueIconRef;
    icon->creator = creator;
    icon->type = type;
    icon->path = path;
    gIcons.insert(icon);
    return icon;
}

// Gives up one reference. The last one takes the icon out of gIcons before deleting it, so the set
// never holds a dead address. The icon must be live on entry.
void Drop(IconRef icon)
{
    if (--icon->references > 0)
        return;
    gIcons.erase(icon);
    if (icon->image)
        CGImageRelease(icon->image);
    delete icon;
}

} /* namespace */

// Decodes the picture on first use. The icon keeps ownership and releases the image in Drop, so a
// caller that needs it for longer must retain it.
CGImageRef IconImage(IconRef icon)
{
    if (!icon || !gIcons.count(icon))
        return nullptr;
    if (!icon->decoded) {
        icon->decoded = true;
        if (!icon->path.empty())
            icon->image = PlatformCGImageCreateFromFile(icon->path.c_str());
    }
    return icon->image;
}

} /* namespace ui */

using namespace ui;

OSErr RegisterIconRefFromFSRef(OSType creator, OSType iconType, const FSRef *iconFile, IconRef *theIconRef)
{
    if (theIconRef)
        *theIconRef = nullptr;
    if (!iconFile || !theIconRef)
        return paramErr;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted, while a directory or a
    // missing path gives fnfErr.
    if (iconFile->path[0] == '\0' || stat(iconFile->path, &st) != 0 || !S_ISREG(st.st_mode))
        return fnfErr;
    auto key = std::make_pair(creator, iconType);
    auto it = gRegistry.find(key);
    // Registering a pair again replaces its icon. Only the registry's reference is dropped, so
    // callers still holding the old icon keep it with its old path.
    if (it != gRegistry.end()) {
        Drop(it->second);
        gRegistry.erase(it);
    }
    IconRef icon = NewIcon(creator, iconType, iconFile->path);
    gRegistry[key] = icon;
    // The second reference is the caller's. Right after a registration GetIconRefOwners reports 2:
    // one for the registry, one for the caller.
    ++icon->references;
    *theIconRef = icon;
    return noErr;
}

OSErr UnregisterIconRef(OSType creator, OSType iconType)
{
    auto it = gRegistry.find(std::make_pair(creator, iconType));
    if (it == gRegistry.end())
        return noSuchIconErr;
    // The pointer is saved first because erasing the entry invalidates the iterator.
    IconRef icon = it->second;
    gRegistry.erase(it);
    Drop(icon);
    return noErr;
}

OSErr GetIconRef(SInt16, OSType creator, OSType iconType, IconRef *theIconRef)
{
    if (!theIconRef)
        return paramErr;
    *theIconRef = nullptr;
    auto key = std::make_pair(creator, iconType);
    auto it = gRegistry.find(key);
    if (it == gRegistry.end()) {
        // Icons of the system creator are made on first request, without a file, and stay
        // registered. For other creators an unregistered pair is an error.
        if (creator != kSystemIconsCreator)
            return noSuchIconErr;
        IconRef icon = NewIcon(creator, iconType, std::string());
        it = gRegistry.emplace(key, icon).first;
    }
    // The caller owns this reference and gives it back with ReleaseIconRef.
    ++it->second->references;
    *theIconRef = it->second;
    return noErr;
}

OSErr AcquireIconRef(IconRef theIconRef)
{
    if (!theIconRef || !gIcons.count(theIconRef))
        return invalidIconRefErr;
    ++theIconRef->references;
    return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef)
{
    if (!theIconRef || !gIcons.count(theIconRef))
        return invalidIconRefErr;
    Drop(theIconRef);
    return noErr;
}

Boolean IsValidIconRef(IconRef theIconRef)
{
    return theIconRef && gIcons.count(theIconRef);
}

OSErr GetIconRefOwners(IconRef theIconRef, UInt16 *owners)
{
    if (!theIconRef || !gIcons.count(theIconRef) || !owners)
        return invalidIconRefErr;
    *owners = static_cast<UInt16>(theIconRef->references);
    return noErr;
}

// The returned text belongs to the icon and is valid only while the icon lives, so copy it before
// releasing.
const char *PlatformIconRefGetPath(IconRef theIconRef)
{
    if (!theIconRef || !gIcons.count(theIconRef))
        return "";
    return theIconRef->path.c_str();
}

OSType PlatformIconRefGetType(IconRef theIconRef)
{
    if (!theIconRef || !gIcons.count(theIconRef))
        return 0;
    return theIconRef->type;
}
