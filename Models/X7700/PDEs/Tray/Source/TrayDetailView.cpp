/*
 * TrayDetailView.cpp - the list beside the Tray pane: every tray with its paper (media type,
 * colour, punching, weight), and with the 2M pane the job's own paper while its tray is
 * "Auto". Trays that the installed options forbid (greyed in the detail tray popup) are left
 * out.
 *
 * Entry k of the list (0 the job, k >= 1 tray k) shows items 100k+1 to 100k+10: +1 the tray
 * line, +2/+3 media-type title and value, +4/+5 colour, +6/+7 punching, +8/+9 weight, +10 a
 * separator line; pairs of options the PPD lacks are left out. The browser asks for its
 * texts through the core's item-data event ('OsHp' kind 5).
 */
#include "TrayMain.h"

#include "TrayPlugin.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

/* Item ids of an entry. */
#define kTrayDetailIdStride 100
#define kTrayDetailTrayLine 1
#define kTrayDetailSeparatorLine 10
#define kTrayDetailSeparatorText CFSTR("----------------")
/* The browser's text property. */
#define kTrayDetailDataProperty 'data'
/* The strings table of the list's titles. */
#define kTrayDetailStringsTable CFSTR("Core")

/* The paper options in line order, with their title keys. */
static const struct {
    CFStringRef option;
    CFStringRef titleKey;
} kTrayDetailPaper[kTrayDetailPaperCount] = {
    {CFSTR("MediaType"), CFSTR("MediaType")},
    {CFSTR("QVMediaColor"), CFSTR("MediaColor")},
    {CFSTR("Prepunched"), CFSTR("Prepunched")},
    {CFSTR("QVMediaWeight"), CFSTR("MediaWeight")},
};

static const EventTypeSpec kTrayDetailEvents[] = {
    {kPDEControlEventClass, kPDEControlEventBrowserItemData},
    {kPDEControlEventClass, kPDEControlEventBrowserNotification}};

static void ReadEntries(TrayDetailView *view);
static void SetEntryValue(CFStringRef *slot, CFStringRef value);
static Boolean ReadItemStates(TrayDetailView *view);
static void ListEntries(TrayDetailView *view);
static void AddItems(TrayDetailView *view);
static OSStatus BrowserEvent(EventHandlerCallRef next, EventRef event, void *userData);
static CFStringRef CopyCoreText(CFStringRef key);
static CFStringRef CopyAlias(const PPDUIOption *option, CFStringRef key);

/*
 * TrayDetailViewInitializeArgument() - the view is used when the plug-in has a tray dialog
 * and the PPD has "QVInputSlot" and a paper option: one entry per tray but the first, the
 * "DetailInfo" controls in the detail box, the detail popup rebuilt with the forbidden trays
 * greyed, the browser's handlers and items. Returns 0 (-50 for NULL arguments).
 */
