#include "peimports.h"
#include "platformlibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string_view>

namespace board::platform
{

const char *const DriverFileName = "libZB7730.so";
const DriverWords Words = {"本机能加载的 Linux 共享库",
                           "a Linux shared library that this machine can load", " Linux 驱动程序",
                           "Linux driver"};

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

// The first bytes of the file at `path`, enough for the headers that say what a library is.
std::string fileStart(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string start(4096, '\0');
    file.read(start.data(), std::streamsize(start.size()));
    start.resize(size_t(file.gcount()));
    return start;
}

// What the file that starts with `start` is, when it is a library that this program cannot load
// and its header says why: an ELF file of another class (32-bit beside this 64-bit program), or
// a Windows DLL.
bool classifyByHeader(std::string_view start, LoadFailure &failure)
{
    // ELF's magic number, then its class: 1 for 32-bit, 2 for 64-bit.
    if (start.size() > 4 && start.substr(0, 4) == "\177ELF" && (start[4] == 1 || start[4] == 2)) {
        const int wordSize = start[4] == 1 ? 32 : 64;
        if (wordSize == ProgramWordSize)
            return false;
        failure.problem = LoadProblem::OtherWordSize;
        failure.wordSize = wordSize;
        return true;
    }
    if (imageWordSize(start)) {
        failure.problem = LoadProblem::WindowsLibrary;
        return true;
    }
    return false;
}

// What the dynamic linker's `reason` says of the library `path` that it could not open.
void classify(const std::string &path, const std::string &reason, LoadFailure &failure)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        failure.problem = LoadProblem::NotFound;
        return;
    }
    if (status.st_size == 0) {
        failure.problem = LoadProblem::Empty;
        return;
    }
    // "NAME: cannot open shared object file: ..." names a library that the driver needs, unless
    // NAME is the driver itself.
    const std::string_view cannotOpen = ": cannot open shared object file";
    const size_t named = reason.find(cannotOpen);
    if (named != std::string::npos && reason.compare(0, named, path) != 0) {
        failure.problem = LoadProblem::MissingLibrary;
        failure.missingLibraries = {reason.substr(0, named)};
        return;
    }
    if (classifyByHeader(fileStart(path), failure))
        return;
    // The linker's words for a file that is no ELF shared object of this machine's.
    for (const char *notOurs : {"invalid ELF header", "file too short", "wrong ELF class",
                                "ELF file", "only ET_DYN and ET_EXEC can be loaded"}) {
        if (reason.find(notOurs) != std::string::npos) {
            failure.problem = LoadProblem::WrongKind;
            return;
        }
    }
    failure.problem = LoadProblem::Other;
}

// The dynamic linker's reason for the last failure, in its own English words whatever the user's
// language: the C library translates them by LC_MESSAGES and LANGUAGE when dlerror() is called,
// and classify() reads them. This thread alone is switched to the C locale, for that call.
std::string linkerReasonInEnglish()
{
    const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = english ? uselocale(english) : nullptr;
    const char *reason = dlerror();
    std::string text = reason ? reason : "unknown error";
    if (english) {
        uselocale(previous);
        freelocale(english);
    }
    return text;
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
        failure.reason = linkerReasonInEnglish();
        // Off the search path, the file that the linker tried is not known by its path.
        if (useBeside)
            classify(besideExecutable, failure.reason, failure);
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
