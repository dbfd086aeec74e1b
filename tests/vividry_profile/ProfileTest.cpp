/*
 * ProfileTest.cpp - the colour-profile model as plain functions: the context made from a
 * "MIB" dictionary, the type filters, the usable rebuild, location and menu texts, and the
 * "IQ-ProfileList" form.
 */
#include "ProfileContext.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

/* Owned property-list values made from short descriptions. */
CFStringRef S(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

CFMutableArrayRef Strings(const std::vector<std::string> &items)
{
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    for (const std::string &item : items) {
        CFStringRef s = S(item);
        CFArrayAppendValue(array, s);
        CFRelease(s);
    }
    return array;
}

CFMutableDictionaryRef Dict()
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

void Put(CFMutableDictionaryRef dict, const char *key, CFTypeRef value)
{
    CFStringRef k = S(key);
    CFDictionarySetValue(dict, k, value);
    CFRelease(k);
    CFRelease(value);
}

/* A type entry of "ProfileTypeTable"; a NULL list leaves its key out. */
CFMutableDictionaryRef TypeEntry(const std::vector<std::string> *classes, const std::vector<std::string> *spaces)
{
    CFMutableDictionaryRef entry = Dict();
    if (classes != NULL)
        Put(entry, "ProfileClass", Strings(*classes));
    if (spaces != NULL)
        Put(entry, "ProfileColorSpace", Strings(*spaces));
    return entry;
}

/* A "MIB" dictionary with the sample's location names. */
CFMutableDictionaryRef Mib(bool enabled, CFMutableDictionaryRef types)
{
    CFMutableDictionaryRef mib = Dict();
    CFDictionarySetValue(mib, CFSTR("Enable"), enabled ? kCFBooleanTrue : kCFBooleanFalse);
    if (types != NULL)
        Put(mib, "ProfileTypeTable", types);
    CFMutableDictionaryRef sources = Dict();
    const char *const names[][2] = {{"unknown", "---"}, {"internalROM", "rom"},   {"internalHD", "Disk"},
                                    {"downLoadRAM", "RAM"}, {"downLoadHD", "Disk"}, {"downLoadFlashROM", "Nowhere"}};
    for (const auto &pair : names) {
        CFMutableDictionaryRef source = Dict();
        Put(source, "Name", S(pair[1]));
        Put(sources, pair[0], source);
    }
    Put(mib, "ProfileSourceTable", sources);
    return mib;
}

std::vector<std::string> FileNames(const UserProfileTable *table)
{
    std::vector<std::string> names;
    for (SInt32 i = 0; i < UserProfileTableGetCount(table); i++)
        names.push_back(Text(table->items[i].fileName));
    return names;
}

class ProfileModelTest : public ::testing::Test {
protected:
    void TearDown() override { ProfileContextFinalize(&context_); }
    void Setup(CFMutableDictionaryRef mib)
    {
        ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib));
        CFRelease(mib);
    }
    ProfileContext context_ = {};
};

/* The filters of the three types: only names of the tables count, empty lists (or a missing
 * list) accept every profile, the caps hold. */
