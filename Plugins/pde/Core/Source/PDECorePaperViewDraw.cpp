/*
 * PDECorePaperViewDraw.cpp - drawing the sheet picture 2100 from the preview's layer images.
 */
#include "PDECorePaperView.h"

#include "PDECoreImage.h"

/* The veil over an inactive or disabled picture: white at this opacity. */
#define kPaperViewDimmedAlpha 0.3

/*
 * PaperViewControlDrawEvent() - draws the layers into the control's rectangle of the event's
 * drawing context (dimmed while the control is inactive or disabled), then passes the event on
 * to the standard handler. Returns eventNotHandledErr.
 */
OSStatus PaperViewControlDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    const PaperViewState *state = (const PaperViewState *)userData;
    ControlRef control = NULL;
    CGContextRef context = NULL;

    if (state == NULL || event == NULL)
        return eventNotHandledErr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) !=
            noErr ||
        GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, NULL, sizeof context, NULL, &context) !=
            noErr ||
        control == NULL || context == NULL)
        return eventNotHandledErr;

    CGRect rect;
    MyGetControlCGRect(&rect, GetControlOwner(control), control);
    Boolean dimmed = !IsControlActive(control) || !IsControlEnabled(control);
    PaperViewDrawLayers(state, context, rect, dimmed);
    return eventNotHandledErr;
}

/*
 * PaperViewDrawLayers() - the layer images bottom to top, each scaled into rect; then the
 * white veil when dimmed.
 */
void PaperViewDrawLayers(const PaperViewState *state, CGContextRef context, CGRect rect, Boolean dimmed)
{
    if (state == NULL || context == NULL || CGRectIsEmpty(rect))
        return;
    CGContextSaveGState(context);
    for (CGImageRef image : state->layerImages)
        if (image != NULL)
            CGContextDrawImage(context, rect, image);
    if (dimmed) {
        CGContextSetRGBFillColor(context, 1.0, 1.0, 1.0, kPaperViewDimmedAlpha);
        CGContextFillRect(context, rect);
    }
    CGContextRestoreGState(context);
}
