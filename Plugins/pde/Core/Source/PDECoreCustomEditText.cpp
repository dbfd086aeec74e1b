/*
 * PDECoreCustomEditText.cpp - the filtered edit text: what the user types, confirms through
 * inline input or pastes is checked against the field's text rule and display-width limit
 * before it goes in, cleaned after it went in, and each change is reported to the owner.
 *
 * Order of one typed key: the text-input event reaches EtxControlMainEvent, which asks the
 * control ('OsHp' kind 1) whether the text may go in; the standard handler inserts it, which
 * calls the post-update callback ('OsHp' kind 4), and the handler then sends kind 2. Whichever
 * of kinds 4 and 2 comes first while input is pending validates the insertion and reports it.
 * A paste is checked before the standard paste; its validation callback sends kind 3, which
 * validates the pasted text and reports it.
 */
#include "PDECoreCustomControls.h"

#include "PDECoreControlData.h"
#include "PDECorePageNum.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

/* Characters the edit text treats specially. */
#define kEtxMinusSign ((UniChar)'-')
#define kEtxYenSign ((UniChar)0x00A5)
/* Largest position the selection of an edit text can hold. */
#define kEtxMaxSelection 0x7FFF
/* Largest pending length kept, in bytes. */
#define kEtxMaxPendingBytes 0xFFFFFFFEu

static const EventTypeSpec kEtxEvents[] = {
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    {kEventClassControl, kEventControlEnabledStateChanged},
    {kPDEControlEventClass, kPDEControlEventInput},
    {kPDEControlEventClass, kPDEControlEventInputDone},
    {kPDEControlEventClass, kPDEControlEventValidate},
    {kPDEControlEventClass, kPDEControlEventPostUpdate},
};
static const ItemCount kEtxEventCount = sizeof kEtxEvents / sizeof kEtxEvents[0];

/* An edit text's text with its selected part taken out, and where the selection starts. */
typedef struct EtxFieldText {
    std::vector<UniChar> outside;
    CFIndex selStart;
} EtxFieldText;

static OSStatus EtxDispatch(EtxControlData *data, EventHandlerCallRef call, EventRef event);
static OSStatus EtxHandleInlineInput(EtxControlData *data, EventHandlerCallRef call, EventRef event);
static OSStatus EtxDecideInput(EtxControlData *data, EventRef event);
static void EtxFinishInput(EtxControlData *data, EventRef event);
static void EtxFinishPaste(EtxControlData *data, EventRef event);
static void EtxReport(EtxControlData *data, EventRef event);
static Boolean EtxInputPassesRule(const EtxControlData *data, const std::vector<UniChar> &text,
                                  const EtxFieldText &field);
static Boolean EtxFitsWidth(const EtxControlData *data, const UniChar *text, UniCharCount length,
                            const EtxFieldText &field);
static Boolean EtxIsPasteKey(EventRef event);
static Boolean EtxCopyEventText(EventRef event, EventParamName name, std::vector<UniChar> *text);
static void EtxCopyFieldText(ControlRef control, EtxFieldText *field);
static Boolean EtxFieldBeginsWithMinus(ControlRef control);
static UInt32 EtxNextCodePoint(const std::vector<UniChar> &text, size_t *index);
static UInt32 EtxByteLength(size_t units);
static void EtxSendEvent(UInt32 kind, ControlRef control, EventRef cause);
static void EtxFreeData(EtxControlData *data);

/*
 * EtxControlCreateData() - a new zeroed edit-text state in *data with a copy of the rule (a
 * zero rule for NULL), owned by the caller and freed by EtxControlDeleteData. Returns true,
 * false for a NULL place or when memory is short.
 */
Boolean EtxControlCreateData(EtxControlData **data, const TextInfo *rule)
{
    if (data == NULL)
        return false;
    *data = (EtxControlData *)calloc(1, sizeof **data);
    if (*data == NULL)
        return false;
    if (rule != NULL && CopyTextInfo(rule, &(*data)->rule) != noErr) {
        free(*data);
        *data = NULL;
        return false;
    }
    return true;
}

