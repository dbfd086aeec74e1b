/*
 * ProfileContext.cpp - the colour-profile model: the context made from the customisation
 * file, the SNMP walk of the printer's profile table, the usable and registered tables per
 * profile type, the "IQ-ProfileList" form of the user preference file, the popup extension
 * and the menu texts.
 */
#include "ProfileContext.h"

#include "PDECoreUTF8.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

/* The customisation file's keys. */
#define kProfileSectionKey CFSTR("Vividry")
#define kProfileMibKey CFSTR("MIB")
#define kProfileEnableKey CFSTR("Enable")
#define kProfileBaseOidKey CFSTR("BaseOid")
#define kProfileTypeTableKey CFSTR("ProfileTypeTable")
#define kProfileClassKey CFSTR("ProfileClass")
#define kProfileColorSpaceKey CFSTR("ProfileColorSpace")
#define kProfileSourceTableKey CFSTR("ProfileSourceTable")
#define kProfileNameKey CFSTR("Name")
#define kProfileUserTypeKey CFSTR("UserProfileType")
#define kProfileUserSourceKey CFSTR("UserProfileSource")

/* The text of a location without name, and the strings table of the location texts. */
#define kProfileNoLocation "---"
#define kProfileStringsTable CFSTR("Localizable")
/* Room for an object identifier: a base, ".1." and the row number. */
#define kProfileOidTextSize (kProfileOidSize + 16)
/* Creator of the icons the plug-in registers. */
#define kProfileIconCreator 'QVIq'

const ProfileKeyEntry kProfileClassKeyTable[] = {
    {0, "other"}, {1, "scnr"}, {2, "mntr"}, {3, "prtr"}, {4, "link"}, {5, "spec"}, {6, "abst"}, {7, "nmcl"}, {-1, NULL},
};

const ProfileKeyEntry kProfileColorSpaceKeyTable[] = {
    {0, "Other"}, {1, "Xyz"},   {2, "Lab"},   {3, "Luv"},   {4, "YCbCr"}, {5, "Yxy"},   {6, "Rgb"},
    {7, "Gray"},  {8, "Hsv"},   {9, "Hls"},   {10, "Cmyk"}, {11, "Cmy"},  {12, "Clr2"}, {13, "Clr3"},
    {14, "Clr4"}, {15, "Clr5"}, {16, "Clr6"}, {17, "Clr7"}, {18, "Clr8"}, {19, "Clr9"}, {20, "ClrA"},
    {21, "ClrB"}, {22, "ClrC"}, {23, "ClrD"}, {24, "ClrE"}, {25, "ClrF"}, {-1, NULL},
};

const ProfileKeyEntry kProfileSourceKeyTable[] = {
    {0, "unknown"},    {1, "internalROM"}, {2, "internalHD"},      {3, "downLoadRAM"},
    {4, "downLoadHD"}, {5, "downLoadFlashROM"}, {-1, NULL},
};

const ProfileKeyEntry kProfileLocationKeyTable[] = {
    {0, kProfileNoLocation}, {1, "ROM"}, {2, "RAM"}, {3, "Disk"}, {4, "Flash"}, {-1, NULL},
};

/* The OID base names in the order of ProfileContext.oidBases. */
static const CFStringRef kProfileOidNames[kProfileOidCount] = {
    CFSTR("ProfileIndex"),    CFSTR("SourceType"),        CFSTR("ProfileName"),        CFSTR("ProfileFileName"),
    CFSTR("ProfileClass"),    CFSTR("ProfileColorSpace"), CFSTR("ProfileAvailability"),
};

/* The profile types' names in the customisation file and their "IQ-ProfileList" entries. */
static const CFStringRef kProfileTypeNames[kProfileTypeCount] = {
    CFSTR("RGBColor"), CFSTR("Destination"), CFSTR("Simulation"),
};
static const CFStringRef kProfileListEntries[kProfileTypeCount] = {
    CFSTR("IQ-RGBColor"), CFSTR("IQ-Destination"), CFSTR("IQ-Simulation"),
};
/* The four parallel arrays of one "IQ-ProfileList" entry. */
#define kProfileListKind CFSTR("IQ-kind")
#define kProfileListFileName CFSTR("IQ-FileName")
#define kProfileListProfileName CFSTR("IQ-ProfileName")
#define kProfileListLocation CFSTR("OQ-Location")

static SInt32 TypeSlot(SInt32 type);
static void CopyCutUTF8(char *field, size_t size, const char *text, size_t maxBytes);
static void CopyCFStringUTF8(char *field, size_t size, CFStringRef text);
static CFStringRef CreateTextString(const char *text);
static void ReadTypeSpec(ProfileTypeSpec *spec, CFDictionaryRef type);
static Boolean SpecAccepts(const ProfileTypeSpec *spec, SInt32 classCode, SInt32 colorSpace);
static void UpdateTablesFromPrinter(ProfileContext *context, SInt32 slot);
static Boolean ReadProfileRow(PDECoreContext *core, const ProfileContext *context, SInt32 row, SInt32 values[5],
                              char *profileName, char *fileName);
static void ReadProfileTable(ProfileContext *context, UserProfileTable *table, CFDictionaryRef entry);
static CFDictionaryRef CreateProfileTableDictionary(const UserProfileTable *table);
static Boolean SameProfile(const UserProfile *item, CFStringRef file, CFStringRef name, CFStringRef location);
static CFStringRef StringOrEmpty(CFStringRef string);
static void ReleaseString(CFStringRef *string);

