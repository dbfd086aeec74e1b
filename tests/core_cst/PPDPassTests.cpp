/*
 * PPDPassTests.cpp - the PPD pass on the fixture pane with cst.ppd's constraints: a Booklet
 * duplex against the "Manual" input slot, a constrained check box, "Collate" from the ticket's
 * collate flag, the pane's subset and the limit of 4096 constraints.
 */
#include "CstFixture.h"

#include <fstream>

namespace {

// The source items are Auto, Tray1, Tray2 and Manual. Booklet rules out item 4, the one shown, so
// the pass moves the popup to item 1 and stores "Auto". Three items stay enabled, so the popup
// does too.
TEST_F(CstPane, BookletDisablesManualAndMovesOffIt)
{
    Store("QVDuplex", "Booklet");
    SetValue(kSource, 4);
    Store("QVInputSlot", "Manual");
    PPDPass();
    EXPECT_FALSE(ItemEnabled(kSource, 4));
    EXPECT_EQ(1, Value(kSource));
    EXPECT_EQ("Auto", Stored("QVInputSlot"));
    EXPECT_TRUE(Enabled(kSource));
}

// The constrained item is disabled even when it is not selected, but then neither the value nor
// the stored choice moves.
TEST_F(CstPane, BookletLeavesAnotherSourceWhereItIs)
{
    Store("QVDuplex", "Booklet");
    SetValue(kSource, 2);
    Store("QVInputSlot", "Tray1");
    PPDPass();
    EXPECT_FALSE(ItemEnabled(kSource, 4));
    EXPECT_EQ(2, Value(kSource));
    EXPECT_EQ("Tray1", Stored("QVInputSlot"));
}

TEST_F(CstPane, WithoutBookletNothingIsDisabled)
{
    Store("QVDuplex", "Off");
    Store("QVInputSlot", "Manual");
    PPDPass();
    EXPECT_TRUE(ItemEnabled(kSource, 4));
    EXPECT_TRUE(Enabled(kPunch));
}

TEST_F(CstPane, OneItemLeftDisablesThePopupAndItsLabel)
{
    // Items 2 and 3 are switched off by hand and item 4 by the pass, which leaves one item of
    // four. The PPD pass does not enable items itself, so the first two stay off.
    MenuRef menu = GetControlPopupMenuHandle(C(kSource));
    DisableMenuItem(menu, 2);
    DisableMenuItem(menu, 3);
    Store("QVDuplex", "Booklet");
    Store("QVInputSlot", "Auto");
    PPDPass();
    EXPECT_FALSE(Enabled(kSource));
    EXPECT_FALSE(Enabled(kSourceLabel));
}

/* A constrained check box is always disabled, flipped first when it shows the constrained
 * choice. */
TEST_F(CstPane, ConstrainedCheckBoxIsFlippedThenDisabled)
{
    Store("QVDuplex", "Booklet");
    SetValue(kPunch, 1);
    Store("QVPunch", "True");
    PPDPass();
    EXPECT_EQ(0, Value(kPunch));
    EXPECT_EQ("False", Stored("QVPunch"));
    EXPECT_FALSE(Enabled(kPunch));

    // The second run starts from 0 and "False", the choice that is not constrained: the value must
    // not flip back to 1, and the box stays disabled.
    Store("QVPunch", "False");
    PPDPass();
    EXPECT_EQ(0, Value(kPunch));
    EXPECT_FALSE(Enabled(kPunch));
}

/* "Collate" without a model-dictionary entry takes its choice from PMCopyCollate. */
TEST_F(CstPane, CollateComesFromTheTicket)
{
    PMTicketRef settings = 0;
    ASSERT_EQ(noErr, GetTicket(session_, kPDECorePrintSettingsTicketName, &settings));
    for (bool collate : {true, false}) {
        SCOPED_TRACE(collate);
        PMTicketSetBoolean(settings, NULL, CFSTR(kCSTCopyCollateTicketKey), collate, kPMUnlocked);
        // The pass does not enable buttons, so the one disabled in the round with collate true has
        // to be enabled by hand before the round with false.
        EnableControl(CSTRadioButton(C(kColour), 3));
        PPDPass();
        EXPECT_EQ(!collate, ButtonEnabled(3));
    }
    // The ticket still says false from the last round and would leave the button enabled; the
    // stored "True" overrides it.
    Store("Collate", "True");
    PPDPass();
    EXPECT_FALSE(ButtonEnabled(3)) << "the model dictionary comes first";
}

/* A second constraint on the radio group disables its button by choice name and moves off
 * it. */
TEST_F(CstPane, RadioGroupButtonOfAConstraint)
{
    PMTicketRef settings = 0;
    ASSERT_EQ(noErr, GetTicket(session_, kPDECorePrintSettingsTicketName, &settings));
    // With collate true the pass would disable button 3 as well and leave a single button; with
    // false, buttons 1 and 3 remain and the group stays enabled.
    PMTicketSetBoolean(settings, NULL, CFSTR(kCSTCopyCollateTicketKey), false, kPMUnlocked);
    Store("QVDuplex", "Long");
    SetValue(kColour, 2);
    Store("QVColorMode", "Gray");
    PPDPass();
    EXPECT_FALSE(ButtonEnabled(2));
    EXPECT_EQ(1, Value(kColour));
    EXPECT_EQ("Color", Stored("QVColorMode"));
    EXPECT_TRUE(Enabled(kColour));
}

TEST_F(CstPane, SubsetsAreListedPerContext)
{
    PDECoreContextInitializePPDConstraints(context_);
    ASSERT_NE(nullptr, context_->ppdConstraints);
    EXPECT_EQ(5, context_->ppdConstraints->count);
    // QVPunch stands after the empty row but within the count of 3, so its constraint would be
    // counted if the scan did not stop at that row.
    const SetupPPDKeyItem sourceOnly[] = {{"QVInputSlot", kSource, NULL}, {"", 0, NULL}, {"QVPunch", kPunch, NULL}};
    SInt32 count = 0;
    ppd_const_t *first = CreateUIConstrainstPPDListForEveryUserPaneArgument(sourceOnly, 3, &count, session_);
    EXPECT_EQ(2, count) << "keys end at the first empty row";
    SInt32 second = 0;
    ppd_const_t *other = CreateUIConstrainstPPDListForEveryUserPaneArgument(kCstKeys, kCstKeyCount, &second, session_);
    EXPECT_EQ(5, second);
    EXPECT_EQ(2, context_->ppdConstraints->nodeCount);
    ASSERT_NE(nullptr, context_->ppdConstraints->head);
    EXPECT_EQ(first, context_->ppdConstraints->head->subset);
    EXPECT_EQ(other, context_->ppdConstraints->head->next->subset);
    EXPECT_EQ(noErr, ReleaseUIConstrainstPPDListForEveryUserPaneArgument(session_));
    EXPECT_EQ(0, context_->ppdConstraints->nodeCount);
    free(first);
    free(other);
}

/* Constraints after the 4096th of a PPD never take effect. */
class ConstraintLimit : public CstPane, public ::testing::WithParamInterface<int> {};

TEST_P(ConstraintLimit, OnlyTheFirst4096Count)
{
    // The place of the Booklet constraint, counted from 1: for 4096 the loop writes 4095 fillers
    // before it, for 4097 it writes 4096.
    int position = GetParam();
    std::ifstream in(kCstDir + "/cst.ppd");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts the text at its first constraint, so that the ones added here are the only ones and
    // their positions are known.
    text = text.substr(0, text.find("*UIConstraints"));
    for (int i = 1; i < position; i++)
        text += "*UIConstraints: *Collate True *Collate False\n";
    text += "*UIConstraints: *QVDuplex Booklet *QVInputSlot Manual\n";
    std::string path = root_.root() + "/many.ppd";
    ScratchRoot::WriteFile(path, text);

    // The PPD is chosen when a session is created, so the one from SetUp is replaced. Its context
    // goes first, and session_ is cleared so that TearDown does not meet the released session if
    // the creation fails.
    PDECoreReleaseContextArgument(session_);
    PlatformPrintSessionRelease(session_);
    session_ = NULL;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", path.c_str(), NULL, &session_));
    context_ = PDECoreCreateContext(CFSTR("Output"), NULL);
    ASSERT_NE(nullptr, context_);
    context_->session = session_;
    context_->jobTicketKey = CFSTR("X7700");
    context_->printerID = cst::Str("X7700");
    context_->frame.hintIcon = Find(kPDECoreFrameSignature, kPDECoreHintIconID);
    context_->frame.hintText = Find(kPDECoreFrameSignature, kPDECoreHintTextID);
    // Store writes through model_, so it has to point to the new session's dictionary.
    model_ = PDECoreGetModelDictionary(session_);
    ASSERT_NE(nullptr, model_);

    Store("QVDuplex", "Booklet");
    PPDPass();
    // At 4096 the constraint still counts and item 4 is disabled; at 4097 it is ignored and the
    // item stays enabled.
    EXPECT_EQ(position > 4096, ItemEnabled(kSource, 4));
}

INSTANTIATE_TEST_SUITE_P(Positions, ConstraintLimit, ::testing::Values(4096, 4097));

} /* namespace */