/*
 * EtxControlPrepareControl() - binds the state to the edit text (see the header). Returns 0,
 * -50 for bad arguments, or the platform's failure (the state is then left unbound).
 */
OSStatus EtxControlPrepareControl(EtxControlData *data, ControlRef control, PDEControlKind kind,
                                  PDEControlCallbackProc callback, void *refcon)
{
    (void)kind;
    OSStatus status = noErr;

    if (data == NULL || control == NULL)
        return paramErr;
    EtxControlDisposeControl(data);
    data->control = control;
    data->callback = callback;
    data->refcon = refcon;
    data->changed = false;
    data->pendingPaste = 0;
    data->pendingInput = 0;
    data->inputScript = 0;
    data->inlineCount = 0;

    SetEditTextSingleLine(control, true);
    if (data->rule.textType >= kTextTypeDigit && data->rule.textType <= kTextTypePageNum2)
        SetEditTextKeyScriptBehavior(control, kControlKeyScriptBehaviorRequiresRoman);

    data->handlerUPP = NewEventHandlerUPP(EtxControlMainEvent);
    data->postUpdateUPP = NewEditUnicodePostUpdateUPP(EtxControlUnicodePostUpdate);
    data->validationUPP = NewControlEditTextValidationUPP(EtxControlTextValidaton);
    if (data->handlerUPP == NULL || data->postUpdateUPP == NULL || data->validationUPP == NULL) {
        status = memFullErr;
        goto done;
    }
    status = InstallControlEventHandler(control, data->handlerUPP, kEtxEventCount, kEtxEvents, data, &data->handler);
    if (status == noErr)
        status = SetEditTextUnicodePostUpdateProc(control, data->postUpdateUPP);
    if (status == noErr)
        status = SetEditTextValidationProc(control, data->validationUPP);

done:
    if (status != noErr)
        EtxControlDisposeControl(data);
    return status;
}

/*
 * EtxControlMainEvent() - the edit text's handler; data is its state. Answers 0 for input it
 * refuses or consumes, else -9874 so that the standard handling goes on.
 */
OSStatus EtxControlMainEvent(EventHandlerCallRef call, EventRef event, void *refcon)
{
    EtxControlData *data = (EtxControlData *)refcon;

    if (data == NULL || event == NULL || data->deleted || data->control == NULL)
        return eventNotHandledErr;
    data->busy++;
    OSStatus result = EtxDispatch(data, call, event);
    data->busy--;
    if (data->busy == 0 && data->deleted)
        EtxFreeData(data);
    return result;
}

/*
 * EtxControlDisposeControl() - removes the handler and both callbacks from the control and
 * disposes them; the state keeps no control.
 */
void EtxControlDisposeControl(EtxControlData *data)
{
    if (data == NULL)
        return;
    if (data->handler != NULL)
        RemoveEventHandler(data->handler);
    data->handler = NULL;
    if (data->control != NULL && IsValidControlHandle(data->control)) {
        if (data->postUpdateUPP != NULL)
            SetEditTextUnicodePostUpdateProc(data->control, NULL);
        if (data->validationUPP != NULL)
            SetEditTextValidationProc(data->control, NULL);
    }
    if (data->handlerUPP != NULL)
        DisposeEventHandlerUPP(data->handlerUPP);
    if (data->postUpdateUPP != NULL)
        DisposeEditUnicodePostUpdateUPP(data->postUpdateUPP);
    if (data->validationUPP != NULL)
        DisposeControlEditTextValidationUPP(data->validationUPP);
    data->handlerUPP = NULL;
    data->postUpdateUPP = NULL;
    data->validationUPP = NULL;
    data->control = NULL;
}

/*
 * EtxControlDeleteData() - disposes the bindings of a bound state, clears its rule copy and
 * frees it. Called from inside one of the state's own handler calls (an owner that closes its
 * window on a change), the freeing waits until that call is over.
 */
