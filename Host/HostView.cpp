/*
 * HostView.cpp - windows and controls as the text lines that pdehost prints.
 */
#include "HostView.h"

#include "HostStrings.h"

#include <HIToolbox/PlatformUI.h>

#include <cstdlib>
#include <algorithm>
#include <sstream>
#include <vector>

namespace {

/* What the platform's window description prints before a cell that shows an icon, and
 * between the cells of a row. */
const char kIconPrefix[] = "<icon> ";
const char kCellSeparator[] = " | ";

/* One row of a data browser as it is shown. */
struct BrowserRow {
    unsigned long id = 0;
    bool icon = false; /* a cell of the row shows an icon */
    std::vector<std::string> cells;
};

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
        for (const std::string &row : HostDataBrowserRowLines(child))
            out << row << "\n";
        (*count)++;
        DescribeChildren(child, out, count);
    }
}

/* The four characters of a code as the window description prints them ('?' for a byte that
 * is not printable, "" for 0). */
std::string DescribedFourCC(UInt32 code)
{
    if (code == 0)
        return "";
    std::string chars;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char ch = (unsigned char)((code >> shift) & 0xFF);
        chars += (ch >= 0x20 && ch < 0x7F) ? (char)ch : '?';
    }
    return chars;
}

/* The start of the control's line in the window description (after its indent). */
std::string DescribedPrefix(const PlatformControlInfo &info)
{
    return DescribedFourCC(info.kind) + " '" + DescribedFourCC(info.controlID.signature) + "' " +
           std::to_string(info.controlID.id) + " value=" + std::to_string(info.value);
}

/* Counts the controls under container, depth first up to target, whose description starts
 * like want (the same kind, ControlID and value). Returns true when target was reached. */
bool CountAlikeBefore(ControlRef container, ControlRef target, const std::string &want, int *count)
{
    UInt16 children = 0;
    if (CountSubControls(container, &children) != noErr)
        return false;
    for (UInt16 i = 1; i <= children; i++) {
        ControlRef child = NULL;
        if (GetIndexedSubControl(container, i, &child) != noErr || child == NULL)
            continue;
        if (child == target)
            return true;
        PlatformControlInfo info;
        if (PlatformGetControlInfo(child, &info) == noErr && DescribedPrefix(info) == want)
            (*count)++;
        if (CountAlikeBefore(child, target, want, count))
            return true;
    }
    return false;
}

/* Reads one row of the description (the text after "row "): the tree indent, the id, the
 * selection mark, the container mark, then the cells. False when it is not a row. */
bool ParseRow(const std::string &text, BrowserRow *row)
{
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || text[at] < '0' || text[at] > '9')
        return false;
    size_t end = text.find_first_not_of("0123456789", at);
    if (end == std::string::npos)
        return false;
    row->id = strtoul(text.substr(at, end - at).c_str(), NULL, 10);
    std::string mark = text.substr(end, 3);
    if (mark != " * " && mark != "   ")
        return false;
    at = end + 3;
    if (text.compare(at, 4, "[-] ") == 0 || text.compare(at, 4, "[+] ") == 0)
        at += 4;
    std::string rest = text.substr(at);
    for (;;) {
        size_t next = rest.find(kCellSeparator);
        std::string cell = rest.substr(0, next);
        if (cell.compare(0, sizeof kIconPrefix - 1, kIconPrefix) == 0) {
            row->icon = true;
            cell.erase(0, sizeof kIconPrefix - 1);
        }
        row->cells.push_back(cell);
        if (next == std::string::npos)
            break;
        rest.erase(0, next + sizeof kCellSeparator - 1);
    }
    return true;
}

/* The rows of the data browser in display order, each cell as the owner's item-data
 * callback answers it. The platform's window description is the only public view of an
 * item-data record, so the rows are read from the browser's part of it. Empty for another
 * control or a browser without rows. */
std::vector<BrowserRow> BrowserRows(ControlRef browser)
{
    std::vector<BrowserRow> rows;
    PlatformControlInfo info;
    if (browser == NULL || PlatformGetControlInfo(browser, &info) != noErr || info.kind != kControlKindDataBrowser)
        return rows;
    WindowRef window = GetControlOwner(browser);
    ControlRef root = NULL;
    if (window == NULL || GetRootControl(window, &root) != noErr || root == NULL)
        return rows;
    std::string want = DescribedPrefix(info);
    int skip = 0;
    if (!CountAlikeBefore(root, browser, want, &skip))
        return rows;
    CFStringRef description = PlatformCopyWindowDescription(window);
    std::istringstream lines(HostStringFromCF(description));
    if (description)
        CFRelease(description);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        size_t start = line.find_first_not_of(' ');
        std::string text = start == std::string::npos ? std::string() : line.substr(start);
        if (inside) {
            BrowserRow row;
            if (text.compare(0, 4, "row ") != 0 || !ParseRow(text.substr(4), &row))
                break;
            rows.push_back(row);
            continue;
        }
        if (text.compare(0, want.size(), want) == 0 && (text.size() == want.size() || text[want.size()] == ' ') &&
            skip-- == 0)
            inside = true;
    }
    return rows;
}

} // namespace

std::vector<std::string> HostDataBrowserRowLines(ControlRef browser)
{
    std::vector<std::string> lines;
    for (const BrowserRow &row : BrowserRows(browser)) {
        std::string line = "  row " + std::to_string(row.id) + (row.icon ? " !" : " -");
        for (const std::string &cell : row.cells)
            line += " " + HostQuoted(cell);
        lines.push_back(line);
    }
    return lines;
}

std::string HostControlLine(ControlRef control)
{
    PlatformControlInfo info;
    if (control == NULL || PlatformGetControlInfo(control, &info) != noErr)
        return "";
    CFStringRef text = PlatformCopyControlText(control);
    std::string shown = HostStringFromCF(text);
    if (text)
        CFRelease(text);
    /* A password-style field shows one '*' per character, never its text. */
    if (info.secure) {
        size_t characters = 0;
        for (unsigned char byte : shown)
            if ((byte & 0xC0) != 0x80)
                characters++;
        std::fill(shown.begin(), shown.end(), '\0');
        shown.assign(characters, '*');
    }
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
