#include "platformlibrary.h"

#include <dlfcn.h>
#include <link.h>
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

void *openLibrary(const std::string &fileName, LoadFailure &failure)
{
    // A name with a slash is opened as that path, so the executable's copy is named in full; a
    // bare name goes to the dynamic linker's search path, which does not include the current
    // directory.
    const std::string besideExecutable = executableDirectory() + '/' + fileName;
    failure.lookedFor = {besideExecutable};
    if (access(besideExecutable.c_str(), F_OK) != 0)
        failure.lookedFor.push_back(fileName + " (library search path)");
    const bool useBeside = failure.lookedFor.size() == 1;
    dlerror();
    void *library =
        dlopen(useBeside ? besideExecutable.c_str() : fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = dlerror();
        failure.reason = reason ? reason : "unknown error";
    }
    return library;
}

std::string programFolder()
{
    return executableDirectory();
}

std::string libraryPath(void *library)
{
    link_map *map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return map->l_name;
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
