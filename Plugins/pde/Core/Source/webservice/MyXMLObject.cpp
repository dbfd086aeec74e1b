/*
 * MyXMLObject.cpp - the SOAP request builder: envelope, header, operator data and the bodies
 * of the nine operations.
 */
#include "MyXMLObject.h"

#include "DevicelinkSettings.h"
#include "PNLText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

/* "TimeOut" value, in seconds, that the requests ask the device to use. */
static const char *const kRequestTimeOut = "10";
/* Longest operation name accepted. */
static const size_t kMaxOperationName = 64;

static bool IsOperationName(const char *message);
static std::string DecimalText(long long value);

// Construction goes through the same reset that starts a new session, so a builder is ready for
// CreateXML_ calls at once, with a public operator and no credentials.
MyXMLObject::MyXMLObject(double apiVersion)
{
    // Must come before initWithAPIVersion, which frees the operator strings first thing; without
    // the zeroing it would hand uninitialised pointers to the free helpers.
    memset(&mOperatorInfo, 0, sizeof mOperatorInfo);
    initWithAPIVersion(apiVersion);
}

MyXMLObject::~MyXMLObject()
{
    freeOperatorStrings();
    PNLWipe(mAuthKey, sizeof mAuthKey);
    PNLWipe(mPassword, sizeof mPassword);
}

/* Resets the builder for a new session; returns this. */
MyXMLObject *MyXMLObject::initWithAPIVersion(double apiVersion)
{
    // Nesting depth kept by appendXMLData: an opening tag adds one, a closing tag takes one off,
    // and a complete element leaves it alone. A whole request therefore ends at the depth it began
    // with.
    intent = 0;
    AppManagementID = 1;
    PNLVersion = apiVersion;
    // The strings have to be freed before the memset below, which would otherwise overwrite the
    // only pointers to them and leak the copies.
    freeOperatorStrings();
    memset(&mOperatorInfo, 0, sizeof mOperatorInfo);
    mOperatorInfo.userType = kPNLUserTypePublic;
    PNLWipe(mAuthKey, sizeof mAuthKey);
    memset(mUserName, 0, sizeof mUserName);
    PNLWipe(mPassword, sizeof mPassword);
    // The namespace goes back to the configured one here, so a URI given to setNamespaceBaseURI is
    // lost on reset and has to be set again afterwards.
    mNamespaceBaseURI = DevicelinkCopyNamespaceBaseURI();
    return this;
}

bool MyXMLObject::setNamespaceBaseURI(const std::string &uri)
{
    // The URI is later placed inside xmlns attributes without escaping, so it is checked before it
    // is stored. A rejected URI leaves the previous one in force.
    if (!DevicelinkIsUsableNamespace(uri))
        return false;
    mNamespaceBaseURI = uri;
    return true;
}

/* Appends one element piece (see the header). */
void MyXMLObject::appendXMLData(std::string &buffer, const char *key, const char *value, const char *keyEnd)
{
    // The three arguments select the piece: key and value give a complete element, key alone an
    // opening tag, keyEnd alone a closing tag, and other combinations append nothing. An empty
    // value is not NULL, so ("AuthKey", "") yields <AuthKey></AuthKey>, not an unclosed tag. Only
    // the value is escaped; key and keyEnd go out as given.
    if (key != NULL && value != NULL) {
        buffer += '<';
        buffer += key;
        buffer += '>';
        PNLAppendXMLEscaped(buffer, value);
        buffer += "</";
        buffer += key;
        buffer += '>';
    } else if (key != NULL && value == NULL && keyEnd == NULL) {
        // The key may carry attributes here, as the envelope and header keys do. Such an element
        // must be closed by a separate call with its bare name, because the complete-element form
        // would repeat the attributes in the end tag.
        buffer += '<';
        buffer += key;
        buffer += '>';
        intent++;
    } else if (key == NULL && keyEnd != NULL && value == NULL) {
        intent--;
        buffer += "</";
        buffer += keyEnd;
        buffer += '>';
    }
}