OSStatus TrayDetailViewInitializeArgument(TrayDetailView *view, ControlRef detailBox, PMPrintSession session)
{
    if (view == NULL)
        return paramErr;
    TrayDetailViewFinalize(view);
    view->session = session;
    TrayPluginContext *plugin = TrayPluginGetContextArgument(session);
    view->mainIs2M = plugin != NULL && TrayMainIs2M(&plugin->main);

    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    view->options[0] = ppd != NULL ? CreatePPDUIOption(ppd, "QVInputSlot") : NULL;
    Boolean anyPaper = false;
    for (SInt32 p = 0; p < kTrayDetailPaperCount; p++) {
        view->options[p + 1] = ppd != NULL ? CreatePPDUIOptionWithCFKey(ppd, kTrayDetailPaper[p].option) : NULL;
        anyPaper = anyPaper || view->options[p + 1] != NULL;
    }
    Boolean dialogs = plugin != NULL && (plugin->trayListDialog != NULL || plugin->paperTypeSetDialog != NULL);
    if (!dialogs || view->options[0] == NULL || !anyPaper || detailBox == NULL)
        return noErr;

    SInt32 count = PPDUIOptionGetItemCount(view->options[0]);
    view->entries = (TrayDetailEntry *)calloc((size_t)count, sizeof(TrayDetailEntry));
    if (view->entries == NULL)
        return noErr;
    view->entryCount = count;
    for (SInt32 k = 0; k < count; k++) {
        view->entries[k].listed = k > 0;
        view->entries[k].trayNumber = k;
        SetEntryValue(&view->entries[k].trayKey, PPDUIOptionIndexToKey(view->options[0], k));
    }
    ReadEntries(view);

    if (EmbedControlsFromNib(CFSTR(kTrayNibName), kCorePluginDetailInfoWindow, detailBox) != noErr)
        return noErr;
    WindowRef window = GetControlOwner(detailBox);
    ControlID popupID = {kTraySignature, kTrayDetailPopupID};
    ControlID browserID = {kTraySignature, kTrayDetailBrowserID};
    if (window == NULL || GetControlByID(window, &popupID, &view->popup) != noErr ||
        GetControlByID(window, &browserID, &view->browser) != noErr) {
        view->popup = NULL;
        view->browser = NULL;
        return noErr;
    }
    RebuildPopupMenuWithPPDOption(view->popup, view->options[0]);
    MenuRef menu = GetControlPopupMenuHandle(view->popup);
    if (menu != NULL)
        DisableMenuItemsWithInstallableOption(menu, view->options[0], session);
    view->itemCount = menu != NULL ? CountMenuItems(menu) : 0;
    view->itemStates = (Boolean *)calloc((size_t)view->itemCount + 1, sizeof(Boolean));
    view->previousStates = (Boolean *)calloc((size_t)view->itemCount + 1, sizeof(Boolean));
    if (view->itemStates == NULL || view->previousStates == NULL)
        return noErr;
    ReadItemStates(view);
    ListEntries(view);

    ControlFontStyleRec style;
    memset(&style, 0, sizeof style);
    style.flags = kControlUseThemeFontIDMask;
    style.font = kThemeSmallSystemFont;
    SetControlFontStyle(view->browser, &style);
    view->handlerUPP = NewEventHandlerUPP(BrowserEvent);
    InstallControlEventHandler(view->browser, view->handlerUPP, 2, kTrayDetailEvents, view, &view->handler);
    DataBrowserCallbacks callbacks;
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(DBSendItemDataEventCallback);
    SetDataBrowserCallbacks(view->browser, &callbacks);
    AddItems(view);
    view->used = true;
    view->embedded = true;
    return noErr;
}

/*
 * TrayDetailViewUpdateArgument() - while embedded and used: the popup's item states and the
 * entries again; a change of the states or of the job's "Auto" relists the items, otherwise
 * they are redrawn. Returns 0.
 */
OSStatus TrayDetailViewUpdateArgument(TrayDetailView *view, PMPrintSession session)
{
    (void)session;
    if (view == NULL || !view->used || !view->embedded || view->browser == NULL)
        return noErr;
    Boolean wasAuto = view->jobIsAuto;
    Boolean changed = ReadItemStates(view);
    ReadEntries(view);
    if (changed || wasAuto != view->jobIsAuto) {
        ListEntries(view);
        AddItems(view);
    } else {
        UpdateDataBrowserItems(view->browser, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty,
                               kDataBrowserNoItem);
    }
    return noErr;
}

/* TrayDetailViewFinalize() - handlers removed, options, states and entries freed. */
void TrayDetailViewFinalize(TrayDetailView *view)
{
    if (view == NULL)
        return;
    if (view->browser != NULL && IsValidControlHandle(view->browser)) {
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        SetDataBrowserCallbacks(view->browser, &callbacks);
    }
    if (view->handler != NULL)
        RemoveEventHandler(view->handler);
    if (view->handlerUPP != NULL)
        DisposeEventHandlerUPP(view->handlerUPP);
    for (PPDUIOption *&option : view->options) {
        DeletePPDUIOption(option);
        option = NULL;
    }
    for (SInt32 k = 0; k < view->entryCount; k++) {
        SetEntryValue(&view->entries[k].trayKey, NULL);
        for (CFStringRef &value : view->entries[k].values)
            SetEntryValue(&value, NULL);
    }
    free(view->entries);
    free(view->itemStates);
    free(view->previousStates);
    memset(view, 0, sizeof *view);
}

