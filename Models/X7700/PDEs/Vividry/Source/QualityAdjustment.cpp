/*
 * QualityAdjustment.cpp - the quality-adjustment dialogs of the Vividry plug-in. The three
 * variants are one implementation over the variant tables below; 2M and 3M add the colour
 * profiles, the printer's profile read (4500/6500), the download utility (4501/6501) and the
 * profile management dialog (4502/6502).
 */
#include "QualityAdjustment.h"

#include "ImageMain.h"
#include "PDECoreCST.h"
#include "PDECoreCSTFile.h"
#include "PDECoreUTF8.h"
#include "ProfileContext.h"
#include "VividryPlugin.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

// The environment of this process, which posix_spawn() hands on to the download utility.
extern char **environ;

/* ---- tables ------------------------------------------------------------------------------- */

#define kQualityRecord(i) ((SInt32)(offsetof(QualityAdjustmentData, bindings) + (size_t)(i) * sizeof(PDEControlData)))
/* A row with a binding (its index in the table) and one without. */
#define QROW(i, id, kind, key) {id, kQualityRecord(i), kind, key, -1, NULL}
// Such a row still takes up a position in its table, and the index given to a following QROW
// counts it. In the second variant the group box and the first label are rows 0 and 1, so the
// first popup is QROW(2, ...).
#define QNONE(id, kind) {id, kPDEControlNoRecord, kind, NULL, -1, NULL}

// Short names keep each table row on one line. The kind also steers behaviour: popups, check boxes
// and radio groups are choice rows whose value is stored, the others are not.
#define kPopb kPDEControlKindPopupButton
#define kCbox kPDEControlKindCheckBox
#define kRgrp kPDEControlKindRadioGroup
#define kPush kPDEControlKindPushButton
#define kStxt kPDEControlKindStaticText
#define kGrpb kPDEControlKindGroupBox

/* First variant: labels have bindings, group boxes none. */
static const PDEControlTableItem kControlTableQualityAdjustment1M[] = {
    QNONE(3200, kGrpb),
    QROW(1, 3201, kStxt, NULL),
    QROW(2, 3202, kPopb, "TextColorMatching"),
    QROW(3, 3203, kStxt, NULL),
    QROW(4, 3204, kPopb, "TextPureBlack"),
    QROW(5, 3205, kStxt, NULL),
    QROW(6, 3206, kPopb, "TextScreen"),
    QNONE(3300, kGrpb),
    QROW(8, 3301, kStxt, NULL),
    QROW(9, 3302, kPopb, "PhotoColorMatching"),
    QROW(10, 3303, kStxt, NULL),
    QROW(11, 3304, kPopb, "PhotoPureBlack"),
    QROW(12, 3305, kStxt, NULL),
    QROW(13, 3306, kPopb, "PhotoScreen"),
    QROW(14, 3307, kStxt, NULL),
    QROW(15, 3308, kPopb, "PhotoSmoothing"),
    QNONE(3400, kGrpb),
    QROW(17, 3401, kStxt, NULL),
    QROW(18, 3402, kRgrp, "GraphicColorSetting"),
    QROW(19, 3403, kStxt, NULL),
    QROW(20, 3404, kRgrp, "GraphicSmoothing"),
};

/* Second and third variants: group boxes and labels without bindings. The base is 4000 or
 * 6000; the graphics group differs. */
static const PDEControlTableItem kControlTableQualityAdjustment2M[] = {
    QNONE(4000, kGrpb),
    QNONE(4001, kStxt),
    QROW(2, 4002, kPopb, "TextColorMatching"),
    QNONE(4003, kStxt),
    QROW(4, 4004, kPopb, "TextPureBlack"),
    QNONE(4005, kStxt),
    QROW(6, 4006, kPopb, "TextScreen"),
    QNONE(4009, kStxt),
    QROW(8, 4010, kPopb, "TextSourceProfile"),
    QNONE(4011, kStxt),
    QROW(10, 4012, kPopb, "TextDestinationProfile"),
    QNONE(4100, kGrpb),
    QNONE(4101, kStxt),
    QROW(13, 4102, kPopb, "PhotoColorMatching"),
    QNONE(4103, kStxt),
    QROW(15, 4104, kPopb, "PhotoPureBlack"),
    QNONE(4105, kStxt),
    QROW(17, 4106, kPopb, "PhotoScreen"),
    QNONE(4107, kStxt),
    QROW(19, 4108, kPopb, "PhotoSmoothing"),
    QNONE(4109, kStxt),
    QROW(21, 4110, kPopb, "PhotoSourceProfile"),
    QNONE(4111, kStxt),
    QROW(23, 4112, kPopb, "PhotoDestinationProfile"),
    QNONE(4200, kGrpb),
    QNONE(4201, kStxt),
    QROW(26, 4202, kRgrp, "GraphicColorSetting"),
    QNONE(4203, kStxt),
    QROW(28, 4204, kRgrp, "GraphicSmoothing"),
    QNONE(4205, kStxt),
    QROW(30, 4206, kPopb, "GraphicSourceProfile"),
    QNONE(4207, kStxt),
    QROW(32, 4208, kPopb, "GraphicDestinationProfile"),
    QNONE(4300, kGrpb),
    QNONE(4301, kStxt),
    QROW(35, 4302, kPopb, "SimulationProfile"),
    QNONE(4303, kStxt),
    QROW(37, 4304, kPopb, "SimGrayTreatment"),
    QROW(38, 4305, kCbox, "SimMatchPaperColor"),
    QROW(39, 4500, kPush, NULL),
    QROW(40, 4501, kPush, "DownLoad"),
    QROW(41, 4502, kPush, NULL),
};

// Through row 23 this mirrors the second variant with 2000 added to the control IDs. The graphics
// group then uses popups in place of the two radio groups and has four more rows, so the later
// indices shift by four: "SimulationProfile" is row 39 here and row 35 there.
static const PDEControlTableItem kControlTableQualityAdjustment3M[] = {
    QNONE(6000, kGrpb),
    QNONE(6001, kStxt),
    QROW(2, 6002, kPopb, "TextColorMatching"),
    QNONE(6003, kStxt),
    QROW(4, 6004, kPopb, "TextPureBlack"),
    QNONE(6005, kStxt),
    QROW(6, 6006, kPopb, "TextScreen"),
    QNONE(6009, kStxt),
    QROW(8, 6010, kPopb, "TextSourceProfile"),
    QNONE(6011, kStxt),
    QROW(10, 6012, kPopb, "TextDestinationProfile"),
    QNONE(6100, kGrpb),
    QNONE(6101, kStxt),
    QROW(13, 6102, kPopb, "PhotoColorMatching"),
    QNONE(6103, kStxt),
    QROW(15, 6104, kPopb, "PhotoPureBlack"),
    QNONE(6105, kStxt),
    QROW(17, 6106, kPopb, "PhotoScreen"),
    QNONE(6107, kStxt),
    QROW(19, 6108, kPopb, "PhotoSmoothing"),
    QNONE(6109, kStxt),
    QROW(21, 6110, kPopb, "PhotoSourceProfile"),
    QNONE(6111, kStxt),
    QROW(23, 6112, kPopb, "PhotoDestinationProfile"),
    QNONE(6200, kGrpb),
    QNONE(6201, kStxt),
    QROW(26, 6202, kPopb, "GraphicColorMatching"),
    QNONE(6203, kStxt),
    QROW(28, 6204, kPopb, "GraphicPureBlack"),
    QNONE(6205, kStxt),
    QROW(30, 6206, kPopb, "GraphicScreen"),
    QNONE(6207, kStxt),
    QROW(32, 6208, kPopb, "GraphicSmoothing"),
    QNONE(6209, kStxt),
    QROW(34, 6210, kPopb, "GraphicSourceProfile"),
    QNONE(6211, kStxt),
    QROW(36, 6212, kPopb, "GraphicDestinationProfile"),
    QNONE(6300, kGrpb),
    QNONE(6301, kStxt),
    QROW(39, 6302, kPopb, "SimulationProfile"),
    QNONE(6303, kStxt),
    QROW(41, 6304, kPopb, "SimGrayTreatment"),
    QROW(42, 6305, kCbox, "SimMatchPaperColor"),
    QROW(43, 6500, kPush, NULL),
    QROW(44, 6501, kPush, "DownLoad"),
    QROW(45, 6502, kPush, NULL),
};