void EtxControlDeleteData(EtxControlData *data)
{
    if (data == NULL || data->deleted)
        return;
    if (data->control != NULL)
        EtxControlDisposeControl(data);
    if (data->busy > 0) {
        data->deleted = true;
        return;
    }
    EtxFreeData(data);
}

/*
 * EtxControlTextValidaton() - the validation callback of the edit text: sends 'OsHp' kind 3
 * to the control.
 */
void EtxControlTextValidaton(ControlRef control)
{
    if (control != NULL)
        EtxSendEvent(kPDEControlEventValidate, control, NULL);
}

/*
 * EtxControlUnicodePostUpdate() - the post-update callback of the edit text: sends 'OsHp'
 * kind 4 to the control given as refcon. Returns true.
 */
Boolean EtxControlUnicodePostUpdate(UniCharArrayHandle text, UniCharCount length, UniCharArrayOffset start,
                                    UniCharArrayOffset end, void *refcon)
{
    (void)text;
    (void)length;
    (void)start;
    (void)end;
    if (refcon != NULL)
        EtxSendEvent(kPDEControlEventPostUpdate, (ControlRef)refcon, NULL);
    return true;
}

/*
 * EtxHandleUnicodeForKeyEvent() - typed (or confirmed) text: 'OsHp' kind 1 asks the control
 * whether it may go in; refused input is consumed (0). Accepted input goes through the rest
 * of the handler chain (the standard insertion), then kind 2 follows. Returns 0 when refused,
 * else the chain's answer.
 */
OSStatus EtxHandleUnicodeForKeyEvent(EtxControlData *data, EventHandlerCallRef call, EventRef event)
{
    if (data == NULL || data->control == NULL || event == NULL)
        return eventNotHandledErr;
    ControlRef control = data->control;

    EventRef ask = PDEControlCreateEvent(kPDEControlEventInput, control);
    if (ask != NULL) {
        SetEventParameter(ask, kPDEControlEventParamTextEvent, typeEventRef, sizeof event, &event);
        OSStatus answer = SendEventToEventTarget(ask, GetControlEventTarget(control));
        ReleaseEvent(ask);
        if (answer == noErr)
            return noErr;
    }

    OSStatus result = call != NULL ? CallNextEventHandler(call, event) : eventNotHandledErr;
    if (!data->deleted && data->control == control)
        EtxSendEvent(kPDEControlEventInputDone, control, event);
    return result;
}

/*
 * EtxHandleHICommandPaste() - checks a paste before the standard paste runs (see the header).
 * Without Unicode text on the clipboard the paste is left alone. Returns 0 when the paste is
 * consumed, -9874 when it may go on.
 */
OSStatus EtxHandleHICommandPaste(EtxControlData *data)
{
    ScrapRef scrap = NULL;
    Size size = 0;
    UniChar *text = NULL;
    OSStatus result = eventNotHandledErr;

    if (data == NULL || data->control == NULL)
        return eventNotHandledErr;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeUnicode, &size) != noErr ||
        size < (Size)sizeof(UniChar))
        return eventNotHandledErr;

    text = (UniChar *)malloc((size_t)size);
    if (text == NULL)
        return noErr;
    if (GetScrapFlavorData(scrap, kScrapFlavorTypeUnicode, &size, text) != noErr || size < (Size)sizeof(UniChar))
        goto done;
    {
        UniCharCount length = (UniCharCount)(size / (Size)sizeof(UniChar));
        EtxFieldText field;
        EtxCopyFieldText(data->control, &field);
        const Boolean signedNumber = data->rule.textType == kTextTypeSignedDigit;
        const Boolean pastedMinus = text[0] == kEtxMinusSign;
        const Boolean fieldMinus = !field.outside.empty() && field.outside[0] == kEtxMinusSign;

        if (!EtxFitsWidth(data, text, length, field)) {
            result = noErr;
            goto done;
        }
        if (signedNumber && pastedMinus && (field.selStart != 0 || fieldMinus)) {
            result = noErr;
            goto done;
        }
        data->pendingPaste = (UInt32)std::min<Size>(size, (Size)kEtxMaxPendingBytes);
    }

