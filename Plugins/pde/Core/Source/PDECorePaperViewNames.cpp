/*
 * PDECorePaperViewNames.cpp - the file names of the preview's layer pictures and status icons,
 * composed from the state's settings snapshot.
 *
 * Each procedure appends a name to the path it is given only when its layer is drawn or its
 * icon slot is shown. Names join their parts with "_"; a part that carries a sub-folder
 * ("Color/", "Fold/", ...) is followed directly by the rest.
 */
#include "PDECorePaperView.h"

#include <initializer_list>
#include <string>

/* The layers, bottom to top. */
const PaperViewLayerDef layerDef[kPaperViewLayerCount + 1] = {
    {DrawLayerBack, CFSTR("Background/")},
    {DrawLayerBase, CFSTR("Base/")},
    {DrawLayerPrint, CFSTR("print/")},
    {DrawLayerPoster, CFSTR("Poster/")},
    {DrawLayerBorder1, CFSTR("Borderline/Borderline1/")},
    {DrawLayerBorder2, CFSTR("Borderline/Borderline2/")},
    {DrawLayerDuplex, CFSTR("Duplex/")},
    {DrawLayerBind, CFSTR("Binding Position/")},
    {DrawLayerPunch, CFSTR("Punch/")},
    {DrawLayerStaple, CFSTR("Staple/")},
    {NULL, NULL},
};

/* The icon rows; row n fills slot n. */
const PaperViewIconDef iconDef[kPaperViewIconSlotCount + 1] = {
    {DrawLayoutIcon, CFSTR("Layout/"), 'layo'},
    {DrawJobManageIcon, CFSTR("JobManage/"), 'jobm'},
    {DrawSetting1Icon, CFSTR(""), 'set1'},
    {DrawSetting2Icon, CFSTR(""), 'set2'},
    {DrawVividryIcon, CFSTR("Vividry/"), 'vivi'},
    {DrawAuthenticIcon, CFSTR("Authentication/"), 'auth'},
    {DrawAccountTrackIcon, CFSTR("AccountTrack/"), 'acct'},
    {DrawCopyProtectIcon, CFSTR("CopyProtect/"), 'copy'},
    {NULL, NULL, 0},
};

static Boolean Append(CFMutableStringRef path, const std::string &name);
static std::string Joined(std::initializer_list<const char *> parts);
static const char *DirectionPart(char direction);
static const char *SidePart(SInt32 bindPosition);
static const char *PagesPart(const PaperViewSettings *s, bool borderline);
static const char *GridPart(SInt32 posterType);
static bool IsUpright(SInt32 orientation);
static bool IsSideways(SInt32 orientation);
static const char *LayoutOrderName(SInt32 layout);

/* ---- sheet direction ----------------------------------------------------------------------- */

/*
 * PaperViewDirectionN() - rule N (combination off): 'H' for an upright sheet with 2 or 6 pages
 * per sheet, or a sideways sheet with 1, 4, 9 or 16; otherwise 'V'.
 */
char PaperViewDirectionN(SInt32 orientation, SInt32 faces)
{
    bool twoOrSix = faces == 2 || faces == 6;
    bool square = faces == 1 || faces == 4 || faces == 9 || faces == 16;
    if ((IsUpright(orientation) && twoOrSix) || (IsSideways(orientation) && square))
        return 'H';
    return 'V';
}

/*
 * PaperViewDirectionC() - rule C (combination on): 'H' for an upright sheet whose pages per
 * sheet are unknown or 1, 4, 9 or 16, or a sideways sheet with a known 2 or 6; otherwise 'V'.
 */
char PaperViewDirectionC(SInt32 orientation, SInt32 faces, Boolean facesKnown)
{
    bool twoOrSix = faces == 2 || faces == 6;
    bool square = faces == 1 || faces == 4 || faces == 9 || faces == 16;
    if ((IsUpright(orientation) && (!facesKnown || square)) || (IsSideways(orientation) && facesKnown && twoOrSix))
        return 'H';
    return 'V';
}

/*
 * PaperViewDirection() - the direction of the snapshot: rule C with the combination on, else
 * rule N. 'V' for NULL.
 */
