/*
 * PDECustomWriters.cpp - control choices stored in the model dictionary and marked in the
 * PPD, and controls filled from PPD options.
 */
#include "PDECustomWriters.h"
#include "PDECoreCFUtil.h"
#include "PDECustomMenu.h"
#include "PDECustomTicket.h"

#include <string.h>

static OSStatus WriterControlIs(ControlRef control, OSType wanted, bool *matches);
static OSStatus WriterStoreBuiltChoice(CFStringRef keyword, SInt32 index, PPDUIOption *record,
                                       PMPrintSession session);
static void WriterStoreString(CFMutableDictionaryRef model, CFStringRef key, CFStringRef value);
static void WriterMark(ppd_file_t *ppd, CFStringRef key, CFStringRef choice, CFStringEncoding encoding);
static ppd_file_t *WriterPPD(PMPrintSession session);

/* Stores a check box's choice and marks it in the PPD. */
OSStatus PDECustomSetJobTicketWithCheckboxArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                   PMPrintSession session)
{
    if (keyword == NULL || control == NULL || record == NULL)
        return paramErr;
    bool matches = false;
    OSStatus err = WriterControlIs(control, kControlKindCheckBox, &matches);
    if (err != noErr || !matches)
        return err;
    return WriterStoreBuiltChoice(keyword, GetControl32BitValue(control), record, session);
}

/* Stores a radio group's choice and marks it in the PPD. */
OSStatus PDECustomSetJobTicketWithRadioButtonArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                      PMPrintSession session)
{
    if (keyword == NULL || control == NULL || record == NULL)
        return paramErr;
    bool matches = false;
    OSStatus err = WriterControlIs(control, kControlKindRadioGroup, &matches);
    if (err != noErr || !matches)
        return err;
    return WriterStoreBuiltChoice(keyword, GetControl32BitValue(control) - 1, record, session);
}

/* Stores a popup's choice from its record; the PPD is not marked. */
OSStatus PDECustomSetJobTicketWithPopupButtonArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                      PMPrintSession session)
{
    if (keyword == NULL || control == NULL)
        return paramErr;
    bool matches = false;
    OSStatus err = WriterControlIs(control, kControlKindPopupButton, &matches);
    if (err != noErr || !matches)
        return err;

    PPDUIOption built;
    memset(&built, 0, sizeof built);
    PPDUIOption *option = record;
    if (option == NULL) {
        if (!SetupPPDUIOptionWithCFKey(&built, WriterPPD(session), keyword))
            return kPDECoreNothingStored;
        option = &built;
    }
    OSStatus status = kPDECoreNothingStored;
    SInt32 index = GetControl32BitValue(control) - 1;
    CFStringRef choice = PPDUIOptionIndexToKey(option, index);
    CFMutableDictionaryRef model = choice != NULL ? PDECoreGetModelDictionary(session) : NULL;
    if (model != NULL) {
        option->markedIndex = (SInt16)index;
        CFDictionarySetValue(model, keyword, choice);
        status = noErr;
    }
    ClearPPDUIOption(&built);
    return status;
}

/* Stores a value under key and marks it in the PPD. */
OSStatus PDECustomSetJobTicketPPDDict(PMPrintSession session, CFStringRef key, CFStringRef value)
{
    if (session == NULL)
        return kPDECoreNothingStored;
    if (key == NULL || !CFTypeIsValid(value, CFStringGetTypeID()))
        return paramErr;
    ppd_file_t *ppd = WriterPPD(session);
    if (ppd == NULL)
        return noErr;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model == NULL)
        return kPDECoreNothingStored;
    CFDictionarySetValue(model, key, value);
    WriterMark(ppd, key, value, kCFStringEncodingASCII);
    return noErr;
}

/* Stores the record's choice at index and marks it in the PPD. */
OSStatus UpdateTicketWithPPDOption(PMPrintSession session, const PPDUIOption *record, SInt32 index)
{
    if (record == NULL)
        return paramErr;
    ppd_file_t *ppd = WriterPPD(session);
    CFStringRef choice = PPDUIOptionIndexToKey(record, index);
    if (ppd == NULL || choice == NULL || record->key == NULL)
        return kPDECoreNothingStored;
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model == NULL)
        return kPDECoreNothingStored;
    CFDictionarySetValue(model, record->key, choice);
    WriterMark(ppd, record->key, choice, kCFStringEncodingASCII);
    return noErr;
}

