/*
 * PDECoreSkeleton.h - the plug-in skeleton that every bundle's CorePluginVTable is made of:
 * it picks the main pane's variant and one dialog variant per group by the "DialogType"
 * values of the bundle's section of the customisation file, creates the main pane through its
 * own operations table and each chosen dialog as a CoreDialog, then forwards the core's calls
 * to the main pane and, for loading and saving, to the dialogs.
 *
 * One implementation serves the four plug-ins; a CorePluginDescription (the bundle's tables,
 * the layout of its plug-in context and the points where it differs) makes each one what it
 * is. The bundles' operations are one-line calls of the CorePluginSkeleton functions below
 * with their description.
 *
 * The bundle section looks like this (a "DialogType" is a string, or a conditional item
 * array whose selected item's "STRING" is the variant):
 *   <key>Output</key>
 *   <dict>
 *     <key>Main</key>        <dict><key>DialogType</key><string>1MP</string></dict>
 *     <key>SecurePrint</key> <dict><key>DialogType</key><string>1M</string></dict>
 *     ...
 *   </dict>
 */
#ifndef PDECORE_SKELETON_H
#define PDECORE_SKELETON_H

#include <Carbon/Carbon.h>

#include <stddef.h>

#include "PDECoreContext.h"
#include "PDECoreDialog.h"

/* Keys of the bundle section. */
#define kCorePluginMainKey CFSTR("Main")
#define kCorePluginDialogTypeKey CFSTR("DialogType")

/* The variant that stands for "no dialog"; the terminator row of every dialog item table. */
#define kCorePluginNoVariant "None"

/* Most groups of sub-dialogs a plug-in has. */
#define kCorePluginMaxGroups 10

/* What a main pane's QueryInterface function returns: its operations in the layout of the
 * plug-in operations (slots 6 and 8 are NULL in every main pane; slot 0 creates the pane's
 * data, slot 1 deletes it). */
typedef const CorePluginVTable *(*CorePluginQueryInterfaceProc)(void);

/* Rescues settings of the print-settings ticket into the model dictionary (a dialog variant
 * that needs it). */
typedef OSStatus (*DialogItemSalvageProc)(PMPrintSession session);

/* A row of a main key table. */
typedef struct PluginItemEntry {
    UInt32 typeID;                               /* non-zero */
    const char *dialogType;                      /* the "DialogType" value, ASCII */
    CorePluginQueryInterfaceProc queryInterface; /* the pane's operations */
} PluginItemEntry;

/* A row of a group's dialog item table; the last row is the terminator
 * {0, "None", NULL, NULL, NULL, NULL, NULL}. */
typedef struct DialogItemEntry {
    UInt32 typeID;                               /* 0 only in the terminator */
    const char *dialogType;                      /* the "DialogType" value, ASCII */
    const char *nibName;                         /* nib file */
    const char *windowName;                      /* nib window */
    CoreDialogQueryInterfaceProc queryInterface; /* the family's operations */
    DialogItemSalvageProc salvage;               /* or NULL */
    void *reserved;                              /* NULL */
} DialogItemEntry;

/* A row of a group table. The two fields are offsets into the plug-in context (offsetof):
 * the group's dialog type ID (UInt32) and its CoreDialog pointer. */
typedef struct UIGroupEntry {
    UInt32 groupID;
    const char *groupName;  /* key of the group's dictionary in the bundle section */
    size_t typeIDField;     /* offset of a UInt32 */
    size_t dialogField;     /* offset of a CoreDialog * */
    SInt32 itemCount;       /* rows of items, the terminator included */
    const DialogItemEntry *items;
} UIGroupEntry;

/* The first fields of every plug-in context: the main pane. */
typedef struct CorePluginMainPane {
    UInt32 typeID;                    /* the chosen row's type ID */
    void *data;                       /* the pane's data (its CreateData) */
    const CorePluginVTable *vtable;   /* the pane's operations */
} CorePluginMainPane;

/* State that later parts of the plug-ins own; held here by pointer. */
struct DetailSetDlgData;
struct DetailViewData;
struct ImageDetailView;
struct ProfileContext;
struct TrayDetailView;
struct TrayOptionContext;

