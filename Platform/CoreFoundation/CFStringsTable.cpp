/*
 * CFStringsTable.cpp - reading localized strings tables ("<table>.strings").
 *
 * Two forms are read: the old text form, lines of "key" = "value"; with C and C++ comments,
 * optionally inside { }, in UTF-8 or UTF-16 with a byte-order mark; and XML property lists
 * holding a dictionary of strings.
 */
#include "CFInternal.h"

#include <cstring>

namespace {

/* Tables with more entries than this are refused. */
constexpr size_t kMaxEntries = 100000;

// Cursor over the decoded text: blanks, words and quoted strings are consumed from the front, and
// the position never moves back. It keeps a reference to the text, so the string must outlive the
// scanner and stay unchanged while scanning.
class Scanner {
public:
    explicit Scanner(const std::u16string &text) : t_(text) {}

    /* Skips white space and comments; false on an unterminated comment. */
    bool SkipBlank()
    {
        while (i_ < t_.size()) {
            char16_t c = t_[i_];
            // U+FEFF counts as blank so that a byte-order mark left in the decoded text does not
            // stop the first key from being read.
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xFEFF) {
                i_++;
            } else if (c == u'/' && i_ + 1 < t_.size() && t_[i_ + 1] == u'*') {
                size_t end = t_.find(u"*/", i_ + 2);
                if (end == std::u16string::npos)
                    return false;
                i_ = end + 2;
            } else if (c == u'/' && i_ + 1 < t_.size() && t_[i_ + 1] == u'/') {
                // Stops on the newline, which the next turn of the loop skips as white space; a
                // comment that runs to the end of the text is accepted.
                while (i_ < t_.size() && t_[i_] != u'\n')
                    i_++;
            } else {
                break;
            }
        }
        return true;
    }

    bool AtEnd() const { return i_ >= t_.size(); }
    // Gives 0 at the end, but a U+0000 in the text gives 0 too, so AtEnd is the test that tells
    // them apart.
    char16_t Peek() const { return i_ < t_.size() ? t_[i_] : 0; }
    void Skip() { i_++; }

    /* A quoted string with escapes, or an unquoted word; false when there is none. */
    bool ReadString(std::u16string &out)
    {
        out.clear();
        // A quoted string may be empty and still succeed, while an empty unquoted word means
        // failure. '/' is a word character, so "a//b" is read whole: comments are recognized only
        // between tokens.
        if (Peek() == u'"')
            return ReadQuoted(out);
        while (i_ < t_.size() && IsWordChar(t_[i_]))
            out.push_back(t_[i_++]);
        return !out.empty();
    }

private:
    static bool IsWordChar(char16_t c)
    {
        // strchr also matches its terminator, hence the test for 0. The cast drops the high byte,
        // so U+012F would pass as '/' without the c < 0x80 test.
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               (c != 0 && strchr("_$+/:.-", (char)c) && c < 0x80);
    }

    static int Hex(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    bool ReadQuoted(std::u16string &out)
    {
        i_++; /* the opening quote */
        while (i_ < t_.size()) {
            char16_t c = t_[i_++];
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.push_back(c);
                continue;
            }
            if (i_ >= t_.size())
                return false;
            char16_t e = t_[i_++];
            switch (e) {
            case u'n': out.push_back(u'\n'); break;
            case u't': out.push_back(u'\t'); break;
            case u'r': out.push_back(u'\r'); break;
            case u'a': out.push_back(u'\a'); break;
            case u'b': out.push_back(u'\b'); break;
            case u'f': out.push_back(u'\f'); break;
            case u'v': out.push_back(u'\v'); break;
            case u'u':
            case u'U': {
                char16_t v = 0;
                int k = 0;
                for (; k < 4 && i_ < t_.size() && Hex(t_[i_]) >= 0; k++)
                    v = (char16_t)(v * 16 + Hex(t_[i_++]));
                if (k == 0)
                    out.push_back(e);
                else
                    out.push_back(v);
                break;
            }
            default:
                // Up to three octal digits, the first already in e: \101 is (1 * 8 + 0) * 8 + 1 =
                // 65, 'A'. The largest, \777, is 511 and fits one unit.
                if (e >= u'0' && e <= u'7') {
                    int v = e - u'0';
                    for (int k = 0; k < 2 && i_ < t_.size() && t_[i_] >= u'0' && t_[i_] <= u'7'; k++)
                        v = v * 8 + (t_[i_++] - u'0');
                    out.push_back((char16_t)v);
                } else {
                    out.push_back(e); /* \" \\ \' and any other character stand for themselves */
                }
                break;
            }
        }
        return false;
    }

    const std::u16string &t_;
    size_t i_ = 0;
};

