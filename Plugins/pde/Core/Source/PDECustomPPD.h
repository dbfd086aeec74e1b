/*
 * PDECustomPPD.h - PPD options in memory (PPDUIOption and its string-free variant
 * PPDUIOptionTiny), their look-ups, and the paper and installable-option questions asked of the
 * queue's PPD.
 *
 * Texts: libcups hands out every PPD text already converted to UTF-8 and reports "UTF-8" as the
 * PPD's language encoding, so the encoding table below selects UTF-8 for them and they are
 * never converted a second time. Keywords are always taken as UTF-8.
 */
#ifndef PDECUSTOM_PPD_H
#define PDECUSTOM_PPD_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

/* Buffer sizes of the Tiny records and of keyword conversions (NUL included). */
#define kPPDUIOptionKeywordSize 41
#define kPPDUIOptionTinyTextSize 123
/* Name buffer of a wide-paper row (NUL included). */
#define kPPDWidePaperNameSize 44

/* The option whose items carry page sizes. */
#define kPPDPageSizeKeyword "PageSize"
/* The group of installable options, and the group left out of the default check. */
#define kPPDInstallableOptionsGroup "InstallableOptions"
#define kPPDGeneralGroup "General"
/* A choice key that stands for a separator line in a popup menu. */
#define kPPDSeparatorKey CFSTR("--Separator--")

/* Paper size of a "PageSize" item in points: width, length, imageable area. */
typedef struct PPDUIOptionPageSize {
    double width;
    double length;
    double top;
    double left;
    double bottom;
    double right;
} PPDUIOptionPageSize;

typedef struct PPDUIOption PPDUIOption;

/* One choice; the record owns both strings and the page-size block. */
typedef struct PPDUIOptionItem {
    CFStringRef key;                /* choice keyword */
    CFStringRef alias;              /* choice text; "" for items appended without one */
    PPDUIOptionPageSize *pageSize;  /* NULL unless a "PageSize" item */
    PPDUIOption *owner;
} PPDUIOptionItem;

/* One PPD option with its choices in PPD order. */
struct PPDUIOption {
    CFStringRef key;        /* option keyword */
    CFStringRef alias;      /* option text */
    SInt16 defaultIndex;    /* 0-based index of the PPD's default choice */
    SInt16 markedIndex;     /* 0-based index of the marked choice; controls move it */
    SInt16 itemCount;
    PPDUIOptionItem *items; /* itemCount items and a zeroed end item */
};

typedef struct PPDUIOptionTiny PPDUIOptionTiny;

/* One choice without string objects; the strings are cut to fit and end in NUL. */
typedef struct PPDUIOptionTinyItem {
    char key[kPPDUIOptionKeywordSize];
    char alias[kPPDUIOptionTinyTextSize]; /* raw PPD bytes */
    PPDUIOptionTiny *owner;
} PPDUIOptionTinyItem;

struct PPDUIOptionTiny {
    char key[kPPDUIOptionKeywordSize];
    char alias[kPPDUIOptionTinyTextSize];
    SInt16 defaultIndex;
    SInt16 markedIndex;
    SInt16 itemCount;
    PPDUIOptionTinyItem *items;
};

/* A row of the wide-paper table. */
typedef struct Qor5WidePaperEntry {
    char name[kPPDWidePaperNameSize];
    CFStringRef nameString;
} Qor5WidePaperEntry;

/* The wide papers, ended by an empty row (iNumOfWidePaperEntry rows in all). */
extern const Qor5WidePaperEntry Qor5WidePapers[];
extern const SInt32 iNumOfWidePaperEntry;

/* The text encoding of a PPD language-encoding name (exact comparison): "ISOLatin1",
 * "WindowsANSI", "JIS83-RKSJ", "UTF-8"/"UTF8", anything else or NULL Mac Roman. */
CFStringEncoding PPDGetTextEncoding(const char *languageEncoding);

/* ---- building and freeing -------------------------------------------------------------- */

/* A new option record (free it with DeletePPDUIOption), NULL when the option is absent, has
 * no choices, or memory runs out. */
PPDUIOption *CreatePPDUIOption(ppd_file_t *ppd, const char *keyword);
/* The same from a string keyword of at most 40 UTF-8 bytes (NULL or longer: NULL). */
PPDUIOption *CreatePPDUIOptionWithCFKey(ppd_file_t *ppd, CFStringRef keyword);

/* Fills a caller-held record (its earlier contents are not read: clear it first when it holds
 * items). True on success; on failure the record is left empty. */
