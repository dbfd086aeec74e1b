/*
 * fuzz_nib.cpp - the nib reader on arbitrary bytes, as a damaged bundle's resources may hold
 * them: the input is written as a nib file, opened, and every window it describes (at most a
 * few) is made, described as text and disposed of; a window name it lacks is asked for too.
 *
 * Invariants: a nib that opens is a property list whose "Windows" is a dictionary; each listed
 * window is made (and only those); a made window can be described.
 */
#include "FuzzEntry.h"

#include <Carbon/Carbon.h>
#include <HIToolbox/PlatformUI.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

/* Largest input one run reads, and most windows made from one nib. */
#define kFuzzNibMaxInput (256 * 1024)
#define kFuzzNibMaxWindows 8

namespace {

/* The scratch nib file of this process, in a folder of its own. */
const std::string &NibPath()
{
    static std::string path;
    if (path.empty()) {
        const char *tmp = getenv("TMPDIR");
        std::string folder = std::string(tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp") + "/fuzz_nib.XXXXXX";
        std::vector<char> name(folder.begin(), folder.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != NULL)
            path = std::string(name.data()) + "/Fuzz.nib";
    }
    return path;
}

bool WriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (file == NULL)
        return false;
    bool ok = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

/* The window names of the "Windows" dictionary, or an empty list. */
std::vector<CFStringRef> WindowNames(const uint8_t *data, size_t size, bool *isNib)
{
    std::vector<CFStringRef> names;
    *isNib = false;
    CFDataRef bytes = CFDataCreate(NULL, data, (CFIndex)size);
    CFPropertyListRef list = bytes != NULL ? CFPropertyListCreateFromXMLData(NULL, bytes, kCFPropertyListImmutable, NULL)
                                           : NULL;
    if (bytes != NULL)
        CFRelease(bytes);
    if (list == NULL)
        return names;
    CFTypeRef windows = CFGetTypeID(list) == CFDictionaryGetTypeID()
                            ? CFDictionaryGetValue((CFDictionaryRef)list, CFSTR("Windows"))
                            : NULL;
    if (windows != NULL && CFGetTypeID(windows) == CFDictionaryGetTypeID()) {
        *isNib = true;
        CFIndex n = CFDictionaryGetCount((CFDictionaryRef)windows);
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues((CFDictionaryRef)windows, keys.data(), values.data());
        for (CFIndex i = 0; i < n; i++) {
            if (CFGetTypeID(keys[i]) == CFStringGetTypeID() && CFGetTypeID(values[i]) == CFDictionaryGetTypeID())
                names.push_back((CFStringRef)CFRetain(keys[i]));
        }
    }
    CFRelease(list);
    return names;
}

} /* namespace */

PDE_FUZZ_ENTRY(FuzzNib)
{
    if (size > kFuzzNibMaxInput || NibPath().empty() || !WriteFile(NibPath(), data, size))
        return 0;
    bool isNib = false;
    std::vector<CFStringRef> names = WindowNames(data, size, &isNib);

    IBNibRef nib = NULL;
    OSStatus status = PlatformCreateNibReferenceWithPath(NibPath().c_str(), &nib);
    FUZZ_CHECK((status == noErr) == isNib);
    FUZZ_CHECK((nib != NULL) == (status == noErr));
    if (nib != NULL) {
        for (size_t i = 0; i < names.size() && i < kFuzzNibMaxWindows; i++) {
            WindowRef window = NULL;
            FUZZ_CHECK(CreateWindowFromNib(nib, names[i], &window) == noErr && window != NULL);
            CFStringRef description = PlatformCopyWindowDescription(window);
            FUZZ_CHECK(description != NULL);
            CFRelease(description);
            DisposeWindow(window);
        }
        WindowRef none = NULL;
        CFStringRef missing = CFSTR("\x01no such window");
        bool listed = false;
        for (CFStringRef name : names)
            listed = listed || CFEqual(name, missing);
        if (!listed) {
            FUZZ_CHECK(CreateWindowFromNib(nib, missing, &none) == kIBCarbonRuntimeCantFindObject && none == NULL);
        }
        DisposeNibReference(nib);
    }
    for (CFStringRef name : names)
        CFRelease(name);
    PlatformUIReset();
    return 0;
}