TEST_F(ProfileModelTest, TypeFiltersAcceptWhatTheirListsName)
{
    std::vector<std::string> prtr = {"prtr"}, cmyk = {"CMYK", "nonsense", "Lab"};
    std::vector<std::string> manyClasses = {"other", "scnr", "mntr", "prtr", "link", "spec", "abst", "nmcl", "SCNR"};
    std::vector<std::string> manySpaces;
    for (int i = 0; i < 30; i++)
        manySpaces.push_back("Clr2");
    CFMutableDictionaryRef types = Dict();
    Put(types, "RGBColor", TypeEntry(&manyClasses, &manySpaces));
    Put(types, "Destination", TypeEntry(&prtr, NULL)); /* no colour spaces: accepts all */
    Put(types, "Simulation", TypeEntry(&prtr, &cmyk));
    Setup(Mib(true, types));

    EXPECT_EQ(8, context_.types[0].classCount);
    EXPECT_EQ(26, context_.types[0].colorSpaceCount);
    EXPECT_EQ(0, context_.types[1].classCount);
    EXPECT_EQ(0, context_.types[1].colorSpaceCount);
    ASSERT_EQ(1, context_.types[2].classCount);
    EXPECT_EQ(3, context_.types[2].classes[0]);
    ASSERT_EQ(2, context_.types[2].colorSpaceCount); /* "CMYK" ignoring case, "Lab"; "nonsense" skipped */
    EXPECT_EQ(10, context_.types[2].colorSpaces[0]);
    EXPECT_EQ(2, context_.types[2].colorSpaces[1]);

    const struct {
        SInt32 classCode, colorSpace;
        UInt8 rgb, destination, simulation;
    } cases[] = {
        {3, 10, 0, 1, 1},  /* prtr CMYK */
        {2, 12, 1, 1, 0},  /* mntr Clr2 */
        {2, 10, 0, 1, 0},  /* mntr CMYK: RGBColor's spaces are all Clr2 */
        {3, 6, 0, 1, 0},   /* prtr Rgb */
    };
    for (const auto &c : cases) {
        ProfileContextClearMibProfiles(&context_);
        ASSERT_TRUE(ProfileContextAddMibProfile(&context_, 1, c.classCode, 4, "p", "f.icc", c.colorSpace, 1));
        const MibProfile &p = context_.printer[0];
        EXPECT_EQ(c.rgb, p.usableRGBColor) << c.classCode << "/" << c.colorSpace;
        EXPECT_EQ(c.destination, p.usableDestination) << c.classCode << "/" << c.colorSpace;
        EXPECT_EQ(c.simulation, p.usableSimulation) << c.classCode << "/" << c.colorSpace;
    }
}

/* A disabled context reads nothing but "Enable"; its tables still have their types. */
TEST_F(ProfileModelTest, DisabledContextKeepsOnlyTheFlag)
{
    std::vector<std::string> prtr = {"prtr"};
    CFMutableDictionaryRef types = Dict();
    Put(types, "RGBColor", TypeEntry(&prtr, &prtr));
    Setup(Mib(false, types));
    EXPECT_FALSE(context_.enabled);
    EXPECT_EQ(0, context_.types[0].classCount);
    EXPECT_STREQ("", context_.locationNames[2]);
    EXPECT_FALSE(ProfileContextGetMibProfilesArgument(&context_, NULL));
    for (SInt32 type = 1; type <= 3; type++) {
        EXPECT_EQ(type, ProfileContextGetUsableProfileTable(&context_, type)->type);
        EXPECT_EQ(type, ProfileContextGetDriverProfileTable(&context_, type)->type);
    }
    /* Any other type reads as RGBColor. */
    EXPECT_EQ(ProfileContextGetDriverProfileTable(&context_, 1), ProfileContextGetDriverProfileTable(&context_, 9));
    EXPECT_EQ(NULL, ProfileContextGetDriverProfileTable(NULL, 1));
}

/* Location texts: the table's own spelling of the source's name; codes outside 0-5 (negative
 * ones too) take code 0's name; an unknown or empty name is "---". */
TEST_F(ProfileModelTest, LocationTextOfEachSource)
{
    Setup(Mib(true, NULL));
    const struct {
        SInt32 source;
        const char *text;
    } cases[] = {
        {0, "---"}, {1, "ROM"}, {2, "Disk"}, {3, "RAM"}, {4, "Disk"}, {5, "---"}, {6, "---"}, {-3, "---"},
    };
    for (const auto &c : cases) {
        CFStringRef text = ProfileContextCreateLocationText(&context_, c.source);
        EXPECT_EQ(c.text, Text(text)) << c.source;
        CFRelease(text);
    }
    /* With code 0 named "ROM", a negative and a large code both read "ROM". */
    strcpy(context_.locationNames[0], "ROM");
    for (SInt32 source : {-1, 99, (SInt32)0x80000000}) {
        CFStringRef text = ProfileContextCreateLocationText(&context_, source);
        EXPECT_EQ("ROM", Text(text)) << source;
        CFRelease(text);
    }
}

