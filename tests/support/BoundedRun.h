/*
 * BoundedRun.h - runs a step that must not hang in a child process, so that a step which
 * blocks for ever (a read of a FIFO, a quadratic loop over a large input) fails the test
 * instead of holding the test run. The bound is a guard far above the step's normal run, not a
 * measure of its speed.
 */
#ifndef TESTS_SUPPORT_BOUNDEDRUN_H
#define TESTS_SUPPORT_BOUNDEDRUN_H

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

/* How a bounded step ended. */
enum class BoundedResult {
    Passed,  /* the step returned true */
    Failed,  /* the step returned false or the child died */
    Hung     /* still running at the bound: killed */
};

/* Runs step in a forked child and waits at most limitSeconds for it. The child's own output
 * goes where the test's does; what it changes in memory is lost with it. */
inline BoundedResult RunBounded(int limitSeconds, const std::function<bool()> &step)
{
    pid_t pid = fork();
    if (pid < 0)
        return BoundedResult::Failed;
    if (pid == 0)
        _exit(step() ? 0 : 1);

    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? BoundedResult::Passed : BoundedResult::Failed;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= limitSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return BoundedResult::Hung;
        }
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

#endif /* TESTS_SUPPORT_BOUNDEDRUN_H */
