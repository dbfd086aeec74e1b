/*
 * ImageShiftValuesTest.cpp - the image-shift value layer as tables: the conversions in
 * millimetres and inches, the signed companions, limits and labels, the format and range test,
 * an exact sweep of inch amounts, the reading in a ',' locale, and the back-side reverse look-up.
 */
#include "ImageShiftValues.h"
#include "PDECorePageNum.h"
#include "PDECorePlist.h"
#include "PDEControlData.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// By default this consumes the string, which suits results of the Copy functions passed straight
// in. Pass false for a string that is only borrowed, such as a record's text or an alert message;
// releasing that would take away somebody else's reference.
std::string Text(CFStringRef string, bool release = true)
{
    if (string == NULL)
        return "(null)";
    char buffer[512];
    // "(?)" marks a string that could not be converted, so that it is not mistaken for a NULL
    // result.
    std::string out = CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "(?)";
    if (release)
        CFRelease(string);
    return out;
}

// Owns a CFString for the length of a scope. NULL text gives a NULL string, which the tables use
// for "none". Pass the member s on, not the object: a copied object would release the same string
// a second time.
struct Str {
    explicit Str(const char *text) : s(text ? CFStringCreateWithCString(NULL, text, kCFStringEncodingUTF8) : NULL) {}
    ~Str()
    {
        if (s)
            CFRelease(s);
    }
    CFStringRef s;
};

// One typed amount and what the conversions make of it. Arrow values count the smallest step of
// the shown unit, tenths of a millimetre or hundredths of an inch; stored amounts and companions
// are in tenths of a millimetre for both units.
struct ConversionCase {
    const char *text;
    bool metric;
    const char *normalized;
    SInt32 arrows;
    const char *stored;
    const char *direction;
    // The signed form of the amount: negative for "Up" and "Left", positive otherwise.
    const char *companion;
};

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, TextArrowsStoredAndCompanion)
{
    const ConversionCase &c = GetParam();
    Str text(c.text), direction(c.direction);
    // All four conversions start from the typed text and not from one another's results, so an
    // error in one does not hide in the next.
    EXPECT_EQ(c.normalized, Text(ImageShiftCopyNormalizedText(text.s, c.metric)));
    EXPECT_EQ(c.arrows, ImageShiftArrowFromText(text.s, c.metric));
    EXPECT_EQ(c.stored, Text(ImageShiftCopyStoredAmount(text.s, c.metric)));
    EXPECT_EQ(c.companion, Text(ImageShiftCopyCompanion(text.s, direction.s, c.metric)));
}

// 0.01 inch is 2.54 tenths of a millimetre: the stored amount is rounded to 3, but the companion
// is cut off to 2. 1.50 inches give exactly 381 for both. Zero gets no minus sign whatever the
// direction. The last case has "up" in lower case, which does not count as "Up", so its companion
// stays positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionTest,
    ::testing::Values(ConversionCase{"12.34", true, "12.3", 123, "123", "Up", "-123"},
                      ConversionCase{"12.34", true, "12.3", 123, "123", "Down", "123"},
                      ConversionCase{"0.5", false, "0.50", 50, "127", "Left", "-127"},
                      ConversionCase{"0.01", false, "0.01", 1, "3", "Right", "2"},
                      ConversionCase{"0.01", false, "0.01", 1, "3", "Up", "-2"},
                      ConversionCase{"1.50", false, "1.50", 150, "381", "Right", "381"},
                      ConversionCase{"3.00", false, "3.00", 300, "762", "Left", "-762"},
                      ConversionCase{"0", true, "0.0", 0, "0", "Up", "0"},
                      ConversionCase{"0.00", false, "0.00", 0, "0", "Left", "0"},
                      ConversionCase{"5.", true, "5.0", 50, "50", "up", "50"}),
    [](const ::testing::TestParamInfo<ConversionCase> &info) { return "Case" + std::to_string(info.index); });

