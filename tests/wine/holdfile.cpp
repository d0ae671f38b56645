// Holds a file open as Excel does while a workbook is open in it: read and write access, sharing
// nothing, so that another program opening it meets a sharing violation. Writes "held" and a line
// end to standard output once the file is open, then keeps it open until its standard input
// closes. Exit status 0, or 1 with Windows' error code on standard error where it cannot open the
// file.
//
//     holdfile.exe FILE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: holdfile.exe FILE\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open: %lu\n", GetLastError());
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    // Until the end of standard input, or an error reading it: either means the test is done.
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    CloseHandle(file);
    return 0;
}
