// The plug-in entry of the core: factory, interface queries, reference counts, the bundle
// reference, and the print-dialog-extension slots, on a fixture plug-in whose information
// dictionary lists two factories for the print-dialog-extension type.
#include <gtest/gtest.h>

#include <string>

#include "PDECore.h"
#include "ScratchRoot.h"

namespace {

const char *const kFixtureBundleID = "Kestrova.print.pde.X7700.EntryTest";
// The order matters: the factory function is expected to register its instance under the first of
// these two and leave the second at zero.
const char *const kFirstFactory = "5A8E3F10-1C2B-4D3E-8F40-000000000001";
const char *const kSecondFactory = "5A8E3F10-1C2B-4D3E-8F40-000000000002";

// CFSTR accepts only literals, so text known at run time goes through a temporary string. The
// caller owns the returned UUID and must release it.
CFUUIDRef CreateUUID(const char *text)
{
    CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    CFUUIDRef uuid = CFUUIDCreateFromString(nullptr, string);
    CFRelease(string);
    return uuid;
}

// Asks the loader how many live instances are registered under this factory, which shows leaks
// that a reference count inside the object would not.
CFIndex InstanceCount(const char *factory)
{
    CFUUIDRef uuid = CreateUUID(factory);
    CFIndex count = PlatformPlugInInstanceCount(uuid);
    CFRelease(uuid);
    return count;
}

// The bytes are returned by value, so they stay valid after the UUID object is released.
CFUUIDBytes UUIDBytes(const char *text)
{
    CFUUIDRef uuid = CreateUUID(text);
    CFUUIDBytes bytes = CFUUIDGetUUIDBytes(uuid);
    CFRelease(uuid);
    return bytes;
}

// Null gives "", so the comparisons below need no null check of their own.
std::string UTF8(CFStringRef string)
{
    char buffer[512] = "";
    if (string != nullptr)
        CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    return buffer;
}

// A plug-in table whose behaviour each test can steer.
struct FakePlugin {
    // The state is static because the table holds plain functions with no object behind them. It
    // therefore outlives a test, and SetUp has to reset it.
    static OSStatus createStatus;
    static OSStatus summaryStatus;
    // Counts the ReleaseContext calls. Its address also serves as the context data, which only has
    // to be a non-null pointer that nobody frees.
    static int released;
    static OSStatus CreateContext(void **data, PMPrintSession)
    {
        // On failure the out value stays untouched, as the core must not depend on it when the
        // status is an error.
        if (createStatus == noErr)
            *data = &released;
        return createStatus;
    }
    static void ReleaseContext(void *) { released++; }
    // Hands out a newly created string. It differs from the title given to the factory, so a test
    // can tell which of the two a context holds.
    static OSStatus GetTitle(void *, CFStringRef *title)
    {
        *title = CFStringCreateWithCString(nullptr, "Fake Title", kCFStringEncodingUTF8);
        return noErr;
    }
    // The label and value are appended before the status is returned, so a failing call leaves
    // partly filled arrays behind. That is the case in which the core must hand out none.
    static OSStatus GetSummary(void *, CFMutableArrayRef titles, CFMutableArrayRef values)
    {
        CFArrayAppendValue(titles, CFSTR("Label"));
        CFArrayAppendValue(values, CFSTR("Value"));
        return summaryStatus;
    }
};
OSStatus FakePlugin::createStatus = noErr;
OSStatus FakePlugin::summaryStatus = noErr;
int FakePlugin::released = 0;

// The initialiser is positional: the nulls hold the places of the entries these tests do not
// supply, so a change in the order of CorePluginVTable has to be followed here.
const CorePluginVTable kFakeVTable = {
    FakePlugin::CreateContext, FakePlugin::ReleaseContext, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, FakePlugin::GetTitle, FakePlugin::GetSummary,
};

class PluginEntryTest : public ::testing::Test {
protected:
    // Runs once for the suite. The core finds the bundle by its identifier, so the fixture has to
    // stay loaded while the tests run; bundle_ holds the reference that ensures this.
    static void SetUpTestSuite()
    {
        std::string path = std::string(PDE_TEST_SOURCE_DIR) + "/core_entry/fixtures/EntryTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        bundle_ = CFPlugInCreate(nullptr, url); // registers its factories with the loader
        CFRelease(url);
    }
    static void TearDownTestSuite()
    {
        if (bundle_ != nullptr)
            CFRelease(bundle_);
        bundle_ = nullptr;
    }

