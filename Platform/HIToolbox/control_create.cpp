/*
 * control_create.cpp - making controls at run time, one creator per kind.
 */
#include "ui_internal.h"

namespace ui {

namespace {

/* The common part of every creator: checks, makes, hands out. */
Control *Make(WindowRef window, OSType kind, const Rect *bounds, ControlRef *outControl, OSStatus *status)
{
    // Cleared before any check, so each failure below leaves the caller with a null control. Every
    // path also sets status, which lets the creators pass theirs in uninitialised.
    if (outControl)
        *outControl = nullptr;
    if (!bounds || !outControl) {
        *status = paramErr;
        return nullptr;
    }
    Window *w = AsWindow(window);
    // A null window is accepted and gives a control without an owner; only a non-null reference
    // that does not resolve to a window is an error.
    if (window && !w) {
        *status = errInvalidWindowRef;
        return nullptr;
    }
    Control *c = NewControl(w, kind, bounds);
    *outControl = Ref(c);
    *status = noErr;
    return c;
}

// Goes through SetControlData instead of writing the field, so that the icon or image gets its
// reference taken by the same code as a later change. The content tag is not tied to a control
// kind there, which is why pictures, icons, image wells, round and bevel buttons can share this
// helper.
void SetContentOf(Control *c, const ControlButtonContentInfo *content)
{
    if (content)
        SetControlData(Ref(c), kControlEntireControl, kControlIconContentTag, sizeof *content, content);
}

} /* namespace */

} /* namespace ui */

using namespace ui;

// The pattern for the creators below: Make does the checking and sets the status, and the body
// runs only when a control was made. The title is converted to the control's own string, so the
// CFString is not kept.
OSStatus CreatePushButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindPushButton, boundsRect, outControl, &status))
        c->title = FromCF(title);
    return status;
}

OSStatus CreateCheckBoxControl(WindowRef window, const Rect *boundsRect, CFStringRef title, SInt32 initialValue,
                               Boolean, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindCheckBox, boundsRect, outControl, &status)) {
        c->title = FromCF(title);
        // The start value goes through SetValueInternal, the same route as for radio buttons,
        // sliders and progress bars, not straight into the field.
        SetValueInternal(c, initialValue, false);
    }
    return status;
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title, SInt32 initialValue,
                                  Boolean, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindRadioButton, boundsRect, outControl, &status)) {
        c->title = FromCF(title);
        SetValueInternal(c, initialValue, false);
    }
    return status;
}

// Needs nothing beyond the common part, so the pointer Make returns is dropped; the caller gets
// the control through outControl and any failure through status.
OSStatus CreateRadioGroupControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindRadioGroup, boundsRect, outControl, &status);
    return status;
}

OSStatus CreatePopupButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title, SInt16 menuID, Boolean,
                                  SInt16, SInt16, Style, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindPopupButton, boundsRect, outControl, &status)) {
        c->title = FromCF(title);
        // Only the menu's number is recorded by this creator. The menu object itself is attached
        // by SetControlPopupMenuHandle, which also sets the maximum from the item count.
        c->menuID = menuID;
    }
    return status;
}

OSStatus CreateStaticTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text,
                                 const ControlFontStyleRec *style, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindStaticText, boundsRect, outControl, &status)) {
        c->text = FromCF(text);
        // The style is optional. Reading *outControl is sound here because Make has filled it in
        // whenever this body runs, and a style whose flags are 0 leaves the control with the
        // default font.
        if (style)
            SetControlFontStyle(*outControl, style);
    }
    return status;
}

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text, Boolean isPassword,
                                      const ControlFontStyleRec *style, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindEditUnicodeText, boundsRect, outControl, &status)) {
        c->text = FromCF(text);
        // Start and end are equal, so nothing is selected and the insertion point sits after the
        // text: a five-unit string gives 5 and 5. Positions count UTF-16 units, not visible
        // characters.
        c->selStart = c->selEnd = static_cast<UInt16>(c->text.size());
        c->password = isPassword != 0;
        if (style)
            SetControlFontStyle(*outControl, style);
    }
    return status;
}

// Sets up the same state as CreateEditUnicodeTextControl and differs in the kind. IsEditText
// accepts both kinds, so the edit-text tags of SetControlData and GetControlData work on either.
OSStatus CreateEditTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text, Boolean isPassword,
                               Boolean, const ControlFontStyleRec *style, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindEditText, boundsRect, outControl, &status)) {
        c->text = FromCF(text);
        c->selStart = c->selEnd = static_cast<UInt16>(c->text.size());
        c->password = isPassword != 0;
        if (style)
            SetControlFontStyle(*outControl, style);
    }
    return status;
}

OSStatus CreateGroupBoxControl(WindowRef window, const Rect *boundsRect, CFStringRef title, Boolean primary,
                               ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindGroupBox, boundsRect, outControl, &status)) {
        c->title = FromCF(title);
        // Boolean is an integer type in which any non-zero value may mean true; comparing with 0
        // reduces it to a plain yes or no.
        c->primary = primary != 0;
    }
    return status;
}

OSStatus CreateUserPaneControl(WindowRef window, const Rect *boundsRect, UInt32, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindUserPane, boundsRect, outControl, &status);
    return status;
}

