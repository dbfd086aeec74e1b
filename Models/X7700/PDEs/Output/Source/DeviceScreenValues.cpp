/*
 * DeviceScreenValues.cpp - the values of the device screen's controls: defaults, setting and
 * reading by kind, the time-zone menu's items, and the "NameServer" keys stored in the user
 * preference file and the model dictionary (loaded, saved and cleared).
 */
#include "DeviceScreen.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <openssl/crypto.h>
#include <unicode/utf8.h>

/* Longest key of the stored values ("NameServerItemNumber_100_7"). */
#define kMSKeySize 64

static OSStatus ChooseItem(MSControl *ms, const char *text, Boolean byTitle);
static const MSControlItem *ChosenItem(const MSControl *ms);
static ControlRef DateField(const MSControl *ms, SInt32 slot);
static Boolean DateShowsSlot(SInt32 displayType, SInt32 slot);
static SInt32 DateSlotForPart(SInt32 displayType, SInt32 part);
static void SetFieldNumber(ControlRef field, const char *text);
static std::string FieldText(ControlRef control);
static void SetFieldText(ControlRef control, const char *text);
static std::string MenuItemText(ControlRef popup, SInt32 item);
static SInt32 LeadingInteger(const char *text);
static std::string StringOf(CFStringRef string);
static CFStringRef CreateString(const std::string &text);
static void SetStoredString(MSDialogData *data, CFMutableDictionaryRef dictionary, const char *key,
                            const std::string &value);
static Boolean GetStoredString(CFDictionaryRef dictionary, const char *key, std::string *value);
static Boolean IsUpperHex(const std::string &text);
static void CollectNameServerKey(const void *key, const void *value, void *context);

/*
 * MSSetControlValueDefault() - every control of the list to the value the printer gave.
 * Returns the first setter failure, else 0.
 */
OSStatus MSSetControlValueDefault(MSControlList *list)
{
    if (list == NULL)
        return paramErr;
    for (SInt32 i = 0; i < list->count && i < kMSMaxControls; i++) {
        MSControl *ms = list->controls[i];
        if (ms == NULL)
            continue;
        OSStatus status = noErr;
        switch (ms->kind) {
        case kMSKindPopup:
            status = MSSetValueMenuControlToPDE(ms, ms->value);
            break;
        case kMSKindRadioGroup:
            /* A toggle's value '1' chooses its first ("true") button, '0' the second. */
            if (ms->groupControl != NULL && ms->itemCount < 1)
                status = -1;
            else if (ms->groupControl != NULL)
                SetControl32BitValue(ms->groupControl, ms->value[0] == '1' ? 1 : 2);
            break;
        case kMSKindEditText:
        case kMSKindStaticText:
            status = MSSetControlValueToPDE(ms, ms->value, kMSPartSingle);
            break;
        case kMSKindClockDate:
            if (ms->dateDefaultType == 2) {
                SInt16 parts[kMSDateParts];
                memcpy(parts, ms->value, sizeof parts);
                for (SInt32 slot = kMSSlotYear; slot <= kMSSlotMinute; slot++) {
                    char text[16];
                    snprintf(text, sizeof text, "%d", parts[slot]);
                    if (DateShowsSlot(ms->dateDisplayType, slot))
                        SetFieldNumber(DateField(ms, slot), text);
                }
                if (ms->dateDisplayType == kMSDateDisplayDateTimeZone && ms->items[kMSSlotTimeZone] != NULL) {
                    char hour[16], minute[16];
                    snprintf(hour, sizeof hour, "%d", parts[5]);
                    snprintf(minute, sizeof minute, "%d", parts[6]);
                    MSSetTimeZoneItemValue(ms->items[kMSSlotTimeZone]->control, kMSPartZoneHour, hour);
                    MSSetTimeZoneItemValue(ms->items[kMSSlotTimeZone]->control, kMSPartZoneMinute, minute);
                }
            } else {
                MSSetClockDataControlInvalid(ms);
            }
            break;
        default:
            break;
        }
        if (status != noErr)
            return status;
    }
    return noErr;
}

/*
 * MSSetControlValueToPDE() - one value by kind. Returns 0, -1 for a popup or radio group
 * without items or a NULL control.
 */
