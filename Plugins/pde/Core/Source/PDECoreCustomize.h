/*
 * PDECoreCustomize.h - access to the driver's customisation file "PDECustomize.plist": the
 * whole file, its root sections and the text-length limits of an item.
 *
 * Nothing is cached: every call reads and parses the file afresh.
 */
#ifndef PDECORE_CUSTOMIZE_H
#define PDECORE_CUSTOMIZE_H

#include <Carbon/Carbon.h>

/* The whole file as a new immutable dictionary (the caller releases it), or NULL when it is
 * missing, unparsable or not a dictionary. The key is not used. */
CFDictionaryRef MyPListCreateRootDictionary(CFStringRef jobTicketKey);

/* The root's entry with that name when it is a dictionary, retained for the caller; else
 * NULL. The key is not used. */
CFDictionaryRef MyPListCreateCustomInfoDictionary(CFStringRef jobTicketKey, CFStringRef name);

/* The bundle's section (the root's entry named by the bundle name of the session's context),
 * retained for the caller; NULL when the key is NULL, there is no context or the entry is
 * missing or not a dictionary. */
CFDictionaryRef MyEntryPListCreateCustomDictionaryArgument(CFStringRef jobTicketKey, PMPrintSession session);

/* The minimum and maximum text length of the item's "TextInfo" in a section of the bundle's
 * part of the file (both outs set to 0 first). Returns 0, or -50 when a level is missing or
 * the rule cannot be read. */
OSStatus GetCustomInfoTextLength(PMPrintSession session, CFStringRef sectionName, CFStringRef itemName,
                                 SInt16 *minLength, SInt16 *maxLength);

#endif /* PDECORE_CUSTOMIZE_H */
