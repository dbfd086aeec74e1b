/*
 * CodeReaderTests.cpp - settings read as codes, Booleans and tri-states, and the presence
 * tests, from the model dictionary and the PPD's declared defaults of settings.ppd.
 */
#include "SettingsFixture.h"
#include "PDECustomCodeReaders.h"

#include <utility>
#include <vector>

namespace {

// The fifteen readers under test share this shape: the code comes back through the pointer and the
// return value says whether a look-up succeeded. That lets one table drive them all; the bGet and
// bIsProvided functions return a plain truth value and have tests of their own below.
typedef OSStatus (*CodeReader)(PMPrintSession, SInt32 *);

// Rows fill these fields by position, so a new field belongs at the end or every row has to change
// with it.
struct CodeCase {
    const char *name;
    CodeReader reader;
    // An empty list leaves the setting to the PPD's declared default. Several entries serve
    // readers that consult more than one option, such as GetBookletType with "QVDuplex" and
    // "Binding".
    std::vector<std::pair<const char *, const char *>> stored; /* model dictionary entries */
    SInt32 orientation;                                        /* 0: as made (portrait); -1: unreadable */
    SInt32 faces;                                              /* pages per sheet; 0: N-up off */
    // Checked even when status is not 0: SelectColorPPDDefault expects code 1 together with status
    // -1.
    SInt32 code;
    OSStatus status;
};

/* Case names for the test list. */
std::string CaseName(const ::testing::TestParamInfo<CodeCase> &info)
{
    // gtest takes only letters, digits and underscores here and needs each name to be unique
    // within the suite, so the name of a new row must keep to that.
    return info.param.name;
}

// SettingsTest is a plain fixture, so WithParamInterface is added to supply GetParam. gtest builds
// a new fixture for each row, so entries stored for one row do not reach the next.
class CodeReaders : public SettingsTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    /* Pages per sheet as rows x columns with N-up on. */
    void SetFaces(SInt32 faces)
    {
        // Four pages make 2 x 2 and other counts a single row: 2 gives 1 x 2 and 6 gives 1 x 6.
        // The shape matters to GetBindPosition. With "Long" in landscape, 1 x 2 and 1 x 6 expect 0
        // but 2 x 2 expects 2; in portrait, 0 without N-up turns into 2 for 1 x 2.
        SInt32 rows = faces == 4 ? 2 : 1;
        SInt32 columns = faces / rows;
        PMTicketSetBoolean(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutNUp"), true,
                           kPMUnlocked);
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutRows"), rows,
                          kPMUnlocked);
        PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PrintSettings.PMLayoutColumns"), columns,
                          kPMUnlocked);
    }
};

// The settings are put in place first, then the reader runs twice: once for its code and status,
// once without an output pointer.
TEST_P(CodeReaders, MapsTheSettingsValue)
{
    const CodeCase &c = GetParam();
    for (const auto &entry : c.stored)
        Store(entry.first, entry.second);
    // Three states are needed. A positive value is written as a number; 0 leaves the new page
    // format alone, which ShortOfNewPageFormat relies on to get the portrait answer 2; a negative
    // value puts a string where a number belongs, so the orientation cannot be read and both
    // "Long" and "Short" expect 0.
    if (c.orientation > 0)
        PMTicketSetSInt32(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), c.orientation,
                          kPMUnlocked);
    else if (c.orientation < 0)
        PMTicketSetCFString(PageFormat(), NULL, CFSTR("com.apple.print.PageFormat.PMOrientation"), CFSTR("up"),
                            kPMUnlocked);
    // Zero must not reach SetFaces, which would switch N-up on with no columns.
    if (c.faces != 0)
        SetFaces(c.faces);
    // No row expects 12345, so a reader that returns without writing its output fails the
    // comparison.
    SInt32 code = 12345;
    EXPECT_EQ(c.status, c.reader(session_, &code));
    EXPECT_EQ(c.code, code);
    // The settings are still in place here, so a missing output pointer has to give paramErr even
    // where the same look-up has just succeeded.
    EXPECT_EQ(paramErr, c.reader(session_, NULL));
}

/* Defaults of settings.ppd: OutputMethod Secure, StapleOption 2Staples, PunchOption 3holes,
 * Fold HalfFold, QVDuplex Single, Binding TopBinding, Combination Off, SelectColor Color,
 * OriginalImageType Photo, JimonModeHideOption Printer, CopyProtectOption PasswordCopy,
 * CopyProtectSet True, QVSection False; no QVAuthentication option. */
