#include "platformlibrary.h"

#include <windows.h>

namespace board::platform
{

const char *const DriverFileName = "ZB7730.dll";

namespace
{

std::string lastErrorText()
{
    char *text = nullptr;
    const DWORD code = GetLastError();
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string result = text ? text : "error " + std::to_string(code);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

} // namespace

void *openLibrary(const std::string &fileName, std::string &loadedFrom, std::string &error)
{
    // The application's directory, then the system directory: never the current directory or PATH.
    loadedFrom = fileName + " (application directory, then system directory)";
    const std::wstring wideName(fileName.begin(), fileName.end());
    HMODULE library =
        LoadLibraryExW(wideName.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        error = lastErrorText();
    return reinterpret_cast<void *>(library);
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
