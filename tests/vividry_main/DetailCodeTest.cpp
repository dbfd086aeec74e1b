/*
 * DetailCodeTest.cpp - the detail view's picture choice and view type as plain functions,
 * and the panes' tables.
 */
#include "ImageDetailView.h"
#include "ImageMain.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string SamplePPD()
{
    return std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
}

/* The picture code for colour mode x original type, with model values or the PPD defaults
 * (sample: "Auto" and "Document"). */
TEST(ImageDetailCode, ColourModeTimesOriginalType)
{
    ppd_file_t *ppd = ppdOpenFile(SamplePPD().c_str());
    ASSERT_NE(nullptr, ppd);
    PPDUIOption *color = CreatePPDUIOption(ppd, "SelectColor");
    PPDUIOption *type = CreatePPDUIOption(ppd, "OriginalImageType");
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, type);

    const struct {
        CFStringRef color, type;
        SInt32 code;
        const char *file;
    } cases[] = {
        {NULL, NULL, 1, "Auto.tif"},                          /* both PPD defaults */
        {CFSTR("grayscale"), CFSTR("photo"), 260, "Photo_Mono.tif"},
        {CFSTR("Grayscale"), NULL, 257, "Auto_Mono.tif"},     /* default type, grey */
        {CFSTR("Color"), CFSTR("DTP"), 2, "DTP.tif"},
        {CFSTR("Auto"), CFSTR("WEB"), 7, "Web.tif"},
        {CFSTR("Grayscale"), CFSTR("CAD"), 259, "CAD_Mono.tif"},
        {CFSTR("Grayscale"), CFSTR("Document"), 257, "Auto_Mono.tif"},
        {CFSTR("Color"), CFSTR("Text"), 0, NULL},             /* no picture */
        {CFSTR("Grayscale"), CFSTR("Text"), 0, NULL},
        {CFSTR("Color"), CFSTR("Presen"), 0, NULL},           /* never computed */
    };
    for (const auto &c : cases) {
        SInt32 code = ImageDetailViewGetPictureCode(c.color, c.type, color, type);
        EXPECT_EQ(c.code, code) << Text(c.color) << " " << Text(c.type);
        const char *file = ImageDetailViewGetFileName(code);
        EXPECT_EQ(std::string(c.file != NULL ? c.file : "-"), std::string(file != NULL ? file : "-"));
    }
    /* Without the options the values count as missing: no grey, no type. */
    EXPECT_EQ(4, ImageDetailViewGetPictureCode(CFSTR("Grayscale"), CFSTR("Photo"), NULL, type));
    EXPECT_EQ(0, ImageDetailViewGetPictureCode(CFSTR("Grayscale"), CFSTR("Photo"), color, NULL));
    /* Rows that are never computed still name their files. */
    EXPECT_STREQ("ICM.tif", ImageDetailViewGetFileName(8));
    EXPECT_STREQ("Presen_Mono.tif", ImageDetailViewGetFileName(261));
    DeletePPDUIOption(color);
    DeletePPDUIOption(type);
    ppdClose(ppd);
}

TEST(ImageDetailCode, ViewTypeFromTheSection)
{
    EXPECT_EQ(kImageDetailViewPicture, ImageDetailViewTypeFromString(CFSTR("pict")));
    EXPECT_EQ(kImageDetailViewPicture, ImageDetailViewTypeFromString(CFSTR("Pict")));
    EXPECT_EQ(kImageDetailViewList, ImageDetailViewTypeFromString(CFSTR("LIST")));
    EXPECT_EQ(kImageDetailViewNone, ImageDetailViewTypeFromString(CFSTR("Picture")));
    EXPECT_EQ(kImageDetailViewNone, ImageDetailViewTypeFromString(CFSTR("")));
    EXPECT_EQ(kImageDetailViewNone, ImageDetailViewTypeFromString(NULL));
}

/* The key tables: counts, the quality rows' labels (id - 1, none for the paper-colour boxes),
 * and the keys the 3M pane stores itself. */
TEST(ImageMainTables, KeyTablesAndOwnKeys)
{
    EXPECT_EQ(3, iCountSetupPPDKeyTableImageMain1MP);
    EXPECT_EQ(4, iCountSetupPPDKeyTableImageMain2M);
    ASSERT_EQ(56, iCountSetupPPDKeyTableImageMain3M);
    EXPECT_STREQ("", SetupPPDKeyTableImageMain3M[56].key);
    for (SInt32 i = 9; i < 56; i++) {
        const SetupPPDKeyItem &row = SetupPPDKeyTableImageMain3M[i];
        if (row.controlID == 4305 || row.controlID == 6305) {
            EXPECT_EQ(nullptr, row.related) << row.key;
            continue;
        }
        ASSERT_NE(nullptr, row.related) << row.key;
        ASSERT_EQ(1u, row.related->count);
        EXPECT_EQ(row.controlID - 1, row.related->ids[0]) << row.key;
    }
    EXPECT_TRUE(ImageMain3MIsOwnKey(CFSTR("ColorModel")));
    EXPECT_FALSE(ImageMain3MIsOwnKey(CFSTR("colormodel")));
    EXPECT_FALSE(ImageMain3MIsOwnKey(CFSTR("TextColorMatching")));
    EXPECT_STREQ("Image3M_BlackOverPrint", ImageMainGetSummaryKey(kImageMain3M, 1015));
    EXPECT_EQ(nullptr, ImageMainGetSummaryKey(kImageMain3M, 1006));
    EXPECT_STREQ("Image2M_Density", ImageMainGetSummaryKey(kImageMain2M, 1003));
}

} // namespace
