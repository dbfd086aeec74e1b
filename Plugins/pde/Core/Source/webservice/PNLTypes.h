/*
 * PNLTypes.h - result codes, login credentials and request arguments of the printer's web
 * service client, shared by the request builder, the transport and the calls.
 */
#ifndef PNL_TYPES_H
#define PNL_TYPES_H

#include <Carbon/Carbon.h>

/* Results of the web-service calls. */
enum {
    kPNLNoErr = 0,
    kPNLUnknownErr = 1,
    kPNLDevicelinkOff = 2,
    kPNLInvalidVersion = 3,
    kPNLDevicelinkErr = 4,
    kPNLIllegalRequest = 5,
    kPNLTimeout = 6,
    kPNLInternetNameNotResolved = 7,
    kPNLInternetCannotConnect = 8,
    kPNLHTTPInvalidServerResponse = 9,
    kPNLVersionNotSupported = 10
};

/* Operator user types of "OperatorInfo"/"UserType". */
enum {
    kPNLUserTypeUser = 0,
    kPNLUserTypeAdmin = 1,
    kPNLUserTypePublic = 2,
    kPNLUserTypeBoxAdmin = 3
};

/* Request item codes ("RequestItem") and the reply kinds they select. */
enum {
    kPNLReqItemNone = -1, /* replies that carry no request item */
    kPNLReqItemSystem = 1,
    kPNLReqItemOption = 2,
    kPNLReqItemAuthentication = 3,
    kPNLReqItemPrint = 4,
    kPNLReqItemHeaderFooter = 5,
    kPNLReqItemTintBlack = 6,
    kPNLReqItemStamp = 7,
    kPNLReqItemIccProfile = 8
};

/* Login credentials: NUL-terminated UTF-8 strings, each may be NULL. */
typedef struct _OperatorInfo {
    SInt32 userType; /* kPNLUserType... */
    char *userName;
    char *password;
    char *trackName;
    char *trackPassword;
    SInt16 serverIndex;
    char *directServerName;
} _OperatorInfo;

/* Values of a device-defined login screen; accepted by the login but never sent. */
#define kPNLCustomValueLists 5
#define kPNLCustomValuesPerList 20
typedef struct _CustomSetting {
    char *screenID;
    char *values[kPNLCustomValueLists][kPNLCustomValuesPerList];
} _CustomSetting;

/* Which files GetFileInfo lists: an offset range or one file number. */
enum {
    kPNLObtainOffsetList = 0,
    kPNLObtainSpecifiedNo = 1
};
typedef struct _ObtainCondition {
    SInt32 conditionType; /* kPNLObtain... */
    struct {
        UInt32 start;
        UInt32 length;
    } offsetRange;
    UInt32 number;
} _ObtainCondition;

/* Sizes of text fields the calls share. */
#define kPNLErrorDetailSize 256
#define kPNLAuthTypeSize 32

#endif /* PNL_TYPES_H */
