/*
 * WalkTest.cpp - the printer's profile table read over SNMP from the test agent, and the
 * profile popups extended with the registered profiles.
 */
#include "ProfileContext.h"
#include "ScopedEnv.h"
#include "SessionFixture.h"
#include "SnmpAgentProfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string SamplePPD()
{
    return std::string(PDE_STAGE_ROOT) + "/etc/cups/ppd/X7700.ppd";
}

/* A context set up from the staged sample driver's "MIB" dictionary. */
class ProfileWalkTest : public SnmpAgentTest {
protected:
    static void SetUpTestSuite() { SnmpAgent::IsolateClientState(); }
    void SetUp() override
    {
        CFStringRef path = CFStringCreateWithCString(
            NULL, PDE_STAGE_ROOT "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist", kCFStringEncodingUTF8);
        CFDictionaryRef root = MyPListCreateDictionaryFromPath(path);
        CFRelease(path);
        ASSERT_NE(nullptr, root);
        CFDictionaryRef section = (CFDictionaryRef)CFDictionaryGetValue(root, CFSTR("Vividry"));
        CFDictionaryRef mib = (CFDictionaryRef)CFDictionaryGetValue(section, CFSTR("MIB"));
        ASSERT_NE(nullptr, mib);
        mib_ = (CFMutableDictionaryRef)CFDictionaryCreateMutableCopy(NULL, 0, mib);
        CFRelease(root);
    }
    void TearDown() override
    {
        ProfileContextFinalize(&context_);
        if (mib_ != NULL)
            CFRelease(mib_);
        dialog_.Close();
        SnmpAgentTest::TearDown();
    }
    /* Starts the agent with the rows and opens a print dialog on it. */
    void StartWith(const std::vector<SnmpProfileRow> &rows)
    {
        ASSERT_TRUE(agent_.Start()) << agent_.LastError();
        ASSERT_TRUE(SnmpAgentSetProfileTable(agent_, rows));
        ASSERT_TRUE(dialog_.Open("X7700", SamplePPD().c_str(), agent_.DeviceURI().c_str()));
    }

    ScopedEnv root_{"PDE_ROOT", PDE_STAGE_ROOT};
    CFMutableDictionaryRef mib_ = NULL;
    ProfileContext context_ = {};
    SessionFixture dialog_;
};

/* The sample's rows: class prtr (3) CMYK (10) are Destination and Simulation profiles, mntr
 * (2) Rgb (6) RGBColor ones. */
std::vector<SnmpProfileRow> SampleRows()
{
    return {
        {1, 1, "Built-in", "builtin.icc", 3, 10, 1},     /* internal ROM: never listed */
        {2, 4, "Press", "press.icc", 3, 10, 1},          /* download disk */
        {3, 5, "Screen", "screen.icc", 2, 6, 1},         /* download flash */
        {4, 3, "Scratch", "scratch.icc", 3, 10, 1},      /* download RAM: never listed */
    };
}

/* Fewer than 20 rows: the walk keeps the rows read and ends at the first missing one. */
TEST_F(ProfileWalkTest, WalkKeepsTheRowsReadAndStopsAtTheFirstGap)
{
    StartWith(SampleRows());
    ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib_));
    UserProfileTableAddItemWithParam(ProfileContextGetDriverProfileTable(&context_, kProfileTypeDestination), 2,
                                     CFSTR("press.icc"), CFSTR("Press"), CFSTR("Disk"));
    ASSERT_TRUE(ProfileContextGetMibProfilesArgument(&context_, dialog_.session));
    ASSERT_EQ(4, context_.printerCount);
    EXPECT_EQ(2, context_.printer[1].index);
    EXPECT_EQ(4, context_.printer[1].sourceCode);
    EXPECT_STREQ("press.icc", context_.printer[1].fileName);
    EXPECT_STREQ("Screen", context_.printer[2].profileName);
    EXPECT_EQ("Flash", Text(context_.printer[2].locationString));
    EXPECT_EQ(6, context_.printer[2].colorSpace);

    /* The registered press profile is on the printer (kind 1) and not usable again. */
    const UserProfileTable *registered = ProfileContextGetDriverProfileTable(&context_, kProfileTypeDestination);
    EXPECT_EQ(kUserProfileKindOnPrinter, registered->items[0].kind);
    EXPECT_EQ(0, UserProfileTableGetCount(ProfileContextGetUsableProfileTable(&context_, kProfileTypeDestination)));
    const UserProfileTable *simulation = ProfileContextGetUsableProfileTable(&context_, kProfileTypeSimulation);
    ASSERT_EQ(1, UserProfileTableGetCount(simulation));
    EXPECT_EQ("press.icc", Text(simulation->items[0].fileName));
    const UserProfileTable *rgb = ProfileContextGetUsableProfileTable(&context_, kProfileTypeRGBColor);
    ASSERT_EQ(1, UserProfileTableGetCount(rgb));
    EXPECT_EQ("screen.icc", Text(rgb->items[0].fileName));

    /* Four full rows and the first read of row 5, in the column order of a row. */
    std::vector<std::string> requests = SnmpAgentPassRequests(agent_);
    ASSERT_EQ(4u * 7u + 1u, requests.size());
    EXPECT_EQ(kSnmpAgentProfileBase ".1.1.1", requests[0]);
    EXPECT_EQ(kSnmpAgentProfileBase ".5.1.1", requests[1]);
    EXPECT_EQ(kSnmpAgentProfileBase ".2.1.1", requests[2]);
    EXPECT_EQ(kSnmpAgentProfileBase ".7.1.1", requests[6]);
    EXPECT_EQ(kSnmpAgentProfileBase ".1.1.5", requests.back());
}

