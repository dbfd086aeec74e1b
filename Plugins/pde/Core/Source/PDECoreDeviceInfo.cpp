/*
 * PDECoreDeviceInfo.cpp - the device-information window and its bundle-wide installable-option
 * tables.
 */
#include "PDECoreDeviceInfo.h"

#include "PDECoreCFUtil.h"
#include "PDECoreContext.h"
#include "PDECoreControlData.h"
#include "PDECoreCustomize.h"
#include "PDECoreDialog.h"
#include "PDECoreFrame.h"
#include "PDECoreImage.h"
#include "PDECoreLifeCycle.h"
#include "PDECoreIcon.h"
#include "PDECoreMib.h"
#include "PDECorePaths.h"
#include "PDECorePlugin.h"
#include "PDECoreUTF8.h"
#include "PDECoreWait.h"
#include "PDECoreWindowUtil.h"
#include "PDECustomPPD.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"
#include "PDECustomWriters.h"

#include <stdlib.h>
#include <string.h>

#include <string>

/* Nib file and windows. */
#define kDeviceViewNibName CFSTR("Core")
#define kDeviceViewWindowName CFSTR("DeviceView")
#define kDeviceViewVersion1WindowName CFSTR("Ver")
#define kDeviceViewVersion2WindowName CFSTR("Ver2")
// The same word names the nib file and this strings table, but they are separate resources: the
// nib builds the windows, the table supplies the notice texts that SetLocalizedText looks up.
#define kDeviceViewStringsTable CFSTR("Core")

/* Customisation keys. */
#define kDeviceViewPrinterInfoKey CFSTR("PrinterInfo")
#define kDeviceViewMainKey CFSTR("Main")
#define kDeviceViewAcquireKey CFSTR("AcquireDeviceInfo")
#define kDeviceViewEnableKey CFSTR("Enable")
#define kDeviceViewEntryKey CFSTR("Entry")
#define kDeviceViewVersionKey CFSTR("Version")
#define kDeviceViewDialogTypeKey CFSTR("DialogType")
#define kDeviceViewPictKey CFSTR("Pict")
// Keys with a leading underscore sit in an entry's dictionary beside the picture lists, which are
// stored there under plain option values. The underscore keeps the two kinds of key apart.
#define kDeviceViewKeyKey CFSTR("_Key")
#define kDeviceViewIsComplexKey CFSTR("_IsComplex")
#define kDeviceViewRefKey CFSTR("_Ref")
#define kDeviceViewCSTKeyKey CFSTR("CST_Key")
#define kDeviceViewCSTValueKey CFSTR("CST_Value")
#define kDeviceViewDefPrefix CFSTR("DEF_")
// The shortest complete definition is "DEF_a_b": four characters of prefix, one of key, one
// separator and one of value make 7.
#define kDeviceViewDefMinLength 7
#define kDeviceViewDefMaxLength 40

/* Settings whose choice texts the window shows. */
#define kDeviceViewInputSlotKey CFSTR("QVInputSlot")
#define kDeviceViewOutputBinKey CFSTR("OutputBin")

/* Commands of the windows. */
enum {
    // The commands from 'clos' to 'quit' are handled alike: each closes the window that receives
    // it. The first two are acted on only by the main window's handler.
    kDeviceViewCommandRefresh = 'Opin',
    kDeviceViewCommandVersion = 'Sver',
    kDeviceViewCommandClose = 'clos',
    kDeviceViewCommandCancel = 'not!',
    kDeviceViewCommandOK = 'ok  ',
    kDeviceViewCommandQuit = 'quit'
};

/* Grey of the picture's background and the veil over a dimmed picture. */
#define kDeviceViewPictureGrey 0.8
#define kDeviceViewDimmedAlpha 0.3

/* Longest "*FileVersion" text taken. */
#define kDeviceViewMaxFileVersion 255

/* One row of a control table. */
typedef struct DeviceViewControlRow {
    // Only half of a control's identity. FindControls pairs it with kPDECoreFrameSignature to look
    // the control up in the window.
    SInt32 id;
    OSType kind;
} DeviceViewControlRow;

// Row order matters: FindControls stores the control of row i in record i, and the rest of the
// code reaches controls through index constants such as kDeviceViewList. Moving a row without its
// constant would send texts and handlers to the wrong control.
static const DeviceViewControlRow kDeviceControlTable[kDeviceViewControlCount] = {
    {5003, 'datb'}, {5054, 'pict'}, {5031, 'stxt'}, {5041, 'stxt'}, {5000, 'stxt'}, {5002, 'stxt'},
    {5021, 'stxt'}, {5006, 'push'}, {5007, 'push'}, {5008, 'push'}, {5010, 'push'}, {5022, 'icon'},
    {5001, 'sepa'}, {5005, 'sepa'}, {5030, 'grpb'}, {5040, 'grpb'}, {5020, 'grpb'}};

/* Positions in DeviceViewState.versionControls. */
enum {
    // These are row numbers of the version window's table, not control ids: position 1 is control
    // 5110, 3 is 5112 and 5 is 5114. Position 6 starts three consecutive notice rows, 5116 to
    // 5118, which are reached by adding 0, 1 or 2.
    kDeviceViewVersionPicture = 0,
    kDeviceViewVersionName = 1,
    kDeviceViewVersionPlugin = 3,
    kDeviceViewVersionPPD = 5,
    kDeviceViewVersionNotice1 = 6
};

// Keep the rows in step with the positions above. Rows without a named position, such as 5111 and
// 5113, are still looked up but get no text from the code here.
static const DeviceViewControlRow kDeviceControlVersionWindowTable[kDeviceViewVersionControlCount] = {
    {5100, 'pict'}, {5110, 'stxt'}, {5111, 'stxt'}, {5112, 'stxt'}, {5113, 'stxt'}, {5114, 'stxt'},
    {5116, 'stxt'}, {5117, 'stxt'}, {5118, 'stxt'}, {5120, 'sepa'}, {5130, 'push'}};

// Both windows register for this list. The main window reads the key events for Return and Enter,
// while the version window's handler finds no command in them and passes them on.
static const EventTypeSpec kDeviceViewCommandEvents[] = {{kEventClassCommand, kEventCommandProcess},
                                                         {kEventClassKeyboard, kEventRawKeyDown}};
static const EventTypeSpec kDeviceViewDrawEvents[] = {{kEventClassControl, kEventControlDraw}};
#define kDeviceViewCommandEventCount (sizeof kDeviceViewCommandEvents / sizeof kDeviceViewCommandEvents[0])
#define kDeviceViewDrawEventCount (sizeof kDeviceViewDrawEvents / sizeof kDeviceViewDrawEvents[0])

/* The state whose window uses the bundle-wide tables; NULL while no window is open. */
static DeviceViewState *sDeviceViewOwner = NULL;
/* The list's item-data callback (made once per bundle). */
static DataBrowserItemDataUPP sDeviceViewItemDataUPP = NULL;

/* The bundle-wide tables (one copy per bundle: the core is linked into each one). */
char pstInstallableOptionKeys[kDeviceViewMaxInstallableOptions][kDeviceViewKeywordSize];
// Number of rows in use in both the keyword table and pOptData. It must change together with them,
// since every loop over the rows is bounded by it.
SInt32 iNumOfInstallableOptionKeys = 0;
// Row i belongs to pstInstallableOptionKeys[i], and the list shows it as item i + 1. The array and
// the strings in its rows are owned here and freed by DeviceViewReleaseInstallableOptionGroup.
InstallableOptionData *pOptData = NULL;

