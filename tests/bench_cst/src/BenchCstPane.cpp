/*
 * BenchCstPane.cpp - the benchmark's pane: a session on the generated queue with an "Output"
 * context and its rule store, a window made in code with a labelled popup per PPD option, the
 * check boxes and list popups the rules act on and the frame's hint controls; a change stores
 * the popup's setting and re-derives the pane with the three passes.
 */
#include "BenchCst.h"

#include <HIToolbox/PlatformUI.h>

#include "PDECoreCSTFile.h"
#include "PDECoreContext.h"
#include "PDECoreFrame.h"
#include "PDECorePlugin.h"
#include "PDECustomTicket.h"
#include "PDECustomWriters.h"

#include <stdio.h>
#include <string.h>

/* Control ids: option popups from 1, their labels from 1001, boxes from 2001, lists from
 * 3001. */
enum { kPopupBase = 1, kLabelBase = 1001, kBoxBase = 2001, kListBase = 3001 };

static CFStringRef MakeString(const std::string &text);
static ControlRef MakePopup(WindowRef window, const Rect *place, int items);

/*
 * BenchPane::Open() - the session on /etc/cups/ppd/<queue>.ppd of the platform root, the
 * context with the rule store read from the root's rule file, the hint texts of the bundle at
 * bundlePath, the window and tables, and the pane's constraint subset.
 */
