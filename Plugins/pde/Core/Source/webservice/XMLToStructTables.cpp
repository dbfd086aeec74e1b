/*
 * XMLToStructTables.cpp - the result table and the mapping table of every record, inner
 * records first. A row that holds one value has maxCount 1, so that a repeated element never
 * spills into the next field.
 */
#include "XMLToStruct.h"

#include <cstddef>

// Holds the constant data that drives the mapper: which element fills which bytes of which record.
// A lookup starts in resTable, where root name and request kind select a record size and a top
// table; structure rows then lead from table to table, following the nesting of the XML. Offsets
// are relative to the record a table describes, which lets one table serve several places. Inner
// tables and their counts are defined before the rows that name them, so the counts are
// compile-time constants there. Macros take offsets and widths from the record types, so a layout
// change carries over by itself.
#define FIELD(rec, elem, member, type) \
    { elem, offsetof(rec, member), (SInt32)sizeof(((rec *)0)->member), 1, type, NULL, 0 }
// The stride is the size of one array element, so for a member declared as char[4][32] the third
// occurrence lands 64 bytes after the first. The count must not exceed the array's length: the
// mapper checks against the end of the record, not the end of the member.
#define REPEAT(rec, elem, member, count, type) \
    { elem, offsetof(rec, member), (SInt32)sizeof(((rec *)0)->member[0]), count, type, NULL, 0 }
// The member's size is handed down as the record size of the nested walk, and the sub-table's
// offsets count from the member's start. The sub-table must therefore describe the member's own
// type.
#define NESTED(rec, elem, member, sub)                                                                   \
    {                                                                                                    \
        elem, offsetof(rec, member), (SInt32)sizeof(((rec *)0)->member), 1, kXMLTypeStruct, XMLToStruct_##sub, \
            XMLToStruct_##sub##Count                                                                     \
    }
// Combines the two forms above: occurrence n is mapped by the sub-table into array element n, and
// n stops short of count.
#define NESTED_REPEAT(rec, elem, member, count, sub)                                                   \
    {                                                                                                  \
        elem, offsetof(rec, member), (SInt32)sizeof(((rec *)0)->member[0]), count, kXMLTypeStruct,     \
            XMLToStruct_##sub, XMLToStruct_##sub##Count                                                \
    }
// Counting from the array means that a new row needs no second edit. The array must already be
// defined here, since sizeof needs its full type. The extern declarations in the header give these
// constants external linkage, which a namespace-scope const would not have by itself.
#define TABLE_COUNT(name) \
    const SInt32 XMLToStruct_##name##Count = (SInt32)(sizeof(XMLToStruct_##name) / sizeof(XMLToStruct_##name[0]))

/* ---- authentication capability ------------------------------------------------------------ */

const XMLToStructEntry XMLToStruct_AuthenticationServerInfo_in_AuthCapability[] = {
    FIELD(AuthenticationServerInfo_in_AuthCapability, "Index", Index, kXMLTypeSInt16),
    FIELD(AuthenticationServerInfo_in_AuthCapability, "ServerName", ServerName, kXMLTypeCString),
};
// Index is stored as an ordinary value. It does not choose the array slot; that follows from the
// order in which the elements arrive.
TABLE_COUNT(AuthenticationServerInfo_in_AuthCapability);

