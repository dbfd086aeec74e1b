/*
 * CFStringEncoding.cpp - strings to and from bytes in the platform's encodings.
 *
 * UTF-8, ASCII, ISO Latin 1, UTF-16/32 and the non-lossy ASCII form are converted here; the
 * legacy encodings (Mac Roman, Windows Latin 1, the Japanese ones) go through ICU converters.
 * Unmarked UTF-16 and UTF-32 are in the host's byte order both ways; a byte-order mark, when
 * present, decides on reading.
 */
#include "CFInternal.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstring>
#include <strings.h>

namespace {

enum class Codec { UTF8, ASCII, Latin1, UTF16, UTF16BE, UTF16LE, UTF32, UTF32BE, UTF32LE, NonLossy, ICU };

struct EncodingInfo {
    CFStringEncoding encoding;
    Codec codec;
    const char *icuName;     /* ICU converter for Codec::ICU */
    const char *ianaName;    /* the IANA character-set name */
    const char *displayName; /* the platform's name of the encoding */
    int maxBytesPerUnit;     /* bytes one UTF-16 unit can need */
};

/* Mac Japanese has no converter of its own in ICU; the Shift_JIS converter (ICU's
 * ibm-943_P15A-2003, Shift JIS with the vendor extensions, ASCII kept at 0x00-0x7F) stands
 * for it. DOS Japanese is code page 932, ICU's windows-31j. */
const EncodingInfo kEncodings[] = {
    {kCFStringEncodingUTF8, Codec::UTF8, nullptr, "utf-8", "Unicode (UTF-8)", 3},
    {kCFStringEncodingASCII, Codec::ASCII, nullptr, "us-ascii", "Western (ASCII)", 1},
    {kCFStringEncodingISOLatin1, Codec::Latin1, nullptr, "iso-8859-1", "Western (ISO Latin 1)", 1},
    {kCFStringEncodingMacRoman, Codec::ICU, "macintosh", "macintosh", "Western (Mac OS Roman)", 1},
    {kCFStringEncodingWindowsLatin1, Codec::ICU, "windows-1252", "windows-1252", "Western (Windows Latin 1)", 1},
    {kCFStringEncodingShiftJIS, Codec::ICU, "Shift_JIS", "shift_jis", "Japanese (Shift JIS)", 2},
    {kCFStringEncodingDOSJapanese, Codec::ICU, "windows-31j", "cp932", "Japanese (Windows, DOS)", 2},
    {kCFStringEncodingMacJapanese, Codec::ICU, "Shift_JIS", "x-mac-japanese", "Japanese (Mac OS)", 2},
    {kCFStringEncodingEUC_JP, Codec::ICU, "EUC-JP", "euc-jp", "Japanese (EUC)", 3},
    {kCFStringEncodingISO_2022_JP, Codec::ICU, "ISO-2022-JP", "iso-2022-jp", "Japanese (ISO 2022-JP)", 8},
    {kCFStringEncodingUTF16, Codec::UTF16, nullptr, "utf-16", "Unicode (UTF-16)", 2},
    {kCFStringEncodingUTF16BE, Codec::UTF16BE, nullptr, "utf-16be", "Unicode (UTF-16BE)", 2},
    {kCFStringEncodingUTF16LE, Codec::UTF16LE, nullptr, "utf-16le", "Unicode (UTF-16LE)", 2},
    {kCFStringEncodingUTF32, Codec::UTF32, nullptr, "utf-32", "Unicode (UTF-32)", 4},
    {kCFStringEncodingUTF32BE, Codec::UTF32BE, nullptr, "utf-32be", "Unicode (UTF-32BE)", 4},
    {kCFStringEncodingUTF32LE, Codec::UTF32LE, nullptr, "utf-32le", "Unicode (UTF-32LE)", 4},
    {kCFStringEncodingNonLossyASCII, Codec::NonLossy, nullptr, nullptr, "Non-lossy ASCII", 6},
};

/* Further IANA names accepted when looking an encoding up by name. */
const struct {
    const char *name;
    CFStringEncoding encoding;
} kIANAAliases[] = {
    {"utf8", kCFStringEncodingUTF8},           {"ascii", kCFStringEncodingASCII},
    {"x-mac-roman", kCFStringEncodingMacRoman}, {"mac", kCFStringEncodingMacRoman},
    {"latin1", kCFStringEncodingISOLatin1},    {"iso_8859-1", kCFStringEncodingISOLatin1},
    {"cp1252", kCFStringEncodingWindowsLatin1}, {"sjis", kCFStringEncodingShiftJIS},
    {"ms_kanji", kCFStringEncodingShiftJIS},   {"windows-31j", kCFStringEncodingDOSJapanese},
    {"ms932", kCFStringEncodingDOSJapanese},   {"euc_jp", kCFStringEncodingEUC_JP},
    {"unicode-1-1", kCFStringEncodingUTF16},
};

const EncodingInfo *FindEncoding(CFStringEncoding encoding)
{
    for (const EncodingInfo &e : kEncodings)
        if (e.encoding == encoding)
            return &e;
    return nullptr;
}

bool HostIsLittleEndian()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t *>(&probe) == 1;
}

