/*
 * PDECoreDetail.cpp - the detail set window and the detail view of the Output and Finishing
 * plug-ins (see PDECoreDetail.h for the row ids).
 *
 * The detail set keeps its tree in DetailSetItem nodes; the browser only holds the ids and
 * asks the tree for the texts. A selection always covers one whole block: a click remembers
 * the row, clears the selection, and the selection-changed notification then selects the
 * block of that row. The flag changingSelection keeps the dialog's own changes from being
 * taken for the user's.
 */
#include "PDECoreDetail.h"

#include <stdlib.h>
#include <string.h>

#include "PDECoreCFUtil.h"
#include "PDECoreFrame.h"
#include "PDECoreGetters.h"
#include "PDECoreSkeleton.h"
#include "PDECoreWindowUtil.h"
#include "PDECustomTicket.h"

/* Group IDs of the Output plug-in that the lists treat apart. */
enum {
    kDetailOutputSecurePrint = 1,
    kDetailOutputStoreInBox = 2,
    kDetailOutputJobName = 3,
    kDetailOutputSendEmail = 4,
    kDetailOutputAuthentication = 5,
    kDetailOutputNameServer = 6,
    kDetailOutputAccountTrack = 7,
    kDetailOutputAdmin = 8,
    kDetailOutputServerSet = 9,
    kDetailOutputPopup = 10
};

/* Group IDs of the Finishing plug-in. */
enum {
    kDetailFinishingImageShift = 1,
    kDetailFinishingChapter = 2,
    kDetailFinishingDivideOutput = 3,
    kDetailFinishingPrintPosition = 4
};

/* The first line of the Authentication block has no colon in the detail view. */
#define kDetailOutputAuthenticationFirstLine 501u

/* The administrator's switches (model dictionary strings), as bits of ReadSwitches. */
#define kDetailNameServerEnableKey CFSTR("NameServerEnable")
#define kDetailPopupAuthenticationKey CFSTR("PopupAuthentication")
#define kDetailPopupAccountTrackKey CFSTR("PopupAccountTrack")
#define kDetailPopupSecurePrintKey CFSTR("PopupSecurePrint")
#define kDetailSwitchOn CFSTR("True")
enum {
    kDetailSwitchNameServer = 1u << 0,
    kDetailSwitchPopupAuthentication = 1u << 1,
    kDetailSwitchPopupAccountTrack = 1u << 2,
    kDetailSwitchPopupSecurePrint = 1u << 3
};

/* Texts of the detail view. */
#define kDetailLabelIndent "    "
#define kDetailValueIndent "        "
#define kDetailSeparatorText CFSTR("----------------")

/* The control property that ties a browser to its list's state (a pointer does not fit the
 * 32-bit reference constant). */
#define kDetailPropertyCreator 'QVDt'
#define kDetailPropertyTag 'stat'

/* Update pass flag of the lists (PDECoreUpdateArgument). */
#define kDetailUpdateFlag 1

/* Positions of kDetailSetDlgTable. */
enum {
    kDetailSetPosText = 0,
    kDetailSetPosBrowser,
    kDetailSetPosOpen,
    kDetailSetPosExpandAll,
    kDetailSetPosCollapseAll,
    kDetailSetPosHelp,
    kDetailSetPosClose
};

/* The controls of "DetailSet" in table order; the help button's id comes from the flavor. */
static const SInt32 kDetailSetDlgTable[kDetailSetControlCount] = {
    kDetailSetTextID,      kDetailSetBrowserID,     kDetailSetOpenButtonID, kDetailSetExpandAllID,
    kDetailSetCollapseAllID, kDetailSetHelpButtonID, kDetailSetCloseButtonID};

static const EventTypeSpec kDetailSetHitEvents[] = {{kEventClassControl, kEventControlHit}};
static const EventTypeSpec kDetailSetCommandEvents[] = {{kEventClassCommand, kEventCommandProcess}};
#define kDetailEventCount(list) ((ItemCount)(sizeof(list) / sizeof((list)[0])))

static CoreDialog *OutputGetDialogData(void *owner, UInt32 groupID);
static Boolean OutputShowsGroup(UInt32 groupID, PMPrintSession session);
static Boolean OutputOpensGroup(UInt32 groupID, PMPrintSession session);
static UInt32 OutputReadSwitches(PMPrintSession session);
static Boolean OutputLabelHasColon(UInt32 rowID);
static CoreDialog *FinishingGetDialogData(void *owner, UInt32 groupID);
static Boolean FinishingLabelHasColon(UInt32 rowID);

const DetailFlavor kDetailOutputFlavor = {
    'QVOu',
    "Output",
    kDetailSetHelpButtonID,
    kDetailOutputGroupCapacity,
    true,
    OutputGetDialogData,
    OutputShowsGroup,
    OutputOpensGroup,
    OutputReadSwitches,
    OutputLabelHasColon,
};

const DetailFlavor kDetailFinishingFlavor = {
    'QVFn',
    "Finishing",
    kFnDetailSetHelpButtonID,
    kDetailFinishingGroupCapacity,
    false,
    FinishingGetDialogData,
    NULL,
    NULL,
    NULL,
    FinishingLabelHasColon,
};

static void SetBrowserState(ControlRef browser, void *state);
static void *GetBrowserState(ControlRef browser);
static void FreeTree(DetailSetDlgData *data);
static OSStatus BuildTree(DetailSetDlgData *data);
static void ShowTree(DetailSetDlgData *data);
static void RemoveHandlers(DetailSetDlgData *data);
static void SelectBlock(DetailSetDlgData *data);
static void RefreshBlock(DetailSetDlgData *data, UInt32 groupRowID, CoreDialog *dialog, UInt32 oldCount);
static void DeselectAll(ControlRef browser);
static CoreDialog *DialogOf(const DetailFlavor *flavor, void *owner, UInt32 groupID);
static OSStatus ViewSetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                DataBrowserItemDataRef itemData, Boolean setValue);
static OSStatus ViewAddRows(DetailViewData *view);
static void ViewEmpty(DetailViewData *view);
static CFStringRef CreateIndented(const char *indent, CFStringRef text, Boolean colon);
static Boolean SwitchIsOn(CFDictionaryRef dictionary, CFStringRef key, Boolean exact);

/* ======================================================================================== */
/* The detail set                                                                           */
/* ======================================================================================== */

/*
 * DetailSetDlgCreate() - a zeroed state of the flavor and owner; the caller frees it with
 * DetailSetDlgDelete. NULL for a NULL flavor or without memory.
 */
