/*
 * DevicelinkFlags.h - the stamp of the stored intermediate-server screen ("IntermediateFlag")
 * in the print queue's administrator preference file, and clearing the stored screen.
 */
#ifndef DEVICELINK_FLAGS_H
#define DEVICELINK_FLAGS_H

#include <Carbon/Carbon.h>

/* The administrator file's key of the screen stamp. */
#define kIntermediateFlagKey "IntermediateFlag"

/* 1 and the stored stamp in *flag when "IntermediateFlag" is a number in the session's
 * administrator file; 0 (and *flag untouched) when it, the file or an argument is missing. */
SInt32 LoadCustomDevicelinkFlag(PMPrintSession session, SInt32 *flag);
/* Stores the stamp as "IntermediateFlag" (a 32-bit number) and writes the administrator file.
 * 1 when the file was written, else 0. */
SInt32 SaveCustomDevicelinkFlag(PMPrintSession session, SInt32 flag);
/* Removes "IntermediateFlag" and "IntermediateData" and writes the file back. 1 when the file
 * was written, else 0. */
SInt32 ClearCustomDevicelinkSaveData(PMPrintSession session);

#endif /* DEVICELINK_FLAGS_H */
