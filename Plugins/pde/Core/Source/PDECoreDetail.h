/*
 * PDECoreDetail.h - the two lists that show the settings of a plug-in's active sub-dialogs,
 * one block per dialog (its title, then its summary lines):
 *
 *   - the detail view: a read-only data browser (2001) in the frame's detail box, rebuilt
 *     whenever the main pane updates;
 *   - the detail set: the modal window "DetailSet" opened by the pane's "DetailSettings"
 *     button, a tree with one expandable row per dialog and its summary lines as children,
 *     from which a dialog is opened (double click or the open button) and refreshed.
 *
 * The Output and the Finishing plug-ins have both; a DetailFlavor holds what differs between
 * them (control signature, nib file, help button, group capacity, which groups are shown or
 * opened, whether the tree is rebuilt after a dialog, the colon rule of the view). Only these
 * two bundles call this file: its hooks sit in their plug-in descriptions.
 *
 * Row ids. Detail set: a dialog row is group ID x 100, its children group ID x 100 + 1, + 2, ...
 * in the order of the summary lines. Detail view, for group g and lines j = 1..n: g x 100 the
 * title, g x 100 + 2j - 1 the label of line j and g x 100 + 2j its value (each only when the
 * text is not empty), g x 100 + 99 a separator.
 */
#ifndef PDECORE_DETAIL_H
#define PDECORE_DETAIL_H

#include <Carbon/Carbon.h>

#include "PDECoreDialog.h"

/* Control ids of the "DetailSet" window and of the detail view. */
enum {
    kDetailSetTextID = 3001,         /* 'stxt' */
    kDetailSetBrowserID = 3002,      /* 'datb' */
    kDetailSetOpenButtonID = 3003,   /* 'push' */
    kDetailSetExpandAllID = 3205,    /* 'push' */
    kDetailSetCollapseAllID = 3206,  /* 'push' */
    kDetailSetHelpButtonID = 3101,   /* help button of the Output window */
    kFnDetailSetHelpButtonID = 3203, /* help button of the Finishing window */
    kDetailSetCloseButtonID = 3201,  /* 'push' */
    kDetailViewBrowserID = 2001      /* 'datb' in the detail box */
};

/* The window and the nib window embedded into the detail box. */
#define kDetailSetWindowName CFSTR("DetailSet")

/* Row ids per group, the separator row, and the most lines a block holds in each list (so that
 * a block's ids never reach the next group's). */
#define kDetailRowsPerGroup 100u
#define kDetailSeparatorRow 99u
#define kDetailSetMaxLines 99u
#define kDetailViewMaxLines 49u
/* The largest group ID whose rows fit in a 32-bit row id. */
#define kDetailMaxGroupID (0xFFFFFFFFu / kDetailRowsPerGroup - 1u)

/* Group buffers of the two plug-ins. */
#define kDetailOutputGroupCapacity 11u
#define kDetailFinishingGroupCapacity 5u

/* Browser properties (columns) of the two lists. */
enum {
    kDetailSetNameProperty = 'name',
    kDetailSetValueProperty = 'valu',
    kDetailViewDataProperty = 'data'
};

/* What differs between the plug-ins. "owner" is the plug-in context. */
typedef struct DetailFlavor {
    OSType signature;                  /* of every control of both lists */
    const char *nibName;               /* the bundle's nib file */
    SInt32 helpButtonID;               /* the help button of "DetailSet" */
    UInt32 groupCapacity;              /* entries of the view's group buffer */
    Boolean updateAfterDoubleClick;    /* a double click is followed by an update pass */
    /* The group's dialog (borrowed) or NULL. */
    CoreDialog *(*GetDialogData)(void *owner, UInt32 groupID);
    /* Whether the group has a block in the detail set; NULL: every group. */
    Boolean (*ShowsGroup)(UInt32 groupID, PMPrintSession session);
    /* Whether the group's dialog may be opened from the tree; NULL: every group. */
    Boolean (*OpensGroup)(UInt32 groupID, PMPrintSession session);
    /* Switches that, when a dialog opened from the tree changes one, make the whole tree be
     * rebuilt from the list given at opening; NULL: only the dialog's block is refreshed. */
    UInt32 (*ReadSwitches)(PMPrintSession session);
    /* Whether the detail view's label of that row ends with a colon. */
    Boolean (*LabelHasColon)(UInt32 rowID);
} DetailFlavor;

