/*
 * ValueCodecTest.cpp - the stored form of settings: plain hex for keys that are not targets,
 * enciphered hex for the encryption targets (AES and DES models), the custom pass phrase and
 * the "_2" copy, and the failures that give "".
 */
#include "CipherSupport.h"

#include "PDECustomTicket.h"

#include <unistd.h>

namespace {

/* The keys of secrets that the panes and dialogs store through the codec. */
const std::vector<const char *> kTargetKeys = {
    "SecureKey", "UserKey", "SectionKey", "UserName", "SectionName", "NameServerPassword",
    "NameServerProjectPassword", "CustomAESKeyInfo",
};

// Takes the value through the encoder and gives the stored form as UTF-8. A NULL result comes back
// as "<NULL>", so a test can tell it from the "" of a failed encode. The value must be valid
// UTF-8: otherwise MakeString gives NULL, and CFRelease stops the process on NULL.
std::string Encode(const char *key, const std::string &value, PMPrintSession session, CFStringRef custom = NULL)
{
    CFStringRef k = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    CFStringRef v = MakeString(value);
    std::string stored = Take(MyCFStringCreateCopyWithEncodeArgument(k, v, custom, session));
    CFRelease(v);
    CFRelease(k);
    return stored;
}

// The reverse of Encode under the same rules: the stored text must be valid UTF-8, though it need
// not be hex, and Take releases the string that the decoder created.
std::string Decode(const char *key, const std::string &stored, PMPrintSession session, CFStringRef custom = NULL)
{
    CFStringRef k = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    CFStringRef s = MakeString(stored);
    std::string value = Take(MyCFStringCreateCopyWithDecodeArgument(k, s, custom, session));
    CFRelease(s);
    CFRelease(k);
    return value;
}

class ValueCodec : public ::testing::Test {
  protected:
    // Set up before each test body, so the cipher rows come from the staged settings file. Without
    // it the target cases would encode to "".
    StagedRoot root_;
};

TEST_F(ValueCodec, KeysThatAreNotTargetsArePlainHex)
{
    // The session does have a target, so the rows below show that the key name decides the form,
    // not the lack of a cipher in the context.
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    const struct {
        const char *key;
        std::string value;
        const char *stored;
    } cases[] = {
        {"JobName", "abc", "616263"},
        {"JobName", "", ""},
        {"JobName", "\xC3\xA9", "C3A9"},               /* U+00E9 */
        {"JobName", "e\xCC\x81", "C3A9"},              /* e + combining acute: normalised to C */
        {"JobName", "\xE6\x97\xA5", "E697A5"},         /* U+65E5 */
        {"userkey", "abc", "616263"},                  /* targets match case-sensitively */
        {"UserKey_2", "abc", "616263"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.stored, Encode(c.key, c.value, aes.session()));
        // The stored bytes C3A9 keep no trace of the decomposed spelling, so decoding gives the
        // composed character. This is the one row whose round trip does not return its input.
        std::string expected = c.value == "e\xCC\x81" ? "\xC3\xA9" : c.value;
        EXPECT_EQ(expected, Decode(c.key, c.stored, aes.session()));
    }
    // Called directly because Encode cannot pass a NULL value. A NULL value gives NULL, not "".
    EXPECT_EQ(nullptr, MyCFStringCreateCopyWithEncodeArgument(CFSTR("JobName"), NULL, NULL, aes.session()));
    EXPECT_EQ("616263", Encode("UserKey", "abc", NULL)) << "without a session nothing is a target";
}

TEST_F(ValueCodec, AesTargetMatchesTheKnownAnswer)
{
    /* Same vector as the cipher test's ModelRow101_2: "abc" with the row {101, 2}. */
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    // The fixed text pins the stored format itself, which a round trip alone would not: 3 bytes
    // pad to one block of 16, written as 32 hex digits.
    EXPECT_EQ("269DD0438B83A4D00E5DE12461AD2F5B", Encode("UserKey", "abc", aes.session()));
    EXPECT_EQ("abc", Decode("UserKey", "269DD0438B83A4D00E5DE12461AD2F5B", aes.session()));
}

// One cipher setup for the parameterised test. The name becomes the suffix of the test name, so it
// must be unique and hold just characters that googletest allows there.
struct ModelCase {
    const char *name;
    SInt32 type;
    SInt32 keyID;
    SInt32 modelID;
};

class EveryTarget : public ::testing::TestWithParam<ModelCase> {
  protected:
    StagedRoot root_;
};

TEST_P(EveryTarget, RoundTripsAndIsNeverClear)
{
    const ModelCase &m = GetParam();
    CodecSession session(m.type, m.keyID, m.modelID, kTargetKeys);
    // The lengths 15 and 16 lie on either side of an AES block boundary, and 64 is the longest
    // value the DES form holds. No value is empty or contains '+', because DES stores "" for the
    // first and cuts at the second, which would fail the checks below.
    const std::vector<std::string> values = {
        "a", "pass word", std::string(15, 'x'), std::string(16, 'y'), "\xE6\x97\xA5\xE6\x9C\xAC", "12345678",
        std::string(64, 'z'),
    };
    for (const char *key : kTargetKeys) {
        for (const std::string &value : values) {
            SCOPED_TRACE(testing::Message() << key << " = " << value);
            std::string stored = Encode(key, value, session.session());
            ASSERT_FALSE(stored.empty());
            EXPECT_NE(ToHex((const UInt8 *)value.data(), value.size()), stored) << "enciphered, not plain hex";
            EXPECT_EQ(std::string::npos, stored.find_first_not_of("0123456789ABCDEF"));
            // The DES form has a fixed size of 72 bytes, so its text is 144 digits whatever the
            // length of the value.
            if (m.type == kEncryptionTypeDES) {
                EXPECT_EQ(144u, stored.size());
            }
            EXPECT_EQ(value, Decode(key, stored, session.session()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryTarget,
                         ::testing::Values(ModelCase{"AES", kEncryptionTypeAES, 101, 2},
                                           ModelCase{"DES", kEncryptionTypeDES, 101, 2}),
                         [](const ::testing::TestParamInfo<ModelCase> &info) { return std::string(info.param.name); });

TEST_F(ValueCodec, AesLengths)
{
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    // The padding adds at least one byte, so the digits are 2 * 16 * (bytes / 16 + 1) with whole
    // division: 15 gives 32, 16 gives 64, and 1023 gives 2 * 16 * 64 = 2048.
    const struct {
        size_t bytes;
        size_t digits;
    } cases[] = {{0, 32}, {1, 32}, {15, 32}, {16, 64}, {17, 64}, {1023, 2048}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string value(c.bytes, 'k');
        std::string stored = Encode("UserKey", value, aes.session());
        EXPECT_EQ(c.digits, stored.size());
        EXPECT_EQ(value, Decode("UserKey", stored, aes.session()));
    }
    EXPECT_EQ("", Encode("UserKey", std::string(1024, 'k'), aes.session())) << "1024 UTF-8 bytes do not fit";
    // The limit of 1023 bytes holds for plain hex too, so it does not come from the cipher's
    // padding. The longest plain form is 2 * 1023 = 2046 digits.
    EXPECT_EQ("", Encode("JobName", std::string(1024, 'k'), aes.session()));
    EXPECT_EQ(2046u, Encode("JobName", std::string(1023, 'k'), aes.session()).size());
    /* 341 three-byte characters are 1023 bytes; one more does not fit. */
    std::string wide;
    // Shows that the limit counts UTF-8 bytes, not characters: 342 of these characters would be
    // 1026 bytes.
    for (int i = 0; i < 341; i++)
        wide += "\xE6\x97\xA5";
    EXPECT_EQ(2048u, Encode("UserKey", wide, aes.session()).size());
    EXPECT_EQ("", Encode("UserKey", wide + "\xE6\x97\xA5", aes.session()));
}

TEST_F(ValueCodec, DesForm)
{
    CodecSession des(kEncryptionTypeDES, 101, 2, {"SectionKey"});
    // Differs from AES, where an empty value still becomes one enciphered block of 32 digits.
    EXPECT_EQ("", Encode("SectionKey", "", des.session())) << "an empty DES value is stored as \"\"";
    // A '+' also starts the filler behind a short value, so the decoder cannot tell one in the
    // value from the filler. Encoding still succeeds, and the loss shows up just on decoding.
    std::string stored = Encode("SectionKey", "ab+cd", des.session());
    EXPECT_EQ(144u, stored.size());
    EXPECT_EQ("ab", Decode("SectionKey", stored, des.session())) << "cut at the first '+'";
    EXPECT_EQ("", Encode("SectionKey", std::string(65, 'd'), des.session())) << "longer than the DES form";
}

TEST_F(ValueCodec, StoredFormsThatDoNotDecode)
{
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    std::string stored = Encode("UserKey", "abc", aes.session());
    // The hex decoder reads a lower-case letter as 32 more than its digit value ('a' counts 42,
    // not 10), so this text yields other cipher bytes than the upper-case form.
    std::string lower = stored;
    for (char &c : lower)
        c = (char)tolower((unsigned char)c);
    const struct {
        const char *name;
        const char *key;
        std::string stored;
        std::string value;
    } cases[] = {
        {"empty", "UserKey", "", ""},
        {"odd count", "JobName", "61626", ""},
        {"odd count, target", "UserKey", stored.substr(1), ""},
        {"lower case", "UserKey", lower, ""},
        {"plain lower case", "JobName", "6a", ""},        /* 0x8A alone is not UTF-8 */
        {"not UTF-8", "JobName", "FF", ""},
        {"cut at a zero byte", "JobName", "610062", "a"},
        {"not ASCII", "JobName", "61\xC3\xA9", ""},
        {"longer than 2048 digits", "JobName", std::string(2050, '6'), ""},
        {"not a whole block", "UserKey", "616263", ""},
        {"plain under a target", "UserKey", "61626364616263646162636461626364", ""},
    };
    // The rows fail at different stages. "616263" is 3 bytes and breaks the block rule, while the
    // 32 digits of the last row are exactly one block, so they pass the length checks and fail on
    // what deciphering yields. In "610062" the middle byte is zero, which ends the value after
    // "a".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, Decode(c.key, c.stored, aes.session()));
    }
    // A NULL stored form decodes to "", unlike encoding, where a NULL value gives NULL. Take would
    // return "<NULL>" if the decoder did the same.
    EXPECT_EQ("", Take(MyCFStringCreateCopyWithDecodeArgument(CFSTR("UserKey"), NULL, NULL, aes.session())));
}

TEST_F(ValueCodec, WithoutCipherSettingsTargetsAreNeverStoredInClear)
{
    char scratch[] = "/tmp/pde-codec-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(scratch));
    {
        // Overrides the fixture's root with a directory that has no settings file. The inner block
        // matters: it puts the fixture's root back before the directory is removed.
        StagedRoot empty(scratch);
        CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
        // A target that cannot be enciphered gives "" instead of falling back to hex, while a key
        // that is not a target needs no settings and still encodes.
        EXPECT_EQ("", Encode("UserKey", "abc", aes.session()));
        EXPECT_EQ("616263", Encode("JobName", "abc", aes.session()));
    }
    rmdir(scratch);
}

TEST_F(ValueCodec, CustomPassPhrase)
{
    /* Same vector as the cipher test's ShortPassPhraseIsZeroFilled. */
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    // The vector was made with key ID 0, yet it matches in a session with the row {101, 2}: a pass
    // phrase takes the place of the key row.
    EXPECT_EQ("2619F0EC0BA626B56F24001489805B26", Encode("UserKey", "pw1234", aes.session(), CFSTR("secret")));
    EXPECT_EQ("pw1234", Decode("UserKey", "2619F0EC0BA626B56F24001489805B26", aes.session(), CFSTR("secret")));
    // Without the pass phrase the row's key is used. What comes out is not fixed here, just that
    // it is not the value.
    EXPECT_NE("pw1234", Decode("UserKey", "2619F0EC0BA626B56F24001489805B26", aes.session()));
    EXPECT_EQ(Encode("UserKey", "pw1234", aes.session()), Encode("UserKey", "pw1234", aes.session(), CFSTR("")))
        << "an empty pass phrase is no pass phrase";
    EXPECT_EQ(Encode("UserKey", "pw1234", aes.session()),
              Encode("UserKey", "pw1234", aes.session(), CFSTR("s\xC3\xA9")))
        << "a pass phrase that is not ASCII is no pass phrase";
    EXPECT_EQ("707731323334", Encode("JobName", "pw1234", aes.session(), CFSTR("secret")))
        << "the pass phrase plays no part for keys that are not targets";

    CodecSession des(kEncryptionTypeDES, 101, 2, {"UserKey"});
    EXPECT_EQ(Encode("UserKey", "pw1234", des.session()), Encode("UserKey", "pw1234", des.session(), CFSTR("secret")))
        << "DES ignores the pass phrase";
}

/* Stores the custom pass phrase settings in the session's model dictionary. */
void SetCustomKey(PMPrintSession session, const char *enable, const char *phrase)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    ASSERT_NE(nullptr, model);
    CFStringRef e = CFStringCreateWithCString(NULL, enable, kCFStringEncodingUTF8);
    CFDictionarySetValue(model, CFSTR(kCustomAESEnableKey), e);
    CFRelease(e);
    CFStringRef p = CFStringCreateWithCString(NULL, phrase, kCFStringEncodingUTF8);
    // The phrase is encoded without a custom pass phrase, since a reader must be able to recover
    // it before it knows one. Whether it is enciphered or plain hex depends on the session's
    // targets.
    CFStringRef stored = MyCFStringCreateCopyWithEncodeArgument(CFSTR(kCustomAESKeyInfoKey), p, NULL, session);
    CFDictionarySetValue(model, CFSTR(kCustomAESKeyInfoKey), stored);
    CFRelease(stored);
    CFRelease(p);
}

TEST_F(ValueCodec, CustomEncryptionKeyFromTheModelDictionary)
{
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey", "CustomAESKeyInfo"});
    // Nothing has been stored in the model dictionary yet, so there is no custom key.
    EXPECT_EQ(nullptr, MyCopyCustomEncryptionKeyArgument(aes.session()));
    const struct {
        const char *enable;
        const char *expect;
    } cases[] = {{"True", "secret"}, {"true", "secret"}, {"TRUE", "secret"}, {"False", "<NULL>"}, {"1", "<NULL>"}};
    // Each pass overwrites both entries and always stores the phrase, so a "<NULL>" result comes
    // from the enable text alone. It must be "true" in any letter case; "1" does not count.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.enable);
        SetCustomKey(aes.session(), c.enable, "secret");
        EXPECT_EQ(c.expect, Take(MyCopyCustomEncryptionKeyArgument(aes.session())));
    }
    // 736563726574 is "secret" in plain hex. The dictionary owns the string it returns, so
    // ToString is used here; Take would release it wrongly.
    EXPECT_NE("736563726574", ToString((CFStringRef)CFDictionaryGetValue(PDECoreGetModelDictionary(aes.session()),
                                                                         CFSTR(kCustomAESKeyInfoKey))))
        << "the custom key is itself stored enciphered when it is a target";
}

TEST_F(ValueCodec, TicketSetKeyValueWritesTheSecondCopy)
{
    CodecSession aes(kEncryptionTypeAES, 101, 2, {"UserKey"});
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // Reads an entry without taking ownership, and gives "<NULL>" for a key that was not written,
    // which the checks for a missing second copy rely on.
    auto stored = [&](const char *key) {
        CFStringRef k = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
        std::string value = ToString((CFStringRef)CFDictionaryGetValue(dictionary, k));
        CFRelease(k);
        return value;
    };

    /* Custom key off: the second copy equals the first. */
    SetCustomKey(aes.session(), "False", "secret");
    EXPECT_EQ(0, MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("UserKey"), CFSTR("pw1234"), true, aes.session()));
    EXPECT_EQ(Encode("UserKey", "pw1234", aes.session()), stored("UserKey"));
    EXPECT_EQ(stored("UserKey"), stored("UserKey_2"));

    /* Custom key on: the second copy is enciphered with it. */
    SetCustomKey(aes.session(), "true", "secret");
    MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("UserKey"), CFSTR("pw1234"), true, aes.session());
    // The first copy stays enciphered with the key row even when the custom key is on, so it can
    // be read without the pass phrase.
    EXPECT_EQ(Encode("UserKey", "pw1234", aes.session()), stored("UserKey"));
    EXPECT_EQ("2619F0EC0BA626B56F24001489805B26", stored("UserKey_2"));

