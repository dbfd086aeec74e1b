/*
 * HostSession.cpp - the print session of the print dialog and its print-settings ticket.
 */
#include "HostSession.h"

#include "HostOptions.h"

// Links ticket files to the print session: it makes a session for a queue, loading a ticket into
// it if one is named, and later finds that session's print-settings ticket again to save it or
// turn it into text. Both output functions go through HostSessionPrintSettings, which looks the
// handle up on each call, so they use the ticket the session holds at that moment.
OSStatus HostSessionCreate(const std::string &queue, const std::string &deviceURI, const std::string &ticketIn,
                           PMPrintSession *outSession, std::string *error)
{
    if (outSession == NULL)
        return paramErr;
    *outSession = NULL;
    // The option parser lets an empty queue name through; here it is an error.
    if (!HostQueueNameIsSafe(queue)) {
        if (error)
            *error = "bad queue name '" + queue + "'";
        return paramErr;
    }

    PMPrintSession session = NULL;
    PMTicketRef ticket = 0;
    OSStatus status = PlatformPrintSessionCreate(queue.c_str(), NULL, deviceURI.empty() ? NULL : deviceURI.c_str(),
                                                 &session);
    if (status != noErr) {
        if (error)
            *error = "cannot make the print session of queue '" + queue + "' (" + std::to_string(status) + ")";
        goto fail;
    }
    if (!ticketIn.empty()) {
        status = PlatformTicketCreateFromFile(ticketIn.c_str(), &ticket);
        if (status != noErr) {
            if (error)
                *error = "cannot read the ticket " + ticketIn + " (" + std::to_string(status) + ")";
            goto fail;
        }
        status = PlatformPrintSessionSetTicket(session, kPDE_PMPrintSettingsRef, ticket);
        // The local reference is dropped before the status is tested, so the failure path has only
        // the session left to release.
        PMTicketRelease(ticket);
        if (status != noErr) {
            if (error)
                *error = "the ticket " + ticketIn + " is not a print-settings ticket (" + std::to_string(status) + ")";
            goto fail;
        }
    }
    *outSession = session;
    // Success must leave before the label, or the session just handed to the caller would be
    // released.
    return noErr;

fail:
    PlatformPrintSessionRelease(session);
    return status;
}

PMTicketRef HostSessionPrintSettings(PMPrintSession session)
{
    if (session == NULL)
        return 0;
    CFTypeRef data = NULL;
    // The session stores the ticket as a CFNumber that holds its handle, so the type is checked
    // before the cast below.
    if (PMSessionGetDataFromSession(session, kPDE_PMPrintSettingsRef, &data) != noErr || data == NULL ||
        CFGetTypeID(data) != CFNumberGetTypeID())
        return 0;
    SInt32 handle = 0;
    // Callers read 0 as "no ticket", so a number that is not a positive handle is reported the
    // same way.
    if (!CFNumberGetValue((CFNumberRef)data, kCFNumberSInt32Type, &handle) || handle <= 0)
        return 0;
    return (PMTicketRef)handle;
}

OSStatus HostSessionWriteTicket(PMPrintSession session, const std::string &path, std::string *error)
{
    PMTicketRef ticket = HostSessionPrintSettings(session);
    if (ticket == 0 || path.empty()) {
        if (error)
            *error = "no print-settings ticket to write";
        return paramErr;
    }
    OSStatus status = PlatformTicketWriteToFile(ticket, path.c_str());
    if (status != noErr && error)
        *error = "cannot write the ticket " + path + " (" + std::to_string(status) + ")";
    return status;
}

bool HostSessionTicketXML(PMPrintSession session, std::string *xml)
{
    PMTicketRef ticket = HostSessionPrintSettings(session);
    if (ticket == 0 || xml == NULL)
        return false;
    CFDictionaryRef plist = PlatformTicketCopyPropertyList(ticket);
    if (plist == NULL)
        return false;
    CFDataRef data = CFPropertyListCreateXMLData(NULL, plist);
    // The copied property list is ours to release, and doing it before the NULL test covers both
    // exits.
    CFRelease(plist);
    if (data == NULL)
        return false;
    // CFData bytes have no terminating NUL, so the length is passed explicitly; assign copies them
    // before data is released.
    xml->assign((const char *)CFDataGetBytePtr(data), (size_t)CFDataGetLength(data));
    CFRelease(data);
    return true;
}