TEST(ImageShiftValues, FieldTextFromArrowsAndStoredAmounts)
{
    // Millimetres are written with one decimal and inches with two, padded with zeros: arrow value
    // 5 is "0.05" in inches.
    EXPECT_EQ("12.3", Text(ImageShiftCopyTextFromArrow(123, true)));
    EXPECT_EQ("0.50", Text(ImageShiftCopyTextFromArrow(50, false)));
    EXPECT_EQ("0.05", Text(ImageShiftCopyTextFromArrow(5, false)));
    Str s127("127"), s123("123"), s381("381"), s3("3");
    EXPECT_EQ("12.3", Text(ImageShiftCopyTextFromStored(s123.s, true)));
    EXPECT_EQ("0.50", Text(ImageShiftCopyTextFromStored(s127.s, false)));
    EXPECT_EQ("1.50", Text(ImageShiftCopyTextFromStored(s381.s, false)));
    // Reading back rounds as well: 3 / 2.54 is about 1.18, which gives one hundredth. The 0.01
    // inch that was stored as 3 thus comes back as 0.01.
    EXPECT_EQ("0.01", Text(ImageShiftCopyTextFromStored(s3.s, false)));
}

TEST(ImageShiftValues, LimitsAndRangeLabels)
{
    // Limits are given in whole millimetres and turned into arrow steps. 20 mm are 200 tenths, or
    // 78.7 hundredths of an inch, rounded to 79; 2 mm are 7.87, rounded to 8. The upper inch limit
    // is thus slightly more than 20 mm. The label is built from the same rounded numbers.
    const struct {
        SInt32 minimum, maximum;
        bool metric;
        SInt32 low, high;
        const char *label;
    } cases[] = {{0, 20, false, 0, 79, "[0.00 ... 0.79]"},
                 {2, 20, false, 8, 79, "[0.08 ... 0.79]"},
                 {0, 20, true, 0, 200, "[0.0 ... 20.0]"},
                 {-5, 5, true, -50, 50, "[-5.0 ... 5.0]"}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.low, ImageShiftArrowLimit(c.minimum, c.metric)) << c.label;
        EXPECT_EQ(c.high, ImageShiftArrowLimit(c.maximum, c.metric)) << c.label;
        EXPECT_EQ(c.label, Text(ImageShiftCopyRangeLabel(c.minimum, c.maximum, c.metric)));
    }
}

TEST(ImageShiftValues, FormatAndRangeCheck)
{
    const struct {
        const char *text;
        SInt32 minimum, maximum;
        bool metric;
        SInt32 result;
        // The text after completion: "5." gains a zero behind the point and ".5" one before it,
        // while "3" stays without a decimal. It is also handed out when the amount is out of
        // range, but stays NULL when the format is bad.
        const char *fixed;
    } cases[] = {
        {"1.25", 0, 20, true, kImageShiftAmountBadFormat, "(null)"},
        {"1.25", 0, 100, false, kImageShiftAmountOK, "1.25"},
        {"1.255", 0, 100, false, kImageShiftAmountBadFormat, "(null)"},
        {"1.2.3", 0, 20, true, kImageShiftAmountBadFormat, "(null)"},
        {"1.2.3", 0, 100, false, kImageShiftAmountBadFormat, "(null)"},
        {"5.", 0, 20, true, kImageShiftAmountOK, "5.0"},
        {".5", 0, 20, true, kImageShiftAmountOK, "0.5"},
        {".", 0, 20, true, kImageShiftAmountOK, ".0"},
        {"0.80", 0, 20, false, kImageShiftAmountOutOfRange, "0.80"},
        {"0.79", 0, 20, false, kImageShiftAmountOK, "0.79"},
        {"0.07", 2, 20, false, kImageShiftAmountOutOfRange, "0.07"},
        {"0.08", 2, 20, false, kImageShiftAmountOK, "0.08"},
        {"20.1", 0, 20, true, kImageShiftAmountOutOfRange, "20.1"},
        {"3", 5, 2, true, kImageShiftAmountOutOfRange, "3"}, /* high raised to low: only 5 */
        {"5", 5, 2, true, kImageShiftAmountOK, "5"},
    };
    for (const auto &c : cases) {
        Str text(c.text);
        // Starts as NULL because a bad format leaves nothing to hand out. Otherwise the caller
        // owns the string, and Text releases it after the comparison.
        CFStringRef fixed = NULL;
        ImageShiftBounds bounds = {0, 0};
        EXPECT_EQ(c.result, ImageShiftCheckAmount(text.s, c.minimum, c.maximum, c.metric, &fixed, &bounds)) << c.text;
        EXPECT_EQ(c.fixed, Text(fixed)) << c.text;
    }
    ImageShiftBounds bounds = {0, 0};
    Str text("0.80");
    // The fixed text may be left out with NULL. The bounds come back in the unit of the field,
    // here inches, rather than in millimetres or arrow steps.
    ImageShiftCheckAmount(text.s, 0, 20, false, NULL, &bounds);
    EXPECT_DOUBLE_EQ(0.0, bounds.low);
    EXPECT_DOUBLE_EQ(0.79, bounds.high);
}

