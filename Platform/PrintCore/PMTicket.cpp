/*
 * PMTicket.cpp - the ticket table and the ticket item services.
 *
 * Tickets are kept in a table under positive handles that are never reused, so a stale handle
 * from a released ticket reads as an invalid ticket instead of reaching another one.
 */
#include "PrintCoreInternal.h"

#include <unordered_map>

/* Largest handle: the system reads handles as signed 32-bit numbers. */
static const UInt32 kTicketMaxHandle = 0x7FFFFFFF;

static std::unordered_map<UInt32, PlatformTicket *> &TicketTable();
static UInt32 &TicketNextHandle();
static TicketItem *TicketFindItem(PlatformTicket *t, CFStringRef key);
static OSStatus TicketGetTyped(PMTicketRef ticket, CFStringRef key, CFTypeID type, CFTypeRef *value);
static OSStatus TicketStore(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef value,
                            Boolean locked);
static OSStatus TicketStoreNumber(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFNumberType type,
                                  const void *valuePtr, Boolean locked);
static PMTicketRef TicketFindNested(PlatformTicket *t, CFStringRef type, size_t *position);
static void TicketCopyDictionaryEntry(const void *key, const void *value, void *context);
static void TicketCopyArrayEntry(const void *value, void *context);
static void TicketCheckDictionaryEntry(const void *key, const void *value, void *context);

/* ---- the table (shared with the other print-service files) ---------------------------------- */

/* The live ticket of a handle (borrowed), NULL for 0, a released or an unknown handle. */
PlatformTicket *TicketLookup(PMTicketRef ticket)
{
    if (ticket == 0)
        return NULL;
    auto &table = TicketTable();
    auto it = table.find(ticket);
    return it == table.end() ? NULL : it->second;
}

/* Makes an empty ticket; returns its handle (0 when no handle is left or type is NULL). */
PMTicketRef TicketCreate(CFStringRef type, TicketOwner owner)
{
    PlatformNoteStateChange();
    if (type == NULL || TicketNextHandle() > kTicketMaxHandle)
        return 0;
    PlatformTicket *t = new PlatformTicket;
    t->type = CFStringCreateCopy(NULL, type);
    t->owner = owner;
    PMTicketRef handle = TicketNextHandle()++;
    TicketTable()[handle] = t;
    return handle;
}

/* Makes a deep copy of source (items, creators, PPD dictionary, nested tickets) owned by
 * owner; returns the new handle or 0. */
PMTicketRef TicketDuplicate(PMTicketRef source, TicketOwner owner)
{
    PlatformTicket *src = TicketLookup(source);
    if (src == NULL)
        return 0;
    PMTicketRef copy = TicketCreate(src->type, owner);
    PlatformTicket *dst = TicketLookup(copy);
    if (dst == NULL)
        return 0;
    for (const TicketItem &item : src->items) {
        TicketItem c;
        c.key = CFStringCreateCopy(NULL, item.key);
        c.value = TicketCopyValue(item.value);
        c.creator = item.creator ? CFStringCreateCopy(NULL, item.creator) : NULL;
        c.locked = item.locked;
        dst->items.push_back(c);
        dst->itemIndex[c.key] = dst->items.size() - 1;
    }
    if (src->ppdDict)
        dst->ppdDict = (CFMutableDictionaryRef)TicketCopyValue(src->ppdDict);
    for (PMTicketRef child : src->nested) {
        PMTicketRef childCopy = TicketDuplicate(child, TicketOwner::Parent);
        if (childCopy == 0) {
            TicketDestroy(copy);
            return 0;
        }
        TicketLookup(copy)->nested.push_back(childCopy);
    }
    return copy;
}

