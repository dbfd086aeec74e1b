/*
 * FinishingDialogPattern.cpp - the steps that every Finishing sub-dialog shares (see
 * FinishingDialogPattern.h): records from the group dictionary, the save-settings switches in
 * the user preference file, the rule passes over the 1M pane's tables, the ticket copy and the
 * summary texts.
 */
#include "FinishingDialogPattern.h"

#include "FinishingPlugin.h"
#include "PDECore.h"
#include "PDECoreCSTFile.h"

#include <string.h>

#include <string>

static CFStringRef CreateSwitchKey(const char *group, const char *suffix);
static SInt32 ContextSlot(PMPrintSession session);

/*
 * FinishingCopyGroupDictionary() - the "Finishing" section's dictionary of the group, retained
 * for the caller; NULL when the section or the group is missing.
 */
CFDictionaryRef FinishingCopyGroupDictionary(PMPrintSession session, const char *group)
{
    if (group == NULL)
        return NULL;
    CFDictionaryRef section = MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session),
                                                                         session);
    CFStringRef name = CFStringCreateWithCString(NULL, group, kCFStringEncodingASCII);
    CFDictionaryRef found =
        name != NULL ? (CFDictionaryRef)CFDictionaryGetValueWithType(section, name, kCFUtilTypeDictionary) : NULL;
    if (found != NULL)
        CFRetain(found);
    if (name != NULL)
        CFRelease(name);
    if (section != NULL)
        CFRelease(section);
    return found;
}

/*
 * FinishingDialogInitRecords() - every record from the PPD and its item of the group
 * dictionary, set to its default. Returns 0, -50 for bad arguments.
 */
OSStatus FinishingDialogInitRecords(const FinishingDialogShape *shape, void *data, PMPrintSession session)
{
    if (shape == NULL || data == NULL)
        return paramErr;
    CFDictionaryRef group = FinishingCopyGroupDictionary(session, shape->group);
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    OSStatus status = PDEControlTableInitialize(shape->controls, shape->controlCount, data, ppd, group);
    FreePPDReference(ppd);
    if (group != NULL)
        CFRelease(group);
    return status;
}

/*
 * FinishingDialogSwitchDefault() - the switch's "Default" in the group dictionary (a non-zero
 * number or true); false when absent.
 */
Boolean FinishingDialogSwitchDefault(PMPrintSession session, const char *group, const char *suffix)
{
    CFDictionaryRef dictionary = FinishingCopyGroupDictionary(session, group);
    CFStringRef key = CreateSwitchKey(group, suffix);
    PDEControlData scratch;
    memset(&scratch, 0, sizeof scratch);
    Boolean found = dictionary != NULL && key != NULL && PDEControlDataLoadDefaultBoolean(&scratch, dictionary, key);
    if (key != NULL)
        CFRelease(key);
    if (dictionary != NULL)
        CFRelease(dictionary);
    return found && scratch.value != 0;
}

/*
 * FinishingDialogLoadSwitch() - the box's value: 0, then the user preference file's Boolean,
 * else the customisation default.
 */
void FinishingDialogLoadSwitch(PDEControlData *record, PMPrintSession session, const char *group, const char *suffix)
{
    if (record == NULL)
        return;
    record->value = 0;
    CFStringRef key = CreateSwitchKey(group, suffix);
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    Boolean found = key != NULL && user != NULL && PDEControlDataLoadUserBoolean(record, user, key);
    if (!found)
        record->value = FinishingDialogSwitchDefault(session, group, suffix) ? 1 : 0;
    if (user != NULL)
        CFRelease(user);
    if (key != NULL)
        CFRelease(key);
}

/*
 * FinishingDialogWriteSwitches() - "<group>SaveSettings" (and "<group>SaveSettingsDontShow"
 * when there is such a box) into the user preference file. Returns whether it was written.
 */
