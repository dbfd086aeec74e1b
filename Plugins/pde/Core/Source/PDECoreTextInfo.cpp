/*
 * PDECoreTextInfo.cpp - text-input rules: the rule record, the character classes of the text
 * types, display widths with the full-width table, cleaning and checking a text, and the
 * indent and abridge helpers of the summaries.
 */
#include "PDECoreTextInfo.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

/* The text types by their names in the customisation file (matched case-sensitively). */
const TextTypeEntry kTextTypeTable[kTextTypeCount] = {
    {"default", kTextTypeDefault},   {"digit", kTextTypeDigit},     {"xdigit", kTextTypeXDigit},
    {"alpha", kTextTypeAlpha},       {"alnum", kTextTypeAlnum},     {"csym", kTextTypeCSym},
    {"graph", kTextTypeGraph},       {"print", kTextTypePrint},     {"ascii", kTextTypeASCII},
    {"umgraph", kTextTypeUmGraph},   {"chapter", kTextTypeChapter}, {"pagenum", kTextTypePageNum},
    {"pagenum2", kTextTypePageNum2}, {"sindigit", kTextTypeSignedDigit},
};

/* Keys of a "TextInfo" dictionary. */
#define kTextInfoTypeKey "TextType"
#define kTextInfoMinLengthKey "MinLength"
#define kTextInfoMaxLengthKey "MaxLength"
#define kTextInfoMaxPageCountKey "MaxPageCount"
#define kTextInfoPermittedKey "Permitted"
#define kTextInfoForbiddenKey "Forbidden"

/* The longest "TextType" name that can match the table (plus room for the terminator). */
#define kTextTypeNameBufferSize 32

/* The marker that MyCFStringAbridge appends. */
#define kTextInfoAbridgeMarker "..."

/* Highest Unicode code point. */
#define kTextInfoMaxCodePoint 0x10FFFF

/* The full-width code points: inclusive ranges in ascending order. */
typedef struct FullWidthRange {
    UInt32 first;
    UInt32 last;
} FullWidthRange;

