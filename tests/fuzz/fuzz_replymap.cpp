/*
 * fuzz_replymap.cpp - the mapping of web-service replies into records on arbitrary XML: the
 * input is taken as a reply and mapped by every row of the result table into a record of
 * exactly that row's size (so that AddressSanitizer sees any write past it); rows whose root
 * element the input does not name are left out after the first.
 *
 * Invariants: the mapper's result is one of its documented codes; every text field of the
 * record (and of its nested records) ends in a NUL inside its width.
 */
#include "FuzzEntry.h"

#include "XMLToStruct.h"

#include <stdlib.h>
#include <string.h>

/* Largest input one run reads. */
#define kFuzzReplyMapMaxInput (256 * 1024)
/* Deepest nesting of mapping tables checked. */
#define kFuzzReplyMapMaxDepth 8

namespace {

/* Checks that every text field that table maps into the record of size bytes at base is
 * NUL-terminated within its width. */
void CheckTexts(const XMLToStructEntry *table, SInt32 count, const UInt8 *base, size_t size, int depth)
{
    if (table == NULL || depth > kFuzzReplyMapMaxDepth)
        return;
    for (SInt32 i = 0; i < count; i++) {
        const XMLToStructEntry &entry = table[i];
        if (entry.stride <= 0 || entry.field >= size)
            continue;
        size_t stride = (size_t)entry.stride;
        size_t fit = (size - entry.field) / stride;
        size_t repeats = entry.maxCount < 0 || (size_t)entry.maxCount > fit ? fit : (size_t)entry.maxCount;
        for (size_t k = 0; k < repeats; k++) {
            const UInt8 *at = base + entry.field + k * stride;
            if (entry.type == kXMLTypeCString)
                FUZZ_CHECK(memchr(at, '\0', stride) != NULL);
            else if (entry.type == kXMLTypeStruct)
                CheckTexts(entry.subTable, entry.subTableCount, at, stride, depth + 1);
        }
    }
}

} /* namespace */

PDE_FUZZ_ENTRY(FuzzReplyMap)
{
    if (size > kFuzzReplyMapMaxInput)
        return 0;
    CFDataRef reply = CFDataCreate(NULL, data, (CFIndex)size);
    if (reply == NULL)
        return 0;
    for (SInt32 row = 0; row < resTableCount; row++) {
        const ResTableEntry &entry = resTable[row];
        /* A row whose root element the input does not name maps nothing (the first row still
         * runs, for the replies without a root); skipping the others keeps the runs fast, as
         * some records are large. */
        size_t rootLength = strlen(entry.rootName);
        if (row > 0 && (size < rootLength || memmem(data, size, entry.rootName, rootLength) == NULL))
            continue;
        UInt8 *record = (UInt8 *)calloc(1, entry.recordSize);
        if (record == NULL)
            continue;
        SInt32 result = GetStructFromRes(reply, entry.rootName, entry.kind, record);
        FUZZ_CHECK(result == 0 || result == kXMLMapNotXML || result == kXMLMapNoRoot);
        CheckTexts(entry.table, entry.tableCount, record, entry.recordSize, 0);
        free(record);
    }
    CFRelease(reply);
    return 0;
}
