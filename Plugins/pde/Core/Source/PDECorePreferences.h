/*
 * PDECorePreferences.h - the user's and the administrator's preference files of a print
 * queue, their per-bundle time stamps, the administrator file's writable test and the
 * cleaning of files and ticket entries of print queues that no longer exist.
 *
 * Both files are named after the model's job-ticket key and the printer identifier (the
 * queue's name); all bundles share them and each adds and replaces only its own keys.
 */
#ifndef PDECORE_PREFERENCES_H
#define PDECORE_PREFERENCES_H

#include <Carbon/Carbon.h>

/* Longest path, in UTF-8 bytes, that the writable test and the cleaning work with. */
#define kPDECoreMaxPathBytes 255

/* Common start of every preference file name: "Kestrova.printers.<key>.<identifier>.plist". */
#define kPDECorePreferenceFilePrefix "Kestrova.printers"

/* The administrator preference folder, an absolute path of the platform. */
#define kPDECoreAdminPreferencesPath "/Library/Preferences"

/* The print system's PPD folder (one PPD per queue, named after the queue). */
#define kPDECorePPDFolderPath "/etc/cups/ppd"

/* Stem of the per-bundle stamp key "LastUpdated.<bundle name>". */
#define kPDECoreStampKeyStem "LastUpdated"

/* True when the name can be one component of a file name: not NULL, not empty, no '/', no
 * NUL and no leading '.'. Job-ticket keys and queue names are checked before they become part
 * of a path. */
Boolean PDECoreIsSafeFileNameComponent(CFStringRef name);

/* New path strings (the caller releases them), or NULL when a name is not a safe file-name
 * component or (user file) the Preferences folder cannot be found. */
CFStringRef CreateUserPListPathString(CFStringRef jobTicketKey, CFStringRef printerID);
CFStringRef CreateAdminPListPathString(CFStringRef jobTicketKey, CFStringRef printerID);

/* The file's contents as a new mutable dictionary (the caller releases it); an empty one when
 * the file is missing, unreadable or not a dictionary; NULL only when no path can be made. */
CFMutableDictionaryRef CreateUserPListDictionary(CFStringRef jobTicketKey, CFStringRef printerID);
CFMutableDictionaryRef CreateAdminPListDictionary(CFStringRef jobTicketKey, CFStringRef printerID);
CFMutableDictionaryRef CreateUserPListDictionaryArgument(PMPrintSession session);
CFMutableDictionaryRef CreateAdminPListDictionaryArgument(PMPrintSession session);

/* Stamps the dictionary with the bundle's key and the current time, sets the context's stamp
 * and writes the file. Returns true when the file was written. */
Boolean WriteUserPlistDictionaryArgument(PMPrintSession session, CFMutableDictionaryRef dictionary);
Boolean WriteAdminPlistDictionaryArgument(PMPrintSession session, CFMutableDictionaryRef dictionary);

/* The stamp key "LastUpdated.<bundle name>" (a new string), NULL without a bundle name. */
CFStringRef PDECoreCreateTimeStampKey(CFStringRef bundleName);
/* A stamp (seconds since 1904) as the number stored in the file: a signed 32-bit integer with
 * the same bits. New; NULL when memory is short. */
CFNumberRef PDECoreCreateTimeStampNumber(UInt32 stamp);

/* The bundle's stamp in a dictionary or in a file; 0 when it, the file or the context is
 * missing. */
UInt32 GetTimeStampFromDictionary(PMPrintSession session, CFDictionaryRef dictionary);
UInt32 GetTimeStampFromUserPList(PMPrintSession session);
UInt32 GetTimeStampFromAdminPList(PMPrintSession session);

/* True when the administrator file may be written: the file opens for appending without
 * following a symbolic link (a missing one is created with mode 0664 and removed again) and
 * its folder accepts the replacement file. Leaves the file-creation mask as it was. */
Boolean IsAdminPListWritable(CFStringRef jobTicketKey, CFStringRef printerID);

/* Removes the user preference files and the model-dictionary entries of print queues that no
 * longer exist. Returns 1, 0 when the key cannot be converted to UTF-8. */
int CleanJobticketAndPlistArgument(CFStringRef jobTicketKey, PMPrintSession session);

/* The names of the existing print queues as a NULL-terminated array of C strings (free it
 * with DeletePrintQueueList), or NULL when the PPD folder cannot be read. */
char **CreatePrintQueueList(void);
void DeletePrintQueueList(char ***queueList);

/* Removes from the user's Preferences folder every file "<prefix>.<queue>.<extension>" whose
 * queue is not in the list. Names whose queue part is empty or starts with '.' are kept. */
void CleanPreferenceFolder(char **queueList, const char *prefix);

/* Removes from the print-settings ticket's "Qor5" dictionary under the job-ticket key every
 * entry whose printer identifier is not in the queue list. */
void CleanJobticketEntries(char **queueList, CFStringRef jobTicketKey, PMPrintSession session);

#endif /* PDECORE_PREFERENCES_H */
