/*
 * DeviceScreenBuild.cpp - the device screen's controls built at run time inside the window
 * "Intermediate2M": one creator per kind, laid out by the window's template controls, the
 * window grown to fit, greying by the shared-login box, and the clean-up when the dialog
 * closes.
 */
#include "DeviceScreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

/* Which controls are shown and which take their value from their control, by
 * [EditType - 1][UsageType - 1]. */
static const UInt8 stItemStatusDisplay[5][4] = {
    {1, 0, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 0},
};
static const UInt8 stItemStatusOutput[5][4] = {
    {1, 0, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 0},
};

/* The template IDs in the order of MSMaskControls. */
static const SInt32 kMaskIDs[kMSMaskCount] = {
    kMSMaskTitle,         kMSMaskEditText,      kMSMaskRadioGroup,    kMSMaskPopup,        kMSMaskStaticText,
    kMSMaskYearCaption,   kMSMaskMonthCaption,  kMSMaskDayCaption,    kMSMaskHourCaption,  kMSMaskMinuteCaption,
    kMSMaskTimeZoneCaption, kMSMaskDateSlash1,  kMSMaskDateSlash2,    kMSMaskTimeColon,    kMSMaskReserved,
    kMSMaskYearField,     kMSMaskMonthField,    kMSMaskDayField,      kMSMaskHourField,    kMSMaskMinuteField,
    kMSMaskTimeZonePopup,
};

/* The controls below the device area, in the order they are moved. */
static const SInt32 kBelowIDs[] = {kMSAreaBottomID, kMSBelow2ID, kMSBelow1ID, kMSBelow3ID, kMSBelow4ID};

/* One part of a date row: its slot, caption template and key, field template and width. */
typedef struct DateColumn {
    SInt32 slot;
    SInt32 captionMask;
    const char *captionKey;
    SInt32 fieldMask;
    UInt32 maxLength;
} DateColumn;

static const DateColumn kDateRow[] = {
    {kMSSlotYear, kMSMaskYearCaption, "NameServer2M_TitleYear", kMSMaskYearField, 4},
    {kMSSlotMonth, kMSMaskMonthCaption, "NameServer2M_TitleMonth", kMSMaskMonthField, 2},
    {kMSSlotDay, kMSMaskDayCaption, "NameServer2M_TitleDay", kMSMaskDayField, 2},
};
static const DateColumn kTimeRow[] = {
    {kMSSlotHour, kMSMaskHourCaption, "NameServer2M_TitleHour", kMSMaskHourField, 2},
    {kMSSlotMinute, kMSMaskMinuteCaption, "NameServer2M_TitleMinute", kMSMaskMinuteField, 2},
};

/* Separators of a date: the template and the text, with their place in the ID. */
typedef struct DateSeparator {
    SInt32 mask;
    const char *text;
} DateSeparator;
static const DateSeparator kDateSeparators[] = {
    {kMSMaskDateSlash1, "/"},
    {kMSMaskDateSlash2, "/"},
    {kMSMaskTimeColon, ":"},
};
#define kDateSeparatorCount ((SInt32)(sizeof(kDateSeparators) / sizeof(kDateSeparators[0])))

/* Characters every device entry field accepts besides its text type, and the one it refuses. */
static const UniChar kEntryPermitted[] = {'-'};
static const UniChar kEntryForbidden[] = {0x00A5};

/* The strings table of the captions. */
#define kMSStringsTable CFSTR("Localizable")

static OSStatus MSCreateTitleToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                   SInt16 y, SInt16 *bottom);
static OSStatus MSCreateEditTextControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                             SInt32 index, SInt16 *y);
static OSStatus MSCreateStaticTextControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                               SInt32 index, SInt16 *y);
static OSStatus MSCreateRadioButtonControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                                SInt32 index, SInt16 *y);
static OSStatus MSCreateMenuControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                         SInt32 index, SInt16 *y);
static OSStatus MSCreateClockDateControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                              SInt32 index, SInt16 *y);
static OSStatus MSMyEditTextInstallHandler(MSControlItem *item, SInt16 textType, SInt32 minLength, SInt32 maxLength);
static OSStatus CreateTitleAbove(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index, SInt16 y,
                                 SInt32 mask, Rect *bounds);
static OSStatus CreateTitledText(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                 SInt16 *y, SInt32 mask, ControlRef *control);
static OSStatus CreateDateRow(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                              const DateColumn *columns, SInt32 count, SInt16 captionTop, SInt16 fieldTop,
                              SInt16 *fieldBottom);
