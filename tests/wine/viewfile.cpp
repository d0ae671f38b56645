// Reads a file as Notepad, or Excel opening it read-only, does while another program writes it:
// read access, sharing reading and writing with the writer, and writes the bytes read to standard
// output. Exit status 0, or 1 with Windows' error code on standard error where it cannot open or
// read the file (32: a sharing violation).
//
//     viewfile.exe FILE

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: viewfile.exe FILE\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open: %lu\n", GetLastError());
        return 1;
    }
    // The bytes as they are, their CR LF untouched.
    _setmode(_fileno(stdout), _O_BINARY);
    static char buffer[65536];
    DWORD read = 0;
    bool readWhole = false;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
        if (read == 0) {
            readWhole = true;
            break;
        }
        std::fwrite(buffer, 1, read, stdout);
    }
    const DWORD error = readWhole ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!readWhole) {
        std::fprintf(stderr, "cannot read: %lu\n", error);
        return 1;
    }
    return 0;
}
