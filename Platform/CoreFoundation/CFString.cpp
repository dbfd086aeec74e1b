/*
 * CFString.cpp - strings: creation, access, comparison, searching, editing, normalization and
 * numeric values. The text is kept as UTF-16, so lengths and indexes count UTF-16 code units
 * as on the platform. Byte encodings are in CFStringEncoding.cpp, formatting in
 * CFStringFormat.cpp.
 */
#include "CFInternal.h"

#include <unicode/ubrk.h>
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <unordered_map>

namespace {

void StringDestroy(CFTypeRef cf) { delete static_cast<const __CFString *>(cf); }

Boolean StringEqual(CFTypeRef a, CFTypeRef b)
{
    return static_cast<const __CFString *>(a)->text == static_cast<const __CFString *>(b)->text;
}

CFHashCode StringHash(CFTypeRef cf)
{
    auto *s = static_cast<const __CFString *>(cf);
    if (s->hashValid)
        return s->hashCache;
    /* FNV-1a over the UTF-16 units. */
    uint64_t h = 1469598103934665603ull;
    for (char16_t c : s->text) {
        h ^= (uint64_t)c;
        h *= 1099511628211ull;
    }
    s->hashCache = (CFHashCode)h;
    s->hashValid = true;
    return s->hashCache;
}

CFStringRef StringDescription(CFTypeRef cf) { return static_cast<CFStringRef>(CFRetain(cf)); }

__CFString *NewString(std::u16string text, bool isMutable)
{
    auto *s = new __CFString;
    __CFInitObject(s, kCFTypeIDString, isMutable ? kCFObjMutable : 0);
    s->text = std::move(text);
    return s;
}

__CFString *AsString(CFTypeRef cf) { return __CFCast<__CFString>(cf, kCFTypeIDString); }

bool ValidRange(const __CFString *s, CFRange range)
{
    return range.location >= 0 && range.length >= 0 && range.location <= (CFIndex)s->text.size() &&
           range.length <= (CFIndex)s->text.size() - range.location;
}

/* Simple (length-keeping) case folding of one UTF-16 unit, for searching. */
char16_t FoldUnit(char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    return f <= 0xFFFF ? (char16_t)f : c;
}

std::u16string Normalized(const std::u16string &in, const UNormalizer2 *norm)
{
    if (norm == nullptr || in.empty())
        return in;
    UErrorCode err = U_ZERO_ERROR;
    int32_t need = unorm2_normalize(norm, in.data(), (int32_t)in.size(), nullptr, 0, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return in;
    std::u16string out((size_t)need, u'\0');
    err = U_ZERO_ERROR;
    unorm2_normalize(norm, in.data(), (int32_t)in.size(), out.data(), need, &err);
    if (U_FAILURE(err))
        return in;
    return out;
}

std::u16string FoldFull(const std::u16string &in)
{
    if (in.empty())
        return in;
    UErrorCode err = U_ZERO_ERROR;
    int32_t need = u_strFoldCase(nullptr, 0, in.data(), (int32_t)in.size(), U_FOLD_CASE_DEFAULT, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return in;
    std::u16string out((size_t)need, u'\0');
    err = U_ZERO_ERROR;
    u_strFoldCase(out.data(), need, in.data(), (int32_t)in.size(), U_FOLD_CASE_DEFAULT, &err);
    return U_FAILURE(err) ? in : out;
}

std::u16string StripMarks(const std::u16string &in)
{
    UErrorCode err = U_ZERO_ERROR;
    std::u16string nfd = Normalized(in, unorm2_getNFDInstance(&err));
    std::u16string out;
    out.reserve(nfd.size());
    for (char16_t c : nfd)
        if (u_charType(c) != U_NON_SPACING_MARK)
            out.push_back(c);
    return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

/* Compares two prepared texts unit by unit; digit runs by value when numerically. */
int CompareUnits(const std::u16string &a, const std::u16string &b, bool numerically)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (numerically && IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie]))
                ie++;
            while (je < b.size() && IsDigit(b[je]))
                je++;
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == u'0')
                is++;
            while (js + 1 < je && b[js] == u'0')
                js++;
            size_t la = ie - is, lb = je - js;
            if (la != lb)
                return la < lb ? -1 : 1;
            for (size_t k = 0; k < la; k++)
                if (a[is + k] != b[js + k])
                    return a[is + k] < b[js + k] ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        i++;
        j++;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int CompareLocalized(const std::u16string &a, const std::u16string &b, CFStringCompareFlags flags)
{
    UErrorCode err = U_ZERO_ERROR;
    UCollator *coll = ucol_open("", &err);
    if (U_FAILURE(err))
        return CompareUnits(a, b, false);
    UCollationStrength strength = UCOL_TERTIARY;
    if (flags & kCFCompareDiacriticInsensitive)
        strength = UCOL_PRIMARY;
    else if (flags & kCFCompareCaseInsensitive)
        strength = UCOL_SECONDARY;
    ucol_setStrength(coll, strength);
    if (flags & kCFCompareNumerically)
        ucol_setAttribute(coll, UCOL_NUMERIC_COLLATION, UCOL_ON, &err);
    UCollationResult r = ucol_strcoll(coll, a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size());
    ucol_close(coll);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

CFComparisonResult CompareTexts(const std::u16string &a0, const std::u16string &b0, CFStringCompareFlags flags)
{
    std::u16string a = a0, b = b0;
    UErrorCode err = U_ZERO_ERROR;
    if (flags & kCFCompareWidthInsensitive) {
        const UNormalizer2 *nfkc = unorm2_getNFKCInstance(&err);
        a = Normalized(a, nfkc);
        b = Normalized(b, nfkc);
    }
    if (flags & kCFCompareDiacriticInsensitive) {
        a = StripMarks(a);
        b = StripMarks(b);
    } else if (flags & kCFCompareNonliteral) {
        err = U_ZERO_ERROR;
        const UNormalizer2 *nfd = unorm2_getNFDInstance(&err);
        a = Normalized(a, nfd);
        b = Normalized(b, nfd);
    }
    int r;
    if (flags & kCFCompareLocalized) {
        r = CompareLocalized(a, b, flags);
    } else {
        if (flags & kCFCompareCaseInsensitive) {
            a = FoldFull(a);
            b = FoldFull(b);
        }
        r = CompareUnits(a, b, (flags & kCFCompareNumerically) != 0);
    }
    if (r == 0 && (flags & kCFCompareForcedOrdering) && a0 != b0)
        r = CompareUnits(a0, b0, false);
    return r < 0 ? kCFCompareLessThan : (r > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

bool UnitsMatch(const char16_t *a, const char16_t *b, size_t n, bool fold)
{
    for (size_t i = 0; i < n; i++) {
        if (a[i] == b[i])
            continue;
        if (!fold || FoldUnit(a[i]) != FoldUnit(b[i]))
            return false;
    }
    return true;
}

/* Finds needle in hay[range]; honours Backwards, Anchored and CaseInsensitive. */
bool FindIn(const std::u16string &hay, const std::u16string &needle, CFRange range,
            CFStringCompareFlags flags, CFRange *result)
{
    size_t n = needle.size();
    if (n == 0 || (CFIndex)n > range.length)
        return false;
    bool fold = (flags & kCFCompareCaseInsensitive) != 0;
    CFIndex first = range.location;
    CFIndex last = range.location + range.length - (CFIndex)n;
    if (flags & kCFCompareBackwards) {
        for (CFIndex p = last; p >= first; p--) {
            if (UnitsMatch(hay.data() + p, needle.data(), n, fold)) {
                if (result)
                    *result = CFRangeMake(p, (CFIndex)n);
                return true;
            }
            if (flags & kCFCompareAnchored)
                break;
        }
    } else {
        for (CFIndex p = first; p <= last; p++) {
            if (UnitsMatch(hay.data() + p, needle.data(), n, fold)) {
                if (result)
                    *result = CFRangeMake(p, (CFIndex)n);
                return true;
            }
            if (flags & kCFCompareAnchored)
                break;
        }
    }
    return false;
}

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

/* Interned constant strings: one immortal object per distinct text. */
std::mutex gConstantLock;
/* Addresses remembered at most before the address table starts again. */
constexpr size_t kMaxConstantAddresses = 4096;

std::unordered_map<std::string, __CFString *> &Constants()
{
    static auto *table = new std::unordered_map<std::string, __CFString *>;
    return *table;
}

std::unordered_map<const char *, std::pair<const char *, __CFString *>> &ConstantsByAddress()
{
    static auto *table = new std::unordered_map<const char *, std::pair<const char *, __CFString *>>;
    return *table;
}

void CaseMap(CFMutableStringRef theString, bool upper, const char *fn)
{
    if (!__CFStringCheckMutable(theString, fn))
        return;
    auto *s = AsString(theString);
    if (s->text.empty())
        return;
    UErrorCode err = U_ZERO_ERROR;
    auto mapper = upper ? u_strToUpper : u_strToLower;
    int32_t need = mapper(nullptr, 0, s->text.data(), (int32_t)s->text.size(), "", &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return;
    std::u16string out((size_t)need, u'\0');
    err = U_ZERO_ERROR;
    mapper(out.data(), need, s->text.data(), (int32_t)s->text.size(), "", &err);
    if (U_FAILURE(err))
        return;
    s->text = std::move(out);
    s->changed();
}

} // namespace

const CFBuiltinClass __kCFStringClass = {"CFString", StringDestroy, StringEqual, StringHash, StringDescription};

/* ---- internal helpers ---- */

CFStringRef __CFStringCreateWithUTF16(std::u16string text) { return NewString(std::move(text), false); }

CFMutableStringRef __CFStringCreateMutableWithUTF16(std::u16string text) { return NewString(std::move(text), true); }

CFStringRef __CFStringCreateWithUTF8(std::string_view utf8)
{
    std::u16string text;
    if (!__CFUTF8ToUTF16(utf8, text))
        return nullptr;
    return NewString(std::move(text), false);
}

const std::u16string &__CFStringText(CFStringRef s)
{
    static const std::u16string *empty = new std::u16string;
    auto *str = AsString(s);
    return str ? str->text : *empty;
}

std::string __CFStringToUTF8(CFStringRef s)
{
    auto *str = AsString(s);
    if (str == nullptr)
        return std::string();
    std::string out;
    __CFUTF16ToUTF8(str->text.data(), str->text.size(), out, true);
    return out;
}

bool __CFStringCheckMutable(CFMutableStringRef s, const char *fn)
{
    if (AsString(s) == nullptr)
        return false;
    if (!__CFIsMutable(s)) {
        __CFLogImmutableMutation(fn);
        return false;
    }
    PlatformNoteStateChange();
    return true;
}

/* ---- creation ---- */

/* The type id of strings. */
CFTypeID CFStringGetTypeID(void) { return kCFTypeIDString; }

/* The interned constant string for a UTF-8 literal; never freed, never NULL for a literal
 * (text that is not UTF-8 is read as ISO Latin 1). */
CFStringRef __CFStringMakeConstantString(const char *cStr)
{
    if (cStr == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(gConstantLock);
    /* Literals are asked for again and again from the same address: a table by address
     * answers without copying and hashing the text; the text is compared, so an address that
     * now holds other text goes on to the table by text. */
    auto &seen = ConstantsByAddress();
    auto known = seen.find(cStr);
    if (known != seen.end() && strcmp(known->second.first, cStr) == 0)
        return known->second.second;
    auto &constants = Constants();
    auto it = constants.find(cStr);
    __CFString *s = nullptr;
    if (it != constants.end()) {
        s = it->second;
    } else {
        std::u16string text;
        if (!__CFUTF8ToUTF16(cStr, text)) {
            text.clear();
            for (const char *p = cStr; *p; p++)
                text.push_back((char16_t)(unsigned char)*p);
        }
        s = NewString(std::move(text), false);
        s->flags |= kCFObjImmortal;
        it = constants.emplace(cStr, s).first;
    }
    if (seen.size() >= kMaxConstantAddresses)
        seen.clear();
    seen[cStr] = {it->first.c_str(), s};
    return s;
}

/* A new string of numChars UTF-16 units; owned by the caller, NULL when chars is NULL and
 * numChars is not 0. */
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar *chars, CFIndex numChars)
{
    if (numChars < 0 || (chars == nullptr && numChars > 0))
        return nullptr;
    if (numChars == 0)
        return NewString(std::u16string(), false);
    return NewString(std::u16string(reinterpret_cast<const char16_t *>(chars), (size_t)numChars), false);
}

/* An immutable copy; owned by the caller. An immutable string is returned retained. */
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString)
{
    auto *s = AsString(theString);
    if (s == nullptr)
        return nullptr;
    if (!__CFIsMutable(s))
        return static_cast<CFStringRef>(CFRetain(s));
    return NewString(s->text, false);
}

/* The part of str in range as a new string; owned by the caller, NULL for a bad range. */
CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range)
{
    auto *s = AsString(str);
    if (s == nullptr || !ValidRange(s, range))
        return nullptr;
    return NewString(s->text.substr((size_t)range.location, (size_t)range.length), false);
}

/* A new empty mutable string; maxLength is ignored (no limit). Owned by the caller. */
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex)
{
    return NewString(std::u16string(), true);
}

/* A mutable copy of theString (empty for NULL); owned by the caller. */
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString)
{
    return NewString(__CFStringText(theString), true);
}