static void ReleaseRowStrings(InstallableOptionData *row);
static void ReleaseStateObjects(DeviceViewState *state);
static void FindControls(WindowRef window, const DeviceViewControlRow *table, SInt32 count, PDEControlData *records);
static void ForgetControls(PDEControlData *records, SInt32 count);
static void SetText(ControlRef control, CFStringRef text);
static void SetLocalizedText(ControlRef control, CFStringRef key);
static void SetMiniFont(ControlRef control);
static WindowRef ParentWindow(PMPrintSession session);
static CFStringRef CopyChoiceText(PMPrintSession session, CFStringRef keyword, CFStringRef choice);
static void DrawPictures(CGContextRef context, CGRect rect, CFArrayRef pictures, Boolean dimmed);
static Boolean GetDrawTarget(EventRef event, ControlRef *control, CGContextRef *context, CGRect *rect);
static CFURLRef CreatePictureURL(DeviceViewState *state, CFStringRef subfolder, CFStringRef name);
static void ApplyDefinition(DeviceViewState *state, CFStringRef definition);

/* ---- the installable-option tables --------------------------------------------------------- */

/*
 * DeviceViewCreateInstallableOptionGroup() - the keywords of the PPD's installable options
 * and one zero-filled row each. Returns 0 or -1.
 */
OSStatus DeviceViewCreateInstallableOptionGroup(DeviceViewState *state)
{
    // The new rows are obtained before the old tables are given up, so each of the -1 returns
    // leaves the existing tables as they were.
    if (state == NULL)
        return -1;
    ppd_file_t *ppd = NULL;
    GetPPDReference(state->session, &ppd);
    int count = 0;
    ppd_option_t *options = DeviceViewGetPpdOptionGroup(ppd, &count);
    if (options == NULL || count <= 0)
        return -1;
    // The keyword table has a fixed number of rows, so options beyond the limit are dropped and
    // never reach the list.
    if (count > kDeviceViewMaxInstallableOptions)
        count = kDeviceViewMaxInstallableOptions;

    // Zero-filling is relied on later: NULL strings mean "not yet known" to the list callback and
    // are skipped by ReleaseRowStrings, and mismatch starts as unmarked.
    InstallableOptionData *rows = (InstallableOptionData *)calloc((size_t)count, sizeof(InstallableOptionData));
    if (rows == NULL)
        return -1;
    // Has to run before the keywords are copied, because it wipes the whole keyword table and
    // needs the old count to free the old rows.
    DeviceViewReleaseInstallableOptionGroup();
    for (int i = 0; i < count; i++) {
        /* libcups keeps keywords to 40 characters; longer ones are cut to fit the buffer. */
        strncpy(pstInstallableOptionKeys[i], options[i].keyword, kDeviceViewKeywordSize - 1);
        // strncpy writes no terminator when the keyword fills the buffer, so the last byte is set
        // by hand.
        pstInstallableOptionKeys[i][kDeviceViewKeywordSize - 1] = '\0';
    }
    pOptData = rows;
    iNumOfInstallableOptionKeys = count;
    return noErr;
}

/*
 * DeviceViewReleaseInstallableOptionGroup() - frees the rows and forgets the keywords.
 */
void DeviceViewReleaseInstallableOptionGroup(void)
{
    // Rows are freed while the old count still stands; the count is reset at the end. Calling this
    // twice is harmless, since the second call finds pOptData NULL and only clears what is already
    // clear.
    if (pOptData != NULL) {
        for (SInt32 i = 0; i < iNumOfInstallableOptionKeys; i++)
            ReleaseRowStrings(&pOptData[i]);
        free(pOptData);
    }
    pOptData = NULL;
    memset(pstInstallableOptionKeys, 0, sizeof pstInstallableOptionKeys);
    iNumOfInstallableOptionKeys = 0;
}

/*
 * DeviceViewClearOptionRows() - every row back to its zero state.
 */
void DeviceViewClearOptionRows(void)
{
    // Opening a window calls this so that tables kept from earlier start without old values. The
    // row array and the keyword table stay; only the strings and the mark in each row go.
    if (pOptData == NULL)
        return;
    for (SInt32 i = 0; i < iNumOfInstallableOptionKeys; i++) {
        ReleaseRowStrings(&pOptData[i]);
        pOptData[i].mismatch = 0;
    }
}

/*
 * DeviceViewClearDetectedValues() - forgets what the last refresh found.
 */
void DeviceViewClearDetectedValues(void)
{
    // Unlike DeviceViewClearOptionRows, this keeps each row's keyword and current choice. With
    // detected gone, the value column falls back to the PPD default on the next draw.
    if (pOptData == NULL)
        return;
    for (SInt32 i = 0; i < iNumOfInstallableOptionKeys; i++) {
        if (pOptData[i].detected != NULL)
            CFRelease(pOptData[i].detected);
        pOptData[i].detected = NULL;
        pOptData[i].mismatch = 0;
    }
}

/*
 * DeviceViewGetPpdOption() - the choice of the option keyword whose keyword is item (borrowed
 * from the PPD), NULL when none.
 */
ppd_choice_t *DeviceViewGetPpdOption(ppd_file_t *ppd, const char *keyword, const char *item)
{
    // The list callback uses this as a membership test: a detected value that is not among the
    // option's choices gives NULL and is not shown.
    if (ppd == NULL || keyword == NULL || item == NULL)
        return NULL;
    ppd_option_t *option = ppdFindOption(ppd, keyword);
    return option != NULL ? ppdFindChoice(option, item) : NULL;
}

/*
 * DeviceViewGetPpdOptionGroup() - the option array of the top-level group "InstallableOptions"
 * (borrowed) and its length.
 */
ppd_option_t *DeviceViewGetPpdOptionGroup(ppd_file_t *ppd, int *count)
{
    // Cleared first so that the caller reads a length of 0 with each NULL result.
    if (count != NULL)
        *count = 0;
    if (ppd == NULL || count == NULL)
        return NULL;
    // Only the top level is searched; subgroups are not entered. The first group with a matching
    // name wins.
    for (int i = 0; i < ppd->num_groups; i++) {
        ppd_group_t *group = &ppd->groups[i];
        if (strcmp(group->name, kPPDInstallableOptionsGroup) == 0) {
            *count = group->num_options;
            // The array belongs to the PPD, so the caller copies what it wants to keep, as
            // DeviceViewCreateInstallableOptionGroup does with the keywords.
            return group->options;
        }
    }
    return NULL;
}

/* ---- helpers ------------------------------------------------------------------------------- */

/* Releases the row's three strings. */
static void ReleaseRowStrings(InstallableOptionData *row)
{
    if (row->keyword != NULL)
        CFRelease(row->keyword);
    if (row->current != NULL)
        CFRelease(row->current);
    if (row->detected != NULL)
        CFRelease(row->detected);
    // Setting the pointers to NULL lets the row be released again or refilled without freeing a
    // string twice.
    row->keyword = NULL;
    row->current = NULL;
    row->detected = NULL;
}

/* ---- the window ---------------------------------------------------------------------------- */

/*
 * DeviceViewIsWindowOpen() - whether the state's window is open.
 */
Boolean DeviceViewIsWindowOpen(const DeviceViewState *state)
{
    // The pointer itself is the open flag: it is set once the nib window exists and cleared before
    // that window is disposed of.
    return state != NULL && state->window != NULL;
}

/*
 * DeviceViewIsVersionWindowOpen() - whether the state's version window is open.
 */
Boolean DeviceViewIsVersionWindowOpen(const DeviceViewState *state)
{
    return state != NULL && state->versionWindow != NULL;
}

/*
 * DeviceViewOpenWindowArgument() - opens and fills the window. Returns 0, -1, -50 or the
 * status of making the window.
 */
