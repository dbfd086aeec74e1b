/*
 * PDECustomTicket.cpp - the session's tickets and PPD, the model dictionary and the ticket
 * readers.
 */
#include "PDECustomTicket.h"
#include "PDECoreContext.h"

#include <string.h>
#include <sys/stat.h>

#include <string>

/* Ticket items read here. */
#define kPaperInfoTicket CFSTR("com.apple.print.PaperInfoTicket")
#define kAdjustedPaperRect CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect")
#define kHorizontalRes CFSTR("com.apple.print.PageFormat.PMHorizontalRes")
#define kVerticalRes CFSTR("com.apple.print.PageFormat.PMVerticalRes")
#define kOrientation CFSTR("com.apple.print.PageFormat.PMOrientation")
#define kLayoutNUp CFSTR("com.apple.print.PrintSettings.PMLayoutNUp")
#define kLayoutRows CFSTR("com.apple.print.PrintSettings.PMLayoutRows")
#define kLayoutColumns CFSTR("com.apple.print.PrintSettings.PMLayoutColumns")
#define kLayoutDirection CFSTR("com.apple.print.PrintSettings.PMLayoutDirection")
#define kBorder CFSTR("com.apple.print.PrintSettings.PMBorder")
#define kBorderType CFSTR("com.apple.print.PrintSettings.PMBorderType")
#define kCopies CFSTR("com.apple.print.PrintSettings.PMCopies")
#define kPageToPaperMappingType CFSTR("com.apple.print.PageToPaperMappingType")
#define kPaperName CFSTR("com.apple.print.PaperInfo.PMPaperName")
#define kPPDPaperName CFSTR("com.apple.print.PaperInfo.ppd.PMPaperName")

/* The session data that holds the PPD reference. */
#define kPPDReference CFSTR("kPMPPDReference")

/* The user's custom paper list, in the Preferences folder. */
static const char kCustomPapersFile[] = "com.apple.print.custompapers.plist";
#define kCustomPaperNameKey CFSTR("name")
/* Largest custom paper list that is read. */
static const size_t kMaxCustomPapersFileSize = 4 * 1024 * 1024;

/* Page-to-paper mapping type that scales the document to the paper. */
static const SInt32 kMappingScaleToPaper = 2;
/* Resolution that ticket rectangles are scaled to (points). */
static const double kPointsPerInch = 72.0;

static SInt32 TicketSystemVersion(void);
static OSStatus TicketGetPaperInfo(PMPrintSession session, CFStringRef ticketName, PMTicketRef *paperInfo);
static CFMutableDictionaryRef TicketGetOrAddDictionary(CFMutableDictionaryRef parent, CFStringRef key);
static CFStringRef TicketCopyCustomPaperName(CFStringRef paperName, OSStatus *status);
static CFDictionaryRef TicketCreateDictionaryFromFile(const char *path);

/* ---- session, tickets and PPD --------------------------------------------------------- */

/* The session's ticket of that name (borrowed). */
OSStatus GetTicket(PMPrintSession session, CFStringRef ticketName, PMTicketRef *ticket)
{
    if (ticket == NULL)
        return paramErr;
    *ticket = 0;
    if (session == NULL || ticketName == NULL)
        return kPDECoreTicketMissing;
    CFTypeRef data = NULL;
    if (PMSessionGetDataFromSession(session, ticketName, &data) != noErr || data == NULL ||
        CFGetTypeID(data) != CFNumberGetTypeID())
        return kPDECoreTicketMissing;
    SInt32 handle = 0;
    CFNumberGetValue((CFNumberRef)data, kCFNumberSInt32Type, &handle);
    *ticket = (PMTicketRef)handle;
    return noErr;
}

/* The session's PPD (borrowed) or NULL; the status of the session-data request. */
OSStatus GetPPDReference(PMPrintSession session, ppd_file_t **ppd)
{
    if (ppd == NULL)
        return paramErr;
    *ppd = NULL;
    if (session == NULL)
        return paramErr;
    CFTypeRef data = NULL;
    OSStatus err = PMSessionGetDataFromSession(session, kPPDReference, &data);
    if (err != noErr)
        return err;
    if (data == NULL || CFGetTypeID(data) != CFDataGetTypeID() ||
        CFDataGetLength((CFDataRef)data) != (CFIndex)sizeof(ppd_file_t *))
        return paramErr;
    memcpy(ppd, CFDataGetBytePtr((CFDataRef)data), sizeof(ppd_file_t *));
    return noErr;
}