/* The plug-in contexts (one per print dialog, the PDECoreContext's plug-in data). */
typedef struct OutputPluginContext {
    CorePluginMainPane main;
    UInt32 securePrintTypeID;
    CoreDialog *securePrintDialog;
    UInt32 storeInBoxTypeID;
    CoreDialog *storeInBoxDialog;
    UInt32 jobNameTypeID;
    CoreDialog *jobNameDialog;
    UInt32 accountTrackTypeID;
    CoreDialog *accountTrackDialog;
    UInt32 authenticationTypeID;
    CoreDialog *authenticationDialog;
    UInt32 nameServerTypeID;
    CoreDialog *nameServerDialog;
    UInt32 sendEmailTypeID;
    CoreDialog *sendEmailDialog;
    UInt32 adminTypeID;
    CoreDialog *adminDialog;
    UInt32 serverSetTypeID;
    CoreDialog *serverSetDialog;
    UInt32 popupTypeID;
    CoreDialog *popupDialog;
    struct DetailSetDlgData *detailSet;
    struct DetailViewData *detailView;
    Boolean nameServerPrintMode;
    PMPrintSession session;
} OutputPluginContext;

typedef struct FinishingPluginContext {
    CorePluginMainPane main;
    UInt32 imageShiftTypeID;
    CoreDialog *imageShiftDialog;
    UInt32 chapterTypeID;
    CoreDialog *chapterDialog;
    UInt32 divideOutputTypeID;
    CoreDialog *divideOutputDialog;
    UInt32 printPositionTypeID;
    CoreDialog *printPositionDialog;
    struct DetailSetDlgData *detailSet;
    struct DetailViewData *detailView;
    PMPrintSession session;
} FinishingPluginContext;

typedef struct ImagePluginContext {
    CorePluginMainPane main;
    struct ImageDetailView *detailView;
    UInt32 qualityAdjustmentTypeID;
    CoreDialog *qualityAdjustmentDialog;
    struct ProfileContext *profileContext;
    UInt32 profileManageTypeID;
    CoreDialog *profileManageDialog;
    PMPrintSession session;
} ImagePluginContext;

typedef struct TrayPluginContext {
    CorePluginMainPane main;
    UInt32 trayListTypeID;
    CoreDialog *trayListDialog;
    UInt32 paperTypeSetTypeID;
    CoreDialog *paperTypeSetDialog;
    struct TrayDetailView *detailView;
    struct TrayOptionContext *trayOptionContext;
    PMPrintSession session;
} TrayPluginContext;

/* What a plug-in does besides the common pattern. Every hook may be NULL. "context" is the
 * plug-in context. */
typedef struct CorePluginHooks {
    /* Extra state made before the main pane (its status is not checked). */
    OSStatus (*CreateBeforeMain)(void *context, PMPrintSession session);
    /* Extra state made after the main pane whatever its result; non-zero gives -50 and no
     * dialog is created. */
    OSStatus (*CreateAfterMain)(void *context, CFDictionaryRef section, PMPrintSession session);
    /* Sets up the detail area after the main pane embedded itself. */
    void (*EmbedDetail)(void *context, ControlRef detailBox, PMPrintSession session);
    /* Finalizes the detail area; runs after the main pane's data are deleted. */
    void (*FinalizeDetail)(void *context);
    /* Frees the extra state; runs after the dialogs are deleted. */
    void (*ReleaseExtra)(void *context);
    /* Runs first in LoadData. */
    void (*LoadBefore)(void *context, CFDictionaryRef dictionary, SInt32 saveMode);
    /* The plug-in's own print-time check in place of the forwarded OnOK. */
    OSStatus (*OnOK)(void *context);
} CorePluginHooks;

/* Points of the pattern that a plug-in switches on. */
enum {
    kCorePluginUpdateAfterOpen = 1 << 0,      /* OnOpen runs the plug-in's OnUpdate(0) after the pane's */
    kCorePluginEmbedDetailInfo = 1 << 1,      /* OnEmbed embeds the nib window "DetailInfo" into the detail box */
    kCorePluginLoadSaveDialogs = 1 << 2,      /* LoadData and SaveData reach the dialogs */
    kCorePluginSummaryDialogs = 1 << 3,       /* GetSummary appends the dialogs' summaries */
    kCorePluginEmptyTableForMissing = 1 << 4  /* a dialog row without operations gets an all-NULL table */
};