OSStatus DeviceViewOpenWindowArgument(DeviceViewState *state, PMPrintSession session)
{
    // The order below matters: session first, then the tables, then the customisation data, then
    // the window and its controls, and last the handlers, the list and the drawing that read all
    // of these.
    if (state == NULL || session == NULL)
        return paramErr;
    /* The tables are shared by the bundle's print dialogs: nothing is touched while a window
     * uses them. */
    if (state->window != NULL || sDeviceViewOwner != NULL)
        return kDeviceViewAlreadyOpen;

    // Stored before the tables are built, because DeviceViewCreateInstallableOptionGroup takes the
    // PPD from state->session.
    state->session = session;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    // Tables that already hold rows are reused. The result is not checked: with a PPD that has no
    // installable options the count stays 0 and the window opens with an empty list.
    if (iNumOfInstallableOptionKeys == 0)
        DeviceViewCreateInstallableOptionGroup(state);
    DeviceViewClearOptionRows();

    // Drops what an earlier use of this state may have left, since the pointers are overwritten
    // next.
    ReleaseStateObjects(state);
    // The type callbacks make the array retain each URL, so code that appends one releases its own
    // reference afterwards.
    state->pictures = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    state->returnPressed = false;
    state->refreshOffered = true;
    state->versionKind = 0;
    // The state owns this dictionary until ReleaseStateObjects. The version window also reads it
    // at draw time, so it has to outlive that window.
    state->printerInfo =
        MyPListCreateCustomInfoDictionary(context != NULL ? context->jobTicketKey : NULL, kDeviceViewPrinterInfoKey);
    // Not retained: this points into printerInfo and is only valid as long as printerInfo is.
    state->mainInfo =
        (CFDictionaryRef)CFDictionaryGetValueWithType(state->printerInfo, kDeviceViewMainKey, kCFUtilTypeDictionary);
    CFDictionaryRef acquire =
        (CFDictionaryRef)CFDictionaryGetValueWithType(state->mainInfo, kDeviceViewAcquireKey, kCFUtilTypeDictionary);
    /* An "AcquireDeviceInfo" without a Boolean "Enable" keeps the refresh offered. */
    CFBooleanRef enable = (CFBooleanRef)CFDictionaryGetValueWithType(acquire, kDeviceViewEnableKey, kCFUtilTypeBoolean);
    if (enable != NULL)
        state->refreshOffered = CFBooleanGetValue(enable);
    CFStringRef folder = PDECoreCopyPictDirectoryPathString();
    if (folder != NULL) {
        // The trailing slash is needed, because CreatePictureURL joins folder, subfolder and name
        // without adding separators.
        state->pictFolder = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@/dv/"), folder);
        CFRelease(folder);
    }
    CFDictionaryRef version =
        (CFDictionaryRef)CFDictionaryGetValueWithType(state->printerInfo, kDeviceViewVersionKey, kCFUtilTypeDictionary);
    CFStringRef kind = (CFStringRef)CFDictionaryGetValueWithType(version, kDeviceViewDialogTypeKey, kCFUtilTypeString);
    // "1M" picks the window "Ver" and "2M" picks "Ver2". With other text, or none, the kind stays
    // 0, which hides the version button and makes DeviceViewOpenVersionWindow refuse.
    if (CFStringEqualTo(kind, CFSTR("1M"), false))
        state->versionKind = 1;
    else if (CFStringEqualTo(kind, CFSTR("2M"), false))
        state->versionKind = 2;

    WindowRef window = NULL;
    OSStatus status = MyCreateWindowFromNib(kDeviceViewNibName, kDeviceViewWindowName, &window);
    // The state is not yet the owner here, so DeviceViewCloseWindow would not free the tables;
    // this path undoes the steps by hand. A NULL window with a good status is reported as
    // memFullErr, so the caller does not take it for success.
    if (status != noErr || window == NULL) {
        ReleaseStateObjects(state);
        DeviceViewReleaseInstallableOptionGroup();
        return status != noErr ? status : memFullErr;
    }
    state->window = window;
    // Ownership is taken before the list is filled. Filling draws the list at once, and the item
    // callback gets its session from sDeviceViewOwner.
    sDeviceViewOwner = state;
    FindControls(window, kDeviceControlTable, kDeviceViewControlCount, state->controls);

    // Visibility follows the customisation, whereas the enabled state is decided at the end of
    // this method by whether the device can be accessed.
    ControlRef refresh = state->controls[kDeviceViewRefreshButton].control;
    if (refresh != NULL)
        SetControlVisibility(refresh, state->refreshOffered, false);
    ControlRef versionButton = state->controls[kDeviceViewVersionButton].control;
    if (versionButton != NULL)
        SetControlVisibility(versionButton, state->versionKind != 0, false);
    ControlRef list = state->controls[kDeviceViewList].control;

    // Kept in the state so that DeviceViewCloseWindow can dispose of it after the handler has been
    // removed.
    state->handlerUPP = NewEventHandlerUPP(DeviceViewWindowEventHandler);
    InstallWindowEventHandler(window, state->handlerUPP, kDeviceViewCommandEventCount,
                              kDeviceViewCommandEvents, state, &state->commandHandler);
    ControlRef picture = state->controls[kDeviceViewPicture].control;
    if (picture != NULL)
        InstallControlEventHandler(picture, NewEventHandlerUPP(DeviceViewDrawEvent),
                                   kDeviceViewDrawEventCount, kDeviceViewDrawEvents, state,
                                   &state->drawHandler);
    if (list != NULL) {
        // Created on first use and then shared by later windows, so closing a window detaches the
        // callback but does not dispose of it.
        if (sDeviceViewItemDataUPP == NULL)
            sDeviceViewItemDataUPP = NewDataBrowserItemDataUPP(DeviceViewBrowserSetGetItemData);
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = sDeviceViewItemDataUPP;
        // The callback must be in place before the items are added, because
        // DeviceViewBrowserAddItem draws straight away and the rows get their texts and current
        // choices from that draw.
        SetDataBrowserCallbacks(list, &callbacks);
        DeviceViewBrowserAddItem(list);
    }
    SetMiniFont(state->controls[kDeviceViewTrayBox].control);
    SetMiniFont(state->controls[kDeviceViewBinBox].control);

    AutoAdjustWindowBounds(window, ParentWindow(session));
    ShowWindow(window);
    BringToFront(window);
    SelectWindow(window);
    // Fills texts, list and picture before the device is contacted, so the window already shows
    // the stored settings while the wait message is up.
    DeviceViewUpdateWindow(state);

    // The wait message spans both the OID table and the access check. The refresh button is
    // touched only after it has ended, when the answer is known.
    WindowRef wait = WaitMessageStart(window);
    DeviceViewCreateMibOidTable(state);
    Boolean access = DeviceViewEnableToAccess(state);
    WaitMessageEnd(wait);
    if (refresh != NULL) {
        if (access)
            EnableControl(refresh);
        else
            DisableControl(refresh);
    }
    return noErr;
}

/*
 * DeviceViewCloseWindow() - closes both windows and frees what the window used. Returns 0.
 */