static OSStatus CreateDateField(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                const DateColumn *column, SInt16 fieldTop, SInt16 *fieldBottom);
static OSStatus CreateSeparator(WindowRef window, const MSMaskControls *masks, SInt32 index, SInt32 which,
                                SInt16 top);
static OSStatus CreateCaption(WindowRef window, const MSMaskControls *masks, MSControlItem *item, SInt32 index,
                              SInt32 slot, SInt32 mask, const char *key, SInt16 top);
static Rect PlaceLike(const Rect &mask, SInt16 top);
static SInt16 RectHeight(const Rect &r);
static void SetID(ControlRef control, SInt32 index, SInt32 role);
static CFStringRef CreateUTF8String(const char *text);
static void DisposeIfValid(ControlRef *control);
static void SetEnabled(ControlRef control, Boolean enabled);

/*
 * MSDialogOpen() - builds the device screen of record in window (see the header). Returns the
 * print-settings ticket lookup's status, -1 without data, window or record or when the list
 * cannot be made, or the first creator's failure.
 */
OSStatus MSDialogOpen(MSDialogData *data, WindowRef window, const MiddleServerSetting *record)
{
    if (data == NULL || window == NULL || record == NULL)
        return -1;
    MSDialogClose(data);
    data->window = window;
    data->list = (MSControlList *)calloc(1, sizeof(MSControlList));
    if (data->list == NULL)
        return -1;
    structConvert(record, data->list);

    MSMaskControls masks;
    MyMaskControlInit(window, &masks);
    MyMaskControlAllHidden(&masks);

    ControlRef areaTop = NULL;
    const ControlID topID = {kMSWindowSignature, kMSAreaTopID};
    Rect topBounds = {0, 0, 0, 0};
    if (GetControlByID(window, &topID, &areaTop) == noErr)
        GetControlBounds(areaTop, &topBounds);
    SInt16 y = (SInt16)(topBounds.bottom + kMSAreaTopGap);

    for (SInt32 i = 0; i < data->list->count; i++) {
        MSControl *ms = data->list->controls[i];
        if (ms == NULL || !MSIsItemStateDisplay(ms->editType, ms->usageType) || ms->kind < kMSKindPopup ||
            ms->kind > kMSKindClockDate)
            continue;
        OSStatus status = MSCreateControlToPDE(window, &masks, ms, i + 1, &y);
        if (status != noErr) {
            /* A screen that cannot be built whole is not shown at all. */
            MSDialogClose(data);
            return status;
        }
    }

    CFMutableDictionaryRef user = CreateUserPListDictionaryArgument(data->session);
    if (user != NULL) {
        CFDictionarySetValue(user, CFSTR(kNameServerOpenKey), CFSTR("True"));
        WriteUserPlistDictionaryArgument(data->session, user);
    }

    MSResizeWindow(window, y);
    MSSetControlValueDefault(data->list);
    if (user != NULL) {
        MSControlValueLoadData(data, user);
        CFRelease(user);
    }

    PMTicketRef ticket = 0;
    OSStatus result = GetTicket(data->session, kPDECorePrintSettingsTicketName, &ticket);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(data->session);
    CFMutableDictionaryRef ppdDictionary = result == noErr ? GetPPDDict(data->session) : NULL;
    if (model != NULL && ppdDictionary != NULL) {
        MSControlValueSaveData(data, model);
        CFDictionaryMapToDictionary(model, ppdDictionary);
    }

    ControlRef box = NULL;
    const ControlID boxID = {kMSWindowSignature, kMSPublicCheckBoxID};
    Boolean shared = GetControlByID(window, &boxID, &box) == noErr && GetControl32BitValue(box) != 0;
    MSChangeControlGrayout(data->list, shared);
    return result;
}

/*
 * MSDialogClose() - disposes the device controls still in the window and frees the list.
 */