/* Frees a ticket, its items and its nested tickets, and retires the handle. */
void TicketDestroy(PMTicketRef ticket)
{
    PlatformNoteStateChange();
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return;
    TicketTable().erase(ticket);
    for (TicketItem &item : t->items) {
        CFRelease(item.key);
        CFRelease(item.value);
        if (item.creator)
            CFRelease(item.creator);
    }
    if (t->ppdDict)
        CFRelease(t->ppdDict);
    for (PMTicketRef child : t->nested)
        TicketDestroy(child);
    if (t->type)
        CFRelease(t->type);
    delete t;
}

/* True when value (and everything it holds) is a property-list type. */
bool TicketValueIsPropertyList(CFTypeRef value)
{
    if (value == NULL)
        return false;
    CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID() || type == CFNumberGetTypeID() || type == CFBooleanGetTypeID() ||
        type == CFDateGetTypeID() || type == CFDataGetTypeID())
        return true;
    if (type == CFArrayGetTypeID()) {
        CFArrayRef array = (CFArrayRef)value;
        for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; i++)
            if (!TicketValueIsPropertyList(CFArrayGetValueAtIndex(array, i)))
                return false;
        return true;
    }
    if (type == CFDictionaryGetTypeID()) {
        bool valid = true;
        CFDictionaryApplyFunction((CFDictionaryRef)value, TicketCheckDictionaryEntry, &valid);
        return valid;
    }
    return false;
}

/* A deep copy of a property-list value with mutable containers (owned by the caller). */
CFTypeRef TicketCopyValue(CFTypeRef value)
{
    if (value == NULL)
        return NULL;
    CFTypeID type = CFGetTypeID(value);
    if (type == CFDictionaryGetTypeID()) {
        CFMutableDictionaryRef copy = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        CFDictionaryApplyFunction((CFDictionaryRef)value, TicketCopyDictionaryEntry, copy);
        return copy;
    }
    if (type == CFArrayGetTypeID()) {
        CFMutableArrayRef copy = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        CFArrayApplyFunction((CFArrayRef)value, CFRangeMake(0, CFArrayGetCount((CFArrayRef)value)),
                             TicketCopyArrayEntry, copy);
        return copy;
    }
    if (type == CFStringGetTypeID())
        return CFStringCreateCopy(NULL, (CFStringRef)value);
    if (type == CFDataGetTypeID())
        return CFDataCreateCopy(NULL, (CFDataRef)value);
    return CFRetain(value);
}

/* ---- life cycle ------------------------------------------------------------------------ */

/* Makes an empty ticket of ticketType owned by the caller. */
OSStatus PMTicketCreate(CFAllocatorRef allocator, CFStringRef ticketType, PMTicketRef *newTicket)
{
    (void)allocator;
    if (ticketType == NULL || newTicket == NULL)
        return paramErr;
    PMTicketRef t = TicketCreate(ticketType, TicketOwner::Caller);
    if (t == 0)
        return memFullErr;
    *newTicket = t;
    return noErr;
}

/* Makes a deep copy of source owned by the caller. */
OSStatus PMTicketCopy(CFAllocatorRef allocator, PMTicketRef source, PMTicketRef *newTicket)
{
    (void)allocator;
    if (newTicket == NULL)
        return paramErr;
    if (TicketLookup(source) == NULL)
        return kPMInvalidTicket;
    PMTicketRef t = TicketDuplicate(source, TicketOwner::Caller);
    if (t == 0)
        return memFullErr;
    *newTicket = t;
    return noErr;
}

/* Frees a caller-owned ticket; tickets of a session or a parent are refused (paramErr). */
OSStatus PMTicketRelease(PMTicketRef ticket)
{
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    if (t->owner != TicketOwner::Caller)
        return paramErr;
    TicketDestroy(ticket);
    return noErr;
}

