/*
 * PDECoreCipher.cpp - AES and DES forms of stored secrets, their key tables from the driver's
 * settings file, and the hex text of stored values.
 *
 * AES goes through OpenSSL's EVP interface. The DES form is the standard DES block cipher
 * (FIPS 46) in ECB mode, written here because the stored form keys it by a nibble-permuted key
 * and OpenSSL no longer offers single DES by default. Every buffer that held a key, a key
 * record or a clear value is wiped with OPENSSL_cleanse before it goes out of scope.
 */
#include "PDECoreCipher.h"

#include "PDECoreLogging.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include <openssl/crypto.h>
#include <openssl/evp.h>

/* Keys of the settings file. */
#define kCipherDefaultPassPhraseKey "DefaultPassPhrase"
#define kCipherKeyByteOrderKey "AESKeyOrder"
#define kCipherNibbleOrderKey "DESNibbleOrder"
#define kCipherAesKeysKey "AESKeys"
#define kCipherDesKeysKey "DESKeys"
#define kCipherRowKeyIDKey "KeyID"
#define kCipherRowModelIDKey "ModelID"
#define kCipherRowKeyKey "Key"

/* Where the settings file lives below the driver folder. */
#define kCipherSettingsSubPath "/Plist/" kCipherSettingsFileName

/* Most rows a key table of the settings file may have. */
#define kCipherMaxKeyRows 256

/* The DES form's filler and padding values. */
#define kCipherDesFiller '+'
#define kCipherDesPadValue 8

/* The cached settings and the path they were read from. */
static PDECipherSettings *sCipherSettings = NULL;
static std::string sCipherSettingsPath;
/* The last path whose settings could not be read (reported once). */
static std::string sCipherFailedPath;

/* The DES key schedule: 16 subkeys of 48 bits, process-wide (DES calls must not overlap). */
static UInt64 sDesSubkeys[16];

static Boolean ReadByteOrder(CFDictionaryRef dictionary, const char *key, UInt8 *order, UInt32 count);
static Boolean ReadHexKey(CFTypeRef value, UInt8 *key, UInt32 size);
static Boolean ReadRowHeader(CFTypeRef row, SInt32 *keyID, UInt32 *modelID, CFTypeRef *key);
static Boolean ReadSInt64(CFTypeRef value, SInt64 *number);
static Boolean Sha256(const UInt8 *bytes, size_t length, UInt8 digest[kCipherDigestSize]);
static Boolean AesDeriveKey(const UInt8 record[kCipherKeyRecordSize], UInt8 key[kCipherDigestSize],
                            UInt8 iv[kCipherDigestSize]);
static Boolean AesTransform(UInt8 *buffer, int length, const UInt8 key[kCipherDigestSize],
                            const UInt8 iv[kCipherDigestSize], Boolean encrypt);
static Boolean DesMakeRowKey(SInt32 keyID, UInt32 modelID, Boolean decrypt);
static UInt64 Permute(UInt64 input, int inputBits, const UInt8 *table, int outputBits);
static UInt32 DesFeistel(UInt32 right, UInt64 subkey);

/* ---- settings ------------------------------------------------------------------------- */

/*
 * PDECipherCopySettingsPathString() - returns the settings file's path in the driver folder
 * (a new string the caller releases), or NULL when the driver path cannot be made.
 */
CFStringRef PDECipherCopySettingsPathString(void)
{
    CFStringRef root = PDECoreCopyDriverRootPathString();
    if (root == NULL)
        return NULL;
    CFMutableStringRef path = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, root);
    CFRelease(root);
    if (path == NULL)
        return NULL;
    CFStringAppendCString(path, kCipherSettingsSubPath, kCFStringEncodingUTF8);
    return path;
}

/*
 * PDECipherGetSettings() - returns the cached settings (borrowed), reading the settings file
 * when nothing is cached or the driver folder's path changed. NULL when the file is missing or
 * malformed.
 */
