/*
 * PDECorePaperView.cpp - the paper preview's life cycle and its updates: the settings
 * snapshot, the paper names and number of copies, the layer pictures and the status icons.
 *
 * Layer URLs, images and icon paths stay in the state between updates, so that a picture is
 * decoded, and the sheet redrawn, only when a layer's file changed, and an icon is registered
 * only when its slot's file changed.
 */
#include "PDECorePaperView.h"

#include "PDECoreContext.h"
#include "PDECoreControlData.h"
#include "PDECoreGetters.h"
#include "PDECoreIcon.h"
#include "PDECoreImage.h"
#include "PDECorePaths.h"
#include "PDECorePlugin.h"
#include "PDECoreWindowUtil.h"
#include "PDECustomCodeReaders.h"
#include "PDECustomTicket.h"

#include <stdlib.h>

/* Where each control of the paper-view box goes; 2000 is the box itself. */
const PaperViewControlTableItem kPaperViewControlTable[kPaperViewControlCount] = {
    {kPaperViewBoxID, kControlKindGroupBox, kPaperViewPlaceBox},
    {kPaperViewPictureID, 'pict', kPaperViewPlacePicture},
    {kPaperViewDocumentPaperID, kControlKindStaticText, kPaperViewPlaceDocumentPaper},
    {kPaperViewDestinationPaperID, kControlKindStaticText, kPaperViewPlaceDestinationPaper},
    {kPaperViewArrowID, 'parr', kPaperViewPlaceArrow},
    {kPaperViewCopiesID, kControlKindStaticText, kPaperViewPlaceCopies},
    {kPaperViewCaptionID, kControlKindStaticText, kPaperViewPlaceCaption},
    {kPaperViewLayoutIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotLayout},
    {kPaperViewJobManageIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotJobManage},
    {kPaperViewSetting1IconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotSetting1},
    {kPaperViewSetting2IconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotSetting2},
    {kPaperViewVividryIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotVividry},
    {kPaperViewAuthenticIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotAuthentic},
    {kPaperViewAccountTrackIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotAccountTrack},
    {kPaperViewCopyProtectIconID, 'icon', kPaperViewPlaceIcon + (SInt32)kPaperViewSlotCopyProtect},
};

/* The events of the sheet picture's draw handler. */
static const EventTypeSpec kPaperViewDrawEvents[] = {{kEventClassControl, kEventControlDraw}};
#define kPaperViewDrawEventCount ((ItemCount)(sizeof kPaperViewDrawEvents / sizeof kPaperViewDrawEvents[0]))

/* Deepest nesting searched for a sub-control of the box. */
#define kPaperViewMaxDepth 8

static void PlaceControls(PaperViewState *state, ControlRef box);
static ControlRef *ControlPlace(PaperViewControls *controls, SInt32 place);
static ControlRef FindSubControl(ControlRef parent, UInt32 controlID, int depth);
static Boolean IsSessionInitialized(const PaperViewState *state);
static void UpdatePaperNames(PaperViewState *state);
static void UpdateCopies(PaperViewState *state);
static void UpdateCaption(PaperViewState *state);
static void ShowPaperName(ControlRef control, CFStringRef name);
static void Replace(CFStringRef *field, CFStringRef value);
static CFMutableStringRef CreatePathWithFolder(CFStringRef base, CFStringRef subfolder, CFStringRef folder);

/* ---- life cycle ---------------------------------------------------------------------------- */

/*
 * PaperViewCreate() - a new zeroed state, freed by PaperViewDelete; NULL without memory.
 */
PaperViewState *PaperViewCreate(void)
{
    return (PaperViewState *)calloc(1, sizeof(PaperViewState));
}

/*
 * PaperViewDelete() - finalizes and frees the state (NULL is ignored).
 */
void PaperViewDelete(PaperViewState *state)
{
    if (state == NULL)
        return;
    PaperViewFinalize(state);
    free(state);
}

/*
 * PaperViewInitializeArgument() - the controls of the context's paper-view box, the draw
 * handler of 2100, the "PageSize" record, the initial settings and the eight path strings.
 * Returns 0; -50 for a NULL state or session.
 */
