/*
 * CFDictionary.cpp - dictionaries of keys and values.
 *
 * Entries are kept in insertion order (replacing a value keeps its place), which is the order
 * of iteration and of the property-list writer. Keys are found through the key callbacks'
 * hash and equal functions (CFHash and CFEqual for CF keys, the address for raw pointers);
 * larger dictionaries keep an open-addressing index of entry positions.
 */
#include "CFInternal.h"

#include <algorithm>

namespace {

struct Entry {
    const void *key;
    const void *value;
    CFHashCode hash;
};

/* Below this many entries a linear scan is faster than an index. */
constexpr size_t kIndexThreshold = 8;

} // namespace

struct __CFDictionary : __CFRuntimeBase {
    std::vector<Entry> entries;
    std::vector<int32_t> index; /* slots of entry positions, -1 empty; size a power of two */
    CFDictionaryKeyCallBacks keyCallBacks;
    CFDictionaryValueCallBacks valueCallBacks;
};

namespace {

const void *CopyStringKey(CFAllocatorRef, const void *value)
{
    if (value && CFGetTypeID(value) == kCFTypeIDString)
        return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(value));
    return CFRetain(value);
}

const CFDictionaryKeyCallBacks kNoKeyCallBacks = {0, nullptr, nullptr, nullptr, nullptr, nullptr};
const CFDictionaryValueCallBacks kNoValueCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

__CFDictionary *AsDict(CFTypeRef cf) { return __CFCast<__CFDictionary>(cf, kCFTypeIDDictionary); }

CFHashCode HashKey(const __CFDictionary *d, const void *key)
{
    return d->keyCallBacks.hash ? d->keyCallBacks.hash(key) : (CFHashCode)(uintptr_t)key;
}

bool KeysEqual(const __CFDictionary *d, const void *a, const void *b)
{
    if (a == b)
        return true;
    return d->keyCallBacks.equal ? d->keyCallBacks.equal(a, b) : false;
}

bool ValuesEqual(const __CFDictionary *d, const void *a, const void *b)
{
    if (a == b)
        return true;
    return d->valueCallBacks.equal ? d->valueCallBacks.equal(a, b) : false;
}

size_t Mix(CFHashCode h)
{
    uint64_t x = (uint64_t)h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return (size_t)x;
}

void RebuildIndex(__CFDictionary *d)
{
    d->index.clear();
    if (d->entries.size() < kIndexThreshold)
        return;
    size_t size = 16;
    while (size < d->entries.size() * 2)
        size *= 2;
    d->index.assign(size, -1);
    for (size_t i = 0; i < d->entries.size(); i++) {
        size_t slot = Mix(d->entries[i].hash) & (size - 1);
        while (d->index[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        d->index[slot] = (int32_t)i;
    }
}

/* The position of key's entry, or -1. */
long FindKey(const __CFDictionary *d, const void *key, CFHashCode h)
{
    if (d->index.empty()) {
        for (size_t i = 0; i < d->entries.size(); i++)
            if (d->entries[i].hash == h && KeysEqual(d, d->entries[i].key, key))
                return (long)i;
        return -1;
    }
    size_t mask = d->index.size() - 1;
    for (size_t slot = Mix(h) & mask;; slot = (slot + 1) & mask) {
        int32_t at = d->index[slot];
        if (at < 0)
            return -1;
        const Entry &e = d->entries[(size_t)at];
        if (e.hash == h && KeysEqual(d, e.key, key))
            return at;
    }
}

void AddEntry(__CFDictionary *d, const void *key, const void *value, CFHashCode h)
{
    Entry e;
    e.key = d->keyCallBacks.retain ? d->keyCallBacks.retain(nullptr, key) : key;
    e.value = d->valueCallBacks.retain ? d->valueCallBacks.retain(nullptr, value) : value;
    e.hash = h;
    d->entries.push_back(e);
    if (d->entries.size() < kIndexThreshold)
        return;
    if (d->index.empty() || d->entries.size() * 2 > d->index.size()) {
        RebuildIndex(d);
        return;
    }
    size_t mask = d->index.size() - 1;
    size_t slot = Mix(h) & mask;
    while (d->index[slot] >= 0)
        slot = (slot + 1) & mask;
    d->index[slot] = (int32_t)(d->entries.size() - 1);
}

void ReleaseEntry(const __CFDictionary *d, const Entry &e)
{
    if (d->keyCallBacks.release)
        d->keyCallBacks.release(nullptr, e.key);
    if (d->valueCallBacks.release)
        d->valueCallBacks.release(nullptr, e.value);
}

void ReplaceValue(__CFDictionary *d, long at, const void *value)
{
    const void *v = d->valueCallBacks.retain ? d->valueCallBacks.retain(nullptr, value) : value;
    const void *old = d->entries[(size_t)at].value;
    d->entries[(size_t)at].value = v;
    if (d->valueCallBacks.release)
        d->valueCallBacks.release(nullptr, old);
}

__CFDictionary *NewDict(const CFDictionaryKeyCallBacks *keyCallBacks, const CFDictionaryValueCallBacks *valueCallBacks,
                        bool isMutable)
{
    auto *d = new __CFDictionary;
    __CFInitObject(d, kCFTypeIDDictionary, isMutable ? kCFObjMutable : 0);
    d->keyCallBacks = keyCallBacks ? *keyCallBacks : kNoKeyCallBacks;
    d->valueCallBacks = valueCallBacks ? *valueCallBacks : kNoValueCallBacks;
    return d;
}

__CFDictionary *Copy(const __CFDictionary *src, bool isMutable)
{
    __CFDictionary *d = NewDict(&src->keyCallBacks, &src->valueCallBacks, isMutable);
    d->entries.reserve(src->entries.size());
    for (const Entry &e : src->entries) {
        Entry c = e;
        /* Keys of a copy are retained, not copied again: they are already the dictionary's own. */
        if (d->keyCallBacks.retain == CopyStringKey)
            CFRetain(c.key);
        else if (d->keyCallBacks.retain)
            c.key = d->keyCallBacks.retain(nullptr, c.key);
        if (d->valueCallBacks.retain)
            c.value = d->valueCallBacks.retain(nullptr, c.value);
        d->entries.push_back(c);
    }
    RebuildIndex(d);
    return d;
}

__CFDictionary *CheckMutable(CFMutableDictionaryRef theDict, const char *fn)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr)
        return nullptr;
    if (!__CFIsMutable(d)) {
        __CFLogImmutableMutation(fn);
        return nullptr;
    }
    return d;
}

