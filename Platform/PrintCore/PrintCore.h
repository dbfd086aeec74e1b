/*
 * PrintCore.h - the printing system's session, tickets, printer and PPD reference.
 *
 * A print session stands for one print dialog on one print queue. It holds:
 *   - session data by key (PMSessionGetDataFromSession); the printing system itself puts there
 *     "PMPrintSettingsTicket" and "PMPageFormatTicket", each a CFNumber holding the ticket's
 *     handle as a signed 32-bit number, and "kPMPPDReference", a CFData whose bytes hold the
 *     ppd_file_t pointer of the queue's PPD (opened with ppdOpenFile and marked with
 *     ppdMarkDefaults; the session owns it and closes it when it is released);
 *   - the current printer: its identifier (the queue name), its name and its device URI.
 *
 * Tickets are handles into the stand-in's ticket table, never pointers, because the system
 * keeps ticket references in 32-bit numbers. A handle is a positive number; 0 is no ticket.
 * Handles are never reused, so a stale handle reads as an invalid ticket.
 *
 * A ticket is a dictionary of items, one value per key (the two index arguments of the getters
 * name the top level, kPMTopLevel, and are otherwise ignored). Each item remembers the creator
 * it was set with and whether it is locked; a locked item refuses to be changed or deleted
 * (kPMLockIgnored). A ticket also holds nested tickets, one per ticket type, and a flat PPD
 * dictionary (PMTicketGetPPDDict), made on first request, in which the printing system keeps
 * the PPD choices of the job.
 *
 * Setters copy: PMTicketSetCFDictionary stores a mutable deep copy of the dictionary (so an
 * item read back with PMTicketGetCFDictionary can be changed in place), PMTicketSetTicket a
 * copy of the nested ticket. Getters hand out borrowed references that stay valid until the
 * item is replaced or the ticket is released.
 *
 * Ticket file (PlatformTicketWriteToFile, PlatformTicketCreateFromFile,
 * PlatformTicketCopyPropertyList): an XML property list holding one dictionary:
 *
 *   Type      string      the ticket type, e.g. "com.apple.print.PrintSettingsTicket"
 *   Items     dictionary  item key -> value (strings, numbers, Booleans, dictionaries, arrays,
 *                         data, dates; a PMRect is an array of four reals top, left, bottom,
 *                         right)
 *   Creators  dictionary  item key -> { "Creator" string, "Locked" Boolean }, for the items set
 *                         with a creator or locked (optional)
 *   PPDDict   dictionary  the ticket's PPD dictionary, when it has one (optional)
 *   Tickets   dictionary  ticket type -> nested ticket in this same form (optional)
 *
 * So the model settings of a print-settings ticket read Items -> "Qor5" -> "X7700" -> queue.
 * Files are written to a temporary file in the same folder and renamed over the old one.
 *
 * Single-threaded, like the platform's main thread.
 */
#ifndef PLATFORM_PRINTCORE_H
#define PLATFORM_PRINTCORE_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct OpaquePMPrintSession *PMPrintSession;
typedef struct OpaquePMPrinter *PMPrinter;
typedef struct OpaquePMPrintSettings *PMPrintSettings;
typedef struct OpaquePMPageFormat *PMPageFormat;
/* A ticket handle: a small number naming a ticket in the stand-in's table (0 is no ticket). */
typedef UInt32 PMTicketRef;

/* A rectangle in ticket units (points or device dots), four doubles. */
typedef struct PMRect {
    double top;
    double left;
    double bottom;
    double right;
} PMRect;

/* Page orientations kept in the page-format ticket. */
typedef UInt16 PMOrientation;
enum {
    kPMPortrait = 1,
    kPMLandscape = 2,
    kPMReversePortrait = 3,
    kPMReverseLandscape = 4
};

/* Index arguments of the ticket getters, and the lock flag of the setters. */
enum { kPMTopLevel = 0 };
enum { kPMUnlocked = 0, kPMLocked = 1 };

/* Result codes of the stand-in's print services beside those of MacTypes.h. */
enum {
    kPMLockIgnored = -30878,         /* the item is locked; it was left as it was */
    kPMInvalidPrintSession = -30879, /* not a live session */
    kPMInvalidPrinter = -30880       /* the session has no such printer or URI */
};

/* Session data keys that the printing system fills in. */
#define kPDE_PMPrintSettingsRef CFSTR("PMPrintSettingsTicket")
#define kPDE_PMPageFormatRef CFSTR("PMPageFormatTicket")
#define kPMPPDReferenceKey CFSTR("kPMPPDReference")

/* Ticket types. */
#define kPMPrintSettingsTicketType CFSTR("com.apple.print.PrintSettingsTicket")
#define kPMPageFormatTicketType CFSTR("com.apple.print.PageFormatTicket")
#define kPMPaperInfoTicketType CFSTR("com.apple.print.PaperInfoTicket")

/* Creator of the items that the printing system sets itself. */
#define kPMPrintingSystemCreator CFSTR("com.apple.printingmanager")

/* ---- sessions ------------------------------------------------------------------------- */

