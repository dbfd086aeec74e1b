/*
 * PDECustomCodeReaders.cpp - settings read as codes, Booleans and tri-states, and the
 * presence tests.
 */
#include "PDECustomCodeReaders.h"
#include "PDECoreCFUtil.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"

#include <string.h>

/* Longest setting value that can match a name of the tables (NUL included). */
static const CFIndex kCodeValueSize = 64;
/* Pages per sheet that turn the page on the sheet. */
static const SInt32 kTurnedFaces2 = 2;
static const SInt32 kTurnedFaces6 = 6;

/* A row of a value-to-code table. */
typedef struct CodeName {
    const char *name;
    SInt32 code;
} CodeName;

static const CodeName kOutputMethods[] = {{"Off", 0},  {"Secure", 1},    {"Store", 2},    {"StorePrint", 3},
                                          {"Wait", 4}, {"ProofMode", 5}, {"AuthPrint", 6}};
static const CodeName kStapleOptions[] = {{"1StapleLeft", 1}, {"1StapleRight", 2}, {"2Staples", 3}};
static const CodeName kPunchOptions[] = {{"2holes", 1}, {"3holes", 2}, {"4holes", 3}};
static const CodeName k2in1Types[] = {{"2in1", 1},       {"2repeat", 2},    {"2repeatreL", 3},
                                      {"2repeatreR", 4}, {"2repeatreU", 5}, {"2repeatreD", 6}};
static const CodeName kPosterTypes[] = {{"2x2", 2}, {"3x3", 3}, {"4x4", 4}};
static const CodeName kOriginalImageTypes[] = {{"Document", 0}, {"CAD", 1},    {"Custom", 2}, {"DTP", 3},
                                               {"Photo", 4},    {"Presen", 5}, {"Text", 6},   {"Web", 7}};
static const CodeName kDuplexTypes[] = {{"Double", 1}};
static const CodeName kBookletTypes[] = {{"BookletL", 4}, {"BookletR", 3}, {"BookletU", 1}, {"BookletD", 2}};
static const CodeName kBookletBindings[] = {{"TopBinding", 1}, {"RightBinding", 3}};
static const CodeName kBindPositions[] = {{"LeftBinding", 0}, {"RightBinding", 1}, {"TopBinding", 2}};
static const CodeName kSelectColors[] = {{"ColorFixed", 0}, {"Color", 1}};
static const CodeName kFolds[] = {{"None", 0},  {"ZFold1", 2},   {"ZFold2", 3},
                                  {"Stitch", 4}, {"HalfFold", 5}, {"TriFold", 6}};
static const CodeName kJimonModes[] = {{"Off", 0}, {"On", 1}};
static const CodeName kCopyProtectOptions[] = {{"CopyGuard", 4}, {"PasswordCopy", 5}, {"CopyProtect", 6},
                                               {"StampRepeat", 7}};

#define CODE_TABLE(t) t, sizeof t / sizeof t[0]

static bool CodeLookup(const CodeName *table, size_t count, CFStringRef value, SInt32 *code);
static OSStatus CodeRead(PMPrintSession session, CFStringRef key, const CodeName *table, size_t count,
                         SInt32 *code, SInt32 noMatch, OSStatus noValueStatus);
static bool CodeIsTrue(CFStringRef value);
static Boolean CodeReadBoolean(PMPrintSession session, CFStringRef key);
static Boolean CodeReadTicketPPDBoolean(PMPrintSession session, CFStringRef key);
static OSStatus CodeReadTriState(PMPrintSession session, CFStringRef key, SInt32 *flag);
static bool CodeIsUpright(PMPrintSession session, bool *known);

/* ---- code readers ---------------------------------------------------------------------- */

/* "OutputMethod" as a code. */
OSStatus GetOutputMethod(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("OutputMethod"), CODE_TABLE(kOutputMethods), code, 0, kPDECoreSettingNotFound);
}

/* "StapleOption" as a code. */
OSStatus GetStapleOption(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("StapleOption"), CODE_TABLE(kStapleOptions), code, 0, noErr);
}

