#pragma once

#include <cstring>
#include <string>

namespace board
{

// The entry point at `address`, as the function type it was declared with.
template <typename Function> Function functionAt(void *address)
{
    Function function;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// Owns the driver library: loads it at the first look-up and resolves entry points by name.
class DriverLibrary
{
public:
    explicit DriverLibrary(std::string fileName);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary &) = delete;
    DriverLibrary &operator=(const DriverLibrary &) = delete;

    // The entry point `name`, loading the library first if needed. On failure returns null and
    // sets `error` to a report that names the library and, if it loaded, the entry point.
    void *entryPoint(const char *name, std::string &error);

    // An entry point that a driver may lack, in the library that entryPoint has loaded: null if
    // the library has no such entry point, or has not been loaded yet.
    void *optionalEntryPoint(const char *name) const;

private:
    std::string fileName_;
    void *library_ = nullptr;
};

} // namespace board
