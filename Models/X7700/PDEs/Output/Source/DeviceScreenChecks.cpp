/*
 * DeviceScreenChecks.cpp - the checks of the device screen's entries against the printer's
 * limits before the intermediate-server dialog is accepted, with the one alert that names
 * the first failing entry.
 */
#include "DeviceScreen.h"

#include "PDECoreMessage.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

/* The "Core" strings of the alerts. */
#define kMSAlertTable CFSTR("Core")
#define kMSNotInputAlertKey CFSTR("NotInputAlert")
#define kMSLengthAlertKey CFSTR("InputRangeAlertString")
#define kMSRangeAlertKey CFSTR("InputRangeAlert")

/* The limits of the date parts that are checked (the year is not). */
typedef struct DateItemEditLimit {
    UInt32 part;
    SInt16 min;
    SInt16 max;
} DateItemEditLimit;
static const DateItemEditLimit stDateItemEditLimits[] = {
    {kMSPartYear, 0, 0}, {kMSPartMonth, 1, 12}, {kMSPartDay, 1, 31}, {kMSPartHour, 0, 23}, {kMSPartMinute, 0, 59},
};
static const SInt32 stDataItemEditLimitCount = (SInt32)(sizeof(stDateItemEditLimits) / sizeof(stDateItemEditLimits[0]));

/* Days of the months of a common year. */
static const SInt32 kDaysOfMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

static SInt32 CheckControl(const MSControl *ms, MSCheckRange *range);
static void ShowCheckAlert(PMPrintSession session, const MSControl *ms, SInt32 result, const MSCheckRange &range);
static SInt32 CheckPartRange(const std::string &text, SInt32 min, SInt32 max, MSCheckRange *range);
static Boolean DateShowsPart(SInt32 displayType, UInt32 part);

/*
 * MSItemValueChecAlertk() - checks the shown entries in list order. Returns 0 when all pass,
 * -50 after the alert of the first that does not.
 */
OSStatus MSItemValueChecAlertk(MSDialogData *data)
{
    if (data == NULL || data->list == NULL)
        return noErr;
    for (SInt32 i = 0; i < data->list->count && i < kMSMaxControls; i++) {
        const MSControl *ms = data->list->controls[i];
        if (ms == NULL || !MSIsItemStateDisplay(ms->editType, ms->usageType))
            continue;
        MSCheckRange range = {0, 0};
        SInt32 result = CheckControl(ms, &range);
        if (result != kMSCheckOK) {
            ShowCheckAlert(data->session, ms, result, range);
            return paramErr;
        }
    }
    return noErr;
}

/*
 * MSItemValueCheckString() - the text's length in UTF-16 units against the control's min and
 * max. Returns kMSCheckOK or kMSCheckLength (range: min and max).
 */
SInt32 MSItemValueCheckString(const MSControl *ms, const std::string &text, MSCheckRange *range)
{
    if (ms == NULL)
        return kMSCheckOK;
    CFStringRef string =
        CFStringCreateWithBytes(NULL, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8, false);
    CFIndex length = string != NULL ? CFStringGetLength(string) : (CFIndex)text.size();
    if (string != NULL)
        CFRelease(string);
    if (length >= ms->min && length <= ms->max)
        return kMSCheckOK;
    if (range != NULL) {
        range->min = ms->min;
        range->max = ms->max;
    }
    return kMSCheckLength;
}

/*
 * MSItemValueCheckNumeric() - a number entry: empty, "-" alone or with a '-' after its first
 * character, or a number (read whole, beyond 64 bits counting as out of range) outside min and
 * max. Returns kMSCheckOK, kMSCheckEmpty, kMSCheckNotNumber or kMSCheckRange (range: min, max).
 */
SInt32 MSItemValueCheckNumeric(const MSControl *ms, const std::string &text, MSCheckRange *range)
{
    if (ms == NULL)
        return kMSCheckOK;
    if (range != NULL) {
        range->min = ms->min;
        range->max = ms->max;
    }
    if (text.empty())
        return kMSCheckEmpty;
    if (text == "-" || text.find('-', 1) != std::string::npos)
        return kMSCheckNotNumber;
    errno = 0;
    long long value = strtoll(text.c_str(), NULL, 10);
    if (errno == ERANGE || value < ms->min || value > ms->max)
        return kMSCheckRange;
    return kMSCheckOK;
}

/*
 * MSItemValueCheckDate() - the parts of a date (year, month, day, hour, minute) that its
 * DisplayType shows: each given (and with DisplayType 4 a time zone chosen), the month 1-12,
 * the day within its month, the hour 0-23, the minute 0-59. Returns kMSCheckOK,
 * kMSCheckEmpty, or kMSCheckRange with the failing part's range.
 */
