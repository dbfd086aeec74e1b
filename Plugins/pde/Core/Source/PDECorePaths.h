/*
 * PDECorePaths.h - where the driver is installed. Each function returns a new string that the
 * caller releases: the documented absolute path under the platform root (PDE_ROOT).
 */
#ifndef PDECORE_PATHS_H
#define PDECORE_PATHS_H

#include <Carbon/Carbon.h>

/* The install paths as absolute paths of the platform. */
#define kPDECoreDriverRootPath "/Library/Printers/Orvane/X7700"
#define kPDECorePictDirectoryPath kPDECoreDriverRootPath "/Pict"
#define kPDECoreIconDirectoryPath kPDECoreDriverRootPath "/Icons"
#define kPDECorePDEPlistPath kPDECoreDriverRootPath "/Plist/PDECustomize.plist"
#define kPDECoreCSTPlistPath kPDECoreDriverRootPath "/Plist/PDECustomize.CST.plist"

CFStringRef PDECoreCopyDriverRootPathString(void);
CFStringRef PDECoreCopyPictDirectoryPathString(void);
CFStringRef PDECoreCopyIconDirectoryPathString(void);
CFStringRef PDECoreCopyPDEPlistPathString(void);
CFStringRef PDECoreCopyCSTPlistPathString(void);

#endif /* PDECORE_PATHS_H */