static const FullWidthRange kFullWidthRanges[] = {
    {0x00A1, 0x00A1}, {0x00A4, 0x00A4}, {0x00A7, 0x00A8}, {0x00AA, 0x00AA}, {0x00AD, 0x00AE},
    {0x00B0, 0x00B4}, {0x00B6, 0x00BA}, {0x00BC, 0x00BF}, {0x00C6, 0x00C6}, {0x00D0, 0x00D0},
    {0x00D7, 0x00D8}, {0x00DE, 0x00E1}, {0x00E6, 0x00E6}, {0x00E8, 0x00EA}, {0x00EC, 0x00ED},
    {0x00F0, 0x00F0}, {0x00F2, 0x00F3}, {0x00F7, 0x00FA}, {0x00FC, 0x00FC}, {0x00FE, 0x00FE},
    {0x0101, 0x0101}, {0x0111, 0x0111}, {0x0113, 0x0113}, {0x011B, 0x011B}, {0x0126, 0x0127},
    {0x012B, 0x012B}, {0x0131, 0x0133}, {0x0138, 0x0138}, {0x013F, 0x0142}, {0x0144, 0x0144},
    {0x0148, 0x014B}, {0x014D, 0x014D}, {0x0152, 0x0153}, {0x0166, 0x0167}, {0x016B, 0x016B},
    {0x01CE, 0x01CE}, {0x01D0, 0x01D0}, {0x01D2, 0x01D2}, {0x01D4, 0x01D4}, {0x01D6, 0x01D6},
    {0x01D8, 0x01D8}, {0x01DA, 0x01DA}, {0x01DC, 0x01DC}, {0x0251, 0x0251}, {0x0261, 0x0261},
    {0x02C4, 0x02C4}, {0x02C7, 0x02C7}, {0x02C9, 0x02CB}, {0x02CD, 0x02CD}, {0x02D0, 0x02D0},
    {0x02D8, 0x02DB}, {0x02DD, 0x02DD}, {0x02DF, 0x02DF}, {0x0300, 0x036F}, {0x0391, 0x03A1},
    {0x03A3, 0x03A9}, {0x03B1, 0x03C1}, {0x03C3, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F},
    {0x0451, 0x0451}, {0x1100, 0x1159}, {0x115F, 0x115F}, {0x2010, 0x2010}, {0x2013, 0x2016},
    {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2020, 0x2022}, {0x2024, 0x2027}, {0x2030, 0x2030},
    {0x2032, 0x2033}, {0x2035, 0x2035}, {0x203B, 0x203B}, {0x203E, 0x203E}, {0x2074, 0x2074},
    {0x207F, 0x207F}, {0x2081, 0x2084}, {0x2103, 0x2103}, {0x2105, 0x2105}, {0x2109, 0x2109},
    {0x2113, 0x2113}, {0x2116, 0x2116}, {0x2121, 0x2122}, {0x2126, 0x2126}, {0x212B, 0x212B},
    {0x2153, 0x2154}, {0x215B, 0x215E}, {0x2160, 0x216B}, {0x2170, 0x2179}, {0x2190, 0x2199},
    {0x21B8, 0x21B9}, {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x21E7, 0x21E7}, {0x2200, 0x2200},
    {0x2202, 0x2203}, {0x2207, 0x2208}, {0x220B, 0x220B}, {0x220F, 0x220F}, {0x2211, 0x2211},
    {0x2215, 0x2215}, {0x221A, 0x221A}, {0x221D, 0x2220}, {0x2223, 0x2223}, {0x2225, 0x2225},
    {0x2227, 0x222C}, {0x222E, 0x222E}, {0x2234, 0x2237}, {0x223C, 0x223D}, {0x2248, 0x2248},
    {0x224C, 0x224C}, {0x2252, 0x2252}, {0x2260, 0x2261}, {0x2264, 0x2267}, {0x226A, 0x226B},
    {0x226E, 0x226F}, {0x2282, 0x2283}, {0x2286, 0x2287}, {0x2295, 0x2295}, {0x2299, 0x2299},
    {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2329, 0x232A}, {0x2460, 0x24E9},
    {0x24EB, 0x254B}, {0x2550, 0x2573}, {0x2580, 0x258F}, {0x2592, 0x2595}, {0x25A0, 0x25A1},
    {0x25A3, 0x25A9}, {0x25B2, 0x25B3}, {0x25B6, 0x25B7}, {0x25BC, 0x25BD}, {0x25C0, 0x25C1},
    {0x25C6, 0x25C8}, {0x25CB, 0x25CB}, {0x25CE, 0x25D1}, {0x25E2, 0x25E5}, {0x25EF, 0x25EF},
    {0x2605, 0x2606}, {0x2609, 0x2609}, {0x260E, 0x260F}, {0x2614, 0x2615}, {0x261C, 0x261C},
    {0x261E, 0x261E}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2660, 0x2661}, {0x2663, 0x2665},
    {0x2667, 0x266A}, {0x266C, 0x266D}, {0x266F, 0x266F}, {0x273D, 0x273D}, {0x2776, 0x277F},
    {0x2E80, 0x2E99}, {0x2E9B, 0x2EF3}, {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB}, {0x3000, 0x303E},
    {0x3041, 0x3096}, {0x3099, 0x30FF}, {0x3105, 0x312C}, {0x3131, 0x318E}, {0x3190, 0x31B7},
    {0x31C0, 0x31CF}, {0x31F0, 0x321E}, {0x3220, 0x3243}, {0x3250, 0x32FE}, {0x3300, 0x4DB5},
    {0x4E00, 0x9FBB}, {0xA000, 0xA48C}, {0xA490, 0xA4C6}, {0xAC00, 0xD7A3}, {0xE000, 0xFA2D},
    {0xFA30, 0xFA6A}, {0xFA70, 0xFAD9}, {0xFE00, 0xFE19}, {0xFE30, 0xFE52}, {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0xFFFD, 0xFFFD}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD}, {0xE0100, 0xE01EF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}
};

