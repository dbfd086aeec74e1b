/*
 * PDECoreDeviceInfo.h - the device-information window: what printer the print queue stands
 * for (name, current input tray and output bin, a picture of the device composed from the
 * customisation file's "PrinterInfo" / "Main"), the list of the PPD's installable options with
 * their values, the refresh that asks the printer which options it has (PDECoreMib.h), and the
 * version window.
 *
 * The installable-option tables (keywords and rows) exist once per loaded bundle and serve
 * every print dialog of the process, so only one device-information window per bundle is open
 * at a time: a second print dialog's open is refused while another one's window is open, and
 * the tables are freed only by the close of the window that uses them.
 */
#ifndef PDECORE_DEVICEINFO_H
#define PDECORE_DEVICEINFO_H

#include <Carbon/Carbon.h>
#include <cups/ppd.h>

#include "PDEControlData.h"

/* Installable options handled at most (rows, MIB rules); the PPD's further ones are left out. */
#define kDeviceViewMaxInstallableOptions 32
/* Buffer of an option keyword: 40 characters and the NUL. */
#define kDeviceViewKeywordSize 41

/* Rows of the two control tables. */
#define kDeviceViewControlCount 17
#define kDeviceViewVersionControlCount 11

/* Positions of kDeviceControlTable's rows in DeviceViewState.controls. */
enum {
    kDeviceViewList = 0,          /* 5003 'datb' */
    kDeviceViewPicture = 1,       /* 5054 'pict' */
    kDeviceViewInputTray = 2,     /* 5031 'stxt' */
    kDeviceViewOutputBin = 3,     /* 5041 'stxt' */
    kDeviceViewPrinterName = 4,   /* 5000 'stxt' */
    kDeviceViewLabel = 5,         /* 5002 'stxt' */
    kDeviceViewStatusText = 6,    /* 5021 'stxt' */
    kDeviceViewButton1 = 7,       /* 5006 'push' */
    kDeviceViewButton2 = 8,       /* 5007 'push' */
    kDeviceViewVersionButton = 9, /* 5008 'push' */
    kDeviceViewRefreshButton = 10, /* 5010 'push' */
    kDeviceViewStatusIcon = 11,   /* 5022 'icon' */
    kDeviceViewSeparator1 = 12,   /* 5001 'sepa' */
    kDeviceViewSeparator2 = 13,   /* 5005 'sepa' */
    kDeviceViewTrayBox = 14,      /* 5030 'grpb' */
    kDeviceViewBinBox = 15,       /* 5040 'grpb' */
    kDeviceViewStatusBox = 16     /* 5020 'grpb' */
};

/* Result of opening a window that is already open (here or in another print dialog). */
#define kDeviceViewAlreadyOpen (-1)

/* One row of the installable-option list; the strings are owned by the row. */
typedef struct InstallableOptionData {
    UInt8 mismatch;      /* the printer reported another choice than the current setting */
    CFStringRef keyword; /* the option keyword, set when the list first shows the row */
    CFStringRef current; /* the choice keyword shown as the current setting */
    CFStringRef detected; /* the choice keyword the printer reported, NULL until a refresh */
} InstallableOptionData;

/* The bundle-wide installable-option tables. */
extern char pstInstallableOptionKeys[kDeviceViewMaxInstallableOptions][kDeviceViewKeywordSize];
extern SInt32 iNumOfInstallableOptionKeys;
extern InstallableOptionData *pOptData; /* iNumOfInstallableOptionKeys rows, or NULL */

