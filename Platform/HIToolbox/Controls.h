/*
 * Controls.h - controls (views): kinds, identifiers, the embedding tree, values, states,
 * texts, the data tags of SetControlData/GetControlData, creation at run time, keyboard focus
 * and drawing.
 *
 * Every window has a root control; controls are embedded in it or in other controls. Bounds
 * are in the window's content coordinates whatever the nesting, as on the platform without
 * compositing: moving a control moves the controls embedded in it by the same amount.
 * Visible, enabled and active each hold for a control when its own flag is set and that of
 * every control it is embedded in. Values are kept within the minimum and maximum; a change of
 * the value, minimum or maximum sends kEventControlValueFieldChanged to the control.
 *
 * A radio group's value is the index (1-based) of its selected radio button among the radio
 * buttons embedded in it, 0 for none; its maximum follows the number of buttons. A popup
 * button's value is its selected menu item (1-based).
 */
#ifndef PLATFORM_HITOOLBOX_CONTROLS_H
#define PLATFORM_HITOOLBOX_CONTROLS_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/QuickDraw.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct ControlID {
    OSType signature;
    SInt32 id;
} ControlID;
typedef ControlID HIViewID;

typedef struct ControlKind {
    OSType signature;
    OSType kind;
} ControlKind;

typedef struct OpaqueIconRef *IconRef;
typedef UInt32 ControlFocusPart;

enum { kControlKindSignatureApple = PLATFORM_FOURCC('a', 'p', 'p', 'l') };

/* Control kinds (the kind of ControlKind). */
enum {
    kControlKindRoot = PLATFORM_FOURCC('r', 'o', 'o', 't'),
    kControlKindPushButton = PLATFORM_FOURCC('p', 'u', 's', 'h'),
    kControlKindCheckBox = PLATFORM_FOURCC('c', 'b', 'o', 'x'),
    kControlKindRadioButton = PLATFORM_FOURCC('r', 'd', 'i', 'o'),
    kControlKindRadioGroup = PLATFORM_FOURCC('r', 'g', 'r', 'p'),
    kControlKindPopupButton = PLATFORM_FOURCC('p', 'o', 'p', 'b'),
    kControlKindEditText = PLATFORM_FOURCC('e', 't', 'x', 't'),
    kControlKindEditUnicodeText = PLATFORM_FOURCC('e', 'u', 't', 'x'),
    kControlKindStaticText = PLATFORM_FOURCC('s', 't', 'x', 't'),
    kControlKindGroupBox = PLATFORM_FOURCC('g', 'r', 'p', 'b'),
    kControlKindCheckGroupBox = PLATFORM_FOURCC('c', 'g', 'r', 'p'),
    kControlKindPopupGroupBox = PLATFORM_FOURCC('p', 'g', 'r', 'p'),
    kControlKindUserPane = PLATFORM_FOURCC('u', 'p', 'a', 'n'),
    kControlKindPicture = PLATFORM_FOURCC('p', 'i', 'c', 't'),
    kControlKindIcon = PLATFORM_FOURCC('i', 'c', 'o', 'n'),
    kControlKindImageWell = PLATFORM_FOURCC('w', 'e', 'l', 'l'),
    kControlKindLittleArrows = PLATFORM_FOURCC('l', 'a', 'r', 'r'),
    kControlKindDataBrowser = PLATFORM_FOURCC('d', 'a', 't', 'b'),
    kControlKindSeparator = PLATFORM_FOURCC('s', 'e', 'p', 'a'),
    kControlKindRoundButton = PLATFORM_FOURCC('r', 'n', 'd', 'b'),
    kControlKindBevelButton = PLATFORM_FOURCC('b', 'e', 'v', 'l'),
    kControlKindTabs = PLATFORM_FOURCC('t', 'a', 'b', 's'),
    kControlKindSlider = PLATFORM_FOURCC('s', 'l', 'd', 'r'),
    kControlKindProgressBar = PLATFORM_FOURCC('p', 'r', 'g', 'b'),
    kControlKindChasingArrows = PLATFORM_FOURCC('c', 'a', 'r', 'r'),
    kControlKindPopupArrow = PLATFORM_FOURCC('p', 'a', 'r', 'r'),
    kControlKindDisclosureTriangle = PLATFORM_FOURCC('d', 'i', 's', 't'),
    kControlKindScrollBar = PLATFORM_FOURCC('s', 'b', 'a', 'r')
};

