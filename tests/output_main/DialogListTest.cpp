/*
 * DialogListTest.cpp - the pane's list of active dialogs: which groups are listed by the
 * features that are on and the groups that have dialogs, the pane-not-open answer, and the
 * capacity of the caller's list.
 */
#include "OutputFamilies.h"
#include "OutputMain1MP.h"
#include "OutputPlugin.h"
#include "PDECore.h"

#include "ScopedEnv.h"
#include "ScratchRoot.h"
#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DialogListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string ppd = std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
        ASSERT_TRUE(fixture_.Open("X7700", ppd.c_str()));
        fixture_.context->pluginData = &context_;
        context_.session = fixture_.session;
        vtable_ = OutputMain1MPQueryInterface();
        ASSERT_EQ(noErr, vtable_->CreateContext(&pane_, fixture_.session));
        fixture_.context->open = true;
    }
    void TearDown() override
    {
        vtable_->ReleaseContext(pane_);
        fixture_.context->pluginData = NULL;
    }
    /* Loads the pane's bindings from model-dictionary values. */
    void Load(std::initializer_list<std::pair<CFStringRef, CFStringRef>> values)
    {
        CFMutableDictionaryRef model = PDECoreGetModelDictionary(fixture_.session);
        for (const auto &value : values)
            CFDictionarySetValue(model, value.first, value.second);
        vtable_->LoadData(pane_, model, kSaveModeTicket);
    }
    /* The groups listed (count entries), or {999} when the call answered false. */
    std::vector<UInt32> List(Boolean filter, UInt32 capacity = kOutputDialogListCapacity)
    {
        UInt32 list[kOutputDialogListCapacity] = {0}, count = 0;
        if (!OutputMain1MPGetDialogListArgument((OutputMain1MPData *)pane_, list, &count, capacity, filter,
                                                fixture_.session))
            return {999};
        return std::vector<UInt32>(list, list + count);
    }
    void AllGroupsHaveDialogs()
    {
        for (UInt32 *id : {&context_.securePrintTypeID, &context_.storeInBoxTypeID, &context_.jobNameTypeID,
                           &context_.sendEmailTypeID, &context_.authenticationTypeID, &context_.nameServerTypeID,
                           &context_.accountTrackTypeID, &context_.adminTypeID, &context_.serverSetTypeID,
                           &context_.popupTypeID})
            *id = 1;
    }

    ScopedEnv root_{"PDE_ROOT", PDE_STAGE_ROOT};
    SessionFixture fixture_;
    OutputPluginContext context_ = {};
    const CorePluginVTable *vtable_ = NULL;
    void *pane_ = NULL;
};

TEST_F(DialogListTest, FeaturesThatAreOnAndGroupsThatHaveDialogs)
{
    AllGroupsHaveDialogs();
    EXPECT_EQ((std::vector<UInt32>{1, 2, 3, 4, 5, 6, 7, 8}), List(false));
    EXPECT_EQ((std::vector<UInt32>{3, 8}), List(true));
    Load({{CFSTR("OutputMethod"), CFSTR("Secure")}});
    EXPECT_EQ((std::vector<UInt32>{1, 3, 8}), List(true));
    Load({{CFSTR("OutputMethod"), CFSTR("StorePrint")}, {CFSTR("SendEMail"), CFSTR("True")}});
    EXPECT_EQ((std::vector<UInt32>{2, 3, 4, 8}), List(true));
    Load({{CFSTR("OutputMethod"), CFSTR("Store")}, {CFSTR("QVAuthentication"), CFSTR("True")},
          {CFSTR("QVSection"), CFSTR("True")}});
    /* Authentication and the intermediate server are both listed while authentication is on. */
    EXPECT_EQ((std::vector<UInt32>{2, 3, 4, 5, 6, 7, 8}), List(true));
    context_.nameServerTypeID = 0;
    context_.adminTypeID = 0;
    EXPECT_EQ((std::vector<UInt32>{2, 3, 4, 5, 7}), List(true));
}

TEST_F(DialogListTest, NothingWhileThePaneIsClosed)
{
    AllGroupsHaveDialogs();
    fixture_.context->open = false;
    UInt32 list[kOutputDialogListCapacity] = {7, 7, 7}, count = 5;
    EXPECT_FALSE(OutputMain1MPGetDialogListArgument((OutputMain1MPData *)pane_, list, &count,
                                                    kOutputDialogListCapacity, false, fixture_.session));
    EXPECT_EQ(5u, count);
    EXPECT_EQ(7u, list[0]);
}

TEST_F(DialogListTest, WritesAtMostItsCapacity)
{
    AllGroupsHaveDialogs();
    /* A list of 8 entries with a guard behind it: the 11 entries of a full list never land. */
    struct {
        UInt32 list[8];
        UInt32 guard[3];
    } buffer;
    for (UInt32 &entry : buffer.guard)
        entry = 0xDEAD;
    UInt32 count = 0;
    EXPECT_TRUE(OutputMain1MPGetDialogListArgument((OutputMain1MPData *)pane_, buffer.list, &count, 8, false,
                                                   fixture_.session));
    EXPECT_EQ(8u, count);
    EXPECT_EQ(8u, buffer.list[7]);
    for (UInt32 entry : buffer.guard)
        EXPECT_EQ(0xDEADu, entry);
    /* More groups than the capacity: false and no list. */
    UInt32 small[3] = {9, 9, 9};
    EXPECT_FALSE(OutputMain1MPGetDialogListArgument((OutputMain1MPData *)pane_, small, &count, 3, false,
                                                    fixture_.session));
    EXPECT_EQ(8u, count);
    EXPECT_EQ(9u, small[0]);
    /* Without a count place the answer is false. */
    EXPECT_FALSE(OutputMain1MPGetDialogListArgument((OutputMain1MPData *)pane_, buffer.list, NULL, 8, false,
                                                    fixture_.session));
}

} // namespace