/* *ticketType := the ticket's type (borrowed). */
OSStatus PMTicketGetType(PMTicketRef ticket, CFStringRef *ticketType)
{
    if (ticketType == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    *ticketType = t->type;
    return noErr;
}

/* True when the handle names a live ticket. */
Boolean PlatformTicketIsValid(PMTicketRef ticket)
{
    return TicketLookup(ticket) != NULL;
}

/* ---- getters --------------------------------------------------------------------------- */

/* *exists := whether the ticket has an item under key. */
OSStatus PMTicketContainsItem(PMTicketRef ticket, CFStringRef key, UInt32 item, Boolean *exists)
{
    (void)item;
    if (key == NULL || exists == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    *exists = TicketFindItem(t, key) != NULL;
    return noErr;
}

/* Any item's value (borrowed). */
OSStatus PMTicketGetItem(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                         CFTypeRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, 0, value);
}

/* A number item as SInt32; kPMInvalidKey when it is not a number or does not fit exactly. */
OSStatus PMTicketGetSInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           SInt32 *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (value == NULL)
        return paramErr;
    CFTypeRef number = NULL;
    OSStatus err = TicketGetTyped(ticket, key, CFNumberGetTypeID(), &number);
    if (err != noErr)
        return err;
    SInt32 v = 0;
    if (!CFNumberGetValue((CFNumberRef)number, kCFNumberSInt32Type, &v))
        return kPMInvalidKey;
    *value = v;
    return noErr;
}

/* A number item as UInt32; kPMInvalidKey when it does not fit. */
OSStatus PMTicketGetUInt32(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           UInt32 *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (value == NULL)
        return paramErr;
    CFTypeRef number = NULL;
    OSStatus err = TicketGetTyped(ticket, key, CFNumberGetTypeID(), &number);
    if (err != noErr)
        return err;
    SInt64 v = 0;
    if (!CFNumberGetValue((CFNumberRef)number, kCFNumberSInt64Type, &v) || v < 0 || v > 0xFFFFFFFFLL)
        return kPMInvalidKey;
    *value = (UInt32)v;
    return noErr;
}

/* Any number item as a double. */
OSStatus PMTicketGetDouble(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           double *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (value == NULL)
        return paramErr;
    CFTypeRef number = NULL;
    OSStatus err = TicketGetTyped(ticket, key, CFNumberGetTypeID(), &number);
    if (err != noErr)
        return err;
    double v = 0;
    CFNumberGetValue((CFNumberRef)number, kCFNumberFloat64Type, &v);
    *value = v;
    return noErr;
}

/* A Boolean item. */
OSStatus PMTicketGetBoolean(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                            Boolean *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (value == NULL)
        return paramErr;
    CFTypeRef b = NULL;
    OSStatus err = TicketGetTyped(ticket, key, CFBooleanGetTypeID(), &b);
    if (err == noErr)
        *value = CFBooleanGetValue((CFBooleanRef)b);
    return err;
}

/* A number item (borrowed). */
OSStatus PMTicketGetCFNumber(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                             CFNumberRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, CFNumberGetTypeID(), (CFTypeRef *)value);
}

/* A string item (borrowed). */
OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                             CFStringRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, CFStringGetTypeID(), (CFTypeRef *)value);
}

/* A dictionary item (borrowed; mutable, as the ticket stores mutable copies). */
OSStatus PMTicketGetCFDictionary(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                                 CFDictionaryRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, CFDictionaryGetTypeID(), (CFTypeRef *)value);
}

/* An array item (borrowed). */
OSStatus PMTicketGetCFArray(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                            CFArrayRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, CFArrayGetTypeID(), (CFTypeRef *)value);
}

/* A data item (borrowed). */
OSStatus PMTicketGetCFData(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           CFDataRef *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    return TicketGetTyped(ticket, key, CFDataGetTypeID(), (CFTypeRef *)value);
}

/* A rectangle item: an array of exactly four numbers (top, left, bottom, right). */
OSStatus PMTicketGetPMRect(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                           PMRect *value)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (value == NULL)
        return paramErr;
    CFTypeRef array = NULL;
    OSStatus err = TicketGetTyped(ticket, key, CFArrayGetTypeID(), &array);
    if (err != noErr)
        return err;
    if (CFArrayGetCount((CFArrayRef)array) != 4)
        return kPMInvalidKey;
    double sides[4];
    for (CFIndex i = 0; i < 4; i++) {
        CFTypeRef n = CFArrayGetValueAtIndex((CFArrayRef)array, i);
        if (n == NULL || CFGetTypeID(n) != CFNumberGetTypeID())
            return kPMInvalidKey;
        CFNumberGetValue((CFNumberRef)n, kCFNumberFloat64Type, &sides[i]);
    }
    value->top = sides[0];
    value->left = sides[1];
    value->bottom = sides[2];
    value->right = sides[3];
    return noErr;
}