// Needs a real array: for a pointer the division would compile and give a wrong count.
#define kQualityRows(table) ((SInt32)(sizeof(table) / sizeof((table)[0])))
// The indices in the QROW lines are written by hand, so a row added or removed must show up at
// compile time. These checks fix the totals; they do not check that each index matches its
// position.
static_assert(kQualityRows(kControlTableQualityAdjustment1M) == 21, "21 rows");
static_assert(kQualityRows(kControlTableQualityAdjustment2M) == 42, "42 rows");
// The third variant is the largest and sets kQualityMaxRows, which also sizes the table copy in
// QualitySlot.
static_assert(kQualityRows(kControlTableQualityAdjustment3M) == kQualityMaxRows, "46 rows");

// Pairs a control with the key of its summary label. GetSummary() searches by control ID, so the
// order of these entries does not affect the order of the summary, which follows the control
// table.
typedef struct QualitySummaryEntry {
    UInt32 controlID;
    const char *label;
} QualitySummaryEntry;

// Label names and option keys differ in places: control 3402 stores "GraphicColorSetting" but is
// labelled through "QualityAdjustment1M_FigureColor". The control ID is what links the two.
static const QualitySummaryEntry kSummaryKeyTableQualityAdjustment1M[] = {
    {3202, "QualityAdjustment1M_TextColorMatching"},  {3204, "QualityAdjustment1M_TextPureBlack"},
    {3206, "QualityAdjustment1M_TextScreen"},         {3302, "QualityAdjustment1M_PhotoColorMatching"},
    {3304, "QualityAdjustment1M_PhotoPureBlack"},     {3306, "QualityAdjustment1M_PhotoScreen"},
    {3308, "QualityAdjustment1M_PhotoSmoothing"},     {3402, "QualityAdjustment1M_FigureColor"},
    {3404, "QualityAdjustment1M_FigureScreen"},
};

// The source and destination profiles are called input and output in the label keys. Push buttons
// have no entry and so do not appear in the summary.
static const QualitySummaryEntry kSummaryKeyTableQualityAdjustment2M[] = {
    {4002, "QualityAdjustment2M_TextColorMatching"},     {4004, "QualityAdjustment2M_TextPureBlack"},
    {4006, "QualityAdjustment2M_TextScreen"},            {4010, "QualityAdjustment2M_TextInputProfile"},
    {4012, "QualityAdjustment2M_TextOutputProfile"},     {4102, "QualityAdjustment2M_PhotoColorMatching"},
    {4104, "QualityAdjustment2M_PhotoPureBlack"},        {4106, "QualityAdjustment2M_PhotoScreen"},
    {4108, "QualityAdjustment2M_PhotoSmoothing"},        {4110, "QualityAdjustment2M_PhotoInputProfile"},
    {4112, "QualityAdjustment2M_PhotoOutputProfile"},    {4202, "QualityAdjustment2M_FigureColor"},
    {4204, "QualityAdjustment2M_FigureScreen"},          {4206, "QualityAdjustment2M_FigureInputProfile"},
    {4208, "QualityAdjustment2M_FigureOutputProfile"},   {4302, "QualityAdjustment2M_SimulationProfile"},
    {4304, "QualityAdjustment2M_SimulationGrayTreatment"}, {4305, "QualityAdjustment2M_SimulationMatchPaperColor"},
};

// Every keyed choice row of the third control table has its entry here; one without an entry would
// be left out of the summary silently.
static const QualitySummaryEntry kSummaryKeyTableQualityAdjustment3M[] = {
    {6002, "QualityAdjustment3M_TextColorMatching"},     {6004, "QualityAdjustment3M_TextPureBlack"},
    {6006, "QualityAdjustment3M_TextScreen"},            {6010, "QualityAdjustment3M_TextInputProfile"},
    {6012, "QualityAdjustment3M_TextOutputProfile"},     {6102, "QualityAdjustment3M_PhotoColorMatching"},
    {6104, "QualityAdjustment3M_PhotoPureBlack"},        {6106, "QualityAdjustment3M_PhotoScreen"},
    {6108, "QualityAdjustment3M_PhotoSmoothing"},        {6110, "QualityAdjustment3M_PhotoInputProfile"},
    {6112, "QualityAdjustment3M_PhotoOutputProfile"},    {6202, "QualityAdjustment3M_FigureColorMatching"},
    {6204, "QualityAdjustment3M_FigurePureBlack"},       {6206, "QualityAdjustment3M_FigureScreen"},
    {6208, "QualityAdjustment3M_FigureSmoothing"},       {6210, "QualityAdjustment3M_FigureInputProfile"},
    {6212, "QualityAdjustment3M_FigureOutputProfile"},   {6302, "QualityAdjustment3M_SimulationProfile"},
    {6304, "QualityAdjustment3M_SimulationGrayTreatment"}, {6305, "QualityAdjustment3M_SimulationMatchPaperColor"},
};

/* The built-in rules: only the end rule. */
static const CSTRule cstDefinitionQualityAdjustment1M[] = {kCSTEndRule};
static const CSTRule cstDefinitionQualityAdjustment2M[] = {kCSTEndRule};
static const CSTRule cstDefinitionQualityAdjustment3M[] = {kCSTEndRule};

/* A profile row and its profile type. */
typedef struct QualityProfileRow {
    // Ties the entry to a row of the variant's control table. The code searches for this ID and
    // does not rely on the position.
    UInt32 controlID;
    // The PPD option read in CreateData() and the dictionary key written in SaveData().
    const char *key;
    // Selects which registered profiles are offered in this popup.
    SInt32 type;
} QualityProfileRow;

