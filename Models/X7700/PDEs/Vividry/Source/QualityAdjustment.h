/*
 * QualityAdjustment.h - the quality-adjustment dialogs (1M, 2M, 3M): colour matching, pure
 * black, screen and smoothing per kind of content, and in 2M and 3M the colour profiles, the
 * printer's profile read, the profile download utility and the profile management dialog.
 */
#ifndef VIVIDRY_QUALITYADJUSTMENT_H
#define VIVIDRY_QUALITYADJUSTMENT_H

#include "PDECore.h"
#include "PDECoreDialog.h"

/* Rows of the largest control table (3M) and the profile rows of 2M and 3M. */
#define kQualityMaxRows 46
#define kQualityProfileRows 7

struct QualityVariant;

/* The dialog data: one binding per control-table row (rows without one leave theirs unused),
 * the saved flag (never set), the profiles-read flag, the PPD's own profile options and the
 * print session. */
typedef struct QualityAdjustmentData {
    PDEControlData bindings[kQualityMaxRows];
    Boolean saved;
    Boolean profilesRead;
    PPDUIOption *profileOptions[kQualityProfileRows];
    PMPrintSession session;
    const struct QualityVariant *variant;
} QualityAdjustmentData;

const CoreDialogVTable *QualityAdjustment1MDlgQueryInterface(void);
const CoreDialogVTable *QualityAdjustment2MDlgQueryInterface(void);
const CoreDialogVTable *QualityAdjustment3MDlgQueryInterface(void);

OSStatus QualityAdjustment1MDlgSalvageDataFromJobTicketArgument(PMPrintSession session);
OSStatus QualityAdjustment2MDlgSalvageDataFromJobTicketArgument(PMPrintSession session);
OSStatus QualityAdjustment3MDlgSalvageDataFromJobTicketArgument(PMPrintSession session);

/* True when "Vividry" / "QualityAdjustment" / "ApplicationPath" is an absolute path (of the
 * platform root) to an existing regular file that may be executed. */
Boolean QualityAdjustmentIsDownloadManagerEnable(PMPrintSession session);
/* The same test on a path of the file system. */
Boolean QualityAdjustmentIsLaunchablePath(const char *path);
/* Starts the program at path as its own process: no shell, argv = {path}, no inherited
 * descriptors but the three standard ones (on /dev/null); it is reaped when it ends. Returns
 * true when it was started; a failure leaves one log line. */
Boolean QualityAdjustmentLaunchApplication(const char *path);

/* The companions of a profile key after Print: K (a PPD choice), K_2 (the chosen value) and
 * K_MIB ("True" when the value is no choice of the option). option may be NULL. */
void QualityAdjustmentStoreProfileValue(CFMutableDictionaryRef dictionary, CFStringRef key, CFStringRef value,
                                        const PPDUIOption *option);

#endif /* VIVIDRY_QUALITYADJUSTMENT_H */
