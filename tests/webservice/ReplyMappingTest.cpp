/*
 * ReplyMappingTest.cpp - replies into records by the mapping tables: value types, nested
 * records, repeat limits, "ArraySize" clamping, the three replies the system uses, the search
 * helpers, the tables' own consistency, and hostile input.
 */
#include "WebServiceTestSupport.h"

#include "XMLSearch.h"
#include "XMLToStruct.h"

#include <locale.h>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

/* A reply envelope around the body of "m:AppRes<operation>". */
std::string Reply(const std::string &operation, const std::string &content)
{
    // The prefix m is bound here and the root names passed to Map are written with it, as in
    // "m:AppResGetAuthCapability". Both arguments are pasted in unescaped, so a caller can put
    // elements, entities or broken markup into the body.
    return "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:m=\"urn:test\"><e:Body><m:AppRes" +
           operation + ">" + content + "</m:AppRes" + operation + "></e:Body></e:Envelope>";
}

// make_unique hands out zeroed memory, which would hide a mapper that forgets to clear the record.
// After the fill, a 32-bit field left alone reads 0xA5A5A5A5 and a text field has no terminator,
// so the checks for 0 and "" mean something. Record has to be a plain struct, because its bytes
// are overwritten directly.
template <typename Record> std::unique_ptr<Record> NewRecord()
{
    auto record = std::make_unique<Record>();
    memset(record.get(), 0xA5, sizeof(Record)); /* the mapper must zero it */
    return record;
}

// The data object stays alive until the mapping has returned. The result code is passed on
// untouched: 0 also covers a known root whose kind does not match, so a test that needs a filled
// record has to check a field as well.
template <typename Record> SInt32 Map(const std::string &reply, const char *root, SInt32 kind, Record *record)
{
    CFOwner data(MakeData(reply));
    return GetStructFromRes((CFDataRef)data.get(), root, kind, record);
}

/* ---- value types -------------------------------------------------------------------------- */

struct Probe {
    // Room for seven bytes and the terminator, small enough for the short strings of kValueCases
    // to reach the limit.
    char text[8];
    UInt8 u8;
    SInt16 s16;
    UInt16 u16;
    SInt32 s32;
    UInt32 u32;
    double real;
    float single;
    UInt8 flag;
    // Target of the "Skip" row. The field exists so that a store by mistake can be seen.
    UInt8 skipped;
};

// A row gives the element name, the offset of the field, the bytes per entry, the number of
// entries, the type, and the nested table with its row count. The byte size has to agree with the
// field in Probe, since the mapper knows the record through these numbers alone.
const XMLToStructEntry kProbeTable[] = {
    {"Text", offsetof(Probe, text), 8, 1, kXMLTypeCString, nullptr, 0},
    {"U8", offsetof(Probe, u8), 1, 1, kXMLTypeUInt8, nullptr, 0},
    {"S16", offsetof(Probe, s16), 2, 1, kXMLTypeSInt16, nullptr, 0},
    {"U16", offsetof(Probe, u16), 2, 1, kXMLTypeUInt16, nullptr, 0},
    {"S32", offsetof(Probe, s32), 4, 1, kXMLTypeSInt32, nullptr, 0},
    {"U32", offsetof(Probe, u32), 4, 1, kXMLTypeUInt32, nullptr, 0},
    {"Double", offsetof(Probe, real), 8, 1, kXMLTypeDouble, nullptr, 0},
    {"Float", offsetof(Probe, single), 4, 1, kXMLTypeFloat, nullptr, 0},
    {"Bool", offsetof(Probe, flag), 1, 1, kXMLTypeBoolean, nullptr, 0},
    {"Skip", offsetof(Probe, skipped), 1, 1, kXMLTypeSkip, nullptr, 0},
};

// One double column serves the integer types too, because a double holds any 32-bit value exactly,
// including 4294967295 and -2147483648.
struct ValueCase {
    const char *element;
    const char *xml; /* the element's content ("" for an empty element) */
    double expected; /* numbers */
    const char *text; /* CString expectations */
};