// The index of an entry is also the index into dialog->profileOptions, so both must keep the same
// order within a variant. The three source rows share one profile type and the three destination
// rows another.
static const QualityProfileRow kQualityProfiles2M[kQualityProfileRows] = {
    {4010, "TextSourceProfile", kProfileTypeRGBColor},   {4012, "TextDestinationProfile", kProfileTypeDestination},
    {4110, "PhotoSourceProfile", kProfileTypeRGBColor},  {4112, "PhotoDestinationProfile", kProfileTypeDestination},
    {4206, "GraphicSourceProfile", kProfileTypeRGBColor}, {4208, "GraphicDestinationProfile", kProfileTypeDestination},
    {4302, "SimulationProfile", kProfileTypeSimulation},
};
// Keys, types and order equal those of the second variant; the control IDs are what differs.
static const QualityProfileRow kQualityProfiles3M[kQualityProfileRows] = {
    {6010, "TextSourceProfile", kProfileTypeRGBColor},   {6012, "TextDestinationProfile", kProfileTypeDestination},
    {6110, "PhotoSourceProfile", kProfileTypeRGBColor},  {6112, "PhotoDestinationProfile", kProfileTypeDestination},
    {6210, "GraphicSourceProfile", kProfileTypeRGBColor}, {6212, "GraphicDestinationProfile", kProfileTypeDestination},
    {6302, "SimulationProfile", kProfileTypeSimulation},
};

/* What makes one variant. */
typedef struct QualityVariant {
    // First index into gQualitySlots, equal to the position of the entry in kQualityVariants.
    SInt32 slot;                       /* 0, 1, 2 */
    // Also the prefix for localized texts: CopyLocalizedName() adds "_Title", "_Top" or the ending
    // of a group to it.
    const char *name;                  /* "QualityAdjustment2M": title and heading keys */
    const PDEControlTableItem *controls;
    SInt32 controlCount;
    const QualitySummaryEntry *summary;
    SInt32 summaryCount;
    const CSTRule *rules;
    // These are the first choice rows of the groups and not the group boxes, because GetSummary()
    // skips rows that have no binding. A heading is therefore written only when this row's binding
    // is enabled.
    UInt32 headings[4];                /* first text, photo, graphics, simulation row (0: none) */
    UInt32 groupBoxes[4];
    // Since 0 stands for no button, code that compares a control ID with these must first make
    // sure that the ID is not 0.
    UInt32 readButton, downloadButton, profileButton; /* 0 in the first variant */
    // This pointer doubles as the test for profile support: NULL selects the plain way of saving
    // and the summary text taken directly from the PPD.
    const QualityProfileRow *profiles; /* NULL in the first variant */
} QualityVariant;

// Expands to two initialisers, the array and its row count, so that a table can't be paired with
// the count of another.
#define QTABLE(t) t, kQualityRows(t)
static const QualityVariant kQualityVariants[3] = {
    {0, "QualityAdjustment1M", QTABLE(kControlTableQualityAdjustment1M), QTABLE(kSummaryKeyTableQualityAdjustment1M),
     cstDefinitionQualityAdjustment1M, {3202, 3302, 3402, 0}, {3200, 3300, 3400, 0}, 0, 0, 0, NULL},
    {1, "QualityAdjustment2M", QTABLE(kControlTableQualityAdjustment2M), QTABLE(kSummaryKeyTableQualityAdjustment2M),
     cstDefinitionQualityAdjustment2M, {4002, 4102, 4202, 4302}, {4000, 4100, 4200, 4300}, 4500, 4501, 4502,
     kQualityProfiles2M},
    {2, "QualityAdjustment3M", QTABLE(kControlTableQualityAdjustment3M), QTABLE(kSummaryKeyTableQualityAdjustment3M),
     cstDefinitionQualityAdjustment3M, {6002, 6102, 6202, 6302}, {6000, 6100, 6200, 6300}, 6500, 6501, 6502,
     kQualityProfiles3M},
};

/* Per variant and print dialog: the first-update flag and the rule engine's table copy. */
typedef struct QualitySlot {
    // Cleared by Open() and set by the first Update() after it, so each opening makes one fresh
    // copy of the table.
    Boolean initialized;
    // What the rule passes work on, so that the constant control tables are left unchanged. It has
    // room for the largest variant.
    PDEControlTableItem multi[kQualityMaxRows];
} QualitySlot;
// Static storage starts zeroed, so no slot counts as initialised. The indices are the variant and
// the print dialog's context, which keeps two open print dialogs from sharing a table copy.
static QualitySlot gQualitySlots[3][kPDECoreMaxContexts];

#define kQualitySectionKey CFSTR("Vividry")
#define kQualityGroupKey CFSTR("QualityAdjustment")
#define kQualityApplicationPathKey CFSTR("ApplicationPath")
#define kQualityStringsTable CFSTR("Localizable")
/* Summary indents, and the longest popup value before 10.4. */
#define kQualityHeadingIndent 4
#define kQualityLabelIndent 8
// Used in GetSummary() for popup values shown in the print dialog.
#define kQualityAbridgeLength 25
/* The mini system font of the group boxes from 10.3 on. */
#define kQualityGroupFont (-5)

static OSStatus CreateData(SInt32 variant, void **data, PMPrintSession session);
static OSStatus DeleteData(void *data);
static OSStatus Open(void *data, WindowRef window, SInt32 mode);
static OSStatus Close(void *data, WindowRef window);
static OSStatus Update(void *data, WindowRef window);
static OSStatus OnOK(void *data, WindowRef window);
static void Reset(void *data, WindowRef window);
static OSStatus SaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode);
static OSStatus LoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode);
static OSStatus GetTitle(void *data, CFStringRef *title);
static OSStatus GetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);
static Boolean IsSaved(void *data);
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding, EventRef event,
                              UInt32 reserved);
static OSStatus Salvage(SInt32 variant, PMPrintSession session);
static void SetControlValues(QualityAdjustmentData *dialog);
static void ExtendProfilePopups(QualityAdjustmentData *dialog);
static void ReadPrinterProfiles(QualityAdjustmentData *dialog);
static void StartDownloadUtility(QualityAdjustmentData *dialog);
static void OpenProfileManagement(QualityAdjustmentData *dialog, WindowRef window);
static void StoreRow(QualityAdjustmentData *dialog, SInt32 row);
static CFStringRef CopyApplicationPath(PMPrintSession session);
static QualitySlot *GetSlot(const QualityAdjustmentData *dialog);
static CFStringRef CreateKey(const char *key);
static CFStringRef CopyLocalized(CFStringRef key);
static CFStringRef CopyLocalizedName(const char *name, const char *suffix);

/* ---- operations tables ------------------------------------------------------------------ */

#define QUALITY_VTABLE(Name, index)                                                              \
    static OSStatus Name##CreateDataArgument(void **data, PMPrintSession session)                \
    {                                                                                            \
        return CreateData(index, data, session);                                                 \
    }                                                                                            \
    static const CoreDialogVTable k##Name##VTable = {                                            \
        Name##CreateDataArgument, DeleteData, Open,     Close,    Update,     OnOK,    Reset,    \
        NULL,                     SaveData,   LoadData, GetTitle, GetSummary, IsSaved,           \
    };                                                                                           \
    const CoreDialogVTable *Name##QueryInterface(void) { return &k##Name##VTable; }              \
    OSStatus Name##SalvageDataFromJobTicketArgument(PMPrintSession session) { return Salvage(index, session); }

// Creating the data is the one table operation that has no dialog yet to tell it the variant, so
// each use generates a small function with the index built in. The shared functions find the
// variant through the data. The same line also generates the function that returns the operations
// table and the one that salvages the values.
QUALITY_VTABLE(QualityAdjustment1MDlg, 0)
QUALITY_VTABLE(QualityAdjustment2MDlg, 1)
QUALITY_VTABLE(QualityAdjustment3MDlg, 2)