    void SetUp() override
    {
        // A fixture that failed to load stops the test here, with a clear cause, instead of
        // failing later in the factory.
        ASSERT_NE(bundle_, nullptr);
        FakePlugin::createStatus = noErr;
        FakePlugin::summaryStatus = noErr;
        FakePlugin::released = 0;
        typeID_ = CreateUUID(kPDECorePlugInTypeIDString);
    }

    // Undoes what a test left behind, also after a failed assertion, because the context table and
    // the bundle reference are global to the core and would leak into the next test.
    void TearDown() override
    {
        if (instance_ != nullptr) {
            // The count must reach 0 here, so a test that takes extra references to the instance
            // has to give them back itself.
            EXPECT_EQ(MyIUnknownRelease(instance_), 0u);
        }
        // Goes through the whole table rather than a list kept by the test, so contexts left by a
        // test that stopped early are freed too.
        for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
            if (PDECoreGetContextByIndex(i) != nullptr)
                MyPDEPlugInTerminate(PDECoreGetContextByIndex(i), noErr);
        }
        MyPDEPlugInTerminate(nullptr, noErr); // drops the cached bundle reference
        CFRelease(typeID_);
        // The session goes after the contexts, since an initialised context may still refer to it.
        if (session_ != nullptr)
            PlatformPrintSessionRelease(session_);
    }

    // The instance is stored in the fixture so that TearDown can release it. A second call in one
    // test would overwrite the pointer and lose the first instance.
    MyIUnknownInstance *MakeFactoryInstance()
    {
        CFStringRef bundleID = CFStringCreateWithCString(nullptr, kFixtureBundleID, kCFStringEncodingUTF8);
        // The title "Output" differs from the last part of the fixture's bundle identifier, so
        // tests can see which of the two the pane identity follows.
        instance_ = CorePluginFactory(nullptr, typeID_, CFSTR("Output"), bundleID, &kFakeVTable);
        CFRelease(bundleID);
        return instance_;
    }

    /* A print session on a queue of the supported model, in a root whose customisation file
     * enables the Output bundle, as Initialize needs; released in TearDown. */
    PMPrintSession MakeSession()
    {
        ScratchRoot::WriteFile(scratch_.root() + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>Output</key><dict><key>Enable</key><true/></dict></dict></plist>\n");
        ScratchRoot::WriteFile(scratch_.ppdFolder() + "/X7700.ppd",
                               ScratchRoot::ReadFile(std::string(PDE_TEST_SOURCE_DIR) +
                                                     "/core_lifecycle/fixtures/X7700.ppd"));
        // The settings file and the PPD are written first, so both are in place when the session
        // is made. Call this once per test, as a second session would overwrite the one TearDown
        // releases.
        EXPECT_EQ(PlatformPrintSessionCreate("X7700", nullptr, "lpd://127.0.0.1/X7700", &session_), noErr);
        return session_;
    }

    // The caller owns one reference to the returned object and must release it. TearDown does not
    // know about these objects.
    MyPDEPlugInInstance *QueryPDE()
    {
        LPVOID object = nullptr;
        EXPECT_EQ(MyIUnknownQueryInterface(instance_, UUIDBytes(kPDECoreInterfaceIDString), &object), S_OK);
        return (MyPDEPlugInInstance *)object;
    }

    static CFBundleRef bundle_;
    CFUUIDRef typeID_ = nullptr;
    // Null means there is nothing for TearDown to release. A test that releases the instance
    // itself has to set this back to null.
    MyIUnknownInstance *instance_ = nullptr;
    PMPrintSession session_ = nullptr;
    ScratchRoot scratch_;
};
CFBundleRef PluginEntryTest::bundle_ = nullptr;

TEST_F(PluginEntryTest, FactoryTakesTheFirstListedFactoryAndRegistersOneInstance)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    EXPECT_EQ(instance_->vtable, &sMyIUnknownVTable);
    EXPECT_EQ(instance_->refCount, 1u);
    CFUUIDRef first = CreateUUID(kFirstFactory);
    // CFEqual compares the UUID values, so the check does not depend on both being the same
    // object.
    EXPECT_TRUE(CFEqual(instance_->factoryID, first));
    CFRelease(first);
    EXPECT_EQ(InstanceCount(kFirstFactory), 1);
    EXPECT_EQ(InstanceCount(kSecondFactory), 0);

