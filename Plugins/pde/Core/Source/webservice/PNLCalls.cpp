/*
 * PNLCalls.cpp - the web-service calls: version check, build, send and map.
 */
#include "PNLCalls.h"

#include "MyXMLObject.h"
#include "PNLText.h"
#include "SOAPClient.h"
#include "XMLSearch.h"
#include "XMLToStruct.h"

#include <cstring>

/* The reply root of an operation: "m:AppRes" + the operation ("AppReq" dropped). */
static std::string ReplyRoot(const char *operation);
// Takes ownership of request: each path through the definition releases it or finds it NULL, so
// the soap_ steps must not use or release it after the call.
static SInt32 SendAndMap(PNLAccessContext *context, const char *operation, CFMutableDataRef request, SInt32 kind,
                         void *record);
// Borrowed pointer: the builder belongs to the session record and is deleted by soap_AccessEnd, so
// no caller may keep or free it.
static MyXMLObject *Builder(PNLAccessContext *context);

// Also prepares PNLLogin, which reads context->authType to choose its argument checks. Without
// this call first, authType is still the empty text of the zeroed context, and the device is
// treated as one that needs operator data.
SInt32 PNLGetAuthCapability(PNLAccessContext *context, AuthCapability *record)
{
    if (record == NULL)
        return kPNLUnknownErr;
    // Cleared before the context and version checks, so a caller sees a zeroed record even after
    // those errors. The other record calls clear theirs only once all their checks have passed.
    memset(record, 0, sizeof *record);
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetAuthCapability))
        return kPNLVersionNotSupported;
    SInt32 result = soap_GetAuthCapability(context, record);
    // Copied whatever the result is. When the send fails the record is still zeroed, so the flag
    // of an earlier successful call is replaced by 0 rather than kept.
    context->isPublic = record->Public;
    PNLCopyText(context->authType, sizeof context->authType, record->AuthType);
    return result;
}

// Two kinds of device need different arguments: "MiddleServer" needs customSetting and may come
// without operatorInfo, while others need operatorInfo and may come without customSetting. The
// check uses the authType stored in the context and does not ask the device again.
SInt32 PNLLogin(PNLAccessContext *context, const _OperatorInfo *operatorInfo, const char *language,
                const _CustomSetting *customSetting)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallLogin))
        return kPNLVersionNotSupported;
    // This has to stay ahead of the customSetting test below. With API 3.0 customSetting is NULL
    // from here on, so a "MiddleServer" device ends there with kPNLUnknownErr even if the caller
    // passed a setting.
    if (context->apiVersion <= kPNLAPIVersion30) {
        language = NULL;
        customSetting = NULL;
    }
    bool middleServer = strcmp(context->authType, kPNLAuthTypeMiddleServer) == 0;
    if (operatorInfo == NULL && !middleServer)
        return kPNLUnknownErr;
    if (customSetting == NULL && middleServer)
        return kPNLUnknownErr;
    return soap_Login(context, operatorInfo, language, customSetting);
}

// Gives no sign of success: a missing context, an unlisted version and a failed send all look the
// same to the caller. The context stays allocated, so PNLAccessEnd is still needed afterwards.
void PNLLogout(PNLAccessContext *context)
{
    if (context == NULL || !mCheckPNLVersion(context->apiVersion, kPNLCallLogout))
        return;
    soap_Logout(context);
}

// The order of the checks decides which code wins: with an unlisted version and a NULL record the
// caller gets kPNLVersionNotSupported, not kPNLUnknownErr. The same order holds in the calls
// below, with the test of kind, where there is one, between version and record.
SInt32 PNLGetPrinterEncryptionSetting(PNLAccessContext *context, PrinterEncryptionSetting *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetPrinterEncryptionSetting))
        return kPNLVersionNotSupported;
    if (record == NULL)
        return kPNLUnknownErr;
    // Reached only when all checks have passed, so a rejected call leaves the caller's record as
    // it was.
    memset(record, 0, sizeof *record);
    return soap_GetPrinterEncryptionSetting(context, record);
}

SInt32 PNLGetMiddleServerSetting(PNLAccessContext *context, const char *language, MiddleServerSetting *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetMiddleServerSetting))
        return kPNLVersionNotSupported;
    if (record == NULL)
        return kPNLUnknownErr;
    memset(record, 0, sizeof *record);
    return soap_GetMiddleServerSetting(context, language, record);
}

SInt32 PNLGetDeviceInfo(PNLAccessContext *context, SInt32 kind, DeviceInfo *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetDeviceInfo))
        return kPNLVersionNotSupported;
    // kind is tested before record, so a wrong kind gives kPNLIllegalRequest even when record is
    // NULL too.
    if (kind != kPNLReqItemOption)
        return kPNLIllegalRequest;
    if (record == NULL)
        return kPNLUnknownErr;
    memset(record, 0, sizeof *record);
    return soap_GetDeviceInfo(context, kind, record);
}

