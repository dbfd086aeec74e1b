/*
 * PDECoreLogging.cpp - diagnostic lines on the standard error stream.
 */
#include "PDECoreLogging.h"

#include <stdarg.h>
#include <stdio.h>

#include <vector>

/* The byte that stands for a character the system encoding cannot hold. */
#define kLoggingLossByte '?'

/*
 * Logging() - formats the arguments with the printf-style formatter of the string services
 * (the format is UTF-8 and may use "%@"), converts the text to the system encoding with '?'
 * for what does not convert, writes it to stderr as it is (no newline added) and flushes.
 * Nothing is written for a NULL format or when formatting fails.
 */
void Logging(const char *format, ...)
{
    if (format == NULL)
        return;
    CFStringRef formatString = CFStringCreateWithCString(kCFAllocatorDefault, format, kCFStringEncodingUTF8);
    if (formatString == NULL)
        return;

    va_list arguments;
    va_start(arguments, format);
    CFStringRef text = CFStringCreateWithFormatAndArguments(kCFAllocatorDefault, NULL, formatString, arguments);
    va_end(arguments);
    CFRelease(formatString);
    if (text == NULL)
        return;

    CFIndex length = CFStringGetLength(text);
    CFStringEncoding encoding = CFStringGetSystemEncoding();
    CFIndex size = CFStringGetMaximumSizeForEncoding(length, encoding);
    if (length > 0 && size > 0) {
        std::vector<UInt8> bytes((size_t)size);
        CFIndex used = 0;
        CFStringGetBytes(text, CFRangeMake(0, length), encoding, kLoggingLossByte, false, bytes.data(), size, &used);
        if (used > 0)
            fwrite(bytes.data(), 1, (size_t)used, stderr);
    }
    fflush(stderr);
    CFRelease(text);
}
