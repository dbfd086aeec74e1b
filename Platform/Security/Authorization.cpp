/*
 * Authorization.cpp - the authorisation service of the stand-in: the user's agreement asked
 * through an alert, and the platform's own tools run from a fixed list.
 */
#include <Security/Authorization.h>

#include <CarbonCore/CarbonCore.h>
#include <HIToolbox/Dialogs.h>

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/* The tools that may run with administrator rights: the path a caller names, and the program
 * that runs for it (NULL: the certificate tool beside the platform library). */
typedef struct AuthorizationTool {
    const char *path;
    const char *program;
} AuthorizationTool;

static const AuthorizationTool kAuthorizationTools[] = {
    {"/usr/bin/certtool", NULL},
    {"/bin/cp", "/bin/cp"},
    {"/bin/mv", "/bin/mv"},
    {"/bin/rm", "/bin/rm"},
};

/* The certificate tool's place, relative to the folder of the platform library. */
static const char *const kCertificateToolRelativePath = "/libexec/pde-certtool";
/* Settings the tools get from the caller's environment (the rest is fixed). */
static const char *const kPassedVariables[] = {"HOME", "PDE_ROOT", "TMPDIR", "ASAN_OPTIONS", "LSAN_OPTIONS",
                                               "UBSAN_OPTIONS"};
/* Milliseconds between two looks at a running tool while waiting for it. */
static const long kWaitSliceMs = 10;

struct AuthorizationOpaqueRef {
    bool granted;
    std::vector<pid_t> tools; /* started and not yet reaped; the last is the newest */
    pid_t lastTool;
    int lastStatus;           /* exit code of lastTool once reaped, -1 before */
};

static OSStatus AskUser(const char *toolPath);
static bool ReapTool(AuthorizationRef authorization, pid_t pid, bool block, int *code);

/* A new authorisation; asks at once only for rights asked for up front. */
OSStatus AuthorizationCreate(const AuthorizationRights *rights, const AuthorizationEnvironment *environment,
                             AuthorizationFlags flags, AuthorizationRef *authorization)
{
    (void)environment;
    if (authorization == NULL)
        return errAuthorizationInvalidRef;
    *authorization = NULL;
    if (rights != NULL && rights->count > 0 && rights->items == NULL)
        return errAuthorizationInvalidSet;

    AuthorizationRef made = new (std::nothrow) AuthorizationOpaqueRef{false, {}, -1, -1};
    if (made == NULL)
        return errAuthorizationInternal;
    if (rights != NULL && rights->count > 0 && (flags & kAuthorizationFlagExtendRights)) {
        if (!(flags & kAuthorizationFlagInteractionAllowed)) {
            delete made;
            return errAuthorizationInteractionNotAllowed;
        }
        OSStatus status = AskUser(rights->items[0].name);
        if (status != 0) {
            delete made;
            return status;
        }
        made->granted = true;
    }
    *authorization = made;
    return errAuthorizationSuccess;
}

/* Ends and reaps what still runs, then frees the record. */
OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags)
{
    (void)flags;
    if (authorization == NULL)
        return errAuthorizationInvalidRef;
    std::vector<pid_t> running = authorization->tools;
    for (pid_t pid : running) {
        int code = 0;
        if (!ReapTool(authorization, pid, false, &code)) {
            kill(pid, SIGTERM);
            ReapTool(authorization, pid, true, &code);
        }
    }
    delete authorization;
    return errAuthorizationSuccess;
}