    /* A key that is not a target: both copies plain hex. */
    MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("UserName"), CFSTR("ann"), true, aes.session());
    EXPECT_EQ("616E6E", stored("UserName"));
    EXPECT_EQ("616E6E", stored("UserName_2"));

    /* Save modes other than 1 write no second copy; encode off stores the value as it is. */
    MyTicketSetKeyValueArgument(dictionary, 2, CFSTR("SectionKey"), CFSTR("77"), true, aes.session());
    // SectionKey is not a target of this session, so "77" is stored as the hex of its two
    // characters.
    EXPECT_EQ("3737", stored("SectionKey"));
    EXPECT_EQ("<NULL>", stored("SectionKey_2"));
    MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("UserType"), CFSTR("Private"), false, aes.session());
    EXPECT_EQ("Private", stored("UserType"));
    EXPECT_EQ("<NULL>", stored("UserType_2"));
    // A NULL value writes nothing and still returns 0, as does the NULL dictionary below, so a
    // result of 0 does not prove that an entry was stored.
    EXPECT_EQ(0, MyTicketSetKeyValueArgument(dictionary, 1, CFSTR("Nothing"), NULL, true, aes.session()));
    EXPECT_EQ("<NULL>", stored("Nothing"));
    EXPECT_EQ(0, MyTicketSetKeyValueArgument(NULL, 1, CFSTR("UserKey"), CFSTR("x"), true, aes.session()));
    CFRelease(dictionary);
}

} /* namespace */