void AppendUTF8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back((char)cp);
    } else if (cp < 0x800) {
        out.push_back((char)(0xC0 | (cp >> 6)));
        out.push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back((char)(0xE0 | (cp >> 12)));
        out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        out.push_back((char)(0xF0 | (cp >> 18)));
        out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back((char)(0x80 | (cp & 0x3F)));
    }
}

void AppendUnit(std::string &out, uint32_t v, int bytes, bool little)
{
    for (int i = 0; i < bytes; i++) {
        int shift = little ? 8 * i : 8 * (bytes - 1 - i);
        out.push_back((char)((v >> shift) & 0xFF));
    }
}

uint32_t ReadUnit(const UInt8 *p, int bytes, bool little)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) {
        int shift = little ? 8 * i : 8 * (bytes - 1 - i);
        v |= (uint32_t)p[i] << shift;
    }
    return v;
}

void AppendCodePoint(std::u16string &out, uint32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back((char16_t)(0xD800 + (cp >> 10)));
        out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back((char16_t)cp);
    }
}

bool DecodeUnits(const UInt8 *bytes, size_t n, int unitBytes, int order, std::u16string &out)
{
    /* order: 0 unmarked (a mark decides, else host order), 1 big, 2 little. */
    bool little = HostIsLittleEndian();
    if (order == 1)
        little = false;
    if (order == 2)
        little = true;
    if (n % (size_t)unitBytes != 0)
        return false;
    size_t i = 0;
    if (order == 0 && n >= (size_t)unitBytes) {
        if (unitBytes == 2) {
            if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
                little = false;
                i = 2;
            } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
                little = true;
                i = 2;
            }
        } else {
            if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
                little = false;
                i = 4;
            } else if (bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0) {
                little = true;
                i = 4;
            }
        }
    }
    out.reserve(out.size() + n / (size_t)unitBytes);
    for (; i < n; i += (size_t)unitBytes) {
        uint32_t v = ReadUnit(bytes + i, unitBytes, little);
        if (unitBytes == 2) {
            out.push_back((char16_t)v);
        } else {
            if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
                return false;
            AppendCodePoint(out, v);
        }
    }
    return true;
}

