/*
 * PDECoreModels.cpp - the printer models the driver supports.
 */
#include "PDECoreModels.h"

#include <string.h>

/* The supported models, ended by an all-zero row. */
const MyPPDModel kMyPrinterModels[] = {
    {"Orvane", "Orvane Veltra X7700", "X7700", 1, 101, 2},
    {NULL, NULL, NULL, 0, 0, 0},
};

/* Number of model rows (without the end row). */
#define kMyPrinterModelCount ((SInt32)(sizeof(kMyPrinterModels) / sizeof(kMyPrinterModels[0]) - 1))

static const MyPPDModel *GetModel(SInt32 index);

/*
 * MyPPDModelIsSupported() - true when the PPD's manufacturer and model name equal a row's
 * exactly (both non-empty). The row's index, or -1, goes to *index when it is given.
 */
Boolean MyPPDModelIsSupported(const char *manufacturer, const char *modelName, SInt32 *index)
{
    SInt32 found = -1;
    if (manufacturer != NULL && modelName != NULL && manufacturer[0] != '\0' && modelName[0] != '\0') {
        for (SInt32 i = 0; i < kMyPrinterModelCount; i++) {
            if (strcmp(manufacturer, kMyPrinterModels[i].manufacturer) == 0 &&
                strcmp(modelName, kMyPrinterModels[i].modelName) == 0) {
                found = i;
                break;
            }
        }
    }
    if (index != NULL)
        *index = found;
    return found >= 0;
}

/*
 * MyPPDModelGetJobTicketKey() - the row's job-ticket key: a string made once and kept for the
 * life of the bundle (not retained for the caller); NULL for an index outside the table.
 */
CFStringRef MyPPDModelGetJobTicketKey(SInt32 index)
{
    static CFStringRef sKeys[kMyPrinterModelCount];
    const MyPPDModel *model = GetModel(index);
    if (model == NULL)
        return NULL;
    if (sKeys[index] == NULL)
        sKeys[index] = CFStringCreateWithCString(kCFAllocatorDefault, model->jobTicketKey, kCFStringEncodingUTF8);
    return sKeys[index];
}

/*
 * MyPPDModelGetEncryptionType() - the row's cipher type (1 AES, 2 DES); 0 outside the table.
 */
SInt32 MyPPDModelGetEncryptionType(SInt32 index)
{
    const MyPPDModel *model = GetModel(index);
    return model != NULL ? model->encryptionType : 0;
}

/*
 * MyPPDModelGetEncryptionKeyID() - the row's cipher key ID; 0 outside the table.
 */
SInt32 MyPPDModelGetEncryptionKeyID(SInt32 index)
{
    const MyPPDModel *model = GetModel(index);
    return model != NULL ? model->encryptionKeyID : 0;
}

/*
 * MyPPDModelGetEncryptionModelID() - the row's cipher model ID; 0 outside the table.
 */
SInt32 MyPPDModelGetEncryptionModelID(SInt32 index)
{
    const MyPPDModel *model = GetModel(index);
    return model != NULL ? model->encryptionModelID : 0;
}

/*
 * GetModel() - the row at index, or NULL outside the table.
 */
static const MyPPDModel *GetModel(SInt32 index)
{
    if (index < 0 || index >= kMyPrinterModelCount)
        return NULL;
    return &kMyPrinterModels[index];
}