/* ---- code tables ------------------------------------------------------------------------- */

/* ProfileKeyTableFindName() - the code whose name equals name ignoring case, -1 when none. */
SInt32 ProfileKeyTableFindName(const ProfileKeyEntry *table, CFStringRef name)
{
    if (table == NULL || name == NULL || CFGetTypeID(name) != CFStringGetTypeID())
        return -1;
    for (const ProfileKeyEntry *row = table; row->code != -1; row++) {
        CFStringRef rowName = CFStringCreateWithCString(kCFAllocatorDefault, row->name, kCFStringEncodingUTF8);
        Boolean equal = CFStringEqualTo(rowName, name, false);
        if (rowName != NULL)
            CFRelease(rowName);
        if (equal)
            return row->code;
    }
    return -1;
}

/* ProfileKeyTableGetName() - the name of code (a constant), NULL when the table has none. */
const char *ProfileKeyTableGetName(const ProfileKeyEntry *table, SInt32 code)
{
    for (const ProfileKeyEntry *row = table; row != NULL && row->code != -1; row++)
        if (row->code == code)
            return row->name;
    return NULL;
}

/* ---- the context -------------------------------------------------------------------------- */

/*
 * ImagePluginCreateProfileContextArgument() - allocates the context from the section
 * "Vividry" / "MIB" of the customisation file and stores it in the plug-in context. False,
 * and no context, without that dictionary or memory.
 */
Boolean ImagePluginCreateProfileContextArgument(ImagePluginContext *plugin, PMPrintSession session)
{
    if (plugin == NULL)
        return false;
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef mib =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kProfileMibKey, kCFUtilTypeDictionary);
    Boolean made = false;
    if (mib != NULL) {
        ProfileContext *context = (ProfileContext *)calloc(1, sizeof(ProfileContext));
        if (context != NULL) {
            ProfileContextSetupWithDictionary(context, mib);
            plugin->profileContext = context;
            made = true;
        }
    }
    if (section != NULL)
        CFRelease(section);
    return made;
}

/* ImagePluginDeleteProfileContext() - frees the context and forgets it. */
void ImagePluginDeleteProfileContext(ImagePluginContext *plugin)
{
    if (plugin == NULL || plugin->profileContext == NULL)
        return;
    ProfileContextFinalize(plugin->profileContext);
    free(plugin->profileContext);
    plugin->profileContext = NULL;
}

/* ImagePluginGetProfileContext() - the plug-in's context (borrowed) or NULL. */
ProfileContext *ImagePluginGetProfileContext(ImagePluginContext *plugin)
{
    return plugin != NULL ? plugin->profileContext : NULL;
}

/*
 * ImagePluginLoadProfileContext() - reads the registered tables from the user's preference
 * file of the print queue; a missing file leaves them empty.
 */
void ImagePluginLoadProfileContext(ImagePluginContext *plugin)
{
    ProfileContext *context = ImagePluginGetProfileContext(plugin);
    if (context == NULL)
        return;
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(plugin->session);
    ProfileContextReadDictionary(context, user);
    if (user != NULL)
        CFRelease(user);
}

/*
 * ImagePluginSaveProfileContext() - every registered profile becomes kind 2 (saved), then
 * "IQ-ProfileList" is written into the dictionary. Returns the writer's result.
 */
Boolean ImagePluginSaveProfileContext(ImagePluginContext *plugin, CFMutableDictionaryRef dictionary)
{
    ProfileContext *context = ImagePluginGetProfileContext(plugin);
    if (context == NULL || dictionary == NULL)
        return false;
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++)
        for (SInt32 i = 0; i < kUserProfileTableSize; i++)
            context->registered[slot].items[i].kind = kUserProfileKindSaved;
    return ProfileContextWriteDictionary(context, dictionary);
}

/*
 * ProfileContextSetupWithDictionary() - clears the context and fills it from a "MIB"
 * dictionary: the enable flag and, when enabled, the OID bases, the type filters, the location
 * names and the two menu arrays; the tables end empty with their types. False for NULL.
 */