/* The Output and the Finishing plug-ins (over OutputPluginContext, FinishingPluginContext). */
extern const DetailFlavor kDetailOutputFlavor;
extern const DetailFlavor kDetailFinishingFlavor;

/* One node of the detail-set tree: a dialog row (parent 0, no value) or one of its lines. */
typedef struct DetailSetItem {
    UInt32 parentID;
    UInt32 itemID;
    CFStringRef title;               /* retained or NULL */
    CFStringRef value;               /* retained or NULL */
    struct DetailSetItem *children;  /* childCount nodes, malloc'ed, or NULL */
    UInt32 childCount;
} DetailSetItem;

/* Controls of "DetailSet" in the order of kDetailSetDlgTable. */
#define kDetailSetControlCount 7

/* The detail set's state. */
typedef struct DetailSetDlgData {
    WindowRef window;                /* while open, else NULL */
    ControlRef staticText;           /* 3001 */
    ControlRef browser;              /* 3002 */
    ControlRef openButton;           /* 3003 */
    ControlRef expandAllButton;      /* 3205 */
    ControlRef collapseAllButton;    /* 3206 */
    ControlRef helpButton;           /* 3101 (Output) or 3203 (Finishing) */
    ControlRef closeButton;          /* 3201 */
    UInt32 itemCount;                /* dialog rows */
    DetailSetItem *items;            /* itemCount dialog rows, or NULL */
    UInt32 anchor;                   /* row the user selected last, 0 for none */
    Boolean changingSelection;       /* set while the dialog itself changes the selection */
    PMPrintSession session;          /* set by the pane before opening */
    EventHandlerUPP hitUPP;
    EventHandlerRef hitHandlers[kDetailSetControlCount];
    EventHandlerUPP commandUPP;
    EventHandlerRef commandHandler;
    UInt32 *groups;                  /* the list given at opening (copy), rebuilt from */
    UInt32 groupCount;
    const DetailFlavor *flavor;
    void *owner;                     /* the plug-in context */
} DetailSetDlgData;

/* The detail view's state. */
typedef struct DetailViewData {
    ControlRef browser;              /* 2001, NULL when missing */
    UInt32 *groups;                  /* groupCapacity entries: the list last given */
    UInt32 groupCount;
    UInt32 *shown;                   /* group ID x 100 of each shown block, in order */
    UInt32 shownCount;
    DataBrowserItemID *rows;
    UInt32 rowCount;
    CFMutableArrayRef titles;        /* per shown block: its title */
    CFMutableArrayRef summaryTitles; /* per shown block: array of line labels */
    CFMutableArrayRef summaryValues; /* per shown block: array of line values */
    PMPrintSession session;
    const DetailFlavor *flavor;
    void *owner;                     /* the plug-in context */
} DetailViewData;

/* ---- the detail set ------------------------------------------------------------------- */

/* A zeroed detail-set state of the flavor and owner (the caller frees it with
 * DetailSetDlgDelete), NULL for a NULL flavor or without memory. */
DetailSetDlgData *DetailSetDlgCreate(const DetailFlavor *flavor, void *owner, PMPrintSession session);
/* Frees the state, its tree and its list; nothing for NULL. Not for an open window. */
void DetailSetDlgDelete(DetailSetDlgData *data);

/* Runs the "DetailSet" window modally over the group list. Returns 0 when it closed normally,
 * -1 when it is open already, the window creation's or the tree's failure status; -50 for a
 * NULL state. The tree is freed when the window closes. */
OSStatus DetailSetDlgOpenDialog(DetailSetDlgData *data, const UInt32 *groups, UInt32 count);
/* The Finishing plug-in's name of the same operation. */
OSStatus FnDetailSetDlgOpenDialog(DetailSetDlgData *data, const UInt32 *groups, UInt32 count);
/* Builds the tree, finds the controls of the window, installs the control-hit handlers and the
 * browser's callbacks and fills the browser. 0, -108 without memory, -50 for NULL. */
