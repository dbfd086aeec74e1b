/*
 * CFNumber.cpp - numbers and Booleans.
 *
 * A number keeps whether it is an integer (64-bit, or unsigned 64-bit above INT64_MAX as
 * property lists can hold) or a floating-point value. Numbers compare by value across kinds
 * (1 equals 1.0). Booleans are their own type and never equal a number.
 */
#include "CFInternal.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// Stores numbers and Booleans and converts, compares, hashes and prints them. Creation widens the
// input into one of three union members, and isFloat and isUnsigned tell every later reader which
// one is live, so they must be set together with it. CompareValues supplies the ordering for both
// NumberEqual and CFNumberCompare, while NumberHash has to follow the same idea of equality.
// CFNumberGetValue converts back out and reports whether the value survived. Nothing here changes
// a number once it has been returned.
struct __CFNumber : __CFRuntimeBase {
    CFNumberType type; /* the canonical type it was made with */
    bool isFloat;
    bool isUnsigned; /* integer above INT64_MAX, kept in u */
    union {
        int64_t i;
        uint64_t u;
        double d;
    };
};

struct __CFBoolean : __CFRuntimeBase {
    bool value;
};

namespace {

// Shared static objects, not made with new; the immortal flag keeps retain and release from
// touching them, and BooleanDestroy is empty to match.
__CFBoolean gTrue = {{kCFTypeIDBoolean, 1, kCFObjImmortal}, true};
__CFBoolean gFalse = {{kCFTypeIDBoolean, 1, kCFObjImmortal}, false};

/* The canonical storage type of a requested type (kCFNumberIntType is kCFNumberSInt32Type). */
CFNumberType Canonical(CFNumberType t)
{
    switch (t) {
    case kCFNumberSInt8Type: case kCFNumberCharType: return kCFNumberSInt8Type;
    case kCFNumberSInt16Type: case kCFNumberShortType: return kCFNumberSInt16Type;
    case kCFNumberSInt32Type: case kCFNumberIntType: return kCFNumberSInt32Type;
    case kCFNumberSInt64Type: case kCFNumberLongType: case kCFNumberLongLongType: case kCFNumberCFIndexType:
        return kCFNumberSInt64Type;
    case kCFNumberFloat32Type: case kCFNumberFloatType: return kCFNumberFloat32Type;
    case kCFNumberFloat64Type: case kCFNumberDoubleType: return kCFNumberFloat64Type;
    // Zero marks an unknown type; CFNumberCreate tests for it before allocating.
    default: return (CFNumberType)0;
    }
}

const __CFNumber *AsNumber(CFTypeRef cf) { return __CFCast<const __CFNumber>(cf, kCFTypeIDNumber); }

/* Three-way comparison of two numbers' values; NaN sorts below everything. */
int CompareValues(const __CFNumber *a, const __CFNumber *b)
{
    if (!a->isFloat && !b->isFloat) {
        // At least one value is above INT64_MAX, so u and i must not be compared directly: read
        // through i, such a value would look negative.
        if (a->isUnsigned || b->isUnsigned) {
            if (a->isUnsigned && b->isUnsigned)
                return a->u < b->u ? -1 : (a->u > b->u ? 1 : 0);
            return a->isUnsigned ? 1 : -1; /* the unsigned one is above INT64_MAX */
        }
        return a->i < b->i ? -1 : (a->i > b->i ? 1 : 0);
    }
    if (a->isFloat && b->isFloat) {
        // NaN fails both < and >, so without this branch it would compare equal to everything.
        // Here NaN against 1.0 gives -1, 1.0 against NaN gives 1, and two NaNs give 0.
        if (std::isnan(a->d) || std::isnan(b->d))
            return std::isnan(a->d) ? (std::isnan(b->d) ? 0 : -1) : 1;
        return a->d < b->d ? -1 : (a->d > b->d ? 1 : 0);
    }
    /* One integer, one float: compare exactly, without rounding the integer. */
    bool flip = a->isFloat;
    // The result r is worked out as integer against float, whichever side each came from, and
    // negated at the end if the float was a. For a = 1.5 and b = 1, x is 1, r is -1 and the
    // function returns 1.
    const __CFNumber *in = flip ? b : a;
    double d = flip ? a->d : b->d;
    int r;
    // The integer is above NaN, in line with the order used for two floats.
    if (std::isnan(d)) {
        r = 1;
    } else if (in->isUnsigned) {
        long double x = (long double)in->u;
        r = x < d ? -1 : (x > d ? 1 : 0);
    } else {
        long double x = (long double)in->i; /* exact: long double has a 64-bit mantissa */
        r = x < (long double)d ? -1 : (x > (long double)d ? 1 : 0);
    }
    return flip ? -r : r;
}

void NumberDestroy(CFTypeRef cf) { delete static_cast<const __CFNumber *>(cf); }

// Both arguments must be numbers, as the cast results are used unchecked. Two NaNs count as equal
// here, unlike with == on doubles.
Boolean NumberEqual(CFTypeRef a, CFTypeRef b)
{
    const __CFNumber *x = AsNumber(a), *y = AsNumber(b);
    if (x->isFloat && y->isFloat && std::isnan(x->d) && std::isnan(y->d))
        return true;
    return CompareValues(x, y) == 0;
}

// Equal values of different kinds should land on one hash: integer 1 and 1.0 both give 1, and -1
// and -1.0 both give the 64-bit pattern of -1.
CFHashCode NumberHash(CFTypeRef cf)
{
    const __CFNumber *n = AsNumber(cf);
    if (!n->isFloat)
        return (CFHashCode)(n->isUnsigned ? n->u : (uint64_t)n->i);
    double d = n->d;
    // The bounds lie inside the int64_t range, which ends near 9.223e18, so the cast below is
    // defined. Negative zero becomes 0 here, matching its equality with 0.0.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18)
        return (CFHashCode)(uint64_t)(int64_t)d; /* integral floats hash like integers */
    // Fractions, infinities, NaN and integral values outside the bounds are hashed from their bit
    // pattern.
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return (CFHashCode)(bits * 0x9E3779B97F4A7C15ull);
}

CFStringRef NumberDescription(CFTypeRef cf)
{
    const __CFNumber *n = AsNumber(cf);
    char buf[64];
    if (n->isFloat)
        snprintf(buf, sizeof buf, "%.17g", n->d);
    else if (n->isUnsigned)
        snprintf(buf, sizeof buf, "%llu", (unsigned long long)n->u);
    else
        snprintf(buf, sizeof buf, "%lld", (long long)n->i);
    if (n->isFloat) {
        /* The shortest form that reads back the same. */
        for (int prec = 1; prec <= 17; prec++) {
            char probe[64];
            snprintf(probe, sizeof probe, "%.*g", prec, n->d);
            // Stops at the first precision that reads back unchanged: 0.25 prints as 0.2 with one
            // digit, which differs, then as 0.25 with two. NaN never equals itself, so it needs
            // its own test to stop the loop.
            if (strtod(probe, nullptr) == n->d || std::isnan(n->d)) {
                memcpy(buf, probe, sizeof probe);
                break;
            }
        }
    }
    return CFStringCreateWithCString(nullptr, buf, kCFStringEncodingUTF8);
}

void BooleanDestroy(CFTypeRef) {}

CFStringRef BooleanDescription(CFTypeRef cf)
{
    return static_cast<const __CFBoolean *>(cf)->value ? CFSTR("true") : CFSTR("false");
}

CFHashCode BooleanHash(CFTypeRef cf) { return static_cast<const __CFBoolean *>(cf)->value ? 1 : 0; }

Boolean BooleanEqual(CFTypeRef a, CFTypeRef b)
{
    return static_cast<const __CFBoolean *>(a)->value == static_cast<const __CFBoolean *>(b)->value;
}

// Writes a T to valuePtr in every case, even when it returns false, so callers must look at the
// result before relying on the value. Out-of-range floats are clamped, while out-of-range integers
// keep their low bits: as SInt8, 300.0 stores 127 and integer 300 stores 44, both returning false.
template <typename T>
bool StoreInteger(const __CFNumber *n, void *valuePtr)
{
    constexpr long double lo = (long double)std::numeric_limits<T>::min();
    constexpr long double hi = (long double)std::numeric_limits<T>::max();
    T out;
    bool exact;
    if (n->isFloat) {
        double d = n->d;
        // Handled first because converting NaN to an integer is undefined, and NaN would slip past
        // both range tests.
        if (std::isnan(d)) {
            out = 0;
            exact = false;
        } else if ((long double)d < lo) {
            out = std::numeric_limits<T>::min();
            exact = false;
        } else if ((long double)d > hi) {
            out = std::numeric_limits<T>::max();
            exact = false;
        } else {
            // The cast drops the fraction, and converting back shows the loss: 3.7 stores 3 and
            // returns false, 3.0 stores 3 and returns true.
            out = (T)d;
            exact = (double)out == d;
        }
    } else if (n->isUnsigned) {
        // A value above INT64_MAX fits none of the integer types requested here, so the result is
        // inexact whatever T is.
        out = (T)n->u;
        exact = false;
    } else {
        out = (T)n->i;
        exact = (long double)n->i >= lo && (long double)n->i <= hi;
    }
    // Copying bytes puts no alignment demand on the caller's buffer.
    memcpy(valuePtr, &out, sizeof out);
    return exact;
}

} // namespace

