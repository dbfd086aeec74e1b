/*
 * bench_plist.cpp - XML property-list reading and writing: the platform stand-in against
 * libplist on the same generated files.
 *
 * The files (about 1 KB, 64 KB, 1 MB and 5 MB) hold nested dictionaries and arrays, strings
 * with entities and UTF-8, integers (negative ones too), reals, Booleans, data and dates. Before
 * timing, each size is checked once both ways: what we write libplist reads back to the same
 * values, and what libplist writes we read back to the same values. A difference aborts.
 */
#include <CoreFoundation/CoreFoundation.h>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Size {
    const char *name;
    // Target length of the XML, not an exact one: MakeTree rounds up to whole records and
    // estimates their size from the first.
    size_t bytes;
};

// The position here is the link between the tables: kSizes[i] describes gSamples[i], and the
// benchmark argument is that same index. Adding a size also means changing the length of gSamples,
// the loop bound in Prepare and the DenseRange limits.
const Size kSizes[] = {{"1KB", 1 << 10}, {"64KB", 64 << 10}, {"1MB", 1 << 20}, {"5MB", 5 << 20}};

/* Our tree, its XML, and libplist's tree of the same values, per size. */
struct Sample {
    CFPropertyListRef tree = nullptr;
    // Our writer's output. Both readers parse these same bytes, and its length is the byte count
    // behind the rates of all four benchmarks.
    std::string xml;
    plist_t theirs = nullptr;
};
Sample gSamples[4];

// Aborting rather than returning an error means no timings are printed for trees that differ.
[[noreturn]] void Die(const char *what, const char *size)
{
    fprintf(stderr, "bench_plist: %s (%s)\n", what, size);
    abort();
}

// Takes over the caller's reference to value: the dictionary retains it, then the release here
// drops the caller's. This lets a freshly created object be passed straight in, but a borrowed one
// must be retained first.
void Set(CFMutableDictionaryRef d, const char *key, CFTypeRef value)
{
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFDictionarySetValue(d, k, value);
    CFRelease(k);
    CFRelease(value);
}

// Int, Real and Text each return a new reference that the caller must release or hand to Set.
CFTypeRef Int(long long v) { return CFNumberCreate(nullptr, kCFNumberLongLongType, &v); }
CFTypeRef Real(double v) { return CFNumberCreate(nullptr, kCFNumberDoubleType, &v); }
CFTypeRef Text(const std::string &s) { return CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8); }

/* One record: a dictionary of every value kind with a nested dictionary and array. */
CFDictionaryRef Record(int i)
{
    CFMutableDictionaryRef r =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    Set(r, "Name", Text("Tray " + std::to_string(i) + " <A4> & \"plain\" \xE7\xB4\x99 \xC3\xA9t\xC3\xA9"));
    Set(r, "Index", Int(i));
    // Negative for each i from 0 up: record 0 gives -7 and record 2 gives -2007.
    Set(r, "Offset", Int(-1000LL * i - 7));
    // Starts at 2^32, so a reader or writer that cut integers to 32 bits would turn record 5's
    // value into 5 and fail the check.
    Set(r, "Big", Int(4294967296LL + i));
    // Mostly fractions with no finite decimal form, such as 1/7, and they are later compared
    // exactly, so the written digits must restore the same double. Record 7 gives 1.0, which must
    // still come back as a real and not an integer.
    Set(r, "Ratio", Real(i / 7.0));
    // The Boolean constants are shared objects we don't own, so the extra retain balances the
    // release inside Set.
    Set(r, "Enabled", CFRetain(i % 2 ? kCFBooleanTrue : kCFBooleanFalse));
    std::vector<UInt8> bytes(48);
    // The cast keeps the low eight bits, so each record's bytes start at a different point and
    // wrap: record 9 starts at 279, stored as 23.
    for (size_t k = 0; k < bytes.size(); k++)
        bytes[k] = (UInt8)(i * 31 + k);
    Set(r, "Blob", CFDataCreate(nullptr, bytes.data(), (CFIndex)bytes.size()));
    // Whole seconds, one hour further per record, so the conversion to libplist's integer seconds
    // in ToTheirs loses nothing.
    Set(r, "When", CFDateCreate(nullptr, 157766400.0 + 3600.0 * i));
    CFMutableArrayRef tags = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (int k = 0; k < 3; k++) {
        CFTypeRef t = Text("tag" + std::to_string(k));
        CFArrayAppendValue(tags, t);
        CFRelease(t);
    }
    // Set gives up our reference to the array, so the tags have to be appended before this call or
    // through the pointer the dictionary keeps alive.
    Set(r, "Tags", tags);
    CFMutableDictionaryRef opts =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    Set(opts, "Staple", Text("2Staples"));
    // Cycles through 1 to 99: record 98 gives 99 and record 99 gives 1 again.
    Set(opts, "Copies", Int(i % 99 + 1));
    Set(r, "Options", opts);
    return r;
}

