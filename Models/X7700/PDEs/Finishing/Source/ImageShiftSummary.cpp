/*
 * ImageShiftSummary.cpp - the image-shift dialogs' summary rows (see ImageShiftSummary.h): the
 * printer-or-driver setting row, then per side a side row and its shift, page-interval and
 * creep rows ("---" for an amount that the printer's setting or the automatic back replaces);
 * the 3M detail view lists the sides with ":" titles.
 */
#include "ImageShiftSummary.h"

#include "FinishingDialogPattern.h"
#include "FinishingMain.h"
#include "ImageShiftValues.h"
#include "PDECore.h"

#include <string>

/* Indentation of the two levels of rows. */
#define kFirstLevelIndent 4
#define kSecondLevelIndent 4
/* The text of an amount that does not apply. */
#define kNoAmount CFSTR("---")

static CFStringRef CopyWord(SInt32 variant, const char *suffix);
static CFStringRef CopyPlainWord(const char *key);
static CFStringRef CopyIndented(CFStringRef text, SInt32 indent, Boolean colon);
static CFStringRef Empty(void);

/* The per-side words (suffixes of "ImageShift<variant>_"). */
static const char *const kSideWord[2] = {"FrontSide", "BackSide"};
static const char *const kAmountWord[2][kImageShiftAmountCount] = {
    {"FrontSideUD", "FrontSideLR", "FrontSidePageInterval", "FrontSideCreepAdjustment"},
    {"BackSideUD", "BackSideLR", "BackSidePageInterval", "BackSideCreepAdjustment"}};

/* ImageShiftMirrorDirection() - see the header. */
CFStringRef ImageShiftMirrorDirection(CFStringRef front, Boolean reverse)
{
    return reverse ? ImageShiftMirroredDirection(front) : front;
}

/*
 * ImageShiftBuildSummary() - the rows of the variant in the mode: the setting row (1M unless
 * its record is disabled, 2M), which alone makes the detail view of 1M and 2M; then the sides.
 * A missing direction shows the down or right word. Returns 0.
 */
OSStatus ImageShiftBuildSummary(const ImageShiftSummaryInput *in, CFMutableArrayRef titles, CFMutableArrayRef values)
{
    if (in == NULL || titles == NULL || values == NULL)
        return paramErr;
    SInt32 v = in->variant;
    SInt32 first = in->mode == kCoreDialogSummaryPrintDialog ? kFirstLevelIndent : 0;
    SInt32 second = first + kSecondLevelIndent;

    Boolean printer = false;
    Boolean settingRow = v != kImageShiftVariant3M;
    if (v != kImageShiftVariant3M) {
        printer = in->shiftSettings == NULL || CFStringEqualTo(in->shiftSettings, CFSTR("Printer"), false);
        if (v == kImageShiftVariant1M && !in->shiftSettingsEnabled) {
            printer = true;
            settingRow = false;
        }
    }
    if (settingRow) {
        CFStringRef word = CopyWord(v, printer ? "PrinterSetting" : "DriverSetting");
        if (in->mode == kCoreDialogSummaryDetailView)
            FinishingDialogAppendLine(titles, values, word, Empty());
        else
            FinishingDialogAppendLine(titles, values, CopyIndented(CopyWord(v, "ImageSetting"), first, false), word);
    }
    if (v != kImageShiftVariant3M && in->mode == kCoreDialogSummaryDetailView)
        return noErr;

    Boolean automatic = CFStringEqualTo(in->backAutoSetup, CFSTR("True"), false);
    Boolean follows = v == kImageShiftVariant3M ? automatic : (printer || automatic);
    CFStringRef unit = CopyPlainWord(in->metric ? "ImageShift_UnitMM" : "ImageShift_UnitINCH");
    for (int side = kImageShiftFront; side <= kImageShiftBack; side++) {
        Boolean replaced = side == kImageShiftFront ? printer : follows;
        CFStringRef directions[2];
        for (int axis = 0; axis < 2; axis++)
            directions[axis] = side == kImageShiftBack && follows
                                   ? ImageShiftMirrorDirection(in->direction[kImageShiftFront][axis], in->reverse[axis])
                                   : in->direction[side][axis];
        if (v == kImageShiftVariant3M && in->mode == kCoreDialogSummaryDetailView) {
            FinishingDialogAppendLine(titles, values, CopyWord(v, kSideWord[side]), Empty());
            if (side == kImageShiftBack && automatic) {
                FinishingDialogAppendLine(titles, values, Empty(), CopyPlainWord("ImageShift3M_BackAuto"));
                continue;
            }
        } else {
            CFStringRef sideValue = side == kImageShiftFront ? Empty()
                                    : follows               ? CopyPlainWord("ImageShift3M_BackAuto")
                                                            : CopyPlainWord("ImageShift3M_BackManual");
            FinishingDialogAppendLine(titles, values, CopyIndented(CopyWord(v, kSideWord[side]), first, false), sideValue);
        }
        int amounts = v == kImageShiftVariant1M ? kImageShiftAmountCount : 2;
        for (int a = 0; a < amounts; a++) {
            if (v == kImageShiftVariant1M && !in->amountEnabled[side][a])
                continue;
            CFStringRef amount = replaced ? kNoAmount : (in->amount[side][a] != NULL ? in->amount[side][a] : CFSTR(""));
            CFStringRef value = NULL;
            if (a < 2) {
                Boolean firstWord = CFStringEqualTo(directions[a], a == 0 ? CFSTR("Up") : CFSTR("Left"), false);
                CFStringRef word = CopyWord(v, a == 0 ? (firstWord ? "ShiftUp" : "ShiftDown") : (firstWord ? "ShiftLeft" : "ShiftRight"));
                value = word != NULL && unit != NULL ? CFStringCreateWithFormat(NULL, NULL, CFSTR("%@ %@ %@"), word, amount, unit)
                                                     : NULL;
                if (word != NULL)
                    CFRelease(word);
            } else if (unit != NULL) {
                value = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@ %@"), amount, unit);
            }
            Boolean view3M = v == kImageShiftVariant3M && in->mode == kCoreDialogSummaryDetailView;
            CFStringRef title = CopyIndented(CopyWord(v, kAmountWord[side][a]), view3M ? kSecondLevelIndent : second, view3M);
            if (view3M)
                value = CopyIndented(value, kSecondLevelIndent, false);
            FinishingDialogAppendLine(titles, values, title, value);
        }
    }
    if (unit != NULL)
        CFRelease(unit);
    return noErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The localized word "ImageShift<n>M_<suffix>" (a new string). */
static CFStringRef CopyWord(SInt32 variant, const char *suffix)
{
    std::string key = "ImageShift" + std::to_string(variant) + "M_" + suffix;
    return CopyPlainWord(key.c_str());
}

/* The localized word of a key (a new string). */
static CFStringRef CopyPlainWord(const char *key)
{
    CFStringRef name = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    CFStringRef word = FinishingCopyLocalizedString(name);
    if (name != NULL)
        CFRelease(name);
    return word;
}

/* The text with indent spaces (and ':'), releasing the text; NULL for NULL. */
static CFStringRef CopyIndented(CFStringRef text, SInt32 indent, Boolean colon)
{
    if (text == NULL)
        return NULL;
    CFStringRef indented = indent > 0 || colon ? MyCopyCFStringWithIndent(text, indent, colon) : CFStringCreateCopy(NULL, text);
    CFRelease(text);
    return indented;
}

/* A new empty string. */
static CFStringRef Empty(void)
{
    return CFStringCreateWithCString(NULL, "", kCFStringEncodingASCII);
}