namespace {

/* Walks the composed character sequences of a UTF-16 text with ICU's character break
 * iterator; the iterator is closed when the walker goes out of scope. */
class ClusterWalker {
  public:
    ClusterWalker(const UniChar *text, UniCharCount length) : text_(text), length_(length)
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator_ = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text), (int32_t)length, &status);
        if (U_FAILURE(status)) {
            if (iterator_ != NULL)
                ubrk_close(iterator_);
            iterator_ = NULL;
        }
    }
    ~ClusterWalker()
    {
        if (iterator_ != NULL)
            ubrk_close(iterator_);
    }
    ClusterWalker(const ClusterWalker &) = delete;
    ClusterWalker &operator=(const ClusterWalker &) = delete;

    bool IsValid() const { return iterator_ != NULL; }

    /* The next sequence [start, end); false at the end of the text. */
    bool Next(UniCharCount *start, UniCharCount *end)
    {
        if (iterator_ == NULL || position_ >= length_)
            return false;
        int32_t next = ubrk_following(iterator_, (int32_t)position_);
        if (next == UBRK_DONE || (UniCharCount)next <= position_)
            next = (int32_t)length_;
        *start = position_;
        *end = (UniCharCount)next;
        position_ = (UniCharCount)next;
        return true;
    }

    /* The code point at index, a surrogate pair combined. */
    UInt32 CodePointAt(UniCharCount index) const { return CodePointInText(text_, length_, index); }

    static UInt32 CodePointInText(const UniChar *text, UniCharCount length, UniCharCount index)
    {
        UInt32 unit = text[index];
        if (U16_IS_LEAD(unit) && index + 1 < length && U16_IS_TRAIL(text[index + 1]))
            return (UInt32)U16_GET_SUPPLEMENTARY(unit, text[index + 1]);
        return unit;
    }

  private:
    const UniChar *text_;
    UniCharCount length_;
    UniCharCount position_ = 0;
    UBreakIterator *iterator_ = NULL;
};

} /* namespace */

static UInt16 TextTypeFromValue(CFTypeRef value);
static SInt16 ShortFromValue(CFTypeRef value);
static UInt32 CopyCodeUnitArray(CFTypeRef value, UniChar **units);
static Boolean IsInList(UInt32 codePoint, UInt32 count, const UniChar *list);
static Boolean IsInTypeClass(UInt32 codePoint, UInt16 textType);
static std::vector<UniChar> CopyStringCharacters(CFStringRef string);
static std::vector<UniChar> CopyEditTextCharacters(ControlRef editText);

/* ---- rules ---------------------------------------------------------------------------- */

/*
 * CreateTextInfoWithDictionary() - makes a rule from a "TextInfo" dictionary. Returns a new
 * record (freed by DeleteTextInfo), or NULL when memory is short.
 */
TextInfo *CreateTextInfoWithDictionary(CFDictionaryRef dictionary)
{
    TextInfo *record = (TextInfo *)calloc(1, sizeof(TextInfo));
    if (record == NULL)
        return NULL;
    InitTextInfoWithDictionary(record, dictionary);
    return record;
}

/*
 * InitTextInfoWithDictionary() - fills the record from the dictionary, starting from all
 * zero: the type by its name, the three limits from numbers or decimal strings (cut to 16
 * bits), the two character lists from arrays of character codes. A NULL or non-dictionary
 * argument leaves the all-zero rule. Returns 0, -50 for a NULL record.
 */
OSStatus InitTextInfoWithDictionary(TextInfo *record, CFDictionaryRef dictionary)
{
    if (record == NULL)
        return -50;
    memset(record, 0, sizeof(*record));
    if (dictionary == NULL || CFGetTypeID(dictionary) != CFDictionaryGetTypeID())
        return 0;

    record->textType = TextTypeFromValue(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoTypeKey)));
    record->minLength = ShortFromValue(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoMinLengthKey)));
    record->maxLength = ShortFromValue(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoMaxLengthKey)));
    record->maxPageCount = ShortFromValue(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoMaxPageCountKey)));
    record->permittedCount =
        CopyCodeUnitArray(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoPermittedKey)), &record->permitted);
    record->forbiddenCount =
        CopyCodeUnitArray(CFDictionaryGetValue(dictionary, CFSTR(kTextInfoForbiddenKey)), &record->forbidden);
    return 0;
}

/*
 * CopyTextInfo() - copies the numbers of source and duplicates its two arrays into
 * destination. Returns 0, -50 for a NULL argument, -108 when memory is short (destination is
 * then left with no arrays).
 */
