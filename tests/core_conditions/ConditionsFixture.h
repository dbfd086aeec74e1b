/*
 * ConditionsFixture.h - a print session on conditions.ppd with a core context, and builders
 * for conditional item arrays as the customisation file holds them.
 */
#ifndef TESTS_CORE_CONDITIONS_FIXTURE_H
#define TESTS_CORE_CONDITIONS_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "ScratchRoot.h"
#include "PDECoreConditions.h"
#include "PDECoreContext.h"
#include "PDECustomTicket.h"
#include "SessionFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

inline const std::string kConditionsPPD = std::string(PDE_TEST_SOURCE_DIR) + "/core_conditions/conditions.ppd";

/* Owned objects of a test, released at its end. */
class Pool {
public:
    ~Pool()
    {
        for (CFTypeRef r : refs_)
            CFRelease(r);
    }
    template <typename T> T Keep(T ref)
    {
        if (ref != NULL)
            refs_.push_back(ref);
        return ref;
    }

private:
    std::vector<CFTypeRef> refs_;
};

/* Builders: each returns a new object that the caller releases (or hands to a container
 * builder, which takes it over). */
inline CFStringRef Str(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

inline CFNumberRef Num(SInt32 value)
{
    return CFNumberCreate(NULL, kCFNumberSInt32Type, &value);
}

inline CFNumberRef Real(double value)
{
    return CFNumberCreate(NULL, kCFNumberDoubleType, &value);
}

/* An array of the given objects, which it takes over. */
inline CFArrayRef Array(std::initializer_list<CFTypeRef> elements)
{
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    for (CFTypeRef e : elements) {
        CFArrayAppendValue(array, e);
        CFRelease(e);
    }
    return array;
}

/* A token list: each text an identifier name or a number. */
inline CFArrayRef Tokens(std::initializer_list<const char *> tokens)
{
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    for (const char *t : tokens) {
        CFStringRef s = Str(t);
        CFArrayAppendValue(array, s);
        CFRelease(s);
    }
    return array;
}

/* A dictionary of key/object pairs, objects taken over (NULL objects are left out). */
inline CFDictionaryRef Dict(std::initializer_list<std::pair<const char *, CFTypeRef>> entries)
{
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    for (const auto &e : entries) {
        if (e.second == NULL)
            continue;
        CFStringRef key = Str(e.first);
        CFDictionarySetValue(dict, key, e.second);
        CFRelease(key);
        CFRelease(e.second);
    }
    return dict;
}

/* A condition: a numeric one, or a string one when string is given (value -1). */
inline CFDictionaryRef Condition(const std::string &name, const char *operation, SInt32 value,
                                 const char *string = NULL)
{
    return Dict({{"Name", Str(name)},
                 {"Operation", Str(operation)},
                 {"Value", Num(string != NULL ? -1 : value)},
                 {"STRING", string != NULL ? Str(string) : NULL}});
}

/* An item with a value, a string, conditions and a token list (NULL: the key is absent). */
inline CFDictionaryRef Item(SInt32 value, const char *string, CFArrayRef conditions, CFArrayRef tokens)
{
    return Dict({{"Value", Num(value)},
                 {"STRING", string != NULL ? Str(string) : NULL},
                 {"Conditions", conditions},
                 {"Conditions2nd", tokens}});
}

/* What the selector handed out. */
struct Pick {
    bool result;
    std::string string; /* "untouched" when the place kept its value */
    SInt32 value;       /* -99 when the place kept its value */
};

/* A session on conditions.ppd with a context; the page format holds the PPD's default paper
 * (Letter) in portrait. */
class ConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sessionFixture_.Open("X7700", kConditionsPPD.c_str()));
        ASSERT_EQ(noErr, GetPPDReference(session_, &ppd_));
        model_ = PDECoreGetModelDictionary(session_);
        ASSERT_NE(nullptr, model_);
    }

    void TearDown() override { sessionFixture_.Close(); }

    void Store(const char *key, CFTypeRef value)
    {
        CFStringRef k = Str(key);
        CFDictionarySetValue(model_, k, value);
        CFRelease(k);
    }

    /* The session's print-settings and page-format tickets. */
    PMTicketRef PrintSettings() { return sessionFixture_.PrintSettings(); }
    PMTicketRef PageFormat() { return sessionFixture_.PageFormat(); }

    /* The page format's paper: its name and a paper rectangle of width x length points. */
    void SetPaper(const char *name, double width, double length)
    {
        PMTicketRef info = PaperInfo(PageFormat());
        CFStringRef s = Str(name);
        PMTicketSetCFString(info, NULL, CFSTR("com.apple.print.PaperInfo.PMPaperName"), s, kPMUnlocked);
        CFRelease(s);
        PMRect rect = {-12, -12, length - 12, width - 12};
        PMTicketSetPMRect(info, NULL, CFSTR("com.apple.print.PageFormat.PMAdjustedPaperRect"), &rect, kPMUnlocked);
    }

    /* Runs the selector with places preset to "untouched" and -99. */
    Pick Select(CFArrayRef items)
    {
        CFStringRef string = CFSTR("untouched");
        SInt32 value = -99;
        bool result = MyCSTItemConditionsArrayGetTrayIndex(items, session_, &string, &value);
        return {result, Text(string), value};
    }

    ScratchRoot root_;
    SessionFixture sessionFixture_;
    PMPrintSession &session_ = sessionFixture_.session;
    PDECoreContext *&context_ = sessionFixture_.context;
    ppd_file_t *ppd_ = NULL;
    CFMutableDictionaryRef model_ = NULL;
    Pool pool_;
};

#endif /* TESTS_CORE_CONDITIONS_FIXTURE_H */
