/*
 * PrintPositionDialog.cpp - the print-position dialog (group "PrintPosition", "1M"): where the
 * printed image sits on the sheet, top, centre or bottom. The choice is a radio group of its
 * own ("CustomPrintPosition"); while the PPD option "PrintPosition" is not "Off" the choice is
 * copied into it. A picture beside the radio group shows the chosen position.
 */
#include "PrintPositionDialog.h"

#include "FinishingDialogPattern.h"
#include "PDECore.h"

#include <stddef.h>
#include <stdlib.h>

/* ---- tables ---------------------------------------------------------------------------- */

typedef struct PrintPosition1MDlgData {
    WindowRef window;
    PDEControlData customPosition; /* 8002 */
    PDEControlData ppdPosition;    /* 8003 */
    PDEControlData saveSettings;   /* 8302 */
    PDEControlData picture;        /* 8101 */
    UInt8 accepted;                /* never set: the dialog has no IsSaved */
    PMPrintSession session;
    EventHandlerUPP drawUPP;
    EventHandlerRef drawHandler;
} PrintPosition1MDlgData;

#define kRec(field) ((SInt32)offsetof(PrintPosition1MDlgData, field))
#define kNone kPDEControlNoRecord

static const PDEControlTableItem kControlTable[] = {
    {8001, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {8002, kRec(customPosition), kPDEControlKindRadioGroup, "CustomPrintPosition", -1, NULL},
    {8003, kRec(ppdPosition), kPDEControlKindPopupButton, "PrintPosition", -1, NULL},
    {8101, kRec(picture), kPDEControlKindPicture, NULL, -1, NULL},
    {8102, kNone, kPDEControlKindStaticText, NULL, -1, NULL},
    {8103, kNone, kPDEControlKindIcon, NULL, -1, NULL},
    {8201, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {8202, kNone, kPDEControlKindPushButton, NULL, -1, NULL},
    {8301, kNone, kPDEControlKindGroupBox, NULL, -1, NULL},
    {8302, kRec(saveSettings), kPDEControlKindCheckBox, NULL, -1, NULL},
};
#define kControlRows ((SInt32)(sizeof(kControlTable) / sizeof(kControlTable[0])))
static_assert(kControlRows == 10, "the print-position dialog has 10 control rows");

/* Only the end rule: there is no DontShow box to keep in line. */
static constexpr CSTRule cstDefinitionPrintPostion1M[] = {kCSTEndRule};
static_assert(CSTRuleTableIsClosed(cstDefinitionPrintPostion1M), "closed rule table");

static PDEControlTableItem kControlTableMulti[kPDEControlContextSlots][kControlRows];
static Boolean bCstInit[kPDEControlContextSlots];

static const FinishingDialogShape kPrintPositionShape = {
    "PrintPosition", "Position1M_Title", kControlTable, kControlRows, &kControlTableMulti[0][0], bCstInit,
    cstDefinitionPrintPostion1M,
};

/* {radio value, picture file} of the folder "PrintPosition" in the driver's picture folder. */
typedef struct PrPositionFile {
    SInt32 code;
    const char *file;
} PrPositionFile;

static const PrPositionFile kPrPositionFileTable[] = {{1, "Left.tif"}, {2, "Center.tif"}, {3, "Right.tif"}};

/* {radio value, stored text, summary key}. */
typedef struct PrPositionName {
    SInt32 code;
    CFStringRef text;
    CFStringRef summaryKey;
} PrPositionName;

static const PrPositionName kPositionNames[] = {
    {1, CFSTR("Top"), CFSTR("Position1M_Top")},
    {2, CFSTR("Center"), CFSTR("Position1M_Center")},
    {3, CFSTR("Bottom"), CFSTR("Position1M_Bottom")},
};

#define kCustomPositionKey CFSTR("CustomPrintPosition")
#define kPositionKey CFSTR("PrintPosition")
#define kSaveSettingsKey CFSTR("PrintPositionSaveSettings")
#define kPositionOffText CFSTR("Off")
#define kPositionOffSummaryKey CFSTR("Position1M_Off")
#define kPositionLabel "Position1M_PrintPosition"
#define kPositionPictureFolder CFSTR("PrintPosition")
#define kPositionArrowIcon CFSTR("pv/PrintPosition/arrow_L.icns")
#define kPositionArrowIconType 'PPos'
/* The picture's grey background and the white veil over it. */
#define kPositionBackgroundGrey 0.6
#define kPositionVeilAlpha 0.3

static OSStatus PrintPosition1MDlgUpdate(void *opaque, WindowRef window);
static OSStatus PrintPosition1MDlgSaveData(void *opaque, WindowRef window, CFMutableDictionaryRef dictionary,
                                           SInt32 saveMode);
static OSStatus PrintPosition1MDlgLoadData(void *opaque, WindowRef window, CFDictionaryRef dictionary,
                                           SInt32 saveMode);
static OSStatus PrintPosition1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record,
                                                EventRef event, UInt32 reserved);
static void PrintPosition1MDlgSetControlValues(PrintPosition1MDlgData *data);
static void CopyCustomIntoPosition(PrintPosition1MDlgData *data);

/* ---- the plain functions --------------------------------------------------------------- */

/*
 * PrintPositionCodeForText() - 1, 2 or 3 for "Top", "Center", "Bottom" (letter case ignored),
 * 0 for anything else.
 */
SInt32 PrintPositionCodeForText(CFStringRef text)
{
    for (const PrPositionName &name : kPositionNames) {
        if (CFStringEqualTo(text, name.text, false))
            return name.code;
    }
    return 0;
}

/*
 * PrintPositionSummaryKey() - the summary value key of a stored "CustomPrintPosition"
 * (borrowed constant): "Position1M_Off" while print position is off; else by the text (letter
 * case counts), any other text the centre; NULL without a stored text.
 */
CFStringRef PrintPositionSummaryKey(CFStringRef custom, Boolean positionOff)
{
    if (custom == NULL)
        return NULL;
    if (positionOff || CFStringEqualTo(custom, kPositionOffText, true))
        return kPositionOffSummaryKey;
    for (const PrPositionName &name : kPositionNames) {
        if (CFStringEqualTo(custom, name.text, true))
            return name.summaryKey;
    }
    return CFSTR("Position1M_Center");
}

/*
 * PrintPositionValueCompareTicket() - when the model dictionary holds a string under
 * sourceKey it is handed out in *value (borrowed; may be NULL) and stored under targetKey too.
 * -50 without session, else 0 (also when nothing was copied).
 */
OSStatus PrintPositionValueCompareTicket(PMPrintSession session, CFStringRef sourceKey, CFStringRef targetKey,
                                         CFStringRef *value)
{
    if (value != NULL)
        *value = NULL;
    if (session == NULL)
        return paramErr;
    CFStringRef found = NULL;
    if (PDECustomGetJobTicketPPDDict(session, sourceKey, &found) != noErr || found == NULL)
        return noErr;
    PDECustomSetJobTicketPPDDict(session, targetKey, found);
    if (value != NULL)
        *value = found;
    return noErr;
}

/* ---- the slots ------------------------------------------------------------------------- */

/*
 * CreateData: the records from the "PrintPosition" group, the radio group's default from its
 * "Default" text, the SaveSettings box from the user preference file (its default from the
 * customisation file). -108 without memory.
 */
static OSStatus PrintPosition1MDlgCreateDataArgument(void **out, PMPrintSession session)
{
    if (out == NULL)
        return paramErr;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)calloc(1, sizeof(PrintPosition1MDlgData));
    if (data == NULL)
        return memFullErr;
    data->session = session;
    FinishingDialogInitRecords(&kPrintPositionShape, data, session);
    SInt32 code = PrintPositionCodeForText(data->customPosition.defaultString);
    data->customPosition.defaultValue = code != 0 ? code : 1;
    data->customPosition.value = data->customPosition.defaultValue;
    data->accepted = 0;
    data->saveSettings.defaultValue =
        FinishingDialogSwitchDefault(session, kPrintPositionShape.group, kFinishingSaveSettingsSuffix) ? 1 : 0;
    data->saveSettings.value = data->saveSettings.defaultValue;
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(session);
    if (user != NULL && CFDictionaryContainsKey(user, kSaveSettingsKey))
        data->saveSettings.value =
            CFDictionaryGetValueWithType(user, kSaveSettingsKey, kCFUtilTypeBoolean) == kCFBooleanTrue ? 1 : 0;
    if (user != NULL)
        CFRelease(user);
    *out = data;
    return noErr;
}

