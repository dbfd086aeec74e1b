/*
 * PDECustomReaders.cpp - setting look-ups in the model dictionary, the tickets and the PPD,
 * the built-in ticket defaults, the login name and the PPD's nickname.
 */
#include "PDECustomReaders.h"
#include "PDECoreCFUtil.h"
#include "PDECustomPPD.h"
#include "PDECustomTicket.h"

#include <string.h>

/* The defaults the printing system assumes for ticket items that a ticket does not hold. */
const PDECorePmDefault stPmDefault[] = {
    {"com.apple.print.PrintSettings.PMLayoutRows", 1},
    {"com.apple.print.PrintSettings.PMLayoutColumns", 1},
    {"", -1},
};
const SInt32 iNumOfPmDefault = (SInt32)(sizeof stPmDefault / sizeof stPmDefault[0]);

static OSStatus ReaderGetTicketNumber(PMPrintSession session, CFStringRef ticketName, const char *key,
                                      SInt32 *value);
static CFTypeRef ReaderGetTrayMediaType(CFDictionaryRef model, CFStringRef key);
static bool ReaderKeyword(CFStringRef keyword, char buffer[kPPDUIOptionKeywordSize]);
static CFStringRef ReaderRetain(CFStringRef string);

/* The built-in default of a ticket key. */
Boolean bGetPMTicketDefault(const char *key, SInt32 *value)
{
    if (value != NULL)
        *value = -1;
    if (key == NULL)
        return false;
    for (SInt32 i = 0; i < iNumOfPmDefault && stPmDefault[i].name[0] != '\0'; i++) {
        if (strcmp(stPmDefault[i].name, key) == 0) {
            if (value != NULL)
                *value = stPmDefault[i].value;
            return true;
        }
    }
    return false;
}

/* ---- model dictionary and tickets ------------------------------------------------------ */

/* The model dictionary's string under key (borrowed), with the per-tray media-type fallback. */
OSStatus PDECustomGetJobTicketPPDDict(PMPrintSession session, CFStringRef key, CFStringRef *value)
{
    if (value == NULL)
        return paramErr;
    *value = NULL;
    if (session == NULL || !CFTypeIsValid(key, CFStringGetTypeID()))
        return kPDECoreSettingNotFound;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model == NULL)
        return kPDECoreSettingNotFound;
    CFTypeRef stored = CFDictionaryGetValue(model, key);
    if (stored == NULL)
        stored = ReaderGetTrayMediaType(model, key);
    if (!CFTypeIsValid(stored, CFStringGetTypeID()))
        return kPDECoreSettingNotFound;
    *value = (CFStringRef)stored;
    return noErr;
}

/* The print-settings ticket's PPD dictionary entry under key (borrowed). */
OSStatus PDECustomGetJobTicketPPDDictRoot(PMPrintSession session, CFStringRef key, CFTypeRef *value)
{
    if (value == NULL)
        return paramErr;
    *value = NULL;
    (void)PDECoreGetModelDictionary(session);
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, kPDECorePrintSettingsTicketName, &ticket);
    if (err != noErr)
        return err;
    CFMutableDictionaryRef ppdDict = NULL;
    err = PMTicketGetPPDDict(ticket, kPMTopLevel, kPMTopLevel, &ppdDict);
    if (err != noErr)
        return err;
    if (ppdDict != NULL && key != NULL)
        *value = CFDictionaryGetValue(ppdDict, key);
    return noErr;
}

/* A print-settings ticket item as a number or a Boolean. */
OSStatus PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(PMPrintSession session, const char *key, SInt32 *value)
{
    return ReaderGetTicketNumber(session, kPDECorePrintSettingsTicketName, key, value);
}

/* A page-format ticket item as a number or a Boolean. */
OSStatus PDECustomGetJobTicketSInt32DictPMPageFormatRef(PMPrintSession session, const char *key, SInt32 *value)
{
    return ReaderGetTicketNumber(session, kPDECorePageFormatTicketName, key, value);
}

/* The model dictionary's string, else the PPD's declared default (owned). */
CFStringRef PDECustomCopySettingValue(PMPrintSession session, CFStringRef key, Boolean usePPDDefault,
                                      OSStatus *modelStatus)
{
    CFStringRef stored = NULL;
    OSStatus err = PDECustomGetJobTicketPPDDict(session, key, &stored);
    if (modelStatus != NULL)
        *modelStatus = err;
    if (err == noErr && stored != NULL)
        return ReaderRetain(stored);
    if (!usePPDDefault)
        return NULL;
    return PDECustomCopyPPDDefaultChoice(session, key);
}