/* Makes a print session for a queue: its printer (identifier and name := queueName, device
 * URI := deviceURI, may be NULL), an empty print-settings and page-format ticket, and the
 * queue's PPD. ppdPath NULL means the queue's PPD in the print system's PPD folder,
 * /etc/cups/ppd/<queueName>.ppd under the platform root; the session then has no PPD when that
 * file does not exist. A queueName NULL gives a session without printer (and without PPD
 * unless ppdPath is given). Returns noErr and an owned session (release it with
 * PlatformPrintSessionRelease); paramErr for a NULL out-argument or a queue name that is not a
 * plain file name (empty, with '/', or starting with '.'); fnfErr when the given PPD cannot be
 * opened; memFullErr. */
PLATFORM_EXPORT OSStatus PlatformPrintSessionCreate(const char *queueName, const char *ppdPath,
                                                    const char *deviceURI, PMPrintSession *outSession);

/* Frees the session: its tickets, session data, printer, and closes its PPD. NULL is ignored. */
PLATFORM_EXPORT void PlatformPrintSessionRelease(PMPrintSession session);

/* Replaces the session's ticket named by key (kPDE_PMPrintSettingsRef or kPDE_PMPageFormatRef)
 * with a copy of ticket; the caller keeps ticket. The old ticket's handle becomes invalid and
 * the session data holds the new handle. paramErr for another key, kPMInvalidTicket for a
 * bad ticket. */
PLATFORM_EXPORT OSStatus PlatformPrintSessionSetTicket(PMPrintSession session, CFStringRef key,
                                                       PMTicketRef ticket);

/* Session data by key: *data := the borrowed value (valid until it is replaced or the session
 * is released). kPMKeyNotFound (and *data NULL) when the session has no such data; paramErr
 * for NULL arguments; kPMInvalidPrintSession for a session already released. */
PLATFORM_EXPORT OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key,
                                                     CFTypeRef *data);

/* Stores data (retained) under key, replacing an older value. The keys the printing system
 * keeps itself (the two tickets and the PPD reference) cannot be changed: paramErr. */
PLATFORM_EXPORT OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key,
                                                   CFTypeRef data);

/* The session's current printer (borrowed, lives as long as the session);
 * kPMInvalidPrinter and *printer NULL when the session has none. */
PLATFORM_EXPORT OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter *currentPrinter);

/* ---- printers ------------------------------------------------------------------------- */

/* The printer's identifier, the print queue's name (borrowed); NULL for NULL. */
PLATFORM_EXPORT CFStringRef PMPrinterGetID(PMPrinter printer);

/* The printer's name as the user sees it (borrowed); NULL for NULL. */
PLATFORM_EXPORT CFStringRef PMPrinterGetName(PMPrinter printer);

/* *deviceURI := the queue's device URI (owned by the caller); kPMInvalidPrinter and NULL when
 * the printer has none or it is not a URL; paramErr for NULL arguments. */
PLATFORM_EXPORT OSStatus PMPrinterCopyDeviceURI(PMPrinter printer, CFURLRef *deviceURI);

/* ---- tickets: life cycle ---------------------------------------------------------------- */

/* Makes an empty ticket of a type; *newTicket is owned by the caller (PMTicketRelease).
 * paramErr for NULL arguments; memFullErr when no handle is left. */
PLATFORM_EXPORT OSStatus PMTicketCreate(CFAllocatorRef allocator, CFStringRef ticketType,
                                        PMTicketRef *newTicket);

/* Makes a deep copy of a ticket (items, creators, PPD dictionary, nested tickets), owned by the
 * caller. */
PLATFORM_EXPORT OSStatus PMTicketCopy(CFAllocatorRef allocator, PMTicketRef source, PMTicketRef *newTicket);

/* Frees a ticket that the caller owns (made by PMTicketCreate, PMTicketCopy or
 * PlatformTicketCreateFromFile) with its nested tickets. Tickets of a session and nested
 * tickets belong to their owner: paramErr, nothing freed. kPMInvalidTicket for a bad handle. */
PLATFORM_EXPORT OSStatus PMTicketRelease(PMTicketRef ticket);

/* *ticketType := the ticket's type (borrowed). */
PLATFORM_EXPORT OSStatus PMTicketGetType(PMTicketRef ticket, CFStringRef *ticketType);

/* True when the handle names a live ticket. */
PLATFORM_EXPORT Boolean PlatformTicketIsValid(PMTicketRef ticket);

/* ---- tickets: items ------------------------------------------------------------------- */

/* Every getter returns noErr and the value, kPMInvalidTicket for a bad handle, kPMKeyNotFound
 * when the ticket has no item under key, kPMInvalidKey when the item holds another type, and
 * paramErr for NULL arguments. On failure the out-argument is left as it was. */

/* *exists := whether the ticket has an item under key. */
PLATFORM_EXPORT OSStatus PMTicketContainsItem(PMTicketRef ticket, CFStringRef key, UInt32 item, Boolean *exists);