/* ---- public functions --------------------------------------------------------------------- */

/* QualityAdjustmentIsDownloadManagerEnable() - whether "ApplicationPath" names a program that
 * can be started. */
Boolean QualityAdjustmentIsDownloadManagerEnable(PMPrintSession session)
{
    // The path is read afresh on every call, so the answer reflects the file system at this moment
    // and may change between two updates.
    CFStringRef path = CopyApplicationPath(session);
    std::string utf8 = path != NULL ? PDECoreUTF8TextForMessage(path) : std::string();
    if (path != NULL)
        CFRelease(path);
    // The test is the same as the one QualityAdjustmentLaunchApplication() makes, so the button is
    // enabled by the rule that later decides about the start.
    return !utf8.empty() && QualityAdjustmentIsLaunchablePath(utf8.c_str());
}

/* QualityAdjustmentIsLaunchablePath() - an absolute path of an existing regular file that the
 * user may execute. */
Boolean QualityAdjustmentIsLaunchablePath(const char *path)
{
    // stat() follows symbolic links, so a link to a program is judged by its target.
    struct stat info;
    if (path == NULL || path[0] != '/' || stat(path, &info) != 0)
        return false;
    // The file type has to be tested as well, since execute permission on a directory means that
    // it may be searched. An application bundle, being a directory, is refused; the path must name
    // the executable itself.
    return S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

/*
 * QualityAdjustmentLaunchApplication() - posix_spawn of the program with argv {path}, the
 * standard streams on /dev/null and every other descriptor closed; a detached thread reaps it.
 */
Boolean QualityAdjustmentLaunchApplication(const char *path)
{
    // Checked again at the time of the start, because the program may have gone since the button
    // was enabled.
    if (!QualityAdjustmentIsLaunchablePath(path)) {
        Logging("Vividry: the profile download utility cannot be started (not a program): %s\n", path != NULL ? path : "");
        return false;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // Input is opened for reading, output and error for writing. The utility can then neither read
    // from nor write to the streams of the printing application.
    for (int fd = 0; fd <= 2; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // Starts at 3, right behind the standard streams, so files and sockets of the printing
    // application are not inherited.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The argument type of posix_spawn() has no const, hence the cast. The list must end with
    // NULL.
    char *argv[] = {const_cast<char *>(path), NULL};
    pid_t pid = -1;
    // The function returns the error number directly and does not report it through errno, which
    // is why the result goes to strerror() below.
    int error = posix_spawn(&pid, path, &actions, NULL, argv, environ);
    // Placed before the test of the result, so the action list is released on success and on
    // failure.
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Logging("Vividry: the profile download utility did not start (%s): %s\n", strerror(error), path);
        return false;
    }
    // A child that has ended stays as a zombie until its parent waits for it. Waiting here would
    // block the dialog for as long as the utility runs, so a thread does it. The process ID is
    // captured by value because this function returns long before the thread ends.
    std::thread([pid]() {
        // A signal can interrupt the wait before the child has ended, in which case it is
        // repeated. Any other error ends the thread.
        while (waitpid(pid, NULL, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the program was started, not that it has done its work.
    return true;
}

/*
 * QualityAdjustmentStoreProfileValue() - K := value when it is a choice of the option (or there
 * is no option), else the option's default choice; K_2 := value; K_MIB := whether the value is
 * no choice.
 */
void QualityAdjustmentStoreProfileValue(CFMutableDictionaryRef dictionary, CFStringRef key, CFStringRef value,
                                        const PPDUIOption *option)
{
    if (dictionary == NULL || key == NULL || value == NULL)
        return;
    // Without an option there is nothing to compare with, so the value counts as a normal choice.
    Boolean outside = option != NULL && PPDUIOptionKeyToIndex(option, value) < 0;
    // A value that the PPD does not know must not go under the plain key. If the option offers A
    // and B with default A, the value X stores K = A, K_2 = X and K_MIB = "True", while B stores K
    // = B, K_2 = B and K_MIB = "False".
    CFStringRef plain = outside ? PPDUIOptionGetDefaultKey(option) : value;
    CFStringRef key2 = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@_2"), key);
    CFStringRef keyMIB = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@_MIB"), key);
    // Without a default choice the plain key is not written, and an older value under it stays.
    if (plain != NULL)
        CFDictionarySetValue(dictionary, key, plain);
    if (key2 != NULL)
        CFDictionarySetValue(dictionary, key2, value);
    // Stored as the strings "True" and "False", not as a CFBoolean, like the other entries written
    // here.
    if (keyMIB != NULL)
        CFDictionarySetValue(dictionary, keyMIB, outside ? CFSTR("True") : CFSTR("False"));
    if (key2 != NULL)
        CFRelease(key2);
    if (keyMIB != NULL)
        CFRelease(keyMIB);
}

/* ---- the family's operations ---------------------------------------------------------------- */

/* CreateData() - bindings customised by "QualityAdjustment", the PPD's profile options, every
 * binding at its default; a keyed choice row without PPD option is disabled. */
static OSStatus CreateData(SInt32 variant, void **data, PMPrintSession session)
{
    if (data == NULL)
        return paramErr;
    // Zeroed memory matters: the profile options start as NULL, which is how they stay in the
    // first variant, and the saved flag starts as false.
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)calloc(1, sizeof(QualityAdjustmentData));
    *data = dialog;
    if (dialog == NULL)
        return memFullErr;
    // Set before anything else, since DeleteData() and the other operations reach the control
    // table through it.
    dialog->variant = &kQualityVariants[variant];
    dialog->session = session;
    const QualityVariant *v = dialog->variant;

    // The section is a new dictionary owned here, while the group is borrowed from it. The section
    // is therefore released only after the table has been initialised with the group.
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef group =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kQualityGroupKey, kCFUtilTypeDictionary);
    // Stays NULL when no PPD can be had; the loop over the profile options checks for that.
    ppd_file_t *ppd = NULL;
    GetPPDReference(session, &ppd);
    PDEControlTableInitialize(v->controls, v->controlCount, dialog, ppd, group);
    for (SInt32 i = 0; i < v->controlCount; i++) {
        PDEControlData *binding = PDEControlTableGetRecord(&v->controls[i], dialog);
        const PDEControlTableItem *row = &v->controls[i];
        // With no option there are no choices to offer or to store. Disabling the binding takes
        // the row out of saving, salvaging and the summary as well. The "DownLoad" button also has
        // a key but is a push button, so the test of the kind leaves it enabled.
        if (binding != NULL && row->key != NULL && binding->option == NULL &&
            (row->kind == kPopb || row->kind == kCbox || row->kind == kRgrp))
            binding->enabled = false;
    }
    // These options are kept apart from those of the bindings, because ExtendProfilePopups() works
    // on the bindings to add registered profiles. SaveData() needs the plain PPD choices to tell
    // whether a value comes from outside them.
    for (SInt32 p = 0; v->profiles != NULL && p < kQualityProfileRows && ppd != NULL; p++)
        dialog->profileOptions[p] = CreatePPDUIOption(ppd, v->profiles[p].key);
    FreePPDReference(ppd);
    if (section != NULL)
        CFRelease(section);
    return noErr;
}

/* DeleteData() - the bindings, the profile options, the data. */
static OSStatus DeleteData(void *data)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    // Missing data is accepted as already deleted.
    if (dialog == NULL)
        return noErr;
    // Has to come before the memory is freed, as both the variant pointer and the bindings lie
    // inside it.
    PDEControlTableFinalize(dialog->variant->controls, dialog->variant->controlCount, dialog);
    for (PPDUIOption *option : dialog->profileOptions)
        DeletePPDUIOption(option);
    // Matches the calloc() in CreateData().
    free(dialog);
    return noErr;
}

/* Open() - handlers, PPD choices and the hide list; controls from the bindings; the group
 * boxes' small font; the profile popups; the first update. */
static OSStatus Open(void *data, WindowRef window, SInt32 mode)
{
    (void)mode;
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    // GetSlot() accepts NULL, so it can be called before the arguments are checked.
    QualitySlot *slot = GetSlot(dialog);
    if (dialog == NULL || window == NULL)
        return paramErr;
    const QualityVariant *v = dialog->variant;
    // Forgets the table copy of an earlier opening, so that Update() at the end makes a new one
    // from the present bindings.
    if (slot != NULL)
        slot->initialized = false;
    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        PDEControlData *binding = PDEControlTableGetRecord(row, dialog);
        ControlID id = {kImageSignature, (SInt32)row->controlID};
        ControlRef control = NULL;
        // Limited to popups and check boxes with a key; radio groups are passed over here and get
        // their state with the other controls later. A control missing from the window is skipped
        // without an error.
        if (binding == NULL || row->key == NULL || (row->kind != kPopb && row->kind != kCbox) ||
            GetControlByID(window, &id, &control) != noErr || control == NULL)
            continue;
        CFStringRef key = CreateKey(row->key);
        // Runs before the table is opened and the values are set, so the controls have their final
        // items when a choice is selected in them.
        PDECustomSetPPDItemsForControlArgument(key, row->kind, control, binding->option, dialog->session);
        if (key != NULL)
            CFRelease(key);
    }
    // Registers OnChangedItem() as the handler for the bindings, which Close() removes again.
    PDEControlTableOpen(v->controls, v->controlCount, dialog, window, kImageSignature, OnChangedItem,
                        SetupPPDKeyTableImageMain3M, iCountSetupPPDKeyTableImageMain3M);
    SetControlValues(dialog);
    // The version is in binary-coded decimal: 0x102F is above every 10.2 release, and 10.3.0 is
    // 0x1030.
    if (GetSystemVersion() > 0x102F) {
        ControlFontStyleRec style = {};
        // Limits the call to the font, so the other style fields left at zero are not applied.
        style.flags = kControlUseFontMask;
        style.font = kQualityGroupFont;
        for (UInt32 box : v->groupBoxes) {
            ControlID id = {kImageSignature, (SInt32)box};
            ControlRef control = NULL;
            // The first variant has three boxes, so its fourth entry is 0 and is skipped.
            if (box != 0 && GetControlByID(window, &id, &control) == noErr && control != NULL)
                SetControlFontStyle(control, &style);
        }
    }
    ExtendProfilePopups(dialog);
    // Last, because the rules and the button states must act on controls that already hold their
    // items and values.
    Update(dialog, window);
    return noErr;
}

/* Close() - removes the handlers of every binding. */
static OSStatus Close(void *data, WindowRef window)
{
    (void)window;
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL)
        return noErr;
    // Only the handlers go. The bindings and their values stay until DeleteData(), so they can
    // still be read once the window has closed.
    for (SInt32 i = 0; i < dialog->variant->controlCount; i++)
        PDEControlDataDisposeHandlers(PDEControlTableGetRecord(&dialog->variant->controls[i], dialog));
    return noErr;
}

/* Update() - the rule passes without hints and the states of the profile buttons. */
static OSStatus Update(void *data, WindowRef window)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    QualitySlot *slot = GetSlot(dialog);
    // A session without a context has no slot and thus no place for the table copy, so no rules
    // can run.
    if (dialog == NULL || slot == NULL || window == NULL)
        return paramErr;
    const QualityVariant *v = dialog->variant;
    // The copy is made once per opening and reused by later updates, which follow every change of
    // a control.
    if (!slot->initialized) {
        PDEControlTableMakeContextCopy(v->controls, v->controlCount, dialog, slot->multi);
        slot->initialized = true;
    }
    // The passes run in a fixed order: the variant's built-in rules, those of the customisation
    // file if a table is loaded, then the PPD constraints. All three get the same table copy, so a
    // later pass meets the states the earlier ones left.
    UpdateUIConstraintsSOLIDArgument(slot->multi, v->controlCount, v->rules, SetupPPDKeyTableImageMain3M,
                                     iCountSetupPPDKeyTableImageMain3M, window, dialog->session, false);
    // Without a loaded rule table this pass is left out.
    if (PDECoreGetCSTHelpTablePtrArgument(dialog->session) != NULL)
        UpdateUIConstraintsPLISTArgument(slot->multi, v->controlCount, SetupPPDKeyTableImageMain3M,
                                         iCountSetupPPDKeyTableImageMain3M, window, dialog->session, false);
    SInt32 cstCount = 0;
    const ppd_const_t *subset = ImageMain3MGetConstraintSubset(dialog->session, &cstCount);
    // A NULL subset means that there are no PPD constraints to apply for this session.
    if (subset != NULL)
        UpdateUIConstraintsPPDArgument(slot->multi, v->controlCount, subset, cstCount, SetupPPDKeyTableImageMain3M,
                                       iCountSetupPPDKeyTableImageMain3M, window, dialog->session);
    // Skipped for the first variant, which has no profile buttons. It comes after the rule passes,
    // so the states set here are the final ones.
    if (v->readButton != 0) {
        ProfileContext *profiles = ImagePluginGetProfileContext(ImagePluginGetContextArgument(dialog->session));
        ControlID readID = {kImageSignature, (SInt32)v->readButton};
        ControlID downloadID = {kImageSignature, (SInt32)v->downloadButton};
        ControlRef control = NULL;
        if (GetControlByID(window, &readID, &control) == noErr && control != NULL) {
            // Reading profiles from the printer is offered only when a profile context exists and
            // is enabled.
            if (profiles != NULL && profiles->enabled)
                EnableControl(control);
            else
                DisableControl(control);
        }
        // Reset before the second search, so that a failed search can't leave the read button in
        // the variable.
        control = NULL;
        // The download button is only ever disabled here. When the utility can be started, the
        // state left by the rule passes stands.
        if (GetControlByID(window, &downloadID, &control) == noErr && control != NULL &&
            !QualityAdjustmentIsDownloadManagerEnable(dialog->session))
            DisableControl(control);
    }
    return noErr;
}