/* CheckMutable() that also counts the change: of that key when the dictionary's keys are
 * platform objects and a key is given, of anything else otherwise. */
__CFDictionary *CheckMutableCounted(CFMutableDictionaryRef theDict, const char *fn, const void *key, bool keyed)
{
    __CFDictionary *d = CheckMutable(theDict, fn);
    if (d == nullptr)
        return nullptr;
    bool platformKeys = d->keyCallBacks.retain == __CFTypeRetainCallBack || d->keyCallBacks.retain == CopyStringKey;
    if (keyed && platformKeys && key != nullptr && CFGetTypeID(static_cast<CFTypeRef>(key)) == CFStringGetTypeID())
        __CFNoteKeyedChange(d, static_cast<CFStringRef>(key));
    else
        PlatformNoteStateChange();
    return d;
}

void DictDestroy(CFTypeRef cf)
{
    __CFDictionary *d = AsDict(cf);
    for (const Entry &e : d->entries)
        ReleaseEntry(d, e);
    delete d;
}

Boolean DictEqual(CFTypeRef x, CFTypeRef y)
{
    __CFDictionary *a = AsDict(x), *b = AsDict(y);
    if (a->entries.size() != b->entries.size())
        return false;
    for (const Entry &e : a->entries) {
        long at = FindKey(b, e.key, HashKey(b, e.key));
        if (at < 0 || !ValuesEqual(a, e.value, b->entries[(size_t)at].value))
            return false;
    }
    return true;
}

CFHashCode DictHash(CFTypeRef cf) { return (CFHashCode)AsDict(cf)->entries.size(); }

void AppendDescription(std::u16string &out, const void *v, CFDictionaryCopyDescriptionCallBack describe)
{
    if (describe) {
        CFHolder d(describe(v));
        out += __CFStringText(static_cast<CFStringRef>(d.get()));
    } else {
        CFHolder d(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%p"), v));
        out += __CFStringText(static_cast<CFStringRef>(d.get()));
    }
}

CFStringRef DictDescription(CFTypeRef cf)
{
    __CFDictionary *d = AsDict(cf);
    std::u16string out = u"{";
    bool first = true;
    for (const Entry &e : d->entries) {
        out += first ? u"" : u"; ";
        first = false;
        AppendDescription(out, e.key, d->keyCallBacks.copyDescription);
        out += u" = ";
        AppendDescription(out, e.value, d->valueCallBacks.copyDescription);
    }
    out += u"}";
    return __CFStringCreateWithUTF16(std::move(out));
}

} // namespace

const CFBuiltinClass __kCFDictionaryClass = {"CFDictionary", DictDestroy, DictEqual, DictHash, DictDescription};

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, __CFTypeRetainCallBack, __CFTypeReleaseCallBack,
                                                                CFCopyDescription, CFEqual, CFHash};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {
    0, CopyStringKey, __CFTypeReleaseCallBack, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, __CFTypeRetainCallBack, __CFTypeReleaseCallBack,
                                                                    CFCopyDescription, CFEqual};

/* The type id of dictionaries. */
CFTypeID CFDictionaryGetTypeID(void) { return kCFTypeIDDictionary; }

/* A new immutable dictionary of numValues pairs (a later duplicate key replaces the value).
 * Owned by the caller. */
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void **keys, const void **values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks *keyCallBacks,
                                   const CFDictionaryValueCallBacks *valueCallBacks)
{
    if (numValues < 0 || (numValues > 0 && (keys == nullptr || values == nullptr)))
        return nullptr;
    __CFDictionary *d = NewDict(keyCallBacks, valueCallBacks, false);
    for (CFIndex i = 0; i < numValues; i++) {
        CFHashCode h = HashKey(d, keys[i]);
        long at = FindKey(d, keys[i], h);
        if (at >= 0)
            ReplaceValue(d, at, values[i]);
        else
            AddEntry(d, keys[i], values[i], h);
    }
    return d;
}