const CFBuiltinClass __kCFNumberClass = {"CFNumber", NumberDestroy, NumberEqual, NumberHash, NumberDescription};
const CFBuiltinClass __kCFBooleanClass = {"CFBoolean", BooleanDestroy, BooleanEqual, BooleanHash, BooleanDescription};

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;

/* The type id of Booleans. */
CFTypeID CFBooleanGetTypeID(void) { return kCFTypeIDBoolean; }

/* The Boolean's value; false for NULL or a non-Boolean. */
Boolean CFBooleanGetValue(CFBooleanRef boolean)
{
    auto *b = __CFCast<const __CFBoolean>(boolean, kCFTypeIDBoolean);
    return b ? b->value : false;
}

/* The type id of numbers. */
CFTypeID CFNumberGetTypeID(void) { return kCFTypeIDNumber; }

/* A new number from *valuePtr of theType; NULL for an unknown type. Owned by the caller. */
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void *valuePtr)
{
    // Unknown types are turned away here, which is why the switch below has no default.
    CFNumberType canonical = Canonical(theType);
    if (canonical == 0 || valuePtr == nullptr)
        return nullptr;
    auto *n = new __CFNumber;
    __CFInitObject(n, kCFTypeIDNumber, 0);
    n->type = canonical;
    n->isFloat = false;
    n->isUnsigned = false;
    n->i = 0;
    // Switches on the requested type, not the canonical one, because the number of bytes to read
    // depends on it: kCFNumberLongType reads sizeof(long) bytes, which may be 4, though its
    // canonical type is 64-bit.
    switch (theType) {
    case kCFNumberSInt8Type: { SInt8 v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberCharType: { char v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberSInt16Type: { SInt16 v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberShortType: { short v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberSInt32Type: { SInt32 v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberIntType: { int v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberSInt64Type: { SInt64 v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberLongType: { long v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberLongLongType: { long long v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberCFIndexType: { CFIndex v; memcpy(&v, valuePtr, sizeof v); n->i = v; break; }
    case kCFNumberFloat32Type:
    // Widening to double is exact, but it keeps the float's own rounding: 0.1f is held as about
    // 0.10000000149.
    case kCFNumberFloatType: { float v; memcpy(&v, valuePtr, sizeof v); n->isFloat = true; n->d = v; break; }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: { double v; memcpy(&v, valuePtr, sizeof v); n->isFloat = true; n->d = v; break; }
    }
    return n;
}

CFNumberRef __CFNumberCreateUInt64(uint64_t value)
{
    // Values that fit take the signed path, so isUnsigned implies a value above INT64_MAX;
    // CompareValues and StoreInteger depend on that. 5 is stored in i, 9223372036854775808 in u.
    if (value <= (uint64_t)INT64_MAX) {
        SInt64 v = (SInt64)value;
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v);
    }
    auto *n = new __CFNumber;
    __CFInitObject(n, kCFTypeIDNumber, 0);
    // There is no unsigned type to report, so the number calls itself 64-bit signed, yet reading
    // it as that type returns false.
    n->type = kCFNumberSInt64Type;
    n->isFloat = false;
    n->isUnsigned = true;
    n->u = value;
    return n;
}

bool __CFNumberGetUInt64IfUnsigned(CFNumberRef number, uint64_t *value)
{
    const __CFNumber *n = AsNumber(number);
    // On false, *value is left untouched. A NULL value pointer is allowed for callers that only
    // want the test.
    if (n == nullptr || !n->isUnsigned)
        return false;
    if (value)
        *value = n->u;
    return true;
}

/* The canonical type the number was made with (kCFNumberSInt32Type for an int); 0 for NULL. */
CFNumberType CFNumberGetType(CFNumberRef number)
{
    const __CFNumber *n = AsNumber(number);
    return n ? n->type : (CFNumberType)0;
}

/* The size in bytes of the number's type. */
CFIndex CFNumberGetByteSize(CFNumberRef number)
{
    // A NULL number has type 0 and so falls through to the default size of 0.
    switch (CFNumberGetType(number)) {
    case kCFNumberSInt8Type: return 1;
    case kCFNumberSInt16Type: return 2;
    case kCFNumberSInt32Type: case kCFNumberFloat32Type: return 4;
    case kCFNumberSInt64Type: case kCFNumberFloat64Type: return 8;
    default: return 0;
    }
}

/* True for a floating-point number. */
Boolean CFNumberIsFloatType(CFNumberRef number)
{
    const __CFNumber *n = AsNumber(number);
    return n ? n->isFloat : false;
}

/* Stores the value as theType; false when it does not fit exactly. */
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void *valuePtr)
{
    const __CFNumber *n = AsNumber(number);
    if (n == nullptr || valuePtr == nullptr)
        return false;
    // The requested type decides how many bytes are written, so the buffer must suit theType, not
    // the number's own type. An unknown type writes nothing.
    switch (theType) {
    case kCFNumberSInt8Type: return StoreInteger<SInt8>(n, valuePtr);
    case kCFNumberCharType: return StoreInteger<char>(n, valuePtr);
    case kCFNumberSInt16Type: return StoreInteger<SInt16>(n, valuePtr);
    case kCFNumberShortType: return StoreInteger<short>(n, valuePtr);
    case kCFNumberSInt32Type: return StoreInteger<SInt32>(n, valuePtr);
    case kCFNumberIntType: return StoreInteger<int>(n, valuePtr);
    case kCFNumberSInt64Type: return StoreInteger<SInt64>(n, valuePtr);
    case kCFNumberLongType: return StoreInteger<long>(n, valuePtr);
    case kCFNumberLongLongType: return StoreInteger<long long>(n, valuePtr);
    case kCFNumberCFIndexType: return StoreInteger<CFIndex>(n, valuePtr);
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: {
        float f;
        bool exact;
        if (n->isFloat) {
            /* Narrowing a double loses precision by nature; only overflow counts as loss. */
            f = (float)n->d;
            // 0.1 loses digits but still returns true; 1e300 becomes infinity and returns false; a
            // value that was already infinite returns true.
            exact = !(std::isfinite(n->d) && !std::isfinite(f));
        } else if (n->isUnsigned) {
            f = (float)n->u;
            exact = (long double)f == (long double)n->u;
        } else {
            f = (float)n->i;
            // Integers must survive unchanged: 16777217 rounds to 16777216 as a float, so it
            // returns false.
            exact = (long double)f == (long double)n->i;
        }
        memcpy(valuePtr, &f, sizeof f);
        return exact;
    }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: {
        double d;
        bool exact = true;
        if (n->isFloat) {
            d = n->d;
        } else if (n->isUnsigned) {
            d = (double)n->u;
            exact = (long double)d == (long double)n->u;
        } else {
            d = (double)n->i;
            // Compared in long double because converting d back to int64_t could overflow:
            // INT64_MAX rounds up to 2^63 as a double.
            exact = (long double)d == (long double)n->i;
        }
        memcpy(valuePtr, &d, sizeof d);
        return exact;
    }
    default:
        return false;
    }
}

/* Compares two numbers by value. */
CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void *)
{
    const __CFNumber *a = AsNumber(number), *b = AsNumber(otherNumber);
    // NULL or a non-number sorts below any number, and two such arguments are equal.
    if (a == nullptr || b == nullptr)
        return a == b ? kCFCompareEqualTo : (a == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan);
    int r = CompareValues(a, b);
    return r < 0 ? kCFCompareLessThan : (r > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo);
}
