/*
 * CFArray.cpp - ordered arrays of values.
 *
 * The callbacks decide what happens to a value: kCFTypeArrayCallBacks retain, release and
 * compare with CFEqual; NULL callbacks keep raw pointers compared by address.
 */
#include "CFInternal.h"

#include <algorithm>

struct __CFArray : __CFRuntimeBase {
    std::vector<const void *> values;
    CFArrayCallBacks callBacks;
};

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, __CFTypeRetainCallBack, __CFTypeReleaseCallBack,
                                                CFCopyDescription, CFEqual};

namespace {

const CFArrayCallBacks kNoCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

__CFArray *AsArray(CFTypeRef cf) { return __CFCast<__CFArray>(cf, kCFTypeIDArray); }

const void *Retain(const __CFArray *a, const void *v)
{
    return a->callBacks.retain ? a->callBacks.retain(nullptr, v) : v;
}

void Release(const __CFArray *a, const void *v)
{
    if (a->callBacks.release)
        a->callBacks.release(nullptr, v);
}

bool ValuesEqual(const __CFArray *a, const void *x, const void *y)
{
    if (x == y)
        return true;
    return a->callBacks.equal ? a->callBacks.equal(x, y) : false;
}

bool ValidRange(const __CFArray *a, CFRange r)
{
    return r.location >= 0 && r.length >= 0 && r.location <= (CFIndex)a->values.size() &&
           r.length <= (CFIndex)a->values.size() - r.location;
}

__CFArray *NewArray(const CFArrayCallBacks *callBacks, bool isMutable)
{
    auto *a = new __CFArray;
    __CFInitObject(a, kCFTypeIDArray, isMutable ? kCFObjMutable : 0);
    a->callBacks = callBacks ? *callBacks : kNoCallBacks;
    return a;
}

__CFArray *CheckMutable(CFMutableArrayRef theArray, const char *fn)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr)
        return nullptr;
    if (!__CFIsMutable(a)) {
        __CFLogImmutableMutation(fn);
        return nullptr;
    }
    PlatformNoteStateChange();
    return a;
}

void ArrayDestroy(CFTypeRef cf)
{
    auto *a = AsArray(cf);
    for (const void *v : a->values)
        Release(a, v);
    delete a;
}

Boolean ArrayEqual(CFTypeRef x, CFTypeRef y)
{
    auto *a = AsArray(x), *b = AsArray(y);
    if (a->values.size() != b->values.size())
        return false;
    for (size_t i = 0; i < a->values.size(); i++)
        if (!ValuesEqual(a, a->values[i], b->values[i]))
            return false;
    return true;
}

CFHashCode ArrayHash(CFTypeRef cf) { return (CFHashCode)AsArray(cf)->values.size(); }

CFStringRef ArrayDescription(CFTypeRef cf)
{
    auto *a = AsArray(cf);
    std::u16string out = u"(";
    for (size_t i = 0; i < a->values.size(); i++) {
        out += i ? u", " : u"";
        if (a->callBacks.copyDescription) {
            CFHolder d(a->callBacks.copyDescription(a->values[i]));
            out += __CFStringText(static_cast<CFStringRef>(d.get()));
        } else {
            CFHolder d(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%p"), a->values[i]));
            out += __CFStringText(static_cast<CFStringRef>(d.get()));
        }
    }
    out += u")";
    return __CFStringCreateWithUTF16(std::move(out));
}

} // namespace

const CFBuiltinClass __kCFArrayClass = {"CFArray", ArrayDestroy, ArrayEqual, ArrayHash, ArrayDescription};

/* The type id of arrays. */
CFTypeID CFArrayGetTypeID(void) { return kCFTypeIDArray; }

/* A new immutable array of numValues values; owned by the caller. */
CFArrayRef CFArrayCreate(CFAllocatorRef, const void **values, CFIndex numValues, const CFArrayCallBacks *callBacks)
{
    if (numValues < 0 || (values == nullptr && numValues > 0))
        return nullptr;
    __CFArray *a = NewArray(callBacks, false);
    a->values.reserve((size_t)numValues);
    for (CFIndex i = 0; i < numValues; i++)
        a->values.push_back(Retain(a, values[i]));
    return a;
}