OSStatus CopyTextInfo(const TextInfo *source, TextInfo *destination)
{
    if (source == NULL || destination == NULL)
        return -50;
    if (source == destination)
        return 0;

    TextInfo copy = *source;
    copy.permitted = NULL;
    copy.forbidden = NULL;
    OSStatus status = 0;
    if (source->permittedCount > 0 && source->permitted != NULL) {
        copy.permitted = (UniChar *)malloc(source->permittedCount * sizeof(UniChar));
        if (copy.permitted != NULL)
            memcpy(copy.permitted, source->permitted, source->permittedCount * sizeof(UniChar));
        else
            status = -108;
    } else {
        copy.permittedCount = 0;
    }
    if (status == 0 && source->forbiddenCount > 0 && source->forbidden != NULL) {
        copy.forbidden = (UniChar *)malloc(source->forbiddenCount * sizeof(UniChar));
        if (copy.forbidden != NULL)
            memcpy(copy.forbidden, source->forbidden, source->forbiddenCount * sizeof(UniChar));
        else
            status = -108;
    } else if (status == 0) {
        copy.forbiddenCount = 0;
    }
    if (status != 0)
        ClearTextInfo(&copy);
    *destination = copy;
    return status;
}

/*
 * ClearTextInfo() - frees both character arrays of the record and zeroes their counts.
 * Returns 0.
 */
OSStatus ClearTextInfo(TextInfo *record)
{
    if (record == NULL)
        return 0;
    free(record->permitted);
    free(record->forbidden);
    record->permitted = NULL;
    record->forbidden = NULL;
    record->permittedCount = 0;
    record->forbiddenCount = 0;
    return 0;
}

/*
 * DeleteTextInfo() - clears and frees a record made by CreateTextInfoWithDictionary.
 * Returns 0.
 */
OSStatus DeleteTextInfo(TextInfo *record)
{
    if (record == NULL)
        return 0;
    ClearTextInfo(record);
    free(record);
    return 0;
}

/*
 * UnicodeKeyFilter() - decides whether a character is accepted: a character of the permitted
 * list is, else one of the forbidden list is not, else the text type's class decides.
 * Returns true when accepted.
 */
Boolean UnicodeKeyFilter(UInt32 codePoint, UInt16 textType, UInt32 permittedCount, const UniChar *permitted,
                         UInt32 forbiddenCount, const UniChar *forbidden)
{
    if (IsInList(codePoint, permittedCount, permitted))
        return true;
    if (IsInList(codePoint, forbiddenCount, forbidden))
        return false;
    return IsInTypeClass(codePoint, textType);
}

/*
 * UnicodeKeyFilterWithTextInfo() - UnicodeKeyFilter with the fields of a rule. Returns true
 * when accepted; a NULL rule accepts everything.
 */
Boolean UnicodeKeyFilterWithTextInfo(UInt32 codePoint, const TextInfo *rule)
{
    if (rule == NULL)
        return true;
    return UnicodeKeyFilter(codePoint, rule->textType, rule->permittedCount, rule->permitted, rule->forbiddenCount,
                            rule->forbidden);
}

/*
 * UnicodeIsControl() - returns true for the control characters below U+0020 and U+007F,
 * which the edit texts let through as keys.
 */
Boolean UnicodeIsControl(UInt32 codePoint)
{
    return codePoint < 0x20 || codePoint == 0x7F;
}

/* ---- width and characters ------------------------------------------------------------- */

/*
 * IsFullWidthUnicodeChar() - returns true when the code point lies in one of the full-width
 * ranges (binary search over the sorted table).
 */
Boolean IsFullWidthUnicodeChar(UInt32 codePoint)
{
    if (codePoint <= 0x7E)
        return false;
    size_t low = 0;
    size_t high = sizeof(kFullWidthRanges) / sizeof(kFullWidthRanges[0]);
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (codePoint < kFullWidthRanges[middle].first)
            high = middle;
        else if (codePoint > kFullWidthRanges[middle].last)
            low = middle + 1;
        else
            return true;
    }
    return false;
}

/*
 * UCGetEastAsianTextWidth() - returns the display width of a UTF-16 text: 2 per composed
 * character sequence that starts with a full-width code point, else 1. 0 for a NULL or empty
 * text, or when the break iterator cannot be opened.
 */