void MSDialogClose(MSDialogData *data)
{
    if (data == NULL || data->list == NULL)
        return;
    MSControlList *list = data->list;
    for (SInt32 i = 0; i < kMSMaxControls; i++) {
        MSControl *ms = list->controls[i];
        if (ms == NULL)
            continue;
        for (SInt32 j = 0; j < kMSMaxItems; j++) {
            MSControlItem *item = ms->items[j];
            if (item == NULL)
                continue;
            if (item->controlData != NULL) {
                PDEControlDataFinalize(item->controlData);
                free(item->controlData);
                item->controlData = NULL;
            }
            DisposeIfValid(&item->control);
            DisposeIfValid(&item->caption);
        }
        DisposeIfValid(&ms->titleControl);
        DisposeIfValid(&ms->groupControl);
        if (data->window != NULL && IsValidWindowPtr(data->window)) {
            for (SInt32 k = 0; k < kDateSeparatorCount; k++) {
                const ControlID id = {kMSControlSignature, MSControlIDFor(i + 1, kMSRoleSeparator + k)};
                ControlRef separator = NULL;
                if (GetControlByID(data->window, &id, &separator) == noErr)
                    DisposeControl(separator);
            }
        }
    }
    MSControlListFreeEntries(list);
    free(list);
    data->list = NULL;
}

/*
 * MSChangeControlGrayout() - disables or enables the shown device controls, their titles,
 * captions and the separators of their dates.
 */
void MSChangeControlGrayout(MSControlList *list, Boolean disable)
{
    if (list == NULL)
        return;
    for (SInt32 i = 0; i < list->count && i < kMSMaxControls; i++) {
        MSControl *ms = list->controls[i];
        if (ms == NULL || !MSIsItemStateDisplay(ms->editType, ms->usageType))
            continue;
        SetEnabled(ms->titleControl, !disable);
        WindowRef window = ms->titleControl != NULL ? GetControlOwner(ms->titleControl) : NULL;
        for (SInt32 k = 0; window != NULL && k < kDateSeparatorCount; k++) {
            const ControlID id = {kMSControlSignature, MSControlIDFor(i + 1, kMSRoleSeparator + k)};
            ControlRef separator = NULL;
            if (GetControlByID(window, &id, &separator) == noErr)
                SetEnabled(separator, !disable);
        }
        for (SInt32 j = 0; j < kMSMaxItems; j++) {
            MSControlItem *item = ms->items[j];
            if (item == NULL)
                continue;
            if (ms->kind == kMSKindPopup || ms->kind == kMSKindRadioGroup)
                SetEnabled(ms->groupControl, !disable);
            else
                SetEnabled(item->control, !disable);
            SetEnabled(item->caption, !disable);
        }
    }
}

/* MSIsItemStateDisplay() - whether a control of that kind of edit and use is shown. */
Boolean MSIsItemStateDisplay(UInt8 editType, UInt8 usageType)
{
    if (editType < 1 || editType > 5 || usageType < 1 || usageType > 4)
        return false;
    return stItemStatusDisplay[editType - 1][usageType - 1] != 0;
}

/* MSIsItemStateOutput() - whether such a control's value is taken from its control. */
Boolean MSIsItemStateOutput(UInt8 editType, UInt8 usageType)
{
    if (editType < 1 || editType > 5 || usageType < 1 || usageType > 4)
        return false;
    return stItemStatusOutput[editType - 1][usageType - 1] != 0;
}

/*
 * MyMaskControlInit() - looks up every template of the window with its bounds.
 */
void MyMaskControlInit(WindowRef window, MSMaskControls *masks)
{
    if (masks == NULL)
        return;
    memset(masks, 0, sizeof *masks);
    if (window == NULL)
        return;
    for (SInt32 i = 0; i < kMSMaskCount; i++) {
        const ControlID id = {kMSWindowSignature, kMaskIDs[i]};
        if (GetControlByID(window, &id, &masks->control[i]) == noErr)
            GetControlBounds(masks->control[i], &masks->bounds[i]);
        else
            masks->control[i] = NULL;
    }
}

/*
 * MyMaskControlAllHidden() - hides the templates 9821 to 9845.
 */
void MyMaskControlAllHidden(MSMaskControls *masks)
{
    if (masks == NULL)
        return;
    for (SInt32 i = 0; i < kMSMaskCount; i++)
        if (kMaskIDs[i] != kMSMaskTitle && masks->control[i] != NULL)
            HideControl(masks->control[i]);
}

/* MSMaskBounds() - the bounds of template id; empty when it is unknown or missing. */
Rect MSMaskBounds(const MSMaskControls *masks, SInt32 id)
{
    Rect empty = {0, 0, 0, 0};
    if (masks == NULL)
        return empty;
    for (SInt32 i = 0; i < kMSMaskCount; i++)
        if (kMaskIDs[i] == id)
            return masks->bounds[i];
    return empty;
}

/*
 * MSCreateControlToPDE() - creates one device control by its kind at *y, which then lies
 * below it. Returns 0, -1 for a control without items or of another kind, or the platform's
 * failure.
 */
