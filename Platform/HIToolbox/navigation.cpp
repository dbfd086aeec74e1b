/*
 * navigation.cpp - the file chooser answered from the user input source ("choosefile PATH").
 */
#include "ui_internal.h"

#include <HIToolbox/Navigation.h>

#include <string>

// Answers a file dialog from one line of user input instead of showing one.
// NavCreateChooseFileDialog stores the callback and its data, and NavDialogRun reads the line,
// stores the action and path in the dialog and then calls back. NavDialogGetUserAction and
// NavDialogGetReply report those stored results, so they are useful only once a run has set them.
// The reply has its own lifetime and is freed by NavDisposeReply, apart from the dialog.
struct OpaqueNavDialogRef {
    NavEventUPP eventProc = nullptr;
    void *clientData = nullptr;
    NavUserAction action = kNavUserActionNone;
    std::string path;
};

/* The action verb that answers a chooser. */
static const char kChooseFileVerb[] = "choosefile";

// The UPP is the plain function pointer, with nothing allocated, which is why disposing of it does
// nothing.
NavEventUPP NewNavEventUPP(NavEventProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeNavEventUPP(NavEventUPP userUPP)
{
    (void)userUPP;
}

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions *outOptions)
{
    if (outOptions == nullptr)
        return paramErr;
    *outOptions = NavDialogCreationOptions{0, nullptr, nullptr};
    return noErr;
}

OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions *inOptions, void *inTypeList,
                                   NavEventUPP inEventProc, void *inPreviewProc, void *inFilterProc,
                                   void *inClientData, NavDialogRef *outDialog)
{
    (void)inOptions;
    (void)inTypeList;
    (void)inPreviewProc;
    (void)inFilterProc;
    if (outDialog == nullptr)
        return paramErr;
    *outDialog = new OpaqueNavDialogRef();
    (*outDialog)->eventProc = inEventProc;
    (*outDialog)->clientData = inClientData;
    return noErr;
}

/*
 * NavDialogRun() - takes the next action: "choosefile PATH" chooses PATH, anything else (or no
 * input) cancels. Then the event procedure hears the action and the end.
 */
OSStatus NavDialogRun(NavDialogRef inDialog)
{
    if (inDialog == nullptr)
        return paramErr;
    char line[kPlatformInputMaxLine];
    // Cancel is the starting answer, so every way of not finding a path below ends as a cancel.
    // Clearing the path as well keeps a second run from showing the first one's choice.
    inDialog->action = kNavUserActionCancel;
    inDialog->path.clear();
    if (PlatformInputNext(line, sizeof line)) {
        std::string action = line;
        size_t start = action.find_first_not_of(" \t");
        action = start == std::string::npos ? std::string() : action.substr(start);
        // The verb must start the line and be followed by a space or the end: "choosefile /a"
        // matches, "choosefiles /a" does not. sizeof counts the terminating zero, hence the - 1.
        if (action.rfind(kChooseFileVerb, 0) == 0 &&
            (action.size() == sizeof kChooseFileVerb - 1 || action[sizeof kChooseFileVerb - 1] == ' ')) {
            std::string path = action.substr(sizeof kChooseFileVerb - 1);
            size_t first = path.find_first_not_of(" \t");
            size_t last = path.find_last_not_of(" \t");
            // A verb without a path leaves the cancel in place. Otherwise only the outer blanks
            // are cut: " /tmp/a b  " has first 1 and last 8, giving "/tmp/a b".
            if (first != std::string::npos) {
                inDialog->path = path.substr(first, last - first + 1);
                inDialog->action = kNavUserActionChoose;
            }
        }
    }
    NavCBRec record = {inDialog, inDialog->action};
    if (inDialog->eventProc != nullptr) {
        inDialog->eventProc(kNavCBUserAction, &record, inDialog->clientData);
        // Nothing reads the dialog after this call, so the procedure may dispose of it when it
        // hears the end.
        inDialog->eventProc(kNavCBTerminate, &record, inDialog->clientData);
    }
    return noErr;
}

NavUserAction NavDialogGetUserAction(NavDialogRef inDialog)
{
    return inDialog != nullptr ? inDialog->action : (NavUserAction)kNavUserActionNone;
}

OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord *outReply)
{
    if (inDialog == nullptr || outReply == nullptr)
        return paramErr;
    *outReply = NavReplyRecord{false, nullptr};
    if (inDialog->action != kNavUserActionChoose)
        return kNavNoReplyErr;
    CFStringRef path = CFStringCreateWithCString(kCFAllocatorDefault, inDialog->path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = path != nullptr ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle,
                                                                   false)
                                   : nullptr;
    if (path != nullptr)
        CFRelease(path);
    if (url == nullptr)
        return kNavNoReplyErr;
    const void *values[] = {url};
    // The array retains the URL through its callbacks, so the release below leaves the array as
    // its holder.
    outReply->selection = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
    CFRelease(url);
    outReply->validRecord = outReply->selection != nullptr;
    return outReply->validRecord ? (OSStatus)noErr : (OSStatus)kNavNoReplyErr;
}

OSStatus NavDisposeReply(NavReplyRecord *inReply)
{
    if (inReply == nullptr)
        return paramErr;
    // The record is emptied after the release, so disposing of it twice does not release the array
    // twice.
    if (inReply->selection != nullptr)
        CFRelease(inReply->selection);
    *inReply = NavReplyRecord{false, nullptr};
    return noErr;
}

void NavDialogDispose(NavDialogRef inDialog)
{
    delete inDialog;
}