/* Fills a popup's menu and value, or a check box's value, from the option. */
OSStatus PDECustomSetPPDItemsForControlArgument(CFStringRef keyword, OSType kind, ControlRef control,
                                                PPDUIOption *record, PMPrintSession session)
{
    if (control == NULL)
        return paramErr;
    if (kind != kControlKindPopupButton && kind != kControlKindCheckBox)
        return noErr;
    PPDUIOption built;
    memset(&built, 0, sizeof built);
    PPDUIOption *option = record;
    if (option == NULL) {
        if (!SetupPPDUIOptionWithCFKey(&built, WriterPPD(session), keyword))
            return kPDECoreNothingStored;
        option = &built;
    }
    if (kind == kControlKindPopupButton) {
        RebuildPopupMenuWithPPDOption(control, option);
        SetPopupMenuDefaultWithPPDOption(control, option);
    } else {
        SetCheckBoxDefaultWithPPDOption(control, option);
    }
    ClearPPDUIOption(&built);
    return noErr;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* *matches := whether the control is of the wanted kind. Returns the kind query's status. */
static OSStatus WriterControlIs(ControlRef control, OSType wanted, bool *matches)
{
    ControlKind kind = {0, 0};
    OSStatus err = GetControlKind(control, &kind);
    *matches = err == noErr && kind.kind == wanted;
    return err;
}

/* The check-box and radio-group writer: the choice at index of the option built from the
 * session's PPD goes into the model dictionary, the caller's record and the PPD marks. An
 * index outside the choices changes nothing. */
static OSStatus WriterStoreBuiltChoice(CFStringRef keyword, SInt32 index, PPDUIOption *record,
                                       PMPrintSession session)
{
    ppd_file_t *ppd = WriterPPD(session);
    PPDUIOption built;
    if (!SetupPPDUIOptionWithCFKey(&built, ppd, keyword))
        return kPDECoreNothingStored;
    OSStatus status = kPDECoreNothingStored;
    CFStringRef choice = PPDUIOptionIndexToKey(&built, index);
    CFMutableDictionaryRef model = choice != NULL ? PDECoreGetModelDictionary(session) : NULL;
    if (model != NULL) {
        WriterStoreString(model, keyword, choice);
        record->markedIndex = (SInt16)index;
        WriterMark(ppd, keyword, choice, kCFStringEncodingUTF8);
        status = noErr;
    }
    ClearPPDUIOption(&built);
    return status;
}

/* model[key] := value, an older string entry removed first. */
static void WriterStoreString(CFMutableDictionaryRef model, CFStringRef key, CFStringRef value)
{
    if (CFTypeIsValid(CFDictionaryGetValue(model, key), CFStringGetTypeID()))
        CFDictionaryRemoveValue(model, key);
    CFDictionarySetValue(model, key, value);
}

/* Marks choice of option key in the PPD unless it is marked already; nothing when either
 * does not convert into the mark buffer. */
static void WriterMark(ppd_file_t *ppd, CFStringRef key, CFStringRef choice, CFStringEncoding encoding)
{
    char keyText[kPDECoreMarkBufferSize];
    char choiceText[kPDECoreMarkBufferSize];
    if (!CFStringGetCString(key, keyText, kPDECoreMarkBufferSize, encoding) ||
        !CFStringGetCString(choice, choiceText, kPDECoreMarkBufferSize, encoding))
        return;
    if (!ppdIsMarked(ppd, keyText, choiceText))
        ppdMarkOption(ppd, keyText, choiceText);
}

/* The session's PPD (borrowed) or NULL. */
static ppd_file_t *WriterPPD(PMPrintSession session)
{
    ppd_file_t *ppd = NULL;
    if (session == NULL || GetPPDReference(session, &ppd) != noErr)
        return NULL;
    return ppd;
}
