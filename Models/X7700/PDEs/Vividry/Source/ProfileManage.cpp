/*
 * ProfileManage.cpp - the profile management dialog of the Vividry plug-in: for one profile
 * type the usable printer profiles and the registered ones, moves between them, entries made
 * by hand, and the "FixedCST" rules (ProfileManageRules.cpp) over the dialog's state.
 */
#include "ImageMain.h"
#include "PDECoreCST.h"
#include "PDECoreIcon.h"
#include "PDECoreUTF8.h"
#include "ProfileContext.h"
#include "ProfileManageRules.h"
#include "VividryFamilies.h"
#include "VividryPlugin.h"

#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

/* ---- tables ------------------------------------------------------------------------------- */

/* Rows of the control table, in the order of Profile1MDlgData.bindings. */
enum {
    // The values index both the bindings array and the control table, so a new row has to be
    // inserted at the same position in all three places. kProfile1MRows comes last and is the row
    // count: kRowOK is 18, which makes 19 rows.
    kRowType = 0, kRowUsable, kRowRegistered, kRowNew, kRowDelete, kRowAdd, kRowAddAll, kRowHintIcon,
    kRowHintText, kRowEditBox, kRowFileLabel, kRowFileName, kRowChoose, kRowNameLabel, kRowProfileName,
    kRowLocationLabel, kRowLocation, kRowCancel, kRowOK, kProfile1MRows
};

// This must stay plain data: it is made by calloc, released by free and addressed by byte offsets.
// The rules object has a constructor, so it hangs off a pointer and is made with new instead of
// being embedded.
typedef struct Profile1MDlgData {
    WindowRef window;
    PDEControlData bindings[kProfile1MRows];
    FixedCSTContext *rules;
    PMPrintSession session;
    // Both callback pointers exist only between Open and Close and are NULL outside that span.
    DataBrowserItemDataUPP itemDataUPP;
    DataBrowserItemNotificationUPP notificationUPP;
    // Set while FillList rebuilds a list, so that Notification ignores the selection changes the
    // rebuild itself causes.
    Boolean refilling;
    Boolean confirmed; /* OK was accepted: the next save into the user file writes the lists */
} Profile1MDlgData;

// The control table is constant and shared by every dialog, so a row names its binding by its byte
// offset within the dialog data and not by address. Row 3, for instance, lies three PDEControlData
// sizes past the start of bindings.
#define kProfileRecord(i) ((SInt32)(offsetof(Profile1MDlgData, bindings) + (size_t)(i) * sizeof(PDEControlData)))
// The first argument has to equal the entry's own position in the table. A wrong number would tie
// the control to another row's binding without any compile error.
#define PROW(i, id, kind, key) {id, kProfileRecord(i), kind, key, -1, NULL}

// Control looks up a control ID here by row number, while OnChangedItem switches on the literal
// IDs. Changing an ID therefore means changing the cases there, and the rule control list below,
// as well.
static const PDEControlTableItem kControlTableProfile1M[kProfile1MRows] = {
    PROW(0, 5001, kPDEControlKindPopupButton, "ProfileList"),
    PROW(1, 5003, kPDEControlKindDataBrowser, NULL),
    PROW(2, 5101, kPDEControlKindDataBrowser, NULL),
    PROW(3, 5102, kPDEControlKindPushButton, NULL),
    PROW(4, 5103, kPDEControlKindPushButton, NULL),
    PROW(5, 5200, kPDEControlKindPushButton, NULL),
    PROW(6, 5201, kPDEControlKindPushButton, NULL),
    PROW(7, 5203, kPDEControlKindIcon, NULL),
    PROW(8, 5204, kPDEControlKindStaticText, NULL),
    PROW(9, 5300, kPDEControlKindGroupBox, NULL),
    PROW(10, 5301, kPDEControlKindStaticText, NULL),
    PROW(11, 5302, kPDEControlKindEditText, "EditFileName"),
    PROW(12, 5303, kPDEControlKindPushButton, NULL),
    PROW(13, 5304, kPDEControlKindStaticText, NULL),
    PROW(14, 5305, kPDEControlKindEditText, "EditProfileName"),
    PROW(15, 5306, kPDEControlKindStaticText, NULL),
    PROW(16, 5307, kPDEControlKindPopupButton, "ProfileLocation"),
    PROW(17, 5403, kPDEControlKindPushButton, NULL),
    PROW(18, 5404, kPDEControlKindPushButton, NULL),
};

/* The controls the rules switch; all enabled again before each rule pass. */
static const UInt32 kProfile1MRuleControls[] = {5300, 5301, 5302, 5303, 5304, 5305, 5306, 5307, 5404,
                                                 5003, 5101, 5102, 5103, 5200, 5201};

/* Column properties of both lists. */
enum { kPropertyFileName = 'fnam', kPropertyProfileName = 'pnam', kPropertyLocation = 'loca' };

#define kProfileGroupKey CFSTR("ProfileManage")
#define kProfileStringsTable CFSTR("Localizable")
// This is the location key stored in a profile when the location menu yields no value, and also
// the menu's one fallback choice. The tables hold the key; the translated text is made when a row
// is drawn.
#define kProfileDefaultLocation CFSTR("Disk")
/* The mark beside a registered profile that is on the printer (below the icon folder). */
#define kProfileOnPrinterIcon CFSTR("iq/fileExist650.icns")