/* Appends the header; the request number goes up by one afterwards. */
void MyXMLObject::Common_Header(std::string &buffer)
{
    /* The version in tenths, rounded: 3.1 held as 3.0999... still gives Major 3 and Minor 1. */
    long tenths = lround(PNLVersion * 10.0);
    std::string headerKey = "mh31:AppReqHeader xmlns:mh31=\"" + mNamespaceBaseURI + "/Header/Devicelink-3-1\"";

    appendXMLData(buffer, "e:Header", NULL, NULL);
    appendXMLData(buffer, headerKey.c_str(), NULL, NULL);
    appendXMLData(buffer, "ApplicationID", "0", NULL);
    appendXMLData(buffer, "Version", NULL, NULL);
    // With tenths at 31 this gives Major 3 and Minor 1. Only one decimal is carried, so 3.12 also
    // becomes 31. The version changes these two elements only; the "3-1" in the namespaces is
    // fixed.
    appendXMLData(buffer, "Major", DecimalText(tenths / 10).c_str(), NULL);
    appendXMLData(buffer, "Minor", DecimalText(tenths % 10).c_str(), NULL);
    appendXMLData(buffer, NULL, NULL, "Version");
    appendXMLData(buffer, "AppManagementID", DecimalText(AppManagementID).c_str(), NULL);
    // These are the credentials from SetUserName, separate from the operator's in the body. Both
    // must be non-empty: a user name without a password sends neither element.
    if (mUserName[0] != 0 && mPassword[0] != 0) {
        appendXMLData(buffer, "UserName", mUserName, NULL);
        appendXMLData(buffer, "Password", mPassword, NULL);
    }
    appendXMLData(buffer, NULL, NULL, "mh31:AppReqHeader");
    appendXMLData(buffer, NULL, NULL, "e:Header");
    AppManagementID++;
}

/* Appends "OperatorInfo" with the fields selected by the mask. */
void MyXMLObject::Common_OperatorInfo(std::string &buffer, UInt8 setting)
{
    static const char *const kUserTypes[] = {"User", "Admin", "Public", "BoxAdmin"};
    const _OperatorInfo &op = mOperatorInfo;

    appendXMLData(buffer, "OperatorInfo", NULL, NULL);
    // userType indexes kUserTypes, so the range test guards the array and an unknown type leaves
    // the element out. The order of the names must follow the user type constants.
    if ((setting & kOperatorInfoUserType) && op.userType >= 0 && op.userType <= kPNLUserTypeBoxAdmin)
        appendXMLData(buffer, "UserType", kUserTypes[op.userType], NULL);
    // A selected text field that is NULL is still sent, as an empty element. Passing the NULL
    // through would make appendXMLData write an opening tag that nothing closes.
    if (setting & kOperatorInfoUserName)
        appendXMLData(buffer, "UserName", op.userName != NULL ? op.userName : "", NULL);
    if (setting & kOperatorInfoPassword)
        appendXMLData(buffer, "Password", op.password != NULL ? op.password : "", NULL);
    if (setting & kOperatorInfoTrackName)
        appendXMLData(buffer, "TrackName", op.trackName != NULL ? op.trackName : "", NULL);
    if (setting & kOperatorInfoTrackPassword)
        appendXMLData(buffer, "TrackPassword", op.trackPassword != NULL ? op.trackPassword : "", NULL);
    if (setting & kOperatorInfoServerIndex)
        appendXMLData(buffer, "ServerIndex", DecimalText(op.serverIndex).c_str(), NULL);
    if (setting & kOperatorInfoDirectServerName)
        appendXMLData(buffer, "DirectServerName", op.directServerName != NULL ? op.directServerName : "", NULL);
    if (setting & kOperatorInfoAuthKey)
        appendXMLData(buffer, "AuthKey", mAuthKey, NULL);
    appendXMLData(buffer, NULL, NULL, "OperatorInfo");
}

/* Appends "RequestItem" with the name of the code. */
void MyXMLObject::Common_ReqItem(std::string &buffer, SInt32 reqItem)
{
    static const char *const kItems[] = {"System", "Option", "Authentication", "Print",
                                         "HeaderFooter", "TintBlack", "Stamp", "IccProfile"};
    // Codes count from one and the table from zero, so code 4 takes kItems[3], "Print". A code
    // outside the range still sends RequestItem, but empty.
    const char *name = reqItem >= kPNLReqItemSystem && reqItem <= kPNLReqItemIccProfile ? kItems[reqItem - 1] : "";
    appendXMLData(buffer, "RequestItem", name, NULL);
}

/* Appends the envelope's opening or closing half. */
void MyXMLObject::CreateXMLReq(std::string &buffer, const char *message, SInt32 part)
{
    // The name becomes part of a tag unescaped, so a bad one appends nothing at all. The
    // CreateXML_ methods test it first as well, since createRequest would otherwise return a body
    // without an envelope.
    if (!IsOperationName(message))
        return;
    std::string operation = std::string("ms31:") + message;
    if (part == kMyXMLReqOpening) {
        std::string envelope = std::string("e:Envelope xmlns:e=\"") + kSOAPEnvelopeNamespace +
                               "\" e:encodingStyle=\"" + kSOAPEncodingNamespace + "\"";
        // For "Login" the opening tag is ms31:Login with its xmlns attribute, while the closing
        // half uses only ms31:Login. The opening half leaves three elements open, which the
        // closing half ends in reverse order.
        std::string opening = operation + " xmlns:ms31=\"" + mNamespaceBaseURI + "/service/Devicelink-3-1\"";
        appendXMLData(buffer, envelope.c_str(), NULL, NULL);
        Common_Header(buffer);
        appendXMLData(buffer, "e:Body", NULL, NULL);
        appendXMLData(buffer, opening.c_str(), NULL, NULL);
    } else if (part == kMyXMLReqClosing) {
        appendXMLData(buffer, NULL, NULL, operation.c_str());
        appendXMLData(buffer, NULL, NULL, "e:Body");
        appendXMLData(buffer, NULL, NULL, "e:Envelope");
    }
}

