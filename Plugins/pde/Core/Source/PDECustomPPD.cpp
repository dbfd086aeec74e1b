/*
 * PDECustomPPD.cpp - PPD options in memory, their look-ups, paper questions and the PPD views
 * of constraints and installable options.
 */
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* The wide papers; the empty row ends the table. */
const Qor5WidePaperEntry Qor5WidePapers[] = {
    {"A3Wide", CFSTR("A3Wide")},
    {"A4Wide", CFSTR("A4Wide")},
    {"A5Wide", CFSTR("A5Wide")},
    {"B4Wide", CFSTR("B4Wide")},
    {"B5Wide", CFSTR("B5Wide")},
    {"12x18Wide", CFSTR("12x18Wide")},
    {"11x17Wide", CFSTR("11x17Wide")},
    {"8.5x11Wide", CFSTR("8.5x11Wide")},
    {"5.5x8.5Wide", CFSTR("5.5x8.5Wide")},
    {"", NULL},
};
const SInt32 iNumOfWidePaperEntry = (SInt32)(sizeof Qor5WidePapers / sizeof Qor5WidePapers[0]);

/* Largest item count a record can hold (its count is a signed 16-bit number). */
static const int kPPDMaxItems = INT16_MAX;

/* One row of the language-encoding table. */
typedef struct PPDEncodingEntry {
    const char *name;
    CFStringEncoding encoding;
} PPDEncodingEntry;

static const PPDEncodingEntry kPPDEncodings[] = {
    {"ISOLatin1", kCFStringEncodingISOLatin1},
    {"WindowsANSI", kCFStringEncodingWindowsLatin1},
    {"JIS83-RKSJ", kCFStringEncodingMacJapanese},
    {"UTF-8", kCFStringEncodingUTF8},
    {"UTF8", kCFStringEncodingUTF8},
};

static CFStringRef PPDCreateString(const char *text, CFStringEncoding encoding);
static CFStringRef PPDCreateASCIIString(const char *text);
static bool PPDKeywordFromString(CFStringRef keyword, char buffer[kPPDUIOptionKeywordSize]);
static bool PPDStringEqualIgnoringCase(CFStringRef a, CFStringRef b);
static ppd_size_t *PPDFindSize(ppd_file_t *ppd, int index, const char *name);
static void PPDCopyCut(char *dst, size_t size, const char *src);
static bool PPDPaperDimensions(const PMRect *rect, SInt32 orientation, float *width, float *length);
static ppd_file_t *PPDOfSession(PMPrintSession session);
static bool PPDIsPageSizeChoice(PMPrintSession session, CFStringRef paperName, PPDUIOption *pageSize);

/* The text encoding of a PPD language-encoding name; Mac Roman for others and NULL. */
CFStringEncoding PPDGetTextEncoding(const char *languageEncoding)
{
    if (languageEncoding == NULL)
        return kCFStringEncodingMacRoman;
    for (const PPDEncodingEntry &entry : kPPDEncodings)
        if (strcmp(entry.name, languageEncoding) == 0)
            return entry.encoding;
    return kCFStringEncodingMacRoman;
}

/* ---- building and freeing -------------------------------------------------------------- */

/* A new record of the option (owned; DeletePPDUIOption), NULL on failure. */
PPDUIOption *CreatePPDUIOption(ppd_file_t *ppd, const char *keyword)
{
    PPDUIOption *option = (PPDUIOption *)calloc(1, sizeof(PPDUIOption));
    if (option == NULL)
        return NULL;
    if (!SetupPPDUIOption(option, ppd, keyword)) {
        free(option);
        return NULL;
    }
    return option;
}

/* A new record from a string keyword of at most 40 UTF-8 bytes. */
PPDUIOption *CreatePPDUIOptionWithCFKey(ppd_file_t *ppd, CFStringRef keyword)
{
    char buffer[kPPDUIOptionKeywordSize];
    if (!PPDKeywordFromString(keyword, buffer))
        return NULL;
    return CreatePPDUIOption(ppd, buffer);
}