Boolean ProfileContextSetupWithDictionary(ProfileContext *context, CFDictionaryRef mib)
{
    if (context == NULL || mib == NULL)
        return false;
    memset(context, 0, sizeof *context);
    CFTypeRef enable = CFDictionaryGetValueWithType(mib, kProfileEnableKey, kCFUtilTypeBoolean);
    context->enabled = enable != NULL && CFBooleanGetValue((CFBooleanRef)enable);

    if (context->enabled) {
        CFDictionaryRef bases =
            (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kProfileBaseOidKey, kCFUtilTypeDictionary);
        for (SInt32 i = 0; i < kProfileOidCount; i++)
            CopyCFStringUTF8(context->oidBases[i], kProfileOidSize,
                             (CFStringRef)CFDictionaryGetValueWithType(bases, kProfileOidNames[i], kCFUtilTypeString));

        CFDictionaryRef types =
            (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kProfileTypeTableKey, kCFUtilTypeDictionary);
        for (SInt32 slot = 0; slot < kProfileTypeCount; slot++)
            ReadTypeSpec(&context->types[slot], (CFDictionaryRef)CFDictionaryGetValueWithType(
                                                    types, kProfileTypeNames[slot], kCFUtilTypeDictionary));

        CFDictionaryRef sources =
            (CFDictionaryRef)CFDictionaryGetValueWithType(mib, kProfileSourceTableKey, kCFUtilTypeDictionary);
        for (SInt32 code = 0; code < kProfileSourceCount; code++) {
            CFStringRef name = CreateTextString(ProfileKeyTableGetName(kProfileSourceKeyTable, code));
            CFDictionaryRef source =
                (CFDictionaryRef)CFDictionaryGetValueWithType(sources, name, kCFUtilTypeDictionary);
            CopyCFStringUTF8(context->locationNames[code], kProfileLocationSize,
                             (CFStringRef)CFDictionaryGetValueWithType(source, kProfileNameKey, kCFUtilTypeString));
            if (name != NULL)
                CFRelease(name);
        }

        CFArrayRef userType = (CFArrayRef)CFDictionaryGetValueWithType(mib, kProfileUserTypeKey, kCFUtilTypeArray);
        CFArrayRef userSource =
            (CFArrayRef)CFDictionaryGetValueWithType(mib, kProfileUserSourceKey, kCFUtilTypeArray);
        if (userType != NULL)
            context->userProfileType = (CFArrayRef)CFRetain(userType);
        if (userSource != NULL)
            context->userProfileSource = (CFArrayRef)CFRetain(userSource);
    }
    ProfileContextClearMibProfiles(context);
    ProfileContextResetUsableProfiles(context);
    ProfileContextResetDriverProfiles(context);
    return true;
}

/* ProfileContextFinalize() - releases the arrays and every string, and clears the context. */
void ProfileContextFinalize(ProfileContext *context)
{
    if (context == NULL)
        return;
    if (context->userProfileType != NULL)
        CFRelease(context->userProfileType);
    if (context->userProfileSource != NULL)
        CFRelease(context->userProfileSource);
    ProfileContextClearMibProfiles(context);
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++) {
        UserProfileTableDeleteAll(&context->usable[slot]);
        UserProfileTableDeleteAll(&context->registered[slot]);
    }
    memset(context, 0, sizeof *context);
}

/* ---- the printer's profile table ----------------------------------------------------------- */

/*
 * ProfileContextGetMibProfilesArgument() - reads rows 1 to 20 of the printer's profile table,
 * seven values a row; the first failing read ends the walk and its row is dropped. Then the
 * usable tables are rebuilt. True when at least one row was read.
 */
Boolean ProfileContextGetMibProfilesArgument(ProfileContext *context, PMPrintSession session)
{
    if (context == NULL || !context->enabled)
        return false;
    ProfileContextClearMibProfiles(context);
    PDECoreContext *core = PDECoreGetContextArgument(session);
    for (SInt32 row = 1; core != NULL && row <= kProfileMaxPrinterProfiles; row++) {
        SInt32 values[5] = {0, 0, 0, 0, 0};
        char profileName[kPDECoreMibBufferSize];
        char fileName[kPDECoreMibBufferSize];
        if (!ReadProfileRow(core, context, row, values, profileName, fileName))
            break;
        ProfileContextAddMibProfile(context, values[0], values[1], values[2], profileName, fileName, values[3],
                                    (UInt8)(values[4] & 0xFF));
    }
    ProfileContextRebuildUsableProfiles(context);
    return context->printerCount > 0;
}

/*
 * ProfileContextAddMibProfile() - the next printer row: names cut to the record's widths on a
 * character boundary, usable flags from the type filters, the strings and the location text.
 * False when the table is full or an argument is NULL.
 */
Boolean ProfileContextAddMibProfile(ProfileContext *context, SInt32 index, SInt32 classCode, SInt32 sourceCode,
                                    const char *profileName, const char *fileName, SInt32 colorSpace,
                                    UInt8 availability)
{
    if (context == NULL || context->printerCount < 0 || context->printerCount >= kProfileMaxPrinterProfiles)
        return false;
    MibProfile *profile = &context->printer[context->printerCount];
    memset(profile, 0, sizeof *profile);
    profile->index = index;
    profile->classCode = classCode;
    profile->sourceCode = sourceCode;
    profile->colorSpace = colorSpace;
    CopyCutUTF8(profile->profileName, sizeof profile->profileName, profileName, kProfileNameBytes);
    CopyCutUTF8(profile->fileName, sizeof profile->fileName, fileName, kProfileFileNameBytes);
    profile->availability = availability;
    profile->usableRGBColor = SpecAccepts(&context->types[0], classCode, colorSpace);
    profile->usableDestination = SpecAccepts(&context->types[1], classCode, colorSpace);
    profile->usableSimulation = SpecAccepts(&context->types[2], classCode, colorSpace);
    profile->fileNameString = CreateTextString(profile->fileName);
    profile->profileNameString = CreateTextString(profile->profileName);
    profile->locationString = ProfileContextCreateLocationText(context, sourceCode);
    context->printerCount++;
    return true;
}

/* ProfileContextClearMibProfiles() - releases the printer rows' strings; count := 0. */
void ProfileContextClearMibProfiles(ProfileContext *context)
{
    if (context == NULL)
        return;
    for (SInt32 i = 0; i < kProfileMaxPrinterProfiles; i++) {
        MibProfile *profile = &context->printer[i];
        ReleaseString(&profile->fileNameString);
        ReleaseString(&profile->profileNameString);
        ReleaseString(&profile->locationString);
        memset(profile, 0, sizeof *profile);
    }
    context->printerCount = 0;
}

