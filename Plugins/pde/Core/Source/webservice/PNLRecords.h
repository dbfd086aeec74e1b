/*
 * PNLRecords.h - the fixed-layout records that the web service's replies are mapped into.
 *
 * Each field is named after the reply element it holds; text fields are NUL-terminated UTF-8,
 * Booleans are UInt8 0 or 1. A repeated element is an array with its "ArraySize" beside it; the
 * mapper clamps every "ArraySize" to its array, and every reader of a record takes at most as
 * many entries as the array holds.
 */
#ifndef PNL_RECORDS_H
#define PNL_RECORDS_H

#include <Carbon/Carbon.h>

/* Capacities of the repeated elements. */
#define kPNLMaxAuthServers 20
/* These capacities are array dimensions, so changing one changes the size and field offsets of the
   records around it. Code that fills and code that reads the records must be compiled with the
   same values. */
#define kPNLMaxControls 100
/* Selections, multiple values and link buttons are counted in a UInt8 "ArraySize", so these three
   capacities must stay at 255 or below. */
#define kPNLMaxSelections 20
#define kPNLMaxMultipleValues 20
#define kPNLMaxLinkButtons 3
#define kPNLMaxTrays 10
#define kPNLMaxControllers 5
#define kPNLMaxServerSettings 20
#define kPNLMaxTextStamps 20
#define kPNLMaxHeaderFooterStamps 20
#define kPNLMaxTintBlocks 8
#define kPNLMaxStamps 8
#define kPNLMaxIccProfiles 20

/* ---- authentication capability ------------------------------------------------------------ */

typedef struct AuthenticationServerInfo_in_AuthCapability {
    /* Index is the server's own number from the reply and is separate from the entry's position in
       the array. */
    SInt16 Index;
    char ServerName[32];
} AuthenticationServerInfo_in_AuthCapability;

typedef struct AuthenticationServerInfoList_in_AuthCapability {
    SInt16 ArraySize;
    /* The member has the same name as its type, as in most records here. The struct keyword keeps
       the type name usable beside the member. */
    struct AuthenticationServerInfo_in_AuthCapability AuthenticationServerInfo_in_AuthCapability[kPNLMaxAuthServers];
} AuthenticationServerInfoList_in_AuthCapability;

typedef struct AuthCapability {
    UInt8 EntryEnable;
    SInt32 MaxEntry;
    SInt32 MaxAuth;
    SInt32 MaxTrack;
    /* Compared exactly and case-sensitively with the known type texts. In a zeroed record it is an
       empty string, which converts to kAuthTypeNone. */
    char AuthType[32];
    struct AuthenticationServerInfoList_in_AuthCapability AuthenticationServerInfoList_in_AuthCapability;
    char TrackType[32];
    UInt8 Public;
    UInt8 BoxAdmin;
    /* Mode 2 hands this signed value out as a UInt32, so -1 would arrive as 4294967295. Compare
       stamps for equality rather than by size. */
    SInt32 MiddleServerRenewalFlag; /* stamp of the device's intermediate-server screen */
} AuthCapability;

/* ---- printer encryption setting ----------------------------------------------------------- */

typedef struct PrinterEncryptionSetting {
    /* Mode 3 fills this record directly in the caller's memory, so out must point to the full 64
       bytes. */
    char Type[32];
    char EncryptionWord[32];
} PrinterEncryptionSetting;

/* ---- intermediate-server screen ----------------------------------------------------------- */

/* Screen control types ("Type" of a Control). */
enum {
    /* The values are not consecutive: 8 is not defined. They cannot index a table directly, and a
       switch over them needs a default branch. */
    kScreenControlTypeString = 1,
    kScreenControlTypeNumeric = 2,
    kScreenControlTypeToggle = 3,
    kScreenControlTypeDateAndTime = 4,
    kScreenControlTypeText = 5,
    kScreenControlTypeStaticSelection = 6,
    kScreenControlTypeStaticMultipleSelection = 7,
    kScreenControlTypeStringSelection = 9,
    kScreenControlTypeSearchString = 10
};

typedef struct StringControl {
    /* Holds 127 bytes of text plus the terminator. Max can express values up to 255, so it is no
       bound for this buffer. */
    char Value[128];
    UInt8 DisplayType;
    UInt8 KeyBoardType;
    UInt8 Min;
    UInt8 Max;
} StringControl;

typedef struct NumericControl {
    /* Value, Min and Max are signed 32-bit numbers, unlike the UInt8 limits of the text controls,
       so negative ranges can be represented. */
    SInt32 Value;
    UInt8 DisplayType;
    UInt8 InputType;
    SInt32 Min;
    SInt32 Max;
} NumericControl;

