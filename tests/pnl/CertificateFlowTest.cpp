/*
 * CertificateFlowTest.cpp - a printer whose web service presents a certificate this computer
 * does not trust, end to end over HTTPS: the prompt, the registration through the
 * authorisation service and the certificate tool, and the one retry.
 */
#include "PnlTestSupport.h"

#include "PNLGetInformation.h"

#include <Security/Authorization.h>
#include <Security/Security.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>

using namespace pnltest;

namespace {

// Two local servers play the printer: one serves its description, which carries the port of the
// other, a web service behind a self-signed certificate. Answers to the prompts are queued, or
// supplied by a callback, before the information call, because that call runs the prompts itself.
// Afterwards the tests compare its result, whether the certificate is pinned for the printer's
// address, and how many POST requests the web service logged.
class CertificateFlowTest : public PnlTest {
protected:
    void SetUp() override
    {
        PnlTest::SetUp();
        char tool[1024];
        // A tool that is missing or not executable stops the test here, where the cause is clear,
        // instead of showing up later as a failed registration.
        ASSERT_TRUE(AuthorizationGetToolLocation("/usr/bin/certtool", tool, sizeof tool));
        ASSERT_EQ(access(tool, X_OK), 0) << "the certificate tool is not built: " << tool;
        /* The transport saves the certificate below TMPDIR: a path with spaces and ';'. */
        tmpWithSpaces_ = tmp_ + "/saved certs; rm -rf x";
        // Read unquoted by a shell, this name would fall apart into several words and commands, so
        // the saved certificate's path has to travel as one argument.
        TestScratchFolder::MakeFolders(tmpWithSpaces_);
        tmpSetting_.reset(new ScopedSetting("TMPDIR", tmpWithSpaces_));

        TestCertificateMaker maker(scratch_.Path());
        ASSERT_TRUE(maker.MakeSelfSigned("printer", "testprinter", certificate_)) << maker.LastError();
        WebServicePeerOptions tls;
        tls.tls = &certificate_;
        ASSERT_TRUE(soap_.Start(Fixtures("responses"), tls)) << soap_.LastError();
        // The web service has to be running by now, because the description announces its port.
        // The dialog's address below carries the description's port instead.
        StartDescription(description_, Description(soap_.Port(), "On"));
        WriteDevicelink({{"EntryType", "Enable"}});
        session_ = OpenDialog("lpd://127.0.0.1:" + std::to_string(description_.Port()) + "/queue");
    }
    void TearDown() override
    {
        // Released by hand to undo SetUp in reverse order: as a member it would otherwise last
        // until the fixture is destroyed, after the base class's TearDown.
        tmpSetting_.reset();
        PnlTest::TearDown();
    }
    // False also comes back when no certificate can be made from the file. Each completed check
    // also expects that "localhost" is not pinned, although it usually names the same machine.
    bool Pinned()
    {
        std::string pem = TestScratchFolder::ReadFile(certificate_.certFile);
        SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size());
        if (certificate == nullptr)
            return false;
        bool pinned = SecPinnedCertificateIsPinned(certificate, "127.0.0.1");
        bool elsewhere = SecPinnedCertificateIsPinned(certificate, "localhost");
        CFRelease(certificate);
        EXPECT_FALSE(elsewhere); /* for that printer only */
        return pinned;
    }
    int Posts() const
    {
        std::string log = soap_.RequestLog();
        int n = 0;
        for (size_t at = log.find("REQUEST POST"); at != std::string::npos; at = log.find("REQUEST POST", at + 1))
            n++;
        return n;
    }

    // Declared before soap_, whose options receive its address: members are destroyed in reverse
    // order, so the certificate outlives the server.
    TestCertificate certificate_;
    WebServicePeer soap_;
    WebServicePeer description_;
    std::string tmpWithSpaces_;
    std::unique_ptr<ScopedSetting> tmpSetting_;
};

TEST_F(CertificateFlowTest, AcceptingRegistersTheCertificateAndTheRetrySucceeds)
{
    PlatformInputPush("answer 1"); /* register the certificate */
    PlatformInputPush("answer 1"); /* allow the certificate tool */
    UInt16 authType = 0;
    EXPECT_EQ(MyPNLGetInformartion(session_, kPNLInfoAuthType, nullptr, &authType), kPNLNoErr);
    EXPECT_EQ(authType, kAuthTypeMiddleServer);
    EXPECT_EQ(PlatformInputPendingCount(), 0u);
    EXPECT_TRUE(Pinned());
    // The first attempt ends at the untrusted certificate before a request is logged, so the
    // single POST is the retry.
    EXPECT_EQ(Posts(), 1);

    /* From now on the printer is trusted: no prompt. */
    UInt32 stamp = 0;
    // No answers are left in the queue, so a new prompt would make this call fail, as the
    // "NoInput" case below shows.
    EXPECT_EQ(MyPNLGetInformartion(session_, kPNLInfoRenewalFlag, nullptr, &stamp), kPNLNoErr);
    EXPECT_EQ(stamp, 20240517u);
    EXPECT_EQ(Posts(), 2);
}