/*
 * DBSetGetItemDataEvent() - the text of a requested item for the property 'data'; other
 * properties -4979, handed-in values ignored (0).
 */
OSStatus DBSetGetItemDataEvent(TrayDetailView *view, const DBSendItemData *block)
{
    if (view == NULL || block == NULL)
        return paramErr;
    if (block->setValue)
        return noErr;
    if (block->property != kTrayDetailDataProperty)
        return errDataBrowserPropertyNotSupported;
    CFStringRef text = TrayDetailViewCopyItemText(view, block->item);
    if (text == NULL)
        return noErr;
    OSStatus status = SetDataBrowserItemDataText(block->itemData, text);
    CFRelease(text);
    return status;
}

/* TrayDetailViewCopyItemText() - the text of item id n (see the file comment). */
CFStringRef TrayDetailViewCopyItemText(const TrayDetailView *view, DataBrowserItemID item)
{
    if (view == NULL)
        return NULL;
    SInt32 k = (SInt32)(item / kTrayDetailIdStride);
    SInt32 line = (SInt32)(item % kTrayDetailIdStride);
    if (k < 0 || k >= view->entryCount || line < kTrayDetailTrayLine || line > kTrayDetailSeparatorLine)
        return NULL;
    const TrayDetailEntry *entry = &view->entries[k];
    if (line == kTrayDetailSeparatorLine)
        return CFStringCreateCopy(NULL, kTrayDetailSeparatorText);
    if (line == kTrayDetailTrayLine) {
        CFStringRef tray = CopyAlias(view->options[0], entry->trayKey);
        if (tray == NULL || k > 0)
            return tray;
        CFStringRef title = CopyCoreText(CFSTR("InputSlot"));
        CFStringRef text = CFStringCreateWithFormat(NULL, NULL, CFSTR("%@: %@"), title, tray);
        CFRelease(title);
        CFRelease(tray);
        return text;
    }
    SInt32 p = (line - 2) / 2;
    if (line % 2 == 0) {
        CFStringRef title = CopyCoreText(kTrayDetailPaper[p].titleKey);
        CFStringRef text = CFStringCreateWithFormat(NULL, NULL, CFSTR("%s%@:"), "    ", title);
        CFRelease(title);
        return text;
    }
    CFStringRef value = CopyAlias(view->options[p + 1], entry->values[p]);
    if (value == NULL)
        return NULL;
    CFStringRef text = CFStringCreateWithFormat(NULL, NULL, CFSTR("%s%@"), "        ", value);
    CFRelease(value);
    return text;
}

/* ---- helpers ------------------------------------------------------------------------------- */

/*
 * ReadEntries() - the job's tray and paper from the model dictionary, each tray's paper from
 * its "TrayListSetting" entry; whatever is missing takes its option's default choice. The
 * entries keep copies.
 */
static void ReadEntries(TrayDetailView *view)
{
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(view->session);
    CFDictionaryRef list =
        (CFDictionaryRef)CFDictionaryGetValueWithType(model, kTrayListSettingKey, kCFUtilTypeDictionary);
    for (SInt32 k = 0; k < view->entryCount; k++) {
        TrayDetailEntry *entry = &view->entries[k];
        CFDictionaryRef source = k == 0 ? model
                                        : (CFDictionaryRef)CFDictionaryGetValueWithType(list, entry->trayKey,
                                                                                        kCFUtilTypeDictionary);
        if (k == 0) {
            CFStringRef tray = (CFStringRef)CFDictionaryGetValueWithType(model, kTrayInputSlotKey, kCFUtilTypeString);
            SetEntryValue(&entry->trayKey, tray != NULL ? tray : PPDUIOptionGetDefaultKey(view->options[0]));
            view->jobIsAuto = CFStringEqualTo(entry->trayKey, CFSTR("Auto"), false);
        }
        for (SInt32 p = 0; p < kTrayDetailPaperCount; p++) {
            const PPDUIOption *option = view->options[p + 1];
            CFStringRef value =
                option != NULL ? (CFStringRef)CFDictionaryGetValueWithType(source, kTrayDetailPaper[p].option,
                                                                           kCFUtilTypeString)
                               : NULL;
            SetEntryValue(&entry->values[p], value != NULL ? value : PPDUIOptionGetDefaultKey(option));
        }
    }
}

