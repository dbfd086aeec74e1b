/*
 * CipherTest.cpp - the hex codec, the AES and DES forms against vectors made with the openssl
 * command line from the same keys, the key-row selection and the settings file reader.
 */
#include "CipherSupport.h"

#include <string.h>
#include <unistd.h>

#include <openssl/evp.h>

namespace {

/* ---- hex ------------------------------------------------------------------------------ */

struct HexCase {
    const char *hex;
    int digits;       /* digits handed to the decoder */
    int expectCount;  /* bytes the decoder reports */
    const char *bytes; /* expected bytes as upper-case hex ("" when none) */
};

TEST(HexCodec, DecodesPairsWithTheStoredFormsDigitRule)
{
    const HexCase cases[] = {
        {"616263", 6, 3, "616263"},
        {"00FF7A", 6, 3, "00FF7A"},
        {"", 0, 0, ""},
        {"616", 3, 0, ""},           /* odd count */
        {"6162", 2, 1, "61"},        /* only the digits asked for */
        {"6a", 2, 1, "8A"},          /* lower case is not a hex digit here: 6*16 + ('a'-'A'+10) */
        {"GG", 2, 1, "10"},          /* unchecked: each G counts 16, 16 * 16 + 16 = 0x110 */
    };
    for (const HexCase &c : cases) {
        SCOPED_TRACE(c.hex);
        UInt8 out[16];
        memset(out, 0xEE, sizeof(out));
        int count = QVCStringDecode(c.hex, out, c.digits, sizeof(out));
        EXPECT_EQ(c.expectCount, count);
        EXPECT_EQ(c.bytes, ToHex(out, (size_t)count));
        if (count > 0) {
            EXPECT_EQ(0, out[count]) << "terminator";
        }
    }
}

TEST(HexCodec, EncodesUpperCaseWithTerminator)
{
    const UInt8 bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    char out[9];
    memset(out, 'x', sizeof(out));
    EXPECT_EQ(8, QVCStringEncode(bytes, out, 4, sizeof(out)));
    EXPECT_STREQ("000FA5FF", out);
    EXPECT_EQ(0, QVCStringEncode(bytes, out, 4, 8)) << "no room for the terminator";
    EXPECT_EQ(0, QVCStringEncode(NULL, out, 4, sizeof(out)));
    EXPECT_EQ(0, QVCStringDecode(NULL, (UInt8 *)out, 2, sizeof(out)));
}

TEST(HexCodec, FullSizedBuffersHoldTheirTerminator)
{
    std::vector<UInt8> bytes(kCipherMaxCipherBytes, 0xAB);
    std::vector<char> hex(kCipherMaxHexDigits + 1, 'x');
    ASSERT_EQ(kCipherMaxHexDigits, QVCStringEncode(bytes.data(), hex.data(), (int)bytes.size(), hex.size()));
    EXPECT_EQ('\0', hex[kCipherMaxHexDigits]);

    std::vector<UInt8> back(kCipherMaxCipherBytes + 1, 0x11);
    ASSERT_EQ(kCipherMaxCipherBytes, QVCStringDecode(hex.data(), back.data(), kCipherMaxHexDigits, back.size()));
    EXPECT_EQ(0, back[kCipherMaxCipherBytes]);
    EXPECT_EQ(0, memcmp(bytes.data(), back.data(), bytes.size()));
    EXPECT_EQ(0, QVCStringDecode(hex.data(), back.data(), kCipherMaxHexDigits, kCipherMaxCipherBytes));
}

/* ---- AES ------------------------------------------------------------------------------ */

/*
 * Vectors made with the openssl command line. The key record of key ID 0 without pass phrase
 * is the default pass phrase "55117733992244660088":
 *   K=$(printf %s 5511773399 | openssl dgst -sha256 -r | cut -c1-64)
 *   IV=$(printf %s 2244660088 | openssl dgst -sha256 -r | cut -c1-32)
 *   openssl enc -aes-256-cbc -K $K -iv $IV -nopad -in <padded plain> | xxd -p -u -c 64
 * with the plain text padded to the next multiple of 16 by bytes holding the pad count - 1.
 * The custom pass phrase "secret" gives the record "secret" + 14 zero bytes:
 *   K2=$(printf 'secret\0\0\0\0' | openssl dgst -sha256 -r | cut -c1-64)
 *   IV2=$(head -c 10 /dev/zero | openssl dgst -sha256 -r | cut -c1-32)
 * The table rows' records were built from the shipped PDECipher.plist with python's plistlib
 * (record[AESKeyOrder[i]] = Key[i]) and enciphered the same way.
 */
struct AesCase {
    const char *name;
    std::string plain;
    const char *passPhrase;
    SInt32 keyID;
    UInt32 modelID;
    const char *cipher;
};

class AesKnownAnswer : public ::testing::TestWithParam<AesCase> {
  protected:
    StagedRoot root_;
};

TEST_P(AesKnownAnswer, EnciphersAndDeciphers)
{
    const AesCase &c = GetParam();
    UInt8 out[kCipherMaxCipherBytes];
    int length = QVAesEncryption((const UInt8 *)c.plain.data(), (int)c.plain.size(), out, sizeof(out), 0,
                                 c.passPhrase, c.keyID, c.modelID);
    ASSERT_GT(length, 0);
    EXPECT_EQ(c.cipher, ToHex(out, (size_t)length));

    UInt8 back[kCipherMaxCipherBytes + 1];
    int plain = QVAesDecryption(out, length, back, kCipherMaxCipherBytes, c.passPhrase, c.keyID, c.modelID);
    ASSERT_EQ((int)c.plain.size(), plain);
    EXPECT_EQ(c.plain, std::string((const char *)back, (size_t)plain));
    for (int i = plain; i < length; i++)
        EXPECT_EQ(0, back[i]) << "padding byte " << i << " is zeroed";
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, AesKnownAnswer,
    ::testing::Values(
        AesCase{"DefaultPassPhrase", "abc", NULL, 0, 0, "D0ACE92C506C7044C9842806AE9D71C9"},
        AesCase{"EmptyIsOneBlock", "", NULL, 0, 0, "A502BCFFA98C595E48A62CA91CDFF07E"},
        AesCase{"SixteenBytesGetAWholePadBlock", "0123456789ABCDEF", NULL, 0, 0,
                "BF43D9F0997BDEAFA39EDFB2969243FC32ACD52F67E590EB8528C6E7A5757660"},
        AesCase{"ShortPassPhraseIsZeroFilled", "pw1234", "secret", 0, 0, "26DA4A0DA836AF16A809B635E7A2194F"},
        AesCase{"ModelRow101_2", "abc", NULL, 101, 2, "269DD0438B83A4D00E5DE12461AD2F5B"},
        AesCase{"KeyIDWithoutModelIDTakesFallback", "abc", NULL, 101, 7, "968E51FEF388174DD66EA29D18A8581C"},
        AesCase{"UnknownKeyIDTakesFallback", "abc", NULL, 77, 0, "968E51FEF388174DD66EA29D18A8581C"},
        AesCase{"ModelIDZeroTakesFirstRow", "abc", NULL, 101, 0, "2096234B7B7FEDCD53BD55E8A64CE936"}),
    [](const ::testing::TestParamInfo<AesCase> &info) { return std::string(info.param.name); });

/* The layers under QVAesEncryption give its cipher: the key-record step (AesEncryption and
 * AesDecryption in place) and the AES-256-CBC step with the key and IV derived by hand. */
TEST(Aes, LowerLayersGiveTheSameCipher)
{
    StagedRoot root;
    const char *expected = "D0ACE92C506C7044C9842806AE9D71C9"; /* "abc", default pass phrase */
    UInt8 buffer[32] = {'a', 'b', 'c'};
    ASSERT_EQ(16, AesEncryption(buffer, 3, sizeof(buffer), 0, NULL, 0, 0));
    EXPECT_EQ(expected, ToHex(buffer, 16));
    EXPECT_EQ(3, AesDecryption(buffer, 16, NULL, 0, 0));
    EXPECT_EQ(0, memcmp(buffer, "abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));

    UInt8 key[kCipherDigestSize], iv[kCipherDigestSize];
    unsigned int size = 0;
    ASSERT_EQ(1, EVP_Digest("5511773399", 10, key, &size, EVP_sha256(), NULL));
    ASSERT_EQ(1, EVP_Digest("2244660088", 10, iv, &size, EVP_sha256(), NULL));
    UInt8 block[16] = {'a', 'b', 'c'};
    ASSERT_EQ(16, QV_VLT_AES_CBC_Encrypt(block, 3, sizeof(block), 0, key, iv));
    EXPECT_EQ(expected, ToHex(block, 16));
    EXPECT_EQ(3, QV_VLT_AES_CBC_Decrypt(block, 16, key, iv));
    EXPECT_EQ(0, memcmp(block, "abc", 3));
    EXPECT_EQ(0, QV_VLT_AES_CBC_Encrypt(block, 3, 15, 0, key, iv)) << "the padded length does not fit";
    EXPECT_EQ(0, QV_VLT_AES_CBC_Decrypt(block, 15, key, iv)) << "not a whole block";
    EXPECT_EQ(0, AesEncryption(NULL, 3, 16, 0, NULL, 0, 0));
}

TEST(Aes, LengthsFollowThePadding)
{
    StagedRoot root;
    UInt8 out[64];
    const UInt8 plain[32] = {0};
    const struct {
        int length;
        int expect;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.expect, QVAesEncryption(plain, c.length, out, sizeof(out), 0, NULL, 101, 2));
    }
    EXPECT_EQ(0, QVAesEncryption(plain, 32, out, 32, 0, NULL, 101, 2)) << "padded length exceeds the out size";
    EXPECT_EQ(0, QVAesEncryption(plain, 15, out, sizeof(out), 1, NULL, 101, 2)) << "no padding needs whole blocks";
    EXPECT_EQ(16, QVAesEncryption(plain, 16, out, sizeof(out), 1, NULL, 101, 2));
    EXPECT_EQ(0, QVAesEncryption(NULL, 3, out, sizeof(out), 0, NULL, 101, 2));
}

TEST(Aes, DecryptionRefusesBadLengthsAndReportsAPadThatDoesNotFit)
{
    StagedRoot root;
    UInt8 cipher[32], out[32];
    memset(cipher, 0x5A, sizeof(cipher));
    EXPECT_EQ(0, QVAesDecryption(cipher, 15, out, sizeof(out), NULL, 101, 2)) << "not a whole block";
    EXPECT_EQ(0, QVAesDecryption(cipher, 32, out, 16, NULL, 101, 2)) << "longer than the out size";
    EXPECT_EQ(0, QVAesDecryption(cipher, 0, out, sizeof(out), NULL, 101, 2));

    /* A block whose last plain byte is 0xFF: the plain length is 16 - 255 - 1. */
    UInt8 plain[16];
    memset(plain, 0xFF, sizeof(plain));
    ASSERT_EQ(16, QVAesEncryption(plain, 16, cipher, sizeof(cipher), 1, NULL, 101, 2));
    EXPECT_EQ(16 - 255 - 1, QVAesDecryption(cipher, 16, out, sizeof(out), NULL, 101, 2));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(0, out[i]) << "the whole text is zeroed";
}

/* ---- DES ------------------------------------------------------------------------------ */

TEST(Des, StandardBlockVector)
{
    /* The classic DES example: key 133457799BBCDFF1, plain 0123456789ABCDEF; also
     *   echo 0123456789ABCDEF | xxd -r -p |
     *     openssl enc -des-ecb -provider legacy -provider default -K 133457799BBCDFF1 -nopad */
    std::vector<UInt8> key = FromHex("133457799BBCDFF1");
    std::vector<UInt8> block = FromHex("0123456789ABCDEF");
    MakeKey(key.data(), false);
    DesMain(block.data());
    EXPECT_EQ("85E813540F0AB405", ToHex(block.data(), block.size()));
    MakeKey(key.data(), true);
    DesMain(block.data());
    EXPECT_EQ("0123456789ABCDEF", ToHex(block.data(), block.size()));
}

TEST(Des, KeyDecodeSpreadsNibblesByTheOrder)
{
    const UInt8 stored[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    UInt8 identity[16], reversed[16], nibbles[16];
    for (int i = 0; i < 16; i++) {
        identity[i] = (UInt8)i;
        reversed[i] = (UInt8)(15 - i);
    }
    KeyDecode(stored, identity, nibbles);
    EXPECT_EQ(1, nibbles[0]);
    EXPECT_EQ(2, nibbles[1]);
    EXPECT_EQ(0, nibbles[15]);
    KeyDecode(stored, reversed, nibbles);
    EXPECT_EQ(1, nibbles[15]);
    EXPECT_EQ(2, nibbles[14]);
    EXPECT_EQ(0, nibbles[0]);
}

TEST(Des, FormOfTheModelRow)
{
    /* The row {101, 2} of the shipped file spread by DESNibbleOrder gives the DES key
     * E9F2022A9D3EAF33 (python's plistlib); then
     *   (printf abc; printf '+%.0s' $(seq 61); printf '\x08%.0s' $(seq 8)) |
     *     openssl enc -des-ecb -provider legacy -provider default -K E9F2022A9D3EAF33 -nopad */
    StagedRoot root;
    UInt8 out[kCipherDesFormSize];
    ASSERT_EQ(kCipherDesFormSize, QVDesEncryption((const UInt8 *)"abc", 3, out, sizeof(out), 1, 101, 2));
    EXPECT_EQ("7935385236B78969E8306E88C45A99CFE8306E88C45A99CFE8306E88C45A99CFE8306E88C45A99CF"
              "E8306E88C45A99CFE8306E88C45A99CFE8306E88C45A99CF5606120003136AE6",
              ToHex(out, sizeof(out)));

    UInt8 back[kCipherDesFormSize + 1];
    EXPECT_EQ(3, QVDesDecryption(out, sizeof(out), back, sizeof(back), 1, 101, 2));
    EXPECT_STREQ("abc", (const char *)back);
}

TEST(Des, ValueLimitsAndTheFiller)
{
    StagedRoot root;
    UInt8 out[kCipherDesFormSize], back[kCipherDesFormSize + 1];
    std::string sixtyFour(64, 'x');
    EXPECT_EQ(kCipherDesFormSize,
              QVDesEncryption((const UInt8 *)sixtyFour.data(), 64, out, sizeof(out), 1, 101, 2));
    EXPECT_EQ(64, QVDesDecryption(out, sizeof(out), back, sizeof(back), 1, 101, 2));
    EXPECT_EQ(sixtyFour, std::string((const char *)back));

    std::string tooLong(65, 'x');
    EXPECT_EQ(0, QVDesEncryption((const UInt8 *)tooLong.data(), 65, out, sizeof(out), 1, 101, 2))
        << "a value that does not fit the form is refused, not cut";
    EXPECT_EQ(0, QVDesEncryption((const UInt8 *)"abc", 3, out, 71, 1, 101, 2));

    ASSERT_EQ(kCipherDesFormSize, QVDesEncryption((const UInt8 *)"ab+cd", 5, out, sizeof(out), 1, 101, 2));
    EXPECT_EQ(2, QVDesDecryption(out, sizeof(out), back, sizeof(back), 1, 101, 2));
    EXPECT_STREQ("ab", (const char *)back);

    back[0] = 'q';
    EXPECT_EQ(0, QVDesDecryption(out, 0, back, sizeof(back), 1, 101, 2));
    EXPECT_EQ(0, back[0]) << "an empty text writes an empty value";
    EXPECT_EQ(0, QVDesDecryption(out, 73, back, sizeof(back), 1, 101, 2));
}

/* ---- row selection -------------------------------------------------------------------- */

TEST(KeyRows, SelectionByKeyIDAndModelID)
{
    const AesKeyRow table[] = {
        {1, 0, {0}}, {1, 1, {0}}, {101, 0, {0}}, {101, 1, {0}}, {101, 2, {0}}, {255, 0, {0}}, {-1, 0xFFFFFFFFu, {0}},
    };
    const UInt32 count = sizeof(table) / sizeof(table[0]);
    const struct {
        SInt32 keyID;
        UInt32 modelID;
        SInt32 row;
    } cases[] = {
        {101, 2, 4}, {101, 0, 2}, {101, 1, 3}, {101, 9, 6}, {1, 1, 1}, {1, 2, 6},
        {255, 0, 5}, {255, 1, 6}, {7, 0, 6},   {-1, 0, 6},  {-1, 0xFFFFFFFFu, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyID << "/" << c.modelID);
        EXPECT_EQ(c.row, AesSelectKeyRow(table, count, c.keyID, c.modelID));
    }
    EXPECT_EQ(-1, AesSelectKeyRow(table, 0, 1, 0));

    const DesKeyRow des[] = {{1, 0, {0}}, {2, 1, {0}}, {2, 2, {0}}, {101, 1, {0}}, {101, 2, {0}}, {-1, 0xFFFFFFFFu, {0}}};
    EXPECT_EQ(4, DesSelectKeyRow(des, 6, 101, 2));
    EXPECT_EQ(1, DesSelectKeyRow(des, 6, 2, 0));
    EXPECT_EQ(5, DesSelectKeyRow(des, 6, 1, 1));
}

/* ---- the settings file ---------------------------------------------------------------- */

TEST(CipherSettings, ShippedFileHasTheTables)
{
    StagedRoot root;
    const PDECipherSettings *settings = PDECipherGetSettings();
    ASSERT_NE(nullptr, settings);
    EXPECT_STREQ("55117733992244660088", settings->defaultPassPhrase);
    EXPECT_EQ(21u, settings->aesRowCount);
    EXPECT_EQ(11u, settings->desRowCount);
    EXPECT_EQ(kCipherFallbackKeyID, settings->aesKeyTb[20].keyID);
    EXPECT_EQ(0xFFFFFFFFu, settings->aesKeyTb[20].modelID);
    EXPECT_EQ(kCipherFallbackKeyID, settings->desKeyTb[10].keyID);
    EXPECT_EQ(101, settings->aesKeyTb[18].keyID);
    EXPECT_EQ(2u, settings->aesKeyTb[18].modelID);
}

TEST(CipherSettings, MissingFileMakesEveryCipherFail)
{
    char scratch[] = "/tmp/pde-cipher-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(scratch));
    {
        StagedRoot root(scratch);
        EXPECT_EQ(nullptr, PDECipherGetSettings());
        UInt8 out[80];
        EXPECT_EQ(0, QVAesEncryption((const UInt8 *)"abc", 3, out, sizeof(out), 0, NULL, 0, 0));
        EXPECT_EQ(0, QVAesEncryption((const UInt8 *)"abc", 3, out, sizeof(out), 0, "secret", 0, 0));
        EXPECT_EQ(0, QVDesEncryption((const UInt8 *)"abc", 3, out, sizeof(out), 1, 101, 2));
    }
    rmdir(scratch);
}

/* Builds a settings dictionary from the shipped file with one entry replaced or removed. */
static CFMutableDictionaryRef CopyShippedSettings()
{
    StagedRoot root;
    CFStringRef path = PDECipherCopySettingsPathString();
    std::string file = ToString(path);
    CFRelease(path);
    FILE *f = fopen(file.c_str(), "rb");
    if (f == NULL)
        return NULL;
    std::string xml;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        xml.append(buffer, n);
    fclose(f);
    CFDataRef data = CFDataCreate(NULL, (const UInt8 *)xml.data(), (CFIndex)xml.size());
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(NULL, data, kCFPropertyListMutableContainers, NULL);
    CFRelease(data);
    return (CFMutableDictionaryRef)plist;
}

TEST(CipherSettings, MalformedSettingsAreRefused)
{
    CFMutableDictionaryRef good = CopyShippedSettings();
    ASSERT_NE(nullptr, good);
    PDECipherSettings *parsed = PDECipherCreateSettingsWithDictionary(good);
    EXPECT_NE(nullptr, parsed);
    PDECipherDeleteSettings(parsed);

    auto numbers = [](std::vector<int> values) {
        CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        for (int v : values) {
            CFNumberRef number = CFNumberCreate(NULL, kCFNumberIntType, &v);
            CFArrayAppendValue(array, number);
            CFRelease(number);
        }
        return (CFTypeRef)array;
    };
    std::vector<int> repeated(20, 0);
    std::vector<int> shortOrder(19);
    for (int i = 0; i < 19; i++)
        shortOrder[i] = i;

    const struct {
        const char *name;
        const char *key;
        CFTypeRef value; /* NULL: remove the key */
    } cases[] = {
        {"no pass phrase", "DefaultPassPhrase", NULL},
        {"short pass phrase", "DefaultPassPhrase", CFSTR("5511773399")},
        {"order with a repeat", "AESKeyOrder", numbers(repeated)},
        {"order too short", "AESKeyOrder", numbers(shortOrder)},
        {"nibble order missing", "DESNibbleOrder", NULL},
        {"no AES table", "AESKeys", NULL},
        {"AES table not an array", "AESKeys", CFSTR("none")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(NULL, 0, good);
        CFStringRef key = CFStringCreateWithCString(NULL, c.key, kCFStringEncodingUTF8);
        if (c.value != NULL)
            CFDictionarySetValue(copy, key, c.value);
        else
            CFDictionaryRemoveValue(copy, key);
        CFRelease(key);
        PDECipherSettings *settings = PDECipherCreateSettingsWithDictionary(copy);
        EXPECT_EQ(nullptr, settings);
        PDECipherDeleteSettings(settings);
        CFRelease(copy);
    }
    for (const auto &c : cases) {
        if (c.value != NULL)
            CFRelease(c.value);
    }

    /* A table whose last row is not the fallback row. */
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(NULL, 0, good);
    CFMutableArrayRef rows =
        CFArrayCreateMutableCopy(NULL, 0, (CFArrayRef)CFDictionaryGetValue(good, CFSTR("AESKeys")));
    CFArrayRemoveValueAtIndex(rows, CFArrayGetCount(rows) - 1);
    CFDictionarySetValue(copy, CFSTR("AESKeys"), rows);
    EXPECT_EQ(nullptr, PDECipherCreateSettingsWithDictionary(copy));
    CFRelease(rows);
    CFRelease(copy);
    CFRelease(good);
}

} /* namespace */
