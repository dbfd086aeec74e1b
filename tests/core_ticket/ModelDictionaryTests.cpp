/*
 * ModelDictionaryTests.cpp - the session's tickets and PPD, and the model dictionary made level
 * by level in the print-settings ticket.
 */
#include "CoreTicketFixture.h"

namespace {

using ModelDictionary = CoreTicketTest;

// Returns a new, empty dictionary that the caller owns and must release. The CFType callbacks
// retain each key and value put into it, so a nested dictionary can be released by its maker once
// it has been stored.
CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

TEST_F(ModelDictionary, FirstCallMakesAllThreeLevelsAndLaterCallsReturnTheSame)
{
    // Starts at true, so the false checked below must have been written by the call. The test
    // needs a ticket without a Qor5 item, or the next call would not be the one that makes the
    // levels.
    Boolean exists = true;
    ASSERT_EQ(noErr, PMTicketContainsItem(PrintSettings(), CFSTR("Qor5"), kPMTopLevel, &exists));
    ASSERT_FALSE(exists);

    CFMutableDictionaryRef model = PDECoreGetModelDictionary(session_);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(0, CFDictionaryGetCount(model));
    // Comparing pointers shows that the second call hands out the stored dictionary itself. A copy
    // would have equal contents but another address, and settings written into it would be lost to
    // later callers.
    EXPECT_EQ(model, PDECoreGetModelDictionary(session_));

    CFStringRef creator = NULL;
    // Starts at the opposite of the expected value, for the same reason as exists above.
    Boolean locked = true;
    ASSERT_EQ(noErr, PlatformTicketGetItemInfo(PrintSettings(), CFSTR("Qor5"), &creator, &locked));
    EXPECT_EQ("Kestrova", Text(creator));
    EXPECT_FALSE(locked);

    /* A setting stored in the model dictionary is the ticket's Qor5 -> X7700 -> X7700 entry. */
    CFDictionarySetValue(model, CFSTR("StapleOption"), CFSTR("2Staples"));
    CFDictionaryRef top = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFDictionary(PrintSettings(), kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &top));
    // The model key and the queue key have the same text here, so the two look-ups differ only in
    // the dictionary they search: the first in the Qor5 item, the second in what the first
    // returned.
    CFDictionaryRef byModel = (CFDictionaryRef)CFDictionaryGetValue(top, CFSTR("X7700"));
    ASSERT_NE(nullptr, byModel);
    CFDictionaryRef byQueue = (CFDictionaryRef)CFDictionaryGetValue(byModel, CFSTR("X7700"));
    ASSERT_NE(nullptr, byQueue);
    EXPECT_EQ("2Staples", Text((CFStringRef)CFDictionaryGetValue(byQueue, CFSTR("StapleOption"))));
}

// Starts from a tree where the model level is there but holds only the queue "Office". Only the
// innermost level has to be made, and the two levels above it must be extended and not replaced.
TEST_F(ModelDictionary, KeepsOtherQueuesAndModelsBesideThisOne)
{
    CFMutableDictionaryRef top = NewDictionary();
    CFMutableDictionaryRef model = NewDictionary();
    CFMutableDictionaryRef otherQueue = NewDictionary();
    CFDictionarySetValue(otherQueue, CFSTR("Duplex"), CFSTR("None"));
    CFDictionarySetValue(model, CFSTR("Office"), otherQueue);
    CFDictionarySetValue(top, CFSTR("X7700"), model);
    CFDictionarySetValue(top, CFSTR("X5500"), CFSTR("other model"));
    ASSERT_EQ(noErr, PMTicketSetCFDictionary(PrintSettings(), CFSTR("Kestrova"), CFSTR("Qor5"), top, kPMUnlocked));
    // The three releases give up only this test's own references. The inner dictionaries live on
    // because their containers retain them.
    CFRelease(otherQueue);
    CFRelease(model);
    CFRelease(top);

    CFMutableDictionaryRef mine = PDECoreGetModelDictionary(session_);
    ASSERT_NE(nullptr, mine);
    // The new queue entry starts empty. A count of 1 would mean that the "Duplex" setting of
    // "Office" had been handed out as this queue's own.
    EXPECT_EQ(0, CFDictionaryGetCount(mine));
    CFDictionaryRef stored = NULL;
    ASSERT_EQ(noErr, PMTicketGetCFDictionary(PrintSettings(), kPMTopLevel, kPMTopLevel, CFSTR("Qor5"), &stored));
    CFDictionaryRef storedModel = (CFDictionaryRef)CFDictionaryGetValue(stored, CFSTR("X7700"));
    // The two entries are "Office", stored above, and "X7700", added by the call. A rebuilt model
    // level would hold just one.
    EXPECT_EQ(2, CFDictionaryGetCount(storedModel));
    EXPECT_TRUE(CFDictionaryContainsKey(stored, CFSTR("X5500")));
}

