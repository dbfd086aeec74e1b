/*
 * DeviceScreen.h - the login screen that the printer describes for its intermediate
 * authentication server, shown inside the intermediate-server dialog's window "Intermediate2M":
 * its controls built at run time from the control list (MSControlList.h), laid out by the
 * window's hidden template controls, the window grown to fit, greyed while the shared-login box
 * is on, their defaults, the user's stored entries, the entry checks with their alerts, and
 * the stored "NameServer" keys.
 *
 * The intermediate-server dialog keeps an MSDialogData in its own data and calls MSDialogOpen
 * from its Open, MSDialogClose from its Close, MSChangeControlGrayout when its shared-login box
 * changes, MSItemValueChecAlertk and MSControlValueSaveData from its OnOK, and
 * MSControlValueClearData when the stored screen changed. The administrator dialogs call
 * MSControlValueClearData when the intermediate server is switched off.
 *
 * Created controls carry the ControlID signature kMSControlSignature and the ID
 * MSControlIDFor(index, role): index is the control's place in the list from 1, role one of
 * kMSRole... plus the item slot. Stored values are the UTF-8 bytes enciphered by the model's
 * cipher (no encryption-target test, no custom pass phrase) and upper-case hex, never cut.
 */
#ifndef OUTPUT_DEVICE_SCREEN_H
#define OUTPUT_DEVICE_SCREEN_H

#include "MSControlList.h"
#include "PDECore.h"

#include <string>
#include <vector>

/* The Output bundle's ControlID signature (the window's fixed controls and templates). */
#define kMSWindowSignature 'QVOu'
/* The signature of the controls created for the device screen. */
#define kMSControlSignature 'QVMs'

/* Controls of the window "Intermediate2M". */
enum {
    kMSPublicCheckBoxID = 9802, /* "NameServerPublic": the shared login */
    kMSAreaTopID = 9600,        /* the created controls start 10 below its bottom */
    kMSAreaBottomID = 9601,     /* the first of the controls below the device area */
    kMSBelow1ID = 9811,
    kMSBelow2ID = 9812,
    kMSBelow3ID = 9813,
    kMSBelow4ID = 9814
};

/* Template controls (hidden; their bounds give the left and right edges and the heights). */
enum {
    kMSMaskTitle = 9820,
    kMSMaskEditText = 9821,
    kMSMaskRadioGroup = 9822,
    kMSMaskPopup = 9823,
    kMSMaskStaticText = 9824,
    kMSMaskYearCaption = 9830,
    kMSMaskMonthCaption = 9831,
    kMSMaskDayCaption = 9832,
    kMSMaskHourCaption = 9833,
    kMSMaskMinuteCaption = 9834,
    kMSMaskTimeZoneCaption = 9835,
    kMSMaskDateSlash1 = 9836,
    kMSMaskDateSlash2 = 9837,
    kMSMaskTimeColon = 9838,
    kMSMaskReserved = 9839,
    kMSMaskYearField = 9840,
    kMSMaskMonthField = 9841,
    kMSMaskDayField = 9842,
    kMSMaskHourField = 9843,
    kMSMaskMinuteField = 9844,
    kMSMaskTimeZonePopup = 9845
};
#define kMSMaskCount 21

/* The looked-up templates with their bounds (NULL control: the window lacks it, empty bounds). */
typedef struct MSMaskControls {
    ControlRef control[kMSMaskCount];
    Rect bounds[kMSMaskCount];
} MSMaskControls;

/* Roles in the ID of a created control: the title, the popup or radio group, an item's own
 * control (plus its slot), an item's caption (plus its slot), the separators of a date. */
#define kMSRoleTitle 0
#define kMSRoleGroup 1
#define kMSRoleItem 100
#define kMSRoleCaption 300
#define kMSRoleSeparator 900
#define kMSControlIDStride 1000
#define MSControlIDFor(index, role) ((SInt32)(index) * kMSControlIDStride + (SInt32)(role))

/* Layout distances (pixels): the first control below 9600, a field below its title or
 * caption, the next control below the last field, and the room kept above 9601. */
