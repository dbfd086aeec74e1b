/*
 * PDECoreSkeleton.cpp - the plug-in skeleton: variant selection, creation of the main pane
 * and the dialogs, forwarding, load, save and summary, over a plug-in's description.
 *
 * The variants are chosen once, when the plug-in context is made; groups without a dialog
 * keep type ID 0 and a NULL CoreDialog for the context's whole life and every walk over the
 * groups skips them.
 */
#include "PDECoreSkeleton.h"

#include <stdlib.h>

#include "PDECoreCFUtil.h"
#include "PDECoreConditions.h"
#include "PDECoreCustomize.h"
#include "PDECoreFrame.h"
#include "PDECoreWindowUtil.h"

/* Results of creating a context. */
#define kCorePluginNoVariantErr (-1)

/* The operations of a dialog row that has none: every slot NULL. */
static const CoreDialogVTable kCorePluginEmptyDialogVTable = {};

static CFStringRef VariantOfEntry(CFTypeRef entry, PMPrintSession session);
static Boolean TableKeyEquals(const char *key, CFStringRef value);
static const UIGroupEntry *FindGroup(const CorePluginDescription *plugin, UInt32 groupID);
static UInt32 *GroupTypeIDField(void *context, const UIGroupEntry *group);
static CoreDialog **GroupDialogField(void *context, const UIGroupEntry *group);
static PMPrintSession *SessionField(const CorePluginDescription *plugin, void *context);
static OSStatus CreateMainPane(const CorePluginDescription *plugin, void *context, CFDictionaryRef section,
                               PMPrintSession session);
static void CreateDialogs(const CorePluginDescription *plugin, void *context, CFDictionaryRef section,
                          PMPrintSession session);
static CFStringRef CreateStringFromASCII(const char *text);

/*
 * CorePluginSkeletonCreateContext() - allocates the plug-in context zeroed, stores it into
 * *data and the session into it, reads the bundle section, picks the main pane's row and
 * creates the pane, then (Tray) the extra state, then one dialog per group whose variant
 * names a row. Returns 0, -108, -1, the pane's CreateData failure, or -50 (see the header).
 */
OSStatus CorePluginSkeletonCreateContext(const CorePluginDescription *plugin, void **data, PMPrintSession session)
{
    if (plugin == NULL || data == NULL || plugin->contextSize < sizeof(CorePluginMainPane))
        return paramErr;

    void *context = calloc(1, plugin->contextSize);
    if (context == NULL)
        return memFullErr;
    CFStringRef bundleName = CreateStringFromASCII(plugin->bundleName);
    CFDictionaryRef section = bundleName != NULL ? MyPListCreateCustomInfoDictionary(NULL, bundleName) : NULL;
    if (bundleName != NULL)
        CFRelease(bundleName);
    *data = context;
    *SessionField(plugin, context) = session;
    if (plugin->hooks.CreateBeforeMain != NULL)
        plugin->hooks.CreateBeforeMain(context, session);

    OSStatus result = CreateMainPane(plugin, context, section, session);

    if (plugin->hooks.CreateAfterMain != NULL && plugin->hooks.CreateAfterMain(context, section, session) != noErr)
        result = paramErr;

    if (result == noErr)
        CreateDialogs(plugin, context, section, session);

    if (section != NULL)
        CFRelease(section);
    return result;
}

/*
 * CorePluginSkeletonReleaseContext() - deletes the main pane's data, finalizes the detail
 * area, deletes every group's dialog in table order, frees the extra state and the context.
 */
void CorePluginSkeletonReleaseContext(const CorePluginDescription *plugin, void *context)
{
    if (plugin == NULL || context == NULL)
        return;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable != NULL && main->vtable->ReleaseContext != NULL)
        main->vtable->ReleaseContext(main->data);
    main->data = NULL;
    if (plugin->hooks.FinalizeDetail != NULL)
        plugin->hooks.FinalizeDetail(context);
    for (SInt32 i = 0; i < plugin->groupCount; i++) {
        CoreDialog **dialog = GroupDialogField(context, &plugin->groups[i]);
        if (*dialog != NULL)
            CoreDialogDeleteData(*dialog);
        *dialog = NULL;
    }
    if (plugin->hooks.ReleaseExtra != NULL)
        plugin->hooks.ReleaseExtra(context);
    free(context);
}

/*
 * CorePluginSkeletonOnEmbed() - the main pane embeds its controls into the content pane; on
 * success the detail area is set up: the "DetailInfo" nib controls into the detail box (for
 * the plug-ins that have them) and the plug-in's own detail set-up. Returns the pane's status
 * (0 without the slot or a context).
 */