/* A row whose later column is missing is not kept; no row at all gives false. */
TEST_F(ProfileWalkTest, MissingColumnDropsItsRowAndNoRowGivesFalse)
{
    StartWith(SampleRows());
    ASSERT_TRUE(agent_.RemovePassValue(kSnmpAgentProfileBase ".6.1.2"));
    ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib_));
    ASSERT_TRUE(ProfileContextGetMibProfilesArgument(&context_, dialog_.session));
    EXPECT_EQ(1, context_.printerCount);

    ASSERT_TRUE(agent_.RemovePassValue(kSnmpAgentProfileBase ".1.1.1"));
    EXPECT_FALSE(ProfileContextGetMibProfilesArgument(&context_, dialog_.session));
    EXPECT_EQ(0, context_.printerCount);
}

/* A disabled context asks the printer nothing. */
TEST_F(ProfileWalkTest, DisabledContextSendsNoRequest)
{
    StartWith(SampleRows());
    CFDictionarySetValue(mib_, CFSTR("Enable"), kCFBooleanFalse);
    ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib_));
    EXPECT_FALSE(ProfileContextGetMibProfilesArgument(&context_, dialog_.session));
    CFDictionaryRemoveValue(mib_, CFSTR("Enable"));
    ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib_));
    EXPECT_FALSE(ProfileContextGetMibProfilesArgument(&context_, dialog_.session));
    EXPECT_TRUE(SnmpAgentPassRequests(agent_).empty());
}

/* The popup of a profile key: the PPD's choices first, then the registered file names that are
 * not choices yet, in table order; the kept choice stays while it exists. */
TEST_F(ProfileWalkTest, PopupHoldsThePPDChoicesThenTheRegisteredProfiles)
{
    ASSERT_TRUE(dialog_.Open("X7700", SamplePPD().c_str()));
    ASSERT_TRUE(ProfileContextSetupWithDictionary(&context_, mib_));
    ppd_file_t *ppd = NULL;
    GetPPDReference(dialog_.session, &ppd);
    ASSERT_NE(nullptr, ppd);
    PDEControlData binding;
    PDEControlDataInitialize(&binding, kPDEControlKindPopupButton, CFSTR("TextSourceProfile"), ppd, NULL);
    ASSERT_NE(nullptr, binding.option);

    UserProfileTable *rgb = ProfileContextGetDriverProfileTable(&context_, kProfileTypeRGBColor);
    UserProfileTableAddItemWithParam(rgb, 2, CFSTR("mine.icc"), CFSTR("Mine"), CFSTR("Disk"));
    UserProfileTableAddItemWithParam(rgb, 2, CFSTR("sRGB"), CFSTR(""), CFSTR("ROM"));
    UserProfileTableAddItemWithParam(rgb, 2, CFSTR("plain.icc"), CFSTR(""), CFSTR("ROM"));
    ASSERT_TRUE(ProfileContextExtendPopupButtonArgument(&context_, kProfileTypeRGBColor, &binding, dialog_.session));
    std::vector<std::string> keys, texts;
    for (SInt16 i = 0; i < PPDUIOptionGetItemCount(binding.option); i++) {
        keys.push_back(Text(PPDUIOptionIndexToKey(binding.option, i)));
        texts.push_back(Text(PPDUIOptionIndexToAlias(binding.option, i)));
    }
    EXPECT_EQ((std::vector<std::string>{"Default", "sRGB", "AdobeRGB", "mine.icc", "plain.icc"}), keys);
    EXPECT_EQ("mine.icc (Mine) Disk", texts[3]);
    EXPECT_EQ("plain.icc ROM", texts[4]);

    /* The kept choice survives a second extension; once unregistered it falls back to the
     * PPD default. */
    PDEControlDataSetPPDValueString(&binding, CFSTR("mine.icc"));
    ASSERT_TRUE(ProfileContextExtendPopupButtonArgument(&context_, kProfileTypeRGBColor, &binding, dialog_.session));
    EXPECT_EQ(4, binding.value);
    EXPECT_EQ(5, PPDUIOptionGetItemCount(binding.option));
    UserProfileTableDeleteItem(rgb, 0);
    ASSERT_TRUE(ProfileContextExtendPopupButtonArgument(&context_, kProfileTypeRGBColor, &binding, dialog_.session));
    EXPECT_EQ("Default", Text(PDEControlDataGetPPDValueString(&binding)));
    EXPECT_EQ(4, PPDUIOptionGetItemCount(binding.option));

    /* Neither a check box binding nor a missing context is extended. */
    EXPECT_FALSE(ProfileContextExtendPopupButtonArgument(NULL, 1, &binding, dialog_.session));
    binding.kind = kPDEControlKindCheckBox;
    EXPECT_FALSE(ProfileContextExtendPopupButtonArgument(&context_, 1, &binding, dialog_.session));
    PDEControlDataFinalize(&binding);
    FreePPDReference(ppd);
}

} // namespace
