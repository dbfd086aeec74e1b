/*
 * ImageDetailView.h - the Vividry detail view in the core frame's detail box: a picture of the
 * chosen original-image type in colour or in grey, or a fixed list, by the section's
 * "DetailViewType".
 */
#ifndef VIVIDRY_IMAGEDETAILVIEW_H
#define VIVIDRY_IMAGEDETAILVIEW_H

#include "PDECore.h"

/* View types. */
enum {
    kImageDetailViewNone = 0,
    kImageDetailViewList = 1,
    kImageDetailViewPicture = 2
};

/* The picture control in the detail box, and the grey form's offset of a picture code. */
#define kImageDetailPictureID 2100
#define kImageDetailMonoOffset 256

typedef struct ImageDetailView {
    ControlRef detailBox;
    SInt32 viewType;
    ControlRef picture;
    CFURLRef folder;          /* owned */
    SInt32 code;              /* of the picture shown, 0 none */
    CGImageRef image;         /* owned or NULL */
    EventHandlerUPP drawUPP;
    EventHandlerRef drawHandler;
    PPDUIOption *selectColor;  /* owned or NULL */
    PPDUIOption *originalType; /* owned or NULL */
} ImageDetailView;

/* Sets the view up in the detail box (embeds its nib window). Returns 0. */
OSStatus ImageDetailViewInitializeArgument(ImageDetailView *view, ControlRef detailBox, PMPrintSession session);
/* Frees what the view holds. Returns 0. */
OSStatus ImageDetailViewFinalize(ImageDetailView *view);
/* Shows the picture of the current colour mode and original type. Returns 0. */
OSStatus ImageDetailViewUpdateArgument(ImageDetailView *view, PMPrintSession session);
/* The picture control's draw handler. Returns eventNotHandledErr. */
OSStatus ImageDetailViewControlDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData);

/* The view type of a "DetailViewType" value ("Pict" 2, "List" 1, case ignored; else 0). */
SInt32 ImageDetailViewTypeFromString(CFStringRef value);
/* The picture code of a colour mode and an original type (model dictionary values or, when
 * those are NULL, the options' default choices); 0 for none. */
SInt32 ImageDetailViewGetPictureCode(CFStringRef selectColor, CFStringRef originalType,
                                     const PPDUIOption *colorOption, const PPDUIOption *typeOption);
/* The picture file of a code (a constant), NULL when the table has none. */
const char *ImageDetailViewGetFileName(SInt32 code);

#endif /* VIVIDRY_IMAGEDETAILVIEW_H */
