/*
 * HostView.cpp - windows and controls as the text lines that pdehost prints.
 */
#include "HostView.h"

#include "HostStrings.h"

#include <HIToolbox/PlatformUI.h>

#include <sstream>

namespace {

/* Lines for the controls under container at nesting depth; adds to *count. */
void DescribeChildren(ControlRef container, std::ostream &out, int *count)
{
    UInt16 children = 0;
    if (CountSubControls(container, &children) != noErr)
        return;
    for (UInt16 i = 1; i <= children; i++) {
        ControlRef child = NULL;
        if (GetIndexedSubControl(container, i, &child) != noErr || child == NULL)
            continue;
        out << HostControlLine(child) << "\n";
        (*count)++;
        DescribeChildren(child, out, count);
    }
}

} // namespace

std::string HostControlLine(ControlRef control)
{
    PlatformControlInfo info;
    if (control == NULL || PlatformGetControlInfo(control, &info) != noErr)
        return "";
    CFStringRef text = PlatformCopyControlText(control);
    std::string shown = HostStringFromCF(text);
    if (text)
        CFRelease(text);
    std::ostringstream line;
    line << HostFourCC(info.controlID.signature) << " " << info.controlID.id << " " << HostFourCC(info.kind) << " "
         << info.value << " " << info.minimum << " " << info.maximum << " " << (info.enabled ? 1 : 0) << " "
         << (info.visible ? 1 : 0) << " " << HostQuoted(shown);
    return line.str();
}

int HostDescribeControls(ControlRef container, std::ostream &out)
{
    int count = 0;
    if (container != NULL)
        DescribeChildren(container, out, &count);
    return count;
}

void HostDescribeWindow(WindowRef window, std::ostream &out)
{
    if (window == NULL)
        return;
    CFStringRef title = NULL;
    CopyWindowTitleAsCFString(window, &title);
    out << "# window " << HostQuoted(HostStringFromCF(title));
    if (title)
        CFRelease(title);
    CFStringRef nibName = PlatformWindowGetNibName(window);
    if (nibName)
        out << " " << HostStringFromCF(nibName);
    out << "\n";
    ControlRef root = NULL;
    if (GetRootControl(window, &root) == noErr)
        HostDescribeControls(root, out);
}

WindowRef HostFrontOtherWindow(WindowRef except)
{
    ItemCount count = PlatformWindowCount();
    for (ItemCount i = 0; i < count; i++) {
        WindowRef window = PlatformWindowAtIndex(i);
        if (window != NULL && window != except && IsWindowVisible(window))
            return window;
    }
    return NULL;
}
