/*
 * fuzz_textinfo.cpp - the text rules on arbitrary UTF-16 text: cleaning against a rule and a
 * room, checking, display widths, composed-character lookup and abridging.
 *
 * Input: byte 0 the text type (0-14), byte 1 the room (signed), byte 2 the number of
 * permitted and byte 3 of forbidden code units (0-3 each), then those units (UTF-16LE), then
 * the text (UTF-16LE; an odd last byte is ignored).
 */
#include "FuzzEntry.h"

#include <string.h>

#include <vector>

#include "PDECoreTextInfo.h"

/* Limits of the input that one run uses. */
#define kFuzzTextMaxListUnits 3
#define kFuzzTextMaxUnits 4096

static std::vector<UniChar> ReadUnits(const uint8_t *data, size_t count)
{
    std::vector<UniChar> units(count);
    for (size_t i = 0; i < count; i++)
        units[i] = (UniChar)(data[2 * i] | (data[2 * i + 1] << 8));
    return units;
}

PDE_FUZZ_ENTRY(FuzzTextInfo)
{
    if (size < 4)
        return 0;
    TextInfo rule = {};
    rule.textType = (UInt16)(data[0] % 15);
    SInt32 room = (SInt8)data[1];
    size_t permitted = data[2] % (kFuzzTextMaxListUnits + 1);
    size_t forbidden = data[3] % (kFuzzTextMaxListUnits + 1);
    size_t offset = 4;
    if (size < offset + 2 * (permitted + forbidden))
        return 0;
    std::vector<UniChar> permittedUnits = ReadUnits(data + offset, permitted);
    offset += 2 * permitted;
    std::vector<UniChar> forbiddenUnits = ReadUnits(data + offset, forbidden);
    offset += 2 * forbidden;
    rule.permittedCount = (UInt32)permitted;
    rule.permitted = permittedUnits.empty() ? NULL : permittedUnits.data();
    rule.forbiddenCount = (UInt32)forbidden;
    rule.forbidden = forbiddenUnits.empty() ? NULL : forbiddenUnits.data();

    size_t count = (size - offset) / 2;
    if (count > kFuzzTextMaxUnits)
        count = kFuzzTextMaxUnits;
    std::vector<UniChar> text = ReadUnits(data + offset, count);

    UInt32 width = UCGetEastAsianTextWidth(text.data(), (UniCharCount)count);
    FUZZ_CHECK(width <= 2 * count);
    FUZZ_CHECK(count == 0 || width >= 1);

    UInt32 rejected = 0;
    Boolean allAccepted = MyCheckUniCharString(text.data(), (UniCharCount)count, &rule, &rejected);
    FUZZ_CHECK(!allAccepted || rejected == 0);

    /* Cleaning keeps a subsequence that fits the room. */
    UniChar *buffer = (UniChar *)malloc((count + 1) * sizeof(UniChar));
    FUZZ_CHECK(buffer != NULL);
    if (count > 0)
        memcpy(buffer, text.data(), count * sizeof(UniChar));
    UniCharCount length = (UniCharCount)count;
    Boolean changed = MyValidateUniCharString(&buffer, &length, &rule, room);
    FUZZ_CHECK(length <= count);
    FUZZ_CHECK(changed || length == count);
    if (room > 0)
        FUZZ_CHECK(UCGetEastAsianTextWidth(buffer, length) <= (UInt32)room);
    if (room == 0)
        FUZZ_CHECK(length == 0);
    if (!changed && count > 0 && room < 0)
        FUZZ_CHECK(allAccepted);
    free(buffer);

    /* Every composed character starts where the previous one ended. */
    UniCharCount index = 0;
    while (index < count) {
        UniCharCount next = index;
        UCFindComposedCharAtIndex(text.data(), (UniCharCount)count, index, &next);
        FUZZ_CHECK(next > index && next <= count);
        index = next;
    }

    CFStringRef string = CFStringCreateWithCharacters(NULL, text.data(), (CFIndex)count);
    if (string != NULL) {
        FUZZ_CHECK(CFStringGetEastAsianWidth(string) == width);
        CFIndex maximum = (CFIndex)(data[1] % 32) + 1;
        if (MyCFStringAbridge(&string, maximum) == 0 && (CFIndex)count > maximum) {
            CFIndex shortened = CFStringGetLength(string);
            FUZZ_CHECK(shortened <= maximum + 3 && shortened >= maximum + 2);
            /* A surrogate pair is never cut in two. */
            CFIndex cut = shortened - 3;
            if (cut > 0) {
                UniChar last = CFStringGetCharacterAtIndex(string, cut - 1);
                FUZZ_CHECK(!(last >= 0xD800 && last <= 0xDBFF && text[(size_t)cut] >= 0xDC00 &&
                             text[(size_t)cut] <= 0xDFFF));
            }
        }
        CFStringRef indented = MyCopyCFStringWithIndent(string, data[0] % 8, data[1] & 1);
        if (indented != NULL)
            CFRelease(indented);
        CFRelease(string);
    }
    return 0;
}
