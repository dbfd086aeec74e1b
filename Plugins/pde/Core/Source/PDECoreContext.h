/*
 * PDECoreContext.h - the per-print-dialog context of a bundle and the plug-in operations table.
 *
 * One PDECoreContext exists per print dialog that shows this bundle's pane; the table of ten
 * (globalContext) is a per-bundle global, so each bundle has its own. The context is found by
 * its print session everywhere in the core.
 */
#ifndef PDECORE_CONTEXT_H
#define PDECORE_CONTEXT_H

#include <Carbon/Carbon.h>

/* Save modes of every SaveData and LoadData operation. */
enum {
    kSaveModeTicket = 1,    /* the model dictionary in the print-settings ticket */
    kSaveModeUserPlist = 2, /* the user preference file of the queue */
    kSaveModeAdminPlist = 3 /* the administrator preference file of the queue */
};

/* View states of the frame's view switch. */
enum {
    kPDECoreViewPaper = 1,
    kPDECoreViewDetail = 2
};

/* Number of print dialogs of one bundle that can be alive at once. */
#define kPDECoreMaxContexts 10

/* The plug-in operations: thirteen slots; a NULL slot is skipped and counts as success. The
 * same layout serves every main pane's table. "data" is the plug-in's own context. */
typedef OSStatus (*CorePluginCreateContextProc)(void **data, PMPrintSession session);
typedef void (*CorePluginReleaseContextProc)(void *data);
typedef OSStatus (*CorePluginOnEmbedProc)(void *data, ControlRef contentPane, ControlRef detailBox);
typedef OSStatus (*CorePluginOnOpenProc)(void *data, SInt32 mode);
typedef OSStatus (*CorePluginOnCloseProc)(void *data);
typedef OSStatus (*CorePluginOnUpdateProc)(void *data, SInt32 flag);
typedef OSStatus (*CorePluginOnOKProc)(void *data);
typedef void (*CorePluginOnResetProc)(void *data);
typedef void (*CorePluginReservedProc)(void);
typedef OSStatus (*CorePluginSaveDataProc)(void *data, CFMutableDictionaryRef dictionary, SInt32 saveMode);
typedef OSStatus (*CorePluginLoadDataProc)(void *data, CFDictionaryRef dictionary, SInt32 saveMode);
typedef OSStatus (*CorePluginGetTitleProc)(void *data, CFStringRef *title);
typedef OSStatus (*CorePluginGetSummaryProc)(void *data, CFMutableArrayRef titles, CFMutableArrayRef values);

typedef struct CorePluginVTable {
    CorePluginCreateContextProc CreateContext;   /* 0 */
    CorePluginReleaseContextProc ReleaseContext; /* 1 */
    CorePluginOnEmbedProc OnEmbed;               /* 2 */
    CorePluginOnOpenProc OnOpen;                 /* 3 */
    CorePluginOnCloseProc OnClose;               /* 4 */
    CorePluginOnUpdateProc OnUpdate;             /* 5 */
    CorePluginOnOKProc OnOK;                     /* 6 */
    CorePluginOnResetProc OnReset;               /* 7 */
    CorePluginReservedProc Reserved;             /* 8: never called */
    CorePluginSaveDataProc SaveData;             /* 9 */
    CorePluginLoadDataProc LoadData;             /* 10 */
    CorePluginGetTitleProc GetTitle;             /* 11 */
    CorePluginGetSummaryProc GetSummary;         /* 12 */
} CorePluginVTable;

/* The nine controls of the common frame, found by ControlID {'QVCo', id} in the core's nib
 * window "MainFrame". */
typedef struct PDECoreFrameControls {
    ControlRef framePane;   /* 1000 'upan' */
    ControlRef viewSwitch;  /* 1100 'rgrp' */
    ControlRef paperView;   /* 2000 'grpb' */
    ControlRef detailBox;   /* 3000 'grpb' */
    ControlRef contentPane; /* 3100 'upan' */
    ControlRef infoButton;  /* 1101 'push' */
    ControlRef resetButton; /* 1102 'push' */
    ControlRef hintIcon;    /* 1200 'picn' */
    ControlRef hintText;    /* 1201 'stxt' */
} PDECoreFrameControls;