const CodeCase kCodeCases[] = {
    {"OutputMethodStored", GetOutputMethod, {{"OutputMethod", "StorePrint"}}, 0, 0, 3, 0},
    {"OutputMethodOtherCase", GetOutputMethod, {{"OutputMethod", "storeprint"}}, 0, 0, 0, 0},
    {"OutputMethodPPDDefault", GetOutputMethod, {}, 0, 0, 1, 0},
    {"StapleOptionStored", GetStapleOption, {{"StapleOption", "1StapleRight"}}, 0, 0, 2, 0},
    {"StapleOptionUnmapped", GetStapleOption, {{"StapleOption", "CenterStaple"}}, 0, 0, 0, 0},
    {"StapleOptionPPDDefault", GetStapleOption, {}, 0, 0, 3, 0},
    {"PunchOptionPPDDefault", GetPunchOption, {}, 0, 0, 2, 0},
    {"PunchOptionStored", GetPunchOption, {{"PunchOption", "4holes"}}, 0, 0, 3, 0},
    {"TwoInOne", Get2in1Type, {{"Combination", "2repeatreD"}}, 0, 0, 6, 0},
    {"TwoInOnePPDDefault", Get2in1Type, {}, 0, 0, 0, 0},
    {"Poster", GetPosterType, {{"Combination", "3x3"}}, 0, 0, 3, 0},
    {"PosterNot2in1", GetPosterType, {{"Combination", "2in1"}}, 0, 0, 0, 0},
    {"OriginalStored", GetOriginalImageType, {{"OriginalImageType", "Web"}}, 0, 0, 7, 0},
    {"OriginalUnmapped", GetOriginalImageType, {{"OriginalImageType", "Poster"}}, 0, 0, -1, 0},
    {"OriginalPPDDefault", GetOriginalImageType, {}, 0, 0, 4, 0},
    {"DuplexDouble", GetDuplexType, {{"QVDuplex", "Double"}}, 0, 0, 1, 0},
    {"DuplexBookletIsNotDouble", GetDuplexType, {{"QVDuplex", "Booklet"}}, 0, 0, 0, 0},
    /* "Booklet" takes its edge from the model dictionary only: the PPD's TopBinding is ignored. */
    {"BookletWithoutBinding", GetBookletType, {{"QVDuplex", "Booklet"}}, 0, 0, 4, 0},
    {"BookletTopBinding", GetBookletType, {{"QVDuplex", "Booklet"}, {"Binding", "TopBinding"}}, 0, 0, 1, 0},
    {"BookletRightBinding", GetBookletType, {{"QVDuplex", "Booklet"}, {"Binding", "RightBinding"}}, 0, 0, 3, 0},
    {"BookletLeftBinding", GetBookletType, {{"QVDuplex", "Booklet"}, {"Binding", "LeftBinding"}}, 0, 0, 4, 0},
    {"BookletR", GetBookletType, {{"QVDuplex", "BookletR"}}, 0, 0, 3, 0},
    {"BookletD", GetBookletType, {{"QVDuplex", "BookletD"}}, 0, 0, 2, 0},
    {"BookletPPDDefault", GetBookletType, {}, 0, 0, 0, 0},
    {"BindLeft", GetBindPosition, {{"Binding", "LeftBinding"}}, 0, 0, 0, 0},
    {"BindRight", GetBindPosition, {{"Binding", "RightBinding"}}, 0, 0, 1, 0},
    {"BindPPDDefaultTop", GetBindPosition, {}, 0, 0, 2, 0},
    {"LongLandscape2Up", GetBindPosition, {{"Binding", "Long"}}, kPMLandscape, 2, 0, 0},
    {"LongLandscape4Up", GetBindPosition, {{"Binding", "Long"}}, kPMLandscape, 4, 2, 0},
    {"LongLandscape6Up", GetBindPosition, {{"Binding", "Long"}}, kPMReverseLandscape, 6, 0, 0},
    {"LongPortrait", GetBindPosition, {{"Binding", "Long"}}, kPMPortrait, 0, 0, 0},
    {"LongPortrait2Up", GetBindPosition, {{"Binding", "Long"}}, kPMReversePortrait, 2, 2, 0},
    {"ShortPortrait", GetBindPosition, {{"Binding", "Short"}}, kPMPortrait, 0, 2, 0},
    {"ShortLandscape", GetBindPosition, {{"Binding", "Short"}}, kPMLandscape, 0, 0, 0},
    {"ShortOfNewPageFormat", GetBindPosition, {{"Binding", "Short"}}, 0, 0, 2, 0},
    {"LongWithoutOrientation", GetBindPosition, {{"Binding", "Long"}}, -1, 0, 0, 0},
    {"ShortWithoutOrientation", GetBindPosition, {{"Binding", "Short"}}, -1, 4, 0, 0},
    {"SelectColorPPDDefault", GetSelectColor, {}, 0, 0, 1, -1},
    {"SelectColorFixed", GetSelectColor, {{"SelectColor", "ColorFixed"}}, 0, 0, 0, 0},
    {"SelectColorOther", GetSelectColor, {{"SelectColor", "Auto"}}, 0, 0, 2, 0},
    {"FoldCentreStaple", GetFold, {{"StapleOption", "CenterStaple"}, {"Fold", "TriFold"}}, 0, 0, 1, 0},
    {"FoldStored", GetFold, {{"Fold", "ZFold2"}}, 0, 0, 3, 0},
    {"FoldPPDDefault", GetFold, {}, 0, 0, 5, 0},
    {"FoldUnmapped", GetFold, {{"Fold", "Gate"}}, 0, 0, 0, 0},
    /* "Off" decides at once, whatever "CopyProtectOption" holds. */
    {"JimonOffBeatsCopyProtect", GetJimonModeHideOption,
     {{"JimonModeHideOption", "Off"}, {"CopyProtectOption", "StampRepeat"}}, 0, 0, 0, 0},
    {"JimonOn", GetJimonModeHideOption, {{"JimonModeHideOption", "On"}}, 0, 0, 1, 0},
    {"JimonFallsToCopyProtect", GetJimonModeHideOption, {{"CopyProtectOption", "StampRepeat"}}, 0, 0, 7, 0},
    {"JimonPPDDefaults", GetJimonModeHideOption, {}, 0, 0, 5, 0},
    {"JimonUnmappedCopyProtect", GetJimonModeHideOption, {{"CopyProtectOption", "Other"}}, 0, 0, -1, 0},
    {"CopyProtectPPDDefault", GetCopyProtect, {}, 0, 0, 1, 0},
    {"CopyProtectStoredFalse", GetCopyProtect, {{"CopyProtectSet", "False"}}, 0, 0, 0, 0},
    {"CopyProtectLowerCaseTrue", GetCopyProtect, {{"CopyProtectSet", "true"}}, 0, 0, 0, 0},
    {"AccountTrackPPDDefault", GetAccountTrack, {}, 0, 0, 0, 0},
    {"AuthenticationNowhere", GetAuthentication, {}, 0, 0, -1, -1},
    {"AuthenticationStored", GetAuthentication, {{"QVAuthentication", "True"}}, 0, 0, 1, 0},
};
// The last argument makes the names readable, as in
// Settings/CodeReaders.MapsTheSettingsValue/BindLeft, so a single row can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Settings, CodeReaders, ::testing::ValuesIn(kCodeCases), CaseName);

