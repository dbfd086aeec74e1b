/*
 * Authorization.h - the authorisation service: running one of the platform's own tools with
 * administrator rights after the user agreed.
 *
 * An authorisation is made without rights. The first tool run through it asks the user (an
 * alert answered through the user-input source: button 1 allows, anything else - also the end
 * of input - cancels with errAuthorizationCanceled); the agreement then holds for the later
 * tools of the same authorisation until it is freed. Only the tools of a fixed list can be run,
 * each started directly with its arguments as separate words (never through a shell), with a
 * small fixed environment:
 *
 *     /usr/bin/certtool   the platform's certificate tool (pde-certtool, installed in the
 *                         "libexec" folder beside the platform library)
 *     /bin/cp, /bin/mv, /bin/rm
 *
 * The stand-in adds AuthorizationWaitForTool, so that a caller can wait for a tool it started
 * and learn how it ended.
 */
#ifndef PLATFORM_SECURITY_AUTHORIZATION_H
#define PLATFORM_SECURITY_AUTHORIZATION_H

#include <Security/SecBase.h>

#include <stdio.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct AuthorizationOpaqueRef *AuthorizationRef;
typedef UInt32 AuthorizationFlags;

enum {
    kAuthorizationFlagDefaults = 0,
    kAuthorizationFlagInteractionAllowed = 1 << 0,
    kAuthorizationFlagExtendRights = 1 << 1,
    kAuthorizationFlagPartialRights = 1 << 2,
    kAuthorizationFlagDestroyRights = 1 << 3,
    kAuthorizationFlagPreAuthorize = 1 << 4
};

/* Results of the service (errAuthorizationSuccess, errAuthorizationDenied and
 * errAuthorizationCanceled -60006 are in MacTypes.h). */
enum {
    errAuthorizationInvalidSet = -60001,
    errAuthorizationInvalidRef = -60002,
    errAuthorizationInteractionNotAllowed = -60007,
    errAuthorizationInternal = -60008,
    errAuthorizationToolExecuteFailure = -60031,
    errAuthorizationToolEnvironmentError = -60032
};

/* A right or an environment value. */
typedef struct AuthorizationItem {
    const char *name;
    size_t valueLength;
    void *value;
    UInt32 flags;
} AuthorizationItem;

typedef struct AuthorizationItemSet {
    UInt32 count;
    AuthorizationItem *items;
} AuthorizationItemSet;
typedef AuthorizationItemSet AuthorizationRights;
typedef AuthorizationItemSet AuthorizationEnvironment;

/* Bounds of one tool run. */
#define kAuthorizationMaxArguments 32
#define kAuthorizationMaxArgumentBytes 4096

/* A new authorisation in *authorization (freed with AuthorizationFree). Rights asked for up
 * front with kAuthorizationFlagExtendRights and kAuthorizationFlagInteractionAllowed ask the
 * user at once; without them nobody is asked yet. errAuthorizationInvalidRef for a NULL out,
 * errAuthorizationCanceled when the user refused rights asked for up front. */
PLATFORM_EXPORT OSStatus AuthorizationCreate(const AuthorizationRights *rights,
                                             const AuthorizationEnvironment *environment, AuthorizationFlags flags,
                                             AuthorizationRef *authorization);

/* Frees the authorisation; with kAuthorizationFlagDestroyRights the user's agreement goes with
 * it (it always does on the stand-in). A tool still running is ended and waited for. */
PLATFORM_EXPORT OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags);

/* Runs the tool of the fixed list named by pathToTool with arguments (NULL-terminated, may be
 * NULL; each one word), asking the user first when this authorisation holds no agreement yet.
 * The tool runs on its own; with communicationsPipe its standard output can be read from
 * *communicationsPipe (the caller fcloses it), else it goes to /dev/null.
 * Returns 0 when the tool was started; errAuthorizationCanceled when the user refused;
 * errAuthorizationToolExecuteFailure for a tool that is not on the list or could not be started;
 * errAuthorizationInvalidSet for too many or too long arguments; errAuthorizationInvalidRef for
 * a NULL authorisation. */
PLATFORM_EXPORT OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char *pathToTool,
                                                            AuthorizationFlags options, char *const *arguments,
                                                            FILE **communicationsPipe);

/* Waits at most maxTicks ticks (1/60 s) for the tool last started through the authorisation to
 * end. 0 and its exit code in *exitStatus (may be NULL; 128 + the signal when a signal ended
 * it); errAuthorizationToolExecuteFailure when no tool was started or it is still running
 * (*exitStatus -1); errAuthorizationInvalidRef for a NULL authorisation. */
PLATFORM_EXPORT OSStatus AuthorizationWaitForTool(AuthorizationRef authorization, UInt32 maxTicks,
                                                  SInt32 *exitStatus);

/* The program that runs for pathToTool (a tool of the fixed list) into buffer; false for any
 * other path or when it does not fit. */
PLATFORM_EXPORT Boolean AuthorizationGetToolLocation(const char *pathToTool, char *buffer, size_t bufferSize);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_SECURITY_AUTHORIZATION_H */
