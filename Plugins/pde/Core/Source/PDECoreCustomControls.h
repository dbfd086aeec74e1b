/*
 * PDECoreCustomControls.h - extra behaviour of the standard controls, driven by events on the
 * control itself and ending in the owner's callback (PDEControlOnChanged for bound controls):
 *
 *   - clickable controls report each control hit;
 *   - little arrows step their value by one and report each step;
 *   - edit texts filter what is typed or pasted against the field's text rule, keep the
 *     field within its display-width limit, clean what was inserted and report each change;
 *   - two data-browser callbacks hand item-data requests and item notifications to a handler
 *     that the browser's owner installed on the browser control.
 *
 * All of it rests on the core's private event class 'OsHp', whose events are sent
 * synchronously to the control's own event target.
 */
#ifndef PDECORE_CUSTOMCONTROLS_H
#define PDECORE_CUSTOMCONTROLS_H

#include <Carbon/Carbon.h>

#include "PDEControlData.h"
#include "PDECoreTextInfo.h"

/* ---- the core's control events ---------------------------------------------------------- */

enum { kPDEControlEventClass = 'OsHp' };

/* Kinds of kPDEControlEventClass. */
enum {
    kPDEControlEventInput = 1,               /* text about to be inserted; a little-arrow step */
    kPDEControlEventInputDone = 2,           /* accepted text was inserted */
    kPDEControlEventValidate = 3,            /* a paste (or cut, clear) changed the text */
    kPDEControlEventPostUpdate = 4,          /* the edit text's text changed */
    kPDEControlEventBrowserItemData = 5,     /* a data browser asks for or hands in item data */
    kPDEControlEventBrowserNotification = 6  /* a data browser item notification */
};

/* Parameters of the core's control events besides the direct object '----' (the control for
 * kinds 1-4, the DBSend... block for kinds 5 and 6) and 'cprt' (the little-arrow part). */
enum {
    kPDEControlEventParamTextEvent = 'evnt', /* typeEventRef: the text-input event of kinds 1, 2 */
    kPDEControlEventParamAnswer = 'ansr'     /* typeOSStatus: the owner's answer to kind 5 */
};

/* The part code of the little arrows' up button (any other part steps down). */
#define kBtnLittleArrowUpPart kControlUpButtonPart

/* The control property under which little arrows keep their handler state. */
#define kBtnControlPropertyCreator 'QvBt'
#define kBtnControlPropertyTag 'Data'

/* Handler state of a clickable control or little arrows. The callback (control, event,
 * refcon) borrows the event for the call; so does the edit text's. */
typedef struct BtnControlData {
    ControlRef control;
    PDEControlKind kind;
    EventHandlerUPP handlerUPP;   /* every kind but little arrows */
    EventHandlerRef handler;
    PDEControlCallbackProc callback;
    void *refcon;
    ControlActionUPP actionUPP;   /* little arrows only */
} BtnControlData;

/* Handler state of an edit text. Between inputs: changed false, pending lengths 0, counter 0. */
typedef struct EtxControlData {
    ControlRef control;
    TextInfo rule;                /* copy of the field's rule, all zero without one (owned) */
    Boolean changed;              /* text was accepted since the last report */
    UInt32 pendingPaste;          /* bytes of UTF-16 of a paste that was let through */
    UInt32 pendingInput;          /* bytes of UTF-16 of typed or fixed inline text let through */
    SInt16 inputScript;           /* script of the pending inline text */
    SInt16 inlineCount;           /* inline updates seen since the last completed input */
    EventHandlerUPP handlerUPP;
    EventHandlerRef handler;
    EditUnicodePostUpdateUPP postUpdateUPP;
    ControlEditTextValidationUPP validationUPP;
    PDEControlCallbackProc callback;
    void *refcon;
    UInt32 busy;                  /* nesting of running handler calls */
    Boolean deleted;              /* deleted while busy: freed when the last call ends */
} EtxControlData;

/* Payload of kPDEControlEventBrowserItemData. */
typedef struct DBSendItemData {
    ControlRef browser;
    DataBrowserItemID item;
    DataBrowserPropertyID property;
    DataBrowserItemDataRef itemData;
    Boolean setValue;             /* true: the browser hands a value in; false: it asks */
} DBSendItemData;

/* Payload of kPDEControlEventBrowserNotification. */
typedef struct DBSendNotificationData {
    ControlRef browser;
    DataBrowserItemID item;
    DataBrowserItemNotification message;
} DBSendNotificationData;

/* A new 'OsHp' event of the kind with the control as its direct object (the caller releases
 * it), or NULL when it cannot be made. */
EventRef PDEControlCreateEvent(UInt32 kind, ControlRef control);

/* ---- buttons and little arrows ---------------------------------------------------------- */

/* *data gets a new zeroed state (freed by BtnControlDeleteData). Returns true, false when
 * memory is short or data is NULL. */
