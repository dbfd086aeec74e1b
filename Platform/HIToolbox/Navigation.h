/*
 * Navigation.h - the file chooser (navigation services): a modal "choose a file" dialog whose
 * answer comes from the user input source. The action "choosefile PATH" chooses the file at
 * PATH (the rest of the line, blanks included); "choosefile" alone, or any other action while
 * the chooser is up, cancels it; with no input left it ends as a cancel.
 */
#ifndef PLATFORM_HITOOLBOX_NAVIGATION_H
#define PLATFORM_HITOOLBOX_NAVIGATION_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaqueNavDialogRef *NavDialogRef;

typedef UInt32 NavUserAction;
enum {
    kNavUserActionNone = 0,
    kNavUserActionCancel = 1,
    kNavUserActionChoose = 6
};

typedef SInt32 NavEventCallbackMessage;
enum {
    kNavCBUserAction = 14,
    kNavCBTerminate = 3
};

typedef struct NavCBRec {
    NavDialogRef context;
    NavUserAction userAction;
} NavCBRec;

typedef void (*NavEventProcPtr)(NavEventCallbackMessage message, NavCBRec *parameters, void *userData);
typedef NavEventProcPtr NavEventUPP;

typedef struct NavDialogCreationOptions {
    UInt16 version;
    CFStringRef windowTitle; /* may be NULL */
    CFStringRef message;     /* may be NULL */
} NavDialogCreationOptions;

/* The reply: validRecord when a file was chosen; selection holds its file URL (owned by the
 * record, released by NavDisposeReply). */
typedef struct NavReplyRecord {
    Boolean validRecord;
    CFArrayRef selection;
} NavReplyRecord;

enum { kNavNoReplyErr = -5698 };

PLATFORM_EXPORT NavEventUPP NewNavEventUPP(NavEventProcPtr userRoutine);
PLATFORM_EXPORT void DisposeNavEventUPP(NavEventUPP userUPP);
PLATFORM_EXPORT OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions *outOptions);
/* A chooser (the caller disposes of it with NavDialogDispose); paramErr for a NULL out pointer. */
PLATFORM_EXPORT OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions *inOptions, void *inTypeList,
                                                   NavEventUPP inEventProc, void *inPreviewProc,
                                                   void *inFilterProc, void *inClientData,
                                                   NavDialogRef *outDialog);
/* Runs the chooser modally on the user input source; the event procedure hears the user's
 * action, then the end. */
PLATFORM_EXPORT OSStatus NavDialogRun(NavDialogRef inDialog);
PLATFORM_EXPORT NavUserAction NavDialogGetUserAction(NavDialogRef inDialog);
/* kNavNoReplyErr unless a file was chosen. */
PLATFORM_EXPORT OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord *outReply);
PLATFORM_EXPORT OSStatus NavDisposeReply(NavReplyRecord *inReply);
PLATFORM_EXPORT void NavDialogDispose(NavDialogRef inDialog);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_NAVIGATION_H */
