/*
 * ImageShiftValues.cpp - the image-shift amounts and the back-side reverse table (see
 * ImageShiftValues.h).
 *
 * A field's text is read as a decimal number into ten-thousandths of its unit (an integer), so
 * every conversion is exact decimal arithmetic in the C locale: no process locale changes the
 * reading or the printing, and an inch amount times 25.4 has no binary rounding error.
 */
#include "ImageShiftValues.h"

#include "PDECore.h"
#include "PDECoreMessage.h"
#include "PDEControlData.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

/* Fractional digits kept when a text is read (ten-thousandths of the unit). */
#define kScaleDigits 4
#define kScale 10000LL
/* Longest UTF-8 text of a field that is converted, in bytes (the NUL not counted). */
#define kAmountTextMax 254
/* Tenths of a millimetre per inch, times ten (254 tenths of a millimetre per inch). */
#define kTenthsPerInch 254LL

static bool CopyUTF8(CFStringRef text, std::string &out);
static int64_t ReadScaled(const std::string &text);
static int64_t DivideRounded(int64_t value, int64_t divisor);
static int64_t DivideTruncated(int64_t value, int64_t divisor);
static CFStringRef CreateScaled(int64_t value, int decimals);
static CFStringRef CreateInteger(int64_t value);
static int64_t InchHundredthsOfMillimetres(SInt32 millimetres);
static Boolean IsSigned(CFStringRef direction);
static const BackAutoReverseRow *LastMatch(const BackAutoReverseRow *rows, SInt32 count, CFStringRef binding);
static void ClearRows(BackAutoReverseRow *rows, SInt32 count);

/* ---- conversions ----------------------------------------------------------------------- */

/* ImageShiftCopyNormalizedText() - the text rounded to one (mm) or two (in) decimals. */
CFStringRef ImageShiftCopyNormalizedText(CFStringRef text, Boolean metric)
{
    std::string utf8;
    if (text == NULL || !CopyUTF8(text, utf8))
        return text != NULL ? CFStringCreateCopy(NULL, text) : NULL;
    int64_t scaled = ReadScaled(utf8);
    return metric ? CreateScaled(DivideRounded(scaled, kScale / 10), 1) : CreateScaled(DivideRounded(scaled, kScale / 100), 2);
}

/* ImageShiftArrowFromText() - (t + 0.05) x 10 or (t + 0.005) x 100, truncated; 0 for NULL. */
SInt32 ImageShiftArrowFromText(CFStringRef text, Boolean metric)
{
    std::string utf8;
    if (text == NULL || !CopyUTF8(text, utf8))
        return 0;
    int64_t scaled = ReadScaled(utf8);
    int64_t unit = metric ? kScale / 10 : kScale / 100;
    return (SInt32)DivideTruncated(scaled + unit / 2, unit);
}

/* ImageShiftCopyTextFromArrow() - a / 10 with one decimal, a / 100 with two. */
CFStringRef ImageShiftCopyTextFromArrow(SInt32 arrow, Boolean metric)
{
    return CreateScaled(arrow, metric ? 1 : 2);
}

/* ImageShiftArrowLimit() - m x 10 (tenths of a millimetre), or m / 25.4 x 100 rounded. */
SInt32 ImageShiftArrowLimit(SInt32 millimetres, Boolean metric)
{
    return metric ? millimetres * 10 : (SInt32)InchHundredthsOfMillimetres(millimetres);
}

/* ImageShiftCopyRangeLabel() - "[lo ... hi]" in the shown unit. */
CFStringRef ImageShiftCopyRangeLabel(SInt32 minimum, SInt32 maximum, Boolean metric)
{
    CFStringRef low = metric ? CreateScaled((int64_t)minimum * 10, 1) : CreateScaled(InchHundredthsOfMillimetres(minimum), 2);
    CFStringRef high = metric ? CreateScaled((int64_t)maximum * 10, 1) : CreateScaled(InchHundredthsOfMillimetres(maximum), 2);
    CFStringRef label = low != NULL && high != NULL ? CFStringCreateWithFormat(NULL, NULL, CFSTR("[%@ ... %@]"), low, high)
                                                    : NULL;
    if (low != NULL)
        CFRelease(low);
    if (high != NULL)
        CFRelease(high);
    return label;
}

/* ImageShiftCopyStoredAmount() - tenths of a millimetre, rounded; the text itself when it
 * cannot be read as UTF-8. */