/* ProfileContextRebuildUsableProfiles() - empties the usable tables, then updates each type
 * from the printer table in the order RGBColor, Destination, Simulation. */
void ProfileContextRebuildUsableProfiles(ProfileContext *context)
{
    if (context == NULL)
        return;
    ProfileContextResetUsableProfiles(context);
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++)
        UpdateTablesFromPrinter(context, slot);
}

/*
 * ProfileContextCreateLocationText() - the location name of the source code (codes outside
 * 0-5 take code 0's) looked up by name in the location table: that entry's own text, "---"
 * without a match. A new string the caller releases.
 */
CFStringRef ProfileContextCreateLocationText(const ProfileContext *context, SInt32 sourceCode)
{
    if (context == NULL)
        return NULL;
    if (sourceCode < 0 || sourceCode >= kProfileSourceCount)
        sourceCode = 0;
    CFStringRef name = CreateTextString(context->locationNames[sourceCode]);
    SInt32 code = name != NULL && CFStringGetLength(name) > 0 ? ProfileKeyTableFindName(kProfileLocationKeyTable, name)
                                                              : -1;
    if (name != NULL)
        CFRelease(name);
    const char *text = code >= 0 ? ProfileKeyTableGetName(kProfileLocationKeyTable, code) : NULL;
    return CreateTextString(text != NULL ? text : kProfileNoLocation);
}

/* The usable (driver's registered) table of a type (borrowed), NULL for a NULL context. */
UserProfileTable *ProfileContextGetUsableProfileTable(ProfileContext *context, SInt32 type)
{
    return context != NULL ? &context->usable[TypeSlot(type)] : NULL;
}

UserProfileTable *ProfileContextGetDriverProfileTable(ProfileContext *context, SInt32 type)
{
    return context != NULL ? &context->registered[TypeSlot(type)] : NULL;
}

/* ---- menus ------------------------------------------------------------------------------- */

/*
 * ProfileContextExtendPopupButtonArgument() - rebuilds the popup binding's option from the PPD
 * and appends the registered profiles of the type (key: file name, text: menu text); the
 * binding keeps its choice when it is still there, else it takes the default; the control's
 * menu and value follow. True when done.
 */
Boolean ProfileContextExtendPopupButtonArgument(ProfileContext *context, SInt32 type, PDEControlData *binding,
                                                PMPrintSession session)
{
    if (context == NULL || binding == NULL || binding->option == NULL ||
        (binding->kind != kPDEControlKindPopupButton && binding->kind != (PDEControlKind)'pgrp'))
        return false;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    if (ppd == NULL)
        return false;

    UserProfileTable *table = ProfileContextGetDriverProfileTable(context, type);
    CFStringRef keys[kUserProfileTableSize];
    CFStringRef texts[kUserProfileTableSize];
    CFIndex count = 0;
    for (SInt32 i = 0; i < kUserProfileTableSize; i++) {
        const UserProfile *item = &table->items[i];
        if (CFStringIsEmpty(item->fileName))
            continue;
        keys[count] = item->fileName;
        texts[count] = ProfileContextCreateAliasArgument(context, item->fileName, item->profileName, item->location);
        count++;
    }

    if (binding->control != NULL)
        PDEControlDataUpdateSetting(binding);
    CFStringRef kept = PDEControlDataGetPPDValueString(binding);
    if (kept != NULL)
        kept = CFStringCreateCopy(kCFAllocatorDefault, kept);
    CFStringRef keyword = CFStringCreateCopy(kCFAllocatorDefault, binding->option->key);

    ClearPPDUIOption(binding->option);
    Boolean rebuilt = keyword != NULL && SetupPPDUIOptionWithCFKey(binding->option, ppd, keyword);
    if (rebuilt && count > 0)
        PPDUIOptionAppendItemsWithStrings(binding->option, count, keys, texts);
    if (kept != NULL)
        PDEControlDataSetPPDValueString(binding, kept);
    else
        PDEControlDataSetDefaultSetting(binding);
    if (binding->control != NULL) {
        RebuildPopupMenuWithPPDOption(binding->control, binding->option);
        PDEControlDataUpdateControl(binding);
    }

    for (CFIndex i = 0; i < count; i++)
        if (texts[i] != NULL)
            CFRelease(texts[i]);
    if (kept != NULL)
        CFRelease(kept);
    if (keyword != NULL)
        CFRelease(keyword);
    FreePPDReference(ppd);
    return true;
}

/*
 * ProfileContextCreateAliasArgument() - the menu text: "<file> <location>" when the profile
 * name is empty, else "<file> (<name>) <location>", the location ("---" when none) localized.
 * Built by joining, never by a format. A new string the caller releases; NULL without context.
 */
CFStringRef ProfileContextCreateAliasArgument(ProfileContext *context, CFStringRef fileName, CFStringRef profileName,
                                              CFStringRef location)
{
    if (context == NULL)
        return NULL;
    CFStringRef where = CFStringIsEmpty(location) ? CFSTR(kProfileNoLocation) : location;
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef localized = bundle != NULL ? CFBundleCopyLocalizedString(bundle, where, where, kProfileStringsTable)
                                           : (CFStringRef)CFRetain(where);
    CFMutableStringRef text = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (text != NULL) {
        CFStringAppend(text, StringOrEmpty(fileName));
        if (!CFStringIsEmpty(profileName)) {
            CFStringAppend(text, CFSTR(" ("));
            CFStringAppend(text, profileName);
            CFStringAppend(text, CFSTR(")"));
        }
        CFStringAppend(text, CFSTR(" "));
        CFStringAppend(text, localized != NULL ? localized : where);
    }
    if (localized != NULL)
        CFRelease(localized);
    return text;
}

