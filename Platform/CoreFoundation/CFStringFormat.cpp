/*
 * CFStringFormat.cpp - printf-style formatting of strings.
 *
 * The format is walked here, one conversion at a time: flags, width, precision ('*' for
 * both), length modifiers hh h l ll q z t j L, the conversions d i u o x X c C s S p f F e E
 * g G a A %% and @ (an object: a string inserts itself, any other object its description,
 * NULL inserts "(null)"), and positional arguments ("%1$@"). Numbers are printed in the C
 * locale by snprintf with a conversion specification built here, never with the caller's
 * format. %n is accepted and ignored: nothing is ever written through an argument.
 */
#include "CFInternal.h"

#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

/* At most this many arguments are read from one format. */
constexpr int kMaxFormatArguments = 128;
/* Widths and precisions are clamped to this. */
constexpr long kMaxFormatWidth = 65536;

// The C type an argument is read from the va_list as. None marks a conversion that takes no
// argument, or an index no conversion refers to.
enum class ArgType { None, Int, Long, LongLong, IntMax, Size, PtrDiff, Double, LongDouble, Pointer };

// Length modifiers as parsed; q is stored as LL. BigL has two meanings: with a floating conversion
// it selects long double, with an integer one it counts as long long (see TypeFor).
enum class Length { None, HH, H, L, LL, J, Z, T, BigL };

// One fetched argument. FetchArguments fills the member for the ArgType it worked out, and readers
// pick theirs through TypeFor again, so the two must agree. Widths and precisions given by '*' are
// in i.
union ArgValue {
    int i;
    long l;
    long long ll;
    intmax_t j;
    size_t z;
    ptrdiff_t t;
    double d;
    long double ld;
    const void *p;
};

// One step of the output: a run of literal text, then at most one conversion. Text is held as
// offsets into the format, so a Spec is only usable together with the string it was parsed from.
// Argument indexes count from 0, with -1 for none.
struct Spec {
    size_t literalStart = 0; /* literal text before this conversion */
    size_t literalLength = 0;
    bool isConversion = false;
    bool minus = false, plus = false, space = false, hash = false, zero = false;
    long width = -1;     /* -1: none */
    int widthArg = -1;   /* argument index for '*' */
    long precision = -1; /* -1: none */
    int precisionArg = -1;
    // The length modifier changes the type fetched for integer and floating conversions; for c and
    // s, only l matters, and it selects the wide form.
    Length length = Length::None;
    char conversion = 0;
    int arg = -1; /* value argument index */
    size_t specStart = 0, specLength = 0; /* the conversion's own text, for unknown ones */
};

// Used three times over: Parse asks whether a conversion takes an argument at all, FetchArguments
// which type to read, and SignedValue and UnsignedValue which member holds it. A new conversion
// letter needs an entry here as well as in FormatOne.
ArgType TypeFor(const Spec &s)
{
    switch (s.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'D': case 'U': case 'O':
        switch (s.length) {
        case Length::L: return ArgType::Long;
        case Length::LL: case Length::BigL: return ArgType::LongLong;
        case Length::J: return ArgType::IntMax;
        case Length::Z: return ArgType::Size;
        case Length::T: return ArgType::PtrDiff;
        // The h and hh lengths land here too, because a variadic call promotes char and short to
        // int. D, U and O are long without any modifier.
        default: return (s.conversion == 'D' || s.conversion == 'U' || s.conversion == 'O') ? ArgType::Long : ArgType::Int;
        }
    case 'c': case 'C':
        return ArgType::Int;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        return s.length == Length::BigL ? ArgType::LongDouble : ArgType::Double;
    case 's': case 'S': case 'p': case '@': case 'n':
        // n is listed although it prints nothing: its pointer must still be consumed, or the
        // arguments after it would be read from the wrong place.
        return ArgType::Pointer;
    default:
        return ArgType::None;
    }
}

