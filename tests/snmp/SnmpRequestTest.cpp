/*
 * SnmpRequestTest.cpp - single GET requests against the real test agent: values of each type
 * into the caller's buffer, the error answers, identifiers that do not parse, the argument
 * parser's answers and rebuilding a request after an error.
 */
#include "PDECoreSNMP.h"

#include "SnmpAgent.h"
#include "SnmpTestEnv.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Longer than the 255 characters that fit into the 256-byte buffer beside the terminating zero.
const std::string kLongText(300, 'x');

/* One agent for the whole suite: its values are fixed at start. */
class SnmpRequestTest : public ::testing::Test {
protected:
    // Runs once before the first test. Overrides must be in place before the start, while pass
    // values can still be changed later, as PassValuesChangeWhileTheAgentRuns does.
    static void SetUpTestSuite()
    {
        agent_ = new SnmpAgent();
        agent_->Override(".1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", "Orvane Veltra X7700");
        agent_->Override(".1.3.6.1.4.1.99999.1.1.0", "integer", "-7");
        agent_->Override(".1.3.6.1.4.1.99999.1.2.0", "octet_str", kLongText);
        agent_->Override(".1.3.6.1.4.1.99999.1.3.0", "object_id", ".1.3.6.1.4.1.99999.5.4294967295");
        agent_->Override(".1.3.6.1.4.1.99999.1.4.0", "octet_str", "");
        agent_->SetPassValue(".1.3.6.1.4.1.99999.2.1.0", "integer", "17");
        ASSERT_TRUE(agent_->Start()) << agent_->LastError();
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }
    // Puts the default time-outs back before each test, since the file outlives the suites that
    // change it. The community setting is not covered, so tests that alter it restore it
    // themselves.
    void SetUp() override { WriteTestCustomize(TestCustomize()); }

    static SnmpAgent *agent_;
};

SnmpAgent *SnmpRequestTest::agent_ = nullptr;

// One request and its outcome. The bytes are compared only when the status is noErr, so failing
// rows leave them empty.
struct ValueCase {
    const char *name;
    const char *oid;
    SInt32 type;
    OSStatus status;
    std::vector<UInt8> expected; /* the buffer's first bytes */
};