/* An immutable copy with the same callbacks; owned by the caller. */
CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict)
{
    __CFDictionary *src = AsDict(theDict);
    return src ? Copy(src, false) : nullptr;
}

/* A new empty mutable dictionary; owned by the caller. */
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks *keyCallBacks,
                                                 const CFDictionaryValueCallBacks *valueCallBacks)
{
    __CFDictionary *d = NewDict(keyCallBacks, valueCallBacks, true);
    if (capacity > 0 && capacity < 1 << 20)
        d->entries.reserve((size_t)capacity);
    return d;
}

/* A mutable copy with the same callbacks; owned by the caller. */
CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef theDict)
{
    __CFDictionary *src = AsDict(theDict);
    return src ? Copy(src, true) : nullptr;
}

/* The number of entries; 0 for NULL. */
CFIndex CFDictionaryGetCount(CFDictionaryRef theDict)
{
    __CFDictionary *d = AsDict(theDict);
    return d ? (CFIndex)d->entries.size() : 0;
}

/* 1 when the key is present, else 0. */
CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef theDict, const void *key)
{
    return CFDictionaryContainsKey(theDict, key) ? 1 : 0;
}

/* True when the key is present. */
Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void *key)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr || (key == nullptr && d->keyCallBacks.equal))
        return false;
    return FindKey(d, key, HashKey(d, key)) >= 0;
}

/* True when some entry's value equals value. */
Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void *value)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr)
        return false;
    for (const Entry &e : d->entries)
        if (ValuesEqual(d, e.value, value))
            return true;
    return false;
}

/* The value for key (borrowed); NULL when absent. */
const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key)
{
    const void *value = nullptr;
    CFDictionaryGetValueIfPresent(theDict, key, &value);
    return value;
}

/* True and *value set (borrowed) when key is present. */
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void *key, const void **value)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr || (key == nullptr && d->keyCallBacks.equal))
        return false;
    long at = FindKey(d, key, HashKey(d, key));
    if (at < 0)
        return false;
    if (value)
        *value = d->entries[(size_t)at].value;
    return true;
}

/* Copies the keys and values (borrowed) in insertion order; either array may be NULL. */
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void **keys, const void **values)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr)
        return;
    for (size_t i = 0; i < d->entries.size(); i++) {
        if (keys)
            keys[i] = d->entries[i].key;
        if (values)
            values[i] = d->entries[i].value;
    }
}

/* Calls applier for each entry in insertion order. */
void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void *context)
{
    __CFDictionary *d = AsDict(theDict);
    if (d == nullptr || applier == nullptr)
        return;
    /* A copy, so that an applier changing the dictionary cannot invalidate the walk. */
    std::vector<Entry> entries = d->entries;
    for (const Entry &e : entries)
        applier(e.key, e.value, context);
}

/* Adds the pair when key is absent; does nothing when present. */
void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void *key, const void *value)
{
    __CFDictionary *d = CheckMutableCounted(theDict, "CFDictionaryAddValue", key, true);
    if (d == nullptr)
        return;
    CFHashCode h = HashKey(d, key);
    if (FindKey(d, key, h) < 0)
        AddEntry(d, key, value, h);
}

/* Sets key's value, adding the pair when key is absent. */
void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void *value)
{
    __CFDictionary *d = CheckMutableCounted(theDict, "CFDictionarySetValue", key, true);
    if (d == nullptr)
        return;
    CFHashCode h = HashKey(d, key);
    long at = FindKey(d, key, h);
    if (at >= 0)
        ReplaceValue(d, at, value);
    else
        AddEntry(d, key, value, h);
}

/* Replaces key's value when key is present; does nothing when absent. */
void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void *key, const void *value)
{
    __CFDictionary *d = CheckMutableCounted(theDict, "CFDictionaryReplaceValue", key, true);
    if (d == nullptr)
        return;
    long at = FindKey(d, key, HashKey(d, key));
    if (at >= 0)
        ReplaceValue(d, at, value);
}

/* Removes key's entry when present. */
void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key)
{
    __CFDictionary *d = CheckMutableCounted(theDict, "CFDictionaryRemoveValue", key, true);
    if (d == nullptr)
        return;
    long at = FindKey(d, key, HashKey(d, key));
    if (at < 0)
        return;
    Entry e = d->entries[(size_t)at];
    d->entries.erase(d->entries.begin() + at);
    RebuildIndex(d);
    ReleaseEntry(d, e);
}

/* Removes every entry. */
void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict)
{
    __CFDictionary *d = CheckMutableCounted(theDict, "CFDictionaryRemoveAllValues", nullptr, false);
    if (d == nullptr)
        return;
    std::vector<Entry> old;
    old.swap(d->entries);
    d->index.clear();
    for (const Entry &e : old)
        ReleaseEntry(d, e);
}