/* The rebuild of the usable tables from the printer table. */
TEST_F(ProfileModelTest, UsableRebuildSkipsBuiltInSourcesAndRegisteredProfiles)
{
    Setup(Mib(true, NULL));
    /* Sources 0, 1 and 3 are never listed; 2, 4 and 5 are. */
    const struct {
        SInt32 source;
        const char *file;
    } rows[] = {{0, "unknown.icc"}, {1, "rom.icc"}, {2, "hd.icc"}, {3, "ram.icc"},
                {4, "dl.icc"},      {5, "flash.icc"}, {4, "registered.icc"}, {4, "moved.icc"}};
    for (const auto &row : rows)
        ASSERT_TRUE(ProfileContextAddMibProfile(&context_, 1, 3, row.source, "Name", row.file, 10, 1));

    UserProfileTable *registered = ProfileContextGetDriverProfileTable(&context_, kProfileTypeDestination);
    /* The same three strings: matched. Another location: not matched, so listed. */
    UserProfileTableAddItemWithParam(registered, kUserProfileKindSaved, CFSTR("registered.icc"), CFSTR("Name"),
                                     CFSTR("Disk"));
    UserProfileTableAddItemWithParam(registered, kUserProfileKindSaved, CFSTR("moved.icc"), CFSTR("Name"),
                                     CFSTR("Flash"));
    UserProfileTableAddItemWithParam(registered, kUserProfileKindSaved, CFSTR("name.icc"), CFSTR("name"),
                                     CFSTR("Disk"));
    ProfileContextRebuildUsableProfiles(&context_);

    const std::vector<std::string> destination = {"hd.icc", "dl.icc", "flash.icc", "moved.icc"};
    const std::vector<std::string> others = {"hd.icc", "dl.icc", "flash.icc", "registered.icc", "moved.icc"};
    for (SInt32 type = 1; type <= 3; type++)
        EXPECT_EQ(type == kProfileTypeDestination ? destination : others,
                  FileNames(ProfileContextGetUsableProfileTable(&context_, type)))
            << type;
    EXPECT_EQ(kUserProfileKindOnPrinter, registered->items[0].kind);
    EXPECT_EQ(kUserProfileKindSaved, registered->items[1].kind);
    EXPECT_EQ(kUserProfileKindSaved, registered->items[2].kind);

    /* A usable table with 30 items takes no more. */
    UserProfileTable *usable = ProfileContextGetUsableProfileTable(&context_, 1);
    while (UserProfileTableAddItemWithParam(usable, 1, CFSTR("x.icc"), CFSTR(""), CFSTR("")) >= 0) {
    }
    EXPECT_EQ(kUserProfileTableSize, UserProfileTableGetCount(usable));
    EXPECT_EQ(-1, UserProfileTableAddItemWithParam(usable, 1, CFSTR("y.icc"), NULL, NULL));
}

/* Names from the printer are cut to 32 and 64 bytes without splitting a character, and a
 * name with format characters stays text. */
TEST_F(ProfileModelTest, PrinterNamesAreCutOnCharacterBoundaries)
{
    Setup(Mib(true, NULL));
    std::string name = std::string(31, 'a') + "\xC3\xA9" + "tail";   /* 'é' across byte 32 */
    std::string file = std::string(62, 'b') + "\xE2\x82\xAC" + ".icc"; /* '€' across byte 64 */
    ASSERT_TRUE(ProfileContextAddMibProfile(&context_, 1, 3, 4, name.c_str(), file.c_str(), 10, 7));
    ASSERT_TRUE(ProfileContextAddMibProfile(&context_, 2, 3, 4, "%s%n%@", "%d.icc", 10, 7));
    EXPECT_EQ(std::string(31, 'a'), context_.printer[0].profileName);
    EXPECT_EQ(std::string(62, 'b'), context_.printer[0].fileName);
    EXPECT_EQ(std::string(31, 'a'), Text(context_.printer[0].profileNameString));
    EXPECT_EQ("%s%n%@", Text(context_.printer[1].profileNameString));
    CFStringRef alias = ProfileContextCreateAliasArgument(&context_, context_.printer[1].fileNameString,
                                                          context_.printer[1].profileNameString, CFSTR("Disk"));
    EXPECT_EQ("%d.icc (%s%n%@) Disk", Text(alias));
    CFRelease(alias);
    /* Exactly 32 bytes stay whole. */
    ProfileContextClearMibProfiles(&context_);
    ASSERT_TRUE(ProfileContextAddMibProfile(&context_, 1, 3, 4, std::string(32, 'c').c_str(), "f", 10, 1));
    EXPECT_EQ(std::string(32, 'c'), context_.printer[0].profileName);
    EXPECT_EQ(0, context_.printer[0].availability == 1 ? 0 : 1);
}

