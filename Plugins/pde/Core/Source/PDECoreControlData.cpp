/*
 * PDECoreControlData.cpp - data accessors of text and popup controls, and the shortening of
 * static texts.
 */
#include "PDECoreControlData.h"

#include "PDECoreWindowUtil.h"

#include <algorithm>

static OSStatus SetDataAndRedraw(ControlRef control, ResType tag, Size size, const void *data, Boolean redraw);
static Boolean FitsUTF8(CFStringRef text, CFIndex maxBytes);
static Boolean OverflowsBounds(ControlRef control, OSStatus *status);

/*
 * CopyEditTextCFString() - the edit text's text as a new string (caller releases).
 */
OSStatus CopyEditTextCFString(ControlRef control, CFStringRef *text)
{
    if (text == NULL)
        return paramErr;
    *text = NULL;
    if (control == NULL)
        return paramErr;
    return GetControlData(control, kControlEntireControl, kControlEditTextCFStringTag, sizeof(CFStringRef), text,
                          NULL);
}

/*
 * SetEditTextCFString() - sets the edit text's text (the control keeps a copy).
 */
OSStatus SetEditTextCFString(ControlRef control, CFStringRef text, Boolean redraw)
{
    if (control == NULL)
        return paramErr;
    return SetDataAndRedraw(control, kControlEditTextCFStringTag, sizeof(CFStringRef), &text, redraw);
}

/*
 * SetEditTextText() - sets the edit text's text from a Pascal string.
 */
OSStatus SetEditTextText(ControlRef control, ConstStr255Param text, Boolean redraw)
{
    if (control == NULL || text == NULL)
        return paramErr;
    return SetDataAndRedraw(control, kControlEditTextTextTag, text[0], text + 1, redraw);
}

/*
 * SetEditTextSelection() - sets the selection range and redraws the control on success.
 */
OSStatus SetEditTextSelection(ControlRef control, SInt16 start, SInt16 end)
{
    ControlEditTextSelectionRec selection;

    if (control == NULL)
        return paramErr;
    selection.selStart = start;
    selection.selEnd = end;
    return SetDataAndRedraw(control, kControlEditTextSelectionTag, sizeof selection, &selection, true);
}

/*
 * GetEditTextSelection() - the selection range.
 */
OSStatus GetEditTextSelection(ControlRef control, SInt16 *start, SInt16 *end)
{
    ControlEditTextSelectionRec selection = {0, 0};
    OSStatus status;

    if (control == NULL || start == NULL || end == NULL)
        return paramErr;
    status = GetControlData(control, kControlEntireControl, kControlEditTextSelectionTag, sizeof selection,
                            &selection, NULL);
    *start = selection.selStart;
    *end = selection.selEnd;
    return status;
}

/*
 * GetEditTextCFStringLength() - the size of the text data.
 */
OSStatus GetEditTextCFStringLength(ControlRef control, Size *size)
{
    if (size == NULL)
        return paramErr;
    *size = 0;
    if (control == NULL)
        return paramErr;
    return GetControlDataSize(control, kControlEntireControl, kControlEditTextTextTag, size);
}

/*
 * GetEditTextIntValue() - the text as a decimal integer, 0 when there is none.
 */
SInt32 GetEditTextIntValue(ControlRef control)
{
    CFStringRef text = NULL;
    SInt32 value = 0;

    if (CopyEditTextCFString(control, &text) == noErr && text != NULL)
        value = CFStringGetIntValue(text);
    if (text != NULL)
        CFRelease(text);
    return value;
}

/*
 * SetEditTextSingleLine() - turns single-line mode on or off.
 */
OSStatus SetEditTextSingleLine(ControlRef control, Boolean singleLine)
{
    if (control == NULL)
        return paramErr;
    return SetControlData(control, kControlEntireControl, kControlEditTextSingleLineTag, sizeof singleLine,
                          &singleLine);
}

/*
 * SetEditTextKeyScriptBehavior() - sets which keyboard scripts the edit text accepts.
 */
