/*
 * PNLText.h - text helpers of the web-service client: copies that are cut on a UTF-8 character
 * boundary, copies of secrets that are wiped before they are freed, XML escaping of values.
 */
#ifndef PNL_TEXT_H
#define PNL_TEXT_H

#include <Carbon/Carbon.h>

#include <string>

/* The longest prefix of text[0..length) of at most maxBytes bytes that does not end inside a
 * UTF-8 character. */
size_t PNLUTF8CutLength(const char *text, size_t length, size_t maxBytes);

/* Copies src into dest (destSize bytes, NUL-terminated), cut on a character boundary to at most
 * destSize - 1 bytes; NULL src gives "". Nothing happens when dest is NULL or destSize is 0. */
void PNLCopyText(char *dest, size_t destSize, const char *src);
/* The same for src of srcLength bytes (not NUL-terminated). */
void PNLCopyTextBytes(char *dest, size_t destSize, const char *src, size_t srcLength);

/* A malloc'd copy of text (the caller frees it with PNLFreeText or PNLFreeSecret); NULL for NULL. */
char *PNLDuplicateText(const char *text);
void PNLFreeText(char *text);
/* Overwrites the text with zeros, then frees it. */
void PNLFreeSecret(char *text);
/* Overwrites size bytes with zeros in a way the compiler keeps. */
void PNLWipe(void *bytes, size_t size);

/* Appends text with the XML markup characters & < > " ' written as entities. */
void PNLAppendXMLEscaped(std::string &out, const char *text);

#endif /* PNL_TEXT_H */
