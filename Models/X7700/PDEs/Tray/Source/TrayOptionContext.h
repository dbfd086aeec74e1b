/*
 * TrayOptionContext.h - the model behind every Tray pane and dialog: the printer's paper trays
 * (the choices of the PPD option "QVInputSlot"), the paper each tray holds as PPD choice keys,
 * the tray's paper read from the printer over SNMP and matched to PPD choices through the
 * customisation file's "KeyTable", and saving and loading all of it in the model dictionary
 * and the user preference file.
 *
 * The customisation file's "Tray" section gives the printer side:
 *   "MIB"      "TrayIndex"  tray key -> MIB index (a number, or a conditional item array)
 *              "BaseOid"    property name -> base OID; a tray's OID is "<base>.<index>"
 *              "KeyTable"   property name -> {PPD choice key -> {property name -> code}}
 *              "DEBUG"      {"DispEnable", "LoopBackEnable", "Values" {property name -> code}}
 *   "TrayList" "TrayListSaveConfig" "Default"   whether the tray list is kept by default
 * Property names are "InputSlot", "MediaType", "MediaColor", "MediaHole", "MediaWeight" and
 * "SecondSide"; a code of -1 stands for "any".
 *
 * One context exists per print dialog (made with the plug-in context, cleared with it).
 */
#ifndef TRAY_OPTION_CONTEXT_H
#define TRAY_OPTION_CONTEXT_H

#include "PDECore.h"

/* The six tray properties, by their four-character codes, and their slots. */
enum {
    kTrayPropertyName = 'name',   /* the tray itself ("QVInputSlot") */
    kTrayPropertyType = 'type',   /* "MediaType" */
    kTrayPropertyColor = 'colr',  /* "QVMediaColor" */
    kTrayPropertyPunch = 'pnch',  /* "Prepunched" */
    kTrayPropertyWeight = 'wght', /* "QVMediaWeight" */
    kTrayPropertySecond = 'scnd'  /* "MediaPreprinted" */
};
enum {
    kTraySlotName = 0,
    kTraySlotType,
    kTraySlotColor,
    kTraySlotPunch,
    kTraySlotWeight,
    kTraySlotSecond,
    kTraySlotCount
};
/* Paper properties (every slot but the tray's name): the printer's five codes. */
#define kTrayPaperCount (kTraySlotCount - 1)

/* Save modes of TrUtilSaveContext and TrUtilLoadContext. */
enum {
    kTraySaveModel = 1, /* the model dictionary: the current tray and every tray */
    kTraySaveUser = 2   /* the user preference file: trays 1 to n-1 while the list is kept */
};

/* Status codes of the reads besides those of the SNMP requests. */
enum {
    kTrayBadIndex = -30882,   /* tray outside the tray list */
    kTrayRefused = -30887,    /* the tray's status refuses it */
    kTrayNothingRead = -30889 /* no paper property could be read */
};

/* The status bit of a tray that the printer does not offer. */
#define kTrayStatusRefusedMask 0x00100000

/* Keys of the stored forms. */
#define kTrayInputSlotKey CFSTR("QVInputSlot")
#define kTrayListSettingKey CFSTR("TrayListSetting")
#define kTrayListSaveConfigKey CFSTR("TrayListSaveConfig")

/* The score below every possible match. */
#define kTrayNoScore (-100)

/* One property of a tray: its OID (NUL-terminated, owned, or NULL) and its value (a PPD choice
 * key, retained, or NULL). */
typedef struct TrayPropertySlot {
    char *oid;
    CFStringRef value;
} TrayPropertySlot;

/* One tray. */
typedef struct TrayItem {
    SInt32 mibIndex;  /* > 0 the printer's index; 0 no index table; -1 not listed */
    CFStringRef key;  /* the "QVInputSlot" choice key (retained) */
    Boolean enabled;  /* trays the installed options forbid are disabled */
    TrayPropertySlot slots[kTraySlotCount];
} TrayItem;

/* One row of a property's key table: a PPD choice and the printer codes it stands for. */
typedef struct TrayKeyRow {
    CFStringRef key; /* retained */
    SInt32 codes[kTrayPaperCount];
} TrayKeyRow;

/* What the PPD and the customisation file say about one property. */
typedef struct TrayPropertySpec {
    Boolean hasOID;      /* "BaseOid" names the property */
    Boolean hasOption;   /* the PPD has the property's option */
    PPDUIOption *option; /* owned, or NULL */
    SInt32 rowCount;
    TrayKeyRow *rows;    /* owned */
} TrayPropertySpec;

typedef struct TrayOptionContext {
    SInt32 currentTray;
    SInt32 trayCount;
    TrayItem *trays;
    TrayPropertySpec specs[kTraySlotCount];
    Boolean saveFlag;
    Boolean defaultSaveFlag;
    Boolean dispEnable;
    Boolean loopBack;
    SInt32 debugValues[kTrayPaperCount];
} TrayOptionContext;

/* ---- the property table ----------------------------------------------------------------- */

/* The slot of a property code, -1 for an unknown code. */
SInt32 TrUtilSlotOfCode(OSType code);
/* The PPD option (and storage key) of a slot, NULL outside 0-5. Constant. */
CFStringRef TrUtilOptionKeyOfSlot(SInt32 slot);
/* The customisation file's "MIB" name of a slot, NULL outside 0-5. Constant. */
CFStringRef TrUtilMibNameOfSlot(SInt32 slot);