SInt32 PNLGetDeviceInfoDetail(PNLAccessContext *context, SInt32 kind, DeviceInfoDetail *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetDeviceInfoDetail))
        return kPNLVersionNotSupported;
    if (kind != kPNLReqItemSystem)
        return kPNLIllegalRequest;
    if (record == NULL)
        return kPNLUnknownErr;
    memset(record, 0, sizeof *record);
    return soap_GetDeviceInfoDetail(context, kind, record);
}

SInt32 PNLGetDevicePermanentSetting(PNLAccessContext *context, SInt32 kind, DevicePermanentSetting *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetDevicePermanentSetting))
        return kPNLVersionNotSupported;
    // A range test that relies on the item codes being consecutive: 3, 4 and 5 pass, 2 and 6 do
    // not. A new code placed between them would be accepted here without further change.
    if (kind < kPNLReqItemAuthentication || kind > kPNLReqItemHeaderFooter)
        return kPNLIllegalRequest;
    if (record == NULL)
        return kPNLUnknownErr;
    memset(record, 0, sizeof *record);
    return soap_GetDevicePermanentSetting(context, kind, record);
}

SInt32 PNLGetFileInfo(PNLAccessContext *context, SInt32 kind, const _ObtainCondition *condition, FileInfo *record)
{
    if (context == NULL)
        return kPNLUnknownErr;
    if (!mCheckPNLVersion(context->apiVersion, kPNLCallGetFileInfo))
        return kPNLVersionNotSupported;
    if (kind < kPNLReqItemTintBlack || kind > kPNLReqItemIccProfile)
        return kPNLIllegalRequest;
    // The condition is required as well, since the builder gets it for the request. Either pointer
    // being NULL stops the call before the record is cleared.
    if (record == NULL || condition == NULL)
        return kPNLUnknownErr;
    memset(record, 0, sizeof *record);
    return soap_GetFileInfo(context, kind, condition, record);
}

/* ---- session-level steps ------------------------------------------------------------------ */

SInt32 soap_GetAuthCapability(PNLAccessContext *context, AuthCapability *record)
{
    // No early return for a missing builder: request is then NULL, and SendAndMap turns that into
    // kPNLIllegalRequest. The other soap_Get steps depend on the same path.
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request = builder != NULL ? builder->CreateXML_GetAuthCapability(kPNLOpGetAuthCapability) : NULL;
    return SendAndMap(context, kPNLOpGetAuthCapability, request, kPNLReqItemNone, record);
}

SInt32 soap_GetMiddleServerSetting(PNLAccessContext *context, const char *language, MiddleServerSetting *record)
{
    // A NULL language reaches the builder as an empty string here, while soap_Login hands NULL on
    // so that the builder can leave the element out.
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request = builder != NULL
                                   ? builder->CreateXML_GetMiddleServerSetting(kPNLOpGetMiddleServerSetting,
                                                                               language != NULL ? language : "")
                                   : NULL;
    return SendAndMap(context, kPNLOpGetMiddleServerSetting, request, kPNLReqItemNone, record);
}

SInt32 soap_GetPrinterEncryptionSetting(PNLAccessContext *context, PrinterEncryptionSetting *record)
{
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request =
        builder != NULL ? builder->CreateXML_GetPrinterEncryptionSetting(kPNLOpGetPrinterEncryptionSetting) : NULL;
    return SendAndMap(context, kPNLOpGetPrinterEncryptionSetting, request, kPNLReqItemNone, record);
}

SInt32 soap_GetDeviceInfo(PNLAccessContext *context, SInt32 kind, DeviceInfo *record)
{
    // kind is used twice: the builder writes it as the request item, and SendAndMap passes it on
    // to choose how the reply is mapped. Both must get the same value, or the reply would be read
    // as another item.
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request = builder != NULL ? builder->CreateXML_GetDeviceInfo(kPNLOpGetDeviceInfo, kind) : NULL;
    return SendAndMap(context, kPNLOpGetDeviceInfo, request, kind, record);
}

SInt32 soap_GetDeviceInfoDetail(PNLAccessContext *context, SInt32 kind, DeviceInfoDetail *record)
{
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request =
        builder != NULL ? builder->CreateXML_GetDeviceInfoDetail(kPNLOpGetDeviceInfoDetail, kind) : NULL;
    return SendAndMap(context, kPNLOpGetDeviceInfoDetail, request, kind, record);
}

SInt32 soap_GetDevicePermanentSetting(PNLAccessContext *context, SInt32 kind, DevicePermanentSetting *record)
{
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request =
        builder != NULL ? builder->CreateXML_GetDevicePermanentSetting(kPNLOpGetDevicePermanentSetting, kind) : NULL;
    return SendAndMap(context, kPNLOpGetDevicePermanentSetting, request, kind, record);
}

