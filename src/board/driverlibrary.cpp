#include "driverlibrary.h"

#include "platformlibrary.h"

#include <utility>

namespace board
{

DriverLibrary::DriverLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

DriverLibrary::~DriverLibrary()
{
    if (library_)
        platform::closeLibrary(library_);
}

void *DriverLibrary::entryPoint(const char *name, std::string &error)
{
    if (!library_) {
        std::string loadedFrom;
        std::string reason;
        library_ = platform::openLibrary(fileName_, loadedFrom, reason);
        if (!library_) {
            error = "Cannot load the board driver library \"" + fileName_ + "\" (looked for " +
                    loadedFrom + "): " + reason;
            return nullptr;
        }
    }
    void *function = platform::findSymbol(library_, name);
    if (!function)
        error =
            "The board driver library \"" + fileName_ + "\" has no entry point \"" + name + "\".";
    return function;
}

} // namespace board