/* ---- "IQ-ProfileList" ------------------------------------------------------------------------ */

/*
 * ProfileContextReadDictionary() - empties the registered tables and reads them from the
 * dictionary's "IQ-ProfileList". True when that entry is a dictionary.
 */
Boolean ProfileContextReadDictionary(ProfileContext *context, CFDictionaryRef dictionary)
{
    if (context == NULL)
        return false;
    ProfileContextResetDriverProfiles(context);
    CFDictionaryRef list =
        (CFDictionaryRef)CFDictionaryGetValueWithType(dictionary, kIQProfileListKey, kCFUtilTypeDictionary);
    if (list == NULL)
        return false;
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++)
        ReadProfileTable(context, &context->registered[slot],
                         (CFDictionaryRef)CFDictionaryGetValueWithType(list, kProfileListEntries[slot],
                                                                       kCFUtilTypeDictionary));
    return true;
}

/*
 * ProfileContextWriteDictionary() - replaces "IQ-ProfileList" in the dictionary by the
 * registered tables, each as four parallel arrays. True when written.
 */
Boolean ProfileContextWriteDictionary(ProfileContext *context, CFMutableDictionaryRef dictionary)
{
    if (context == NULL || dictionary == NULL)
        return false;
    CFDictionaryRemoveValue(dictionary, kIQProfileListKey);
    CFMutableDictionaryRef list = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    if (list == NULL)
        return false;
    Boolean complete = true;
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++) {
        CFDictionaryRef entry = CreateProfileTableDictionary(&context->registered[slot]);
        if (entry == NULL) {
            complete = false;
            continue;
        }
        CFDictionarySetValue(list, kProfileListEntries[slot], entry);
        CFRelease(entry);
    }
    if (complete)
        CFDictionarySetValue(dictionary, kIQProfileListKey, list);
    CFRelease(list);
    return complete;
}

/* ProfileContextResetUsableProfiles(), ProfileContextResetDriverProfiles() - empty the three
 * tables of one kind and set their types 1, 2, 3. */
void ProfileContextResetUsableProfiles(ProfileContext *context)
{
    if (context == NULL)
        return;
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++) {
        UserProfileTableDeleteAll(&context->usable[slot]);
        context->usable[slot].type = slot + 1;
    }
}

void ProfileContextResetDriverProfiles(ProfileContext *context)
{
    if (context == NULL)
        return;
    for (SInt32 slot = 0; slot < kProfileTypeCount; slot++) {
        UserProfileTableDeleteAll(&context->registered[slot]);
        context->registered[slot].type = slot + 1;
    }
}

/* ---- tables ---------------------------------------------------------------------------------- */

/* UserProfileTableGetItem() - the item at index 0-29 (borrowed), NULL otherwise. */
UserProfile *UserProfileTableGetItem(UserProfileTable *table, SInt32 index)
{
    if (table == NULL || index < 0 || index >= kUserProfileTableSize)
        return NULL;
    return &table->items[index];
}

/* UserProfileTableGetCount() - the number of leading items that have a file name. */
SInt32 UserProfileTableGetCount(const UserProfileTable *table)
{
    SInt32 count = 0;
    while (table != NULL && count < kUserProfileTableSize && !CFStringIsEmpty(table->items[count].fileName))
        count++;
    return count;
}

/*
 * UserProfileTableAddItemWithParam() - fills the first item without a file name (flag 1).
 * Returns its index, -1 when all 30 are used.
 */
SInt32 UserProfileTableAddItemWithParam(UserProfileTable *table, SInt32 kind, CFStringRef file, CFStringRef name,
                                        CFStringRef location)
{
    SInt32 index = UserProfileTableGetCount(table);
    if (table == NULL || index >= kUserProfileTableSize)
        return -1;
    SetUserProfile(&table->items[index], 1, kind, file, name, location);
    table->count++;
    return index;
}

/* UserProfileTableAddItem() - the same with a copy of item (its flag kept). */
SInt32 UserProfileTableAddItem(UserProfileTable *table, const UserProfile *item)
{
    SInt32 index = UserProfileTableGetCount(table);
    if (table == NULL || item == NULL || index >= kUserProfileTableSize)
        return -1;
    CopyUserProfile(&table->items[index], item);
    table->count++;
    return index;
}

/* UserProfileTableDeleteItem() - for an index below the length: the items behind move up by one
 * and the last is emptied. */
void UserProfileTableDeleteItem(UserProfileTable *table, SInt32 index)
{
    if (table == NULL || index < 0 || index >= UserProfileTableGetCount(table))
        return;
    ResetUserProfile(&table->items[index]);
    memmove(&table->items[index], &table->items[index + 1],
            sizeof(UserProfile) * (size_t)(kUserProfileTableSize - 1 - index));
    memset(&table->items[kUserProfileTableSize - 1], 0, sizeof(UserProfile));
    ResetUserProfile(&table->items[kUserProfileTableSize - 1]);
    table->count--;
}