DetailSetDlgData *DetailSetDlgCreate(const DetailFlavor *flavor, void *owner, PMPrintSession session)
{
    if (flavor == NULL)
        return NULL;
    DetailSetDlgData *data = (DetailSetDlgData *)calloc(1, sizeof(DetailSetDlgData));
    if (data == NULL)
        return NULL;
    data->flavor = flavor;
    data->owner = owner;
    data->session = session;
    return data;
}

/*
 * DetailSetDlgDelete() - frees the tree, the remembered list and the state; nothing for NULL.
 */
void DetailSetDlgDelete(DetailSetDlgData *data)
{
    if (data == NULL)
        return;
    RemoveHandlers(data);
    FreeTree(data);
    free(data->groups);
    free(data);
}

/*
 * DetailSetDlgOpenDialog() - remembers the list, makes the window "DetailSet" of the flavor's
 * nib, builds the tree, places and shows the window and runs its modal loop; afterwards the
 * handlers and the tree are freed and the window is disposed of. Returns 0, -1 when the
 * window is open already, the creation's or the tree's status, -50 for NULL.
 */
OSStatus DetailSetDlgOpenDialog(DetailSetDlgData *data, const UInt32 *groups, UInt32 count)
{
    if (data == NULL || data->flavor == NULL || (groups == NULL && count > 0))
        return paramErr;
    if (data->window != NULL)
        return -1;

    UInt32 *copy = NULL;
    if (count > 0) {
        copy = (UInt32 *)malloc(count * sizeof(UInt32));
        if (copy == NULL)
            return memFullErr;
        memcpy(copy, groups, count * sizeof(UInt32));
    }
    free(data->groups);
    data->groups = copy;
    data->groupCount = count;

    CFStringRef nibName = CFStringCreateWithCString(kCFAllocatorDefault, data->flavor->nibName, kCFStringEncodingASCII);
    if (nibName == NULL)
        return memFullErr;
    WindowRef window = NULL;
    OSStatus status = MyCreateWindowFromNib(nibName, kDetailSetWindowName, &window);
    CFRelease(nibName);
    if (status != noErr)
        return status;
    if (window == NULL)
        return paramErr;
    data->window = window;

    status = DetailSetDlgInitDialog(data, window, data->groups, data->groupCount);
    if (status == noErr) {
        data->commandUPP = NewEventHandlerUPP(DetailSetDlgCommandEvent);
        if (data->commandUPP != NULL)
            InstallWindowEventHandler(window, data->commandUPP, kDetailEventCount(kDetailSetCommandEvents),
                                      kDetailSetCommandEvents, data, &data->commandHandler);
        AutoAdjustWindowBounds(window, PDECoreGetRootWindowArgument(data->session));
        ShowWindow(window);
        BringToFront(window);
        SelectWindow(window);
        DetailSetDlgUpdate(data);
        RunAppModalLoopForWindow(window);
    }

    /* The browser must not call back into a tree that is going away. */
    if (data->browser != NULL) {
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        SetDataBrowserCallbacks(data->browser, &callbacks);
    }
    RemoveHandlers(data);
    FreeTree(data);
    SetWRefCon(window, (SRefCon)kCoreDialogDisposeMarker);
    DisposeWindow(window);
    data->window = NULL;
    data->browser = NULL;
    data->anchor = 0;
    data->changingSelection = false;
    return status;
}

/*
 * FnDetailSetDlgOpenDialog() - the Finishing plug-in's detail set; what differs is in the
 * state's flavor. Returns as DetailSetDlgOpenDialog.
 */
OSStatus FnDetailSetDlgOpenDialog(DetailSetDlgData *data, const UInt32 *groups, UInt32 count)
{
    return DetailSetDlgOpenDialog(data, groups, count);
}

/*
 * DetailSetDlgInitDialog() - builds the tree from the list, finds the controls of the table in
 * the window, installs the control-hit handler on its buttons, gives the browser the state and
 * the callbacks and adds the dialog rows at the top level. Returns 0, -108 without memory, -50
 * for NULL arguments.
 */
OSStatus DetailSetDlgInitDialog(DetailSetDlgData *data, WindowRef window, const UInt32 *groups, UInt32 count)
{
    if (data == NULL || data->flavor == NULL || window == NULL || (groups == NULL && count > 0))
        return paramErr;
    if (groups != data->groups) {
        UInt32 *copy = count > 0 ? (UInt32 *)malloc(count * sizeof(UInt32)) : NULL;
        if (count > 0 && copy == NULL)
            return memFullErr;
        if (copy != NULL)
            memcpy(copy, groups, count * sizeof(UInt32));
        free(data->groups);
        data->groups = copy;
        data->groupCount = count;
    }
    OSStatus status = BuildTree(data);
    if (status != noErr)
        return status;

    ControlRef *fields[kDetailSetControlCount] = {&data->staticText,        &data->browser,    &data->openButton,
                                                  &data->expandAllButton,   &data->collapseAllButton,
                                                  &data->helpButton,        &data->closeButton};
    RemoveHandlers(data);
    data->hitUPP = NewEventHandlerUPP(DetailSetDlgControlHitEvent);
    for (int i = 0; i < kDetailSetControlCount; i++) {
        ControlID id = {data->flavor->signature, i == kDetailSetPosHelp ? data->flavor->helpButtonID
                                                                        : kDetailSetDlgTable[i]};
        ControlRef control = NULL;
        *fields[i] = NULL;
        if (GetControlByID(window, &id, &control) != noErr || control == NULL)
            continue;
        *fields[i] = control;
        ControlKind kind = {0, 0};
        GetControlKind(control, &kind);
        Boolean hits = kind.kind == kControlKindPushButton || kind.kind == kControlKindCheckBox ||
                       kind.kind == kControlKindPopupButton || kind.kind == kControlKindRadioGroup ||
                       kind.kind == kControlKindRadioButton || kind.kind == kControlKindRoundButton ||
                       kind.kind == kControlKindBevelButton;
        if (hits && data->hitUPP != NULL)
            InstallControlEventHandler(control, data->hitUPP, kDetailEventCount(kDetailSetHitEvents),
                                       kDetailSetHitEvents, data, &data->hitHandlers[i]);
    }

    data->anchor = 0;
    data->changingSelection = false;
    if (data->browser != NULL) {
        SetBrowserState(data->browser, data);
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(MyBrowserSetGetItemData);
        callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(MyBrowserNotification);
        SetDataBrowserCallbacks(data->browser, &callbacks);
        SetDataBrowserListViewDisclosureColumn(data->browser, kDetailSetNameProperty, true);
        ShowTree(data);
    }
    return noErr;
}

/*
 * DetailSetDlgUpdate() - enables the open button while a row is selected, else disables it.
 */