OSStatus DeviceViewCloseWindow(DeviceViewState *state)
{
    // Also usable on a state whose window never opened: the window steps are skipped and only the
    // leftover objects are released.
    if (state == NULL)
        return noErr;
    // Only the owner may free the shared tables; another state closing must not take them from an
    // open window. Once they are gone the list callback sees pOptData as NULL and returns without
    // touching a row.
    if (sDeviceViewOwner == state) {
        DeviceViewReleaseMibOidTable();
        DeviceViewReleaseInstallableOptionGroup();
        sDeviceViewOwner = NULL;
    }
    // Goes first, because the version window's handlers hold this state and draw from printerInfo,
    // which is released at the end.
    if (state->versionWindow != NULL)
        DeviceViewCloseVersionWindow(state);
    state->returnPressed = false;
    if (state->window != NULL) {
        // A local copy is needed because state->window is cleared before the window is disposed
        // of. A nested call during the teardown then finds the window already closed.
        WindowRef window = state->window;
        ControlRef list = state->controls[kDeviceViewList].control;
        if (list != NULL) {
            // Installing a freshly initialised set takes the item callback away, so the list no
            // longer asks for row data while it is being torn down.
            DataBrowserCallbacks callbacks;
            InitDataBrowserCallbacks(&callbacks);
            SetDataBrowserCallbacks(list, &callbacks);
        }
        // Handlers are removed before the UPP is disposed of, since an installed handler still
        // points to it.
        if (state->drawHandler != NULL)
            RemoveEventHandler(state->drawHandler);
        if (state->commandHandler != NULL)
            RemoveEventHandler(state->commandHandler);
        state->drawHandler = NULL;
        state->commandHandler = NULL;
        if (state->handlerUPP != NULL)
            DisposeEventHandlerUPP(state->handlerUPP);
        state->handlerUPP = NULL;
        // The controls die with the window. Clearing the records makes the NULL tests elsewhere
        // skip them.
        ForgetControls(state->controls, kDeviceViewControlCount);
        state->window = NULL;
        // Releases a modal loop that may be running for this window; it has to happen while the
        // window still exists.
        QuitAppModalLoopForWindow(window);
        // The marker goes into the window's reference value before DisposeWindow, so it is
        // readable during disposal.
        SetWRefCon(window, (SRefCon)kCoreDialogDisposeMarker);
        DisposeWindow(window);
        PDECoreUpdateArgument(1, state->session);
    }
    // Runs last, after the windows and draw handlers that read the pictures and the customisation
    // data are gone.
    ReleaseStateObjects(state);
    return noErr;
}

/*
 * DeviceViewUpdateWindow() - texts, list and picture from the current settings. Returns 0.
 */
OSStatus DeviceViewUpdateWindow(DeviceViewState *state)
{
    if (state == NULL || state->window == NULL)
        return noErr;
    // The button is disabled while a version window is open, so that a second one is not offered;
    // DeviceViewOpenVersionWindow checks the same condition itself.
    ControlRef versionButton = state->controls[kDeviceViewVersionButton].control;
    if (versionButton != NULL) {
        if (state->versionWindow != NULL)
            DisableControl(versionButton);
        else
            EnableControl(versionButton);
    }
    // SetText ignores NULL, so when no name, tray or bin text can be found the control keeps the
    // text it had.
    CFStringRef name = CreateNickNameCFStringFromPPDArgument(state->session);
    SetText(state->controls[kDeviceViewPrinterName].control, name);
    if (name != NULL)
        CFRelease(name);
    CFStringRef tray = DeviceViewCreatePPDAliasArgument(kDeviceViewInputSlotKey, state->session);
    SetText(state->controls[kDeviceViewInputTray].control, tray);
    if (tray != NULL)
        CFRelease(tray);
    CFStringRef bin = DeviceViewCreatePPDAliasArgument(kDeviceViewOutputBinKey, state->session);
    SetText(state->controls[kDeviceViewOutputBin].control, bin);
    if (bin != NULL)
        CFRelease(bin);

    // The items are rebuilt rather than redrawn, so each row is asked for its data again and shows
    // a newly detected value or warning icon.
    if (state->controls[kDeviceViewList].control != NULL)
        DeviceViewBrowserAddItem(state->controls[kDeviceViewList].control);
    // Has to come before the picture is drawn: the draw handler only paints state->pictures and
    // does not build it.
    DeviceViewComposePicture(state);
    ControlRef picture = state->controls[kDeviceViewPicture].control;
    if (picture != NULL && IsControlVisible(picture))
        Draw1Control(picture);
    return noErr;
}

/*
 * DeviceViewBrowserAddItem() - items 1..n (n the installable options, at most 32).
 */
void DeviceViewBrowserAddItem(ControlRef list)
{
    if (list == NULL)
        return;
    // With kDataBrowserNoItem as the container and no item array, this removes every item, so the
    // ids added below cannot meet older ones.
    RemoveDataBrowserItems(list, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty);
    SInt32 count = iNumOfInstallableOptionKeys;
    // The cap protects the fixed-size array of ids below.
    if (count > kDeviceViewMaxInstallableOptions)
        count = kDeviceViewMaxInstallableOptions;
    if (count <= 0)
        return;
    DataBrowserItemID items[kDeviceViewMaxInstallableOptions];
    // Ids start at 1 because 0 is kDataBrowserNoItem. Item 1 therefore stands for row 0, and the
    // callback subtracts 1 again.
    for (SInt32 i = 0; i < count; i++)
        items[i] = (DataBrowserItemID)(i + 1);
    AddDataBrowserItems(list, kDataBrowserNoItem, (ItemCount)count, items, kDataBrowserItemNoProperty);
    /* Draw the list now, as the window shows it: drawing asks each row for its option and
     * current choice, which a refresh compares with what the printer reports. */
    Draw1Control(list);
}

/*
 * DeviceViewBrowserSetGetItemData() - 'cate' the option's text (with the warning icon on a
 * marked row), 'opva' the text of the detected or default choice. Set requests are ignored;
 * other properties answer -4979.
 */
OSStatus DeviceViewBrowserSetGetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                         DataBrowserItemDataRef itemData, Boolean setValue)
{
    // Besides answering the list, this callback records data: the first query for each column
    // fills row->keyword or row->current. A row that has not been queried has neither.
    if (setValue)
        return noErr;
    if (property != kDeviceViewCategoryProperty && property != kDeviceViewValueProperty)
        return errDataBrowserPropertyNotSupported;
    // An id outside 1 to the count is answered with noErr and no data, so the cell stays blank.
    // This also covers the time after the tables were released.
    if (browser == NULL || pOptData == NULL || item < 1 || (SInt32)item > iNumOfInstallableOptionKeys)
        return noErr;
    /* Control references hold 32 bits here, so the session comes from the open window's state
     * (one window per bundle). */
    PMPrintSession session = sDeviceViewOwner != NULL ? sDeviceViewOwner->session : NULL;
    InstallableOptionData *row = &pOptData[item - 1];
    CFStringRef keyword = CFStringCreateWithCString(NULL, pstInstallableOptionKeys[item - 1], kCFStringEncodingUTF8);
    if (keyword == NULL)
        return noErr;
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    // Built anew for each query and deleted at the end. Texts taken from it are used before that
    // point or copied.
    PPDUIOption *option = CreatePPDUIOptionWithCFKey(ppd, keyword);

    if (property == kDeviceViewCategoryProperty) {
        // The row takes its own reference, because the local one is released before returning.
        if (row->keyword == NULL)
            row->keyword = (CFStringRef)CFRetain(keyword);
        if (option != NULL && option->alias != NULL)
            SetDataBrowserItemDataText(itemData, option->alias);
        if (row->mismatch) {
            CFStringRef folder = PDECoreCopyIconDirectoryPathString();
            // The icon's path is the icon folder, a slash and kMibMismatchIcon. If the folder or
            // path cannot be made, url stays NULL and the row shows its text without an icon.
            CFStringRef path = folder != NULL ? CFStringCreateWithFormat(NULL, NULL, CFSTR("%@/%@"), folder,
                                                                         kMibMismatchIcon)
                                              : NULL;
            CFURLRef url = path != NULL ? CFURLCreateWithFileSystemPath(NULL, path, kCFURLPOSIXPathStyle, false) : NULL;
            IconRef icon = NULL;
            PDECoreContext *context = PDECoreGetContextArgument(session);
            OSType creator = PDECoreGetBundleCreatorCode(
                context != NULL && context->bundleName != NULL ? context->bundleName : globalBundleName);
            // The icon is registered just long enough to be given to the list. Unregistering in
            // the same branch keeps the calls paired however often the row is drawn.
            if (url != NULL && MyRegisterIconRefFromURL(creator, kMibMismatchIconType, url, &icon) == noErr) {
                SetDataBrowserItemDataIcon(itemData, icon);
                MyUnregisterIconRef(creator, kMibMismatchIconType, icon);
            }
            if (url != NULL)
                CFRelease(url);
            if (path != NULL)
                CFRelease(path);
            if (folder != NULL)
                CFRelease(folder);
        }
    } else if (option != NULL) {
        // A detected value takes precedence over the PPD default, but is shown only if the PPD
        // lists it. If the printer reports "X9" and the option has no such choice, listed is false
        // and the default's text appears.
        CFStringRef shown = row->detected != NULL ? row->detected : PPDUIOptionGetDefaultKey(option);
        std::string shownText;
        bool listed = PDECoreGetUTF8String(shown, shownText) &&
                      DeviceViewGetPpdOption(ppd, pstInstallableOptionKeys[item - 1], shownText.c_str()) != NULL;
        CFStringRef text = listed ? PPDUIOptionKeyToAlias(option, shown) : NULL;
        if (text == NULL) {
            // The key is replaced together with the text, so that the value recorded below is the
            // choice actually displayed.
            shown = PPDUIOptionGetDefaultKey(option);
            text = PPDUIOptionGetDefaultAlias(option);
        }
        if (text != NULL)
            SetDataBrowserItemDataText(itemData, text);
        // Recorded once per row: later draws leave it alone until the rows are cleared. A copy is
        // stored because shown is borrowed from the row or the option, and the option is deleted
        // just below.
        if (row->current == NULL && shown != NULL)
            row->current = CFStringCreateCopy(NULL, shown);
    }
    DeletePPDUIOption(option);
    CFRelease(keyword);
    return noErr;
}

