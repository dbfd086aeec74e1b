/*
 * PMTicketFile.cpp - tickets as XML property lists and files.
 *
 * The file form is one dictionary with "Type", "Items", "Creators", "PPDDict" and "Tickets"
 * (see PrintCore.h). Files are written to a temporary file in the same folder and renamed over
 * the old one, so that a reader never sees half a ticket.
 */
#include "PrintCoreInternal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

/* Largest ticket file that is read. */
static const off_t kTicketMaxFileSize = 16 * 1024 * 1024;
/* Deepest nesting of tickets that a property list may hold. */
static const int kTicketMaxDepth = 16;

#define kTicketTypeKey CFSTR("Type")
#define kTicketItemsKey CFSTR("Items")
#define kTicketCreatorsKey CFSTR("Creators")
#define kTicketPPDDictKey CFSTR("PPDDict")
#define kTicketTicketsKey CFSTR("Tickets")
#define kTicketCreatorKey CFSTR("Creator")
#define kTicketLockedKey CFSTR("Locked")
#define kTicketDefaultType CFSTR("com.apple.print.Ticket")

static CFMutableDictionaryRef TicketFileCreateDictionary(void);
static CFDictionaryRef TicketFileCopyPlist(PMTicketRef ticket);
static PMTicketRef TicketFileCreateFromPlist(CFDictionaryRef plist, TicketOwner owner, int depth);
static CFTypeRef TicketFileGetTyped(CFDictionaryRef dict, CFStringRef key, CFTypeID type);
static void TicketFileAddItem(const void *key, const void *value, void *context);
static void TicketFileAddNested(const void *key, const void *value, void *context);
static bool TicketFileReadAll(const char *path, std::vector<UInt8> &bytes);
static bool TicketFileWriteAll(const char *path, const UInt8 *bytes, size_t length);

/* Context of the appliers that fill a ticket from a property list. */
struct TicketFileFill {
    PMTicketRef ticket;
    CFDictionaryRef creators;
    int depth;
    bool failed;
};

/* The ticket in the file form (owned by the caller), NULL for a bad handle. */
CFDictionaryRef PlatformTicketCopyPropertyList(PMTicketRef ticket)
{
    if (TicketLookup(ticket) == NULL)
        return NULL;
    return TicketFileCopyPlist(ticket);
}

/* Makes a caller-owned ticket from a dictionary in the file form. */
OSStatus PlatformTicketCreateFromPropertyList(CFPropertyListRef plist, PMTicketRef *newTicket)
{
    if (plist == NULL || newTicket == NULL || CFGetTypeID(plist) != CFDictionaryGetTypeID())
        return paramErr;
    CFDictionaryRef dict = (CFDictionaryRef)plist;
    const void *items = CFDictionaryGetValue(dict, kTicketItemsKey);
    if (items != NULL && CFGetTypeID(items) != CFDictionaryGetTypeID())
        return paramErr;
    PMTicketRef t = TicketFileCreateFromPlist(dict, TicketOwner::Caller, 0);
    if (t == 0)
        return paramErr;
    *newTicket = t;
    return noErr;
}

/* Reads a ticket file into a caller-owned ticket. */
OSStatus PlatformTicketCreateFromFile(const char *path, PMTicketRef *newTicket)
{
    if (path == NULL || *path == '\0' || newTicket == NULL)
        return paramErr;
    std::vector<UInt8> bytes;
    if (!TicketFileReadAll(path, bytes))
        return fnfErr;
    CFDataRef data = CFDataCreate(NULL, bytes.data(), (CFIndex)bytes.size());
    if (data == NULL)
        return memFullErr;
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(NULL, data, kCFPropertyListMutableContainers, NULL);
    CFRelease(data);
    if (plist == NULL)
        return paramErr;
    OSStatus err = PlatformTicketCreateFromPropertyList(plist, newTicket);
    CFRelease(plist);
    return err;
}

