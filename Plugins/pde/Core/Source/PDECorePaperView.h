/*
 * PDECorePaperView.h - the paper preview of the frame's paper-view box 2000: a picture of the
 * printed sheet stacked from up to ten layer pictures, the document's and the destination's
 * paper names, the number of copies, the pages-per-sheet caption and eight status icons.
 *
 * Every picture is found by a file name composed from a snapshot of the current settings. The
 * name composition (sheet direction, layer and icon names, the choice of the two setting icons)
 * is a set of plain functions over the state's snapshot and needs no window; the update reads
 * the snapshot, decodes only the layers whose file changed and redraws the picture only then.
 *
 * Layer pictures: <Pict>/pv_tif/<folder><name>.tif; icons: <Icons>/pv/<folder><name>.icns,
 * with <Pict> and <Icons> the driver's picture and icon folders (PDECorePaths.h).
 */
#ifndef PDECORE_PAPERVIEW_H
#define PDECORE_PAPERVIEW_H

#include <Carbon/Carbon.h>

#include "PDECustomPPD.h"

/* Limits of the preview. */
#define kPaperViewLayerCount 10
#define kPaperViewIconSlotCount 8
#define kPaperViewSettingSlotCount 2
#define kPaperViewControlCount 15

/* Sub-folders of the picture and icon folders, the file extensions, and the name shown while
 * a paper is not known. */
#define kPaperViewPictSubfolder CFSTR("/pv_tif/")
#define kPaperViewIconSubfolder CFSTR("/pv/")
#define kPaperViewPictExtension CFSTR(".tif")
#define kPaperViewIconExtension CFSTR(".icns")
#define kPaperViewUnknownPaper CFSTR("(Unknown Paper)")

/* The strings table of the pages-per-sheet caption, and the copies format. */
#define kPaperViewCaptionTable CFSTR("Core")
#define kPaperViewCopiesFormat "x %d"

/* ControlIDs of the paper-view box and its sub-controls. */
enum {
    kPaperViewBoxID = 2000,
    kPaperViewPictureID = 2100,
    kPaperViewDocumentPaperID = 2201,
    kPaperViewDestinationPaperID = 2202,
    kPaperViewArrowID = 2203,
    kPaperViewCopiesID = 2204,
    kPaperViewCaptionID = 2205,
    kPaperViewJobManageIconID = 2211,
    kPaperViewLayoutIconID = 2212,
    kPaperViewSetting1IconID = 2213,
    kPaperViewSetting2IconID = 2214,
    kPaperViewVividryIconID = 2215,
    kPaperViewAuthenticIconID = 2216,
    kPaperViewAccountTrackIconID = 2217,
    kPaperViewCopyProtectIconID = 2218
};

/* Places of kPaperViewControlTable in PaperViewControls; icon slot n is kPaperViewPlaceIcon + n. */
enum {
    kPaperViewPlaceBox = 0,
    kPaperViewPlacePicture = 1,
    kPaperViewPlaceDocumentPaper = 2,
    kPaperViewPlaceDestinationPaper = 3,
    kPaperViewPlaceArrow = 4,
    kPaperViewPlaceCopies = 5,
    kPaperViewPlaceCaption = 6,
    kPaperViewPlaceIcon = 7
};

/* Icon slots. */
enum {
    kPaperViewSlotLayout = 0,
    kPaperViewSlotJobManage = 1,
    kPaperViewSlotSetting1 = 2,
    kPaperViewSlotSetting2 = 3,
    kPaperViewSlotVividry = 4,
    kPaperViewSlotAuthentic = 5,
    kPaperViewSlotAccountTrack = 6,
    kPaperViewSlotCopyProtect = 7
};

/* The icon types under which the icon procedures register their files (one per procedure). */
enum {
    kPaperViewIconTypeLayout = 'PVly',
    kPaperViewIconTypeJobManage = 'PVjm',
    kPaperViewIconType2in1 = 'PVci',
    kPaperViewIconTypeFold = 'PVfd',
    kPaperViewIconTypeWMark = 'PVwm',
    kPaperViewIconTypeForm = 'PVfm',
    kPaperViewIconTypeWMarkForm = 'PVwf',
    kPaperViewIconTypeVividry = 'PVvv',
    kPaperViewIconTypeAuthentic = 'PVau',
    kPaperViewIconTypeAccountTrack = 'PVat',
    kPaperViewIconTypeCopyProtect = 'PVcp'
};

