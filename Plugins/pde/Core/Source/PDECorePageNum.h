/*
 * PDECorePageNum.h - lists of pages such as 1,3,5-8: parsing a text into an ordered list of
 * page ranges with an error code and a localized message, printing a list back in its short
 * (ranges) or long (every page) form, and the key filter that lets only well-formed lists be
 * typed.
 *
 * A PageNumItem is an array of two numbers {first page, last page}, first <= last. A
 * PageNumList is an array of items sorted by first, then last page, without overlaps and
 * without adjacent ranges.
 */
#ifndef PDECORE_PAGENUM_H
#define PDECORE_PAGENUM_H

#include <Carbon/Carbon.h>

#include "PDECoreTextInfo.h"

typedef CFArrayRef PageNumItem;
typedef CFArrayRef PageNumList;

/* Limits of a page list. */
#define kPageNumFirstPage 1
#define kPageNumLastPage 9999
#define kPageNumMaxDigits 4
#define kPageNumMaxDuplicates 6

/* Error codes of PageNumListCreate. */
enum {
    kPageNumNoError = 0,
    kPageNumMalformed = -1,
    kPageNumEmpty = -2,
    kPageNumTooManyDigits = -4,
    kPageNumOutOfRange = -5,
    kPageNumTooManyPages = -6,
    kPageNumDuplicate = -7
};

/* Message keys of the strings table "Core". */
#define kPageNumRangeAlertKey "PageNumRangeAlert"
#define kPageNumEmptyAlertKey "PageNumEmptyAlert"
#define kPageNumMaxItemAlertKey "PageNumMaxItemAlert"
#define kPageNumDuplicateAlertKey "PageNumDuplicateAlert"

/* ---- items and lists ------------------------------------------------------------------ */

/* A new item of the two pages in order (the caller releases it), NULL when memory is short. */
PageNumItem PageNumCreateItemWithIntValue(SInt32 a, SInt32 b);
/* The item's first or last page; -1 for a NULL or malformed item. */
SInt32 PageNumItemGetFirstPage(PageNumItem item);
SInt32 PageNumItemGetLastPage(PageNumItem item);
/* The order of two items: by first page, then last page, numerically. Usable as a
 * CFComparatorFunction (context unused). */
CFComparisonResult PageNumCompareListItem(const void *a, const void *b, void *context);

/* The number of items (0 for NULL), an item (borrowed; NULL outside the list). */
CFIndex PageNumListGetCount(PageNumList list);
PageNumItem PageNumListGetItemAtIndex(PageNumList list, CFIndex index);
/* Releases a list (NULL is ignored). */
void PageNumListRelease(PageNumList list);

/* ---- parsing -------------------------------------------------------------------------- */

/* Parses a page list. The maximum page count is the rule's MaxPageCount when its text type is
 * "chapter" and it is positive. Returns a new list (released with PageNumListRelease), or NULL
 * on any error; error (may be NULL) receives the code and message (may be NULL) a new
 * localized message from the strings table "Core" (the caller releases it; NULL without
 * error). */
PageNumList PageNumListCreate(CFStringRef text, const TextInfo *rule, SInt32 *error, CFStringRef *message);

/* Sets the error code and the message of an error: the localized text of its key with the
 * arguments of the code put in place of its conversions (the previous message at the address
 * is released). duplicates is the text of the duplicated pages for -7, maxPageCount the
 * maximum for -6. */
void PageNumSetError(SInt32 code, SInt32 maxPageCount, CFStringRef duplicates, SInt32 *error, CFStringRef *message);
/* Reads one page number of a list element: at most 4 characters (else -4) whose leading
 * digits give a number in 1-9999 (else -5). Returns 0 and the page in value. */
SInt32 PageNumParseGetIntValue(CFStringRef part, SInt32 *value);

/* ---- printing ------------------------------------------------------------------------- */

/* The short form: the items joined by ",", each "%d" or "%d-%d". A new string, NULL for a
 * NULL or empty list. */
CFStringRef PageNumListCreatePackagedString(PageNumList list);
/* The long form: every page of every item joined by ","; pages (may be NULL) receives a new
 * array of the page strings and count (may be NULL) their number. A new string, NULL (and no
 * array, count 0) for a NULL or empty list. */
CFStringRef PageNumListCreateExtendedString(PageNumList list, CFArrayRef *pages, SInt32 *count);

/* ---- typing --------------------------------------------------------------------------- */

/* Whether typing character c at index into text keeps the list well-formed: the rule's key
 * filter accepts c, no ',', '-' or '0' starts a number, no element gets a second '-', and no
 * number gets more than 4 digits. A NULL rule counts as the "pagenum" type. */
Boolean PageNumKeyFilterEx(UniChar c, const TextInfo *rule, CFStringRef text, CFIndex index);

/* ---- alerts --------------------------------------------------------------------------- */

/* Shows a page-list error message in a one-button caution alert through the core's alert
 * hook (PDECoreTextShowAlertHook). Returns the button number, 0 when no alert was shown. */
SInt16 PageNumShowErrorAlertArgument(CFStringRef message, PMPrintSession session);

/* The hook through which the text and page-list code shows its alerts: without a connected
 * function (PDECoreTextSetAlertHook) it shows the core's plain standard alert
 * (MyShowAlertArgument). Arguments as the core's standard alert: type, message, explanation or NULL,
 * button count, default button, OK, cancel and other button texts or NULL, help button,
 * session. */
typedef SInt16 (*PDECoreTextAlertProc)(SInt16 alertType, CFStringRef message, CFStringRef explanation,
                                       SInt16 buttonCount, SInt16 defaultButton, CFStringRef okText,
                                       CFStringRef cancelText, CFStringRef otherText, Boolean showHelp,
                                       PMPrintSession session);
void PDECoreTextSetAlertHook(PDECoreTextAlertProc proc);
SInt16 PDECoreTextShowAlertHook(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                                SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                                Boolean showHelp, PMPrintSession session);

#endif /* PDECORE_PAGENUM_H */