/* An immutable copy with the same callbacks; owned by the caller. */
CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray)
{
    __CFArray *src = AsArray(theArray);
    if (src == nullptr)
        return nullptr;
    __CFArray *a = NewArray(&src->callBacks, false);
    a->values.reserve(src->values.size());
    for (const void *v : src->values)
        a->values.push_back(Retain(a, v));
    return a;
}

/* A new empty mutable array; capacity is a hint. Owned by the caller. */
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks *callBacks)
{
    __CFArray *a = NewArray(callBacks, true);
    if (capacity > 0 && capacity < 1 << 20)
        a->values.reserve((size_t)capacity);
    return a;
}

/* A mutable copy with the same callbacks; owned by the caller. */
CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef theArray)
{
    __CFArray *src = AsArray(theArray);
    if (src == nullptr)
        return nullptr;
    __CFArray *a = NewArray(&src->callBacks, true);
    a->values.reserve(src->values.size());
    for (const void *v : src->values)
        a->values.push_back(Retain(a, v));
    return a;
}

/* The number of values; 0 for NULL. */
CFIndex CFArrayGetCount(CFArrayRef theArray)
{
    __CFArray *a = AsArray(theArray);
    return a ? (CFIndex)a->values.size() : 0;
}

/* The value at idx (borrowed); NULL when idx is outside the array. */
const void *CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || idx < 0 || idx >= (CFIndex)a->values.size())
        return nullptr;
    return a->values[(size_t)idx];
}

/* Copies the values in range into values (borrowed references). */
void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void **values)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || values == nullptr || !ValidRange(a, range))
        return;
    std::copy(a->values.begin() + range.location, a->values.begin() + range.location + range.length, values);
}

/* The number of values in range equal to value. */
CFIndex CFArrayGetCountOfValue(CFArrayRef theArray, CFRange range, const void *value)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || !ValidRange(a, range))
        return 0;
    CFIndex n = 0;
    for (CFIndex i = range.location; i < range.location + range.length; i++)
        if (ValuesEqual(a, a->values[(size_t)i], value))
            n++;
    return n;
}

/* True when a value in range equals value. */
Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void *value)
{
    return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

/* The first index in range of a value equal to value; kCFNotFound when none. */
CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void *value)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || !ValidRange(a, range))
        return kCFNotFound;
    for (CFIndex i = range.location; i < range.location + range.length; i++)
        if (ValuesEqual(a, a->values[(size_t)i], value))
            return i;
    return kCFNotFound;
}

/* The last index in range of a value equal to value; kCFNotFound when none. */
CFIndex CFArrayGetLastIndexOfValue(CFArrayRef theArray, CFRange range, const void *value)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || !ValidRange(a, range))
        return kCFNotFound;
    for (CFIndex i = range.location + range.length - 1; i >= range.location; i--)
        if (ValuesEqual(a, a->values[(size_t)i], value))
            return i;
    return kCFNotFound;
}

/* Calls applier for each value in range, in order. */
void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void *context)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || applier == nullptr || !ValidRange(a, range))
        return;
    /* A copy, so that an applier changing the array cannot invalidate the walk. */
    std::vector<const void *> values(a->values.begin() + range.location,
                                     a->values.begin() + range.location + range.length);
    for (const void *v : values)
        applier(v, context);
}

/* Appends value (retained by the callbacks). */
void CFArrayAppendValue(CFMutableArrayRef theArray, const void *value)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayAppendValue");
    if (a == nullptr)
        return;
    a->values.push_back(Retain(a, value));
}

/* Inserts value before idx (0..count). */
void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayInsertValueAtIndex");
    if (a == nullptr)
        return;
    if (idx < 0 || idx > (CFIndex)a->values.size()) {
        __CFLogMisuse("CFArrayInsertValueAtIndex", "index outside the array; ignored");
        return;
    }
    a->values.insert(a->values.begin() + idx, Retain(a, value));
}

