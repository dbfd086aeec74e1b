/*
 * fuzz_cipher.cpp - the hex codec, the AES and DES forms and the value codec on arbitrary
 * input: the input read as a stored form must decode without harm under every kind of key,
 * and read as a value it must come back from its stored form.
 *
 * The codec runs with three print-dialog contexts of their own: one whose model enciphers with
 * AES, one with DES, one with neither; each lists "Secret" as its encryption target.
 */
#include "FuzzEntry.h"

#include <string.h>

#include <string>
#include <vector>

#include "PDECoreCipher.h"
#include "PDECoreContext.h"
#include "PDECoreValueCodec.h"

#include <unicode/utf8.h>

namespace {

/* The models the codec runs with. */
const struct {
    SInt32 type;
    SInt32 keyID;
    SInt32 modelID;
} kFuzzModels[] = {{kEncryptionTypeAES, 101, 2}, {kEncryptionTypeDES, 101, 2}, {0, 0, 0}};
const size_t kFuzzModelCount = sizeof(kFuzzModels) / sizeof(kFuzzModels[0]);

/* Stand-in sessions: the context table only compares the pointers. */
int sFuzzSessionTokens[kFuzzModelCount];

PMPrintSession FuzzSession(size_t model)
{
    static bool ready = false;
    if (!ready) {
        ready = true;
        for (size_t i = 0; i < kFuzzModelCount; i++) {
            PDECoreContext *context = PDECoreCreateContext(CFSTR("Output"), NULL);
            if (context == NULL)
                continue;
            context->session = (PMPrintSession)&sFuzzSessionTokens[i];
            context->encryptionType = kFuzzModels[i].type;
            context->encryptionKeyID = kFuzzModels[i].keyID;
            context->encryptionModelID = kFuzzModels[i].modelID;
            const void *target = CFSTR("Secret");
            context->encryptTargets = CFArrayCreate(NULL, &target, 1, &kCFTypeArrayCallBacks);
        }
    }
    return (PMPrintSession)&sFuzzSessionTokens[model];
}

std::string Utf8(CFStringRef string)
{
    std::string out;
    if (string == NULL)
        return out;
    CFIndex length = CFStringGetLength(string), needed = 0;
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, NULL, 0, &needed);
    out.resize((size_t)needed);
    CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, (UInt8 *)out.data(), needed,
                     &needed);
    return out;
}

bool IsUtf8(const uint8_t *data, size_t size)
{
    int32_t offset = 0;
    while ((size_t)offset < size) {
        UChar32 c;
        U8_NEXT(data, offset, (int32_t)size, c);
        if (c < 0)
            return false;
    }
    return true;
}

} /* namespace */

PDE_FUZZ_ENTRY(FuzzCipher)
{
    /* Raw hex round trip and the raw decoders. */
    std::vector<char> hex(2 * size + 1);
    int digits = QVCStringEncode(data, hex.data(), (int)size, hex.size());
    FUZZ_CHECK(digits == (int)(2 * size));
    std::vector<UInt8> bytes(size + 1);
    FUZZ_CHECK(QVCStringDecode(hex.data(), bytes.data(), digits, bytes.size()) == (int)size);
    FUZZ_CHECK(size == 0 || memcmp(bytes.data(), data, size) == 0);

    UInt8 out[kCipherMaxCipherBytes + 1];
    if (size <= kCipherMaxCipherBytes) {
        int plain = QVAesDecryption(data, (int)size, out, kCipherMaxCipherBytes, NULL, 101, 2);
        FUZZ_CHECK(plain <= (int)size);
        std::string phrase((const char *)data, size < 32 ? size : 32);
        plain = QVAesDecryption(data, (int)size, out, kCipherMaxCipherBytes, phrase.c_str(), 0, 0);
        FUZZ_CHECK(plain <= (int)size);
    }
    if (size <= kCipherDesFormSize) {
        int length = QVDesDecryption(data, (int)size, out, kCipherMaxCipherBytes, 1, 101, 2);
        FUZZ_CHECK(length >= 0 && length <= kCipherDesValueSize && out[length] == 0);
    }

    /* The input as a stored form: decoding never fails loudly. */
    CFStringRef stored = CFStringCreateWithBytes(NULL, data, (CFIndex)size, kCFStringEncodingISOLatin1, false);
    for (size_t model = 0; stored != NULL && model < kFuzzModelCount; model++) {
        for (CFStringRef key : {CFSTR("Secret"), CFSTR("Plain")}) {
            CFStringRef value = MyCFStringCreateCopyWithDecodeArgument(key, stored, NULL, FuzzSession(model));
            FUZZ_CHECK(value != NULL);
            CFRelease(value);
        }
    }
    if (stored != NULL)
        CFRelease(stored);

    /* The input as a value: its stored form gives it back. */
    if (!IsUtf8(data, size))
        return 0;
    CFStringRef value = CFStringCreateWithBytes(NULL, data, (CFIndex)size, kCFStringEncodingUTF8, false);
    if (value == NULL)
        return 0;
    CFMutableStringRef normalized = CFStringCreateMutableCopy(NULL, 0, value);
    CFStringNormalize(normalized, kCFStringNormalizationFormC);
    const std::string full = Utf8(normalized);
    CFRelease(normalized);
    const std::string expected = full.substr(0, full.find('\0'));
    for (size_t model = 0; model < kFuzzModelCount; model++) {
        CFStringRef encoded = MyCFStringCreateCopyWithEncodeArgument(CFSTR("Secret"), value, NULL, FuzzSession(model));
        FUZZ_CHECK(encoded != NULL);
        std::string form = Utf8(encoded);
        FUZZ_CHECK(form.find_first_not_of("0123456789ABCDEF") == std::string::npos);
        if (!form.empty()) {
            CFStringRef decoded = MyCFStringCreateCopyWithDecodeArgument(CFSTR("Secret"), encoded, NULL,
                                                                         FuzzSession(model));
            std::string back = Utf8(decoded);
            if (kFuzzModels[model].type == kEncryptionTypeDES) {
                /* The DES form ends the value at its first '+' and at a trailing pad value. */
                FUZZ_CHECK(form.size() == 2 * kCipherDesFormSize);
                FUZZ_CHECK(expected.compare(0, back.size(), back) == 0);
            } else {
                FUZZ_CHECK(back == expected);
            }
            CFRelease(decoded);
        } else {
            /* Only a value that does not fit has no stored form (or an empty one under DES). */
            FUZZ_CHECK(full.size() >= kCipherMaxCipherBytes || full.empty() ||
                       (kFuzzModels[model].type == kEncryptionTypeDES && full.size() > kCipherDesValueSize));
        }
        CFRelease(encoded);
    }
    CFRelease(value);
    return 0;
}
