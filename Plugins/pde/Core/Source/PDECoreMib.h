/*
 * PDECoreMib.h - installable-option detection by MIB rules: the device-information window's
 * refresh asks the printer over SNMP which options it really has and marks every option whose
 * configured value differs.
 *
 * The rules come from the customisation file, "PrinterInfo" / "MIB", one dictionary per
 * installable-option keyword:
 *   "Enable"  Boolean   the rules are read and used only when true
 *   "OID"     array     of dotted numeric object identifiers; position = "OID_Entry"
 *   "item"    array     of candidates {"Name" choice keyword, "Conditions" array,
 *                       "Conditions2nd" array of identifier names or condition indices}
 *             condition {"OID_Entry" number, "Operation" identifier name (exact case),
 *                       "ValueType" "STRING" for a string condition (else integer),
 *                       "Value" number or string}
 *   "DEBUG"   dict      "Values" (numbers, one per "OID" position), "DispEnable" (log the
 *                       evaluation), "LoopBackEnable" (use "Values" in place of the answers)
 * The first candidate whose expression holds over the object values is the detected choice.
 *
 * The rule table is bundle-wide like the installable-option tables: it exists while the
 * bundle's device-information window is open.
 */
#ifndef PDECORE_MIB_H
#define PDECORE_MIB_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"
#include "PDECoreDeviceInfo.h"

/* Buffer sizes (the NUL included). */
#define kMibOidTextSize 128    /* an object identifier: at most 127 bytes of UTF-8 */
#define kMibValueStringSize 256 /* a string condition's value, a string answer */
#define kMibItemNameSize 41    /* a candidate's choice keyword: 40 ASCII characters */

/* Conditions an expression can name (indices 0-29) and entries of its stack. */
#define kMibMaxConditionIndex 30
#define kMibStackSize 30

/* Value types of conditions and object entries (ASN.1 tags of the request). */
enum {
    kMibValueTypeInteger = 2,
    kMibValueTypeString = 4
};

/* Keys of the customisation file. */
#define kMibKey CFSTR("MIB")
#define kMibEnableKey CFSTR("Enable")
#define kMibOIDKey CFSTR("OID")
#define kMibItemKey CFSTR("item")
#define kMibNameKey CFSTR("Name")
#define kMibConditionsKey CFSTR("Conditions")
#define kMibConditions2ndKey CFSTR("Conditions2nd")
#define kMibOidEntryKey CFSTR("OID_Entry")
#define kMibOperationKey CFSTR("Operation")
#define kMibValueTypeKey CFSTR("ValueType")
#define kMibValueKey CFSTR("Value")
#define kMibDebugKey CFSTR("DEBUG")
#define kMibDebugValuesKey CFSTR("Values")
#define kMibDispEnableKey CFSTR("DispEnable")
#define kMibLoopBackEnableKey CFSTR("LoopBackEnable")
#define kMibStringValueType CFSTR("STRING")

/* Texts and icons of the refresh's outcome (strings table "Core", driver's Icons folder). */
#define kMibStringsTable CFSTR("Core")
#define kMibCantGetInformationKey CFSTR("CantGetInformation")
#define kMibMismatchKey CFSTR("SetteingMismatch")
#define kMibFailureIcon CFSTR("Hint.icns")
#define kMibFailureIconType 'ICNC'
#define kMibMismatchIcon CFSTR("Warning.icns")
#define kMibMismatchIconType 'ICNB'

/* One condition of a candidate. */
typedef struct MibOidCondition {
    SInt32 oidEntry;                        /* position in the option's "OID"; -1 when absent */
    UInt32 operation;                       /* identifier code; 0 when absent or unknown */
    SInt32 value;                           /* integer conditions */
    char valueString[kMibValueStringSize];  /* string conditions, ASCII */
    SInt32 valueType;                       /* kMibValueTypeInteger or kMibValueTypeString */
    Boolean hasValueString;                 /* a string condition whose "Value" was a usable string */
} MibOidCondition;

/* One candidate choice. */
typedef struct MibOidItem {
    SInt32 conditionCount;
    MibOidCondition *conditions; /* owned */
    SInt32 tokenCount;
    SInt32 *tokens;              /* identifier codes or condition indices, owned */
    char name[kMibItemNameSize];
} MibOidItem;

