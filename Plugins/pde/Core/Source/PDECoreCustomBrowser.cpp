/*
 * PDECoreCustomBrowser.cpp - data-browser callbacks that forward to the browser's owner: the
 * item-data and notification callbacks turn into 'OsHp' events sent to the browser control,
 * where the owner's handler, installed there with its own data, answers them.
 */
#include "PDECoreCustomControls.h"

static EventRef CreateBrowserEvent(UInt32 kind, ControlRef browser, const void *block);

/*
 * DBSendItemDataEventCallback() - the item-data callback: a copy of the five values goes to
 * the browser's handlers as 'OsHp' kind 5; the answer is the status they put in 'ansr'. Returns
 * 0 when no handler answered or the event cannot be made, -50 for a NULL browser.
 */
OSStatus DBSendItemDataEventCallback(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                                     DataBrowserItemDataRef itemData, Boolean setValue)
{
    DBSendItemData block;
    OSStatus answer = noErr;

    if (browser == NULL)
        return paramErr;
    block.browser = browser;
    block.item = item;
    block.property = property;
    block.itemData = itemData;
    block.setValue = setValue;

    EventRef event = CreateBrowserEvent(kPDEControlEventBrowserItemData, browser, &block);
    if (event == NULL)
        return noErr;
    SendEventToEventTarget(event, GetControlEventTarget(browser));
    if (GetEventParameter(event, kPDEControlEventParamAnswer, typeOSStatus, NULL, sizeof answer, NULL, &answer) !=
        noErr)
        answer = noErr;
    ReleaseEvent(event);
    return answer;
}

/*
 * DBSendNotificationEventCallback() - the notification callback: the three values go to the
 * browser's handlers as 'OsHp' kind 6; nothing is answered.
 */
void DBSendNotificationEventCallback(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message)
{
    DBSendNotificationData block;

    if (browser == NULL)
        return;
    block.browser = browser;
    block.item = item;
    block.message = message;

    EventRef event = CreateBrowserEvent(kPDEControlEventBrowserNotification, browser, &block);
    if (event == NULL)
        return;
    SendEventToEventTarget(event, GetControlEventTarget(browser));
    ReleaseEvent(event);
}

/* ---- helpers ----------------------------------------------------------------------------- */

/*
 * CreateBrowserEvent() - a new 'OsHp' event of the kind with the browser as 'ctrl' and the
 * block's address as the direct object (the block must outlive the event's sending). The
 * caller releases it; NULL when it cannot be made.
 */
static EventRef CreateBrowserEvent(UInt32 kind, ControlRef browser, const void *block)
{
    EventRef event = NULL;
    if (CreateEvent(kCFAllocatorDefault, kPDEControlEventClass, kind, 0, kEventAttributeNone, &event) != noErr)
        return NULL;
    if (SetEventParameter(event, kEventParamControlRef, typeControlRef, sizeof browser, &browser) != noErr ||
        SetEventParameter(event, kEventParamDirectObject, typeVoidPtr, sizeof block, &block) != noErr) {
        ReleaseEvent(event);
        return NULL;
    }
    return event;
}