/* Fills a caller-held record from the PPD option. */
Boolean SetupPPDUIOption(PPDUIOption *option, ppd_file_t *ppd, const char *keyword)
{
    if (option == NULL)
        return false;
    memset(option, 0, sizeof *option);
    if (ppd == NULL || keyword == NULL)
        return false;
    ppd_option_t *o = ppdFindOption(ppd, keyword);
    if (o == NULL || o->num_choices < 1 || o->num_choices >= kPPDMaxItems)
        return false;

    option->items = (PPDUIOptionItem *)calloc((size_t)o->num_choices + 1, sizeof(PPDUIOptionItem));
    if (option->items == NULL)
        return false;
    CFStringEncoding encoding = PPDGetTextEncoding(ppd->lang_encoding);
    option->key = PPDCreateString(o->keyword, kCFStringEncodingUTF8);
    option->alias = PPDCreateString(o->text, encoding);
    option->itemCount = (SInt16)o->num_choices;
    option->defaultIndex = -1;
    option->markedIndex = -1;
    bool ok = option->key != NULL && option->alias != NULL;

    ppd_choice_t *marked = ppdFindMarkedChoice(ppd, o->keyword);
    for (int i = 0; i < o->num_choices && ok; i++) {
        ppd_choice_t *choice = &o->choices[i];
        PPDUIOptionItem *item = &option->items[i];
        item->key = PPDCreateString(choice->choice, kCFStringEncodingUTF8);
        item->alias = PPDCreateString(choice->text, encoding);
        item->owner = option;
        item->pageSize = NULL;
        ok = item->key != NULL && item->alias != NULL;
        if (strcmp(choice->choice, o->defchoice) == 0)
            option->defaultIndex = (SInt16)i;
        /* A marked choice counts for every choice whose keyword begins it; the last one wins. */
        if (marked != NULL && strncmp(marked->choice, choice->choice, strlen(choice->choice)) == 0)
            option->markedIndex = (SInt16)i;
    }
    if (option->defaultIndex < 0)
        option->defaultIndex = 0;
    if (option->markedIndex < 0)
        option->markedIndex = option->defaultIndex;

    if (ok && strcmp(o->keyword, kPPDPageSizeKeyword) == 0 && ppd->num_sizes == o->num_choices) {
        for (int i = 0; i < o->num_choices && ok; i++) {
            ppd_size_t *size = PPDFindSize(ppd, i, o->choices[i].choice);
            if (size == NULL)
                continue;
            PPDUIOptionPageSize *block = (PPDUIOptionPageSize *)malloc(sizeof(PPDUIOptionPageSize));
            if (block == NULL) {
                ok = false;
                break;
            }
            block->width = size->width;
            block->length = size->length;
            block->top = size->top;
            block->left = size->left;
            block->bottom = size->bottom;
            block->right = size->right;
            option->items[i].pageSize = block;
        }
    }
    if (!ok) {
        ClearPPDUIOption(option);
        return false;
    }
    return true;
}

/* Fills a caller-held record from a string keyword of at most 40 UTF-8 bytes. */
Boolean SetupPPDUIOptionWithCFKey(PPDUIOption *option, ppd_file_t *ppd, CFStringRef keyword)
{
    char buffer[kPPDUIOptionKeywordSize];
    if (option == NULL)
        return false;
    if (!PPDKeywordFromString(keyword, buffer)) {
        memset(option, 0, sizeof *option);
        return false;
    }
    return SetupPPDUIOption(option, ppd, buffer);
}

/* Releases everything the record holds and leaves it empty. */
void ClearPPDUIOption(PPDUIOption *option)
{
    if (option == NULL)
        return;
    if (option->items != NULL) {
        for (SInt16 i = 0; i < option->itemCount; i++) {
            PPDUIOptionItem *item = &option->items[i];
            if (item->key)
                CFRelease(item->key);
            if (item->alias)
                CFRelease(item->alias);
            free(item->pageSize);
        }
        free(option->items);
    }
    if (option->key)
        CFRelease(option->key);
    if (option->alias)
        CFRelease(option->alias);
    memset(option, 0, sizeof *option);
}

/* Clears and frees a record made by CreatePPDUIOption. */
void DeletePPDUIOption(PPDUIOption *option)
{
    if (option == NULL)
        return;
    ClearPPDUIOption(option);
    free(option);
}