/* One object to read. */
typedef struct MibOidEntry {
    char oid[kMibOidTextSize]; /* empty when "OID" held no usable string there */
    SInt32 valueType;          /* of the last condition naming it; integer when none does */
} MibOidEntry;

/* The rules of one installable option. */
typedef struct MibOidRecord {
    UInt8 dispEnable;
    UInt8 loopBackEnable;
    SInt32 debugValueCount;
    SInt32 *debugValues; /* owned; non-numbers read as 0 */
    UInt8 enable;
    SInt32 itemCount;
    MibOidItem *items;   /* owned */
    SInt32 oidCount;
    MibOidEntry *oids;   /* owned */
    char keyword[kDeviceViewKeywordSize];
} MibOidRecord;

/* The value of one object entry as the conditions see it. */
typedef struct MibOidValue {
    SInt32 number;                     /* integer answers (0 for a string entry's answer) */
    char string[kMibValueStringSize];  /* string answers ("" for an integer entry's answer) */
} MibOidValue;

/* The rule table: slot i for the installable option at position i; NULL when it has none. */
extern MibOidRecord *pstMibOidTbl[kDeviceViewMaxInstallableOptions];

/*
 * DeviceViewCreateMibOidTable() - builds the rules of every installable option from the
 * state's "PrinterInfo" / "MIB" (earlier rules are released first). Returns 0; -1 when there
 * is no "MIB" dictionary or an option has no dictionary there (that option and the later ones
 * get no rules); -50 for a NULL state; -108 when memory is short (no rules then).
 */
OSStatus DeviceViewCreateMibOidTable(DeviceViewState *state);

/*
 * DeviceViewReleaseMibOidTable() - frees every record and clears the slots.
 */
void DeviceViewReleaseMibOidTable(void);

/*
 * DeviceViewEnableToAccess() - whether the refresh may ask the printer: the queue is an LPD or
 * an mDNS one, the printer answers its sysObjectID and the model check passes. False for a
 * NULL state or a session without context.
 */
Boolean DeviceViewEnableToAccess(DeviceViewState *state);

/*
 * DeviceViewRefreshOptionInfo() - the refresh: detects every listed option, sets the rows'
 * detected values and mismatch flags, the status text, the status icon and the refresh button,
 * and redraws the list. Returns 0; -50 for a NULL state.
 */
OSStatus DeviceViewRefreshOptionInfo(DeviceViewState *state);

/*
 * DeviceViewDetectOption() - reads the record's objects from the context's printer (or its
 * loop-back values) and runs its candidates. *name := the first candidate's Name whose
 * expression holds (a new string the caller releases), or NULL when none holds. Returns 0, the
 * request's status when an object could not be read (no such object reads as 0 or ""), -50
 * for bad arguments, -108 when memory is short.
 */
OSStatus DeviceViewDetectOption(PDECoreContext *context, const MibOidRecord *record, CFStringRef *name);

/*
 * DeviceViewMibItemHolds() - runs candidate itemIndex of the record over the object values
 * (valueCount of them, in "OID" order), logging each step when the record's DispEnable is on.
 * Returns the expression's result; false for bad arguments.
 */
Boolean DeviceViewMibItemHolds(const MibOidRecord *record, SInt32 itemIndex, const MibOidValue *values,
                               SInt32 valueCount);

/*
 * DeviceViewJudgementSingleCondition() - one condition against the option's object values
 * (valueCount of them). False for NULL, an entry outside the values, an unknown operation or a
 * string condition without a value.
 */
Boolean DeviceViewJudgementSingleCondition(const MibOidCondition *condition, const MibOidValue *values,
                                           SInt32 valueCount);

/*
 * MibLog() - one line of the diagnostic log of an expression: the candidate's and the token's
 * positions, the step (a condition index below 1000, else an identifier code), the
 * accumulator and operand after it and the arrow ("<-", "->", "<-push", "<-pop" or "").
 */
void MibLog(SInt32 item, SInt32 position, SInt32 code, Boolean accumulator, Boolean operand, const char *arrow);

/*
 * GetBooleanFromDictionary() - the Boolean under key; false when absent or not a Boolean.
 */
Boolean GetBooleanFromDictionary(CFDictionaryRef dictionary, CFStringRef key);

#endif /* PDECORE_MIB_H */
