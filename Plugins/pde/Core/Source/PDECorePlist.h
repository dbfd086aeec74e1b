/*
 * PDECorePlist.h - property-list files: reading a whole file as a property list, writing a
 * dictionary as one, and copying the string values of one dictionary into another.
 */
#ifndef PDECORE_PLIST_H
#define PDECORE_PLIST_H

#include <Carbon/Carbon.h>

/* Mutability of what the readers return. */
enum {
    kMyPListImmutable = 0,
    kMyPListMutable = 1 /* mutable containers */
};

/* Reads the file at the POSIX path and parses it as an XML property list. Returns a new
 * property list (the caller releases it), or NULL for a NULL path, a read or a parse error. */
CFPropertyListRef MyPListCreateFromPathString(CFStringRef path, CFOptionFlags mutability);

/* The same, for files that hold a dictionary: NULL also when the file holds something else. */
CFDictionaryRef MyPListCreateDictionaryFromPath(CFStringRef path);
CFMutableDictionaryRef MyPListCreateDictionaryMutableFromPath(CFStringRef path);

/* Writes the dictionary as an XML property list to path through a temporary file in the same
 * folder that is renamed over the old file, so a reader never sees half a file. A replaced
 * file keeps its permission bits; a new file gets 0666 less the file-creation mask. Returns
 * true on success. */
Boolean WriteDictionaryToPlistFile(CFDictionaryRef dictionary, CFStringRef path);

/* The same, with the permission bits that a new file gets given explicitly (a replaced file
 * still keeps its own). */
Boolean WriteDictionaryToPlistFileWithMode(CFDictionaryRef dictionary, CFStringRef path, UInt32 newFileMode);

/* Copies every entry of source whose value is a string into destination under the same key;
 * other values are skipped, entries that only destination has stay. Returns 0, -50 for a NULL
 * argument, -108 when memory is short. */
OSStatus CFDictionaryMapToDictionary(CFDictionaryRef source, CFMutableDictionaryRef destination);

#endif /* PDECORE_PLIST_H */
