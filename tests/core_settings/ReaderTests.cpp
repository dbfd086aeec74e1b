/*
 * ReaderTests.cpp - setting look-ups in the model dictionary and the tickets, the built-in
 * ticket defaults, strings of PPD options, the login name and the nickname.
 */
#include "SettingsFixture.h"
#include "PDECustomReaders.h"

#include <pwd.h>
#include <unistd.h>

namespace {

using Readers = SettingsTest;

/* A model dictionary whose "TrayListSetting" -> "Tray2" -> "MediaType" is "Thick". */
void StoreTrayList(CFMutableDictionaryRef model, CFTypeRef mediaType)
{
    // The CFType callbacks make both dictionaries retain what is put into them, which the releases
    // at the end depend on.
    CFMutableDictionaryRef trays =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFMutableDictionaryRef tray =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(tray, CFSTR("MediaType"), mediaType);
    CFDictionarySetValue(trays, CFSTR("Tray2"), tray);
    CFDictionarySetValue(model, CFSTR("TrayListSetting"), trays);
    // The outer dictionary now holds the tray and the model dictionary holds the list, so giving
    // up the local references leaves the model dictionary as the owner of the whole chain.
    CFRelease(tray);
    CFRelease(trays);
}

// Covers two levels: the plain look-up, which hands out a string that is not released here, and
// the copying one, which can fall back to the PPD and whose result the caller releases.
TEST_F(Readers, ModelDictionaryLookUpTakesStringsOnly)
{
    Store("StapleOption", "1StapleLeft");
    SInt32 n = 7;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &n);
    CFDictionarySetValue(model_, CFSTR("PunchOption"), number);
    CFRelease(number);

    // Starts non-null and is a real string again after the first call, so the NULL seen after the
    // failed look-up must have been written by it.
    CFStringRef value = CFSTR("untouched");
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDict(session_, CFSTR("StapleOption"), &value));
    EXPECT_EQ("1StapleLeft", Text(value));
    EXPECT_EQ(-1, PDECustomGetJobTicketPPDDict(session_, CFSTR("PunchOption"), &value));
    EXPECT_EQ(nullptr, value);
    // The PPD declares a default for "Fold", but this level looks only in the dictionary and
    // reports -1.
    EXPECT_EQ(-1, PDECustomGetJobTicketPPDDict(session_, CFSTR("Fold"), &value));
    // A missing key is an ordinary miss, whereas a missing output pointer is a paramErr.
    EXPECT_EQ(-1, PDECustomGetJobTicketPPDDict(session_, NULL, &value));
    EXPECT_EQ(paramErr, PDECustomGetJobTicketPPDDict(session_, CFSTR("Fold"), NULL));

    /* The number counts as absent, so the PPD's declared default stands in. */
    OSStatus status = noErr;
    // The status describes the dictionary look-up alone. It is -1 although a usable string comes
    // back, so a caller has to test the string to know whether there is a value.
    CFStringRef setting = PDECustomCopySettingValue(session_, CFSTR("PunchOption"), true, &status);
    EXPECT_EQ(-1, status);
    EXPECT_EQ("3holes", Text(setting));
    if (setting)
        CFRelease(setting);
    // With the fallback switched off the same key gives nothing, and the status pointer may be
    // NULL.
    EXPECT_EQ(nullptr, PDECustomCopySettingValue(session_, CFSTR("PunchOption"), false, NULL));
}

// A key such as "MediaType-Tray2" is no entry of its own here. The part after the hyphen names the
// tray in "TrayListSetting", and that tray's "MediaType" is the answer. The part before it matches
// in any letter case but must be complete, as "MediaTyp-Tray2" shows.
TEST_F(Readers, PerTrayMediaTypeComesFromTheTrayList)
{
    StoreTrayList(model_, CFSTR("Thick"));
    const struct {
        const char *key;
        OSStatus status;
        const char *value;
    } cases[] = {
        {"MediaType-Tray2", noErr, "Thick"},
        {"mediatype-Tray2", noErr, "Thick"},
        {"MEDIATYPE-Tray2", noErr, "Thick"},
        {"MediaType-Tray1", -1, "<null>"}, /* no entry for this tray */
        {"MediaType-", -1, "<null>"},
        {"MediaType", -1, "<null>"},
        {"MediaTyp-Tray2", -1, "<null>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        CFStringRef key = MakeString(c.key);
        CFStringRef value = NULL;
        EXPECT_EQ(c.status, PDECustomGetJobTicketPPDDict(session_, key, &value));
        EXPECT_EQ(c.value, Text(value));
        // Only the key is owned here; the value belongs to the dictionary and is not released.
        CFRelease(key);
    }

    /* The model dictionary's own entry wins over the tray list. */
    Store("MediaType-Tray2", "Plain");
    CFStringRef value = NULL;
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDict(session_, CFSTR("MediaType-Tray2"), &value));
    // The tray list still holds "Thick" for this tray, so "Plain" shows which source is asked
    // first.
    EXPECT_EQ("Plain", Text(value));
}

