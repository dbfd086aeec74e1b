/*
 * PDECoreFrame.h - the common frame that the core builds around the plug-in's content: the
 * view switch, the paper-view and detail boxes, the content pane, the device-information and
 * reset buttons and the hint, taken from the core's nib window "MainFrame"; and the update
 * that every pane, dialog and window calls after a change.
 */
#ifndef PDECORE_FRAME_H
#define PDECORE_FRAME_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

/* ControlID signature of the frame's controls, and the nib file and window they come from. */
#define kPDECoreFrameSignature 'QVCo'
#define kPDECoreNibName CFSTR("Core")
#define kPDECoreFrameWindowName CFSTR("MainFrame")

/* ControlIDs of the frame's controls. */
enum {
    kPDECoreFramePaneID = 1000,
    kPDECoreViewSwitchID = 1100,
    kPDECoreInfoButtonID = 1101,
    kPDECoreResetButtonID = 1102,
    kPDECoreHintIconID = 1200,
    kPDECoreHintTextID = 1201,
    kPDECorePaperViewBoxID = 2000,
    kPDECoreDetailBoxID = 3000,
    kPDECoreContentPaneID = 3100
};

/* Positions in PDECoreFrameControls, in field order. */
enum {
    kPDECoreFramePosPane = 0,
    kPDECoreFramePosViewSwitch = 1,
    kPDECoreFramePosPaperView = 2,
    kPDECoreFramePosDetailBox = 3,
    kPDECoreFramePosContentPane = 4,
    kPDECoreFramePosInfoButton = 5,
    kPDECoreFramePosResetButton = 6,
    kPDECoreFramePosHintIcon = 7,
    kPDECoreFramePosHintText = 8
};

/* One row of kCoreControlTable: the control's ID, its kind and its place in the frame. */
typedef struct PDECoreControlTableItem {
    SInt32 controlID;
    OSType kind;
    SInt32 position;
} PDECoreControlTableItem;

#define kCoreControlTableCount 9
extern const PDECoreControlTableItem kCoreControlTable[kCoreControlTableCount];

OSStatus PDECoreEmbed(PDECoreContext *context);
OSStatus PDECoreUpdateArgument(SInt32 flag, PMPrintSession session);
SInt32 PDECoreGetViewStateArgument(PMPrintSession session);

/* Removes the handlers that the frame installed on its own buttons and forgets that the frame
 * was built; Terminate calls it before the context is freed. */
void PDECoreFrameRemoveHandlers(PDECoreContext *context);

#endif /* PDECORE_FRAME_H */