/* ---- access ---- */

/* The number of UTF-16 units; 0 for NULL. */
CFIndex CFStringGetLength(CFStringRef theString)
{
    auto *s = AsString(theString);
    return s ? (CFIndex)s->text.size() : 0;
}

/* The UTF-16 unit at idx; 0 when idx is outside the string. */
UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx)
{
    auto *s = AsString(theString);
    if (s == nullptr || idx < 0 || idx >= (CFIndex)s->text.size())
        return 0;
    return s->text[(size_t)idx];
}

/* Copies the units in range into buffer; nothing for a bad range. */
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar *buffer)
{
    auto *s = AsString(theString);
    if (s == nullptr || buffer == nullptr || !ValidRange(s, range))
        return;
    memcpy(buffer, s->text.data() + range.location, (size_t)range.length * sizeof(UniChar));
}

/* The internal UTF-16 units, valid while the string lives unchanged. */
const UniChar *CFStringGetCharactersPtr(CFStringRef theString)
{
    auto *s = AsString(theString);
    return s ? reinterpret_cast<const UniChar *>(s->text.c_str()) : nullptr;
}

/* ---- comparison and searching ---- */

/* Compares two strings under the options. NULL sorts before any string. */
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions)
{
    auto *a = AsString(theString1);
    auto *b = AsString(theString2);
    if (a == nullptr || b == nullptr)
        return a == b ? kCFCompareEqualTo : (a == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan);
    return CompareTexts(a->text, b->text, compareOptions);
}