void DetailSetDlgUpdate(DetailSetDlgData *data)
{
    if (data == NULL || data->browser == NULL || data->openButton == NULL)
        return;
    ItemCount selected = 0;
    GetDataBrowserItemCount(data->browser, kDataBrowserNoItem, true, kDataBrowserItemIsSelected, &selected);
    if (selected > 0)
        EnableControl(data->openButton);
    else
        DisableControl(data->openButton);
}

/*
 * DetailSetDlgCommandEvent() - ends the modal loop for the closing commands. Returns 0 for
 * them, -9874 for other commands and events.
 */
OSStatus DetailSetDlgCommandEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData)
{
    (void)nextHandler;
    DetailSetDlgData *data = (DetailSetDlgData *)userData;
    if (data == NULL || event == NULL || GetEventClass(event) != kEventClassCommand ||
        GetEventKind(event) != kEventCommandProcess)
        return eventNotHandledErr;
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) !=
        noErr)
        return eventNotHandledErr;
    switch (command.commandID) {
    case kCoreDialogCommandOK:
    case kCoreDialogCommandCancel:
    case kCoreDialogCommandClose:
    case kCoreDialogCommandQuit:
        if (data->window != NULL)
            QuitAppModalLoopForWindow(data->window);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

/*
 * DetailSetDlgControlHitEvent() - 3205 opens every dialog row, 3206 closes them, 3003 opens
 * the dialog of the first selected row; every hit then runs an update pass. Returns -9874.
 */
OSStatus DetailSetDlgControlHitEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData)
{
    (void)nextHandler;
    DetailSetDlgData *data = (DetailSetDlgData *)userData;
    ControlRef control = NULL;
    if (data == NULL || event == NULL ||
        GetEventParameter(event, kEventParamDirectObject, typeControlRef, NULL, sizeof control, NULL, &control) !=
            noErr ||
        control == NULL)
        return eventNotHandledErr;
    ControlID id = {0, 0};
    GetControlID(control, &id);
    PMPrintSession session = data->session;

    if (data->browser != NULL) {
        switch (id.id) {
        case kDetailSetExpandAllID:
        case kDetailSetCollapseAllID:
            for (UInt32 i = 0; i < data->itemCount && data->items != NULL; i++) {
                if (id.id == kDetailSetExpandAllID)
                    OpenDataBrowserContainer(data->browser, data->items[i].itemID);
                else
                    CloseDataBrowserContainer(data->browser, data->items[i].itemID);
            }
            break;
        case kDetailSetOpenButtonID: {
            DataBrowserItemID first = kDataBrowserNoItem;
            GetDataBrowserSelectionAnchor(data->browser, &first, NULL);
            if (first != kDataBrowserNoItem)
                MyBrowserOnDoubleClickItem(data->browser, first);
            break;
        }
        default:
            break;
        }
    }
    PDECoreUpdateArgument(kDetailUpdateFlag, session);
    return eventNotHandledErr;
}

/*
 * MyBrowserSetGetItemData() - the detail set's item data: 'name' the node's title, 'valu' its value
 * (nothing when it has none), the container property whether it has children. Set requests
 * are ignored (0); other properties -4979.
 */
OSStatus MyBrowserSetGetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                 DataBrowserItemDataRef itemData, Boolean setValue)
{
    if (setValue)
        return noErr;
    DetailSetDlgData *data = (DetailSetDlgData *)GetBrowserState(browser);
    DetailSetItem *node = data != NULL ? MyDBItemFindItem(data->items, data->itemCount, item) : NULL;
    switch (property) {
    case kDetailSetNameProperty:
        if (node != NULL && node->title != NULL)
            SetDataBrowserItemDataText(itemData, node->title);
        return noErr;
    case kDetailSetValueProperty:
        if (node != NULL && node->value != NULL)
            SetDataBrowserItemDataText(itemData, node->value);
        return noErr;
    case kDataBrowserItemIsContainerProperty:
        SetDataBrowserItemDataBooleanValue(itemData, node != NULL && node->childCount > 0);
        return noErr;
    default:
        return errDataBrowserPropertyNotSupported;
    }
}

/*
 * MyBrowserNotification() - keeps the selection on whole blocks, opens dialogs on double click
 * and adds the children of an opened row.
 */
void MyBrowserNotification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message)
{
    DetailSetDlgData *data = (DetailSetDlgData *)GetBrowserState(browser);
    if (data == NULL)
        return;
    DetailSetItem *node = MyDBItemFindItem(data->items, data->itemCount, item);
    switch (message) {
    case kDataBrowserItemSelected:
        if (node == NULL) {
            Boolean saved = data->changingSelection;
            data->changingSelection = true;
            SetDataBrowserSelectedItems(browser, 1, &item, kDataBrowserItemsRemove);
            data->changingSelection = saved;
        } else if (!data->changingSelection) {
            data->anchor = item;
            DeselectAll(browser);
        }
        break;
    case kDataBrowserSelectionSetChanged:
        if (!data->changingSelection)
            SelectBlock(data);
        break;
    case kDataBrowserItemAdded:
        if (node != NULL && node->parentID != 0 && IsDataBrowserItemSelected(browser, node->parentID)) {
            Boolean saved = data->changingSelection;
            data->changingSelection = true;
            SetDataBrowserSelectedItems(browser, 1, &item, kDataBrowserItemsAdd);
            data->changingSelection = saved;
        }
        break;
    case kDataBrowserItemDoubleClicked: {
        PMPrintSession session = data->session;
        Boolean update = data->flavor != NULL && data->flavor->updateAfterDoubleClick;
        MyBrowserOnDoubleClickItem(browser, item);
        if (update)
            PDECoreUpdateArgument(kDetailUpdateFlag, session);
        break;
    }
    case kDataBrowserContainerOpened:
        if (node != NULL)
            MyBrowserAddItem(browser, item, node->childCount, node->children);
        break;
    default:
        break;
    }
}

/*
 * MyBrowserOnDoubleClickItem() - opens the dialog of the item's block (a line stands for its
 * dialog row), then refreshes that block; when the dialog changed one of the flavor's switches
 * the whole tree is rebuilt and shown collapsed instead.
 */
