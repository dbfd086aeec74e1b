/*
 * TrayContextTest.cpp - the tray option context: trays and OIDs from the customisation
 * section, matching the printer's codes to PPD choices, reading trays from the test agent,
 * and the stored forms in the model dictionary and the user preference file.
 */
#include "TrayContextFixture.h"
#include "TrayMain.h"

#include <stdlib.h>

#include <vector>

namespace {

/* ---- set-up ---------------------------------------------------------------------------- */

TEST_F(TrayContextTest, TraysFollowTheInputSlotChoicesWithTheirOids)
{
    // The table gives Tray1 an integer, Tray2 a string and leaves the other trays out, so one
    // set-up covers a usable index, an entry of the wrong type and a missing entry.
    ASSERT_TRUE(Setup(TraySection("<key>TrayIndex</key><dict><key>Tray1</key><integer>2</integer>"
                                  "<key>Tray2</key><string>7</string></dict>" +
                                  TrayBaseOids())));
    // This has to be an ASSERT: the loop below indexes trays_.trays up to 6 and must not run when
    // there are fewer entries.
    ASSERT_EQ(7, trays_.trayCount);
    const char *keys[] = {"Auto", "Tray1", "Tray2", "Tray3", "Tray4", "Tray5", "Manual"};
    for (SInt32 i = 0; i < 7; i++) {
        EXPECT_EQ(keys[i], Text(trays_.trays[i].key));
        EXPECT_EQ(keys[i], Value(keys[i], kTrayPropertyName)) << "the name value is the tray key";
        EXPECT_TRUE(trays_.trays[i].enabled);
    }
    // Tray() gives -1 for a key it does not find, and the result is used here as an array index
    // without a check, so only keys known to be among the trays may be looked up this way.
    const TrayItem &tray1 = trays_.trays[Tray("Tray1")];
    EXPECT_EQ(2, tray1.mibIndex);
    ASSERT_NE(nullptr, tray1.slots[kTraySlotType].oid);
    // An OID is the property's base followed by the tray's MIB index. TrayBaseOids numbers
    // MediaType 2 and InputSlot 1, so with index 2 Tray1 gets base.2.2 for its type and base.1.2
    // for its name.
    EXPECT_STREQ(kSnmpAgentTrayBase ".2.2", tray1.slots[kTraySlotType].oid);
    EXPECT_STREQ(kSnmpAgentTrayBase ".1.2", tray1.slots[kTraySlotName].oid);
    /* An entry of another type gives 0, a tray the table does not list -1; neither gets OIDs. */
    EXPECT_EQ(0, trays_.trays[Tray("Tray2")].mibIndex);
    EXPECT_EQ(nullptr, trays_.trays[Tray("Tray2")].slots[kTraySlotName].oid);
    EXPECT_EQ(-1, trays_.trays[Tray("Tray3")].mibIndex);
    EXPECT_EQ(nullptr, trays_.trays[Tray("Tray3")].slots[kTraySlotName].oid);
    /* The paper of every tray starts at the PPD defaults. */
    EXPECT_EQ("Plain", Value("Tray3", kTrayPropertyType));
    EXPECT_EQ("Normal", Value("Auto", kTrayPropertyWeight));
    // The flag starts from the section's "Default" entry under "TrayListSaveConfig", which
    // TraySection writes as true unless told otherwise.
    EXPECT_TRUE(trays_.saveFlag);
}

/* A property without base OID ends the OIDs of every tray there, even when later ones have a
 * base. */
TEST_F(TrayContextTest, AMissingBaseOidStopsTheLaterOnes)
{
    // MediaColor is left out between MediaType and MediaHole. Slots are filled in property order,
    // so the gap shows whether filling stops there or merely skips one property.
    ASSERT_TRUE(Setup(TraySection(TrayIndexes() + "<key>BaseOid</key><dict>"
                                                  "<key>InputSlot</key><string>.1.3.6.1.4.1.99999.2.6.1.1</string>"
                                                  "<key>MediaType</key><string>.1.3.6.1.4.1.99999.2.6.1.2</string>"
                                                  "<key>MediaHole</key><string>.1.3.6.1.4.1.99999.2.6.1.4</string>"
                                                  "<key>MediaWeight</key><string>.1.3.6.1.4.1.99999.2.6.1.5</string>"
                                                  "</dict>")));
    // The loop starts at 1 because tray 0, "Auto", has no entry in TrayIndexes and would have no
    // type OID to find.
    for (SInt32 i = 1; i < trays_.trayCount; i++) {
        EXPECT_NE(nullptr, trays_.trays[i].slots[kTraySlotType].oid) << i;
        for (SInt32 slot = kTraySlotColor; slot < kTraySlotCount; slot++)
            EXPECT_EQ(nullptr, trays_.trays[i].slots[slot].oid) << i << " slot " << slot;
    }
    // hasOID in a spec tells whether that property has a base of its own. It stays true for punch
    // although no tray got a punch OID, so it must not be taken as proof that the trays' OIDs
    // exist.
    EXPECT_FALSE(trays_.specs[kTraySlotColor].hasOID);
    EXPECT_TRUE(trays_.specs[kTraySlotPunch].hasOID);
}

/* A conditional array picks the index by the current settings (here the PPD's marked
 * "PaperTrays"); without a "TrayIndex" table every index is 0 and no tray gets an OID. */
TEST_F(TrayContextTest, IndexFromAConditionalArrayOrNone)
{
    // The value 3 applies only when "PaperTrays" is "Four". The second list, 0 followed by
    // IDENT_NONE, takes the result of condition 0 as it is. With no matching element Tray3 ends at
    // -1, the same index as a tray the table does not list.
    const std::string conditional =
        "<key>TrayIndex</key><dict><key>Tray3</key><array>"
        "<dict><key>Value</key><integer>3</integer><key>Conditions</key><array><dict>"
        "<key>Name</key><string>PaperTrays</string><key>Operation</key><string>IDENT_EQU</string>"
        "<key>Value</key><integer>-1</integer><key>STRING</key><string>Four</string></dict></array>"
        "<key>Conditions2nd</key><array><string>0</string><string>IDENT_NONE</string></array></dict>"
        "</array></dict>";
    ASSERT_TRUE(Setup(TraySection(conditional + TrayBaseOids())));
    EXPECT_EQ(-1, trays_.trays[Tray("Tray3")].mibIndex) << "the sample queue has two trays";
    // Setup opens the same session_ and fills the same trays_ again, so both are emptied first:
    // the context before the session, in the order TearDown uses.
    TrUtilClearContext(&trays_);
    session_.Close();

    ASSERT_TRUE(Setup(TraySection(TrayBaseOids())));
    // "Auto" is included here: without a table it gets 0 like the rest, whereas a table that does
    // not name it gives -1.
    for (SInt32 i = 0; i < trays_.trayCount; i++) {
        EXPECT_EQ(0, trays_.trays[i].mibIndex);
        EXPECT_EQ(nullptr, trays_.trays[i].slots[kTraySlotName].oid);
    }
}

TEST_F(TrayContextTest, WithoutMibTheContextIsEmptyWithoutPPDSetupFails)
{
    // A section without "MIB" is not an error: set-up succeeds and leaves no trays. Index 0 is
    // then already out of range, which is why the calls below give NULL or kTrayBadIndex and not
    // the values of a first tray.
    ASSERT_TRUE(Setup("<dict/>"));
    EXPECT_EQ(0, trays_.trayCount);
    EXPECT_EQ(NULL, TrUtilGetTrayOption(&trays_, 0, kTrayPropertyType));
    EXPECT_EQ(kTrayBadIndex, TrUtilGetTrayMIBOptionArgument(&trays_, 0, session_.session));
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    EXPECT_EQ(0, TrUtilSaveContext(&trays_, dictionary, kTraySaveModel)) << "no current tray to save";
    CFRelease(dictionary);
    TrUtilClearContext(&trays_);
    session_.Close();

    // The last argument opens the session with no PPD path. The section itself has its "MIB" part
    // and tray indexes, so it is the lack of a PPD that makes this fail.
    EXPECT_FALSE(Setup(TraySection(TrayIndexes()), "", false));
    EXPECT_EQ(0, trays_.trayCount);
}

/* ---- option-key matching --------------------------------------------------------------- */

/* A spec of "MediaType" with key-table rows (choice key and the five codes). */
class KeyMatch : public TrayContextTest {
protected:
    // Builds spec_ by hand in place of the key tables of a section. The session must be open,
    // since the option is made from its PPD, and each row must bring kTrayPaperCount codes because
    // they are copied without a length check.
    void SetRows(const std::vector<std::pair<const char *, std::vector<SInt32>>> &rows)
    {
        // Releases the rows and option of the previous case. The count has to be back at 0 as
        // well, since the filling below appends at rowCount.
        TrUtilClearSpec(&spec_);
        ppd_file_t *ppd = NULL;
        GetPPDReference(session_.session, &ppd);
        spec_.option = CreatePPDUIOption(ppd, "MediaType");
        spec_.hasOption = spec_.option != NULL;
        spec_.rows = (TrayKeyRow *)calloc(rows.size(), sizeof(TrayKeyRow));
        for (const auto &row : rows) {
            // Rows are appended in the order given, and that order matters: it decides which of
            // two equally good rows is chosen.
            TrayKeyRow &r = spec_.rows[spec_.rowCount++];
            r.key = CFStringCreateWithCString(NULL, row.first, kCFStringEncodingUTF8);
            for (int p = 0; p < kTrayPaperCount; p++)
                r.codes[p] = row.second[p];
        }
    }
    void TearDown() override
    {
        // The option was made from the session's PPD, so the spec is cleared while the session is
        // still open; the base TearDown closes it.
        TrUtilClearSpec(&spec_);
        TrayContextTest::TearDown();
    }
    // Zeroed so that the first TrUtilClearSpec, in SetRows or in TearDown, finds null pointers and
    // a count of 0.
    TrayPropertySpec spec_ = {};
};

// One search: the rows, the printer's five codes in the order of a row's codes (type first, colour
// second, weight fourth), and the expected result. A key of "<null>" means that the search sets
// the caller's reference to NULL.
struct MatchCase {
    const char *name;
    std::vector<std::pair<const char *, std::vector<SInt32>>> rows;
    std::vector<SInt32> printer;
    bool found;
    const char *key;
};

TEST_F(KeyMatch, BestRowWinsFirstAmongEqualScores)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
    // The scores below fit one rule per code: equal, both -1 included, gives +1; a row's -1
    // against a printer's value gives 0; any other difference gives -1. In NoRowMatches, Plain
    // {1,1,-1,-1,-1} against {7,3,-1,-1,-1} makes -1-1+3 = 1 and Recycled {2,-1,-1,-1,-1} makes
    // -1+0+3 = 2, so Recycled is chosen though its type differs.
    const std::vector<MatchCase> cases = {
        /* A (type 1) scores 4, B (type 1, weight 3) 5: every -1 of both sides counts +1. */
        {"WeightNamedByPrinter", {{"Plain", {1, -1, -1, -1, -1}}, {"Thick", {1, -1, -1, 3, -1}}}, {1, -1, -1, 3, -1},
         true, "Thick"},
        /* The printer's weight -1: A scores 5, B 3 (its weight differs and counts -1). */
        {"WeightUnknown", {{"Plain", {1, -1, -1, -1, -1}}, {"Thick", {1, -1, -1, 3, -1}}}, {1, -1, -1, -1, -1}, true,
         "Plain"},
        /* Equal scores: the first row in key-table order stays. */
        {"TieKeepsTheFirst", {{"Recycled", {2, -1, -1, -1, -1}}, {"Thin", {2, -1, -1, -1, -1}}}, {2, -1, -1, -1, -1},
         true, "Recycled"},
        /* The best row names no PPD choice: nothing, although a later row of the same score
         * names one. */
        {"BestRowNotAChoice", {{"Glossy", {5, -1, -1, -1, -1}}, {"Transparency", {5, -1, -1, -1, -1}}},
         {5, -1, -1, -1, -1}, false, "<null>"},
        /* A later, better row with a valid key still wins over an invalid first row. */
        {"BetterValidRowAfterInvalid", {{"Glossy", {5, -1, -1, -1, -1}}, {"Labels", {5, 2, -1, -1, -1}}},
         {5, 2, -1, -1, -1}, true, "Labels"},
        /* Choice keys are found ignoring case; the PPD's spelling is handed out. */
        {"KeyInOtherCase", {{"thick", {4, -1, -1, -1, -1}}}, {4, -1, -1, -1, -1}, true, "Thick"},
        /* Every row differs: the least bad one is still the best. */
        {"NoRowMatches", {{"Plain", {1, 1, -1, -1, -1}}, {"Recycled", {2, -1, -1, -1, -1}}}, {7, 3, -1, -1, -1}, true,
         "Recycled"},
    };
    for (const MatchCase &c : cases) {
        SetRows(c.rows);
        // A marker that shows whether the search wrote to key. A best row that names no PPD choice
        // must replace it with NULL, not leave it standing.
        CFStringRef key = CFSTR("untouched");
        Boolean found = TrUtilFindOptionKey(&spec_, c.printer[0], c.printer[1], c.printer[2], c.printer[3],
                                            c.printer[4], &key, false);
        EXPECT_EQ(c.found, (bool)found) << c.name;
        EXPECT_EQ(c.key, Text(key)) << c.name;
    }
}

