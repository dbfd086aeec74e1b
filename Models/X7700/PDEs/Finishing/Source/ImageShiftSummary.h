/*
 * ImageShiftSummary.h - the summary rows of the three image-shift dialogs (pane summary, detail
 * set, detail view) built from what the dialog or the ticket holds, as one plain function so
 * that a table of cases reaches it without a window.
 */
#ifndef IMAGE_SHIFT_SUMMARY_H
#define IMAGE_SHIFT_SUMMARY_H

#include <Carbon/Carbon.h>

/* The variants of the image-shift dialog. */
enum { kImageShiftVariant1M = 1, kImageShiftVariant2M = 2, kImageShiftVariant3M = 3 };

/* The amounts of a side, in this order. */
enum { kImageShiftAmountUD = 0, kImageShiftAmountLR = 1, kImageShiftAmountPage = 2, kImageShiftAmountCreep = 3,
       kImageShiftAmountCount = 4 };
enum { kImageShiftFront = 0, kImageShiftBack = 1 };

/* What a summary shows; the caller takes the switches and directions from the model dictionary
 * in mode 0 and from the dialog's records otherwise, the amounts always from the records.
 * Strings are borrowed and may be NULL. */
typedef struct ImageShiftSummaryInput {
    SInt32 variant;                /* kImageShiftVariant... */
    SInt32 mode;                   /* 0 pane summary, 1 detail set, 2 detail view */
    Boolean metric;
    CFStringRef shiftSettings;     /* "Printer" or the driver's choice */
    Boolean shiftSettingsEnabled;  /* its record's "Enable" */
    CFStringRef backAutoSetup;     /* "True" / "False" */
    CFStringRef direction[2][2];   /* [side][UD, LR] */
    CFStringRef amount[2][kImageShiftAmountCount];
    Boolean amountEnabled[2][kImageShiftAmountCount];
    Boolean reverse[2];            /* the back axis [UD, LR] runs opposite to the front */
} ImageShiftSummaryInput;

/* The mirrored back direction of a front direction: "Up" <-> "Down", "Left" <-> "Right" (exact)
 * when reverse, none (NULL) for any other text; the front direction itself without reverse. */
CFStringRef ImageShiftMirrorDirection(CFStringRef front, Boolean reverse);

/* Appends the summary rows (title, value) to the arrays. Returns 0. */
OSStatus ImageShiftBuildSummary(const ImageShiftSummaryInput *input, CFMutableArrayRef titles, CFMutableArrayRef values);

#endif /* IMAGE_SHIFT_SUMMARY_H */