void MyBrowserOnDoubleClickItem(ControlRef browser, DataBrowserItemID item)
{
    DetailSetDlgData *data = browser != NULL ? (DetailSetDlgData *)GetBrowserState(browser) : NULL;
    if (data == NULL || data->flavor == NULL)
        return;
    DetailSetItem *node = MyDBItemFindItem(data->items, data->itemCount, item);
    if (node == NULL)
        return;
    if (node->parentID != 0)
        node = MyDBItemFindItem(data->items, data->itemCount, node->parentID);
    if (node == NULL)
        return;
    UInt32 groupRowID = node->itemID;
    UInt32 groupID = groupRowID / kDetailRowsPerGroup;
    const DetailFlavor *flavor = data->flavor;
    if (flavor->OpensGroup != NULL && !flavor->OpensGroup(groupID, data->session))
        return;
    CoreDialog *dialog = DialogOf(flavor, data->owner, groupID);
    if (dialog == NULL)
        return;

    UInt32 oldCount = node->childCount;
    UInt32 switches = flavor->ReadSwitches != NULL ? flavor->ReadSwitches(data->session) : 0;
    CoreDialogOpenArgument(dialog, kCoreDialogOpenNormal, NULL, data->session);
    if (data->window == NULL || data->browser == NULL)
        return;

    if (flavor->ReadSwitches != NULL && flavor->ReadSwitches(data->session) != switches) {
        /* The administrator dialogs change which groups the tree shows: start again. */
        if (BuildTree(data) == noErr) {
            data->anchor = 0;
            ShowTree(data);
            DetailSetDlgUpdate(data);
        }
        return;
    }
    RefreshBlock(data, groupRowID, dialog, oldCount);
}

/* ======================================================================================== */
/* Tree operations                                                                          */
/* ======================================================================================== */

/*
 * MySetupDBItem() - fills the node with retained copies of the references; no children.
 */
void MySetupDBItem(DetailSetItem *item, UInt32 parentID, UInt32 itemID, CFStringRef title, CFStringRef value)
{
    if (item == NULL)
        return;
    item->parentID = parentID;
    item->itemID = itemID;
    item->title = title != NULL ? (CFStringRef)CFRetain(title) : NULL;
    item->value = value != NULL ? (CFStringRef)CFRetain(value) : NULL;
    item->children = NULL;
    item->childCount = 0;
}

/*
 * MySetupDBSubItemsWithDialog() - frees the node's children and makes new ones from the
 * dialog's summary of mode 1: child i has the ID node + i + 1 and line i's label and value.
 * Returns the summary's status (no children then), -50 for NULL, -108 without memory.
 */
OSStatus MySetupDBSubItemsWithDialog(DetailSetItem *item, CoreDialog *dialog)
{
    if (item == NULL || dialog == NULL)
        return paramErr;
    for (UInt32 i = 0; i < item->childCount && item->children != NULL; i++)
        MyClearDBItem(&item->children[i]);
    free(item->children);
    item->children = NULL;
    item->childCount = 0;

    CFMutableArrayRef titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    OSStatus status = (titles != NULL && values != NULL) ? noErr : memFullErr;
    if (status == noErr)
        status = CoreDialogGetSummary(dialog, titles, values, kCoreDialogSummaryDetailSet);
    if (status == noErr) {
        CFIndex lines = CFArrayGetCount(titles);
        if (lines > (CFIndex)kDetailSetMaxLines)
            lines = (CFIndex)kDetailSetMaxLines;
        if (lines > 0) {
            item->children = (DetailSetItem *)calloc((size_t)lines, sizeof(DetailSetItem));
            if (item->children == NULL)
                status = memFullErr;
        }
        for (CFIndex i = 0; status == noErr && i < lines; i++) {
            CFStringRef title = (CFStringRef)CFArrayGetValueAtIndexWithType(titles, i, kCFUtilTypeString);
            CFStringRef value = (CFStringRef)CFArrayGetValueAtIndexWithType(values, i, kCFUtilTypeString);
            MySetupDBItem(&item->children[i], item->itemID, item->itemID + (UInt32)i + 1, title, value);
            item->childCount++;
        }
    }
    if (titles != NULL)
        CFRelease(titles);
    if (values != NULL)
        CFRelease(values);
    return status;
}

/*
 * MyDBItemFindItem() - the node with the ID among the nodes and their children, depth first
 * (borrowed); NULL when none.
 */
DetailSetItem *MyDBItemFindItem(DetailSetItem *items, UInt32 count, UInt32 itemID)
{
    if (items == NULL || itemID == kDataBrowserNoItem)
        return NULL;
    for (UInt32 i = 0; i < count; i++) {
        if (items[i].itemID == itemID)
            return &items[i];
        DetailSetItem *child = MyDBItemFindItem(items[i].children, items[i].childCount, itemID);
        if (child != NULL)
            return child;
    }
    return NULL;
}

/*
 * MyClearDBItem() - releases the node's strings and its children with theirs; the node is
 * left zeroed.
 */
void MyClearDBItem(DetailSetItem *item)
{
    if (item == NULL)
        return;
    if (item->title != NULL)
        CFRelease(item->title);
    if (item->value != NULL)
        CFRelease(item->value);
    for (UInt32 i = 0; i < item->childCount && item->children != NULL; i++)
        MyClearDBItem(&item->children[i]);
    free(item->children);
    memset(item, 0, sizeof *item);
}

/*
 * MyBrowserAddItem() - adds the IDs of the nodes as rows under the container. The browser's
 * status; 0 for no nodes, -50 for a NULL browser or -108 without memory.
 */
OSStatus MyBrowserAddItem(ControlRef browser, DataBrowserItemID container, UInt32 count, const DetailSetItem *items)
{
    if (browser == NULL || (items == NULL && count > 0))
        return paramErr;
    if (count == 0)
        return noErr;
    DataBrowserItemID *ids = (DataBrowserItemID *)malloc(count * sizeof(DataBrowserItemID));
    if (ids == NULL)
        return memFullErr;
    for (UInt32 i = 0; i < count; i++)
        ids[i] = items[i].itemID;
    OSStatus status = AddDataBrowserItems(browser, container, count, ids, kDataBrowserItemNoProperty);
    free(ids);
    return status;
}

/* ======================================================================================== */
/* The detail view                                                                          */
/* ======================================================================================== */

/*
 * DetailViewCreate() - a zeroed state of the flavor and owner; the caller frees it with
 * DetailViewDelete. NULL for a NULL flavor or without memory.
 */
DetailViewData *DetailViewCreate(const DetailFlavor *flavor, void *owner, PMPrintSession session)
{
    if (flavor == NULL)
        return NULL;
    DetailViewData *view = (DetailViewData *)calloc(1, sizeof(DetailViewData));
    if (view == NULL)
        return NULL;
    view->flavor = flavor;
    view->owner = owner;
    view->session = session;
    return view;
}

/*
 * DetailViewDelete() - finalizes the view and frees the record; nothing for NULL.
 */
void DetailViewDelete(DetailViewData *view)
{
    if (view == NULL)
        return;
    DetailViewFinalize(view);
    free(view);
}

