/*
 * PMSession.cpp - the print session, its data, its printer and the queue's PPD.
 *
 * The session owns its two tickets (as ticket handles kept in its data as CFNumbers), the
 * printer record and the PPD, which it opens with libcups, marks with its defaults and closes
 * when the session is released. The PPD reference in the session data is a CFData holding the
 * ppd_file_t pointer, as the printing system hands it to print-dialog extensions.
 */
#include "PrintCoreInternal.h"

#include <cups/ppd.h>

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <unordered_set>

/* The print system's PPD folder; a queue's PPD is <queue>.ppd in it. */
static const char kPPDFolder[] = "/etc/cups/ppd";
/* Longest queue name accepted (the print system's limit on printer names). */
static const size_t kMaxQueueNameLength = 127;

#define kPaperNameKey CFSTR("com.apple.print.PaperInfo.PMPaperName")
#define kPPDPaperNameKey CFSTR("com.apple.print.PaperInfo.ppd.PMPaperName")
#define kAdjustedPaperRectKey CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect")
#define kAdjustedPageRectKey CFSTR("com.apple.print.PageFormat.PMAdjustedPageRect")
#define kOrientationKey CFSTR("com.apple.print.PageFormat.PMOrientation")
#define kHorizontalResKey CFSTR("com.apple.print.PageFormat.PMHorizontalRes")
#define kVerticalResKey CFSTR("com.apple.print.PageFormat.PMVerticalRes")
#define kCopiesKey CFSTR("com.apple.print.PrintSettings.PMCopies")
#define kCollateKey CFSTR("com.apple.print.PrintSettings.PMCopyCollate")

struct OpaquePMPrinter {
    CFStringRef identifier; /* owned */
    CFStringRef name;       /* owned */
    CFStringRef deviceURI;  /* owned or NULL */
};

struct OpaquePMPrintSession {
    CFMutableDictionaryRef data; /* owned */
    PMTicketRef printSettings;   /* owned */
    PMTicketRef pageFormat;      /* owned */
    ppd_file_t *ppd;             /* owned or NULL */
    OpaquePMPrinter *printer;    /* owned or NULL */
};

static std::unordered_set<PMPrintSession> &SessionLiveSet();
static bool SessionIsLive(PMPrintSession session);
static bool SessionQueueNameIsPlain(const char *queueName);
static void SessionStoreTicketNumber(PMPrintSession session, CFStringRef key, PMTicketRef ticket);
static bool SessionIsReservedKey(CFStringRef key);
static void SessionFillDefaults(PMPrintSession session);
static CFStringRef SessionCreateString(const char *text);

/* ---- sessions ------------------------------------------------------------------------- */

/* Makes a session for a queue with its tickets, printer and PPD (see PrintCore.h). */
OSStatus PlatformPrintSessionCreate(const char *queueName, const char *ppdPath, const char *deviceURI,
                                    PMPrintSession *outSession)
{
    if (outSession == NULL)
        return paramErr;
    *outSession = NULL;
    if (queueName != NULL && !SessionQueueNameIsPlain(queueName))
        return paramErr;

    ppd_file_t *ppd = NULL;
    struct stat st;
    if (ppdPath != NULL) {
        if (stat(ppdPath, &st) != 0 || !S_ISREG(st.st_mode)) /* a FIFO would block the open */
            return fnfErr;
        ppd = ppdOpenFile(ppdPath);
        if (ppd == NULL)
            return fnfErr;
    } else if (queueName != NULL) {
        std::string relative = std::string(kPPDFolder) + "/" + queueName + ".ppd";
        char path[2048];
        if (PlatformGetRootedPath(relative.c_str(), path, sizeof path) && stat(path, &st) == 0) {
            if (!S_ISREG(st.st_mode))
                return fnfErr;
            ppd = ppdOpenFile(path);
            if (ppd == NULL)
                return fnfErr;
        }
    }
    if (ppd != NULL)
        ppdMarkDefaults(ppd);

    PMPrintSession session = new OpaquePMPrintSession();
    session->ppd = ppd;
    session->data = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks);
    session->printSettings = TicketCreate(kPMPrintSettingsTicketType, TicketOwner::Session);
    session->pageFormat = TicketCreate(kPMPageFormatTicketType, TicketOwner::Session);
    if (queueName != NULL) {
        session->printer = new OpaquePMPrinter();
        session->printer->identifier = SessionCreateString(queueName);
        session->printer->name = SessionCreateString(queueName);
        session->printer->deviceURI = deviceURI ? SessionCreateString(deviceURI) : NULL;
    }
    SessionLiveSet().insert(session);
    if (session->data == NULL || session->printSettings == 0 || session->pageFormat == 0 ||
        (session->printer != NULL && (session->printer->identifier == NULL || session->printer->name == NULL))) {
        PlatformPrintSessionRelease(session);
        return memFullErr;
    }

    SessionStoreTicketNumber(session, kPDE_PMPrintSettingsRef, session->printSettings);
    SessionStoreTicketNumber(session, kPDE_PMPageFormatRef, session->pageFormat);
    if (ppd != NULL) {
        CFDataRef reference = CFDataCreate(NULL, (const UInt8 *)&session->ppd, sizeof session->ppd);
        if (reference) {
            CFDictionarySetValue(session->data, kPMPPDReferenceKey, reference);
            CFRelease(reference);
        }
    }
    SessionFillDefaults(session);
    *outSession = session;
    return noErr;
}