Boolean FinishingDialogWriteSwitches(const PDEControlData *save, const PDEControlData *dontShow,
                                     PMPrintSession session, const char *group)
{
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user == NULL)
        return false;
    const struct {
        const PDEControlData *record;
        const char *suffix;
    } switches[] = {{save, kFinishingSaveSettingsSuffix}, {dontShow, kFinishingDontShowSuffix}};
    for (const auto &entry : switches) {
        CFStringRef key = entry.record != NULL ? CreateSwitchKey(group, entry.suffix) : NULL;
        if (key == NULL)
            continue;
        CFDictionarySetValue(user, key, entry.record->value == 1 ? kCFBooleanTrue : kCFBooleanFalse);
        CFRelease(key);
    }
    Boolean written = WriteUserPlistDictionaryArgument(session, user);
    CFRelease(user);
    return written;
}

/*
 * FinishingDialogSwitchesSaved() - true when both boxes are on: a DontShow left on by a
 * customisation whose SaveSettings is off must not hide the dialog for good.
 */
Boolean FinishingDialogSwitchesSaved(const PDEControlData *save, const PDEControlData *dontShow)
{
    return save != NULL && dontShow != NULL && save->value == 1 && dontShow->value == 1;
}

/*
 * FinishingDialogOpenControls() - binds every record whose control the window has and applies
 * the hide list of the 1M key table; the next rule pass makes the slot's table copy again.
 */
void FinishingDialogOpenControls(const FinishingDialogShape *shape, void *data, WindowRef window,
                                 PDEControlChangedProc callback, PMPrintSession session)
{
    if (shape == NULL || data == NULL || window == NULL)
        return;
    SInt32 slot = ContextSlot(session);
    if (slot >= 0)
        shape->copyMade[slot] = false;
    PDEControlTableOpen(shape->controls, shape->controlCount, data, window, kFinishingSignature, callback,
                        SetupPPDKeyTableFinishingMain1M, iCountSetupPPDKeyTableFinishingMain1M);
}

/*
 * FinishingDialogRunRules() - the dialog's table copy made when its slot has none, then the
 * SOLID, PLIST and PPD passes (no hints in dialogs).
 */
void FinishingDialogRunRules(const FinishingDialogShape *shape, void *data, WindowRef window, PMPrintSession session)
{
    SInt32 slot = ContextSlot(session);
    if (shape == NULL || data == NULL || window == NULL || slot < 0)
        return;
    PDEControlTableItem *copy = shape->copies + (size_t)slot * (size_t)shape->controlCount;
    if (!shape->copyMade[slot]) {
        PDEControlTableMakeContextCopy(shape->controls, shape->controlCount, data, copy);
        shape->copyMade[slot] = true;
    }
    UpdateUIConstraintsSOLIDArgument(copy, shape->controlCount, shape->rules, SetupPPDKeyTableFinishingMain1M,
                                     iCountSetupPPDKeyTableFinishingMain1M, window, session, false);
    if (PDECoreGetCSTHelpTablePtrArgument(session) != NULL)
        UpdateUIConstraintsPLISTArgument(copy, shape->controlCount, SetupPPDKeyTableFinishingMain1M,
                                         iCountSetupPPDKeyTableFinishingMain1M, window, session, false);
    SInt32 count = 0;
    const ppd_const_t *constraints = FinishingMain1MGetPPDConstraints(session, &count);
    if (constraints != NULL && count > 0)
        UpdateUIConstraintsPPDArgument(copy, shape->controlCount, constraints, count, SetupPPDKeyTableFinishingMain1M,
                                       iCountSetupPPDKeyTableFinishingMain1M, window, session);
}

/*
 * FinishingDialogCopyModelToTicket() - the model dictionary's strings into the print-settings
 * ticket's PPD dictionary; false when either is missing.
 */
Boolean FinishingDialogCopyModelToTicket(PMPrintSession session)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session);
    CFMutableDictionaryRef ticket = GetPPDDict(session);
    if (model == NULL || ticket == NULL)
        return false;
    return CFDictionaryMapToDictionary(model, ticket) == noErr;
}