TEST_F(Readers, TrayListMediaTypeThatIsNoStringIsAbsent)
{
    SInt32 n = 3;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &n);
    // The strings-only rule has to hold for the nested value too, not just for direct entries of
    // the model dictionary.
    StoreTrayList(model_, number);
    CFRelease(number);
    CFStringRef value = NULL;
    EXPECT_EQ(-1, PDECustomGetJobTicketPPDDict(session_, CFSTR("MediaType-Tray2"), &value));
    EXPECT_EQ(nullptr, value);
}

TEST_F(Readers, WithoutModelDictionaryNothingIsFound)
{
    // Without the printer ID the look-up no longer reaches a model dictionary, while session and
    // PPD stay usable. The field is cleared along with the release so that nobody finds the
    // released string there.
    CFRelease(context_->printerID);
    context_->printerID = NULL;
    CFStringRef value = NULL;
    EXPECT_EQ(-1, PDECustomGetJobTicketPPDDict(session_, CFSTR("StapleOption"), &value));
    CFStringRef setting = PDECustomCopySettingValue(session_, CFSTR("StapleOption"), true, NULL);
    EXPECT_EQ("2Staples", Text(setting)); /* the PPD default still answers */
    if (setting)
        CFRelease(setting);
}

TEST_F(Readers, TicketPPDDictionaryRootMakesTheModelDictionary)
{
    CFMutableDictionaryRef ppdDict = NULL;
    ASSERT_EQ(noErr, PMTicketGetPPDDict(PrintSettings(), kPMTopLevel, kPMTopLevel, &ppdDict));
    CFDictionarySetValue(ppdDict, CFSTR("WaterMarkEnable"), CFSTR("True"));
    CFTypeRef value = NULL;
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDictRoot(session_, CFSTR("WaterMarkEnable"), &value));
    EXPECT_EQ("True", Text((CFStringRef)value));
    // An absent key is no error here: the status is noErr and the value NULL, where
    // PDECustomGetJobTicketPPDDict would return -1. Callers must test the value. It still held
    // "True" before this call, so the NULL was written by it.
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDictRoot(session_, CFSTR("FormEnable"), &value));
    EXPECT_EQ(nullptr, value);
    EXPECT_EQ(paramErr, PDECustomGetJobTicketPPDDictRoot(session_, CFSTR("FormEnable"), NULL));
    // The failure code for a missing session is left open; the test asks only that it is not
    // noErr.
    EXPECT_NE(noErr, PDECustomGetJobTicketPPDDictRoot(NULL, CFSTR("FormEnable"), &value));
}

