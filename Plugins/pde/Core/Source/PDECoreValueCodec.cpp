/*
 * PDECoreValueCodec.cpp - a setting's text to its stored form and back, the custom pass
 * phrase, and storing a value with its "_2" copy.
 */
#include "PDECoreValueCodec.h"

#include "PDECoreCipher.h"
#include "PDECoreGetters.h"
#include "PDECustomTicket.h"

#include <string.h>

#include <openssl/crypto.h>
#include <unicode/utf8.h>

/* Sizes of the codec's buffers; each holds its terminator. */
#define kCodecValueBufferSize (kCipherMaxCipherBytes + 1)     /* UTF-8 value or cipher text */
#define kCodecHexBufferSize (kCipherMaxHexDigits + 1)         /* hex text */
#define kCodecPassPhraseBufferSize (kCipherMaxCipherBytes)    /* custom pass phrase, zero-filled */

namespace {

/* A stack buffer that is wiped when it goes out of scope. */
template <size_t Size> struct WipedBuffer {
    UInt8 bytes[Size];
    WipedBuffer() { memset(bytes, 0, Size); }
    ~WipedBuffer() { OPENSSL_cleanse(bytes, Size); }
    WipedBuffer(const WipedBuffer &) = delete;
    WipedBuffer &operator=(const WipedBuffer &) = delete;
    char *chars() { return reinterpret_cast<char *>(bytes); }
};

} /* namespace */

static CFStringRef CreateEmptyString(void);
static int CopyNormalizedUTF8(CFStringRef value, UInt8 *buffer, int bufferSize);
static Boolean GetCustomPassPhrase(CFStringRef customPassPhrase, char *buffer, size_t bufferSize);
static CFStringRef CreateStringFromUTF8(const UInt8 *bytes, int length);
static CFStringRef CreateSecondCopyKey(CFStringRef key);

/*
 * MyCFStringCreateCopyWithEncodeArgument() - the stored form of a value: the UTF-8 form of its
 * normalisation form C (at most 1023 bytes), enciphered when key is an encryption target (AES
 * with the custom pass phrase or the model's key; DES with the model's key), then upper-case
 * hex. Returns a new string; NULL for a NULL value; "" on any failure.
 */
CFStringRef MyCFStringCreateCopyWithEncodeArgument(CFStringRef key, CFStringRef value, CFStringRef customPassPhrase,
                                                   PMPrintSession session)
{
    if (value == NULL)
        return NULL;
    if (CFGetTypeID(value) != CFStringGetTypeID())
        return CreateEmptyString();

    WipedBuffer<kCodecValueBufferSize> plain;
    WipedBuffer<kCodecValueBufferSize> cipher;
    WipedBuffer<kCodecPassPhraseBufferSize> phrase;
    char hex[kCodecHexBufferSize];

    int length = CopyNormalizedUTF8(value, plain.bytes, kCipherMaxCipherBytes);
    if (length < 0)
        return CreateEmptyString();

    const UInt8 *bytes = plain.bytes;
    if (PDECoreIsEncryptionTargetArgument(key, session)) {
        SInt32 type = PDECoreGetEncryptionTypeArgument(session);
        SInt32 keyID = PDECoreGetEncryptionKeyIDArgument(session);
        UInt32 modelID = (UInt32)PDECoreGetEncryptionModelIDArgument(session);
        if (type == kEncryptionTypeAES) {
            const char *passPhrase = NULL;
            if (GetCustomPassPhrase(customPassPhrase, phrase.chars(), kCodecPassPhraseBufferSize)) {
                passPhrase = phrase.chars();
                keyID = 0;
            }
            length = QVAesEncryption(plain.bytes, length, cipher.bytes, kCipherMaxCipherBytes, kCipherPaddingAes,
                                     passPhrase, keyID, modelID);
            if (length < 1)
                return CreateEmptyString();
            bytes = cipher.bytes;
        } else if (type == kEncryptionTypeDES) {
            if (length == 0)
                return CreateEmptyString();
            length = QVDesEncryption(plain.bytes, length, cipher.bytes, kCipherMaxCipherBytes, kCipherPaddingDes,
                                     keyID, modelID);
            if (length < 1)
                return CreateEmptyString();
            bytes = cipher.bytes;
        }
    }

    if (length == 0 || QVCStringEncode(bytes, hex, length, sizeof(hex)) == 0)
        return CreateEmptyString();
    CFStringRef stored = CFStringCreateWithCString(kCFAllocatorDefault, hex, kCFStringEncodingASCII);
    return stored != NULL ? stored : CreateEmptyString();
}