OSStatus PaperViewInitializeArgument(PaperViewState *state, PMPrintSession session)
{
    if (state == NULL || session == NULL)
        return paramErr;
    if (state->initialized)
        PaperViewFinalize(state);

    state->session = session;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    PlaceControls(state, context != NULL ? context->frame.paperView : NULL);

    if (GetSystemVersion() < kPDECoreSystemVersion1040) {
        if (state->controls.destinationPaper != NULL)
            HideControl(state->controls.destinationPaper);
        if (state->controls.arrow != NULL)
            HideControl(state->controls.arrow);
    }

    if (state->controls.picture != NULL) {
        state->drawUPP = NewEventHandlerUPP(PaperViewControlDrawEvent);
        if (state->drawUPP != NULL &&
            InstallControlEventHandler(state->controls.picture, state->drawUPP, kPaperViewDrawEventCount,
                                       kPaperViewDrawEvents, state, &state->drawHandler) != noErr)
            state->drawHandler = NULL;
    }

    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) == noErr && ppd != NULL) {
        SetupPPDUIOption(&state->pageSize, ppd, kPPDPageSizeKeyword);
        FreePPDReference(ppd);
    }

    PaperViewResetSettings(&state->settings);
    state->settingIconProcs[0] = NULL;
    state->settingIconProcs[1] = NULL;
    state->shownCopies = 0;
    for (CFMutableStringRef &path : state->iconPaths)
        path = CFStringCreateMutable(kCFAllocatorDefault, 0);
    state->initialized = true;
    return noErr;
}

/*
 * PaperViewResetSettings() - the initial snapshot: every flag off, colour mode 1, orientation
 * 1, one page per sheet, all other codes 0.
 */
void PaperViewResetSettings(PaperViewSettings *settings)
{
    if (settings == NULL)
        return;
    *settings = PaperViewSettings();
    settings->colorMode = 1;
    settings->orientation = 1;
    settings->nupFaces = 1;
}

/*
 * PaperViewFinalize() - removes the draw handler and releases everything the state holds; the
 * state is left empty (zeroed). Returns 0.
 */
OSStatus PaperViewFinalize(PaperViewState *state)
{
    if (state == NULL)
        return noErr;
    if (state->drawHandler != NULL)
        RemoveEventHandler(state->drawHandler);
    if (state->drawUPP != NULL)
        DisposeEventHandlerUPP(state->drawUPP);
    for (SInt32 i = 0; i < kPaperViewLayerCount; i++) {
        if (state->layerURLs[i] != NULL)
            CFRelease(state->layerURLs[i]);
        if (state->layerImages[i] != NULL)
            CGImageRelease(state->layerImages[i]);
    }
    for (CFMutableStringRef path : state->iconPaths)
        if (path != NULL)
            CFRelease(path);
    if (state->documentPaperName != NULL)
        CFRelease(state->documentPaperName);
    if (state->destinationPaperName != NULL)
        CFRelease(state->destinationPaperName);
    ClearPPDUIOption(&state->pageSize);
    *state = PaperViewState();
    return noErr;
}

/* ---- updates ------------------------------------------------------------------------------- */

/*
 * PaperViewUpdate() - the snapshot, the paper names, the copies and, when the sheet picture
 * exists, the layers (2100 redrawn when a layer's file changed and it is visible). Returns 0.
 */
OSStatus PaperViewUpdate(PaperViewState *state)
{
    if (!IsSessionInitialized(state))
        return noErr;
    PaperViewReadSettings(state);
    UpdatePaperNames(state);
    UpdateCopies(state);
    ControlRef picture = state->controls.picture;
    if (picture != NULL && PaperViewUpdateLayers(state) && IsControlVisible(picture))
        Draw1Control(picture);
    return noErr;
}

/*
 * PaperViewReadSettings() - reads every setting of the snapshot. A ticket value that cannot be
 * read keeps its previous value; the settings readers give their own defaults. Returns 0, -50
 * for a NULL state or a state without session.
 */
