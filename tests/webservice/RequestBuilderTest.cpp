/*
 * RequestBuilderTest.cpp - the SOAP request bodies: byte for byte per operation, request
 * numbering, the version header, operator data, escaping and the namespace setting.
 */
#include "WebServiceTestSupport.h"

#include "MyXMLObject.h"
#include "XMLSearch.h"

#include <functional>

namespace {

/* The text of the first element called name in a request. */
std::string ElementText(CFDataRef request, const char *name)
{
    // The tree belongs to this function and is released after the text has been copied out. The
    // marker for unparsable data keeps it apart from an empty or absent element, which both give
    // "".
    CFXMLTreeRef tree = XMLCreateTreeFromReply(request);
    if (tree == nullptr)
        return "<not XML>";
    char text[1024] = "";
    getXmlValueFromTree(tree, name, 0, text, sizeof text);
    CFRelease(tree);
    return text;
}

// Takes the builder call as a function so that operations with different arguments share one path.
// The returned data is owned here and released once its text is copied.
std::string Build(MyXMLObject &xml, const std::function<CFMutableDataRef(MyXMLObject &)> &make)
{
    CFMutableDataRef data = make(xml);
    std::string text = DataString(data);
    if (data != nullptr)
        CFRelease(data);
    return text;
}

class RequestBuilderTest : public ::testing::Test {
protected:
    // Has to exist before a MyXMLObject is made, because the builder takes its namespace from a
    // file below this environment's root.
    ScratchEnvironment env_; /* no customisation file: the built-in namespace */
};

// The operation name serves three purposes: it names the golden file, it names the test instance,
// and it is the word passed to the builder.
struct GoldenCase {
    const char *operation;
    std::function<CFMutableDataRef(MyXMLObject &)> build;
};

// At namespace scope the lambdas below can use these without capturing anything, and the strings
// outlive the calls.
char kAlice[] = "alice", kSecret[] = "s3cret", kDept[] = "dept7", kTrackPw[] = "tp";

const GoldenCase kGoldenCases[] = {
    {"AppReqGetAuthCapability", [](MyXMLObject &x) { return x.CreateXML_GetAuthCapability("AppReqGetAuthCapability"); }},
    {"AppReqGetMiddleServerSetting",
     [](MyXMLObject &x) { return x.CreateXML_GetMiddleServerSetting("AppReqGetMiddleServerSetting", "En"); }},
    {"AppReqLogin",
     [](MyXMLObject &x) {
         // The operator record is gone when the lambda returns, so the request must be complete by
         // then and may not refer back to it.
         _OperatorInfo op = {kPNLUserTypeUser, kAlice, kSecret, kDept, kTrackPw, 2, nullptr};
         return x.CreateXML_Login("AppReqLogin", &op, nullptr, "En");
     }},
    {"AppReqLogout", [](MyXMLObject &x) { return x.CreateXML_Logout("AppReqLogout"); }},
    {"AppReqGetPrinterEncryptionSetting",
     [](MyXMLObject &x) { return x.CreateXML_GetPrinterEncryptionSetting("AppReqGetPrinterEncryptionSetting"); }},
    {"AppReqGetDeviceInfoDetail",
     [](MyXMLObject &x) { return x.CreateXML_GetDeviceInfoDetail("AppReqGetDeviceInfoDetail", kPNLReqItemSystem); }},
    {"AppReqGetDeviceInfo",
     [](MyXMLObject &x) { return x.CreateXML_GetDeviceInfo("AppReqGetDeviceInfo", kPNLReqItemOption); }},
    {"AppReqGetDevicePermanentSetting",
     [](MyXMLObject &x) {
         return x.CreateXML_GetDevicePermanentSetting("AppReqGetDevicePermanentSetting", kPNLReqItemAuthentication);
     }},
    {"AppReqGetFileInfo",
     [](MyXMLObject &x) {
         _ObtainCondition condition = {kPNLObtainOffsetList, {5, 10}, 0};
         return x.CreateXML_GetFileInfo("AppReqGetFileInfo", kPNLReqItemIccProfile, &condition);
     }},
};

class GoldenBodyTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    ScratchEnvironment env_;
};