/* The nested ticket of a type (borrowed handle). */
OSStatus PMTicketGetTicket(PMTicketRef ticket, CFStringRef ticketType, UInt32 item, PMTicketRef *nestedTicket)
{
    (void)item;
    if (ticketType == NULL || nestedTicket == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    PMTicketRef nested = TicketFindNested(t, ticketType, NULL);
    if (nested == 0)
        return kPMKeyNotFound;
    *nestedTicket = nested;
    return noErr;
}

/* The ticket's PPD dictionary, made empty on first request (borrowed). */
OSStatus PMTicketGetPPDDict(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                            CFMutableDictionaryRef *dict)
{
    (void)nodeIndex1;
    (void)nodeIndex2;
    if (dict == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    if (t->ppdDict == NULL)
        t->ppdDict = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                               &kCFTypeDictionaryValueCallBacks);
    if (t->ppdDict == NULL)
        return memFullErr;
    *dict = t->ppdDict;
    return noErr;
}

/* ---- setters --------------------------------------------------------------------------- */

/* Stores a copy of any property-list value. */
OSStatus PMTicketSetItem(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef value,
                         Boolean locked)
{
    if (value == NULL || !TicketValueIsPropertyList(value))
        return paramErr;
    CFTypeRef copy = TicketCopyValue(value);
    OSStatus err = TicketStore(ticket, clientID, key, copy, locked);
    CFRelease(copy);
    return err;
}

OSStatus PMTicketSetSInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, SInt32 value,
                           Boolean locked)
{
    return TicketStoreNumber(ticket, clientID, key, kCFNumberSInt32Type, &value, locked);
}

OSStatus PMTicketSetUInt32(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, UInt32 value,
                           Boolean locked)
{
    SInt64 wide = value;
    return TicketStoreNumber(ticket, clientID, key, kCFNumberSInt64Type, &wide, locked);
}

OSStatus PMTicketSetDouble(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, double value,
                           Boolean locked)
{
    return TicketStoreNumber(ticket, clientID, key, kCFNumberFloat64Type, &value, locked);
}

OSStatus PMTicketSetBoolean(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, Boolean value,
                            Boolean locked)
{
    return TicketStore(ticket, clientID, key, value ? kCFBooleanTrue : kCFBooleanFalse, locked);
}

OSStatus PMTicketSetCFNumber(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFNumberRef value,
                             Boolean locked)
{
    if (value == NULL || CFGetTypeID(value) != CFNumberGetTypeID())
        return paramErr;
    return TicketStore(ticket, clientID, key, value, locked);
}

OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFStringRef value,
                             Boolean locked)
{
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID())
        return paramErr;
    return PMTicketSetItem(ticket, clientID, key, value, locked);
}

/* Stores a mutable deep copy of the dictionary. */
OSStatus PMTicketSetCFDictionary(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                 CFDictionaryRef value, Boolean locked)
{
    if (value == NULL || CFGetTypeID(value) != CFDictionaryGetTypeID())
        return paramErr;
    return PMTicketSetItem(ticket, clientID, key, value, locked);
}

OSStatus PMTicketSetCFArray(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFArrayRef value,
                            Boolean locked)
{
    if (value == NULL || CFGetTypeID(value) != CFArrayGetTypeID())
        return paramErr;
    return PMTicketSetItem(ticket, clientID, key, value, locked);
}