/* Replaces the value at idx, or appends when idx is the count. */
void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value)
{
    __CFArray *a = CheckMutable(theArray, "CFArraySetValueAtIndex");
    if (a == nullptr)
        return;
    if (idx < 0 || idx > (CFIndex)a->values.size()) {
        __CFLogMisuse("CFArraySetValueAtIndex", "index outside the array; ignored");
        return;
    }
    const void *v = Retain(a, value);
    if (idx == (CFIndex)a->values.size()) {
        a->values.push_back(v);
        return;
    }
    const void *old = a->values[(size_t)idx];
    a->values[(size_t)idx] = v;
    Release(a, old);
}

/* Removes the value at idx. */
void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayRemoveValueAtIndex");
    if (a == nullptr)
        return;
    if (idx < 0 || idx >= (CFIndex)a->values.size()) {
        __CFLogMisuse("CFArrayRemoveValueAtIndex", "index outside the array; ignored");
        return;
    }
    const void *old = a->values[(size_t)idx];
    a->values.erase(a->values.begin() + idx);
    Release(a, old);
}

/* Removes every value. */
void CFArrayRemoveAllValues(CFMutableArrayRef theArray)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayRemoveAllValues");
    if (a == nullptr)
        return;
    std::vector<const void *> old;
    old.swap(a->values);
    for (const void *v : old)
        Release(a, v);
}

/* Replaces the values in range with newCount new values. */
void CFArrayReplaceValues(CFMutableArrayRef theArray, CFRange range, const void **newValues, CFIndex newCount)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayReplaceValues");
    if (a == nullptr || newCount < 0 || (newValues == nullptr && newCount > 0))
        return;
    if (!ValidRange(a, range)) {
        __CFLogMisuse("CFArrayReplaceValues", "range outside the array; ignored");
        return;
    }
    std::vector<const void *> added;
    for (CFIndex i = 0; i < newCount; i++)
        added.push_back(Retain(a, newValues[i]));
    std::vector<const void *> old(a->values.begin() + range.location,
                                  a->values.begin() + range.location + range.length);
    a->values.erase(a->values.begin() + range.location, a->values.begin() + range.location + range.length);
    a->values.insert(a->values.begin() + range.location, added.begin(), added.end());
    for (const void *v : old)
        Release(a, v);
}

/* Swaps the values at idx1 and idx2. */
void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayExchangeValuesAtIndices");
    if (a == nullptr)
        return;
    CFIndex n = (CFIndex)a->values.size();
    if (idx1 < 0 || idx1 >= n || idx2 < 0 || idx2 >= n)
        return;
    std::swap(a->values[(size_t)idx1], a->values[(size_t)idx2]);
}

/* Sorts the values in range with comparator (stable). */
void CFArraySortValues(CFMutableArrayRef theArray, CFRange range, CFComparatorFunction comparator, void *context)
{
    __CFArray *a = CheckMutable(theArray, "CFArraySortValues");
    if (a == nullptr || comparator == nullptr || !ValidRange(a, range))
        return;
    std::stable_sort(a->values.begin() + range.location, a->values.begin() + range.location + range.length,
                     [&](const void *x, const void *y) { return comparator(x, y, context) == kCFCompareLessThan; });
}

/* Appends the values of otherArray in otherRange. */
void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange)
{
    __CFArray *a = CheckMutable(theArray, "CFArrayAppendArray");
    __CFArray *b = AsArray(otherArray);
    if (a == nullptr || b == nullptr || !ValidRange(b, otherRange))
        return;
    std::vector<const void *> add(b->values.begin() + otherRange.location,
                                  b->values.begin() + otherRange.location + otherRange.length);
    for (const void *v : add)
        a->values.push_back(Retain(a, v));
}

/* The index where value is or would go in the sorted range (binary search with comparator). */
CFIndex CFArrayBSearchValues(CFArrayRef theArray, CFRange range, const void *value, CFComparatorFunction comparator,
                             void *context)
{
    __CFArray *a = AsArray(theArray);
    if (a == nullptr || comparator == nullptr || !ValidRange(a, range))
        return 0;
    CFIndex lo = range.location, hi = range.location + range.length;
    while (lo < hi) {
        CFIndex mid = lo + (hi - lo) / 2;
        if (comparator(a->values[(size_t)mid], value, context) == kCFCompareLessThan)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