UInt32 UCGetEastAsianTextWidth(const UniChar *text, UniCharCount length)
{
    if (text == NULL || length == 0)
        return 0;
    ClusterWalker walker(text, length);
    if (!walker.IsValid())
        return 0;
    UInt32 width = 0;
    UniCharCount start, end;
    while (walker.Next(&start, &end))
        width += IsFullWidthUnicodeChar(walker.CodePointAt(start)) ? 2 : 1;
    return width;
}

/*
 * MyGetUnicodeTextByteSize() - the display width of a UTF-16 text (UCGetEastAsianTextWidth).
 */
UInt32 MyGetUnicodeTextByteSize(const UniChar *text, UniCharCount length)
{
    return UCGetEastAsianTextWidth(text, length);
}

/*
 * CFStringGetEastAsianWidth() - returns the display width of a string; 0 for NULL or empty.
 */
UInt32 CFStringGetEastAsianWidth(CFStringRef string)
{
    std::vector<UniChar> characters = CopyStringCharacters(string);
    return UCGetEastAsianTextWidth(characters.data(), (UniCharCount)characters.size());
}

/*
 * MyGetCFStringTextByteSize() - the display width of a string (CFStringGetEastAsianWidth).
 */
UInt32 MyGetCFStringTextByteSize(CFStringRef string)
{
    return CFStringGetEastAsianWidth(string);
}

/*
 * UCFindComposedCharAtIndex() - returns the code point at index (a surrogate pair combined)
 * and stores in nextIndex where the next composed character sequence starts. Returns 0 (and
 * leaves nextIndex alone) for bad arguments, an index outside the text or a failed break
 * search.
 */
UInt32 UCFindComposedCharAtIndex(const UniChar *text, UniCharCount length, UniCharCount index,
                                 UniCharCount *nextIndex)
{
    if (text == NULL || index >= length)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *iterator =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text), (int32_t)length, &status);
    if (U_FAILURE(status) || iterator == NULL) {
        if (iterator != NULL)
            ubrk_close(iterator);
        return 0;
    }
    int32_t next = ubrk_following(iterator, (int32_t)index);
    ubrk_close(iterator);
    if (next == UBRK_DONE)
        return 0;
    if (nextIndex != NULL)
        *nextIndex = (UniCharCount)next;
    return ClusterWalker::CodePointInText(text, length, index);
}

/*
 * UCCreateCFStringFrom32BitCode() - returns a new string of the one code point (a surrogate
 * pair above U+FFFF); the empty string for 0 or a value above U+10FFFF. The caller releases
 * it.
 */
CFStringRef UCCreateCFStringFrom32BitCode(UInt32 codePoint)
{
    UniChar units[2];
    CFIndex count = 0;
    if (codePoint == 0 || codePoint > kTextInfoMaxCodePoint) {
        count = 0;
    } else if (codePoint > 0xFFFF) {
        units[0] = (UniChar)U16_LEAD(codePoint);
        units[1] = (UniChar)U16_TRAIL(codePoint);
        count = 2;
    } else {
        units[0] = (UniChar)codePoint;
        count = 1;
    }
    return CFStringCreateWithCharacters(kCFAllocatorDefault, units, count);
}

/*
 * MyGetEditTextByteSize() - the display width of the edit text's text minus that of its
 * selection (clamped to the text). Returns 0 for a NULL control or an empty text.
 */
UInt32 MyGetEditTextByteSize(ControlRef editText)
{
    std::vector<UniChar> characters = CopyEditTextCharacters(editText);
    if (characters.empty())
        return 0;
    ControlEditTextSelectionRec selection = {0, 0};
    if (GetControlData(editText, kControlEntireControl, kControlEditTextSelectionTag, sizeof(selection), &selection,
                       NULL) != noErr)
        selection.selStart = selection.selEnd = 0;
    size_t length = characters.size();
    size_t start = selection.selStart < 0 ? 0 : std::min((size_t)selection.selStart, length);
    size_t end = selection.selEnd < 0 ? 0 : std::min((size_t)selection.selEnd, length);
    if (end < start)
        std::swap(start, end);
    UInt32 whole = UCGetEastAsianTextWidth(characters.data(), (UniCharCount)length);
    UInt32 selected = UCGetEastAsianTextWidth(characters.data() + start, (UniCharCount)(end - start));
    return whole > selected ? whole - selected : 0;
}

