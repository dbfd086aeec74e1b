/*
 * PDECorePaperViewHooks.h - the paper preview as the frame sees it: made when the frame is
 * built, refreshed by the update while the paper view is shown, finalized when the context is
 * released.
 *
 * The preview keeps its state in the context (field paperView). Until the preview exists
 * these calls do nothing; the preview fills them in and keeps the same calls.
 */
#ifndef PDECORE_PAPERVIEW_HOOKS_H
#define PDECORE_PAPERVIEW_HOOKS_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

OSStatus PDECorePaperViewInitializeArgument(PDECoreContext *context, PMPrintSession session);
OSStatus PDECorePaperViewRefresh(PDECoreContext *context);
OSStatus PDECorePaperViewFinalize(PDECoreContext *context);

#endif /* PDECORE_PAPERVIEW_HOOKS_H */
