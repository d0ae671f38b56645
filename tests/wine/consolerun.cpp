// Runs a console program in a console of its own, as from a command prompt, and writes what the
// console then shows, as UTF-8, to a file: the console's output code page, the program's exit
// status, then the screen's lines. The Wine tests read a console this way, as a user sees it.
// With --watch, the line under the cursor is also read while the program runs, and each text it
// showed follows, after a line "seen", in the order shown: what a line rewritten in place shows.
// With --width, the console's screen buffer is that many columns wide rather than 600.
//
//     consolerun.exe [--watch] [--width COLUMNS] OUTPUT COMMAND-LINE...

#include "wideutf8_windows.h"

#include <windows.h>

#include <algorithm>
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
    int first = 1; // the first argument after the options
    bool watch = false;
    SHORT width = 600; // wide enough that nothing wraps
    for (; first < argc; ++first) {
        if (std::wstring(argv[first]) == L"--watch")
            watch = true;
        else if (std::wstring(argv[first]) == L"--width" && first + 1 < argc)
            width = SHORT(_wtoi(argv[++first]));
        else
            break;
    }
    if (argc < first + 2 || width < 1) {
        std::fputs("usage: consolerun.exe [--watch] [--width COLUMNS] OUTPUT COMMAND-LINE...\n",
                   stderr);
        return 64;
    }
    const wchar_t *outputPath = argv[first];
    FreeConsole();
    if (!AllocConsole()) {
        std::fprintf(stderr, "consolerun: no console (%lu)\n", GetLastError());
        return 70;
    }
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    // Tall enough that nothing scrolls away. A buffer is never narrower than its window, so the
    // window is fitted to it, and the buffer set again once the window allows it.
    const SMALL_RECT window{0, 0, SHORT(std::min<SHORT>(width, 80) - 1), 24};
    SetConsoleScreenBufferSize(screen, COORD{std::max<SHORT>(width, 80), 300});
    SetConsoleWindowInfo(screen, TRUE, &window);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!SetConsoleScreenBufferSize(screen, COORD{width, 300}) ||
        !GetConsoleScreenBufferInfo(screen, &info) || info.dwSize.X != width) {
        std::fprintf(stderr, "consolerun: no screen buffer %d columns wide (%lu)\n", width,
                     GetLastError());
        return 70;
    }

    std::wstring command = commandLineAfter(first + 1);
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