static OSStatus CreateData(void **data, PMPrintSession session);
static OSStatus DeleteData(void *data);
static OSStatus Open(void *data, WindowRef window, SInt32 mode);
static OSStatus Close(void *data, WindowRef window);
static OSStatus Update(void *data, WindowRef window);
static OSStatus OnOK(void *data, WindowRef window);
static OSStatus SaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus GetTitle(void *data, CFStringRef *title);
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding, EventRef event,
                              UInt32 reserved);
static OSStatus ItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                         DataBrowserItemDataRef itemData, Boolean setValue);
static void Notification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message);
static PPDUIOption *CreateMenuOption(CFStringRef key, CFArrayRef names, const CFStringRef *fallback, CFIndex count);
static SInt32 CurrentType(Profile1MDlgData *dialog);
static ProfileContext *Profiles(Profile1MDlgData *dialog);
static ControlRef Control(Profile1MDlgData *dialog, SInt32 row);
static void FillList(Profile1MDlgData *dialog, SInt32 row, UserProfileTable *table, DataBrowserItemID select);
static void FillLists(Profile1MDlgData *dialog);
static SInt32 Selection(Profile1MDlgData *dialog, SInt32 row);
static void ShowSelected(Profile1MDlgData *dialog);
static void StoreFields(Profile1MDlgData *dialog);
static void ValidateSelectedItem(Profile1MDlgData *dialog, Boolean writeFields, Boolean updateRow);
static Boolean RefusedByFocusLimit(Profile1MDlgData *dialog, UInt32 controlID);
static void ChooseFile(Profile1MDlgData *dialog);
static CFStringRef CopyLocalized(CFStringRef key);
static Profile1MDlgData *DialogOfBrowser(ControlRef browser);

/* The open dialogs' lists and their dialog data (the list callbacks get only the list). */
static std::vector<std::pair<ControlRef, Profile1MDlgData *>> gProfileBrowsers;

// The operations are matched by position, so the NULL entries must keep their places; they mark
// operations this dialog does not implement.
static const CoreDialogVTable kProfile1MDlgVTable = {
    CreateData, DeleteData, Open, Close, Update, OnOK, NULL, NULL, SaveData, NULL, GetTitle, NULL, NULL,
};

/* Profile1MDlgQueryInterface() - the family's operations (static). */
const CoreDialogVTable *Profile1MDlgQueryInterface(void)
{
    return &kProfile1MDlgVTable;
}

/* CreateData() - bindings customised by "ProfileManage", the type and location menus from the
 * profile context's arrays, the rules of "FixedCST". */
static OSStatus CreateData(void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    // The zeroed block gives Close and Control their starting state: no window, no callbacks,
    // nothing confirmed. The pointer is stored before the check, so a failed allocation leaves the
    // caller with NULL and not a stale value.
    Profile1MDlgData *dialog = (Profile1MDlgData *)calloc(1, sizeof(Profile1MDlgData));
    *data = dialog;
    if (dialog == NULL)
        return memFullErr;
    // The session has to be in place before Profiles is called below, because the profile context
    // is found through it. It is not retained here, so it must outlive the dialog data.
    dialog->session = session;
    dialog->rules = new FixedCSTContext();
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    // The group is a borrowed value inside section. That is why section is released only at the
    // end, after the control table and the rules have both read from the group.
    CFDictionaryRef group =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kProfileGroupKey, kCFUtilTypeDictionary);
    PDEControlTableInitialize(kControlTableProfile1M, kProfile1MRows, dialog, NULL, group);
    Profile1MDlg_InitFixedCSTContext(
        dialog->rules, (CFArrayRef)CFDictionaryGetValueWithType(group, CFSTR("FixedCST"), kCFUtilTypeArray));
    ProfileContext *profiles = Profiles(dialog);
    // These fallback keys are the same strings that CurrentType compares against, so a renamed key
    // here would make its menu choice count as RGBColor.
    static const CFStringRef kTypes[] = {CFSTR("RGBColor"), CFSTR("Simulation"), CFSTR("Destination")};
    static const CFStringRef kLocations[] = {kProfileDefaultLocation};
    dialog->bindings[kRowType].option =
        CreateMenuOption(CFSTR("ProfileList"), profiles != NULL ? profiles->userProfileType : NULL, kTypes, 3);
    dialog->bindings[kRowLocation].option = CreateMenuOption(
        CFSTR("ProfileLocation"), profiles != NULL ? profiles->userProfileSource : NULL, kLocations, 1);
    // Menu values count from 1, so both menus start on their first choice. With the fallback names
    // that is RGBColor for the type and Disk for the location.
    dialog->bindings[kRowType].value = dialog->bindings[kRowType].defaultValue = 1;
    dialog->bindings[kRowLocation].value = dialog->bindings[kRowLocation].defaultValue = 1;
    if (section != NULL)
        CFRelease(section);
    return noErr;
}

/* DeleteData() - bindings, rules, data. */
static OSStatus DeleteData(void *data)
{
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    if (dialog == NULL)
        return noErr;
    // The bindings lie inside the dialog block, so they are finalized before it is freed. The
    // rules came from new and need delete, while the block came from calloc and needs free.
    PDEControlTableFinalize(kControlTableProfile1M, kProfile1MRows, dialog);
    delete dialog->rules;
    free(dialog);
    return noErr;
}