// Builds the root dictionary with a version string and an array of records, and returns a
// reference the caller owns. Prepare stores it in the sample and main releases it.
CFPropertyListRef MakeTree(size_t target)
{
    CFMutableArrayRef records = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFMutableDictionaryRef root =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    Set(root, "Version", Text("1.0"));
    // After the release below, root holds the one remaining reference to records. The pointer
    // stays usable for appending because root outlives every use of it here.
    CFDictionarySetValue(root, CFSTR("Records"), records);
    CFRelease(records);
    /* Add records until the written form reaches the target size (measured per record). */
    CFDataRef one = CFPropertyListCreateXMLData(nullptr, root);
    size_t base = (size_t)CFDataGetLength(one);
    CFRelease(one);
    // Record 0 serves as the measuring sample and also stays in the array as the first real
    // record. The growth in XML length it causes becomes perRecord.
    CFDictionaryRef probe = Record(0);
    CFArrayAppendValue(records, probe);
    CFRelease(probe);
    one = CFPropertyListCreateXMLData(nullptr, root);
    size_t perRecord = (size_t)CFDataGetLength(one) - base;
    CFRelease(one);
    // Division rounded up. With a base of 200 and 900 bytes per record, a target of 65536 gives
    // (65336 + 899) / 900 = 73 records. A target no larger than the base gives 1, the record
    // already added. Later records have longer numbers, so the result tends to run slightly over.
    size_t count = target > base ? (target - base + perRecord - 1) / perRecord : 1;
    // Starts at 1 because record 0 is already in the array.
    for (size_t i = 1; i < count; i++) {
        CFDictionaryRef r = Record((int)i);
        CFArrayAppendValue(records, r);
        CFRelease(r);
    }
    return root;
}

/* libplist's tree of the same values. */
plist_t ToTheirs(CFTypeRef v)
{
    CFTypeID t = CFGetTypeID(v);
    if (t == CFDictionaryGetTypeID()) {
        plist_t d = plist_new_dict();
        CFIndex n = CFDictionaryGetCount((CFDictionaryRef)v);
        // Filled in parallel, so keys[i] belongs to values[i]. The pointers are borrowed from the
        // dictionary and need no release.
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues((CFDictionaryRef)v, keys.data(), values.data());
        for (CFIndex i = 0; i < n; i++)
            plist_dict_set_item(d, CFStringGetCStringPtr((CFStringRef)keys[(size_t)i], kCFStringEncodingUTF8),
                                ToTheirs(values[(size_t)i]));
        return d;
    }
    if (t == CFArrayGetTypeID()) {
        plist_t a = plist_new_array();
        for (CFIndex i = 0; i < CFArrayGetCount((CFArrayRef)v); i++)
            plist_array_append_item(a, ToTheirs(CFArrayGetValueAtIndex((CFArrayRef)v, i)));
        return a;
    }
    if (t == CFStringGetTypeID())
        return plist_new_string(CFStringGetCStringPtr((CFStringRef)v, kCFStringEncodingUTF8));
    if (t == CFBooleanGetTypeID())
        return plist_new_bool(CFBooleanGetValue((CFBooleanRef)v));
    if (t == CFNumberGetTypeID()) {
        // Reals and integers share one CF type but are separate node kinds in libplist, so they
        // have to be split here.
        if (CFNumberIsFloatType((CFNumberRef)v)) {
            double d;
            CFNumberGetValue((CFNumberRef)v, kCFNumberDoubleType, &d);
            return plist_new_real(d);
        }
        SInt64 i;
        CFNumberGetValue((CFNumberRef)v, kCFNumberSInt64Type, &i);
        // A negative value passes through as its two's complement bits: -7 becomes
        // 18446744073709551609. Same casts back to a signed type before comparing.
        return plist_new_uint((uint64_t)i);
    }
    if (t == CFDataGetTypeID())
        return plist_new_data((const char *)CFDataGetBytePtr((CFDataRef)v), (uint64_t)CFDataGetLength((CFDataRef)v));
    // Both libraries count seconds from the start of 2001, so no epoch shift is needed.
    if (t == CFDateGetTypeID())
        return plist_new_date((int32_t)CFDateGetAbsoluteTime((CFDateRef)v), 0);
    return nullptr;
}

