#include "platformlibrary_windows.h"
#include "peimports.h"
#include "systemreason_windows.h"
#include "wideutf8_windows.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <set>

namespace board::platform
{

const char *const DriverFileName = "ZB7730.dll";
const DriverWords Words = {" 32 位的 Windows 驱动程序", "a 32-bit Windows library",
                           " 32 位驱动程序", "32-bit driver"};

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

// The size of the file at `path`, or -1 when there is none.
long long fileSize(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The whole file at `path`, or empty when it cannot be read; no DLL comes near the cap.
std::string fileBytes(const std::wstring &path)
{
    const long long size = fileSize(path);
    if (size <= 0 || size > (256LL << 20))
        return {};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(size_t(size), '\0');
    DWORD read = 0;
    const bool whole = ReadFile(file, bytes.data(), DWORD(size), &read, nullptr) && read == size;
    CloseHandle(file);
    return whole ? bytes : std::string();
}

std::wstring lowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

std::wstring directoryOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The folders in which Windows looks for what a DLL in `directory` imports, in its order:
// beside the DLL, the program's folder, the system folder, the Windows folder; without the
// search flags, also the current directory and PATH.
std::vector<std::wstring> importFolders(const std::wstring &directory, bool useSearchFlags)
{
    std::vector<std::wstring> folders = {directory, programDirectory(), systemDirectory(),
                                         folder(GetSystemWindowsDirectoryW)};
    if (!useSearchFlags) {
        std::wstring current(MAX_PATH, L'\0');
        const DWORD length = GetCurrentDirectoryW(DWORD(current.size()), current.data());
        current.resize(length < current.size() ? length : 0);
        folders.push_back(current);
        std::wstring path(32767, L'\0');
        path.resize(GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size())));
        for (size_t start = 0; start < path.size();) {
            const size_t end = std::min(path.find(L';', start), path.size());
            if (end > start)
                folders.push_back(path.substr(start, end - start));
            start = end + 1;
        }
    }
    return folders;
}

// The libraries that the DLL at `path` imports, directly or through those it imports, that are
// in none of the folders Windows looks in: by the names the DLL gives.
// API sets (api-ms-win-…) are no files, and are left to Windows.
void findMissingImports(const std::wstring &path, bool useSearchFlags, std::set<std::wstring> &seen,
                        std::vector<std::string> &missing)
{
    const std::optional<std::vector<std::string>> imports = importedLibraries(fileBytes(path));
    if (!imports)
        return;
    const std::vector<std::wstring> folders = importFolders(directoryOf(path), useSearchFlags);
    const std::wstring system = lowered(systemDirectory());
    for (const std::string &import : *imports) {
        const std::wstring name = wide(import);
        const std::wstring key = lowered(name);
        if (!seen.insert(key).second || key.rfind(L"api-ms-", 0) == 0 ||
            key.rfind(L"ext-ms-", 0) == 0 || key.find_first_of(L"\\/") != std::wstring::npos)
            continue;
        const auto found = std::find_if(folders.begin(), folders.end(), [&](const auto &folder) {
            return !folder.empty() && isFile(folder + L'\\' + name);
        });
        if (found == folders.end())
            missing.push_back(import);
        else if (lowered(*found) != system)
            // A library of the driver's own, which may itself need one that is missing.
            findMissingImports(*found + L'\\' + name, useSearchFlags, seen, missing);
    }
}

// What a file that Windows would not load as a DLL is: a DLL of another word size than this
// program's, with that size in `wordSize`, or, as far as is known, none at all.
LoadProblem classifyWrongKind(const std::wstring &path, int &wordSize)
{
    const std::optional<int> size = imageWordSize(fileBytes(path));
    if (!size || *size == 0 || *size == ProgramWordSize)
        return LoadProblem::WrongKind;
    wordSize = *size;
    return LoadProblem::OtherWordSize;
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
        const long long size = fileSize(path);
        if (size < 0)
            failure.problem = LoadProblem::NotFound;
        else if (size == 0)
            failure.problem = LoadProblem::Empty;
        else if (code == ERROR_BAD_EXE_FORMAT || code == ERROR_EXE_MACHINE_TYPE_MISMATCH)
            // A DLL of the other word size says so in its header; Windows' reason does not.
            failure.problem = classifyWrongKind(path, failure.wordSize);
        else if (code == ERROR_MOD_NOT_FOUND)
            // Windows says "module not found" of the driver when it is a DLL that the driver
            // imports from that is missing.
            failure.problem = LoadProblem::MissingLibrary;
        else
            failure.problem = LoadProblem::Other;
        if (failure.problem == LoadProblem::MissingLibrary) {
            std::set<std::wstring> seen;
            findMissingImports(path, useSearchFlags, seen, failure.missingLibraries);
            // Either way of loading looks beside the driver first for what it imports.
            failure.importFolder = utf8(directoryOf(path));
        }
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