/*
 * MyCFStringCreateCopyWithDecodeArgument() - the value of a stored form: the hex decoded (at
 * most 2048 ASCII digits), deciphered when key is an encryption target, read as UTF-8 up to
 * the first zero byte. Returns a new string; "" for a NULL or empty stored form and on any
 * failure.
 */
CFStringRef MyCFStringCreateCopyWithDecodeArgument(CFStringRef key, CFStringRef stored, CFStringRef customPassPhrase,
                                                   PMPrintSession session)
{
    if (stored == NULL || CFGetTypeID(stored) != CFStringGetTypeID() || CFStringGetLength(stored) == 0 ||
        CFStringGetLength(stored) > kCipherMaxHexDigits)
        return CreateEmptyString();

    char hex[kCodecHexBufferSize];
    WipedBuffer<kCodecValueBufferSize> bytes;
    WipedBuffer<kCodecValueBufferSize> plain;
    WipedBuffer<kCodecPassPhraseBufferSize> phrase;

    if (!CFStringGetCString(stored, hex, sizeof(hex), kCFStringEncodingASCII))
        return CreateEmptyString();
    int count = QVCStringDecode(hex, bytes.bytes, (int)strlen(hex), kCodecValueBufferSize);
    if (count < 1)
        return CreateEmptyString();

    const UInt8 *result = bytes.bytes;
    int length = count;
    if (PDECoreIsEncryptionTargetArgument(key, session)) {
        SInt32 type = PDECoreGetEncryptionTypeArgument(session);
        SInt32 keyID = PDECoreGetEncryptionKeyIDArgument(session);
        UInt32 modelID = (UInt32)PDECoreGetEncryptionModelIDArgument(session);
        if (type == kEncryptionTypeAES) {
            const char *passPhrase = NULL;
            if (GetCustomPassPhrase(customPassPhrase, phrase.chars(), kCodecPassPhraseBufferSize)) {
                passPhrase = phrase.chars();
                keyID = 0;
            }
            length = QVAesDecryption(bytes.bytes, count, plain.bytes, kCipherMaxCipherBytes, passPhrase, keyID, modelID);
            if (length < 1)
                return CreateEmptyString();
            result = plain.bytes;
        } else if (type == kEncryptionTypeDES) {
            length = QVDesDecryption(bytes.bytes, count, plain.bytes, kCipherMaxCipherBytes, kCipherPaddingDes, keyID,
                                     modelID);
            if (length < 1)
                return CreateEmptyString();
            result = plain.bytes;
        }
    }

    const void *zero = memchr(result, 0, (size_t)length);
    if (zero != NULL)
        length = (int)((const UInt8 *)zero - result);
    CFStringRef value = CreateStringFromUTF8(result, length);
    return value != NULL ? value : CreateEmptyString();
}

/*
 * MyCopyCustomEncryptionKeyArgument() - the custom pass phrase of the session's model
 * dictionary: "CustomAESKeyInfo" decoded under its own key without a pass phrase, when
 * "CustomAESEnable" is a string equal to "True" ignoring case. Returns a new string, or NULL.
 */
CFStringRef MyCopyCustomEncryptionKeyArgument(PMPrintSession session)
{
    CFDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model == NULL)
        return NULL;
    CFTypeRef enable = CFDictionaryGetValue(model, CFSTR(kCustomAESEnableKey));
    CFTypeRef info = CFDictionaryGetValue(model, CFSTR(kCustomAESKeyInfoKey));
    if (enable == NULL || CFGetTypeID(enable) != CFStringGetTypeID() ||
        CFStringCompare((CFStringRef)enable, CFSTR("True"), kCFCompareCaseInsensitive) != kCFCompareEqualTo)
        return NULL;
    if (info == NULL || CFGetTypeID(info) != CFStringGetTypeID())
        return NULL;
    return MyCFStringCreateCopyWithDecodeArgument(CFSTR(kCustomAESKeyInfoKey), (CFStringRef)info, NULL, session);
}

/*
 * MyTicketSetKeyValueArgument() - stores value under key: a copy when encode is false; else
 * its stored form and, when secondCopy is 1, the stored form made with the custom pass phrase
 * under key + "_2". Returns 0.
 */
