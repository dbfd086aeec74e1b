/*
 * PPDOptionTests.cpp - PPD options in memory: default and marked indexes, texts, the Tiny
 * variant, look-ups, appended items, the default check and the PPD views.
 */
#include "CoreTicketFixture.h"

#include <string.h>

namespace {

using PPDOption = CoreTicketTest;

// The sizes are in points, and the margins are positions measured from the lower left corner, not
// widths of borders. For A4 the top is 842 - 12 = 830 and the right is 595 - 12 = 583, while left
// and bottom are simply 12.
TEST_F(PPDOption, PageSizeItemsCarryTheirSizes)
{
    PPDUIOption *option = CreatePPDUIOption(ppd_, "PageSize");
    ASSERT_NE(nullptr, option);
    EXPECT_EQ("PageSize", Text(PPDUIOptionGetSelfKey(option)));
    EXPECT_EQ("Paper Size", Text(PPDUIOptionGetSelfAlias(option)));
    ASSERT_EQ(4, PPDUIOptionGetItemCount(option));
    EXPECT_EQ(0, PPDUIOptionGetDefaultIndex(option));
    EXPECT_EQ(0, option->markedIndex);
    EXPECT_EQ("A3 Wide", Text(PPDUIOptionIndexToAlias(option, 2)));
    const PPDUIOptionPageSize *a4 = option->items[0].pageSize;
    ASSERT_NE(nullptr, a4);
    EXPECT_DOUBLE_EQ(595, a4->width);
    EXPECT_DOUBLE_EQ(842, a4->length);
    EXPECT_DOUBLE_EQ(830, a4->top);
    EXPECT_DOUBLE_EQ(12, a4->left);
    EXPECT_DOUBLE_EQ(12, a4->bottom);
    EXPECT_DOUBLE_EQ(583, a4->right);
    // Each checked item points back at the record that holds it. A record copied by plain
    // assignment would have items whose owner is still the first record, so pass records by
    // pointer.
    EXPECT_EQ(option, option->items[3].owner);
    DeletePPDUIOption(option);
    // Deleting a null record is allowed, so callers need no check of their own.
    DeletePPDUIOption(NULL);
}

TEST_F(PPDOption, OtherOptionsHaveNoPageSizes)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageRegion"));
    for (SInt16 i = 0; i < option.itemCount; i++)
        EXPECT_EQ(nullptr, option.items[i].pageSize);
    // Clearing resets the count and the pointers as well as freeing what they held. Later tests
    // rely on this when they set up the same stack record again.
    ClearPPDUIOption(&option);
    EXPECT_EQ(0, option.itemCount);
    EXPECT_EQ(nullptr, option.items);
    EXPECT_EQ(nullptr, option.key);
}

TEST_F(PPDOption, SizeListOfAnotherLengthGivesNoPageSizes)
{
    // Adds a fifth paper size without adding a "PageSize" choice to go with it, so five sizes
    // stand against four choices.
    std::string path = PPDWith("*PaperDimension B5/B5: \"516 729\"\n*ImageableArea B5/B5: \"12 12 504 717\"\n");
    // The session opened by the fixture has to be closed before another is opened on the changed
    // PPD. From then on ppd_ refers to the new file, which the size count below confirms.
    CloseSession();
    OpenSession(path);
    ASSERT_EQ(5, ppd_->num_sizes);
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageSize"));
    // No item gets a size, not even the four whose choices do have one. The sizes are given to all
    // items or to none.
    for (SInt16 i = 0; i < option.itemCount; i++)
        EXPECT_EQ(nullptr, option.items[i].pageSize);
    PMRect a4 = {0, 0, 842, 595};
    // The rectangle is exactly A4, 842 high and 595 wide, and would match with the usual PPD.
    // Without page sizes on the items there is nothing to compare it with.
    EXPECT_FALSE(PPDPaperSizeFindAdjustedPMRect(&option, &a4, kPMPortrait, NULL));
    ClearPPDUIOption(&option);
}

