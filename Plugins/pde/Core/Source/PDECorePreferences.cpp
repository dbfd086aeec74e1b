/*
 * PDECorePreferences.cpp - the user's and the administrator's preference files of a print
 * queue, their stamps, the writable test and the cleaning of stale queues.
 */
#include "PDECorePreferences.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PDECoreContext.h"
#include "PDECoreLogging.h"
#include "PDECorePlist.h"
#include "PDECustomTicket.h"
#include "PDECoreUTF8.h"

/* Longest folder path that FSRefMakePath hands back. */
#define kPDECoreMaxFolderPathBytes 1024

/* Permission bits of a new administrator file: writable by the administrators' group. */
#define kPDECoreAdminFileMode 0664

/* A preference file name is the prefix, '.', and at least this many more characters. */
#define kPDECoreMinNameTailLength 5

/* Added to the name of a preference file that cannot be read when it is kept aside. The queue
 * part of the name stays as it was, so the file goes with its queue's files when that queue
 * is cleaned away, and no reader takes it for a preference file. */
#define kPDECoreUnreadableSuffix "-unreadable"

/* Numbered names tried for a kept-aside file before the write is given up. */
#define kPDECoreMaxKeptAsideNames 100

static CFStringRef CopyUserPreferencesFolder(Boolean create);
static CFStringRef CreatePListPathString(CFStringRef folder, CFStringRef jobTicketKey, CFStringRef printerID);
static UInt32 GetTimeStampFromFile(PMPrintSession session, CFMutableDictionaryRef dictionary);
static Boolean WritePlistDictionary(PMPrintSession session, CFMutableDictionaryRef dictionary, Boolean admin);
static bool KeepUnreadableFileAside(CFStringRef path, const std::string &cpath);
static bool IsQueueInList(char **queueList, const char *name, size_t length);

/*
 * PDECoreIsSafeFileNameComponent() - true when name is not NULL or empty and holds no '/',
 * no NUL and no leading '.', so that it stays one component of a file name.
 */
Boolean PDECoreIsSafeFileNameComponent(CFStringRef name)
{
    std::string text;
    if (!PDECoreGetUTF8String(name, text) || text.empty())
        return false;
    return text[0] != '.' && text.find('/') == std::string::npos;
}

/*
 * CreateUserPListPathString() - "<Preferences folder>/Kestrova.printers.<key>.<id>.plist".
 * Returns a new string, or NULL for an unsafe name or when the folder cannot be found.
 */
CFStringRef CreateUserPListPathString(CFStringRef jobTicketKey, CFStringRef printerID)
{
    if (!PDECoreIsSafeFileNameComponent(jobTicketKey) || !PDECoreIsSafeFileNameComponent(printerID))
        return NULL;
    CFStringRef folder = CopyUserPreferencesFolder(true);
    if (folder == NULL)
        return NULL;
    CFStringRef path = CreatePListPathString(folder, jobTicketKey, printerID);
    CFRelease(folder);
    return path;
}

/*
 * CreateAdminPListPathString() - "/Library/Preferences/Kestrova.printers.<key>.<id>.plist"
 * under the platform root. Returns a new string, or NULL for an unsafe name.
 */
CFStringRef CreateAdminPListPathString(CFStringRef jobTicketKey, CFStringRef printerID)
{
    if (!PDECoreIsSafeFileNameComponent(jobTicketKey) || !PDECoreIsSafeFileNameComponent(printerID))
        return NULL;
    CFStringRef folder = PlatformCopyRootedPath(kPDECoreAdminPreferencesPath);
    if (folder == NULL)
        return NULL;
    CFStringRef path = CreatePListPathString(folder, jobTicketKey, printerID);
    CFRelease(folder);
    return path;
}

/*
 * CreateUserPListDictionary() - the user file as a new mutable dictionary; empty when the
 * file is missing, unreadable or not a dictionary; NULL when no path can be made.
 */
