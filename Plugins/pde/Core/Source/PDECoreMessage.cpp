/*
 * PDECoreMessage.cpp - localized messages with arguments, filled in without a formatter.
 */
#include "PDECoreMessage.h"
#include "PDECoreUTF8.h"

#include "PDECorePlugin.h"

#include <string.h>

/* The conversion letters that take an argument. */
static const char kMessageConversions[] = "@diuxXs";
/* The flag, width and length characters that may come between '%' and the letter. */
static const char kMessageModifiers[] = "-+ #0123456789lhq";


/*
 * PDECoreFillMessage() - replaces the conversions of text by the arguments (see the header).
 * Returns the filled text.
 */
std::string PDECoreFillMessage(const std::string &text, const std::vector<std::string> &arguments)
{
    std::string result;
    size_t next = 0;

    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            result += '%';
            i++;
            continue;
        }
        size_t j = i + 1;
        size_t position = 0;
        size_t digitsEnd = j;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            digitsEnd++;
        if (digitsEnd > j && digitsEnd - j <= kPDECoreMessageMaxPositionDigits && digitsEnd < text.size() &&
            text[digitsEnd] == '$') {
            for (size_t k = j; k < digitsEnd; k++)
                position = position * 10 + (size_t)(text[k] - '0');
            j = digitsEnd + 1;
        }
        while (j < text.size() && text[j] != '\0' && strchr(kMessageModifiers, text[j]) != NULL)
            j++;
        if (j >= text.size() || text[j] == '\0' || strchr(kMessageConversions, text[j]) == NULL) {
            result += '%'; /* not a conversion: kept as it is */
            continue;
        }
        size_t index = position > 0 ? position - 1 : next++;
        if (index < arguments.size())
            result += arguments[index];
        i = j;
    }
    return result;
}

/*
 * PDECoreCreateMessage() - looks key up in the table of the core's bundle and fills the
 * text. Returns a new string (the caller releases it), NULL for bad arguments or when it
 * cannot be made.
 */
CFStringRef PDECoreCreateMessage(CFStringRef table, CFStringRef key, const std::vector<std::string> &arguments)
{
    if (table == NULL || key == NULL)
        return NULL;
    CFBundleRef bundle = PDECoreGetBundle();
    CFStringRef localized = bundle != NULL ? CFBundleCopyLocalizedString(bundle, key, key, table)
                                           : (CFStringRef)CFRetain(key);
    if (localized == NULL)
        return NULL;
    std::string filled = PDECoreFillMessage(PDECoreUTF8TextForMessage(localized), arguments);
    CFRelease(localized);
    return CFStringCreateWithBytes(kCFAllocatorDefault, (const UInt8 *)filled.data(), (CFIndex)filled.size(),
                                   kCFStringEncodingUTF8, false);
}

/* ---- helpers ----------------------------------------------------------------------------- */

