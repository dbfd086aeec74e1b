/*
 * TransportTest.cpp - the transport against the test web service over HTTP and HTTPS: the
 * operations in use mapped into their records, the sorting of device errors, empty and missing
 * replies, and the certificate rules (unknown saved and refused, pinned accepted whatever its
 * validity, the issuer's name never taken for the printer's).
 */
#include "WebServiceTestSupport.h"

#include "MyXMLObject.h"
#include "SOAPClient.h"
#include "XMLToStruct.h"

#include "BoundedRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

enum class Transport { HTTP, HTTPS };

double Now()
{
    // The monotonic clock is not moved by changes of the system time, which could otherwise spoil
    // the measured waits.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* A port on 127.0.0.1 where nothing listens. */
int ClosedPort()
{
    // Binding with port 0 lets the system choose a free port, and getsockname tells which one it
    // was. The socket never listens and is closed again, so a connection to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (struct sockaddr *)&addr, sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, (struct sockaddr *)&addr, &len);
    close(fd);
    return ntohs(addr.sin_port);
}

/* One web-service session: transport, builder and access context. */
struct TestSession {
    // The session owns the transport and the builder. The two structures below hold plain pointers
    // to them, so they are of use only while this object lives.
    std::unique_ptr<SOAPClient> client;
    std::unique_ptr<MyXMLObject> xml;
    SOAPSession soap = {};
    PNLAccessContext context = {};

    bool Open(const char *server, int port, Transport transport)
    {
        // The factory returns null for a server name or port it does not accept, and Open then
        // reports false before anything else is set up.
        client.reset(SOAPClient::initWithServerName(server, port, transport == Transport::HTTPS ? 1 : 0));
        if (!client)
            return false;
        xml = std::make_unique<MyXMLObject>(3.1);
        soap.soapClient = client.get();
        soap.xmlObject = xml.get();
        // This points into the object itself, so a TestSession must stay where it is once it has
        // been opened.
        context.session = &soap;
        context.apiVersion = 3.1;
        return true;
    }

    /* Sends a body the builder made (and releases it); the result, the reply in *reply. */
    SInt32 Send(CFMutableDataRef body, const char *operation, CFDataRef *reply)
    {
        // The body is released whatever the result, so the caller must not use it again. A reply
        // that is handed out belongs to the caller.
        SInt32 result = mSendAndGetRes(&context, operation, body, nullptr, reply);
        if (body != nullptr)
            CFRelease(body);
        return result;
    }

    // Transport errors are passed on unchanged, and a reply that cannot be mapped becomes 5. A
    // result of 0 without a reply, as the plain path gives after its wait, also returns 0 and
    // leaves the record as it was.
    SInt32 GetAuthCapability(AuthCapability *record)
    {
        CFDataRef reply = nullptr;
        SInt32 result = Send(xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"), "AppReqGetAuthCapability", &reply);
        if (result == 0 && reply != nullptr)
            result = GetStructFromRes(reply, "m:AppResGetAuthCapability", kPNLReqItemNone, record) == 0 ? 0 : 5;
        if (reply != nullptr)
            CFRelease(reply);
        return result;
    }
};

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The certificate is self-signed and carries the name "testprinter", not the address the
        // tests connect to. An HTTPS exchange with it succeeds through a pin and not through its
        // name or issuer.
        TestCertificateMaker maker(env_.Folder());
        ASSERT_TRUE(maker.MakeSelfSigned("printer", "testprinter", cert_));
    }

    bool StartPeer(const char *fixtures, Transport transport, WebServicePeerOptions options = {})
    {
        // Tests that bring a certificate of their own set options.tls first. This fills in the
        // fixture's certificate when they have not.
        if (transport == Transport::HTTPS && options.tls == nullptr)
            options.tls = &cert_;
        return peer_.Start(FixturePath(fixtures), options);
    }

    /* Pins the test certificate for peerName. */
    void Pin(const TestCertificate &cert, const char *peerName, SecTrustUserSetting setting = kSecTrustResultProceed)
    {
        std::string pem = TestScratchFolder::ReadFile(cert.certFile);
        SecCertificateRef c = SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size());
        ASSERT_NE(c, nullptr);
        // A failed ASSERT leaves this helper but not the test that called it. The test goes on
        // without the pin, and its own checks then fail too.
        ASSERT_EQ(SecPinnedCertificateAdd(c, peerName, setting), 0);
        CFRelease(c);
    }

    std::string DER(const TestCertificate &cert)
    {
        std::string pem = TestScratchFolder::ReadFile(cert.certFile);
        SecCertificateRef c = SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size());
        // The length is passed explicitly, because DER is binary and may contain zero bytes that
        // would end a C string.
        std::string der((const char *)SecCertificateGetBytePtr(c), SecCertificateGetLength(c));
        CFRelease(c);
        return der;
    }

    // The order matters when the fixture is destroyed: the peer goes first, then the certificate
    // it was given by pointer, and last the folder that holds the files.
    ScratchEnvironment env_;
    TestCertificate cert_;
    WebServicePeer peer_;
};

/* ---- both transports ---------------------------------------------------------------------- */

class TransportTest : public PeerTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override
    {
        // The base class has to run first, because it creates the certificate that is pinned next.
        PeerTest::SetUp();
        if (GetParam() == Transport::HTTPS)
            Pin(cert_, "127.0.0.1");
    }
};