/* Open() - the printer's profiles read, handlers, menus, the lists' callbacks and rows, then
 * the rules. */
static OSStatus Open(void *data, WindowRef window, SInt32 mode)
{
    (void)mode;
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    if (dialog == NULL || window == NULL)
        return paramErr;
    // The window is stored first because Control returns NULL without it, and every later step
    // here reaches its controls through Control.
    dialog->window = window;
    // The printer's profiles are read before FillLists runs, so that the first filling of the
    // lists can already show them.
    ProfileContextGetMibProfilesArgument(Profiles(dialog), dialog->session);
    PDEControlTableOpen(kControlTableProfile1M, kProfile1MRows, dialog, window, kImageSignature, OnChangedItem, NULL,
                        0);
    for (SInt32 row : {kRowType, kRowLocation}) {
        ControlRef popup = Control(dialog, row);
        if (popup != NULL && dialog->bindings[row].option != NULL) {
            // The menu gets its items before the binding's value is written to the control,
            // because a popup can only show a value for which it has an item.
            RebuildPopupMenuWithPPDOption(popup, dialog->bindings[row].option);
            PDEControlDataUpdateControl(&dialog->bindings[row]);
        }
    }
    dialog->itemDataUPP = NewDataBrowserItemDataUPP(ItemData);
    dialog->notificationUPP = NewDataBrowserItemNotificationUPP(Notification);
    for (SInt32 row : {kRowUsable, kRowRegistered}) {
        ControlRef browser = Control(dialog, row);
        if (browser == NULL)
            continue;
        DataBrowserCallbacks callbacks;
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = dialog->itemDataUPP;
        callbacks.u.v1.itemNotificationCallback = dialog->notificationUPP;
        // The list is registered before its callbacks are installed. The callbacks receive just
        // the list and find the dialog through this vector; without the entry ItemData would
        // answer that the property is not supported.
        gProfileBrowsers.emplace_back(browser, dialog);
        SetDataBrowserCallbacks(browser, &callbacks);
        SetDataBrowserSelectionFlags(browser, 0x46);
    }
    // Filling comes before the rules, since Update reads the selected rows. The explicit Update is
    // needed because the selection changes made during filling are ignored by Notification.
    FillLists(dialog);
    Update(dialog, window);
    return noErr;
}

/* Close() - the bindings from their controls, callbacks and handlers removed. */
static OSStatus Close(void *data, WindowRef window)
{
    (void)window;
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    if (dialog == NULL)
        return noErr;
    // The control table is closed while the window is still set and the dialog's lists are still
    // registered.
    PDEControlTableClose(kControlTableProfile1M, kProfile1MRows, dialog);
    // Walking backwards keeps the indexes still to be visited valid after an erase. With entries
    // A, A, B, B and dialog A closing, positions 3 and 2 are passed over, then 1 and 0 are erased,
    // leaving B, B.
    for (size_t i = gProfileBrowsers.size(); i-- > 0;)
        if (gProfileBrowsers[i].second == dialog)
            gProfileBrowsers.erase(gProfileBrowsers.begin() + (long)i);
    if (dialog->itemDataUPP != NULL)
        DisposeDataBrowserItemDataUPP(dialog->itemDataUPP);
    if (dialog->notificationUPP != NULL)
        DisposeDataBrowserItemNotificationUPP(dialog->notificationUPP);
    // Clearing the pointers keeps a repeated Close from disposing the same callbacks twice.
    // Clearing the window makes Control return NULL from here on.
    dialog->itemDataUPP = NULL;
    dialog->notificationUPP = NULL;
    dialog->window = NULL;
    return noErr;
}