CFStringRef ImageShiftCopyStoredAmount(CFStringRef text, Boolean metric)
{
    std::string utf8;
    if (text == NULL)
        return NULL;
    if (!CopyUTF8(text, utf8))
        return CFStringCreateCopy(NULL, text);
    int64_t scaled = ReadScaled(utf8);
    int64_t tenths = metric ? DivideRounded(scaled, kScale / 10) : DivideRounded(scaled * kTenthsPerInch, kScale);
    return CreateInteger(tenths);
}

/* ImageShiftCopyTextFromStored() - the field's text of a stored amount; the stored text itself
 * when it cannot be read. */
CFStringRef ImageShiftCopyTextFromStored(CFStringRef stored, Boolean metric)
{
    std::string utf8;
    if (stored == NULL)
        return NULL;
    if (!CopyUTF8(stored, utf8))
        return CFStringCreateCopy(NULL, stored);
    int64_t tenths = DivideTruncated(ReadScaled(utf8), kScale);
    if (metric)
        return CreateScaled(tenths, 1);
    return CreateScaled(DivideRounded(tenths * 100, kTenthsPerInch), 2);
}

/* ImageShiftCopyCompanion() - the signed amount in tenths of a millimetre, truncated toward
 * zero; the text itself when it cannot be read as UTF-8. */
CFStringRef ImageShiftCopyCompanion(CFStringRef text, CFStringRef direction, Boolean metric)
{
    std::string utf8;
    if (text == NULL)
        return NULL;
    if (!CopyUTF8(text, utf8))
        return CFStringCreateCopy(NULL, text);
    int64_t scaled = ReadScaled(utf8);
    int64_t tenths = metric ? DivideTruncated(scaled, kScale / 10) : DivideTruncated(scaled * kTenthsPerInch, kScale);
    return CreateInteger(IsSigned(direction) ? -tenths : tenths);
}

/*
 * ImageShiftCheckAmount() - the format (one '.', at most one or two digits after it) and the
 * range of the amount in the shown unit (inch bounds rounded to the hundredth; a high bound
 * below the low one is raised to it). Returns kImageShiftAmount...
 */
SInt32 ImageShiftCheckAmount(CFStringRef text, SInt32 minimum, SInt32 maximum, Boolean metric, CFStringRef *fixed,
                             ImageShiftBounds *bounds)
{
    if (fixed != NULL)
        *fixed = NULL;
    int64_t low = metric ? (int64_t)minimum * 100 : InchHundredthsOfMillimetres(minimum);
    int64_t high = metric ? (int64_t)maximum * 100 : InchHundredthsOfMillimetres(maximum);
    if (high < low)
        high = low;
    if (bounds != NULL) {
        bounds->low = (double)low / 100.0;
        bounds->high = (double)high / 100.0;
    }
    std::string utf8;
    bool good = true;
    int64_t value = 0;
    if (text != NULL && CopyUTF8(text, utf8)) {
        value = ReadScaled(utf8);
        size_t points = 0, after = 0;
        for (char c : utf8) {
            if (c == '.') {
                points++;
                after = 0;
            } else {
                after++;
            }
        }
        size_t digits = metric ? 1 : 2;
        good = points <= 1 && (points == 0 || after <= digits);
        if (good && !utf8.empty() && fixed != NULL) {
            std::string completed = utf8;
            if (completed.back() == '.')
                completed += "0";
            else if (completed.front() == '.')
                completed.insert(0, "0");
            *fixed = CFStringCreateWithCString(NULL, completed.c_str(), kCFStringEncodingUTF8);
        }
    }
    if (!good)
        return kImageShiftAmountBadFormat;
    if (value < low * (kScale / 100) || value > high * (kScale / 100))
        return kImageShiftAmountOutOfRange;
    return kImageShiftAmountOK;
}

/*
 * FinishingControlDataValidationArgument() - the amount check (see the header). Returns true
 * when the amount may be accepted.
 */