// One operation in use: how its request body is built, and how its reply is mapped and checked.
// The reply is borrowed by check; the loop that calls it does the release.
struct OperationCase {
    const char *operation;
    std::function<CFMutableDataRef(MyXMLObject &)> build;
    std::function<void(CFDataRef)> check;
};

const OperationCase kOperations[] = {
    {"AppReqGetAuthCapability", [](MyXMLObject &x) { return x.CreateXML_GetAuthCapability("AppReqGetAuthCapability"); },
     [](CFDataRef reply) {
         // A failing ASSERT inside these lambdas ends the lambda alone, so the loop still releases
         // the reply and goes on to the next operation.
         AuthCapability record;
         ASSERT_EQ(GetStructFromRes(reply, "m:AppResGetAuthCapability", kPNLReqItemNone, &record), 0);
         EXPECT_STREQ(record.AuthType, "MiddleServer");
         EXPECT_EQ(record.MiddleServerRenewalFlag, 20240517);
     }},
    {"AppReqGetMiddleServerSetting",
     [](MyXMLObject &x) { return x.CreateXML_GetMiddleServerSetting("AppReqGetMiddleServerSetting", "En"); },
     [](CFDataRef reply) {
         auto record = std::make_unique<MiddleServerSetting>();
         ASSERT_EQ(GetStructFromRes(reply, "m:AppResGetMiddleServerSetting", kPNLReqItemNone, record.get()), 0);
         EXPECT_EQ(record->ControlList.ArraySize, 8);
         EXPECT_STREQ(record->ControlList.Control[7].SearchStringControl.ListButton.Id, "sb");
         EXPECT_STREQ(record->Screen.Message, "Sign in to the print server");
     }},
    {"AppReqGetPrinterEncryptionSetting",
     [](MyXMLObject &x) { return x.CreateXML_GetPrinterEncryptionSetting("AppReqGetPrinterEncryptionSetting"); },
     [](CFDataRef reply) {
         PrinterEncryptionSetting record;
         ASSERT_EQ(GetStructFromRes(reply, "m:AppResGetPrinterEncryptionSetting", kPNLReqItemNone, &record), 0);
         EXPECT_STREQ(record.Type, "AES256");
         // A bare ampersand cannot stand in XML text, so finding one here shows that the reply's
         // escaped form was decoded.
         EXPECT_STREQ(record.EncryptionWord, "k3y-W0rd & more");
     }},
};

TEST_P(TransportTest, EachOperationInUseIsMappedIntoItsRecord)
{
    // Runs everything twice, with the reply body sent whole and then in chunks. The records must
    // come out the same for both.
    for (bool chunked : {false, true}) {
        WebServicePeerOptions options;
        options.chunked = chunked;
        ASSERT_TRUE(StartPeer("fixtures/responses", GetParam(), options)) << peer_.LastError();
        TestSession session;
        ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
        int requests = 0;
        for (const OperationCase &op : kOperations) {
            CFMutableDataRef body = op.build(*session.xml);
            // Copied before sending, because Send releases the body and the log is compared with
            // it afterwards.
            std::string sent = DataString(body);
            CFDataRef reply = nullptr;
            EXPECT_EQ(session.Send(body, op.operation, &reply), 0) << op.operation;
            // Stops here if there is no reply, since the check and the release below both need
            // one.
            ASSERT_NE(reply, nullptr) << op.operation;
            op.check(reply);
            CFRelease(reply);
            requests++;

            /* What the service saw: the request line, the fields and the body as built. */
            std::string log = peer_.RequestLog();
            EXPECT_NE(log.find("REQUEST POST /Devicelink HTTP/1.1\n"), std::string::npos);
            EXPECT_NE(log.find(std::string("SOAPACTION: ") + kTestNamespace + "/service/ExtDevicelink#" +
                               op.operation + "\n"),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("CONTENT-TYPE: text/xml; charset=\"utf-8\"\n"), std::string::npos);
            // The announced length is compared with the size of the body in bytes as it was built.
            EXPECT_NE(log.find("CONTENT-LENGTH: " + std::to_string(sent.size()) + "\n"), std::string::npos);
            // The body is looked for between the blank line that ends the header and the log's
            // closing mark, so a byte added or lost at either end would be noticed.
            EXPECT_NE(log.find("\n\n" + sent + "\n----\n"), std::string::npos);
            // Only the HTTPS path is held to these two fields: the connection is to end after the
            // reply, and the host is given with its port.
            if (GetParam() == Transport::HTTPS) {
                EXPECT_NE(log.find("CONNECTION: close\n"), std::string::npos);
                EXPECT_NE(log.find("HOST: 127.0.0.1:" + std::to_string(peer_.Port()) + "\n"), std::string::npos);
            }
        }
        // One request for each operation means that nothing was sent twice. The count starts from
        // zero for each started peer.
        EXPECT_EQ(peer_.RequestCount(), requests);
        peer_.Stop();
    }
}

TEST_P(TransportTest, ErrorDetailsOfAnXMLReplyGiveTheDeviceError)
{
    ASSERT_TRUE(StartPeer("fixtures/errors", GetParam())) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
    CFDataRef reply = nullptr;
    // The exchange itself works; it is the error detail in the reply that turns the result into a
    // device error and fills errorDetail.
    EXPECT_EQ(session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"), "AppReqGetAuthCapability",
                           &reply),
              kPNLDevicelinkErr);
    EXPECT_STREQ(session.context.errorDetail, "Busy");
    EXPECT_NE(reply, nullptr); /* handed out as well */
    if (reply != nullptr)
        CFRelease(reply);
}