#define kMSAreaTopGap 10
#define kMSTitleGap 10
#define kMSControlGap 20
#define kMSBottomGap 20

/* Date display types and the parts of MSSetControlValueToPDE. */
enum {
    kMSDateDisplayDateAndTime = 1,
    kMSDateDisplayDate = 2,
    kMSDateDisplayTime = 3,
    kMSDateDisplayDateTimeZone = 4
};
enum {
    kMSPartSingle = 0,
    kMSPartYear = 1,
    kMSPartMonth = 2,
    kMSPartDay = 3,
    kMSPartHour = 4,
    kMSPartMinute = 5,
    kMSPartZoneHour = 6,
    kMSPartZoneMinute = 7
};
/* Item slots of a date (the time zone popup is slot 5). */
enum {
    kMSSlotYear = 0,
    kMSSlotMonth = 1,
    kMSSlotDay = 2,
    kMSSlotHour = 3,
    kMSSlotMinute = 4,
    kMSSlotTimeZone = 5
};

/* The time-zone menu: 50 items from " +12:00" down to " -12:00", then " --" (none). */
#define kMSTimeZoneItemCount 50
#define kMSTimeZoneNone " --"
/* What a zone part reads when no time zone is chosen (the character code of '-'). */
#define kMSTimeZoneNoneValue 45

/* Results of the entry checks. */
enum {
    kMSCheckOK = 0,
    kMSCheckEmpty = 1,     /* "NotInputAlert" */
    kMSCheckLength = 2,    /* "InputRangeAlertString" */
    kMSCheckNotNumber = 3, /* a '-' that is not the first character, or "-" alone */
    kMSCheckRange = 4      /* "InputRangeAlert" */
};
/* The range an alert names for a failed check. */
typedef struct MSCheckRange {
    SInt32 min;
    SInt32 max;
} MSCheckRange;

/* Longest part text of a date that is read as a number. */
#define kMSMaxPartTextLength 255
/* Most digits of "NameServerItemCount" that are read. */
#define kMSItemCountDigits 3

/* Keys stored in the user preference file and the model dictionary. */
#define kNameServerKeyPrefix "NameServer"
#define kNameServerOpenKey "NameServerOpen"
#define kNameServerPublicKey "NameServerPublic"
#define kNameServerTypeKey "NameServerType"
#define kNameServerTypeDynamic "Dynamic"
#define kNameServerScreenIDKey "NameServerScreenID"
#define kNameServerItemCountKey "NameServerItemCount"
#define kNameServerItemIDFormat "NameServerItemID_%d"
#define kNameServerItemNumberFormat "NameServerItemNumber_%d"
#define kNameServerItemPartFormat "NameServerItemNumber_%d_%d"

/* The device screen of one showing of the intermediate-server dialog. The dialog's own data
 * holds it; session and window are the dialog's, list is set by MSDialogOpen while the screen
 * is shown (owned: MSDialogClose frees it). */
typedef struct MSDialogData {
    PMPrintSession session;
    WindowRef window;
    MSControlList *list;
} MSDialogData;

/* ---- building (the dialog's Open and Close) --------------------------------------------- */

/* Builds the screen of record in window below 9600: a new list in data->list (an old one is
 * closed first), the templates hidden, the shown controls created in list order, the window
 * grown, the defaults and the user's stored entries set, the entries stored into the model
 * dictionary and copied into the ticket's PPD dictionary, the controls greyed by 9802, and
 * "NameServerOpen" written to the user preference file. Returns the ticket lookup's status;
 * -1 without data, window or record, or when no list can be made; the first creator's
 * failure (then nothing of the screen stays: the list and its controls are gone, data->list
 * is NULL). */
OSStatus MSDialogOpen(MSDialogData *data, WindowRef window, const MiddleServerSetting *record);
/* Disposes the created controls still in the window, frees their entry rules, the items, the
 * controls and the list, and clears data->list. Nothing without a list. */