bool BenchPane::Open(const std::string &queue, const std::string &bundlePath, const BenchSize &size)
{
    if (queue.empty() || bundlePath.empty() || size.options <= 0 || size.options > 1000)
        return false;
    size_ = size;
    if (PlatformPrintSessionCreate(queue.c_str(), NULL, NULL, &session_) != noErr) {
        fprintf(stderr, "bench_cst: no session for queue %s\n", queue.c_str());
        return false;
    }
    ppd_file_t *ppd = NULL;
    if (GetPPDReference(session_, &ppd) != noErr || ppd == NULL) {
        fprintf(stderr, "bench_cst: the session has no PPD\n");
        return false;
    }
    context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
    if (context_ == NULL)
        return false;
    context_->session = session_;
    context_->jobTicketKey = CFSTR("Bench");
    context_->printerID = MakeString("Bench");
    if (PDECoreCreateCSTHelpTableArgument(session_) != noErr || context_->ruleStore == NULL) {
        fprintf(stderr, "bench_cst: the rule file gave no rule store\n");
        return false;
    }

    CFURLRef url = CFURLCreateFromFileSystemRepresentation(NULL, (const UInt8 *)bundlePath.c_str(),
                                                           (CFIndex)bundlePath.size(), true);
    bundle_ = url != NULL ? CFBundleCreate(NULL, url) : NULL;
    if (url != NULL)
        CFRelease(url);
    globalBundleID = CFSTR("org.x7700.tests.cst");
    if (bundle_ == NULL || PDECoreGetBundle() == NULL) {
        fprintf(stderr, "bench_cst: no hint bundle at %s\n", bundlePath.c_str());
        return false;
    }

    Rect bounds = {0, 0, 4000, 800};
    if (CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window_) != noErr)
        return false;
    signature_ = CSTGetControlSignature(session_);
    labelIDs_.resize((size_t)size_.options);
    related_.resize((size_t)size_.options);
    for (int o = 0; o < size_.options; o++) {
        labelIDs_[o] = (UInt32)(kLabelBase + o);
        related_[o] = {1, &labelIDs_[o]};
    }

    /* Option popups with their labels, filled from the PPD. */
    for (int o = 0; o < size_.options; o++) {
        std::string name = BenchOptionName(o);
        Rect label = {(SInt16)(o * 20), 0, (SInt16)(o * 20 + 18), 100};
        Rect place = {(SInt16)(o * 20), 110, (SInt16)(o * 20 + 18), 300};
        ControlRef text = NULL;
        CFStringRef title = MakeString(name);
        CreateStaticTextControl(window_, &label, title, NULL, &text);
        ControlRef popup = MakePopup(window_, &place, 0);
        ControlID textID = {signature_, kLabelBase + o}, popupID = {signature_, kPopupBase + o};
        SetControlID(text, &textID);
        SetControlID(popup, &popupID);
        PPDUIOption *record = CreatePPDUIOption(ppd, name.c_str());
        if (popup == NULL || record == NULL ||
            PDECustomSetPPDItemsForControlArgument(title, kPDEControlKindPopupButton, popup, record, session_) != noErr) {
            fprintf(stderr, "bench_cst: option %s could not be shown\n", name.c_str());
            CFRelease(title);
            DeletePPDUIOption(record);
            return false;
        }
        records_.push_back(record);
        keywords_.push_back(title);
        table_.push_back({(UInt32)(kLabelBase + o), -1, kPDEControlKindStaticText, NULL, -1, NULL});
        table_.push_back({(UInt32)(kPopupBase + o), -1, kPDEControlKindPopupButton, NULL,
                          -1, record});
        SetupPPDKeyItem key = {"", (UInt32)(kPopupBase + o), &related_[o]};
        snprintf(key.key, sizeof key.key, "%s", name.c_str());
        keys_.push_back(key);
    }

    /* Check boxes and list popups the rules act on. */
    for (int b = 0; b < kBenchBoxes; b++) {
        Rect place = {(SInt16)(b * 20), 400, (SInt16)(b * 20 + 18), 500};
        ControlRef box = NULL;
        CreateCheckBoxControl(window_, &place, NULL, 0, true, &box);
        ControlID id = {signature_, kBoxBase + b};
        SetControlID(box, &id);
        table_.push_back({(UInt32)(kBoxBase + b), -1, kPDEControlKindCheckBox, NULL, -1, NULL});
        SetupPPDKeyItem key = {"", (UInt32)(kBoxBase + b), NULL};
        snprintf(key.key, sizeof key.key, "%s", BenchBoxName(b).c_str());
        keys_.push_back(key);
    }
    for (int l = 0; l < kBenchLists; l++) {
        Rect place = {(SInt16)(l * 20), 600, (SInt16)(l * 20 + 18), 700};
        ControlRef popup = MakePopup(window_, &place, kBenchListItems);
        ControlID id = {signature_, kListBase + l};
        SetControlID(popup, &id);
        table_.push_back({(UInt32)(kListBase + l), -1, kPDEControlKindPopupButton, NULL, -1, NULL});
        SetupPPDKeyItem key = {"", (UInt32)(kListBase + l), NULL};
        snprintf(key.key, sizeof key.key, "%s", BenchListName(l).c_str());
        keys_.push_back(key);
    }
    keys_.push_back({"", 0, NULL});

    /* Rows name their keys through the key table's stable strings. */
    for (PDEControlTableItem &row : table_) {
        for (const SetupPPDKeyItem &key : keys_) {
            if (key.controlID == row.controlID && row.kind != kPDEControlKindStaticText)
                row.key = key.key;
        }
    }

    /* The frame's hint icon and text. */
    Rect iconPlace = {700, 0, 732, 32}, hintPlace = {700, 40, 720, 400};
    ControlButtonContentInfo content;
    memset(&content, 0, sizeof content);
    CreateIconControl(window_, &iconPlace, &content, true, &context_->frame.hintIcon);
    CreateStaticTextControl(window_, &hintPlace, NULL, NULL, &context_->frame.hintText);
    ControlID iconID = {kPDECoreFrameSignature, kPDECoreHintIconID}, hintID = {kPDECoreFrameSignature,
                                                                               kPDECoreHintTextID};
    SetControlID(context_->frame.hintIcon, &iconID);
    SetControlID(context_->frame.hintText, &hintID);
    ShowWindow(window_);

    BenchBuildCompiledRules(compiled_, size_, kBenchSeed + 2);
    PDECoreContextInitializePPDConstraints(context_);
    subset_ = CreateUIConstrainstPPDListForEveryUserPaneArgument(keys_.data(), (SInt32)keys_.size(), &subsetCount_,
                                                                 session_);
    ReleaseUIConstrainstPPDListForEveryUserPaneArgument(session_);
    if (subset_ == NULL) {
        fprintf(stderr, "bench_cst: the pane has no constraints\n");
        return false;
    }
    return true;
}

/* BenchPane::Close() - the subset, records, window, context, bundle and session freed. */
void BenchPane::Close()
{
    free(subset_);
    subset_ = NULL;
    for (PPDUIOption *record : records_)
        DeletePPDUIOption(record);
    records_.clear();
    for (CFStringRef keyword : keywords_)
        CFRelease(keyword);
    keywords_.clear();
    if (window_ != NULL)
        DisposeWindow(window_);
    window_ = NULL;
    if (globalBundleRef != NULL)
        CFRelease(globalBundleRef);
    globalBundleRef = NULL;
    globalBundleID = NULL;
    if (bundle_ != NULL)
        CFRelease(bundle_);
    bundle_ = NULL;
    if (session_ != NULL) {
        PDECoreReleaseContextArgument(session_);
        PlatformPrintSessionRelease(session_);
    }
    session_ = NULL;
    context_ = NULL;
}