TEST_F(PPDOption, DefaultNamingNoChoiceIsTheFirstAndUnmarkedFollowsTheDefault)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "Fold"));
    // The option starts with no marked choice, so the marked index of 0 checked below can only
    // come from the default. The default names no existing choice and has itself fallen back to
    // index 0.
    EXPECT_EQ(nullptr, ppdFindMarkedChoice(ppd_, "Fold"));
    EXPECT_EQ(0, option.defaultIndex);
    EXPECT_EQ(0, option.markedIndex);
    ClearPPDUIOption(&option);

    // Marking a choice moves only the marked index. The record is set up again afterwards because
    // its indexes are plain numbers filled in during setup, and they do not follow later marks.
    ppdMarkOption(ppd_, "Fold", "HalfFold");
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "Fold"));
    EXPECT_EQ(0, option.defaultIndex);
    EXPECT_EQ(1, option.markedIndex);
    ClearPPDUIOption(&option);
}

/* A marked choice counts for every choice whose keyword begins it; the last such choice wins,
 * in both the full and the Tiny record. */
TEST_F(PPDOption, MarkedIndexFollowsThePrefixRule)
{
    struct Case {
        const char *mark;
        SInt16 marked;
    };
    // Marking "2holesWide" gives the same index as marking "2holes", because the keyword at index
    // 2 begins both. "None" shares no beginning with those, so it keeps index 0. Reordering the
    // choices in the PPD would change these results.
    const Case cases[] = {{"2holesWide", 2}, {"2holes", 2}, {"None", 0}};
    for (const Case &c : cases) {
        ppdMarkOption(ppd_, "PunchOption", c.mark);
        PPDUIOption option;
        ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PunchOption"));
        EXPECT_EQ(c.marked, option.markedIndex) << c.mark;
        ClearPPDUIOption(&option);
        PPDUIOptionTiny tiny;
        // The Tiny setup reports success as 1 and failure as 0, and its record has a clear
        // function of its own.
        ASSERT_EQ(1, SetupPPDUIOptionTiny(&tiny, ppd_, "PunchOption"));
        EXPECT_EQ(c.marked, tiny.markedIndex) << c.mark;
        ClearPPDUIOptionTiny(&tiny);
    }
}

TEST_F(PPDOption, TranslationsAreTakenAsUTF8Once)
{
    EXPECT_STREQ("UTF-8", ppd_->lang_encoding);
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "MediaType"));
    CFStringRef thick = PPDUIOptionKeyToAlias(&option, CFSTR("Thick"));
    ASSERT_NE(nullptr, thick);
    // The text is six bytes in UTF-8 but five characters, since C3 89 is the single character
    // U+00C9. Reading each byte as a character would give a length of 6, and decoding twice would
    // also spoil the first character.
    EXPECT_EQ(5, CFStringGetLength(thick));
    EXPECT_EQ(0x00C9, CFStringGetCharacterAtIndex(thick, 0));
    EXPECT_EQ("\xC3\x89pais", Text(thick));
    // The way back from the translated text to the keyword works with the very string that the
    // first look-up returned.
    EXPECT_EQ("Thick", Text(PPDUIOptionAliasToKey(&option, thick)));
    ClearPPDUIOption(&option);

    /* The Tiny record keeps the PPD bytes as libcups hands them out. */
    PPDUIOptionTiny tiny;
    ASSERT_EQ(1, SetupPPDUIOptionTiny(&tiny, ppd_, "MediaType"));
    EXPECT_STREQ("\xC3\x89pais", tiny.items[1].alias);
    ClearPPDUIOptionTiny(&tiny);
}

TEST(PPDEncoding, LanguageEncodingNamesAreComparedExactly)
{
    struct Case {
        const char *name;
        CFStringEncoding encoding;
    };
    // Both "UTF-8" and "UTF8" are accepted, but "utf-8" in lower case gives Mac Roman, as a null
    // name does. Text in a PPD that spells the name that way is therefore not decoded as UTF-8.
    const Case cases[] = {
        {"ISOLatin1", kCFStringEncodingISOLatin1},   {"WindowsANSI", kCFStringEncodingWindowsLatin1},
        {"JIS83-RKSJ", kCFStringEncodingMacJapanese}, {"UTF-8", kCFStringEncodingUTF8},
        {"UTF8", kCFStringEncodingUTF8},              {"utf-8", kCFStringEncodingMacRoman},
        {"MacStandard", kCFStringEncodingMacRoman},   {NULL, kCFStringEncodingMacRoman},
    };
    // The null row needs a replacement text in the failure message, because streaming a null char
    // pointer is not allowed.
    for (const Case &c : cases)
        EXPECT_EQ(c.encoding, PPDGetTextEncoding(c.name)) << (c.name ? c.name : "NULL");
}