OSStatus PMTicketSetCFData(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFDataRef value,
                           Boolean locked)
{
    if (value == NULL || CFGetTypeID(value) != CFDataGetTypeID())
        return paramErr;
    return PMTicketSetItem(ticket, clientID, key, value, locked);
}

/* Stores the rectangle as an array of four numbers. */
OSStatus PMTicketSetPMRect(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, const PMRect *value,
                           Boolean locked)
{
    if (value == NULL)
        return paramErr;
    const double sides[4] = {value->top, value->left, value->bottom, value->right};
    CFNumberRef numbers[4];
    for (int i = 0; i < 4; i++)
        numbers[i] = CFNumberCreate(NULL, kCFNumberFloat64Type, &sides[i]);
    CFArrayRef array = CFArrayCreate(NULL, (const void **)numbers, 4, &kCFTypeArrayCallBacks);
    for (int i = 0; i < 4; i++)
        CFRelease(numbers[i]);
    if (array == NULL)
        return memFullErr;
    OSStatus err = TicketStore(ticket, clientID, key, array, locked);
    CFRelease(array);
    return err;
}

/* Stores a copy of ticketToSet as the nested ticket of its type. */
OSStatus PMTicketSetTicket(PMTicketRef ticket, PMTicketRef ticketToSet, UInt32 item)
{
    (void)item;
    PlatformTicket *t = TicketLookup(ticket);
    PlatformTicket *child = TicketLookup(ticketToSet);
    if (t == NULL || child == NULL)
        return kPMInvalidTicket;
    if (ticket == ticketToSet)
        return paramErr;
    PlatformNoteStateChange();
    PMTicketRef copy = TicketDuplicate(ticketToSet, TicketOwner::Parent);
    if (copy == 0)
        return memFullErr;
    size_t position = 0;
    PMTicketRef old = TicketFindNested(t, child->type, &position);
    if (old != 0) {
        t->nested[position] = copy;
        TicketDestroy(old);
    } else {
        t->nested.push_back(copy);
    }
    return noErr;
}

