#include "platformlibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace board::platform
{

const char *const DriverFileName = "libZB7730.so";

namespace
{

std::string executableDirectory()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string exe(path, static_cast<size_t>(length));
    return exe.substr(0, exe.find_last_of('/'));
}

} // namespace

void *openLibrary(const std::string &fileName, std::string &loadedFrom, std::string &error)
{
    // A name with a slash is opened as that path, so the executable's copy is named in full; a
    // bare name goes to the dynamic linker's search path, which does not include the current
    // directory.
    const std::string besideExecutable = executableDirectory() + '/' + fileName;
    const bool useBeside = access(besideExecutable.c_str(), F_OK) == 0;
    loadedFrom = useBeside ? besideExecutable : fileName;
    dlerror();
    void *library = dlopen(loadedFrom.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = dlerror();
        error = reason ? reason : "unknown error";
    }
    return library;
}

void *findSymbol(void *library, const char *name)
{
    return dlsym(library, name);
}

void closeLibrary(void *library)
{
    dlclose(library);
}

} // namespace board::platform