/* The device-information part of a print dialog's context (PDECoreContext.deviceInfo). */
typedef struct PDECoreDeviceInfoState {
    WindowRef window;                                  /* NULL while closed (owned) */
    PDEControlData controls[kDeviceViewControlCount];  /* kind and control only */
    EventHandlerUPP handlerUPP;                        /* shared by the window's handlers (owned) */
    EventHandlerRef commandHandler;
    CFMutableArrayRef pictures;                        /* file URLs of the device picture, drawn in order */
    EventHandlerRef drawHandler;
    SInt32 versionKind;                                /* 0 none, 1 "Ver", 2 "Ver2" */
    WindowRef versionWindow;                           /* NULL while closed (owned) */
    PDEControlData versionControls[kDeviceViewVersionControlCount];
    EventHandlerRef versionCommandHandler;
    EventHandlerRef versionDrawHandler;
    CFDictionaryRef printerInfo;                       /* "PrinterInfo", read at open (owned) */
    CFStringRef pictFolder;                            /* the picture folder + "/dv/" (owned) */
    Boolean returnPressed;                             /* Return or Enter pressed while open */
    Boolean refreshOffered;                            /* "Main" / "AcquireDeviceInfo" / "Enable" */
    CFDictionaryRef mainInfo;                          /* "PrinterInfo" / "Main", borrowed from printerInfo */
    PMPrintSession session;
} DeviceViewState;

/* ---- the installable-option tables --------------------------------------------------------- */

/*
 * DeviceViewCreateInstallableOptionGroup() - fills the bundle-wide keywords (at most 32, the
 * first ones in PPD order) and one cleared row per keyword from the PPD group
 * "InstallableOptions" of the state's session. Returns 0, or -1 (nothing built) without state,
 * PPD, group or options, or when memory is short.
 */
OSStatus DeviceViewCreateInstallableOptionGroup(DeviceViewState *state);

/*
 * DeviceViewReleaseInstallableOptionGroup() - releases the rows' strings and the rows, clears
 * the keywords and sets their count to 0.
 */
void DeviceViewReleaseInstallableOptionGroup(void);

/*
 * DeviceViewClearOptionRows() - mismatch flags to 0 and every row's strings released.
 */
void DeviceViewClearOptionRows(void);

/*
 * DeviceViewClearDetectedValues() - mismatch flags to 0 and the detected values released; the
 * keywords and current settings stay.
 */
void DeviceViewClearDetectedValues(void);

/*
 * DeviceViewGetPpdOptionGroup() - the options of the PPD group named exactly
 * "InstallableOptions" (borrowed from the PPD) with their number in *count; NULL (and 0) when
 * there is no PPD or no such group.
 */
ppd_option_t *DeviceViewGetPpdOptionGroup(ppd_file_t *ppd, int *count);

/*
 * DeviceViewGetPpdOption() - the choice record whose keyword is item among the choices of the
 * PPD option keyword (borrowed from the PPD); NULL when there is no PPD, no such option or no
 * such choice.
 */
ppd_choice_t *DeviceViewGetPpdOption(ppd_file_t *ppd, const char *keyword, const char *item);

/* ---- the window --------------------------------------------------------------------------- */

/* List columns (item-data properties) of 5003. */
#define kDeviceViewCategoryProperty 'cate'
#define kDeviceViewValueProperty 'opva'

/* The driver version shown in the version window. */
#define kDeviceViewDriverVersion CFSTR("2.1.3")

/*
 * DeviceViewOpenWindowArgument() - opens the window for the session: the installable-option
 * rows, "PrinterInfo", the controls, the handlers and the list, shown over the print dialog,
 * then the detection rules and the access check under the wait message. Returns 0; -1 when
 * this state's window or another print dialog's window of this bundle is open (nothing is
 * touched then); -50 for a NULL state or session; or the status of making the window.
 */
OSStatus DeviceViewOpenWindowArgument(DeviceViewState *state, PMPrintSession session);

/*
 * DeviceViewCloseWindow() - closes the version window and the window, frees the bundle-wide
 * tables when this state's window is the one that uses them, and releases the state's
 * objects. Returns 0 (also for NULL or a closed window).
 */
OSStatus DeviceViewCloseWindow(DeviceViewState *state);

/* DeviceViewUpdateWindow() - refills texts, list and picture of the open window. Returns 0. */
OSStatus DeviceViewUpdateWindow(DeviceViewState *state);

