/*
 * HostPrintTest.cpp - printing through the print dialog: the buttons and keys that print,
 * preview or cancel, a pane that refuses, the ticket files, the summary and the picture.
 */
#include "HostTestSupport.h"

#include <PrintCore/PrintCore.h>

#include <cstdint>

namespace {

/* What one way of ending the dialog must give. */
struct EndCase {
    const char *name;
    const char *script;
    const char *said;
    // Preview counts as a written ticket too; only the two cancelling cases leave no file.
    bool ticketWritten;
};

class EndTest : public HostTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, PrintsOrNot)
{
    const EndCase &c = GetParam();
    HostOptions options = DemoOptions();
    // root_ is a fresh folder for each test, so out.plist cannot be there before the run and its
    // presence afterwards shows that this run wrote it.
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, c.script);
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find(std::string(c.said) + "\n")) << run.out;
    EXPECT_EQ(c.ticketWritten, fs::exists(options.ticketOut));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndTest,
                         ::testing::Values(EndCase{"Print", "print\n", "printed", true},
                                           EndCase{"PrintButton", "click pdlg 1\n", "printed", true},
                                           EndCase{"ReturnKey", "key return\n", "printed", true},
                                           EndCase{"Preview", "preview\n", "previewed", true},
                                           EndCase{"Cancel", "cancel\n", "cancelled", false},
                                           EndCase{"EscapeKey", "key escape\n", "cancelled", false}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return info.param.name; });

/* Stands for a pane whose OK check refuses: swallows the Print button's hit and posts 'PCan'
 * to the print dialog, as the core does. */
OSStatus RefuseHit(EventHandlerCallRef, EventRef, void *data)
{
    int *refusals = (int *)data;
    (*refusals)++;
    EventRef command = NULL;
    CreateEvent(NULL, kEventClassCommand, kEventCommandProcess, 0, 0, &command);
    HICommand hiCommand = {};
    hiCommand.commandID = kHostPaneCancelCommand;
    SetEventParameter(command, kEventParamDirectObject, typeHICommand, sizeof(hiCommand), &hiCommand);
    WindowRef window = GetControlOwner(PlatformFindControl(kHostDialogSignature, kHostPrintButtonID));
    EventTargetRef target = GetWindowEventTarget(window);
    // The post target makes the queued command go to the print dialog's window; without one it
    // would follow the toolbox's usual routing.
    SetEventParameter(command, kEventParamPostTarget, typeEventTargetRef, sizeof(target), &target);
    // Posting instead of sending lets this handler return first; the cancel command is handled
    // later, when the event loop takes it from the queue.
    PostEventToQueue(GetMainEventQueue(), command, kEventPriorityStandard);
    ReleaseEvent(command);
    // noErr marks the hit as handled and stops it from reaching the handlers below;
    // eventNotHandledErr would let it pass on to them.
    return noErr;
}

TEST_F(HostTest, RefusedPrintPrintsNothing)
{
    static const EventTypeSpec kHit[] = {{kEventClassControl, kEventControlHit}};
    // The handler keeps a pointer to this counter, so it must outlive the dialog; Run closes the
    // dialog before it returns.
    int refusals = 0;
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "print\nshow\n", [&](HostDialog &dialog) {
        ControlID printID = {kHostDialogSignature, kHostPrintButtonID};
        ControlRef print = NULL;
        // ASSERT_EQ leaves only this lambda when it fails, not the test: the script would still
        // run, without the handler, and the refusal count below would be 0.
        ASSERT_EQ(noErr, GetControlByID(dialog.Window(), &printID, &print));
        // Handlers installed later on the same control are called first, so this one sees the hit
        // before those already there.
        InstallControlEventHandler(print, RefuseHit, 1, kHit, &refusals, NULL);
    });
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ(1, refusals);
    EXPECT_NE(std::string::npos, run.out.find("refused by a pane: nothing printed\n")) << run.out;
    std::vector<std::string> lines = run.Lines();
    // Whole lines are compared because the refusal message itself ends in "printed", so a plain
    // search of the output for that word would find it.
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), "printed")) << run.out;
    EXPECT_FALSE(fs::exists(options.ticketOut));
}

