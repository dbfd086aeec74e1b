/*
 * containers_test.cpp - the object model, numbers, Booleans, arrays, dictionaries and data.
 */
#include "cf_test_util.h"

#include <CoreFoundation/CFRuntime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Checks the object model from the bottom up: null and wrongly typed arguments, shared constants,
// a type registered by the test itself, then numbers, arrays, dictionaries and data. Ownership is
// observed through retain counts and a finalizer counter, so the inner scopes matter: closing one
// releases its containers, and the checks after it depend on that. Edits to immutable copies are
// made through casts, and the contents are then expected to be unchanged. CFRef owns most created
// objects, while values read out of containers are borrowed.
TEST(CFBase, NullArgumentsGiveNeutralResults)
{
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    EXPECT_EQ(CFGetTypeID(nullptr), 0u);
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
    EXPECT_FALSE(CFEqual(nullptr, nullptr));
    EXPECT_FALSE(CFEqual(CFSTR("a"), nullptr));
    EXPECT_EQ(CFHash(nullptr), 0u);
    EXPECT_EQ(CFCopyDescription(nullptr), nullptr);
    EXPECT_EQ(CFArrayGetCount(nullptr), 0);
    EXPECT_EQ(CFArrayGetValueAtIndex(nullptr, 0), nullptr);
    EXPECT_EQ(CFDictionaryGetValue(nullptr, CFSTR("k")), nullptr);
    EXPECT_EQ(CFDictionaryGetCount(nullptr), 0);
    EXPECT_EQ(CFStringGetLength(nullptr), 0);
    EXPECT_EQ(CFDataGetBytePtr(nullptr), nullptr);
    EXPECT_FALSE(CFBooleanGetValue(nullptr));
    // The output pointer is null as well, so the number has to be rejected before anything is
    // written.
    EXPECT_FALSE(CFNumberGetValue(nullptr, kCFNumberIntType, nullptr));
    /* A function given an object of another type answers neutrally too. */
    EXPECT_EQ(CFArrayGetCount((CFArrayRef)CFSTR("not an array")), 0);
    EXPECT_EQ(CFDictionaryGetValue((CFDictionaryRef)kCFBooleanTrue, CFSTR("k")), nullptr);
}

TEST(CFBase, ConstantsAndTypeIDs)
{
    EXPECT_EQ(CFGetTypeID(kCFNull), CFNullGetTypeID());
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_EQ(CFGetTypeID(CFSTR("x")), CFStringGetTypeID());
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    // These releases have no matching retain. The constants must survive them, which the read of
    // kCFBooleanTrue below confirms.
    CFRelease(kCFBooleanTrue);
    CFRelease(kCFNull);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    CFRef name(CFCopyTypeIDDescription(CFArrayGetTypeID()));
    EXPECT_EQ(U8(name.str()), "CFArray");
}

namespace {
// Counts finalizer calls across the whole process, so a test sets it to zero before it relies on
// exact values.
int gFinalized = 0;
// The header has to stay first, so that a pointer to a Thing is also a valid object pointer for
// the runtime.
struct Thing {
    PlatformCFHeader header;
    int value;
};
void ThingFinalize(CFTypeRef) { gFinalized++; }
// Casts both sides without looking at their types, so it must only be handed two Things.
Boolean ThingEqual(CFTypeRef a, CFTypeRef b)
{
    return static_cast<const Thing *>(a)->value == static_cast<const Thing *>(b)->value;
}
const PlatformCFClass kThingClass = {"Thing", ThingFinalize, ThingEqual, nullptr, nullptr};
} // namespace