/* Nothing to free: the session owns the PPD. */
void FreePPDReference(ppd_file_t *ppd)
{
    (void)ppd;
}

/* Nothing to free: the session owns the PPD. */
void DeletePPDReferenceInSession(PMPrintSession session)
{
    (void)session;
}

/* The print-settings ticket's PPD dictionary (borrowed). */
CFMutableDictionaryRef GetPPDDict(PMPrintSession session)
{
    PMTicketRef ticket = 0;
    if (GetTicket(session, kPDECorePrintSettingsTicketName, &ticket) != noErr)
        return NULL;
    CFMutableDictionaryRef dict = NULL;
    if (PMTicketGetPPDDict(ticket, kPMTopLevel, kPMTopLevel, &dict) != noErr)
        return NULL;
    return dict;
}

/* The model dictionary, made level by level (borrowed from the ticket). */
CFMutableDictionaryRef PDECoreGetModelDictionary(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL)
        return NULL;
    CFStringRef jobTicketKey = context->jobTicketKey;
    CFStringRef printerID = context->printerID;

    PMTicketRef ticket = 0;
    if (GetTicket(session, kPDECorePrintSettingsTicketName, &ticket) != noErr)
        return NULL;
    Boolean exists = false;
    if (PMTicketContainsItem(ticket, kPDECoreModelTicketKey, kPMTopLevel, &exists) != noErr)
        return NULL;
    if (!exists) {
        CFMutableDictionaryRef empty = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks);
        if (empty == NULL)
            return NULL;
        PMTicketSetCFDictionary(ticket, kPDECoreModelTicketCreator, kPDECoreModelTicketKey, empty, kPMUnlocked);
        CFRelease(empty);
    }
    CFDictionaryRef top = NULL;
    if (PMTicketGetCFDictionary(ticket, kPMTopLevel, kPMTopLevel, kPDECoreModelTicketKey, &top) != noErr ||
        top == NULL || jobTicketKey == NULL)
        return NULL;
    /* The ticket keeps its dictionaries mutable, so the levels below are changed in place. */
    CFMutableDictionaryRef model = TicketGetOrAddDictionary((CFMutableDictionaryRef)top, jobTicketKey);
    if (model == NULL || printerID == NULL)
        return NULL;
    return TicketGetOrAddDictionary(model, printerID);
}

/* ---- ticket readers ------------------------------------------------------------------- */

/* The page format's adjusted paper rectangle in points. */
OSStatus GetDocumentPaperRect(PMPrintSession session, PMRect *rect)
{
    if (rect == NULL)
        return paramErr;
    PMTicketRef paperInfo = 0;
    OSStatus err = TicketGetPaperInfo(session, kPDECorePageFormatTicketName, &paperInfo);
    if (err != noErr)
        return err;
    PMRect paper;
    err = PMTicketGetPMRect(paperInfo, kPMTopLevel, kPMTopLevel, kAdjustedPaperRect, &paper);
    if (err != noErr)
        return err;
    double resolution = 0;
    if (GetDocumentResolution(session, &resolution, true) == noErr && resolution > 0) {
        double scale = kPointsPerInch / resolution;
        paper.top *= scale;
        paper.left *= scale;
        paper.bottom *= scale;
        paper.right *= scale;
    }
    *rect = paper;
    return noErr;
}

/* The page format's resolution in one direction. */
OSStatus GetDocumentResolution(PMPrintSession session, double *resolution, Boolean horizontal)
{
    if (resolution == NULL)
        return paramErr;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePageFormatTicketName, &ticket);
    if (err != noErr)
        return err;
    double value = 0;
    if (PMTicketGetDouble(ticket, kPMTopLevel, kPMTopLevel, horizontal ? kHorizontalRes : kVerticalRes, &value) !=
        noErr)
        return kPDECoreTicketMissing;
    *resolution = value;
    return noErr;
}

/* The page format's orientation. */
OSStatus GetDocumentOrientation(PMPrintSession session, SInt32 *orientation)
{
    if (orientation == NULL)
        return paramErr;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePageFormatTicketName, &ticket);
    if (err != noErr)
        return err;
    return PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kOrientation, orientation);
}