done:
    free(text);
    return result;
}

/*
 * EtxControlValidateText() - cleans the text just inserted: the insertedLength characters
 * before the selection's start are selected and validated against the rule with the room the
 * width limit leaves (no width limit without MaxLength); when that changed them they are
 * replaced. The caret ends after the (possibly shortened) insertion. Returns 0, -50 for a
 * NULL or unbound state, or the failure of reading the selection.
 */
OSStatus EtxControlValidateText(EtxControlData *data, UInt32 insertedLength)
{
    SInt16 start = 0, end = 0;
    CFStringRef inserted = NULL;
    OSStatus status;

    if (data == NULL || data->control == NULL)
        return paramErr;
    ControlRef control = data->control;
    status = GetEditTextSelection(control, &start, &end);
    if (status != noErr)
        return status;
    CFIndex caret = std::clamp<CFIndex>(std::min(start, end), 0, kEtxMaxSelection);
    CFIndex from = caret - (CFIndex)std::min<UInt32>(insertedLength, (UInt32)caret);
    if (from == caret)
        return noErr;

    status = SetEditTextSelection(control, (SInt16)from, (SInt16)caret);
    if (status == noErr)
        status = CopyEditTextCurSelCFString(control, &inserted);
    if (status == noErr && inserted != NULL) {
        SInt32 room = -1;
        if (data->rule.maxLength > 0) {
            SInt32 limit = data->rule.maxLength;
            if (data->rule.textType == kTextTypeSignedDigit && EtxFieldBeginsWithMinus(control))
                limit++;
            room = std::max<SInt32>(limit - (SInt32)MyGetEditTextByteSize(control), 0);
        }
        if (MyValidateCFString(&inserted, &data->rule, room))
            status = ReplaceEditTextCurSelCFString(control, inserted, true);
        caret = std::min<CFIndex>(from + CFStringGetLength(inserted), kEtxMaxSelection);
    }
    SetEditTextSelection(control, (SInt16)caret, (SInt16)caret);
    if (inserted != NULL)
        CFRelease(inserted);
    return status;
}

/* ---- helpers ----------------------------------------------------------------------------- */

/*
 * EtxDispatch() - one event of the edit text's handler: the paste key and command, the focus
 * change, typing, inline input and the core's own control events. Returns the answer.
 */
static OSStatus EtxDispatch(EtxControlData *data, EventHandlerCallRef call, EventRef event)
{
    UInt32 kind = GetEventKind(event);

    switch (GetEventClass(event)) {
    case kEventClassKeyboard:
        if ((kind == kEventRawKeyDown || kind == kEventRawKeyRepeat) && EtxIsPasteKey(event))
            return EtxHandleHICommandPaste(data);
        return eventNotHandledErr;
    case kEventClassCommand: {
        HICommand command;
        if (kind == kEventCommandProcess &&
            GetEventParameter(event, kEventParamDirectObject, typeHICommand, NULL, sizeof command, NULL, &command) ==
                noErr &&
            command.commandID == kHICommandPaste)
            return EtxHandleHICommandPaste(data);
        return eventNotHandledErr;
    }
    case kEventClassControl:
        if (kind == kEventControlSetFocusPart)
            data->changed = false;
        return eventNotHandledErr;
    case kEventClassTextInput:
        if (kind == kEventTextInputUnicodeForKeyEvent)
            return EtxHandleUnicodeForKeyEvent(data, call, event);
        if (kind == kEventTextInputUpdateActiveInputArea)
            return EtxHandleInlineInput(data, call, event);
        return eventNotHandledErr;
    case kPDEControlEventClass:
        switch (kind) {
        case kPDEControlEventInput:
            return EtxDecideInput(data, event);
        case kPDEControlEventInputDone:
        case kPDEControlEventPostUpdate:
            EtxFinishInput(data, event);
            return eventNotHandledErr;
        case kPDEControlEventValidate:
            EtxFinishPaste(data, event);
            return eventNotHandledErr;
        default:
            return eventNotHandledErr;
        }
    default:
        return eventNotHandledErr;
    }
}

