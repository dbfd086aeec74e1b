/*
 * IconNamesTest.cpp - the status-icon file names and the choice of the two setting icons,
 * composed from a settings snapshot without window or session.
 */
#include "PaperViewFixture.h"

namespace {

// Row numbers in iconDef. The Composed test also expects each row to report its own number as the
// slot, so the order here has to follow both the table and the slot numbers.
enum { kLayout = 0, kJob, kSetting1, kSetting2, kVividry, kAuth, kAccount, kCopyProtect };

// One snapshot change and the name expected from one icon row. An empty expected text is not the
// same as "-": the slot is shown, but the procedure added no name.
struct IconCase {
    const char *name;
    std::function<void(PaperViewSettings &)> set;
    int row;
    const char *expected; /* "-": slot hidden */
};

// Marks both the page count and the layout as known. A case that needs one of them unknown has to
// clear its flag after this call, or the call sets it again.
void Pages(PaperViewSettings &s, SInt32 orientation, SInt32 faces, SInt32 layout)
{
    s.orientation = orientation;
    s.nupFaces = faces;
    s.nupFacesKnown = 1;
    s.nupLayout = layout;
    s.nupLayoutKnown = 1;
}

// Two kinds of bad input are kept apart. An unknown flag or a single page hides the layout slot
// ("-"), while a known but unsupported count, layout or orientation leaves it shown with the bare
// prefix "PageLayout_". The H_ part depends on pages and orientation together: nine or sixteen
// pages have it on landscape, but six pages have it on portrait and lose it on landscape. Copy
// protection reads two fields: copyProtect 0 gives CP_off with mode 1, but CP2_Off with mode 5 or
// -1.
const IconCase kIconCases[] = {
    {"2 pages left to right", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); }, kLayout, "PageLayout_LtoR"},
    {"2 pages layout 5 landscape", [](PaperViewSettings &s) { Pages(s, 4, 2, 5); }, kLayout, "PageLayout_TtoB"},
    {"2 pages right to left", [](PaperViewSettings &s) { Pages(s, 3, 2, 6); }, kLayout, "PageLayout_RtoL"},
    {"2 pages layout 3 landscape", [](PaperViewSettings &s) { Pages(s, 2, 2, 3); }, kLayout, "PageLayout_TtoB"},
    {"4 pages portrait", [](PaperViewSettings &s) { Pages(s, 1, 4, 3); }, kLayout,
     "PageLayout_SidewaysfromUpperRight"},
    {"9 pages landscape", [](PaperViewSettings &s) { Pages(s, 2, 9, 5); }, kLayout,
     "PageLayout_H_DownwardfromUpperLeft"},
    {"16 pages reverse landscape", [](PaperViewSettings &s) { Pages(s, 4, 16, 6); }, kLayout,
     "PageLayout_H_DownwardfromUpperRight"},
    {"6 pages portrait is sideways", [](PaperViewSettings &s) { Pages(s, 1, 6, 1); }, kLayout,
     "PageLayout_H_SidewaysfromUpperLeft"},
    {"6 pages landscape", [](PaperViewSettings &s) { Pages(s, 2, 6, 1); }, kLayout,
     "PageLayout_SidewaysfromUpperLeft"},
    {"3 pages known: bare name", [](PaperViewSettings &s) { Pages(s, 1, 3, 1); }, kLayout, "PageLayout_"},
    {"other layout: bare name", [](PaperViewSettings &s) { Pages(s, 1, 4, 2); }, kLayout, "PageLayout_"},
    {"other orientation: bare name", [](PaperViewSettings &s) { Pages(s, 7, 4, 1); }, kLayout, "PageLayout_"},
    {"one page: hidden", [](PaperViewSettings &s) { Pages(s, 1, 1, 1); }, kLayout, "-"},
    {"layout unknown: hidden", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); s.nupLayoutKnown = 0; }, kLayout, "-"},
    {"pages unknown: hidden", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); s.nupFacesKnown = 0; }, kLayout, "-"},
    {"output normal", [](PaperViewSettings &s) { s.outputMethod = 0; }, kJob, "Jobmanagement_print"},
    {"output stored and printed", [](PaperViewSettings &s) { s.outputMethod = 3; }, kJob, "Jobmanagement_p_HDD"},
    {"output authenticated", [](PaperViewSettings &s) { s.outputMethod = 6; }, kJob, "Jobmanagement_AuthPrint"},
    {"output unknown keeps the slot", [](PaperViewSettings &s) { s.outputMethod = 9; }, kJob, "Jobmanagement_"},
    {"colour auto", [](PaperViewSettings &s) { s.colorMode = 1; s.originalImageType = 0; }, kVividry, "Color_Auto"},
    {"grey photo", [](PaperViewSettings &s) { s.colorMode = 2; s.originalImageType = 4; }, kVividry, "Mono_Photo"},
    {"fixed colour web", [](PaperViewSettings &s) { s.colorMode = 0; s.originalImageType = 7; }, kVividry,
     "Color_Web"},
    {"image type unknown", [](PaperViewSettings &s) { s.originalImageType = -1; }, kVividry, "-"},
    {"image type 8", [](PaperViewSettings &s) { s.originalImageType = 8; }, kVividry, "-"},
    {"authentication on", [](PaperViewSettings &s) { s.authentication = 1; }, kAuth, "Authentication_on"},
    {"authentication off", [](PaperViewSettings &s) { s.authentication = 0; }, kAuth, "Authentication_off"},
    {"authentication unknown", [](PaperViewSettings &s) { s.authentication = -1; }, kAuth, "-"},
    {"account on", [](PaperViewSettings &s) { s.accountTrack = 1; }, kAccount, "Account_on"},
    {"account off", [](PaperViewSettings &s) { s.accountTrack = 0; }, kAccount, "Account_off"},
    {"account unknown", [](PaperViewSettings &s) { s.accountTrack = -1; }, kAccount, "-"},
    {"copy protect on, hide off", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 0; }, kCopyProtect,
     "CP_on_HIDE_off"},
    {"copy protect on, hide on", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 1; }, kCopyProtect,
     "CP_on_HIDE_on"},
    {"copy guard", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 4; }, kCopyProtect, "CP2_Guard"},
    {"password copy", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 5; }, kCopyProtect,
     "CP2_Password"},
    {"copy protect", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 6; }, kCopyProtect, "CP2_Protect"},
    {"stamp repeat", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = 7; }, kCopyProtect, "CP2_Stamp"},
    {"copy protect on, mode unknown: folder alone", [](PaperViewSettings &s) { s.copyProtect = 1; s.jimonMode = -1; },
     kCopyProtect, ""},
    {"copy protect off, mode 1", [](PaperViewSettings &s) { s.copyProtect = 0; s.jimonMode = 1; }, kCopyProtect,
     "CP_off"},
    {"copy protect off, mode unknown", [](PaperViewSettings &s) { s.copyProtect = 0; s.jimonMode = -1; },
     kCopyProtect, "CP2_Off"},
    {"copy protect off, mode 5", [](PaperViewSettings &s) { s.copyProtect = 0; s.jimonMode = 5; }, kCopyProtect,
     "CP2_Off"},
    {"copy protect unknown", [](PaperViewSettings &s) { s.copyProtect = -1; s.jimonMode = 0; }, kCopyProtect, "-"},
    {"setting slot without procedure", [](PaperViewSettings &) {}, kSetting1, "-"},
};

