/*
 * LayerNamesTest.cpp - the sheet direction rules and the layer file names composed from a
 * settings snapshot, without window or session.
 */
#include "PaperViewFixture.h"

namespace {

// Row numbers in layerDef. They have to keep the order of the folder list in
// FoldersInDrawingOrder, or a case would test another layer's procedure.
enum { kBack = 0, kBase, kPrint, kPoster, kBorder1, kBorder2, kDuplex, kBind, kPunch, kStaple };

TEST(PaperViewDirection, RulesNAndC)
{
    struct Case {
        SInt32 orientation, faces;
        bool known;
        char n, c;
    };
    // For supported values with the page count known, C is the opposite of N. Two and six pages
    // turn the sheet: portrait with one page gives N = V, with two pages N = H. An unsupported
    // count or orientation gives V for both rules. With the count unknown, C goes by orientation
    // alone (portrait H, landscape V), while N still uses the count.
    const Case cases[] = {
        {1, 1, true, 'V', 'H'}, {1, 2, true, 'H', 'V'},  {1, 4, true, 'V', 'H'},  {1, 6, true, 'H', 'V'},
        {1, 9, true, 'V', 'H'}, {1, 16, true, 'V', 'H'}, {1, 3, true, 'V', 'V'},  {1, 2, false, 'H', 'H'},
        {3, 2, true, 'H', 'V'}, {2, 1, true, 'H', 'V'},  {2, 2, true, 'V', 'H'},  {2, 6, true, 'V', 'H'},
        {2, 4, true, 'H', 'V'}, {4, 16, true, 'H', 'V'}, {4, 2, false, 'V', 'V'}, {2, 3, true, 'V', 'V'},
        {5, 2, true, 'V', 'V'}, {0, 1, true, 'V', 'V'},
    };
    for (const Case &c : cases) {
        // Rule N takes no known flag, so an unknown count can change C alone.
        EXPECT_EQ(c.n, PaperViewDirectionN(c.orientation, c.faces)) << c.orientation << "/" << c.faces;
        EXPECT_EQ(c.c, PaperViewDirectionC(c.orientation, c.faces, c.known))
            << c.orientation << "/" << c.faces << "/" << c.known;
    }
}

struct LayerCase {
    const char *name;
    std::function<void(PaperViewSettings &)> set;
    int row;
    const char *expected; /* "-": not drawn */
};

/* Sets portrait, pages per sheet known (1), bind position left on the snapshot first. */
void Upright(PaperViewSettings &s)
{
    s.orientation = 1;
    s.nupFaces = 1;
    s.nupFacesKnown = 1;
    s.bindPosition = 0;
}

// Sets the switch along with the type, because a type alone does not turn combination on.
// Orientation and pages stay as they are, and they still decide the direction.
void Combine(PaperViewSettings &s, SInt32 type)
{
    s.combination = 1;
    s.combinationType = type;
}

// The letter in a name comes from rule N while combination is off and from rule C while it is on.
// Portrait with two pages therefore prints as H_2up, but as V_2up with combination type 1. The
// combination type also picks the ending: 3 and 6 give 2upRR, 4 and 5 give 2up2R, and 7 draws no
// print at all.
const LayerCase kLayerCases[] = {
    {"background always", [](PaperViewSettings &) {}, kBack, "Background"},
    {"portrait 2-up combination off", [](PaperViewSettings &s) { Upright(s); s.nupFaces = 2; }, kPrint,
     "Color/H_2up"},
    {"portrait 2-up combination type 1", [](PaperViewSettings &s) { Upright(s); s.nupFaces = 2; Combine(s, 1); },
     kPrint, "Color/V_2up"},
    {"landscape, pages unknown, combination on", [](PaperViewSettings &s) {
         // Rule C ignores the unknown count and takes V from landscape. With the count known, the
         // same values would give H.
         s.orientation = 2; s.nupFaces = 2; s.nupFacesKnown = 0; Combine(s, 1); },
     kBase, "Base_V"},
    {"colour mode 0 counts as colour", [](PaperViewSettings &s) { Upright(s); s.colorMode = 0; }, kPrint,
     "Color/V_1up"},
    {"grey", [](PaperViewSettings &s) { Upright(s); s.colorMode = 2; s.nupFaces = 16; }, kPrint, "Mono/V_16up"},
    {"three pages per sheet print as one", [](PaperViewSettings &s) { Upright(s); s.nupFaces = 3; }, kPrint,
     "Color/V_1up"},
    {"six pages on landscape", [](PaperViewSettings &s) { Upright(s); s.orientation = 2; s.nupFaces = 6; },
     kPrint, "Color/V_6up"},
    {"combination repeat reversed", [](PaperViewSettings &s) { Upright(s); Combine(s, 3); }, kPrint,
     "Color/H_2upRR"},
    {"combination type 6", [](PaperViewSettings &s) { Upright(s); Combine(s, 6); }, kPrint, "Color/H_2upRR"},
    {"combination type 4", [](PaperViewSettings &s) { Upright(s); Combine(s, 4); }, kPrint, "Color/H_2up2R"},
    {"combination type 5", [](PaperViewSettings &s) { Upright(s); Combine(s, 5); }, kPrint, "Color/H_2up2R"},
    {"combination type outside 1-6: no print", [](PaperViewSettings &s) { Upright(s); Combine(s, 7); }, kPrint,
     "-"},
    {"base without booklet", [](PaperViewSettings &s) { Upright(s); }, kBase, "Base_V"},
    {"booklet 3 on V", [](PaperViewSettings &s) { Upright(s); s.booklet = 1; s.bookletType = 3; }, kBase,
     "Base_Booklet_V_R"},
    {"booklet 4 on V", [](PaperViewSettings &s) { Upright(s); s.booklet = 1; s.bookletType = 4; }, kBase,
     "Base_Booklet_V_L"},
    {"booklet 1 on V: no base", [](PaperViewSettings &s) { Upright(s); s.booklet = 1; s.bookletType = 1; }, kBase,
     "-"},
    {"booklet 1 on H", [](PaperViewSettings &s) { Upright(s); s.orientation = 2; s.booklet = 1; s.bookletType = 1; },
     kBase, "Base_Booklet_H_T"},
    {"booklet 2 on H", [](PaperViewSettings &s) { Upright(s); s.orientation = 2; s.booklet = 1; s.bookletType = 2; },
     kBase, "Base_Booklet_H_B"},
    {"booklet 3 on H: no base", [](PaperViewSettings &s) {
         // Booklet types 3 and 4 have a base for V, types 1 and 2 for H. A type that does not fit
         // the direction draws no base, with no fall back to the plain Base_H.
         Upright(s); s.orientation = 4; s.booklet = 1; s.bookletType = 3; },
     kBase, "-"},
    {"poster 3x3 by rule N", [](PaperViewSettings &s) { Upright(s); s.poster = 1; s.posterType = 3; }, kPoster,
     "Poster_V_3x3"},
    {"poster 2x2 landscape", [](PaperViewSettings &s) { Upright(s); s.orientation = 2; s.poster = 1; s.posterType = 2; },
     kPoster, "Poster_H_2x2"},
    {"poster off", [](PaperViewSettings &s) { Upright(s); s.posterType = 3; }, kPoster, "-"},
    {"poster with combination on", [](PaperViewSettings &s) {
         // Combination switches the poster layer off even though type 4 is set. The catalogue
         // sweep turns posters on only without combination for the same reason.
         Upright(s); s.poster = 1; s.posterType = 4; Combine(s, 1); },
     kPoster, "-"},
    {"poster type without grid", [](PaperViewSettings &s) { Upright(s); s.poster = 1; s.posterType = 5; }, kPoster,
     "-"},
    {"border type 1", [](PaperViewSettings &s) { Upright(s); s.border = 1; s.borderType = 1; s.nupFaces = 4; },
     kBorder1, "Borderline1_V_4up"},
    {"border type 3", [](PaperViewSettings &s) { Upright(s); s.border = 1; s.borderType = 3; }, kBorder1,
     "Borderline1_V_1up"},
    {"border with combination uses 2up", [](PaperViewSettings &s) {
         // The print layer for type 3 ends in 2upRR, but the border has a single 2up picture for
         // combinations. It replaces the 1up that the page count would give.
         Upright(s); s.border = 1; s.borderType = 1; Combine(s, 3); },
     kBorder1, "Borderline1_H_2up"},
    {"border type 2 is not Borderline1", [](PaperViewSettings &s) { Upright(s); s.border = 1; s.borderType = 2; },
     kBorder1, "-"},
    {"poster border", [](PaperViewSettings &s) {
         // Both borders are on and the poster's wins: the name carries the 2x2 grid instead of the
         // 1up of the page border.
         Upright(s); s.poster = 1; s.posterType = 2; s.posterBorder = 1; s.border = 1; s.borderType = 1; },
     kBorder1, "Borderline1_V_2x2"},
    {"poster border without poster grid", [](PaperViewSettings &s) { Upright(s); s.posterBorder = 1; }, kBorder1,
     "-"},
    {"border type 2", [](PaperViewSettings &s) { Upright(s); s.border = 1; s.borderType = 2; s.nupFaces = 9; },
     kBorder2, "Borderline2_V_9up"},
    {"border type 4 with combination", [](PaperViewSettings &s) {
         Upright(s); s.border = 1; s.borderType = 4; Combine(s, 5); },
     kBorder2, "Borderline2_H_2up"},
    {"border type 2 under a poster", [](PaperViewSettings &s) {
         // The poster also hides Borderline2, although the page border is on with a type that
         // would draw it.
         Upright(s); s.border = 1; s.borderType = 2; s.poster = 1; s.posterType = 2; },
     kBorder2, "-"},
    {"duplex right", [](PaperViewSettings &s) { Upright(s); s.duplex = 1; s.bindPosition = 1; }, kDuplex,
     "Duplex_V_R"},
    {"duplex off", [](PaperViewSettings &s) { Upright(s); }, kDuplex, "-"},
    {"duplex with a bind position without side", [](PaperViewSettings &s) {
         // Bind positions 0 to 3 stand for L, R, T and B in the names. Position 4 has no letter,
         // so the layer is left out rather than drawn with half a name.
         Upright(s); s.duplex = 1; s.bindPosition = 4; },
     kDuplex, "-"},
    {"binding position", [](PaperViewSettings &s) { Upright(s); s.bindPosition = 3; }, kBind,
     "Binding Position_V_B"},
    {"binding position under a booklet", [](PaperViewSettings &s) {
         // Position 0 from Upright has a side, so it is the booklet that hides this layer.
         Upright(s); s.booklet = 1; s.bookletType = 3; },
     kBind, "-"},
    {"binding position under a poster", [](PaperViewSettings &s) { Upright(s); s.poster = 1; s.posterType = 2; },
     kBind, "-"},
    {"punch without option", [](PaperViewSettings &s) { Upright(s); s.punch = 1; }, kPunch, "Punch_V_L"},
    {"punch 3 holes at the top", [](PaperViewSettings &s) {
         // Option 2 adds the 3P part and position 2 the T. An option without a hole part, such as
         // 4 in the next case, still draws the punch but leaves that part out.
         Upright(s); s.punch = 1; s.punchOption = 2; s.bindPosition = 2; },
     kPunch, "Punch_V_3P_T"},
    {"punch option 4 leaves Q out", [](PaperViewSettings &s) { Upright(s); s.punch = 1; s.punchOption = 4; },
     kPunch, "Punch_V_L"},
    {"punch off", [](PaperViewSettings &s) { Upright(s); s.punchOption = 1; }, kPunch, "-"},
    {"two staples on bind position 2", [](PaperViewSettings &s) {
         // Two staples take their side from the bind position. A single staple has its side in the
         // option itself: option 1 stays L even with bind position 3.
         Upright(s); s.staple = 1; s.stapleOption = 3; s.bindPosition = 2; },
     kStaple, "Staple_V_2_T"},
    {"one staple left", [](PaperViewSettings &s) { Upright(s); s.staple = 1; s.stapleOption = 1; s.bindPosition = 3; },
     kStaple, "Staple_V_1_L"},
    {"one staple right", [](PaperViewSettings &s) { Upright(s); s.staple = 1; s.stapleOption = 2; }, kStaple,
     "Staple_V_1_R"},
    {"staple option 0", [](PaperViewSettings &s) { Upright(s); s.staple = 1; }, kStaple, "-"},
    {"two staples without side", [](PaperViewSettings &s) {
         // Position -1 gives no side, which the two-staple name needs, so nothing is drawn.
         Upright(s); s.staple = 1; s.stapleOption = 3; s.bindPosition = -1; },
     kStaple, "-"},
};

class LayerNames : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerNames, Composed)
{
    const LayerCase &c = GetParam();
    // A fresh snapshot for each case, so "duplex off" and "poster off" rely on the reset leaving
    // those switches off.
    SnapshotState snapshot;
    c.set(snapshot.s());
    EXPECT_EQ(c.expected, LayerName(snapshot.state, c.row)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerNames, ::testing::ValuesIn(kLayerCases));

TEST(LayerTable, FoldersInDrawingOrder)
{
    // Layers are drawn in this order, so later ones lie on top of earlier ones. The spelling
    // counts as well, including the space in "Binding Position/", because these texts become part
    // of the file path.
    const char *const folders[] = {"Background/",
                                   "Base/",
                                   "print/",
                                   "Poster/",
                                   "Borderline/Borderline1/",
                                   "Borderline/Borderline2/",
                                   "Duplex/",
                                   "Binding Position/",
                                   "Punch/",
                                   "Staple/"};
    for (int i = 0; i < kPaperViewLayerCount; i++) {
        // Stops at the first empty row, since a null procedure marks the end of the table and what
        // follows would not be a layer.
        ASSERT_NE(nullptr, layerDef[i].proc) << i;
        EXPECT_EQ(folders[i], Text(layerDef[i].folder)) << i;
    }
    // The table holds one more entry than the layer count, and its null procedure is the end mark.
    // A new layer has to go before it, and the count has to grow with it.
    EXPECT_EQ(nullptr, layerDef[kPaperViewLayerCount].proc);
}

} /* namespace */