/* Replaces an entry's string by a copy of value (NULL: nothing). */
static void SetEntryValue(CFStringRef *slot, CFStringRef value)
{
    CFStringRef copy = value != NULL ? CFStringCreateCopy(NULL, value) : NULL;
    if (*slot != NULL)
        CFRelease(*slot);
    *slot = copy;
}

/* Takes the popup's item states, keeping the previous ones. Returns whether they changed. */
static Boolean ReadItemStates(TrayDetailView *view)
{
    MenuRef menu = view->popup != NULL ? GetControlPopupMenuHandle(view->popup) : NULL;
    if (menu == NULL || view->itemStates == NULL)
        return false;
    memcpy(view->previousStates, view->itemStates, ((size_t)view->itemCount + 1) * sizeof(Boolean));
    Boolean changed = false;
    for (SInt32 item = 1; item <= view->itemCount; item++) {
        view->itemStates[item] = IsMenuItemEnabled(menu, (MenuItemIndex)item);
        changed = changed || view->itemStates[item] != view->previousStates[item];
    }
    return changed;
}

/* Tray entry k is listed while popup item k + 1 is enabled; the job's entry with the 2M pane
 * while the job's tray is "Auto". */
static void ListEntries(TrayDetailView *view)
{
    for (SInt32 k = 0; k < view->entryCount; k++) {
        if (k == 0)
            view->entries[k].listed = view->mainIs2M && view->jobIsAuto;
        else
            view->entries[k].listed = k + 1 <= view->itemCount && view->itemStates[k + 1];
    }
}

/* Removes every item and adds those of the listed entries. */
static void AddItems(TrayDetailView *view)
{
    RemoveDataBrowserItems(view->browser, kDataBrowserNoItem, 0, NULL, kDataBrowserItemNoProperty);
    std::vector<DataBrowserItemID> items;
    for (SInt32 k = 0; k < view->entryCount; k++) {
        if (!view->entries[k].listed)
            continue;
        DataBrowserItemID base = (DataBrowserItemID)(k * kTrayDetailIdStride);
        items.push_back(base + kTrayDetailTrayLine);
        for (SInt32 p = 0; p < kTrayDetailPaperCount; p++) {
            if (view->options[p + 1] == NULL)
                continue;
            items.push_back(base + 2 + 2 * p);
            items.push_back(base + 3 + 2 * p);
        }
        items.push_back(base + kTrayDetailSeparatorLine);
    }
    if (!items.empty())
        AddDataBrowserItems(view->browser, kDataBrowserNoItem, items.size(), items.data(), kDataBrowserItemNoProperty);
}

/* The browser's core events: item data answered in 'ansr'; notifications do nothing. */
static OSStatus BrowserEvent(EventHandlerCallRef next, EventRef event, void *userData)
{
    (void)next;
    TrayDetailView *view = (TrayDetailView *)userData;
    if (GetEventKind(event) != kPDEControlEventBrowserItemData)
        return noErr;
    const DBSendItemData *block = NULL;
    if (GetEventParameter(event, kEventParamDirectObject, typeVoidPtr, NULL, sizeof block, NULL, &block) != noErr)
        return noErr;
    OSStatus answer = DBSetGetItemDataEvent(view, block);
    SetEventParameter(event, kPDEControlEventParamAnswer, typeOSStatus, sizeof answer, &answer);
    return noErr;
}

/* The key's text in the bundle's "Core" table (new string; the key itself without one). */
static CFStringRef CopyCoreText(CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    if (bundle != NULL)
        return CFBundleCopyLocalizedString(bundle, key, key, kTrayDetailStringsTable);
    return CFStringCreateCopy(NULL, key);
}

/* The PPD text of a choice (new string), NULL without option or choice. */
static CFStringRef CopyAlias(const PPDUIOption *option, CFStringRef key)
{
    CFStringRef alias = option != NULL && key != NULL ? PPDUIOptionKeyToAlias(option, key) : NULL;
    return alias != NULL ? CFStringCreateCopy(NULL, alias) : NULL;
}