OSStatus CorePluginSkeletonOnEmbed(const CorePluginDescription *plugin, void *context, ControlRef contentPane,
                                   ControlRef detailBox)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    OSStatus result = noErr;
    if (main->vtable != NULL && main->vtable->OnEmbed != NULL)
        result = main->vtable->OnEmbed(main->data, contentPane, detailBox);
    if (result != noErr)
        return result;

    if ((plugin->options & kCorePluginEmbedDetailInfo) != 0 && detailBox != NULL) {
        CFStringRef nibName = CreateStringFromASCII(plugin->nibName);
        if (nibName != NULL) {
            EmbedControlsFromNib(nibName, kCorePluginDetailInfoWindow, detailBox);
            CFRelease(nibName);
        }
    }
    if (plugin->hooks.EmbedDetail != NULL)
        plugin->hooks.EmbedDetail(context, detailBox, *SessionField(plugin, context));
    return result;
}

/*
 * CorePluginSkeletonOnOpen() - the main pane's OnOpen; the plug-ins that ask for it then run
 * their own OnUpdate(0). Returns the pane's OnOpen status (0 without the slot).
 */
OSStatus CorePluginSkeletonOnOpen(const CorePluginDescription *plugin, void *context, SInt32 mode)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    OSStatus result = noErr;
    if (main->vtable != NULL && main->vtable->OnOpen != NULL)
        result = main->vtable->OnOpen(main->data, mode);
    if ((plugin->options & kCorePluginUpdateAfterOpen) != 0)
        CorePluginSkeletonOnUpdate(plugin, context, 0);
    return result;
}

/*
 * CorePluginSkeletonOnClose() - the main pane's OnClose. Its status, 0 without the slot.
 */
OSStatus CorePluginSkeletonOnClose(const CorePluginDescription *plugin, void *context)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable == NULL || main->vtable->OnClose == NULL)
        return noErr;
    return main->vtable->OnClose(main->data);
}

/*
 * CorePluginSkeletonOnOK() - the plug-in's own print-time check when it has one, else the
 * main pane's OnOK. Its status, 0 without the slot (the print goes on).
 */
OSStatus CorePluginSkeletonOnOK(const CorePluginDescription *plugin, void *context)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    if (plugin->hooks.OnOK != NULL)
        return plugin->hooks.OnOK(context);
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable == NULL || main->vtable->OnOK == NULL)
        return noErr;
    return main->vtable->OnOK(main->data);
}

/*
 * CorePluginSkeletonOnReset() - the main pane's OnReset, when it has one.
 */
void CorePluginSkeletonOnReset(const CorePluginDescription *plugin, void *context)
{
    if (plugin == NULL || context == NULL)
        return;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable != NULL && main->vtable->OnReset != NULL)
        main->vtable->OnReset(main->data);
}

/*
 * CorePluginSkeletonGetTitle() - the main pane's title (a new string the caller releases).
 * Its status; 0 with *title untouched without the slot.
 */
OSStatus CorePluginSkeletonGetTitle(const CorePluginDescription *plugin, void *context, CFStringRef *title)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable == NULL || main->vtable->GetTitle == NULL)
        return noErr;
    return main->vtable->GetTitle(main->data, title);
}

/*
 * CorePluginSkeletonOnUpdate() - the main pane's OnUpdate, only while the session's
 * PDECoreContext is embedded. Its status; 0 otherwise.
 */
OSStatus CorePluginSkeletonOnUpdate(const CorePluginDescription *plugin, void *context, SInt32 flag)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    PDECoreContext *core = PDECoreGetContextArgument(*SessionField(plugin, context));
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (core == NULL || !core->embedded || main->vtable == NULL || main->vtable->OnUpdate == NULL)
        return noErr;
    return main->vtable->OnUpdate(main->data, flag);
}

/*
 * CorePluginSkeletonLoadData() - the plug-in's first step, the main pane's LoadData, then the
 * dialogs' in group order when the plug-in loads them; the pane is refreshed when it is open.
 * Returns the pane's status (0 without the slot).
 */
