/*
 * control_data.cpp - the data tags of controls (texts, selections, edit-text callbacks,
 * fonts, default and cancel roles, popup menus, picture content, tabs), titles and the
 * callback makers of edit texts.
 */
#include "ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Reads a fixed-size tag value. The size must match exactly, and on an error nothing is written to
// out, so callers can pass a control's field directly and keep its old value on failure. The bytes
// are copied with memcpy because inData carries no promise of alignment; T must therefore be a
// plain copyable type.
template <typename T>
OSErr ReadValue(Size inSize, const void *inData, T *out)
{
    if (!inData)
        return paramErr;
    if (inSize != static_cast<Size>(sizeof(T)))
        return errDataSizeMismatch;
    std::memcpy(out, inData, sizeof(T));
    return noErr;
}

/* Copies a value out as GetControlData does: the size always, the bytes when there is room. */
OSErr WriteValue(const void *value, size_t size, Size inBufferSize, void *inBuffer, Size *outActualSize)
{
    // Set before the room check, so a caller whose buffer was too small still learns how much to
    // provide.
    if (outActualSize)
        *outActualSize = static_cast<Size>(size);
    // No buffer means a question about the size alone, which succeeds. GetControlDataSize depends
    // on this.
    if (!inBuffer)
        return noErr;
    if (inBufferSize < static_cast<Size>(size))
        return errDataSizeMismatch;
    std::memcpy(inBuffer, value, size);
    return noErr;
}

// Static and edit texts share the values of the plain text and CFString tags, so those tags are
// checked with this and not with IsEditText.
bool HasText(const Control *c)
{
    return IsEditText(c) || c->kind == kControlKindStaticText;
}

// Replaces the whole text, applies the length limit and moves the insertion point to the end. A
// limit of 0 means none, and static texts are not limited. With a limit of 5, "abcdefgh" becomes
// "abcde" and both selection ends become 5.
void SetTextInternal(Control *c, const std::u16string &text)
{
    c->text = text;
    if (IsEditText(c) && c->charLimit > 0 && c->text.size() > c->charLimit)
        c->text.resize(c->charLimit);
    // The selection fields hold 16 bits. Without the cap, a text of 65536 units would wrap round
    // to position 0.
    c->selStart = c->selEnd = static_cast<UInt16>(std::min<size_t>(c->text.size(), 0xFFFF));
}

// Puts the new text in place of the selection and leaves the insertion point behind it. In "hello"
// with selection 1 to 3, inserting "XY" gives "hXYlo" and position 3. With an empty selection this
// is a plain insertion.
void ReplaceSelection(Control *c, const std::u16string &insert)
{
    // Both ends are held within the text, and the end is never before the start, because substr
    // throws when its start lies beyond the string.
    size_t start = std::min<size_t>(c->selStart, c->text.size());
    size_t end = std::min<size_t>(std::max(c->selStart, c->selEnd), c->text.size());
    c->text = c->text.substr(0, start) + insert + c->text.substr(end);
    c->selStart = c->selEnd = static_cast<UInt16>(start + insert.size());
}

// Uses the same bounds as ReplaceSelection, so what is read is exactly what an insertion would
// replace: "el" for 1 to 3 in "hello".
std::u16string SelectedText(const Control *c)
{
    size_t start = std::min<size_t>(c->selStart, c->text.size());
    size_t end = std::min<size_t>(std::max(c->selStart, c->selEnd), c->text.size());
    return c->text.substr(start, end - start);
}

// The new icon or image is retained before the old one is released; in the other order, setting
// the same image again could destroy it in between. Content types other than these two are stored
// without taking a reference.
void SetContent(Control *c, const ControlButtonContentInfo &info)
{
    if (info.contentType == kControlContentIconRef && info.u.iconRef)
        AcquireIconRef(info.u.iconRef);
    else if (info.contentType == kControlContentCGImageRef && info.u.imageRef)
        CGImageRetain(info.u.imageRef);
    // Must run while c->content still holds the old value, or the new content would be the one
    // released.
    ReleaseContent(c);
    c->picturePath.clear();
    c->content = info;
}

} /* namespace */