/* Without a PPD only the model dictionary answers; the codes keep their defaults. */
class CodeReadersWithoutPPD : public ::testing::Test {
protected:
    // This fixture does not derive from SettingsTest, whose SetUp insists on a PPD and would fail
    // here.
    void SetUp() override
    {
        ASSERT_TRUE(sessionFixture_.Open("Nowhere", NULL));
        // The pointer starts as a non-null dummy that is not dereferenced. The assertion then
        // shows that GetPPDReference itself writes NULL when the session has no PPD.
        ppd_file_t *ppd = (ppd_file_t *)1;
        GetPPDReference(session_, &ppd);
        ASSERT_EQ(nullptr, ppd);
    }
    // gtest also calls this after a fatal failure in SetUp, so Close can be reached after an Open
    // that failed.
    void TearDown() override { sessionFixture_.Close(); }
    // Declared before the session so that it is constructed first and destroyed last.
    ScratchRoot root_;
    SessionFixture sessionFixture_;
    // A reference, not a copy: it follows whatever Open stores in the fixture later. It has to be
    // declared after sessionFixture_, which it is bound to.
    PMPrintSession &session_ = sessionFixture_.session;
    PDECoreContext *&context_ = sessionFixture_.context;
};

// Code and status have to be read together. SelectColor gives 2 with status -1 here, the same code
// that a stored "Auto" gives with status 0, while StapleOption reports 0 for both although nothing
// was found.
TEST_F(CodeReadersWithoutPPD, DefaultsAndStatuses)
{
    const struct {
        const char *name;
        CodeReader reader;
        SInt32 code;
        OSStatus status;
    } cases[] = {
        {"OutputMethod", GetOutputMethod, 0, -1},     {"StapleOption", GetStapleOption, 0, 0},
        {"PunchOption", GetPunchOption, 0, 0},        {"2in1", Get2in1Type, 0, 0},
        {"Poster", GetPosterType, 0, 0},              {"Original", GetOriginalImageType, -1, -1},
        {"Duplex", GetDuplexType, 0, 0},              {"Booklet", GetBookletType, 0, 0},
        {"Bind", GetBindPosition, 0, 0},              {"SelectColor", GetSelectColor, 2, -1},
        {"Fold", GetFold, 0, -1},                     {"Jimon", GetJimonModeHideOption, -1, -1},
        {"CopyProtect", GetCopyProtect, -1, -1},      {"AccountTrack", GetAccountTrack, -1, -1},
        {"Authentication", GetAuthentication, -1, -1},
    };
    for (const auto &c : cases) {
        // All rows fail on the same source lines, so the trace is what tells which reader was
        // running.
        SCOPED_TRACE(c.name);
        SInt32 code = 12345;
        EXPECT_EQ(c.status, c.reader(session_, &code));
        EXPECT_EQ(c.code, code);
    }
    // With settings.ppd this is true through the declared default of "PunchSet"; without a PPD
    // there is nothing left to make it true.
    EXPECT_FALSE(bGetPunch(session_));
    EXPECT_FALSE(bGetWMark(session_));
    EXPECT_FALSE(bIsProvided2in1Argument(session_));
}