/* True when libplist's node holds the same value as ours. */
bool Same(CFTypeRef v, plist_t p)
{
    // Covers a key missing from libplist's dictionary and also a failed parse, since Prepare
    // leaves its root pointer null in that case.
    if (p == nullptr)
        return false;
    CFTypeID t = CFGetTypeID(v);
    plist_type pt = plist_get_node_type(p);
    if (t == CFDictionaryGetTypeID()) {
        // Equal counts plus a match for each of our keys rule out extra keys on the other side.
        // Lookup is by key, so the order of entries doesn't matter.
        CFIndex n = CFDictionaryGetCount((CFDictionaryRef)v);
        if (pt != PLIST_DICT || plist_dict_get_size(p) != (uint32_t)n)
            return false;
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues((CFDictionaryRef)v, keys.data(), values.data());
        for (CFIndex i = 0; i < n; i++) {
            const char *key = CFStringGetCStringPtr((CFStringRef)keys[(size_t)i], kCFStringEncodingUTF8);
            if (!Same(values[(size_t)i], plist_dict_get_item(p, key)))
                return false;
        }
        return true;
    }
    if (t == CFArrayGetTypeID()) {
        CFIndex n = CFArrayGetCount((CFArrayRef)v);
        if (pt != PLIST_ARRAY || plist_array_get_size(p) != (uint32_t)n)
            return false;
        for (CFIndex i = 0; i < n; i++)
            if (!Same(CFArrayGetValueAtIndex((CFArrayRef)v, i), plist_array_get_item(p, (uint32_t)i)))
                return false;
        return true;
    }
    if (t == CFStringGetTypeID()) {
        if (pt != PLIST_STRING)
            return false;
        // libplist returns an allocated copy that we must free. If none is returned, s stays null,
        // the comparison is false and free does nothing.
        char *s = nullptr;
        plist_get_string_val(p, &s);
        bool same = s && strcmp(s, CFStringGetCStringPtr((CFStringRef)v, kCFStringEncodingUTF8)) == 0;
        free(s);
        return same;
    }
    if (t == CFBooleanGetTypeID()) {
        // 2 matches neither true nor false, so a node of another kind compares unequal without a
        // separate return.
        uint8_t b = 2;
        if (pt == PLIST_BOOLEAN)
            plist_get_bool_val(p, &b);
        return b == (CFBooleanGetValue((CFBooleanRef)v) ? 1 : 0);
    }
    if (t == CFNumberGetTypeID()) {
        if (CFNumberIsFloatType((CFNumberRef)v)) {
            // NAN is unequal to every number, so a node that isn't a real fails the comparison
            // below.
            double ours, theirs = NAN;
            CFNumberGetValue((CFNumberRef)v, kCFNumberDoubleType, &ours);
            if (pt == PLIST_REAL)
                plist_get_real_val(p, &theirs);
            return ours == theirs;
        }
        SInt64 ours;
        uint64_t theirs = 0;
        CFNumberGetValue((CFNumberRef)v, kCFNumberSInt64Type, &ours);
        if (pt != PLIST_UINT)
            return false;
        plist_get_uint_val(p, &theirs);
        return (int64_t)theirs == ours; /* libplist 2.2 keeps negative integers as their bits */
    }
    if (t == CFDataGetTypeID()) {
        char *bytes = nullptr;
        uint64_t length = 0;
        if (pt == PLIST_DATA)
            plist_get_data_val(p, &bytes, &length);
        // Lengths are compared first, so memcmp doesn't run past the shorter block, and it is
        // skipped for empty data, where the pointers may be null.
        bool same = length == (uint64_t)CFDataGetLength((CFDataRef)v) &&
                    (length == 0 || memcmp(bytes, CFDataGetBytePtr((CFDataRef)v), length) == 0);
        free(bytes);
        return same;
    }
    if (t == CFDateGetTypeID()) {
        int32_t sec = 0, usec = 0;
        if (pt != PLIST_DATE)
            return false;
        plist_get_date_val(p, &sec, &usec);
        return (double)sec + usec / 1e6 == CFDateGetAbsoluteTime((CFDateRef)v);
    }
    return false;
}