/* Frees a live session and everything it owns. */
void PlatformPrintSessionRelease(PMPrintSession session)
{
    if (!SessionIsLive(session))
        return;
    SessionLiveSet().erase(session);
    if (session->data)
        CFRelease(session->data);
    TicketDestroy(session->printSettings);
    TicketDestroy(session->pageFormat);
    if (session->ppd)
        ppdClose(session->ppd);
    if (session->printer) {
        if (session->printer->identifier)
            CFRelease(session->printer->identifier);
        if (session->printer->name)
            CFRelease(session->printer->name);
        if (session->printer->deviceURI)
            CFRelease(session->printer->deviceURI);
        delete session->printer;
    }
    delete session;
}

/* Replaces one of the session's tickets with a copy of ticket. */
OSStatus PlatformPrintSessionSetTicket(PMPrintSession session, CFStringRef key, PMTicketRef ticket)
{
    if (!SessionIsLive(session))
        return kPMInvalidPrintSession;
    if (key == NULL)
        return paramErr;
    PMTicketRef *slot = NULL;
    if (CFEqual(key, kPDE_PMPrintSettingsRef))
        slot = &session->printSettings;
    else if (CFEqual(key, kPDE_PMPageFormatRef))
        slot = &session->pageFormat;
    else
        return paramErr;
    if (TicketLookup(ticket) == NULL)
        return kPMInvalidTicket;
    PMTicketRef copy = TicketDuplicate(ticket, TicketOwner::Session);
    if (copy == 0)
        return memFullErr;
    TicketDestroy(*slot);
    *slot = copy;
    SessionStoreTicketNumber(session, key, copy);
    return noErr;
}

/* Session data by key (borrowed). */
OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key, CFTypeRef *data)
{
    if (data == NULL || key == NULL)
        return paramErr;
    *data = NULL;
    if (!SessionIsLive(printSession))
        return kPMInvalidPrintSession;
    CFTypeRef value = CFDictionaryGetValue(printSession->data, key);
    if (value == NULL)
        return kPMKeyNotFound;
    *data = value;
    return noErr;
}

/* Stores data under key; the printing system's own keys are refused. */
OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key, CFTypeRef data)
{
    if (key == NULL || data == NULL)
        return paramErr;
    if (!SessionIsLive(printSession))
        return kPMInvalidPrintSession;
    if (SessionIsReservedKey(key))
        return paramErr;
    CFDictionarySetValue(printSession->data, key, data);
    return noErr;
}

/* The session's current printer (borrowed). */
OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter *currentPrinter)
{
    if (currentPrinter == NULL)
        return paramErr;
    *currentPrinter = NULL;
    if (!SessionIsLive(printSession))
        return kPMInvalidPrintSession;
    if (printSession->printer == NULL)
        return kPMInvalidPrinter;
    *currentPrinter = printSession->printer;
    return noErr;
}

/* ---- printers ------------------------------------------------------------------------- */

/* The queue name (borrowed). */
CFStringRef PMPrinterGetID(PMPrinter printer)
{
    return printer ? printer->identifier : NULL;
}

/* The printer's name (borrowed). */
CFStringRef PMPrinterGetName(PMPrinter printer)
{
    return printer ? printer->name : NULL;
}