OSStatus SetEditTextKeyScriptBehavior(ControlRef control, ControlKeyScriptBehavior behavior)
{
    if (control == NULL)
        return paramErr;
    return SetControlData(control, kControlEntireControl, kControlEditTextKeyScriptBehaviorTag, sizeof behavior,
                          &behavior);
}

/*
 * SetEditTextUnicodePostUpdateProc() - installs the procedure called after each change.
 */
OSStatus SetEditTextUnicodePostUpdateProc(ControlRef control, EditUnicodePostUpdateUPP proc)
{
    if (control == NULL)
        return paramErr;
    return SetControlData(control, kControlEntireControl, kControlEditUnicodeTextPostUpdateProcTag, sizeof proc,
                          &proc);
}

/*
 * SetEditTextValidationProc() - installs the procedure called after paste, cut or clear.
 */
OSStatus SetEditTextValidationProc(ControlRef control, ControlEditTextValidationUPP proc)
{
    if (control == NULL)
        return paramErr;
    return SetControlData(control, kControlEntireControl, kControlEditTextValidationProcTag, sizeof proc, &proc);
}

/*
 * CopyEditTextCurSelCFString() - the text being inserted (10.3 on) or the selected text
 * (before); a new string owned by the caller.
 */
OSStatus CopyEditTextCurSelCFString(ControlRef control, CFStringRef *text)
{
    CFStringRef whole = NULL;
    SInt16 start = 0, end = 0;
    OSStatus status;

    if (text == NULL)
        return paramErr;
    *text = NULL;
    if (control == NULL)
        return paramErr;
    if (GetSystemVersion() >= kPDECoreSystemVersion1030)
        return GetControlData(control, kControlEntireControl, kControlEditTextInsertCFStringRefTag,
                              sizeof(CFStringRef), text, NULL);

    status = CopyEditTextCFString(control, &whole);
    if (status == noErr)
        status = GetEditTextSelection(control, &start, &end);
    if (status == noErr && whole != NULL) {
        CFIndex length = CFStringGetLength(whole);
        CFIndex from = std::clamp<CFIndex>(start, 0, length);
        CFIndex to = std::clamp<CFIndex>(end, from, length);
        *text = CFStringCreateWithSubstring(kCFAllocatorDefault, whole, CFRangeMake(from, to - from));
        if (*text == NULL)
            status = memFullErr;
    }
    if (whole != NULL)
        CFRelease(whole);
    return status;
}

/*
 * ReplaceEditTextCurSelCFString() - puts text in place of the selection: by the control's
 * insertion from 10.3 on; before, by setting (before) + text + (after) and placing the caret
 * after the inserted text.
 */
OSStatus ReplaceEditTextCurSelCFString(ControlRef control, CFStringRef text, Boolean redraw)
{
    CFStringRef whole = NULL;
    CFMutableStringRef changed = NULL;
    SInt16 start = 0, end = 0;
    OSStatus status;

    if (control == NULL || text == NULL)
        return paramErr;
    if (GetSystemVersion() >= kPDECoreSystemVersion1030)
        return SetDataAndRedraw(control, kControlEditTextInsertCFStringRefTag, sizeof text, &text, redraw);

    status = CopyEditTextCFString(control, &whole);
    if (status == noErr)
        status = GetEditTextSelection(control, &start, &end);
    if (status != noErr || whole == NULL)
        goto done;
    {
        CFIndex length = CFStringGetLength(whole);
        CFIndex from = std::clamp<CFIndex>(start, 0, length);
        CFIndex to = std::clamp<CFIndex>(end, from, length);
        changed = CFStringCreateMutable(kCFAllocatorDefault, 0);
        CFStringRef before = CFStringCreateWithSubstring(kCFAllocatorDefault, whole, CFRangeMake(0, from));
        CFStringRef after = CFStringCreateWithSubstring(kCFAllocatorDefault, whole, CFRangeMake(to, length - to));
        if (changed != NULL && before != NULL && after != NULL) {
            CFStringAppend(changed, before);
            CFStringAppend(changed, text);
            CFStringAppend(changed, after);
        } else {
            status = memFullErr;
        }
        if (before != NULL)
            CFRelease(before);
        if (after != NULL)
            CFRelease(after);
        if (status != noErr)
            goto done;
        CFStringRef newText = changed;
        status = SetDataAndRedraw(control, kControlEditTextCFStringTag, sizeof newText, &newText, redraw);
        if (status == noErr) {
            CFIndex caret = std::min<CFIndex>(from + CFStringGetLength(text), 0x7FFF);
            status = SetEditTextSelection(control, (SInt16)caret, (SInt16)caret);
        }
    }

done:
    if (changed != NULL)
        CFRelease(changed);
    if (whole != NULL)
        CFRelease(whole);
    return status;
}