// The unsigned types follow the prefix: "0x0A" is 10 and "012" is octal, 8 + 2 = 10. The signed
// type S16 reads decimal, so "040" is 40 and "0x10" stops at the x and gives 0. Numbers out of
// range go to the nearest limit: 300 becomes 255 in U8, -1 becomes 0, and 40000 becomes 32767 in
// S16. Leading blanks and trailing words are ignored for numbers, but a boolean is 1 just for the
// exact text "true".
const ValueCase kValueCases[] = {
    {"U8", "0x0A", 10, nullptr},       {"U8", "0X1f", 31, nullptr},      {"U8", "012", 10, nullptr},
    {"U8", "12", 12, nullptr},         {"U8", "  7 apples", 7, nullptr}, {"U8", "abc", 0, nullptr},
    {"U8", "300", 255, nullptr},       {"U8", "-1", 0, nullptr},         {"U8", "", 0, nullptr},
    {"S16", "-12", -12, nullptr},      {"S16", "0x10", 0, nullptr},      {"S16", "040", 40, nullptr},
    {"S16", "40000", 32767, nullptr},  {"U16", "0x1F4", 500, nullptr},   {"U16", "0777", 511, nullptr},
    {"S32", "-2147483648", -2147483648.0, nullptr},                      {"S32", "+15", 15, nullptr},
    {"U32", "0xFFFFFFFF", 4294967295.0, nullptr},                        {"U32", "010", 8, nullptr},
    {"Double", "3.25", 3.25, nullptr}, {"Double", "1e3", 1000, nullptr}, {"Double", "x1", 0, nullptr},
    {"Float", " 2.5kg", 2.5, nullptr}, {"Bool", "true", 1, nullptr},     {"Bool", "True", 0, nullptr},
    {"Bool", "TRUE", 0, nullptr},      {"Bool", "true ", 0, nullptr},    {"Bool", "", 0, nullptr},
    {"Skip", "9", 0, nullptr},         {"Text", "abcdefghij", 0, "abcdefg"},
    {"Text", "aaaaa\xC3\xB1z", 0, "aaaaa\xC3\xB1"},                      /* fits exactly 7 bytes */
    {"Text", "aaaaaa\xC3\xB1", 0, "aaaaaa"},                             /* the character does not fit */
    {"Text", "a&amp;&lt;b", 0, "a&<b"},
};

class ValueTypeTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTypeTest, StoresTheTextByItsType)
{
    const ValueCase &c = GetParam();
    // The content goes in unescaped, so "a&amp;&lt;b" reaches the parser as markup and has to come
    // out as "a&<b".
    std::string xml = std::string("<r><") + c.element + ">" + c.xml + "</" + c.element + "></r>";
    CFOwner data(MakeData(xml));
    CFOwner tree(XMLCreateTreeFromReply((CFDataRef)data.get()));
    ASSERT_NE(tree.get(), nullptr);
    // The tree's own node stands for the document. Its first child is <r>, as nothing precedes
    // that element, and the table is matched against the children of <r>.
    CFXMLTreeRef root = CFTreeGetFirstChild((CFXMLTreeRef)tree.get());
    Probe probe;
    // This test calls the recursive step directly and clears the record itself. With zeros
    // underneath, a "Skip" row that stored its 9 would show up.
    memset(&probe, 0, sizeof probe);
    EXPECT_EQ(GetStructFromResRecursive(root, kProbeTable, (SInt32)(sizeof kProbeTable / sizeof kProbeTable[0]), &probe,
                                        sizeof probe),
              0);
    // The element name selects the field to compare. A new row in kProbeTable needs a branch here
    // as well, because a name without one passes through with no value compared.
    std::string e = c.element;
    if (e == "Text") {
        EXPECT_STREQ(probe.text, c.text);
    } else if (e == "U8") {
        EXPECT_EQ(probe.u8, c.expected);
    } else if (e == "S16") {
        EXPECT_EQ(probe.s16, c.expected);
    } else if (e == "U16") {
        EXPECT_EQ(probe.u16, c.expected);
    } else if (e == "S32") {
        EXPECT_EQ(probe.s32, c.expected);
    } else if (e == "U32") {
        EXPECT_EQ(probe.u32, c.expected);
    } else if (e == "Double") {
        EXPECT_DOUBLE_EQ(probe.real, c.expected);
    } else if (e == "Float") {
        // The expectation is narrowed to float first, so both sides have the same precision when
        // they are compared.
        EXPECT_FLOAT_EQ(probe.single, (float)c.expected);
    } else if (e == "Bool") {
        EXPECT_EQ(probe.flag, c.expected);
    } else if (e == "Skip") {
        EXPECT_EQ(probe.skipped, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ValueTypeTest, ::testing::ValuesIn(kValueCases));

TEST(ValueTypeDecimalTest, RealsAreReadInTheCLocale)
{
    const char *old = setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the string returned by setlocale may be overwritten by the next
    // call, which comes one line later.
    std::string saved = old != nullptr ? old : "C";
    bool german = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Copied for the same reason: the localeconv data may change once the old locale is back.
    std::string decimalPoint = localeconv()->decimal_point;
    double value = 0;
    XMLStoreValue("1.5", kXMLTypeDouble, &value, sizeof value);
    // The old locale returns before the first assertion. A failing ASSERT leaves the function at
    // once, and the tests that run later would otherwise inherit the decimal comma.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(german) << "scripts/setup.sh makes the locale de_DE.UTF-8";
    // Shows that the comma was really in force during the conversion. A reader that follows the
    // locale would stop at the point in "1.5" and give 1, so the 1.5 below proves something only
    // under this condition.
    ASSERT_EQ(decimalPoint, ",");
    EXPECT_DOUBLE_EQ(value, 1.5);
}

/* ---- the replies the system uses ---------------------------------------------------------- */

TEST(ReplyMappingTest, AuthenticationCapability)
{
    auto record = NewRecord<AuthCapability>();
    ASSERT_EQ(Map(ReadFixture("fixtures/responses/AppReqGetAuthCapability.xml"), "m:AppResGetAuthCapability",
                  kPNLReqItemNone, record.get()),
              0);
    EXPECT_EQ(record->EntryEnable, 1);
    EXPECT_EQ(record->MaxEntry, 1000);
    EXPECT_EQ(record->MaxAuth, 500);
    EXPECT_EQ(record->MaxTrack, 200);
    EXPECT_STREQ(record->AuthType, "MiddleServer");
    const auto &servers = record->AuthenticationServerInfoList_in_AuthCapability;
    EXPECT_EQ(servers.ArraySize, 2);
    EXPECT_EQ(servers.AuthenticationServerInfo_in_AuthCapability[1].Index, 1);
    EXPECT_STREQ(servers.AuthenticationServerInfo_in_AuthCapability[1].ServerName, "ldap-backup");
    // Two servers are filled, so entry 2 is the first unused one. Its empty name shows that the
    // 0xA5 fill was cleared beyond the entries the reply supplies.
    EXPECT_STREQ(servers.AuthenticationServerInfo_in_AuthCapability[2].ServerName, "");
    EXPECT_STREQ(record->TrackType, "Department");
    EXPECT_EQ(record->Public, 1);
    EXPECT_EQ(record->BoxAdmin, 0);
    EXPECT_EQ(record->MiddleServerRenewalFlag, 20240517);
}

TEST(ReplyMappingTest, PrinterEncryptionSettingIsTheInnerRecord)
{
    auto record = NewRecord<PrinterEncryptionSetting>();
    ASSERT_EQ(Map(ReadFixture("fixtures/responses/AppReqGetPrinterEncryptionSetting.xml"),
                  "m:AppResGetPrinterEncryptionSetting", kPNLReqItemNone, record.get()),
              0);
    EXPECT_STREQ(record->Type, "AES256");
    // An ampersand cannot stand bare in XML text, so the expected string is the decoded form.
    EXPECT_STREQ(record->EncryptionWord, "k3y-W0rd & more");
}

TEST(ReplyMappingTest, IntermediateServerScreenWithEveryControlKind)
{
    auto record = NewRecord<MiddleServerSetting>();
    ASSERT_EQ(Map(ReadFixture("fixtures/responses/AppReqGetMiddleServerSetting.xml"), "m:AppResGetMiddleServerSetting",
                  kPNLReqItemNone, record.get()),
              0);
    EXPECT_STREQ(record->Language, "En");
    const ControlList &list = record->ControlList;
    // An ASSERT, since the checks below read one entry after the other and would report a row of
    // misleading failures if the list had not been mapped.
    ASSERT_EQ(list.ArraySize, 8);
    EXPECT_STREQ(list.Control[0].CustomName, "User name");
    EXPECT_EQ(list.Control[0].EditType, 3);
    EXPECT_STREQ(list.Control[0].StringControl.Value, "guest");
    EXPECT_EQ(list.Control[0].StringControl.KeyBoardType, 2);
    EXPECT_EQ(list.Control[0].StringControl.Max, 32);
    // Negative numbers have to survive both here and in Min, so these fields go through a signed
    // conversion.
    EXPECT_EQ(list.Control[1].NumericControl.Value, -42);
    EXPECT_EQ(list.Control[1].NumericControl.InputType, 1);
    EXPECT_EQ(list.Control[1].NumericControl.Min, -100);
    EXPECT_EQ(list.Control[2].ToggleControl.Value, 1);
    EXPECT_STREQ(list.Control[2].ToggleControl.FalseButtonName, "No");
    const DateAndTimeControl &date = list.Control[3].DateAndTimeControl;
    EXPECT_EQ(date.Value.Year, 2024);
    // The year is a number, but the month, minute and zone hour are kept as text, so "5" is
    // compared as a string and would differ from "05".
    EXPECT_STREQ(date.Value.Month, "5");
    EXPECT_STREQ(date.Value.Minute, "30");
    EXPECT_STREQ(date.Value.TimeZone.Hour, "2");
    EXPECT_EQ(date.DisplayType, 4);
    EXPECT_EQ(date.DefaultType, 2);
    EXPECT_STREQ(list.Control[4].TextControl.Value, "Ask the desk for a card.");
    const StaticSelectionControl &site = list.Control[5].StaticSelectionControl;
    EXPECT_STREQ(site.Value, "s2");
    EXPECT_EQ(site.SelectionList.ArraySize, 2);
    EXPECT_STREQ(site.SelectionList.Selection[0].Name, "North wing");
    // A skipped field still reads 0 and not 0xA5, because the whole record is cleared before the
    // rows are applied.
    EXPECT_EQ(site.SelectionList.Selection[0].Icon.No, 0); /* skipped */
    EXPECT_STREQ(site.SelectionList.Selection[1].Id, "s2");
    EXPECT_EQ(list.Control[6].StringSelectionControl.KeyBoarType, 3);
    EXPECT_STREQ(list.Control[6].StringSelectionControl.ListButton.Name, "Choose");
    EXPECT_STREQ(list.Control[7].SearchStringControl.Value, "smith");
    EXPECT_EQ(list.Control[7].SearchStringControl.Max, 20);
    // Entry 8 is the first one after the eight controls and must be blank.
    EXPECT_EQ(list.Control[8].Type, 0);
    EXPECT_STREQ(record->Screen.Id, "login");
    EXPECT_EQ(record->Screen.LinkButtonList.ArraySize, 2);
    EXPECT_STREQ(record->Screen.LinkButtonList.LinkButton[1].Name, "Cancel");
    EXPECT_STREQ(record->Screen.Authentication.Title, "Print server");
    EXPECT_STREQ(record->Screen.Authentication.ExtensionSetting.Name, "Card");
    EXPECT_EQ(record->Screen.Authentication.ExtensionSetting.Type, 2);
}

/* ---- repeats and counts ------------------------------------------------------------------- */

std::string Controls(int count, int arraySize)
{
    // The announced size is independent of the number of controls written, so a test can make the
    // two disagree. The ids c0, c1 and so on are unique and tell which element landed in which
    // entry, while the names start again at 0 after 199.
    std::string xml = "<ControlList><ArraySize>" + std::to_string(arraySize) + "</ArraySize>";
    for (int i = 0; i < count; i++)
        xml += "<Control><Name>" + std::to_string(i % 200) + "</Name><Id>c" + std::to_string(i) + "</Id></Control>";
    return xml + "</ControlList>";
}

TEST(RepeatLimitTest, ConsecutiveElementsFillEntriesUpToTheArray)
{
    auto record = NewRecord<MiddleServerSetting>();
    // The controls carry the indexes 0 to 100, and the array ends at 99. Both limits are tested at
    // once: the count 101 is cut to 100, and the control c100 has to be dropped.
    ASSERT_EQ(Map(Reply("GetMiddleServerSetting", Controls(101, 101)), "m:AppResGetMiddleServerSetting",
                  kPNLReqItemNone, record.get()),
              0);
    EXPECT_EQ(record->ControlList.ArraySize, 100);
    EXPECT_STREQ(record->ControlList.Control[0].Id, "c0");
    EXPECT_STREQ(record->ControlList.Control[2].Id, "c2");
    EXPECT_STREQ(record->ControlList.Control[99].Id, "c99");
    /* The 101st went nowhere: the screen after the list is untouched. */
    EXPECT_STREQ(record->Screen.Id, "");
}

TEST(RepeatLimitTest, OversizedOrNegativeArraySizeIsClampedToTheArray)
{
    // The clamp looks at the array's capacity and not at the controls present: 250 becomes 100
    // with just three controls there, -5 becomes 0, and 2 stays 2 although three controls follow.
    struct Case {
        int arraySize, controls, expected;
    } cases[] = {{250, 3, 100}, {-5, 2, 0}, {2, 3, 2}, {32767, 0, 100}};
    for (const Case &c : cases) {
        auto record = NewRecord<MiddleServerSetting>();
        ASSERT_EQ(Map(Reply("GetMiddleServerSetting", Controls(c.controls, c.arraySize)),
                      "m:AppResGetMiddleServerSetting", kPNLReqItemNone, record.get()),
                  0);
        EXPECT_EQ(record->ControlList.ArraySize, c.expected) << c.arraySize;
        // Filling the entries does not depend on the announced size. With a size of -5 and two
        // controls, entries 0 and 1 are filled while ArraySize is 0, so code that walks the list
        // has to go by ArraySize and not by what the entries contain.
        for (int i = 0; i < 100; i++)
            EXPECT_EQ(record->ControlList.Control[i].Id[0] != 0, i < c.controls) << i;
    }
}

TEST(RepeatLimitTest, ASecondRunStartsAgainAtEntryZero)
{
    auto record = NewRecord<MiddleServerSetting>();
    // The entry number counts within an unbroken run of the same element. Here a goes to entry 0
    // and b to entry 1, then ArraySize ends the run, and c goes to entry 0 over a. Entry 1 keeps
    // b, which is why the checks expect "c" and "b".
    std::string list = "<ControlList><ArraySize>1</ArraySize><Control><StaticSelectionControl><SelectionList>"
                       "<Selection><Id>a</Id></Selection><Selection><Id>b</Id></Selection>"
                       "<ArraySize>2</ArraySize>"
                       "<Selection><Id>c</Id></Selection>"
                       "</SelectionList></StaticSelectionControl></Control></ControlList>";
    ASSERT_EQ(Map(Reply("GetMiddleServerSetting", list), "m:AppResGetMiddleServerSetting", kPNLReqItemNone,
                  record.get()),
              0);
    const SelectionList &s = record->ControlList.Control[0].StaticSelectionControl.SelectionList;
    EXPECT_STREQ(s.Selection[0].Id, "c");
    EXPECT_STREQ(s.Selection[1].Id, "b");
}

TEST(RepeatLimitTest, ARepeatedSingleElementDoesNotSpillIntoTheNextField)
{
    auto record = NewRecord<AuthCapability>();
    // AuthType has room for one entry, so the first value wins and the two repeats are dropped.
    // The 200 bytes of the second one are long enough to be noticed elsewhere if they were stored
    // past the field.
    std::string body = "<AuthType>Server</AuthType><AuthType>" + std::string(200, 'X') +
                       "</AuthType><AuthType>Third</AuthType><TrackType>T</TrackType>";
    ASSERT_EQ(Map(Reply("GetAuthCapability", body), "m:AppResGetAuthCapability", kPNLReqItemNone, record.get()), 0);
    EXPECT_STREQ(record->AuthType, "Server");
    // The reply has no server list, so anything but 0 here would have come from the fill or from a
    // repeat written too far.
    EXPECT_EQ(record->AuthenticationServerInfoList_in_AuthCapability.ArraySize, 0);
    EXPECT_STREQ(record->TrackType, "T");
}

TEST(ReplyMappingTest, EdgeCasesOfTheTables)
{
    auto record = NewRecord<MiddleServerSetting>();
    // Three cases share one control: a name longer than its field, a hexadecimal number, and an Id
    // one level too deep.
    std::string body = "<ControlList><ArraySize>1</ArraySize><Control><CustomName>" + std::string(40, 'n') +
                       "</CustomName><Type>0x0A</Type><Unknown><Id>deep</Id></Unknown></Control></ControlList>";
    ASSERT_EQ(Map(Reply("GetMiddleServerSetting", body), "m:AppResGetMiddleServerSetting", kPNLReqItemNone,
                  record.get()),
              0);
    // The field keeps 31 of the 40 bytes and the terminator. Building a string from it also relies
    // on that terminator.
    EXPECT_EQ(std::string(record->ControlList.Control[0].CustomName), std::string(31, 'n'));
    EXPECT_EQ(record->ControlList.Control[0].Type, 10);
    EXPECT_STREQ(record->ControlList.Control[0].Id, ""); /* unmatched elements are not searched */

    auto capability = NewRecord<AuthCapability>();
    ASSERT_EQ(Map(Reply("GetAuthCapability", "<Public>True</Public><BoxAdmin>true</BoxAdmin>"),
                  "m:AppResGetAuthCapability", kPNLReqItemNone, capability.get()),
              0);
    // "True" does not count as true. The 0 comes from the mapper, since the byte held 0xA5 before.
    EXPECT_EQ(capability->Public, 0);
    EXPECT_EQ(capability->BoxAdmin, 1);
}

TEST(ReplyMappingTest, ResultsForBadReplies)
{
    auto record = NewRecord<AuthCapability>();
    CFOwner data(MakeData(Reply("GetAuthCapability", "<MaxAuth>3</MaxAuth>")));
    // One argument is null at a time while the other two are good, so each result can be put down
    // to that argument.
    EXPECT_EQ(GetStructFromRes(nullptr, "m:AppResGetAuthCapability", -1, record.get()), kXMLMapBadArgument);
    EXPECT_EQ(GetStructFromRes((CFDataRef)data.get(), nullptr, -1, record.get()), kXMLMapBadArgument);
    EXPECT_EQ(GetStructFromRes((CFDataRef)data.get(), "m:AppResGetAuthCapability", -1, nullptr), kXMLMapBadArgument);
    EXPECT_EQ(Map("<not xml", "m:AppResGetAuthCapability", -1, record.get()), kXMLMapNotXML);
    // Empty data counts as "not XML" and not as a missing root.
    EXPECT_EQ(Map("", "m:AppResGetAuthCapability", -1, record.get()), kXMLMapNotXML);

    /* A missing root leaves the record as it was. */
    memset(record.get(), 0x11, sizeof(AuthCapability));
    EXPECT_EQ(Map(Reply("GetAuthCapability", "<MaxAuth>3</MaxAuth>"), "m:AppResGetPrinterEncryptionSetting", -1,
                  record.get()),
              kXMLMapNoRoot);
    EXPECT_EQ(record->MaxAuth, 0x11111111);
    /* Another kind than the table's maps nothing. */
    EXPECT_EQ(Map(Reply("GetAuthCapability", "<MaxAuth>3</MaxAuth>"), "m:AppResGetAuthCapability", 2, record.get()), 0);
    EXPECT_EQ(record->MaxAuth, 0x11111111);
}

/* ---- replies without a caller ------------------------------------------------------------- */

TEST(UnusedReplyTest, DeviceInformationRecordsMap)
{
    // Root name and kind have to match a row of the result table together, so each of the three
    // parts of this test passes the kind its record is mapped under. A wrong kind would return 0
    // and leave the 0xA5 fill to fail the checks.
    auto info = NewRecord<DeviceInfo>();
    std::string body = "<Option><Hdd><Installed>true</Installed><Capacity>0x100</Capacity></Hdd>"
                       "<Input><TrayList><ArraySize>12</ArraySize><Tray><TrayID>T1</TrayID><PaperSize>"
                       "<SizeCode>A4</SizeCode><Dimension><X>210.5</X><Y>297</Y></Dimension></PaperSize>"
                       "<CurrentLevel><LevelPer>80</LevelPer></CurrentLevel></Tray></TrayList></Input>"
                       "<Output><Function><ZFold>true</ZFold><Trimming>true</Trimming></Function></Output>"
                       "<KeyCounter>true</KeyCounter></Option>";
    ASSERT_EQ(Map(Reply("GetDeviceInfo", body), "m:AppResGetDeviceInfo", kPNLReqItemOption, info.get()), 0);
    // "0x100" is read by its prefix as 256. Read as decimal it would stop at the x and give 0.
    EXPECT_EQ(info->Option.Hdd.Capacity, 256u);
    // The reply announces 12 trays and the array has 10 entries, so the count is clamped here as
    // it is for the controls.
    EXPECT_EQ(info->Option.Input.TrayList.ArraySize, 10);
    EXPECT_FLOAT_EQ(info->Option.Input.TrayList.Tray[0].PaperSize.Dimension.X, 210.5f);
    EXPECT_EQ(info->Option.Input.TrayList.Tray[0].CurrentLevel.LevelPer, 80);
    EXPECT_EQ(info->Option.Output.Function.ZFold, 1);
    EXPECT_EQ(info->Option.Output.Function.Trimming, 1);
    EXPECT_EQ(info->Option.KeyCounter, 1);

    auto files = NewRecord<FileInfo>();
    ASSERT_EQ(Map(Reply("GetFileInfo", "<IccProfileList><ArraySize>1</ArraySize><IccProfile><IccProfileID>7"
                                       "</IccProfileID><Name>Photo</Name><ImageSize><Width>5</Width></ImageSize>"
                                       "</IccProfile></IccProfileList>"),
                  "m:AppResGetFileInfo", kPNLReqItemIccProfile, files.get()),
              0);
    // The id is the number 7 on its own, although the literal is split over two source lines:
    // adjacent string literals are joined before the text is parsed.
    EXPECT_EQ(files->iccProfile.IccProfileList.IccProfile[0].IccProfileID, 7u);
    EXPECT_STREQ(files->iccProfile.IccProfileList.IccProfile[0].Name, "Photo");
    EXPECT_EQ(files->iccProfile.IccProfileList.IccProfile[0].ImageSize.Width, 5u);

    auto permanent = NewRecord<DevicePermanentSetting>();
    ASSERT_EQ(Map(Reply("GetDevicePermanentSetting", "<HeaderFooter><HeaderFooterStampList><ArraySize>1</ArraySize>"
                                                     "<HeaderFooterStamp><Name>Date</Name></HeaderFooterStamp>"
                                                     "</HeaderFooterStampList></HeaderFooter>"),
                  "m:AppResGetDevicePermanentSetting", kPNLReqItemHeaderFooter, permanent.get()),
              0);
    EXPECT_STREQ(permanent->headerFooter.HeaderFooter.HeaderFooterStampList.HeaderFooterStamp[0].Name, "Date");
}

/* Every row of every table reachable from the result table fits its record. */
void CheckTable(const XMLToStructEntry *table, SInt32 count, size_t recordSize, const std::string &path)
{
    // The fewest bytes a row of each type must have, indexed by the type's number, with 0 where
    // there is no minimum. The order has to follow the type constants, and a new type needs an
    // entry here.
    static const size_t kWidth[] = {0, 1, 0, 1, 2, 2, 4, 4, 8, 4, 1, 0};
    for (SInt32 i = 0; i < count; i++) {
        const XMLToStructEntry &row = table[i];
        std::string where = path + "/" + row.name;
        // These two checks come before the lookup because row.type is used as an index into
        // kWidth. On failure an ASSERT leaves this call only, and the caller goes on with its next
        // table.
        ASSERT_GE(row.type, kXMLTypeNone) << where;
        ASSERT_LE(row.type, kXMLTypeStruct) << where;
        EXPECT_GE((size_t)row.stride, kWidth[row.type]) << where;
        EXPECT_GE(row.maxCount, 1) << where;
        // The end of the last entry must lie within the record: offset plus stride times entries.
        // For the probe's "Text" row this would be 0 + 8 * 1 = 8. Without this bound, the last
        // repeat allowed by maxCount could be written into whatever follows.
        EXPECT_LE(row.field + (size_t)row.stride * (size_t)row.maxCount, recordSize) << where;
        if (row.type == kXMLTypeStruct) {
            ASSERT_NE(row.subTable, nullptr) << where;
            // Offsets in a nested table count from the start of one entry, so the entry's stride
            // takes the place of the record size. The recursion ends at tables without struct
            // rows, which means a table must not lead back to itself. The path grows along the way
            // and names the row in a failure message.
            CheckTable(row.subTable, row.subTableCount, (size_t)row.stride, where);
        }
    }
}

TEST(MappingTableTest, EveryRowFitsItsRecord)
{
    // An exact count, so that a lost or emptied table does not pass unnoticed in the loop below.
    // It has to be raised together with the table.
    ASSERT_EQ(resTableCount, 11);
    for (SInt32 i = 0; i < resTableCount; i++)
        CheckTable(resTable[i].table, resTable[i].tableCount, resTable[i].recordSize, resTable[i].rootName);
}

/* ---- the search helpers ------------------------------------------------------------------- */

TEST(XMLSearchTest, FindsElementsAndTextsDepthFirst)
{
    // Searching for "c" meets the one inside b, then the element that holds "inner", then the last
    // one with "4". The nested c is passed over because its parent already matched, and x:c has
    // another name because the prefix counts.
    CFOwner data(MakeData("<a><b><c>1</c></b><c><c>inner</c>2</c><x:c xmlns:x=\"u\">3</x:c><c>4</c></a>"));
    CFOwner tree(XMLCreateTreeFromReply((CFDataRef)data.get()));
    ASSERT_NE(tree.get(), nullptr);
    char text[64];
    /* index i is the (i+1)-th match; matches are not searched inside. */
    const char *expected[] = {"1", "", "4"};
    for (SInt32 i = 0; i < 3; i++) {
        // The index is passed by address, so each search gets a fresh copy and the loop counter
        // stays out of reach.
        SInt32 index = i;
        CFXMLTreeRef element = nullptr;
        EXPECT_EQ(getXmlTreeChildFromTree((CFXMLTreeRef)tree.get(), "c", &index, &element), 0);
        ASSERT_NE(element, nullptr) << i;
        // The result is not looked at here: the second match has no text of its own, and the empty
        // string left in the buffer is what gets compared.
        getXmlTagTextFromTree(element, text, sizeof text);
        EXPECT_STREQ(text, expected[i]) << i;
    }
    SInt32 index = 3;
    CFXMLTreeRef element = nullptr;
    // Three elements match, so index 3 asks for a fourth. The search itself still returns 0, and a
    // null element is the sign that nothing was found. A caller has to test the element, not the
    // code.
    EXPECT_EQ(getXmlTreeChildFromTree((CFXMLTreeRef)tree.get(), "c", &index, &element), 0);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(getXmlTreeChildFromTree((CFXMLTreeRef)tree.get(), nullptr, &index, &element), -50);

    index = 0;
    getXmlTreeChildFromTree((CFXMLTreeRef)tree.get(), "x:c", &index, &element);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(getXmlRootTagNameFromTree(element, text, sizeof text), 0);
    EXPECT_STREQ(text, "x:c");
    // The child of x:c is the text "3". A text node has no tag name, so the answer is -2.
    EXPECT_EQ(getXmlRootTagNameFromTree(CFTreeGetFirstChild(element), text, sizeof text), -2);

    /* The element <c><c>inner</c>2</c>: its first child is an element, so it has no text. */
    index = 1;
    getXmlTreeChildFromTree((CFXMLTreeRef)tree.get(), "c", &index, &element);
    EXPECT_EQ(getXmlTagTextFromTree(element, text, sizeof text), -2);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(getXmlTagTextFromTree(nullptr, text, sizeof text), -50);

    EXPECT_EQ(getXmlValueFromTree((CFXMLTreeRef)tree.get(), "c", 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "1");
    // Unlike the search above, this helper reports a missing element through its result: -2 for
    // not found and -50 for a null argument.
    EXPECT_EQ(getXmlValueFromTree((CFXMLTreeRef)tree.get(), "missing", 0, text, sizeof text), -2);
    EXPECT_EQ(getXmlValueFromTree(nullptr, "c", 0, text, sizeof text), -50);
}

/* ---- hostile replies ---------------------------------------------------------------------- */

TEST(HostileReplyTest, NeitherCrashesNorOverrunsTheRecords)
{
    // The 5000 elements are opened and not closed, so this reply is deeply nested and also
    // malformed.
    std::string deep;
    for (int i = 0; i < 5000; i++)
        deep += "<ControlList>";
    // An array and not a pointer, because its size includes the bytes after the embedded zero. A
    // string made from a pointer would end at "a".
    static const char kWithNul[] = "<m:AppResGetAuthCapability xmlns:m=\"u\"><AuthType>a\0b</AuthType>"
                                   "</m:AppResGetAuthCapability>";
    // The entity case grows tenfold at each step: a has 10 characters, b 100, c 1000 and d 10000,
    // so AuthType would receive 30000. The size 99999999999 does not fit 32 bits, and the last
    // case needs its explicit length to keep the text behind the zero byte.
    const std::string cases[] = {
        deep,
        Reply("GetAuthCapability", "<AuthType>\xFF\xFE</AuthType>"),
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<m:AppResGetAuthCapability xmlns:m=\"u\"><AuthType>&d;&d;&d;</AuthType></m:AppResGetAuthCapability>",
        Reply("GetMiddleServerSetting", "<ControlList><ArraySize>99999999999</ArraySize>" + Controls(3, 1) +
                                            "</ControlList>"),
        Reply("GetMiddleServerSetting", "<ControlList><Control><Control><Control/></Control></Control></ControlList>"),
        Reply("GetAuthCapability", "<![CDATA[<AuthType>x</AuthType>]]><MaxAuth><![CDATA[5]]></MaxAuth>"),
        std::string(kWithNul, sizeof kWithNul - 1),
    };
    for (const std::string &reply : cases) {
        auto setting = NewRecord<MiddleServerSetting>();
        // Refusing a reply is a valid outcome, and a refused record may still hold the fill. The
        // limits are therefore checked only when the mapper reports success.
        if (Map(reply, "m:AppResGetMiddleServerSetting", kPNLReqItemNone, setting.get()) == 0) {
            EXPECT_LE(setting->ControlList.ArraySize, 100);
            EXPECT_GE(setting->ControlList.ArraySize, 0);
        }
        auto capability = NewRecord<AuthCapability>();
        if (Map(reply, "m:AppResGetAuthCapability", kPNLReqItemNone, capability.get()) == 0) {
            // The length is below the field size only if a terminator lies within the field. Over
            // the 0xA5 fill, a missing one would let strlen run on.
            EXPECT_LT(strlen(capability->AuthType), sizeof capability->AuthType);
        }
    }
}

TEST(HostileReplyTest, ExternalEntitiesAreNeverLoaded)
{
    ScratchEnvironment env;
    std::string secret = env.Folder() + "/secret.txt";
    // The file has to exist with readable text. Otherwise an empty AuthType could simply mean
    // there was nothing to load.
    ASSERT_TRUE(TestScratchFolder::WriteFile(secret, "TOPSECRET"));
    std::string reply = "<?xml version=\"1.0\"?><!DOCTYPE m:AppResGetAuthCapability [<!ENTITY x SYSTEM \"file://" +
                        secret + "\">]><m:AppResGetAuthCapability xmlns:m=\"u\"><AuthType>&x;</AuthType>"
                                 "<TrackType>t</TrackType></m:AppResGetAuthCapability>";
    auto capability = NewRecord<AuthCapability>();
    // The reference does not make the reply fail. It contributes no text, and the elements after
    // it are still mapped, as TrackType shows.
    ASSERT_EQ(Map(reply, "m:AppResGetAuthCapability", kPNLReqItemNone, capability.get()), 0);
    EXPECT_STREQ(capability->AuthType, "");
    EXPECT_STREQ(capability->TrackType, "t");
}

} // namespace
