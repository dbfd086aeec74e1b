/*
 * fuzz_pagenum.cpp - the page-list parser, its printed forms and the key filter on arbitrary
 * text: a list that parses prints a packaged form that parses to the same list, its extended
 * form names every page once, and the key filter answers for every position.
 *
 * Input: byte 0 the text type (10-13), byte 1 the maximum page count, byte 2 a character for
 * the key filter, then the text as UTF-8 (bytes that are not UTF-8 read as Latin-1).
 */
#include "FuzzEntry.h"

#include <string>

#include "PDECorePageNum.h"

/* Longest text one run parses. */
#define kFuzzPageNumMaxBytes 512

static std::string FuzzText(CFStringRef string)
{
    char buffer[64 * 1024];
    if (string == NULL || !CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8))
        return "";
    return buffer;
}

PDE_FUZZ_ENTRY(FuzzPageNum)
{
    if (size < 3)
        return 0;
    TextInfo rule = {};
    rule.textType = (UInt16)(kTextTypeChapter + data[0] % 4);
    rule.maxPageCount = (SInt16)(data[1] % 64);
    static const UniChar kKeys[] = {'0', '1', '5', '9', ',', '-', 'a', ' ', 0x65E5};
    UniChar key = kKeys[data[2] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    size_t length = size - 3 > kFuzzPageNumMaxBytes ? kFuzzPageNumMaxBytes : size - 3;

    CFStringRef text = CFStringCreateWithBytes(NULL, data + 3, (CFIndex)length, kCFStringEncodingUTF8, false);
    if (text == NULL)
        text = CFStringCreateWithBytes(NULL, data + 3, (CFIndex)length, kCFStringEncodingISOLatin1, false);
    if (text == NULL)
        return 0;

    SInt32 error = 1;
    CFStringRef message = NULL;
    PageNumList list = PageNumListCreate(text, &rule, &error, &message);
    FUZZ_CHECK((list != NULL) == (error == kPageNumNoError));
    FUZZ_CHECK((message != NULL) == (error != kPageNumNoError));
    FUZZ_CHECK(error == 0 || error == -1 || error == -2 || error == -4 || error == -5 || error == -6 || error == -7);
    if (list != NULL) {
        CFIndex count = PageNumListGetCount(list);
        FUZZ_CHECK(count > 0);
        SInt32 pages = 0, previousLast = -1;
        for (CFIndex i = 0; i < count; i++) {
            PageNumItem item = PageNumListGetItemAtIndex(list, i);
            SInt32 first = PageNumItemGetFirstPage(item), last = PageNumItemGetLastPage(item);
            FUZZ_CHECK(first >= kPageNumFirstPage && first <= last && last <= kPageNumLastPage);
            FUZZ_CHECK(first > previousLast + 1); /* sorted, no overlap, nothing adjacent */
            previousLast = last;
            pages += last - first + 1;
        }
        if (rule.textType == kTextTypeChapter && rule.maxPageCount > 0)
            FUZZ_CHECK(pages <= rule.maxPageCount);

        CFStringRef packaged = PageNumListCreatePackagedString(list);
        FUZZ_CHECK(packaged != NULL);
        TextInfo open = {};
        open.textType = kTextTypePageNum;
        PageNumList again = PageNumListCreate(packaged, &open, NULL, NULL);
        FUZZ_CHECK(again != NULL && CFEqual(again, list));
        CFStringRef repackaged = PageNumListCreatePackagedString(again);
        FUZZ_CHECK(FuzzText(repackaged) == FuzzText(packaged));
        CFRelease(repackaged);
        PageNumListRelease(again);
        CFRelease(packaged);

        CFArrayRef pageStrings = NULL;
        SInt32 extendedCount = 0;
        CFStringRef extended = PageNumListCreateExtendedString(list, &pageStrings, &extendedCount);
        FUZZ_CHECK(extended != NULL && pageStrings != NULL);
        FUZZ_CHECK(extendedCount == pages && CFArrayGetCount(pageStrings) == pages);
        CFRelease(pageStrings);
        CFRelease(extended);
        PageNumListRelease(list);
    }
    if (message != NULL)
        CFRelease(message);

    /* The key filter answers for every insertion point, also outside the text. */
    CFIndex characters = CFStringGetLength(text);
    for (CFIndex i = -1; i <= characters + 1 && i < 64; i++)
        (void)PageNumKeyFilterEx(key, &rule, text, i);
    CFRelease(text);
    return 0;
}