TEST(CFBase, RegisteredTypesLiveInContainers)
{
    // Being static, the registration happens once per process even if the test is repeated. The
    // class record is a global because its address is handed to the runtime.
    static CFTypeID thingType = PlatformCFRegisterClass(&kThingClass);
    ASSERT_NE(thingType, 0u);
    auto *a = (Thing *)PlatformCFCreateInstance(thingType, sizeof(Thing));
    auto *b = (Thing *)PlatformCFCreateInstance(thingType, sizeof(Thing));
    ASSERT_NE(a, nullptr);
    // Equal values in two distinct objects show that CFEqual goes through ThingEqual and does not
    // merely compare addresses.
    a->value = b->value = 7;
    EXPECT_EQ(CFGetTypeID(a), thingType);
    EXPECT_TRUE(CFEqual(a, b));
    CFRef desc(CFCopyDescription(a));
    // The class supplies no description function here, so the default text is expected: the class
    // name followed by an address.
    EXPECT_EQ(U8(desc.str()).rfind("<Thing 0x", 0), 0u);
    gFinalized = 0;
    {
        // The address of a serves as a one-element value array. The standard callbacks retain the
        // object, raising its count from 1 to 2.
        CFRef array(CFArrayCreate(nullptr, (const void **)&a, 1, &kCFTypeArrayCallBacks));
        EXPECT_EQ(CFGetRetainCount(a), 2);
        // Gives up the creator's reference. The object now lives only through the array and must
        // not be touched after the scope closes.
        CFRelease(a);
        EXPECT_EQ(gFinalized, 0);
    }
    EXPECT_EQ(gFinalized, 1); /* the array released the last reference */
    CFRelease(b);
    EXPECT_EQ(gFinalized, 2);
    // One byte cannot even hold the header, so creation fails. The next line does the same with a
    // type ID that was not registered.
    EXPECT_EQ(PlatformCFCreateInstance(thingType, 1), nullptr);
    EXPECT_EQ(PlatformCFCreateInstance(12345, sizeof(Thing)), nullptr);
}

// One row of the conversion table: a number is made as createType, read back as askType, and both
// the result flag and the stored value are compared.
struct NumberCase {
    const char *name;
    CFNumberType createType;
    double value; /* created through a value of createType */
    CFNumberType askType;
    // The expected return of CFNumberGetValue: false when the conversion lost something.
    bool exact;
    // Checked even when exact is false, because a lossy conversion still delivers a value.
    double expected;
};

// CFNumberCreate reads through an untyped pointer according to the type code, so each case needs a
// local variable of exactly that width. Types not listed are created as doubles. The value must
// fit the chosen type, since the cast happens before the number exists.
static CFNumberRef MakeNumber(CFNumberType type, double value)
{
    switch (type) {
    case kCFNumberSInt8Type: { SInt8 v = (SInt8)value; return CFNumberCreate(nullptr, type, &v); }
    case kCFNumberSInt16Type: { SInt16 v = (SInt16)value; return CFNumberCreate(nullptr, type, &v); }
    case kCFNumberIntType: { int v = (int)value; return CFNumberCreate(nullptr, type, &v); }
    case kCFNumberSInt64Type: { SInt64 v = (SInt64)value; return CFNumberCreate(nullptr, type, &v); }
    case kCFNumberFloatType: { float v = (float)value; return CFNumberCreate(nullptr, type, &v); }
    default: return CFNumberCreate(nullptr, kCFNumberDoubleType, &value);
    }
}

// Mirrors MakeNumber for reading: the local variable must match the requested type, because the
// call writes that many bytes. The result is widened to double so that one table can hold every
// expectation.
static double Ask(CFNumberRef n, CFNumberType type, bool *exact)
{
    switch (type) {
    case kCFNumberSInt8Type: { SInt8 v; *exact = CFNumberGetValue(n, type, &v); return v; }
    case kCFNumberSInt16Type: { SInt16 v; *exact = CFNumberGetValue(n, type, &v); return v; }
    case kCFNumberIntType: { int v; *exact = CFNumberGetValue(n, type, &v); return v; }
    case kCFNumberSInt64Type: { SInt64 v; *exact = CFNumberGetValue(n, type, &v); return (double)v; }
    case kCFNumberFloatType: { float v; *exact = CFNumberGetValue(n, type, &v); return v; }
    default: { double v; *exact = CFNumberGetValue(n, kCFNumberDoubleType, &v); return v; }
    }
}