typedef struct ToggleControl {
    UInt8 Value;
    char TrueButtonName[32];
    char FalseButtonName[32];
} ToggleControl;

typedef struct TimeZone {
    /* The offset is kept as text, up to 7 bytes, and has to be converted before any arithmetic. */
    char Hour[8];
    char Minute[8];
} TimeZone;

typedef struct DateAndTimeValue {
    /* The year is a number while the other parts are text. Convert those before comparing dates,
       since "9" sorts after "10" as text. */
    SInt16 Year;
    char Month[8];
    char Day[8];
    char Hour[8];
    char Minute[8];
    struct TimeZone TimeZone;
} DateAndTimeValue;

typedef struct DateAndTimeControl {
    struct DateAndTimeValue Value;
    UInt8 DisplayType;
    UInt8 DefaultType;
} DateAndTimeControl;

typedef struct TextControl {
    char Value[256];
} TextControl;

typedef struct SelectionIcon {
    UInt8 No; /* skipped by the mapper */
} SelectionIcon;

typedef struct Selection {
    char Id[16];
    /* The limit counts bytes, not characters: 255 bytes of UTF-8 hold 85 characters of three bytes
       each. */
    char Name[256];
    struct SelectionIcon Icon;
} Selection;

typedef struct SelectionList {
    UInt8 ArraySize;
    /* Entries from ArraySize on hold no reply data, so loops stop at ArraySize and not at the
       capacity. */
    struct Selection Selection[kPNLMaxSelections];
} SelectionList;

typedef struct StaticSelectionControl {
    char Value[16];
    UInt8 ListType;
    struct SelectionList SelectionList;
} StaticSelectionControl;

/* Holds as many values as SelectionList holds entries (20), in text of the same size as a
   selection's Id, so a fully selected list fits. */
typedef struct MultipleValueList {
    UInt8 ArraySize;
    char Value[kPNLMaxMultipleValues][16];
} MultipleValueList;

typedef struct StaticMultipleSelectionControl {
    struct MultipleValueList ValueList;
    UInt8 ListType;
    struct SelectionList SelectionList;
} StaticMultipleSelectionControl;

typedef struct ListButton {
    char Id[16];
    char Name[32];
} ListButton;

/* The element is spelled "KeyBoarType" in these two controls. */
typedef struct StringSelectionControl {
    char Value[128];
    UInt8 ListType;
    struct ListButton ListButton;
    UInt8 KeyBoarType;
    UInt8 Min;
    UInt8 Max;
} StringSelectionControl;

typedef struct SearchStringControl {
    char Value[128];
    UInt8 ListType;
    struct ListButton ListButton;
    UInt8 KeyBoarType;
    UInt8 Min;
    UInt8 Max;
} SearchStringControl;

/* The nine control parts lie side by side rather than in a union, so reading the wrong one yields
   an unfilled part instead of another part's bytes. Check Type before using a part. */
typedef struct Control {
    UInt8 Name;
    char CustomName[32];
    char Message[256];
    char Id[16];
    UInt8 UsageType;
    UInt8 EditType;
    UInt8 Type; /* kScreenControlType...: which of the parts below is used */
    struct StringControl StringControl;
    struct NumericControl NumericControl;
    struct ToggleControl ToggleControl;
    struct DateAndTimeControl DateAndTimeControl;
    struct TextControl TextControl;
    struct StaticSelectionControl StaticSelectionControl;
    /* The two static selection parts each embed a full list of 20 selections of 273 bytes, 5461
       bytes per list with its count. They make up most of a Control's size. */
    struct StaticMultipleSelectionControl StaticMultipleSelectionControl;
    struct StringSelectionControl StringSelectionControl;
    struct SearchStringControl SearchStringControl;
} Control;

typedef struct ControlList {
    SInt16 ArraySize;
    /* One Control takes more than 11000 bytes, so the full array exceeds 1.1 million bytes
       whatever ArraySize says. */
    struct Control Control[kPNLMaxControls];
} ControlList;

typedef struct LinkButton {
    char Id[16];
    char Name[32];
    UInt8 Entry;
} LinkButton;

/* Three buttons at most; readers go by ArraySize, as an unused entry is not marked in any other
   way. */
typedef struct LinkButtonList {
    UInt8 ArraySize;
    struct LinkButton LinkButton[kPNLMaxLinkButtons];
} LinkButtonList;

typedef struct ExtensionSetting {
    char Id[16];
    UInt8 Type;
    char Name[32];
} ExtensionSetting;

typedef struct Authentication {
    char Title[128];
    struct ExtensionSetting ExtensionSetting;
} Authentication;