char PaperViewDirection(const PaperViewSettings *settings)
{
    if (settings == NULL)
        return 'V';
    if (settings->combination)
        return PaperViewDirectionC(settings->orientation, settings->nupFaces, settings->nupFacesKnown);
    return PaperViewDirectionN(settings->orientation, settings->nupFaces);
}

/* ---- layers -------------------------------------------------------------------------------- */

/*
 * DrawLayerBack() - "Background", always drawn.
 */
Boolean DrawLayerBack(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    return Append(path, "Background");
}

/*
 * DrawLayerBase() - the sheet: Base_D, or with a booklet Base_Booklet_D_X where X is "R"/"L"
 * (types 3/4) on a V sheet and "T"/"B" (types 1/2) on an H sheet; a booklet type without a side
 * for the direction is not drawn.
 */
Boolean DrawLayerBase(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    const PaperViewSettings *s = &state->settings;
    char direction = PaperViewDirection(s);
    if (!s->booklet)
        return Append(path, Joined({"Base", DirectionPart(direction)}));

    const char *side = NULL;
    if (direction == 'V')
        side = s->bookletType == 3 ? "R" : s->bookletType == 4 ? "L" : NULL;
    else
        side = s->bookletType == 1 ? "T" : s->bookletType == 2 ? "B" : NULL;
    if (side == NULL)
        return false;
    return Append(path, Joined({"Base", "Booklet", DirectionPart(direction), side}));
}

/*
 * DrawLayerPrint() - the printed pages: "Color/" (colour modes 0 and 1) or "Mono/" followed by
 * D_P. Drawn whenever the combination is off, and with the combination on for types 1-6 only.
 */
Boolean DrawLayerPrint(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    const PaperViewSettings *s = &state->settings;
    const char *pages = PagesPart(s, false);
    if (pages == NULL)
        return false;
    const char *ink = s->colorMode == 0 || s->colorMode == 1 ? "Color/" : "Mono/";
    return Append(path, std::string(ink) + Joined({DirectionPart(PaperViewDirection(s)), pages}));
}

/*
 * DrawLayerPoster() - the poster grid Poster_D_G (direction by rule N) while the poster is on
 * and the combination off; not drawn for a poster type without grid.
 */
Boolean DrawLayerPoster(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    const PaperViewSettings *s = &state->settings;
    if (!s->poster || s->combination)
        return false;
    const char *grid = GridPart(s->posterType);
    if (grid == NULL)
        return false;
    char direction = PaperViewDirectionN(s->orientation, s->nupFaces);
    return Append(path, Joined({"Poster", DirectionPart(direction), grid}));
}

/*
 * DrawLayerBorder1() - page borders of types 1 and 3 (Borderline1_D_P) while the poster is
 * off; otherwise the poster border Borderline1_D_G (direction by rule N) when it is on.
 */
Boolean DrawLayerBorder1(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    const PaperViewSettings *s = &state->settings;
    if (!s->poster && s->border && (s->borderType == 1 || s->borderType == 3))
        return Append(path, Joined({"Borderline1", DirectionPart(PaperViewDirection(s)), PagesPart(s, true)}));
    if (!s->posterBorder)
        return false;
    const char *grid = GridPart(s->posterType);
    if (grid == NULL)
        return false;
    char direction = PaperViewDirectionN(s->orientation, s->nupFaces);
    return Append(path, Joined({"Borderline1", DirectionPart(direction), grid}));
}

/*
 * DrawLayerBorder2() - page borders of types 2 and 4 (Borderline2_D_P) while the poster is off.
 */
Boolean DrawLayerBorder2(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL)
        return false;
    const PaperViewSettings *s = &state->settings;
    if (s->poster || !s->border || (s->borderType != 2 && s->borderType != 4))
        return false;
    return Append(path, Joined({"Borderline2", DirectionPart(PaperViewDirection(s)), PagesPart(s, true)}));
}

/*
 * DrawLayerDuplex() - Duplex_D_S while duplex is on and the bind position has a side.
 */
Boolean DrawLayerDuplex(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL || !state->settings.duplex)
        return false;
    const char *side = SidePart(state->settings.bindPosition);
    if (side == NULL)
        return false;
    return Append(path, Joined({"Duplex", DirectionPart(PaperViewDirection(&state->settings)), side}));
}

/*
 * DrawLayerBind() - "Binding Position_D_S" while neither booklet nor poster is on.
 */