OSStatus DetailSetDlgInitDialog(DetailSetDlgData *data, WindowRef window, const UInt32 *groups, UInt32 count);
/* Enables the open button while at least one row is selected, else disables it. */
void DetailSetDlgUpdate(DetailSetDlgData *data);
/* The window's command handler: 'ok  ', 'not!', 'clos' and 'quit' end the modal loop (0);
 * other events -9874. */
OSStatus DetailSetDlgCommandEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData);
/* The control-hit handler: expand all, collapse all, open; every hit then runs an update pass.
 * Always -9874 so that the control's own action goes on. */
OSStatus DetailSetDlgControlHitEvent(EventHandlerCallRef nextHandler, EventRef event, void *userData);
/* The browser's item-data callback: 'name' a node's title, 'valu' its value, the container
 * property whether it has children; set requests are ignored (0), other properties -4979. */
OSStatus MyBrowserSetGetItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                 DataBrowserItemDataRef itemData, Boolean setValue);
/* The browser's notification callback: keeps the selection on whole blocks, opens a block's
 * dialog on a double click and adds the rows of an opened container. */
void MyBrowserNotification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
/* Opens the dialog of the item's block and refreshes the block (or the whole tree). */
void MyBrowserOnDoubleClickItem(ControlRef browser, DataBrowserItemID item);

/* ---- tree operations ---------------------------------------------------------------------- */

/* Fills a node: the strings are retained (NULL allowed), no children. */
void MySetupDBItem(DetailSetItem *item, UInt32 parentID, UInt32 itemID, CFStringRef title, CFStringRef value);
/* Replaces the node's children by the dialog's summary lines (mode 1), at most
 * kDetailSetMaxLines. Returns the summary's status (the node has no children on failure), -50
 * for NULL, -108 without memory. */
OSStatus MySetupDBSubItemsWithDialog(DetailSetItem *item, CoreDialog *dialog);
/* The node with that ID, depth first (borrowed), NULL when none. */
DetailSetItem *MyDBItemFindItem(DetailSetItem *items, UInt32 count, UInt32 itemID);
/* Releases the node's strings and its children (recursively); the node is zeroed. */
void MyClearDBItem(DetailSetItem *item);
/* Adds the nodes' IDs as rows under the container. The browser's status. */
OSStatus MyBrowserAddItem(ControlRef browser, DataBrowserItemID container, UInt32 count, const DetailSetItem *items);

/* ---- the detail view ---------------------------------------------------------------------- */

/* A zeroed detail-view state of the flavor and owner (free it with DetailViewDelete), NULL for
 * a NULL flavor or without memory. */
DetailViewData *DetailViewCreate(const DetailFlavor *flavor, void *owner, PMPrintSession session);
/* DetailViewFinalize, then frees the record; nothing for NULL. */
void DetailViewDelete(DetailViewData *view);

/* Allocates the buffers, finds browser 2001 in the print dialog's window and installs the
 * item-data callback. 0; the lookup's status when the browser is missing (the view then stays
 * empty); -108 without memory; -50 for NULL. */
OSStatus DetailViewInitializeArgument(DetailViewData *view, PMPrintSession session);
OSStatus FnDetailViewInitializeArgument(DetailViewData *view, PMPrintSession session);
/* While the core frame is embedded: takes the list (at most the flavor's capacity) and
 * rebuilds the rows. 0, -50 for NULL. */
OSStatus DetailViewUpdateArgument(DetailViewData *view, const UInt32 *groups, UInt32 count, PMPrintSession session);
/* The same with the state's own session. */
OSStatus FnDetailViewUpdate(DetailViewData *view, const UInt32 *groups, UInt32 count);
/* Frees the buffers and the row texts and detaches the browser; the record stays. */
void DetailViewFinalize(DetailViewData *view);
void FnDetailViewFinalize(DetailViewData *view);

/* ---- plug-in hooks (CorePluginHooks.EmbedDetail and FinalizeDetail) --------------------- */

/* Make the detail set and detail view states of the Output (Finishing) plug-in context and
 * initialize the detail view; the states live until the matching Finalize. */
void OutputDetailEmbed(void *context, ControlRef detailBox, PMPrintSession session);
void OutputDetailFinalize(void *context);
void FinishingDetailEmbed(void *context, ControlRef detailBox, PMPrintSession session);
void FinishingDetailFinalize(void *context);

#endif /* PDECORE_DETAIL_H */