/* DeleteData: finalises the records and frees the data. */
static OSStatus PrintPosition1MDlgDeleteData(void *opaque)
{
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    if (data->drawHandler != NULL)
        RemoveEventHandler(data->drawHandler);
    if (data->drawUPP != NULL)
        DisposeEventHandlerUPP(data->drawUPP);
    PDEControlTableFinalize(kControlTable, kControlRows, data);
    free(data);
    return noErr;
}

/*
 * Open: binds the controls (the PPD pop-up filled with the option's choices, so that its index
 * always names the stored choice), installs the picture's draw handler, loads the model
 * dictionary and the user preference file, shows the values, Update, and the arrow icon. 0.
 */
static OSStatus PrintPosition1MDlgOpen(void *opaque, WindowRef window, SInt32 openMode)
{
    (void)openMode;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL || window == NULL)
        return noErr;
    FinishingDialogOpenControls(&kPrintPositionShape, data, window, PrintPosition1MDlgOnChangedItem, data->session);
    if (data->ppdPosition.control != NULL)
        PDECustomSetPPDItemsForControlArgument(kPositionKey, kPDEControlKindPopupButton, data->ppdPosition.control,
                                               data->ppdPosition.option, data->session);
    data->window = window;
    ControlID pictureID = {kFinishingSignature, 8101};
    ControlRef picture = NULL;
    if (GetControlByID(window, &pictureID, &picture) == noErr && picture != NULL && data->drawHandler == NULL) {
        static const EventTypeSpec drawEvents[] = {{kEventClassControl, kEventControlDraw}};
        data->drawUPP = NewEventHandlerUPP(PrintPositionWindowPictImageEventHandler);
        InstallEventHandler(GetControlEventTarget(picture), data->drawUPP, 1, drawEvents, data, &data->drawHandler);
    }
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    if (model != NULL)
        PrintPosition1MDlgLoadData(data, window, model, kSaveModeTicket);
    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(data->session);
    if (user != NULL) {
        PrintPosition1MDlgLoadData(data, window, user, kSaveModeUserPlist);
        CFRelease(user);
    }
    PrintPosition1MDlgSetControlValues(data);
    PrintPosition1MDlgUpdate(data, window);
    ControlID iconID = {kFinishingSignature, 8103};
    ControlRef icon = NULL;
    if (GetControlByID(window, &iconID, &icon) == noErr && icon != NULL)
        PDECoreSetIconArgument(kPositionArrowIcon, icon, kPositionArrowIconType, data->session);
    return noErr;
}