/* Part codes. */
enum {
    kControlNoPart = 0,
    kControlEntireControl = 0,
    kControlLabelPart = 1,
    kControlMenuPart = 2,
    kControlTrianglePart = 4,
    kControlEditTextPart = 5,
    kControlPicturePart = 6,
    kControlIconPart = 7,
    kControlClockPart = 8,
    kControlButtonPart = 10,
    kControlCheckBoxPart = 11,
    kControlRadioButtonPart = 12,
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlPageUpPart = 22,
    kControlPageDownPart = 23,
    kControlListBoxPart = 24,
    kControlImageWellPart = 26,
    kControlIndicatorPart = 129,
    kControlDisabledPart = 254,
    kControlInactivePart = 255,
    kControlFocusNoPart = 0,
    kControlFocusNextPart = -1,
    kControlFocusPrevPart = -2
};

/* Check box values. */
enum {
    kControlCheckBoxUncheckedValue = 0,
    kControlCheckBoxCheckedValue = 1,
    kControlCheckBoxMixedValue = 2,
    kControlRadioButtonUncheckedValue = 0,
    kControlRadioButtonCheckedValue = 1
};

/* Result codes of controls. */
enum {
    errMessageNotSupported = -30580,
    errDataNotSupported = -30581,
    errControlDoesntSupportFocus = -30582,
    errWindowDoesntSupportFocus = -30583,
    errCouldntSetFocus = -30585,
    errNoRootControl = -30586,
    errRootAlreadyExists = -30587,
    errInvalidPartCode = -30588,
    errControlsAlreadyExist = -30589,
    errControlIsNotEmbedder = -30590,
    errDataSizeMismatch = -30591,
    errControlHiddenOrDisabled = -30592,
    errCantEmbedIntoSelf = -30594,
    errCantEmbedRoot = -30595,
    errItemNotControl = -30596,
    controlInvalidDataVersionErr = -30597,
    controlPropertyInvalid = -5603,
    controlPropertyNotFoundErr = -5604,
    controlHandleInvalidErr = -30599
};

/* ---- data tags (SetControlData / GetControlData) ---------------------------------------- */

