/*
 * DataBrowser.h - data browsers: lists (and trees of expandable rows) whose rows are item IDs
 * and whose cell contents are asked of the owner's item-data callback.
 *
 * The browser keeps the items under each container (kDataBrowserNoItem is the top level), the
 * open containers, the selection and the scroll position. Notifications go to the owner's
 * notification callback: adding and removing items, selection changes (kDataBrowserItemSelected
 * for each newly selected row, kDataBrowserItemDeselected, then kDataBrowserSelectionSetChanged
 * once), double clicks, and containers opened and closed. Opening a container notifies
 * kDataBrowserContainerOpened, and the owner adds the children there.
 *
 * Columns come from the nib (Nib.h) or AddDataBrowserListViewColumn; a browser without columns
 * has one text column 'data'. The scroll limits are not enforced: the owner scrolls within
 * what it computes.
 */
#ifndef PLATFORM_HITOOLBOX_DATABROWSER_H
#define PLATFORM_HITOOLBOX_DATABROWSER_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Controls.h>

PLATFORM_EXTERN_C_BEGIN

typedef UInt32 DataBrowserItemID;
typedef UInt32 DataBrowserPropertyID;
typedef OSType DataBrowserPropertyType;
typedef UInt32 DataBrowserItemState;
typedef UInt32 DataBrowserItemNotification;
typedef UInt32 DataBrowserSetOption;
typedef UInt32 DataBrowserSelectionFlags;
typedef UInt32 DataBrowserRevealOptions;
typedef UInt32 DataBrowserViewStyle;
typedef UInt32 DataBrowserPropertyFlags;
typedef UInt32 DataBrowserTableViewColumnID;
typedef DataBrowserTableViewColumnID DataBrowserListViewColumnID;
typedef UInt32 DataBrowserTableViewColumnIndex;
typedef struct OpaqueDataBrowserItemDataRef *DataBrowserItemDataRef;

enum { kDataBrowserNoItem = 0 };

enum {
    kDataBrowserNoView = PLATFORM_FOURCC('?', '?', '?', '?'),
    kDataBrowserListView = PLATFORM_FOURCC('l', 's', 't', 'v'),
    kDataBrowserColumnView = PLATFORM_FOURCC('c', 'l', 'm', 'v')
};

/* Properties asked of the item-data callback besides the columns' own. */
enum {
    kDataBrowserItemNoProperty = 0,
    kDataBrowserItemIsActiveProperty = 1,
    kDataBrowserItemIsSelectableProperty = 2,
    kDataBrowserItemIsEditableProperty = 3,
    kDataBrowserItemIsContainerProperty = 4,
    kDataBrowserContainerIsOpenableProperty = 5,
    kDataBrowserContainerIsClosableProperty = 6,
    kDataBrowserContainerIsSortableProperty = 7,
    kDataBrowserItemSelfIdentityProperty = 8,
    kDataBrowserContainerAliasIDProperty = 9,
    kDataBrowserColumnViewPreviewProperty = 10,
    kDataBrowserItemParentContainerProperty = 11
};

/* Column types. */
enum {
    kDataBrowserCustomType = PLATFORM_FOURCC('?', '?', '?', '?'),
    kDataBrowserIconType = PLATFORM_FOURCC('i', 'c', 'n', 'r'),
    kDataBrowserTextType = PLATFORM_FOURCC('t', 'e', 'x', 't'),
    kDataBrowserDateTimeType = PLATFORM_FOURCC('d', 't', 'i', 'm'),
    kDataBrowserSliderType = PLATFORM_FOURCC('s', 'l', 'd', 'r'),
    kDataBrowserCheckboxType = PLATFORM_FOURCC('c', 'h', 'b', 'x'),
    kDataBrowserProgressBarType = PLATFORM_FOURCC('p', 'r', 'g', 's'),
    kDataBrowserIconAndTextType = PLATFORM_FOURCC('t', 'i', 'c', 'n'),
    kDataBrowserPopupMenuType = PLATFORM_FOURCC('m', 'e', 'n', 'u')
};

enum {
    kDataBrowserItemNoState = 0,
    kDataBrowserItemAnyState = (UInt32)-1,
    kDataBrowserItemIsSelected = (1 << 0),
    kDataBrowserContainerIsOpen = (1 << 1),
    kDataBrowserItemIsDragTarget = (1 << 2)
};

