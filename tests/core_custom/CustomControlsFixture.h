/*
 * CustomControlsFixture.h - a shown window with one edit text, little arrows, a push button
 * and a data browser, an owner callback that records every report, and helpers to act as the
 * user through the platform's input source.
 */
#ifndef TESTS_CORE_CUSTOM_FIXTURE_H
#define TESTS_CORE_CUSTOM_FIXTURE_H

#include <Carbon/Carbon.h>
#include <gtest/gtest.h>

#include "PDECoreControlData.h"
#include "PDECoreCustomControls.h"

#include <string>
#include <vector>

enum {
    kFieldID = 1,
    kArrowsID = 2,
    kButtonID = 3,
    kBrowserID = 4,
    kOtherFieldID = 5
};
constexpr OSType kTestSignature = 'TEST';

/* What the owner heard: one entry per report. */
struct Reports {
    std::vector<std::string> texts;   /* the field's text at each report */
    std::vector<UInt32> eventClasses; /* class of the event handed over (0 for none) */
    std::vector<UInt32> eventKinds;
    std::vector<SInt32> values;       /* the control's value at each report */
    std::vector<ControlPartCode> parts;
};

inline std::string ToUTF8(CFStringRef s)
{
    if (s == nullptr)
        return std::string();
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string out(static_cast<size_t>(size), '\0');
    CFStringGetCString(s, out.data(), size, kCFStringEncodingUTF8);
    out.resize(strlen(out.c_str()));
    return out;
}

inline CFStringRef MakeString(const std::string &utf8)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, utf8.c_str(), kCFStringEncodingUTF8);
}

/* A rule with the type and MaxLength and optional permitted and forbidden characters. The
 * arrays are borrowed: the edit-text state copies the rule. */
inline TextInfo MakeRule(UInt16 type, SInt16 maxLength, std::vector<UniChar> *permitted = nullptr,
                         std::vector<UniChar> *forbidden = nullptr)
{
    TextInfo rule = {};
    rule.textType = type;
    rule.maxLength = maxLength;
    if (permitted != nullptr) {
        rule.permittedCount = static_cast<UInt32>(permitted->size());
        rule.permitted = permitted->data();
    }
    if (forbidden != nullptr) {
        rule.forbiddenCount = static_cast<UInt32>(forbidden->size());
        rule.forbidden = forbidden->data();
    }
    return rule;
}

class CustomControlsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        PlatformUIReset();
        Rect bounds = {100, 100, 400, 500};
        ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &window));
        Rect fieldBounds = {10, 10, 32, 200};
        field = NewControl(CreateEditUnicodeTextControl(window, &fieldBounds, CFSTR(""), false, nullptr, &made),
                           kFieldID);
        Rect otherBounds = {40, 10, 62, 200};
        other = NewControl(CreateEditUnicodeTextControl(window, &otherBounds, CFSTR(""), false, nullptr, &made),
                           kOtherFieldID);
        Rect arrowBounds = {70, 10, 92, 26};
        arrows = NewControl(CreateLittleArrowsControl(window, &arrowBounds, 5, 0, 10, 1, &made), kArrowsID);
        Rect buttonBounds = {100, 10, 120, 90};
        button = NewControl(CreatePushButtonControl(window, &buttonBounds, CFSTR("Press"), &made), kButtonID);
        Rect browserBounds = {130, 10, 280, 300};
        browser = NewControl(CreateDataBrowserControl(window, &browserBounds, kDataBrowserListView, &made),
                             kBrowserID);
        ShowWindow(window);
        SelectWindow(window);
    }

    void TearDown() override
    {
        EtxControlDeleteData(etx);
        BtnControlDeleteData(btn);
        PlatformUIReset();
    }

    /* Binds the field to a copy of the rule (NULL: no rule). */
    void BindField(const TextInfo *rule)
    {
        ASSERT_TRUE(EtxControlCreateData(&etx, rule));
        ASSERT_EQ(noErr, EtxControlPrepareControl(etx, field, kPDEControlKindEditText, Record, this));
    }

    /* Sets the field's text and selection and gives it the focus. */
    void SetField(const std::string &text, SInt16 selStart = -1, SInt16 selEnd = -1)
    {
        ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));
        CFStringRef s = MakeString(text);
        ASSERT_EQ(noErr, SetEditTextCFString(field, s, false));
        CFIndex length = CFStringGetLength(s);
        CFRelease(s);
        if (selStart < 0)
            selStart = static_cast<SInt16>(length);
        if (selEnd < 0)
            selEnd = selStart;
        ASSERT_EQ(noErr, SetEditTextSelection(field, selStart, selEnd));
    }

    std::string FieldText() const { return TextOf(field); }

    static std::string TextOf(ControlRef control)
    {
        CFStringRef s = nullptr;
        CopyEditTextCFString(control, &s);
        std::string out = ToUTF8(s);
        if (s != nullptr)
            CFRelease(s);
        return out;
    }

    /* One user action through the input source; its status. */
    OSStatus Act(const std::string &action)
    {
        char message[512] = "";
        OSStatus status = PlatformPerformAction(action.c_str(), message, sizeof message);
        lastMessage = message;
        return status;
    }

    /* Puts Unicode text on the clipboard (nothing for an empty text clears it). */
    static void PutClipboard(const std::u16string &text)
    {
        ClearCurrentScrap();
        if (text.empty())
            return;
        ScrapRef scrap = nullptr;
        ASSERT_EQ(noErr, GetCurrentScrap(&scrap));
        ASSERT_EQ(noErr, PutScrapFlavor(scrap, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone,
                                        static_cast<Size>(text.size() * 2), text.data()));
    }

    /* The owner's callback: records the text, value and event of each report. */
    static void Record(ControlRef control, EventRef event, void *refcon)
    {
        CustomControlsTest *self = static_cast<CustomControlsTest *>(refcon);
        self->reports.texts.push_back(TextOf(control));
        self->reports.values.push_back(GetControl32BitValue(control));
        self->reports.eventClasses.push_back(event != nullptr ? GetEventClass(event) : 0);
        self->reports.eventKinds.push_back(event != nullptr ? GetEventKind(event) : 0);
        ControlPartCode part = kControlNoPart;
        if (event != nullptr)
            GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr,
                              &part);
        self->reports.parts.push_back(part);
        if (self->onReport)
            self->onReport(self);
    }

    ControlRef NewControl(OSStatus status, SInt32 id)
    {
        EXPECT_EQ(noErr, status) << "control " << id;
        ControlID cid = {kTestSignature, id};
        if (made != nullptr)
            SetControlID(made, &cid);
        ControlRef control = made;
        made = nullptr;
        return control;
    }

    WindowRef window = nullptr;
    ControlRef made = nullptr;
    ControlRef field = nullptr;
    ControlRef other = nullptr;
    ControlRef arrows = nullptr;
    ControlRef button = nullptr;
    ControlRef browser = nullptr;
    EtxControlData *etx = nullptr;
    BtnControlData *btn = nullptr;
    Reports reports;
    void (*onReport)(CustomControlsTest *) = nullptr;
    std::string lastMessage;
};

#endif /* TESTS_CORE_CUSTOM_FIXTURE_H */