/*
 * BenchPane::Apply() - what one choice in an option popup costs the pane: the popup's value
 * and its stored setting, then the compiled rules (after the enable pass), the rule-file rules
 * and the PPD constraints of the pane's keys.
 */
void BenchPane::Apply(const BenchChange &change)
{
    if (window_ == NULL || change.option < 0 || change.option >= size_.options)
        return;
    ControlRef popup = Find((UInt32)(kPopupBase + change.option));
    SetControl32BitValue(popup, change.choice + 1);
    PDECustomSetJobTicketWithPopupButtonArgument(keywords_[(size_t)change.option], popup,
                                                 records_[(size_t)change.option], session_);
    SInt32 rows = (SInt32)table_.size(), nKeys = (SInt32)keys_.size() - 1;
    UpdateUIConstraintsSOLIDArgument(table_.data(), rows, compiled_.rules.data(), keys_.data(), nKeys, window_,
                                     session_, true);
    UpdateUIConstraintsPLISTArgument(table_.data(), rows, keys_.data(), nKeys, window_, session_, true);
    UpdateUIConstraintsPPDArgument(table_.data(), rows, subset_, subsetCount_, keys_.data(), nKeys, window_,
                                   session_);
}

/* BenchPane::DisabledItems() - the disabled menu items of the option popups as (option,
 * choice index). */
BenchPairs BenchPane::DisabledItems() const
{
    BenchPairs pairs;
    for (int o = 0; o < size_.options; o++) {
        MenuRef menu = GetControlPopupMenuHandle(Find((UInt32)(kPopupBase + o)));
        for (int c = 0; menu != NULL && c < kBenchChoices; c++) {
            if (!IsMenuItemEnabled(menu, (MenuItemIndex)(c + 1)))
                pairs.insert({o, c});
        }
    }
    return pairs;
}

/* BenchPane::RuleEffects() - disabled boxes plus disabled items of the list popups. */
int BenchPane::RuleEffects() const
{
    int count = 0;
    for (int b = 0; b < kBenchBoxes; b++)
        count += IsControlEnabled(Find((UInt32)(kBoxBase + b))) ? 0 : 1;
    for (int l = 0; l < kBenchLists; l++) {
        MenuRef menu = GetControlPopupMenuHandle(Find((UInt32)(kListBase + l)));
        for (int i = 1; menu != NULL && i <= kBenchListItems; i++)
            count += IsMenuItemEnabled(menu, (MenuItemIndex)i) ? 0 : 1;
    }
    return count;
}

/* BenchPane::HintShown() - whether the frame's hint text is visible. */
bool BenchPane::HintShown() const
{
    return context_ != NULL && context_->frame.hintText != NULL && IsControlVisible(context_->frame.hintText);
}

/* BenchPane::StoredRules() - the rules of the context's store before its end rule. */
int BenchPane::StoredRules() const
{
    const CSTHelpTable *store = context_ != NULL ? context_->ruleStore : NULL;
    int count = 0;
    while (store != NULL && count < kCSTHelpMaxRules && store->rules[count] != NULL &&
           store->rules[count]->instruction != MAIN_OPERATOR_MIN)
        count++;
    return count;
}

/* BenchPane::Find() - the pane's control with this id, or NULL. */
ControlRef BenchPane::Find(UInt32 id) const
{
    return CSTFindControl(window_, signature_, id);
}

/* A new string of UTF-8 text (the caller releases it). */
static CFStringRef MakeString(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

/* A popup of the window with a menu of its own holding items "Item 1".."Item n" (none: an
 * empty menu to be filled), value 1; NULL when the control cannot be made. */
static ControlRef MakePopup(WindowRef window, const Rect *place, int items)
{
    ControlRef popup = NULL;
    MenuRef menu = NULL;
    if (CreatePopupButtonControl(window, place, NULL, 0, false, 0, 0, 0, &popup) != noErr ||
        CreateNewMenu(0, 0, &menu) != noErr)
        return popup;
    for (int i = 0; i < items; i++) {
        CFStringRef item = MakeString("Item " + std::to_string(i + 1));
        AppendMenuItemTextWithCFString(menu, item, 0, 0, NULL);
        CFRelease(item);
    }
    SetControlPopupMenuHandle(popup, menu);
    ReleaseMenu(menu);
    SetControl32BitValue(popup, 1);
    return popup;
}