/* Any item's value (borrowed). */
PLATFORM_EXPORT OSStatus PMTicketGetItem(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                         CFStringRef key, CFTypeRef *value);
/* A number that converts to SInt32 exactly (Booleans are not numbers here). */
PLATFORM_EXPORT OSStatus PMTicketGetSInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                           CFStringRef key, SInt32 *value);
PLATFORM_EXPORT OSStatus PMTicketGetUInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                           CFStringRef key, UInt32 *value);
/* Any number, as a double. */
PLATFORM_EXPORT OSStatus PMTicketGetDouble(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                           CFStringRef key, double *value);
/* A Boolean item. */
PLATFORM_EXPORT OSStatus PMTicketGetBoolean(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                            CFStringRef key, Boolean *value);
/* Borrowed objects of the named type. */
PLATFORM_EXPORT OSStatus PMTicketGetCFNumber(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                             CFStringRef key, CFNumberRef *value);
PLATFORM_EXPORT OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                             CFStringRef key, CFStringRef *value);
PLATFORM_EXPORT OSStatus PMTicketGetCFDictionary(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                                 CFStringRef key, CFDictionaryRef *value);
PLATFORM_EXPORT OSStatus PMTicketGetCFArray(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                            CFStringRef key, CFArrayRef *value);
PLATFORM_EXPORT OSStatus PMTicketGetCFData(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                           CFStringRef key, CFDataRef *value);
/* An array of four numbers read as top, left, bottom, right. */
PLATFORM_EXPORT OSStatus PMTicketGetPMRect(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                           CFStringRef key, PMRect *value);

/* The nested ticket of a type (borrowed handle, owned by ticket). */
PLATFORM_EXPORT OSStatus PMTicketGetTicket(PMTicketRef ticket, CFStringRef ticketType, UInt32 item,
                                           PMTicketRef *nestedTicket);

/* The ticket's PPD dictionary, made empty on first request (borrowed, mutable, owned by the
 * ticket). */
PLATFORM_EXPORT OSStatus PMTicketGetPPDDict(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                            CFMutableDictionaryRef *dict);

/* Every setter stores the value under key with its creator (clientID, may be NULL) and lock
 * flag, replacing an unlocked older item in place. Returns noErr, kPMInvalidTicket,
 * kPMLockIgnored when the existing item is locked, paramErr for a NULL key or value. */
PLATFORM_EXPORT OSStatus PMTicketSetItem(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                         CFTypeRef value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetSInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                           SInt32 value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetUInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                           UInt32 value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetDouble(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                           double value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetBoolean(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                            Boolean value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetCFNumber(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                             CFNumberRef value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                             CFStringRef value, Boolean locked);
/* Stores a mutable deep copy of the dictionary. */
PLATFORM_EXPORT OSStatus PMTicketSetCFDictionary(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                                 CFDictionaryRef value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetCFArray(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                            CFArrayRef value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetCFData(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                           CFDataRef value, Boolean locked);
PLATFORM_EXPORT OSStatus PMTicketSetPMRect(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                           const PMRect *value, Boolean locked);

/* Stores a copy of ticketToSet as the nested ticket of its type, replacing an older one (whose
 * handle then becomes invalid); the caller keeps ticketToSet. paramErr when both are the same
 * ticket. */
PLATFORM_EXPORT OSStatus PMTicketSetTicket(PMTicketRef ticket, PMTicketRef ticketToSet, UInt32 item);

/* Removes the item under key; kPMKeyNotFound when there is none, kPMLockIgnored when it is
 * locked. */
PLATFORM_EXPORT OSStatus PMTicketDeleteItem(PMTicketRef ticket, CFStringRef key, UInt32 item);

/* The creator (borrowed, NULL when set without one) and lock flag of an item; either
 * out-argument may be NULL. */
PLATFORM_EXPORT OSStatus PlatformTicketGetItemInfo(PMTicketRef ticket, CFStringRef key, CFStringRef *creator,
                                                   Boolean *locked);

/* ---- tickets: property lists and files -------------------------------------------------- */

/* The ticket in the file form described above, as a new dictionary owned by the caller; NULL
 * for a bad handle. */
PLATFORM_EXPORT CFDictionaryRef PlatformTicketCopyPropertyList(PMTicketRef ticket);

/* Makes a ticket (owned by the caller) from a dictionary in the file form. A missing "Type"
 * gives the type "com.apple.print.Ticket"; entries of the wrong type are skipped. paramErr when
 * plist is not a dictionary or "Items" is there but not a dictionary. */
PLATFORM_EXPORT OSStatus PlatformTicketCreateFromPropertyList(CFPropertyListRef plist, PMTicketRef *newTicket);

/* Reads a ticket file (owned result). fnfErr when the file cannot be read, paramErr when it is
 * not a ticket property list. */
PLATFORM_EXPORT OSStatus PlatformTicketCreateFromFile(const char *path, PMTicketRef *newTicket);

/* Writes the ticket file through a temporary file renamed over path. ioErr on a write failure
 * (the old file is then left as it was). */
PLATFORM_EXPORT OSStatus PlatformTicketWriteToFile(PMTicketRef ticket, const char *path);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_PRINTCORE_H */
