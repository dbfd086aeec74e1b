/*
 * MSControlList.h - the control list from which the intermediate-server dialog builds the
 * controls of a device-defined screen, and its conversion from the screen record.
 */
#ifndef MS_CONTROL_LIST_H
#define MS_CONTROL_LIST_H

#include "PNLRecords.h"

struct PDEControlData;

/* Kinds of dialog control a device control becomes. */
enum {
    kMSKindNone = 0,
    kMSKindPopup = 1,
    kMSKindRadioGroup = 2,
    kMSKindEditText = 3,
    kMSKindStaticText = 4,
    kMSKindClockDate = 5
};

/* Capacities of the list. */
#define kMSMaxControls 100
#define kMSMaxItems 101
#define kMSLabelSize 100
#define kMSItemIdSize 16
#define kMSControlIdSize 32
#define kMSValueSize 256
#define kMSScreenIdSize 32
/* Parts of a date value (year, month, day, hour, minute, zone hour, zone minute). */
#define kMSDateParts 7

/* One item of a control: a selection, a toggle button, or a part of a date. */
typedef struct MSControlItem {
    char label[kMSLabelSize];
    ControlRef caption;
    char id[kMSItemIdSize];
    ControlRef control;
    struct PDEControlData *controlData;
} MSControlItem;

/* One device control. A date's value holds kMSDateParts SInt16 parts. */
typedef struct MSControl {
    char label[kMSLabelSize];
    UInt8 type; /* kScreenControlType... */
    char id[kMSControlIdSize];
    char value[kMSValueSize];
    UInt8 required;
    UInt8 editType;
    UInt8 usageType;
    SInt32 min;
    SInt32 max;
    SInt16 textType;
    UInt8 password;
    SInt32 dateDisplayType;
    UInt8 dateDefaultType;
    SInt32 kind; /* kMSKind... */
    SInt32 itemCount;
    ControlRef titleControl;
    ControlRef groupControl;
    MSControlItem *items[kMSMaxItems]; /* malloc'd */
} MSControl;

typedef struct MSControlList {
    SInt32 count;
    char screenID[kMSScreenIdSize];
    MSControl *controls[kMSMaxControls]; /* malloc'd */
} MSControlList;

/* Fills a zeroed list from the screen record: count (the control list's ArraySize, within
 * 0..kMSMaxControls), the screen ID, and a new MSControl for every empty slot below count. The
 * MSControl and MSControlItem records belong to the list's owner (MSControlListFreeEntries). */
void structConvert(const MiddleServerSetting *record, MSControlList *list);
/* Fills ms from one device control: the common fields, the kind and value by type, the items. */
void CreateMSControlList(const Control *control, MSControl *ms);
/* Copies the common fields: label, type, id, editType, usageType, required (EditType 3). */
void SetMSCommonControlList(MSControl *ms, const Control *control);
/* Allocates ms->itemCount zeroed items into their slots and copies toggle and selection labels
 * (cut to 99 bytes) and ids (cut to 15 bytes). */
void CreateMSControlItem(MSControl *ms, const Control *control);
/* Frees every MSControl and MSControlItem of the list (not their controls) and clears it. */
void MSControlListFreeEntries(MSControlList *list);

#endif /* MS_CONTROL_LIST_H */