/* UserProfileTableDeleteAll() - empties all 30 items. */
void UserProfileTableDeleteAll(UserProfileTable *table)
{
    if (table == NULL)
        return;
    for (SInt32 i = 0; i < kUserProfileTableSize; i++)
        ResetUserProfile(&table->items[i]);
    table->count = 0;
}

/* UserProfileTableFindFileName() - the first index from first on whose file name equals
 * fileName exactly, -1 when none. */
SInt32 UserProfileTableFindFileName(const UserProfileTable *table, SInt32 first, CFStringRef fileName)
{
    if (table == NULL || fileName == NULL || first < 0)
        return -1;
    for (SInt32 i = first; i < kUserProfileTableSize; i++)
        if (CFStringEqualTo(table->items[i].fileName, fileName, true))
            return i;
    return -1;
}

/* SetUserProfile() - copies of the strings ("" for a missing one) replace the item's; kind 1
 * or 2 is kept, any other becomes 0. */
void SetUserProfile(UserProfile *item, UInt8 flag, SInt32 kind, CFStringRef file, CFStringRef name,
                    CFStringRef location)
{
    if (item == NULL)
        return;
    CFStringRef copies[3] = {CFStringCreateCopy(kCFAllocatorDefault, StringOrEmpty(file)),
                             CFStringCreateCopy(kCFAllocatorDefault, StringOrEmpty(name)),
                             CFStringCreateCopy(kCFAllocatorDefault, StringOrEmpty(location))};
    ReleaseString(&item->fileName);
    ReleaseString(&item->profileName);
    ReleaseString(&item->location);
    item->flag = flag;
    item->kind = kind == kUserProfileKindOnPrinter || kind == kUserProfileKindSaved ? kind : kUserProfileKindNone;
    item->fileName = copies[0];
    item->profileName = copies[1];
    item->location = copies[2];
}

/* ResetUserProfile() - flag 1, kind 0, strings released. */
void ResetUserProfile(UserProfile *item)
{
    if (item == NULL)
        return;
    ReleaseString(&item->fileName);
    ReleaseString(&item->profileName);
    ReleaseString(&item->location);
    item->flag = 1;
    item->kind = kUserProfileKindNone;
    item->reserved = NULL;
}

/* CopyUserProfile() - item := a copy of source. */
void CopyUserProfile(UserProfile *item, const UserProfile *source)
{
    if (item == NULL || source == NULL || item == source)
        return;
    SetUserProfile(item, source->flag, source->kind, source->fileName, source->profileName, source->location);
}

/* ---- icons ------------------------------------------------------------------------------------- */

/* GetIQIconRefArgument() - registers "<icon folder>/<file>" under 'QVIq' and the type. */
IconRef GetIQIconRefArgument(CFStringRef fileName, OSType iconType, PMPrintSession session)
{
    (void)session;
    if (fileName == NULL || (iconType != (OSType)kIQIconOnPrinter && iconType != (OSType)kIQIconHint))
        return NULL;
    CFStringRef folder = PDECoreCopyIconDirectoryPathString();
    CFStringRef path = folder != NULL ? CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@/%@"), folder,
                                                                 fileName)
                                      : NULL;
    CFURLRef url = path != NULL ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false)
                                : NULL;
    IconRef icon = NULL;
    if (url == NULL || MyRegisterIconRefFromURL(kProfileIconCreator, iconType, url, &icon) != noErr)
        icon = NULL;
    if (url != NULL)
        CFRelease(url);
    if (path != NULL)
        CFRelease(path);
    if (folder != NULL)
        CFRelease(folder);
    return icon;
}

/* ---- helpers ------------------------------------------------------------------------------------ */

/* The table slot of a profile type: 2 Destination, 3 Simulation, anything else RGBColor. */
static SInt32 TypeSlot(SInt32 type)
{
    return type == kProfileTypeDestination ? 1 : type == kProfileTypeSimulation ? 2 : 0;
}

/* Copies at most maxBytes of text into field (size bytes), cut so that no UTF-8 character is
 * split; always NUL-terminated. */
static void CopyCutUTF8(char *field, size_t size, const char *text, size_t maxBytes)
{
    if (field == NULL || size == 0)
        return;
    field[0] = '\0';
    if (text == NULL)
        return;
    size_t length = strnlen(text, maxBytes + 1);
    if (length > maxBytes)
        length = maxBytes;
    if (length > size - 1)
        length = size - 1;
    /* Step back over continuation bytes of a character cut at the end. */
    size_t end = length;
    if (end < strlen(text)) {
        while (end > 0 && ((unsigned char)text[end] & 0xC0) == 0x80)
            end--;
    }
    memcpy(field, text, end);
    field[end] = '\0';
}

/* The string's UTF-8 text cut to fit field (size bytes, NUL included); "" for NULL. */
static void CopyCFStringUTF8(char *field, size_t size, CFStringRef text)
{
    field[0] = '\0';
    if (text == NULL)
        return;
    std::string utf8 = PDECoreUTF8TextForMessage(text);
    CopyCutUTF8(field, size, utf8.c_str(), size - 1);
}

/* A new string of a C text: UTF-8, or ISO Latin 1 when the bytes are no UTF-8; "" for NULL. */
static CFStringRef CreateTextString(const char *text)
{
    if (text == NULL)
        return CFStringCreateCopy(kCFAllocatorDefault, CFSTR(""));
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    if (string == NULL)
        string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingISOLatin1);
    return string;
}

