/*
 * KeychainTest.cpp - certificate registration with administrator rights: the authorisation
 * service (its prompt, its list of tools, waiting for a tool), the one-step form through the
 * certificate tool and the 10.2 form with its keychain copies and backups.
 */
#include <gtest/gtest.h>

#include <Carbon/Carbon.h>
#include <HIToolbox/PlatformUI.h>
#include <Security/Authorization.h>
#include <Security/Security.h>

#include "PDECoreKeychain.h"
#include "WebServicePeer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Each test gets its own scratch root and home, named through the environment, and a self-signed
// certificate in certificate_. SetUp stops if the certificate tool is absent, so a missing build
// shows up as that and not as a failed authorisation.
class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keep("PDE_ROOT", root_ = scratch_.Path() + "/root");
        Keep("HOME", home_ = scratch_.Path() + "/home");
        Keep("PDE_SYSTEM_VERSION", "1049");
        TestScratchFolder::MakeFolders(home_ + "/Library/Preferences");
        TestScratchFolder::MakeFolders(root_ + "/System/Library/Keychains");
        PlatformUIReset();
        char tool[1024];
        ASSERT_TRUE(AuthorizationGetToolLocation(kPDECoreCertificateTool, tool, sizeof tool));
        ASSERT_EQ(access(tool, X_OK), 0) << "the certificate tool is not built: " << tool;
        TestCertificateMaker maker(scratch_.Path());
        ASSERT_TRUE(maker.MakeSelfSigned("p", "testprinter", certificate_)) << maker.LastError();
    }
    void TearDown() override
    {
        PlatformUIReset();
        for (auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Keep(const char *name, const std::string &value)
    {
        // The old value is copied into saved_ before setenv, which may make the pointer from
        // getenv invalid.
        const char *old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    /* The certificate saved as a file named after the printer, in a folder whose name holds
     * spaces and shell characters. */
    std::string SavedCertificate(const std::string &printer)
    {
        std::string folder = scratch_.Path() + "/a folder; $(touch x) & 'q'";
        TestScratchFolder::MakeFolders(folder);
        // entryKeyChain is given nothing but this path, so the file's name is what tells it which
        // printer the certificate is for.
        std::string path = folder + "/" + printer;
        EXPECT_TRUE(TestScratchFolder::WriteFile(path, TestScratchFolder::ReadFile(certificate_.certFile)));
        return path;
    }
    bool PinnedFor(const char *printer)
    {
        std::string pem = TestScratchFolder::ReadFile(certificate_.certFile);
        SecCertificateRef certificate = SecCertificateCreateWithBytes((const UInt8 *)pem.data(), pem.size());
        // Bytes that give no certificate count as not pinned. CFRelease must not be given NULL,
        // hence the second test.
        bool pinned = certificate != nullptr && SecPinnedCertificateIsPinned(certificate, printer);
        if (certificate != nullptr)
            CFRelease(certificate);
        return pinned;
    }
    static bool Exists(const std::string &path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    TestScratchFolder scratch_{"pde-keychain-"};
    std::string root_, home_;
    TestCertificate certificate_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(KeychainTest, AcceptedRegistrationPinsTheCertificateForThatPrinterOnly)
{
    std::string path = SavedCertificate("printer.example");
    // The prompt takes its answer from this input queue, so the answer has to be pushed before the
    // call: 1 agrees, 2 refuses.
    PlatformInputPush("answer 1");
    UInt32 cancelled = 7;
    EXPECT_EQ(entryKeyChain(path.c_str(), &cancelled), noErr);
    EXPECT_EQ(cancelled, 0u);
    EXPECT_TRUE(PinnedFor("printer.example"));
    EXPECT_FALSE(PinnedFor("other.example"));
    EXPECT_FALSE(Exists(scratch_.Path() + "/x")); /* nothing in the path was run by a shell */
}

TEST_F(KeychainTest, OutcomesOfTheAuthorisationAndTheTool)
{
    std::string bad = scratch_.Path() + "/broken.example";
    ASSERT_TRUE(TestScratchFolder::WriteFile(bad, "not a certificate"));
    struct {
        const char *name;
        std::string path;
        const char *answer;
        OSStatus status;
        UInt32 cancelled;
    } cases[] = {
        {"Cancelled", SavedCertificate("printer.example"), "answer 2", errAuthorizationCanceled, 1},
        {"NoInput", SavedCertificate("printer.example"), nullptr, errAuthorizationCanceled, 1},
        {"ToolFails", bad, "answer 1", errAuthorizationToolExecuteFailure, 0},
        {"EmptyPath", "", nullptr, paramErr, 0},
    };
    // NoInput pushes nothing and still comes back as a cancel, so an unanswered prompt counts as a
    // refusal. ToolFails is agreed to but the tool fails on the file, which gives cancelled 0.
    // EmptyPath gives paramErr, not a cancel, although nothing was pushed for it either.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer != nullptr)
            PlatformInputPush(c.answer);
        UInt32 cancelled = 7;
        EXPECT_EQ(entryKeyChain(c.path.c_str(), &cancelled), c.status);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_FALSE(PinnedFor("printer.example"));
        // Shows that a pushed answer was used up by a prompt; one left over would answer the
        // prompt of the next case.
        EXPECT_EQ(PlatformInputPendingCount(), 0u);
    }
    EXPECT_EQ(entryKeyChain(nullptr, nullptr), paramErr);
}

TEST_F(KeychainTest, TheServiceRunsOnlyListedToolsAndAsksOncePerAuthorisation)
{
    AuthorizationRef authorization = nullptr;
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), noErr);
    char arg[] = "/tmp";
    char *args[] = {arg, nullptr};
    // No answer is pushed, yet the result is not the errAuthorizationCanceled that an unanswered
    // prompt gives, so the tool is turned down before the user is asked.
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, "/bin/sh", 0, args, nullptr),
              errAuthorizationToolExecuteFailure);
    // Begins like the path of a tool but climbs out with ".." to /usr/bin/sh, so comparing only
    // the start of the path with the list would not be enough.
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, "/usr/bin/certtool/../../bin/sh", 0, args, nullptr),
              errAuthorizationToolExecuteFailure);
    EXPECT_EQ(AuthorizationWaitForTool(authorization, 60, nullptr), errAuthorizationToolExecuteFailure);

    std::string from = scratch_.Path() + "/from file", to = scratch_.Path() + "/to; file";
    ASSERT_TRUE(TestScratchFolder::WriteFile(from, "x"));
    std::string fromWord = from, toWord = to;
    // The words leave out the tool's own name and end with a null pointer. The call takes plain
    // char pointers, hence the string copies; the space and the semicolon in the names must reach
    // the tool inside a single word.
    char *copyArgs[] = {(char *)"-f", fromWord.data(), toWord.data(), nullptr};
    PlatformInputPush("answer 1");
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, kPDECoreCopyTool, 0, copyArgs, nullptr), noErr);
    SInt32 exitStatus = -1;
    // The tool may still be running when the execute call returns, so the copy is looked for only
    // after this wait.
    EXPECT_EQ(AuthorizationWaitForTool(authorization, 600, &exitStatus), noErr);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(Exists(to));

    /* The agreement holds for the next tool of the same authorisation. */
    char *removeArgs[] = {(char *)"-f", toWord.data(), nullptr};
    // No second answer is pushed; another prompt would find no input and come back as cancelled
    // instead of noErr.
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, kPDECoreRemoveTool, 0, removeArgs, nullptr), noErr);
    EXPECT_EQ(AuthorizationWaitForTool(authorization, 600, &exitStatus), noErr);
    EXPECT_FALSE(Exists(to));
    EXPECT_EQ(AuthorizationFree(authorization, kAuthorizationFlagDestroyRights), noErr);

    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, 0, nullptr), errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationFree(nullptr, 0), errAuthorizationInvalidRef);
}

