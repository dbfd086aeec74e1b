/*
 * PDEControlData.h - controls bound to settings: the record that ties one control of a pane
 * or dialog to its setting (a PPD option, a text, a preference flag), the static table rows
 * that place such records in an owner's data, defaults from the PPD and the customisation
 * file, copying values between record, control, model dictionary and PPD, hiding controls the
 * customisation file switches off, the check of an edit text against its text rule with its
 * alerts, and the path from a control's change to the owner's change function.
 *
 * Control values: a popup or radio group holds the PPD choice index + 1, a check box 0 or 1,
 * an edit text its text. Between opening and closing its window the control is the master of
 * the value: owners copy control -> record before saving or checking and record -> control
 * after loading or resetting.
 */
#ifndef PDECORE_PDECONTROLDATA_H
#define PDECORE_PDECONTROLDATA_H

#include <Carbon/Carbon.h>

#include "PDECoreTextInfo.h"
#include "PDECustomPPD.h"

/* Kind codes of bound controls (the control kinds of the nib files). */
typedef OSType PDEControlKind;
enum {
    kPDEControlKindStaticText = 'stxt',
    kPDEControlKindEditText = 'eutx',
    kPDEControlKindCheckBox = 'cbox',
    kPDEControlKindPopupButton = 'popb',
    kPDEControlKindRadioGroup = 'rgrp',
    kPDEControlKindPushButton = 'push',
    kPDEControlKindRoundButton = 'rndb',
    kPDEControlKindIcon = 'icon',
    kPDEControlKindLittleArrows = 'larr',
    kPDEControlKindGroupBox = 'grpb',
    kPDEControlKindDataBrowser = 'datb',
    kPDEControlKindSeparator = 'sepa',
    kPDEControlKindPicture = 'pict',
    kPDEControlKindRadioButton = 'rdio',
    kPDEControlKindSlider = 'sldr'
};

/* Record offset of a table row without record. */
#define kPDEControlNoRecord (-1)
/* Context slots of the per-context table copies. */
#define kPDEControlContextSlots 10
/* Longest key name of a SetupPPDKeyItem row (the NUL not counted). */
#define kSetupPPDKeyNameMax 43

/* Result codes of the text check. */
enum {
    kPDEControlTextOK = 0,
    kPDEControlTextEmpty = 1,
    kPDEControlTextTooShort = 2,
    kPDEControlTextTooLong = 3,
    kPDEControlTextOutOfRange = 4,
    kPDEControlTextIllegalChar = 6
};

struct PDEControlData;
struct EtxControlData;
struct BtnControlData;

/* The owner's change function: (owner data, window of the control, record, event, 0). Its
 * result is not used. */
typedef OSStatus (*PDEControlChangedProc)(void *refcon, WindowRef window, struct PDEControlData *record,
                                          EventRef event, UInt32 reserved);
/* What a control's handler calls after the user changed the control: (control, event,
 * refcon). */
typedef void (*PDEControlCallbackProc)(ControlRef control, EventRef event, void *refcon);

/* One bound control, embedded in its owner's data. Strings and the option are owned. */
typedef struct PDEControlData {
    PDEControlKind kind;
    ControlRef control;            /* NULL until handlers are installed and after removal */
    PPDUIOption *option;           /* the key's option in the session's PPD, or NULL */
    Boolean enabled;               /* customisation "Enable", true by default */
    TextInfo *textInfo;            /* customisation "TextInfo", or NULL */
    SInt32 minValue;               /* customisation "MinValue", 0 when absent */
    SInt32 maxValue;               /* customisation "MaxValue", 0 when absent */
    SInt32 defaultValue;           /* in the control's form */
    CFStringRef defaultString;     /* a choice key or the default text, or NULL */
    SInt32 value;                  /* current value in the control's form */
    CFMutableStringRef text;       /* current text of an edit text */
    PDEControlChangedProc callback;
    void *refcon;
    struct EtxControlData *etxData; /* edit-text handler state, or NULL */
    struct BtnControlData *btnData; /* button handler state, or NULL */
    Boolean secret;                /* a password-style field: its text is never shown in alerts */
} PDEControlData;

/* One row of a pane's or dialog's static control table. */
typedef struct PDEControlTableItem {
    UInt32 controlID;       /* with the bundle's signature */
    SInt32 recordOffset;    /* of the row's PDEControlData in the owner's data, or -1 */
    PDEControlKind kind;
    const char *key;        /* PPD keyword, ticket key and customisation item name, or NULL */
    SInt32 reserved;        /* always -1 */
    PPDUIOption *option;    /* NULL in the static table; the record's option in a context copy */
} PDEControlTableItem;