/* Compares the part of theString1 in rangeToCompare with theString2. */
CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2,
                                              CFRange rangeToCompare, CFStringCompareFlags compareOptions)
{
    auto *a = AsString(theString1);
    auto *b = AsString(theString2);
    if (a == nullptr || b == nullptr)
        return a == b ? kCFCompareEqualTo : (a == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan);
    if (!ValidRange(a, rangeToCompare))
        return kCFCompareLessThan;
    return CompareTexts(a->text.substr((size_t)rangeToCompare.location, (size_t)rangeToCompare.length),
                        b->text, compareOptions);
}

/* True when theString starts with prefix (literal comparison); false for an empty prefix. */
Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix)
{
    auto *s = AsString(theString);
    auto *p = AsString(prefix);
    if (s == nullptr || p == nullptr || p->text.empty() || p->text.size() > s->text.size())
        return false;
    return s->text.compare(0, p->text.size(), p->text) == 0;
}

/* True when theString ends with suffix (literal comparison); false for an empty suffix. */
Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix)
{
    auto *s = AsString(theString);
    auto *p = AsString(suffix);
    if (s == nullptr || p == nullptr || p->text.empty() || p->text.size() > s->text.size())
        return false;
    return s->text.compare(s->text.size() - p->text.size(), p->text.size(), p->text) == 0;
}

