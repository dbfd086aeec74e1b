/*
 * PDECoreContextHooks.cpp - steps of a context's release that belong to parts of the core
 * which keep their own state in the context: the shared event-handler function, the paper
 * preview and the PPD-constraint state.
 *
 * The paper preview's finalizer is its own (PDECorePaperViewHooks); the constraint engine
 * fills its hook with its finalizer; until it exists nothing is allocated there, so that hook
 * only clears its field.
 */
#include "PDECoreContext.h"
#include "PDECorePaperViewHooks.h"

/*
 * PDECoreContextDisposeHandlerUPP() - disposes of the event-handler function that all
 * handlers of the context share, and clears the field.
 */
void PDECoreContextDisposeHandlerUPP(PDECoreContext *context)
{
    if (context == NULL)
        return;
    if (context->handlerUPP != NULL)
        DisposeEventHandlerUPP(context->handlerUPP);
    context->handlerUPP = NULL;
}

/*
 * PDECoreContextFinalizePaperView() - frees the paper-preview state of the context.
 */
void PDECoreContextFinalizePaperView(PDECoreContext *context)
{
    PDECorePaperViewFinalize(context);
}

/*
 * PDECoreContextFinalizePPDConstraints() - frees the PPD-constraint state of the context.
 */
void PDECoreContextFinalizePPDConstraints(PDECoreContext *context)
{
    if (context == NULL)
        return;
    /* The constraint engine allocates this state in Embed and frees it here. */
    context->ppdConstraints = NULL;
}
