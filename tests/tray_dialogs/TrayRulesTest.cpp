/*
 * TrayRulesTest.cpp - the tray variant of the rule-file pass on the 1M tray list's window:
 * conditions on the selected tray, DPICO by index and by name, and which rules it runs.
 */
#include "SessionFixture.h"
#include "TrayDialogs.h"

#include "PDECoreCSTFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* A rule-file section with one condition group per rule and the rules given as XML. */
std::string Section(const std::vector<std::string> &groups, const std::vector<std::string> &rules,
                    const std::string &expression = "<string>0</string><string>IDENT_NONE</string>")
{
    // Each string in groups becomes its own inner array, so a rule's lpCondition is the zero-based
    // position of its group in this list. An empty groups vector gives an empty CONDITIONS array.
    std::string xml = "<dict><key>CONDITIONS</key><array>";
    for (const std::string &group : groups)
        xml += "<array>" + group + "</array>";
    // The second-stage table and the option table get one entry each, at position 0. That is why
    // Dpico can write 0 for both lpCondition2nd and lpOpt whatever rule it builds.
    xml += "</array><key>CONDITIONS2ND</key><array><array>" + expression +
           "</array></array><key>OPTION</key><array><dict><key>instruction</key><string>O_OPE_GOUT</string>"
           "<key>id</key><integer>0</integer></dict></array><key>CST</key><array>";
    for (const std::string &rule : rules)
        xml += rule;
    return xml + "</array></dict>";
}

// Builds the one dictionary shape that serves three places: a test inside a condition group, and a
// rule's Object and Change. Callers that compare or change by name leave the value at -1; those
// that work by number pass an empty item.
std::string Condition(const char *name, const char *item, const char *operation, int value = -1)
{
    return std::string("<dict><key>FeatureName</key><string>") + name + "</string><key>FeatureItem</key><string>" +
           item + "</string><key>FeatureValue</key><integer>" + std::to_string(value) +
           "</integer><key>wNextOp</key><string>" + operation + "</string></dict>";
}

/* A DPICO rule on group g: object's name, and the Change's item and value. */
std::string Dpico(int group, const char *object, const char *item, int value = -1, int conditions = 1)
{
    // The rule is only meaningful inside a Section, because its indexes point into the tables
    // written there. NumCondition says how many tests of the group to use; the groups in these
    // tests hold one, and passing 0 makes a rule that must not match.
    return "<dict><key>instruction</key><string>M_OPE_DPICO</string><key>lpCondition</key><integer>" +
           std::to_string(group) +
           "</integer><key>lpCondition2nd</key><integer>0</integer><key>lpOpt</key><integer>0</integer>"
           "<key>NumCondition</key><integer>" +
           std::to_string(conditions) +
           "</integer><key>NumOpt</key><integer>1</integer><key>iStepOfCondition2nd</key><integer>2</integer>"
           "<key>Object</key>" +
           Condition(object, "", "IDENT_NONE") + "<key>Change</key>" + Condition("MediaType", item, "IDENT_NONE", value) +
           "</dict>";
}

const UInt32 kLabel[] = {kTrayListMediaLabelID};
// Ties the label to the popup through kKeys, which is how a pass that disables the popup can reach
// the label too. The IDs must agree with those SetUp gives the two controls.
const RelatedControlList kRelated = {1, kLabel};
const SetupPPDKeyItem kKeys[] = {{"MediaType", kTrayListMediaID, &kRelated}, {"", 0, NULL}};