// Fills gSamples and must finish before any benchmark runs, as they read the samples without
// checking them. For each size it builds the tree, writes it, passes the XML through a temporary
// file, then checks both directions.
void Prepare()
{
    for (size_t i = 0; i < 4; i++) {
        Sample &s = gSamples[i];
        s.tree = MakeTree(kSizes[i].bytes);
        CFDataRef data = CFPropertyListCreateXMLData(nullptr, s.tree);
        if (data == nullptr)
            Die("our writer failed", kSizes[i].name);
        // Copies the bytes, so the CFData can be released straight away.
        s.xml.assign((const char *)CFDataGetBytePtr(data), (size_t)CFDataGetLength(data));
        CFRelease(data);
        /* The files, as the system would find them on disk. */
        char path[256];
        // The process ID keeps two runs at the same time from overwriting each other's files. If
        // the file can't be opened for writing, the disk check is skipped and the run goes on.
        snprintf(path, sizeof path, "/tmp/bench_plist_%d_%s.plist", (int)getpid(), kSizes[i].name);
        if (FILE *f = fopen(path, "wb")) {
            fwrite(s.xml.data(), 1, s.xml.size(), f);
            fclose(f);
            FILE *r = fopen(path, "rb");
            std::string back(s.xml.size(), '\0');
            if (r == nullptr || fread(back.data(), 1, back.size(), r) != back.size() || back != s.xml)
                Die("the file did not read back", kSizes[i].name);
            fclose(r);
            unlink(path);
        }
        /* Ours written, libplist reads the same values. */
        plist_t theirs = nullptr;
        plist_from_xml(s.xml.data(), (uint32_t)s.xml.size(), &theirs);
        if (!Same(s.tree, theirs))
            Die("libplist reads other values from what we write", kSizes[i].name);
        plist_free(theirs);
        /* libplist's written, we read the same values. */
        s.theirs = ToTheirs(s.tree);
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(s.theirs, &xml, &length);
        // CFDataCreate copies the buffer, which is why libplist's own can be freed on the next
        // line.
        CFDataRef theirXML = CFDataCreate(nullptr, (const UInt8 *)xml, length);
        plist_to_xml_free(xml);
        CFPropertyListRef ours = CFPropertyListCreateFromXMLData(nullptr, theirXML, kCFPropertyListImmutable, nullptr);
        CFRelease(theirXML);
        // CFEqual compares the contents of the two trees in depth, not their addresses.
        if (ours == nullptr || !CFEqual(ours, s.tree))
            Die("we read other values from what libplist writes", kSizes[i].name);
        CFRelease(ours);
        // Goes to stderr, apart from the benchmark results on stdout.
        fprintf(stderr, "%s: %zu bytes, round trips checked\n", kSizes[i].name, s.xml.size());
    }
}

void ReadOurs(benchmark::State &state)
{
    const Sample &s = gSamples[state.range(0)];
    // Wrapped once outside the loop so that copying the XML isn't timed.
    CFDataRef data = CFDataCreate(nullptr, (const UInt8 *)s.xml.data(), (CFIndex)s.xml.size());
    for (auto _ : state) {
        CFPropertyListRef p = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
        benchmark::DoNotOptimize(p);
        // Inside the timed loop, so the cost of freeing the tree counts too, as it does in
        // ReadLibplist. It also keeps memory from growing with the iteration count.
        CFRelease(p);
    }
    CFRelease(data);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.xml.size());
    state.SetLabel(kSizes[state.range(0)].name);
}

void ReadLibplist(benchmark::State &state)
{
    const Sample &s = gSamples[state.range(0)];
    for (auto _ : state) {
        plist_t p = nullptr;
        plist_from_xml(s.xml.data(), (uint32_t)s.xml.size(), &p);
        benchmark::DoNotOptimize(p);
        plist_free(p);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.xml.size());
    state.SetLabel(kSizes[state.range(0)].name);
}

void WriteOurs(benchmark::State &state)
{
    const Sample &s = gSamples[state.range(0)];
    for (auto _ : state) {
        CFDataRef d = CFPropertyListCreateXMLData(nullptr, s.tree);
        benchmark::DoNotOptimize(d);
        CFRelease(d);
    }
    // Iterations times XML length, from which the library works out bytes per second.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.xml.size());
    state.SetLabel(kSizes[state.range(0)].name);
}

void WriteLibplist(benchmark::State &state)
{
    const Sample &s = gSamples[state.range(0)];
    for (auto _ : state) {
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(s.theirs, &xml, &length);
        benchmark::DoNotOptimize(xml);
        plist_to_xml_free(xml);
    }
    // Uses the length of our XML, not libplist's own output length, so both writers' rates rest on
    // the same byte count.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s.xml.size());
    state.SetLabel(kSizes[state.range(0)].name);
}

// DenseRange includes both ends, giving one run for each index 0 to 3.
BENCHMARK(ReadOurs)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadLibplist)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOurs)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteLibplist)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Runs before the arguments are parsed, so all four sizes are checked even when a filter
    // selects few benchmarks.
    Prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The benchmarks borrow these trees, so they are released only after the runs have ended.
    for (Sample &s : gSamples) {
        CFRelease(s.tree);
        plist_free(s.theirs);
    }
    return 0;
}