enum {
    /* edit texts ('eutx', 'etxt') */
    kControlEditTextTextTag = PLATFORM_FOURCC('t', 'e', 'x', 't'),          /* bytes, system encoding */
    kControlEditTextCFStringTag = PLATFORM_FOURCC('c', 'f', 's', 't'),      /* CFStringRef; Get: owned */
    kControlEditTextPasswordTag = PLATFORM_FOURCC('p', 'a', 's', 's'),      /* CFStringRef, a secret field's clear text */
    kControlEditTextSelectionTag = PLATFORM_FOURCC('s', 'e', 'l', 'e'),     /* ControlEditTextSelectionRec */
    kControlEditTextKeyFilterTag = PLATFORM_FOURCC('f', 'l', 't', 'r'),     /* ControlKeyFilterUPP */
    kControlEditTextValidationProcTag = PLATFORM_FOURCC('v', 'a', 'l', 'i'), /* ControlEditTextValidationUPP */
    kControlEditUnicodeTextPostUpdateProcTag = PLATFORM_FOURCC('u', 'p', 'u', 'p'), /* EditUnicodePostUpdateUPP */
    kControlEditTextSingleLineTag = PLATFORM_FOURCC('s', 'g', 'l', 'c'),    /* Boolean */
    kControlEditTextLockedTag = PLATFORM_FOURCC('l', 'o', 'c', 'k'),        /* Boolean */
    kControlEditTextKeyScriptBehaviorTag = PLATFORM_FOURCC('k', 's', 'c', 'r'), /* ControlKeyScriptBehavior */
    kControlEditTextInsertCFStringRefTag = PLATFORM_FOURCC('i', 'n', 'c', 'f'), /* Set: insert at the selection; Get: the selected text, owned */
    kControlEditTextInsertTextBufferTag = PLATFORM_FOURCC('i', 'n', 't', 'x'),  /* Set: insert bytes at the selection */
    kControlEditTextCharCount = PLATFORM_FOURCC('c', 'h', 'r', 'c'),        /* UInt32 limit (0: none) */
    /* static texts */
    kControlStaticTextTextTag = PLATFORM_FOURCC('t', 'e', 'x', 't'),
    kControlStaticTextCFStringTag = PLATFORM_FOURCC('c', 'f', 's', 't'),
    kControlStaticTextTruncTag = PLATFORM_FOURCC('t', 'r', 'u', 'n'),       /* TruncCode, -1 none */
    kControlStaticTextIsMultilineTag = PLATFORM_FOURCC('s', 't', 'i', 'm'), /* Boolean */
    /* every control */
    kControlFontStyleTag = PLATFORM_FOURCC('f', 'o', 'n', 't'),             /* ControlFontStyleRec */
    /* push buttons */
    kControlPushButtonDefaultTag = PLATFORM_FOURCC('d', 'f', 'l', 't'),     /* Boolean */
    kControlPushButtonCancelTag = PLATFORM_FOURCC('c', 'n', 'c', 'l'),      /* Boolean */
    /* popup buttons */
    kControlPopupButtonMenuHandleTag = PLATFORM_FOURCC('m', 'h', 'a', 'n'), /* MenuRef */
    kControlPopupButtonMenuRefTag = PLATFORM_FOURCC('m', 'h', 'a', 'n'),
    kControlPopupButtonMenuIDTag = PLATFORM_FOURCC('m', 'n', 'i', 'd'),     /* SInt16 */
    kControlPopupButtonCheckCurrentTag = PLATFORM_FOURCC('c', 'h', 'c', 'k'), /* Boolean */
    /* pictures, icons, image wells, bevel and round buttons */
    kControlIconContentTag = PLATFORM_FOURCC('c', 'o', 'n', 't'),           /* ControlButtonContentInfo */
    kControlImageWellContentTag = PLATFORM_FOURCC('c', 'o', 'n', 't'),
    kControlBevelButtonContentTag = PLATFORM_FOURCC('c', 'o', 'n', 't'),
    kControlRoundButtonContentTag = PLATFORM_FOURCC('c', 'o', 'n', 't'),
    kControlIconTransformTag = PLATFORM_FOURCC('t', 'r', 'f', 'm'),         /* IconTransformType */
    kControlIconAlignmentTag = PLATFORM_FOURCC('a', 'l', 'g', 'n'),
    kControlPictureHandleTag = PLATFORM_FOURCC('p', 'i', 'c', 'h'),         /* not supported */
    /* progress bars and chasing arrows */
    kControlProgressBarIndeterminateTag = PLATFORM_FOURCC('i', 'n', 'd', 'e'), /* Boolean */
    kControlProgressBarAnimatingTag = PLATFORM_FOURCC('a', 'n', 'i', 'm'),
    /* tabs */
    kControlTabEnabledFlagTag = PLATFORM_FOURCC('e', 'n', 'a', 'b'),        /* Boolean, part = tab index */
    kControlTabInfoTag = PLATFORM_FOURCC('t', 'a', 'b', 'i'),               /* ControlTabInfoRecV1, part = tab index */
    /* group boxes */
    kControlGroupBoxTitleRectTag = PLATFORM_FOURCC('t', 'r', 'e', 'c')      /* Rect */
};

typedef struct ControlEditTextSelectionRec {
    SInt16 selStart;
    SInt16 selEnd;
} ControlEditTextSelectionRec;

typedef SInt16 ControlKeyFilterResult;
enum { kControlKeyFilterBlockKey = 0, kControlKeyFilterPassKey = 1 };
/* Called for each key typed into an edit text before it is inserted; may change the codes. */
typedef ControlKeyFilterResult (*ControlKeyFilterProcPtr)(ControlRef theControl, SInt16 *keyCode, SInt16 *charCode,
                                                          EventModifiers *modifiers);
typedef ControlKeyFilterProcPtr ControlKeyFilterUPP;
PLATFORM_EXPORT ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr userRoutine);
PLATFORM_EXPORT void DisposeControlKeyFilterUPP(ControlKeyFilterUPP userUPP);