/*
 * DetailViewInitializeArgument() - allocates the group buffer and the three text arrays, finds
 * browser 2001 in the print dialog's window, gives it the small system font, the state as its
 * reference and the item-data callback, and builds the (empty) rows. Returns 0, the lookup's
 * status when the browser is missing, -108 without memory, -50 for NULL.
 */
OSStatus DetailViewInitializeArgument(DetailViewData *view, PMPrintSession session)
{
    if (view == NULL || view->flavor == NULL)
        return paramErr;
    DetailViewFinalize(view);
    view->session = session;
    view->groupCount = 0;
    view->groups = (UInt32 *)calloc(view->flavor->groupCapacity, sizeof(UInt32));
    view->shown = (UInt32 *)calloc(view->flavor->groupCapacity, sizeof(UInt32));
    view->titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    view->summaryTitles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    view->summaryValues = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    if (view->groups == NULL || view->shown == NULL || view->titles == NULL || view->summaryTitles == NULL ||
        view->summaryValues == NULL) {
        DetailViewFinalize(view);
        return memFullErr;
    }

    WindowRef window = PDECoreGetRootWindowArgument(session);
    ControlID id = {view->flavor->signature, kDetailViewBrowserID};
    ControlRef browser = NULL;
    OSStatus status = window != NULL ? GetControlByID(window, &id, &browser) : errUnknownControl;
    if (status == noErr && browser == NULL)
        status = errUnknownControl;
    if (status != noErr)
        return status;
    view->browser = browser;

    ControlFontStyleRec style;
    memset(&style, 0, sizeof style);
    style.flags = kControlUseThemeFontIDMask;
    style.font = kThemeSmallSystemFont;
    SetControlFontStyle(browser, &style);
    SetBrowserState(browser, view);
    DataBrowserCallbacks callbacks;
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(ViewSetItemData);
    SetDataBrowserCallbacks(browser, &callbacks);
    ViewAddRows(view);
    return noErr;
}

/*
 * FnDetailViewInitializeArgument() - the Finishing plug-in's detail view; returns as
 * DetailViewInitializeArgument.
 */
OSStatus FnDetailViewInitializeArgument(DetailViewData *view, PMPrintSession session)
{
    return DetailViewInitializeArgument(view, session);
}

/*
 * DetailViewUpdateArgument() - while the core frame is embedded and the browser exists: keeps the list (clamped to
 * the buffer's capacity), drops the old rows and texts and builds the rows again. Returns 0,
 * -50 for NULL arguments.
 */
OSStatus DetailViewUpdateArgument(DetailViewData *view, const UInt32 *groups, UInt32 count, PMPrintSession session)
{
    if (view == NULL || view->flavor == NULL || (groups == NULL && count > 0))
        return paramErr;
    if (!PDECoreIsEmbededArgument(session) || view->groups == NULL || view->browser == NULL)
        return noErr;
    if (count > view->flavor->groupCapacity)
        count = view->flavor->groupCapacity;
    if (count > 0)
        memcpy(view->groups, groups, count * sizeof(UInt32));
    view->groupCount = count;
    ViewAddRows(view);
    return noErr;
}

/*
 * FnDetailViewUpdate() - DetailViewUpdateArgument with the state's own session.
 */
OSStatus FnDetailViewUpdate(DetailViewData *view, const UInt32 *groups, UInt32 count)
{
    if (view == NULL)
        return paramErr;
    return DetailViewUpdateArgument(view, groups, count, view->session);
}

/*
 * DetailViewFinalize() - detaches the browser (when it still exists), frees the buffers and
 * the row ids and releases the text arrays. The record itself stays.
 */
void DetailViewFinalize(DetailViewData *view)
{
    if (view == NULL)
        return;
    if (view->browser != NULL && IsValidControlHandle(view->browser)) {
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        SetDataBrowserCallbacks(view->browser, &callbacks);
        SetBrowserState(view->browser, NULL);
    }
    view->browser = NULL;
    free(view->groups);
    free(view->shown);
    free(view->rows);
    view->groups = NULL;
    view->shown = NULL;
    view->rows = NULL;
    view->groupCount = 0;
    view->shownCount = 0;
    view->rowCount = 0;
    if (view->titles != NULL)
        CFRelease(view->titles);
    if (view->summaryTitles != NULL)
        CFRelease(view->summaryTitles);
    if (view->summaryValues != NULL)
        CFRelease(view->summaryValues);
    view->titles = NULL;
    view->summaryTitles = NULL;
    view->summaryValues = NULL;
}

/*
 * FnDetailViewFinalize() - the Finishing plug-in's name of DetailViewFinalize.
 */
void FnDetailViewFinalize(DetailViewData *view)
{
    DetailViewFinalize(view);
}

/* ======================================================================================== */
/* Plug-in hooks                                                                            */
/* ======================================================================================== */

/*
 * OutputDetailEmbed() - makes the Output plug-in's detail set and detail view states (once)
 * and initializes the detail view over the browser just embedded into the detail box.
 */
void OutputDetailEmbed(void *context, ControlRef detailBox, PMPrintSession session)
{
    (void)detailBox;
    OutputPluginContext *output = (OutputPluginContext *)context;
    if (output == NULL)
        return;
    if (output->detailSet == NULL)
        output->detailSet = DetailSetDlgCreate(&kDetailOutputFlavor, output, session);
    if (output->detailView == NULL)
        output->detailView = DetailViewCreate(&kDetailOutputFlavor, output, session);
    if (output->detailView != NULL)
        DetailViewInitializeArgument(output->detailView, session);
}

/*
 * OutputDetailFinalize() - frees the Output plug-in's detail view and detail set states.
 */
void OutputDetailFinalize(void *context)
{
    OutputPluginContext *output = (OutputPluginContext *)context;
    if (output == NULL)
        return;
    DetailViewDelete(output->detailView);
    output->detailView = NULL;
    DetailSetDlgDelete(output->detailSet);
    output->detailSet = NULL;
}

/*
 * FinishingDetailEmbed() - the same for the Finishing plug-in.
 */
void FinishingDetailEmbed(void *context, ControlRef detailBox, PMPrintSession session)
{
    (void)detailBox;
    FinishingPluginContext *finishing = (FinishingPluginContext *)context;
    if (finishing == NULL)
        return;
    if (finishing->detailSet == NULL)
        finishing->detailSet = DetailSetDlgCreate(&kDetailFinishingFlavor, finishing, session);
    if (finishing->detailView == NULL)
        finishing->detailView = DetailViewCreate(&kDetailFinishingFlavor, finishing, session);
    if (finishing->detailView != NULL)
        FnDetailViewInitializeArgument(finishing->detailView, session);
}