/*
 * MyGetEditTextUInt32CodeAtIndex() - the first code point of the edit text's text (a
 * surrogate pair combined). Returns 0 when the text is empty or nothing lies outside the
 * selection.
 */
UInt32 MyGetEditTextUInt32CodeAtIndex(ControlRef editText)
{
    if (MyGetEditTextByteSize(editText) == 0)
        return 0;
    std::vector<UniChar> characters = CopyEditTextCharacters(editText);
    if (characters.empty())
        return 0;
    return ClusterWalker::CodePointInText(characters.data(), (UniCharCount)characters.size(), 0);
}

/* ---- validation ----------------------------------------------------------------------- */

/*
 * MyValidateUniCharString() - cleans a malloc'd UTF-16 text against a rule and a room (see
 * the header). The kept sequences are moved to the front of the same buffer, so the buffer is
 * never replaced here. Returns true when the text changed.
 */
Boolean MyValidateUniCharString(UniChar **text, UniCharCount *length, const TextInfo *rule, SInt32 room)
{
    if (text == NULL || length == NULL || *text == NULL || *length == 0)
        return false;
    if (room == 0) {
        *length = 0;
        return true;
    }

    UniChar *buffer = *text;
    std::vector<std::pair<UniCharCount, UniCharCount>> kept;
    bool dropped = false;
    {
        ClusterWalker walker(buffer, *length);
        if (!walker.IsValid())
            return false;
        SInt64 width = 0;
        UniCharCount start, end;
        while (walker.Next(&start, &end)) {
            UInt32 codePoint = walker.CodePointAt(start);
            if (!UnicodeKeyFilterWithTextInfo(codePoint, rule)) {
                dropped = true;
                continue;
            }
            SInt64 step = IsFullWidthUnicodeChar(codePoint) ? 2 : 1;
            if (room > 0 && width + step > room) {
                dropped = true;
                break;
            }
            width += step;
            kept.emplace_back(start, end);
        }
    }
    if (!dropped)
        return false;

    UniCharCount out = 0;
    for (const auto &range : kept) {
        memmove(buffer + out, buffer + range.first, (range.second - range.first) * sizeof(UniChar));
        out += range.second - range.first;
    }
    *length = out;
    return true;
}

/*
 * MyValidateCFString() - MyValidateUniCharString on a string's characters; when they changed,
 * the string at the address is released and replaced by a new one. Returns true when
 * replaced (false also when the new string cannot be made).
 */
Boolean MyValidateCFString(CFStringRef *string, const TextInfo *rule, SInt32 room)
{
    if (string == NULL || *string == NULL)
        return false;
    CFIndex count = CFStringGetLength(*string);
    if (count <= 0)
        return false;

    UniChar *buffer = (UniChar *)malloc((size_t)count * sizeof(UniChar));
    if (buffer == NULL)
        return false;
    CFStringGetCharacters(*string, CFRangeMake(0, count), buffer);
    UniCharCount length = (UniCharCount)count;
    Boolean changed = MyValidateUniCharString(&buffer, &length, rule, room);
    if (changed) {
        CFStringRef cleaned = CFStringCreateWithCharacters(kCFAllocatorDefault, buffer, (CFIndex)length);
        if (cleaned != NULL) {
            CFRelease(*string);
            *string = cleaned;
        } else {
            changed = false;
        }
    }
    free(buffer);
    return changed;
}

/*
 * MyCheckUniCharString() - checks the first code point of every composed character sequence
 * against the rule. Returns true when all pass; false with the first rejected code point in
 * rejected; false and 0 for an empty text.
 */
Boolean MyCheckUniCharString(const UniChar *text, UniCharCount length, const TextInfo *rule, UInt32 *rejected)
{
    if (rejected != NULL)
        *rejected = 0;
    if (text == NULL || length == 0)
        return false;
    ClusterWalker walker(text, length);
    if (!walker.IsValid())
        return false;
    UniCharCount start, end;
    while (walker.Next(&start, &end)) {
        UInt32 codePoint = walker.CodePointAt(start);
        if (!UnicodeKeyFilterWithTextInfo(codePoint, rule)) {
            if (rejected != NULL)
                *rejected = codePoint;
            return false;
        }
    }
    return true;
}

