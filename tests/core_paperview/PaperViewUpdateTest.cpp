/*
 * PaperViewUpdateTest.cpp - the preview in a window: the settings snapshot of a session, the
 * paper names and copies, change detection of layers and icons, the icon slots and caption,
 * and the sheet drawn from the generated pictures.
 */
#include "PaperViewFixture.h"

#include "PDECoreControlData.h"

#include <filesystem>

namespace {

/* Counts the draw events of a control (installed after the preview's handler, so it runs
 * first and passes the event on). */
struct DrawCounter {
    // A running total that is not reset between updates, so a test compares it with the number of
    // draws expected since Install.
    int count = 0;
    // Stays NULL until Install has put the handler in, and the destructor relies on that to know
    // whether there is anything to remove.
    EventHandlerRef handler = NULL;
    // Static because Carbon calls back through a plain function pointer; the counter it belongs to
    // comes back as data, the this pointer handed over in Install.
    static OSStatus Count(EventHandlerCallRef, EventRef, void *data)
    {
        static_cast<DrawCounter *>(data)->count++;
        // This result tells Carbon to go on to the next handler. With noErr the event would end
        // here and the preview would not paint.
        return eventNotHandledErr;
    }
    // Call this after PaperViewInitializeArgument, since Carbon asks the handler installed last
    // first. The counter must not move afterwards, because its address is what the handler gets as
    // data.
    void Install(ControlRef control)
    {
        static const EventTypeSpec kDraw[] = {{kEventClassControl, kEventControlDraw}};
        InstallControlEventHandler(control, NewEventHandlerUPP(Count), 1, kDraw, this, &handler);
    }
    // Takes the handler out before the counter goes out of scope; the control belongs to the
    // fixture and a later draw would otherwise write to a dead object.
    ~DrawCounter()
    {
        if (handler != NULL)
            RemoveEventHandler(handler);
    }
};

/* The icon reference shown by an icon control (borrowed), NULL without. */
IconRef ShownIcon(ControlRef control)
{
    ControlButtonContentInfo content = {};
    // The content is a union, so its iconRef member means something only when the type says so; a
    // failed call and any other type both give NULL.
    if (GetControlData(control, kControlEntireControl, kControlIconContentTag, sizeof content, &content, NULL) !=
            noErr ||
        content.contentType != kControlContentIconRef)
        return NULL;
    return content.u.iconRef;
}

/* The ARGB pixel at (x, y) from the top left of a 32-bit bitmap context. */
UInt32 Pixel(CGContextRef context, int x, int y)
{
    // The row is found with the context's own bytes per row, which can be more than 4 times the
    // width because MakeBitmap lets Core Graphics choose it. Neither x nor y is checked against
    // the size of the bitmap.
    const UInt8 *row = (const UInt8 *)CGBitmapContextGetData(context) + (size_t)y * CGBitmapContextGetBytesPerRow(context);
    // Read as one 32-bit word the pixel is 0xAARRGGBB on a little-endian machine, which matches
    // the alpha-first, 32-bit little-endian layout asked for in MakeBitmap.
    return ((const UInt32 *)row)[x];
}

// For the pixel 0xFF336699 the three helpers give 51, 102 and 153. The colours are premultiplied,
// so they are the true ones only where alpha is 255.
int Red(UInt32 p) { return (p >> 16) & 0xFF; }
int Green(UInt32 p) { return (p >> 8) & 0xFF; }
int Blue(UInt32 p) { return p & 0xFF; }

// The caller owns the context and releases it. With NULL data and 0 bytes per row Core Graphics
// allocates the memory and picks the row length itself.
CGContextRef MakeBitmap(int width, int height)
{
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(NULL, width, height, 8, 0, space,
                                                 kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    // The context keeps its own reference to the colour space, so this one can go at once.
    CGColorSpaceRelease(space);
    return context;
}

// The tests follow one path: Start builds the box and pictures and ties state_ to the session, the
// test changes settings in the session, and an update carries them into state_ and the controls,
// where they are checked. Changing a setting alone has no effect on state_.
class PreviewInWindow : public PaperViewSessionTest {
protected:
    /* The frame's refresh: the snapshot and sheet, then the icons. */
    void Refresh()
    {
        // An ASSERT in a helper leaves only the helper, so after a failure here the calling test
        // still runs on.
        ASSERT_EQ(noErr, PaperViewUpdate(&state_));
        ASSERT_EQ(noErr, IconViewUpdate(&state_));
    }

    // The box has to exist before the initialization, which looks up its controls, and the
    // pictures before the first update, which decodes them.
    void Start()
    {
        MakeBox();
        GeneratePictures();
        ASSERT_EQ(noErr, PaperViewInitializeArgument(&state_, session_));
        ASSERT_EQ(picture_, state_.controls.picture);
    }

    // Names a layer's file relative to the picture folder, for example "Base/Base_V.tif". A layer
    // without a file gives "-", and a file outside the folder gives its full path, so a wrong
    // folder shows up in the comparison.
    std::string LayerFile(int row)
    {
        if (state_.layerURLs[row] == NULL)
            return "-";
        CFStringRef path = CFURLCopyFileSystemPath(state_.layerURLs[row], kCFURLPOSIXPathStyle);
        std::string text = Text(path);
        // The path came from a Copy function and is owned here; text already holds its own
        // characters.
        CFRelease(path);
        std::string prefix = DriverFolder() + "/Pict/pv_tif/";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
};

TEST_F(PreviewInWindow, InitializationPlacesTheBoxAndStartsFromTheInitialValues)
{
    // GeneratePictures is not called: initializing has to succeed without any picture files.
    MakeBox();
    ASSERT_EQ(noErr, PaperViewInitializeArgument(&state_, session_));
    EXPECT_EQ(box_, state_.controls.box);
    EXPECT_EQ(picture_, state_.controls.picture);
    for (ControlRef icon : state_.controls.icons)
        EXPECT_NE(nullptr, icon);
    EXPECT_NE(nullptr, state_.controls.copies);
    EXPECT_EQ(nullptr, state_.controls.arrow); /* not in this box */
    EXPECT_NE(nullptr, state_.drawHandler);
    EXPECT_EQ("A4 Sheet", Text(PPDUIOptionKeyToAlias(&state_.pageSize, CFSTR("A4"))));
    // These values stand before any PaperViewUpdate, so they come from the initialization and not
    // from the session's settings.
    EXPECT_EQ(1, state_.settings.colorMode);
    EXPECT_EQ(1, state_.settings.orientation);
    EXPECT_EQ(1, state_.settings.nupFaces);
    for (CFMutableStringRef path : state_.iconPaths)
        ASSERT_NE(nullptr, path);

    // A missing state and a missing session are both refused. The updates are more lenient and
    // answer noErr to a NULL state.
    EXPECT_EQ(paramErr, PaperViewInitializeArgument(NULL, session_));
    EXPECT_EQ(paramErr, PaperViewInitializeArgument(&state_, NULL));
    /* Initializing again starts afresh without leaking the first set-up. */
    EXPECT_EQ(noErr, PaperViewInitializeArgument(&state_, session_));
    EXPECT_EQ("A4 Sheet", Text(PPDUIOptionKeyToAlias(&state_.pageSize, CFSTR("A4"))));
}

TEST_F(PreviewInWindow, DestinationNameAndArrowHiddenBelow1040)
{
    // Set before the initialization, because the hiding is expected from that call alone; no
    // update follows.
    ScopedEnv version("PDE_SYSTEM_VERSION", "1039");
    MakeBox();
    ControlRef destination = NULL;
    // The control is looked up in the window by its ID, so the check does not depend on what the
    // initialization stored in state_.
    ControlID id = {'QVCo', kPaperViewDestinationPaperID};
    ASSERT_EQ(noErr, GetControlByID(window_, &id, &destination));
    ASSERT_EQ(noErr, PaperViewInitializeArgument(&state_, session_));
    EXPECT_FALSE(IsControlVisible(destination));
}

TEST_F(PreviewInWindow, NothingHappensBeforeTheContextIsInitialized)
{
    Start();
    // Cleared after a complete Start, so this flag is the only thing that keeps the updates from
    // working.
    context_->initialized = false;
    // Gives the update something to show: had it run, the copies text would be "x 4" and not
    // empty.
    SetCopies(4);
    EXPECT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ(noErr, IconViewUpdate(&state_));
    EXPECT_EQ(nullptr, state_.layerURLs[0]);
    EXPECT_EQ("", ControlText(state_.controls.copies));
    EXPECT_EQ(noErr, PaperViewUpdate(NULL));
    EXPECT_EQ(noErr, IconViewUpdate(NULL));
}

TEST_F(PreviewInWindow, SnapshotFollowsTheSessionsSettings)
{
    Start();
    SetOrientation(1);
    SetNup(1, 2, 1);
    SetCopies(3);
    Store("Combination", "2in1");
    Store("SelectColor", "Gray");
    Store("StapleSet", "True");
    Store("StapleOption", "2Staples");
    Store("Binding", "TopBinding");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    // This is a reference into state_, so after the next update it would read the new values.
    const PaperViewSettings &s = state_.settings;
    EXPECT_TRUE(s.combination);
    EXPECT_EQ(1, s.combinationType);
    EXPECT_FALSE(s.poster);
    // "Gray" turns the 1 of the initial values into 2.
    EXPECT_EQ(2, s.colorMode);
    EXPECT_EQ(2, s.nupFaces);
    // Whether a value is known is kept apart from the value itself. For the copies this decides
    // whether the shown text is touched at all.
    EXPECT_TRUE(s.nupFacesKnown);
    EXPECT_TRUE(s.nupLayoutKnown);
    EXPECT_TRUE(s.copiesKnown);
    EXPECT_EQ(3, s.copies);
    EXPECT_TRUE(s.staple);
    EXPECT_EQ(3, s.stapleOption);
    EXPECT_EQ(2, s.bindPosition);
    EXPECT_TRUE(s.combinationOffered);

    // Row 2 holds the picture of the pages and row 9 that of the staples.
    EXPECT_EQ("print/Mono/V_2up.tif", LayerFile(2));
    EXPECT_EQ("Staple/Staple_V_2_T.tif", LayerFile(9));

    // One key serves two features: "2in1" sets combination and "2x2" sets poster, and the flag of
    // the other one has to be cleared when the value changes.
    Store("Combination", "2x2");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_FALSE(state_.settings.combination);
    EXPECT_TRUE(state_.settings.poster);
    EXPECT_EQ(2, state_.settings.posterType);
    // The poster picture has row 3 to itself and does not take the place of the pages in row 2.
    EXPECT_EQ("Poster/Poster_H_2x2.tif", LayerFile(3));
}

TEST_F(PreviewInWindow, SameSettingsTwiceDecodeAndRedrawNothing)
{
    Start();
    DrawCounter draws;
    // Installed after Start, so the counter comes before the preview's handler and counts only
    // from the first update on.
    draws.Install(picture_);
    SetNup(1, 2, 1);

    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    // One draw for the whole update, although several layers received their first image in it.
    EXPECT_EQ(1, draws.count);
    /* The images are held here, so that a layer decoded again cannot get the address of the
     * image it replaces. */
    CGImageRef images[kPaperViewLayerCount];
    for (int i = 0; i < kPaperViewLayerCount; i++) {
        images[i] = state_.layerImages[i];
        if (images[i] != nullptr)
            CFRetain(images[i]);
    }
    // The release sits in a destructor because a failing ASSERT returns from the test early and
    // would skip a loop at its end.
    struct ImagesHeld {
        CGImageRef *images;
        ~ImagesHeld()
        {
            for (int i = 0; i < kPaperViewLayerCount; i++)
                if (images[i] != nullptr)
                    CFRelease(images[i]);
        }
    } held{images};
    // Without these two checks the comparisons below could pass by finding null equal to null.
    ASSERT_NE(nullptr, images[0]);
    ASSERT_NE(nullptr, images[2]);

    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ(1, draws.count);
    for (int i = 0; i < kPaperViewLayerCount; i++)
        EXPECT_EQ(images[i], state_.layerImages[i]) << i;

    /* A change decodes only the layers whose file changed, and draws the sheet once. */
    Store("SelectColor", "Gray");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ(2, draws.count);
    // "Gray" concerns only the pages, which move to print/Mono in row 2; rows 0 and 1 keep their
    // files and therefore their images.
    EXPECT_EQ(images[0], state_.layerImages[0]);
    EXPECT_EQ(images[1], state_.layerImages[1]);
    EXPECT_NE(images[2], state_.layerImages[2]);
    EXPECT_EQ("print/Mono/H_2up.tif", LayerFile(2));

    /* A hidden picture is not drawn. */
    HideControl(picture_);
    // The update must still follow the change while the picture is hidden: row 2 goes to the
    // colour file, yet the count stays at 2.
    Store("SelectColor", "Color");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ(2, draws.count);
    EXPECT_EQ("print/Color/H_2up.tif", LayerFile(2));
}

TEST_F(PreviewInWindow, MissingPictureFileLeavesTheLayerWithoutImage)
{
    Start();
    // Removed between Start, which generates the file, and the first update, which would decode
    // it.
    std::filesystem::remove(DriverFolder() + "/Pict/pv_tif/Base/Base_V.tif");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    // The file name is recorded even though nothing could be decoded from it, the update still
    // reports noErr, and the other layers load as usual.
    EXPECT_EQ("Base/Base_V.tif", LayerFile(1));
    EXPECT_EQ(nullptr, state_.layerImages[1]);
    EXPECT_NE(nullptr, state_.layerImages[0]);
}

TEST_F(PreviewInWindow, CopiesAreWrittenOnlyWhenTheyChange)
{
    Start();
    ControlRef copies = state_.controls.copies;
    SetCopies(1);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("x 1", ControlText(copies));

    // A marker written behind the preview's back. If the update wrote the unchanged count again,
    // the text would be "x 1" once more.
    SetStaticTextCFString(copies, CFSTR("untouched"), false);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("untouched", ControlText(copies));

    SetCopies(0); /* not known: the shown number stays */
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("untouched", ControlText(copies));

    SetCopies(12);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("x 12", ControlText(copies));
}

TEST_F(PreviewInWindow, PaperNames)
{
    Start();
    ControlRef document = state_.controls.documentPaper;
    ControlRef destination = state_.controls.destinationPaper;
    PMTicketRef paperInfo = 0;
    ASSERT_EQ(noErr, PMTicketGetTicket(PageFormat(), CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &paperInfo));
    // PMRect is ordered top, left, bottom, right, so the length goes to bottom and the width to
    // right. An upright A4 sheet is 842 by 595 points.
    auto setRect = [&](double length, double width) {
        PMRect rect = {0, 0, length, width};
        PMTicketSetPMRect(paperInfo, NULL, CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect"), &rect,
                          kPMUnlocked);
    };
    // The name stays in the ticket for all four cases, yet it may appear only where the size
    // matches no choice and lies within the custom range.
    PMTicketSetCFString(paperInfo, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"), CFSTR("My Card"),
                        kPMUnlocked);
    // Without a mapping type the pages are not fitted to another paper, so both names have to
    // agree in the cases below.
    PMTicketDeleteItem(PrintSettings(), CFSTR("com.apple.print.PageToPaperMappingType"), kPMTopLevel);

    struct Case {
        const char *name;
        double length, width;
        SInt32 orientation;
        const char *expected;
    };
    // In landscape the rectangle is turned: 612 long and 792 wide is US Letter lying on its side,
    // so the sides must be compared with the orientation in mind.
    const Case cases[] = {
        {"matching choice", 842, 595, 1, "A4 Sheet"},
        {"matching choice in landscape", 612, 792, 2, "US Letter"},
        {"custom range", 700, 500, 1, "My Card"},
        {"outside the custom range: default choice", 100, 100, 1, "US Letter"},
    };
    // All cases run on the same state, so each one also shows that the name of the case before is
    // replaced.
    for (const Case &c : cases) {
        setRect(c.length, c.width);
        SetOrientation(c.orientation);
        ASSERT_EQ(noErr, PaperViewUpdate(&state_));
        EXPECT_EQ(c.expected, ControlText(document)) << c.name;
        EXPECT_EQ(c.expected, ControlText(destination)) << c.name;
        EXPECT_EQ(c.expected, Text(state_.documentPaperName)) << c.name;
    }

    /* Fitted to the paper: the destination shows the print settings' paper. */
    SetOrientation(1);
    setRect(842, 595);
    PMTicketSetSInt32(PrintSettings(), NULL, CFSTR("com.apple.print.PageToPaperMappingType"), 2, kPMUnlocked);
    PMTicketRef printPaper = 0;
    // The print settings may not hold a paper ticket yet; in that case one is made and put in.
    if (PMTicketGetTicket(PrintSettings(), CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &printPaper) !=
        noErr) {
        PMTicketRef fresh = 0;
        PMTicketCreate(NULL, CFSTR("com.apple.print.PaperInfoTicket"), &fresh);
        PMTicketSetTicket(PrintSettings(), fresh, kPMTopLevel);
        PMTicketRelease(fresh);
        // Fetched again after the insertion, so the name goes into the ticket that the print
        // settings hold, whether that is the fresh one or a copy.
        PMTicketGetTicket(PrintSettings(), CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &printPaper);
    }
    PMTicketSetCFString(printPaper, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"), CFSTR("Tabloid"),
                        kPMUnlocked);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    // The mapping affects the destination only; the document still has the A4 rectangle set above.
    EXPECT_EQ("A4 Sheet", ControlText(document));
    EXPECT_EQ("Tabloid", ControlText(destination));

    /* Without the "PageSize" record only the custom-size name is left. */
    ClearPPDUIOption(&state_.pageSize);
    // With the choices present this size fell back to the default choice, US Letter. With them
    // gone there is no default, and the fixed text takes over.
    setRect(100, 100);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("(Unknown Paper)", ControlText(document));
    setRect(700, 500);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    EXPECT_EQ("My Card", ControlText(document));
}

TEST_F(PreviewInWindow, IconsAreSetOnlyWhenTheirFileChanges)
{
    Start();
    Store("QVAuthentication", "True");
    SetNup(0, 0, 1);
    Refresh();

    ControlRef job = state_.controls.icons[kPaperViewSlotJobManage];
    ControlRef auth = state_.controls.icons[kPaperViewSlotAuthentic];
    ControlRef layout = state_.controls.icons[kPaperViewSlotLayout];
    ControlRef account = state_.controls.icons[kPaperViewSlotAccountTrack];
    EXPECT_TRUE(IsControlVisible(job));
    EXPECT_TRUE(IsControlVisible(auth));
    EXPECT_FALSE(IsControlVisible(layout));  /* one page per sheet */
    EXPECT_FALSE(IsControlVisible(account)); /* not known */
    EXPECT_EQ(DriverFolder() + "/Icons/pv/Authentication/Authentication_on.icns",
              Text(state_.iconPaths[kPaperViewSlotAuthentic]));
    IconRef shown = ShownIcon(auth);
    ASSERT_NE(nullptr, shown);
    // The path is read back from the icon itself, so this ties the recorded path to what the
    // control really shows.
    EXPECT_STREQ(Text(state_.iconPaths[kPaperViewSlotAuthentic]).c_str(), PlatformIconRefGetPath(shown));

    /* Same settings: the controls keep the very icons they were given. */
    IconRef jobIcon = ShownIcon(job);
    Refresh();
    EXPECT_EQ(shown, ShownIcon(auth));
    EXPECT_EQ(jobIcon, ShownIcon(job));

    /* A changed setting gives that slot a new icon. */
    Store("QVAuthentication", "False");
    Refresh();
    EXPECT_EQ(DriverFolder() + "/Icons/pv/Authentication/Authentication_off.icns",
              Text(state_.iconPaths[kPaperViewSlotAuthentic]));
    ASSERT_NE(nullptr, ShownIcon(auth));
    // Checked by file and not against the old reference, which may have been released and its
    // address used again.
    EXPECT_STREQ(Text(state_.iconPaths[kPaperViewSlotAuthentic]).c_str(), PlatformIconRefGetPath(ShownIcon(auth)));
    EXPECT_EQ(jobIcon, ShownIcon(job));
}

TEST_F(PreviewInWindow, ThreePagesPerSheetHideTheCaptionAndShowTheBareLayoutIcon)
{
    Start();
    SetNup(1, 3, 1);
    // Shown first, so that finding it hidden afterwards is the work of the update.
    ShowControl(state_.controls.caption);
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    ASSERT_EQ(noErr, IconViewUpdate(&state_));
    EXPECT_FALSE(IsControlVisible(state_.controls.caption));
    EXPECT_TRUE(IsControlVisible(state_.controls.icons[kPaperViewSlotLayout]));
    // For three pages the name ends right after the underscore, with no layout suffix. The slot
    // stays visible all the same, as there is more than one page on the sheet.
    EXPECT_EQ(DriverFolder() + "/Icons/pv/Layout/PageLayout_.icns", Text(state_.iconPaths[kPaperViewSlotLayout]));
}

TEST_F(PreviewInWindow, LayersDrawnIntoABitmapAndDimmed)
{
    Start();
    Store("StapleSet", "True");
    Store("StapleOption", "1StapleLeft");
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    // The pixel positions below hold only for an upright sheet, so the test stops here with any
    // other base picture.
    ASSERT_EQ("Base/Base_V.tif", LayerFile(1));

    const int size = 200;
    CGContextRef plain = MakeBitmap(size, size);
    CGContextRef dimmed = MakeBitmap(size, size);
    ASSERT_NE(nullptr, plain);
    PaperViewDrawLayers(&state_, plain, CGRectMake(0, 0, size, size), false);
    // The same state drawn with only the last argument changed, so a difference between the
    // bitmaps comes from the dimming.
    PaperViewDrawLayers(&state_, dimmed, CGRectMake(0, 0, size, size), true);

    UInt32 corner = Pixel(plain, 3, 3);       /* background */
    UInt32 sheet = Pixel(plain, 100, 12 + 30); /* upright sheet, between the cells' edges */
    // Alpha is full even in the corner, so the background covers the whole rectangle and the
    // colours can be compared as they are.
    EXPECT_EQ(0xFFu, corner >> 24);
    EXPECT_GT(Blue(corner), Red(corner));      /* the blue-grey background */
    // The largest possible sum is 765; 600 is an average of 200 for each colour, while the staple
    // below has to stay under an average of 150.
    EXPECT_GE(Red(sheet) + Green(sheet) + Blue(sheet), 600); /* paper or light page cell */
    UInt32 dimmedCorner = Pixel(dimmed, 3, 3);
    EXPECT_GT(Red(dimmedCorner), Red(corner)); /* the white veil lightens */

    /* The staple across the upper left corner of the upright sheet is dark. */
    UInt32 staple = Pixel(plain, 45 + 9, 22 + 9);
    EXPECT_LT(Red(staple) + Green(staple) + Blue(staple), 450);
    CGContextRelease(plain);
    CGContextRelease(dimmed);
}

TEST_F(PreviewInWindow, DrawHandlerPaintsTheControlsRectangleOfTheWindow)
{
    Start();
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    std::string png = root_.root() + "/window.png";
    // The image takes the way through the window and the installed draw handler, without a direct
    // call of PaperViewDrawLayers.
    ASSERT_EQ(noErr, PlatformWindowWritePNG(window_, png.c_str()));
    CGImageRef image = PlatformCGImageCreateFromFile(png.c_str());
    ASSERT_NE(nullptr, image);
    int width = (int)CGImageGetWidth(image), height = (int)CGImageGetHeight(image);
    CGContextRef bitmap = MakeBitmap(width, height);
    // The decoded image is redrawn into a bitmap of known layout, because Pixel can read no other.
    CGContextDrawImage(bitmap, CGRectMake(0, 0, width, height), image);
    CGImageRelease(image);

    /* The picture control spans (20,20)-(180,180) of the window: its corner shows the
     * background, the window around it does not. */
    UInt32 inside = Pixel(bitmap, 22, 22);
    UInt32 outside = Pixel(bitmap, 200, 100);
    // The margin of 10 keeps a grey with a slight tint from passing as the blue-grey background.
    EXPECT_GT(Blue(inside), Red(inside) + 10);
    EXPECT_FALSE(Blue(outside) > Red(outside) + 10);

    /* Disabled: the same place comes out lighter. */
    DisableControl(picture_);
    ASSERT_EQ(noErr, PlatformWindowWritePNG(window_, png.c_str()));
    image = PlatformCGImageCreateFromFile(png.c_str());
    ASSERT_NE(nullptr, image);
    CGContextDrawImage(bitmap, CGRectMake(0, 0, width, height), image);
    CGImageRelease(image);
    EXPECT_GT(Red(Pixel(bitmap, 22, 22)), Red(inside));
    CGContextRelease(bitmap);
}

TEST_F(PreviewInWindow, FinalizeReleasesEverythingAndRemovesTheHandler)
{
    Start();
    ASSERT_EQ(noErr, PaperViewUpdate(&state_));
    ASSERT_EQ(noErr, IconViewUpdate(&state_));
    ASSERT_EQ(noErr, PaperViewFinalize(&state_));
    EXPECT_FALSE(state_.initialized);
    EXPECT_EQ(nullptr, state_.layerImages[0]);
    EXPECT_EQ(nullptr, state_.drawHandler);
    /* Drawing the window afterwards must not reach the freed state. */
    Draw1Control(picture_);
    EXPECT_EQ(noErr, PaperViewFinalize(NULL));

    // The second round uses a state from PaperViewCreate and goes straight from an update to
    // PaperViewDelete, without PaperViewFinalize in between.
    PaperViewState *made = PaperViewCreate();
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(noErr, PaperViewInitializeArgument(made, session_));
    ASSERT_EQ(noErr, PaperViewUpdate(made));
    PaperViewDelete(made);
    PaperViewDelete(NULL);
}

} /* namespace */
