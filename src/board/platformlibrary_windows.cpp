#include "platformlibrary_windows.h"
#include "systemreason_windows.h"
#include "wideutf8_windows.h"

#include <windows.h>

namespace board::platform
{

const char *const DriverFileName = "ZB7730.dll";

namespace
{

// The full path of `module` (null: the program), however long.
std::wstring modulePath(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring programDirectory()
{
    const std::wstring exe = modulePath(nullptr);
    return exe.substr(0, exe.find_last_of(L'\\'));
}

// What `get` (a Windows call that fills a folder's path) gives, or empty.
template <typename Get> std::wstring folder(Get get)
{
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = get(path.data(), UINT(path.size()));
    path.resize(length < path.size() ? length : 0);
    return path;
}

// A 32-bit program on 64-bit Windows: its file accesses to System32 go to SysWOW64.
bool isWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The system folder that this program loads from: C:\Windows\System32, or C:\Windows\SysWOW64
// for a 32-bit program on 64-bit Windows, where GetSystemDirectoryW still says System32.
std::wstring systemDirectory()
{
    const std::wstring wow64 = isWow64() ? folder(GetSystemWow64DirectoryW) : std::wstring();
    return wow64.empty() ? folder(GetSystemDirectoryW) : wow64;
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

namespace windows
{

bool hasSearchFlags()
{
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
}

void *openLibrary(const std::string &fileName, LoadFailure &failure, bool useSearchFlags)
{
    // The program's folder, then the system folder: never the current directory or PATH. The
    // driver is loaded by its full path, so the report can name the file that was tried.
    const std::wstring name = wide(fileName);
    std::wstring path = programDirectory() + L'\\' + name;
    failure.lookedFor = {utf8(path)};
    if (!isFile(path)) {
        const std::wstring system = systemDirectory();
        path = system + L'\\' + name;
        failure.lookedFor.push_back(utf8(path));
        // A copy put into the 64-bit System32, as a 64-bit Explorer shows it, is out of this
        // program's sight: Sysnative is the one name under which a 32-bit program reaches it.
        const std::wstring windowsFolder = folder(GetSystemWindowsDirectoryW);
        if (!isFile(path) && isWow64() && isFile(windowsFolder + L"\\Sysnative\\" + name)) {
            failure.hiddenCopy = utf8(windowsFolder + L"\\System32\\" + name);
            failure.systemFolder = utf8(system);
        }
    }
    // What the driver itself imports is looked for beside it first; with the search flags only
    // there, in the program's folder and in the system folder.
    const DWORD flags = useSearchFlags
                            ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                            : LOAD_WITH_ALTERED_SEARCH_PATH;
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, flags);
    if (!library) {
        const DWORD code = GetLastError();
        failure.reason = systemReason(code, path);
        failure.wrongKind = code == ERROR_BAD_EXE_FORMAT || code == ERROR_EXE_MACHINE_TYPE_MISMATCH;
        // Windows says "module not found" of the driver when it is a DLL that the driver imports
        // from that is missing.
        failure.needsMissingLibrary = code == ERROR_MOD_NOT_FOUND && isFile(path);
    }
    return reinterpret_cast<void *>(library);
}

} // namespace windows

void *openLibrary(const std::string &fileName, LoadFailure &failure)
{
    return windows::openLibrary(fileName, failure, windows::hasSearchFlags());
}

std::string programFolder()
{
    return utf8(programDirectory());
}

std::string libraryPath(void *library)
{
    return utf8(modulePath(static_cast<HMODULE>(library)));
}

void *findSymbol(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void *library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace board::platform