// Widens an integer argument to long long, so that FormatOne can print every signed conversion
// with "ll" whatever its original length.
long long SignedValue(const Spec &s, const ArgValue &v)
{
    switch (TypeFor(s)) {
    case ArgType::Long: return v.l;
    case ArgType::LongLong: return v.ll;
    case ArgType::IntMax: return (long long)v.j;
    case ArgType::Size: return (long long)(ptrdiff_t)v.z;
    case ArgType::PtrDiff: return (long long)v.t;
    default:
        // The narrowing promised by hh and h happens here, as the printed specification no longer
        // carries it: %hhd of 300 gives 44.
        if (s.length == Length::HH)
            return (signed char)v.i;
        if (s.length == Length::H)
            return (short)v.i;
        return v.i;
    }
}

// The unsigned counterpart of SignedValue. Each value goes through the unsigned type of its own
// width before it is widened; otherwise %x of the int -1 would print sixteen f digits in place of
// ffffffff.
unsigned long long UnsignedValue(const Spec &s, const ArgValue &v)
{
    switch (TypeFor(s)) {
    case ArgType::Long: return (unsigned long)v.l;
    case ArgType::LongLong: return (unsigned long long)v.ll;
    case ArgType::IntMax: return (uintmax_t)v.j;
    case ArgType::Size: return v.z;
    case ArgType::PtrDiff: return (size_t)v.t;
    default:
        if (s.length == Length::HH)
            return (unsigned char)v.i;
        if (s.length == Length::H)
            return (unsigned short)v.i;
        return (unsigned int)v.i;
    }
}

// Created on the first call and kept for the life of the process; PrintNumber switches to it
// around each snprintf so the decimal point does not depend on the user's locale.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

/* Builds "%<flags><width>.<precision><length><conv>" for one number; the text is made
 * here from parsed fields only. */
std::string NumberSpec(const Spec &s, long width, long precision, const char *length, char conv)
{
    // Precision 0 is written out, since "%.0f" and "%f" differ; only a negative one means none.
    // For width 8, precision 2, the zero flag and conversion f, the result is "%08.2f".
    std::string f = "%";
    if (s.minus) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.hash) f += '#';
    if (s.zero) f += '0';
    if (width >= 0) f += std::to_string(width);
    if (precision >= 0) {
        f += '.';
        f += std::to_string(precision);
    }
    f += length;
    f += conv;
    return f;
}

// T must be exactly what the length and conversion in spec call for, such as long long for "lld",
// because snprintf cannot check it. A failed conversion yields an empty string.
template <typename T>
std::string PrintNumber(const std::string &spec, T value)
{
    // uselocale affects the calling thread only. The previous locale is put back before returning,
    // so nothing between the two calls may return early.
    locale_t old = uselocale(CLocale());
    char small[128];
    int n = snprintf(small, sizeof small, spec.c_str(), value);
    std::string out;
    // n leaves out the NUL, so 127 characters still fit in small, and 128 need the second pass.
    if (n >= 0 && (size_t)n < sizeof small) {
        out.assign(small, (size_t)n);
    } else if (n > 0) {
        // One extra byte makes room for the NUL that snprintf writes; the second resize drops it
        // again. A wide field such as %500d comes this way.
        out.resize((size_t)n + 1);
        snprintf(out.data(), out.size(), spec.c_str(), value);
        out.resize((size_t)n);
    }
    uselocale(old);
    return out;
}

// Widens byte by byte, which is right for the ASCII that snprintf produces in the C locale.
void AppendASCII(std::u16string &out, const std::string &text)
{
    for (unsigned char c : text)
        out.push_back(c);
}

/* Appends text padded to width (UTF-16 units) on the left, or the right with '-'. */
void AppendPadded(std::u16string &out, const std::u16string &text, long width, bool left)
{
    // A width of -1 (none) or one no larger than the text gives no padding; text is never cut to
    // the width. Padding is spaces even when the zero flag was given.
    long pad = width > (long)text.size() ? width - (long)text.size() : 0;
    if (!left)
        out.append((size_t)pad, u' ');
    out += text;
    if (left)
        out.append((size_t)pad, u' ');
}