TEST_P(TransportTest, ErrorDetailsOfATextReplyGiveTheDeviceError)
{
    ASSERT_TRUE(StartPeer("fixtures/errors_text", GetParam())) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
    CFDataRef reply = nullptr;
    EXPECT_EQ(session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"), "AppReqGetAuthCapability",
                           &reply),
              kPNLDevicelinkErr);
    EXPECT_STREQ(session.context.errorDetail, "Locked by panel");
    // Unlike an XML error, a text reply is not handed out. The caller gets the detail text and has
    // nothing to release.
    EXPECT_EQ(reply, nullptr);
}

TEST_P(TransportTest, AnEmptyReply)
{
    WebServicePeerOptions options;
    options.mode = "empty";
    ASSERT_TRUE(StartPeer("fixtures/responses", GetParam(), options)) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
    CFDataRef reply = nullptr;
    SInt32 result = session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"),
                                 "AppReqGetAuthCapability", &reply);
    EXPECT_EQ(reply, nullptr);
    if (GetParam() == Transport::HTTPS) {
        EXPECT_EQ(result, kPNLInternetCannotConnect);
        // An empty detail tells this failure apart from a refused certificate, which has the same
        // result code but leaves a file path or the trust error here.
        EXPECT_STREQ(session.context.errorDetail, "");
    } else {
        /* No body byte ever arrives on the plain path: it waits and reports no reply. */
        EXPECT_EQ(result, kPNLNoErr);
    }
}

TEST_P(TransportTest, AReplyWithoutLengthEndsWithTheConnection)
{
    WebServicePeerOptions options;
    // The reply states no length, so its end can be told only by the peer closing the connection.
    options.noLength = true;
    ASSERT_TRUE(StartPeer("fixtures/responses", GetParam(), options)) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
    AuthCapability record;
    EXPECT_EQ(session.GetAuthCapability(&record), 0);
    // A value from the record shows that the body arrived and was mapped, where the result 0 alone
    // would also fit a missing reply.
    EXPECT_EQ(record.MaxTrack, 200);
}

TEST_P(TransportTest, AnOversizedReplyCountsAsAFailedExchange)
{
    // The peer finds a reply by the name of the operation, so the oversized file gets that name in
    // a folder of its own.
    std::string folder = env_.Folder() + "/big";
    TestScratchFolder::MakeFolders(folder);
    // Blanks behind the closing tag leave the XML valid. With one byte more than the cap in
    // padding alone, the size is the only reason to refuse this reply.
    std::string padding(kSOAPMaxReplyBytes + 1, ' ');
    ASSERT_TRUE(TestScratchFolder::WriteFile(folder + "/AppReqGetAuthCapability.xml",
                                             ReadFixture("fixtures/responses/AppReqGetAuthCapability.xml") + padding));
    WebServicePeerOptions options;
    // StartPeer would look for the folder among the fixtures, so the peer is started directly and
    // the certificate has to be set by hand.
    if (GetParam() == Transport::HTTPS)
        options.tls = &cert_;
    ASSERT_TRUE(peer_.Start(folder, options)) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), GetParam()));
    AuthCapability record;
    EXPECT_EQ(session.GetAuthCapability(&record), kPNLInternetCannotConnect);
}

INSTANTIATE_TEST_SUITE_P(HTTPAndHTTPS, TransportTest, ::testing::Values(Transport::HTTP, Transport::HTTPS),
                         [](const ::testing::TestParamInfo<Transport> &info) {
                             // Names the instances so that a failure reads TransportTest with HTTP
                             // or HTTPS instead of an index.
                             return info.param == Transport::HTTP ? std::string("HTTP") : std::string("HTTPS");
                         });

/* ---- waiting ------------------------------------------------------------------------------ */

TEST_F(PeerTest, PlainHTTPGivesUpWhenNoReplyArrivesWithinTheWait)
{
    WebServicePeerOptions options;
    options.mode = "delay";
    // Longer than the upper limit checked below, so a call that returns in time cannot have been
    // ended by the late answer.
    options.delaySeconds = 4.5;
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTP, options)) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), Transport::HTTP));
    double start = Now();
    CFOwner body(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"));
    // Calls the transport directly, past mSendAndGetRes, so the measured time is that of one
    // sendMessage. The body is not released by Send here, which is why CFOwner holds it.
    CFDataRef reply = session.client->sendMessage((CFDataRef)body.get(), "AppReqGetAuthCapability", true);
    double elapsed = Now() - start;
    EXPECT_EQ(reply, nullptr);
    // The limits enclose a wait of about three seconds: 2.9 shows that the client did wait, and
    // 4.2 that it gave up before the answer at 4.5.
    EXPECT_GT(elapsed, 2.9);
    EXPECT_LT(elapsed, 4.2);
    EXPECT_EQ(peer_.RequestCount(), 1); /* the request did go out */
}

TEST_F(PeerTest, PlainHTTPToAClosedPortGivesNoReplyAfterTheWait)
{
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", ClosedPort(), Transport::HTTP));
    CFDataRef reply = nullptr;
    double start = Now();
    // On the plain path a refused connection looks like a silent peer: no error, no reply, and the
    // full wait. The HTTPS path reports kPNLInternetCannotConnect for the same port.
    EXPECT_EQ(session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"), "AppReqGetAuthCapability",
                           &reply),
              kPNLNoErr);
    EXPECT_EQ(reply, nullptr);
    EXPECT_GT(Now() - start, 2.9);
}

