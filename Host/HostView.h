/*
 * HostView.h - what pdehost shows of windows: one text line per control, and the window that
 * `show window` and `picture window` mean.
 */
#ifndef HOST_VIEW_H
#define HOST_VIEW_H

#include <Carbon/Carbon.h>

#include <ostream>
#include <string>
#include <vector>

/* One line for a control: signature, id, kind, value, minimum, maximum, enabled 0/1,
 * visible 0/1 and its text in double quotes, separated by blanks. */
std::string HostControlLine(ControlRef control);

/* The rows of a data browser, one line each in display order: two blanks, "row", the item
 * id, "!" when a cell of the row shows an icon (the warning icon by which the device
 * information marks an option that differs from the printer) else "-", then each column's
 * text in double quotes, in the browser's column order. Empty for any other control. */
std::vector<std::string> HostDataBrowserRowLines(ControlRef browser);

/* Writes a line for every control embedded in container, depth first in embedding order (not
 * the container itself), each data browser's line followed by its rows. Returns the number
 * of control lines. */
int HostDescribeControls(ControlRef container, std::ostream &out);

/* Writes a header line ("# window", the title and the nib name when it has one) and a line
 * for every control of the window. */
void HostDescribeWindow(WindowRef window, std::ostream &out);

/* The frontmost visible window other than except (a sub-dialog, an alert, the
 * device-information window), NULL when there is none. Borrowed. */
WindowRef HostFrontOtherWindow(WindowRef except);

#endif /* HOST_VIEW_H */