CFMutableDictionaryRef CreateUserPListDictionary(CFStringRef jobTicketKey, CFStringRef printerID)
{
    CFStringRef path = CreateUserPListPathString(jobTicketKey, printerID);
    if (path == NULL)
        return NULL;
    CFMutableDictionaryRef dictionary = MyPListCreateDictionaryMutableFromPath(path);
    CFRelease(path);
    if (dictionary == NULL)
        dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                               &kCFTypeDictionaryValueCallBacks);
    return dictionary;
}

/*
 * CreateAdminPListDictionary() - the administrator file, as CreateUserPListDictionary.
 */
CFMutableDictionaryRef CreateAdminPListDictionary(CFStringRef jobTicketKey, CFStringRef printerID)
{
    CFStringRef path = CreateAdminPListPathString(jobTicketKey, printerID);
    if (path == NULL)
        return NULL;
    CFMutableDictionaryRef dictionary = MyPListCreateDictionaryMutableFromPath(path);
    CFRelease(path);
    if (dictionary == NULL)
        dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                               &kCFTypeDictionaryValueCallBacks);
    return dictionary;
}

/*
 * CreateUserPListDictionaryArgument() - the user file of the session's queue (new), or NULL
 * without a context or path.
 */
CFMutableDictionaryRef CreateUserPListDictionaryArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? CreateUserPListDictionary(context->jobTicketKey, context->printerID) : NULL;
}

/*
 * CreateAdminPListDictionaryArgument() - the administrator file of the session's queue (new),
 * or NULL without a context or path.
 */
CFMutableDictionaryRef CreateAdminPListDictionaryArgument(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    return context != NULL ? CreateAdminPListDictionary(context->jobTicketKey, context->printerID) : NULL;
}

/*
 * WriteUserPlistDictionaryArgument() - stamps and writes the user file. Returns true when the
 * file was written; the context's stamp takes the new time even when writing fails.
 */
Boolean WriteUserPlistDictionaryArgument(PMPrintSession session, CFMutableDictionaryRef dictionary)
{
    return WritePlistDictionary(session, dictionary, false);
}

/*
 * WriteAdminPlistDictionaryArgument() - stamps and writes the administrator file (a new one
 * with mode 0664). Returns true when the file was written.
 */
Boolean WriteAdminPlistDictionaryArgument(PMPrintSession session, CFMutableDictionaryRef dictionary)
{
    return WritePlistDictionary(session, dictionary, true);
}

/*
 * PDECoreCreateTimeStampKey() - "LastUpdated.<bundle name>" as a new string, or NULL.
 */
CFStringRef PDECoreCreateTimeStampKey(CFStringRef bundleName)
{
    if (bundleName == NULL)
        return NULL;
    return CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@.%@"), CFSTR(kPDECoreStampKeyStem),
                                    bundleName);
}

/*
 * PDECoreCreateTimeStampNumber() - the stamp as a new signed 32-bit number with the same bits
 * (present-day stamps are negative), or NULL.
 */
CFNumberRef PDECoreCreateTimeStampNumber(UInt32 stamp)
{
    SInt32 bits = (SInt32)stamp;
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &bits);
}

/*
 * GetTimeStampFromDictionary() - the bundle's stamp in the dictionary as an unsigned number;
 * 0 when the dictionary, the context or the stamp is missing or not a number.
 */
UInt32 GetTimeStampFromDictionary(PMPrintSession session, CFDictionaryRef dictionary)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || dictionary == NULL)
        return 0;
    CFStringRef key = PDECoreCreateTimeStampKey(context->bundleName);
    if (key == NULL)
        return 0;
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    CFRelease(key);

    SInt64 number = 0;
    if (value == NULL || CFGetTypeID(value) != CFNumberGetTypeID())
        return 0;
    CFNumberGetValue((CFNumberRef)value, kCFNumberSInt64Type, &number);
    /* The file holds the 32 bits as a signed number; a positive form reads the same. */
    return (UInt32)(UInt64)number;
}

/*
 * GetTimeStampFromUserPList() - the bundle's stamp in the user file; 0 when missing.
 */
UInt32 GetTimeStampFromUserPList(PMPrintSession session)
{
    return GetTimeStampFromFile(session, CreateUserPListDictionaryArgument(session));
}

