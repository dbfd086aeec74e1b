/*
 * PDECoreCipher.h - the ciphers and the hex form of stored secrets.
 *
 * AES-256 in CBC mode (key and IV derived by SHA-256 from a 20-byte key record) and a DES
 * form of 72 bytes, both keyed by rows of key tables chosen by key ID and model ID, and the
 * upper-case hex text that every stored value takes. The key tables, the default pass phrase
 * and the two permutations are not in the code: they are read from the driver's settings file
 * "Plist/PDECipher.plist" (PDECipherCopySettingsPathString) and cached; their bytes are wiped
 * when the cache is dropped. Nothing here writes a key or a value to the diagnostic log.
 *
 * Main thread only: the DES key schedule lives in process-wide tables.
 */
#ifndef PDECORE_CIPHER_H
#define PDECORE_CIPHER_H

#include <Carbon/Carbon.h>

/* Sizes of the stored form. */
#define kCipherKeyRecordSize 20      /* bytes of an AES key record (10 key, 10 IV) */
#define kCipherDigestSize 32         /* bytes of a SHA-256 digest: the AES-256 key, the IV source */
#define kCipherAesKeyBytes 10        /* record bytes that feed the AES key */
#define kCipherAesBlockSize 16
#define kCipherDesKeySize 8          /* bytes of a stored DES key */
#define kCipherDesBlockSize 8
#define kCipherDesValueSize 64       /* value bytes that the DES form carries */
#define kCipherDesFormSize 72        /* bytes of every DES cipher text */
#define kCipherDesNibbleCount 16
#define kCipherMaxPlainBytes 1023    /* longest UTF-8 value the codec takes */
#define kCipherMaxCipherBytes 1024   /* longest cipher text */
#define kCipherMaxHexDigits 2048     /* longest hex text */
#define kCipherPaddingAes 0          /* the AES padding mode that pads */
#define kCipherPaddingDes 1          /* the DES padding mode that pads */
#define kCipherFallbackKeyID (-1)    /* key ID of the last row of each key table */
#define kCipherSettingsFileName "PDECipher.plist"

/* One row of the AES key table. */
typedef struct AesKeyRow {
    SInt32 keyID;
    UInt32 modelID;
    UInt8 key[kCipherKeyRecordSize];
} AesKeyRow;

/* One row of the DES key table. */
typedef struct DesKeyRow {
    SInt32 keyID;
    UInt32 modelID;
    UInt8 key[kCipherDesKeySize];
} DesKeyRow;

/* The cipher settings as read from the settings file. Both tables end with their fallback
 * row (key ID -1). */
typedef struct PDECipherSettings {
    char defaultPassPhrase[kCipherKeyRecordSize + 1]; /* 20 ASCII characters */
    UInt8 keyByteOrder[kCipherKeyRecordSize];        /* AES row byte i -> record position */
    UInt8 nibbleOrder[kCipherDesNibbleCount];        /* DES key nibble positions */
    UInt32 aesRowCount;
    AesKeyRow *aesKeyTb;
    UInt32 desRowCount;
    DesKeyRow *desKeyTb;
} PDECipherSettings;

/* ---- settings ------------------------------------------------------------------------- */

/* The path of the settings file in the driver folder (new string, the caller releases it). */
CFStringRef PDECipherCopySettingsPathString(void);
/* The settings, read on first use and again when the driver folder's path changes; borrowed
 * (valid until PDECipherReleaseSettings or the next reload). NULL when the file is missing or
 * malformed: then every cipher call fails. */
const PDECipherSettings *PDECipherGetSettings(void);
/* Wipes and frees the cached settings. */
void PDECipherReleaseSettings(void);
/* Reads settings from a dictionary laid out like the settings file into a new record (freed
 * by PDECipherDeleteSettings). NULL when any part is missing or malformed. */
PDECipherSettings *PDECipherCreateSettingsWithDictionary(CFDictionaryRef dictionary);
/* Wipes and frees a record made by PDECipherCreateSettingsWithDictionary. */
void PDECipherDeleteSettings(PDECipherSettings *settings);

/* ---- the operations of the codec and the device-defined screens ------------------------- */

/* Enciphers length bytes with AES into out (outSize bytes): padding mode 0 pads to the next
 * multiple of 16 (1 to 16 bytes, each holding the pad count minus one); other modes need a
 * multiple of 16. Key ID 0 takes the first 20 bytes of passPhrase (NULL: the default pass
 * phrase) as the key record; other key IDs take a table row. Returns the cipher length, 0 on
 * bad arguments or failure. */
int QVAesEncryption(const UInt8 *plain, int length, UInt8 *out, int outSize, int paddingMode,
                    const char *passPhrase, SInt32 keyID, UInt32 modelID);
/* Deciphers length bytes (a multiple of 16, at most outSize) into out, zeroing the padding.
 * Returns the plain length: zero or negative when the last byte does not fit; 0 on bad
 * arguments or failure. */
int QVAesDecryption(const UInt8 *cipher, int length, UInt8 *out, int outSize, const char *passPhrase,
                    SInt32 keyID, UInt32 modelID);
/* The DES form: the value (at most 64 bytes; longer values are refused rather than cut) is
 * filled with '+' to 64 bytes, a block of eight 8s follows, and the 72 bytes are enciphered
 * with DES in ECB mode. outSize must be at least 72. Returns 72, 0 on bad arguments. */
