/*
 * CredentialStateTest.cpp - the pop-up state of the account-track and user-authentication
 * dialogs as a table: while the administrator's switch is on the password is emptied (or kept)
 * on loading, left alone on saving and shown as "NoSetting"; after an accepted Print nothing
 * is saved at all.
 */
#include "OutputDialogPattern.h"
#include "OutputFamilies.h"
#include "PDECore.h"

#include "ScopedEnv.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the same three checks on both login dialogs, with one table row for each. The fixture opens
// a session and creates the dialog's data through its function table; a test then writes text
// straight into the records, sets the switch in the session's model dictionary and calls SaveData
// or LoadData. Results are read back from the model, the records and the summary. The switch and
// the printed flag have to be set before the call they are meant to affect.
struct StateCase {
    const char *name;
    const CoreDialogVTable *(*family)(void);
    CFStringRef popupKey;
    // The IDs find the dialog's records, while nameKey and keyKey are the dictionary entries the
    // same two values are saved under.
    UInt32 nameID, keyID;
    CFStringRef nameKey, keyKey;
    bool loadEmptiesKey; /* Account1M empties the password on loading, UserAuth1M keeps it */
};

class CredentialStateTest : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override
    {
        std::string ppd = std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
        ASSERT_TRUE(fixture_.Open("X7700", ppd.c_str()));
        model_ = PDECoreGetModelDictionary(fixture_.session);
        vtable_ = GetParam().family();
        ASSERT_EQ(noErr, vtable_->CreateData(&data_, fixture_.session));
        // Both pointers name one object: the function table takes data_, the record lookups take
        // dialog_, and TearDown deletes it once, through data_.
        dialog_ = (OutputDialogData *)data_;
    }
    void TearDown() override { vtable_->DeleteData(data_); }
    // Changes the record's own mutable string in place, so no control event runs and the dialog's
    // checks are not involved.
    void SetText(UInt32 id, CFStringRef text) { CFStringReplaceAll(OutputDialogFindRecord(dialog_, id)->text, text); }
    std::string Text(UInt32 id) { return ::Text(OutputDialogFindRecord(dialog_, id)->text); }
    std::vector<std::string> SummaryValues()
    {
        // These arrays retain what GetSummary appends, so the values are copied into std::string
        // before the arrays are released.
        CFMutableArrayRef titles = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef values = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        vtable_->GetSummary(data_, titles, values, kCoreDialogSummaryDetailSet);
        std::vector<std::string> out;
        for (CFIndex i = 0; i < CFArrayGetCount(values); i++)
            out.push_back(::Text((CFStringRef)CFArrayGetValueAtIndex(values, i)));
        CFRelease(titles);
        CFRelease(values);
        return out;
    }
    // Declared ahead of fixture_, so PDE_ROOT is set before the session fixture is constructed and
    // outlives it on destruction.
    ScopedEnv root_{"PDE_ROOT", PDE_STAGE_ROOT};
    SessionFixture fixture_;
    CFMutableDictionaryRef model_ = NULL;
    const CoreDialogVTable *vtable_ = NULL;
    void *data_ = NULL;
    OutputDialogData *dialog_ = NULL;
};

TEST_P(CredentialStateTest, PopupOffStoresBoth)
{
    const StateCase &c = GetParam();
    SetText(c.nameID, CFSTR("123"));
    SetText(c.keyID, CFSTR("pw"));
    CFDictionarySetValue(model_, c.keyKey, CFSTR("OLD"));
    vtable_->SaveData(data_, NULL, model_, kSaveModeTicket);
    // Only the change from "OLD" is checked, which keeps the test independent of how each dialog
    // encodes its password.
    EXPECT_NE("OLD", ::Text((CFStringRef)CFDictionaryGetValue(model_, c.keyKey)));
    EXPECT_EQ("313233", ::Text((CFStringRef)CFDictionaryGetValue(model_, c.nameKey)));
    std::vector<std::string> values = SummaryValues();
    EXPECT_NE(values.end(), std::find(values.begin(), values.end(), "**"));
}

// The name is still saved while the switch is on; only the password entry keeps its earlier value.
// The lower-case "true" counts as on here.
TEST_P(CredentialStateTest, PopupOnLeavesThePasswordToThePrint)
{
    const StateCase &c = GetParam();
    CFDictionarySetValue(model_, c.popupKey, CFSTR("true"));
    SetText(c.nameID, CFSTR("123"));
    SetText(c.keyID, CFSTR("pw"));
    CFDictionarySetValue(model_, c.keyKey, CFSTR("OLD"));
    vtable_->SaveData(data_, NULL, model_, kSaveModeTicket);
    EXPECT_EQ("OLD", ::Text((CFStringRef)CFDictionaryGetValue(model_, c.keyKey)));
    EXPECT_EQ("313233", ::Text((CFStringRef)CFDictionaryGetValue(model_, c.nameKey)));
    std::vector<std::string> values = SummaryValues();
    EXPECT_EQ(values.end(), std::find(values.begin(), values.end(), "**"));
    EXPECT_NE(values.end(), std::find(values.begin(), values.end(), "NoSetting"));

    CFMutableDictionaryRef stored = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
    // The loaded value differs from the typed "pw", so a load that took it over would show "qw",
    // which neither row expects.
    CFDictionarySetValue(stored, c.keyKey, CFSTR("7177")); /* "qw" in hex */
    vtable_->LoadData(data_, NULL, stored, kSaveModeTicket);
    EXPECT_EQ(c.loadEmptiesKey ? "" : "pw", Text(c.keyID));
    CFRelease(stored);
}

TEST_P(CredentialStateTest, NothingIsSavedAfterAnAcceptedPrint)
{
    const StateCase &c = GetParam();
    CFDictionarySetValue(model_, c.popupKey, CFSTR("True"));
    // With this flag set even the name stays as it was, although the switch alone would let it
    // through: "999" would otherwise be saved as 393939.
    fixture_.context->printed = true;
    SetText(c.nameID, CFSTR("999"));
    CFDictionarySetValue(model_, c.nameKey, CFSTR("KEEP"));
    vtable_->SaveData(data_, NULL, model_, kSaveModeTicket);
    EXPECT_EQ("KEEP", ::Text((CFStringRef)CFDictionaryGetValue(model_, c.nameKey)));
}

// The last argument names each instance after its row, so a failure reads as Account1M or
// UserAuth1M instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, CredentialStateTest,
    ::testing::Values(StateCase{"Account1M", Account1MDlgQueryInterface, CFSTR("PopupAccountTrack"), 10002, 10004,
                                CFSTR("SectionName"), CFSTR("SectionKey"), true},
                      StateCase{"UserAuth1M", UserAuth1MDlgQueryInterface, CFSTR("PopupAuthentication"), 9003, 9005,
                                CFSTR("UserName"), CFSTR("UserKey"), false}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return info.param.name; });

} // namespace