/* State records of the paper preview, the device-information window and the PPD-constraint
 * part; each is defined by the file that owns it and held here by pointer. */
struct PaperViewState;
struct PDECoreDeviceInfoState;
struct UIConstraintsPPDState;
struct CSTHelpTable;

typedef struct PDECoreContext {
    const CorePluginVTable *vtable;      /* 1 */
    WindowRef rootWindow;                /* 2 */
    ControlRef userPane;                 /* 3 */
    PMPrintSession session;              /* 4: the lookup key */
    ControlRef defaultButton;            /* 5 */
    ControlRef cancelButton;             /* 6 */
    EventHandlerUPP handlerUPP;          /* 7: shared by all handlers of this context (owned) */
    EventHandlerRef defaultButtonHandler; /* 8 */
    EventHandlerRef cancelButtonHandler; /* 9 */
    EventHandlerRef windowHandler;       /* 10 */
    CFStringRef bundleName;              /* 11: not owned */
    CFMutableStringRef title;            /* 12: owned */
    CFStringRef jobTicketKey;            /* 13: constant of the model table, not owned */
    CFStringRef printerID;               /* 14: owned */
    PDECoreFrameControls frame;          /* 15 */
    SInt32 viewState;                    /* 16 */
    struct PaperViewState *paperView;    /* 17 */
    struct PDECoreDeviceInfoState *deviceInfo; /* 18 */
    struct UIConstraintsPPDState *ppdConstraints; /* 19 */
    struct CSTHelpTable *ruleStore;      /* 20: created and deleted by the main panes */
    CFArrayRef encryptTargets;           /* 21: owned or NULL */
    SInt32 encryptionType;               /* 22: 1 AES, 2 DES */
    SInt32 encryptionKeyID;              /* 23 */
    SInt32 encryptionModelID;            /* 24 */
    Boolean initialized;                 /* 25 */
    Boolean embedded;
    Boolean open;
    Boolean printed;
    Boolean cleaned;
    SInt32 inputMode;                    /* 26: 0 none, 1 keyboard, 2 mouse click */
    Boolean defaultButtonTargeted;       /* 27 */
    Boolean otherPushButtonTargeted;
    SInt32 connectionType;               /* 28: -1 until known */
    CFStringRef printerAddress;          /* 29: owned or NULL */
    SInt32 modelCheckState;              /* 30: -1 until read, then 0 or 1 */
    WindowRef alertWindow;               /* 31 */
    UInt32 userStamp;                    /* 32: seconds since 1904 */
    UInt32 adminStamp;                   /* 33 */
    void *pluginData;                    /* 34: the plug-in's own context */
} PDECoreContext;

/* The context table (per bundle). */
PDECoreContext *PDECoreCreateContext(CFStringRef bundleName, const CorePluginVTable *vtable);
PDECoreContext *PDECoreGetContextArgument(PMPrintSession session);
SInt32 PDECoreGetContextIndexArgument(PMPrintSession session);
PDECoreContext *PDECoreGetContextByIndex(SInt32 index);
void PDECoreReleaseContextArgument(PMPrintSession session);

/* Frees one context of the table (the one Prologue created), whether or not Initialize gave
 * it a session; nothing for a context that is not in the table. */
void PDECoreReleaseContext(PDECoreContext *context);

/* Steps of creating and releasing a context that belong to other parts of the core (the
 * shared event-handler function, the paper preview, the PPD-constraint state). Each is a
 * hook with one caller here; the part that owns the state fills it in. */
void PDECoreContextDisposeHandlerUPP(PDECoreContext *context);
void PDECoreContextFinalizePaperView(PDECoreContext *context);
void PDECoreContextFinalizePPDConstraints(PDECoreContext *context);

#endif /* PDECORE_CONTEXT_H */
