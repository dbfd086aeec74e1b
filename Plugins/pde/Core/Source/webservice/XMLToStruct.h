/*
 * XMLToStruct.h - table-driven mapping of the web service's replies into fixed-layout records.
 *
 * A reply is a SOAP envelope whose body holds one element "m:AppRes" followed by the operation.
 * The result table picks, by that root element and the request kind, the record and its mapping
 * table; each row of a mapping table says which child element fills which field, with which
 * value type, how often it may repeat and, for nested elements, which table maps the inner
 * record.
 */
#ifndef XML_TO_STRUCT_H
#define XML_TO_STRUCT_H

#include "PNLRecords.h"
#include "PNLTypes.h"

/* How an element's text is stored. */
typedef SInt32 XMLValueType;
enum {
    kXMLTypeNone = 0,
    kXMLTypeCString = 1, /* text cut to the field's width minus one byte, NUL-terminated */
    kXMLTypeSkip = 2,
    kXMLTypeUInt8 = 3,   /* unsigned, base from the prefix: 0x hexadecimal, 0 octal, else decimal */
    kXMLTypeSInt16 = 4,  /* signed decimal */
    kXMLTypeUInt16 = 5,  /* as kXMLTypeUInt8 */
    kXMLTypeSInt32 = 6,  /* signed decimal */
    kXMLTypeUInt32 = 7,  /* as kXMLTypeUInt8 */
    kXMLTypeDouble = 8,
    kXMLTypeFloat = 9,
    kXMLTypeBoolean = 10, /* 1 for the text "true" exactly, else 0 */
    kXMLTypeStruct = 11   /* the element's children, by the sub-table */
};

/* One row of a mapping table. */
typedef struct XMLToStructEntry {
    const char *name;   /* element name, compared exactly */
    size_t field;       /* offset of the field in the record */
    SInt32 stride;      /* width of one value, and the distance between repeats */
    SInt32 maxCount;    /* occurrences stored; -1 no limit (bounded by the record all the same) */
    XMLValueType type;
    const struct XMLToStructEntry *subTable; /* kXMLTypeStruct rows */
    SInt32 subTableCount;
} XMLToStructEntry;

/* One row of the result table. */
typedef struct ResTableEntry {
    const char *rootName; /* "m:AppRes" + operation */
    SInt32 kind;          /* kPNLReqItemNone, or the request item code */
    size_t recordSize;
    const XMLToStructEntry *table;
    SInt32 tableCount;
} ResTableEntry;

/* Results of GetStructFromRes besides 0. */
enum {
    kXMLMapBadArgument = -50,
    kXMLMapNotXML = -1,
    kXMLMapNoRoot = -2
};

/* Maps reply into record (which must be the record of the result-table row for rootName and
 * kind). Returns 0; -50 when an argument is missing; -1 when the reply is not XML; -2 when the
 * root element is absent (the record is then untouched); else the mapper's result. Every row
 * that matches zeroes the record first. */
SInt32 GetStructFromRes(CFDataRef reply, const char *rootName, SInt32 kind, void *record);

/* The same for a reply already parsed into tree (borrowed), so that a reply is parsed once;
 * -1 when tree is NULL. */
SInt32 GetStructFromTree(CFXMLTreeRef tree, const char *rootName, SInt32 kind, void *record);

/* Maps the element children of element into record (recordSize bytes) by table; never writes
 * outside the record. Afterwards an "ArraySize" of the table is clamped to 0..maxCount of the
 * table's repeated row. Returns 0. */
SInt32 GetStructFromResRecursive(CFXMLTreeRef element, const XMLToStructEntry *table, SInt32 count, void *record,
                                 size_t recordSize);

/* Stores the element's text (its first child, when that is a text node; else an empty text) in
 * destination by type; width is the field's size. Returns 0 after storing, -1 without a node. */
SInt32 getXmlTagValueFromTree(CFXMLTreeRef element, XMLValueType type, void *destination, size_t width);

/* Stores text (UTF-8) by type into destination of width bytes (the value rules of the table). */
void XMLStoreValue(const char *text, XMLValueType type, void *destination, size_t width);

/* The result table and the mapping tables. */
extern const ResTableEntry resTable[];
extern const SInt32 resTableCount;

#define XML_TO_STRUCT_TABLE(name)                  \
    extern const XMLToStructEntry XMLToStruct_##name[]; \
    extern const SInt32 XMLToStruct_##name##Count