    EXPECT_EQ(MyIUnknownRelease(instance_), 0u);
    // Without this, TearDown would release the freed instance again.
    instance_ = nullptr;
    EXPECT_EQ(InstanceCount(kFirstFactory), 0);
}

// Each row breaks one step on the way from plug-in type to factory. The function must give null
// for it and leave no instance registered with the loader.
TEST_F(PluginEntryTest, FactoryGivesNullWhenAStepIsMissing)
{
    struct Case {
        const char *type;     // plug-in type asked for
        const char *bundleID; // bundle to find
    } cases[] = {
        {"5A8E3F10-1C2B-4D3E-8F40-0000000000AA", kFixtureBundleID},  // factory entry not a UUID
        {"5A8E3F10-1C2B-4D3E-8F40-0000000000BB", kFixtureBundleID},  // empty factory array
        {"5A8E3F10-1C2B-4D3E-8F40-0000000000CC", kFixtureBundleID},  // entry is not an array
        {"5A8E3F10-1C2B-4D3E-8F40-0000000000DD", kFixtureBundleID},  // type not listed
        {kPDECorePlugInTypeIDString, "Kestrova.print.pde.X7700.None"}, // no such bundle
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        CFUUIDRef type = CreateUUID(c.type);
        CFStringRef bundleID = CFStringCreateWithCString(nullptr, c.bundleID, kCFStringEncodingUTF8);
        EXPECT_EQ(CorePluginFactory(nullptr, type, CFSTR("Output"), bundleID, &kFakeVTable), nullptr);
        CFRelease(bundleID);
        CFRelease(type);
        // Drops the bundle reference a failed attempt may have cached. Otherwise the last row,
        // whose bundle does not exist, could be served by the bundle found for an earlier row.
        MyPDEPlugInTerminate(nullptr, noErr);
    }
    EXPECT_EQ(InstanceCount(kFirstFactory), 0);
}

// A query for the extension interface builds a new object with its own count of 1 and does not add
// to the factory instance's count. Releasing one must leave the other and the instance unchanged.
TEST_F(PluginEntryTest, EachInterfaceQueryGivesAnIndependentObject)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    MyPDEPlugInInstance *first = QueryPDE();
    MyPDEPlugInInstance *second = QueryPDE();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->vtable, &sMyPDEVTable);
    EXPECT_EQ(first->refCount, 1u);
    EXPECT_EQ(second->refCount, 1u);
    EXPECT_EQ(instance_->refCount, 1u);

    // Release clears the pointer whose address it gets, so it is given this copy, cast to the
    // interface type it expects.
    PlugInIntf *releasing = (PlugInIntf *)first;
    EXPECT_EQ(first->vtable->plugInHeader.Release(&releasing), noErr);
    EXPECT_EQ(releasing, nullptr);
    EXPECT_EQ(second->refCount, 1u);
    EXPECT_EQ(instance_->refCount, 1u);
    EXPECT_EQ(InstanceCount(kFirstFactory), 1);
    releasing = (PlugInIntf *)second;
    MyPMPluginRelease(&releasing);
}

// Unlike the extension interface, the IUnknown query makes no new object: it returns the same
// address and raises the count from 1 to 2, so the caller owes one more release.
TEST_F(PluginEntryTest, IUnknownQueryGivesTheSameInstanceWithOneMoreReference)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    // These sixteen bytes are the standard IUnknown identifier,
    // 00000000-0000-0000-C000-000000000046.
    CFUUIDRef unknown = CFUUIDCreateWithBytes(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46);
    LPVOID object = nullptr;
    EXPECT_EQ(MyIUnknownQueryInterface(instance_, CFUUIDGetUUIDBytes(unknown), &object), S_OK);
    CFRelease(unknown);
    EXPECT_EQ(object, instance_);
    EXPECT_EQ(instance_->refCount, 2u);
    // One reference remains after this, so the instance stays registered and TearDown can still
    // release it to 0.
    EXPECT_EQ(MyIUnknownRelease(instance_), 1u);
    EXPECT_EQ(InstanceCount(kFirstFactory), 1);
}

TEST_F(PluginEntryTest, OtherInterfaceGivesNoInterfaceAndNull)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    // Starts as a non-null pointer, so the test can tell a cleared out value from one the query
    // never touched.
    LPVOID object = (LPVOID)this;
    // A factory identifier is a valid UUID but names no interface. The cast is needed because the
    // constant exceeds the signed 32-bit range.
    EXPECT_EQ(MyIUnknownQueryInterface(instance_, UUIDBytes(kSecondFactory), &object), (HRESULT)0x80000004);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(instance_->refCount, 1u);
}