/*
 * GetTimeStampFromAdminPList() - the bundle's stamp in the administrator file; 0 when missing.
 */
UInt32 GetTimeStampFromAdminPList(PMPrintSession session)
{
    return GetTimeStampFromFile(session, CreateAdminPListDictionaryArgument(session));
}

/*
 * IsAdminPListWritable() - true when the administrator file can be opened for reading and
 * appending without following a symbolic link (a missing one is created exclusively with
 * mode 0664 and removed again) and its folder accepts the temporary file of a replacement.
 * The process's file-creation mask is not touched.
 */
Boolean IsAdminPListWritable(CFStringRef jobTicketKey, CFStringRef printerID)
{
    std::string path;
    CFStringRef pathString = CreateAdminPListPathString(jobTicketKey, printerID);
    bool converted = pathString != NULL && PDECoreGetUTF8String(pathString, path, kPDECoreMaxPathBytes);
    if (pathString != NULL)
        CFRelease(pathString);
    if (!converted || path.empty())
        return false;

    struct stat st;
    bool existed = lstat(path.c_str(), &st) == 0;
    int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    if (!existed)
        flags |= O_CREAT | O_EXCL;
    int fd = open(path.c_str(), flags, kPDECoreAdminFileMode);
    if (fd < 0)
        return false;
    close(fd);
    if (!existed)
        unlink(path.c_str());

    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

/*
 * CleanJobticketAndPlistArgument() - removes the user preference files of this model and the
 * ticket entries whose print queue no longer exists. Nothing is cleaned when the PPD folder
 * cannot be read. Returns 1, or 0 when the key cannot be converted to UTF-8.
 */
int CleanJobticketAndPlistArgument(CFStringRef jobTicketKey, PMPrintSession session)
{
    std::string key;
    if (!PDECoreGetUTF8String(jobTicketKey, key))
        return 0;

    char **queueList = CreatePrintQueueList();
    if (queueList == NULL)
        return 1;

    if (PDECoreIsSafeFileNameComponent(jobTicketKey)) {
        std::string prefix = std::string(kPDECorePreferenceFilePrefix) + "." + key;
        CleanPreferenceFolder(queueList, prefix.c_str());
    }
    CleanJobticketEntries(queueList, jobTicketKey, session);
    DeletePrintQueueList(&queueList);
    return 1;
}

/*
 * CreatePrintQueueList() - the queue names found in the print system's PPD folder: every
 * entry "<queue>.<extension>" gives the part before its last '.'; entries starting with '.'
 * are skipped. Returns a NULL-terminated array (free it with DeletePrintQueueList), or NULL
 * when the folder cannot be read or memory is short.
 */
char **CreatePrintQueueList(void)
{
    char folder[kPDECoreMaxFolderPathBytes];
    if (!PlatformGetRootedPath(kPDECorePPDFolderPath, folder, sizeof(folder)))
        return NULL;
    DIR *dir = opendir(folder);
    if (dir == NULL)
        return NULL;

    std::vector<std::string> names;
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        const char *dot = strrchr(name, '.');
        if (name[0] == '.' || dot == NULL || dot == name)
            continue;
        names.emplace_back(name, (size_t)(dot - name));
    }
    closedir(dir);

    char **list = (char **)calloc(names.size() + 1, sizeof(char *));
    if (list == NULL)
        return NULL;
    for (size_t i = 0; i < names.size(); i++) {
        list[i] = strdup(names[i].c_str());
        if (list[i] == NULL) {
            DeletePrintQueueList(&list);
            return NULL;
        }
    }
    return list;
}

/*
 * DeletePrintQueueList() - frees a queue list and clears the caller's pointer.
 */
void DeletePrintQueueList(char ***queueList)
{
    if (queueList == NULL || *queueList == NULL)
        return;
    for (char **name = *queueList; *name != NULL; name++)
        free(*name);
    free(*queueList);
    *queueList = NULL;
}

/*
 * CleanPreferenceFolder() - in the user's Preferences folder, removes each file
 * "<prefix>.<queue>.<extension>" whose queue is not in the list. Files of other prefixes
 * (other models), names without a further '.', and queue parts that are empty or start with
 * '.' are kept; a file that cannot be removed stays.
 */
