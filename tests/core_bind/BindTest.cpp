/*
 * BindTest.cpp - controls bound to settings: defaults from the PPD and the customisation
 * item, value strings, save and load of a table, hide lists, the text check with its alerts,
 * and changes of real controls reaching the owner's change function.
 */
#include <Carbon/Carbon.h>
#include <HIToolbox/Nib.h>
#include <HIToolbox/PlatformUI.h>
#include <gtest/gtest.h>

#include "PDEControlData.h"
#include "PDECoreContext.h"
#include "PDECorePageNum.h"
#include "PDECorePlugin.h"
#include "PDECustomTicket.h"
#include "ScratchRoot.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

const std::string kDir = std::string(PDE_TEST_SOURCE_DIR) + "/core_bind";
// The control IDs in the nib and the action strings such as "click BIND 5" use this same
// signature, so all three must change together.
const OSType kSig = 'BIND';

// Gives marker text for a missing or unconvertible string, so that a comparison fails with a
// readable value. The case tables use "<null>" to expect that no string is returned.
std::string Text(CFStringRef s)
{
    if (s == NULL)
        return "<null>";
    char buffer[1024];
    return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

// The caller owns the result and must release it.
CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

/* A session on the test PPD with its context, the customisation section of the fixture, and
 * the core's bundle pointed at the fixture bundle (its "Core" strings). */
class Bind : public ::testing::Test {
protected:
    // The session comes first because the context, the PPD and the model dictionary are all
    // reached through it. A failed ASSERT ends SetUp early, but TearDown still runs, which is why
    // the members start as NULL and are tested there.
    void SetUp() override
    {
        ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", (kDir + "/bind.ppd").c_str(), NULL, &session_));
        context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
        ASSERT_NE(nullptr, context_);
        // The context is tied to the session here. TearDown later passes only the session to
        // PDECoreReleaseContextArgument.
        context_->session = session_;
        context_->jobTicketKey = CFSTR("X7700");
        // This string is created, not a constant, and the test code never releases it: the
        // reference stays with the context.
        context_->printerID = MakeString("X7700");
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        model_ = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model_);

        std::string data = ScratchRoot::ReadFile(kDir + "/section.plist");
        CFDataRef bytes = CFDataCreate(NULL, (const UInt8 *)data.data(), (CFIndex)data.size());
        section_ = (CFDictionaryRef)CFPropertyListCreateWithData(NULL, bytes, kCFPropertyListImmutable, NULL, NULL);
        CFRelease(bytes);
        ASSERT_NE(nullptr, section_);

        std::string path = kDir + "/BindTest.plugin";
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(NULL, (const UInt8 *)path.c_str(),
                                                               (CFIndex)path.size(), true);
        // Creating the bundle makes it known to CoreFoundation under its identifier. It has to
        // exist, and globalBundleID has to be set, before PDECoreGetBundle is asked for it.
        bundle_ = CFBundleCreate(NULL, url);
        CFRelease(url);
        globalBundleID = CFSTR("org.x7700.tests.bind");
        ASSERT_NE(nullptr, PDECoreGetBundle());
    }

    void TearDown() override
    {
        // This reference is separate from bundle_ and is released on its own. Both globals are
        // cleared so that the next test starts its own lookup. TextCheckFallbacks has already set
        // them to NULL when it gets here.
        if (globalBundleRef != NULL)
            CFRelease(globalBundleRef);
        globalBundleRef = NULL;
        globalBundleID = NULL;
        if (bundle_ != NULL)
            CFRelease(bundle_);
        if (section_ != NULL)
            CFRelease(section_);
        // The tests do not dispose of the windows they open, so the platform UI is reset here,
        // while the session still exists.
        PlatformUIReset();
        // The context is found through the session and therefore has to go before it.
        if (session_ != NULL)
            PDECoreReleaseContextArgument(session_);
        PlatformPrintSessionRelease(session_);
    }

    /* The section's item of that name (borrowed), NULL for an empty name. */
    CFDictionaryRef Item(const char *name)
    {
        if (name == NULL || name[0] == '\0')
            return NULL;
        CFStringRef key = MakeString(name);
        CFDictionaryRef item = (CFDictionaryRef)CFDictionaryGetValue(section_, key);
        // Releasing the key does not touch the item, which section_ owns. A name that the section
        // lacks also gives NULL, so a misspelt name behaves like a record without an item.
        CFRelease(key);
        return item;
    }

    /* A record of kind for the PPD keyword (NULL: none) with the named item. */
    void Init(PDEControlData *record, PDEControlKind kind, const char *keyword, const char *item)
    {
        CFStringRef key = keyword != NULL ? MakeString(keyword) : NULL;
        // ASSERT needs a function without a result and leaves only Init when it fails; the calling
        // test goes on.
        ASSERT_EQ(noErr, PDEControlDataInitialize(record, kind, key, ppd_, Item(item)));
        if (key != NULL)
            CFRelease(key);
    }

    /* The Bind window of the fixture nib. */
    WindowRef OpenWindow()
    {
        IBNibRef nib = NULL;
        // EXPECT is used because a function that returns a value cannot use ASSERT. If a step
        // fails, the window stays NULL and is returned as such.
        EXPECT_EQ(noErr, PlatformCreateNibReferenceWithPath(
                             (kDir + "/BindTest.plugin/Contents/Resources/Bind.nib").c_str(), &nib));
        WindowRef window = NULL;
        EXPECT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Bind"), &window));
        // The window does not depend on the nib reference once it has been created.
        DisposeNibReference(nib);
        if (window != NULL)
            ShowWindow(window);
        return window;
    }

    // The result is borrowed from the window. It starts as NULL, so a failed lookup does not
    // return an uninitialised reference.
    ControlRef Control(WindowRef window, SInt32 id)
    {
        ControlID cid = {kSig, id};
        ControlRef control = NULL;
        GetControlByID(window, &cid, &control);
        return control;
    }

    // Reads the session's model dictionary, which is where the table functions put the ticket
    // values. A missing value and one that is not a string both give "<null>".
    std::string Stored(const char *key)
    {
        CFStringRef k = MakeString(key);
        CFTypeRef v = CFDictionaryGetValue(model_, k);
        CFRelease(k);
        return v != NULL && CFGetTypeID(v) == CFStringGetTypeID() ? Text((CFStringRef)v) : "<null>";
    }

    // As a member it exists before SetUp opens the session and lasts until TearDown has released
    // it.
    ScratchRoot root_;
    PMPrintSession session_ = NULL;
    PDECoreContext *context_ = NULL;
    // Borrowed, like model_ below: TearDown releases neither of them.
    ppd_file_t *ppd_ = NULL;
    CFMutableDictionaryRef model_ = NULL;
    CFDictionaryRef section_ = NULL;
    CFBundleRef bundle_ = NULL;
};