SInt32 MSItemValueCheckDate(SInt32 displayType, const std::string parts[5], Boolean zoneMissing,
                            MSCheckRange *range)
{
    if (parts == NULL || displayType < kMSDateDisplayDateAndTime || displayType > kMSDateDisplayDateTimeZone)
        return kMSCheckOK;
    for (UInt32 part = kMSPartYear; part <= kMSPartMinute; part++)
        if (DateShowsPart(displayType, part) && parts[part - 1].empty())
            return kMSCheckEmpty;
    if (displayType == kMSDateDisplayDateTimeZone && zoneMissing)
        return kMSCheckEmpty;

    SInt32 year = 0, month = 0;
    Boolean haveYear = DateShowsPart(displayType, kMSPartYear) && myCheckStringValue(parts[0], &year);
    for (SInt32 row = 0; row < stDataItemEditLimitCount; row++) {
        const DateItemEditLimit &limit = stDateItemEditLimits[row];
        if (limit.part == kMSPartYear || !DateShowsPart(displayType, limit.part))
            continue;
        SInt32 max = limit.max;
        if (limit.part == kMSPartDay && haveYear && month >= 1 && month <= 12)
            max = MSDaysOfMonth(year, month);
        SInt32 result = CheckPartRange(parts[limit.part - 1], limit.min, max, range);
        if (result != kMSCheckOK)
            return result;
        if (limit.part == kMSPartMonth)
            myCheckStringValue(parts[1], &month);
    }
    return kMSCheckOK;
}

/*
 * myCheckStringValue() - *value := the integer at the start of text (white space skipped, an
 * optional sign, decimal digits; 0 without digits). False for a text of more than 255
 * characters.
 */
Boolean myCheckStringValue(const std::string &text, SInt32 *value)
{
    if (text.size() > kMSMaxPartTextLength)
        return false;
    size_t at = 0;
    while (at < text.size() && isspace((unsigned char)text[at]))
        at++;
    Boolean negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        at++;
    long long number = 0;
    for (; at < text.size() && isdigit((unsigned char)text[at]); at++)
        if (number <= INT32_MAX)
            number = number * 10 + (text[at] - '0');
    if (number > INT32_MAX)
        number = INT32_MAX;
    if (value != NULL)
        *value = (SInt32)(negative ? -number : number);
    return true;
}

/* MSDaysOfMonth() - days of month in year (February 29 in leap years), 0 outside 1-12. */
SInt32 MSDaysOfMonth(SInt32 year, SInt32 month)
{
    if (month < 1 || month > 12)
        return 0;
    Boolean leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDaysOfMonth[month - 1];
}

/* ---- helpers ------------------------------------------------------------------------------ */

/*
 * CheckControl() - the check of one shown control by its type (String, StringSelection and
 * SearchString lengths, Numeric values, dates); other types pass.
 */
static SInt32 CheckControl(const MSControl *ms, MSCheckRange *range)
{
    std::vector<std::string> values;
    MSGetControlValueFromPDE(ms, &values);
    switch (ms->type) {
    case kScreenControlTypeString:
    case kScreenControlTypeStringSelection:
    case kScreenControlTypeSearchString:
        return values.empty() ? kMSCheckOK : MSItemValueCheckString(ms, values[0], range);
    case kScreenControlTypeNumeric:
        return values.empty() ? kMSCheckOK : MSItemValueCheckNumeric(ms, values[0], range);
    case kScreenControlTypeDateAndTime: {
        std::string parts[5];
        size_t next = 0;
        for (UInt32 part = kMSPartYear; part <= kMSPartMinute; part++)
            if (DateShowsPart(ms->dateDisplayType, part) && next < values.size())
                parts[part - 1] = values[next++];
        Boolean zoneMissing = ms->dateDisplayType == kMSDateDisplayDateTimeZone && next < values.size() &&
                              atoi(values[next].c_str()) == kMSTimeZoneNoneValue;
        return values.empty() ? kMSCheckOK : MSItemValueCheckDate(ms->dateDisplayType, parts, zoneMissing, range);
    }
    default:
        return kMSCheckOK;
    }
}

/*
 * ShowCheckAlert() - the caution alert of a failed check: "NotInputAlert" with the label for
 * a missing entry, "InputRangeAlertString" with the label and the length limits, and
 * "InputRangeAlert" with the label and the range for a number that is out of range or not a
 * number at all.
 */
static void ShowCheckAlert(PMPrintSession session, const MSControl *ms, SInt32 result, const MSCheckRange &range)
{
    CFStringRef key = kMSRangeAlertKey;
    if (result == kMSCheckEmpty)
        key = kMSNotInputAlertKey;
    else if (result == kMSCheckLength)
        key = kMSLengthAlertKey;
    CFStringRef message = PDECoreCreateMessage(kMSAlertTable, key,
                                               {ms->label, std::to_string(range.min), std::to_string(range.max)});
    if (message == NULL)
        return;
    MyShowAlertArgument(kAlertCautionAlert, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
    CFRelease(message);
}

/* CheckPartRange() - one date part's number within min and max; a text too long to read
 * fails too. kMSCheckOK or kMSCheckRange with the range. */
static SInt32 CheckPartRange(const std::string &text, SInt32 min, SInt32 max, MSCheckRange *range)
{
    SInt32 value = 0;
    if (myCheckStringValue(text, &value) && value >= min && value <= max)
        return kMSCheckOK;
    if (range != NULL) {
        range->min = min;
        range->max = max;
    }
    return kMSCheckRange;
}

/* DateShowsPart() - whether the DisplayType shows part 1-5 (year to minute). */
static Boolean DateShowsPart(SInt32 displayType, UInt32 part)
{
    switch (displayType) {
    case kMSDateDisplayDate:
        return part >= kMSPartYear && part <= kMSPartDay;
    case kMSDateDisplayTime:
        return part == kMSPartHour || part == kMSPartMinute;
    case kMSDateDisplayDateAndTime:
    case kMSDateDisplayDateTimeZone:
        return part >= kMSPartYear && part <= kMSPartMinute;
    default:
        return false;
    }
}