/*
 * FinishingDetailFinalize() - frees the Finishing plug-in's detail view and detail set states.
 */
void FinishingDetailFinalize(void *context)
{
    FinishingPluginContext *finishing = (FinishingPluginContext *)context;
    if (finishing == NULL)
        return;
    DetailViewDelete(finishing->detailView);
    finishing->detailView = NULL;
    DetailSetDlgDelete(finishing->detailSet);
    finishing->detailSet = NULL;
}

/* ======================================================================================== */
/* Static helpers                                                                           */
/* ======================================================================================== */

/*
 * SetBrowserState() - ties the browser to the list's state (NULL unties it).
 */
static void SetBrowserState(ControlRef browser, void *state)
{
    SetControlProperty(browser, kDetailPropertyCreator, kDetailPropertyTag, sizeof state, &state);
}

/*
 * GetBrowserState() - the state tied to the browser (borrowed), NULL when none.
 */
static void *GetBrowserState(ControlRef browser)
{
    void *state = NULL;
    if (browser == NULL ||
        GetControlProperty(browser, kDetailPropertyCreator, kDetailPropertyTag, sizeof state, NULL, &state) != noErr)
        return NULL;
    return state;
}

/*
 * FreeTree() - releases every dialog row with its children and the row array.
 */
static void FreeTree(DetailSetDlgData *data)
{
    for (UInt32 i = 0; i < data->itemCount && data->items != NULL; i++)
        MyClearDBItem(&data->items[i]);
    free(data->items);
    data->items = NULL;
    data->itemCount = 0;
}

/*
 * BuildTree() - frees the old tree and makes one dialog row per listed group that the flavor
 * shows, whose dialog exists and gives a title, with its summary lines as children. Returns 0
 * or -108.
 */
static OSStatus BuildTree(DetailSetDlgData *data)
{
    FreeTree(data);
    if (data->groupCount == 0)
        return noErr;
    data->items = (DetailSetItem *)calloc(data->groupCount, sizeof(DetailSetItem));
    if (data->items == NULL)
        return memFullErr;
    const DetailFlavor *flavor = data->flavor;
    for (UInt32 i = 0; i < data->groupCount; i++) {
        UInt32 groupID = data->groups[i];
        if (groupID == 0 || groupID > kDetailMaxGroupID)
            continue;
        if (flavor->ShowsGroup != NULL && !flavor->ShowsGroup(groupID, data->session))
            continue;
        CoreDialog *dialog = DialogOf(flavor, data->owner, groupID);
        CFStringRef title = NULL;
        if (dialog == NULL || CoreDialogGetTitle(dialog, &title) != noErr || title == NULL) {
            if (title != NULL)
                CFRelease(title);
            continue;
        }
        DetailSetItem *row = &data->items[data->itemCount++];
        MySetupDBItem(row, 0, groupID * kDetailRowsPerGroup, title, NULL);
        CFRelease(title);
        MySetupDBSubItemsWithDialog(row, dialog);
    }
    return noErr;
}

/*
 * ShowTree() - replaces the browser's rows by the dialog rows (all collapsed).
 */
static void ShowTree(DetailSetDlgData *data)
{
    if (data->browser == NULL)
        return;
    data->changingSelection = true;
    RemoveDataBrowserItems(data->browser, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty);
    data->changingSelection = false;
    MyBrowserAddItem(data->browser, kDataBrowserNoItem, data->itemCount, data->items);
}

/*
 * RemoveHandlers() - removes the control-hit and command handlers and disposes of their
 * functions.
 */
static void RemoveHandlers(DetailSetDlgData *data)
{
    for (int i = 0; i < kDetailSetControlCount; i++) {
        if (data->hitHandlers[i] != NULL)
            RemoveEventHandler(data->hitHandlers[i]);
        data->hitHandlers[i] = NULL;
    }
    if (data->commandHandler != NULL)
        RemoveEventHandler(data->commandHandler);
    data->commandHandler = NULL;
    if (data->hitUPP != NULL)
        DisposeEventHandlerUPP(data->hitUPP);
    if (data->commandUPP != NULL)
        DisposeEventHandlerUPP(data->commandUPP);
    data->hitUPP = NULL;
    data->commandUPP = NULL;
}

/*
 * SelectBlock() - selects the whole block of the remembered row (or of the browser's first
 * selected row): its dialog row and every line, then forgets the row and refreshes the open
 * button.
 */
static void SelectBlock(DetailSetDlgData *data)
{
    data->changingSelection = true;
    DataBrowserItemID anchor = data->anchor;
    if (anchor == kDataBrowserNoItem)
        GetDataBrowserSelectionAnchor(data->browser, &anchor, NULL);
    DetailSetItem *node = MyDBItemFindItem(data->items, data->itemCount, anchor);
    if (node != NULL && node->parentID != 0)
        node = MyDBItemFindItem(data->items, data->itemCount, node->parentID);
    if (node != NULL) {
        if (!IsDataBrowserItemSelected(data->browser, node->itemID))
            SetDataBrowserSelectedItems(data->browser, 1, &node->itemID, kDataBrowserItemsAdd);
        for (UInt32 i = 0; i < node->childCount && node->children != NULL; i++) {
            DataBrowserItemID child = node->children[i].itemID;
            if (!IsDataBrowserItemSelected(data->browser, child))
                SetDataBrowserSelectedItems(data->browser, 1, &child, kDataBrowserItemsAdd);
        }
    }
    data->changingSelection = false;
    data->anchor = 0;
    DetailSetDlgUpdate(data);
}

/*
 * RefreshBlock() - takes the dialog's new summary into its block; with a different number of
 * lines the block's child rows are replaced (when the row is open), else the browser is told
 * that their texts changed.
 */
static void RefreshBlock(DetailSetDlgData *data, UInt32 groupRowID, CoreDialog *dialog, UInt32 oldCount)
{
    DetailSetItem *node = MyDBItemFindItem(data->items, data->itemCount, groupRowID);
    if (node == NULL)
        return;
    MySetupDBSubItemsWithDialog(node, dialog);
    DataBrowserItemState state = kDataBrowserItemNoState;
    GetDataBrowserItemState(data->browser, groupRowID, &state);
    Boolean open = (state & kDataBrowserContainerIsOpen) != 0;
    if (node->childCount != oldCount) {
        RemoveDataBrowserItems(data->browser, groupRowID, 0, NULL, kDataBrowserItemNoProperty);
        node = MyDBItemFindItem(data->items, data->itemCount, groupRowID);
        if (open && node != NULL)
            MyBrowserAddItem(data->browser, groupRowID, node->childCount, node->children);
    } else if (node->childCount > 0) {
        DataBrowserItemID *ids = (DataBrowserItemID *)malloc(node->childCount * sizeof(DataBrowserItemID));
        if (ids != NULL) {
            for (UInt32 i = 0; i < node->childCount; i++)
                ids[i] = node->children[i].itemID;
            UpdateDataBrowserItems(data->browser, groupRowID, node->childCount, ids, kDataBrowserItemNoProperty,
                                   kDataBrowserItemNoProperty);
            free(ids);
        }
    }
    UpdateDataBrowserItems(data->browser, kDataBrowserNoItem, 1, &groupRowID, kDataBrowserItemNoProperty,
                           kDataBrowserItemNoProperty);
    DetailSetDlgUpdate(data);
}