OSStatus MSCreateControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                              SInt16 *y)
{
    if (window == NULL || masks == NULL || ms == NULL || y == NULL)
        return -1;
    switch (ms->kind) {
    case kMSKindPopup:
        return MSCreateMenuControlToPDE(window, masks, ms, index, y);
    case kMSKindRadioGroup:
        return MSCreateRadioButtonControlToPDE(window, masks, ms, index, y);
    case kMSKindEditText:
        return MSCreateEditTextControlToPDE(window, masks, ms, index, y);
    case kMSKindStaticText:
        return MSCreateStaticTextControlToPDE(window, masks, ms, index, y);
    case kMSKindClockDate:
        return MSCreateClockDateControlToPDE(window, masks, ms, index, y);
    default:
        return -1;
    }
}

/*
 * MSResizeWindow() - keeps 20 pixels between y and the controls below the device area: moves
 * them down and grows the window by the same amount. Returns that amount (0: no change).
 */
SInt16 MSResizeWindow(WindowRef window, SInt16 y)
{
    if (window == NULL)
        return 0;
    const ControlID bottomID = {kMSWindowSignature, kMSAreaBottomID};
    ControlRef bottom = NULL;
    if (GetControlByID(window, &bottomID, &bottom) != noErr)
        return 0;
    Rect bounds;
    GetControlBounds(bottom, &bounds);
    if (bounds.top - y >= kMSBottomGap)
        return 0;
    SInt16 delta = (SInt16)(y + kMSBottomGap - bounds.top);
    for (SInt32 id : kBelowIDs) {
        const ControlID controlID = {kMSWindowSignature, id};
        ControlRef control = NULL;
        if (GetControlByID(window, &controlID, &control) != noErr)
            continue;
        Rect r;
        GetControlBounds(control, &r);
        MoveControl(control, r.left, (SInt16)(r.top + delta));
    }
    Rect content;
    if (GetWindowBounds(window, kWindowContentRgn, &content) == noErr) {
        content.bottom = (SInt16)(content.bottom + delta);
        SetWindowBounds(window, kWindowContentRgn, &content);
    }
    return delta;
}

/*
 * MSCreateTimeZoneMenuBar() - gives the popup the time-zone menu, item 1 chosen. Returns the
 * platform's status, -50 without popup.
 */
OSStatus MSCreateTimeZoneMenuBar(ControlRef popup)
{
    if (popup == NULL)
        return paramErr;
    MenuRef menu = NULL;
    OSStatus status = CreateNewMenu(0, 0, &menu);
    if (status != noErr)
        return status;
    for (SInt32 i = 1; i <= kMSTimeZoneItemCount && status == noErr; i++) {
        CFStringRef text = CreateUTF8String(MSTimeZoneItemText(i).c_str());
        status = text != NULL ? AppendMenuItemTextWithCFString(menu, text, 0, 0, NULL) : (OSStatus)memFullErr;
        if (text != NULL)
            CFRelease(text);
    }
    if (status == noErr) {
        SetControlPopupMenuHandle(popup, menu);
        SetControl32BitMinimum(popup, 1);
        SetControl32BitMaximum(popup, kMSTimeZoneItemCount);
        SetControl32BitValue(popup, 1);
    }
    ReleaseMenu(menu);
    return status;
}

/*
 * MSTimeZoneItemText() - the text of time-zone item index: " +12:00", then " +N:30" and
 * " +N:00" for N from 11 down to 1, " +0:30", " 0:00", " -0:30", " -N:00" and " -N:30" for N
 * from 1 to 11, " -12:00", and " --". "" outside 1 to 50.
 */
std::string MSTimeZoneItemText(SInt32 index)
{
    char text[16] = "";
    if (index < 1 || index > kMSTimeZoneItemCount)
        return std::string();
    SInt32 k = index - 1;
    if (k == 0)
        snprintf(text, sizeof text, " +%d:00", 12);
    else if (k <= 22)
        snprintf(text, sizeof text, (k % 2) == 1 ? " +%d:30" : " +%d:00", 12 - (k + 1) / 2);
    else if (k == 23)
        snprintf(text, sizeof text, " +0:30");
    else if (k == 24)
        snprintf(text, sizeof text, " 0:00");
    else if (k == 25)
        snprintf(text, sizeof text, " -0:30");
    else if (k <= 47)
        snprintf(text, sizeof text, (k % 2) == 0 ? " %d:00" : " %d:30", -((k - 24) / 2));
    else if (k == 48)
        snprintf(text, sizeof text, " %d:00", -12);
    else
        snprintf(text, sizeof text, "%s", kMSTimeZoneNone);
    return text;
}