/* Checks the tool and its arguments, asks the user once, starts the tool. */
OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char *pathToTool,
                                            AuthorizationFlags options, char *const *arguments,
                                            FILE **communicationsPipe)
{
    (void)options;
    if (communicationsPipe != NULL)
        *communicationsPipe = NULL;
    if (authorization == NULL)
        return errAuthorizationInvalidRef;
    char program[1024];
    if (pathToTool == NULL || !AuthorizationGetToolLocation(pathToTool, program, sizeof program))
        return errAuthorizationToolExecuteFailure;

    std::vector<char *> argv;
    argv.push_back(program);
    size_t bytes = 0;
    for (size_t i = 0; arguments != NULL && arguments[i] != NULL; i++) {
        bytes += strlen(arguments[i]) + 1;
        if (i >= kAuthorizationMaxArguments || bytes > kAuthorizationMaxArgumentBytes)
            return errAuthorizationInvalidSet;
        argv.push_back(arguments[i]);
    }
    argv.push_back(NULL);

    if (!authorization->granted) {
        OSStatus status = AskUser(pathToTool);
        if (status != 0)
            return status;
        authorization->granted = true;
    }

    std::vector<std::string> variables = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    for (const char *name : kPassedVariables) {
        const char *value = getenv(name);
        if (value != NULL)
            variables.push_back(std::string(name) + "=" + value);
    }
    std::vector<char *> envp;
    for (std::string &v : variables)
        envp.push_back(v.data());
    envp.push_back(NULL);

    int fds[2] = {-1, -1};
    if (communicationsPipe != NULL && pipe2(fds, O_CLOEXEC) != 0)
        return errAuthorizationToolExecuteFailure;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (fds[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program, &actions, NULL, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0)
        close(fds[1]);
    if (spawned != 0) {
        if (fds[0] >= 0)
            close(fds[0]);
        return errAuthorizationToolExecuteFailure;
    }
    authorization->tools.push_back(pid);
    authorization->lastTool = pid;
    authorization->lastStatus = -1;
    if (communicationsPipe != NULL) {
        *communicationsPipe = fdopen(fds[0], "r");
        if (*communicationsPipe == NULL)
            close(fds[0]);
    }
    return errAuthorizationSuccess;
}

/* Polls the newest tool until it ends or the ticks are up. */
OSStatus AuthorizationWaitForTool(AuthorizationRef authorization, UInt32 maxTicks, SInt32 *exitStatus)
{
    if (exitStatus != NULL)
        *exitStatus = -1;
    if (authorization == NULL)
        return errAuthorizationInvalidRef;
    if (authorization->lastTool < 0)
        return errAuthorizationToolExecuteFailure;
    UInt32 start = TickCount();
    int code = authorization->lastStatus;
    while (code < 0) {
        if (ReapTool(authorization, authorization->lastTool, false, &code))
            break;
        if (TickCount() - start >= maxTicks)
            return errAuthorizationToolExecuteFailure;
        struct timespec slice = {0, kWaitSliceMs * 1000000L};
        nanosleep(&slice, NULL);
    }
    authorization->lastStatus = code;
    if (exitStatus != NULL)
        *exitStatus = code;
    return errAuthorizationSuccess;
}

/* The program of a listed tool; the certificate tool lives beside the platform library. */
Boolean AuthorizationGetToolLocation(const char *pathToTool, char *buffer, size_t bufferSize)
{
    if (pathToTool == NULL || buffer == NULL || bufferSize == 0)
        return false;
    for (const AuthorizationTool &tool : kAuthorizationTools) {
        if (strcmp(tool.path, pathToTool) != 0)
            continue;
        std::string program;
        if (tool.program != NULL) {
            program = tool.program;
        } else {
            Dl_info info;
            if (dladdr((void *)&AuthorizationGetToolLocation, &info) == 0 || info.dli_fname == NULL)
                return false;
            std::string library = info.dli_fname;
            size_t slash = library.rfind('/');
            program = (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) +
                      kCertificateToolRelativePath;
        }
        if (program.size() + 1 > bufferSize)
            return false;
        memcpy(buffer, program.c_str(), program.size() + 1);
        return true;
    }
    return false;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Asks the user to allow the tool: 0 for the first button, errAuthorizationCanceled for any
 * other answer (and when the alert cannot be shown). */
static OSStatus AskUser(const char *toolPath)
{
    const char *name = toolPath != NULL ? strrchr(toolPath, '/') : NULL;
    name = name != NULL ? name + 1 : (toolPath != NULL ? toolPath : "");
    std::string message = std::string("Administrator rights are needed to run \xE2\x80\x9C") + name +
                          "\xE2\x80\x9D.";
    CFStringRef text = CFStringCreateWithCString(NULL, message.c_str(), kCFStringEncodingUTF8);
    CFStringRef explanation = CFSTR("Allow it to make changes to the trusted settings of this computer?");
    AlertStdCFStringAlertParamRec param;
    GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne);
    param.defaultText = CFSTR("Allow");
    param.cancelText = kAlertDefaultCancelText;
    param.defaultButton = kAlertStdAlertOKButton;
    param.cancelButton = kAlertStdAlertCancelButton;
    DialogRef alert = NULL;
    OSStatus status = text != NULL ? CreateStandardAlert(kAlertCautionAlert, text, explanation, &param, &alert)
                                   : (OSStatus)memFullErr;
    if (text != NULL)
        CFRelease(text);
    if (status != noErr || alert == NULL)
        return errAuthorizationCanceled;
    DialogItemIndex hit = 0;
    status = RunStandardAlert(alert, NULL, &hit);
    return (status == noErr && hit == kAlertStdAlertOKButton) ? (OSStatus)errAuthorizationSuccess
                                                              : (OSStatus)errAuthorizationCanceled;
}

/* Reaps pid when it has ended (or waits for it when block): true with its exit code (128 +
 * signal when a signal ended it), and it leaves the list of running tools. */
static bool ReapTool(AuthorizationRef authorization, pid_t pid, bool block, int *code)
{
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    if (got < 0)
        *code = 127;
    else if (WIFEXITED(status))
        *code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        *code = 128 + WTERMSIG(status);
    else
        *code = 127;
    for (size_t i = 0; i < authorization->tools.size(); i++) {
        if (authorization->tools[i] == pid) {
            authorization->tools.erase(authorization->tools.begin() + (long)i);
            break;
        }
    }
    if (pid == authorization->lastTool)
        authorization->lastStatus = *code;
    return true;
}