void MyXMLObject::SetAuthKey(const char *authKey)
{
    // The whole array is cleared first, so a shorter key leaves no tail of a longer one. Passing
    // NULL just removes the key, and AuthKey is then sent empty.
    PNLWipe(mAuthKey, sizeof mAuthKey);
    if (authKey != NULL)
        PNLCopyText(mAuthKey, sizeof mAuthKey, authKey);
}

void MyXMLObject::SetUserName(const char *userName, const char *password)
{
    memset(mUserName, 0, sizeof mUserName);
    PNLWipe(mPassword, sizeof mPassword);
    // A NULL for either argument leaves that field empty, which is enough for Common_Header to
    // omit both.
    if (userName != NULL)
        PNLCopyText(mUserName, sizeof mUserName, userName);
    if (password != NULL)
        PNLCopyText(mPassword, sizeof mPassword, password);
}

/* ---- the bodies --------------------------------------------------------------------------- */

CFMutableDataRef MyXMLObject::CreateXML_GetAuthCapability(const char *message)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    // The type sent is the one in mOperatorInfo: public after a reset, or that of the last
    // CreateXML_Login, since CreateXML_Logout frees the strings but keeps the type.
    Common_OperatorInfo(body, kOperatorInfoUserType);
    appendXMLData(body, "TimeOut", kRequestTimeOut, NULL);
    return createRequest(message, body);
}

CFMutableDataRef MyXMLObject::CreateXML_GetMiddleServerSetting(const char *message, const char *language)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    // A NULL language is sent as an empty element here, whereas CreateXML_Login leaves the element
    // out.
    appendXMLData(body, "Language", language != NULL ? language : "", NULL);
    appendXMLData(body, "TimeOut", kRequestTimeOut, NULL);
    return createRequest(message, body);
}

CFMutableDataRef MyXMLObject::CreateXML_Login(const char *message, const _OperatorInfo *operatorInfo,
                                              const _CustomSetting *customSetting, const char *language)
{
    (void)customSetting; /* accepted, never sent */
    if (!IsOperationName(message))
        return NULL;

    // Runs after the name check, so a rejected name keeps the previous operator. It releases the
    // former copies before the pointers are replaced, and leaves them NULL for the branch without
    // operator data.
    freeOperatorStrings();
    if (operatorInfo != NULL) {
        mOperatorInfo.userType = operatorInfo->userType;
        mOperatorInfo.serverIndex = operatorInfo->serverIndex;
        mOperatorInfo.userName = PNLDuplicateText(operatorInfo->userName);
        mOperatorInfo.password = PNLDuplicateText(operatorInfo->password);
        mOperatorInfo.trackName = PNLDuplicateText(operatorInfo->trackName);
        mOperatorInfo.trackPassword = PNLDuplicateText(operatorInfo->trackPassword);
        mOperatorInfo.directServerName = PNLDuplicateText(operatorInfo->directServerName);
    } else {
        mOperatorInfo.userType = kPNLUserTypePublic;
        mOperatorInfo.serverIndex = 0;
    }

    std::string body;
    Common_OperatorInfo(body, kOperatorInfoUserType | kOperatorInfoUserName | kOperatorInfoPassword |
                                  kOperatorInfoTrackName | kOperatorInfoTrackPassword | kOperatorInfoServerIndex);
    appendXMLData(body, "TimeOut", kRequestTimeOut, NULL);
    if (language != NULL)
        appendXMLData(body, "Language", language, NULL);
    CFMutableDataRef request = createRequest(message, body);
    // The body holds the passwords as text. It can be wiped only now, because createRequest copies
    // from it.
    PNLWipe(body.data(), body.size());
    return request;
}

CFMutableDataRef MyXMLObject::CreateXML_Logout(const char *message)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    Common_OperatorInfo(body, kOperatorInfoAuthKey);
    CFMutableDataRef request = createRequest(message, body);
    // The operator's copied strings are no longer needed once the request is built. mAuthKey stays
    // until SetAuthKey, a reset or destruction clears it.
    freeOperatorStrings();
    return request;
}

