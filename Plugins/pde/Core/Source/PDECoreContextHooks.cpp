/*
 * PDECoreContextHooks.cpp - steps of a context's release that belong to parts of the core
 * which keep their own state in the context: the shared event-handler function, the paper
 * preview and the PPD-constraint state.
 *
 * The paper preview and the constraint engine fill their hooks with their own finalizers;
 * until they exist nothing is allocated there, so those hooks only clear their field.
 */
#include "PDECoreContext.h"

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
    if (context == NULL)
        return;
    /* The paper preview allocates this state in Embed and frees it here. */
    context->paperView = NULL;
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