TEST(ImageShiftValues, EveryInchAmountConvertsExactly)
{
    // Runs through 0.00 to 20.00 inches in steps of a hundredth, 2001 amounts, to catch
    // floating-point errors that a few chosen values could miss.
    for (int hundredths = 0; hundredths <= 2000; hundredths++) {
        char text[16];
        snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        Str amount(text), left("Left");
        // One hundredth of an inch is 2.54 tenths of a millimetre, so this integer is the exact
        // result times 100. For 0.01 inch it is 254: (254 + 50) / 100 gives the rounded 3, and 254
        // / 100 the cut-off 2. A product that fell just below a whole number would show up in the
        // companion, as 126 instead of 127 for 0.50.
        long exact = (long)hundredths * 254;
        EXPECT_EQ(std::to_string((exact + 50) / 100), Text(ImageShiftCopyStoredAmount(amount.s, false))) << text;
        EXPECT_EQ(exact / 100 == 0 ? "0" : "-" + std::to_string(exact / 100),
                  Text(ImageShiftCopyCompanion(amount.s, left.s, false)))
            << text;
        EXPECT_EQ(hundredths, ImageShiftArrowFromText(amount.s, false)) << text;
        // Rounding to a tenth of a millimetre is off by at most 0.05 mm, about 0.2 hundredths of
        // an inch. That is less than half a step, so the typed amount can be recovered from the
        // stored one.
        Str stored(std::to_string((exact + 50) / 100).c_str());
        EXPECT_EQ(text, Text(ImageShiftCopyTextFromStored(stored.s, false))) << text;
    }
}