TEST_F(KeyMatch, SpecWithoutOptionFindsNothing)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
    // The row equals the printer's codes asked for below, so it would win outright; the missing
    // option alone keeps it from being found.
    SetRows({{"Plain", {1, -1, -1, -1, -1}}});
    DeletePPDUIOption(spec_.option);
    // The option has just been deleted, so the pointer is cleared too; otherwise TrUtilClearSpec
    // in TearDown would delete it a second time.
    spec_.option = NULL;
    spec_.hasOption = false;
    CFStringRef key = CFSTR("untouched");
    EXPECT_FALSE(TrUtilFindOptionKey(&spec_, 1, -1, -1, -1, -1, &key, false));
    // Here the caller's key is left alone, unlike the case of a best row without a PPD choice,
    // which sets it to NULL. Callers must go by the return value, not by the key.
    EXPECT_EQ("untouched", Text(key));
}

/* The sample driver's key tables, read from the section: string codes count too, and a
 * missing code is -1. */
TEST_F(TrayContextTest, KeyTablesAreReadInTheFilesOrder)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes() + TrayKeyTables())));
    const TrayPropertySpec &type = trays_.specs[kTraySlotType];
    // Stops the test before rows[2] is read from a shorter table.
    ASSERT_EQ(3, type.rowCount);
    EXPECT_EQ("Plain", Text(type.rows[0].key));
    EXPECT_EQ("Thick", Text(type.rows[2].key));
    EXPECT_EQ(4, type.rows[2].codes[0]);
    // A row has a place for each of the paper codes, whichever property its table belongs to.
    // Thick names only "MediaType", so codes[0] is 4 and the colour place, codes[1], stays -1,
    // which the search treats as not stated.
    EXPECT_EQ(-1, type.rows[2].codes[1]);
    const TrayPropertySpec &colour = trays_.specs[kTraySlotColor];
    ASSERT_EQ(2, colour.rowCount);
    EXPECT_EQ(2, colour.rows[1].codes[1]) << "a numeric string";
    // TrayKeyTables has no "MediaHole" table, and that leaves the punch spec with no rows instead
    // of failing the set-up.
    EXPECT_EQ(0, trays_.specs[kTraySlotPunch].rowCount);
}

