/*
 * ImageDetailView.cpp - the Vividry detail view: the picture of the chosen original-image
 * type (in grey for the grayscale colour mode) drawn into control 2100 of the detail box, or
 * the fixed list of the nib window "DetailInfo2".
 */
#include "ImageDetailView.h"

#include "ImageMain.h"
#include "VividryPlugin.h"

#include <string.h>

/* The picture codes and their files; codes 5, 6 and 8 are never computed. */
static const struct {
    SInt32 code;
    const char *file;
} kImageFileTable[] = {
    {1, "Auto.tif"},     {257, "Auto_Mono.tif"},   {2, "DTP.tif"},      {258, "DTP_Mono.tif"},
    {3, "CAD.tif"},      {259, "CAD_Mono.tif"},    {4, "Photo.tif"},    {260, "Photo_Mono.tif"},
    {5, "Presen.tif"},   {261, "Presen_Mono.tif"}, {6, "Text.tif"},     {262, "Text_Mono.tif"},
    {7, "Web.tif"},      {263, "Web_Mono.tif"},    {8, "ICM.tif"},
};

/* The original types that have a picture, tested in this order (letter case ignored). */
static const struct {
    CFStringRef type;
    SInt32 code;
} kImageTypeCodes[] = {
    {CFSTR("Document"), 1}, {CFSTR("Photo"), 4}, {CFSTR("DTP"), 2}, {CFSTR("Web"), 7}, {CFSTR("CAD"), 3},
};

#define kImageDetailViewTypeKey CFSTR("DetailViewType")
#define kImageSelectColorKey CFSTR("SelectColor")
#define kImageOriginalTypeKey CFSTR("OriginalImageType")
#define kImageGrayscaleChoice CFSTR("Grayscale")
#define kImagePictureFolder CFSTR("Vividry")
#define kImagePictureWindow CFSTR("DetailInfo1")
#define kImageListWindow CFSTR("DetailInfo2")
/* The grey behind the picture and the veil over an inactive one. */
#define kImageDetailGrey 0.6
#define kImageDetailVeilAlpha 0.3

static const EventTypeSpec kImageDrawEvents[] = {{kEventClassControl, kEventControlDraw}};

/*
 * ImageDetailViewInitializeArgument() - clears the view, keeps the detail box, makes the two
 * options from the PPD and embeds the nib window of the section's "DetailViewType": the list,
 * or the picture control with its draw handler and the picture folder. Returns 0.
 */
OSStatus ImageDetailViewInitializeArgument(ImageDetailView *view, ControlRef detailBox, PMPrintSession session)
{
    if (view == NULL)
        return paramErr;
    memset(view, 0, sizeof *view);
    view->detailBox = detailBox;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    if (ppd != NULL) {
        view->selectColor = CreatePPDUIOptionWithCFKey(ppd, kImageSelectColorKey);
        view->originalType = CreatePPDUIOptionWithCFKey(ppd, kImageOriginalTypeKey);
    }
    FreePPDReference(ppd);

    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    view->viewType = ImageDetailViewTypeFromString(
        (CFStringRef)CFDictionaryGetValueWithType(section, kImageDetailViewTypeKey, kCFUtilTypeString));
    if (section != NULL)
        CFRelease(section);

    if (view->viewType == kImageDetailViewList && detailBox != NULL) {
        EmbedControlsFromNib(CFSTR(kImageNibName), kImageListWindow, detailBox);
    } else if (view->viewType == kImageDetailViewPicture && detailBox != NULL) {
        EmbedControlsFromNib(CFSTR(kImageNibName), kImagePictureWindow, detailBox);
        ControlID id = {kImageSignature, kImageDetailPictureID};
        WindowRef root = PDECoreGetRootWindowArgument(session);
        if (root == NULL)
            root = GetControlOwner(detailBox);
        if (root != NULL && GetControlByID(root, &id, &view->picture) == noErr && view->picture != NULL) {
            view->drawUPP = NewEventHandlerUPP(ImageDetailViewControlDrawEvent);
            InstallControlEventHandler(view->picture, view->drawUPP, (ItemCount)(sizeof kImageDrawEvents / sizeof kImageDrawEvents[0]),
                                       kImageDrawEvents, view, &view->drawHandler);
        }
        CFStringRef pictures = PDECoreCopyPictDirectoryPathString();
        CFStringRef path = pictures != NULL
                               ? CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@/%@"), pictures,
                                                          kImagePictureFolder)
                               : NULL;
        if (path != NULL)
            view->folder = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, true);
        if (path != NULL)
            CFRelease(path);
        if (pictures != NULL)
            CFRelease(pictures);
        view->code = 0;
    }
    return noErr;
}

/* ImageDetailViewFinalize() - the options, and for the picture its folder, image and handler. */
OSStatus ImageDetailViewFinalize(ImageDetailView *view)
{
    if (view == NULL)
        return paramErr;
    DeletePPDUIOption(view->selectColor);
    DeletePPDUIOption(view->originalType);
    view->selectColor = view->originalType = NULL;
    if (view->folder != NULL)
        CFRelease(view->folder);
    if (view->image != NULL)
        CGImageRelease(view->image);
    if (view->drawHandler != NULL)
        RemoveEventHandler(view->drawHandler);
    if (view->drawUPP != NULL)
        DisposeEventHandlerUPP(view->drawUPP);
    view->folder = NULL;
    view->image = NULL;
    view->drawHandler = NULL;
    view->drawUPP = NULL;
    return noErr;
}