TEST(CFNumber, GetValueConversions)
{
    // Integers that are too big keep their low bits: 300 as SInt8 is 300 - 256 = 44. Doubles that
    // are too big clamp instead, so 1e12 becomes 2147483647. The literal 9007199254740993.0 is
    // 2^53 + 1, which a double cannot hold; it is already 9007199254740992 before the number is
    // made, and so converts exactly.
    const NumberCase cases[] = {
        {"int to int", kCFNumberIntType, 42, kCFNumberIntType, true, 42},
        {"int to double", kCFNumberIntType, -3, kCFNumberDoubleType, true, -3},
        {"int too big for SInt8", kCFNumberIntType, 300, kCFNumberSInt8Type, false, 44},
        {"negative to SInt16", kCFNumberIntType, -32768, kCFNumberSInt16Type, true, -32768},
        {"double to int truncates", kCFNumberDoubleType, 2.75, kCFNumberIntType, false, 2},
        {"integral double to int", kCFNumberDoubleType, 5.0, kCFNumberIntType, true, 5},
        {"double out of int range", kCFNumberDoubleType, 1e12, kCFNumberIntType, false, 2147483647},
        {"double to float", kCFNumberDoubleType, 0.5, kCFNumberFloatType, true, 0.5},
        {"float to double", kCFNumberFloatType, 1.25, kCFNumberDoubleType, true, 1.25},
        {"big SInt64 to double", kCFNumberSInt64Type, 9007199254740993.0, kCFNumberDoubleType, true, 9007199254740992.0},
    };
    for (const NumberCase &c : cases) {
        CFRef n(MakeNumber(c.createType, c.value));
        bool exact = false;
        double got = Ask((CFNumberRef)n.get(), c.askType, &exact);
        EXPECT_EQ(exact, c.exact) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // The nearest double is 2^63, one more than the value, so the conversion has to report a loss.
    SInt64 huge = INT64_MAX;
    CFRef big(CFNumberCreate(nullptr, kCFNumberSInt64Type, &huge));
    double d;
    EXPECT_FALSE(CFNumberGetValue((CFNumberRef)big.get(), kCFNumberDoubleType, &d)); /* 2^63-1 is not a double */
}

TEST(CFNumber, TypesEqualityAndHash)
{
    int one = 1;
    double oneD = 1.0, half = 0.5;
    short s = 1;
    CFRef i((CFTypeRef)CFNumberCreate(nullptr, kCFNumberIntType, &one));
    CFRef f((CFTypeRef)CFNumberCreate(nullptr, kCFNumberDoubleType, &oneD));
    CFRef h((CFTypeRef)CFNumberCreate(nullptr, kCFNumberDoubleType, &half));
    CFRef sh((CFTypeRef)CFNumberCreate(nullptr, kCFNumberShortType, &s));
    // The type comes back as a sized type, not as the name used to create the number: int as
    // SInt32, short as SInt16, double as Float64.
    EXPECT_EQ(CFNumberGetType((CFNumberRef)i.get()), kCFNumberSInt32Type);
    EXPECT_EQ(CFNumberGetType((CFNumberRef)sh.get()), kCFNumberSInt16Type);
    EXPECT_EQ(CFNumberGetType((CFNumberRef)f.get()), kCFNumberFloat64Type);
    EXPECT_FALSE(CFNumberIsFloatType((CFNumberRef)i.get()));
    EXPECT_TRUE(CFNumberIsFloatType((CFNumberRef)f.get()));
    // Equality looks at the numeric value and ignores the storage type. The hashes have to agree
    // as well, or equal numbers would land in different places in a dictionary.
    EXPECT_TRUE(CFEqual(i.get(), f.get()));
    EXPECT_TRUE(CFEqual(i.get(), sh.get()));
    EXPECT_EQ(CFHash(i.get()), CFHash(f.get()));
    EXPECT_FALSE(CFEqual(i.get(), h.get()));
    EXPECT_FALSE(CFEqual(i.get(), kCFBooleanTrue)); /* Booleans are not numbers */
    EXPECT_EQ(CFNumberCompare((CFNumberRef)h.get(), (CFNumberRef)i.get(), nullptr), kCFCompareLessThan);
    /* As dictionary keys, equal numbers are one key. */
    CFRef d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue((CFMutableDictionaryRef)d.get(), i.get(), CFSTR("int"));
    // The double 1.0 finds the entry made with the int 1, so this replaces its value and adds no
    // second entry.
    CFDictionarySetValue((CFMutableDictionaryRef)d.get(), f.get(), CFSTR("double"));
    EXPECT_EQ(CFDictionaryGetCount(d.dict()), 1);
}

TEST(CFArray, RetainsWhatItHoldsAndReleasesIt)
{
    // Starts with one reference, held by s; the counts below are that one plus one for each array
    // slot.
    CFRef s(MakeString("value"));
    {
        CFRef a(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
        CFMutableArrayRef m = (CFMutableArrayRef)a.get();
        CFArrayAppendValue(m, s.get());
        // The same object in two slots is retained twice: 1 + 2 = 3.
        CFArrayAppendValue(m, s.get());
        EXPECT_EQ(CFGetRetainCount(s.get()), 3);
        // Overwriting a slot releases its former value, leaving s and slot 1.
        CFArraySetValueAtIndex(m, 0, CFSTR("other"));
        EXPECT_EQ(CFGetRetainCount(s.get()), 2);
        // The copy retains its own elements, so the one remaining slot raises the count to 3
        // again.
        CFRef copy(CFArrayCreateCopy(nullptr, a.array()));
        EXPECT_EQ(CFGetRetainCount(s.get()), 3);
        EXPECT_TRUE(CFEqual(copy.get(), a.get()));
        /* The copy is immutable. */
        CFArrayAppendValue((CFMutableArrayRef)copy.get(), s.get());
        EXPECT_EQ(CFArrayGetCount(copy.array()), 2);
    }
    // Both arrays are gone by now, and only the reference in s is left.
    EXPECT_EQ(CFGetRetainCount(s.get()), 1);
}

// Comparator for sorting and searching. The binary search must use the same order the array was
// sorted with, so both calls pass this function.
static CFComparisonResult CompareStrings(const void *a, const void *b, void *)
{
    return CFStringCompare((CFStringRef)a, (CFStringRef)b, (CFStringCompareFlags)0);
}

TEST(CFArray, EditingSearchingSorting)
{
    CFRef a(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFMutableArrayRef m = (CFMutableArrayRef)a.get();
    const char *words[] = {"pear", "apple", "fig", "apple"};
    for (const char *w : words) {
        // The array retains the string, so the loop's own reference can go at the end of each
        // pass.
        CFRef s(MakeString(w));
        CFArrayAppendValue(m, s.get());
    }
    // Covers the four words present now. It is not updated by later edits, so it is used only
    // until the first insertion or removal.
    CFRange all = CFRangeMake(0, CFArrayGetCount(m));
    EXPECT_EQ(CFArrayGetCountOfValue(m, all, CFSTR("apple")), 2);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(m, all, CFSTR("apple")), 1);
    EXPECT_EQ(CFArrayGetLastIndexOfValue(m, all, CFSTR("apple")), 3);
    EXPECT_TRUE(CFArrayContainsValue(m, all, CFSTR("fig")));
    // The range limits the search to "pear" and "apple"; "fig" at index 2 lies just outside.
    EXPECT_FALSE(CFArrayContainsValue(m, CFRangeMake(0, 2), CFSTR("fig")));
    CFArraySortValues(m, all, CompareStrings, nullptr);
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(m, 0)), "apple");
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(m, 3)), "pear");
    // After sorting the array is apple, apple, fig, pear. A missing value yields the place where
    // it would be inserted, and "banana" belongs at index 2.
    EXPECT_EQ(CFArrayBSearchValues(m, all, CFSTR("banana"), CompareStrings, nullptr), 2);
    // The swap gives pear, apple, fig, apple; the removal drops the last; the insertion leaves
    // kiwi, pear, apple, fig.
    CFArrayExchangeValuesAtIndices(m, 0, 3);
    CFArrayRemoveValueAtIndex(m, 3);
    CFArrayInsertValueAtIndex(m, 0, CFSTR("kiwi"));
    CFArrayRemoveValueAtIndex(m, 99); /* outside: ignored */
    CFArrayInsertValueAtIndex(m, 99, CFSTR("never"));
    EXPECT_EQ(CFArrayGetCount(m), 4);
    const void *repl[] = {CFSTR("x"), CFSTR("y"), CFSTR("z")};
    // Two values make way for three, which shifts the tail by one: kiwi, x, y, z, fig.
    CFArrayReplaceValues(m, CFRangeMake(1, 2), repl, 3);
    EXPECT_EQ(CFArrayGetCount(m), 5);
    EXPECT_EQ(U8((CFStringRef)CFArrayGetValueAtIndex(m, 3)), "z");
    // Source and destination are one array, so the values kiwi and x must be taken correctly even
    // while the storage grows.
    CFArrayAppendArray(m, m, CFRangeMake(0, 2)); /* appending from itself */
    EXPECT_EQ(CFArrayGetCount(m), 7);
    CFArrayRemoveAllValues(m);
    EXPECT_EQ(CFArrayGetCount(m), 0);
}

