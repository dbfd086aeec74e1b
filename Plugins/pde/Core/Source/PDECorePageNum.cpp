/*
 * PDECorePageNum.cpp - page lists: parsing with error codes and localized messages, the
 * packaged and extended forms, the key filter of page-list fields and the alert hook.
 */
#include "PDECorePageNum.h"

#include "PDECoreAlert.h"
#include "PDECoreMessage.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

/* The strings table of the messages. */
#define kPageNumStringsTable "Core"

/* Alert parameters of a page-list error: a caution alert with one button. */
#define kPageNumAlertType 2
#define kPageNumAlertButtons 1
#define kPageNumAlertDefaultButton 1

/* The text that stands for the sixth and further duplicated pages. */
#define kPageNumMoreMarker "..."

/* Buffer size of one formatted page or range ("9999-9999" and more). */
#define kPageNumItemTextSize 32

namespace {

/* A parsed range. */
struct PageRange {
    SInt32 first;
    SInt32 last;
};

typedef std::u16string Text;

} /* namespace */

static PDECoreTextAlertProc sTextAlertHook = NULL;

static Text CopyText(CFStringRef string);
static std::vector<Text> SplitText(const Text &text, char16_t separator);
static SInt32 ParsePage(const Text &part, SInt32 *value);
static PageNumList CreateListFromRanges(const std::vector<PageRange> &ranges);
static std::string FormatInt(SInt32 value);
static Boolean GetItemPages(PageNumItem item, SInt32 *first, SInt32 *last);

/* ---- items and lists ------------------------------------------------------------------ */

/*
 * PageNumCreateItemWithIntValue() - returns a new item {smaller, larger} of the two pages
 * (the caller releases it), NULL when memory is short.
 */
PageNumItem PageNumCreateItemWithIntValue(SInt32 a, SInt32 b)
{
    SInt32 pages[2] = {std::min(a, b), std::max(a, b)};
    CFNumberRef numbers[2] = {CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &pages[0]),
                              CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &pages[1])};
    PageNumItem item = NULL;
    if (numbers[0] != NULL && numbers[1] != NULL)
        item = CFArrayCreate(kCFAllocatorDefault, (const void **)numbers, 2, &kCFTypeArrayCallBacks);
    for (CFNumberRef number : numbers) {
        if (number != NULL)
            CFRelease(number);
    }
    return item;
}

/*
 * PageNumItemGetFirstPage() - the item's first page; -1 for a NULL or malformed item.
 */
SInt32 PageNumItemGetFirstPage(PageNumItem item)
{
    SInt32 first, last;
    return GetItemPages(item, &first, &last) ? first : -1;
}

/*
 * PageNumItemGetLastPage() - the item's last page; -1 for a NULL or malformed item.
 */
SInt32 PageNumItemGetLastPage(PageNumItem item)
{
    SInt32 first, last;
    return GetItemPages(item, &first, &last) ? last : -1;
}

/*
 * PageNumCompareListItem() - orders two items by first page, then last page.
 */
CFComparisonResult PageNumCompareListItem(const void *a, const void *b, void *context)
{
    (void)context;
    SInt32 firstA = PageNumItemGetFirstPage((PageNumItem)a), firstB = PageNumItemGetFirstPage((PageNumItem)b);
    if (firstA != firstB)
        return firstA < firstB ? kCFCompareLessThan : kCFCompareGreaterThan;
    SInt32 lastA = PageNumItemGetLastPage((PageNumItem)a), lastB = PageNumItemGetLastPage((PageNumItem)b);
    if (lastA != lastB)
        return lastA < lastB ? kCFCompareLessThan : kCFCompareGreaterThan;
    return kCFCompareEqualTo;
}

/*
 * PageNumListGetCount() - the number of items; 0 for NULL.
 */
CFIndex PageNumListGetCount(PageNumList list)
{
    return list != NULL ? CFArrayGetCount(list) : 0;
}

/*
 * PageNumListGetItemAtIndex() - the item at index (borrowed), NULL outside the list.
 */
PageNumItem PageNumListGetItemAtIndex(PageNumList list, CFIndex index)
{
    if (list == NULL || index < 0 || index >= CFArrayGetCount(list))
        return NULL;
    return (PageNumItem)CFArrayGetValueAtIndex(list, index);
}

/*
 * PageNumListRelease() - releases a list made by PageNumListCreate.
 */
void PageNumListRelease(PageNumList list)
{
    if (list != NULL)
        CFRelease(list);
}

/* ---- parsing -------------------------------------------------------------------------- */

/*
 * PageNumListCreate() - parses elements separated by ",", each a page or a range "a-b",
 * sorts them, merges overlapping and adjacent ranges and reports pages named twice. Returns a
 * new list, or NULL with the error code and message in the outs.
 */