/* The nib window whose controls fill the detail box of the plug-ins that have one. */
#define kCorePluginDetailInfoWindow CFSTR("DetailInfo")

typedef struct CorePluginDescription {
    const char *bundleName;       /* the bundle section's key */
    const char *nibName;          /* the bundle's nib file */
    size_t contextSize;           /* sizeof the plug-in context */
    size_t sessionField;          /* offsetof its print session */
    const PluginItemEntry *mainTable;
    SInt32 mainCount;
    const UIGroupEntry *groups;
    SInt32 groupCount;            /* at most kCorePluginMaxGroups */
    UInt32 options;               /* kCorePlugin... */
    CorePluginHooks hooks;
} CorePluginDescription;

/* ---- the thirteen operations, over a description -------------------------------------- */

/* Allocates the plug-in context zeroed into *data (also when a later step fails), picks and
 * creates the main pane and the dialogs. Returns 0; -108 without memory; -1 when the section,
 * the main variant or its row is missing (or the row has type ID 0 or no operations); the
 * main pane's CreateData failure; -50 when the extra state after the main pane fails; -50
 * for NULL arguments. The caller frees the context with CorePluginSkeletonReleaseContext. */
OSStatus CorePluginSkeletonCreateContext(const CorePluginDescription *plugin, void **data, PMPrintSession session);
/* Deletes the main pane's data, the detail area, the dialogs and the extra state, and frees
 * the context; nothing for NULL. */
void CorePluginSkeletonReleaseContext(const CorePluginDescription *plugin, void *context);
/* The main pane's OnEmbed, then the detail area. Returns the pane's status. */
OSStatus CorePluginSkeletonOnEmbed(const CorePluginDescription *plugin, void *context, ControlRef contentPane,
                                   ControlRef detailBox);
/* The main pane's slot of the same name with its data; 0 for a NULL slot or context. */
OSStatus CorePluginSkeletonOnOpen(const CorePluginDescription *plugin, void *context, SInt32 mode);
OSStatus CorePluginSkeletonOnClose(const CorePluginDescription *plugin, void *context);
OSStatus CorePluginSkeletonOnOK(const CorePluginDescription *plugin, void *context);
void CorePluginSkeletonOnReset(const CorePluginDescription *plugin, void *context);
OSStatus CorePluginSkeletonGetTitle(const CorePluginDescription *plugin, void *context, CFStringRef *title);
/* The main pane's OnUpdate while the print dialog's context is embedded; else 0. */
OSStatus CorePluginSkeletonOnUpdate(const CorePluginDescription *plugin, void *context, SInt32 flag);
/* The main pane's LoadData, then the dialogs' (when the plug-in loads them); refreshes the
 * pane when it is open. Returns the pane's status. */
OSStatus CorePluginSkeletonLoadData(const CorePluginDescription *plugin, void *context, CFDictionaryRef dictionary,
                                    SInt32 saveMode);
/* Refreshes the pane's data from its controls, then the main pane's SaveData and the dialogs'
 * (when the plug-in saves them; later writers win). Returns the pane's status. */
OSStatus CorePluginSkeletonSaveData(const CorePluginDescription *plugin, void *context,
                                    CFMutableDictionaryRef dictionary, SInt32 saveMode);
/* The main pane's summary, then the dialogs' (mode 0) when the plug-in lists them. 0. */
OSStatus CorePluginSkeletonGetSummary(const CorePluginDescription *plugin, void *context, CFMutableArrayRef titles,
                                      CFMutableArrayRef values);

/* ---- lookups ---------------------------------------------------------------------------- */

