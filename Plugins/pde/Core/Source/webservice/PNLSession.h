/*
 * PNLSession.h - the access context of one web-service session and the session record that
 * holds its transport and its request builder.
 */
#ifndef PNL_SESSION_H
#define PNL_SESSION_H

#include "PNLTypes.h"

class SOAPClient;
class MyXMLObject;

/* The session's objects; both owned by the session. */
typedef struct SOAPSession {
    SOAPClient *soapClient;
    MyXMLObject *xmlObject;
} SOAPSession;

/* One per session, zeroed at creation. */
typedef struct PNLAccessContext {
    SOAPSession *session;
    char errorDetail[kPNLErrorDetailSize]; /* the device's error text, a saved certificate's path, or
                                              "certificateTrustError" */
    UInt8 isPublic;                        /* the device's "Public" flag */
    char authType[kPNLAuthTypeSize];       /* the device's "AuthType" */
    double apiVersion;
} PNLAccessContext;

#endif /* PNL_SESSION_H */