void MSDialogClose(MSDialogData *data);
/* Disables (disable true) or enables every shown device control with its title and captions. */
void MSChangeControlGrayout(MSControlList *list, Boolean disable);

/* Whether a control of that EditType and UsageType is shown, and whether its value is taken
 * from its control (false outside EditType 1-5 and UsageType 1-4). */
Boolean MSIsItemStateDisplay(UInt8 editType, UInt8 usageType);
Boolean MSIsItemStateOutput(UInt8 editType, UInt8 usageType);

/* Looks the templates up with their bounds. */
void MyMaskControlInit(WindowRef window, MSMaskControls *masks);
/* Hides every template but the title template 9820 (which the nib keeps hidden). */
void MyMaskControlAllHidden(MSMaskControls *masks);
/* The bounds of template id (empty when unknown or missing). */
Rect MSMaskBounds(const MSMaskControls *masks, SInt32 id);

/* Creates one control at *y (which moves below it); the list index is from 1. 0, or -1 for a
 * control without items or of an unknown kind, or the platform's failure. */
OSStatus MSCreateControlToPDE(WindowRef window, const MSMaskControls *masks, MSControl *ms, SInt32 index,
                              SInt16 *y);
/* Moves 9601 and 9811-9814 down and grows the window when 9601's top lies less than 20 below
 * y. Returns the distance moved (0 when nothing moved). */
SInt16 MSResizeWindow(WindowRef window, SInt16 y);
/* Gives the popup a new menu of the 50 time-zone items, item 1 chosen. */
OSStatus MSCreateTimeZoneMenuBar(ControlRef popup);
/* The text of time-zone item index (1 to 50); "" outside. */
std::string MSTimeZoneItemText(SInt32 index);
/* The item (1 to 50) whose text is exactly text; 0 when none. */
SInt32 MSTimeZoneItemIndex(const std::string &text);

/* ---- values ------------------------------------------------------------------------------ */

/* Sets every control of the list to its default (created or not). The first setter failure
 * (a popup or radio group without items: -1), else 0. */
OSStatus MSSetControlValueDefault(MSControlList *list);
/* Sets one value (UTF-8) by kind; part addresses a date's part (kMSPart...; for a time-only
 * date parts 1 and 2 are hour and minute). 0; -1 for a popup or radio group without items or
 * a NULL control. Nothing happens for a control that was not created. */
OSStatus MSSetControlValueToPDE(MSControl *ms, const char *text, SInt32 part);
/* The control's current values (one, or several for a date, see MSGetValueClockDateControlFromPDE);
 * none for a control that was not created. */
void MSGetControlValueFromPDE(const MSControl *ms, std::vector<std::string> *values);

/* The setters and getters by kind. */
OSStatus MSSetValueMenuControlToPDE(MSControl *ms, const char *text);
OSStatus MSSetValueRadioButtonControlToPDE(MSControl *ms, const char *text);
OSStatus MSSetValueEditTextControlToPDE(MSControl *ms, const char *text);
OSStatus MSSetValueStaticTextControlToPDE(MSControl *ms, const char *text);
OSStatus MSSetValueClockDateControlToPDE(MSControl *ms, const char *text, SInt32 part);
std::string MSGetValueMenuControlFromPDE(const MSControl *ms);
std::string MSGetValueRadioButtonControlFromPDE(const MSControl *ms);
/* A date's values by DisplayType: 2 year, month, day; 1 those and hour, minute; 3 hour,
 * minute; 4 all and the zone hour and minute. Year "%04d", the others "%02d", an empty field
 * "", the zone parts "%02d" ("%03d" when negative), 45 and 45 for " --". */
void MSGetValueClockDateControlFromPDE(const MSControl *ms, std::vector<std::string> *values);
/* Empties the date's fields and shows " --" in its time-zone popup. */
void MSSetClockDataControlInvalid(MSControl *ms);

/* Chooses the time-zone item for a zone part (kMSPartZoneHour or kMSPartZoneMinute) from the
 * popup's current item; " --" when no item has the composed text. */