enum {
    kDataBrowserItemAdded = 1,
    kDataBrowserItemRemoved = 2,
    kDataBrowserEditStarted = 3,
    kDataBrowserEditStopped = 4,
    kDataBrowserItemSelected = 5,
    kDataBrowserItemDeselected = 6,
    kDataBrowserItemDoubleClicked = 7,
    kDataBrowserContainerOpened = 8,
    kDataBrowserContainerClosing = 9,
    kDataBrowserContainerClosed = 10,
    kDataBrowserContainerSorting = 11,
    kDataBrowserContainerSorted = 12,
    kDataBrowserUserToggledContainer = 16,
    kDataBrowserTargetChanged = 15,
    kDataBrowserUserStateChanged = 13,
    kDataBrowserSelectionSetChanged = 14
};

enum {
    kDataBrowserItemsAdd = 0,
    kDataBrowserItemsAssign = 1,
    kDataBrowserItemsToggle = 2,
    kDataBrowserItemsRemove = 3
};

enum {
    kDataBrowserDragSelect = 1 << 0,
    kDataBrowserSelectOnlyOne = 1 << 1,
    kDataBrowserResetSelection = 1 << 2,
    kDataBrowserCmdTogglesSelection = 1 << 3,
    kDataBrowserNoDisjointSelection = 1 << 4,
    kDataBrowserAlwaysExtendSelection = 1 << 5,
    kDataBrowserNeverEmptySelectionSet = 1 << 6
};

enum {
    kDataBrowserRevealOnly = 0,
    kDataBrowserRevealAndCenterInView = 1 << 0,
    kDataBrowserRevealWithoutSelecting = 1 << 1
};

enum {
    kDataBrowserDefaultPropertyFlags = 0,
    kDataBrowserPropertyIsEditable = 1 << 0,
    kDataBrowserListViewSelectionColumn = 1 << 17,
    kDataBrowserListViewDefaultColumnFlags = 0
};

enum {
    errDataBrowserNotConfigured = -4970,
    errDataBrowserItemNotAdded = -4975,
    errDataBrowserPropertyNotFound = -4972,
    errDataBrowserInvalidPropertyPart = -4973,
    errDataBrowserInvalidPropertyData = -4974,
    errDataBrowserPropertyNotSupported = -4979
};

/* The item-data callback answers (setValue false) or takes (true) one property of one item;
 * on a request it fills itemData with the SetDataBrowserItemData... calls below. */
typedef OSStatus (*DataBrowserItemDataProcPtr)(ControlRef browser, DataBrowserItemID item,
                                               DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                               Boolean setValue);
typedef DataBrowserItemDataProcPtr DataBrowserItemDataUPP;
typedef void (*DataBrowserItemNotificationProcPtr)(ControlRef browser, DataBrowserItemID item,
                                                   DataBrowserItemNotification message);
typedef DataBrowserItemNotificationProcPtr DataBrowserItemNotificationUPP;
typedef SInt16 (*DataBrowserItemCompareProcPtr)(ControlRef browser, DataBrowserItemID itemOne,
                                                DataBrowserItemID itemTwo, DataBrowserPropertyID sortProperty);
typedef DataBrowserItemCompareProcPtr DataBrowserItemCompareUPP;
typedef void (*DataBrowserItemProcPtr)(DataBrowserItemID item, DataBrowserItemState state, void *clientData);
typedef DataBrowserItemProcPtr DataBrowserItemUPP;

PLATFORM_EXPORT DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr userRoutine);
PLATFORM_EXPORT void DisposeDataBrowserItemDataUPP(DataBrowserItemDataUPP userUPP);
PLATFORM_EXPORT DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(DataBrowserItemNotificationProcPtr userRoutine);
PLATFORM_EXPORT void DisposeDataBrowserItemNotificationUPP(DataBrowserItemNotificationUPP userUPP);
PLATFORM_EXPORT DataBrowserItemCompareUPP NewDataBrowserItemCompareUPP(DataBrowserItemCompareProcPtr userRoutine);
PLATFORM_EXPORT void DisposeDataBrowserItemCompareUPP(DataBrowserItemCompareUPP userUPP);
PLATFORM_EXPORT DataBrowserItemUPP NewDataBrowserItemUPP(DataBrowserItemProcPtr userRoutine);
PLATFORM_EXPORT void DisposeDataBrowserItemUPP(DataBrowserItemUPP userUPP);

