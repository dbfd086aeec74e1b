/*
 * OutputTables.cpp - the tables that make the Output plug-in: its main pane, its ten groups
 * of sub-dialogs with their variants, the layout of its plug-in context, and the variant
 * lookups over these tables.
 */
#include "OutputFamilies.h"
#include "PDECoreDetail.h"
#include "OutputPlugin.h"
#include "OutputStates.h"

#define kOutputRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))

/* The terminator of every dialog item table. */
#define kOutputNoDialogRow {0, kCorePluginNoVariant, NULL, NULL, NULL, NULL, NULL}

const PluginItemEntry kOutputMainKeyTable[] = {
    {1, "1MP", OutputMain1MPQueryInterface},
};

static const DialogItemEntry kOutputSecurePrintItems[] = {
    {2, "1M", kOutputNibName, "Secure1M", Secure1MDlgQueryInterface, NULL, NULL},
    {3, "1P", kOutputNibName, "Secure1P", Secure1PDlgQueryInterface, NULL, NULL},
    {4, "2M", kOutputNibName, "Secure2M", Secure2MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputStoreInBoxItems[] = {
    {5, "1M", kOutputNibName, "Box1M", StoreBox1MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputJobNameItems[] = {
    {9, "1P", kOutputNibName, "JobName1P", JobName1PDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputAuthenticationItems[] = {
    {10, "1M", kOutputNibName, "Authentic1M", UserAuth1MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputNameServerItems[] = {
    {12, "1M", kOutputNibName, "Intermediate1M", NameServer1MDlgQueryInterface, NULL, NULL},
    {13, "2M", kOutputNibName, "Intermediate2M", NameServer2MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputAccountTrackItems[] = {
    {6, "1M", kOutputNibName, "Account1M", Account1MDlgQueryInterface, NULL, NULL},
    {8, "1P", kOutputNibName, "Account1P", Account1PDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputSendEmailItems[] = {
    {14, "1MP", kOutputNibName, "EMail1", EMail1MPDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputAdminItems[] = {
    {15, "1M", kOutputNibName, "Admin1M", Admin1MDlgQueryInterface, NULL, NULL},
    {16, "2M", kOutputNibName, "Admin2M", Admin2MDlgQueryInterface, NULL, NULL},
    {17, "3M", kOutputNibName, "Admin3M", Admin3MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputServerSetItems[] = {
    {18, "1M", kOutputNibName, "ServerSet1M", Server1MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

static const DialogItemEntry kOutputPopupItems[] = {
    {19, "1M", kOutputNibName, "Popup1M", Popup1MDlgQueryInterface, NULL, NULL},
    kOutputNoDialogRow,
};

/* Row order is the order of processing, not ID order. */
const UIGroupEntry kOutputUIGroups[] = {
    {kOutputGroupSecurePrint, "SecurePrint", offsetof(OutputPluginContext, securePrintTypeID),
     offsetof(OutputPluginContext, securePrintDialog), kOutputRows(kOutputSecurePrintItems), kOutputSecurePrintItems},
    {kOutputGroupStoreInBox, "StoreInBox", offsetof(OutputPluginContext, storeInBoxTypeID),
     offsetof(OutputPluginContext, storeInBoxDialog), kOutputRows(kOutputStoreInBoxItems), kOutputStoreInBoxItems},
    {kOutputGroupJobName, "JobName", offsetof(OutputPluginContext, jobNameTypeID),
     offsetof(OutputPluginContext, jobNameDialog), kOutputRows(kOutputJobNameItems), kOutputJobNameItems},
    {kOutputGroupAuthentication, "Authentication", offsetof(OutputPluginContext, authenticationTypeID),
     offsetof(OutputPluginContext, authenticationDialog), kOutputRows(kOutputAuthenticationItems),
     kOutputAuthenticationItems},
    {kOutputGroupNameServer, "NameServer", offsetof(OutputPluginContext, nameServerTypeID),
     offsetof(OutputPluginContext, nameServerDialog), kOutputRows(kOutputNameServerItems), kOutputNameServerItems},
    {kOutputGroupAccountTrack, "AccountTrack", offsetof(OutputPluginContext, accountTrackTypeID),
     offsetof(OutputPluginContext, accountTrackDialog), kOutputRows(kOutputAccountTrackItems),
     kOutputAccountTrackItems},
    {kOutputGroupSendEmail, "SendEmail", offsetof(OutputPluginContext, sendEmailTypeID),
     offsetof(OutputPluginContext, sendEmailDialog), kOutputRows(kOutputSendEmailItems), kOutputSendEmailItems},
    {kOutputGroupAdmin, "Admin", offsetof(OutputPluginContext, adminTypeID), offsetof(OutputPluginContext, adminDialog),
     kOutputRows(kOutputAdminItems), kOutputAdminItems},
    {kOutputGroupServerSet, "ServerSet", offsetof(OutputPluginContext, serverSetTypeID),
     offsetof(OutputPluginContext, serverSetDialog), kOutputRows(kOutputServerSetItems), kOutputServerSetItems},
    {kOutputGroupPopup, "Popup", offsetof(OutputPluginContext, popupTypeID), offsetof(OutputPluginContext, popupDialog),
     kOutputRows(kOutputPopupItems), kOutputPopupItems},
};

/* The print-time check of secure print, authentication and account track takes the OnOK hook. */
const CorePluginDescription kOutputPluginDescription = {
    "Output",
    kOutputNibName,
    sizeof(OutputPluginContext),
    offsetof(OutputPluginContext, session),
    kOutputMainKeyTable,
    kOutputRows(kOutputMainKeyTable),
    kOutputUIGroups,
    kOutputRows(kOutputUIGroups),
    kCorePluginEmbedDetailInfo | kCorePluginLoadSaveDialogs,
    {NULL, NULL, OutputDetailEmbed, OutputDetailFinalize, NULL, NULL, OutputPrintTimeCheck},
};

/*
 * CustomDictGetPluginTypeKey() - the Output main pane's variant in the bundle section
 * (borrowed or constant), NULL when absent.
 */
CFStringRef CustomDictGetPluginTypeKey(CFDictionaryRef section, PMPrintSession session)
{
    return CorePluginSkeletonGetPluginTypeKey(&kOutputPluginDescription, section, session);
}

/*
 * CustomDictGetDialogTypeKey() - the variant of an Output group in the bundle section
 * (borrowed or constant), NULL when absent or for an unknown group.
 */
CFStringRef CustomDictGetDialogTypeKey(CFDictionaryRef section, UInt32 groupID, PMPrintSession session)
{
    return CorePluginSkeletonGetDialogTypeKey(&kOutputPluginDescription, section, groupID, session);
}

/*
 * PluginItemTableFindKey() - the row of kOutputMainKeyTable with that variant (case ignored,
 * from the last row), -1 when none.
 */
SInt32 PluginItemTableFindKey(CFStringRef value)
{
    return CorePluginSkeletonFindPluginKey(&kOutputPluginDescription, value);
}