/* "PunchOption" as a code. */
OSStatus GetPunchOption(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("PunchOption"), CODE_TABLE(kPunchOptions), code, 0, noErr);
}

/* "Combination" as a 2-up code. */
OSStatus Get2in1Type(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("Combination"), CODE_TABLE(k2in1Types), code, 0, noErr);
}

/* "Combination" as a poster code. */
OSStatus GetPosterType(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("Combination"), CODE_TABLE(kPosterTypes), code, 0, noErr);
}

/* "OriginalImageType" as a code. */
OSStatus GetOriginalImageType(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("OriginalImageType"), CODE_TABLE(kOriginalImageTypes), code, -1,
                    kPDECoreSettingNotFound);
}

/* "QVDuplex" as a duplex code. */
OSStatus GetDuplexType(PMPrintSession session, SInt32 *code)
{
    return CodeRead(session, CFSTR("QVDuplex"), CODE_TABLE(kDuplexTypes), code, 0, noErr);
}

/* "QVDuplex" as a booklet code; "Booklet" takes its edge from the model dictionary only. */
OSStatus GetBookletType(PMPrintSession session, SInt32 *code)
{
    if (code == NULL)
        return paramErr;
    *code = 0;
    CFStringRef duplex = PDECustomCopySettingValue(session, CFSTR("QVDuplex"), true, NULL);
    if (duplex == NULL)
        return noErr;
    if (CFStringEqualTo(duplex, CFSTR("Booklet"), true)) {
        /* The PPD's default binding does not count here: only what the user chose. */
        CFStringRef binding = NULL;
        (void)PDECustomGetJobTicketPPDDict(session, CFSTR("Binding"), &binding);
        *code = 4;
        CodeLookup(CODE_TABLE(kBookletBindings), binding, code);
    } else {
        CodeLookup(CODE_TABLE(kBookletTypes), duplex, code);
    }
    CFRelease(duplex);
    return noErr;
}

/* "Binding" as an edge code: 0 left, 1 right, 2 top. */
OSStatus GetBindPosition(PMPrintSession session, SInt32 *code)
{
    if (code == NULL)
        return paramErr;
    *code = 0;
    CFStringRef binding = PDECustomCopySettingValue(session, CFSTR("Binding"), true, NULL);
    if (binding == NULL)
        return noErr;
    bool isLong = CFStringEqualTo(binding, CFSTR("Long"), true);
    bool isShort = CFStringEqualTo(binding, CFSTR("Short"), true);
    if (isLong || isShort) {
        bool known = false;
        bool upright = CodeIsUpright(session, &known);
        if (known)
            *code = (upright == isLong) ? 0 : 2;
    } else {
        CodeLookup(CODE_TABLE(kBindPositions), binding, code);
    }
    CFRelease(binding);
    return noErr;
}

/* "SelectColor" as a code; the status tells whether the model dictionary held it. */
OSStatus GetSelectColor(PMPrintSession session, SInt32 *code)
{
    if (code == NULL)
        return paramErr;
    *code = 2;
    CFStringRef stored = NULL;
    OSStatus status = PDECustomGetJobTicketPPDDict(session, CFSTR("SelectColor"), &stored);
    CFStringRef value = NULL;
    if (status == noErr && stored != NULL) {
        value = (CFStringRef)CFRetain(stored);
    } else {
        ppd_file_t *ppd = NULL;
        if (GetPPDReference(session, &ppd) == noErr && ppd != NULL)
            value = PDECustomGetPPDDefaultItem(CFSTR("SelectColor"), ppd);
    }
    if (value != NULL) {
        CodeLookup(CODE_TABLE(kSelectColors), value, code);
        CFRelease(value);
    }
    return status;
}