enum { kDataBrowserLatestCallbacks = 0 };
typedef struct DataBrowserCallbacks {
    UInt32 version;
    union {
        struct {
            DataBrowserItemDataUPP itemDataCallback;
            DataBrowserItemCompareUPP itemCompareCallback;
            DataBrowserItemNotificationUPP itemNotificationCallback;
            void *addDragItemCallback;
            void *acceptDragCallback;
            void *receiveDragCallback;
            void *postProcessDragCallback;
            void *itemHelpContentCallback;
            void *getContextualMenuCallback;
            void *selectContextualMenuCallback;
        } v1;
    } u;
} DataBrowserCallbacks;

/* Sets the version to kDataBrowserLatestCallbacks and clears every callback. */
PLATFORM_EXPORT OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks *callbacks);
PLATFORM_EXPORT OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks *callbacks);
PLATFORM_EXPORT OSStatus GetDataBrowserCallbacks(ControlRef browser, DataBrowserCallbacks *callbacks);

PLATFORM_EXPORT OSStatus CreateDataBrowserControl(WindowRef window, const Rect *boundsRect,
                                                  DataBrowserViewStyle style, ControlRef *outControl);
PLATFORM_EXPORT OSStatus SetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle style);
PLATFORM_EXPORT OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle *style);

/* ---- items ---------------------------------------------------------------------------------- */

/* Adds the items under the container (kDataBrowserNoItem or an open container); items already
 * there are skipped. Each added item is notified with kDataBrowserItemAdded. */
PLATFORM_EXPORT OSStatus AddDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                             const DataBrowserItemID *items, DataBrowserPropertyID preSortProperty);
/* Removes the items (numItems 0 or items NULL: all items under the container) with their
 * children; errDataBrowserItemNotFound for an item that is not there. */
PLATFORM_EXPORT OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                                const DataBrowserItemID *items,
                                                DataBrowserPropertyID preSortProperty);
/* Tells the browser that the items' data changed (it redraws). */
PLATFORM_EXPORT OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                                const DataBrowserItemID *items,
                                                DataBrowserPropertyID preSortProperty,
                                                DataBrowserPropertyID propertyID);
/* Items under the container (with recurse, also under its open descendants) in the state
 * (kDataBrowserItemAnyState: all). */
PLATFORM_EXPORT OSStatus GetDataBrowserItemCount(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                                 DataBrowserItemState state, ItemCount *numItems);
PLATFORM_EXPORT OSStatus ForEachDataBrowserItem(ControlRef browser, DataBrowserItemID container, Boolean recurse,
                                                DataBrowserItemState state, DataBrowserItemUPP callback,
                                                void *clientData);
PLATFORM_EXPORT OSStatus GetDataBrowserItemState(ControlRef browser, DataBrowserItemID item,
                                                 DataBrowserItemState *state);
PLATFORM_EXPORT Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item);
PLATFORM_EXPORT OSStatus GetDataBrowserItemParent(ControlRef browser, DataBrowserItemID item,
                                                  DataBrowserItemID *parent);

/* Changes the selection by the operation; with kDataBrowserSelectOnlyOne only the last item
 * counts. Notifies as described above. */
PLATFORM_EXPORT OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems,
                                                     const DataBrowserItemID *items,
                                                     DataBrowserSetOption operation);
/* The first and last selected rows in display order (kDataBrowserNoItem when none). */
PLATFORM_EXPORT OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID *first,
                                                       DataBrowserItemID *last);
PLATFORM_EXPORT OSStatus SetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags selectionFlags);
PLATFORM_EXPORT OSStatus GetDataBrowserSelectionFlags(ControlRef browser, DataBrowserSelectionFlags *selectionFlags);
/* Scrolls the item's row into view (the scroll position is set to its row's top when it lies
 * outside the visible rows). */
PLATFORM_EXPORT OSStatus RevealDataBrowserItem(ControlRef browser, DataBrowserItemID item,
                                               DataBrowserPropertyID propertyID, DataBrowserRevealOptions options);

PLATFORM_EXPORT OSStatus OpenDataBrowserContainer(ControlRef browser, DataBrowserItemID container);
PLATFORM_EXPORT OSStatus CloseDataBrowserContainer(ControlRef browser, DataBrowserItemID container);
PLATFORM_EXPORT OSStatus SetDataBrowserTarget(ControlRef browser, DataBrowserItemID target);
PLATFORM_EXPORT OSStatus GetDataBrowserTarget(ControlRef browser, DataBrowserItemID *target);

/* ---- item data (inside the item-data callback) ----------------------------------------- */

