/*
 * CFData.cpp - byte buffers, immutable and mutable.
 */
#include "CFInternal.h"

#include <cstring>

struct __CFData : __CFRuntimeBase {
    std::vector<UInt8> bytes;
};

namespace {

/* Lengths above this are refused (a negative or absurd length is a caller's fault). */
constexpr CFIndex kMaxDataLength = (CFIndex)1 << 34;

__CFData *AsData(CFTypeRef cf) { return __CFCast<__CFData>(cf, kCFTypeIDData); }

__CFData *NewData(bool isMutable)
{
    auto *d = new __CFData;
    __CFInitObject(d, kCFTypeIDData, isMutable ? kCFObjMutable : 0);
    return d;
}

__CFData *CheckMutable(CFMutableDataRef theData, const char *fn)
{
    __CFData *d = AsData(theData);
    if (d == nullptr)
        return nullptr;
    if (!__CFIsMutable(d)) {
        __CFLogImmutableMutation(fn);
        return nullptr;
    }
    PlatformNoteStateChange();
    return d;
}

bool ValidRange(const __CFData *d, CFRange r)
{
    return r.location >= 0 && r.length >= 0 && r.location <= (CFIndex)d->bytes.size() &&
           r.length <= (CFIndex)d->bytes.size() - r.location;
}

void DataDestroy(CFTypeRef cf) { delete AsData(cf); }

Boolean DataEqual(CFTypeRef a, CFTypeRef b) { return AsData(a)->bytes == AsData(b)->bytes; }

CFHashCode DataHash(CFTypeRef cf)
{
    uint64_t h = 1469598103934665603ull;
    const std::vector<UInt8> &b = AsData(cf)->bytes;
    size_t n = b.size() < 80 ? b.size() : 80; /* the first bytes are enough for a hash */
    for (size_t i = 0; i < n; i++) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return (CFHashCode)(h ^ b.size());
}

CFStringRef DataDescription(CFTypeRef cf)
{
    static const char hex[] = "0123456789abcdef";
    const std::vector<UInt8> &b = AsData(cf)->bytes;
    std::u16string out = u"<";
    for (UInt8 c : b) {
        out.push_back((char16_t)hex[c >> 4]);
        out.push_back((char16_t)hex[c & 15]);
    }
    out.push_back(u'>');
    return __CFStringCreateWithUTF16(std::move(out));
}

const UInt8 kEmpty[1] = {0};

} // namespace

const CFBuiltinClass __kCFDataClass = {"CFData", DataDestroy, DataEqual, DataHash, DataDescription};

/* The type id of data. */
CFTypeID CFDataGetTypeID(void) { return kCFTypeIDData; }

/* New immutable data holding a copy of length bytes; owned by the caller. */
CFDataRef CFDataCreate(CFAllocatorRef, const UInt8 *bytes, CFIndex length)
{
    if (length < 0 || length > kMaxDataLength || (bytes == nullptr && length > 0))
        return nullptr;
    __CFData *d = NewData(false);
    d->bytes.assign(bytes, bytes + length);
    return d;
}

/* An immutable copy; owned by the caller. */
CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData)
{
    __CFData *src = AsData(theData);
    if (src == nullptr)
        return nullptr;
    if (!__CFIsMutable(src))
        return static_cast<CFDataRef>(CFRetain(src));
    __CFData *d = NewData(false);
    d->bytes = src->bytes;
    return d;
}

/* New empty mutable data; capacity is a hint. Owned by the caller. */
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity)
{
    __CFData *d = NewData(true);
    if (capacity > 0 && capacity < (1 << 24))
        d->bytes.reserve((size_t)capacity);
    return d;
}

/* A mutable copy (empty for NULL); owned by the caller. */
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData)
{
    __CFData *d = NewData(true);
    if (__CFData *src = AsData(theData))
        d->bytes = src->bytes;
    return d;
}

/* The number of bytes; 0 for NULL. */
CFIndex CFDataGetLength(CFDataRef theData)
{
    __CFData *d = AsData(theData);
    return d ? (CFIndex)d->bytes.size() : 0;
}

/* The bytes (borrowed; valid until the data changes); NULL for NULL. */
const UInt8 *CFDataGetBytePtr(CFDataRef theData)
{
    __CFData *d = AsData(theData);
    if (d == nullptr)
        return nullptr;
    return d->bytes.empty() ? kEmpty : d->bytes.data();
}

/* The bytes of mutable data for writing; NULL for immutable data. */
UInt8 *CFDataGetMutableBytePtr(CFMutableDataRef theData)
{
    __CFData *d = CheckMutable(theData, "CFDataGetMutableBytePtr");
    if (d == nullptr)
        return nullptr;
    if (d->bytes.empty())
        d->bytes.reserve(1);
    return d->bytes.data();
}

/* Copies the bytes in range into buffer. */
void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8 *buffer)
{
    __CFData *d = AsData(theData);
    if (d == nullptr || buffer == nullptr || !ValidRange(d, range))
        return;
    memcpy(buffer, d->bytes.data() + range.location, (size_t)range.length);
}

/* Sets the length; new bytes are zero. */
void CFDataSetLength(CFMutableDataRef theData, CFIndex length)
{
    __CFData *d = CheckMutable(theData, "CFDataSetLength");
    if (d == nullptr || length < 0 || length > kMaxDataLength)
        return;
    d->bytes.resize((size_t)length, 0);
}

/* Adds extraLength zero bytes. */
void CFDataIncreaseLength(CFMutableDataRef theData, CFIndex extraLength)
{
    __CFData *d = CheckMutable(theData, "CFDataIncreaseLength");
    if (d == nullptr || extraLength < 0 || extraLength > kMaxDataLength)
        return;
    d->bytes.resize(d->bytes.size() + (size_t)extraLength, 0);
}

/* Appends length bytes. */
void CFDataAppendBytes(CFMutableDataRef theData, const UInt8 *bytes, CFIndex length)
{
    __CFData *d = CheckMutable(theData, "CFDataAppendBytes");
    if (d == nullptr || bytes == nullptr || length <= 0 || length > kMaxDataLength)
        return;
    d->bytes.insert(d->bytes.end(), bytes, bytes + length);
}

/* Replaces the bytes in range with newLength new bytes. */
void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8 *newBytes, CFIndex newLength)
{
    __CFData *d = CheckMutable(theData, "CFDataReplaceBytes");
    if (d == nullptr || newLength < 0 || (newBytes == nullptr && newLength > 0) || !ValidRange(d, range))
        return;
    std::vector<UInt8> with(newBytes, newBytes + newLength); /* newBytes may point into the data */
    d->bytes.erase(d->bytes.begin() + range.location, d->bytes.begin() + range.location + range.length);
    d->bytes.insert(d->bytes.begin() + range.location, with.begin(), with.end());
}

/* Deletes the bytes in range. */
void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range)
{
    __CFData *d = CheckMutable(theData, "CFDataDeleteBytes");
    if (d == nullptr || !ValidRange(d, range))
        return;
    d->bytes.erase(d->bytes.begin() + range.location, d->bytes.begin() + range.location + range.length);
}