// The readers accept a number or a Boolean under the key, so a Boolean comes back as 1 or 0 and
// both count as success.
TEST_F(Readers, TicketNumbersReadAsNumberThenBoolean)
{
    PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMCopies"), 3, kPMUnlocked);
    PMTicketSetBoolean(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutNUp"), true, kPMUnlocked);
    PMTicketSetBoolean(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMBorder"), false, kPMUnlocked);
    PMTicketSetCFString(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMJobName"), CFSTR("job"),
                        kPMUnlocked);
    PMTicketSetSInt32(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), 2, kPMUnlocked);

    const struct {
        // Picks the ticket. The same key is tried on both, since an entry in one ticket must not
        // be found through the other.
        bool pageFormat;
        const char *key;
        bool ok;
        SInt32 value;
    } cases[] = {
        {false, "com.apple.print.PrintSettings.PMCopies", true, 3},
        {false, "com.apple.print.PrintSettings.PMLayoutNUp", true, 1},
        {false, "com.apple.print.PrintSettings.PMBorder", true, 0},
        {false, "com.apple.print.PrintSettings.PMJobName", false, -1}, /* a string is neither */
        {false, "com.apple.print.PrintSettings.PMLayoutRows", false, -1},
        {false, "com.apple.print.PageFormat.PMOrientation", false, -1}, /* in the other ticket */
        {true, "com.apple.print.PageFormat.PMOrientation", true, 2},
        {true, "com.apple.print.PrintSettings.PMCopies", false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Neither a stored value nor the failure value, so the -1 expected on a miss has to be
        // written by the reader.
        SInt32 value = 99;
        OSStatus err = c.pageFormat ? PDECustomGetJobTicketSInt32DictPMPageFormatRef(session_, c.key, &value)
                                    : PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(session_, c.key, &value);
        // Compares success only, because the exact error may differ between a wrong type and an
        // absent entry.
        EXPECT_EQ(c.ok, err == noErr);
        EXPECT_EQ(c.value, value);
    }
    SInt32 value = 99;
    EXPECT_NE(noErr, PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(NULL, "x", &value));
    EXPECT_EQ(-1, value);
}

// Uses no fixture: the table is built in and needs neither a session nor a ticket.
TEST(TicketDefaults, BuiltInTableHitAndMiss)
{
    const struct {
        const char *key;
        bool found;
        SInt32 value;
    } cases[] = {
        {"com.apple.print.PrintSettings.PMLayoutRows", true, 1},
        {"com.apple.print.PrintSettings.PMLayoutColumns", true, 1},
        {"com.apple.print.PrintSettings.PMLayoutNUp", false, -1},
        {"com.apple.print.PrintSettings.PMLayoutRow", false, -1},   /* a prefix is not the name */
        {"com.apple.print.printsettings.pmlayoutrows", false, -1},  /* exact letter case */
        {"", false, -1},                                            /* the end row is no entry */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        SInt32 value = 42;
        EXPECT_EQ(c.found, bGetPMTicketDefault(c.key, &value));
        EXPECT_EQ(c.value, value);
    }
    SInt32 value = 42;
    EXPECT_FALSE(bGetPMTicketDefault(NULL, &value));
    EXPECT_EQ(-1, value);
    // With no output pointer the call still answers whether the name is in the table.
    EXPECT_TRUE(bGetPMTicketDefault("com.apple.print.PrintSettings.PMLayoutRows", NULL));
    // Two entries plus the end row. A new default has to go before the end row, and this count has
    // to grow with it.
    EXPECT_EQ(3, iNumOfPmDefault);
    // The end row carries -1, the same value a miss reports.
    EXPECT_EQ(-1, stPmDefault[iNumOfPmDefault - 1].value);
}

/* Owned string to text, released. */
std::string Take(CFStringRef s)
{
    // The text is copied out before the release, because the string may be gone afterwards. NULL
    // becomes "<null>", which lets the tests below compare hits and misses alike.
    std::string text = Text(s);
    if (s)
        CFRelease(s);
    return text;
}

TEST_F(Readers, PPDStringLookUps)
{
    EXPECT_EQ("3holes", Take(PDECustomGetPPDDefaultItem(CFSTR("PunchOption"), ppd_)));
    // Indexes count from 0 in the order None, 2holes, 3holes, 4holes, so 3 is the last valid one
    // and both 4 and -1 give nothing.
    EXPECT_EQ("None", Take(PDECustomGetPPDKeyItemByIndex(CFSTR("PunchOption"), 0, ppd_)));
    EXPECT_EQ("4holes", Take(PDECustomGetPPDKeyItemByIndex(CFSTR("PunchOption"), 3, ppd_)));
    EXPECT_EQ("<null>", Take(PDECustomGetPPDKeyItemByIndex(CFSTR("PunchOption"), 4, ppd_)));
    EXPECT_EQ("<null>", Take(PDECustomGetPPDKeyItemByIndex(CFSTR("PunchOption"), -1, ppd_)));
    EXPECT_EQ("2holes", Take(PDECustomGetJobTicketPPDDictByValue(CFSTR("PunchOption"), ppd_, 1)));
    // The choice is matched without regard to letter case: "3HOLES" finds 3holes and returns its
    // display text.
    EXPECT_EQ("3 Holes", Take(PDECustomGetPPDAliasItem(CFSTR("PunchOption"), CFSTR("3HOLES"), ppd_)));
    EXPECT_EQ("<null>", Take(PDECustomGetPPDAliasItem(CFSTR("PunchOption"), CFSTR("5holes"), ppd_)));
    EXPECT_EQ("<null>", Take(PDECustomGetPPDAliasItem(CFSTR("PunchOption"), NULL, ppd_)));
    EXPECT_EQ("Punch Holes", Take(PDECustomGetPPDAliasKey(CFSTR("PunchOption"), ppd_)));

    /* Missing option, NULL or over-long keyword, no PPD: nothing. */
    CFStringRef tooLong = CFSTR("PunchOptionPunchOptionPunchOptionPunchOpt"); /* 41 bytes */
    // The cast gives the list one element type, without which the loop would not compile. The long
    // keyword is one character over what CUPS can hold, as its keyword array has 41 bytes
    // including the terminator.
    for (CFStringRef keyword : {CFSTR("NoSuchOption"), (CFStringRef)NULL, tooLong}) {
        EXPECT_EQ("<null>", Take(PDECustomGetPPDDefaultItem(keyword, ppd_)));
        EXPECT_EQ("<null>", Take(PDECustomGetPPDAliasKey(keyword, ppd_)));
    }
    EXPECT_EQ("<null>", Take(PDECustomGetPPDDefaultItem(CFSTR("PunchOption"), NULL)));
}

TEST_F(Readers, LoginNameIsTheRealUsersAccount)
{
    // getuid gives the real user, not the effective one. The record lives in storage of the C
    // library and is not freed.
    struct passwd *pw = getpwuid(getuid());
    // An account without a password entry stops the test here, before the name is read through a
    // null pointer.
    ASSERT_NE(nullptr, pw);
    EXPECT_EQ(pw->pw_name, Take(CreateLoginName()));
}

TEST_F(Readers, NickNameOfThePPD)
{
    EXPECT_EQ("Orvane Veltra X7700 Settings", Take(CreateNickNameCFStringFromPPDArgument(session_)));
    // Without a session there is no PPD to take a name from, and the result is NULL rather than an
    // empty string.
    EXPECT_EQ("<null>", Take(CreateNickNameCFStringFromPPDArgument(NULL)));
}

} // namespace
