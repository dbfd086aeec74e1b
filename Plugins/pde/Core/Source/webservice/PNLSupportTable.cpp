/*
 * PNLSupportTable.cpp - the table of calls and their API versions.
 */
#include "PNLSupportTable.h"

/* Calls that run with 3.0 and 3.1, and those that need 3.1. */
#define VERSION_3_0_LATER {kPNLAPIVersion30, kPNLAPIVersion31, 0.0}
#define VERSION_3_1_LATER {kPNLAPIVersion31, 0.0}

const PNLSupportTable kPNLSupportTable[] = {
    {kPNLCallConfigurationCheck, VERSION_3_0_LATER},
    {kPNLCallAccessInit, VERSION_3_0_LATER},
    {kPNLCallAccessEnd, VERSION_3_0_LATER},
    {kPNLCallGetErrorDetail, VERSION_3_0_LATER},
    {kPNLCallGetAuthCapability, VERSION_3_0_LATER},
    {kPNLCallLogin, VERSION_3_0_LATER},
    {kPNLCallLogout, VERSION_3_0_LATER},
    {kPNLCallGetDeviceInfo, VERSION_3_0_LATER},
    {kPNLCallGetDeviceInfoDetail, VERSION_3_0_LATER},
    {kPNLCallGetPrinterEncryptionSetting, VERSION_3_0_LATER},
    {kPNLCallGetDevicePermanentSetting, VERSION_3_0_LATER},
    {kPNLCallGetFileInfo, VERSION_3_0_LATER},
    {kPNLCallGetMiddleServerSetting, VERSION_3_1_LATER},
    {0, {0.0}},
};

/* Looks the call up and compares the version with each listed one. */
UInt8 mCheckPNLVersion(double version, UInt32 callID)
{
    for (const PNLSupportTable *row = kPNLSupportTable; row->callID != 0; row++) {
        if (row->callID != callID)
            continue;
        for (int i = 0; i < kPNLMaxVersionsPerCall && row->versions[i] != 0.0; i++)
            if (row->versions[i] == version)
                return 1;
        return 0;
    }
    return 0;
}