// Text for %s. The bytes are taken as UTF-8, and precision limits bytes here, not UTF-16 units.
// The string has to end in a NUL even with a precision, as its full length is measured first.
std::u16string TextOfCString(const char *p, long precision)
{
    if (p == nullptr)
        return u"(null)";
    size_t n = strlen(p);
    if (precision >= 0 && (size_t)precision < n) {
        // p[n] is the first byte left out; while it is a continuation byte, the cut is inside a
        // sequence and moves back. For the bytes C3 A9 with precision 1, p[1] is A9, so n drops to
        // 0 and nothing is inserted.
        n = (size_t)precision;
        /* Do not cut a UTF-8 sequence in the middle. */
        while (n > 0 && ((unsigned char)p[n] & 0xC0) == 0x80)
            n--;
    }
    std::u16string text;
    // Bytes that are not valid UTF-8 are inserted one unit per byte, as in ISO Latin 1. The clear
    // is needed because the failed decoding may already have appended the valid part before the
    // bad byte.
    if (!__CFUTF8ToUTF16(std::string_view(p, n), text)) {
        text.clear();
        for (size_t i = 0; i < n; i++)
            text.push_back((unsigned char)p[i]);
    }
    return text;
}

// Text for %@. Unlike in TextOfCString, precision counts UTF-16 units, and it also shortens
// "(null)" and descriptions.
std::u16string TextOfObject(const void *p, long precision)
{
    std::u16string text;
    if (p == nullptr) {
        text = u"(null)";
    } else if (CFGetTypeID(p) == kCFTypeIDString) {
        text = __CFStringText(static_cast<CFStringRef>(p));
    } else {
        // The description is a new object; d holds it until its text has been copied.
        CFHolder d(CFCopyDescription(p));
        text = __CFStringText(static_cast<CFStringRef>(d.get()));
    }
    if (precision >= 0 && (size_t)precision < text.size())
        text.resize((size_t)precision);
    return text;
}

/* Parses the format into literal runs and conversions; returns false when it has more
 * arguments than kMaxFormatArguments. */