/* Called after a paste, cut or clear changed an edit text. */
typedef void (*ControlEditTextValidationProcPtr)(ControlRef control);
typedef ControlEditTextValidationProcPtr ControlEditTextValidationUPP;
PLATFORM_EXPORT ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr userRoutine);
PLATFORM_EXPORT void DisposeControlEditTextValidationUPP(ControlEditTextValidationUPP userUPP);

/* Called after every change of an edit text's text by the user; uniText points to a pointer to
 * the UTF-16 text (valid during the call), refcon is the control. */
typedef UInt32 UniCharArrayOffset;
typedef UniChar **UniCharArrayHandle;
typedef Boolean (*EditUnicodePostUpdateProcPtr)(UniCharArrayHandle uniText, UniCharCount uniTextLength,
                                                UniCharArrayOffset iStartOffset, UniCharArrayOffset iEndOffset,
                                                void *refcon);
typedef EditUnicodePostUpdateProcPtr EditUnicodePostUpdateUPP;
PLATFORM_EXPORT EditUnicodePostUpdateUPP NewEditUnicodePostUpdateUPP(EditUnicodePostUpdateProcPtr userRoutine);
PLATFORM_EXPORT void DisposeEditUnicodePostUpdateUPP(EditUnicodePostUpdateUPP userUPP);

typedef UInt32 ControlKeyScriptBehavior;
enum {
    kControlKeyScriptBehaviorAllowAnyScript = PLATFORM_FOURCC('a', 'n', 'y', 's'),
    kControlKeyScriptBehaviorPrefersRoman = PLATFORM_FOURCC('p', 'r', 'm', 'n'),
    kControlKeyScriptBehaviorRequiresRoman = PLATFORM_FOURCC('r', 'r', 'm', 'n')
};

/* Little arrows, tabs and sliders call their action with the part that was hit. */
typedef void (*ControlActionProcPtr)(ControlRef theControl, ControlPartCode partCode);
typedef ControlActionProcPtr ControlActionUPP;
PLATFORM_EXPORT ControlActionUPP NewControlActionUPP(ControlActionProcPtr userRoutine);
PLATFORM_EXPORT void DisposeControlActionUPP(ControlActionUPP userUPP);
PLATFORM_EXPORT void InvokeControlActionUPP(ControlRef theControl, ControlPartCode partCode, ControlActionUPP userUPP);

/* Fonts: with kControlUseThemeFontIDMask, font is a ThemeFontID (Appearance.h); with
 * kControlUseSizeMask alone, size gives the point size of the system face. */
typedef SInt16 ThemeFontID;
typedef struct ControlFontStyleRec {
    SInt16 flags;
    SInt16 font;
    SInt16 size;
    SInt16 style;
    SInt16 mode;
    SInt16 just;
    RGBColor foreColor;
    RGBColor backColor;
} ControlFontStyleRec;
enum {
    kControlUseFontMask = 0x0001,
    kControlUseFaceMask = 0x0002,
    kControlUseSizeMask = 0x0004,
    kControlUseForeColorMask = 0x0008,
    kControlUseBackColorMask = 0x0010,
    kControlUseModeMask = 0x0020,
    kControlUseJustMask = 0x0040,
    kControlUseThemeFontIDMask = 0x0080,
    kControlAddFontStyleMask = 0x0100,
    kControlAddToMetaFontMask = 0x0200
};
enum { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };

/* Content of pictures, icons and buttons with images. */
typedef SInt16 ControlContentType;
enum {
    kControlContentTextOnly = 0,
    kControlNoContent = 0,
    kControlContentIconSuiteRes = 1,
    kControlContentCIconRes = 2,
    kControlContentPictRes = 3,
    kControlContentICONRes = 4,
    kControlContentIconRef = 132,
    kControlContentCGImageRef = 134
};
typedef struct ControlButtonContentInfo {
    ControlContentType contentType;
    union {
        SInt16 resID;
        IconRef iconRef;
        CGImageRef imageRef;
        void *picture;
    } u;
} ControlButtonContentInfo;
typedef ControlButtonContentInfo *ControlButtonContentInfoPtr;
typedef ControlButtonContentInfo ControlImageContentInfo;

