/*
 * PDECoreModels.h - the printer models the driver supports, as the PPD names them.
 */
#ifndef PDECORE_MODELS_H
#define PDECORE_MODELS_H

#include <Carbon/Carbon.h>

/* One supported model: the PPD's manufacturer and model name, the job-ticket key under which
 * the model keeps its settings, and its cipher identifiers. */
typedef struct MyPPDModel {
    const char *manufacturer;
    const char *modelName;
    const char *jobTicketKey;
    SInt32 encryptionType; /* 1 AES, 2 DES */
    SInt32 encryptionKeyID;
    SInt32 encryptionModelID;
} MyPPDModel;

/* The table, ended by an all-zero row. */
extern const MyPPDModel kMyPrinterModels[];

Boolean MyPPDModelIsSupported(const char *manufacturer, const char *modelName, SInt32 *index);
CFStringRef MyPPDModelGetJobTicketKey(SInt32 index);
SInt32 MyPPDModelGetEncryptionType(SInt32 index);
SInt32 MyPPDModelGetEncryptionKeyID(SInt32 index);
SInt32 MyPPDModelGetEncryptionModelID(SInt32 index);

#endif /* PDECORE_MODELS_H */