bool Parse(const std::u16string &f, std::vector<Spec> &specs, int &argCount)
{
    // next is the argument index for conversions without "n$". It advances in the order width '*',
    // precision '*', value, which is the order the caller passes them in; positional references
    // leave it alone.
    int next = 0;
    argCount = 0;
    size_t i = 0, literal = 0;
    // Reads digits from k and moves k past them; no digits give 0. Clamping after each digit keeps
    // v * 10 from overflowing however long the run is.
    auto number = [&](size_t &k) {
        long v = 0;
        while (k < f.size() && f[k] >= u'0' && f[k] <= u'9') {
            v = v * 10 + (f[k] - u'0');
            if (v > kMaxFormatWidth)
                v = kMaxFormatWidth;
            k++;
        }
        return v;
    };
    auto positional = [&](size_t &k, int &index) {
        /* "n$" after a '%' or '*'; index gets n-1. */
        size_t m = k;
        // Digits not followed by '$' leave k where it was, so that they are read again as a width:
        // "%10d" fails here and becomes width 10, while "%2$d" gives index 1. A leading 0 is left
        // to the flags.
        if (m < f.size() && f[m] >= u'1' && f[m] <= u'9') {
            long v = number(m);
            if (m < f.size() && f[m] == u'$') {
                index = (int)v - 1;
                k = m + 1;
                return true;
            }
        }
        return false;
    };
    while (i < f.size()) {
        if (f[i] != u'%') {
            i++;
            continue;
        }
        Spec s;
        s.literalStart = literal;
        // literal marks the end of the previous conversion, so this run is all the text since then
        // and may be empty.
        s.literalLength = i - literal;
        s.specStart = i;
        size_t k = i + 1;
        // Only an immediate "%%" is handled here. With flags or a width between, as in "%5%", the
        // second '%' arrives as an ordinary conversion letter, and FormatOne still inserts a
        // single '%'.
        if (k < f.size() && f[k] == u'%') {
            s.isConversion = true;
            s.conversion = '%';
            s.specLength = 2;
            specs.push_back(s);
            i = literal = k + 1;
            continue;
        }
        int posArg = -1;
        positional(k, posArg);
        for (; k < f.size(); k++) {
            char16_t c = f[k];
            if (c == u'-') s.minus = true;
            else if (c == u'+') s.plus = true;
            else if (c == u' ') s.space = true;
            else if (c == u'#') s.hash = true;
            else if (c == u'0') s.zero = true;
            else if (c == u'\'') { /* grouping: not used in the C locale */ }
            else break;
        }
        if (k < f.size() && f[k] == u'*') {
            k++;
            int idx = -1;
            if (!positional(k, idx))
                idx = next++;
            s.widthArg = idx;
        } else if (k < f.size() && f[k] >= u'0' && f[k] <= u'9') {
            s.width = number(k);
        }
        if (k < f.size() && f[k] == u'.') {
            k++;
            if (k < f.size() && f[k] == u'*') {
                k++;
                int idx = -1;
                if (!positional(k, idx))
                    idx = next++;
                s.precisionArg = idx;
            } else {
                // A '.' without digits is precision 0, as in printf.
                s.precision = number(k);
            }
        }
        if (k < f.size()) {
            char16_t c = f[k];
            if (c == u'h') {
                k++;
                s.length = Length::H;
                if (k < f.size() && f[k] == u'h') {
                    k++;
                    s.length = Length::HH;
                }
            } else if (c == u'l') {
                k++;
                s.length = Length::L;
                if (k < f.size() && f[k] == u'l') {
                    k++;
                    s.length = Length::LL;
                }
            } else if (c == u'q') {
                k++;
                s.length = Length::LL;
            } else if (c == u'j') {
                k++;
                s.length = Length::J;
            } else if (c == u'z') {
                k++;
                s.length = Length::Z;
            } else if (c == u't') {
                k++;
                s.length = Length::T;
            } else if (c == u'L') {
                k++;
                s.length = Length::BigL;
            }
        }
        // Nothing is pushed and literal has not moved, so the tail below covers the unfinished
        // conversion together with the text before it: "50%" comes out as "50%".
        if (k >= f.size()) {
            /* A lone '%' at the end: kept as text. */
            break;
        }
        // A unit outside ASCII would be cut to some unrelated letter by the cast to char; '?' is
        // no conversion, so FormatOne copies the original text instead.
        s.conversion = f[k] < 0x80 ? (char)f[k] : '?';
        s.isConversion = true;
        s.specLength = k + 1 - i;
        // Unknown letters take no value argument, so those that follow stay in step.
        if (TypeFor(s) != ArgType::None)
            s.arg = posArg >= 0 ? posArg : next++;
        specs.push_back(s);
        // The count is the highest index used plus one, not the number of conversions: "%3$d"
        // alone needs 3. Unused indexes are -1 and add nothing.
        for (int idx : {s.widthArg, s.precisionArg, s.arg})
            if (idx + 1 > argCount)
                argCount = idx + 1;
        i = literal = k + 1;
    }
    // Always added, even when empty, so that text after the last conversion, or a format with no
    // conversion, is output by the same loop.
    Spec tail;
    tail.literalStart = literal;
    tail.literalLength = f.size() - literal;
    specs.push_back(tail);
    // A large positional index is caught here too, before FetchArguments sizes its tables or reads
    // anything: "%200$d" gives 200 and is refused.
    return argCount <= kMaxFormatArguments;
}

// Works in two passes because a va_list can only be read forwards and by type: the first settles
// the type of each index from all conversions, the second reads the arguments in index order. In
// "%2$s %1$d" the int is therefore read first.
void FetchArguments(const std::vector<Spec> &specs, int argCount, va_list args, std::vector<ArgValue> &values)
{
    std::vector<ArgType> types((size_t)argCount, ArgType::None);
    for (const Spec &s : specs) {
        if (!s.isConversion)
            continue;
        // The first conversion to use an index decides its type; later uses share the value
        // already read.
        if (s.widthArg >= 0 && types[(size_t)s.widthArg] == ArgType::None)
            types[(size_t)s.widthArg] = ArgType::Int;
        if (s.precisionArg >= 0 && types[(size_t)s.precisionArg] == ArgType::None)
            types[(size_t)s.precisionArg] = ArgType::Int;
        if (s.arg >= 0 && types[(size_t)s.arg] == ArgType::None)
            types[(size_t)s.arg] = TypeFor(s);
    }
    values.assign((size_t)argCount, ArgValue{});
    for (int i = 0; i < argCount; i++) {
        ArgValue &v = values[(size_t)i];
        switch (types[(size_t)i]) {
        case ArgType::None: /* a gap in positional arguments: read as an int-sized word */
        case ArgType::Int: v.i = va_arg(args, int); break;
        case ArgType::Long: v.l = va_arg(args, long); break;
        case ArgType::LongLong: v.ll = va_arg(args, long long); break;
        case ArgType::IntMax: v.j = va_arg(args, intmax_t); break;
        case ArgType::Size: v.z = va_arg(args, size_t); break;
        case ArgType::PtrDiff: v.t = va_arg(args, ptrdiff_t); break;
        case ArgType::Double: v.d = va_arg(args, double); break;
        case ArgType::LongDouble: v.ld = va_arg(args, long double); break;
        case ArgType::Pointer: v.p = va_arg(args, const void *); break;
        }
    }
}