Boolean BtnControlCreateData(BtnControlData **data);
/* Binds the state to the control: little arrows ('larr') get BtnLittleArrowAction as their
 * action and the state as control property ('QvBt', 'Data'); every other kind a handler of
 * the control-hit event. Earlier bindings of the state are removed first. Returns 0, -50 for
 * a NULL state or control, or the platform's failure. */
OSStatus BtnControlPrepareControl(BtnControlData *data, ControlRef control, PDEControlKind kind,
                                  PDEControlCallbackProc callback, void *refcon);
/* The control-hit handler: calls the callback with the hit control; always answers -9874 so
 * that the control's standard handling goes on. */
OSStatus BtnControlMainEvent(EventHandlerCallRef call, EventRef event, void *data);
/* The little arrows' action: value + 1 for the up part, - 1 for any other (the control keeps
 * it within its range), then the callback with an 'OsHp' kind 1 event carrying control and
 * part. */
void BtnLittleArrowAction(ControlRef control, ControlPartCode part);
/* Removes the handler or action and disposes the callbacks; the state keeps no control. */
void BtnControlDisposeControl(BtnControlData *data);
/* Disposes the bindings when a control is set and frees the state (NULL is ignored). */
void BtnControlDeleteData(BtnControlData *data);
/* When the edit text's leading integer (0 when unreadable) lies outside the arrows' range,
 * the arrows' value becomes their minimum (below) or maximum (above). */
void BtnSyncTextAndArrowIfTextUnderArrowMin(ControlRef arrows, ControlRef editText);

/* ---- edit texts ------------------------------------------------------------------------- */

/* *data gets a new zeroed state holding a copy of the rule (none for NULL). Returns true,
 * false when memory is short or data is NULL. Freed by EtxControlDeleteData. */
Boolean EtxControlCreateData(EtxControlData **data, const TextInfo *rule);
/* Binds the state to the edit text: single line, Roman keyboard script for the text types 1
 * to 12, the handler EtxControlMainEvent for the typing, clipboard, focus and 'OsHp' events,
 * and the post-update and validation callbacks. kind is not used. Earlier bindings are
 * removed first. Returns 0, -50 for a NULL state or control, or the platform's failure. */
OSStatus EtxControlPrepareControl(EtxControlData *data, ControlRef control, PDEControlKind kind,
                                  PDEControlCallbackProc callback, void *refcon);
/* The edit text's handler (data is its state). Answers 0 for input it refuses or consumes,
 * else -9874. */
OSStatus EtxControlMainEvent(EventHandlerCallRef call, EventRef event, void *data);
/* Removes the handler and the callbacks from the control and disposes them. */
void EtxControlDisposeControl(EtxControlData *data);
/* Disposes the bindings when a control is set, clears the rule copy and frees the state
 * (NULL is ignored). While one of its handler calls runs, freeing waits until it ends. */
void EtxControlDeleteData(EtxControlData *data);
/* The validation callback (after a paste, cut or clear): sends 'OsHp' kind 3 to the control. */
void EtxControlTextValidaton(ControlRef control);
/* The post-update callback: sends 'OsHp' kind 4 to the control given as refcon. Returns true. */
Boolean EtxControlUnicodePostUpdate(UniCharArrayHandle text, UniCharCount length, UniCharArrayOffset start,
                                    UniCharArrayOffset end, void *refcon);
/* Typed text: asks the control ('OsHp' kind 1) whether it may go in; when it may, lets the
 * standard handling insert it and sends kind 2. Returns 0 when refused, else the standard
 * handling's answer. */
OSStatus EtxHandleUnicodeForKeyEvent(EtxControlData *data, EventHandlerCallRef call, EventRef event);
/* A paste: consumed (0) when the clipboard text would exceed the width limit or puts a '-'
 * where a signed number cannot take one, or memory is short; otherwise its length is kept
 * for the validation after the paste and -9874 lets the standard paste go on. */
OSStatus EtxHandleHICommandPaste(EtxControlData *data);
/* Cleans the n characters before the selection's start (the text just inserted) against the
 * rule and the room left by the width limit, replaces them when that changed them and puts
 * the caret after them. Returns 0, -50 for a NULL state. */
OSStatus EtxControlValidateText(EtxControlData *data, UInt32 insertedLength);

/* ---- data browsers ---------------------------------------------------------------------- */

/* A data browser item-data callback: sends 'OsHp' kind 5 with a DBSendItemData block to the
 * browser and returns the status its receiver put in 'ansr' (0 when none; 0 also when the
 * event cannot be made; -50 for a NULL browser). */
OSStatus DBSendItemDataEventCallback(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                     DataBrowserItemDataRef itemData, Boolean setValue);
/* A data browser notification callback: sends 'OsHp' kind 6 with a DBSendNotificationData
 * block to the browser. */
void DBSendNotificationEventCallback(ControlRef browser, DataBrowserItemID item,
                                     DataBrowserItemNotification message);

#endif /* PDECORE_CUSTOMCONTROLS_H */