/* Fills a Tiny record: strings copied and cut, texts as raw PPD bytes, no page sizes. */
int SetupPPDUIOptionTiny(PPDUIOptionTiny *option, ppd_file_t *ppd, const char *keyword)
{
    if (option == NULL)
        return 0;
    memset(option, 0, sizeof *option);
    if (ppd == NULL || keyword == NULL)
        return 0;
    ppd_option_t *o = ppdFindOption(ppd, keyword);
    if (o == NULL || o->num_choices < 1 || o->num_choices >= kPPDMaxItems || o->keyword[0] == '\0' ||
        o->text[0] == '\0')
        return 0;
    option->items = (PPDUIOptionTinyItem *)calloc((size_t)o->num_choices + 1, sizeof(PPDUIOptionTinyItem));
    if (option->items == NULL)
        return 0;
    PPDCopyCut(option->key, sizeof option->key, o->keyword);
    PPDCopyCut(option->alias, sizeof option->alias, o->text);
    option->itemCount = (SInt16)o->num_choices;
    option->defaultIndex = -1;
    option->markedIndex = -1;
    ppd_choice_t *marked = ppdFindMarkedChoice(ppd, o->keyword);
    for (int i = 0; i < o->num_choices; i++) {
        ppd_choice_t *choice = &o->choices[i];
        PPDUIOptionTinyItem *item = &option->items[i];
        PPDCopyCut(item->key, sizeof item->key, choice->choice);
        PPDCopyCut(item->alias, sizeof item->alias, choice->text);
        item->owner = option;
        if (strcmp(choice->choice, o->defchoice) == 0)
            option->defaultIndex = (SInt16)i;
        if (marked != NULL && strncmp(marked->choice, choice->choice, strlen(choice->choice)) == 0)
            option->markedIndex = (SInt16)i;
    }
    if (option->defaultIndex < 0)
        option->defaultIndex = 0;
    if (option->markedIndex < 0)
        option->markedIndex = option->defaultIndex;
    return 1;
}

/* Frees the Tiny record's items and leaves it empty. */
void ClearPPDUIOptionTiny(PPDUIOptionTiny *option)
{
    if (option == NULL)
        return;
    free(option->items);
    memset(option, 0, sizeof *option);
}

/* ---- look-ups -------------------------------------------------------------------------- */

/* 0-based index of the last item whose key equals key ignoring case, -1 when none. */
SInt32 PPDUIOptionKeyToIndex(const PPDUIOption *option, CFStringRef key)
{
    if (option == NULL || key == NULL || option->items == NULL)
        return -1;
    for (SInt32 i = option->itemCount - 1; i >= 0; i--)
        if (PPDStringEqualIgnoringCase(option->items[i].key, key))
            return i;
    return -1;
}

/* The text of the last item whose key equals key ignoring case, NULL when none. */
CFStringRef PPDUIOptionKeyToAlias(const PPDUIOption *option, CFStringRef key)
{
    SInt32 index = PPDUIOptionKeyToIndex(option, key);
    return index < 0 ? NULL : option->items[index].alias;
}

/* The key of the last item whose text equals alias ignoring case, NULL when none. */
CFStringRef PPDUIOptionAliasToKey(const PPDUIOption *option, CFStringRef alias)
{
    if (option == NULL || alias == NULL || option->items == NULL)
        return NULL;
    for (SInt32 i = option->itemCount - 1; i >= 0; i--)
        if (PPDStringEqualIgnoringCase(option->items[i].alias, alias))
            return option->items[i].key;
    return NULL;
}

/* The key of the item at index, NULL outside 0 .. count - 1. */
CFStringRef PPDUIOptionIndexToKey(const PPDUIOption *option, SInt32 index)
{
    if (option == NULL || option->items == NULL || index < 0 || index >= option->itemCount)
        return NULL;
    return option->items[index].key;
}

/* The text of the item at index, NULL outside 0 .. count - 1. */
CFStringRef PPDUIOptionIndexToAlias(const PPDUIOption *option, SInt32 index)
{
    if (option == NULL || option->items == NULL || index < 0 || index >= option->itemCount)
        return NULL;
    return option->items[index].alias;
}

/* The default item's key, NULL when the default index is outside the items. */
CFStringRef PPDUIOptionGetDefaultKey(const PPDUIOption *option)
{
    return option ? PPDUIOptionIndexToKey(option, option->defaultIndex) : NULL;
}