/* The two menu text forms; no text without a context. */
TEST_F(ProfileModelTest, MenuTextForms)
{
    Setup(Mib(true, NULL));
    const struct {
        CFStringRef file, name, location;
        const char *text;
    } cases[] = {
        {CFSTR("a.icc"), CFSTR(""), CFSTR("ROM"), "a.icc ROM"},
        {CFSTR("a.icc"), NULL, CFSTR("ROM"), "a.icc ROM"},
        {CFSTR("a.icc"), CFSTR("Vivid"), CFSTR("Disk"), "a.icc (Vivid) Disk"},
        {CFSTR("a.icc"), CFSTR("Vivid"), NULL, "a.icc (Vivid) ---"},
        {CFSTR("a.icc"), CFSTR("Vivid"), CFSTR(""), "a.icc (Vivid) ---"},
    };
    for (const auto &c : cases) {
        CFStringRef text = ProfileContextCreateAliasArgument(&context_, c.file, c.name, c.location);
        EXPECT_EQ(c.text, Text(text));
        CFRelease(text);
    }
    EXPECT_EQ(NULL, ProfileContextCreateAliasArgument(NULL, CFSTR("a"), CFSTR("b"), CFSTR("c")));
}

/* Table operations: packing, delete moves up, find is exact, index limits. */
TEST_F(ProfileModelTest, TableOperations)
{
    Setup(Mib(true, NULL));
    UserProfileTable *table = ProfileContextGetDriverProfileTable(&context_, 1);
    for (CFStringRef file : {CFSTR("a"), CFSTR("b"), CFSTR("c")})
        UserProfileTableAddItemWithParam(table, 7, file, NULL, NULL);
    EXPECT_EQ(0, table->items[0].kind); /* 7 is stored as 0 */
    EXPECT_EQ("", Text(table->items[0].profileName));
    EXPECT_EQ(3, UserProfileTableGetCount(table));
    EXPECT_EQ(1, UserProfileTableFindFileName(table, 0, CFSTR("b")));
    EXPECT_EQ(-1, UserProfileTableFindFileName(table, 2, CFSTR("b")));
    EXPECT_EQ(-1, UserProfileTableFindFileName(table, 0, CFSTR("B")));
    UserProfileTableDeleteItem(table, 0);
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), FileNames(table));
    UserProfileTableDeleteItem(table, 5); /* past the length: nothing */
    EXPECT_EQ(2, UserProfileTableGetCount(table));
    EXPECT_EQ(NULL, UserProfileTableGetItem(table, 30));
    EXPECT_EQ(NULL, UserProfileTableGetItem(table, -1));
    UserProfile copy = {};
    CopyUserProfile(&copy, UserProfileTableGetItem(table, 1));
    EXPECT_EQ("c", Text(copy.fileName));
    ResetUserProfile(&copy);
    EXPECT_EQ(NULL, copy.fileName);
    EXPECT_EQ(1, copy.flag);
}