// The content is handed on after the control exists, because SetContentOf addresses it by its
// reference. A null content is allowed and leaves the picture as NewControl made it.
OSStatus CreatePictureControl(WindowRef window, const Rect *boundsRect, const ControlButtonContentInfo *content,
                              Boolean, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindPicture, boundsRect, outControl, &status))
        SetContentOf(c, content);
    return status;
}

OSStatus CreateIconControl(WindowRef window, const Rect *boundsRect, const ControlButtonContentInfo *content, Boolean,
                           ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindIcon, boundsRect, outControl, &status))
        SetContentOf(c, content);
    return status;
}

// As with pictures and icons, the control takes its own reference to an icon or CGImage given
// here, so the caller keeps responsibility for its own.
OSStatus CreateImageWellControl(WindowRef window, const Rect *boundsRect, const ControlButtonContentInfo *content,
                                ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindImageWell, boundsRect, outControl, &status))
        SetContentOf(c, content);
    return status;
}

OSStatus CreateLittleArrowsControl(WindowRef window, const Rect *boundsRect, SInt32 value, SInt32 minimum,
                                   SInt32 maximum, SInt32, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindLittleArrows, boundsRect, outControl, &status)) {
        // The range is stored before the value so that SetValueInternal works with the caller's
        // limits and not with those left by NewControl. The slider and progress bar creators keep
        // the same order.
        c->minimum = minimum;
        c->maximum = maximum;
        SetValueInternal(c, value, false);
    }
    return status;
}

OSStatus CreateSeparatorControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindSeparator, boundsRect, outControl, &status);
    return status;
}

OSStatus CreateRoundButtonControl(WindowRef window, const Rect *boundsRect, ControlRoundButtonSize,
                                  ControlButtonContentInfo *content, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindRoundButton, boundsRect, outControl, &status))
        SetContentOf(c, content);
    return status;
}

OSStatus CreateTabsControl(WindowRef window, const Rect *boundsRect, ControlTabSize, ControlTabDirection,
                           UInt16 numTabs, const ControlTabEntry *tabArray, ControlRef *outControl)
{
    OSStatus status;
    // Tested before Make, so a count without an array creates no control at all. A count of 0 with
    // a null array is fine and gives a tab control without tabs.
    if (numTabs > 0 && !tabArray)
        return paramErr;
    if (Control *c = Make(window, kControlKindTabs, boundsRect, outControl, &status)) {
        for (UInt16 i = 0; i < numTabs; ++i) {
            Tab tab;
            // Each name is converted into the tab's own string, so tabArray and its strings are
            // not needed after the call.
            tab.title = FromCF(tabArray[i].name);
            tab.enabled = tabArray[i].enabled != 0;
            c->tabs.push_back(tab);
        }
        // Tab numbers start at 1, matching the part codes SetControlData accepts for tabs. Three
        // tabs give a range up to 3 with the first selected; no tabs give 0 and 0, where value 0
        // means no tab is selected.
        c->maximum = numTabs;
        c->value = numTabs > 0 ? 1 : 0;
    }
    return status;
}

OSStatus CreateSliderControl(WindowRef window, const Rect *boundsRect, SInt32 value, SInt32 minimum, SInt32 maximum,
                             ControlSliderOrientation, UInt16, Boolean, ControlActionUPP liveTrackingProc,
                             ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindSlider, boundsRect, outControl, &status)) {
        c->minimum = minimum;
        c->maximum = maximum;
        // The tracking routine is kept as the control's action, stored as passed, so null means
        // the slider has none.
        c->action = liveTrackingProc;
        SetValueInternal(c, value, false);
    }
    return status;
}

OSStatus CreateProgressBarControl(WindowRef window, const Rect *boundsRect, SInt32 value, SInt32 minimum,
                                  SInt32 maximum, Boolean indeterminate, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindProgressBar, boundsRect, outControl, &status)) {
        c->minimum = minimum;
        c->maximum = maximum;
        // The flag is kept beside the range and value, not in place of them, so switching it off
        // later through kControlProgressBarIndeterminateTag finds both still set.
        c->indeterminate = indeterminate != 0;
        SetValueInternal(c, value, false);
    }
    return status;
}

OSStatus CreateChasingArrowsControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindChasingArrows, boundsRect, outControl, &status);
    return status;
}

OSStatus CreatePopupArrowControl(WindowRef window, const Rect *boundsRect, ControlPopupArrowOrientation,
                                 ControlPopupArrowSize, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindPopupArrow, boundsRect, outControl, &status);
    return status;
}

// The one creator here that takes both a title and content. The two are stored separately, so
// either may be changed later without disturbing the other.
OSStatus CreateBevelButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title, UInt16, UInt16,
                                  ControlButtonContentInfoPtr info, SInt16, UInt16, UInt16, ControlRef *outControl)
{
    OSStatus status;
    if (Control *c = Make(window, kControlKindBevelButton, boundsRect, outControl, &status)) {
        c->title = FromCF(title);
        SetContentOf(c, info);
    }
    return status;
}

// Makes the bare control only; the creator adds no columns or rows of its own.
OSStatus CreateDataBrowserControl(WindowRef window, const Rect *boundsRect, DataBrowserViewStyle, ControlRef *outControl)
{
    OSStatus status;
    Make(window, kControlKindDataBrowser, boundsRect, outControl, &status);
    return status;
}