/* DeviceViewIsWindowOpen(), DeviceViewIsVersionWindowOpen() - false for NULL. */
Boolean DeviceViewIsWindowOpen(const DeviceViewState *state);
Boolean DeviceViewIsVersionWindowOpen(const DeviceViewState *state);

/*
 * DeviceViewOpenVersionWindow() - opens "Ver" (kind 1) or "Ver2" (kind 2) over the print
 * dialog and fills it. Returns 0, -1 without a kind or when it is open, or the status of
 * making the window.
 */
OSStatus DeviceViewOpenVersionWindow(DeviceViewState *state);
/* DeviceViewCloseVersionWindow() - ends and disposes of the version window. Returns 0. */
OSStatus DeviceViewCloseVersionWindow(DeviceViewState *state);
/* DeviceViewUpdateVersionWindow() - printer name, versions and notices. Returns 0. */
OSStatus DeviceViewUpdateVersionWindow(DeviceViewState *state);

/* The window's handlers (command events; draw events of 5054 and 5100) and the list's item
 * data. */
OSStatus DeviceViewWindowEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus DeviceViewVersionWindowEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus DeviceViewDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus DeviceViewVersionWindowPictImageEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus DeviceViewBrowserSetGetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                         DataBrowserItemDataRef itemData, Boolean setValue);

/* DeviceViewBrowserAddItem() - the list holds items 1..n, one per installable option. */
void DeviceViewBrowserAddItem(ControlRef list);

/* ---- values and the device picture --------------------------------------------------------- */

/*
 * DeviceViewGetInstallableOptionValueArgument() - the value detected for the option keyword by
 * the last refresh, else the keyword of its PPD default choice. A new string the caller
 * releases, or NULL.
 */
CFStringRef DeviceViewGetInstallableOptionValueArgument(CFStringRef keyword, PMPrintSession session);

/*
 * DeviceViewCopyValueArgument() - the installable-option value of key, else the model
 * dictionary's string for key. A new string the caller releases (retained also when it comes
 * from the model dictionary, so that both sources are released alike), or NULL.
 */
CFStringRef DeviceViewCopyValueArgument(CFStringRef key, PMPrintSession session);

/*
 * DeviceViewCreatePPDAliasArgument() - the choice text of the model dictionary's value for key.
 * A new string the caller releases, or NULL.
 */
CFStringRef DeviceViewCreatePPDAliasArgument(CFStringRef key, PMPrintSession session);

/*
 * DeviceViewComposePicture() - empties the picture list and composes it from "Main" / "Entry".
 */
void DeviceViewComposePicture(DeviceViewState *state);

/*
 * AppendImageArray() - appends the pictures of entry's list for value. Returns whether a
 * picture was appended.
 */
Boolean AppendImageArray(DeviceViewState *state, CFStringRef entry, CFStringRef value);

/*
 * AppenToArrayArgument() - walks one picture list: names become picture files, "DEF_key_value"
 * strings set the model dictionary, a true CST_Key/CST_Value condition array ends the walk.
 * Returns whether a picture was appended.
 */
Boolean AppenToArrayArgument(DeviceViewState *state, CFArrayRef list);

/* CSTDevicePICT() - whether any {"CST_Key", "CST_Value"} of conditions holds now. */
Boolean CSTDevicePICT(CFArrayRef conditions, PMPrintSession session);

/*
 * DeviceViewIsPictureNameAcceptable() - a picture name of the customisation file: not empty,
 * no '/' and no "..", so that it names a file inside the picture folder.
 */
Boolean DeviceViewIsPictureNameAcceptable(CFStringRef name);

/*
 * GetPpdVersionArgument() - the PPD's "*FileVersion" text (without its quotes, at most 255
 * bytes). A new string the caller releases, or NULL.
 */
CFStringRef GetPpdVersionArgument(PMPrintSession session);

#endif /* PDECORE_DEVICEINFO_H */