/* Writes the ticket file through a temporary file renamed over path. */
OSStatus PlatformTicketWriteToFile(PMTicketRef ticket, const char *path)
{
    if (path == NULL || *path == '\0')
        return paramErr;
    CFDictionaryRef plist = PlatformTicketCopyPropertyList(ticket);
    if (plist == NULL)
        return kPMInvalidTicket;
    CFDataRef xml = CFPropertyListCreateXMLData(NULL, plist);
    CFRelease(plist);
    if (xml == NULL)
        return paramErr;
    bool written = TicketFileWriteAll(path, CFDataGetBytePtr(xml), (size_t)CFDataGetLength(xml));
    CFRelease(xml);
    return written ? noErr : ioErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* A new empty mutable dictionary with the usual callbacks. */
static CFMutableDictionaryRef TicketFileCreateDictionary(void)
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

/* Builds the file form of a live ticket (owned by the caller). Values are copies, so the
 * result does not change with the ticket. */
static CFDictionaryRef TicketFileCopyPlist(PMTicketRef ticket)
{
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return NULL;
    CFMutableDictionaryRef result = TicketFileCreateDictionary();
    CFMutableDictionaryRef items = TicketFileCreateDictionary();
    CFMutableDictionaryRef creators = TicketFileCreateDictionary();
    CFDictionarySetValue(result, kTicketTypeKey, t->type);
    for (const TicketItem &item : t->items) {
        CFTypeRef copy = TicketCopyValue(item.value);
        CFDictionarySetValue(items, item.key, copy);
        CFRelease(copy);
        if (item.creator == NULL && !item.locked)
            continue;
        CFMutableDictionaryRef info = TicketFileCreateDictionary();
        if (item.creator)
            CFDictionarySetValue(info, kTicketCreatorKey, item.creator);
        CFDictionarySetValue(info, kTicketLockedKey, item.locked ? kCFBooleanTrue : kCFBooleanFalse);
        CFDictionarySetValue(creators, item.key, info);
        CFRelease(info);
    }
    CFDictionarySetValue(result, kTicketItemsKey, items);
    if (CFDictionaryGetCount(creators) > 0)
        CFDictionarySetValue(result, kTicketCreatorsKey, creators);
    CFRelease(items);
    CFRelease(creators);
    if (t->ppdDict) {
        CFTypeRef copy = TicketCopyValue(t->ppdDict);
        CFDictionarySetValue(result, kTicketPPDDictKey, copy);
        CFRelease(copy);
    }
    if (!t->nested.empty()) {
        CFMutableDictionaryRef tickets = TicketFileCreateDictionary();
        std::vector<PMTicketRef> nested = t->nested;
        for (PMTicketRef child : nested) {
            PlatformTicket *c = TicketLookup(child);
            CFDictionaryRef childPlist = TicketFileCopyPlist(child);
            if (c && childPlist)
                CFDictionarySetValue(tickets, c->type, childPlist);
            if (childPlist)
                CFRelease(childPlist);
        }
        CFDictionarySetValue(result, kTicketTicketsKey, tickets);
        CFRelease(tickets);
    }
    return result;
}

/* Makes a ticket from the file form; entries of the wrong type are skipped. 0 when the nesting
 * is deeper than kTicketMaxDepth or memory runs out. */
static PMTicketRef TicketFileCreateFromPlist(CFDictionaryRef plist, TicketOwner owner, int depth)
{
    if (depth > kTicketMaxDepth)
        return 0;
    CFStringRef type = (CFStringRef)TicketFileGetTyped(plist, kTicketTypeKey, CFStringGetTypeID());
    PMTicketRef ticket = TicketCreate(type ? type : kTicketDefaultType, owner);
    if (ticket == 0)
        return 0;
    TicketFileFill fill = {ticket, NULL, depth, false};
    fill.creators = (CFDictionaryRef)TicketFileGetTyped(plist, kTicketCreatorsKey, CFDictionaryGetTypeID());
    CFDictionaryRef items = (CFDictionaryRef)TicketFileGetTyped(plist, kTicketItemsKey, CFDictionaryGetTypeID());
    if (items)
        CFDictionaryApplyFunction(items, TicketFileAddItem, &fill);
    CFDictionaryRef ppd = (CFDictionaryRef)TicketFileGetTyped(plist, kTicketPPDDictKey, CFDictionaryGetTypeID());
    if (ppd) {
        PlatformTicket *t = TicketLookup(ticket);
        t->ppdDict = (CFMutableDictionaryRef)TicketCopyValue(ppd);
    }
    CFDictionaryRef tickets = (CFDictionaryRef)TicketFileGetTyped(plist, kTicketTicketsKey, CFDictionaryGetTypeID());
    if (tickets)
        CFDictionaryApplyFunction(tickets, TicketFileAddNested, &fill);
    if (fill.failed) {
        TicketDestroy(ticket);
        return 0;
    }
    return ticket;
}

/* dict[key] when it is of the type, else NULL (borrowed). */
static CFTypeRef TicketFileGetTyped(CFDictionaryRef dict, CFStringRef key, CFTypeID type)
{
    CFTypeRef value = CFDictionaryGetValue(dict, key);
    if (value == NULL || CFGetTypeID(value) != type)
        return NULL;
    return value;
}

/* Applier: stores one item of "Items" with its creator and lock flag from "Creators". */
static void TicketFileAddItem(const void *key, const void *value, void *context)
{
    TicketFileFill *fill = (TicketFileFill *)context;
    if (key == NULL || CFGetTypeID((CFTypeRef)key) != CFStringGetTypeID())
        return;
    CFStringRef creator = NULL;
    Boolean locked = false;
    if (fill->creators) {
        CFDictionaryRef info = (CFDictionaryRef)TicketFileGetTyped(fill->creators, (CFStringRef)key,
                                                                   CFDictionaryGetTypeID());
        if (info) {
            creator = (CFStringRef)TicketFileGetTyped(info, kTicketCreatorKey, CFStringGetTypeID());
            CFBooleanRef lock = (CFBooleanRef)TicketFileGetTyped(info, kTicketLockedKey, CFBooleanGetTypeID());
            locked = lock ? CFBooleanGetValue(lock) : false;
        }
    }
    PMTicketSetItem(fill->ticket, creator, (CFStringRef)key, (CFTypeRef)value, locked);
}

/* Applier: makes one nested ticket of "Tickets"; its type is the entry's key. */
static void TicketFileAddNested(const void *key, const void *value, void *context)
{
    TicketFileFill *fill = (TicketFileFill *)context;
    if (fill->failed || key == NULL || CFGetTypeID((CFTypeRef)key) != CFStringGetTypeID() || value == NULL ||
        CFGetTypeID((CFTypeRef)value) != CFDictionaryGetTypeID())
        return;
    PMTicketRef child = TicketFileCreateFromPlist((CFDictionaryRef)value, TicketOwner::Parent, fill->depth + 1);
    if (child == 0) {
        fill->failed = true;
        return;
    }
    PlatformTicket *c = TicketLookup(child);
    if (!CFEqual(c->type, (CFStringRef)key)) {
        CFRelease(c->type);
        c->type = CFStringCreateCopy(NULL, (CFStringRef)key);
    }
    TicketLookup(fill->ticket)->nested.push_back(child);
}

/* Reads a whole regular file of at most kTicketMaxFileSize bytes. The open does not block, so
 * a FIFO or device at the path is refused instead of waiting for a writer. */
static bool TicketFileReadAll(const char *path, std::vector<UInt8> &bytes)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool ok = false;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kTicketMaxFileSize) {
        bytes.resize((size_t)st.st_size);
        size_t done = 0;
        ok = true;
        while (done < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            done += (size_t)n;
        }
    }
    close(fd);
    return ok;
}

/* Writes bytes to a temporary file beside path and renames it over path. */
static bool TicketFileWriteAll(const char *path, const UInt8 *bytes, size_t length)
{
    std::string temp = std::string(path) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < length) {
        ssize_t n = write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += (size_t)n;
    }
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(name.data(), path) != 0)
        ok = false;
    if (!ok)
        unlink(name.data());
    return ok;
}
