// Writes what windows show: for each visible top-level window whose title begins with TITLE, a
// line "window<tab>ITS TITLE", then each visible control inside it, one a line, as "ID<tab>TEXT",
// in UTF-8. The Wine tests tell a setup program's pages apart this way, since X sees no more of a
// Windows program than its top-level windows.
//
//     windowtexts.exe TITLE      status 1 when no such window is showing

#include "wideutf8_windows.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{

std::wstring textOf(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(InternalGetWindowText(window, text.data(), int(text.size()))));
    for (wchar_t &c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
    }
    return text;
}

// A control that shows: visible itself and inside visible parents.
BOOL CALLBACK writeControl(HWND control, LPARAM lines)
{
    if (IsWindowVisible(control)) {
        *reinterpret_cast<std::string *>(lines) +=
            std::to_string(GetDlgCtrlID(control)) + '\t' + utf8(textOf(control)) + '\n';
    }
    return TRUE;
}

struct Search {
    const wchar_t *title;
    std::string lines;
};

BOOL CALLBACK writeWindow(HWND window, LPARAM search)
{
    auto &found = *reinterpret_cast<Search *>(search);
    const std::wstring title = textOf(window);
    if (IsWindowVisible(window) && title.rfind(found.title, 0) == 0) {
        found.lines += "window\t" + utf8(title) + '\n';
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
    Search search{argv[1], {}};
    EnumWindows(writeWindow, reinterpret_cast<LPARAM>(&search));
    std::fwrite(search.lines.data(), 1, search.lines.size(), stdout);
    return search.lines.empty() ? 1 : 0;
}