/* OnOK() - the bindings from the controls, the dialog into the model dictionary, and the
 * model dictionary's strings into the ticket's PPD dictionary. */
static OSStatus OnOK(void *data, WindowRef window)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL)
        return noErr;
    // The controls are read into the bindings first, because SaveData() takes the values from the
    // bindings and not from the window.
    PDEControlTableUpdateSettings(dialog->variant->controls, dialog->variant->controlCount, dialog);
    CFMutableDictionaryRef model = PDECoreGetModelDictionary(dialog->session);
    CFMutableDictionaryRef ppdDict = GetPPDDict(dialog->session);
    if (model != NULL && ppdDict != NULL) {
        // The ticket mode is required: once the job has been printed, SaveData() in the second and
        // third variants writes nothing for other modes.
        SaveData(dialog, window, model, kSaveModeTicket);
        // Copies after saving, so the PPD dictionary receives the values just written. If either
        // dictionary is missing, both steps are left out.
        CFDictionaryMapToDictionary(model, ppdDict);
    }
    return noErr;
}

/* Reset() - defaults into bindings, controls and the model dictionary; then the update. */
static void Reset(void *data, WindowRef window)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL)
        return;
    PDEControlTableReset(dialog->variant->controls, dialog->variant->controlCount, dialog, dialog->session);
    // Without a window only the table reset runs; there are no controls to rewrite and no rules to
    // apply.
    if (window != NULL) {
        SetControlValues(dialog);
        Update(dialog, window);
    }
}