TEST_F(PeerTest, HTTPSReadTimeOutEndsASilentExchange)
{
    // Pinned first, because a refused certificate gives the same result code and would hide
    // whether the time-out works.
    Pin(cert_, "127.0.0.1");
    WebServicePeerOptions options;
    options.mode = "silent";
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS, options)) << peer_.LastError();
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    // Two seconds to connect and one to read. Their sum is the limit of 3.0 that is checked below.
    session.client->setTimeouts(2, 1);
    double start = Now();
    CFDataRef reply = nullptr;
    EXPECT_EQ(session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"), "AppReqGetAuthCapability",
                           &reply),
              kPNLInternetCannotConnect);
    EXPECT_LT(Now() - start, 3.0);
    EXPECT_EQ(reply, nullptr);
}

TEST_F(PeerTest, HTTPSWithoutAConnectionGivesCannotConnect)
{
    WebServicePeerOptions options;
    options.mode = "close";
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS, options)) << peer_.LastError();
    // Two ways of getting no connection: a peer that runs in its "close" mode, and a port with no
    // listener at all. Both must give the same result.
    for (int port : {peer_.Port(), ClosedPort()}) {
        TestSession session;
        ASSERT_TRUE(session.Open("127.0.0.1", port, Transport::HTTPS));
        AuthCapability record;
        EXPECT_EQ(session.GetAuthCapability(&record), kPNLInternetCannotConnect) << port;
        // No certificate was refused, so no path to a saved one may be reported.
        EXPECT_STREQ(session.context.errorDetail, "");
    }
}

/* ---- certificates ------------------------------------------------------------------------- */

TEST_F(PeerTest, AnUnknownCertificateIsSavedAndRefusedThenPinnedAndAccepted)
{
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS)) << peer_.LastError();
    std::string saved;
    {
        // The inner block ends this session before the last check on the saved file, which is
        // removed when the session's transport is destroyed.
        TestSession session;
        ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
        AuthCapability record;
        EXPECT_EQ(session.GetAuthCapability(&record), kPNLInternetCannotConnect);
        // Copied into a string that outlives the session, since the path is needed once more after
        // the session is gone.
        saved = session.context.errorDetail;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // path begins with the scratch temporary folder.
        ASSERT_EQ(saved.rfind(env_.Tmp() + "/", 0), 0u) << saved;
        EXPECT_EQ(saved.substr(saved.rfind('/') + 1), "127.0.0.1");
        // The file holds exactly the certificate the peer presented, in DER form, while the test's
        // own copy is PEM and has to be converted first.
        EXPECT_EQ(TestScratchFolder::ReadFile(saved), DER(cert_));
        struct stat file, folder;
        // lstat does not follow a symbolic link, so the check for a regular file below applies to
        // the entry itself and not to a link's target.
        ASSERT_EQ(lstat(saved.c_str(), &file), 0);
        ASSERT_EQ(lstat(saved.substr(0, saved.rfind('/')).c_str(), &folder), 0);
        EXPECT_TRUE(S_ISREG(file.st_mode));
        // Both the file and its folder are open to their owner alone.
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(peer_.RequestCount(), 0); /* nothing was sent to the untrusted peer */

        /* The user pins the saved certificate; the same session then gets through. */
        ASSERT_EQ(SecPinnedCertificateAddFromFile(saved.c_str(), nullptr), 0);
        // The earlier refusal must not stick to the session: the second call makes a new attempt
        // and looks at the pins again.
        EXPECT_EQ(session.GetAuthCapability(&record), 0);
        EXPECT_STREQ(record.AuthType, "MiddleServer");
        EXPECT_EQ(peer_.RequestCount(), 1);
    }
    struct stat st;
    EXPECT_NE(lstat(saved.c_str(), &st), 0); /* the session's end removes the saved file */

    /* A new session finds the pin at once. */
    TestSession again;
    ASSERT_TRUE(again.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    AuthCapability record;
    EXPECT_EQ(again.GetAuthCapability(&record), 0);
}

TEST_F(PeerTest, APinHoldsForItsPrinterOnly)
{
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS)) << peer_.LastError();
    // Both names lead to the same peer with the same certificate, so the name used in Open is all
    // that differs between the two sessions.
    Pin(cert_, "localhost");
    TestSession byName;
    ASSERT_TRUE(byName.Open("localhost", peer_.Port(), Transport::HTTPS));
    AuthCapability record;
    EXPECT_EQ(byName.GetAuthCapability(&record), 0);

    TestSession byAddress;
    ASSERT_TRUE(byAddress.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    EXPECT_EQ(byAddress.GetAuthCapability(&record), kPNLInternetCannotConnect);
    // The slash and the address are ten characters. The detail ends with them because an unknown
    // certificate is saved under the name the session was opened with.
    EXPECT_EQ(std::string(byAddress.context.errorDetail).substr(strlen(byAddress.context.errorDetail) - 10),
              "/127.0.0.1");
}