/* A row of kPaperViewControlTable: the control's ID, its kind and its place. */
typedef struct PaperViewControlTableItem {
    UInt32 controlID;
    OSType kind;
    SInt32 place;
} PaperViewControlTableItem;

extern const PaperViewControlTableItem kPaperViewControlTable[kPaperViewControlCount];

/* The controls of the box (NULL when the box has no such sub-control). */
typedef struct PaperViewControls {
    ControlRef box;
    ControlRef picture;
    ControlRef documentPaper;
    ControlRef destinationPaper;
    ControlRef arrow;
    ControlRef copies;
    ControlRef caption;
    ControlRef icons[kPaperViewIconSlotCount];
} PaperViewControls;

/* The settings the pictures are chosen by, read at each update. */
typedef struct PaperViewSettings {
    /* flags */
    UInt8 nupFacesKnown;
    UInt8 nupLayoutKnown;
    UInt8 booklet;
    UInt8 poster;
    UInt8 posterBorder;
    UInt8 combination;
    UInt8 border;
    UInt8 duplex;
    UInt8 punch;
    UInt8 staple;
    UInt8 copiesKnown;
    /* codes */
    SInt32 colorMode;         /* 0 fixed colour, 1 colour, 2 grey */
    SInt32 originalImageType; /* -1 unknown */
    SInt32 orientation;       /* 1 portrait, 2 landscape, 3 reverse portrait, 4 reverse landscape */
    SInt32 bookletType;
    SInt32 posterType;
    SInt32 combinationType;
    SInt32 nupFaces;
    SInt32 nupLayout;
    SInt32 duplexType;
    SInt32 borderType;
    SInt32 bindPosition; /* 0 left, 1 right, 2 top, 3 bottom */
    SInt32 punchOption;
    SInt32 stapleOption;
    SInt32 copies;
    SInt32 outputMethod;
    SInt32 fold;
    SInt32 authentication; /* tri-states: 1, 0, -1 unknown */
    SInt32 accountTrack;
    SInt32 copyProtect;
    SInt32 jimonMode; /* printed-pattern mode, -1 unknown */
    /* flags */
    UInt8 watermark;
    UInt8 form;
    UInt8 combinationOffered;
    UInt8 foldOffered;
    UInt8 watermarkOffered;
    UInt8 formOffered;
} PaperViewSettings;

typedef struct PaperViewState PaperViewState;

/* Appends a layer's file name (without extension) to path; true when the layer is drawn. */
typedef Boolean (*PaperViewLayerProc)(const PaperViewState *state, CFMutableStringRef path);
/* Appends an icon's file name (without extension) to path, sets its slot and icon type; true
 * when the slot is shown. */
typedef Boolean (*PaperViewIconProc)(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot,
                                     OSType *iconType);
/* Appends a setting icon's name (with its sub-folder) and sets its icon type; true when shown. */
typedef Boolean (*PaperViewIconNameProc)(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);

typedef struct PaperViewLayerDef {
    PaperViewLayerProc proc;
    CFStringRef folder;
} PaperViewLayerDef;

typedef struct PaperViewIconDef {
    PaperViewIconProc proc;
    CFStringRef folder;
    OSType tag; /* not used */
} PaperViewIconDef;

/* The layers bottom to top and the icon rows, each closed by an empty row. */
extern const PaperViewLayerDef layerDef[kPaperViewLayerCount + 1];
extern const PaperViewIconDef iconDef[kPaperViewIconSlotCount + 1];

/* The preview's state; one per print dialog, held by the context (field paperView). */
struct PaperViewState {
    PaperViewControls controls;
    PPDUIOption pageSize; /* the PPD's "PageSize" option; empty when the PPD has none */
    PaperViewSettings settings;
    PMPrintSession session;
    PaperViewIconNameProc settingIconProcs[kPaperViewSettingSlotCount];
    CFMutableStringRef iconPaths[kPaperViewIconSlotCount]; /* the path last set in each slot */
    CFStringRef documentPaperName;    /* owned; NULL before the first update */
    CFStringRef destinationPaperName; /* owned; NULL before the first update */
    SInt32 shownCopies;               /* the number last shown in 2204; 0 for none */
    CFURLRef layerURLs[kPaperViewLayerCount];     /* owned or NULL */
    CGImageRef layerImages[kPaperViewLayerCount]; /* owned or NULL */
    EventHandlerUPP drawUPP;
    EventHandlerRef drawHandler;
    Boolean initialized;
};