int HexValue(UInt8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool DecodeNonLossy(const UInt8 *bytes, size_t n, std::u16string &out)
{
    for (size_t i = 0; i < n; i++) {
        UInt8 c = bytes[i];
        if (c >= 0x80)
            return false;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < n && bytes[i + 1] == '\\') {
            out.push_back(u'\\');
            i++;
        } else if (i + 5 < n && bytes[i + 1] == 'u' && HexValue(bytes[i + 2]) >= 0 && HexValue(bytes[i + 3]) >= 0 &&
                   HexValue(bytes[i + 4]) >= 0 && HexValue(bytes[i + 5]) >= 0) {
            out.push_back((char16_t)((HexValue(bytes[i + 2]) << 12) | (HexValue(bytes[i + 3]) << 8) |
                                     (HexValue(bytes[i + 4]) << 4) | HexValue(bytes[i + 5])));
            i += 5;
        } else if (i + 3 < n && bytes[i + 1] >= '0' && bytes[i + 1] <= '3' && bytes[i + 2] >= '0' &&
                   bytes[i + 2] <= '7' && bytes[i + 3] >= '0' && bytes[i + 3] <= '7') {
            out.push_back((char16_t)(((bytes[i + 1] - '0') << 6) | ((bytes[i + 2] - '0') << 3) | (bytes[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(u'\\');
        }
    }
    return true;
}

bool DecodeICU(const char *name, const UInt8 *bytes, size_t n, std::u16string &out)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &err);
    if (U_FAILURE(err))
        return false;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    std::u16string buf(n * 2 + 4, u'\0');
    UChar *target = buf.data();
    const char *source = reinterpret_cast<const char *>(bytes);
    ucnv_toUnicode(cnv, &target, buf.data() + buf.size(), &source, source + n, nullptr, true, &err);
    ucnv_close(cnv);
    if (U_FAILURE(err))
        return false;
    out.append(buf.data(), (size_t)(target - buf.data()));
    return true;
}

/* Converts text[0, n) into out (appending). Stops at the first character that does not
 * convert when lossByte is 0, else puts lossByte in its place; stops before exceeding maxBytes
 * (negative: no limit). Returns the number of UTF-16 units converted. */
size_t Encode(const char16_t *text, size_t n, const EncodingInfo &info, UInt8 lossByte, bool external,
              long maxBytes, std::string &out)
{
    size_t start = out.size();
    auto room = [&](size_t more) { return maxBytes < 0 || (long)(out.size() - start + more) <= maxBytes; };
    bool little = HostIsLittleEndian();
    UConverter *cnv = nullptr;
    if (info.codec == Codec::ICU) {
        UErrorCode err = U_ZERO_ERROR;
        cnv = ucnv_open(info.icuName, &err);
        if (U_FAILURE(err))
            return 0;
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    if (external && (info.codec == Codec::UTF16 || info.codec == Codec::UTF32)) {
        int bytes = info.codec == Codec::UTF16 ? 2 : 4;
        if (room((size_t)bytes))
            AppendUnit(out, 0xFEFF, bytes, little);
    }
    size_t i = 0;
    std::string piece;
    while (i < n) {
        uint32_t cp = text[i];
        size_t units = 1;
        bool unpaired = false;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            unpaired = true;
        }
        piece.clear();
        bool ok = true;
        switch (info.codec) {
        case Codec::UTF8:
            if (unpaired)
                ok = false;
            else
                AppendUTF8(piece, cp);
            break;
        case Codec::ASCII:
            ok = cp < 0x80;
            if (ok)
                piece.push_back((char)cp);
            break;
        case Codec::Latin1:
            ok = cp < 0x100;
            if (ok)
                piece.push_back((char)cp);
            break;
        case Codec::UTF16:
        case Codec::UTF16BE:
        case Codec::UTF16LE: {
            bool l = info.codec == Codec::UTF16 ? little : info.codec == Codec::UTF16LE;
            for (size_t k = 0; k < units; k++)
                AppendUnit(piece, text[i + k], 2, l);
            break;
        }
        case Codec::UTF32:
        case Codec::UTF32BE:
        case Codec::UTF32LE: {
            bool l = info.codec == Codec::UTF32 ? little : info.codec == Codec::UTF32LE;
            if (unpaired)
                ok = false;
            else
                AppendUnit(piece, cp, 4, l);
            break;
        }
        case Codec::NonLossy: {
            if (cp == '\\') {
                piece = "\\\\";
            } else if (cp < 0x80) {
                piece.push_back((char)cp);
            } else {
                static const char hex[] = "0123456789abcdef";
                for (size_t k = 0; k < units; k++) {
                    char16_t u = text[i + k];
                    if (u < 0x100) {
                        piece.push_back('\\');
                        piece.push_back((char)('0' + ((u >> 6) & 7)));
                        piece.push_back((char)('0' + ((u >> 3) & 7)));
                        piece.push_back((char)('0' + (u & 7)));
                    } else {
                        piece += "\\u";
                        piece.push_back(hex[(u >> 12) & 15]);
                        piece.push_back(hex[(u >> 8) & 15]);
                        piece.push_back(hex[(u >> 4) & 15]);
                        piece.push_back(hex[u & 15]);
                    }
                }
            }
            break;
        }
        case Codec::ICU: {
            if (unpaired) {
                ok = false;
                break;
            }
            char buf[32];
            char *target = buf;
            const UChar *source = reinterpret_cast<const UChar *>(text + i);
            UErrorCode err = U_ZERO_ERROR;
            ucnv_fromUnicode(cnv, &target, buf + sizeof buf, &source, source + units, nullptr, false, &err);
            if (U_FAILURE(err)) {
                ok = false;
                ucnv_resetFromUnicode(cnv);
            } else {
                piece.assign(buf, (size_t)(target - buf));
            }
            break;
        }
        }
        if (!ok) {
            if (lossByte == 0)
                break;
            piece.assign(1, (char)lossByte);
        }
        if (!room(piece.size()))
            break;
        out += piece;
        i += units;
    }
    if (cnv) {
        /* Ends a stateful encoding's shift sequence. */
        char buf[32];
        char *target = buf;
        const UChar *source = nullptr;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &target, buf + sizeof buf, &source, source, nullptr, true, &err);
        if (U_SUCCESS(err) && room((size_t)(target - buf)))
            out.append(buf, (size_t)(target - buf));
        ucnv_close(cnv);
    }
    return i;
}

__CFString *AsString(CFTypeRef cf) { return __CFCast<__CFString>(cf, kCFTypeIDString); }

bool IsAllASCII(const std::u16string &t)
{
    for (char16_t c : t)
        if (c >= 0x80)
            return false;
    return true;
}

/* Fills the UTF-8 cache; false when the text has an unpaired surrogate. */
bool FillCache(const __CFString *s)
{
    if (s->utf8Valid)
        return true;
    if (s->utf8Failed)
        return false;
    std::string out;
    if (!__CFUTF16ToUTF8(s->text.data(), s->text.size(), out, false)) {
        s->utf8Failed = true;
        return false;
    }
    s->utf8 = std::move(out);
    s->utf8Valid = true;
    return true;
}

} // namespace