typedef SInt16 IconTransformType;
enum {
    kTransformNone = 0x0000,
    kTransformDisabled = 0x0001,
    kTransformSelected = 0x4000
};

typedef struct ControlTabEntry {
    ControlButtonContentInfo *icon;
    CFStringRef name;
    Boolean enabled;
} ControlTabEntry;
typedef struct ControlTabInfoRecV1 {
    SInt16 version;
    SInt16 iconSuiteID;
    CFStringRef name;
} ControlTabInfoRecV1;
enum { kControlTabInfoVersionOne = 1 };
typedef UInt16 ControlTabSize;
typedef UInt16 ControlTabDirection;
enum {
    kControlTabSizeLarge = 0,
    kControlTabSizeSmall = 1,
    kControlTabSizeMini = 3,
    kControlTabDirectionNorth = 0
};
typedef SInt16 ControlRoundButtonSize;
enum { kControlRoundButtonNormalSize = 0, kControlRoundButtonLargeSize = 2 };
typedef UInt16 ControlPopupArrowOrientation;
typedef UInt16 ControlPopupArrowSize;
enum {
    kControlPopupArrowOrientationEast = 0,
    kControlPopupArrowOrientationWest = 1,
    kControlPopupArrowOrientationNorth = 2,
    kControlPopupArrowOrientationSouth = 3,
    kControlPopupArrowSizeNormal = 0,
    kControlPopupArrowSizeSmall = 1
};
typedef UInt16 ControlSliderOrientation;
enum { kControlSliderPointsDownOrRight = 0, kControlSliderPointsUpOrLeft = 1, kControlSliderDoesNotPoint = 2 };
enum { kControlSupportsEmbedding = (1 << 1), kControlSupportsFocus = (1 << 2), kControlWantsActivate = (1 << 4) };

/* ---- creation ---------------------------------------------------------------------------- */

/* Each creator makes a visible, enabled control embedded in window's root control (or, with a
 * NULL window, a control without window that EmbedControl places later), stores it in
 * outControl and returns noErr; paramErr without bounds or out pointer. The window owns it.
 * Titles and texts are copied. */
PLATFORM_EXPORT OSStatus CreatePushButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                                 ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateCheckBoxControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                               SInt32 initialValue, Boolean autoToggle, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateRadioButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                                  SInt32 initialValue, Boolean autoToggle, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateRadioGroupControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl);
/* menuID is ignored (set the menu with SetControlPopupMenuHandle); value, minimum 1 and
 * maximum 0 until a menu is set. */
PLATFORM_EXPORT OSStatus CreatePopupButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                                  SInt16 menuID, Boolean variableWidth, SInt16 titleWidth,
                                                  SInt16 titleJustification, Style titleStyle,
                                                  ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateStaticTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text,
                                                 const ControlFontStyleRec *style, ControlRef *outControl);