/*
 * SetStaticTextCFString() - sets a static text's text (the control keeps a copy).
 */
OSStatus SetStaticTextCFString(ControlRef control, CFStringRef text, Boolean redraw)
{
    if (control == NULL || text == NULL)
        return paramErr;
    return SetDataAndRedraw(control, kControlStaticTextCFStringTag, sizeof text, &text, redraw);
}

/*
 * GetPopupButtonMenuRef() - the popup button's menu (borrowed from the control).
 */
OSStatus GetPopupButtonMenuRef(ControlRef control, MenuRef *menu)
{
    if (menu == NULL)
        return paramErr;
    *menu = NULL;
    if (control == NULL)
        return paramErr;
    return GetControlData(control, kControlEntireControl, kControlPopupButtonMenuRefTag, sizeof(MenuRef), menu,
                          NULL);
}

/*
 * OmitStaticTextWithinBounds() - shortens the static text from its end, one composed
 * character at a time, each try shown as (rest) + "...", until its best rectangle no longer
 * reaches below its bounds or only one character is left. Returns the first measurement's
 * status.
 */
OSStatus OmitStaticTextWithinBounds(ControlRef control)
{
    CFStringRef original = NULL;
    OSStatus status;

    if (control == NULL)
        return paramErr;
    if (!OverflowsBounds(control, &status) || status != noErr)
        return status;
    if (GetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof original, &original,
                       NULL) != noErr ||
        original == NULL)
        return status;

    OSStatus ignored;
    Boolean overflows = true;
    for (CFIndex i = CFStringGetLength(original) - 1; i >= 1 && overflows; i--) {
        CFRange sequence = CFStringGetRangeOfComposedCharactersAtIndex(original, i);
        CFStringRef part = CFStringCreateWithSubstring(kCFAllocatorDefault, original, CFRangeMake(0, sequence.location));
        if (part == NULL)
            break;
        if (FitsUTF8(part, kPDECoreOmitTextMaxBytes)) {
            CFStringRef shortened = CFStringCreateWithFormat(kCFAllocatorDefault, NULL, CFSTR("%@..."), part);
            if (shortened != NULL) {
                SetStaticTextCFString(control, shortened, false);
                CFRelease(shortened);
                overflows = OverflowsBounds(control, &ignored);
            }
        }
        CFRelease(part);
    }
    CFRelease(original);
    return status;
}

/*
 * SetDataAndRedraw() - sets control data and, when that worked and redraw is set, draws the
 * control again. Returns the platform's status.
 */
static OSStatus SetDataAndRedraw(ControlRef control, ResType tag, Size size, const void *data, Boolean redraw)
{
    OSStatus status = SetControlData(control, kControlEntireControl, tag, size, data);
    if (status == noErr && redraw)
        Draw1Control(control);
    return status;
}

/*
 * FitsUTF8() - whether the text converts to UTF-8 in at most maxBytes bytes.
 */
static Boolean FitsUTF8(CFStringRef text, CFIndex maxBytes)
{
    CFIndex length = CFStringGetLength(text);
    CFIndex used = 0;
    CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, NULL, 0, &used);
    return converted == length && used <= maxBytes;
}

/*
 * OverflowsBounds() - whether the control's best rectangle for its text reaches below its
 * bounds; *status gets the measurement's status (no overflow when it fails).
 */
static Boolean OverflowsBounds(ControlRef control, OSStatus *status)
{
    Rect bounds, best;
    SInt16 baseline = 0;

    GetControlBounds(control, &bounds);
    *status = GetBestControlRect(control, &best, &baseline);
    return *status == noErr && best.bottom > bounds.bottom;
}