/* "IQ-ProfileList": a written list reads back; odd lists read as the rules say. */
TEST_F(ProfileModelTest, ProfileListRoundTripAndOddLists)
{
    Setup(Mib(true, NULL));
    UserProfileTable *rgb = ProfileContextGetDriverProfileTable(&context_, 1);
    UserProfileTableAddItemWithParam(rgb, 1, CFSTR("one.icc"), CFSTR("One"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(rgb, 2, CFSTR("two.icc"), CFSTR(""), CFSTR("ROM"));
    UserProfileTableAddItemWithParam(ProfileContextGetDriverProfileTable(&context_, 3), 2, CFSTR("sim.icc"),
                                     CFSTR("Sim"), CFSTR("Flash"));
    CFMutableDictionaryRef user = Dict();
    Put(user, "IQ-ProfileList", S("old value"));
    ASSERT_TRUE(ProfileContextWriteDictionary(&context_, user));

    ProfileContext other = {};
    CFMutableDictionaryRef mib = Mib(true, NULL);
    ProfileContextSetupWithDictionary(&other, mib);
    CFRelease(mib);
    ASSERT_TRUE(ProfileContextReadDictionary(&other, user));
    EXPECT_EQ((std::vector<std::string>{"one.icc", "two.icc"}),
              FileNames(ProfileContextGetDriverProfileTable(&other, 1)));
    EXPECT_EQ(1, other.registered[0].items[0].kind);
    EXPECT_EQ(2, other.registered[0].items[1].kind);
    EXPECT_EQ("", Text(other.registered[0].items[1].profileName));
    EXPECT_EQ("ROM", Text(other.registered[0].items[1].location));
    EXPECT_EQ(0, UserProfileTableGetCount(ProfileContextGetDriverProfileTable(&other, 2)));
    EXPECT_EQ((std::vector<std::string>{"sim.icc"}), FileNames(ProfileContextGetDriverProfileTable(&other, 3)));
    ProfileContextFinalize(&other);
    CFRelease(user);

    /* Odd lists: a non-string kind takes the previous kind (0 at first); short arrays give
     * empty strings; "IQ-kind" decides the count; an equal profile overwrites the earlier. */
    CFMutableDictionaryRef entry = Dict();
    CFMutableArrayRef kinds = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    SInt32 seven = 7;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &seven);
    CFArrayAppendValue(kinds, number); /* not a string: 0 */
    CFArrayAppendValue(kinds, CFSTR("2"));
    CFArrayAppendValue(kinds, number); /* not a string: 2 again */
    CFArrayAppendValue(kinds, CFSTR("1"));
    CFArrayAppendValue(kinds, CFSTR("1"));
    CFRelease(number);
    Put(entry, "IQ-kind", kinds);
    Put(entry, "IQ-FileName", Strings({"a.icc", "b.icc", "c.icc", "a.icc"}));
    Put(entry, "IQ-ProfileName", Strings({"A", "B", "C", "A"}));
    Put(entry, "OQ-Location", Strings({"Disk", "Disk"}));
    CFMutableDictionaryRef list = Dict();
    Put(list, "IQ-RGBColor", entry);
    CFMutableDictionaryRef incomplete = Dict();
    Put(incomplete, "IQ-kind", Strings({"2"}));
    Put(incomplete, "IQ-FileName", Strings({"lost.icc"}));
    Put(list, "IQ-Destination", incomplete);
    user = Dict();
    Put(user, "IQ-ProfileList", list);
    ASSERT_TRUE(ProfileContextReadDictionary(&context_, user));
    const UserProfileTable *table = &context_.registered[0];
    /* a.icc/A/Disk, b.icc/B/Disk, c.icc/C/"", then a.icc/A/"" (not equal to the first: other
     * location), then an item with empty names (kind 1). */
    ASSERT_GE(table->count, 4);
    EXPECT_EQ("a.icc", Text(table->items[0].fileName));
    EXPECT_EQ(0, table->items[0].kind);
    EXPECT_EQ(2, table->items[1].kind);
    EXPECT_EQ(2, table->items[2].kind);
    EXPECT_EQ("", Text(table->items[2].location));
    EXPECT_EQ("a.icc", Text(table->items[3].fileName));
    EXPECT_EQ(1, table->items[3].kind);
    EXPECT_EQ(4, UserProfileTableGetCount(table));
    EXPECT_EQ(0, UserProfileTableGetCount(&context_.registered[1])); /* no four arrays: nothing */
    CFRelease(user);

    /* Duplicates: the later equal profile overwrites the earlier one. */
    entry = Dict();
    Put(entry, "IQ-kind", Strings({"2", "1"}));
    Put(entry, "IQ-FileName", Strings({"d.icc", "d.icc"}));
    Put(entry, "IQ-ProfileName", Strings({"D", "D"}));
    Put(entry, "OQ-Location", Strings({"ROM", "ROM"}));
    list = Dict();
    Put(list, "IQ-Simulation", entry);
    user = Dict();
    Put(user, "IQ-ProfileList", list);
    ASSERT_TRUE(ProfileContextReadDictionary(&context_, user));
    EXPECT_EQ(0, UserProfileTableGetCount(&context_.registered[0])); /* emptied by the read */
    EXPECT_EQ(1, UserProfileTableGetCount(&context_.registered[2]));
    EXPECT_EQ(1, context_.registered[2].items[0].kind);
    CFRelease(user);

    /* No list: false and empty tables. */
    user = Dict();
    EXPECT_FALSE(ProfileContextReadDictionary(&context_, user));
    EXPECT_EQ(0, UserProfileTableGetCount(&context_.registered[2]));
    CFRelease(user);
}

/* Writing stops at the first item of kind 0; saving marks every item kind 2 first, so that
 * every registered profile is written. */
TEST_F(ProfileModelTest, WritingStopsAtKindZeroUnlessSaved)
{
    Setup(Mib(true, NULL));
    UserProfileTable *rgb = ProfileContextGetDriverProfileTable(&context_, 1);
    UserProfileTableAddItemWithParam(rgb, 1, CFSTR("one.icc"), CFSTR("One"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(rgb, 0, CFSTR("two.icc"), CFSTR("Two"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(rgb, 1, CFSTR("three.icc"), CFSTR("Three"), CFSTR("Disk"));
    CFMutableDictionaryRef user = Dict();
    ASSERT_TRUE(ProfileContextWriteDictionary(&context_, user));
    CFDictionaryRef list = (CFDictionaryRef)CFDictionaryGetValue(user, CFSTR("IQ-ProfileList"));
    CFDictionaryRef entry = (CFDictionaryRef)CFDictionaryGetValue(list, CFSTR("IQ-RGBColor"));
    EXPECT_EQ(1, CFArrayGetCount((CFArrayRef)CFDictionaryGetValue(entry, CFSTR("IQ-FileName"))));

    ImagePluginContext plugin = {};
    plugin.profileContext = &context_;
    ASSERT_TRUE(ImagePluginSaveProfileContext(&plugin, user));
    list = (CFDictionaryRef)CFDictionaryGetValue(user, CFSTR("IQ-ProfileList"));
    entry = (CFDictionaryRef)CFDictionaryGetValue(list, CFSTR("IQ-RGBColor"));
    CFArrayRef kinds = (CFArrayRef)CFDictionaryGetValue(entry, CFSTR("IQ-kind"));
    ASSERT_EQ(3, CFArrayGetCount(kinds));
    EXPECT_EQ("2", Text((CFStringRef)CFArrayGetValueAtIndex(kinds, 2)));
    CFRelease(user);
}

/* Code tables: names ignore case, unknown names and codes give -1 and NULL. */
TEST(ProfileCodeTables, NamesAndCodes)
{
    EXPECT_EQ(2, ProfileKeyTableFindName(kProfileClassKeyTable, CFSTR("MNTR")));
    EXPECT_EQ(25, ProfileKeyTableFindName(kProfileColorSpaceKeyTable, CFSTR("clrf")));
    EXPECT_EQ(5, ProfileKeyTableFindName(kProfileSourceKeyTable, CFSTR("downloadflashrom")));
    EXPECT_EQ(4, ProfileKeyTableFindName(kProfileLocationKeyTable, CFSTR("flash")));
    EXPECT_EQ(-1, ProfileKeyTableFindName(kProfileClassKeyTable, CFSTR("printer")));
    EXPECT_EQ(-1, ProfileKeyTableFindName(kProfileClassKeyTable, NULL));
    EXPECT_STREQ("Cmyk", ProfileKeyTableGetName(kProfileColorSpaceKeyTable, 10));
    EXPECT_EQ(NULL, ProfileKeyTableGetName(kProfileSourceKeyTable, 6));
}

} // namespace