TEST(ImageShiftValues, ACommaLocaleChangesNothing)
{
    // This locale writes the decimal point as a comma, so number functions that follow it would
    // stop reading "12.34" at the point. Without the locale on the machine the checks would prove
    // nothing, hence the assertion.
    ASSERT_NE(nullptr, setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "scripts/setup.sh makes the locale de_DE.UTF-8";
    Str text("12.34"), inches("1.50");
    EXPECT_EQ("12.3", Text(ImageShiftCopyNormalizedText(text.s, true)));
    EXPECT_EQ("123", Text(ImageShiftCopyStoredAmount(text.s, true)));
    EXPECT_EQ("381", Text(ImageShiftCopyStoredAmount(inches.s, false)));
    EXPECT_EQ("[0.00 ... 0.79]", Text(ImageShiftCopyRangeLabel(0, 20, false)));
    // Still a bad format because two decimals are one too many for millimetres, as in the C
    // locale. Both output arguments may be NULL.
    EXPECT_EQ(kImageShiftAmountBadFormat, ImageShiftCheckAmount(text.s, 0, 20, true, NULL, NULL));
    // The locale belongs to the whole process, so it is set back before other tests run.
    setlocale(LC_NUMERIC, "C");
}

/* ---- the reverse look-up --------------------------------------------------------------- */

CFDictionaryRef Row(const char *key, bool reverse)
{
    // Released when the function returns; the dictionary has retained the string by then. The
    // returned dictionary belongs to the caller.
    Str k(key);
    const void *keys[] = {CFSTR("Key"), CFSTR("Reverse")};
    const void *values[] = {k.s, reverse ? kCFBooleanTrue : kCFBooleanFalse};
    return CFDictionaryCreate(NULL, keys, values, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

class ReverseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFMutableArrayRef ud = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        CFMutableArrayRef lr = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
        // "Left" appears on both axes with opposite flags, so a look-up on the wrong axis gives
        // the wrong answer. "Mixed" and "MIXED" both match a binding of "mixed", and their flags
        // differ to show which row decides.
        const struct {
            CFMutableArrayRef axis;
            const char *key;
            bool reverse;
        } rows[] = {{ud, "Top", true}, {ud, "Left", false}, {ud, "Right", false}, {lr, "Left", true},
                    {ud, "Mixed", true}, {ud, "MIXED", false}};
        for (const auto &r : rows) {
            CFDictionaryRef row = Row(r.key, r.reverse);
            CFArrayAppendValue(r.axis, row);
            CFRelease(row);
        }
        // An element that is not a dictionary is counted in the table but must not disturb the
        // look-up.
        CFArrayAppendValue(ud, CFSTR("not a row"));
        const void *keys[] = {CFSTR("BindingKey"), CFSTR("UDShift"), CFSTR("LRShift")};
        // The setting does not hold the binding itself but the name of the model key to read it
        // from, here "Binding".
        const void *values[] = {CFSTR("Binding"), ud, lr};
        CFDictionaryRef setting = CFDictionaryCreate(NULL, keys, values, 3, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks);
        const void *skeys[] = {CFSTR("BackAutoReverseSetting")};
        const void *svalues[] = {setting};
        CFDictionaryRef section = CFDictionaryCreate(NULL, skeys, svalues, 1, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks);
        UtilFinishing_SetupBackAutoSettings(&table_, section);
        // The fixture gives up its references before a test does any look-up, so the table has to
        // keep alive by itself whatever it still needs.
        CFRelease(section);
        CFRelease(setting);
        CFRelease(ud);
        CFRelease(lr);
        model_ = CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    }
    void TearDown() override
    {
        UtilFinishing_ClearBackAutoSettings(&table_);
        CFRelease(model_);
    }
    // NULL removes the key, so that a case with no value does not inherit the one set by the case
    // before it.
    void Set(CFStringRef key, const char *value)
    {
        if (value == NULL) {
            CFDictionaryRemoveValue(model_, key);
            return;
        }
        Str v(value);
        CFDictionarySetValue(model_, key, v.s);
    }
    BackAutoReverseTable table_ = {};
    CFMutableDictionaryRef model_ = NULL;
};

TEST_F(ReverseTest, TheRulesInOrder)
{
    EXPECT_EQ(1, table_.setUp);
    EXPECT_EQ(6, table_.udCount); /* five rows (two differ only in letter case) and one element that is no row */
    EXPECT_EQ(1, table_.lrCount);
    // The cases follow the order of the decisions: a front key gives false at once, then
    // "BackAutoSetup" set to false stops the look-up, then the binding is needed, and last the
    // rows of the key's axis are searched. An absent "BackAutoSetup" does not stop it. Keys and
    // bindings match in any letter case, and the last matching row decides: "mixed" meets true,
    // then false, and gives false.
    const struct {
        const char *name;
        const char *binding;   /* NULL: none */
        const char *automatic; /* "BackAutoSetup", NULL: none */
        const char *key;
        bool reverse;
    } cases[] = {
        {"FrontKeyNeverReverses", "Top", NULL, "FrontUDShift", false},
        {"FrontKeyAnyCase", "Top", NULL, "frontudshift", false},
        {"AutoOffStops", "Top", "False", "BackUDShift", false},
        {"AutoOffAnyCase", "Top", "false", "BackUDShift", false},
        {"AutoAbsentStillLooksUp", "Top", NULL, "BackUDShift", true},
        {"AutoOnLooksUp", "Top", "True", "BackUDShift", true},
        {"NoBinding", NULL, "True", "BackUDShift", false},
        {"BackKeyAnyCase", "top", NULL, "backudshift", true},
        {"UnknownKey", "Top", NULL, "BackPage", false},
        {"RowWithoutReverse", "Left", NULL, "BackUDShift", false},
        {"OtherAxis", "Left", NULL, "BackLRShift", true},
        {"NoRowForTheBinding", "Right", NULL, "BackLRShift", false},
        {"LastMatchingRowWins", "mixed", NULL, "BackUDShift", false},
    };
    for (const auto &c : cases) {
        // The model is shared by all cases, so both entries are set or removed before the look-up.
        Set(CFSTR("Binding"), c.binding);
        Set(CFSTR("BackAutoSetup"), c.automatic);
        Str key(c.key);
        EXPECT_EQ(c.reverse, (bool)ImageShiftIsReverseInDictionary(model_, &table_, key.s)) << c.name;
    }
    Str key("BackUDShift");
    EXPECT_FALSE(ImageShiftIsReverseInDictionary(NULL, &table_, key.s));
    EXPECT_FALSE(ImageShiftIsReverseInDictionary(model_, NULL, key.s));
    BackAutoReverseTable empty = {};
    // The last case left "mixed" in the model. "Top" would reverse with the filled table, so a
    // false here is due to the empty table.
    Set(CFSTR("Binding"), "Top");
    EXPECT_FALSE(ImageShiftIsReverseInDictionary(model_, &empty, key.s));
}

TEST(BackValue, FrontDirectionAndReverse)
{
    // The back takes the front's direction, mirrored if reverse is set, and that direction gives
    // the sign: "Up" reversed counts as down, so 3 mm become 30, without reverse -30. The amount
    // is rounded like a stored one, not cut off like a companion, so 0.01 inch gives 3. 0.04 mm
    // rounds to 0 and loses its minus sign.
    const struct {
        const char *text;
        const char *front;
        bool reverse;
        bool metric;
        const char *back;
    } cases[] = {{"3", "Up", true, true, "30"},     {"3", "Up", false, true, "-30"},
                 {"3", "Down", true, true, "-30"},  {"0", "Up", true, true, "0"},
                 {"0", "Up", false, true, "0"},     {"2.5", "Left", false, false, "-635"},
                 {"0.01", "Right", false, false, "3"}, {"0.04", "Up", false, true, "0"}};
    for (const auto &c : cases) {
        Str text(c.text), front(c.front);
        EXPECT_EQ(c.back, Text(ImageShiftCopyBackValue(text.s, front.s, c.reverse, c.metric)))
            << c.text << " " << c.front << " " << c.reverse;
    }
}

} // namespace

