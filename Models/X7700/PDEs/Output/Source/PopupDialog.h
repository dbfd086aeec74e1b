/*
 * PopupDialog.h - the print-time credential pop-up (Popup1M): the steps it calls itself and
 * its layout and focus rules as plain functions.
 */
#ifndef OUTPUT_POPUP_DIALOG_H
#define OUTPUT_POPUP_DIALOG_H

#include <Carbon/Carbon.h>

/* How far the controls below the blocks move up (and the window shrinks): the heights of the
 * group box and the box of every block that is not shown. */
SInt16 Popup1MCompactHeight(Boolean authenticationShown, SInt16 authenticationGroup, SInt16 authenticationBox,
                            Boolean accountTrackShown, SInt16 accountTrackGroup, SInt16 accountTrackBox);
/* The field that gets the keyboard focus at opening: the user password (13007) when
 * authentication is on with its pop-up switch for a private user, else the department
 * password (13016) when account track is on with its pop-up switch, else none (0). */
UInt32 Popup1MFocusField(Boolean mainAuthentication, Boolean popupAuthentication, Boolean privateUser,
                         Boolean mainAccountTrack, Boolean popupAccountTrack);

/* Reads the dialog's keys from a dictionary: a non-empty value sets its record (texts
 * decoded), an empty or missing one puts a text back to its default. 0, -50 for bad
 * arguments. */
OSStatus Popup1MDlgLoadData(void *data, WindowRef window, CFDictionaryRef dictionary);
/* Every record into its control and its choice into the model dictionary. */
void Popup1MDlgSetControlValues(void *data);

#endif /* OUTPUT_POPUP_DIALOG_H */
