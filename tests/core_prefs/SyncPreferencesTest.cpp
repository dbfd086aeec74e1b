// Sync and the user preference file: a saving Sync writes the plug-in's values with the
// bundle's stamp and cleans stale queues only the first time; a loading Sync hands the file's
// values to the plug-in and takes the file's stamp.
#include "PrefsFixture.h"

namespace {

// The callbacks are plain function pointers and ignore their first argument, so what they record
// has to be static. It outlives a test and must be reset in SetUp.
struct Recorder {
    static std::string loaded;
    static int saves;
    static OSStatus SaveData(void *, CFMutableDictionaryRef dictionary, SInt32 mode)
    {
        // Only calls for the user's file are counted and add a value; other modes succeed without
        // touching the dictionary.
        if (mode == kSaveModeUserPlist) {
            saves++;
            CFDictionarySetValue(dictionary, CFSTR("Dup"), CFSTR("True"));
        }
        return noErr;
    }
    static OSStatus LoadData(void *, CFDictionaryRef dictionary, SInt32 mode)
    {
        // A dictionary without "Dup" leaves the text empty, since UTF8 accepts null.
        if (mode == kSaveModeUserPlist)
            loaded = UTF8((CFStringRef)CFDictionaryGetValue(dictionary, CFSTR("Dup")));
        return noErr;
    }
};
std::string Recorder::loaded;
int Recorder::saves = 0;

class SyncPreferences : public PrefsFixture {
protected:
    void SetUp() override
    {
        // The functions must be in the table before the base SetUp creates the context from it.
        vtable_.SaveData = Recorder::SaveData;
        vtable_.LoadData = Recorder::LoadData;
        Recorder::loaded.clear();
        Recorder::saves = 0;
        PrefsFixture::SetUp();
        ASSERT_EQ(PlatformPrintSessionCreate("X7700", nullptr, nullptr, &session_), noErr);
        context_->session = session_;
        // The queue's PPD file marks it as existing, so cleaning keeps its preferences.
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd", "*PPD-Adobe: \"4.3\"\n");
    }
    void TearDown() override
    {
        // The context goes first because it still refers to the session.
        PrefsFixture::TearDown();
        PlatformPrintSessionRelease(session_);
    }
    PMPrintSession session_ = nullptr;
};

TEST_F(SyncPreferences, SavingSyncWritesTheFileAndCleansOnlyOnce)
{
    // No PPD is written for "Gone", which is what makes this file stale.
    std::string stale = scratch_.userPrefs() + "/Kestrova.printers.X7700.Gone.plist";
    ScratchRoot::WriteFile(stale, "x");
    EXPECT_FALSE(ScratchRoot::Exists(userFile()));

    EXPECT_EQ(PDECoreOnSync(context_, session_, false), noErr);
    EXPECT_EQ(Recorder::saves, 1);
    std::string text = ScratchRoot::ReadFile(userFile());
    EXPECT_NE(text.find("<key>LastUpdated.Output</key>"), std::string::npos);
    EXPECT_NE(text.find("<key>Dup</key>"), std::string::npos);
    // The bundle's own save leaves file and context on the same stamp, so it does not count as
    // another writer's change.
    EXPECT_EQ(GetTimeStampFromUserPList(session_), context_->userStamp);
    EXPECT_FALSE(ScratchRoot::Exists(stale));
    EXPECT_TRUE(context_->cleaned);

    // The same stale file is put back; it now stays because the first Sync set the cleaned flag.
    ScratchRoot::WriteFile(stale, "x");
    EXPECT_EQ(PDECoreOnSync(context_, session_, false), noErr);
    EXPECT_TRUE(ScratchRoot::Exists(stale)); // cleaning runs once per dialog
}

TEST_F(SyncPreferences, LoadingSyncReadsTheFileAndTakesItsStamp)
{
    ScratchRoot::WriteFile(userFile(), ScratchRoot::ReadFile(std::string(PDE_TEST_SOURCE_DIR) +
                                                             "/core_prefs/fixtures/stamp2006.plist"));
    EXPECT_EQ(PDECoreOnSync(context_, session_, true), noErr);
    EXPECT_EQ(Recorder::loaded, "True");
    EXPECT_EQ(context_->userStamp, 3218918400u);
    // Loading neither cleans nor uses up the one cleaning, which is left for the first saving
    // Sync.
    EXPECT_FALSE(context_->cleaned);
}

TEST_F(SyncPreferences, BadArguments)
{
    // The two null arguments give different codes: -9530 for the context and paramErr for the
    // session.
    EXPECT_EQ(PDECoreOnSync(nullptr, session_, true), -9530);
    EXPECT_EQ(PDECoreOnSync(context_, nullptr, true), paramErr);
}

} // namespace
