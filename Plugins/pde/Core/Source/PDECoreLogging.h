/*
 * PDECoreLogging.h - diagnostic lines on the standard error stream.
 */
#ifndef PDECORE_LOGGING_H
#define PDECORE_LOGGING_H

#include <Carbon/Carbon.h>

/* Formats with the string services' printf-style formatter (UTF-8 format, "%@" for objects),
 * writes the text in the system encoding ('?' for what does not convert) to stderr with no
 * added newline, and flushes. The format is always a literal of the caller: outside text
 * (names, values, device answers) goes in as an argument, never as the format. */
void Logging(const char *format, ...);

#endif /* PDECORE_LOGGING_H */