TEST_F(KeychainTest, UserAnchorsPathAndBackupNames)
{
    char path[1024];
    ASSERT_EQ(_makeUserX509AnchorsPath(path, sizeof path), noErr);
    EXPECT_EQ(std::string(path), home_ + "/Library/Keychains/X509Anchors");
    char small[8];
    EXPECT_EQ(_makeUserX509AnchorsPath(small, sizeof small), paramErr);

    std::string base = scratch_.Path() + "/X509Anchors";
    // Only a name is chosen and no file is made: the first free one of .bak, .bak1, .bak2 and so
    // on. An empty file is enough to take a name, and .bak2 still does not exist when it is tested
    // below.
    EXPECT_EQ(PDECoreFreeBackupName(base), base + ".bak");
    ASSERT_TRUE(TestScratchFolder::WriteFile(base + ".bak", ""));
    EXPECT_EQ(PDECoreFreeBackupName(base), base + ".bak1");
    ASSERT_TRUE(TestScratchFolder::WriteFile(base + ".bak1", ""));
    EXPECT_EQ(PDECoreFreeBackupName(base), base + ".bak2");
    EXPECT_TRUE(_IsExistUserX509Anchors((base + ".bak").c_str()));
    EXPECT_FALSE(_IsExistUserX509Anchors((base + ".bak2").c_str()));
    EXPECT_FALSE(_IsExistUserX509Anchors(nullptr));
}

