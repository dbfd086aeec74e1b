/*
 * pvgen_catalogue.cpp - every layer and icon name the paper preview can compose.
 *
 * Layer names join their parts with "_": <Layer>_<direction>_<pages|grid|side...>; the print
 * layer sits in a "Color/" or "Mono/" folder. Icon names are those of the status-icon slots;
 * a slot whose setting has no icon of its own asks for the folder's bare name (for example
 * "PageLayout_" or the folder "Combination/" alone, a file named ".icns"), so those are made
 * as well.
 */
#include "pvgen.h"

namespace pvgen {

namespace {

// PaintLayer's helpers use the 156 by 110 sideways sheet for 'H' and the upright one for any other
// value.
const char kDirections[] = {'H', 'V'};
const char kSides[] = {'L', 'R', 'T', 'B'};
// Each value is both a part of the file name and the key that CellGrid compares to choose columns
// and rows. A spelling CellGrid does not know falls back to a single cell, which is also how "1up"
// gets its one page.
const char *const kPagesOff[] = {"1up", "2up", "4up", "6up", "9up", "16up"};
// CellGrid matches the "2up" prefix, so both give two cells. PaintPrint compares the full string
// to turn one cell upside down: the second for "2upRR", the first for "2up2R".
const char *const kPagesCombination[] = {"2upRR", "2up2R"};
// Tiles per side, so 3 is named "3x3" and PaintPoster draws two cut lines each way.
const int kGrids[] = {2, 3, 4};

std::string Grid(int n)
{
    return std::to_string(n) + "x" + std::to_string(n);
}

// Makes a real string of the letter. Adding a bare char to a literal such as "Base/Base_" would
// move the pointer instead of appending.
std::string Dir(char d)
{
    return std::string(1, d);
}

// Appends one spec per picture. Each spec carries its path without ".tif" and the fields its
// painter reads, so the letters in the path and the fields must be set from the same loop
// variables or the picture will not match its name.
void AddLayers(std::vector<LayerSpec> &out)
{
    LayerSpec back;
    back.path = "Background/Background";
    back.kind = LayerKind::Background;
    out.push_back(back);

    for (char d : kDirections) {
        LayerSpec base;
        base.path = "Base/Base_" + Dir(d);
        base.kind = LayerKind::Base;
        base.direction = d;
        out.push_back(base);
    }
    /* Booklets: spine right or left on an upright sheet, top or bottom on a sideways one. */
    const struct {
        // Only these four pairs get a file, not every direction with every side. PaintBooklet puts
        // the spine on the given side and lets the second leaf show 5 units beyond it.
        char direction;
        char side;
    } kBooklets[] = {{'V', 'R'}, {'V', 'L'}, {'H', 'T'}, {'H', 'B'}};
    for (const auto &b : kBooklets) {
        LayerSpec booklet;
        booklet.path = "Base/Base_Booklet_" + Dir(b.direction) + "_" + Dir(b.side);
        booklet.kind = LayerKind::Booklet;
        booklet.direction = b.direction;
        booklet.side = b.side;
        out.push_back(booklet);
    }

    // Two colour modes, two directions and eight page parts give 32 layers. The mode appears only
    // as a folder, as in "print/Mono/H_4up", and these names have no layer prefix.
    for (bool mono : {false, true}) {
        for (char d : kDirections) {
            std::vector<std::string> pages(std::begin(kPagesOff), std::end(kPagesOff));
            pages.insert(pages.end(), std::begin(kPagesCombination), std::end(kPagesCombination));
            for (const std::string &p : pages) {
                LayerSpec print;
                // The leading std::string is needed because both "print/" and the chosen folder
                // are plain character pointers, which cannot be added.
                print.path = std::string("print/") + (mono ? "Mono/" : "Color/") + Dir(d) + "_" + p;
                print.kind = LayerKind::Print;
                print.direction = d;
                print.pages = p;
                print.mono = mono;
                out.push_back(print);
            }
        }
    }

    for (char d : kDirections) {
        for (int g : kGrids) {
            LayerSpec poster;
            poster.path = "Poster/Poster_" + Dir(d) + "_" + Grid(g);
            poster.kind = LayerKind::Poster;
            poster.direction = d;
            poster.grid = g;
            out.push_back(poster);

            // Poster tiles have borders only under Borderline1. The BorderGrid kind makes
            // PaintBorder take its cells from grid instead of pages, with no gap, so neighbouring
            // tiles touch.
            LayerSpec tiles;
            tiles.path = "Borderline/Borderline1/Borderline1_" + Dir(d) + "_" + Grid(g);
            tiles.kind = LayerKind::BorderGrid;
            tiles.direction = d;
            tiles.grid = g;
            out.push_back(tiles);
        }
        // The combination parts are left out here, so borders exist only for the plain page
        // counts.
        for (const char *p : kPagesOff) {
            for (int style : {1, 2}) {
                LayerSpec border;
                // The style number goes into both the folder and the file name, for example
                // "Borderline/Borderline2/Borderline2_V_9up". Style 2 is drawn as a double line.
                std::string layer = "Borderline" + std::to_string(style);
                border.path = "Borderline/" + layer + "/" + layer + "_" + Dir(d) + "_" + p;
                border.kind = LayerKind::BorderPages;
                border.direction = d;
                border.pages = p;
                border.borderStyle = style;
                out.push_back(border);
            }
        }
        for (char s : kSides) {
            LayerSpec duplex;
            duplex.path = "Duplex/Duplex_" + Dir(d) + "_" + Dir(s);
            duplex.kind = LayerKind::Duplex;
            duplex.direction = d;
            duplex.side = s;
            out.push_back(duplex);

            LayerSpec bind;
            bind.path = "Binding Position/Binding Position_" + Dir(d) + "_" + Dir(s);
            bind.kind = LayerKind::Bind;
            bind.direction = d;
            bind.side = s;
            out.push_back(bind);

            // A count of 0 drops the count from the name: "Punch_V_L" beside "Punch_V_3P_L".
            // PaintPunch then draws two open rings instead of filled holes.
            for (int holes : {0, 2, 3, 4}) {
                LayerSpec punch;
                punch.path = "Punch/Punch_" + Dir(d) + "_" + (holes ? std::to_string(holes) + "P_" : "") + Dir(s);
                punch.kind = LayerKind::Punch;
                punch.direction = d;
                punch.side = s;
                punch.holes = holes;
                out.push_back(punch);
            }

            // The staple count comes before the side in the name, which keeps "Staple_V_2_L" (left
            // edge) apart from "Staple_V_1_L" (upper left corner).
            LayerSpec staple;
            staple.path = "Staple/Staple_" + Dir(d) + "_2_" + Dir(s);
            staple.kind = LayerKind::Staple;
            staple.direction = d;
            staple.side = s;
            staple.staples = 2;
            out.push_back(staple);
        }
        // Here the letters mean the upper left and upper right corners, not edges. PaintStaple
        // treats anything but 'L' as the right corner when there is one staple.
        for (char corner : {'L', 'R'}) {
            LayerSpec staple;
            staple.path = "Staple/Staple_" + Dir(d) + "_1_" + Dir(corner);
            staple.kind = LayerKind::Staple;
            staple.direction = d;
            staple.side = corner;
            staple.staples = 1;
            out.push_back(staple);
        }
    }
}

// The name is only a borrowed pointer, so its text must live until AddIcons has built the path
// from it.
struct IconRow {
    const char *name;
    const char *label;
    bool off;
};

/* Adds one icon per row under folder, all in one colour. */
void AddIcons(std::vector<IconSpec> &out, const std::string &folder, double r, double g, double b,
              std::initializer_list<IconRow> rows)
{
    for (const IconRow &row : rows) {
        IconSpec icon;
        // Nothing is put between the two parts, so folder must end in "/" or be empty. An empty
        // name leaves "Combination/", which becomes "Combination/.icns" when the extension is
        // added.
        icon.path = folder + row.name;
        icon.label = row.label;
        icon.red = r;
        icon.green = g;
        icon.blue = b;
        icon.off = row.off;
        out.push_back(icon);
    }
}

} /* namespace */

/*
 * LayerCatalogue() - the layers in folder order.
 */
std::vector<LayerSpec> LayerCatalogue()
{
    // Listing and writing both walk this result, so a new entry shows up in both. Each layer is
    // painted on its own canvas, so the order does not affect the pictures.
    std::vector<LayerSpec> out;
    AddLayers(out);
    return out;
}

/*
 * IconCatalogue() - the status icons by slot folder.
 */
std::vector<IconSpec> IconCatalogue()
{
    std::vector<IconSpec> out;
    // PaintIcon splits a label at spaces and stacks the words, so "Z UL" takes two lines in a
    // smaller font than "N-up".
    AddIcons(out, "Layout/", 0.20, 0.45, 0.70,
             {{"PageLayout_", "N-up", false},
              {"PageLayout_LtoR", "L>R", false},
              {"PageLayout_RtoL", "R<L", false},
              {"PageLayout_TtoB", "T>B", false},
              {"PageLayout_SidewaysfromUpperLeft", "Z UL", false},
              {"PageLayout_SidewaysfromUpperRight", "Z UR", false},
              {"PageLayout_DownwardfromUpperLeft", "N UL", false},
              {"PageLayout_DownwardfromUpperRight", "N UR", false},
              {"PageLayout_H_SidewaysfromUpperLeft", "HZ UL", false},
              {"PageLayout_H_SidewaysfromUpperRight", "HZ UR", false},
              {"PageLayout_H_DownwardfromUpperLeft", "HN UL", false},
              {"PageLayout_H_DownwardfromUpperRight", "HN UR", false}});
    AddIcons(out, "JobManage/", 0.25, 0.55, 0.35,
             {{"Jobmanagement_", "Job", false},
              {"Jobmanagement_print", "Print", false},
              {"Jobmanagement_Secure", "Secure", false},
              {"Jobmanagement_HDD", "Box", false},
              {"Jobmanagement_p_HDD", "Box+P", false},
              {"Jobmanagement_Temporary", "Wait", false},
              {"Jobmanagement_Proof", "Proof", false},
              {"Jobmanagement_AuthPrint", "Auth", false}});
    AddIcons(out, "Combination/", 0.55, 0.35, 0.65,
             {{"", "Comb", false},
              {"Combination_H_2in1", "H 2in1", false},
              {"Combination_H_2Repeat", "H 2Rep", false},
              {"Combination_H_2RepeatReversalL", "H RevL", false},
              {"Combination_H_2RepeatReversalR", "H RevR", false},
              {"Combination_2in1", "2in1", false},
              {"Combination_2Repeat", "2Rep", false},
              {"Combination_2RepeatReversalU", "RevU", false},
              {"Combination_2RepeatReversalD", "RevD", false}});
    AddIcons(out, "Fold/", 0.70, 0.45, 0.15,
             {{"CenterStaple", "C-Stp", false},
              {"Z_Fold", "Z", false},
              {"CenterStapleandFold", "C-S+F", false},
              {"Half_Fold", "Half", false},
              {"LetterFoldIn", "Tri", false}});
    AddIcons(out, "Overlay/", 0.35, 0.55, 0.60,
             {{"Watermark_transparent_on", "WM", false}, {"Overlay_on", "Form", false}});
    const char *const kImageTypes[][2] = {{"Auto", "Auto"}, {"CAD", "CAD"},     {"Custom", "Cust"},
                                          {"DTP", "DTP"},   {"Photo", "Photo"}, {"Presen", "Pres"},
                                          {"Text", "Text"}, {"Web", "Web"}};
    for (const auto &type : kImageTypes) {
        // Named strings keep the text behind c_str() alive during the calls below. Each type gives
        // two icons with the same label, told apart by prefix and tile colour.
        std::string color = std::string("Color_") + type[0];
        std::string mono = std::string("Mono_") + type[0];
        AddIcons(out, "Vividry/", 0.80, 0.30, 0.35, {{color.c_str(), type[1], false}});
        AddIcons(out, "Vividry/", 0.40, 0.40, 0.40, {{mono.c_str(), type[1], false}});
    }
    // For an icon marked off, PaintIcon ignores the colour given here and paints a grey tile with
    // a red stroke, so both states can share one label.
    AddIcons(out, "Authentication/", 0.15, 0.50, 0.55,
             {{"Authentication_on", "User", false}, {"Authentication_off", "User", true}});
    AddIcons(out, "AccountTrack/", 0.50, 0.45, 0.20, {{"Account_on", "Dept", false}, {"Account_off", "Dept", true}});
    AddIcons(out, "CopyProtect/", 0.60, 0.20, 0.20,
             {{"", "CP", false},
              {"CP_on_HIDE_off", "CP", false},
              {"CP_on_HIDE_on", "CP H", false},
              {"CP2_Guard", "Guard", false},
              {"CP2_Password", "Pass", false},
              {"CP2_Protect", "Prot", false},
              {"CP2_Stamp", "Stamp", false},
              {"CP_off", "CP", true},
              {"CP2_Off", "CP2", true}});

    /* The hint sign of the constraint hints, directly in the driver's Icons folder. */
    AddIcons(out, "", 0.15, 0.45, 0.80, {{"Hint", "i", false}});
    // AddIcons sets neither folder nor kind, so both are changed on the entry just added. This
    // must directly follow its AddIcons call, because back() would otherwise reach a different
    // icon.
    out.back().folder = kDriverIconFolder;
    // This kind selects the round sign, which is drawn from shapes, so the label "i" is not read.
    out.back().kind = IconKind::Hint;

    /* The warning sign of the device-information window's options that differ from the
     * printer, beside it. */
    AddIcons(out, "", 0.90, 0.55, 0.10, {{"Warning", "!", false}});
    out.back().folder = kDriverIconFolder;
    // Selects the exclamation mark disc; without it the entry would not be drawn by
    // PaintWarningSign.
    out.back().kind = IconKind::Warning;
    return out;
}

} /* namespace pvgen */
