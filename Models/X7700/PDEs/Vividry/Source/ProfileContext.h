/*
 * ProfileContext.h - the colour-profile model of the Vividry plug-in: the printer's profile
 * table read over SNMP, and for each profile type the usable printer profiles that are not
 * registered yet and the profiles the user registered.
 *
 * One ProfileContext exists per print dialog, held by the ImagePluginContext. It is made from
 * the customisation file's "Vividry" / "MIB" dictionary; the registered tables persist in the
 * user's preference file of the print queue under "IQ-ProfileList", the rest lives in memory.
 * Profile names and file names from the printer are text only: they never become a path or a
 * format.
 */
#ifndef VIVIDRY_PROFILECONTEXT_H
#define VIVIDRY_PROFILECONTEXT_H

#include "PDECore.h"
#include "PDECoreSkeleton.h"

/* Profile types; every function that takes a type reads any other value as RGBColor. */
enum {
    kProfileTypeRGBColor = 1,
    kProfileTypeDestination = 2,
    kProfileTypeSimulation = 3
};

/* Sizes of the model. */
#define kProfileTypeCount 3
#define kProfileOidCount 7
#define kProfileOidSize 128
#define kProfileMaxClasses 8
#define kProfileMaxColorSpaces 26
#define kProfileSourceCount 6
#define kProfileLocationSize 32
#define kProfileMaxPrinterProfiles 20
#define kProfileNameBytes 32
#define kProfileFileNameBytes 64
#define kUserProfileTableSize 30

/* Kinds of a table item. */
enum {
    kUserProfileKindNone = 0,
    kUserProfileKindOnPrinter = 1, /* found on the printer at the last read */
    kUserProfileKindSaved = 2      /* saved to the preference file */
};

/* Which printer profiles a type accepts; an empty list accepts every code. */
typedef struct ProfileTypeSpec {
    SInt32 classCount;
    SInt32 classes[kProfileMaxClasses];
    SInt32 colorSpaceCount;
    SInt32 colorSpaces[kProfileMaxColorSpaces];
} ProfileTypeSpec;

/* One row of the printer's profile table. The strings are owned. */
typedef struct MibProfile {
    SInt32 index;
    SInt32 classCode;
    SInt32 sourceCode;
    SInt32 colorSpace;
    char profileName[kProfileNameBytes + 1];
    char fileName[kProfileFileNameBytes + 1];
    UInt8 availability;
    UInt8 usableRGBColor;
    UInt8 usableDestination;
    UInt8 usableSimulation;
    CFStringRef fileNameString;
    CFStringRef profileNameString;
    CFStringRef locationString;
} MibProfile;

/* One profile of a table. The strings are owned. */
typedef struct UserProfile {
    UInt8 flag;
    SInt32 kind;
    CFStringRef fileName;
    CFStringRef profileName;
    void *reserved;
    CFStringRef location;
} UserProfile;

/* Items are packed from the first; the length is the number of leading items with a file name. */
typedef struct UserProfileTable {
    SInt32 type;
    SInt32 count;
    UserProfile items[kUserProfileTableSize];
} UserProfileTable;

typedef struct ProfileContext {
    Boolean enabled;
    char oidBases[kProfileOidCount][kProfileOidSize];
    ProfileTypeSpec types[kProfileTypeCount];
    char locationNames[kProfileSourceCount][kProfileLocationSize];
    SInt32 printerCount;
    MibProfile printer[kProfileMaxPrinterProfiles];
    CFArrayRef userProfileType;   /* retained or NULL */
    CFArrayRef userProfileSource; /* retained or NULL */
    UserProfileTable usable[kProfileTypeCount];
    UserProfileTable registered[kProfileTypeCount];
} ProfileContext;

/* Positions of the OID bases in ProfileContext.oidBases. */
enum {
    kProfileOidIndex = 0,
    kProfileOidSourceType = 1,
    kProfileOidProfileName = 2,
    kProfileOidFileName = 3,
    kProfileOidClass = 4,
    kProfileOidColorSpace = 5,
    kProfileOidAvailability = 6
};

/* A code table row; tables end with code -1. */
typedef struct ProfileKeyEntry {
    SInt32 code;
    const char *name;
} ProfileKeyEntry;

extern const ProfileKeyEntry kProfileClassKeyTable[];
extern const ProfileKeyEntry kProfileColorSpaceKeyTable[];
extern const ProfileKeyEntry kProfileSourceKeyTable[];
extern const ProfileKeyEntry kProfileLocationKeyTable[];

/* The code of a name (letter case ignored), -1 when the table has none; the name of a code
 * (borrowed constant) or NULL. */
SInt32 ProfileKeyTableFindName(const ProfileKeyEntry *table, CFStringRef name);
const char *ProfileKeyTableGetName(const ProfileKeyEntry *table, SInt32 code);

/* Icon types of GetIQIconRefArgument. */
#define kIQIconOnPrinter 0x49434E96 /* the on-printer mark */
#define kIQIconHint 0x49434E97      /* the hint icon */

