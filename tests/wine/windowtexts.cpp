// Writes what windows show: for each visible top-level window whose title begins with TITLE, a
// line "window<tab>ITS TITLE", then each visible control inside it, one a line, as "ID<tab>TEXT",
// in UTF-8, with a backslash, a tab, a carriage return and a line feed written \\, \t, \r and \n.
// A tree view's text is its items, one a line (a child's indented by two spaces), each after the
// number of its state image in brackets: for check boxes, [1] unchecked and [2] checked (a setup
// program's components page adds [4] and [5] for the same, fixed).
// The Wine tests read a setup program's pages and boxes this way, since X sees no more of a
// Windows program than its top-level windows.
//
//     windowtexts.exe TITLE      status 1 when no such window is showing

#include "wideutf8_windows.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace
{

std::string escaped(const std::wstring &text)
{
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'\\':
            out += L"\\\\";
            break;
        case L'\t':
            out += L"\\t";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\n':
            out += L"\\n";
            break;
        default:
            out += c;
        }
    }
    return utf8(out);
}

// The text that the window manager keeps for a window: a title, a button's or a label's text,
// read without a message to the window, so that no busy program can hold up the listing.
std::wstring keptText(HWND window)
{
    std::wstring text(8192, L'\0'); // GetWindowTextLength would send a message
    text.resize(size_t(InternalGetWindowText(window, text.data(), int(text.size()))));
    return text;
}

constexpr UINT answerDeadline = 2000; // ms for a control to answer a message
const std::string noAnswer = "<no answer>";
constexpr int itemTextLength = 1024; // characters of a tree view item's text, at most

// Appends to `lines` a tree view's items from `item` on, its siblings after it and their
// children; false if the tree did not answer. The items live in the other program: each is read
// into memory lent there, where the tree writes it.
bool treeItems(HWND tree, HANDLE process, char *lent, DWORD_PTR item, const std::string &indent,
               std::string &lines)
{
    wchar_t *const lentText = reinterpret_cast<wchar_t *>(lent + sizeof(TVITEMW));
    while (item) {
        TVITEMW asked{};
        asked.mask = TVIF_TEXT | TVIF_STATE;
        asked.hItem = reinterpret_cast<HTREEITEM>(item);
        asked.stateMask = TVIS_STATEIMAGEMASK;
        asked.pszText = lentText;
        asked.cchTextMax = itemTextLength;
        DWORD_PTR answered = 0;
        TVITEMW read{};
        wchar_t text[itemTextLength] = L"";
        if (!WriteProcessMemory(process, lent, &asked, sizeof asked, nullptr) ||
            !SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(lent),
                                 SMTO_ABORTIFHUNG, answerDeadline, &answered) ||
            !answered || !ReadProcessMemory(process, lent, &read, sizeof read, nullptr) ||
            !ReadProcessMemory(process, lentText, text, sizeof text, nullptr))
            return false;
        text[itemTextLength - 1] = L'\0';
        lines += indent + '[' + std::to_string((read.state & TVIS_STATEIMAGEMASK) >> 12) + "] " +
                 utf8(text) + '\n';
        DWORD_PTR next = 0;
        if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item), SMTO_ABORTIFHUNG,
                                 answerDeadline, &next) ||
            !treeItems(tree, process, lent, next, indent + "  ", lines) ||
            !SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item), SMTO_ABORTIFHUNG,
                                 answerDeadline, &item))
            return false;
    }
    return true;
}

// A tree view's items, without the line end after the last.
std::string treeText(HWND tree)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(tree, &processId);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return noAnswer;
    auto *lent = static_cast<char *>(
        VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + itemTextLength * sizeof(wchar_t),
                       MEM_COMMIT, PAGE_READWRITE));
    std::string lines;
    DWORD_PTR root = 0;
    const bool read = lent &&
                      SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, SMTO_ABORTIFHUNG,
                                          answerDeadline, &root) &&
                      treeItems(tree, process, lent, root, "", lines);
    if (lent)
        VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!read)
        return noAnswer;
    if (!lines.empty())
        lines.pop_back();
    return escaped(wide(lines));
}

// What a control shows. An edit box or a rich edit keeps its contents itself: they are asked for
// with WM_GETTEXT, with a deadline ("<no answer>" past it); so does a tree view its items.
std::string textOf(HWND control)
{
    wchar_t className[64] = L"";
    GetClassNameW(control, className, 64);
    const std::wstring kind = className;
    if (kind == WC_TREEVIEWW)
        return treeText(control);
    if (kind != L"Edit" && kind.rfind(L"RichEdit", 0) != 0)
        return escaped(keptText(control));
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, answerDeadline,
                             &length))
        return noAnswer;
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, WPARAM(text.size()),
                             reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             answerDeadline, &copied))
        return noAnswer;
    text.resize(size_t(copied));
    return escaped(text);
}

// A control that shows: visible itself and inside visible parents.
BOOL CALLBACK writeControl(HWND control, LPARAM lines)
{
    if (IsWindowVisible(control)) {
        *reinterpret_cast<std::string *>(lines) +=
            std::to_string(GetDlgCtrlID(control)) + '\t' + textOf(control) + '\n';
    }
    return TRUE;
}

struct Search {
    std::string title;
    std::string lines;
};

BOOL CALLBACK writeWindow(HWND window, LPARAM search)
{
    auto &found = *reinterpret_cast<Search *>(search);
    const std::string title = escaped(keptText(window));
    if (IsWindowVisible(window) && title.rfind(found.title, 0) == 0) {
        found.lines += "window\t" + title + '\n';
        EnumChildWindows(window, writeControl, reinterpret_cast<LPARAM>(&found.lines));
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2) {
        std::fputs("usage: windowtexts.exe TITLE\n", stderr);
        return 64;
    }
    Search search{utf8(argv[1]), {}};
    EnumWindows(writeWindow, reinterpret_cast<LPARAM>(&search));
    std::fwrite(search.lines.data(), 1, search.lines.size(), stdout);
    return search.lines.empty() ? 1 : 0;
}
