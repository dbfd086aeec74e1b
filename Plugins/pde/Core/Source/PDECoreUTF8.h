/*
 * PDECoreUTF8.h - conversion of a string to UTF-8 for file names and paths (core-internal).
 */
#ifndef PDECORE_UTF8_H
#define PDECORE_UTF8_H

#include <Carbon/Carbon.h>

#include <string.h>

#include <string>
#include <vector>

/*
 * PDECoreGetUTF8String() - converts text to UTF-8 into out. Returns false for NULL, text that
 * does not convert, text holding a NUL (it would cut a path short), or more than maxBytes
 * bytes (0: no limit); out is then empty.
 */
static inline bool PDECoreGetUTF8String(CFStringRef text, std::string &out, size_t maxBytes = 0)
{
    out.clear();
    if (text == NULL || CFGetTypeID(text) != CFStringGetTypeID())
        return false;
    CFIndex length = CFStringGetLength(text);
    if (length == 0)
        return true;
    CFIndex used = 0;
    if (CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, NULL, 0, &used) != length ||
        used <= 0 || (maxBytes != 0 && (size_t)used > maxBytes))
        return false;
    std::vector<char> buffer((size_t)used + 1);
    if (!CFStringGetCString(text, buffer.data(), used + 1, kCFStringEncodingUTF8) ||
        strlen(buffer.data()) != (size_t)used)
        return false;
    out.assign(buffer.data(), (size_t)used);
    return true;
}

/* The UTF-8 text of a string for messages: '?' for what does not convert, "" for NULL. */
static inline std::string PDECoreUTF8TextForMessage(CFStringRef string)
{
    if (string == NULL)
        return std::string();
    CFIndex length = CFStringGetLength(string);
    CFIndex needed = 0;
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, NULL, 0, &needed);
    std::string text((size_t)needed, '\0');
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, (UInt8 *)text.data(), needed,
                     &needed);
    text.resize((size_t)needed);
    return text;
}

#endif /* PDECORE_UTF8_H */