const PDECipherSettings *PDECipherGetSettings(void)
{
    CFStringRef path = PDECipherCopySettingsPathString();
    if (path == NULL)
        return NULL;
    char buffer[1024];
    Boolean converted = CFStringGetCString(path, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    if (!converted) {
        CFRelease(path);
        return NULL;
    }
    if (sCipherSettings != NULL && sCipherSettingsPath == buffer) {
        CFRelease(path);
        return sCipherSettings;
    }

    PDECipherReleaseSettings();
    CFDictionaryRef dictionary = MyPListCreateDictionaryFromPath(path);
    if (dictionary != NULL) {
        sCipherSettings = PDECipherCreateSettingsWithDictionary(dictionary);
        CFRelease(dictionary);
    }
    if (sCipherSettings != NULL) {
        sCipherSettingsPath = buffer;
        sCipherFailedPath.clear();
    } else if (sCipherFailedPath != buffer) {
        /* Said once per path: without the settings every enciphered value is stored as "". */
        Logging("PDECoreCipher: the cipher settings %@ are missing or malformed\n", path);
        sCipherFailedPath = buffer;
    }
    CFRelease(path);
    return sCipherSettings;
}

/*
 * PDECipherReleaseSettings() - wipes and frees the cached settings.
 */
void PDECipherReleaseSettings(void)
{
    PDECipherDeleteSettings(sCipherSettings);
    sCipherSettings = NULL;
    sCipherSettingsPath.clear();
}

/*
 * PDECipherCreateSettingsWithDictionary() - reads the pass phrase (20 ASCII characters), the
 * two permutations and the two key tables (each ending with its fallback row, key ID -1).
 * Returns a new record (freed by PDECipherDeleteSettings), or NULL when anything is missing or
 * malformed.
 */
PDECipherSettings *PDECipherCreateSettingsWithDictionary(CFDictionaryRef dictionary)
{
    if (dictionary == NULL || CFGetTypeID(dictionary) != CFDictionaryGetTypeID())
        return NULL;
    PDECipherSettings *settings = (PDECipherSettings *)calloc(1, sizeof(PDECipherSettings));
    if (settings == NULL)
        return NULL;

    Boolean ok = true;
    CFTypeRef phrase = CFDictionaryGetValue(dictionary, CFSTR(kCipherDefaultPassPhraseKey));
    if (phrase == NULL || CFGetTypeID(phrase) != CFStringGetTypeID() ||
        CFStringGetLength((CFStringRef)phrase) != kCipherKeyRecordSize ||
        !CFStringGetCString((CFStringRef)phrase, settings->defaultPassPhrase, sizeof(settings->defaultPassPhrase),
                            kCFStringEncodingASCII))
        ok = false;
    if (ok)
        ok = ReadByteOrder(dictionary, kCipherKeyByteOrderKey, settings->keyByteOrder, kCipherKeyRecordSize) &&
             ReadByteOrder(dictionary, kCipherNibbleOrderKey, settings->nibbleOrder, kCipherDesNibbleCount);

    CFTypeRef aesRows = ok ? CFDictionaryGetValue(dictionary, CFSTR(kCipherAesKeysKey)) : NULL;
    CFTypeRef desRows = ok ? CFDictionaryGetValue(dictionary, CFSTR(kCipherDesKeysKey)) : NULL;
    if (aesRows == NULL || CFGetTypeID(aesRows) != CFArrayGetTypeID() || desRows == NULL ||
        CFGetTypeID(desRows) != CFArrayGetTypeID())
        ok = false;
    CFIndex aesCount = ok ? CFArrayGetCount((CFArrayRef)aesRows) : 0;
    CFIndex desCount = ok ? CFArrayGetCount((CFArrayRef)desRows) : 0;
    if (aesCount < 1 || aesCount > kCipherMaxKeyRows || desCount < 1 || desCount > kCipherMaxKeyRows)
        ok = false;
    if (ok) {
        settings->aesKeyTb = (AesKeyRow *)calloc((size_t)aesCount, sizeof(AesKeyRow));
        settings->desKeyTb = (DesKeyRow *)calloc((size_t)desCount, sizeof(DesKeyRow));
        if (settings->aesKeyTb == NULL || settings->desKeyTb == NULL)
            ok = false;
    }
    for (CFIndex i = 0; ok && i < aesCount; i++) {
        AesKeyRow *row = &settings->aesKeyTb[i];
        CFTypeRef key = NULL;
        ok = ReadRowHeader(CFArrayGetValueAtIndex((CFArrayRef)aesRows, i), &row->keyID, &row->modelID, &key) &&
             ReadHexKey(key, row->key, kCipherKeyRecordSize);
        settings->aesRowCount = (UInt32)(i + 1);
    }
    for (CFIndex i = 0; ok && i < desCount; i++) {
        DesKeyRow *row = &settings->desKeyTb[i];
        CFTypeRef key = NULL;
        ok = ReadRowHeader(CFArrayGetValueAtIndex((CFArrayRef)desRows, i), &row->keyID, &row->modelID, &key) &&
             ReadHexKey(key, row->key, kCipherDesKeySize);
        settings->desRowCount = (UInt32)(i + 1);
    }
    if (ok && (settings->aesKeyTb[aesCount - 1].keyID != kCipherFallbackKeyID ||
               settings->desKeyTb[desCount - 1].keyID != kCipherFallbackKeyID))
        ok = false;

    if (!ok) {
        PDECipherDeleteSettings(settings);
        return NULL;
    }
    return settings;
}

/*
 * PDECipherDeleteSettings() - wipes the key material of a settings record and frees it.
 */
void PDECipherDeleteSettings(PDECipherSettings *settings)
{
    if (settings == NULL)
        return;
    if (settings->aesKeyTb != NULL) {
        OPENSSL_cleanse(settings->aesKeyTb, settings->aesRowCount * sizeof(AesKeyRow));
        free(settings->aesKeyTb);
    }
    if (settings->desKeyTb != NULL) {
        OPENSSL_cleanse(settings->desKeyTb, settings->desRowCount * sizeof(DesKeyRow));
        free(settings->desKeyTb);
    }
    OPENSSL_cleanse(settings, sizeof(*settings));
    free(settings);
}

/* ---- AES ------------------------------------------------------------------------------ */

/*
 * QVAesEncryption() - checks the arguments and the out size against the padded length,
 * zeroes out, copies the plain text into it and enciphers it there. Returns the cipher
 * length, 0 on bad arguments or failure.
 */
int QVAesEncryption(const UInt8 *plain, int length, UInt8 *out, int outSize, int paddingMode,
                    const char *passPhrase, SInt32 keyID, UInt32 modelID)
{
    if ((plain == NULL && length != 0) || length < 0 || out == NULL || outSize <= 0)
        return 0;
    int padded = paddingMode == kCipherPaddingAes ? (length / kCipherAesBlockSize) * kCipherAesBlockSize + kCipherAesBlockSize
                                                  : length;
    if (padded > outSize || padded == 0)
        return 0;

    memset(out, 0, (size_t)outSize);
    if (length > 0)
        memcpy(out, plain, (size_t)length);
    int result = AesEncryption(out, length, outSize, paddingMode, passPhrase, keyID, modelID);
    if (result == 0)
        OPENSSL_cleanse(out, (size_t)outSize);
    return result;
}

/*
 * QVAesDecryption() - checks the arguments (length a multiple of 16 and at most outSize),
 * zeroes out, copies the cipher text into it and deciphers it there. Returns the plain length
 * (zero or negative when the last byte does not fit), 0 on bad arguments or failure.
 */
int QVAesDecryption(const UInt8 *cipher, int length, UInt8 *out, int outSize, const char *passPhrase,
                    SInt32 keyID, UInt32 modelID)
{
    if (cipher == NULL || length <= 0 || out == NULL || length > outSize || length % kCipherAesBlockSize != 0)
        return 0;
    memset(out, 0, (size_t)outSize);
    memcpy(out, cipher, (size_t)length);
    return AesDecryption(out, length, passPhrase, keyID, modelID);
}

/*
 * AesEncryption() - selects the key record for the pass phrase or key ID and model ID and
 * enciphers the length bytes at buffer in place (padded first in mode 0). Returns the cipher
 * length, 0 without settings or when it does not fit bufferSize.
 */
int AesEncryption(UInt8 *buffer, int length, int bufferSize, int paddingMode, const char *passPhrase, SInt32 keyID,
                  UInt32 modelID)
{
    UInt8 record[kCipherKeyRecordSize];
    if (buffer == NULL || !AesMakeKeyRecord(passPhrase, keyID, modelID, record))
        return 0;
    int result = QV_VLT_AES_CBC_EncryptWord(buffer, length, bufferSize, paddingMode, record);
    OPENSSL_cleanse(record, sizeof(record));
    return result;
}

/*
 * AesDecryption() - selects the key record as AesEncryption() does and deciphers the length
 * bytes at buffer in place. Returns the plain length (zero or negative when the last byte does
 * not fit), 0 without settings or on failure.
 */
int AesDecryption(UInt8 *buffer, int length, const char *passPhrase, SInt32 keyID, UInt32 modelID)
{
    UInt8 record[kCipherKeyRecordSize];
    if (buffer == NULL || !AesMakeKeyRecord(passPhrase, keyID, modelID, record))
        return 0;
    int result = QV_VLT_AES_CBC_DecryptWord(buffer, length, record);
    OPENSSL_cleanse(record, sizeof(record));
    return result;
}

/*
 * AesMakeKeyRecord() - fills the 20-byte key record: for key ID 0 the pass phrase's first 20
 * bytes (the default pass phrase when it is NULL; zero bytes after a shorter phrase), else the
 * selected table row placed through the key-byte order. Returns false without settings.
 */
Boolean AesMakeKeyRecord(const char *passPhrase, SInt32 keyID, UInt32 modelID, UInt8 record[kCipherKeyRecordSize])
{
    memset(record, 0, kCipherKeyRecordSize);
    const PDECipherSettings *settings = PDECipherGetSettings();
    if (settings == NULL)
        return false;
    if (keyID == 0) {
        const char *phrase = passPhrase != NULL ? passPhrase : settings->defaultPassPhrase;
        memcpy(record, phrase, strnlen(phrase, kCipherKeyRecordSize));
        return true;
    }
    SInt32 index = AesSelectKeyRow(settings->aesKeyTb, settings->aesRowCount, keyID, modelID);
    if (index < 0)
        return false;
    for (UInt32 i = 0; i < kCipherKeyRecordSize; i++)
        record[settings->keyByteOrder[i]] = settings->aesKeyTb[index].key[i];
    return true;
}

/*
 * AesSelectKeyRow() - finds the row for a key ID and model ID among the rows before the
 * fallback row. Returns its index, the fallback row's when none matches, -1 for an empty
 * table.
 */
SInt32 AesSelectKeyRow(const AesKeyRow *table, UInt32 rowCount, SInt32 keyID, UInt32 modelID)
{
    if (table == NULL || rowCount == 0)
        return -1;
    UInt32 n = rowCount - 1;
    UInt32 first = 0;
    while (first < n && table[first].keyID != keyID)
        first++;
    if (first >= n)
        return (SInt32)n;
    if (modelID == 0)
        return (SInt32)first;
    for (UInt32 i = first; i < n && table[i].keyID == keyID; i++) {
        if (table[i].modelID == modelID)
            return (SInt32)i;
    }
    return (SInt32)n;
}

/*
 * QV_VLT_AES_CBC_EncryptWord() - derives the key and IV from the key record and enciphers the
 * length bytes at buffer in place (QV_VLT_AES_CBC_Encrypt). Returns the cipher length, 0 on
 * failure.
 */
int QV_VLT_AES_CBC_EncryptWord(UInt8 *buffer, int length, int bufferSize, int paddingMode,
                               const UInt8 record[kCipherKeyRecordSize])
{
    UInt8 key[kCipherDigestSize], iv[kCipherDigestSize];
    if (buffer == NULL || length < 0 || record == NULL)
        return 0;
    int result = AesDeriveKey(record, key, iv) ? QV_VLT_AES_CBC_Encrypt(buffer, length, bufferSize, paddingMode, key, iv)
                                               : 0;
    OPENSSL_cleanse(key, sizeof(key));
    OPENSSL_cleanse(iv, sizeof(iv));
    return result;
}

/*
 * QV_VLT_AES_CBC_DecryptWord() - derives the key and IV from the key record and deciphers the
 * length bytes at buffer in place (QV_VLT_AES_CBC_Decrypt). Returns the plain length (zero or
 * negative when the last byte does not fit), 0 on failure.
 */
int QV_VLT_AES_CBC_DecryptWord(UInt8 *buffer, int length, const UInt8 record[kCipherKeyRecordSize])
{
    UInt8 key[kCipherDigestSize], iv[kCipherDigestSize];
    if (buffer == NULL || length <= 0 || record == NULL)
        return 0;
    int result = AesDeriveKey(record, key, iv) ? QV_VLT_AES_CBC_Decrypt(buffer, length, key, iv) : 0;
    OPENSSL_cleanse(key, sizeof(key));
    OPENSSL_cleanse(iv, sizeof(iv));
    return result;
}

/*
 * QV_VLT_AES_CBC_Encrypt() - pads the length bytes at buffer (mode 0: to the next multiple of
 * 16, every pad byte the pad count minus one) and enciphers them in place with AES-256-CBC.
 * Returns the cipher length, 0 when it does not fit bufferSize, is not a multiple of 16 or
 * the cipher fails.
 */
int QV_VLT_AES_CBC_Encrypt(UInt8 *buffer, int length, int bufferSize, int paddingMode,
                           const UInt8 key[kCipherDigestSize], const UInt8 iv[kCipherDigestSize])
{
    if (buffer == NULL || length < 0 || key == NULL || iv == NULL)
        return 0;
    int padded = length;
    if (paddingMode == kCipherPaddingAes) {
        padded = (length / kCipherAesBlockSize) * kCipherAesBlockSize + kCipherAesBlockSize;
        if (padded > bufferSize)
            return 0;
        memset(buffer + length, padded - length - 1, (size_t)(padded - length));
    }
    if (padded == 0 || padded > bufferSize || padded % kCipherAesBlockSize != 0)
        return 0;
    return AesTransform(buffer, padded, key, iv, true) ? padded : 0;
}

/*
 * QV_VLT_AES_CBC_Decrypt() - deciphers length bytes in place; the plain length is the length
 * less the last byte's value less one, and that many pad bytes (at most the whole text) are
 * zeroed. Returns the plain length (zero or negative when the last byte does not fit), 0 when
 * the cipher fails.
 */
int QV_VLT_AES_CBC_Decrypt(UInt8 *buffer, int length, const UInt8 key[kCipherDigestSize],
                           const UInt8 iv[kCipherDigestSize])
{
    if (buffer == NULL || length <= 0 || length % kCipherAesBlockSize != 0 || key == NULL || iv == NULL)
        return 0;
    if (!AesTransform(buffer, length, key, iv, false)) {
        OPENSSL_cleanse(buffer, (size_t)length);
        return 0;
    }
    int last = buffer[length - 1];
    int plain = length - last - 1;
    int pad = last + 1 < length ? last + 1 : length;
    memset(buffer + length - pad, 0, (size_t)pad);
    return plain;
}

/* ---- DES ------------------------------------------------------------------------------ */

/*
 * QVDesEncryption() - builds the 72-byte DES form of a value of at most 64 bytes and copies
 * it to out. Returns 72, 0 on bad arguments or without settings.
 */
int QVDesEncryption(const UInt8 *plain, int length, UInt8 *out, int outSize, int paddingMode, SInt32 keyID,
                    UInt32 modelID)
{
    if ((plain == NULL && length != 0) || length < 0 || length > kCipherDesValueSize || out == NULL ||
        outSize < kCipherDesFormSize)
        return 0;
    UInt8 work[kCipherDesFormSize + 1];
    memset(work, 0, sizeof(work));
    if (length > 0)
        memcpy(work, plain, (size_t)length);
    memset(work + length, kCipherDesFiller, (size_t)(kCipherDesValueSize - length));
    memset(work + kCipherDesValueSize, kCipherDesPadValue, kCipherDesFormSize - kCipherDesValueSize);

    int result = 0;
    if (DesEncryption(work, kCipherDesValueSize, paddingMode, keyID, modelID) > 0) {
        memcpy(out, work, kCipherDesFormSize);
        result = kCipherDesFormSize;
    }
    OPENSSL_cleanse(work, sizeof(work));
    return result;
}

/*
 * QVDesDecryption() - deciphers the first 64 bytes of a DES form and writes the value before
 * its first '+' into out with a NUL. Returns the value's length, 0 on bad arguments, for an
 * empty text (out then holds "") or without settings.
 */
int QVDesDecryption(const UInt8 *cipher, int length, UInt8 *out, int outSize, int paddingMode, SInt32 keyID,
                    UInt32 modelID)
{
    if ((cipher == NULL && length != 0) || length < 0 || length > kCipherDesFormSize || out == NULL ||
        outSize < kCipherDesFormSize)
        return 0;
    if (length == 0) {
        out[0] = 0;
        return 0;
    }
    UInt8 work[kCipherDesFormSize + 1];
    memset(work, 0, sizeof(work));
    memcpy(work, cipher, (size_t)length);
    if (length < kCipherDesValueSize)
        memset(work + length, kCipherDesFiller, (size_t)(kCipherDesValueSize - length));

    int result = 0;
    int end = DesDecryption(work, kCipherDesValueSize, paddingMode, keyID, modelID);
    if (end > 0) {
        const void *filler = memchr(work, kCipherDesFiller, (size_t)end);
        if (filler != NULL)
            end = (int)((const UInt8 *)filler - work);
        memcpy(out, work, (size_t)end);
        out[end] = 0;
        result = end;
    } else {
        out[0] = 0;
    }
    OPENSSL_cleanse(work, sizeof(work));
    return result;
}

/*
 * DesEncryption() - enciphers the full blocks of length bytes with the selected row's key and,
 * with padding mode 1, a padding block after them (filled with 8 - remainder, or eight 8s).
 * The buffer must have room for the padding block. Returns the enciphered length, 0 without
 * settings or for bad arguments.
 */
int DesEncryption(UInt8 *buffer, int length, int paddingMode, SInt32 keyID, UInt32 modelID)
{
    if (buffer == NULL || length < 0)
        return 0;
    if (!DesMakeRowKey(keyID, modelID, false))
        return 0;
    int full = (length / kCipherDesBlockSize) * kCipherDesBlockSize;
    int total = full;
    if (paddingMode == kCipherPaddingDes) {
        int remainder = length - full;
        memset(buffer + length, kCipherDesBlockSize - remainder, (size_t)(kCipherDesBlockSize - remainder));
        total = full + kCipherDesBlockSize;
    }
    for (int offset = 0; offset < total; offset += kCipherDesBlockSize)
        DesMain(buffer + offset);
    OPENSSL_cleanse(sDesSubkeys, sizeof(sDesSubkeys));
    return total;
}

/*
 * DesDecryption() - deciphers the full blocks of length bytes with the selected row's key;
 * with padding mode 1, when the last deciphered byte v is 0 to 8, the text ends v bytes before
 * length. Returns the text's end, 0 without settings or for bad arguments.
 */
int DesDecryption(UInt8 *buffer, int length, int paddingMode, SInt32 keyID, UInt32 modelID)
{
    if (buffer == NULL || length < kCipherDesBlockSize)
        return 0;
    if (!DesMakeRowKey(keyID, modelID, true))
        return 0;
    int full = (length / kCipherDesBlockSize) * kCipherDesBlockSize;
    for (int offset = 0; offset < full; offset += kCipherDesBlockSize)
        DesMain(buffer + offset);
    OPENSSL_cleanse(sDesSubkeys, sizeof(sDesSubkeys));
    int end = full;
    if (paddingMode == kCipherPaddingDes && buffer[full - 1] <= kCipherDesPadValue)
        end = full - buffer[full - 1];
    return end;
}

/*
 * DesSelectKeyRow() - the row selection of AesSelectKeyRow over the DES table.
 */
SInt32 DesSelectKeyRow(const DesKeyRow *table, UInt32 rowCount, SInt32 keyID, UInt32 modelID)
{
    if (table == NULL || rowCount == 0)
        return -1;
    UInt32 n = rowCount - 1;
    UInt32 first = 0;
    while (first < n && table[first].keyID != keyID)
        first++;
    if (first >= n)
        return (SInt32)n;
    if (modelID == 0)
        return (SInt32)first;
    for (UInt32 i = first; i < n && table[i].keyID == keyID; i++) {
        if (table[i].modelID == modelID)
            return (SInt32)i;
    }
    return (SInt32)n;
}

/*
 * KeyDecode() - spreads the stored key bytes into sixteen nibbles by the nibble order.
 */
void KeyDecode(const UInt8 stored[kCipherDesKeySize], const UInt8 order[kCipherDesNibbleCount],
               UInt8 nibbles[kCipherDesNibbleCount])
{
    for (int i = 0; i < kCipherDesKeySize; i++) {
        nibbles[order[2 * i] % kCipherDesNibbleCount] = (UInt8)(stored[i] >> 4);
        nibbles[order[2 * i + 1] % kCipherDesNibbleCount] = (UInt8)(stored[i] & 0x0F);
    }
}

/* The tables of the DES standard; bit 1 is the most significant bit of the input. */
static const UInt8 kDesIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                 62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                 61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
static const UInt8 kDesFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                 38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
static const UInt8 kDesE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
static const UInt8 kDesP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
static const UInt8 kDesPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                  10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                  63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                  14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
static const UInt8 kDesPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                  26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                  51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
static const UInt8 kDesRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
static const UInt8 kDesSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4, 7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4,  13, 1, 5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7, 0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0, 11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5, 2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7,  2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4,  3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7, 8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0, 11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2, 12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7, 4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9, 3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2, 7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

/*
 * MakeKey() - the standard DES key schedule of a 64-bit key into the process-wide subkey
 * table: PC-1, the left rotations of both 28-bit halves and PC-2; reversed for deciphering.
 */
void MakeKey(const UInt8 key[kCipherDesKeySize], Boolean decrypt)
{
    UInt64 keyBits = 0;
    for (int i = 0; i < kCipherDesKeySize; i++)
        keyBits = (keyBits << 8) | key[i];
    UInt64 permuted = Permute(keyBits, 64, kDesPC1, 56);
    UInt32 c = (UInt32)((permuted >> 28) & 0x0FFFFFFF);
    UInt32 d = (UInt32)(permuted & 0x0FFFFFFF);
    for (int round = 0; round < 16; round++) {
        for (int r = 0; r < kDesRotations[round]; r++) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        UInt64 cd = ((UInt64)c << 28) | d;
        UInt64 subkey = Permute(cd, 56, kDesPC2, 48);
        sDesSubkeys[decrypt ? 15 - round : round] = subkey;
    }
    OPENSSL_cleanse(&keyBits, sizeof(keyBits));
    OPENSSL_cleanse(&permuted, sizeof(permuted));
}

/*
 * DesMain() - one DES block in place with the current key schedule: initial permutation,
 * sixteen Feistel rounds, the swap and the final permutation.
 */
void DesMain(UInt8 block[kCipherDesBlockSize])
{
    UInt64 bits = 0;
    for (int i = 0; i < kCipherDesBlockSize; i++)
        bits = (bits << 8) | block[i];
    bits = Permute(bits, 64, kDesIP, 64);
    UInt32 left = (UInt32)(bits >> 32);
    UInt32 right = (UInt32)bits;
    for (int round = 0; round < 16; round++) {
        UInt32 next = left ^ DesFeistel(right, sDesSubkeys[round]);
        left = right;
        right = next;
    }
    bits = ((UInt64)right << 32) | left;
    bits = Permute(bits, 64, kDesFP, 64);
    for (int i = kCipherDesBlockSize - 1; i >= 0; i--) {
        block[i] = (UInt8)bits;
        bits >>= 8;
    }
}

/* ---- hex ------------------------------------------------------------------------------ */

/*
 * QVCStringEncode() - writes each byte as two upper-case hex digits and a NUL. Returns the
 * number of digits, 0 for NULL pointers, a negative count or too small a buffer.
 */
int QVCStringEncode(const UInt8 *bytes, char *out, int byteCount, size_t outSize)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (bytes == NULL || out == NULL || byteCount < 0 || outSize < (size_t)byteCount * 2 + 1)
        return 0;
    for (int i = 0; i < byteCount; i++) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    out[2 * byteCount] = 0;
    return 2 * byteCount;
}