/* ---- life cycle --------------------------------------------------------------------------- */

/* A new, zeroed state (owned by the caller, freed by PaperViewDelete); NULL without memory. */
PaperViewState *PaperViewCreate(void);

/* Finalizes and frees a state made by PaperViewCreate; NULL is ignored. */
void PaperViewDelete(PaperViewState *state);

/* Prepares the state for the session: the controls of the context's paper-view box (2202 and
 * 2203 hidden below system version 0x1040), the draw handler of 2100, the PPD's "PageSize"
 * record, the initial settings and the eight path strings. A state initialized before is
 * finalized first. Returns 0; -50 for a NULL state or session. */
OSStatus PaperViewInitializeArgument(PaperViewState *state, PMPrintSession session);

/* Sets the state's settings to the initial values (no window or session needed). */
void PaperViewResetSettings(PaperViewSettings *settings);

/* Removes the draw handler and releases the layer URLs and images, the "PageSize" record, the
 * paper names and the path strings; the state is left empty. Returns 0 (also for NULL). */
OSStatus PaperViewFinalize(PaperViewState *state);

/* ---- updates (both do nothing before the context is initialized; return 0) --------------- */

/* Reads the settings snapshot, shows the paper names and the number of copies, and renews the
 * layer pictures, redrawing 2100 when any layer's file changed. */
OSStatus PaperViewUpdate(PaperViewState *state);

/* Renews the eight status icons (an icon is registered only when its slot's path changed) and
 * the pages-per-sheet caption. */
OSStatus IconViewUpdate(PaperViewState *state);

/* Reads the settings of the state's session into its snapshot. Returns 0; -50 for NULL. */
OSStatus PaperViewReadSettings(PaperViewState *state);

/* Renews the layer URLs and images from the snapshot (decoding only changed files). Returns
 * true when any layer's file changed. */
Boolean PaperViewUpdateLayers(PaperViewState *state);

/* ---- drawing ------------------------------------------------------------------------------ */

/* The draw handler of 2100 (userData: the state): draws the layers into the control's
 * rectangle, dimmed when the control is inactive or disabled, and passes the event on
 * (eventNotHandledErr). */
OSStatus PaperViewControlDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData);

/* Draws the state's layer images in row order, each scaled into rect (missing ones skipped),
 * then with dimmed covers rect with white at opacity 0.3. */
void PaperViewDrawLayers(const PaperViewState *state, CGContextRef context, CGRect rect, Boolean dimmed);

/* ---- name composition ---------------------------------------------------------------------- */

/* Sheet direction 'H' or 'V' of rule N (combination off) and rule C (combination on), from the
 * orientation, the pages per sheet and whether they are known. */
char PaperViewDirectionN(SInt32 orientation, SInt32 faces);
char PaperViewDirectionC(SInt32 orientation, SInt32 faces, Boolean facesKnown);
/* The direction of the settings: rule C when the combination is on, else rule N. */
char PaperViewDirection(const PaperViewSettings *settings);

/* Chooses the name procedures of the two setting icon slots from what is offered. */
void PaperViewChooseSettingIcons(PaperViewState *state);

/* The layer procedures (rows 0-9 of layerDef). */
Boolean DrawLayerBack(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerBase(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerPrint(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerPoster(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerBorder1(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerBorder2(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerDuplex(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerBind(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerPunch(const PaperViewState *state, CFMutableStringRef path);
Boolean DrawLayerStaple(const PaperViewState *state, CFMutableStringRef path);

/* The icon procedures (rows 0-7 of iconDef). */
Boolean DrawLayoutIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawJobManageIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawSetting1Icon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawSetting2Icon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawVividryIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawAuthenticIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawAccountTrackIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);
Boolean DrawCopyProtectIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType);

/* The setting-icon name procedures. */
Boolean GetIconName2in1(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);
Boolean GetIconNameFold(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);
Boolean GetIconNameWMark(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);
Boolean GetIconNameForm(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);
Boolean GetIconNameWMarkForm(const PaperViewState *state, CFMutableStringRef path, OSType *iconType);

/* The caption key of "Core" for the pages per sheet (2, 4, 6, 9, 16), NULL for other values
 * (a constant string, not owned). */
CFStringRef PaperViewCaptionKey(SInt32 faces);

#endif /* PDECORE_PAPERVIEW_H */