/* The range of the first (or, backwards, last) occurrence; {kCFNotFound, 0} when none. */
CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions)
{
    CFRange result = CFRangeMake(kCFNotFound, 0);
    auto *s = AsString(theString);
    if (s == nullptr)
        return result;
    CFStringFindWithOptions(theString, stringToFind, CFRangeMake(0, (CFIndex)s->text.size()), compareOptions,
                            &result);
    return result;
}

/* Searches rangeToSearch; true and *result set when found. */
Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange *result)
{
    auto *s = AsString(theString);
    auto *f = AsString(stringToFind);
    if (s == nullptr || f == nullptr || !ValidRange(s, rangeToSearch))
        return false;
    return FindIn(s->text, f->text, rangeToSearch, searchOptions, result);
}

namespace {
void RangeRelease(CFAllocatorRef, const void *value) { delete static_cast<const CFRange *>(value); }
const CFArrayCallBacks kRangeArrayCallBacks = {0, nullptr, RangeRelease, nullptr, nullptr};
} // namespace

/* An array of pointers to CFRange, one per non-overlapping occurrence; NULL when none.
 * Owned by the caller (the ranges go with the array). */
CFArrayRef CFStringCreateArrayWithFindResults(CFAllocatorRef, CFStringRef theString, CFStringRef stringToFind,
                                              CFRange rangeToSearch, CFStringCompareFlags compareOptions)
{
    auto *s = AsString(theString);
    auto *f = AsString(stringToFind);
    if (s == nullptr || f == nullptr || f->text.empty() || !ValidRange(s, rangeToSearch))
        return nullptr;
    CFMutableArrayRef found = CFArrayCreateMutable(nullptr, 0, &kRangeArrayCallBacks);
    CFStringCompareFlags flags = (CFStringCompareFlags)(compareOptions & ~kCFCompareAnchored);
    CFRange window = rangeToSearch;
    CFRange hit;
    while (window.length > 0 && FindIn(s->text, f->text, window, flags, &hit)) {
        CFArrayAppendValue(found, new CFRange(hit));
        if (flags & kCFCompareBackwards) {
            window.length = hit.location - window.location;
        } else {
            CFIndex end = window.location + window.length;
            window.location = hit.location + hit.length;
            window.length = end - window.location;
        }
    }
    if (CFArrayGetCount(found) == 0) {
        CFRelease(found);
        return nullptr;
    }
    return found;
}