/* A pinned certificate is trusted as it is: its names need not be the printer's address. */
TEST_F(PeerTest, APinnedCertificateNeedNotNameThePrinter)
{
    TestCertificate other;
    TestCertificateMaker maker(env_.Folder());
    ASSERT_TRUE(maker.MakeSelfSigned("other", "printer.example", other, "DNS:printer.example")) << maker.LastError();
    WebServicePeerOptions options;
    options.tls = &other;
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS, options)) << peer_.LastError();

    AuthCapability record;
    TestSession unpinned;
    ASSERT_TRUE(unpinned.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    EXPECT_EQ(unpinned.GetAuthCapability(&record), kPNLInternetCannotConnect);
    // A count of 0 shows that the refusal came before the request, not after it.
    EXPECT_EQ(peer_.RequestCount(), 0);

    Pin(other, "127.0.0.1");
    TestSession pinned;
    ASSERT_TRUE(pinned.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    EXPECT_EQ(pinned.GetAuthCapability(&record), 0);
    EXPECT_STREQ(record.AuthType, "MiddleServer");
    EXPECT_EQ(peer_.RequestCount(), 1);

    TestSession elsewhere; /* the same service reached as another printer */
    ASSERT_TRUE(elsewhere.Open("localhost", peer_.Port(), Transport::HTTPS));
    EXPECT_EQ(elsewhere.GetAuthCapability(&record), kPNLInternetCannotConnect);
    EXPECT_EQ(peer_.RequestCount(), 1);
}

TEST_F(PeerTest, AnExpiredPinnedCertificateIsAcceptedAndAnExpiredUnpinnedOneRefused)
{
    TestCertificate expired;
    TestCertificateMaker maker(env_.Folder());
    // Past its validity from the start, so the pin added later is the only difference between the
    // refused and the accepted session.
    ASSERT_TRUE(maker.MakeExpired("old", "testprinter", expired)) << maker.LastError();
    WebServicePeerOptions options;
    options.tls = &expired;
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS, options)) << peer_.LastError();

    TestSession unpinned;
    ASSERT_TRUE(unpinned.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    AuthCapability record;
    // Refused as any unpinned self-signed certificate would be. The accepted case below is the one
    // where the expired date is overridden.
    EXPECT_EQ(unpinned.GetAuthCapability(&record), kPNLInternetCannotConnect);
    EXPECT_EQ(peer_.RequestCount(), 0);

    Pin(expired, "127.0.0.1");
    TestSession pinned;
    ASSERT_TRUE(pinned.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
    EXPECT_EQ(pinned.GetAuthCapability(&record), 0);
    EXPECT_EQ(record.MaxAuth, 500);
    // One request in all, sent by the pinned session.
    EXPECT_EQ(peer_.RequestCount(), 1);
}

TEST_F(PeerTest, APinTheUserDeniedGivesTheTrustError)
{
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS)) << peer_.LastError();
    // Pinning alone is not enough; the setting stored with the pin decides. Deny and confirm both
    // refuse, where the proceed setting used by the other tests accepts.
    for (SecTrustUserSetting setting : {kSecTrustResultDeny, kSecTrustResultConfirm}) {
        Pin(cert_, "127.0.0.1", setting);
        TestSession session;
        ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), Transport::HTTPS));
        AuthCapability record;
        EXPECT_EQ(session.GetAuthCapability(&record), kPNLInternetCannotConnect);
        // The detail is a fixed text here and not the path of a saved certificate, so a caller can
        // tell a denied printer from an unknown one.
        EXPECT_STREQ(session.context.errorDetail, kSOAPCertificateTrustError);
    }
    EXPECT_EQ(peer_.RequestCount(), 0);
}

/* A certificate issued by an authority the session trusts is checked by name: the subject
 * alternative names count, the issuer's common name never does. */