// Null is accepted throughout: the instance functions return the counts 1 and 0, the extension
// functions return noErr. Release copes with both a null pointer and a pointer to null.
TEST_F(PluginEntryTest, CountsOfNullObjects)
{
    EXPECT_EQ(MyIUnknownRetain(nullptr), 1u);
    EXPECT_EQ(MyIUnknownRelease(nullptr), 0u);
    EXPECT_EQ(MyPMPluginRetain(nullptr), noErr);
    PlugInIntf *none = nullptr;
    EXPECT_EQ(MyPMPluginRelease(&none), noErr);
    EXPECT_EQ(MyPMPluginRelease(nullptr), noErr);
}

TEST_F(PluginEntryTest, ReleaseClearsTheCallersPointerAlsoWhenReferencesRemain)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    MyPDEPlugInInstance *object = QueryPDE();
    ASSERT_NE(object, nullptr);
    // Keeps the table at hand, because the calls below clear the pointer the caller would
    // otherwise use to reach it.
    const PlugInIntfVTable *vtable = object->vtable;
    EXPECT_EQ(vtable->plugInHeader.Retain((PlugInIntf *)object), noErr);
    EXPECT_EQ(object->refCount, 2u);

    PlugInIntf *callers = (PlugInIntf *)object;
    EXPECT_EQ(vtable->plugInHeader.Release(&callers), noErr);
    EXPECT_EQ(callers, nullptr);
    // Reading through object is still valid, because Retain raised the count to 2 and only one
    // reference has been given back.
    EXPECT_EQ(object->refCount, 1u);
    // The pointer was cleared although the object lives on, so it must be set again before the
    // last reference can be released.
    callers = (PlugInIntf *)object;
    EXPECT_EQ(vtable->plugInHeader.Release(&callers), noErr);
    EXPECT_EQ(callers, nullptr);
}

TEST_F(PluginEntryTest, APIVersionIsOneZero)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    MyPDEPlugInInstance *object = QueryPDE();
    // The nines make a field that GetAPIVersion leaves unset visible, as the expected values are
    // just 1 and 0.
    PMPlugInAPIVersion version = {9, 9, 9, 9};
    EXPECT_EQ(object->vtable->plugInHeader.GetAPIVersion((PlugInIntf *)object, &version), noErr);
    EXPECT_EQ(version.buildVersionMajor, 1u);
    EXPECT_EQ(version.buildVersionMinor, 0u);
    EXPECT_EQ(version.baseVersionMajor, 1u);
    EXPECT_EQ(version.baseVersionMinor, 0u);
    PlugInIntf *callers = (PlugInIntf *)object;
    MyPMPluginRelease(&callers);
}

TEST_F(PluginEntryTest, PrologueHandsOutThePaneIdentity)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    PMPDEContext context = nullptr;
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 maxH = 0, maxV = 0;
    // The table entry can be called without an extension object, since Prologue takes only out
    // values. The factory must have run before it, as that is where the title and the plug-in
    // table come from.
    ASSERT_EQ(sMyPDEVTable.Prologue(&context, &creator, &kind, &title, &maxH, &maxV), noErr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(creator, (OSType)'QVOu');
    // The kind ends in Output while the fixture's own identifier ends in EntryTest, so it is not a
    // copy of the bundle identifier.
    EXPECT_EQ(UTF8(kind), "Kestrova.print.pde.X7700.Output");
    // At this stage the title is the one given to the factory; Initialize later replaces it with
    // the plug-in's own.
    EXPECT_EQ(UTF8(title), "Output");
    EXPECT_EQ(maxH, 486u);
    EXPECT_EQ(maxV, 410u);
    EXPECT_EQ(PDECoreGetContextByIndex(0), context);

    EXPECT_EQ(sMyPDEVTable.Terminate(context, noErr), noErr);
    EXPECT_EQ(PDECoreGetContextByIndex(0), nullptr);
}

