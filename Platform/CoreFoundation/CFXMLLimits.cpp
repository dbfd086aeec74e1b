/*
 * CFXMLLimits.cpp - the check that keeps documents with huge start tags away from the XML
 * parser: its duplicate-attribute check grows with the square of an element's attributes, so a
 * reply or file of a few megabytes with one element of 200,000 attributes would hold the
 * caller for minutes. The check is one pass over the bytes, before any parsing.
 */
#include "CFInternal.h"

#include <CoreFoundation/CFXMLTree.h>

#include <cstring>

static size_t SkipPast(const char *bytes, size_t length, size_t from, const char *end);
static size_t SkipDeclaration(const char *bytes, size_t length, size_t from);

/*
 * __CFXMLExceedsAttributeLimit() - true when a start tag of the document holds more than
 * kCFXMLMaxAttributesPerElement attributes (counted as '=' outside quoted values). Comments,
 * CDATA sections, processing instructions and declarations are passed over. A document that
 * ends inside a tag is judged by what it holds; the parser refuses it anyway.
 */
bool __CFXMLExceedsAttributeLimit(const char *bytes, size_t length)
{
    if (bytes == NULL)
        return false;
    size_t i = 0;
    while (i < length) {
        const char *open = (const char *)memchr(bytes + i, '<', length - i);
        if (open == NULL)
            return false;
        i = (size_t)(open - bytes) + 1;
        if (i >= length)
            return false;
        if (length - i >= 3 && memcmp(bytes + i, "!--", 3) == 0) {
            i = SkipPast(bytes, length, i + 3, "-->");
        } else if (length - i >= 8 && memcmp(bytes + i, "![CDATA[", 8) == 0) {
            i = SkipPast(bytes, length, i + 8, "]]>");
        } else if (bytes[i] == '?') {
            i = SkipPast(bytes, length, i + 1, "?>");
        } else if (bytes[i] == '!') {
            i = SkipDeclaration(bytes, length, i + 1);
        } else if (bytes[i] != '/') {
            size_t count = 0;
            char quote = 0;
            for (; i < length; i++) {
                char c = bytes[i];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++count > kCFXMLMaxAttributesPerElement)
                        return true;
                } else if (c == '>') {
                    break;
                }
            }
        }
    }
    return false;
}

/* The index just past the next end marker at or after from; length when there is none. */
static size_t SkipPast(const char *bytes, size_t length, size_t from, const char *end)
{
    size_t endLength = strlen(end);
    for (size_t i = from; i + endLength <= length; i++) {
        if (memcmp(bytes + i, end, endLength) == 0)
            return i + endLength;
    }
    return length;
}

/* Past a declaration ("<!DOCTYPE ...>" with its internal subset): quoted texts, comments and
 * processing instructions inside are passed over, brackets nest. */
static size_t SkipDeclaration(const char *bytes, size_t length, size_t from)
{
    int depth = 0;
    size_t i = from;
    while (i < length) {
        char c = bytes[i];
        if (c == '"' || c == '\'') {
            const char *close = (const char *)memchr(bytes + i + 1, c, length - i - 1);
            i = close != NULL ? (size_t)(close - bytes) + 1 : length;
        } else if (length - i >= 4 && memcmp(bytes + i, "<!--", 4) == 0) {
            i = SkipPast(bytes, length, i + 4, "-->");
        } else if (length - i >= 2 && memcmp(bytes + i, "<?", 2) == 0) {
            i = SkipPast(bytes, length, i + 2, "?>");
        } else if (c == '[') {
            depth++;
            i++;
        } else if (c == ']') {
            depth--;
            i++;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        } else {
            i++;
        }
    }
    return length;
}