TEST_F(PPDOption, TinyRecordMatchesTheFullOne)
{
    // Together with the 32-character keyword below, this 80-character text tests the fixed buffers
    // of the Tiny record near their largest input.
    std::string longText(80, 'x');
    std::string path = PPDWith("*OpenGroup: Extra/Extra\n*OpenUI *K2345678901234567890123456789012/" + longText +
                               ": PickOne\n*DefaultK2345678901234567890123456789012: B\n"
                               "*K2345678901234567890123456789012 A/" + longText + ": \"\"\n"
                               "*K2345678901234567890123456789012 B/B: \"\"\n"
                               "*CloseUI: *K2345678901234567890123456789012\n*CloseGroup: Extra\n");
    CloseSession();
    OpenSession(path);
    /* libcups keeps at most 80 bytes of a text; the Tiny record keeps all of them. */
    ppd_option_t *o = ppdFindOption(ppd_, "K2345678901234567890123456789012");
    ASSERT_NE(nullptr, o);
    // Guards the comparison below: if the text had been cut much shorter on loading, equal strings
    // would say nothing about long ones.
    ASSERT_GE(strlen(o->text), 79u);
    PPDUIOptionTiny tiny;
    ASSERT_EQ(1, SetupPPDUIOptionTiny(&tiny, ppd_, "K2345678901234567890123456789012"));
    EXPECT_STREQ("K2345678901234567890123456789012", tiny.key);
    EXPECT_STREQ(o->text, tiny.alias);
    EXPECT_EQ(2, tiny.itemCount);
    // "B" is the second of two choices and is named by the default line, hence index 1. The
    // fallback to the first choice would give 0, so the two cases cannot be confused.
    EXPECT_EQ(1, tiny.defaultIndex);
    EXPECT_EQ(1, tiny.markedIndex);
    EXPECT_STREQ(o->choices[0].text, tiny.items[0].alias);
    EXPECT_EQ(&tiny, tiny.items[0].owner);
    /* Every string ends inside its buffer. */
    EXPECT_NE(nullptr, memchr(tiny.key, '\0', sizeof tiny.key));
    // memchr looks no further than the size of the array, so a missing terminator gives null here
    // where strlen would run on into the next field.
    EXPECT_NE(nullptr, memchr(tiny.items[1].alias, '\0', sizeof tiny.items[1].alias));
    ClearPPDUIOptionTiny(&tiny);
    EXPECT_EQ(nullptr, tiny.items);
    // Both failures return 0 on a record that has just been cleared, so there is nothing left to
    // free after them.
    EXPECT_EQ(0, SetupPPDUIOptionTiny(&tiny, ppd_, "NoSuchOption"));
    EXPECT_EQ(0, SetupPPDUIOptionTiny(&tiny, NULL, "PageSize"));
}

TEST_F(PPDOption, StringKeywordsLongerThanFortyBytesFail)
{
    // One byte above the limit of forty. Both the creating and the in-place setup must refuse it
    // and not look up a shortened keyword.
    CFStringRef fortyOne = MakeString(std::string(41, 'K'));
    EXPECT_EQ(nullptr, CreatePPDUIOptionWithCFKey(ppd_, fortyOne));
    PPDUIOption option;
    EXPECT_FALSE(SetupPPDUIOptionWithCFKey(&option, ppd_, fortyOne));
    // The record was never initialised, so the null pointer was written by the failing call
    // itself. A caller finds no items in it and has nothing to clear.
    EXPECT_EQ(nullptr, option.items);
    CFRelease(fortyOne);
    EXPECT_EQ(nullptr, CreatePPDUIOptionWithCFKey(ppd_, NULL));
    EXPECT_EQ(nullptr, CreatePPDUIOptionWithCFKey(ppd_, CFSTR("NoSuchOption")));
    EXPECT_EQ(nullptr, CreatePPDUIOption(NULL, "PageSize"));
    // libcups finds options without regard to case. The record then carries the keyword as the PPD
    // spells it, "PageSize", and not the text that was asked for.
    PPDUIOption *found = CreatePPDUIOptionWithCFKey(ppd_, CFSTR("pagesize"));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("PageSize", Text(found->key));
    DeletePPDUIOption(found);
}

