#include "boarddriver.h"

#include "driverlibrary.h"
#include "platformlibrary.h"
#include "simulatoridentity.h"
#include "textoutput.h"
#include "zb7730abi.h"

#include <cstdlib>

namespace board
{

namespace
{

DriverFailureHandler failureHandler = nullptr;

DriverLibrary &driverLibrary()
{
    static DriverLibrary library(platform::DriverFileName);
    return library;
}

[[noreturn]] void endOnDriverFailure(const std::string &report)
{
    writeText(stderr, report + '\n');
    if (failureHandler)
        failureHandler(report);
    // Nothing is left to save: end at once rather than run exit-time destructors while the
    // toolkit is still up.
    std::_Exit(DriverFailureStatus);
}

template <typename Function> Function resolve(const char *name)
{
    std::string error;
    void *address = driverLibrary().entryPoint(name, error);
    if (!address)
        endOnDriverFailure(error);
    return functionAt<Function>(address);
}

std::int16_t low16(std::int32_t result)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(result & 0xFFFF));
}

// Each entry point is looked up once, at the first call that needs it.
ZB7730_OpenFn openEntry()
{
    static const auto open = resolve<ZB7730_OpenFn>("ZB7730_Open");
    return open;
}

ZB7730_ADFn convertEntry()
{
    static const auto convert = resolve<ZB7730_ADFn>("ZB7730_AD");
    return convert;
}

ZB7730_CloseFn closeEntry()
{
    static const auto close = resolve<ZB7730_CloseFn>("ZB7730_Close");
    return close;
}

} // namespace

std::int16_t ZB7730_Open(std::int32_t &handle, std::int32_t index)
{
    return low16(openEntry()(&handle, index));
}

std::int16_t ZB7730_AD(std::int32_t handle, std::int32_t channel, std::int16_t gainCode)
{
    return low16(convertEntry()(handle, channel, gainCode));
}

void ZB7730_Close(std::int32_t handle)
{
    closeEntry()(handle);
}

void resolveAllEntryPoints()
{
    openEntry();
    convertEntry();
    closeEntry();
}

bool driverIsSimulated()
{
    // Asked once the board is open, so the library is loaded: looking up Open again only makes
    // sure of it.
    openEntry();
    static const bool simulated = isSimulatedBoard(driverLibrary());
    return simulated;
}

void setDriverFailureHandler(DriverFailureHandler handler)
{
    failureHandler = handler;
}

} // namespace board