TEST_P(GoldenBodyTest, FirstRequestOfASessionMatchesItsGoldenFile)
{
    // A new builder for each case keeps the request number at 1, which the golden files rely on.
    // Version and key are part of the compared text too, so changing either one here means new
    // golden files.
    MyXMLObject xml(3.1);
    xml.SetAuthKey("KEY123");
    std::string golden = ReadFixture(std::string("golden/") + GetParam().operation + ".xml");
    // Stops at an empty golden text, so that the comparison is made against real content.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Build(xml, GetParam().build), golden);
}

// The generator's result becomes part of the test name, so operation names must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllOperations, GoldenBodyTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.operation); });

TEST_F(RequestBuilderTest, AppManagementIDCountsTheRequestsOfASession)
{
    MyXMLObject xml(3.1);
    // The accessor gives the number the next request will carry, not the last one used. That is
    // why it is 1 before any request and 4 after three.
    EXPECT_EQ(xml.appManagementID(), 1);
    for (int expected = 1; expected <= 3; expected++) {
        CFOwner request(xml.CreateXML_GetAuthCapability("AppReqGetAuthCapability"));
        EXPECT_EQ(ElementText((CFDataRef)request.get(), "AppManagementID"), std::to_string(expected));
    }
    EXPECT_EQ(xml.appManagementID(), 4);
    // Initialising again starts a new session on the same object, and the numbering returns to 1.
    xml.initWithAPIVersion(3.1);
    EXPECT_EQ(xml.appManagementID(), 1);
}

TEST_F(RequestBuilderTest, VersionHeaderGivesMajorAndRoundedMinor)
{
    // The last two cases separate rounding from cutting. For 3.0999999 the tenths are 0.999999,
    // which must become 1 and not 0. For 2.9999999 the rounding has to carry into the major number
    // and give 3 and 0.
    struct Case {
        double version;
        const char *major, *minor;
    } cases[] = {{3.0, "3", "0"}, {3.1, "3", "1"}, {3.0999999, "3", "1"}, {2.9999999, "3", "0"}};
    for (const Case &c : cases) {
        MyXMLObject xml(c.version);
        CFOwner request(xml.CreateXML_GetAuthCapability("AppReqGetAuthCapability"));
        EXPECT_EQ(ElementText((CFDataRef)request.get(), "Major"), c.major) << c.version;
        EXPECT_EQ(ElementText((CFDataRef)request.get(), "Minor"), c.minor) << c.version;
    }
}

TEST_F(RequestBuilderTest, LoginWithoutOperatorIsPublicWithEmptyFields)
{
    MyXMLObject xml(3.1);
    std::string body = Build(xml, [](MyXMLObject &x) { return x.CreateXML_Login("AppReqLogin", nullptr, nullptr, nullptr); });
    // The search text runs from the operator data to the end of the operation, so it also fixes
    // the order of the fields, the server index 0 and the time-out of 10 with nothing in between.
    EXPECT_NE(body.find("<OperatorInfo><UserType>Public</UserType><UserName></UserName><Password></Password>"
                        "<TrackName></TrackName><TrackPassword></TrackPassword><ServerIndex>0</ServerIndex>"
                        "</OperatorInfo><TimeOut>10</TimeOut></ms31:AppReqLogin>"),
              std::string::npos)
        << body;
    // A null language leaves the element out, whereas a null operator still writes its fields as
    // empty elements.
    EXPECT_EQ(body.find("<Language>"), std::string::npos);
}