/*
 * QVCStringDecode() - decodes hex digits in pairs with the stored form's unchecked digit rule
 * and writes a NUL after the bytes. Returns the number of bytes, 0 for NULL pointers, an odd
 * or negative count or too small a buffer.
 */
int QVCStringDecode(const char *hex, UInt8 *out, int digitCount, size_t outSize)
{
    if (hex == NULL || out == NULL || digitCount < 0 || digitCount % 2 != 0 || outSize < (size_t)digitCount / 2 + 1)
        return 0;
    int count = digitCount / 2;
    for (int i = 0; i < count; i++) {
        unsigned int value = 0;
        for (int j = 0; j < 2; j++) {
            unsigned int c = (unsigned char)hex[2 * i + j];
            unsigned int digit = c < 'A' ? c - '0' : c - 'A' + 10;
            value = (value << 4) + digit;
        }
        out[i] = (UInt8)value;
    }
    out[count] = 0;
    return count;
}

/* ---- helpers -------------------------------------------------------------------------- */

/*
 * ReadByteOrder() - reads an array of count numbers that must be a permutation of 0 to
 * count - 1. Returns false otherwise.
 */
static Boolean ReadByteOrder(CFDictionaryRef dictionary, const char *key, UInt8 *order, UInt32 count)
{
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII);
    if (name == NULL)
        return false;
    CFTypeRef value = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    if (value == NULL || CFGetTypeID(value) != CFArrayGetTypeID() || CFArrayGetCount((CFArrayRef)value) != (CFIndex)count)
        return false;
    Boolean seen[kCipherKeyRecordSize] = {false};
    for (UInt32 i = 0; i < count; i++) {
        SInt64 number = 0;
        if (!ReadSInt64(CFArrayGetValueAtIndex((CFArrayRef)value, (CFIndex)i), &number) || number < 0 ||
            number >= (SInt64)count || seen[number])
            return false;
        seen[number] = true;
        order[i] = (UInt8)number;
    }
    return true;
}