OSStatus MyTicketSetKeyValueArgument(CFMutableDictionaryRef dictionary, SInt32 secondCopy, CFStringRef key,
                                     CFTypeRef value, Boolean encode, PMPrintSession session)
{
    if (dictionary == NULL || key == NULL || value == NULL)
        return 0;
    if (!encode) {
        CFTypeRef copy = CFGetTypeID(value) == CFStringGetTypeID()
                             ? CFStringCreateCopy(kCFAllocatorDefault, (CFStringRef)value)
                             : CFRetain(value);
        if (copy != NULL) {
            CFDictionarySetValue(dictionary, key, copy);
            CFRelease(copy);
        }
        return 0;
    }
    if (CFGetTypeID(value) != CFStringGetTypeID())
        return 0;

    CFStringRef stored = MyCFStringCreateCopyWithEncodeArgument(key, (CFStringRef)value, NULL, session);
    if (stored != NULL) {
        CFDictionarySetValue(dictionary, key, stored);
        CFRelease(stored);
    }
    if (secondCopy != kSecondCopySaveMode)
        return 0;

    CFStringRef passPhrase = MyCopyCustomEncryptionKeyArgument(session);
    CFStringRef secondKey = CreateSecondCopyKey(key);
    CFStringRef second = secondKey != NULL
                             ? MyCFStringCreateCopyWithEncodeArgument(key, (CFStringRef)value, passPhrase, session)
                             : NULL;
    if (second != NULL) {
        CFDictionarySetValue(dictionary, secondKey, second);
        CFRelease(second);
    }
    if (secondKey != NULL)
        CFRelease(secondKey);
    if (passPhrase != NULL)
        CFRelease(passPhrase);
    return 0;
}

/* ---- helpers -------------------------------------------------------------------------- */

/*
 * CreateEmptyString() - a new empty string (the codec's failure result).
 */
static CFStringRef CreateEmptyString(void)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingASCII);
}

/*
 * CopyNormalizedUTF8() - writes the UTF-8 form of the value's normalisation form C into
 * buffer. Returns the byte count, or -1 when it does not convert or needs bufferSize bytes or
 * more.
 */
static int CopyNormalizedUTF8(CFStringRef value, UInt8 *buffer, int bufferSize)
{
    CFMutableStringRef normalized = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, value);
    if (normalized == NULL)
        return -1;
    CFStringNormalize(normalized, kCFStringNormalizationFormC);
    CFIndex length = CFStringGetLength(normalized);
    CFIndex needed = 0;
    int result = -1;
    if (CFStringGetBytes(normalized, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, NULL, 0, &needed) ==
            length &&
        needed < bufferSize) {
        CFIndex used = 0;
        if (CFStringGetBytes(normalized, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, buffer, bufferSize,
                             &used) == length &&
            used == needed)
            result = (int)used;
    }
    CFRelease(normalized);
    return result;
}

/*
 * GetCustomPassPhrase() - puts a non-empty ASCII custom pass phrase of at most
 * bufferSize - 1 characters into the zeroed buffer. Returns false when there is none.
 */
static Boolean GetCustomPassPhrase(CFStringRef customPassPhrase, char *buffer, size_t bufferSize)
{
    if (customPassPhrase == NULL || CFGetTypeID(customPassPhrase) != CFStringGetTypeID() ||
        CFStringGetLength(customPassPhrase) == 0)
        return false;
    memset(buffer, 0, bufferSize);
    if (!CFStringGetCString(customPassPhrase, buffer, (CFIndex)bufferSize, kCFStringEncodingASCII)) {
        OPENSSL_cleanse(buffer, bufferSize);
        return false;
    }
    return buffer[0] != 0;
}

/*
 * CreateStringFromUTF8() - a new string from bytes that must be valid UTF-8. Returns NULL when
 * they are not.
 */
static CFStringRef CreateStringFromUTF8(const UInt8 *bytes, int length)
{
    int32_t offset = 0;
    while (offset < length) {
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0)
            return NULL;
    }
    return CFStringCreateWithBytes(kCFAllocatorDefault, bytes, length, kCFStringEncodingUTF8, false);
}

/*
 * CreateSecondCopyKey() - the key of the second copy: key followed by "_2". Returns a new
 * string, or NULL when memory is short.
 */
static CFStringRef CreateSecondCopyKey(CFStringRef key)
{
    CFMutableStringRef second = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, key);
    if (second != NULL)
        CFStringAppendCString(second, kSecondCopyKeySuffix, kCFStringEncodingASCII);
    return second;
}