Boolean FinishingControlDataValidationArgument(PDEControlData *record, CFStringRef title, CFStringRef label,
                                               Boolean metric, PMPrintSession session)
{
    (void)title;
    if (record == NULL || record->kind != kPDEControlKindEditText || record->textInfo == NULL)
        return true;
    std::string name;
    if (label != NULL && !CopyUTF8(label, name))
        name.clear();
    const TextInfo *rule = record->textInfo;
    CFStringRef text = record->text;
    const char *alert = NULL;
    std::vector<std::string> arguments{name};
    if (rule->minLength > 0 && (SInt32)CFStringGetEastAsianWidth(text) < rule->minLength) {
        alert = "TextLengthAlert";
    } else if (!CFStringIsEmpty(text)) {
        CFStringRef filtered = CFStringCreateCopy(NULL, text);
        if (filtered != NULL && MyValidateCFString(&filtered, rule, -1)) {
            std::string copy;
            CopyUTF8(filtered, copy);
            arguments.push_back(copy);
            alert = "IllegalTextAlert";
        }
        if (filtered != NULL)
            CFRelease(filtered);
    }
    if (alert == NULL && rule->textType == kTextTypeDigit && !(record->minValue == 0 && record->maxValue == 0)) {
        CFStringRef fixed = NULL;
        ImageShiftBounds bounds = {0, 0};
        SInt32 result = ImageShiftCheckAmount(text, record->minValue, record->maxValue, metric, &fixed, &bounds);
        if (fixed != NULL) {
            PDEControlDataSetPPDValueString(record, fixed);
            CFRelease(fixed);
        }
        if (result != kImageShiftAmountOK) {
            alert = metric ? "InputRangeAlertMilli" : "InputRangeAlertInch";
            for (double bound : {bounds.low, bounds.high}) {
                CFStringRef shown = CreateScaled(llround(bound * (metric ? 10 : 100)), metric ? 1 : 2);
                std::string number;
                if (shown != NULL) {
                    CopyUTF8(shown, number);
                    CFRelease(shown);
                }
                arguments.push_back(number);
            }
        }
    }
    if (alert == NULL)
        return true;
    CFStringRef key = CFStringCreateWithCString(NULL, alert, kCFStringEncodingASCII);
    CFStringRef message = PDECoreCreateMessage(CFSTR("Core"), key, arguments);
    if (message != NULL) {
        PDECoreTextShowAlertHook(kAlertCautionAlert, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
        CFRelease(message);
    }
    if (key != NULL)
        CFRelease(key);
    return false;
}

/* ---- the back-side reverse table ------------------------------------------------------- */

/*
 * UtilFinishing_SetupBackAutoSettings() - set up, the binding key name and both axes' rows
 * from "BackAutoReverseSetting"; the table stays zero without it. 0.
 */
OSStatus UtilFinishing_SetupBackAutoSettings(BackAutoReverseTable *table, CFDictionaryRef section)
{
    if (table == NULL)
        return paramErr;
    CFDictionaryRef setting = (CFDictionaryRef)CFDictionaryGetValueWithType(section, CFSTR("BackAutoReverseSetting"),
                                                                            kCFUtilTypeDictionary);
    if (setting == NULL)
        return noErr;
    table->setUp = 1;
    CFStringRef name = (CFStringRef)CFDictionaryGetValueWithType(setting, CFSTR("BindingKey"), kCFUtilTypeString);
    if (name != NULL)
        table->bindingKeyName = CFStringCreateCopy(NULL, name);
    UtilFinishing_SetupBindingSetting(setting, CFSTR("UDShift"), &table->udCount, &table->udRows);
    UtilFinishing_SetupBindingSetting(setting, CFSTR("LRShift"), &table->lrCount, &table->lrRows);
    return noErr;
}

/*
 * UtilFinishing_SetupBindingSetting() - one row per element of the axis array: the "Key" copy
 * and the "Reverse" Boolean of each dictionary element. 0, -108 without memory, -50 for NULL.
 */
OSStatus UtilFinishing_SetupBindingSetting(CFDictionaryRef setting, CFStringRef axisKey, SInt32 *count,
                                           BackAutoReverseRow **rows)
{
    if (count == NULL || rows == NULL)
        return paramErr;
    *count = 0;
    *rows = NULL;
    CFArrayRef array = (CFArrayRef)CFDictionaryGetValueWithType(setting, axisKey, kCFUtilTypeArray);
    CFIndex n = array != NULL ? CFArrayGetCount(array) : 0;
    if (n <= 0)
        return noErr;
    *rows = (BackAutoReverseRow *)calloc((size_t)n, sizeof(BackAutoReverseRow));
    if (*rows == NULL)
        return memFullErr;
    *count = (SInt32)n;
    for (CFIndex i = 0; i < n; i++) {
        CFDictionaryRef element = (CFDictionaryRef)CFArrayGetValueAtIndexWithType(array, i, kCFUtilTypeDictionary);
        CFStringRef key = (CFStringRef)CFDictionaryGetValueWithType(element, CFSTR("Key"), kCFUtilTypeString);
        if (key != NULL)
            (*rows)[i].key = CFStringCreateCopy(NULL, key);
        (*rows)[i].reverse =
            CFDictionaryGetValueWithType(element, CFSTR("Reverse"), kCFUtilTypeBoolean) == kCFBooleanTrue ? 1 : 0;
    }
    return noErr;
}

/* UtilFinishing_ClearBackAutoSettings() - releases the rows and the name; the table is zero. 1. */
SInt32 UtilFinishing_ClearBackAutoSettings(BackAutoReverseTable *table)
{
    if (table == NULL)
        return 1;
    ClearRows(table->udRows, table->udCount);
    ClearRows(table->lrRows, table->lrCount);
    if (table->bindingKeyName != NULL)
        CFRelease(table->bindingKeyName);
    memset(table, 0, sizeof *table);
    return 1;
}

/*
 * ImageShiftIsReverseInDictionary() - first rule that applies: no table, key or model: false;
 * a front key: false; "BackAutoSetup" "False" (any case): false; table not set up or no
 * "Binding": false; the axis of "BackUDShift" / "BackLRShift" (any case), other keys false;
 * the reverse flag of the last row whose key equals the binding ignoring case, else false.
 */
Boolean ImageShiftIsReverseInDictionary(CFDictionaryRef model, const BackAutoReverseTable *table, CFStringRef backKey)
{
    if (model == NULL || table == NULL || backKey == NULL)
        return false;
    if (CFStringEqualTo(backKey, CFSTR("FrontUDShift"), false) || CFStringEqualTo(backKey, CFSTR("FrontLRShift"), false))
        return false;
    CFStringRef automatic = (CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("BackAutoSetup"), kCFUtilTypeString);
    if (automatic != NULL && CFStringEqualTo(automatic, CFSTR("False"), false))
        return false;
    CFStringRef binding = (CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("Binding"), kCFUtilTypeString);
    if (!table->setUp || binding == NULL)
        return false;
    const BackAutoReverseRow *row = NULL;
    if (CFStringEqualTo(backKey, CFSTR("BackUDShift"), false))
        row = LastMatch(table->udRows, table->udCount, binding);
    else if (CFStringEqualTo(backKey, CFSTR("BackLRShift"), false))
        row = LastMatch(table->lrRows, table->lrCount, binding);
    return row != NULL && row->reverse != 0;
}

/* UtilFinishing_IsBackAutoSettings() - the look-up on the session's model dictionary. */
Boolean UtilFinishing_IsBackAutoSettings(PMPrintSession session, const BackAutoReverseTable *table,
                                         CFStringRef backKey)
{
    if (session == NULL)
        return false;
    return ImageShiftIsReverseInDictionary(PDECoreGetModelDictionary(session), table, backKey);
}

/* ImageShiftCopyBackValue() - the back's signed value, rounded; a zero is "0". */
CFStringRef ImageShiftCopyBackValue(CFStringRef text, CFStringRef frontDirection, Boolean reverse, Boolean metric)
{
    std::string utf8;
    if (text == NULL)
        return NULL;
    if (!CopyUTF8(text, utf8))
        return CFStringCreateCopy(NULL, text);
    int64_t scaled = ReadScaled(utf8);
    int64_t tenths = metric ? DivideRounded(scaled, kScale / 10) : DivideRounded(scaled * kTenthsPerInch, kScale);
    if (IsSigned(frontDirection))
        tenths = -tenths;
    if (reverse)
        tenths = -tenths;
    return CreateInteger(tenths);
}

/* convertImageShiftValue() - the back value with the unit of the system and the session's
 * reverse look-up. */
CFStringRef convertImageShiftValue(CFStringRef text, CFStringRef frontDirection, PMPrintSession session,
                                   const BackAutoReverseTable *table, CFStringRef backKey)
{
    return ImageShiftCopyBackValue(text, frontDirection, UtilFinishing_IsBackAutoSettings(session, table, backKey),
                                   IsMetric());
}

/* convertImageShiftRadioValue() - the mirrored direction when the back axis reverses. */
CFStringRef convertImageShiftRadioValue(CFStringRef direction, PMPrintSession session,
                                        const BackAutoReverseTable *table, CFStringRef backKey)
{
    if (!UtilFinishing_IsBackAutoSettings(session, table, backKey))
        return direction;
    CFStringRef mirrored = ImageShiftMirroredDirection(direction);
    return mirrored != NULL ? mirrored : direction;
}

/* ImageShiftMirroredDirection() - "Up" <-> "Down", "Left" <-> "Right" (exact), NULL otherwise. */
CFStringRef ImageShiftMirroredDirection(CFStringRef direction)
{
    static const struct {
        CFStringRef from, to;
    } mirrors[] = {{CFSTR("Up"), CFSTR("Down")}, {CFSTR("Down"), CFSTR("Up")},
                   {CFSTR("Left"), CFSTR("Right")}, {CFSTR("Right"), CFSTR("Left")}};
    for (const auto &mirror : mirrors) {
        if (CFStringEqualTo(direction, mirror.from, true))
            return mirror.to;
    }
    return NULL;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The text as UTF-8 of at most 254 bytes; false when it cannot be converted. */
static bool CopyUTF8(CFStringRef text, std::string &out)
{
    char buffer[kAmountTextMax + 1];
    if (!CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return false;
    out = buffer;
    return true;
}

/* The leading decimal number of text (blanks, a sign, digits, '.', digits, as strtod reads it
 * in the C locale) in ten-thousandths, later digits dropped; 0 without digits. */
static int64_t ReadScaled(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t whole = 0, fraction = 0;
    int fractionDigits = 0;
    const int64_t wholeLimit = INT64_MAX / kScale / kTenthsPerInch / 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        if (whole < wholeLimit)
            whole = whole * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (i++; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
            if (fractionDigits < kScaleDigits) {
                fraction = fraction * 10 + (text[i] - '0');
                fractionDigits++;
            }
        }
    }
    for (; fractionDigits < kScaleDigits; fractionDigits++)
        fraction *= 10;
    int64_t value = whole * kScale + fraction;
    return negative ? -value : value;
}

/* value / divisor rounded to the nearest, halves away from zero (divisor > 0). */
static int64_t DivideRounded(int64_t value, int64_t divisor)
{
    return value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor);
}

/* value / divisor truncated toward zero (divisor > 0). */
static int64_t DivideTruncated(int64_t value, int64_t divisor)
{
    return value / divisor;
}

/* value / 10^decimals as text with that many decimals; "-" only before a non-zero value. */
static CFStringRef CreateScaled(int64_t value, int decimals)
{
    int64_t unit = decimals == 1 ? 10 : 100;
    bool negative = value < 0;
    uint64_t magnitude = negative ? (uint64_t)(-(value + 1)) + 1 : (uint64_t)value;
    std::string fraction = std::to_string(magnitude % (uint64_t)unit);
    while ((int)fraction.size() < decimals)
        fraction.insert(0, "0");
    std::string out = (negative ? "-" : "") + std::to_string(magnitude / (uint64_t)unit) + "." + fraction;
    return CFStringCreateWithCString(NULL, out.c_str(), kCFStringEncodingASCII);
}

/* The integer as text; a zero is "0". */
static CFStringRef CreateInteger(int64_t value)
{
    return CFStringCreateWithCString(NULL, std::to_string(value).c_str(), kCFStringEncodingASCII);
}

/* A whole-millimetre limit in hundredths of an inch, rounded (a floating division, as the
 * labels show it). */
static int64_t InchHundredthsOfMillimetres(SInt32 millimetres)
{
    return (int64_t)llround((double)millimetres / 25.4 * 100.0);
}

/* Whether a direction makes the amount negative: "Up" or "Left" exactly. */
static Boolean IsSigned(CFStringRef direction)
{
    return CFStringEqualTo(direction, CFSTR("Up"), true) || CFStringEqualTo(direction, CFSTR("Left"), true);
}

/* The last row whose key equals the binding ignoring case (borrowed), NULL when none. */
static const BackAutoReverseRow *LastMatch(const BackAutoReverseRow *rows, SInt32 count, CFStringRef binding)
{
    const BackAutoReverseRow *found = NULL;
    for (SInt32 i = 0; rows != NULL && i < count; i++) {
        if (rows[i].key != NULL && CFStringEqualTo(rows[i].key, binding, false))
            found = &rows[i];
    }
    return found;
}

/* Releases the keys and frees the array. */
static void ClearRows(BackAutoReverseRow *rows, SInt32 count)
{
    for (SInt32 i = 0; rows != NULL && i < count; i++) {
        if (rows[i].key != NULL)
            CFRelease(rows[i].key);
    }
    free(rows);
}