/* Update() - the rules computed from the dialog's state and applied to its controls. */
static OSStatus Update(void *data, WindowRef window)
{
    // One pass runs in a fixed order: clean the names, read the fields, collect the state, compute
    // the rules, then apply them to controls, type menu and hint. Without a profile context the
    // pass is skipped and the controls keep their present state.
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    ProfileContext *profiles = dialog != NULL ? Profiles(dialog) : NULL;
    if (dialog == NULL || window == NULL || profiles == NULL)
        return noErr;
    SInt32 type = CurrentType(dialog);
    // Validation runs before the fields are read back. A name it cleans is written to its field
    // first, so the two settings taken next, and the rules that look at them, see the cleaned
    // text.
    ValidateSelectedItem(dialog, true, true);
    PDEControlDataUpdateSetting(&dialog->bindings[kRowFileName]);
    PDEControlDataUpdateSetting(&dialog->bindings[kRowProfileName]);
    Profile1MState state = {};
    state.usable = ProfileContextGetUsableProfileTable(profiles, type);
    state.registered = ProfileContextGetDriverProfileTable(profiles, type);
    // Selections are row numbers from 1, with 0 for none, whereas the table functions take indexes
    // from 0.
    state.usableSelection = Selection(dialog, kRowUsable);
    state.registeredSelection = Selection(dialog, kRowRegistered);
    ControlRef location = Control(dialog, kRowLocation);
    // A missing location popup is reported as -1, which keeps it distinct from 0, a popup that is
    // there but has no enabled item.
    state.locationEnabledItems = location != NULL ? CSTCountEnabledMenuItems(location) : -1;
    state.fileName = dialog->bindings[kRowFileName].text;
    state.profileName = dialog->bindings[kRowProfileName].text;
    state.fileNameRuleFails = PDEControlDataCheckTextEx(&dialog->bindings[kRowFileName], NULL, 0, 0, NULL) != 0;
    state.profileNameRuleFails =
        PDEControlDataCheckTextEx(&dialog->bindings[kRowProfileName], NULL, 0, 0, NULL) != 0;
    Profile1MDlg_UpdateRules(dialog->rules, &state);

    // Each listed control that is found gets an explicit state in every pass, enabled or disabled.
    // A control that a rule disabled earlier is thus released as soon as the rule stops applying.
    // Controls absent from the window are skipped.
    for (UInt32 id : kProfile1MRuleControls) {
        ControlID cid = {kImageSignature, (SInt32)id};
        ControlRef control = NULL;
        if (GetControlByID(window, &cid, &control) != noErr || control == NULL)
            continue;
        if (Profile1MDlg_IsDisabled(dialog->rules, id))
            DisableControl(control);
        else
            EnableControl(control);
    }
    ControlRef typePopup = Control(dialog, kRowType);
    MenuRef menu = typePopup != NULL ? GetControlPopupMenuHandle(typePopup) : NULL;
    // A lock leaves just the current type selectable. With three types and the popup at 2, items 1
    // and 3 are disabled and 2 stays enabled; once the lock is gone the same loop enables all
    // three again.
    for (SInt32 i = 1; menu != NULL && i <= GetControl32BitMaximum(typePopup); i++) {
        if (dialog->rules->typeMenuLocked && i != GetControl32BitValue(typePopup))
            DisableMenuItem(menu, (MenuItemIndex)i);
        else
            EnableMenuItem(menu, (MenuItemIndex)i);
    }
    // The message is created here and released below. When there is none, an empty string is
    // written so that the hint of an earlier state does not stay on screen.
    CFStringRef hint = Profile1MDlg_CreateMessage(dialog->rules->hintKey, dialog->rules->hintArguments);
    ControlRef hintText = Control(dialog, kRowHintText);
    if (hintText != NULL)
        SetStaticTextCFString(hintText, hint != NULL ? hint : CFSTR(""), true);
    if (hint != NULL)
        CFRelease(hint);
    return noErr;
}

/* OnOK() - refused while OK is disabled or the focus is held in the edit fields; otherwise the
 * bindings take their controls' values. */
static OSStatus OnOK(void *data, WindowRef window)
{
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    if (dialog == NULL)
        return noErr;
    // The rules are recomputed first, so the decision rests on what the fields hold now and not on
    // the state after the last control event.
    Update(dialog, window);
    ControlRef ok = Control(dialog, kRowOK);
    // Both the rule result and the control's real state are asked, so an OK button disabled by
    // something other than the rules is refused too. A refusal returns before anything is stored
    // or confirmed.
    if (Profile1MDlg_IsDisabled(dialog->rules, kProfile1MOKButton) || (ok != NULL && !IsControlEnabled(ok)))
        return -1;
    if (RefusedByFocusLimit(dialog, kProfile1MOKButton))
        return -1;
    // The selected profile takes the field contents here, so text typed since the last stored
    // change is not lost. The flag is set last, after both refusals have been passed.
    StoreFields(dialog);
    PDEControlTableUpdateSettings(kControlTableProfile1M, kProfile1MRows, dialog);
    dialog->confirmed = true;
    return noErr;
}

/* SaveData() - after an accepted OK, into the user preference file: the registered tables
 * ("IQ-ProfileList"). Other saves leave the file's list alone. */
static OSStatus SaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    Profile1MDlgData *dialog = (Profile1MDlgData *)data;
    if (dialog == NULL || dictionary == NULL || saveMode != kSaveModeUserPlist || !dialog->confirmed)
        return noErr;
    // The confirmation is good for one save. Clearing it means that a later save into the user
    // file writes the lists again only after another accepted OK.
    dialog->confirmed = false;
    ImagePluginSaveProfileContext(ImagePluginGetContextArgument(dialog->session), dictionary);
    return noErr;
}

/* GetTitle() - "ManageProfile1M_Title". */
static OSStatus GetTitle(void *data, CFStringRef *title)
{
    (void)data;
    if (title == NULL)
        return paramErr;
    *title = CopyLocalized(CFSTR("ManageProfile1M_Title"));
    return noErr;
}