OSStatus MSSetControlValueToPDE(MSControl *ms, const char *text, SInt32 part)
{
    if (ms == NULL)
        return -1;
    if (text == NULL)
        text = "";
    switch (ms->kind) {
    case kMSKindPopup:
        return MSSetValueMenuControlToPDE(ms, text);
    case kMSKindRadioGroup:
        return MSSetValueRadioButtonControlToPDE(ms, text);
    case kMSKindEditText:
        return MSSetValueEditTextControlToPDE(ms, text);
    case kMSKindStaticText:
        return MSSetValueStaticTextControlToPDE(ms, text);
    case kMSKindClockDate:
        return MSSetValueClockDateControlToPDE(ms, text, part);
    default:
        return noErr;
    }
}

/*
 * MSGetControlValueFromPDE() - the control's current values into *values (emptied first).
 */
void MSGetControlValueFromPDE(const MSControl *ms, std::vector<std::string> *values)
{
    if (values == NULL)
        return;
    values->clear();
    if (ms == NULL)
        return;
    switch (ms->kind) {
    case kMSKindPopup:
        if (ms->groupControl != NULL)
            values->push_back(MSGetValueMenuControlFromPDE(ms));
        break;
    case kMSKindRadioGroup:
        if (ms->groupControl != NULL)
            values->push_back(MSGetValueRadioButtonControlFromPDE(ms));
        break;
    case kMSKindEditText:
    case kMSKindStaticText:
        if (ms->items[0] != NULL && ms->items[0]->control != NULL)
            values->push_back(FieldText(ms->items[0]->control));
        break;
    case kMSKindClockDate:
        MSGetValueClockDateControlFromPDE(ms, values);
        break;
    default:
        break;
    }
}

/* MSSetValueMenuControlToPDE() - chooses the item whose ID is text exactly; none: the last. */
OSStatus MSSetValueMenuControlToPDE(MSControl *ms, const char *text)
{
    return ChooseItem(ms, text, false);
}

/* MSSetValueRadioButtonControlToPDE() - chooses the (last) button titled text; none: the first. */
OSStatus MSSetValueRadioButtonControlToPDE(MSControl *ms, const char *text)
{
    return ChooseItem(ms, text, true);
}

/* MSSetValueEditTextControlToPDE() - the field's text. */
OSStatus MSSetValueEditTextControlToPDE(MSControl *ms, const char *text)
{
    if (ms == NULL)
        return -1;
    if (ms->items[0] != NULL)
        SetFieldText(ms->items[0]->control, text);
    return noErr;
}

/* MSSetValueStaticTextControlToPDE() - the static text. */
OSStatus MSSetValueStaticTextControlToPDE(MSControl *ms, const char *text)
{
    return MSSetValueEditTextControlToPDE(ms, text);
}

/*
 * MSSetValueClockDateControlToPDE() - one part of a date: a field takes the integer of text
 * ("" empties it), a zone part chooses a time-zone item; parts the DisplayType does not show
 * are ignored.
 */
OSStatus MSSetValueClockDateControlToPDE(MSControl *ms, const char *text, SInt32 part)
{
    if (ms == NULL)
        return -1;
    if (part == kMSPartZoneHour || part == kMSPartZoneMinute) {
        if (ms->dateDisplayType == kMSDateDisplayDateTimeZone && ms->items[kMSSlotTimeZone] != NULL)
            return MSSetTimeZoneItemValue(ms->items[kMSSlotTimeZone]->control, part, text);
        return noErr;
    }
    SInt32 slot = DateSlotForPart(ms->dateDisplayType, part);
    if (slot >= 0)
        SetFieldNumber(DateField(ms, slot), text);
    return noErr;
}

/* MSGetValueMenuControlFromPDE() - the chosen item's ID ("" when none). */
std::string MSGetValueMenuControlFromPDE(const MSControl *ms)
{
    const MSControlItem *item = ChosenItem(ms);
    return item != NULL ? item->id : std::string();
}

/* MSGetValueRadioButtonControlFromPDE() - the chosen button's title ("" when none). */
std::string MSGetValueRadioButtonControlFromPDE(const MSControl *ms)
{
    const MSControlItem *item = ChosenItem(ms);
    return item != NULL ? item->label : std::string();
}

