/*
 * PNLText.cpp - UTF-8-safe copies, wiped secrets and XML escaping.
 */
#include "PNLText.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>

/* The length of the longest prefix within maxBytes that ends on a character boundary. */
size_t PNLUTF8CutLength(const char *text, size_t length, size_t maxBytes)
{
    if (text == NULL)
        return 0;
    if (length <= maxBytes)
        return length;
    size_t cut = maxBytes;
    /* Step back over continuation bytes (10xxxxxx): the character that starts before them does
     * not fit whole. */
    while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80)
        cut--;
    return cut;
}

void PNLCopyTextBytes(char *dest, size_t destSize, const char *src, size_t srcLength)
{
    if (dest == NULL || destSize == 0)
        return;
    if (src == NULL) {
        dest[0] = 0;
        return;
    }
    size_t n = PNLUTF8CutLength(src, srcLength, destSize - 1);
    memmove(dest, src, n);
    dest[n] = 0;
}

void PNLCopyText(char *dest, size_t destSize, const char *src)
{
    PNLCopyTextBytes(dest, destSize, src, src != NULL ? strlen(src) : 0);
}

/* A malloc'd copy; owned by the caller. */
char *PNLDuplicateText(const char *text)
{
    if (text == NULL)
        return NULL;
    size_t n = strlen(text);
    char *copy = (char *)malloc(n + 1);
    if (copy != NULL)
        memcpy(copy, text, n + 1);
    return copy;
}

void PNLFreeText(char *text)
{
    free(text);
}

void PNLFreeSecret(char *text)
{
    if (text == NULL)
        return;
    PNLWipe(text, strlen(text));
    free(text);
}

void PNLWipe(void *bytes, size_t size)
{
    if (bytes != NULL && size > 0)
        OPENSSL_cleanse(bytes, size);
}

void PNLAppendXMLEscaped(std::string &out, const char *text)
{
    if (text == NULL)
        return;
    for (const char *p = text; *p; p++) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += *p;
            break;
        }
    }
}