SInt32 soap_GetFileInfo(PNLAccessContext *context, SInt32 kind, const _ObtainCondition *condition, FileInfo *record)
{
    MyXMLObject *builder = Builder(context);
    CFMutableDataRef request =
        builder != NULL ? builder->CreateXML_GetFileInfo(kPNLOpGetFileInfo, kind, condition) : NULL;
    return SendAndMap(context, kPNLOpGetFileInfo, request, kind, record);
}

/* Sends the login; the reply's first "AuthKey" becomes the builder's key. */
SInt32 soap_Login(PNLAccessContext *context, const _OperatorInfo *operatorInfo, const char *language,
                  const _CustomSetting *customSetting)
{
    // Tested here, unlike in the soap_Get steps, because the builder is used again after the send
    // to store the key.
    MyXMLObject *builder = Builder(context);
    if (builder == NULL)
        return kPNLIllegalRequest;
    CFMutableDataRef request = builder->CreateXML_Login(kPNLOpLogin, operatorInfo, customSetting, language);
    CFDataRef reply = NULL;
    CFXMLTreeRef tree = NULL;
    SInt32 result = mSendAndGetRes(context, kPNLOpLogin, request, NULL, &reply, &tree);
    if (request != NULL)
        CFRelease(request);
    // A success code without a reply becomes kPNLDevicelinkErr, so the key below is looked for
    // only when something was received.
    if (result == kPNLNoErr && reply == NULL)
        result = kPNLDevicelinkErr;
    if (result == kPNLNoErr) {
        // Room for 32 bytes and the terminator. The builder's own key field has 64 bytes, so
        // SetAuthKey does not have to cut a key that fits here.
        char key[kPNLMaxAuthKeyLength + 1];
        // A reply without "AuthKey" does not fail the login: result stays kPNLNoErr and the
        // builder keeps the key it had before.
        if (tree != NULL && getXmlValueFromTree(tree, "AuthKey", 0, key, sizeof key) == 0)
            builder->SetAuthKey(key);
    }
    if (tree != NULL)
        CFRelease(tree);
    if (reply != NULL)
        CFRelease(reply);
    return result;
}

// No tree is requested, as nothing in the reply is read. Unlike in soap_Login, a success without a
// reply stays a success.
SInt32 soap_Logout(PNLAccessContext *context)
{
    MyXMLObject *builder = Builder(context);
    if (builder == NULL)
        return kPNLIllegalRequest;
    CFMutableDataRef request = builder->CreateXML_Logout(kPNLOpLogout);
    CFDataRef reply = NULL;
    SInt32 result = mSendAndGetRes(context, kPNLOpLogout, request, NULL, &reply);
    if (request != NULL)
        CFRelease(request);
    if (reply != NULL)
        CFRelease(reply);
    return result;
}

/* ---- helpers ------------------------------------------------------------------------------ */

static MyXMLObject *Builder(PNLAccessContext *context)
{
    // The session is NULL once soap_AccessEnd has run, so a later step on that context fails with
    // a code instead of reaching freed memory.
    if (context == NULL || context->session == NULL)
        return NULL;
    return context->session->xmlObject;
}

static std::string ReplyRoot(const char *operation)
{
    // The size without the terminator is 6, the length of the stem. "AppReqGetFileInfo" loses 6
    // characters and gives "m:AppResGetFileInfo"; a name without the stem is kept whole behind
    // "m:AppRes".
    static const char kRequestStem[] = "AppReq";
    std::string name = operation;
    if (name.compare(0, sizeof kRequestStem - 1, kRequestStem) == 0)
        name.erase(0, sizeof kRequestStem - 1);
    return "m:AppRes" + name;
}

/* Sends the request (released here) and maps the reply into record: the transport's code, 4
 * when no reply came, 5 when no request could be built or the reply cannot be mapped. */
static SInt32 SendAndMap(PNLAccessContext *context, const char *operation, CFMutableDataRef request, SInt32 kind,
                         void *record)
{
    // The request is owned here even when it cannot be sent, so it is released before this early
    // return too.
    if (context == NULL || context->session == NULL) {
        if (request != NULL)
            CFRelease(request);
        return kPNLIllegalRequest;
    }
    if (request == NULL)
        return kPNLIllegalRequest;
    CFDataRef reply = NULL;
    CFXMLTreeRef tree = NULL;
    SInt32 result = mSendAndGetRes(context, operation, request, NULL, &reply, &tree);
    CFRelease(request);
    if (result == kPNLNoErr && reply == NULL)
        result = kPNLDevicelinkErr;
    // Mapping runs only after a successful send, so a transport code is not overwritten by a
    // mapping error. The temporary string from ReplyRoot lives until the whole condition is
    // evaluated, which keeps its c_str() valid during the call.
    if (result == kPNLNoErr && GetStructFromTree(tree, ReplyRoot(operation).c_str(), kind, record) != 0)
        result = kPNLIllegalRequest;
    // Tested apart from reply, since either may be there without the other, and released only
    // after the mapping that reads it.
    if (tree != NULL)
        CFRelease(tree);
    if (reply != NULL)
        CFRelease(reply);
    return result;
}
