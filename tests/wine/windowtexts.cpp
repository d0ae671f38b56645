// Writes what windows show: for each visible top-level window whose title begins with TITLE, a
// line "window<tab>ITS TITLE", then each visible control inside it, one a line, as "ID<tab>TEXT",
// in UTF-8, with a backslash, a tab, a carriage return and a line feed written \\, \t, \r and \n.
// The Wine tests read a setup program's pages and boxes this way, since X sees no more of a
// Windows program than its top-level windows.
//
//     windowtexts.exe TITLE      status 1 when no such window is showing

#include "wideutf8_windows.h"

#include <windows.h>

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

// What a control shows. An edit box or a rich edit keeps its contents itself: they are asked for
// with WM_GETTEXT, with a deadline ("<no answer>" past it).
std::string textOf(HWND control)
{
    wchar_t className[64] = L"";
    GetClassNameW(control, className, 64);
    const std::wstring kind = className;
    if (kind != L"Edit" && kind.rfind(L"RichEdit", 0) != 0)
        return escaped(keptText(control));
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return "<no answer>";
    std::wstring text(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, WPARAM(text.size()),
                             reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                             &copied))
        return "<no answer>";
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