TEST_F(RequestBuilderTest, MarkupInCredentialsIsEscapedAndStaysText)
{
    MyXMLObject xml(3.1);
    // The password contains a closing tag of its own element, so unescaped it would end the field
    // early and open another one.
    char name[] = "a<b&c", password[] = "p\"'></Password><x>";
    _OperatorInfo op = {kPNLUserTypeUser, name, password, nullptr, nullptr, 0, nullptr};
    CFOwner request(xml.CreateXML_Login("AppReqLogin", &op, nullptr, "En&"));
    std::string body = DataString((CFDataRef)request.get());
    EXPECT_NE(body.find("<UserName>a&lt;b&amp;c</UserName>"), std::string::npos) << body;
    EXPECT_NE(body.find("<Password>p&quot;&apos;&gt;&lt;/Password&gt;&lt;x&gt;</Password>"), std::string::npos) << body;
    EXPECT_NE(body.find("<Language>En&amp;</Language>"), std::string::npos);
    /* The request stays well-formed and gives the values back as they were. */
    EXPECT_EQ(ElementText((CFDataRef)request.get(), "UserName"), "a<b&c");
    // Parsing the request again proves more than the literal comparison: the escapes decode to
    // exactly the characters that went in.
    EXPECT_EQ(ElementText((CFDataRef)request.get(), "Password"), password);
}

TEST_F(RequestBuilderTest, OperatorDataOfTheLoginServesLaterRequestsUntilLogout)
{
    MyXMLObject xml(3.1);
    char admin[] = "root", pw[] = "pw";
    _OperatorInfo op = {kPNLUserTypeAdmin, admin, pw, nullptr, nullptr, 1, nullptr};
    CFOwner login(xml.CreateXML_Login("AppReqLogin", &op, nullptr, nullptr));
    // Changed after the login was built. If the builder had kept the caller's pointer, the name
    // below would read "Xoot".
    admin[0] = 'X'; /* the builder keeps copies */
    EXPECT_STREQ(xml.operatorInfo().userName, "root");
    CFOwner capability(xml.CreateXML_GetAuthCapability("AppReqGetAuthCapability"));
    // This request was given no operator, so "Admin" can only come from what the login stored.
    EXPECT_EQ(ElementText((CFDataRef)capability.get(), "UserType"), "Admin");

    CFOwner logout(xml.CreateXML_Logout("AppReqLogout"));
    // Logout drops the name and password and keeps the user type, so the stored type outlives the
    // session that set it.
    EXPECT_EQ(xml.operatorInfo().userName, nullptr);
    EXPECT_EQ(xml.operatorInfo().password, nullptr);
    EXPECT_EQ(xml.operatorInfo().userType, kPNLUserTypeAdmin);
}

TEST_F(RequestBuilderTest, OperatorInfoEdgeCases)
{
    {
        /* A user type outside 0..3 leaves "UserType" out. */
        MyXMLObject xml(3.1);
        // The type 7 affects its own element only, and the rest of the operator data is still
        // written, with null strings as empty fields.
        _OperatorInfo op = {7, nullptr, nullptr, nullptr, nullptr, 0, nullptr};
        std::string body = Build(xml, [&](MyXMLObject &x) { return x.CreateXML_Login("AppReqLogin", &op, nullptr, nullptr); });
        EXPECT_NE(body.find("<OperatorInfo><UserName></UserName>"), std::string::npos) << body;
        EXPECT_EQ(body.find("<UserType>"), std::string::npos);
    }
    {
        /* A logout before any login writes an empty key. */
        MyXMLObject xml(3.1);
        std::string body = Build(xml, [](MyXMLObject &x) { return x.CreateXML_Logout("AppReqLogout"); });
        EXPECT_NE(body.find("<OperatorInfo><AuthKey></AuthKey></OperatorInfo></ms31:AppReqLogout>"), std::string::npos);
    }
    {
        /* Unknown request items give an empty element; the other conditions of GetFileInfo. */
        MyXMLObject xml(3.1);
        // The number lies above 2147483647 and would turn negative if it were printed as a signed
        // 32-bit value.
        _ObtainCondition one = {kPNLObtainSpecifiedNo, {0, 0}, 4000000000u};
        std::string body = Build(xml, [&](MyXMLObject &x) { return x.CreateXML_GetFileInfo("AppReqGetFileInfo", 99, &one); });
        EXPECT_NE(body.find("<RequestItem></RequestItem><ObtainCondition><Type>SpecifedNo</Type>"
                            "<SpecifedNo>4000000000</SpecifedNo></ObtainCondition>"),
                  std::string::npos)
            << body;
        // An unknown condition type keeps the ObtainCondition element but writes nothing into it,
        // so neither the offsets 1 and 2 nor the number 3 appear.
        _ObtainCondition other = {5, {1, 2}, 3};
        body = Build(xml, [&](MyXMLObject &x) { return x.CreateXML_GetFileInfo("AppReqGetFileInfo", 7, &other); });
        EXPECT_NE(body.find("<RequestItem>Stamp</RequestItem><ObtainCondition></ObtainCondition>"), std::string::npos);
    }
}

