/*
 * MibRulesTest.cpp - the MIB rules without a printer: single conditions, the expression
 * machine (beside the shared one with the MIB switches), reading the rules from "PrinterInfo"
 * / "MIB", and the diagnostic log lines.
 */
#include "MibFixture.h"

#include "PDECoreConditions.h"

#include <string.h>

#include <vector>

namespace {

// Builds an integer condition. The zero start leaves hasValueString false and valueString empty,
// so nothing in it can pass for a string condition.
MibOidCondition IntegerCondition(SInt32 entry, UInt32 operation, SInt32 value)
{
    MibOidCondition condition = {};
    condition.oidEntry = entry;
    condition.operation = operation;
    condition.value = value;
    condition.valueType = kMibValueTypeInteger;
    return condition;
}

// Builds a string condition. A null value leaves hasValueString false, which is not the same as an
// empty string: EQU with "" on an empty device value holds, while EQU without a value on the same
// device value does not. The flag carries that difference, because valueString is empty in both
// cases.
MibOidCondition StringCondition(SInt32 entry, UInt32 operation, const char *value)
{
    MibOidCondition condition = {};
    condition.oidEntry = entry;
    condition.operation = operation;
    condition.valueType = kMibValueTypeString;
    if (value != nullptr) {
        snprintf(condition.valueString, sizeof condition.valueString, "%s", value);
        condition.hasValueString = true;
    }
    return condition;
}

// Fills both the number and the string of an object, so the same values array serves integer and
// string conditions. Tests that compare integers leave the string empty.
MibOidValue Value(SInt32 number, const char *string = "")
{
    MibOidValue value = {};
    value.number = number;
    snprintf(value.string, sizeof value.string, "%s", string);
    return value;
}

TEST(MibSingleCondition, OperationsOnIntegerValues)
{
    // AND tests for a non-zero result: 4 & 6 is 4 and holds, 4 & 8 is 0 and does not. The sign bit
    // row gives INT32_MIN, which is negative, so a check for "greater than zero" would fail it. OR
    // joins the two numbers before the test, so 0 | 5 holds and only 0 | 0 does not. Operations
    // with no meaning for a single condition give false instead of an error.
    const struct {
        const char *name;
        UInt32 operation;
        SInt32 conditionValue;
        SInt32 deviceValue;
        bool holds;
    } cases[] = {
        {"AND 4 on 6: bit set", IDENT_AND, 4, 6, true},
        {"AND 4 on 8: bit clear", IDENT_AND, 4, 8, false},
        {"AND 0 on all bits", IDENT_AND, 0, -1, false},
        {"AND on the sign bit", IDENT_AND, INT32_MIN, -1, true},
        {"OR both zero", IDENT_OR, 0, 0, false},
        {"OR device non-zero", IDENT_OR, 0, 5, true},
        {"OR value non-zero", IDENT_OR, 1, 0, true},
        {"EQU equal", IDENT_EQU, 5, 5, true},
        {"EQU different", IDENT_EQU, 5, 6, false},
        {"NEQU different", IDENT_NEQU, 5, 6, true},
        {"NEQU equal", IDENT_NEQU, 5, 5, false},
        {"GRT has no meaning here", IDENT_GRT, 9, 1, false},
        {"EMPTY has no meaning here", IDENT_EMPTY, 0, 0, false},
        {"unknown operation", 0, 0, 0, false},
    };
    // The condition names entry 1 while entry 0 stays 0. Code that ignored oidEntry and read the
    // first object would fail rows such as AND 4 on 6.
    MibOidValue values[] = {Value(0), Value(0)};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        values[1] = Value(c.deviceValue);
        MibOidCondition condition = IntegerCondition(1, c.operation, c.conditionValue);
        // The comparison with 0 turns the returned number into a bool, so any non-zero result
        // counts as holding.
        EXPECT_EQ(DeviceViewJudgementSingleCondition(&condition, values, 2) != 0, c.holds);
    }
}

