// Runs a console program in a console of its own, as from a command prompt, and writes what the
// console then shows, as UTF-8, to a file: the console's output code page, the program's exit
// status, then the screen's lines. The Wine tests read a console this way, as a user sees it.
// With --watch, the line under the cursor is also read while the program runs, and each text it
// showed follows, after a line "seen", in the order shown: what a line rewritten in place shows.
// With --columns, the console is that many columns wide rather than wide enough for anything.
//
//     consolerun.exe [--watch] [--columns N] OUTPUT COMMAND-LINE...

#include "wideutf8_windows.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{

// The command line after the first `skip` arguments, as Windows passed it.
std::wstring commandLineAfter(int skip)
{
    const wchar_t *line = GetCommandLineW();
    for (int argument = 0; argument < skip; ++argument) {
        bool quoted = false;
        while (*line == L' ' || *line == L'\t')
            ++line;
        for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
            if (*line == L'"')
                quoted = !quoted;
        }
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// The text of the screen's `row`, without the blanks after it.
std::wstring rowText(HANDLE screen, SHORT width, SHORT row)
{
    std::wstring line(size_t(width), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, line.data(), DWORD(line.size()), COORD{0, row}, &read);
    line.resize(read);
    line.erase(line.find_last_not_of(L' ') + 1);
    return line;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    int next = 1;
    const bool watch = argc > next && std::wstring(argv[next]) == L"--watch";
    next += watch;
    SHORT columns = 600; // unless told, wide enough that nothing wraps
    if (argc > next + 1 && std::wstring(argv[next]) == L"--columns") {
        columns = SHORT(_wtoi(argv[next + 1]));
        next += 2;
    }
    if (argc < next + 2 || columns <= 0) {
        std::fputs("usage: consolerun.exe [--watch] [--columns N] OUTPUT COMMAND-LINE...\n",
                   stderr);
        return 64;
    }
    const wchar_t *outputPath = argv[next];
    FreeConsole();
    if (!AllocConsole()) {
        std::fprintf(stderr, "consolerun: no console (%lu)\n", GetLastError());
        return 70;
    }
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // Tall enough that nothing scrolls away; a buffer is never narrower than its window.
    CONSOLE_SCREEN_BUFFER_INFO before{};
    GetConsoleScreenBufferInfo(screen, &before);
    if (columns <= before.srWindow.Right - before.srWindow.Left) {
        const SMALL_RECT window{0, 0, SHORT(columns - 1),
                                SHORT(before.srWindow.Bottom - before.srWindow.Top)};
        SetConsoleWindowInfo(screen, TRUE, &window);
    }
    const bool sized = SetConsoleScreenBufferSize(screen, COORD{columns, 300});
    if (!sized && columns != 600) {
        std::fprintf(stderr, "consolerun: no console %d columns wide (%lu)\n", columns,
                     GetLastError());
        return 70;
    }

    std::wstring command = commandLineAfter(next + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "consolerun: cannot start the command (%lu)\n", GetLastError());
        return 70;
    }
    std::string seen;
    std::wstring lastSeen;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    while (watch && WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
        GetConsoleScreenBufferInfo(screen, &info);
        const std::wstring now = rowText(screen, info.dwSize.X, info.dwCursorPosition.Y);
        if (now != lastSeen && !now.empty())
            seen += utf8(now) + "\n";
        lastSeen = now;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);

    GetConsoleScreenBufferInfo(screen, &info);
    std::string shown = "codepage " + std::to_string(GetConsoleOutputCP()) + "\nstatus " +
                        std::to_string(status) + "\n";
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row)
        shown += utf8(rowText(screen, info.dwSize.X, row)) + "\n";
    if (watch)
        shown += "seen\n" + seen;
    std::FILE *output = _wfopen(outputPath, L"wb");
    if (!output)
        return 70;
    std::fwrite(shown.data(), 1, shown.size(), output);
    std::fclose(output);
    return 0;
}
