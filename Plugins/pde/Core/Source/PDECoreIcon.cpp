/*
 * PDECoreIcon.cpp - icon files and system icons in icon controls.
 */
#include "PDECoreIcon.h"

#include "PDECoreContext.h"
#include "PDECoreLifeCycle.h"
#include "PDECorePaths.h"
#include "PDECorePlugin.h"

#include <sys/stat.h>

static OSStatus SetIconContent(ControlRef control, IconRef icon);
static OSType BundleCreator(PMPrintSession session);

/*
 * PDECoreSetIconArgument() - registers Icons folder + "/" + name under the bundle's creator
 * and iconType, makes it the control's icon, and unregisters it again (the control keeps its
 * own reference). Returns noErr or -1; the control is shown either way.
 */
OSStatus PDECoreSetIconArgument(CFStringRef name, ControlRef control, OSType iconType, PMPrintSession session)
{
    OSStatus status = kPDECoreIconFailure;
    CFStringRef folder = NULL;
    CFStringRef path = NULL;
    CFURLRef url = NULL;
    IconRef icon = NULL;
    OSType creator = BundleCreator(session);

    if (control == NULL)
        return kPDECoreIconFailure;
    if (name == NULL || CFGetTypeID(name) != CFStringGetTypeID())
        goto done;

    folder = PDECoreCopyIconDirectoryPathString();
    if (folder == NULL)
        goto done;
    path = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@/%@"), folder, name);
    if (path == NULL)
        goto done;
    url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
    if (url == NULL)
        goto done;
    if (MyRegisterIconRefFromURL(creator, iconType, url, &icon) != noErr)
        goto done;
    if (SetIconContent(control, icon) == noErr)
        status = noErr;
    MyUnregisterIconRef(creator, iconType, icon);

done:
    ShowControl(control);
    if (status == noErr)
        Draw1Control(control);
    if (url != NULL)
        CFRelease(url);
    if (path != NULL)
        CFRelease(path);
    if (folder != NULL)
        CFRelease(folder);
    return status;
}

/*
 * PDECoreSetIconSystemArgument() - makes the system icon of iconType the control's icon and
 * shows the control. Returns noErr or the platform's status.
 */
OSStatus PDECoreSetIconSystemArgument(ControlRef control, OSType iconType)
{
    IconRef icon = NULL;
    OSStatus status;

    if (control == NULL)
        return paramErr;
    status = GetIconRef(kOnSystemDisk, kSystemIconsCreator, iconType, &icon);
    if (status == noErr) {
        status = SetIconContent(control, icon);
        ReleaseIconRef(icon);
    }
    if (status == noErr) {
        ShowControl(control);
        Draw1Control(control);
    }
    return status;
}

/*
 * MyRegisterIconRefFromURL() - registers the URL's file as the icon (creator, iconType);
 * *icon gets the caller's reference. Returns noErr, paramErr for a URL without an existing
 * file, or the platform's status.
 */
OSStatus MyRegisterIconRefFromURL(OSType creator, OSType iconType, CFURLRef url, IconRef *icon)
{
    FSRef file;
    struct stat info;

    if (icon == NULL)
        return paramErr;
    *icon = NULL;
    if (url == NULL)
        return paramErr;
    if (!CFURLGetFileSystemRepresentation(url, true, (UInt8 *)file.path, sizeof file.path) ||
        stat(file.path, &info) != 0 || !S_ISREG(info.st_mode))
        return paramErr;
    return RegisterIconRefFromFSRef(creator, iconType, &file, icon);
}

/*
 * MyUnregisterIconRef() - drops the registration of (creator, iconType) and the caller's
 * reference to icon.
 */
OSStatus MyUnregisterIconRef(OSType creator, OSType iconType, IconRef icon)
{
    OSStatus status = UnregisterIconRef(creator, iconType);
    if (icon != NULL)
        ReleaseIconRef(icon);
    return status;
}

/*
 * SetIconContent() - sets the icon as the control's content (the control takes its own
 * reference). Returns the platform's status.
 */
static OSStatus SetIconContent(ControlRef control, IconRef icon)
{
    ControlButtonContentInfo content;
    content.contentType = kControlContentIconRef;
    content.u.iconRef = icon;
    return SetControlData(control, kControlEntireControl, kControlIconContentTag, sizeof content, &content);
}

/*
 * BundleCreator() - the creator code of the session's bundle (the context's, else this
 * bundle's own name); 0 when the name is not known.
 */
static OSType BundleCreator(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    CFStringRef bundleName = context != NULL && context->bundleName != NULL ? context->bundleName : globalBundleName;
    return PDECoreGetBundleCreatorCode(bundleName);
}