/* The default item's text, NULL when the default index is outside the items. */
CFStringRef PPDUIOptionGetDefaultAlias(const PPDUIOption *option)
{
    return option ? PPDUIOptionIndexToAlias(option, option->defaultIndex) : NULL;
}

CFStringRef PPDUIOptionGetSelfKey(const PPDUIOption *option)
{
    return option ? option->key : NULL;
}

CFStringRef PPDUIOptionGetSelfAlias(const PPDUIOption *option)
{
    return option ? option->alias : NULL;
}

SInt16 PPDUIOptionGetItemCount(const PPDUIOption *option)
{
    return option ? option->itemCount : 0;
}

SInt16 PPDUIOptionGetDefaultIndex(const PPDUIOption *option)
{
    return option ? option->defaultIndex : 0;
}

/* Appends the keys the option does not hold yet (case-sensitive), with copies of their texts. */
Boolean PPDUIOptionAppendItemsWithStrings(PPDUIOption *option, CFIndex count, const CFStringRef *keys,
                                          const CFStringRef *texts)
{
    if (option == NULL || keys == NULL || count <= 0)
        return true;
    for (CFIndex n = 0; n < count; n++) {
        CFStringRef key = keys[n];
        if (key == NULL)
            continue;
        bool held = false;
        for (SInt16 i = 0; i < option->itemCount && !held; i++)
            held = option->items[i].key != NULL && CFEqual(option->items[i].key, key);
        if (held)
            continue;
        if (option->itemCount >= kPPDMaxItems - 1)
            return false;
        PPDUIOptionItem *grown = (PPDUIOptionItem *)realloc(option->items,
                                                            ((size_t)option->itemCount + 2) * sizeof(PPDUIOptionItem));
        if (grown == NULL)
            return false;
        option->items = grown;
        PPDUIOptionItem *item = &option->items[option->itemCount];
        CFStringRef text = (texts != NULL && texts[n] != NULL) ? texts[n] : CFSTR("");
        item->key = CFStringCreateCopy(NULL, key);
        item->alias = CFStringCreateCopy(NULL, text);
        item->pageSize = NULL;
        item->owner = option;
        if (item->key == NULL || item->alias == NULL) {
            if (item->key)
                CFRelease(item->key);
            if (item->alias)
                CFRelease(item->alias);
            memset(item, 0, sizeof *item);
            return false;
        }
        option->itemCount++;
        memset(&option->items[option->itemCount], 0, sizeof(PPDUIOptionItem));
    }
    return true;
}

/* Marks the default of every option outside "InstallableOptions" and "General" that the
 * dictionary does not hold and whose marked choice differs from its default. */
Boolean PPDUIOptionDefaultCheckDictionary(CFDictionaryRef dictionary, ppd_file_t *ppd)
{
    if (dictionary == NULL || ppd == NULL)
        return false;
    Boolean changed = false;
    for (int g = 0; g < ppd->num_groups; g++) {
        ppd_group_t *group = &ppd->groups[g];
        if (strcmp(group->name, kPPDInstallableOptionsGroup) == 0 || strcmp(group->name, kPPDGeneralGroup) == 0)
            continue;
        for (int i = 0; i < group->num_options; i++) {
            ppd_option_t *o = &group->options[i];
            CFStringRef key = PPDCreateString(o->keyword, kCFStringEncodingUTF8);
            if (key == NULL)
                continue;
            bool held = CFDictionaryGetValue(dictionary, key) != NULL;
            CFRelease(key);
            if (held)
                continue;
            ppd_choice_t *marked = ppdFindMarkedChoice(ppd, o->keyword);
            if (marked != NULL && strcmp(marked->choice, o->defchoice) != 0) {
                ppdMarkOption(ppd, o->keyword, o->defchoice);
                changed = true;
            }
        }
    }
    return changed;
}

/* ---- paper ----------------------------------------------------------------------------- */

/* The first "PageSize" item whose size equals the rectangle's in that orientation. */
Boolean PPDPaperSizeFindAdjustedPMRect(const PPDUIOption *option, const PMRect *rect, SInt32 orientation,
                                       CFStringRef *key)
{
    if (option == NULL || rect == NULL || option->key == NULL || option->items == NULL)
        return false;
    if (!PPDStringEqualIgnoringCase(option->key, CFSTR(kPPDPageSizeKeyword)))
        return false;
    float width = 0, length = 0;
    if (!PPDPaperDimensions(rect, orientation, &width, &length))
        return false;
    for (SInt16 i = 0; i < option->itemCount; i++) {
        const PPDUIOptionPageSize *size = option->items[i].pageSize;
        if (size == NULL)
            continue;
        if ((float)size->width == width && (float)size->length == length) {
            if (key)
                *key = option->items[i].key;
            return true;
        }
    }
    return false;
}