// In the byte order of the machine, as the value is stored in the buffer: -7 is F9 FF FF FF on a
// little-endian one.
std::vector<UInt8> Int32Bytes(SInt32 value)
{
    std::vector<UInt8> bytes(4);
    memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Includes the terminating zero, so a comparison also proves that the text was ended.
std::vector<UInt8> TextBytes(const std::string &text)
{
    std::vector<UInt8> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Each sub-identifier takes four bytes in machine order. Nine of them give 36 bytes, and the four
// zeros after them make a comparison of 40 bytes that fails if a tenth was written.
std::vector<UInt8> ObjectIDBytes(std::vector<UInt32> ids)
{
    std::vector<UInt8> bytes(ids.size() * 4);
    memcpy(bytes.data(), ids.data(), bytes.size());
    bytes.insert(bytes.end(), 4, 0); /* the rest stays as the caller filled it */
    return bytes;
}

// All rows share one dialog, so each request after the first runs on the cached address, and a row
// that fails must not disturb the ones after it.
TEST_F(SnmpRequestTest, ValuesLandInTheCallersBuffer)
{
    // The rows separate three kinds of failure: an identifier the agent does not have, a value
    // whose type is not the one asked for, and an identifier that cannot be parsed. A leading dot
    // is optional. The largest sub-identifier, 4294967295, needs all 32 bits and must not come
    // back as a signed value.
    const ValueCase cases[] = {
        {"integer", "1.3.6.1.4.1.99999.1.1.0", kPDECoreMibTypeInteger, noErr, Int32Bytes(-7)},
        {"octet string", kPDECoreMibDeviceDescription, kPDECoreMibTypeOctetString, noErr,
         TextBytes("Orvane Veltra X7700")},
        {"empty octet string", "1.3.6.1.4.1.99999.1.4.0", kPDECoreMibTypeOctetString, noErr, TextBytes("")},
        {"octet string cut at 255", "1.3.6.1.4.1.99999.1.2.0", kPDECoreMibTypeOctetString, noErr,
         TextBytes(std::string(255, 'x'))},
        {"object identifier", kPDECoreMibSystemObjectID, kPDECoreMibTypeObjectID, noErr,
         ObjectIDBytes({1, 3, 6, 1, 4, 1, 99999, 1, 7700})},
        {"largest sub-identifier", ".1.3.6.1.4.1.99999.1.3.0", kPDECoreMibTypeObjectID, noErr,
         ObjectIDBytes({1, 3, 6, 1, 4, 1, 99999, 5, 4294967295u})},
        {"pass-through integer", "1.3.6.1.4.1.99999.2.1.0", kPDECoreMibTypeInteger, noErr, Int32Bytes(17)},
        {"unknown identifier", "1.3.6.1.2.1.99.99", kPDECoreMibTypeInteger, kPDECoreSNMPNoSuchName, {}},
        {"pass subtree without value", "1.3.6.1.4.1.99999.2.9.0", kPDECoreMibTypeInteger, kPDECoreSNMPNoSuchName, {}},
        {"octet string asked as integer", kPDECoreMibDeviceDescription, kPDECoreMibTypeInteger, paramErr, {}},
        {"integer asked as object identifier", "1.3.6.1.4.1.99999.1.1.0", kPDECoreMibTypeObjectID, paramErr, {}},
        {"unparsable", "1.3.6.x.1", kPDECoreMibTypeInteger, kPDECoreSNMPBadOID, {}},
        {"symbolic name without MIBs", "sysDescr.0", kPDECoreMibTypeOctetString, kPDECoreSNMPBadOID, {}},
        {"reads as an option", "-Cf", kPDECoreMibTypeOctetString, kPDECoreSNMPBadOID, {}},
    };
    TestDialog dialog(agent_->DeviceURI());
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        UInt8 buffer[kPDECoreMibBufferSize];
        // The zeros matter: the object identifier rows expect the four bytes after the value to be
        // as they were filled here.
        memset(buffer, 0, sizeof buffer);
        EXPECT_EQ(PDECoreGetMibValue(dialog.context(), c.type, c.oid, buffer), c.status);
        if (c.status == noErr) {
            EXPECT_EQ(std::vector<UInt8>(buffer, buffer + c.expected.size()), c.expected);
        }
        /* None of these answers forgets the printer. */
        EXPECT_EQ(dialog.CachedAddress(), agent_->Address());
    }
}

// The buffer is 8 bytes longer than promised and filled with a pattern. Of the 300 characters, 255
// land at 0 to 254, the terminating zero at 255, and the pattern must survive from 256 on.
TEST_F(SnmpRequestTest, LongStringEndsInsideTheBuffer)
{
    TestDialog dialog(agent_->DeviceURI());
    UInt8 buffer[kPDECoreMibBufferSize + 8];
    memset(buffer, 0x5A, sizeof buffer);
    ASSERT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, "1.3.6.1.4.1.99999.1.2.0", buffer),
              noErr);
    EXPECT_EQ(buffer[254], 'x');
    EXPECT_EQ(buffer[255], 0);
    EXPECT_EQ(buffer[256], 0x5A) << "wrote past the 256-byte buffer";
}

// Parsing fails before anything is sent, and no trace of it may stay in the library or the
// context: the same dialog reads a good value right after.
TEST_F(SnmpRequestTest, BadIdentifierFailsOnlyItsOwnRequest)
{
    TestDialog dialog(agent_->DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, "1.3.6.x.1", buffer),
              kPDECoreSNMPBadOID);
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
    EXPECT_STREQ(buffer, "Orvane Veltra X7700");
}

