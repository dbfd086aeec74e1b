/*
 * CatalogueTest.cpp - every layer and icon file the preview can compose is among the files
 * that pvgen makes, and each one decodes.
 */
#include "PaperViewFixture.h"

#include "PDECoreImage.h"

#include <set>

namespace {

/* Adds the names of all layer and icon rows for the snapshot, with their folders. */
void Collect(const PaperViewState &state, std::set<std::string> &layers, std::set<std::string> &icons)
{
    for (int row = 0; row < kPaperViewLayerCount; row++) {
        std::string name = LayerName(state, row);
        // A layer that is not drawn comes back as "-", which names no file, so it must stay out of
        // the set.
        if (name != "-")
            layers.insert(Text(layerDef[row].folder) + name);
    }
    // The snapshot arrives const, so the setting-icon slot is changed on a copy.
    PaperViewState chosen = state;
    // One setting slot holds one name procedure at a time, so each of the five takes its turn in
    // slot 0. The icon rows are composed again for each, and the set drops the repeats.
    for (PaperViewIconNameProc first : {GetIconName2in1, GetIconNameFold, GetIconNameWMark, GetIconNameForm,
                                        GetIconNameWMarkForm}) {
        chosen.settingIconProcs[0] = first;
        for (int row = 0; row < kPaperViewIconSlotCount; row++) {
            std::string name = IconName(chosen, row);
            if (name != "-")
                icons.insert(Text(iconDef[row].folder) + name);
        }
    }
}

/* Walks the settings that the names depend on, one dimension after another on top of every
 * combination of orientation, pages per sheet and combination. */
void CollectAll(std::set<std::string> &layers, std::set<std::string> &icons)
{
    // Orientations 0 and 5 and three pages per sheet lie outside the supported values, so the
    // fallback names are collected too.
    for (SInt32 o = 0; o <= 5; o++)
        for (SInt32 faces : {1, 2, 3, 4, 6, 9, 16})
            for (UInt8 known : {0, 1})
                for (SInt32 combination = 0; combination <= 7; combination++) {
                    SnapshotState base;
                    PaperViewSettings &s = base.s();
                    s.orientation = o;
                    s.nupFaces = faces;
                    s.nupFacesKnown = known;
                    s.nupLayoutKnown = 1;
                    s.combination = combination != 0;
                    s.combinationType = combination;
                    s.duplex = s.punch = s.staple = 1;
                    s.watermark = s.form = 1;
                    for (SInt32 v = -1; v <= 8; v++) {
                        // Each value starts from a fresh copy, because the poster and copy loops
                        // below overwrite fields that must not carry over to the next value.
                        SnapshotState c = base;
                        PaperViewSettings &t = c.s();
                        t.colorMode = v;
                        t.bookletType = v;
                        t.booklet = v != 0;
                        t.bindPosition = v;
                        t.punchOption = v;
                        t.stapleOption = v;
                        t.nupLayout = v;
                        t.outputMethod = v;
                        t.fold = v;
                        t.originalImageType = v;
                        t.authentication = t.accountTrack = t.copyProtect = v;
                        t.jimonMode = v;
                        t.borderType = v;
                        t.border = v >= 1 && v <= 4;
                        Collect(c.state, layers, icons);
                        for (SInt32 poster : {0, 2, 3, 4}) {
                            // A booklet hides the binding position, and the line above switches it
                            // on for every value but 0. With it off, the poster 0 pass reaches the
                            // remaining binding names.
                            t.booklet = 0;
                            t.poster = combination == 0 && poster != 0;
                            t.posterType = poster;
                            t.posterBorder = 1;
                            Collect(c.state, layers, icons);
                        }
                        // So far copyProtect and jimonMode held the same value, as did colorMode
                        // and originalImageType. This loop pairs them freely: v = 4 with copy = 1
                        // gives copy protection 1 in mode 4 (CP2_Guard) and colour mode 2 with
                        // image type 4 (Mono_Photo).
                        for (SInt32 copy = -1; copy <= 1; copy++) {
                            t.copyProtect = copy;
                            t.colorMode = copy + 1;
                            Collect(c.state, layers, icons);
                        }
                    }
                }
}

class PictureCatalogue : public PaperViewSessionTest {};

TEST_F(PictureCatalogue, EveryComposedNameHasADecodableFile)
{
    GeneratePictures();
    std::set<std::string> layers, icons;
    CollectAll(layers, icons);
    // Without these lower bounds, a sweep that composed hardly any names would pass the loop below
    // with almost nothing checked.
    EXPECT_GT(layers.size(), 100u);
    EXPECT_GT(icons.size(), 60u);

    for (const auto &[set, folder, extension] :
         {std::tuple{&layers, std::string("/Pict/pv_tif/"), std::string(".tif")},
          std::tuple{&icons, std::string("/Icons/pv/"), std::string(".icns")}}) {
        for (const std::string &name : *set) {
            std::string path = DriverFolder() + folder + name + extension;
            // Folder and name are already joined in the set, so Base/Base_V becomes
            // /Pict/pv_tif/Base/Base_V.tif under the driver folder. A null image means that the
            // file is missing or cannot be decoded.
            CGImageRef image = PlatformCGImageCreateFromFile(path.c_str());
            // EXPECT lets the loop go on, so one run lists all the bad files.
            EXPECT_NE(nullptr, image) << path;
            if (image != NULL)
                CGImageRelease(image);
        }
    }
}

} /* namespace */