TEST_F(HostTest, TicketInIsWhereTheDialogStarts)
{
    PMTicketRef ticket = 0;
    ASSERT_EQ(noErr, PMTicketCreate(NULL, kPMPrintSettingsTicketType, &ticket));
    ASSERT_EQ(noErr, PMTicketSetCFString(ticket, NULL, CFSTR("HostTestItem"), CFSTR("from the file"), kPMUnlocked));
    std::string in = root_.path() + "/in.plist";
    ASSERT_EQ(noErr, PlatformTicketWriteToFile(ticket, in.c_str()));
    PMTicketRelease(ticket);

    HostOptions options = DemoOptions();
    options.ticketIn = in;
    HostRun run = Run(options, "ticket\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("<key>HostTestItem</key>\n\t\t<string>from the file</string>"))
        << run.out;

    options.ticketIn = root_.path() + "/missing.plist";
    HostApplyEnvironment(options);
    std::ostringstream out, err;
    HostDialog dialog(options, out, err);
    EXPECT_FALSE(dialog.Open());
    EXPECT_NE(std::string::npos, err.str().find("missing.plist")) << err.str();
}

/* The value under a path of dictionary keys, NULL when one is missing. */
CFTypeRef ValueAtPath(CFTypeRef value, std::initializer_list<CFStringRef> keys)
{
    // Goes one level down for each key: with {X7700, X7700} the first step takes the dictionary
    // under X7700, the second the value under X7700 inside it. The result is not retained, so it
    // lives only as long as its container.
    for (CFStringRef key : keys) {
        // NULL is tested first since CFGetTypeID must not be given it; this also ends the walk
        // when the previous key was missing. The type of the last value is left to the caller.
        if (value == NULL || CFGetTypeID(value) != CFDictionaryGetTypeID())
            return NULL;
        value = CFDictionaryGetValue((CFDictionaryRef)value, key);
    }
    return value;
}

TEST_F(HostTest, PrintWritesTheModelDictionary)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Output\nshow\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("printed\n")) << run.out;

    PMTicketRef ticket = 0;
    ASSERT_EQ(noErr, PlatformTicketCreateFromFile(options.ticketOut.c_str(), &ticket));
    CFTypeRef model = NULL;
    // A failure here need not stop the test: if model is still NULL, ValueAtPath passes that on
    // and the ASSERT_NE below ends the test with the file's text.
    EXPECT_EQ(noErr, PMTicketGetItem(ticket, kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &model));
    CFTypeRef queue = ValueAtPath(model, {CFSTR("X7700"), CFSTR("X7700")});
    ASSERT_NE(nullptr, queue) << ReadWholeFile(options.ticketOut);
    EXPECT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(queue));
    PMTicketRelease(ticket);
}

TEST_F(HostTest, PrintStampsTheUserPreferenceFile)
{
    HostRun run = Run(DemoOptions(), "pane Output\nprint\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::string prefs = ReadWholeFile(UserPrefs() + "/Kestrova.printers.X7700.X7700.plist");
    EXPECT_NE(std::string::npos, prefs.find("<key>LastUpdated.Output</key>")) << prefs;
}

TEST_F(HostTest, SummaryListsTheFourPanes)
{
    HostRun run = Run(DemoOptions(), "summary\n");
    ASSERT_TRUE(run.ok) << run.err;
    std::vector<std::string> lines = run.Lines();
    for (const char *pane : {"Output", "Finishing", "Vividry", "Tray"})
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), pane)) << pane << "\n" << run.out;
}

/* The width and height in a PNG file's header, 0 x 0 when it is not a PNG. */
std::pair<uint32_t, uint32_t> PNGSize(const std::string &path)
{
    std::string bytes = ReadWholeFile(path);
    // The 24 bytes are the 8-byte signature, the first chunk's length and type at 8 and 12, and
    // the width and height at 16 and 20, so the size check also covers byte 23, the last one read.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    // Reads four bytes, highest first: 00 00 02 80 gives 640. The cast to unsigned char comes
    // first because a signed char of 0x80 or more would be sign-extended and fill the upper bits.
    auto word = [&](size_t at) {
        return (uint32_t)(unsigned char)bytes[at] << 24 | (uint32_t)(unsigned char)bytes[at + 1] << 16 |
               (uint32_t)(unsigned char)bytes[at + 2] << 8 | (uint32_t)(unsigned char)bytes[at + 3];
    };
    return {word(16), word(20)};
}

TEST_F(HostTest, PictureOfThePrintDialogWithTheFrame)
{
    std::string picture = root_.path() + "/dialog.png";
    HostRun run = Run(DemoOptions(), "pane Finishing\nshow\npicture " + picture + "\n");
    ASSERT_TRUE(run.ok) << run.err;
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(kHostMargin + kHostPaneWidth + kHostMargin,
                                             kHostTopHeight + kHostPaneHeight + kHostBottomHeight)),
              PNGSize(picture));
    /* The shown pane holds the core's frame, visible: its pane, view switch and boxes. */
    for (const char *frame : {"QVCo 1000 upan ", "QVCo 1100 rgrp ", "QVCo 2000 grpb ", "QVCo 3100 upan "}) {
        std::vector<std::string> lines = run.Lines();
        auto found = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string &line) { return line.rfind(frame, 0) == 0; });
        ASSERT_NE(lines.end(), found) << frame << "\n" << run.out;
        // The two numbers before the quoted title are the enabled and visible flags, and both must
        // be 1.
        EXPECT_NE(std::string::npos, found->find(" 1 1 \"")) << *found;
    }
}

} // namespace