/*
 * OnChangedItem() - the type popup refills the lists; new, delete, add and add all edit the
 * tables; the edit fields and the location store into the selected registered profile.
 */
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding, EventRef event,
                              UInt32 reserved)
{
    (void)event;
    (void)reserved;
    Profile1MDlgData *dialog = (Profile1MDlgData *)refcon;
    ProfileContext *profiles = dialog != NULL ? Profiles(dialog) : NULL;
    if (dialog == NULL || binding == NULL || binding->control == NULL || profiles == NULL)
        return noErr;
    ControlID id = {0, 0};
    GetControlID(binding->control, &id);
    UInt32 control = (UInt32)id.id;
    // The type is read from the binding, which still holds the previous choice when the type popup
    // itself was used. That case therefore does not use the two tables fetched here; FillLists
    // fetches them again.
    SInt32 type = CurrentType(dialog);
    // These tables belong to the plug-in's profile context and not to the dialog, so the edits
    // below change them at once. OK decides whether they are written to the user file.
    UserProfileTable *usable = ProfileContextGetUsableProfileTable(profiles, type);
    UserProfileTable *registered = ProfileContextGetDriverProfileTable(profiles, type);

    if ((control == 5001 || control == 5102 || control == 5200 || control == 5201) &&
        RefusedByFocusLimit(dialog, control)) {
        // The popup already shows the new choice when the event arrives, while the binding still
        // has the old one. Writing the binding back returns the popup to the type whose lists are
        // on display.
        if (control == 5001)
            PDEControlDataUpdateControl(binding);
        return noErr;
    }
    switch (control) {
    case 5001:
        // The binding has to take the popup's value first, because FillLists asks CurrentType, and
        // that reads the binding and not the control.
        PDEControlDataUpdateSetting(binding);
        FillLists(dialog);
        break;
    case 5102: {
        if (UserProfileTableGetCount(registered) >= kUserProfileTableSize)
            break;
        /* The edit area is emptied first: the new entry takes the default location. */
        for (SInt32 r : {kRowFileName, kRowProfileName, kRowLocation}) {
            PDEControlDataSetDefaultSetting(&dialog->bindings[r]);
            PDEControlDataUpdateControl(&dialog->bindings[r]);
        }
        CFStringRef where = PDEControlDataGetPPDValueString(&dialog->bindings[kRowLocation]);
        // The names are empty strings and not NULL: FillList stops at the first NULL file name, so
        // a NULL here would hide the new row and everything after it.
        SInt32 index = UserProfileTableAddItemWithParam(registered, kUserProfileKindSaved, CFSTR(""), CFSTR(""),
                                                        where != NULL ? where : kProfileDefaultLocation);
        // The returned index counts from 0 and the rows from 1. A new entry at index 2 is selected
        // as row 3, which is the row the edit fields then store into.
        FillList(dialog, kRowRegistered, registered, (DataBrowserItemID)(index + 1));
        // FillList suppresses the selection notification, so the fields are loaded explicitly.
        ShowSelected(dialog);
        SetKeyboardFocus(window, Control(dialog, kRowFileName), kControlEditTextPart);
        break;
    }
    case 5103: {
        SInt32 row = Selection(dialog, kRowRegistered);
        if (row < 1 || row > UserProfileTableGetCount(registered))
            break;
        UserProfile *item = UserProfileTableGetItem(registered, row - 1);
        // A profile that is on the printer goes back to the usable list if that has room; an entry
        // of another kind is simply removed. The item points into the registered table, so it is
        // handed over before its place is deleted.
        if (item->kind == kUserProfileKindOnPrinter && UserProfileTableGetCount(usable) < kUserProfileTableSize)
            UserProfileTableAddItem(usable, item);
        UserProfileTableDeleteItem(registered, row - 1);
        FillLists(dialog);
        break;
    }
    case 5200:
    case 5201: {
        SInt32 row = Selection(dialog, kRowUsable);
        Boolean all = control == 5201;
        while (UserProfileTableGetCount(registered) < kUserProfileTableSize && UserProfileTableGetCount(usable) > 0) {
            // Add uses the selected row, and with no selection the index becomes -1 and the loop
            // ends. Add all takes index 0 each round, relying on the delete to close the gap. With
            // three usable profiles and two free registered places, two move and one stays.
            SInt32 from = all ? 0 : row - 1;
            if (from < 0 || from >= UserProfileTableGetCount(usable))
                break;
            // The profile is added to the registered table before it is deleted from the usable
            // one, because the pointer passed refers to the usable table's own entry.
            UserProfileTableAddItem(registered, UserProfileTableGetItem(usable, from));
            UserProfileTableDeleteItem(usable, from);
            if (!all)
                break;
        }
        FillLists(dialog);
        break;
    }
    case 5302:
    case 5305:
    case 5307:
        // Storing before the common Update lets the validation there check the name just typed,
        // not the previous one.
        StoreFields(dialog);
        break;
    case 5303:
        ChooseFile(dialog);
        break;
    default:
        return noErr;
    }
    // Every handled control ends in a rule pass, since adding, deleting or editing can change what
    // the rules allow. Controls without a case return earlier and leave the rules untouched.
    Update(dialog, window);
    return noErr;
}

/* ---- lists ------------------------------------------------------------------------------------ */

/* The item-data callback of both lists: the three columns of row item of the current type. */
static OSStatus ItemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                         DataBrowserItemDataRef itemData, Boolean setValue)
{
    Profile1MDlgData *dialog = DialogOfBrowser(browser);
    ProfileContext *profiles = dialog != NULL ? Profiles(dialog) : NULL;
    // The cells are display only: a request to set a value is turned down, and names change solely
    // through the edit fields.
    if (setValue || profiles == NULL)
        return errDataBrowserPropertyNotSupported;
    SInt32 type = CurrentType(dialog);
    // The list itself decides which table is read; a browser that is not the usable list is taken
    // as the registered one.
    UserProfileTable *table = browser == Control(dialog, kRowUsable) ? ProfileContextGetUsableProfileTable(profiles, type)
                                                                      : ProfileContextGetDriverProfileTable(profiles, type);
    // Item IDs start at 1 because 0 is the Data Browser's own value for no item, hence the step
    // down to a table index.
    const UserProfile *profile = UserProfileTableGetItem(table, (SInt32)item - 1);
    if (profile == NULL)
        return errDataBrowserPropertyNotSupported;
    switch (property) {
    case kPropertyFileName:
        /* A registered profile that lives on the printer carries the printer mark. */
        if (profile->kind == kUserProfileKindOnPrinter && browser == Control(dialog, kRowRegistered)) {
            IconRef icon = GetIQIconRefArgument(kProfileOnPrinterIcon, kIQIconOnPrinter, dialog->session);
            if (icon != NULL) {
                SetDataBrowserItemDataIcon(itemData, icon);
                MyUnregisterIconRef(kImageSignature, kIQIconOnPrinter, icon);
            }
        }
        return SetDataBrowserItemDataText(itemData, profile->fileName != NULL ? profile->fileName : CFSTR(""));
    case kPropertyProfileName:
        return SetDataBrowserItemDataText(itemData, profile->profileName != NULL ? profile->profileName : CFSTR(""));
    case kPropertyLocation: {
        // The stored location is a key and is translated for display. A profile without a location
        // shows the text for three dashes.
        CFStringRef text = CopyLocalized(profile->location != NULL ? profile->location : CFSTR("---"));
        OSStatus status = SetDataBrowserItemDataText(itemData, text);
        if (text != NULL)
            CFRelease(text);
        return status;
    }
    default:
        return errDataBrowserPropertyNotSupported;
    }
}