void CleanPreferenceFolder(char **queueList, const char *prefix)
{
    if (queueList == NULL || prefix == NULL || prefix[0] == '\0')
        return;
    CFStringRef folderString = CopyUserPreferencesFolder(false);
    std::string folder;
    bool converted = folderString != NULL && PDECoreGetUTF8String(folderString, folder);
    if (folderString != NULL)
        CFRelease(folderString);
    if (!converted || folder.empty())
        return;

    DIR *dir = opendir(folder.c_str());
    if (dir == NULL)
        return;
    size_t prefixLength = strlen(prefix);
    std::vector<std::string> stale;
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (strlen(name) <= prefixLength + kPDECoreMinNameTailLength || strncmp(name, prefix, prefixLength) != 0 ||
            name[prefixLength] != '.')
            continue;
        const char *queue = name + prefixLength + 1;
        const char *dot = strrchr(queue, '.');
        if (dot == NULL || dot == queue || queue[0] == '.')
            continue;
        if (!IsQueueInList(queueList, queue, (size_t)(dot - queue)))
            stale.emplace_back(name);
    }
    closedir(dir);

    for (const std::string &name : stale)
        unlink((folder + "/" + name).c_str());
}

/*
 * CleanJobticketEntries() - removes from the print-settings ticket's "Qor5" dictionary under
 * the job-ticket key every entry whose printer identifier (as UTF-8 within 255 bytes) names
 * no queue of the list; keys that cannot be converted are kept.
 */
void CleanJobticketEntries(char **queueList, CFStringRef jobTicketKey, PMPrintSession session)
{
    if (queueList == NULL || jobTicketKey == NULL || session == NULL)
        return;
    PMTicketRef ticket = 0;
    CFDictionaryRef models = NULL;
    if (GetTicket(session, kPDECorePrintSettingsTicketName, &ticket) != noErr || ticket == 0 ||
        PMTicketGetCFDictionary(ticket, kPMTopLevel, kPMTopLevel, kPDECoreModelTicketKey, &models) != noErr ||
        models == NULL || CFGetTypeID(models) != CFDictionaryGetTypeID())
        return;
    CFTypeRef printers = CFDictionaryGetValue(models, jobTicketKey);
    if (printers == NULL || CFGetTypeID(printers) != CFDictionaryGetTypeID())
        return;

    CFIndex count = CFDictionaryGetCount((CFDictionaryRef)printers);
    std::vector<const void *> keys((size_t)count), values((size_t)count);
    if (count > 0)
        CFDictionaryGetKeysAndValues((CFDictionaryRef)printers, keys.data(), values.data());
    std::vector<const void *> stale;
    for (const void *key : keys) {
        std::string name;
        if (PDECoreGetUTF8String((CFStringRef)key, name, kPDECoreMaxPathBytes) &&
            !IsQueueInList(queueList, name.c_str(), name.size()))
            stale.push_back(key);
    }
    if (stale.empty())
        return;

    /* The item read from the ticket is a mutable copy; its nested levels are replaced by a
     * cleaned copy rather than changed in place, which holds for any nested dictionary. */
    CFMutableDictionaryRef cleaned = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, (CFDictionaryRef)printers);
    if (cleaned == NULL)
        return;
    for (const void *key : stale)
        CFDictionaryRemoveValue(cleaned, key);
    CFDictionarySetValue((CFMutableDictionaryRef)models, jobTicketKey, cleaned);
    CFRelease(cleaned);
}

/*
 * CopyUserPreferencesFolder() - the user's Preferences folder as a new string, created when
 * asked; NULL when it cannot be found.
 */
static CFStringRef CopyUserPreferencesFolder(Boolean create)
{
    FSRef ref;
    UInt8 path[kPDECoreMaxFolderPathBytes];
    if (FSFindFolder(kUserDomain, kPreferencesFolderType, create, &ref) != noErr ||
        FSRefMakePath(&ref, path, sizeof(path)) != noErr)
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, (const char *)path, kCFStringEncodingUTF8);
}

