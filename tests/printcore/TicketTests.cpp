/*
 * TicketTests.cpp - ticket handles, typed items, locked items, dictionaries kept as mutable
 * copies, and nested tickets.
 */
#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include <string>

namespace {

/* A ticket owned by the test. */
struct TicketHolder {
    // 0 is not a valid handle, so a failed creation leaves the destructor nothing to release.
    PMTicketRef ticket = 0;
    // The result of the creation is not reported here; a failure shows in the first checked call
    // on the ticket, which then gives kPMInvalidTicket.
    explicit TicketHolder(CFStringRef type = CFSTR("com.apple.print.PrintSettingsTicket"))
    {
        PMTicketCreate(NULL, type, &ticket);
    }
    ~TicketHolder()
    {
        // A test may release the ticket itself, as NestedTicketIsACopyFoundByType does with the
        // parent. Because handles are not reused, the old number cannot stand for another ticket
        // here.
        if (PlatformTicketIsValid(ticket))
            PMTicketRelease(ticket);
    }
};

// The caller releases the result. The callbacks retain keys and values, so these can be released
// once they are set; the 0 sets no limit on the size.
CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

TEST(TicketHandles, AreSmallNumbersNeverReused)
{
    PMTicketRef first = 0, second = 0;
    ASSERT_EQ(noErr, PMTicketCreate(NULL, CFSTR("t"), &first));
    EXPECT_GT(first, 0u);
    // The upper bound keeps a handle positive as an SInt32, the form in which session data carries
    // it.
    EXPECT_LE(first, 0x7FFFFFFFu);
    ASSERT_EQ(noErr, PMTicketRelease(first));
    ASSERT_EQ(noErr, PMTicketCreate(NULL, CFSTR("t"), &second));
    // The second ticket is made after the first was released, so a number handed out again would
    // show here. Reuse would let a stale handle reach a ticket it was never meant for.
    EXPECT_NE(first, second);

    SInt32 value = 0;
    EXPECT_FALSE(PlatformTicketIsValid(first));
    // A released handle is answered with an error code by the getter, the setter and the release,
    // and 0 is treated the same way.
    EXPECT_EQ(kPMInvalidTicket, PMTicketGetSInt32(first, kPMTopLevel, kPMTopLevel, CFSTR("k"), &value));
    EXPECT_EQ(kPMInvalidTicket, PMTicketSetSInt32(first, NULL, CFSTR("k"), 1, kPMUnlocked));
    EXPECT_EQ(kPMInvalidTicket, PMTicketRelease(first));
    EXPECT_EQ(kPMInvalidTicket, PMTicketGetSInt32(0, kPMTopLevel, kPMTopLevel, CFSTR("k"), &value));
    EXPECT_EQ(noErr, PMTicketRelease(second));
}

/* Every getter against every kind of stored value: the value when the kind matches, else
 * kPMInvalidKey; a missing key gives kPMKeyNotFound. */
TEST(TicketItems, GettersCheckTheItemsType)
{
    TicketHolder t;
    CFMutableDictionaryRef dict = NewDictionary();
    // The order is top, left, bottom, right. All four numbers differ, so any two swapped fields
    // would show when they are read back below.
    PMRect rect = {-10, -20, 830, 575};
    ASSERT_EQ(noErr, PMTicketSetSInt32(t.ticket, CFSTR("me"), CFSTR("int"), -7, kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetDouble(t.ticket, CFSTR("me"), CFSTR("real"), 2.5, kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetBoolean(t.ticket, CFSTR("me"), CFSTR("bool"), true, kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetCFString(t.ticket, CFSTR("me"), CFSTR("string"), CFSTR("A4"), kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetCFDictionary(t.ticket, CFSTR("me"), CFSTR("dict"), dict, kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetPMRect(t.ticket, CFSTR("me"), CFSTR("rect"), &rect, kPMUnlocked));
    // The ticket holds its own copy, so the item stays readable after this release.
    CFRelease(dict);

    struct Case {
        const char *key;
        // The flags stand in the order of the getter calls in the loop and tell which of them must
        // succeed on the item.
        bool asSInt32, asDouble, asBoolean, asString, asDictionary, asRect;
    };
    // The integer is the one item that two getters accept: -7 can also be read as a double. The
    // reverse is refused, since 2.5 does not fit an SInt32, and a Boolean does not count as a
    // number.
    const Case cases[] = {
        {"int", true, true, false, false, false, false},
        {"real", false, true, false, false, false, false},
        {"bool", false, false, true, false, false, false},
        {"string", false, false, false, true, false, false},
        {"dict", false, false, false, false, true, false},
        {"rect", false, false, false, false, false, true},
    };
    for (const Case &c : cases) {
        CFStringRef key = CFStringCreateWithCString(NULL, c.key, kCFStringEncodingUTF8);
        SInt32 i = 0;
        double d = 0;
        Boolean b = false;
        CFStringRef s = NULL;
        CFDictionaryRef dd = NULL;
        PMRect r;
        // Turns a flag of the table into the status the getter must return, so that each refusal
        // is checked for its exact code.
        auto expect = [&](bool ok) { return ok ? noErr : kPMInvalidKey; };
        EXPECT_EQ(expect(c.asSInt32), PMTicketGetSInt32(t.ticket, kPMTopLevel, kPMTopLevel, key, &i)) << c.key;
        EXPECT_EQ(expect(c.asDouble), PMTicketGetDouble(t.ticket, kPMTopLevel, kPMTopLevel, key, &d)) << c.key;
        EXPECT_EQ(expect(c.asBoolean), PMTicketGetBoolean(t.ticket, kPMTopLevel, kPMTopLevel, key, &b)) << c.key;
        EXPECT_EQ(expect(c.asString), PMTicketGetCFString(t.ticket, kPMTopLevel, kPMTopLevel, key, &s)) << c.key;
        EXPECT_EQ(expect(c.asDictionary), PMTicketGetCFDictionary(t.ticket, kPMTopLevel, kPMTopLevel, key, &dd))
            << c.key;
        EXPECT_EQ(expect(c.asRect), PMTicketGetPMRect(t.ticket, kPMTopLevel, kPMTopLevel, key, &r)) << c.key;
        // The key is created anew on each pass, so it is released on each pass.
        CFRelease(key);
    }

    SInt32 i = 99;
    EXPECT_EQ(noErr, PMTicketGetSInt32(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("int"), &i));
    EXPECT_EQ(-7, i);
    PMRect r;
    EXPECT_EQ(noErr, PMTicketGetPMRect(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("rect"), &r));
    EXPECT_EQ(-10, r.top);
    EXPECT_EQ(-20, r.left);
    EXPECT_EQ(830, r.bottom);
    EXPECT_EQ(575, r.right);

    i = 99;
    EXPECT_EQ(kPMKeyNotFound, PMTicketGetSInt32(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("absent"), &i));
    // The getter leaves the output alone when the key is missing, so a caller can set a default
    // beforehand.
    EXPECT_EQ(99, i);
    Boolean exists = true;
    // A missing item is no error for this call: the status is noErr and the answer is in the flag.
    // The flag starts as true, so the call has to write it.
    EXPECT_EQ(noErr, PMTicketContainsItem(t.ticket, CFSTR("absent"), kPMTopLevel, &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(noErr, PMTicketContainsItem(t.ticket, CFSTR("bool"), kPMTopLevel, &exists));
    EXPECT_TRUE(exists);
}

TEST(TicketItems, LockedItemsStayAsTheyWere)
{
    TicketHolder t;
    ASSERT_EQ(noErr, PMTicketSetSInt32(t.ticket, CFSTR("system"), CFSTR("k"), 1, kPMLocked));
    // The lock holds even against the creator that set the item: the same "system" is refused, and
    // the value must still be 1 afterwards.
    EXPECT_EQ(kPMLockIgnored, PMTicketSetSInt32(t.ticket, CFSTR("system"), CFSTR("k"), 2, kPMUnlocked));
    // Deleting is refused in the same way, so a locked item cannot be removed and then set anew.
    EXPECT_EQ(kPMLockIgnored, PMTicketDeleteItem(t.ticket, CFSTR("k"), kPMTopLevel));
    SInt32 value = 0;
    ASSERT_EQ(noErr, PMTicketGetSInt32(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("k"), &value));
    EXPECT_EQ(1, value);

    ASSERT_EQ(noErr, PMTicketSetSInt32(t.ticket, NULL, CFSTR("free"), 1, kPMUnlocked));
    EXPECT_EQ(noErr, PMTicketDeleteItem(t.ticket, CFSTR("free"), kPMTopLevel));
    // The second delete finds nothing, which shows that the first one really removed the item.
    EXPECT_EQ(kPMKeyNotFound, PMTicketDeleteItem(t.ticket, CFSTR("free"), kPMTopLevel));
}

TEST(TicketItems, DictionaryIsAMutableCopyWithItsCreator)
{
    TicketHolder t;
    CFMutableDictionaryRef mine = NewDictionary();
    CFMutableDictionaryRef inner = NewDictionary();
    CFDictionarySetValue(mine, CFSTR("X7700"), inner);
    // The outer dictionary retains the inner one, so this reference is no longer needed.
    CFRelease(inner);
    ASSERT_EQ(noErr, PMTicketSetCFDictionary(t.ticket, CFSTR("Kestrova"), CFSTR("Qor5"), mine, kPMUnlocked));
    CFDictionarySetValue(mine, CFSTR("late"), CFSTR("x")); /* the ticket holds its own copy */
    CFRelease(mine);

    CFDictionaryRef stored = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFDictionary(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &stored));
    // "late" was added to the test's own dictionary after the set, so finding it here would mean
    // that the two share storage.
    EXPECT_FALSE(CFDictionaryContainsKey(stored, CFSTR("late")));
    /* Levels read back can be changed in place, and the change is the ticket's. */
    CFMutableDictionaryRef model = (CFMutableDictionaryRef)CFDictionaryGetValue(stored, CFSTR("X7700"));
    ASSERT_NE(nullptr, model);
    // The copy is mutable on the inner levels too. The cast alone would not make an immutable
    // dictionary accept the change.
    CFDictionarySetValue(model, CFSTR("StapleOption"), CFSTR("2Staples"));
    CFDictionaryRef again = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFDictionary(t.ticket, kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &again));
    // The getter returns the same stored object each time, not a fresh copy, which is why a change
    // made through one result is seen through the next. The results are borrowed and are not
    // released.
    EXPECT_EQ(stored, again);
    EXPECT_TRUE(CFEqual(CFSTR("2Staples"), CFDictionaryGetValue(
        (CFDictionaryRef)CFDictionaryGetValue(again, CFSTR("X7700")), CFSTR("StapleOption"))));

    CFStringRef creator = NULL;
    // Starts as true, so the call has to write false for the unlocked item.
    Boolean locked = true;
    ASSERT_EQ(noErr, PlatformTicketGetItemInfo(t.ticket, CFSTR("Qor5"), &creator, &locked));
    EXPECT_TRUE(CFEqual(CFSTR("Kestrova"), creator));
    EXPECT_FALSE(locked);
}

TEST(TicketItems, RefusesValuesThatNoPropertyListCanHold)
{
    TicketHolder t;
    // A CFURL is a Core Foundation object but not one of the property list types, so it could not
    // be written to a ticket file.
    CFURLRef url = CFURLCreateWithString(NULL, CFSTR("lpd://127.0.0.1/q"), NULL);
    ASSERT_NE(nullptr, url);
    EXPECT_EQ(paramErr, PMTicketSetItem(t.ticket, NULL, CFSTR("url"), url, kPMUnlocked));
    CFMutableDictionaryRef holder = NewDictionary();
    CFDictionarySetValue(holder, CFSTR("url"), url);
    // The values inside a dictionary are checked as well; the dictionary is refused for the URL it
    // contains.
    EXPECT_EQ(paramErr, PMTicketSetCFDictionary(t.ticket, NULL, CFSTR("dict"), holder, kPMUnlocked));
    CFRelease(holder);
    CFRelease(url);
    // A NULL key is refused although the value is fine.
    EXPECT_EQ(paramErr, PMTicketSetCFString(t.ticket, NULL, NULL, CFSTR("v"), kPMUnlocked));
}

TEST(TicketNesting, NestedTicketIsACopyFoundByType)
{
    TicketHolder parent(CFSTR("com.apple.print.PageFormatTicket"));
    TicketHolder paper(CFSTR("com.apple.print.PaperInfoTicket"));
    ASSERT_EQ(noErr, PMTicketSetCFString(paper.ticket, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"),
                                         CFSTR("A4"), kPMUnlocked));
    ASSERT_EQ(noErr, PMTicketSetTicket(parent.ticket, paper.ticket, kPMTopLevel));
    // Changes the original after it was nested. The nested ticket must still say "A4", which a
    // shared ticket would not.
    ASSERT_EQ(noErr, PMTicketSetCFString(paper.ticket, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"),
                                         CFSTR("Letter"), kPMUnlocked));

    PMTicketRef nested = 0;
    ASSERT_EQ(noErr, PMTicketGetTicket(parent.ticket, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &nested));
    EXPECT_NE(paper.ticket, nested);
    CFStringRef name = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFString(nested, kPMTopLevel, kPMTopLevel,
                                         CFSTR("com.apple.print.PaperInfo.PMPaperName"), &name));
    EXPECT_TRUE(CFEqual(CFSTR("A4"), name));
    // Only the parent may end the life of a nested ticket; a direct release is refused and leaves
    // it valid.
    EXPECT_EQ(paramErr, PMTicketRelease(nested)); /* the parent owns it */

    /* Setting it again replaces the nested copy; the old handle dies with it. */
    ASSERT_EQ(noErr, PMTicketSetTicket(parent.ticket, paper.ticket, kPMTopLevel));
    // After a replacement the nested ticket has to be fetched again, since the earlier handle is
    // no longer valid.
    EXPECT_FALSE(PlatformTicketIsValid(nested));
    PMTicketRef other = 0;
    EXPECT_EQ(kPMKeyNotFound, PMTicketGetTicket(parent.ticket, CFSTR("com.apple.print.Other"), kPMTopLevel, &other));
    // A ticket cannot be nested in itself.
    EXPECT_EQ(paramErr, PMTicketSetTicket(parent.ticket, parent.ticket, kPMTopLevel));

    /* Releasing the parent frees its nested ticket too. */
    ASSERT_EQ(noErr, PMTicketGetTicket(parent.ticket, CFSTR("com.apple.print.PaperInfoTicket"), kPMTopLevel, &nested));
    // The holder's destructor finds the handle invalid and does not release it again.
    ASSERT_EQ(noErr, PMTicketRelease(parent.ticket));
    EXPECT_FALSE(PlatformTicketIsValid(nested));
}

TEST(TicketPPDDict, IsMadeOnceAndKeptByTheTicket)
{
    TicketHolder t;
    CFMutableDictionaryRef first = NULL, second = NULL;
    // Nothing set this dictionary before: the first request creates it, and the ticket keeps it,
    // so the test does not release it.
    ASSERT_EQ(noErr, PMTicketGetPPDDict(t.ticket, kPMTopLevel, kPMTopLevel, &first));
    ASSERT_NE(nullptr, first);
    CFDictionarySetValue(first, CFSTR("Kestrova.printers.loginName"), CFSTR("ann"));
    ASSERT_EQ(noErr, PMTicketGetPPDDict(t.ticket, kPMTopLevel, kPMTopLevel, &second));
    EXPECT_EQ(first, second);
    // The entry set through the first pointer is seen through the second. A dictionary made anew
    // on each request would count 0.
    EXPECT_EQ(1, CFDictionaryGetCount(second));
}

} // namespace