OSStatus CorePluginSkeletonLoadData(const CorePluginDescription *plugin, void *context, CFDictionaryRef dictionary,
                                    SInt32 saveMode)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    if (plugin->hooks.LoadBefore != NULL)
        plugin->hooks.LoadBefore(context, dictionary, saveMode);

    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    OSStatus result = noErr;
    if (main->vtable != NULL && main->vtable->LoadData != NULL)
        result = main->vtable->LoadData(main->data, dictionary, saveMode);

    if ((plugin->options & kCorePluginLoadSaveDialogs) != 0) {
        for (SInt32 i = 0; i < plugin->groupCount; i++) {
            CoreDialog *dialog = *GroupDialogField(context, &plugin->groups[i]);
            if (dialog != NULL)
                CoreDialogLoadData(dialog, dictionary, saveMode);
        }
    }

    PMPrintSession session = *SessionField(plugin, context);
    PDECoreContext *core = PDECoreGetContextArgument(session);
    if (core != NULL && core->open)
        PDECoreUpdateArgument(0, session);
    return result;
}

/*
 * CorePluginSkeletonSaveData() - the plug-in's OnUpdate (1 while the pane is open) so that
 * the pane's data reflect its controls, the main pane's SaveData, then the dialogs' in group
 * order when the plug-in saves them. Returns the pane's status (0 without the slot).
 */
OSStatus CorePluginSkeletonSaveData(const CorePluginDescription *plugin, void *context,
                                    CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    PDECoreContext *core = PDECoreGetContextArgument(*SessionField(plugin, context));
    CorePluginSkeletonOnUpdate(plugin, context, core != NULL && core->open ? 1 : 0);

    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    OSStatus result = noErr;
    if (main->vtable != NULL && main->vtable->SaveData != NULL)
        result = main->vtable->SaveData(main->data, dictionary, saveMode);

    if ((plugin->options & kCorePluginLoadSaveDialogs) != 0) {
        for (SInt32 i = 0; i < plugin->groupCount; i++) {
            CoreDialog *dialog = *GroupDialogField(context, &plugin->groups[i]);
            if (dialog != NULL)
                CoreDialogSaveData(dialog, dictionary, saveMode);
        }
    }
    return result;
}

/*
 * CorePluginSkeletonGetSummary() - the main pane's summary lines (its status ignored), then,
 * for the plug-ins that list them, every dialog's summary of mode 0 in group order. 0.
 */
OSStatus CorePluginSkeletonGetSummary(const CorePluginDescription *plugin, void *context, CFMutableArrayRef titles,
                                      CFMutableArrayRef values)
{
    if (plugin == NULL || context == NULL)
        return noErr;
    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    if (main->vtable != NULL && main->vtable->GetSummary != NULL)
        main->vtable->GetSummary(main->data, titles, values);
    if ((plugin->options & kCorePluginSummaryDialogs) != 0) {
        for (SInt32 i = 0; i < plugin->groupCount; i++) {
            CoreDialog *dialog = *GroupDialogField(context, &plugin->groups[i]);
            if (dialog != NULL)
                CoreDialogGetSummary(dialog, titles, values, kCoreDialogSummaryPrintDialog);
        }
    }
    return noErr;
}

/*
 * CorePluginSkeletonGetContextArgument() - the plug-in data of the session's PDECoreContext
 * (borrowed), NULL when the session has no context.
 */
void *CorePluginSkeletonGetContextArgument(PMPrintSession session)
{
    PDECoreContext *core = PDECoreGetContextArgument(session);
    return core != NULL ? core->pluginData : NULL;
}

/*
 * CorePluginSkeletonGetDialogData() - the CoreDialog stored for the group (borrowed); NULL
 * for an unknown group, a group without dialog or a NULL context.
 */
CoreDialog *CorePluginSkeletonGetDialogData(const CorePluginDescription *plugin, void *context, UInt32 groupID)
{
    const UIGroupEntry *group = FindGroup(plugin, groupID);
    if (group == NULL || context == NULL)
        return NULL;
    return *GroupDialogField(context, group);
}

/*
 * CorePluginSkeletonGetUIGroupID() - the group ID of the group table's row index; 0 when the
 * index is outside the rows.
 */
UInt32 CorePluginSkeletonGetUIGroupID(const CorePluginDescription *plugin, SInt32 index)
{
    if (plugin == NULL || index < 0 || index >= plugin->groupCount)
        return 0;
    return plugin->groups[index].groupID;
}

/*
 * CorePluginSkeletonGetDialogGroupCount() - the number of rows of the group table.
 */
SInt32 CorePluginSkeletonGetDialogGroupCount(const CorePluginDescription *plugin)
{
    return plugin != NULL ? plugin->groupCount : 0;
}

/*
 * CorePluginSkeletonGetDialogTypeID() - the dialog type ID chosen for the group; 0 without a
 * dialog, for an unknown group or a NULL context.
 */
UInt32 CorePluginSkeletonGetDialogTypeID(const CorePluginDescription *plugin, void *context, UInt32 groupID)
{
    const UIGroupEntry *group = FindGroup(plugin, groupID);
    if (group == NULL || context == NULL)
        return 0;
    return *GroupTypeIDField(context, group);
}