OSStatus MSSetTimeZoneItemValue(ControlRef popup, SInt32 part, const char *text);
/* The item text that a zone part composes from the current item text (see the source). */
std::string MSComposeTimeZoneItem(const std::string &current, SInt32 part, const char *text);
/* The zone hour and minute of an item text: +H:MM gives H and MM, -H:MM -H and -MM, " 0:00"
 * 0 and 0, " --" (or anything else) 45 and 45. */
void MyGetTimeZoneItemValue(const std::string &item, SInt32 *hour, SInt32 *minute);

/* Writes "NameServerType", "NameServerScreenID", "NameServerItemCount", every
 * "NameServerItemID_%d" and the values of the shown controls whose value comes from their
 * control into dictionary. 0; -50 without data, list or dictionary. */
OSStatus MSControlValueSaveData(MSDialogData *data, CFMutableDictionaryRef dictionary);
/* Sets the controls (and the 9802 box) from the stored keys of a user preference dictionary.
 * The last setter's status; 0 when nothing is stored; -50 without data, list or dictionary. */
OSStatus MSControlValueLoadData(MSDialogData *data, CFDictionaryRef dictionary);
/* Removes every string key that begins with "NameServer" and writes dictionary as the user
 * preference file. 0; -50 without session or dictionary; -1 when the file was not written. */
OSStatus MSControlValueClearData(PMPrintSession session, CFMutableDictionaryRef dictionary);

/* The stored form of one value: its type text and its hex text joined by '=' (type "%d", a
 * date "4_%d" with its DisplayType). A new string the caller releases; NULL when it cannot be
 * made. */
CFStringRef MSCreateStoredValue(PMPrintSession session, const MSControl *ms, const std::string &value);
/* The hex text of a value: its UTF-8 bytes enciphered by the model's cipher, upper-case hex;
 * "" for an empty value under DES and on failure. */
std::string MSMyCFStringCreateCopyWithEncode(PMPrintSession session, const std::string &value);
/* The inverse: "" on any failure (not upper-case hex, the cipher, not UTF-8). */
std::string MSMyCFStringCreateCopyWithDecode(PMPrintSession session, const std::string &hex);
/* Splits a stored value at its first '=': false when it has none. */
Boolean MSMyGetTypeAndValueFromDictionaryValue(const std::string &stored, std::string *type, std::string *value);
/* 1 for "True", "TRUE" and "true", else 0. */
Boolean myIsBooleanValue(CFStringRef value);

/* ---- checks ------------------------------------------------------------------------------ */

/* Checks every shown entry in list order; the first failure shows one caution alert and gives
 * -50. 0 when all pass or without data or list. */
OSStatus MSItemValueChecAlertk(MSDialogData *data);
/* A string entry: its length in UTF-16 units within min and max, else kMSCheckLength. */
SInt32 MSItemValueCheckString(const MSControl *ms, const std::string &text, MSCheckRange *range);
/* A numeric entry: empty kMSCheckEmpty; "-" alone or a '-' after the first character
 * kMSCheckNotNumber; a number outside min and max (or beyond 64 bits) kMSCheckRange. */
SInt32 MSItemValueCheckNumeric(const MSControl *ms, const std::string &text, MSCheckRange *range);
/* A date's parts (year, month, day, hour, minute; "" when empty) by DisplayType: a shown part
 * empty, or with DisplayType 4 no time zone, kMSCheckEmpty; the month, the day of that month,
 * the hour or the minute outside its range kMSCheckRange with that range. */
SInt32 MSItemValueCheckDate(SInt32 displayType, const std::string parts[5], Boolean zoneMissing,
                            MSCheckRange *range);
/* The integer at the start of a part's text into *value; false for a text of more than 255
 * characters. */
Boolean myCheckStringValue(const std::string &text, SInt32 *value);
/* Days of a month (1-12) in a year; 0 for another month. */
SInt32 MSDaysOfMonth(SInt32 year, SInt32 month);

#endif /* OUTPUT_DEVICE_SCREEN_H */
