/*
 * SessionTests.cpp - the print session: its tickets as session data, its printer, and the
 * queue's PPD opened and marked with its defaults.
 */
#include <Carbon/Carbon.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "ScopedEnv.h"
#include "ScratchFolder.h"

namespace {

// Creates print sessions with PlatformPrintSessionCreate and checks what a caller can then read
// from them: a settings ticket, a page-format ticket, the PPD and the printer. The helpers
// SessionTicket and SessionPPD unpack the session data, where a ticket is a number and the PPD is
// a pointer wrapped in a CFData. SessionHolder releases the session at the end of a test, so
// handles and pointers taken from it are good only while the holder lives. Tests that find a PPD
// by queue name set PDE_ROOT to a scratch folder before they create the session.
const std::string kQueuePPD = std::string(PDE_TEST_SOURCE_DIR) + "/printcore/queue.ppd";

std::string ToString(CFStringRef s)
{
    // CFStringGetCString must not be given NULL. The marker text turns a missing string into a
    // failed comparison instead of a crash.
    if (s == NULL)
        return "<null>";
    char buffer[1024];
    // The std::string is built before buffer goes out of scope. Text that needs more than 1023
    // bytes in UTF-8 does not fit beside the terminator and gives the second marker.
    return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

/* Holds a session and releases it. */
struct SessionHolder {
    // Starts as NULL so that the destructor reads a defined value even when an ASSERT leaves the
    // test before a session was stored.
    PMPrintSession session = NULL;
    ~SessionHolder() { PlatformPrintSessionRelease(session); }
};

/* The session's PPD through its session data. */
ppd_file_t *SessionPPD(PMPrintSession session)
{
    CFTypeRef data = NULL;
    // The order of the checks matters: CFGetTypeID needs a non-NULL object and CFDataGetLength
    // needs a CFData. The length check makes sure that the copy below reads exactly one pointer, 8
    // bytes in a 64-bit build.
    if (PMSessionGetDataFromSession(session, CFSTR("kPMPPDReference"), &data) != noErr || data == NULL ||
        CFGetTypeID(data) != CFDataGetTypeID() || CFDataGetLength((CFDataRef)data) != sizeof(ppd_file_t *))
        return NULL;
    ppd_file_t *ppd = NULL;
    // The data holds the bytes of the pointer, not the PPD itself. The copy makes no assumption
    // about how those bytes are aligned.
    memcpy(&ppd, CFDataGetBytePtr((CFDataRef)data), sizeof ppd);
    return ppd;
}

/* The ticket handle held in the session data under key, 0 when there is none. */
PMTicketRef SessionTicket(PMPrintSession session, CFStringRef key)
{
    CFTypeRef data = NULL;
    // An absent key and a value that is not a number both end as 0, which is not a valid ticket
    // handle, so callers can test for it.
    if (PMSessionGetDataFromSession(session, key, &data) != noErr || CFGetTypeID(data) != CFNumberGetTypeID())
        return 0;
    SInt32 handle = 0;
    // Reading the handle as a signed 32-bit number loses nothing, because handles stay at or below
    // 0x7FFFFFFF.
    CFNumberGetValue((CFNumberRef)data, kCFNumberSInt32Type, &handle);
    return (PMTicketRef)handle;
}

TEST(PrintSession, HandsOutTicketsPrinterAndMarkedPPD)
{
    SessionHolder h;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", kQueuePPD.c_str(), "lpd://127.0.0.1/X7700", &h.session));

    PMTicketRef settings = SessionTicket(h.session, CFSTR("PMPrintSettingsTicket"));
    PMTicketRef format = SessionTicket(h.session, CFSTR("PMPageFormatTicket"));
    ASSERT_NE(0u, settings);
    ASSERT_NE(0u, format);
    // The two keys must lead to separate tickets; the type strings below then show that they are
    // not swapped.
    EXPECT_NE(settings, format);
    CFStringRef type = NULL;
    ASSERT_EQ(noErr, PMTicketGetType(settings, &type));
    EXPECT_EQ("com.apple.print.PrintSettingsTicket", ToString(type));
    ASSERT_EQ(noErr, PMTicketGetType(format, &type));
    EXPECT_EQ("com.apple.print.PageFormatTicket", ToString(type));

    ppd_file_t *ppd = SessionPPD(h.session);
    ASSERT_NE(nullptr, ppd);
    // ppdFindMarkedChoice gives NULL when no choice of the option is marked, so a PPD that was
    // opened without marking its defaults stops the test at the next line.
    ppd_choice_t *marked = ppdFindMarkedChoice(ppd, "PageSize");
    ASSERT_NE(nullptr, marked);
    EXPECT_STREQ("Letter", marked->choice);
    EXPECT_TRUE(ppdIsMarked(ppd, "Duplex", "DuplexNoTumble"));

    PMPrinter printer = NULL;
    ASSERT_EQ(noErr, PMSessionGetCurrentPrinter(h.session, &printer));
    EXPECT_EQ("X7700", ToString(PMPrinterGetID(printer)));
    EXPECT_EQ("X7700", ToString(PMPrinterGetName(printer)));
    CFURLRef uri = NULL;
    // A Copy function hands over a reference, so the URL is released below. The strings from the
    // Get functions are borrowed and are not.
    ASSERT_EQ(noErr, PMPrinterCopyDeviceURI(printer, &uri));
    EXPECT_EQ("lpd://127.0.0.1/X7700", ToString(CFURLGetString(uri)));
    CFRelease(uri);
}

TEST(PrintSession, NewTicketsCarryThePaperOfThePPDDefault)
{
    SessionHolder h;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", kQueuePPD.c_str(), NULL, &h.session));
    PMTicketRef format = SessionTicket(h.session, CFSTR("PMPageFormatTicket"));
    PMTicketRef paperInfo = 0;
    ASSERT_EQ(noErr, PMTicketGetTicket(format, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &paperInfo));
    CFStringRef name = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFString(paperInfo, kPMTopLevel, kPMTopLevel,
                                         CFSTR("com.apple.print.PaperInfo.ppd.PMPaperName"), &name));
    EXPECT_EQ("Letter", ToString(name));
    PMRect paper;
    ASSERT_EQ(noErr, PMTicketGetPMRect(paperInfo, kPMTopLevel, kPMTopLevel,
                                       CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect"), &paper));
    // Sizes are in points, 72 to the inch: 8.5 x 11 inches is 612 x 792. The origin is not the
    // paper's corner, so left is -18 and top is -36, which puts right at 594 and bottom at 756.
    EXPECT_DOUBLE_EQ(612.0, paper.right - paper.left);
    EXPECT_DOUBLE_EQ(792.0, paper.bottom - paper.top);
    EXPECT_DOUBLE_EQ(-18.0, paper.left);
    EXPECT_DOUBLE_EQ(-36.0, paper.top);

    SInt32 copies = 0;
    PMTicketRef settings = SessionTicket(h.session, CFSTR("PMPrintSettingsTicket"));
    ASSERT_EQ(noErr, PMTicketGetSInt32(settings, kPMTopLevel, kPMTopLevel,
                                       CFSTR("com.apple.print.PrintSettings.PMCopies"), &copies));
    EXPECT_EQ(1, copies);
}

TEST(PrintSession, FindsTheQueuePPDUnderThePlatformRoot)
{
    ScratchFolder root;
    // Must be set before the sessions are created, since no PPD path is passed and the file is
    // looked up below this root by queue name.
    ScopedEnv env("PDE_ROOT", root.Path());
    root.Write("etc/cups/ppd/Office.Queue.ppd", ReadWholeFile(kQueuePPD));

    SessionHolder found;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("Office.Queue", NULL, NULL, &found.session));
    EXPECT_NE(nullptr, SessionPPD(found.session));

    SessionHolder missing;
    // A plain queue name without a PPD file still makes a session, just one without PPD data. An
    // explicit path that cannot be read fails instead, see UnreadablePPDFailsTheSession.
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("Elsewhere", NULL, NULL, &missing.session));
    // The non-null start value shows that the call itself clears the output when the key is not
    // found.
    CFTypeRef data = (CFTypeRef)1;
    EXPECT_EQ(kPMKeyNotFound, PMSessionGetDataFromSession(missing.session, CFSTR("kPMPPDReference"), &data));
    EXPECT_EQ(nullptr, data);
    PMPrinter printer = NULL;
    ASSERT_EQ(noErr, PMSessionGetCurrentPrinter(missing.session, &printer));
    CFURLRef uri = NULL;
    // The printer exists, but no device URI was given at creation, so asking for it is an error
    // and the output stays NULL.
    EXPECT_EQ(kPMInvalidPrinter, PMPrinterCopyDeviceURI(printer, &uri));
    EXPECT_EQ(nullptr, uri);
}

TEST(PrintSession, RefusesQueueNamesThatWouldLeaveThePPDFolder)
{
    ScratchFolder root;
    ScopedEnv env("PDE_ROOT", root.Path());
    root.Write("etc/cups/secret.ppd", ReadWholeFile(kQueuePPD));
    // Names with a slash, an empty name and a name with a leading dot are refused with paramErr,
    // while an unknown plain name such as "Elsewhere" is accepted.
    for (const char *name : {"../secret", "a/b", "", ".hidden"}) {
        PMPrintSession session = (PMPrintSession)1;
        EXPECT_EQ(paramErr, PlatformPrintSessionCreate(name, NULL, NULL, &session)) << name;
        EXPECT_EQ(nullptr, session) << name;
    }
}

TEST(PrintSession, UnreadablePPDFailsTheSession)
{
    ScratchFolder folder;
    std::string bad = folder.Write("bad.ppd", "not a PPD at all\n");
    // A file that is absent and a file that is no PPD give the same error.
    for (const std::string &path : {folder.File("missing.ppd"), bad}) {
        PMPrintSession session = NULL;
        EXPECT_EQ(fnfErr, PlatformPrintSessionCreate("X7700", path.c_str(), NULL, &session)) << path;
        EXPECT_EQ(nullptr, session);
    }
}

TEST(PrintSession, WithoutQueueThereIsNoPrinter)
{
    SessionHolder h;
    // NULL means no queue and is allowed, unlike the empty name.
    ASSERT_EQ(noErr, PlatformPrintSessionCreate(NULL, NULL, NULL, &h.session));
    PMPrinter printer = (PMPrinter)1;
    EXPECT_EQ(kPMInvalidPrinter, PMSessionGetCurrentPrinter(h.session, &printer));
    EXPECT_EQ(nullptr, printer);
    EXPECT_NE(0u, SessionTicket(h.session, CFSTR("PMPrintSettingsTicket")));
}

TEST(PrintSession, SessionDataKeepsOwnKeysAndProtectsTheSystemsKeys)
{
    SessionHolder h;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", kQueuePPD.c_str(), NULL, &h.session));
    EXPECT_EQ(noErr, PMSessionSetDataInSession(h.session, CFSTR("com.orvane.flag"), kCFBooleanTrue));
    CFTypeRef data = NULL;
    ASSERT_EQ(noErr, PMSessionGetDataFromSession(h.session, CFSTR("com.orvane.flag"), &data));
    // kCFBooleanTrue is a single shared object, so comparing pointers is enough.
    EXPECT_EQ((CFTypeRef)kCFBooleanTrue, data);

    PMTicketRef before = SessionTicket(h.session, CFSTR("PMPrintSettingsTicket"));
    for (CFStringRef key : {CFSTR("PMPrintSettingsTicket"), CFSTR("PMPageFormatTicket"), CFSTR("kPMPPDReference")})
        EXPECT_EQ(paramErr, PMSessionSetDataInSession(h.session, key, kCFBooleanFalse)) << ToString(key);
    // The refused calls must also leave the stored handle as it was.
    EXPECT_EQ(before, SessionTicket(h.session, CFSTR("PMPrintSettingsTicket")));
    EXPECT_EQ(kPMKeyNotFound, PMSessionGetDataFromSession(h.session, CFSTR("nothing"), &data));
}

TEST(PrintSession, ReleasedSessionAndItsTicketsAreInvalid)
{
    PMPrintSession session = NULL;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", kQueuePPD.c_str(), NULL, &session));
    // The handle is a plain number, so it can still be asked about after the session is gone.
    PMTicketRef settings = SessionTicket(session, CFSTR("PMPrintSettingsTicket"));
    EXPECT_EQ(paramErr, PMTicketRelease(settings)); /* the session owns it */
    PlatformPrintSessionRelease(session);
    EXPECT_FALSE(PlatformTicketIsValid(settings));
    CFTypeRef data = NULL;
    EXPECT_EQ(kPMInvalidPrintSession, PMSessionGetDataFromSession(session, CFSTR("PMPrintSettingsTicket"), &data));
    PlatformPrintSessionRelease(session); /* a second release is ignored */
}

TEST(PrintSession, SetTicketReplacesTheSessionsCopy)
{
    SessionHolder h;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate("X7700", kQueuePPD.c_str(), NULL, &h.session));
    PMTicketRef old = SessionTicket(h.session, CFSTR("PMPrintSettingsTicket"));
    PMTicketRef mine = 0;
    ASSERT_EQ(noErr, PMTicketCreate(NULL, CFSTR("com.apple.print.PrintSettingsTicket"), &mine));
    ASSERT_EQ(noErr, PMTicketSetSInt32(mine, NULL, CFSTR("com.apple.print.PrintSettings.PMCopies"), 3, kPMUnlocked));
    ASSERT_EQ(noErr, PlatformPrintSessionSetTicket(h.session, CFSTR("PMPrintSettingsTicket"), mine));

    PMTicketRef now = SessionTicket(h.session, CFSTR("PMPrintSettingsTicket"));
    // The session keeps a copy under a new handle, and the handle it gave out before becomes
    // invalid. Callers must therefore fetch the ticket again after setting it.
    EXPECT_NE(mine, now);
    EXPECT_FALSE(PlatformTicketIsValid(old));
    SInt32 copies = 0;
    EXPECT_EQ(noErr, PMTicketGetSInt32(now, kPMTopLevel, kPMTopLevel, CFSTR("com.apple.print.PrintSettings.PMCopies"),
                                       &copies));
    EXPECT_EQ(3, copies);
    // The test still owns its ticket; releasing it must not touch the session's copy.
    EXPECT_EQ(noErr, PMTicketRelease(mine));
    EXPECT_TRUE(PlatformTicketIsValid(now));
    // The ticket is valid here, so it is the key that is refused.
    EXPECT_EQ(paramErr, PlatformPrintSessionSetTicket(h.session, CFSTR("Other"), now));
}

} // namespace