Boolean DrawLayerBind(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL || state->settings.booklet || state->settings.poster)
        return false;
    const char *side = SidePart(state->settings.bindPosition);
    if (side == NULL)
        return false;
    return Append(path, Joined({"Binding Position", DirectionPart(PaperViewDirection(&state->settings)), side}));
}

/*
 * DrawLayerPunch() - Punch_D_Q_S while punching is on; Q is "2P", "3P", "4P" for punch options
 * 1-3 and left out (with its "_") for other options.
 */
Boolean DrawLayerPunch(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL || !state->settings.punch)
        return false;
    const PaperViewSettings *s = &state->settings;
    const char *side = SidePart(s->bindPosition);
    if (side == NULL)
        return false;
    const char *holes = s->punchOption == 1 ? "2P" : s->punchOption == 2 ? "3P" : s->punchOption == 3 ? "4P" : NULL;
    const char *direction = DirectionPart(PaperViewDirection(s));
    if (holes == NULL)
        return Append(path, Joined({"Punch", direction, side}));
    return Append(path, Joined({"Punch", direction, holes, side}));
}

/*
 * DrawLayerStaple() - Staple_D_N_Y while stapling is on: option 1 one staple left ("1", "L"),
 * option 2 one staple right ("1", "R"), option 3 two staples on the binding side ("2", S);
 * other options are not drawn.
 */
Boolean DrawLayerStaple(const PaperViewState *state, CFMutableStringRef path)
{
    if (state == NULL || !state->settings.staple)
        return false;
    const PaperViewSettings *s = &state->settings;
    const char *count = NULL;
    const char *where = NULL;
    switch (s->stapleOption) {
    case 1:
        count = "1";
        where = "L";
        break;
    case 2:
        count = "1";
        where = "R";
        break;
    case 3:
        count = "2";
        where = SidePart(s->bindPosition);
        break;
    default:
        break;
    }
    if (count == NULL || where == NULL)
        return false;
    return Append(path, Joined({"Staple", DirectionPart(PaperViewDirection(s)), count, where}));
}

/* ---- icons --------------------------------------------------------------------------------- */

/*
 * DrawLayoutIcon() - slot 0, the page order PageLayout_X, only while the pages per sheet are
 * known and not 1 and the layout is known. Combinations without a name leave "PageLayout_"
 * alone (the slot is still shown).
 */
Boolean DrawLayoutIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotLayout;
    *iconType = kPaperViewIconTypeLayout;
    const PaperViewSettings *s = &state->settings;
    if (!s->nupFacesKnown || s->nupFaces == 1 || !s->nupLayoutKnown)
        return false;

    std::string name = "PageLayout_";
    SInt32 o = s->orientation;
    if (s->nupFaces == 2) {
        if (s->nupLayout == 1 || s->nupLayout == 5)
            name += IsUpright(o) ? "LtoR" : IsSideways(o) ? "TtoB" : "";
        else if (s->nupLayout == 3 || s->nupLayout == 6)
            name += IsUpright(o) ? "RtoL" : IsSideways(o) ? "TtoB" : "";
    } else if (s->nupFaces == 4 || s->nupFaces == 9 || s->nupFaces == 16 || s->nupFaces == 6) {
        /* The grid reads sideways on a sideways sheet, except for six pages, which lie across
         * an upright sheet. */
        const char *order = LayoutOrderName(s->nupLayout);
        bool rotated = s->nupFaces == 6 ? IsUpright(o) : IsSideways(o);
        if (order != NULL && (IsUpright(o) || IsSideways(o)))
            name += std::string(rotated ? "H_" : "") + order;
    }
    return Append(path, name);
}

/*
 * DrawJobManageIcon() - slot 1, always shown: "Jobmanagement_" followed by the output method's
 * name (nothing for an unknown method).
 */
Boolean DrawJobManageIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    static const char *const kMethods[] = {"print", "Secure", "HDD", "p_HDD", "Temporary", "Proof", "AuthPrint"};
    const SInt32 methodCount = (SInt32)(sizeof kMethods / sizeof kMethods[0]);

    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotJobManage;
    *iconType = kPaperViewIconTypeJobManage;
    SInt32 method = state->settings.outputMethod;
    std::string name = "Jobmanagement_";
    if (method >= 0 && method < methodCount)
        name += kMethods[method];
    return Append(path, name);
}