namespace {

/* The sample driver's table: a side binding mirrors left and right on the back, a top binding
 * up and down. */
TEST(SampleDriverReverseTable, SideBindingsMirrorLeftAndRight)
{
    std::string path = std::string(PDE_STAGE_ROOT) + "/Library/Printers/Orvane/X7700/Plist/PDECustomize.plist";
    Str file(path.c_str());
    CFDictionaryRef root = MyPListCreateDictionaryFromPath(file.s);
    ASSERT_NE(nullptr, root) << path;
    // Borrowed from the root dictionary, which is therefore released only at the end of the test.
    CFDictionaryRef section = (CFDictionaryRef)CFDictionaryGetValue(root, CFSTR("Finishing"));
    BackAutoReverseTable table = {};
    UtilFinishing_SetupBackAutoSettings(&table, section);
    EXPECT_EQ(1, table.setUp);
    CFMutableDictionaryRef model =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const struct {
        const char *binding;
        bool ud, lr;
    } cases[] = {{"Left", false, true}, {"Right", false, true}, {"Top", true, false}};
    for (const auto &c : cases) {
        Str binding(c.binding);
        // Replaces the binding of the previous case. The model has no "BackAutoSetup" entry, and
        // its absence lets the look-up go on.
        CFDictionarySetValue(model, CFSTR("Binding"), binding.s);
        EXPECT_EQ(c.ud, (bool)ImageShiftIsReverseInDictionary(model, &table, CFSTR("BackUDShift"))) << c.binding;
        EXPECT_EQ(c.lr, (bool)ImageShiftIsReverseInDictionary(model, &table, CFSTR("BackLRShift"))) << c.binding;
    }
    CFRelease(model);
    UtilFinishing_ClearBackAutoSettings(&table);
    CFRelease(root);
}

} // namespace