TEST_F(RequestBuilderTest, KeysAndHeaderCredentials)
{
    MyXMLObject xml(3.1);
    /* 62 ASCII bytes and a two-byte character: the key is cut before the character. */
    std::string key(62, 'k');
    // The input is 62 + 2 = 64 bytes. A plain cut at 63 would keep the first half of the character
    // and leave invalid UTF-8 in the request.
    xml.SetAuthKey((key + "\xC3\xA9").c_str());
    EXPECT_EQ(std::string(xml.authKey()), key);
    // A null key clears the old one, and the accessor then gives an empty string, not null.
    xml.SetAuthKey(nullptr);
    EXPECT_STREQ(xml.authKey(), "");

    xml.SetUserName("user", nullptr);
    std::string body = Build(xml, [](MyXMLObject &x) { return x.CreateXML_GetAuthCapability("AppReqGetAuthCapability"); });
    EXPECT_EQ(body.find("<UserName>"), std::string::npos); /* both or nothing */
    xml.SetUserName("user", "p<w");
    body = Build(xml, [](MyXMLObject &x) { return x.CreateXML_GetAuthCapability("AppReqGetAuthCapability"); });
    // The number is 2 because the request without credentials above already used 1. The header
    // ends right after the password, so the pair is the last thing in it.
    EXPECT_NE(body.find("<AppManagementID>2</AppManagementID><UserName>user</UserName><Password>p&lt;w</Password>"
                        "</mh31:AppReqHeader>"),
              std::string::npos)
        << body;
}

TEST_F(RequestBuilderTest, OperationNamesAreTheBuildersOwnWords)
{
    MyXMLObject xml(3.1);
    EXPECT_EQ(xml.CreateXML_GetAuthCapability(nullptr), nullptr);
    EXPECT_EQ(xml.CreateXML_GetAuthCapability("AppReq Get"), nullptr);
    EXPECT_EQ(xml.CreateXML_GetAuthCapability("x\"><y"), nullptr);
    // A refused name returns null before a number is taken, so the three failed calls leave no gap
    // in the numbering.
    EXPECT_EQ(xml.appManagementID(), 1);
}

TEST(RequestNamespaceTest, TheCustomisationFileNamesTheNamespace)
{
    struct Case {
        const char *configured;
        const char *used;
    } cases[] = {
        {"urn:example:devicelink", "urn:example:devicelink"},
        {"https://ns.example.com/dl", "https://ns.example.com/dl"},
        {"http://x.example/\"><evil", kTestNamespace}, /* would break out of the attribute */
        {"ftp://x.example", kTestNamespace},
        {"http://x.example/a b", kTestNamespace},
    };
    // A new environment for each case, so the file of one case cannot supply the namespace of the
    // next.
    for (const Case &c : cases) {
        ScratchEnvironment env;
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>Devicelink</key><dict><key>NamespaceBaseURI</key><string>";
        // In element text < and & must be escaped, while quotes and > may stand as they are. The
        // builder therefore reads back exactly the configured string, including the one with
        // markup.
        for (const char *p = c.configured; *p; p++)
            plist += *p == '<' ? std::string("&lt;") : *p == '&' ? std::string("&amp;") : std::string(1, *p);
        plist += "</string></dict></dict></plist>\n";
        std::string folder = env.Root() + "/Library/Printers/Orvane/X7700/Plist";
        TestScratchFolder::MakeFolders(folder);
        ASSERT_TRUE(TestScratchFolder::WriteFile(folder + "/PDECustomize.plist", plist));
        // The builder is made after the file has been written, so that it finds the setting. A
        // value it does not accept falls back to the built-in namespace as a whole and is not
        // repaired.
        MyXMLObject xml(3.1);
        EXPECT_EQ(xml.namespaceBaseURI(), c.used) << c.configured;
    }
}

} // namespace