/* True when the rectangle's size lies within the PPD's custom size range. */
Boolean IsCustomPaperSizeWithinRange(PMPrintSession session, const PMRect *rect, SInt32 orientation)
{
    ppd_file_t *ppd = PPDOfSession(session);
    float width = 0, length = 0;
    if (ppd == NULL || !PPDPaperDimensions(rect, orientation, &width, &length))
        return false;
    return ppd->custom_min[0] <= width && width <= ppd->custom_max[0] && ppd->custom_min[1] <= length &&
           length <= ppd->custom_max[1];
}

/* *result := whether paperName is a custom paper (not a "PageSize" choice). */
OSStatus IsCustomPaper(PMPrintSession session, CFStringRef paperName, const PMRect *rect, SInt32 orientation,
                       Boolean checkSize, Boolean *result)
{
    if (result == NULL)
        return noErr;
    *result = false;
    PPDUIOption pageSize;
    if (paperName == NULL || !SetupPPDUIOption(&pageSize, PPDOfSession(session), kPPDPageSizeKeyword))
        return noErr;
    bool custom = PPDUIOptionKeyToIndex(&pageSize, paperName) < 0;
    if (custom && checkSize && rect != NULL)
        custom = !PPDPaperSizeFindAdjustedPMRect(&pageSize, rect, orientation, NULL);
    ClearPPDUIOption(&pageSize);
    *result = custom;
    return noErr;
}

/* *result := whether paperName is a "PageSize" choice named in the wide-paper table. */
OSStatus IsWidePaper(PMPrintSession session, CFStringRef paperName, const PMRect *rect, SInt32 orientation,
                     Boolean *result)
{
    (void)rect;
    (void)orientation;
    if (result == NULL)
        return noErr;
    *result = false;
    PPDUIOption pageSize;
    if (paperName == NULL || !PPDIsPageSizeChoice(session, paperName, &pageSize))
        return noErr;
    ClearPPDUIOption(&pageSize);
    for (SInt32 i = 0; i < iNumOfWidePaperEntry && Qor5WidePapers[i].name[0] != '\0'; i++) {
        if (CFEqual(Qor5WidePapers[i].nameString, paperName)) {
            *result = true;
            break;
        }
    }
    return noErr;
}

/* ---- PPD views ------------------------------------------------------------------------- */

/* One dictionary per UI constraint, in PPD order (owned array). */
CFArrayRef CreatePPDConstraintsArray(ppd_file_t *ppd)
{
    if (ppd == NULL)
        return NULL;
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (array == NULL)
        return NULL;
    for (int i = 0; i < ppd->num_consts; i++) {
        const ppd_const_t *c = &ppd->consts[i];
        CFStringRef values[4] = {PPDCreateASCIIString(c->option1), PPDCreateASCIIString(c->choice1),
                                 PPDCreateASCIIString(c->option2), PPDCreateASCIIString(c->choice2)};
        CFStringRef keys[4] = {CFSTR("option1"), CFSTR("choice1"), CFSTR("option2"), CFSTR("choice2")};
        bool complete = values[0] && values[1] && values[2] && values[3];
        if (complete) {
            CFDictionaryRef entry = CFDictionaryCreate(NULL, (const void **)keys, (const void **)values, 4,
                                                       &kCFTypeDictionaryKeyCallBacks,
                                                       &kCFTypeDictionaryValueCallBacks);
            if (entry) {
                CFArrayAppendValue(array, entry);
                CFRelease(entry);
            }
        }
        for (CFStringRef v : values)
            if (v)
                CFRelease(v);
    }
    return array;
}

