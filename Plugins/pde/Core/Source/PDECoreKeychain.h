/*
 * PDECoreKeychain.h - registering a printer's certificate as trusted, with administrator rights
 * obtained from the user through the authorisation service.
 *
 * From system version 10.3 on the platform's certificate tool imports the certificate into the
 * system's anchor keychain (on this platform: pins it for the printer the file is named after).
 * On 10.2 a copy of the anchor keychain in the user's folder is edited and moved into the
 * system folder. Every tool is started directly with its arguments as separate words.
 */
#ifndef PDECORE_KEYCHAIN_H
#define PDECORE_KEYCHAIN_H

#include <Carbon/Carbon.h>
#include <Security/Authorization.h>

#include <string>

/* The system's anchor keychain and its folder (absolute paths of the platform). */
#define kPDECoreSystemAnchorKeychain "/System/Library/Keychains/X509Anchors"
#define kPDECoreSystemKeychainFolder "/System/Library/Keychains/"
/* The certificate tool and the plain file tools. */
#define kPDECoreCertificateTool "/usr/bin/certtool"
#define kPDECoreCopyTool "/bin/cp"
#define kPDECoreMoveTool "/bin/mv"
#define kPDECoreRemoveTool "/bin/rm"
/* Ticks (1/60 s) the registration waits at most for the certificate tool. */
#define kPDECoreCertificateToolTicks 180
/* Ticks a plain file tool may take. */
#define kPDECoreFileToolTicks 600
/* The first system version with the one-step form. */
#define kPDECoreKeychainOneStepVersion 0x1030
/* Most backup names tried. */
#define kPDECoreMaxBackupNumber 1000

/* Registers the certificate in the file at path. *cancelled (may be NULL) := 1 when the user
 * refused the administrator authorisation, else 0. Returns 0 when the certificate was
 * registered; otherwise the first failure: the authorisation's (errAuthorizationCanceled when
 * the user refused), or errAuthorizationToolExecuteFailure when the tool failed or did not end
 * within kPDECoreCertificateToolTicks; paramErr for an empty path. */
OSStatus entryKeyChain(const char *path, UInt32 *cancelled);

/* The 10.2 form with an existing authorisation: the status of the last privileged step
 * (errAuthorizationToolExecuteFailure when that tool failed). */
OSStatus _entryKeyChain102(const char *path, UInt32 *cancelled, AuthorizationRef authorization);

/* The user's anchor keychain copy: the parent of the user's Preferences folder followed by
 * "Keychains/X509Anchors". 0, or the folder lookup's status (paramErr for a bad buffer or when
 * the path does not fit). */
OSStatus _makeUserX509AnchorsPath(char *buffer, size_t size);

/* True when a file exists at path. */
Boolean _IsExistUserX509Anchors(const char *path);

/* The first free backup name of path: path + ".bak", then path + ".bak1", ".bak2", ...;
 * empty when none of the first kPDECoreMaxBackupNumber is free. */
std::string PDECoreFreeBackupName(const std::string &path);

#endif /* PDECORE_KEYCHAIN_H */
