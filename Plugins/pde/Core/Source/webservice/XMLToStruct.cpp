/*
 * XMLToStruct.cpp - the mapper: replies into records by the mapping tables of
 * XMLToStructTables.cpp.
 */
#include "XMLToStruct.h"

#include "PNLText.h"
#include "XMLSearch.h"

#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cstring>
#include <string>

// Turns a parsed reply into a fixed-layout record by following table rows instead of per-record
// code. GetStructFromTree finds the root element, picks the result row, zeroes the record and
// starts GetStructFromResRecursive, which matches child elements to rows and computes where each
// value goes. Structure rows recurse with a sub-table; other rows go through
// getXmlTagValueFromTree to XMLStoreValue, which converts the text. ClampArraySize runs last at
// each level. Zeroing happens once, at the top, so the nested steps rely on it.
static unsigned long long ParseUnsigned(const char *text, unsigned long long max);
static long long ParseSigned(const char *text, long long min, long long max);
static double ParseReal(const char *text);
static void ClampArraySize(const XMLToStructEntry *table, SInt32 count, void *record, size_t recordSize);

/* Maps a reply into the record of its result-table row. */
SInt32 GetStructFromRes(CFDataRef reply, const char *rootName, SInt32 kind, void *record)
{
    if (reply == NULL || rootName == NULL || record == NULL)
        return kXMLMapBadArgument;
    CFXMLTreeRef tree = XMLCreateTreeFromReply(reply);
    if (tree == NULL)
        return kXMLMapNotXML;
    SInt32 result = GetStructFromTree(tree, rootName, kind, record);
    // The record holds copies of the texts and numbers, so it stays valid after the tree is
    // released.
    CFRelease(tree);
    return result;
}

/* Maps a parsed reply into the record of its result-table row. */
SInt32 GetStructFromTree(CFXMLTreeRef tree, const char *rootName, SInt32 kind, void *record)
{
    if (rootName == NULL || record == NULL)
        return kXMLMapBadArgument;
    if (tree == NULL)
        return kXMLMapNotXML;

    SInt32 index = 0;
    // Must start as NULL: the search returns 0 for a miss too, and then leaves root alone.
    CFXMLTreeRef root = NULL;
    getXmlTreeChildFromTree(tree, rootName, &index, &root);
    SInt32 result = 0;
    if (root == NULL) {
        result = kXMLMapNoRoot;
    } else {
        for (SInt32 i = 0; i < resTableCount; i++) {
            const ResTableEntry &row = resTable[i];
            if (strcmp(row.rootName, rootName) != 0 || row.kind != kind)
                continue;
            // Elements missing from the reply therefore read as 0 or "". The size comes from the
            // row, so the caller's record must be at least that large.
            memset(record, 0, row.recordSize);
            result = GetStructFromResRecursive(root, row.table, row.tableCount, record, row.recordSize);
        }
    }
    return result;
}

/* Maps element's element children into record by table (see the header). */
SInt32 GetStructFromResRecursive(CFXMLTreeRef element, const XMLToStructEntry *table, SInt32 count, void *record,
                                 size_t recordSize)
{
    if (element == NULL || table == NULL || record == NULL)
        return 0;
    SInt32 result = 0;
    SInt32 counter = 0;
    std::string previous;
    for (CFXMLTreeRef child = CFTreeGetFirstChild(element); child != NULL; child = CFTreeGetNextSibling(child)) {
        if (CFXMLNodeGetTypeCode(CFXMLTreeGetNode(child)) != kCFXMLNodeTypeElement)
            continue;
        std::string name = XMLGetElementName(child);
        // counter is the slot within a run of adjacent siblings of one name; a different element
        // name starts it at 0 again. Tray, Tray, ArraySize get 0, 1, 0.
        if (name != previous)
            counter = 0;
        previous = name;

        bool matched = false;
        for (SInt32 r = 0; r < count; r++) {
            const XMLToStructEntry &row = table[r];
            if (name != row.name)
                continue;
            matched = true;
            // With maxCount 1 a second adjacent occurrence has counter 1 and is passed over, so
            // the first value stays.
            if (row.maxCount != -1 && counter >= row.maxCount)
                continue;
            if (row.stride <= 0)
                continue;
            // Field 4, stride 20 and counter 2 give offset 44, which just fits a record of 64
            // bytes; counter 3 gives 64 and leaves no room. Testing offset against recordSize
            // first keeps the subtraction below from wrapping around.
            size_t offset = row.field + (size_t)counter * (size_t)row.stride;
            if (offset > recordSize || (size_t)row.stride > recordSize - offset)
                continue; /* never past the end of the record */
            void *destination = (char *)record + offset;
            // The stride becomes the inner record's size, so the nested walk is bounded by its own
            // slot rather than by the outer record.
            if (row.type == kXMLTypeStruct)
                result = GetStructFromResRecursive(child, row.subTable, row.subTableCount, destination,
                                                   (size_t)row.stride);
            else
                result = getXmlTagValueFromTree(child, row.type, destination, (size_t)row.stride);
        }
        if (matched)
            counter++;
    }
    // Done after the loop because ArraySize may come before or after the elements it counts.
    ClampArraySize(table, count, record, recordSize);
    return result;
}