class TrayRulesTest : public ::testing::Test {
protected:
    // Builds by hand the parts of the dialog that the rule pass touches. The order matters: the
    // tray context and the PPD option need the open session, the popup needs the window, and the
    // table row needs the finished option.
    void SetUp() override
    {
        std::string ppd = std::string(PDE_SOURCE_DIR) + "/Models/X7700/Driver/X7700.ppd";
        ASSERT_TRUE(session_.Open("X7700", ppd.c_str()));
        // The MIB dictionary is left empty, so the tray context is set up without any printer
        // values to read.
        CFStringRef empty = CFSTR("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MIB</key><dict/></dict></plist>");
        CFDataRef data = CFStringCreateExternalRepresentation(NULL, empty, kCFStringEncodingUTF8, 0);
        CFDictionaryRef section = (CFDictionaryRef)CFPropertyListCreateWithData(NULL, data, 0, NULL, NULL);
        CFRelease(data);
        ASSERT_TRUE(TrUtilSetupContext(&trays_, session_.session, section));
        CFRelease(section);
        list_.trays = &trays_;

        Rect bounds = {100, 100, 300, 400};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window_));
        Rect popupBounds = {10, 100, 30, 300};
        ASSERT_EQ(noErr, CreatePopupButtonControl(window_, &popupBounds, CFSTR("Paper Type"), -12345, false, 0, 0, 0,
                                                  &popup_));
        MenuRef menu = NULL;
        // The popup starts with an empty menu that RebuildPopupMenuWithPPDOption fills further
        // down. ReleaseMenu drops only the reference made here; the popup goes on using the menu.
        ASSERT_EQ(noErr, CreateNewMenu(0, 0, &menu));
        SetControlPopupMenuHandle(popup_, menu);
        ReleaseMenu(menu);
        ControlID id = {kTraySignature, kTrayListMediaID};
        SetControlID(popup_, &id);
        Rect labelBounds = {10, 10, 30, 90};
        ASSERT_EQ(noErr, CreateStaticTextControl(window_, &labelBounds, CFSTR("Paper Type:"), NULL, &label_));
        ControlID labelID = {kTraySignature, kTrayListMediaLabelID};
        SetControlID(label_, &labelID);
        ppd_file_t *file = NULL;
        GetPPDReference(session_.session, &file);
        // The same option object fills the menu and sits in the table row, so item numbers and
        // choice names describe one list. The fixture owns it until TearDown.
        option_ = CreatePPDUIOption(file, "MediaType");
        ASSERT_NE(nullptr, option_);
        ASSERT_EQ(noErr, RebuildPopupMenuWithPPDOption(popup_, option_));
        table_[0] = {kTrayListMediaID, -1, kPDEControlKindPopupButton, "MediaType", -1, option_};
    }
    void TearDown() override
    {
        // The rule store hangs off the session's context, so it goes before the session closes,
        // and the pointer is cleared so that Close finds no stale store.
        CSTHelpTableDelete(session_.context->ruleStore);
        session_.context->ruleStore = NULL;
        DeletePPDUIOption(option_);
        // Disposing of the window disposes of the popup and label in it as well, so they are not
        // released separately. The window is NULL if SetUp stopped before creating it.
        if (window_ != NULL)
            DisposeWindow(window_);
        TrUtilClearContext(&trays_);
        session_.Close();
    }

    // Replaces the session's rule store with one built from the XML, deleting the previous store
    // first, so a test may call it repeatedly. A failed ASSERT here returns from this helper only;
    // the calling test carries on.
    void UseRules(const std::string &xml)
    {
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + xml + "</plist>";
        CFDataRef data = CFDataCreate(NULL, (const UInt8 *)text.data(), (CFIndex)text.size());
        CFPropertyListRef section = CFPropertyListCreateWithData(NULL, data, 0, NULL, NULL);
        CFRelease(data);
        ASSERT_NE(nullptr, section);
        OSStatus status = noErr;
        CSTHelpTableDelete(session_.context->ruleStore);
        session_.context->ruleStore = CSTHelpTableCreateFromSection(section, &status);
        CFRelease(section);
        ASSERT_EQ(noErr, status);
    }

    /* The enable pass of an Update, then the tray pass with tray t selected. */
    void Pass(const char *tray)
    {
        // selectedTray is a position in trays_.trays, found by comparing keys. A name that matches
        // no tray leaves it at -1.
        list_.selectedTray = -1;
        for (SInt32 i = 0; i < trays_.trayCount; i++)
            if (Text(trays_.trays[i].key) == tray)
                list_.selectedTray = i;
        // Popup, label and items are enabled again first, so greying left by an earlier Pass
        // cannot show up in this one's result.
        EnableControl(popup_);
        EnableControl(label_);
        vRappedEnableAllMenuItems(popup_);
        oTrayCstUpdateUIConstraintsArgument(table_, 1, kKeys, 1, &list_, window_, session_.session, false);
    }

    // Menu items count from 1 but the vector from 0: Envelope is item 7 and Items()[6].
    std::vector<bool> Items() const
    {
        std::vector<bool> items;
        MenuRef menu = GetControlPopupMenuHandle(popup_);
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); item++)
            items.push_back(IsMenuItemEnabled(menu, item));
        return items;
    }

    SessionFixture session_;
    TrayOptionContext trays_ = {};
    // Its trays pointer refers to trays_ above, so tray options changed through trays_ are what
    // the pass sees.
    TrayListData list_ = {};
    WindowRef window_ = NULL;
    ControlRef popup_ = NULL, label_ = NULL;
    PPDUIOption *option_ = NULL;
    PDEControlTableItem table_[1];
};

/* Items: Plain, Recycled, Thin, Thick, Transparency, Labels, Envelope. */
const std::vector<bool> kAll(7, true);