/*
 * MSGetValueClockDateControlFromPDE() - the date's values in DisplayType order (see the
 * header).
 */
void MSGetValueClockDateControlFromPDE(const MSControl *ms, std::vector<std::string> *values)
{
    if (ms == NULL || values == NULL)
        return;
    values->clear();
    SInt32 type = ms->dateDisplayType;
    if (type < kMSDateDisplayDateAndTime || type > kMSDateDisplayDateTimeZone)
        return;
    for (SInt32 slot = kMSSlotYear; slot <= kMSSlotMinute; slot++) {
        if (!DateShowsSlot(type, slot))
            continue;
        ControlRef field = DateField(ms, slot);
        if (field == NULL)
            return;
        std::string text = FieldText(field);
        char number[16] = "";
        if (!text.empty())
            snprintf(number, sizeof number, slot == kMSSlotYear ? "%04d" : "%02d", (int)LeadingInteger(text.c_str()));
        values->push_back(number);
    }
    if (type == kMSDateDisplayDateTimeZone) {
        MSControlItem *zone = ms->items[kMSSlotTimeZone];
        SInt32 hour = kMSTimeZoneNoneValue, minute = kMSTimeZoneNoneValue;
        if (zone != NULL && zone->control != NULL)
            MyGetTimeZoneItemValue(MenuItemText(zone->control, GetControl32BitValue(zone->control)), &hour, &minute);
        char text[16];
        snprintf(text, sizeof text, hour < 0 ? "%03d" : "%02d", (int)hour);
        values->push_back(text);
        snprintf(text, sizeof text, minute < 0 ? "%03d" : "%02d", (int)minute);
        values->push_back(text);
    }
}

/* MSSetClockDataControlInvalid() - empties the date's fields; the time zone shows " --". */
void MSSetClockDataControlInvalid(MSControl *ms)
{
    if (ms == NULL)
        return;
    for (SInt32 slot = kMSSlotYear; slot <= kMSSlotMinute; slot++)
        SetFieldText(DateField(ms, slot), "");
    MSControlItem *zone = ms->items[kMSSlotTimeZone];
    if (ms->dateDisplayType == kMSDateDisplayDateTimeZone && zone != NULL && zone->control != NULL)
        SetControl32BitValue(zone->control, MSTimeZoneItemIndex(kMSTimeZoneNone));
}

/*
 * MSSetTimeZoneItemValue() - chooses the item that MSComposeTimeZoneItem gives for the popup's
 * current item, or " --" when none has that text. Returns 0, -50 without popup.
 */
OSStatus MSSetTimeZoneItemValue(ControlRef popup, SInt32 part, const char *text)
{
    if (popup == NULL)
        return paramErr;
    std::string current = MenuItemText(popup, GetControl32BitValue(popup));
    SInt32 item = MSTimeZoneItemIndex(MSComposeTimeZoneItem(current, part, text));
    SetControl32BitValue(popup, item != 0 ? item : MSTimeZoneItemIndex(kMSTimeZoneNone));
    return noErr;
}

/*
 * MSComposeTimeZoneItem() - the item a zone part with value text selects, from the current
 * item (" --" counts as " 0:00"): its hour part runs from the sign (else from the first
 * digit) to ':', its minute part follows ':'. The zone hour v gives " +v:MM", " v:MM" or
 * " 0:MM" with the current minutes, or with ":00" when the current minutes make no item (so a
 * whole-hour zone such as -12:00 is found from a half-hour item); the zone minute v gives
 * " H:00" for 0, else the hour part with |v| and the sign of v. "-" alone gives " --".
 */