TEST_F(PeerTest, AnAuthorityIssuedCertificateMustCarryThePeerName)
{
    std::string dir = env_.Folder();
    const std::string openssl = "/usr/bin/openssl";
    ASSERT_EQ(RunTestProgram({openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", dir + "/ca-key.pem", "-out", dir + "/ca.pem", "-days", "30",
                              "-subj", "/CN=127.0.0.1"}),
              0);
    // openssl x509 takes the extensions from this file, so the alternative name gets into the
    // certificate at signing and not with the request.
    ASSERT_TRUE(TestScratchFolder::WriteFile(dir + "/ext.cnf", "subjectAltName=DNS:printer.example\n"));
    ASSERT_EQ(RunTestProgram({openssl, "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", dir + "/leaf-key.pem", "-out", dir + "/leaf.csr", "-subj",
                              "/CN=leaf"}),
              0);
    // Signing comes last, as it needs the authority's certificate and key, the request and the
    // extension file made above.
    ASSERT_EQ(RunTestProgram({openssl, "x509", "-req", "-in", dir + "/leaf.csr", "-CA", dir + "/ca.pem", "-CAkey",
                              dir + "/ca-key.pem", "-CAcreateserial", "-out", dir + "/leaf.pem", "-days", "30",
                              "-extfile", dir + "/ext.cnf"}),
              0);
    TestCertificate leaf = {dir + "/leaf.pem", dir + "/leaf-key.pem"};
    WebServicePeerOptions options;
    options.tls = &leaf;
    ASSERT_TRUE(StartPeer("fixtures/responses", Transport::HTTPS, options)) << peer_.LastError();
    std::string caPem = TestScratchFolder::ReadFile(dir + "/ca.pem");
    CFOwner ca(SecCertificateCreateWithBytes((const UInt8 *)caPem.data(), caPem.size()));
    ASSERT_NE(ca.get(), nullptr);

    // A handshake succeeds only if the authority is trusted and the name matches. The first case
    // has both, the next two have a wrong name, and the last has the right name without the
    // trusted authority.
    struct Case {
        const char *peerName;
        bool trustAuthority;
        OSStatus expected;
    } cases[] = {
        {"printer.example", true, 0},
        {"127.0.0.1", true, errSSLHostNameMismatch}, /* the issuer is called 127.0.0.1: no matter */
        {"leaf", true, errSSLHostNameMismatch},      /* the subject name counts only without DNS names */
        {"printer.example", false, errSSLNoRootCert},
    };
    for (const Case &c : cases) {
        // This test drives the handshake itself instead of using a session, because it needs to
        // choose the trusted roots and the peer name freely. Everything is set on the context
        // before SSLHandshake, which acts on it.
        int fd = -1;
        SOAPPeerID id;
        ASSERT_EQ(MakeServerConnection("127.0.0.1", peer_.Port(), &fd, &id), 0);
        SSLContextRef ssl = nullptr;
        ASSERT_EQ(SSLNewContext(false, &ssl), 0);
        SSLSetIOFuncs(ssl, SocketRead, SocketWrite);
        // The descriptor itself travels in the pointer argument, and the read and write callbacks
        // get it back that way. Nothing is allocated, so nothing has to outlive the call.
        SSLSetConnection(ssl, (SSLConnectionRef)(intptr_t)fd);
        // The name to check is independent of the address connected to, so each case can claim
        // another name while the peer stays on 127.0.0.1.
        SSLSetPeerDomainName(ssl, c.peerName, strlen(c.peerName));
        if (c.trustAuthority) {
            const void *roots[] = {ca.get()};
            CFOwner array(CFArrayCreate(nullptr, roots, 1, &kCFTypeArrayCallBacks));
            // The last argument makes these roots replace the system's, so no other authority can
            // decide the outcome.
            ASSERT_EQ(SSLSetTrustedRoots(ssl, (CFArrayRef)array.get(), true), 0);
        }
        EXPECT_EQ(SSLHandshake(ssl), c.expected) << c.peerName;
        size_t written = 0;
        if (c.expected != 0) {
            EXPECT_NE(SSLWrite(ssl, "x", 1, &written), 0); /* no data after a refused handshake */
        }
        // The descriptor is closed last, because ending the TLS session may still write to it.
        SSLClose(ssl);
        SSLDisposeContext(ssl);
        close(fd);
    }
}

/* ---- setting up the transport ------------------------------------------------------------- */