/*
 * CorePluginSkeletonGetMainPane() - the main-pane fields at the start of a plug-in context.
 */
CorePluginMainPane *CorePluginSkeletonGetMainPane(void *context)
{
    return (CorePluginMainPane *)context;
}

/*
 * CorePluginSkeletonGetPluginTypeKey() - the "DialogType" of the section's "Main" entry as a
 * variant (see VariantOfEntry); NULL when a level is missing.
 */
CFStringRef CorePluginSkeletonGetPluginTypeKey(const CorePluginDescription *plugin, CFDictionaryRef section,
                                               PMPrintSession session)
{
    (void)plugin;
    CFDictionaryRef main = (CFDictionaryRef)CFDictionaryGetValueWithType(section, kCorePluginMainKey, kCFUtilTypeDictionary);
    if (main == NULL)
        return NULL;
    return VariantOfEntry(CFDictionaryGetValue(main, kCorePluginDialogTypeKey), session);
}

/*
 * CorePluginSkeletonGetDialogTypeKey() - the "DialogType" of the group's dictionary (under
 * the group's name) as a variant; NULL for an unknown group ID or a missing level.
 */
CFStringRef CorePluginSkeletonGetDialogTypeKey(const CorePluginDescription *plugin, CFDictionaryRef section,
                                               UInt32 groupID, PMPrintSession session)
{
    const UIGroupEntry *group = FindGroup(plugin, groupID);
    if (group == NULL || section == NULL)
        return NULL;
    CFStringRef name = CreateStringFromASCII(group->groupName);
    if (name == NULL)
        return NULL;
    CFDictionaryRef entry = (CFDictionaryRef)CFDictionaryGetValueWithType(section, name, kCFUtilTypeDictionary);
    CFRelease(name);
    if (entry == NULL)
        return NULL;
    return VariantOfEntry(CFDictionaryGetValue(entry, kCorePluginDialogTypeKey), session);
}

/*
 * CorePluginSkeletonFindPluginKey() - the index of the main key table's row whose
 * "DialogType" equals value ignoring case, searched from the last row; -1 when none.
 */
SInt32 CorePluginSkeletonFindPluginKey(const CorePluginDescription *plugin, CFStringRef value)
{
    if (plugin == NULL || plugin->mainTable == NULL || value == NULL)
        return -1;
    for (SInt32 i = plugin->mainCount - 1; i >= 0; i--) {
        if (TableKeyEquals(plugin->mainTable[i].dialogType, value))
            return i;
    }
    return -1;
}

/*
 * DialogItemTableFindKey() - the index of the row whose "DialogType" equals value ignoring
 * case, searched from the last row (so "None" finds the terminator); -1 when none.
 */
SInt32 DialogItemTableFindKey(const DialogItemEntry *table, SInt32 count, CFStringRef value)
{
    if (table == NULL || value == NULL)
        return -1;
    for (SInt32 i = count - 1; i >= 0; i--) {
        if (TableKeyEquals(table[i].dialogType, value))
            return i;
    }
    return -1;
}

/*
 * DialogItemTableFindType() - the index of the row with that type ID, searched from the last
 * row; -1 when none.
 */
SInt32 DialogItemTableFindType(const DialogItemEntry *table, SInt32 count, UInt32 typeID)
{
    if (table == NULL)
        return -1;
    for (SInt32 i = count - 1; i >= 0; i--) {
        if (table[i].typeID == typeID)
            return i;
    }
    return -1;
}

/*
 * VariantOfEntry() - a "DialogType" value as a variant: a string as it stands; an array as a
 * conditional item list, the selected item's "STRING" or "None" when no item holds; NULL for
 * anything else. The result is borrowed from the entry, or a constant.
 */
static CFStringRef VariantOfEntry(CFTypeRef entry, PMPrintSession session)
{
    if (entry == NULL)
        return NULL;
    if (CFGetTypeID(entry) == CFStringGetTypeID())
        return (CFStringRef)entry;
    if (CFGetTypeID(entry) != CFArrayGetTypeID())
        return NULL;
    CFStringRef variant = CFSTR(kCorePluginNoVariant);
    if (!MyCSTItemConditionsArrayGetTrayIndex((CFArrayRef)entry, session, &variant, NULL))
        return NULL;
    return variant;
}

/*
 * TableKeyEquals() - whether a table's ASCII key equals the string, letter case ignored.
 */