/* The device spells the element of Authentication "Autheintication". */
typedef struct Screen {
    char Id[16];
    char Message[512];
    UInt8 Type;
    struct LinkButtonList LinkButtonList;
    struct Authentication Authentication;
} Screen;

/* Over a megabyte in size because of its control list, so it belongs on the heap and is passed by
   pointer. Mode 4 allocates it zeroed, and since it contains no pointers a single free releases
   all of it. */
typedef struct MiddleServerSetting {
    char Language[32];
    struct ControlList ControlList;
    struct Screen Screen;
} MiddleServerSetting;

/* ---- device information (no caller in the system) ----------------------------------------- */

typedef struct DeviceStorageOption {
    /* The compiler places three bytes of padding between this UInt8 and the 32-bit Capacity. Reach
       fields by name or offsetof, not by adding up field sizes. */
    UInt8 Installed;
    UInt32 Capacity;
} DeviceStorageOption;

typedef struct DeviceUnitOption {
    UInt8 Installed;
    char Type[32];
} DeviceUnitOption;

typedef struct PaperDimension {
    /* Floating point, so fractional dimensions survive; compare with a tolerance rather than for
       equality. */
    float X;
    float Y;
} PaperDimension;

typedef struct PaperSize {
    char SizeCode[32];
    struct PaperDimension Dimension;
    char FeedDirection[32];
} PaperSize;

typedef struct TrayLevel {
    /* The level comes both as a signed number and as a state text; the two are stored
       independently and the record does not enforce that they agree. */
    SInt16 LevelPer;
    char LevelState[32];
} TrayLevel;

typedef struct Tray {
    char TrayID[32];
    char Type[32];
    struct PaperSize PaperSize;
    UInt8 Wide;
    char MediaType[64];
    struct TrayLevel CurrentLevel;
} Tray;

typedef struct TrayList {
    /* With 12 trays in a reply, the clamp leaves 10 here and the last two are not represented. */
    SInt16 ArraySize;
    struct Tray Tray[kPNLMaxTrays];
} TrayList;

typedef struct InputOption {
    struct TrayList TrayList;
} InputOption;

typedef struct OutputFunction {
    /* Every function is an independent UInt8 flag, so several can be set at once. */
    UInt8 Shift, MailBin, CornerStaple, SideStaple, CenterStaple, Punch2Point, Punch3Point, Punch4Point,
        CenterFold, MultiCenterFold, ZFold, ZigzagFold, LetterFold, MultiLetterFold, DoubleParallelFold,
        MagazineFolding, GateFold, SaddleStich, PerfectBinding, CoverInsert, Trimming;
} OutputFunction;

typedef struct OutputOption {
    char Name[64];
    struct OutputFunction Function;
} OutputOption;

typedef struct DeviceOption {
    struct DeviceStorageOption Hdd;
    struct DeviceStorageOption Memory;
    struct DeviceUnitOption Duplex;
    struct DeviceUnitOption Adf;
    struct InputOption Input;
    struct OutputOption Output;
    UInt8 Qvrds;
    UInt8 ExternalTrackManagementDevice;
    UInt8 KeyCounter;
    char CardAuthenticationDevice[32];
    char BiometricAuthenticationDevice[32];
} DeviceOption;

typedef struct DeviceInfo {
    struct DeviceOption Option;
} DeviceInfo;

typedef struct ControllerInfo {
    char Type[32];
    char Name[32];
    char Version[32];
} ControllerInfo;

typedef struct ControllerInfoList {
    SInt16 ArraySize;
    struct ControllerInfo ControllerInfo[kPNLMaxControllers];
} ControllerInfoList;

typedef struct SupportFunction {
    UInt8 Copy, Print, Scan, Fax, Fax2, SipAdapter, Ifax;
} SupportFunction;

typedef struct DeviceSystem {
    char ProductName[256];
    char ProductID[64];
    UInt8 Oem;
    char SerialNumber[32];
    char ExternalIfMode[32];
    struct ControllerInfoList ControllerInfoList;
    struct SupportFunction SupportFunction;
} DeviceSystem;

typedef struct DeviceInfoDetail {
    struct DeviceSystem System;
} DeviceInfoDetail;

/* ---- permanent settings (no caller in the system) ----------------------------------------- */

typedef struct CommonMode {
    /* The first four settings repeat names from AuthCapability but belong to a separate record;
       filling one does not update the other. */
    char AuthType[32];
    char TrackType[32];
    UInt8 Public;
    UInt8 BoxAdmin;
} CommonMode;

typedef struct ServerSetting {
    /* As in the capability's server list, this is a number from the reply and need not equal the
       array position. */
    SInt16 Index;
    char ServerName[32];
    char ServerType[32];
} ServerSetting;