// Outside the unnamed namespace because it is shared with other code. Both edit kinds behave alike
// for every tag below.
bool IsEditText(const Control *c)
{
    return c->kind == kControlKindEditUnicodeText || c->kind == kControlKindEditText;
}

} /* namespace ui */

using namespace ui;

// Sets one property chosen by tag. Each case first checks that the control's kind has the property
// and answers errDataNotSupported if not, then reads the value, so a rejected call leaves the
// control as it was. inPart matters only to the tab tags.
OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize, const void *inData)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    // A negative size must stop here, since the text buffer cases cast it to size_t, where it
    // would become enormous. Null data with size 0 passes; ReadValue then refuses it for
    // fixed-size values.
    if (inSize < 0 || (inSize > 0 && !inData))
        return paramErr;
    bool edit = IsEditText(c);
    switch (inTagName) {
    case kControlEditTextCFStringTag: { /* also kControlStaticTextCFStringTag */
        if (!HasText(c))
            return errDataNotSupported;
        // The data is the CFStringRef itself, not its characters, so inSize has to be the size of
        // a reference.
        CFStringRef s;
        OSErr err = ReadValue(inSize, inData, &s);
        if (err != noErr)
            return err;
        // A null string is let through; a non-null one must really be a CFString before it is
        // converted.
        if (s && !IsCFString(s))
            return paramErr;
        SetTextInternal(c, FromCF(s));
        return noErr;
    }
    // Writes the same text field as the CFString tag. Whether the control is a password field is
    // held in c->password, which this does not change.
    case kControlEditTextPasswordTag: {
        if (!edit)
            return errDataNotSupported;
        CFStringRef s;
        OSErr err = ReadValue(inSize, inData, &s);
        if (err != noErr)
            return err;
        SetTextInternal(c, FromCF(s));
        return noErr;
    }
    case kControlEditTextTextTag: /* also kControlStaticTextTextTag */
        if (!HasText(c))
            return errDataNotSupported;
        // Raw bytes in the system encoding. inSize is their count, so there is no fixed size to
        // check and no terminator is needed.
        SetTextInternal(c, FromSystemEncoding(inData, static_cast<size_t>(inSize)));
        return noErr;
    case kControlEditTextSelectionTag: {
        if (!edit)
            return errDataNotSupported;
        ControlEditTextSelectionRec sel;
        OSErr err = ReadValue(inSize, inData, &sel);
        if (err != noErr)
            return err;
        // The length is capped at 0x7FFF because the record's positions are signed 16-bit numbers.
        SInt16 len = static_cast<SInt16>(std::min<size_t>(c->text.size(), 0x7FFF));
        // Positions outside the text are pulled in and a reversed pair is put in order. For a text
        // of 5 units, 9 and 2 become 5 and 2, then 2 and 5; negative positions become 0. Asking
        // for 0 to 0x7FFF thus selects everything within that range.
        SInt16 start = std::clamp<SInt16>(sel.selStart, 0, len);
        SInt16 end = std::clamp<SInt16>(sel.selEnd, 0, len);
        if (start > end)
            std::swap(start, end);
        c->selStart = static_cast<UInt16>(start);
        c->selEnd = static_cast<UInt16>(end);
        return noErr;
    }
    case kControlEditTextKeyFilterTag:
        if (!edit)
            return errDataNotSupported;
        // To remove the filter, pass a pointer to a null routine; a null inData is an error and
        // keeps the present one. The validation and post-update tags work the same way.
        return ReadValue(inSize, inData, &c->keyFilter);
    case kControlEditTextValidationProcTag:
        if (!edit)
            return errDataNotSupported;
        return ReadValue(inSize, inData, &c->validation);
    case kControlEditUnicodeTextPostUpdateProcTag:
        if (!edit)
            return errDataNotSupported;
        return ReadValue(inSize, inData, &c->postUpdate);
    case kControlEditTextSingleLineTag: {
        if (!edit)
            return errDataNotSupported;
        // Read into a Boolean first because the incoming size is checked against that type, and
        // then reduced to true or false.
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        if (err == noErr)
            c->singleLine = b != 0;
        return err;
    }
    case kControlEditTextLockedTag: {
        if (!edit)
            return errDataNotSupported;
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        if (err == noErr)
            c->locked = b != 0;
        return err;
    }
    case kControlEditTextKeyScriptBehaviorTag:
        if (!edit)
            return errDataNotSupported;
        return ReadValue(inSize, inData, &c->keyScript);
    case kControlEditTextCharCount:
        if (!edit)
            return errDataNotSupported;
        // Stores the limit without touching the present text; SetTextInternal applies it when the
        // whole text is next set.
        return ReadValue(inSize, inData, &c->charLimit);
    case kControlEditTextInsertCFStringRefTag: {
        if (!edit)
            return errDataNotSupported;
        CFStringRef s;
        OSErr err = ReadValue(inSize, inData, &s);
        if (err != noErr)
            return err;
        ReplaceSelection(c, FromCF(s));
        return noErr;
    }
    case kControlEditTextInsertTextBufferTag:
        if (!edit)
            return errDataNotSupported;
        // As with the CFString form above, the bytes replace the current selection and do not just
        // get added at the end.
        ReplaceSelection(c, FromSystemEncoding(inData, static_cast<size_t>(inSize)));
        return noErr;
    case kControlStaticTextTruncTag: {
        if (c->kind != kControlKindStaticText)
            return errDataNotSupported;
        return ReadValue(inSize, inData, &c->trunc);
    }
    case kControlStaticTextIsMultilineTag: {
        if (c->kind != kControlKindStaticText)
            return errDataNotSupported;
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        if (err == noErr)
            c->multiline = b != 0;
        return err;
    }
    case kControlFontStyleTag: {
        ControlFontStyleRec style;
        OSErr err = ReadValue(inSize, inData, &style);
        // Open to every kind of control. A record whose flags are 0 takes the control's own font
        // away again.
        if (err == noErr)
            SetControlFontStyle(inControl, &style);
        return err;
    }
    case kControlPushButtonDefaultTag:
    case kControlPushButtonCancelTag: {
        if (!IsButtonKind(c->kind))
            return errDataNotSupported;
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        // The role is recorded in the window, so a button without one has nowhere to keep it; the
        // call then returns noErr and changes nothing.
        if (err != noErr || !c->owner)
            return err;
        // A window has one slot for each role, so making this button the default displaces the
        // former one. Clearing acts only when this button holds the slot; otherwise switching the
        // role off on one button would take it from another.
        Control *&role = inTagName == kControlPushButtonDefaultTag ? c->owner->defaultButton : c->owner->cancelButton;
        if (b)
            role = c;
        else if (role == c)
            role = nullptr;
        return noErr;
    }
    case kControlPopupButtonMenuHandleTag: {
        if (c->kind != kControlKindPopupButton && c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        MenuRef menu;
        OSErr err = ReadValue(inSize, inData, &menu);
        if (err == noErr)
            SetControlPopupMenuHandle(inControl, menu);
        return err;
    }
    case kControlPopupButtonMenuIDTag:
        if (c->kind != kControlKindPopupButton && c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        return ReadValue(inSize, inData, &c->menuID);
    case kControlPopupButtonCheckCurrentTag:
        if (c->kind != kControlKindPopupButton && c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        return inSize == static_cast<Size>(sizeof(Boolean)) ? OSErr(noErr) : OSErr(errDataSizeMismatch);
    case kControlIconContentTag: { /* also image well, bevel and round button content */
        ControlButtonContentInfo info;
        OSErr err = ReadValue(inSize, inData, &info);
        if (err == noErr)
            SetContent(c, info);
        return err;
    }
    case kControlIconTransformTag:
        return ReadValue(inSize, inData, &c->transform);
    case kControlIconAlignmentTag:
        return noErr;
    case kControlProgressBarIndeterminateTag: {
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        if (err == noErr)
            c->indeterminate = b != 0;
        return err;
    }
    case kControlProgressBarAnimatingTag:
        return noErr;
    case kControlTabEnabledFlagTag: {
        if (c->kind != kControlKindTabs)
            return errDataNotSupported;
        // Parts count from 1, so part 1 is tabs[0]. Testing for less than 1 first keeps a negative
        // part from turning into a huge index in the cast.
        if (inPart < 1 || static_cast<size_t>(inPart) > c->tabs.size())
            return errInvalidPartCode;
        Boolean b;
        OSErr err = ReadValue(inSize, inData, &b);
        if (err == noErr)
            c->tabs[static_cast<size_t>(inPart) - 1].enabled = b != 0;
        return err;
    }
    case kControlTabInfoTag: {
        if (c->kind != kControlKindTabs)
            return errDataNotSupported;
        if (inPart < 1 || static_cast<size_t>(inPart) > c->tabs.size())
            return errInvalidPartCode;
        ControlTabInfoRecV1 info;
        OSErr err = ReadValue(inSize, inData, &info);
        if (err == noErr)
            c->tabs[static_cast<size_t>(inPart) - 1].title = FromCF(info.name);
        // Only the name is taken from the record; the tab keeps its enabled state.
        return err;
    }
    default:
        return errDataNotSupported;
    }
}

// The reading side of SetControlData, with the same checks of kind. A null inBuffer asks for the
// size only.
OSErr GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize,
                     void *inBuffer, Size *outActualSize)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    bool edit = IsEditText(c);
    switch (inTagName) {
    case kControlEditTextCFStringTag:
    case kControlEditTextPasswordTag:
    case kControlEditTextInsertCFStringRefTag: {
        // The CFString tag serves static and edit texts alike, while the password and insertion
        // tags need an edit text.
        if (!HasText(c) || (inTagName != kControlEditTextCFStringTag && !edit))
            return errDataNotSupported;
        // Checked before the string is made, so a buffer too small for the reference cannot leave
        // a new string without an owner.
        if (inBuffer && inBufferSize < static_cast<Size>(sizeof(CFStringRef)))
            return errDataSizeMismatch;
        if (outActualSize)
            *outActualSize = sizeof(CFStringRef);
        if (inBuffer) {
            // ToCF makes a new string and the caller has to release it. The insertion tag reads
            // back the selected text; the other two give the whole text. Nothing is created for a
            // size query.
            CFStringRef s = ToCF(inTagName == kControlEditTextInsertCFStringRefTag ? SelectedText(c) : c->text);
            std::memcpy(inBuffer, &s, sizeof s);
        }
        return noErr;
    }
    case kControlEditTextTextTag: {
        if (!HasText(c))
            return errDataNotSupported;
        std::string bytes = ToSystemEncoding(c->text);
        if (outActualSize)
            *outActualSize = static_cast<Size>(bytes.size());
        // Unlike the fixed-size values, text is cut to the buffer and still returns noErr: 10
        // bytes into a buffer of 4 copies 4 and reports 10. Callers compare the two sizes to
        // notice a cut, and no terminator is added.
        if (inBuffer && inBufferSize > 0)
            std::memcpy(inBuffer, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(inBufferSize)));
        return noErr;
    }
    case kControlEditTextSelectionTag: {
        if (!edit)
            return errDataNotSupported;
        ControlEditTextSelectionRec sel = {static_cast<SInt16>(c->selStart), static_cast<SInt16>(c->selEnd)};
        return WriteValue(&sel, sizeof sel, inBufferSize, inBuffer, outActualSize);
    }
    case kControlEditTextKeyFilterTag:
        if (!edit)
            return errDataNotSupported;
        return WriteValue(&c->keyFilter, sizeof c->keyFilter, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextValidationProcTag:
        if (!edit)
            return errDataNotSupported;
        return WriteValue(&c->validation, sizeof c->validation, inBufferSize, inBuffer, outActualSize);
    case kControlEditUnicodeTextPostUpdateProcTag:
        if (!edit)
            return errDataNotSupported;
        return WriteValue(&c->postUpdate, sizeof c->postUpdate, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextSingleLineTag:
    case kControlEditTextLockedTag: {
        if (!edit)
            return errDataNotSupported;
        // Converted to Boolean before it is copied, so callers get the type and size that
        // SetControlData expects for the same tag.
        Boolean b = inTagName == kControlEditTextSingleLineTag ? c->singleLine : c->locked;
        return WriteValue(&b, sizeof b, inBufferSize, inBuffer, outActualSize);
    }
    case kControlEditTextKeyScriptBehaviorTag:
        if (!edit)
            return errDataNotSupported;
        return WriteValue(&c->keyScript, sizeof c->keyScript, inBufferSize, inBuffer, outActualSize);
    case kControlEditTextCharCount:
        if (!edit)
            return errDataNotSupported;
        return WriteValue(&c->charLimit, sizeof c->charLimit, inBufferSize, inBuffer, outActualSize);
    case kControlStaticTextTruncTag:
        if (c->kind != kControlKindStaticText)
            return errDataNotSupported;
        return WriteValue(&c->trunc, sizeof c->trunc, inBufferSize, inBuffer, outActualSize);
    case kControlStaticTextIsMultilineTag: {
        if (c->kind != kControlKindStaticText)
            return errDataNotSupported;
        Boolean b = c->multiline;
        return WriteValue(&b, sizeof b, inBufferSize, inBuffer, outActualSize);
    }
    case kControlFontStyleTag: {
        // A control without a font of its own reports an empty record, which SetControlFontStyle
        // would in turn read as a reset.
        ControlFontStyleRec style = c->hasFont ? c->font : ControlFontStyleRec();
        return WriteValue(&style, sizeof style, inBufferSize, inBuffer, outActualSize);
    }
    case kControlPushButtonDefaultTag:
    case kControlPushButtonCancelTag: {
        if (!IsButtonKind(c->kind))
            return errDataNotSupported;
        // A button without a window holds no role, so it answers false for both tags.
        Boolean b = c->owner && (inTagName == kControlPushButtonDefaultTag ? c->owner->defaultButton == c
                                                                             : c->owner->cancelButton == c);
        return WriteValue(&b, sizeof b, inBufferSize, inBuffer, outActualSize);
    }
    case kControlPopupButtonMenuHandleTag: {
        if (c->kind != kControlKindPopupButton && c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        MenuRef menu = c->menu ? Ref(c->menu) : nullptr;
        return WriteValue(&menu, sizeof menu, inBufferSize, inBuffer, outActualSize);
    }
    case kControlPopupButtonMenuIDTag:
        if (c->kind != kControlKindPopupButton && c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        return WriteValue(&c->menuID, sizeof c->menuID, inBufferSize, inBuffer, outActualSize);
    case kControlIconContentTag:
        // The record is copied as it stands, with no extra reference to the icon or image. It
        // stays the control's, and a caller keeping it beyond the next change must retain it.
        return WriteValue(&c->content, sizeof c->content, inBufferSize, inBuffer, outActualSize);
    case kControlIconTransformTag:
        return WriteValue(&c->transform, sizeof c->transform, inBufferSize, inBuffer, outActualSize);
    case kControlProgressBarIndeterminateTag: {
        Boolean b = c->indeterminate;
        return WriteValue(&b, sizeof b, inBufferSize, inBuffer, outActualSize);
    }
    case kControlTabEnabledFlagTag: {
        if (c->kind != kControlKindTabs)
            return errDataNotSupported;
        if (inPart < 1 || static_cast<size_t>(inPart) > c->tabs.size())
            return errInvalidPartCode;
        Boolean b = c->tabs[static_cast<size_t>(inPart) - 1].enabled;
        return WriteValue(&b, sizeof b, inBufferSize, inBuffer, outActualSize);
    }
    case kControlGroupBoxTitleRectTag: {
        if (c->kind != kControlKindGroupBox && c->kind != kControlKindCheckGroupBox &&
            c->kind != kControlKindPopupGroupBox)
            return errDataNotSupported;
        // Works out the title's area on a copy of the bounds. The left edge moves first because
        // the right edge is measured from it: with left 20, top 10, a line height of 16 and a
        // title 60 wide, the result runs from 28 to 88 across and 10 to 26 down.
        Rect r = c->bounds;
        r.bottom = static_cast<short>(r.top + LineHeight(ControlFontSize(c)));
        r.left = static_cast<short>(r.left + 8);
        r.right = static_cast<short>(r.left + TextWidth(c->title, ControlFontSize(c)));
        return WriteValue(&r, sizeof r, inBufferSize, inBuffer, outActualSize);
    }
    default:
        return errDataNotSupported;
    }
}

OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size *outMaxSize)
{
    if (!outMaxSize)
        return paramErr;
    // Passing no buffer makes GetControlData report the size alone, so its checks of control, kind
    // and part apply here too.
    return GetControlData(inControl, inPart, inTagName, 0, nullptr, outMaxSize);
}

OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec *inStyle)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    // Null and a record with no flags mean the same: go back to the default font.
    if (!inStyle || inStyle->flags == 0) {
        c->hasFont = false;
        c->font = ControlFontStyleRec();
        return noErr;
    }
    c->font = *inStyle;
    c->hasFont = true;
    // Justification is also kept in a field of its own, which changes only if the style says its
    // just value counts.
    if (inStyle->flags & kControlUseJustMask)
        c->just = inStyle->just;
    return noErr;
}

OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString)
{
    Control *c = AsControl(inControl);
    if (!c)
        return errUnknownControl;
    c->title = FromCF(inString);
    return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef *outString)
{
    Control *c = AsControl(inControl);
    if (!c || !outString)
        return errUnknownControl;
    *outString = ToCF(c->title);
    return noErr;
}

void SetControlTitle(ControlRef theControl, ConstStr255Param title)
{
    Control *c = AsControl(theControl);
    if (c)
        c->title = FromPascal(title);
}

// Always leaves a valid Pascal string when there is a buffer: for an unknown control, the zero
// length byte makes it empty.
void GetControlTitle(ControlRef theControl, Str255 title)
{
    Control *c = AsControl(theControl);
    if (!title)
        return;
    if (!c) {
        title[0] = 0;
        return;
    }
    ToPascal(c->title, title);
}

MenuRef GetControlPopupMenuHandle(ControlRef control)
{
    Control *c = AsControl(control);
    // A menu can be marked dead while the control still points to it; it is then reported as no
    // menu.
    return c && c->menu && !c->menu->dead ? Ref(c->menu) : nullptr;
}

MenuRef GetControlPopupMenuRef(ControlRef control)
{
    return GetControlPopupMenuHandle(control);
}

// Swaps the popup's menu and keeps a reference to it for as long as the control uses it. If
// popupMenu does not resolve to a menu, the control ends up with none.
void SetControlPopupMenuHandle(ControlRef control, MenuRef popupMenu)
{
    Control *c = AsControl(control);
    if (!c)
        return;
    Menu *m = AsMenu(popupMenu);
    // Setting the menu it already has is a no-op: no reference changes hands and the maximum is
    // not counted again.
    if (m == c->menu)
        return;
    if (m)
        RetainMenu(popupMenu);
    if (c->menu)
        ReleaseMenu(Ref(c->menu));
    c->menu = m;
    // PopupItemCount is given the control, so the new menu must already be in place for its items
    // to be counted.
    SetMaximumInternal(c, PopupItemCount(c));
}

void SetControlPopupMenuRef(ControlRef control, MenuRef popupMenu)
{
    SetControlPopupMenuHandle(control, popupMenu);
}

// The UPP is the routine's own pointer, with nothing allocated, which is why the matching dispose
// function has an empty body. The other two pairs below follow the same scheme.
ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeControlKeyFilterUPP(ControlKeyFilterUPP)
{
}

ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr userRoutine)
{
    return userRoutine;
}

void DisposeControlEditTextValidationUPP(ControlEditTextValidationUPP)
{
}

EditUnicodePostUpdateUPP NewEditUnicodePostUpdateUPP(EditUnicodePostUpdateProcPtr userRoutine)
{
    return userRoutine;
}

// Nothing to free, and a control that still holds this routine keeps calling the same address, so
// disposing does not detach it; that takes kControlEditUnicodeTextPostUpdateProcTag with a null
// routine.
void DisposeEditUnicodePostUpdateUPP(EditUnicodePostUpdateUPP)
{
}
