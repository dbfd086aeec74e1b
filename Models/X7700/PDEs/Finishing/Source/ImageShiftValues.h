/*
 * ImageShiftValues.h - the values of the image-shift dialogs: amounts shown in millimetres
 * (one decimal) or inches (two decimals) by the system's measurement setting, their little
 * arrows (tenths of a millimetre or hundredths of an inch), the stored amount (tenths of a
 * millimetre) and the signed "_2" companion, the limits and labels, the amount check, and the
 * back-side reverse table that mirrors the front's directions onto the back per binding.
 *
 * Numbers are read and written in the C locale whatever the process locale, and inch amounts
 * convert with exact decimal arithmetic, so that 1.50 in is 381 tenths of a millimetre.
 */
#ifndef IMAGE_SHIFT_VALUES_H
#define IMAGE_SHIFT_VALUES_H

#include <Carbon/Carbon.h>

/* Results of the amount's format and range test. */
enum {
    kImageShiftAmountOK = 0,
    kImageShiftAmountBadFormat = 1,
    kImageShiftAmountOutOfRange = 2
};

/* The amount's bounds in the shown unit, for the range alert. */
typedef struct ImageShiftBounds {
    double low;
    double high;
} ImageShiftBounds;

/* ---- conversions (each new string is the caller's; NULL for a NULL text) --------------- */

/* The field's text normalised: "%.1f" millimetres, "%.2f" inches. */
CFStringRef ImageShiftCopyNormalizedText(CFStringRef text, Boolean metric);
/* The arrows' value of a text: (t + 0.05) x 10 or (t + 0.005) x 100, truncated. */
SInt32 ImageShiftArrowFromText(CFStringRef text, Boolean metric);
/* The field's text of an arrow value: a / 10 "%.1f" or a / 100 "%.2f". */
CFStringRef ImageShiftCopyTextFromArrow(SInt32 arrow, Boolean metric);
/* The arrows' bound of a limit in whole millimetres: m x 10, or m / 25.4 in hundredths rounded. */
SInt32 ImageShiftArrowLimit(SInt32 millimetres, Boolean metric);
/* The range label "[lo ... hi]" of two limits in whole millimetres. */
CFStringRef ImageShiftCopyRangeLabel(SInt32 minimum, SInt32 maximum, Boolean metric);
/* The stored amount of a text in tenths of a millimetre, rounded ("123"). */
CFStringRef ImageShiftCopyStoredAmount(CFStringRef text, Boolean metric);
/* The field's text of a stored amount: s / 10 "%.1f", or s / 254 inches "%.2f". */
CFStringRef ImageShiftCopyTextFromStored(CFStringRef stored, Boolean metric);
/* The signed companion of a text in tenths of a millimetre, truncated; negative for "Up" or
 * "Left" (exact comparison); a zero amount never gets a minus sign. */
CFStringRef ImageShiftCopyCompanion(CFStringRef text, CFStringRef direction, Boolean metric);

/* The format and range test of an amount between two limits in whole millimetres: at most one
 * '.', at most one (millimetres) or two (inches) digits after it, within the bounds in the
 * shown unit. *fixed (may be NULL) gets the text completed ("5." -> "5.0", ".5" -> "0.5") when
 * the format is good and the text not empty, else NULL; *bounds (may be NULL) the bounds. */
SInt32 ImageShiftCheckAmount(CFStringRef text, SInt32 minimum, SInt32 maximum, Boolean metric, CFStringRef *fixed,
                             ImageShiftBounds *bounds);

/* ---- the back-side reverse table -------------------------------------------------------- */

typedef struct BackAutoReverseRow {
    CFStringRef key; /* owned, may be NULL */
    UInt8 reverse;
} BackAutoReverseRow;

typedef struct BackAutoReverseTable {
    UInt8 setUp;
    CFStringRef bindingKeyName; /* owned, may be NULL; no look-up consults it */
    SInt32 udCount;
    BackAutoReverseRow *udRows;
    SInt32 lrCount;
    BackAutoReverseRow *lrRows;
} BackAutoReverseTable;

/* Fills a zeroed table from the section's "BackAutoReverseSetting" (nothing without one). 0. */
OSStatus UtilFinishing_SetupBackAutoSettings(BackAutoReverseTable *table, CFDictionaryRef section);
/* One axis's rows of the setting: *count elements of the array under axisKey, a new zeroed row
 * array (freed by UtilFinishing_ClearBackAutoSettings). 0, -108 without memory. */
OSStatus UtilFinishing_SetupBindingSetting(CFDictionaryRef setting, CFStringRef axisKey, SInt32 *count,
                                           BackAutoReverseRow **rows);
/* Releases the rows' keys and arrays; the caller frees the table. Returns 1. */
SInt32 UtilFinishing_ClearBackAutoSettings(BackAutoReverseTable *table);
/* Whether the back key's axis runs opposite to the front for the model dictionary's binding
 * (the rules in order; see ImageShiftValues.cpp). */
Boolean ImageShiftIsReverseInDictionary(CFDictionaryRef model, const BackAutoReverseTable *table, CFStringRef backKey);
/* The same over the session's model dictionary. */
Boolean UtilFinishing_IsBackAutoSettings(PMPrintSession session, const BackAutoReverseTable *table,
                                         CFStringRef backKey);
/* The back's signed value in tenths of a millimetre under the automatic back setting: the front
 * amount, negative for "Up"/"Left", negated again when the back axis reverses; rounded; a zero
 * never negative. A new string, NULL for a NULL text. */
CFStringRef ImageShiftCopyBackValue(CFStringRef text, CFStringRef frontDirection, Boolean reverse, Boolean metric);
CFStringRef convertImageShiftValue(CFStringRef text, CFStringRef frontDirection, PMPrintSession session,
                                   const BackAutoReverseTable *table, CFStringRef backKey);
/* The direction mirrored ("Up" <-> "Down", "Left" <-> "Right") when the back axis reverses,
 * else the direction itself (borrowed or constant). */
CFStringRef convertImageShiftRadioValue(CFStringRef direction, PMPrintSession session,
                                        const BackAutoReverseTable *table, CFStringRef backKey);

/* The mirrored direction ("Up" <-> "Down", "Left" <-> "Right", exact comparison), a constant;
 * NULL for any other text. */
CFStringRef ImageShiftMirroredDirection(CFStringRef direction);

/* The amount check at OK: an edit text with a text rule must reach its minimum width, hold only
 * characters its rule accepts and, for a "digit" rule with limits, pass ImageShiftCheckAmount
 * (its completed text replaces the record's). A failure shows its "Core" alert (one button)
 * for the session and gives false. The title is not used; a NULL label counts as "". */
struct PDEControlData;
Boolean FinishingControlDataValidationArgument(struct PDEControlData *record, CFStringRef title, CFStringRef label,
                                               Boolean metric, PMPrintSession session);

#endif /* IMAGE_SHIFT_VALUES_H */