TEST_F(KeychainTest, TheOldSystemsEditACopyAndMoveItIntoTheSystemFolder)
{
    // Selects the form that edits a copy of the keychain in the user's folder instead of the
    // one-step form used at 1049.
    Keep("PDE_SYSTEM_VERSION", "1028");
    std::string system = root_ + "/System/Library/Keychains/X509Anchors";
    std::string user = home_ + "/Library/Keychains/X509Anchors";
    TestScratchFolder::MakeFolders(home_ + "/Library/Keychains");
    ASSERT_TRUE(TestScratchFolder::WriteFile(system, "# system anchors\n"));
    // Takes the first backup name, so the new backup has to go to .bak1 and this one must keep its
    // text.
    ASSERT_TRUE(TestScratchFolder::WriteFile(system + ".bak", "older backup\n"));
    // The working copy uses this same path, so the user's own file has to be put aside first and
    // brought back afterwards.
    ASSERT_TRUE(TestScratchFolder::WriteFile(user, "# the user's own\n"));

    std::string path = SavedCertificate("printer.example");
    PlatformInputPush("answer 1");
    UInt32 cancelled = 7;
    EXPECT_EQ(entryKeyChain(path.c_str(), &cancelled), noErr);
    EXPECT_EQ(cancelled, 0u);
    std::string edited = TestScratchFolder::ReadFile(system);
    EXPECT_EQ(edited.rfind("# system anchors\n", 0), 0u);
    EXPECT_NE(edited.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
    EXPECT_EQ(TestScratchFolder::ReadFile(system + ".bak1"), "# system anchors\n");
    EXPECT_EQ(TestScratchFolder::ReadFile(system + ".bak"), "older backup\n");
    EXPECT_EQ(TestScratchFolder::ReadFile(user), "# the user's own\n"); /* restored */
    EXPECT_FALSE(Exists(user + ".bak"));

    /* Refused: the system keychain stays, the user's copy comes back. */
    PlatformInputPush("answer 2");
    // The accepted run added a certificate to this file, so it is reset to make a change by the
    // refused run visible.
    ASSERT_TRUE(TestScratchFolder::WriteFile(system, "# system anchors\n"));
    EXPECT_EQ(entryKeyChain(path.c_str(), &cancelled), errAuthorizationCanceled);
    EXPECT_EQ(cancelled, 1u);
    EXPECT_EQ(TestScratchFolder::ReadFile(system), "# system anchors\n");
    EXPECT_EQ(TestScratchFolder::ReadFile(user), "# the user's own\n");
}

} // namespace