/*
 * EtxHandleInlineInput() - an update of the active input area. Only updates that fix text
 * count: the first update of an input that is a Japanese yen sign is handled as typed text;
 * any other keeps the fixed length for the validation after the standard inline handling
 * (whose post-update callback sends kind 4). Returns the answer.
 */
static OSStatus EtxHandleInlineInput(EtxControlData *data, EventHandlerCallRef call, EventRef event)
{
    SInt32 fixLength = 0;
    ScriptLanguageRecord script = {smRoman, langEnglish};
    std::vector<UniChar> text;

    if (GetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, NULL, sizeof fixLength, NULL,
                          &fixLength) != noErr ||
        fixLength <= 0)
        return eventNotHandledErr;
    GetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, NULL, sizeof script, NULL, &script);
    EtxCopyEventText(event, kEventParamTextInputSendText, &text);

    if (data->inlineCount == 0 && !text.empty() && script.fScript == smJapanese &&
        script.fLanguage == langJapanese && text[0] == kEtxYenSign) {
        OSStatus result = EtxHandleUnicodeForKeyEvent(data, call, event);
        if (!data->deleted) {
            data->pendingInput = 0;
            data->inlineCount++;
        }
        return result;
    }
    data->pendingInput = (UInt32)fixLength;
    data->inputScript = script.fScript;
    data->inlineCount++;
    return eventNotHandledErr;
}

/*
 * EtxDecideInput() - 'OsHp' kind 1: whether the text of the causing text-input event may go
 * in. Control characters always may (backspace and delete count as a change, reported after
 * the deletion); other text must pass the rule's characters and the width limit and is kept
 * pending for its validation. Answers 0 to refuse, -9874 to accept.
 */
static OSStatus EtxDecideInput(EtxControlData *data, EventRef event)
{
    EventRef textEvent = NULL;
    std::vector<UniChar> text;

    if (GetEventParameter(event, kPDEControlEventParamTextEvent, typeEventRef, NULL, sizeof textEvent, NULL,
                          &textEvent) != noErr ||
        textEvent == NULL || !EtxCopyEventText(textEvent, kEventParamTextInputSendText, &text) || text.empty())
        return eventNotHandledErr;

    size_t index = 0;
    UInt32 first = EtxNextCodePoint(text, &index);
    if (UnicodeIsControl(first)) {
        /* Nothing is inserted, so nothing is left to validate: a deletion is only reported
         * (validating the character before the caret would drop it from a field loaded
         * beyond its limit), and caret keys are not reported at all. */
        if (first == kBackspaceCharCode || first == kDeleteCharCode)
            data->changed = true;
        return eventNotHandledErr;
    }

    EtxFieldText field;
    EtxCopyFieldText(data->control, &field);
    if (!EtxInputPassesRule(data, text, field) || !EtxFitsWidth(data, text.data(), text.size(), field))
        return noErr;
    data->changed = true;
    data->pendingInput = EtxByteLength(text.size());
    return eventNotHandledErr;
}

/*
 * EtxFinishInput() - 'OsHp' kinds 2 and 4: with input pending, the insertion is validated
 * and reported and the state cleared; without, a change noted earlier is reported.
 */
static void EtxFinishInput(EtxControlData *data, EventRef event)
{
    if (data->pendingInput == 0) {
        if (data->changed) {
            data->changed = false;
            EtxReport(data, event);
        }
        return;
    }
    EtxControlValidateText(data, data->pendingInput / sizeof(UniChar));
    data->changed = false;
    data->pendingInput = 0;
    data->inputScript = 0;
    data->inlineCount = 0;
    EtxReport(data, event);
}

