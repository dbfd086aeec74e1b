// Cleaning of the model-dictionary entries of vanished queues in a real print session's
// print-settings ticket.
#include "PDECustomTicket.h"
#include "PrefsFixture.h"

namespace {

// The caller owns the result. The type callbacks make it retain its keys and values, so they can
// be released once added.
CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

// Builds the nesting model key, queue name, settings, with one "Dup" value per queue. An entry
// already under the same model key would be replaced and not merged.
void AddEntries(CFMutableDictionaryRef models, CFStringRef key, std::initializer_list<const char *> queues)
{
    CFMutableDictionaryRef printers = NewDictionary();
    for (const char *queue : queues) {
        CFMutableDictionaryRef settings = NewDictionary();
        CFDictionarySetValue(settings, CFSTR("Dup"), CFSTR("True"));
        CFStringRef name = MakeString(queue);
        CFDictionarySetValue(printers, name, settings);
        CFRelease(name);
        CFRelease(settings);
    }
    CFDictionarySetValue(models, key, printers);
    CFRelease(printers);
}

// Sorted because a CFDictionary returns its keys in no fixed order; capitals come before small
// letters. A null dictionary gives an empty list, so a missing model entry fails the comparison
// instead of crashing.
std::vector<std::string> Keys(CFDictionaryRef dictionary)
{
    std::vector<std::string> keys;
    CFIndex count = dictionary != nullptr ? CFDictionaryGetCount(dictionary) : 0;
    std::vector<const void *> raw((size_t)count);
    if (count > 0)
        CFDictionaryGetKeysAndValues(dictionary, raw.data(), nullptr);
    for (const void *key : raw)
        keys.push_back(UTF8((CFStringRef)key));
    std::sort(keys.begin(), keys.end());
    return keys;
}

class TicketCleaning : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        ASSERT_EQ(PlatformPrintSessionCreate("Office", nullptr, nullptr, &session_), noErr);
        // PDECoreGetModelDictionary is given only a session, so the context must carry this one to
        // be found.
        context_->session = session_;
    }
    void TearDown() override
    {
        PrefsFixture::TearDown();
        PlatformPrintSessionRelease(session_);
    }
    PMPrintSession session_ = nullptr;
};

TEST_F(TicketCleaning, RemovesEntriesOfVanishedQueuesUnderThisModelOnly)
{
    // Only these two queues have a PPD file, so "Gone" counts as vanished, and so does "x7700",
    // which differs from a kept queue by case alone.
    for (const char *ppd : {"X7700.ppd", "My.Queue.ppd"})
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/" + ppd, "*PPD-Adobe: \"4.3\"\n");

    PMTicketRef ticket = 0;
    ASSERT_EQ(GetTicket(session_, kPDECorePrintSettingsTicketName, &ticket), noErr);
    CFMutableDictionaryRef models = NewDictionary();
    AddEntries(models, CFSTR("X7700"), {"X7700", "My.Queue", "Gone", "x7700"});
    // This model's key begins with the cleaned one. Its "Gone" entry must stay, which shows that
    // the key is matched whole and not as a prefix.
    AddEntries(models, CFSTR("X7700S"), {"Gone"});
    ASSERT_EQ(PMTicketSetCFDictionary(ticket, kPDECoreModelTicketCreator, kPDECoreModelTicketKey, models, kPMUnlocked),
              noErr);
    CFRelease(models);
    // Fetched before cleaning, so that the pointer can be compared afterwards.
    CFMutableDictionaryRef current = PDECoreGetModelDictionary(session_); // Qor5 / X7700 / X7700
    ASSERT_NE(current, nullptr);

    // The result is not a count of removals: two entries go here, and the next test gets 1 with
    // nothing to remove.
    EXPECT_EQ(CleanJobticketAndPlistArgument(CFSTR("X7700"), session_), 1);

    CFDictionaryRef stored = nullptr;
    // The dictionary is only borrowed from the ticket, so it is not released.
    ASSERT_EQ(PMTicketGetCFDictionary(ticket, kPMTopLevel, kPMTopLevel, kPDECoreModelTicketKey, &stored), noErr);
    EXPECT_EQ(Keys((CFDictionaryRef)CFDictionaryGetValue(stored, CFSTR("X7700"))),
              (std::vector<std::string>{"My.Queue", "X7700"}));
    EXPECT_EQ(Keys((CFDictionaryRef)CFDictionaryGetValue(stored, CFSTR("X7700S"))), std::vector<std::string>{"Gone"});
    // The model dictionary of a kept queue is the same object, values intact.
    EXPECT_EQ(PDECoreGetModelDictionary(session_), current);
    EXPECT_EQ(UTF8((CFStringRef)CFDictionaryGetValue(current, CFSTR("Dup"))), "True");
}

TEST_F(TicketCleaning, TicketWithoutModelItemIsLeftAlone)
{
    ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd", "*PPD-Adobe: \"4.3\"\n");
    EXPECT_EQ(CleanJobticketAndPlistArgument(CFSTR("X7700"), session_), 1);
    PMTicketRef ticket = 0;
    ASSERT_EQ(GetTicket(session_, kPDECorePrintSettingsTicketName, &ticket), noErr);
    // Starts as true, so the check below passes only if the call really sets it to false.
    Boolean exists = true;
    // Cleaning must not create the model item just by looking for it.
    EXPECT_EQ(PMTicketContainsItem(ticket, kPDECoreModelTicketKey, kPMTopLevel, &exists), noErr);
    EXPECT_FALSE(exists);
}

} // namespace
