// Secrets through the print dialog's Sync: a plug-in that stores every encryption target of
// the shipped customisation file and one plain key through the value codec gets them back
// unchanged from a loading Sync, while the ticket and the user file hold only their stored
// forms (enciphered and hex for targets, plain hex otherwise).
#include "LifeCycleFixture.h"

#include <map>

#include "PDECoreValueCodec.h"

namespace {

/* The values the test plug-in saves, and what its loading Sync read back. */
std::map<std::string, std::string> gSaved;
// Filled only by LoadData and kept apart from gSaved, so that a match at the end proves a real
// trip through storage.
std::map<std::string, std::string> gLoaded;
// The save and load callbacks get no session argument, so the test must set this before its first
// Sync.
PMPrintSession gSession = nullptr;

// The caller releases the result.
CFStringRef NewString(const std::string &text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// The callbacks work on the globals above and ignore their data pointer, so no cleanup callback is
// needed. SaveData encodes each entry of gSaved into the dictionary, and LoadData decodes the same
// keys into gLoaded.
struct SecretPlugin {
    static OSStatus CreateContext(void **data, PMPrintSession)
    {
        *data = &gSaved;
        return noErr;
    }
    static OSStatus SaveData(void *, CFMutableDictionaryRef dictionary, SInt32 mode)
    {
        for (const auto &[key, value] : gSaved) {
            CFStringRef k = NewString(key), v = NewString(value);
            // The key goes in along with the value because it decides the stored form: enciphered
            // for a target, plain hex otherwise.
            MyTicketSetKeyValueArgument(dictionary, mode, k, v, true, gSession);
            CFRelease(k);
            CFRelease(v);
        }
        return noErr;
    }
    static OSStatus LoadData(void *, CFDictionaryRef dictionary, SInt32)
    {
        // Walks the saved keys and not the dictionary, which may hold entries of others. A key
        // that is absent or not a string gets no entry in gLoaded, and the final comparison
        // reports it.
        for (const auto &entry : gSaved) {
            CFStringRef key = NewString(entry.first);
            CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
            if (stored != nullptr && CFGetTypeID(stored) == CFStringGetTypeID()) {
                // Decoding needs the same key and session as encoding. The result is a new string
                // and may be null, hence the check before the release.
                CFStringRef clear = MyCFStringCreateCopyWithDecodeArgument(key, (CFStringRef)stored, nullptr, gSession);
                gLoaded[entry.first] = Text(clear);
                if (clear != nullptr)
                    CFRelease(clear);
            }
            CFRelease(key);
        }
        return noErr;
    }
};

// The table is positional: SaveData must be the tenth entry and LoadData the eleventh. A slot
// added or removed before them would attach them to other calls.
const CorePluginVTable kSecretVTable = {
    SecretPlugin::CreateContext, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, SecretPlugin::SaveData, SecretPlugin::LoadData, nullptr, nullptr,
};

// Gives the form a value has when it is only encoded: "abc" becomes "616263". The loop takes
// unsigned char because a negative value from a byte above 127 would index outside the digits.
std::string Hex(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

class EncryptTargetSyncTest : public LifeCycleTest {
protected:
    void SetUp() override
    {
        LifeCycleTest::SetUp();
        // The shipped customisation and cipher settings files, so the shipped targets are used.
        const std::string plist = std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/Plist/";
        const std::string driver = scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/";
        // Written after the base SetUp has prepared the scratch root and before the test starts
        // the dialog, so that the dialog's context gets its targets from these files.
        ScratchRoot::WriteFile(driver + "PDECustomize.plist", ScratchRoot::ReadFile(plist + "PDECustomize.plist"));
        ScratchRoot::WriteFile(driver + "PDECipher.plist", ScratchRoot::ReadFile(plist + "PDECipher.plist"));
        CFUUIDRef type = CFUUIDCreateFromString(nullptr, CFSTR(kPDECorePlugInTypeIDString));
        secretInstance_ = CorePluginFactory(nullptr, type, CFSTR("Output"), CFSTR("Kestrova.print.pde.X7700.Output"),
                                            &kSecretVTable);
        CFRelease(type);
        // The maps are global and outlive a fixture, so entries from an earlier test must go.
        gSaved.clear();
        gLoaded.clear();
    }
    void TearDown() override
    {
        // The dialog's side is taken down while the plug-in instance still exists; only then is
        // the instance released. It is checked for null because SetUp does not assert that it was
        // created.
        LifeCycleTest::TearDown();
        if (secretInstance_ != nullptr)
            MyIUnknownRelease(secretInstance_);
        gSession = nullptr;
    }

    /* The encryption targets of the shipped customisation file. */
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> keys;
        CFArrayRef targets = context_->encryptTargets;
        // Call this only after StartDialog has filled context_. A missing list gives no keys,
        // which the test reports as a failure of its own.
        for (CFIndex i = 0; targets != nullptr && i < CFArrayGetCount(targets); i++)
            keys.push_back(Text((CFStringRef)CFArrayGetValueAtIndex(targets, i)));
        return keys;
    }

    MyIUnknownInstance *secretInstance_ = nullptr;
};

TEST_F(EncryptTargetSyncTest, EveryTargetRoundTripsThroughSavingAndLoadingSync)
{
    ASSERT_EQ(StartDialog(&context_, &session_), noErr);
    // Has to come before the first Sync, since SaveData encodes with this session.
    gSession = session_;
    std::vector<std::string> targets = Targets();
    ASSERT_FALSE(targets.empty()) << "the shipped customisation file names encryption targets";
    int n = 0;
    // Each value gets its own number, "secret <1> & more" and so on, so values swapped between
    // keys are noticed. The characters <, > and & would break an XML file if they were stored
    // unescaped.
    for (const std::string &key : targets)
        gSaved[key] = "secret <" + std::to_string(++n) + "> & more";
    gSaved["PlainName"] = "abc";

    ASSERT_EQ(MyPDEPlugInSync(context_, session_, false), noErr); // saving Sync

    CFDictionaryRef model = PDECoreGetModelDictionary(session_);
    ASSERT_NE(model, nullptr);
    for (const std::string &key : targets) {
        CFStringRef k = NewString(key);
        std::string stored = Text((CFStringRef)CFDictionaryGetValue(model, k));
        CFRelease(k);
        EXPECT_FALSE(stored.empty()) << key;
        // Comparing with the plain hex form matters because hex alone would also hide the word
        // "secret" from the search below.
        EXPECT_NE(stored, Hex(gSaved[key])) << key << " is enciphered, not only hex encoded";
        EXPECT_EQ(stored.find("secret"), std::string::npos) << key;
        CFStringRef second = NewString(key + "_2");
        EXPECT_TRUE(CFDictionaryContainsKey(model, second)) << key << " has its copy for the driver's filter";
        CFRelease(second);
    }
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(model, CFSTR("PlainName"))), "616263")
        << "a key that is not a target is stored as plain hex";
    EXPECT_EQ(ScratchRoot::ReadFile(UserFile()).find("secret"), std::string::npos)
        << "the user file holds no secret in clear";
    // This dictionary is a new one that the test owns; it is released after the loop.
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session_);
    ASSERT_NE(user, nullptr);
    for (const std::string &key : targets) {
        CFStringRef k = NewString(key);
        CFTypeRef stored = CFDictionaryGetValue(user, k);
        // The type is checked before the cast, since treating another type as a string could
        // crash. EXPECT lets the loop go on and report each target.
        bool isString = stored != nullptr && CFGetTypeID(stored) == CFStringGetTypeID();
        EXPECT_TRUE(isString) << key << " is in the user file";
        if (isString) {
            EXPECT_NE(Text((CFStringRef)stored), Hex(gSaved[key]))
                << key << " is enciphered in the user file, not only hex encoded";
            // Decodes straight from the user file without the plug-in's LoadData, so a fault in
            // saving can be told from one in loading.
            CFStringRef clear = MyCFStringCreateCopyWithDecodeArgument(k, (CFStringRef)stored, nullptr, session_);
            EXPECT_EQ(Text(clear), gSaved[key]) << key << " deciphers to its value";
            if (clear != nullptr)
                CFRelease(clear);
        }
        CFRelease(k);
    }
    CFRelease(user);

    // gLoaded is still empty here. Looking up a key that was not loaded adds an empty string,
    // which differs from each saved value and so fails.
    ASSERT_EQ(MyPDEPlugInSync(context_, session_, true), noErr); // loading Sync
    for (const auto &[key, value] : gSaved)
        EXPECT_EQ(gLoaded[key], value) << key;
}

} // namespace