typedef struct AuthMode {
    SInt16 ArraySize;
    struct ServerSetting ServerSetting[kPNLMaxServerSettings];
} AuthMode;

typedef struct TrackMode {
    /* CommonMode has a TrackType of its own; this one belongs with the Enable flag beside it. */
    char TrackType[32];
    UInt8 Enable;
} TrackMode;

typedef struct AuthSetting {
    struct CommonMode CommonMode;
    struct AuthMode AuthMode;
    struct TrackMode TrackMode;
} AuthSetting;

typedef struct TextStamp {
    char Name[32];
    char Text[128];
    UInt8 Forced;
} TextStamp;

typedef struct GeneralSetting {
    /* Counts text stamps, although the record's name does not say so; the list sits directly in
       GeneralSetting without a list type of its own. */
    SInt16 ArraySize;
    struct TextStamp TextStamp[kPNLMaxTextStamps];
} GeneralSetting;

typedef struct PsSetting {
    UInt8 Enable;
    char Mode[32];
} PsSetting;

typedef struct UsbPrint {
    UInt8 Enable;
} UsbPrint;

typedef struct PrintSetting {
    struct GeneralSetting GeneralSetting;
    struct PsSetting PsSetting;
    struct UsbPrint UsbPrint;
} PrintSetting;

typedef struct HeaderFooterStamp {
    char Name[32];
    char Position[32];
    char Text[128];
    UInt8 Enable;
} HeaderFooterStamp;

typedef struct HeaderFooterStampList {
    SInt16 ArraySize;
    struct HeaderFooterStamp HeaderFooterStamp[kPNLMaxHeaderFooterStamps];
} HeaderFooterStampList;

typedef struct HeaderFooter {
    struct HeaderFooterStampList HeaderFooterStampList;
} HeaderFooter;

/* The three records of GetDevicePermanentSetting share the start of the result: kind 3 fills
 * AuthSetting, 4 Print, 5 HeaderFooter. */
typedef union DevicePermanentSetting {
    /* The union carries no tag, so whoever reads it must remember the requested kind. All three
       parts start at offset 0, and writing one overwrites the others. */
    struct {
        struct AuthSetting AuthSetting;
    } authSetting;
    struct {
        struct PrintSetting Print;
    } print;
    /* The largest part: 20 stamps of 193 bytes and the count make 3862 bytes, which sets the size
       of the whole union. */
    struct {
        struct HeaderFooter HeaderFooter;
    } headerFooter;
} DevicePermanentSetting;

/* ---- file information (no caller in the system) ------------------------------------------- */

typedef struct ImageSize {
    UInt32 Width;
    UInt32 Height;
} ImageSize;

typedef struct DownloadFileEntry {
    /* The ID is separate from the array position, so look entries up by this value and not by
       index. */
    UInt32 DownloadFileID;
    UInt8 Entry;
    char Name[32];
    /* Three bytes of padding precede this field: ID, Entry and Name end at 37 bytes, and the
       32-bit sizes start at offset 40. */
    struct ImageSize ImageSize;
} DownloadFileEntry;

typedef struct TintBlockList {
    SInt16 ArraySize;
    struct DownloadFileEntry TintBlock_in_TintBlockList[kPNLMaxTintBlocks];
} TintBlockList;

typedef struct StampList {
    SInt16 ArraySize;
    struct DownloadFileEntry Stamp_in_StampList[kPNLMaxStamps];
} StampList;

typedef struct IccProfile {
    UInt32 IccProfileID;
    /* Text here, unlike the UInt8 Enable fields of the other records, so it must be compared as a
       string; testing the array itself is always true. */
    char Enable[32];
    char Name[64];
    char FileName[64];
    char Source[32];
    char Class[32];
    char ColorSpace[32];
    struct ImageSize ImageSize;
} IccProfile;

typedef struct IccProfileList {
    SInt16 ArraySize;
    struct IccProfile IccProfile[kPNLMaxIccProfiles];
} IccProfileList;

/* The three records of GetFileInfo: kind 6 fills TintBlockList, 7 StampList, 8 IccProfileList. */
typedef union FileInfo {
    struct {
        struct TintBlockList TintBlockList;
    } tintBlock;
    struct {
        struct StampList StampList;
    } stamp;
    /* The profile list decides the union's size: 20 entries of 268 bytes plus the padded count are
       5364 bytes, against 388 for the tint block or stamp list. */
    struct {
        struct IccProfileList IccProfileList;
    } iccProfile;
} FileInfo;

#endif /* PNL_RECORDS_H */
