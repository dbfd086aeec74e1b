/*
 * PNLAccessContext.cpp - opening and ending a web-service session: the access context with its
 * transport and its request builder.
 */
#include "PNLCalls.h"

#include "MyXMLObject.h"
#include "PDECoreLogging.h"
#include "SOAPClient.h"

#include <cstdlib>
#include <new>

/* A zeroed context with its session, or NULL. */
PNLAccessContext *PNLAccessInit(double apiVersion, UInt32 unused1, UInt32 unused2, const char *address, UInt16 port,
                                UInt8 ssl)
{
    (void)unused1;
    (void)unused2;
    if (!mCheckPNLVersion(apiVersion, kPNLCallAccessInit))
        return NULL;
    auto *context = (PNLAccessContext *)calloc(1, sizeof(PNLAccessContext));
    if (context == NULL) {
        Logging("memFullErr\n");
        return NULL;
    }
    context->apiVersion = apiVersion;
    if (soap_AccessInit(context, address, port, ssl) != noErr) {
        soap_AccessEnd(context);
        free(context);
        return NULL;
    }
    return context;
}

/* Releases the builder, the transport and the session record, then the context. */
void PNLAccessEnd(PNLAccessContext *context)
{
    if (context == NULL)
        return;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallAccessEnd))
        Logging("PNLAccessEnd: version %.1f not listed\n", context->apiVersion);
    soap_AccessEnd(context); /* freed in every case: nothing of the session may outlive it */
    free(context);
}

const char *PNLGetErrorDetail(PNLAccessContext *context)
{
    if (context == NULL || !mCheckPNLVersion(context->apiVersion, kPNLCallGetErrorDetail))
        return NULL;
    return context->errorDetail;
}

/* The session record: the transport for address, port and ssl and a builder of the context's
 * API version. memFullErr when memory is short, paramErr when no transport can be made. */
OSStatus soap_AccessInit(PNLAccessContext *context, const char *address, UInt16 port, UInt8 ssl)
{
    if (context == NULL)
        return paramErr;
    context->session = new (std::nothrow) SOAPSession{NULL, NULL};
    if (context->session == NULL)
        return memFullErr;
    context->session->soapClient = SOAPClient::initWithServerName(address, port, ssl);
    if (context->session->soapClient == NULL)
        return paramErr;
    context->session->xmlObject = new (std::nothrow) MyXMLObject(context->apiVersion);
    if (context->session->xmlObject == NULL)
        return memFullErr;
    return noErr;
}

void soap_AccessEnd(PNLAccessContext *context)
{
    if (context == NULL || context->session == NULL)
        return;
    delete context->session->xmlObject;
    delete context->session->soapClient;
    delete context->session;
    context->session = NULL;
}