/* The parts of theString between occurrences of separatorString; owned by the caller. */
CFArrayRef CFStringCreateArrayBySeparatingStrings(CFAllocatorRef, CFStringRef theString,
                                                  CFStringRef separatorString)
{
    auto *s = AsString(theString);
    auto *sep = AsString(separatorString);
    if (s == nullptr || sep == nullptr)
        return nullptr;
    CFMutableArrayRef parts = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    size_t start = 0;
    if (!sep->text.empty()) {
        size_t pos;
        while ((pos = s->text.find(sep->text, start)) != std::u16string::npos) {
            CFHolder part(NewString(s->text.substr(start, pos - start), false));
            CFArrayAppendValue(parts, part.get());
            start = pos + sep->text.size();
        }
    }
    CFHolder last(NewString(s->text.substr(start), false));
    CFArrayAppendValue(parts, last.get());
    CFArrayRef result = CFArrayCreateCopy(nullptr, parts);
    CFRelease(parts);
    return result;
}

/* The strings of theArray joined by separatorString; non-strings are skipped. Owned by the
 * caller. */
CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef, CFArrayRef theArray, CFStringRef separatorString)
{
    if (theArray == nullptr || CFGetTypeID(theArray) != kCFTypeIDArray)
        return nullptr;
    const std::u16string &sep = __CFStringText(separatorString);
    std::u16string out;
    CFIndex n = CFArrayGetCount(theArray);
    for (CFIndex i = 0; i < n; i++) {
        if (i > 0)
            out += sep;
        out += __CFStringText(static_cast<CFStringRef>(CFArrayGetValueAtIndex(theArray, i)));
    }
    return NewString(std::move(out), false);
}