/* A new selection in the registered list shows its profile in the edit fields. */
static void Notification(ControlRef browser, DataBrowserItemID item, DataBrowserItemNotification message)
{
    (void)item;
    Profile1MDlgData *dialog = DialogOfBrowser(browser);
    // During a rebuild the list is briefly empty. Reacting to that would clear the edit fields and
    // run the rules on a selection that is about to be replaced.
    if (dialog == NULL || dialog->refilling || message != kDataBrowserSelectionSetChanged)
        return;
    // Only the registered list feeds the edit fields. A selection in the usable list still needs
    // the rule pass, because its row is part of the state the rules look at.
    if (browser == Control(dialog, kRowRegistered))
        ShowSelected(dialog);
    Update(dialog, dialog->window);
}

/* The rows 1..n of a table in the list (rows of set items, so an entry being made counts),
 * with row select selected (0: the first). */
static void FillList(Profile1MDlgData *dialog, SInt32 row, UserProfileTable *table, DataBrowserItemID select)
{
    ControlRef browser = Control(dialog, row);
    if (browser == NULL || table == NULL)
        return;
    dialog->refilling = true;
    RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, NULL, 0);
    DataBrowserItemID items[kUserProfileTableSize];
    ItemCount count = 0;
    // The table is read as a run of used entries ended by the first NULL file name or by the table
    // size. An empty file name still counts as used, so a freshly made entry gets its row.
    while (count < kUserProfileTableSize && table->items[count].fileName != NULL) {
        items[count] = (DataBrowserItemID)(count + 1);
        count++;
    }
    if (count > 0) {
        AddDataBrowserItems(browser, kDataBrowserNoItem, count, items, 0);
        // A row outside 1 to count falls back to the first. With three rows, asking for 3 selects
        // 3, while asking for 0 or 5 selects 1.
        DataBrowserItemID chosen = select >= 1 && select <= count ? select : 1;
        SetDataBrowserSelectedItems(browser, 1, &chosen, kDataBrowserItemsAssign);
        RevealDataBrowserItem(browser, chosen, kPropertyFileName, kDataBrowserRevealOnly);
    }
    dialog->refilling = false;
}

static void FillLists(Profile1MDlgData *dialog)
{
    // Refilling puts the selection of both lists back on their first rows, so the fields are
    // reloaded from the registered one afterwards; the suppressed notification would not do it.
    ProfileContext *profiles = Profiles(dialog);
    SInt32 type = CurrentType(dialog);
    FillList(dialog, kRowUsable, ProfileContextGetUsableProfileTable(profiles, type), 1);
    FillList(dialog, kRowRegistered, ProfileContextGetDriverProfileTable(profiles, type), 1);
    ShowSelected(dialog);
}

/* The selected row of a list (1..n), 0 when none. */
static SInt32 Selection(Profile1MDlgData *dialog, SInt32 row)
{
    ControlRef browser = Control(dialog, row);
    DataBrowserItemID first = 0, last = 0;
    // Item IDs are the row numbers given by FillList, so the anchor's first item is the answer
    // directly. A missing list or a failed query also counts as no selection.
    if (browser == NULL || GetDataBrowserSelectionAnchor(browser, &first, &last) != noErr)
        return 0;
    return (SInt32)first;
}

/* The selected registered profile into the edit fields (emptied without one). */
static void ShowSelected(Profile1MDlgData *dialog)
{
    UserProfileTable *registered = ProfileContextGetDriverProfileTable(Profiles(dialog), CurrentType(dialog));
    // With nothing selected the index passed is -1, and the code counts on getting NULL for it. An
    // entry without a file name is an unused place and is treated the same way.
    UserProfile *item = UserProfileTableGetItem(registered, Selection(dialog, kRowRegistered) - 1);
    if (item != NULL && item->fileName == NULL)
        item = NULL;
    PDEControlDataSetPPDValueString(&dialog->bindings[kRowFileName], item != NULL ? item->fileName : CFSTR(""));
    PDEControlDataSetPPDValueString(&dialog->bindings[kRowProfileName], item != NULL ? item->profileName : CFSTR(""));
    // A profile without a location, or no profile at all, puts the menu on its default, so the
    // location of the previously shown profile does not linger.
    if (item != NULL && item->location != NULL)
        PDEControlDataSetPPDValueString(&dialog->bindings[kRowLocation], item->location);
    else
        PDEControlDataSetDefaultSetting(&dialog->bindings[kRowLocation]);
    // The bindings are set first and then pushed to the controls. Drawing each one at once shows
    // the new contents without waiting for the next window update.
    for (SInt32 row : {kRowFileName, kRowProfileName, kRowLocation}) {
        PDEControlDataUpdateControl(&dialog->bindings[row]);
        if (Control(dialog, row) != NULL)
            Draw1Control(Control(dialog, row));
    }
}

