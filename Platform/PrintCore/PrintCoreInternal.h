/*
 * PrintCoreInternal.h - the ticket table shared by the print services' own source files.
 *
 * A ticket lives in the table under its handle. Exactly one owner frees it: the caller that
 * made it, the session that holds it, or the ticket it is nested in.
 */
#ifndef PLATFORM_PRINTCOREINTERNAL_H
#define PLATFORM_PRINTCOREINTERNAL_H

#include <PrintCore/PrintCore.h>

#include <unordered_map>
#include <vector>

enum class TicketOwner { Caller, Session, Parent };

/* One item: the key, its value and how it was set. All references are owned. */
struct TicketItem {
    CFStringRef key;
    CFTypeRef value;
    CFStringRef creator; /* NULL when set without one */
    bool locked;
};

/* Hash and equality of item keys, as the containers compare them. */
struct TicketKeyHash {
    size_t operator()(CFStringRef key) const { return (size_t)CFHash(key); }
};
struct TicketKeyEqual {
    bool operator()(CFStringRef a, CFStringRef b) const { return CFEqual(a, b); }
};

struct PlatformTicket {
    CFStringRef type = NULL;                 /* owned */
    std::vector<TicketItem> items;           /* in the order they were first set */
    /* The place of each item in items, by its key (borrowed from the item), so that a ticket
     * of many items is looked up and filled in linear time. */
    std::unordered_map<CFStringRef, size_t, TicketKeyHash, TicketKeyEqual> itemIndex;
    CFMutableDictionaryRef ppdDict = NULL;   /* owned; NULL until requested */
    std::vector<PMTicketRef> nested;         /* handles of nested tickets, owned */
    TicketOwner owner = TicketOwner::Caller;
};

/* The ticket of a handle, or NULL when the handle names no live ticket. Borrowed. */
PlatformTicket *TicketLookup(PMTicketRef ticket);

/* Makes an empty ticket of a type (retained) with an owner; 0 when no handle is left. */
PMTicketRef TicketCreate(CFStringRef type, TicketOwner owner);

/* Makes a deep copy of a ticket with a new owner; 0 on failure. */
PMTicketRef TicketDuplicate(PMTicketRef source, TicketOwner owner);

/* Frees a ticket and its nested tickets, whatever its owner. A bad handle is ignored. */
void TicketDestroy(PMTicketRef ticket);

/* True when value can be written to an XML property list (strings, numbers, Booleans, dates,
 * data, and arrays and dictionaries with string keys of those). */
bool TicketValueIsPropertyList(CFTypeRef value);

/* A mutable deep copy of a property-list value (owned); containers become mutable. */
CFTypeRef TicketCopyValue(CFTypeRef value);

#endif /* PLATFORM_PRINTCOREINTERNAL_H */