/*
 * MyCheckCFString() - MyCheckUniCharString on a string's characters.
 */
Boolean MyCheckCFString(CFStringRef string, const TextInfo *rule, UInt32 *rejected)
{
    std::vector<UniChar> characters = CopyStringCharacters(string);
    return MyCheckUniCharString(characters.data(), (UniCharCount)characters.size(), rule, rejected);
}

/* ---- summary helpers ------------------------------------------------------------------ */

/*
 * MyCopyCFStringWithIndent() - returns a new string: indent spaces (clamped to 0 to
 * kTextInfoMaxIndent), the string and, when colon is true, ':'. NULL for a NULL or empty
 * string. The caller releases it.
 */
CFStringRef MyCopyCFStringWithIndent(CFStringRef string, SInt32 indent, Boolean colon)
{
    if (string == NULL || CFStringGetLength(string) == 0)
        return NULL;
    if (indent < 0)
        indent = 0;
    if (indent > kTextInfoMaxIndent)
        indent = kTextInfoMaxIndent;

    CFMutableStringRef result = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (result == NULL)
        return NULL;
    std::string spaces((size_t)indent, ' ');
    CFStringAppendCString(result, spaces.c_str(), kCFStringEncodingASCII);
    CFStringAppend(result, string);
    if (colon)
        CFStringAppendCString(result, ":", kCFStringEncodingASCII);
    return result;
}

/*
 * MyCFStringAbridge() - when the string has more UTF-16 units than maximum, replaces it (the
 * old one released) by its first maximum units and "..."; a surrogate pair that the cut would
 * split is left out whole. Returns 0, -50 for a NULL address or string or a maximum of 0 or
 * less, -1 when the shortened string cannot be made (the string is then unchanged).
 */
OSStatus MyCFStringAbridge(CFStringRef *string, CFIndex maximum)
{
    if (string == NULL || *string == NULL || maximum <= 0)
        return -50;
    CFIndex length = CFStringGetLength(*string);
    if (length <= maximum)
        return 0;

    CFIndex cut = maximum;
    if (U16_IS_LEAD(CFStringGetCharacterAtIndex(*string, cut - 1)) &&
        U16_IS_TRAIL(CFStringGetCharacterAtIndex(*string, cut)))
        cut--;
    CFMutableStringRef shortened = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (shortened == NULL)
        return -1;
    CFStringRef head = CFStringCreateWithSubstring(kCFAllocatorDefault, *string, CFRangeMake(0, cut));
    if (head == NULL) {
        CFRelease(shortened);
        return -1;
    }
    CFStringAppend(shortened, head);
    CFStringAppendCString(shortened, kTextInfoAbridgeMarker, kCFStringEncodingASCII);
    CFRelease(head);
    CFRelease(*string);
    *string = shortened;
    return 0;
}

/* ---- helpers -------------------------------------------------------------------------- */

/*
 * TextTypeFromValue() - the code of a "TextType" string in kTextTypeTable (case-sensitive);
 * 0 for anything else.
 */
static UInt16 TextTypeFromValue(CFTypeRef value)
{
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID())
        return kTextTypeDefault;
    char name[kTextTypeNameBufferSize];
    if (!CFStringGetCString((CFStringRef)value, name, sizeof(name), kCFStringEncodingUTF8))
        return kTextTypeDefault;
    for (const TextTypeEntry &entry : kTextTypeTable) {
        if (strcmp(entry.name, name) == 0)
            return entry.code;
    }
    return kTextTypeDefault;
}

/*
 * ShortFromValue() - a number or decimal string cut to a signed 16-bit value; 0 for other
 * types.
 */
static SInt16 ShortFromValue(CFTypeRef value)
{
    if (value == NULL)
        return 0;
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        SInt64 number = 0;
        CFNumberGetValue((CFNumberRef)value, kCFNumberSInt64Type, &number);
        return (SInt16)number;
    }
    if (CFGetTypeID(value) == CFStringGetTypeID())
        return (SInt16)CFStringGetIntValue((CFStringRef)value);
    return 0;
}