OSStatus PaperViewReadSettings(PaperViewState *state)
{
    if (state == NULL || state->session == NULL)
        return paramErr;
    PMPrintSession session = state->session;
    PaperViewSettings *s = &state->settings;
    SInt32 value;
    OSStatus status;

    GetSelectColor(session, &s->colorMode);
    GetDocumentOrientation(session, &s->orientation);

    value = 0;
    status = GetBookletType(session, &value);
    s->bookletType = value;
    s->booklet = status == noErr && value != 0;

    value = 0;
    status = GetPosterType(session, &value);
    s->posterType = value;
    s->poster = status == noErr && value != 0;
    s->posterBorder = bGetPosterBorder(session);

    value = 0;
    status = Get2in1Type(session, &value);
    s->combinationType = value;
    s->combination = status == noErr && value != 0;

    value = s->nupFaces;
    status = GetNupFaces(session, &value);
    s->nupFaces = value;
    s->nupFacesKnown = status == noErr || value == 1;

    value = s->nupLayout;
    status = GetNupLayout(session, &value);
    s->nupLayout = value;
    s->nupLayoutKnown = status == noErr;

    value = s->borderType;
    status = GetBorderType(session, &value);
    s->borderType = value;
    s->border = status == noErr && value >= 1 && value <= 4;

    value = 0;
    status = GetDuplexType(session, &value);
    s->duplexType = value;
    s->duplex = status == noErr && value != 0;

    GetBindPosition(session, &s->bindPosition);
    s->punch = bGetPunch(session);
    GetPunchOption(session, &s->punchOption);
    s->staple = bGetStaple(session);
    GetStapleOption(session, &s->stapleOption);
    GetOutputMethod(session, &s->outputMethod);
    GetFold(session, &s->fold);
    GetOriginalImageType(session, &s->originalImageType);
    GetAuthentication(session, &s->authentication);
    GetAccountTrack(session, &s->accountTrack);
    GetCopyProtect(session, &s->copyProtect);
    GetJimonModeHideOption(session, &s->jimonMode);

    s->watermark = bGetWMark(session);
    s->form = bGetForm(session);
    s->combinationOffered = bIsProvided2in1Argument(session);
    s->foldOffered = bIsProvidedFoldArgument(session);
    s->watermarkOffered = bIsProvidedWMarkArgument(session);
    s->formOffered = bIsProvidedFormArgument(session);

    value = 0;
    status = GetNumberOfCopies(session, &value);
    if (status == noErr)
        s->copies = value;
    s->copiesKnown = status == noErr && value > 0;
    return noErr;
}

/*
 * PaperViewUpdateLayers() - for each layer row: the picture's file URL when the layer is drawn;
 * a URL unlike the row's previous one (one missing, or both present and unequal) is decoded
 * and replaces it. Returns true when any row's file changed.
 */
Boolean PaperViewUpdateLayers(PaperViewState *state)
{
    if (state == NULL)
        return false;
    CFStringRef pictFolder = PDECoreCopyPictDirectoryPathString();
    if (pictFolder == NULL)
        return false;

    Boolean changed = false;
    for (SInt32 i = 0; i < kPaperViewLayerCount && layerDef[i].proc != NULL; i++) {
        CFURLRef url = NULL;
        CFMutableStringRef path = CreatePathWithFolder(pictFolder, kPaperViewPictSubfolder, layerDef[i].folder);
        if (path != NULL && layerDef[i].proc(state, path)) {
            CFStringAppend(path, kPaperViewPictExtension);
            url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
        }
        if (path != NULL)
            CFRelease(path);

        CFURLRef old = state->layerURLs[i];
        bool same = (old == NULL && url == NULL) || (old != NULL && url != NULL && CFEqual(old, url));
        if (same) {
            if (url != NULL)
                CFRelease(url);
            continue;
        }
        changed = true;
        if (old != NULL)
            CFRelease(old);
        if (state->layerImages[i] != NULL)
            CGImageRelease(state->layerImages[i]);
        state->layerURLs[i] = url;
        state->layerImages[i] = url != NULL ? MyCreateImageFromURL(url) : NULL;
    }
    CFRelease(pictFolder);
    return changed;
}

/*
 * IconViewUpdate() - the eight status icons and the pages-per-sheet caption. A shown slot whose
 * path differs (ignoring letter case) from the one it last set is given the new file; slots
 * not shown are hidden. Returns 0.
 */