/*
 * EtxFinishPaste() - 'OsHp' kind 3 (after a paste, cut or clear): the pasted text, if any, is
 * validated; the change is reported.
 */
static void EtxFinishPaste(EtxControlData *data, EventRef event)
{
    UInt32 pasted = data->pendingPaste / sizeof(UniChar);
    data->pendingPaste = 0;
    if (pasted > 0)
        EtxControlValidateText(data, pasted);
    EtxReport(data, event);
}

/* Tells the owner that the text changed. */
static void EtxReport(EtxControlData *data, EventRef event)
{
    if (data->callback != NULL && data->control != NULL)
        data->callback(data->control, event, data->refcon);
}

/*
 * EtxInputPassesRule() - whether the characters of typed text may go in at the selection:
 * page lists keep their form (the page-list filter on the text as it grows; a field still
 * empty only needs the rule's characters), a signed number takes a '-' only in front of a
 * field that has none, other types test every character against the rule.
 */
static Boolean EtxInputPassesRule(const EtxControlData *data, const std::vector<UniChar> &text,
                                  const EtxFieldText &field)
{
    const TextInfo *rule = &data->rule;

    switch (rule->textType) {
    case kTextTypeChapter:
    case kTextTypePageNum:
    case kTextTypePageNum2: {
        std::vector<UniChar> working = field.outside;
        size_t at = (size_t)std::clamp<CFIndex>(field.selStart, 0, (CFIndex)working.size());
        for (UniChar c : text) {
            Boolean accepted;
            if (working.empty()) {
                accepted = UnicodeKeyFilterWithTextInfo(c, rule);
            } else {
                CFStringRef current = CFStringCreateWithCharacters(kCFAllocatorDefault, working.data(),
                                                                   (CFIndex)working.size());
                if (current == NULL)
                    return false;
                accepted = PageNumKeyFilterEx(c, rule, current, (CFIndex)at);
                CFRelease(current);
            }
            if (!accepted)
                return false;
            working.insert(working.begin() + (std::ptrdiff_t)at, c);
            at++;
        }
        return true;
    }
    case kTextTypeSignedDigit: {
        const Boolean fieldMinus = !field.outside.empty() && field.outside[0] == kEtxMinusSign;
        for (size_t index = 0; index < text.size();) {
            size_t at = index;
            UInt32 code = EtxNextCodePoint(text, &index);
            if (!UnicodeKeyFilterWithTextInfo(code, rule))
                return false;
            if (code == kEtxMinusSign && (at != 0 || field.selStart != 0 || fieldMinus))
                return false;
        }
        return true;
    }
    default:
        for (size_t index = 0; index < text.size();)
            if (!UnicodeKeyFilterWithTextInfo(EtxNextCodePoint(text, &index), rule))
                return false;
        return true;
    }
}

/*
 * EtxFitsWidth() - whether the field outside its selection and the new text together stay
 * within MaxLength (one more for a signed number when the new text or the field starts with
 * '-'). Always true without MaxLength.
 */
static Boolean EtxFitsWidth(const EtxControlData *data, const UniChar *text, UniCharCount length,
                            const EtxFieldText &field)
{
    if (data->rule.maxLength <= 0)
        return true;
    SInt32 limit = data->rule.maxLength;
    if (data->rule.textType == kTextTypeSignedDigit &&
        ((length > 0 && text[0] == kEtxMinusSign) || (!field.outside.empty() && field.outside[0] == kEtxMinusSign)))
        limit++;
    UInt64 width = (UInt64)MyGetEditTextByteSize(data->control) + MyGetUnicodeTextByteSize(text, length);
    return width <= (UInt64)limit;
}

