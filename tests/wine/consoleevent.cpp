// Sends a console control event to a running program as Windows' console itself does: a thread
// started inside that program at kernel32's CtrlRoutine, with the event as its argument. Under
// Wine this is the one way to give a program Ctrl+Break or the console's closing.
//   consoleevent PROGRAM.exe EVENT   EVENT: 0 Ctrl+C, 1 Ctrl+Break, 2 the console closed
// Ends with 0 once the thread is started, 1 with the reason on standard error otherwise.

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace
{

int fail(const char *what)
{
    std::fprintf(stderr, "consoleevent: %s (error %lu)\n", what, GetLastError());
    return 1;
}

// The one running process whose executable is `name`; 0 if there is none or more than one.
DWORD processNamed(const std::wstring &name, int &found)
{
    found = 0;
    DWORD id = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) {
            id = entry.th32ProcessID;
            ++found;
        }
    }
    CloseHandle(snapshot);
    return found == 1 ? id : 0;
}

// Where the module called `name` is loaded in process `id`; null if it is not.
BYTE *moduleBase(DWORD id, const wchar_t *name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    BYTE *base = nullptr;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !base;
         more = Module32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szModule, name) == 0)
            base = entry.modBaseAddr;
    CloseHandle(snapshot);
    return base;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: consoleevent PROGRAM.exe EVENT (0 Ctrl+C, 1 Ctrl+Break, 2 closed)\n",
                   stderr);
        return 1;
    }
    const std::string program = argv[1];
    const std::wstring name(program.begin(), program.end());
    const unsigned long event = std::strtoul(argv[2], nullptr, 10);

    int found = 0;
    const DWORD id = processNamed(name, found);
    if (!id) {
        std::fprintf(stderr, "consoleevent: %d processes run %s, not one\n", found, argv[1]);
        return 1;
    }
    // CtrlRoutine lies in a system library loaded at the same place in every process of a
    // session; its offset in that library is taken here, and its base in the target.
    const FARPROC routine = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine");
    HMODULE holder = nullptr;
    wchar_t holderName[MAX_PATH];
    if (!routine ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(routine), &holder) ||
        !GetModuleFileNameW(holder, holderName, MAX_PATH))
        return fail("cannot find kernel32's CtrlRoutine");
    const wchar_t *slash = std::wcsrchr(holderName, L'\\');
    BYTE *const targetBase = moduleBase(id, slash ? slash + 1 : holderName);
    if (!targetBase)
        return fail("the program has not loaded the library that holds CtrlRoutine");
    BYTE *const address =
        targetBase + (reinterpret_cast<BYTE *>(routine) - reinterpret_cast<BYTE *>(holder));

    const HANDLE process =
        OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                        PROCESS_VM_WRITE | PROCESS_VM_READ,
                    FALSE, id);
    if (!process)
        return fail("cannot open the program");
    const HANDLE thread =
        CreateRemoteThread(process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(address),
                           reinterpret_cast<void *>(static_cast<ULONG_PTR>(event)), 0, nullptr);
    if (!thread)
        return fail("cannot start the event's thread in the program");
    CloseHandle(thread);
    CloseHandle(process);
    return 0;
}