/*
 * DeviceViewWindowEventHandler() - the window's commands: refresh, version window, close.
 * Returns 0 for a handled command, -9874 otherwise.
 */
OSStatus DeviceViewWindowEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    DeviceViewState *state = (DeviceViewState *)userData;
    if (state == NULL || event == NULL)
        return eventNotHandledErr;
    if (GetEventClass(event) == kEventClassKeyboard) {
        /* Return or Enter in this window counts as pressed for the print dialog's handling: the
         * next hit of its default button only closes this window. */
        char charCode = 0;
        // The key is only noted, not consumed. Passing the event on lets the window's normal key
        // handling still turn it into a button press.
        if (GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, NULL, sizeof charCode, NULL, &charCode) ==
                noErr &&
            (charCode == kReturnCharCode || charCode == kEnterCharCode))
            state->returnPressed = true;
        return eventNotHandledErr;
    }
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) != noErr)
        return eventNotHandledErr;
    // Copied up front, so the update after a refresh or after the modal loop uses the session the
    // command started with.
    PMPrintSession session = state->session;
    switch (command.commandID) {
    case kDeviceViewCommandRefresh:
        // The print dialog is updated afterwards whatever the refresh returned, because its result
        // is not examined.
        DeviceViewRefreshOptionInfo(state);
        PDECoreUpdateArgument(1, session);
        return noErr;
    case kDeviceViewCommandVersion:
        // The call blocks here until DeviceViewCloseVersionWindow quits the loop. The loop is
        // entered only when a window really exists; without one nothing would end it.
        if (DeviceViewOpenVersionWindow(state) == noErr && state->versionWindow != NULL)
            RunAppModalLoopForWindow(state->versionWindow);
        PDECoreUpdateArgument(1, session);
        return noErr;
    case kDeviceViewCommandClose:
    case kDeviceViewCommandCancel:
    case kDeviceViewCommandOK:
    case kDeviceViewCommandQuit:
        // The state's window pointer is NULL after this call, so nothing below may use the window.
        DeviceViewCloseWindow(state);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

/*
 * DeviceViewDrawEvent() - draws the device picture over grey, veiled when dimmed; the event
 * is passed on (-9874).
 */
OSStatus DeviceViewDrawEvent(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    DeviceViewState *state = (DeviceViewState *)userData;
    ControlRef control = NULL;
    CGContextRef context = NULL;
    CGRect rect;
    // An inactive or disabled control counts as dimmed. If the event lacks a control or context,
    // nothing is painted and the event still travels on.
    if (state != NULL && GetDrawTarget(event, &control, &context, &rect))
        DrawPictures(context, rect, state->pictures, !IsControlActive(control) || !IsControlEnabled(control));
    return eventNotHandledErr;
}

/* ---- the version window -------------------------------------------------------------------- */

/*
 * DeviceViewOpenVersionWindow() - opens and fills the version window. Returns 0, -1 or the
 * status of making the window.
 */
OSStatus DeviceViewOpenVersionWindow(DeviceViewState *state)
{
    // Needs a kind of 1 or 2 and no version window yet. A second request while one is open gets -1
    // and leaves that window alone.
    if (state == NULL || (state->versionKind != 1 && state->versionKind != 2) || state->versionWindow != NULL)
        return -1;
    WindowRef window = NULL;
    OSStatus status = MyCreateWindowFromNib(
        kDeviceViewNibName, state->versionKind == 1 ? kDeviceViewVersion1WindowName : kDeviceViewVersion2WindowName,
        &window);
    if (status != noErr || window == NULL)
        return status != noErr ? status : memFullErr;
    // Set before the fill step at the end, because DeviceViewUpdateVersionWindow does nothing
    // while this pointer is NULL.
    state->versionWindow = window;
    FindControls(window, kDeviceControlVersionWindowTable, kDeviceViewVersionControlCount, state->versionControls);
    InstallWindowEventHandler(window, NewEventHandlerUPP(DeviceViewVersionWindowEventHandler),
                              kDeviceViewCommandEventCount, kDeviceViewCommandEvents, state,
                              &state->versionCommandHandler);
    AutoAdjustWindowBounds(window, ParentWindow(state->session));
    ControlRef picture = state->versionControls[kDeviceViewVersionPicture].control;
    if (picture != NULL)
        InstallControlEventHandler(picture, NewEventHandlerUPP(DeviceViewVersionWindowPictImageEventHandler),
                                   kDeviceViewDrawEventCount, kDeviceViewDrawEvents, state,
                                   &state->versionDrawHandler);
    // Showing the window does not make it modal; the command handler that called this method runs
    // the modal loop after it returns.
    ShowWindow(window);
    SelectWindow(window);
    DeviceViewUpdateVersionWindow(state);
    return noErr;
}

/*
 * DeviceViewCloseVersionWindow() - ends and disposes of the version window. Returns 0.
 */
OSStatus DeviceViewCloseVersionWindow(DeviceViewState *state)
{
    // May be called again without effect, so DeviceViewCloseWindow and the window's own commands
    // can both lead here.
    if (state == NULL || state->versionWindow == NULL)
        return noErr;
    // Same order as for the main window: handlers off, records and pointer cleared, loop ended,
    // window disposed of through this copy.
    WindowRef window = state->versionWindow;
    if (state->versionDrawHandler != NULL)
        RemoveEventHandler(state->versionDrawHandler);
    if (state->versionCommandHandler != NULL)
        RemoveEventHandler(state->versionCommandHandler);
    state->versionDrawHandler = NULL;
    state->versionCommandHandler = NULL;
    ForgetControls(state->versionControls, kDeviceViewVersionControlCount);
    state->versionWindow = NULL;
    // Lets the RunAppModalLoopForWindow call in DeviceViewWindowEventHandler return, after which
    // that handler updates the print dialog.
    QuitAppModalLoopForWindow(window);
    SetWRefCon(window, (SRefCon)kCoreDialogDisposeMarker);
    DisposeWindow(window);
    PDECoreUpdateArgument(1, state->session);
    return noErr;
}

/*
 * DeviceViewUpdateVersionWindow() - 5110 printer name, 5112 driver version, 5114 PPD version,
 * 5116-5118 the notices "CopyRight1"-"CopyRight3". Returns 0.
 */
OSStatus DeviceViewUpdateVersionWindow(DeviceViewState *state)
{
    // The name and PPD version are new strings and are released after use; the driver version is a
    // constant and is not.
    if (state == NULL || state->versionWindow == NULL)
        return noErr;
    CFStringRef name = CreateNickNameCFStringFromPPDArgument(state->session);
    SetText(state->versionControls[kDeviceViewVersionName].control, name);
    if (name != NULL)
        CFRelease(name);
    SetText(state->versionControls[kDeviceViewVersionPlugin].control, kDeviceViewDriverVersion);
    CFStringRef ppdVersion = GetPpdVersionArgument(state->session);
    SetText(state->versionControls[kDeviceViewVersionPPD].control, ppdVersion);
    if (ppdVersion != NULL)
        CFRelease(ppdVersion);
    const CFStringRef notices[] = {CFSTR("CopyRight1"), CFSTR("CopyRight2"), CFSTR("CopyRight3")};
    for (int i = 0; i < 3; i++)
        SetLocalizedText(state->versionControls[kDeviceViewVersionNotice1 + i].control, notices[i]);
    return noErr;
}

/*
 * DeviceViewVersionWindowEventHandler() - the version window's commands close it. Returns 0
 * for those, -9874 otherwise.
 */
OSStatus DeviceViewVersionWindowEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    DeviceViewState *state = (DeviceViewState *)userData;
    HICommand command;
    // Key events carry no command parameter, so they leave here unhandled. Return and Enter are
    // not recorded in returnPressed for this window.
    if (state == NULL || event == NULL ||
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) != noErr)
        return eventNotHandledErr;
    switch (command.commandID) {
    case kDeviceViewCommandClose:
    case kDeviceViewCommandCancel:
    case kDeviceViewCommandOK:
    case kDeviceViewCommandQuit:
        DeviceViewCloseVersionWindow(state);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

/*
 * DeviceViewVersionWindowPictImageEventHandler() - draws the version picture (picture folder
 * + "ver/" + "Version" / "Pict") over grey; the event is passed on (-9874).
 */
OSStatus DeviceViewVersionWindowPictImageEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    (void)callRef;
    DeviceViewState *state = (DeviceViewState *)userData;
    ControlRef control = NULL;
    CGContextRef context = NULL;
    CGRect rect;
    if (state == NULL || !GetDrawTarget(event, &control, &context, &rect))
        return eventNotHandledErr;
    // Looked up on each draw from the main window's printerInfo, which is why that window closes
    // this one before releasing its data.
    CFDictionaryRef version =
        (CFDictionaryRef)CFDictionaryGetValueWithType(state->printerInfo, kDeviceViewVersionKey, kCFUtilTypeDictionary);
    CFStringRef name = (CFStringRef)CFDictionaryGetValueWithType(version, kDeviceViewPictKey, kCFUtilTypeString);
    // A temporary list of at most one picture lets DrawPictures serve both windows. Without a
    // usable name the list stays empty and only the grey background is drawn.
    CFMutableArrayRef pictures = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    CFURLRef url = name != NULL ? CreatePictureURL(state, CFSTR("ver/"), name) : NULL;
    if (url != NULL && pictures != NULL)
        CFArrayAppendValue(pictures, url);
    DrawPictures(context, rect, pictures, !IsControlActive(control) || !IsControlEnabled(control));
    // The array holds its own reference to the URL, so both are released here.
    if (url != NULL)
        CFRelease(url);
    if (pictures != NULL)
        CFRelease(pictures);
    return eventNotHandledErr;
}