namespace {

// Collects the messages in the order in which they are raised. It is a global because the hook is
// a plain function with no place for a test object.
std::vector<std::string> gAlerts;

SInt16 RecordAlert(SInt16, CFStringRef message, CFStringRef, SInt16, SInt16, CFStringRef, CFStringRef, CFStringRef,
                   Boolean, PMPrintSession)
{
    // The message is only borrowed from the caller of the hook, so Text must not release it.
    gAlerts.push_back(Text(message, false));
    return 1;
}

/* An amount field with a "digit" rule (the point permitted) of at least one character and
 * limits 0 to 20 mm. */
class AmountCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAlerts.clear();
        // Installed before a value is checked, so that a rejected amount lands in the list and the
        // test can compare its message.
        PDECoreTextSetAlertHook(RecordAlert);
        int one = 1, zero = 0, twenty = 20;
        CFNumberRef minLength = CFNumberCreate(NULL, kCFNumberIntType, &one);
        CFNumberRef minimum = CFNumberCreate(NULL, kCFNumberIntType, &zero);
        CFNumberRef maximum = CFNumberCreate(NULL, kCFNumberIntType, &twenty);
        // Permitted characters are listed by their character code as numbers, not as strings.
        // Without this entry the "digit" rule would have no exception for the point.
        int point = '.';
        CFNumberRef pointCode = CFNumberCreate(NULL, kCFNumberIntType, &point);
        CFArrayRef permitted = CFArrayCreate(NULL, (const void **)&pointCode, 1, &kCFTypeArrayCallBacks);
        const void *rk[] = {CFSTR("TextType"), CFSTR("MinLength"), CFSTR("Permitted")};
        const void *rv[] = {CFSTR("digit"), minLength, permitted};
        CFDictionaryRef rule = CFDictionaryCreate(NULL, rk, rv, 3, &kCFTypeDictionaryKeyCallBacks,
                                                  &kCFTypeDictionaryValueCallBacks);
        CFRelease(permitted);
        CFRelease(pointCode);
        const void *ik[] = {CFSTR("TextInfo"), CFSTR("MinValue"), CFSTR("MaxValue")};
        // The limits are whole millimetres even when a field is checked in inches, where 20
        // becomes 0.79.
        const void *iv[] = {rule, minimum, maximum};
        CFDictionaryRef item = CFDictionaryCreate(NULL, ik, iv, 3, &kCFTypeDictionaryKeyCallBacks,
                                                  &kCFTypeDictionaryValueCallBacks);
        // The record is set up from the item first; only afterwards does the fixture release its
        // own references to the item and its parts.
        PDEControlDataInitialize(&record_, kPDEControlKindEditText, CFSTR("FrontUDValue"), NULL, item);
        CFRelease(item);
        CFRelease(rule);
        CFRelease(minLength);
        CFRelease(minimum);
        CFRelease(maximum);
    }
    void TearDown() override
    {
        PDEControlDataFinalize(&record_);
        // NULL removes the hook, so that later tests do not go on filling the list.
        PDECoreTextSetAlertHook(NULL);
    }
    // Stores the text in the record as if it had been entered and then validates the record. The
    // result is true when the amount is accepted, and a completed text is then found in
    // record_.text.
    bool Check(const char *text, bool metric)
    {
        Str value(text);
        PDEControlDataSetPPDValueString(&record_, value.s);
        return FinishingControlDataValidationArgument(&record_, NULL, CFSTR("Up/down"), metric, NULL);
    }
    PDEControlData record_ = {};
};

TEST_F(AmountCheck, AcceptsCompletesOrRejectsWithItsAlert)
{
    // An accepted amount is completed in the record without an alert. Only what is missing around
    // the point is added: ".5" becomes "0.5" even in inches, not "0.50". The text still belongs to
    // the record, so it is read without a release.
    EXPECT_TRUE(Check("5.", true));
    EXPECT_EQ("5.0", Text(record_.text, false));
    EXPECT_TRUE(Check(".5", false));
    EXPECT_EQ("0.5", Text(record_.text, false));
    EXPECT_TRUE(gAlerts.empty());

    // Four rejections, one alert apiece, in this order: 0.80 inch is above 0.79; 1.25 mm lies
    // within the limits but has two decimals, which raises the range message too; the empty text
    // is shorter than the minimum length of 1; and "a" is neither a digit nor the permitted point.
    EXPECT_FALSE(Check("0.80", false));
    EXPECT_FALSE(Check("1.25", true));
    EXPECT_FALSE(Check("", true));
    EXPECT_FALSE(Check("1a", true));
    /* Without the bundle's "Core" table each message is its key. */
    EXPECT_EQ((std::vector<std::string>{"InputRangeAlertInch", "InputRangeAlertMilli", "TextLengthAlert",
                                        "IllegalTextAlert"}),
              gAlerts);
}

} // namespace
