/*
 * PDECoreKeychain.cpp - certificate registration: the one-step form that runs the certificate
 * tool with administrator rights, and the 10.2 form that edits the user's copy of the anchor
 * keychain and moves it into the system folder.
 */
#include "PDECoreKeychain.h"

#include "PDECoreLogging.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Registers a certificate file in an anchor keychain by running command-line tools, some of them
// with administrator rights. entryKeyChain creates the authorisation, picks the route by system
// version and frees the authorisation at the end; _entryKeyChain102 and RunPrivileged just borrow
// it. The 10.2 route edits a copy in the user's folder through RunTool and uses RunPrivileged for
// the steps that write to the system folder. Its order matters: the user's own copy is set aside
// before it is overwritten and put back last.
static OSStatus RunPrivileged(AuthorizationRef authorization, const char *tool, const std::vector<std::string> &args,
                              UInt32 maxTicks);
static int RunTool(const char *tool, const std::vector<std::string> &args);
static std::string Rooted(const char *absolutePath);

/* Creates the authorisation, runs the form of the system version, frees the authorisation. */
OSStatus entryKeyChain(const char *path, UInt32 *cancelled)
{
    if (cancelled != NULL)
        *cancelled = 0;
    if (path == NULL || path[0] == 0)
        return paramErr;

    AuthorizationRef authorization = NULL;
    // No rights are requested here; the user is asked when a tool is first run through the
    // authorisation.
    OSStatus status = AuthorizationCreate(NULL, NULL, kAuthorizationFlagDefaults, &authorization);
    if (status != errAuthorizationSuccess)
        return status;

    // The version is binary-coded decimal: 10.2.8 reads 0x1028 and takes the 10.2 route, 10.3
    // reads 0x1030 and takes the one-step route. A value left at 0 also selects the 10.2 route.
    SInt32 systemVersion = 0;
    Gestalt(gestaltSystemVersion, &systemVersion);
    if (systemVersion >= kPDECoreKeychainOneStepVersion) {
        // The literals join into one word, "k=/System/Library/Keychains/X509Anchors".
        status = RunPrivileged(authorization, kPDECoreCertificateTool,
                               {"i", path, "k=" kPDECoreSystemAnchorKeychain, "d"}, kPDECoreCertificateToolTicks);
        if (status == errAuthorizationCanceled && cancelled != NULL)
            *cancelled = 1;
    } else {
        status = _entryKeyChain102(path, cancelled, authorization);
    }
    // Both routes must reach this call; the flag also destroys the rights gained, so they are not
    // left for later use.
    AuthorizationFree(authorization, kAuthorizationFlagDestroyRights);
    return status;
}

/* The 10.2 steps; see PDECoreKeychain.h. */
OSStatus _entryKeyChain102(const char *path, UInt32 *cancelled, AuthorizationRef authorization)
{
    if (cancelled != NULL)
        *cancelled = 0;
    char userCopyPath[1024];
    OSStatus status = _makeUserX509AnchorsPath(userCopyPath, sizeof userCopyPath);
    if (status != noErr)
        return status;
    if (path == NULL || path[0] == 0 || authorization == NULL)
        return paramErr;
    std::string userCopy = userCopyPath;
    std::string systemAnchors = Rooted(kPDECoreSystemAnchorKeychain);
    std::string systemFolder = Rooted(kPDECoreSystemKeychainFolder);
    // Checked before the first tool runs, so a path that does not fit leaves the files untouched.
    if (systemAnchors.empty() || systemFolder.empty())
        return paramErr;

    /* Keep the user's own copy aside. */
    Boolean existed = _IsExistUserX509Anchors(userCopy.c_str());
    Logging("isExistUserX509Anchors = %d\n", (int)existed);
    std::string userBackup;
    if (existed) {
        userBackup = PDECoreFreeBackupName(userCopy);
        if (!userBackup.empty())
            RunTool(kPDECoreCopyTool, {"-f", userCopy, userBackup});
    }

    /* Edit a copy of the system keychain in the user's folder. */
    RunTool(kPDECoreCopyTool, {"-f", systemAnchors, userCopy});
    RunTool(kPDECoreCertificateTool, {"i", path, "k=X509Anchors", "d"});

    /* With administrator rights: back the system keychain up, then replace it. */
    std::string systemBackup = PDECoreFreeBackupName(systemAnchors);
    // Without a free backup name the system keychain is not replaced, and the caller sees the same
    // status as for a failed tool.
    if (systemBackup.empty())
        status = errAuthorizationToolExecuteFailure;
    else
        status = RunPrivileged(authorization, kPDECoreCopyTool, {"-f", systemAnchors, systemBackup},
                               kPDECoreFileToolTicks);
    // Runs after a successful backup. The target is a folder, so the file keeps its name
    // X509Anchors and takes the place of the system's keychain.
    if (status == errAuthorizationSuccess)
        status = RunPrivileged(authorization, kPDECoreMoveTool, {"-f", userCopy, systemFolder}, kPDECoreFileToolTicks);

    // Either privileged step can report the refusal. The edited copy has then not been moved away,
    // so it is deleted from the user's folder.
    if (status == errAuthorizationCanceled) {
        RunTool(kPDECoreRemoveTool, {"-f", userCopy});
        if (cancelled != NULL)
            *cancelled = 1;
    }
    // Moving rather than copying also frees the backup name again. The result does not affect the
    // returned status.
    if (existed && !userBackup.empty())
        RunTool(kPDECoreMoveTool, {"-f", userBackup, userCopy});
    return status;
}

