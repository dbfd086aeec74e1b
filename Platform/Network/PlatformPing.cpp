/*
 * PlatformPing.cpp - running the ping tool for the reachability check, and the seams that let
 * tests play the tool and the clock.
 */
#include <Network/PlatformPing.h>

#include <CarbonCore/CarbonCore.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/* Where the tool may be; the first that can be run is used. */
static const char *const kPingToolPaths[] = {"/bin/ping", "/usr/bin/ping"};
/* Seconds the tool may run past its deadline (or in all, without one) before it is ended. */
static const int kPingGraceSeconds = 5;
static const int kPingNoDeadlineLimitSeconds = 30;
/* Bytes read from the tool in one piece. */
static const size_t kPingReadPiece = 512;

static PlatformPingRunnerProc gRunner = NULL;
static PlatformPingClockProc gClock = NULL;

static OSStatus RunPingTool(const char *const *argv, PlatformPingLineProc proc, void *refcon, int limitSeconds);
static bool IsIPv4Literal(const char *host);
static double MonotonicSeconds();

/* True for an IPv4 literal or a plain host name that cannot read as an option. */
Boolean PlatformPingIsAcceptableHost(const char *host)
{
    if (host == NULL || host[0] == 0 || host[0] == '-')
        return false;
    size_t length = strlen(host);
    if (length > kPlatformPingMaxHost)
        return false;
    if (IsIPv4Literal(host))
        return true;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)host[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    }
    return true;
}

/* Builds the argument vector and runs the tool (or the test's runner). */
OSStatus PlatformPingRun(const char *host, SInt32 count, SInt32 deadlineSeconds, PlatformPingLineProc proc,
                         void *refcon)
{
    if (!PlatformPingIsAcceptableHost(host) || count < 1 || count > kPlatformPingMaxCount || deadlineSeconds < 0 ||
        deadlineSeconds > kPlatformPingMaxDeadline)
        return paramErr;

    const char *tool = NULL;
    for (const char *candidate : kPingToolPaths) {
        if (access(candidate, X_OK) == 0) {
            tool = candidate;
            break;
        }
    }
    if (tool == NULL && gRunner == NULL)
        return ioErr;

    std::string countText = std::to_string((int)count);
    std::string deadlineText = std::to_string((int)deadlineSeconds);
    std::vector<const char *> argv;
    argv.push_back(tool != NULL ? tool : kPingToolPaths[0]);
    if (deadlineSeconds > 0) {
        argv.push_back("-w");
        argv.push_back(deadlineText.c_str());
    }
    argv.push_back("-c");
    argv.push_back(countText.c_str());
    argv.push_back(host);
    argv.push_back(NULL);

    if (gRunner != NULL)
        return gRunner(argv.data(), proc, refcon);
    int limit = deadlineSeconds > 0 ? (int)deadlineSeconds + kPingGraceSeconds : kPingNoDeadlineLimitSeconds;
    return RunPingTool(argv.data(), proc, refcon, limit);
}

void PlatformPingSetRunner(PlatformPingRunnerProc runner)
{
    gRunner = runner;
}

UInt32 PlatformPingTickCount(void)
{
    return gClock != NULL ? gClock() : TickCount();
}

void PlatformPingSetClock(PlatformPingClockProc clock)
{
    gClock = clock;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Starts the tool with its output on a pipe (standard input and error on /dev/null, a plain C
 * environment), hands each line to proc and waits for the tool. The tool is ended when proc
 * asks to stop or when it runs longer than limitSeconds. */
static OSStatus RunPingTool(const char *const *argv, PlatformPingLineProc proc, void *refcon, int limitSeconds)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return ioErr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *const envp[] = {(char *)"LC_ALL=C", (char *)"PATH=/usr/bin:/bin", NULL};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, NULL, (char *const *)argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return ioErr;
    }

    double end = MonotonicSeconds() + limitSeconds;
    std::string line;
    bool dropping = false; /* the rest of a line longer than kPlatformPingMaxLine */
    bool stop = false;
    bool atEnd = false;
    char piece[kPingReadPiece];
    while (!stop) {
        int waitMs = (int)((end - MonotonicSeconds()) * 1000.0);
        if (waitMs <= 0)
            break;
        struct pollfd pfd = {fds[0], POLLIN, 0};
        int ready = poll(&pfd, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        ssize_t n = read(fds[0], piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            atEnd = true;
            break;
        }
        for (ssize_t i = 0; i < n && !stop; i++) {
            char c = piece[i];
            if (c == '\n') {
                if (proc != NULL && !proc(line.c_str(), refcon))
                    stop = true;
                line.clear();
                dropping = false;
            } else if (!dropping) {
                if (line.size() < kPlatformPingMaxLine)
                    line += c;
                else
                    dropping = true;
            }
        }
    }
    if (!stop && !line.empty() && proc != NULL)
        proc(line.c_str(), refcon);
    close(fds[0]);

    /* Stopped early or past its limit: end it. Reap it in every case. */
    int status = 0;
    if (!atEnd)
        kill(pid, SIGTERM);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return noErr;
}

/* Four decimal parts of 0 to 255 separated by dots, nothing else. */
static bool IsIPv4Literal(const char *host)
{
    int parts = 0;
    const char *p = host;
    while (true) {
        int digits = 0, value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (++digits > 3)
                return false;
            p++;
        }
        if (digits == 0 || value > 255)
            return false;
        parts++;
        if (*p == 0)
            return parts == 4;
        if (*p != '.' || parts == 4)
            return false;
        p++;
    }
}

static double MonotonicSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}
