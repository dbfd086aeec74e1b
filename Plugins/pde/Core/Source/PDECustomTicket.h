/*
 * PDECustomTicket.h - the core's door to the print session: its two tickets, the queue's PPD,
 * the model dictionary in which every plug-in keeps its settings, and the ticket readers.
 *
 * Everything is called with the print session; the session leads to its PDECoreContext, which
 * gives the model's job-ticket key and the printer identifier (the queue name).
 */
#ifndef PDECUSTOM_TICKET_H
#define PDECUSTOM_TICKET_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

/* Session data names of the two tickets. */
#define kPDECorePrintSettingsTicketName CFSTR("PMPrintSettingsTicket")
#define kPDECorePageFormatTicketName CFSTR("PMPageFormatTicket")

/* The model dictionary's first level: ticket item "Qor5", set by creator "Kestrova". */
#define kPDECoreModelTicketKey CFSTR("Qor5")
#define kPDECoreModelTicketCreator CFSTR("Kestrova")

/* The first system version with the 10.4 paper-name and fit-to-page behaviour. */
#define kPDECoreSystemVersion1040 0x1040

/* Status codes of the readers. */
enum {
    kPDECoreTicketMissing = -30889,  /* no such ticket, or nothing readable */
    kPDECorePaperNameMissing = -9589,
    kPDECorePaperNameNotString = -30892
};

/* *ticket := NULL (0), then the session's ticket of that name (kPDECorePrintSettingsTicketName
 * or kPDECorePageFormatTicketName; borrowed). -30889 when the session has no such data or it is
 * not a number; -50 for a NULL ticket argument. */
OSStatus GetTicket(PMPrintSession session, CFStringRef ticketName, PMTicketRef *ticket);

/* *ppd := the session's PPD (borrowed, owned by the session) or NULL. Returns the status of the
 * session-data request. */
OSStatus GetPPDReference(PMPrintSession session, ppd_file_t **ppd);

/* Called after use of a PPD reference and at terminate; the session owns the PPD, so both
 * free nothing. */
void FreePPDReference(ppd_file_t *ppd);
void DeletePPDReferenceInSession(PMPrintSession session);

/* The print-settings ticket's flat PPD dictionary (borrowed), NULL without ticket. */
CFMutableDictionaryRef GetPPDDict(PMPrintSession session);

/* The model dictionary: print-settings ticket item "Qor5" -> job-ticket key -> printer
 * identifier, each level made empty on first access. Borrowed (it belongs to the ticket); NULL
 * when the session has no context or no print-settings ticket, when the job-ticket key or the
 * printer identifier is NULL, or when a level is not a dictionary. */
CFMutableDictionaryRef PDECoreGetModelDictionary(PMPrintSession session);

/* ---- ticket readers (status of the first failing ticket call unless stated) ------------- */

/* The page format's adjusted paper rectangle (nested paper-info ticket) in points: scaled by
 * 72 / horizontal resolution, unscaled when the resolution is missing, unreadable or not
 * above 0. -50 for a NULL rect; rect untouched on failure. */
OSStatus GetDocumentPaperRect(PMPrintSession session, PMRect *rect);

/* The page format's horizontal (or vertical) resolution; -30889 when it is not a number. */
OSStatus GetDocumentResolution(PMPrintSession session, double *resolution, Boolean horizontal);

/* The page format's orientation: 1 portrait, 2 landscape, 3 reverse portrait, 4 reverse
 * landscape. */
OSStatus GetDocumentOrientation(PMPrintSession session, SInt32 *orientation);

/* Pages per sheet: 1 when N-up is off or unreadable; rows x columns when on; an unreadable row
 * count counts as 1; an unreadable column count leaves rows and returns that failure. */
OSStatus GetNupFaces(PMPrintSession session, SInt32 *faces);

/* The N-up layout direction; 1 when unreadable (the failure is still returned). */
OSStatus GetNupLayout(PMPrintSession session, SInt32 *direction);

/* The border type when a border is on; -1 (type untouched) when it is off. */
OSStatus GetBorderType(PMPrintSession session, SInt32 *type);

/* The number of copies. */
OSStatus GetNumberOfCopies(PMPrintSession session, SInt32 *copies);

/* True only from system version 0x1040 when the print settings map the document to the paper
 * (page-to-paper mapping type 2). */
Boolean IsDocumentUseFitToPage(PMPrintSession session);

/* From system version 0x1040 only (below: 0, name untouched): the destination paper name of the
 * print settings' paper-info ticket (borrowed). -9589 when absent, -30892 when not a string. */
OSStatus GetDestinationPaperName(PMPrintSession session, CFStringRef *name);

/* The page format's paper name. *created := false, or true when *name is a new string (a
 * custom paper's name, below system version 0x1040) that the caller releases; otherwise the
 * name is borrowed. -9589 when no name is there, -30892 when it is not a string, -50 for NULL
 * out-arguments. */
OSStatus GetDocumentPaperName(PMPrintSession session, CFStringRef *name, Boolean *created);

#endif /* PDECUSTOM_TICKET_H */