/* The plug-in context of the session's PDECoreContext (borrowed), NULL without one. */
void *CorePluginSkeletonGetContextArgument(PMPrintSession session);
/* The group's CoreDialog (borrowed) or NULL (unknown group, no dialog, NULL context). */
CoreDialog *CorePluginSkeletonGetDialogData(const CorePluginDescription *plugin, void *context, UInt32 groupID);
/* The group ID of row index of the group table, 0 outside the rows. */
UInt32 CorePluginSkeletonGetUIGroupID(const CorePluginDescription *plugin, SInt32 index);
/* The number of group rows (0 for NULL). */
SInt32 CorePluginSkeletonGetDialogGroupCount(const CorePluginDescription *plugin);
/* The dialog type ID chosen for the group, 0 when it has none or is unknown. */
UInt32 CorePluginSkeletonGetDialogTypeID(const CorePluginDescription *plugin, void *context, UInt32 groupID);
/* The main pane (the first fields of every plug-in context), NULL for NULL. */
CorePluginMainPane *CorePluginSkeletonGetMainPane(void *context);

/* ---- variant selection over a description ---------------------------------------------- */

/* The main pane's "DialogType" of the bundle section (borrowed from it, or a constant), NULL
 * when a level is missing or the value is neither a string nor an array. An array is a
 * conditional item list: the selected item's "STRING", "None" when no item holds. */
CFStringRef CorePluginSkeletonGetPluginTypeKey(const CorePluginDescription *plugin, CFDictionaryRef section,
                                               PMPrintSession session);
/* The same for a group, found by ID; NULL for an unknown group ID. */
CFStringRef CorePluginSkeletonGetDialogTypeKey(const CorePluginDescription *plugin, CFDictionaryRef section,
                                               UInt32 groupID, PMPrintSession session);
/* The main key table's row with that "DialogType" (letter case ignored, searched from the
 * last row), -1 when none or for NULL. */
SInt32 CorePluginSkeletonFindPluginKey(const CorePluginDescription *plugin, CFStringRef value);

/* The dialog item table's row with that "DialogType" (letter case ignored, searched from the
 * last row), -1 when none or for a NULL value or table. */
SInt32 DialogItemTableFindKey(const DialogItemEntry *table, SInt32 count, CFStringRef value);
/* The row with that type ID (searched from the last row), -1 when none. */
SInt32 DialogItemTableFindType(const DialogItemEntry *table, SInt32 count, UInt32 typeID);

/*
 * A bundle's plug-in operations are the skeleton over the bundle's description; only their
 * names differ between bundles (OutputPluginOnOK, TrayPluginOnOK, ...). These two macros
 * declare and define them for a prefix: the thirteen operations, the operations table
 * k<Prefix>PluginVTable, and the lookups <Prefix>PluginGetContextArgument,
 * <Prefix>PluginGetDialogData, <Prefix>PluginGetUIGroupID and <Prefix>PluginGetDialogGroupCount
 * over the context type <Prefix>PluginContext.
 */
#define CORE_PLUGIN_SKELETON_DECLARE(Prefix)                                                       \
    extern const CorePluginVTable k##Prefix##PluginVTable;                                         \
    OSStatus Prefix##PluginCreateContext(void **data, PMPrintSession session);                     \
    void Prefix##PluginReleaseContext(void *data);                                                 \
    OSStatus Prefix##PluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox);      \
    OSStatus Prefix##PluginOnOpen(void *data, SInt32 mode);                                        \
    OSStatus Prefix##PluginOnClose(void *data);                                                    \
    OSStatus Prefix##PluginOnUpdate(void *data, SInt32 flag);                                      \
    OSStatus Prefix##PluginOnOK(void *data);                                                       \
    void Prefix##PluginOnReset(void *data);                                                        \
    OSStatus Prefix##PluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode); \
    OSStatus Prefix##PluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode);      \
    OSStatus Prefix##PluginGetTitle(void *data, CFStringRef *title);                               \
    OSStatus Prefix##PluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values); \
    Prefix##PluginContext *Prefix##PluginGetContextArgument(PMPrintSession session);               \
    CoreDialog *Prefix##PluginGetDialogData(Prefix##PluginContext *context, UInt32 groupID);       \
    UInt32 Prefix##PluginGetUIGroupID(Prefix##PluginContext *context, SInt32 index);               \
    SInt32 Prefix##PluginGetDialogGroupCount(Prefix##PluginContext *context)