// The same dialog asks for the same identifier each time, so a changed answer proves that values
// are not cached, unlike the address.
TEST_F(SnmpRequestTest, PassValuesChangeWhileTheAgentRuns)
{
    TestDialog dialog(agent_->DeviceURI());
    for (int value : {21, -3, 0}) {
        ASSERT_TRUE(agent_->SetPassValue(".1.3.6.1.4.1.99999.2.5.0", "integer", std::to_string(value)));
        // An array of SInt32 of the full buffer size, so that the integer can be read without a
        // cast and the callee still gets all the room it may use.
        SInt32 read[kPDECoreMibBufferSize / 4] = {0};
        EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeInteger, "1.3.6.1.4.1.99999.2.5.0", read), noErr);
        EXPECT_EQ(read[0], value);
    }
    // Once removed, the identifier counts as unknown, not as empty.
    ASSERT_TRUE(agent_->RemovePassValue(".1.3.6.1.4.1.99999.2.5.0"));
    SInt32 read[kPDECoreMibBufferSize / 4] = {0};
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeInteger, "1.3.6.1.4.1.99999.2.5.0", read),
              kPDECoreSNMPNoSuchName);
}

/* An argument vector built here, as writable strings. */
struct Words {
    // The pointers are taken only after the list has reached its final place in words, because
    // they lead into its strings. Copying a Words object would leave the copy's argv pointing at
    // the original. The closing null is not counted by argc, as with main.
    explicit Words(std::vector<std::string> list) : words(std::move(list))
    {
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
    }
    int argc() const { return (int)words.size(); }
    std::vector<std::string> words;
    std::vector<char *> argv;
};