/* "<user's Library folder>/Keychains/X509Anchors". */
OSStatus _makeUserX509AnchorsPath(char *buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return paramErr;
    buffer[0] = 0;
    FSRef folder;
    OSErr err = FSFindFolder(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &folder);
    if (err != noErr)
        return err;
    char preferences[1024];
    if (FSRefMakePath(&folder, (UInt8 *)preferences, sizeof preferences) != noErr)
        return paramErr;
    std::string parent = preferences;
    // For example "/Users/me/Library/Preferences/" loses its last slash, is cut after the one
    // before "Preferences", and gives "/Users/me/Library/". The size test keeps a bare "/" intact.
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    size_t slash = parent.rfind('/');
    if (slash == std::string::npos)
        return paramErr;
    parent.erase(slash + 1);
    int n = snprintf(buffer, size, "%sKeychains/X509Anchors", parent.c_str());
    // snprintf returns the length it needed, so n equal to size already means a lost character.
    // The buffer is emptied so that no cut-off path can be used.
    if (n < 0 || (size_t)n >= size) {
        buffer[0] = 0;
        return paramErr;
    }
    return noErr;
}

Boolean _IsExistUserX509Anchors(const char *path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing and its
    // name is not taken for a backup.
    struct stat info;
    return path != NULL && lstat(path, &info) == 0;
}

std::string PDECoreFreeBackupName(const std::string &path)
{
    std::string name = path + ".bak";
    // Each pass tests the name built by the pass before. With ".bak" and ".bak1" present the
    // result is ".bak2"; ".bak1000" is the last name tested.
    for (int i = 1; _IsExistUserX509Anchors(name.c_str()); i++) {
        if (i > kPDECoreMaxBackupNumber)
            return std::string();
        name = path + ".bak" + std::to_string(i);
    }
    return name;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Runs tool through the authorisation and waits for it (at most maxTicks): 0 when it ran and
 * ended well, the authorisation's failure, or errAuthorizationToolExecuteFailure. */
static OSStatus RunPrivileged(AuthorizationRef authorization, const char *tool, const std::vector<std::string> &args,
                              UInt32 maxTicks)
{
    // The argument array needs writable strings, so the words are copied. The copy must stay
    // unchanged while argv points into it. The tool's own name is not part of this array, unlike
    // in RunTool.
    std::vector<std::string> words = args;
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(NULL);
    OSStatus status = AuthorizationExecuteWithPrivileges(authorization, tool, kAuthorizationFlagDefaults, argv.data(),
                                                         NULL);
    if (status != errAuthorizationSuccess) {
        Logging("AuthorizationExecuteWithPrivileges %s: %d\n", tool, (int)status);
        // Passed on unchanged, because the callers recognise a refusal by
        // errAuthorizationCanceled.
        return status;
    }
    // Starts as a failure value, so an exit code that was never filled in cannot pass for success.
    SInt32 exitStatus = -1;
    status = AuthorizationWaitForTool(authorization, maxTicks, &exitStatus);
    if (status != errAuthorizationSuccess || exitStatus != 0) {
        Logging("%s ended with %d\n", tool, (int)exitStatus);
        return errAuthorizationToolExecuteFailure;
    }
    return errAuthorizationSuccess;
}

/* Runs one of the platform's tools without rights and waits for it: its exit code, or -1. */
static int RunTool(const char *tool, const std::vector<std::string> &args)
{
    char program[1024];
    if (!AuthorizationGetToolLocation(tool, program, sizeof program))
        return -1;
    std::vector<std::string> words = args;
    std::vector<char *> argv;
    argv.push_back(program);
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(NULL);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets empty input and its output is discarded, so it does not share the host
    // process's streams.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program, &actions, NULL, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly; there is no child to wait for in that case.
    if (spawned != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; other errors end it.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A tool killed by a signal has no exit code and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* The absolute system path under the platform root; empty when it does not fit. */
static std::string Rooted(const char *absolutePath)
{
    char buffer[1024];
    if (!PlatformGetRootedPath(absolutePath, buffer, sizeof buffer))
        return std::string();
    std::string path = buffer;
    // Puts back a final slash that the mapped path lacks, so the folder still reads as a folder
    // when it is a move target. absolutePath must not be empty, since its last character is read.
    if (absolutePath[strlen(absolutePath) - 1] == '/' && (path.empty() || path.back() != '/'))
        path += '/';
    return path;
}