class IconNames : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconNames, Composed)
{
    const IconCase &c = GetParam();
    SnapshotState snapshot;
    // Starts these three as unknown, whatever the reset gives them. This has to come before the
    // case's own change, which would otherwise be overwritten.
    snapshot.s().authentication = snapshot.s().accountTrack = snapshot.s().copyProtect = -1;
    c.set(snapshot.s());
    // IconName starts from -1 as well, so a procedure that reports no slot fails the second check.
    // That check also covers the "-" cases: a hidden row still has to say which slot it hides.
    SInt32 slot = -1;
    EXPECT_EQ(c.expected, IconName(snapshot.state, c.row, &slot)) << c.name;
    EXPECT_EQ(c.row, slot) << c.name;
}

// The generated tests are numbered, not named, which is why each check prints the name of its
// case.
INSTANTIATE_TEST_SUITE_P(Cases, IconNames, ::testing::ValuesIn(kIconCases));

// Here the name procedure is called directly, without iconDef or a slot, so these cases do not
// depend on how the two slots are filled.
struct SettingIconCase {
    const char *name;
    std::function<void(PaperViewSettings &)> set;
    PaperViewIconNameProc proc;
    const char *expected;
};

// Combination icons need both a type and a direction. One page on portrait gives the H_ form and
// two pages give the form without it. Types 3 and 5 each have an icon for one direction and are
// hidden in the other. An unsupported orientation or known page count is different again: the slot
// stays shown with the folder "Combination/" alone.
const SettingIconCase kSettingIconCases[] = {
    {"2in1 on H", [](PaperViewSettings &s) { Pages(s, 1, 1, 1); s.combinationType = 1; }, GetIconName2in1,
     "Combination/Combination_H_2in1"},
    {"reversal L on H", [](PaperViewSettings &s) { Pages(s, 1, 4, 1); s.combinationType = 3; }, GetIconName2in1,
     "Combination/Combination_H_2RepeatReversalL"},
    {"repeat on V", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); s.combinationType = 2; }, GetIconName2in1,
     "Combination/Combination_2Repeat"},
    {"reversal U on V", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); s.combinationType = 5; }, GetIconName2in1,
     "Combination/Combination_2RepeatReversalU"},
    {"reversal D on landscape", [](PaperViewSettings &s) { Pages(s, 2, 1, 1); s.combinationType = 6; },
     GetIconName2in1, "Combination/Combination_2RepeatReversalD"},
    {"reversal L has no V icon", [](PaperViewSettings &s) { Pages(s, 1, 2, 1); s.combinationType = 3; },
     GetIconName2in1, "-"},
    {"reversal U has no H icon", [](PaperViewSettings &s) { Pages(s, 1, 1, 1); s.combinationType = 5; },
     GetIconName2in1, "-"},
    {"combination off", [](PaperViewSettings &s) { Pages(s, 1, 1, 1); s.combinationType = 0; }, GetIconName2in1, "-"},
    {"odd orientation: folder alone", [](PaperViewSettings &s) { Pages(s, 5, 1, 1); s.combinationType = 1; },
     GetIconName2in1, "Combination/"},
    {"three pages known: folder alone", [](PaperViewSettings &s) { Pages(s, 1, 3, 1); s.combinationType = 1; },
     GetIconName2in1, "Combination/"},
    {"pages unknown: rule C gives H", [](PaperViewSettings &s) {
         // The count stays 3, as in the case before, but is no longer known. It is then ignored
         // and portrait alone decides, so the result changes from the bare folder to the H_ icon.
         Pages(s, 1, 3, 1); s.nupFacesKnown = 0; s.combinationType = 1; },
     GetIconName2in1, "Combination/Combination_H_2in1"},
    {"fold 1", [](PaperViewSettings &s) { s.fold = 1; }, GetIconNameFold, "Fold/CenterStaple"},
    {"fold 3", [](PaperViewSettings &s) { s.fold = 3; }, GetIconNameFold, "Fold/Z_Fold"},
    {"fold 4", [](PaperViewSettings &s) { s.fold = 4; }, GetIconNameFold, "Fold/CenterStapleandFold"},
    {"fold 5", [](PaperViewSettings &s) { s.fold = 5; }, GetIconNameFold, "Fold/Half_Fold"},
    {"fold 6", [](PaperViewSettings &s) { s.fold = 6; }, GetIconNameFold, "Fold/LetterFoldIn"},
    {"no fold", [](PaperViewSettings &s) { s.fold = 0; }, GetIconNameFold, "-"},
    {"watermark", [](PaperViewSettings &s) { s.watermark = 1; }, GetIconNameWMark, "Overlay/Watermark_transparent_on"},
    {"watermark off", [](PaperViewSettings &s) { s.form = 1; }, GetIconNameWMark, "-"},
    {"form", [](PaperViewSettings &s) { s.form = 1; }, GetIconNameForm, "Overlay/Overlay_on"},
    {"form off", [](PaperViewSettings &s) { s.watermark = 1; }, GetIconNameForm, "-"},
    {"watermark before form", [](PaperViewSettings &s) { s.watermark = 1; s.form = 1; }, GetIconNameWMarkForm,
     "Overlay/Watermark_transparent_on"},
    {"form alone", [](PaperViewSettings &s) { s.form = 1; }, GetIconNameWMarkForm, "Overlay/Overlay_on"},
    {"neither", [](PaperViewSettings &) {}, GetIconNameWMarkForm, "-"},
};