/*
 * SaveData() - before Print: the plain value of every enabled keyed row (the table's keys
 * removed first). After Print (2M, 3M, model dictionary only): the profile keys with their
 * "_2" and "_MIB" companions. The first variant always stores the plain values.
 */
static OSStatus SaveData(void *data, WindowRef window, CFMutableDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL || dictionary == NULL)
        return paramErr;
    const QualityVariant *v = dialog->variant;
    // The first variant has no profile rows and always takes this path, printed or not. The others
    // take it until the job is printed.
    if (v->profiles == NULL || !PDECoreIsPrintedArgument(dialog->session))
        return PDEControlTableSave(v->controls, v->controlCount, dialog, dictionary, false, dialog->session);
    // After printing, a save for anything but the ticket is a success without effect, so user
    // settings are not given the companion keys.
    if (saveMode != kSaveModeTicket)
        return noErr;
    for (SInt32 p = 0; p < kQualityProfileRows; p++) {
        PDEControlData *binding = NULL;
        // The search ends at the first match and gives the binding that belongs to the profile
        // row.
        for (SInt32 i = 0; i < v->controlCount && binding == NULL; i++)
            if (v->controls[i].controlID == v->profiles[p].controlID)
                binding = PDEControlTableGetRecord(&v->controls[i], dialog);
        CFStringRef value = binding != NULL && binding->enabled ? PDEControlDataGetPPDValueString(binding) : NULL;
        // A row that is disabled or has no value is left alone, and what the dictionary already
        // holds for it remains.
        if (value == NULL)
            continue;
        CFStringRef key = CreateKey(v->profiles[p].key);
        // The option at index p was made from the same entry in CreateData(), so value, key and
        // choices belong together.
        QualityAdjustmentStoreProfileValue(dictionary, key, value, dialog->profileOptions[p]);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/* LoadData() - 2M and 3M extend the profile popups when loading from the user file; then every
 * enabled keyed row takes a non-empty stored value. */
static OSStatus LoadData(void *data, WindowRef window, CFDictionaryRef dictionary, SInt32 saveMode)
{
    (void)window;
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL)
        return paramErr;
    // Settings of the user may name a registered profile that is not in the PPD. The popups are
    // extended before loading so that the value can be found among the choices.
    if (saveMode == kSaveModeUserPlist)
        ExtendProfilePopups(dialog);
    return PDEControlTableLoad(dialog->variant->controls, dialog->variant->controlCount, dialog, dictionary, false,
                               dialog->session);
}

/* GetTitle() - the variant's title (a new string). */
static OSStatus GetTitle(void *data, CFStringRef *title)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    // On success the caller owns the title. It can be NULL even with noErr if the string could not
    // be made.
    if (dialog == NULL || title == NULL)
        return paramErr;
    *title = CopyLocalizedName(dialog->variant->name, "_Title");
    return noErr;
}

/*
 * GetSummary() - the headings (the top one plain, the others indented by 4) at the first row
 * of each group, then each row's label indented by 8 with its value: the first variant the
 * localized PPD text, the others the text of the binding's (extended) option.
 */
static OSStatus GetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    if (dialog == NULL || titles == NULL || values == NULL)
        return paramErr;
    const QualityVariant *v = dialog->variant;
    // Runs parallel to the headings array of the variant. The first variant has 0 in the fourth
    // place and so gets no simulation heading.
    static const char *const kHeadings[4] = {"_Text", "_Photo", "_Figure", "_Simulation"};
    ppd_file_t *ppd = NULL;
    GetPPDReference(dialog->session, &ppd);
    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        PDEControlData *binding = PDEControlTableGetRecord(row, dialog);
        // Removes rows without a binding as well as disabled ones, before a heading is considered.
        if (binding == NULL || !binding->enabled)
            continue;
        for (SInt32 h = 0; h < 4; h++) {
            // The extra test for 0 keeps an absent group from matching any row.
            if (v->headings[h] == 0 || v->headings[h] != row->controlID)
                continue;
            // The top heading belongs above the whole summary and is therefore tied to the text
            // group. If the first text row is disabled, neither the top heading nor the text
            // heading appears.
            if (h == 0) {
                CFStringRef top = CopyLocalizedName(v->name, "_Top");
                if (top != NULL) {
                    CFArrayAppendValue(titles, top);
                    // Titles and values are parallel arrays, so a heading gets an empty value to
                    // keep later rows aligned.
                    CFArrayAppendValue(values, CFSTR(""));
                    CFRelease(top);
                }
            }
            CFStringRef heading = CopyLocalizedName(v->name, kHeadings[h]);
            CFStringRef indented = heading != NULL ? MyCopyCFStringWithIndent(heading, kQualityHeadingIndent, false)
                                                   : NULL;
            if (indented != NULL) {
                CFArrayAppendValue(titles, indented);
                CFArrayAppendValue(values, CFSTR(""));
                CFRelease(indented);
            }
            if (heading != NULL)
                CFRelease(heading);
        }
        const char *labelKey = NULL;
        for (SInt32 s = 0; s < v->summaryCount && labelKey == NULL; s++)
            if (v->summary[s].controlID == row->controlID)
                labelKey = v->summary[s].label;
        // In the first variant labels have bindings too and reach this point; having no summary
        // entry, they are dropped here. Push buttons go the same way.
        if (labelKey == NULL || binding->option == NULL || row->key == NULL)
            continue;
        CFStringRef key = CreateKey(row->key);
        CFStringRef choice = NULL;
        // The choice comes from the ticket and not from the binding, so the summary shows what is
        // stored. It is borrowed and is not among the strings released below.
        PDECustomGetJobTicketPPDDict(dialog->session, key, &choice);
        CFStringRef value = NULL;
        if (v->profiles == NULL) {
            // The first variant has no fallback: without a stored choice or a PPD text the value
            // stays NULL and the row is left out.
            CFStringRef alias = choice != NULL && ppd != NULL ? PDECustomGetPPDAliasItem(key, choice, ppd) : NULL;
            value = alias != NULL ? CopyLocalized(alias) : NULL;
            if (alias != NULL)
                CFRelease(alias);
        } else {
            // The option of the binding is asked, not the PPD, as it can also hold registered
            // profiles that the PPD does not list.
            CFStringRef text = choice != NULL ? PPDUIOptionKeyToAlias(binding->option, choice) : NULL;
            // A missing choice, or one the option does not know, is shown as the default.
            if (text == NULL)
                text = PPDUIOptionGetDefaultAlias(binding->option);
            // The text belongs to the option. Copying it gives value a reference of its own, which
            // makes the common release below right for both branches.
            value = text != NULL ? CFStringCreateCopy(kCFAllocatorDefault, text) : NULL;
        }
        // 0x103F is above every 10.3 release, so this applies before 10.4. It is limited to popups
        // in the print dialog; other summaries keep the full text.
        if (value != NULL && mode == kCoreDialogSummaryPrintDialog && row->kind == kPopb &&
            GetSystemVersion() <= 0x103F)
            MyCFStringAbridge(&value, kQualityAbridgeLength);
        CFStringRef labelName = CreateKey(labelKey);
        CFStringRef label = labelName != NULL ? CopyLocalized(labelName) : NULL;
        CFStringRef indented = label != NULL ? MyCopyCFStringWithIndent(label, kQualityLabelIndent, false) : NULL;
        // Both are added or neither, which keeps the two arrays the same length.
        if (indented != NULL && value != NULL) {
            CFArrayAppendValue(titles, indented);
            CFArrayAppendValue(values, value);
        }
        // Everything created for this row is released in one place, whichever of the strings came
        // out as NULL. The arrays have retained what was added to them.
        for (CFStringRef s : {key, value, labelName, label, indented})
            if (s != NULL)
                CFRelease(s);
    }
    FreePPDReference(ppd);
    return noErr;
}