/* The decimal integer at the start of the text (after spaces, with a sign); 0 when none,
 * clamped to the range of SInt32. */
SInt32 CFStringGetIntValue(CFStringRef str)
{
    auto *s = AsString(str);
    if (s == nullptr)
        return 0;
    const std::u16string &t = s->text;
    size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\n' || t[i] == u'\r'))
        i++;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    int64_t value = 0;
    while (i < t.size() && IsDigit(t[i])) {
        value = value * 10 + (t[i] - u'0');
        if (value > (int64_t)INT32_MAX + 1)
            value = (int64_t)INT32_MAX + 1;
        i++;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return (SInt32)value;
}

/* The decimal number at the start of the text in the C locale; 0 when none. */
double CFStringGetDoubleValue(CFStringRef str)
{
    auto *s = AsString(str);
    if (s == nullptr)
        return 0.0;
    const std::u16string &t = s->text;
    size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\n' || t[i] == u'\r'))
        i++;
    std::string ascii;
    for (; i < t.size() && ascii.size() < 512; i++) {
        char16_t c = t[i];
        if (IsDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-')
            ascii.push_back((char)c);
        else
            break;
    }
    if (ascii.empty())
        return 0.0;
    char *end = nullptr;
    double v = strtod_l(ascii.c_str(), &end, CLocale());
    if (end == ascii.c_str())
        return 0.0;
    return v;
}

/* The grapheme cluster holding theIndex; {kCFNotFound, 0} when theIndex is outside. */
CFRange CFStringGetRangeOfComposedCharactersAtIndex(CFStringRef theString, CFIndex theIndex)
{
    auto *s = AsString(theString);
    if (s == nullptr || theIndex < 0 || theIndex >= (CFIndex)s->text.size())
        return CFRangeMake(kCFNotFound, 0);
    UErrorCode err = U_ZERO_ERROR;
    UBreakIterator *bi = ubrk_open(UBRK_CHARACTER, "", s->text.data(), (int32_t)s->text.size(), &err);
    if (U_FAILURE(err))
        return CFRangeMake(theIndex, 1);
    /* The boundary after the index, then the one before that: the cluster's start. (ICU moves
     * an index inside a surrogate pair to the pair's start first.) */
    int32_t end = ubrk_following(bi, (int32_t)theIndex);
    if (end == UBRK_DONE)
        end = (int32_t)s->text.size();
    int32_t start = ubrk_preceding(bi, end);
    ubrk_close(bi);
    if (start == UBRK_DONE)
        start = 0;
    return CFRangeMake(start, end - start);
}

/* ---- editing ---- */

/* Appends appendedString. */
void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString)
{
    if (!__CFStringCheckMutable(theString, "CFStringAppend") || AsString(appendedString) == nullptr)
        return;
    auto *s = AsString(theString);
    s->text += __CFStringText(appendedString);
    s->changed();
}

/* Appends numChars UTF-16 units. */
void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar *chars, CFIndex numChars)
{
    if (!__CFStringCheckMutable(theString, "CFStringAppendCharacters") || chars == nullptr || numChars <= 0)
        return;
    auto *s = AsString(theString);
    s->text.append(reinterpret_cast<const char16_t *>(chars), (size_t)numChars);
    s->changed();
}