class SettingIconNames : public ::testing::TestWithParam<SettingIconCase> {};

TEST_P(SettingIconNames, Composed)
{
    const SettingIconCase &c = GetParam();
    // Nothing is preset here, so cases such as "watermark off" and "neither" rely on the reset
    // leaving watermark and form off.
    SnapshotState snapshot;
    c.set(snapshot.s());
    EXPECT_EQ(c.expected, SettingIconName(snapshot.state, c.proc)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingIconNames, ::testing::ValuesIn(kSettingIconCases));

/* Slots 2 and 3 by what is offered: every combination of combination (C), fold (F),
 * watermark (W) and form (O). */
TEST(SettingIconChoice, TruthTable)
{
    const PaperViewIconNameProc none = NULL, c2in1 = GetIconName2in1, fold = GetIconNameFold,
                                wmark = GetIconNameWMark, form = GetIconNameForm, both = GetIconNameWMarkForm;
    // The four flags say what is offered, and the two procedures are what slots 2 and 3 must then
    // hold.
    struct Row {
        bool c, f, w, o;
        PaperViewIconNameProc slot2, slot3;
    };
    // Combination takes slot 2 and fold takes slot 3 whenever they are offered. Watermark and form
    // share what is left. With both slots free, watermark goes to slot 2 and form to slot 3, and
    // form alone goes to slot 2. With one slot free and both offered, the joint procedure fills
    // it, as in 0111 and 1011. With no slot free they are dropped, as in 1111.
    const Row rows[] = {
        {0, 0, 0, 0, none, none},   {0, 0, 0, 1, form, none},   {0, 0, 1, 0, wmark, none},
        {0, 0, 1, 1, wmark, form},  {0, 1, 0, 0, none, fold},   {0, 1, 0, 1, form, fold},
        {0, 1, 1, 0, wmark, fold},  {0, 1, 1, 1, both, fold},   {1, 0, 0, 0, c2in1, none},
        {1, 0, 0, 1, c2in1, form},  {1, 0, 1, 0, c2in1, wmark}, {1, 0, 1, 1, c2in1, both},
        {1, 1, 0, 0, c2in1, fold},  {1, 1, 0, 1, c2in1, fold},  {1, 1, 1, 0, c2in1, fold},
        {1, 1, 1, 1, c2in1, fold},
    };
    for (const Row &r : rows) {
        SnapshotState snapshot;
        // Just the offered flags are set, not the settings themselves: the choice follows what the
        // user can set, not what is switched on.
        snapshot.s().combinationOffered = r.c;
        snapshot.s().foldOffered = r.f;
        snapshot.s().watermarkOffered = r.w;
        snapshot.s().formOffered = r.o;
        // Both slots start with a procedure in place, so the rows that expect none show that the
        // choice clears a slot and does not merely leave it alone.
        snapshot.state.settingIconProcs[0] = snapshot.state.settingIconProcs[1] = GetIconNameFold;
        PaperViewChooseSettingIcons(&snapshot.state);
        // A failed comparison of procedures prints mere addresses, so the row is spelled out, for
        // example "C0 F1 W1 O1".
        std::string row = std::string("C") + (r.c ? "1" : "0") + " F" + (r.f ? "1" : "0") + " W" + (r.w ? "1" : "0") +
                          " O" + (r.o ? "1" : "0");
        EXPECT_EQ(r.slot2, snapshot.state.settingIconProcs[0]) << row;
        EXPECT_EQ(r.slot3, snapshot.state.settingIconProcs[1]) << row;
    }
}

// Joins the two halves tested above: the choice fills the slots, then the icon rows compose names
// through them. Fold and form offered is row 0101 of the truth table, so form is expected in slot
// 2 and fold in slot 3.
TEST(SettingIconChoice, SlotsUseTheChosenProcedure)
{
    SnapshotState snapshot;
    snapshot.s().foldOffered = 1;
    snapshot.s().formOffered = 1;
    // Fold 2 shares the Z_Fold icon with fold 3 in the table above.
    snapshot.s().fold = 2;
    snapshot.s().form = 1;
    // Has to run before IconName, because a setting row without a procedure is hidden.
    PaperViewChooseSettingIcons(&snapshot.state);
    SInt32 slot = -1;
    EXPECT_EQ("Overlay/Overlay_on", IconName(snapshot.state, kSetting1, &slot));
    EXPECT_EQ(kPaperViewSlotSetting1, slot);
    EXPECT_EQ("Fold/Z_Fold", IconName(snapshot.state, kSetting2, &slot));
    EXPECT_EQ(kPaperViewSlotSetting2, slot);
}

TEST(PaperViewCaption, KeysByPagesPerSheet)
{
    // The counts without a key lie below, between and above the supported ones, so a lookup that
    // rounds to the nearest count or accepts a range would fail.
    const struct {
        SInt32 faces;
        const char *key;
    } cases[] = {{2, "icon2in1"}, {4, "icon4in1"}, {6, "icon6in1"}, {9, "icon9in1"}, {16, "icon16in1"},
                 {1, "<null>"},   {3, "<null>"},   {8, "<null>"},   {17, "<null>"}};
    for (const auto &c : cases)
        EXPECT_EQ(c.key, Text(PaperViewCaptionKey(c.faces))) << c.faces;
}

} /* namespace */