/*
 * DrawSetting1Icon() - slot 2: the name procedure chosen for it at this update, hidden without.
 */
Boolean DrawSetting1Icon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotSetting1;
    PaperViewIconNameProc proc = state->settingIconProcs[0];
    return proc != NULL && proc(state, path, iconType);
}

/*
 * DrawSetting2Icon() - slot 3: the name procedure chosen for it at this update, hidden without.
 */
Boolean DrawSetting2Icon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotSetting2;
    PaperViewIconNameProc proc = state->settingIconProcs[1];
    return proc != NULL && proc(state, path, iconType);
}

/*
 * DrawVividryIcon() - slot 4: "Mono_" (colour mode 2) or "Color_" followed by the original
 * image type's name; hidden for an unknown type.
 */
Boolean DrawVividryIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    static const char *const kImageTypes[] = {"Auto", "CAD", "Custom", "DTP", "Photo", "Presen", "Text", "Web"};
    const SInt32 typeCount = (SInt32)(sizeof kImageTypes / sizeof kImageTypes[0]);

    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotVividry;
    *iconType = kPaperViewIconTypeVividry;
    SInt32 type = state->settings.originalImageType;
    if (type < 0 || type >= typeCount)
        return false;
    return Append(path, std::string(state->settings.colorMode == 2 ? "Mono_" : "Color_") + kImageTypes[type]);
}

/*
 * DrawAuthenticIcon() - slot 5: "Authentication_on" / "Authentication_off"; hidden while the
 * setting is unknown.
 */
Boolean DrawAuthenticIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotAuthentic;
    *iconType = kPaperViewIconTypeAuthentic;
    SInt32 value = state->settings.authentication;
    if (value != 0 && value != 1)
        return false;
    return Append(path, value == 1 ? "Authentication_on" : "Authentication_off");
}

/*
 * DrawAccountTrackIcon() - slot 6: "Account_on" / "Account_off"; hidden while unknown.
 */
Boolean DrawAccountTrackIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotAccountTrack;
    *iconType = kPaperViewIconTypeAccountTrack;
    SInt32 value = state->settings.accountTrack;
    if (value != 0 && value != 1)
        return false;
    return Append(path, value == 1 ? "Account_on" : "Account_off");
}

/*
 * DrawCopyProtectIcon() - slot 7, the printed-pattern protection. On: by the pattern mode
 * (unknown modes leave the folder alone, shown); off: "CP_off" for modes 0 and 1, "CP2_Off"
 * otherwise; hidden while copy protection is unknown.
 */
Boolean DrawCopyProtectIcon(const PaperViewState *state, CFMutableStringRef path, SInt32 *slot, OSType *iconType)
{
    if (state == NULL || slot == NULL || iconType == NULL)
        return false;
    *slot = kPaperViewSlotCopyProtect;
    *iconType = kPaperViewIconTypeCopyProtect;
    const PaperViewSettings *s = &state->settings;
    if (s->copyProtect == 0)
        return Append(path, s->jimonMode == 0 || s->jimonMode == 1 ? "CP_off" : "CP2_Off");
    if (s->copyProtect != 1)
        return false;
    switch (s->jimonMode) {
    case 0:
        return Append(path, "CP_on_HIDE_off");
    case 1:
        return Append(path, "CP_on_HIDE_on");
    case 4:
        return Append(path, "CP2_Guard");
    case 5:
        return Append(path, "CP2_Password");
    case 6:
        return Append(path, "CP2_Protect");
    case 7:
        return Append(path, "CP2_Stamp");
    default:
        return true;
    }
}

/* ---- setting icons ------------------------------------------------------------------------- */

/*
 * PaperViewChooseSettingIcons() - the name procedures of slots 2 and 3 by what the printer
 * offers (combination C, fold F, watermark W, form O):
 *   slot 2: C 2in1; else W and O: WMarkForm when F, else WMark; else W WMark; else O Form.
 *   slot 3: F Fold; else W and O: WMarkForm when C, else Form; else W: WMark when C;
 *           else O: Form when C.
 */