/* Whether a raw key event is Command-V. */
static Boolean EtxIsPasteKey(EventRef event)
{
    UInt32 modifiers = 0;
    char charCode = 0;
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, NULL, sizeof modifiers, NULL, &modifiers);
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, NULL, sizeof charCode, NULL, &charCode);
    return (modifiers & cmdKey) != 0 && (charCode == 'v' || charCode == 'V');
}

/* The UTF-16 text of an event parameter into text. Returns false when it is absent. */
static Boolean EtxCopyEventText(EventRef event, EventParamName name, std::vector<UniChar> *text)
{
    ByteCount size = 0;
    text->clear();
    if (GetEventParameter(event, name, typeUnicodeText, NULL, 0, &size, NULL) != noErr)
        return false;
    text->resize(size / sizeof(UniChar));
    if (text->empty())
        return true;
    if (GetEventParameter(event, name, typeUnicodeText, NULL, text->size() * sizeof(UniChar), NULL, text->data()) !=
        noErr) {
        text->clear();
        return false;
    }
    return true;
}

/* The edit text's text without its selected part, and the selection's start (0 and an empty
 * text when it cannot be read). */
static void EtxCopyFieldText(ControlRef control, EtxFieldText *field)
{
    CFStringRef whole = NULL;
    SInt16 start = 0, end = 0;

    field->outside.clear();
    field->selStart = 0;
    if (CopyEditTextCFString(control, &whole) != noErr || whole == NULL)
        return;
    CFIndex length = CFStringGetLength(whole);
    if (GetEditTextSelection(control, &start, &end) != noErr)
        start = end = (SInt16)std::min<CFIndex>(length, kEtxMaxSelection);
    CFIndex from = std::clamp<CFIndex>(std::min(start, end), 0, length);
    CFIndex to = std::clamp<CFIndex>(std::max(start, end), from, length);
    field->outside.resize((size_t)(length - (to - from)));
    if (from > 0)
        CFStringGetCharacters(whole, CFRangeMake(0, from), field->outside.data());
    if (to < length)
        CFStringGetCharacters(whole, CFRangeMake(to, length - to), field->outside.data() + from);
    field->selStart = from;
    CFRelease(whole);
}

/* Whether the edit text's whole text begins with '-'. */
static Boolean EtxFieldBeginsWithMinus(ControlRef control)
{
    CFStringRef whole = NULL;
    Boolean minus = false;
    if (CopyEditTextCFString(control, &whole) == noErr && whole != NULL) {
        minus = CFStringGetLength(whole) > 0 && CFStringGetCharacterAtIndex(whole, 0) == kEtxMinusSign;
        CFRelease(whole);
    }
    return minus;
}

/* The code point at *index (a surrogate pair combined); *index moves past it. */
static UInt32 EtxNextCodePoint(const std::vector<UniChar> &text, size_t *index)
{
    UInt32 code = text[*index];
    (*index)++;
    if (code >= 0xD800 && code <= 0xDBFF && *index < text.size() && text[*index] >= 0xDC00 &&
        text[*index] <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[*index] - 0xDC00);
        (*index)++;
    }
    return code;
}

/* The byte length of a number of UTF-16 units, kept within the pending limit. */
static UInt32 EtxByteLength(size_t units)
{
    return (UInt32)std::min<UInt64>((UInt64)units * sizeof(UniChar), kEtxMaxPendingBytes);
}

/* Sends an 'OsHp' event of the kind to the control, with the causing event when given. */
static void EtxSendEvent(UInt32 kind, ControlRef control, EventRef cause)
{
    EventRef event = PDEControlCreateEvent(kind, control);
    if (event == NULL)
        return;
    if (cause != NULL)
        SetEventParameter(event, kPDEControlEventParamTextEvent, typeEventRef, sizeof cause, &cause);
    SendEventToEventTarget(event, GetControlEventTarget(control));
    ReleaseEvent(event);
}

/* Clears the rule copy and frees the state. */
static void EtxFreeData(EtxControlData *data)
{
    ClearTextInfo(&data->rule);
    free(data);
}
