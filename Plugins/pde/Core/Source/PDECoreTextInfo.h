/*
 * PDECoreTextInfo.h - text-input rules of edit texts: the rule record read from the
 * customisation file, the character classes of the text types, the display width that every
 * length limit of the system uses (a full-width character counts 2), cleaning and checking a
 * text against a rule, and two small string helpers of the summaries.
 *
 * Texts are UTF-16 as the string services hold them; composed character sequences (a base
 * character with its combining marks, a surrogate pair) are found by ICU's character break
 * iterator and always kept together.
 */
#ifndef PDECORE_TEXTINFO_H
#define PDECORE_TEXTINFO_H

#include <Carbon/Carbon.h>

/* Text types of a rule (the "TextType" names of kTextTypeTable). */
enum {
    kTextTypeDefault = 0,
    kTextTypeDigit = 1,
    kTextTypeXDigit = 2,
    kTextTypeAlpha = 3,
    kTextTypeAlnum = 4,
    kTextTypeCSym = 5,
    kTextTypeGraph = 6,
    kTextTypePrint = 7,
    kTextTypeASCII = 8,
    kTextTypeUmGraph = 9,
    kTextTypeChapter = 10,
    kTextTypePageNum = 11,
    kTextTypePageNum2 = 12,
    kTextTypeSignedDigit = 13,
    kTextTypeCount = 14
};

/* One row of the text-type table: the customisation file's name and its code. */
typedef struct TextTypeEntry {
    const char *name;
    UInt16 code;
} TextTypeEntry;

extern const TextTypeEntry kTextTypeTable[kTextTypeCount];

/* A text-input rule. Lengths are display widths; the character arrays are owned by the record
 * (malloc'd), NULL when their count is 0. */
typedef struct TextInfo {
    UInt16 textType;       /* a code of kTextTypeTable, 0 when absent */
    SInt16 minLength;      /* 0 = no minimum */
    SInt16 maxLength;      /* 0 or less = no limit */
    SInt16 maxPageCount;   /* page lists; 0 or less = no limit */
    UInt32 permittedCount;
    UniChar *permitted;    /* accepted in addition to the type's class */
    UInt32 forbiddenCount;
    UniChar *forbidden;    /* rejected although in the type's class */
} TextInfo;

/* ---- rules ---------------------------------------------------------------------------- */

/* A new rule read from a "TextInfo" dictionary (NULL dictionary: the all-zero rule). Returns
 * the record, freed by DeleteTextInfo, or NULL when memory is short. */
TextInfo *CreateTextInfoWithDictionary(CFDictionaryRef dictionary);
/* Fills an existing record from the dictionary (its old arrays are not freed: pass a cleared
 * or new record). Returns 0, -50 for a NULL record. */
OSStatus InitTextInfoWithDictionary(TextInfo *record, CFDictionaryRef dictionary);
/* Copies the four numbers and duplicates both character arrays into destination (whose old
 * arrays are not freed). Returns 0, -50 for a NULL argument, -108 when memory is short (the
 * destination is then left without arrays). */
OSStatus CopyTextInfo(const TextInfo *source, TextInfo *destination);
/* Frees both arrays and zeroes their counts. Returns 0 (also for NULL). */
OSStatus ClearTextInfo(TextInfo *record);
/* Clears and frees the record. Returns 0 (also for NULL). */
OSStatus DeleteTextInfo(TextInfo *record);

/* Whether a character may be typed: the permitted list accepts, else the forbidden list
 * rejects, else the text type's class decides. */
Boolean UnicodeKeyFilter(UInt32 codePoint, UInt16 textType, UInt32 permittedCount, const UniChar *permitted,
                         UInt32 forbiddenCount, const UniChar *forbidden);
/* The same with the rule's fields; a NULL rule accepts every character. */
Boolean UnicodeKeyFilterWithTextInfo(UInt32 codePoint, const TextInfo *rule);
/* True below U+0020 and for U+007F. */
Boolean UnicodeIsControl(UInt32 codePoint);

