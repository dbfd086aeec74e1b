/*
 * VividryPaneHostTest.cpp - the Vividry panes through the print dialog as a person uses
 * them: the 3M pane of the sample driver with its detail picture, the 1MP and 2M panes of a
 * driver set to them, and the keys a print writes.
 */
#include "../host/HostTestSupport.h"

#include <algorithm>
#include <cstring>
#include <regex>

namespace {

/* The string stored under key in the ticket's model dictionary text, "<none>" without one. */
std::string TicketValue(const std::string &ticket, const std::string &key)
{
    std::smatch match;
    std::regex pattern("<key>" + key + "</key>\\s*<string>([^<]*)</string>");
    return std::regex_search(ticket, match, pattern) ? match[1].str() : "<none>";
}

/* The line of `show` for the control, "" without one. */
std::string ControlLine(const HostRun &run, const std::string &control)
{
    std::string found;
    for (const std::string &line : run.Lines())
        if (line.rfind(control + " ", 0) == 0)
            found = line;
    return found;
}

/* How many pixels of the left third of a PNG (the detail box) are clearly coloured. */
long ColouredPixels(const std::string &png)
{
    CFStringRef path = CFStringCreateWithCString(NULL, png.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(NULL, path, kCFURLPOSIXPathStyle, false);
    CFRelease(path);
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, NULL);
    CFRelease(url);
    CGImageRef image = source != NULL ? CGImageSourceCreateImageAtIndex(source, 0, NULL) : NULL;
    if (source != NULL)
        CFRelease(source);
    if (image == NULL)
        return -1;
    size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    std::vector<unsigned char> pixels(width * height * 4);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(pixels.data(), width, height, 8, width * 4, space,
                                                 kCGImageAlphaPremultipliedLast);
    CGContextDrawImage(context, CGRectMake(0, 0, width, height), image);
    CGContextRelease(context);
    CGColorSpaceRelease(space);
    CGImageRelease(image);
    long coloured = 0;
    for (size_t y = 0; y < height; y++) {
        for (size_t x = 0; x < width / 3; x++) {
            const unsigned char *p = &pixels[(y * width + x) * 4];
            int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            if (high - low > 60)
                coloured++;
        }
    }
    return coloured;
}

class VividryPaneTest : public HostTest {
protected:
    /* A copy of the staged root whose Vividry "Main" variant is variant. */
    HostOptions OptionsFor(const std::string &variant)
    {
        std::string root = CopyStagedRoot();
        std::string plist = root + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
        std::string text = ReadWholeFile(plist);
        std::string from = "<key>Main</key>\n\t\t<dict>\n\t\t\t<key>DialogType</key>\n\t\t\t<string>3M</string>";
        size_t at = text.find("<key>Vividry</key>");
        at = text.find(from, at);
        EXPECT_NE(std::string::npos, at);
        if (at != std::string::npos)
            text.replace(at, from.size(), "<key>Main</key>\n\t\t<dict>\n\t\t\t<key>DialogType</key>\n\t\t\t<string>" +
                                              variant + "</string>");
        WriteWholeFile(plist, text);
        HostOptions options = DemoOptions();
        options.root = root;
        options.ticketOut = root_.path() + "/out.plist";
        return options;
    }
};

/* The sample's 3M pane: the choices reach the ticket's model dictionary, the summary shows
 * them, and the PPD constraint greys auto trapping out in grayscale. */
TEST_F(VividryPaneTest, ThreeMPanePrintsItsKeys)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Vividry\n"
                               "choose QVIq 1001 3\n"
                               "choose QVIq 1003 2\n"
                               "check QVIq 1010 1\n"
                               "choose QVIq 1006 2\n"
                               "show\n"
                               "summary\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 1013").find(" cbox 0 0 2 0 1 ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Color Mode\tGrayscale\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Original Type\tPhoto\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Toner Save\tOn\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Grayscale", TicketValue(ticket, "SelectColor"));
    EXPECT_EQ("Photo", TicketValue(ticket, "OriginalImageType"));
    EXPECT_EQ("True", TicketValue(ticket, "TonerSave"));
    EXPECT_EQ("False", TicketValue(ticket, "GlossyMode"));
    /* The colour model is stored when the pane saves, not when it changes. */
    EXPECT_EQ("RGB", TicketValue(ticket, "ColorModel"));
    /* The quality-adjustment keys come from the quality dialog's save: the PPD defaults. */
    EXPECT_EQ("Auto", TicketValue(ticket, "TextColorMatching"));
    EXPECT_EQ("Default", TicketValue(ticket, "TextSourceProfile_2"));
    EXPECT_EQ("False", TicketValue(ticket, "TextSourceProfile_MIB"));
}