std::string MSComposeTimeZoneItem(const std::string &current, SInt32 part, const char *text)
{
    if (text == NULL || strcmp(text, "-") == 0)
        return kMSTimeZoneNone;
    std::string item = current == kMSTimeZoneNone || current.empty() ? " 0:00" : current;
    size_t colon = item.find(':');
    if (colon == std::string::npos)
        return kMSTimeZoneNone;
    size_t start = item.find_first_of("+-");
    if (start == std::string::npos || start > colon)
        start = item.find('0');
    if (start == std::string::npos || start > colon)
        start = item.find_first_not_of(' ');
    std::string hourPart = item.substr(start, colon - start);
    std::string minutePart = item.substr(colon + 1);
    SInt32 v = LeadingInteger(text);
    char composed[64];

    if (part == kMSPartZoneHour) {
        for (const std::string &minutes : {minutePart, std::string("00")}) {
            if (v > 0)
                snprintf(composed, sizeof composed, " +%d:%s", (int)v, minutes.c_str());
            else if (v < 0)
                snprintf(composed, sizeof composed, " %d:%s", (int)v, minutes.c_str());
            else
                snprintf(composed, sizeof composed, " 0:%s", minutes.c_str());
            if (MSTimeZoneItemIndex(composed) != 0)
                break;
        }
        return composed;
    }
    if (part != kMSPartZoneMinute)
        return kMSTimeZoneNone;
    if (v == 0)
        snprintf(composed, sizeof composed, " %s:00", hourPart.c_str());
    else if (v < 0)
        snprintf(composed, sizeof composed, hourPart.find('-') != std::string::npos ? " %s:%d" : " -%s:%d",
                 hourPart.c_str(), (int)-v);
    else
        snprintf(composed, sizeof composed, hourPart.find('+') != std::string::npos ? " %s:%d" : " +%s:%d",
                 hourPart.c_str(), (int)v);
    return composed;
}

/* MyGetTimeZoneItemValue() - the zone hour and minute of an item text (see the header). */
void MyGetTimeZoneItemValue(const std::string &item, SInt32 *hour, SInt32 *minute)
{
    SInt32 h = kMSTimeZoneNoneValue, m = kMSTimeZoneNoneValue;
    size_t colon = item.find(':');
    if (item != kMSTimeZoneNone && colon != std::string::npos) {
        h = LeadingInteger(item.substr(0, colon).c_str());
        m = LeadingInteger(item.substr(colon + 1).c_str());
        if (item.find('-') != std::string::npos) {
            h = h < 0 ? h : -h;
            m = -m;
        }
    }
    if (hour != NULL)
        *hour = h;
    if (minute != NULL)
        *minute = m;
}

/*
 * MSControlValueSaveData() - stores the screen's keys and the shown controls' values into
 * dictionary. Returns 0, -50 without data, list or dictionary.
 */
OSStatus MSControlValueSaveData(MSDialogData *data, CFMutableDictionaryRef dictionary)
{
    if (data == NULL || data->list == NULL || dictionary == NULL)
        return paramErr;
    MSControlList *list = data->list;
    char key[kMSKeySize];
    char number[16];

    SetStoredString(data, dictionary, kNameServerTypeKey, kNameServerTypeDynamic);
    SetStoredString(data, dictionary, kNameServerScreenIDKey, list->screenID);
    snprintf(number, sizeof number, "%d", (int)list->count);
    SetStoredString(data, dictionary, kNameServerItemCountKey, number);
    for (SInt32 i = 0; i < list->count && i < kMSMaxControls; i++) {
        snprintf(key, sizeof key, kNameServerItemIDFormat, (int)(i + 1));
        SetStoredString(data, dictionary, key, list->controls[i] != NULL ? list->controls[i]->id : "");
    }

    for (SInt32 i = 0; i < list->count && i < kMSMaxControls; i++) {
        MSControl *ms = list->controls[i];
        /* A control whose value is not taken from its control keeps the printer's own. */
        if (ms == NULL || !MSIsItemStateDisplay(ms->editType, ms->usageType) ||
            !MSIsItemStateOutput(ms->editType, ms->usageType))
            continue;
        std::vector<std::string> values;
        MSGetControlValueFromPDE(ms, &values);
        for (size_t j = 0; j < values.size(); j++) {
            if (ms->kind == kMSKindClockDate)
                snprintf(key, sizeof key, kNameServerItemPartFormat, (int)(i + 1), (int)(j + 1));
            else
                snprintf(key, sizeof key, kNameServerItemNumberFormat, (int)(i + 1));
            CFStringRef stored = MSCreateStoredValue(data->session, ms, values[j]);
            CFStringRef keyString = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
            if (stored != NULL && keyString != NULL)
                MyTicketSetKeyValueArgument(dictionary, 0, keyString, stored, false, data->session);
            if (stored != NULL)
                CFRelease(stored);
            if (keyString != NULL)
                CFRelease(keyString);
            OPENSSL_cleanse(&values[j][0], values[j].size());
        }
    }
    return noErr;
}