// Appends one conversion to out. Type lookups use s as parsed, while spec is a copy whose minus
// flag can be changed by a '*' width.
void FormatOne(std::u16string &out, const std::u16string &f, const Spec &s, const std::vector<ArgValue> &values)
{
    long width = s.width;
    long precision = s.precision;
    Spec spec = s;
    if (s.widthArg >= 0) {
        long w = values[(size_t)s.widthArg].i;
        // A negative '*' width means left-aligned, as in printf: -5 becomes the '-' flag with
        // width 5. The clamp matters here because the argument did not pass through Parse's
        // number.
        if (w < 0) {
            spec.minus = true;
            w = -w;
        }
        width = w > kMaxFormatWidth ? kMaxFormatWidth : w;
    }
    if (s.precisionArg >= 0) {
        long p = values[(size_t)s.precisionArg].i;
        // A negative '*' precision counts as none given, not as 0.
        precision = p < 0 ? -1 : (p > kMaxFormatWidth ? kMaxFormatWidth : p);
    }
    // Stands in for the value of conversions that take no argument, so v is always bound to
    // something.
    const ArgValue empty{};
    const ArgValue &v = s.arg >= 0 ? values[(size_t)s.arg] : empty;
    switch (s.conversion) {
    case '%':
        out.push_back(u'%');
        return;
    case 'd': case 'i': case 'D':
        // Width and precision are left to snprintf for numbers, which knows where signs and zeros
        // go; the text conversions below use AppendPadded.
        AppendASCII(out, PrintNumber(NumberSpec(spec, width, precision, "ll", 'd'), SignedValue(s, v)));
        return;
    case 'u': case 'o': case 'x': case 'X': case 'U': case 'O': {
        // U and O are the long forms of u and o; the size is already settled by TypeFor, so only
        // the plain letter goes into the specification.
        char conv = s.conversion == 'U' ? 'u' : (s.conversion == 'O' ? 'o' : s.conversion);
        AppendASCII(out, PrintNumber(NumberSpec(spec, width, precision, "ll", conv), UnsignedValue(s, v)));
        return;
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (s.length == Length::BigL)
            AppendASCII(out, PrintNumber(NumberSpec(spec, width, precision, "L", s.conversion), v.ld));
        else
            AppendASCII(out, PrintNumber(NumberSpec(spec, width, precision, "", s.conversion), v.d));
        return;
    case 'c': {
        std::u16string text;
        // With l, the argument is one UTF-16 unit; without it, a single byte taken as ISO Latin 1.
        if (s.length == Length::L)
            text.push_back((char16_t)(unsigned)v.i);
        else
            text.push_back((char16_t)(unsigned char)v.i);
        AppendPadded(out, text, width, spec.minus);
        return;
    }
    case 'C': {
        std::u16string text(1, (char16_t)(unsigned)v.i);
        AppendPadded(out, text, width, spec.minus);
        return;
    }
    case 's': {
        if (s.length == Length::L) {
            /* A wide string: UTF-32 units on this system. */
            const wchar_t *w = static_cast<const wchar_t *>(v.p);
            std::u16string text;
            if (w == nullptr) {
                text = u"(null)";
            } else {
                // Precision counts UTF-16 units and is tested before each character, so a
                // surrogate pair is never split: with precision 1, U+1F600 still gives both D83D
                // and DE00.
                for (; *w && (precision < 0 || (long)text.size() < precision); w++) {
                    uint32_t cp = (uint32_t)*w;
                    if (cp >= 0x10000 && cp <= 0x10FFFF) {
                        cp -= 0x10000;
                        text.push_back((char16_t)(0xD800 + (cp >> 10)));
                        text.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
                    } else {
                        text.push_back((char16_t)cp);
                    }
                }
            }
            AppendPadded(out, text, width, spec.minus);
            return;
        }
        AppendPadded(out, TextOfCString(static_cast<const char *>(v.p), precision), width, spec.minus);
        return;
    }
    case 'S': {
        // The argument is a NUL-terminated UTF-16 string, copied unit by unit without conversion.
        const char16_t *u = static_cast<const char16_t *>(v.p);
        std::u16string text;
        if (u == nullptr)
            text = u"(null)";
        else
            for (; *u && (precision < 0 || (long)text.size() < precision); u++)
                text.push_back(*u);
        AppendPadded(out, text, width, spec.minus);
        return;
    }
    case '@':
        AppendPadded(out, TextOfObject(v.p, precision), width, spec.minus);
        return;
    case 'p': {
        // Only the width and '-' are honoured for pointers; the "0x" is added by hand, so NULL
        // prints as "0x0".
        std::string hex = "0x" + PrintNumber(std::string("%llx"), (unsigned long long)(uintptr_t)v.p);
        std::u16string text;
        for (unsigned char c : hex)
            text.push_back(c);
        AppendPadded(out, text, width, spec.minus);
        return;
    }
    case 'n':
        return;
    default:
        /* Not a conversion: the text is kept as it was written. */
        out.append(f, s.specStart, s.specLength);
        return;
    }
}

} // namespace