bool DecodeText(const UInt8 *bytes, size_t length, std::u16string &text)
{
    if (length >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return __CFStringDecode(bytes, length, kCFStringEncodingUTF16, true, text);
    // Without a mark, a zero in just one of the first two bytes suggests UTF-16 starting with an
    // ASCII character: 22 00 is a quote in little-endian order, 00 22 in big-endian. An odd length
    // rules this out.
    if (length >= 2 && bytes[0] != 0 && bytes[1] == 0 && length % 2 == 0)
        return __CFStringDecode(bytes, length, kCFStringEncodingUTF16LE, false, text);
    if (length >= 2 && bytes[0] == 0 && bytes[1] != 0 && length % 2 == 0)
        return __CFStringDecode(bytes, length, kCFStringEncodingUTF16BE, false, text);
    return __CFStringDecode(bytes, length, kCFStringEncodingUTF8, false, text);
}

bool LooksLikeXML(const std::u16string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == 0xFEFF))
        i++;
    return text.compare(i, 5, u"<?xml") == 0 || text.compare(i, 6, u"<plist") == 0 ||
           text.compare(i, 9, u"<!DOCTYPE") == 0;
}

CFDictionaryRef ReadXML(const std::u16string &text)
{
    std::string utf8;
    __CFUTF16ToUTF8(text.data(), text.size(), utf8, true);
    /* The text is UTF-8 now, whatever it was; say so to the XML reader. */
    size_t decl = utf8.find("encoding=");
    // An "encoding=" after the end of the declaration belongs to the content and is left alone.
    // The 9 added next is the length of "encoding=", which puts q on the opening quote, whether
    // single or double.
    if (decl != std::string::npos && decl < utf8.find("?>")) {
        size_t q = decl + 9;
        char quote = q < utf8.size() ? utf8[q] : '"';
        size_t end = utf8.find(quote, q + 1);
        if (end != std::string::npos)
            utf8.replace(q + 1, end - q - 1, "UTF-8");
    }
    CFHolder data(CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(utf8.data()), (CFIndex)utf8.size()));
    CFPropertyListRef plist =
        CFPropertyListCreateFromXMLData(nullptr, static_cast<CFDataRef>(data.get()), kCFPropertyListImmutable, nullptr);
    // The reference passes to the caller here; a property list of another type is released below.
    if (plist && CFGetTypeID(plist) == kCFTypeIDDictionary)
        return static_cast<CFDictionaryRef>(plist);
    if (plist)
        CFRelease(plist);
    return nullptr;
}

} // namespace

// Returns a dictionary the caller must release, or NULL. One malformed entry rejects the whole
// table, while text with only blanks and comments gives an empty dictionary.
CFDictionaryRef __CFStringsTableCreateFromData(const UInt8 *bytes, size_t length)
{
    if (bytes == nullptr && length > 0)
        return nullptr;
    std::u16string text;
    if (!DecodeText(bytes, length, text))
        return nullptr;
    if (LooksLikeXML(text))
        return ReadXML(text);
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    Scanner s(text);
    bool ok = s.SkipBlank();
    bool braced = ok && s.Peek() == u'{';
    if (braced)
        s.Skip();
    std::u16string key, value;
    while (ok) {
        if (!s.SkipBlank()) {
            ok = false;
            break;
        }
        if (s.AtEnd()) {
            // Running out of text is a normal end only without an opening brace.
            ok = !braced;
            break;
        }
        if (braced && s.Peek() == u'}') {
            s.Skip();
            // Only blanks and comments may follow the closing brace.
            ok = s.SkipBlank() && s.AtEnd();
            break;
        }
        if (!s.ReadString(key) || !s.SkipBlank()) {
            ok = false;
            break;
        }
        if (s.Peek() == u'=') {
            s.Skip();
            if (!s.SkipBlank() || !s.ReadString(value) || !s.SkipBlank()) {
                ok = false;
                break;
            }
        } else {
            value = key; /* "key"; stands for "key" = "key"; */
        }
        // The semicolon is required after the last entry too.
        if (s.Peek() != u';') {
            ok = false;
            break;
        }
        s.Skip();
        CFHolder k(__CFStringCreateWithUTF16(key));
        CFHolder v(__CFStringCreateWithUTF16(value));
        // A repeated key replaces the earlier value, so the last one wins and the limit below
        // counts distinct keys.
        CFDictionarySetValue(dict, k.get(), v.get());
        if ((size_t)CFDictionaryGetCount(dict) > kMaxEntries) {
            ok = false;
            break;
        }
    }
    // Failures in the loop break out to this point instead of returning, so the partly filled
    // dictionary is released in one place.
    if (!ok) {
        CFRelease(dict);
        return nullptr;
    }
    return dict;
}
