/*
 * PlatformPing.h - the reachability check by the system's ping tool.
 *
 * The tool is started directly (never through a shell) with its options and the host as
 * separate words, its standard output is read line by line and each line is handed to the
 * caller. Only a host that is an IPv4 literal or a host name of letters, digits, '.' and '-'
 * (not beginning with '-') is given to the tool. The time-out is the tool's deadline option
 * ("-w N": the tool stops after N seconds whatever it has received).
 *
 * Tests replace the tool with a runner of their own (PlatformPingSetRunner) and the clock of the
 * check with one of their own (PlatformPingSetClock), so that a lost or slow answer can be
 * played without a network.
 */
#ifndef PLATFORM_NETWORK_PLATFORMPING_H
#define PLATFORM_NETWORK_PLATFORMPING_H

#include <CarbonCore/MacTypes.h>

PLATFORM_EXTERN_C_BEGIN

/* Longest output line handed to the caller, in bytes (longer lines are cut). */
#define kPlatformPingMaxLine 127
/* Longest host given to the tool. */
#define kPlatformPingMaxHost 253
/* Most echo requests one check may send. */
#define kPlatformPingMaxCount 10
/* Longest deadline, in seconds. */
#define kPlatformPingMaxDeadline 60

/* Hears one output line (NUL-terminated, without its line end); false stops the reading and
 * ends the tool. */
typedef Boolean (*PlatformPingLineProc)(const char *line, void *refcon);

/* Stands in for the tool: argv is the whole argument vector (argv[0] the tool's path, NULL
 * after the last); it hands its output lines to proc. Returns noErr when the tool ran. */
typedef OSStatus (*PlatformPingRunnerProc)(const char *const *argv, PlatformPingLineProc proc, void *refcon);

/* Ticks (1/60 s) of the check's clock. */
typedef UInt32 (*PlatformPingClockProc)(void);

/* True when host may be given to the tool: an IPv4 literal (four decimal parts 0-255), or a
 * host name of 1 to kPlatformPingMaxHost letters, digits, '.' and '-' not beginning with '-'. */
PLATFORM_EXPORT Boolean PlatformPingIsAcceptableHost(const char *host);

/* Runs the tool for host: count echo requests (1 to kPlatformPingMaxCount, "-c N") and, when
 * deadlineSeconds is above 0, the deadline ("-w N", at most kPlatformPingMaxDeadline), each
 * output line going to proc (may be NULL). The tool is ended when it runs well past its
 * deadline. Returns noErr when the tool ran (whatever it found), paramErr for a host that is
 * not acceptable or a count or deadline out of range, ioErr when it could not be started. */
PLATFORM_EXPORT OSStatus PlatformPingRun(const char *host, SInt32 count, SInt32 deadlineSeconds,
                                         PlatformPingLineProc proc, void *refcon);

/* Installs a runner in place of the tool; NULL restores the tool. */
PLATFORM_EXPORT void PlatformPingSetRunner(PlatformPingRunnerProc runner);

/* The check's clock: TickCount() unless a test installed its own. */
PLATFORM_EXPORT UInt32 PlatformPingTickCount(void);
/* Installs a clock; NULL restores TickCount. */
PLATFORM_EXPORT void PlatformPingSetClock(PlatformPingClockProc clock);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_NETWORK_PLATFORMPING_H */