void PaperViewChooseSettingIcons(PaperViewState *state)
{
    if (state == NULL)
        return;
    const PaperViewSettings *s = &state->settings;
    bool c = s->combinationOffered, f = s->foldOffered, w = s->watermarkOffered, o = s->formOffered;
    PaperViewIconNameProc first = NULL;
    PaperViewIconNameProc second = NULL;

    if (c)
        first = GetIconName2in1;
    else if (w && o)
        first = f ? GetIconNameWMarkForm : GetIconNameWMark;
    else if (w)
        first = GetIconNameWMark;
    else if (o)
        first = GetIconNameForm;

    if (f)
        second = GetIconNameFold;
    else if (w && o)
        second = c ? GetIconNameWMarkForm : GetIconNameForm;
    else if (w)
        second = c ? GetIconNameWMark : NULL;
    else if (o)
        second = c ? GetIconNameForm : NULL;

    state->settingIconProcs[0] = first;
    state->settingIconProcs[1] = second;
}

/*
 * GetIconName2in1() - "Combination/" followed by the combination's icon for the direction of
 * rule C; hidden for a type without icon in that direction. With an orientation outside 1-4 or
 * known pages per sheet that no sheet layout has, "Combination/" stands alone (shown).
 */
Boolean GetIconName2in1(const PaperViewState *state, CFMutableStringRef path, OSType *iconType)
{
    static const char *const kHorizontal[] = {NULL, "Combination_H_2in1", "Combination_H_2Repeat",
                                              "Combination_H_2RepeatReversalL", "Combination_H_2RepeatReversalR",
                                              NULL, NULL};
    static const char *const kVertical[] = {NULL, "Combination_2in1", "Combination_2Repeat", NULL, NULL,
                                            "Combination_2RepeatReversalU", "Combination_2RepeatReversalD"};
    const SInt32 typeCount = (SInt32)(sizeof kHorizontal / sizeof kHorizontal[0]);

    if (state == NULL || iconType == NULL)
        return false;
    *iconType = kPaperViewIconType2in1;
    const PaperViewSettings *s = &state->settings;
    SInt32 f = s->nupFaces;
    bool layoutKnown = f == 1 || f == 2 || f == 4 || f == 6 || f == 9 || f == 16;
    if (!IsUpright(s->orientation) && !IsSideways(s->orientation))
        return Append(path, "Combination/");
    if (s->nupFacesKnown && !layoutKnown)
        return Append(path, "Combination/");

    SInt32 type = s->combinationType;
    if (type < 0 || type >= typeCount)
        return false;
    char direction = PaperViewDirectionC(s->orientation, f, s->nupFacesKnown);
    const char *name = direction == 'H' ? kHorizontal[type] : kVertical[type];
    if (name == NULL)
        return false;
    return Append(path, std::string("Combination/") + name);
}

/*
 * GetIconNameFold() - "Fold/" followed by the fold's icon; hidden without fold.
 */
Boolean GetIconNameFold(const PaperViewState *state, CFMutableStringRef path, OSType *iconType)
{
    if (state == NULL || iconType == NULL)
        return false;
    *iconType = kPaperViewIconTypeFold;
    const char *name = NULL;
    switch (state->settings.fold) {
    case 1:
        name = "CenterStaple";
        break;
    case 2:
    case 3:
        name = "Z_Fold";
        break;
    case 4:
        name = "CenterStapleandFold";
        break;
    case 5:
        name = "Half_Fold";
        break;
    case 6:
        name = "LetterFoldIn";
        break;
    default:
        return false;
    }
    return Append(path, std::string("Fold/") + name);
}

/*
 * GetIconNameWMark() - "Overlay/Watermark_transparent_on" while the watermark is on.
 */
Boolean GetIconNameWMark(const PaperViewState *state, CFMutableStringRef path, OSType *iconType)
{
    if (state == NULL || iconType == NULL)
        return false;
    *iconType = kPaperViewIconTypeWMark;
    if (!state->settings.watermark)
        return false;
    return Append(path, "Overlay/Watermark_transparent_on");
}

/*
 * GetIconNameForm() - "Overlay/Overlay_on" while the form is on.
 */
Boolean GetIconNameForm(const PaperViewState *state, CFMutableStringRef path, OSType *iconType)
{
    if (state == NULL || iconType == NULL)
        return false;
    *iconType = kPaperViewIconTypeForm;
    if (!state->settings.form)
        return false;
    return Append(path, "Overlay/Overlay_on");
}

