/*
 * PNLCalls.h - the programming interface of the printer's web service: the session (access
 * context) and one call per service operation.
 *
 * Every call checks the session's API version against the support table, builds its request,
 * sends it, maps the reply into the caller's record and returns a PNL result code (PNLTypes.h).
 * Replies are released in every path; records are zeroed before they are filled.
 */
#ifndef PNL_CALLS_H
#define PNL_CALLS_H

#include "PNLConfiguration.h"
#include "PNLRecords.h"
#include "PNLSession.h"
#include "PNLSupportTable.h"

/* The "AuthType" of a device that describes an intermediate-server login screen. */
#define kPNLAuthTypeMiddleServer "MiddleServer"
/* Longest authentication key taken from a login reply, in bytes. */
#define kPNLMaxAuthKeyLength 32

/* Operation names ("AppReq" followed by the operation) and reply roots ("m:AppRes" ...). */
#define kPNLOpGetAuthCapability "AppReqGetAuthCapability"
#define kPNLOpGetMiddleServerSetting "AppReqGetMiddleServerSetting"
#define kPNLOpLogin "AppReqLogin"
#define kPNLOpLogout "AppReqLogout"
#define kPNLOpGetPrinterEncryptionSetting "AppReqGetPrinterEncryptionSetting"
#define kPNLOpGetDeviceInfo "AppReqGetDeviceInfo"
#define kPNLOpGetDeviceInfoDetail "AppReqGetDeviceInfoDetail"
#define kPNLOpGetDevicePermanentSetting "AppReqGetDevicePermanentSetting"
#define kPNLOpGetFileInfo "AppReqGetFileInfo"

/* ---- the session ------------------------------------------------------------------------- */

/* A new session with the printer at address (dotted address or host name) and port, over
 * HTTPS when ssl is not 0; freed with PNLAccessEnd. NULL when the API version is not listed,
 * memory is short or no transport can be made for the address. The two words are not used. */
PNLAccessContext *PNLAccessInit(double apiVersion, UInt32 unused1, UInt32 unused2, const char *address, UInt16 port,
                                UInt8 ssl);
/* Ends the session and frees the context with its transport and builder; NULL is ignored. */
void PNLAccessEnd(PNLAccessContext *context);
/* The session's last error detail (borrowed from the context): the device's error text, the
 * path of a saved printer certificate or "certificateTrustError". NULL without a context or
 * when the version is not listed. */
const char *PNLGetErrorDetail(PNLAccessContext *context);

/* The session-level steps behind PNLAccessInit and PNLAccessEnd. */
OSStatus soap_AccessInit(PNLAccessContext *context, const char *address, UInt16 port, UInt8 ssl);
void soap_AccessEnd(PNLAccessContext *context);

/* ---- the calls --------------------------------------------------------------------------- */

/* The device's authentication capability into *record; its "Public" flag and "AuthType" also
 * go into the context. */
SInt32 PNLGetAuthCapability(PNLAccessContext *context, AuthCapability *record);
/* Logs in with the operator data (NULL: the public user) and the language (NULL: none). A
 * device whose "AuthType" is "MiddleServer" needs a custom setting (accepted, never sent); any
 * other device needs operator data; otherwise 1 and nothing is sent. With API 3.0 the language
 * and the custom setting are dropped. The reply's "AuthKey" keys the later requests. */
SInt32 PNLLogin(PNLAccessContext *context, const _OperatorInfo *operatorInfo, const char *language,
                const _CustomSetting *customSetting);
/* Logs out (the result is ignored). */
void PNLLogout(PNLAccessContext *context);
SInt32 PNLGetPrinterEncryptionSetting(PNLAccessContext *context, PrinterEncryptionSetting *record);
/* Needs API 3.1. */
SInt32 PNLGetMiddleServerSetting(PNLAccessContext *context, const char *language, MiddleServerSetting *record);
/* kind must be kPNLReqItemOption (2). */
SInt32 PNLGetDeviceInfo(PNLAccessContext *context, SInt32 kind, DeviceInfo *record);
/* kind must be kPNLReqItemSystem (1). */
SInt32 PNLGetDeviceInfoDetail(PNLAccessContext *context, SInt32 kind, DeviceInfoDetail *record);
/* kind 3 (authentication), 4 (print) or 5 (header and footer). */
SInt32 PNLGetDevicePermanentSetting(PNLAccessContext *context, SInt32 kind, DevicePermanentSetting *record);
/* kind 6 (tint blocks), 7 (stamps) or 8 (ICC profiles), with the condition of the list. */
SInt32 PNLGetFileInfo(PNLAccessContext *context, SInt32 kind, const _ObtainCondition *condition, FileInfo *record);

/* The session-level steps: build, send, map. The record was zeroed by the caller. */
SInt32 soap_GetAuthCapability(PNLAccessContext *context, AuthCapability *record);
SInt32 soap_GetMiddleServerSetting(PNLAccessContext *context, const char *language, MiddleServerSetting *record);
SInt32 soap_Login(PNLAccessContext *context, const _OperatorInfo *operatorInfo, const char *language,
                  const _CustomSetting *customSetting);
SInt32 soap_Logout(PNLAccessContext *context);
SInt32 soap_GetPrinterEncryptionSetting(PNLAccessContext *context, PrinterEncryptionSetting *record);
SInt32 soap_GetDeviceInfo(PNLAccessContext *context, SInt32 kind, DeviceInfo *record);
SInt32 soap_GetDeviceInfoDetail(PNLAccessContext *context, SInt32 kind, DeviceInfoDetail *record);
SInt32 soap_GetDevicePermanentSetting(PNLAccessContext *context, SInt32 kind, DevicePermanentSetting *record);
SInt32 soap_GetFileInfo(PNLAccessContext *context, SInt32 kind, const _ObtainCondition *condition, FileInfo *record);

#endif /* PNL_CALLS_H */