TEST(CFArray, NullCallBacksKeepRawPointers)
{
    // Both integers hold 1, so finding &y at index 1 can only come from comparing addresses.
    static int x = 1, y = 1;
    const void *values[] = {&x, &y};
    // Without callbacks nothing is retained or released, which is what allows plain integers as
    // elements.
    CFRef a(CFArrayCreate(nullptr, values, 2, nullptr));
    EXPECT_EQ(CFArrayGetValueAtIndex(a.array(), 1), &y);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(a.array(), CFRangeMake(0, 2), &y), 1); /* by address */
}

TEST(CFDictionary, KeysByValueInInsertionOrder)
{
    CFRef d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFMutableDictionaryRef m = (CFMutableDictionaryRef)d.get();
    const char *keys[] = {"Zeta", "Alpha", "Mid"};
    for (const char *k : keys) {
        CFRef key(MakeString(k));
        CFDictionarySetValue(m, key.get(), key.get());
    }
    CFDictionarySetValue(m, CFSTR("Alpha"), CFSTR("replaced")); /* a CFSTR finds a made key */
    // Adding leaves an existing key alone, and replacing ignores an absent one. Zeta keeps its
    // value, Absent does not appear, and the count stays 3.
    CFDictionaryAddValue(m, CFSTR("Zeta"), CFSTR("not added"));
    CFDictionaryReplaceValue(m, CFSTR("Absent"), CFSTR("not added"));
    ASSERT_EQ(CFDictionaryGetCount(m), 3);
    const void *k[3], *v[3];
    // Fills two parallel arrays, each of which needs room for every entry. Alpha is still second,
    // because replacing a value does not move its key.
    CFDictionaryGetKeysAndValues(m, k, v);
    EXPECT_EQ(U8((CFStringRef)k[0]), "Zeta");
    EXPECT_EQ(U8((CFStringRef)k[1]), "Alpha");
    EXPECT_EQ(U8((CFStringRef)v[1]), "replaced");
    EXPECT_EQ(U8((CFStringRef)v[0]), "Zeta");
    EXPECT_TRUE(CFDictionaryContainsValue(m, CFSTR("replaced")));
    const void *got = nullptr;
    EXPECT_TRUE(CFDictionaryGetValueIfPresent(m, CFSTR("Mid"), &got));
    // Key comparison is case-sensitive: "mid" is not "Mid".
    EXPECT_FALSE(CFDictionaryContainsKey(m, CFSTR("mid")));
    // Removing the first entry moves the others up without changing their order.
    CFDictionaryRemoveValue(m, CFSTR("Zeta"));
    CFDictionaryGetKeysAndValues(m, k, v);
    EXPECT_EQ(U8((CFStringRef)k[0]), "Alpha");
    EXPECT_FALSE(CFDictionaryContainsKey(m, CFSTR("Zeta")));
}