/* The declared default choice of a PPD option, as ASCII (owned). */
CFStringRef PDECustomCopyPPDDefaultChoice(PMPrintSession session, CFStringRef key)
{
    char keyword[kPPDUIOptionKeywordSize];
    ppd_file_t *ppd = NULL;
    if (!ReaderKeyword(key, keyword) || GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return NULL;
    ppd_option_t *option = ppdFindOption(ppd, keyword);
    if (option == NULL || option->defchoice[0] == '\0')
        return NULL;
    return CFStringCreateWithCString(NULL, option->defchoice, kCFStringEncodingASCII);
}

/* ---- strings of a PPD option ----------------------------------------------------------- */

/* The key of the default choice (owned). */
CFStringRef PDECustomGetPPDDefaultItem(CFStringRef keyword, ppd_file_t *ppd)
{
    PPDUIOption option;
    if (!SetupPPDUIOptionWithCFKey(&option, ppd, keyword))
        return NULL;
    CFStringRef result = ReaderRetain(PPDUIOptionGetDefaultKey(&option));
    ClearPPDUIOption(&option);
    return result;
}

/* The key of the choice at index (owned). */
CFStringRef PDECustomGetPPDKeyItemByIndex(CFStringRef keyword, SInt32 index, ppd_file_t *ppd)
{
    PPDUIOption option;
    if (!SetupPPDUIOptionWithCFKey(&option, ppd, keyword))
        return NULL;
    CFStringRef result = ReaderRetain(PPDUIOptionIndexToKey(&option, index));
    ClearPPDUIOption(&option);
    return result;
}

/* The key of the choice at index (owned). */
CFStringRef PDECustomGetJobTicketPPDDictByValue(CFStringRef keyword, ppd_file_t *ppd, SInt32 index)
{
    return PDECustomGetPPDKeyItemByIndex(keyword, index, ppd);
}

/* The text of the first choice keyed choiceKey ignoring case (owned). */
CFStringRef PDECustomGetPPDAliasItem(CFStringRef keyword, CFStringRef choiceKey, ppd_file_t *ppd)
{
    if (choiceKey == NULL)
        return NULL;
    PPDUIOption option;
    if (!SetupPPDUIOptionWithCFKey(&option, ppd, keyword))
        return NULL;
    CFStringRef result = NULL;
    for (SInt16 i = 0; i < option.itemCount; i++) {
        if (CFStringEqualTo(option.items[i].key, choiceKey, false)) {
            result = ReaderRetain(option.items[i].alias);
            break;
        }
    }
    ClearPPDUIOption(&option);
    return result;
}

/* The option's own text (owned). */
CFStringRef PDECustomGetPPDAliasKey(CFStringRef keyword, ppd_file_t *ppd)
{
    PPDUIOption option;
    if (!SetupPPDUIOptionWithCFKey(&option, ppd, keyword))
        return NULL;
    CFStringRef result = ReaderRetain(PPDUIOptionGetSelfAlias(&option));
    ClearPPDUIOption(&option);
    return result;
}

/* ---- other ----------------------------------------------------------------------------- */

/* The real user's account name (owned). */
CFStringRef CreateLoginName(void)
{
    return CSCopyUserName(true);
}

/* The PPD's nickname (owned). */
CFStringRef CreateNickNameCFStringFromPPDArgument(PMPrintSession session)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL || ppd->nickname == NULL)
        return NULL;
    return CFStringCreateWithCString(NULL, ppd->nickname, kCFStringEncodingUTF8);
}

/* ---- helpers --------------------------------------------------------------------------- */

/* A ticket item as a signed 32-bit number, else as a Boolean; -1 and the failure otherwise. */
static OSStatus ReaderGetTicketNumber(PMPrintSession session, CFStringRef ticketName, const char *key,
                                      SInt32 *value)
{
    if (value == NULL)
        return paramErr;
    *value = -1;
    if (key == NULL)
        return paramErr;
    PMTicketRef ticket = 0;
    OSStatus err = GetTicket(session, ticketName, &ticket);
    if (err != noErr)
        return err;
    CFStringRef itemKey = CFStringCreateWithCString(NULL, key, kCFStringEncodingUTF8);
    if (itemKey == NULL)
        return paramErr;
    SInt32 number = 0;
    err = PMTicketGetSInt32(ticket, kPMTopLevel, kPMTopLevel, itemKey, &number);
    if (err == noErr) {
        *value = number;
    } else {
        Boolean flag = false;
        err = PMTicketGetBoolean(ticket, kPMTopLevel, kPMTopLevel, itemKey, &flag);
        if (err == noErr)
            *value = flag ? 1 : 0;
    }
    CFRelease(itemKey);
    return err;
}

/* For a key "MediaType-" + tray (prefix in any letter case): the model dictionary's
 * "TrayListSetting" -> tray -> "MediaType" (borrowed, any type), else NULL. */
static CFTypeRef ReaderGetTrayMediaType(CFDictionaryRef model, CFStringRef key)
{
    CFIndex prefixLength = CFStringGetLength(kPDECoreMediaTypePrefix);
    CFIndex length = CFStringGetLength(key);
    if (length <= prefixLength ||
        CFStringCompareWithOptions(key, kPDECoreMediaTypePrefix, CFRangeMake(0, prefixLength),
                                   kCFCompareCaseInsensitive) != kCFCompareEqualTo)
        return NULL;
    CFDictionaryRef trays =
        (CFDictionaryRef)CFDictionaryGetValueWithType(model, kPDECoreTrayListSettingKey, kCFUtilTypeDictionary);
    if (trays == NULL)
        return NULL;
    CFStringRef tray = CFStringCreateWithSubstring(NULL, key, CFRangeMake(prefixLength, length - prefixLength));
    if (tray == NULL)
        return NULL;
    CFDictionaryRef entry = (CFDictionaryRef)CFDictionaryGetValueWithType(trays, tray, kCFUtilTypeDictionary);
    CFRelease(tray);
    if (entry == NULL)
        return NULL;
    return CFDictionaryGetValue(entry, kPDECoreTrayMediaTypeKey);
}

/* The keyword as UTF-8 in a 41-byte buffer; false for NULL, a non-string or a longer one. */
static bool ReaderKeyword(CFStringRef keyword, char buffer[kPPDUIOptionKeywordSize])
{
    if (!CFTypeIsValid(keyword, CFStringGetTypeID()))
        return false;
    return CFStringGetCString(keyword, buffer, kPPDUIOptionKeywordSize, kCFStringEncodingUTF8);
}

/* string retained for the caller, NULL for NULL. */
static CFStringRef ReaderRetain(CFStringRef string)
{
    return string != NULL ? (CFStringRef)CFRetain(string) : NULL;
}