/* Pages per sheet. */
OSStatus GetNupFaces(PMPrintSession session, SInt32 *faces)
{
    if (faces == NULL)
        return paramErr;
    *faces = 1;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    if (err != noErr)
        return err;
    Boolean nup = false;
    err = PMTicketGetBoolean(ticket, kPMTopLevel, kPMTopLevel, kLayoutNUp, &nup);
    if (err != noErr || !nup)
        return err;
    SInt32 rows = 1;
    if (PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kLayoutRows, &rows) != noErr)
        rows = 1;
    SInt32 columns = 1;
    err = PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kLayoutColumns, &columns);
    *faces = (err == noErr) ? rows * columns : rows;
    return err;
}

/* The N-up layout direction. */
OSStatus GetNupLayout(PMPrintSession session, SInt32 *direction)
{
    if (direction == NULL)
        return paramErr;
    *direction = 1;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    if (err != noErr)
        return err;
    SInt32 value = 1;
    err = PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kLayoutDirection, &value);
    if (err == noErr)
        *direction = value;
    return err;
}

/* The border type, -1 without border. */
OSStatus GetBorderType(PMPrintSession session, SInt32 *type)
{
    if (type == NULL)
        return paramErr;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    if (err != noErr)
        return err;
    Boolean border = false;
    err = PMTicketGetBoolean(ticket, kPMTopLevel, kPMTopLevel, kBorder, &border);
    if (err != noErr)
        return err;
    if (!border)
        return -1;
    return PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kBorderType, type);
}

/* The number of copies. */
OSStatus GetNumberOfCopies(PMPrintSession session, SInt32 *copies)
{
    if (copies == NULL)
        return paramErr;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    if (err != noErr)
        return err;
    return PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kCopies, copies);
}

/* True from 0x1040 when the document is scaled to the paper. */
Boolean IsDocumentUseFitToPage(PMPrintSession session)
{
    if (TicketSystemVersion() < kPDECoreSystemVersion1040)
        return false;
    PMTicketRef ticket = 0;
    if (GetTicket(session, kPDECorePrintSettingsTicketName, &ticket) != noErr)
        return false;
    SInt32 mapping = 0;
    if (PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, kPageToPaperMappingType, &mapping) != noErr)
        return false;
    return mapping == kMappingScaleToPaper;
}

/* The destination paper name from 0x1040 (borrowed). */
OSStatus GetDestinationPaperName(PMPrintSession session, CFStringRef *name)
{
    if (name == NULL)
        return paramErr;
    if (TicketSystemVersion() < kPDECoreSystemVersion1040)
        return noErr;
    PMTicketRef paperInfo = 0;
    OSStatus err = TicketGetPaperInfo(session, kPDECorePrintSettingsTicketName, &paperInfo);
    if (err != noErr)
        return err;
    Boolean exists = false;
    err = PMTicketContainsItem(paperInfo, kPaperName, kPMTopLevel, &exists);
    if (err != noErr)
        return err;
    if (!exists)
        return kPDECorePaperNameMissing;
    CFStringRef value = NULL;
    if (PMTicketGetCFString(paperInfo, kPMTopLevel, kPMTopLevel, kPaperName, &value) != noErr)
        return kPDECorePaperNameNotString;
    *name = value;
    return noErr;
}