/* isPassword makes a secret field: shown as bullets, its text read with kControlEditTextPasswordTag. */
PLATFORM_EXPORT OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text,
                                                      Boolean isPassword, const ControlFontStyleRec *style,
                                                      ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateEditTextControl(WindowRef window, const Rect *boundsRect, CFStringRef text,
                                               Boolean isPassword, Boolean useInlineInput,
                                               const ControlFontStyleRec *style, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateGroupBoxControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                               Boolean primary, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateUserPaneControl(WindowRef window, const Rect *boundsRect, UInt32 features,
                                               ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreatePictureControl(WindowRef window, const Rect *boundsRect,
                                              const ControlButtonContentInfo *content, Boolean dontTrack,
                                              ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateIconControl(WindowRef window, const Rect *boundsRect,
                                           const ControlButtonContentInfo *content, Boolean dontTrack,
                                           ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateImageWellControl(WindowRef window, const Rect *boundsRect,
                                                const ControlButtonContentInfo *content, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateLittleArrowsControl(WindowRef window, const Rect *boundsRect, SInt32 value,
                                                   SInt32 minimum, SInt32 maximum, SInt32 increment,
                                                   ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateSeparatorControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateRoundButtonControl(WindowRef window, const Rect *boundsRect,
                                                  ControlRoundButtonSize size, ControlButtonContentInfo *content,
                                                  ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateTabsControl(WindowRef window, const Rect *boundsRect, ControlTabSize size,
                                           ControlTabDirection direction, UInt16 numTabs,
                                           const ControlTabEntry *tabArray, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateSliderControl(WindowRef window, const Rect *boundsRect, SInt32 value, SInt32 minimum,
                                             SInt32 maximum, ControlSliderOrientation orientation,
                                             UInt16 numTickMarks, Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                             ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateProgressBarControl(WindowRef window, const Rect *boundsRect, SInt32 value,
                                                  SInt32 minimum, SInt32 maximum, Boolean indeterminate,
                                                  ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateChasingArrowsControl(WindowRef window, const Rect *boundsRect, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreatePopupArrowControl(WindowRef window, const Rect *boundsRect,
                                                 ControlPopupArrowOrientation orientation,
                                                 ControlPopupArrowSize size, ControlRef *outControl);
PLATFORM_EXPORT OSStatus CreateBevelButtonControl(WindowRef window, const Rect *boundsRect, CFStringRef title,
                                                  UInt16 thickness, UInt16 behavior,
                                                  ControlButtonContentInfoPtr info, SInt16 menuID,
                                                  UInt16 menuBehavior, UInt16 menuPlacement, ControlRef *outControl);

/* Frees the control with everything embedded in it and its handlers (kEventControlDispose is
 * sent first); a focused control loses the focus, a default or cancel button its role. */
PLATFORM_EXPORT void DisposeControl(ControlRef theControl);
PLATFORM_EXPORT Boolean IsValidControlHandle(ControlRef theControl);

/* ---- the tree ------------------------------------------------------------------------------ */

PLATFORM_EXPORT OSErr CreateRootControl(WindowRef inWindow, ControlRef *outControl);
PLATFORM_EXPORT OSErr GetRootControl(WindowRef inWindow, ControlRef *outControl);
/* Moves inControl (with what it embeds) into inContainer as its last sub-control, possibly
 * from another window; its bounds stay as they are. errCantEmbedIntoSelf when the container
 * is the control or inside it. */
PLATFORM_EXPORT OSErr EmbedControl(ControlRef inControl, ControlRef inContainer);
PLATFORM_EXPORT OSErr AutoEmbedControl(ControlRef inControl, WindowRef inWindow);
/* The container, errNoRootControl for a root control or a control without container. */
PLATFORM_EXPORT OSErr GetSuperControl(ControlRef inControl, ControlRef *outParent);
PLATFORM_EXPORT OSErr CountSubControls(ControlRef inControl, UInt16 *outNumChildren);
/* inIndex from 1. */
PLATFORM_EXPORT OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef *outSubControl);
PLATFORM_EXPORT WindowRef GetControlOwner(ControlRef control);
/* Depth-first search of the window's controls; errUnknownControl when none has that ID. */
PLATFORM_EXPORT OSStatus GetControlByID(WindowRef inWindow, const ControlID *inID, ControlRef *outControl);
PLATFORM_EXPORT OSStatus SetControlID(ControlRef inControl, const ControlID *inID);
PLATFORM_EXPORT OSStatus GetControlID(ControlRef inControl, ControlID *outID);
PLATFORM_EXPORT OSStatus GetControlKind(ControlRef inControl, ControlKind *outControlKind);
PLATFORM_EXPORT OSStatus GetControlFeatures(ControlRef inControl, UInt32 *outFeatures);

/* HIView names of the same tree. */
PLATFORM_EXPORT HIViewRef HIViewGetRoot(WindowRef inWindow);
PLATFORM_EXPORT HIViewRef HIViewGetSuperview(HIViewRef inView);
PLATFORM_EXPORT OSStatus HIViewAddSubview(HIViewRef inParent, HIViewRef inNewChild);
PLATFORM_EXPORT OSStatus HIViewRemoveFromSuperview(HIViewRef inView);
/* Searches inStartView and what it embeds. */
PLATFORM_EXPORT OSStatus HIViewFindByID(HIViewRef inStartView, HIViewID inID, HIViewRef *outControl);
PLATFORM_EXPORT Boolean HIViewIsVisible(HIViewRef inView);
PLATFORM_EXPORT OSStatus HIViewSetVisible(HIViewRef inView, Boolean inVisible);
PLATFORM_EXPORT Boolean HIViewIsEnabled(HIViewRef inView, HIViewRef *outEnablingView);
/* Draws the view now (the stand-in has no deferred drawing). */
PLATFORM_EXPORT OSStatus HIViewSetNeedsDisplay(HIViewRef inView, Boolean inNeedsDisplay);
/* The frame in the window's content coordinates (y down). */
PLATFORM_EXPORT OSStatus HIViewGetFrame(HIViewRef inView, CGRect *outRect);
PLATFORM_EXPORT OSStatus HIViewSetFrame(HIViewRef inView, const CGRect *inRect);
PLATFORM_EXPORT OSStatus HIViewGetBounds(HIViewRef inView, CGRect *outRect);

/* ---- geometry ------------------------------------------------------------------------------ */

PLATFORM_EXPORT Rect *GetControlBounds(ControlRef control, Rect *bounds);
/* Sets the bounds; embedded controls move with the top left corner. */
PLATFORM_EXPORT void SetControlBounds(ControlRef control, const Rect *bounds);
/* Moves the top left corner to (h, v), with everything embedded. */
PLATFORM_EXPORT void MoveControl(ControlRef theControl, SInt16 h, SInt16 v);
PLATFORM_EXPORT void SizeControl(ControlRef theControl, SInt16 w, SInt16 h);
/* The size that fits the control's content: for a static text its bounds' width and the
 * height of its wrapped text (Appearance.h metrics); for buttons the title plus margins. */
PLATFORM_EXPORT OSErr GetBestControlRect(ControlRef inControl, Rect *outRect, SInt16 *outBaseLineOffset);

/* ---- values ------------------------------------------------------------------------------ */

PLATFORM_EXPORT SInt16 GetControlValue(ControlRef theControl);
PLATFORM_EXPORT void SetControlValue(ControlRef theControl, SInt16 newValue);
PLATFORM_EXPORT SInt16 GetControlMinimum(ControlRef theControl);
PLATFORM_EXPORT void SetControlMinimum(ControlRef theControl, SInt16 newMinimum);
PLATFORM_EXPORT SInt16 GetControlMaximum(ControlRef theControl);
PLATFORM_EXPORT void SetControlMaximum(ControlRef theControl, SInt16 newMaximum);
PLATFORM_EXPORT SInt32 GetControl32BitValue(ControlRef theControl);
PLATFORM_EXPORT void SetControl32BitValue(ControlRef theControl, SInt32 newValue);
PLATFORM_EXPORT SInt32 GetControl32BitMinimum(ControlRef theControl);
PLATFORM_EXPORT void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum);
PLATFORM_EXPORT SInt32 GetControl32BitMaximum(ControlRef theControl);
PLATFORM_EXPORT void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum);
PLATFORM_EXPORT SInt32 GetControlViewSize(ControlRef theControl);
PLATFORM_EXPORT void SetControlViewSize(ControlRef theControl, SInt32 newViewSize);

/* ---- states ------------------------------------------------------------------------------ */

PLATFORM_EXPORT void ShowControl(ControlRef inControl);
PLATFORM_EXPORT void HideControl(ControlRef inControl);
PLATFORM_EXPORT OSErr SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDoDraw);
/* Its own flag and that of every container. */
PLATFORM_EXPORT Boolean IsControlVisible(ControlRef inControl);
PLATFORM_EXPORT OSStatus EnableControl(ControlRef inControl);
PLATFORM_EXPORT OSStatus DisableControl(ControlRef inControl);
PLATFORM_EXPORT Boolean IsControlEnabled(ControlRef inControl);
PLATFORM_EXPORT OSErr ActivateControl(ControlRef inControl);
PLATFORM_EXPORT OSErr DeactivateControl(ControlRef inControl);
PLATFORM_EXPORT Boolean IsControlActive(ControlRef inControl);
/* Highlights a part (kControlNoPart ends it; 255 deactivates as the older calls did). */
PLATFORM_EXPORT void HiliteControl(ControlRef theControl, ControlPartCode hiliteState);
PLATFORM_EXPORT Boolean IsControlHilited(ControlRef control);
PLATFORM_EXPORT UInt16 GetControlHilite(ControlRef control);

/* ---- drawing ------------------------------------------------------------------------------- */

/* Draws the control and what it embeds into the window's backing pixels when it is visible:
 * a kEventControlDraw event (with kEventParamCGContextRef, see CoreGraphics.h) goes to each,
 * whose standard handler draws the standard widget. */
PLATFORM_EXPORT void Draw1Control(ControlRef theControl);
PLATFORM_EXPORT void DrawOneControl(ControlRef theControl);

/* ---- texts, data and properties ----------------------------------------------------------- */

PLATFORM_EXPORT OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString);
/* The title, owned by the caller. */
PLATFORM_EXPORT OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef *outString);
PLATFORM_EXPORT void SetControlTitle(ControlRef theControl, ConstStr255Param title);
PLATFORM_EXPORT void GetControlTitle(ControlRef theControl, Str255 title);

/* Control data by tag (see the tags above). errDataNotSupported for a tag that the control's
 * kind does not have, errDataSizeMismatch for a wrong size. CFStringRef values are copied when
 * set; GetControlData of a CFStringRef tag gives a new string that the caller releases.
 * GetControlDataSize gives the bytes that GetControlData would copy (for 'text' the text's
 * length in the system encoding). */
PLATFORM_EXPORT OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize,
                                     const void *inData);
PLATFORM_EXPORT OSErr GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                                     Size inBufferSize, void *inBuffer, Size *outActualSize);
PLATFORM_EXPORT OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                                         Size *outMaxSize);
PLATFORM_EXPORT OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec *inStyle);

PLATFORM_EXPORT void SetControlReference(ControlRef theControl, SRefCon data);
PLATFORM_EXPORT SRefCon GetControlReference(ControlRef theControl);
PLATFORM_EXPORT OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
PLATFORM_EXPORT OSStatus GetControlCommandID(ControlRef inControl, UInt32 *outCommandID);
PLATFORM_EXPORT void SetControlAction(ControlRef theControl, ControlActionUPP actionProc);
PLATFORM_EXPORT ControlActionUPP GetControlAction(ControlRef theControl);

PLATFORM_EXPORT OSStatus SetControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag,
                                            ByteCount propertySize, const void *propertyData);