/* Close: the handlers are removed; the window is forgotten. */
static OSStatus PrintPosition1MDlgClose(void *opaque, WindowRef window)
{
    (void)window;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    for (SInt32 i = 0; i < kControlRows; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&kControlTable[i], data));
    if (data->drawHandler != NULL)
        RemoveEventHandler(data->drawHandler);
    if (data->drawUPP != NULL)
        DisposeEventHandlerUPP(data->drawUPP);
    data->drawHandler = NULL;
    data->drawUPP = NULL;
    data->window = NULL;
    return noErr;
}

/* Update: the rule passes, then (unless print position is off) the stored choice copied into
 * "PrintPosition" and the PPD pop-up's record set from it. */
static OSStatus PrintPosition1MDlgUpdate(void *opaque, WindowRef window)
{
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    FinishingDialogRunRules(&kPrintPositionShape, data, window, data->session);
    CopyCustomIntoPosition(data);
    return noErr;
}

/*
 * OnOK: the values from the controls, Update, "PrintPositionSaveSettings" written, the values
 * stored in the model dictionary and copied into the ticket. 0.
 */
static OSStatus PrintPosition1MDlgOnOK(void *opaque, WindowRef window)
{
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    PDEControlDataUpdateSetting(&data->customPosition);
    PDEControlDataUpdateSetting(&data->ppdPosition);
    PDEControlDataUpdateSetting(&data->saveSettings);
    PrintPosition1MDlgUpdate(data, window);
    FinishingDialogWriteSwitches(&data->saveSettings, NULL, data->session, kPrintPositionShape.group);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    if (model != NULL && GetPPDDict(data->session) != NULL) {
        PrintPosition1MDlgSaveData(data, window, model, kSaveModeTicket);
        FinishingDialogCopyModelToTicket(data->session);
    }
    return noErr;
}

/* Reset ('DfLt'): every record to its default (the box to its customisation default); with a
 * window the controls rewritten and Update. */
static void PrintPosition1MDlgReset(void *opaque, WindowRef window)
{
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return;
    PDEControlTableReset(kControlTable, kControlRows, data, data->session);
    if (window != NULL) {
        PrintPosition1MDlgSetControlValues(data);
        PrintPosition1MDlgUpdate(data, window);
    }
}