/* ---- internal helpers ---- */

bool __CFUTF8ToUTF16(std::string_view in, std::u16string &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    size_t n = in.size(), i = 0;
    out.reserve(out.size() + n);
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            i++;
            continue;
        }
        uint32_t cp;
        size_t len;
        uint32_t min;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; k++) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        AppendCodePoint(out, cp);
        i += len;
    }
    return true;
}

bool __CFUTF16ToUTF8(const char16_t *in, size_t n, std::string &out, bool replaceUnpaired)
{
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; i++) {
        uint32_t cp = in[i];
        if (cp < 0x80) {
            out.push_back((char)cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            i++;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (!replaceUnpaired)
                return false;
            cp = 0xFFFD;
        }
        AppendUTF8(out, cp);
    }
    return true;
}

bool __CFStringDecode(const UInt8 *bytes, size_t numBytes, CFStringEncoding encoding, bool, std::u16string &out)
{
    const EncodingInfo *info = FindEncoding(encoding);
    if (info == nullptr || (bytes == nullptr && numBytes > 0))
        return false;
    switch (info->codec) {
    case Codec::UTF8:
        if (numBytes >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            bytes += 3;
            numBytes -= 3;
        }
        return __CFUTF8ToUTF16(std::string_view(reinterpret_cast<const char *>(bytes), numBytes), out);
    case Codec::ASCII:
        for (size_t i = 0; i < numBytes; i++) {
            if (bytes[i] >= 0x80)
                return false;
            out.push_back(bytes[i]);
        }
        return true;
    case Codec::Latin1:
        for (size_t i = 0; i < numBytes; i++)
            out.push_back(bytes[i]);
        return true;
    case Codec::UTF16: return DecodeUnits(bytes, numBytes, 2, 0, out);
    case Codec::UTF16BE: return DecodeUnits(bytes, numBytes, 2, 1, out);
    case Codec::UTF16LE: return DecodeUnits(bytes, numBytes, 2, 2, out);
    case Codec::UTF32: return DecodeUnits(bytes, numBytes, 4, 0, out);
    case Codec::UTF32BE: return DecodeUnits(bytes, numBytes, 4, 1, out);
    case Codec::UTF32LE: return DecodeUnits(bytes, numBytes, 4, 2, out);
    case Codec::NonLossy: return DecodeNonLossy(bytes, numBytes, out);
    case Codec::ICU: return numBytes == 0 || DecodeICU(info->icuName, bytes, numBytes, out);
    }
    return false;
}

