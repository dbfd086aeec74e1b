/*
 * HostSession.h - the print session that the print dialog hands to its extensions: the
 * queue's printer and PPD, its device URI and the two tickets, and the print-settings ticket
 * read from and written to files.
 */
#ifndef HOST_SESSION_H
#define HOST_SESSION_H

#include <PrintCore/PrintCore.h>

#include <string>

/* Makes the session for the queue: its PPD from the print system's PPD folder under the
 * platform root, deviceURI (empty: none), and, when ticketIn is not empty, the print-settings
 * ticket read from that file. Returns noErr and an owned session (PlatformPrintSessionRelease),
 * or the failure with its reason in *error: paramErr for a queue name that cannot name a file,
 * fnfErr when the PPD or the ticket file cannot be read. */
OSStatus HostSessionCreate(const std::string &queue, const std::string &deviceURI, const std::string &ticketIn,
                           PMPrintSession *outSession, std::string *error);

/* The session's print-settings ticket handle (borrowed), 0 when it has none. */
PMTicketRef HostSessionPrintSettings(PMPrintSession session);

/* Writes the session's print-settings ticket to path (through a temporary file). noErr, or
 * the failure with its reason in *error. */
OSStatus HostSessionWriteTicket(PMPrintSession session, const std::string &path, std::string *error);

/* The session's print-settings ticket as the text of an XML property list; false when there
 * is no ticket or it cannot be written out. */
bool HostSessionTicketXML(PMPrintSession session, std::string *xml);

#endif /* HOST_SESSION_H */