/* Centre stapling, else "Fold", as a fold code. */
OSStatus GetFold(PMPrintSession session, SInt32 *code)
{
    if (code == NULL)
        return paramErr;
    *code = 0;
    CFStringRef staple = PDECustomCopySettingValue(session, CFSTR("StapleOption"), true, NULL);
    bool centre = staple != NULL && CFStringEqualTo(staple, CFSTR("CenterStaple"), true);
    if (staple != NULL)
        CFRelease(staple);
    if (centre) {
        *code = 1;
        return noErr;
    }
    return CodeRead(session, CFSTR("Fold"), CODE_TABLE(kFolds), code, 0, kPDECoreSettingNotFound);
}

/* The printed-pattern mode, else the copy-protect option, as a code. */
OSStatus GetJimonModeHideOption(PMPrintSession session, SInt32 *code)
{
    if (code == NULL)
        return paramErr;
    *code = -1;
    CFStringRef mode = PDECustomCopySettingValue(session, CFSTR("JimonModeHideOption"), true, NULL);
    bool decided = mode != NULL && CodeLookup(CODE_TABLE(kJimonModes), mode, code);
    if (mode != NULL)
        CFRelease(mode);
    if (decided)
        return noErr;
    return CodeRead(session, CFSTR("CopyProtectOption"), CODE_TABLE(kCopyProtectOptions), code, -1,
                    kPDECoreSettingNotFound);
}

/* ---- Boolean readers ------------------------------------------------------------------- */

/* "StapleSet" is "True". */
Boolean bGetStaple(PMPrintSession session)
{
    return CodeReadBoolean(session, CFSTR("StapleSet"));
}

/* "PunchSet" is "True". */
Boolean bGetPunch(PMPrintSession session)
{
    return CodeReadBoolean(session, CFSTR("PunchSet"));
}

/* "QVBorderLine" is "True". */
Boolean bGetPosterBorder(PMPrintSession session)
{
    return CodeReadBoolean(session, CFSTR("QVBorderLine"));
}

/* The ticket's "WaterMarkEnable" is "True". */
Boolean bGetWMark(PMPrintSession session)
{
    return CodeReadTicketPPDBoolean(session, CFSTR("WaterMarkEnable"));
}

/* The ticket's "FormEnable" is "True". */
Boolean bGetForm(PMPrintSession session)
{
    return CodeReadTicketPPDBoolean(session, CFSTR("FormEnable"));
}

/* ---- tri-states ------------------------------------------------------------------------ */

/* "CopyProtectSet" as a tri-state. */
OSStatus GetCopyProtect(PMPrintSession session, SInt32 *flag)
{
    return CodeReadTriState(session, CFSTR("CopyProtectSet"), flag);
}

/* "QVSection" as a tri-state. */
OSStatus GetAccountTrack(PMPrintSession session, SInt32 *flag)
{
    return CodeReadTriState(session, CFSTR("QVSection"), flag);
}

/* "QVAuthentication" as a tri-state. */
OSStatus GetAuthentication(PMPrintSession session, SInt32 *flag)
{
    return CodeReadTriState(session, CFSTR("QVAuthentication"), flag);
}

/* ---- presence tests -------------------------------------------------------------------- */

/* The ticket's PPD dictionary has "WaterMarkEnable". */
Boolean bIsProvidedWMarkArgument(PMPrintSession session)
{
    CFTypeRef value = NULL;
    return PDECustomGetJobTicketPPDDictRoot(session, CFSTR("WaterMarkEnable"), &value) == noErr && value != NULL;
}

/* The ticket's PPD dictionary has "FormEnable". */
Boolean bIsProvidedFormArgument(PMPrintSession session)
{
    CFTypeRef value = NULL;
    return PDECustomGetJobTicketPPDDictRoot(session, CFSTR("FormEnable"), &value) == noErr && value != NULL;
}

/* The model dictionary holds a string under "Fold". */
Boolean bIsProvidedFoldArgument(PMPrintSession session)
{
    CFStringRef value = NULL;
    return PDECustomGetJobTicketPPDDict(session, CFSTR("Fold"), &value) == noErr;
}