/* ---- life ------------------------------------------------------------------------------- */

/* Builds the context from the session's PPD and the "Tray" section. True also without "MIB"
 * (an empty context); false when the session has no PPD or for NULL arguments. */
Boolean TrUtilSetupContext(TrayOptionContext *context, PMPrintSession session, CFDictionaryRef section);
/* Releases the trays and the specs; the context is empty (zeroed) afterwards. */
void TrUtilClearContext(TrayOptionContext *context);
/* Every tray (from tray 1 with keepFirstTray) takes the PPD defaults of its paper options;
 * the save flag takes the default save flag. Returns the default save flag. */
Boolean TrUtilResetContext(TrayOptionContext *context, Boolean keepFirstTray);

/* Steps of the set-up, each on its own record. */
void TrUtilSetupListItem(TrayItem *item, CFStringRef key, CFDictionaryRef mib, PMPrintSession session);
void TrUtilClearListItem(TrayItem *item);
void TrUtilSetupSpec(TrayPropertySpec *spec, SInt32 slot, ppd_file_t *ppd, CFDictionaryRef mib);
void TrUtilClearSpec(TrayPropertySpec *spec);
/* The option of a spec: made from the PPD (false when it has none), freed, and rebuilt. */
Boolean TrUtilSetupOption(TrayPropertySpec *spec, ppd_file_t *ppd, CFStringRef keyword);
void TrUtilClearOption(TrayPropertySpec *spec);
Boolean TrUtilUpdateOption(TrayPropertySpec *spec, ppd_file_t *ppd, CFStringRef keyword);

/* ---- values ----------------------------------------------------------------------------- */

SInt32 TrUtilGetCurrentIndex(const TrayOptionContext *context);
void TrUtilSetCurrentIndex(TrayOptionContext *context, SInt32 index);
/* The tray's value of the property (borrowed), NULL for a bad tray or code. */
CFStringRef TrUtilGetTrayOption(const TrayOptionContext *context, SInt32 tray, OSType code);
/* Retains value and releases the old one; nothing for NULL, a bad tray or code. */
void TrUtilSetTrayOption(TrayOptionContext *context, SInt32 tray, OSType code, CFStringRef value);
/* The PPD text of the tray's value in the property's option: a new string the caller
 * releases, NULL when the option, the tray or the value is missing. */
CFStringRef TrUtilCopyOptionAlias(const TrayOptionContext *context, SInt32 tray, OSType code);
/* The tray's key (borrowed), NULL outside the list. */
CFStringRef TrUtilGetTrayKey(const TrayOptionContext *context, SInt32 tray);

/* ---- the printer ------------------------------------------------------------------------ */

/* The tray's status word. -30882 for a tray outside the list; 0 without a query for a disabled
 * tray (*status untouched); -50 without a status OID; else the SNMP request's status, *status
 * := the integer on success. */
OSStatus TrUtilGetTrayMIBStatusArgument(TrayOptionContext *context, SInt32 tray, SInt32 *status,
                                        PMPrintSession session);
/* Reads the tray's paper from the printer (or the debug values with loop-back) and sets the
 * tray's values to the best matching PPD choices. 0; -30882, -9780 (no answer), -30887 (the
 * tray's status refuses it) or -30889 (nothing readable, nothing changed). */
OSStatus TrUtilGetTrayMIBOptionArgument(TrayOptionContext *context, SInt32 tray, PMPrintSession session);
/* The best key-table row of the property description for the printer's five codes: each matching code scores
 * +1, a row code of 0 or more that differs -1, a row code of -1 that differs 0; the first row
 * with the highest score wins. *key := its choice key (borrowed) when that is a choice of the
 * spec's option, else NULL. Returns whether a key was found; false for a spec without option. */
Boolean TrUtilFindOptionKey(const TrayPropertySpec *spec, SInt32 type, SInt32 colour, SInt32 hole, SInt32 weight,
                            SInt32 secondSide, CFStringRef *key, Boolean debug);

/* ---- stored forms ----------------------------------------------------------------------- */

/* Writes the context into the dictionary by mode (see the file comment of the .cpp). 1; 0
 * for an invalid current tray or NULL arguments. */
int TrUtilSaveContext(const TrayOptionContext *context, CFMutableDictionaryRef dictionary, SInt32 where);
/* Reads the context from the dictionary by mode. 1; 0 for NULL arguments. */
int TrUtilLoadContext(TrayOptionContext *context, CFDictionaryRef dictionary, SInt32 where);

/* The value under key as a signed 32-bit integer (a number, or a string's leading integer);
 * -1 when absent or of another type. */
SInt32 MyCFDictionaryGetIntValue(CFDictionaryRef dictionary, CFStringRef key);

/* Diagnostic hooks; they print nothing. */
void TrUtilDumpOption(const TrayPropertySpec *spec);
void TrUtilDumpKeyItem(const TrayKeyRow *row);
void TrUtilDumpListItem(const TrayItem *item);
void TrUtilDumpSpec(const TrayPropertySpec *spec);
void TrUtilDumpContext(const TrayOptionContext *context);

#endif /* TRAY_OPTION_CONTEXT_H */