/* ---- defaults ------------------------------------------------------------------------- */

/* The initial value comes from the item's "Default" (choice key in any case, index, number,
 * Boolean), else the PPD's default choice, else 0; SetDefaultSetting restores it. */
TEST_F(Bind, InitialValueFromDefaultThenPPDThenZero)
{
    const struct {
        const char *name;
        PDEControlKind kind;
        const char *keyword;
        const char *item;
        // Popups and radio groups count their choices from 1, so Plain, Thick and Film are 1, 2
        // and 3. A check box holds 0 or 1, where 1 is the PPD's second choice. A popup with
        // neither option nor item gives 1.
        SInt32 value;
        // "<null>" is expected for a keyword without a PPD option: the record still has a value,
        // but there is no choice that could name it.
        const char *valueString;
    } cases[] = {
        {"key in other case", kPDEControlKindPopupButton, "MediaType", "MediaTypeByKey", 2, "Thick"},
        {"digit naming no choice", kPDEControlKindPopupButton, "MediaType", "MediaTypeByDigit", 3, "Film"},
        {"number is an index", kPDEControlKindPopupButton, "MediaType", "MediaTypeByIndex", 3, "Film"},
        {"PPD default", kPDEControlKindRadioGroup, "Punch", NULL, 1, "None"},
        {"box from PPD's second choice", kPDEControlKindCheckBox, "Collate", NULL, 1, "True"},
        {"box from Boolean", kPDEControlKindCheckBox, "NoSuchOption", "BoxByBoolean", 1, "<null>"},
        {"no option, no item", kPDEControlKindPopupButton, "NoSuchOption", NULL, 1, "<null>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PDEControlData record;
        Init(&record, c.kind, c.keyword, c.item);
        EXPECT_EQ(c.value, record.value);
        EXPECT_EQ(c.valueString, Text(PDEControlDataGetPPDValueString(&record)));
        // Zero differs from the expected value of each case, so the next check fails if the
        // default is not put back.
        record.value = 0;
        PDEControlDataSetDefaultSetting(&record);
        EXPECT_EQ(c.value, record.value) << "the default is the initial value";
        PDEControlDataFinalize(&record);
    }
}

TEST_F(Bind, EditTextDefaultsAndLimits)
{
    PDEControlData none, named, number, limits;
    Init(&none, kPDEControlKindEditText, NULL, NULL);
    Init(&named, kPDEControlKindEditText, NULL, "NameDefault");
    Init(&number, kPDEControlKindEditText, NULL, "NameNumber");
    Init(&limits, kPDEControlKindEditText, NULL, "Limits");
    EXPECT_EQ("", Text(none.text));
    EXPECT_EQ("", Text(none.defaultString)) << "without Default the default string is empty";
    EXPECT_EQ("Guest", Text(named.text));
    EXPECT_EQ("", Text(number.text)) << "a Default that is not a string starts empty";
    // The numeric default is kept even though the field's text starts empty.
    EXPECT_EQ(5, number.defaultValue);
    EXPECT_EQ(7, limits.minValue) << "a string limit is its leading integer";
    EXPECT_EQ(42, limits.maxValue);
    // The text is a mutable string that is changed in place. The default must be a separate
    // string, or this call would overwrite "Guest" in both.
    CFStringReplaceAll(named.text, CFSTR("Other"));
    PDEControlDataSetDefaultSetting(&named);
    EXPECT_EQ("Guest", Text(named.text));
    for (PDEControlData *r : {&none, &named, &number, &limits})
        PDEControlDataFinalize(r);
}

/* ---- value strings -------------------------------------------------------------------- */

TEST_F(Bind, ValueStringsBothWays)
{
    PDEControlData popup, box;
    Init(&popup, kPDEControlKindPopupButton, "MediaType", NULL);
    Init(&box, kPDEControlKindCheckBox, "Collate", NULL);
    // The cases share two records and depend on their order. FILM sets the popup to 3, so the
    // unknown key visibly moves it to the default 1; "false" sets the box to 0, so "Maybe" visibly
    // moves it back to 1.
    const struct {
        const char *name;
        PDEControlData *record;
        const char *set;
        SInt32 value;
        const char *key;
        // The alias is the choice's display text and the key is its PPD name. The box shows the
        // difference: False against Off, True against On.
        const char *alias;
    } cases[] = {
        {"choice in other case", &popup, "FILM", 3, "Film", "Film"},
        {"unknown key selects the PPD default", &popup, "Glossy", 1, "Plain", "Plain"},
        {"box off", &box, "false", 0, "False", "Off"},
        {"box unknown key: PPD default", &box, "Maybe", 1, "True", "On"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CFStringRef s = MakeString(c.set);
        PDEControlDataSetPPDValueString(c.record, s);
        CFRelease(s);
        EXPECT_EQ(c.value, c.record->value);
        EXPECT_EQ(c.key, Text(PDEControlDataGetPPDValueString(c.record)));
        EXPECT_EQ(c.alias, Text(PDEControlDataGetPPDAliasString(c.record)));
    }
    popup.value = 9;
    EXPECT_EQ(nullptr, PDEControlDataGetPPDValueString(&popup)) << "outside the choices";
    // NULL leaves the value alone, even one outside the choices, whereas an unknown key selects
    // the default.
    PDEControlDataSetPPDValueString(&popup, NULL);
    EXPECT_EQ(9, popup.value);
    // The key names the option and not the choice, so it is available although the value is out of
    // range.
    EXPECT_EQ("MediaType", Text(PDEControlDataGetPPDKeyString(&popup)));
    PDEControlDataFinalize(&popup);
    PDEControlDataFinalize(&box);
}

/* ---- tables --------------------------------------------------------------------------- */

struct Owner {
    // kTable reaches the records by offsetof, so the fields may change places, but each one named
    // there must stay a PDEControlData.
    PDEControlData media;
    PDEControlData collate;
    PDEControlData name;
    PDEControlData punch;
    std::vector<SInt32> changed; /* ids of the controls reported */
};

// Each row ties a control ID to a record inside Owner and to the keyword under which its value is
// stored. The label has kPDEControlNoRecord because it has no value. The IDs must match the nib
// and the action strings.
const PDEControlTableItem kTable[] = {
    {1, offsetof(Owner, media), kPDEControlKindPopupButton, "MediaType", -1, NULL},
    {2, offsetof(Owner, collate), kPDEControlKindCheckBox, "Collate", -1, NULL},
    {3, offsetof(Owner, name), kPDEControlKindEditText, "UserName", -1, NULL},
    {4, kPDEControlNoRecord, kPDEControlKindStaticText, NULL, -1, NULL},
    {8, offsetof(Owner, punch), kPDEControlKindPopupButton, "Punch", -1, NULL},
};
// A constant expression, so it can also give the size of the array for the context copy.
const SInt32 kRows = sizeof kTable / sizeof kTable[0];

/* Label 4 belongs to both MediaType and Collate, label 7 to Punch only. */
const UInt32 kMediaRelated[] = {4, 0, 99};
const UInt32 kCollateRelated[] = {4};
const UInt32 kPunchRelated[] = {7};
// The count must match the length of the array. Besides label 4 the list holds 0 and 99, which no
// row of kTable uses, so the hiding has to cope with such IDs.
const RelatedControlList kMediaList = {3, kMediaRelated};
const RelatedControlList kCollateList = {1, kCollateRelated};
const RelatedControlList kPunchList = {1, kPunchRelated};
// The list ends with an entry whose keyword is empty. The count of 3 passed with it does not
// include that entry.
const SetupPPDKeyItem kKeys[] = {
    {"MediaType", 1, &kMediaList}, {"Collate", 2, &kCollateList}, {"Punch", 8, &kPunchList}, {"", 0, NULL}};

// The refcon must be the Owner. A call without window, record or control is stored as ID 0, so
// that it shows up as a mismatch in the step checks.
OSStatus Changed(void *refcon, WindowRef window, PDEControlData *record, EventRef, UInt32)
{
    ControlID id = {0, 0};
    if (window != NULL && record != NULL && record->control != NULL)
        GetControlID(record->control, &id);
    ((Owner *)refcon)->changed.push_back(id.id);
    return noErr;
}

/* Save skips a value without choice (nothing stored as NULL) and disabled rows; load takes
 * the non-empty stored strings. */
TEST_F(Bind, TableSaveAndLoad)
{
    Owner owner;
    ASSERT_EQ(noErr, PDEControlTableInitialize(kTable, kRows, &owner, ppd_, NULL));
    owner.media.value = 7; /* no such choice */
    owner.punch.enabled = false;
    CFStringReplaceAll(owner.name.text, CFSTR("Ann"));
    CFMutableDictionaryRef saved = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
    // Old values are put in first, so that a missing key afterwards proves that the save removed
    // it and did not just write nothing.
    CFDictionarySetValue(saved, CFSTR("MediaType"), CFSTR("Old"));
    CFDictionarySetValue(saved, CFSTR("Punch"), CFSTR("Old"));
    ASSERT_EQ(noErr, PDEControlTableSave(kTable, kRows, &owner, saved, false, session_));
    EXPECT_FALSE(CFDictionaryContainsKey(saved, CFSTR("MediaType"))) << "old value removed, none stored";
    EXPECT_FALSE(CFDictionaryContainsKey(saved, CFSTR("Punch"))) << "a disabled row is not saved";
    EXPECT_EQ("True", Text((CFStringRef)CFDictionaryGetValue(saved, CFSTR("Collate"))));
    EXPECT_EQ("Ann", Text((CFStringRef)CFDictionaryGetValue(saved, CFSTR("UserName"))));

    // The fifth argument selects the stored form, in which edit text is written as hex bytes: A,
    // n, n are 41, 6E, 6E.
    ASSERT_EQ(noErr, PDEControlTableSave(kTable, kRows, &owner, saved, true, session_));
    EXPECT_EQ("416E6E", Text((CFStringRef)CFDictionaryGetValue(saved, CFSTR("UserName")))) << "hex stored form";

    // The case differs from the PPD's Thick on purpose. The load still has to find choice 2.
    CFDictionarySetValue(saved, CFSTR("MediaType"), CFSTR("thick"));
    CFDictionarySetValue(saved, CFSTR("Collate"), CFSTR(""));
    // If the empty string were treated as an unknown key, the box would go to its PPD default 1.
    // Starting from 0 shows that it is skipped.
    owner.collate.value = 0;
    // The text is cleared so that "Ann" can only come from decoding the stored "416E6E".
    CFStringReplaceAll(owner.name.text, CFSTR(""));
    ASSERT_EQ(noErr, PDEControlTableLoad(kTable, kRows, &owner, saved, true, session_));
    EXPECT_EQ(2, owner.media.value);
    EXPECT_EQ(0, owner.collate.value) << "an empty stored string is not loaded";
    EXPECT_EQ("Ann", Text(owner.name.text));
    CFRelease(saved);
    PDEControlTableFinalize(kTable, kRows, &owner);
}

/* A record switched off hides its control and the related controls that no enabled record
 * also lists; it is disabled and the context copy carries each record's option. */
TEST_F(Bind, HideListsAndContextCopy)
{
    Owner owner;
    ASSERT_EQ(noErr, PDEControlTableInitialize(kTable, kRows, &owner, ppd_, NULL));
    // Both records are switched off before the table is opened, because opening it works out which
    // controls to hide.
    owner.media.enabled = false;
    owner.punch.enabled = false;
    WindowRef window = OpenWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(noErr, PDEControlTableOpen(kTable, kRows, &owner, window, kSig, Changed, kKeys, 3));
    EXPECT_FALSE(IsControlVisible(Control(window, 1)));
    EXPECT_TRUE(IsControlVisible(Control(window, 2)));
    EXPECT_TRUE(IsControlVisible(Control(window, 4))) << "Collate, enabled, also lists the label";
    EXPECT_FALSE(IsControlVisible(Control(window, 7))) << "only the disabled Punch lists it";
    EXPECT_FALSE(IsControlVisible(Control(window, 8)));

    PDEControlTableItem copy[kRows];
    // The copy takes the rows of kTable and fills the option column from the records. The label's
    // row has no record, so its option stays NULL.
    ASSERT_EQ(noErr, PDEControlTableMakeContextCopy(kTable, kRows, &owner, copy));
    EXPECT_EQ(owner.media.option, copy[0].option);
    EXPECT_NE(nullptr, copy[0].option);
    EXPECT_EQ(nullptr, copy[3].option);
    EXPECT_EQ(nullptr, kTable[0].option) << "the static table is untouched";

    // Closing detaches the controls from the records and comes before the records are finalised.
    PDEControlTableClose(kTable, kRows, &owner);
    EXPECT_EQ(nullptr, owner.media.control);
    PDEControlTableFinalize(kTable, kRows, &owner);
}

/* A related control that a disabled record lists and that is a bound record itself becomes
 * disabled through the dictionary. */
TEST_F(Bind, HideDictionaryDisablesListedRecord)
{
    PDEControlData off, listed;
    // The "Off" item of the section makes the record start disabled, so the test does not have to
    // switch it off.
    Init(&off, kPDEControlKindPopupButton, "MediaType", "Off");
    Init(&listed, kPDEControlKindCheckBox, "Collate", NULL);
    EXPECT_FALSE(off.enabled);
    WindowRef window = OpenWindow();
    // No change function is given: the handlers are installed here only to bind the records to
    // their controls.
    ASSERT_EQ(noErr, PDEControlDataInstallHandlers(&off, Control(window, 1), NULL, NULL));
    ASSERT_EQ(noErr, PDEControlDataInstallHandlers(&listed, Control(window, 2), NULL, NULL));
    const UInt32 ids[] = {2};
    const RelatedControlList list = {1, ids};
    const SetupPPDKeyItem keys[] = {{"MediaType", 1, &list}, {"", 0, NULL}};
    // Maps a control ID, written as a decimal string, to true when the control is to be hidden.
    // Control 2 is therefore found under "2".
    CFMutableDictionaryRef hide = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    // Both records add to the dictionary before it is applied, so that an enabled record has its
    // say too. Here Collate has no entry in keys, so nothing speaks against hiding control 2.
    MyCreatePdeControlHideArray(&off, keys, 1, hide);
    MyCreatePdeControlHideArray(&listed, keys, 1, hide);
    EXPECT_EQ(kCFBooleanTrue, CFDictionaryGetValue(hide, CFSTR("2")));
    // The record's own control is number 2, so the entry made for the MediaType record now
    // disables and hides it.
    MySetPdeControlHideArray(window, &listed, hide);
    EXPECT_FALSE(listed.enabled);
    EXPECT_FALSE(IsControlVisible(Control(window, 2)));
    CFRelease(hide);
    PDEControlDataFinalize(&off);
    PDEControlDataFinalize(&listed);
}

/* ---- controls and changes ------------------------------------------------------------- */

/* Values go record -> control -> ticket, and each user change reaches the owner once with the
 * record of the changed control; after close nothing is reported. */
TEST_F(Bind, ChangesReachTheOwner)
{
    Owner owner;
    ASSERT_EQ(noErr, PDEControlTableInitialize(kTable, kRows, &owner, ppd_, NULL));
    WindowRef window = OpenWindow();
    ASSERT_EQ(noErr, PDEControlTableOpen(kTable, kRows, &owner, window, kSig, Changed, kKeys, 3));
    // Writes each value both to its control and to the session's ticket, which is why the two are
    // checked together.
    PDEControlTableUpdateControls(kTable, kRows, &owner, session_);
    EXPECT_EQ(1, GetControl32BitValue(Control(window, 2)));
    EXPECT_EQ("True", Stored("Collate"));
    EXPECT_EQ("Plain", Stored("MediaType"));

    // These two records are not in kTable, so their handlers are installed and disposed of by
    // hand.
    PDEControlData push, arrows;
    Init(&push, kPDEControlKindPushButton, NULL, NULL);
    Init(&arrows, kPDEControlKindLittleArrows, NULL, NULL);
    ASSERT_EQ(noErr, PDEControlDataInstallHandlers(&push, Control(window, 5), Changed, &owner));
    ASSERT_EQ(noErr, PDEControlDataInstallHandlers(&arrows, Control(window, 6), Changed, &owner));

    const struct {
        const char *action;
        SInt32 reported; /* id, 0 for nothing */
    } steps[] = {
        {"choose BIND 1 3", 1}, {"check BIND 2 0", 2},       {"type BIND 3 Bob", 3},
        {"click BIND 5", 5},    {"click BIND 6 up", 6},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.action);
        // Cleared before each step, so that a report from an earlier one cannot satisfy the check.
        owner.changed.clear();
        ASSERT_EQ(noErr, PlatformPerformAction(s.action, NULL, 0));
        // At least one report is required, and every report must name the control that was
        // changed. The exact number is checked only for the arrows further down.
        ASSERT_FALSE(owner.changed.empty());
        for (SInt32 id : owner.changed)
            EXPECT_EQ(s.reported, id);
    }
    EXPECT_EQ(6, GetControl32BitValue(Control(window, 6))) << "up steps by one";
    // The value is put at the maximum directly, so the next click has no room: 9 stays 9, yet one
    // report is expected.
    SetControl32BitValue(Control(window, 6), 9);
    owner.changed.clear();
    ASSERT_EQ(noErr, PlatformPerformAction("click BIND 6 up", NULL, 0));
    EXPECT_EQ(9, GetControl32BitValue(Control(window, 6))) << "the maximum holds";
    EXPECT_EQ(1u, owner.changed.size()) << "and the owner still hears of it";

    // Reads the controls back into the records: 3 from the popup choice, 0 from the cleared box
    // and Bob from the typed text.
    PDEControlTableUpdateSettings(kTable, kRows, &owner);
    EXPECT_EQ(3, owner.media.value);
    EXPECT_EQ(0, owner.collate.value);
    EXPECT_EQ("Bob", Text(owner.name.text));

    // Restores the defaults in one call for records, controls and ticket, so the popup goes from 3
    // back to 1 and the ticket to Plain.
    PDEControlTableReset(kTable, kRows, &owner, session_);
    EXPECT_EQ(1, GetControl32BitValue(Control(window, 1)));
    EXPECT_EQ("Plain", Stored("MediaType"));

    PDEControlTableClose(kTable, kRows, &owner);
    PDEControlDataDisposeHandlers(&push);
    PDEControlDataDisposeHandlers(&arrows);
    // Cleared after the handlers are gone, so anything recorded from here on would come from the
    // actions below. These still succeed because the window and its controls remain open.
    owner.changed.clear();
    ASSERT_EQ(noErr, PlatformPerformAction("click BIND 5", NULL, 0));
    ASSERT_EQ(noErr, PlatformPerformAction("choose BIND 1 2", NULL, 0));
    ASSERT_EQ(noErr, PlatformPerformAction("click BIND 6 up", NULL, 0));
    EXPECT_TRUE(owner.changed.empty());
    PDEControlTableFinalize(kTable, kRows, &owner);
}

/* ---- text checks ---------------------------------------------------------------------- */

struct AlertSeen {
    // The alert hook has no user data argument, so what it receives is kept in a global that is
    // reset before each check.
    int calls = 0;
    // -1 is neither the type nor the button count that the checks expect, so it marks an alert
    // that was not shown.
    SInt16 type = -1;
    SInt16 buttons = -1;
    std::string message;
} gAlert;

// Stands in for the alert and answers with 1, so that no window opens and the check returns at
// once.
SInt16 RecordAlert(SInt16 type, CFStringRef message, CFStringRef, SInt16 buttons, SInt16, CFStringRef, CFStringRef,
                   CFStringRef, Boolean, PMPrintSession)
{
    gAlert.calls++;
    gAlert.type = type;
    gAlert.buttons = buttons;
    // Copied into a std::string, because the CFString belongs to the caller and need not outlive
    // the call.
    gAlert.message = Text(message);
    return 1;
}

TEST_F(Bind, TextCheckCodesAndMessages)
{
    const struct {
        const char *name;
        const char *rule; /* TextInfo as plist dictionary body */
        // Zero for both means no range. With a maximum below the minimum only the lower bound
        // counts: for 5 and 3 the text 6 passes, and for 1 and 0 the text 0 fails. Without the
        // digit type the range is ignored.
        SInt32 minValue, maxValue;
        // For a secret field the message names the refused character but leaves out the text that
        // was entered.
        bool secret;
        // 4294967297 is 2^32 + 1. Cut to 32 bits it would be 1 and pass the range 1 to 100, so
        // code 4 proves that it is not cut. The two full-width characters count 2 each and just
        // reach the minimum of 4.
        const char *text;
        // 0 passes, 1 is empty, 2 too short, 3 too long, 4 out of range and 6 a refused character.
        // An empty field gives 1 even when the minimum is 3, but its message is then the one for a
        // text that is too short.
        SInt32 code;
        const char *message;
    } cases[] = {
        {"required, empty", "<key>MinLength</key><integer>1</integer>", 0, 0, false, "", 1, "Enter Name."},
        {"too short", "<key>MinLength</key><integer>3</integer>", 0, 0, false, "ab", 2,
         "Name: at least 3 characters."},
        {"empty, minimum 3", "<key>MinLength</key><integer>3</integer>", 0, 0, false, "", 1,
         "Name: at least 3 characters."},
        {"full-width counts 2", "<key>MinLength</key><integer>4</integer>", 0, 0, false, "\xE6\x97\xA5\xE6\x9C\xAC",
         0, ""},
        {"too long", "<key>MaxLength</key><integer>3</integer>", 0, 0, false, "abcd", 3,
         "Name: at most 3 characters."},
        {"refused character", "<key>TextType</key><string>digit</string>", 0, 0, false, "12x4", 6,
         "Name: \"12x4\" may not hold \"x\"."},
        {"refused in a secret", "<key>TextType</key><string>digit</string>", 0, 0, true, "12x4", 6,
         "Name may not hold \"x\"."},
        {"upper bound is the larger", "<key>TextType</key><string>digit</string>", 1, 0, false, "99999", 0, ""},
        {"below the minimum", "<key>TextType</key><string>digit</string>", 1, 0, false, "0", 4,
         "Name: from 1 to 0."},
        {"maximum below minimum: no upper bound", "<key>TextType</key><string>digit</string>", 5, 3, false, "6", 0,
         ""},
        {"in range", "<key>TextType</key><string>digit</string>", 1, 100, false, "100", 0, ""},
        {"above", "<key>TextType</key><string>digit</string>", 1, 100, false, "101", 4, "Name: from 1 to 100."},
        {"beyond 32 bits saturates", "<key>TextType</key><string>digit</string>", 1, 100, false, "4294967297", 4,
         "Name: from 1 to 100."},
        {"no range", "<key>TextType</key><string>digit</string>", 0, 0, false, "4294967297", 0, ""},
        {"range only for digits", "", 1, 5, false, "9", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string plist = std::string("<plist version=\"1.0\"><dict><key>TextInfo</key><dict>") + c.rule +
                            "</dict></dict></plist>";
        CFDataRef bytes = CFDataCreate(NULL, (const UInt8 *)plist.data(), (CFIndex)plist.size());
        CFDictionaryRef item =
            (CFDictionaryRef)CFPropertyListCreateWithData(NULL, bytes, kCFPropertyListImmutable, NULL, NULL);
        CFRelease(bytes);
        ASSERT_NE(nullptr, item);
        PDEControlData record;
        ASSERT_EQ(noErr, PDEControlDataInitialize(&record, kPDEControlKindEditText, NULL, NULL, item));
        // The item is released straight after initialisation, so the record must not depend on the
        // caller keeping it.
        CFRelease(item);
        // The limits are set after initialisation, because the items built here carry only a
        // TextInfo rule.
        record.minValue = c.minValue;
        record.maxValue = c.maxValue;
        record.secret = c.secret;
        CFStringRef text = MakeString(c.text);
        CFStringReplaceAll(record.text, text);
        CFRelease(text);

        CFStringRef message = NULL;
        // On a failed check the message is a new string that the caller releases. On a pass it
        // stays NULL.
        EXPECT_EQ(c.code, PDEControlDataCheckTextEx(&record, CFSTR("Name"), 0, 0, &message));
        EXPECT_EQ(c.code != 0 ? c.message : "<null>", Text(message));
        if (message != NULL)
            CFRelease(message);

        gAlert = AlertSeen();
        // The hook is installed for this one call only and removed again, so that later code does
        // not report into gAlert.
        PDECoreTextSetAlertHook(RecordAlert);
        // The same record goes through the second entry point, which must agree with the first:
        // true exactly when the code is 0, and otherwise one alert with the same message.
        EXPECT_EQ(c.code == 0, PDEControlDataCheckTextAndShowAlertArgument(&record, CFSTR("Name"), 0, 0, session_));
        PDECoreTextSetAlertHook(NULL);
        EXPECT_EQ(c.code != 0 ? 1 : 0, gAlert.calls);
        if (c.code != 0) {
            EXPECT_EQ(2, gAlert.type) << "caution";
            EXPECT_EQ(1, gAlert.buttons);
            EXPECT_EQ(c.message, gAlert.message);
        }
        PDEControlDataFinalize(&record);
    }
}

/* Without a message in the table the key is the text; other kinds and fields without rule
 * always pass. */
TEST_F(Bind, TextCheckFallbacks)
{
    // Takes the bundle away so that no message table can be found. bundle_ keeps its own
    // reference, and TearDown skips the global because it is NULL.
    CFRelease(globalBundleRef);
    globalBundleRef = NULL;
    globalBundleID = NULL;
    PDEControlData record;
    ASSERT_EQ(noErr, PDEControlDataInitialize(&record, kPDEControlKindEditText, NULL, NULL, NULL));
    // Field name and message pointer may both be NULL when only the code is wanted.
    EXPECT_EQ(0, PDEControlDataCheckTextEx(&record, NULL, 0, 0, NULL)) << "no rule";
    // A NULL dictionary gives a rule object without limits. It now belongs to the record, and the
    // test does not release it itself.
    record.textInfo = CreateTextInfoWithDictionary(NULL);
    // The text is still empty, so a minimum of 1 is enough to fail with code 1.
    record.textInfo->minLength = 1;
    CFStringRef message = NULL;
    EXPECT_EQ(1, PDEControlDataCheckTextEx(&record, NULL, 0, 0, &message));
    EXPECT_EQ("TextLengthAlert", Text(message));
    if (message != NULL)
        CFRelease(message);
    PDEControlDataFinalize(&record);

    PDEControlData box;
    Init(&box, kPDEControlKindCheckBox, "Collate", NULL);
    EXPECT_TRUE(PDEControlDataCheckTextAndShowAlertArgument(&box, NULL, 0, 0, session_));
    PDEControlDataFinalize(&box);
}

} // namespace