/*
 * SaveData: both keys removed; the box on stores "PrintPositionSaveSettings"; with the box on
 * or outside the user preference file the choice ("Top", "Center", "Bottom") and the PPD
 * choice; then, unless print position is off, the choice copied into "PrintPosition". 0.
 */
static OSStatus PrintPosition1MDlgSaveData(void *opaque, WindowRef window, CFMutableDictionaryRef dictionary,
                                           SInt32 saveMode)
{
    (void)window;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    CFDictionaryRemoveValue(dictionary, kCustomPositionKey);
    CFDictionaryRemoveValue(dictionary, kPositionKey);
    if (data->saveSettings.value != 0)
        CFDictionarySetValue(dictionary, kSaveSettingsKey, kCFBooleanTrue);
    if (data->saveSettings.value != 0 || saveMode != kSaveModeUserPlist) {
        for (const PrPositionName &name : kPositionNames) {
            if (data->customPosition.enabled && data->customPosition.value == name.code)
                CFDictionarySetValue(dictionary, kCustomPositionKey, name.text);
        }
        CFStringRef choice = data->ppdPosition.enabled ? PDEControlDataGetPPDValueString(&data->ppdPosition) : NULL;
        if (choice != NULL) {
            CFStringRef copy = CFStringCreateCopy(NULL, choice);
            CFDictionarySetValue(dictionary, kPositionKey, copy);
            CFRelease(copy);
        }
    }
    CopyCustomIntoPosition(data);
    return noErr;
}

/*
 * LoadData: from the user preference file only while its "PrintPositionSaveSettings" is true
 * (the box follows it, or its default when absent); the choice and the PPD choice from their
 * non-empty texts. 0.
 */
static OSStatus PrintPosition1MDlgLoadData(void *opaque, WindowRef window, CFDictionaryRef dictionary,
                                           SInt32 saveMode)
{
    (void)window;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL || dictionary == NULL)
        return noErr;
    if (saveMode == kSaveModeUserPlist) {
        CFTypeRef stored = CFDictionaryGetValue(dictionary, kSaveSettingsKey);
        if (stored == NULL) {
            data->saveSettings.value = data->saveSettings.defaultValue;
            return noErr;
        }
        data->saveSettings.value = stored == kCFBooleanTrue ? 1 : 0;
        if (data->saveSettings.value == 0)
            return noErr;
    }
    CFStringRef custom = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kCustomPositionKey, kCFUtilTypeString);
    SInt32 code = PrintPositionCodeForText(custom);
    if (data->customPosition.enabled && code != 0)
        data->customPosition.value = code;
    CFStringRef choice = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kPositionKey, kCFUtilTypeString);
    if (data->ppdPosition.enabled && !CFStringIsEmpty(choice))
        PDEControlDataSetPPDValueString(&data->ppdPosition, choice);
    return noErr;
}

/* GetTitle: the localized "Position1M_Title". */
static OSStatus PrintPosition1MDlgGetTitle(void *opaque, CFStringRef *title)
{
    (void)opaque;
    return FinishingDialogCopyTitle(&kPrintPositionShape, title);
}

/* GetSummary: one line (no indent) while the model dictionary holds "CustomPrintPosition". 0. */
static OSStatus PrintPosition1MDlgGetSummary(void *opaque, CFMutableArrayRef titles, CFMutableArrayRef values,
                                             SInt32 mode)
{
    (void)mode;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)opaque;
    if (data == NULL)
        return noErr;
    CFStringRef custom = NULL;
    PDECustomGetJobTicketPPDDict(data->session, kCustomPositionKey, &custom);
    CFStringRef key = PrintPositionSummaryKey(custom, IsPrintPositionOff(data->session));
    if (key == NULL)
        return noErr;
    FinishingDialogAppendLine(titles, values, FinishingDialogCopySummaryLabel(kPositionLabel, -1),
                              FinishingCopyLocalizedString(key));
    return noErr;
}

/*
 * PrintPosition1MDlgOnChangedItem() - the radio group's record follows it and the picture is
 * redrawn; every change runs Update (the new choice reaches the model dictionary only at OK).
 */
static OSStatus PrintPosition1MDlgOnChangedItem(void *refcon, WindowRef window, PDEControlData *record,
                                                EventRef event, UInt32 reserved)
{
    (void)event;
    (void)reserved;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)refcon;
    if (data == NULL)
        return noErr;
    if (record == &data->customPosition && record->control != NULL) {
        PDEControlDataUpdateSetting(record);
        PDEControlDataUpdateControl(record);
        ControlID pictureID = {kFinishingSignature, 8101};
        ControlRef picture = NULL;
        if (window != NULL && GetControlByID(window, &pictureID, &picture) == noErr && picture != NULL)
            Draw1Control(picture);
    }
    return PrintPosition1MDlgUpdate(data, window);
}

