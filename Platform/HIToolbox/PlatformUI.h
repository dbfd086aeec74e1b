/*
 * PlatformUI.h - the stand-in's own user-interface services: the user-input source, the view
 * of windows and controls that the host shows, and drawing a window to a PNG file.
 *
 * User input is a queue of actions, one a line, which the platform consults wherever the user
 * would act: application-modal loops, alerts and RunApplicationEventLoop. Actions pushed by
 * PlatformInputPush come first; when none is queued, the line source that the host installed
 * is asked for the next line (a script, or standard input). Actions:
 *
 *   click SIG ID [PART]     click the control; PART is up or down for little arrows (or a
 *                           part number); a radio button chooses itself in its radio group
 *   choose SIG ID N         choose item N of a popup, button N of a radio group, tab N, or
 *                           set a slider or little arrows to N
 *   check SIG ID 0|1        set a check box, clicking it when it differs
 *   type SIG ID TEXT        focus the edit text (all its text selected) and type TEXT key by
 *                           key, so it replaces the old text; no TEXT erases it
 *   paste SIG ID TEXT       focus the edit text (all selected) and paste TEXT from the
 *                           clipboard (Command-V)
 *   key NAME                press a key in the front window: return, enter, escape, space,
 *                           tab, backspace, delete, up, down, left, right, a single
 *                           character, each with optional prefixes cmd-, shift-, option-,
 *                           control- (cmd-. cancels, cmd-v pastes)
 *   answer N                end the running alert with button N (1 OK, 2 Cancel, 3 other)
 *   select SIG ID ITEM...   select rows of a data browser (replacing the selection)
 *   open SIG ID ITEM        double-click a row of a data browser
 *   expand SIG ID ITEM / collapse SIG ID ITEM   open or close a row's container
 *   activate                the front window loses and regains activation
 *   collapse / expand       collapse or expand the front window
 *   resize W H              resize the front window's content
 *
 * SIG is a ControlID signature of four characters (quoted in single quotes when it holds
 * spaces), ID its number. The control is looked for in the visible windows from front to
 * back; while a modal loop or alert runs, only in the modal window and those in front of it.
 * An action that cannot be done (no such control, hidden or disabled control, no alert) does
 * nothing but report its reason to the error procedure (by default a line on stderr).
 */
#ifndef PLATFORM_HITOOLBOX_PLATFORMUI_H
#define PLATFORM_HITOOLBOX_PLATFORMUI_H

#include <CarbonCore/MacTypes.h>
#include <CoreFoundation/CoreFoundation.h>
#include <HIToolbox/Events.h>
#include <HIToolbox/Controls.h>

PLATFORM_EXTERN_C_BEGIN

enum { kPlatformInputMaxLine = 4096 };

enum {
    kPlatformInputNoSuchControl = -30584, /* errUnknownControl */
    kPlatformInputUnreachable = -30592,   /* errControlHiddenOrDisabled */
    kPlatformInputBadAction = -50,
    kPlatformInputNoAlert = -5618
};

/* Gives the next action line (without its line end) into buffer and true, or false at the end
 * of input. It may handle lines of its own (the host's commands) and return only actions. */
typedef Boolean (*PlatformInputLineProc)(char *buffer, size_t bufferSize, void *refcon);
/* Installs the line source (NULL: none). */
PLATFORM_EXPORT void PlatformInputSetLineSource(PlatformInputLineProc proc, void *refcon);

/* Queues one action (copied) after those already queued; paramErr for NULL or a line that is
 * too long. */
PLATFORM_EXPORT OSStatus PlatformInputPush(const char *action);
PLATFORM_EXPORT void PlatformInputClear(void);
PLATFORM_EXPORT ItemCount PlatformInputPendingCount(void);
/* Takes the next action (queued, else from the line source); false when there is none. */
PLATFORM_EXPORT Boolean PlatformInputNext(char *buffer, size_t bufferSize);
/* Whether the line starts with an action verb. */
PLATFORM_EXPORT Boolean PlatformInputIsAction(const char *line);

/* Does one action now (the host's commands, tests), then delivers the queued events. The
 * result is noErr, or the failure (the codes above) whose reason goes into message (may be
 * NULL) and to the error procedure. */
PLATFORM_EXPORT OSStatus PlatformPerformAction(const char *action, char *message, size_t messageSize);

typedef void (*PlatformInputErrorProc)(const char *action, const char *message, void *refcon);
/* Installs the procedure that hears why an action failed (NULL: the default, stderr). */
PLATFORM_EXPORT void PlatformInputSetErrorProc(PlatformInputErrorProc proc, void *refcon);

/* Delivers every queued (posted) event. */
PLATFORM_EXPORT void PlatformDispatchQueuedEvents(void);

/* ---- the host's view ------------------------------------------------------------------- */

/* All windows, visible or not, from front to back. */
PLATFORM_EXPORT ItemCount PlatformWindowCount(void);
PLATFORM_EXPORT WindowRef PlatformWindowAtIndex(ItemCount index);
/* The name of the nib window it was made from, NULL for other windows; borrowed. */
PLATFORM_EXPORT CFStringRef PlatformWindowGetNibName(WindowRef window);
/* The innermost window running a modal loop or alert, NULL when none. */
PLATFORM_EXPORT WindowRef PlatformModalWindow(void);
/* A reachable control by ID, as actions find it; NULL when none. */
PLATFORM_EXPORT ControlRef PlatformFindControl(OSType signature, SInt32 id);

typedef struct PlatformControlInfo {
    OSType kind;
    ControlID controlID;
    SInt32 value;
    SInt32 minimum;
    SInt32 maximum;
    Boolean visible;      /* itself and its containers */
    Boolean enabled;      /* itself and its containers */
    Boolean active;
    Boolean focused;
    Boolean isDefault;    /* the window's default button */
    Boolean isCancel;     /* the window's cancel button */
    Boolean secure;       /* an edit text that shows bullets */
    Rect bounds;
    UInt32 commandID;
    UInt32 drawCount;     /* times it was drawn */
    UInt16 subControlCount;
} PlatformControlInfo;

PLATFORM_EXPORT OSStatus PlatformGetControlInfo(ControlRef control, PlatformControlInfo *info);
/* What the control shows as text, owned by the caller: a button's or box's title, a static or
 * edit text (bullets for a secret field), a popup's chosen item, a tab's title, "" else. */
PLATFORM_EXPORT CFStringRef PlatformCopyControlText(ControlRef control);
/* The window as text, owned by the caller: a line with its class, title and state, then one
 * line per control, indented by nesting:
 *   push QVCo 1101 value=0 [disabled] [hidden] [default] [focus] "Info..."
 * popups add their items (chosen one marked with *, disabled ones in parentheses), data
 * browsers their rows as the item-data callback gives them. */
PLATFORM_EXPORT CFStringRef PlatformCopyWindowDescription(WindowRef window);
/* Draws the window's content (its visible controls as simple widgets with their texts and
 * values; draw handlers run on top) into a PNG file of the content's size. noErr, paramErr
 * for a bad window, ioErr when the file cannot be written. */
PLATFORM_EXPORT OSStatus PlatformWindowWritePNG(WindowRef window, const char *path);

/* Disposes every window and clears the input queue, the event queue and the clipboard (tests). */
PLATFORM_EXPORT void PlatformUIReset(void);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_HITOOLBOX_PLATFORMUI_H */
