/*
 * SOAPSendAndGetRes.cpp - sending a built request and sorting the reply into a PNL result and
 * an error detail.
 */
#include "SOAPClient.h"

#include "PNLText.h"
#include "XMLSearch.h"

#include <cstring>

static bool FindErrorDetailsInText(CFDataRef reply, char *detail, size_t detailSize);

/* Sends body and sorts the reply:
 *   - no context (or no session): kPNLIllegalRequest; no body: 0 and no reply;
 *   - an empty reply: kPNLInternetCannotConnect, the saved certificate's path (or the trust
 *     error) as error detail when the transport set one;
 *   - no reply at all (the plain path's time-out): 0 and no reply;
 *   - the reply is parsed once; its tree is handed out with the reply when asked for;
 *   - XML with an "ErrorDetails" text anywhere: kPNLDevicelinkErr, that text as error detail, and
 *     the reply; other XML: 0 and the reply;
 *   - not XML: the text between "<ErrorDetails>" and the next "</ErrorDetails>" gives
 *     kPNLDevicelinkErr and that detail, without a reply; otherwise 0 and the reply.
 * *reply is owned by the caller. */
SInt32 mSendAndGetRes(PNLAccessContext *context, const char *message, CFDataRef body, const char *replyFileName,
                      CFDataRef *reply, CFXMLTreeRef *replyTree)
{
    (void)replyFileName;
    if (reply != NULL)
        *reply = NULL;
    if (replyTree != NULL)
        *replyTree = NULL;
    if (context == NULL || context->session == NULL || context->session->soapClient == NULL || reply == NULL)
        return kPNLIllegalRequest;
    if (body == NULL)
        return kPNLNoErr;

    SOAPClient *client = context->session->soapClient;
    CFDataRef answer = client->sendMessage(body, message, true);
    if (answer == NULL)
        return kPNLNoErr;
    if (CFDataGetLength(answer) == 0) {
        if (client->certPath() != NULL)
            PNLCopyText(context->errorDetail, sizeof context->errorDetail, client->certPath());
        CFRelease(answer);
        return kPNLInternetCannotConnect;
    }

    CFXMLTreeRef tree = XMLCreateTreeFromReply(answer);
    if (tree != NULL) {
        char detail[kPNLErrorDetailSize];
        SInt32 found = getXmlValueFromTree(tree, "ErrorDetails", 0, detail, sizeof detail);
        if (replyTree != NULL)
            *replyTree = tree;
        else
            CFRelease(tree);
        *reply = answer;
        if (found == 0) {
            PNLCopyText(context->errorDetail, sizeof context->errorDetail, detail);
            return kPNLDevicelinkErr;
        }
        return kPNLNoErr;
    }

    char detail[kPNLErrorDetailSize];
    if (FindErrorDetailsInText(answer, detail, sizeof detail)) {
        PNLCopyText(context->errorDetail, sizeof context->errorDetail, detail);
        CFRelease(answer);
        return kPNLDevicelinkErr;
    }
    *reply = answer;
    return kPNLNoErr;
}

/* The text between "<ErrorDetails>" and the next "</ErrorDetails>" of a reply that is not XML. */
static bool FindErrorDetailsInText(CFDataRef reply, char *detail, size_t detailSize)
{
    static const char kOpen[] = "<ErrorDetails>";
    static const char kClose[] = "</ErrorDetails>";
    std::string text((const char *)CFDataGetBytePtr(reply), (size_t)CFDataGetLength(reply));
    size_t open = text.find(kOpen);
    if (open == std::string::npos)
        return false;
    size_t start = open + sizeof kOpen - 1;
    size_t close = text.find(kClose, start);
    if (close == std::string::npos)
        return false;
    PNLCopyTextBytes(detail, detailSize, text.data() + start, close - start);
    return true;
}