/* What the running alert shows: its message and its explanation. */
struct PromptSeen {
    std::string message, explanation;
    int asked = 0;
};

std::string AlertControlText(SInt32 id)
{
    ControlRef control = PlatformFindControl('alrt', id);
    if (control == nullptr)
        return "(none)";
    CFStringRef text = PlatformCopyControlText(control);
    char buffer[1024] = "";
    if (text != nullptr) {
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
    }
    return buffer;
}

/* The user reads the prompt and refuses it. */
Boolean ReadPromptAndRefuse(char *buffer, size_t size, void *refcon)
{
    auto *seen = static_cast<PromptSeen *>(refcon);
    // The first call sees 0 and answers. A further call supplies no line but still raises the
    // count to 2, so the test's check for exactly one question fails.
    if (seen->asked++ > 0)
        return false;
    // The texts are read here because the alert's controls can be found while it waits for its
    // answer.
    seen->message = AlertControlText(10);
    seen->explanation = AlertControlText(11);
    snprintf(buffer, size, "answer 2");
    return true;
}

TEST_F(CertificateFlowTest, ThePromptNamesTheSavedFileThePrinterAndTheFingerprint)
{
    std::string pem = TestScratchFolder::ReadFile(certificate_.certFile);
    SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size());
    ASSERT_NE(certificate, nullptr);
    CFStringRef fingerprint = SecCertificateCopySHA256Fingerprint(certificate);
    CFRelease(certificate);
    ASSERT_NE(fingerprint, nullptr);
    char fingerprintText[256] = "";
    CFStringGetCString(fingerprint, fingerprintText, sizeof fingerprintText, kCFStringEncodingUTF8);
    CFRelease(fingerprint);
    // 32 bytes of two hex digits with 31 colons between them make 64 + 31 = 95 characters.
    ASSERT_EQ(strlen(fingerprintText), 32u * 3 - 1); /* "AB:CD:..." */

    PromptSeen seen;
    PlatformInputSetLineSource(ReadPromptAndRefuse, &seen);
    UInt16 authType = 0;
    EXPECT_EQ(MyPNLGetInformartion(session_, kPNLInfoAuthType, nullptr, &authType), kPNLInternetCannotConnect);
    // The source holds a pointer to the local seen, so it is removed before the test returns. The
    // check above is an EXPECT, which lets this line run even when it fails.
    PlatformInputSetLineSource(nullptr, nullptr);
    EXPECT_EQ(seen.asked, 1);
    EXPECT_EQ(seen.message, "The printer presents a certificate that this computer does not trust (127.0.0.1). "
                            "Register it as trusted?");
    EXPECT_EQ(seen.explanation, std::string("Printer: 127.0.0.1\nSHA-256 fingerprint: ") + fingerprintText);
    EXPECT_FALSE(Pinned());
    EXPECT_EQ(Posts(), 0);
}

TEST_F(CertificateFlowTest, RefusingThePromptGivesCannotConnectWithoutRetry)
{
    struct {
        const char *name;
        std::vector<const char *> answers;
    } cases[] = {
        {"CertificatePromptCancelled", {"answer 2"}},
        {"AuthorisationCancelled", {"answer 1", "answer 2"}},
        {"NoInput", {}},
    };
    // The cases share one session, so each must leave no pinned certificate and no queued answer
    // for the next. In the second, the user agrees to register but then refuses the tool, and
    // nothing is pinned.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *answer : c.answers)
            PlatformInputPush(answer);
        // The 9 is a marker: finding it unchanged shows that a failed call leaves the output
        // alone.
        UInt16 authType = 9;
        EXPECT_EQ(MyPNLGetInformartion(session_, kPNLInfoAuthType, nullptr, &authType), kPNLInternetCannotConnect);
        EXPECT_EQ(authType, 9);
        EXPECT_EQ(PlatformInputPendingCount(), 0u);
        EXPECT_FALSE(Pinned());
        EXPECT_EQ(Posts(), 0);
    }
}

} // namespace
