/*
 * text.cpp - text conversions and the deterministic text metric of the user interface:
 * composed character sequences by ICU, a fixed width per character and font size (double for
 * East Asian wide and full-width characters), and word wrapping.
 */
#include "ui_internal.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <mutex>

namespace ui {

/* A copy of the string's UTF-16 text; empty for NULL or a non-string. */
std::u16string FromCF(CFStringRef s)
{
    if (!IsCFString(s))
        return std::u16string();
    CFIndex n = CFStringGetLength(s);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0)
        CFStringGetCharacters(s, CFRangeMake(0, n), reinterpret_cast<UniChar *>(out.data()));
    return out;
}

/* A new string with the text; owned by the caller. */
CFStringRef ToCF(const std::u16string &s)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar *>(s.data()),
                                        static_cast<CFIndex>(s.size()));
}

bool IsCFString(CFTypeRef s)
{
    // The null test comes first because CFGetTypeID needs a real object.
    return s != nullptr && CFGetTypeID(s) == CFStringGetTypeID();
}

/* UTF-8 of UTF-16 text; unpaired surrogates become U+FFFD. */
std::string ToUTF8(const std::u16string &s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra ++i skips the low half, which would otherwise be taken as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The lead byte holds the high bits and each following byte six more: U+00E9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/* UTF-16 of UTF-8 text; malformed bytes become U+FFFD. */
std::u16string FromUTF8(const std::string &s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // These defaults stand for a byte that cannot start a sequence: it yields one U+FFFD and
        // only that byte is consumed.
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                // The sequence runs past the end of the text. Only its lead byte is consumed, and
                // the loop decodes the remaining bytes by themselves.
                len = 1;
            } else {
                // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3
                // and 0x07 for 4.
                c = b & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    unsigned char cb = static_cast<unsigned char>(s[i + k]);
                    if ((cb & 0xC0) != 0x80) {
                        c = 0xFFFD;
                        // Consumes just the bytes before the offending one, which is then decoded
                        // afresh: C3 41 gives U+FFFD and "A", so a valid character after a broken
                        // sequence is not lost.
                        len = k;
                        break;
                    }
                    c = (c << 6) | (cb & 0x3F);
                }
            }
        }
        i += len;
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else if (c > 0x10FFFF) {
            // Four-byte sequences can hold values up to 0x1FFFFF, beyond the last code point.
            out += u'\uFFFD';
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

/* Mac Roman text of a Pascal string (through the object model's converter). */
std::u16string FromPascal(ConstStr255Param p)
{
    if (!p)
        return std::u16string();
    return FromSystemEncoding(p + 1, p[0]);
}

// Writes a length byte and at most 255 bytes of text; longer text is cut. The buffer needs room
// for the length byte too, up to 256 bytes, and no terminator is added.
void ToPascal(const std::u16string &s, StringPtr out)
{
    if (!out)
        return;
    std::string bytes = ToSystemEncoding(s);
    size_t n = bytes.size() > 255 ? 255 : bytes.size();
    out[0] = static_cast<unsigned char>(n);
    for (size_t i = 0; i < n; ++i)
        out[i + 1] = static_cast<unsigned char>(bytes[i]);
}

std::string ToSystemEncoding(const std::u16string &s)
{
    std::string out;
    CFStringRef cf = ToCF(s);
    if (!cf)
        return out;
    CFIndex used = 0;
    CFIndex n = static_cast<CFIndex>(s.size());
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // size. Characters that Mac Roman lacks become '?' in both, so the sizes agree.
    CFStringGetBytes(cf, CFRangeMake(0, n), kCFStringEncodingMacRoman, '?', false, nullptr, 0, &used);
    out.resize(static_cast<size_t>(used));
    if (used > 0)
        CFStringGetBytes(cf, CFRangeMake(0, n), kCFStringEncodingMacRoman, '?', false,
                         reinterpret_cast<UInt8 *>(out.data()), used, &used);
    CFRelease(cf);
    return out;
}

std::u16string FromSystemEncoding(const void *bytes, size_t size)
{
    if (!bytes || size == 0)
        return std::u16string();
    CFStringRef cf = CFStringCreateWithBytes(kCFAllocatorDefault, static_cast<const UInt8 *>(bytes),
                                             static_cast<CFIndex>(size), kCFStringEncodingMacRoman, false);
    // FromCF returns an empty string for NULL, so a failed conversion needs no branch of its own;
    // only the release must be guarded.
    std::u16string out = FromCF(cf);
    if (cf)
        CFRelease(cf);
    return out;
}

// Returns ascending offsets in UTF-16 units that begin with 0 and end with the text's size, so
// neighbours delimit one cluster. "e", a combining accent and "x" give 0, 2, 3. Empty text gives
// only 0, and loops over pairs then do nothing.
std::vector<size_t> GraphemeBreaks(const std::u16string &s)
{
    std::vector<size_t> breaks;
    breaks.push_back(0);
    if (s.empty())
        return breaks;
    /* One character break iterator serves every measurement: opening one loads ICU's rules,
     * which costs far more than walking a text. It is kept for the life of the process. */
    static std::mutex lock;
    static UBreakIterator *bi = nullptr;
    // Held until return, because the shared iterator keeps its text and position between the calls
    // below.
    std::lock_guard<std::mutex> hold(lock);
    UErrorCode status = U_ZERO_ERROR;
    if (bi == nullptr) {
        bi = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            if (bi != nullptr)
                ubrk_close(bi);
            // A failed open leaves the pointer null, so the next call tries again.
            bi = nullptr;
        }
    }
    status = U_ZERO_ERROR;
    if (bi != nullptr)
        ubrk_setText(bi, reinterpret_cast<const UChar *>(s.data()), static_cast<int32_t>(s.size()), &status);
    if (bi == nullptr || U_FAILURE(status)) {
        // Without a usable iterator each UTF-16 unit counts as its own cluster, which keeps the
        // first and last offsets as callers expect.
        for (size_t i = 1; i <= s.size(); ++i)
            breaks.push_back(i);
        return breaks;
    }
    for (int32_t p = ubrk_next(bi); p != UBRK_DONE; p = ubrk_next(bi))
        breaks.push_back(static_cast<size_t>(p));
    if (breaks.back() != s.size())
        breaks.push_back(s.size());
    return breaks;
}