PageNumList PageNumListCreate(CFStringRef text, const TextInfo *rule, SInt32 *error, CFStringRef *message)
{
    if (error != NULL)
        *error = kPageNumNoError;
    if (message != NULL)
        *message = NULL;

    Text characters = CopyText(text);
    if (characters.empty()) {
        PageNumSetError(kPageNumEmpty, 0, NULL, error, message);
        return NULL;
    }
    SInt32 maxPageCount = 0;
    if (rule != NULL && rule->textType == kTextTypeChapter && rule->maxPageCount > 0)
        maxPageCount = rule->maxPageCount;

    std::vector<PageRange> ranges;
    SInt64 total = 0;
    for (const Text &element : SplitText(characters, u',')) {
        SInt32 code = kPageNumNoError;
        std::vector<Text> parts = SplitText(element, u'-');
        if (element.empty() || parts.size() > 2 || parts[0].empty() || (parts.size() == 2 && parts[1].empty()))
            code = kPageNumMalformed;
        SInt32 pages[2] = {0, 0};
        for (size_t i = 0; code == kPageNumNoError && i < parts.size(); i++)
            code = ParsePage(parts[i], &pages[i]);
        if (code == kPageNumNoError) {
            if (parts.size() == 1)
                pages[1] = pages[0];
            PageRange range = {std::min(pages[0], pages[1]), std::max(pages[0], pages[1])};
            ranges.push_back(range);
            total += range.last - range.first + 1;
            if (maxPageCount > 0 && total > maxPageCount)
                code = kPageNumTooManyPages;
        }
        if (code != kPageNumNoError) {
            PageNumSetError(code, maxPageCount, NULL, error, message);
            return NULL;
        }
    }

    std::sort(ranges.begin(), ranges.end(), [](const PageRange &a, const PageRange &b) {
        return a.first != b.first ? a.first < b.first : a.last < b.last;
    });

    std::vector<PageRange> merged;
    std::vector<SInt32> duplicates;
    PageRange current = ranges[0];
    for (size_t i = 1; i < ranges.size(); i++) {
        const PageRange &next = ranges[i];
        if (next.first <= current.last) {
            SInt32 from = std::max(current.first, next.first), to = std::min(current.last, next.last);
            for (SInt32 page = from; page <= to && duplicates.size() < kPageNumMaxDuplicates; page++) {
                if (std::find(duplicates.begin(), duplicates.end(), page) == duplicates.end())
                    duplicates.push_back(page);
            }
            current.first = std::min(current.first, next.first);
            current.last = std::max(current.last, next.last);
        } else if (next.first == current.last + 1) {
            current.last = std::max(current.last, next.last);
        } else {
            merged.push_back(current);
            current = next;
        }
    }
    merged.push_back(current);

    if (!duplicates.empty()) {
        std::sort(duplicates.begin(), duplicates.end());
        std::string joined;
        for (size_t i = 0; i < duplicates.size(); i++) {
            if (i > 0)
                joined += ",";
            joined += i + 1 == kPageNumMaxDuplicates ? std::string(kPageNumMoreMarker) : FormatInt(duplicates[i]);
        }
        CFStringRef pages = CFStringCreateWithCString(kCFAllocatorDefault, joined.c_str(), kCFStringEncodingASCII);
        PageNumSetError(kPageNumDuplicate, maxPageCount, pages, error, message);
        if (pages != NULL)
            CFRelease(pages);
        return NULL;
    }
    return CreateListFromRanges(merged);
}

/*
 * PageNumSetError() - stores the code in error and a new localized message in message
 * (releasing the message that was there); no message for code 0.
 */
void PageNumSetError(SInt32 code, SInt32 maxPageCount, CFStringRef duplicates, SInt32 *error, CFStringRef *message)
{
    if (error != NULL)
        *error = code;
    if (message == NULL)
        return;
    if (*message != NULL) {
        CFRelease(*message);
        *message = NULL;
    }

    std::vector<std::string> arguments;
    CFStringRef key = NULL;
    switch (code) {
    case kPageNumMalformed:
    case kPageNumTooManyDigits:
    case kPageNumOutOfRange:
        key = CFSTR(kPageNumRangeAlertKey);
        arguments = {FormatInt(kPageNumFirstPage), FormatInt(kPageNumLastPage)};
        break;
    case kPageNumEmpty:
        key = CFSTR(kPageNumEmptyAlertKey);
        break;
    case kPageNumTooManyPages:
        key = CFSTR(kPageNumMaxItemAlertKey);
        arguments = {FormatInt(maxPageCount)};
        break;
    case kPageNumDuplicate: {
        key = CFSTR(kPageNumDuplicateAlertKey);
        char pages[kPageNumMaxDuplicates * (kPageNumMaxDigits + 1) + 8] = "";
        if (duplicates != NULL)
            CFStringGetCString(duplicates, pages, sizeof(pages), kCFStringEncodingUTF8);
        arguments = {pages};
        break;
    }
    default:
        return;
    }
    *message = PDECoreCreateMessage(CFSTR(kPageNumStringsTable), key, arguments);
}