TEST(MibSingleCondition, OperationsOnStringValues)
{
    // Text is compared exactly, case included. Without a string value even NEQU is false: a
    // condition that cannot be compared does not hold, although "FS1" differs from nothing at all.
    const struct {
        const char *name;
        UInt32 operation;
        const char *conditionValue; /* NULL: the condition has no string value */
        const char *deviceValue;
        bool holds;
    } cases[] = {
        {"EQU same text", IDENT_EQU, "FS1", "FS1", true},
        {"EQU compares case", IDENT_EQU, "FS1", "fs1", false},
        {"EQU empty on empty", IDENT_EQU, "", "", true},
        {"NEQU other text", IDENT_NEQU, "FS1", "None", true},
        {"NEQU same text", IDENT_NEQU, "FS1", "FS1", false},
        {"EQU without value", IDENT_EQU, nullptr, "", false},
        {"NEQU without value", IDENT_NEQU, nullptr, "FS1", false},
        {"AND without value", IDENT_AND, nullptr, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MibOidValue values[] = {Value(0, c.deviceValue)};
        MibOidCondition condition = StringCondition(0, c.operation, c.conditionValue);
        EXPECT_EQ(DeviceViewJudgementSingleCondition(&condition, values, 1) != 0, c.holds);
    }
}

TEST(MibSingleCondition, EntryOutsideTheObjectsHasNoValue)
{
    MibOidValue values[] = {Value(0)};
    // With one object the valid entry is 0, so -1 lies below the range, 1 is the first entry past
    // it and 40 is far outside. NEQU 7 is chosen because it would hold if a missing object were
    // read as 0; the expected false shows that the entry is refused, not replaced by a default.
    for (SInt32 entry : {-1, 1, 40}) {
        SCOPED_TRACE(entry);
        MibOidCondition condition = IntegerCondition(entry, IDENT_NEQU, 7);
        EXPECT_FALSE(DeviceViewJudgementSingleCondition(&condition, values, 1));
    }
    // Entry 0 is valid and its value equals 0, so this condition would hold on the real array. The
    // false result with a null array therefore comes from the null pointer alone.
    MibOidCondition condition = IntegerCondition(0, IDENT_EQU, 0);
    EXPECT_FALSE(DeviceViewJudgementSingleCondition(nullptr, values, 1));
    EXPECT_FALSE(DeviceViewJudgementSingleCondition(&condition, nullptr, 1));
}

/* ---- the expression ------------------------------------------------------------------------ */

/* One candidate with four conditions: condition i holds when object i is 1. */
struct Candidate {
    // The vectors own the storage that item and record point into. A copied Candidate would still
    // point at the conditions, tokens and item of its source, so build each one in place and keep
    // it alive while its record is in use.
    std::vector<MibOidCondition> conditions;
    std::vector<SInt32> tokens;
    MibOidItem item = {};
    MibOidRecord record = {};

    explicit Candidate(std::vector<SInt32> list) : tokens(std::move(list))
    {
        for (SInt32 i = 0; i < 4; i++)
            conditions.push_back(IntegerCondition(i, IDENT_EQU, 1));
        // The pointers are taken only after the last push_back, because a growing vector may move
        // its elements and leave an earlier data() pointer dangling.
        item.conditionCount = (SInt32)conditions.size();
        item.conditions = conditions.data();
        item.tokenCount = (SInt32)tokens.size();
        // An empty vector may still return a non-null data(), so the case without a list passes a
        // null pointer explicitly, together with a count of 0.
        item.tokens = tokens.empty() ? nullptr : tokens.data();
        snprintf(item.name, sizeof item.name, "Choice");
        // The record is enabled and holds exactly one item, so candidate index 0 is the only one
        // the tests may ask for.
        record.enable = 1;
        record.itemCount = 1;
        record.items = &item;
    }
};

// Used as a condition index in the token list. The list {0, 30, NONE} must be false although
// condition 0 holds, so an index this high spoils the whole candidate and is not skipped.
const SInt32 kIndex30 = 30;

// Runs every token list through the MIB machine and the shared one and expects the same result
// from both. In {0, 1, AND, OR} with only c1 set, the accumulator is 0 and the operand 1; AND
// gives 0, the operand stays, and OR gives 1, so the list holds. With only c0 set, AND gives 0 and
// OR with the operand 0 stays 0.
TEST(MibExpression, CasesAgreeWithTheSharedMachineUnderTheMibRules)
{
    const SInt32 AND = IDENT_AND, OR = IDENT_OR, NOT = IDENT_NOT, PUSH = IDENT_PUSH, POP = IDENT_POP,
                 NONE = IDENT_NONE;
    const struct {
        const char *name;
        std::vector<SInt32> tokens;
        // One entry for each of the four conditions, so a row must list exactly four values. In
        // the push and pop row {0, 0, 1, 1} the first pair gives 0 and is pushed, the second pair
        // gives 1, and OR with the popped 0 gives 1. With {1, 0, 0, 1} both pairs give 0.
        std::vector<int> flags; /* values of objects 0-3 */
        bool holds;
    } cases[] = {
        {"AND then OR reuses the operand: c1 alone", {0, 1, AND, OR, NONE}, {0, 1, 0, 0}, true},
        {"AND then OR: c0 alone", {0, 1, AND, OR, NONE}, {1, 0, 0, 0}, false},
        {"AND then OR: both", {0, 1, AND, OR, NONE}, {1, 1, 0, 0}, true},
        {"NOT alone: always", {NOT, NONE}, {0, 0, 0, 0}, true},
        {"NONE alone: never", {NONE}, {1, 1, 1, 1}, false},
        {"no list: never", {}, {1, 1, 1, 1}, false},
        {"one condition", {0, NONE}, {1, 0, 0, 0}, true},
        {"tokens after NONE are not read", {0, NONE, NOT}, {1, 0, 0, 0}, true},
        {"index 30 fails", {0, kIndex30, NONE}, {1, 0, 0, 0}, false},
        {"negative index fails", {-1, NONE}, {1, 0, 0, 0}, false},
        {"condition the item lacks reads false", {5, NONE}, {1, 1, 1, 1}, false},
        {"comparison codes are ignored", {0, IDENT_EQU, IDENT_LSTEQ2, IDENT_EMPTY, NONE}, {1, 0, 0, 0}, true},
        {"range codes are ignored", {IDENT_RPD, 0, IDENT_LPD, IDENTIFIER_MAX, M_OPE_VRCHG, NONE}, {1, 0, 0, 0}, true},
        {"push and pop", {0, 1, AND, PUSH, 2, 3, AND, POP, OR, NONE}, {0, 0, 1, 1}, true},
        {"push and pop, neither pair", {0, 1, AND, PUSH, 2, 3, AND, POP, OR, NONE}, {1, 0, 0, 1}, false},
        {"pop on an empty stack keeps the operand", {0, 1, POP, AND, NONE}, {1, 1, 0, 0}, true},
        {"no NONE at the end", {0, 1, OR}, {0, 1, 0, 0}, true},
    };
    // The same switches serve all the rows. They are what makes the shared machine follow the MIB
    // behaviour, so a change to them or to either machine shows up here as a disagreement.
    CSTExpressionRules mibRules = {true, true, false, 0};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Candidate candidate(c.tokens);
        MibOidValue values[4];
        // Starts all false, so an index past the four filled flags, such as 5, reads as a
        // condition that does not hold, just as the MIB machine treats a condition the item lacks.
        Boolean flags[kCSTMaxConditions] = {};
        for (int i = 0; i < 4; i++) {
            values[i] = Value(c.flags[(size_t)i]);
            // The shared machine takes conditions already judged, while the MIB machine judges
            // them from the values. Testing for 1 repeats the IDENT_EQU 1 condition of Candidate,
            // which keeps both inputs equivalent.
            flags[i] = c.flags[(size_t)i] == 1;
        }
        EXPECT_EQ(DeviceViewMibItemHolds(&candidate.record, 0, values, 4) != 0, c.holds);
        EXPECT_EQ(PDECoreEvaluateConditions2nd(flags, candidate.item.tokens, (UInt32)candidate.item.tokenCount,
                                               &mibRules) != 0,
                  c.holds);
    }
}