/*
 * GetIconNameWMarkForm() - the watermark icon while the watermark is on, else the form icon
 * while the form is on, else hidden.
 */
Boolean GetIconNameWMarkForm(const PaperViewState *state, CFMutableStringRef path, OSType *iconType)
{
    if (state == NULL || iconType == NULL)
        return false;
    *iconType = kPaperViewIconTypeWMarkForm;
    if (state->settings.watermark)
        return Append(path, "Overlay/Watermark_transparent_on");
    if (state->settings.form)
        return Append(path, "Overlay/Overlay_on");
    return false;
}

/*
 * PaperViewCaptionKey() - the "Core" key of the pages-per-sheet caption, NULL for counts that
 * have none.
 */
CFStringRef PaperViewCaptionKey(SInt32 faces)
{
    switch (faces) {
    case 2:
        return CFSTR("icon2in1");
    case 4:
        return CFSTR("icon4in1");
    case 6:
        return CFSTR("icon6in1");
    case 9:
        return CFSTR("icon9in1");
    case 16:
        return CFSTR("icon16in1");
    default:
        return NULL;
    }
}

/* ---- helpers ------------------------------------------------------------------------------- */

/*
 * Append() - appends the UTF-8 name to path (nothing for a NULL path). Returns true, so that a
 * procedure can end with it.
 */
static Boolean Append(CFMutableStringRef path, const std::string &name)
{
    if (path != NULL)
        CFStringAppendCString(path, name.c_str(), kCFStringEncodingUTF8);
    return true;
}

/*
 * Joined() - the parts joined with "_".
 */
static std::string Joined(std::initializer_list<const char *> parts)
{
    std::string name;
    for (const char *part : parts) {
        if (!name.empty())
            name += '_';
        name += part != NULL ? part : "";
    }
    return name;
}

/*
 * DirectionPart() - "H" or "V".
 */
static const char *DirectionPart(char direction)
{
    return direction == 'H' ? "H" : "V";
}

/*
 * SidePart() - the side letter of a bind position, NULL for a position without side.
 */
static const char *SidePart(SInt32 bindPosition)
{
    switch (bindPosition) {
    case 0:
        return "L";
    case 1:
        return "R";
    case 2:
        return "T";
    case 3:
        return "B";
    default:
        return NULL;
    }
}

/*
 * PagesPart() - the pages part: with the combination on by its type (the border layers use
 * "2up" for every type; NULL for a type outside 1-6 otherwise), with it off by the pages per
 * sheet ("1up" for counts without a picture of their own).
 */
static const char *PagesPart(const PaperViewSettings *s, bool borderline)
{
    if (s->combination) {
        if (borderline)
            return "2up";
        switch (s->combinationType) {
        case 1:
        case 2:
            return "2up";
        case 3:
        case 6:
            return "2upRR";
        case 4:
        case 5:
            return "2up2R";
        default:
            return NULL;
        }
    }
    switch (s->nupFaces) {
    case 2:
        return "2up";
    case 4:
        return "4up";
    case 6:
        return "6up";
    case 9:
        return "9up";
    case 16:
        return "16up";
    default:
        return "1up";
    }
}

/*
 * GridPart() - the poster grid of a poster type, NULL for a type without grid.
 */
static const char *GridPart(SInt32 posterType)
{
    switch (posterType) {
    case 2:
        return "2x2";
    case 3:
        return "3x3";
    case 4:
        return "4x4";
    default:
        return NULL;
    }
}

/* IsUpright() - portrait or reverse portrait. */
static bool IsUpright(SInt32 orientation)
{
    return orientation == 1 || orientation == 3;
}

/* IsSideways() - landscape or reverse landscape. */
static bool IsSideways(SInt32 orientation)
{
    return orientation == 2 || orientation == 4;
}

/*
 * LayoutOrderName() - the page-order name of an N-up layout direction for grids, NULL for a
 * layout without one.
 */
static const char *LayoutOrderName(SInt32 layout)
{
    switch (layout) {
    case 1:
        return "SidewaysfromUpperLeft";
    case 3:
        return "SidewaysfromUpperRight";
    case 5:
        return "DownwardfromUpperLeft";
    case 6:
        return "DownwardfromUpperRight";
    default:
        return NULL;
    }
}