TEST_F(PPDOption, LookupsIgnoreCaseAndTheLastEqualKeyWins)
{
    PPDUIOption option;
    ASSERT_TRUE(SetupPPDUIOption(&option, ppd_, "PageSize"));
    // The keys cover the two ways an entry can be a duplicate: "A4" equals a choice of the PPD,
    // and the second "Postcard" equals an entry added earlier in the same call. Appending compares
    // exactly, while the look-ups further down ignore case.
    const CFStringRef keys[] = {CFSTR("a4"), CFSTR("A4"), CFSTR("Postcard"), CFSTR("Postcard")};
    const CFStringRef texts[] = {CFSTR("small a4"), NULL, NULL, CFSTR("second")};
    ASSERT_TRUE(PPDUIOptionAppendItemsWithStrings(&option, 4, keys, texts));
    /* "a4" differs in case, so it is added; "A4" and the second "Postcard" are held already. */
    ASSERT_EQ(6, option.itemCount);
    // Index 5 is the first "Postcard", which came with a null text and so gets an empty alias. The
    // text "second" of the skipped duplicate does not replace it.
    EXPECT_EQ("", Text(option.items[5].alias));
    EXPECT_EQ(nullptr, option.items[5].pageSize);
    // Reading index 6 is within the array, because it keeps one slot beyond the count, with a null
    // key, to mark the end. Appending has to move that slot along.
    EXPECT_EQ(nullptr, option.items[6].key); /* the end item */

    // The PPD's own "A4" is at index 0 and the added "a4" at index 4. They are equal when case is
    // ignored and the last one wins, so the added item hides the PPD's choice from look-ups by
    // key.
    EXPECT_EQ(4, PPDUIOptionKeyToIndex(&option, CFSTR("A4")));
    EXPECT_EQ("small a4", Text(PPDUIOptionKeyToAlias(&option, CFSTR("A4"))));
    EXPECT_EQ("Letter", Text(PPDUIOptionAliasToKey(&option, CFSTR("LETTER"))));
    EXPECT_EQ(-1, PPDUIOptionKeyToIndex(&option, CFSTR("B5")));
    EXPECT_EQ(-1, PPDUIOptionKeyToIndex(&option, NULL));
    EXPECT_EQ(-1, PPDUIOptionKeyToIndex(NULL, CFSTR("A4")));
    EXPECT_EQ(nullptr, PPDUIOptionAliasToKey(&option, CFSTR("nothing")));

    struct Bound {
        SInt32 index;
        const char *key;
    };
    // Valid indexes run from 0 to the count less one, here 5. Both -1 and 6 give a null string,
    // which the fixture's Text shows as "<null>".
    for (Bound b : {Bound{-1, "<null>"}, Bound{0, "A4"}, Bound{5, "Postcard"}, Bound{6, "<null>"}}) {
        EXPECT_EQ(b.key, Text(PPDUIOptionIndexToKey(&option, b.index))) << b.index;
    }
    // Items are added at the end, so the default index still points at the PPD's "A4". It is read
    // by index and is not affected by the "a4" that wins the look-up by key.
    EXPECT_EQ("A4", Text(PPDUIOptionGetDefaultKey(&option)));
    EXPECT_EQ("A4", Text(PPDUIOptionGetDefaultAlias(&option)));
    // 6 equals the item count, the first value out of range. The slot exists as the end item, yet
    // it must not be returned as a default.
    option.defaultIndex = 6;
    EXPECT_EQ(nullptr, PPDUIOptionGetDefaultKey(&option));
    EXPECT_EQ(nullptr, PPDUIOptionGetDefaultAlias(&option));
    EXPECT_EQ(nullptr, PPDUIOptionGetSelfKey(NULL));
    EXPECT_EQ(0, PPDUIOptionGetItemCount(NULL));

    // An append with nothing to do counts as success: no items, no record or no keys all return
    // true, and the count stays at 6. The return value therefore does not tell whether anything
    // was added.
    EXPECT_TRUE(PPDUIOptionAppendItemsWithStrings(&option, 0, keys, NULL));
    EXPECT_TRUE(PPDUIOptionAppendItemsWithStrings(NULL, 4, keys, NULL));
    EXPECT_TRUE(PPDUIOptionAppendItemsWithStrings(&option, 2, NULL, NULL));
    EXPECT_EQ(6, option.itemCount);
    ClearPPDUIOption(&option);
}

