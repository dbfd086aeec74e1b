/*
 * PNLSupportTable.h - which API versions of the printer's web service each call may run with.
 */
#ifndef PNL_SUPPORT_TABLE_H
#define PNL_SUPPORT_TABLE_H

#include <Carbon/Carbon.h>

/* Call IDs of the web-service calls. */
enum {
    kPNLCallConfigurationCheck = 1000,
    kPNLCallAccessInit = 1001,
    kPNLCallAccessEnd = 1002,
    kPNLCallGetErrorDetail = 1003,
    kPNLCallGetAuthCapability = 1004,
    kPNLCallLogin = 1005,
    kPNLCallLogout = 1006,
    kPNLCallGetDeviceInfo = 1007,
    kPNLCallGetDeviceInfoDetail = 1008,
    kPNLCallGetPrinterEncryptionSetting = 1009,
    kPNLCallGetDevicePermanentSetting = 1010,
    kPNLCallGetFileInfo = 1011,
    kPNLCallGetMiddleServerSetting = 1012
};

/* The API versions the client knows, and the library version it is. */
#define kPNLAPIVersion30 3.0
#define kPNLAPIVersion31 3.1
#define kPNLLibraryVersion 0.21

/* Most versions one row lists (the list ends with 0.0). */
#define kPNLMaxVersionsPerCall 4

/* One row: a call and the API versions it runs with, ended by 0.0. */
typedef struct PNLSupportTable {
    UInt32 callID;
    double versions[kPNLMaxVersionsPerCall];
} PNLSupportTable;

/* The rows, ended by a row with call ID 0. */
extern const PNLSupportTable kPNLSupportTable[];

/* 1 when version is (exactly) one of the versions listed for callID, else 0. */
UInt8 mCheckPNLVersion(double version, UInt32 callID);

#endif /* PNL_SUPPORT_TABLE_H */