TEST_F(PluginEntryTest, EleventhPrologueIsRefusedUntilASlotIsFree)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    PMPDEContext contexts[kPDECoreMaxContexts] = {};
    // The null arguments show that the out values other than the context are optional.
    for (PMPDEContext &context : contexts)
        ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    PMPDEContext extra = nullptr;
    // With the table full, Prologue must fail and leave the context null instead of overwriting a
    // slot in use.
    EXPECT_EQ(MyPDEPlugInPrologue(&extra, nullptr, nullptr, nullptr, nullptr, nullptr), -9530);
    EXPECT_EQ(extra, nullptr);

    // Frees a slot in the middle. It is then the only free one, so the next Prologue must land at
    // index 3 and the other contexts keep their places.
    EXPECT_EQ(MyPDEPlugInTerminate(contexts[3], noErr), noErr);
    EXPECT_EQ(PDECoreGetContextByIndex(3), nullptr);
    EXPECT_EQ(MyPDEPlugInPrologue(&extra, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(PDECoreGetContextByIndex(3), extra);
}

TEST_F(PluginEntryTest, TerminateReleasesTheBundleAndTheNextUseFindsItAgain)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    // This count already includes the reference the core cached while the factory ran, so later
    // counts are compared with it rather than with a fixed number.
    CFIndex cached = CFGetRetainCount(bundle_);
    EXPECT_EQ(PDECoreGetBundle(), bundle_);
    EXPECT_EQ(CFGetRetainCount(bundle_), cached); // a cached reference is not retained again

    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(MyPDEPlugInTerminate(context, noErr), noErr);
    EXPECT_EQ(globalBundleRef, nullptr);
    // One less than before: Terminate gave back exactly the cached reference, and the fixture's
    // own still keeps the bundle loaded.
    EXPECT_EQ(CFGetRetainCount(bundle_), cached - 1);

    // With nothing cached, the bundle is looked up again and retained once, which brings the count
    // back to its earlier value.
    EXPECT_EQ(PDECoreRetainBundle(), bundle_);
    EXPECT_EQ(CFGetRetainCount(bundle_), cached);
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(MyPDEPlugInTerminate(context, noErr), noErr);
}

// The cached bundle reference is also dropped when the last extension object goes, even without a
// Terminate. The factory instance is still alive then, so the next request must find the bundle
// again.
TEST_F(PluginEntryTest, LastPDEObjectReleaseDropsTheBundleReference)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    MyPDEPlugInInstance *object = QueryPDE();
    ASSERT_NE(globalBundleRef, nullptr);
    PlugInIntf *callers = (PlugInIntf *)object;
    MyPMPluginRelease(&callers);
    EXPECT_EQ(globalBundleRef, nullptr);
    EXPECT_EQ(PDECoreGetBundle(), bundle_);
}

TEST_F(PluginEntryTest, InitializeChecksItsArgumentsAndTakesTheSession)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    PMPrintSession session = MakeSession();
    // A non-zero start value shows that a successful Initialize really writes the flags.
    UInt32 flags = 7;

    // The refused calls come first, on purpose: neither a null context nor a null session may
    // leave the context unable to initialise properly afterwards.
    EXPECT_EQ(sMyPDEVTable.Initialize(nullptr, &flags, nullptr, nullptr, session), -9530);
    EXPECT_EQ(sMyPDEVTable.Initialize(context, &flags, nullptr, nullptr, nullptr), -9530);
    EXPECT_EQ(sMyPDEVTable.Initialize(context, &flags, nullptr, nullptr, session), noErr);
    EXPECT_EQ(flags, 0u);
    // From here on the session is the key to the context: the lookups by session find it in slot
    // 0, and Terminate must end that link.
    EXPECT_EQ(PDECoreGetContextArgument(session), context);
    EXPECT_EQ(PDECoreGetContextIndexArgument(session), 0);
    EXPECT_TRUE(PDECoreIsInitializedArgument(session));
    EXPECT_EQ(UTF8(((PDECoreContext *)context)->title), "Fake Title");

    EXPECT_EQ(sMyPDEVTable.Terminate(context, noErr), noErr);
    EXPECT_EQ(PDECoreGetContextArgument(session), nullptr);
    // The plug-in's data must be released exactly once, by Terminate.
    EXPECT_EQ(FakePlugin::released, 1);
}