/* Installable option keyword -> marked (or default) choice keyword (owned dictionary). */
CFDictionaryRef CreatePPDInstallableOptionDict(ppd_file_t *ppd)
{
    if (ppd == NULL)
        return NULL;
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    if (dict == NULL)
        return NULL;
    for (int g = 0; g < ppd->num_groups; g++) {
        ppd_group_t *group = &ppd->groups[g];
        if (strcmp(group->name, kPPDInstallableOptionsGroup) != 0)
            continue;
        for (int i = 0; i < group->num_options; i++) {
            ppd_option_t *o = &group->options[i];
            ppd_choice_t *marked = ppdFindMarkedChoice(ppd, o->keyword);
            CFStringRef key = PPDCreateASCIIString(o->keyword);
            CFStringRef value = PPDCreateASCIIString(marked ? marked->choice : o->defchoice);
            if (key && value)
                CFDictionarySetValue(dict, key, value);
            if (key)
                CFRelease(key);
            if (value)
                CFRelease(value);
        }
    }
    return dict;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* A new string from PPD bytes in an encoding; bytes that are not valid in it are taken as ISO
 * Latin 1, so that every text gives a string. NULL only for NULL text or no memory. */
static CFStringRef PPDCreateString(const char *text, CFStringEncoding encoding)
{
    if (text == NULL)
        return NULL;
    CFStringRef s = CFStringCreateWithCString(NULL, text, encoding);
    if (s == NULL)
        s = CFStringCreateWithCString(NULL, text, kCFStringEncodingISOLatin1);
    return s;
}

/* A new string from ASCII bytes, NULL when the text is not ASCII. */
static CFStringRef PPDCreateASCIIString(const char *text)
{
    if (text == NULL)
        return NULL;
    return CFStringCreateWithCString(NULL, text, kCFStringEncodingASCII);
}

/* The keyword as UTF-8 in a 41-byte buffer; false for NULL or a longer keyword. */
static bool PPDKeywordFromString(CFStringRef keyword, char buffer[kPPDUIOptionKeywordSize])
{
    if (keyword == NULL)
        return false;
    return CFStringGetCString(keyword, buffer, kPPDUIOptionKeywordSize, kCFStringEncodingUTF8);
}

/* True when both strings are there and equal ignoring case. */
static bool PPDStringEqualIgnoringCase(CFStringRef a, CFStringRef b)
{
    return a != NULL && b != NULL && CFStringCompare(a, b, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

/* The PPD's size for the choice at index: the size at the same place when it carries the
 * choice's name, else the size of that name; NULL when the PPD has none. */
static ppd_size_t *PPDFindSize(ppd_file_t *ppd, int index, const char *name)
{
    if (index < ppd->num_sizes && strcmp(ppd->sizes[index].name, name) == 0)
        return &ppd->sizes[index];
    for (int i = 0; i < ppd->num_sizes; i++)
        if (strcmp(ppd->sizes[i].name, name) == 0)
            return &ppd->sizes[i];
    return NULL;
}

/* Copies src into dst of size bytes, cut to fit, always ending in NUL. */
static void PPDCopyCut(char *dst, size_t size, const char *src)
{
    size_t length = strlen(src);
    if (length >= size)
        length = size - 1;
    memcpy(dst, src, length);
    dst[length] = '\0';
}

/* Paper width and length of a rectangle in an orientation (2 and 4 turn it), as absolute
 * single-precision values. */
static bool PPDPaperDimensions(const PMRect *rect, SInt32 orientation, float *width, float *length)
{
    if (rect == NULL)
        return false;
    double w, l;
    if (orientation == kPMLandscape || orientation == kPMReverseLandscape) {
        w = rect->bottom - rect->top;
        l = rect->right - rect->left;
    } else {
        w = rect->right - rect->left;
        l = rect->bottom - rect->top;
    }
    *width = fabsf((float)w);
    *length = fabsf((float)l);
    return true;
}

/* The session's PPD (borrowed) or NULL. */
static ppd_file_t *PPDOfSession(PMPrintSession session)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr)
        return NULL;
    return ppd;
}

/* True when paperName is a "PageSize" choice; pageSize is then filled (the caller clears it). */
static bool PPDIsPageSizeChoice(PMPrintSession session, CFStringRef paperName, PPDUIOption *pageSize)
{
    if (!SetupPPDUIOption(pageSize, PPDOfSession(session), kPPDPageSizeKeyword))
        return false;
    if (PPDUIOptionKeyToIndex(pageSize, paperName) < 0) {
        ClearPPDUIOption(pageSize);
        return false;
    }
    return true;
}