/* The device URI as a new URL owned by the caller. */
OSStatus PMPrinterCopyDeviceURI(PMPrinter printer, CFURLRef *deviceURI)
{
    if (printer == NULL || deviceURI == NULL)
        return paramErr;
    *deviceURI = NULL;
    if (printer->deviceURI == NULL)
        return kPMInvalidPrinter;
    CFURLRef url = CFURLCreateWithString(NULL, printer->deviceURI, NULL);
    if (url == NULL)
        return kPMInvalidPrinter;
    *deviceURI = url;
    return noErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The sessions made and not yet released. */
static std::unordered_set<PMPrintSession> &SessionLiveSet()
{
    static std::unordered_set<PMPrintSession> live;
    return live;
}

/* True for a session made here and not yet released (never dereferences other pointers). */
static bool SessionIsLive(PMPrintSession session)
{
    return session != NULL && SessionLiveSet().count(session) != 0;
}

/* A queue name is used as a file name in the PPD folder: it must not be empty, hold '/', start
 * with '.', or be longer than the print system allows. */
static bool SessionQueueNameIsPlain(const char *queueName)
{
    size_t length = strlen(queueName);
    return length > 0 && length <= kMaxQueueNameLength && queueName[0] != '.' && strchr(queueName, '/') == NULL;
}

/* session data[key] := the ticket handle as a signed 32-bit CFNumber. */
static void SessionStoreTicketNumber(PMPrintSession session, CFStringRef key, PMTicketRef ticket)
{
    SInt32 handle = (SInt32)ticket;
    CFNumberRef number = CFNumberCreate(NULL, kCFNumberSInt32Type, &handle);
    if (number) {
        CFDictionarySetValue(session->data, key, number);
        CFRelease(number);
    }
}

/* True for the keys that the printing system keeps itself. */
static bool SessionIsReservedKey(CFStringRef key)
{
    return CFEqual(key, kPDE_PMPrintSettingsRef) || CFEqual(key, kPDE_PMPageFormatRef) ||
           CFEqual(key, kPMPPDReferenceKey);
}

/* Fills the new tickets as the printing system does for a new job: one collated copy; the page
 * format in portrait at 72 dpi with the paper of the PPD's default page size (its paper
 * rectangle relative to the imageable area's top-left corner, in points). */
static void SessionFillDefaults(PMPrintSession session)
{
    PMTicketSetSInt32(session->printSettings, kPMPrintingSystemCreator, kCopiesKey, 1, kPMUnlocked);
    PMTicketSetBoolean(session->printSettings, kPMPrintingSystemCreator, kCollateKey, true, kPMUnlocked);
    PMTicketSetSInt32(session->pageFormat, kPMPrintingSystemCreator, kOrientationKey, kPMPortrait, kPMUnlocked);
    PMTicketSetDouble(session->pageFormat, kPMPrintingSystemCreator, kHorizontalResKey, 72.0, kPMUnlocked);
    PMTicketSetDouble(session->pageFormat, kPMPrintingSystemCreator, kVerticalResKey, 72.0, kPMUnlocked);
    if (session->ppd == NULL)
        return;
    ppd_choice_t *choice = ppdFindMarkedChoice(session->ppd, "PageSize");
    ppd_size_t *size = choice ? ppdPageSize(session->ppd, choice->choice) : NULL;
    if (size == NULL)
        return;
    PMTicketRef paperInfo = TicketCreate(kPMPaperInfoTicketType, TicketOwner::Caller);
    if (paperInfo == 0)
        return;
    CFStringRef name = SessionCreateString(choice->choice);
    if (name) {
        PMTicketSetCFString(paperInfo, kPMPrintingSystemCreator, kPaperNameKey, name, kPMUnlocked);
        PMTicketSetCFString(paperInfo, kPMPrintingSystemCreator, kPPDPaperNameKey, name, kPMUnlocked);
        CFRelease(name);
    }
    PMRect paper;
    paper.top = -(size->length - size->top);
    paper.left = -size->left;
    paper.bottom = size->top;
    paper.right = size->width - size->left;
    PMRect page;
    page.top = 0;
    page.left = 0;
    page.bottom = size->top - size->bottom;
    page.right = size->right - size->left;
    PMTicketSetPMRect(paperInfo, kPMPrintingSystemCreator, kAdjustedPaperRectKey, &paper, kPMUnlocked);
    PMTicketSetPMRect(paperInfo, kPMPrintingSystemCreator, kAdjustedPageRectKey, &page, kPMUnlocked);
    PMTicketSetTicket(session->pageFormat, paperInfo, kPMTopLevel);
    TicketDestroy(paperInfo);
}

/* A new string from UTF-8 text, taken as ISO Latin 1 when it is not UTF-8. */
static CFStringRef SessionCreateString(const char *text)
{
    CFStringRef s = CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8);
    if (s == NULL)
        s = CFStringCreateWithCString(NULL, text, kCFStringEncodingISOLatin1);
    return s;
}