/*
 * MSControlValueLoadData() - sets the 9802 box and the controls from the stored keys.
 * Returns the last setter's status, 0 when nothing is stored, -50 for bad arguments.
 */
OSStatus MSControlValueLoadData(MSDialogData *data, CFDictionaryRef dictionary)
{
    if (data == NULL || data->list == NULL || dictionary == NULL)
        return paramErr;
    if (!CFDictionaryContainsKey(dictionary, CFSTR(kNameServerTypeKey)))
        return noErr;

    CFTypeRef shared = CFDictionaryGetValue(dictionary, CFSTR(kNameServerPublicKey));
    if (shared != NULL && data->window != NULL) {
        const ControlID id = {kMSWindowSignature, kMSPublicCheckBoxID};
        ControlRef box = NULL;
        if (GetControlByID(data->window, &id, &box) == noErr)
            SetControl32BitValue(box, myIsBooleanValue((CFStringRef)shared) ? 1 : 0);
    }

    std::string countText;
    GetStoredString(dictionary, kNameServerItemCountKey, &countText);
    SInt32 count = 0;
    for (size_t k = 0; k < countText.size() && k < kMSItemCountDigits && isdigit((unsigned char)countText[k]); k++)
        count = count * 10 + (countText[k] - '0');

    OSStatus status = noErr;
    MSControlList *list = data->list;
    char key[kMSKeySize];
    for (SInt32 i = 1; i <= count && i <= list->count && i <= kMSMaxControls; i++) {
        MSControl *ms = list->controls[i - 1];
        if (ms == NULL)
            continue;
        std::string stored, type, hex;
        snprintf(key, sizeof key, kNameServerItemNumberFormat, (int)i);
        if (GetStoredString(dictionary, key, &stored)) {
            if (MSMyGetTypeAndValueFromDictionaryValue(stored, &type, &hex)) {
                std::string value = MSMyCFStringCreateCopyWithDecode(data->session, hex);
                status = MSSetControlValueToPDE(ms, value.c_str(), kMSPartSingle);
                OPENSSL_cleanse(&value[0], value.size());
            }
            continue;
        }
        for (SInt32 j = 1;; j++) {
            snprintf(key, sizeof key, kNameServerItemPartFormat, (int)i, (int)j);
            if (!GetStoredString(dictionary, key, &stored))
                break;
            if (MSMyGetTypeAndValueFromDictionaryValue(stored, &type, &hex)) {
                std::string value = MSMyCFStringCreateCopyWithDecode(data->session, hex);
                status = MSSetControlValueToPDE(ms, value.c_str(), j);
                OPENSSL_cleanse(&value[0], value.size());
            }
        }
    }
    return status;
}

/*
 * MSControlValueClearData() - removes every "NameServer" key and writes the dictionary as
 * the user preference file. Returns 0, -50 without arguments, -1 when it was not written.
 */
OSStatus MSControlValueClearData(PMPrintSession session, CFMutableDictionaryRef dictionary)
{
    if (session == NULL || dictionary == NULL)
        return paramErr;
    std::vector<CFStringRef> keys;
    CFDictionaryApplyFunction(dictionary, CollectNameServerKey, &keys);
    for (CFStringRef key : keys) {
        CFDictionaryRemoveValue(dictionary, key);
        CFRelease(key);
    }
    return WriteUserPlistDictionaryArgument(session, dictionary) ? noErr : -1;
}

/*
 * MSCreateStoredValue() - "type=hex" for one value of a control. A new string, NULL when it
 * cannot be made.
 */
CFStringRef MSCreateStoredValue(PMPrintSession session, const MSControl *ms, const std::string &value)
{
    if (ms == NULL)
        return NULL;
    char type[32];
    if (ms->kind == kMSKindClockDate)
        snprintf(type, sizeof type, "%d_%d", (int)ms->type, (int)ms->dateDisplayType);
    else
        snprintf(type, sizeof type, "%d", (int)ms->type);
    std::string stored = std::string(type) + "=" + MSMyCFStringCreateCopyWithEncode(session, value);
    return CreateString(stored);
}