/* The edit fields and the location into the selected registered profile (not one on the
 * printer, whose names are the printer's). */
static void StoreFields(Profile1MDlgData *dialog)
{
    UserProfileTable *registered = ProfileContextGetDriverProfileTable(Profiles(dialog), CurrentType(dialog));
    SInt32 row = Selection(dialog, kRowRegistered);
    UserProfile *item = UserProfileTableGetItem(registered, row - 1);
    if (item == NULL || item->fileName == NULL || item->kind == kUserProfileKindOnPrinter)
        return;
    // The controls are read into the bindings before the profile is written. A caller that has
    // changed only a binding must therefore update its control first, or the old field text would
    // overwrite the change.
    for (SInt32 r : {kRowFileName, kRowProfileName, kRowLocation})
        PDEControlDataUpdateSetting(&dialog->bindings[r]);
    CFStringRef where = PDEControlDataGetPPDValueString(&dialog->bindings[kRowLocation]);
    // The profile's own flag and kind are passed back in, so an edit replaces just the two names
    // and the location.
    SetUserProfile(item, item->flag, item->kind, dialog->bindings[kRowFileName].text,
                   dialog->bindings[kRowProfileName].text, where != NULL ? where : kProfileDefaultLocation);
    ControlRef browser = Control(dialog, kRowRegistered);
    DataBrowserItemID id = (DataBrowserItemID)row;
    // Redrawing one row, in place of refilling the list, keeps the selection where it is, so
    // typing continues to go into the same profile.
    if (browser != NULL)
        UpdateDataBrowserItems(browser, kDataBrowserNoItem, 1, &id, 0, kDataBrowserNoItem);
}

/*
 * ValidateSelectedItem() - the selected registered profile's names without the characters the
 * fields' text rules reject; a changed name goes, with writeFields, into its field and, with
 * updateRow, the row is redrawn.
 */
static void ValidateSelectedItem(Profile1MDlgData *dialog, Boolean writeFields, Boolean updateRow)
{
    UserProfileTable *registered = ProfileContextGetDriverProfileTable(Profiles(dialog), CurrentType(dialog));
    SInt32 row = Selection(dialog, kRowRegistered);
    UserProfile *item = UserProfileTableGetItem(registered, row - 1);
    if (item == NULL || item->fileName == NULL)
        return;
    // The names are corrected in the profile itself and the result tells by bits which of them
    // changed; both can be set at once. A zero result leaves fields and row alone, so ordinary
    // typing is not disturbed by rewriting the field.
    UInt32 changed = Profile1MDlgValidateProfileNames(item, dialog->bindings[kRowFileName].textInfo,
                                                      dialog->bindings[kRowProfileName].textInfo);
    if (changed == 0)
        return;
    if (writeFields) {
        if (changed & kProfile1MFileNameChanged) {
            PDEControlDataSetPPDValueString(&dialog->bindings[kRowFileName], item->fileName);
            PDEControlDataUpdateControl(&dialog->bindings[kRowFileName]);
        }
        if (changed & kProfile1MProfileNameChanged) {
            PDEControlDataSetPPDValueString(&dialog->bindings[kRowProfileName], item->profileName);
            PDEControlDataUpdateControl(&dialog->bindings[kRowProfileName]);
        }
    }
    ControlRef browser = Control(dialog, kRowRegistered);
    DataBrowserItemID id = (DataBrowserItemID)row;
    if (updateRow && browser != NULL)
        UpdateDataBrowserItems(browser, kDataBrowserNoItem, 1, &id, 0, kDataBrowserNoItem);
}

/* While the rules hold the focus in the edit fields, a limited control is answered with the
 * focus message and the focus goes to the file-name field. True when refused. */
static Boolean RefusedByFocusLimit(Profile1MDlgData *dialog, UInt32 controlID)
{
    if (!Profile1MDlg_IsFocusLimited(dialog->rules, controlID))
        return false;
    CFStringRef message =
        Profile1MDlg_CreateMessage(dialog->rules->focusMessageKey, dialog->rules->focusArguments);
    // The rules may supply no message; the alert then appears with empty text, and the control is
    // refused all the same.
    MyShowAlertArgument(kAlertCautionAlert, message != NULL ? message : CFSTR(""), NULL, 1, 1, NULL, NULL, NULL,
                        false, dialog->session);
    if (message != NULL)
        CFRelease(message);
    if (dialog->window != NULL)
        SetKeyboardFocus(dialog->window, Control(dialog, kRowFileName), kControlEditTextPart);
    return true;
}

/*
 * ChooseFile() - the file chooser; a chosen file's name (the last part of its path, as text)
 * goes into the file-name field and the selected registered profile.
 */