/*
 * DeselectAll() - clears the browser's selection.
 */
static void DeselectAll(ControlRef browser)
{
    SetDataBrowserSelectedItems(browser, 0, NULL, kDataBrowserItemsAssign);
}

/*
 * DialogOf() - the group's dialog through the flavor (borrowed), NULL without one.
 */
static CoreDialog *DialogOf(const DetailFlavor *flavor, void *owner, UInt32 groupID)
{
    if (flavor == NULL || flavor->GetDialogData == NULL || owner == NULL)
        return NULL;
    return flavor->GetDialogData(owner, groupID);
}

/*
 * ViewSetItemData() - the detail view's row texts (property 'data'): the block's title, an
 * indented label with or without colon, a further indented value, or the separator. An empty
 * text gives no data. Set requests are ignored (0); other properties -4979.
 */
static OSStatus ViewSetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                DataBrowserItemDataRef itemData, Boolean setValue)
{
    if (setValue)
        return noErr;
    if (property != kDetailViewDataProperty)
        return errDataBrowserPropertyNotSupported;
    DetailViewData *view = (DetailViewData *)GetBrowserState(browser);
    if (view == NULL || view->shown == NULL || view->titles == NULL)
        return noErr;

    UInt32 blockID = (item / kDetailRowsPerGroup) * kDetailRowsPerGroup;
    UInt32 r = item % kDetailRowsPerGroup;
    CFIndex block = -1;
    for (CFIndex k = (CFIndex)view->shownCount - 1; k >= 0; k--) {
        if (view->shown[k] == blockID) {
            block = k;
            break;
        }
    }
    if (block < 0)
        return noErr;

    CFStringRef text = NULL;
    Boolean owned = false;
    if (r == 0) {
        text = (CFStringRef)CFArrayGetValueAtIndexWithType(view->titles, block, kCFUtilTypeString);
    } else if (r == kDetailSeparatorRow) {
        text = kDetailSeparatorText;
    } else {
        CFArrayRef lines = (CFArrayRef)CFArrayGetValueAtIndexWithType(
            (r % 2 == 1) ? view->summaryTitles : view->summaryValues, block, kCFUtilTypeArray);
        CFIndex line = (r % 2 == 1) ? (CFIndex)((r - 1) / 2) : (CFIndex)(r / 2 - 1);
        CFStringRef part = (CFStringRef)CFArrayGetValueAtIndexWithType(lines, line, kCFUtilTypeString);
        if (!CFStringIsEmpty(part)) {
            Boolean colon = (r % 2 == 1) && view->flavor->LabelHasColon != NULL && view->flavor->LabelHasColon(item);
            text = CreateIndented((r % 2 == 1) ? kDetailLabelIndent : kDetailValueIndent, part, colon);
            owned = true;
        }
    }
    if (!CFStringIsEmpty(text))
        SetDataBrowserItemDataText(itemData, text);
    if (owned && text != NULL)
        CFRelease(text);
    return noErr;
}

/*
 * ViewAddRows() - removes every row, takes title and summary (mode 2) of each listed group
 * whose dialog gives both, makes the blocks' row ids and adds them at the top level. Returns 0
 * or -108.
 */
static OSStatus ViewAddRows(DetailViewData *view)
{
    ViewEmpty(view);
    if (view->browser != NULL)
        RemoveDataBrowserItems(view->browser, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty);
    if (view->groups == NULL || view->shown == NULL || view->titles == NULL)
        return noErr;

    UInt32 capacity = 0;
    for (UInt32 i = 0; i < view->groupCount; i++) {
        UInt32 groupID = view->groups[i];
        if (groupID == 0 || groupID > kDetailMaxGroupID)
            continue;
        CoreDialog *dialog = DialogOf(view->flavor, view->owner, groupID);
        CFStringRef title = NULL;
        if (dialog == NULL || CoreDialogGetTitle(dialog, &title) != noErr || title == NULL) {
            if (title != NULL)
                CFRelease(title);
            continue;
        }
        CFMutableArrayRef titles = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        if (titles != NULL && values != NULL &&
            CoreDialogGetSummary(dialog, titles, values, kCoreDialogSummaryDetailView) == noErr) {
            CFArrayAppendValue(view->titles, title);
            CFArrayAppendValue(view->summaryTitles, titles);
            CFArrayAppendValue(view->summaryValues, values);
            view->shown[view->shownCount++] = groupID * kDetailRowsPerGroup;
            CFIndex lines = CFArrayGetCount(titles);
            if (CFArrayGetCount(values) > lines)
                lines = CFArrayGetCount(values);
            if (lines > (CFIndex)kDetailViewMaxLines)
                lines = (CFIndex)kDetailViewMaxLines;
            capacity += 2 + 2 * (UInt32)lines;
        }
        if (titles != NULL)
            CFRelease(titles);
        if (values != NULL)
            CFRelease(values);
        CFRelease(title);
    }
    if (capacity == 0)
        return noErr;

    view->rows = (DataBrowserItemID *)malloc(capacity * sizeof(DataBrowserItemID));
    if (view->rows == NULL)
        return memFullErr;
    for (UInt32 k = 0; k < view->shownCount; k++) {
        UInt32 base = view->shown[k];
        CFArrayRef titles = (CFArrayRef)CFArrayGetValueAtIndex(view->summaryTitles, (CFIndex)k);
        CFArrayRef values = (CFArrayRef)CFArrayGetValueAtIndex(view->summaryValues, (CFIndex)k);
        CFIndex lines = CFArrayGetCount(titles);
        if (CFArrayGetCount(values) > lines)
            lines = CFArrayGetCount(values);
        if (lines > (CFIndex)kDetailViewMaxLines)
            lines = (CFIndex)kDetailViewMaxLines;
        view->rows[view->rowCount++] = base;
        for (CFIndex j = 1; j <= lines; j++) {
            CFStringRef label = (CFStringRef)CFArrayGetValueAtIndexWithType(titles, j - 1, kCFUtilTypeString);
            CFStringRef value = (CFStringRef)CFArrayGetValueAtIndexWithType(values, j - 1, kCFUtilTypeString);
            if (!CFStringIsEmpty(label))
                view->rows[view->rowCount++] = base + 2 * (UInt32)j - 1;
            if (!CFStringIsEmpty(value))
                view->rows[view->rowCount++] = base + 2 * (UInt32)j;
        }
        view->rows[view->rowCount++] = base + kDetailSeparatorRow;
    }
    if (view->browser != NULL) {
        AddDataBrowserItems(view->browser, kDataBrowserNoItem, view->rowCount, view->rows, kDataBrowserItemNoProperty);
        Draw1Control(view->browser);
    }
    return noErr;
}