PLATFORM_EXPORT OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef theData);
/* A new string, owned by the caller. */
PLATFORM_EXPORT OSStatus GetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef *theData);
PLATFORM_EXPORT OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, IconRef theData);
PLATFORM_EXPORT OSStatus SetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean theData);
PLATFORM_EXPORT OSStatus GetDataBrowserItemDataBooleanValue(DataBrowserItemDataRef itemData, Boolean *theData);
PLATFORM_EXPORT OSStatus SetDataBrowserItemDataValue(DataBrowserItemDataRef itemData, SInt32 theData);
PLATFORM_EXPORT OSStatus GetDataBrowserItemDataValue(DataBrowserItemDataRef itemData, SInt32 *theData);
PLATFORM_EXPORT OSStatus SetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID theData);
PLATFORM_EXPORT OSStatus GetDataBrowserItemDataItemID(DataBrowserItemDataRef itemData, DataBrowserItemID *theData);
PLATFORM_EXPORT OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData,
                                                        DataBrowserPropertyID *theData);

/* ---- geometry and columns -------------------------------------------------------------- */

PLATFORM_EXPORT OSStatus GetDataBrowserScrollPosition(ControlRef browser, UInt32 *top, UInt32 *left);
PLATFORM_EXPORT OSStatus SetDataBrowserScrollPosition(ControlRef browser, UInt32 top, UInt32 left);
PLATFORM_EXPORT OSStatus GetDataBrowserHasScrollBars(ControlRef browser, Boolean *horiz, Boolean *vert);
PLATFORM_EXPORT OSStatus SetDataBrowserHasScrollBars(ControlRef browser, Boolean horiz, Boolean vert);
/* The inset rectangle: right and bottom are the widths of the vertical and horizontal bars
 * (15 when the bar exists, else 0) unless set. */
PLATFORM_EXPORT OSStatus GetDataBrowserScrollBarInset(ControlRef browser, Rect *insetRect);
PLATFORM_EXPORT OSStatus SetDataBrowserScrollBarInset(ControlRef browser, Rect *insetRect);
PLATFORM_EXPORT OSStatus GetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 *height);
PLATFORM_EXPORT OSStatus SetDataBrowserTableViewRowHeight(ControlRef browser, UInt16 height);
PLATFORM_EXPORT OSStatus GetDataBrowserTableViewNamedColumnWidth(ControlRef browser,
                                                                 DataBrowserTableViewColumnID column,
                                                                 UInt16 *width);
PLATFORM_EXPORT OSStatus SetDataBrowserTableViewNamedColumnWidth(ControlRef browser,
                                                                 DataBrowserTableViewColumnID column,
                                                                 UInt16 width);
PLATFORM_EXPORT OSStatus GetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 *height);
PLATFORM_EXPORT OSStatus SetDataBrowserListViewHeaderBtnHeight(ControlRef browser, UInt16 height);
PLATFORM_EXPORT OSStatus SetDataBrowserListViewDisclosureColumn(ControlRef browser,
                                                                DataBrowserTableViewColumnID column,
                                                                Boolean expandableRows);
PLATFORM_EXPORT OSStatus GetDataBrowserListViewDisclosureColumn(ControlRef browser,
                                                                DataBrowserTableViewColumnID *column,
                                                                Boolean *expandableRows);
PLATFORM_EXPORT OSStatus GetDataBrowserTableViewColumnCount(ControlRef browser, UInt32 *numColumns);

typedef struct DataBrowserPropertyDesc {
    DataBrowserPropertyID propertyID;
    DataBrowserPropertyType propertyType;
    DataBrowserPropertyFlags propertyFlags;
} DataBrowserPropertyDesc;
typedef struct DataBrowserListViewHeaderDesc {
    UInt32 version;
    UInt16 minimumWidth;
    UInt16 maximumWidth;
    SInt16 titleOffset;
    CFStringRef titleString;
    UInt16 initialOrder;
    ControlFontStyleRec btnFontStyle;
    ControlButtonContentInfo btnContentInfo;
} DataBrowserListViewHeaderDesc;
typedef struct DataBrowserListViewColumnDesc {
    DataBrowserPropertyDesc propertyDesc;
    DataBrowserListViewHeaderDesc headerBtnDesc;
} DataBrowserListViewColumnDesc;
enum { kDataBrowserListViewLatestHeaderDesc = 0, kDataBrowserListViewAppendColumn = 0xFFFFFFFF };

PLATFORM_EXPORT OSStatus AddDataBrowserListViewColumn(ControlRef browser, DataBrowserListViewColumnDesc *columnDesc,
                                                      DataBrowserTableViewColumnIndex position);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_DATABROWSER_H */