TEST(CFDictionary, ManyEntries)
{
    CFRef d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFMutableDictionaryRef m = (CFMutableDictionaryRef)d.get();
    // Starts from an empty table so that it has to grow many times. Keys are rebuilt for each
    // lookup, which forces matching by content.
    for (int i = 0; i < 2000; i++) {
        CFRef key(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("key%d"), i));
        CFRef value(CFNumberCreate(nullptr, kCFNumberIntType, &i));
        CFDictionarySetValue(m, key.get(), value.get());
    }
    // Removing every second key leaves gaps throughout the table, and the 1000 odd keys must still
    // be found past them.
    for (int i = 0; i < 2000; i += 2) {
        CFRef key(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("key%d"), i));
        CFDictionaryRemoveValue(m, key.get());
    }
    EXPECT_EQ(CFDictionaryGetCount(m), 1000);
    for (int i = 0; i < 2000; i++) {
        CFRef key(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("key%d"), i));
        CFNumberRef n = (CFNumberRef)CFDictionaryGetValue(m, key.get());
        if (i % 2 == 0) {
            EXPECT_EQ(n, nullptr) << i;
        } else {
            // No stored value is negative, so -1 would reveal a read that wrote nothing.
            int v = -1;
            ASSERT_NE(n, nullptr) << i;
            CFNumberGetValue(n, kCFNumberIntType, &v);
            EXPECT_EQ(v, i);
        }
    }
    CFRef copy(CFDictionaryCreateCopy(nullptr, d.dict()));
    EXPECT_TRUE(CFEqual(copy.get(), d.get()));
    CFDictionarySetValue((CFMutableDictionaryRef)copy.get(), CFSTR("extra"), CFSTR("x")); /* immutable: ignored */
    EXPECT_EQ(CFDictionaryGetCount(copy.dict()), 1000);
}