/*
 * ViewEmpty() - forgets the shown blocks, their texts and the row ids.
 */
static void ViewEmpty(DetailViewData *view)
{
    free(view->rows);
    view->rows = NULL;
    view->rowCount = 0;
    view->shownCount = 0;
    if (view->titles != NULL)
        CFArrayRemoveAllValues(view->titles);
    if (view->summaryTitles != NULL)
        CFArrayRemoveAllValues(view->summaryTitles);
    if (view->summaryValues != NULL)
        CFArrayRemoveAllValues(view->summaryValues);
}

/*
 * CreateIndented() - the indent, the text and, when asked, a colon: a new string owned by the
 * caller, NULL without memory.
 */
static CFStringRef CreateIndented(const char *indent, CFStringRef text, Boolean colon)
{
    CFMutableStringRef result = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (result == NULL)
        return NULL;
    CFStringAppendCString(result, indent, kCFStringEncodingASCII);
    CFStringAppend(result, text);
    if (colon)
        CFStringAppendCString(result, ":", kCFStringEncodingASCII);
    return result;
}

/*
 * SwitchIsOn() - whether the dictionary's string under key is "True" (letter case ignored
 * unless exact).
 */
static Boolean SwitchIsOn(CFDictionaryRef dictionary, CFStringRef key, Boolean exact)
{
    CFStringRef value = (CFStringRef)CFDictionaryGetValueWithType(dictionary, key, kCFUtilTypeString);
    return value != NULL && CFStringEqualTo(value, kDetailSwitchOn, exact);
}

/* ---- the Output flavor ---------------------------------------------------------------------- */

/*
 * OutputGetDialogData() - the Output group's dialog in the plug-in context (borrowed), NULL
 * for an unknown group.
 */
static CoreDialog *OutputGetDialogData(void *owner, UInt32 groupID)
{
    OutputPluginContext *context = (OutputPluginContext *)owner;
    switch (groupID) {
    case kDetailOutputSecurePrint:
        return context->securePrintDialog;
    case kDetailOutputStoreInBox:
        return context->storeInBoxDialog;
    case kDetailOutputJobName:
        return context->jobNameDialog;
    case kDetailOutputSendEmail:
        return context->sendEmailDialog;
    case kDetailOutputAuthentication:
        return context->authenticationDialog;
    case kDetailOutputNameServer:
        return context->nameServerDialog;
    case kDetailOutputAccountTrack:
        return context->accountTrackDialog;
    case kDetailOutputAdmin:
        return context->adminDialog;
    case kDetailOutputServerSet:
        return context->serverSetDialog;
    case kDetailOutputPopup:
        return context->popupDialog;
    default:
        return NULL;
    }
}

/*
 * OutputShowsGroup() - with an intermediate server on, the NameServer block replaces the
 * Authentication block; with it off, NameServer is not shown.
 */
static Boolean OutputShowsGroup(UInt32 groupID, PMPrintSession session)
{
    Boolean nameServer = (OutputReadSwitches(session) & kDetailSwitchNameServer) != 0;
    if (groupID == kDetailOutputAuthentication)
        return !nameServer;
    if (groupID == kDetailOutputNameServer)
        return nameServer;
    return true;
}

/*
 * OutputOpensGroup() - with an intermediate server on, the account-track dialog is not opened
 * from the tree.
 */
static Boolean OutputOpensGroup(UInt32 groupID, PMPrintSession session)
{
    return groupID != kDetailOutputAccountTrack || (OutputReadSwitches(session) & kDetailSwitchNameServer) == 0;
}

/*
 * OutputReadSwitches() - the administrator's switches of the model dictionary as bits:
 * "NameServerEnable" ("True" exactly), "PopupAuthentication", "PopupAccountTrack" and
 * "PopupSecurePrint" ("True" in any letter case). 0 without a model dictionary.
 */
static UInt32 OutputReadSwitches(PMPrintSession session)
{
    CFDictionaryRef model = PDECoreGetModelDictionary(session);
    if (model == NULL)
        return 0;
    UInt32 bits = 0;
    if (SwitchIsOn(model, kDetailNameServerEnableKey, true))
        bits |= kDetailSwitchNameServer;
    if (SwitchIsOn(model, kDetailPopupAuthenticationKey, false))
        bits |= kDetailSwitchPopupAuthentication;
    if (SwitchIsOn(model, kDetailPopupAccountTrackKey, false))
        bits |= kDetailSwitchPopupAccountTrack;
    if (SwitchIsOn(model, kDetailPopupSecurePrintKey, false))
        bits |= kDetailSwitchPopupSecurePrint;
    return bits;
}

/*
 * OutputLabelHasColon() - every label but those of the JobName block and the first one of
 * the Authentication block.
 */
static Boolean OutputLabelHasColon(UInt32 rowID)
{
    return rowID / kDetailRowsPerGroup != kDetailOutputJobName && rowID != kDetailOutputAuthenticationFirstLine;
}

/* ---- the Finishing flavor ------------------------------------------------------------------- */

/*
 * FinishingGetDialogData() - the Finishing group's dialog in the plug-in context (borrowed),
 * NULL for an unknown group.
 */
static CoreDialog *FinishingGetDialogData(void *owner, UInt32 groupID)
{
    FinishingPluginContext *context = (FinishingPluginContext *)owner;
    switch (groupID) {
    case kDetailFinishingImageShift:
        return context->imageShiftDialog;
    case kDetailFinishingChapter:
        return context->chapterDialog;
    case kDetailFinishingDivideOutput:
        return context->divideOutputDialog;
    case kDetailFinishingPrintPosition:
        return context->printPositionDialog;
    default:
        return NULL;
    }
}

/*
 * FinishingLabelHasColon() - every label but those of the ImageShift block.
 */
static Boolean FinishingLabelHasColon(UInt32 rowID)
{
    return rowID / kDetailRowsPerGroup != kDetailFinishingImageShift;
}