/*
 * MSMyCFStringCreateCopyWithEncode() - the value's UTF-8 bytes enciphered by the model's cipher
 * (AES or DES with the model's key; none: as they are) in upper-case hex, as long as the cipher
 * text needs. "" for an empty value under DES, a value the cipher refuses, or a failure.
 */
std::string MSMyCFStringCreateCopyWithEncode(PMPrintSession session, const std::string &value)
{
    if (value.size() > kCipherMaxPlainBytes)
        return std::string();
    SInt32 type = PDECoreGetEncryptionTypeArgument(session);
    SInt32 keyID = PDECoreGetEncryptionKeyIDArgument(session);
    UInt32 modelID = (UInt32)PDECoreGetEncryptionModelIDArgument(session);
    std::vector<UInt8> cipher(kCipherMaxCipherBytes + 1, 0);
    const UInt8 *bytes = (const UInt8 *)value.data();
    int length = (int)value.size();

    if (type == kEncryptionTypeAES) {
        length = QVAesEncryption(bytes, length, cipher.data(), kCipherMaxCipherBytes, kCipherPaddingAes, NULL, keyID,
                                 modelID);
        bytes = cipher.data();
    } else if (type == kEncryptionTypeDES) {
        length = value.empty() ? 0
                               : QVDesEncryption(bytes, length, cipher.data(), kCipherMaxCipherBytes,
                                                 kCipherPaddingDes, keyID, modelID);
        bytes = cipher.data();
    }
    std::string hex;
    if (length > 0) {
        std::vector<char> digits((size_t)length * 2 + 1, 0);
        if (QVCStringEncode(bytes, digits.data(), length, digits.size()) > 0)
            hex = digits.data();
    }
    OPENSSL_cleanse(cipher.data(), cipher.size());
    return hex;
}

/*
 * MSMyCFStringCreateCopyWithDecode() - the value of a hex text made by
 * MSMyCFStringCreateCopyWithEncode, read up to its first zero byte. "" on any failure.
 */
std::string MSMyCFStringCreateCopyWithDecode(PMPrintSession session, const std::string &hex)
{
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > kCipherMaxHexDigits || !IsUpperHex(hex))
        return std::string();
    std::vector<UInt8> bytes(hex.size() / 2 + 1, 0);
    std::vector<UInt8> plain(kCipherMaxCipherBytes + 1, 0);
    int count = QVCStringDecode(hex.c_str(), bytes.data(), (int)hex.size(), bytes.size());
    SInt32 type = PDECoreGetEncryptionTypeArgument(session);
    SInt32 keyID = PDECoreGetEncryptionKeyIDArgument(session);
    UInt32 modelID = (UInt32)PDECoreGetEncryptionModelIDArgument(session);
    const UInt8 *result = bytes.data();
    int length = count;

    if (count > 0 && type == kEncryptionTypeAES) {
        length = QVAesDecryption(bytes.data(), count, plain.data(), kCipherMaxCipherBytes, NULL, keyID, modelID);
        result = plain.data();
    } else if (count > 0 && type == kEncryptionTypeDES) {
        length = QVDesDecryption(bytes.data(), count, plain.data(), kCipherMaxCipherBytes, kCipherPaddingDes, keyID,
                                 modelID);
        result = plain.data();
    }
    std::string value;
    if (length > 0) {
        const void *zero = memchr(result, 0, (size_t)length);
        if (zero != NULL)
            length = (int)((const UInt8 *)zero - result);
        int32_t offset = 0;
        Boolean valid = true;
        while (offset < length && valid) {
            UChar32 c;
            U8_NEXT(result, offset, length, c);
            valid = c >= 0;
        }
        if (valid)
            value.assign((const char *)result, (size_t)length);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    OPENSSL_cleanse(plain.data(), plain.size());
    return value;
}