/*
 * ReadHexKey() - reads a string of exactly 2 * size hex digits (either case) into key.
 * Returns false otherwise.
 */
static Boolean ReadHexKey(CFTypeRef value, UInt8 *key, UInt32 size)
{
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID() ||
        CFStringGetLength((CFStringRef)value) != (CFIndex)(2 * size))
        return false;
    Boolean ok = true;
    for (UInt32 i = 0; i < 2 * size && ok; i++) {
        UniChar c = CFStringGetCharacterAtIndex((CFStringRef)value, (CFIndex)i);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            ok = false;
        else if (i % 2 == 0)
            key[i / 2] = (UInt8)(digit << 4);
        else
            key[i / 2] |= (UInt8)digit;
    }
    if (!ok)
        OPENSSL_cleanse(key, size);
    return ok;
}

/*
 * ReadRowHeader() - reads a key-table row's key ID (signed 32-bit), model ID (unsigned
 * 32-bit) and its key value (borrowed). Returns false when the row is malformed.
 */
static Boolean ReadRowHeader(CFTypeRef row, SInt32 *keyID, UInt32 *modelID, CFTypeRef *key)
{
    if (row == NULL || CFGetTypeID(row) != CFDictionaryGetTypeID())
        return false;
    SInt64 id = 0, model = 0;
    if (!ReadSInt64(CFDictionaryGetValue((CFDictionaryRef)row, CFSTR(kCipherRowKeyIDKey)), &id) ||
        !ReadSInt64(CFDictionaryGetValue((CFDictionaryRef)row, CFSTR(kCipherRowModelIDKey)), &model))
        return false;
    if (id < INT32_MIN || id > INT32_MAX || model < INT32_MIN || model > (SInt64)UINT32_MAX)
        return false;
    *keyID = (SInt32)id;
    *modelID = (UInt32)model;
    *key = CFDictionaryGetValue((CFDictionaryRef)row, CFSTR(kCipherRowKeyKey));
    return *key != NULL;
}