/* IsSaved() - the saved flag, never set. */
static Boolean IsSaved(void *data)
{
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)data;
    return dialog != NULL && dialog->saved;
}

/* OnChangedItem() - a choice row stores its value; the three buttons do their work. */
static OSStatus OnChangedItem(void *refcon, WindowRef window, PDEControlData *binding, EventRef event,
                              UInt32 reserved)
{
    (void)event;
    (void)reserved;
    QualityAdjustmentData *dialog = (QualityAdjustmentData *)refcon;
    if (dialog == NULL || binding == NULL || binding->control == NULL)
        return paramErr;
    const QualityVariant *v = dialog->variant;
    ControlID id = {0, 0};
    // A control without an ID can't be matched to a row, so the event is passed over without an
    // error.
    if (GetControlID(binding->control, &id) != noErr)
        return noErr;
    UInt32 control = (UInt32)id.id;
    // The test for 0 is needed in the first variant, whose three button IDs are 0. This button
    // stores no value, so it returns before the row loop and without an update of the rules.
    if (control != 0 && control == v->readButton) {
        ReadPrinterProfiles(dialog);
        return noErr;
    }
    // Returns at once too, since OpenProfileManagement() does its own update when the user
    // confirms.
    if (control != 0 && control == v->profileButton) {
        OpenProfileManagement(dialog, window);
        return noErr;
    }
    // No return here, unlike the two buttons above: the row loop still runs, so the binding is
    // refreshed and the rules are applied after the start.
    if (control != 0 && control == v->downloadButton)
        StartDownloadUtility(dialog);
    for (SInt32 i = 0; i < v->controlCount; i++) {
        const PDEControlTableItem *row = &v->controls[i];
        if (row->controlID != control)
            continue;
        // Labels and group boxes have no value to store. The download button is let through,
        // although StoreRow() has no case for a push button and stores nothing for it.
        if (row->kind != kPopb && row->kind != kRgrp && row->kind != kCbox && control != v->downloadButton)
            return noErr;
        // The order counts: the ticket gets the new value, then the binding follows the control,
        // and only then do the rules run, so they judge the new choice and not the previous one.
        StoreRow(dialog, i);
        PDEControlDataUpdateSetting(PDEControlTableGetRecord(row, dialog));
        Update(dialog, window);
        // Control IDs are unique within a table, so no other row needs to be looked at.
        break;
    }
    return noErr;
}

/* ---- helpers ---------------------------------------------------------------------------------- */

/* Salvage() - the dialog's enabled choice rows take the model dictionary's values. */
static OSStatus Salvage(SInt32 variant, PMPrintSession session)
{
    ImagePluginContext *plugin = ImagePluginGetContextArgument(session);
    CoreDialog *core = plugin != NULL ? plugin->qualityAdjustmentDialog : NULL;
    QualityAdjustmentData *dialog = core != NULL ? (QualityAdjustmentData *)core->data : NULL;
    // The plug-in holds a single quality-adjustment dialog, whichever variant it is. Comparing the
    // variant makes the call for another one do nothing, and a dialog not yet created is no error
    // either.
    if (dialog == NULL || dialog->variant != &kQualityVariants[variant])
        return noErr;
    for (SInt32 i = 0; i < dialog->variant->controlCount; i++) {
        const PDEControlTableItem *row = &dialog->variant->controls[i];
        PDEControlData *binding = PDEControlTableGetRecord(row, dialog);
        // Disabled rows keep their binding value, as they do not take part in saving either.
        if (binding == NULL || row->key == NULL || !binding->enabled ||
            (row->kind != kCbox && row->kind != kPopb && row->kind != kRgrp))
            continue;
        CFStringRef key = CreateKey(row->key);
        CFStringRef value = NULL;
        // A missing or empty value leaves the binding unchanged, so the current setting is not
        // wiped out. The value is borrowed from the dictionary and is not released.
        if (key != NULL && PDECustomGetJobTicketPPDDict(session, key, &value) == noErr && !CFStringIsEmpty(value))
            PDEControlDataSetPPDValueString(binding, value);
        if (key != NULL)
            CFRelease(key);
    }
    return noErr;
}

/* Every binding's control rewritten and its choice into the model dictionary. */
static void SetControlValues(QualityAdjustmentData *dialog)
{
    for (SInt32 i = 0; i < dialog->variant->controlCount; i++) {
        PDEControlData *binding = PDEControlTableGetRecord(&dialog->variant->controls[i], dialog);
        if (binding == NULL)
            continue;
        // The binding is the source here: control and ticket follow it. OnChangedItem() works in
        // the opposite direction.
        PDEControlDataUpdateControl(binding);
        // Keyless labels and rows without an option have no choice that could go into the ticket.
        if (dialog->variant->controls[i].key != NULL && binding->option != NULL)
            UpdateTicketWithPDEControl(dialog->session, binding);
    }
}

/* The seven profile popups with the registered profiles of their types. */
static void ExtendProfilePopups(QualityAdjustmentData *dialog)
{
    const QualityVariant *v = dialog->variant;
    // The first variant has no profile popups.
    if (v->profiles == NULL)
        return;
    ProfileContext *profiles = ImagePluginGetProfileContext(ImagePluginGetContextArgument(dialog->session));
    // Matches each of the seven entries with its row by control ID and passes the profile type
    // along, so a source popup gets the source profiles and a destination popup those for output.
    // It is run on opening, on loading user settings, after a read from the printer and after
    // profile management is confirmed.
    for (SInt32 p = 0; p < kQualityProfileRows; p++)
        for (SInt32 i = 0; i < v->controlCount; i++)
            if (v->controls[i].controlID == v->profiles[p].controlID)
                ProfileContextExtendPopupButtonArgument(profiles, v->profiles[p].type,
                                                        PDEControlTableGetRecord(&v->controls[i], dialog),
                                                        dialog->session);
}