Boolean SetupPPDUIOption(PPDUIOption *option, ppd_file_t *ppd, const char *keyword);
Boolean SetupPPDUIOptionWithCFKey(PPDUIOption *option, ppd_file_t *ppd, CFStringRef keyword);

/* Releases all strings, page sizes and the item array; leaves the record empty. */
void ClearPPDUIOption(PPDUIOption *option);
/* Clears and frees a record made by CreatePPDUIOption; NULL is ignored. */
void DeletePPDUIOption(PPDUIOption *option);

/* Fills a Tiny record: 1 on success, 0 when the option is absent, has no choices, has an empty
 * keyword or text, or memory runs out (the record is then left empty). */
int SetupPPDUIOptionTiny(PPDUIOptionTiny *option, ppd_file_t *ppd, const char *keyword);
/* Frees the item array and leaves the record empty. */
void ClearPPDUIOptionTiny(PPDUIOptionTiny *option);

/* ---- look-ups (comparisons ignore case; searches run from the last item, so the last of
 * equal keys wins; results are borrowed from the record) ------------------------------------ */

SInt32 PPDUIOptionKeyToIndex(const PPDUIOption *option, CFStringRef key);
CFStringRef PPDUIOptionKeyToAlias(const PPDUIOption *option, CFStringRef key);
CFStringRef PPDUIOptionAliasToKey(const PPDUIOption *option, CFStringRef alias);
CFStringRef PPDUIOptionIndexToKey(const PPDUIOption *option, SInt32 index);
CFStringRef PPDUIOptionIndexToAlias(const PPDUIOption *option, SInt32 index);
CFStringRef PPDUIOptionGetDefaultKey(const PPDUIOption *option);
CFStringRef PPDUIOptionGetDefaultAlias(const PPDUIOption *option);
CFStringRef PPDUIOptionGetSelfKey(const PPDUIOption *option);
CFStringRef PPDUIOptionGetSelfAlias(const PPDUIOption *option);
SInt16 PPDUIOptionGetItemCount(const PPDUIOption *option);
SInt16 PPDUIOptionGetDefaultIndex(const PPDUIOption *option);

/* Appends one item per key that the option does not hold yet (case-sensitive test), with
 * copies of key and text ("" without texts), no page size. True, also for NULL or empty input;
 * false only when the item array cannot grow. */
Boolean PPDUIOptionAppendItemsWithStrings(PPDUIOption *option, CFIndex count, const CFStringRef *keys,
                                          const CFStringRef *texts);

/* For every option of the PPD's top-level groups but "InstallableOptions" and "General" that
 * the dictionary has no entry for and whose marked choice is not its default: marks the
 * default. True when it marked anything; false for NULL arguments. */
Boolean PPDUIOptionDefaultCheckDictionary(CFDictionaryRef dictionary, ppd_file_t *ppd);

/* ---- paper ----------------------------------------------------------------------------- */

/* For a "PageSize" option: true when an item's page size equals the rectangle's size in that
 * orientation (2 and 4 are landscape); *key := that item's key (borrowed) when key is given. */
Boolean PPDPaperSizeFindAdjustedPMRect(const PPDUIOption *option, const PMRect *rect, SInt32 orientation,
                                       CFStringRef *key);

/* True when the rectangle's size lies within the PPD's custom paper range. */
Boolean IsCustomPaperSizeWithinRange(PMPrintSession session, const PMRect *rect, SInt32 orientation);

/* *result := true when paperName is not a "PageSize" choice (with checkSize and a rectangle:
 * and no "PageSize" item has the rectangle's size); false when it is one or the PPD or option
 * is missing. Returns 0. */
OSStatus IsCustomPaper(PMPrintSession session, CFStringRef paperName, const PMRect *rect, SInt32 orientation,
                       Boolean checkSize, Boolean *result);

/* *result := true when paperName is a "PageSize" choice and a name of the wide-paper table.
 * Returns 0. */
OSStatus IsWidePaper(PMPrintSession session, CFStringRef paperName, const PMRect *rect, SInt32 orientation,
                     Boolean *result);

/* ---- PPD views ------------------------------------------------------------------------- */

/* A new array (owned) with one dictionary per UI constraint in PPD order: "option1",
 * "choice1", "option2", "choice2" (a missing choice is ""). NULL without PPD. */
CFArrayRef CreatePPDConstraintsArray(ppd_file_t *ppd);

/* A new dictionary (owned): for each option of the group "InstallableOptions", keyword -> the
 * marked choice's keyword, or the default's when none is marked. NULL without PPD. */
CFDictionaryRef CreatePPDInstallableOptionDict(ppd_file_t *ppd);

#endif /* PDECUSTOM_PPD_H */
