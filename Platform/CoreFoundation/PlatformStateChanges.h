/*
 * PlatformStateChanges.h - the log behind PlatformStateChangeCount(): for each of the last
 * changes, whether it changed one key of a dictionary (whose keys are platform objects), and
 * which. A cache of values read from a dictionary can then keep what the changes since it
 * read them did not touch.
 */
#ifndef PLATFORM_STATE_CHANGES_H
#define PLATFORM_STATE_CHANGES_H

#include <CoreFoundation/CoreFoundation.h>

/* Size of a logged key's UTF-8 text with its NUL; longer keys log as any change. */
#define kPlatformChangeKeySize 256

/* For change number `change` (the count just after it): true with the dictionary it changed
 * and the text of the string key when it changed one key and is still logged; false when it
 * was any other change or is too old to be known. */
PLATFORM_EXPORT Boolean PlatformGetKeyedChange(UInt64 change, const void **container,
                                               char key[kPlatformChangeKeySize]);

#endif /* PLATFORM_STATE_CHANGES_H */
