/*
 * PDECustomReaders.h - one setting at a time: look-ups in the model dictionary and the
 * tickets, the built-in ticket defaults, strings of a PPD option, the login name and the PPD's
 * nickname.
 *
 * A setting lives in the model dictionary under the keyword of its PPD option; while the
 * model dictionary does not hold it, the PPD's declared default choice stands in. The code
 * readers built on these look-ups are in PDECustomCodeReaders.h, the writers in
 * PDECustomWriters.h.
 */
#ifndef PDECUSTOM_READERS_H
#define PDECUSTOM_READERS_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

/* Name buffer of a built-in ticket default (NUL included). */
#define kPDECorePmDefaultNameSize 64

/* Prefix of a per-tray media-type key ("MediaType-" + input-slot choice), and the nested
 * model-dictionary entry that answers it: "TrayListSetting" -> tray -> "MediaType". */
#define kPDECoreMediaTypePrefix CFSTR("MediaType-")
#define kPDECoreTrayListSettingKey CFSTR("TrayListSetting")
#define kPDECoreTrayMediaTypeKey CFSTR("MediaType")

/* Status of a look-up that found nothing. */
#define kPDECoreSettingNotFound (-1)

/* A built-in ticket default: a ticket key and the value the printing system assumes. */
typedef struct PDECorePmDefault {
    char name[kPDECorePmDefaultNameSize];
    SInt32 value;
} PDECorePmDefault;

/* The built-in defaults, ended by a row with an empty name and value -1 (iNumOfPmDefault rows
 * in all, end row included). */
extern const PDECorePmDefault stPmDefault[];
extern const SInt32 iNumOfPmDefault;

/*
 * bGetPMTicketDefault() - *value := -1, then the value of the built-in row whose name equals
 * key exactly. Returns true when such a row exists, false otherwise (also for NULL key; value
 * may be NULL).
 */
Boolean bGetPMTicketDefault(const char *key, SInt32 *value);

/* ---- model dictionary and tickets ------------------------------------------------------ */

/*
 * PDECustomGetJobTicketPPDDict() - *value := the string stored under key in the model
 * dictionary (borrowed, not retained). A missing key "MediaType-" + tray (prefix in any letter
 * case) is answered from the model dictionary's "TrayListSetting" -> tray -> "MediaType".
 * Returns 0 when a string was found; -1 otherwise (no model dictionary, key absent, value not a
 * string), *value then NULL. -50 for NULL value.
 */
OSStatus PDECustomGetJobTicketPPDDict(PMPrintSession session, CFStringRef key, CFStringRef *value);

/*
 * PDECustomGetJobTicketPPDDictRoot() - makes sure the model dictionary exists, then *value :=
 * the entry under key in the print-settings ticket's PPD dictionary (any type, borrowed, NULL
 * when absent). Returns the status of reaching the ticket and its PPD dictionary.
 */
OSStatus PDECustomGetJobTicketPPDDictRoot(PMPrintSession session, CFStringRef key, CFTypeRef *value);

/*
 * PDECustomGetJobTicketSInt32DictPMPrintSettingsRef() - the key (UTF-8) read from the
 * print-settings ticket as a signed 32-bit number, or failing that as a Boolean (0 or 1).
 * When both fail *value := -1 and the failure is returned. The PageFormat variant reads the
 * page-format ticket.
 */
OSStatus PDECustomGetJobTicketSInt32DictPMPrintSettingsRef(PMPrintSession session, const char *key, SInt32 *value);
OSStatus PDECustomGetJobTicketSInt32DictPMPageFormatRef(PMPrintSession session, const char *key, SInt32 *value);

/*
 * PDECustomCopySettingValue() - the value of a setting: the model dictionary's string under
 * key, else (with usePPDDefault) the keyword of the PPD option's declared default choice,
 * converted as ASCII. Returns a string the caller releases, or NULL when neither has one.
 * *modelStatus (may be NULL) := the status of the model-dictionary look-up.
 */
CFStringRef PDECustomCopySettingValue(PMPrintSession session, CFStringRef key, Boolean usePPDDefault,
                                      OSStatus *modelStatus);

/*
 * PDECustomCopyPPDDefaultChoice() - the keyword of the declared default choice of the PPD
 * option named key (the default of the PPD, not the marked choice), as ASCII. A new string the
 * caller releases; NULL without PPD, option or an ASCII keyword of at most 40 bytes.
 */
CFStringRef PDECustomCopyPPDDefaultChoice(PMPrintSession session, CFStringRef key);

/* ---- strings of a PPD option (each returns a new string the caller releases, or NULL when
 * the keyword is NULL or longer than 40 UTF-8 bytes, or the option is missing) ------------- */

/* The key of the option's default choice. */
CFStringRef PDECustomGetPPDDefaultItem(CFStringRef keyword, ppd_file_t *ppd);

/* The key of the choice at the 0-based index; NULL outside the choices. */
CFStringRef PDECustomGetPPDKeyItemByIndex(CFStringRef keyword, SInt32 index, ppd_file_t *ppd);

/* The same as PDECustomGetPPDKeyItemByIndex with the arguments in another order. */
CFStringRef PDECustomGetJobTicketPPDDictByValue(CFStringRef keyword, ppd_file_t *ppd, SInt32 index);

/* The text of the first choice whose key equals choiceKey ignoring case; NULL when none. */
CFStringRef PDECustomGetPPDAliasItem(CFStringRef keyword, CFStringRef choiceKey, ppd_file_t *ppd);

/* The option's own text. */
CFStringRef PDECustomGetPPDAliasKey(CFStringRef keyword, ppd_file_t *ppd);

/* ---- other ----------------------------------------------------------------------------- */

/*
 * CreateLoginName() - the account name of the process's real user from the password database,
 * a new string the caller releases; NULL when there is none.
 */
CFStringRef CreateLoginName(void);

/*
 * CreateNickNameCFStringFromPPDArgument() - the nickname of the session's PPD (UTF-8), a new
 * string the caller releases; NULL without PPD or nickname.
 */
CFStringRef CreateNickNameCFStringFromPPDArgument(PMPrintSession session);

#endif /* PDECUSTOM_READERS_H */
