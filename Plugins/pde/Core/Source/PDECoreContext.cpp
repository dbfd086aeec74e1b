/*
 * PDECoreContext.cpp - the table of print-dialog contexts of this bundle.
 *
 * Ten slots; a context is found by the print session it holds, and its slot number is the
 * index that plug-ins use for per-print-dialog static state.
 */
#include "PDECoreContext.h"

#include <stdlib.h>

/* The contexts of this bundle's print dialogs; each slot NULL or a context. */
PDECoreContext *globalContext[kPDECoreMaxContexts];

static SInt32 FindContextSlot(const PDECoreContext *context);

/*
 * PDECoreCreateContext() - takes the first free slot and fills it with a new context.
 * Returns the context (owned by the table, freed by PDECoreReleaseContext), or NULL when all
 * slots are taken or memory is short.
 */
PDECoreContext *PDECoreCreateContext(CFStringRef bundleName, const CorePluginVTable *vtable)
{
    SInt32 slot = FindContextSlot(NULL);
    if (slot < 0)
        return NULL;

    PDECoreContext *context = (PDECoreContext *)calloc(1, sizeof(PDECoreContext));
    if (context == NULL)
        return NULL;

    context->vtable = vtable;
    context->bundleName = bundleName;
    context->title = bundleName != NULL ? CFStringCreateMutableCopy(kCFAllocatorDefault, 0, bundleName)
                                        : CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (context->title == NULL) {
        free(context);
        return NULL;
    }
    context->viewState = kPDECoreViewPaper;
    context->connectionType = -1;
    context->printerAddress = NULL;
    context->modelCheckState = -1;

    globalContext[slot] = context;
    return context;
}

/*
 * PDECoreGetContextArgument() - returns the first context that holds the session (borrowed),
 * or NULL (also for a NULL session).
 */
PDECoreContext *PDECoreGetContextArgument(PMPrintSession session)
{
    SInt32 index = PDECoreGetContextIndexArgument(session);
    return index >= 0 ? globalContext[index] : NULL;
}

/*
 * PDECoreGetContextIndexArgument() - returns the slot number 0-9 of the session's context,
 * or -1 when there is none or the session is NULL.
 */
SInt32 PDECoreGetContextIndexArgument(PMPrintSession session)
{
    if (session == NULL)
        return -1;
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        if (globalContext[i] != NULL && globalContext[i]->session == session)
            return i;
    }
    return -1;
}

/*
 * PDECoreGetContextByIndex() - returns the context in a slot (borrowed), or NULL for an empty
 * slot or an index outside 0-9.
 */
PDECoreContext *PDECoreGetContextByIndex(SInt32 index)
{
    if (index < 0 || index >= kPDECoreMaxContexts)
        return NULL;
    return globalContext[index];
}

/*
 * PDECoreReleaseContextArgument() - frees the context that holds the session; nothing when
 * there is none.
 */
void PDECoreReleaseContextArgument(PMPrintSession session)
{
    PDECoreReleaseContext(PDECoreGetContextArgument(session));
}

/*
 * PDECoreReleaseContext() - releases what the context owns, in this order: the plug-in's own
 * context, the title, the printer identifier, the encryption targets, the shared handler
 * function, the paper-preview and PPD-constraint states, the cached printer address; then
 * frees the record and clears its slot. Nothing for NULL or a context not in the table.
 */
void PDECoreReleaseContext(PDECoreContext *context)
{
    SInt32 slot = context != NULL ? FindContextSlot(context) : -1;
    if (slot < 0)
        return;

    if (context->pluginData != NULL && context->vtable != NULL && context->vtable->ReleaseContext != NULL)
        context->vtable->ReleaseContext(context->pluginData);
    context->pluginData = NULL;

    if (context->title != NULL)
        CFRelease(context->title);
    if (context->printerID != NULL)
        CFRelease(context->printerID);
    if (context->encryptTargets != NULL)
        CFRelease(context->encryptTargets);
    PDECoreContextDisposeHandlerUPP(context);
    PDECoreContextFinalizePaperView(context);
    PDECoreContextFinalizePPDConstraints(context);
    if (context->printerAddress != NULL)
        CFRelease(context->printerAddress);

    free(context);
    globalContext[slot] = NULL;
}

/*
 * FindContextSlot() - returns the slot that holds the context (NULL: the first free slot), or
 * -1 when there is none.
 */
static SInt32 FindContextSlot(const PDECoreContext *context)
{
    for (SInt32 i = 0; i < kPDECoreMaxContexts; i++) {
        if (globalContext[i] == context)
            return i;
    }
    return -1;
}