/* Reads a type's filter: only when both lists are arrays; known names only, up to the caps. */
static void ReadTypeSpec(ProfileTypeSpec *spec, CFDictionaryRef type)
{
    memset(spec, 0, sizeof *spec);
    CFArrayRef classes = (CFArrayRef)CFDictionaryGetValueWithType(type, kProfileClassKey, kCFUtilTypeArray);
    CFArrayRef spaces = (CFArrayRef)CFDictionaryGetValueWithType(type, kProfileColorSpaceKey, kCFUtilTypeArray);
    if (classes == NULL || spaces == NULL)
        return;
    for (CFIndex i = 0, n = CFArrayGetCount(classes); i < n && spec->classCount < kProfileMaxClasses; i++) {
        SInt32 code = ProfileKeyTableFindName(
            kProfileClassKeyTable, (CFStringRef)CFArrayGetValueAtIndexWithType(classes, i, kCFUtilTypeString));
        if (code >= 0)
            spec->classes[spec->classCount++] = code;
    }
    for (CFIndex i = 0, n = CFArrayGetCount(spaces); i < n && spec->colorSpaceCount < kProfileMaxColorSpaces; i++) {
        SInt32 code = ProfileKeyTableFindName(
            kProfileColorSpaceKeyTable, (CFStringRef)CFArrayGetValueAtIndexWithType(spaces, i, kCFUtilTypeString));
        if (code >= 0)
            spec->colorSpaces[spec->colorSpaceCount++] = code;
    }
}

/* Whether the type's filter lets a profile of that class and colour space through. */
static Boolean SpecAccepts(const ProfileTypeSpec *spec, SInt32 classCode, SInt32 colorSpace)
{
    Boolean classOK = spec->classCount == 0;
    for (SInt32 i = 0; !classOK && i < spec->classCount; i++)
        classOK = spec->classes[i] == classCode;
    Boolean spaceOK = spec->colorSpaceCount == 0;
    for (SInt32 i = 0; !spaceOK && i < spec->colorSpaceCount; i++)
        spaceOK = spec->colorSpaces[i] == colorSpace;
    return classOK && spaceOK;
}

/*
 * UpdateTablesFromPrinter() - for each printer profile usable for the type and not from
 * sources 0, 1 or 3: a registered item with the same file name, profile name and location
 * becomes kind 1; otherwise the profile joins the usable table while it has room.
 */
static void UpdateTablesFromPrinter(ProfileContext *context, SInt32 slot)
{
    UserProfileTable *registered = &context->registered[slot];
    UserProfileTable *usable = &context->usable[slot];
    SInt32 n = UserProfileTableGetCount(registered);
    SInt32 u = UserProfileTableGetCount(usable);

    for (SInt32 i = 0; i < context->printerCount; i++) {
        const MibProfile *profile = &context->printer[i];
        UInt8 usableHere = slot == 0 ? profile->usableRGBColor
                                     : slot == 1 ? profile->usableDestination : profile->usableSimulation;
        if (profile->sourceCode == 0 || profile->sourceCode == 1 || profile->sourceCode == 3 || !usableHere)
            continue;
        SInt32 found = -1;
        for (SInt32 r = 0; r < n && found < 0; r++)
            if (SameProfile(&registered->items[r], profile->fileNameString, profile->profileNameString,
                            profile->locationString))
                found = r;
        if (found >= 0) {
            UserProfile *item = &registered->items[found];
            SetUserProfile(item, item->flag, kUserProfileKindOnPrinter, profile->fileNameString,
                           profile->profileNameString, profile->locationString);
            continue;
        }
        if (u >= kUserProfileTableSize)
            return;
        if (UserProfileTableAddItemWithParam(usable, kUserProfileKindOnPrinter, profile->fileNameString,
                                             profile->profileNameString, profile->locationString) >= 0)
            u++;
    }
}

/*
 * ReadProfileRow() - the seven reads of one row in the order index, class, source, name, file
 * name, colour space, availability. values gets {index, class, source, colour space,
 * availability}. False at the first failing read.
 */
static Boolean ReadProfileRow(PDECoreContext *core, const ProfileContext *context, SInt32 row, SInt32 values[5],
                              char *profileName, char *fileName)
{
    static const struct {
        SInt32 oid;
        SInt32 type;
        SInt32 value; /* position in values, or -1 (name) / -2 (file name) */
    } kReads[kProfileOidCount] = {
        {kProfileOidIndex, kPDECoreMibTypeInteger, 0},       {kProfileOidClass, kPDECoreMibTypeInteger, 1},
        {kProfileOidSourceType, kPDECoreMibTypeInteger, 2},  {kProfileOidProfileName, kPDECoreMibTypeOctetString, -1},
        {kProfileOidFileName, kPDECoreMibTypeOctetString, -2}, {kProfileOidColorSpace, kPDECoreMibTypeInteger, 3},
        {kProfileOidAvailability, kPDECoreMibTypeInteger, 4},
    };
    for (const auto &read : kReads) {
        char oid[kProfileOidTextSize];
        unsigned char buffer[kPDECoreMibBufferSize];
        memset(buffer, 0, sizeof buffer);
        snprintf(oid, sizeof oid, "%s.1.%d", context->oidBases[read.oid], (int)row);
        if (PDECoreGetMibValue(core, read.type, oid, buffer) != noErr)
            return false;
        if (read.value >= 0) {
            SInt32 number = 0;
            memcpy(&number, buffer, sizeof number);
            values[read.value] = number;
        } else {
            char *target = read.value == -1 ? profileName : fileName;
            memcpy(target, buffer, kPDECoreMibBufferSize);
            target[kPDECoreMibBufferSize - 1] = '\0';
        }
    }
    return true;
}