/* MSMyGetTypeAndValueFromDictionaryValue() - splits at the first '='; false without one. */
Boolean MSMyGetTypeAndValueFromDictionaryValue(const std::string &stored, std::string *type, std::string *value)
{
    size_t equals = stored.find('=');
    if (equals == std::string::npos)
        return false;
    if (type != NULL)
        *type = stored.substr(0, equals);
    if (value != NULL)
        *value = stored.substr(equals + 1);
    return true;
}

/* myIsBooleanValue() - 1 for a string "True", "TRUE" or "true". */
Boolean myIsBooleanValue(CFStringRef value)
{
    if (value == NULL || CFGetTypeID(value) != CFStringGetTypeID())
        return false;
    std::string text = StringOf(value);
    return text == "True" || text == "TRUE" || text == "true";
}

/* ---- helpers ------------------------------------------------------------------------------ */

/*
 * ChooseItem() - sets a popup or radio group: a popup chooses the first item whose ID is
 * text, else its last item; a radio group (byTitle) the last button titled text, else its
 * first. 0 (nothing for a control that was not created), -1 without items.
 */
static OSStatus ChooseItem(MSControl *ms, const char *text, Boolean byTitle)
{
    if (ms == NULL)
        return -1;
    if (ms->groupControl == NULL)
        return noErr;
    if (ms->itemCount < 1)
        return -1;
    SInt32 count = ms->itemCount < kMSMaxItems ? ms->itemCount : kMSMaxItems;
    SInt32 chosen = 0;
    for (SInt32 j = 0; j < count && (byTitle || chosen == 0); j++) {
        const MSControlItem *item = ms->items[j];
        if (item != NULL && strcmp(byTitle ? item->label : item->id, text != NULL ? text : "") == 0)
            chosen = j + 1;
    }
    if (chosen == 0)
        chosen = byTitle ? 1 : count;
    SetControl32BitValue(ms->groupControl, chosen);
    return noErr;
}

/* ChosenItem() - the chosen item of a popup or radio group, NULL when none. */
static const MSControlItem *ChosenItem(const MSControl *ms)
{
    if (ms == NULL || ms->groupControl == NULL)
        return NULL;
    SInt32 chosen = GetControl32BitValue(ms->groupControl);
    if (chosen < 1 || chosen > ms->itemCount || chosen > kMSMaxItems)
        return NULL;
    return ms->items[chosen - 1];
}

/* DateField() - the field of a date slot, NULL when it was not created. */
static ControlRef DateField(const MSControl *ms, SInt32 slot)
{
    if (ms == NULL || slot < 0 || slot >= kMSDateParts || ms->items[slot] == NULL)
        return NULL;
    return ms->items[slot]->control;
}

/* DateShowsSlot() - whether the DisplayType shows the field of slot (0-4). */
static Boolean DateShowsSlot(SInt32 displayType, SInt32 slot)
{
    switch (displayType) {
    case kMSDateDisplayDate:
        return slot <= kMSSlotDay;
    case kMSDateDisplayTime:
        return slot == kMSSlotHour || slot == kMSSlotMinute;
    case kMSDateDisplayDateAndTime:
    case kMSDateDisplayDateTimeZone:
        return slot <= kMSSlotMinute;
    default:
        return false;
    }
}

/* DateSlotForPart() - the field slot that part 1-5 addresses (a time-only date takes parts 1
 * and 2 as hour and minute); -1 for a part the DisplayType does not show. */
static SInt32 DateSlotForPart(SInt32 displayType, SInt32 part)
{
    if (part < kMSPartYear || part > kMSPartMinute)
        return -1;
    SInt32 slot = displayType == kMSDateDisplayTime ? part - 1 + kMSSlotHour : part - 1;
    return slot <= kMSSlotMinute && DateShowsSlot(displayType, slot) ? slot : -1;
}

/* SetFieldNumber() - a field gets the integer of text as "%d"; "" empties it. */
static void SetFieldNumber(ControlRef field, const char *text)
{
    if (field == NULL)
        return;
    char number[16] = "";
    if (text != NULL && text[0] != '\0')
        snprintf(number, sizeof number, "%d", (int)LeadingInteger(text));
    SetFieldText(field, number);
}