/* Appends a C string in encoding; nothing when it does not decode. */
void CFStringAppendCString(CFMutableStringRef theString, const char *cStr, CFStringEncoding encoding)
{
    if (!__CFStringCheckMutable(theString, "CFStringAppendCString") || cStr == nullptr)
        return;
    std::u16string text;
    if (!__CFStringDecode(reinterpret_cast<const UInt8 *>(cStr), strlen(cStr), encoding, false, text))
        return;
    auto *s = AsString(theString);
    s->text += text;
    s->changed();
}

/* Appends a Pascal string (length byte first) in encoding. */
void CFStringAppendPascalString(CFMutableStringRef theString, ConstStr255Param pStr, CFStringEncoding encoding)
{
    if (!__CFStringCheckMutable(theString, "CFStringAppendPascalString") || pStr == nullptr)
        return;
    std::u16string text;
    if (!__CFStringDecode(pStr + 1, pStr[0], encoding, false, text))
        return;
    auto *s = AsString(theString);
    s->text += text;
    s->changed();
}

/* Inserts insertedStr before idx (0..length). */
void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr)
{
    if (!__CFStringCheckMutable(str, "CFStringInsert") || AsString(insertedStr) == nullptr)
        return;
    auto *s = AsString(str);
    if (idx < 0 || idx > (CFIndex)s->text.size()) {
        __CFLogMisuse("CFStringInsert", "index outside the string; ignored");
        return;
    }
    s->text.insert((size_t)idx, __CFStringText(insertedStr));
    s->changed();
}

/* Deletes the units in range. */
void CFStringDelete(CFMutableStringRef theString, CFRange range)
{
    if (!__CFStringCheckMutable(theString, "CFStringDelete"))
        return;
    auto *s = AsString(theString);
    if (!ValidRange(s, range)) {
        __CFLogMisuse("CFStringDelete", "range outside the string; ignored");
        return;
    }
    s->text.erase((size_t)range.location, (size_t)range.length);
    s->changed();
}

/* Replaces the units in range with replacement. */
void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement)
{
    if (!__CFStringCheckMutable(theString, "CFStringReplace") || AsString(replacement) == nullptr)
        return;
    auto *s = AsString(theString);
    if (!ValidRange(s, range)) {
        __CFLogMisuse("CFStringReplace", "range outside the string; ignored");
        return;
    }
    std::u16string with = __CFStringText(replacement); /* replacement may be theString itself */
    s->text.replace((size_t)range.location, (size_t)range.length, with);
    s->changed();
}

/* Replaces the whole text with replacement's. */
void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement)
{
    if (!__CFStringCheckMutable(theString, "CFStringReplaceAll") || AsString(replacement) == nullptr)
        return;
    auto *s = AsString(theString);
    std::u16string with = __CFStringText(replacement);
    s->text = std::move(with);
    s->changed();
}

/* Replaces every occurrence in rangeToSearch; returns the number replaced. */
CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind,
                               CFStringRef replacementString, CFRange rangeToSearch,
                               CFStringCompareFlags compareOptions)
{
    if (!__CFStringCheckMutable(theString, "CFStringFindAndReplace") || AsString(stringToFind) == nullptr ||
        AsString(replacementString) == nullptr)
        return 0;
    auto *s = AsString(theString);
    if (!ValidRange(s, rangeToSearch) || __CFStringText(stringToFind).empty())
        return 0;
    std::u16string needle = __CFStringText(stringToFind);
    std::u16string with = __CFStringText(replacementString);
    std::vector<CFRange> hits;
    CFRange hit;
    if (compareOptions & kCFCompareAnchored) {
        /* Only the occurrence at the start (or, backwards, at the end) of the range. */
        if (FindIn(s->text, needle, rangeToSearch, compareOptions, &hit))
            hits.push_back(hit);
    } else {
        CFStringCompareFlags flags = (CFStringCompareFlags)(compareOptions & ~kCFCompareBackwards);
        CFRange window = rangeToSearch;
        while (window.length > 0 && FindIn(s->text, needle, window, flags, &hit)) {
            hits.push_back(hit);
            CFIndex end = window.location + window.length;
            window.location = hit.location + hit.length;
            window.length = end - window.location;
        }
    }
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        s->text.replace((size_t)it->location, (size_t)it->length, with);
    if (!hits.empty())
        s->changed();
    return (CFIndex)hits.size();
}