#define CORE_PLUGIN_SKELETON_DEFINE(Prefix, description)                                           \
    OSStatus Prefix##PluginCreateContext(void **data, PMPrintSession session)                      \
    {                                                                                              \
        return CorePluginSkeletonCreateContext(&(description), data, session);                    \
    }                                                                                              \
    void Prefix##PluginReleaseContext(void *data) { CorePluginSkeletonReleaseContext(&(description), data); } \
    OSStatus Prefix##PluginOnEmbed(void *data, ControlRef contentPane, ControlRef detailBox)       \
    {                                                                                              \
        return CorePluginSkeletonOnEmbed(&(description), data, contentPane, detailBox);           \
    }                                                                                              \
    OSStatus Prefix##PluginOnOpen(void *data, SInt32 mode)                                         \
    {                                                                                              \
        return CorePluginSkeletonOnOpen(&(description), data, mode);                              \
    }                                                                                              \
    OSStatus Prefix##PluginOnClose(void *data) { return CorePluginSkeletonOnClose(&(description), data); } \
    OSStatus Prefix##PluginOnUpdate(void *data, SInt32 flag)                                       \
    {                                                                                              \
        return CorePluginSkeletonOnUpdate(&(description), data, flag);                            \
    }                                                                                              \
    OSStatus Prefix##PluginOnOK(void *data) { return CorePluginSkeletonOnOK(&(description), data); } \
    void Prefix##PluginOnReset(void *data) { CorePluginSkeletonOnReset(&(description), data); }   \
    OSStatus Prefix##PluginSaveData(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode) \
    {                                                                                              \
        return CorePluginSkeletonSaveData(&(description), data, dictionary, saveMode);            \
    }                                                                                              \
    OSStatus Prefix##PluginLoadData(void *data, CFDictionaryRef dictionary, SInt32 saveMode)       \
    {                                                                                              \
        return CorePluginSkeletonLoadData(&(description), data, dictionary, saveMode);            \
    }                                                                                              \
    OSStatus Prefix##PluginGetTitle(void *data, CFStringRef *title)                                \
    {                                                                                              \
        return CorePluginSkeletonGetTitle(&(description), data, title);                           \
    }                                                                                              \
    OSStatus Prefix##PluginGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values) \
    {                                                                                              \
        return CorePluginSkeletonGetSummary(&(description), data, titles, values);                \
    }                                                                                              \
    Prefix##PluginContext *Prefix##PluginGetContextArgument(PMPrintSession session)                \
    {                                                                                              \
        return (Prefix##PluginContext *)CorePluginSkeletonGetContextArgument(session);            \
    }                                                                                              \
    CoreDialog *Prefix##PluginGetDialogData(Prefix##PluginContext *context, UInt32 groupID)        \
    {                                                                                              \
        return CorePluginSkeletonGetDialogData(&(description), context, groupID);                 \
    }                                                                                              \
    UInt32 Prefix##PluginGetUIGroupID(Prefix##PluginContext *context, SInt32 index)                \
    {                                                                                              \
        (void)context;                                                                             \
        return CorePluginSkeletonGetUIGroupID(&(description), index);                             \
    }                                                                                              \
    SInt32 Prefix##PluginGetDialogGroupCount(Prefix##PluginContext *context)                       \
    {                                                                                              \
        (void)context;                                                                             \
        return CorePluginSkeletonGetDialogGroupCount(&(description));                             \
    }                                                                                              \
    const CorePluginVTable k##Prefix##PluginVTable = {                                             \
        Prefix##PluginCreateContext, Prefix##PluginReleaseContext, Prefix##PluginOnEmbed,          \
        Prefix##PluginOnOpen,        Prefix##PluginOnClose,        Prefix##PluginOnUpdate,         \
        Prefix##PluginOnOK,          Prefix##PluginOnReset,        NULL,                           \
        Prefix##PluginSaveData,      Prefix##PluginLoadData,       Prefix##PluginGetTitle,         \
        Prefix##PluginGetSummary,                                                                  \
    }

#endif /* PDECORE_SKELETON_H */