/* ---- width and characters ------------------------------------------------------------- */

/* True when the code point is full-width (East Asian Wide, Fullwidth or Ambiguous as the
 * table of the system was made). */
Boolean IsFullWidthUnicodeChar(UInt32 codePoint);
/* Display width of a UTF-16 text: per composed character sequence 2 when its first code point
 * is full-width, else 1. 0 for a NULL or empty text or when the break service fails. */
UInt32 UCGetEastAsianTextWidth(const UniChar *text, UniCharCount length);
UInt32 MyGetUnicodeTextByteSize(const UniChar *text, UniCharCount length);
/* Display width of a string; 0 for NULL or empty. */
UInt32 CFStringGetEastAsianWidth(CFStringRef string);
UInt32 MyGetCFStringTextByteSize(CFStringRef string);
/* The code point at index (a surrogate pair combined) and, in nextIndex (may be NULL), where
 * the next composed character sequence starts. 0 when the index is outside the text or no
 * break can be found. */
UInt32 UCFindComposedCharAtIndex(const UniChar *text, UniCharCount length, UniCharCount index,
                                 UniCharCount *nextIndex);
/* A new string holding the one code point (two UTF-16 units above U+FFFF); the empty string
 * for 0 and for values above U+10FFFF. The caller releases it. */
CFStringRef UCCreateCFStringFrom32BitCode(UInt32 codePoint);

/* Display width of an edit text's text less that of its selected part (the width that
 * remains when the selection is replaced); 0 for a NULL control or an empty text. */
UInt32 MyGetEditTextByteSize(ControlRef editText);
/* The first code point of an edit text's text; 0 when the text is empty or the width outside
 * the selection is 0. */
UInt32 MyGetEditTextUInt32CodeAtIndex(ControlRef editText);

/* ---- validation ----------------------------------------------------------------------- */

/* Cleans a text against a rule and a room (display width): sequences whose first code point
 * the rule rejects are dropped and, with a positive room, the walk stops at the first kept
 * sequence that would exceed the room; room 0 empties the text, a negative room sets no width
 * limit. Returns true when the text changed. The UTF-16 variant works on a malloc'd buffer and
 * may replace it (the caller frees the buffer it ends with); the string variant replaces the
 * string at the address by a new one and releases the old one (the caller owns both). */
Boolean MyValidateUniCharString(UniChar **text, UniCharCount *length, const TextInfo *rule, SInt32 room);
Boolean MyValidateCFString(CFStringRef *string, const TextInfo *rule, SInt32 room);

/* Checks every composed character sequence against the rule. Returns true when all pass (the
 * out code is then 0); false with the first rejected code point otherwise. An empty text gives
 * false and 0. rejected may be NULL. */
Boolean MyCheckUniCharString(const UniChar *text, UniCharCount length, const TextInfo *rule, UInt32 *rejected);
Boolean MyCheckCFString(CFStringRef string, const TextInfo *rule, UInt32 *rejected);

/* ---- summary helpers ------------------------------------------------------------------ */

/* Longest indentation that MyCopyCFStringWithIndent makes. */
#define kTextInfoMaxIndent 64

/* A new string: indent spaces (at most kTextInfoMaxIndent), the string, and ':' when colon is
 * true. NULL for a NULL or empty string. The caller releases it. */
CFStringRef MyCopyCFStringWithIndent(CFStringRef string, SInt32 indent, Boolean colon);
/* Shortens the string at the address when it has more UTF-16 units than maximum: it is
 * replaced (the old one released) by its first maximum units followed by "..."; a surrogate
 * pair at the cut is left out whole. Returns 0, -50 for a NULL address or string or a maximum
 * of 0 or less, -1 when the shortened string cannot be made. */
OSStatus MyCFStringAbridge(CFStringRef *string, CFIndex maximum);

#endif /* PDECORE_TEXTINFO_H */
