/*
 * MyXMLObject.h - the SOAP request builder of one web-service session.
 *
 * It numbers the session's requests, keeps its own copies of the operator data of the last
 * login and the authentication key the device handed out, and writes each request as compact
 * SOAP 1.1 text (no XML declaration, no white space between elements). Values are written
 * XML-escaped, so a name or password holding markup characters stays text.
 */
#ifndef MY_XML_OBJECT_H
#define MY_XML_OBJECT_H

#include "PNLTypes.h"

#include <string>

/* Parts of the envelope written by CreateXMLReq. */
enum {
    kMyXMLReqOpening = 0,
    kMyXMLReqClosing = 1
};

/* Bits of the "OperatorInfo" field mask, in the order the elements are written. */
enum {
    kOperatorInfoUserType = 1,
    kOperatorInfoUserName = 2,
    kOperatorInfoPassword = 4,
    kOperatorInfoTrackName = 8,
    kOperatorInfoTrackPassword = 16,
    kOperatorInfoServerIndex = 32,
    kOperatorInfoDirectServerName = 64,
    kOperatorInfoAuthKey = 128
};

/* Sizes of the builder's key and header credential fields. */
#define kMyXMLKeySize 64

/* The SOAP 1.1 namespaces of the envelope. */
#define kSOAPEnvelopeNamespace "http://schemas.xmlsoap.org/soap/envelope/"
#define kSOAPEncodingNamespace "http://schemas.xmlsoap.org/soap/encoding/"

class MyXMLObject {
public:
    /* A builder for a session of API version apiVersion (initWithAPIVersion). */
    explicit MyXMLObject(double apiVersion);
    /* Frees (and wipes) the copied operator strings (dealloc). */
    ~MyXMLObject();
    MyXMLObject(const MyXMLObject &) = delete;
    MyXMLObject &operator=(const MyXMLObject &) = delete;

    /* Resets the builder: request number 1, operator data cleared with user type Public, key and
     * header credentials empty, the namespace base URI read from the settings. Returns this. */
    MyXMLObject *initWithAPIVersion(double apiVersion);

    /* Appends one piece: "<key>value</key>" for key and value, "<key>" for a key alone (the key
     * may carry attributes), "</keyEnd>" for a closing key alone; nothing otherwise. The value
     * is escaped; keys are the builder's own element names. */
    void appendXMLData(std::string &buffer, const char *key, const char *value, const char *keyEnd);
    /* Appends the SOAP header and raises the request number. */
    void Common_Header(std::string &buffer);
    /* Appends "OperatorInfo" with the fields of the mask (kOperatorInfo... bits). */
    void Common_OperatorInfo(std::string &buffer, UInt8 setting);
    /* Appends "RequestItem" for the request item code (empty element for unknown codes). */
    void Common_ReqItem(std::string &buffer, SInt32 reqItem);
    /* Appends the opening (part 0) or closing (part 1) half of the envelope of the operation
     * message ("AppReq" followed by the operation). */
    void CreateXMLReq(std::string &buffer, const char *message, SInt32 part);

    /* Keeps a copy of the authentication key (cut to 63 bytes); NULL clears it. */
    void SetAuthKey(const char *authKey);
    /* Keeps the header credentials (cut to 63 bytes each); NULL clears one. */
    void SetUserName(const char *userName, const char *password);

    /* The request bodies. Each returns a new buffer owned by the caller (CFRelease), NULL when
     * the operation name is missing or memory is short. */
    CFMutableDataRef CreateXML_GetAuthCapability(const char *message);
    CFMutableDataRef CreateXML_GetMiddleServerSetting(const char *message, const char *language);
    /* Takes the operator data first (copies; without it: Public, empty strings, server 0). The
     * custom setting is not written. "Language" only when language is not NULL. */
    CFMutableDataRef CreateXML_Login(const char *message, const _OperatorInfo *operatorInfo,
                                     const _CustomSetting *customSetting, const char *language);
    /* Writes the key, then frees the copied operator strings (the user type stays). */
    CFMutableDataRef CreateXML_Logout(const char *message);
    CFMutableDataRef CreateXML_GetPrinterEncryptionSetting(const char *message);
    CFMutableDataRef CreateXML_GetDeviceInfoDetail(const char *message, SInt32 reqItem);
    CFMutableDataRef CreateXML_GetDeviceInfo(const char *message, SInt32 reqItem);
    CFMutableDataRef CreateXML_GetDevicePermanentSetting(const char *message, SInt32 reqItem);
    CFMutableDataRef CreateXML_GetFileInfo(const char *message, SInt32 reqItem, const _ObtainCondition *condition);

    /* What the tests and the session read back. */
    SInt32 appManagementID() const { return AppManagementID; }
    const char *authKey() const { return mAuthKey; }
    const _OperatorInfo &operatorInfo() const { return mOperatorInfo; }
    const std::string &namespaceBaseURI() const { return mNamespaceBaseURI; }
    /* Replaces the namespace base URI (one that DevicelinkIsUsableNamespace accepts). */
    bool setNamespaceBaseURI(const std::string &uri);

private:
    SInt32 intent;          /* nesting depth of open elements */
    SInt32 AppManagementID; /* number of the next request */
    double PNLVersion;
    _OperatorInfo mOperatorInfo; /* the builder's own copies */
    char mAuthKey[kMyXMLKeySize];
    char mUserName[kMyXMLKeySize];
    char mPassword[kMyXMLKeySize];
    std::string mNamespaceBaseURI;

    void freeOperatorStrings();
    CFMutableDataRef createRequest(const char *message, const std::string &body);
    void appendDeviceInfoBody(std::string &buffer, SInt32 reqItem);
};

#endif /* MY_XML_OBJECT_H */