XML_TO_STRUCT_TABLE(AuthCapability);
XML_TO_STRUCT_TABLE(AuthenticationServerInfoList_in_AuthCapability);
XML_TO_STRUCT_TABLE(AuthenticationServerInfo_in_AuthCapability);
XML_TO_STRUCT_TABLE(PrinterEncryptionSettingResult);
XML_TO_STRUCT_TABLE(PrinterEncryptionSetting);
XML_TO_STRUCT_TABLE(MiddleServerSetting);
XML_TO_STRUCT_TABLE(ControlList);
XML_TO_STRUCT_TABLE(Control);
XML_TO_STRUCT_TABLE(StringControl);
XML_TO_STRUCT_TABLE(NumericControl);
XML_TO_STRUCT_TABLE(ToggleControl);
XML_TO_STRUCT_TABLE(DateAndTimeControl);
XML_TO_STRUCT_TABLE(DateAndTimeValue);
XML_TO_STRUCT_TABLE(TimeZone);
XML_TO_STRUCT_TABLE(TextControl);
XML_TO_STRUCT_TABLE(StaticSelectionControl);
XML_TO_STRUCT_TABLE(SelectionList);
XML_TO_STRUCT_TABLE(Selection);
XML_TO_STRUCT_TABLE(SelectionIcon);
XML_TO_STRUCT_TABLE(StaticMultipleSelectionControl);
XML_TO_STRUCT_TABLE(MultipleValueList);
XML_TO_STRUCT_TABLE(StringSelectionControl);
XML_TO_STRUCT_TABLE(SearchStringControl);
XML_TO_STRUCT_TABLE(ListButton);
XML_TO_STRUCT_TABLE(Screen);
XML_TO_STRUCT_TABLE(LinkButtonList);
XML_TO_STRUCT_TABLE(LinkButton);
XML_TO_STRUCT_TABLE(Authentication);
XML_TO_STRUCT_TABLE(ExtensionSetting);
XML_TO_STRUCT_TABLE(DeviceInfo);
XML_TO_STRUCT_TABLE(DeviceOption);
XML_TO_STRUCT_TABLE(DeviceStorageOption);
XML_TO_STRUCT_TABLE(DeviceUnitOption);
XML_TO_STRUCT_TABLE(InputOption);
XML_TO_STRUCT_TABLE(TrayList);
XML_TO_STRUCT_TABLE(Tray);
XML_TO_STRUCT_TABLE(PaperSize);
XML_TO_STRUCT_TABLE(PaperDimension);
XML_TO_STRUCT_TABLE(TrayLevel);
XML_TO_STRUCT_TABLE(OutputOption);
XML_TO_STRUCT_TABLE(OutputFunction);
XML_TO_STRUCT_TABLE(DeviceInfoDetail);
XML_TO_STRUCT_TABLE(DeviceSystem);
XML_TO_STRUCT_TABLE(ControllerInfoList);
XML_TO_STRUCT_TABLE(ControllerInfo);
XML_TO_STRUCT_TABLE(SupportFunction);
XML_TO_STRUCT_TABLE(DevicePermanentSettingAuth);
XML_TO_STRUCT_TABLE(DevicePermanentSettingPrint);
XML_TO_STRUCT_TABLE(DevicePermanentSettingHeaderFooter);
XML_TO_STRUCT_TABLE(AuthSetting);
XML_TO_STRUCT_TABLE(CommonMode);
XML_TO_STRUCT_TABLE(AuthMode);
XML_TO_STRUCT_TABLE(ServerSetting);
XML_TO_STRUCT_TABLE(TrackMode);
XML_TO_STRUCT_TABLE(PrintSetting);
XML_TO_STRUCT_TABLE(GeneralSetting);
XML_TO_STRUCT_TABLE(TextStamp);
XML_TO_STRUCT_TABLE(PsSetting);
XML_TO_STRUCT_TABLE(UsbPrint);
XML_TO_STRUCT_TABLE(HeaderFooter);
XML_TO_STRUCT_TABLE(HeaderFooterStampList);
XML_TO_STRUCT_TABLE(HeaderFooterStamp);
XML_TO_STRUCT_TABLE(FileInfoTintBlock);
XML_TO_STRUCT_TABLE(FileInfoStamp);
XML_TO_STRUCT_TABLE(FileInfoIccProfile);
XML_TO_STRUCT_TABLE(TintBlockList);
XML_TO_STRUCT_TABLE(StampList);
XML_TO_STRUCT_TABLE(DownloadFileEntry);
XML_TO_STRUCT_TABLE(IccProfileList);
XML_TO_STRUCT_TABLE(IccProfile);
XML_TO_STRUCT_TABLE(ImageSize);

#undef XML_TO_STRUCT_TABLE

#endif /* XML_TO_STRUCT_H */