// Parses the whole format, then fetches all arguments, then writes, since positional arguments can
// be used in any order. When there are too many, out is left as it was.
void __CFStringAppendFormatted(std::u16string &out, CFStringRef format, va_list arguments)
{
    // f and the offsets in specs refer to the format's own text, so out must not be that same
    // string.
    const std::u16string &f = __CFStringText(format);
    std::vector<Spec> specs;
    int argCount = 0;
    if (!Parse(f, specs, argCount)) {
        __CFLogMisuse("CFStringCreateWithFormat", "too many arguments in the format; not formatted");
        return;
    }
    std::vector<ArgValue> values;
    va_list copy;
    // Reading happens on a copy, which leaves the caller's va_list at its starting position.
    va_copy(copy, arguments);
    FetchArguments(specs, argCount, copy, values);
    va_end(copy);
    for (const Spec &s : specs) {
        out.append(f, s.literalStart, s.literalLength);
        if (s.isConversion)
            FormatOne(out, f, s, values);
    }
}

/* A new string formatted from format and the arguments; owned by the caller, NULL when the
 * format is NULL. */
CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...)
{
    va_list args;
    va_start(args, format);
    CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, args);
    va_end(args);
    return result;
}

// The allocator and options are ignored. A format refused for too many arguments still gives a
// string, made from empty text, and not NULL.
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef, CFStringRef format,
                                                 va_list arguments)
{
    if (format == nullptr || CFGetTypeID(format) != kCFTypeIDString)
        return nullptr;
    std::u16string out;
    __CFStringAppendFormatted(out, format, arguments);
    return __CFStringCreateWithUTF16(std::move(out));
}

/* Appends the formatted text to a mutable string. */
void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...)
{
    va_list args;
    va_start(args, format);
    CFStringAppendFormatAndArguments(theString, formatOptions, format, args);
    va_end(args);
}

// Does nothing if the target is not mutable or the format is not a string.
void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef, CFStringRef format,
                                      va_list arguments)
{
    if (!__CFStringCheckMutable(theString, "CFStringAppendFormat") || format == nullptr ||
        CFGetTypeID(format) != kCFTypeIDString)
        return;
    // Formatting goes to a separate buffer, so theString may itself be the format or one of the
    // arguments: its text is unchanged until everything has been read.
    std::u16string out;
    __CFStringAppendFormatted(out, format, arguments);
    auto *s = __CFCast<__CFString>(theString, kCFTypeIDString);
    s->text += out;
    // Has to follow the edit: the string keeps a cached UTF-8 form, which no longer matches once
    // text has grown.
    s->changed();
}
