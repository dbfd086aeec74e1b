/*
 * PDECustomCodeReaders.h - settings read as small integer codes, Booleans and tri-states, and
 * tests whether a setting is provided at all.
 *
 * Each reader takes the value of one setting (the model dictionary's string, else the PPD's
 * declared default choice, see PDECustomCopySettingValue) and maps it by exact, case-sensitive
 * comparison. A reader leaves its code at the stated default when the setting has no value
 * anywhere; where the status says whether a value was found, it is 0 or -1.
 */
#ifndef PDECUSTOM_CODE_READERS_H
#define PDECUSTOM_CODE_READERS_H

#include <Carbon/Carbon.h>

/* ---- code readers (session, &code) -> status ------------------------------------------- */

/* "OutputMethod": "Off" 0, "Secure" 1, "Store" 2, "StorePrint" 3, "Wait" 4, "ProofMode" 5,
 * "AuthPrint" 6, else 0. 0 when a value was found, else -1. */
OSStatus GetOutputMethod(PMPrintSession session, SInt32 *code);

/* "StapleOption": "1StapleLeft" 1, "1StapleRight" 2, "2Staples" 3, else 0. Always 0. */
OSStatus GetStapleOption(PMPrintSession session, SInt32 *code);

/* "PunchOption": "2holes" 1, "3holes" 2, "4holes" 3, else 0. Always 0. */
OSStatus GetPunchOption(PMPrintSession session, SInt32 *code);

/* "Combination": "2in1" 1, "2repeat" 2, "2repeatreL" 3, "2repeatreR" 4, "2repeatreU" 5,
 * "2repeatreD" 6, else 0. Always 0. */
OSStatus Get2in1Type(PMPrintSession session, SInt32 *code);

/* "Combination": "2x2" 2, "3x3" 3, "4x4" 4, else 0. Always 0. */
OSStatus GetPosterType(PMPrintSession session, SInt32 *code);

/* "OriginalImageType": "Document" 0, "CAD" 1, "Custom" 2, "DTP" 3, "Photo" 4, "Presen" 5,
 * "Text" 6, "Web" 7, else -1. 0 when a value was found, else -1. */
OSStatus GetOriginalImageType(PMPrintSession session, SInt32 *code);

/* "QVDuplex": "Double" 1, else 0. Always 0. */
OSStatus GetDuplexType(PMPrintSession session, SInt32 *code);

/* "QVDuplex": "Booklet" by the model dictionary's "Binding" alone ("TopBinding" 1,
 * "RightBinding" 3, anything else or absent 4); "BookletL" 4, "BookletR" 3, "BookletU" 1,
 * "BookletD" 2; else 0. Always 0. */
OSStatus GetBookletType(PMPrintSession session, SInt32 *code);

/* "Binding": "LeftBinding" 0, "RightBinding" 1, "TopBinding" 2; "Long" and "Short" by the
 * orientation and the pages per sheet (long edge: left on an upright sheet, else top; short
 * edge the other way round); else 0. Always 0. */
OSStatus GetBindPosition(PMPrintSession session, SInt32 *code);

/* "SelectColor": "ColorFixed" 0, "Color" 1, any other value 2, none 2. Returns the status of
 * the model-dictionary look-up (-1 when the value came from the PPD or is missing). */
OSStatus GetSelectColor(PMPrintSession session, SInt32 *code);

/* "StapleOption" "CenterStaple" 1; otherwise "Fold": "None" 0, "ZFold1" 2, "ZFold2" 3,
 * "Stitch" 4, "HalfFold" 5, "TriFold" 6, else 0. 0 when the deciding value was found, else -1. */
OSStatus GetFold(PMPrintSession session, SInt32 *code);

/* "JimonModeHideOption" "Off" 0, "On" 1; otherwise "CopyProtectOption": "CopyGuard" 4,
 * "PasswordCopy" 5, "CopyProtect" 6, "StampRepeat" 7, else -1. 0 when the deciding value was
 * found, else -1. */
OSStatus GetJimonModeHideOption(PMPrintSession session, SInt32 *code);

/* ---- Boolean readers: true exactly when the value is "True" ---------------------------- */

Boolean bGetStaple(PMPrintSession session);       /* "StapleSet" */
Boolean bGetPunch(PMPrintSession session);        /* "PunchSet" */
Boolean bGetPosterBorder(PMPrintSession session); /* "QVBorderLine" */
/* These two look in the ticket's PPD dictionary (a string entry), then at the PPD default. */
Boolean bGetWMark(PMPrintSession session);        /* "WaterMarkEnable" */
Boolean bGetForm(PMPrintSession session);         /* "FormEnable" */

/* ---- tri-states: *flag := 1 for "True", 0 for another value, -1 (status -1) for none ---- */

OSStatus GetCopyProtect(PMPrintSession session, SInt32 *flag);    /* "CopyProtectSet" */
OSStatus GetAccountTrack(PMPrintSession session, SInt32 *flag);   /* "QVSection" */
OSStatus GetAuthentication(PMPrintSession session, SInt32 *flag); /* "QVAuthentication" */

/* ---- presence tests -------------------------------------------------------------------- */

/* The ticket's PPD dictionary has an entry "WaterMarkEnable" ("FormEnable"). */
Boolean bIsProvidedWMarkArgument(PMPrintSession session);
Boolean bIsProvidedFormArgument(PMPrintSession session);
/* The model dictionary holds a string under "Fold". */
Boolean bIsProvidedFoldArgument(PMPrintSession session);
/* The PPD option "Combination" has a choice keyed "2in1" (case-sensitive). */
Boolean bIsProvided2in1Argument(PMPrintSession session);

#endif /* PDECUSTOM_CODE_READERS_H */