/* ---- public functions ---- */

/* A new string from a NUL-terminated C string in encoding; NULL when it does not decode.
 * Owned by the caller. */
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char *cStr, CFStringEncoding encoding)
{
    if (cStr == nullptr)
        return nullptr;
    std::u16string text;
    if (!__CFStringDecode(reinterpret_cast<const UInt8 *>(cStr), strlen(cStr), encoding, false, text))
        return nullptr;
    return __CFStringCreateWithUTF16(std::move(text));
}

/* A new string from numBytes bytes in encoding; NULL when they do not decode. Owned by the
 * caller. */
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8 *bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation)
{
    if (numBytes < 0 || (bytes == nullptr && numBytes > 0))
        return nullptr;
    std::u16string text;
    if (!__CFStringDecode(bytes, (size_t)numBytes, encoding, isExternalRepresentation, text))
        return nullptr;
    return __CFStringCreateWithUTF16(std::move(text));
}

/* A new string from a Pascal string (length byte first); owned by the caller. */
CFStringRef CFStringCreateWithPascalString(CFAllocatorRef, ConstStr255Param pStr, CFStringEncoding encoding)
{
    if (pStr == nullptr)
        return nullptr;
    std::u16string text;
    if (!__CFStringDecode(pStr + 1, pStr[0], encoding, false, text))
        return nullptr;
    return __CFStringCreateWithUTF16(std::move(text));
}

/* The text in encoding as new data (with a byte-order mark for UTF-16/32); characters that do
 * not convert become lossByte, and with lossByte 0 the result is NULL. Owned by the caller. */
CFDataRef CFStringCreateExternalRepresentation(CFAllocatorRef, CFStringRef theString, CFStringEncoding encoding,
                                               UInt8 lossByte)
{
    auto *s = AsString(theString);
    const EncodingInfo *info = FindEncoding(encoding);
    if (s == nullptr || info == nullptr)
        return nullptr;
    std::string out;
    size_t done = Encode(s->text.data(), s->text.size(), *info, lossByte, true, -1, out);
    if (done < s->text.size())
        return nullptr;
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(out.data()), (CFIndex)out.size());
}

/* Copies the text in encoding with a NUL into buffer; false when it does not fit or does
 * not convert (the buffer then holds an empty string when it has room). */
Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    auto *s = AsString(theString);
    const EncodingInfo *info = FindEncoding(encoding);
    if (buffer == nullptr || bufferSize <= 0)
        return false;
    buffer[0] = '\0';
    if (s == nullptr || info == nullptr)
        return false;
    std::string out;
    size_t done = Encode(s->text.data(), s->text.size(), *info, 0, false, bufferSize - 1, out);
    if (done < s->text.size())
        return false;
    memcpy(buffer, out.data(), out.size());
    buffer[out.size()] = '\0';
    return true;
}

/* The internal UTF-8 text for UTF-8, and for ASCII, Mac Roman, ISO and Windows Latin 1 when
 * the text is all ASCII; else NULL. Borrowed, valid while the string lives unchanged. */
const char *CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding)
{
    auto *s = AsString(theString);
    if (s == nullptr)
        return nullptr;
    switch (encoding) {
    case kCFStringEncodingUTF8:
        break;
    case kCFStringEncodingASCII:
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingWindowsLatin1:
        if (!IsAllASCII(s->text))
            return nullptr;
        break;
    default:
        return nullptr;
    }
    if (!FillCache(s))
        return nullptr;
    return s->utf8.c_str();
}

/* Copies the text as a Pascal string (at most 255 bytes); false when it does not fit or
 * convert. */
Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding)
{
    auto *s = AsString(theString);
    const EncodingInfo *info = FindEncoding(encoding);
    if (buffer == nullptr || bufferSize <= 0)
        return false;
    buffer[0] = 0;
    if (s == nullptr || info == nullptr)
        return false;
    long room = bufferSize - 1 < 255 ? bufferSize - 1 : 255;
    std::string out;
    size_t done = Encode(s->text.data(), s->text.size(), *info, 0, false, room, out);
    if (done < s->text.size())
        return false;
    buffer[0] = (unsigned char)out.size();
    memcpy(buffer + 1, out.data(), out.size());
    return true;
}