static Boolean TableKeyEquals(const char *key, CFStringRef value)
{
    CFStringRef string = CreateStringFromASCII(key);
    if (string == NULL)
        return false;
    Boolean equal = CFStringEqualTo(string, value, false);
    CFRelease(string);
    return equal;
}

/*
 * FindGroup() - the group table's row with that ID, searched from the last row; NULL when
 * none.
 */
static const UIGroupEntry *FindGroup(const CorePluginDescription *plugin, UInt32 groupID)
{
    if (plugin == NULL || plugin->groups == NULL)
        return NULL;
    for (SInt32 i = plugin->groupCount - 1; i >= 0; i--) {
        if (plugin->groups[i].groupID == groupID)
            return &plugin->groups[i];
    }
    return NULL;
}

/*
 * GroupTypeIDField(), GroupDialogField(), SessionField() - the context's fields that the
 * description places by offset.
 */
static UInt32 *GroupTypeIDField(void *context, const UIGroupEntry *group)
{
    return (UInt32 *)((char *)context + group->typeIDField);
}

static CoreDialog **GroupDialogField(void *context, const UIGroupEntry *group)
{
    return (CoreDialog **)((char *)context + group->dialogField);
}

static PMPrintSession *SessionField(const CorePluginDescription *plugin, void *context)
{
    return (PMPrintSession *)((char *)context + plugin->sessionField);
}

/*
 * CreateMainPane() - picks the main pane's row by the section's "Main" variant and creates
 * the pane's data. Returns 0, -1 without section, variant, row, type ID or operations, or the
 * pane's CreateData status.
 */
static OSStatus CreateMainPane(const CorePluginDescription *plugin, void *context, CFDictionaryRef section,
                               PMPrintSession session)
{
    if (section == NULL)
        return kCorePluginNoVariantErr;
    CFStringRef variant = CorePluginSkeletonGetPluginTypeKey(plugin, section, session);
    SInt32 row = CorePluginSkeletonFindPluginKey(plugin, variant);
    if (row < 0)
        return kCorePluginNoVariantErr;
    const PluginItemEntry *entry = &plugin->mainTable[row];
    const CorePluginVTable *vtable = entry->queryInterface != NULL ? entry->queryInterface() : NULL;
    if (entry->typeID == 0 || vtable == NULL)
        return kCorePluginNoVariantErr;

    CorePluginMainPane *main = CorePluginSkeletonGetMainPane(context);
    main->typeID = entry->typeID;
    main->vtable = vtable;
    if (vtable->CreateContext == NULL)
        return noErr;
    return vtable->CreateContext(&main->data, session);
}

/*
 * CreateDialogs() - for every group in table order: the row its variant names gives the type
 * ID and the dialog (created with the bundle's nib file and the row's window; its status is
 * not checked). No variant, "None" or an unknown one leave type ID 0 and no dialog.
 */
static void CreateDialogs(const CorePluginDescription *plugin, void *context, CFDictionaryRef section,
                          PMPrintSession session)
{
    CFStringRef nibName = CreateStringFromASCII(plugin->nibName);
    for (SInt32 i = 0; i < plugin->groupCount && i < kCorePluginMaxGroups; i++) {
        const UIGroupEntry *group = &plugin->groups[i];
        UInt32 *typeID = GroupTypeIDField(context, group);
        CoreDialog **dialog = GroupDialogField(context, group);
        *typeID = 0;
        *dialog = NULL;

        CFStringRef variant = CorePluginSkeletonGetDialogTypeKey(plugin, section, group->groupID, session);
        if (variant == NULL)
            continue;
        SInt32 row = DialogItemTableFindKey(group->items, group->itemCount, variant);
        if (row < 0 || group->items[row].typeID == 0)
            continue;

        const DialogItemEntry *item = &group->items[row];
        *typeID = item->typeID;
        const CoreDialogVTable *vtable = item->queryInterface != NULL ? item->queryInterface() : NULL;
        if (vtable == NULL && (plugin->options & kCorePluginEmptyTableForMissing) != 0)
            vtable = &kCorePluginEmptyDialogVTable;
        CFStringRef windowName = CreateStringFromASCII(item->windowName);
        CoreDialogCreateDataArgument(dialog, item->typeID, nibName, windowName, vtable, session);
        if (windowName != NULL)
            CFRelease(windowName);
    }
    if (nibName != NULL)
        CFRelease(nibName);
}

/*
 * CreateStringFromASCII() - a new string of a table's ASCII text (the caller releases it),
 * NULL for NULL.
 */
static CFStringRef CreateStringFromASCII(const char *text)
{
    if (text == NULL)
        return NULL;
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingASCII);
}