// Calls the request function directly with vectors that end the parsing early. Even an option that
// stops without an error must give paramErr, or the caller would take the untouched buffer for a
// value.
TEST_F(SnmpRequestTest, ArgumentVectorsThatReadNoValue)
{
    TestDialog dialog(agent_->DeviceURI());
    const std::string address = agent_->Address();
    struct {
        const char *name;
        std::vector<std::string> words;
    } cases[] = {
        {"no identifier", {"snmpget", "-Os", "-c", "trevan", "-v", "1", address}},
        {"unknown option", {"snmpget", "-Q", "-c", "trevan", "-v", "1", address, "1.3.6.1.2.1.1.5.0"}},
        {"stop without error", {"snmpget", "-V", address, "1.3.6.1.2.1.1.5.0"}},
        {"no address", {"snmpget", "-c", "trevan", "-v", "1"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Words words(c.words);
        char buffer[kPDECoreMibBufferSize] = {0};
        testing::internal::CaptureStderr();
        OSStatus status = PdeSnmpGet(words.argc(), words.argv.data(), buffer, kPDECoreMibTypeOctetString,
                                     dialog.session());
        std::string noise = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, paramErr);
        // Only this row checks the output; for the others it is caught just to keep the log quiet.
        if (std::string(c.name) == "unknown option") {
            EXPECT_EQ(noise, "") << "the parser's usage line reached stderr";
        }
    }
}

// Shows why the vector needs writable strings: the parser overwrites the community, here word 3
// after "snmpget", "-Os" and "-c". The request still succeeds, so the text is used before it is
// wiped. A vector can therefore serve one request only.
TEST_F(SnmpRequestTest, ParserZeroesTheCommunityOfTheVector)
{
    TestDialog dialog(agent_->DeviceURI());
    Words words({"snmpget", "-Os", "-c", "trevan", "-v", "1", agent_->Address(), "1.3.6.1.2.1.1.5.0"});
    char buffer[kPDECoreMibBufferSize] = {0};
    ASSERT_EQ(PdeSnmpGet(words.argc(), words.argv.data(), buffer, kPDECoreMibTypeOctetString, dialog.session()),
              noErr);
    EXPECT_STREQ(buffer, "testprinter");
    EXPECT_EQ(words.argv[3][0], '\0');
}

TEST_F(SnmpRequestTest, ErrorAnswerIsRebuiltUnlessForbidden)
{
    TestDialog dialog(agent_->DeviceURI());
    const std::string address = agent_->Address();
    /* The first identifier is unknown: rebuilt without it, the request asks sysName alone.
     * With -Cf the error stands; the flag holds for that request only. */
    struct {
        // The order of the rows matters: "rebuilt again" repeats the first vector after the one
        // with -Cf and would fail if the flag were kept. In the last row the only identifier is
        // the unknown one, so removing it leaves nothing to ask and the error is returned.
        const char *name;
        std::vector<std::string> words;
        OSStatus status;
    } cases[] = {
        {"rebuilt", {"snmpget", "-c", "trevan", "-v", "1", address, "1.3.6.1.2.1.99.99", "1.3.6.1.2.1.1.5.0"}, noErr},
        {"forbidden", {"snmpget", "-Cf", "-c", "trevan", "-v", "1", address, "1.3.6.1.2.1.99.99", "1.3.6.1.2.1.1.5.0"},
         kPDECoreSNMPNoSuchName},
        {"rebuilt again", {"snmpget", "-c", "trevan", "-v", "1", address, "1.3.6.1.2.1.99.99", "1.3.6.1.2.1.1.5.0"},
         noErr},
        {"nothing left", {"snmpget", "-c", "trevan", "-v", "1", address, "1.3.6.1.2.1.99.99"}, kPDECoreSNMPNoSuchName},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since the parser changes the strings.
        Words words(c.words);
        char buffer[kPDECoreMibBufferSize] = {0};
        EXPECT_EQ(PdeSnmpGet(words.argc(), words.argv.data(), buffer, kPDECoreMibTypeOctetString, dialog.session()),
                  c.status);
        if (c.status == noErr) {
            EXPECT_STREQ(buffer, "testprinter");
        }
    }
}

// An agent does not reply to a community it does not know, so a wrong one looks just like a silent
// printer. The second request uses the same dialog, which shows that the community is read again
// for each request.
TEST_F(SnmpRequestTest, WrongCommunityGetsNoAnswer)
{
    WriteTestSettings("public");
    TestDialog dialog(agent_->DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              kPDECoreSNMPNoAnswer);
    WriteTestSettings(kSnmpAgentDefaultCommunity);
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
}

// Without a configured community the request must fail at once. The status tells the two apart: a
// guessed community would reach the agent and end in no answer or in a value, not in a general
// failure.
TEST_F(SnmpRequestTest, MissingCommunityIsNotReplacedByABuiltInOne)
{
    TestDialog dialog(agent_->DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    for (const char *setting : {"missing file", "missing key"}) {
        SCOPED_TRACE(setting);
        if (std::string(setting) == "missing file")
            RemoveTestSettings();
        else
            WriteTestSettings("");
        testing::internal::CaptureStderr();
        EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
                  kPDECoreSNMPFailure);
        testing::internal::GetCapturedStderr();
    }
    // The settings outlast this test and SetUp does not write them, so the tests after it need the
    // agent's community back.
    WriteTestSettings(kSnmpAgentDefaultCommunity);
}

// Each argument is left out in turn while the others are good, so the status belongs to that one
// alone: paramErr for context, identifier or buffer, a code of its own for the session, and a
// general failure for the address.
TEST_F(SnmpRequestTest, NullArgumentsAndMissingSession)
{
    TestDialog dialog(agent_->DeviceURI());
    char buffer[kPDECoreMibBufferSize] = {0};
    CFStringRef address = CFStringCreateWithCString(NULL, agent_->Address().c_str(), kCFStringEncodingUTF8);
    EXPECT_EQ(PDECoreGetMibValue(NULL, kPDECoreMibTypeInteger, kPDECoreMibDeviceDescription, buffer), paramErr);
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeInteger, NULL, buffer), paramErr);
    EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeInteger, kPDECoreMibDeviceDescription, NULL), paramErr);
    EXPECT_EQ(GetMibValueGeneral(NULL, kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              kPDECoreSNMPNoSession);
    EXPECT_EQ(GetMibValueIPv4(NULL, kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer, address),
              kPDECoreSNMPNoSession);
    EXPECT_EQ(GetMibValueIPv4(dialog.session(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer, NULL),
              kPDECoreSNMPFailure);
    // The counterparts with everything given: once with the address handed in, once with the
    // address looked up from the session. They show that the failures above came from the missing
    // arguments.
    EXPECT_EQ(GetMibValueIPv4(dialog.session(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer,
                              address),
              noErr);
    EXPECT_EQ(GetMibValueGeneral(dialog.session(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
              noErr);
    CFRelease(address);
}

} // namespace