/*
 * ReadSInt64() - reads an integer number. Returns false for anything else.
 */
static Boolean ReadSInt64(CFTypeRef value, SInt64 *number)
{
    if (value == NULL || CFGetTypeID(value) != CFNumberGetTypeID() || CFNumberIsFloatType((CFNumberRef)value))
        return false;
    return CFNumberGetValue((CFNumberRef)value, kCFNumberSInt64Type, number);
}

/*
 * Sha256() - the SHA-256 digest of the bytes. Returns false when the digest fails.
 */
static Boolean Sha256(const UInt8 *bytes, size_t length, UInt8 digest[kCipherDigestSize])
{
    unsigned int size = 0;
    return EVP_Digest(bytes, length, digest, &size, EVP_sha256(), NULL) == 1 && size == kCipherDigestSize;
}

/*
 * AesDeriveKey() - the AES-256 key (SHA-256 of record bytes 0-9) and the IV (the first 16
 * bytes of SHA-256 of record bytes 10-19). Returns false when the digest fails.
 */
static Boolean AesDeriveKey(const UInt8 record[kCipherKeyRecordSize], UInt8 key[kCipherDigestSize],
                            UInt8 iv[kCipherDigestSize])
{
    return Sha256(record, kCipherAesKeyBytes, key) &&
           Sha256(record + kCipherAesKeyBytes, kCipherKeyRecordSize - kCipherAesKeyBytes, iv);
}