/* The detail picture follows colour mode and original type: a colour photograph, its grey
 * form, and no picture for text (the box stays grey). */
TEST_F(VividryPaneTest, DetailPictureFollowsTheOriginalType)
{
    std::string colour = root_.path() + "/photo.png", grey = root_.path() + "/photo-mono.png",
                text = root_.path() + "/text.png", paper = root_.path() + "/paper.png";
    HostRun run = Run(DemoOptions(), "pane Vividry\n"
                                     "picture " + paper + "\n"
                                     "choose QVCo 1100 2\n"
                                     "choose QVIq 1003 2\n"
                                     "picture " + colour + "\n"
                                     "choose QVIq 1001 3\n"
                                     "picture " + grey + "\n"
                                     "choose QVIq 1001 2\n"
                                     "choose QVIq 1003 6\n"
                                     "picture " + text + "\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_GT(ColouredPixels(colour), 5000);
    EXPECT_EQ(0, ColouredPixels(grey));
    EXPECT_EQ(0, ColouredPixels(text));
    EXPECT_NE(ReadWholeFile(grey), ReadWholeFile(text));
}

/* The 1MP pane: three keys, the colour model stored only by saving. */
TEST_F(VividryPaneTest, OneMPPane)
{
    HostOptions options = OptionsFor("1MP");
    HostRun run = Run(options, "pane Vividry\nchoose QVIq 1003 4\nshow\nsummary\nprint\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 1003").find("\"Web\"")) << run.out;
    EXPECT_EQ("", ControlLine(run, "QVIq 1013"));
    EXPECT_NE(std::string::npos, run.out.find("Original Type\tWeb\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Web", TicketValue(ticket, "OriginalImageType"));
    EXPECT_EQ("Auto", TicketValue(ticket, "SelectColor"));
    EXPECT_EQ("CMYK", TicketValue(ticket, "ColorModel"));
}

/* The 2M pane: its four keys; without "Smoothing" in the PPD its popup and label are hidden. */
TEST_F(VividryPaneTest, TwoMPaneHidesWhatThePPDLacks)
{
    HostOptions options = OptionsFor("2M");
    HostRun run = Run(options, "pane Vividry\ncheck QVIq 1005 1\nchoose QVIq 1003 3\nsummary\nprint\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Draft\tOn\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Print Density\tDark\n")) << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("True", TicketValue(ticket, "DraftPrint"));
    EXPECT_EQ("Normal", TicketValue(ticket, "Smoothing"));

    std::string ppd = options.root + "/etc/cups/ppd/X7700.ppd";
    std::string text = ReadWholeFile(ppd);
    size_t open = text.find("*OpenUI *Smoothing/");
    size_t close = text.find("*CloseUI: *Smoothing\n");
    ASSERT_NE(std::string::npos, open);
    text.erase(open, close + strlen("*CloseUI: *Smoothing\n") - open);
    WriteWholeFile(ppd, text);
    run = Run(options, "pane Vividry\nshow\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 1000").find(" 1 0 \"Smoothing:\"")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 1001").find(" 1 0 ")) << run.out;
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 1002").find(" 1 1 \"Print Density:\"")) << run.out;
}

} // namespace