SInt32 CharWidth(SInt16 fontSize)
{
    // Six tenths of the font size, rounded to the nearest integer: size 12 gives 77 / 10 = 7, size
    // 13 gives 83 / 10 = 8.
    return (fontSize * 6 + 5) / 10;
}

SInt16 LineHeight(SInt16 fontSize)
{
    return static_cast<SInt16>(fontSize + 3);
}

/* Width of one composed character sequence that starts at s[start]. */
static SInt32 ClusterWidth(const std::u16string &s, size_t start, SInt16 fontSize)
{
    // Only the first code point decides the width, so marks combined with a base character add
    // nothing.
    UChar32 c = s[start];
    if (U16_IS_LEAD(c) && start + 1 < s.size() && U16_IS_TRAIL(s[start + 1]))
        c = U16_GET_SUPPLEMENTARY(c, s[start + 1]);
    int8_t category = u_charType(c);
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK)
        return 0;
    // Also covers "\r\n", which is a single cluster starting with '\r'.
    if (c == '\n' || c == '\r')
        return 0;
    int ea = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    SInt32 w = CharWidth(fontSize);
    // At size 12 a wide character takes 14 and any other 7.
    return (ea == U_EA_WIDE || ea == U_EA_FULLWIDTH) ? 2 * w : w;
}

SInt32 TextWidth(const std::u16string &s, SInt16 fontSize)
{
    std::vector<size_t> b = GraphemeBreaks(s);
    SInt32 width = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i)
        width += ClusterWidth(s, b[i], fontSize);
    return width;
}

// Fills lines greedily, breaking after the last space where possible and otherwise between
// clusters. At size 10 each letter takes 6, so "aa bb" in width 24 overflows at the second "b" and
// gives "aa " and "bb". Spaces stay at the end of their line. A width of 0 or less breaks only at
// line breaks in the text.
std::vector<std::u16string> WrapText(const std::u16string &s, SInt16 fontSize, SInt32 width)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    SInt32 lineWidth = 0;
    size_t lastSpace = std::u16string::npos; /* position in line just after a space */
    std::vector<size_t> b = GraphemeBreaks(s);
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        std::u16string cluster = s.substr(b[i], b[i + 1] - b[i]);
        if (cluster == u"\n" || cluster == u"\r" || cluster == u"\r\n") {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            lastSpace = std::u16string::npos;
            continue;
        }
        SInt32 w = ClusterWidth(s, b[i], fontSize);
        // A space never starts a new line; it may hang past the edge. The test for an empty line
        // lets a cluster wider than the whole width still be placed.
        if (width > 0 && lineWidth + w > width && !line.empty() && cluster != u" ") {
            // If the line ends right at the space there is nothing to carry over, and the whole
            // line is pushed below.
            if (lastSpace != std::u16string::npos && lastSpace < line.size()) {
                std::u16string rest = line.substr(lastSpace);
                lines.push_back(line.substr(0, lastSpace));
                line = rest;
            } else {
                lines.push_back(line);
                line.clear();
            }
            // Measures what was carried over; the current cluster's width is added after this.
            lineWidth = TextWidth(line, fontSize);
            lastSpace = std::u16string::npos;
        }
        line += cluster;
        lineWidth += w;
        if (cluster == u" ")
            lastSpace = line.size();
    }
    // Empty text still yields one empty line, while a line break at the very end adds no further
    // one.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// Reads the code from its highest byte down, so 0x74657874 gives "text". Bytes outside printable
// ASCII show as '?'.
std::string FourCC(OSType code)
{
    char buf[5];
    for (int i = 0; i < 4; ++i) {
        unsigned char ch = static_cast<unsigned char>((code >> (24 - 8 * i)) & 0xFF);
        buf[i] = (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '?';
    }
    buf[4] = '\0';
    return std::string(buf);
}

} /* namespace ui */