// The name "ArraySize" is special: ClampArraySize looks for it and limits its value by the count
// of the repeated row beside it. Renaming the row would end that limit.
const XMLToStructEntry XMLToStruct_AuthenticationServerInfoList_in_AuthCapability[] = {
    FIELD(AuthenticationServerInfoList_in_AuthCapability, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(AuthenticationServerInfoList_in_AuthCapability, "AuthenticationServerInfo_in_AuthCapability",
                  AuthenticationServerInfo_in_AuthCapability, kPNLMaxAuthServers,
                  AuthenticationServerInfo_in_AuthCapability),
};
// If more than kPNLMaxAuthServers servers arrive in a row, the first ones are kept and a larger
// ArraySize is lowered to the same limit, so a loop up to ArraySize stays inside the array.
TABLE_COUNT(AuthenticationServerInfoList_in_AuthCapability);

// The server list has its own record and table, so its ArraySize is clamped in the nested walk. At
// this level no row is named "ArraySize" and nothing is clamped.
const XMLToStructEntry XMLToStruct_AuthCapability[] = {
    FIELD(AuthCapability, "EntryEnable", EntryEnable, kXMLTypeBoolean),
    FIELD(AuthCapability, "MaxEntry", MaxEntry, kXMLTypeSInt32),
    FIELD(AuthCapability, "MaxAuth", MaxAuth, kXMLTypeSInt32),
    FIELD(AuthCapability, "MaxTrack", MaxTrack, kXMLTypeSInt32),
    FIELD(AuthCapability, "AuthType", AuthType, kXMLTypeCString),
    NESTED(AuthCapability, "AuthenticationServerInfoList_in_AuthCapability",
           AuthenticationServerInfoList_in_AuthCapability, AuthenticationServerInfoList_in_AuthCapability),
    FIELD(AuthCapability, "TrackType", TrackType, kXMLTypeCString),
    FIELD(AuthCapability, "Public", Public, kXMLTypeBoolean),
    FIELD(AuthCapability, "BoxAdmin", BoxAdmin, kXMLTypeBoolean),
    FIELD(AuthCapability, "MiddleServerRenewalFlag", MiddleServerRenewalFlag, kXMLTypeSInt32),
};
// The three Max values are signed decimals, so a negative number in the reply is kept as it is,
// and "0x10" reads as 0 because decimal parsing stops at the x.
TABLE_COUNT(AuthCapability);

/* ---- printer encryption setting ----------------------------------------------------------- */

const XMLToStructEntry XMLToStruct_PrinterEncryptionSetting[] = {
    FIELD(PrinterEncryptionSetting, "Type", Type, kXMLTypeCString),
    FIELD(PrinterEncryptionSetting, "EncryptionWord", EncryptionWord, kXMLTypeCString),
};
// Both values are plain text, cut to their fields. This table applies one level below the reply's
// root, through the wrapper table that follows.
TABLE_COUNT(PrinterEncryptionSetting);

/* The reply's "PrinterEncryptionSetting" element is the whole record. */
const XMLToStructEntry XMLToStruct_PrinterEncryptionSettingResult[] = {
    {"PrinterEncryptionSetting", 0, (SInt32)sizeof(PrinterEncryptionSetting), 1, kXMLTypeStruct,
     XMLToStruct_PrinterEncryptionSetting, XMLToStruct_PrinterEncryptionSettingCount},
};
// Offset 0 with the full record size adds a level of XML without adding a level of record. The
// walk begins with the root's children, so using the inner table directly would look for Type and
// EncryptionWord one level too high and leave the record zeroed.
TABLE_COUNT(PrinterEncryptionSettingResult);

/* ---- intermediate-server screen ----------------------------------------------------------- */

const XMLToStructEntry XMLToStruct_StringControl[] = {
    FIELD(StringControl, "Value", Value, kXMLTypeCString),
    FIELD(StringControl, "DisplayType", DisplayType, kXMLTypeUInt8),
    FIELD(StringControl, "KeyBoardType", KeyBoardType, kXMLTypeUInt8),
    FIELD(StringControl, "Min", Min, kXMLTypeUInt8),
    FIELD(StringControl, "Max", Max, kXMLTypeUInt8),
};
// Min and Max are held within one byte: "300" is stored as 255 and "-1" as 0.
TABLE_COUNT(StringControl);

// Here Min and Max are signed 32-bit like Value, so negative bounds survive, unlike the one-byte
// limits of StringControl.
const XMLToStructEntry XMLToStruct_NumericControl[] = {
    FIELD(NumericControl, "Value", Value, kXMLTypeSInt32),
    FIELD(NumericControl, "DisplayType", DisplayType, kXMLTypeUInt8),
    FIELD(NumericControl, "InputType", InputType, kXMLTypeUInt8),
    FIELD(NumericControl, "Min", Min, kXMLTypeSInt32),
    FIELD(NumericControl, "Max", Max, kXMLTypeSInt32),
};
TABLE_COUNT(NumericControl);

const XMLToStructEntry XMLToStruct_ToggleControl[] = {
    FIELD(ToggleControl, "Value", Value, kXMLTypeBoolean),
    FIELD(ToggleControl, "TrueButtonName", TrueButtonName, kXMLTypeCString),
    FIELD(ToggleControl, "FalseButtonName", FalseButtonName, kXMLTypeCString),
};
// Value becomes 1 for the exact text "true"; "True" and "1" both give 0, the same as a missing
// element.
TABLE_COUNT(ToggleControl);

// Kept as text, so a sign or a leading zero is not lost, as long as the field is wide enough for
// it.
const XMLToStructEntry XMLToStruct_TimeZone[] = {
    FIELD(TimeZone, "Hour", Hour, kXMLTypeCString),
    FIELD(TimeZone, "Minute", Minute, kXMLTypeCString),
};
TABLE_COUNT(TimeZone);

// Year is converted to a number while the other parts stay text: "07" remains "07" for Month,
// where a numeric row would have stored 7.
const XMLToStructEntry XMLToStruct_DateAndTimeValue[] = {
    FIELD(DateAndTimeValue, "Year", Year, kXMLTypeSInt16),
    FIELD(DateAndTimeValue, "Month", Month, kXMLTypeCString),
    FIELD(DateAndTimeValue, "Day", Day, kXMLTypeCString),
    FIELD(DateAndTimeValue, "Hour", Hour, kXMLTypeCString),
    FIELD(DateAndTimeValue, "Minute", Minute, kXMLTypeCString),
    NESTED(DateAndTimeValue, "TimeZone", TimeZone, TimeZone),
};
TABLE_COUNT(DateAndTimeValue);

// Value is a structure in this control and plain text or a number in others. The same element name
// can differ because rows are looked up only in the table of the parent being walked.
const XMLToStructEntry XMLToStruct_DateAndTimeControl[] = {
    NESTED(DateAndTimeControl, "Value", Value, DateAndTimeValue),
    FIELD(DateAndTimeControl, "DisplayType", DisplayType, kXMLTypeUInt8),
    FIELD(DateAndTimeControl, "DefaultType", DefaultType, kXMLTypeUInt8),
};
TABLE_COUNT(DateAndTimeControl);

const XMLToStructEntry XMLToStruct_TextControl[] = {
    FIELD(TextControl, "Value", Value, kXMLTypeCString),
};
TABLE_COUNT(TextControl);

// A skip row matches the element but stores nothing, so No keeps the zero that the record was
// cleared to.
const XMLToStructEntry XMLToStruct_SelectionIcon[] = {
    FIELD(SelectionIcon, "No", No, kXMLTypeSkip),
};
TABLE_COUNT(SelectionIcon);

const XMLToStructEntry XMLToStruct_Selection[] = {
    FIELD(Selection, "Id", Id, kXMLTypeCString),
    FIELD(Selection, "Name", Name, kXMLTypeCString),
    NESTED(Selection, "Icon", Icon, SelectionIcon),
};
// Icon is still walked by its own table, although that walk leaves the icon's bytes unchanged.
TABLE_COUNT(Selection);

// ArraySize is one unsigned byte here, so the clamp takes its UInt8 branch; the lists with a
// signed 16-bit count take the other one.
const XMLToStructEntry XMLToStruct_SelectionList[] = {
    FIELD(SelectionList, "ArraySize", ArraySize, kXMLTypeUInt8),
    NESTED_REPEAT(SelectionList, "Selection", Selection, kPNLMaxSelections, Selection),
};
TABLE_COUNT(SelectionList);

const XMLToStructEntry XMLToStruct_StaticSelectionControl[] = {
    FIELD(StaticSelectionControl, "Value", Value, kXMLTypeCString),
    FIELD(StaticSelectionControl, "ListType", ListType, kXMLTypeUInt8),
    NESTED(StaticSelectionControl, "SelectionList", SelectionList, SelectionList),
};
// SelectionList is a nested element with its own count, so Value and ListType of the control are
// not mixed up with anything inside the list.
TABLE_COUNT(StaticSelectionControl);

// The repeated items are plain texts, not records: every Value is copied into the next fixed-width
// slot and cut to that width, leaving the neighbouring slots untouched.
const XMLToStructEntry XMLToStruct_MultipleValueList[] = {
    FIELD(MultipleValueList, "ArraySize", ArraySize, kXMLTypeUInt8),
    REPEAT(MultipleValueList, "Value", Value, kPNLMaxMultipleValues, kXMLTypeCString),
};
TABLE_COUNT(MultipleValueList);

// Uses the same SelectionList table as StaticSelectionControl. That works because its offsets
// count from the list, not from the control that contains it.
const XMLToStructEntry XMLToStruct_StaticMultipleSelectionControl[] = {
    NESTED(StaticMultipleSelectionControl, "ValueList", ValueList, MultipleValueList),
    FIELD(StaticMultipleSelectionControl, "ListType", ListType, kXMLTypeUInt8),
    NESTED(StaticMultipleSelectionControl, "SelectionList", SelectionList, SelectionList),
};
TABLE_COUNT(StaticMultipleSelectionControl);

const XMLToStructEntry XMLToStruct_ListButton[] = {
    FIELD(ListButton, "Id", Id, kXMLTypeCString),
    FIELD(ListButton, "Name", Name, kXMLTypeCString),
};
// Shared by the two controls below, each of which places the button at its own offset.
TABLE_COUNT(ListButton);

// Element names are matched character by character, so "KeyBoarType" here and "KeyBoardType" in
// StringControl are different names to the mapper. The string has to equal the element in the
// reply; changing it alone would leave the field at 0.
const XMLToStructEntry XMLToStruct_StringSelectionControl[] = {
    FIELD(StringSelectionControl, "Value", Value, kXMLTypeCString),
    FIELD(StringSelectionControl, "ListType", ListType, kXMLTypeUInt8),
    NESTED(StringSelectionControl, "ListButton", ListButton, ListButton),
    FIELD(StringSelectionControl, "KeyBoarType", KeyBoarType, kXMLTypeUInt8),
    FIELD(StringSelectionControl, "Min", Min, kXMLTypeUInt8),
    FIELD(StringSelectionControl, "Max", Max, kXMLTypeUInt8),
};
TABLE_COUNT(StringSelectionControl);

// The element names equal those of StringSelectionControl, but the offsets come from
// SearchStringControl. Keeping a table for each record lets either layout change without
// disturbing the other.
const XMLToStructEntry XMLToStruct_SearchStringControl[] = {
    FIELD(SearchStringControl, "Value", Value, kXMLTypeCString),
    FIELD(SearchStringControl, "ListType", ListType, kXMLTypeUInt8),
    NESTED(SearchStringControl, "ListButton", ListButton, ListButton),
    FIELD(SearchStringControl, "KeyBoarType", KeyBoarType, kXMLTypeUInt8),
    FIELD(SearchStringControl, "Min", Min, kXMLTypeUInt8),
    FIELD(SearchStringControl, "Max", Max, kXMLTypeUInt8),
};
TABLE_COUNT(SearchStringControl);

// There is a row for every kind of control, and the mapper does not compare Type with the nested
// element that arrives. Whichever elements are present are filled and the rest stay zero, so a
// reader needs Type to know which part applies. Name is a one-byte number here; CustomName is the
// text.
const XMLToStructEntry XMLToStruct_Control[] = {
    FIELD(Control, "Name", Name, kXMLTypeUInt8),
    FIELD(Control, "CustomName", CustomName, kXMLTypeCString),
    FIELD(Control, "Message", Message, kXMLTypeCString),
    FIELD(Control, "Id", Id, kXMLTypeCString),
    FIELD(Control, "UsageType", UsageType, kXMLTypeUInt8),
    FIELD(Control, "EditType", EditType, kXMLTypeUInt8),
    FIELD(Control, "Type", Type, kXMLTypeUInt8),
    NESTED(Control, "StringControl", StringControl, StringControl),
    NESTED(Control, "NumericControl", NumericControl, NumericControl),
    NESTED(Control, "ToggleControl", ToggleControl, ToggleControl),
    NESTED(Control, "DateAndTimeControl", DateAndTimeControl, DateAndTimeControl),
    NESTED(Control, "TextControl", TextControl, TextControl),
    NESTED(Control, "StaticSelectionControl", StaticSelectionControl, StaticSelectionControl),
    NESTED(Control, "StaticMultipleSelectionControl", StaticMultipleSelectionControl, StaticMultipleSelectionControl),
    NESTED(Control, "StringSelectionControl", StringSelectionControl, StringSelectionControl),
    NESTED(Control, "SearchStringControl", SearchStringControl, SearchStringControl),
};
TABLE_COUNT(Control);

// The stride is the size of a whole Control, including the parts for kinds a given control does
// not use, so every slot has the same size and slot n can be found by multiplication.
const XMLToStructEntry XMLToStruct_ControlList[] = {
    FIELD(ControlList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(ControlList, "Control", Control, kPNLMaxControls, Control),
};
TABLE_COUNT(ControlList);

const XMLToStructEntry XMLToStruct_LinkButton[] = {
    FIELD(LinkButton, "Id", Id, kXMLTypeCString),
    FIELD(LinkButton, "Name", Name, kXMLTypeCString),
    FIELD(LinkButton, "Entry", Entry, kXMLTypeUInt8),
};
// Entry is a one-byte number, not a boolean row: "1" gives 1, while the text "true" has no digits
// and gives 0.
TABLE_COUNT(LinkButton);

// A button's final place is a sum: the list's offset in the screen, the array's offset in the
// list, and the slot number times the size of one LinkButton.
const XMLToStructEntry XMLToStruct_LinkButtonList[] = {
    FIELD(LinkButtonList, "ArraySize", ArraySize, kXMLTypeUInt8),
    NESTED_REPEAT(LinkButtonList, "LinkButton", LinkButton, kPNLMaxLinkButtons, LinkButton),
};
TABLE_COUNT(LinkButtonList);

const XMLToStructEntry XMLToStruct_ExtensionSetting[] = {
    FIELD(ExtensionSetting, "Id", Id, kXMLTypeCString),
    FIELD(ExtensionSetting, "Type", Type, kXMLTypeUInt8),
    FIELD(ExtensionSetting, "Name", Name, kXMLTypeCString),
};
// Type is numeric here, although other tables in this file store an element called Type as text;
// the type column decides, not the name.
TABLE_COUNT(ExtensionSetting);

const XMLToStructEntry XMLToStruct_Authentication[] = {
    FIELD(Authentication, "Title", Title, kXMLTypeCString),
    NESTED(Authentication, "ExtensionSetting", ExtensionSetting, ExtensionSetting),
};
// Title sits beside a single ExtensionSetting. If that element comes twice in a row, the second is
// passed over.
TABLE_COUNT(Authentication);

// The first string in a row is what the XML must contain, and the member name only selects the
// bytes. The two are independent, so "Autheintication" is matched as spelled and fills the member
// Authentication.
const XMLToStructEntry XMLToStruct_Screen[] = {
    FIELD(Screen, "Id", Id, kXMLTypeCString),
    FIELD(Screen, "Message", Message, kXMLTypeCString),
    FIELD(Screen, "Type", Type, kXMLTypeUInt8),
    NESTED(Screen, "LinkButtonList", LinkButtonList, LinkButtonList),
    NESTED(Screen, "Autheintication", Authentication, Authentication),
};
TABLE_COUNT(Screen);

// The top table for the intermediate-server reply: its rows match direct children of the root.
// Controls and link buttons are reached through the nested tables, each walk bounded by the size
// of its own member.
const XMLToStructEntry XMLToStruct_MiddleServerSetting[] = {
    FIELD(MiddleServerSetting, "Language", Language, kXMLTypeCString),
    NESTED(MiddleServerSetting, "ControlList", ControlList, ControlList),
    NESTED(MiddleServerSetting, "Screen", Screen, Screen),
};
TABLE_COUNT(MiddleServerSetting);

/* ---- device information ------------------------------------------------------------------- */

const XMLToStructEntry XMLToStruct_DeviceStorageOption[] = {
    FIELD(DeviceStorageOption, "Installed", Installed, kXMLTypeBoolean),
    FIELD(DeviceStorageOption, "Capacity", Capacity, kXMLTypeUInt32),
};
// Capacity is unsigned 32-bit: a larger number is held at 4294967295 and a negative one becomes 0.
TABLE_COUNT(DeviceStorageOption);

const XMLToStructEntry XMLToStruct_DeviceUnitOption[] = {
    FIELD(DeviceUnitOption, "Installed", Installed, kXMLTypeBoolean),
    FIELD(DeviceUnitOption, "Type", Type, kXMLTypeCString),
};
// Serves both Duplex and Adf, just as the storage table above serves Hdd and Memory; the row in
// DeviceOption supplies the differing destinations.
TABLE_COUNT(DeviceUnitOption);

// Parsed as double in the C locale and then narrowed to float, so "8.5" is read the same under any
// user locale.
const XMLToStructEntry XMLToStruct_PaperDimension[] = {
    FIELD(PaperDimension, "X", X, kXMLTypeFloat),
    FIELD(PaperDimension, "Y", Y, kXMLTypeFloat),
};
TABLE_COUNT(PaperDimension);

// The dimensions lie one element deeper than the size code. If Dimension is missing, X and Y stay
// 0 while the code and feed direction are still filled.
const XMLToStructEntry XMLToStruct_PaperSize[] = {
    FIELD(PaperSize, "SizeCode", SizeCode, kXMLTypeCString),
    NESTED(PaperSize, "Dimension", Dimension, PaperDimension),
    FIELD(PaperSize, "FeedDirection", FeedDirection, kXMLTypeCString),
};
TABLE_COUNT(PaperSize);

// LevelPer is signed, so a negative number from the device is kept instead of being raised to 0.
const XMLToStructEntry XMLToStruct_TrayLevel[] = {
    FIELD(TrayLevel, "LevelPer", LevelPer, kXMLTypeSInt16),
    FIELD(TrayLevel, "LevelState", LevelState, kXMLTypeCString),
};
TABLE_COUNT(TrayLevel);

// PaperSize and CurrentLevel are mapped inside the tray's own slot, so one tray's values cannot
// spill into the next tray.
const XMLToStructEntry XMLToStruct_Tray[] = {
    FIELD(Tray, "TrayID", TrayID, kXMLTypeCString),
    FIELD(Tray, "Type", Type, kXMLTypeCString),
    NESTED(Tray, "PaperSize", PaperSize, PaperSize),
    FIELD(Tray, "Wide", Wide, kXMLTypeBoolean),
    FIELD(Tray, "MediaType", MediaType, kXMLTypeCString),
    NESTED(Tray, "CurrentLevel", CurrentLevel, TrayLevel),
};
TABLE_COUNT(Tray);

// Trays must follow one another to get successive slots, since the slot counter restarts when a
// different element name appears. ArraySize before or after the run does no harm.
const XMLToStructEntry XMLToStruct_TrayList[] = {
    FIELD(TrayList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(TrayList, "Tray", Tray, kPNLMaxTrays, Tray),
};
TABLE_COUNT(TrayList);

// A table with one row stands for an XML level that only wraps another. It is still needed,
// because the mapper looks at direct children and does not search deeper.
const XMLToStructEntry XMLToStruct_InputOption[] = {
    NESTED(InputOption, "TrayList", TrayList, TrayList),
};
TABLE_COUNT(InputOption);

// An absent function and one reported as "false" both end as 0, so the record cannot tell
// unsupported from not reported.
const XMLToStructEntry XMLToStruct_OutputFunction[] = {
    FIELD(OutputFunction, "Shift", Shift, kXMLTypeBoolean),
    FIELD(OutputFunction, "MailBin", MailBin, kXMLTypeBoolean),
    FIELD(OutputFunction, "CornerStaple", CornerStaple, kXMLTypeBoolean),
    FIELD(OutputFunction, "SideStaple", SideStaple, kXMLTypeBoolean),
    FIELD(OutputFunction, "CenterStaple", CenterStaple, kXMLTypeBoolean),
    FIELD(OutputFunction, "Punch2Point", Punch2Point, kXMLTypeBoolean),
    FIELD(OutputFunction, "Punch3Point", Punch3Point, kXMLTypeBoolean),
    FIELD(OutputFunction, "Punch4Point", Punch4Point, kXMLTypeBoolean),
    FIELD(OutputFunction, "CenterFold", CenterFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "MultiCenterFold", MultiCenterFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "ZFold", ZFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "ZigzagFold", ZigzagFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "LetterFold", LetterFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "MultiLetterFold", MultiLetterFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "DoubleParallelFold", DoubleParallelFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "MagazineFolding", MagazineFolding, kXMLTypeBoolean),
    FIELD(OutputFunction, "GateFold", GateFold, kXMLTypeBoolean),
    FIELD(OutputFunction, "SaddleStich", SaddleStich, kXMLTypeBoolean),
    FIELD(OutputFunction, "PerfectBinding", PerfectBinding, kXMLTypeBoolean),
    FIELD(OutputFunction, "CoverInsert", CoverInsert, kXMLTypeBoolean),
    FIELD(OutputFunction, "Trimming", Trimming, kXMLTypeBoolean),
};
TABLE_COUNT(OutputFunction);

// Name and Function have single rows, so one output description is stored; a second adjacent
// Function element would be passed over.
const XMLToStructEntry XMLToStruct_OutputOption[] = {
    FIELD(OutputOption, "Name", Name, kXMLTypeCString),
    NESTED(OutputOption, "Function", Function, OutputFunction),
};
TABLE_COUNT(OutputOption);

// Mixes nested units with plain flags. The two authentication devices are stored as text, so their
// values are not reduced to 0 or 1 like the flags above them.
const XMLToStructEntry XMLToStruct_DeviceOption[] = {
    NESTED(DeviceOption, "Hdd", Hdd, DeviceStorageOption),
    NESTED(DeviceOption, "Memory", Memory, DeviceStorageOption),
    NESTED(DeviceOption, "Duplex", Duplex, DeviceUnitOption),
    NESTED(DeviceOption, "Adf", Adf, DeviceUnitOption),
    NESTED(DeviceOption, "Input", Input, InputOption),
    NESTED(DeviceOption, "Output", Output, OutputOption),
    FIELD(DeviceOption, "Qvrds", Qvrds, kXMLTypeBoolean),
    FIELD(DeviceOption, "ExternalTrackManagementDevice", ExternalTrackManagementDevice, kXMLTypeBoolean),
    FIELD(DeviceOption, "KeyCounter", KeyCounter, kXMLTypeBoolean),
    FIELD(DeviceOption, "CardAuthenticationDevice", CardAuthenticationDevice, kXMLTypeCString),
    FIELD(DeviceOption, "BiometricAuthenticationDevice", BiometricAuthenticationDevice, kXMLTypeCString),
};
TABLE_COUNT(DeviceOption);

// Option is the one child that is mapped. Other children of the root find no row and are ignored
// without an error.
const XMLToStructEntry XMLToStruct_DeviceInfo[] = {
    NESTED(DeviceInfo, "Option", Option, DeviceOption),
};
TABLE_COUNT(DeviceInfo);

const XMLToStructEntry XMLToStruct_ControllerInfo[] = {
    FIELD(ControllerInfo, "Type", Type, kXMLTypeCString),
    FIELD(ControllerInfo, "Name", Name, kXMLTypeCString),
    FIELD(ControllerInfo, "Version", Version, kXMLTypeCString),
};
// Version is text, so dots and leading zeros are preserved.
TABLE_COUNT(ControllerInfo);

// The list's count is signed 16-bit: a negative one is raised to 0 and a large one lowered to
// kPNLMaxControllers after the controllers are mapped.
const XMLToStructEntry XMLToStruct_ControllerInfoList[] = {
    FIELD(ControllerInfoList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(ControllerInfoList, "ControllerInfo", ControllerInfo, kPNLMaxControllers, ControllerInfo),
};
TABLE_COUNT(ControllerInfoList);

// Boolean rows write one byte whatever the member's width; the remaining bytes of a wider member
// would keep their zeros.
const XMLToStructEntry XMLToStruct_SupportFunction[] = {
    FIELD(SupportFunction, "Copy", Copy, kXMLTypeBoolean),
    FIELD(SupportFunction, "Print", Print, kXMLTypeBoolean),
    FIELD(SupportFunction, "Scan", Scan, kXMLTypeBoolean),
    FIELD(SupportFunction, "Fax", Fax, kXMLTypeBoolean),
    FIELD(SupportFunction, "Fax2", Fax2, kXMLTypeBoolean),
    FIELD(SupportFunction, "SipAdapter", SipAdapter, kXMLTypeBoolean),
    FIELD(SupportFunction, "Ifax", Ifax, kXMLTypeBoolean),
};
TABLE_COUNT(SupportFunction);

// SerialNumber and ProductID stay text, so leading zeros and letters are not lost to number
// parsing.
const XMLToStructEntry XMLToStruct_DeviceSystem[] = {
    FIELD(DeviceSystem, "ProductName", ProductName, kXMLTypeCString),
    FIELD(DeviceSystem, "ProductID", ProductID, kXMLTypeCString),
    FIELD(DeviceSystem, "Oem", Oem, kXMLTypeBoolean),
    FIELD(DeviceSystem, "SerialNumber", SerialNumber, kXMLTypeCString),
    FIELD(DeviceSystem, "ExternalIfMode", ExternalIfMode, kXMLTypeCString),
    NESTED(DeviceSystem, "ControllerInfoList", ControllerInfoList, ControllerInfoList),
    NESTED(DeviceSystem, "SupportFunction", SupportFunction, SupportFunction),
};
TABLE_COUNT(DeviceSystem);

// Mirrors DeviceInfo for the system part: the reply's root holds System, and its content begins
// one level below.
const XMLToStructEntry XMLToStruct_DeviceInfoDetail[] = {
    NESTED(DeviceInfoDetail, "System", System, DeviceSystem),
};
TABLE_COUNT(DeviceInfoDetail);

/* ---- permanent settings ------------------------------------------------------------------- */

const XMLToStructEntry XMLToStruct_CommonMode[] = {
    FIELD(CommonMode, "AuthType", AuthType, kXMLTypeCString),
    FIELD(CommonMode, "TrackType", TrackType, kXMLTypeCString),
    FIELD(CommonMode, "Public", Public, kXMLTypeBoolean),
    FIELD(CommonMode, "BoxAdmin", BoxAdmin, kXMLTypeBoolean),
};
// Public and BoxAdmin compare with "true", while the two type names are stored as received, cut to
// their fields.
TABLE_COUNT(CommonMode);

// As with the authentication servers, Index is data from the reply and need not equal the entry's
// position in the array.
const XMLToStructEntry XMLToStruct_ServerSetting[] = {
    FIELD(ServerSetting, "Index", Index, kXMLTypeSInt16),
    FIELD(ServerSetting, "ServerName", ServerName, kXMLTypeCString),
    FIELD(ServerSetting, "ServerType", ServerType, kXMLTypeCString),
};
TABLE_COUNT(ServerSetting);

// Repeated servers and their count share one record, the arrangement ClampArraySize needs: one
// "ArraySize" row and exactly one row whose count is above 1. A second repeated row would switch
// the clamp off.
const XMLToStructEntry XMLToStruct_AuthMode[] = {
    FIELD(AuthMode, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(AuthMode, "ServerSetting", ServerSetting, kPNLMaxServerSettings, ServerSetting),
};
TABLE_COUNT(AuthMode);

const XMLToStructEntry XMLToStruct_TrackMode[] = {
    FIELD(TrackMode, "TrackType", TrackType, kXMLTypeCString),
    FIELD(TrackMode, "Enable", Enable, kXMLTypeBoolean),
};
TABLE_COUNT(TrackMode);

// Each part is optional: a missing CommonMode, AuthMode or TrackMode leaves its bytes zero, and
// the other two are still mapped.
const XMLToStructEntry XMLToStruct_AuthSetting[] = {
    NESTED(AuthSetting, "CommonMode", CommonMode, CommonMode),
    NESTED(AuthSetting, "AuthMode", AuthMode, AuthMode),
    NESTED(AuthSetting, "TrackMode", TrackMode, TrackMode),
};
TABLE_COUNT(AuthSetting);

const XMLToStructEntry XMLToStruct_TextStamp[] = {
    FIELD(TextStamp, "Name", Name, kXMLTypeCString),
    FIELD(TextStamp, "Text", Text, kXMLTypeCString),
    FIELD(TextStamp, "Forced", Forced, kXMLTypeBoolean),
};
TABLE_COUNT(TextStamp);

// Despite its general name, the record holds just the list of text stamps, at most
// kPNLMaxTextStamps of them.
const XMLToStructEntry XMLToStruct_GeneralSetting[] = {
    FIELD(GeneralSetting, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(GeneralSetting, "TextStamp", TextStamp, kPNLMaxTextStamps, TextStamp),
};
TABLE_COUNT(GeneralSetting);

const XMLToStructEntry XMLToStruct_PsSetting[] = {
    FIELD(PsSetting, "Enable", Enable, kXMLTypeBoolean),
    FIELD(PsSetting, "Mode", Mode, kXMLTypeCString),
};
// Mode is kept as text whether or not Enable is set; the mapper does not relate the two.
TABLE_COUNT(PsSetting);

const XMLToStructEntry XMLToStruct_UsbPrint[] = {
    FIELD(UsbPrint, "Enable", Enable, kXMLTypeBoolean),
};
TABLE_COUNT(UsbPrint);

// GeneralSetting carries its own count and array; the other two parts are single records.
const XMLToStructEntry XMLToStruct_PrintSetting[] = {
    NESTED(PrintSetting, "GeneralSetting", GeneralSetting, GeneralSetting),
    NESTED(PrintSetting, "PsSetting", PsSetting, PsSetting),
    NESTED(PrintSetting, "UsbPrint", UsbPrint, UsbPrint),
};
TABLE_COUNT(PrintSetting);

const XMLToStructEntry XMLToStruct_HeaderFooterStamp[] = {
    FIELD(HeaderFooterStamp, "Name", Name, kXMLTypeCString),
    FIELD(HeaderFooterStamp, "Position", Position, kXMLTypeCString),
    FIELD(HeaderFooterStamp, "Text", Text, kXMLTypeCString),
    FIELD(HeaderFooterStamp, "Enable", Enable, kXMLTypeBoolean),
};
TABLE_COUNT(HeaderFooterStamp);

// Element, member and sub-table share one name here, but the arguments have different roles: the
// string is matched, the member gives the offset, and the last one selects the table.
const XMLToStructEntry XMLToStruct_HeaderFooterStampList[] = {
    FIELD(HeaderFooterStampList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(HeaderFooterStampList, "HeaderFooterStamp", HeaderFooterStamp, kPNLMaxHeaderFooterStamps,
                  HeaderFooterStamp),
};
TABLE_COUNT(HeaderFooterStampList);

const XMLToStructEntry XMLToStruct_HeaderFooter[] = {
    NESTED(HeaderFooter, "HeaderFooterStampList", HeaderFooterStampList, HeaderFooterStampList),
};
TABLE_COUNT(HeaderFooter);

// Three tables describe the same record, one for each request kind. The dotted member path gives
// the offset from the start of the whole record, so the caller passes a DevicePermanentSetting,
// not its inner part.
const XMLToStructEntry XMLToStruct_DevicePermanentSettingAuth[] = {
    NESTED(DevicePermanentSetting, "AuthSetting", authSetting.AuthSetting, AuthSetting),
};
TABLE_COUNT(DevicePermanentSettingAuth);

// The element is called "Print" while its table is PrintSetting. One lookup uses one of the three
// tables, and the whole record is zeroed first, so a part filled by an earlier call does not
// survive reuse.
const XMLToStructEntry XMLToStruct_DevicePermanentSettingPrint[] = {
    NESTED(DevicePermanentSetting, "Print", print.Print, PrintSetting),
};
TABLE_COUNT(DevicePermanentSettingPrint);

// Two wrapper levels, HeaderFooter and HeaderFooterStampList, precede the stamps, and each has its
// own table because matching goes one level at a time.
const XMLToStructEntry XMLToStruct_DevicePermanentSettingHeaderFooter[] = {
    NESTED(DevicePermanentSetting, "HeaderFooter", headerFooter.HeaderFooter, HeaderFooter),
};
TABLE_COUNT(DevicePermanentSettingHeaderFooter);

/* ---- file information --------------------------------------------------------------------- */

const XMLToStructEntry XMLToStruct_ImageSize[] = {
    FIELD(ImageSize, "Width", Width, kXMLTypeUInt32),
    FIELD(ImageSize, "Height", Height, kXMLTypeUInt32),
};
// Used for downloadable files and for colour profiles alike. Both values are unsigned, so a
// negative size is stored as 0.
TABLE_COUNT(ImageSize);

// DownloadFileID accepts a 0x prefix, so "0x10" is 16. Entry becomes 0 or 1.
const XMLToStructEntry XMLToStruct_DownloadFileEntry[] = {
    FIELD(DownloadFileEntry, "DownloadFileID", DownloadFileID, kXMLTypeUInt32),
    FIELD(DownloadFileEntry, "Entry", Entry, kXMLTypeBoolean),
    FIELD(DownloadFileEntry, "Name", Name, kXMLTypeCString),
    NESTED(DownloadFileEntry, "ImageSize", ImageSize, ImageSize),
};
TABLE_COUNT(DownloadFileEntry);

// The element name differs from that of the stamps, but both lists use the DownloadFileEntry
// table, so their array elements must have that record's layout.
const XMLToStructEntry XMLToStruct_TintBlockList[] = {
    FIELD(TintBlockList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(TintBlockList, "TintBlock_in_TintBlockList", TintBlock_in_TintBlockList, kPNLMaxTintBlocks,
                  DownloadFileEntry),
};
TABLE_COUNT(TintBlockList);

// With more than kPNLMaxStamps adjacent stamps, the later ones are passed over and a larger
// ArraySize is cut to match.
const XMLToStructEntry XMLToStruct_StampList[] = {
    FIELD(StampList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(StampList, "Stamp_in_StampList", Stamp_in_StampList, kPNLMaxStamps, DownloadFileEntry),
};
TABLE_COUNT(StampList);

// Enable is text in this record, unlike the boolean Enable rows elsewhere, so "true" is stored as
// characters and a reader must compare strings.
const XMLToStructEntry XMLToStruct_IccProfile[] = {
    FIELD(IccProfile, "IccProfileID", IccProfileID, kXMLTypeUInt32),
    FIELD(IccProfile, "Enable", Enable, kXMLTypeCString),
    FIELD(IccProfile, "Name", Name, kXMLTypeCString),
    FIELD(IccProfile, "FileName", FileName, kXMLTypeCString),
    FIELD(IccProfile, "Source", Source, kXMLTypeCString),
    FIELD(IccProfile, "Class", Class, kXMLTypeCString),
    FIELD(IccProfile, "ColorSpace", ColorSpace, kXMLTypeCString),
    NESTED(IccProfile, "ImageSize", ImageSize, ImageSize),
};
TABLE_COUNT(IccProfile);

// A profile is stored with its ImageSize inside the same slot, so the stride covers the nested
// part too.
const XMLToStructEntry XMLToStruct_IccProfileList[] = {
    FIELD(IccProfileList, "ArraySize", ArraySize, kXMLTypeSInt16),
    NESTED_REPEAT(IccProfileList, "IccProfile", IccProfile, kPNLMaxIccProfiles, IccProfile),
};
TABLE_COUNT(IccProfileList);

// FileInfo is shared like DevicePermanentSetting: three tables, one for each kind of file list,
// with offsets measured from the start of the full record.
const XMLToStructEntry XMLToStruct_FileInfoTintBlock[] = {
    NESTED(FileInfo, "TintBlockList", tintBlock.TintBlockList, TintBlockList),
};
TABLE_COUNT(FileInfoTintBlock);

const XMLToStructEntry XMLToStruct_FileInfoStamp[] = {
    NESTED(FileInfo, "StampList", stamp.StampList, StampList),
};
TABLE_COUNT(FileInfoStamp);

const XMLToStructEntry XMLToStruct_FileInfoIccProfile[] = {
    NESTED(FileInfo, "IccProfileList", iccProfile.IccProfileList, IccProfileList),
};
TABLE_COUNT(FileInfoIccProfile);

/* ---- the result table --------------------------------------------------------------------- */

#define RESULT(root, kind, record, table) \
    { root, kind, sizeof(record), XMLToStruct_##table, XMLToStruct_##table##Count }

// Root name and kind together form the key, since the permanent-setting and file-information roots
// occur three times each. The record named in a row sets how many bytes are zeroed, so it must be
// the record that the row's table describes. The encryption row shows the distinction: it zeroes a
// PrinterEncryptionSetting but starts from the wrapper table.
const ResTableEntry resTable[] = {
    RESULT("m:AppResGetAuthCapability", kPNLReqItemNone, AuthCapability, AuthCapability),
    RESULT("m:AppResGetMiddleServerSetting", kPNLReqItemNone, MiddleServerSetting, MiddleServerSetting),
    RESULT("m:AppResGetPrinterEncryptionSetting", kPNLReqItemNone, PrinterEncryptionSetting,
           PrinterEncryptionSettingResult),
    RESULT("m:AppResGetDeviceInfo", kPNLReqItemOption, DeviceInfo, DeviceInfo),
    RESULT("m:AppResGetDeviceInfoDetail", kPNLReqItemSystem, DeviceInfoDetail, DeviceInfoDetail),
    RESULT("m:AppResGetDevicePermanentSetting", kPNLReqItemAuthentication, DevicePermanentSetting,
           DevicePermanentSettingAuth),
    RESULT("m:AppResGetDevicePermanentSetting", kPNLReqItemPrint, DevicePermanentSetting,
           DevicePermanentSettingPrint),
    RESULT("m:AppResGetDevicePermanentSetting", kPNLReqItemHeaderFooter, DevicePermanentSetting,
           DevicePermanentSettingHeaderFooter),
    RESULT("m:AppResGetFileInfo", kPNLReqItemTintBlack, FileInfo, FileInfoTintBlock),
    RESULT("m:AppResGetFileInfo", kPNLReqItemStamp, FileInfo, FileInfoStamp),
    RESULT("m:AppResGetFileInfo", kPNLReqItemIccProfile, FileInfo, FileInfoIccProfile),
};
// GetStructFromTree loops up to this count, so the table needs no end marker and a new row takes
// part as soon as it is added.
const SInt32 resTableCount = (SInt32)(sizeof(resTable) / sizeof(resTable[0]));
