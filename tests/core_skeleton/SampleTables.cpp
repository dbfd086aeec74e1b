/*
 * SampleTables.cpp - the sample plug-in of the skeleton tests: a main pane and dialog
 * families that record every call, and the tables that tie them together.
 */
#include "SkeletonFixture.h"

// The pane, the dialogs and the tests' own hooks all append to this one log, so their order
// relative to each other can be compared. The fixture's SetUp empties it and puts the three
// statuses back to noErr.
std::vector<std::string> gSkeletonCalls;
OSStatus gSkeletonPaneCreateStatus = noErr;
OSStatus gSkeletonAfterMainStatus = noErr;
OSStatus gSkeletonPaneEmbedStatus = noErr;

namespace {

// A negative mode, the default, stands for a call without one: "pane.close" is logged as it is,
// while mode 0 is still written out, as in "pane.open 0".
void Record(const std::string &what, SInt32 mode = -1)
{
    gSkeletonCalls.push_back(mode < 0 ? what : what + " " + std::to_string(mode));
}

// The caller owns the returned string and has to release it or pass that ownership on.
CFStringRef NewString(const std::string &text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

/* The main pane: its data is a marker string. */
const CorePluginVTable kSamplePane = {
    [](void **data, PMPrintSession) -> OSStatus {
        Record("pane.create");
        *data = (void *)"pane";
        return gSkeletonPaneCreateStatus;
    },
    [](void *) { Record("pane.delete"); },
    [](void *, ControlRef, ControlRef) -> OSStatus {
        Record("pane.embed");
        return gSkeletonPaneEmbedStatus;
    },
    [](void *, SInt32 mode) -> OSStatus {
        Record("pane.open", mode);
        // Open, close, save and load answer 7, 8, 5 and 6, so a test can tell whose status the
        // skeleton gave back.
        return 7;
    },
    [](void *) -> OSStatus {
        Record("pane.close");
        return 8;
    },
    [](void *, SInt32 flag) -> OSStatus {
        Record("pane.update", flag);
        return noErr;
    },
    NULL,
    [](void *) { Record("pane.reset"); },
    NULL,
    [](void *data, CFMutableDictionaryRef dictionary, SInt32 mode) -> OSStatus {
        Record(std::string((const char *)data) + ".save", mode);
        // The dialogs write this same key, so its final value names the last one to save: "B1MP"
        // after pane, A1M and B1MP, or "pane" when the dialogs are left out.
        CFDictionarySetValue(dictionary, CFSTR("Shared"), CFSTR("pane"));
        return 5;
    },
    [](void *, CFDictionaryRef, SInt32 mode) -> OSStatus {
        Record("pane.load", mode);
        return 6;
    },
    [](void *, CFStringRef *title) -> OSStatus {
        *title = NewString("Sample pane");
        return noErr;
    },
    [](void *, CFMutableArrayRef titles, CFMutableArrayRef values) -> OSStatus {
        CFArrayAppendValue(titles, CFSTR("pane"));
        CFArrayAppendValue(values, CFSTR("1"));
        // The failure comes after the line has been added; the summary tests expect the line to
        // stay and the status to be dropped.
        return -1;
    },
};

const CorePluginVTable *SamplePaneQueryInterface() { return &kSamplePane; }
const CorePluginVTable *SampleNoPaneQueryInterface() { return NULL; }

/* A recording dialog family; its data is its name. */
template <int N> struct SampleFamily {
    static const char *Name()
    {
        static const char *const kNames[] = {"A1M", "A2M", "A1P", "B1MP", "G1M"};
        // N is used as an index unchecked, so it must be 0 to 4. The names are static strings,
        // which lets them serve as dialog data with nothing to free.
        return kNames[N];
    }
    static const CoreDialogVTable *Query()
    {
        static const CoreDialogVTable table = {
            [](void **data, PMPrintSession) -> OSStatus {
                Record(std::string(Name()) + ".create");
                *data = (void *)Name();
                return noErr;
            },
            [](void *data) -> OSStatus {
                Record(std::string((const char *)data) + ".delete");
                return noErr;
            },
            NULL, NULL, NULL, NULL, NULL, NULL,
            [](void *data, WindowRef, CFMutableDictionaryRef dictionary, SInt32 mode) -> OSStatus {
                Record(std::string((const char *)data) + ".save", mode);
                CFStringRef name = NewString((const char *)data);
                CFDictionarySetValue(dictionary, CFSTR("Shared"), name);
                // The dictionary holds its own reference under the CFType callbacks the tests
                // create it with, so the one from NewString is given up here.
                CFRelease(name);
                return noErr;
            },
            [](void *data, WindowRef, CFDictionaryRef, SInt32 mode) -> OSStatus {
                Record(std::string((const char *)data) + ".load", mode);
                return noErr;
            },
            NULL,
            [](void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode) -> OSStatus {
                Record(std::string((const char *)data) + ".summary", mode);
                CFStringRef name = NewString((const char *)data);
                CFArrayAppendValue(titles, name);
                CFArrayAppendValue(values, name);
                CFRelease(name);
                return noErr;
            },
            NULL,
        };
        return &table;
    }
};

// The first two rows share a pane and differ only in key and type ID. The last two serve the
// creation failures: "0M" has a pane but type ID 0, "NoPane" has type ID 3 but no operations.
const PluginItemEntry kSampleMainKeyTable[] = {
    {1, "1M", SamplePaneQueryInterface},
    {2, "1P", SamplePaneQueryInterface},
    {0, "0M", SamplePaneQueryInterface},
    {3, "NoPane", SampleNoPaneQueryInterface},
};

// kRows counts this row as well, so it is an ordinary row with type ID 0 and no operations rather
// than a terminator.
#define kSampleNoDialogRow {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL}

const DialogItemEntry kSampleAlphaItems[] = {
    {1, "1M", "Sample", "Alpha1M", SampleFamily<0>::Query, NULL, NULL},
    {2, "2M", "Sample", "Alpha2M", SampleFamily<1>::Query, NULL, NULL},
    {3, "1P", "Sample", "Alpha1P", SampleFamily<2>::Query, NULL, NULL},
    kSampleNoDialogRow,
};

const DialogItemEntry kSampleBetaItems[] = {
    {4, "1MP", "Sample", "Beta1MP", SampleFamily<3>::Query, NULL, NULL},
    kSampleNoDialogRow,
};

/* Gamma's one variant has no operations of its own. */
const DialogItemEntry kSampleGammaItems[] = {
    {5, "1M", "Sample", "Gamma1M", NULL, NULL, NULL},
    kSampleNoDialogRow,
};

#define kRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

/* Out of ID order on purpose: Gamma, Alpha, Beta. */
const UIGroupEntry kSampleUIGroups[] = {
    {kSampleGroupGamma, "Gamma", offsetof(SamplePluginContext, gammaTypeID), offsetof(SamplePluginContext, gammaDialog),
     kRows(kSampleGammaItems), kSampleGammaItems},
    {kSampleGroupAlpha, "Alpha", offsetof(SamplePluginContext, alphaTypeID), offsetof(SamplePluginContext, alphaDialog),
     kRows(kSampleAlphaItems), kSampleAlphaItems},
    {kSampleGroupBeta, "Beta", offsetof(SamplePluginContext, betaTypeID), offsetof(SamplePluginContext, betaDialog),
     kRows(kSampleBetaItems), kSampleBetaItems},
};

} // namespace

CorePluginDescription SampleDescription(UInt32 options, const CorePluginHooks &hooks)
{
    // The values are positional and must follow the field order of the struct. The tables are only
    // pointed at, which works because they have static storage and outlive the returned
    // description.
    CorePluginDescription description = {
        "Sample",
        "Sample",
        sizeof(SamplePluginContext),
        offsetof(SamplePluginContext, session),
        kSampleMainKeyTable,
        kRows(kSampleMainKeyTable),
        kSampleUIGroups,
        kRows(kSampleUIGroups),
        options,
        hooks,
    };
    return description;
}