/* Shortens the text to length, or lengthens it with padString's units starting at
 * indexIntoPad (repeating). A NULL pad only shortens. */
void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length, CFIndex indexIntoPad)
{
    if (!__CFStringCheckMutable(theString, "CFStringPad") || length < 0)
        return;
    auto *s = AsString(theString);
    if (length <= (CFIndex)s->text.size()) {
        s->text.resize((size_t)length);
        s->changed();
        return;
    }
    const std::u16string &pad = __CFStringText(padString);
    if (pad.empty() || indexIntoPad < 0 || indexIntoPad >= (CFIndex)pad.size())
        return;
    size_t k = (size_t)indexIntoPad;
    while ((CFIndex)s->text.size() < length) {
        s->text.push_back(pad[k]);
        k = (k + 1) % pad.size();
    }
    s->changed();
}

/* Removes repeated occurrences of trimString from both ends. */
void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString)
{
    if (!__CFStringCheckMutable(theString, "CFStringTrim"))
        return;
    const std::u16string trim = __CFStringText(trimString);
    if (trim.empty())
        return;
    auto *s = AsString(theString);
    size_t start = 0, end = s->text.size();
    while (end - start >= trim.size() && s->text.compare(start, trim.size(), trim) == 0)
        start += trim.size();
    while (end - start >= trim.size() && s->text.compare(end - trim.size(), trim.size(), trim) == 0)
        end -= trim.size();
    s->text = s->text.substr(start, end - start);
    s->changed();
}

/* Removes white space (spaces, tabs, line ends and other Unicode white space) from both ends. */
void CFStringTrimWhitespace(CFMutableStringRef theString)
{
    if (!__CFStringCheckMutable(theString, "CFStringTrimWhitespace"))
        return;
    auto *s = AsString(theString);
    size_t start = 0, end = s->text.size();
    while (start < end && u_isUWhiteSpace(s->text[start]))
        start++;
    while (end > start && u_isUWhiteSpace(s->text[end - 1]))
        end--;
    s->text = s->text.substr(start, end - start);
    s->changed();
}

/* Lower-cases the text (root locale rules). */
void CFStringLowercase(CFMutableStringRef theString, const void *) { CaseMap(theString, false, "CFStringLowercase"); }

/* Upper-cases the text (root locale rules). */
void CFStringUppercase(CFMutableStringRef theString, const void *) { CaseMap(theString, true, "CFStringUppercase"); }

/* Brings the text into Unicode normalization form D, KD, C or KC. */
void CFStringNormalize(CFMutableStringRef theString, CFStringNormalizationForm theForm)
{
    if (!__CFStringCheckMutable(theString, "CFStringNormalize"))
        return;
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2 *norm = nullptr;
    switch (theForm) {
    case kCFStringNormalizationFormD: norm = unorm2_getNFDInstance(&err); break;
    case kCFStringNormalizationFormKD: norm = unorm2_getNFKDInstance(&err); break;
    case kCFStringNormalizationFormC: norm = unorm2_getNFCInstance(&err); break;
    case kCFStringNormalizationFormKC: norm = unorm2_getNFKCInstance(&err); break;
    }
    if (norm == nullptr || U_FAILURE(err))
        return;
    auto *s = AsString(theString);
    s->text = Normalized(s->text, norm);
    s->changed();
}