TEST(TransportSetupTest, ServerNamesAreNeverCut)
{
    // Cases on how a server name is split or refused. Text of 31 characters is taken whole and 32
    // is refused, as 31 and the terminator make 32 bytes. The host name is the part before the
    // first dot, and is empty when the address begins with a digit.
    struct Case {
        std::string server;
        bool made;
        const char *address, *hostname;
    } cases[] = {
        {"192.168.1.20", true, "192.168.1.20", ""},
        {"printer.local", true, "printer.local", "printer"},
        {"printer", true, "printer", "printer"},
        {"9printer.local", true, "9printer.local", ""},
        {"http://office-printer.local:8080/x", true, "office-printer.local", "office-printer"},
        {std::string(31, 'a'), true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {std::string(32, 'a'), false, nullptr, nullptr},
        {std::string(40, 'a') + ".local", false, nullptr, nullptr},
        {"printer/../other", false, nullptr, nullptr},
        {"printer name", false, nullptr, nullptr},
        {"-oProxyCommand", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        std::unique_ptr<SOAPClient> client(SOAPClient::initWithServerName(c.server.c_str(), 443, 1));
        ASSERT_EQ(client != nullptr, c.made) << c.server;
        // Refused names have no client to look at.
        if (!client)
            continue;
        EXPECT_STREQ(client->mIPAddress, c.address) << c.server;
        EXPECT_STREQ(client->mHostname, c.hostname) << c.server;
        // The port comes from the argument alone; the 8080 in the URL case is dropped with the
        // rest of the URL.
        EXPECT_EQ(client->mPortNo, 443);
        EXPECT_EQ(client->mSSL, 1);
        // A new client has not looked for a stored certificate yet and has saved none, so it has
        // no path to offer either.
        EXPECT_EQ(client->mX509entryF, kX509EntryNotLookedUp);
        EXPECT_NE(client->clHand, 0u);
        EXPECT_EQ(client->certPath(), nullptr);
    }
    // A missing name and port 0 are refused just like an unusable name.
    EXPECT_EQ(SOAPClient::initWithServerName(nullptr, 80, 0), nullptr);
    EXPECT_EQ(SOAPClient::initWithServerName("printer", 0, 0), nullptr);
}

TEST(TransportSetupTest, SendAndGetResChecksItsArguments)
{
    // Starts as a non-null value, so that the check for null proves the output is cleared even
    // when the call fails at once.
    CFDataRef reply = (CFDataRef)1;
    CFOwner body(MakeData("<x/>"));
    EXPECT_EQ(mSendAndGetRes(nullptr, "AppReqLogin", (CFDataRef)body.get(), nullptr, &reply), kPNLIllegalRequest);
    EXPECT_EQ(reply, nullptr);
    TestSession session;
    ASSERT_TRUE(session.Open("127.0.0.1", 9, Transport::HTTP));
    reply = (CFDataRef)1;
    // A missing body is not treated as an error. The result is the same as for an exchange without
    // a reply, which is one more reason to test the reply pointer.
    EXPECT_EQ(mSendAndGetRes(&session.context, "AppReqLogin", nullptr, nullptr, &reply), kPNLNoErr);
    EXPECT_EQ(reply, nullptr);
}

TEST(TransportSetupTest, SocketCallbacksReportWhatTheyMoved)
{
    int pair[2];
    // A local socket pair stands in for the connection, so the callbacks can be tested without a
    // peer or TLS.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    SSLConnectionRef a = (SSLConnectionRef)(intptr_t)pair[0];
    SSLConnectionRef b = (SSLConnectionRef)(intptr_t)pair[1];
    // The count goes in as the number of bytes wanted and comes back as the number moved.
    size_t n = 5;
    EXPECT_EQ(SocketWrite(a, "hello", &n), 0);
    EXPECT_EQ(n, 5u);
    char buffer[16] = "";
    // Takes three of the five bytes and leaves "lo" in the socket for the read below.
    n = 3;
    EXPECT_EQ(SocketRead(b, buffer, &n), 0);
    EXPECT_EQ(std::string(buffer, n), "hel");

    // A limit of 0.2 seconds. The next read asks for eight bytes, gets the two that are left and
    // then runs into it, and has to report both the error and the count of 2.
    struct timeval tv = {0, 200000};
    setsockopt(pair[1], SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    n = 8;
    EXPECT_EQ(SocketRead(b, buffer, &n), ioErr); /* the time-out of a blocking socket */
    EXPECT_EQ(n, 2u);

    // With the other end closed and nothing left to read, the result is an orderly close and not
    // an error.
    close(pair[0]);
    n = 4;
    EXPECT_EQ(SocketRead(b, buffer, &n), errSSLClosedGraceful);
    EXPECT_EQ(n, 0u);
    n = 4;
    // Writing to a socket whose other end is closed raises SIGPIPE by default, which would end the
    // process. Getting an error code back requires that the signal is held off.
    EXPECT_EQ(SocketWrite(b, "data", &n), ioErr);
    close(pair[1]);

    SOAPPeerID id;
    int fd = -1;
    // 300 is no valid part of an IPv4 address. This and the refused connection below give the same
    // error and leave the descriptor at -1, so a caller has nothing to close.
    EXPECT_EQ(MakeServerConnection("300.1.2.3", 80, &fd, &id), ioErr);
    EXPECT_EQ(MakeServerConnection("127.0.0.1", ClosedPort(), &fd, &id), ioErr);
    EXPECT_EQ(fd, -1);
}

TEST(TransportSetupTest, IssuerCommonNameForDiagnostics)
{
    ScratchEnvironment env;
    TestCertificate cert;
    TestCertificateMaker maker(env.Folder());
    // A name with a two-byte character in UTF-8 lets the test cut in the middle of it later. In a
    // self-signed certificate the subject's name is also the issuer's.
    ASSERT_TRUE(maker.MakeSelfSigned("p", "Printer \xC3\xA9tage", cert));
    std::string pem = TestScratchFolder::ReadFile(cert.certFile);
    CFOwner c(SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size()));
    ASSERT_NE(c.get(), nullptr);
    auto certificate = (SecCertificateRef)c.get();
    char name[64];
    // Goes in as the size of the buffer and comes back as the length of the text without its
    // terminator.
    size_t size = sizeof name;
    EXPECT_EQ(_getCertCommonName(clStartup(), SecCertificateGetBytePtr(certificate), SecCertificateGetLength(certificate),
                                 name, &size),
              0);
    EXPECT_STREQ(name, "Printer \xC3\xA9tage");
    EXPECT_EQ(size, strlen(name));
    size = 10; /* "Printer " and the first byte of a two-byte character: cut before it */
    // Ten bytes leave nine for text beside the terminator. "Printer " takes eight, and the ninth
    // could hold just half of the next character.
    EXPECT_EQ(_getCertCommonName(clStartup(), SecCertificateGetBytePtr(certificate), SecCertificateGetLength(certificate),
                                 name, &size),
              0);
    EXPECT_STREQ(name, "Printer ");
}

/* ---- hostile peers ------------------------------------------------------------------------- */

/* Seconds over which the hostile peer spreads a slow answer; far beyond the exchange's
 * deadline in these tests (1 s connect + 1 s read on HTTPS, 3 s + 1 s on plain HTTP), and the
 * bound of each exchange should the client wait for the whole answer. */
const double kDripSeconds = 12.0;
/* Guard of the exchange whose reply holds 200,000 attributes on one element: the reply is
 * refused at once; building its tree would take minutes. */
const int kParseGuardSeconds = 30;

// One kind of misbehaviour, given by the peer program's mode name, on one transport.
struct HostileCase {
    const char *mode;
    Transport transport;
};

std::string HostileName(const ::testing::TestParamInfo<HostileCase> &info)
{
    // Test names may not contain a hyphen, so "drip-body" over HTTPS becomes drip_body_HTTPS.
    std::string name = info.param.mode;
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name + (info.param.transport == Transport::HTTPS ? "_HTTPS" : "_HTTP");
}

class HostilePeerTest : public PeerTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    /* Starts the hostile peer in the case's mode and opens a session with short time-outs. */
    void Open(TestSession &session)
    {
        const HostileCase &c = GetParam();
        WebServicePeerOptions options;
        // Replaces the usual peer program by the hostile one, while the rest of the set-up stays
        // the same.
        options.program = "hostilepeer.py";
        options.mode = c.mode;
        // Without the pin an HTTPS session would stop at the certificate and never get to see the
        // hostile reply.
        if (c.transport == Transport::HTTPS)
            Pin(cert_, "127.0.0.1");
        ASSERT_TRUE(StartPeer("fixtures/responses", c.transport, options)) << peer_.LastError();
        ASSERT_TRUE(session.Open("127.0.0.1", peer_.Port(), c.transport));
        // One second each to connect and to read, which keeps the exchange far shorter than the
        // slow answers last.
        session.client->setTimeouts(1, 1);
    }

    /* Sends one request and checks that no reply came of it: on HTTPS the empty reply (8), on
     * plain HTTP that or no reply at all (0 without a reply, the plain path's time-out). */
    void ExpectNoReply(TestSession &session)
    {
        CFDataRef reply = nullptr;
        SInt32 result = session.Send(session.xml->CreateXML_GetAuthCapability("AppReqGetAuthCapability"),
                                     "AppReqGetAuthCapability", &reply);
        EXPECT_EQ(reply, nullptr) << DataString(reply).substr(0, 80);
        // The plain path reports a time-out as no error without a reply. On HTTPS that result is
        // not accepted.
        bool plainTimeOut = GetParam().transport == Transport::HTTP && result == kPNLNoErr;
        if (!plainTimeOut) {
            EXPECT_EQ(result, kPNLInternetCannotConnect);
        }
        if (reply != nullptr)
            CFRelease(reply);
        // The request did reach the peer, and just once, so the missing reply is due to what the
        // peer answered and not to a failed connection or a second attempt.
        EXPECT_EQ(peer_.RequestCount(), 1);
    }
};

/* A peer that spreads its answer (body, header, or endless interim replies) over far longer
 * than the exchange may take gives no reply: the exchange ends at its deadline. */
using SlowPeerTest = HostilePeerTest;

// The alias gives these cases a suite name of their own, so the instantiation below runs this test
// with its modes and none of the other groups'.
TEST_P(SlowPeerTest, TheExchangeEndsAtItsDeadlineWithoutAReply)
{
    TestSession session;
    Open(session);
    // A client that sat through the whole slow body would end up with a reply, which this check
    // does not accept.
    ExpectNoReply(session);
}

INSTANTIATE_TEST_SUITE_P(Hostile, SlowPeerTest,
                         ::testing::Values(HostileCase{"drip-body", Transport::HTTP},
                                           HostileCase{"drip-body", Transport::HTTPS},
                                           HostileCase{"drip-header", Transport::HTTP},
                                           HostileCase{"drip-header", Transport::HTTPS},
                                           HostileCase{"continue-flood", Transport::HTTP},
                                           HostileCase{"continue-flood", Transport::HTTPS}),
                         HostileName);

/* A body cut short of its length, two different lengths and a negative one are no reply on
 * either path. */
using BadLengthPeerTest = HostilePeerTest;

// Each mode makes the stated length unusable. Handing out what did arrive would pass a truncated
// or ambiguous body to the mapping code, so nothing is handed out.
TEST_P(BadLengthPeerTest, TheReplyIsRefused)
{
    TestSession session;
    Open(session);
    ExpectNoReply(session);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BadLengthPeerTest,
                         ::testing::Values(HostileCase{"short-body", Transport::HTTP},
                                           HostileCase{"short-body", Transport::HTTPS},
                                           HostileCase{"two-lengths", Transport::HTTP},
                                           HostileCase{"two-lengths", Transport::HTTPS},
                                           HostileCase{"negative-length", Transport::HTTP},
                                           HostileCase{"negative-length", Transport::HTTPS}),
                         HostileName);

/* A reply of 200,000 attributes on one element (under the size cap) is refused before its tree
 * is built, and the call reports that it could not map it. */
using ManyAttributesPeerTest = HostilePeerTest;

TEST_P(ManyAttributesPeerTest, TheReplyIsRefusedBeforeItIsParsed)
{
    TestSession session;
    Open(session);
    // Replaces the one-second limits set by Open. Together they allow 25 seconds, which stays
    // below the guard of 30, so a slow transfer alone does not use up the guard.
    session.client->setTimeouts(5, 20); /* the reply is large; only its parse must not take long */
    // The call runs under a time limit, so a reply that is parsed after all fails the test instead
    // of holding it up for minutes.
    BoundedResult result = RunBounded(kParseGuardSeconds, [&] {
        AuthCapability record = {};
        // This is the code GetAuthCapability returns when the mapping fails. The transport must
        // therefore have delivered the reply, and the refusal came from the step that reads it.
        return session.GetAuthCapability(&record) == kPNLIllegalRequest;
    });
    EXPECT_EQ(result, BoundedResult::Passed);
}

// Both transports are covered, as each has to bring the large reply through before it can be
// refused.
INSTANTIATE_TEST_SUITE_P(Hostile, ManyAttributesPeerTest,
                         ::testing::Values(HostileCase{"many-attributes", Transport::HTTP},
                                           HostileCase{"many-attributes", Transport::HTTPS}),
                         HostileName);

} // namespace