TEST(CFDictionary, CallBackVariants)
{
    /* Copied string keys: changing the caller's mutable key later does not move the entry. */
    CFRef key(CFStringCreateMutableCopy(nullptr, 0, CFSTR("Tray1")));
    CFRef d(CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks,
                                      &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue((CFMutableDictionaryRef)d.get(), key.get(), CFSTR("A4"));
    CFStringAppend((CFMutableStringRef)key.get(), CFSTR("x"));
    // This compares pointers: the dictionary must return the very object stored, and both uses of
    // CFSTR("A4") must give one constant.
    EXPECT_EQ(CFDictionaryGetValue(d.dict(), CFSTR("Tray1")), CFSTR("A4"));
    // The dictionary holds its own copy of the key, so the caller's string was not retained.
    EXPECT_EQ(CFGetRetainCount(key.get()), 1);

    /* No callbacks: raw pointers compared by address. */
    static char a[] = "same", b[] = "same";
    CFRef raw(CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr));
    CFDictionarySetValue((CFMutableDictionaryRef)raw.get(), a, b);
    EXPECT_EQ(CFDictionaryGetValue(raw.dict(), a), b);
    EXPECT_EQ(CFDictionaryGetValue(raw.dict(), b), nullptr);

    /* Applying a function visits the entries in order. */
    std::string seen;
    CFRef ordered(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    // "b" goes in before "a", so the result "ba" shows insertion order and not sorted order.
    CFDictionarySetValue((CFMutableDictionaryRef)ordered.get(), CFSTR("b"), kCFNull);
    CFDictionarySetValue((CFMutableDictionaryRef)ordered.get(), CFSTR("a"), kCFNull);
    // The lambda captures nothing, so it can serve as a plain C callback; the string to append to
    // travels through the context pointer.
    CFDictionaryApplyFunction(
        ordered.dict(), [](const void *k, const void *, void *ctx) { *static_cast<std::string *>(ctx) += U8((CFStringRef)k); },
        &seen);
    EXPECT_EQ(seen, "ba");
}

TEST(CFData, Editing)
{
    CFRef d(CFDataCreateMutable(nullptr, 0));
    CFMutableDataRef m = (CFMutableDataRef)d.get();
    CFDataAppendBytes(m, (const UInt8 *)"hello", 5);
    // Turns "hello" into "Jello" without changing the length.
    CFDataReplaceBytes(m, CFRangeMake(0, 1), (const UInt8 *)"J", 1);
    // The added bytes must be zero; the check at index 6 looks at the last of them.
    CFDataIncreaseLength(m, 2);
    EXPECT_EQ(CFDataGetLength(m), 7);
    EXPECT_EQ(CFDataGetBytePtr(m)[6], 0);
    // Drops the two zero bytes again, so the next insertion point, 5, is the end of "Jello".
    CFDataDeleteBytes(m, CFRangeMake(5, 2));
    CFDataReplaceBytes(m, CFRangeMake(5, 0), CFDataGetBytePtr(m), 2); /* from its own bytes */
    EXPECT_EQ(DataText(m), "JelloJe");
    CFDataSetLength(m, 3);
    UInt8 out[3];
    CFDataGetBytes(m, CFRangeMake(0, 3), out);
    EXPECT_EQ(memcmp(out, "Jel", 3), 0);
    // An immutable copy ignores the append and gives no writable pointer, yet still equals its
    // source byte for byte.
    CFRef frozen(CFDataCreateCopy(nullptr, m));
    CFDataAppendBytes((CFMutableDataRef)frozen.get(), (const UInt8 *)"x", 1);
    EXPECT_EQ(CFDataGetLength(frozen.data()), 3);
    EXPECT_EQ(CFDataGetMutableBytePtr((CFMutableDataRef)frozen.get()), nullptr);
    EXPECT_TRUE(CFEqual(frozen.get(), m));
    CFRef empty(CFDataCreate(nullptr, nullptr, 0));
    // Empty data still has a non-null byte pointer, so null can be kept for a missing or wrong
    // object.
    EXPECT_NE(CFDataGetBytePtr(empty.data()), nullptr);
    // Null bytes are accepted only with length zero; claiming four bytes makes creation fail.
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 4), nullptr);
}