/*
 * CreatePListPathString() - "<folder>/Kestrova.printers.<key>.<id>.plist" as a new string.
 */
static CFStringRef CreatePListPathString(CFStringRef folder, CFStringRef jobTicketKey, CFStringRef printerID)
{
    return CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@/" kPDECorePreferenceFilePrefix ".%@.%@.plist"),
                                    folder, jobTicketKey, printerID);
}

/*
 * GetTimeStampFromFile() - the bundle's stamp in a dictionary read from a file; releases the
 * dictionary. 0 when it is NULL.
 */
static UInt32 GetTimeStampFromFile(PMPrintSession session, CFMutableDictionaryRef dictionary)
{
    if (dictionary == NULL)
        return 0;
    UInt32 stamp = GetTimeStampFromDictionary(session, dictionary);
    CFRelease(dictionary);
    return stamp;
}

/*
 * WritePlistDictionary() - the work of both write operations: path, current time as the
 * context's stamp and the dictionary's stamp entry, then the write. Returns true when the file
 * was written.
 */
static Boolean WritePlistDictionary(PMPrintSession session, CFMutableDictionaryRef dictionary, Boolean admin)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || dictionary == NULL)
        return false;

    CFStringRef path = admin ? CreateAdminPListPathString(context->jobTicketKey, context->printerID)
                             : CreateUserPListPathString(context->jobTicketKey, context->printerID);
    UInt32 now = 0;
    GetDateTime(&now);
    CFNumberRef number = PDECoreCreateTimeStampNumber(now);
    if (number != NULL) {
        if (admin)
            context->adminStamp = now;
        else
            context->userStamp = now;
        CFStringRef key = PDECoreCreateTimeStampKey(context->bundleName);
        if (key != NULL) {
            CFDictionarySetValue(dictionary, key, number);
            CFRelease(key);
        }
        CFRelease(number);
    }
    if (path == NULL)
        return false;

    /* A file that is there but cannot be read holds settings this dictionary lacks: it is
     * moved aside first, and when that fails nothing is written over it. */
    std::string cpath;
    Boolean written = false;
    if (PDECoreGetUTF8String(path, cpath) && KeepUnreadableFileAside(path, cpath)) {
        written = WriteDictionaryToPlistFileWithMode(dictionary, path, admin ? kPDECoreAdminFileMode : 0);
        if (!written) {
            int error = errno;
            Logging("PDE: cannot write the preference file %s: %s\n", cpath.c_str(), strerror(error));
        }
    }
    CFRelease(path);
    return written;
}

/*
 * KeepUnreadableFileAside() - when a regular file at the path cannot be read as a dictionary,
 * renames it to "<path>-unreadable" (or "<path>-unreadable-<n>" when that name is taken,
 * never replacing a file) and says so in one line on standard error. Returns true when the
 * path may be written: nothing is there, the file reads, it is not a regular file (the write
 * reports what happens), or it was moved aside.
 */
static bool KeepUnreadableFileAside(CFStringRef path, const std::string &cpath)
{
    struct stat st;
    if (stat(cpath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    CFDictionaryRef existing = MyPListCreateDictionaryFromPath(path);
    if (existing != NULL) {
        CFRelease(existing);
        return true;
    }

    int error = 0;
    for (int n = 1; n <= kPDECoreMaxKeptAsideNames; n++) {
        std::string aside = cpath + kPDECoreUnreadableSuffix;
        if (n > 1)
            aside += "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, cpath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            Logging("PDE: the preference file %s cannot be read; kept as %s\n", cpath.c_str(), aside.c_str());
            return true;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    Logging("PDE: the preference file %s cannot be read and cannot be kept aside (%s); it is not replaced\n",
            cpath.c_str(), strerror(error));
    return false;
}

/*
 * IsQueueInList() - true when the first length bytes of name equal a queue name of the list
 * exactly.
 */
static bool IsQueueInList(char **queueList, const char *name, size_t length)
{
    for (char **queue = queueList; *queue != NULL; queue++) {
        if (strlen(*queue) == length && strncmp(*queue, name, length) == 0)
            return true;
    }
    return false;
}