OSStatus IconViewUpdate(PaperViewState *state)
{
    if (!IsSessionInitialized(state))
        return noErr;
    CFStringRef iconFolder = PDECoreCopyIconDirectoryPathString();
    if (iconFolder == NULL)
        return noErr;

    PaperViewChooseSettingIcons(state);
    bool marked[kPaperViewIconSlotCount] = {};
    for (SInt32 row = 0; row < kPaperViewIconSlotCount && iconDef[row].proc != NULL; row++) {
        /* name: the file relative to the icon folder, as PDECoreSetIconArgument takes it. */
        CFMutableStringRef name = CreatePathWithFolder(CFSTR(""), CFSTR("pv/"), iconDef[row].folder);
        SInt32 slot = -1;
        OSType iconType = 0;
        if (name == NULL)
            continue;
        if (!iconDef[row].proc(state, name, &slot, &iconType) || slot < 0 || slot >= kPaperViewIconSlotCount) {
            CFRelease(name);
            continue;
        }
        CFStringAppend(name, kPaperViewIconExtension);
        marked[slot] = true;

        CFMutableStringRef path = CreatePathWithFolder(iconFolder, CFSTR("/"), name);
        CFMutableStringRef remembered = state->iconPaths[slot];
        if (path != NULL && remembered != NULL &&
            CFStringCompare(path, remembered, kCFCompareCaseInsensitive) != kCFCompareEqualTo) {
            CFStringReplaceAll(remembered, path);
            ControlRef control = state->controls.icons[slot];
            if (control != NULL)
                PDECoreSetIconArgument(name, control, iconType, state->session);
        }
        if (path != NULL)
            CFRelease(path);
        CFRelease(name);
    }
    CFRelease(iconFolder);

    for (SInt32 slot = 0; slot < kPaperViewIconSlotCount; slot++) {
        ControlRef control = state->controls.icons[slot];
        if (control == NULL)
            continue;
        if (marked[slot])
            ShowControl(control);
        else
            HideControl(control);
    }
    UpdateCaption(state);
    return noErr;
}

/* ---- helpers ------------------------------------------------------------------------------- */

/*
 * PlaceControls() - the box and its sub-controls (searched by ControlID number) by
 * kPaperViewControlTable; all NULL without a box.
 */
static void PlaceControls(PaperViewState *state, ControlRef box)
{
    state->controls = PaperViewControls();
    if (box == NULL)
        return;
    for (const PaperViewControlTableItem &row : kPaperViewControlTable) {
        ControlRef *place = ControlPlace(&state->controls, row.place);
        if (place == NULL)
            continue;
        *place = row.controlID == kPaperViewBoxID ? box : FindSubControl(box, row.controlID, 0);
    }
}

/*
 * ControlPlace() - the field of PaperViewControls at a place of the table, NULL outside.
 */
static ControlRef *ControlPlace(PaperViewControls *controls, SInt32 place)
{
    switch (place) {
    case kPaperViewPlaceBox:
        return &controls->box;
    case kPaperViewPlacePicture:
        return &controls->picture;
    case kPaperViewPlaceDocumentPaper:
        return &controls->documentPaper;
    case kPaperViewPlaceDestinationPaper:
        return &controls->destinationPaper;
    case kPaperViewPlaceArrow:
        return &controls->arrow;
    case kPaperViewPlaceCopies:
        return &controls->copies;
    case kPaperViewPlaceCaption:
        return &controls->caption;
    default:
        if (place >= kPaperViewPlaceIcon && place < kPaperViewPlaceIcon + kPaperViewIconSlotCount)
            return &controls->icons[place - kPaperViewPlaceIcon];
        return NULL;
    }
}

/*
 * FindSubControl() - the first control embedded in parent (at any depth up to the limit)
 * whose ControlID number is controlID; NULL when there is none.
 */
static ControlRef FindSubControl(ControlRef parent, UInt32 controlID, int depth)
{
    UInt16 count = 0;
    if (parent == NULL || depth > kPaperViewMaxDepth || CountSubControls(parent, &count) != noErr)
        return NULL;
    for (UInt16 index = 1; index <= count; index++) {
        ControlRef child = NULL;
        ControlID id;
        if (GetIndexedSubControl(parent, index, &child) != noErr || child == NULL)
            continue;
        if (GetControlID(child, &id) == noErr && (UInt32)id.id == controlID)
            return child;
        ControlRef found = FindSubControl(child, controlID, depth + 1);
        if (found != NULL)
            return found;
    }
    return NULL;
}

/*
 * IsSessionInitialized() - true for an initialized state whose context is initialized.
 */
static Boolean IsSessionInitialized(const PaperViewState *state)
{
    return state != NULL && state->initialized && state->session != NULL &&
           PDECoreIsInitializedArgument(state->session);
}

/*
 * UpdatePaperNames() - the document paper: the text of the "PageSize" choice of the page
 * format's size in its orientation, else the page format's own name for a size within the
 * custom range, else the text of the default choice; "(Unknown Paper)" when none is known.
 * From system 10.4 the destination paper is the document's, or the destination name while the
 * document is fitted to the paper. Both are shown in 2201 and 2202, shortened to fit.
 */