TEST_F(PPDOption, DefaultCheckMarksDefaultsOutsideInstallableAndGeneral)
{
    // Sets four options to chosen values first, so that the check has something to undo and each
    // kind of exception can be seen.
    ppdMarkOption(ppd_, "StapleOption", "2Staples");
    ppdMarkOption(ppd_, "PunchOption", "2holes");
    ppdMarkOption(ppd_, "Duplex", "DuplexTumble");
    ppdMarkOption(ppd_, "Finisher", "FS1");

    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(dict, CFSTR("PunchOption"), CFSTR("2holes"));
    // True means that at least one mark was changed, here "StapleOption" going back to "None". It
    // is not a success code: the second run below returns false because the PPD is already as the
    // check wants it.
    EXPECT_TRUE(PPDUIOptionDefaultCheckDictionary(dict, ppd_));
    EXPECT_TRUE(ppdIsMarked(ppd_, "StapleOption", "None"));
    EXPECT_TRUE(ppdIsMarked(ppd_, "PunchOption", "2holes"));    /* held by the dictionary */
    EXPECT_TRUE(ppdIsMarked(ppd_, "Duplex", "DuplexTumble"));   /* group General */
    EXPECT_TRUE(ppdIsMarked(ppd_, "Finisher", "FS1"));          /* group InstallableOptions */
    EXPECT_FALSE(PPDUIOptionDefaultCheckDictionary(dict, ppd_)); /* nothing left to change */
    // Without a dictionary the result is false as well.
    EXPECT_FALSE(PPDUIOptionDefaultCheckDictionary(NULL, ppd_));
    CFRelease(dict);
}

TEST_F(PPDOption, ConstraintsArrayListsEveryConstraintInOrder)
{
    CFArrayRef constraints = CreatePPDConstraintsArray(ppd_);
    ASSERT_NE(nullptr, constraints);
    ASSERT_EQ(5, CFArrayGetCount(constraints));
    // Each constraint is a dictionary with the keys option1, choice1, option2 and choice2. The
    // array owns these dictionaries, so they are not released here and must not be used after the
    // array is.
    CFDictionaryRef first = (CFDictionaryRef)CFArrayGetValueAtIndex(constraints, 0);
    EXPECT_EQ("Finisher", Text((CFStringRef)CFDictionaryGetValue(first, CFSTR("option1"))));
    EXPECT_EQ("None", Text((CFStringRef)CFDictionaryGetValue(first, CFSTR("choice1"))));
    EXPECT_EQ("StapleOption", Text((CFStringRef)CFDictionaryGetValue(first, CFSTR("option2"))));
    // A constraint on a whole option has no choice to name. The key is still present, with an
    // empty string, so a reader does not have to handle a missing entry.
    EXPECT_EQ("", Text((CFStringRef)CFDictionaryGetValue(first, CFSTR("choice2"))));
    CFDictionaryRef last = (CFDictionaryRef)CFArrayGetValueAtIndex(constraints, 4);
    EXPECT_EQ("DuplexTumble", Text((CFStringRef)CFDictionaryGetValue(last, CFSTR("choice2"))));
    CFRelease(constraints);
    EXPECT_EQ(nullptr, CreatePPDConstraintsArray(NULL));
}

TEST_F(PPDOption, InstallableOptionsGiveTheMarkedChoice)
{
    CFDictionaryRef installed = CreatePPDInstallableOptionDict(ppd_);
    ASSERT_NE(nullptr, installed);
    // The count shows that options of other groups, such as "StapleOption", are left out.
    EXPECT_EQ(2, CFDictionaryGetCount(installed));
    EXPECT_EQ("None", Text((CFStringRef)CFDictionaryGetValue(installed, CFSTR("Finisher"))));
    EXPECT_EQ("Two", Text((CFStringRef)CFDictionaryGetValue(installed, CFSTR("PaperTrays"))));
    CFRelease(installed);

    ppdMarkOption(ppd_, "Finisher", "FS1");
    // A new dictionary is needed to see the new mark. It has to be made again after every change
    // and released each time by the caller.
    installed = CreatePPDInstallableOptionDict(ppd_);
    EXPECT_EQ("FS1", Text((CFStringRef)CFDictionaryGetValue(installed, CFSTR("Finisher"))));
    CFRelease(installed);
}

} // namespace