/*
 * PageNumParseGetIntValue() - reads one page number (see the header). Returns 0, -4 or -5.
 */
SInt32 PageNumParseGetIntValue(CFStringRef part, SInt32 *value)
{
    SInt32 page = 0;
    SInt32 code = ParsePage(CopyText(part), &page);
    if (value != NULL)
        *value = page;
    return code;
}

/* ---- printing ------------------------------------------------------------------------- */

/*
 * PageNumListCreatePackagedString() - the items joined by ",", "%d" for a single page and
 * "%d-%d" for a range. Returns a new string, NULL for a NULL or empty list.
 */
CFStringRef PageNumListCreatePackagedString(PageNumList list)
{
    CFIndex count = PageNumListGetCount(list);
    if (count == 0)
        return NULL;
    std::string text;
    for (CFIndex i = 0; i < count; i++) {
        SInt32 first, last;
        if (!GetItemPages(PageNumListGetItemAtIndex(list, i), &first, &last))
            continue;
        char item[kPageNumItemTextSize];
        if (first == last)
            snprintf(item, sizeof(item), "%d", (int)first);
        else
            snprintf(item, sizeof(item), "%d-%d", (int)first, (int)last);
        if (!text.empty())
            text += ",";
        text += item;
    }
    return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingASCII);
}

/*
 * PageNumListCreateExtendedString() - every page of every item in list order, joined by ",",
 * with the same page strings in a new array. Returns a new string, NULL (no array, count 0)
 * for a NULL or empty list.
 */
CFStringRef PageNumListCreateExtendedString(PageNumList list, CFArrayRef *pages, SInt32 *count)
{
    if (pages != NULL)
        *pages = NULL;
    if (count != NULL)
        *count = 0;
    CFIndex items = PageNumListGetCount(list);
    if (items == 0)
        return NULL;

    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (array == NULL)
        return NULL;
    std::string text;
    SInt32 total = 0;
    for (CFIndex i = 0; i < items; i++) {
        SInt32 first, last;
        if (!GetItemPages(PageNumListGetItemAtIndex(list, i), &first, &last))
            continue;
        for (SInt32 page = first; page <= last; page++) {
            std::string number = FormatInt(page);
            CFStringRef pageString = CFStringCreateWithCString(kCFAllocatorDefault, number.c_str(), kCFStringEncodingASCII);
            if (pageString == NULL)
                continue;
            CFArrayAppendValue(array, pageString);
            CFRelease(pageString);
            if (!text.empty())
                text += ",";
            text += number;
            total++;
        }
    }
    CFStringRef result = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingASCII);
    if (result != NULL && pages != NULL)
        *pages = array;
    else
        CFRelease(array);
    if (result != NULL && count != NULL)
        *count = total;
    return result;
}

/* ---- typing --------------------------------------------------------------------------- */

/*
 * PageNumKeyFilterEx() - decides whether c may be typed at index into text (see the header).
 * Returns true when it may.
 */
Boolean PageNumKeyFilterEx(UniChar c, const TextInfo *rule, CFStringRef text, CFIndex index)
{
    Boolean accepted = rule != NULL ? UnicodeKeyFilterWithTextInfo(c, rule)
                                    : UnicodeKeyFilter(c, kTextTypePageNum, 0, NULL, 0, NULL);
    if (!accepted)
        return false;

    Text characters = CopyText(text);
    size_t length = characters.size();
    size_t i = index < 0 ? 0 : std::min((size_t)index, length);
    const bool opensNumber = c == u',' || c == u'-' || c == u'0';
    if (opensNumber && (length == 0 || i == 0 || characters[i - 1] == u',' || characters[i - 1] == u'-'))
        return false;
    if (length == 0 || c == u',')
        return true;

    const bool isDigit = c >= u'0' && c <= u'9';
    size_t before = 0;
    for (size_t j = i; j > 0; j--) {
        char16_t previous = characters[j - 1];
        if (previous == u',')
            break;
        if (previous == u'-') {
            if (c == u'-')
                return false;
            break;
        }
        before++;
    }
    size_t after = 0;
    for (size_t j = i; j < length && characters[j] != u',' && characters[j] != u'-'; j++)
        after++;

    if (before + (isDigit ? 1 : 0) > kPageNumMaxDigits)
        return false;
    size_t digits = before + after + (isDigit ? 1 : 0);
    return digits <= kPageNumMaxDigits || c == u'-';
}

/* ---- alerts --------------------------------------------------------------------------- */