/*
 * FinishingDialogCopyTitle() - the localized title of the dialog's window. 0, -50 for NULL.
 */
OSStatus FinishingDialogCopyTitle(const FinishingDialogShape *shape, CFStringRef *title)
{
    if (shape == NULL || title == NULL)
        return paramErr;
    CFStringRef key = CFStringCreateWithCString(NULL, shape->titleKey, kCFStringEncodingASCII);
    *title = FinishingCopyLocalizedString(key);
    if (key != NULL)
        CFRelease(key);
    return *title != NULL ? noErr : -1;
}

/*
 * FinishingDialogCopySummaryLabel() - the localized label, indented by four spaces in the pane
 * summary (mode 0). A new string, NULL when it cannot be made.
 */
CFStringRef FinishingDialogCopySummaryLabel(const char *key, SInt32 mode)
{
    CFStringRef name = key != NULL ? CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII) : NULL;
    CFStringRef label = FinishingCopyLocalizedString(name);
    if (name != NULL)
        CFRelease(name);
    if (label == NULL || mode != kCoreDialogSummaryPrintDialog)
        return label;
    CFStringRef indented = MyCopyCFStringWithIndent(label, kFinishingSummaryIndent, false);
    CFRelease(label);
    return indented;
}

/*
 * FinishingDialogCopySummaryValue() - the value, or the localized "NoSetting" for an empty one;
 * shortened in the pane summary before 10.4 when asked. A new string.
 */
CFStringRef FinishingDialogCopySummaryValue(CFStringRef value, SInt32 mode, Boolean abridge)
{
    if (CFStringIsEmpty(value))
        return FinishingCopyLocalizedString(kFinishingNoSettingKey);
    CFStringRef copy = CFStringCreateCopy(NULL, value);
    if (copy != NULL && abridge && mode == kCoreDialogSummaryPrintDialog &&
        GetSystemVersion() < kPDECoreSystemVersion1040)
        MyCFStringAbridge(&copy, kFinishingSummaryMaxLength);
    return copy;
}

/*
 * FinishingDialogAppendLine() - appends label and value (both or neither) and releases them.
 */
void FinishingDialogAppendLine(CFMutableArrayRef titles, CFMutableArrayRef values, CFStringRef label,
                               CFStringRef value)
{
    if (titles != NULL && values != NULL && label != NULL && value != NULL) {
        CFArrayAppendValue(titles, label);
        CFArrayAppendValue(values, value);
    }
    if (label != NULL)
        CFRelease(label);
    if (value != NULL)
        CFRelease(value);
}

/*
 * FinishingPrintPositionOffInDictionary() - true without a dictionary, without a
 * "PrintPosition" string or when it is "Off" exactly.
 */
Boolean FinishingPrintPositionOffInDictionary(CFDictionaryRef model)
{
    CFStringRef value = (CFStringRef)CFDictionaryGetValueWithType(model, CFSTR("PrintPosition"), kCFUtilTypeString);
    return value == NULL || CFStringEqualTo(value, CFSTR("Off"), true);
}

/*
 * IsPrintPositionOff() - the same test on the session's model dictionary.
 */
Boolean IsPrintPositionOff(PMPrintSession session)
{
    return FinishingPrintPositionOffInDictionary(PDECoreGetModelDictionary(session));
}

/* ---- helpers --------------------------------------------------------------------------- */

/* "<group><suffix>" as a new string, NULL for NULL parts. */
static CFStringRef CreateSwitchKey(const char *group, const char *suffix)
{
    if (group == NULL || suffix == NULL)
        return NULL;
    std::string key = std::string(group) + suffix;
    return CFStringCreateWithCString(NULL, key.c_str(), kCFStringEncodingASCII);
}

/* The print dialog's context slot, -1 without one. */
static SInt32 ContextSlot(PMPrintSession session)
{
    SInt32 slot = PDECoreGetContextIndexArgument(session);
    return slot >= 0 && slot < kPDEControlContextSlots ? slot : -1;
}