/* MSTimeZoneItemIndex() - the item with exactly that text, 0 when none. */
SInt32 MSTimeZoneItemIndex(const std::string &text)
{
    for (SInt32 i = 1; i <= kMSTimeZoneItemCount; i++)
        if (MSTimeZoneItemText(i) == text)
            return i;
    return 0;
}

/* ---- creators ------------------------------------------------------------------------------ */

/*
 * MSCreateTitleToPDE() - the static text above a control at y with template 9820's geometry:
 * the label, " *" when the entry is required, and ":". *bottom gets its bottom.
 */
static OSStatus MSCreateTitleToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                   SInt16 y, SInt16 *bottom)
{
    char text[kMSLabelSize + 8];
    if (ms->required)
        snprintf(text, sizeof text, "%s %s:", ms->label, "*");
    else
        snprintf(text, sizeof text, "%s:", ms->label);
    Rect r = PlaceLike(MSMaskBounds(masks, kMSMaskTitle), y);
    CFStringRef title = CreateUTF8String(text);
    OSStatus status = CreateStaticTextControl(window, &r, title, NULL, &ms->titleControl);
    if (title != NULL)
        CFRelease(title);
    if (status != noErr)
        return status;
    SetID(ms->titleControl, index, kMSRoleTitle);
    *bottom = r.bottom;
    return noErr;
}

/*
 * MSCreateEditTextControlToPDE() - a Unicode edit field below the title (template 9821),
 * hiding its characters for a password, with its entry rule.
 */
static OSStatus MSCreateEditTextControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                             SInt32 index, SInt16 *y)
{
    ControlRef field = NULL;
    OSStatus status = CreateTitledText(window, masks, ms, index, y, kMSMaskEditText, &field);
    if (status != noErr)
        return status;
    return MSMyEditTextInstallHandler(ms->items[0], ms->textType, ms->min, ms->max);
}

/*
 * MSCreateStaticTextControlToPDE() - a static text below the title (template 9824).
 */
static OSStatus MSCreateStaticTextControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                               SInt32 index, SInt16 *y)
{
    ControlRef text = NULL;
    return CreateTitledText(window, masks, ms, index, y, kMSMaskStaticText, &text);
}

/*
 * MSCreateRadioButtonControlToPDE() - a radio group below the title (template 9822) with one
 * button per item, stacked from the top in equal shares of its height; the first chosen.
 */
static OSStatus MSCreateRadioButtonControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                                SInt32 index, SInt16 *y)
{
    Rect group;
    OSStatus status = CreateTitleAbove(window, masks, ms, index, *y, kMSMaskRadioGroup, &group);
    if (status != noErr)
        return status;
    status = CreateRadioGroupControl(window, &group, &ms->groupControl);
    if (status != noErr)
        return status;
    SetID(ms->groupControl, index, kMSRoleGroup);
    SInt32 count = ms->itemCount < kMSMaxItems ? ms->itemCount : kMSMaxItems;
    SInt16 share = (SInt16)(RectHeight(group) / count);
    for (SInt32 j = 0; j < count; j++) {
        MSControlItem *item = ms->items[j];
        if (item == NULL)
            continue;
        Rect r = group;
        r.top = (SInt16)(group.top + j * share);
        r.bottom = (SInt16)(r.top + share);
        CFStringRef title = CreateUTF8String(item->label);
        status = CreateRadioButtonControl(NULL, &r, title, 0, true, &item->control);
        if (title != NULL)
            CFRelease(title);
        if (status != noErr)
            return status;
        EmbedControl(item->control, ms->groupControl);
        SetID(item->control, index, kMSRoleItem + j);
    }
    SetControl32BitValue(ms->groupControl, 1);
    *y = (SInt16)(group.bottom + kMSControlGap);
    return noErr;
}

/*
 * MSCreateMenuControlToPDE() - a popup button below the title (template 9823) whose new menu
 * holds the item labels in order; item 1 chosen.
 */