/*
 * ReadProfileTable() - one "IQ-ProfileList" entry into a registered table: with all four
 * arrays, one profile per "IQ-kind" element; a profile equal to one read before overwrites it.
 */
static void ReadProfileTable(ProfileContext *context, UserProfileTable *table, CFDictionaryRef entry)
{
    (void)context;
    CFArrayRef kinds = (CFArrayRef)CFDictionaryGetValueWithType(entry, kProfileListKind, kCFUtilTypeArray);
    CFArrayRef files = (CFArrayRef)CFDictionaryGetValueWithType(entry, kProfileListFileName, kCFUtilTypeArray);
    CFArrayRef names = (CFArrayRef)CFDictionaryGetValueWithType(entry, kProfileListProfileName, kCFUtilTypeArray);
    CFArrayRef places = (CFArrayRef)CFDictionaryGetValueWithType(entry, kProfileListLocation, kCFUtilTypeArray);
    if (kinds == NULL || files == NULL || names == NULL || places == NULL)
        return;
    SInt32 kind = 0;
    SInt32 read = 0;
    for (CFIndex i = 0, n = CFArrayGetCount(kinds); i < n; i++) {
        CFStringRef kindText = (CFStringRef)CFArrayGetValueAtIndexWithType(kinds, i, kCFUtilTypeString);
        if (kindText != NULL)
            kind = CFStringGetIntValue(kindText);
        CFStringRef file = StringOrEmpty((CFStringRef)CFArrayGetValueAtIndexWithType(files, i, kCFUtilTypeString));
        CFStringRef name = StringOrEmpty((CFStringRef)CFArrayGetValueAtIndexWithType(names, i, kCFUtilTypeString));
        CFStringRef place = StringOrEmpty((CFStringRef)CFArrayGetValueAtIndexWithType(places, i, kCFUtilTypeString));
        SInt32 found = -1;
        for (SInt32 r = 0; r < read && found < 0; r++)
            if (SameProfile(&table->items[r], file, name, place))
                found = r;
        if (found >= 0) {
            SetUserProfile(&table->items[found], 1, kind, file, name, place);
        } else if (read < kUserProfileTableSize) {
            SetUserProfile(&table->items[read], 1, kind, file, name, place);
            table->count++;
            read++;
        }
    }
}

/*
 * CreateProfileTableDictionary() - the four arrays of a table's items in order, up to the
 * first item whose kind is 0 or that has no file name (or no name or location string). A new
 * dictionary, NULL when memory is short.
 */
static CFDictionaryRef CreateProfileTableDictionary(const UserProfileTable *table)
{
    CFMutableArrayRef arrays[4];
    for (CFMutableArrayRef &array : arrays)
        array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFMutableDictionaryRef entry = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
    Boolean ok = entry != NULL;
    for (CFMutableArrayRef array : arrays)
        ok = ok && array != NULL;

    for (SInt32 i = 0; ok && i < kUserProfileTableSize; i++) {
        const UserProfile *item = &table->items[i];
        if (item->kind == kUserProfileKindNone || CFStringIsEmpty(item->fileName) || item->profileName == NULL ||
            item->location == NULL)
            break;
        CFStringRef kind = CFStringCreateWithIntValue(item->kind);
        CFArrayAppendValue(arrays[0], kind != NULL ? kind : CFSTR(""));
        CFArrayAppendValue(arrays[1], item->fileName);
        CFArrayAppendValue(arrays[2], item->profileName);
        CFArrayAppendValue(arrays[3], item->location);
        if (kind != NULL)
            CFRelease(kind);
    }
    if (ok) {
        CFDictionarySetValue(entry, kProfileListKind, arrays[0]);
        CFDictionarySetValue(entry, kProfileListFileName, arrays[1]);
        CFDictionarySetValue(entry, kProfileListProfileName, arrays[2]);
        CFDictionarySetValue(entry, kProfileListLocation, arrays[3]);
    }
    for (CFMutableArrayRef array : arrays)
        if (array != NULL)
            CFRelease(array);
    if (!ok && entry != NULL) {
        CFRelease(entry);
        entry = NULL;
    }
    return entry;
}

/* Whether the item has these three strings (letter case counts). */
static Boolean SameProfile(const UserProfile *item, CFStringRef file, CFStringRef name, CFStringRef location)
{
    return CFStringEqualTo(StringOrEmpty(item->fileName), StringOrEmpty(file), true) &&
           CFStringEqualTo(StringOrEmpty(item->profileName), StringOrEmpty(name), true) &&
           CFStringEqualTo(StringOrEmpty(item->location), StringOrEmpty(location), true);
}

/* The string, or "" for NULL or a non-string. */
static CFStringRef StringOrEmpty(CFStringRef string)
{
    return string != NULL && CFGetTypeID(string) == CFStringGetTypeID() ? string : CFSTR("");
}

/* Releases *string and clears it. */
static void ReleaseString(CFStringRef *string)
{
    if (*string != NULL) {
        CFRelease(*string);
        *string = NULL;
    }
}