/* Stores the element's text by type. */
SInt32 getXmlTagValueFromTree(CFXMLTreeRef element, XMLValueType type, void *destination, size_t width)
{
    if (element == NULL)
        return -1;
    char text[kXMLTagTextSize];
    getXmlTagTextFromTree(element, text, sizeof text); /* "" when there is no text child */
    XMLStoreValue(text, type, destination, width);
    return 0;
}

/* Stores text by the value-type rules; a field narrower than its type is left alone. */
void XMLStoreValue(const char *text, XMLValueType type, void *destination, size_t width)
{
    if (text == NULL || destination == NULL)
        return;
    // The numeric cases copy with memcpy because destination is a computed byte address that need
    // not be aligned for the value's type.
    switch (type) {
    case kXMLTypeCString:
        PNLCopyText((char *)destination, width, text);
        break;
    case kXMLTypeUInt8:
        if (width >= sizeof(UInt8)) {
            // "0x1F" stores 31, "010" stores 8 and "300" is held at 255.
            UInt8 v = (UInt8)ParseUnsigned(text, UINT8_MAX);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeSInt16:
        if (width >= sizeof(SInt16)) {
            SInt16 v = (SInt16)ParseSigned(text, INT16_MIN, INT16_MAX);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeUInt16:
        if (width >= sizeof(UInt16)) {
            UInt16 v = (UInt16)ParseUnsigned(text, UINT16_MAX);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeSInt32:
        if (width >= sizeof(SInt32)) {
            SInt32 v = (SInt32)ParseSigned(text, INT32_MIN, INT32_MAX);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeUInt32:
        if (width >= sizeof(UInt32)) {
            UInt32 v = (UInt32)ParseUnsigned(text, UINT32_MAX);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeDouble:
        if (width >= sizeof(double)) {
            double v = ParseReal(text);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeFloat:
        if (width >= sizeof(float)) {
            float v = (float)ParseReal(text);
            memcpy(destination, &v, sizeof v);
        }
        break;
    case kXMLTypeBoolean:
        if (width >= sizeof(UInt8)) {
            UInt8 v = strcmp(text, "true") == 0 ? 1 : 0;
            memcpy(destination, &v, sizeof v);
        }
        break;
    default: /* kXMLTypeNone, kXMLTypeSkip, and structures (mapped by the caller) */
        break;
    }
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* An unsigned number whose base its prefix gives; 0 when nothing parses or the text is
 * negative, max when it is larger. */
static unsigned long long ParseUnsigned(const char *text, unsigned long long max)
{
    const char *p = text;
    while (isspace((unsigned char)*p))
        p++;
    // strtoull accepts a minus sign and wraps the value, so without this test "-1" would become a
    // huge number and come out as max.
    if (*p == '-')
        return 0;
    errno = 0;
    unsigned long long v = strtoull(p, NULL, 0);
    if (errno == ERANGE || v > max)
        return max;
    return v;
}

/* A signed decimal number, held within min..max; 0 when nothing parses. */
static long long ParseSigned(const char *text, long long min, long long max)
{
    errno = 0;
    // On overflow strtoll itself returns LLONG_MIN or LLONG_MAX, which the comparisons below then
    // bring to min or max.
    long long v = strtoll(text, NULL, 10);
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

/* A decimal floating-point number read in the C locale; 0 when nothing parses. */
static double ParseReal(const char *text)
{
    // Created on the first call and kept for the life of the process. In a locale with a decimal
    // comma strtod would read "8.5" as 8; the C locale keeps the point.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    if (cLocale == (locale_t)0)
        return strtod(text, NULL);
    return strtod_l(text, NULL, cLocale);
}

/* Holds a table's "ArraySize" within 0..maxCount of its one repeated row. */
static void ClampArraySize(const XMLToStructEntry *table, SInt32 count, void *record, size_t recordSize)
{
    const XMLToStructEntry *size = NULL;
    const XMLToStructEntry *repeated = NULL;
    for (SInt32 r = 0; r < count; r++) {
        if (strcmp(table[r].name, "ArraySize") == 0)
            size = &table[r];
        else if (table[r].maxCount > 1) {
            if (repeated != NULL)
                return; /* ambiguous: no clamp */
            repeated = &table[r];
        }
    }
    if (size == NULL || repeated == NULL || size->field + (size_t)size->stride > recordSize)
        return;
    char *field = (char *)record + size->field;
    // With maxCount 4, a stored -3 becomes 0, 9 becomes 4, and 3 stays 3 even when fewer elements
    // arrived: the count is bounded, not recomputed.
    if (size->type == kXMLTypeSInt16 && size->stride >= (SInt32)sizeof(SInt16)) {
        SInt16 v;
        memcpy(&v, field, sizeof v);
        if (v < 0)
            v = 0;
        if (v > repeated->maxCount)
            v = (SInt16)repeated->maxCount;
        memcpy(field, &v, sizeof v);
    } else if (size->type == kXMLTypeUInt8 && size->stride >= (SInt32)sizeof(UInt8)) {
        UInt8 v;
        memcpy(&v, field, sizeof v);
        // No test below 0 is needed: the field is unsigned, and ParseUnsigned has already turned a
        // negative text into 0.
        if (v > repeated->maxCount)
            v = (UInt8)repeated->maxCount;
        memcpy(field, &v, sizeof v);
    }
}