/*
 * CopyCodeUnitArray() - reads an array of character codes (numbers or decimal strings; other
 * elements give 0) into a new malloc'd array of UTF-16 code units (the low 16 bits). Returns
 * the count; 0 and NULL for a missing or empty array or when memory is short.
 */
static UInt32 CopyCodeUnitArray(CFTypeRef value, UniChar **units)
{
    *units = NULL;
    if (value == NULL || CFGetTypeID(value) != CFArrayGetTypeID())
        return 0;
    CFArrayRef array = (CFArrayRef)value;
    CFIndex count = CFArrayGetCount(array);
    if (count <= 0)
        return 0;
    UniChar *list = (UniChar *)malloc((size_t)count * sizeof(UniChar));
    if (list == NULL)
        return 0;
    for (CFIndex i = 0; i < count; i++) {
        CFTypeRef element = CFArrayGetValueAtIndex(array, i);
        SInt32 code = 0;
        if (element != NULL && CFGetTypeID(element) == CFNumberGetTypeID()) {
            SInt64 number = 0;
            CFNumberGetValue((CFNumberRef)element, kCFNumberSInt64Type, &number);
            code = (SInt32)number;
        } else if (element != NULL && CFGetTypeID(element) == CFStringGetTypeID()) {
            code = CFStringGetIntValue((CFStringRef)element);
        }
        list[i] = (UniChar)((UInt32)code & 0xFFFF);
    }
    *units = list;
    return (UInt32)count;
}

/*
 * IsInList() - whether the code point equals one of the list's code units.
 */
static Boolean IsInList(UInt32 codePoint, UInt32 count, const UniChar *list)
{
    if (list == NULL)
        return false;
    for (UInt32 i = 0; i < count; i++) {
        if (list[i] == codePoint)
            return true;
    }
    return false;
}

/*
 * IsInTypeClass() - whether the code point belongs to the character class of the text type;
 * codes without a class (0 and above 13) accept everything.
 */
static Boolean IsInTypeClass(UInt32 c, UInt16 textType)
{
    const bool digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    switch (textType) {
    case kTextTypeDigit:
        return digit;
    case kTextTypeXDigit:
        return digit || (c >= 'A' && c <= 'F');
    case kTextTypeAlpha:
        return upper || lower;
    case kTextTypeAlnum:
        return digit || upper || lower;
    case kTextTypeCSym:
        return c == '_' || upper || lower;
    case kTextTypeGraph:
        return (c >= 0x21 && c <= 0x7E) || c == 0xA5;
    case kTextTypePrint:
        return (c >= 0x20 && c <= 0x7E) || c == 0xA5;
    case kTextTypeASCII:
        return c <= 0x7E || c == 0xA5;
    case kTextTypeUmGraph:
        return (c >= 0x21 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF);
    case kTextTypeChapter:
    case kTextTypePageNum:
    case kTextTypePageNum2:
        return digit || c == ',' || c == '-';
    case kTextTypeSignedDigit:
        return digit || c == '-';
    default:
        return true;
    }
}

/*
 * CopyStringCharacters() - the UTF-16 units of a string (empty for NULL).
 */
static std::vector<UniChar> CopyStringCharacters(CFStringRef string)
{
    std::vector<UniChar> characters;
    if (string == NULL)
        return characters;
    CFIndex count = CFStringGetLength(string);
    if (count <= 0)
        return characters;
    characters.resize((size_t)count);
    CFStringGetCharacters(string, CFRangeMake(0, count), characters.data());
    return characters;
}

/*
 * CopyEditTextCharacters() - the UTF-16 units of an edit text's text (empty for a NULL control
 * or when the text cannot be read).
 */
static std::vector<UniChar> CopyEditTextCharacters(ControlRef editText)
{
    std::vector<UniChar> characters;
    if (editText == NULL)
        return characters;
    CFStringRef text = NULL;
    if (GetControlData(editText, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, NULL) !=
            noErr ||
        text == NULL)
        return characters;
    characters = CopyStringCharacters(text);
    CFRelease(text);
    return characters;
}