/* Button 4500/6500: the printer's profile table, behind the wait message and the model check. */
static void ReadPrinterProfiles(QualityAdjustmentData *dialog)
{
    ProfileContext *profiles = ImagePluginGetProfileContext(ImagePluginGetContextArgument(dialog->session));
    // Checked before the wait message goes up, so that this early return can't leave it standing.
    if (profiles == NULL)
        return;
    PDECoreDeviceQueryWaitStart();
    // The printer is checked first, so the profiles of a different model do not get into the
    // popups. In that case the earlier result in profilesRead stays.
    if (PDECoreCheckMibPrinterModel(PDECoreGetContextArgument(dialog->session))) {
        dialog->profilesRead = ProfileContextGetMibProfilesArgument(profiles, dialog->session);
        // A failed read leaves the popups as they are.
        if (dialog->profilesRead)
            ExtendProfilePopups(dialog);
    }
    // Reached on every path after the start call; a return added in between would leave the wait
    // state on.
    PDECoreDeviceQueryWaitEnd();
}

/* Button 4501/6501: starts the download utility of "ApplicationPath" (under the platform root). */
static void StartDownloadUtility(QualityAdjustmentData *dialog)
{
    CFStringRef path = CopyApplicationPath(dialog->session);
    // No usable path is configured, and the click has no further effect.
    if (path == NULL)
        return;
    std::string utf8 = PDECoreUTF8TextForMessage(path);
    CFRelease(path);
    // The result is not used. The launch function logs why a program did not start, and the dialog
    // goes on in either case.
    QualityAdjustmentLaunchApplication(utf8.c_str());
}

/* Button 4502/6502: the profile management dialog; OK extends the popups again, anything else
 * reads the registered profiles back and rebuilds the usable ones. */
static void OpenProfileManagement(QualityAdjustmentData *dialog, WindowRef window)
{
    ImagePluginContext *plugin = ImagePluginGetContextArgument(dialog->session);
    CoreDialog *profile = plugin != NULL ? plugin->profileManageDialog : NULL;
    // Without a plug-in context or a management dialog there is nothing to open.
    if (profile == NULL)
        return;
    CoreDialogOpenArgument(profile, kCoreDialogOpenNormal, NULL, dialog->session);
    // The result is read from the dialog right after the call, and only a confirmed dialog changes
    // this one.
    if (profile->result == kCoreDialogResultOK) {
        ExtendProfilePopups(dialog);
        // The binding of the button itself is brought up to date before the rules run.
        for (SInt32 i = 0; i < dialog->variant->controlCount; i++)
            if (dialog->variant->controls[i].controlID == dialog->variant->profileButton)
                PDEControlDataUpdateSetting(PDEControlTableGetRecord(&dialog->variant->controls[i], dialog));
        Update(dialog, window);
    } else {
        // The management dialog works on the shared profile context, so what was changed before
        // cancelling has to be undone. Loading restores the registered profiles first; the usable
        // ones are then rebuilt from that restored context.
        ImagePluginLoadProfileContext(plugin);
        ProfileContextRebuildUsableProfiles(ImagePluginGetProfileContext(plugin));
    }
}

/* Stores the row's control value by its kind. */
static void StoreRow(QualityAdjustmentData *dialog, SInt32 row)
{
    const PDEControlTableItem *item = &dialog->variant->controls[row];
    PDEControlData *binding = PDEControlTableGetRecord(item, dialog);
    // Rows without a key have no entry in the ticket, and without a control there is no value to
    // read.
    if (binding == NULL || item->key == NULL || binding->control == NULL)
        return;
    CFStringRef key = CreateKey(item->key);
    // Each kind of control reports its choice differently, so each has its own function. The
    // option is passed along to turn the control's state into a PPD choice. Other kinds store
    // nothing.
    if (item->kind == kPopb)
        PDECustomSetJobTicketWithPopupButtonArgument(key, binding->control, binding->option, dialog->session);
    else if (item->kind == kRgrp)
        PDECustomSetJobTicketWithRadioButtonArgument(key, binding->control, binding->option, dialog->session);
    else if (item->kind == kCbox)
        PDECustomSetJobTicketWithCheckboxArgument(key, binding->control, binding->option, dialog->session);
    if (key != NULL)
        CFRelease(key);
}

/* The rooted path of "ApplicationPath" (a new string), NULL when it is missing, empty or not an
 * absolute path. */
static CFStringRef CopyApplicationPath(PMPrintSession session)
{
    // Creates a new dictionary on each call, from which the group and the path are borrowed. The
    // path is copied into the C++ string before the dictionary is released.
    CFDictionaryRef section =
        MyEntryPListCreateCustomDictionaryArgument(PDECoreGetPPDProductNameArgument(session), session);
    CFDictionaryRef group =
        (CFDictionaryRef)CFDictionaryGetValueWithType(section, kQualityGroupKey, kCFUtilTypeDictionary);
    CFStringRef path =
        (CFStringRef)CFDictionaryGetValueWithType(group, kQualityApplicationPathKey, kCFUtilTypeString);
    CFStringRef rooted = NULL;
    std::string utf8;
    // A relative path is refused, since its meaning would depend on the working directory of the
    // printing application. Whether the file exists is not checked here but in
    // QualityAdjustmentIsLaunchablePath().
    if (PDECoreGetUTF8String(path, utf8) && !utf8.empty() && utf8[0] == '/')
        rooted = PlatformCopyRootedPath(utf8.c_str());
    if (section != NULL)
        CFRelease(section);
    // The caller releases the result.
    return rooted;
}

/* The variant's slot for its print dialog, NULL without a context. */
static QualitySlot *GetSlot(const QualityAdjustmentData *dialog)
{
    if (dialog == NULL)
        return NULL;
    SInt32 index = PDECoreGetContextIndexArgument(dialog->session);
    // A session without a context, or with an index outside the table, gets no slot, so the array
    // below is never read out of range.
    if (index < 0 || index >= kPDECoreMaxContexts)
        return NULL;
    // The address stays valid for the whole run, since the table is static, but its content is
    // shared by all dialogs of this variant in the same print dialog.
    return &gQualitySlots[dialog->variant->slot][index];
}

static CFStringRef CreateKey(const char *key)
{
    // Passes NULL through, so callers can hand in the key of a keyless row. Otherwise the result
    // is a new string that the caller releases.
    return key != NULL ? CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8) : NULL;
}

/* The key's text in "Localizable", the key itself without one. */
static CFStringRef CopyLocalized(CFStringRef key)
{
    CFBundleRef bundle = PDECoreGetBundle();
    // The key must not be NULL, as CFRetain() does not accept it; the callers check this first.
    // Both branches give a reference that the caller has to release.
    return bundle != NULL ? CFBundleCopyLocalizedString(bundle, key, key, kQualityStringsTable)
                          : (CFStringRef)CFRetain(key);
}

/* The localized text of name + suffix (a new string). */
static CFStringRef CopyLocalizedName(const char *name, const char *suffix)
{
    // The name "QualityAdjustment2M" with "_Title" gives the key "QualityAdjustment2M_Title". If
    // that key has no translation, the key itself is what the user sees.
    std::string text = std::string(name) + suffix;
    CFStringRef key = CreateKey(text.c_str());
    CFStringRef localized = key != NULL ? CopyLocalized(key) : NULL;
    if (key != NULL)
        CFRelease(key);
    return localized;
}