/* A level that is not a dictionary gives no model dictionary, and is left as it was. */
TEST_F(ModelDictionary, LevelOfAnotherTypeGivesNone)
{
    // Each row spoils one level and leaves the levels above it as dictionaries, so the walk down
    // gets as far as the spoiled level before it has to give up.
    struct Case {
        const char *name;
        bool topIsString;
        bool modelIsString;
        bool queueIsString;
    };
    const Case cases[] = {
        {"Qor5 is a string", true, false, false},
        {"model entry is a string", false, true, false},
        {"queue entry is a string", false, false, true},
    };
    for (const Case &c : cases) {
        // Removes what the previous row stored, so that each row is judged on its own tree.
        PMTicketDeleteItem(PrintSettings(), CFSTR("Qor5"), kPMTopLevel);
        if (c.topIsString) {
            PMTicketSetCFString(PrintSettings(), CFSTR("Kestrova"), CFSTR("Qor5"), CFSTR("x"), kPMUnlocked);
        } else {
            CFMutableDictionaryRef top = NewDictionary();
            CFMutableDictionaryRef model = NewDictionary();
            if (c.modelIsString)
                CFDictionarySetValue(top, CFSTR("X7700"), CFSTR("x"));
            else
                CFDictionarySetValue(top, CFSTR("X7700"), model);
            // The model dictionary is filled after it went into top. That works because top holds
            // a reference to the same object, so the string is reached through top as well. In the
            // row where the model entry is a string, this dictionary stays unattached and is just
            // released.
            if (c.queueIsString)
                CFDictionarySetValue(model, CFSTR("X7700"), CFSTR("x"));
            PMTicketSetCFDictionary(PrintSettings(), CFSTR("Kestrova"), CFSTR("Qor5"), top, kPMUnlocked);
            CFRelease(model);
            CFRelease(top);
        }
        EXPECT_EQ(nullptr, PDECoreGetModelDictionary(session_)) << c.name;
    }
}

// Takes away one requirement at a time and puts it back before the next is removed, so each null
// result has a single cause. The last call succeeds, which shows that everything was restored and
// that the failures left nothing behind that blocks a later call.
TEST_F(ModelDictionary, NoneWithoutContextKeyOrPrinter)
{
    context_->jobTicketKey = NULL;
    EXPECT_EQ(nullptr, PDECoreGetModelDictionary(session_));
    context_->jobTicketKey = CFSTR("X7700");
    // Kept aside because the same pointer has to go back into the context after the check.
    CFStringRef printer = context_->printerID;
    context_->printerID = NULL;
    EXPECT_EQ(nullptr, PDECoreGetModelDictionary(session_));
    context_->printerID = printer;
    context_->session = NULL;
    EXPECT_EQ(nullptr, PDECoreGetModelDictionary(session_));
    context_->session = session_;
    EXPECT_NE(nullptr, PDECoreGetModelDictionary(session_));
}

TEST_F(ModelDictionary, GetTicketNeedsANumberInTheSession)
{
    // 77 is a marker: finding 0 afterwards shows that a failing GetTicket clears the output. The
    // marker is set again before the second failure for the same reason.
    PMTicketRef t = 77;
    EXPECT_EQ(-30889, GetTicket(session_, CFSTR("NoSuchTicket"), &t));
    EXPECT_EQ(0u, t);
    // The stored value is a string, even though its text is made of digits. It is refused with the
    // same status as a missing entry and is not converted to 12.
    ASSERT_EQ(noErr, PMSessionSetDataInSession(session_, CFSTR("TextTicket"), CFSTR("12")));
    t = 77;
    EXPECT_EQ(-30889, GetTicket(session_, CFSTR("TextTicket"), &t));
    EXPECT_EQ(0u, t);
    EXPECT_EQ(-50, GetTicket(session_, kPDECorePrintSettingsTicketName, NULL));
    EXPECT_TRUE(PlatformTicketIsValid(PrintSettings()));
    EXPECT_TRUE(PlatformTicketIsValid(PageFormat()));
}

TEST_F(ModelDictionary, PPDReferenceIsTheSessionsMarkedPPD)
{
    ppd_file_t *ppd = NULL;
    ASSERT_EQ(noErr, GetPPDReference(session_, &ppd));
    ASSERT_NE(nullptr, ppd);
    EXPECT_STREQ("Orvane Veltra X7700", ppd->modelname);
    ppd_choice_t *marked = ppdFindMarkedChoice(ppd, "PageSize");
    ASSERT_NE(nullptr, marked);
    EXPECT_STREQ("A4", marked->choice);
    // Neither this call nor the delete after it takes the PPD away from the session, so a caller
    // may use them and still ask for the reference again.
    FreePPDReference(ppd);
    DeletePPDReferenceInSession(session_);
    ASSERT_EQ(noErr, GetPPDReference(session_, &ppd)); /* still there: the session owns it */
    EXPECT_NE(nullptr, ppd);

    PMPrintSession bare = NULL;
    ASSERT_EQ(noErr, PlatformPrintSessionCreate(NULL, NULL, NULL, &bare));
    // A non-null marker that must not be dereferenced. The null found afterwards shows that the
    // call clears the output when the session, made here without any arguments, has no PPD to
    // give.
    ppd = (ppd_file_t *)1;
    EXPECT_NE(noErr, GetPPDReference(bare, &ppd));
    EXPECT_EQ(nullptr, ppd);
    PlatformPrintSessionRelease(bare);
}

TEST_F(ModelDictionary, PPDDictIsThePrintSettingsOwn)
{
    CFMutableDictionaryRef dict = GetPPDDict(session_);
    ASSERT_NE(nullptr, dict);
    CFMutableDictionaryRef fromTicket = NULL;
    ASSERT_EQ(noErr, PMTicketGetPPDDict(PrintSettings(), kPMTopLevel, kPMTopLevel, &fromTicket));
    // The same pointer from both routes means that a change made through GetPPDDict is a change to
    // the print settings, with no need to store the dictionary back.
    EXPECT_EQ(dict, fromTicket);
    EXPECT_EQ(nullptr, GetPPDDict(NULL));
}

} // namespace