/* The PPD's "Combination" has a choice keyed exactly "2in1". */
Boolean bIsProvided2in1Argument(PMPrintSession session)
{
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session, &ppd) != noErr || ppd == NULL)
        return false;
    ppd_option_t *option = ppdFindOption(ppd, "Combination");
    if (option == NULL)
        return false;
    for (int i = 0; i < option->num_choices; i++)
        if (strcmp(option->choices[i].choice, "2in1") == 0)
            return true;
    return false;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* *code := the code of the row named value exactly; true when a row matched. */
static bool CodeLookup(const CodeName *table, size_t count, CFStringRef value, SInt32 *code)
{
    char text[kCodeValueSize];
    if (!CFTypeIsValid(value, CFStringGetTypeID()) ||
        !CFStringGetCString(value, text, kCodeValueSize, kCFStringEncodingUTF8) ||
        (CFIndex)strlen(text) != CFStringGetLength(value))
        return false;
    for (size_t i = 0; i < count; i++) {
        if (strcmp(table[i].name, text) == 0) {
            *code = table[i].code;
            return true;
        }
    }
    return false;
}

/* The common reader: *code := noMatch, then the code of the setting's value. Returns 0 when a
 * value was found, noValueStatus when none. */
static OSStatus CodeRead(PMPrintSession session, CFStringRef key, const CodeName *table, size_t count,
                         SInt32 *code, SInt32 noMatch, OSStatus noValueStatus)
{
    if (code == NULL)
        return paramErr;
    *code = noMatch;
    CFStringRef value = PDECustomCopySettingValue(session, key, true, NULL);
    if (value == NULL)
        return noValueStatus;
    CodeLookup(table, count, value, code);
    CFRelease(value);
    return noErr;
}

/* True for the value "True" exactly. */
static bool CodeIsTrue(CFStringRef value)
{
    return value != NULL && CFStringEqualTo(value, CFSTR("True"), true);
}

/* The setting (model dictionary, then PPD default) is "True". */
static Boolean CodeReadBoolean(PMPrintSession session, CFStringRef key)
{
    CFStringRef value = PDECustomCopySettingValue(session, key, true, NULL);
    bool result = CodeIsTrue(value);
    if (value != NULL)
        CFRelease(value);
    return result;
}

/* The ticket's PPD dictionary's string under key, else the PPD default, is "True". */
static Boolean CodeReadTicketPPDBoolean(PMPrintSession session, CFStringRef key)
{
    CFTypeRef entry = NULL;
    if (PDECustomGetJobTicketPPDDictRoot(session, key, &entry) == noErr && CFTypeIsValid(entry, CFStringGetTypeID()))
        return CodeIsTrue((CFStringRef)entry);
    CFStringRef value = PDECustomCopyPPDDefaultChoice(session, key);
    bool result = CodeIsTrue(value);
    if (value != NULL)
        CFRelease(value);
    return result;
}

/* *flag := 1 for "True", 0 for another value, -1 (status -1) without value. */
static OSStatus CodeReadTriState(PMPrintSession session, CFStringRef key, SInt32 *flag)
{
    if (flag == NULL)
        return paramErr;
    *flag = -1;
    CFStringRef value = PDECustomCopySettingValue(session, key, true, NULL);
    if (value == NULL)
        return kPDECoreSettingNotFound;
    *flag = CodeIsTrue(value) ? 1 : 0;
    CFRelease(value);
    return noErr;
}

/* Whether the sheet stands upright: portrait (1, 3) unless 2-up or 6-up turns the pages, or
 * landscape (2, 4) turned back by 2-up or 6-up. *known := false when the orientation cannot
 * be read. */
static bool CodeIsUpright(PMPrintSession session, bool *known)
{
    SInt32 orientation = 0;
    *known = GetDocumentOrientation(session, &orientation) == noErr;
    if (!*known)
        return false;
    SInt32 faces = 1;
    if (GetNupFaces(session, &faces) != noErr)
        faces = 1;
    bool turned = faces == kTurnedFaces2 || faces == kTurnedFaces6;
    bool portrait = orientation == kPMPortrait || orientation == kPMReversePortrait;
    bool landscape = orientation == kPMLandscape || orientation == kPMReverseLandscape;
    return (portrait && !turned) || (landscape && turned);
}
