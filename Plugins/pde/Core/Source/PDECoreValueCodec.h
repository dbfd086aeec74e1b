/*
 * PDECoreValueCodec.h - the stored form of a setting's text: its UTF-8 bytes (Unicode
 * normalisation form C), enciphered first when the settings key is one of the customisation
 * file's encryption targets (by the model's cipher: AES or DES), then upper-case hex. Values
 * that are not targets are stored as plain hex.
 *
 * Nothing here writes a value or a key to the diagnostic log, and every buffer that held a
 * clear value or pass phrase is wiped before it goes out of scope.
 */
#ifndef PDECORE_VALUECODEC_H
#define PDECORE_VALUECODEC_H

#include <Carbon/Carbon.h>

/* The model-dictionary keys of the custom pass phrase. */
#define kCustomAESEnableKey "CustomAESEnable"
#define kCustomAESKeyInfoKey "CustomAESKeyInfo"
/* Suffix of the second copy of a value, written for the consumer of the ticket. */
#define kSecondCopyKeySuffix "_2"
/* The save mode in which MyTicketSetKeyValueArgument writes the second copy. */
#define kSecondCopySaveMode 1

/* The model's encryption types. */
enum {
    kEncryptionTypeAES = 1,
    kEncryptionTypeDES = 2
};

/* The stored form of value under key (a new string the caller releases): NULL when value is
 * NULL; "" on any failure (conversion, size, cipher). customPassPhrase (or NULL) replaces the
 * model's AES key when it is a non-empty ASCII text. */
CFStringRef MyCFStringCreateCopyWithEncodeArgument(CFStringRef key, CFStringRef value, CFStringRef customPassPhrase,
                                                   PMPrintSession session);
/* The value of a stored form under key (a new string the caller releases): "" for a NULL or
 * empty stored form and on any failure (not ASCII hex, cipher, not UTF-8). */
CFStringRef MyCFStringCreateCopyWithDecodeArgument(CFStringRef key, CFStringRef stored, CFStringRef customPassPhrase,
                                                   PMPrintSession session);
/* The custom pass phrase (a new string the caller releases): the decoded "CustomAESKeyInfo" of
 * the model dictionary when "CustomAESEnable" is "True" in any case; else NULL. */
CFStringRef MyCopyCustomEncryptionKeyArgument(PMPrintSession session);
/* Stores a value in dictionary under key: as it is (a copy) when encode is false; else its
 * stored form, and when secondCopy is 1 a second stored form made with the custom pass phrase
 * under the key with "_2" appended. Nothing is stored for a NULL value or a failed encoding
 * that gives NULL. Returns 0. */
OSStatus MyTicketSetKeyValueArgument(CFMutableDictionaryRef dictionary, SInt32 secondCopy, CFStringRef key,
                                     CFTypeRef value, Boolean encode, PMPrintSession session);

#endif /* PDECORE_VALUECODEC_H */