static void UpdatePaperNames(PaperViewState *state)
{
    PMPrintSession session = state->session;
    SInt32 orientation = state->settings.orientation;
    CFStringRef document = NULL;
    Boolean created = false;
    PMRect rect;
    bool haveRect = GetDocumentPaperRect(session, &rect) == noErr;
    CFStringRef key = NULL;

    if (haveRect && PPDPaperSizeFindAdjustedPMRect(&state->pageSize, &rect, orientation, &key) && key != NULL)
        document = PPDUIOptionKeyToAlias(&state->pageSize, key);
    else if (haveRect && IsCustomPaperSizeWithinRange(session, &rect, orientation)) {
        if (GetDocumentPaperName(session, &document, &created) != noErr) {
            document = NULL;
            created = false;
        }
    } else
        document = PPDUIOptionGetDefaultAlias(&state->pageSize);
    if (document == NULL)
        document = kPaperViewUnknownPaper;

    Replace(&state->documentPaperName, document);
    if (created)
        CFRelease(document);

    bool modern = GetSystemVersion() >= kPDECoreSystemVersion1040;
    CFStringRef destination = kPaperViewUnknownPaper;
    if (modern) {
        destination = state->documentPaperName;
        CFStringRef fitted = NULL;
        if (IsDocumentUseFitToPage(session) && GetDestinationPaperName(session, &fitted) == noErr && fitted != NULL)
            destination = fitted;
    }
    Replace(&state->destinationPaperName, destination);

    ShowPaperName(state->controls.documentPaper, state->documentPaperName);
    if (modern)
        ShowPaperName(state->controls.destinationPaper, state->destinationPaperName);
}

/*
 * UpdateCopies() - shows "x N" in 2204 when the number of copies is known, at least 1 and not
 * the number shown last.
 */
static void UpdateCopies(PaperViewState *state)
{
    const PaperViewSettings *s = &state->settings;
    if (!s->copiesKnown || s->copies < 1 || s->copies == state->shownCopies)
        return;
    state->shownCopies = s->copies;
    if (state->controls.copies == NULL)
        return;
    CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR(kPaperViewCopiesFormat), (int)s->copies);
    if (text != NULL) {
        SetStaticTextCFString(state->controls.copies, text, true);
        CFRelease(text);
    }
}

/*
 * UpdateCaption() - 2205 shows the "Core" text for the pages per sheet (2, 4, 6, 9, 16) while
 * the pages per sheet and the layout are known; hidden otherwise or without the text.
 */
static void UpdateCaption(PaperViewState *state)
{
    ControlRef caption = state->controls.caption;
    const PaperViewSettings *s = &state->settings;
    if (caption == NULL)
        return;

    CFStringRef key = NULL;
    if (s->nupFacesKnown && s->nupLayoutKnown && s->nupFaces >= 2 && s->nupFaces <= 16)
        key = PaperViewCaptionKey(s->nupFaces);
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef text = key != NULL && bundle != NULL ? CFBundleCopyLocalizedString(bundle, key, NULL, kPaperViewCaptionTable) : NULL;
    /* A missing entry comes back as its key. */
    if (text != NULL && !CFEqual(text, key)) {
        SetStaticTextCFString(caption, text, false);
        ShowControl(caption);
    } else {
        HideControl(caption);
    }
    if (text != NULL)
        CFRelease(text);
}

/*
 * ShowPaperName() - sets the static text without redraw and shortens it to fit its bounds.
 */
static void ShowPaperName(ControlRef control, CFStringRef name)
{
    if (control == NULL || name == NULL)
        return;
    if (SetStaticTextCFString(control, name, false) == noErr)
        OmitStaticTextWithinBounds(control);
}

/*
 * Replace() - keeps its own reference to value in *field, releasing the previous one.
 */
static void Replace(CFStringRef *field, CFStringRef value)
{
    if (value != NULL)
        CFRetain(value);
    if (*field != NULL)
        CFRelease(*field);
    *field = value;
}

/*
 * CreatePathWithFolder() - a new mutable string base + subfolder + folder (owned by the
 * caller), NULL without memory.
 */
static CFMutableStringRef CreatePathWithFolder(CFStringRef base, CFStringRef subfolder, CFStringRef folder)
{
    CFMutableStringRef path = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, base);
    if (path == NULL)
        return NULL;
    CFStringAppend(path, subfolder);
    if (folder != NULL)
        CFStringAppend(path, folder);
    return path;
}