TEST_F(TrayRulesTest, ByNameGreysTheChoiceWhileTheSelectedTrayMatches)
{
    // The Change names the choice and leaves the value at -1, so the item is found by its name,
    // not by its position.
    UseRules(Section({Condition("QVInputSlot", "Tray2", "IDENT_EQU")}, {Dpico(0, "MediaType", "Envelope")}));
    Pass("Tray2");
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, true, false}), Items());
    Pass("Tray1");
    EXPECT_EQ(kAll, Items()) << "another tray gives it back";

    /* Tray2 holds the forbidden choice: the popup moves to the first enabled item, the model
     * dictionary and the tray follow. */
    TrUtilSetTrayOption(&trays_, 2, kTrayPropertyType, CFSTR("Envelope"));
    // Item 7 is Envelope, so the popup and the tray's stored type agree on the forbidden choice
    // before the pass runs.
    SetControl32BitValue(popup_, 7);
    Pass("Tray2");
    EXPECT_EQ(1, GetControl32BitValue(popup_));
    CFStringRef stored = NULL;
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDict(session_.session, CFSTR("MediaType"), &stored));
    EXPECT_EQ("Plain", Text(stored));
    EXPECT_EQ("Plain", Text(TrUtilGetTrayOption(&trays_, 2, kTrayPropertyType)));
}

TEST_F(TrayRulesTest, ByIndexGreysTheItemAndMovesOnlyAValueOnIt)
{
    // With an empty item the value 3 is a menu position counted from 1, so Thin, the third item,
    // is greyed.
    UseRules(Section({Condition("QVInputSlot", "Tray2", "IDENT_EQU")}, {Dpico(0, "MediaType", "", 3)}));
    SetControl32BitValue(popup_, 2);
    Pass("Tray2");
    EXPECT_EQ((std::vector<bool>{true, true, false, true, true, true, true}), Items());
    EXPECT_EQ(2, GetControl32BitValue(popup_));
    // Now the popup stands on the greyed item itself and moves to item 1, the first enabled one.
    // Above, a value of 2 stayed where it was.
    SetControl32BitValue(popup_, 3);
    Pass("Tray2");
    EXPECT_EQ(1, GetControl32BitValue(popup_));
}

/* A rule that leaves one choice enabled disables the popup and its label. */
TEST_F(TrayRulesTest, OneChoiceLeftDisablesThePopupAndItsRelatedControls)
{
    const char *others[] = {"Plain", "Recycled", "Thin", "Thick", "Transparency", "Labels"};
    std::vector<std::string> rules;
    // All six rules use group 0, so they hold together for Tray2 and leave only Envelope enabled.
    for (const char *choice : others)
        rules.push_back(Dpico(0, "MediaType", choice));
    UseRules(Section({Condition("QVInputSlot", "Tray2", "IDENT_EQU")}, rules));
    Pass("Tray2");
    EXPECT_FALSE(IsControlEnabled(popup_));
    EXPECT_FALSE(IsControlEnabled(label_));
    Pass("Tray3");
    EXPECT_TRUE(IsControlEnabled(popup_));
}

/* Conditions: only string equality tests on the tray-aware values; "QVMediaColor" from the
 * model dictionary; NumCondition 0 never matches; a rule on another object is not run. */
TEST_F(TrayRulesTest, WhichConditionsAndRulesCount)
{
    struct Case {
        const char *name;
        std::string condition;
        std::string rule;
        bool greyed;
    };
    // The model says Pink and the tray says White, so the two sources can be told apart:
    // ColourFromTheModel greys Envelope only if the condition reads Pink from the model
    // dictionary.
    CFDictionarySetValue(PDECoreGetModelDictionary(session_.session), CFSTR("QVMediaColor"), CFSTR("Pink"));
    TrUtilSetTrayOption(&trays_, 2, kTrayPropertyColor, CFSTR("White"));
    const std::vector<Case> cases = {
        {"NotEqualTray", Condition("QVInputSlot", "Tray1", "IDENT_NEQU"), Dpico(0, "MediaType", "Envelope"), true},
        {"MediaTypeOfTheTray", Condition("MediaType", "Plain", "IDENT_EQU"), Dpico(0, "MediaType", "Envelope"), true},
        {"NumericNeverHolds", Condition("MediaType", "", "IDENT_GRT", 3), Dpico(0, "MediaType", "Envelope"), false},
        {"EmptyNeverHolds", Condition("QVInputSlot", "", "IDENT_EMPTY"), Dpico(0, "MediaType", "Envelope"), false},
        {"ColourFromTheModel", Condition("QVMediaColor", "Pink", "IDENT_EQU"), Dpico(0, "MediaType", "Envelope"), true},
        {"NoConditions", Condition("QVInputSlot", "Tray2", "IDENT_EQU"), Dpico(0, "MediaType", "Envelope", -1, 0),
         false},
        {"OtherObject", Condition("QVInputSlot", "Tray2", "IDENT_EQU"), Dpico(0, "QVInputSlot", "Envelope"), false},
    };
    // Every case selects Tray2 with a fresh rule store, and greyed is the expected state of
    // Envelope alone. In OtherObject the condition does hold, so only the rule's Object keeps the
    // item enabled.
    for (const Case &c : cases) {
        UseRules(Section({c.condition}, {c.rule}));
        Pass("Tray2");
        EXPECT_EQ(c.greyed, !Items()[6]) << c.name;
    }
}

} // namespace