/*
 * PageNumShowErrorAlertArgument() - shows the message in a one-button caution alert through
 * the alert hook. Returns the button number, 0 when nothing was shown.
 */
SInt16 PageNumShowErrorAlertArgument(CFStringRef message, PMPrintSession session)
{
    if (message == NULL)
        return 0;
    return PDECoreTextShowAlertHook(kPageNumAlertType, message, NULL, kPageNumAlertButtons, kPageNumAlertDefaultButton,
                                    NULL, NULL, NULL, false, session);
}

/*
 * PDECoreTextSetAlertHook() - connects the function that shows the alerts of the text and
 * page-list code (NULL disconnects it).
 */
void PDECoreTextSetAlertHook(PDECoreTextAlertProc proc)
{
    sTextAlertHook = proc;
}

/*
 * PDECoreTextShowAlertHook() - shows an alert through the connected function, or as the
 * core's plain standard alert (MyShowAlertArgument) when none is connected. Returns the
 * button number, 0 when no alert was shown.
 */
SInt16 PDECoreTextShowAlertHook(SInt16 alertType, CFStringRef message, CFStringRef explanation, SInt16 buttonCount,
                                SInt16 defaultButton, CFStringRef okText, CFStringRef cancelText, CFStringRef otherText,
                                Boolean showHelp, PMPrintSession session)
{
    if (sTextAlertHook == NULL)
        return MyShowAlertArgument(alertType, message, explanation, buttonCount, defaultButton, okText, cancelText,
                                   otherText, showHelp, session);
    return sTextAlertHook(alertType, message, explanation, buttonCount, defaultButton, okText, cancelText, otherText,
                          showHelp, session);
}

/* ---- helpers -------------------------------------------------------------------------- */

/*
 * CopyText() - the UTF-16 units of a string (empty for NULL).
 */
static Text CopyText(CFStringRef string)
{
    Text text;
    if (string == NULL || CFGetTypeID(string) != CFStringGetTypeID())
        return text;
    CFIndex count = CFStringGetLength(string);
    if (count <= 0)
        return text;
    std::vector<UniChar> units((size_t)count);
    CFStringGetCharacters(string, CFRangeMake(0, count), units.data());
    text.assign(units.begin(), units.end());
    return text;
}

/*
 * SplitText() - the pieces of text between separators (an empty text gives one empty piece).
 */
static std::vector<Text> SplitText(const Text &text, char16_t separator)
{
    std::vector<Text> pieces;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == Text::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    return pieces;
}

/*
 * ParsePage() - at most 4 characters (else -4) whose leading decimal digits give a page in
 * 1-9999 (else -5). Returns 0 with the page in value.
 */
static SInt32 ParsePage(const Text &part, SInt32 *value)
{
    *value = 0;
    if (part.size() > kPageNumMaxDigits)
        return kPageNumTooManyDigits;
    SInt32 page = 0;
    for (char16_t c : part) {
        if (c < u'0' || c > u'9')
            break;
        page = page * 10 + (c - u'0');
    }
    if (page < kPageNumFirstPage || page > kPageNumLastPage)
        return kPageNumOutOfRange;
    *value = page;
    return kPageNumNoError;
}

/*
 * CreateListFromRanges() - a new list of items made from the ranges, NULL when memory is
 * short.
 */
static PageNumList CreateListFromRanges(const std::vector<PageRange> &ranges)
{
    CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (list == NULL)
        return NULL;
    for (const PageRange &range : ranges) {
        PageNumItem item = PageNumCreateItemWithIntValue(range.first, range.last);
        if (item == NULL) {
            CFRelease(list);
            return NULL;
        }
        CFArrayAppendValue(list, item);
        CFRelease(item);
    }
    return list;
}

/*
 * FormatInt() - a number as decimal text.
 */
static std::string FormatInt(SInt32 value)
{
    char text[kPageNumItemTextSize];
    snprintf(text, sizeof(text), "%d", (int)value);
    return text;
}

/*
 * GetItemPages() - the two pages of an item. Returns false for a NULL or malformed item.
 */
static Boolean GetItemPages(PageNumItem item, SInt32 *first, SInt32 *last)
{
    if (item == NULL || CFGetTypeID(item) != CFArrayGetTypeID() || CFArrayGetCount(item) != 2)
        return false;
    CFTypeRef a = CFArrayGetValueAtIndex(item, 0), b = CFArrayGetValueAtIndex(item, 1);
    if (a == NULL || b == NULL || CFGetTypeID(a) != CFNumberGetTypeID() || CFGetTypeID(b) != CFNumberGetTypeID())
        return false;
    CFNumberGetValue((CFNumberRef)a, kCFNumberSInt32Type, first);
    CFNumberGetValue((CFNumberRef)b, kCFNumberSInt32Type, last);
    return true;
}
