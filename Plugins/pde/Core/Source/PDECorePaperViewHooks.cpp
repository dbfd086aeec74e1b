/*
 * PDECorePaperViewHooks.cpp - the paper preview's calls from the frame and the context's
 * release. Nothing is drawn or allocated yet, so each call only checks its arguments.
 */
#include "PDECorePaperViewHooks.h"

#include "PDECorePaperView.h"

/*
 * PDECorePaperViewInitializeArgument() - prepares the preview of the frame's paper-view box
 * for the session (once per frame). Returns 0, -50 for a NULL context or session.
 */
OSStatus PDECorePaperViewInitializeArgument(PDECoreContext *context, PMPrintSession session)
{
    if (context == NULL || session == NULL)
        return paramErr;
    if (context->paperView == NULL) {
        context->paperView = PaperViewCreate();
        if (context->paperView == NULL)
            return memFullErr;
    }
    return PaperViewInitializeArgument(context->paperView, session);
}

/*
 * PDECorePaperViewRefresh() - redraws the sheet picture, the paper names and the status icons
 * from the current settings. Returns 0, -50 for a NULL context.
 */
OSStatus PDECorePaperViewRefresh(PDECoreContext *context)
{
    if (context == NULL)
        return paramErr;
    /* The icons read what the preview's update took from the settings, so the preview first. */
    PaperViewUpdate(context->paperView);
    IconViewUpdate(context->paperView);
    return noErr;
}

/*
 * PDECorePaperViewFinalize() - frees what the preview keeps in the context and clears the
 * field. Returns 0 (also for NULL).
 */
OSStatus PDECorePaperViewFinalize(PDECoreContext *context)
{
    if (context == NULL)
        return noErr;
    PaperViewDelete(context->paperView);
    context->paperView = NULL;
    return noErr;
}