/* Converts the units in range; see the header. A NULL buffer only counts. Returns the number
 * of UTF-16 units converted, 0 for bad arguments. */
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8 *buffer, CFIndex maxBufLen, CFIndex *usedBufLen)
{
    auto *s = AsString(theString);
    const EncodingInfo *info = FindEncoding(encoding);
    if (usedBufLen)
        *usedBufLen = 0;
    if (s == nullptr || info == nullptr || range.location < 0 || range.length < 0 ||
        range.location + range.length > (CFIndex)s->text.size())
        return 0;
    std::string out;
    long limit = buffer ? (maxBufLen < 0 ? 0 : maxBufLen) : -1;
    size_t done = Encode(s->text.data() + range.location, (size_t)range.length, *info, lossByte,
                         isExternalRepresentation, limit, out);
    if (buffer)
        memcpy(buffer, out.data(), out.size());
    if (usedBufLen)
        *usedBufLen = (CFIndex)out.size();
    return (CFIndex)done;
}

/* The most bytes length UTF-16 units can take in encoding; 0 for an unknown encoding. */
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    const EncodingInfo *info = FindEncoding(encoding);
    if (info == nullptr || length < 0)
        return 0;
    return length * info->maxBytesPerUnit;
}

/* The system encoding: Mac Roman, as on the platform. */
CFStringEncoding CFStringGetSystemEncoding(void) { return kCFStringEncodingMacRoman; }

/* ASCII when the text is all ASCII, else UTF-16. */
CFStringEncoding CFStringGetFastestEncoding(CFStringRef theString)
{
    auto *s = AsString(theString);
    if (s == nullptr || IsAllASCII(s->text))
        return kCFStringEncodingASCII;
    return kCFStringEncodingUnicode;
}

/* True when the encoding can be converted here. */
Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding)
{
    const EncodingInfo *info = FindEncoding(encoding);
    if (info == nullptr)
        return false;
    if (info->codec != Codec::ICU)
        return true;
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(info->icuName, &err);
    if (U_FAILURE(err))
        return false;
    ucnv_close(cnv);
    return true;
}

/* The encoding's display name ("Western (Mac OS Roman)"); borrowed, NULL when unknown. */
CFStringRef CFStringGetNameOfEncoding(CFStringEncoding encoding)
{
    const EncodingInfo *info = FindEncoding(encoding);
    return info ? __CFStringMakeConstantString(info->displayName) : nullptr;
}

/* The IANA character-set name ("macintosh", "utf-8"); borrowed, NULL when none. */
CFStringRef CFStringConvertEncodingToIANACharSetName(CFStringEncoding encoding)
{
    const EncodingInfo *info = FindEncoding(encoding);
    return info && info->ianaName ? __CFStringMakeConstantString(info->ianaName) : nullptr;
}

/* The encoding of an IANA name (letter case ignored); kCFStringEncodingInvalidId when unknown. */
CFStringEncoding CFStringConvertIANACharSetNameToEncoding(CFStringRef theString)
{
    std::string name = __CFStringToUTF8(theString);
    if (name.empty())
        return kCFStringEncodingInvalidId;
    for (const EncodingInfo &e : kEncodings)
        if (e.ianaName && strcasecmp(e.ianaName, name.c_str()) == 0)
            return e.encoding;
    for (const auto &a : kIANAAliases)
        if (strcasecmp(a.name, name.c_str()) == 0)
            return a.encoding;
    return kCFStringEncodingInvalidId;
}

/* Copies the text as a file-system path (UTF-8 with a NUL); false when it does not fit. */
Boolean CFStringGetFileSystemRepresentation(CFStringRef string, char *buffer, CFIndex maxBufLen)
{
    return CFStringGetCString(string, buffer, maxBufLen, kCFStringEncodingUTF8);
}

/* The buffer size CFStringGetFileSystemRepresentation may need (with the NUL). */
CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef string)
{
    return CFStringGetLength(string) * 3 + 1;
}

/* A new string from a file-system path (UTF-8); owned by the caller, NULL when not UTF-8. */
CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef alloc, const char *buffer)
{
    return CFStringCreateWithCString(alloc, buffer, kCFStringEncodingUTF8);
}