/*
 * GetPpdVersionArgument() - the PPD's "*FileVersion" value. New string or NULL.
 */
CFStringRef GetPpdVersionArgument(PMPrintSession session)
{
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    if (ppd == NULL)
        return NULL;
    ppd_attr_t *attr = ppdFindAttr(ppd, "FileVersion", NULL);
    // Text of up to 255 bytes is accepted; at 256 the result is NULL and the version window leaves
    // its control as it was.
    if (attr == NULL || attr->value == NULL || strlen(attr->value) > kDeviceViewMaxFileVersion)
        return NULL;
    // Bytes that are not valid UTF-8 also give NULL, since the conversion fails.
    return CFStringCreateWithCString(NULL, attr->value, kCFStringEncodingUTF8);
}

/* ---- values and the device picture --------------------------------------------------------- */

/*
 * DeviceViewGetInstallableOptionValueArgument() - detected value, else PPD default. New
 * string or NULL.
 */
CFStringRef DeviceViewGetInstallableOptionValueArgument(CFStringRef keyword, PMPrintSession session)
{
    // NULL for a keyword outside the table is a meaningful answer: DeviceViewCopyValueArgument
    // takes it as the sign to look in the model dictionary instead.
    if (keyword == NULL)
        return NULL;
    std::string text;
    if (!PDECoreGetUTF8String(keyword, text))
        return NULL;
    // The first pass accepts only rows with a detected value. The second pass finds the same
    // keyword again and answers with the PPD default.
    for (SInt32 i = 0; pOptData != NULL && i < iNumOfInstallableOptionKeys; i++) {
        if (text == pstInstallableOptionKeys[i] && pOptData[i].detected != NULL)
            return CFStringCreateCopy(NULL, pOptData[i].detected);
    }
    for (SInt32 i = 0; i < iNumOfInstallableOptionKeys; i++) {
        if (text == pstInstallableOptionKeys[i]) {
            ppd_file_t *ppd = NULL;
            GetPPDReference(session, &ppd);
            // Passed straight to the caller, who releases it just like the copy made in the first
            // pass.
            return PDECustomGetPPDDefaultItem(keyword, ppd);
        }
    }
    return NULL;
}

/*
 * DeviceViewCopyValueArgument() - installable-option value, else the model dictionary's
 * string. New string or NULL.
 */
CFStringRef DeviceViewCopyValueArgument(CFStringRef key, PMPrintSession session)
{
    // Installable options come first, so a detected value hides one stored in the model dictionary
    // under the same key.
    CFStringRef value = DeviceViewGetInstallableOptionValueArgument(key, session);
    if (value != NULL)
        return value;
    CFStringRef stored = NULL;
    // The stored string is borrowed; retaining it means the caller releases the result the same
    // way whichever source it came from.
    if (key != NULL && PDECustomGetJobTicketPPDDict(session, key, &stored) == noErr && stored != NULL)
        return (CFStringRef)CFRetain(stored);
    return NULL;
}

/*
 * DeviceViewCreatePPDAliasArgument() - the choice text of the model dictionary's value. New
 * string or NULL.
 */
CFStringRef DeviceViewCreatePPDAliasArgument(CFStringRef key, PMPrintSession session)
{
    CFStringRef value = NULL;
    // An unset key ends here with NULL, and DeviceViewUpdateWindow then leaves the tray or bin
    // text unchanged.
    if (key == NULL || PDECustomGetJobTicketPPDDict(session, key, &value) != noErr || value == NULL)
        return NULL;
    return CopyChoiceText(session, key, value);
}

/*
 * DeviceViewComposePicture() - the picture list from "Main" / "Entry".
 */
