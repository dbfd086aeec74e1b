/*
 * TicketReaderTests.cpp - the readers of page-format and print-settings items, and the paper
 * names below and from system version 0x1040.
 */
#include "CoreTicketFixture.h"

namespace {

using TicketReaders = CoreTicketTest;

// These tests write items straight into the tickets under their full keys, so the readers are
// tested against the stored names and not against constants shared with the code under test.
#define kNUp CFSTR("com.apple.print.PrintSettings.PMLayoutNUp")
#define kRows CFSTR("com.apple.print.PrintSettings.PMLayoutRows")
#define kColumns CFSTR("com.apple.print.PrintSettings.PMLayoutColumns")
#define kPaperNameKey CFSTR("com.apple.print.PaperInfo.PMPaperName")
// A second paper name kept beside the first under its own key. Which of the two a reader takes
// depends on the system version.
#define kPPDPaperNameKey CFSTR("com.apple.print.PaperInfo.ppd.PMPaperName")

/* Pages per sheet: every way the three items can be there or not. */
TEST_F(TicketReaders, NupFacesFromRowsAndColumns)
{
    enum Item { kAbsent, kNumber, kText };
    struct Case {
        const char *name;
        int nup; /* -1 absent, 0 off, 1 on */
        Item rows;
        Item columns;
        SInt32 faces;
        OSStatus status;
    };
    // The result is rows times columns, 2 x 3 = 6, with 1 standing in for a count that cannot be
    // read. Missing rows give 1 x 3 = 3 and no error, but columns that fail give 2 x 1 = 2
    // together with the error of that read. The two counts are thus not treated alike.
    const Case cases[] = {
        {"no N-up item", -1, kNumber, kNumber, 1, kPMKeyNotFound},
        {"N-up off", 0, kNumber, kNumber, 1, noErr},
        {"2 x 3", 1, kNumber, kNumber, 6, noErr},
        {"rows unreadable count as 1", 1, kAbsent, kNumber, 3, noErr},
        {"columns missing", 1, kNumber, kAbsent, 2, kPMKeyNotFound},
        {"columns not a number", 1, kNumber, kText, 2, kPMInvalidKey},
    };
    for (const Case &c : cases) {
        PMTicketRef t = PrintSettings();
        // All three items are removed first, because a row sets only those it needs and would
        // otherwise see values from the row before.
        for (CFStringRef key : {kNUp, kRows, kColumns})
            PMTicketDeleteItem(t, key, kPMTopLevel);
        if (c.nup >= 0)
            PMTicketSetBoolean(t, NULL, kNUp, c.nup == 1, kPMUnlocked);
        if (c.rows == kNumber)
            PMTicketSetSInt32(t, NULL, kRows, 2, kPMUnlocked);
        if (c.columns == kNumber)
            PMTicketSetSInt32(t, NULL, kColumns, 3, kPMUnlocked);
        // The text "3" has the wrong type, although it could be read as a number. It must not be
        // converted, or the result would be 6.
        if (c.columns == kText)
            PMTicketSetCFString(t, NULL, kColumns, CFSTR("3"), kPMUnlocked);
        // No row expects -5, so the check also shows that the output is written when the status is
        // an error.
        SInt32 faces = -5;
        EXPECT_EQ(c.status, GetNupFaces(session_, &faces)) << c.name;
        EXPECT_EQ(c.faces, faces) << c.name;
    }
}

TEST_F(TicketReaders, LayoutBorderAndCopies)
{
    SInt32 direction = 0;
    // A missing direction is reported as an error, yet the output is set to 1, so a caller that
    // ignores the status still has a usable value.
    EXPECT_EQ(kPMKeyNotFound, GetNupLayout(session_, &direction));
    EXPECT_EQ(1, direction);
    PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutDirection"), 3, kPMUnlocked);
    EXPECT_EQ(noErr, GetNupLayout(session_, &direction));
    EXPECT_EQ(3, direction);

    // Unlike the layout reader, this one leaves its output alone when it fails: 42 survives the
    // call with the border switched off. Callers must set their own default first.
    SInt32 border = 42;
    PMTicketSetBoolean(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMBorder"), false, kPMUnlocked);
    EXPECT_EQ(-1, GetBorderType(session_, &border));
    EXPECT_EQ(42, border);
    PMTicketSetBoolean(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMBorder"), true, kPMUnlocked);
    // The type is returned only once the border itself is switched on, so both items are set
    // before the next read.
    PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMBorderType"), 2, kPMUnlocked);
    EXPECT_EQ(noErr, GetBorderType(session_, &border));
    EXPECT_EQ(2, border);

    SInt32 copies = 0;
    // No test code has set a copies item, so the 1 is what a new session reports.
    EXPECT_EQ(noErr, GetNumberOfCopies(session_, &copies));
    EXPECT_EQ(1, copies);
}

TEST_F(TicketReaders, PaperRectIsScaledToPointsUnlessTheResolutionIsUnusable)
{
    // The rectangle is stored in the paper-info ticket of the page format, while the resolution is
    // an item of the page format itself. The reader has to combine the two.
    PMTicketRef paperInfo = PaperInfo(PageFormat());
    // The edges all differ in size, so a mix-up of edges would show in the results.
    PMRect stored = {-100, -50, 1584, 1140};
    ASSERT_EQ(noErr, PMTicketSetPMRect(paperInfo, NULL, CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect"),
                                       &stored, kPMUnlocked));
    struct Case {
        const char *name;
        bool present;
        double resolution;
        double scale;
    };
    // The scale is 72 divided by the resolution: at 144 dpi it is 0.5, which turns the top of -100
    // into -50 and the right of 1140 into 570. A resolution that is missing, zero or negative
    // leaves the rectangle unscaled and is not an error, which also avoids a division by zero.
    const Case cases[] = {
        {"144 dpi", true, 144.0, 0.5},
        {"72 dpi", true, 72.0, 1.0},
        {"resolution 0", true, 0.0, 1.0},
        {"negative resolution", true, -72.0, 1.0},
        {"no resolution", false, 0.0, 1.0},
    };
    for (const Case &c : cases) {
        CFStringRef key = CFSTR("com.apple.print.PageFormat.PMHorizontalRes");
        // Deleted in every pass so that the row without a resolution really has none.
        PMTicketDeleteItem(PageFormat(), key, kPMTopLevel);
        if (c.present)
            PMTicketSetDouble(PageFormat(), NULL, key, c.resolution, kPMUnlocked);
        PMRect rect = {0, 0, 0, 0};
        EXPECT_EQ(noErr, GetDocumentPaperRect(session_, &rect)) << c.name;
        EXPECT_DOUBLE_EQ(stored.top * c.scale, rect.top) << c.name;
        EXPECT_DOUBLE_EQ(stored.right * c.scale, rect.right) << c.name;
    }
    EXPECT_EQ(-50, GetDocumentPaperRect(session_, NULL));
}

TEST_F(TicketReaders, ResolutionAndOrientation)
{
    double resolution = 0;
    EXPECT_EQ(noErr, GetDocumentResolution(session_, &resolution, false));
    EXPECT_DOUBLE_EQ(72.0, resolution);
    // With false as the last argument the vertical resolution is the one read: replacing that item
    // by a string is enough to make the call fail. The text "72" is not converted to a number.
    PMTicketSetCFString(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMVerticalRes"), CFSTR("72"),
                        kPMUnlocked);
    EXPECT_EQ(-30889, GetDocumentResolution(session_, &resolution, false));

    SInt32 orientation = 0;
    EXPECT_EQ(noErr, GetDocumentOrientation(session_, &orientation));
    // A new page format reads as 1, which is portrait, and the value 2 stored next comes back
    // unchanged.
    EXPECT_EQ(1, orientation);
    PMTicketSetSInt32(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), 2, kPMUnlocked);
    EXPECT_EQ(noErr, GetDocumentOrientation(session_, &orientation));
    EXPECT_EQ(2, orientation);
}

TEST_F(TicketReaders, FitToPageOnlyFrom1040WithMappingTwo)
{
    struct Case {
        const char *version;
        SInt32 mapping; /* -1: absent */
        bool fit;
    };
    // Both conditions must hold. The first two rows differ only in the version and show that 1040
    // itself is already included; the last three differ only in the mapping, where another value
    // and a missing item both mean no.
    const Case cases[] = {
        {"1039", 2, false}, {"1040", 2, true}, {"1049", 1, false}, {"1049", -1, false}, {"1049", 2, true},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that each version setting ends with its own row.
        ScopedEnv version("PDE_SYSTEM_VERSION", c.version);
        CFStringRef key = CFSTR("com.apple.print.PageToPaperMappingType");
        PMTicketDeleteItem(PrintSettings(), key, kPMTopLevel);
        if (c.mapping >= 0)
            PMTicketSetSInt32(PrintSettings(), NULL, key, c.mapping, kPMUnlocked);
        EXPECT_EQ(c.fit, (bool)IsDocumentUseFitToPage(session_)) << c.version << " " << c.mapping;
    }
}

TEST_F(TicketReaders, DestinationPaperNameFrom1040)
{
    CFStringRef name = CFSTR("untouched");
    {
        ScopedEnv version("PDE_SYSTEM_VERSION", "1039");
        // On the older version the call succeeds without writing a name. The status alone does not
        // say that a name was found, so the caller has to initialise the variable and look at it
        // afterwards.
        EXPECT_EQ(noErr, GetDestinationPaperName(session_, &name));
        EXPECT_EQ("untouched", Text(name));
    }
    ScopedEnv version("PDE_SYSTEM_VERSION", "1049");
    EXPECT_EQ(kPMKeyNotFound, GetDestinationPaperName(session_, &name)); /* no paper-info ticket */
    // From here on the paper-info ticket exists, and the failures that follow concern the name
    // item in it: first it is missing, then it is a number, and each case has its own status.
    PMTicketRef paperInfo = PaperInfo(PrintSettings());
    EXPECT_EQ(-9589, GetDestinationPaperName(session_, &name));
    PMTicketSetSInt32(paperInfo, NULL, kPaperNameKey, 4, kPMUnlocked);
    EXPECT_EQ(-30892, GetDestinationPaperName(session_, &name));
    PMTicketSetCFString(paperInfo, NULL, kPaperNameKey, CFSTR("A3 Wide"), kPMUnlocked);
    EXPECT_EQ(noErr, GetDestinationPaperName(session_, &name));
    EXPECT_EQ("A3 Wide", Text(name));
}

/* The page format's paper name in every combination of system version and items. */
TEST_F(TicketReaders, DocumentPaperNameBelowAndFrom1040)
{
    struct Case {
        const char *name;
        const char *version;
        const char *paperName;    /* NULL: absent; "#": a number */
        const char *ppdPaperName; /* NULL: absent; "#": a number */
        OSStatus status;
        const char *result;
    };
    // From 1040 on only the plain name is read, so a missing one is an error even though the PPD
    // name is there. Below that the PPD name comes first, and the plain name is used only when the
    // PPD name is absent. A PPD name of the wrong type ends the search with an error and does not
    // fall back.
    const Case cases[] = {
        {"10.4 name", "1049", "iso-a4", "A4", noErr, "iso-a4"},
        {"10.4 no name", "1049", NULL, "A4", -9589, "before"},
        {"10.4 name not a string", "1049", "#", "A4", -30892, "before"},
        {"10.3 ppd name", "1039", "iso-a4", "A4", noErr, "A4"},
        {"10.3 without ppd name falls back", "1039", "iso-a4", NULL, noErr, "iso-a4"},
        {"10.3 nothing", "1039", NULL, NULL, -9589, "before"},
        {"10.3 ppd name not a string", "1039", "iso-a4", "#", -30892, "before"},
    };
    /* Below 0x1040 the user's Preferences folder is consulted: give it one without a list. */
    std::string home = (std::filesystem::temp_directory_path() / ("core_ticket_bare_" + std::to_string(getpid())))
                           .string();
    // The folder name contains the process id, which keeps test runs at the same time from sharing
    // or removing each other's folder.
    std::filesystem::create_directories(home + "/Library/Preferences");
    ScopedEnv homeEnv("HOME", home);
    for (const Case &c : cases) {
        ScopedEnv version("PDE_SYSTEM_VERSION", c.version);
        PMTicketRef paperInfo = PaperInfo(PageFormat());
        struct Item {
            CFStringRef key;
            const char *value;
        };
        for (Item item : {Item{kPaperNameKey, c.paperName}, Item{kPPDPaperNameKey, c.ppdPaperName}}) {
            // Each item is deleted before it is set again, so a null in the row leaves it truly
            // absent.
            PMTicketDeleteItem(paperInfo, item.key, kPMTopLevel);
            if (item.value == NULL)
                continue;
            if (std::string(item.value) == "#") {
                PMTicketSetSInt32(paperInfo, NULL, item.key, 9, kPMUnlocked);
            } else {
                CFStringRef v = MakeString(item.value);
                PMTicketSetCFString(paperInfo, NULL, item.key, v, kPMUnlocked);
                CFRelease(v);
            }
        }
        CFStringRef name = CFSTR("before");
        // Starts at true, because the call must write false in every row, including those where it
        // returns an error. Otherwise a caller would release a string it does not own.
        Boolean created = true;
        EXPECT_EQ(c.status, GetDocumentPaperName(session_, &name, &created)) << c.name;
        EXPECT_EQ(c.result, Text(name)) << c.name;
        EXPECT_FALSE(created) << c.name;
    }
    // Reached even when a row fails, since the loop uses only checks that let the test go on.
    std::filesystem::remove_all(home);
}

TEST_F(TicketReaders, DocumentPaperNameBelow1040UsesTheCustomPaperList)
{
    std::string home = (std::filesystem::temp_directory_path() / ("core_ticket_home_" + std::to_string(getpid())))
                           .string();
    std::filesystem::create_directories(home + "/Library/Preferences");
    {
        // The stream lives in its own block so that the file is written out and closed before the
        // reader opens it.
        std::ofstream out(home + "/Library/Preferences/com.apple.print.custompapers.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Custom 1</key><dict><key>name</key><string>My Postcard</string></dict>"
               "<key>Custom 2</key><dict><key>name</key><integer>3</integer></dict>"
               "</dict></plist>\n";
    }
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv version("PDE_SYSTEM_VERSION", "1039");
    PMTicketRef paperInfo = PaperInfo(PageFormat());
    struct Case {
        const char *ppdName;
        bool created;
        const char *result;
    };
    // The PPD name serves as the key into the list, and the entry's name string replaces it.
    // "Custom 2" is listed, but its name is an integer, so the PPD name is returned as it stands,
    // just as for "A4", which is not listed at all.
    const Case cases[] = {
        {"Custom 1", true, "My Postcard"},
        {"Custom 2", false, "Custom 2"},
        {"A4", false, "A4"},
    };
    for (const Case &c : cases) {
        CFStringRef v = MakeString(c.ppdName);
        PMTicketSetCFString(paperInfo, NULL, kPPDPaperNameKey, v, kPMUnlocked);
        CFRelease(v);
        // Both outputs are reset in each pass, since a leftover true would lead to a release of
        // the wrong string at the end of the loop.
        CFStringRef name = NULL;
        Boolean created = false;
        EXPECT_EQ(noErr, GetDocumentPaperName(session_, &name, &created)) << c.ppdName;
        EXPECT_EQ(c.created, (bool)created) << c.ppdName;
        EXPECT_EQ(c.result, Text(name)) << c.ppdName;
        // The flag decides who owns the string: true means a new string that the caller must
        // release, false means one that still belongs to someone else. Releasing without this test
        // would over-release the names of the last two rows.
        if (created)
            CFRelease(name);
    }
    std::filesystem::remove_all(home);
}

} // namespace