PLATFORM_EXPORT OSStatus GetControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag,
                                            ByteCount bufferSize, ByteCount *actualSize, void *propertyBuffer);
PLATFORM_EXPORT OSStatus GetControlPropertySize(ControlRef control, OSType propertyCreator, OSType propertyTag,
                                                ByteCount *size);
PLATFORM_EXPORT OSStatus RemoveControlProperty(ControlRef control, OSType propertyCreator, OSType propertyTag);

/* Popup buttons: the menu is retained by the control; setting one makes the maximum its item
 * count. */
PLATFORM_EXPORT MenuRef GetControlPopupMenuHandle(ControlRef control);
PLATFORM_EXPORT MenuRef GetControlPopupMenuRef(ControlRef control);
PLATFORM_EXPORT void SetControlPopupMenuHandle(ControlRef control, MenuRef popupMenu);
PLATFORM_EXPORT void SetControlPopupMenuRef(ControlRef control, MenuRef popupMenu);

/* ---- keyboard focus ------------------------------------------------------------------------ */

/* Moves the focus: kEventControlSetFocusPart goes to the control losing it (part
 * kControlFocusNoPart) and to the one getting it. Edit texts and data browsers take the
 * focus; errControlDoesntSupportFocus for other kinds, errControlHiddenOrDisabled for a
 * hidden or disabled control. An edit text that gets the focus has all its text selected. */
PLATFORM_EXPORT OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart);
/* noErr with NULL when no control has the focus. */
PLATFORM_EXPORT OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef *outControl);
PLATFORM_EXPORT OSErr ClearKeyboardFocus(WindowRef inWindow);
PLATFORM_EXPORT OSErr AdvanceKeyboardFocus(WindowRef inWindow);
PLATFORM_EXPORT OSErr ReverseKeyboardFocus(WindowRef inWindow);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_CONTROLS_H */
