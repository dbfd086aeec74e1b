/*
 * CFUUID.cpp - universally unique identifiers: random, from text, from bytes, and interned
 * constants (one immortal object per distinct value).
 */
#include "CFInternal.h"

#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

// Keeps a UUID as sixteen raw bytes in a CF object and converts between those bytes, random data
// and hex text. Random, parsed and raw input all end in NewUUID, which makes an ordinary counted
// object. The constant lookup instead goes through a locked table keyed by the bytes and makes its
// own immortal objects. The text and byte getters first check the object's type through AsUUID,
// and the class table hands the runtime the destroy, equality, hash and description functions.
struct __CFUUID : __CFRuntimeBase {
    CFUUIDBytes bytes;
};

namespace {

void UUIDDestroy(CFTypeRef cf) { delete static_cast<const __CFUUID *>(cf); }

// The casts are unchecked, so both arguments must already be UUIDs. Only the bytes count: an
// interned constant equals an ordinary UUID of the same value.
Boolean UUIDEqual(CFTypeRef a, CFTypeRef b)
{
    return memcmp(&static_cast<const __CFUUID *>(a)->bytes, &static_cast<const __CFUUID *>(b)->bytes,
                  sizeof(CFUUIDBytes)) == 0;
}

// Takes the first eight bytes as the hash. Equal UUIDs therefore hash alike, while UUIDs that
// differ only in the last eight bytes collide and are told apart by UUIDEqual.
CFHashCode UUIDHash(CFTypeRef cf)
{
    uint64_t h;
    memcpy(&h, &static_cast<const __CFUUID *>(cf)->bytes, sizeof h);
    return (CFHashCode)h;
}

CFStringRef UUIDDescription(CFTypeRef cf) { return CFUUIDCreateString(nullptr, static_cast<CFUUIDRef>(cf)); }

const __CFUUID *AsUUID(CFTypeRef cf) { return __CFCast<const __CFUUID>(cf, kCFTypeIDUUID); }

CFUUIDRef NewUUID(const CFUUIDBytes &bytes)
{
    auto *u = new __CFUUID;
    __CFInitObject(u, kCFTypeIDUUID, 0);
    u->bytes = bytes;
    return u;
}

CFUUIDBytes MakeBytes(UInt8 b0, UInt8 b1, UInt8 b2, UInt8 b3, UInt8 b4, UInt8 b5, UInt8 b6, UInt8 b7, UInt8 b8,
                      UInt8 b9, UInt8 b10, UInt8 b11, UInt8 b12, UInt8 b13, UInt8 b14, UInt8 b15)
{
    return CFUUIDBytes{b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
}

// The value 0 to 15 of a hex digit, or -1 for anything else; 'b' gives 98 - 97 + 10 = 11.
int Hex(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::mutex gConstantLock;

std::map<std::string, __CFUUID *> &Constants()
{
    // Allocated once and never deleted, so constants can still be looked up while static objects
    // are destroyed at exit.
    static auto *table = new std::map<std::string, __CFUUID *>;
    return *table;
}

} // namespace

const CFBuiltinClass __kCFUUIDClass = {"CFUUID", UUIDDestroy, UUIDEqual, UUIDHash, UUIDDescription};

/* The type id of UUIDs. */
CFTypeID CFUUIDGetTypeID(void) { return kCFTypeIDUUID; }

/* A new random (version 4) UUID; owned by the caller, NULL when no random bytes are available. */
CFUUIDRef CFUUIDCreate(CFAllocatorRef)
{
    CFUUIDBytes bytes;
    if (RAND_bytes(reinterpret_cast<unsigned char *>(&bytes), (int)sizeof bytes) != 1)
        return nullptr;
    // The high half of byte 6 becomes 4, the version: 0xAB turns into 0x0B | 0x40 = 0x4B.
    bytes.byte6 = (UInt8)((bytes.byte6 & 0x0F) | 0x40);
    // The top two bits of byte 8 become binary 10, the variant: 0xFF turns into 0x3F | 0x80 =
    // 0xBF.
    bytes.byte8 = (UInt8)((bytes.byte8 & 0x3F) | 0x80);
    return NewUUID(bytes);
}

/* The UUID written as 8-4-4-4-12 hex digits (either case); NULL for any other text. Owned by
 * the caller. */
CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef uuidStr)
{
    if (uuidStr == nullptr || CFGetTypeID(uuidStr) != kCFTypeIDString)
        return nullptr;
    const std::u16string &t = __CFStringText(uuidStr);
    if (t.size() != 36)
        return nullptr;
    UInt8 raw[16];
    size_t k = 0;
    for (size_t i = 0; i < t.size();) {
        // Each group has an even number of digits, so a digit pair never straddles one of these
        // hyphen positions.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != u'-')
                return nullptr;
            i++;
            continue;
        }
        int hi = Hex(t[i]), lo = i + 1 < t.size() ? Hex(t[i + 1]) : -1;
        if (hi < 0 || lo < 0 || k >= 16)
            return nullptr;
        // The first digit is the high half: "3F" gives (3 << 4) | 15 = 0x3F.
        raw[k++] = (UInt8)((hi << 4) | lo);
        i += 2;
    }
    if (k != 16)
        return nullptr;
    CFUUIDBytes bytes;
    memcpy(&bytes, raw, sizeof bytes);
    return NewUUID(bytes);
}

/* A new UUID of the 16 bytes; owned by the caller. */
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) { return NewUUID(bytes); }

CFUUIDRef CFUUIDCreateWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3, UInt8 byte4,
                                UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9, UInt8 byte10,
                                UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14, UInt8 byte15)
{
    return NewUUID(MakeBytes(byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7, byte8, byte9, byte10, byte11,
                             byte12, byte13, byte14, byte15));
}

/* The interned UUID of the 16 bytes: the same immortal object for the same bytes. */
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                         UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                         UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14,
                                         UInt8 byte15)
{
    CFUUIDBytes bytes = MakeBytes(byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7, byte8, byte9, byte10,
                                  byte11, byte12, byte13, byte14, byte15);
    // The explicit length keeps zero bytes in the key; as a C string it would end at the first
    // one.
    std::string key(reinterpret_cast<const char *>(&bytes), sizeof bytes);
    // Held over both the lookup and the insertion, so two threads asking for the same bytes cannot
    // create two objects.
    std::lock_guard<std::mutex> lock(gConstantLock);
    auto &constants = Constants();
    auto it = constants.find(key);
    if (it != constants.end())
        return it->second;
    auto *u = new __CFUUID;
    __CFInitObject(u, kCFTypeIDUUID, kCFObjImmortal);
    u->bytes = bytes;
    constants.emplace(key, u);
    return u;
}

/* The upper-case text form; owned by the caller, NULL for NULL. */
CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid)
{
    const __CFUUID *u = AsUUID(uuid);
    if (u == nullptr)
        return nullptr;
    const UInt8 *b = reinterpret_cast<const UInt8 *>(&u->bytes);
    // The text takes 36 characters and a terminator, 37 bytes in all.
    char buf[40];
    snprintf(buf, sizeof buf, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
             b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return CFStringCreateWithCString(nullptr, buf, kCFStringEncodingASCII);
}

/* The 16 bytes; all zero for NULL. */
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid)
{
    const __CFUUID *u = AsUUID(uuid);
    if (u == nullptr)
        return CFUUIDBytes{};
    return u->bytes;
}
