/*
 * PDECoreControlData.h - accessors for the data of edit texts, static texts and popup buttons,
 * and shortening a static text until it fits its bounds.
 *
 * Each returns the platform's status, paramErr (-50) for a NULL control or out pointer. The
 * redraw flag draws the control again after a successful change.
 */
#ifndef PDECORE_CONTROLDATA_H
#define PDECORE_CONTROLDATA_H

#include <Carbon/Carbon.h>

/* Longest text, in UTF-8 bytes, that a shortened static text keeps before its "...". */
#define kPDECoreOmitTextMaxBytes 254

/* *text gets a new string with the edit text's text (the caller releases it), or NULL. */
OSStatus CopyEditTextCFString(ControlRef control, CFStringRef *text);
OSStatus SetEditTextCFString(ControlRef control, CFStringRef text, Boolean redraw);
/* The same from a Pascal string (length byte first, at most 255 bytes in the system encoding). */
OSStatus SetEditTextText(ControlRef control, ConstStr255Param text, Boolean redraw);
/* Selection range; setting it redraws the control on success. */
OSStatus SetEditTextSelection(ControlRef control, SInt16 start, SInt16 end);
OSStatus GetEditTextSelection(ControlRef control, SInt16 *start, SInt16 *end);
/* *size gets the size of the text data (bytes in the system encoding). */
OSStatus GetEditTextCFStringLength(ControlRef control, Size *size);
/* The text read as a decimal integer; 0 when it is empty, not a number or cannot be read. */
SInt32 GetEditTextIntValue(ControlRef control);
OSStatus SetEditTextSingleLine(ControlRef control, Boolean singleLine);
OSStatus SetEditTextKeyScriptBehavior(ControlRef control, ControlKeyScriptBehavior behavior);
OSStatus SetEditTextUnicodePostUpdateProc(ControlRef control, EditUnicodePostUpdateUPP proc);
OSStatus SetEditTextValidationProc(ControlRef control, ControlEditTextValidationUPP proc);
/* *text gets the text being inserted (from system 10.3 on the control's insertion text, below
 * the selected part of the text): a new string owned by the caller, or NULL. */
OSStatus CopyEditTextCurSelCFString(ControlRef control, CFStringRef *text);
/* Replaces the selection by text (from 10.3 on by the control's insertion, below by setting the
 * whole text and putting the caret after the inserted string). */
OSStatus ReplaceEditTextCurSelCFString(ControlRef control, CFStringRef text, Boolean redraw);
/* Sets a static text; paramErr also for a NULL text. */
OSStatus SetStaticTextCFString(ControlRef control, CFStringRef text, Boolean redraw);
/* *menu gets the popup button's menu (borrowed). */
OSStatus GetPopupButtonMenuRef(ControlRef control, MenuRef *menu);

/* While the static text does not fit its bounds (as the platform measures it, wrapping
 * included), drops one composed character at a time from the end of the original text and
 * shows the rest followed by "...". A one-character text is never shortened. Returns the
 * status of the first measurement. */
OSStatus OmitStaticTextWithinBounds(ControlRef control);

#endif /* PDECORE_CONTROLDATA_H */