static OSStatus MSCreateMenuControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                         SInt32 index, SInt16 *y)
{
    Rect r;
    OSStatus status = CreateTitleAbove(window, masks, ms, index, *y, kMSMaskPopup, &r);
    if (status != noErr)
        return status;
    status = CreatePopupButtonControl(window, &r, NULL, 0, false, 0, teFlushLeft, 0, &ms->groupControl);
    if (status != noErr)
        return status;
    SetID(ms->groupControl, index, kMSRoleGroup);
    MenuRef menu = NULL;
    status = CreateNewMenu(0, 0, &menu);
    if (status != noErr)
        return status;
    SInt32 count = ms->itemCount < kMSMaxItems ? ms->itemCount : kMSMaxItems;
    for (SInt32 j = 0; j < count && status == noErr; j++) {
        const char *label = ms->items[j] != NULL ? ms->items[j]->label : "";
        CFStringRef text = CreateUTF8String(label);
        status = text != NULL ? AppendMenuItemTextWithCFString(menu, text, 0, 0, NULL) : (OSStatus)memFullErr;
        if (text != NULL)
            CFRelease(text);
    }
    if (status == noErr) {
        SetControlPopupMenuHandle(ms->groupControl, menu);
        SetControl32BitMinimum(ms->groupControl, 1);
        SetControl32BitMaximum(ms->groupControl, count);
        SetControl32BitValue(ms->groupControl, 1);
    }
    ReleaseMenu(menu);
    *y = (SInt16)(r.bottom + kMSControlGap);
    return status;
}

/*
 * MSCreateClockDateControlToPDE() - a date below the title by its DisplayType: a row of
 * year, month and day (1, 2, 4), a row of hour and minute (1, 3, 4) with the time-zone popup
 * (4), each field under its caption.
 */
static OSStatus MSCreateClockDateControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms,
                                              SInt32 index, SInt16 *y)
{
    SInt32 type = ms->dateDisplayType;
    if (ms->itemCount < 1 || type < kMSDateDisplayDateAndTime || type > kMSDateDisplayDateTimeZone)
        return -1;
    SInt16 titleBottom = 0;
    OSStatus status = MSCreateTitleToPDE(window, masks, ms, index, *y, &titleBottom);
    if (status != noErr)
        return status;
    SInt16 row = (SInt16)(titleBottom + kMSTitleGap);
    SInt16 bottom = row;

    if (type != kMSDateDisplayTime) {
        SInt16 fieldTop = (SInt16)(row + RectHeight(MSMaskBounds(masks, kMSMaskDayCaption)) + kMSTitleGap);
        status = CreateDateRow(window, masks, ms, index, kDateRow, 3, row, fieldTop, &bottom);
        if (status == noErr)
            status = CreateSeparator(window, masks, index, 0, fieldTop);
        if (status == noErr)
            status = CreateSeparator(window, masks, index, 1, fieldTop);
        if (status != noErr)
            return status;
        row = (SInt16)(bottom + kMSControlGap);
        if (type == kMSDateDisplayDate) {
            *y = row;
            return noErr;
        }
    }

    SInt32 heightMask = type == kMSDateDisplayTime ? kMSMaskMinuteCaption : kMSMaskTimeZoneCaption;
    SInt16 fieldTop = (SInt16)(row + RectHeight(MSMaskBounds(masks, heightMask)) + kMSTitleGap);
    status = CreateDateRow(window, masks, ms, index, kTimeRow, 2, row, fieldTop, &bottom);
    if (status == noErr)
        status = CreateSeparator(window, masks, index, 2, fieldTop);
    if (status != noErr)
        return status;
    if (type == kMSDateDisplayTime) {
        *y = (SInt16)(bottom + kMSControlGap);
        return noErr;
    }

    if (type == kMSDateDisplayDateTimeZone) {
        MSControlItem *zone = ms->items[kMSSlotTimeZone];
        if (zone == NULL)
            return -1;
        status = CreateCaption(window, masks, zone, index, kMSSlotTimeZone, kMSMaskTimeZoneCaption,
                               "NameServer2M_TitleTimeZone", row);
        if (status != noErr)
            return status;
        Rect r = PlaceLike(MSMaskBounds(masks, kMSMaskTimeZonePopup), fieldTop);
        status = CreatePopupButtonControl(window, &r, NULL, 0, false, 0, teFlushLeft, 0, &zone->control);
        if (status != noErr)
            return status;
        SetID(zone->control, index, kMSRoleItem + kMSSlotTimeZone);
        status = MSCreateTimeZoneMenuBar(zone->control);
        if (status != noErr)
            return status;
    }
    *y = (SInt16)(fieldTop + RectHeight(MSMaskBounds(masks, kMSMaskTimeZonePopup)) + kMSControlGap);
    return noErr;
}