void DeviceViewComposePicture(DeviceViewState *state)
{
    // For each entry the value that selects its pictures is sought in turn: the installable
    // option, the value under the "_Key" redirect, the entry's own stored value, and finally the
    // entry's name. Only the first step falls through when it yields no picture; a redirect that
    // has a value ends the search.
    if (state == NULL || state->pictures == NULL)
        return;
    // The list is rebuilt from nothing. Its order follows "Entry", and DrawPictures paints in that
    // order, so pictures of later entries cover earlier ones.
    CFArrayRemoveAllValues(state->pictures);
    CFArrayRef entries = (CFArrayRef)CFDictionaryGetValueWithType(state->mainInfo, kDeviceViewEntryKey, kCFUtilTypeArray);
    for (CFIndex i = 0, n = entries != NULL ? CFArrayGetCount(entries) : 0; i < n; i++) {
        CFStringRef entry = (CFStringRef)CFArrayGetValueAtIndexWithType(entries, i, kCFUtilTypeString);
        if (entry == NULL)
            continue;
        CFStringRef value = DeviceViewGetInstallableOptionValueArgument(entry, state->session);
        // A list made up only of "DEF_" strings counts as not appended. Its definitions have been
        // applied, yet the later sources are still tried.
        Boolean appended = value != NULL && AppendImageArray(state, entry, value);
        if (value != NULL)
            CFRelease(value);
        if (appended)
            continue;
        CFDictionaryRef dictionary =
            (CFDictionaryRef)CFDictionaryGetValueWithType(state->mainInfo, entry, kCFUtilTypeDictionary);
        // Lets one entry follow another setting. If entry "A" has "_Key" = "B" and the model
        // dictionary holds "On" for "B", the pictures come from the list "On" in A's dictionary.
        CFStringRef redirect =
            (CFStringRef)CFDictionaryGetValueWithType(dictionary, kDeviceViewKeyKey, kCFUtilTypeString);
        CFStringRef stored = NULL;
        if (redirect != NULL && PDECustomGetJobTicketPPDDict(state->session, redirect, &stored) == noErr &&
            stored != NULL) {
            AppendImageArray(state, entry, stored);
            continue;
        }
        // Reset because the variable is used for a second lookup. The strings it receives are
        // borrowed and are not released here.
        stored = NULL;
        if (PDECustomGetJobTicketPPDDict(state->session, entry, &stored) != noErr || stored == NULL)
            stored = entry;
        // The result is not needed: this is the last source, and an entry without a matching list
        // simply adds no picture.
        AppendImageArray(state, entry, stored);
    }
}

/*
 * AppendImageArray() - the entry's list for value (through "_IsComplex" / "_Ref" when set).
 * Returns whether a picture was appended.
 */
Boolean AppendImageArray(DeviceViewState *state, CFStringRef entry, CFStringRef value)
{
    if (state == NULL || entry == NULL || value == NULL)
        return false;
    CFDictionaryRef dictionary = (CFDictionaryRef)CFDictionaryGetValueWithType(state->mainInfo, entry, kCFUtilTypeDictionary);
    if (dictionary == NULL)
        return false;
    // Starts as the entry's own dictionary and is replaced only when "_IsComplex" is true, "_Ref"
    // is set and a sub-dictionary exists for the referenced value. Otherwise the list is looked up
    // directly in the entry.
    CFDictionaryRef chosen = dictionary;
    CFStringRef ref = (CFStringRef)CFDictionaryGetValueWithType(dictionary, kDeviceViewRefKey, kCFUtilTypeString);
    if (GetBooleanFromDictionary(dictionary, kDeviceViewIsComplexKey) && ref != NULL) {
        // If "_Ref" names "B" and the value of "B" is "Two", the list comes from
        // dictionary["Two"][value] rather than dictionary[value].
        CFStringRef refValue = DeviceViewCopyValueArgument(ref, state->session);
        CFDictionaryRef sub =
            refValue != NULL ? (CFDictionaryRef)CFDictionaryGetValueWithType(dictionary, refValue, kCFUtilTypeDictionary)
                             : NULL;
        if (sub != NULL)
            chosen = sub;
        // Releasing the value does not affect sub, which belongs to the entry's dictionary.
        if (refValue != NULL)
            CFRelease(refValue);
    }
    CFArrayRef list = (CFArrayRef)CFDictionaryGetValueWithType(chosen, value, kCFUtilTypeArray);
    return list != NULL && AppenToArrayArgument(state, list);
}

/*
 * AppenToArrayArgument() - walks one list. Returns whether a picture was appended.
 */
Boolean AppenToArrayArgument(DeviceViewState *state, CFArrayRef list)
{
    // Elements are taken in order: a "DEF_" string stores a setting, another string names a
    // picture, and an array is a stop condition. Elements of other types are skipped.
    if (state == NULL || list == NULL || state->pictures == NULL)
        return false;
    Boolean appended = false;
    for (CFIndex i = 0, n = CFArrayGetCount(list); i < n; i++) {
        CFTypeRef element = CFArrayGetValueAtIndex(list, i);
        if (CFTypeIsValid(element, CFStringGetTypeID())) {
            CFStringRef text = (CFStringRef)element;
            if (CFStringHasPrefix(text, kDeviceViewDefPrefix)) {
                // Composing the picture can therefore write to the model dictionary, not just read
                // from it. A definition does not count as a picture in the result.
                ApplyDefinition(state, text);
            } else {
                CFURLRef url = CreatePictureURL(state, NULL, text);
                if (url != NULL) {
                    CFArrayAppendValue(state->pictures, url);
                    CFRelease(url);
                    // Set as soon as a URL was made; whether the file exists is not checked here.
                    // A refused name leaves the result as it was.
                    appended = true;
                }
            }
        } else if (CFTypeIsValid(element, CFArrayGetTypeID())) {
            // A condition that holds ends the walk but keeps what was added before it. In "a",
            // [condition], "b" both pictures are taken while the condition fails, and only "a"
            // once it holds.
            if (CSTDevicePICT((CFArrayRef)element, state->session))
                break;
        }
    }
    return appended;
}

/*
 * CSTDevicePICT() - whether the value of any CST_Key equals its CST_Value exactly.
 */
Boolean CSTDevicePICT(CFArrayRef conditions, PMPrintSession session)
{
    // One match is enough, so the conditions are alternatives. An empty array gives false, and the
    // list walk goes on.
    if (conditions == NULL)
        return false;
    for (CFIndex i = 0, n = CFArrayGetCount(conditions); i < n; i++) {
        CFDictionaryRef condition = (CFDictionaryRef)CFArrayGetValueAtIndexWithType(conditions, i, kCFUtilTypeDictionary);
        CFStringRef key = (CFStringRef)CFDictionaryGetValueWithType(condition, kDeviceViewCSTKeyKey, kCFUtilTypeString);
        CFStringRef expected =
            (CFStringRef)CFDictionaryGetValueWithType(condition, kDeviceViewCSTValueKey, kCFUtilTypeString);
        // An incomplete condition is ignored rather than counted as a match.
        if (key == NULL || expected == NULL)
            continue;
        // The value may come from an installable option or the model dictionary. A key with no
        // value in either does not match.
        CFStringRef value = DeviceViewCopyValueArgument(key, session);
        Boolean holds = value != NULL && CFStringEqualTo(value, expected, true);
        if (value != NULL)
            CFRelease(value);
        if (holds)
            return true;
    }
    return false;
}

/*
 * DeviceViewIsPictureNameAcceptable() - no '/', no "..", not empty.
 */
Boolean DeviceViewIsPictureNameAcceptable(CFStringRef name)
{
    std::string text;
    // Text that cannot be converted is refused along with empty text.
    if (!PDECoreGetUTF8String(name, text) || text.empty())
        return false;
    // The two dots are refused anywhere, so "a..b" fails as "a/b" does, while "tray2.png" passes.
    return text.find('/') == std::string::npos && text.find("..") == std::string::npos;
}

/* ---- window helpers ------------------------------------------------------------------------ */