CFMutableDataRef MyXMLObject::CreateXML_GetPrinterEncryptionSetting(const char *message)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    Common_OperatorInfo(body, kOperatorInfoAuthKey);
    return createRequest(message, body);
}

CFMutableDataRef MyXMLObject::CreateXML_GetDeviceInfoDetail(const char *message, SInt32 reqItem)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    appendDeviceInfoBody(body, reqItem);
    return createRequest(message, body);
}

CFMutableDataRef MyXMLObject::CreateXML_GetDeviceInfo(const char *message, SInt32 reqItem)
{
    // The body is the same as for the detail request; only the operation name in message tells
    // them apart.
    return CreateXML_GetDeviceInfoDetail(message, reqItem);
}

CFMutableDataRef MyXMLObject::CreateXML_GetDevicePermanentSetting(const char *message, SInt32 reqItem)
{
    return CreateXML_GetDeviceInfoDetail(message, reqItem);
}

CFMutableDataRef MyXMLObject::CreateXML_GetFileInfo(const char *message, SInt32 reqItem,
                                                    const _ObtainCondition *condition)
{
    if (!IsOperationName(message))
        return NULL;
    std::string body;
    appendDeviceInfoBody(body, reqItem);
    appendXMLData(body, "ObtainCondition", NULL, NULL);
    // An offset range with start 0 and length 20 sends Type, then Start 0 and Length 20 inside
    // OffsetRange. With a NULL condition or another type, ObtainCondition is sent empty.
    if (condition != NULL && condition->conditionType == kPNLObtainOffsetList) {
        appendXMLData(body, "Type", "OffsetList", NULL);
        appendXMLData(body, "OffsetRange", NULL, NULL);
        appendXMLData(body, "Start", DecimalText(condition->offsetRange.start).c_str(), NULL);
        appendXMLData(body, "Length", DecimalText(condition->offsetRange.length).c_str(), NULL);
        appendXMLData(body, NULL, NULL, "OffsetRange");
    } else if (condition != NULL && condition->conditionType == kPNLObtainSpecifiedNo) {
        appendXMLData(body, "Type", "SpecifedNo", NULL);
        appendXMLData(body, "SpecifedNo", DecimalText(condition->number).c_str(), NULL);
    }
    appendXMLData(body, NULL, NULL, "ObtainCondition");
    return createRequest(message, body);
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* The body shared by the device-information requests: the key and the request item. */
void MyXMLObject::appendDeviceInfoBody(std::string &buffer, SInt32 reqItem)
{
    Common_OperatorInfo(buffer, kOperatorInfoAuthKey);
    Common_ReqItem(buffer, reqItem);
}

/* The whole request: envelope opening (with the header), body, closing; a new buffer. */
CFMutableDataRef MyXMLObject::createRequest(const char *message, const std::string &body)
{
    std::string text;
    // The header is written here, so the request number advances once per request, even when the
    // buffer below cannot be created.
    CreateXMLReq(text, message, kMyXMLReqOpening);
    text += body;
    CreateXMLReq(text, message, kMyXMLReqClosing);
    // Capacity 0 lets the data grow as needed. The caller owns the result and must release it;
    // NULL means the allocation failed.
    CFMutableDataRef data = CFDataCreateMutable(NULL, 0);
    if (data != NULL)
        CFDataAppendBytes(data, (const UInt8 *)text.data(), (CFIndex)text.size());
    // The data object has its own copy by now, so the working text with its credentials can be
    // wiped.
    PNLWipe(text.data(), text.size());
    return data;
}

/* Frees the copied operator strings, wiping the secrets first. */
void MyXMLObject::freeOperatorStrings()
{
    PNLFreeText(mOperatorInfo.userName);
    PNLFreeSecret(mOperatorInfo.password);
    PNLFreeText(mOperatorInfo.trackName);
    PNLFreeSecret(mOperatorInfo.trackPassword);
    PNLFreeText(mOperatorInfo.directServerName);
    // Clearing the pointers lets this run again without a double free, as happens when the
    // destructor follows CreateXML_Logout.
    mOperatorInfo.userName = NULL;
    mOperatorInfo.password = NULL;
    mOperatorInfo.trackName = NULL;
    mOperatorInfo.trackPassword = NULL;
    mOperatorInfo.directServerName = NULL;
}

/* An operation name is the builder's own word: letters and digits only. */
static bool IsOperationName(const char *message)
{
    if (message == NULL || message[0] == 0 || strlen(message) > kMaxOperationName)
        return false;
    // Explicit ASCII ranges keep the test independent of the locale. "Login" passes, while
    // "ms31:Login" fails on the colon, so callers pass the name without a prefix.
    for (const char *p = message; *p; p++)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

static std::string DecimalText(long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 32 bytes leave room for the
    // terminator.
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    return text;
}