using BooleanReaders = SettingsTest;

TEST_F(BooleanReaders, TrueExactlyForTrue)
{
    /* PPD defaults: StapleSet False, PunchSet True; no QVBorderLine option. */
    EXPECT_FALSE(bGetStaple(session_));
    EXPECT_TRUE(bGetPunch(session_));
    EXPECT_FALSE(bGetPosterBorder(session_));

    // The first two values are the opposite of the PPD defaults checked above, so the changed
    // answers can only come from the model dictionary.
    Store("StapleSet", "True");
    Store("PunchSet", "False");
    // Only the letter case differs from the accepted "True", which is stored under the same key
    // further down.
    Store("QVBorderLine", "TRUE");
    EXPECT_TRUE(bGetStaple(session_));
    EXPECT_FALSE(bGetPunch(session_));
    EXPECT_FALSE(bGetPosterBorder(session_));
    Store("QVBorderLine", "True");
    EXPECT_TRUE(bGetPosterBorder(session_));
}

TEST_F(BooleanReaders, WatermarkAndFormLookInTheTicketsPPDDictionary)
{
    /* The model dictionary does not count for these two. */
    Store("FormEnable", "True");
    // Both stored values contradict the answers expected below, so a reader that looked in the
    // model dictionary would fail.
    Store("WaterMarkEnable", "False");
    EXPECT_TRUE(bGetWMark(session_)); /* PPD default True */
    EXPECT_FALSE(bGetForm(session_)); /* no such option */
    EXPECT_FALSE(bIsProvidedWMarkArgument(session_));
    EXPECT_FALSE(bIsProvidedFormArgument(session_));

    // The dictionary is changed in place and not handed back. The reads that follow see the new
    // entries, so this is the ticket's own dictionary and is not released here.
    CFMutableDictionaryRef ppdDict = NULL;
    ASSERT_EQ(noErr, PMTicketGetPPDDict(PrintSettings(), kPMTopLevel, kPMTopLevel, &ppdDict));
    CFDictionarySetValue(ppdDict, CFSTR("WaterMarkEnable"), CFSTR("False"));
    CFDictionarySetValue(ppdDict, CFSTR("FormEnable"), CFSTR("True"));
    EXPECT_FALSE(bGetWMark(session_));
    EXPECT_TRUE(bGetForm(session_));
    // Presence depends on the entry and not on its value: "WaterMarkEnable" holds "False" and
    // still counts as provided.
    EXPECT_TRUE(bIsProvidedWMarkArgument(session_));
    EXPECT_TRUE(bIsProvidedFormArgument(session_));
}

TEST_F(BooleanReaders, FoldAndTwoInOnePresence)
{
    EXPECT_FALSE(bIsProvidedFoldArgument(session_)); /* a PPD default is not provided */
    // "None" is a stored value like any other, so the setting counts as provided.
    Store("Fold", "None");
    EXPECT_TRUE(bIsProvidedFoldArgument(session_));
    // Nothing has been stored under "Combination" at this point, yet the answer is true. In the
    // test without a PPD the same call gives false, so unlike the fold test this one does not need
    // an entry of its own in the model dictionary.
    EXPECT_TRUE(bIsProvided2in1Argument(session_));
}

} // namespace