TEST(MibExpression, MoreThanThirtyPushesMakeTheCandidateFalse)
{
    // NOT turns the accumulator, which starts false, to true. A list that runs to its end is then
    // true, so the false result further down can only come from the push that no longer fits.
    std::vector<SInt32> tokens = {IDENT_NOT};
    for (int i = 0; i < kMibStackSize; i++)
        tokens.push_back(IDENT_PUSH);
    MibOidValue values[4] = {};
    Candidate full(tokens);
    EXPECT_TRUE(DeviceViewMibItemHolds(&full.record, 0, values, 4));
    // Candidate took its own copy of the tokens, so adding one more here does not change the list
    // that was just tested.
    tokens.push_back(IDENT_PUSH);
    Candidate over(tokens);
    EXPECT_FALSE(DeviceViewMibItemHolds(&over.record, 0, values, 4));
}

TEST(MibExpression, LogLinesOfEachStep)
{
    // Each line is compared byte for byte. Item and position are padded to two characters and True
    // to five. The padding after an operation differs by name, as with AND and POP, so it cannot
    // be produced by one common width. A condition index is logged as GET, and a code without a
    // name of its own as its number in brackets.
    const struct {
        SInt32 item, position, code;
        bool accumulator, operand;
        const char *arrow;
        const char *line;
    } cases[] = {
        {0, 0, 0, true, false, "<-", "Mib Conditions2nd:item 0- 0.GET  0 [True /False] <-\n"},
        {1, 12, 7, false, true, "->", "Mib Conditions2nd:item 1-12.GET  7 [False/True ] ->\n"},
        {2, 3, IDENT_AND, true, true, "<-", "Mib Conditions2nd:item 2- 3.AND    [True /True ] <-\n"},
        {2, 4, IDENT_OR, false, false, "<-", "Mib Conditions2nd:item 2- 4.OR     [False/False] <-\n"},
        {0, 5, IDENT_PUSH, true, false, "<-push", "Mib Conditions2nd:item 0- 5.PUSH   [True /False] <-push\n"},
        {0, 6, IDENT_POP, true, true, "<-pop", "Mib Conditions2nd:item 0- 6.POP   [True /True ] <-pop\n"},
        {0, 7, IDENT_NOT, false, false, "<-", "Mib Conditions2nd:item 0- 7.NOT   [False/False] <-\n"},
        {10, 8, IDENT_EQU, false, false, "", "Mib Conditions2nd:item10- 8.[1005] [False/False] \n"},
    };
    for (const auto &c : cases) {
        // The capture is opened and closed around each call, because googletest allows only one
        // stderr capture at a time.
        testing::internal::CaptureStderr();
        MibLog(c.item, c.position, c.code, c.accumulator, c.operand, c.arrow);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

/* ---- reading the rules --------------------------------------------------------------------- */

/* The rules are read with the rows of the sample PPD (Finisher, PaperTrays) and no printer. */
class MibRulesTest : public MibFixture {
protected:
    // Wraps the given rules in a "MIB" dictionary, opens the dialog with them and returns the
    // status of the reading. The records themselves are left in pstMibOidTbl, in row order:
    // Finisher at 0, PaperTrays at 1.
    OSStatus Build(const std::string &mib)
    {
        OpenDialog("usb://X7700", "<key>MIB</key><dict>" + mib + "</dict>");
        return DeviceViewCreateMibOidTable(&state_);
    }
};

// The smallest rules for the second option. Each option row needs its own dictionary or the
// reading returns -1, so tests about Finisher append this one.
const char *kTrayRules = "<key>PaperTrays</key><dict><key>Enable</key><false/></dict>";

TEST_F(MibRulesTest, RecordOfAnOption)
{
    // Mixes good entries with ones of the wrong type, case or length, to pin down which of them
    // keep their place, which are dropped and which end a list. The OID array has five elements,
    // the last one 130 characters long. Both the conditions and the items contain a plain string,
    // and what follows it must not be read.
    ASSERT_EQ(Build(std::string("<key>Finisher</key><dict><key>Enable</key><true/>"
                                "<key>OID</key><array><string>1.3.6.1.4.1.99999.2.1.0</string><integer>5</integer>"
                                "<string>1.3.6.1.4.1.99999.2.2.0</string><string>1.3.6.1.4.1.99999.2.3.0</string>"
                                "<string>") +
                    std::string(130, '1') +
                    "</string></array>"
                    "<key>item</key><array>"
                    "<dict><key>Name</key><string>FS1</string><key>Conditions</key><array>"
                    "<dict><key>OID_Entry</key><integer>0</integer><key>Operation</key><string>IDENT_AND</string>"
                    "<key>Value</key><integer>4</integer></dict>"
                    "<dict><key>OID_Entry</key><integer>2</integer><key>Operation</key><string>IDENT_EQU</string>"
                    "<key>Value</key><integer>1</integer></dict>"
                    "<dict><key>OID_Entry</key><integer>2</integer><key>Operation</key><string>IDENT_EQU</string>"
                    "<key>ValueType</key><string>STRING</string><key>Value</key><string>Finisher</string></dict>"
                    "<dict><key>OID_Entry</key><integer>3</integer><key>Operation</key><string>ident_equ</string>"
                    "<key>ValueType</key><string>string</string><key>Value</key><string>x</string></dict>"
                    "<string>ends the conditions</string>"
                    "<dict><key>OID_Entry</key><integer>1</integer></dict>"
                    "</array><key>Conditions2nd</key><array><string>0</string><string>2</string>"
                    "<string>IDENT_AND</string><string>ident_or</string><string>12abc</string><integer>1</integer>"
                    "<string>IDENT_NONE</string></array></dict>"
                    "<dict><key>Name</key><string>" +
                    std::string(41, 'N') +
                    "</string></dict>"
                    "<string>ends the items</string>"
                    "<dict><key>Name</key><string>Never</string></dict>"
                    "</array>"
                    "<key>DEBUG</key><dict><key>Values</key><array><integer>4</integer><string>x</string>"
                    "<real>2.5</real><integer>-3</integer></array>"
                    "<key>DispEnable</key><true/><key>LoopBackEnable</key><integer>1</integer></dict>"
                    "</dict>" +
                    kTrayRules),
              noErr);
    const MibOidRecord *record = pstMibOidTbl[0];
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->keyword, "Finisher");
    EXPECT_EQ(record->enable, 1);

    // Unusable elements stay in the list as empty strings. OID_Entry is an index into it, so
    // dropping the integer at position 1 would make entry 2 point at the wrong object.
    ASSERT_EQ(record->oidCount, 5);
    const struct {
        const char *oid;
        SInt32 type;
    } oids[] = {{"1.3.6.1.4.1.99999.2.1.0", kMibValueTypeInteger}, /* named by an integer condition */
                {"", kMibValueTypeInteger},                        /* not a string; named by no read condition */
                {"1.3.6.1.4.1.99999.2.2.0", kMibValueTypeString},  /* the last condition naming it decides */
                {"1.3.6.1.4.1.99999.2.3.0", kMibValueTypeInteger}, /* "string" is not "STRING" */
                {"", kMibValueTypeInteger}};                       /* longer than 127 bytes */
    // The value type of an object comes from the conditions that name it. Entry 2 is named first
    // by an integer condition and then by a STRING one, and ends up as a string.
    for (int e = 0; e < 5; e++) {
        SCOPED_TRACE(e);
        EXPECT_STREQ(record->oids[e].oid, oids[e].oid);
        EXPECT_EQ(record->oids[e].valueType, oids[e].type);
    }

    // The string after the second dictionary ends the list, so the item "Never" is not reached.
    ASSERT_EQ(record->itemCount, 2);
    const MibOidItem &item = record->items[0];
    EXPECT_STREQ(item.name, "FS1");
    // Four dictionaries come before the string that ends the conditions. The one after it, which
    // names entry 1, leaves no trace in the OID types either.
    ASSERT_EQ(item.conditionCount, 4);
    EXPECT_EQ(item.conditions[0].operation, (UInt32)IDENT_AND);
    EXPECT_EQ(item.conditions[0].value, 4);
    EXPECT_EQ(item.conditions[2].valueType, kMibValueTypeString);
    EXPECT_STREQ(item.conditions[2].valueString, "Finisher");
    EXPECT_TRUE(item.conditions[2].hasValueString);
    // Operation names are matched with their case, so "ident_equ" becomes 0, a code for which a
    // single condition never holds.
    EXPECT_EQ(item.conditions[3].operation, 0u);
    // Since "string" is not taken as STRING, the value is read as a number; "x" is none and gives
    // 0, and no text is kept.
    EXPECT_EQ(item.conditions[3].value, 0);
    EXPECT_STREQ(item.conditions[3].valueString, "");
    std::vector<SInt32> tokens(item.tokens, item.tokens + item.tokenCount);
    // Numbers are read from their leading digits, so "12abc" gives 12 and the unknown "ident_or"
    // gives 0, the same as condition index 0. The integer element and the IDENT_NONE behind it add
    // no token.
    EXPECT_EQ(tokens, (std::vector<SInt32>{0, 2, IDENT_AND, 0, 12}));
    // A name of 41 characters is dropped whole instead of being cut, but its item keeps its place
    // in the list.
    EXPECT_STREQ(record->items[1].name, "");
    // The item has no Conditions2nd and so no tokens; such a candidate never holds.
    EXPECT_EQ(record->items[1].tokenCount, 0);

    std::vector<SInt32> debug(record->debugValues, record->debugValues + record->debugValueCount);
    // Elements that are not integers become 0 and keep their position. The real 2.5 is not rounded
    // to 2.
    EXPECT_EQ(debug, (std::vector<SInt32>{4, 0, 0, -3}));
    EXPECT_EQ(record->dispEnable, 1);
    EXPECT_EQ(record->loopBackEnable, 0); /* a number is not a Boolean */

    ASSERT_NE(pstMibOidTbl[1], nullptr);
    EXPECT_EQ(pstMibOidTbl[1]->enable, 0);
    EXPECT_EQ(pstMibOidTbl[1]->itemCount, 0);
}

// The Finisher rules have no Enable key at all, which counts as disabled. The record is still
// created, so the table has no gap, but its OIDs and items are left out.
TEST_F(MibRulesTest, DisabledRulesAreNotRead)
{
    ASSERT_EQ(Build("<key>Finisher</key><dict><key>OID</key><array><string>1.3.6.1.2.1.1.2.0</string></array>"
                    "<key>item</key><array><dict><key>Name</key><string>FS1</string></dict></array></dict>" +
                    std::string(kTrayRules)),
              noErr);
    ASSERT_NE(pstMibOidTbl[0], nullptr);
    EXPECT_EQ(pstMibOidTbl[0]->enable, 0);
    EXPECT_EQ(pstMibOidTbl[0]->oidCount, 0);
    EXPECT_EQ(pstMibOidTbl[0]->itemCount, 0);
}

TEST_F(MibRulesTest, MissingRulesStopTheReading)
{
    const struct {
        const char *name;
        std::string mib; /* NULL body: no "MIB" at all */
        // When false, the whole "MIB" key is left out and mib is not used, which differs from an
        // empty "MIB" dictionary.
        bool hasMib;
        bool first, second;
    } cases[] = {
        {"no MIB dictionary", "", false, false, false},
        {"first option missing", kTrayRules, true, false, false},
        {"second option not a dictionary",
         "<key>Finisher</key><dict><key>Enable</key><false/></dict><key>PaperTrays</key><string>x</string>", true,
         true, false},
        {"both present", "<key>Finisher</key><dict/>" + std::string(kTrayRules), true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string info = c.hasMib ? "<key>MIB</key><dict>" + c.mib + "</dict>" : "<key>Other</key><dict/>";
        OpenDialog("usb://X7700", info);
        // Reading stops at the first option without a dictionary and returns -1. Valid PaperTrays
        // rules are not read when Finisher is missing, while a Finisher record read before the
        // failure stays in the table. An empty dictionary is enough for success.
        EXPECT_EQ(DeviceViewCreateMibOidTable(&state_), c.first && c.second ? noErr : -1);
        EXPECT_EQ(pstMibOidTbl[0] != nullptr, c.first);
        EXPECT_EQ(pstMibOidTbl[1] != nullptr, c.second);
        // Closing also clears a table that was only partly filled by a failed reading, so the next
        // case starts without records of this one.
        CloseDialog();
        EXPECT_EQ(pstMibOidTbl[0], nullptr);
    }
}

} // namespace

namespace {

/* A PPD whose group "InstallableOptions" holds count options "Opt1".."OptN" (choices None, On). */
std::string PPDWithInstallableOptions(int count)
{
    // CUPS expects *PPD-Adobe as the first line of a PPD, so the header has to come before the
    // group.
    std::string ppd = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0.0\"\n"
                      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"MANY.PPD\"\n"
                      "*Manufacturer: \"Orvane\"\n*Product: \"(Orvane Veltra X7700)\"\n"
                      "*ModelName: \"Orvane Veltra X7700\"\n*ShortNickName: \"Orvane Veltra X7700\"\n"
                      "*NickName: \"Orvane Veltra X7700\"\n*PSVersion: \"(3010.000) 0\"\n"
                      "*OpenGroup: InstallableOptions/Options Installed\n";
    // Numbering starts at 1, so the key Opt1 becomes row 0 of the option table. Each option
    // defaults to None, which is one of its two choices.
    for (int i = 1; i <= count; i++) {
        std::string key = "Opt" + std::to_string(i);
        ppd += "*OpenUI *" + key + "/Option " + std::to_string(i) + ": PickOne\n*Default" + key + ": None\n*" + key +
               " None/Not Installed: \"\"\n*" + key + " On/Installed: \"\"\n*CloseUI: *" + key + "\n";
    }
    ppd += "*CloseGroup: InstallableOptions\n";
    return ppd;
}

} // namespace

/* The device window keeps at most 32 installable options, whatever the PPD and the rules hold. */
TEST_F(MibRulesTest, MoreThanThirtyTwoOptionsKeepTheFirstThirtyTwo)
{
    // With a maximum of 32 this makes 35 options, so Opt33 to Opt35 are in the PPD but have no
    // row.
    const int kOptions = kDeviceViewMaxInstallableOptions + 3;
    std::string ppd = scratch_.root() + "/many.ppd";
    ScratchRoot::WriteFile(ppd, PPDWithInstallableOptions(kOptions));
    // Every option gets rules, including the three without a row, so a missing dictionary cannot
    // be the reason why the reading ends at 32.
    std::string rules;
    for (int i = 1; i <= kOptions; i++)
        rules += "<key>Opt" + std::to_string(i) + "</key><dict><key>Enable</key><false/></dict>";
    OpenDialog("usb://X7700", "<key>MIB</key><dict>" + rules + "</dict>", ppd, kDeviceViewMaxInstallableOptions);
    // Index 31 holds Opt32, because the keys count from 1 and the rows from 0.
    EXPECT_STREQ(pstInstallableOptionKeys[kDeviceViewMaxInstallableOptions - 1], "Opt32");

    ASSERT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
    for (int i = 0; i < kDeviceViewMaxInstallableOptions; i++) {
        ASSERT_NE(pstMibOidTbl[i], nullptr) << i;
        EXPECT_EQ(std::string(pstMibOidTbl[i]->keyword), "Opt" + std::to_string(i + 1));
    }

    /* A row count past the table reads no more than the table holds. */
    iNumOfInstallableOptionKeys = kOptions;
    EXPECT_EQ(DeviceViewCreateMibOidTable(&state_), noErr);
    // The count is not local to this test, so it is set back to the rows really held before other
    // code relies on it.
    iNumOfInstallableOptionKeys = kDeviceViewMaxInstallableOptions;

    /* The choice records of an option. */
    ppd_file_t *file = nullptr;
    GetPPDReference(session_, &file);
    ASSERT_NE(file, nullptr);
    // Opt33 has no row in the table but is still found, because the lookup goes to the PPD and not
    // to the rows. An unknown choice, an unknown option and a null file all give null.
    ppd_choice_t *choice = DeviceViewGetPpdOption(file, "Opt33", "On");
    ASSERT_NE(choice, nullptr);
    EXPECT_STREQ(choice->text, "Installed");
    EXPECT_EQ(DeviceViewGetPpdOption(file, "Opt33", "Off"), nullptr);
    EXPECT_EQ(DeviceViewGetPpdOption(file, "NoSuchOption", "On"), nullptr);
    EXPECT_EQ(DeviceViewGetPpdOption(nullptr, "Opt33", "On"), nullptr);
}
