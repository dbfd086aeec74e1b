/*
 * HostStrings.cpp - the host's small text helpers.
 */
#include "HostStrings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Converts text between Core Foundation and UTF-8, takes command lines apart, and formats values
// for output. The functions share no changing state, so they can be called in any order.
const char kBlanks[] = " \t\r\n";

} // namespace

std::string HostStringFromCF(CFStringRef string)
{
    if (string == NULL)
        return "";
    CFIndex length = CFStringGetLength(string);
    // The extra byte is for the terminating NUL. When the size would overflow, the call returns
    // kCFNotFound (-1), so the sum is 0 and the next test catches it.
    CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
    if (size <= 0)
        return "";
    std::vector<char> buffer((size_t)size, '\0');
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8))
        return "";
    return std::string(buffer.data());
}

CFStringRef HostCreateCFString(const std::string &text)
{
    return CFStringCreateWithBytes(NULL, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

std::vector<std::string> HostSplitWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::string HostTrim(const std::string &text)
{
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Unlike joining the split words again, this keeps the spacing inside the text. For "type QVCo
// 1101  hi" and n = 3, pos stops at 14, one blank is skipped, and the result is " hi" with its
// second blank kept.
std::string HostRestAfterWords(const std::string &line, size_t n)
{
    size_t pos = 0;
    for (size_t i = 0; i < n; i++) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos)
            return "";
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return "";
    }
    if (pos < line.size())
        pos++; /* the one blank that separates the text */
    std::string rest = line.substr(pos);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

std::string HostQuoted(const std::string &text)
{
    std::string out = "\"";
    for (char ch : text) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += ch;
        }
    }
    out += "\"";
    return out;
}

// Takes the bytes from the highest down, so 0x70646C67 gives pdlg.
std::string HostFourCC(UInt32 code)
{
    if (code == 0)
        return "-";
    std::string chars;
    bool blank = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char ch = (unsigned char)((code >> shift) & 0xFF);
        if (ch < 0x20 || ch > 0x7E) {
            char hex[16];
            snprintf(hex, sizeof(hex), "0x%08X", (unsigned)code);
            // One unprintable byte discards the characters gathered so far and shows the whole
            // code in hex: 1 becomes 0x00000001.
            return hex;
        }
        if (ch == ' ')
            blank = true;
        chars += (char)ch;
    }
    return blank ? "'" + chars + "'" : chars;
}

bool HostParseInt(const std::string &word, long minimum, long maximum, long *value)
{
    // Without the empty test, strtol would stop at the terminator at once and "" would pass as 0.
    if (word.empty() || value == NULL)
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an old error has
    // to be reset first.
    errno = 0;
    char *end = NULL;
    long parsed = strtol(word.c_str(), &end, 10);
    // The end test refuses trailing characters: for "12x" end points at the x. The output is
    // written only after all the tests, so it keeps its old value on failure.
    if (errno != 0 || end == NULL || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    *value = parsed;
    return true;
}