/* ---- reading trays from the printer ---------------------------------------------------- */

class TrayRead : public TrayContextTest {
protected:
    ::testing::AssertionResult StartWith(const std::vector<SnmpAgentTray> &served, const std::string &mib)
    {
        // The order is fixed: the trays are registered first, then the agent is started, and only
        // then is its device URI taken for the session. A step that fails returns its own message,
        // so the test stops before it reads anything.
        for (const SnmpAgentTray &tray : served)
            if (!SnmpAgentServeTray(agent_, tray))
                return ::testing::AssertionFailure() << "cannot serve tray " << tray.index;
        if (!agent_.Start())
            return ::testing::AssertionFailure() << agent_.LastError();
        return Setup(TraySection(mib), agent_.DeviceURI("X7700"));
    }
};

TEST_F(TrayRead, PaperCodesBecomeTheTraysChoices)
{
    // The three codes are picked to differ from the defaults: type 4 is Thick, colour 2 is Yellow
    // and weight 3 is Heavy1 in TrayKeyTables, so a read that did nothing could not pass.
    SnmpAgentTray tray2;
    tray2.index = 2;
    tray2.mediaType = 4;
    tray2.mediaColor = 2;
    tray2.mediaWeight = 3;
    ASSERT_TRUE(StartWith({tray2}, TrayIndexes() + TrayBaseOids() + TrayKeyTables()));
    ASSERT_EQ(noErr, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray2"), session_.session));
    EXPECT_EQ("Thick", Value("Tray2", kTrayPropertyType));
    EXPECT_EQ("Yellow", Value("Tray2", kTrayPropertyColor));
    EXPECT_EQ("Heavy1", Value("Tray2", kTrayPropertyWeight));
    EXPECT_EQ("False", Value("Tray2", kTrayPropertyPunch)) << "no key table: the value stays";
    EXPECT_EQ("Plain", Value("Tray1", kTrayPropertyType)) << "other trays are not touched";
    // 77 is a value the agent does not serve here, so the 0 found below must have been written by
    // the query.
    SInt32 status = 77;
    EXPECT_EQ(noErr, TrUtilGetTrayMIBStatusArgument(&trays_, Tray("Tray2"), &status, session_.session));
    EXPECT_EQ(0, status);
}

TEST_F(TrayRead, FailuresOfTheRead)
{
    SnmpAgentTray refused;
    refused.index = 1;
    // The read refuses because of bit 0x00100000. Another bit is set beside it, so the test needs
    // that bit to be picked out of the word and not the whole word to be compared.
    refused.status = 0x00100000 | 0x4;
    // A usable code for Thick: if the read went on in spite of the status, the tray would change
    // from Plain and the check below would fail.
    refused.mediaType = 4;
    SnmpAgentTray empty;
    // Only the index is set. The tray is there but has no paper code to match, which is reported
    // apart from a refusal and from a printer that does not answer.
    empty.index = 2;
    ASSERT_TRUE(StartWith({refused, empty}, TrayIndexes() + TrayBaseOids() + TrayKeyTables()));

    EXPECT_EQ(kTrayRefused, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray1"), session_.session));
    EXPECT_EQ("Plain", Value("Tray1", kTrayPropertyType)) << "a refused tray keeps its paper";
    EXPECT_EQ(kTrayNothingRead, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray2"), session_.session));
    EXPECT_EQ("Plain", Value("Tray2", kTrayPropertyType));
    /* "Auto" has no OIDs: nothing can be read, the status query says -50 and is ignored. */
    EXPECT_EQ(kTrayNothingRead, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Auto"), session_.session));
    SInt32 status = 0;
    EXPECT_EQ(paramErr, TrUtilGetTrayMIBStatusArgument(&trays_, Tray("Auto"), &status, session_.session));
    // The two nearest invalid indexes: one past the last tray, and the -1 that Tray() gives for an
    // unknown key. The cast gives both list elements one type, which the loop needs to deduce the
    // list.
    for (SInt32 bad : {trays_.trayCount, (SInt32)-1}) {
        EXPECT_EQ(kTrayBadIndex, TrUtilGetTrayMIBOptionArgument(&trays_, bad, session_.session)) << bad;
        EXPECT_EQ(kTrayBadIndex, TrUtilGetTrayMIBStatusArgument(&trays_, bad, &status, session_.session)) << bad;
    }

    // This comes last because the checks above need the agent. The same tray that was refused now
    // gives no answer, and the fixture's retry count of 0 with a wait of 1000 ms keeps the failure
    // to about a second.
    agent_.Stop();
    EXPECT_EQ(kPDECoreSNMPNoAnswer, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray1"), session_.session));
}

/* A disabled tray is not asked for its status: the read starts from status 0, so the refusing
 * bit of the printer's status word cannot stop it and the caller's status stays. */
TEST_F(TrayRead, DisabledTrayIsNotAskedForItsStatus)
{
    SnmpAgentTray refused;
    refused.index = 1;
    refused.status = 0x00100000;
    refused.mediaType = 2;
    ASSERT_TRUE(StartWith({refused}, TrayIndexes() + TrayBaseOids() + TrayKeyTables()));
    // Set-up leaves the trays enabled, so the flag can only be taken away afterwards.
    trays_.trays[Tray("Tray1")].enabled = false;
    // Filled with the refusing bit beforehand: the query must return noErr and still leave it, so
    // a caller cannot take noErr as a sign that status was written.
    SInt32 status = 0x00100000;
    EXPECT_EQ(noErr, TrUtilGetTrayMIBStatusArgument(&trays_, Tray("Tray1"), &status, session_.session));
    EXPECT_EQ(0x00100000, status) << "untouched";
    EXPECT_EQ(noErr, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray1"), session_.session));
    // Code 2 has become Recycled, so the read went past the point where the same status word
    // refuses an enabled tray.
    EXPECT_EQ("Recycled", Value("Tray1", kTrayPropertyType));
}

/* Loop-back reads the debug values without any SNMP traffic: the device address is a port
 * where nothing answers, which would give -9780. */
TEST_F(TrayRead, LoopBackMatchesTheDebugValuesWithoutSNMP)
{
    int silent = SnmpAgent::FreeUdpPort();
    std::string uri = "lpd://127.0.0.1:" + std::to_string(silent) + "/X7700";
    // Only type and weight are given. The values missing from the table become -1, as for codes a
    // printer does not report.
    const std::string debug = "<key>DEBUG</key><dict><key>LoopBackEnable</key><true/><key>Values</key><dict>"
                              "<key>MediaType</key><integer>4</integer><key>MediaWeight</key><integer>3</integer>"
                              "</dict></dict>";
    ASSERT_TRUE(Setup(TraySection(TrayIndexes() + TrayBaseOids() + TrayKeyTables() + debug), uri));
    EXPECT_TRUE(trays_.loopBack);
    // debugValues is in the order of the paper codes, so element 1 is the colour, which the table
    // above does not give.
    EXPECT_EQ(-1, trays_.debugValues[1]);
    EXPECT_EQ(noErr, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray3"), session_.session));
    EXPECT_EQ("Thick", Value("Tray3", kTrayPropertyType));
    EXPECT_EQ("Heavy1", Value("Tray3", kTrayPropertyWeight));
    /* All debug values -1: nothing to match. */
    for (SInt32 &value : trays_.debugValues)
        value = -1;
    EXPECT_EQ(kTrayNothingRead, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray3"), session_.session));
    // The second half is the control: the same address and tables without the "DEBUG" part must
    // fail, which shows that loop-back was the reason for the earlier success.
    TrUtilClearContext(&trays_);
    session_.Close();
    ASSERT_TRUE(Setup(TraySection(TrayIndexes() + TrayBaseOids() + TrayKeyTables()), uri));
    EXPECT_EQ(kPDECoreSNMPNoAnswer, TrUtilGetTrayMIBOptionArgument(&trays_, Tray("Tray3"), session_.session))
        << "without loop-back the same read asks the silent port";
}

/* ---- values ---------------------------------------------------------------------------- */

TEST_F(TrayContextTest, ValuesAndTheirTexts)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
    SInt32 tray = Tray("Tray2");
    TrUtilSetTrayOption(&trays_, tray, kTrayPropertyType, CFSTR("Labels"));
    TrUtilSetTrayOption(&trays_, tray, kTrayPropertyType, NULL);
    EXPECT_EQ("Labels", Value("Tray2", kTrayPropertyType)) << "NULL changes nothing";
    // The text is a copy the caller owns, so each result that is not NULL is released.
    // TrUtilGetTrayOption hands out its value without that duty, as Value() shows.
    CFStringRef alias = TrUtilCopyOptionAlias(&trays_, tray, kTrayPropertyType);
    EXPECT_EQ("Labels", Text(alias));
    CFRelease(alias);
    alias = TrUtilCopyOptionAlias(&trays_, tray, kTrayPropertyWeight);
    // The alias is the PPD's readable text, not the stored key "Normal". For Labels the two are
    // the same, so this second value is the one that tells them apart.
    EXPECT_EQ("Normal (64-90 g/m2)", Text(alias));
    CFRelease(alias);
    // The code 'none' names no property. Like a tray index out of range, it gives NULL, and there
    // is nothing to release.
    EXPECT_EQ(NULL, TrUtilCopyOptionAlias(&trays_, tray, 'none'));
    EXPECT_EQ(NULL, TrUtilCopyOptionAlias(&trays_, trays_.trayCount, kTrayPropertyType));
    EXPECT_EQ(NULL, TrUtilGetTrayOption(&trays_, tray, 'none'));

    // Both this tray and Tray2 now differ from the default Plain, and the flag is turned off next,
    // so each effect of the reset can be seen.
    TrUtilSetTrayOption(&trays_, 0, kTrayPropertyType, CFSTR("Thin"));
    trays_.saveFlag = false;
    // With true as the second argument tray 0 keeps its paper. Tray2 goes back to the PPD default,
    // and the save flag returns to the section's default, true.
    EXPECT_TRUE(TrUtilResetContext(&trays_, true));
    EXPECT_EQ("Thin", Value("Auto", kTrayPropertyType)) << "the first tray is kept";
    EXPECT_EQ("Plain", Value("Tray2", kTrayPropertyType));
    EXPECT_TRUE(trays_.saveFlag);
}

TEST(TrayIntValue, NumbersAndLeadingIntegers)
{
    CFDictionaryRef d = (CFDictionaryRef)ParsePlist("<dict><key>n</key><integer>-7</integer><key>s</key>"
                                                    "<string>12abc</string><key>b</key><true/></dict>");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(-7, MyCFDictionaryGetIntValue(d, CFSTR("n")));
    // Reading stops at the first character that is not a digit, so "12abc" counts as 12 and is not
    // rejected.
    EXPECT_EQ(12, MyCFDictionaryGetIntValue(d, CFSTR("s")));
    // A property-list boolean is a type of its own and not a number, so it is treated like a
    // missing entry. As -1 also stands for missing, a stored -1 cannot be told from no entry.
    EXPECT_EQ(-1, MyCFDictionaryGetIntValue(d, CFSTR("b")));
    EXPECT_EQ(-1, MyCFDictionaryGetIntValue(d, CFSTR("missing")));
    EXPECT_EQ(-1, MyCFDictionaryGetIntValue(NULL, CFSTR("n")));
    CFRelease(d);
}

/* ---- stored forms ---------------------------------------------------------------------- */

class TrayStore : public TrayContextTest {
protected:
    // Leaves a common starting state: Tray1 is current with Thick and Blue, "Auto" has Recycled
    // and the other trays have the PPD defaults. The distinct values show which tray a saved entry
    // came from.
    void SetUp() override
    {
        TrayContextTest::SetUp();
        ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
        TrUtilSetCurrentIndex(&trays_, Tray("Tray1"));
        TrUtilSetTrayOption(&trays_, Tray("Tray1"), kTrayPropertyType, CFSTR("Thick"));
        TrUtilSetTrayOption(&trays_, Tray("Tray1"), kTrayPropertyColor, CFSTR("Blue"));
        TrUtilSetTrayOption(&trays_, Tray("Auto"), kTrayPropertyType, CFSTR("Recycled"));
        dictionary_ = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    }
    void TearDown() override
    {
        // SetUp returns early when its ASSERT fails, before the dictionary is made; TearDown still
        // runs then, and CFRelease must not be given NULL.
        if (dictionary_ != NULL)
            CFRelease(dictionary_);
        TrayContextTest::TearDown();
    }
    CFMutableDictionaryRef dictionary_ = NULL;
};

TEST_F(TrayStore, ModelDictionaryHoldsTheJobsTrayAndEveryTray)
{
    ASSERT_EQ(1, TrUtilSaveContext(&trays_, dictionary_, kTraySaveModel));
    // The top-level keys describe the current tray only, here Tray1; "TrayListSetting" further
    // down holds the trays one by one under their own keys.
    EXPECT_EQ("Tray1", Entry(dictionary_, "QVInputSlot"));
    EXPECT_EQ("Thick", Entry(dictionary_, "MediaType"));
    EXPECT_EQ("Blue", Entry(dictionary_, "QVMediaColor"));
    EXPECT_EQ("False", Entry(dictionary_, "Prepunched"));
    EXPECT_EQ("Normal", Entry(dictionary_, "QVMediaWeight"));
    EXPECT_EQ("False", Entry(dictionary_, "MediaPreprinted"));
    // The flag is stored as the string "True" or "False", not as a property-list boolean, for
    // which Entry would give "<not a string>".
    EXPECT_EQ("True", Entry(dictionary_, "TrayListSaveConfig"));
    EXPECT_EQ("Recycled", Entry(TrayEntry(dictionary_, "Auto"), "MediaType"));
    EXPECT_EQ("Thick", Entry(TrayEntry(dictionary_, "Tray1"), "MediaType"));
    EXPECT_EQ("Plain", Entry(TrayEntry(dictionary_, "Manual"), "MediaType"));
    /* The core's per-tray media-type look-up reads the same entry. */
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_.session);
    ASSERT_NE(nullptr, model);
    // Saved again into the session's own dictionary, because the look-up below takes the session
    // and cannot see dictionary_. The key "MediaType-Tray1" joins the option and the tray, and
    // leads to the entry under "TrayListSetting".
    ASSERT_EQ(1, TrUtilSaveContext(&trays_, model, kTraySaveModel));
    CFStringRef perTray = NULL;
    EXPECT_EQ(noErr, PDECustomGetJobTicketPPDDict(session_.session, CFSTR("MediaType-Tray1"), &perTray));
    EXPECT_EQ("Thick", Text(perTray));
}

TEST_F(TrayStore, UserFileKeepsTraysOneToNOnlyWhileTheListIsKept)
{
    ASSERT_EQ(1, TrUtilSaveContext(&trays_, dictionary_, kTraySaveUser));
    EXPECT_EQ("<none>", Entry(dictionary_, "QVInputSlot"));
    EXPECT_EQ("<none>", Entry(dictionary_, "MediaType"));
    EXPECT_EQ(NULL, TrayEntry(dictionary_, "Auto")) << "the first tray is the job's own";
    EXPECT_EQ("Thick", Entry(TrayEntry(dictionary_, "Tray1"), "MediaType"));

    // The second save goes into the dictionary that already holds a list. The list must therefore
    // be removed, not just left unwritten, or an old one would remain in the file.
    trays_.saveFlag = false;
    ASSERT_EQ(1, TrUtilSaveContext(&trays_, dictionary_, kTraySaveUser));
    EXPECT_EQ("False", Entry(dictionary_, "TrayListSaveConfig"));
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary_, CFSTR("TrayListSetting")));
}

/* Entries keep keys they had that are not written; a tray whose stored key names no choice
 * gets the PPD default; a user file whose list is not kept is not read. */
TEST_F(TrayStore, LoadingByMode)
{
    // The stored keys "tray2" and "labels" differ in case from the PPD's spelling, "Cardboard" is
    // no choice at all, and "Extra" is a key that saving does not write.
    CFDictionaryRef stored = (CFDictionaryRef)ParsePlist(
        "<dict><key>QVInputSlot</key><string>tray2</string><key>TrayListSaveConfig</key><string>true</string>"
        "<key>TrayListSetting</key><dict>"
        "<key>Tray2</key><dict><key>MediaType</key><string>labels</string><key>Extra</key><string>x</string></dict>"
        "<key>Tray3</key><dict><key>MediaType</key><string>Cardboard</string></dict>"
        "<key>Auto</key><dict><key>MediaType</key><string>Thin</string></dict></dict></dict>");
    ASSERT_NE(nullptr, stored);
    // Moves Tray3 away from Plain and, on the next line, the flag away from true, so the expected
    // results can only come from loading.
    TrUtilSetTrayOption(&trays_, Tray("Tray3"), kTrayPropertyType, CFSTR("Thick"));
    trays_.saveFlag = false;
    ASSERT_EQ(1, TrUtilLoadContext(&trays_, stored, kTraySaveUser));
    EXPECT_TRUE(trays_.saveFlag) << "\"true\" in any case";
    EXPECT_EQ("Labels", Value("Tray2", kTrayPropertyType));
    EXPECT_EQ("Plain", Value("Tray3", kTrayPropertyType)) << "no such choice: the PPD default";
    EXPECT_EQ("Recycled", Value("Auto", kTrayPropertyType)) << "mode 2 leaves the first tray";
    EXPECT_EQ(Tray("Tray1"), TrUtilGetCurrentIndex(&trays_)) << "mode 2 leaves the current tray";

    // The same dictionary in model mode also sets the two things user mode left alone: the current
    // tray and the paper of "Auto".
    ASSERT_EQ(1, TrUtilLoadContext(&trays_, stored, kTraySaveModel));
    EXPECT_EQ(Tray("Tray2"), TrUtilGetCurrentIndex(&trays_));
    EXPECT_EQ("Thin", Value("Auto", kTrayPropertyType));

    // Saving into a copy of the loaded dictionary checks that existing entries are merged with and
    // not replaced. The copy is shallow, so its nested dictionaries are shared with stored, which
    // is kept until the checks are done.
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(NULL, 0, stored);
    ASSERT_EQ(1, TrUtilSaveContext(&trays_, copy, kTraySaveModel));
    EXPECT_EQ("x", Entry(TrayEntry(copy, "Tray2"), "Extra"));
    // The stored "labels" comes back as "Labels": loading takes over the PPD's spelling, and
    // saving writes that.
    EXPECT_EQ("Labels", Entry(TrayEntry(copy, "Tray2"), "MediaType"));
    CFRelease(copy);
    CFRelease(stored);

    // The file now offers Thick for Tray2 but says its list is not kept. Tray2 still has Labels
    // from the earlier load, so a list read by mistake would show.
    stored = (CFDictionaryRef)ParsePlist("<dict><key>TrayListSaveConfig</key><string>False</string>"
                                         "<key>TrayListSetting</key><dict><key>Tray2</key><dict>"
                                         "<key>MediaType</key><string>Thick</string></dict></dict></dict>");
    ASSERT_EQ(1, TrUtilLoadContext(&trays_, stored, kTraySaveUser));
    EXPECT_FALSE(trays_.saveFlag);
    EXPECT_EQ("Labels", Value("Tray2", kTrayPropertyType)) << "the list of the file is ignored";
    CFRelease(stored);

    /* Without "QVInputSlot" the PPD's default tray; an unknown one gives tray 0. */
    stored = (CFDictionaryRef)ParsePlist("<dict/>");
    // Starts at tray 3, Tray3, so that a result of 0 means loading has set the index. The same is
    // done before the unknown "Drawer9" below.
    TrUtilSetCurrentIndex(&trays_, 3);
    ASSERT_EQ(1, TrUtilLoadContext(&trays_, stored, kTraySaveModel));
    EXPECT_EQ(0, TrUtilGetCurrentIndex(&trays_));
    CFRelease(stored);
    stored = (CFDictionaryRef)ParsePlist("<dict><key>QVInputSlot</key><string>Drawer9</string></dict>");
    TrUtilSetCurrentIndex(&trays_, 3);
    ASSERT_EQ(1, TrUtilLoadContext(&trays_, stored, kTraySaveModel));
    EXPECT_EQ(0, TrUtilGetCurrentIndex(&trays_));
    CFRelease(stored);
}

TEST_F(TrayStore, InvalidCurrentTrayIsNotSaved)
{
    // The setter takes an index without a range check, so saving has to check it. It gives 0
    // before writing anything: the dictionary stays empty and holds no half-saved state.
    for (SInt32 bad : {(SInt32)-1, trays_.trayCount}) {
        TrUtilSetCurrentIndex(&trays_, bad);
        EXPECT_EQ(0, TrUtilSaveContext(&trays_, dictionary_, kTraySaveModel)) << bad;
        EXPECT_EQ(0, CFDictionaryGetCount(dictionary_));
    }
}

} // namespace

namespace {

/* The tray-list button hands the tray popup's item states to the trays: item k is tray k - 1
 * (the first item is "Auto", tray 0). */
TEST_F(TrayContextTest, MenuItemStatesEnableTheTraysTheyStandFor)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
    MenuRef menu = NULL;
    ASSERT_EQ(noErr, CreateNewMenu(0, 0, &menu));
    // The items are appended in tray order, which is what makes the relation between item and tray
    // hold; menu items count from 1, trays from 0.
    for (SInt32 i = 0; i < trays_.trayCount; i++)
        AppendMenuItemTextWithCFString(menu, trays_.trays[i].key, 0, 0, NULL);
    // Items 4, 5 and 6 are trays 3, 4 and 5, that is Tray3, Tray4 and Tray5. An offset wrong by
    // one would disable Tray2 or "Manual" instead, and both are checked below.
    for (MenuItemIndex item : {4, 5, 6})
        DisableMenuItem(menu, item);
    TrUtilSetCurrentIndex(&trays_, 0);
    TrayMainCopyMenuStates(&trays_, menu);
    for (const char *tray : {"Auto", "Tray1", "Tray2", "Manual"})
        EXPECT_TRUE(trays_.trays[Tray(tray)].enabled) << tray;
    for (const char *tray : {"Tray3", "Tray4", "Tray5"})
        EXPECT_FALSE(trays_.trays[Tray(tray)].enabled) << tray;
    ReleaseMenu(menu);
}

} // namespace

#include "TrayDialogs.h"

namespace {

/* The tray pass's expression machine against the one of conditional arrays: the operand stays
 * after AND/OR, NOT is ignored, a pop on an empty stack or an unknown index is no match. */
TEST(TrayExpression, DiffersFromTheConditionalArraysMachine)
{
    struct Case {
        const char *name;
        std::vector<SInt32> tokens;
        Boolean c0, c1;
        bool expected;
    };
    // In the first case c0 is combined with c1 by AND, and OR then uses c1 again: (true AND false)
    // OR false is false. The second gives (false AND true) OR true, which is true. The NOT cases
    // name no index and return c0. A bad index or an empty pop makes the whole result false, even
    // though c0 alone would satisfy the OR.
    const std::vector<Case> cases = {
        {"AndOrGivesC1", {0, 1, IDENT_AND, IDENT_OR, IDENT_NONE}, true, false, false},
        {"AndOrGivesC1True", {0, 1, IDENT_AND, IDENT_OR, IDENT_NONE}, false, true, true},
        {"NotIsIgnored", {IDENT_NOT, IDENT_NONE}, true, false, true},
        {"NotIsIgnoredFalse", {IDENT_NOT, IDENT_NONE}, false, true, false},
        {"IndexOutOfRange", {0, 31, IDENT_OR, IDENT_NONE}, true, true, false},
        {"NegativeIndex", {-2, IDENT_NONE}, true, true, false},
        {"PopOnEmptyStack", {0, IDENT_POP, IDENT_OR, IDENT_NONE}, true, true, false},
        {"PushThenPop", {0, IDENT_PUSH, 1, IDENT_POP, IDENT_AND, IDENT_NONE}, true, true, true},
        {"EmptyList", {}, true, false, true},
    };
    for (const Case &c : cases) {
        // The flags beyond the first two are set to false by the initialiser. For the empty list
        // the count passed is 0, so the token pointer must not be read.
        Boolean flags[kCSTMaxConditions] = {c.c0, c.c1};
        EXPECT_EQ(c.expected, (bool)TrayCstEvaluateExpression(flags, c.tokens.data(), (UInt32)c.tokens.size()))
            << c.name;
    }
    // Condition 0 is true and is the first token, so the false below comes from the 31 pushes that
    // follow it: too many are treated as no match.
    Boolean flags[kCSTMaxConditions] = {true};
    std::vector<SInt32> pushes(31, IDENT_PUSH);
    pushes.insert(pushes.begin(), 0);
    EXPECT_FALSE(TrayCstEvaluateExpression(flags, pushes.data(), (UInt32)pushes.size())) << "31 pushes";
    /* The standard machine gives c0 AND c1 for the first case. */
    const SInt32 andOr[] = {0, 1, IDENT_AND, IDENT_OR, IDENT_NONE};
    // With c0 false and c1 true the two machines differ: the tray machine gives true for these
    // tokens (AndOrGivesC1True), the standard one false. An expression cannot be moved from one to
    // the other unchecked.
    Boolean c1Only[kCSTMaxConditions] = {false, true};
    EXPECT_FALSE(PDECoreEvaluateConditions2nd(c1Only, andOr, 5, NULL));
}

/* "QVInputSlot" and "MediaType" come from the selected tray, exact keys only; others from the
 * model dictionary. */
TEST_F(TrayContextTest, TrayAwareValuesComeFromTheSelectedTray)
{
    ASSERT_TRUE(Setup(TraySection(TrayIndexes())));
    // Only the two fields this look-up needs are set; the rest stay zero.
    TrayListData list = {};
    list.trays = &trays_;
    list.selectedTray = Tray("Tray2");
    TrUtilSetTrayOption(&trays_, list.selectedTray, kTrayPropertyType, CFSTR("Labels"));
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_.session);
    ASSERT_NE(nullptr, model);
    // A decoy: the selected tray says Labels, so getting Thick would mean that the model
    // dictionary was asked first.
    CFDictionarySetValue(model, CFSTR("MediaType"), CFSTR("Thick"));
    CFDictionarySetValue(model, CFSTR("QVMediaColor"), CFSTR("Pink"));
    // A separate entry beside "MediaType", since dictionary keys are compared exactly. It is found
    // in the model because the look-up does not take it for the tray's own key.
    CFDictionarySetValue(model, CFSTR("mediatype"), CFSTR("Thin"));
    EXPECT_EQ("Tray2", Text(TrayList1MGetJobTicketPPDDict(&list, "QVInputSlot", session_.session)));
    EXPECT_EQ("Labels", Text(TrayList1MGetJobTicketPPDDict(&list, "MediaType", session_.session)));
    EXPECT_EQ("Pink", Text(TrayList1MGetJobTicketPPDDict(&list, "QVMediaColor", session_.session)));
    EXPECT_EQ("Thin", Text(TrayList1MGetJobTicketPPDDict(&list, "mediatype", session_.session))) << "exact keys";
    // An index past the last tray gives NULL. The Thick in the model dictionary is not used as a
    // fallback, so a wrong selection does not pass for the job's setting.
    list.selectedTray = trays_.trayCount;
    EXPECT_EQ("<null>", Text(TrayList1MGetJobTicketPPDDict(&list, "MediaType", session_.session)));
}

} // namespace