/*
 * ImageDetailViewUpdateArgument() - in the detail view of an embedded frame with a picture
 * view: loads the picture of the current code when it changed, and redraws the control.
 */
OSStatus ImageDetailViewUpdateArgument(ImageDetailView *view, PMPrintSession session)
{
    if (view == NULL)
        return paramErr;
    if (!PDECoreIsEmbededArgument(session) || PDECoreGetViewStateArgument(session) != kPDECoreViewDetail ||
        view->viewType != kImageDetailViewPicture)
        return noErr;
    CFStringRef color = NULL;
    CFStringRef type = NULL;
    PDECustomGetJobTicketPPDDict(session, kImageSelectColorKey, &color);
    PDECustomGetJobTicketPPDDict(session, kImageOriginalTypeKey, &type);
    SInt32 code = ImageDetailViewGetPictureCode(color, type, view->selectColor, view->originalType);
    if (code == view->code && view->image != NULL)
        return noErr;

    view->code = 0;
    if (view->image != NULL) {
        CGImageRelease(view->image);
        view->image = NULL;
    }
    const char *file = ImageDetailViewGetFileName(code);
    if (file != NULL) {
        view->code = code;
        CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, file, kCFStringEncodingUTF8);
        CFURLRef url = name != NULL && view->folder != NULL
                           ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, view->folder, name, false)
                           : NULL;
        if (url != NULL) {
            view->image = MyCreateImageFromURL(url);
            CFRelease(url);
        }
        if (name != NULL)
            CFRelease(name);
    }
    if (view->picture != NULL)
        Draw1Control(view->picture);
    return noErr;
}

/*
 * ImageDetailViewControlDrawEvent() - grey fill, the picture scaled into the control's bounds,
 * and a white veil while the control is inactive or disabled. Not handled, so that the standard
 * drawing goes on.
 */
OSStatus ImageDetailViewControlDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    const ImageDetailView *view = (const ImageDetailView *)userData;
    ControlRef control = NULL;
    CGContextRef context = NULL;
    if (view == NULL || event == NULL ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) !=
            noErr ||
        GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, NULL, sizeof context, NULL, &context) !=
            noErr ||
        control == NULL || context == NULL || control != view->picture)
        return eventNotHandledErr;
    CGRect rect;
    MyGetControlCGRect(&rect, GetControlOwner(control), control);
    CGContextSaveGState(context);
    CGContextSetRGBFillColor(context, kImageDetailGrey, kImageDetailGrey, kImageDetailGrey, 1.0);
    CGContextFillRect(context, rect);
    if (view->image != NULL)
        CGContextDrawImage(context, rect, view->image);
    if (!IsControlActive(control) || !IsControlEnabled(control)) {
        CGContextSetRGBFillColor(context, 1.0, 1.0, 1.0, kImageDetailVeilAlpha);
        CGContextFillRect(context, rect);
    }
    CGContextRestoreGState(context);
    return eventNotHandledErr;
}

/* ImageDetailViewTypeFromString() - "Pict" 2, "List" 1 (case ignored), anything else 0. */
SInt32 ImageDetailViewTypeFromString(CFStringRef value)
{
    if (CFStringEqualTo(value, CFSTR("Pict"), false))
        return kImageDetailViewPicture;
    if (CFStringEqualTo(value, CFSTR("List"), false))
        return kImageDetailViewList;
    return kImageDetailViewNone;
}

/*
 * ImageDetailViewGetPictureCode() - grey when the colour mode (the value, else the option's
 * default) is "Grayscale"; the type's code (the value, else the default) from the type table,
 * 0 for others; 256 added for grey. Without an option its value counts as missing.
 */
SInt32 ImageDetailViewGetPictureCode(CFStringRef selectColor, CFStringRef originalType,
                                     const PPDUIOption *colorOption, const PPDUIOption *typeOption)
{
    Boolean grey = false;
    if (colorOption != NULL) {
        CFStringRef color = selectColor != NULL ? selectColor : PPDUIOptionGetDefaultKey(colorOption);
        grey = CFStringEqualTo(color, kImageGrayscaleChoice, false);
    }
    SInt32 code = 0;
    if (typeOption != NULL) {
        CFStringRef type = originalType != NULL ? originalType : PPDUIOptionGetDefaultKey(typeOption);
        for (const auto &row : kImageTypeCodes) {
            if (CFStringEqualTo(type, row.type, false)) {
                code = row.code;
                break;
            }
        }
    }
    return code != 0 && grey ? code + kImageDetailMonoOffset : code;
}

/* ImageDetailViewGetFileName() - the first row's file for the code, NULL when none. */
const char *ImageDetailViewGetFileName(SInt32 code)
{
    for (const auto &row : kImageFileTable)
        if (row.code == code)
            return row.file;
    return NULL;
}