/* The user preference file's key and its entries. */
#define kIQProfileListKey CFSTR("IQ-ProfileList")

/* ---- the context ---------------------------------------------------------------------- */

/* Makes the context from the customisation file's "Vividry" / "MIB" and stores it in the
 * plug-in context; false (no context) without that dictionary or memory. */
Boolean ImagePluginCreateProfileContextArgument(ImagePluginContext *plugin, PMPrintSession session);
/* Frees the context and everything it holds, and forgets it. */
void ImagePluginDeleteProfileContext(ImagePluginContext *plugin);
/* The context (borrowed) or NULL. */
ProfileContext *ImagePluginGetProfileContext(ImagePluginContext *plugin);
/* Reads the registered tables from the user's preference file of the session's queue. */
void ImagePluginLoadProfileContext(ImagePluginContext *plugin);
/* Marks every registered item kind 2 and writes "IQ-ProfileList" into the dictionary. */
Boolean ImagePluginSaveProfileContext(ImagePluginContext *plugin, CFMutableDictionaryRef dictionary);

/* Fills a context from a "MIB" dictionary (the context is cleared first). Returns false for
 * NULL arguments. The creation above and the table tests use it. */
Boolean ProfileContextSetupWithDictionary(ProfileContext *context, CFDictionaryRef mib);
/* Releases what the context holds and clears it (not freed). */
void ProfileContextFinalize(ProfileContext *context);

/* Reads the printer's profile table and rebuilds the usable tables; true when at least one
 * profile was read. Nothing (false) without context or while it is disabled. */
Boolean ProfileContextGetMibProfilesArgument(ProfileContext *context, PMPrintSession session);
/* Enters one printer row (as read) into the table: names cut, type flags and location set.
 * False when the table is full. */
Boolean ProfileContextAddMibProfile(ProfileContext *context, SInt32 index, SInt32 classCode, SInt32 sourceCode,
                                    const char *profileName, const char *fileName, SInt32 colorSpace,
                                    UInt8 availability);
/* Empties the printer table. */
void ProfileContextClearMibProfiles(ProfileContext *context);
/* Empties the usable tables and fills them again from the printer table (all three types). */
void ProfileContextRebuildUsableProfiles(ProfileContext *context);
/* The location text of a source code (a new string, the caller releases it). */
CFStringRef ProfileContextCreateLocationText(const ProfileContext *context, SInt32 sourceCode);

UserProfileTable *ProfileContextGetUsableProfileTable(ProfileContext *context, SInt32 type);
UserProfileTable *ProfileContextGetDriverProfileTable(ProfileContext *context, SInt32 type);

/* Adds the registered profiles of the type to a popup binding (PPD choices first). */
Boolean ProfileContextExtendPopupButtonArgument(ProfileContext *context, SInt32 type, PDEControlData *binding,
                                                PMPrintSession session);
/* The menu text of a profile (a new string, the caller releases it); NULL without context. */
CFStringRef ProfileContextCreateAliasArgument(ProfileContext *context, CFStringRef fileName, CFStringRef profileName,
                                              CFStringRef location);

/* The "IQ-ProfileList" form of the registered tables. */
Boolean ProfileContextReadDictionary(ProfileContext *context, CFDictionaryRef dictionary);
Boolean ProfileContextWriteDictionary(ProfileContext *context, CFMutableDictionaryRef dictionary);

void ProfileContextResetUsableProfiles(ProfileContext *context);
void ProfileContextResetDriverProfiles(ProfileContext *context);

/* ---- tables (index 0-29) --------------------------------------------------------------- */

UserProfile *UserProfileTableGetItem(UserProfileTable *table, SInt32 index);
SInt32 UserProfileTableGetCount(const UserProfileTable *table);
SInt32 UserProfileTableAddItemWithParam(UserProfileTable *table, SInt32 kind, CFStringRef file, CFStringRef name,
                                        CFStringRef location);
SInt32 UserProfileTableAddItem(UserProfileTable *table, const UserProfile *item);
void UserProfileTableDeleteItem(UserProfileTable *table, SInt32 index);
void UserProfileTableDeleteAll(UserProfileTable *table);
SInt32 UserProfileTableFindFileName(const UserProfileTable *table, SInt32 first, CFStringRef fileName);

void SetUserProfile(UserProfile *item, UInt8 flag, SInt32 kind, CFStringRef file, CFStringRef name,
                    CFStringRef location);
void ResetUserProfile(UserProfile *item);
void CopyUserProfile(UserProfile *item, const UserProfile *source);

/* ---- icons ------------------------------------------------------------------------------ */

/* The icon file of the core's icon folder registered under 'QVIq' and the type (only the two
 * types above); the caller gives it back with MyUnregisterIconRef. NULL otherwise. */
IconRef GetIQIconRefArgument(CFStringRef fileName, OSType iconType, PMPrintSession session);

#endif /* VIVIDRY_PROFILECONTEXT_H */
