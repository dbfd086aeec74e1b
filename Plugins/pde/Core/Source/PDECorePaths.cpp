/*
 * PDECorePaths.cpp - the driver's install paths under the platform root.
 */
#include "PDECorePaths.h"

/*
 * PDECoreCopyDriverRootPathString() - the driver's folder (new string).
 */
CFStringRef PDECoreCopyDriverRootPathString(void)
{
    return PlatformCopyRootedPath(kPDECoreDriverRootPath);
}

/*
 * PDECoreCopyPictDirectoryPathString() - the folder of the driver's pictures (new string).
 */
CFStringRef PDECoreCopyPictDirectoryPathString(void)
{
    return PlatformCopyRootedPath(kPDECorePictDirectoryPath);
}

/*
 * PDECoreCopyIconDirectoryPathString() - the folder of the driver's icons (new string).
 */
CFStringRef PDECoreCopyIconDirectoryPathString(void)
{
    return PlatformCopyRootedPath(kPDECoreIconDirectoryPath);
}

/*
 * PDECoreCopyPDEPlistPathString() - the customisation file "PDECustomize.plist" (new string).
 */
CFStringRef PDECoreCopyPDEPlistPathString(void)
{
    return PlatformCopyRootedPath(kPDECorePDEPlistPath);
}

/*
 * PDECoreCopyCSTPlistPathString() - the rule file "PDECustomize.CST.plist" (new string).
 */
CFStringRef PDECoreCopyCSTPlistPathString(void)
{
    return PlatformCopyRootedPath(kPDECoreCSTPlistPath);
}