/*
 * PrintPositionWindowPictImageEventHandler() - draws the picture of the radio group's current
 * position into the picture control: grey background, the picture scaled in, a white veil.
 * Nothing without a picture for the value. Always -9874.
 */
OSStatus PrintPositionWindowPictImageEventHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    (void)call;
    PrintPosition1MDlgData *data = (PrintPosition1MDlgData *)userData;
    ControlRef control = NULL;
    CGContextRef context = NULL;
    if (data == NULL || data->window == NULL || data->customPosition.control == NULL ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) !=
            noErr ||
        GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, NULL, sizeof context, NULL, &context) !=
            noErr ||
        control == NULL || context == NULL)
        return eventNotHandledErr;
    SInt32 value = GetControl32BitValue(data->customPosition.control);
    const char *file = NULL;
    for (const PrPositionFile &row : kPrPositionFileTable) {
        if (row.code == value) {
            file = row.file;
            break;
        }
    }
    CFStringRef pictures = PDECoreCopyPictDirectoryPathString();
    CFStringRef path = file != NULL && pictures != NULL
                           ? CFStringCreateWithFormat(NULL, NULL, CFSTR("%@/%@/%s"), pictures, kPositionPictureFolder, file)
                           : NULL;
    CFURLRef url = path != NULL ? CFURLCreateWithFileSystemPath(NULL, path, kCFURLPOSIXPathStyle, false) : NULL;
    CGImageRef image = url != NULL ? MyCreateImageFromURL(url) : NULL;
    if (image != NULL) {
        CGRect rect;
        MyGetControlCGRect(&rect, data->window, control);
        CGContextSaveGState(context);
        CGContextSetRGBFillColor(context, kPositionBackgroundGrey, kPositionBackgroundGrey, kPositionBackgroundGrey, 1.0);
        CGContextFillRect(context, rect);
        CGContextDrawImage(context, rect, image);
        CGContextSetRGBFillColor(context, 1.0, 1.0, 1.0, kPositionVeilAlpha);
        CGContextFillRect(context, rect);
        CGContextRestoreGState(context);
        CGImageRelease(image);
    }
    if (url != NULL)
        CFRelease(url);
    if (path != NULL)
        CFRelease(path);
    if (pictures != NULL)
        CFRelease(pictures);
    return eventNotHandledErr;
}

static const CoreDialogVTable kPrintPosition1MVTable = {
    PrintPosition1MDlgCreateDataArgument, PrintPosition1MDlgDeleteData, PrintPosition1MDlgOpen,
    PrintPosition1MDlgClose,              PrintPosition1MDlgUpdate,     PrintPosition1MDlgOnOK,
    PrintPosition1MDlgReset,              NULL,                         PrintPosition1MDlgSaveData,
    PrintPosition1MDlgLoadData,           PrintPosition1MDlgGetTitle,   PrintPosition1MDlgGetSummary,
    NULL,
};

/* PrintPosition1MDlgQueryInterface() - the family's operations (static, not owned by the caller). */
const CoreDialogVTable *PrintPosition1MDlgQueryInterface(void)
{
    return &kPrintPosition1MVTable;
}

/* ---- helpers --------------------------------------------------------------------------- */

/* The radio group, the PPD pop-up and the box: control rewritten and model dictionary updated. */
static void PrintPosition1MDlgSetControlValues(PrintPosition1MDlgData *data)
{
    PDEControlData *records[] = {&data->customPosition, &data->ppdPosition, &data->saveSettings};
    for (PDEControlData *record : records) {
        PDEControlDataUpdateControl(record);
        UpdateTicketWithPDEControl(data->session, record);
    }
}

/* Unless print position is off: the model dictionary's "CustomPrintPosition" into its
 * "PrintPosition", and the PPD pop-up's record from it. */
static void CopyCustomIntoPosition(PrintPosition1MDlgData *data)
{
    if (IsPrintPositionOff(data->session))
        return;
    CFStringRef value = NULL;
    PrintPositionValueCompareTicket(data->session, kCustomPositionKey, kPositionKey, &value);
    if (value != NULL)
        PDEControlDataSetPPDValueString(&data->ppdPosition, value);
}