TEST_F(PluginEntryTest, FailingPluginContextFailsInitializeAndTerminateStillFrees)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    // Any error of the plug-in will do; Initialize does not pass it on but returns its own -9530.
    FakePlugin::createStatus = -108;
    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    // A non-null address stands in for a session. It serves only as a value to compare, since
    // Initialize is expected to fail on the plug-in's status.
    PMPrintSession session = (PMPrintSession)&context;
    EXPECT_EQ(MyPDEPlugInInitialize(context, nullptr, nullptr, nullptr, session), -9530);
    EXPECT_FALSE(PDECoreIsInitializedArgument(session));
    EXPECT_EQ(MyPDEPlugInTerminate(context, noErr), noErr);
    EXPECT_EQ(PDECoreGetContextByIndex(0), nullptr);
    // No plug-in data was created, so ReleaseContext must not be called, although the context
    // itself is freed.
    EXPECT_EQ(FakePlugin::released, 0);
}

TEST_F(PluginEntryTest, SummaryTextHandsOutTheArraysOrNoneOnFailure)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    ASSERT_EQ(MyPDEPlugInInitialize(context, nullptr, nullptr, nullptr, MakeSession()), noErr);

    CFArrayRef titles = nullptr, values = nullptr;
    EXPECT_EQ(sMyPDEVTable.GetSummaryText(context, &titles, &values), noErr);
    ASSERT_NE(titles, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(CFArrayGetCount(titles), 1);
    EXPECT_EQ(UTF8((CFStringRef)CFArrayGetValueAtIndex(values, 0)), "Value");
    // The caller owns both arrays after a successful call and releases them.
    CFRelease(titles);
    CFRelease(values);

    // The two pointers still hold the addresses of the released arrays, so the null checks below
    // prove that a failing call clears them.
    FakePlugin::summaryStatus = -1;
    EXPECT_EQ(sMyPDEVTable.GetSummaryText(context, &titles, &values), -1);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
    MyPDEPlugInTerminate(context, noErr);
}

// The open flag is read through the session, so the context has to be initialised with one before
// Open.
TEST_F(PluginEntryTest, OpenAndCloseSetTheOpenFlag)
{
    ASSERT_NE(MakeFactoryInstance(), nullptr);
    PMPDEContext context = nullptr;
    ASSERT_EQ(MyPDEPlugInPrologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), noErr);
    PMPrintSession session = MakeSession();
    ASSERT_EQ(MyPDEPlugInInitialize(context, nullptr, nullptr, nullptr, session), noErr);
    EXPECT_EQ(sMyPDEVTable.Open(context), noErr);
    EXPECT_TRUE(PDECoreIsOpenPDEArgument(session));
    EXPECT_EQ(sMyPDEVTable.Close(context), noErr);
    EXPECT_FALSE(PDECoreIsOpenPDEArgument(session));
    MyPDEPlugInTerminate(context, noErr);
}

TEST(ContextTable, LookupsOutsideTheTableGiveNothing)
{
    EXPECT_EQ(PDECoreGetContextByIndex(-1), nullptr);
    // The table size is the first index past the end, so this catches a bound that is one too
    // high.
    EXPECT_EQ(PDECoreGetContextByIndex(kPDECoreMaxContexts), nullptr);
    EXPECT_EQ(PDECoreGetContextIndexArgument(nullptr), -1);
    EXPECT_EQ(PDECoreGetContextArgument(nullptr), nullptr);
    PDECoreReleaseContextArgument(nullptr);
    // This context lives on the stack. Releasing it must do nothing, as freeing memory that did
    // not come from the table would corrupt the heap.
    PDECoreContext stranger = {};
    PDECoreReleaseContext(&stranger); // not in the table: left alone
}

// Creates the context directly, without a factory or a session, so these are the values before
// Prologue and Initialize have touched it.
TEST(ContextTable, NewContextHasTheCreationValues)
{
    PDECoreContext *context = PDECoreCreateContext(CFSTR("Tray"), &kFakeVTable);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->vtable, &kFakeVTable);
    EXPECT_EQ(UTF8(context->title), "Tray");
    EXPECT_EQ(context->viewState, kPDECoreViewPaper);
    // Both -1 values differ from the 0 that plain zeroed memory would give, so creation has to set
    // them explicitly.
    EXPECT_EQ(context->connectionType, -1);
    EXPECT_EQ(context->modelCheckState, -1);
    EXPECT_EQ(context->session, nullptr);
    EXPECT_EQ(context->pluginData, nullptr);
    EXPECT_FALSE(context->initialized);
    // There is no fixture to tidy up here. A context left in slot 0 would shift the indexes later
    // tests expect.
    PDECoreReleaseContext(context);
    EXPECT_EQ(PDECoreGetContextByIndex(0), nullptr);
}

} // namespace