/* Releases the picture list, the picture folder and "PrinterInfo"; forgets "Main". */
static void ReleaseStateObjects(DeviceViewState *state)
{
    if (state->pictures != NULL)
        CFRelease(state->pictures);
    if (state->pictFolder != NULL)
        CFRelease(state->pictFolder);
    if (state->printerInfo != NULL)
        CFRelease(state->printerInfo);
    state->pictures = NULL;
    state->pictFolder = NULL;
    state->printerInfo = NULL;
    // mainInfo pointed into the dictionary just released, so it is cleared without a release of
    // its own.
    state->mainInfo = NULL;
}

/* Each record's kind and the window's control {'QVCo', id} (NULL when the nib lacks it). */
static void FindControls(WindowRef window, const DeviceViewControlRow *table, SInt32 count, PDEControlData *records)
{
    for (SInt32 i = 0; i < count; i++) {
        // The signature and the number together must match the id set in the nib.
        ControlID id = {kPDECoreFrameSignature, table[i].id};
        records[i].kind = table[i].kind;
        records[i].control = NULL;
        // A missing control is not an error. Its record stays NULL, and users of the record test
        // for that before touching it.
        if (GetControlByID(window, &id, &records[i].control) != noErr)
            records[i].control = NULL;
    }
}

/* Forgets the controls of a window about to be disposed. */
static void ForgetControls(PDEControlData *records, SInt32 count)
{
    // The kind is left in place; FindControls writes it again when the next window is opened.
    for (SInt32 i = 0; i < count; i++)
        records[i].control = NULL;
}

/* A static text's text, redrawn; nothing for a NULL control or text. */
static void SetText(ControlRef control, CFStringRef text)
{
    // The control is only changed when there is a text, so a failed lookup does not blank it.
    if (control != NULL && text != NULL)
        SetStaticTextCFString(control, text, true);
}

/* The text of key in the bundle's strings table "Core"; nothing when the table lacks it. */
static void SetLocalizedText(ControlRef control, CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    if (control == NULL || bundle == NULL)
        return;
    // With a NULL default, CFBundleCopyLocalizedString returns the key itself for a missing entry.
    // Comparing the text with the key is how a missing entry is recognised.
    CFStringRef text = CFBundleCopyLocalizedString(bundle, key, NULL, kDeviceViewStringsTable);
    if (text != NULL && !CFStringEqualTo(text, key, true))
        SetText(control, text);
    if (text != NULL)
        CFRelease(text);
}

/* A group box's title in the mini system font. */
static void SetMiniFont(ControlRef control)
{
    if (control == NULL)
        return;
    ControlFontStyleRec style;
    memset(&style, 0, sizeof style);
    // The flag tells the Control Manager that only the font field is meant, so size, style and
    // colour stay as they were.
    style.flags = kControlUseThemeFontIDMask;
    style.font = kThemeMiniSystemFont;
    SetControlFontStyle(control, &style);
}

/* The print dialog's window of the session, or NULL. */
static WindowRef ParentWindow(PMPrintSession session)
{
    PDECoreContext *context = PDECoreGetContextArgument(session);
    // Both windows are placed relative to this window; without a context the placement code
    // receives NULL.
    return context != NULL ? context->rootWindow : NULL;
}

/* The text of the option's choice, a new string or NULL. */
static CFStringRef CopyChoiceText(PMPrintSession session, CFStringRef keyword, CFStringRef choice)
{
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    return ppd != NULL ? PDECustomGetPPDAliasItem(keyword, choice, ppd) : NULL;
}

/* Grey, then each picture scaled into rect, then the veil when dimmed. */
static void DrawPictures(CGContextRef context, CGRect rect, CFArrayRef pictures, Boolean dimmed)
{
    // Saving and restoring the state keeps the fill colours set here from affecting later drawing
    // in the same context, which goes on because the draw event is passed along.
    CGContextSaveGState(context);
    CGContextSetRGBFillColor(context, kDeviceViewPictureGrey, kDeviceViewPictureGrey, kDeviceViewPictureGrey, 1.0);
    CGContextFillRect(context, rect);
    // Each picture fills the same rectangle, so the device is built up from layers, with later
    // files on top.
    for (CFIndex i = 0, n = pictures != NULL ? CFArrayGetCount(pictures) : 0; i < n; i++)
        MyDrawImageFileToContext(context, rect, (CFURLRef)CFArrayGetValueAtIndex(pictures, i));
    if (dimmed) {
        // White at 0.3 lightens everything beneath it: the 0.8 grey becomes 0.3 + 0.7 x 0.8 =
        // 0.86.
        CGContextSetRGBFillColor(context, 1.0, 1.0, 1.0, kDeviceViewDimmedAlpha);
        CGContextFillRect(context, rect);
    }
    CGContextRestoreGState(context);
}

/* The control, drawing context and rectangle of a draw event; false when one is missing. */
static Boolean GetDrawTarget(EventRef event, ControlRef *control, CGContextRef *context, CGRect *rect)
{
    // The outputs can be relied on only when the result is true; rect in particular is not written
    // on failure.
    if (event == NULL ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof *control, NULL, control) !=
            noErr ||
        GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, NULL, sizeof *context, NULL, context) !=
            noErr ||
        *control == NULL || *context == NULL)
        return false;
    MyGetControlCGRect(rect, GetControlOwner(*control), *control);
    return true;
}

/* The file URL of picture folder + subfolder + name; NULL for a name that would leave the
 * picture folder ('/' or "..") or without folder. */
static CFURLRef CreatePictureURL(DeviceViewState *state, CFStringRef subfolder, CFStringRef name)
{
    // Only name is checked, because it comes from the customisation data; subfolder is a constant
    // supplied by the code.
    if (state->pictFolder == NULL || !DeviceViewIsPictureNameAcceptable(name))
        return NULL;
    // With the subfolder "ver/" and the name "v.png" the path ends in "/dv/ver/v.png"; device
    // pictures pass NULL and lie directly in "dv".
    CFStringRef path = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@%@%@"), state->pictFolder,
                                                subfolder != NULL ? subfolder : CFSTR(""), name);
    if (path == NULL)
        return NULL;
    // The final false marks the path as a file, not a directory. The caller owns the returned URL.
    CFURLRef url = CFURLCreateWithFileSystemPath(NULL, path, kCFURLPOSIXPathStyle, false);
    CFRelease(path);
    return url;
}

/* "DEF_key_value" of 7 to 40 characters: the model dictionary receives value under key. */
static void ApplyDefinition(DeviceViewState *state, CFStringRef definition)
{
    // Definitions outside the length limits are ignored without notice, as are those lacking a
    // second underscore.
    CFIndex length = CFStringGetLength(definition);
    if (length < kDeviceViewDefMinLength || length > kDeviceViewDefMaxLength)
        return;
    CFIndex prefix = CFStringGetLength(kDeviceViewDefPrefix);
    CFRange rest = CFRangeMake(prefix, length - prefix);
    CFRange split;
    // The search starts after the prefix and takes the first underscore, so the key cannot contain
    // one but the value can. "DEF_Tray_A_B" has length 12 and splits at position 8, giving the key
    // "Tray" and the value "A_B".
    if (!CFStringFindWithOptions(definition, CFSTR("_"), rest, (CFStringCompareFlags)0, &split))
        return;
    CFStringRef key = CFStringCreateWithSubstring(NULL, definition, CFRangeMake(prefix, split.location - prefix));
    CFStringRef value = CFStringCreateWithSubstring(
        NULL, definition, CFRangeMake(split.location + 1, length - split.location - 1));
    // Nothing is stored unless both parts could be created; each is released on its own, so one
    // failing does not leak the other.
    if (key != NULL && value != NULL)
        PDECustomSetJobTicketPPDDict(state->session, key, value);
    if (key != NULL)
        CFRelease(key);
    if (value != NULL)
        CFRelease(value);
}