int QVDesEncryption(const UInt8 *plain, int length, UInt8 *out, int outSize, int paddingMode, SInt32 keyID,
                    UInt32 modelID);
/* Deciphers the first 64 bytes of a DES form (at most 72 bytes; shorter texts are filled with
 * '+') and writes the value up to its first '+' into out, NUL-terminated (outSize at least
 * 72). Returns the value's length; 0 on bad arguments and for an empty text. */
int QVDesDecryption(const UInt8 *cipher, int length, UInt8 *out, int outSize, int paddingMode, SInt32 keyID,
                    UInt32 modelID);

/* Writes two upper-case hex digits per byte and a NUL into out (outSize must hold
 * 2 * byteCount + 1). Returns the number of digits, 0 for NULL pointers or too small a
 * buffer. */
int QVCStringEncode(const UInt8 *bytes, char *out, int byteCount, size_t outSize);
/* Decodes digitCount hex digits in pairs (first digit high; a character below 'A' counts as
 * c - '0', any other as c - 'A' + 10, unchecked, as the stored form always has it) into out
 * with a NUL after the bytes (outSize must hold digitCount / 2 + 1). Returns the number of
 * bytes, 0 for NULL pointers, an odd count or too small a buffer. */
int QVCStringDecode(const char *hex, UInt8 *out, int digitCount, size_t outSize);

/* ---- lower layers --------------------------------------------------------------------- */

/* Select the key record (AesMakeKeyRecord) and encipher or decipher the length bytes at buffer
 * in place; the Encryption form pads first in mode 0 and needs bufferSize to hold the padded
 * length. Return the cipher or plain length as the QV functions do, 0 on failure. */
int AesEncryption(UInt8 *buffer, int length, int bufferSize, int paddingMode, const char *passPhrase, SInt32 keyID,
                  UInt32 modelID);
int AesDecryption(UInt8 *buffer, int length, const char *passPhrase, SInt32 keyID, UInt32 modelID);
/* Builds the 20-byte key record for an AES call: key ID 0 takes the first 20 bytes of
 * passPhrase (bytes after its NUL are zero), otherwise the selected row through the key-byte
 * order. Returns false when the settings are missing. */
Boolean AesMakeKeyRecord(const char *passPhrase, SInt32 keyID, UInt32 modelID, UInt8 record[kCipherKeyRecordSize]);
/* The index of the table row for a key ID and model ID: the key ID's first row for model ID
 * 0, else the row of the same key ID run with that model ID; the fallback row (the last)
 * when none matches. -1 for an empty table. */
SInt32 AesSelectKeyRow(const AesKeyRow *table, UInt32 rowCount, SInt32 keyID, UInt32 modelID);
SInt32 DesSelectKeyRow(const DesKeyRow *table, UInt32 rowCount, SInt32 keyID, UInt32 modelID);
/* AES-256-CBC in place with key SHA-256(record[0..9]) and IV SHA-256(record[10..19])[0..15];
 * the Encrypt forms pad first (mode 0), the Decrypt forms return the plain length and zero
 * the padding. Return the resulting length, 0 on failure. */
int QV_VLT_AES_CBC_EncryptWord(UInt8 *buffer, int length, int bufferSize, int paddingMode,
                               const UInt8 record[kCipherKeyRecordSize]);
int QV_VLT_AES_CBC_DecryptWord(UInt8 *buffer, int length, const UInt8 record[kCipherKeyRecordSize]);
/* The AES-256-CBC step itself with a derived key and IV: Encrypt pads (mode 0) and enciphers,
 * Decrypt deciphers, zeroes the padding and returns the plain length. 0 on failure. */
int QV_VLT_AES_CBC_Encrypt(UInt8 *buffer, int length, int bufferSize, int paddingMode,
                           const UInt8 key[kCipherDigestSize], const UInt8 iv[kCipherDigestSize]);
int QV_VLT_AES_CBC_Decrypt(UInt8 *buffer, int length, const UInt8 key[kCipherDigestSize],
                           const UInt8 iv[kCipherDigestSize]);
/* Spreads the 8 stored key bytes into 16 four-bit values by the nibble order: the high four
 * bits of byte i go to position order[2i], the low four bits to order[2i+1]. */
void KeyDecode(const UInt8 stored[kCipherDesKeySize], const UInt8 order[kCipherDesNibbleCount],
               UInt8 nibbles[kCipherDesNibbleCount]);
/* Builds the DES key schedule of a 64-bit key (8 bytes, most significant first) into the
 * process-wide tables: PC-1, left rotations, PC-2; the subkeys in reverse order when
 * decrypt is true. */
void MakeKey(const UInt8 key[kCipherDesKeySize], Boolean decrypt);
/* Enciphers (or deciphers, by the schedule) one 8-byte block in place. */
void DesMain(UInt8 block[kCipherDesBlockSize]);
/* Enciphers the full 8-byte blocks of length bytes with the selected DES row and, with
 * padding mode 1, one padding block (the buffer must have room for it). Returns the
 * enciphered length, 0 without settings. */
int DesEncryption(UInt8 *buffer, int length, int paddingMode, SInt32 keyID, UInt32 modelID);
/* Deciphers the full blocks of length bytes; with padding mode 1 and a last byte v of 0 to 8
 * the text ends v bytes before length. Returns the text's end, 0 without settings. */
int DesDecryption(UInt8 *buffer, int length, int paddingMode, SInt32 keyID, UInt32 modelID);

#endif /* PDECORE_CIPHER_H */