/*
 * MSMyEditTextInstallHandler() - gives an entry field its rule: the text type, the length
 * limits, '-' permitted and the yen sign refused, bound through a new edit-text record that
 * the item owns. Returns 0, -108 when memory is short, or the binding's failure.
 */
static OSStatus MSMyEditTextInstallHandler(MSControlItem *item, SInt16 textType, SInt32 minLength, SInt32 maxLength)
{
    PDEControlData *record = (PDEControlData *)calloc(1, sizeof(PDEControlData));
    if (record == NULL)
        return memFullErr;
    record->kind = kPDEControlKindEditText;
    record->enabled = true;
    record->textInfo = CreateTextInfoWithDictionary(NULL);
    UniChar *permitted = (UniChar *)malloc(sizeof kEntryPermitted);
    UniChar *forbidden = (UniChar *)malloc(sizeof kEntryForbidden);
    if (record->textInfo == NULL || permitted == NULL || forbidden == NULL) {
        free(permitted);
        free(forbidden);
        DeleteTextInfo(record->textInfo);
        free(record);
        return memFullErr;
    }
    TextInfo *rule = record->textInfo;
    rule->textType = (UInt16)(textType < 0 ? 0 : textType);
    rule->minLength = (SInt16)(minLength < INT16_MIN ? INT16_MIN : minLength > INT16_MAX ? INT16_MAX : minLength);
    rule->maxLength = (SInt16)(maxLength < INT16_MIN ? INT16_MIN : maxLength > INT16_MAX ? INT16_MAX : maxLength);
    memcpy(permitted, kEntryPermitted, sizeof kEntryPermitted);
    memcpy(forbidden, kEntryForbidden, sizeof kEntryForbidden);
    rule->permitted = permitted;
    rule->permittedCount = (UInt32)(sizeof kEntryPermitted / sizeof kEntryPermitted[0]);
    rule->forbidden = forbidden;
    rule->forbiddenCount = (UInt32)(sizeof kEntryForbidden / sizeof kEntryForbidden[0]);
    item->controlData = record;
    return PDEControlDataInstallHandlers(record, item->control, NULL, NULL);
}

/* ---- helpers ------------------------------------------------------------------------------ */

/*
 * CreateTitleAbove() - for a control with items: its title at y and in *bounds the place of
 * the control 10 below it with template mask's geometry. -1 without items.
 */
static OSStatus CreateTitleAbove(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index, SInt16 y,
                                 SInt32 mask, Rect *bounds)
{
    if (ms->itemCount < 1 || ms->items[0] == NULL)
        return -1;
    SInt16 titleBottom = 0;
    OSStatus status = MSCreateTitleToPDE(window, masks, ms, index, y, &titleBottom);
    if (status == noErr)
        *bounds = PlaceLike(MSMaskBounds(masks, mask), (SInt16)(titleBottom + kMSTitleGap));
    return status;
}

/*
 * CreateTitledText() - the title and below it item 0's edit field (template 9821, a password
 * field when the control hides its text) or static text (9824) into *control; *y moves below
 * it. -1 for a control without items.
 */
static OSStatus CreateTitledText(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                 SInt16 *y, SInt32 mask, ControlRef *control)
{
    MSControlItem *item = ms->items[0];
    Rect r;
    OSStatus status = CreateTitleAbove(window, masks, ms, index, *y, mask, &r);
    if (status != noErr)
        return status;
    if (mask == kMSMaskEditText)
        status = CreateEditUnicodeTextControl(window, &r, CFSTR(""), ms->password != 0, NULL, &item->control);
    else
        status = CreateStaticTextControl(window, &r, CFSTR(""), NULL, &item->control);
    if (status != noErr)
        return status;
    SetID(item->control, index, kMSRoleItem);
    *control = item->control;
    *y = (SInt16)(r.bottom + kMSControlGap);
    return noErr;
}

/*
 * CreateDateRow() - the captions at captionTop and the fields at fieldTop of the given
 * columns; *fieldBottom gets the lowest field bottom.
 */
static OSStatus CreateDateRow(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                              const DateColumn *columns, SInt32 count, SInt16 captionTop, SInt16 fieldTop,
                              SInt16 *fieldBottom)
{
    *fieldBottom = fieldTop;
    for (SInt32 c = 0; c < count; c++) {
        MSControlItem *item = ms->items[columns[c].slot];
        if (item == NULL)
            return -1;
        OSStatus status = CreateCaption(window, masks, item, index, columns[c].slot, columns[c].captionMask,
                                        columns[c].captionKey, captionTop);
        if (status == noErr)
            status = CreateDateField(window, masks, ms, index, &columns[c], fieldTop, fieldBottom);
        if (status != noErr)
            return status;
    }
    return noErr;
}

