/*
 * NameServer2MDialog.h - the intermediate-server dialog whose input fields the printer itself
 * describes (the "2M" variant of the NameServer group, window "Intermediate2M"): a shared-login
 * box, a caution icon and a message above the device screen of DeviceScreen.h.
 */
#ifndef OUTPUT_NAMESERVER2M_DIALOG_H
#define OUTPUT_NAMESERVER2M_DIALOG_H

#include "DeviceScreen.h"
#include "OutputDialogPattern.h"

/* The dialog's fixed controls. */
#define kNameServer2MPublicID 9802
#define kNameServer2MIconID 9803
#define kNameServer2MMessageID 9804

/* The dialog's data: the pattern's records (9802, 9803, 9804) and the device screen shown. */
typedef struct NameServer2MDlgData {
    OutputDialogData dialog;
    MSDialogData screen;
} NameServer2MDlgData;

/* The family's operations (static, not owned by the caller). */
const CoreDialogVTable *NameServer2MDlgFamily(void);

#endif /* OUTPUT_NAMESERVER2M_DIALOG_H */
