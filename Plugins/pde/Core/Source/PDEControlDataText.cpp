/*
 * PDEControlDataText.cpp - the check of a bound edit text against its text rule (lengths as
 * display widths, accepted characters, the number range of digit fields) and the "Core"
 * alert that names the failure.
 *
 * The localized message is a format of the strings table "Core"; its conversions ("%@",
 * "%d", "%s", "%ld", also "%1$@" and the like) are replaced by the arguments they name
 * (PDECoreCreateMessage), so the text of the table is never handed to a formatter. A secret
 * field's alert names the field and the refused character but never shows the text.
 */
#include "PDEControlData.h"
#include "PDECoreUTF8.h"

#include "PDECoreCFUtil.h"
#include "PDECoreMessage.h"
#include "PDECorePageNum.h"

#include <string>
#include <vector>

/* The strings table of the input-check alerts. */
#define kPDEControlAlertTable CFSTR("Core")
/* Alert kind and buttons of a failed check: caution, OK only. */
#define kPDEControlAlertCaution 2

static std::string NumberText(SInt32 number);

/*
 * PDEControlDataCheckTextEx() - checks the record's text; returns the first failed test's
 * code (0 when all pass) and, with a message place, a new message for a failure.
 */
SInt32 PDEControlDataCheckTextEx(const PDEControlData *record, CFStringRef label, SInt32 reserved1, SInt32 reserved2,
                                 CFStringRef *message)
{
    (void)reserved1;
    (void)reserved2;
    if (message != NULL)
        *message = NULL;
    if (record == NULL || record->kind != kPDEControlKindEditText || record->textInfo == NULL)
        return kPDEControlTextOK;

    const TextInfo *rule = record->textInfo;
    CFStringRef text = record->text != NULL ? (CFStringRef)record->text : CFSTR("");
    Boolean empty = CFStringGetLength(text) == 0;
    SInt32 width = empty ? 0 : (SInt32)MyGetCFStringTextByteSize(text);
    /* The leading integer stops at the 32-bit limits, so a long digit string stays out of
     * range instead of wrapping into it. */
    SInt32 number = empty ? 0 : CFStringGetIntValue(text);
    UInt32 rejected = 0;

    SInt32 code = kPDEControlTextOK;
    if (rule->minLength > 0 && empty)
        code = kPDEControlTextEmpty;
    else if (rule->minLength > 0 && width < rule->minLength)
        code = kPDEControlTextTooShort;
    else if (rule->maxLength > 0 && width > rule->maxLength)
        code = kPDEControlTextTooLong;
    else if (!empty && !MyCheckCFString(text, rule, &rejected))
        code = kPDEControlTextIllegalChar;
    else if (rule->textType == kTextTypeDigit && !(record->minValue == 0 && record->maxValue == 0)) {
        /* A maximum below the minimum (MaxValue 0 when only MinValue is given) sets no upper
         * bound, so every number from the minimum on passes. */
        Boolean bounded = record->maxValue >= record->minValue;
        if (number < record->minValue || (bounded && number > record->maxValue))
            code = kPDEControlTextOutOfRange;
    }
    if (code == kPDEControlTextOK || message == NULL)
        return code;

    std::string labelText = label != NULL ? PDECoreUTF8TextForMessage(label) : std::string();
    CFStringRef key = NULL;
    std::vector<std::string> arguments{labelText};
    switch (code) {
    case kPDEControlTextEmpty:
    case kPDEControlTextTooShort:
        if (rule->minLength == 1) {
            key = CFSTR("TextLengthAlert");
        } else {
            key = CFSTR("TextMinLengthAlert");
            arguments.push_back(NumberText(rule->minLength));
        }
        break;
    case kPDEControlTextTooLong:
        key = CFSTR("TextMaxLengthAlert");
        arguments.push_back(NumberText(rule->maxLength));
        break;
    case kPDEControlTextOutOfRange:
        key = CFSTR("InputRangeAlert");
        arguments.push_back(NumberText(record->minValue));
        arguments.push_back(NumberText(record->maxValue));
        break;
    default: {
        CFStringRef character = UCCreateCFStringFrom32BitCode(rejected);
        std::string characterText = character != NULL ? PDECoreUTF8TextForMessage(character) : std::string();
        if (character != NULL)
            CFRelease(character);
        if (record->secret) {
            key = CFSTR("IllegalSecretTextAlert");
        } else {
            key = CFSTR("IllegalTextAlert");
            arguments.push_back(PDECoreUTF8TextForMessage(text));
        }
        arguments.push_back(characterText);
        break;
    }
    }
    *message = PDECoreCreateMessage(kPDEControlAlertTable, key, arguments);
    return code;
}

/*
 * PDEControlDataCheckTextAndShowAlertArgument() - checks the record's text and shows a
 * failure in a one-button caution alert. Returns true when the text passed.
 */
Boolean PDEControlDataCheckTextAndShowAlertArgument(const PDEControlData *record, CFStringRef label,
                                                    SInt32 reserved1, SInt32 reserved2, PMPrintSession session)
{
    if (record == NULL || record->kind != kPDEControlKindEditText)
        return true;
    CFStringRef message = NULL;
    SInt32 code = PDEControlDataCheckTextEx(record, label, reserved1, reserved2, &message);
    if (code == kPDEControlTextOK)
        return true;
    if (message != NULL) {
        PDECoreTextShowAlertHook(kPDEControlAlertCaution, message, NULL, 1, 1, NULL, NULL, NULL, false, session);
        CFRelease(message);
    }
    return false;
}

/* ---- helpers ----------------------------------------------------------------------------- */


/* A number as decimal text (C locale). */
static std::string NumberText(SInt32 number)
{
    return std::to_string(number);
}