/*
 * AesTransform() - AES-256-CBC without padding over length bytes in place. Returns false when
 * the cipher fails.
 */
static Boolean AesTransform(UInt8 *buffer, int length, const UInt8 key[kCipherDigestSize],
                            const UInt8 iv[kCipherDigestSize], Boolean encrypt)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (context == NULL)
        return false;
    int written = 0, final = 0;
    Boolean ok = EVP_CipherInit_ex(context, EVP_aes_256_cbc(), NULL, key, iv, encrypt ? 1 : 0) == 1 &&
                 EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
                 EVP_CipherUpdate(context, buffer, &written, buffer, length) == 1 &&
                 EVP_CipherFinal_ex(context, buffer + written, &final) == 1 && written + final == length;
    EVP_CIPHER_CTX_free(context);
    return ok;
}

/*
 * DesMakeRowKey() - selects the DES row, spreads its key by the nibble order and builds the
 * key schedule. Returns false without settings.
 */
static Boolean DesMakeRowKey(SInt32 keyID, UInt32 modelID, Boolean decrypt)
{
    const PDECipherSettings *settings = PDECipherGetSettings();
    if (settings == NULL)
        return false;
    SInt32 index = DesSelectKeyRow(settings->desKeyTb, settings->desRowCount, keyID, modelID);
    if (index < 0)
        return false;
    UInt8 nibbles[kCipherDesNibbleCount];
    UInt8 key[kCipherDesKeySize];
    KeyDecode(settings->desKeyTb[index].key, settings->nibbleOrder, nibbles);
    for (int i = 0; i < kCipherDesKeySize; i++)
        key[i] = (UInt8)((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
    MakeKey(key, decrypt);
    OPENSSL_cleanse(nibbles, sizeof(nibbles));
    OPENSSL_cleanse(key, sizeof(key));
    return true;
}

/*
 * Permute() - picks outputBits bits of an inputBits-wide value by a table of 1-based bit
 * positions counted from the most significant bit.
 */
static UInt64 Permute(UInt64 input, int inputBits, const UInt8 *table, int outputBits)
{
    UInt64 output = 0;
    for (int i = 0; i < outputBits; i++)
        output = (output << 1) | ((input >> (inputBits - table[i])) & 1);
    return output;
}

/*
 * DesFeistel() - the DES round function: expansion, key mixing, the eight S-boxes and P.
 */
static UInt32 DesFeistel(UInt32 right, UInt64 subkey)
{
    UInt64 mixed = Permute(right, 32, kDesE, 48) ^ subkey;
    UInt32 output = 0;
    for (int box = 0; box < 8; box++) {
        UInt32 six = (UInt32)((mixed >> (42 - 6 * box)) & 0x3F);
        UInt32 row = ((six & 0x20) >> 4) | (six & 0x01);
        UInt32 column = (six >> 1) & 0x0F;
        output = (output << 4) | kDesSBoxes[box][row * 16 + column];
    }
    return (UInt32)Permute(output, 32, kDesP, 32);
}