/* The page format's paper name; below 0x1040 a custom paper's own name from the user's list. */
OSStatus GetDocumentPaperName(PMPrintSession session, CFStringRef *name, Boolean *created)
{
    if (name == NULL || created == NULL)
        return paramErr;
    *created = false;
    PMTicketRef paperInfo = 0;
    OSStatus err = TicketGetPaperInfo(session, kPDECorePageFormatTicketName, &paperInfo);
    if (err != noErr)
        return err;
    bool from1040 = TicketSystemVersion() >= kPDECoreSystemVersion1040;
    CFStringRef preferred = from1040 ? kPaperName : kPPDPaperName;
    Boolean exists = false;
    err = PMTicketContainsItem(paperInfo, preferred, kPMTopLevel, &exists);
    if (err != noErr)
        return err;

    CFStringRef value = NULL;
    if (!exists) {
        if (PMTicketGetCFString(paperInfo, kPMTopLevel, kPMTopLevel, kPaperName, &value) != noErr)
            return kPDECorePaperNameMissing;
        *name = value;
        return noErr;
    }
    /* Both forms need a string: a value of another type would be handed out as a string. */
    if (PMTicketGetCFString(paperInfo, kPMTopLevel, kPMTopLevel, preferred, &value) != noErr)
        return kPDECorePaperNameNotString;
    *name = value;
    if (from1040)
        return noErr;

    OSStatus folderStatus = noErr;
    CFStringRef custom = TicketCopyCustomPaperName(value, &folderStatus);
    if (custom != NULL) {
        *name = custom;
        *created = true;
    }
    return folderStatus;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The system version ('sysv'), 0 when unknown. */
static SInt32 TicketSystemVersion(void)
{
    SInt32 version = 0;
    if (Gestalt(gestaltSystemVersion, &version) != noErr)
        return 0;
    return version;
}

/* The paper-info ticket nested in the session's ticket of that name. */
static OSStatus TicketGetPaperInfo(PMPrintSession session, CFStringRef ticketName, PMTicketRef *paperInfo)
{
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, ticketName, &ticket);
    if (err != noErr)
        return err;
    return PMTicketGetTicket(ticket, kPaperInfoTicket, kPMTopLevel, paperInfo);
}

/* parent[key], added as an empty mutable dictionary when missing; NULL when the entry is not
 * a dictionary. Borrowed. */
static CFMutableDictionaryRef TicketGetOrAddDictionary(CFMutableDictionaryRef parent, CFStringRef key)
{
    CFTypeRef entry = CFDictionaryGetValue(parent, key);
    if (entry == NULL) {
        CFMutableDictionaryRef empty = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks);
        if (empty == NULL)
            return NULL;
        CFDictionarySetValue(parent, key, empty);
        CFRelease(empty);
        entry = CFDictionaryGetValue(parent, key);
    }
    if (entry == NULL || CFGetTypeID(entry) != CFDictionaryGetTypeID())
        return NULL;
    return (CFMutableDictionaryRef)entry;
}

/* The custom paper's own name (a new string) when the user's custom paper list has a
 * dictionary for paperName with a string "name"; NULL otherwise. *status := the status of
 * locating the Preferences folder. */
static CFStringRef TicketCopyCustomPaperName(CFStringRef paperName, OSStatus *status)
{
    FSRef folder;
    *status = FSFindFolder(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &folder);
    if (*status != noErr)
        return NULL;
    char folderPath[1024];
    if (FSRefMakePath(&folder, (UInt8 *)folderPath, sizeof folderPath) != noErr)
        return NULL;
    std::string path = std::string(folderPath) + "/" + kCustomPapersFile;
    CFDictionaryRef papers = TicketCreateDictionaryFromFile(path.c_str());
    if (papers == NULL)
        return NULL;
    CFStringRef result = NULL;
    CFTypeRef paper = CFDictionaryGetValue(papers, paperName);
    if (paper != NULL && CFGetTypeID(paper) == CFDictionaryGetTypeID()) {
        CFTypeRef customName = CFDictionaryGetValue((CFDictionaryRef)paper, kCustomPaperNameKey);
        if (customName != NULL && CFGetTypeID(customName) == CFStringGetTypeID())
            result = CFStringCreateCopy(NULL, (CFStringRef)customName);
    }
    CFRelease(papers);
    return result;
}

/* The dictionary of an XML property-list file (owned), NULL when it is missing, too large,
 * unparsable or not a dictionary. */
static CFDictionaryRef TicketCreateDictionaryFromFile(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) /* a FIFO would block the open */
        return NULL;
    FILE *file = fopen(path, "rb");
    if (file == NULL)
        return NULL;
    std::string bytes;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= kMaxCustomPapersFileSize)
        bytes.append(buffer, n);
    fclose(file);
    if (bytes.empty() || bytes.size() > kMaxCustomPapersFileSize)
        return NULL;
    CFDataRef data = CFDataCreate(NULL, (const UInt8 *)bytes.data(), (CFIndex)bytes.size());
    if (data == NULL)
        return NULL;
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(NULL, data, kCFPropertyListImmutable, NULL);
    CFRelease(data);
    if (plist != NULL && CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
        CFRelease(plist);
        plist = NULL;
    }
    return (CFDictionaryRef)plist;
}