/* Controls that belong to a row's control (labels, companion fields); a 0 id ends early. */
typedef struct RelatedControlList {
    UInt32 count;
    const UInt32 *ids;
} RelatedControlList;

/* One row of a plug-in's SetupPPDKeyTable; the table ends with an empty row. */
typedef struct SetupPPDKeyItem {
    char key[kSetupPPDKeyNameMax + 1];
    UInt32 controlID;
    const RelatedControlList *related;
} SetupPPDKeyItem;

/* ---- record life ----------------------------------------------------------------------- */

/* Clears the record and fills it: the key's PPD option, then the item dictionary's "TextInfo",
 * "Enable", "Default", "MinValue", "MaxValue", then the value by kind (the item's "Default",
 * else the PPD default choice, else 0). Returns 0, -50 for a NULL record. */
OSStatus PDEControlDataInitialize(PDEControlData *record, PDEControlKind kind, CFStringRef key, ppd_file_t *ppd,
                                  CFDictionaryRef item);
/* Stores control, callback and refcon and prepares the control so that its changes reach
 * PDEControlOnChanged: edit texts report accepted input, buttons, check boxes, popups, radio
 * groups, sliders and little arrows their clicks (little arrows step their value first).
 * Earlier handlers of the record are removed first. Returns 0, -50 for a NULL record or
 * control, -108 when the handler state cannot be made. */
OSStatus PDEControlDataInstallHandlers(PDEControlData *record, ControlRef control, PDEControlChangedProc callback,
                                       void *refcon);
/* Removes the handlers and forgets them and the control. Returns 0 (also for NULL). */
OSStatus PDEControlDataDisposeHandlers(PDEControlData *record);
/* Frees the option and the text rule, releases default string and text, removes handlers
 * still installed. Returns 0 (also for NULL). */
OSStatus PDEControlDataFinalize(PDEControlData *record);

/* ---- values ---------------------------------------------------------------------------- */

/* Control -> record: an edit text's text ("" when it has none), the value of a check box,
 * popup or radio group; nothing without control. */
void PDEControlDataUpdateSetting(PDEControlData *record);
/* Record -> control: value for check box, popup, radio group; text for an edit text (not
 * redrawn). */
void PDEControlDataUpdateControl(PDEControlData *record);
/* value := default value (check box, popup, radio group); text := default string, empty when
 * there is none (edit text). */
void PDEControlDataSetDefaultSetting(PDEControlData *record);
/* The option's keyword (borrowed), or NULL. */
CFStringRef PDEControlDataGetPPDKeyString(const PDEControlData *record);
/* The value as a string (borrowed): popup and radio group the key of choice value - 1, check
 * box of choice 1 when the value is not 0 else of choice 0, edit text its text; NULL for other
 * kinds, without option, or outside the choices. */
CFStringRef PDEControlDataGetPPDValueString(const PDEControlData *record);
/* The same with the choice texts (display strings). */
CFStringRef PDEControlDataGetPPDAliasString(const PDEControlData *record);
/* The reverse: the choice whose key equals string (ignoring case), else the option's default
 * choice, becomes the value; an edit text takes the string as its text. Nothing for NULL, and
 * nothing for a choice kind without option. */
void PDEControlDataSetPPDValueString(PDEControlData *record, CFStringRef string);
/* Stores the record's choice in the model dictionary and marks it in the PPD (popup and radio
 * group choice value - 1, check box choice 1 or 0). Returns the writer's status, -50 for bad
 * arguments or a kind without choice. */
OSStatus UpdateTicketWithPDEControl(PMPrintSession session, const PDEControlData *record);
/* value := the item's "Default" (a number: non-zero is true; or a Boolean) of the section.
 * Returns whether it was found. */
Boolean PDEControlDataLoadDefaultBoolean(PDEControlData *record, CFDictionaryRef section, CFStringRef itemName);
/* value := the Boolean stored under key. Returns whether it was found. */
Boolean PDEControlDataLoadUserBoolean(PDEControlData *record, CFDictionaryRef preferences, CFStringRef key);

/* ---- hiding ---------------------------------------------------------------------------- */

/* Hides the control of a disabled record, and enters the related controls that the key table
 * lists for the record's control into the hide dictionary (id as "%d" -> true while every
 * record that lists it is disabled). Nothing without control or dictionary. */