namespace {

/* A user preference file of the X7700 queue with registered RGBColor profiles. */
const char kRegisteredProfiles[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>IQ-ProfileList</key><dict>
<key>IQ-RGBColor</key><dict>
<key>IQ-kind</key><array><string>2</string><string>2</string></array>
<key>IQ-FileName</key><array><string>mine.icc</string><string>sRGB</string></array>
<key>IQ-ProfileName</key><array><string>Mine</string><string></string></array>
<key>OQ-Location</key><array><string>Disk</string><string>ROM</string></array>
</dict></dict></dict></plist>
)";

/* The quality dialog from the 3M pane: a registered profile chosen and confirmed reaches the
 * print job as the PPD default with the file name and the "outside the PPD" mark. */
TEST_F(VividryPaneTest, RegisteredProfileReachesThePrintJob)
{
    WriteWholeFile(UserPrefs() + "/Kestrova.printers.X7700.X7700.plist", kRegisteredProfiles);
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Vividry\n"
                               "click QVIq 1202\n"
                               "show\n"
                               "choose QVIq 6010 4\n"
                               "choose QVIq 6110 2\n"
                               "key return\n"
                               "summary\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    /* PPD choices first, then the registered file that is not one of them. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 6010").find(" popb 1 1 4 ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("        Source Profile\tmine.icc (Mine) Disk\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Quality Adjustment\t\n    Text\t\n        Color Matching\tAuto\n"))
        << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Default", TicketValue(ticket, "TextSourceProfile"));
    EXPECT_EQ("mine.icc", TicketValue(ticket, "TextSourceProfile_2"));
    EXPECT_EQ("True", TicketValue(ticket, "TextSourceProfile_MIB"));
    EXPECT_EQ("sRGB", TicketValue(ticket, "PhotoSourceProfile"));
    EXPECT_EQ("sRGB", TicketValue(ticket, "PhotoSourceProfile_2"));
    EXPECT_EQ("False", TicketValue(ticket, "PhotoSourceProfile_MIB"));
}

/* A cancelled quality dialog leaves the choices as they were before it opened. */
TEST_F(VividryPaneTest, CancelledQualityDialogChangesNothing)
{
    HostOptions options = DemoOptions();
    options.ticketOut = root_.path() + "/out.plist";
    HostRun run = Run(options, "pane Vividry\n"
                               "click QVIq 1202\n"
                               "choose QVIq 6002 2\n"
                               "key return\n"
                               "click QVIq 1202\n"
                               "choose QVIq 6002 3\n"
                               "choose QVIq 6010 2\n"
                               "key escape\n"
                               "print\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    std::string ticket = ReadWholeFile(options.ticketOut);
    EXPECT_EQ("Vivid", TicketValue(ticket, "TextColorMatching"));
    EXPECT_EQ("Default", TicketValue(ticket, "TextSourceProfile_2"));
}

/* The download button starts the staged utility (its mark lands in the home). */
TEST_F(VividryPaneTest, DownloadButtonStartsTheUtility)
{
    HostRun run = Run(DemoOptions(), "pane Vividry\nclick QVIq 1202\nclick QVIq 6501\nkey escape\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    std::string log = home_.path() + "/ProfileDownloader.log";
    for (int i = 0; i < 1000 && ReadWholeFile(log).empty(); i++)
        usleep(10000);
    EXPECT_EQ("started with 1 arguments\n", ReadWholeFile(log));
}

} // namespace

#include "SnmpAgentProfiles.h"

namespace {

/* The profile management dialog from the quality dialog, with the test agent holding the
 * printer's profiles: a printer profile moved to the registered list and one made by hand (its
 * file picked with the file chooser) are written to the user file on OK; a cancelled dialog leaves the file and the lists as they were. */
TEST_F(VividryPaneTest, ProfileDialogRegistersAndCancelRestores)
{
    SnmpAgent::IsolateClientState();
    SnmpAgent agent;
    ASSERT_TRUE(agent.Start()) << agent.LastError();
    ASSERT_TRUE(SnmpAgentSetProfileTable(agent, {{1, 5, "Screen", "screen.icc", 2, 6, 1},
                                                 {2, 4, "Press", "press.icc", 3, 10, 1}}));
    HostOptions options = DemoOptions();
    options.deviceURI = agent.DeviceURI("X7700");
    std::string user = UserPrefs() + "/Kestrova.printers.X7700.X7700.plist";
    HostRun run = Run(options, "pane Vividry\n"
                               "click QVIq 1202\n"
                               "click QVIq 6502\n"
                               "show\n"
                               "click QVIq 5200\n"
                               "click QVIq 5102\n"
                               "click QVIq 5303\n"
                               "choosefile /Users/me/Color Profiles/hand.icc\n"
                               "type QVIq 5305 Hand\n"
                               "show\n"
                               "key return\n"
                               "show\n"
                               "key escape\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_NE(std::string::npos, run.out.find("  row 1 - \"screen.icc\" \"Screen\" \"Flash\"\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("  row 2 - \"hand.icc\" \"Hand\" \"Disk\"\n")) << run.out;
    /* In the registered list the printer's profile carries the printer mark, the hand-made one not. */
    EXPECT_NE(std::string::npos, run.out.find("  row 1 ! \"screen.icc\" \"Screen\" \"Flash\"\n")) << run.out;
    /* Back in the quality dialog: PPD choices, then the two registered profiles. */
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 6010").find(" popb 1 1 5 ")) << run.out;
    std::string saved = ReadWholeFile(user);
    EXPECT_NE(std::string::npos, saved.find("<string>screen.icc</string>")) << saved;
    EXPECT_NE(std::string::npos, saved.find("<string>hand.icc</string>")) << saved;

    run = Run(options, "pane Vividry\n"
                       "click QVIq 1202\n"
                       "click QVIq 6502\n"
                       "click QVIq 5103\n"
                       "click QVIq 5103\n"
                       "show\n"
                       "key escape\n"
                       "show\n"
                       "key escape\n");
    ASSERT_TRUE(run.ok) << run.err << run.out;
    EXPECT_EQ(saved, ReadWholeFile(user));
    EXPECT_NE(std::string::npos, ControlLine(run, "QVIq 6010").find(" popb 1 1 5 ")) << run.out;
}

} // namespace
