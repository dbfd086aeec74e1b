/*
 * PDECoreContextHooks.cpp - steps of a context's release that belong to parts of the core
 * which keep their own state in the context: the shared event-handler function, the paper
 * preview and the PPD-constraint state.
 *
 * The paper preview's finalizer is its own (PDECorePaperViewHooks); the constraint engine's
 * state is freed here with its list nodes, and a rule store that a main pane left behind goes
 * with it.
 */
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreContext.h"
#include "PDECorePaperViewHooks.h"

#include <stdlib.h>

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
 * PDECoreContextFinalizePPDConstraints() - frees the PPD-constraint state of the context (made
 * when the frame is embedded) and a rule store still attached to it.
 */
void PDECoreContextFinalizePPDConstraints(PDECoreContext *context)
{
    if (context == NULL)
        return;
    if (context->ppdConstraints != NULL) {
        UIConstraintsPPDFinalize(context->ppdConstraints);
        free(context->ppdConstraints);
    }
    context->ppdConstraints = NULL;
    /* The main pane deletes the store in its DeleteData; one left behind must not leak. */
    CSTHelpTableDelete(context->ruleStore);
    context->ruleStore = NULL;
}