void MyCreatePdeControlHideArray(const PDEControlData *record, const SetupPPDKeyItem *table, SInt32 count,
                                 CFMutableDictionaryRef hide);
/* When the dictionary holds true for the id of the record's control: the record becomes
 * disabled and its control hidden. The related ids listed in the dictionary are hidden by the
 * owner (PDEControlTableApplyHide does both). */
void MySetPdeControlHideArray(WindowRef window, PDEControlData *record, CFDictionaryRef hide);

/* ---- text checks ----------------------------------------------------------------------- */

/* Checks an edit text's current text against its rule; the first failed test gives the code
 * (kPDEControlText...). With a message place and a non-zero code, *message gets a new
 * localized message (the caller releases it) or NULL when it cannot be made. label may be
 * NULL (""). Records of other kinds or without rule give 0. */
SInt32 PDEControlDataCheckTextEx(const PDEControlData *record, CFStringRef label, SInt32 reserved1, SInt32 reserved2,
                                 CFStringRef *message);
/* Runs the check and shows a failure's message in a one-button caution alert (through the
 * core's text alert hook). Returns true when the text passed or the record is not an edit
 * text. */
Boolean PDEControlDataCheckTextAndShowAlertArgument(const PDEControlData *record, CFStringRef label,
                                                    SInt32 reserved1, SInt32 reserved2, PMPrintSession session);

/* ---- change dispatch ------------------------------------------------------------------- */

/* Calls the record's change callback with (refcon, the control's owner window, record,
 * event, 0); nothing without callback. The refcon is the record. */
void PDEControlOnChanged(ControlRef control, EventRef event, void *record);

/* ---- tables (the binding pattern of every pane and dialog) ----------------------------- */

/* The row's record in the owner's data, NULL for a row without record. */
PDEControlData *PDEControlTableGetRecord(const PDEControlTableItem *row, void *ownerData);
/* Initialises every row's record (item dictionary: section[row key]) and sets its default.
 * Returns 0, -50 for bad arguments. */
OSStatus PDEControlTableInitialize(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                   ppd_file_t *ppd, CFDictionaryRef section);
/* For every row whose control the window has ({signature, id}): installs the record's
 * handlers and enters it into a hide dictionary; then applies the dictionary to every record
 * and hides the related controls it marks. Returns 0, -50 for bad arguments. */
OSStatus PDEControlTableOpen(const PDEControlTableItem *table, SInt32 count, void *ownerData, WindowRef window,
                             OSType signature, PDEControlChangedProc callback, const SetupPPDKeyItem *keyTable,
                             SInt32 keyCount);
/* Record -> control and the choice into the ticket, for every row. */
void PDEControlTableUpdateControls(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                   PMPrintSession session);
/* Control -> record for every row. */
void PDEControlTableUpdateSettings(const PDEControlTableItem *table, SInt32 count, void *ownerData);
/* Default, record -> control and ticket, for every row. */
void PDEControlTableReset(const PDEControlTableItem *table, SInt32 count, void *ownerData, PMPrintSession session);
/* Removes every row key from the dictionary, then stores a copy of each enabled keyed row's
 * value string (edit texts through the value encoder when encodeText is true). A row whose
 * value has no choice is skipped. Returns 0, -50 for bad arguments. */
OSStatus PDEControlTableSave(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                             CFMutableDictionaryRef dictionary, Boolean encodeText, PMPrintSession session);
/* For every enabled keyed row whose stored value is a non-empty string: sets it (edit texts
 * decoded first when decodeText is true). Returns 0, -50 for bad arguments. */
OSStatus PDEControlTableLoad(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                             CFDictionaryRef dictionary, Boolean decodeText, PMPrintSession session);
/* Control -> record, then handlers removed, for every row. */
void PDEControlTableClose(const PDEControlTableItem *table, SInt32 count, void *ownerData);
/* Finalises every row's record. */
void PDEControlTableFinalize(const PDEControlTableItem *table, SInt32 count, void *ownerData);
/* The per-context copy for the constraint engine: copies the static table into copy (count
 * rows) with each row's option set to its record's option (NULL without record). Returns 0,
 * -50 for bad arguments. */
OSStatus PDEControlTableMakeContextCopy(const PDEControlTableItem *table, SInt32 count, void *ownerData,
                                        PDEControlTableItem *copy);

#endif /* PDECORE_PDECONTROLDATA_H */
