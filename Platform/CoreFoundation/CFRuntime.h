/*
 * CFRuntime.h - registering object types of other stand-in services with the object model.
 *
 * A service that hands out reference-counted objects of its own (XML nodes, run-loop sources,
 * HTTP messages) registers a class once and makes its instances with PlatformCFCreateInstance.
 * CFRetain, CFRelease, CFEqual, CFHash, CFCopyDescription and CFGetTypeID then work on them.
 *
 *     struct __MyThing { PlatformCFHeader header; int value; };
 *     static void MyThingFinalize(CFTypeRef cf) { ... frees what the object holds ... }
 *     static const PlatformCFClass kMyThingClass = { "MyThing", MyThingFinalize, NULL, NULL, NULL };
 *     CFTypeID id = PlatformCFRegisterClass(&kMyThingClass);
 *     struct __MyThing *t = (struct __MyThing *)PlatformCFCreateInstance(id, sizeof *t);
 */
#ifndef PLATFORM_CFRUNTIME_H
#define PLATFORM_CFRUNTIME_H

#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

/* The common header at the start of every object; its contents belong to the object model. */
typedef struct PlatformCFHeader {
    uintptr_t _private[3];
} PlatformCFHeader;

/* The callbacks of a registered type. Every member but className may be NULL: finalize NULL
 * means nothing to free, equal NULL compares identity, hash NULL hashes the address and
 * copyDescription NULL describes the object as "<className 0x...>". */
typedef struct PlatformCFClass {
    const char *className;
    void (*finalize)(CFTypeRef cf);              /* frees what the object holds, not the object */
    Boolean (*equal)(CFTypeRef cf1, CFTypeRef cf2); /* both of this type */
    CFHashCode (*hash)(CFTypeRef cf);
    CFStringRef (*copyDescription)(CFTypeRef cf); /* owned by the caller */
} PlatformCFClass;

/* Registers a type; the class record must outlive the process's use of the type (a static).
 * Returns the new type id, or 0 when the table of types is full or cls is NULL. */
PLATFORM_EXPORT CFTypeID PlatformCFRegisterClass(const PlatformCFClass *cls);

/* Allocates a zero-filled object of size bytes (at least sizeof(PlatformCFHeader)) of a
 * registered type with a retain count of 1; CFRelease to zero calls the class's finalize and
 * frees the memory. NULL for an unknown type or a size too small. Owned by the caller. */
PLATFORM_EXPORT CFTypeRef PlatformCFCreateInstance(CFTypeID typeID, size_t size);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFRUNTIME_H */