/* FieldText() - the UTF-8 text of an edit or static text ("" when none). */
static std::string FieldText(ControlRef control)
{
    CFStringRef text = NULL;
    if (control == NULL ||
        GetControlData(control, kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text, NULL) != noErr)
        return std::string();
    std::string result = StringOf(text);
    if (text != NULL)
        CFRelease(text);
    return result;
}

/* SetFieldText() - sets an edit or static text from UTF-8 (nothing for NULL control). */
static void SetFieldText(ControlRef control, const char *text)
{
    if (control == NULL)
        return;
    CFStringRef string = CreateString(text != NULL ? text : "");
    if (string == NULL)
        string = (CFStringRef)CFRetain(CFSTR(""));
    SetControlData(control, kControlEntireControl, kControlEditTextCFStringTag, sizeof string, &string);
    CFRelease(string);
}

/* MenuItemText() - the UTF-8 text of a popup's item ("" outside the menu). */
static std::string MenuItemText(ControlRef popup, SInt32 item)
{
    MenuRef menu = popup != NULL ? GetControlPopupMenuHandle(popup) : NULL;
    CFStringRef text = NULL;
    if (menu == NULL || item < 1 || CopyMenuItemTextAsCFString(menu, (MenuItemIndex)item, &text) != noErr)
        return std::string();
    std::string result = StringOf(text);
    CFRelease(text);
    return result;
}

/* LeadingInteger() - the integer at the start of text: white space skipped, an optional sign,
 * then digits up to the first other character; 0 when there are none; kept within 32 bits. */
static SInt32 LeadingInteger(const char *text)
{
    if (text == NULL)
        return 0;
    while (isspace((unsigned char)*text))
        text++;
    Boolean negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long long value = 0;
    while (isdigit((unsigned char)*text)) {
        if (value < INT32_MAX)
            value = value * 10 + (*text - '0');
        text++;
    }
    if (value > INT32_MAX)
        value = INT32_MAX;
    return (SInt32)(negative ? -value : value);
}

/* StringOf() - the UTF-8 text of a string ("" for NULL). */
static std::string StringOf(CFStringRef string)
{
    if (string == NULL)
        return std::string();
    CFIndex length = CFStringGetLength(string);
    CFIndex size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer((size_t)size, 0);
    if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8))
        return std::string();
    return buffer.data();
}

/* CreateString() - a new string of UTF-8 text; NULL when it is not UTF-8. */
static CFStringRef CreateString(const std::string &text)
{
    return CFStringCreateWithBytes(NULL, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

/* SetStoredString() - stores one plain string value through the value writer. */
static void SetStoredString(MSDialogData *data, CFMutableDictionaryRef dictionary, const char *key,
                            const std::string &value)
{
    CFStringRef keyString = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    CFStringRef valueString = CreateString(value);
    if (keyString != NULL && valueString != NULL)
        MyTicketSetKeyValueArgument(dictionary, 0, keyString, valueString, false, data->session);
    if (keyString != NULL)
        CFRelease(keyString);
    if (valueString != NULL)
        CFRelease(valueString);
}

/* GetStoredString() - the string under key; false when it is missing or not a string. */
static Boolean GetStoredString(CFDictionaryRef dictionary, const char *key, std::string *value)
{
    CFStringRef keyString = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    CFTypeRef stored = keyString != NULL ? CFDictionaryGetValue(dictionary, keyString) : NULL;
    if (keyString != NULL)
        CFRelease(keyString);
    if (stored == NULL || CFGetTypeID(stored) != CFStringGetTypeID())
        return false;
    *value = StringOf((CFStringRef)stored);
    return true;
}

/* IsUpperHex() - whether every character is 0-9 or A-F. */
static Boolean IsUpperHex(const std::string &text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

/* CollectNameServerKey() - keeps (retained) a string key that begins with "NameServer". */
static void CollectNameServerKey(const void *key, const void *value, void *context)
{
    (void)value;
    CFStringRef string = (CFStringRef)key;
    if (string == NULL || CFGetTypeID(string) != CFStringGetTypeID() ||
        !CFStringHasPrefix(string, CFSTR(kNameServerKeyPrefix)))
        return;
    ((std::vector<CFStringRef> *)context)->push_back((CFStringRef)CFRetain(string));
}