/* Removes an unlocked item. */
OSStatus PMTicketDeleteItem(PMTicketRef ticket, CFStringRef key, UInt32 item)
{
    (void)item;
    if (key == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    auto found = t->itemIndex.find(key);
    if (found == t->itemIndex.end())
        return kPMKeyNotFound;
    size_t place = found->second;
    TicketItem &entry = t->items[place];
    if (entry.locked)
        return kPMLockIgnored;
    PlatformNoteStateChange();
    t->itemIndex.erase(found);
    CFRelease(entry.key);
    CFRelease(entry.value);
    if (entry.creator)
        CFRelease(entry.creator);
    t->items.erase(t->items.begin() + (long)place);
    for (size_t i = place; i < t->items.size(); i++)
        t->itemIndex[t->items[i].key] = i;
    return noErr;
}

/* The creator (borrowed) and lock flag of an item. */
OSStatus PlatformTicketGetItemInfo(PMTicketRef ticket, CFStringRef key, CFStringRef *creator, Boolean *locked)
{
    if (key == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    TicketItem *item = TicketFindItem(t, key);
    if (item == NULL)
        return kPMKeyNotFound;
    if (creator)
        *creator = item->creator;
    if (locked)
        *locked = item->locked;
    return noErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The table of live tickets, made on first use. */
static std::unordered_map<UInt32, PlatformTicket *> &TicketTable()
{
    static std::unordered_map<UInt32, PlatformTicket *> table;
    return table;
}

/* The next handle to hand out. */
static UInt32 &TicketNextHandle()
{
    static UInt32 next = 1;
    return next;
}

/* The item under key (borrowed), NULL when there is none. */
static TicketItem *TicketFindItem(PlatformTicket *t, CFStringRef key)
{
    auto found = t->itemIndex.find(key);
    return found != t->itemIndex.end() ? &t->items[found->second] : NULL;
}

/* Finds the item under key and checks its type (0 accepts any type); *value := the borrowed
 * value. */
static OSStatus TicketGetTyped(PMTicketRef ticket, CFStringRef key, CFTypeID type, CFTypeRef *value)
{
    if (key == NULL || value == NULL)
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    TicketItem *item = TicketFindItem(t, key);
    if (item == NULL)
        return kPMKeyNotFound;
    if (type != 0 && CFGetTypeID(item->value) != type)
        return kPMInvalidKey;
    *value = item->value;
    return noErr;
}

/* Stores value (retained) under key with its creator and lock flag; an unlocked item keeps its
 * place, a locked one refuses the change. */
static OSStatus TicketStore(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFTypeRef value,
                            Boolean locked)
{
    if (key == NULL || value == NULL || CFGetTypeID(key) != CFStringGetTypeID())
        return paramErr;
    PlatformTicket *t = TicketLookup(ticket);
    if (t == NULL)
        return kPMInvalidTicket;
    PlatformNoteStateChange();
    CFStringRef creator = clientID ? CFStringCreateCopy(NULL, clientID) : NULL;
    TicketItem *item = TicketFindItem(t, key);
    if (item != NULL) {
        if (item->locked) {
            if (creator)
                CFRelease(creator);
            return kPMLockIgnored;
        }
        CFRetain(value);
        CFRelease(item->value);
        item->value = value;
        if (item->creator)
            CFRelease(item->creator);
        item->creator = creator;
        item->locked = locked != 0;
        return noErr;
    }
    TicketItem fresh;
    fresh.key = CFStringCreateCopy(NULL, key);
    fresh.value = CFRetain(value);
    fresh.creator = creator;
    fresh.locked = locked != 0;
    t->items.push_back(fresh);
    t->itemIndex[fresh.key] = t->items.size() - 1;
    return noErr;
}

/* Makes a number and stores it. */
static OSStatus TicketStoreNumber(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFNumberType type,
                                  const void *valuePtr, Boolean locked)
{
    CFNumberRef number = CFNumberCreate(NULL, type, valuePtr);
    if (number == NULL)
        return memFullErr;
    OSStatus err = TicketStore(ticket, clientID, key, number, locked);
    CFRelease(number);
    return err;
}

/* The nested ticket of a type, 0 when there is none; *position := its place in the list. */
static PMTicketRef TicketFindNested(PlatformTicket *t, CFStringRef type, size_t *position)
{
    for (size_t i = 0; i < t->nested.size(); i++) {
        PlatformTicket *child = TicketLookup(t->nested[i]);
        if (child != NULL && CFEqual(child->type, type)) {
            if (position)
                *position = i;
            return t->nested[i];
        }
    }
    return 0;
}

/* Applier: adds a deep copy of one entry to the mutable dictionary in context. */
static void TicketCopyDictionaryEntry(const void *key, const void *value, void *context)
{
    CFTypeRef keyCopy = TicketCopyValue((CFTypeRef)key);
    CFTypeRef valueCopy = TicketCopyValue((CFTypeRef)value);
    if (keyCopy && valueCopy)
        CFDictionarySetValue((CFMutableDictionaryRef)context, keyCopy, valueCopy);
    if (keyCopy)
        CFRelease(keyCopy);
    if (valueCopy)
        CFRelease(valueCopy);
}

/* Applier: appends a deep copy of one element to the mutable array in context. */
static void TicketCopyArrayEntry(const void *value, void *context)
{
    CFTypeRef copy = TicketCopyValue((CFTypeRef)value);
    if (copy) {
        CFArrayAppendValue((CFMutableArrayRef)context, copy);
        CFRelease(copy);
    }
}

/* Applier: clears the flag in context when an entry is not a string key with a property-list
 * value. */
static void TicketCheckDictionaryEntry(const void *key, const void *value, void *context)
{
    bool *valid = (bool *)context;
    if (!*valid)
        return;
    if (key == NULL || CFGetTypeID((CFTypeRef)key) != CFStringGetTypeID() ||
        !TicketValueIsPropertyList((CFTypeRef)value))
        *valid = false;
}