/*
 * CreateDateField() - one number field of a date with its rule (digits and '-', at most
 * column->maxLength characters).
 */
static OSStatus CreateDateField(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                                const DateColumn *column, SInt16 fieldTop, SInt16 *fieldBottom)
{
    MSControlItem *item = ms->items[column->slot];
    Rect r = PlaceLike(MSMaskBounds(masks, column->fieldMask), fieldTop);
    OSStatus status = CreateEditUnicodeTextControl(window, &r, CFSTR(""), false, NULL, &item->control);
    if (status != noErr)
        return status;
    SetID(item->control, index, kMSRoleItem + column->slot);
    if (r.bottom > *fieldBottom)
        *fieldBottom = r.bottom;
    return MSMyEditTextInstallHandler(item, kTextTypeDigit, 0, (SInt32)column->maxLength);
}

/*
 * CreateSeparator() - the "/" or ":" of a date (which: index into kDateSeparators) at top.
 */
static OSStatus CreateSeparator(WindowRef window, const MSMaskControls *masks, SInt32 index, SInt32 which, SInt16 top)
{
    Rect r = PlaceLike(MSMaskBounds(masks, kDateSeparators[which].mask), top);
    CFStringRef text = CreateUTF8String(kDateSeparators[which].text);
    ControlRef control = NULL;
    OSStatus status = CreateStaticTextControl(window, &r, text, NULL, &control);
    if (text != NULL)
        CFRelease(text);
    if (status == noErr)
        SetID(control, index, kMSRoleSeparator + which);
    return status;
}

/*
 * CreateCaption() - the small localised caption of a date part at top.
 */
static OSStatus CreateCaption(WindowRef window, const MSMaskControls *masks, MSControlItem *item, SInt32 index,
                              SInt32 slot, SInt32 mask, const char *key, SInt16 top)
{
    Rect r = PlaceLike(MSMaskBounds(masks, mask), top);
    CFStringRef keyString = CFStringCreateWithCString(NULL, key, kCFStringEncodingASCII);
    CFStringRef text = keyString != NULL ? CFCopyLocalizedStringFromTableInBundle(keyString, kMSStringsTable,
                                                                                  PDECoreGetBundle(), NULL)
                                         : NULL;
    ControlFontStyleRec style;
    memset(&style, 0, sizeof style);
    style.flags = kControlUseThemeFontIDMask;
    style.font = kThemeSmallSystemFont;
    OSStatus status = CreateStaticTextControl(window, &r, text != NULL ? text : keyString, &style, &item->caption);
    if (text != NULL)
        CFRelease(text);
    if (keyString != NULL)
        CFRelease(keyString);
    if (status == noErr)
        SetID(item->caption, index, kMSRoleCaption + slot);
    return status;
}

/* PlaceLike() - the template's left, right and height at top. */
static Rect PlaceLike(const Rect &mask, SInt16 top)
{
    Rect r = mask;
    r.top = top;
    r.bottom = (SInt16)(top + RectHeight(mask));
    return r;
}

/* RectHeight() - the height of a rectangle. */
static SInt16 RectHeight(const Rect &r)
{
    return (SInt16)(r.bottom - r.top);
}

/* SetID() - gives a created control its ID. */
static void SetID(ControlRef control, SInt32 index, SInt32 role)
{
    const ControlID id = {kMSControlSignature, MSControlIDFor(index, role)};
    SetControlID(control, &id);
}

/* CreateUTF8String() - a new string of UTF-8 text ("" for NULL); NULL when it is not UTF-8. */
static CFStringRef CreateUTF8String(const char *text)
{
    return CFStringCreateWithCString(NULL, text != NULL ? text : "", kCFStringEncodingUTF8);
}

/* DisposeIfValid() - disposes a control that still exists and forgets it. */
static void DisposeIfValid(ControlRef *control)
{
    if (*control != NULL && IsValidControlHandle(*control))
        DisposeControl(*control);
    *control = NULL;
}

/* SetEnabled() - enables or disables a control (nothing for NULL). */
static void SetEnabled(ControlRef control, Boolean enabled)
{
    if (control == NULL)
        return;
    if (enabled)
        EnableControl(control);
    else
        DisableControl(control);
}
