/*
 * scrap.cpp - the clipboard: one scrap with data by flavor.
 */
#include "ui_internal.h"

#include <cstring>
#include <map>

namespace ui {

namespace {

// The whole clipboard of the process: one byte vector per flavor, each holding its own copy of the
// data. A flavor without an entry is reported as noTypeErr, while an entry with no bytes still
// counts as present.
std::map<ScrapFlavorType, std::vector<uint8_t>> gScrap;

// The address of a static serves as the identity of the one scrap. The integer itself carries no
// data; the calls below only compare the caller's reference with this address and return paramErr
// for any other.
ScrapRef TheScrap()
{
    static int scrap;
    return reinterpret_cast<ScrapRef>(&scrap);
}

} /* namespace */

// Stores the same text twice, as UTF-16 in memory byte order and as system-encoded bytes. Clearing
// first keeps flavors of the previous contents from surviving beside the new text.
void ScrapPutUnicode(const std::u16string &text)
{
    gScrap.clear();
    const uint8_t *b = reinterpret_cast<const uint8_t *>(text.data());
    // The vector counts bytes, so two UTF-16 units take four.
    gScrap[kScrapFlavorTypeUnicode].assign(b, b + text.size() * 2);
    std::string bytes = ToSystemEncoding(text);
    gScrap[kScrapFlavorTypeText].assign(bytes.begin(), bytes.end());
}

// Unicode is tried first because the system encoding may have replaced characters with '?'. On
// false, *text is left as it was.
bool ScrapGetUnicode(std::u16string *text)
{
    auto it = gScrap.find(kScrapFlavorTypeUnicode);
    if (it != gScrap.end()) {
        // PutScrapFlavor accepts any length, so the division drops an odd last byte: 5 bytes give
        // 2 units.
        text->assign(reinterpret_cast<const char16_t *>(it->second.data()), it->second.size() / 2);
        return true;
    }
    it = gScrap.find(kScrapFlavorTypeText);
    if (it != gScrap.end()) {
        *text = FromSystemEncoding(it->second.data(), it->second.size());
        return true;
    }
    return false;
}

void ScrapClear()
{
    gScrap.clear();
}

} /* namespace ui */

using namespace ui;

OSStatus GetCurrentScrap(ScrapRef *scrap)
{
    if (!scrap)
        return paramErr;
    *scrap = TheScrap();
    return noErr;
}

OSStatus ClearCurrentScrap(void)
{
    gScrap.clear();
    return noErr;
}

// Replaces this flavor only and leaves the others alone. A null pointer is accepted with size 0,
// which stores an empty but present flavor.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags, Size flavorSize,
                        const void *flavorData)
{
    if (scrap != TheScrap() || flavorSize < 0 || (flavorSize > 0 && !flavorData))
        return paramErr;
    const uint8_t *b = static_cast<const uint8_t *>(flavorData);
    gScrap[flavorType].assign(b, b + flavorSize);
    return noErr;
}

OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags *flavorFlags)
{
    if (scrap != TheScrap())
        return paramErr;
    if (!gScrap.count(flavorType))
        return noTypeErr;
    // The flags passed to PutScrapFlavor are not kept. With a null flavorFlags the call is a plain
    // test for presence.
    if (flavorFlags)
        *flavorFlags = kScrapFlavorMaskNone;
    return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount)
{
    if (scrap != TheScrap() || !byteCount)
        return paramErr;
    auto it = gScrap.find(flavorType);
    if (it == gScrap.end())
        return noTypeErr;
    *byteCount = static_cast<Size>(it->second.size());
    return noErr;
}

// *byteCount is the buffer's capacity on entry and the number of bytes copied on return. With room
// for 4 and 10 stored, 4 are copied and the result is still noErr, so the full length has to come
// from GetScrapFlavorSize.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount, void *destination)
{
    if (scrap != TheScrap() || !byteCount || *byteCount < 0 || (*byteCount > 0 && !destination))
        return paramErr;
    auto it = gScrap.find(flavorType);
    if (it == gScrap.end())
        return noTypeErr;
    size_t n = std::min<size_t>(static_cast<size_t>(*byteCount), it->second.size());
    std::memcpy(destination, it->second.data(), n);
    *byteCount = static_cast<Size>(n);
    return noErr;
}