static void ChooseFile(Profile1MDlgData *dialog)
{
    NavDialogCreationOptions options;
    NavDialogRef chooser = NULL;
    NavGetDefaultDialogCreationOptions(&options);
    if (NavCreateChooseFileDialog(&options, NULL, NULL, NULL, NULL, dialog, &chooser) != noErr)
        return;
    NavDialogRun(chooser);
    NavReplyRecord reply;
    // The reply is fetched only after a confirmed choice, and it is disposed only inside this
    // branch. On cancel it is never filled in, so it must not be touched after the branch.
    if (NavDialogGetUserAction(chooser) == kNavUserActionChoose && NavDialogGetReply(chooser, &reply) == noErr) {
        // The first selected file is used. The URL belongs to the reply, so the name is copied
        // from it before the reply is disposed. A path ending in Profiles/Proof.icc yields
        // Proof.icc.
        CFURLRef url = (CFURLRef)CFArrayGetValueAtIndex(reply.selection, 0);
        CFStringRef name = url != NULL ? CFURLCopyLastPathComponent(url) : NULL;
        if (!CFStringIsEmpty(name)) {
            PDEControlDataSetPPDValueString(&dialog->bindings[kRowFileName], name);
            // The control has to show the name before StoreFields is called, because that function
            // reads the field back from the control.
            PDEControlDataUpdateControl(&dialog->bindings[kRowFileName]);
            if (Control(dialog, kRowFileName) != NULL)
                Draw1Control(Control(dialog, kRowFileName));
            StoreFields(dialog);
        }
        if (name != NULL)
            CFRelease(name);
        NavDisposeReply(&reply);
    }
    NavDialogDispose(chooser);
}

/* ---- helpers ------------------------------------------------------------------------------------ */

/* A menu option keyed key: the non-empty strings of names (else the fallback names), each a
 * choice with its localized text; default the first. Owned by the caller. */
static PPDUIOption *CreateMenuOption(CFStringRef key, CFArrayRef names, const CFStringRef *fallback, CFIndex count)
{
    PPDUIOption *option = (PPDUIOption *)calloc(1, sizeof(PPDUIOption));
    if (option == NULL)
        return NULL;
    option->key = (CFStringRef)CFRetain(key);
    option->alias = CopyLocalized(key);
    std::vector<CFStringRef> keys, texts;
    // The fallback applies only when there is no array at all. An array that exists but is empty
    // gives an option without choices.
    CFIndex n = names != NULL ? CFArrayGetCount(names) : count;
    for (CFIndex i = 0; i < n; i++) {
        CFStringRef name =
            names != NULL ? (CFStringRef)CFArrayGetValueAtIndexWithType(names, i, kCFUtilTypeString) : fallback[i];
        // Skipped entries leave no gap in the menu. From RGBColor, an empty string and Destination
        // come two choices, with Destination as number 2; this is why CurrentType goes by the
        // choice's string and not by its number.
        if (CFStringIsEmpty(name))
            continue;
        keys.push_back(name);
        texts.push_back(CopyLocalized(name));
    }
    PPDUIOptionAppendItemsWithStrings(option, (CFIndex)keys.size(), keys.data(), texts.data());
    // The translated texts were created in this function and are released here. The keys are
    // borrowed from the array or the fallback table, so they are left alone.
    for (CFStringRef text : texts)
        if (text != NULL)
            CFRelease(text);
    return option;
}

/* The lists' profile type: the type popup's choice. */
static SInt32 CurrentType(Profile1MDlgData *dialog)
{
    // A missing or unknown choice counts as RGBColor, so callers get a valid profile type in every
    // case.
    CFStringRef choice = PDEControlDataGetPPDValueString(&dialog->bindings[kRowType]);
    if (CFStringEqualTo(choice, CFSTR("Simulation"), false))
        return kProfileTypeSimulation;
    if (CFStringEqualTo(choice, CFSTR("Destination"), false))
        return kProfileTypeDestination;
    return kProfileTypeRGBColor;
}

static ProfileContext *Profiles(Profile1MDlgData *dialog)
{
    // The context is looked up anew on each call and not kept in the dialog. The result can be
    // NULL, which is why CreateData, Update, OnChangedItem and ItemData test it.
    return ImagePluginGetProfileContext(ImagePluginGetContextArgument(dialog->session));
}

/* The row's control in the dialog window, NULL while closed. */
static ControlRef Control(Profile1MDlgData *dialog, SInt32 row)
{
    ControlRef control = NULL;
    ControlID id = {kImageSignature, (SInt32)kControlTableProfile1M[row].controlID};
    if (dialog->window == NULL || GetControlByID(dialog->window, &id, &control) != noErr)
        return NULL;
    return control;
}

static CFStringRef CopyLocalized(CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    // The caller owns the result on both paths, which is why the plain key is retained when there
    // is no bundle. The key also serves as the default text, so an untranslated key such as Disk
    // appears as itself.
    return bundle != NULL ? CFBundleCopyLocalizedString(bundle, key, key, kProfileStringsTable)
                          : (CFStringRef)CFRetain(key);
}

/* The dialog whose list browser is, NULL when none. */
static Profile1MDlgData *DialogOfBrowser(ControlRef browser)
{
    // Each open dialog adds at most two entries, one per list, so a linear search is enough.
    for (const auto &entry : gProfileBrowsers)
        if (entry.first == browser)
            return entry.second;
    return NULL;
}
